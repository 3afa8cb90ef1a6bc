// The wait between turns: a pause that fits what ended the turn, then the
// enemies' phase.
#include "combat/waiting.hpp"

#include "actors/player.hpp"
#include "combat/fight.hpp"
#include "core/globals.hpp"

namespace osk {

Waiting::Waiting(Fight& f) : fight(f) { reset(); }

void Waiting::reset() {
    flame = 0;
    waitflag = false;
}

void Waiting::update() {
    EnemyTechnique& e = fight.enemytcnq;
    // The three waits count on one counter, so the longest that applies
    // wins: 15 frames before enemies' techniques, 12 after the player's own
    // action, 15 while the player is bound.
    const bool technique_due = (e.attack_flag || e.nmlatck_flag || e.etrap_flag || e.ctn_flag) && !e.trgr_flag;
    if (technique_due && flame < 15) {
        flame += 1;
    } else if (waitflag && flame < 12) {
        flame += 1;
    } else if (fight.player.condition.at(BIND) > 0 && flame < 15) {
        flame += 1;
    } else {
        flame = 0;
        waitflag = false;
        e.ctn_flag = false;
        fight.player.a_tern = 16;  // the player sits the enemies' first frames out
        set_game_state(ENEMY_TECHNIQUE);
    }
}

}  // namespace osk
