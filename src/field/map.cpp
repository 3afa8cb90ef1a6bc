#include "field/map.hpp"

#include <algorithm>

#include "actors/player.hpp"
#include "core/defs.hpp"
#include "core/globals.hpp"
#include "core/sprite.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/command_window.hpp"

namespace osk {

Map::Map(const std::string& n, ItemCommandWindow& shop) { reset(n, shop); }

void Map::reset(const std::string& n, ItemCommandWindow& shop) {
    name = n;
    row = -1;
    col = -1;
    map.clear();
    charas.clear();
    events.clear();
    procmdwnd = &shop;
    bgm_play = true;
}

void Map::create(const std::string& dest_map) {
    name = dest_map;
    charas = {};
    events = {};
    procmdwnd->item_stock = {};
}

void Map::add_chara(const std::shared_ptr<Character>& chara) { charas.push_back(chara); }

void Map::update(Dungeon& next_world, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq) {
    if (game_state == FIELD_CREATE) {
        if (num < 61) {
            num += 1;
        } else {
            num = 0;
            game_state = FIELD;
        }
        return;
    }
    const auto snapshot = charas;
    for (const auto& c : snapshot) {
        if (std::find(charas.begin(), charas.end(), c) == charas.end()) continue;
        if (auto* player = dynamic_cast<Player*>(c.get()))
            player->update(*this, next_world, msgwnd, damage, enemytcnq);
        else
            c->update(*this);
    }
}

void Map::draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects) {
    fill_rect(screen, Color{0, 0, 0}, SCR_RECT);
    if (game_state == FIELD_CREATE) return;
    for (const auto& c : charas) c->draw(screen, offset);
    effects.draw(screen);
}

bool Map::is_movable(int x, int y, const Character&, bool transit) const {
    if (x < 0 || x > col - 1 || y < 0 || y > row - 1) return false;
    for (const auto& c : charas)
        if (c->x == x && c->y == y) return transit;
    return true;
}

std::shared_ptr<Character> Map::get_chara(int x, int y) const {
    for (const auto& c : charas)
        if (c->x == x && c->y == y) return c;
    return nullptr;
}

std::shared_ptr<Event> Map::get_event(int, int) const { return nullptr; }

void Map::remove_event(const std::shared_ptr<Event>& event) {
    auto it = std::find(events.begin(), events.end(), event);
    if (it != events.end()) events.erase(it);
}

}  // namespace osk
