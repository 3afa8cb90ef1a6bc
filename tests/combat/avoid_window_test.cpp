// The avoid window after an enemy attack and the counters that play its
// outcome out, on a floor laid by hand.
#include "actors/enemy_fixture.hpp"
#include "combat/animation.hpp"
#include "combat/damage.hpp"
#include "combat/receive_avoid.hpp"
#include "combat/trans_effect.hpp"
#include "field/event.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace osk {
namespace {

// Skipped by hold(), so a case can list it and still hold nothing.
constexpr SDL_Keycode NO_KEY = SDLK_UNKNOWN;

// Drives the window one update at a time with a chosen length and chosen keys. The state is
// global, so it tells both the loops here and the game's own objects when a phase is over.
class AvoidWindow : public test::EnemyTest {
protected:
    // The base set-up runs first because the lines after it work on the game object. Frames 12 to
    // 30 are the plain bounds of the window's length, and the state must be AVOID for run() to do
    // anything.
    void SetUp() override {
        EnemyTest::SetUp();
        player().status[HP] = 100;
        player().status[POWER] = 130;
        player().status[STOMACH] = 100;
        ReceiveAvoid::receive = game->player;
        dungeon().teisuu.min_flame = 12;
        dungeon().teisuu.max_flame = 30;
        set_game_state(AVOID);
    }
    static ReceiveAvoid& window() { return *game->rcvavoid; }
    static Damage& damage() { return *game->damage; }
    static std::pair<int, int> offset() { return Main::calc_offset(player()); }
    // Exactly these keys held, as the events so far leave them.
    static void hold(const std::vector<SDL_Keycode>& keys) {
        // Everything is released before the new keys are pushed, so a key from the previous call
        // is not still down. The events are then drained before the window looks at the keys.
        media::release_all_keys();
        for (SDL_Keycode k : keys)
            if (k != NO_KEY) media::push_key(k, true);
        drain();
    }
    // Runs the window of `length` frames with `keys` held on call `at`
    // only (counted from 0); the calls it took to leave AVOID.
    static int run(int length, const std::vector<SDL_Keycode>& keys, int at) {
        // Queues the window's length as the next random draw, which makes the outcome repeatable.
        // The limit of 400 calls turns a window that never closes into a failed count instead of a
        // hang.
        rng().queue({static_cast<double>(length)});
        int calls = 0;
        while (game_state == AVOID && calls < 400) {
            if (calls == at) hold(keys);
            else hold({});
            window().update(offset());
            ++calls;
        }
        // Leaves no key down for the next run or for the counters that follow.
        hold({});
        return calls;
    }
    // Steps on by one position after a match, so overlapping matches would count too. The tests
    // use it to see that a message was logged once and not twice.
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
        return n;
    }
};

// Each case runs alone and with two attackers. The outcome is the same both times, but with
// attackers it is followed by a COUNTER phase before the final state.
TEST_F(AvoidWindow, TheKeyAndItsFrameDecideTheOutcome) {
    struct Case {
        const char* what;
        std::vector<SDL_Keycode> keys;
        int at;  // the call whose keys are held
        int bind;
        int calls;  // to leave the window
        int avoid, counter;
        double queued;  // on the damage display
        const char* message;
        int end;  // the state the outcome ends in
    };
    // In a window of 20 the limit for a clean result lies between calls 8 and 9: z gives avoid 1
    // and then 2, and x does the same for counter. A key on call 8 ends the window on the tenth
    // call, as calls count from 0 and one more is needed to leave. No key takes 20 calls plus one.
    // While bound, x does nothing, and with both keys the dodge wins. Queued damage leads to
    // DUNGEON_DAMAGE, none to WAITING.
    const Case cases[] = {
        {"z at flame 8", {SDLK_z}, 8, 0, 10, 1, 0, 0, "攻撃回避！！", WAITING},
        {"z at flame 9", {SDLK_z}, 9, 0, 11, 2, 0, 9, "何とか避けれたが、ちょっとかすったなぁ...", DUNGEON_DAMAGE},
        {"x at flame 8", {SDLK_x}, 8, 0, 10, 0, 1, 0, "反撃！！", WAITING},
        {"x at flame 9", {SDLK_x}, 9, 0, 11, 0, 2, 18, "辛うじて反撃！", DUNGEON_DAMAGE},
        {"both keys", {SDLK_z, SDLK_x}, 0, 0, 2, 1, 0, 0, "攻撃回避！！", WAITING},
        {"x while bound", {SDLK_x}, 3, 2, 21, 0, 0, 37.6, "避けるのが遅すぎた！まずい直撃だ！！", DUNGEON_DAMAGE},
        {"no key", {NO_KEY}, 0, 0, 21, 0, 0, 37.6, "避けるのが遅すぎた！まずい直撃だ！！", DUNGEON_DAMAGE},
    };
    for (const Case& c : cases) {
        for (int attackers : {0, 2}) {
            SCOPED_TRACE(std::string(c.what) + ", attackers " + std::to_string(attackers));
            // empty() clears the group here; it does not ask a question. Sprites left from the
            // previous case would spoil the counts below.
            game->all.empty();
            msgwnd().set("");
            damage().dmg = 0;
            player().condition[BIND] = c.bind;
            set_game_state(AVOID);
            // The window leaves its outcome readable after it closes, so the old one has to be
            // wiped by hand.
            window().avoid = window().counter = 0;
            window().alldmg = 37.6;
            std::vector<std::shared_ptr<Enemy>> foes;
            for (int i = 0; i < attackers; ++i) foes.push_back(foe({12 + i, 10}));
            window().attack_charas = foes;

            EXPECT_EQ(run(20, c.keys, c.at), c.calls);
            EXPECT_EQ(window().avoid, c.avoid);
            EXPECT_EQ(window().counter, c.counter);
            // The player's damage is already queued when the window closes, before any counter is
            // played.
            EXPECT_DOUBLE_EQ(damage().dmg, c.queued);
            EXPECT_EQ(count(shown(), c.message), 1);
            // back at rest
            EXPECT_EQ(window().flame, 0);
            EXPECT_EQ(window().max_flame, 20);
            EXPECT_EQ(window().alldmg, 0);
            EXPECT_TRUE(window().attack_charas.empty());
            EXPECT_EQ(game->effects.size(), 0u);
            // With nobody to counter, the COUNTER phase is skipped and the final state follows at
            // once.
            if (attackers == 0) {
                EXPECT_EQ(game_state, c.end);
                continue;
            }
            // One counter over each attacker, showing frame 6 of its sheet.
            ASSERT_EQ(game_state, COUNTER);
            ASSERT_EQ(game->all.size(), 2u);
            for (int i = 0; i < 2; ++i) {
                auto counter = std::dynamic_pointer_cast<Counter>(game->all.sprites()[static_cast<std::size_t>(i)]);
                ASSERT_TRUE(counter);
                EXPECT_EQ(counter->receive, foes[static_cast<std::size_t>(i)]);
                // Compares pointers: the sprite shows the shared picture, not a copy.
                EXPECT_EQ(counter->image, Counter::images.at(6));
                EXPECT_EQ(counter->rect.topleft(),
                          (std::pair{foes[static_cast<std::size_t>(i)]->rect.left - offset().first,
                                     foes[static_cast<std::size_t>(i)]->rect.top - offset().second}));
            }
            int updates = 0;
            while (game_state == COUNTER && updates < 400) {
                game->all.update();
                ++updates;
            }
            // A counter blow plays for 17 updates, while after a dodge or a hit the counters end
            // on their first. Both must leave together, or the state would change with a sprite
            // still in the group.
            EXPECT_EQ(updates, c.counter != 0 ? 17 : 1);
            EXPECT_EQ(game_state, c.end);
            EXPECT_EQ(game->all.size(), 0u);
        }
    }
    player().condition[BIND] = 0;
}

// With no key the hit lands in full and takes one point of power, but not below 120: 130 becomes
// 129, while 120.5 stops at 120 and not at 119.5.
TEST_F(AvoidWindow, ADirectHitCostsAPowerPointDownTo120) {
    for (double power : {120.5, 130.0}) {
        SCOPED_TRACE(power);
        player().status[POWER] = power;
        set_game_state(AVOID);
        window().alldmg = 10;
        run(12, {}, 0);
        EXPECT_EQ(player().status.at(POWER), power == 130 ? 129 : 120);
    }
}

TEST_F(AvoidWindow, ACounterBlowIsAShareOfThePlayersRoll) {
    // The player's roll on a foe of defence 20: (120 - 20) x 0.9.
    struct Case {
        int frame;  // the key's
        double hp_left;
    };
    // An early counter deals 0.75 of the roll and a late one a third. From 40 hit points and a
    // roll of 90 this leaves -27.5 and 10, so the hit points are compared without being stopped at
    // 0.
    for (const Case c : {Case{4, 40 - 90 * 0.75}, Case{12, 40 - 90 * 0.3333333333333333}}) {
        SCOPED_TRACE(c.frame);
        player().status[POWER] = 120;
        auto target = foe({12, 10});
        window().avoid = window().counter = 0;
        window().attack_charas = {target};
        set_game_state(AVOID);
        run(20, {SDLK_x}, c.frame);
        // The stomach charge moved the power on; the blow reads it then.
        player().status[POWER] = 120;
        // Queued only now, because run() needs its own draw for the window's length. This one
        // settles the player's roll.
        rng().queue({0.5});
        while (game_state == COUNTER) game->all.update();
        EXPECT_DOUBLE_EQ(target->status.at(HP), c.hp_left);
    }
}

// Reads bounds() directly for each floor, condition and piece of equipment, then opens one real
// window on the oddest floor.
TEST_F(AvoidWindow, TheBoundsOfTheWindowsLength) {
    struct Case {
        const char* what;
        int min, max;
        int condition;  // COLD, CURSE or -1
        std::shared_ptr<Item> equipment;
        int lower, upper;
    };
    const auto doll = [](int key, double amount) {
        return std::make_shared<Doll>(std::pair{0, 0}, 0, "doll", std::pair{key, amount});
    };
    // Cold caps the bounds at 16 and 20, so 25 to 40 becomes 16 to 20, while a lower bound of 12
    // stays. A curse on 20 to 40 leaves 20 to 20. A DEFENSE doll then shifts both ends by its
    // whole part: 5.7 turns 12 and 30 into 17 and 35, and with cold a doll of 3 gives 19 to 23.
    // Other dolls and food change nothing, and a lower bound above the upper one is pulled down to
    // it.
    const Case cases[] = {
        {"plain floor", 12, 30, -1, nullptr, 12, 30},
        {"cold on a floor of 25", 25, 40, COLD, nullptr, 16, 20},
        {"cold on a floor of 12", 12, 40, COLD, nullptr, 12, 20},
        {"cursed on a floor of 20", 20, 40, CURSE, nullptr, 20, 20},
        {"defence doll 5.7", 12, 30, -1, doll(DEFENSE, 5.7), 17, 35},
        {"defence doll 2.9", 12, 30, -1, doll(DEFENSE, 2.9), 14, 32},
        {"cold with a defence doll", 25, 40, COLD, doll(DEFENSE, 3), 19, 23},
        {"stomach doll", 12, 30, -1, doll(STOMACH, 5), 12, 30},
        {"food", 12, 30, -1, std::make_shared<Food>(std::pair{0, 0}, 0, "food", std::pair{DEFENSE, 5.0}), 12, 30},
        {"a floor whose bounds cross", 30, 25, -1, nullptr, 25, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dungeon().teisuu.min_flame = c.min;
        dungeon().teisuu.max_flame = c.max;
        // Both conditions are written in every case, so neither carries over from the case before.
        player().condition[COLD] = c.condition == COLD;
        player().condition[CURSE] = c.condition == CURSE;
        player().status.equipment = c.equipment;
        EXPECT_EQ(window().bounds(), (std::pair{c.lower, c.upper}));
    }
    // A window opens on the crossed floor: its length is the only one left.
    set_game_state(AVOID);
    window().update(offset());
    EXPECT_EQ(window().max_flame, 25);
}

TEST_F(AvoidWindow, TheFirstFrameDarkensTheViewByTheShareOfHitPoints) {
    for (double hp : {100.0, 0.0}) {
        SCOPED_TRACE(hp);
        // Clears the overlay left by the first pass, so the count of 0 below speaks for this pass
        // alone.
        game->effects.empty();
        player().status[HP] = hp;
        window().alldmg = 37.6;
        set_game_state(AVOID);
        rng().queue({20});
        window().update(offset());
        EXPECT_EQ(window().rect.topleft(), player().rect.topleft());
        EXPECT_EQ(played("receive"), 1);
        hush();
        // Without hit points there is no share to work out, so no overlay is made, though the
        // sound has still played.
        if (hp == 0) {
            EXPECT_EQ(game->effects.size(), 0u);
            continue;
        }
        ASSERT_EQ(game->effects.size(), 1u);
        // The damage of 37.6 on 100 hit points is a share of 0.376, and tanh(1.128) is about 0.81,
        // so the value is near 208. Because tanh stays below 1, no hit can push it past 250.
        EXPECT_NEAR(window().effect->trans, 220 * std::tanh(0.376 * 3) + 30, 1e-9);
        window().flame = 0;  // the window starts afresh
        window().max_flame = 20;
    }
}

}  // namespace
}  // namespace osk
