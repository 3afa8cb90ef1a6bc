// A floor in play: who may step where, one frame of the floor (claims,
// characters, the enemy-near overlay, respawning, the message timer), the
// hand-over of queued techniques, and the picture.
#include "combat/enemy_technique.hpp"
#include "combat/trans_effect.hpp"
#include "core/random.hpp"
#include "field/event.hpp"
#include "floor_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace osk {
namespace {

// A floor of 6 by 6 cells set by hand: rock at (2, 1) under a crate, hungry
// floor at (1, 3), a crate at (3, 4) and one at (4, 1) under a present
// enemy; an enemy waiting to come back at (4, 2); the player at (0, 0).
class OnTheFloor : public test::FloorTest {
protected:
    // The strings given to floor_of are rows and their characters columns, so the "#" at index 2
    // of the second string is the cell (2, 1). prepare() empties the lists of characters and
    // events, so it has to come before anything is put on the floor. The crate on the rock is
    // pushed first, which makes it the one events.front() gives.
    void SetUp() override {
        FloorTest::SetUp();
        open(room(8), "");
        dungeon->prepare("cave", 0, 0);
        dungeon->add_chara(player);
        floor_of({"......", "..#...", "......", ".,....", "......", "......"});
        present = enemy({4, 1});
        absent = enemy({4, 2});
        // charas holds everyone who belongs to the floor and exist_charas those who stand on it
        // now. Being in the first list and not in the second is all that makes `absent` an enemy
        // waiting to come back.
        dungeon->charas = {player, present, absent};
        dungeon->exist_charas = {player, present};
        for (auto cell : {std::pair{2, 1}, std::pair{3, 4}, std::pair{4, 1}})
            dungeon->events.push_back(std::make_shared<Object>(cell, CRATE));
        player->set_pos(0, 0, DOWN);
        set_game_state(DUNGEON_FIELD);
    }
    void frame() { dungeon->update(*town, game->wnd, *msgwnd, *damage, *enemytcnq, {0, 0}); }

    std::shared_ptr<Enemy> present, absent;
};

// The order of the rules shows where two apply at once. The edge of the grid stops even the blind;
// a blind player passes rock although a crate lies on it, while the same kind of crate at (3, 4)
// stops one who sees. A cell asked about as the side of a diagonal step is refused for rock alone:
// at (4, 1) neither the enemy nor the crate counts.
TEST_F(OnTheFloor, WalkabilityAnswersByTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        int x, y;
        bool ask_enemy;
        int blind;  // the player's turns of blindness
        int state;
        bool transit;
        bool movable;
    };
    const std::vector<Case> cases = {
        {"left of the grid, blind", -1, 0, false, 3, DUNGEON_FIELD, false, false},
        {"right of the grid, blind", 6, 0, false, 3, DUNGEON_FIELD, false, false},
        {"above the grid, blind", 0, -1, false, 3, BLIND_STATE, false, false},
        {"below the grid, blind", 0, 6, false, 3, DUNGEON_FIELD, false, false},
        {"rock, seeing", 2, 1, false, 0, DUNGEON_FIELD, false, false},
        {"rock under a crate, blind", 2, 1, false, 3, DUNGEON_FIELD, false, true},
        {"rock in the blind state", 2, 1, false, 0, BLIND_STATE, false, true},
        {"rock, an enemy asking while the player is blind", 2, 1, true, 3, BLIND_STATE, false, false},
        {"rock, beside a diagonal step", 2, 1, false, 0, DUNGEON_FIELD, true, false},
        {"a present enemy", 4, 1, false, 0, DUNGEON_FIELD, false, false},
        {"a present enemy on a crate, beside a diagonal step", 4, 1, false, 0, DUNGEON_FIELD, true, true},
        {"an enemy waiting to come back", 4, 2, true, 0, DUNGEON_FIELD, false, true},
        {"a crate", 3, 4, false, 0, DUNGEON_FIELD, false, false},
        {"a crate, beside a diagonal step", 3, 4, false, 0, DUNGEON_FIELD, true, false},
        {"hungry floor", 1, 3, true, 0, DUNGEON_FIELD, false, true},
        {"open floor", 5, 5, false, 0, DUNGEON_FIELD, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blindness is put on the player even when an enemy asks, so the row with the asking
        // enemy shows that it opens rock to the player and not to others. Condition and state are
        // both set for each case because they would otherwise carry over from the one before.
        player->condition[BLIND] = c.blind;
        set_game_state(c.state);
        // The cast gives both arms of the conditional one type, so the reference binds to the
        // enemy or the player itself and no copy is made.
        const Character& asker = c.ask_enemy ? static_cast<const Character&>(*absent) : *player;
        EXPECT_EQ(dungeon->is_movable(c.x, c.y, asker, c.transit), c.movable);
    }
}

// get_charas finds the waiting enemy, so it looks through charas and not just through those
// present. remove_chara takes a character out of exist_charas alone: for one who is not there it
// changes nothing, and one who leaves stays in charas, from where it can come back.
TEST_F(OnTheFloor, CharactersOnACellPresentOrNotAndLeavingTheFloor) {
    EXPECT_EQ(dungeon->get_charas(4, 2), (std::vector<std::shared_ptr<Character>>{absent}));
    EXPECT_TRUE(dungeon->get_charas(5, 5).empty());
    dungeon->remove_chara(absent);
    EXPECT_EQ(dungeon->exist_charas.size(), 2u);
    dungeon->remove_chara(present);
    EXPECT_EQ(dungeon->exist_charas, (std::vector<std::shared_ptr<Character>>{player}));
    EXPECT_EQ(dungeon->charas.size(), 3u);
}

TEST_F(OnTheFloor, PreparingForAFloorKeepsTheCountersAndForgetsTheRest) {
    dungeon->tern = 5;
    dungeon->floor = 2;
    dungeon->most_r = dungeon->find_chara = 3;
    dungeon->chara_nextpos = {{1, 1}};
    dungeon->trigger.push_back(dungeon->events.front());
    dungeon->nomal_attack.push_back(present);
    dungeon->add_buff[SPEED].push_back(present);
    dungeon->add_abnormal[CURSE].push_back(present);
    // A copy taken before the call, since prepare() is expected to leave the grid of the old floor
    // as it is.
    const auto grid = dungeon->map;
    dungeon->prepare("cave", 9, 8);
    EXPECT_EQ(dungeon->tern, 5);
    EXPECT_EQ(dungeon->floor, 2);
    EXPECT_EQ(dungeon->map, grid);
    EXPECT_EQ((std::pair{dungeon->dest_x, dungeon->dest_y}), (std::pair{9, 8}));
    // The size goes back to 64 while the map is still the old 6 by 6 grid, so after prepare() row
    // does not describe map until a new floor is set.
    EXPECT_EQ(dungeon->row, 64);
    EXPECT_TRUE(dungeon->trigger.empty()) << "a trap stepped on does not spring on the next floor";
    EXPECT_TRUE(dungeon->nomal_attack.empty());
    EXPECT_TRUE(dungeon->charas.empty() && dungeon->exist_charas.empty() && dungeon->events.empty());
    EXPECT_TRUE(dungeon->chara_nextpos.empty());
    // The four kinds of buff, like the six abnormal conditions below, keep their keys and lose
    // just their lists. The at() calls rely on this, as they throw for a key that is gone.
    EXPECT_EQ(dungeon->add_buff.size(), 4u);
    EXPECT_TRUE(dungeon->add_buff.at(SPEED).empty());
    EXPECT_EQ(dungeon->add_abnormal.size(), 6u);
    EXPECT_TRUE(dungeon->add_abnormal.at(CURSE).empty());
    EXPECT_EQ(dungeon->most_r + dungeon->find_chara, 0);
}

// Each call adds one claim for the player and one for the present enemy. The tenth call clears the
// list before it adds its own two, so the size goes 18, 2, 4 over calls 9, 10 and 11. Calls 10 to
// 19 then gather 20 claims, and call 20 starts again with 2.
TEST_F(OnTheFloor, ClaimsAreForgottenOnEveryTenthFrame) {
    // A cell of its own for the enemy's claim: as the enemy comes after the player in
    // exist_charas, finding (5, 1) at the back shows that the claims of the latest frame were
    // kept.
    present->next_pos = {5, 1};
    struct Case {
        int call;
        std::size_t claims;  // after that call: the player's and the enemy's of each kept frame
    };
    const std::vector<Case> cases = {{1, 2}, {9, 18}, {10, 2}, {11, 4}, {19, 20}, {20, 2}, {30, 2}};
    int call = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The count of calls runs on from case to case, so the cases must stand in rising order.
        while (call < c.call) {
            dungeon->update_charas(*town, game->wnd, *msgwnd, *damage, *enemytcnq);
            ++call;
        }
        EXPECT_EQ(dungeon->chara_nextpos.size(), c.claims);
        EXPECT_EQ(dungeon->chara_nextpos.back(), (std::pair{5, 1}));
    }
}

// An enemy that leaves the floor during its own frame, and one that counts its frames.
class Fainting : public Enemy {
public:
    using Enemy::Enemy;
    // This shortens exist_charas while update_charas is going through it. shared_from_this needs
    // the object to be owned by a shared_ptr already, which make_shared sees to, and the cast
    // throws if the map is not a Dungeon.
    void update(Player&, MessageWindow&) override { dynamic_cast<Dungeon&>(*map).remove_chara(shared_from_this()); }
};
class Counting : public Enemy {
public:
    using Enemy::Enemy;
    // Takes the place of the enemy's usual frame, so the number tells exactly how often update was
    // called.
    void update(Player&, MessageWindow&) override { ++frames; }
    int frames = 0;
};

TEST_F(OnTheFloor, AnEnemyLeavingInItsOwnFrameDoesNotMakeTheNextMissIts) {
    const Status status{{STOMACH, 100}, {HP, 1}, {POWER, 1}, {DEFENSE, 1}, {MAGIC, 1}, {SPEED, 1}, {MONEY, 0}};
    auto fainting =
        std::make_shared<Fainting>("elder", std::pair{3, 3}, DOWN, STOP, *dungeon, status, std::array<int, 4>{});
    auto counting =
        std::make_shared<Counting>("elder", std::pair{5, 5}, DOWN, STOP, *dungeon, status, std::array<int, 4>{});
    // A chaser standing behind the one that leaves: find_chara comes to 1 only if the counting of
    // chasers reaches it too.
    counting->player_find = true;
    // The order matters. The leaving enemy stands right before the counting one, so a walk by
    // position over the shrinking list would step from index 1 to index 2 and pass over the enemy
    // that had moved up to index 1.
    dungeon->charas = {player, fainting, counting};
    dungeon->exist_charas = {player, fainting, counting};
    dungeon->update_charas(*town, game->wnd, *msgwnd, *damage, *enemytcnq);
    EXPECT_EQ(counting->frames, 1);
    EXPECT_EQ(dungeon->exist_charas, (std::vector<std::shared_ptr<Character>>{player, counting}));
    EXPECT_EQ(dungeon->find_chara, 1);
}

// Radii 1 to 6 replace the old overlay with a new one whose picture is the image at that index. A
// radius of 7 takes the old overlay out of the group and makes none, though dungeon->effect still
// points to it. A radius of 0 leaves everything as it was.
TEST_F(OnTheFloor, TheEnemyNearOverlayShowsTheLargestRadiusAndTheChasers) {
    struct Case {
        int most_r, chasers;
        bool made, old_kept;
    };
    const std::vector<Case> cases = {
        {1, 1, true, false}, {2, 2, true, false}, {3, 3, true, false},  {4, 4, true, false},
        {5, 2, true, false}, {6, 1, true, false}, {7, 1, false, false}, {0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.most_r << ", chasers " << c.chasers);
        game->effects.empty();
        const auto old = spawn<TransEffect>(OverlayName(0), 20.0);
        dungeon->effect = old;
        dungeon->most_r = c.most_r;
        dungeon->find_chara = c.chasers;
        dungeon->update_effect();
        EXPECT_EQ(game->effects.has(old), c.old_kept);
        if (c.made) {
            ASSERT_NE(dungeon->effect, old);
            EXPECT_TRUE(game->effects.has(dungeon->effect));
            EXPECT_EQ(dungeon->effect->image.get(), TransEffect::images.at(static_cast<std::size_t>(c.most_r)).get());
            // The strength rises with the number of chasers but never gets past 255: four chasers
            // give 255 * tanh(0.8), about 169.
            EXPECT_NEAR(dungeon->effect->trans, 255 * std::tanh(0.2 * c.chasers), 1e-9);
        } else {
            EXPECT_EQ(dungeon->effect, old);
        }
        // Both numbers are used up by the call, whether or not an overlay was made, so they have
        // to be gathered anew before the next one.
        EXPECT_EQ(dungeon->most_r, 0);
        EXPECT_EQ(dungeon->find_chara, 0);
    }
    // One chaser gives about 50.3, two about 96.9.
    dungeon->most_r = 6;
    dungeon->find_chara = 1;
    dungeon->update_effect();
    // The loop above works out its expected value with the formula; this one is a plain number,
    // 255 * tanh(0.2) = 50.33.
    EXPECT_NEAR(dungeon->effect->trans, 50.3, 0.05);
}

// With the player at (20, 20) the distance must be more than 10 on both axes, so (31, 31) and (9,
// 9) will do and (31, 30) will not. The step count must end in 9. A cell counts as taken by an
// enemy standing on it, by one on its way in and by one on its way out.
TEST_F(OnTheFloor, AnAbsentEnemyComesBackFarOffOnBothAxesOnAFreeCell) {
    // Where the present enemy is, against the absent one's cell.
    enum Other { ELSEWHERE, ON_IT, SLIDING_IN, SLIDING_OUT };
    struct Case {
        const char* name;
        std::pair<int, int> enemy;
        int genflame;
        Other other;
        bool back;
    };
    const std::vector<Case> cases = {
        {"11 right, 11 down", {31, 31}, 9, ELSEWHERE, true},
        {"11 left, 11 up", {9, 9}, 19, ELSEWHERE, true},
        {"11 right, 10 down", {31, 30}, 9, ELSEWHERE, false},
        {"10 right, 11 down", {30, 31}, 9, ELSEWHERE, false},
        {"not a step ending in 9", {31, 31}, 8, ELSEWHERE, false},
        {"its cell taken", {31, 31}, 9, ON_IT, false},
        {"another sliding into its cell", {31, 31}, 9, SLIDING_IN, false},
        {"another sliding out of its cell", {31, 31}, 9, SLIDING_OUT, false},
    };
    // The 6 by 6 floor of the set-up is too small for these cells, so the grid and its size are
    // replaced together.
    dungeon->row = dungeon->col = 64;
    dungeon->map.assign(64, std::vector<int>(64, FLOOR));
    player->set_pos(20, 20, DOWN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [ex, ey] = c.enemy;
        absent->set_pos(ex, ey, DOWN);
        // For the absent enemy's cell (31, 31), the other one stands on it both when resting and
        // when sliding out, at (30, 31) when sliding in, and otherwise at x 40, out of the way in
        // the same row.
        present->set_pos(c.other == ON_IT || c.other == SLIDING_OUT ? ex
                         : c.other == SLIDING_IN                    ? ex - 1
                                                                    : 40,
                         ey, DOWN);
        present->moving = c.other == SLIDING_IN || c.other == SLIDING_OUT;
        // While an enemy slides, its position is still the cell it leaves and next_pos the one it
        // heads for: from (30, 31) to (31, 31) coming in, from (31, 31) to (32, 31) going out. A
        // resting enemy's next_pos is its own cell, so it claims no second one.
        present->next_pos = c.other == SLIDING_IN    ? c.enemy
                            : c.other == SLIDING_OUT ? std::pair{ex + 1, ey}
                                                     : std::pair{present->x, ey};
        // A case in which the enemy comes back adds it to this list, so the list is set afresh
        // each time; charas still holds the absent one.
        dungeon->exist_charas = {player, present};
        dungeon->genflame = c.genflame;
        dungeon->spawn_charas();
        EXPECT_EQ(dungeon->exist_charas.size(), c.back ? 3u : 2u);
    }
}

TEST_F(OnTheFloor, TheRestartOfTheStepCountHoldsBackTheNextAbsentEnemy) {
    // A seed whose first draw restarts the count.
    uint64_t seed = 0;
    while (Random(seed).randint(0, 3) != 0) ++seed;
    // At (35, 35) this enemy is 15 cells from the player on both axes, far enough to come back.
    // Once the first return has set the count from 9 to 0, the count no longer ends in 9, and that
    // alone holds this one back.
    auto second = enemy({35, 35});
    dungeon->charas.push_back(second);
    absent->set_pos(31, 31, DOWN);
    player->set_pos(20, 20, DOWN);
    dungeon->row = dungeon->col = 64;
    // Seeded after the enemies are made, so that nothing drawn during the set-up can use up the
    // number the seed was chosen for.
    rng().seed(seed);
    dungeon->genflame = 9;
    dungeon->spawn_charas();
    EXPECT_EQ(dungeon->genflame, 0);
    EXPECT_EQ(dungeon->exist_charas, (std::vector<std::shared_ptr<Character>>{player, present, absent}));
}

TEST_F(OnTheFloor, TheDungeonMessageClosesOnThe301stFrame) {
    set_game_state(DUNGEON_MESSAGE);
    msgwnd->show();
    // Hidden first, so that its being visible at the end shows that closing the message brings it
    // back.
    game->wnd.hide();
    dungeon->msg_flame = 0;
    // Each of these calls adds one to the count and leaves the window open. The next call finds
    // 300, closes the window, returns to the field and sets the count back to 0.
    for (int i = 0; i < 300; ++i) dungeon->display_msgwnd(game->wnd, *msgwnd);
    EXPECT_EQ(game_state, DUNGEON_MESSAGE);
    EXPECT_EQ(dungeon->msg_flame, 300);
    EXPECT_TRUE(msgwnd->is_visible);
    dungeon->display_msgwnd(game->wnd, *msgwnd);
    EXPECT_EQ(game_state, DUNGEON_FIELD);
    EXPECT_EQ(dungeon->msg_flame, 0);
    EXPECT_FALSE(msgwnd->is_visible);
    EXPECT_TRUE(game->wnd.is_visible);
    // Outside the message state the count stands still.
    dungeon->msg_flame = 299;
    dungeon->display_msgwnd(game->wnd, *msgwnd);
    EXPECT_EQ(dungeon->msg_flame, 299);
}

// A queue that is not empty raises its flag if the player stands still and the flag is not raised
// yet. ENEMY_TECHNIQUE is entered only when a flag was newly raised, so a technique under way is
// neither started again nor thrown back from its second stage to its first.
TEST_F(OnTheFloor, QueuedTechniquesRaiseTheirFlagsWhileThePlayerStands) {
    using Setup = std::function<void(Dungeon&, EnemyTechnique&)>;
    struct Case {
        const char* name;
        bool moving;
        Setup queue;
        Setup expected;  // the flags afterwards, on fresh flags
        bool technique;  // ENEMY_TECHNIQUE entered
    };
    const auto none = [](Dungeon&, EnemyTechnique&) {};
    const std::vector<Case> cases = {
        {"melee, the player sliding", true, [this](Dungeon& d, EnemyTechnique&) { d.nomal_attack = {present}; }, none,
         false},
        {"melee, the player standing", false, [this](Dungeon& d, EnemyTechnique&) { d.nomal_attack = {present}; },
         [](Dungeon&, EnemyTechnique& t) { t.nmlatck_flag = true; }, true},
        {"melee, a trap and a power buff at once", false,
         [this](Dungeon& d, EnemyTechnique&) {
             d.nomal_attack = {present};
             d.trigger = {d.events.front()};
             d.add_buff[POWER] = {present};
         },
         [](Dungeon&, EnemyTechnique& t) {
             t.nmlatck_flag = true;
             t.trgr_flag = true;
             t.adbf_flag[POWER] = 1;
         },
         true},
        {"magic already under way", false,
         [this](Dungeon& d, EnemyTechnique& t) {
             d.attack = {present};
             t.attack_flag = true;
         },
         [](Dungeon&, EnemyTechnique& t) { t.attack_flag = true; }, false},
        {"a quick attack at its second stage", false,
         [this](Dungeon& d, EnemyTechnique& t) {
             d.quick_attack = {present};
             t.qickatck_flag = 2;
         },
         [](Dungeon&, EnemyTechnique& t) { t.qickatck_flag = 2; }, false},
        {"every other queue", false,
         [this](Dungeon& d, EnemyTechnique&) {
             // One list goes into all four queues, as an assignment hands its value on to the
             // left.
             d.attack = d.quick_attack = d.etrap = d.linear_attack = {present};
             d.add_abnormal[COLD] = {present};
             d.add_buff[SPEED] = {present};
         },
         [](Dungeon&, EnemyTechnique& t) {
             t.attack_flag = t.etrap_flag = true;
             t.qickatck_flag = t.lnr_flag = 1;
             t.adabnml_flag[COLD] = 1;
             t.adbf_flag[SPEED] = 1;
         },
         true},
        {"nothing queued, whatever the flags", false, [](Dungeon&, EnemyTechnique& t) { t.lnr_flag = 2; },
         [](Dungeon&, EnemyTechnique& t) { t.lnr_flag = 2; }, false},
    };
    // Lays the flags out as one list of 16 numbers in a fixed order, so that two techniques can be
    // compared at once. A key missing from a map counts as 0, which makes a flag never touched
    // equal to one that is down; count() and at() look without adding the key.
    const auto flags = [](const EnemyTechnique& t) {
        std::vector<int> all = {t.attack_flag, t.nmlatck_flag, t.qickatck_flag, t.lnr_flag, t.etrap_flag, t.trgr_flag};
        for (int key : {POWER, DEFENSE, MAGIC, SPEED}) all.push_back(t.adbf_flag.count(key) ? t.adbf_flag.at(key) : 0);
        for (int key : {POISON, BLIND, BIND, HOST, COLD, CURSE})
            all.push_back(t.adabnml_flag.count(key) ? t.adabnml_flag.at(key) : 0);
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enemytcnq->reset();
        // Copied after the reset and before the queues are filled, so the expected flags start
        // from the same state and take nothing from the call under test.
        EnemyTechnique expected = *enemytcnq;
        // Empties what the case before left in the queues. It also drops the characters and
        // events, so the player and a crate are put back; the crate must be there before c.queue
        // runs, because one case takes events.front(), which needs a list that is not empty.
        dungeon->prepare("cave", 0, 0);
        dungeon->add_chara(player);
        dungeon->events.push_back(std::make_shared<Object>(std::pair{1, 1}, CRATE));
        set_game_state(DUNGEON_FIELD);
        player->moving = c.moving;
        c.queue(*dungeon, *enemytcnq);
        c.expected(*dungeon, expected);
        dungeon->unleash_technique(*enemytcnq);
        EXPECT_EQ(flags(*enemytcnq), flags(expected));
        EXPECT_EQ(game_state, c.technique ? ENEMY_TECHNIQUE : DUNGEON_FIELD);
    }
}

TEST_F(OnTheFloor, AQuestionOrStoryBegunOnArrivalKeepsTheTechniquesWaiting) {
    const std::shared_ptr<Enemy> enemy = present;
    for (int state : {DUNGEON_TALK, DUNGEON_MOVE_SELECT, DUNGEON_STORY_WAIT, DUNGEON_MESSAGE, BLIND_STATE}) {
        SCOPED_TRACE(state);
        enemytcnq->reset();
        dungeon->prepare("cave", 0, 0);
        dungeon->add_chara(player);
        dungeon->nomal_attack = {enemy};
        player->moving = false;
        set_game_state(state);
        dungeon->unleash_technique(*enemytcnq);
        // These three states hold the techniques back: no flag goes up and the state stays, so the
        // question or story is not overwritten. A dungeon message and the blind state do not hold
        // them back and give way to ENEMY_TECHNIQUE.
        const bool talking = state == DUNGEON_TALK || state == DUNGEON_MOVE_SELECT || state == DUNGEON_STORY_WAIT;
        EXPECT_EQ(enemytcnq->nmlatck_flag, !talking);
        EXPECT_EQ(game_state, talking ? state : ENEMY_TECHNIQUE);
    }
}

// The picture: a 20 by 20 floor, the player at (10, 10) drawn at (224, 224),
// a crate at (12, 10) drawn at (288, 224), an overlay at the top left.
TEST_F(OnTheFloor, TheViewHidesTerrainAndObjectsFromTheBlindAndOverlaysFromTheCold) {
    // Blindness, as a condition or as the state, takes away terrain and objects; cold takes away
    // the overlay, and with both only the player is left. While a floor is being built nothing is
    // drawn but black.
    struct Case {
        const char* name;
        int state;
        int blind, cold;
        bool terrain, overlay, objects, player;
    };
    const std::vector<Case> cases = {
        {"seeing", DUNGEON_FIELD, 0, 0, true, true, true, true},
        {"building a floor", DUNGEON_CREATE, 0, 0, false, false, false, false},
        {"blind", DUNGEON_FIELD, 2, 0, false, true, false, true},
        {"the blind state", BLIND_STATE, 0, 0, false, true, false, true},
        {"cold", DUNGEON_FIELD, 0, 1, true, false, true, true},
        {"cold and blind", DUNGEON_MESSAGE, 2, 1, false, false, false, true},
    };
    dungeon->map.assign(20, std::vector<int>(20, FLOOR));
    dungeon->row = dungeon->col = 20;
    dungeon->events = {std::make_shared<Object>(std::pair{12, 10}, CRATE)};
    dungeon->exist_charas = {player};
    player->set_pos(10, 10, DOWN);
    game->effects.empty();
    spawn<TransEffect>(OverlayName(0), 255.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_game_state(c.state);
        player->condition[BLIND] = c.blind;
        player->condition[COLD] = c.cold;
        // A colour the picture does not use, so that black where the terrain is hidden proves that
        // draw() painted it, rather than left the screen alone.
        fill(game->screen, MARK);
        dungeon->draw(game->screen, {96, 96}, game->effects);
        // A cell is 32 pixels wide and the offset is 96, so pixel 100 falls in cell (100 + 96) /
        // 32 = 6 on both axes, away from the player and the crate. The pixels (300, 230) and (230,
        // 230) below lie inside the crate's and the player's cells.
        EXPECT_EQ(get_at(game->screen, 100, 100), c.terrain ? GREEN : Color{}) << "terrain or black";
        EXPECT_EQ(get_at(game->screen, 10, 10) == BLUE, c.overlay);
        EXPECT_EQ(get_at(game->screen, 300, 230) == RED, c.objects);
        EXPECT_EQ(get_at(game->screen, 230, 230) == ORANGE, c.player);
    }
}

// An offset of -220 is -6.875 cells and must become -7: that cell starts at pixel -4 and covers
// the edge of the screen. Rounding towards zero would give -6, whose cell starts at pixel 28, and
// leave the pixels before it unpainted. Cells outside the grid are drawn as rock.
TEST_F(OnTheFloor, TheViewStartsAtTheCellTheOffsetFallsInRoundingDown) {
    struct Case {
        const char* name;
        std::pair<int, int> offset;
        std::pair<int, int> rock_pixel;   // a pixel of a cell outside the grid
        std::pair<int, int> floor_pixel;  // a pixel of the grid's first cell
    };
    const std::vector<Case> cases = {
        {"at (0, 0)", {-224, -224}, {0, 0}, {224, 224}},
        {"4 pixels short of column 0", {-220, -64}, {0, 100}, {220, 100}},
        {"4 pixels short of row 0", {-64, -220}, {100, 0}, {100, 220}},
    };
    dungeon->map.assign(20, std::vector<int>(20, FLOOR));
    dungeon->row = dungeon->col = 20;
    // Objects, characters and overlays are all taken away, so the pixels read below can show
    // terrain only.
    dungeon->events.clear();
    dungeon->exist_charas.clear();
    game->effects.empty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(game->screen, MARK);
        dungeon->draw(game->screen, c.offset, game->effects);
        EXPECT_EQ(get_at(game->screen, c.rock_pixel.first, c.rock_pixel.second), GREY);
        EXPECT_EQ(get_at(game->screen, c.floor_pixel.first, c.floor_pixel.second), GREEN);
        // When the first cell starts at pixel -4, fifteen cells of 32 end at pixel 475, so a
        // sixteenth is needed to reach 479. In the three cases this pixel falls on the cells (7,
        // 7), (8, 12) and (12, 8), all inside the grid.
        EXPECT_EQ(get_at(game->screen, 479, 479), GREEN);
    }
}

}  // namespace
}  // namespace osk
