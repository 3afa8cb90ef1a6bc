// An enemy of the dungeon floors.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>

#include "actors/character.hpp"
#include "actors/status.hpp"

namespace osk {

class Map;
class MessageWindow;

class Enemy : public Character {
public:
    // `status` holds STOMACH, HP, POWER, DEFENSE, MAGIC, SPEED and MONEY;
    // `atcptns` the four attack-pattern codes; drop 1: it may leave money or food.
    Enemy(const std::string& name, std::pair<int, int> pos, int dir, int movetype, Map& map, Status status,
          std::array<int, 4> atcptns, int drop = 1);

    using Character::update;
    // One frame of the enemy on its floor, against the player.
    virtual void update(Character& player, MessageWindow& msgwnd);

    Map* map = nullptr;
    Status status;
    std::array<int, 4> atcptns{};
    int drop = 1;
    int tern = 0, c_tern = 0, s_tern = 0;
    bool player_find = false;
    bool atk_flag = true;
    bool move_flag = true;
    std::map<int, double> buff;
    std::map<int, int> condition;

    // The cell being entered; (0, 0) until the first step starts.
    std::pair<int, int> next_pos{0, 0};
};

}  // namespace osk
