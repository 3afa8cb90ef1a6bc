// Reads the built world as the game reads it, so that a map, event file or
// story script the game would reject fails the build with the game's own
// message:
//   check_world SOURCE_ZIP TOWN... [-- FLOOR...]
// TOWN names a town map and its event file; FLOOR an event file of a
// dungeon floor, whose story scripts are checked.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>

#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "assets/tables.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/media.hpp"
#include "field/event.hpp"
#include "field/map.hpp"
#include "field/script_check.hpp"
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
        osk::load_world();
        osk::ItemCommandWindow shop(osk::Rectangle(0, 0, 10, 10), nullptr, false);
        std::set<std::string> scripts;
        int i = 2;
        for (; i < argc && std::string(argv[i]) != "--"; ++i) {
            osk::Map town(argv[i], shop);
            for (const auto& e : town.events)
                if (auto* t = dynamic_cast<osk::TalkEvent*>(e.get())) osk::check_script(t->name, scripts);
        }
        for (++i; i < argc; ++i) {
            const std::string file = std::string(argv[i]) + ".evt";
            for (const std::string& line : osk::text_lines(osk::read_member("data", file), file)) {
                auto f = osk::split_fields(line);
                if (f.size() > 2 && f[0] == "$") f.erase(f.begin(), f.begin() + 2);
                if (f.size() > 4 && f[0] == "TALK") osk::check_script(f[4], scripts);
            }
        }
    } catch (const osk::GameError& e) {
        std::fprintf(stderr, "check_world: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "check_world: %s\n", e.what());
        return 1;
    }
    return 0;
}
