// The game classes' class-level data and the defaults objects start from,
// seen from what the game does with them: emptying the registries leaves
// what a new process has, a second load of the world what one load leaves,
// and each figure walks and animates at its own pace.
#include "actors/character.hpp"
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "assets/archive.hpp"
#include "assets/tables.hpp"
#include "combat/abnormal.hpp"
#include "combat/add_buff.hpp"
#include "combat/animation.hpp"
#include "combat/damage.hpp"
#include "combat/enemy_attack.hpp"
#include "combat/enemy_technique.hpp"
#include "combat/item_effect.hpp"
#include "combat/player_attack.hpp"
#include "combat/receive_avoid.hpp"
#include "combat/trans_effect.hpp"
#include "combat/transform.hpp"
#include "combat/trigger_trap.hpp"
#include "combat/waiting.hpp"
#include "core/defs.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/map.hpp"
#include "field/story_waiting.hpp"
#include "game/main.hpp"
#include "support.hpp"
#include "ui/command_window.hpp"
#include "ui/message_engine.hpp"
#include "ui/title.hpp"
#include "ui/window.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace osk {
namespace {

// Takes a table whose elements unpack into a key and its frames, and keeps the keys alone. As a
// std::set the result compares equal whatever order the table iterates in.
template <class Table>
std::set<int> keys_of(const Table& t) {
    std::set<int> keys;
    for (const auto& [key, frames] : t) keys.insert(key);
    return keys;
}

// Also true for a table with no keys at all, so callers check the key sets separately.
template <class Table>
bool all_lists_empty(const Table& t) {
    for (const auto& [key, frames] : t)
        if (!frames.empty()) return false;
    return true;
}

// The registries as the program defines them, taken before any test (and so
// any loader) runs.
struct Registries {
    // A sum of unsigned sizes, so it is 0 exactly when each registry counted in it is empty.
    std::size_t plain_filled;  // entries in the registries that start with no keys
    std::set<std::string> item_kinds;
    bool item_kinds_empty;
    std::set<int> make_abnormal_keys, add_abnormal_keys, normal_attack_keys, special_attack_keys, item_effect_keys;
    bool keyed_lists_empty;
};

// Reads the live class-level registries into a copy. The start-up snapshot and the later ones come
// from this one function, so a difference between two of them lies in the registries and not in
// how they were read.
Registries take_registries() {
    Registries r;
    r.plain_filled = Map::images.size() + Map::movable_type.size() + Dungeon::consts.size() + Character::images.size() +
                     TransEffect::images.size() + LinearAttack::images.size() + AttackAnimation::images.size() +
                     EnemyAvoid::images.size() + AttackMotion::images.size() + Counter::images.size() +
                     SetTrap::images.size() + AddBuff::images.size() + CharacterWindow::images.size() +
                     TalkEvent::texts.size();
    // Starts true and is only ever and-ed, so a single filled catalogue turns it false for good.
    r.item_kinds_empty = true;
    for (const auto& [kind, catalogue] : Map::items) {
        r.item_kinds.insert(kind);
        r.item_kinds_empty = r.item_kinds_empty && catalogue.empty();
    }
    // These tables are expected to have keys from the start, so their sizes cannot show whether
    // they are empty. The keys are recorded here and the emptiness of the lists under them below.
    r.make_abnormal_keys = keys_of(MakeAbnormal::images);
    r.add_abnormal_keys = keys_of(AddAbnormal::images);
    r.normal_attack_keys = keys_of(PlayerNomalAttack::images);
    r.special_attack_keys = keys_of(PlayerSpecialAttack::images);
    r.item_effect_keys = keys_of(ItemEffect::images);
    r.keyed_lists_empty = all_lists_empty(MakeAbnormal::images) && all_lists_empty(AddAbnormal::images) &&
                          all_lists_empty(PlayerNomalAttack::images) && all_lists_empty(PlayerSpecialAttack::images) &&
                          all_lists_empty(ItemEffect::images);
    return r;
}

// Filled during the initialisation of namespace-scope objects, before main starts the tests. Being
// const, it stays the baseline whatever order the tests run in.
const Registries at_start = take_registries();

// Compares member by member: a member added to Registries must be added here too, or a difference
// in it goes unnoticed. Two different loads could share one plain_filled total, but against
// at_start, where it is 0, equality means that each of those registries is empty.
bool operator==(const Registries& a, const Registries& b) {
    return a.plain_filled == b.plain_filled && a.item_kinds == b.item_kinds &&
           a.item_kinds_empty == b.item_kinds_empty && a.make_abnormal_keys == b.make_abnormal_keys &&
           a.add_abnormal_keys == b.add_abnormal_keys && a.normal_attack_keys == b.normal_attack_keys &&
           a.special_attack_keys == b.special_attack_keys && a.item_effect_keys == b.item_effect_keys &&
           a.keyed_lists_empty == b.keyed_lists_empty;
}

// How much the registries hold, entry by entry.
std::vector<std::size_t> registry_sizes() {
    // Sizes stay separate instead of being summed, so growth in one registry cannot be hidden by
    // loss in another. The places in the list are fixed, which lets two results be compared
    // directly. The lookups with at() throw if FOOD or DOLL is not a key of Map::items.
    std::vector<std::size_t> sizes = {sounds().size(),
                                      Character::images.size(),
                                      Map::images.size(),
                                      Map::movable_type.size(),
                                      Map::items.at("FOOD").size(),
                                      Map::items.at("DOLL").size(),
                                      Dungeon::consts.size(),
                                      CharacterWindow::images.size(),
                                      TransEffect::images.size(),
                                      LinearAttack::images.size(),
                                      AttackAnimation::images.size(),
                                      AttackMotion::images.size(),
                                      SetTrap::images.size(),
                                      Counter::images.size(),
                                      EnemyAvoid::images.size(),
                                      AddBuff::images.size()};
    // Counts the frames under each key. A loader that appended its frames twice would leave the
    // number of keys as it was and show only here: 4 frames would become 8.
    for (const auto& [key, frames] : MakeAbnormal::images) sizes.push_back(frames.size());
    for (const auto& [key, frames] : AddAbnormal::images) sizes.push_back(frames.size());
    return sizes;
}

// Reads only the snapshot, never the live registries, so tests that load the world beforehand do
// not affect it.
TEST(Registries, ANewProcessStartsWithEmptyRegistriesUnderTheirFixedKeys) {
    EXPECT_EQ(at_start.plain_filled, 0u);
    EXPECT_EQ(at_start.item_kinds, (std::set<std::string>{"FOOD", "DOLL"}));
    EXPECT_TRUE(at_start.item_kinds_empty);
    const std::set<int> conditions{POISON, BLIND, BIND, HOST, COLD, CURSE};
    EXPECT_EQ(at_start.make_abnormal_keys, conditions);
    EXPECT_EQ(at_start.add_abnormal_keys, conditions);
    EXPECT_EQ(at_start.normal_attack_keys, (std::set<int>{HUMAN, RYU}));
    EXPECT_EQ(at_start.special_attack_keys, (std::set<int>{HUMAN, RYU, EQUIPMENT}));
    EXPECT_EQ(at_start.item_effect_keys, (std::set<int>{ItemEffect::USING, ItemEffect::EATING, ItemEffect::ACTING}));
    EXPECT_TRUE(at_start.keyed_lists_empty);
}

TEST(Registries, EmptiedAfterALoadTheyAreAsANewProcessHasThem) {
    open_all_sources(OSK_SOURCE_ZIP);
    load_world();
    // Shows that the load changed something. Without this, the comparison after the emptying would
    // also pass if load_world had filled nothing.
    ASSERT_FALSE(take_registries() == at_start);
    empty_registries();
    EXPECT_TRUE(take_registries() == at_start);
}

TEST(Registries, ASecondLoadOfTheWorldLeavesWhatOneLoadLeaves) {
    open_all_sources(OSK_SOURCE_ZIP);
    load_world();
    const auto once = registry_sizes();
    // Nothing is emptied between the two loads, so entries that are appended instead of replaced
    // make the sizes differ from the first ones.
    load_world();
    EXPECT_EQ(registry_sizes(), once);
    // The registries belong to the whole process; emptying them keeps this world out of the tests
    // that follow.
    empty_registries();
}

// Figures on a small floor, each sheet cell a shade of its own.
class Figures : public ::testing::Test {
protected:
    // Fills the registries under the name "probe" first and makes the floor of that name last. The
    // reds run from 1 to 16, so no two cells look alike and none is plain black.
    void SetUp() override {
        for (int i = 0; i < 16; ++i) {
            cells.push_back(blank_surface(32, 32));
            fill(cells.back().get(), Color{static_cast<uint8_t>(i + 1), 0, 0});
        }
        Character::images["probe"] = cells;
        Dungeon::consts["probe"] = DungeonConsts{0.45, 0, 0, 10, 30};
        Map::movable_type = {1};
        floor = std::make_unique<Dungeon>("probe");
    }
    // Runs even when a test has failed, so the "probe" entries do not reach the next test.
    void TearDown() override { empty_registries(); }
    Enemy enemy_at(int x) { return Enemy("probe", {x, 1}, DOWN, STOP, *floor, Status{{HP, 30}}, {0, 1, 2, 3}); }
    // Frames until a slide along the facing ends.
    static int slide_frames(Character& c, Map& m) {
        // Starts the slide, then counts updates until the figure stops moving. The limit of 100
        // makes a figure that never stops return 100 and fail the comparison instead of hanging
        // the run; one that never starts returns 0.
        c.attack_action(0);
        int frames = 0;
        while (c.moving && frames < 100) {
            c.update(m);
            ++frames;
        }
        return frames;
    }
    std::vector<Surface> cells;
    // Held by pointer because the floor can only be made in SetUp, once the registries have their
    // entries.
    std::unique_ptr<Dungeon> floor;
};

// Over 96 frames the picture must change exactly four times, at frames 24, 48, 72 and 96, and hold
// still on the others.
TEST_F(Figures, AStandingFigureShowsItsNextPictureEvery24Frames) {
    Character plain("probe", {1, 2}, DOWN, STOP, std::string("やあ"));
    Surface shown = plain.image;
    for (int frame = 1; frame <= 96; ++frame) {
        plain.update(*floor);
        if (frame % 24 == 0) {
            EXPECT_NE(plain.image, shown) << frame;
            // Moves the reference on to the new picture, so the next 23 frames are compared with
            // it and not with the first one.
            shown = plain.image;
        } else {
            EXPECT_EQ(plain.image, shown) << frame;
        }
    }
}

TEST_F(Figures, EveryFigureStepsACellIn8FramesAndKeepsItsPaceToItself) {
    Character plain("probe", {1, 2}, DOWN, STOP, std::nullopt);
    EXPECT_EQ(slide_frames(plain, *floor), 8);
    Enemy enemy = enemy_at(1);
    Enemy other = enemy_at(2);
    // Changes one enemy after both are made. If the pace were kept by the class, the other enemy
    // would also cross its cell in 4 frames below instead of 8.
    enemy.speed = 8;
    EXPECT_EQ(slide_frames(enemy, *floor), 4);
    EXPECT_EQ(slide_frames(other, *floor), 8);
    EXPECT_EQ(enemy.next_pos, (std::pair<int, int>{0, 0}));
}

// The event file's class test on the map: a dungeon floor is a map, and no
// town, so the goods lines of its event file stock no shop.
TEST_F(Figures, ADungeonFloorReadsItsEventFileAsAMapButStocksNoShop) {
    test::FixtureArchive world;
    world.add("data", "probe.evt", "FOOD,姫りんご,30\nDOLL,わら人形,10\n");
    world.add("data", "cursor2.png", test::png(8, 8, [](int, int) { return SDL_Color{255, 0, 255, 255}; }));
    world.open();
    // Both goods named in the event file are in the catalogue, so an empty shop cannot be put down
    // to a name that was not found.
    Map::items =
        ItemCatalogue{{"FOOD", {{"姫りんご", {0, {0, 15}, "おなか"}}}}, {"DOLL", {{"わら人形", {0, {14, 1}, "呪い"}}}}};
    ItemCommandWindow shop(Rectangle(0, 0, 10, 10), nullptr, false);
    // Gives the floor a shop window to stock, so the empty stock at the end is not merely due to
    // there being no window.
    floor->procmdwnd = &shop;
    // The call goes through the base type while the object remains a Dungeon, which is the case
    // the class test has to tell from a town.
    Map& as_map = *floor;
    as_map.load_event();
    EXPECT_TRUE(shop.item_stock.empty());
}

}  // namespace
}  // namespace osk
