/*
 * Turns the bytes of a map file into a MapFile and back, and checks a map's chips against the
 * number of pictures. Decoding settles the header, the size limits and the length before it
 * allocates the grid. Encoding tests every chip before it writes the first byte.
 */
#include "field/map_file.hpp"

#include "core/error.hpp"
#include "field/line_bounds.hpp"

#include <cstdint>

namespace osk {

namespace {

// Each byte is widened to unsigned before its shift, so a top byte of 128 or more cannot overflow
// a signed int; FF FF FF FF comes out as -1. The caller makes sure that `at` + 3 lies inside.
int32_t le32(const Bytes& b, std::size_t at) {
    uint32_t v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    return static_cast<int32_t>(v);
}

void put32(Bytes& b, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    // Lowest byte first, to match le32: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

}  // namespace

MapFile decode_map_file(const Bytes& bytes, const std::string& file) {
    if (bytes.size() < 9)
        throw DataError(file + ": " + std::to_string(bytes.size()) + " bytes, shorter than the 9-byte header");
    MapFile m;
    m.row = le32(bytes, 0);
    m.col = le32(bytes, 4);
    m.default_chip = bytes[8];
    // A size reaches no further than a cell may lie; below 0 every size
    // means the same empty grid, and -1 keeps `col - 1` and its like in range.
    for (int* size : {&m.row, &m.col}) {
        if (*size > CELL_LIMIT)
            throw DataError(file + ": " + std::to_string(m.row) + " by " + std::to_string(m.col) +
                            " cells, a size beyond " + std::to_string(CELL_LIMIT));
        if (*size < -1) *size = -1;
    }
    if (m.row <= 0 || m.col <= 0) return m;  // an empty grid: every cell lies outside
    // Both sizes are above 0 here, so the 64-bit product cannot overflow, and the header check
    // keeps the subtraction below from wrapping. A 3 by 4 grid needs 12 cell bytes, so a file of
    // at least 21.
    const uint64_t cells = uint64_t(m.row) * uint64_t(m.col);
    if (cells > bytes.size() - 9)
        throw DataError(file + ": " + std::to_string(m.row) + " by " + std::to_string(m.col) +
                        " cells, but the file holds " + std::to_string(bytes.size() - 9));
    m.cells.assign(static_cast<std::size_t>(m.row), std::vector<int>(static_cast<std::size_t>(m.col), 0));
    std::size_t at = 9;
    for (auto& line : m.cells)
        for (int& cell : line) cell = bytes[at++];
    return m;
}

Bytes encode_map_file(const MapFile& m) {
    // One byte a chip: a number that does not fit is refused, not cut.
    const auto fits = [](int chip, const std::string& where) {
        if (chip < 0 || chip > 255)
            throw RangeError("chip " + std::to_string(chip) + " " + where + " does not fit one byte (0 to 255)");
    };
    fits(m.default_chip, "outside the grid");
    for (std::size_t y = 0; y < m.cells.size(); ++y)
        for (std::size_t x = 0; x < m.cells[y].size(); ++x)
            fits(m.cells[y][x], "at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    Bytes b;
    put32(b, m.row);
    put32(b, m.col);
    b.push_back(static_cast<uint8_t>(m.default_chip));
    for (const auto& line : m.cells)
        for (int cell : line) b.push_back(static_cast<uint8_t>(cell));
    return b;
}

// Chips count from 0: with 40 pictures, 39 passes and 40 is refused. The outside chip is tested
// even when the grid is empty.
void check_map_chips(const MapFile& m, std::size_t chip_count, const std::string& file) {
    auto check = [&](int chip, const std::string& where) {
        if (chip < 0 || static_cast<std::size_t>(chip) >= chip_count)
            throw DataError(file + ": chip " + std::to_string(chip) + " " + where + " has no picture (there are " +
                            std::to_string(chip_count) + " chips)");
    };
    check(m.default_chip, "outside the grid");
    for (std::size_t y = 0; y < m.cells.size(); ++y)
        for (std::size_t x = 0; x < m.cells[y].size(); ++x)
            check(m.cells[y][x], "at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

}  // namespace osk
