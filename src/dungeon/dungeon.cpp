#include "dungeon/dungeon.hpp"

#include "actors/character.hpp"
#include "core/defs.hpp"
#include "core/lookup.hpp"
#include "core/sprite.hpp"

namespace osk {

Dungeon::Dungeon(const std::string& n) { reset(n); }

void Dungeon::reset(const std::string& n) {
    name = n;
    row = col = 64;
    charas.clear();
    events.clear();
    exist_charas.clear();
    teisuu = lookup(consts, name, "dungeon");
    floor = 0;
    effect = nullptr;
    msg_flame = 0;
    bgm_play = true;
}

void Dungeon::update(Map&, Window&, MessageWindow&, Damage&, EnemyTechnique&, std::pair<int, int>) {}

void Dungeon::draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects) {
    fill_rect(screen, Color{0, 0, 0}, SCR_RECT);
    for (const auto& c : exist_charas) c->draw(screen, offset);
    effects.draw(screen);
}

}  // namespace osk
