/*
 * Overwrites a prepared dungeon with a plain open square holding just the player, then adds
 * enemies one by one. The floor must be laid before any foe is stood on it, since laying it
 * replaces `exist_charas`.
 */
#include "laid_floor.hpp"

#include "actors/enemy.hpp"
#include "dungeon/dungeon.hpp"
#include "game/main.hpp"

#include <array>

namespace osk::test {

void lay_cave_floor(Main& game, int size, std::pair<int, int> cell) {
    Dungeon& d = *game.dungeon;
    d.prepare("cave", cell.first, cell.second);
    d.add_chara(game.player);
    d.row = d.col = size;
    // Replaces whatever map was there: size 20 gives 20 rows of 20 floor cells, without walls.
    d.map.assign(static_cast<std::size_t>(size), std::vector<int>(static_cast<std::size_t>(size), d.teisuu.floor));
    d.exist_charas = {game.player};
    d.events.clear();
    d.tern = 0;
    d.msg_flame = 0;
    d.rogue = true;
    game.player->set_pos(cell.first, cell.second, UP);
}

std::shared_ptr<Enemy> stand_foe(Main& game, std::pair<int, int> cell, double magic) {
    Dungeon& d = *game.dungeon;
    auto e = std::make_shared<Enemy>(
        "slime", cell, DOWN, STOP, d,
        Status{{STOMACH, 100}, {HP, 40}, {POWER, 30}, {DEFENSE, 20}, {MAGIC, magic}, {SPEED, 1}, {MONEY, 0}},
        std::array{0, 0, 0, 0}, 0);
    e->tern = d.tern;  // its turn is spent
    d.charas.push_back(e);
    d.exist_charas.push_back(e);
    return e;
}

}  // namespace osk::test
