// The shipped game in its real window, standing on a cave floor with enemies
// around the player: the floor is laid through the game's own objects, then
// the game's own loop runs and takes the keys as they come. The real-window
// fight drives it with real key events.
//   oskelvane_fight_window        from the build folder (it reads source.zip)
#include "actors/enemy.hpp"
#include "assets/archive.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "game/main.hpp"
#include "laid_floor.hpp"

#include <cstdio>
#include <exception>

namespace {

// The player at (10, 10) facing up, with an empty cell in front to swing at:
// each swing is a turn, and the slimes act once a turn has passed. One slime
// stands beside it up and to the right and lunges at the player on every
// turn; two more watch from two cells off, near enough to be seen.
constexpr std::pair<int, int> kHome{10, 10};
constexpr std::pair<int, int> kLunging{11, 9};
constexpr std::pair<int, int> kWatching[] = {{8, 9}, {12, 11}};

}  // namespace

int main() {
    try {
        osk::open_all_sources("source.zip");
        osk::Main game;
        osk::test::lay_cave_floor(game, 20, kHome);
        // The avoid window held open its longest, 76 frames, so that a
        // screenshot taken on a busy machine still finds it.
        game.dungeon->teisuu.min_flame = game.dungeon->teisuu.max_flame = 76;
        for (const auto& cell : {kLunging, kWatching[0], kWatching[1]})
            osk::test::stand_foe(game, cell, 70)->player_find = true;
        osk::set_game_state(osk::DUNGEON_FIELD);
        game.mainloop();
    } catch (const osk::GameError& e) {
        std::fprintf(stderr, "%s: %s\n", e.kind().c_str(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
    }
    return 1;
}
