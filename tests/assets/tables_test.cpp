/*
 * Feeds small hand-written tables to the asset loaders and checks what they leave in the static
 * registries, such as Map::images and Dungeon::consts, or the message they refuse with. TablesTest
 * lays out an archive world that satisfies the loaders, which the tests read either through an
 * inner archive reader or by handing table bytes to the _from variants. The registries are shared
 * by the whole process, so tests empty them around their work, and loops over cases reset them for
 * each case. Item and dungeon rows are checked against the map chips already registered, so those
 * tests must fill Map::images and Map::movable_type first.
 */
#include "assets/tables.hpp"

#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "combat/abnormal.hpp"
#include "combat/trans_effect.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/map.hpp"
#include "support.hpp"
#include "ui/window.hpp"

#include <gtest/gtest.h>

namespace osk {
namespace {

// Alpha is fixed at 255, so a colour key is the one kind of transparency these pictures can gain
// on loading.
SDL_Color solid(uint8_t r, uint8_t g, uint8_t b) { return SDL_Color{r, g, b, 255}; }

// Lays a world in which a table can fail only through what a test changes. It also serves tests
// that pass their own bytes, because the files named in those rows still have to be found.
class TablesTest : public ::testing::Test {
protected:
    // The registries are emptied first, since another test in the process may have filled them.
    // The whole world is added before open(), and the inner reader is taken after it.
    void SetUp() override {
        empty_registries();
        // A chip has a magenta 4 by 4 corner on a plain ground, so its top-left pixel differs from
        // the rest. The shade tells the pictures apart: sand is made with 30 and is recognised by
        // reading 30, 30, 0 at (10, 10), well clear of the corner.
        auto chip = [](uint8_t shade) {
            return test::png(32, 32, [shade](int x, int y) {
                return (x < 4 && y < 4) ? solid(255, 0, 255) : solid(shade, shade, 0);
            });
        };
        // Each pixel holds its own coordinates as red and green, so a cell cut from the sheet
        // betrays where it was cut. The values wrap at 256, which leaves 128 by 256 sheets
        // unambiguous, while column 300 of a 480 wide overlay reads 44.
        auto sheet = [](int w, int h) {
            return test::png(w, h, [](int x, int y) { return solid(uint8_t(x), uint8_t(y), 7); });
        };
        // Every sound the game plays, and "pi" a second time.
        std::string sound_table;
        // Built from GAME_SOUNDS rather than typed out, so the table stays complete when a sound
        // is added to that list. A table lacking one of them is refused.
        for (const GameSound& s : GAME_SOUNDS) {
            sound_table += std::string(s.name) + "," + s.name + ".wav\n";
            world.add("se", std::string(s.name) + ".wav", test::wav(50));
        }
        // The repeated name must not add an entry: the test expects exactly as many sounds as
        // GAME_SOUNDS has.
        world.add("data", "sound.dat", sound_table + "pi,pi2.wav\n");
        world.add("se", "pi2.wav", test::wav(200));
        // Two rows name the same sheet under different numbers, and the middle row ends in CRLF.
        // Keyed by name, they give two entries, and a carriage return left on "slime" would look
        // for a picture that is not there.
        world.add("data", "charachip.dat", "1,elder\n2,slime\r\n3,elder\n");
        world.add("charachip", "elder.png", sheet(128, 128));
        world.add("charachip", "slime.png", sheet(128, 128));
        // These two sheets are in no row of charachip.dat, yet load_charachips needs them. They
        // are twice as tall as the others.
        world.add("charachip", "human.png", sheet(128, 256));
        world.add("charachip", "dragon.png", sheet(128, 256));
        // All three rows start with 9, so only their position can give the indices 0, 1 and 2. The
        // third field becomes the movable type and the fourth turns the colour key on: rock has 0
        // and 1, so it is not walkable and is keyed.
        world.add("data", "mapchip.dat", "9,grass,1,0\n9,rock,0,1\n9,sand,2,0\n");
        world.add("mapchip", "grass.png", chip(10));
        world.add("mapchip", "rock.png", chip(20));
        world.add("mapchip", "sand.png", chip(30));
        // The same name stands under FOOD and DOLL to show that names are kept apart by kind. The
        // blanks around 0.5 must be tolerated in a number, although a blank after the kind is an
        // error.
        world.add("data", "item.dat",
                  "FOOD,21,姫りんご,0,15,おなかが少しだけ回復する\n"
                  "DOLL,30,姫りんご,2, 0.5 ,ちからが上がる\n");
        // After the name come the weight, the floor chip, the wall chip and the two frame bounds
        // of the avoid window. For "cave" these are 0.44, 42, 43, 12 and 30.
        world.add("data", "dungeon.dat", "roguelike,0.45,40,41,20,40\ncave,0.44,42,43,12,30\n");
        // The leading blanks of the second line belong to the name. The picture and the registry
        // key both carry them, so a loader that trimmed the line would not find its file.
        world.add("data", "charaimages.dat", "player1\n  elder the wise\n");
        world.add("charaimage", "player1.png", chip(40));
        world.add("charaimage", "  elder the wise.png", chip(50));
        // The eight overlays the game draws; the first numbers are not read.
        world.add("data", "effect.dat", "5,flash\n5,flash\n0,dark\n3,dark\n4,dark\n5,dark\n6,dark\n7,dark\n");
        // Two pictures serve all eight rows, so the number of overlays must come from the rows and
        // not from the files.
        world.add("effect", "flash.png", sheet(480, 480));
        world.add("effect", "dark.png", sheet(480, 480));
        // Sheets for the conditions, 128 by 128 so that each one cuts into 16 cells of 32 by 32.
        for (const char* n : {"poison", "blind", "bind", "host", "cold", "curse", "poisoned", "blinded",
                              "magic_receive", "hosted", "colded", "cursed"})
            world.add("animation", std::string(n) + ".png", sheet(128, 128));
        world.open();
        data = open_inner("data");
    }
    // The registries are static and outlive the fixture, so pictures left here would leak into the
    // next test.
    void TearDown() override { empty_registries(); }
    test::FixtureArchive world;
    std::shared_ptr<ArchiveReader> data;
};

// Loads the full table, with its repeated row, through the archive reader.
TEST_F(TablesTest, SoundsByNameLaterLinesReplace) {
    load_sounds(*data);
    ASSERT_EQ(sounds().size(), std::size(GAME_SOUNDS));
    EXPECT_DOUBLE_EQ(sound("pi").volume(), 0.2);
    EXPECT_DOUBLE_EQ(sound("step").volume(), 0.2);
    // Asking by a name that was not loaded is a data error, not an empty sound.
    EXPECT_THROW(sound_named("missing"), DataError);
}

TEST_F(TablesTest, CharacterSheetsAndThePlayersTwo) {
    load_charachips(*data);
    // Four entries from three rows: "elder" counts once, "slime" once, and "human" and "dragon"
    // come without a row.
    ASSERT_EQ(Character::images.size(), 4u);
    // 128 by 128 pixels in cells of 32 make 4 columns by 4 rows, hence 16. The 256 tall sheets
    // below have 8 rows, hence 32.
    EXPECT_EQ(Character::images.at("elder").size(), 16u);
    EXPECT_EQ(Character::images.at("slime").size(), 16u);  // CRLF line
    EXPECT_EQ(Character::images.at("human").size(), 32u);
    EXPECT_EQ(Character::images.at("dragon").size(), 32u);
    // Cell 5 of a 16-cell sheet starts at (32, 32).
    EXPECT_EQ(get_at(Character::images.at("elder")[5].get(), 1, 2), (Color{33, 34, 7}));
    // Row 7 of the player's sheet: cell 28 starts at (0, 224).
    EXPECT_EQ(get_at(Character::images.at("human")[28].get(), 1, 1), (Color{1, 225, 7}));
}

TEST_F(TablesTest, MapChipsByLinePosition) {
    load_mapchips(*data);
    // An assertion, because the checks below index up to 2 and would run off a shorter vector.
    ASSERT_EQ(Map::images.size(), 3u);
    // Runs parallel to Map::images: the entry at an index belongs to the picture at that index.
    EXPECT_EQ(Map::movable_type, (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(has_colorkey(Map::images[0].get()));
    EXPECT_TRUE(has_colorkey(Map::images[1].get()));
    EXPECT_EQ(get_at(Map::images[2].get(), 10, 10), (Color{30, 30, 0}));
}

// Loads four tables in one go, since dungeons and items only need chips to exist and the other two
// need nothing from them.
TEST_F(TablesTest, ItemsDungeonsPortraitsAndOverlays) {
    // The items lie on chips 21 and 30; the dungeons' floors are 40 and 42.
    Map::images.assign(44, blank_surface(32, 32));
    // The highest chip used is the wall 43, so 44 entries are just enough. All start as not
    // walkable, which suits the walls 41 and 43; the two floors are then opened, because a floor
    // chip must be walkable.
    Map::movable_type.assign(44, 0);
    Map::movable_type[40] = Map::movable_type[42] = 1;
    load_dungeon(*data);
    load_items(*data);
    load_charaimages(*data);
    load_effects(*data);
    const auto& food = Map::items.at("FOOD").at("姫りんご");
    // The pair is the status key and the amount, taken from the fourth and fifth fields of the
    // row.
    EXPECT_EQ(food.status, (std::pair<int, double>{0, 15}));
    const auto& doll = Map::items.at("DOLL").at("姫りんご");  // one name under both kinds
    EXPECT_EQ(doll.mapchip, 30);
    EXPECT_EQ(doll.status, (std::pair<int, double>{2, 0.5}));
    EXPECT_EQ(doll.explain, "ちからが上がる");
    EXPECT_EQ(Map::items.size(), 2u);
    // Asserted before the lookups by name, which would throw if a row had been dropped.
    ASSERT_EQ(Dungeon::consts.size(), 2u);
    EXPECT_EQ(Dungeon::consts.at("roguelike").floor, 40);
    EXPECT_DOUBLE_EQ(Dungeon::consts.at("cave").turing, 0.44);
    EXPECT_EQ(Dungeon::consts.at("cave").max_flame, 30);
    EXPECT_EQ(CharacterWindow::images.size(), 2u);
    EXPECT_EQ(CharacterWindow::images.count("  elder the wise"), 1u);
    EXPECT_TRUE(has_colorkey(CharacterWindow::images.at("player1").get()));
    ASSERT_EQ(TransEffect::images.size(), 8u);  // one picture twice: two overlays
    // Compares the pointers: rows 0 and 1 both name "flash", but each overlay owns a surface, so a
    // change to one cannot show in the other.
    EXPECT_NE(TransEffect::images[0], TransEffect::images[1]);
    EXPECT_FALSE(has_colorkey(TransEffect::images[2].get()));
}

// The first call passes no reader and must find the sheets by itself; the second is handed an open
// one. The second call also runs over filled registries, which has to leave 16 cells for BIND and
// not 32.
TEST_F(TablesTest, ConditionSheetsWithAndWithoutAReader) {
    load_abnormal();
    ASSERT_EQ(MakeAbnormal::images.size(), 6u);
    for (int key : {POISON, BLIND, BIND, HOST, COLD, CURSE}) {
        EXPECT_EQ(MakeAbnormal::images.at(key).size(), 16u);
        EXPECT_EQ(AddAbnormal::images.at(key).size(), 16u);
    }
    // Kept in a variable because load_abnormal takes a plain pointer and the reader has to live
    // through the call.
    auto anime = open_inner("animation");
    load_abnormal(anime.get());
    EXPECT_EQ(AddAbnormal::images.at(BIND).size(), 16u);
}

// Every row here ends in some kind of GameError. EXPECT_THROW accepts derived classes, so a case
// does not say whether the table or the archive was at fault.
TEST(TablesErrors, EachFailureEndsLoading) {
    struct Case {
        const char* name;
        std::string table, text;
        // The loaders are held as values, so one loop can drive tables of different kinds.
        std::function<void(const ArchiveReader&)> load;
    };
    const std::vector<Case> cases = {
        {"a blank line", "sound.dat", "pi,pi.wav\n\n", load_sounds},
        {"too few fields", "mapchip.dat", "0,grass,1\n", load_mapchips},
        {"a bad integer", "charachip.dat", "1a,elder\n", load_charachips},
        {"a kind with a blank", "item.dat", "FOOD ,21,x,0,15,e\n", load_items},
        {"a lower-case kind", "item.dat", "food,21,x,0,15,e\n", load_items},
        {"a bad real", "dungeon.dat", "cave,0.4.5,1,2,3,4\n", load_dungeon},
        {"an empty portrait line", "charaimages.dat", "\n", load_charaimages},
        {"a missing picture", "effect.dat", "0,nothing\n", load_effects},
        {"a missing sound", "sound.dat", "pi,gone.wav\n", load_sounds},
        {"bad UTF-8", "item.dat", "FOOD,21,\xFF,0,15,e\n", load_items},
        {"an item on a chip without a picture", "item.dat", "FOOD,0,x,0,15,e\n", load_items},
    };
    // Every case gets fresh registries and an archive of its own. With no map chips registered,
    // chip 0 has no picture, which is what the last case relies on.
    for (const auto& c : cases) {
        empty_registries();
        test::FixtureArchive world;
        world.add("data", c.table, c.text);
        // Laid in every case, so that the rows naming "pi" and the sheets the character loader
        // needs without a row are not what fails.
        world.add("se", "pi.wav", test::wav(10));
        world.add("charachip", "human.png", test::png(128, 256, [](int, int) { return solid(1, 2, 3); }));
        world.add("charachip", "dragon.png", test::png(128, 256, [](int, int) { return solid(1, 2, 3); }));
        world.open();
        auto data = open_inner("data");
        EXPECT_THROW(c.load(*data), GameError) << c.name;
    }
    // A missing table too.
    EXPECT_THROW(load_dungeon(*open_inner("data")), ArchiveError);
    empty_registries();
}

// Runs `load`, which should throw a data error whose message starts with
// `error`, or pass when `error` is empty.
template <class F>
void expect_refusal(F load, const std::string& error) {
    // Only DataError is caught. Another exception passes through to the test framework and fails
    // the test, so a case cannot pass on the wrong kind of error.
    try {
        load();
        EXPECT_TRUE(error.empty()) << "loaded, expected " << error;
    } catch (const DataError& e) {
        EXPECT_FALSE(error.empty()) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind(error, 0), 0u) << e.what();
    }
}

// Four map chips as mapchip.dat leaves them: 0 and 2 walkable, 1 and 3 not.
void four_chips() {
    // Emptying first also drops the items and dungeons of the case before. Chip 4 is then the
    // first number without a picture.
    empty_registries();
    Map::images.assign(4, blank_surface(32, 32));
    Map::movable_type = {1, 0, 1, 0};
}

TEST(TablesErrors, DungeonRowsOutsideTheBoundsAreRefused) {
    const std::string first = "roguelike,0.45,0,1,20,40\n";
    struct Case {
        const char* name;
        std::string row;
        const char* error;  // the start of the message, or "" when the rows load
    };
    // The accepted ranges are 0.42 to 0.48 for the weight, 0 to 20 for the opening frame and up to
    // 76 for the closing one, with at least 10 frames between. "hall" with 0 and 10 just passes,
    // while 12 and 21 leave 9 and fail. Each bad row breaks one rule, so the field in the message
    // shows which check caught it.
    const std::vector<Case> cases = {
        {"the bounds themselves", "cave,0.42,2,3,20,76\nhall,0.48,0,1,0,10\n", ""},
        {"a weight under 0.42", "cave,0.419,0,1,10,30\n", "dungeon.dat line 2 field 1: weight 0.419"},
        {"a weight over 0.48", "cave,0.481,0,1,10,30\n", "dungeon.dat line 2 field 1"},
        {"a weight of 0", "cave,0,0,1,10,30\n", "dungeon.dat line 2 field 1"},
        {"a floor chip without a picture", "cave,0.45,4,1,10,30\n", "dungeon.dat line 2 field 2: map chip 4"},
        {"a negative wall chip", "cave,0.45,0,-1,10,30\n", "dungeon.dat line 2 field 3: map chip -1"},
        {"a floor chip of wall", "cave,0.45,1,3,10,30\n", "dungeon.dat line 2 field 2: floor chip 1 is not walkable"},
        {"a wall chip of floor", "cave,0.45,0,2,10,30\n", "dungeon.dat line 2 field 3: wall chip 2 is walkable"},
        {"a window opening before frame 0", "cave,0.45,0,1,-1,30\n", "dungeon.dat line 2 field 4: min_flame -1"},
        {"a window opening after frame 20", "cave,0.45,0,1,21,40\n", "dungeon.dat line 2 field 4"},
        {"a window opening after it closes", "cave,0.45,0,1,20,19\n", "dungeon.dat line 2 field 5"},
        {"a window closing after frame 76", "cave,0.45,0,1,20,77\n", "dungeon.dat line 2 field 5"},
        {"a window of 9 frames", "cave,0.45,0,1,12,21\n", "dungeon.dat line 2 field 5: a window of 9"},
        {"a second row of one name", "cave,0.45,0,1,10,30\ncave,0.45,0,1,10,30\n",
         "dungeon.dat line 3 field 0: a second row of \"cave\" (the first is line 2)"},
    };
    // SCOPED_TRACE adds the case name to a failure, including those raised inside expect_refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        four_chips();
        const std::string table = first + c.row;
        expect_refusal([&] { load_dungeon_from(Bytes(table.begin(), table.end())); }, c.error);
    }
    empty_registries();
}

TEST(TablesErrors, ItemRowsOutsideTheBoundsAreRefused) {
    const std::string first = "FOOD,0,姫りんご,0,15,おなか\nDOLL,1,人形,7,1,飾り\n";
    struct Case {
        const char* name;
        std::string row;
        const char* error;  // the start of the message, or "" when the rows load
    };
    // The amount is bounded by kind and key: a food of key 0 or 1 takes up to 100, of key 4 up to
    // 1, of key 5 from 1 to 4, and a doll of key 3 up to 60. Amounts are read as reals, so 3e9 and
    // 1e300 reach the range check and are refused there before they could overflow an int. The
    // accepted rows use "a" as both a FOOD and a DOLL, since names must be unique only within a
    // kind.
    const std::vector<Case> cases = {
        {"the keys that act, at their bounds",
         "FOOD,1,a,5,1,x\nFOOD,1,b,9,0,x\nFOOD,1,c,14,1,x\nFOOD,1,d,1,100,x\nFOOD,1,e,2,1,x\nFOOD,1,f,5,4,x\n"
         "DOLL,1,g,0,4,x\nDOLL,1,h,3,60,x\nDOLL,1,i,14,1,x\nDOLL,1,a,0,0,x\n",
         ""},
        {"a food of key 6", "FOOD,1,a,6,1,x\n", "item.dat line 3 field 3: a food of status key 6"},
        {"a food of key 8", "FOOD,1,a,8,1,x\n", "item.dat line 3 field 3"},
        {"a food of key 15", "FOOD,1,a,15,1,x\n", "item.dat line 3 field 3"},
        {"a food of key -1", "FOOD,1,a,-1,1,x\n", "item.dat line 3 field 3"},
        {"a doll of key 15", "DOLL,1,a,15,1,x\n", "item.dat line 3 field 3: a doll of status key 15"},
        {"a doll of key -1", "DOLL,1,a,-1,1,x\n", "item.dat line 3 field 3"},
        {"a food that hurts", "FOOD,1,a,1,-5,x\n", "item.dat line 3 field 4: amount -5 is not from 0 to 100"},
        {"a food past a full stomach", "FOOD,1,a,0,101,x\n", "item.dat line 3 field 4"},
        {"a buff past its cap", "FOOD,1,a,4,1.5,x\n", "item.dat line 3 field 4: amount 1.5 is not from 0 to 1"},
        {"a speed under 1", "FOOD,1,a,5,0.5,x\n", "item.dat line 3 field 4: amount 0.5 is not from 1 to 4"},
        {"a cure of a huge amount", "FOOD,1,a,9,1e300,x\n", "item.dat line 3 field 4"},
        {"a doll that feeds", "DOLL,1,a,0,-1,x\n", "item.dat line 3 field 4"},
        {"a defence doll near 2^31", "DOLL,1,a,3,2147483000,x\n",
         "item.dat line 3 field 4: amount 2147483000 is not from 0 to 60"},
        {"a defence doll past 2^31", "DOLL,1,a,3,3e9,x\n", "item.dat line 3 field 4"},
        {"a negative defence doll", "DOLL,1,a,3,-1,x\n", "item.dat line 3 field 4"},
        {"a second food of one name", "FOOD,1,姫りんご,0,30,x\n",
         "item.dat line 3 field 2: a second FOOD named \"姫りんご\" (the first is line 1)"},
        {"a second doll of one name", "DOLL,1,x,2,1,x\nDOLL,1,x,2,1,x\n", "item.dat line 4 field 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        four_chips();
        const std::string table = first + c.row;
        expect_refusal([&] { load_items_from(Bytes(table.begin(), table.end())); }, c.error);
    }
    empty_registries();
}

// No rows is a valid table for characters and map chips, unlike sound.dat and effect.dat, which
// must cover what the game uses.
TEST(TablesErrors, EmptyTablesLeaveRegistriesEmpty) {
    empty_registries();
    test::FixtureArchive world;
    for (const char* t : {"charachip.dat", "mapchip.dat"}) world.add("data", t, std::string());
    world.add("charachip", "human.png", test::png(128, 256, [](int, int) { return solid(1, 2, 3); }));
    world.add("charachip", "dragon.png", test::png(128, 256, [](int, int) { return solid(1, 2, 3); }));
    world.open();
    auto data = open_inner("data");
    // Needs the two sheets above even with an empty table, because it loads them whatever the rows
    // say.
    load_charachips(*data);
    load_mapchips(*data);
    EXPECT_EQ(Character::images.size(), 2u);  // only "human" and "dragon"
    EXPECT_TRUE(Map::images.empty());
    EXPECT_TRUE(Map::movable_type.empty());
    empty_registries();
}

// Rows that are well formed are not enough: after reading, the loader must hold every name in
// GAME_SOUNDS, and it reports the first one absent in that order.
TEST_F(TablesTest, ASoundTableWithoutASoundTheGamePlaysIsRefused) {
    // Without the first of the game's sounds, or without its last.
    const std::string last = GAME_SOUNDS[std::size(GAME_SOUNDS) - 1].name;
    // Leaves out just one name, so the message has to name that sound and its use. This shows the
    // check reaches the end of the list and does not stop at the first entry.
    std::string all_but_last;
    for (const GameSound& s : GAME_SOUNDS)
        if (s.name != last) all_but_last += std::string(s.name) + "," + s.name + ".wav\n";
    struct Case {
        const char* name;
        std::string table;
        std::string error;
    };
    // The "chime" row loads an existing file under a name the game does not play, which is allowed
    // but does not stand in for "pi".
    const std::vector<Case> cases = {
        {"an empty table", "",
         "sound.dat: no sound \"pi\", which the game plays for the beep of the menus, the "
         "messages and the title"},
        {"all but the last", all_but_last,
         "sound.dat: no sound \"" + last + "\", which the game plays for " +
             GAME_SOUNDS[std::size(GAME_SOUNDS) - 1].use},
        {"only a story's sound", "chime,pi.wav\n", "sound.dat: no sound \"pi\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        empty_registries();
        try {
            load_sounds_from(Bytes(c.table.begin(), c.table.end()));
            // Reached only if loading succeeded. It is a non-fatal failure, so the remaining cases
            // still run.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

// The game picks overlays by index, so a short table is refused at load with the first index it
// lacks.
TEST_F(TablesTest, AnOverlayTableWithoutAnOverlayTheGameDrawsIsRefused) {
    // Cut short before the flash, within the danger tint, and before the
    // last overlay the game draws.
    const auto rows = [](int n) {
        // Gives n rows that all name "dark", so indices 0 to n - 1 exist and n is the first one
        // absent. With 4 rows the message must speak of overlay 4, although the use it quotes
        // covers 1 to 6.
        std::string table;
        for (int i = 0; i < n; ++i) table += std::to_string(i) + ",dark\n";
        return table;
    };
    struct Case {
        int rows;
        std::string error;
    };
    const std::vector<Case> cases = {
        {0,
         "effect.dat: no overlay 0 (it has 0), which the game draws for the flash of the avoid window, of a status "
         "attack's dodge window and of a sprung trap"},
        {4,
         "effect.dat: no overlay 4 (it has 4), which the game draws for the danger tint while enemies chase the hero, "
         "from 1 (the nearest) to 6 (the farthest)"},
        {7,
         "effect.dat: no overlay 7 (it has 7), which the game draws for the darkening of an enemy's magic wind-up and "
         "of the form change"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        empty_registries();
        const std::string table = rows(c.rows);
        expect_refusal([&] { load_effects_from(Bytes(table.begin(), table.end())); }, c.error);
    }
    empty_registries();
    // The counterpart of the case with 7 rows: one more row is enough, so 8 is the smallest table
    // accepted.
    const std::string eight = rows(8);
    load_effects_from(Bytes(eight.begin(), eight.end()));
    EXPECT_EQ(TransEffect::images.size(), 8u);
}

// Covers the seven tables that are read row by row. A comma cannot be escaped, so a surplus field
// is the one sign that a text was split, and the row is refused instead of being cut short.
TEST_F(TablesTest, ARowWithMoreFieldsThanItsTableHasIsRefused) {
    // A comma inside a text shows as one more field.
    struct Case {
        std::string table, text;
        std::function<void(const Bytes&)> load;
        const char* error;
    };
    // A trailing comma counts too: "1,rock,0,1," splits into five fields, the last one empty.
    // Where the bad row is the second, the first is good and names a file of the fixture, so the
    // line number in the message is tested as well.
    const std::vector<Case> cases = {
        {"sound.dat", "pi,pi.wav\nstep,step.wav,loud\n", load_sounds_from,
         "sound.dat line 2: a row takes 2 field(s), found 3 (a comma inside a text?)"},
        {"charachip.dat", "1,elder,old\n", load_charachips_from,
         "charachip.dat line 1: a row takes 2 field(s), found 3 (a comma inside a text?)"},
        {"mapchip.dat", "0,grass,1,0\n1,rock,0,1,\n", load_mapchips_from,
         "mapchip.dat line 2: a row takes 4 field(s), found 5 (a comma inside a text?)"},
        {"item.dat", "FOOD,0,姫りんご,0,15,甘い,とても甘い\n", load_items_from,
         "item.dat line 1: a row takes 6 field(s), found 7 (a comma inside a text?)"},
        {"charaimages.dat", "player1\nelder, the wise\n", load_charaimages_from,
         "charaimages.dat line 2: a row takes 1 field(s), found 2 (a comma inside a text?)"},
        {"dungeon.dat", "roguelike,0.45,0,1,10,30,\n", load_dungeon_from,
         "dungeon.dat line 1: a row takes 6 field(s), found 7 (a comma inside a text?)"},
        {"effect.dat", "0,flash\n1,dark,2\n", load_effects_from,
         "effect.dat line 2: a row takes 2 field(s), found 3 (a comma inside a text?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The dungeon and item rows use chips 0 and 1, which must exist and be a floor and a wall,
        // so that only the field count is wrong.
        four_chips();
        expect_refusal([&] { c.load(Bytes(c.text.begin(), c.text.end())); }, c.error);
    }
    empty_registries();
}

}  // namespace
}  // namespace osk
