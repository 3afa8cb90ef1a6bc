// Paints every picture of the sample world into a folder tree:
//   make_art OUT_DIR [AREA...]
// writes OUT_DIR/<archive>/<file>.png for each registered area (or only the named ones).
#include "paint.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_art OUT_DIR [AREA...]\n");
        return 2;
    }
    std::vector<std::string> only(argv + 2, argv + argc);
    try {
        for (const auto& p : art::painters()) {
            bool wanted = only.empty();
            for (const auto& o : only) wanted = wanted || o == p.name;
            if (wanted) p.paint(argv[1]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_art: %s\n", e.what());
        return 1;
    }
    return 0;
}
