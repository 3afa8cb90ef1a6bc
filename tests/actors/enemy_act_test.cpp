// An enemy's decision on its turn: the early exits, the gate of the
// techniques, which technique each code queues against a standing or a
// sliding player, the chase radius, and the damage of its hits.
#include "enemy_fixture.hpp"

namespace osk {
namespace {

// Drives single enemies and reads the outcome from the dungeon's queues. A table case sets the
// player's cell or the enemy's state, lets select_act run and asks queued where the enemy stands.
// The cases of a test share one dungeon, so empty_queues clears what an earlier case left, and
// chaser gives an enemy whose technique code is certain.
class EnemyActs : public test::EnemyTest {
protected:
    static constexpr std::pair<int, int> AT{10, 10};  // the enemy's cell in the tables

    // The queue the enemy stands in ("" for none), named by its technique.
    static std::string queued(const std::shared_ptr<Enemy>& e) {
        Dungeon& d = dungeon();
        const auto in = [&](const Dungeon::EnemyQueue& q) { return std::find(q.begin(), q.end(), e) != q.end(); };
        std::string found;
        // Names are joined, so an enemy standing in two queues gives a text such as "normal and
        // quick" and fails the comparison with one name.
        const auto note = [&](const Dungeon::EnemyQueue& q, const std::string& what) {
            if (in(q)) found += (found.empty() ? "" : " and ") + what;
        };
        note(d.nomal_attack, "normal");
        note(d.quick_attack, "quick");
        note(d.linear_attack, "line");
        note(d.attack, "magic");
        note(d.etrap, "trap");
        for (const auto& [key, q] : d.add_buff) note(q, "buff " + std::to_string(key));
        for (const auto& [key, q] : d.add_abnormal) note(q, "condition " + std::to_string(key));
        return found;
    }
    static void empty_queues() {
        Dungeon& d = dungeon();
        for (auto* q : {&d.nomal_attack, &d.quick_attack, &d.linear_attack, &d.attack, &d.etrap}) q->clear();
        for (auto& [key, q] : d.add_buff) q.clear();
        for (auto& [key, q] : d.add_abnormal) q.clear();
    }
    // A chasing enemy at AT that draws `code`, with no step of its own this
    // turn (so no draw of a step mixes with the technique's).
    static std::shared_ptr<Enemy> chaser(int code) {
        // All four codes are the same, so the technique is known whichever of them is drawn.
        auto e = foe(AT, MOVE, 1, {code, code, code, code});
        e->player_find = true;
        e->move_flag = false;
        return e;
    }
};

TEST_F(EnemyActs, AnEnemyOnThePlayersCellDoesNothingThatFrame) {
    auto e = foe(HOME);
    // A chase, a slide and a binding are all set up, so that any of them running would show: in
    // most_r, in the picture's place or in the binding's count.
    e->player_find = true;
    e->moving = true;
    e->vx = 4;
    e->condition[BIND] = 2;
    mark_draws();
    e->select_act(player());
    EXPECT_EQ(dungeon().most_r, 0);
    EXPECT_EQ(e->rect.left, HOME.first * GS);
    EXPECT_EQ(e->tern, 1);
    EXPECT_EQ(e->condition[BIND], 2);
    EXPECT_TRUE(draws_untouched());
}

TEST_F(EnemyActs, ABoundEnemyLosesItsActionInPlaceUnlessItIsSliding) {
    dungeon().tern = 5;
    auto bound = foe({10, 12}, MOVE, 1, {0, 0, 0, 0});
    // Three turns behind 5: the enemy is brought to 4, and losing its action makes it 5, so the
    // missed turns are not made up one by one.
    bound->tern = 2;
    bound->player_find = true;
    bound->condition[BIND] = 2;
    mark_draws();
    bound->select_act(player());
    EXPECT_EQ(bound->tern, 5);  // set one behind, then its action spent
    EXPECT_EQ(bound->condition[BIND], 1);
    EXPECT_FALSE(bound->moving);
    EXPECT_TRUE(bound->atk_flag);
    EXPECT_TRUE(bound->move_flag);
    EXPECT_TRUE(draws_untouched());

    // In mid-slide the binding does not hold yet: the picture moves on by vx and the count stays
    // at 2.
    auto sliding = foe({12, 12});
    sliding->condition[BIND] = 2;
    sliding->moving = true;
    sliding->vx = 4;
    sliding->select_act(player());
    EXPECT_EQ(sliding->rect.left, 12 * GS + 4);
    EXPECT_EQ(sliding->condition[BIND], 2);
}

TEST_F(EnemyActs, NoTechniqueIsChosenUnlessEveryTestOfTheGateHolds) {
    struct Case {
        const char* name;
        int state;
        bool finds;
        int player_blind, enemy_blind;
        bool behind, atk_flag;
        bool queues;
    };
    // The first row opens the gate and each later row changes one thing. A message or running
    // techniques leave it open, while the blind state and the damage display close it.
    const std::vector<Case> cases = {
        {"all hold", DUNGEON_FIELD, true, 0, 0, true, true, true},
        {"all hold, a message up", DUNGEON_MESSAGE, true, 0, 0, true, true, true},
        {"all hold, techniques running", ENEMY_TECHNIQUE, true, 0, 0, true, true, true},
        {"the blind state", BLIND_STATE, true, 0, 0, true, true, false},
        {"the damage display", DUNGEON_DAMAGE, true, 0, 0, true, true, false},
        {"not chasing", DUNGEON_FIELD, false, 0, 0, true, true, false},
        {"a blind player", DUNGEON_FIELD, true, 2, 0, true, true, false},
        {"a blind enemy", DUNGEON_FIELD, true, 0, 2, true, true, false},
        {"caught up", DUNGEON_FIELD, true, 0, 0, false, true, false},
        {"no right to attack", DUNGEON_FIELD, true, 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        empty_queues();
        set_game_state(c.state);
        player().condition[BLIND] = c.player_blind;
        // Four codes of 0 mean the normal attack whichever is drawn, so an empty queue points to
        // the gate and not to the draw.
        auto e = foe({11, 11}, STOP, 1, {0, 0, 0, 0});
        e->player_find = c.finds;
        e->condition[BLIND] = c.enemy_blind;
        if (!c.behind) e->tern = dungeon().tern;
        e->atk_flag = c.atk_flag;
        e->select_act(player());
        EXPECT_EQ(queued(e), c.queues ? "normal" : "");
        // The next case puts its enemy on the same cell, so this one has to leave first.
        dungeon().remove_chara(e);
    }
}

TEST_F(EnemyActs, EachCodeQueuesItsTechniqueByTheOffsetAndTheDraw) {
    struct Case {
        int code;
        std::pair<int, int> offset;  // the player's cell less the enemy's
        std::vector<double> draws;   // after the draw of the code
        std::string queue;
    };
    const std::string NONE;
    // Many rows stand on either side of a limit. Beside the player, a draw of 2 gives the quick or
    // line attack and 3 the normal one; magic needs less than 0.5 there and less than 0.4 farther
    // off. The quick attack reaches two cells, the line attack seven straight or four diagonal,
    // and (2, 1) lies on no line. A condition needs the player beside and a draw below 0.8. After
    // a failed draw the normal attack takes over beside the player; farther off nothing is queued.
    const std::vector<Case> cases = {
        {0, {1, 1}, {}, "normal"},
        {0, {0, -1}, {}, "normal"},
        {0, {2, 0}, {}, NONE},
        {0, {2, 1}, {}, NONE},
        {1, {1, 1}, {2}, "quick"},
        {1, {1, 1}, {3}, "normal"},
        {1, {2, 0}, {}, "quick"},
        {1, {-2, 2}, {}, "quick"},
        {1, {2, 2}, {}, "quick"},
        {1, {2, 1}, {}, NONE},
        {1, {0, 7}, {}, NONE},
        {2, {1, 1}, {2}, "line"},
        {2, {1, 1}, {3}, "normal"},
        {2, {2, 0}, {}, "line"},
        {2, {2, 1}, {}, NONE},
        {2, {2, 2}, {}, "line"},
        {2, {0, 7}, {}, "line"},
        {2, {-7, 0}, {}, "line"},
        {2, {4, 4}, {}, "line"},
        {2, {0, 8}, {}, NONE},
        {2, {5, 5}, {}, NONE},
        {3, {1, 1}, {0.49}, "magic"},
        {3, {1, 1}, {0.5}, "normal"},
        {3, {2, 1}, {0.39}, "magic"},
        {3, {2, 1}, {0.4}, NONE},
        {3, {0, 8}, {0.39}, "magic"},
        {4, {1, 1}, {4}, "trap"},
        {4, {1, 1}, {5}, "normal"},
        {4, {2, 1}, {0.39}, "trap"},
        {4, {2, 1}, {0.4}, NONE},
        {4, {5, 5}, {0.39}, "trap"},
        {5, {1, 1}, {0.39}, "buff 2"},
        {6, {1, 1}, {0.4}, "normal"},
        {7, {2, 1}, {0.39}, "buff 4"},
        {8, {5, 5}, {0.39}, "buff 5"},
        {8, {2, 1}, {0.4}, NONE},
        {9, {1, 1}, {0.79}, "condition 9"},
        {9, {1, 1}, {0.8}, "normal"},
        {10, {0, 1}, {0.1}, "condition 10"},
        {11, {-1, 0}, {0.1}, "condition 11"},
        {12, {1, -1}, {0.1}, "condition 12"},
        {13, {-1, -1}, {0.1}, "condition 13"},
        {14, {1, 0}, {0.1}, "condition 14"},
        {14, {2, 1}, {}, NONE},
        {9, {2, 0}, {}, NONE},
        {15, {1, 1}, {}, NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at (" << c.offset.first << ", " << c.offset.second
                                        << ")");
        empty_queues();
        player().set_pos(AT.first + c.offset.first, AT.second + c.offset.second, UP);
        auto e = chaser(c.code);
        // This value feeds the choice among the four equal codes. Without it the case's first draw
        // would be used up there and the technique would get the wrong one.
        rng().queue({0});
        for (double d : c.draws) rng().queue({d});
        mark_draws();
        e->select_act(player());
        EXPECT_EQ(queued(e), c.queue);
        // A queued technique spends the right to attack and moves the turn from 1 to 2; a failed
        // one leaves both, so a step would still be possible.
        EXPECT_EQ(e->atk_flag, c.queue.empty());
        EXPECT_EQ(e->tern, c.queue.empty() ? 1 : 2);
        EXPECT_TRUE(draws_untouched());
        dungeon().remove_chara(e);
    }
}

TEST_F(EnemyActs, APlayerSlidingAwayChangesOnlyTheTechniquesThatWatchItsSlide) {
    struct Case {
        int code;
        std::pair<int, int> from, to;  // the player's slide, as offsets from the enemy
        std::vector<double> draws;
        std::string queue;
    };
    const std::string NONE;
    // The normal attack needs the player beside both before and after the slide: from (1, 0) it
    // fails towards (2, 0) and holds towards (1, 1). The quick and line attacks need the
    // destination on a line, so (0, 3) to (1, 4) escapes. Magic still succeeds at 0.49 from (1, 0)
    // to (2, 0), which shows the limit for a player beside, 0.5, taken from the starting cell.
    const std::vector<Case> cases = {
        {0, {1, 0}, {2, 0}, {}, NONE},    {0, {1, 0}, {1, 1}, {}, "normal"},
        {1, {1, 0}, {2, 0}, {}, "quick"}, {1, {1, 0}, {1, 1}, {2}, "quick"},
        {2, {1, 0}, {2, 0}, {2}, "line"}, {2, {1, 0}, {2, 0}, {3}, NONE},
        {3, {1, 0}, {2, 0}, {0.5}, NONE}, {3, {1, 0}, {2, 0}, {0.49}, "magic"},
        {4, {1, 0}, {2, 0}, {4}, "trap"}, {5, {1, 0}, {2, 0}, {0.39}, "buff 2"},
        {5, {1, 0}, {2, 0}, {0.4}, NONE}, {9, {1, 0}, {2, 0}, {0.79}, "condition 9"},
        {0, {1, 0}, {2, 1}, {}, NONE},    {1, {1, 0}, {2, 1}, {}, NONE},
        {2, {1, 0}, {2, 1}, {}, NONE},    {0, {1, 1}, {2, 1}, {}, NONE},
        {1, {1, 1}, {2, 1}, {}, NONE},    {2, {1, 1}, {2, 1}, {}, NONE},
        {2, {0, 3}, {0, 4}, {}, "line"},  {2, {0, 3}, {1, 4}, {}, NONE},
        {1, {0, 2}, {0, 3}, {}, NONE},    {1, {0, 2}, {1, 2}, {}, NONE},
        {1, {0, 2}, {1, 1}, {}, "quick"}, {1, {0, 2}, {0, 3}, {}, NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from (" << c.from.first << ", " << c.from.second
                                        << ") to (" << c.to.first << ", " << c.to.second << ")");
        empty_queues();
        player().set_pos(AT.first + c.from.first, AT.second + c.from.second, UP);
        // The slide is set by hand: the player still stands on the cell of `from`, and next_pos
        // names the cell it is heading for.
        player().moving = true;
        player().next_pos = {AT.first + c.to.first, AT.second + c.to.second};
        auto e = chaser(c.code);
        rng().queue({0});
        for (double d : c.draws) rng().queue({d});
        mark_draws();
        e->select_act(player());
        EXPECT_EQ(queued(e), c.queue);
        EXPECT_TRUE(draws_untouched());
        dungeon().remove_chara(e);
    }
}

TEST_F(EnemyActs, ABuffAlreadyAtTwoOrAConditionAlreadyThereFallsBackWithoutADraw) {
    struct Case {
        const char* name;
        int code;
        std::pair<int, int> offset;
        std::string queue;
    };
    const std::vector<Case> cases = {
        {"defence buffed, beside", 6, {1, 1}, "normal"}, {"defence buffed, far", 6, {2, 1}, ""},
        {"speed buffed, beside", 8, {0, 1}, "normal"},   {"already poisoned, beside", 9, {1, 1}, "normal"},
        {"already bound, beside", 11, {1, 0}, "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        empty_queues();
        player().set_pos(AT.first + c.offset.first, AT.second + c.offset.second, UP);
        // Both conditions and both buffs are set in every case, so each code meets its own
        // obstacle: 6 finds defence at 2, 9 finds the poison.
        player().condition[POISON] = 1;
        player().condition[BIND] = 3;
        auto e = chaser(c.code);
        e->buff[DEFENSE] = 2;
        e->buff[SPEED] = 2;
        // Just the draw of the code is queued, because a blocked technique goes to its fallback
        // without drawing.
        rng().queue({0});
        mark_draws();
        e->select_act(player());
        EXPECT_EQ(queued(e), c.queue);
        EXPECT_TRUE(draws_untouched());
        dungeon().remove_chara(e);
    }
}

TEST_F(EnemyActs, TheCodeIsDrawnFromTheFourAndAFailedTechniqueLeavesTheStep) {
    player().set_pos(12, 10, UP);
    // Index 2, counted from 0, is the code 0 of this list. Unlike an enemy from chaser, this one
    // keeps its right to move, so the failed attack can turn into a step.
    auto e = foe(AT, MOVE, 1, {15, 3, 0, 15});
    e->player_find = true;
    rng().queue({2});  // the normal attack, which does not fit two cells away
    e->select_act(player());
    EXPECT_EQ(queued(e), "");
    EXPECT_TRUE(e->moving);  // so the chase step is taken
    EXPECT_EQ(e->next_pos, (std::pair{11, 10}));
}

TEST_F(EnemyActs, TheChaseRadiusIsTheLargestOfTheFrameAndAtLeastOne) {
    struct Case {
        std::pair<int, int> offset;
        int radius;
    };
    // The radii match the straight-line distance less one, rounded and at least 1: (5, 5) is 7.07
    // away and gives 6, (2, 2) is 2.83 away and gives 2, and (1, 0) would give 0 but is raised to
    // 1.
    for (const Case& c : std::vector<Case>{
             {{1, 0}, 1}, {{1, 1}, 1}, {{2, 2}, 2}, {{3, 4}, 4}, {{5, 5}, 6}, {{7, 0}, 6}, {{8, 0}, 7}, {{0, -2}, 1}}) {
        SCOPED_TRACE(testing::Message() << "(" << c.offset.first << ", " << c.offset.second << ")");
        // most_r keeps the largest value it was given, so without this (0, -2) would still read 7
        // from the row before.
        dungeon().most_r = 0;
        auto e = foe(AT);
        e->player_find = true;
        e->most_radius(c.offset.first, c.offset.second);
        EXPECT_EQ(dungeon().most_r, c.radius);
    }
    dungeon().most_r = 0;
    auto near = foe(AT), far = foe(AT), idle = foe(AT);
    near->player_find = far->player_find = true;
    far->most_radius(3, 4);
    near->most_radius(1, 0);
    // An enemy that has not found the player adds nothing, even at (8, 8), and the 1 of `near`,
    // coming after the 4 of `far`, does not lower it.
    idle->most_radius(8, 8);
    EXPECT_EQ(dungeon().most_r, 4);
}

TEST_F(EnemyActs, TheDamageOfAHitIsMagicAgainstMagicNeverBelowOneAndNotRounded) {
    struct Case {
        const char* name;
        double magic, magic_buff, player_magic, player_buff;
        double draw;  // u = 0.8 + 0.2 x draw
        double times;
        bool cursed;
        double damage;
    };
    // The damage is the difference of the two magics, each multiplied by its buff, times u and
    // `times`: (80 - 50) x 0.8 = 24. The floor comes last: 1 x 0.875 x 0.8 = 0.7 is raised to 1.
    // Fractions stay, as in 15 x 0.884 = 13.26.
    const std::vector<Case> cases = {
        {"80 against 50, u 0.8", 80, 1, 50, 1, 0, 1, false, 24},
        {"80 against 50, u 0.9", 80, 1, 50, 1, 0.5, 1, false, 27},
        {"a fraction kept", 65, 1, 50, 1, 0.42, 1, false, 13.26},
        {"0.7 raised to 1", 51, 1, 50, 1, 0.375, 0.8, false, 1},
        {"weaker than the player", 40, 1, 50, 1, 0.5, 1, false, 1},
        {"the enemy's magic buffed", 40, 2, 50, 1, 0, 1, false, 24},
        {"the player's magic buffed", 80, 1, 30, 2, 0, 1, false, 16},
        {"twice", 80, 1, 50, 1, 0, 2, false, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = foe(AT);
        e->status[MAGIC] = c.magic;
        e->buff[MAGIC] = c.magic_buff;
        player().status[MAGIC] = c.player_magic;
        player().buff[MAGIC] = c.player_buff;
        rng().queue({c.draw});
        EXPECT_NEAR(e->dmg_calculate(player(), c.times), c.damage, 1e-9);
    }
    auto cursed = foe(AT);
    cursed->status[MAGIC] = 90;
    // Without the curse, 90 against 50 would do at least 40 x 0.8 = 32; cursed, the hit does 1 and
    // takes no draw.
    cursed->condition[CURSE] = 1;
    player().status[MAGIC] = 50;
    player().buff[MAGIC] = 1;
    mark_draws();
    EXPECT_EQ(cursed->dmg_calculate(player()), 1);
    EXPECT_TRUE(draws_untouched());
}

}  // namespace
}  // namespace osk
