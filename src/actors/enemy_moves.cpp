// How an enemy walks: its slide, the chase, the random step and the step
// beside the player.
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"

#include <algorithm>
#include <cstdlib>

namespace osk {

namespace {

// The player is chased within 7.5 cells.
constexpr double CHASE_SQUARED = 56.25;
// The random draw's value for standing still.
constexpr int STAND_STILL = 8;

int sign(int v) { return (v > 0) - (v < 0); }

// The direction of a one-cell step.
int direction_of(int idx, int idy) {
    const auto it = std::find(DIRECTION_STEP.begin(), DIRECTION_STEP.end(), std::pair{idx, idy});
    return static_cast<int>(it - DIRECTION_STEP.begin());
}

// Pixels a slide of `v` a frame moves next from `at`: the speed, or what is
// left to the next cell's edge if that is less, so that every slide ends on
// the cell it claimed.
int slide_step(int at, int v) {
    if (v == 0) return 0;
    const int into = ((at % GS) + GS) % GS;
    const int left = v > 0 ? GS - into : (into == 0 ? GS : into);
    return sign(v) * std::min(std::abs(v), left);
}

bool is_neighbour(std::pair<int, int> cell, int x, int y) {
    const int ax = std::abs(cell.first - x), ay = std::abs(cell.second - y);
    return std::max(ax, ay) == 1;
}

bool is_walking_turn_state(int state) {
    return state == FIELD || state == DUNGEON_FIELD || state == BLIND_STATE || state == DUNGEON_MESSAGE ||
           state == ENEMY_TECHNIQUE;
}

}  // namespace

void Enemy::move(Player& player, int dx, int dy) {
    Dungeon& d = dungeon();
    if (moving) {
        if (game_state == ENEMY_ATTACK) return;
        rect.move_by(slide_step(rect.left, vx), slide_step(rect.top, vy));
        if (rect.left % GS == 0 && rect.top % GS == 0) {
            moving = false;
            x = floor_div(rect.left, GS);
            y = floor_div(rect.top, GS);
            atk_flag = true;
        }
        return;
    }
    if (!move_flag || !is_walking_turn_state(game_state) || tern >= d.tern) return;
    catch_up();
    set_animespeed();
    player_find = dx * dx + dy * dy <= CHASE_SQUARED;
    if (movetype == STOP) {
        count_tern();
        return;
    }
    if (player_find && condition[BLIND] == 0) {
        if (std::max(std::abs(dx), std::abs(dy)) == 1) set_nbrmove(player);
        else nomalmove(player, direction_of(sign(dx), sign(dy)), sign(dx), sign(dy));
    } else {
        set_randmove(player);
    }
    count_tern(false);
    if (moving) atk_flag = false;
}

void Enemy::start_slide(int idx, int idy) {
    vx = speed * idx;
    vy = speed * idy;
    next_pos = {x + idx, y + idy};
    moving = true;
}

bool Enemy::try_step(int idx, int idy) {
    const Dungeon& d = dungeon();
    const std::pair target{x + idx, y + idy};
    if (!d.is_movable(target.first, target.second, *this)) return false;
    if (std::find(d.chara_nextpos.begin(), d.chara_nextpos.end(), target) != d.chara_nextpos.end()) return false;
    start_slide(idx, idy);
    return true;
}

void Enemy::nomalmove(Player& player, int dir, int idx, int idy) {
    direction = dir;
    if (!try_step(idx, idy)) set_randmove(player);
}

void Enemy::set_randmove(Player& player) {
    direction = rng().randint(0, STAND_STILL);
    if (direction == STAND_STILL) return;
    const auto [idx, idy] = DIRECTION_STEP[static_cast<std::size_t>(direction)];
    randmove(player, idx, idy);
}

void Enemy::randmove(Player&, int idx, int idy) {
    if (!try_step(idx, idy)) vx = vy = 0;
}

void Enemy::set_nbrmove(Player& player) {
    for (const int dir : {DOWN, UP, LEFT, RIGHT, DOWNLEFT, DOWNRIGHT, UPLEFT, UPRIGHT}) {
        if (player.direction != dir) continue;
        const auto [idx, idy] = DIRECTION_STEP[static_cast<std::size_t>(dir)];
        nbrmove(player, dir, idx, idy);
        return;
    }
}

void Enemy::nbrmove(Player& player, int dir, int idx, int idy) {
    const Dungeon& d = dungeon();
    const std::pair step{x + idx, y + idy}, beyond{x + 2 * idx, y + 2 * idy};
    const bool free = d.is_movable(step.first, step.second, *this) &&
                      std::find(d.chara_nextpos.begin(), d.chara_nextpos.end(), step) == d.chara_nextpos.end();
    // Free to shift, but still beside the player after its step: stay.
    const bool steps = free ? !is_neighbour(player.next_pos, x, y)
                            // Blocked: follow a player that walks straight away.
                            : step == std::pair{player.x, player.y} && beyond == player.next_pos &&
                                  d.is_movable(beyond.first, beyond.second, *this);
    if (!steps) {
        vx = vy = 0;
        return;
    }
    vx = speed * idx;
    vy = speed * idy;
    direction = dir;
    next_pos = step;
    moving = true;
}

}  // namespace osk
