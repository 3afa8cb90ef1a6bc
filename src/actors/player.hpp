// The player: the one figure the keys steer, on the town maps and in the
// dungeon, and the record of its status, buffs and conditions.
#pragma once

#include "actors/character.hpp"
#include "actors/status.hpp"
#include "core/globals.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace osk {

class CharacterWindow;
class Damage;
class Dungeon;
class TalkEvent;
class EnemyTechnique;
class ItemCommandWindow;
class Map;
class MessageWindow;
class StoryChain;

class Player : public Character {
public:
    Player(const std::string& name, std::pair<int, int> pos, int dir, Map& map, ItemCommandWindow& itemcmdwnd,
           CharacterWindow& chrwnd, CharacterWindow& chrwnd2);
    ~Player() override;
    // The frames a walk image of the player is shown for, standing or at an
    // unhurried pace.
    static constexpr int START_ANIMCYCLE = 24;
    // The constructor's initialisation, run again on this object: every
    // table, counter and flag starts afresh, the walk animation too.
    void reset(const std::string& name, std::pair<int, int> pos, int dir, Map& map, ItemCommandWindow& itemcmdwnd,
               CharacterWindow& chrwnd, CharacterWindow& chrwnd2);

    // Buffs back to 1, no condition.
    void clear_buffs_and_conditions();

    using Character::update;
    void update(Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq);

    // Walking by the held keys, the form change, the turn counter and
    // fainting; the parts of the player that the later subsystems fill in.
    // One frame of walking: a slide under way, or the held arrow keys.
    void move(Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd);
    // The step choices: turn, test the cell(s), start the slide. A square
    // step and a diagonal one are one step by one rule (`may_step`).
    void cross_key_process(Map& map_or_dungeon, MessageWindow& msgwnd, bool turn_only, int dir, int idx, int idy);
    void diagonal_key_process(Map& map_or_dungeon, MessageWindow& msgwnd, bool turn_only, int dir, int idx, int idy);
    // Starts the slide of a step that the cell tests allowed.
    void start_step(Map& map_or_dungeon, MessageWindow& msgwnd, int idx, int idy);
    // Hunger: a step's charge, an action's charge, regain, starving.
    void stomach(Map& map_or_dungeon, MessageWindow& msgwnd, double power);
    void setstmch(MessageWindow& msgwnd, double hungry, double power);
    void recovery(int para, double recover);
    void hunger(MessageWindow& msgwnd);
    // The turn counter and its upkeep.
    void count_tern(Map& map, MessageWindow& msgwnd);
    void undo_tern(MessageWindow& msgwnd);
    void damage_tern(Map& map, MessageWindow& msgwnd);
    // The damage the player deals, and the sound of damage it takes.
    double dmg_calculate(const Character& receive, double times = 1) const;
    void set_damage_se(double dmg) const;
    // The sound of `dmg` taken with `hp` hit points: by its share of them.
    static SoundName damage_se_name(double dmg, double hp);
    // Starts the form change when strength crosses 250, over the world the
    // player's update runs in.
    void transform(Map& map_or_dungeon, EnemyTechnique& enemytcnq);
    // The faint: a paid revival, a collapse from hunger, or the game's end.
    void unconscious(Map& map_or_dungeon, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq);
    // Acts on the map object of the cell the player stands on.
    void footstep(Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd);
    // The cell ahead in the facing direction.
    std::pair<int, int> front_pos() const;
    // On a dungeon floor: the present figure, else the map object, ahead.
    Occupant front(Dungeon& map) const;
    // On a town map: what the talk key addresses, reaching across a counter;
    // a townsperson addressed turns to face the player.
    Occupant talk(Map& map);
    // Runs a story event's script when its story is due, as a link of the
    // chain of stories played since the player last had a key of its own.
    void start_story(TalkEvent& event, Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd);

    std::pair<int, int> next_pos{0, 0};
    Status status;
    int c_tern = 0;
    int s_tern = 0;
    int a_tern = 0;
    std::map<int, double> buff;
    std::map<int, int> condition;  // flags (0 or 1) and turns left
    std::map<int, std::string> cdt_name;
    ItemCommandWindow* itemcmdwnd = nullptr;
    CharacterWindow* chrwnd = nullptr;
    CharacterWindow* chrwnd2 = nullptr;
    bool z = true;
    // How the running form-change sequence was started: `revival` by a paid
    // faint (it ends in getting up again, not in the other form), and
    // `transform_in_town` on a town map (it runs over the town and ends
    // there). The sequence lowers both at its end.
    bool revival = false;
    bool transform_in_town = false;
    // The stories played since the player last had a key of its own (it
    // walked, talked or was asked a question): one that comes back to where
    // it was would play for ever, and is refused.
    std::unique_ptr<StoryChain> story_chain;
};

}  // namespace osk
