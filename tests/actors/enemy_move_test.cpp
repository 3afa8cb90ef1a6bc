// How an enemy walks: the chase, the random step, standing enemies, the
// slide and its end on the claimed cell, and the step beside the player.
#include "enemy_fixture.hpp"

namespace osk {
namespace {

// Drives single frames of an enemy's movement on the open floor and checks the cell, facing,
// velocity and turn counter that come out. A frame either starts a step, which claims next_pos and
// sets vx and vy, or carries on a slide already begun; x and y change when the slide ends. Far
// from the player the step comes from the chase or from a queued random draw, and beside the
// player from the player's own facing. A marker queued behind the expected draws shows whether a
// further one was taken.
class EnemyMoves : public test::EnemyTest {
protected:
    // One frame of the enemy's movement, against the player where it stands.
    static void step(Enemy& e) { e.move(player(), player().x - e.x, player().y - e.y); }
};

TEST_F(EnemyMoves, AChaserStepsByTheSignsOfTheOffsetAndAFarPlayerIsNotChased) {
    struct Case {
        std::pair<int, int> player;  // the enemy stands at (10, 10)
        bool chases;
        int direction;  // the step's facing; 8 for the random draw of standing still
        std::pair<int, int> target;
    };
    // The last four rows bracket the reach. By the sum of the squared offsets, 49 and 50 are
    // chased while 58 and 64 are not. Neither simpler measure would fit: (5, 5) and (7, 3) both
    // add up to 10, and (0, 7) and (7, 3) share the larger offset 7, yet one of each pair is
    // chased. The row at (15, 11) shows that signs alone pick the step: offset (5, 1) gives a
    // diagonal.
    const std::vector<Case> cases = {
        {{10, 14}, true, DOWN, {10, 11}},  {{10, 6}, true, UP, {10, 9}},          {{13, 10}, true, RIGHT, {11, 10}},
        {{7, 10}, true, LEFT, {9, 10}},    {{12, 11}, true, DOWNRIGHT, {11, 11}}, {{15, 11}, true, DOWNRIGHT, {11, 11}},
        {{13, 7}, true, UPRIGHT, {11, 9}}, {{8, 13}, true, DOWNLEFT, {9, 11}},    {{8, 8}, true, UPLEFT, {9, 9}},
        {{10, 17}, true, DOWN, {10, 11}},  {{15, 15}, true, DOWNRIGHT, {11, 11}}, {{17, 13}, false, 8, {10, 10}},
        {{10, 18}, false, 8, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player at (" << c.player.first << ", " << c.player.second << ")");
        // Drops the enemy that the previous row put on (10, 10), where the next one is about to
        // stand.
        dungeon().exist_charas = {game->player};
        player().set_pos(c.player.first, c.player.second, UP);
        auto e = foe({10, 10});
        if (!c.chases) rng().queue({8});  // the random step stands still
        step(*e);
        EXPECT_EQ(e->player_find, c.chases);
        EXPECT_EQ(e->direction, c.direction);
        EXPECT_EQ(e->moving, c.chases);
        if (c.chases) {
            EXPECT_EQ(e->next_pos, c.target);
        }
        EXPECT_EQ(e->tern, dungeon().tern);  // the action is spent either way
        EXPECT_EQ(e->atk_flag, !c.chases);   // no technique while sliding
    }
}

// With the player four cells below, the chase wants (10, 11), which is blocked in every row. One
// draw then replaces the chase direction, and the enemy faces the drawn way even when that cell is
// blocked too. A failed try leaves next_pos at (0, 0) and the velocity at zero, and still costs
// the turn.
TEST_F(EnemyMoves, ABlockedOrClaimedChaseStepMakesOneRandomTry) {
    struct Case {
        const char* name;
        bool claimed;  // the chase cell (10, 11) claimed, else walled
        int drawn;
        bool steps;
        std::pair<int, int> target;
    };
    const std::vector<Case> cases = {
        {"walled, drawn left", false, LEFT, true, {9, 10}},
        {"walled, drawn down into the wall", false, DOWN, false, {0, 0}},
        {"walled, drawn to stand", false, 8, false, {0, 0}},
        {"claimed, drawn up", true, UP, true, {10, 9}},
        {"claimed, drawn down into the claim", true, DOWN, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay_floor(20, {10, 14});
        dungeon().tern = 2;
        if (c.claimed) dungeon().chara_nextpos.push_back({10, 11});
        else wall(10, 11);
        auto e = foe({10, 10});
        // The marker has to be queued after this value, since draws come out in order. The cast is
        // needed because a braced list of doubles does not accept a non-constant int.
        rng().queue({static_cast<double>(c.drawn)});
        mark_draws();
        step(*e);
        EXPECT_EQ(e->direction, c.drawn);
        EXPECT_EQ(e->moving, c.steps);
        EXPECT_EQ(e->next_pos, c.target);
        if (!c.steps) {
            EXPECT_EQ(std::pair(e->vx, e->vy), std::pair(0, 0));
        }
        EXPECT_EQ(e->tern, dungeon().tern);
        // The check takes a draw itself and so uses up the marker; it belongs after the step and
        // works once for each mark_draws.
        EXPECT_TRUE(draws_untouched());
    }
}

// The player is three cells away, well within reach, so a walking enemy would start a slide here.
// STOP keeps the enemy on its cell without drawing a direction, but the turn is counted and the
// right to use a technique stays.
TEST_F(EnemyMoves, AStandingEnemyRefreshesItsChaseAndSpendsItsTurnInPlace) {
    auto e = foe({10, 13}, STOP);
    mark_draws();
    step(*e);
    EXPECT_TRUE(e->player_find);
    EXPECT_FALSE(e->moving);
    EXPECT_EQ(e->rect.topleft(), (std::pair{10 * GS, 13 * GS}));
    EXPECT_EQ(e->tern, dungeon().tern);
    EXPECT_TRUE(e->atk_flag);
    EXPECT_TRUE(draws_untouched());
}

// A seeing enemy would step up to (10, 12). The blind one takes the queued LEFT to (9, 13), though
// player_find is set all the same.
TEST_F(EnemyMoves, ABlindEnemyWandersWithThePlayerInReachYetCountsAsChasing) {
    auto e = foe({10, 13});
    e->condition[BLIND] = 2;
    rng().queue({LEFT});
    step(*e);
    EXPECT_TRUE(e->player_find);
    EXPECT_EQ(e->next_pos, (std::pair{9, 13}));
}

// A step needs three things at once: a state that allows walking, move_flag, and a counter behind
// the floor's. Each failing row breaks just one of them, and then the enemy's counter must stay as
// it was.
TEST_F(EnemyMoves, NoStepWithoutTheTurnTheStepRightOrAWalkingState) {
    struct Case {
        const char* name;
        int state;
        bool move_flag;
        int tern;  // the enemy's, the floor's being 2
        bool steps;
    };
    const std::vector<Case> cases = {
        {"due in the dungeon field", DUNGEON_FIELD, true, 1, true},
        {"due while a message shows", DUNGEON_MESSAGE, true, 1, true},
        {"due while techniques run", ENEMY_TECHNIQUE, true, 1, true},
        {"due in the blind state", BLIND_STATE, true, 1, true},
        {"caught up", DUNGEON_FIELD, true, 2, false},
        {"waiting for its technique", DUNGEON_FIELD, false, 1, false},
        {"during the damage display", DUNGEON_DAMAGE, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_game_state(c.state);
        auto e = foe({10, 14});
        e->move_flag = c.move_flag;
        e->tern = c.tern;
        step(*e);
        EXPECT_EQ(e->moving, c.steps);
        EXPECT_EQ(e->tern, c.steps ? 2 : c.tern);
    }
}

// A slide covers 4 pixels a frame for each point of SPEED, and its last frame is cut short at the
// cell. At SPEED 3 the enemy is 12, then 24 pixels along, and the third frame would reach 36 but
// stops at 32. At SPEED 8 one frame covers the whole cell.
TEST_F(EnemyMoves, ASlideEndsExactlyOnTheClaimedCellAndPausesDuringAMeleeLunge) {
    struct Case {
        double speed;
        int frames;  // of sliding, after the frame that starts the step
    };
    for (const Case& c : std::vector<Case>{{1, 8}, {2, 4}, {4, 2}, {8, 1}, {3, 3}, {5, 2}, {7, 2}}) {
        SCOPED_TRACE(testing::Message() << "SPEED " << c.speed);
        set_game_state(DUNGEON_FIELD);
        dungeon().exist_charas = {game->player};
        player().set_pos(16, 10, UP);
        auto e = foe({10, 10}, MOVE, c.speed);
        step(*e);  // starts the step right to (11, 10)
        ASSERT_TRUE(e->moving);
        set_game_state(ENEMY_ATTACK);
        // These frames must leave the enemy at its starting pixel without ending the slide; the
        // frame count below still holds once the state returns to the field.
        for (int i = 0; i < 3; ++i) step(*e);
        EXPECT_EQ(e->rect.left, 10 * GS);
        set_game_state(DUNGEON_FIELD);
        // Runs one frame fewer than the slide lasts, so the step after the loop is the one that
        // arrives. At SPEED 8 the body does not run at all.
        for (int i = 1; i < c.frames; ++i) {
            step(*e);
            EXPECT_TRUE(e->moving);
            EXPECT_LT(e->rect.left, 11 * GS);
            EXPECT_EQ(e->x, 10);
            EXPECT_FALSE(e->atk_flag);
        }
        step(*e);
        EXPECT_FALSE(e->moving);
        EXPECT_EQ(e->rect.topleft(), (std::pair{11 * GS, 10 * GS}));
        EXPECT_EQ(std::pair(e->x, e->y), (std::pair{11, 10}));
        EXPECT_TRUE(e->atk_flag);
        EXPECT_EQ(e->next_pos, (std::pair{11, 10}));  // kept after the step
    }
}

// One frame starts the step and three slide: 12, 24, then 32 instead of 36 pixels, cut off on both
// axes.
TEST_F(EnemyMoves, ADiagonalSlideAtSpeedThreeEndsOnTheDiagonalCell) {
    player().set_pos(6, 6, UP);
    auto e = foe({10, 10}, MOVE, 3);
    for (int i = 0; i < 4; ++i) step(*e);
    EXPECT_FALSE(e->moving);
    EXPECT_EQ(std::pair(e->x, e->y), (std::pair{9, 9}));
    EXPECT_EQ(e->rect.topleft(), (std::pair{9 * GS, 9 * GS}));
}

TEST_F(EnemyMoves, BesideThePlayerAnEnemyShiftsAlongItsFacingOrFollowsIt) {
    struct Case {
        const char* name;
        bool player_slides;  // from (10, 10) to (11, 10); else standing; facing right either way
        std::pair<int, int> enemy;
        bool claimed, walled;  // the step cell
        bool steps;
        std::pair<int, int> target;
    };
    // What counts is where the player will be. From (10, 11) a player bound for (11, 10) is still
    // diagonal, so the enemy stays; from (9, 11) it would be two columns off, so the enemy moves
    // on. Straight behind, the step cell is the player's own, free to enter only while the player
    // is leaving it.
    const std::vector<Case> cases = {
        {"below a sliding player, still beside it after", true, {10, 11}, false, false, false, {}},
        {"beside and behind a sliding player", true, {9, 11}, false, false, true, {10, 11}},
        {"straight behind a sliding player: into the cell it leaves", true, {9, 10}, false, false, true, {10, 10}},
        {"straight behind a standing player", false, {9, 10}, false, false, false, {}},
        {"above a standing player", false, {10, 9}, false, false, true, {11, 9}},
        {"above a standing player, the step cell claimed", false, {10, 9}, true, false, false, {}},
        {"above a standing player, the step cell walled", false, {10, 9}, false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay_floor(20, HOME);
        dungeon().tern = 2;
        player().direction = RIGHT;
        player().moving = c.player_slides;
        player().next_pos = c.player_slides ? std::pair{11, 10} : std::pair{0, 0};
        const std::pair step_cell{c.enemy.first + 1, c.enemy.second};
        if (c.claimed) dungeon().chara_nextpos = {step_cell};
        if (c.walled) wall(step_cell.first, step_cell.second);
        auto e = foe(c.enemy);
        // Values no step would give, so that the zeros expected below must have been written by
        // this frame.
        e->vx = e->vy = 99;
        mark_draws();
        step(*e);
        EXPECT_EQ(e->moving, c.steps);
        if (c.steps) {
            EXPECT_EQ(e->next_pos, c.target);
            EXPECT_EQ(e->direction, RIGHT);
            EXPECT_EQ(std::pair(e->vx, e->vy), std::pair(4, 0));
        } else {
            EXPECT_EQ(std::pair(e->vx, e->vy), std::pair(0, 0));
            EXPECT_EQ(e->next_pos, (std::pair{0, 0}));
            EXPECT_EQ(e->direction, DOWN);
        }
        EXPECT_EQ(e->tern, 2);
        // Unlike a blocked chase, a blocked shift makes no random try.
        EXPECT_TRUE(draws_untouched());
    }
}

// Calls the shift directly, away from the player, so that just the facing matters. Rows grow
// downwards: DOWN from (5, 5) leads to (5, 6), UPRIGHT to (6, 4).
TEST_F(EnemyMoves, TheStepBesideThePlayerTakesTheOffsetOfEachFacing) {
    const std::vector<std::pair<int, std::pair<int, int>>> facings = {
        {DOWN, {0, 1}},      {UP, {0, -1}},       {LEFT, {-1, 0}},    {RIGHT, {1, 0}},
        {DOWNLEFT, {-1, 1}}, {DOWNRIGHT, {1, 1}}, {UPLEFT, {-1, -1}}, {UPRIGHT, {1, -1}},
    };
    for (const auto& [facing, offset] : facings) {
        SCOPED_TRACE(testing::Message() << "facing " << facing);
        lay_floor(20, HOME);
        dungeon().tern = 2;
        player().direction = facing;
        auto e = foe({5, 5});  // nothing near to block the shift
        e->set_nbrmove(player());
        EXPECT_EQ(e->next_pos, (std::pair{5 + offset.first, 5 + offset.second}));
        EXPECT_EQ(e->direction, facing);
    }
}

}  // namespace
}  // namespace osk
