// A damaged world ends the game at start-up with one line naming what is
// wrong, and the builder's check refuses the same world with the same words.
#include "core/globals.hpp"
#include "field/event.hpp"
#include "small_world.hpp"

#include <gtest/gtest.h>

namespace osk {
namespace {

class DamagedWorld : public test::SmallWorldTest {
protected:
    void SetUp() override {
        SmallWorldTest::SetUp();
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\n");
        add_town("field1", grid(16), "# where a new game starts\n");
    }
    // The program and the builder on the packed world.
    test::RunResult play() {
        world.open();
        return test::run({"/usr/bin/timeout", "60", OSK_GAME_BINARY}, world.dir().path(),
                         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    }
    test::RunResult check(const std::vector<std::string>& places = {}) {
        world.open();
        std::vector<std::string> argv{OSK_CHECK_WORLD_BINARY, world.zip_path().string(), "field", "field1"};
        argv.insert(argv.end(), places.begin(), places.end());
        return test::run(argv, world.dir().path());
    }
    // The game on the packed world, the player taking the town's way at
    // (2,1) down into the dungeon, frame by frame until the floor is in play
    // or the game ends: the line the program prints as it ends, else none.
    std::string go_down() {
        try {
            build_world("field1", {1, 1});
            const auto way = std::dynamic_pointer_cast<MoveEvent>(town->get_event(2, 1));
            if (!way) return "no way down";
            msgwnd->set(way->message, MOVE_SELECT, way);
            set_game_state(MOVE_SELECT);
            press(SDLK_z);
            for (int frame = 0; frame <= Dungeon::MOST_CREATION_FRAMES && game_state != DUNGEON_FIELD; ++frame)
                game->frame(clock);
        } catch (const GameError& e) {
            return e.kind() + ": " + e.what();
        }
        return "";
    }
};

TEST_F(DamagedWorld, TheBuilderRefusesWhatTheGameRefusesAtStartUp) {
    EXPECT_EQ(check().status, 0) << check().err;
    const std::vector<unsigned char> title = test::png(32, 32, [](int, int) { return SDL_Color{1, 2, 3, 255}; });
    struct Case {
        const char* name;
        std::string key, member;
        std::vector<unsigned char> bytes;
        const char* words;  // what the message says
    };
    const auto text = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    std::string sounds;
    for (const char* s : {"pi", "step", "pickup", "put", "hunger", "damage1", "damage2", "damage3", "blind"})
        sounds += std::string(s) + "," + s + ".wav\n";
    const std::vector<Case> cases = {
        {"a byte-order mark in sound.dat", "data", "sound.dat", text("\xEF\xBB\xBF" + sounds), "sound.dat"},
        {"no roguelike row", "data", "dungeon.dat", text("cave,0.45,0,1,10,30\n"),
         "dungeon.dat: no dungeon named \"roguelike\""},
        {"a broken table row", "data", "mapchip.dat", text("0,chip,x,0\n"), "mapchip.dat line 1 field 2"},
        {"an item on a chip without a picture", "data", "item.dat", text("FOOD,9,りんご,0,10,甘い\n"),
         "item.dat line 1 field 1: map chip 9 has no picture"},
        {"a truncated title picture", "data", "title.png",
         std::vector<unsigned char>(title.begin(), title.begin() + 40), "title.png"},
        {"a truncated font", "data", "ipag.ttf", text("\x00\x01\x00\x00\x00\x10"), "ipag.ttf"},
        {"an empty picture", "data", "bullet.png", {}, "data.zip: bullet.png: "},
        {"no hero's portrait", "data", "charaimages.dat", text("elder\n"),
         "charaimages.dat: no portrait named \"player1\""},
        // Rows of the tables, each out of its bounds or named twice.
        {"a defence doll near 2^31", "data", "item.dat", text("DOLL,0,見切り人形,3,2147483000,x\n"),
         "item.dat line 1 field 4: amount 2147483000 is not from 0 to 60"},
        {"a second item of one name", "data", "item.dat", text("FOOD,0,a,0,10,x\nFOOD,0,a,0,20,x\n"),
         "item.dat line 2 field 2: a second FOOD named \"a\" (the first is line 1)"},
        {"a second dungeon row", "data", "dungeon.dat", text("roguelike,0.45,0,1,10,30\nroguelike,0.45,0,1,12,30\n"),
         "dungeon.dat line 2 field 0: a second row of \"roguelike\""},
        {"a floor chip that does not exist", "data", "dungeon.dat", text("roguelike,0.45,7,1,10,30\n"),
         "dungeon.dat line 1 field 2: map chip 7 has no picture"},
        {"a floor chip of wall", "data", "dungeon.dat", text("roguelike,0.45,1,1,10,30\n"),
         "dungeon.dat line 1 field 2: floor chip 1 is not walkable"},
        {"a weight the generator cannot use", "data", "dungeon.dat", text("roguelike,0,0,1,10,30\n"),
         "dungeon.dat line 1 field 1: weight 0 is not from 0.42 to 0.48"},
        {"a dodge window opening before frame 0", "data", "dungeon.dat", text("roguelike,0.45,0,1,-5,30\n"),
         "dungeon.dat line 1 field 4: min_flame -5 is below 0"},
        // Lines of the first town's event file, read when the game starts.
        {"a move kind of the least int", "data", "field.evt", text("MOVE,1,1,0,field1,1,1,-2147483648,行く？\n"),
         "field.evt line 1 field 7: move kind -2147483648 is not from -99 to 99"},
        {"an enemy of HP past its bound", "data", "field.evt", text("ENEMY,elder,0,2147483647,5,5,60,1,1,0,0,0,0\n"),
         "field.evt line 1 field 3: HP 2147483647 is not from 1 to 9999"},
        {"a byte-order mark in an event file", "data", "field.evt", text("\xEF\xBB\xBF# the town\n"),
         "field.evt line 1: a byte-order mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        world.add(c.key, c.member, c.bytes);
        const test::RunResult game = play(), builder = check();
        EXPECT_EQ(game.status, 1);
        EXPECT_EQ(builder.status, 1);
        const auto game_lines = test::lines_of(game.err), builder_lines = test::lines_of(builder.err);
        ASSERT_EQ(game_lines.size(), 1u) << game.err;
        ASSERT_EQ(builder_lines.size(), 1u) << builder.err;
        EXPECT_NE(game_lines[0].find(c.words), std::string::npos) << game_lines[0];
        // The builder's words are the game's: "check_world: " and the message.
        const std::string message = builder_lines[0].substr(builder_lines[0].find(": ") + 2);
        EXPECT_EQ(game_lines[0].substr(game_lines[0].size() - std::min(game_lines[0].size(), message.size())), message);
    }
    // A damaged sound, with a device and without one.
    const std::vector<unsigned char> wav = test::wav();
    for (const char* audio : {"dummy", "none-such"}) {
        SCOPED_TRACE(audio);
        SetUp();
        world.add("se", "put.wav", std::vector<unsigned char>(wav.begin(), wav.begin() + 30));
        world.open();
        const test::RunResult game = test::run(
            {"/usr/bin/env", std::string("SDL_AUDIODRIVER=") + audio, "/usr/bin/timeout", "60", OSK_GAME_BINARY},
            world.dir().path());
        EXPECT_EQ(game.status, 1);
        ASSERT_EQ(test::lines_of(game.err).size(), 1u) << game.err;
        EXPECT_EQ(game.err.rfind("MediaError: sound.dat line 4: se.zip: put.wav: ", 0), 0u) << game.err;
    }
    // A first town too small for the new game's start cell: the game refuses
    // the new game (its own test), the builder the world.
    SetUp();
    add_town("field1", grid(4), "");
    const test::RunResult builder = check();
    EXPECT_EQ(builder.status, 1);
    EXPECT_EQ(builder.err, "check_world: arrival (14,10) lies outside the 4 x 4 grid of field1.map\n");
}

TEST_F(DamagedWorld, AFloorThatCanNeverBeBuiltOrLeftEndsTheGameAsTheBuilderRefusesIt) {
    // Chip 0 is open ground, chip 1 rock. The generated dungeon "cave" and
    // the fixed floor "hall" (a room of 5 by 5 cells, nine of them open, one
    // the way out's, one the player's), each
    // with its way out to the town, and the town's way down into one of them.
    const std::string enemy = "ENEMY,elder,0,10,5,5,60,1,5,0,0,0,0\n";
    const auto times = [](const std::string& line, int n) {
        std::string lines;
        for (int i = 0; i < n; ++i) lines += line;
        return lines;
    };
    const std::string stairs = "MOVE,0,0,0,field1,3,3,1,出口\n", hall_exit = "MOVE,1,1,0,field1,3,3,0,出口\n";
    struct Case {
        const char* name;
        const char* table;   // the rows of dungeon.dat
        std::string place;   // "cave" or "hall"
        std::string events;  // its event file
        const char* words;   // what the message says
    };
    const std::vector<Case> cases = {
        {"a generated floor whose floor chip is rock", "cave,0.45,1,1,10,30\n", "cave", stairs, "dungeon.dat"},
        {"more ENEMY lines than a generated floor holds", "cave,0.45,0,1,10,30\n", "cave", stairs + times(enemy, 201),
         "cave.evt line 202: enemy 201 of a generated floor, which holds 200 at most"},
        {"more enemies than a fixed floor has free cells", "hall,0.45,0,1,10,30\n", "hall",
         hall_exit + times(enemy, 6) + "ENEMY2,elder,3,3,0,1,10,5,5,60,1,5,0,0,0,0\n" + enemy,
         "hall.evt line 9: enemy 8 of a floor with free cells for 7 besides the player"},
        {"a generated floor without stairs", "cave,0.45,0,1,10,30\n", "cave", enemy,
         "cave.evt: no MOVE line, so the floor has no way on"},
        {"a fixed floor without a way out", "hall,0.45,0,1,10,30\n", "hall", enemy,
         "hall.evt: no MOVE line, so the floor has no way on"},
        {"an enemy on the cell a fixed floor's arrivals stand on", "hall,0.45,0,1,10,30\n", "hall",
         hall_exit + "ENEMY2,elder,2,2,0,1,10,5,5,60,1,5,0,0,0,0\n",
         "hall.evt line 2: the ENEMY2 stands on (2,2), where the player arrives"},
    };
    MapFile hall = grid(5);
    for (int i = 0; i < 5; ++i) hall.cells[0][i] = hall.cells[4][i] = hall.cells[i][0] = hall.cells[i][4] = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const bool fixed = c.place == "hall";
        world.add("data", "dungeon.dat", std::string("roguelike,0.45,0,1,10,30\n") + c.table);
        add_town("field1", grid(16), "MOVE,2,1,0," + c.place + (fixed ? ",2,2,-1" : ",0,0,1") + ",降りますか？\n");
        if (fixed) add_town("hall", hall, c.events);
        else world.add("data", "cave.evt", c.events);
        const std::string game_line = go_down();
        const test::RunResult builder =
            check(fixed ? std::vector<std::string>{"--", "--", "hall"} : std::vector<std::string>{"--", "cave"});
        EXPECT_EQ(builder.status, 1);
        const auto builder_lines = test::lines_of(builder.err);
        ASSERT_EQ(builder_lines.size(), 1u) << builder.err;
        EXPECT_NE(game_line.find(c.words), std::string::npos) << game_line;
        EXPECT_EQ(game_line.rfind("DataError: ", 0), 0u) << game_line;
        const std::string message = builder_lines[0].substr(builder_lines[0].find(": ") + 2);
        EXPECT_EQ(game_line.substr(game_line.find(": ") + 2), message);
    }
}

}  // namespace
}  // namespace osk
