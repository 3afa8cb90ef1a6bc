// The damage display: every hit of the dungeon is taken off its victim here,
// once, and shown for 16 frames.
#include "combat/damage.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/fight.hpp"
#include "core/globals.hpp"
#include "core/media.hpp"
#include "dungeon/dungeon.hpp"

namespace osk {

namespace {

// The status table of a figure that has hit points.
Status* status_of(Character* chara) {
    if (auto* p = dynamic_cast<Player*>(chara)) return &p->status;
    if (auto* e = dynamic_cast<Enemy*>(chara)) return &e->status;
    return nullptr;
}

}  // namespace

bool Damage::on_player() const { return receive && receive.get() == &fight.player; }

SoundName Damage::set_sound_effect() const {
    if (!on_player()) return "damage";
    return Player::damage_se_name(dmg, fight.player.status.at(HP));
}

void Damage::update() {
    if (flame < 16) {
        if (flame == 0) {
            sound(set_sound_effect()).play();
            if (Status* status = status_of(receive.get())) (*status)[HP] -= dmg;  // no bound: it may go below 0
        }
        image = images.at(static_cast<std::size_t>(flame));
        flame += 1;
        return;
    }
    flame = 0;
    dmg = 0;
    image = images.at(6);
    set_game_state(WAITING);
    // A hit the player dealt is the player's action of the turn.
    if (!on_player()) fight.player.count_tern(fight.dungeon, fight.msgwnd);
}

}  // namespace osk
