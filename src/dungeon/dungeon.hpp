// The dungeon: generated floors or a fixed dungeon map, played in turns.
#pragma once

#include <map>
#include <string>

#include "field/map.hpp"

namespace osk {

// One row of the dungeon table.
struct DungeonConsts {
    double turing = 0;   // weight of the far ring of a cell's neighbourhood
    int floor = 0;       // chip of an open cell
    int wall = 0;        // chip of a solid cell
    int min_flame = 0;   // bounds of the avoid and dodge windows, in frames
    int max_flame = 0;
};

class Dungeon : public Map {
public:
    static inline std::map<std::string, DungeonConsts> consts;
};

}  // namespace osk
