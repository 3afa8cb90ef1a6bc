#include "assets/image.hpp"

#include <cstdio>

#include "assets/archive.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"

namespace osk {

Surface load_image(const std::string& dir, const std::string& file, ColorKey colorkey,
                   const ArchiveReader* dir_rd) {
    const Bytes bytes = read_member(dir, file, dir_rd);
    Surface decoded;
    try {
        decoded = decode_image(bytes);
    } catch (const ImageDecodeError&) {
        std::printf("Cannot load image: %s\n", file.c_str());
        std::fflush(stdout);
        throw;
    }
    Surface image = convert_display(decoded.get());
    switch (colorkey.kind) {
        case ColorKey::Kind::None: return image;
        case ColorKey::Kind::TopLeft: set_colorkey(image.get(), get_at(image.get(), 0, 0)); break;
        case ColorKey::Kind::Given: set_colorkey(image.get(), colorkey.color); break;
    }
    return image;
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
