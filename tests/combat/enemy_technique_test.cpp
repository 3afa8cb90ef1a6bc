// The enemies' phase: which technique goes first, what each launch makes
// and prepares, and the game given back to the player.
#include "combat/enemy_technique.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/animation.hpp"
#include "combat/enemy_attack.hpp"
#include "combat/fight_harness.hpp"
#include "combat/receive_avoid.hpp"
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "ui/message_window.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace osk {
namespace {

// Runs the enemies' phase frame by frame and checks which technique it launches, what that launch
// creates and when the player gets control back. Tests put enemies into the dungeon's queues, or
// raise the phase's flags by hand, then let the harness run frames and record state changes in its
// trace. A technique with a tell passes through the phase twice: flag 1 starts the animation, flag
// 2 the effect, and 0 means done. Random draws are scripted in the order the launch consumes them,
// so they must be queued before the frame or spawn that rolls.
class EnemyPhase : public test::FightTest {
protected:
    // The wind-up's length and opacity step are static members that outlive a game, so they go
    // back to 50 and 0 before the next test or case.
    void TearDown() override {
        AttackMotion::max_flame = 50;
        AttackMotion::trans = 0;
        FightTest::TearDown();
    }
    // The next case of a table on a game of its own.
    void fresh_game() {
        TearDown();
        SetUp();
    }
    static EnemyTechnique& phase() { return *game->enemytcnq; }
    static ReceiveAvoid& window() { return *game->rcvavoid; }
    // Clears both flags as well as queueing the enemy, so a later check that they are true proves
    // that the launch freed it.
    static void queued(Dungeon::EnemyQueue& queue, const std::shared_ptr<Enemy>& e) {
        e->atk_flag = e->move_flag = false;
        queue.push_back(e);
    }
    // The enemy the newest sprite of a fight acts for; none when no sprite.
    static const Enemy* newest() {
        for (SpriteGroup* group : {&game->bullets, &game->all}) {
            const auto sprites = group->sprites();
            if (sprites.empty()) continue;
            const auto& s = sprites.back();
            // An animation keeps its subject under a more general type, hence the second cast; the
            // other three kinds hold the enemy directly.
            if (auto a = std::dynamic_pointer_cast<AttackAnimation>(s))
                return dynamic_cast<const Enemy*>(a->attack.get());
            if (auto a = std::dynamic_pointer_cast<NomalAttack>(s)) return a->attack.get();
            if (auto a = std::dynamic_pointer_cast<AttackMotion>(s)) return a->attack.get();
            if (auto a = std::dynamic_pointer_cast<LinearAttack>(s)) return a->attack.get();
        }
        return nullptr;
    }
    // Keeps the group's own order, which lets callers compare the result index by index with the
    // order of the queue.
    template <class T>
    static std::vector<std::shared_ptr<T>> sprites_of(SpriteGroup& group) {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& s : group.sprites())
            if (auto t = std::dynamic_pointer_cast<T>(s)) found.push_back(t);
        return found;
    }
};

TEST_F(EnemyPhase, SeveralTechniquesQueuedAtOnceGoInTheirOrder) {
    const auto blow = foe({10, 9}), lunge = foe({11, 10}), shot = foe({10, 6}), magic = foe({5, 5}),
               buff = foe({15, 15}), poison = foe({14, 10});
    // Queued in an order unlike the one they run in.
    queued(dungeon().add_buff[MAGIC], buff);
    queued(dungeon().attack, magic);
    queued(dungeon().add_abnormal[POISON], poison);
    queued(dungeon().linear_attack, shot);
    queued(dungeon().quick_attack, lunge);
    queued(dungeon().nomal_attack, blow);
    std::vector<std::pair<int, const Enemy*>> launched;
    const int frames = run_until([&] {
        const auto& last = trace.back();
        // Notes a launch only in the frame that leaves the phase, and reads the newest sprite at
        // once, because later frames may remove it. Rows that make no such sprite, like the buff's
        // effect, record nullptr.
        if (last.from == ENEMY_TECHNIQUE && last.to != ENEMY_TECHNIQUE) launched.push_back({last.to, newest()});
        return game_state == DUNGEON_FIELD || game_state == DUNGEON_MESSAGE;
    });
    EXPECT_LT(frames, 3000);
    // Quick, bullet, condition and buff techniques each appear as a pair, the tell directly
    // followed by its effect, before the next row gets its turn. The blow and the magic go out in
    // one launch.
    const std::vector<std::pair<int, const Enemy*>> expected = {
        {ENEMY_ATTACK, blow.get()},
        {ATTACK_ANIMATION, lunge.get()},
        {ENEMY_ATTACK, lunge.get()},
        {ATTACK_ANIMATION, shot.get()},
        {LINEAR_ATTACK, shot.get()},
        {ATTACK_PREPARE, magic.get()},
        {ATTACK_ANIMATION, poison.get()},
        {MAKE_ABMORMAL, nullptr},
        {ATTACK_ANIMATION, buff.get()},
        {ADD_BUFF, nullptr},
        {game->msgwnd->is_visible ? DUNGEON_MESSAGE : DUNGEON_FIELD, nullptr},
    };
    EXPECT_EQ(launched, expected);
    for (const auto& e : {blow, lunge, shot, magic, buff, poison}) {
        EXPECT_TRUE(e->atk_flag);
        EXPECT_TRUE(e->move_flag);
    }
}

TEST_F(EnemyPhase, AQuickAttackShowsItsTellThenLungesWithWhoeverIsQueuedThen) {
    const auto first = foe({10, 9}), late = foe({11, 10});
    queued(dungeon().quick_attack, first);
    run_until([] { return game_state == ATTACK_ANIMATION; });
    ASSERT_EQ(launches(), std::vector<int>{ATTACK_ANIMATION});
    const auto tells = sprites_of<AttackAnimation>(game->all);
    ASSERT_EQ(tells.size(), 1u);
    EXPECT_EQ(tells[0]->attack, first);
    // The queue and the told list both hold the enemy at this point. The queue decides who will
    // lunge, the told list who may be countered, and the two drift apart when someone joins during
    // the tell.
    EXPECT_EQ(phase().told, Dungeon::EnemyQueue{first});
    EXPECT_TRUE(window().attack_charas.empty());  // no window counters it before it lunges
    EXPECT_EQ(phase().qickatck_flag, 2);
    EXPECT_EQ(dungeon().quick_attack, Dungeon::EnemyQueue{first});
    EXPECT_FALSE(first->atk_flag);  // the tell frees nobody
    EXPECT_FALSE(first->move_flag);
    EXPECT_EQ(played("quick_attack"), 1);
    EXPECT_EQ(shown(), "攻撃の予感");

    // While the tell plays, a second enemy joins, and another technique's
    // window is decided.
    queued(dungeon().quick_attack, late);
    // A c_tern of 1 must not keep the late enemy out: it lunges and is freed just like the first.
    late->c_tern = 1;
    run_until([] { return game_state == ENEMY_TECHNIQUE; });
    // Stands in for a window that another technique has already decided. The lunge has to reset
    // both values, or its own window would open with an old answer.
    window().avoid = 1;
    window().counter = 2;
    script({real(0), real(0)});  // the two lunges' damage rolls
    frame();
    ASSERT_EQ(launches(), (std::vector<int>{ATTACK_ANIMATION, ENEMY_ATTACK}));
    const auto lunges = sprites_of<NomalAttack>(game->all);
    ASSERT_EQ(lunges.size(), 2u);
    EXPECT_EQ(lunges[0]->attack, first);
    EXPECT_EQ(lunges[1]->attack, late);
    for (const auto& e : {first, late}) {
        // Twice the speed of an ordinary blow, which moves its attacker at 4.
        EXPECT_EQ(e->speed, 8);
        EXPECT_TRUE(e->atk_flag);
        EXPECT_TRUE(e->move_flag);
    }
    EXPECT_EQ(window().attack_charas, Dungeon::EnemyQueue{first});  // the late one was not told
    EXPECT_TRUE(phase().told.empty());
    EXPECT_EQ(window().avoid, 0);
    EXPECT_EQ(window().counter, 0);
    EXPECT_TRUE(phase().ctn_flag);
    EXPECT_EQ(phase().qickatck_flag, 0);
    EXPECT_TRUE(dungeon().quick_attack.empty());
    // An empty script shows that both damage rolls were drawn, one for each lunge.
    EXPECT_EQ(rng().queued(), 0u);
}

TEST_F(EnemyPhase, AWindowBetweenAQuickTellAndItsLungeCountersOnlyTheBlowItAnswers) {
    const auto quick = foe({10, 8}), melee = foe({11, 10});
    quick->status[HP] = melee->status[HP] = 400;  // a counter blow fells neither
    // The player counters the window open now.
    const auto counter = [this] {
        hold(trace.back().frame + 1, SDLK_x);
        run_until([] { return game_state != AVOID; });
    };
    queued(dungeon().quick_attack, quick);
    run_until([] { return game_state == ATTACK_ANIMATION; });
    // Stops when the tell has handed back but the lunge has not been launched. Queueing the melee
    // enemy now puts its row ahead of the pending lunge.
    run_until([] { return game_state == ENEMY_TECHNIQUE; });
    // Another enemy's blow comes first (the melee row goes before the lunge),
    // and the player counters it.
    queued(dungeon().nomal_attack, melee);
    run_until([] { return game_state == AVOID; });
    EXPECT_EQ(window().attack_charas, Dungeon::EnemyQueue{melee});
    counter();
    run_until([] { return game_state == AVOID; });
    // The check waits for the second window, by which time the counter to the first has landed.
    // Had the told enemy been added to the first window, it would have lost HP here too.
    EXPECT_LT(melee->status[HP], 400);
    EXPECT_EQ(quick->status[HP], 400);    // told, but it has not struck yet
    EXPECT_EQ(phase().qickatck_flag, 0);  // its lunge is the window now open
    // Its own lunge's window counters it.
    EXPECT_EQ(window().attack_charas, Dungeon::EnemyQueue{quick});
    counter();
    run_to_the_player();
    EXPECT_LT(quick->status[HP], 400);
    const std::vector<int> expected = {ATTACK_ANIMATION, ENEMY_ATTACK, ENEMY_ATTACK,
                                       game->msgwnd->is_visible ? DUNGEON_MESSAGE : DUNGEON_FIELD};
    EXPECT_EQ(launches(), expected);
}

TEST_F(EnemyPhase, TwoCastersShareOneWindUpAndDarkenTheViewByTheirTotal) {
    struct Case {
        double magic;  // each caster's, against the player's 50: a roll of (magic - 50) * 0.8
        double total, trans;
    };
    bool first = true;
    // With rolls of zero each caster does (62.5 - 50) * 0.8 = 10, or (175 - 50) * 0.8 = 100, which
    // makes the totals 20 and 200.
    for (const Case& c : {Case{62.5, 20, 3.98}, Case{175, 200, 7.46}}) {
        SCOPED_TRACE(testing::Message() << "a total of " << c.total);
        // The exchange yields true on the first pass only, so the first case uses the game from
        // SetUp and later ones get a new game.
        if (!std::exchange(first, false)) fresh_game();
        const auto one = foe({5, 5}, c.magic), two = foe({15, 5}, c.magic);
        queued(dungeon().attack, one);
        queued(dungeon().attack, two);
        script({whole(73), real(0), real(0)});  // one length, then each caster's roll
        run_until([] { return game_state == ATTACK_PREPARE; });
        EXPECT_EQ(rng().queued(), 0u);
        EXPECT_EQ(AttackMotion::max_flame, 73);
        EXPECT_NEAR(window().alldmg, c.total, 1e-9);
        EXPECT_NEAR(AttackMotion::trans, c.trans, 0.005);
        // The arctangent flattens the darkening for large totals: 20 gives atan(1), half of the
        // full range, so 127.5 / 32 = 3.98. A total ten times as large gives only 7.46, and no
        // total can reach 255 / 32 = 7.97.
        EXPECT_NEAR(AttackMotion::trans, 255 * (2 / M_PI) * std::atan(c.total / 20) / 32, 1e-9);
        EXPECT_EQ(sprites_of<AttackMotion>(game->all).size(), 2u);
        EXPECT_EQ(window().attack_charas, (Dungeon::EnemyQueue{one, two}));
        ASSERT_TRUE(window().effect);
        EXPECT_TRUE(window().effect->alive());
        EXPECT_EQ(window().effect->trans, 0);
        EXPECT_EQ(ReceiveAvoid::receive, game->player);
        // The sound belongs to the launch and not to the caster, so two casters still play it
        // once.
        EXPECT_EQ(played("attack"), 1);
        EXPECT_FALSE(phase().attack_flag);
        EXPECT_TRUE(dungeon().attack.empty());
        EXPECT_TRUE(one->atk_flag && two->atk_flag);
        run_to_the_player();
    }
}

TEST_F(EnemyPhase, NothingPendingGivesTheFloorBackByTheLog) {
    struct Case {
        const char* what;
        bool log_shown, paused;
        std::vector<int> states;  // after each frame
    };
    // A pause costs exactly one frame: the first call only clears pause_flag and stays in the
    // phase, and the second gives the floor back. Without it the first call already does.
    const Case cases[] = {
        {"the log hidden", false, false, {DUNGEON_FIELD}},
        {"the log shown", true, false, {DUNGEON_MESSAGE}},
        {"after a form change", false, true, {ENEMY_TECHNIQUE, DUNGEON_FIELD}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.log_shown) game->msgwnd->set("ログ");
        else game->msgwnd->hide();
        phase().pause_flag = c.paused;
        // Starts away from zero so that the reset checked below is visible.
        dungeon().msg_flame = 120;
        set_game_state(ENEMY_TECHNIQUE);
        std::vector<int> states;
        for (std::size_t i = 0; i < c.states.size(); ++i) states.push_back(frame());
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(dungeon().msg_flame, 0);
        EXPECT_FALSE(phase().pause_flag);
    }
}

TEST_F(EnemyPhase, BuffsAndConditionsWindUpOverEveryCasterThenFreeThem) {
    struct Case {
        const char* what;
        std::function<Dungeon::EnemyQueue&()> queue;
        std::function<int&()> flag;
        const char *message, *sound;
    };
    const Case cases[] = {{"a buff", []() -> auto& {return dungeon().add_buff[MAGIC];
}
, []() -> auto& { return phase().adbf_flag[MAGIC]; }
, "何かが変化している", "add_buff"
}  // namespace
, {"a condition", []() -> auto& {return dungeon().add_abnormal[POISON];
}  // namespace osk
, []() -> auto& { return phase().adabnml_flag[POISON]; }
, "何か作っている", "add_abnormal"
}
,
}
;
bool first = true;
for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!std::exchange(first, false)) fresh_game();
    // Three casters with one c_tern set in the middle: each must get its own tell, in queue order,
    // while message and sound come once for the group.
    const Dungeon::EnemyQueue casters = {foe({5, 5}), foe({6, 5}), foe({7, 5})};
    casters[1]->c_tern = 1;
    for (const auto& e : casters) queued(c.queue(), e);
    run_until([] { return game_state == ATTACK_ANIMATION; });
    EXPECT_EQ(shown(), c.message);
    EXPECT_EQ(played(c.sound), 1);
    const auto tells = sprites_of<AttackAnimation>(game->all);
    ASSERT_EQ(tells.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(tells[i]->attack, casters[i]);
    // After the tell the flag stands at 2 and the queue is untouched, since the second pass needs
    // the same casters. They stay bound and ctn_flag stays false until the effect has run.
    EXPECT_EQ(c.flag(), 2);
    EXPECT_EQ(c.queue(), casters);
    EXPECT_FALSE(casters[0]->atk_flag);
    EXPECT_FALSE(phase().ctn_flag);
    run_until([&] { return c.flag() == 0; });
    EXPECT_TRUE(c.queue().empty());
    for (const auto& e : casters) EXPECT_TRUE(e->atk_flag && e->move_flag);
    EXPECT_TRUE(phase().ctn_flag);
    run_to_the_player();
}
}

// ---- what no launch may leave behind ----

TEST_F(EnemyPhase, ALaunchWhoseEnemiesAllFellGoesOnToTheNextRow) {
    struct Case {
        const char* what;
        std::function<Dungeon::EnemyQueue&()> queue;
        std::function<void()> raise;
        std::function<bool()> lowered;
    };
    // Plain references are enough in this test because all its cases run on the same game.
    auto& d = dungeon();
    auto& e = phase();
    const Case cases[] = {{"melee", [&]() -> auto& {return d.nomal_attack;
}
, [&] { e.nmlatck_flag = true; }, [&] { return !e.nmlatck_flag; }
}
, {"quick tell", [&]() -> auto& {return d.quick_attack;
}
, [&] { e.qickatck_flag = 1; }, [&] { return e.qickatck_flag == 0; }
}
, {"quick lunge", [&]() -> auto& {return d.quick_attack;
}
, [&] { e.qickatck_flag = 2; }, [&] { return e.qickatck_flag == 0; }
}
, {"bullets' tell", [&]() -> auto& {return d.linear_attack;
}
, [&] { e.lnr_flag = 1; }, [&] { return e.lnr_flag == 0; }
}
, {"firing", [&]() -> auto& {return d.linear_attack;
}
, [&] { e.lnr_flag = 2; }, [&] { return e.lnr_flag == 0; }
}
, {"magic", [&]() -> auto& {return d.attack;
}
, [&] { e.attack_flag = true; }, [&] { return !e.attack_flag; }
}
, {"a buff's wind-up", [&]() -> auto& {return d.add_buff[POWER];
}
, [&] { e.adbf_flag[POWER] = 1; }, [&] { return e.adbf_flag.at(POWER) == 0; }
}
, {"a condition's wind-up", [&]() -> auto& {return d.add_abnormal[BLIND];
}
, [&] { e.adabnml_flag[BLIND] = 1; }, [&] { return e.adabnml_flag.at(BLIND) == 0; }
}
, {"a buff's effect", [&]() -> auto& {return d.add_buff[DEFENSE];
}
, [&] { e.adbf_flag[DEFENSE] = 2; }, [&] { return e.adbf_flag.at(DEFENSE) == 0; }
}
, {"a status attack", [&]() -> auto& {return d.add_abnormal[CURSE];
}
, [&] { e.adabnml_flag[CURSE] = 2; }, [&] { return e.adabnml_flag.at(CURSE) == 0; }
}
,
}
;
for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto fallen = foe({12, 12});
    queued(c.queue(), fallen);
    // The enemy falls after it was queued, and the flag is raised afterwards, so the phase enters
    // the row with nobody left to act. A launch that changed the state anyway would wait for
    // sprites that do not exist.
    d.remove_chara(fallen);
    c.raise();
    set_game_state(ENEMY_TECHNIQUE);
    EXPECT_EQ(frame(), DUNGEON_FIELD);  // in the same call
    EXPECT_TRUE(c.lowered());
    EXPECT_TRUE(c.queue().empty());
    EXPECT_TRUE(fallen->atk_flag && fallen->move_flag);  // free to act should it come back
    EXPECT_EQ(game->all.size(), 0u);
    EXPECT_EQ(game->bullets.size(), 0u);
    EXPECT_TRUE(window().attack_charas.empty());
}
// One told of a quick attack that fell before its lunge is countered by nobody.
const auto told = foe({12, 12});
queued(d.quick_attack, told);
e.qickatck_flag = 1;
set_game_state(ENEMY_TECHNIQUE);
EXPECT_EQ(frame(), ATTACK_ANIMATION);
// Removed between tell and lunge, when the told list already names it. The phase must still
// finish, without an ENEMY_ATTACK and without leaving it in the window.
d.remove_chara(told);
EXPECT_LT(run_to_the_player(), 3000);
const auto launched = launches();
EXPECT_EQ(std::count(launched.begin(), launched.end(), ENEMY_ATTACK), 0);
EXPECT_TRUE(window().attack_charas.empty());
}

TEST_F(EnemyPhase, TheLungeAndTheFiringPrepareTheWindowAfresh) {
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<Enemy>&)> raise;
        std::vector<Random::Draw> draws;
        int state;
    };
    // Setting the flag to 2 skips the tell, so a single frame makes the launch. One draw is
    // scripted for the lunge and two for the firing.
    const Case cases[] = {
        {"the quick lunge",
         [&](const auto& e) {
             queued(dungeon().quick_attack, e);
             phase().qickatck_flag = 2;
         },
         {real(0.5)},
         ENEMY_ATTACK},
        {"the firing",
         [&](const auto& e) {
             queued(dungeon().linear_attack, e);
             phase().lnr_flag = 2;
         },
         {real(0.5), real(0.5)},
         LINEAR_ATTACK},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!std::exchange(first, false)) fresh_game();
        c.raise(foe({10, 5}));
        // Left decided by an earlier technique, for another target.
        window().avoid = 1;
        window().counter = 1;
        // A null receiver shows that the launch itself names the player as target, rather than
        // relying on what an earlier technique left.
        ReceiveAvoid::receive = nullptr;
        for (const auto& d : c.draws) script({d});
        set_game_state(ENEMY_TECHNIQUE);
        EXPECT_EQ(frame(), c.state);
        EXPECT_EQ(window().avoid, 0);
        EXPECT_EQ(window().counter, 0);
        EXPECT_EQ(ReceiveAvoid::receive, game->player);
        run_to_the_player();
    }
}

TEST_F(EnemyPhase, ResumingTheBulletsNeedsABulletInFlight) {
    const auto shooter = foe({10, 2}), caster = foe({3, 3});
    // None left: the magic queued behind them runs in the same call.
    queued(dungeon().attack, caster);
    // The flag claims bullets in flight although the group is empty. The phase has to drop it and
    // fall through to the magic; returning to LINEAR_ATTACK would leave no bullet to end that
    // state.
    phase().bllt_flag = phase().attack_flag = true;
    script({whole(50), real(0)});
    set_game_state(ENEMY_TECHNIQUE);
    EXPECT_EQ(frame(), ATTACK_PREPARE);
    EXPECT_FALSE(phase().bllt_flag);
    run_to_the_player();

    // One in flight flies on, the window cleared for it.
    script({real(0)});  // its damage roll
    spawn<LinearAttack>(*game->fight, shooter, game->player, std::pair{0, 0}, DOWN, 0, 3.0);
    phase().bllt_flag = true;
    window().avoid = 2;
    window().counter = 1;
    set_game_state(ENEMY_TECHNIQUE);
    EXPECT_EQ(frame(), LINEAR_ATTACK);
    EXPECT_FALSE(phase().bllt_flag);
    EXPECT_EQ(window().avoid, 0);
    EXPECT_EQ(window().counter, 0);
    run_to_the_player();
}

TEST_F(EnemyPhase, TheReturnToTheTitleLeavesNoFightBehind) {
    const auto e = foe({10, 9});
    // Every field gets a value unlike its reset value, so one that is left out shows up below.
    // Most return to zero or empty, but max_flame returns to 20.
    window().flame = 7;
    window().max_flame = 41;
    window().alldmg = 12.5;
    window().avoid = 1;
    window().counter = 2;
    window().attack_charas = {e};
    game->damage->receive = e;
    game->damage->dmg = 9;
    game->game_over_handler(nullptr, true);
    EXPECT_EQ(game_state, TITLE);
    EXPECT_EQ(window().flame, 0);
    EXPECT_EQ(window().max_flame, 20);
    EXPECT_EQ(window().alldmg, 0);
    EXPECT_EQ(window().avoid, 0);
    EXPECT_EQ(window().counter, 0);
    EXPECT_TRUE(window().attack_charas.empty());
    // The damage object must let go of its target as well, or it would keep an enemy of the
    // finished game as receiver.
    EXPECT_FALSE(game->damage->receive);
    EXPECT_EQ(game->damage->dmg, 0);
}

}  // namespace
}  // namespace osk
