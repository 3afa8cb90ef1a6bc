// A damaged world ends the game at start-up with one line naming what is
// wrong, and the builder's check refuses the same world with the same words.
#include "assets/archive.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "field/map_file.hpp"
#include "small_world.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace osk {
namespace {

class DamagedWorld : public test::SmallWorldTest {
protected:
    void SetUp() override {
        SmallWorldTest::SetUp();
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\n");
        // Where a new game starts; its way on, a story that ends the game.
        add_town("field1", grid(16), "# where a new game starts\nTALK,15,15,0,end,-1,-1,1,0,0\n");
        world.add("data", "end.dat", "ENDING\n");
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
    // The game on the packed world, the player in the town field1 taking its
    // way at `way`, then, for each further leg, the first way of the map it
    // came to, frame by frame until it walks there: the line the program
    // prints as it ends, else none.
    std::string travel(std::pair<int, int> cell, int legs) {
        try {
            build_world("field1", {1, 1});
            auto way = std::dynamic_pointer_cast<MoveEvent>(town->get_event(cell.first, cell.second));
            for (int leg = 0; leg < legs && way; ++leg) {
                const bool from_town = game_state == FIELD;
                msgwnd->set(way->message, from_town ? MOVE_SELECT : DUNGEON_MOVE_SELECT, way);
                set_game_state(from_town ? MOVE_SELECT : DUNGEON_MOVE_SELECT);
                press(SDLK_z);
                for (int frame = 0;
                     frame <= Dungeon::MOST_CREATION_FRAMES && game_state != DUNGEON_FIELD && game_state != FIELD;
                     ++frame)
                    game->frame(clock);
                const Map& here = game_state == FIELD ? static_cast<const Map&>(*town) : *dungeon;
                way = nullptr;
                for (const auto& e : here.events)
                    if ((way = std::dynamic_pointer_cast<MoveEvent>(e))) break;
            }
        } catch (const GameError& e) {
            return e.kind() + ": " + e.what();
        }
        return "";
    }
    // Frames with `keys` held until `done`, at most `limit`; then the keys
    // are let go at once, before another frame reads them.
    bool hold_until(const std::vector<SDL_Keycode>& keys, const std::function<bool()>& done, int limit = 600) {
        for (SDL_Keycode k : keys) down(k);
        bool met = false;
        for (int frame = 0; frame < limit && !(met = done()); ++frame) game->frame(clock);
        for (SDL_Keycode k : keys) up(k);
        return met;
    }
    // Frames, "z" pressed on every page of a message and on a question's
    // yes, until the game stands in `state`, at most `limit`.
    bool answer_until(int state, int limit = 600) {
        for (int frame = 0; frame < limit && game_state != state; ++frame) {
            if ((game_state == TALK || game_state == DUNGEON_TALK || game_state == MOVE_SELECT ||
                 game_state == DUNGEON_MOVE_SELECT) &&
                frame % 2 == 0)
                key(SDLK_z);
            game->frame(clock);
        }
        return game_state == state;
    }
    bool at(std::pair<int, int> cell) const { return std::pair{player->x, player->y} == cell && !player->moving; }
    // A room of `size` by `size` cells, rock (chip 1) all round.
    static MapFile walled(int size) {
        MapFile m = grid(size);
        for (int i = 0; i < size; ++i) m.cells[0][i] = m.cells[size - 1][i] = m.cells[i][0] = m.cells[i][size - 1] = 1;
        return m;
    }
    // Lines of objects that block (chip 1) on the eight cells round (x, y),
    // each led by `gate` ("$,0," for step 0 alone).
    static std::string ring_round(int x, int y, const std::string& gate = "") {
        std::string lines;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    lines += gate + "OBJECT," + std::to_string(x + dx) + "," + std::to_string(y + dy) + ",1\n";
        return lines;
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
        // Files put beside it first, by archive key and member.
        std::vector<std::tuple<std::string, std::string, std::string>> beside = {};
    };
    const auto text = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    std::string sounds;
    std::string without_hunger;
    for (const GameSound& s : GAME_SOUNDS) {
        const std::string row = std::string(s.name) + "," + s.name + ".wav\n";
        sounds += row;
        if (std::string(s.name) != "hunger") without_hunger += row;
    }
    std::string seven_overlays;
    for (int i = 0; i < 7; ++i) seven_overlays += std::to_string(i) + ",dark\n";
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
        // A line the game would drop without a word.
        {"a misspelt line type", "data", "field.evt", text("# the merchant\nCHRA,elder,1,1,0,0,いらっしゃい\n"),
         "field.evt line 2: unknown line type \"CHRA\""},
        {"a misspelt inner line type", "data", "field.evt", text("$,0,OBJCT,1,1,0\n"),
         "field.evt line 1: unknown line type \"OBJCT\""},
        {"a story step with no line behind it", "data", "field.evt", text("$,5\n"),
         "field.evt line 1: a \"$\" line without its inner line"},
        // A file a line names, missing or empty.
        {"a story whose script is missing", "data", "field.evt", text("TALK,1,1,0,nosuch,-1,-1,1,0,0\n"),
         "field.evt line 1 field 4: data.zip: nosuch.dat: no such member"},
        {"a dungeon row without its event file",
         "data",
         "field.evt",
         text("MOVE,1,1,0,crypt,0,0,1,降りますか？\n"),
         "field.evt line 1 field 4: data.zip: crypt.evt: no such member",
         {{"data", "dungeon.dat", "roguelike,0.45,0,1,10,30\ncrypt,0.43,0,1,20,36\n"}}},
        {"an empty tune",
         "data",
         "field.evt",
         text("# the square\nBGM,town\n"),
         "field.evt line 2: bgm.zip: town.mp3: empty, no tune to play",
         {{"bgm", "town.mp3", ""}}},
        // A story that ends where no key leads on.
        {"a story ending in its own talk", "data", "field.evt", text("TALK,1,1,0,s,-1,-1,3,0,0\n"),
         "field.evt line 1 field 7: next state 3 (a story's talk) is left only by a running story"},
        {"a story of step 0 ending in its own pause", "data", "field.evt", text("$,0,TALK,1,1,0,s,-1,-1,11,0,0\n"),
         "field.evt line 1 field 7: next state 11 (a story's pause) is left only by a running story"},
        // A sound the game plays, missing from its table.
        {"an empty sound table", "data", "sound.dat", text(""),
         "sound.dat: no sound \"pi\", which the game plays for the beep of the menus, the messages and the title"},
        {"a sound table without the hunger's sound", "data", "sound.dat", text(without_hunger),
         "sound.dat: no sound \"hunger\", which the game plays for an empty stomach"},
        // An overlay the game draws, missing from its table.
        {"an overlay table cut to its flash", "data", "effect.dat", text("0,dark\n"),
         "effect.dat: no overlay 1 (it has 1), which the game draws for the danger tint while enemies chase the hero"},
        {"an overlay table without the darkening", "data", "effect.dat", text(seven_overlays),
         "effect.dat: no overlay 7 (it has 7), which the game draws for the darkening of an enemy's magic wind-up"},
        // A comma inside a text: one field more than the row or line has.
        {"a comma inside an item's explanation", "data", "item.dat", text("FOOD,0,りんご,0,10,甘い,とても\n"),
         "item.dat line 1: a row takes 6 field(s), found 7 (a comma inside a text?)"},
        {"a comma inside a portrait's name", "data", "charaimages.dat", text("player1\nelder,the wise\n"),
         "charaimages.dat line 2: a row takes 1 field(s), found 2 (a comma inside a text?)"},
        {"a comma inside a sign's text", "data", "field.evt", text("SIGNBOARD,1,1,0,ようこそ,村へ\n"),
         "field.evt line 1: SIGNBOARD takes 4 field(s), found 5 (a comma inside a text?)"},
        {"a comma inside the words of a townsperson of a later step", "data", "field.evt",
         text("$,3,CHARA,elder,1,1,0,0,やあ,元気\n"),
         "field.evt line 1: CHARA takes 6 field(s), found 7 (a comma inside a text?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const auto& [key, member, bytes] : c.beside) world.add(key, member, bytes);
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
    // A start cell under an object that blocks it: the game refuses the new
    // game as the town's event file is read, the builder the world.
    SetUp();
    add_town("field1", grid(16), "OBJECT,14,10,1\n");
    const std::string words =
        "arrival (14,10) of field1.map holds the OBJECT of field1.evt line 1, whose chip 1 blocks";
    EXPECT_EQ(check().err, "check_world: " + words + "\n");
    std::string game_line;
    try {
        game.reset();
        world.open();
        game = std::make_unique<Main>();
        press(SDLK_z);  // the title's new game
        for (int frame = 0; frame < 100 && game_state != FIELD; ++frame) game->frame(clock);
    } catch (const GameError& e) {
        game_line = e.what();
    }
    EXPECT_EQ(game_line, words);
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
        const char* table;                   // the rows of dungeon.dat
        std::string place;                   // "cave" or "hall"
        std::string events;                  // its event file
        std::string words;                   // what the message says
        std::vector<std::string> hall = {};  // its grid, '#' rock, '.' open ground, when not the room of 5 by 5
        // The town's lines beside its way down, with a story "up" (step 0
        // to 1) that the builder follows and the game, at step 0, does not:
        // then the game plays on and only the builder refuses.
        std::string town = "";
    };
    const std::string up = "TALK,5,5,0,up,-1,0,1,1,1\n";
    // A hall of 9 by 7, and a ring of crates (objects whose chip blocks) on
    // its floor round (5,3): the rock round it can be groped through, the
    // crates cannot.
    const std::vector<std::string> wide{"#########", "#.......#", "#.......#", "#.......#",
                                        "#.......#", "#.......#", "#########"};
    const std::string ring = ring_round(5, 3);
    const std::string at_0 = ", and the floor has no other way on at story step 0";
    // The move the hero comes down by, named first where the hall's arrival has no way on.
    const std::string landed = "field1.evt line 1: arrival (2,2) of hall.map: ";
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
        // Ways on that the game does not make or the player cannot take.
        {"stairs made only at a story step never reached", "cave,0.45,0,1,10,30\n", "cave", "$,5," + stairs,
         "cave.evt: no way on at story step 0 (a MOVE line the game creates at that step)"},
        {"a townsperson standing on a fixed floor's only way out", "hall,0.45,0,1,10,30\n", "hall",
         hall_exit + "CHARA,elder,1,1,0,0,やあ\n",
         landed +
             "hall.evt line 1: the MOVE at (1,1) is held by the CHARA of hall.evt line 2, which never moves off it" +
             at_0},
        {"an object before the only way out on its cell", "hall,0.45,0,1,10,30\n", "hall", "OBJECT,1,1,0\n" + hall_exit,
         landed +
             "hall.evt line 2: the MOVE at (1,1) lies under the OBJECT of hall.evt line 1, which the cell answers with "
             "first" +
             at_0},
        {"the only way out back onto the floor's own arrival", "hall,0.45,0,1,10,30\n", "hall",
         "MOVE,1,1,0,hall,2,2,-1,出口\n",
         landed + "hall.evt line 1: the MOVE at (1,1) leads back to the arrival (2,2) at the same story step" + at_0},
        {"the only way out inside a ring of crates", "hall,0.45,0,1,10,30\n", "hall",
         "MOVE,5,3,0,field1,3,3,0,出口\n" + ring,
         landed + "hall.evt line 1: the MOVE at (5,3) cannot be walked or groped to, or faced, from the arrival (2,2)" +
             at_0,
         wide},
        // At a step the builder finds and the game, at step 0, is not at.
        {"stairs made only at the step before the player comes down again",
         "cave,0.45,0,1,10,30\n",
         "cave",
         "$,0," + stairs,
         "cave.evt: no way on at story step 1 (a MOVE line the game creates at that step)",
         {},
         up},
        {"a townsperson on a fixed floor's way out of a later step",
         "hall,0.45,0,1,10,30\n",
         "hall",
         "$,0," + hall_exit + "$,1,MOVE,3,3,0,field1,3,3,0,出口\n$,1,CHARA,elder,3,3,0,0,やあ\n",
         landed +
             "hall.evt line 2: the MOVE at (3,3) is held by the CHARA of hall.evt line 3, which never moves off it, "
             "and the floor has no other way on at story step 1",
         {},
         up},
        {"a story on the arrival ending in the floor's building", "hall,0.45,0,1,10,30\n", "hall",
         hall_exit + "TALK,2,2,0,s,-1,-1,10,0,0\n",
         "hall.evt line 2 field 7: next state 10 (the floor being built) builds the floor again over what it holds"},
        {"a floor's story ending in the hero's special attack", "hall,0.45,0,1,10,30\n", "hall",
         hall_exit + "TALK,3,3,0,s,-1,-1,36,0,0\n",
         "hall.evt line 2 field 7: next state 36 (the hero's special attack) makes the hero attack by itself"},
        {"an enemy line of a field too many", "cave,0.45,0,1,10,30\n", "cave",
         stairs + "$,0,ENEMY,elder,0,10,5,5,60,1,5,0,0,0,0\n" + "ENEMY,elder,0,10,5,5,60,1,5,0,0,0,0,x\n",
         "cave.evt line 3: ENEMY takes 12 field(s), found 13 (a comma inside a text?)"},
    };
    const MapFile room = walled(5);
    const auto hall_of = [&](const std::vector<std::string>& rows) {
        if (rows.empty()) return room;
        MapFile m = grid(static_cast<int>(rows.size()));
        m.col = static_cast<int>(rows[0].size());
        m.cells.clear();
        for (const std::string& r : rows) {
            m.cells.emplace_back();
            for (char c : r) m.cells.back().push_back(c == '#' ? 1 : 0);
        }
        return m;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const bool fixed = c.place == "hall";
        world.add("data", "dungeon.dat", std::string("roguelike,0.45,0,1,10,30\n") + c.table);
        add_town("field1", grid(16),
                 "MOVE,2,1,0," + c.place + (fixed ? ",2,2,-1" : ",0,0,1") + ",降りますか？\n" + c.town);
        world.add("data", "up.dat", "WAIT,1\n");
        if (fixed) add_town("hall", hall_of(c.hall), c.events);
        else world.add("data", "cave.evt", c.events);
        const std::string game_line = go_down();
        const test::RunResult builder =
            check(fixed ? std::vector<std::string>{"--", "--", "hall"} : std::vector<std::string>{"--", "cave"});
        EXPECT_EQ(builder.status, 1);
        const auto builder_lines = test::lines_of(builder.err);
        ASSERT_EQ(builder_lines.size(), 1u) << builder.err;
        const std::string message = builder_lines[0].substr(builder_lines[0].find(": ") + 2);
        if (!c.town.empty()) {
            // Only the builder sees the step: the game plays the floor on.
            EXPECT_EQ(game_line, "");
            EXPECT_EQ(message, c.words);
            continue;
        }
        EXPECT_NE(game_line.find(c.words), std::string::npos) << game_line;
        EXPECT_EQ(game_line.rfind("DataError: ", 0), 0u) << game_line;
        EXPECT_EQ(game_line.substr(game_line.find(": ") + 2), message);
    }
}

TEST_F(DamagedWorld, TheBuilderBuildsAGeneratedFloorAtAStepThePlayerComesDownAt) {
    // The way down is made only once the story "up" has counted step 0 to 1
    // and the town is read again, and the stairs only at step 1: the builder
    // builds the cave at step 1, and passes the world.
    world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\ncave,0.45,0,1,10,30\n");
    world.add("data", "up.dat", "WAIT,1\n");
    add_town("field1", grid(16),
             "TALK,5,5,0,up,-1,0,1,1,1\n$,0,MOVE,3,1,0,field1,3,3,0,戻りますか？\n"
             "$,1,MOVE,2,1,0,cave,0,0,1,降りますか？\n");
    world.add("data", "cave.evt", "$,1,MOVE,0,0,0,field1,3,3,1,出口\n");
    const test::RunResult builder = check({"--", "cave"});
    EXPECT_EQ(builder.status, 0) << builder.err;
}

TEST_F(DamagedWorld, AMoveIsTakenAsTheBuilderCheckedIt) {
    // Chip 0 is open ground, chip 1 rock. The town field1 (16 x 16, rock on
    // (5,5)) has a way down at (2,1) into the fixed floor "hall" (a room of
    // 5 by 5 cells, 3 by 3 of them open) and one at (3,1) into the generated
    // floors of "cave"; the hall's way out and the cave's stairs lead back to
    // the town. The player takes a way of the town, then, where the case
    // goes on, the way on of the floor it came to: the game ends naming the
    // line that asked for the move, in the builder's words.
    MapFile streets = grid(16), hall = walled(5);
    streets.cells[5][5] = 1;
    const std::map<std::string, std::string> sound = {
        {"field1.evt", "MOVE,2,1,0,hall,2,2,-1,降りますか？\nMOVE,3,1,0,cave,0,0,1,降りますか？\n"},
        {"hall.evt", "MOVE,1,1,0,field1,3,3,0,出ますか？\n"},
        {"cave.evt", "MOVE,0,0,0,field1,3,3,1,出ますか？\n"},
    };
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  // in place of the sound world's
        std::pair<int, int> way;                   // the town's way taken
        int legs;                                  // the ways taken
        std::string words;                         // what the game and the builder say
    };
    // Blocking objects on the eight cells round (x, y).
    const std::string hall_words = "\"hall\" is a fixed floor (a row in dungeon.dat with a map file), and move kind ",
                      cave_words =
                          "\"cave\" is a dungeon of generated floors (a row in dungeon.dat without a map "
                          "file), and move kind ";
    const std::vector<Case> cases = {
        // A move of the wrong kind, refused as its line is read.
        {"a fixed floor entered as a town",
         {{"field1.evt", "MOVE,2,1,0,hall,2,2,0,降りますか？\n"}},
         {2, 1},
         1,
         "field1.evt line 1 field 4: " + hall_words + "0 leads to a town"},
        {"generated floors entered as a town",
         {{"field1.evt", "MOVE,2,1,0,cave,2,2,0,降りますか？\n"}},
         {2, 1},
         1,
         "field1.evt line 1 field 4: " + cave_words + "0 leads to a town"},
        {"a fixed floor entered as generated floors",
         {{"field1.evt", "MOVE,2,1,0,hall,2,2,2,降りますか？\n"}},
         {2, 1},
         1,
         "field1.evt line 1 field 4: " + hall_words + "2 from a town leads to a dungeon of generated floors"},
        {"generated floors entered as a fixed floor from a fixed floor",
         {{"hall.evt", "MOVE,1,1,0,cave,0,0,-1,降りますか？\n"}},
         {2, 1},
         2,
         "hall.evt line 1 field 4: " + cave_words + "-1 leads to a fixed floor"},
        {"a floor's story out into generated floors as into a fixed floor",
         {{"hall.evt", sound.at("hall.evt") + "TALK,2,2,0,rite,-1,-1,2,1,1\n"},
          {"rite.dat", "MOVE2,cave,1,1,-1,0,1\n"}},
         {2, 1},
         1,
         "rite.dat line 1 field 1: " + cave_words + "-1 leads to a fixed floor"},
        // An arrival the player cannot stand on, refused as the move is taken.
        {"an arrival outside a fixed floor's grid",
         {{"field1.evt", "MOVE,2,1,0,hall,9,9,-1,降りますか？\n"}},
         {2, 1},
         1,
         "field1.evt line 1: arrival (9,9) lies outside the 5 x 5 grid of hall.map"},
        {"an arrival in a fixed floor's wall",
         {{"field1.evt", "MOVE,2,1,0,hall,0,2,-1,降りますか？\n"}},
         {2, 1},
         1,
         "field1.evt line 1: arrival (0,2) of hall.map is not walkable (chip 1)"},
        {"an arrival on a fixed floor's sign",
         {{"hall.evt", sound.at("hall.evt") + "SIGNBOARD,2,2,0,古い看板\n"}},
         {2, 1},
         1,
         "field1.evt line 1: arrival (2,2) of hall.map holds the SIGNBOARD of hall.evt line 2"},
        {"an arrival outside a town's grid",
         {{"hall.evt", "MOVE,1,1,0,field1,99,99,0,出ますか？\n"}},
         {2, 1},
         2,
         "hall.evt line 1: arrival (99,99) lies outside the 16 x 16 grid of field1.map"},
        {"an arrival on a town's rock",
         {{"hall.evt", "MOVE,1,1,0,field1,5,5,0,出ますか？\n"}},
         {2, 1},
         2,
         "hall.evt line 1: arrival (5,5) of field1.map is not walkable (chip 1)"},
        {"an arrival on a town's object that blocks",
         {{"hall.evt", "MOVE,1,1,0,field1,6,6,0,出ますか？\n"},
          {"field1.evt", sound.at("field1.evt") + "OBJECT,6,6,1\n"}},
         {2, 1},
         2,
         "hall.evt line 1: arrival (6,6) of field1.map holds the OBJECT of field1.evt line 3, whose chip 1 blocks"},
        {"an arrival walled in by objects of the town",
         {{"hall.evt", "MOVE,1,1,0,field1,8,8,0,出ますか？\n"},
          {"field1.evt", sound.at("field1.evt") + ring_round(8, 8)}},
         {2, 1},
         2,
         "hall.evt line 1: arrival (8,8) of field1.map: field1.evt line 1: the MOVE at (2,1) cannot be walked to or "
         "faced from the arrival (8,8), and the town has no other way on at story step 0"},
        {"generated stairs out onto the town's rock",
         {{"cave.evt", "MOVE,0,0,0,field1,5,5,1,出ますか？\n"}},
         {3, 1},
         2,
         "cave.evt line 1: arrival (5,5) of field1.map is not walkable (chip 1)"},
        {"a floor's story out onto the town's rock",
         {{"hall.evt", sound.at("hall.evt") + "TALK,2,2,0,rite,-1,-1,2,1,1\n"},
          {"rite.dat", "MOVE2,field1,5,5,0,0,1\n"}},
         {2, 1},
         1,
         "rite.dat line 1: arrival (5,5) of field1.map is not walkable (chip 1)"},
    };
    const auto lay = [&](const std::map<std::string, std::string>& files) {
        SetUp();
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\ncave,0.45,0,1,10,30\nhall,0.45,0,1,10,30\n");
        std::map<std::string, std::string> all = sound;
        for (const auto& [file, text] : files) all[file] = text;
        add_town("field1", streets, all.at("field1.evt"));
        add_town("hall", hall, all.at("hall.evt"));
        for (const auto& [file, text] : all)
            if (file != "field1.evt" && file != "hall.evt") world.add("data", file, text);
    };
    const std::vector<std::string> places{"--", "cave", "--", "hall"};
    lay({});
    ASSERT_EQ(check(places).status, 0) << check(places).err;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lay(c.files);
        const std::string game_line = travel(c.way, c.legs);
        EXPECT_EQ(game_line, "DataError: " + c.words);
        const test::RunResult builder = check(places);
        EXPECT_EQ(builder.status, 1);
        EXPECT_EQ(builder.err, "check_world: " + c.words + "\n");
    }
}

TEST_F(DamagedWorld, WhatGoesWrongAsAMoveIsTakenIsTheFaultOfTheLineThatAskedForIt) {
    // The map file of the town "village" or of the fixed floor "hall" is cut
    // short; the ways of the town, of a generated floor and of a story lead
    // there. A line of the destination's own event file names itself.
    const Bytes cut = encode_map_file(grid(5));
    const std::vector<unsigned char> short_map(cut.begin(), cut.begin() + 12);
    const MapFile hall = walled(5);
    struct Case {
        const char* name;
        const char* town_events;   // of field1, whose way at (2,1) is taken
        const char* floor_events;  // of the floor it leads to, whose way on is taken next
        bool short_hall;           // the hall's map file is cut short, else the village's
        const char* start;         // what the message starts with
    };
    const std::vector<Case> cases = {
        {"into a town", "MOVE,2,1,0,village,1,1,0,行く？\n", "", false, "DataError: field1.evt line 1: village.map"},
        {"into a fixed floor", "MOVE,2,1,0,hall,2,2,-1,行く？\n", "", true, "DataError: field1.evt line 1: hall.map"},
        {"out of generated floors", "MOVE,2,1,0,cave,0,0,1,行く？\n", "MOVE,0,0,0,village,1,1,1,出る？\n", false,
         "DataError: cave.evt line 1: village.map"},
        {"by a story", "MOVE,2,1,0,hall,2,2,-1,行く？\n",
         "MOVE,1,1,0,field1,3,3,0,出る？\nTALK,2,2,0,rite,-1,-1,2,1,1\n", false,
         "DataError: rite.dat line 1: village.map"},
        {"a line of the floor's own event file", "MOVE,2,1,0,hall,2,2,-1,行く？\n",
         "MOVE,1,1,0,field1,3,3,0,出る？\nOBJECT,2,x,0\n", false, "DataError: hall.evt line 2 field 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\ncave,0.45,0,1,10,30\nhall,0.45,0,1,10,30\n");
        add_town("field1", grid(16), c.town_events);
        add_town("hall", hall, c.floor_events);
        add_town("village", grid(5), "");
        world.add("data", c.short_hall ? "hall.map" : "village.map", short_map);
        world.add("data", "cave.evt", c.floor_events);
        world.add("data", "rite.dat", "MOVE2,village,1,1,0,0,1\n");
        const std::string line = travel({2, 1}, 2);
        EXPECT_EQ(line.rfind(c.start, 0), 0u) << line;
    }
}

TEST_F(DamagedWorld, AChainOfStoriesWithoutEndIsRefusedAlike) {
    // Stories whose moves land the hero where a story event starts the next
    // at once, with no key of the player's between them, until one comes
    // back to where the chain was: the same story event at the same step,
    // or at steps above those the town names, which read it alike. Met by
    // a new game on its start cell (14,10) of the town, or going down onto
    // the fixed floor's arrival (2,2).
    const MapFile hall = walled(5);
    const std::string down = "MOVE,2,1,0,hall,2,2,-1,降りますか？\n", out = "MOVE,1,1,0,field1,3,3,0,出口\n";
    const std::string head = ": a chain of stories without end, with no key of the player's between them: ";
    const std::string one = "field1.evt line 1" + head +
                            "field1.evt line 1 starts \"loop\" on (14,10) of field1.map; its loop.dat line 1 moves the "
                            "hero to (14,10) of field1.map, where field1.evt line 1 starts \"loop\" again";
    const std::string two = "field1.evt line 1" + head +
                            "field1.evt line 1 starts \"loopa\" on (14,10) of field1.map; its loopa.dat line 1 moves "
                            "the hero to (15,10) of field1.map, where field1.evt line 2 starts \"loopb\"; its "
                            "loopb.dat line 1 moves the hero to (14,10) of field1.map, where field1.evt line 1 starts "
                            "\"loopa\" again";
    struct Case {
        const char* name;
        std::string field1, hall;
        std::map<std::string, std::string> scripts;
        bool down;  // met going down; else by a new game
        std::string words;
    };
    const std::string to_a = "MOVE,field1,14,10,0,0,1\n", to_b = "MOVE,field1,15,10,0,0,1\n";
    const std::vector<Case> cases = {
        {"one story back onto itself", "TALK,14,10,0,loop,-1,-1,1,0,0\n" + down, out, {{"loop.dat", to_a}}, false, one},
        {"one story back onto itself after its words",
         "TALK,14,10,0,loop,-1,-1,1,0,0\n" + down,
         out,
         {{"loop.dat", "TALK,elder,1,また来たのか\n" + to_a}},
         false,
         "field1.evt line 1" + head +
             "field1.evt line 1 starts \"loop\" on (14,10) of field1.map; its loop.dat line 2 moves the hero to "
             "(14,10) of field1.map, where field1.evt line 1 starts \"loop\" again"},
        {"one story that counts, back onto itself",
         "TALK,14,10,0,loop,-1,-1,1,1,0\n" + down,
         out,
         {{"loop.dat", to_a}},
         false,
         one},
        {"two stories onto each other",
         "TALK,14,10,0,loopa,-1,-1,1,0,0\nTALK,15,10,0,loopb,-1,-1,1,0,0\n" + down,
         out,
         {{"loopa.dat", to_b}, {"loopb.dat", to_a}},
         false,
         two},
        // The town names step 3: the chain counts past it, and comes back
        // from the first story at step 4 to the same at step 6.
        {"two stories that count, onto each other",
         "TALK,14,10,0,loopa,-1,-1,1,1,0\nTALK,15,10,0,loopb,-1,-1,1,1,0\n" + down + "$,3,OBJECT,0,0,0\n",
         out,
         {{"loopa.dat", to_b}, {"loopb.dat", to_a}},
         false,
         two},
        {"two stories of a fixed floor onto each other",
         "TALK,15,15,0,end,-1,-1,1,0,0\n" + down,
         out + "TALK,3,3,0,loopb,-1,-1,2,0,0\nTALK,2,2,0,loopa,-1,-1,2,0,0\n",
         {{"loopa.dat", "MOVE2,hall,3,3,-1,0,1\n"}, {"loopb.dat", "MOVE2,hall,2,2,-1,0,1\n"}},
         true,
         "hall.evt line 2" + head +
             "hall.evt line 2 starts \"loopb\" on (3,3) of hall.map; its loopb.dat line 1 moves the hero to (2,2) of "
             "hall.map, where hall.evt line 3 starts \"loopa\"; its loopa.dat line 1 moves the hero to (3,3) of "
             "hall.map, where hall.evt line 2 starts \"loopb\" again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\nhall,0.45,0,1,10,30\n");
        add_town("field1", grid(16), c.field1);
        add_town("hall", hall, c.hall);
        for (const auto& [file, text] : c.scripts) world.add("data", file, text);
        const test::RunResult builder = check({"--", "--", "hall"});
        EXPECT_EQ(builder.err, "check_world: " + c.words + "\n");
        std::string game_line;
        try {
            if (c.down) {
                game_line = go_down();
                if (game_line.empty()) answer_until(TITLE, 2000);  // the floor's stories run on its arrival
            } else {
                game.reset();
                world.open();
                game = std::make_unique<Main>();
                press(SDLK_z);  // the title's new game
                answer_until(TITLE, 2000);
            }
        } catch (const GameError& e) {
            game_line = e.kind() + ": " + e.what();
        }
        EXPECT_EQ(game_line, "DataError: " + c.words);
    }
}

TEST_F(DamagedWorld, AChainOfStoriesThatEndsOrAsksPlaysOn) {
    // The story on the new game's start cell (14,10) counts and moves the
    // hero back onto it: at step 1 a story event of that step answers there
    // first, whose story ends. Or it moves the hero onto a way, whose
    // question the player answers: yes, and it is back on the story.
    struct Case {
        const char* name;
        std::string field1, script;
        int answers;  // of the way's question, yes before the last, which is no
        std::pair<int, int> cell;
        int step;
    };
    const std::string down = "MOVE,2,1,0,hall,2,2,-1,降りますか？\n";
    const std::vector<Case> cases = {
        {"back once, at a raised step, onto another story",
         "$,1,TALK,14,10,0,rest,-1,-1,1,0,0\nTALK,14,10,0,loop,-1,-1,1,1,0\n" + down,
         "MOVE,field1,14,10,0,0,1\n",
         0,
         {14, 10},
         1},
        {"onto a way's question, answered yes three times",
         "TALK,14,10,0,loop,-1,-1,1,0,0\nMOVE,15,10,0,field1,14,10,0,戻りますか？\n" + down,
         "MOVE,field1,15,10,0,0,1\n",
         4,
         {15, 10},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\nhall,0.45,0,1,10,30\n");
        add_town("field1", grid(16), c.field1);
        add_town("hall", walled(5), "MOVE,1,1,0,field1,3,3,0,出口\n");
        world.add("data", "loop.dat", c.script);
        world.add("data", "rest.dat", "WAIT,1\n");
        const test::RunResult builder = check({"--", "--", "hall"});
        EXPECT_EQ(builder.status, 0) << builder.err;
        game.reset();
        world.open();
        game = std::make_unique<Main>();
        player = game->player;
        press(SDLK_z);  // the title's new game
        for (int asked = 0; asked < c.answers; ++asked) {
            for (int frame = 0; frame < 600 && game_state != MOVE_SELECT; ++frame) {
                if (game_state == TALK && frame % 2 == 0) key(SDLK_z);
                game->frame(clock);
            }
            ASSERT_EQ(game_state, MOVE_SELECT);
            if (asked + 1 == c.answers) press(SDLK_DOWN);  // no
            press(SDLK_z);
        }
        EXPECT_TRUE(answer_until(FIELD));
        for (int frame = 0; frame < 5; ++frame) game->frame(clock);
        EXPECT_EQ(game_state, FIELD);
        EXPECT_TRUE(at(c.cell));
        EXPECT_EQ(game_story, c.step);
    }
}

TEST_F(DamagedWorld, WorldsThatPlayPassTheBuilderAndArePlayedThrough) {
    // Each world is played by its keys from the town to the floor and out
    // of it again, back in the town's field, and the builder passes it.
    const MapFile room = walled(5);
    MapFile wide = grid(9), thick = grid(7);
    wide.row = 7;
    wide.cells.resize(7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) wide.cells[y][x] = x == 0 || y == 0 || x == 8 || y == 6 ? 1 : 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) thick.cells[y][x] = x >= 2 && x <= 4 && y >= 2 && y <= 4 ? 0 : 1;
    const std::string ring = ring_round(5, 3, "$,0,");  // crates round (5,3), at step 0 only
    const auto in_the_town = [&] { return game_state == FIELD && town->name == "field1"; };
    const auto asked = [&] { return game_state == DUNGEON_TALK || game_state == TALK; };
    // The hall's way out beyond its rock, groped to with the eyes shut.
    {
        SCOPED_TRACE("a way out groped to through the rock");
        SetUp();
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\nhall,0.45,0,1,10,30\n");
        add_town("field1", grid(16), "MOVE,2,1,0,hall,2,2,-1,降りますか？\n");
        add_town("hall", thick, "MOVE,0,0,0,field1,3,3,0,出口\n");
        const test::RunResult builder = check({"--", "--", "hall"});
        EXPECT_EQ(builder.status, 0) << builder.err;
        EXPECT_NE(builder.out.find("note: hall.evt line 1: the way on from the arrival (2,2) of hall.map is found "
                                   "only by groping"),
                  std::string::npos)
            << builder.out;
        ASSERT_EQ(go_down(), "");
        down(SDLK_c);  // the eyes shut while "c" is held
        ASSERT_EQ(game_state, BLIND_STATE);
        EXPECT_TRUE(hold_until({SDLK_LEFT}, [&] { return at({0, 2}); }));
        EXPECT_TRUE(hold_until({SDLK_UP}, asked));
        up(SDLK_c);
        EXPECT_TRUE(at({0, 0}));
        EXPECT_TRUE(answer_until(FIELD));
        EXPECT_TRUE(in_the_town() && at({3, 3}));
    }
    // The crates round the hall's way out stand at step 0; the story on
    // (2,4) counts to step 1 and moves the hero onto the hall again, read
    // anew without them.
    {
        SCOPED_TRACE("a way out that a story opens");
        SetUp();
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\nhall,0.45,0,1,10,30\n");
        add_town("field1", grid(16), "MOVE,2,1,0,hall,2,2,-1,降りますか？\n");
        add_town("hall", wide, "MOVE,5,3,0,field1,3,3,0,出口\n" + ring + "TALK,2,4,0,reopen,-1,0,2,1,1\n");
        world.add("data", "reopen.dat", "MOVE2,hall,2,2,-1,0,0\n");
        const test::RunResult builder = check({"--", "--", "hall"});
        EXPECT_EQ(builder.status, 0) << builder.err;
        EXPECT_EQ(builder.out, "");
        ASSERT_EQ(go_down(), "");
        EXPECT_TRUE(hold_until({SDLK_DOWN}, [] { return game_state == DUNGEON_CREATE; }));
        EXPECT_TRUE(answer_until(DUNGEON_FIELD));
        EXPECT_EQ(game_story, 1);
        EXPECT_TRUE(hold_until({SDLK_RIGHT}, [&] { return at({5, 2}); }));
        EXPECT_TRUE(hold_until({SDLK_DOWN}, asked));

        EXPECT_TRUE(answer_until(FIELD));
        EXPECT_TRUE(in_the_town() && at({3, 3}));
    }
    // The hall is entered only once the story "up" has counted step 0 to 1
    // and read the town anew: its way out is made at step 1 only, and the
    // object on the town's cell it leads back to stands at step 0 only.
    {
        SCOPED_TRACE("lines of a step no place is entered at");
        SetUp();
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\nhall,0.45,0,1,10,30\n");
        add_town("field1", grid(16),
                 "TALK,5,5,0,up,-1,0,1,1,1\n$,1,MOVE,2,1,0,hall,2,2,-1,降りますか？\n$,0,OBJECT,3,3,1\n");
        world.add("data", "up.dat", "MOVE,field1,6,6,0,0,0\n");
        add_town("hall", room, "$,1,MOVE,1,1,0,field1,3,3,0,出口\n");
        const test::RunResult builder = check({"--", "--", "hall"});
        EXPECT_EQ(builder.status, 0) << builder.err;
        build_world("field1", {1, 1});
        EXPECT_TRUE(hold_until({SDLK_RIGHT}, [&] { return at({5, 1}); }));
        EXPECT_TRUE(hold_until({SDLK_DOWN}, [] { return game_state == FIELD_CREATE; }));
        EXPECT_TRUE(answer_until(FIELD));
        EXPECT_TRUE(at({6, 6}));
        EXPECT_TRUE(hold_until({SDLK_UP}, [&] { return at({6, 1}); }));
        EXPECT_TRUE(hold_until({SDLK_LEFT}, asked));
        EXPECT_TRUE(answer_until(DUNGEON_FIELD));
        EXPECT_TRUE(hold_until({SDLK_UP}, [&] { return at({2, 1}); }));
        EXPECT_TRUE(hold_until({SDLK_LEFT}, asked));
        EXPECT_TRUE(answer_until(FIELD));
        EXPECT_TRUE(in_the_town() && at({3, 3}));
    }
}

TEST_F(DamagedWorld, TheSampleWorldWithACrateOfAStepCountedToIsRefused) {
    // A story of every step that counts on (15,10) of Oskel takes play
    // through steps no line names to step 8, where a crate stands on the
    // cell that the way back from Milea lands on.
    test::FixtureArchive sample;
    sample.add_sample_world();
    const Bytes read = read_member("data", "field1.evt");
    std::string oskel(read.begin(), read.end());
    oskel += "TALK,15,10,69,up,-1,-1,1,1,0\n$,8,OBJECT,43,17,40\n";
    sample.add("data", "field1.evt", oskel);
    sample.add("data", "up.dat", "WAIT,1\n");
    sample.open();
    const test::RunResult builder = test::run({OSK_CHECK_WORLD_BINARY, sample.zip_path().string(), "field", "field1",
                                               "village", "--", "cave", "--", "cave_altar"},
                                              sample.dir().path());
    EXPECT_EQ(builder.status, 1);
    EXPECT_EQ(builder.err.rfind("check_world: village.evt line 4: arrival (43,17) of field1.map holds the OBJECT of "
                                "field1.evt line 89",
                                0),
              0u)
        << builder.err;
}

TEST_F(DamagedWorld, TheSampleHallsStairsMovedIntoItsRockCornerAreGropedTo) {
    // The sealed hall's stairs up moved from (9,15) into the rock of its
    // north-west corner: the builder passes the world and says the way is
    // found only groping, and the hero, arriving on (9,13), shuts its eyes
    // and gropes left, then up, onto them, and is asked, and goes up to
    // Oskel below the cave mouth.
    test::FixtureArchive sample;
    sample.add_sample_world();
    const Bytes read = read_member("data", "cave_altar.evt");
    std::string hall(read.begin(), read.end());
    const std::string stairs = "MOVE,9,15,38,field1,37,6,0,";
    ASSERT_NE(hall.find(stairs), std::string::npos);
    hall.replace(hall.find(stairs), stairs.size(), "MOVE,0,0,38,field1,37,6,0,");
    sample.add("data", "cave_altar.evt", hall);
    sample.open();
    const test::RunResult builder = test::run({OSK_CHECK_WORLD_BINARY, sample.zip_path().string(), "field", "field1",
                                               "village", "--", "cave", "--", "cave_altar"},
                                              sample.dir().path());
    EXPECT_EQ(builder.status, 0) << builder.err;
    EXPECT_NE(builder.out.find("note: cave_altar.evt line 5: the way on from the arrival (9,13) of cave_altar.map is "
                               "found only by groping"),
              std::string::npos)
        << builder.out;
    game.reset();
    game = std::make_unique<Main>();
    player = game->player;
    dungeon = game->dungeon.get();
    town = game->map.get();
    msgwnd = game->msgwnd.get();
    town->enter_town("field1", *player, {37, 6}, DOWN);
    game_story = 1;  // sent back to Milea by the sealed altar
    dungeon->begin("cave_altar", -1, {9, 13}, *player);
    ASSERT_TRUE(answer_until(DUNGEON_FIELD));
    // The hall's keepers are taken off the floor: the fights on the way are
    // not this test's.
    dungeon->charas.resize(1);
    dungeon->exist_charas.resize(1);
    down(SDLK_c);
    ASSERT_EQ(game_state, BLIND_STATE);
    EXPECT_TRUE(hold_until({SDLK_LEFT}, [&] { return at({0, 13}); }));
    EXPECT_TRUE(hold_until({SDLK_UP}, [] { return game_state == DUNGEON_TALK; }));
    up(SDLK_c);
    EXPECT_TRUE(at({0, 0}));
    EXPECT_TRUE(answer_until(FIELD));
    EXPECT_EQ(town->name, "field1");
    EXPECT_TRUE(at({37, 6}));
}

}  // namespace
}  // namespace osk
