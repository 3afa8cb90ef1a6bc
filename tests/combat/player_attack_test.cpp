// The player's swing at the cell in front and the special attack over the
// whole view, on a floor laid by hand.
#include "combat/player_attack.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/abnormal.hpp"
#include "combat/animation.hpp"
#include "combat/damage.hpp"
#include "combat/fight_harness.hpp"
#include "combat/item_effect.hpp"
#include "combat/receive_avoid.hpp"
#include "combat/waiting.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/message_window.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk {
namespace {

// Fixture for both attacks. The accessors go through the game on each call, so they stay valid
// after fresh_game(), whereas an enemy or a reference taken before it belongs to the game that was
// left behind.
class PlayerAttack : public test::FightTest {
protected:
    // The next case of a table on a game of its own.
    void fresh_game() {
        // TearDown also checks that the case before took each draw it had queued. The trace and
        // the frame count are members that neither call resets, so they run on from case to case.
        TearDown();
        SetUp();
    }
    static PlayerNomalAttack& swing() { return *game->pna; }
    static PlayerSpecialAttack& special() { return *game->psa; }
    static Damage& display() { return *game->damage; }
    static void as_dragon() {
        player().status[FORM] = RYU;
        player().name = "dragon";
    }
    // Frames the state `state`, entered now, lasts.
    int run_state(int state) {
        // The count includes the frame that leaves the state, because the condition is tested
        // after each frame.
        set_game_state(state);
        return run_until([state] { return game_state != state; }, 500);
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> sprites_of() {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& s : game->all.sprites())
            if (auto t = std::dynamic_pointer_cast<T>(s)) found.push_back(t);
        return found;
    }
    // Looks for part of the log, so other lines around the one asked for do not matter.
    static bool logged(const std::string& line) { return shown().find(line) != std::string::npos; }
    // The enemy's cell as the damage display is placed: its top-left pixel.
    static std::pair<int, int> corner(const Character& c) { return {c.rect.left, c.rect.top}; }
};

// ---- the swing ----

TEST_F(PlayerAttack, ASwingAtNothingIsShorterThanOneAtAnEnemyAndShowsTheImpactOnlyThen) {
    for (const bool enemy : {false, true}) {
        SCOPED_TRACE(enemy ? "an enemy in front" : "nothing in front");
        // SetUp has already made a game for the first case; just the second needs a new one.
        if (enemy) fresh_game();
        std::shared_ptr<Enemy> e;
        if (enemy) {
            e = foe({10, 9});
            script({real(0), real(0)});  // a hit, the lowest roll
        }
        const double power = player().status[POWER];
        const std::pair<int, int> home{player().rect.left, player().rect.top};
        std::vector<SDL_Surface*> shown_frames;
        set_game_state(PLAYER_ATTACK);
        while (game_state == PLAYER_ATTACK && shown_frames.size() < 100) {
            frame();
            // Taken after the frame, so entry i is the picture that frame i + 1 left behind. The
            // last entry is therefore the one set when the swing ends.
            shown_frames.push_back(swing().image.get());
        }
        EXPECT_EQ(shown_frames.size(), enemy ? 35u : 19u);
        EXPECT_EQ(game_state, enemy ? DUNGEON_DAMAGE : WAITING);
        EXPECT_EQ(dungeon().tern, enemy ? 2 : 3);  // a hit passes the turn when its display ends
        // A swing raises the power by 0.09 when there is an enemy to strike and by 0.01 when there
        // is none.
        EXPECT_NEAR(player().status[POWER], power + (enemy ? 0.09 : 0.01), 1e-9);
        EXPECT_EQ(logged("プレイヤーの攻撃"), enemy);
        EXPECT_EQ(played("defense"), 1);
        EXPECT_EQ(played("receive") > 0, enemy);
        // The player may be moved by the swing in between, but has to be back on its starting
        // pixel and cell at the end.
        EXPECT_EQ((std::pair{player().rect.left, player().rect.top}), home);
        EXPECT_EQ((std::pair{player().x, player().y}), HOME);
        EXPECT_EQ((std::pair{swing().rect.left, swing().rect.top}), (std::pair{10 * GS, 9 * GS}));
        const auto& punch = PlayerNomalAttack::images[HUMAN];
        for (std::size_t i = 0; i + 1 < shown_frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i + 1);
            // With an enemy the first 18 frames keep picture 0, then the strip runs through: i =
            // 18 gives 0 and i = 33 gives 15. The 35th frame is the one that ends the swing and is
            // checked on its own below.
            const std::size_t cell = enemy && i >= 18 ? i - 18 : 0;
            EXPECT_EQ(shown_frames[i], punch[cell].get());
        }
        EXPECT_EQ(shown_frames.back(), punch[0].get());
        EXPECT_EQ(swing().flame, 0);
    }
}

// A human hits on a roll below 0.8, a dragon on each roll tried here, and a cold or a curse brings
// either form down to 0.1. The rolls sit on both sides of each bound: 0.79 hits, and 0.8 itself
// misses.
TEST_F(PlayerAttack, TheHitOddsGoByFormAndByColdOrCurse) {
    struct Case {
        int form;
        int hampered;  // 0 none, else COLD or CURSE
        double r;
        bool hit;
    };
    const Case cases[] = {
        {HUMAN, 0, 0.79, true},    {HUMAN, 0, 0.8, false},    {RYU, 0, 0.95, true},       {RYU, 0, 0.9999, true},
        {HUMAN, COLD, 0.09, true}, {HUMAN, COLD, 0.1, false}, {HUMAN, CURSE, 0.09, true}, {HUMAN, CURSE, 0.1, false},
        {RYU, COLD, 0.09, true},   {RYU, COLD, 0.1, false},   {RYU, CURSE, 0.09, true},   {RYU, CURSE, 0.1, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << ", condition " << c.hampered << ", roll " << c.r);
        // exchange() hands back true just once, so the first case uses the game made by SetUp and
        // the later ones get their own.
        if (!std::exchange(first, false)) fresh_game();
        if (c.form == RYU) as_dragon();
        if (c.hampered) player().condition[c.hampered] = 1;
        const auto e = foe({10, 9});
        // A miss takes no draw for damage. Queuing one all the same would leave it behind, and
        // TearDown would report it.
        if (c.hit) script({real(c.r), real(0.5)});  // the roll, then the damage's
        else script({real(c.r)});
        EXPECT_EQ(run_state(PLAYER_ATTACK), 35);
        if (c.hit) {
            EXPECT_EQ(game_state, DUNGEON_DAMAGE);
            EXPECT_EQ(display().receive, e);
            // A roll of 0.5 gives the factor 0.8 + 0.2 * 0.5 = 0.9. The power is read after the
            // swing and so includes its gain: at 120.09 the damage is 100.09 * 0.9 = 90.081.
            EXPECT_NEAR(display().dmg, (player().status[POWER] - 20) * 0.9, 1e-9);
            EXPECT_EQ((std::pair{display().rect.left, display().rect.top}), corner(*e));
            EXPECT_TRUE(sprites_of<EnemyAvoid>().empty());
        } else {
            EXPECT_EQ(game_state, MISS);
            EXPECT_EQ(display().dmg, 0);
            const auto misses = sprites_of<EnemyAvoid>();
            ASSERT_EQ(misses.size(), 1u);
            // The miss sprite is placed in screen pixels, with the view's offset taken off,
            // whereas the damage display above carries the enemy's own map pixels.
            EXPECT_EQ((std::pair{misses[0]->rect.left, misses[0]->rect.top}),
                      (std::pair{e->rect.left - Main::calc_offset(player()).first,
                                 e->rect.top - Main::calc_offset(player()).second}));
        }
        // The sound goes by the form and not by the outcome: it is expected once for misses too.
        EXPECT_EQ(played(c.form == HUMAN ? "receive" : "bite"), 1);
    }
}

TEST_F(PlayerAttack, EveryOutcomeEndsInTheWaitWithOneTurnPassed) {
    struct Case {
        const char* what;
        bool enemy;
        double r;         // the hit roll
        double hp_after;  // of the enemy of 200
    };
    // A roll of 0 deals (120.09 - 20) * 0.8.
    const Case cases[] = {{"a hit", true, 0, 200 - 100.09 * 0.8}, {"a miss", true, 0.9, 200}, {"nothing", false, 0, 0}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!std::exchange(first, false)) fresh_game();
        std::shared_ptr<Enemy> e;
        if (c.enemy) {
            e = foe({10, 9});
            // An enemy from foe() has 40 hit points, and the blow here takes 100.09 * 0.8 =
            // 80.072. With 200 it survives, and what is left can be measured.
            e->status[HP] = 200;
            // The same bound as in the hit roll decides whether a second draw has to be ready for
            // the damage.
            if (c.r < 0.8) script({real(c.r), real(0)});
            else script({real(c.r)});
        }
        set_game_state(PLAYER_ATTACK);
        // Runs on past the swing through the damage display or the miss, since the turn of an
        // attack on an enemy passes there.
        run_until([] { return game_state == WAITING; }, 200);
        EXPECT_EQ(game_state, WAITING);
        EXPECT_EQ(dungeon().tern, 3);
        if (e) {
            EXPECT_NEAR(e->status[HP], c.hp_after, 1e-9);
        }
        EXPECT_EQ(display().dmg, 0);
        EXPECT_EQ(swing().flame, 0);
    }
}

TEST_F(PlayerAttack, TheDragonBreaksAWallOnlyInsideTheFloorsOuterFourRings) {
    struct Case {
        int form;
        std::pair<int, int> wall;  // the player stands to its right, facing it
        bool breaks;
    };
    // The floor is 20 cells wide: columns 4 to 15 may be opened.
    const Case cases[] = {{RYU, {4, 10}, true},
                          {RYU, {3, 10}, false},
                          {RYU, {15, 10}, true},
                          {RYU, {16, 10}, false},
                          {HUMAN, {4, 10}, false}};
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << ", wall at (" << c.wall.first << ", " << c.wall.second
                                        << ")");
        if (!std::exchange(first, false)) fresh_game();
        if (c.form == RYU) as_dragon();
        const auto [wx, wy] = c.wall;
        // A reference into the map, not a copy, so reading it after the swing shows what has
        // become of the cell.
        auto& chip = dungeon().map[static_cast<std::size_t>(wy)][static_cast<std::size_t>(wx)];
        chip = dungeon().teisuu.wall;
        // Makes sure that the chip put there really blocks the way; otherwise the case would test
        // a swing at open ground.
        ASSERT_EQ(Map::movable_type.at(static_cast<std::size_t>(chip)), 0);
        player().set_pos(wx + 1, wy, LEFT);
        const int frames = run_state(PLAYER_ATTACK);
        EXPECT_EQ(frames, c.breaks ? 35 : 19);  // a breakable wall shows the bite
        EXPECT_EQ(game_state, WAITING);
        EXPECT_EQ(chip, c.breaks ? dungeon().teisuu.floor : dungeon().teisuu.wall);
        EXPECT_EQ(logged("目の前の壁を壊した"), c.breaks);
        // The flag has to be down again once the swing is over, or the next swing would start with
        // this wall's result.
        EXPECT_FALSE(swing().iswall);
        // The turn passes whether or not the wall gave way.
        EXPECT_EQ(dungeon().tern, 3);
    }
}

TEST_F(PlayerAttack, WhatIsInFrontCanStopTheSwingBeforeItBegins) {
    // An enemy still sliding into the cell in front.
    const auto e = foe({10, 9});
    e->moving = true;
    // Drawn 16 pixels above its cell and moving down by 4, the enemy is still four steps short of
    // the cell it already counts as standing on.
    e->rect.set_topleft({10 * GS, 9 * GS - 16});
    e->vy = 4;
    set_game_state(PLAYER_ATTACK);
    // One frame is enough: the swing gives way to the enemies' phase without a turn, a sound or a
    // count of its own.
    EXPECT_EQ(frame(), ENEMY_TECHNIQUE);
    EXPECT_EQ(dungeon().tern, 2);
    EXPECT_EQ(swing().flame, 0);
    EXPECT_FALSE(player().moving);
    EXPECT_EQ(played("defense"), 0);

    // A move event in front asks its question instead.
    fresh_game();
    const auto way = std::make_shared<MoveEvent>(std::pair{10, 9}, 37, "cave_altar", std::pair{9, 13}, -3,
                                                 "下へ続く階段がある。/降りますか？");
    // The event lies on the cell the player faces, not on the one it stands on.
    dungeon().events.push_back(way);
    set_game_state(PLAYER_ATTACK);
    EXPECT_EQ(frame(), DUNGEON_TALK);
    EXPECT_EQ(swing().flame, 0);
    EXPECT_FALSE(player().moving);
    EXPECT_TRUE(game->msgwnd->is_visible);
    // The slash in the event's text does not appear in the text shown.
    EXPECT_EQ(shown(), "下へ続く階段がある。降りますか？");
    EXPECT_EQ(game->msgwnd->event, way);
    press(SDLK_z);
    // Answering the message leads on to the choice, and still no turn has passed.
    EXPECT_EQ(game_state, DUNGEON_MOVE_SELECT);
    EXPECT_EQ(dungeon().tern, 2);
}

// Both cases have to look like the swing at an empty cell: 19 frames, no line, no damage and one
// turn passed.
TEST_F(PlayerAttack, AnythingButAnEnemyOrAMoveEventInFrontIsASwingAtNothing) {
    struct Case {
        const char* what;
        bool figure;  // else a trap
    };
    bool first = true;
    for (const Case& c : {Case{"a figure that is no enemy", true}, Case{"a trap", false}}) {
        SCOPED_TRACE(c.what);
        if (!std::exchange(first, false)) fresh_game();
        if (c.figure) {
            const auto someone = std::make_shared<Character>("human", std::pair{10, 9}, DOWN, STOP, std::nullopt);
            // The figure is entered in both of the dungeon's lists, as one that is present on the
            // floor.
            dungeon().charas.push_back(someone);
            dungeon().exist_charas.push_back(someone);
        } else {
            dungeon().events.push_back(std::make_shared<Trap>(std::pair{10, 9}, 5));
        }
        EXPECT_EQ(run_state(PLAYER_ATTACK), 19);
        EXPECT_EQ(game_state, WAITING);
        EXPECT_FALSE(logged("プレイヤーの攻撃"));
        EXPECT_EQ(display().dmg, 0);
        EXPECT_EQ(dungeon().tern, 3);
    }
}

// ---- the special attack ----

TEST_F(PlayerAttack, ASpecialAttackThatReachesNoEnemyEndsInTheWaitWithNoTurn) {
    // The attack goes through the characters one a frame, the player among them, and also has to
    // finish its animation; the longer of the two sets its length. Alone, that is 48 frames of
    // pictures and one to end. With 49 others there are 50 characters, hence 50 frames and one to
    // end.
    struct Case {
        int others;  // present besides the player, none of them chasing it
        int frames;  // in the state: the animation, then the frame that ends it
    };
    bool first = true;
    for (const Case& c : {Case{0, 49}, Case{49, 51}}) {
        SCOPED_TRACE(testing::Message() << c.others << " others present");
        if (!std::exchange(first, false)) fresh_game();
        // Fills rows from the top, 19 to a row, from (1, 1) to (11, 3) for 49 enemies, so none
        // lands on the player's cell at (10, 10).
        for (int i = 0; i < c.others; ++i) foe({1 + i % 19, 1 + i / 19});
        special().atcptn = HUMAN;
        const double stomach = player().status[STOMACH];
        std::vector<SDL_Surface*> pictures;
        set_game_state(SPECIAL_ATTACK);
        while (game_state == SPECIAL_ATTACK && pictures.size() < 100) {
            frame();
            pictures.push_back(special().image.get());
        }
        ASSERT_EQ(pictures.size(), static_cast<std::size_t>(c.frames));
        EXPECT_EQ(game_state, WAITING);
        EXPECT_EQ(dungeon().tern, 2);
        // With nobody reached there is no turn to pass, so the flag stays down, yet the hunger
        // below is charged all the same.
        EXPECT_FALSE(game->waiting->waitflag);
        EXPECT_TRUE(game->all.sprites().empty());
        EXPECT_NEAR(player().status[STOMACH], stomach - 10, 1e-9);  // 10 at a power of 120
        const auto& sheet = PlayerSpecialAttack::images[HUMAN];
        for (int k = 1; k < c.frames; ++k) {
            SCOPED_TRACE(testing::Message() << "frame " << k);
            // Each of the 16 pictures stays for three frames: frames 1 to 3 show index 0 and 46 to
            // 48 show index 15. In the longer case frames 49 and 50 wrap round to index 0.
            EXPECT_EQ(pictures[static_cast<std::size_t>(k - 1)],
                      sheet[static_cast<std::size_t>((k - 1) / 3 % 16)].get());
        }
        EXPECT_EQ(pictures.back(), sheet[0].get());
        EXPECT_EQ(special().flame, 0);
        EXPECT_FALSE(special().receive);
    }
}

TEST_F(PlayerAttack, EachPatternDrawsOnlyForTheTestsThatApplyToIt) {
    enum Kind { COUNTER_BLOW, CONDITION, DODGE };
    struct Case {
        int pattern;
        std::vector<double> draws;
        Kind outcome;
    };
    // Each pattern has a chain of tests, and the first one passed ends it. The human has one at
    // 0.7, the dragon two at 0.7 and one at 0.4, the items one at 0.7 and one at 0.4. A draw equal
    // to its bound fails. Poison strikes a blow, while binding, blindness and curse leave a
    // condition.
    const Case cases[] = {
        {HUMAN, {0.69}, COUNTER_BLOW},
        {HUMAN, {0.7}, DODGE},
        {RYU, {0.69}, COUNTER_BLOW},
        {RYU, {0.7, 0.69}, COUNTER_BLOW},
        {RYU, {0.7, 0.7, 0.39}, COUNTER_BLOW},
        {RYU, {0.7, 0.7, 0.4}, DODGE},
        {POISON, {0.69}, COUNTER_BLOW},
        {POISON, {0.7, 0.39}, COUNTER_BLOW},
        {POISON, {0.7, 0.4}, DODGE},
        {BIND, {0.69}, CONDITION},
        {BIND, {0.7, 0.39}, CONDITION},
        {BIND, {0.7, 0.4}, DODGE},
        {BLIND, {0.0}, CONDITION},
        {CURSE, {0.7, 0.0}, CONDITION},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << ", " << c.draws.size() << " draws");
        if (!std::exchange(first, false)) fresh_game();
        const auto e = foe({10, 6});
        // Without this the enemy has not noticed the player, and the attack would pass it by
        // without a draw.
        e->player_find = true;
        special().atcptn = c.pattern;
        // The decided draws, then one of the other kind that no test may take.
        for (const double d : c.draws) script({real(d)});
        script({whole(0)});
        set_game_state(SPECIAL_ATTACK);
        frame();  // the first frame visits the enemy after the player
        // Exactly the odd draw is left, which shows that the pattern took as many as the row lists
        // and no more.
        EXPECT_EQ(rng().queued(), 1u);
        // Takes the remaining draw, so that the queue is empty when TearDown looks at it.
        rng().randint(0, 9);
        EXPECT_EQ(sprites_of<Counter>().size(), c.outcome == COUNTER_BLOW ? 1u : 0u);
        EXPECT_EQ(sprites_of<AddAbnormal>().size(), c.outcome == CONDITION ? 1u : 0u);
        EXPECT_EQ(sprites_of<EnemyAvoid>().size(), c.outcome == DODGE ? 1u : 0u);
        // The sprite has to carry the right parties, since the blow is dealt later, when it plays
        // out in the next state.
        if (const auto blows = sprites_of<Counter>(); !blows.empty()) {
            EXPECT_EQ(blows[0]->receive, e);
            EXPECT_EQ(blows[0]->attack, game->player);
        }
        if (const auto spells = sprites_of<AddAbnormal>(); !spells.empty()) {
            EXPECT_EQ(spells[0]->receive, e);
            EXPECT_EQ(spells[0]->condition, c.pattern);
        }
        EXPECT_TRUE(special().receive);
        // Whatever the outcome, the attack ends in the counters with one turn.
        run_until([] { return game_state != SPECIAL_ATTACK; });
        EXPECT_EQ(game_state, COUNTER);
        // A dodge counts here like a strike: the attack itself passes one turn as soon as some
        // enemy was taken on.
        EXPECT_EQ(dungeon().tern, 3);
        EXPECT_TRUE(game->waiting->waitflag);
        EXPECT_EQ(game->rcvavoid->avoid, 0);
        EXPECT_EQ(game->rcvavoid->counter, 1);
        EXPECT_FALSE(special().receive);
    }
}

TEST_F(PlayerAttack, ASpecialAttackTakesOneTurnAndASecondOnlyWhenEveryEnemyDodged) {
    struct Case {
        const char* what;
        std::vector<double> draws;  // the human pattern's one draw for each chaser, in list order
        int tern;                   // the floor's turn once the strikes and misses have played out
    };
    const Case cases[] = {
        {"struck, then a dodge", {0, 0.7}, 3},
        {"a dodge, then struck", {0.7, 0}, 3},
        {"both struck", {0, 0}, 3},
        {"both dodge", {0.7, 0.7}, 4},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!std::exchange(first, false)) fresh_game();
        // The enemies are visited in the order they were added, so the first draw of a row belongs
        // to the first of them.
        const auto one = foe({10, 6}), two = foe({13, 13});
        one->player_find = two->player_find = true;
        special().atcptn = HUMAN;
        for (const double d : c.draws) script({real(d)});
        run_state(SPECIAL_ATTACK);
        ASSERT_EQ(game_state, COUNTER);
        // Leaving the attack gives 3 in each row. The second turn of the last row comes later,
        // when the miss sprites have played out.
        EXPECT_EQ(dungeon().tern, 3);
        // Waits for the group of sprites to empty instead of for a state, because strikes and
        // misses run side by side and the turn is settled once both are gone.
        run_until([] { return game->all.sprites().empty(); }, 100);
        EXPECT_EQ(game_state, WAITING);
        EXPECT_EQ(dungeon().tern, c.tern);
        EXPECT_TRUE(game->waiting->waitflag);
    }
}

TEST_F(PlayerAttack, OnlyEnemiesThatHaveNoticedThePlayerAreTakenOn) {
    // One enemy stands next to the player and one far off, neither having noticed it; the third
    // has. Being close is thus shown not to count.
    const auto beside = foe({10, 9}), far = foe({3, 3}), chaser = foe({15, 15});
    const auto someone = std::make_shared<Character>("human", std::pair{11, 10}, DOWN, STOP, std::nullopt);
    dungeon().charas.push_back(someone);
    dungeon().exist_charas.push_back(someone);
    chaser->player_find = true;
    special().atcptn = HUMAN;
    script({real(0)});  // the chaser's strike, and nobody else's draw
    EXPECT_EQ(run_state(SPECIAL_ATTACK), 49);
    EXPECT_EQ(game_state, COUNTER);
    const auto blows = sprites_of<Counter>();
    ASSERT_EQ(blows.size(), 1u);
    EXPECT_EQ(blows[0]->receive, chaser);
    // A miss would also have left a sprite, so a single one in the group shows that the others
    // were not even tried.
    EXPECT_EQ(game->all.size(), 1u);
    run_until([] { return game_state == WAITING; }, 100);
    EXPECT_EQ(beside->status[HP], 40);
    EXPECT_EQ(far->status[HP], 40);
    // The size of the blow is not decided by the test, so it asks just for a loss.
    EXPECT_LT(chaser->status[HP], 40);
}

TEST_F(PlayerAttack, ACursingItemCursesTheEnemiesItStrikesAndDealsNoBlow) {
    const auto one = foe({10, 6}), two = foe({13, 13});
    one->player_find = two->player_find = true;
    special().atcptn = CURSE;
    const double stomach = player().status[STOMACH];
    // The draws follow the list order: the first enemy is struck at 0. The second fails the test
    // at 0.7, then passes the one at 0.4 with 0.39.
    script({real(0), real(0.7), real(0.39)});  // both struck, the second at the second test
    run_state(SPECIAL_ATTACK);
    EXPECT_EQ(game_state, COUNTER);
    EXPECT_EQ(player().status[STOMACH], stomach);  // an item costs no hunger
    EXPECT_TRUE(logged("道具から何かが発動した"));
    EXPECT_EQ(played("attack"), 1);
    run_until([] { return game_state == WAITING; }, 100);
    EXPECT_EQ(game_state, WAITING);
    for (const auto& e : {one, two}) {
        // The condition is read after the sprites have played out, since that is when it reaches
        // the enemies.
        EXPECT_EQ(e->condition[CURSE], 1);
        EXPECT_EQ(e->status[HP], 40);
    }
}

TEST_F(PlayerAttack, ItemsOfTheKeysZeroAndOneAttackAsTheHumanAndTheDragon) {
    struct Case {
        int key;
        const char* line;
        const char* sheet_of;  // which pictures it shows
    };
    bool first = true;
    for (const Case& c :
         {Case{STOMACH, "奇声をあげた", "human"}, Case{HP, "目にもとまらぬ速さで動き出した", "dragon"}}) {
        SCOPED_TRACE(c.line);
        if (!std::exchange(first, false)) fresh_game();
        const auto e = foe({10, 6});
        e->player_find = true;
        // The attack is reached through the item and not by setting the pattern, so the handing
        // over of the key is covered too.
        game->itemeffect->item = std::make_shared<Doll>(std::pair{0, 0}, 63, "腹もち人形", std::pair{c.key, 1.0});
        set_game_state(ITEM_EFFECT);
        run_until([] { return game_state != ITEM_EFFECT; }, 100);
        ASSERT_EQ(game_state, SPECIAL_ATTACK);
        // Read between the use of the item and the first frame of the attack, which is the frame
        // that charges the hunger and raises the power.
        const double stomach = player().status[STOMACH];
        const double power = player().status[POWER];
        // The human pattern draws once; the dragon's second test is its own.
        if (c.key == HP) script({real(0.7), real(0)});
        else script({real(0)});
        frame();
        EXPECT_EQ(special().atcptn, c.key);
        EXPECT_TRUE(logged(c.line));
        EXPECT_EQ(played("special_attack"), 1);
        // The charge goes by the power before its gain: 10 * 120 / 120 = 10 at a power of 120.
        // With the gain counted in it would be 10.0075, which the tolerance would not let pass.
        EXPECT_NEAR(player().status[STOMACH], stomach - 10 * power / 120, 1e-9);
        EXPECT_NEAR(player().status[POWER], power + 0.09, 1e-9);
        // The key itself serves as index into the pictures: the player is a human here, yet the
        // key HP shows the dragon's.
        EXPECT_EQ(special().image.get(), PlayerSpecialAttack::images[c.key][0].get()) << c.sheet_of;
        EXPECT_EQ(sprites_of<Counter>().size(), 1u);
        run_until([] { return game_state != SPECIAL_ATTACK; });
        EXPECT_EQ(game_state, COUNTER);
    }
}

TEST_F(PlayerAttack, AnAttackTheHungerEndsAtItsFirstFrameLeavesNothingBehind) {
    // Starved, at the lowest power and no hit points left: the charge ends the turn.
    player().status[STOMACH] = 0;
    player().status[HP] = 0;
    // A chasing enemy is present so that the empty group of sprites below means something: the
    // attack ends before it is taken on.
    const auto e = foe({10, 6});
    e->player_find = true;
    special().atcptn = RYU;
    as_dragon();
    set_game_state(SPECIAL_ATTACK);
    EXPECT_EQ(frame(), WAITING);
    EXPECT_EQ(special().flame, 0);
    EXPECT_FALSE(special().receive);
    // The picture returns to the human's first one even though the pattern was the dragon's.
    EXPECT_EQ(special().image.get(), PlayerSpecialAttack::images[HUMAN][0].get());
    EXPECT_TRUE(game->all.sprites().empty());
    EXPECT_EQ(dungeon().tern, 2);

    // The next one opens afresh: its line and its charge again.
    player().status[STOMACH] = 50;
    player().status[HP] = 100;
    // Hidden on purpose: the window being visible again after one frame is the proof that the line
    // was logged anew.
    game->msgwnd->hide();
    // A draw of 0 passes the pattern's first test, so one is enough and a strike is certain.
    script({real(0)});
    set_game_state(SPECIAL_ATTACK);
    frame();
    EXPECT_TRUE(game->msgwnd->is_visible);  // its line, logged again
    EXPECT_LT(player().status[STOMACH], 50);
    // 1 means that the count began again from 0 and was not carried over from the attack that was
    // cut short.
    EXPECT_EQ(special().flame, 1);
    EXPECT_EQ(sprites_of<Counter>().size(), 1u);
}

TEST_F(PlayerAttack, TheDragonsPicturePulsesInAndTheOthersShowHalfSeen) {
    struct Case {
        int pattern, flame;
        Uint8 alpha;
    };
    // The dragon's alpha is five times the frame and starts over at 50: 49 gives 245, and 50 gives
    // 0 and not 250. The other patterns keep 150 at whatever frame.
    const Case cases[] = {{RYU, 1, 5},      {RYU, 48, 240},   {RYU, 49, 245},  {RYU, 50, 0},
                          {HUMAN, 48, 150}, {POISON, 1, 150}, {CURSE, 50, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " at frame " << c.flame);
        special().atcptn = c.pattern;
        // The frame is set by hand and just the drawing is called, so no state has to run to reach
        // it.
        special().flame = c.flame;
        special().draw(game->screen);
        Uint8 alpha = 0;
        // draw() leaves its alpha on the picture's surface, where it can be read back without
        // looking at pixels.
        SDL_GetSurfaceAlphaMod(special().image.get(), &alpha);
        EXPECT_EQ(alpha, c.alpha);
    }
    // Puts the count back to rest, since no attack has run that would have done so.
    special().flame = 0;
}

}  // namespace
}  // namespace osk
