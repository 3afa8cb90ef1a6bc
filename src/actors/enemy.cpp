#include "actors/enemy.hpp"

namespace osk {

Enemy::Enemy(const std::string& n, std::pair<int, int> pos, int dir, int mt, Map& m, Status s,
             std::array<int, 4> codes, int d)
    : Character(5) {
    init(n, pos, dir, mt, std::nullopt);
    map = &m;
    status = std::move(s);
    atcptns = codes;
    drop = d;
    tern = c_tern = s_tern = 0;
    speed = 4;
    player_find = false;
    atk_flag = move_flag = true;
    buff = {{POWER, 1}, {DEFENSE, 1}, {MAGIC, 1}, {SPEED, 1}};
    condition = {{POISON, 0}, {BLIND, 0}, {BIND, 0}, {HOST, 0}, {COLD, 0}, {CURSE, 0}};
}

// Stands and animates; its turns, steps and techniques come with the fights.
void Enemy::update(Character&, MessageWindow&) { animate(); }

}  // namespace osk
