// The dungeon: generated floors or a fixed dungeon map, played in turns.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "field/map.hpp"

namespace osk {

class Player;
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

    // Sets the dungeon up for a destination: its name, a 64 by 64 grid,
    // the arrival cell, empty lists and that dungeon's row of the table.
    void prepare(const std::string& dest_map, int dest_x, int dest_y);

    void update(Map& next_world, Window& wnd, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq,
                std::pair<int, int> offset);
    void draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects) override;

    DungeonConsts teisuu;
    int dest_x = 0, dest_y = 0;
    int floor = 0;
    bool rogue = true;
    std::vector<std::shared_ptr<Character>> exist_charas;
    std::shared_ptr<TransEffect> effect;
    int msg_flame = 0;
    int tern = 0;       // the floor's turn counter
    int genflame = 0;   // the player's steps, for respawning
    std::vector<std::shared_ptr<Event>> trigger;   // traps stepped on, waiting to spring

    // A random arrival cell, four cells clear of the edges: a generated floor
    // is 64 by 64; a fixed map built again keeps its own size (all of it when
    // it is narrower than 8 cells).
    std::pair<int, int> arrival_cell(bool generated) const;
    // Enters the dungeon `dest_map` afresh: generated floors (roglike above
    // 0) from a random arrival cell, a fixed map (below 0) from `cell`.
    void begin(const std::string& dest_map, int roglike, std::pair<int, int> cell, Player& player);
    // The next floor of the same dungeon.
    void next_floor(Player& player);
    // Leaves the dungeon for the town `dest_map`: the dungeon forgets its
    // tune, floors and overlay, the player comes back rested and cured, and
    // the town is built with the player at (x, y) facing down.
    void return_to_town(Map& town, Player& player, const std::string& dest_map, int x, int y);
    // Takes a character off the floor's present characters.
    void remove_chara(const std::shared_ptr<Character>& chara);
    // The floor's characters on a cell, present or not (empty: none).
    std::vector<std::shared_ptr<Character>> get_charas(int x, int y) const;
};

}  // namespace osk
