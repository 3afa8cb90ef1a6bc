// Builds the game's outer archive from folder trees:
//   pack_source OUT.zip ROOT [ROOT...]
// Each ROOT holds one folder per inner archive ("data", "mapchip", ...). The
// files of ROOT/<key>/ from every root become the members of <key>.zip, each
// sealed with the password of <key>; the eight inner archives become the
// members of OUT.zip, sealed with the password of "source". Members are
// stored uncompressed (pictures and music are compressed already), so every
// damaged byte fails the member's authentication check.
#include "packer.hpp"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pack_source OUT.zip ROOT [ROOT...]\n");
        return 2;
    }
    try {
        std::vector<std::filesystem::path> roots(argv + 2, argv + argc);
        osk::packer::pack_tree(argv[1], roots);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pack_source: %s\n", e.what());
        return 1;
    }
    return 0;
}
