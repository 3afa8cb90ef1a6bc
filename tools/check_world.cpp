// Reads the built world as the game reads it, so that a map, event file,
// story script, dungeon row or item row the game would reject or ignore, or
// a place the player could be sent to and not stand on, fails the build with
// a message naming the file and line. It starts the game as the program does
// (every table, picture and the font the start-up reads, the title, the town
// "field" and the dungeon object) and makes the new game's move into the
// first town:
//   check_world SOURCE_ZIP TOWN... [-- FLOOR... [-- FIXED_FLOOR...]]
// TOWN names a town map and its event file; FLOOR the event file of a
// dungeon of generated floors; FIXED_FLOOR a fixed dungeon floor, its map
// file and its event file. Last, one floor of each dungeon of generated
// floors is built as the game builds it, at the first story step the player
// can come down at, so that a dungeon whose floors never find room for their
// contents fails here with the game's words.
#include "assets/archive.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/media.hpp"
#include "field/map.hpp"
#include "field/script_check.hpp"
#include "game/main.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {

// The names after position i up to the next "--"; i is left on it.
std::vector<std::string> names(int argc, char** argv, int& i) {
    std::vector<std::string> out;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) out.push_back(argv[i]);
    ++i;
    return out;
}

// One floor of the dungeon `name` of generated floors, built over the
// creation frames as the game builds it.
void build_floor(osk::Main& game, const std::string& name) {
    game.dungeon->begin(name, 1, {0, 0}, *game.player);
    for (int frame = 0; osk::game_state == osk::DUNGEON_CREATE; ++frame) {
        if (frame == osk::Dungeon::MOST_CREATION_FRAMES)
            throw osk::DataError(name + ".evt: the floor was still being built after " + std::to_string(frame) +
                                 " frames");
        game.dungeon->create_things(*game.map, game.wnd, *game.msgwnd);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: check_world SOURCE_ZIP TOWN... [-- FLOOR... [-- FIXED_FLOOR...]]\n");
        return 2;
    }
    try {
        osk::media::start_headless();
        osk::open_all_sources(argv[1]);
        osk::Main game;
        // The new game's move, its arrival held as the game holds it once
        // the town's event file is read.
        game.map->enter_town(osk::Main::START_TOWN, *game.player);
        game.map->load_event();
        game.map->check_arrival();
        int i = 2;
        const auto towns = names(argc, argv, i);
        const auto floors = names(argc, argv, i);
        const auto fixed_floors = names(argc, argv, i);

        for (const auto& name : towns) osk::Map town(name, *game.procmdwnd);  // read as the game reads it
        const osk::PlacesFound found =
            osk::check_places(towns, floors, fixed_floors, osk::Main::START_TOWN, osk::Main::START_CELL);
        for (const auto& note : found.notes) std::printf("check_world: note: %s\n", note.c_str());
        for (const auto& name : floors) {
            // A dungeon the player never comes down to is built at step 0.
            const auto steps = found.read_at.find(name);
            osk::game_story = steps == found.read_at.end() ? 0 : *steps->second.begin();
            build_floor(game, name);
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
