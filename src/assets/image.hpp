// Pictures from the archives, converted to the screen's format, and the
// cutting of sprite sheets into square cells, each keyed on its own
// top-left pixel.
#pragma once

#include "core/media.hpp"

#include <string>
#include <vector>

namespace osk {

class ArchiveReader;

// No colour key, the colour of the picture's top-left pixel (-1), or a colour.
struct ColorKey {
    enum class Kind { None, TopLeft, Given } kind = Kind::None;
    Color color{};
    static ColorKey none() { return {}; }
    static ColorKey top_left() { return {Kind::TopLeft, {}}; }
    static ColorKey given(Color c) { return {Kind::Given, c}; }
};

// One picture of the inner archive `dir`, read through `dir_rd` when given.
// A picture the decoder rejects prints "Cannot load image: <file>" on
// standard output and throws ImageDecodeError with the decoder's text.
Surface load_image(const std::string& dir, const std::string& file, ColorKey colorkey = ColorKey::none(),
                   const ArchiveReader* dir_rd = nullptr);

// Cells of `gs` by `gs` over the top `row` pixels and left `col` pixels of a
// sheet, row by row; areas past the sheet's edges are black.
std::vector<Surface> free_split_image(SDL_Surface* image, int row, int col, int gs);
// A sheet of the inner archive `dir` loaded and cut in one step: the same
// cells as free_split_image of load_image, without a display-format copy of
// the whole sheet on the way.
std::vector<Surface> load_split_image(const std::string& dir, const std::string& file, ColorKey colorkey, int row,
                                      int col, int gs, const ArchiveReader* dir_rd = nullptr);
// The 16 cells of a 128 by 128 sheet.
std::vector<Surface> split_image(SDL_Surface* image);

}  // namespace osk
