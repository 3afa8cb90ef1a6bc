// Reads the built world as the game reads it, so that a map or event file
// the game would reject fails the build with the game's own message:
//   check_world SOURCE_ZIP MAP...
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "assets/archive.hpp"
#include "assets/tables.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/media.hpp"
#include "field/map.hpp"
#include "ui/command_window.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: check_world SOURCE_ZIP MAP...\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    try {
        osk::media::start();
        osk::media::open_window(osk::ALLSCR_SIZE.first, osk::ALLSCR_SIZE.second, "Oskelvane");
        osk::open_all_sources(argv[1]);
        {
            const auto data = osk::open_inner("data");
            osk::load_sounds(*data);
            osk::load_charachips(*data);
            osk::load_mapchips(*data);
            osk::load_dungeon(*data);
            osk::load_items(*data);
            osk::load_charaimages(*data);
            osk::load_effects(*data);
        }
        osk::ItemCommandWindow shop(osk::Rectangle(0, 0, 10, 10), nullptr, false);
        for (int i = 2; i < argc; ++i) osk::Map town(argv[i], shop);
    } catch (const osk::GameError& e) {
        std::fprintf(stderr, "check_world: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "check_world: %s\n", e.what());
        return 1;
    }
    return 0;
}
