// The sample world played headless from the title, as a player would:
// keys into the event queue, one frame at a time.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <functional>

#include "assets/archive.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"

namespace osk {
namespace {

// A fresh game on the title, played by keys one frame at a time.
class Playthrough : public test::GameTest {
protected:
    // A key pressed and released, then one frame.
    void play_key(SDL_Keycode k) {
        key(k);
        game->frame(clock);
    }
    // Frames until `done`, paging every message on the way; false on a time-out.
    bool play_until(const std::function<bool()>& done, int limit = 6000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (game_state == TALK && game->msgwnd->is_visible) {
                ++pages;
                if (game->chrwnd->is_visible || game->chrwnd2->is_visible) ++portrait_pages;
                play_key(SDLK_z);
            } else {
                game->frame(clock);
            }
        }
        return done();
    }
    static bool in(int state) { return game_state == state; }
    int pages = 0, portrait_pages = 0;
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
    for (int i = 0; i < 6; ++i) play_key(SDLK_DOWN);  // 毒よけ人形, 400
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

}  // namespace
}  // namespace osk
