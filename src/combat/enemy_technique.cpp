// The enemies' phase: the queued techniques run one kind a call, in a fixed
// order, and when none is left the floor is the player's again.
#include "combat/enemy_technique.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/abnormal.hpp"
#include "combat/add_buff.hpp"
#include "combat/animation.hpp"
#include "combat/enemy_attack.hpp"
#include "combat/fight.hpp"
#include "combat/receive_avoid.hpp"
#include "combat/trans_effect.hpp"
#include "combat/trigger_trap.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/message_window.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace osk {

namespace {

constexpr const char* FORESHADOW = "攻撃の予感";
constexpr int MELEE_SPEED = 4;
constexpr int QUICK_SPEED = 8;
constexpr int BULLET_IMAGE = 0;
constexpr double BULLET_SLOWEST = 3, BULLET_FASTEST = 9;
constexpr int WIND_UP_SHORTEST = 50, WIND_UP_LONGEST = 100;
constexpr OverlayName DARKENING = 7;  // the overlay of a magic wind-up
constexpr int OVERLAY_FRAMES = 16;    // frames in which the wind-ups darken the view

constexpr int CONDITIONS[] = {POISON, BLIND, BIND, HOST, COLD, CURSE};
constexpr int BUFFS[] = {POWER, DEFENSE, MAGIC, SPEED};

// The enemies of a queue that are still on the floor, in queue order: one
// that fell after it queued takes no part.
Dungeon::EnemyQueue present(const Dungeon& map, const Dungeon::EnemyQueue& queue) {
    Dungeon::EnemyQueue found;
    for (const auto& enemy : queue) {
        const bool here = std::any_of(map.exist_charas.begin(), map.exist_charas.end(),
                                      [&](const auto& c) { return c.get() == enemy.get(); });
        if (here) found.push_back(enemy);
    }
    return found;
}

}  // namespace

// The enemies of a queue have had their turn: they may act and move again,
// the queue is emptied, and one with actions left in this turn makes the
// next wait the long one. A fallen enemy is freed too, for when it is back.
void EnemyTechnique::release(Queue& queue) {
    for (const auto& enemy : queue) {
        enemy->atk_flag = true;
        enemy->move_flag = true;
        if (enemy->c_tern != 0) ctn_flag = true;
    }
    queue.clear();
}

void EnemyTechnique::prepare_window() {
    ReceiveAvoid::receive = fight.shared_player();
    fight.rcvavoid.avoid = 0;
    fight.rcvavoid.counter = 0;
}

void EnemyTechnique::update(std::pair<int, int> offset) {
    fight.dungeon.msg_flame = 0;
    if (pause_flag) {  // the frame after a form change or a fall is skipped
        pause_flag = false;
        return;
    }
    while (!dispatch(offset)) {
    }
}

// Each branch answers whether it launched something (or ended the phase);
// one whose queue has nobody left on the floor answers false, and the next
// row is tried in the same call.
bool EnemyTechnique::dispatch(std::pair<int, int> offset) {
    if (trgr_flag) return spring_trap();
    if (nmlatck_flag) return melee();
    if (qickatck_flag == 1) return quick_tell(offset);
    if (qickatck_flag == 2) return quick_lunge();
    if (lnr_flag == 1) return linear_tell(offset);
    if (lnr_flag == 2) return linear_fire(offset);
    if (bllt_flag) {
        bllt_flag = false;
        if (bullets_in_flight() == 0) return false;
        set_game_state(LINEAR_ATTACK);
        fight.rcvavoid.avoid = 0;
        fight.rcvavoid.counter = 0;
        return true;
    }
    if (attack_flag) return magic(offset);
    if (etrap_flag) return set_trap(offset);
    for (const int key : CONDITIONS) {
        int& flag = adabnml_flag[key];
        if (flag == 1 && !casters_left(fight.dungeon.add_abnormal[key], flag)) return false;
        if (flag == 1) {
            add_abnormal1(offset, key);
            return true;
        }
        if (flag == 2) return add_abnormal2(offset, key);
    }
    for (const int key : BUFFS) {
        int& flag = adbf_flag[key];
        if (flag == 1 && !casters_left(fight.dungeon.add_buff[key], flag)) return false;
        if (flag == 1) {
            add_buff1(offset, key);
            return true;
        }
        if (flag == 2) return add_buff2(offset, key);
    }
    set_game_state(fight.msgwnd.is_visible ? DUNGEON_MESSAGE : DUNGEON_FIELD);
    return true;
}

template <class Flag>
EnemyTechnique::Queue EnemyTechnique::still_here(Queue& queue, Flag& flag) {
    Queue found = present(fight.dungeon, queue);
    if (found.empty()) {
        flag = Flag{};
        release(queue);
    }
    return found;
}

bool EnemyTechnique::casters_left(Queue& queue, int& flag) { return !still_here(queue, flag).empty(); }

std::size_t EnemyTechnique::bullets_in_flight() const { return fight.bullets.size(); }

// The traps the player stepped on leave the floor as they spring; a further
// trap under the player springs at the next call.
bool EnemyTechnique::spring_trap() {
    if (fight.dungeon.trigger.empty()) {
        trgr_flag = false;
        return false;
    }
    set_game_state(TRIGGER);
    dungeon_message(fight.msgwnd, "罠を踏んだ！");
    fight.trgrtrp.receive = fight.shared_player();
    for (const auto& trap : fight.dungeon.trigger) fight.dungeon.remove_event(trap);
    const auto next = fight.dungeon.get_event(fight.player.x, fight.player.y);
    if (dynamic_cast<Trap*>(next.get())) {
        fight.dungeon.trigger = {next};
    } else {
        trgr_flag = false;
        fight.dungeon.trigger.clear();
    }
    return true;
}

bool EnemyTechnique::set_trap(std::pair<int, int> offset) {
    const auto layers = still_here(fight.dungeon.etrap, etrap_flag);
    if (layers.empty()) return false;
    set_game_state(SET_TRAP);
    for (const auto& enemy : layers) spawn<SetTrap>(fight, enemy, fight.shared_player(), offset);
    release(fight.dungeon.etrap);
    sound("set_trap").play();
    dungeon_message(fight.msgwnd, "敵が罠を設置");
    etrap_flag = false;
    return true;
}

bool EnemyTechnique::melee() {
    const auto attackers = still_here(fight.dungeon.nomal_attack, nmlatck_flag);
    if (attackers.empty()) return false;
    set_game_state(ENEMY_ATTACK);
    dungeon_message(fight.msgwnd, FORESHADOW);
    prepare_window();
    for (const auto& enemy : attackers) {
        spawn<NomalAttack>(fight, enemy, fight.shared_player(), MELEE_SPEED);
        fight.rcvavoid.attack_charas.push_back(enemy);
    }
    release(fight.dungeon.nomal_attack);
    nmlatck_flag = false;
    return true;
}

bool EnemyTechnique::quick_tell(std::pair<int, int> offset) {
    const auto attackers = still_here(fight.dungeon.quick_attack, qickatck_flag);
    if (attackers.empty()) return false;
    set_game_state(ATTACK_ANIMATION);
    dungeon_message(fight.msgwnd, FORESHADOW);
    prepare_window();
    // Who is told is countered after the lunge, not by a window that
    // another enemy's blow opens in between.
    for (const auto& enemy : attackers) spawn<AttackAnimation>(enemy, offset);
    told = attackers;
    qickatck_flag = 2;
    sound("quick_attack").play();
    return true;
}

bool EnemyTechnique::quick_lunge() {
    // One told that fell since is countered by nobody.
    const Queue countered = present(fight.dungeon, std::exchange(told, {}));
    const auto attackers = still_here(fight.dungeon.quick_attack, qickatck_flag);
    if (attackers.empty()) return false;
    set_game_state(ENEMY_ATTACK);
    // A window another technique decided between the tell and the lunge
    // must not decide this one.
    prepare_window();
    for (const auto& enemy : attackers) spawn<NomalAttack>(fight, enemy, fight.shared_player(), QUICK_SPEED);
    fight.rcvavoid.attack_charas.insert(fight.rcvavoid.attack_charas.end(), countered.begin(), countered.end());
    release(fight.dungeon.quick_attack);
    qickatck_flag = 0;
    return true;
}

bool EnemyTechnique::linear_tell(std::pair<int, int> offset) {
    const auto shooters = still_here(fight.dungeon.linear_attack, lnr_flag);
    if (shooters.empty()) return false;
    set_game_state(ATTACK_ANIMATION);
    dungeon_message(fight.msgwnd, FORESHADOW);
    prepare_window();
    for (const auto& enemy : shooters) spawn<AttackAnimation>(enemy, offset);
    lnr_flag = 2;
    sound("linear_attack").play();
    return true;
}

bool EnemyTechnique::linear_fire(std::pair<int, int> offset) {
    const auto shooters = still_here(fight.dungeon.linear_attack, lnr_flag);
    if (shooters.empty()) return false;
    set_game_state(LINEAR_ATTACK);
    prepare_window();
    for (const auto& enemy : shooters) {
        enemy->turn_direction(fight.player);
        const double speed = rng().uniform(BULLET_SLOWEST, BULLET_FASTEST);
        spawn<LinearAttack>(fight, enemy, fight.shared_player(), offset, enemy->direction, BULLET_IMAGE, speed);
    }
    release(fight.dungeon.linear_attack);
    lnr_flag = 0;
    return true;
}

bool EnemyTechnique::magic(std::pair<int, int> offset) {
    const auto casters = still_here(fight.dungeon.attack, attack_flag);
    if (casters.empty()) return false;
    set_game_state(ATTACK_PREPARE);
    dungeon_message(fight.msgwnd, FORESHADOW);
    AttackMotion::max_flame = rng().randint(WIND_UP_SHORTEST, WIND_UP_LONGEST);
    prepare_window();
    fight.rcvavoid.effect = spawn<TransEffect>(DARKENING, 0.0);
    for (const auto& enemy : casters) {
        spawn<AttackMotion>(fight, enemy, fight.shared_player(), offset);
        fight.rcvavoid.attack_charas.push_back(enemy);
    }
    // The wind-ups together bring the overlay to 255 * (2 / pi) * atan(alldmg / 20)
    // over their first frames: the harder the blow, the darker the view.
    const double n = static_cast<double>(casters.size());
    AttackMotion::trans =
        255 * (2 / std::numbers::pi) * std::atan(0.5 * fight.rcvavoid.alldmg / 10) / (OVERLAY_FRAMES * n);
    sound("attack").play();
    release(fight.dungeon.attack);
    attack_flag = false;
    return true;
}

void EnemyTechnique::add_buff1(std::pair<int, int> offset, int status) {
    set_game_state(ATTACK_ANIMATION);
    dungeon_message(fight.msgwnd, "何かが変化している");
    for (const auto& enemy : present(fight.dungeon, fight.dungeon.add_buff[status]))
        spawn<AttackAnimation>(enemy, offset);
    adbf_flag[status] = 2;
    sound("add_buff").play();
}

void EnemyTechnique::add_abnormal1(std::pair<int, int> offset, int condition) {
    set_game_state(ATTACK_ANIMATION);
    dungeon_message(fight.msgwnd, "何か作っている");
    for (const auto& enemy : present(fight.dungeon, fight.dungeon.add_abnormal[condition]))
        spawn<AttackAnimation>(enemy, offset);
    adabnml_flag[condition] = 2;
    sound("add_abnormal").play();
}

// Every caster still on the floor casts its buff, in queue order, in this
// one frame.
bool EnemyTechnique::add_buff2(std::pair<int, int> offset, int status) {
    const auto casters = still_here(fight.dungeon.add_buff[status], adbf_flag[status]);
    if (casters.empty()) return false;
    set_game_state(ADD_BUFF);
    for (const auto& enemy : casters) spawn<AddBuff>(fight, fight.shared_player(), enemy, offset, status);
    release(fight.dungeon.add_buff[status]);
    adbf_flag[status] = 0;
    return true;
}

// However many cast the same condition, one status attack comes.
bool EnemyTechnique::add_abnormal2(std::pair<int, int>, int condition) {
    if (still_here(fight.dungeon.add_abnormal[condition], adabnml_flag[condition]).empty()) return false;
    static const std::map<int, const char*> lines{
        {POISON, "体に悪そうな匂いがする"}, {BLIND, "光が吸収されている"},  {BIND, "----------"},
        {HOST, "敵の匂いが強まっていく"},   {COLD, "敵が咳を沢山している"}, {CURSE, "----------"},
    };
    set_game_state(MAKE_ABMORMAL);
    dungeon_message(fight.msgwnd, lookup(lines, condition, "status attack line"));
    release(fight.dungeon.add_abnormal[condition]);
    fight.mkabnml.arm(condition);
    adabnml_flag[condition] = 0;
    return true;
}

}  // namespace osk
