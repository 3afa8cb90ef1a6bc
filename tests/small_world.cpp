#include "small_world.hpp"

#include "assets/tables.hpp"
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"

namespace osk::test {

namespace {

std::vector<Surface> blank_cells(int n) {
    std::vector<Surface> cells;
    for (int i = 0; i < n; ++i) cells.push_back(blank_surface(32, 32));
    return cells;
}

}  // namespace

void SmallWorldTest::SetUp() {
    empty_registries();
    media::release_all_keys();
    TalkEvent::texts.clear();
    const std::vector<Surface> cells = blank_cells(32);
    Character::images["human"] = cells;
    Character::images["elder"] = std::vector<Surface>(cells.begin(), cells.begin() + 16);
    CharacterWindow::images["player1"] = cells[0];
    CharacterWindow::images["elder"] = cells[1];
    TransEffect::images = {blank_surface(480, 480), blank_surface(480, 480)};
    MakeAbnormal::images[POISON] = std::vector<Surface>(cells.begin(), cells.begin() + 16);
    Dungeon::consts["roguelike"] = DungeonConsts{0.45, 0, 1, 10, 30};
    Dungeon::consts["cave"] = DungeonConsts{0.45, 0, 1, 10, 30};
    for (const char* s : {"pi", "step", "pickup", "hunger", "damage1", "damage2", "damage3", "blind"})
        sounds()[s] = std::make_shared<Sound>(wav());
    world.add("data", "cursor2.png", png(8, 8, [](int, int) { return SDL_Color{255, 0, 255, 255}; }));
    const auto sheet = png(128, 128, [](int, int) { return SDL_Color{255, 0, 255, 255}; });
    world.add("animation", "damage.png", sheet);
    world.add("animation", "magic_receive.png", sheet);
    game_state = FIELD;
    game_story = 0;
}

void SmallWorldTest::TearDown() {
    media::release_all_keys();
    TalkEvent::texts.clear();
    empty_registries();
    game_story = 0;
}

void SmallWorldTest::chips(const std::vector<int>& movable) {
    Map::movable_type = movable;
    Map::images = blank_cells(static_cast<int>(movable.size()));
}

MapFile SmallWorldTest::grid(int size) {
    return MapFile{size, size, 1, std::vector<std::vector<int>>(size, std::vector<int>(size, 0))};
}

void SmallWorldTest::add_town(const std::string& name, const MapFile& cells, const std::string& events) {
    world.add("data", name + ".map", encode_map_file(cells));
    world.add("data", name + ".evt", events);
}

void SmallWorldTest::build_world(const std::string& town_name, std::pair<int, int> cell) {
    world.open();
    shop = std::make_unique<ItemCommandWindow>(Rectangle(0, 0, 10, 10), nullptr, false);
    bag = std::make_unique<ItemCommandWindow>(Rectangle(0, 0, 10, 10), nullptr);
    left = std::make_unique<CharacterWindow>(Rectangle(10, 346, 128, 128));
    right = std::make_unique<CharacterWindow>(Rectangle(342, 346, 128, 128));
    msgwnd = std::make_unique<MessageWindow>(Rectangle(0, 480, 480, 120), nullptr);
    town = std::make_unique<Map>(town_name, *shop);
    dungeon = std::make_unique<Dungeon>("roguelike");
    player = std::make_shared<Player>("human", cell, DOWN, *town, *bag, *left, *right);
    town->charas.insert(town->charas.begin(), player);
    damage = std::make_unique<Damage>();
    rcvavoid = std::make_unique<ReceiveAvoid>();
    trgrtrp = std::make_unique<TriggerTrap>();
    mkabnml = std::make_unique<MakeAbnormal>(*msgwnd);
    enemytcnq = std::make_unique<EnemyTechnique>(*dungeon, *player, *damage, *msgwnd, *rcvavoid, *trgrtrp, *mkabnml);
    stwait = std::make_unique<StoryWaiting>(*player, *msgwnd);
}

}  // namespace osk::test
