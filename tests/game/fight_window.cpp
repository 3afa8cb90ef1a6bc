// The shipped game in its real window, standing on a cave floor with enemies
// around the player, then the game's own loop taking the keys as they come.
// The real-window fight drives it with real key events.
//   oskelvane_fight_window        from the build folder (it reads source.zip):
//                                 a floor laid by hand through the game's own
//                                 objects
//   oskelvane_fight_window cave   the cave's first floor, entered as a player
//                                 enters it and built by the game, with a
//                                 slime beside the player (the README's shot)
#include "actors/enemy.hpp"
#include "assets/archive.hpp"
#include "core/clock.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "laid_floor.hpp"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

// The player at (10, 10) facing up, with an empty cell in front to swing at:
// each swing is a turn, and the slimes act once a turn has passed. One slime
// stands beside it up and to the right and lunges at the player on every
// turn; two more watch from two cells off, near enough to be seen.
constexpr std::pair<int, int> kHome{10, 10};
constexpr std::pair<int, int> kLunging{11, 9};
constexpr std::pair<int, int> kWatching[] = {{8, 9}, {12, 11}};

void lay_floor(osk::Main& game) {
    osk::test::lay_cave_floor(game, 20, kHome);
    for (const auto& cell : {kLunging, kWatching[0], kWatching[1]})
        osk::test::stand_foe(game, cell, 70)->player_find = true;
    osk::set_game_state(osk::DUNGEON_FIELD);
}

// The draws that give the cave's first floor its shape and its creatures.
constexpr uint64_t kCaveSeed = 5;

// Frames of the game until `done`, at most `limit`; `key`, when given, is
// pressed whenever `press` holds.
template <class Done, class Press>
void frames_until(osk::Main& game, osk::FrameClock& clock, const char* what, int limit, Done done, Press press,
                  SDL_Keycode key) {
    for (int i = 0; !done(); ++i) {
        if (i == limit) throw osk::GameError("FightWindowError", std::string(what) + " did not come");
        if (press()) {
            osk::media::push_key(key, true);
            osk::media::push_key(key, false);
        }
        game.frame(clock);
    }
}

bool in(int state) { return osk::game_state == state; }

// A new game from the title, its opening paged through, the player stood
// before the town's cave mouth and stepping in, the question answered yes,
// and the first floor built by the game; then a slime stands on a free cell
// beside the player, who faces another free cell to swing at.
void enter_cave(osk::Main& game) {
    using namespace osk;
    rng().seed(kCaveSeed);
    FrameClock clock;
    game.frame(clock);
    media::push_key(SDLK_z, true);
    media::push_key(SDLK_z, false);
    frames_until(
        game, clock, "the town of a new game", 20000, [] { return in(FIELD); },
        [&] { return in(TALK) && game.msgwnd->is_visible; }, SDLK_z);

    std::shared_ptr<MoveEvent> mouth;
    for (const auto& e : game.map->events)
        if (auto way = std::dynamic_pointer_cast<MoveEvent>(e); way && way->dest_map == "cave") mouth = way;
    if (!mouth) throw GameError("FightWindowError", "the town has no way into the cave");
    game.player->set_pos(mouth->x, mouth->y + 1, UP);
    media::push_key(SDLK_UP, true);
    frames_until(
        game, clock, "the cave mouth's question", 200, [] { return in(TALK); }, [] { return false; }, SDLK_UP);
    media::push_key(SDLK_UP, false);
    frames_until(
        game, clock, "the cave", 200, [] { return in(DUNGEON_CREATE); }, [] { return in(TALK) || in(MOVE_SELECT); },
        SDLK_z);
    frames_until(
        game, clock, "the cave's first floor", 400, [] { return in(DUNGEON_FIELD) || in(DUNGEON_MESSAGE); },
        [] { return false; }, SDLK_z);

    Dungeon& d = *game.dungeon;
    Player& p = *game.player;
    if (d.floor < 1) throw GameError("FightWindowError", "the cave's floor is numbered " + std::to_string(d.floor));
    const auto free = [&](int dir) {
        const auto [dx, dy] = DIRECTION_STEP.at(static_cast<std::size_t>(dir));
        const int x = p.x + dx, y = p.y + dy;
        return d.walkable_chip(x, y) && !d.get_event(x, y) && d.get_charas(x, y).empty();
    };
    int facing = -1, foe = -1;
    for (const int dir : {UP, RIGHT, LEFT, DOWN})
        if (facing < 0 && free(dir)) facing = dir;
    for (const int dir : {UPRIGHT, UPLEFT, DOWNRIGHT, DOWNLEFT, RIGHT, LEFT, DOWN, UP})
        if (foe < 0 && dir != facing && free(dir)) foe = dir;
    if (facing < 0 || foe < 0) throw GameError("FightWindowError", "the player has no room on the cave's floor");
    p.set_pos(p.x, p.y, facing);
    const auto [dx, dy] = DIRECTION_STEP.at(static_cast<std::size_t>(foe));
    test::stand_foe(game, {p.x + dx, p.y + dy}, 70)->player_find = true;
    std::printf("the cave's floor %d\n", d.floor);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        osk::open_all_sources("source.zip");
        osk::Main game;
        if (argc > 1 && std::strcmp(argv[1], "cave") == 0) enter_cave(game);
        else lay_floor(game);
        // The avoid window held open its longest, 76 frames, so that a
        // screenshot taken on a busy machine still finds it.
        game.dungeon->teisuu.min_flame = game.dungeon->teisuu.max_flame = 76;
        game.mainloop();
    } catch (const osk::GameError& e) {
        std::fprintf(stderr, "%s: %s\n", e.kind().c_str(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
    }
    return 1;
}
