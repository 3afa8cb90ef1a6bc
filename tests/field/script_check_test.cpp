/*
 * Feeds small worlds, written as text lines, to the story script check and the place check, and
 * compares refusals with expected message beginnings. Single scripts go through check_script under
 * a town or a dungeon. Whole worlds go through check_places, which the fixture's check() calls
 * after it has built an archive from files_, drawn the fixed floor's grid and opened the result.
 * Both routes end in expect_error. The game's global tables of chips, sheets, dungeon rows and
 * place names are shared state, so they are set before a world is opened and restored or emptied
 * when the test ends.
 */
#include "field/script_check.hpp"

#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "assets/tables.hpp"
#include "combat/trans_effect.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/map.hpp"
#include "field/map_file.hpp"
#include "support.hpp"
#include "ui/window.hpp"

#include <gtest/gtest.h>

namespace osk {
namespace {

// Runs `check`, which should throw a game error whose message starts with
// `error`, or pass when `error` is empty.
template <class F>
void expect_error(F check, const std::string& error) {
    // An empty prefix needs its own branch: rfind of an empty string at position 0 gives 0 for
    // whatever message is thrown, so below it would accept any game error and fail a script that
    // passes.
    if (error.empty()) {
        EXPECT_NO_THROW(check());
        return;
    }
    // Returning normally from check() is the failure here. ADD_FAILURE is non-fatal, so a table of
    // cases goes on to its next row. The handler takes GameError and types derived from it;
    // another exception leaves this function, and GoogleTest then ends the whole test.
    try {
        check();
        ADD_FAILURE() << "no error, expected " << error;
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(error, 0), 0u) << e.what();
    }
}

// Runs one script per case through check_script, as the story of a town or of a dungeon. The place
// matters as much as the text: the same MOVE line passes in a town story and is refused in a
// dungeon story.
TEST(ScriptCheck, TheBuilderRejectsWhatWouldBreakAStory) {
    // These entries are what the scripts can refer to, and the refusals rest on the gaps between
    // them. "nobody" has no portrait, and VE,3 asks for an overlay where only index 0 exists. The
    // sheet's 16 frames at four a row give rows 0 to 3: SPAWN facing 3 uses frames 12 to 15, while
    // facing 4 would begin at frame 16.
    CharacterWindow::images["elder"] = blank_surface(8, 8);
    Character::images["elder"] = std::vector<Surface>(16, blank_surface(32, 32));
    TransEffect::images = {blank_surface(8, 8)};
    // Plain auto makes a copy, here and for the two tables below. A reference would follow the
    // assignment on the next line and leave nothing to restore at the end.
    const auto saved_chips = Map::images;
    Map::images = {blank_surface(32, 32)};
    const auto saved_consts = Dungeon::consts;
    Dungeon::consts["cave"] = {};
    const auto saved_map_files = Map::map_files;
    Map::map_files = {"town"};
    const StoryPlace town = StoryPlace::town, dungeon = StoryPlace::dungeon;
    struct Case {
        const char* name;
        StoryPlace place;
        std::string script;
        const char* error;  // the start of the message, or "" when the script is sound
    };
    const std::vector<Case> cases = {
        {"a sound script", town,
         "# opening\nTALK,elder,2,ようこそ/町へ\nVE,0,120,30\nREMOVE\nSPAWN,elder,1,1,3,0,やあ\n"
         "ADD,1,1,0,next,-1,2,1,1,0\nMOVE,town,1,1,0,0,1\n",
         ""},
        {"a blank line", town, "TALK,elder,2,a\n\nTALK,elder,2,b\n", "s.dat line 2"},
        {"a byte-order mark", town, "\xEF\xBB\xBFTALK,elder,2,a\n", "s.dat line 1"},
        {"a command after MOVE", town, "MOVE,town,1,1,0,0,0\nTALK,elder,2,a\n", "s.dat line 2"},
        {"a command after MOVE2", dungeon, "MOVE2,town,1,1,0,0,0\nTALK,elder,2,a\n", "s.dat line 2"},
        {"a comma inside a text", town, "TALK,elder,2,はい,いいえ\n", "s.dat line 1"},
        {"an unknown keyword", town, "talk,elder,2,a\n", "s.dat line 1"},
        {"a missing portrait", town, "TALK,nobody,2,a\n", "s.dat line 1"},
        {"a missing overlay", town, "VE,3,100,10\n", "s.dat line 1"},
        {"a bad direction", town, "TURN,8\n", "s.dat line 1"},
        {"a bad state in ADD", town, "ADD,1,1,0,next,-1,2,99,1,0\n", "s.dat line 1"},
        {"a broken script that ADD names", town, "ADD,1,1,0,broken,-1,2,1,1,0\n", "broken.dat line 1"},
        // The map change fits the place that runs the story, whatever its fields.
        {"MOVE in a dungeon story", dungeon, "MOVE,town,1,1,0,0,1\n", "s.dat line 1: MOVE in a story on a dungeon"},
        {"MOVE with bad fields in a dungeon story", dungeon, "MOVE,x\n", "s.dat line 1: MOVE in a story on a dungeon"},
        {"MOVE2 in a town story", town, "MOVE2,town,1,1,0,0,1\n", "s.dat line 1: MOVE2 in a story on a town"},
        {"a dungeon story's ADD starts a dungeon story", dungeon, "ADD,1,1,0,leave,-1,2,2,1,0\n",
         "leave.dat line 1: MOVE in a story on a dungeon"},
        {"MOVE2 out of a floor", dungeon, "MOVE2,town,1,1,0,0,1\n", ""},
        // A facing is checked only where it acts: MOVE into a town.
        {"MOVE into a town facing nowhere", town, "MOVE,town,1,1,0,8,1\n", "s.dat line 1 field 5"},
        {"MOVE into a dungeon, facing unused", town, "MOVE,cave,0,0,3,9,1\n", ""},
        {"MOVE2, facing unused", dungeon, "MOVE2,town,1,1,0,-3,1\n", ""},
        // A SPAWN facing starts on the sheet: four frames a row.
        {"SPAWN on the last row of a 16-frame sheet", town, "SPAWN,elder,1,1,3,0,やあ\n", ""},
        {"SPAWN beyond a 16-frame sheet", town, "SPAWN,elder,1,1,4,0,やあ\n", "s.dat line 1 field 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new archive for each case, with the same side scripts in it whether or not the case
        // names them. next.dat is sound, broken.dat has a WAIT whose field is no number, and
        // leave.dat holds a MOVE, which fits a town story but not a dungeon story.
        test::FixtureArchive world;
        world.add("data", "s.dat", c.script);
        world.add("data", "next.dat", "TALK,elder,1,つぎ\n");
        world.add("data", "broken.dat", "WAIT,x\n");
        world.add("data", "leave.dat", "MOVE,town,1,1,0,0,1\n");
        for (const char* place : {"town.evt", "cave.evt"}) world.add("data", place, "");
        world.open();
        // Emptied so that nothing of the preceding case's archive is left, then filled again. The
        // load has to come after world.open(), because open_inner reads from the archive that is
        // open at that moment.
        Map::data_files.clear();
        load_map_files(*open_inner("data"));
        // A new set per case. One shared between cases would already hold ("s", town) from an
        // earlier row, and the counts below would then prove nothing about this one.
        CheckedScripts checked;
        expect_error([&] { check_script("s", c.place, checked); }, c.error);
        if (std::string(c.error).empty()) {
            // The key is the script together with its place, since a script can be sound in one
            // and refused in the other. For the sound script with ADD,...,next,... the set must
            // hold both "s" and "next" under the same place, which shows that the check followed
            // ADD. Where no ADD occurs, "next" must stay out although its file is in the archive.
            EXPECT_EQ(checked.count({"s", c.place}), 1u);
            EXPECT_EQ(checked.count({"next", c.place}), c.script.find("ADD,") != std::string::npos ? 1u : 0u);
        }
    }
    // The entries this test added are erased by name, which keeps other sheets and portraits in
    // those maps. The tables it had replaced whole come back from the copies, and the overlays and
    // data_files are left empty.
    CharacterWindow::images.erase("elder");
    Character::images.erase("elder");
    TransEffect::images.clear();
    Map::images = saved_chips;
    Dungeon::consts = saved_consts;
    Map::map_files = saved_map_files;
    Map::data_files.clear();
}

// A tune of the sample world, read once.
const Bytes& sample_tune() {
    // The lambda runs on the first call only, and later calls return the same bytes by reference,
    // valid until the program ends. That first call opens other sources, so check() asks for the
    // tune while it is still filling its archive, before world.open().
    static const Bytes tune = [] {
        open_all_sources(OSK_SOURCE_ZIP);
        return read_member("bgm", "town.mp3");
    }();
    return tune;
}

// A town, a dungeon of generated floors whose stairs lead to a fixed floor,
// and the fixed floor (5 x 5, walls round a walkable middle) with its way
// back to the town and a story event.
class Places : public ::testing::Test {
protected:
    // Copies the four global tables before it overwrites them, so TearDown can put them back. Chip
    // numbers index both Map::images and Map::movable_type, so the two lists need the same length:
    // a third chip would need an entry in each.
    void SetUp() override {
        saved_images_ = Map::images;
        saved_movable_ = Map::movable_type;
        saved_consts_ = Dungeon::consts;
        saved_map_files_ = Map::map_files;
        Map::images = {blank_surface(32, 32), blank_surface(32, 32)};
        Map::movable_type = {1, 0};  // chip 0 floor, chip 1 wall
        // A name's kind follows from which tables hold it. "deep" and "roguelike" have a dungeon
        // row but no map, so their floors are generated; "hall" has both and is a fixed floor;
        // "town" has only a map and is a town. The rows must agree with the text of dungeon.dat
        // below.
        Dungeon::consts = {{"roguelike", {}}, {"deep", {}}, {"hall", {}}};
        Map::map_files = {"town", "hall"};
        // The base world is a loop: (1,1) of the town leads to "deep", whose stairs arrive at
        // (2,2) of the hall, whose way out at (1,3) leads back to (1,1) of the town. The number
        // before a MOVE line's text is the move kind: 2 from the town, -2 on the stairs, 0 into a
        // town. No line here names go.dat, end.dat or wait.dat; they are there for cases whose
        // lines do.
        files_ = {
            {"town.evt", "MOVE,1,1,0,deep,0,0,2,降りますか？\n"},
            {"deep.evt", "BGM,tune\nMOVE,0,0,0,hall,2,2,-2,降りますか？\n"},
            {"hall.evt", "MOVE,1,3,0,town,1,1,0,出ますか？\n$,3,TALK,3,1,0,rite,-1,1,2,1,1\n"},
            {"rite.dat", "MOVE2,town,1,1,0,0,1\n"},
            {"go.dat", "MOVE,hall,2,2,-1,0,1\n"},
            {"end.dat", "ENDING\n"},
            {"wait.dat", "WAIT,1\n"},
            {"dungeon.dat", "roguelike,0.45,0,1,20,40\ndeep,0.45,0,1,20,40\nhall,0.45,0,1,20,40\n"},
        };
    }
    // GoogleTest calls this after a failed test too, so the tables come back whatever the outcome.
    // data_files has no saved copy and is simply emptied.
    void TearDown() override {
        Map::images = saved_images_;
        Map::movable_type = saved_movable_;
        Dungeon::consts = saved_consts_;
        Map::map_files = saved_map_files_;
        Map::data_files.clear();
    }
    // Turns the current files_, openings_ and hall_ into an archive, opens it and runs
    // check_places on it. The default lists describe the base world. A case that takes a dungeon
    // out of the world, or wants a name in the wrong list, must pass its own.
    void check(const std::string& error, const std::vector<std::string>& towns = {"town"},
               const std::vector<std::string>& floors = {"deep"}, const std::vector<std::string>& fixed = {"hall"}) {
        test::FixtureArchive world;
        for (const auto& [file, text] : files_) world.add("data", file, text);
        MapFile hall;
        hall.row = hall.col = 5;
        hall.default_chip = 1;
        // The grid begins as solid wall, and the loops clear x and y from 1 to 3. That leaves a
        // border one cell thick, which openings_ can then break. Cells are indexed row first, so
        // (x, y) is cells[y][x].
        hall.cells = std::vector<std::vector<int>>(5, std::vector<int>(5, 1));
        for (int y = 1; y < 4; ++y)
            for (int x = 1; x < 4; ++x) hall.cells[y][x] = 0;
        for (const auto& [x, y] : openings_) hall.cells[y][x] = 0;
        // A grid of the case's own replaces the 5 x 5 one whole, with any openings_ already cut
        // into it. The width is read from the first line, so the lines must be equally long.
        // default_chip stays 1, so outside the grid is wall here as well.
        if (!hall_.empty()) {
            hall.row = static_cast<int>(hall_.size());
            hall.col = static_cast<int>(hall_[0].size());
            hall.cells.clear();
            for (const std::string& line : hall_) {
                hall.cells.emplace_back();
                for (char c : line) hall.cells.back().push_back(c == '#' ? 1 : 0);
            }
        }
        world.add("data", "hall.map", encode_map_file(hall));
        // The town is 4 x 4 open ground with wall outside, so its cells run from (0,0) to (3,3).
        // Something that blocks an arrival there must therefore come from an event line, not from
        // the grid.
        world.add("data", "town.map", encode_map_file(MapFile{4, 4, 1, std::vector(4, std::vector<int>(4, 0))}));
        // Three tunes for three outcomes: one that decodes, one whose bytes are no tune, and one
        // that is empty. The last two must be refused with different messages, although both files
        // exist.
        world.add("bgm", "tune.mp3", sample_tune());
        world.add("bgm", "broken.mp3", "not a tune");
        world.add("bgm", "quiet.mp3", "");
        world.open();
        load_map_files(*open_inner("data"));
        // notes_ is assigned only when check_places returns. A refusal throws first and leaves the
        // notes of the preceding check in place, so a test that counts notes has to clear them
        // itself.
        expect_error([&] { notes_ = check_places(towns, floors, fixed, "town").notes; }, error);
    }
    std::vector<std::string> notes_;  // of the last check that passed
    std::map<std::string, std::string> files_;
    std::vector<std::pair<int, int>> openings_;  // border cells of the fixed floor left open
    std::vector<std::string> hall_;              // a grid of the fixed floor's own: '#' wall, '.' floor

private:
    std::vector<Surface> saved_images_;
    std::vector<int> saved_movable_;
    std::map<std::string, DungeonConsts> saved_consts_;
    std::set<std::string> saved_map_files_;
};

// Changes at most one file of the base world per case. Where an error is expected, the change
// breaks one rule about tunes, story files, arrivals, kinds of place or ways on, and the message
// must name the line at fault and often the field.
TEST_F(Places, TheWaysBetweenPlacesAreChecked) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        const char* error;
    };
    // A MOVE line reads x, y, chip, destination, arrival x and y, kind and text, so field 1 stands
    // for its own cell and field 4 for the destination. In the 5 x 5 hall, (7,2) lies outside,
    // (0,2) is wall, and (1,3) is floor but already holds the way out, so each fails for a
    // different reason. In the last case "lost" is reported while "roguelike", which no move leads
    // to either, is not.
    const std::vector<Case> cases = {
        {"the world as it is", "", "", ""},
        {"arriving on a story event", "deep.evt", "MOVE,0,0,0,hall,3,1,-2,?\n", ""},
        {"a floor's tune that is not there", "deep.evt", "BGM,none\nMOVE,0,0,0,hall,2,2,-2,?\n", "deep.evt line 1"},
        {"a floor's tune that does not decode", "deep.evt", "BGM,broken\nMOVE,0,0,0,hall,2,2,-2,?\n",
         "deep.evt line 1: bgm.zip: broken.mp3: "},
        {"a town's tune that does not decode", "town.evt", "BGM,broken\nMOVE,1,1,0,deep,0,0,2,?\n",
         "town.evt line 1: bgm.zip: broken.mp3: "},
        {"a town's tune that is empty", "town.evt", "BGM,quiet\nMOVE,1,1,0,deep,0,0,2,?\n",
         "town.evt line 1: bgm.zip: quiet.mp3: empty, no tune to play"},
        {"a floor's story that is not there", "hall.evt", "MOVE,1,3,0,town,1,1,0,?\nTALK,3,1,0,gone,-1,1,2,1,1\n",
         "hall.evt line 2 field 4: data.zip: gone.dat: no such member"},
        {"a way into a dungeon without its event file", "town.evt", "MOVE,1,1,0,roguelike,0,0,2,?\n",
         "town.evt line 1 field 4: data.zip: roguelike.evt: no such member"},
        {"a story event on a generated floor", "deep.evt", "MOVE,0,0,0,hall,2,2,-2,?\nTALK,5,5,0,rite,-1,1,2,1,1\n",
         "deep.evt line 2: a story event on a generated floor"},
        {"a way out beyond the fixed grid", "hall.evt", "MOVE,5,3,0,town,1,1,0,?\n",
         "hall.evt line 1 field 1: (5,3) lies outside"},
        {"an event beyond the fixed grid", "hall.evt", "MOVE,1,3,0,town,1,1,0,?\nOBJECT,2,-1,0\n",
         "hall.evt line 2 field 1: (2,-1) lies outside"},
        {"stairs arriving beyond the grid", "deep.evt", "MOVE,0,0,0,hall,7,2,-2,?\n",
         "deep.evt line 1: arrival (7,2) lies outside"},
        {"stairs arriving in the wall", "deep.evt", "MOVE,0,0,0,hall,0,2,-2,?\n",
         "deep.evt line 1: arrival (0,2) of hall.map is not walkable"},
        {"stairs arriving on the way out", "deep.evt", "MOVE,0,0,0,hall,1,3,-2,?\n",
         "deep.evt line 1: arrival (1,3) of hall.map holds the MOVE of hall.evt line 1"},
        {"a dungeon story arriving in the wall", "rite.dat", "MOVE2,hall,4,4,-1,0,1\n",
         "rite.dat line 1: arrival (4,4)"},
        {"a town story into the fixed floor", "town.evt", "MOVE,1,1,0,deep,0,0,2,?\nTALK,2,2,0,go,-1,0,1,1,1\n", ""},
        {"a town story's MOVE2", "town.evt", "MOVE,1,1,0,deep,0,0,2,?\nTALK,2,2,0,rite,-1,0,1,1,1\n",
         "rite.dat line 1: MOVE2 in a story on a town"},
        {"a dungeon story's MOVE", "hall.evt", "MOVE,1,3,0,town,1,1,0,?\nTALK,3,1,0,go,-1,1,2,1,1\n",
         "go.dat line 1: MOVE in a story on a dungeon"},
        {"stairs out to a town once their floors are done", "hall.evt", "MOVE,1,3,0,town,1,1,2,?\n", ""},
        {"stairs out to a dungeon once their floors are done", "hall.evt", "MOVE,1,3,0,deep,1,1,2,?\n",
         "hall.evt line 1 field 4: \"deep\" is a dungeon of generated floors (a row in dungeon.dat without a map "
         "file), and move kind 2 from a dungeon floor leads to a town once its floors are walked"},
        {"a dungeon story out to a dungeon", "rite.dat", "MOVE2,deep,1,1,3,0,1\n",
         "rite.dat line 1 field 1: \"deep\" is a dungeon of generated floors"},
        {"a town that is not one", "hall.evt", "MOVE,1,3,0,deep,1,1,0,?\n",
         "hall.evt line 1 field 4: \"deep\" is a dungeon of generated floors (a row in dungeon.dat without a map "
         "file), and move kind 0 leads to a town"},
        {"a fixed floor entered as a town", "town.evt", "MOVE,1,1,0,hall,2,2,0,?\n",
         "town.evt line 1 field 4: \"hall\" is a fixed floor (a row in dungeon.dat with a map file), and move "
         "kind 0 leads to a town"},
        {"a dungeon without a row", "town.evt", "MOVE,1,1,0,nowhere,0,0,2,?\n",
         "town.evt line 1 field 4: \"nowhere\" is no place (no row in dungeon.dat, no map file nowhere.map), and "
         "move kind 2 from a town leads to a dungeon of generated floors"},
        {"generated floors that are fixed", "town.evt", "MOVE,1,1,0,hall,2,2,2,?\n",
         "town.evt line 1 field 4: \"hall\" is a fixed floor (a row in dungeon.dat with a map file), and move "
         "kind 2 from a town leads to a dungeon of generated floors"},
        {"a fixed floor that is generated", "hall.evt", "MOVE,1,3,0,deep,1,1,-1,?\n",
         "hall.evt line 1 field 4: \"deep\" is a dungeon of generated floors (a row in dungeon.dat without a map "
         "file), and move kind -1 leads to a fixed floor"},
        {"a story's way into a town's place of generated floors", "rite.dat", "WAY,3,3,0,deep,1,1,0,?\n",
         "rite.dat line 1 field 4: \"deep\" is a dungeon of generated floors"},
        {"a generated floor without stairs", "deep.evt", "BGM,tune\n",
         "deep.evt: no MOVE line, so the floor has no way on (stairs down or a way out)"},
        {"a fixed floor without a way out", "hall.evt", "TALK,3,1,0,rite,-1,1,2,1,1\n", "hall.evt: no MOVE line"},
        {"a row no move leads to", "dungeon.dat",
         "roguelike,0.45,0,1,20,40\ndeep,0.45,0,1,20,40\nhall,0.45,0,1,20,40\nlost,0.45,0,1,20,40\n",
         "dungeon.dat line 4: no move leads to \"lost\""},
    };
    // Each case starts again from this copy, so a change never carries over. The text given
    // replaces the whole file, which is why a case must repeat the lines it wants to keep. An
    // empty file name leaves the world as it is.
    const auto base = files_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files_ = base;
        if (*c.file) files_[c.file] = c.text;
        check(c.error);
    }
}

// A line behind "$,n" is made only when its place is read at step n, and a place already read
// keeps what it was made with even if a story then raises the step. The cases play these two rules
// against each other, then turn to which ways can be reached inside a fixed floor.
TEST_F(Places, EveryFloorHasAWayOnAtEveryStepItCanBeReadAt) {
    // The town's way down at (1,1), the stairs of "deep" to the hall, whose
    // arrival is (2,2); stories that raise the step, put a story event or a
    // way on the map, or move the player into the hall.
    files_["add.dat"] = "ADD,3,3,0,wait,-1,0,1,1,1\n";
    files_["way.dat"] = "WAY,3,3,0,deep,0,0,2,?\n";
    files_["go5.dat"] = "MOVE,hall,5,2,-1,0,1\n";
    const std::string down = "MOVE,1,1,0,deep,0,0,2,?\n", stairs = "MOVE,0,0,0,hall,2,2,-2,?\n";
    const std::string wait = "TALK,2,2,0,wait,-1,0,1,1,1\n";  // step 0 to 1
    // A hall of 7 by 5 cut in two by a blocking chip on (3,1) to (3,3).
    const std::vector<std::string> open{"#######", "#.....#", "#.....#", "#.....#", "#######"};
    // The three objects fill x = 3 for y = 1 to 3, the full height of the open hall's floor. The
    // arrival at (2,2) and a way out at (5,2) then lie on different sides, joined only through the
    // rock of the border.
    const std::string cut = "OBJECT,3,1,1\nOBJECT,3,2,1\nOBJECT,3,3,1\n";
    // Joined only corner to corner between (2,2) and (3,3), or side by side too.
    const std::vector<std::string> corner{"#######", "#..####", "#..####", "###...#", "#######"},
        side{"#######", "#..####", "#...###", "###...#", "#######"};
    // A hall of 9 by 7, and a ring of blocking objects round the cell
    // `round`, but on the cell `gap`, which the line `line` fills.
    const std::vector<std::string> ringed{"#########", "#.......#", "#.......#", "#.......#",
                                          "#.......#", "#.......#", "#########"};
    // Writes `line` first, so its line number is known, then a blocking object on each of the
    // eight cells round `round` except `gap`. With round (5,3) and gap (4,3) that makes seven
    // objects, and `line` decides whether the ring is closed. Passing the centre itself as the gap
    // leaves no opening, since the centre is skipped anyway, and all eight cells are filled.
    const auto ring = [](const std::string& line, std::pair<int, int> gap, std::pair<int, int> round = {5, 3}) {
        std::string lines = line;
        for (int y = round.second - 1; y <= round.second + 1; ++y)
            for (int x = round.first - 1; x <= round.first + 1; ++x)
                if (std::pair{x, y} != round && std::pair{x, y} != gap)
                    lines += "OBJECT," + std::to_string(x) + "," + std::to_string(y) + ",1\n";
        return lines;
    };
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::vector<std::string> hall;
        std::string error;
        bool groped = false;  // the way on is found only groping, and the check says so
    };
    // `made` follows directly on the step number in the expected text, and so pins it. Since only
    // the start of a message is compared, "story step 1" alone would also accept step 10.
    const std::string none_at = ": no way on at story step ", made = " (a MOVE line the game creates at that step)";
    // In "stairs made at the step before it", the town's story counts 0 to 1 and the way down
    // exists only at step 1. "deep" is thus always read at step 1, where a "$,0" line makes no
    // stairs, and the expected error names step 1. With "$,1" in its place the same world passes.
    // The `corner` and `side` halls differ in the single cell (3,2): with it the player walks from
    // (2,2) to (3,3), without it the way is found only by groping.
    const std::vector<Case> cases = {
        // The steps.
        {"stairs made only at a step never reached",
         {{"deep.evt", "$,4," + stairs}},
         {},
         "deep.evt" + none_at + "0" + made},
        {"stairs made at the only step the player comes down at",
         {{"town.evt", wait + "$,0,MOVE,1,2,0,town,1,1,0,?\n$,1," + down}, {"deep.evt", "$,1," + stairs}},
         {},
         ""},
        {"stairs made at the step before it",
         {{"town.evt", wait + "$,0,MOVE,1,2,0,town,1,1,0,?\n$,1," + down}, {"deep.evt", "$,0," + stairs}},
         {},
         "deep.evt" + none_at + "1" + made},
        {"a floor's own story keeps the ways it was read with",
         {{"town.evt", "$,0," + down + "TALK,3,3,0,end,-1,1,1,0,0\n"},
          {"hall.evt", "$,0,MOVE,1,3,0,town,1,1,0,?\nTALK,3,1,0,wait,-1,0,2,1,1\n"}},
         {},
         ""},
        {"a town without a way on at the step the floor's way out leads back at",
         {{"town.evt", "$,0," + down}, {"hall.evt", "$,0,MOVE,1,3,0,town,1,1,0,?\nTALK,3,1,0,wait,-1,0,2,1,1\n"}},
         {},
         "hall.evt line 1: arrival (1,1) of town.map: town.evt" + none_at + "1" + made},
        {"a floor read again at the step its story counted to",
         {{"hall.evt", "$,0,MOVE,1,3,0,town,1,1,0,?\nTALK,3,1,0,wait,-1,0,2,1,1\n"}},
         {},
         "deep.evt line 2: arrival (2,2) of hall.map: hall.evt" + none_at + "1" + made},
        {"a way of the step a floor was read at, taken after its story counted",
         {{"town.evt", "$,0," + down + "$,1,MOVE,1,2,0,deep,0,0,2,?\n"},
          {"hall.evt", "$,0,MOVE,1,3,0,town,1,1,0,?\nTALK,3,1,0,wait,-1,0,2,1,1\n"},
          {"deep.evt", "$,0," + stairs}},
         {},
         "deep.evt" + none_at + "1" + made},
        {"a story of every step that counts, and a step of two thousand million",
         {{"town.evt", down + "TALK,2,2,0,wait,-1,-1,1,1,0\n$,2000000000,OBJECT,3,3,0\n"}},
         {},
         ""},
        {"a story of every step, and stairs of one step",
         {{"town.evt", down + "TALK,2,2,0,wait,-1,-1,1,1,0\n"}, {"deep.evt", "$,0," + stairs}},
         {},
         "deep.evt" + none_at + "1" + made},
        {"a story event that a story puts on the map",
         {{"town.evt", down + "TALK,2,2,0,add,-1,0,1,0,1\n"}, {"deep.evt", "$,0," + stairs}},
         {},
         "deep.evt" + none_at + "1" + made},
        {"a way that a story puts on the map",
         {{"town.evt", "TALK,2,2,0,way,-1,0,1,1,1\n"}, {"deep.evt", "$,0," + stairs}},
         {},
         "deep.evt" + none_at + "1" + made},
        {"a story's move into the fixed floor",
         {{"town.evt", down + "TALK,2,2,0,go,-1,0,1,1,1\n"}, {"hall.evt", "$,0,MOVE,1,3,0,town,1,1,0,?\n"}},
         {},
         "go.dat line 1: arrival (2,2) of hall.map: hall.evt" + none_at + "1" + made},
        {"a step that is no number",
         {{"deep.evt", "$,x," + stairs + stairs}},
         {},
         "deep.evt line 1 field 1: \"x\" is not an integer"},
        {"a story event's step that is no number",
         {{"hall.evt", "MOVE,1,3,0,town,1,1,0,?\nTALK,3,1,0,rite,-1,x,2,1,1\n"}},
         {},
         "hall.evt line 2 field 6: \"x\" is not an integer"},
        // The cells of a fixed floor, walked, faced and groped through: the
        // rock round it and across it can be groped through with the eyes
        // shut, map objects on its floor cannot.
        {"a way out in the rock beside the floor, taken facing it",
         {{"hall.evt", "MOVE,0,2,0,town,1,1,0,?\n"}},
         {},
         ""},
        {"a way out behind blocking objects, groped to round them",
         {{"hall.evt", "MOVE,5,2,0,town,1,1,0,?\n" + cut}},
         open,
         "",
         true},
        {"a gap between them at this step",
         {{"hall.evt", "MOVE,5,2,0,town,1,1,0,?\nOBJECT,3,1,1\n$,4,OBJECT,3,2,1\nOBJECT,3,3,1\n"}},
         open,
         ""},
        {"a way out in the rock beyond them", {{"hall.evt", "MOVE,6,2,0,town,1,1,0,?\n" + cut}}, open, "", true},
        {"a way out within reach beside one groped to",
         {{"hall.evt", "MOVE,5,2,0,town,1,1,0,?\nMOVE,1,1,0,town,1,1,0,?\n" + cut}},
         open,
         ""},
        {"a way out past a corner", {{"hall.evt", "MOVE,5,3,0,town,1,1,0,?\n"}}, corner, "", true},
        {"a way out past a side", {{"hall.evt", "MOVE,5,3,0,town,1,1,0,?\n"}}, side, ""},
        {"a way out inside a ring of blocking objects",
         {{"hall.evt", "MOVE,5,3,0,town,1,1,0,?\n" + ring("OBJECT,4,3,1\n", {4, 3})}},
         ringed,
         "deep.evt line 2: arrival (2,2) of hall.map: hall.evt line 1: the MOVE at (5,3) cannot be walked or groped "
         "to, or faced, from the arrival (2,2), and the floor has no other way on at story step 0"},
        {"a way of another step outside the ring",
         {{"hall.evt", "MOVE,5,3,0,town,1,1,0,?\n$,4,MOVE,1,1,0,town,1,1,0,?\n" + ring("OBJECT,4,3,1\n", {4, 3})}},
         ringed,
         "deep.evt line 2: arrival (2,2) of hall.map: hall.evt line 1: the MOVE at (5,3) cannot be walked or groped "
         "to"},
        {"a way out out of reach of another arrival inside a ring",
         {{"town.evt", down + "TALK,2,2,0,go5,-1,0,1,1,1\n"},
          {"hall.evt", "MOVE,1,1,0,town,1,1,0,?\n" + ring("", {5, 2}, {5, 2})}},
         ringed,
         "go5.dat line 1: arrival (5,2) of hall.map: hall.evt line 1: the MOVE at (1,1) cannot be walked or groped "
         "to, or faced, from the arrival (5,2), and the floor has no other way on at story step 1"},
        // A story event of a step passed when the floor is read is not made,
        // and keeps nobody off its cell.
        {"the ring opened by a story event of a passed step",
         {{"town.evt", wait + "$,0,MOVE,1,2,0,town,3,3,0,?\n$,1," + down},
          {"hall.evt", "MOVE,5,3,0,town,1,1,0,?\n" + ring("TALK,4,3,1,wait,-1,0,2,1,0\n", {4, 3})}},
         ringed,
         ""},
        {"the ring closed by a story event of the step",
         {{"town.evt", wait + "$,0,MOVE,1,2,0,town,3,3,0,?\n$,1," + down},
          {"hall.evt", "MOVE,5,3,0,town,1,1,0,?\n" + ring("TALK,4,3,1,wait,-1,1,2,1,0\n", {4, 3})}},
         ringed,
         "deep.evt line 2: arrival (2,2) of hall.map: hall.evt line 1: the MOVE at (5,3) cannot be walked or groped "
         "to, or faced, from the arrival (2,2), and the floor has no other way on at story step 1"},
    };
    const auto base = files_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files_ = base;
        for (const auto& [file, text] : c.files) files_[file] = text;
        hall_ = c.hall;
        // Needed because a refused case never writes notes_: without this, a note from an earlier
        // groped case would still be counted below.
        notes_.clear();
        check(c.error);
        // A way found only by groping is accepted, but must be reported exactly once. A way on
        // foot must leave no note, also when another way of the same floor would need groping.
        EXPECT_EQ(notes_.size(), c.groped ? 1u : 0u);
        for (const auto& note : notes_)
            EXPECT_NE(note.find("is found only by groping through the rock"), std::string::npos) << note;
    }
}

// An arrival is judged against what stands on its cell at the steps the move can be taken. The two
// kinds of place differ: an object that can be walked onto is accepted on a town's arrival, while
// on the fixed floor an object or a sign is refused, even under a story event.
TEST_F(Places, ArrivalsAreCellsThePlayerCanStandOnAtEveryStep) {
    // The town is open ground; chip 1 blocks. The stairs of "deep" arrive
    // in the hall at (2,2), its way out in the town at (1,1).
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* error;
    };
    const std::string stairs = "BGM,tune\nMOVE,0,0,0,hall,2,2,-2,?\n", into_town = "MOVE,1,1,0,deep,0,0,2,?\n";
    // A story on the hall that counts step 0 to 1.
    const std::string count = "TALK,3,1,0,wait,-1,0,2,1,1\n";
    // The crate cases show how steps are matched. With `count` on the hall, step 0 can become 1
    // before the way out is taken, so a crate of step 1 on the town's (1,1) is refused. A crate of
    // step 4 on the same cell passes, because no move into the town happens at that step.
    const std::vector<Case> cases = {
        {"a townsperson on a fixed floor's arrival",
         {{"hall.evt", "MOVE,1,3,0,town,1,1,0,?\nCHARA,elder,2,2,0,0,やあ\n"}},
         ""},
        {"a story event on a town's arrival", {{"town.evt", into_town + "TALK,1,1,0,go,-1,0,1,1,1\n"}}, ""},
        {"an object a town's arrival can be walked onto", {{"town.evt", into_town + "OBJECT,1,1,0\n"}}, ""},
        {"an object that blocks a town's arrival",
         {{"town.evt", into_town + "OBJECT,1,1,1\n"}},
         "hall.evt line 1: arrival (1,1) of town.map holds the OBJECT of town.evt line 2, whose chip 1 blocks"},
        // Held at the steps the move is taken at, and only at those.
        {"a blocking object of a step no move into the town is taken at",
         {{"town.evt", into_town + "$,4,OBJECT,1,1,1\n"}},
         ""},
        {"a blocking object of a step the way out is taken at",
         {{"town.evt", into_town + "$,1,OBJECT,1,1,1\n"}, {"hall.evt", "MOVE,1,3,0,town,1,1,0,?\n" + count}},
         "hall.evt line 1: arrival (1,1) of town.map holds the OBJECT of town.evt line 2, whose chip 1 blocks"},
        {"an object under a story event on a fixed floor's arrival",
         {{"hall.evt", "MOVE,1,3,0,town,1,1,0,?\nTALK,2,2,0,rite,-1,1,2,1,1\nOBJECT,2,2,0\n"}},
         "deep.evt line 2: arrival (2,2) of hall.map holds the OBJECT of hall.evt line 3"},
        {"a sign of a step the floor is never entered at on its arrival",
         {{"hall.evt", "MOVE,1,3,0,town,1,1,0,?\n$,7,SIGNBOARD,2,2,0,看板\n"}},
         ""},
        {"a sign of a step the floor is entered at on its arrival",
         {{"hall.evt", "MOVE,1,3,0,town,1,1,0,?\n$,1,SIGNBOARD,2,2,0,看板\n"},
          {"town.evt", into_town + "TALK,3,3,0,wait,-1,0,1,1,1\n"}},
         "deep.evt line 2: arrival (2,2) of hall.map holds the SIGNBOARD of hall.evt line 2"},
    };
    const auto base = files_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files_ = base;
        files_["deep.evt"] = stairs;
        for (const auto& [file, text] : c.files) files_[file] = text;
        check(c.error);
    }
    // The lists name places as the game tells them apart.
    files_ = base;
    // The world is the base again, which passes with the default lists, so only the lists can
    // cause these two refusals. One puts a fixed floor among the generated ones, the other puts a
    // generated dungeon among the towns.
    check("\"hall\", checked as a dungeon of generated floors, is a fixed floor (a row in dungeon.dat with a map file)",
          {"town"}, {"deep", "hall"}, {});
    check("\"deep\", checked as a town, is a dungeon of generated floors", {"town", "deep"}, {}, {"hall"});
}

TEST_F(Places, TheSearchFollowsPlayIntoEveryStateItReaches) {
    // Each world is refused only at a state play can come to by a way the
    // search must follow; or passed only because play never comes to the
    // state that would be refused. The town is open ground; chip 1 blocks.
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* error;
        // Only the case that drops "deep" from dungeon.dat overrides this, with an empty list:
        // there the town's story leads straight into the hall and no move goes to "deep".
        std::vector<std::string> floors = {"deep"};
    };
    const std::string into_town = "MOVE,1,1,0,deep,0,0,2,?\n";
    const std::vector<Case> cases = {
        // The hall's arrival (2,2) holds a story event of step 0 that counts:
        // it starts before the player can take the way made at step 0 to
        // the town's (2,2), so that way leads there at step 1, past the
        // crate of step 0.
        {"the story on an arrival before the player's first step",
         {{"hall.evt", "MOVE,1,3,0,town,1,1,0,?\nTALK,2,2,0,wait,-1,0,2,1,1\n$,0,MOVE,3,3,0,town,2,2,0,?\n"},
          {"town.evt", into_town + "$,0,OBJECT,2,2,1\n"}},
         ""},
        // The town's story puts a story event on the map, whose story puts
        // a way into the hall there, onto the hall's way out: the one way
        // into the hall, taken in the same state of the town.
        {"a way put by a story that a story put",
         {{"town.evt", "TALK,2,2,0,addf,-1,-1,1,0,0\n"},
          {"addf.dat", "ADD,3,3,0,wayw,-1,-1,1,0,1\n"},
          {"wayw.dat", "WAY,3,2,0,hall,1,3,-1,?\n"},
          {"dungeon.dat", "roguelike,0.45,0,1,20,40\nhall,0.45,0,1,20,40\n"}},
         "wayw.dat line 1: arrival (1,3) of hall.map holds the MOVE of hall.evt line 1",
         {}},
        // A story of every step that counts takes the town through the steps
        // no line names to step 3, where a crate of that step stands on the
        // arrival of the hall's way out.
        {"a step reached by counting through steps no line names",
         {{"town.evt", into_town + "TALK,2,2,0,wait,-1,-1,1,1,0\n$,3,OBJECT,1,1,1\n"}},
         "hall.evt line 1: arrival (1,1) of town.map holds the OBJECT of town.evt line 3, whose chip 1 blocks"},
    };
    const auto base = files_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files_ = base;
        files_["deep.evt"] = "BGM,tune\nMOVE,0,0,0,hall,2,2,-2,?\n";
        for (const auto& [file, text] : c.files) files_[file] = text;
        check(c.error, {"town"}, c.floors);
    }
}

// Tries ENEMY lines on the generated floor and ENEMY2 lines on the fixed floor, at the bounds and
// just past them. A line behind "$,5" is held to the same bounds, although play in this world
// never comes to step 5.
TEST_F(Places, EnemyLinesOutsideTheBoundsAreRejected) {
    Character::images["imp"] = std::vector<Surface>(16, blank_surface(32, 32));
    // Fields of ENEMY: sheet, movetype, HP, POWER, DEFENSE, MAGIC, SPEED,
    // MONEY, four techniques; ENEMY2 puts x, y before the movetype and the
    // drop after it.
    const std::string stairs = "MOVE,0,0,0,hall,2,2,-2,?\n";
    const std::string way_out = "MOVE,1,3,0,town,1,1,0,?\n";
    struct Case {
        const char* name;
        const char* file;
        std::string line;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"the bounds themselves", "deep.evt", "ENEMY,imp,0,1,0,119,55,1,1,0,14,8,8\nENEMY,imp,1,1,0,0,90,8,1,0,0,0,0\n",
         ""},
        {"a story step's enemy", "deep.evt", "$,5,ENEMY,imp,1,1,0,0,90,4,1,0,0,0,0\n", ""},
        {"on a cell of the fixed floor", "hall.evt", "ENEMY2,imp,3,3,1,0,1,0,119,55,2,1,0,1,2,3\n", ""},
        {"a sheet that is not there", "deep.evt", "ENEMY,ghoul,1,1,0,0,60,1,1,0,0,0,0\n", "deep.evt line 2 field 1"},
        {"a movetype of 2", "deep.evt", "ENEMY,imp,2,1,0,0,60,1,1,0,0,0,0\n", "deep.evt line 2 field 2"},
        {"HP 0", "deep.evt", "ENEMY,imp,1,0,0,0,60,1,1,0,0,0,0\n", "deep.evt line 2 field 3"},
        {"DEFENSE 120", "deep.evt", "ENEMY,imp,1,1,0,120,60,1,1,0,0,0,0\n", "deep.evt line 2 field 5"},
        {"MAGIC 54", "deep.evt", "ENEMY,imp,1,1,0,0,54,1,1,0,0,0,0\n", "deep.evt line 2 field 6"},
        {"MAGIC 91", "deep.evt", "ENEMY,imp,1,1,0,0,91,1,1,0,0,0,0\n", "deep.evt line 2 field 6"},
        {"SPEED 3", "deep.evt", "ENEMY,imp,1,1,0,0,60,3,1,0,0,0,0\n", "deep.evt line 2 field 7"},
        {"SPEED 0", "deep.evt", "ENEMY,imp,1,1,0,0,60,0,1,0,0,0,0\n", "deep.evt line 2 field 7"},
        {"SPEED 8 with the speed buff", "deep.evt", "ENEMY,imp,1,1,0,0,60,8,1,0,0,0,8\n", "deep.evt line 2 field 7"},
        {"MONEY 0", "deep.evt", "ENEMY,imp,1,1,0,0,60,1,0,0,0,0,0\n", "deep.evt line 2 field 8"},
        {"the upper bounds", "deep.evt", "ENEMY,imp,0,9999,300,119,90,4,10000,14,14,14,14\n", ""},
        {"HP 10000", "deep.evt", "ENEMY,imp,1,10000,0,0,60,1,1,0,0,0,0\n", "deep.evt line 2 field 3: HP 10000 is not"},
        {"HP of the largest int", "deep.evt", "ENEMY,imp,1,2147483647,0,0,60,1,1,0,0,0,0\n", "deep.evt line 2 field 3"},
        {"POWER 301", "deep.evt", "ENEMY,imp,1,1,301,0,60,1,1,0,0,0,0\n", "deep.evt line 2 field 4: POWER 301"},
        {"POWER -1", "deep.evt", "ENEMY,imp,1,1,-1,0,60,1,1,0,0,0,0\n", "deep.evt line 2 field 4"},
        {"DEFENSE -1", "deep.evt", "ENEMY,imp,1,1,0,-1,60,1,1,0,0,0,0\n", "deep.evt line 2 field 5: DEFENSE -1"},
        {"MONEY 10001", "deep.evt", "ENEMY,imp,1,1,0,0,60,1,10001,0,0,0,0\n", "deep.evt line 2 field 8: MONEY 10001"},
        {"ENEMY2 with a drop of 2", "hall.evt", "ENEMY2,imp,3,3,1,2,1,0,0,60,1,1,0,0,0,0\n",
         "hall.evt line 2 field 5: drop 2 is not 0 (none) or 1"},
        {"a technique of 15", "deep.evt", "ENEMY,imp,1,1,0,0,60,1,1,0,0,15,0\n", "deep.evt line 2 field 11"},
        {"a technique of -1", "deep.evt", "ENEMY,imp,1,1,0,0,60,1,1,-1,0,0,0\n", "deep.evt line 2 field 9"},
        {"a field short", "deep.evt", "ENEMY,imp,1,1,0,0,60,1,1,0,0,0\n", "deep.evt line 2: ENEMY takes 12 fields"},
        {"out of bounds in a story step", "deep.evt", "$,5,ENEMY,imp,1,1,0,0,60,3,1,0,0,0,0\n",
         "deep.evt line 2 field 7"},
        // The same status fields, four further on.
        {"ENEMY2 with SPEED 3", "hall.evt", "ENEMY2,imp,3,3,1,1,1,0,0,60,3,1,0,0,0,0\n", "hall.evt line 2 field 10"},
        {"ENEMY2 with a movetype of 2", "hall.evt", "ENEMY2,imp,3,3,2,1,1,0,0,60,1,1,0,0,0,0\n",
         "hall.evt line 2 field 4"},
        {"ENEMY2 with a technique of 15", "hall.evt", "ENEMY2,imp,3,3,1,1,1,0,0,60,1,1,0,0,0,15\n",
         "hall.evt line 2 field 15"},
        {"ENEMY2 beyond the grid", "hall.evt", "ENEMY2,imp,5,3,1,1,1,0,0,60,1,1,0,0,0,0\n",
         "hall.evt line 2 field 2: (5,3) lies outside the 5 x 5 grid of hall.map"},
        {"ENEMY2 in the wall", "hall.evt", "ENEMY2,imp,0,2,1,1,1,0,0,60,1,1,0,0,0,0\n",
         "hall.evt line 2 field 2: (0,2) of hall.map is not walkable"},
        {"ENEMY2 on the way out", "hall.evt", "ENEMY2,imp,1,3,1,1,1,0,0,60,1,1,0,0,0,0\n",
         "hall.evt line 2 field 2: (1,3) holds the MOVE of hall.evt line 1"},
        {"ENEMY2 on an event read after it", "hall.evt",
         "ENEMY2,imp,3,1,1,1,1,0,0,60,1,1,0,0,0,0\nTALK,3,1,0,rite,-1,1,2,1,1\n",
         "hall.evt line 2 field 2: (3,1) holds the TALK of hall.evt line 3"},
        {"two ENEMY2 on one cell", "hall.evt",
         "ENEMY2,imp,2,2,1,1,1,0,0,60,1,1,0,0,0,0\nENEMY2,imp,2,2,0,1,1,0,0,60,1,1,0,0,0,0\n",
         "hall.evt line 2 field 2: (2,2) holds the ENEMY2 of hall.evt line 3"},
        {"ENEMY2 on the stairs' arrival", "hall.evt", "ENEMY2,imp,2,2,1,1,1,0,0,60,1,1,0,0,0,0\n",
         "hall.evt line 2: the ENEMY2 stands on (2,2), where the player arrives"},
        {"ENEMY2 on a generated floor", "deep.evt", "ENEMY2,imp,3,3,1,1,1,0,0,60,1,1,0,0,0,0\n",
         "deep.evt line 2: an enemy placed on a cell of a generated floor"},
    };
    const auto base = files_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files_ = base;
        // Both operands of a plain == would be character pointers, so the name is made a
        // std::string to compare its text.
        files_[c.file] = (std::string(c.file) == "deep.evt" ? stairs : way_out) + c.line;
        check(c.error);
    }
    // The fixture does not save Character::images, so the sheet added above has to be removed
    // here.
    Character::images.erase("imp");
}

// Opens one border cell at a time, (4,2) on the right edge and (2,0) on the top edge, and expects
// that cell to be named. The assignment replaces openings_, so the second grid is whole again on
// the right. The message gives x before y, as the event lines do.
TEST_F(Places, AFixedFloorIsWalledAllRound) {
    for (const auto& cell : {std::pair{4, 2}, std::pair{2, 0}}) {
        SCOPED_TRACE(cell.first * 10 + cell.second);
        openings_ = {cell};
        check("hall.map: (" + std::to_string(cell.first) + "," + std::to_string(cell.second) + ") on the border");
    }
}
}  // namespace
}  // namespace osk
