// A small world built through the real packer, and the player's object
// graph on it as the controller builds it: the windows the player refers
// to, a town read from the world's map and event files, the dungeon, the
// player standing first on the town, and the objects the player's steps and
// stories work with. Pictures are blank cells in the registries; the test
// adds the files its town and stories need, then builds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/player.hpp"
#include "combat/abnormal.hpp"
#include "combat/damage.hpp"
#include "combat/enemy_technique.hpp"
#include "combat/receive_avoid.hpp"
#include "combat/trigger_trap.hpp"
#include "dungeon/dungeon.hpp"
#include "field/map.hpp"
#include "field/map_file.hpp"
#include "field/story_waiting.hpp"
#include "support.hpp"
#include "ui/command_window.hpp"
#include "ui/message_window.hpp"
#include "ui/window.hpp"

namespace osk::test {

class SmallWorldTest : public ::testing::Test {
protected:
    // The sheets, portraits, overlays, dungeon rows and sounds every small
    // world has; the game stands in the field at story step 0.
    void SetUp() override;
    // Empties the registries, the story queue and the held keys again.
    void TearDown() override;

    // Map chips 0, 1, ... with these walk types, as blank cells.
    static void chips(const std::vector<int>& movable);
    // A grid of `size` by `size` cells of chip 0 on the outside chip 1.
    static MapFile grid(int size);
    // A town map and its event file in the world.
    void add_town(const std::string& name, const MapFile& cells, const std::string& events);
    // Packs and opens the world, then builds the object graph afresh, the
    // player on the town `town_name` at `cell` facing down.
    void build_world(const std::string& town_name, std::pair<int, int> cell);

    FixtureArchive world;
    std::unique_ptr<ItemCommandWindow> shop, bag;
    std::unique_ptr<CharacterWindow> left, right;
    std::unique_ptr<MessageWindow> msgwnd;
    std::unique_ptr<Map> town;
    std::unique_ptr<Dungeon> dungeon;
    std::shared_ptr<Player> player;
    std::unique_ptr<Damage> damage;
    std::unique_ptr<ReceiveAvoid> rcvavoid;
    std::unique_ptr<TriggerTrap> trgrtrp;
    std::unique_ptr<MakeAbnormal> mkabnml;
    std::unique_ptr<EnemyTechnique> enemytcnq;
    std::unique_ptr<StoryWaiting> stwait;
};

}  // namespace osk::test
