// What an enemy does on its turn: the choice between a technique and a
// step, the tests that queue each technique, and the damage of its hits.
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "core/globals.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace osk {

namespace {

// The attack-pattern codes.
constexpr int NOMAL = 0, QUICK = 1, LINEAR = 2, MAGIC_ATTACK = 3, TRAP = 4;
// Buff codes 5 to 8 become keys 2 to 5 after the shift. Condition codes are used as keys
// unchanged.
constexpr int FIRST_BUFF = 5, LAST_BUFF = 8, FIRST_CONDITION = 9, LAST_CONDITION = 14;
// A buff technique's code less this is its status key.
constexpr int BUFF_CODE_SHIFT = 3;
// A line attack reaches this squared distance.
constexpr int LINE_REACH_SQUARED = 49;

// The eight cells around.
bool adjacent(int a, int b) { return std::abs(a) + std::abs(b) == 1 || (std::abs(a) == 1 && std::abs(b) == 1); }
// The cells around and those two away along a row, a column or a diagonal.
bool within_reach2(int a, int b) { return std::abs(a) + std::abs(b) <= 2 || (std::abs(a) == 2 && std::abs(b) == 2); }
// Two away along a row, a column or a diagonal (for cells not adjacent).
bool two_in_line(int a, int b) { return std::abs(a) + std::abs(b) == 2 || (std::abs(a) == 2 && std::abs(b) == 2); }

// Draws: three in ten and one in two by a whole number, and below a bound.
bool three_in_ten() { return rng().randint(0, 9) < 3; }
bool one_in_two() { return rng().randint(0, 9) < 5; }
bool below(double p) { return rng().random() < p; }

bool has_condition(const Player& player, int key) {
    // The player is const here, so the key is searched for without inserting it. A missing key
    // counts as unset.
    const auto it = player.condition.find(key);
    return it != player.condition.end() && it->second != 0;
}

// The offset of the cell the player slides into.
std::pair<int, int> sliding_into(const Player& player, const Enemy& enemy) {
    // Measured from the enemy's cell. The result matters only while the player is moving, which
    // the callers test.
    return {player.next_pos.first - enemy.x, player.next_pos.second - enemy.y};
}

}  // namespace

// Picks what this frame does. A bound enemy loses its turn, one that is due tries a technique, and
// movement follows in either case but the bound one.
void Enemy::select_act(Player& player) {
    Dungeon& d = dungeon();
    const int dx = player.x - x, dy = player.y - y;
    if (dx == 0 && dy == 0) return;
    most_radius(dx, dy);
    // A slide under way is let finish before binding takes the turn. Spending the action here is
    // also what counts the binding down.
    if (tern < d.tern && !moving && condition[BIND] > 0) {
        catch_up();
        count_tern();
        return;
    }
    const bool due = (game_state == DUNGEON_FIELD || game_state == DUNGEON_MESSAGE || game_state == ENEMY_TECHNIQUE) &&
                     player_find && !has_condition(player, BLIND) && condition[BLIND] == 0 && tern < d.tern && atk_flag;
    if (due) {
        // Must come before a technique is queued, because queueing advances the counter from one
        // turn behind the floor.
        catch_up();
        // The four slots are equally likely, so a code held in two of them comes up half the time.
        const int code = atcptns[static_cast<std::size_t>(rng().randint(0, 3))];
        if (code == NOMAL) nomal_attack(player, dx, dy);
        else if (code == QUICK) quick_attack(player, dx, dy);
        else if (code == LINEAR) linear_attack(player, dx, dy);
        else if (code == MAGIC_ATTACK) attack(player, dx, dy);
        else if (code == TRAP) set_trap(player, dx, dy);
        else if (code >= FIRST_BUFF && code <= LAST_BUFF) add_buff(player, dx, dy, code);
        else if (code >= FIRST_CONDITION && code <= LAST_CONDITION) add_abnormal(player, dx, dy, code);
    }
    // Runs after a technique too. If one was queued, the cleared move flag prevents a new step. If
    // none fitted, the enemy can use the turn to walk.
    move(player, dx, dy);
}

void Enemy::most_radius(int dx, int dy) {
    if (!player_find) return;
    // An offset of (3, 4) is 5 cells away and reports 4. A diagonal neighbour would give 0.41 and
    // is raised to 1. The floor's value is only ever raised here.
    const double r = std::max(std::sqrt(dx * dx + dy * dy) - 1, 1.0);
    Dungeon& d = dungeon();
    d.most_r = std::max(d.most_r, static_cast<int>(std::lround(r)));
}

void Enemy::register_in(Dungeon::EnemyQueue& queue) {
    // The queue shares ownership of the enemy, so the enemy must already be held by a shared
    // pointer.
    queue.push_back(std::static_pointer_cast<Enemy>(shared_from_this()));
    count_tern(true);
}

void Enemy::nomal_attack(Player& player, int dx, int dy) {
    const auto [ndx, ndy] = sliding_into(player, *this);
    // A player stepping out of reach is not attacked: both the present cell and the one being
    // entered must be adjacent.
    if (adjacent(dx, dy) && (!player.moving || adjacent(ndx, ndy))) register_in(dungeon().nomal_attack);
}

void Enemy::quick_attack(Player& player, int dx, int dy) {
    const auto [ndx, ndy] = sliding_into(player, *this);
    if (adjacent(dx, dy)) {
        // A player who stays adjacent draws the quick attack three times in ten, otherwise the
        // normal one. One stepping from (1, 0) to (2, 0) leaves normal reach but not this one, so
        // the quick attack is certain.
        if (!player.moving || adjacent(ndx, ndy)) {
            if (three_in_ten()) register_in(dungeon().quick_attack);
            else nomal_attack(player, dx, dy);
        } else if (within_reach2(ndx, ndy)) {
            register_in(dungeon().quick_attack);
        }
    } else if (two_in_line(dx, dy)) {
        // An offset of (2, 1) is neither straight nor diagonal and never gets here.
        if (!player.moving || within_reach2(ndx, ndy)) register_in(dungeon().quick_attack);
    }
}

void Enemy::linear_attack(Player& player, int dx, int dy) {
    const auto [ndx, ndy] = sliding_into(player, *this);
    if (adjacent(dx, dy) && (!player.moving || within_reach2(ndx, ndy))) {
        if (three_in_ten()) register_in(dungeon().linear_attack);
        else nomal_attack(player, dx, dy);
        return;
    }
    // The line must hold now and after the player's step, so a player walking across it is not
    // targeted.
    const bool column = dx == 0 && (!player.moving || ndx == 0);
    const bool row = dy == 0 && (!player.moving || ndy == 0);
    const bool diagonal = std::abs(dx) == std::abs(dy) && (!player.moving || std::abs(ndx) == std::abs(ndy));
    // The bound allows 7 cells along a row or column (49) but only 4 on a diagonal (32), as 5
    // would give 50.
    if ((column || row || diagonal) && dx * dx + dy * dy <= LINE_REACH_SQUARED) register_in(dungeon().linear_attack);
}

void Enemy::attack(Player& player, int dx, int dy) {
    if (adjacent(dx, dy)) {
        if (below(0.5)) register_in(dungeon().attack);
        else nomal_attack(player, dx, dy);
    } else if (below(0.4)) {
        // There is no distance test here. The range is limited only by the chase flag that the
        // caller requires.
        register_in(dungeon().attack);
    }
}

void Enemy::set_trap(Player& player, int dx, int dy) {
    if (adjacent(dx, dy)) {
        if (one_in_two()) register_in(dungeon().etrap);
        else nomal_attack(player, dx, dy);
    } else if (below(0.4)) {
        register_in(dungeon().etrap);
    }
}

void Enemy::add_buff(Player& player, int dx, int dy, int atcptn) {
    const int key = atcptn - BUFF_CODE_SHIFT;
    // A buff already at 2 is not cast again, and the turn goes to a normal attack if that fits.
    if (buff[key] == 2) {
        nomal_attack(player, dx, dy);
        return;
    }
    const auto [ndx, ndy] = sliding_into(player, *this);
    // An adjacent player who is walking away falls to the second branch, where a failed draw
    // queues nothing.
    if (adjacent(dx, dy) && (!player.moving || adjacent(ndx, ndy))) {
        if (below(0.4)) register_in(dungeon().add_buff[key]);
        else nomal_attack(player, dx, dy);
    } else if (below(0.4)) {
        register_in(dungeon().add_buff[key]);
    }
}

void Enemy::add_abnormal(Player& player, int dx, int dy, int atcptn) {
    const int key = atcptn;
    if (!adjacent(dx, dy)) return;
    // A condition the player already has is not queued again. The normal attack applies its own
    // test of the player's step.
    if (has_condition(player, key)) {
        nomal_attack(player, dx, dy);
        return;
    }
    if (below(0.8)) register_in(dungeon().add_abnormal[key]);
    else nomal_attack(player, dx, dy);
}

double Enemy::dmg_calculate(const Player& receive, double times) const {
    // A cursed enemy deals exactly 1, whatever the multiplier.
    if (condition.at(CURSE) != 0) return 1;
    const double u = rng().uniform(0.8, 1);
    // With magic 10 buffed by 1.5 against 5 unbuffed, the difference is 10 and the hit lands
    // between 8 and 10. A stronger defender would make it negative, so the result is held at 1 or
    // more.
    const double damage =
        (status.at(MAGIC) * buff.at(MAGIC) - receive.status.at(MAGIC) * receive.buff.at(MAGIC)) * u * times;
    return std::max(damage, 1.0);
}

}  // namespace osk
