// Turns the text sources of the world's maps into the game's map files:
//   make_maps MAPCHIP_DAT OUT_DIR SOURCE.txt...
// A source holds "default N", legend lines "C N" (one character for chip N),
// a line "---", then the grid, one text line per row, one character per cell.
// Lines starting with "#" are comments. OUT_DIR/<name>.map is written for
// SOURCE <name>.txt; a map the game would reject is rejected here.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "assets/lines.hpp"
#include "field/map_file.hpp"
#include "packer.hpp"

namespace fs = std::filesystem;

namespace {

osk::MapFile read_source(const fs::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    osk::MapFile m;
    std::map<std::string, int> legend;  // one UTF-8 character -> chip
    bool grid = false, has_default = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::string where = path.filename().string() + " line " + std::to_string(number);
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
            if (!osk::parse_integer(rest, chip)) throw std::runtime_error(where + ": expected \"KEY CHIP\"");
            // The map file holds one byte a chip.
            if (chip < 0 || chip > 255)
                throw std::runtime_error(where + ": chip " + rest + " does not fit one byte (0 to 255)");
            if (key == "default") {
                m.default_chip = static_cast<int>(chip);
                has_default = true;
            } else {
                if (osk::text_lines(osk::Bytes(key.begin(), key.end()), where).size() != 1 || key.size() > 4)
                    throw std::runtime_error(where + ": a legend key is one character");
                legend[key] = static_cast<int>(chip);
            }
            continue;
        }
        std::vector<int> row;
        for (std::size_t i = 0; i < line.size();) {
            unsigned char c = static_cast<unsigned char>(line[i]);
            std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            const std::string ch = line.substr(i, len);
            auto it = legend.find(ch);
            if (it == legend.end())
                throw std::runtime_error(where + ": \"" + ch + "\" is not in the legend");
            row.push_back(it->second);
            i += len;
        }
        if (!m.cells.empty() && row.size() != m.cells.front().size())
            throw std::runtime_error(where + ": " + std::to_string(row.size()) + " cells, the first row has " +
                                     std::to_string(m.cells.front().size()));
        m.cells.push_back(row);
    }
    if (!has_default) throw std::runtime_error(path.filename().string() + ": no \"default\" line");
    if (m.cells.empty()) throw std::runtime_error(path.filename().string() + ": no grid after \"---\"");
    m.row = static_cast<int>(m.cells.size());
    m.col = static_cast<int>(m.cells.front().size());
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_maps MAPCHIP_DAT OUT_DIR SOURCE.txt...\n");
        return 2;
    }
    try {
        const auto chips = osk::table_rows(osk::packer::read_file(argv[1]), "mapchip.dat").size();
        fs::create_directories(argv[2]);
        for (int i = 3; i < argc; ++i) {
            const fs::path src = argv[i];
            const std::string file = src.stem().string() + ".map";
            osk::MapFile m = read_source(src);
            const osk::Bytes bytes = osk::encode_map_file(m);
            // Read back exactly as the game reads it.
            osk::check_map_chips(osk::decode_map_file(bytes, file), chips, file);
            std::ofstream out(fs::path(argv[2]) / file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!out) throw std::runtime_error("cannot write " + file);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_maps: %s\n", e.what());
        return 1;
    }
    return 0;
}
