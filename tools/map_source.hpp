// The text source of a map, as the map builder reads it: "default N", legend
// lines "C N" (one character for chip N), a line "---", then the grid, one
// text line per row, one character per cell. Lines starting with "#" before
// the grid are comments.
#pragma once

#include "core/media.hpp"
#include "field/map_file.hpp"

#include <string>

namespace osk {

// The map of a source's text; `file` names it in errors, which are data
// errors naming the line.
MapFile read_map_source(const Bytes& text, const std::string& file);

}  // namespace osk
