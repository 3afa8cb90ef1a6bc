#include "assets/image.hpp"

#include "assets/archive.hpp"
#include "core/error.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace osk {
namespace {

constexpr SDL_Color RED{255, 0, 0, 255};
constexpr SDL_Color BLUE{0, 0, 255, 255};
constexpr SDL_Color GREEN{0, 200, 0, 255};
constexpr SDL_Color WHITE{255, 255, 255, 255};

// What a surface shows where it is blitted onto a grey background.
Color drawn_at(SDL_Surface* s, int x, int y) {
    Surface bg = blank_surface(s->w, s->h);
    fill(bg.get(), Color{90, 90, 90});
    blit(bg.get(), s, 0, 0);
    return get_at(bg.get(), x, y);
}
constexpr Color GREY{90, 90, 90};

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Red frame around a blue dot, half-transparent pixel at (1, 0).
        world.add("data", "dot.png", test::png(8, 8, [](int x, int y) {
                      if (x == 1 && y == 0) return SDL_Color{0, 200, 0, 0};
                      return (x > 2 && x < 5 && y > 2 && y < 5) ? BLUE : RED;
                  }));
        world.add("data", "broken.png", std::string("not a picture"));
        // A 128 by 128 sheet: cell k's background is a colour of its own and
        // it holds a white square; outside 128 the sheet is green.
        world.add("animation", "sheet.png", test::png(160, 136, [](int x, int y) {
                      if (x >= 128 || y >= 128) return GREEN;
                      int cell = 4 * (y / 32) + x / 32;
                      if (x % 32 >= 10 && x % 32 < 20 && y % 32 >= 10 && y % 32 < 20) return WHITE;
                      return SDL_Color{uint8_t(10 * cell), 40, 60, 255};
                  }));
        world.add("animation", "small.png", test::png(40, 40, [](int, int) { return BLUE; }));
        world.add("charachip", "tall.png", test::png(128, 256, [](int x, int y) {
                      return SDL_Color{uint8_t(x / 32 * 20), uint8_t(y / 32 * 20), 100, 255};
                  }));
        world.open();
    }
    test::FixtureArchive world;
};

TEST_F(ImageTest, ColourKeyFromTheTopLeftPixel) {
    Surface keyed = load_image("data", "dot.png", ColorKey::top_left());
    Surface plain = load_image("data", "dot.png");
    EXPECT_TRUE(has_colorkey(keyed.get()));
    EXPECT_FALSE(has_colorkey(plain.get()));
    EXPECT_EQ(drawn_at(keyed.get(), 0, 0), GREY);  // red is transparent
    EXPECT_EQ(drawn_at(keyed.get(), 3, 3), (Color{0, 0, 255}));
    EXPECT_EQ(drawn_at(plain.get(), 0, 0), (Color{255, 0, 0}));  // every pixel drawn
    // The picture's own transparency does not count: it draws in its colour.
    EXPECT_EQ(drawn_at(plain.get(), 1, 0), (Color{0, 200, 0}));
    Surface given = load_image("data", "dot.png", ColorKey::given(Color{0, 0, 255}));
    EXPECT_EQ(drawn_at(given.get(), 3, 3), GREY);
    EXPECT_EQ(drawn_at(given.get(), 0, 0), (Color{255, 0, 0}));
    // In the screen's format, and the same through an open reader.
    EXPECT_EQ(keyed->format->format, media::screen()->format->format);
    auto data = open_inner("data");
    Surface via = load_image("data", "dot.png", ColorKey::top_left(), data.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(drawn_at(via.get(), x, y), drawn_at(keyed.get(), x, y));
}

TEST_F(ImageTest, RejectedPictureIsReportedByName) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(load_image("data", "broken.png"), ImageDecodeError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot load image: broken.png\n");
    // A missing member fails before decoding, without that line.
    testing::internal::CaptureStdout();
    EXPECT_THROW(load_image("data", "absent.png"), ArchiveError);
    EXPECT_THROW(load_image("nowhere", "dot.png"), ArchiveError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ImageTest, SplitImageCutsSixteenCellsEachWithItsOwnKey) {
    Surface sheet = load_image("animation", "sheet.png");
    auto cells = split_image(sheet.get());
    ASSERT_EQ(cells.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        SDL_Surface* c = cells[k].get();
        ASSERT_EQ(c->w, 32);
        ASSERT_EQ(c->h, 32);
        EXPECT_TRUE(has_colorkey(c));
        EXPECT_EQ(drawn_at(c, 0, 0), GREY) << k;  // its own background is keyed
        EXPECT_EQ(drawn_at(c, 31, 31), GREY) << k;
        EXPECT_EQ(drawn_at(c, 12, 12), (Color{255, 255, 255})) << k;  // the figure stays
    }
    // The sheet's pixels past 128 are never read: no green anywhere.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_NE(get_at(cells[15].get(), x, y), (Color{0, 200, 0}));
}

TEST_F(ImageTest, CellsOutsideASmallSheetAreBlackAndKeyedOnBlack) {
    Surface sheet = load_image("animation", "small.png");
    auto cells = split_image(sheet.get());
    ASSERT_EQ(cells.size(), 16u);
    // Cell 1 covers x 32..63 of a 40-wide sheet: blue up to 39, black beyond.
    EXPECT_EQ(get_at(cells[1].get(), 7, 0), (Color{0, 0, 255}));
    EXPECT_EQ(get_at(cells[1].get(), 8, 0), (Color{0, 0, 0}));
    // Cell 2 lies wholly outside: black, keyed on black, so nothing is drawn.
    EXPECT_EQ(get_at(cells[2].get(), 5, 5), (Color{0, 0, 0}));
    EXPECT_EQ(drawn_at(cells[2].get(), 5, 5), GREY);
    // A keyed sheet's keyed pixels turn black in the cells.
    Surface keyed = load_image("animation", "small.png", ColorKey::top_left());
    EXPECT_EQ(get_at(split_image(keyed.get())[0].get(), 3, 3), (Color{0, 0, 0}));
}

TEST_F(ImageTest, FreeSplitImageCounts) {
    Surface tall = load_image("charachip", "tall.png");
    auto cells = free_split_image(tall.get(), 256, 128, 32);
    ASSERT_EQ(cells.size(), 32u);
    // Cell 4 is the first of the second row: its area starts at (0, 32).
    EXPECT_EQ(get_at(cells[4].get(), 0, 0), (Color{0, 20, 100}));
    EXPECT_EQ(get_at(cells[7].get(), 0, 0), (Color{60, 20, 100}));
    // Height 100, width 64: 4 rows of 2; the last row starts at y = 96 and
    // runs past the area, down to y = 127.
    auto partial = free_split_image(tall.get(), 100, 64, 32);
    ASSERT_EQ(partial.size(), 8u);
    EXPECT_EQ(get_at(partial[6].get(), 0, 0), (Color{0, 60, 100}));
    EXPECT_EQ(get_at(partial[7].get(), 0, 31), (Color{20, 60, 100}));
    EXPECT_THROW(free_split_image(tall.get(), 64, 64, 0), RangeError);
}

}  // namespace
}  // namespace osk

namespace osk {
namespace {

// Every pixel and the key of two lists of cells.
void expect_same_cells(const std::vector<Surface>& got, const std::vector<Surface>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        SDL_Surface *a = got[i].get(), *b = want[i].get();
        ASSERT_EQ(a->format->format, b->format->format);
        ASSERT_EQ(has_colorkey(a), has_colorkey(b));
        uint32_t ka = 0, kb = 0;
        SDL_GetColorKey(a, &ka);
        SDL_GetColorKey(b, &kb);
        EXPECT_EQ(ka, kb);
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x)
                if (get_at(a, x, y) != get_at(b, x, y)) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
                    return;
                }
    }
}

TEST(LoadSplitImage, GivesTheCellsOfCuttingTheLoadedPicture) {
    // A 64 by 64 sheet of 16-pixel cells: a figure on a background that is
    // the key colour in some cells; see-through pixels that carry a colour.
    auto paint = [](int x, int y) -> SDL_Color {
        if ((x + y) % 11 == 0) return {200, 30, 90, 0};
        if (x % 16 > 4 && x % 16 < 12 && y % 16 > 4) return {uint8_t(x * 3), uint8_t(y * 3), 250, 255};
        return ((x / 16 + y / 16) % 2) ? SDL_Color{255, 0, 255, 255} : SDL_Color{0, 0, 0, 255};
    };
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 24, SDL_PIXELFORMAT_RGB24);
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 8, SDL_PIXELFORMAT_INDEX8);
    // Entries 0 and 1 are both magenta; the picture uses both.
    const SDL_Color palette[3] = {{255, 0, 255, 255}, {255, 0, 255, 255}, {0, 0, 0, 255}};
    SDL_SetPaletteColors(indexed->format->palette, palette, 0, 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const SDL_Color c = paint(x, y);
            auto* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + 3 * x;
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
            static_cast<uint8_t*>(indexed->pixels)[y * indexed->pitch + x] = uint8_t((x + 2 * y) % 3);
        }
    test::FixtureArchive world;
    world.add("animation", "rgba.png", test::png(64, 64, paint));
    world.add("animation", "rgb.png", test::png_of(rgb));
    world.add("animation", "indexed.png", test::png_of(indexed));
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(indexed);
    world.open();

    const struct {
        const char* file;
        ColorKey key;
        int row, col, gs;
    } cases[] = {
        {"rgba.png", ColorKey::none(), 64, 64, 16},
        {"rgba.png", ColorKey::top_left(), 64, 64, 16},
        {"rgba.png", ColorKey::given(Color{255, 0, 255}), 48, 40, 16},
        {"rgb.png", ColorKey::top_left(), 64, 64, 16},
        {"rgb.png", ColorKey::given(Color{255, 0, 255}), 80, 64, 32},
        {"indexed.png", ColorKey::top_left(), 64, 64, 16},
        {"indexed.png", ColorKey::none(), 64, 64, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " key kind " + std::to_string(int(c.key.kind)) + " cut " +
                     std::to_string(c.row) + "x" + std::to_string(c.col) + "/" + std::to_string(c.gs));
        const Surface picture = load_image("animation", c.file, c.key);
        expect_same_cells(load_split_image("animation", c.file, c.key, c.row, c.col, c.gs),
                          free_split_image(picture.get(), c.row, c.col, c.gs));
    }
}

}  // namespace
}  // namespace osk
