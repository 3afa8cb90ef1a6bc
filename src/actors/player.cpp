#include "actors/player.hpp"

#include "combat/enemy_technique.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"

namespace osk {

Player::Player(const std::string& n, std::pair<int, int> pos, int dir, Map& map, ItemCommandWindow& bag,
               CharacterWindow& left, CharacterWindow& right)
    : Character(24) {
    reset(n, pos, dir, map, bag, left, right);
}

void Player::reset(const std::string& n, std::pair<int, int> pos, int dir, Map&, ItemCommandWindow& bag,
                   CharacterWindow& left, CharacterWindow& right) {
    next_pos = {0, 0};
    status = Status{{STOMACH, 100}, {HP, 100}, {POWER, 120}, {DEFENSE, 100}, {MAGIC, 50},
                    {SPEED, 1},     {FORM, HUMAN}, {MONEY, 500}};
    c_tern = s_tern = a_tern = 0;
    buff = {{POWER, 1}, {DEFENSE, 1}, {MAGIC, 1}, {SPEED, 1}};
    condition = {{POISON, 0}, {BLIND, 0}, {BIND, 0}, {HOST, 0}, {COLD, 0}, {CURSE, 0}};
    cdt_name = {{POISON, "毒"}, {BLIND, "盲目"}, {BIND, "--"}, {HOST, "憑りつき"}, {COLD, "風邪"}, {CURSE, "--"}};
    init(n, pos, dir, STOP, std::nullopt);
    itemcmdwnd = &bag;
    chrwnd = &left;
    chrwnd2 = &right;
    z = true;
}

void Player::update(Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd, Damage& damage,
                    EnemyTechnique& enemytcnq) {
    if (game_state == PLAYER_ATTACK || game_state == SPECIAL_ATTACK) return;
    if (status.at(HP) <= 0 && game_state == ENEMY_TECHNIQUE && !enemytcnq.trgr_flag) {
        unconscious(map_or_dungeon, msgwnd, damage, enemytcnq);
        return;
    }
    if (a_tern > 0) {
        a_tern -= 1;
    } else if (game_state == FIELD || game_state == DUNGEON_FIELD || game_state == BLIND_STATE ||
               game_state == DUNGEON_MESSAGE) {
        if (condition.at(BIND) > 0 && game_state != FIELD) {
            if (auto* dungeon = dynamic_cast<Dungeon*>(&map_or_dungeon)) {
                const auto present = dungeon->exist_charas;
                for (const auto& c : present)
                    if (c.get() != this && c->moving) return;
            }
            count_tern(map_or_dungeon, msgwnd, damage);
            return;
        }
        move(map_or_dungeon, next_world, msgwnd, damage);
        transform(enemytcnq);
    }
    animate();
}

void Player::move(Map&, Map&, MessageWindow&, Damage&) {}
void Player::transform(EnemyTechnique&) {}
void Player::count_tern(Map&, MessageWindow&, Damage&) {}
void Player::unconscious(Map&, MessageWindow&, Damage&, EnemyTechnique&) {}

}  // namespace osk
