// A cave floor laid by hand on a game, for the tests and the fuzzers.
#pragma once

#include <utility>

namespace osk {
class Main;
}

namespace osk::test {

// `size` by `size` open cells of the game's dungeon, its player alone on it
// at `cell` facing up, the turn counter at 0.
void lay_floor(Main& game, int size, std::pair<int, int> cell);

}  // namespace osk::test
