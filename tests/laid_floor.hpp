// A cave floor laid by hand on a game's own dungeon, and enemies stood on
// it: what the game tests, the fuzzers and the real-window fight build their
// floors with.
#pragma once

#include <memory>
#include <utility>

namespace osk {
class Enemy;
class Main;
}  // namespace osk

namespace osk::test {

// `size` by `size` open cells of the cave, the player alone on them at
// `cell` facing up, the turn counter at 0.
void lay_cave_floor(Main& game, int size, std::pair<int, int> cell);
// A slime standing on `cell`, on the floor and not due to act, whose four
// techniques are the blow. Its damage roll against the player is (magic -
// the player's magic) times a number from 0.8 to 1.
std::shared_ptr<Enemy> stand_foe(Main& game, std::pair<int, int> cell, double magic);

}  // namespace osk::test
