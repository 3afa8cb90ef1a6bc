// The enemies' phase: the queued techniques run one kind a frame, in a fixed
// order, and when none is left the floor is the player's again.
#include "combat/enemy_technique.hpp"

#include "actors/enemy.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "ui/message_window.hpp"

namespace osk {

namespace {

// The enemies of a queue have had their turn: they may act and move again.
// Whether one of them has actions left in this turn.
bool release(Dungeon::EnemyQueue& queue) {
    bool actions_left = false;
    for (const auto& enemy : queue) {
        enemy->atk_flag = true;
        enemy->move_flag = true;
        if (enemy->c_tern != 0) actions_left = true;
    }
    queue.clear();
    return actions_left;
}

}  // namespace

void EnemyTechnique::update(std::pair<int, int>) {
    map->msg_flame = 0;
    if (pause_flag) {  // the frame after a form change or revival is skipped
        pause_flag = false;
        return;
    }
    // A technique this floor cannot play out yet is dropped, its flag
    // lowered and its queue emptied, so that no flag is left raised.
    if (trgr_flag) {
        trgr_flag = false;
        map->trigger.clear();
        return;
    }
    if (nmlatck_flag) {
        nmlatck_flag = false;
        if (release(map->nomal_attack)) ctn_flag = true;
        return;
    }
    if (qickatck_flag != 0) {
        qickatck_flag = 0;
        if (release(map->quick_attack)) ctn_flag = true;
        return;
    }
    if (lnr_flag != 0) {
        lnr_flag = 0;
        if (release(map->linear_attack)) ctn_flag = true;
        return;
    }
    if (bllt_flag) {
        bllt_flag = false;
        return;
    }
    if (attack_flag) {
        attack_flag = false;
        if (release(map->attack)) ctn_flag = true;
        return;
    }
    if (etrap_flag) {
        etrap_flag = false;
        if (release(map->etrap)) ctn_flag = true;
        return;
    }
    for (const int key : {POISON, BLIND, BIND, HOST, COLD, CURSE}) {
        if (adabnml_flag[key] != 0) {
            adabnml_flag[key] = 0;
            if (release(map->add_abnormal[key])) ctn_flag = true;
            return;
        }
    }
    for (const int key : {POWER, DEFENSE, MAGIC, SPEED}) {
        if (adbf_flag[key] != 0) {
            adbf_flag[key] = 0;
            if (release(map->add_buff[key])) ctn_flag = true;
            return;
        }
    }
    game_state = msgwnd->is_visible ? DUNGEON_MESSAGE : DUNGEON_FIELD;
}

}  // namespace osk
