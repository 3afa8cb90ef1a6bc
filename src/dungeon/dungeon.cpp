#include "dungeon/dungeon.hpp"

#include <algorithm>

#include "actors/player.hpp"
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "core/random.hpp"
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
    trigger.clear();
    teisuu = lookup(consts, name, "dungeon");
    floor = 0;
    effect = nullptr;
    msg_flame = 0;
    bgm_file = HeldTune{};
    bgm_play = true;
}

void Dungeon::prepare(const std::string& dest_map, int x, int y) {
    name = dest_map;
    row = col = 64;
    dest_x = x;
    dest_y = y;
    charas.clear();
    exist_charas.clear();
    events.clear();
    teisuu = lookup(consts, name, "dungeon");
    effect = nullptr;
}

std::pair<int, int> Dungeon::arrival_cell(bool generated) const {
    auto coordinate = [](int size) {
        if (size >= 8) return rng().randint(4, size - 4);
        return rng().randint(0, size > 1 ? size - 1 : 0);
    };
    const int x = coordinate(generated ? 64 : col);
    const int y = coordinate(generated ? 64 : row);
    return {x, y};
}

void Dungeon::begin(const std::string& dest_map, int roglike, std::pair<int, int> cell, Player& player) {
    floor = 0;
    rogue = roglike > 0;
    const auto [x, y] = rogue ? arrival_cell(true) : cell;
    prepare(dest_map, x, y);
    add_chara(player.shared_from_this());
    game_state = DUNGEON_CREATE;
}

void Dungeon::next_floor(Player& player) {
    const std::string same = name;
    const auto [x, y] = arrival_cell(rogue);
    prepare(same, x, y);
    add_chara(player.shared_from_this());
    game_state = DUNGEON_CREATE;
}

void Dungeon::return_to_town(Map& town, Player& player, const std::string& dest_map, int x, int y) {
    bgm_file = HeldTune{};
    floor = 0;
    if (effect) {
        effect->kill();
        effect = nullptr;
    }
    player.status[STOMACH] = 100;
    player.status[HP] = 100;
    player.clear_buffs_and_conditions();
    town.enter_town(dest_map, player, {x, y}, DOWN);
}

void Dungeon::remove_chara(const std::shared_ptr<Character>& chara) {
    auto it = std::find(exist_charas.begin(), exist_charas.end(), chara);
    if (it != exist_charas.end()) exist_charas.erase(it);
}

std::vector<std::shared_ptr<Character>> Dungeon::get_charas(int x, int y) const {
    std::vector<std::shared_ptr<Character>> found;
    for (const auto& c : charas)
        if (c->x == x && c->y == y) found.push_back(c);
    return found;
}

void Dungeon::update(Map&, Window&, MessageWindow&, Damage&, EnemyTechnique&, std::pair<int, int>) {}
void Dungeon::create_things(Map&, Window&, MessageWindow&) {}
void Dungeon::update_charas(Map&, Window&, MessageWindow&, Damage&, EnemyTechnique&) {}
void Dungeon::update_effect() {}
void Dungeon::spawn_charas() {}
void Dungeon::display_msgwnd(Window&, MessageWindow&) {}
void Dungeon::unleash_technique(EnemyTechnique&) {}
bool Dungeon::is_movable(int x, int y, const Character& chara, bool transit) const {
    return Map::is_movable(x, y, chara, transit);
}
void Dungeon::make_map() {}
void Dungeon::create_move(const Row& data) { Map::create_move(data); }
Player& Dungeon::player() const { return dynamic_cast<Player&>(*charas.at(0)); }

void Dungeon::draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects) {
    fill_rect(screen, Color{0, 0, 0}, SCR_RECT);
    for (const auto& c : exist_charas) c->draw(screen, offset);
    effects.draw(screen);
}

}  // namespace osk
