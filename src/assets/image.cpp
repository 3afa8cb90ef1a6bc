#include "assets/image.hpp"

#include "assets/archive.hpp"
#include "assets/read_ahead.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/media.hpp"

#include <cstdio>
#include <optional>

namespace osk {

namespace {

// The member's picture as the decoder gives it, decoded ahead at start-up
// (shared by every load of it there); a rejection is reported.
Surface decoded_member(const std::string& dir, const std::string& file, const ArchiveReader* dir_rd) {
    Surface decoded = !dir_rd || dir_rd->key() == dir ? read_ahead::picture(dir, file) : nullptr;
    if (!decoded) {
        const Bytes bytes = read_member(dir, file, dir_rd);
        try {
            decoded = decode_image(bytes);
        } catch (const ImageDecodeError& e) {
            std::printf("Cannot load image: %s\n", file.c_str());
            std::fflush(stdout);
            throw ImageDecodeError(dir + ".zip: " + file + ": " + e.what());
        } catch (const MediaError& e) {
            // Bytes the decoder is never handed (an empty member).
            throw MediaError(dir + ".zip: " + file + ": " + e.what());
        }
    }
    // Start-up is mostly pictures decoded one after another: a close asked
    // for meanwhile ends the game as soon as the one at hand is done.
    media::quit_if_pending();
    return decoded;
}

// The key colour a picture in the display format would get.
std::optional<Color> key_colour(SDL_Surface* image, ColorKey colorkey) {
    switch (colorkey.kind) {
        case ColorKey::Kind::TopLeft: return get_at(image, 0, 0);
        case ColorKey::Kind::Given: return colorkey.color;
        case ColorKey::Kind::None: break;
    }
    return std::nullopt;
}

// A decoded picture in the display format, with its colour key.
Surface keyed_display(const Surface& decoded, ColorKey colorkey) {
    Surface image = convert_display(decoded.get());
    if (const auto key = key_colour(image.get(), colorkey)) set_colorkey(image.get(), *key);
    return image;
}

}  // namespace

Surface load_image(const std::string& dir, const std::string& file, ColorKey colorkey, const ArchiveReader* dir_rd) {
    return keyed_display(decoded_member(dir, file, dir_rd), colorkey);
}

std::vector<Surface> load_split_image(const std::string& dir, const std::string& file, ColorKey colorkey, int row,
                                      int col, int gs, const ArchiveReader* dir_rd) {
    Surface decoded = decoded_member(dir, file, dir_rd);
    if (SDL_ISPIXELFORMAT_INDEXED(decoded->format->format)) {
        // A palette can hold one colour twice, and a key names one entry:
        // such pictures take the long way.
        return free_split_image(keyed_display(decoded, colorkey).get(), row, col, gs);
    }
    // The cells are blitted straight from the decoded picture. Like a copy in
    // the display format, the blit takes each pixel's colour as it is and
    // leaves its alpha behind; a key compares colours, never alpha. The
    // picture may serve other loads of it: it is left as it came.
    struct AsItCame {
        SDL_Surface* picture;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        Uint32 key = 0;
        bool keyed;
        explicit AsItCame(SDL_Surface* p) : picture(p), keyed(SDL_GetColorKey(p, &key) == 0) {
            SDL_GetSurfaceBlendMode(p, &blend);
        }
        ~AsItCame() {
            SDL_SetSurfaceBlendMode(picture, blend);
            SDL_SetColorKey(picture, keyed ? SDL_TRUE : SDL_FALSE, key);
        }
    } as_it_came(decoded.get());
    SDL_SetSurfaceBlendMode(decoded.get(), SDL_BLENDMODE_NONE);
    if (const auto key = key_colour(decoded.get(), colorkey))
        SDL_SetColorKey(decoded.get(), SDL_TRUE, SDL_MapRGB(decoded->format, key->r, key->g, key->b));
    return free_split_image(decoded.get(), row, col, gs);
}

std::vector<Surface> free_split_image(SDL_Surface* image, int row, int col, int gs) {
    if (gs <= 0) throw RangeError("free_split_image: cell size " + std::to_string(gs) + " is not positive");
    // A keyed sheet is cut with plain keyed blits: encoding all of a sheet's
    // runs for the one pass that cuts it costs more than the pass itself.
    // The sheet gets its run-length acceleration back when it is cut.
    struct PlainWhileCut {
        SDL_Surface* sheet;
        bool rle;
        explicit PlainWhileCut(SDL_Surface* s) : sheet(s), rle(SDL_HasSurfaceRLE(s) == SDL_TRUE) {
            if (rle) SDL_SetSurfaceRLE(sheet, 0);
        }
        ~PlainWhileCut() {
            if (rle) SDL_SetSurfaceRLE(sheet, 1);
        }
    } plain(image);
    std::vector<Surface> cells;
    for (int y = 0; y < row; y += gs) {
        for (int x = 0; x < col; x += gs) {
            // Cells are made in the display format, so they need no conversion.
            Surface cell = blank_surface(gs, gs);
            blit(cell.get(), image, 0, 0, Rectangle(x, y, gs, gs));
            set_colorkey(cell.get(), get_at(cell.get(), 0, 0));
            cells.push_back(cell);
        }
    }
    return cells;
}

std::vector<Surface> split_image(SDL_Surface* image) { return free_split_image(image, 128, 128, GS); }

}  // namespace osk
