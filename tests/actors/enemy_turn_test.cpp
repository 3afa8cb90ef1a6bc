// An enemy's frame and its turns against the player's: catching up with the
// floor's counter, the actions a turn gives, the speed buff's age, fainting
// and the idle loop.
#include "enemy_fixture.hpp"

namespace osk {
namespace {

using EnemyTurns = test::EnemyTest;

// Steps the counters that share out turns between an enemy and the player, by calling count_tern
// directly or by running whole frames through update. An enemy may act while its tern is behind
// the floor's; each action adds to c_tern until the turn's quota is full, and then tern moves on.
// The same call ages the speed buff, blindness and binding and sets the rights to act. The later
// tests check what a frame does in each game state, the idle images and the slide speed.
TEST_F(EnemyTurns, ActionsCountTowardsTheTurnBySpeedAndBuffAndThePlayersSlowness) {
    struct Case {
        const char* name;
        double speed, speed_buff;
        bool player_slowed;
        int actions;
        int tern, c_tern;  // afterwards, from 0 and 0
    };
    // The quota is SPEED times the buff, at least one, and doubled for a slowed player. SPEED 2
    // against a slowed player gives 2 * 2 = 4 actions: after three, c_tern is 3 and tern still 0;
    // the fourth sets them to 0 and 1. A buff of 0.5 works the other way, each action costing two
    // turns, so two actions bring tern to 4.
    const std::vector<Case> cases = {
        {"SPEED 1: a turn an action", 1, 1, false, 1, 1, 0},
        {"SPEED 2: the first of two", 2, 1, false, 1, 0, 1},
        {"SPEED 2: the second of two", 2, 1, false, 2, 1, 0},
        {"SPEED 1 buffed to 2: two", 1, 2, false, 2, 1, 0},
        {"SPEED 0: still one", 0, 1, false, 1, 1, 0},
        {"SPEED 1, slowed player: the first of two", 1, 1, true, 1, 0, 1},
        {"SPEED 1, slowed player: the second of two", 1, 1, true, 2, 1, 0},
        {"SPEED 2, slowed player: three of four", 2, 1, true, 3, 0, 3},
        {"SPEED 2, slowed player: four", 2, 1, true, 4, 1, 0},
        {"speed buff 0.5: two turns an action", 1, 0.5, false, 1, 2, 0},
        {"speed buff 0.5, slowed player: still two", 1, 0.5, true, 2, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = foe({3, 3}, MOVE, c.speed);
        e->tern = 0;
        e->buff[SPEED] = c.speed_buff;
        // On the player a speed buff of 0 means slowed and 1 means normal.
        player().buff[SPEED] = c.player_slowed ? 0 : 1;
        for (int i = 0; i < c.actions; ++i) e->count_tern();
        EXPECT_EQ(e->tern, c.tern);
        EXPECT_EQ(e->c_tern, c.c_tern);
        EXPECT_TRUE(e->atk_flag);
        EXPECT_TRUE(e->move_flag);
    }
}

// s_tern counts the actions under a buff; the sixth puts the buff back to 1 and the count to 0,
// where it stays while no buff runs. Blindness and binding go down by one an action and stop at 0.
// All of them count actions, not turns: at a buff of 2 this enemy acts twice a turn.
TEST_F(EnemyTurns, ASpeedBuffLastsSixActionsAndBlindnessAndBindingCountActions) {
    auto e = foe({3, 3});
    e->buff[SPEED] = 2;
    e->condition[BLIND] = 3;
    e->condition[BIND] = 2;
    struct After {
        double speed_buff;
        int s_tern, blind, bind;
    };
    const std::vector<After> expected = {
        {2, 1, 2, 1}, {2, 2, 1, 0}, {2, 3, 0, 0}, {2, 4, 0, 0}, {2, 5, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "after action " << i + 1);
        e->count_tern();
        EXPECT_EQ(e->buff[SPEED], expected[i].speed_buff);
        EXPECT_EQ(e->s_tern, expected[i].s_tern);
        EXPECT_EQ(e->condition[BLIND], expected[i].blind);
        EXPECT_EQ(e->condition[BIND], expected[i].bind);
    }
}

// The counters end as after any first action of two, c_tern 1 and tern 0; the argument changes the
// two flags alone.
TEST_F(EnemyTurns, AQueuedTechniqueEndsTheRightsToActEvenWithActionsLeft) {
    auto e = foe({3, 3}, MOVE, 2);
    e->tern = 0;
    e->count_tern(true);
    EXPECT_FALSE(e->atk_flag);
    EXPECT_FALSE(e->move_flag);
    EXPECT_EQ(e->c_tern, 1);
    EXPECT_EQ(e->tern, 0);
}

// With the slowness the quota is two, so one action leaves tern at 0. Were the player looked up
// among the floor's present characters, it would not be found here.
TEST_F(EnemyTurns, TheSlownessThatCountsIsThePlayersEvenAfterItLeftTheFloor) {
    auto e = foe({3, 3});
    e->tern = 0;
    player().buff[SPEED] = 0;
    dungeon().exist_charas = {e};  // the player's final fall took it off the floor
    e->count_tern();
    EXPECT_EQ(e->c_tern, 1);
    EXPECT_EQ(e->tern, 0);
}

// Missed turns are not made up one by one. Gaining one turn a frame, the enemy would be at 4 + 5 =
// 9 after the loop, not at 10.
TEST_F(EnemyTurns, AnEnemySixTurnsBehindActsOnceForTheCurrentTurn) {
    auto e = foe({3, 3}, STOP);
    dungeon().tern = 10;
    e->tern = 4;
    for (int frame = 0; frame < 5; ++frame) e->update(player(), msgwnd());
    EXPECT_EQ(e->tern, 10);
    EXPECT_EQ(e->c_tern, 0);
}

TEST_F(EnemyTurns, ANewEnemyTakesTheFirstTurnAsItsOwnAndFirstActsOnTheSecond) {
    dungeon().tern = 0;
    auto e = foe({12, 10}, STOP);  // in reach: its first action finds the player
    // Replaces the -1 that foe() gives on a floor at turn 0; the enemy has to start level with the
    // floor.
    e->tern = 0;
    struct Step {
        int floor_tern;
        int tern;
        bool finds;
    };
    // On turn 1 the counter catches up without an action, so the player two cells away is not
    // found yet. The second frame on turn 1 changes nothing, and turn 2 brings the first real
    // action.
    for (const Step& s : std::vector<Step>{{0, 0, false}, {1, 1, false}, {1, 1, false}, {2, 2, true}}) {
        SCOPED_TRACE(testing::Message() << "floor turn " << s.floor_tern);
        dungeon().tern = s.floor_tern;
        e->update(player(), msgwnd());
        EXPECT_EQ(e->tern, s.tern);
        EXPECT_EQ(e->player_find, s.finds);
    }
}

TEST_F(EnemyTurns, AnEnemyFaintsOnlyWhileTechniquesRunOrTheTurnWaits) {
    struct Case {
        int state;
        bool faints;
    };
    for (const Case& c : std::vector<Case>{{ENEMY_TECHNIQUE, true},
                                           {WAITING, true},
                                           {DUNGEON_DAMAGE, false},
                                           {DUNGEON_FIELD, false},
                                           {GAME_OVER, false}}) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        set_game_state(c.state);
        auto e = foe({3, 3}, STOP);
        e->status[HP] = 0;
        // Taken before the update, because a frame that ends in fainting leaves the counter where
        // it was.
        const int frame = e->frame;
        e->update(player(), msgwnd());
        const bool present =
            std::find(dungeon().exist_charas.begin(), dungeon().exist_charas.end(), e) != dungeon().exist_charas.end();
        EXPECT_EQ(present, !c.faints);
        // Fainting takes the enemy off the list of present characters and sets its hit points to
        // 100; in the other states it stays there at 0.
        EXPECT_EQ(e->status[HP], c.faints ? 100 : 0);
        // A fainting frame is not animated; a standing one is.
        EXPECT_EQ(e->frame, c.faints ? frame : frame + 1);
    }
}

TEST_F(EnemyTurns, WhileTheTurnWaitsOrTheGameIsOverAnEnemyNeitherActsNorSlides) {
    struct Case {
        int state;
        bool acts, slides;
    };
    for (const Case& c : std::vector<Case>{{WAITING, false, false},
                                           {GAME_OVER, false, false},
                                           {ENEMY_ATTACK, false, false},
                                           {DUNGEON_DAMAGE, false, true},  // slides, but takes no step
                                           {DUNGEON_FIELD, true, true}}) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        set_game_state(c.state);
        auto acting = foe({3, 3}, STOP);
        auto sliding = foe({5, 3});
        // Sets up a slide by hand, without a step: one frame at vx 4 must move the picture 4
        // pixels.
        sliding->moving = true;
        sliding->vx = 4;
        acting->update(player(), msgwnd());
        sliding->update(player(), msgwnd());
        EXPECT_EQ(acting->tern, c.acts ? dungeon().tern : dungeon().tern - 1);
        EXPECT_EQ(sliding->rect.left, c.slides ? 5 * GS + 4 : 5 * GS);
    }
}

TEST_F(EnemyTurns, TheIdleLoopShowsSixteenImagesOfFiveFramesWithoutAJump) {
    set_game_state(WAITING);  // animated, never acting
    auto e = foe({3, 3}, STOP);
    const auto& sheet = Character::images.at(SHEET);
    for (int n = 1; n <= 400; ++n) {
        e->update(player(), msgwnd());
        // Frames 1 to 4 show image 0, frame 5 the next, frame 79 image 15 and frame 80 image 0
        // again. The 400 frames make five loops, so a jump at the wrap would show.
        const std::size_t shown = static_cast<std::size_t>((n / 5) % 16);
        ASSERT_EQ(e->image.get(), sheet[shown].get()) << "frame " << n;
    }
    EXPECT_LT(e->frame, 80 * 5);  // the counter wraps
}

// The speed is 4 * SPEED * buff pixels a frame, so 2 with a buff of 2 gives 16. SPEED 1 with a
// buff of 0.5 would give 2 and is raised to 4, as is SPEED 0, which would otherwise never finish a
// slide.
TEST_F(EnemyTurns, TheSlideSpeedIsFourPixelsAPointAndAtLeastFour) {
    struct Case {
        double speed, speed_buff;
        int pixels;
    };
    for (const Case& c : std::vector<Case>{
             {1, 1, 4}, {2, 1, 8}, {1, 2, 8}, {2, 2, 16}, {8, 1, 32}, {3, 1, 12}, {0, 1, 4}, {1, 0.5, 4}}) {
        SCOPED_TRACE(testing::Message() << "SPEED " << c.speed << ", buff " << c.speed_buff);
        auto e = foe({3, 3}, MOVE, c.speed);
        e->buff[SPEED] = c.speed_buff;
        e->set_animespeed();
        EXPECT_EQ(e->speed, c.pixels);
    }
}

}  // namespace
}  // namespace osk
