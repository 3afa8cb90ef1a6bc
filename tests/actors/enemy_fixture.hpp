// An enemy on a cave floor laid by hand: 20 by 20 open cells, the player at
// (10, 10) facing up, the floor's turn counter at 2, the game in the dungeon
// field. The enemies wear a sheet of 16 cells of distinct colours, so a
// test can tell which image of the idle loop is shown.
#pragma once

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "core/globals.hpp"
#include "core/media.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk::test {

class EnemyTest : public GameTest {
protected:
    static constexpr const char* SHEET = "foe";
    static constexpr std::pair<int, int> HOME{10, 10};  // the player's cell

    void SetUp() override {
        GameTest::SetUp();
        lay_floor(20, HOME);
        dungeon().tern = 2;
        std::vector<Surface> cells;
        for (int i = 0; i < Enemy::IDLE_IMAGES; ++i) {
            Surface cell = blank_surface(GS, GS);
            fill_rect(cell.get(), colour(i), Rectangle(0, 0, GS, GS));
            cells.push_back(cell);
        }
        Character::images[SHEET] = cells;
        set_game_state(DUNGEON_FIELD);
    }
    void TearDown() override {
        rng().seed(1);  // forgets draws a test queued and did not take
        GameTest::TearDown();
    }

    static MessageWindow& msgwnd() { return *game->msgwnd; }
    // The colour of image i of the sheet.
    static Color colour(int i) { return Color{static_cast<uint8_t>(40 + 10 * i), 200, 90}; }

    // A present enemy on `cell`, one turn behind the floor.
    static std::shared_ptr<Enemy> foe(std::pair<int, int> cell, int movetype = MOVE, double speed = 1,
                                      std::array<int, 4> codes = {15, 15, 15, 15}, int drop = 1) {
        auto e = std::make_shared<Enemy>(
            SHEET, cell, DOWN, movetype, dungeon(),
            Status{{STOMACH, 100}, {HP, 40}, {POWER, 30}, {DEFENSE, 20}, {MAGIC, 70}, {SPEED, speed}, {MONEY, 35}},
            codes, drop);
        dungeon().charas.push_back(e);
        dungeon().exist_charas.push_back(e);
        e->tern = dungeon().tern - 1;
        return e;
    }
    // Walls a cell of the floor.
    static void wall(int x, int y) {
        dungeon().map.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x)) = dungeon().teisuu.wall;
    }
    // Queues a draw that no rule of the test should take, and tells
    // whether it is still the next one.
    static void mark_draws() { rng().queue({UNTAKEN}); }
    static bool draws_untouched() { return rng().random() == UNTAKEN; }
    static constexpr double UNTAKEN = 0.123;
};

}  // namespace osk::test
