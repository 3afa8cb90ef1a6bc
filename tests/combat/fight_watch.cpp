/*
 * Turns rules about the game's state into lines of text, one for each breach. The constructor
 * registers a listener that collects state changes; check() empties that list after a frame, holds
 * the resulting state against the tables and the attack objects, and advances two counters that
 * live on between calls. The limits therefore count frames only if check() is called once per
 * frame. check_player() keeps nothing and reads just the player it is given.
 */
#include "combat/fight_watch.hpp"

#include "actors/player.hpp"
#include "combat/abnormal.hpp"
#include "combat/receive_avoid.hpp"
#include "core/globals.hpp"
#include "game/main.hpp"

#include <algorithm>
#include <array>
#include <sstream>

namespace osk::test {

namespace {

// The states that play out with sprites of the group `all`.
constexpr std::array SPRITE_STATES{ENEMY_ATTACK, ATTACK_ANIMATION, ATTACK_PREPARE, COUNTER,
                                   MISS,         SET_TRAP,         ADD_BUFF,       ADD_ABNORMAL};
// The states of a fight, none of which may last long.
constexpr std::array FIGHT_STATES{ENEMY_TECHNIQUE, ENEMY_ATTACK, ATTACK_ANIMATION, ATTACK_PREPARE, LINEAR_ATTACK,
                                  AVOID,           COUNTER,      DUNGEON_DAMAGE,   WAITING,        MISS,
                                  SET_TRAP,        ADD_BUFF,     MAKE_ABMORMAL,    ADD_ABNORMAL,   TRIGGER};
// The states in which a key of the player's does something.
constexpr std::array IN_HAND{TITLE,
                             FIELD,
                             DUNGEON_FIELD,
                             TALK,
                             DUNGEON_TALK,
                             COMMAND,
                             DUNGEON_COMMAND,
                             MOVE_SELECT,
                             DUNGEON_MOVE_SELECT,
                             DUNGEON_MESSAGE,
                             BLIND_STATE,
                             ITEM_COMMAND,
                             ITEM_SELECT,
                             FOOT_COMMAND,
                             EXCHANGE_ITEM,
                             SHOP_FIRST,
                             SHOP_PRODUCTS,
                             SHOP_SECOND,
                             SELL_ITEMS,
                             SHOP_THIRD,
                             ITEM_STOCK,
                             FIELD_EQUIP,
                             GAME_OVER,
                             PAUSE,
                             TRIGGER};

template <std::size_t N>
bool among(const std::array<int, N>& states, int s) {
    return std::find(states.begin(), states.end(), s) != states.end();
}

}  // namespace

// The listener holds this object's address, so the destructor has to unregister it before changes_
// is gone, and a copy of the object would not be the one listening.
FightWatch::FightWatch() {
    watch_game_state([this](int from, int to) { changes_.emplace_back(from, to); });
}

FightWatch::~FightWatch() { watch_game_state(nullptr); }

std::vector<std::string> FightWatch::check(const Main& game, int from) {
    std::vector<std::string> found;
    const int s = game_state;
    const auto say = [&](const std::string& what) {
        std::ostringstream line;
        line << what << " (state " << s << ", from " << from << ")";
        found.push_back(line.str());
    };
    // One frame may pass through several states; game_state shows the last of them, while this
    // list also covers those in between.
    for (const auto& [left, entered] : changes_)
        if (!is_game_state(entered))
            say("a change from " + std::to_string(left) + " into " + std::to_string(entered) + ", no game state");
    changes_.clear();
    if (among(SPRITE_STATES, s) && game.all.size() == 0) say("a sprite state with no sprite");
    if (s == LINEAR_ATTACK && game.bullets.size() == 0) say("bullets awaited and none flying");
    if (s != AVOID && game.rcvavoid->flame != 0) say("the avoid window runs outside its state");
    // 20 is the resting length, so whatever changes it for one attack has to put it back on
    // leaving the state.
    if (s != AVOID && game.rcvavoid->max_flame != 20) say("the avoid window keeps a length outside its state");
    if (s != MAKE_ABMORMAL) {
        const MakeAbnormal& attack = *game.mkabnml;
        if (attack.flame != 0 || attack.hit || attack.avoid || attack.condition || attack.max_flame != 20)
            say("a status attack runs or keeps its length outside its state");
    }
    // The frame that enters a state counts as its first. With a limit of 400, the 401st frame in a
    // row ending in the same state is reported, and so is each one after it.
    same_ = s == from ? same_ + 1 : 1;
    if (among(FIGHT_STATES, s) && same_ > LONGEST_STATE) say("a fight state that does not end");
    // TRIGGER stands in both tables: its frames are held to the shorter limit, yet they reset this
    // count.
    out_of_hand_ = among(IN_HAND, s) ? 0 : out_of_hand_ + 1;
    if (out_of_hand_ > LONGEST_OUT_OF_HAND) say("the game does not come back to the player");
    return found;
}

std::vector<std::string> FightWatch::check_player(const Player& p) {
    std::vector<std::string> found;
    const auto say = [&](const std::string& what) { found.push_back(what); };
    const double stomach = p.status.at(STOMACH), hp = p.status.at(HP), power = p.status.at(POWER);
    // The ranges are written as negations so that a NaN, for which each comparison is false, is
    // reported as well.
    if (!(stomach >= 0 && stomach <= 100)) say("stomach out of range: " + std::to_string(stomach));
    if (!(hp <= 100)) say("hit points above 100: " + std::to_string(hp));
    if (!(power >= 120)) say("power below 120: " + std::to_string(power));
    if (!(p.status.at(MONEY) >= 0)) say("money below 0");
    for (const auto& [key, value] : p.buff)
        if (!(value >= 0 && value <= 2.5))
            say("buff " + std::to_string(key) + " out of range: " + std::to_string(value));
    for (const auto& [key, value] : p.condition)
        if (value < 0) say("condition " + std::to_string(key) + " below 0");
    return found;
}

}  // namespace osk::test
