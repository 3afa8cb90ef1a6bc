// The dungeon: generated floors or a fixed dungeon map, played in turns.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "field/map.hpp"

namespace osk {

class TransEffect;
class Window;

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

    explicit Dungeon(const std::string& name);
    // The constructor's initialisation, run again on this object.
    void reset(const std::string& name);

    void update(Map& next_world, Window& wnd, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq,
                std::pair<int, int> offset);
    void draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects) override;

    DungeonConsts teisuu;
    int floor = 0;
    bool rogue = true;
    std::vector<std::shared_ptr<Character>> exist_charas;
    std::shared_ptr<TransEffect> effect;
    int msg_flame = 0;
};

}  // namespace osk
