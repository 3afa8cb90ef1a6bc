// The sample world played headless from the title, as a player would:
// keys into the event queue, one frame at a time.
#include "actors/enemy.hpp"
#include "assets/archive.hpp"
#include "combat/fight_watch.hpp"
#include "core/globals.hpp"
#include "core/random.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"

#include <SDL_mixer.h>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace osk {
namespace {

// A fresh game on the title, played by keys one frame at a time.
class Playthrough : public test::GameTest {
protected:
    // One frame of the game; checked against what a fight must never come
    // to when the test watches.
    void tick() {
        const int from = game_state;
        game->frame(clock);
        ++frames_played;
        if (!watching) return;
        auto found = watch.check(*game, from);
        for (const std::string& v : test::FightWatch::check_player(*game->player)) found.push_back(v);
        for (const std::string& v : found) ADD_FAILURE() << "frame " << frames_played << ": " << v;
    }
    // A key pressed and released, then one frame.
    void play_key(SDL_Keycode k) {
        key(k);
        tick();
    }
    // Frames until `done`, paging every message on the way; false on a time-out.
    bool play_until(const std::function<bool()>& done, int limit = 6000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if ((game_state == TALK || game_state == DUNGEON_TALK) && game->msgwnd->is_visible) {
                ++pages;
                if (game->chrwnd->is_visible || game->chrwnd2->is_visible) ++portrait_pages;
                play_key(SDLK_z);
            } else {
                tick();
            }
        }
        return done();
    }
    // One step by the arrow keys toward a neighbouring cell, held until the
    // slide starts, then frames until it ends.
    bool step_to(int tx, int ty) {
        Player& p = *game->player;
        const int dx = tx - p.x, dy = ty - p.y;
        std::vector<SDL_Keycode> keys;
        if (dx < 0) keys.push_back(SDLK_LEFT);
        if (dx > 0) keys.push_back(SDLK_RIGHT);
        if (dy < 0) keys.push_back(SDLK_UP);
        if (dy > 0) keys.push_back(SDLK_DOWN);
        for (SDL_Keycode k : keys) media::push_key(k, true);
        const bool started = play_until([&] { return p.moving; }, 60);
        for (SDL_Keycode k : keys) media::push_key(k, false);
        tick();
        return started && play_until([&] { return !p.moving; }, 60);
    }
    // The cells from the player's cell to `goal` by the player's own rules
    // (eight ways, no cutting the corner of rock), over cells that hold no
    // map object but the goal; empty when there is no way.
    // With `up_to`, the goal is a figure's cell: the way leads next to it.
    std::vector<std::pair<int, int>> way_to(std::pair<int, int> goal, bool up_to = false) {
        Dungeon& d = *game->dungeon;
        Player& p = *game->player;
        auto free = [&](int x, int y) {
            if (up_to && std::pair{x, y} == goal) return true;
            if (std::pair{x, y} != goal && d.get_event(x, y)) return false;
            return d.is_movable(x, y, p);
        };
        std::map<std::pair<int, int>, std::pair<int, int>> from;
        std::deque<std::pair<int, int>> open{{p.x, p.y}};
        from[{p.x, p.y}] = {p.x, p.y};
        while (!open.empty()) {
            const auto [x, y] = open.front();
            open.pop_front();
            if (std::pair{x, y} == goal) break;
            for (const auto& [sx, sy] : DIRECTION_STEP) {
                const int nx = x + sx, ny = y + sy;
                if (from.count({nx, ny}) || !free(nx, ny)) continue;
                if (sx != 0 && sy != 0 && (!d.is_movable(nx, y, p, true) || !d.is_movable(x, ny, p, true))) continue;
                from[{nx, ny}] = {x, y};
                open.push_back({nx, ny});
            }
        }
        std::vector<std::pair<int, int>> way;
        if (!from.count(goal)) return way;
        for (auto c = goal; c != std::pair{p.x, p.y}; c = from[c]) way.insert(way.begin(), c);
        return way;
    }
    // Walks to `goal` step by step, finding the way again before each step,
    // since figures on the floor move and may stand in it for a while; false
    // when the goal stays out of reach.
    // A figure that never moves may stand in the only passage: then the
    // player shuts its eyes (holds "c") and gropes its way through the rock.
    // With `fight`, the player tends to itself and fights on the way (`tend`)
    // and its hit points are its own affair.
    bool walk_to(std::pair<int, int> goal, bool fight = false) {
        Player& p = *game->player;
        int stuck = 0;
        bool eyes_shut = false;
        auto open_eyes = [&] {
            if (eyes_shut) media::push_key(SDLK_c, false);
            eyes_shut = false;
        };
        for (int tries = 0; tries < 2000; ++tries) {
            // Without `fight` the way is what this walk is about, not the
            // fights on it: the player is kept on its feet.
            if (!fight) p.status[HP] = 100;
            if (in(GAME_OVER)) return false;
            if (std::pair{p.x, p.y} == goal) {
                open_eyes();
                return true;
            }
            if (fight && !eyes_shut && tend()) continue;
            if (eyes_shut && !in(BLIND_STATE)) open_eyes();  // the enemies' turn opened them
            if (!eyes_shut && stuck >= 5 && (in(DUNGEON_FIELD) || in(DUNGEON_MESSAGE))) {
                media::push_key(SDLK_c, true);
                tick();
                eyes_shut = true;
            }
            auto way = way_to(goal);
            if (way.empty() && stuck % 20 == 19) {
                // Someone stands on the goal itself and keeps beside the
                // player: step aside so that it follows.
                for (const auto& [sx, sy] : DIRECTION_STEP)
                    if (game->dungeon->is_movable(p.x + sx, p.y + sy, p)) {
                        way = {{p.x + sx, p.y + sy}};
                        break;
                    }
            }
            if (way.empty() || !step_to(way[0].first, way[0].second)) {
                ++stuck;
                for (int i = 0; i < 8; ++i) tick();
            } else {
                stuck = 0;
            }
        }
        open_eyes();
        return false;
    }
    // The floor's only move event.
    std::shared_ptr<MoveEvent> stairs() const {
        std::shared_ptr<MoveEvent> found;
        for (const auto& e : game->dungeon->events)
            if (auto m = std::dynamic_pointer_cast<MoveEvent>(e)) found = m;
        return found;
    }
    // ---- the player's side of a fight ----

    // The player may act: on the floor, standing, not barred.
    static bool may_act() {
        const Player& p = *game->player;
        return (in(DUNGEON_FIELD) || in(DUNGEON_MESSAGE)) && !p.moving && p.a_tern == 0 && p.z;
    }
    // Frames until the player may act again or has left the floor. Each
    // avoid window is met with "z" held, as a player who knows the window
    // does; messages are paged.
    bool play_turn(int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (may_act() || in(FIELD) || in(GAME_OVER) || in(TITLE) || in(DUNGEON_MOVE_SELECT)) {
                media::push_key(SDLK_z, false);
                return true;
            }
            media::push_key(SDLK_z, in(AVOID));
            if (in(DUNGEON_TALK) && game->msgwnd->is_visible) {
                media::push_key(SDLK_z, false);
                play_key(SDLK_z);
            } else {
                tick();
            }
        }
        media::push_key(SDLK_z, false);
        return false;
    }
    // Moves a menu's cursor to `row` by the arrow keys.
    void choose(const int& cursor, int row) {
        for (int i = 0; i < 12 && cursor != row; ++i) play_key(SDLK_DOWN);
    }
    // The enemy on the floor next to the player that stands still; none: null.
    std::shared_ptr<Enemy> foe_beside() const {
        const Player& p = *game->player;
        for (const auto& c : game->dungeon->exist_charas) {
            auto e = std::dynamic_pointer_cast<Enemy>(c);
            if (e && !e->moving && std::abs(e->x - p.x) <= 1 && std::abs(e->y - p.y) <= 1) return e;
        }
        return nullptr;
    }
    // Turns to `foe` without stepping ("a" held with the arrows), then "z".
    bool strike(const Enemy& foe) {
        Player& p = *game->player;
        const std::pair<int, int> d{foe.x - p.x, foe.y - p.y};
        const auto& steps = DIRECTION_STEP;
        const int dir = static_cast<int>(std::find(steps.begin(), steps.end(), d) - steps.begin());
        std::vector<SDL_Keycode> keys;
        if (d.first < 0) keys.push_back(SDLK_LEFT);
        if (d.first > 0) keys.push_back(SDLK_RIGHT);
        if (d.second < 0) keys.push_back(SDLK_UP);
        if (d.second > 0) keys.push_back(SDLK_DOWN);
        media::push_key(SDLK_a, true);
        for (SDL_Keycode k : keys) media::push_key(k, true);
        for (int i = 0; i < 10 && p.direction != dir; ++i) tick();
        for (SDL_Keycode k : keys) media::push_key(k, false);
        media::push_key(SDLK_a, false);
        tick();
        if (p.direction != dir || !may_act()) return play_turn();
        ++blows;
        play_key(SDLK_z);
        return play_turn();
    }
    // The bag's first food of effect `key`; -1 when there is none.
    static int food_of(int key) {
        const auto& bag = game->itemcmdwnd->item_stock;
        for (std::size_t i = 0; i < bag.size(); ++i)
            if (dynamic_cast<const Food*>(bag[i].get()) && bag[i]->status.first == key) return static_cast<int>(i);
        return -1;
    }
    // Eats the bag's entry `row` from the dungeon's menu.
    bool eat(int row) {
        play_key(SDLK_SPACE);
        if (!in(DUNGEON_COMMAND)) return play_turn();
        choose(game->dgncmdwnd->command, 0);
        play_key(SDLK_z);  // もちもの
        choose(game->itemcmdwnd->command, row);
        play_key(SDLK_z);
        choose(game->itemslctwnd->command, 0);
        play_key(SDLK_z);  // 使う
        ++meals;
        return play_turn();
    }
    // Picks up what lies underfoot, while the bag has room.
    bool pick_up() {
        play_key(SDLK_SPACE);
        if (!in(DUNGEON_COMMAND)) return play_turn();
        choose(game->dgncmdwnd->command, 1);
        play_key(SDLK_z);  // あしもと
        if (in(FOOT_COMMAND)) {
            choose(game->footcmdwnd->command, 1);
            play_key(SDLK_z);  // 拾う
            ++pickups;
        }
        return play_turn();
    }
    // What a careful player does before the next step: eats when weak or
    // hungry, picks up food lying underfoot, and fights whoever stands next
    // to it. True when it did something (the floor has changed since).
    bool tend() {
        if (!may_act()) return play_turn(), true;
        Player& p = *game->player;
        if (p.status.at(HP) < 60 && food_of(HP) >= 0) return eat(food_of(HP)), true;
        if (p.status.at(STOMACH) < 30 && food_of(STOMACH) >= 0) return eat(food_of(STOMACH)), true;
        const auto underfoot = std::dynamic_pointer_cast<Food>(game->dungeon->get_event(p.x, p.y));
        if (underfoot && game->itemcmdwnd->item_stock.size() < 10 && !picked.count(underfoot.get())) {
            picked.insert(underfoot.get());
            return pick_up(), true;
        }
        // Beset by several on its trail: the special attack over the whole view.
        int hunting = 0;
        for (const auto& c : game->dungeon->exist_charas)
            if (auto e = std::dynamic_pointer_cast<Enemy>(c))
                hunting += e->player_find && std::abs(e->x - p.x) <= 3 && std::abs(e->y - p.y) <= 3;
        if (hunting >= 2 && p.condition.at(BIND) == 0) {
            ++specials;
            media::push_key(SDLK_LSHIFT, true);
            play_key(SDLK_x);
            media::push_key(SDLK_LSHIFT, false);
            return play_turn(), true;
        }
        if (auto foe = foe_beside()) return strike(*foe), true;
        return false;
    }
    // Buys each of `names` at the shop the player faces.
    void buy(const std::vector<std::string>& names) {
        play_key(SDLK_z);
        ASSERT_TRUE(play_until([] { return in(SHOP_FIRST); }));
        choose(game->shopcmdwnd->command, 0);
        play_key(SDLK_z);  // 買い物
        ASSERT_TRUE(play_until([] { return in(SHOP_PRODUCTS); }));
        for (const std::string& name : names) {
            const auto& goods = game->procmdwnd->item_stock;
            const auto it = std::find_if(goods.begin(), goods.end(), [&](const auto& g) { return g->name == name; });
            ASSERT_NE(it, goods.end()) << name;
            choose(game->procmdwnd->command, static_cast<int>(it - goods.begin()));
            play_key(SDLK_z);
            ASSERT_TRUE(play_until([] { return in(SHOP_SECOND); }));
            play_key(SDLK_z);  // はい
            ASSERT_TRUE(play_until([] { return in(SHOP_PRODUCTS); }));
        }
        play_key(SDLK_x);
        ASSERT_TRUE(play_until([] { return in(SHOP_FIRST); }));
        choose(game->shopcmdwnd->command, 2);
        play_key(SDLK_z);  // とじる
        ASSERT_TRUE(play_until([] { return in(FIELD); }));
    }
    int blows = 0, meals = 0, pickups = 0, specials = 0;
    std::set<const Item*> picked;

    static bool in(int state) { return game_state == state; }
    int pages = 0, portrait_pages = 0;
    test::FightWatch watch;
    bool watching = false;
    int frames_played = 0;
};

TEST_F(Playthrough, OpeningShopEquipmentAndTravel) {
    Player& p = *game->player;
    auto& bag = game->itemcmdwnd->item_stock;

    // A new game: the town is built and the opening plays on the start cell.
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return !in(FIELD_CREATE); }));
    EXPECT_EQ(game->map->name, "field1");
    ASSERT_TRUE(play_until([] { return in(FIELD); }));
    EXPECT_GE(pages, 5);
    EXPECT_GE(portrait_pages, 5);
    EXPECT_EQ(game_story, 1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_FALSE(game->msgwnd->is_visible);
    EXPECT_EQ(game->effects.size(), 0u);  // the opening's overlays are gone

    // The shop: talk across the counter, buy an apple and a doll.
    p.set_pos(23, 10, UP);
    play_key(SDLK_z);  // the shop's sign
    ASSERT_TRUE(play_until([] { return in(SHOP_FIRST); }));
    play_key(SDLK_z);  // 買い物
    ASSERT_TRUE(play_until([] { return in(SHOP_PRODUCTS); }));
    play_key(SDLK_z);  // 姫りんご, 30
    ASSERT_TRUE(play_until([] { return in(SHOP_SECOND); }));
    play_key(SDLK_z);  // はい
    ASSERT_TRUE(play_until([] { return in(SHOP_PRODUCTS); }));
    EXPECT_EQ(p.status.at(MONEY), 470);
    for (int i = 0; i < 8; ++i) play_key(SDLK_DOWN);  // 毒よけ人形, 400
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(SHOP_SECOND); }));
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(SHOP_PRODUCTS); }));
    EXPECT_EQ(p.status.at(MONEY), 70);
    ASSERT_EQ(bag.size(), 2u);
    EXPECT_EQ(bag[1]->name, "毒よけ人形");
    play_key(SDLK_x);
    ASSERT_TRUE(play_until([] { return in(SHOP_FIRST); }));
    play_key(SDLK_DOWN);
    play_key(SDLK_DOWN);
    play_key(SDLK_z);  // とじる
    ASSERT_TRUE(play_until([] { return in(FIELD); }));

    // Equip the doll from the field menu.
    play_key(SDLK_SPACE);
    ASSERT_EQ(game_state, COMMAND);
    play_key(SDLK_z);  // もちもの
    ASSERT_EQ(game_state, ITEM_STOCK);
    play_key(SDLK_DOWN);
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(FIELD_EQUIP); }));
    play_key(SDLK_z);  // はい
    ASSERT_TRUE(play_until([] { return in(ITEM_STOCK); }));
    EXPECT_EQ(p.status.equipment, bag[1]);
    play_key(SDLK_x);
    play_key(SDLK_x);
    ASSERT_EQ(game_state, FIELD);

    // Sell the apple.
    ASSERT_EQ((std::pair{p.x, p.y}), (std::pair{23, 10}));
    ASSERT_EQ(p.direction, UP);
    play_key(SDLK_z);
    ASSERT_EQ(game_state, TALK) << p.z;
    ASSERT_TRUE(play_until([] { return in(SHOP_FIRST); }));
    play_key(SDLK_DOWN);
    play_key(SDLK_z);  // 売却
    ASSERT_TRUE(play_until([] { return in(SELL_ITEMS); }));
    play_key(SDLK_UP);  // the bag's cursor is still on the doll it equipped
    play_key(SDLK_z);   // the apple, bought at price 50
    ASSERT_TRUE(play_until([] { return in(SHOP_THIRD); }));
    play_key(SDLK_z);  // はい: sold, and back to the list of what is left
    ASSERT_TRUE(play_until([] { return in(SELL_ITEMS); }));
    play_key(SDLK_x);
    ASSERT_TRUE(play_until([] { return in(SHOP_FIRST); }));
    EXPECT_EQ(p.status.at(MONEY), 120);
    ASSERT_EQ(bag.size(), 1u);
    EXPECT_EQ(p.status.equipment, bag[0]);
    play_key(SDLK_DOWN);  // from 売却 to とじる
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(FIELD); }));

    // Walk east through the gate: its story walks the player on and into the village.
    p.set_pos(41, 17, RIGHT);
    media::push_key(SDLK_RIGHT, true);
    ASSERT_TRUE(play_until([] { return in(TALK); }, 200));
    media::push_key(SDLK_RIGHT, false);
    ASSERT_TRUE(play_until([] { return game->map->name == "village" && in(FIELD); }));
    EXPECT_GE(game_story, 4);
    EXPECT_EQ(game->map->charas.front().get(), &p);

    // And back west by the village's way out.
    p.set_pos(1, 12, LEFT);
    media::push_key(SDLK_LEFT, true);
    ASSERT_TRUE(play_until([] { return in(TALK); }, 200));
    media::push_key(SDLK_LEFT, false);
    ASSERT_TRUE(play_until([] { return in(MOVE_SELECT); }));
    play_key(SDLK_z);  // はい
    ASSERT_TRUE(play_until([] { return game->map->name == "field1" && in(FIELD); }));
    EXPECT_EQ((std::pair{p.x, p.y}), (std::pair{43, 17}));
    EXPECT_EQ(p.status.at(MONEY), 120);
    EXPECT_EQ(bag.size(), 1u);
}

TEST_F(Playthrough, DownTheCaveToTheSealedHallAndBackToTown) {
    Player& p = *game->player;
    Dungeon& d = *game->dungeon;
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(FIELD); }));

    // Into the cave by its mouth north of the town.
    p.set_pos(37, 5, UP);
    ASSERT_TRUE(step_to(37, 4));
    ASSERT_TRUE(play_until([] { return in(MOVE_SELECT); }));
    play_key(SDLK_z);  // はい
    ASSERT_EQ(game_state, DUNGEON_CREATE);
    int frames = 0;
    ASSERT_TRUE(play_until([&] { return ++frames, in(DUNGEON_FIELD); }, 100));
    EXPECT_EQ(frames, 26);  // the 25th creation step enters the field; checked on the next

    // Down three generated floors by their stairs, each walked to by the keys.
    for (int floor = 1; floor <= 3; ++floor) {
        SCOPED_TRACE("floor " + std::to_string(floor));
        ASSERT_EQ(d.name, "cave");
        ASSERT_TRUE(d.rogue);
        ASSERT_EQ(d.floor, floor);
        ASSERT_EQ(d.exist_charas.at(0).get(), &p);
        ASSERT_NE(Map::movable_type.at(static_cast<std::size_t>(d.map[p.y][p.x])), 0);
        const auto way_down = stairs();
        ASSERT_TRUE(way_down);
        ASSERT_TRUE(walk_to({way_down->x, way_down->y}));
        EXPECT_EQ((std::pair{p.x, p.y}), (std::pair{way_down->x, way_down->y}));
        ASSERT_TRUE(play_until([] { return in(DUNGEON_MOVE_SELECT); }));
        play_key(SDLK_z);  // はい
        ASSERT_EQ(game_state, DUNGEON_CREATE);
        ASSERT_TRUE(play_until([] { return in(DUNGEON_FIELD); }, 100));
    }

    // The sealed hall at the bottom: a fixed floor, entered on its arrival cell.
    EXPECT_EQ(d.name, "cave_altar");
    EXPECT_FALSE(d.rogue);
    EXPECT_EQ(d.floor, 1);
    EXPECT_EQ((std::pair{p.x, p.y}), (std::pair{9, 13}));
    EXPECT_EQ(p.direction, UP);
    EXPECT_EQ((std::pair{d.row, d.col}), (std::pair{17, 20}));

    // Up the stairs at its south end and out below the cave mouth, rested.
    p.status[HP] = 40;
    ASSERT_TRUE(walk_to({9, 15}));
    ASSERT_TRUE(play_until([] { return in(DUNGEON_MOVE_SELECT); }));
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(FIELD); }));
    EXPECT_EQ(game->map->name, "field1");
    EXPECT_EQ((std::pair{p.x, p.y}), (std::pair{37, 6}));
    EXPECT_EQ(d.floor, 0);
    EXPECT_EQ(p.status.at(HP), 100);
    EXPECT_EQ(game_story, 1);
}

TEST_F(Playthrough, TheAltarWakesTheDragonAndSendsTheHeroHome) {
    Player& p = *game->player;
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(FIELD); }));
    game_story = 5;  // the priestess of Milea has told the legend
    game->dungeon->begin("cave_altar", -3, {9, 13}, p);
    ASSERT_TRUE(play_until([] { return in(DUNGEON_FIELD); }, 100));
    ASSERT_TRUE(walk_to({9, 2}));
    ASSERT_TRUE(play_until([] { return in(FIELD_CREATE); }));  // the altar's story ends by a move home
    EXPECT_EQ(game_story, 6);
    EXPECT_EQ((std::pair{p.x, p.y}), (std::pair{37, 6}));
    ASSERT_TRUE(play_until([] { return !in(FIELD_CREATE); }));
    EXPECT_EQ(game_story, 7);                           // the homecoming starts on the arrival cell
    EXPECT_TRUE(play_until([] { return in(TITLE); }));  // the ending
}

// Before its time the altar only sends the hero back to the priestess of
// Milea, on either cell and at every step the hero can reach the hall in,
// as often as the hero steps on it; the story does not move on.
TEST_F(Playthrough, TheAltarBeforeItsTimeSendsTheHeroBackToMilea) {
    Player& p = *game->player;
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(FIELD); }));
    // The last page the message window showed, its blank cells left out.
    auto last_page = [&] {
        std::string shown;
        for (const std::string& c : game->msgwnd->text)
            if (c != MessageWindow::BLANK) shown += c;
        return shown;
    };
    for (int step : {1, 2, 4}) {
        SCOPED_TRACE("story step " + std::to_string(step));
        game_story = step;
        game->dungeon->begin("cave_altar", -3, {9, 13}, p);
        ASSERT_TRUE(play_until([] { return in(DUNGEON_FIELD); }, 100));
        for (const auto& cell : {std::pair{9, 2}, std::pair{10, 2}, std::pair{9, 2}}) {
            ASSERT_TRUE(walk_to(cell));  // on the altar as its words begin
            ASSERT_TRUE(in(DUNGEON_TALK));
            const int before = pages;
            ASSERT_TRUE(play_until([] { return in(DUNGEON_FIELD); }, 200));
            EXPECT_EQ(pages - before, 3);
            EXPECT_NE(last_page().find("巫女さまに話を聞いてみよう"), std::string::npos) << last_page();
            EXPECT_EQ(game_story, step);
            EXPECT_EQ(game->dungeon->name, "cave_altar");
        }
    }
}

// The whole story as one player plays it, on a seeded game: the opening, the
// shop, the road to Milea and the stone by its spring, the old path into the
// cave, its three floors fought through, the sealed hall and its keepers,
// the altar, the homecoming, the ending and the title. Every frame is
// checked against what a fight must never come to.
TEST_F(Playthrough, TheWholeStoryFromTheTitleToTheEnding) {
    const char* seed = std::getenv("OSK_STORY_SEED");
    rng().seed(seed ? static_cast<std::uint32_t>(std::atoi(seed)) : 2026);
    watching = true;
    Player& p = *game->player;
    Dungeon& d = *game->dungeon;
    auto& bag = game->itemcmdwnd->item_stock;

    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(FIELD); }));
    ASSERT_EQ(game_story, 1);

    // Herbs and a dumpling for the cave.
    p.set_pos(23, 10, UP);
    buy({"薬草", "薬草", "三色だんご"});
    ASSERT_EQ(bag.size(), 3u);

    // East through the gate and along the forest road to Milea.
    p.set_pos(41, 17, RIGHT);
    media::push_key(SDLK_RIGHT, true);
    ASSERT_TRUE(play_until([] { return in(TALK); }, 200));
    media::push_key(SDLK_RIGHT, false);
    ASSERT_TRUE(play_until([] { return game->map->name == "village" && in(FIELD); }));
    ASSERT_EQ(game_story, 4);

    // The stone by the spring: the priestess opens the old path to the cave.
    p.set_pos(25, 16, UP);
    play_key(SDLK_z);
    ASSERT_TRUE(play_until([] { return in(FIELD) && !game->msgwnd->is_visible; }));
    ASSERT_EQ(game_story, 5);
    const std::pair<int, int> path{27, 12};
    for (const auto& [sx, sy] : DIRECTION_STEP)
        if (game->map->is_movable(path.first - sx, path.second - sy, p)) {
            p.set_pos(path.first - sx, path.second - sy, DOWN);
            break;
        }
    ASSERT_TRUE(step_to(path.first, path.second));
    ASSERT_TRUE(play_until([] { return in(MOVE_SELECT); }));
    play_key(SDLK_z);  // はい
    ASSERT_TRUE(play_until([] { return in(DUNGEON_FIELD); }, 100));

    // Three floors of the cave, fought through to their stairs.
    for (int floor = 1; floor <= 3; ++floor) {
        SCOPED_TRACE("floor " + std::to_string(floor));
        ASSERT_EQ(d.name, "cave");
        ASSERT_EQ(d.floor, floor);
        const auto way_down = stairs();
        ASSERT_TRUE(way_down);
        ASSERT_TRUE(walk_to({way_down->x, way_down->y}, true)) << "HP " << p.status.at(HP);
        ASSERT_TRUE(play_until([] { return in(DUNGEON_MOVE_SELECT); }));
        play_key(SDLK_z);  // はい
        ASSERT_TRUE(play_until([] { return in(DUNGEON_FIELD); }, 100));
    }

    // The sealed hall: its keepers fall, then the altar.
    ASSERT_EQ(d.name, "cave_altar");
    const auto keepers = [&] {
        int n = 0;
        for (const auto& c : d.exist_charas) n += std::dynamic_pointer_cast<Enemy>(c) != nullptr;
        return n;
    };
    for (int tries = 0; keepers() > 0 && tries < 200; ++tries) {
        std::shared_ptr<Enemy> nearest;
        for (const auto& c : d.exist_charas)
            if (auto e = std::dynamic_pointer_cast<Enemy>(c)) nearest = e;
        ASSERT_TRUE(nearest);
        // Up to the keeper, or as near as the way goes, fighting on the way.
        const auto way = way_to({nearest->x, nearest->y}, true);
        if (!tend()) {
            if (way.size() > 1) step_to(way[0].first, way[0].second);
            else
                for (int i = 0; i < 8; ++i) tick();
        }
        ASSERT_FALSE(in(GAME_OVER)) << "the hero fell to the hall's keepers";
    }
    EXPECT_EQ(keepers(), 0);
    ASSERT_TRUE(walk_to({9, 2}, true));
    ASSERT_TRUE(play_until([] { return in(FIELD_CREATE); }));
    EXPECT_EQ(game_story, 6);

    // Home at sunset, the ending, and the title again.
    ASSERT_TRUE(play_until([] { return in(TITLE); }, 20000));
    std::printf("the story took %d frames: %d blows, %d special attacks, %d meals, %d pick-ups\n", frames_played, blows,
                specials, meals, pickups);
    EXPECT_GT(blows, 0);
    EXPECT_GT(frames_played, 1000);
}

}  // namespace
}  // namespace osk
