// Using and eating an item on a dungeon floor: the two timelines, what each
// food's key changes with its line, and a used item's key handed to the
// special attack.
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace osk {
namespace {

// Fixture with two ways of making an item and one of running it through the controller. Both kinds
// of item carry a pair of key and amount; which class the item has decides whether it is eaten or
// used.
class ItemUse : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        lay_floor();
        set_game_state(DUNGEON_FIELD);
    }
    static std::shared_ptr<Item> food(int key, double amount, const std::string& name = "草") {
        return std::make_shared<Food>(std::pair{0, 0}, 53, name, std::pair{key, amount});
    }
    static std::shared_ptr<Item> doll(int key, const std::string& name = "人形") {
        return std::make_shared<Doll>(std::pair{0, 0}, 66, name, std::pair{key, 1.0});
    }
    // The frames of the controller in ITEM_EFFECT until it leaves it, at most 60.
    static int use(const std::shared_ptr<Item>& item) {
        // The item is set before the state is entered, because the first update in ITEM_EFFECT
        // already works on it.
        game->itemeffect->item = item;
        set_game_state(ITEM_EFFECT);
        int frames = 0;
        // The cap turns a state that never ends into a wrong frame count instead of a test that
        // hangs.
        while (game_state == ITEM_EFFECT && frames < 60) {
            game->update();
            ++frames;
        }
        return frames;
    }
};

// Fixes the resting look of the effect: the picture at index 6, counted from 0, with no item and
// the frame count at 0. The timeline test below expects the same three values again after each
// use.
TEST_F(ItemUse, BetweenUsesTheFrameIsTheSixthOfTheUsingStrip) {
    const ItemEffect& fx = *game->itemeffect;
    ASSERT_EQ(ItemEffect::images.at(ItemEffect::USING).size(), 16u);
    EXPECT_EQ(fx.image, ItemEffect::images.at(ItemEffect::USING).at(6));
    EXPECT_EQ(fx.flame, 0);
    EXPECT_EQ(fx.item, nullptr);
}

// Both timelines show their 16 pictures at one a frame. A doll then leaves on frame 17, while a
// food spends frame 17 on its effect and leaves on frame 33.
TEST_F(ItemUse, EatingAndUsingRunTheirTimelines) {
    struct Case {
        const char* what;
        bool food;
        int frames;
        int next;
        std::string text;
    };
    const Case cases[] = {
        {"a food", true, 33, WAITING, "草だんごを食べたおなかが回復した"},
        {"a doll", false, 17, SPECIAL_ATTACK, "草だんごを使った"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemEffect& fx = *game->itemeffect;
        // Both cases run in the same game, so the values they are judged by are put back first; a
        // pattern or a line left from the food would otherwise pass for the doll's.
        player().status[STOMACH] = 50;
        game->psa->atcptn.reset();
        game->msgwnd->hide();
        fx.item = c.food ? food(STOMACH, 10, "草だんご") : doll(BLIND, "草だんご");
        set_game_state(ITEM_EFFECT);
        hush();
        // The first update is made by hand, since the sound, the position and the opening picture
        // belong to it. The count of frames therefore starts at 1.
        game->update();
        EXPECT_EQ(played(c.food ? "eating" : "using"), 1);
        EXPECT_EQ(fx.rect.topleft(), player().rect.topleft());
        const auto& strip = ItemEffect::images.at(c.food ? ItemEffect::EATING : ItemEffect::USING);
        EXPECT_EQ(fx.image, strip.at(0));
        int frames = 1;
        while (game_state == ITEM_EFFECT && frames < 60) {
            game->update();
            ++frames;
            // Frame n shows picture n - 1, so frame 16 shows index 15, the last of the strip.
            if (frames <= 16) {
                EXPECT_EQ(fx.image, strip.at(static_cast<std::size_t>(frames - 1))) << frames;
            }
            if (c.food && frames == 17) {
                // The stomach refilled and the after-glow begun, in one frame.
                EXPECT_EQ(player().status.at(STOMACH), 65);
                EXPECT_EQ(played("powerup"), 1);
                EXPECT_EQ(fx.image, ItemEffect::images.at(ItemEffect::ACTING).at(0));
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(game_state, c.next);
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(fx.item, nullptr);
        EXPECT_EQ(fx.flame, 0);
        EXPECT_EQ(fx.image, ItemEffect::images.at(ItemEffect::USING).at(6));
        // The food gives 50 + 5 + 10 = 65: the general refill and then its own amount. The doll
        // leaves the stomach at 50.
        EXPECT_EQ(player().status.at(STOMACH), c.food ? 65 : 50);
        EXPECT_EQ(game->psa->atcptn, c.food ? std::nullopt : std::optional<int>(BLIND));
    }
}

// One row a key, eaten through the whole sequence: the stomach's refill of 5
// comes first, then the key's own change and line under the eating message.
TEST_F(ItemUse, EachFoodKeyChangesItsValueWithItsOwnLine) {
    // The before and after values refer to whichever store the key belongs to, as the lambda in
    // the loop picks it.
    struct Case {
        const char* what;
        int key;
        double amount;
        double before;  // the stomach, the hit points, the multiplier or the condition
        double after;
        std::string line;  // "": none
    };
    // A value that lands exactly on its limit gets the ordinary line, and one that would pass it
    // is cut and gets another: 80 + 20 = 100 against 90 + 20 = 110. For the stomach the refill
    // counts first, so 97 becomes 100 after the 5 and stays there after the 3, while 90 + 5 + 5
    // lands on 100. Speed is replaced by the amount, not added to.
    const Case cases[] = {
        {"stomach capped twice", STOMACH, 3, 97, 100, "おなかいっぱいになった"},
        {"stomach landing on 100", STOMACH, 5, 90, 100, "おなかが回復した"},
        {"stomach keeps its fraction", STOMACH, 2.5, 40, 47.5, "おなかが回復した"},
        {"hit points", HP, 20, 50, 70, "体力が回復した"},
        {"hit points landing on 100", HP, 20, 80, 100, "体力が回復した"},
        {"hit points capped", HP, 20, 90, 100, "体力が完全に回復した"},
        {"power", POWER, 0.5, 1, 1.5, "力が強くなった"},
        {"power landing on 2", POWER, 0.5, 1.5, 2, "力が強くなった"},
        {"power capped", POWER, 0.5, 1.8, 2, "これ以上力が強くならない"},
        {"defence, silently", DEFENSE, 0.3, 1, 1.3, ""},
        {"defence capped, silently", DEFENSE, 2, 1, 2, ""},
        {"magic", MAGIC, 0.25, 1, 1.25, "妖術に強くなった"},
        {"magic capped", MAGIC, 0.5, 1.9, 2, "これ以上妖術に強くならない"},
        {"speed set over a slowing", SPEED, 2, 0.5, 2, "倍速になった"},
        {"speed set, whatever the amount", SPEED, 1, 2, 1, "倍速になった"},
        {"poison cured", POISON, 1, 1, 0, "呼吸が楽になってきた"},
        {"no poison to cure", POISON, 1, 0, 0, ""},
        {"blindness cured", BLIND, 1, 3, 0, "目が見えるようになった"},
        {"no blindness to cure", BLIND, 1, 0, 0, ""},
        {"binding undone", BIND, 1, 2, 0, "----------"},
        {"no binding to undo", BIND, 1, 0, 0, ""},
        {"a possession driven out", HOST, 1, 1, 0, "体が軽くなってきた"},
        {"no possession", HOST, 1, 0, 0, ""},
        {"a cold cured", COLD, 1, 1, 0, "匂いが分かるようになった"},
        {"no cold to cure", COLD, 1, 0, 0, ""},
        {"a curse lifted", CURSE, 1, 1, 0, "----------"},
        {"no curse to lift", CURSE, 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& p = player();
        // The rows share one player, so each starts with nothing raised or ailing and both status
        // values at 100, before the row's own starting value is written over that.
        p.clear_buffs_and_conditions();
        p.status[STOMACH] = 100;
        p.status[HP] = 100;
        game->msgwnd->hide();
        // POWER is also a key of the status, but a food changes the multiplier in buff, so the
        // range of keys from POWER to SPEED is read there.
        const auto value = [&]() -> double {
            if (c.key == STOMACH || c.key == HP) return p.status.at(c.key);
            if (c.key >= POWER && c.key <= SPEED) return p.buff.at(c.key);
            return p.condition.at(c.key);
        };
        if (c.key == STOMACH || c.key == HP) p.status[c.key] = c.before;
        else if (c.key >= POWER && c.key <= SPEED) p.buff[c.key] = c.before;
        else p.condition[c.key] = static_cast<int>(c.before);
        // The length is the same for rows that change nothing: the timeline does not depend on the
        // effect.
        EXPECT_EQ(use(food(c.key, c.amount)), 33);
        EXPECT_EQ(game_state, WAITING);
        EXPECT_DOUBLE_EQ(value(), c.after);
        EXPECT_EQ(shown(), "草を食べた" + c.line);
    }
}

// A food of a key that eating does nothing with is eaten all the same: the
// refill, the after-glow, and nothing else changed or said.
TEST_F(ItemUse, AFoodOfAKeyWithoutAnEffectIsEatenSilently) {
    for (int key : {6, 7, 8, 15, 99}) {
        SCOPED_TRACE(key);
        Player& p = player();
        p.clear_buffs_and_conditions();
        p.status[STOMACH] = 50;
        // A blindness is set beforehand so that a cure by a wrong key would show; with no
        // condition present there would be nothing to lose.
        p.condition[BLIND] = 2;
        // These are copies taken before the meal, so the comparisons below see the old values and
        // not the player's current ones.
        const Status status = p.status;
        const auto buff = p.buff;
        const auto condition = p.condition;
        game->msgwnd->hide();
        hush();
        EXPECT_EQ(use(food(key, 3)), 33);
        EXPECT_EQ(game_state, WAITING);
        EXPECT_EQ(shown(), "草を食べた");
        EXPECT_EQ(p.status.at(STOMACH), 55);
        // STOMACH is left out of the list because the refill moves it from 50 to 55.
        for (int k : {HP, POWER, DEFENSE, MAGIC, SPEED, FORM, MONEY}) EXPECT_EQ(p.status.at(k), status.at(k)) << k;
        EXPECT_EQ(p.status.equipment, status.equipment);
        EXPECT_EQ(p.buff, buff);
        EXPECT_EQ(p.condition, condition);
        EXPECT_EQ(played("powerup"), 1);
    }
}

// A used item's key becomes the special attack's pattern; keys 0 and 1 are
// the human's and the dragon's, any other the item's own, and the attack
// starts on the next frame with that pattern's line.
TEST_F(ItemUse, AUsedDollHandsItsKeyToTheSpecialAttack) {
    struct Case {
        const char* what;
        int key;
        const char* line;
    };
    const Case cases[] = {
        {"key 0, the human's", STOMACH, "奇声をあげた"},
        {"key 1, the dragon's", HP, "目にもとまらぬ速さで動き出した"},
        {"a power doll, the item's", POWER, "道具から何かが発動した"},
        {"a blindness doll", BLIND, "道具から何かが発動した"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has run a whole special attack, so the floor is laid anew.
        lay_floor();
        // The human's and the dragon's attacks are paid for in hunger, and 80 leaves enough for
        // the charge.
        player().status[STOMACH] = 80;
        game->psa->atcptn.reset();
        game->msgwnd->hide();
        EXPECT_EQ(use(doll(c.key)), 17);
        ASSERT_EQ(game_state, SPECIAL_ATTACK);
        EXPECT_EQ(game->psa->atcptn, std::optional<int>(c.key));
        EXPECT_EQ(shown(), "人形を使った");
        // The pattern's line comes with the first frame of the attack, so it is missing after
        // use() and present after one more update.
        game->update();
        EXPECT_EQ(shown(), std::string("人形を使った") + c.line);
        for (int i = 0; game_state == SPECIAL_ATTACK && i < 100; ++i) game->update();
        EXPECT_EQ(game_state, WAITING);
    }
}

}  // namespace
}  // namespace osk
