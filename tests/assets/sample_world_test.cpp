// The sample world that the build packs into source.zip loads completely
// through every start-up loader and holds what the game's code relies on.
#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "assets/image.hpp"
#include "assets/lines.hpp"
#include "assets/tables.hpp"
#include "combat/abnormal.hpp"
#include "combat/add_buff.hpp"
#include "combat/animation.hpp"
#include "combat/enemy_attack.hpp"
#include "combat/trans_effect.hpp"
#include "combat/trigger_trap.hpp"
#include "core/defs.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/map.hpp"
#include "field/map_file.hpp"
#include "field/script_check.hpp"
#include "ui/message_engine.hpp"
#include "ui/window.hpp"

#include <SDL_ttf.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace osk {
namespace {

class SampleWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        open_all_sources(OSK_SOURCE_ZIP);
        load_world();
    }
};

TEST_F(SampleWorld, EverySoundTheGamePlays) {
    for (const char* name :
         {"pi",      "step",         "pickup",        "put",       "hunger",         "damage",   "damage1",
          "damage2", "damage3",      "miss",          "attack",    "special_attack", "bite",     "receive",
          "defense", "quick_attack", "linear_attack", "set_trap",  "trigger",        "add_buff", "add_abnormal",
          "poison",  "blind",        "bind",          "cold",      "curse",          "blinded",  "binded",
          "colded",  "cursed",       "powerup",       "powerdown", "eating",         "using"})
        EXPECT_EQ(sounds().count(name), 1u) << name;
}

TEST_F(SampleWorld, ChipsRowsAndSheetsTheCodeNames) {
    ASSERT_GE(Map::images.size(), 48u);
    ASSERT_EQ(Map::images.size(), Map::movable_type.size());
    ASSERT_LE(Map::images.size(), 256u);  // map files store one byte a cell
    for (int chip : {3, 5, 7, 20, 21, 41}) EXPECT_TRUE(has_colorkey(Map::images[chip].get())) << chip;
    const auto& food = Map::items.at("FOOD");
    ASSERT_EQ(food.count("花粉荷"), 1u);
    ASSERT_EQ(food.count("姫りんご"), 1u);
    EXPECT_EQ(food.at("花粉荷").mapchip, 20);
    EXPECT_EQ(food.at("姫りんご").mapchip, 21);
    EXPECT_GE(food.size() + Map::items.at("DOLL").size(), 12u);
    for (const auto& [kind, catalogue] : Map::items)
        for (const auto& [name, item] : catalogue) {
            EXPECT_LT(static_cast<std::size_t>(item.mapchip), Map::images.size()) << name;
            EXPECT_TRUE(is_status_key(item.status.first)) << name;
            EXPECT_FALSE(item.explain.empty()) << name;
        }
    ASSERT_EQ(Dungeon::consts.count("roguelike"), 1u);
    for (const auto& [name, d] : Dungeon::consts) {
        EXPECT_LT(static_cast<std::size_t>(d.floor), Map::images.size()) << name;
        EXPECT_LT(static_cast<std::size_t>(d.wall), Map::images.size()) << name;
        EXPECT_NE(Map::movable_type[d.floor], 0) << name;
        EXPECT_EQ(Map::movable_type[d.wall], 0) << name;
        EXPECT_LE(d.min_flame + 10, d.max_flame) << name;
        EXPECT_LE(d.max_flame, 76) << name;
        EXPECT_GT(d.turing, 0.3) << name;
    }
    EXPECT_EQ(CharacterWindow::images.count("player1"), 1u);
    EXPECT_GE(TransEffect::images.size(), 8u);
    for (const auto& overlay : TransEffect::images) {
        EXPECT_EQ(overlay->w, 480);
        EXPECT_EQ(overlay->h, 480);
    }
    EXPECT_EQ(Character::images.at("human").size(), 32u);
    EXPECT_EQ(Character::images.at("dragon").size(), 32u);
    EXPECT_GE(Character::images.size(), 2u + 6u + 10u);
    for (const auto& [key, frames] : MakeAbnormal::images) EXPECT_EQ(frames.size(), 16u) << key;
    for (const auto& [key, frames] : AddAbnormal::images) EXPECT_EQ(frames.size(), 16u) << key;
}

// Every effect an item can have is on sale in one of the two shops, each
// item with a chip of its own: a food for each value eating raises and for
// each cure, a doll for the hunger factor, the wider window, each ward and
// the special attack's patterns (the dragon's, a condition's, the item's).
TEST_F(SampleWorld, TheShopsSellAnItemForEveryEffect) {
    std::map<std::string, int> price;  // "FOOD name" or "DOLL name"
    for (const char* town : {"field1", "village"})
        for (const Row& r : table_rows(read_member("data", std::string(town) + ".evt"), town))
            if (r.fields[0] == "FOOD" || r.fields[0] == "DOLL") {
                EXPECT_EQ(price.count(r.fields[0] + " " + r.text(1)), 0u) << r.where() << ": sold twice";
                price[r.fields[0] + " " + r.text(1)] = r.integer(2);
            }
    std::map<std::string, std::set<int>> keys;  // kind -> the keys on sale
    std::set<int> chips;
    for (const auto& [kind, catalogue] : Map::items)
        for (const auto& [name, item] : catalogue) {
            EXPECT_TRUE(chips.insert(item.mapchip).second) << name << ": chip " << item.mapchip << " shared";
            if (price.count(kind + " " + name)) keys[kind].insert(item.status.first);
        }
    for (int key : {STOMACH, HP, POWER, DEFENSE, MAGIC, SPEED, POISON, BLIND, BIND, HOST, COLD, CURSE})
        EXPECT_EQ(keys["FOOD"].count(key), 1u) << "no food of key " << key;
    for (int key : {STOMACH, HP, POWER, DEFENSE, POISON, BLIND, BIND, HOST, COLD, CURSE})
        EXPECT_EQ(keys["DOLL"].count(key), 1u) << "no doll of key " << key;
    // A new game's 500 buys food, herbs and the first floors' cures.
    int first_trip = 0;
    for (const char* name : {"FOOD 姫りんご", "FOOD 三色だんご", "FOOD 薬草", "FOOD 毒消し草", "FOOD 目薬草"}) {
        ASSERT_EQ(price.count(name), 1u) << name;
        first_trip += price.at(name);
    }
    EXPECT_LE(first_trip, 500);
}

TEST_F(SampleWorld, TheAnimationSpritesHoldSixteenCellsEachOfTheirOwn) {
    EXPECT_EQ(LinearAttack::images.size(), 1u);
    for (const auto* cells : {&AttackAnimation::images, &AttackMotion::images, &SetTrap::images, &Counter::images,
                              &EnemyAvoid::images, &AddBuff::images})
        EXPECT_EQ(cells->size(), 16u);
    // Three separate cuts of one sheet: a key or alpha set on one kind's
    // cell leaves the others' alone.
    EXPECT_NE(AttackAnimation::images[0], AttackMotion::images[0]);
    EXPECT_NE(AttackMotion::images[0], SetTrap::images[0]);
}

TEST_F(SampleWorld, PicturesOtherPartsLoadByName) {
    struct Picture {
        const char* dir;
        const char* file;
        int w, h;
    };
    for (const auto& p : std::vector<Picture>{{"data", "title.png", 750, 600},
                                              {"data", "oskelvane.png", 0, 0},
                                              {"data", "cursor2.png", 0, 0},
                                              {"data", "bullet.png", 0, 0},
                                              {"mapchip", "money.png", 32, 32},
                                              {"animation", "magic_attack.png", 128, 128},
                                              {"animation", "magic_receive.png", 128, 128},
                                              {"animation", "damage.png", 128, 128},
                                              {"animation", "miss.png", 128, 128},
                                              {"animation", "punch.png", 128, 128},
                                              {"animation", "bite.png", 128, 128},
                                              {"animation", "special_attack.png", 1920, 1920},
                                              {"animation", "special_attack2.png", 1920, 1920},
                                              {"animation", "item_attack.png", 1920, 1920}}) {
        Surface s = load_image(p.dir, p.file);
        if (p.w) {
            EXPECT_EQ(s->w, p.w) << p.file;
            EXPECT_EQ(s->h, p.h) << p.file;
        }
    }
}

// The build cuts the font down to the characters the game can show: every
// character of the world's texts, as the game reads them, has its glyph.
TEST_F(SampleWorld, TheFontDrawsEveryCharacterOfTheWorldsTexts) {
    const auto font = MessageEngine::load_font(MessageEngine::FONT_WIDTH);
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSK_CONTENT_DIR) + "/data")) {
        const std::string name = entry.path().filename().string();
        const Bytes text = read_member("data", name);
        for (std::size_t i = 0; i < text.size();) {
            const uint8_t c = text[i];
            const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
            uint32_t cp = len == 1 ? c : c & (0x7f >> len);
            for (std::size_t k = 1; k < len && i + k < text.size(); ++k) cp = cp << 6 | (text[i + k] & 0x3f);
            i += len;
            if (cp < 0x20) continue;
            ++checked;
            if (!TTF_GlyphIsProvided32(font->handle(), cp))
                ADD_FAILURE() << name << ": no glyph for U+" << std::hex << cp;
        }
    }
    EXPECT_GT(checked, 1000);
}

// The cave as a player walks it: its entrances lead to generated floors, the
// stairs of every floor lead on, several floors down, to the sealed hall (a
// fixed floor with a solid border), whose story event and way out are inside
// it, and its arrival cell is clean.
TEST_F(SampleWorld, TheCaveLeadsDownToTheSealedHallAndOut) {
    auto moves = [](const std::string& name, const std::string& type) {
        std::vector<Row> rows;
        for (const Row& r : table_rows(read_member("data", name + ".evt"), name + ".evt"))
            if (r.fields[0] == type) rows.push_back(r);
        return rows;
    };
    int entrances = 0;
    for (const Row& r : moves("field1", "MOVE"))
        if (r.text(4) == "cave") {
            ++entrances;
            EXPECT_GT(r.integer(7), 0) << r.where();
        }
    EXPECT_EQ(entrances, 2);
    EXPECT_TRUE(moves("cave", "TALK").empty());
    const auto stairs = moves("cave", "MOVE");
    ASSERT_EQ(stairs.size(), 1u);
    EXPECT_EQ(stairs[0].integer(3), 37);
    EXPECT_NE(Map::movable_type[37], 0);
    EXPECT_EQ(stairs[0].text(4), "cave_altar");
    EXPECT_LE(stairs[0].integer(7), -2);  // floors 1 to n - 1 lead on, floor n to the hall

    const MapFile hall = decode_map_file(read_member("data", "cave_altar.map"), "cave_altar.map");
    for (int y = 0; y < hall.row; ++y)
        for (int x = 0; x < hall.col; ++x)
            if (x == 0 || y == 0 || x == hall.col - 1 || y == hall.row - 1) {
                EXPECT_EQ(Map::movable_type[hall.cells[y][x]], 0) << x << "," << y;
            }
    const int ax = stairs[0].integer(5), ay = stairs[0].integer(6);
    ASSERT_TRUE(ax > 0 && ay > 0 && ax < hall.col && ay < hall.row);
    EXPECT_NE(Map::movable_type[hall.cells[ay][ax]], 0);
    const auto ways = moves("cave_altar", "MOVE");
    ASSERT_EQ(ways.size(), 1u);
    EXPECT_EQ(ways[0].text(4), "field1");
    EXPECT_EQ(ways[0].integer(7), 0);
    // The altar on two cells; before them on the same cells, its words for
    // each earlier step, which say their piece and leave the story as it is.
    std::vector<Row> events = ways;
    std::vector<std::pair<int, int>> altar, sealed;
    for (const Row& r : moves("cave_altar", "TALK")) {
        SCOPED_TRACE(r.where());
        const std::pair cell{r.integer(1), r.integer(2)};
        if (r.text(4) == "altar") {
            EXPECT_EQ(r.integer(6), 5);
            altar.push_back(cell);
        } else {
            EXPECT_EQ(r.text(4), "altar_sealed");
            EXPECT_TRUE(altar.empty());  // a cell answers with its first event
            EXPECT_LT(r.integer(6), 5);
            EXPECT_EQ(r.integer(8), 0);
            EXPECT_EQ(r.integer(9), 0);
            sealed.push_back(cell);
        }
        events.push_back(r);
    }
    EXPECT_EQ(altar.size(), 2u);
    EXPECT_EQ(sealed.size(), 6u);
    for (const auto& cell : sealed) EXPECT_NE(std::find(altar.begin(), altar.end(), cell), altar.end());
    EXPECT_EQ(events.size(), 9u);
    for (const Row& r : events) {
        SCOPED_TRACE(r.where());
        const int x = r.integer(1), y = r.integer(2);
        ASSERT_TRUE(x > 0 && y > 0 && x < hall.col && y < hall.row);
        EXPECT_NE(Map::movable_type[hall.cells[y][x]], 0);
        EXPECT_FALSE(x == ax && y == ay);
    }
    EXPECT_EQ(Dungeon::consts.count("cave_altar"), 1u);
}

// The enemies of the cave and of its hall: ten kinds at least on the cave's
// floors, each with a sheet of its own, standing and walking ones, every
// technique used by some kind, a standing shooter in the hall with a row, a
// column and a diagonal to shoot along, and a boss there that leaves nothing,
// none of them shutting the way from the arrival to the altar and the stairs.
TEST_F(SampleWorld, TheCaveAndItsHallHoldAFullRoster) {
    auto rows_of = [](const std::string& name, const std::string& type) {
        std::vector<Row> rows;
        for (Row r : table_rows(read_member("data", name + ".evt"), name + ".evt")) {
            if (r.fields[0] == "$") r.fields.erase(r.fields.begin(), r.fields.begin() + 2);
            if (r.fields[0] == type) rows.push_back(r);
        }
        return rows;
    };
    std::set<std::string> kinds;
    std::set<int> movetypes, techniques;
    for (const Row& r : rows_of("cave", "ENEMY")) {
        kinds.insert(r.text(1));
        movetypes.insert(r.integer(2));
        for (std::size_t i = 9; i < 13; ++i) techniques.insert(r.integer(i));
    }
    EXPECT_GE(kinds.size(), 10u);
    EXPECT_EQ(movetypes, (std::set<int>{STOP, MOVE}));
    const auto placed = rows_of("cave_altar", "ENEMY2");
    int bosses = 0;
    std::set<std::pair<int, int>> taken;
    for (const Row& r : placed) {
        kinds.insert(r.text(1));
        for (std::size_t i = 12; i < 16; ++i) techniques.insert(r.integer(i));
        bosses += r.integer(5) == 0;
        taken.insert({r.integer(2), r.integer(3)});
    }
    EXPECT_GE(bosses, 1);
    for (int code = 0; code <= 14; ++code) EXPECT_EQ(techniques.count(code), 1u) << "technique " << code;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind);
        const auto sheet = Character::images.find(kind);
        ASSERT_NE(sheet, Character::images.end());
        ASSERT_EQ(sheet->second.size(), 16u);
        EXPECT_EQ(sheet->second[0]->w, 32);
        EXPECT_EQ(sheet->second[0]->h, 32);
    }

    const MapFile hall = decode_map_file(read_member("data", "cave_altar.map"), "cave_altar.map");
    auto open = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < hall.col && y < hall.row && Map::movable_type[hall.cells[y][x]] != 0;
    };
    // A standing shooter shoots along a line within seven cells (four
    // diagonally), and only at a player standing on the floor there.
    int shooters = 0;
    for (const Row& r : placed) {
        const bool shooter = std::count(r.fields.begin() + 12, r.fields.end(), "2") > 0;
        if (r.integer(4) != STOP || !shooter) continue;
        ++shooters;
        SCOPED_TRACE(r.where());
        const int x = r.integer(2), y = r.integer(3);
        auto line = [&](int ux, int uy, int reach) {
            for (int sx : {-1, 1})
                for (int sy : {-1, 1})
                    for (int k = 2; k <= reach; ++k)
                        if (open(x + sx * ux * k, y + sy * uy * k)) return true;
            return false;
        };
        EXPECT_TRUE(line(1, 0, 7));
        EXPECT_TRUE(line(0, 1, 7));
        EXPECT_TRUE(line(1, 1, 4));
    }
    EXPECT_GE(shooters, 1);
    // The placed enemies as they stand: the altar and the stairs up are next
    // to a cell the player reaches from the arrival.
    const Row stairs = rows_of("cave", "MOVE").at(0);
    const std::pair arrival{stairs.integer(5), stairs.integer(6)};
    EXPECT_EQ(taken.count(arrival), 0u);
    std::set<std::pair<int, int>> events, reached{arrival};
    for (const char* type : {"MOVE", "TALK"})
        for (const Row& r : rows_of("cave_altar", type)) events.insert({r.integer(1), r.integer(2)});
    std::vector<std::pair<int, int>> todo{arrival};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::pair next{x + dx, y + dy};
                if (!open(next.first, next.second) || taken.count(next) || events.count(next)) continue;
                if (reached.insert(next).second) todo.push_back(next);
            }
    }
    for (const auto& [ex, ey] : events) {
        SCOPED_TRACE(std::to_string(ex) + "," + std::to_string(ey));
        bool beside = false;
        for (const auto& [x, y] : reached) beside = beside || (std::abs(x - ex) <= 1 && std::abs(y - ey) <= 1);
        EXPECT_TRUE(beside);
    }
}

}  // namespace
}  // namespace osk
