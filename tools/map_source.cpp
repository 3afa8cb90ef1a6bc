/*
 * Parses a map's text source in one pass over its lines. Up to the "---" line it gathers the
 * default chip and a legend from characters to chips; after it, each line becomes a row of chips
 * looked up in that legend, so every character must be defined before the grid starts. Rules about
 * the whole text are checked after the last line, and the map's size is then taken from the grid.
 */
#include "map_source.hpp"

#include "assets/lines.hpp"
#include "core/error.hpp"

#include <map>
#include <sstream>

namespace osk {

MapFile read_map_source(const Bytes& text, const std::string& file) {
    std::istringstream in(std::string(text.begin(), text.end()));
    MapFile m;
    std::map<std::string, int> legend;  // one UTF-8 character -> chip
    bool grid = false, has_default = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before any line is skipped, so errors name the line as an editor shows it,
        // comments included.
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::string where = file + " line " + std::to_string(number);
        if (!grid) {
            if (line.empty() || line[0] == '#') continue;
            if (line == "---") {
                grid = true;
                continue;
            }
            std::istringstream words(line);
            std::string key;
            long long chip = 0;
            std::string rest;
            words >> key >> rest;
            if (!parse_integer(rest, chip)) throw DataError(where, ": expected \"KEY CHIP\"");
            // The map file holds one byte a chip.
            if (chip < 0 || chip > 255) throw DataError(where, ": chip " + rest + " does not fit one byte (0 to 255)");
            if (key == "default") {
                m.default_chip = static_cast<int>(chip);
                has_default = true;
            } else {
                if (text_lines(Bytes(key.begin(), key.end()), where).size() != 1 || key.size() > 4)
                    throw DataError(where, ": a legend key is one character");
                // A repeated key replaces the earlier chip, and the last one holds for the whole
                // grid.
                legend[key] = static_cast<int>(chip);
            }
            continue;
        }
        std::vector<int> row;
        for (std::size_t i = 0; i < line.size();) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            // The lead byte gives the character's length in UTF-8: 0xC3 >> 5 is 6, so two bytes;
            // 0xE3 >> 4 is 14, so three. One character is one cell, whatever its length.
            std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            const std::string ch = line.substr(i, len);
            auto it = legend.find(ch);
            if (it == legend.end()) throw DataError(where, ": \"" + ch + "\" is not in the legend");
            row.push_back(it->second);
            i += len;
        }
        // The first row sets the width. A blank line after it counts as a row of 0 cells and is
        // rejected here.
        if (!m.cells.empty() && row.size() != m.cells.front().size())
            throw DataError(where, ": " + std::to_string(row.size()) + " cells, the first row has " +
                                       std::to_string(m.cells.front().size()));
        m.cells.push_back(row);
    }
    if (!has_default) throw DataError(file + ": no \"default\" line");
    if (m.cells.empty()) throw DataError(file + ": no grid after \"---\"");
    m.row = static_cast<int>(m.cells.size());
    m.col = static_cast<int>(m.cells.front().size());
    return m;
}

}  // namespace osk
