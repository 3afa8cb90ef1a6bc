// Turns the text sources of the world's maps into the game's map files:
//   make_maps MAPCHIP_DAT OUT_DIR SOURCE.txt...
// A source holds "default N", legend lines "C N" (one character for chip N),
// a line "---", then the grid, one text line per row, one character per cell.
// Lines starting with "#" are comments. OUT_DIR/<name>.map is written for
// SOURCE <name>.txt; a map the game would reject is rejected here.
#include "assets/lines.hpp"
#include "field/map_file.hpp"
#include "map_source.hpp"
#include "packer.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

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
            osk::MapFile m = osk::read_map_source(osk::packer::read_file(src), src.filename().string());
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
