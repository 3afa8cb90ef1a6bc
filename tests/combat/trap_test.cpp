// Traps: an enemy laying one next to the player, the player walking onto it,
// and its springing with the dodge key, the flash and the hit.
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/enemy_technique.hpp"
#include "combat/fight_harness.hpp"
#include "combat/trans_effect.hpp"
#include "combat/trigger_trap.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/message_window.hpp"

#include <SDL.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk {
namespace {

// Plays enemy turns on a small floor to pin down how a trap is laid and how it springs. A test
// either puts traps on the player's cell and into the dungeon's trigger list, or queues enemies in
// etrap and scripts the cells they will draw. It then runs frames until a given state is reached
// and reads the log, the floor and the trace. Queues and scripted draws have to be in place before
// the first frame runs. Table cases after the first get a new game, since hit points, events and
// the trace would otherwise carry over.
class Traps : public test::FightTest {
protected:
    // The next case of a table on a game of its own.
    void fresh_game() {
        TearDown();
        SetUp();
        trace.clear();
    }
    static TriggerTrap& trap() { return *game->trgrtrp; }
    static EnemyTechnique& phase() { return *game->enemytcnq; }
    static std::shared_ptr<Trap> new_trap(std::pair<int, int> cell) { return std::make_shared<Trap>(cell, 5); }
    // `events` laid on the player's cell, the first of them stepped on.
    static void stepped_on(const std::vector<std::shared_ptr<Event>>& events) {
        // The events lie on the floor in the order given, but only the first goes into the trigger
        // list, so a later one springs only if the game finds it by itself. The list must not be
        // empty, since front() needs an element.
        for (const auto& e : events) dungeon().events.push_back(e);
        dungeon().trigger = {events.front()};
    }
    static void lays(const std::shared_ptr<Enemy>& e) {
        e->atk_flag = e->move_flag = false;
        dungeon().etrap.push_back(e);
    }
    // The cell drawn for a trap: x, then y.
    static void draw_cell(std::pair<int, int> cell) { script({whole(cell.first), whole(cell.second)}); }
    static std::vector<std::pair<int, int>> trap_cells() {
        std::vector<std::pair<int, int>> cells;
        for (const auto& e : dungeon().events)
            if (dynamic_cast<Trap*>(e.get())) cells.push_back({e->x, e->y});
        return cells;
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        // The search goes on behind the match just found, so matches never overlap. An empty part
        // is not allowed: the position would not advance and the loop would not end.
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
        return n;
    }
    // Frames of the trace that began in `state`.
    int frames_in(int state) const {
        int n = 0;
        // The frame that leaves the state also began in it and is counted: a spring shown for 16
        // frames gives 17.
        for (const Step& s : trace) n += s.from == state;
        return n;
    }
};

TEST_F(Traps, TheDodgeKeyAnyTimeInTheSpringSavesTheHitPointsAtAPinchOfHunger) {
    struct Case {
        const char* what;
        int key_after;  // frames of TRIGGER run before the "z" key-down; -1 none
        double power;
        double stomach_after, power_after, hp_after;
        std::vector<int> after;  // the states the spring goes through
        const char* log;
    };
    // The dodge costs 0.2 * power / 120 of the stomach, so a power of 150 takes 0.25 from the 80
    // and one of 120 takes 0.2, and it adds 0.1 to the power. Without the key the stomach stays as
    // it was and the power falls by 2, but not under 120: 130 becomes 128, 121 becomes 120.
    const Case cases[] = {
        {"z on the frame the trap is announced",
         0,
         150,
         80 - 0.2 * 150 / 120,
         150.1,
         5000,
         {WAITING},
         "罠を踏んだ！罠を外した！"},
        {"z on the last frame of the spring", 15, 120, 79.8, 120.1, 5000, {WAITING}, "罠を踏んだ！罠を外した！"},
        {"no key, strong", -1, 130, 80, 128, 4990, {DUNGEON_DAMAGE, WAITING}, "罠を踏んだ！"},
        {"no key, one over the floor of strength", -1, 121, 80, 120, 4990, {DUNGEON_DAMAGE, WAITING}, "罠を踏んだ！"},
        {"no key, at the floor of strength", -1, 120, 80, 120, 4990, {DUNGEON_DAMAGE, WAITING}, "罠を踏んだ！"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!std::exchange(first, false)) fresh_game();
        player().status[POWER] = c.power;
        player().status[STOMACH] = 80;
        const auto sprung = new_trap(HOME);
        stepped_on({sprung});
        run_until([] { return game_state == TRIGGER; });
        EXPECT_TRUE(phase().trgr_flag == false && dungeon().trigger.empty());
        EXPECT_EQ(trap().receive, game->player);
        EXPECT_TRUE(dungeon().events.empty()) << "the sprung trap leaves the floor at once";
        // For 15 the loop runs 15 frames, the key goes down ahead of the last one shown, and 2
        // more frames end the spring: 15 + 2 = 17. With -1 neither the loop nor the key runs, and
        // the max below keeps the sum at a plain 17.
        for (int i = 0; i < c.key_after; ++i) frame();
        if (c.key_after >= 0) down(SDLK_z);
        EXPECT_EQ(game_state, TRIGGER);
        const int spring = run_until([] { return game_state != TRIGGER; });
        EXPECT_EQ(spring + std::max(c.key_after, 0), 17) << "16 frames shown, the outcome on the next";
        EXPECT_EQ(played("trigger"), 1);
        run_to_the_player();
        std::vector<int> after;
        // Keeps the changes of state between the spring and the enemies' phase. A hit goes from
        // TRIGGER to DUNGEON_DAMAGE and on to WAITING, and a dodge straight to WAITING; the steps
        // into and out of ENEMY_TECHNIQUE are left out.
        for (const Step& s : trace)
            if (s.from != s.to && s.from != ENEMY_TECHNIQUE && s.to != ENEMY_TECHNIQUE && s.to != TRIGGER &&
                s.to != DUNGEON_FIELD)
                after.push_back(s.to);
        EXPECT_EQ(after, c.after);
        EXPECT_DOUBLE_EQ(player().status.at(STOMACH), c.stomach_after);
        EXPECT_DOUBLE_EQ(player().status.at(POWER), c.power_after);
        EXPECT_DOUBLE_EQ(player().status.at(HP), c.hp_after);
        EXPECT_EQ(shown(), c.log);
        EXPECT_EQ(trap().flame, 0);
        EXPECT_FALSE(trap().avoid);
        EXPECT_EQ(game->effects.size(), 0u) << "the flash ends with the spring";
        EXPECT_EQ(launches(), (std::vector<int>{TRIGGER, game->msgwnd->is_visible ? DUNGEON_MESSAGE : DUNGEON_FIELD}));
    }
}

TEST_F(Traps, TheFlashDarkensByTheHitPointsLeftAndIsMissingAtNone) {
    struct Case {
        double hp;
        int alpha;  // -1: no flash
    };
    bool first = true;
    // The flash gets denser as the hit points fall, from 47 at 100 to 240 at 0.5. Below zero it
    // still exists but with alpha 0, while at exactly 0 there is no sprite at all; -1 marks that
    // case because no Uint8 alpha can equal it.
    for (const Case& c :
         {Case{100, 47}, Case{50, 91}, Case{20, 182}, Case{10, 231}, Case{0.5, 240}, Case{-5, 0}, Case{0, -1}}) {
        SCOPED_TRACE(testing::Message() << "hit points " << c.hp);
        if (!std::exchange(first, false)) fresh_game();
        player().status[HP] = c.hp;
        stepped_on({new_trap(HOME)});
        run_until([] { return game_state == TRIGGER; });
        frame();  // the spring's first frame
        if (c.alpha < 0) {
            EXPECT_FALSE(trap().effect);
            EXPECT_EQ(game->effects.size(), 0u);
        } else {
            ASSERT_TRUE(trap().effect);
            ASSERT_TRUE(trap().effect->alive());
            Uint8 alpha = 0;
            SDL_GetSurfaceAlphaMod(trap().effect->image.get(), &alpha);
            EXPECT_EQ(alpha, c.alpha);
        }
        // Whatever the flash, the hit is 10 through the damage display.
        run_until([] { return game_state == WAITING; });
        // Read at WAITING, before the enemies' phase can answer hit points of 0 with a faint. The
        // hit does not stop at zero: 0 goes to -10 and -5 to -15.
        EXPECT_DOUBLE_EQ(player().status.at(HP), c.hp - 10);
        EXPECT_EQ(game->effects.size(), 0u);
    }
}

TEST_F(Traps, AFurtherTrapUnderThePlayerSpringsNextUnlessSomethingElseLiesFirst) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Event>> cell;
        int springs;
        std::size_t left;  // events left on the cell
    };
    const auto food = [] { return std::make_shared<Food>(HOME, 21, "姫りんご", std::pair{STOMACH, 15.0}); };
    // Whether another spring follows depends on the first event left on the cell. After the first
    // of two traps is gone, a trap comes next and springs. In the last case food comes next, so
    // the trap behind it stays and 2 events are left.
    const Case cases[] = {
        {"two traps", {new_trap(HOME), new_trap(HOME)}, 2, 0},
        {"three traps", {new_trap(HOME), new_trap(HOME), new_trap(HOME)}, 3, 0},
        {"a trap, food, a trap", {new_trap(HOME), food(), new_trap(HOME)}, 1, 2},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!std::exchange(first, false)) fresh_game();
        stepped_on(c.cell);
        EXPECT_LT(run_to_the_player(), 3000);
        EXPECT_EQ(count(shown(), "罠を踏んだ！"), c.springs);
        EXPECT_EQ(frames_in(TRIGGER), 17 * c.springs);
        EXPECT_DOUBLE_EQ(player().status.at(HP), 5000 - 10 * c.springs);
        EXPECT_EQ(dungeon().events.size(), c.left);
        EXPECT_FALSE(phase().trgr_flag);
        EXPECT_TRUE(dungeon().trigger.empty());
    }
}

TEST_F(Traps, ATrapGoesOnADrawnNeighbourThatIsOpenAndNoWayElsewhere) {
    struct Case {
        const char* what;
        std::function<void()> lay_out;
        std::vector<std::pair<int, int>> draws;  // cells drawn, in order
        std::pair<int, int> laid;
    };
    const auto move_at = [](std::pair<int, int> cell) {
        dungeon().events.push_back(std::make_shared<MoveEvent>(cell, 0, "cave", std::pair{1, 1}, 1, "進む？"));
    };
    const auto food_at = [](std::pair<int, int> cell) {
        dungeon().events.push_back(std::make_shared<Food>(cell, 21, "姫りんご", std::pair{STOMACH, 15.0}));
    };
    // Each list of draws ends with the cell that is accepted; the ones before it are refused and
    // make the game draw again. In the first case (10, 10) is the player's own cell and (10, 9) is
    // the rock, since the map is indexed by y first. In the last, x = -1 and y = 20 lie off the
    // floor, so the third draw is taken.
    const Case cases[] = {
        {"the player's own cell, then rock, then open ground",
         [] { dungeon().map[9][10] = dungeon().teisuu.wall; },
         {{10, 10}, {10, 9}, {11, 9}},
         {11, 9}},
        {"a way elsewhere first on the cell",
         [&] {
             move_at({9, 9});
         },
         {{9, 9}, {9, 11}},
         {9, 11}},
        {"food over a way elsewhere",
         [&] {
             // The order of the two pushes is the point: food is now the first event on the cell,
             // and the way elsewhere behind it no longer bars the trap. Swapped, the cell would be
             // refused as in the case above.
             food_at({9, 9});
             move_at({9, 9});
         },
         {{9, 9}},
         {9, 9}},
        {"under an enemy, on a trap",
         [&] {
             foe({11, 11});
             dungeon().events.push_back(new_trap({11, 11}));
         },
         {{11, 11}},
         {11, 11}},
        {"past the edge of the floor", [] { player().set_pos(0, 19, UP); }, {{-1, 19}, {0, 20}, {1, 18}}, {1, 18}},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!std::exchange(first, false)) fresh_game();
        const auto layer = foe({14, 14});
        c.lay_out();
        lays(layer);
        for (const auto& cell : c.draws) draw_cell(cell);
        const std::size_t before = dungeon().events.size();
        run_until([] { return game_state == SET_TRAP; });
        EXPECT_EQ(shown(), "敵が罠を設置");
        EXPECT_EQ(played("set_trap"), 1);
        const auto sprites = game->all.sprites();
        ASSERT_EQ(sprites.size(), 1u);
        const auto sprite = std::dynamic_pointer_cast<SetTrap>(sprites[0]);
        ASSERT_TRUE(sprite);
        run_until([] { return game_state != SET_TRAP; });
        // An empty queue shows that each refused cell was really drawn and turned down; had an
        // earlier one been accepted, draws would be left over.
        EXPECT_EQ(rng().queued(), 0u);
        ASSERT_EQ(dungeon().events.size(), before + 1);
        const auto& laid = dungeon().events.back();
        ASSERT_TRUE(dynamic_cast<Trap*>(laid.get()));
        EXPECT_EQ((std::pair{laid->x, laid->y}), c.laid);
        EXPECT_EQ(laid->mapchip, 5);
        EXPECT_EQ(dynamic_cast<Trap*>(laid.get())->atcdmg, 10);
        EXPECT_EQ((std::pair{sprite->x, sprite->y}), c.laid);
        EXPECT_EQ(sprite->rect.left, c.laid.first * 32 - sprite->offsetx);
        EXPECT_EQ(sprite->rect.top, c.laid.second * 32 - sprite->offsety);
        EXPECT_TRUE(layer->atk_flag && layer->move_flag);
    }
}

TEST_F(Traps, ABlindPlayerInsideRockHasNoCellForATrapAndTheLayingStillEnds) {
    player().condition[BLIND] = 5;
    // The rock covers the player's own cell and all eight around it, so no draw can be accepted.
    // Drawing again until one fits would hang here; the laying has to give up and still play its
    // frames.
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 11; ++x) dungeon().map[y][x] = dungeon().teisuu.wall;
    const auto layer = foe({14, 14});
    lays(layer);
    run_until([] { return game_state == SET_TRAP; });
    const auto sprite = std::dynamic_pointer_cast<SetTrap>(game->all.sprites().at(0));
    const auto over_the_enemy = std::pair{sprite->rect.left, sprite->rect.top};
    EXPECT_EQ(run_until([] { return game_state != SET_TRAP; }), 33) << "32 frames shown, the end on the next";
    EXPECT_EQ(game_state, ENEMY_TECHNIQUE);
    EXPECT_TRUE(trap_cells().empty());
    EXPECT_EQ((std::pair{sprite->rect.left, sprite->rect.top}), over_the_enemy);
    EXPECT_FALSE(sprite->alive());
    EXPECT_LT(run_to_the_player(), 3000);
}

TEST_F(Traps, EnemiesLayingInOneTurnEachLayOneAndEndTogether) {
    const auto one = foe({14, 14}), two = foe({5, 5}), fallen = foe({3, 3});
    for (const auto& e : {one, fallen, two}) lays(e);
    // Off the floor but still queued, like an enemy that falls before its action is played. It
    // sits in the middle of the queue, so the check of the layers also shows that the others keep
    // their order.
    std::erase(dungeon().exist_charas, fallen);
    draw_cell({9, 9});
    draw_cell({9, 9});
    run_until([] { return game_state == SET_TRAP; });
    std::vector<const Enemy*> layers;
    for (const auto& s : game->all.sprites()) layers.push_back(std::dynamic_pointer_cast<SetTrap>(s)->attack.get());
    EXPECT_EQ(layers, (std::vector<const Enemy*>{one.get(), two.get()})) << "one that fell lays nothing";
    for (const auto& e : {one, two, fallen}) EXPECT_TRUE(e->atk_flag && e->move_flag);
    EXPECT_TRUE(dungeon().etrap.empty());
    EXPECT_FALSE(phase().etrap_flag);
    run_until([] { return game_state != SET_TRAP; });
    EXPECT_EQ(game->all.size(), 0u) << "both sprites end in one frame";
    EXPECT_EQ(trap_cells(), (std::vector<std::pair<int, int>>{{9, 9}, {9, 9}}));
    EXPECT_EQ(count(shown(), "敵が罠を設置"), 1);
}

TEST_F(Traps, AFallenLayerAloneLeavesThePhaseToTheNextTechniqueAtOnce) {
    const auto fallen = foe({3, 3}), caster = foe({5, 5});
    lays(fallen);
    std::erase(dungeon().exist_charas, fallen);
    caster->atk_flag = caster->move_flag = false;
    dungeon().add_buff[POWER].push_back(caster);
    run_to_the_player();
    ASSERT_GE(trace.size(), 2u);
    // Dropping the only layer costs no frame: this single step begins in the enemies' phase and
    // already ends in the animation of the caster queued behind it.
    EXPECT_EQ(trace[1].from, ENEMY_TECHNIQUE);
    EXPECT_EQ(trace[1].to, ATTACK_ANIMATION) << "the tell follows in the same call";
    EXPECT_EQ(frames_in(SET_TRAP), 0);
    EXPECT_TRUE(trap_cells().empty());
    EXPECT_TRUE(fallen->atk_flag && fallen->move_flag);
    EXPECT_FALSE(phase().etrap_flag);
    EXPECT_TRUE(dungeon().etrap.empty());
}

TEST_F(Traps, APlayerWalkingOntoALaidTrapSpringsIt) {
    const auto layer = foe({14, 14});
    lays(layer);
    draw_cell({10, 11});
    run_to_the_player();
    ASSERT_EQ(trap_cells(), (std::vector<std::pair<int, int>>{{10, 11}}));
    layer->tern = 1000;  // it does nothing more
    hold(trace.back().frame + 1, SDLK_DOWN);
    run_until([] { return game_state == TRIGGER; });
    EXPECT_EQ((std::pair{player().x, player().y}), (std::pair{10, 11}));
    EXPECT_TRUE(trap_cells().empty());
    // Read once the spring has begun but before its hit, so nothing lost earlier in the test
    // enters the difference of 10.
    const double hp = player().status.at(HP);
    run_to_the_player();
    EXPECT_DOUBLE_EQ(player().status.at(HP), hp - 10);
    EXPECT_EQ(launches(), (std::vector<int>{SET_TRAP, DUNGEON_MESSAGE, TRIGGER, DUNGEON_MESSAGE}));
}

}  // namespace
}  // namespace osk
