// The objects a dungeon turn passes through: the wait between turns, the
// damage display, the player's two attacks and the enemies' phase, on a
// floor laid by hand (item use and the form change have files of their own).
#include "actors/enemy.hpp"
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace osk {
namespace {

// Drives the objects of a dungeon turn mostly one at a time, by calling their own update in a
// chosen state and counting the calls until they hand over. The states form a chain: the player's
// attacks and the damage display lead to the wait, the wait to the enemies' phase, and that to the
// field or the log. One game serves a whole table, so the cases set the inputs they depend on and
// check that the object is left at rest. The last test runs whole turns through the game's frames
// instead.
class TurnObjects : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        lay_floor();
        set_game_state(DUNGEON_FIELD);
    }
    static std::shared_ptr<Enemy> enemy(std::pair<int, int> cell, double hp = 30) {
        return std::make_shared<Enemy>(
            "guard", cell, DOWN, STOP, dungeon(),
            Status{{STOMACH, 0}, {HP, hp}, {POWER, 10}, {DEFENSE, 5}, {MAGIC, 5}, {SPEED, 1}, {MONEY, 0}},
            std::array<int, 4>{0, 0, 0, 0});
    }
    // Runs `step` while the game stays in `state`, at most `limit` times;
    // the number of runs.
    template <class Step>
    static int run_while(int state, int limit, Step step) {
        // The count includes the call that leaves the state, and is 0 if the game was in another
        // state to begin with. The limit keeps a state that does not end from hanging the test;
        // the count then equals the limit and the caller's check fails.
        int n = 0;
        while (game_state == state && n < limit) {
            step();
            ++n;
        }
        return n;
    }
};

// ---- the wait between turns ----

TEST_F(TurnObjects, TheWaitFitsWhatEndedTheTurn) {
    struct Case {
        const char* what;
        bool technique, ctn, trgr, waitflag;
        int bind;
        int handover;  // the call that hands over
    };
    // Pending enemy work makes the wait 16 calls long, the player's own action 13, and with
    // nothing pending the first call hands over. Two cases show which rule wins: springing traps
    // cancel the wait for a queued attack, and being bound lengthens the 13 to 16.
    const Case cases[] = {
        {"nothing pending", false, false, false, false, 0, 1},
        {"an enemy with actions left", false, true, false, false, 0, 16},
        {"a melee attack queued", true, false, false, false, 0, 16},
        {"a technique while traps spring", true, false, true, false, 0, 1},
        {"the player's own action", false, false, false, true, 0, 13},
        {"bound, after the player's action", false, false, false, true, 2, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyTechnique& e = *game->enemytcnq;
        // The flags are written anew in each case, as one left up by the case before would change
        // the length of the wait.
        e.nmlatck_flag = c.technique;
        e.ctn_flag = c.ctn;
        e.trgr_flag = c.trgr;
        game->waiting->waitflag = c.waitflag;
        player().condition[BIND] = c.bind;
        player().a_tern = 0;
        set_game_state(WAITING);
        const int calls = run_while(WAITING, 40, [] { game->waiting->update(); });
        EXPECT_EQ(calls, c.handover);
        EXPECT_EQ(game_state, ENEMY_TECHNIQUE);
        EXPECT_EQ(player().a_tern, 16);
        EXPECT_EQ(game->waiting->flame, 0);
        EXPECT_FALSE(game->waiting->waitflag);
        EXPECT_FALSE(e.ctn_flag);
    }
}

// ---- the damage display ----

TEST_F(TurnObjects, TheHitSoundGoesByTheVictimAndTheShareOfItsHitPoints) {
    struct Case {
        const char* what;
        bool on_player;
        double hp, dmg;
        const char* sound;
    };
    // The share is the damage over the hit points before the hit, and each limit belongs to the
    // sound above it: 15 / 100 = 0.15 is already damage2 and 30 / 100 = 0.3 already damage3. At 0
    // hit points a hit for 1 counts as the hardest and a hit for 0 as the lightest. Below 0 the
    // share is negative, 3 / -5 = -0.6, and falls under the lowest limit. An enemy has one sound
    // for 1 and for 50.
    const Case cases[] = {
        {"a tenth", true, 100, 10, "damage1"},
        {"just 0.15", true, 100, 15, "damage2"},
        {"0.3", true, 100, 30, "damage3"},
        {"fallen, hit for 1", true, 0, 1, "damage3"},
        {"fallen, hit for 0", true, 0, 0, "damage1"},
        {"below 0", true, -5, 3, "damage1"},
        {"an enemy, lightly", false, 100, 1, "damage"},
        {"an enemy, hard", false, 5, 50, "damage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Damage& d = *game->damage;
        const auto foe = enemy({10, 9});
        // The cast gives both branches a usable type; a pointer to the player and one to an Enemy
        // have no common type for the conditional to yield.
        d.receive = c.on_player ? std::static_pointer_cast<Character>(game->player) : foe;
        if (c.on_player) player().status[HP] = c.hp;
        d.dmg = c.dmg;
        EXPECT_STREQ(d.set_sound_effect().c_str(), c.sound);
    }
}

TEST_F(TurnObjects, TheDamageIsTakenOnceAndAHitOnAnEnemyCountsThePlayersTurn) {
    for (const bool on_player : {true, false}) {
        SCOPED_TRACE(on_player ? "the player hit" : "an enemy hit");
        Damage& d = *game->damage;
        const auto foe = enemy({10, 9}, 40);
        std::shared_ptr<Character> victim = foe;
        if (on_player) victim = game->player;
        player().status[HP] = 40;
        dungeon().exist_charas = {foe};  // the list can lose the player: the player object decides
        dungeon().tern = 0;
        player().c_tern = 0;
        d.receive = victim;
        d.rect.set_topleft(victim->rect.topleft());
        // Hits add up before the display starts: 5 + 7 = 12 is taken in one go by the first
        // update, so 40 becomes 28. This relies on dmg being 0 beforehand, which is why the
        // display has to clear it at its end.
        d.dmg += 5;
        d.dmg += 7;
        set_game_state(DUNGEON_DAMAGE);
        hush();
        d.update();
        EXPECT_EQ(played(on_player ? "damage3" : "damage"), 1);  // 12 of 40 is 0.3
        const double hp_after = on_player ? player().status.at(HP) : foe->status.at(HP);
        EXPECT_EQ(hp_after, 28);
        d.dmg += 3;  // too late for this display
        const int frames = 1 + run_while(DUNGEON_DAMAGE, 40, [&] { d.update(); });
        EXPECT_EQ(frames, 17);
        EXPECT_EQ(game_state, WAITING);
        EXPECT_EQ(on_player ? player().status.at(HP) : foe->status.at(HP), 28);
        EXPECT_EQ(d.dmg, 0);
        EXPECT_EQ(d.flame, 0);
        EXPECT_EQ(d.receive, victim);
        EXPECT_EQ(dungeon().tern, on_player ? 0 : 1);
    }
}

// ---- the player's attacks ----

TEST_F(TurnObjects, ASwingAtNothingPassesTheTurn) {
    struct Case {
        const char* what;
        std::function<void()> in_front;
        int frames;
        int next;
        int tern;
    };
    // An item in front does not stop the swing, which runs its 19 frames as over an empty cell. A
    // figure in mid-step and stairs end it on the first call and count no turn: the one passes on
    // to the enemies' phase, the other asks its question.
    const Case cases[] = {
        {"an empty cell", [] {}, 19, WAITING, 1},
        {"an item",
         [] {
             dungeon().events.push_back(std::make_shared<Food>(std::pair{10, 9}, 53, "草", std::pair{0, 1.0}));
         },
         19, WAITING, 1},
        {"a figure still stepping",
         [] {
             auto foe = enemy({10, 9});
             foe->moving = true;
             dungeon().add_chara(foe);
             dungeon().exist_charas.push_back(foe);
         },
         1, ENEMY_TECHNIQUE, 0},
        {"stairs",
         [] {
             dungeon().events.push_back(
                 std::make_shared<MoveEvent>(std::pair{10, 9}, 37, "cave", std::pair{0, 0}, 3, "降りますか？"));
         },
         1, DUNGEON_TALK, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_floor();
        c.in_front();
        const double stomach = player().status.at(STOMACH);
        game->msgwnd->hide();
        set_game_state(PLAYER_ATTACK);
        const auto offset = Main::calc_offset(player());
        const int frames = run_while(PLAYER_ATTACK, 60, [&] { game->pna->update(offset); });
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(game_state, c.next);
        EXPECT_EQ(dungeon().tern, c.tern);
        EXPECT_EQ(game->pna->flame, 0);
        EXPECT_FALSE(game->pna->iswall);
        // Cell and pixel position are checked apart: a swing that shifted the drawn figure without
        // bringing it back would leave x and y right but rect wrong.
        EXPECT_EQ((std::pair{player().x, player().y}), (std::pair{10, 10}));
        EXPECT_EQ(player().rect.topleft(), (std::pair{10 * GS, 10 * GS}));
        EXPECT_TRUE(player().z);
        EXPECT_FALSE(player().moving);
        // Comparing the two truth values checks both directions: a swing played to its end costs
        // some of the stomach, one cut short costs none.
        EXPECT_EQ(player().status.at(STOMACH) < stomach, c.next == WAITING);
        if (c.next == DUNGEON_TALK) {
            EXPECT_EQ(shown(), "降りますか？");
            EXPECT_EQ(game->msgwnd->next_state, DUNGEON_MOVE_SELECT);
        }
    }
}

TEST_F(TurnObjects, ASpecialAttackAmongEnemiesThatHaveNotNoticedThePlayerReachesNoOne) {
    struct Case {
        const char* what;
        int pattern;
        int present;  // characters on the floor, the player included
        int frames;
        bool hungry;
        std::string text;
    };
    // The counts fit one frame per figure with a least of 48, plus one to hand over: 1 figure
    // gives 49 and 60 give 61. The item's key runs the same length but costs no stomach.
    const Case cases[] = {
        {"human", HUMAN, 1, 49, true, "奇声をあげた"},
        {"dragon", RYU, 1, 49, true, "目にもとまらぬ速さで動き出した"},
        {"an item's key", CURSE, 1, 49, false, "道具から何かが発動した"},
        {"more figures than frames", HUMAN, 60, 61, true, "奇声をあげた"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_floor();
        for (int i = 1; i < c.present; ++i) dungeon().exist_charas.push_back(enemy({i % 20, 2}));
        player().status[STOMACH] = 80;
        game->msgwnd->hide();
        game->psa->atcptn = c.pattern;
        set_game_state(SPECIAL_ATTACK);
        const int frames = run_while(SPECIAL_ATTACK, 100, [] { game->psa->update({0, 0}); });
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(game_state, WAITING);
        EXPECT_EQ(dungeon().tern, 0);
        EXPECT_FALSE(game->waiting->waitflag);
        EXPECT_EQ(game->psa->flame, 0);
        EXPECT_EQ(player().status.at(STOMACH) < 80, c.hungry);
        EXPECT_EQ(shown(), c.text);
    }
}

// ---- the enemies' phase ----

TEST_F(TurnObjects, TheEnemiesPhaseDropsWhatItCannotPlayAndGivesTheFloorBack) {
    struct Case {
        const char* what;
        std::function<void(EnemyTechnique&, Dungeon&)> raise;
        std::function<bool(const EnemyTechnique&, const Dungeon&)> settled;  // lowered and emptied
    };
    // Made but not listed in exist_charas, so the phase meets a queued enemy that is not on the
    // floor and has to drop it.
    const auto foe = [] { return enemy({3, 3}); };
    const Case cases[] = {
        {"a trap flag with no trap stepped on", [](EnemyTechnique& e, Dungeon&) { e.trgr_flag = true; },
         [](const EnemyTechnique& e, const Dungeon& d) { return !e.trgr_flag && d.trigger.empty(); }},
        {"melee",
         [&](EnemyTechnique& e, Dungeon& d) {
             e.nmlatck_flag = true;
             d.nomal_attack.push_back(foe());
         },
         [](const EnemyTechnique& e, const Dungeon& d) { return !e.nmlatck_flag && d.nomal_attack.empty(); }},
        {"quick attack, second stage",
         [&](EnemyTechnique& e, Dungeon& d) {
             e.qickatck_flag = 2;
             d.quick_attack.push_back(foe());
         },
         [](const EnemyTechnique& e, const Dungeon& d) { return e.qickatck_flag == 0 && d.quick_attack.empty(); }},
        {"projectiles and a bullet",
         [&](EnemyTechnique& e, Dungeon& d) {
             e.lnr_flag = 1;
             e.bllt_flag = true;
             d.linear_attack.push_back(foe());
         },
         [](const EnemyTechnique& e, const Dungeon& d) {
             return e.lnr_flag == 0 && !e.bllt_flag && d.linear_attack.empty();
         }},
        {"magic and a trap laid",
         [&](EnemyTechnique& e, Dungeon& d) {
             // Two queues raised together show that dropping one does not end the phase with the
             // other still pending.
             e.attack_flag = e.etrap_flag = true;
             d.attack.push_back(foe());
             d.etrap.push_back(foe());
         },
         [](const EnemyTechnique& e, const Dungeon& d) {
             return !e.attack_flag && !e.etrap_flag && d.attack.empty() && d.etrap.empty();
         }},
        {"a curse and a slowing",
         [&](EnemyTechnique& e, Dungeon& d) {
             e.adabnml_flag[CURSE] = 1;
             e.adbf_flag[SPEED] = 2;
             d.add_abnormal[CURSE].push_back(foe());
             d.add_buff[SPEED].push_back(foe());
         },
         [](const EnemyTechnique& e, const Dungeon& d) {
             return e.adabnml_flag.at(CURSE) == 0 && e.adbf_flag.at(SPEED) == 0 && d.add_abnormal.at(CURSE).empty() &&
                    d.add_buff.at(SPEED).empty();
         }},
    };
    // The twelve rounds share one game with no clean-up between them, so a flag or queue left by
    // one case could upset the next. The log decides only where the phase hands back to:
    // DUNGEON_MESSAGE if it is shown, DUNGEON_FIELD if not.
    for (const bool log_shown : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (log_shown ? ", the log shown" : ""));
            EnemyTechnique& e = *game->enemytcnq;
            c.raise(e, dungeon());
            if (log_shown) game->msgwnd->set("ログ");
            else game->msgwnd->hide();
            dungeon().msg_flame = 50;
            set_game_state(ENEMY_TECHNIQUE);
            const int frames = run_while(ENEMY_TECHNIQUE, 30, [] { game->enemytcnq->update({0, 0}); });
            EXPECT_LT(frames, 30);
            EXPECT_EQ(game_state, log_shown ? DUNGEON_MESSAGE : DUNGEON_FIELD);
            EXPECT_TRUE(c.settled(e, dungeon()));
            EXPECT_EQ(dungeon().msg_flame, 0);
        }
    }
    // The frame after a form change only lowers the pause.
    game->enemytcnq->pause_flag = true;
    game->msgwnd->hide();
    set_game_state(ENEMY_TECHNIQUE);
    game->enemytcnq->update({0, 0});
    EXPECT_FALSE(game->enemytcnq->pause_flag);
    EXPECT_EQ(game_state, ENEMY_TECHNIQUE);
    game->enemytcnq->update({0, 0});
    EXPECT_EQ(game_state, DUNGEON_FIELD);
}

TEST_F(TurnObjects, TheEnemiesOfARunQueueActAgainAndOneWithActionsLeftIsNoted) {
    for (const int c_tern : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "actions spent towards the turn: " << c_tern);
        EnemyTechnique& e = *game->enemytcnq;
        e.ctn_flag = false;
        auto first = enemy({3, 3}), second = enemy({4, 3});
        for (const auto& queued : {first, second}) queued->atk_flag = queued->move_flag = false;
        // Only the second enemy carries the count, so the note has to come from looking through
        // the whole queue and not just at its head.
        second->c_tern = c_tern;
        dungeon().nomal_attack = {first, second};
        e.nmlatck_flag = true;
        game->msgwnd->hide();
        set_game_state(ENEMY_TECHNIQUE);
        e.update({0, 0});
        // Neither enemy is listed on the floor, yet both get their flags back: being freed to act
        // again does not depend on the attack having been played.
        for (const auto& freed : {first, second}) {
            EXPECT_TRUE(freed->atk_flag);
            EXPECT_TRUE(freed->move_flag);
        }
        EXPECT_EQ(e.ctn_flag, c_tern != 0);
    }
}

// ---- whole turns through the frames ----

TEST_F(TurnObjects, EveryActionOfTheFloorComesBackToTheField) {
    struct Case {
        const char* what;
        std::function<void()> start;
    };
    // Makes the item the sole content of the bag and sets both windows to their first entry, so
    // that two presses of z reach it whatever the case before had selected.
    const auto carry = [](const std::shared_ptr<Item>& item) {
        game->itemcmdwnd->item_stock = {item};
        game->itemcmdwnd->command = 0;
        set_game_state(DUNGEON_COMMAND);
        game->dgncmdwnd->command = 0;
        press(SDLK_z);  // the bag
        press(SDLK_z);  // the item
    };
    const Case cases[] = {
        {"the swing", [] { press(SDLK_z); }},
        {"the special attack",
         [] {
             // The shift has to be taken in by check_event before x is pressed, and the keys are
             // released afterwards so that the next case does not start with it held.
             media::push_key(SDLK_LSHIFT, true);
             game->check_event();
             press(SDLK_x);
             media::release_all_keys();
         }},
        {"a food eaten from the bag",
         [&] {
             carry(std::make_shared<Food>(std::pair{0, 0}, 53, "草", std::pair{HP, 5.0}));
             press(SDLK_z);  // use
         }},
        {"a doll used from the bag",
         [&] {
             carry(std::make_shared<Doll>(std::pair{0, 0}, 66, "人形", std::pair{BLIND, 1.0}));
             press(SDLK_z);  // use
         }},
        {"a doll equipped",
         [&] {
             carry(std::make_shared<Doll>(std::pair{0, 0}, 66, "人形", std::pair{BLIND, 1.0}));
             press(SDLK_DOWN);
             press(SDLK_z);  // equip
         }},
        {"the form change", [] { set_game_state(TRANSFORM); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_floor();
        game->msgwnd->hide();
        set_game_state(DUNGEON_FIELD);
        player().a_tern = 0;
        c.start();
        // Without this, a start that did nothing would pass: the loop would find the field at once
        // and count 0 frames.
        ASSERT_NE(game_state, DUNGEON_FIELD);
        int frames = 0;
        while (game_state != DUNGEON_FIELD && game_state != DUNGEON_MESSAGE && frames < 300) {
            game->update();
            ++frames;
        }
        EXPECT_LT(frames, 300) << "stuck in state " << game_state;
    }
}

}  // namespace
}  // namespace osk
