// Numbers that would become a cell, a pause or a next state the game cannot
// live with are refused when the line is read, by the game and by the
// builder alike, with the same message naming the file, the line and the
// field.
#include "assets/lines.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "field/line_bounds.hpp"
#include "field/map_file.hpp"
#include "field/script_check.hpp"
#include "small_world.hpp"

#include <gtest/gtest.h>

namespace osk {
namespace {

// The message of the game error `act` throws; "" when it throws none.
template <class F>
std::string error_of(F act) {
    try {
        act();
    } catch (const GameError& e) {
        return e.what();
    }
    return "";
}

// A town "t" of 8 x 8 cells with a story event on (2,2) whose script is
// "s.dat", and one on (7,7) whose story ends the game, its way on; the
// event file's other lines and the script are the test's.
class Bounds : public test::SmallWorldTest {
protected:
    void world_of(const std::string& events, const std::string& script) {
        chips({1, 0, 1, 1});  // chip 3 the shop counter's
        world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\n");
        add_town("t", grid(8),
                 "# the test's town\nTALK,2,2,0,s,-1,-1,1,0,0\n" + events + "TALK,7,7,0,end,-1,-1,1,0,0\n");
        world.add("data", "end.dat", "ENDING\n");
        world.add("data", "s.dat", script);
        world.add("data", "s2.dat", "WAIT,1\n");
    }
    // What the game says: reading the town, then starting its story; with
    // `take_the_move`, then taking the move event on (1,1) the line or the
    // story made.
    std::string game_error(bool take_the_move = false) {
        return error_of([&] {
            build_world("t", {1, 1});
            for (const auto& e : town->events)
                if (auto talk = std::dynamic_pointer_cast<TalkEvent>(e)) {
                    player->start_story(*talk, *town, *dungeon, *msgwnd);
                    break;
                }
            if (auto way = std::dynamic_pointer_cast<MoveEvent>(town->get_event(1, 1)); way && take_the_move)
                town->enter_town(way->dest_map, *player, {way->dest_x, way->dest_y}, DOWN, way->where);
        });
    }
    // What the builder says of the same world: it reads the town as the
    // game does, then checks its places.
    std::string builder_error() {
        return error_of([&] {
            Map read("t", *shop);
            check_places({"t"}, {}, {}, "t");
        });
    }
    void SetUp() override {
        SmallWorldTest::SetUp();
        TalkEvent::texts.clear();
    }
    void TearDown() override { TalkEvent::texts.clear(); }
};

// A line whose coordinate in field `field` is "@". A cell on the line's own
// map (its x in field `cell`) must lie inside the grid too; an arrival cell
// (`cell` 0) lies on a map the line does not know.
struct Crossing {
    const char* line;
    bool in_script;  // a command of the story "s", else a line of the town's event file
    int field, cell;
};

// Past what the pixel arithmetic holds, far below 0, the largest int, the
// first cell past the 8 x 8 grid, and a cell on it.
const std::vector<std::string> VALUES = {"67108864", "-99999999", "2147483647", "8", "3"};

std::string with_value(const Crossing& c, const std::string& value) {
    std::string line = c.line;
    line.replace(line.find('@'), 1, value);
    return line;
}

// The refusal of `value` in the crossing's field: the file, the line and the
// field first, then the value past the limit or the grid it lies outside,
// on one line.
void expect_refusal(const std::string& error, const Crossing& c, const std::string& value) {
    const std::string where = c.in_script ? "s.dat line 1" : "t.evt line 3";
    const bool past_limit = value != "8" && value != "3";
    const int field = past_limit ? c.field : c.cell;
    EXPECT_EQ(error.rfind(where + " field " + std::to_string(field) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(past_limit ? value : "lies outside the 8 x 8 grid of t.map"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST_F(Bounds, TheLineChecksHoldEveryCoordinateToTheLimitAndItsCellToTheGrid) {
    const std::vector<Crossing> crossings = {
        {"CHARA,elder,@,1,0,0,やあ", false, 2, 2},
        {"CHARA,elder,1,@,0,0,やあ", false, 3, 2},
        {"OBJECT,@,1,0", false, 1, 1},
        {"OBJECT,1,@,0", false, 2, 1},
        {"MOVE,@,1,0,t,1,1,0,行く？", false, 1, 1},
        {"MOVE,1,1,0,t,@,1,0,行く？", false, 5, 0},
        {"MOVE,1,1,0,t,1,@,0,行く？", false, 6, 0},
        {"TALK,@,1,0,s2,-1,-1,1,0,0", false, 1, 1},
        {"TALK,1,@,0,s2,-1,-1,1,0,0", false, 2, 1},
        {"SIGNBOARD,@,1,0,看板", false, 1, 1},
        {"SIGNBOARD,1,@,0,看板", false, 2, 1},
        {"SHOP,@,1,店", false, 1, 1},
        {"SHOP,1,@,店", false, 2, 1},
        {"SPAWN,elder,@,1,0,0,やあ", true, 2, 2},
        {"SPAWN,elder,1,@,0,0,やあ", true, 3, 2},
        {"ADD,@,1,0,s2,-1,-1,1,0,0", true, 1, 1},
        {"ADD,1,@,0,s2,-1,-1,1,0,0", true, 2, 1},
        {"WAY,@,1,0,t,1,1,0,行く？", true, 1, 1},
        {"WAY,1,1,0,t,@,1,0,行く？", true, 5, 0},
        {"WAY,1,1,0,t,1,@,0,行く？", true, 6, 0},
        {"MOVE,t,@,1,0,0,0", true, 2, 0},
        {"MOVE,t,1,@,0,0,0", true, 3, 0},
    };
    // One game, for the map chips the lines show.
    world_of("", "WAIT,1\n");
    build_world("t", {1, 1});
    const Ground town{false, false, 8, 8, "t.map"};
    for (const Crossing& c : crossings)
        for (const std::string& value : VALUES) {
            const std::string line = with_value(c, value);
            SCOPED_TRACE(line);
            const std::string error = error_of([&] {
                if (c.in_script) check_story_command(Row{"s.dat", 1, split_fields(line)}, &town);
                else check_event_line(Row{"t.evt", 3, split_fields(line)}, town);
            });
            // An arrival past the grid is left to the map the line leads to.
            if (value == "3" || (value == "8" && c.cell == 0)) EXPECT_EQ(error, "");
            else expect_refusal(error, c, value);
        }
}

TEST_F(Bounds, BadCoordinatesAreRefusedWhereTheyAreRead) {
    // The game reading the town and starting its story, and the builder
    // checking the same world, say the same; an arrival past the grid of
    // the town a way leads to is refused by the builder at the line and by
    // the game on arrival.
    struct Read {
        Crossing crossing;
        const char* value;
    };
    const std::vector<Read> reads = {
        {{"CHARA,elder,@,1,0,0,やあ", false, 2, 2}, "67108864"},
        {{"SIGNBOARD,1,@,0,看板", false, 2, 1}, "8"},
        {{"SHOP,1,@,店", false, 2, 1}, "3"},
        {{"TALK,@,1,0,s2,-1,-1,1,0,0", false, 1, 1}, "-99999999"},  // checked where the story event is made
        {{"TALK,1,@,0,s2,-1,-1,1,0,0", false, 2, 1}, "8"},
        {{"$,0,OBJECT,1,@,0", false, 2, 1}, "2147483647"},  // the inner line as itself
        {{"$,0,OBJECT,1,@,0", false, 2, 1}, "8"},
        {{"MOVE,1,1,0,t,1,@,0,行く？", false, 6, 0}, "-99999999"},
        {{"MOVE,1,1,0,t,@,1,0,行く？", false, 5, 0}, "8"},
        {{"SPAWN,elder,1,@,0,0,やあ", true, 3, 2}, "2147483647"},
        {{"ADD,@,1,0,s2,-1,-1,1,0,0", true, 1, 1}, "8"},
        {{"WAY,1,1,0,t,1,@,0,行く？", true, 6, 0}, "3"},
        {{"WAY,1,1,0,t,@,1,0,行く？", true, 5, 0}, "8"},
        {{"MOVE,t,@,1,0,0,0", true, 2, 0}, "67108864"},
        {{"MOVE,t,1,@,0,0,0", true, 3, 0}, "8"},
    };
    for (const Read& read : reads) {
        const Crossing& c = read.crossing;
        const std::string value = read.value;
        const std::string line = with_value(c, value);
        SCOPED_TRACE(line);
        TalkEvent::texts.clear();
        world_of(c.in_script ? "" : line + "\n", c.in_script ? line + "\n" : "WAIT,1\n");
        const std::string game = game_error();
        if (value == "3") {
            EXPECT_EQ(game, "");
            EXPECT_EQ(builder_error(), "");
            continue;
        }
        if (value == "8" && c.cell == 0) {
            // Refused by the builder, and by the game as the move is taken,
            // naming the line that asked for it.
            const std::string where = c.in_script ? "s.dat line 1" : "t.evt line 3";
            const std::string builder = builder_error();
            EXPECT_EQ(builder.rfind(where + ": arrival (", 0), 0u) << builder;
            EXPECT_NE(builder.find(") lies outside the 8 x 8 grid of t.map"), std::string::npos) << builder;
            EXPECT_EQ(game_error(true), builder);
            continue;
        }
        EXPECT_EQ(builder_error(), game);
        expect_refusal(game, c, value);
    }
}

TEST_F(Bounds, MoveKindsPastTheFloorsADungeonCanHaveAreRefused) {
    // A kind of -2^31 would reach std::abs when the move is taken.
    struct Case {
        const char* name;
        std::string events, script;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a move event of the least int", "MOVE,1,1,0,t,1,1,-2147483648,行く？\n", "WAIT,1\n",
         "t.evt line 3 field 7: move kind -2147483648 is not from -99 to 99 (the floors a dungeon can have)"},
        {"a move event of 100 floors", "MOVE,1,1,0,t,1,1,100,行く？\n", "WAIT,1\n",
         "t.evt line 3 field 7: move kind 100"},
        {"a way of -100 floors", "", "WAY,1,1,0,t,1,1,-100,行く？\n", "s.dat line 1 field 7: move kind -100"},
        {"a story move of the least int", "", "MOVE,t,1,1,-2147483648,0,0\n",
         "s.dat line 1 field 4: move kind -2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TalkEvent::texts.clear();
        world_of(c.events, c.script);
        const std::string game = game_error();
        EXPECT_EQ(game.rfind(c.error, 0), 0u) << game;
        EXPECT_EQ(builder_error(), game);
    }
    const Row move2{"rite.dat", 2, split_fields("MOVE2,field,1,1,-2147483648,0,0")};
    EXPECT_EQ(error_of([&] { check_story_command(move2, nullptr); }).rfind("rite.dat line 2 field 4: move kind", 0),
              0u);
}

TEST_F(Bounds, AStoryIsReadWholeByTheGameAsByTheBuilder) {
    // Each once cut a story short in the game without a word.
    struct Case {
        const char* name;
        std::string script;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"a byte-order mark", "\xEF\xBB\xBFWAIT,1\n", "s.dat line 1: a byte-order mark"},
        {"a blank line", "WAIT,1\n\nWAIT,2\n", "s.dat line 2: a blank line"},
        {"a misspelt keyword", "WAIT,1\nwait,2\n", "s.dat line 2: unknown command \"wait\""},
        {"a comma inside a text", "TALK,elder,1,はい,いいえ\n", "s.dat line 1: TALK takes 3 field(s), found 4"},
        {"a command after MOVE", "MOVE,t,1,1,0,0,0\nWAIT,1\n", "s.dat line 2: a command after MOVE"},
        {"MOVE2 in a town", "MOVE2,t,1,1,0,0,0\n", "s.dat line 1: MOVE2 in a story on a town map"},
        {"a portrait that is not there", "TALK,nobody,1,a\n", "s.dat line 1: no portrait \"nobody\""},
        {"a sound that is not there", "SE,nothing\n", "s.dat line 1: no sound \"nothing\""},
        {"an overlay that is not there", "VE,8,100,10\n", "s.dat line 1: no overlay 8"},
        {"a sheet that is not there", "SPAWN,nobody,1,1,0,0,a\n", "s.dat line 1: no character sheet \"nobody\""},
        {"a script that is not there", "ADD,3,3,0,nosuch,-1,-1,1,0,0\n",
         "s.dat line 1 field 4: data.zip: nosuch.dat: no such member"},
        {"a dungeon without its event file", "MOVE,roguelike,1,1,3,0,0\n",
         "s.dat line 1 field 1: data.zip: roguelike.evt: no such member"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TalkEvent::texts.clear();
        world_of("", c.script);
        const std::string game = game_error();
        EXPECT_EQ(game.rfind(c.error, 0), 0u) << game;
        EXPECT_EQ(builder_error(), game);
        EXPECT_TRUE(TalkEvent::texts.empty()) << "nothing of a refused story is queued";
    }
}

TEST_F(Bounds, StoriesAlwaysEnd) {
    // Pauses past a minute of frames, and next states that leave the game
    // where no key changes anything, are refused when the story or the event
    // file is read.
    struct Case {
        const char* name;
        std::string events, script;
        const char* error;  // the start of the message; "" when sound
    };
    const std::vector<Case> cases = {
        {"the longest pause", "", "WAIT,3600\nVE,0,100,3600\n", ""},
        {"a wait a frame longer", "", "WAIT,1\nWAIT,3601\n", "s.dat line 2 field 1: 3601 frames is longer"},
        {"an overlay held ten minutes", "", "VE,0,100,36000\n", "s.dat line 1 field 3: 36000 frames is longer"},
        {"a wait of the least int", "", "WAIT,-2147483648\n", "s.dat line 1 field 1: -2147483648 frames is below 0"},
        {"the longest wait an int holds", "", "WAIT,2147483647\n", "s.dat line 1 field 1: 2147483647 frames"},
        {"an overlay held for ever", "", "VE,0,100,2147483647\n", "s.dat line 1 field 3: 2147483647 frames"},
        {"a story ending in the field", "", "ADD,3,3,0,s2,-1,-1,1,0,0\n", ""},
        {"a story ending in the clear", "", "ADD,3,3,0,s2,-1,-1,46,0,0\n", ""},
        {"an added story ending in a fight", "", "ADD,3,3,0,s2,-1,-1,17,0,0\n",
         "s.dat line 1 field 7: next state 17 plays a dungeon floor, and the story runs on a town map"},
        {"an added story ending on a floor", "", "ADD,3,3,0,s2,-1,-1,2,0,0\n", "s.dat line 1 field 7: next state 2"},
        {"an added story ending in the pause", "", "ADD,3,3,0,s2,-1,-1,47,0,0\n",
         "s.dat line 1 field 7: next state 47 (the pause)"},
        {"a story event ending on a floor", "TALK,3,3,0,s2,-1,-1,2,0,0\n", "WAIT,1\n",
         "t.evt line 3 field 7: next state 2 plays a dungeon floor"},
        {"a story event ending in the avoid window", "$,0,TALK,3,3,0,s2,-1,-1,26,0,0\n", "WAIT,1\n",
         "t.evt line 3 field 7: next state 26"},
        {"a state past the last", "TALK,3,3,0,s2,-1,-1,48,0,0\n", "WAIT,1\n",
         "t.evt line 3 field 7: next state 48 is not a game state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TalkEvent::texts.clear();
        world_of(c.events, c.script);
        const std::string game = game_error();
        EXPECT_EQ(game.rfind(c.error, 0), 0u) << game;
        EXPECT_EQ(game.empty(), std::string(c.error).empty()) << game;
        EXPECT_EQ(builder_error(), game);
    }
    // A dungeon story may not end in the town's states.
    const Ground floor{true, false, 8, 8, "hall.map"};
    const Row add{"rite.dat", 4, split_fields("ADD,1,1,0,s2,-1,-1,1,0,0")};
    EXPECT_EQ(error_of([&] { check_story_command(add, &floor); }),
              "rite.dat line 4 field 7: next state 1 plays the town map, and the story runs on a dungeon floor");
}

TEST_F(Bounds, ALineWithAFieldMoreThanItsTypeHasIsRefused) {
    // Each type's line as it should be, and with one field more: a comma
    // inside its text. A "$" line's inner line counts whatever its step.
    world_of("", "WAIT,1\n");
    build_world("t", {1, 1});
    const Ground town{false, false, 8, 8, "t.map"};
    struct Case {
        const char* type;
        std::string line;
        int fields;  // after the type
    };
    const std::vector<Case> cases = {
        {"BGM", "BGM,town", 1},
        {"CHARA", "CHARA,elder,1,1,0,0,やあ", 6},
        {"ENEMY", "ENEMY,elder,0,10,5,5,60,1,5,0,0,0,0", 12},
        {"ENEMY2", "ENEMY2,elder,1,1,0,1,10,5,5,60,1,5,0,0,0,0", 15},
        {"MOVE", "MOVE,1,1,0,t,1,1,0,行く？", 8},
        {"TALK", "TALK,1,1,0,s2,-1,-1,1,0,0", 9},
        {"SIGNBOARD", "SIGNBOARD,1,1,0,看板", 4},
        {"SHOP", "SHOP,1,1,店", 3},
        {"OBJECT", "OBJECT,1,1,0", 3},
        {"FOOD", "FOOD,りんご,50", 2},
        {"DOLL", "DOLL,人形,50", 2},
    };
    for (const Case& c : cases)
        for (const std::string gate : {"", "$,2,"}) {
            SCOPED_TRACE(gate + c.line);
            const auto error = [&](const std::string& line) {
                return error_of([&] { check_event_line(Row{"t.evt", 3, split_fields(gate + line)}, town); });
            };
            EXPECT_EQ(error(c.line), "");
            EXPECT_EQ(error(c.line + ",x"), "t.evt line 3: " + std::string(c.type) + " takes " +
                                                std::to_string(c.fields) + " field(s), found " +
                                                std::to_string(c.fields + 1) + " (a comma inside a text?)");
        }
    // A line of no type, and a "$" line without its inner line, are refused
    // as the file is read, before their fields count.
    for (const std::string line : {"NOTE,a,b,c", "$,2"}) {
        SCOPED_TRACE(line);
        const Bytes bytes(line.begin(), line.end());
        EXPECT_NE(error_of([&] { event_file_lines(bytes, "t.evt"); }), "");
    }
}

TEST_F(Bounds, APlayerOutsideTheTownsGridIsRefused) {
    // The new game's start cell on a first town too small for it.
    add_town("field1", grid(4), "");
    const std::string error = error_of([&] { build_world("field1", Main::START_CELL); });
    EXPECT_EQ(error, "arrival (14,10) lies outside the 4 x 4 grid of field1.map");
}

TEST_F(Bounds, ALookupFailureNamesTheLineTheNameCameFrom) {
    struct Case {
        const char* name;
        std::string events, script;
        const char* where;  // the start of the message
        const char* what;   // the name the message gives
    };
    const std::vector<Case> cases = {
        {"a sound", "", "SE,nosuch\n", "s.dat line 1: ", "\"nosuch\""},
        {"a portrait", "", "TALK,nobody,1,やあ\n", "s.dat line 1: ", "\"nobody\""},
        {"an overlay", "", "VE,9,100,10\n", "s.dat line 1: ", "overlay"},
        {"a story's tune", "", "BGM,silence\n", "s.dat line 1: ", "silence.mp3"},
        {"a character sheet", "", "SPAWN,nobody,1,1,0,0,やあ\n", "s.dat line 1: ", "\"nobody\""},
        {"an event file's tune", "BGM,silence\n", "WAIT,1\n", "t.evt line 3: ", "silence.mp3"},
        {"a food for sale", "FOOD,nothing,10\n", "WAIT,1\n", "t.evt line 3: ", "\"nothing\""},
        {"a chip an added story event shows", "", "ADD,1,1,9,s2,-1,-1,1,0,0\n", "s.dat line 1 field 3: ", "chip 9"},
        {"a dungeon a move leads to", "MOVE,1,1,0,nowhere,1,1,2,降りる？\n", "WAIT,1\n",
         "t.evt line 3 field 4: ", "\"nowhere\" is no place (no row in dungeon.dat, no map file nowhere.map)"},
        {"a fixed floor a story moves to", "", "MOVE,nowhere,1,1,-1,0,0\n",
         "s.dat line 1 field 1: ", "\"nowhere\" is no place (no row in dungeon.dat, no map file nowhere.map)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TalkEvent::texts.clear();
        world_of(c.events, c.script);
        const std::string game = game_error();
        EXPECT_EQ(game.rfind(c.where, 0), 0u) << game;
        EXPECT_NE(game.find(c.what), std::string::npos) << game;
        EXPECT_EQ(game.find('\n'), std::string::npos) << game;
    }
}

}  // namespace
}  // namespace osk
