#include "actors/player.hpp"

#include "actors/enemy.hpp"
#include "core/globals.hpp"
#include "core/random.hpp"
#include "field/event.hpp"
#include "small_world.hpp"

#include <gtest/gtest.h>

namespace osk {
namespace {

// A 10 by 10 town of grass (chip 0) with a wall at (5, 3), hungry ground
// (chip 2) at (1, 1), a townsperson at (3, 5), a counter tile (chip 41)
// at (2, 7) with a merchant beyond it at (2, 8); the player at (4, 4); and
// a dungeon floor of the same cells.
class PlayerTest : public test::SmallWorldTest {
protected:
    void SetUp() override {
        SmallWorldTest::SetUp();
        std::vector<int> movable(42, 1);
        movable[1] = 0;
        movable[2] = 2;
        movable[41] = 0;
        chips(movable);
        MapFile cells = grid(10);
        cells.cells[3][5] = 1;
        cells.cells[1][1] = 2;
        add_town("town", cells,
                 "CHARA,elder,3,5,0,0,こんにちは\nOBJECT,2,7,41\nCHARA,elder,2,8,0,0,いらっしゃい\n"
                 "TALK,6,6,0,due,-1,0,1,1,1\nTALK,7,7,0,later,-1,4,1,1,1\n");
        world.add("data", "due.dat", "TALK,elder,3,始まり\n");
        world.add("data", "later.dat", "TALK,elder,3,まだ\n");
        build_world("town", {4, 4});
        dungeon->map = cells.cells;
        dungeon->row = dungeon->col = 10;
    }
    void hold(const std::vector<SDL_Keycode>& keys) {
        media::release_all_keys();
        for (SDL_Keycode k : keys) media::push_key(k, true);
        SDL_Event e;
        while (media::poll_event(e)) {
        }
    }
    // One frame of the player on the town map.
    void frame() { player->update(*town, *dungeon, *msgwnd, *damage, *enemytcnq); }
};

TEST_F(PlayerTest, KeysChooseOneStepOrATurn) {
    struct Case {
        const char* name;
        std::pair<int, int> from;
        std::vector<SDL_Keycode> keys;
        int direction;
        std::pair<int, int> to;  // where the player stands nine frames later
    };
    const std::vector<Case> cases = {
        {"down beats up", {4, 4}, {SDLK_DOWN, SDLK_UP}, DOWN, {4, 5}},
        {"left beats right", {4, 4}, {SDLK_LEFT, SDLK_RIGHT}, LEFT, {3, 4}},
        {"two arrows make a diagonal", {6, 4}, {SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT}, DOWNLEFT, {5, 5}},
        {"Ctrl with one arrow: nothing, not even a turn", {4, 4}, {SDLK_LCTRL, SDLK_UP}, DOWN, {4, 4}},
        {"Ctrl with two arrows", {8, 8}, {SDLK_RCTRL, SDLK_UP, SDLK_RIGHT}, UPRIGHT, {9, 7}},
        {"Shift turns in place", {4, 4}, {SDLK_LSHIFT, SDLK_LEFT}, LEFT, {4, 4}},
        {"A turns in place, diagonals too", {4, 4}, {SDLK_a, SDLK_UP, SDLK_LEFT}, UPLEFT, {4, 4}},
        {"a wall turns the player", {5, 2}, {SDLK_DOWN}, DOWN, {5, 2}},
        {"a townsperson blocks", {3, 4}, {SDLK_DOWN}, DOWN, {3, 4}},
        {"no cutting the corner of a wall", {4, 2}, {SDLK_DOWN, SDLK_RIGHT}, DOWNRIGHT, {4, 2}},
        {"off the edge of the map", {0, 4}, {SDLK_LEFT}, LEFT, {0, 4}},
    };
    for (const auto& c : cases) {
        player->set_pos(c.from.first, c.from.second, DOWN);
        player->moving = false;
        hold(c.keys);
        frame();
        EXPECT_EQ(player->direction, c.direction) << c.name;
        const bool steps = c.to != c.from;
        EXPECT_EQ(player->moving, steps) << c.name;
        EXPECT_EQ(player->z, !steps) << c.name;
        media::release_all_keys();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ((std::pair{player->x, player->y}), c.from) << c.name << " slide frame " << i;
            frame();
        }
        EXPECT_EQ((std::pair{player->x, player->y}), c.to) << c.name;
        EXPECT_FALSE(player->moving) << c.name;
        EXPECT_EQ(player->rect.topleft(), (std::pair{c.to.first * 32, c.to.second * 32})) << c.name;
    }
    // Passing diagonally between two figures on the side cells.
    town->charas.push_back(std::make_shared<Character>("elder", std::pair{5, 6}, 0, 0, "x"));
    town->charas.push_back(std::make_shared<Character>("elder", std::pair{4, 7}, 0, 0, "y"));
    player->set_pos(4, 6, DOWN);
    hold({SDLK_DOWN, SDLK_RIGHT});
    frame();
    EXPECT_TRUE(player->moving);
}

// Hunger on the dungeon floor, the player on it.
class PlayerHunger : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        dungeon->charas = {player};
        dungeon->exist_charas = {player};
    }
};

TEST_F(PlayerHunger, AStepOnPlainGroundChargesByStrengthAndRegainsHitPoints) {
    // With POWER 120: 0.1 * 120.01 / 120 of the gauge and 0.2 hit points.
    player->status[HP] = 50;
    player->stomach(*dungeon, *msgwnd, 0.01);
    EXPECT_NEAR(player->status.at(STOMACH), 100 - 0.1 * 120.01 / 120, 1e-9);
    EXPECT_NEAR(player->status.at(HP), 50.2, 1e-9);
    EXPECT_NEAR(player->status.at(POWER), 120.01, 1e-9);
}

TEST_F(PlayerHunger, HungryGroundAndConditionsRaiseTheChargeAndAStomachDollHalvesIt) {
    // Hungry ground, possessed and cursed (doubled once), and a stomach doll halving it.
    player->set_pos(1, 1, DOWN);
    player->status = Status{{STOMACH, 100}, {HP, 100}, {POWER, 120}, {MONEY, 0}, {FORM, HUMAN}, {SPEED, 1}};
    player->condition[HOST] = 1;
    player->condition[CURSE] = 1;
    player->status.equipment = std::make_shared<Doll>(std::pair{0, 0}, 0, "腹もち人形", std::pair{STOMACH, 0.5});
    player->stomach(*dungeon, *msgwnd, 0);
    EXPECT_NEAR(player->status.at(STOMACH), 100 - 15 * 2 * 0.5, 1e-9);
    EXPECT_NEAR(player->status.at(HP), 100, 1e-9);  // no regain while possessed
}

TEST_F(PlayerHunger, BlindnessChargesThreeWhateverTheGround) {
    player->condition[BLIND] = 2;
    player->status[STOMACH] = 50;
    player->stomach(*dungeon, *msgwnd, 0);
    EXPECT_NEAR(player->status.at(STOMACH), 47, 1e-9);
}

TEST_F(PlayerHunger, EmptyingLeavesExactlyZeroWithAMessage) {
    player->status[STOMACH] = 0.05;
    msgwnd->hide();
    player->stomach(*dungeon, *msgwnd, 0.01);
    EXPECT_EQ(player->status.at(STOMACH), 0);
    EXPECT_EQ(msgwnd->text[0], "腹");
}

TEST_F(PlayerHunger, StarvingTakesStrengthThenHitPointsThenHandsTheTurnOn) {
    // Strength to 120 (with the warning), then hit points, then the turn is handed on.
    player->status[POWER] = 120.5;
    player->hunger(*msgwnd);
    EXPECT_EQ(player->status.at(POWER), 120);
    player->status[HP] = 0.5;
    player->hunger(*msgwnd);
    EXPECT_NEAR(player->status.at(HP), -0.5, 1e-9);
    set_game_state(DUNGEON_FIELD);
    player->hunger(*msgwnd);
    EXPECT_EQ(game_state, WAITING);
}

TEST_F(PlayerHunger, RecoveryCapsAtAHundred) {
    player->status[HP] = 99.9;
    player->recovery(HP, 0.2);
    EXPECT_EQ(player->status.at(HP), 100);
}

TEST_F(PlayerHunger, AnActionsChargeScalesByStrengthBeforeItsGain) {
    player->status[STOMACH] = 50;
    player->status[POWER] = 240;
    player->setstmch(*msgwnd, 1, 10);
    EXPECT_NEAR(player->status.at(STOMACH), 48, 1e-9);
    EXPECT_EQ(player->status.at(POWER), 250);
}

TEST_F(PlayerTest, TurnCounterAndItsUpkeep) {
    dungeon->tern = 0;
    // Speed product 2: every second call advances the floor's turn.
    player->buff[SPEED] = 2;
    std::vector<int> terns;
    for (int i = 0; i < 4; ++i) {
        player->count_tern(*dungeon, *msgwnd);
        terns.push_back(dungeon->tern);
    }
    EXPECT_EQ(terns, (std::vector<int>{0, 1, 1, 2}));
    // The speed buff holds five calls and goes with the sixth.
    player->buff[SPEED] = 0;
    player->s_tern = 0;
    set_game_state(DUNGEON_FIELD);
    for (int i = 0; i < 5; ++i) player->count_tern(*dungeon, *msgwnd);
    EXPECT_EQ(player->buff.at(SPEED), 0);
    EXPECT_EQ(game_state, DUNGEON_FIELD);
    player->count_tern(*dungeon, *msgwnd);
    EXPECT_EQ(player->buff.at(SPEED), 1);
    EXPECT_EQ(game_state, DUNGEON_MESSAGE);
    // Blindness and binding count down.
    player->condition[BLIND] = 1;
    player->condition[BIND] = 2;
    player->count_tern(*dungeon, *msgwnd);
    EXPECT_EQ(player->condition.at(BLIND), 0);
    EXPECT_EQ(player->condition.at(BIND), 1);
    // Poison and curse every 20th turn: 6 hit points, strength floored at 120.
    player->condition[POISON] = player->condition[CURSE] = 1;
    player->status[HP] = 50;
    player->status[POWER] = 121;
    dungeon->tern = 19;
    player->count_tern(*dungeon, *msgwnd);
    EXPECT_EQ(dungeon->tern, 20);
    EXPECT_EQ(player->status.at(HP), 44);
    EXPECT_EQ(player->status.at(POWER), 120);
    player->count_tern(*dungeon, *msgwnd);  // turn 21: nothing
    EXPECT_EQ(player->status.at(HP), 44);
    // Falling below 0 hands the game to the enemies, where the faint comes.
    player->status[HP] = 5;
    dungeon->tern = 39;
    set_game_state(DUNGEON_FIELD);
    player->count_tern(*dungeon, *msgwnd);
    EXPECT_EQ(player->status.at(HP), 0);
    EXPECT_EQ(game_state, ENEMY_TECHNIQUE);
}

TEST_F(PlayerTest, DamageRollSoundsFormChangeAndFainting) {
    rng().seed(7);
    Enemy foe("elder", {1, 1}, DOWN, STOP, *dungeon, Status{{HP, 10}, {DEFENSE, 100}}, {0, 0, 0, 0});
    for (int i = 0; i < 200; ++i) {
        const double d = player->dmg_calculate(foe);
        EXPECT_GE(d, 16);
        EXPECT_LE(d, 20);
    }
    foe.status[DEFENSE] = 150;
    EXPECT_EQ(player->dmg_calculate(foe), 1);
    foe.status[DEFENSE] = 100;
    player->buff[POWER] = 2;
    const double strong = player->dmg_calculate(foe);
    EXPECT_GE(strong, 112);
    EXPECT_LE(strong, 140);
    // The form change at 250: on a floor the enemies wait for it, on a town
    // map it runs over the town and nothing waits.
    player->status[POWER] = 250;
    set_game_state(DUNGEON_FIELD);
    player->transform(*dungeon, *enemytcnq);
    EXPECT_EQ(game_state, TRANSFORM);
    EXPECT_TRUE(enemytcnq->pause_flag);
    EXPECT_FALSE(player->transform_in_town);
    EXPECT_FALSE(player->revival);
    enemytcnq->pause_flag = false;
    set_game_state(FIELD);
    player->transform(*town, *enemytcnq);
    EXPECT_EQ(game_state, TRANSFORM);
    EXPECT_TRUE(player->transform_in_town);
    EXPECT_FALSE(enemytcnq->pause_flag);
    player->status[FORM] = RYU;
    set_game_state(DUNGEON_FIELD);
    player->transform(*dungeon, *enemytcnq);
    EXPECT_EQ(game_state, DUNGEON_FIELD);
    player->status[POWER] = 249.99;
    player->transform(*dungeon, *enemytcnq);
    EXPECT_EQ(game_state, TRANSFORM);
    EXPECT_FALSE(player->transform_in_town);
    // Fainting: a paid revival, a collapse from hunger, then the end.
    dungeon->exist_charas = {player};
    player->status = Status{{STOMACH, 0}, {HP, 0}, {POWER, 125}, {MONEY, 1000}, {FORM, HUMAN}, {SPEED, 1}};
    player->unconscious(*dungeon, *msgwnd, *damage, *enemytcnq);
    EXPECT_EQ(game_state, TRANSFORM);
    EXPECT_TRUE(player->revival);
    EXPECT_EQ(player->status.at(MONEY), 0);
    EXPECT_EQ(player->status.at(POWER), 120);
    player->revival = false;
    player->unconscious(*dungeon, *msgwnd, *damage, *enemytcnq);
    EXPECT_EQ(game_state, DUNGEON_DAMAGE);
    EXPECT_EQ(damage->receive, player);
    EXPECT_NEAR(player->status.at(STOMACH), 0.01, 1e-12);
    dungeon->tern = 5;
    player->unconscious(*dungeon, *msgwnd, *damage, *enemytcnq);
    EXPECT_EQ(game_state, GAME_OVER);
    EXPECT_TRUE(dungeon->exist_charas.empty());
    EXPECT_EQ(dungeon->tern, 0);
}

TEST_F(PlayerTest, SteppingOntoEvents) {
    // A move event asks on the town map; items and money do nothing there.
    town->events.push_back(std::make_shared<MoveEvent>(std::pair{4, 4}, 0, "next", std::pair{1, 1}, 0, "行く？"));
    player->footstep(*town, *dungeon, *msgwnd);
    EXPECT_EQ(game_state, TALK);
    EXPECT_EQ(msgwnd->next_state, MOVE_SELECT);
    town->events.clear();
    set_game_state(FIELD);
    town->events.push_back(std::make_shared<Money>(std::pair{4, 4}, 30));
    player->footstep(*town, *dungeon, *msgwnd);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_EQ(player->status.at(MONEY), 500);
    // In the dungeon: a trap is queued once, money and items are taken.
    dungeon->events.clear();
    auto trap = std::make_shared<Trap>(std::pair{4, 4}, 5);
    dungeon->events.push_back(trap);
    player->footstep(*dungeon, *town, *msgwnd);
    player->footstep(*dungeon, *town, *msgwnd);
    EXPECT_EQ(dungeon->trigger.size(), 1u);
    dungeon->events = {std::make_shared<Money>(std::pair{4, 4}, 30)};
    msgwnd->hide();
    player->footstep(*dungeon, *town, *msgwnd);
    EXPECT_EQ(player->status.at(MONEY), 530);
    EXPECT_EQ(game_state, WAITING);
    EXPECT_TRUE(dungeon->events.empty());
    EXPECT_EQ(msgwnd->text[0], "3");
    for (int i = 0; i < 10; ++i) {
        dungeon->events = {std::make_shared<Food>(std::pair{4, 4}, 21, "姫りんご", std::pair{STOMACH, 15.0})};
        player->footstep(*dungeon, *town, *msgwnd);
    }
    EXPECT_EQ(bag->item_stock.size(), 10u);
    dungeon->events = {std::make_shared<Food>(std::pair{4, 4}, 21, "姫りんご", std::pair{STOMACH, 15.0})};
    player->footstep(*dungeon, *town, *msgwnd);
    EXPECT_EQ(bag->item_stock.size(), 10u);  // a full bag leaves it lying
    EXPECT_EQ(dungeon->events.size(), 1u);
    EXPECT_EQ(game_state, WAITING);
}

TEST_F(PlayerTest, TalkingAcrossACounterAndStartingStories) {
    // Facing down across the counter at (2, 7): the merchant at (2, 8), turned up.
    player->set_pos(2, 6, DOWN);
    auto merchant = std::get<std::shared_ptr<Character>>(player->talk(*town));
    EXPECT_EQ(merchant->message.value(), "いらっしゃい");
    EXPECT_EQ(merchant->direction, UP);
    // Facing left at the townsperson on (3, 5): turned right, its picture a mirrored row.
    player->set_pos(4, 5, LEFT);
    auto elder = std::get<std::shared_ptr<Character>>(player->talk(*town));
    EXPECT_EQ(elder->direction, RIGHT);
    EXPECT_NE(elder->image, nullptr);
    // Nothing ahead.
    player->set_pos(9, 0, UP);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(player->talk(*town)));
    // A due story starts, a later one does not.
    auto due = std::dynamic_pointer_cast<TalkEvent>(town->get_event(6, 6));
    auto later = std::dynamic_pointer_cast<TalkEvent>(town->get_event(7, 7));
    player->start_story(*later, *town, *dungeon, *msgwnd);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_TRUE(town->bgm_play);
    player->start_story(*due, *town, *dungeon, *msgwnd);
    EXPECT_EQ(game_state, TALK);
    EXPECT_EQ(game_story, 1);
    EXPECT_FALSE(town->bgm_play);
    EXPECT_EQ(msgwnd->text[0], "始");
}

}  // namespace
}  // namespace osk
