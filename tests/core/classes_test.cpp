// The game classes' class-level data: registries that start empty, the
// defaults objects start from, and which lists objects share.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <type_traits>
#include <vector>

#include "actors/character.hpp"
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/abnormal.hpp"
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
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/map.hpp"
#include "field/story_waiting.hpp"
#include "game/main.hpp"
#include "ui/command_window.hpp"
#include "ui/message_engine.hpp"
#include "ui/message_window.hpp"
#include "ui/title.hpp"
#include "ui/window.hpp"

namespace osk {
namespace {

template <class Table>
std::set<int> keys_of(const Table& t) {
    std::set<int> keys;
    for (const auto& [key, frames] : t) keys.insert(key);
    return keys;
}

template <class Table>
bool all_lists_empty(const Table& t) {
    for (const auto& [key, frames] : t)
        if (!frames.empty()) return false;
    return true;
}

// The registries as the program defines them, taken before any test (and so
// any loader) runs.
struct Registries {
    std::size_t plain_filled;  // entries in the registries that start with no keys
    std::set<std::string> item_kinds;
    bool item_kinds_empty;
    std::set<int> make_abnormal_keys, add_abnormal_keys, normal_attack_keys, special_attack_keys,
        item_effect_keys;
    bool keyed_lists_empty;
};

Registries take_registries() {
    Registries r;
    r.plain_filled = Map::images.size() + Map::movable_type.size() + Dungeon::consts.size() +
                     Character::images.size() + TransEffect::images.size() +
                     LinearAttack::images.size() + AttackAnimation::images.size() +
                     EnemyAvoid::images.size() + AttackMotion::images.size() +
                     Counter::images.size() + SetTrap::images.size() + AddBuff::images.size() +
                     CharacterWindow::images.size() + TalkEvent::texts.size();
    r.item_kinds_empty = true;
    for (const auto& [kind, catalogue] : Map::items) {
        r.item_kinds.insert(kind);
        r.item_kinds_empty = r.item_kinds_empty && catalogue.empty();
    }
    r.make_abnormal_keys = keys_of(MakeAbnormal::images);
    r.add_abnormal_keys = keys_of(AddAbnormal::images);
    r.normal_attack_keys = keys_of(PlayerNomalAttack::images);
    r.special_attack_keys = keys_of(PlayerSpecialAttack::images);
    r.item_effect_keys = keys_of(ItemEffect::images);
    r.keyed_lists_empty = all_lists_empty(MakeAbnormal::images) &&
                          all_lists_empty(AddAbnormal::images) &&
                          all_lists_empty(PlayerNomalAttack::images) &&
                          all_lists_empty(PlayerSpecialAttack::images) &&
                          all_lists_empty(ItemEffect::images);
    return r;
}

const Registries at_start = take_registries();

TEST(Classes, RegistriesStartEmptyWithTheirFixedKeys) {
    EXPECT_EQ(at_start.plain_filled, 0u);
    EXPECT_EQ(at_start.item_kinds, (std::set<std::string>{"FOOD", "DOLL"}));
    EXPECT_TRUE(at_start.item_kinds_empty);
    const std::set<int> conditions{POISON, BLIND, BIND, HOST, COLD, CURSE};
    EXPECT_EQ(at_start.make_abnormal_keys, conditions);
    EXPECT_EQ(at_start.add_abnormal_keys, conditions);
    EXPECT_EQ(at_start.normal_attack_keys, (std::set<int>{HUMAN, RYU}));
    EXPECT_EQ(at_start.special_attack_keys, (std::set<int>{HUMAN, RYU, EQUIPMENT}));
    EXPECT_EQ(at_start.item_effect_keys,
              (std::set<int>{ItemEffect::USING, ItemEffect::EATING, ItemEffect::ACTING}));
    EXPECT_TRUE(at_start.keyed_lists_empty);
}

TEST(Classes, ObjectsStartFromTheirOwnDefaults) {
    // A stand-in sheet, removed again at the end.
    std::vector<Surface> cells;
    for (int i = 0; i < 16; ++i) cells.push_back(blank_surface(32, 32));
    Character::images["probe"] = cells;
    MakeAbnormal::images[POISON] = cells;

    // Enemies animate at 5; every other figure at 24; all step at 4.
    Character plain("probe", {1, 2}, LEFT, STOP, std::string("やあ"));
    Dungeon::consts["probe"] = DungeonConsts{0.45, 0, 0, 10, 30};
    Dungeon floor("probe");
    auto enemy_at = [&](int x) { return Enemy("probe", {x, 1}, DOWN, MOVE, floor, Status{{HP, 30}}, {0, 1, 2, 3}); };
    Enemy enemy = enemy_at(1);
    EXPECT_EQ(plain.animcycle, 24);
    EXPECT_EQ(plain.speed, 4);
    EXPECT_EQ(enemy.animcycle, 5);
    EXPECT_EQ(enemy.speed, 4);
    EXPECT_EQ(enemy.next_pos, (std::pair<int, int>{0, 0}));

    // Defaults belong to each object.
    Enemy other = enemy_at(2);
    enemy.speed = 8;
    EXPECT_EQ(other.speed, 4);
    MessageWindow msgwnd(Rectangle(0, 480, 480, 120), nullptr);
    MakeAbnormal mkabnml(msgwnd);
    EXPECT_EQ(mkabnml.avdflame, 16);
    EXPECT_EQ(mkabnml.max_flame, 20);
    EXPECT_FALSE(mkabnml.condition.has_value());
    EXPECT_EQ(mkabnml.image, cells[0]);

    Character::images.erase("probe");
    Dungeon::consts.erase("probe");
    MakeAbnormal::images[POISON].clear();
}

// A class test for a base also holds for its kinds.
static_assert(std::is_base_of_v<Event, Food> && std::is_base_of_v<Item, Doll>);
static_assert(std::is_base_of_v<Map, Dungeon> && std::is_base_of_v<Character, Enemy>);
static_assert(std::is_base_of_v<Animation, Counter> && std::is_base_of_v<Sprite, AddBuff>);
static_assert(!std::is_base_of_v<Animation, AddAbnormal> && std::is_base_of_v<Sprite, AddAbnormal>);

}  // namespace
}  // namespace osk
