// A fresh game on a small world: the fixture archive holds the few files the
// game's start-up reads (blank pictures, silent sounds, the game's font) and
// what the test adds, packed by the real packer; then a controller is built
// on it, as the program builds one, and the player is put on a town of the
// test's. The game's objects go by the short names the tests use.
#pragma once

#include "field/map_file.hpp"
#include "game_fixture.hpp"
#include "support.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk::test {

class SmallWorldTest : public GameTest {
protected:
    // The start-up files, with map chips {1, 0}; no game yet.
    void SetUp() override;

    // Map chips 0, 1, ... with these walk types.
    void chips(const std::vector<int>& movable);
    // A grid of `size` by `size` cells of chip 0 on the outside chip 1.
    static MapFile grid(int size);
    // A town map and its event file in the world.
    void add_town(const std::string& name, const MapFile& cells, const std::string& events);
    // Packs and opens the world and builds a fresh game on it; then the
    // player moves into the town `town_name` on `cell`, facing down, the
    // town's event file is read and the game stands in the field.
    void build_world(const std::string& town_name, std::pair<int, int> cell);

    FixtureArchive world;
    // The windows the player and the stories use.
    ItemCommandWindow* shop = nullptr;  // the shop's goods
    ItemCommandWindow* bag = nullptr;
    CharacterWindow* left = nullptr;
    CharacterWindow* right = nullptr;
    MessageWindow* msgwnd = nullptr;
    // The player, the two worlds it walks and what its steps work with.
    std::shared_ptr<Player> player;
    Map* town = nullptr;
    Dungeon* dungeon = nullptr;
    Damage* damage = nullptr;
    EnemyTechnique* enemytcnq = nullptr;
    StoryWaiting* stwait = nullptr;
};

}  // namespace osk::test
