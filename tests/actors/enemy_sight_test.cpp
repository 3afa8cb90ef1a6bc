// Which enemies the player sees: chasers close by, every chaser for a
// dragon or a blind player, none with cold or a curse.
#include "core/sprite.hpp"
#include "enemy_fixture.hpp"

namespace osk {
namespace {

// Draws enemies and looks for their colour on the screen to tell whether the player may see them.
// One test draws a single enemy over a cleared screen for each mix of distance, form, blindness,
// cold and curse; the other goes through the floor's own drawing. A new enemy shows image 0 of the
// sheet, so that is the colour looked for.
class EnemySight : public test::EnemyTest {
protected:
    // Whether the enemy, drawn alone on a black screen, shows.
    static bool seen(const Enemy& e) {
        // Without the wipe, the colour left by an earlier row on the same cell would count as
        // seen.
        fill_rect(game->screen, Color{0, 0, 0}, SCR_RECT);
        e.draw(game->screen, {0, 0});
        return shows(e.rect, colour(0));
    }
};

TEST_F(EnemySight, AChaserShowsByItsCellsDistanceTheFormAndTheBlindness) {
    struct Case {
        const char* name;
        std::pair<int, int> offset;  // the enemy's cell less the player's
        bool chasing;
        int form, blind_turns, cold, curse;
        int state;
        bool drawn;
    };
    // The numbers in the names are squared distances: 5 is still seen and 8 no longer. A dragon or
    // a blind player has no such limit, but on the player's own cell just blindness, by turns or
    // by state, reveals the chaser. Cold or curse overrides them all.
    const std::vector<Case> cases = {
        {"beside", {1, 0}, true, HUMAN, 0, 0, 0, DUNGEON_FIELD, true},
        {"two straight: 4", {-2, 0}, true, HUMAN, 0, 0, 0, DUNGEON_FIELD, true},
        {"a knight's move: 5", {2, -1}, true, HUMAN, 0, 0, 0, DUNGEON_FIELD, true},
        {"two diagonal: 8", {2, 2}, true, HUMAN, 0, 0, 0, DUNGEON_FIELD, false},
        {"three straight: 9", {0, 3}, true, HUMAN, 0, 0, 0, DUNGEON_FIELD, false},
        {"on the player's cell", {0, 0}, true, HUMAN, 0, 0, 0, DUNGEON_FIELD, false},
        {"not chasing, beside", {1, 0}, false, HUMAN, 0, 0, 0, DUNGEON_FIELD, false},
        {"not chasing, dragon", {1, 1}, false, RYU, 0, 0, 0, DUNGEON_FIELD, false},
        {"not chasing, blind", {1, 1}, false, HUMAN, 3, 0, 0, DUNGEON_FIELD, false},
        {"dragon, far", {4, 3}, true, RYU, 0, 0, 0, DUNGEON_FIELD, true},
        {"dragon, on its cell", {0, 0}, true, RYU, 0, 0, 0, DUNGEON_FIELD, false},
        {"blind, far", {4, 3}, true, HUMAN, 3, 0, 0, DUNGEON_FIELD, true},
        {"blind, on its cell", {0, 0}, true, HUMAN, 3, 0, 0, DUNGEON_FIELD, true},
        {"blind state, on its cell", {0, 0}, true, HUMAN, 0, 0, 0, BLIND_STATE, true},
        {"cold, beside", {1, 0}, true, HUMAN, 0, 1, 0, DUNGEON_FIELD, false},
        {"cursed, beside", {1, 0}, true, HUMAN, 0, 0, 1, DUNGEON_FIELD, false},
        {"cold, blind dragon", {1, 0}, true, RYU, 3, 1, 0, BLIND_STATE, false},
        {"cursed, blind dragon", {0, 0}, true, RYU, 3, 0, 1, BLIND_STATE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_game_state(c.state);
        player().status[FORM] = c.form;
        player().condition[BLIND] = c.blind_turns;
        player().condition[COLD] = c.cold;
        player().condition[CURSE] = c.curse;
        auto e = foe({HOME.first + c.offset.first, HOME.second + c.offset.second});
        e->player_find = c.chasing;
        EXPECT_EQ(seen(*e), c.drawn);
        dungeon().remove_chara(e);
    }
}

// Both enemies are one cell away, so player_find alone separates them.
TEST_F(EnemySight, TheFloorDrawsItsEnemiesByTheirOwnRule) {
    auto chaser = foe({11, 10}), idle = foe({9, 10});
    chaser->player_find = true;
    dungeon().draw(game->screen, {0, 0}, game->effects);
    EXPECT_TRUE(shows(chaser->rect, colour(0)));
    EXPECT_FALSE(shows(idle->rect, colour(0)));
}

}  // namespace
}  // namespace osk
