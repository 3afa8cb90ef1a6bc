// The game's shared vocabulary: screen geometry, directions, status keys,
// forms, movement types and the numbered game states. These are plain
// integers because the game computes with them and the data files store them
// as decimal numbers.
#pragma once

#include "core/rect.hpp"

#include <array>
#include <utility>

namespace osk {

inline constexpr std::pair<int, int> ALLSCR_SIZE{750, 600};
inline constexpr Rectangle SCR_RECT{0, 0, 480, 480};
inline constexpr int GS = 32;

// Directions, clockwise from down as seen on the screen.
inline constexpr int DOWN = 0;
inline constexpr int DOWNLEFT = 1;
inline constexpr int LEFT = 2;
inline constexpr int UPLEFT = 3;
inline constexpr int UP = 4;
inline constexpr int UPRIGHT = 5;
inline constexpr int RIGHT = 6;
inline constexpr int DOWNRIGHT = 7;
inline constexpr int DIRECTION_COUNT = 8;

// One cell's step in each direction (x grows right, y grows down).
inline constexpr std::array<std::pair<int, int>, DIRECTION_COUNT> DIRECTION_STEP{{
    {0, 1},
    {-1, 1},
    {-1, 0},
    {-1, -1},
    {0, -1},
    {1, -1},
    {1, 0},
    {1, 1},
}};

// Status keys: 0-8 index `status`, 2-5 also `buff`, 9-14 are the conditions.
inline constexpr int STOMACH = 0;
inline constexpr int HP = 1;
inline constexpr int POWER = 2;
inline constexpr int DEFENSE = 3;
inline constexpr int MAGIC = 4;
inline constexpr int SPEED = 5;
inline constexpr int FORM = 6;
inline constexpr int EQUIPMENT = 7;
inline constexpr int MONEY = 8;
inline constexpr int POISON = 9;
inline constexpr int BLIND = 10;
inline constexpr int BIND = 11;
inline constexpr int HOST = 12;
inline constexpr int COLD = 13;
inline constexpr int CURSE = 14;
inline constexpr int STATUS_KEY_COUNT = 15;

// Forms of the player.
inline constexpr int HUMAN = 0;
inline constexpr int RYU = 1;

// Movement types.
inline constexpr int STOP = 0;
inline constexpr int MOVE = 1;

// Per-frame chance that an idle wandering character starts a step.
inline constexpr double PROB_MOVE = 0.005;

// Game states. The numbers are stored in event and story files.
inline constexpr int TITLE = 0;
inline constexpr int FIELD = 1;
inline constexpr int DUNGEON_FIELD = 2;
inline constexpr int TALK = 3;
inline constexpr int DUNGEON_TALK = 4;
inline constexpr int COMMAND = 5;
inline constexpr int DUNGEON_COMMAND = 6;
inline constexpr int MOVE_SELECT = 7;
inline constexpr int DUNGEON_MOVE_SELECT = 8;
inline constexpr int FIELD_CREATE = 9;
inline constexpr int DUNGEON_CREATE = 10;
inline constexpr int STORY_WAIT = 11;
inline constexpr int DUNGEON_STORY_WAIT = 12;
inline constexpr int DUNGEON_MESSAGE = 13;
inline constexpr int BLIND_STATE = 14;
inline constexpr int PLAYER_ATTACK = 15;
inline constexpr int MISS = 16;
inline constexpr int ENEMY_ATTACK = 17;
inline constexpr int DUNGEON_DAMAGE = 18;
inline constexpr int ITEM_COMMAND = 19;
inline constexpr int ITEM_SELECT = 20;
inline constexpr int ITEM_EFFECT = 21;
inline constexpr int FOOT_COMMAND = 22;
inline constexpr int EXCHANGE_ITEM = 23;
inline constexpr int ENEMY_TECHNIQUE = 24;
inline constexpr int ATTACK_PREPARE = 25;
inline constexpr int AVOID = 26;
inline constexpr int COUNTER = 27;
inline constexpr int SET_TRAP = 28;
inline constexpr int TRIGGER = 29;
inline constexpr int WAITING = 30;
inline constexpr int ATTACK_ANIMATION = 31;
inline constexpr int LINEAR_ATTACK = 32;
inline constexpr int ADD_BUFF = 33;
inline constexpr int MAKE_ABMORMAL = 34;
inline constexpr int ADD_ABNORMAL = 35;
inline constexpr int SPECIAL_ATTACK = 36;
inline constexpr int TRANSFORM = 37;
inline constexpr int SHOP_FIRST = 38;
inline constexpr int SHOP_PRODUCTS = 39;
inline constexpr int SHOP_SECOND = 40;
inline constexpr int SELL_ITEMS = 41;
inline constexpr int SHOP_THIRD = 42;
inline constexpr int ITEM_STOCK = 43;
inline constexpr int FIELD_EQUIP = 44;
inline constexpr int GAME_OVER = 45;
inline constexpr int GAME_CLEAR = 46;
inline constexpr int PAUSE = 47;
inline constexpr int GAME_STATE_COUNT = 48;

// The walking states: the player steps by the held keys, and Escape pauses
// a player standing still.
inline constexpr bool is_walking_state(int state) {
    return state == FIELD || state == DUNGEON_FIELD || state == BLIND_STATE || state == DUNGEON_MESSAGE;
}
// The walking states of the dungeon, where steps count turns and hunger.
inline constexpr bool is_dungeon_walking_state(int state) { return is_walking_state(state) && state != FIELD; }

inline constexpr bool is_direction(long long v) { return v >= 0 && v < DIRECTION_COUNT; }
inline constexpr bool is_game_state(long long v) { return v >= 0 && v < GAME_STATE_COUNT; }
inline constexpr bool is_status_key(long long v) { return v >= 0 && v < STATUS_KEY_COUNT; }

}  // namespace osk
