// An enemy's fall: restored and off the floor, its drop left on its cell,
// the enemy-near overlay gone, and a dragon's meal.
#include "combat/trans_effect.hpp"
#include "core/sprite.hpp"
#include "enemy_fixture.hpp"
#include "field/event.hpp"

namespace osk {
namespace {

// Fells one enemy on a fixed cell and checks what its fall changes. beaten builds it with buffs
// and conditions that the recovery must undo, faint runs the frame of the fall, and left_there
// finds what lies on the cell afterwards.
class EnemyDefeat : public test::EnemyTest {
protected:
    static constexpr std::pair<int, int> FELL{4, 5};

    // A beaten enemy, buffed and afflicted, in the frame it faints.
    static std::shared_ptr<Enemy> beaten(int drop = 1) {
        auto e = foe(FELL, MOVE, 1, {15, 15, 15, 15}, drop);
        e->status[HP] = -3;
        e->buff[POWER] = 2;
        e->buff[SPEED] = 0.5;
        e->condition[POISON] = 1;
        e->condition[BLIND] = 2;
        e->player_find = true;
        e->c_tern = 1;
        return e;
    }
    static void faint(Enemy& e) {
        set_game_state(WAITING);
        e.update(player(), msgwnd());
    }
    // The map objects on the enemy's cell.
    static std::vector<std::shared_ptr<Event>> left_there() {
        std::vector<std::shared_ptr<Event>> found;
        for (const auto& ev : dungeon().events)
            if (ev->x == FELL.first && ev->y == FELL.second) found.push_back(ev);
        return found;
    }
};

TEST_F(EnemyDefeat, AFallenEnemyIsRestoredOffTheFloorAndLeavesMoneyOrFood) {
    struct Case {
        double r;
        const char* food;  // none: money
        int chip;
        std::pair<int, double> effect;
        const char* explain;
    };
    // The draw picks the drop, with limits at 0.8 and 0.9: 0.79 still leaves money, 0.8 and 0.89
    // the first food, 0.9 the second.
    const std::vector<Case> cases = {
        {0, nullptr, Money::CHIP, {}, ""},
        {0.79, nullptr, Money::CHIP, {}, ""},
        {0.8, "姫りんご", 21, {STOMACH, 15}, "おなかが少しだけ回復する"},
        {0.89, "姫りんご", 21, {STOMACH, 15}, "おなかが少しだけ回復する"},
        {0.9, "花粉荷", 20, {HP, 25}, "体力が少しだけ回復する"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r);
        dungeon().events.clear();
        // Set above 0 so that the check below can see the fall put it back.
        dungeon().msg_flame = 50;
        auto e = beaten();
        rng().queue({c.r});
        faint(*e);
        EXPECT_EQ(e->status[HP], 100);  // whatever its line gave it
        EXPECT_EQ(e->buff, (std::map<int, double>{{POWER, 1}, {DEFENSE, 1}, {MAGIC, 1}, {SPEED, 1}}));
        EXPECT_EQ(e->condition,
                  (std::map<int, int>{{POISON, 0}, {BLIND, 0}, {BIND, 0}, {HOST, 0}, {COLD, 0}, {CURSE, 0}}));
        EXPECT_FALSE(e->player_find);
        EXPECT_EQ(std::pair(e->tern, e->c_tern), std::pair(1, 1));  // its turns kept
        // The fallen enemy leaves exist_charas but stays in charas, listed once.
        EXPECT_EQ(std::count(dungeon().exist_charas.begin(), dungeon().exist_charas.end(), e), 0);
        EXPECT_EQ(std::count(dungeon().charas.begin(), dungeon().charas.end(), e), 1);
        EXPECT_NE(shown().find("敵が倒れた"), std::string::npos);
        EXPECT_EQ(dungeon().msg_flame, 0);
        const auto there = left_there();
        ASSERT_EQ(there.size(), 1u);
        EXPECT_EQ(there[0]->mapchip, c.chip);
        if (c.food) {
            const auto food = std::dynamic_pointer_cast<Food>(there[0]);
            ASSERT_TRUE(food);
            EXPECT_EQ(food->name, c.food);
            EXPECT_EQ(food->status, c.effect);
            EXPECT_EQ(food->explain, c.explain);
            EXPECT_EQ(food->price, 50);
        } else {
            const auto money = std::dynamic_pointer_cast<Money>(there[0]);
            ASSERT_TRUE(money);
            EXPECT_EQ(money->amount, 35);
        }
    }
}

TEST_F(EnemyDefeat, AnEnemyMadeNotToDropLeavesNothingAndDrawsNothing) {
    auto e = beaten(0);
    // Made with drop 0, the enemy still recovers and its fall is still announced; the draw that
    // would pick a drop is skipped.
    mark_draws();
    faint(*e);
    EXPECT_TRUE(left_there().empty());
    EXPECT_EQ(e->status[HP], 100);
    EXPECT_NE(shown().find("敵が倒れた"), std::string::npos);
    EXPECT_TRUE(draws_untouched());
}

TEST_F(EnemyDefeat, TheFallTakesTheEnemyNearOverlayAway) {
    // The overlay has to go from two places, the dungeon's pointer and the game's effects. This
    // local pointer keeps it alive, so the effects can still be asked about it afterwards.
    auto overlay = spawn<TransEffect>(OverlayName(2), 40.0);
    dungeon().effect = overlay;
    // The temporary pointer from beaten lives until faint returns, so the enemy outlasts its own
    // fall.
    faint(*beaten());
    EXPECT_EQ(dungeon().effect, nullptr);
    EXPECT_FALSE(game->effects.has(overlay));

    faint(*beaten());  // and with none up, nothing to take
    EXPECT_EQ(dungeon().effect, nullptr);
}

TEST_F(EnemyDefeat, ADragonEatsTheFallenEnemyUpToFullAndGetsTheDropToo) {
    struct Case {
        const char* name;
        int form;
        double stomach, hp;
        bool already_playing;
        double stomach_after, hp_after, power_after;
    };
    // A meal gives 10 to the stomach, 5 health and 0.2 power, and the first two stop at 100: 95 +
    // 10 and 98 + 5 both end there, while 50 and 40 become 60 and 45. In human form nothing
    // changes.
    const std::vector<Case> cases = {
        {"dragon near full", RYU, 95, 98, false, 100, 100, 120.2},
        {"dragon hungry", RYU, 50, 40, false, 60, 45, 120.2},
        {"dragon, the sound already playing", RYU, 50, 40, true, 60, 45, 120.2},
        {"human", HUMAN, 50, 40, false, 50, 40, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hush();
        // Text left from a dragon's case would still be found by the searches below and make the
        // human case fail.
        msgwnd().text.clear();
        dungeon().events.clear();
        player().status[FORM] = c.form;
        player().status[STOMACH] = c.stomach;
        player().status[HP] = c.hp;
        player().status[POWER] = 120;
        if (c.already_playing) sound("powerup").play();
        // 0.5 is below the food limit of 0.8, so the drop is money in both forms.
        rng().queue({0.5});
        faint(*beaten());
        EXPECT_EQ(player().status[STOMACH], c.stomach_after);
        EXPECT_EQ(player().status[HP], c.hp_after);
        EXPECT_NEAR(player().status[POWER], c.power_after, 1e-9);
        const bool ate = c.form == RYU;
        EXPECT_EQ(shown().find("すぐに倒れた敵を食べた") != std::string::npos, ate);
        EXPECT_EQ(shown().find("おなかが少し回復した") != std::string::npos, ate);
        // Where the sound was already playing, the 1 is the play started above: the meal adds
        // none.
        EXPECT_EQ(played("powerup"), ate ? 1 : 0);
        EXPECT_EQ(left_there().size(), 1u);
    }
}

}  // namespace
}  // namespace osk
