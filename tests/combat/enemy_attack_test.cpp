// The enemies' attacks on the player: the lunge, the magic wind-up and the
// bullets, and the one-shot animations, on a floor laid by hand.
#include "combat/enemy_attack.hpp"

#include "actors/enemy_fixture.hpp"
#include "combat/animation.hpp"
#include "combat/damage.hpp"
#include "combat/enemy_technique.hpp"
#include "combat/receive_avoid.hpp"
#include "combat/trans_effect.hpp"
#include "combat/waiting.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace osk {
namespace {

// Drives the sprites of an enemy attack one update at a time and checks the state, damage and
// messages they end in. The tests place enemies by cell, spawn their attack sprites into the
// running game, set game_state by hand and update a sprite group. The outcome is read from shared
// objects: an attack left to the window keeps its alldmg and attack_charas there, while a guarded
// or direct hit moves into the damage object. Cases of one table share a game, so they clear the
// groups and fields they depend on before the next attack is spawned.
class EnemyAttacks : public test::EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        player().status[HP] = 100;
        player().status[POWER] = 130;
        // The receiver is a static member rather than part of one window, so each test points it
        // at the player of its own game before an attack resolves.
        ReceiveAvoid::receive = game->player;
    }
    void TearDown() override {
        media::release_all_keys();
        EnemyTest::TearDown();
    }
    static ReceiveAvoid& window() { return *game->rcvavoid; }
    static Damage& damage() { return *game->damage; }
    static std::pair<int, int> offset() { return Main::calc_offset(player()); }
    // Replaces the held keys instead of adding to them: everything is released first, then the
    // listed keys are pushed and drained before the next update. An empty list therefore means no
    // key at all.
    static void hold(const std::vector<SDL_Keycode>& keys) {
        media::release_all_keys();
        for (SDL_Keycode k : keys) media::push_key(k, true);
        drain();
    }
    // Updates `group` while the game stays in `state`, holding `keys` on
    // the calls `on` (counted from 1) and nothing on the others; the calls.
    static int run(SpriteGroup& group, int state, const std::vector<SDL_Keycode>& keys, std::vector<int> on) {
        int calls = 0;
        // The cap of 400 keeps an attack that never changes the state from hanging the test; the
        // caller then fails on the call count or on game_state.
        while (game_state == state && calls < 400) {
            ++calls;
            hold(std::find(on.begin(), on.end(), calls) != on.end() ? keys : std::vector<SDL_Keycode>{});
            group.update();
        }
        hold({});
        return calls;
    }
    static int count(const std::string& what) {
        const std::string text = shown();
        int n = 0;
        for (auto i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
        return n;
    }
    // Spawning already acts on the attacker: its speed becomes the lunge's. Tests that need a
    // known total therefore write alldmg after this call, not before it.
    static std::shared_ptr<NomalAttack> lunge(const std::shared_ptr<Enemy>& attacker, int speed) {
        return spawn<NomalAttack>(*game->fight, attacker, game->player, speed);
    }
    static std::shared_ptr<LinearAttack> bullet(const std::shared_ptr<Enemy>& shooter, int dir, double speed) {
        return spawn<LinearAttack>(*game->fight, shooter, game->player, offset(), dir, 0, speed);
    }
};

// ---- the lunge ----

TEST_F(EnemyAttacks, ALungeRunsItsStepsAndAKeyHeldOnAnyCallGuards) {
    struct Case {
        int speed;
        std::pair<int, int> cell;  // the attacker's
        std::vector<int> key_on;   // calls with "x" held
        int calls;
        int end;
    };
    // The speed 8 attackers start one cell further away and need 21 calls against 19. The two
    // guarded rows hold the key on the last call and on an early one, since either must count for
    // a lunge.
    const Case cases[] = {
        {4, {10, 11}, {}, 19, AVOID},
        {8, {10, 12}, {}, 21, AVOID},
        {4, {10, 11}, {19}, 19, DUNGEON_DAMAGE},  // only on the outcome's call
        {8, {10, 12}, {3}, 21, DUNGEON_DAMAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", key calls " + std::to_string(c.key_on.size()));
        // On a sprite group empty() is a command that removes the sprites, unlike the query of the
        // same name on attack_charas below.
        game->all.empty();
        damage().dmg = 0;
        window().alldmg = 0;
        auto attacker = foe(c.cell);
        window().attack_charas = {attacker};
        lunge(attacker, c.speed);
        EXPECT_EQ(attacker->speed, c.speed);
        window().alldmg = 10;
        set_game_state(ENEMY_ATTACK);
        EXPECT_EQ(run(game->all, ENEMY_ATTACK, {SDLK_x}, c.key_on), c.calls);
        EXPECT_EQ(game_state, c.end);
        EXPECT_EQ(attacker->rect.topleft(), (std::pair{c.cell.first * GS, c.cell.second * GS}));
        // Both speeds must end at 4, so the lunge at 8 has to give the attacker its walking speed
        // back as well as its cell.
        EXPECT_EQ(attacker->speed, 4);
        EXPECT_EQ(game->all.size(), 0u);
        if (c.end == AVOID) {
            EXPECT_EQ(window().alldmg, 10);
            EXPECT_EQ(window().attack_charas.size(), 1u);
            EXPECT_EQ(window().rect.topleft(), player().rect.topleft());
        } else {
            // A guard lets a third through, cut to a whole number: 10 / 3 = 3.33 gives 3. The
            // window's total and attackers are cleared because the damage object now carries the
            // hit.
            EXPECT_EQ(damage().dmg, 3);
            EXPECT_EQ(damage().receive, game->player);
            EXPECT_EQ(window().alldmg, 0);
            EXPECT_TRUE(window().attack_charas.empty());
        }
    }
}

TEST_F(EnemyAttacks, ThreeGuardedAttackersLogThreeGuardsAndCostOnePowerLoss) {
    std::vector<std::shared_ptr<Enemy>> attackers{foe({9, 11}), foe({10, 11}), foe({11, 11})};
    window().attack_charas = attackers;
    for (const auto& a : attackers) lunge(a, 4);
    window().alldmg = 37.6;
    set_game_state(ENEMY_ATTACK);
    // Stops one call short of the 19 that a lunge at speed 4 takes, so that the deciding call can
    // be made sprite by sprite below. The key is down on call 5 only, and z guards a lunge as x
    // does.
    for (int call = 1; call <= 18; ++call) {
        hold(call == 5 ? std::vector<SDL_Keycode>{SDLK_z} : std::vector<SDL_Keycode>{});
        game->all.update();
    }
    hold({});
    // The outcome's call, one attacker after another: each logs its guard.
    for (const auto& s : game->all.sprites()) {
        // The state must still be the attack's before each of the three updates, which shows that
        // only the last attacker to finish moves the game on.
        EXPECT_EQ(game_state, ENEMY_ATTACK);
        msgwnd().set("");
        s->update();
        EXPECT_EQ(count("ガード！ダメージ軽減"), 1);
    }
    EXPECT_EQ(game_state, DUNGEON_DAMAGE);
    // Three guards are logged but the player pays once: 130 - 0.5 = 129.5. The damage is likewise
    // one third of the joint total, 37.6 / 3 = 12.53, cut to 12.
    EXPECT_EQ(player().status.at(POWER), 129.5);
    EXPECT_EQ(damage().dmg, 12);
    EXPECT_EQ(game->all.size(), 0u);
}

// ---- the magic wind-up ----

TEST_F(EnemyAttacks, AWindUpEndsInADirectHitForAnEarlyKeyOrElseInTheWindow) {
    struct Case {
        const char* what;
        std::vector<int> key_on;
        int calls;
        int end;
    };
    // With max_flame at 50 the window opens on call 51. A key on call 1 ends the wind-up on call
    // 2, while a key first held on call 51 comes too late to count as early and leaves the window
    // open.
    const Case cases[] = {
        {"no key", {}, 51, AVOID},
        {"a key on the first call", {1}, 2, DUNGEON_DAMAGE},
        {"a key on the call that opens the window", {51}, 51, AVOID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->all.empty();
        game->effects.empty();
        damage().dmg = 0;
        player().status[POWER] = 120.5;
        auto caster = foe({12, 10});
        window().attack_charas = {caster};
        // The wind-up darkens this overlay through the window, so it has to exist before the
        // motion starts. The window's pointer also keeps it readable after it has left its group.
        window().effect = spawn<TransEffect>(OverlayName(7), 0.0);
        AttackMotion::max_flame = 50;
        AttackMotion::trans = 3.98;
        spawn<AttackMotion>(*game->fight, caster, game->player, offset());
        window().alldmg = 20;
        set_game_state(ATTACK_PREPARE);
        EXPECT_EQ(run(game->all, ATTACK_PREPARE, {SDLK_z}, c.key_on), c.calls);
        EXPECT_EQ(game_state, c.end);
        EXPECT_FALSE(window().effect->alive());
        EXPECT_EQ(game->all.size(), 0u);
        if (c.end == AVOID) {
            // The opacity grows by trans in separate steps, not on each call: 16 steps of 3.98
            // make 63.68 in 51 calls, and the early key leaves just one step.
            EXPECT_NEAR(window().effect->trans, 16 * 3.98, 1e-9);
            EXPECT_EQ(window().alldmg, 20);
        } else {
            EXPECT_NEAR(window().effect->trans, 3.98, 1e-9);
            EXPECT_EQ(damage().dmg, 20);
            // From 130 a direct hit costs a whole point, as the bullet cases show, yet here 120.5
            // ends at 120 and not at 119.5.
            EXPECT_EQ(player().status.at(POWER), 120);
            EXPECT_EQ(count("避けるのが早すぎた！まずい直撃だ！！"), 1);
            EXPECT_TRUE(window().attack_charas.empty());
        }
    }
}

TEST_F(EnemyAttacks, TheOverlaysOpacityIsCutToAWholeStepAndKeepsItsFraction) {
    auto overlay = spawn<TransEffect>(OverlayName(7), 0.0);
    struct Case {
        double trans;
        uint8_t applied;
    };
    // Only the applied value is cut and held within 0 to 255; trans itself stays as set, even at
    // 300 or -4. Were the cut stored, 16 steps of 3.98 would add up to 48 instead of 63.68.
    for (const Case c : {Case{63.68, 63}, Case{0.99, 0}, Case{254.9, 254}, Case{300, 255}, Case{-4, 0}}) {
        SCOPED_TRACE(c.trans);
        overlay->trans = c.trans;
        game->effects.update();
        uint8_t a = 0;
        SDL_GetSurfaceAlphaMod(overlay->image.get(), &a);
        EXPECT_EQ(a, c.applied);
        EXPECT_EQ(overlay->trans, c.trans);
    }
}

// ---- the bullets ----

TEST_F(EnemyAttacks, EveryShotInLineArrives) {
    struct Case {
        std::pair<int, int> cell;
        int dir;
        double speed;
    };
    // Each line passes through cell (10, 10): from (16, 4), six steps down and left lead there.
    // Speeds such as 8.99 put the bullet on fractional positions, so arrival cannot depend on
    // landing exactly on the target.
    const Case cases[] = {
        {{5, 5}, DOWNRIGHT, 3},    {{5, 5}, DOWNRIGHT, 8.99}, {{15, 15}, UPLEFT, 3}, {{15, 15}, UPLEFT, 8.99},
        {{16, 4}, DOWNLEFT, 8.99}, {{4, 16}, UPRIGHT, 3},     {{10, 3}, DOWN, 9},    {{17, 10}, LEFT, 8.99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from (" + std::to_string(c.cell.first) + ", " + std::to_string(c.cell.second) + ") at " +
                     std::to_string(c.speed));
        game->bullets.empty();
        window().alldmg = 0;
        window().attack_charas.clear();
        auto shooter = foe(c.cell);
        auto shot = bullet(shooter, c.dir, c.speed);
        set_game_state(LINEAR_ATTACK);
        run(game->bullets, LINEAR_ATTACK, {}, {});
        EXPECT_EQ(game_state, AVOID);
        EXPECT_EQ(window().alldmg, shot->dmg);
        EXPECT_EQ(window().attack_charas, std::vector<std::shared_ptr<Enemy>>{shooter});
        EXPECT_FALSE(game->enemytcnq->bllt_flag);
        EXPECT_EQ(game->bullets.size(), 0u);
    }
}

// From (11, 12) the diagonal runs through (10, 11) and (9, 10), beside cell (10, 10) but never on
// it. A bullet that only brushes past must not open the window, so the flight ends in
// ENEMY_TECHNIQUE without damage or message.
TEST_F(EnemyAttacks, KnightsMoveShootersNeverHitAndTheLastBulletOutEndsTheFlight) {
    auto near = bullet(foe({11, 12}), UPLEFT, 3);
    auto far = bullet(foe({12, 11}), UPLEFT, 3);
    set_game_state(LINEAR_ATTACK);
    msgwnd().set("");
    int calls = 0;
    while (game_state == LINEAR_ATTACK && calls < 400) {
        game->bullets.update();
        ++calls;
        if (game->bullets.size() == 1) {
            EXPECT_EQ(game_state, LINEAR_ATTACK);
        }
    }
    EXPECT_EQ(game_state, ENEMY_TECHNIQUE);
    EXPECT_EQ(game->bullets.size(), 0u);
    EXPECT_FALSE(game->enemytcnq->bllt_flag);
    EXPECT_EQ(damage().dmg, 0);
    EXPECT_EQ(shown(), "");
}

TEST_F(EnemyAttacks, TheKeysOnTheArrivalFrameDecideABullet) {
    // From five cells above at 8 pixels a frame: the 19th frame arrives.
    struct Case {
        const char* what;
        std::vector<SDL_Keycode> keys;
        std::vector<int> on;
        int end;
        bool full, guarded;
    };
    // A z on call 2 is remembered until arrival and still means a full hit, and z wins when both
    // keys are down. An x counts only if held on call 19 itself: letting go after call 18 leaves
    // the window to decide.
    const Case cases[] = {
        {"z only on the arrival frame", {SDLK_z}, {19}, DUNGEON_DAMAGE, true, false},
        {"z early in the flight", {SDLK_z}, {2}, DUNGEON_DAMAGE, true, false},
        {"both keys on arrival", {SDLK_z, SDLK_x}, {19}, DUNGEON_DAMAGE, true, false},
        {"x on the arrival frame", {SDLK_x}, {19}, DUNGEON_DAMAGE, false, true},
        {"x released before arrival", {SDLK_x}, {17, 18}, AVOID, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->bullets.empty();
        damage().dmg = 0;
        window().alldmg = 0;
        player().status[POWER] = 130;
        msgwnd().set("");
        auto shot = bullet(foe({10, 5}), DOWN, 8);
        set_game_state(LINEAR_ATTACK);
        EXPECT_EQ(run(game->bullets, LINEAR_ATTACK, c.keys, c.on), 19);
        EXPECT_EQ(game_state, c.end);
        if (c.full) {
            EXPECT_EQ(damage().dmg, shot->dmg);
            EXPECT_EQ(player().status.at(POWER), 129);
            EXPECT_EQ(count("避けるのが早すぎた！まずい直撃だ！！"), 1);
        } else if (c.guarded) {
            EXPECT_EQ(damage().dmg, std::floor(shot->dmg / 3));
            EXPECT_EQ(player().status.at(POWER), 129.5);
            EXPECT_EQ(count("ガード！ダメージ軽減"), 1);
        } else {
            EXPECT_EQ(window().alldmg, shot->dmg);
            EXPECT_EQ(damage().dmg, 0);
        }
        if (c.end == DUNGEON_DAMAGE) {
            EXPECT_EQ(damage().receive, game->player);
        }
    }
}

TEST_F(EnemyAttacks, AnArrivalKeepsItsHitWhenTheLastOtherBulletLeavesInTheSameFrame) {
    struct Case {
        const char* what;
        bool other_leaves;
        bool flag;  // the flight goes on after the hit
    };
    for (const Case c : {Case{"the other leaves", true, false}, Case{"the other flies on", false, true}}) {
        SCOPED_TRACE(c.what);
        game->bullets.empty();
        auto arriving = bullet(foe({10, 11}), UP, 3);
        // Puts the bullet 10 pixels below the player in screen coordinates, so a single step of 3
        // is enough to arrive.
        arriving->rect.top = player().rect.top - offset().second + 10;
        auto other = bullet(foe({5, 5}), RIGHT, 3);
        // One step of 3 takes it from 478 to 481 and out of the flight. Its leaving must not
        // replace the AVOID set by the arrival with the ENEMY_TECHNIQUE of a flight without a hit.
        if (c.other_leaves) other->rect.left = 478;
        set_game_state(LINEAR_ATTACK);
        game->bullets.update();
        EXPECT_EQ(game_state, AVOID);
        EXPECT_EQ(game->enemytcnq->bllt_flag, c.flag);
        EXPECT_EQ(game->bullets.size(), c.other_leaves ? 0u : 1u);
    }
}

// ---- the one-shot animations ----

TEST_F(EnemyAttacks, AWindUpAnimationPlaysSixteenFramesOverItsEnemyAndHandsBack) {
    auto caster = foe({12, 10});
    auto a = spawn<AttackAnimation>(caster, offset());
    auto b = spawn<AttackAnimation>(caster, offset());
    EXPECT_EQ(a->rect.topleft(), (std::pair{caster->rect.left - offset().first, caster->rect.top - offset().second}));
    EXPECT_EQ(a->image, AttackAnimation::images.at(0));
    set_game_state(ATTACK_ANIMATION);
    // The first update shows image 0 again, the one set at the spawn, so 16 updates end on image
    // 15 and the 17th removes both animations and hands back.
    for (int i = 0; i < 16; ++i) {
        game->all.update();
        EXPECT_EQ(a->image, AttackAnimation::images.at(static_cast<std::size_t>(i)));
    }
    EXPECT_EQ(game_state, ATTACK_ANIMATION);
    game->all.update();
    EXPECT_EQ(game_state, ENEMY_TECHNIQUE);
    EXPECT_EQ(game->all.size(), 0u);
}

TEST_F(EnemyAttacks, TheLastMissToEndPassesThePlayersTurn) {
    msgwnd().set("");
    player().status[SPEED] = 1;
    const int before = dungeon().tern;
    spawn<EnemyAvoid>(*game->fight, foe({12, 10}), offset());
    spawn<EnemyAvoid>(*game->fight, foe({8, 10}), offset());
    set_game_state(MISS);
    for (int i = 0; i < 16; ++i) game->all.update();
    EXPECT_EQ(count("敵は攻撃を避けた"), 2);
    EXPECT_EQ(played("miss"), 2);
    EXPECT_EQ(game_state, MISS);
    game->all.update();
    EXPECT_EQ(game_state, WAITING);
    EXPECT_TRUE(game->waiting->waitflag);
    EXPECT_EQ(dungeon().tern, before + 1);  // one turn, by the last miss only
    EXPECT_EQ(game->all.size(), 0u);
}

TEST_F(EnemyAttacks, AMissSoundsUnlessItPlaysOnFourChannelsAlready) {
    struct Case {
        const char* what;
        const char* playing;  // the sound already on four channels
        int misses;           // plays of "miss" after the first frame, the test's own four included
    };
    for (const Case c : {Case{"other sounds", "damage", 1}, Case{"the miss itself", "miss", 4}}) {
        SCOPED_TRACE(c.what);
        hush();
        // Fills four channels with one sound. Four plays of another sound leave room for the miss,
        // giving 1; four of the miss itself block a fifth, so the count stays at 4.
        for (int i = 0; i < 4; ++i) sound_named(c.playing).play();
        spawn<EnemyAvoid>(*game->fight, foe({12, 10}), offset());
        set_game_state(MISS);
        game->all.update();
        EXPECT_EQ(played("miss"), c.misses);
        game->all.empty();
    }
    hush();
}

}  // namespace
}  // namespace osk
