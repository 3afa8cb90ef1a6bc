// An enemy of the dungeon floors.
#pragma once

#include <utility>

#include "actors/character.hpp"

namespace osk {

class Enemy : public Character {
public:
    // Every enemy animates faster than the other figures: 5 frames per walk image.
    Enemy() : Character(5) {}

    // The cell being entered; (0, 0) until the first step starts.
    std::pair<int, int> next_pos{0, 0};
};

}  // namespace osk
