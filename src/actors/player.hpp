// The player: the one figure the keys steer, on the town maps and in the
// dungeon, and the record of its status, buffs and conditions.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "actors/character.hpp"
#include "actors/status.hpp"

namespace osk {

class CharacterWindow;
class Damage;
class EnemyTechnique;
class ItemCommandWindow;
class Map;
class MessageWindow;

class Player : public Character {
public:
    Player(const std::string& name, std::pair<int, int> pos, int dir, Map& map, ItemCommandWindow& itemcmdwnd,
           CharacterWindow& chrwnd, CharacterWindow& chrwnd2);
    // The constructor's initialisation, run again on this object: every
    // table, counter and flag starts afresh; frame, animcycle and stopflame
    // stay as they are.
    void reset(const std::string& name, std::pair<int, int> pos, int dir, Map& map,
               ItemCommandWindow& itemcmdwnd, CharacterWindow& chrwnd, CharacterWindow& chrwnd2);

    using Character::update;
    void update(Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd, Damage& damage,
                EnemyTechnique& enemytcnq);

    // Walking by the held keys, the form change, the turn counter and
    // fainting; the parts of the player that the later subsystems fill in.
    void move(Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd, Damage& damage);
    void transform(EnemyTechnique& enemytcnq);
    void count_tern(Map& map, MessageWindow& msgwnd, Damage& damage);
    void unconscious(Map& map_or_dungeon, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq);

    std::pair<int, int> next_pos{0, 0};
    Status status;
    int c_tern = 0;
    int s_tern = 0;
    int a_tern = 0;
    std::map<int, double> buff;
    std::map<int, int> condition;   // flags (0 or 1) and turns left
    std::map<int, std::string> cdt_name;
    ItemCommandWindow* itemcmdwnd = nullptr;
    CharacterWindow* chrwnd = nullptr;
    CharacterWindow* chrwnd2 = nullptr;
    bool z = true;
};

}  // namespace osk
