// The binary map file: two little-endian 32-bit sizes, the chip drawn
// outside the grid, then one chip byte per cell, row by row.
#pragma once

#include "core/media.hpp"

#include <string>
#include <vector>

namespace osk {

struct MapFile {
    int row = -1;
    int col = -1;
    int default_chip = 0;
    std::vector<std::vector<int>> cells;  // cells[y][x]
};

// Reads a map file; `file` names it in errors. A file shorter than its
// header or its grid, or a size whose cell count overflows, is an error.
// Sizes of 0 or less give an empty grid. Bytes after the grid are ignored.
MapFile decode_map_file(const Bytes& bytes, const std::string& file);
Bytes encode_map_file(const MapFile& map);
// Every chip the map shows (cells and the outside) must have a picture.
void check_map_chips(const MapFile& map, std::size_t chip_count, const std::string& file);

}  // namespace osk
