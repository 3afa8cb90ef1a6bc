/*
 * Runs an enemy's frame on a dungeon floor: it joins the floor's turn count, falls if its HP is
 * gone, otherwise acts, and then advances its idle loop. The enemy's own turn counter is compared
 * with the floor's, and it may act while its counter is lower. Spending an action moves that
 * counter by an amount that depends on speed, and also ages the timed effects. Drawing reads the
 * player's state and the chase flag but changes nothing.
 */
#include "actors/enemy.hpp"

#include "actors/player.hpp"
#include "combat/trans_effect.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/message_window.hpp"

#include <memory>

namespace osk {

namespace {

constexpr int ENEMY_ANIMCYCLE = 5;
// Frames of the idle loop; the counter wraps here, so the loop never jumps.
constexpr int LOOP_FRAMES = Enemy::IDLE_IMAGES * ENEMY_ANIMCYCLE;
// A buffed speed lasts this many actions beyond the first.
constexpr int SPEED_BUFF_AGE = 5;

// Below these the drop is money, then the crab apple; above, the pollen.
constexpr double MONEY_BELOW = 0.8;
constexpr double APPLE_BELOW = 0.9;
constexpr int APPLE_CHIP = 21, POLLEN_CHIP = 20;
// A dragon's meal of a fallen enemy, and the cap of what it refills.
constexpr double MEAL_STOMACH = 10, MEAL_HP = 5, MEAL_POWER = 0.2, MEAL_CAP = 100;
// An enemy shows within this squared distance of the player.
constexpr double SIGHT_SQUARED = 6.25;

std::map<int, double> neutral_buffs() { return {{POWER, 1}, {DEFENSE, 1}, {MAGIC, 1}, {SPEED, 1}}; }
// Every key is listed because the damage formula reads CURSE with at(), which throws on a missing
// key.
std::map<int, int> no_conditions() { return {{POISON, 0}, {BLIND, 0}, {BIND, 0}, {HOST, 0}, {COLD, 0}, {CURSE, 0}}; }

}  // namespace

Enemy::Enemy(const std::string& n, std::pair<int, int> pos, int dir, int mt, Map& m, Status s, std::array<int, 4> codes,
             int d)
    : Character(ENEMY_ANIMCYCLE) {
    // The base constructor used here sets only the pace, so name, image and position come from
    // this call.
    init(n, pos, dir, mt, std::nullopt);
    map = &m;
    atcptns = codes;
    drop = d;
    status = std::move(s);
    tern = c_tern = s_tern = 0;
    speed = 4;
    player_find = false;
    atk_flag = move_flag = true;
    buff = neutral_buffs();
    condition = no_conditions();
}

Dungeon& Enemy::dungeon() const {
    // A null map also ends in the error, since casting null gives null.
    auto* d = dynamic_cast<Dungeon*>(map);
    if (!d) throw DataError("Enemy::dungeon: the enemy \"" + name + "\" stands on no dungeon floor");
    return *d;
}

void Enemy::update(Player& player, MessageWindow& msgwnd) {
    Dungeon& d = dungeon();
    // A new floor's counter starts at 0: the enemy takes the first turn
    // above it as its own, so it is not behind in that turn.
    if (tern == 0) tern = d.tern;
    // The fall waits for one of these two states. The return matters because the fall restores HP,
    // and the enemy would otherwise go on to act.
    if (status[HP] <= 0 && (game_state == ENEMY_TECHNIQUE || game_state == WAITING)) {
        unconscious(msgwnd);
        return;
    }
    if (game_state != WAITING && game_state != GAME_OVER) select_act(player);
    frame = (frame + 1) % LOOP_FRAMES;
    // The picture ignores the facing: 80 frames at 5 each run through images 0 to 15.
    image = lookup_index(frames(), (frame / animcycle) % IDLE_IMAGES, "frame of \"" + name + "\"");
}

void Enemy::set_animespeed() {
    const double p = status[SPEED] * buff[SPEED];
    // The product is cut to whole pixels: 1.5 gives 6, 1.3 gives 5, and anything below 1 gives 4.
    speed = p >= 1 ? static_cast<int>(4 * p) : 4;
}

// ---- Turns ----

void Enemy::catch_up() {
    // Leaves exactly one turn owed. With the floor at 10, an enemy at 6 goes to 9, so missed turns
    // are dropped and not played in a burst.
    const int behind = dungeon().tern - 1;
    if (tern != behind) tern = behind;
}

void Enemy::count_tern(bool flag) {
    if (flag) atk_flag = move_flag = false;
    const Player& player = dungeon().player();
    // The threshold is how many actions fit in one turn. At speed 2 the first action leaves the
    // turn open and the second closes it. A player slowed below 1 doubles it, so an enemy of speed
    // 1 then acts twice.
    double threshold = status[SPEED] * buff[SPEED];
    if (player.status.at(SPEED) * player.buff.at(SPEED) < 1) threshold *= 2;
    if (buff[SPEED] >= 1) {
        c_tern += 1;
        if (c_tern >= threshold) {
            tern += 1;
            c_tern = 0;
        }
    } else {
        // A slowed enemy skips a turn: at floor turn 10 it goes from 9 to 11 and can act again at
        // 12.
        tern += 2;
        c_tern = 0;
    }
    // Ageing comes last, so this action is still counted with the buff it was made under.
    undo_tern();
}

void Enemy::undo_tern() {
    if (buff[SPEED] != 1) {
        // Five actions raise the counter from 0 to 5, and the sixth restores the speed to 1.
        if (s_tern < SPEED_BUFF_AGE) {
            s_tern += 1;
        } else {
            s_tern = 0;
            buff[SPEED] = 1;
        }
    } else {
        s_tern = 0;
    }
    if (condition[BLIND] > 0) condition[BLIND] -= 1;
    if (condition[BIND] > 0) condition[BIND] -= 1;
}

// ---- Defeat ----

void Enemy::unconscious(MessageWindow& msgwnd) {
    Dungeon& d = dungeon();
    status[HP] = 100;
    buff = neutral_buffs();
    condition = no_conditions();
    player_find = false;
    dungeon_message(msgwnd, "敵が倒れた");
    d.msg_flame = 0;
    if (d.effect) {
        d.effect->kill();
        d.effect = nullptr;
    }
    d.remove_chara(shared_from_this());
    if (drop == 1) {
        // One draw decides the drop: 80 in 100 money, 10 the apple, 10 the pollen.
        const double r = rng().random();
        const std::pair cell{x, y};
        if (r < MONEY_BELOW) d.events.push_back(std::make_shared<Money>(cell, static_cast<int>(status[MONEY])));
        else if (r < APPLE_BELOW)
            d.events.push_back(std::make_shared<Food>(cell, APPLE_CHIP, "姫りんご", std::pair{STOMACH, 15.0},
                                                      "おなかが少しだけ回復する"));
        else
            d.events.push_back(
                std::make_shared<Food>(cell, POLLEN_CHIP, "花粉荷", std::pair{HP, 25.0}, "体力が少しだけ回復する"));
    }
    Player& player = d.player();
    if (player.status[FORM] == RYU) {
        // Stomach and HP stop at the cap, while the gain in power has none.
        player.status[STOMACH] = std::min(player.status[STOMACH] + MEAL_STOMACH, MEAL_CAP);
        player.status[HP] = std::min(player.status[HP] + MEAL_HP, MEAL_CAP);
        player.status[POWER] += MEAL_POWER;
        dungeon_message(msgwnd, "すぐに倒れた敵を食べた/おなかが少し回復した");
        Sound& powerup = sound("powerup");
        // Starts the sound only if it is not already playing, so meals close together do not stack
        // it.
        if (powerup.playing_channels() == 0) powerup.play();
    }
}

// ---- Sight ----

void Enemy::draw(SDL_Surface* screen, std::pair<int, int> offset) const {
    // On a town map an enemy is a figure like any other.
    const auto* floor = dynamic_cast<const Dungeon*>(map);
    if (!floor) {
        Character::draw(screen, offset);
        return;
    }
    const Player& player = floor->player();
    const int dx = x - player.x, dy = y - player.y;
    const auto has = [&](int key) {
        const auto it = player.condition.find(key);
        return it != player.condition.end() && it->second != 0;
    };
    if (has(COLD) || has(CURSE)) return;
    const bool elsewhere = dx != 0 || dy != 0;
    // The limit is a radius of 2.5 cells: an offset of (2, 1) gives 5 and shows, (2, 2) gives 8
    // and does not. The other conditions lift the distance limit, but the chase flag is still
    // required below.
    const bool in_sight = game_state == BLIND_STATE || has(BLIND) || (dx * dx + dy * dy < SIGHT_SQUARED && elsewhere) ||
                          (player.status.at(FORM) == RYU && elsewhere);
    if (in_sight && player_find) Character::draw(screen, offset);
}

}  // namespace osk
