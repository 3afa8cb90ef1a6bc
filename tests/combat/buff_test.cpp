// The enemies' buffs: the player's multipliers lowered to their floor, the
// caster's raised to their ceiling, speed to whoever is nearer, and every
// caster of a turn casting in its queue order.
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/add_buff.hpp"
#include "combat/enemy_technique.hpp"
#include "combat/fight_harness.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "ui/message_window.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk {
namespace {

// A view offset for casts made directly. A sprite must land at its target's place on the map minus
// this.
constexpr std::pair<int, int> OFFSET{96, 160};

// Casts either one buff directly, through cast(), or a whole queue through the game's own frame
// loop.
class Buffs : public test::FightTest {
protected:
    // One cast by `caster`, on a quiet log and with no sound playing.
    static std::shared_ptr<AddBuff> cast(const std::shared_ptr<Enemy>& caster, int status) {
        // Silencing and hiding come before the cast, so that shown() and played() afterwards
        // report this cast alone.
        hush();
        game->msgwnd->hide();
        return spawn<AddBuff>(*game->fight, game->player, caster, OFFSET, status);
    }
    // Adds both buff sounds, so 0 proves silence whichever way the multiplier would have gone.
    static int sounding() { return played("powerup") + played("powerdown"); }
};

// The bound is tested before a step and not after it, so a value can pass its bound once; the next
// cast sets it back exactly. The doubles are compared exactly to pin this down.
TEST_F(Buffs, RepeatedCastsStepAMultiplierPastItsBoundThenSetIt) {
    struct Case {
        const char* what;
        int status;
        int casts;
        double last_step, bound;  // the value after casts - 1 casts, then after the last
        const char *line, *at_bound, *se;
    };
    // Power falls by 0.05 from 1, and ten casts leave a hair under 0.5, which the eleventh
    // replaces with 0.5. Defence rises by 0.2: rounding leaves the fifth cast just short of 2, so
    // the sixth still steps to about 2.2 and the seventh sets 2.
    const Case cases[] = {
        {"the player's power", POWER, 11, 0.4999999999999996, 0.5, "力が弱くなった", "これ以上力が下がらない",
         "powerdown"},
        {"the caster's defence", DEFENSE, 7, 2.1999999999999997, 2, "敵が硬くなった", "これ以上硬くなれない",
         "powerup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player().clear_buffs_and_conditions();
        const auto caster = foe({15, 15});  // far away: these two ignore the distance
        // A reference, so the checks in the loop see the value as each cast leaves it.
        double& value = c.status == POWER ? player().buff.at(POWER) : caster->buff.at(DEFENSE);
        for (int i = 1; i <= c.casts; ++i) {
            SCOPED_TRACE(testing::Message() << "cast " << i);
            cast(caster, c.status);
            // Every cast but the last reports a change with its sound. The last finds the bound
            // reached, says so and stays silent, even though it corrects the value.
            if (i < c.casts) {
                EXPECT_EQ(shown(), c.line);
                EXPECT_EQ(played(c.se), 1);
            } else {
                EXPECT_EQ(shown(), c.at_bound);
                EXPECT_EQ(sounding(), 0);
            }
            if (i == c.casts - 1) {
                EXPECT_EQ(value, c.last_step);
            }
        }
        EXPECT_EQ(value, c.bound);
        // Takes the sprites and the caster away, so the next case starts with an empty group and
        // floor.
        game->all.empty();
        dungeon().remove_chara(caster);
    }
}

// Being near means one of the eight cells around the player. The player's own cell does not count,
// so magic cast from there strengthens the caster.
TEST_F(Buffs, MagicAndSpeedGoToThePlayerNextToTheCasterAndElseToTheCaster) {
    struct Case {
        const char* what;
        int status;
        std::pair<int, int> cell;  // the caster's; the player stands on (10, 10)
        double before;             // the affected multiplier before the cast
        bool on_player;
        double after;
        const char *line, *se;  // no sound: se is none
    };
    // Magic moves by steps, 1 to 0.95 on the player or 1 to 1.2 on the caster, and goes quiet at
    // its bound. Speed is set outright to 0 or 2, so casting it on a player already at 0 still
    // logs the line and plays the sound.
    const Case cases[] = {
        {"magic from the next cell", MAGIC, {10, 9}, 1, true, 0.95, "妖術に弱くなった", "powerdown"},
        {"magic from the next cell at the floor",
         MAGIC,
         {9, 10},
         0.5,
         true,
         0.5,
         "これ以上妖術に弱くならない",
         nullptr},
        {"magic from two cells", MAGIC, {12, 10}, 1, false, 1.2, "敵が強くなった", "powerup"},
        {"magic from two cells at the ceiling",
         MAGIC,
         {10, 12},
         2,
         false,
         2,
         "これ以上敵は強くなれないようだ",
         nullptr},
        {"magic from the player's own cell", MAGIC, {10, 10}, 1, false, 1.2, "敵が強くなった", "powerup"},
        {"speed from a diagonal", SPEED, {11, 9}, 1, true, 0, "鈍足になった", "powerdown"},
        {"speed on a slowed player", SPEED, {9, 11}, 0, true, 0, "鈍足になった", "powerdown"},
        {"speed from two cells", SPEED, {12, 10}, 1, false, 2, "敵が素早くなった", "powerup"},
        {"speed from a knight's move", SPEED, {11, 12}, 1, false, 2, "敵が素早くなった", "powerup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player().clear_buffs_and_conditions();
        // Both turn counters start at 3, a value a speed cast does not leave, so the checks show
        // that only the affected one was reset to 0.
        player().s_tern = 3;
        const auto caster = foe(c.cell);
        caster->s_tern = 3;
        // The cast gives both branches the common base type, so one reference can name either the
        // player or the caster.
        Character& affected = c.on_player ? static_cast<Character&>(player()) : *caster;
        double& value = c.on_player ? player().buff.at(c.status) : caster->buff.at(c.status);
        value = c.before;
        const auto sprite = cast(caster, c.status);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(shown(), c.line);
        if (c.se) {
            EXPECT_EQ(played(c.se), 1);
        } else {
            EXPECT_EQ(sounding(), 0);
        }
        if (c.status == SPEED) {
            EXPECT_EQ(player().s_tern, c.on_player ? 0 : 3);
            EXPECT_EQ(caster->s_tern, c.on_player ? 3 : 0);
        }
        // The sprite stands over whoever was affected, which is not always the caster.
        EXPECT_EQ(sprite->rect.topleft(),
                  (std::pair{affected.rect.left - OFFSET.first, affected.rect.top - OFFSET.second}));
        game->all.empty();
        dungeon().remove_chara(caster);
    }
}

// Fills the queue and its flag by hand, then lets a single frame run the casts, so the order and
// the clean-up of one turn can be seen together.
TEST_F(Buffs, EveryCasterStillOnTheFloorCastsInQueueOrderThenTheTurnWaits) {
    const auto first = foe({5, 5}), second = foe({14, 5}), fallen = foe({5, 14});
    second->c_tern = 1;
    for (const auto& e : {first, second, fallen}) {
        // Lowered so that the later check can tell they were raised again by the turn.
        e->atk_flag = e->move_flag = false;
        dungeon().add_buff[DEFENSE].push_back(e);
    }
    // Removed after being queued: the entry is still in the list, but the enemy is no longer on
    // the floor and must not cast.
    dungeon().remove_chara(fallen);
    game->enemytcnq->adbf_flag[DEFENSE] = 2;
    set_game_state(ENEMY_TECHNIQUE);
    EXPECT_EQ(frame(), ADD_BUFF);
    EXPECT_EQ(first->buff.at(DEFENSE), 1.2);
    EXPECT_EQ(second->buff.at(DEFENSE), 1.2);
    EXPECT_EQ(fallen->buff.at(DEFENSE), 1);
    // The line appears twice and not three times, and two sounds match it, so the fallen enemy was
    // passed over.
    EXPECT_EQ(shown(), "敵が硬くなった敵が硬くなった");
    EXPECT_EQ(played("powerup"), 2);
    const auto sprites = game->all.sprites();
    ASSERT_EQ(sprites.size(), 2u);
    const auto offset = Main::calc_offset(player());
    const std::shared_ptr<Enemy> casters[] = {first, second};
    // The sprites stand in the order of the queue, each over its own caster, now with the view
    // offset taken from the player.
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(std::dynamic_pointer_cast<AddBuff>(sprites[i]), nullptr);
        EXPECT_EQ(sprites[i]->rect.topleft(),
                  (std::pair{casters[i]->rect.left - offset.first, casters[i]->rect.top - offset.second}));
    }
    // The flags are raised for the fallen enemy as well, although its buff stayed at 1: skipping
    // the cast does not skip the clean-up.
    for (const auto& e : {first, second, fallen}) EXPECT_TRUE(e->atk_flag && e->move_flag);
    EXPECT_TRUE(dungeon().add_buff.at(DEFENSE).empty());
    EXPECT_EQ(game->enemytcnq->adbf_flag.at(DEFENSE), 0);
    EXPECT_TRUE(game->enemytcnq->ctn_flag);
    // Frames 0 to 15 over each, then both end on their 17th update.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(frame(), ADD_BUFF);
        // Both sprites show the same picture on the same frame, so the buffs play side by side and
        // not one after the other.
        for (const auto& s : sprites) EXPECT_EQ(s->image.get(), AddBuff::images.at(i).get());
    }
    EXPECT_EQ(frame(), WAITING);
    EXPECT_EQ(game->all.size(), 0u);
    // The limit guards against a turn that never comes back to the player.
    EXPECT_LT(run_to_the_player(), 100);
}

}  // namespace
}  // namespace osk
