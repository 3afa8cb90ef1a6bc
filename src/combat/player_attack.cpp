// The player's attacks: the swing at the cell in front and the special
// attack over the whole view.
#include "combat/player_attack.hpp"

#include <algorithm>

#include "actors/player.hpp"
#include "combat/waiting.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/message_window.hpp"

namespace osk {

// ---- the swing ----

void PlayerNomalAttack::update(std::pair<int, int>) {
    Player& p = *player;
    if (p.moving) {
        // The lunge and its return slide the picture only; the cell stays.
        p.animcycle = 12;
        p.rect.move_by(p.vx, p.vy);
        flame += 1;
        if (p.rect.left % GS == 0 && p.rect.top % GS == 0) {
            p.moving = false;
            p.z = true;
            p.stopflame = 0;
        }
        return;
    }
    p.stopflame += 1;
    if (p.stopflame > 1) p.animcycle = 24;
    const bool target = !std::holds_alternative<std::monostate>(chara);
    if (flame == 0) {
        chara = p.front(*map);
        if (const auto* figure = std::get_if<std::shared_ptr<Character>>(&chara)) {
            if ((*figure)->moving) {  // still stepping: the enemies go first
                game_state = ENEMY_TECHNIQUE;
                return;
            }
            // Figures take no blows on this floor yet: a swing at nothing.
            chara = std::monostate{};
        } else if (const auto* thing = std::get_if<std::shared_ptr<Event>>(&chara)) {
            if (const auto* way = dynamic_cast<const MoveEvent*>(thing->get())) {
                msgwnd->set(way->message, DUNGEON_MOVE_SELECT, *thing);
                game_state = DUNGEON_TALK;
                return;
            }
            chara = std::monostate{};  // other things count as an empty cell
        }
        p.attack_action(0);
        p.image = lookup_index(lookup(Character::images, p.name, "character sheet"), p.direction * 4 + 1,
                               "walking frame");
        sound("defense").play();
        const auto [fx, fy] = p.front_pos();
        rect.set_topleft({fx * GS, fy * GS});
        if (static_cast<int>(p.status.at(FORM)) == RYU) is_wall();
        flame += 1;
    } else if (flame < 17) {
        p.attack_action(1);
        flame += 1;
    } else if ((target || iswall) && flame < 34) {
        const int form = static_cast<int>(p.status.at(FORM));
        if (flame == 18) sound(form == HUMAN ? "receive" : "bite").play();
        image = images.at(form).at(static_cast<std::size_t>(flame - 18));
        flame += 1;
    } else {
        if (static_cast<int>(p.status.at(FORM)) == RYU) break_wall();
        p.stomach(*map, *msgwnd, *damage, 0.01);
        p.count_tern(*map, *msgwnd, *damage);
        game_state = WAITING;
        image = images.at(HUMAN).at(0);
        flame = 0;
        iswall = false;
    }
}

void PlayerNomalAttack::is_wall() {
    const auto [fx, fy] = player->front_pos();
    const int chip = map->chip_at(fx, fy);
    const bool blocked = chip >= 0 && static_cast<std::size_t>(chip) < Map::movable_type.size() &&
                         Map::movable_type[static_cast<std::size_t>(chip)] == 0;
    iswall = blocked && fx >= 4 && fx <= map->col - 5 && fy >= 4 && fy <= map->row - 5;
}

void PlayerNomalAttack::break_wall() {
    if (!iswall) return;
    const auto [fx, fy] = player->front_pos();
    map->map.at(static_cast<std::size_t>(fy)).at(static_cast<std::size_t>(fx)) = map->teisuu.floor;
    dungeon_message(*msgwnd, "目の前の壁を壊した");
}

// ---- the special attack ----

void PlayerSpecialAttack::se_message() const {
    const int pattern = atcptn.value_or(HUMAN);
    if (pattern == HUMAN || pattern == RYU) {
        dungeon_message(*msgwnd, pattern == HUMAN ? "奇声をあげた" : "目にもとまらぬ速さで動き出した");
        sound("special_attack").play();
    } else {
        dungeon_message(*msgwnd, "道具から何かが発動した");
        sound("attack").play();
    }
}

void PlayerSpecialAttack::update(std::pair<int, int>) {
    const int pattern = atcptn.value_or(HUMAN);
    const bool form = pattern == HUMAN || pattern == RYU;
    if (flame == 0) {
        se_message();
        if (form) player->setstmch(*msgwnd, *damage, 10, 0.09);
    }
    // At least 48 frames, and one for every figure on the floor.
    const int max_flame = std::max(48, static_cast<int>(map->exist_charas.size()));
    if (flame < max_flame) {
        const auto& pictures = images.at(form ? pattern : EQUIPMENT);
        image = pictures.at(static_cast<std::size_t>((flame / 3) % 16));
        flame += 1;
        // The enemies that have noticed the player are struck once enemies
        // stand on the floors; until then the attack reaches no one.
        return;
    }
    game_state = WAITING;
    flame = 0;
    image = images.at(HUMAN).at(0);
    receive = false;
}

}  // namespace osk
