// Buffs: the player's power and magic resistance lowered, the caster's
// defence and magic raised, and speed, which goes to whoever is nearer.
#include "combat/add_buff.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/fight.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "ui/message_window.hpp"

#include <cstdlib>
#include <string>

namespace osk {

namespace {

constexpr double LOWEST = 0.5, HIGHEST = 2;
constexpr double FALL = 0.05, RISE = 0.2;

// One multiplier stepped toward its bound; a step begun inside the bound is
// taken whole, and the next one finds the bound and sets it.
void lower(double& value, MessageWindow& msgwnd, const char* lowered, const char* at_bound) {
    if (value > LOWEST) {
        value -= FALL;
        dungeon_message(msgwnd, lowered);
        sound("powerdown").play();
    } else {
        value = LOWEST;
        dungeon_message(msgwnd, at_bound);
    }
}

void raise(double& value, MessageWindow& msgwnd, const char* raised, const char* at_bound) {
    if (value < HIGHEST) {
        value += RISE;
        dungeon_message(msgwnd, raised);
        sound("powerup").play();
    } else {
        value = HIGHEST;
        dungeon_message(msgwnd, at_bound);
    }
}

// One of the eight cells around the caster.
bool adjacent(const Player& player, const Enemy& enemy) {
    const int dx = std::abs(player.x - enemy.x), dy = std::abs(player.y - enemy.y);
    return dx + dy == 1 || (dx == 1 && dy == 1);
}

}  // namespace

AddBuff::AddBuff(Fight& fight, std::shared_ptr<Player> player, std::shared_ptr<Enemy> enemy, std::pair<int, int> offset,
                 int status)
    : Animation(cast(player, enemy, status, fight.msgwnd), offset, images) {}

std::shared_ptr<Character> AddBuff::cast(const std::shared_ptr<Player>& player, const std::shared_ptr<Enemy>& enemy,
                                         int status, MessageWindow& msgwnd) {
    switch (status) {
        case POWER: lower(player->buff.at(POWER), msgwnd, "力が弱くなった", "これ以上力が下がらない"); return player;
        case DEFENSE: raise(enemy->buff.at(DEFENSE), msgwnd, "敵が硬くなった", "これ以上硬くなれない"); return enemy;
        case MAGIC:
            if (adjacent(*player, *enemy)) {
                lower(player->buff.at(MAGIC), msgwnd, "妖術に弱くなった", "これ以上妖術に弱くならない");
                return player;
            }
            raise(enemy->buff.at(MAGIC), msgwnd, "敵が強くなった", "これ以上敵は強くなれないようだ");
            return enemy;
        case SPEED:
            if (adjacent(*player, *enemy)) {
                player->buff.at(SPEED) = 0;
                player->s_tern = 0;
                dungeon_message(msgwnd, "鈍足になった");
                sound("powerdown").play();
                return player;
            }
            enemy->buff.at(SPEED) = HIGHEST;
            enemy->s_tern = 0;
            dungeon_message(msgwnd, "敵が素早くなった");
            sound("powerup").play();
            return enemy;
        default: throw RangeError("AddBuff::cast: status key " + std::to_string(status) + " is no buff");
    }
}

void AddBuff::update() {
    if (!played()) return;
    set_game_state(WAITING);
    kill();
}

}  // namespace osk
