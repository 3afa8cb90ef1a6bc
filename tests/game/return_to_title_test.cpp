// The return to the title leaves nothing of the game before it. From every
// way a game can end (a fall in a fight, giving up from the pause in a town,
// on a generated floor or on a fixed floor, the story's own ending), the next
// game is played from the title to the end of its first fight under the same
// draws and the same keys as the first game of a new process, and the two
// are held to the same trace: frame by frame, the state, the player, every
// window with its cursor and every combat object.
#include "actors/enemy.hpp"
#include "assets/archive.hpp"
#include "assets/tables.hpp"
#include "core/globals.hpp"
#include "core/random.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"
#include "laid_floor.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace osk {
namespace {

using Trace = std::vector<std::string>;

std::string name_of(const std::shared_ptr<Item>& item) { return item ? item->name : "-"; }

// Who a combat object names: nobody, the player, or someone else.
template <class Figure>
const char* who(const std::shared_ptr<Figure>& figure, const Player& player) {
    if (!figure) return "-";
    return dynamic_cast<const Player*>(figure.get()) == &player ? "player" : "other";
}

// The parts of a digest, split at " | ".
std::vector<std::string> parts(const std::string& digest) {
    std::vector<std::string> out;
    for (std::size_t from = 0;;) {
        const std::size_t bar = digest.find(" | ", from);
        out.push_back(digest.substr(from, bar - from));
        if (bar == std::string::npos) return out;
        from = bar + 3;
    }
}

// The first frame where two traces part, with the parts of it that differ;
// empty when the traces agree.
std::string first_difference(const Trace& fresh, const Trace& again) {
    for (std::size_t i = 0; i < fresh.size() && i < again.size(); ++i) {
        if (fresh[i] == again[i]) continue;
        std::string out = "frame " + std::to_string(i) + " (" + parts(fresh[i])[0] + "):";
        const auto a = parts(fresh[i]), b = parts(again[i]);
        for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
            if (a[k] != b[k]) out += "\n  a new process: " + a[k] + "\n  after a return: " + b[k];
        return out;
    }
    if (fresh.size() != again.size())
        return "a new process played " + std::to_string(fresh.size()) + " frames, the game after a return " +
               std::to_string(again.size());
    return "";
}

class ReturnToTitle : public test::GameTest {
protected:
    static constexpr std::uint32_t SEED = 11;

    // One line of everything a frame of the game stands on.
    static std::string digest(const Main& g) {
        std::ostringstream o;
        const Player& p = *g.player;
        o << "state " << game_state << " story " << game_story << " before " << before_state;
        o << " | town " << g.map->name << " " << g.map->charas.size() << "/" << g.map->events.size();
        const Dungeon& d = *g.dungeon;
        o << " | floor " << d.name << " " << d.floor << " rogue " << d.rogue << " tern " << d.tern << " figures "
          << d.exist_charas.size() << " overlay " << (d.effect != nullptr);
        o << " | player " << p.x << "," << p.y << " dir " << p.direction << " moving " << p.moving << " anim "
          << p.frame << "/" << p.animcycle << "/" << p.stopflame << " z " << p.z << " terns " << p.c_tern << "/"
          << p.s_tern << "/" << p.a_tern << " revival " << p.revival << "/" << p.transform_in_town << " status";
        for (int key = 0; key <= MONEY; ++key)
            if (key != EQUIPMENT && p.status.has(key)) o << " " << p.status.at(key);
        o << " worn " << name_of(p.status.equipment) << " buffs";
        for (const auto& [key, v] : p.buff) o << " " << v;
        o << " conditions";
        for (const auto& [key, v] : p.condition) o << " " << v;
        o << " | bag";
        for (const auto& item : g.itemcmdwnd->item_stock) o << " " << name_of(item);
        o << " | goods " << g.procmdwnd->item_stock.size();
        o << " | windows title " << g.title->menu;
        for (const CommandWindow* w : {g.cmdwnd.get(), g.dgncmdwnd.get(), g.itemslctwnd.get(), g.slctcmdwnd.get(),
                                       g.shopcmdwnd.get(), g.footcmdwnd.get()})
            o << " " << w->is_visible << ":" << w->command;
        for (const ItemCommandWindow* w : {g.itemcmdwnd.get(), g.procmdwnd.get()})
            o << " " << w->is_visible << ":" << w->command << "/" << w->max_command;
        o << " portraits " << g.chrwnd->is_visible << g.chrwnd2->is_visible;
        const MessageWindow& m = *g.msgwnd;
        o << " | message " << m.is_visible << " " << m.cur_page << "/" << m.max_page << " " << m.charas << " next "
          << m.next_state << " event " << (m.event != nullptr) << " pause " << m.max_flame << " text " << shown();
        o << " | story queue " << TalkEvent::texts.size() << " pause " << g.stwait->flame;
        o << " | wait " << g.waiting->flame << "/" << g.waiting->waitflag;
        o << " | damage " << g.damage->flame << "/" << g.damage->dmg << "/" << who(g.damage->receive, p);
        const ReceiveAvoid& r = *g.rcvavoid;
        o << " | window " << r.flame << "/" << r.max_flame << "/" << r.avoid << "/" << r.counter << "/" << r.alldmg
          << "/" << r.attack_charas.size() << "/" << (r.effect != nullptr) << "/" << who(ReceiveAvoid::receive, p);
        const TriggerTrap& t = *g.trgrtrp;
        o << " | trap " << t.flame << "/" << t.avoid << "/" << who(t.receive, p) << "/" << (t.effect != nullptr);
        const MakeAbnormal& a = *g.mkabnml;
        o << " | status attack " << a.condition.value_or(-1) << "/" << a.avoid << "/" << a.hit << "/" << a.flame << "/"
          << a.avdflame << "/" << a.max_flame << "/" << who(a.receive, p) << "/" << (a.effect != nullptr);
        const EnemyTechnique& e = *g.enemytcnq;
        o << " | techniques " << e.attack_flag << e.nmlatck_flag << e.qickatck_flag << e.lnr_flag << e.bllt_flag
          << e.etrap_flag << e.trgr_flag << e.ctn_flag << e.pause_flag;
        for (const auto& [key, v] : e.adbf_flag) o << v;
        for (const auto& [key, v] : e.adabnml_flag) o << v;
        o << " | swing " << g.pna->flame << "/" << g.pna->iswall << "/" << g.pna->chara.index();
        o << " | special " << g.psa->flame << "/" << g.psa->receive << "/" << g.psa->atcptn.value_or(-1);
        o << " | item " << g.itemeffect->flame << "/" << name_of(g.itemeffect->item);
        o << " | form change " << g.transform->flame << "/" << (g.transform->effect != nullptr);
        o << " | sprites " << g.all.size() << "/" << g.bullets.size() << "/" << g.effects.size();
        return o.str();
    }

    // A new game on the title, as a new process builds it.
    void new_process() {
        game.reset();
        settle_the_process();
        empty_registries();
        open_all_sources(OSK_SOURCE_ZIP);
        game = std::make_unique<Main>();
    }

    static bool in(int state) { return game_state == state; }

    void tick() {
        game->frame(clock);
        if (tracing_) trace_.push_back(digest(*game));
    }
    void play_key(SDL_Keycode k) {
        key(k);
        tick();
    }
    // Frames until `done`, paging every message on the way, at most `limit`.
    bool until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i) {
            if ((in(TALK) || in(DUNGEON_TALK)) && game->msgwnd->is_visible) play_key(SDLK_z);
            else tick();
        }
        return done();
    }
    bool until_in(int state, int limit = 600) {
        return until([state] { return in(state); }, limit);
    }

    // From the title into the town, past the opening.
    void start() {
        play_key(SDLK_z);
        until_in(FIELD, 6000);
    }
    // At the shop's counter: one purchase of what stands `down` rows below
    // where the list opens, and out of the shop again.
    void shop(int down) {
        game->player->set_pos(23, 10, UP);
        play_key(SDLK_z);
        until_in(SHOP_FIRST);
        play_key(SDLK_z);  // the entry under the cursor: 買い物 in a new game
        until_in(SHOP_PRODUCTS);
        for (int i = 0; i < down; ++i) play_key(SDLK_DOWN);
        play_key(SDLK_z);
        until_in(SHOP_SECOND);
        play_key(SDLK_z);  // はい
        until_in(SHOP_PRODUCTS);
        play_key(SDLK_x);
        until_in(SHOP_FIRST);
        play_key(SDLK_DOWN);
        play_key(SDLK_DOWN);
        play_key(SDLK_z);  // とじる, from 買い物
        until_in(FIELD);
    }
    // The bag opened from the field menu, its first row chosen, and closed.
    void look_in_the_bag() {
        play_key(SDLK_SPACE);
        play_key(SDLK_z);  // もちもの
        play_key(SDLK_z);  // the first row: worn or put away?
        until_in(FIELD_EQUIP, 60);
        play_key(SDLK_z);  // はい
        until_in(ITEM_STOCK, 60);
        play_key(SDLK_x);
        play_key(SDLK_x);
        until_in(FIELD, 60);
    }
    // In by the cave mouth north of the town, onto its first floor.
    void into_the_cave() {
        game->player->set_pos(37, 5, UP);
        media::push_key(SDLK_UP, true);
        until_in(MOVE_SELECT, 200);
        media::push_key(SDLK_UP, false);
        play_key(SDLK_z);  // はい
        until_in(DUNGEON_FIELD, 200);
    }
    // A sturdy foe that has seen the player stood on a free cell beside it, and
    // struck until it has answered in the avoid window, which is met with
    // "z" held when `dodge`; frames until the player may act again, or
    // `over` holds.
    void fight(
        bool dodge = true, const std::function<bool()>& over = [] { return false; }) {
        Player& p = *game->player;
        Dungeon& d = *game->dungeon;
        for (int dir = 0; dir < DIRECTION_COUNT; ++dir) {
            const auto [sx, sy] = DIRECTION_STEP[static_cast<std::size_t>(dir)];
            if (!d.is_movable(p.x + sx, p.y + sy, p) || d.get_event(p.x + sx, p.y + sy)) continue;
            const auto foe = test::stand_foe(*game, {p.x + sx, p.y + sy}, 70);
            foe->player_find = true;
            foe->status[HP] = 1000;  // it stands until it has answered
            p.direction = dir;
            break;
        }
        bool avoided = false;
        for (int blow = 0; blow < 5 && !avoided && !over(); ++blow) {
            play_key(SDLK_z);
            bool answered = false;
            for (int i = 0; i < 1500 && !over(); ++i) {
                answered = answered || in(ENEMY_TECHNIQUE);
                avoided = avoided || in(AVOID);
                if (answered && (in(DUNGEON_FIELD) || in(DUNGEON_MESSAGE)) && !p.moving && p.a_tern == 0) break;
                media::push_key(SDLK_z, dodge && in(AVOID));
                if (in(DUNGEON_TALK) && game->msgwnd->is_visible) {
                    media::push_key(SDLK_z, false);
                    play_key(SDLK_z);
                } else {
                    tick();
                }
            }
            media::push_key(SDLK_z, false);
        }
    }
    // Escape, then "z": given up, and back on the title the next frame.
    void give_up(int walking_state) {
        ASSERT_TRUE(until_in(walking_state)) << "state " << game_state;
        play_key(SDLK_ESCAPE);
        ASSERT_EQ(game_state, PAUSE);
        play_key(SDLK_z);
        ASSERT_EQ(game_state, GAME_CLEAR);
        tick();
    }

    // The next game, traced: from the title, the opening, a purchase of what
    // the shop's list opens on, a look in the bag, the cave and its first
    // fight.
    Trace title_to_first_fight() {
        media::release_all_keys();
        drain();
        rng().seed(SEED);
        trace_.clear();
        tracing_ = true;
        trace_.push_back(digest(*game));
        start();
        shop(0);
        look_in_the_bag();
        into_the_cave();
        fight();
        tracing_ = false;
        return trace_;
    }

private:
    bool tracing_ = false;
    Trace trace_;
};

TEST_F(ReturnToTitle, TheNextGameRunsAsInANewProcessWhereverTheLastOneEnded) {
    const Trace fresh = title_to_first_fight();
    ASSERT_TRUE(in(DUNGEON_FIELD) || in(DUNGEON_MESSAGE)) << "the first fight did not end on the floor";
    const std::string window_open = "state " + std::to_string(AVOID) + " ";
    const auto opens_the_window = [&](const std::string& f) { return f.starts_with(window_open); };
    ASSERT_TRUE(std::any_of(fresh.begin(), fresh.end(), opens_the_window))
        << "the first fight never came to the avoid window";

    // A game played some way: the doll bought from far down the shop's list
    // and worn, the menus' cursors moved, the town's tune and messages left.
    const auto played_in_town = [this] {
        start();
        shop(8);  // 毒よけ人形, 400
        look_in_the_bag();
        ASSERT_TRUE(game->player->status.equipment);
    };
    struct Ending {
        const char* how;
        std::function<void()> play;
    };
    const std::vector<Ending> endings{
        {"a fall in a fight",
         [&] {
             played_in_town();
             into_the_cave();
             game->player->status[HP] = 1;
             game->player->status[MONEY] = 0;  // nothing to pay for a revival
             fight(false, [] { return in(GAME_OVER); });
             ASSERT_EQ(game_state, GAME_OVER);
             play_key(SDLK_z);
         }},
        {"giving up in the town",
         [&] {
             played_in_town();
             give_up(FIELD);
         }},
        {"giving up on a generated floor",
         [&] {
             played_in_town();
             into_the_cave();
             fight();
             play_key(SDLK_SPACE);
             play_key(SDLK_DOWN);  // the dungeon menu left on あしもと
             play_key(SDLK_x);
             ASSERT_TRUE(game->dungeon->rogue);
             give_up(DUNGEON_FIELD);
         }},
        {"giving up on a fixed floor",
         [&] {
             played_in_town();
             game_story = 5;  // the legend told: the sealed hall's story is due
             game->dungeon->begin("cave_altar", -3, {9, 13}, *game->player);
             ASSERT_TRUE(until_in(DUNGEON_FIELD, 200));
             ASSERT_FALSE(game->dungeon->rogue);
             give_up(DUNGEON_FIELD);
         }},
        {"the story's ending",
         [&] {
             played_in_town();
             game_story = 6;  // back from the altar: the homecoming waits below the cave mouth
             game->map->enter_town("field1", *game->player, {37, 6}, DOWN);
             ASSERT_TRUE(until_in(GAME_CLEAR, 20000));  // its last page read
             ASSERT_EQ(game_story, 7);
             tick();
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.how);
        new_process();
        ending.play();
        if (HasFatalFailure()) return;
        ASSERT_EQ(game_state, TITLE);
        const std::string difference = first_difference(fresh, title_to_first_fight());
        EXPECT_TRUE(difference.empty()) << difference;
    }
}

}  // namespace
}  // namespace osk
