// Building a floor over the frames of the creation state: the steps, the
// arrival cell, who starts present and chasing, what is reset, and floors
// on which nothing can be placed.
#include "assets/archive.hpp"
#include "assets/winzip_aes.hpp"
#include "core/random.hpp"
#include "field/event.hpp"
#include "field/script_check.hpp"
#include "floor_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace osk {
namespace {

class Creation : public test::FloorTest {};

TEST_F(Creation, AGeneratedFloorIsReadyOnThe25thCallAFixedOneOnThe61st) {
    struct Case {
        const char* name;
        int roglike;
        int calls;
    };
    open(room(20), "MOVE,3,3,4,field,1,1,0,出口\n");
    for (const Case& c : {Case{"generated", 3, 25}, Case{"fixed", -1, 61}}) {
        SCOPED_TRACE(c.name);
        player->status[STOMACH] = 40;
        player->status[HP] = 70;
        player->status[MONEY] = 123;
        player->buff[SPEED] = 2;
        player->condition[BLIND] = 3;
        player->condition[COLD] = 1;
        msgwnd->show();
        game->wnd.hide();
        dungeon->begin("cave", c.roglike, {5, 6}, *player);
        dungeon->floor = 2;
        dungeon->tern = dungeon->msg_flame = 7;
        EXPECT_EQ(build(c.calls - 1), c.calls - 1);
        EXPECT_EQ(game_state, DUNGEON_CREATE);
        EXPECT_FALSE(msgwnd->is_visible);
        EXPECT_TRUE(game->wnd.is_visible);
        EXPECT_EQ(dungeon->default_chip, ROCK);
        EXPECT_EQ(build(), 1);
        EXPECT_EQ(game_state, DUNGEON_FIELD);
        EXPECT_EQ(dungeon->num, 0);
        EXPECT_EQ(dungeon->floor, 3);
        EXPECT_EQ(dungeon->tern, 0);
        EXPECT_EQ(dungeon->msg_flame, 0);
        ASSERT_FALSE(dungeon->exist_charas.empty());
        EXPECT_EQ(dungeon->exist_charas.front(), player);
        EXPECT_EQ(player->direction, UP);
        EXPECT_EQ(player->rect.left, player->x * GS);
        EXPECT_EQ(player->rect.top, player->y * GS);
        EXPECT_EQ(player->buff, (std::map<int, double>{{POWER, 1}, {DEFENSE, 1}, {MAGIC, 1}, {SPEED, 1}}));
        EXPECT_EQ(player->condition,
                  (std::map<int, int>{{POISON, 0}, {BLIND, 0}, {BIND, 0}, {HOST, 0}, {COLD, 0}, {CURSE, 0}}));
        EXPECT_EQ(player->status.at(STOMACH), 40);
        EXPECT_EQ(player->status.at(HP), 70);
        EXPECT_EQ(player->status.at(MONEY), 123);
        ASSERT_EQ(dungeon->events.size(), 1u);
        const auto& stairs = *dungeon->events.front();
        EXPECT_TRUE(dungeon->walkable_chip(stairs.x, stairs.y));
        if (c.roglike < 0) {
            EXPECT_EQ((std::pair{stairs.x, stairs.y}), (std::pair{3, 3}));
        }
    }
}

// The event step's reads (the event file, and the tune of each BGM line) are
// by far the dearest work of a floor's creation. They are made in the grid
// steps before it, one archive or member in each where there is one tune,
// and each once: the floor gets the same tune from the same reads, and the
// event step reads nothing.
TEST_F(Creation, TheEventFilesReadsAreMadeOverTheLastGridStepsEachOnce) {
    open_all_sources(OSK_SOURCE_ZIP);
    const Bytes first = read_member("bgm", "dungeon.mp3"), last = read_member("bgm", "town.mp3");
    world.add("bgm", "deep.mp3", first);
    world.add("bgm", "deeper.mp3", last);
    add_town("two", cells(room(12)),
             "BGM,deep\nMOVE,3,3,4,field,1,1,0,出口\n# the last tune is the floor's\nBGM,deeper\n");
    world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\ncave,0.45,0,1,10,30\ntwo,0.45,0,1,10,30\n");
    open(room(12), "MOVE,3,3,4,field,1,1,0,出口\nBGM,deeper\n");
    const auto keys = [] { return winzip_aes::tally().keys; };
    // The reads as the event file's lines make them, by hand.
    const auto reads = [&](const char* name, const std::vector<const char*>& tunes) {
        const std::size_t before = keys();
        read_member("data", std::string(name) + ".evt");
        for (const char* t : tunes) read_member("bgm", t);
        return keys() - before;
    };
    struct Case {
        const char* name;
        int roglike;
        std::size_t most_in_a_call, reads;
    };
    const std::vector<Case> cases = {
        {"cave", 3, 2, reads("cave", {"deeper.mp3"})},
        {"cave", -1, 2, reads("cave", {"deeper.mp3"})},
        {"two", 3, 4, reads("two", {"deep.mp3", "deeper.mp3"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.roglike));
        dungeon->bgm_file = HeldTune{};
        dungeon->begin(c.name, c.roglike, {5, 5}, *player);
        std::vector<std::size_t> per_call;
        while (game_state == DUNGEON_CREATE) {
            const std::size_t before = keys();
            dungeon->create_things(*town, game->wnd, *msgwnd);
            per_call.push_back(keys() - before);
        }
        ASSERT_EQ(per_call.size(), c.roglike > 0 ? 25u : 61u);
        // The first step of a fixed floor reads its map file.
        std::size_t made = 0;
        for (std::size_t i = 1; i < per_call.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LE(per_call[i], c.most_in_a_call);
            made += per_call[i];
        }
        EXPECT_EQ(per_call[23], 0u) << "the event step reads nothing itself";
        EXPECT_EQ(made, c.reads);
        EXPECT_EQ(dungeon->bgm_file.name, "deeper.mp3");
        ASSERT_NE(dungeon->bgm_file.bytes, nullptr);
        EXPECT_EQ(*dungeon->bgm_file.bytes, last);
        EXPECT_EQ(dungeon->events.size(), 1u);
    }
}

// A read that fails ahead of the event step is made again there and fails
// as it always did: on the event step, naming the line.
TEST_F(Creation, ATuneTheArchiveLacksStillEndsTheGameOnTheEventStepNamingItsLine) {
    open(room(12), "MOVE,3,3,4,field,1,1,0,出口\nBGM,gone\n");
    for (const int roglike : {3, -1}) {
        SCOPED_TRACE(roglike);
        dungeon->begin("cave", roglike, {5, 5}, *player);
        EXPECT_EQ(build(23), 23);
        try {
            build(1);
            ADD_FAILURE() << "the floor was built";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("cave.evt line 2: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("gone.mp3"), std::string::npos) << e.what();
        }
        dungeon->num = 0;  // the creation given up
    }
}

TEST_F(Creation, ANamedArrivalIsTakenOrRefusedWithItsLineADrawnOneDrawnAgain) {
    // A 12 by 12 room; the objects below stand on its cells.
    world.add("data", "story.dat", "TALK,elder,3,祭壇\n");
    open(room(12),
         "TALK,2,2,0,story,-1,-1,2,1,1\nOBJECT,2,2,3\n"
         "OBJECT,3,3,0\nMOVE,4,4,4,field,1,1,0,出口\nSIGNBOARD,5,5,0,看板\nCHARA,elder,7,7,0,0,やあ\n"
         "TALK,8,8,0,story,-1,-1,2,1,1\nENEMY2,elder,9,9,0,1,10,5,5,60,1,1,0,0,0,0\n");
    struct Case {
        const char* name;
        std::pair<int, int> proposed;
        const char* refusal;  // of the move's line as it names the cell; none where the player lands on it
        bool drawn_again;     // where the cell was drawn: another is drawn
    };
    const std::vector<Case> cases = {
        {"open floor", {6, 7}, nullptr, false},
        {"a townsperson", {7, 7}, nullptr, false},
        {"a talk event", {8, 8}, nullptr, false},
        {"a talk event listed first, an object after it",
         {2, 2},
         "field.evt line 9: arrival (2,2) of cave.map holds the OBJECT of cave.evt line 2",
         false},
        {"rock", {0, 5}, "field.evt line 9: arrival (0,5) of cave.map is not walkable (chip 1)", true},
        {"an object on floor",
         {3, 3},
         "field.evt line 9: arrival (3,3) of cave.map holds the OBJECT of cave.evt line 3",
         true},
        {"stairs", {4, 4}, "field.evt line 9: arrival (4,4) of cave.map holds the MOVE of cave.evt line 4", true},
        {"a signboard",
         {5, 5},
         "field.evt line 9: arrival (5,5) of cave.map holds the SIGNBOARD of cave.evt line 5",
         true},
        {"an enemy", {9, 9}, "cave.evt line 8: the ENEMY2 stands on (9,9), where the player arrives", true},
        {"left of the grid",
         {-1, 5},
         "field.evt line 9: arrival (-1,5) lies outside the 12 x 12 grid of cave.map",
         true},
        {"below the grid", {5, 12}, "field.evt line 9: arrival (5,12) lies outside the 12 x 12 grid of cave.map", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Named by a move: the player lands on it, or the move's line is refused.
        rng().seed(11);
        try {
            dungeon->begin("cave", -1, c.proposed, *player, "field.evt line 9");
            build();
            EXPECT_EQ(c.refusal, nullptr) << "the floor was built";
            EXPECT_EQ((std::pair{player->x, player->y}), c.proposed);
            EXPECT_EQ(rng().randint(0, 1 << 30), Random(11).randint(0, 1 << 30))
                << "no number is drawn for an arrival cell that passes";
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), c.refusal ? c.refusal : "");
        }
        dungeon->num = 0;  // a creation given up
        // Drawn, as the stairs of a fixed floor built again draw it: drawn
        // again until it passes.
        play_fixed({6, 7});
        dungeon->next_floor(*player);
        std::tie(dungeon->dest_x, dungeon->dest_y) = c.proposed;
        build();
        const std::pair at{player->x, player->y};
        EXPECT_EQ(at != c.proposed, c.drawn_again);
        EXPECT_TRUE(dungeon->walkable_chip(at.first, at.second));
        const auto e = dungeon->get_event(at.first, at.second);
        EXPECT_TRUE(!e || dynamic_cast<TalkEvent*>(e.get()));
        EXPECT_EQ((std::pair{dungeon->dest_x, dungeon->dest_y}), at);
    }
}

TEST_F(Creation, EnemiesWithin7AndAHalfCellsStartChasing) {
    open(room(30),
         "MOVE,1,1,4,field,1,1,0,出口\n"
         "ENEMY2,elder,17,12,0,1,10,5,5,60,1,1,0,0,0,0\n"  // 7 across, 2 down: 53
         "ENEMY2,elder,17,13,0,1,10,5,5,60,1,1,0,0,0,0\n"  // 7 across, 3 down: 58
         "ENEMY2,elder,10,17,0,1,10,5,5,60,1,1,0,0,0,0\n"  // 7 down: 49
         "ENEMY2,elder,2,2,0,1,10,5,5,60,1,1,0,0,0,0\n");  // far off
    play_fixed({10, 10});
    ASSERT_EQ(dungeon->charas.size(), 5u);
    ASSERT_EQ(dungeon->exist_charas, dungeon->charas) << "on a fixed floor everyone is present";
    const std::vector<bool> chasing = {true, false, true, false};
    for (std::size_t i = 0; i < chasing.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dynamic_cast<Enemy&>(*dungeon->charas[i + 1]).player_find, chasing[i]);
    }
}

TEST_F(Creation, OnAGeneratedFloorEachEnemyStartsPresentAtEvenOdds) {
    std::string lines = "MOVE,1,1,4,field,1,1,0,出口\n";
    for (int i = 0; i < 40; ++i) lines += "ENEMY,elder,0,10,5,5,60,1,1,0,0,0,0\n";
    open(room(8), lines);
    rng().seed(3);
    dungeon->begin("cave", 3, {0, 0}, *player);
    build();
    ASSERT_EQ(dungeon->charas.size(), 41u);
    ASSERT_EQ(dungeon->exist_charas.front(), player);
    // The present ones keep the file's order; the others wait in the list of all.
    auto next = dungeon->charas.begin();
    for (const auto& c : dungeon->exist_charas) {
        next = std::find(next, dungeon->charas.end(), c);
        ASSERT_NE(next, dungeon->charas.end());
    }
    EXPECT_GT(dungeon->exist_charas.size(), 10u);
    EXPECT_LT(dungeon->exist_charas.size(), 31u);
}

TEST_F(Creation, NoEnemyIsDrawnOntoTheArrivalCell) {
    // A room of 3 by 3 open cells: the stairs on one, the player on another,
    // and seven enemies drawn onto the seven left.
    std::string lines = "MOVE,1,1,4,field,1,1,0,出口\n";
    for (int i = 0; i < 7; ++i) lines += "ENEMY,elder,0,10,5,5,60,1,1,0,0,0,0\n";
    open(room(5), lines);
    const auto expect_apart = [this] {
        std::set<std::pair<int, int>> cells{{player->x, player->y}};
        for (std::size_t i = 1; i < dungeon->charas.size(); ++i)
            EXPECT_TRUE(cells.insert({dungeon->charas[i]->x, dungeon->charas[i]->y}).second)
                << "enemy " << i << " on (" << dungeon->charas[i]->x << "," << dungeon->charas[i]->y << ")";
    };
    for (const auto& cell : {std::pair{2, 2}, std::pair{3, 3}, std::pair{1, 3}, std::pair{3, 1}}) {
        SCOPED_TRACE(testing::Message() << "arriving on (" << cell.first << "," << cell.second << ")");
        rng().seed(cell.first * 10 + cell.second);
        play_fixed(cell);
        ASSERT_EQ(game_state, DUNGEON_FIELD);
        EXPECT_EQ((std::pair{player->x, player->y}), cell);
        EXPECT_EQ(dungeon->charas.size(), 8u);
        expect_apart();
    }
    // On generated floors, where the arrival cell is drawn as well: two
    // hundred enemies take about one cell in ten.
    std::string crowd = "MOVE,1,1,4,field,1,1,0,出口\n";
    for (int i = 0; i < MOST_DRAWN_ENEMIES; ++i) crowd += "ENEMY,elder,0,10,5,5,60,1,1,0,0,0,0\n";
    add_town("cave", cells(room(5)), crowd);
    build_world("field", {1, 1});
    rng().seed(5);
    for (int floor = 0; floor < 40; ++floor) {
        SCOPED_TRACE(floor);
        dungeon->begin("cave", 3, {0, 0}, *player);
        build();
        ASSERT_EQ(game_state, DUNGEON_FIELD);
        expect_apart();
    }
}

TEST_F(Creation, MoveLinesOnAGeneratedFloorLandOnWalkableCellsWhateverTheyList) {
    open(room(12), "MOVE,a,b,4,field,1,1,0,出口\nMOVE,-5,900,4,field,1,1,0,出口\n");
    dungeon->begin("cave", 3, {0, 0}, *player);
    build();
    ASSERT_EQ(dungeon->events.size(), 2u);
    for (const auto& e : dungeon->events) {
        EXPECT_GE(e->x, 4);
        EXPECT_LE(e->x, 60);
        EXPECT_GE(e->y, 4);
        EXPECT_LE(e->y, 60);
        EXPECT_TRUE(dungeon->walkable_chip(e->x, e->y));
        EXPECT_EQ(dynamic_cast<MoveEvent&>(*e).dest_map, "field");
    }
}

TEST_F(Creation, AFloorWithNowhereToPlaceIsBuiltAgainAFewTimesThenEndsTheGame) {
    struct Case {
        const char* name;  // of the dungeon, and of what finds no cell
        const char* events;
        const char* why;  // the last build's fault, as the game names it
    };
    const std::vector<Case> cases = {
        {"stairs", "MOVE,1,1,4,field,1,1,0,出口\n", "stairs.evt line 1: no walkable cell for the move event"},
        {"enemy", "ENEMY,elder,0,10,5,5,60,1,1,0,0,0,0\nMOVE,1,1,4,field,1,1,0,出口\n",
         "enemy.evt line 1: no free cell for the enemy"},
    };
    // Each build of a generated floor of rock fails on the call that reads its event file.
    constexpr int FAILING_CALL = 24, BUILDS = 10;
    // Weight 0, which no row may hold, makes rock of the whole generated
    // floor; the fixed maps are rock too.
    std::string table = "roguelike,0.45,0,1,10,30\n";
    for (const Case& c : cases) {
        table += std::string(c.name) + ",0.45,0,1,10,30\n";
        add_town(c.name, cells(std::vector<std::string>(10, "##########")), c.events);
    }
    world.add("data", "dungeon.dat", table);
    open(room(8), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dungeon->begin(c.name, 3, {0, 0}, *player);
        dungeon->teisuu.turing = 0;
        EXPECT_EQ(build(FAILING_CALL), FAILING_CALL);
        EXPECT_EQ(game_state, DUNGEON_CREATE);
        EXPECT_EQ(dungeon->num, 0) << "built again from the first stage";
        EXPECT_EQ(dungeon->charas, (std::vector<std::shared_ptr<Character>>{player}));
        EXPECT_TRUE(dungeon->events.empty());
        EXPECT_TRUE(dungeon->exist_charas.empty());
        // The last build allowed still finds a floor that has room after all.
        EXPECT_EQ(build(FAILING_CALL * (BUILDS - 2)), FAILING_CALL * (BUILDS - 2));
        dungeon->teisuu.turing = 0.45;
        build();
        EXPECT_EQ(game_state, DUNGEON_FIELD);
        // The next floor counts its builds afresh, and its last failure ends the game.
        dungeon->next_floor(*player);
        dungeon->teisuu.turing = 0;
        EXPECT_EQ(build(FAILING_CALL * BUILDS - 1), FAILING_CALL * BUILDS - 1);
        try {
            build(1);
            ADD_FAILURE() << "a floor of rock was built a " << BUILDS + 1 << "th time";
        } catch (const DataError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(std::string("dungeon.dat row \"") + c.name +
                                        "\": no floor could be placed in 10 "
                                        "builds (" +
                                        c.why,
                                    0),
                      0u)
                << message;
            EXPECT_EQ(message.find('\n'), std::string::npos);
        }
        // The same rock as a fixed floor is a fault of the content at once.
        try {
            dungeon->begin(c.name, -1, {5, 5}, *player);
            build();
            ADD_FAILURE() << "a floor of rock was built";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        dungeon->num = 0;  // the creation given up
        set_game_state(DUNGEON_FIELD);
    }
}

TEST_F(Creation, RandomCellsFallBackOnTheWholeGrid) {
    // A 10 by 10 fixed floor whose only free cells lie outside 4 to 6; the
    // way out in the rock beside the arrival.
    std::vector<std::string> rows(10, "##########");
    rows[1] = "##.#######";
    rows[8] = "########.#";
    open(rows, "MOVE,7,8,4,field,1,1,0,出口\nENEMY,elder,0,10,5,5,60,1,1,0,0,0,0\n");
    dungeon->begin("cave", -1, {8, 8}, *player);
    build();
    ASSERT_EQ(dungeon->charas.size(), 2u);
    EXPECT_EQ((std::pair{dungeon->charas[1]->x, dungeon->charas[1]->y}), (std::pair{2, 1}));
    EXPECT_EQ((std::pair{player->x, player->y}), (std::pair{8, 8}));
}

TEST_F(Creation, AFixedMapsMoveLineOutsideItsGridIsAContentError) {
    open(room(8), "# stairs\nMOVE,8,3,4,field,1,1,0,出口\n");
    dungeon->begin("cave", -1, {3, 3}, *player);
    try {
        build();
        ADD_FAILURE() << "the floor was built";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("cave.evt line 2 field 1: (8,3) lies outside", 0), 0u) << e.what();
    }
}

TEST_F(Creation, AFloorHasAWayOnMadeAtTheStoryStepItIsReadAtThatThePlayerCanTake) {
    // At story step 1; a fixed room of 8 by 8 entered at (2,2), and a ring
    // of crates round (5,4) when the case builds one: the rock round the
    // room can be groped through, crates on the floor cannot.
    const auto crates = [](const std::string& gate) {
        std::string lines;
        for (int y = 3; y <= 5; ++y)
            for (int x = 4; x <= 6; ++x)
                if (x != 5 || y != 4) lines += gate + "OBJECT," + std::to_string(x) + "," + std::to_string(y) + ",3\n";
        return lines;
    };
    struct Case {
        const char* name;
        int roglike;  // 1 generated floors, -1 the fixed room
        std::string events, error;
    };
    const std::vector<Case> cases = {
        {"stairs of this step", 1, "$,1,MOVE,0,0,4,field,1,1,1,出口\n", ""},
        {"stairs of the step before", 1, "$,0,MOVE,0,0,4,field,1,1,1,出口\n",
         "cave.evt: no way on at story step 1 (a MOVE line the game creates at that step)"},
        {"a way out of this step inside the crates, one of another step outside them", -1,
         "$,1,MOVE,5,4,4,field,1,1,0,出口\n$,2,MOVE,1,1,4,field,1,1,0,出口\n" + crates(""),
         "cave.evt line 1: the MOVE at (5,4) cannot be walked or groped to, or faced, from the arrival (2,2), and the "
         "floor has no other way on at story step 1"},
        {"crates of another step", -1, "MOVE,5,4,4,field,1,1,0,出口\n" + crates("$,0,"), ""},
        {"a way out in the rock beside the room", -1, "MOVE,7,3,4,field,1,1,0,出口\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(room(8), c.events);
        game_story = 1;
        dungeon->begin("cave", c.roglike, {2, 2}, *player);
        try {
            build();
            EXPECT_EQ(c.error, "");
            EXPECT_EQ(game_state, DUNGEON_FIELD);
        } catch (const DataError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

TEST_F(Creation, WhileBuildingOnlyTheCreationStepRuns) {
    open(room(12), "MOVE,1,1,4,field,1,1,0,出口\nENEMY2,elder,5,5,1,1,10,5,5,60,1,1,0,0,0,0\n");
    play_fixed({3, 3});
    const auto waiting = std::dynamic_pointer_cast<Enemy>(dungeon->charas.at(1));
    dungeon->begin("cave", -1, {3, 3}, *player);
    dungeon->nomal_attack.push_back(waiting);
    dungeon->most_r = 3;
    set_game_state(DUNGEON_CREATE);
    dungeon->update(*town, game->wnd, *msgwnd, *damage, *enemytcnq, {0, 0});
    EXPECT_EQ(dungeon->num, 1);
    EXPECT_EQ(game_state, DUNGEON_CREATE);
    EXPECT_FALSE(enemytcnq->nmlatck_flag);
    EXPECT_EQ(dungeon->effect, nullptr);
    EXPECT_EQ(dungeon->leave_list_tern, 0);
}

TEST_F(Creation, APlacedEnemyOffOpenGroundOfItsOwnIsAContentError) {
    // As the builder refuses them: in the rock, on an event, on another placed enemy.
    const std::string enemy = ",1,1,10,5,5,60,1,1,0,0,0,0\n";
    const std::string way = "MOVE,1,1,4,field,1,1,0,出口\n";  // a floor has a way on
    struct Case {
        const char* name;
        std::string events, error;
    };
    const std::vector<Case> cases = {
        {"in the rock", "ENEMY2,elder,0,3" + enemy + way,
         "cave.evt line 1 field 2: (0,3) of cave.map is not walkable (chip 1)"},
        {"on the stairs", "ENEMY2,elder,2,2" + enemy + "MOVE,2,2,4,field,1,1,0,出口\n",
         "cave.evt line 1 field 2: (2,2) holds the MOVE of cave.evt line 2"},
        {"on another enemy of a later step", "ENEMY2,elder,3,3" + enemy + "$,9,ENEMY2,elder,3,3" + enemy + way,
         "cave.evt line 1 field 2: (3,3) holds the ENEMY2 of cave.evt line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(room(8), c.events);
        dungeon->begin("cave", -1, {5, 5}, *player);
        try {
            build();
            ADD_FAILURE() << "the floor was built";
        } catch (const DataError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

TEST_F(Creation, AFixedFloorOpenOnItsBorderIsAContentError) {
    std::vector<std::string> rows = room(8);
    rows[3][7] = '.';
    open(rows, "");
    try {
        dungeon->begin("cave", -1, {3, 3}, *player);
        build();
        ADD_FAILURE() << "the floor was built";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), "cave.map: (7,3) on the border is walkable (chip 0)");
    }
}

}  // namespace
}  // namespace osk
