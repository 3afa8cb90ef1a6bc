#include "laid_floor.hpp"

#include "game/main.hpp"

namespace osk::test {

void lay_floor(Main& game, int size, std::pair<int, int> cell) {
    Dungeon& d = *game.dungeon;
    d.prepare("cave", cell.first, cell.second);
    d.add_chara(game.player);
    d.row = d.col = size;
    d.map.assign(static_cast<std::size_t>(size), std::vector<int>(static_cast<std::size_t>(size), d.teisuu.floor));
    d.exist_charas = {game.player};
    d.events.clear();
    d.tern = 0;
    d.msg_flame = 0;
    d.rogue = true;
    game.player->set_pos(cell.first, cell.second, UP);
}

}  // namespace osk::test
