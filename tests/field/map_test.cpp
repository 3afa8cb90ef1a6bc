#include "field/map.hpp"

#include "actors/player.hpp"
#include "assets/archive.hpp"
#include "assets/tables.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/sprite.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/map_file.hpp"
#include "support.hpp"
#include "ui/command_window.hpp"

#include <climits>
#include <gtest/gtest.h>

namespace osk {
namespace {

Bytes le(std::initializer_list<int32_t> words, std::initializer_list<uint8_t> rest) {
    Bytes b;
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
    b.insert(b.end(), rest);
    return b;
}

TEST(MapFile, Decoding) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool ok;
        int row, col, outside;
        std::vector<std::vector<int>> cells;
    };
    const std::vector<Case> cases = {
        {"well-formed", le({2, 3}, {9, 1, 2, 3, 4, 5, 6}), true, 2, 3, 9, {{1, 2, 3}, {4, 5, 6}}},
        {"extra bytes are ignored", le({1, 2}, {0, 7, 8, 99, 99}), true, 1, 2, 0, {{7, 8}}},
        {"an empty grid", le({0, 5}, {4}), true, 0, 5, 4, {}},
        {"a negative size", le({-1, 3}, {4, 1, 2, 3}), true, -1, 3, 4, {}},
        {"shorter than its header", le({2}, {0, 0}), false, 0, 0, 0, {}},
        {"shorter than its grid", le({2, 2}, {0, 1, 2, 3}), false, 0, 0, 0, {}},
        {"sizes whose cell count overflows", le({INT_MAX, INT_MAX}, {0, 1}), false, 0, 0, 0, {}},
        {"a size past the farthest cell", le({0, (1 << 20) + 1}, {0}), false, 0, 0, 0, {}},
        {"the farthest negative size", le({INT_MIN, 3}, {4}), true, -1, 3, 4, {}},
    };
    for (const auto& c : cases) {
        if (!c.ok) {
            try {
                decode_map_file(c.bytes, "town.map");
                ADD_FAILURE() << c.name;
            } catch (const DataError& e) {
                EXPECT_EQ(std::string(e.what()).rfind("town.map", 0), 0u) << e.what();
            }
            continue;
        }
        MapFile m = decode_map_file(c.bytes, "town.map");
        EXPECT_EQ(m.row, c.row) << c.name;
        EXPECT_EQ(m.col, c.col) << c.name;
        EXPECT_EQ(m.default_chip, c.outside) << c.name;
        EXPECT_EQ(m.cells, c.cells) << c.name;
    }
    MapFile m = decode_map_file(le({1, 2}, {3, 1, 2}), "a.map");
    EXPECT_EQ(encode_map_file(m), le({1, 2}, {3, 1, 2}));
    EXPECT_NO_THROW(check_map_chips(m, 4, "a.map"));
    EXPECT_THROW(check_map_chips(m, 3, "a.map"), DataError);  // the outside chip 3
    // A chip is one byte: a number that does not fit is refused, not cut.
    for (const auto& [outside, cell] : {std::pair{256, 1}, std::pair{1, 300}, std::pair{0, -1}}) {
        SCOPED_TRACE(std::to_string(outside) + " " + std::to_string(cell));
        EXPECT_THROW(encode_map_file(MapFile{1, 1, outside, {{cell}}}), RangeError);
    }
    EXPECT_EQ(encode_map_file(MapFile{1, 1, 255, {{255}}}), le({1, 1}, {255, 255}));
}

ItemCommandWindow& shop_window() {
    // The shop window's cursor picture comes from the archive.
    static ItemCommandWindow* w = nullptr;
    if (!w) {
        test::FixtureArchive cursor;
        cursor.add("data", "cursor2.png", test::png(8, 8, [](int, int) { return SDL_Color{255, 0, 255, 255}; }));
        cursor.open();
        w = new ItemCommandWindow(Rectangle(0, 0, 10, 10), nullptr, false);
    }
    return *w;
}

// A small world: chips 0 grass (walkable), 1 wall (blocked), 2 rock object
// (blocked), 3 the shop, 4 sign; a 16-cell sheet "elder"; maps and event files.
class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        shop_window().item_stock.clear();
        const Color colours[] = {{0, 160, 0}, {90, 90, 90}, {120, 80, 40}, {200, 200, 0}, {160, 100, 40}};
        Map::images.clear();
        Map::movable_type = {1, 0, 0, 0, 0};
        for (Color c : colours) {
            Surface s = blank_surface(32, 32);
            fill(s.get(), c);
            Map::images.push_back(s);
        }
        Map::items = ItemCatalogue{{"FOOD", {{"姫りんご", {4, {0, 15}, "おなか"}}}},
                                   {"DOLL", {{"わら人形", {4, {14, 1}, "呪い"}}}}};
        std::vector<Surface> cells;
        for (int i = 0; i < 16; ++i) cells.push_back(blank_surface(32, 32));
        Character::images["elder"] = cells;
        Character::images["human"] = std::vector<Surface>(32, cells[0]);
        MapFile town;
        town.row = 4;
        town.col = 5;
        town.default_chip = 1;
        town.cells = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
        world.add("data", "town.map", encode_map_file(town));
        world.add("data", "other.map", encode_map_file(town));
        world.add("data", "town.evt",
                  "# the town\r\n"
                  "CHARA,elder,3,0,2,0,ようこそ/町へ\r\n"
                  "OBJECT,2,2,2\r\n"
                  "SIGNBOARD,4,3,4,北は森\r\n"
                  "SHOP,4,0,よろず屋\r\n"
                  "MOVE,0,3,0,other,1,1,0,となり町へ行きますか？\r\n"
                  "TALK,1,3,0,intro,-1,-1,1,1,1\r\n"
                  "TALK,2,3,0,later,0,2,1,0,0\r\n"
                  "FOOD,姫りんご,30\r\n"
                  "FOOD,姫りんご,35\r\n"
                  "DOLL,わら人形,500\r\n"
                  "$,2,CHARA,elder,0,0,0,1,二番目の話\r\n"
                  "$,0,OBJECT,0,1,2\r\n"
                  "$,0,$,5,broken\r\n"
                  " \t\r\n"
                  "BGM,first\r\n"
                  "BGM,second\r\n");
        world.add("data", "other.evt", "CHARA,elder,2,2,0,1,となりの人\n");
        for (const char* story : {"intro.dat", "later.dat"}) world.add("data", story, "WAIT,1\n");
        world.add("bgm", "first.mp3", std::string("not played"));
        world.add("bgm", "second.mp3", std::string("not played"));
        world.open();
        load_map_files(*open_inner("data"));  // the places and the files the lines name
        game_story = 0;
        set_game_state(FIELD);
    }
    void TearDown() override {
        Map::images.clear();
        Map::movable_type.clear();
        Map::items = ItemCatalogue{{"FOOD", {}}, {"DOLL", {}}};
        Map::map_files.clear();
        Map::data_files.clear();
        Character::images.erase("elder");
        Character::images.erase("human");
        game_story = 0;
    }
    test::FixtureArchive world;
};

TEST_F(MapTest, EventFileMakesEveryKindInFileOrder) {
    ItemCommandWindow& shop = shop_window();
    Map town("town", shop);
    EXPECT_EQ(town.row, 4);
    EXPECT_EQ(town.col, 5);
    ASSERT_EQ(town.charas.size(), 1u);
    EXPECT_EQ(town.charas[0]->message.value(), "ようこそ/町へ");
    EXPECT_EQ(town.charas[0]->direction, LEFT);
    // OBJECT, SIGNBOARD, SHOP, MOVE, TALK, TALK, then the "$,0" object.
    ASSERT_EQ(town.events.size(), 7u);
    EXPECT_NE(dynamic_cast<Object*>(town.events[0].get()), nullptr);
    EXPECT_EQ(dynamic_cast<Signboard&>(*town.events[1]).message, "北は森");
    auto& shopev = dynamic_cast<Shop&>(*town.events[2]);
    EXPECT_EQ(shopev.message, "「よろず屋」と書かれている/何をしますか？");
    EXPECT_EQ(shopev.mapchip, 3);
    auto& move = dynamic_cast<MoveEvent&>(*town.events[3]);
    EXPECT_EQ(move.dest_map, "other");
    EXPECT_EQ(move.roglike, 0);
    EXPECT_EQ(move.where, "town.evt line 6");  // what each line made keeps its line
    EXPECT_EQ(dynamic_cast<TalkEvent&>(*town.events[4]).name, "intro");
    EXPECT_EQ(town.events[6]->y, 1);
    EXPECT_EQ(town.events[6]->rect, Rectangle(0, 32, 32, 32));
    // Stock in file order with each line's price.
    ASSERT_EQ(shop.item_stock.size(), 3u);
    EXPECT_EQ(shop.item_stock[0]->price, 30);
    EXPECT_EQ(shop.item_stock[1]->price, 35);
    EXPECT_NE(dynamic_cast<Doll*>(shop.item_stock[2].get()), nullptr);
    EXPECT_EQ(shop.item_stock[0]->explain, "おなか");
    // The last BGM line decides the tune; nothing plays yet.
    EXPECT_EQ(town.bgm_file.name, "second.mp3");
    EXPECT_TRUE(town.bgm_play);
    // The story filter: at step 3 the TALK of step 2 stays out, the
    // negative step comes in; "$,2" lines need step 2.
    game_story = 3;
    town.create("town");
    EXPECT_TRUE(shop.item_stock.empty());  // the shop's goods go with the old town
    town.load_event();
    EXPECT_EQ(town.events.size(), 5u);
    game_story = 2;
    town.create("town");
    town.load_event();
    EXPECT_EQ(town.charas.size(), 2u);
    EXPECT_EQ(town.events.size(), 6u);
}

TEST_F(MapTest, BadLinesNameTheFileAndLine) {
    struct Case {
        const char* name;
        std::string line;
        const char* where;
    };
    const std::vector<Case> cases = {
        {"a direction past 7", "CHARA,elder,1,1,8,0,x", "bad.evt line 2"},
        {"a negative townsperson direction", "CHARA,elder,1,1,-1,0,x", "bad.evt line 2"},
        {"a state number past 47", "TALK,1,1,0,s,0,0,48,0,0", "bad.evt line 2"},
        {"a field that does not parse", "OBJECT,1,x,0", "bad.evt line 2"},
        {"too few fields", "SIGNBOARD,1,1,4", "bad.evt line 2"},
        {"an enemy in a town", "ENEMY2,elder,1,1,0,1,10,10,10,10,1,5,0,0,0,0", "bad.evt"},
        {"a chip past the table", "OBJECT,1,1,9", "bad.evt line 2"},
        {"an unknown sheet", "CHARA,nobody,1,1,0,0,x", "bad.evt line 2"},
        {"a doll on a food line", "FOOD,わら人形,10", "bad.evt line 2"},
        // A line the game would drop without a word.
        {"a type in lower case", "chara,elder,1,1,0,0,x", "bad.evt line 2: unknown line type \"chara\""},
        {"a blank before the type", " CHARA,elder,1,1,0,0,x", "bad.evt line 2: unknown line type \" CHARA\""},
        {"a misspelt type behind a later step", "$,5,CHRA,elder,1,1,0,0,x",
         "bad.evt line 2: unknown line type \"CHRA\" (the types are BGM, CHARA, ENEMY, ENEMY2, MOVE, TALK, "
         "SIGNBOARD, SHOP, OBJECT, FOOD, DOLL, and $)"},
        {"a step with nothing behind it", "$,5", "bad.evt line 2: a \"$\" line without its inner line"},
    };
    ItemCommandWindow& shop = shop_window();
    // At story step 1 the story event of step 0 has passed: it creates
    // nothing, and is refused all the same.
    for (int step : {0, 1})
        for (const auto& c : cases) {
            SCOPED_TRACE(step);
            game_story = step;
            test::FixtureArchive bad;
            MapFile m{2, 2, 0, {{0, 0}, {0, 0}}};
            bad.add("data", "bad.map", encode_map_file(m));
            bad.add("data", "bad.evt", "# a comment\n" + c.line + "\n");
            bad.open();
            try {
                Map town("bad", shop);
                ADD_FAILURE() << c.name;
            } catch (const DataError& e) {
                EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << c.name << ": " << e.what();
            }
        }
    game_story = 0;
}

TEST_F(MapTest, WalkabilityRulesInOrder) {
    Map town("town", shop_window());
    Character& elder = *town.charas[0];  // on (3, 0)
    struct Case {
        int x, y;
        bool transit, movable;
        const char* why;
    };
    for (const auto& c : std::vector<Case>{{-1, 0, true, false, "outside"},
                                           {5, 0, true, false, "outside right"},
                                           {1, 1, true, false, "a wall chip"},
                                           {3, 0, false, false, "a character"},
                                           {3, 0, true, true, "a character, transit"},
                                           {2, 2, false, false, "a blocking object"},
                                           {4, 3, false, false, "a signboard's chip blocks"},
                                           {1, 3, false, true, "a walkable talk event"},
                                           {0, 0, false, true, "open ground"}})
        EXPECT_EQ(town.is_movable(c.x, c.y, elder, c.transit), c.movable) << c.why;
    // A character on a blocking object's cell: transit wins.
    elder.x = 2;
    elder.y = 2;
    EXPECT_TRUE(town.is_movable(2, 2, elder, true));
    // Look-ups and removal by identity.
    auto first = town.get_event(2, 2);
    town.events.push_back(std::make_shared<Object>(std::pair{2, 2}, 0));
    EXPECT_EQ(town.get_event(2, 2), first);
    town.remove_event(first);
    EXPECT_NE(town.get_event(2, 2), first);
    EXPECT_NE(town.get_event(2, 2), nullptr);
    town.remove_event(first);  // no longer there: nothing happens
    EXPECT_EQ(town.get_event(4, 1), nullptr);
    EXPECT_EQ(town.get_chara(2, 2).get(), &elder);
}

TEST_F(MapTest, DrawingTilesFromTheCameraOffset) {
    Map town("town", shop_window());
    Surface screen = blank_surface(480, 480);
    SpriteGroup effects;
    // The offset (-10, 40): column -1 (outside, the wall chip) at x = -22,
    // row 1 at y = -8; cell (1, 1) is the wall, cell (0, 2) grass.
    town.draw(screen.get(), {-10, 40}, effects);
    EXPECT_EQ(get_at(screen.get(), 5, 30), (Color{90, 90, 90}));     // column -1
    EXPECT_EQ(get_at(screen.get(), 12, 30), (Color{0, 160, 0}));     // column 0, row 2
    EXPECT_EQ(get_at(screen.get(), 50, 10), (Color{90, 90, 90}));    // cell (1, 1)
    EXPECT_EQ(get_at(screen.get(), 200, 300), (Color{90, 90, 90}));  // beyond the grid
    // A map object on (2, 2) lands at (2 * 32 + 10, 2 * 32 - 40).
    EXPECT_EQ(get_at(screen.get(), 74 + 5, 24 + 5), (Color{120, 80, 40}));
}

TEST_F(MapTest, TuneRules) {
    Map town("town", shop_window());
    ASSERT_EQ(town.bgm_file.name, "second.mp3");
    // The same tune again clears the flag and keeps the held pair.
    const auto held = town.bgm_file.bytes;
    std::vector<std::string> same{"BGM", "second"};
    town.play_bgm(&same);
    EXPECT_FALSE(town.bgm_play);
    EXPECT_EQ(town.bgm_file.bytes, held);
    // Another tune is held anew with the flag set.
    std::vector<std::string> other{"BGM", "first"};
    town.play_bgm(&other);
    EXPECT_TRUE(town.bgm_play);
    EXPECT_EQ(town.bgm_file.name, "first.mp3");
    // A missing tune ends the game even when it names the held one.
    std::vector<std::string> missing{"BGM", "nowhere"};
    EXPECT_THROW(town.play_bgm(&missing), ArchiveError);
    std::vector<std::string> bare{"BGM"};
    EXPECT_THROW(town.play_bgm(&bare), DataError);
    // A map whose event file names no tune keeps the one it holds.
    town.create("other");
    town.load_event();
    EXPECT_EQ(town.bgm_file.name, "first.mp3");
    // Nothing held: starting hands the mixer nothing.
    town.bgm_file = HeldTune{};
    EXPECT_NO_THROW(town.play_bgm());
}

}  // namespace
}  // namespace osk
