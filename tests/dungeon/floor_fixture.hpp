// A small world with a dungeon of its own: map chips of distinct colours
// (floor, rock, hungry floor, a crate that blocks, stairs), eight overlays,
// a player drawn in orange, and the dungeon "cave" whose map and event
// files each test writes.
#pragma once

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/map_file.hpp"
#include "small_world.hpp"

#include <string>
#include <vector>

namespace osk::test {

class FloorTest : public SmallWorldTest {
protected:
    // Chip numbers of the fixture's table.
    static constexpr int FLOOR = 0, ROCK = 1, HUNGRY = 2, CRATE = 3, STAIRS = 4;
    static constexpr Color GREEN{0, 160, 0}, GREY{90, 90, 90}, RED{200, 0, 0}, YELLOW{220, 220, 0}, BLUE{0, 0, 230},
        ORANGE{250, 120, 0}, MARK{10, 20, 30};

    void SetUp() override {
        SmallWorldTest::SetUp();
        world.add("data", "mapchip.dat", "0,floor,1,0\n1,rock,0,0\n2,floor,2,0\n3,crate,0,0\n4,stairs,1,0\n");
        const auto paint = [this](const char* name, Color c) {
            world.add("mapchip", std::string(name) + ".png", png(32, 32, [c](int, int) {
                          return SDL_Color{c.r, c.g, c.b, 255};
                      }));
        };
        paint("floor", GREEN);
        paint("rock", GREY);
        paint("crate", RED);
        paint("stairs", YELLOW);
        world.add("charachip", "human.png", png(256, 128, [](int x, int y) {
                      return x % 32 == 0 && y % 32 == 0 ? SDL_Color{255, 0, 255, 255} : SDL_Color{250, 120, 0, 255};
                  }));
        std::string overlays;
        for (int i = 0; i < 8; ++i) overlays += std::to_string(i) + ",blue\n";
        world.add("data", "effect.dat", overlays);
        world.add("effect", "blue.png", png(32, 32, [](int, int) { return SDL_Color{0, 0, 230, 255}; }));
    }

    // Rows of a grid: '.' floor, '#' rock, ',' hungry floor; rock outside.
    static MapFile cells(const std::vector<std::string>& rows) {
        MapFile m{static_cast<int>(rows.size()), static_cast<int>(rows.at(0).size()), ROCK, {}};
        for (const std::string& r : rows) {
            std::vector<int> line;
            for (char c : r) line.push_back(c == '#' ? ROCK : c == ',' ? HUNGRY : FLOOR);
            m.cells.push_back(line);
        }
        return m;
    }
    // An open square of `size` cells walled by one ring of rock.
    static std::vector<std::string> room(int size) {
        std::vector<std::string> rows(size, "#" + std::string(size - 2, '.') + "#");
        rows.front() = rows.back() = std::string(size, '#');
        return rows;
    }

    // Packs the world with the fixed map and event file of "cave" and
    // builds the game, the player in the town.
    void open(const std::vector<std::string>& cave, const std::string& events) {
        add_town("cave", cells(cave), events);
        build_world("field", {1, 1});
    }
    // The grid of the floor in play, set by hand.
    void floor_of(const std::vector<std::string>& rows) {
        const MapFile m = cells(rows);
        dungeon->map = m.cells;
        dungeon->row = m.row;
        dungeon->col = m.col;
        dungeon->default_chip = ROCK;
    }
    // Creation steps until the floor is in play, at most `most`; the calls made.
    int build(int most = 200) {
        int calls = 0;
        while (game_state == DUNGEON_CREATE && calls < most) {
            dungeon->create_things(*town, game->wnd, *msgwnd);
            ++calls;
        }
        return calls;
    }
    // A fixed floor of "cave" in play, the player arrived on `cell`.
    void play_fixed(std::pair<int, int> cell) {
        dungeon->begin("cave", -1, cell, *player);
        build();
    }
    std::shared_ptr<Enemy> enemy(std::pair<int, int> cell) {
        return std::make_shared<Enemy>(
            "elder", cell, DOWN, STOP, *dungeon,
            Status{{STOMACH, 100}, {HP, 10}, {POWER, 5}, {DEFENSE, 5}, {MAGIC, 5}, {SPEED, 1}, {MONEY, 0}},
            std::array<int, 4>{0, 0, 0, 0});
    }
};

}  // namespace osk::test
