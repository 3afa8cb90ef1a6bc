// The dungeon's keys and menus, driven through the event queue on a floor
// laid by hand: the field keys, the blind state, the dungeon menu, the item
// actions, the underfoot menu and the exchange.
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace osk {
namespace {

using ItemPtr = std::shared_ptr<Item>;

class DungeonKeys : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        lay_floor();
        set_game_state(DUNGEON_FIELD);
    }

    static std::vector<ItemPtr>& bag() { return game->itemcmdwnd->item_stock; }
    static ItemPtr food(const std::string& name) {
        return std::make_shared<Food>(std::pair{0, 0}, 21, name, std::pair{0, 15.0});
    }
    static ItemPtr doll(const std::string& name) {
        return std::make_shared<Doll>(std::pair{0, 0}, 63, name, std::pair{0, 0.5});
    }
    // A bag of `n` dolls named "人形0", "人形1", ...
    static void fill_bag(int n) {
        bag().clear();
        for (int i = 0; i < n; ++i) bag().push_back(doll("人形" + std::to_string(i)));
    }
    // Lays something on the player's cell.
    static void lay(const std::shared_ptr<Event>& thing) {
        thing->x = player().x;
        thing->y = player().y;
        dungeon().events.push_back(thing);
    }
    static bool on_floor(const std::shared_ptr<Event>& thing) {
        const auto& ev = dungeon().events;
        return std::find(ev.begin(), ev.end(), thing) != ev.end();
    }
    // The underfoot menu open on `item`, as the dungeon menu leaves it.
    static void open_underfoot(const ItemPtr& item) {
        lay(item);
        set_game_state(DUNGEON_COMMAND);
        game->dgncmdwnd->command = 1;
        game->dgncmdwnd->show();
        press(SDLK_z);
        ASSERT_EQ(game_state, FOOT_COMMAND);
    }
    // The cursor of a command window moved onto `row` by Down presses.
    static void cursor_to(CommandWindow& wnd, int row) {
        while (wnd.command != row) press(SDLK_DOWN);
    }
};

// ---- the dungeon field and the blind state ----

TEST_F(DungeonKeys, FieldKeysInTheirRowOrder) {
    struct Case {
        const char* what;
        int from;
        SDL_Keycode key;
        bool shift;
        bool z;
        int a_tern, bind, form;
        int to;
        std::optional<int> pattern;  // the special attack's pattern afterwards
    };
    const Case cases[] = {
        {"C while sliding, bound and waiting", DUNGEON_FIELD, SDLK_c, false, false, 5, 3, HUMAN, BLIND_STATE, {}},
        {"C from the message state", DUNGEON_MESSAGE, SDLK_c, false, true, 0, 0, HUMAN, BLIND_STATE, {}},
        {"Space while waiting", DUNGEON_FIELD, SDLK_SPACE, false, true, 5, 0, HUMAN, DUNGEON_COMMAND, {}},
        {"Space from the message state", DUNGEON_MESSAGE, SDLK_SPACE, false, true, 0, 0, HUMAN, DUNGEON_COMMAND, {}},
        {"Space while bound", DUNGEON_FIELD, SDLK_SPACE, false, true, 0, 1, HUMAN, DUNGEON_FIELD, {}},
        {"Space while sliding", DUNGEON_FIELD, SDLK_SPACE, false, false, 0, 0, HUMAN, DUNGEON_FIELD, {}},
        {"Z standing", DUNGEON_MESSAGE, SDLK_z, false, true, 0, 0, HUMAN, PLAYER_ATTACK, {}},
        {"Z with Shift is the swing", DUNGEON_FIELD, SDLK_z, true, true, 0, 0, HUMAN, PLAYER_ATTACK, {}},
        {"Z while waiting", DUNGEON_FIELD, SDLK_z, false, true, 1, 0, HUMAN, DUNGEON_FIELD, {}},
        {"Z while bound", DUNGEON_FIELD, SDLK_z, false, true, 0, 2, HUMAN, DUNGEON_FIELD, {}},
        {"Z while sliding", DUNGEON_FIELD, SDLK_z, false, false, 0, 0, HUMAN, DUNGEON_FIELD, {}},
        {"Shift X as a human", DUNGEON_FIELD, SDLK_x, true, true, 0, 0, HUMAN, SPECIAL_ATTACK, HUMAN},
        {"Shift X as a dragon", DUNGEON_MESSAGE, SDLK_x, true, true, 0, 0, RYU, SPECIAL_ATTACK, RYU},
        {"Shift X while waiting", DUNGEON_FIELD, SDLK_x, true, true, 3, 0, RYU, DUNGEON_FIELD, {}},
        {"Shift X while bound", DUNGEON_FIELD, SDLK_x, true, true, 0, 1, RYU, DUNGEON_FIELD, {}},
        {"X alone", DUNGEON_FIELD, SDLK_x, false, true, 0, 0, RYU, DUNGEON_FIELD, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        media::release_all_keys();
        set_game_state(c.from);
        game->dgncmdwnd->hide();
        game->dgncmdwnd->command = 2;  // left on "とじる"
        game->msgwnd->set("ログ");
        game->psa->atcptn.reset();
        player().z = c.z;
        player().a_tern = c.a_tern;
        player().condition[BIND] = c.bind;
        player().status[FORM] = c.form;
        if (c.shift) down(SDLK_LSHIFT);
        hush();
        down(c.key);
        EXPECT_EQ(game_state, c.to);
        EXPECT_EQ(game->psa->atcptn, c.pattern);
        const bool menu = c.to == DUNGEON_COMMAND;
        EXPECT_EQ(game->dgncmdwnd->is_visible, menu);
        EXPECT_EQ(game->msgwnd->is_visible, !menu);
        EXPECT_EQ(played("pi"), menu ? 1 : 0);
        if (menu) {
            EXPECT_EQ(game->dgncmdwnd->command, 0);  // back from "とじる" to the first row
        }
        // A release does nothing here; only the blind state takes it, back
        // to the log still shown.
        up(c.key);
        EXPECT_EQ(game_state, c.to == BLIND_STATE ? DUNGEON_MESSAGE : c.to);
    }
}

TEST_F(DungeonKeys, TheBlindStateLastsWhileCIsHeld) {
    struct Case {
        const char* what;
        bool press_z;  // else the release of C
        bool log_shown;
        bool z;
        int a_tern, bind;
        int to;
    };
    const Case cases[] = {
        {"release with the log shown", false, true, true, 0, 0, DUNGEON_MESSAGE},
        {"release with no log", false, false, true, 0, 0, DUNGEON_FIELD},
        {"Z standing, waiting and bound", true, false, true, 9, 3, PLAYER_ATTACK},
        {"Z while sliding", true, false, false, 0, 0, BLIND_STATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_game_state(BLIND_STATE);
        if (c.log_shown) game->msgwnd->set("ログ");
        else game->msgwnd->hide();
        player().z = c.z;
        player().a_tern = c.a_tern;
        player().condition[BIND] = c.bind;
        if (c.press_z) down(SDLK_z);
        else up(SDLK_c);
        EXPECT_EQ(game_state, c.to);
    }
    // In the blind state a press of C and other keys do nothing.
    set_game_state(BLIND_STATE);
    for (SDL_Keycode k : {SDLK_c, SDLK_SPACE, SDLK_x}) down(k);
    EXPECT_EQ(game_state, BLIND_STATE);
    // A press and a release of C in one batch enter and leave it.
    set_game_state(DUNGEON_FIELD);
    game->msgwnd->hide();
    press(SDLK_c);
    EXPECT_EQ(game_state, DUNGEON_FIELD);
    // A release of C in another state is lost.
    set_game_state(DUNGEON_COMMAND);
    up(SDLK_c);
    EXPECT_EQ(game_state, DUNGEON_COMMAND);
}

// ---- the dungeon menu and the underfoot ----

TEST_F(DungeonKeys, DungeonMenuOpensTheBagOrCloses) {
    struct Case {
        const char* what;
        int row;
        SDL_Keycode key;
        bool log_shown;
        int to;
    };
    const Case cases[] = {
        {"belongings", 0, SDLK_SPACE, false, ITEM_COMMAND},
        {"close with the log shown", 2, SDLK_z, true, DUNGEON_MESSAGE},
        {"close with no log", 2, SDLK_SPACE, false, DUNGEON_FIELD},
        {"X on belongings", 0, SDLK_x, false, DUNGEON_FIELD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bag().clear();
        set_game_state(DUNGEON_COMMAND);
        game->dgncmdwnd->command = 0;
        game->dgncmdwnd->show();
        game->itemcmdwnd->hide();
        if (c.log_shown) game->msgwnd->set("ログ");
        else game->msgwnd->hide();
        cursor_to(*game->dgncmdwnd, c.row);
        hush();
        press(c.key);
        EXPECT_EQ(game_state, c.to);
        EXPECT_EQ(played("pi"), 1);
        EXPECT_EQ(game->dgncmdwnd->is_visible, c.to == ITEM_COMMAND);   // it stays beside the list
        EXPECT_EQ(game->itemcmdwnd->is_visible, c.to == ITEM_COMMAND);  // even an empty bag opens
    }
    // Up from the first row goes to "とじる".
    set_game_state(DUNGEON_COMMAND);
    game->dgncmdwnd->command = 0;
    press(SDLK_UP);
    EXPECT_EQ(game->dgncmdwnd->command, 2);
}

TEST_F(DungeonKeys, UnderfootLooksAtTheFirstThingOnTheCell) {
    const auto stairs =
        std::make_shared<MoveEvent>(std::pair{0, 0}, 37, "cave", std::pair{0, 0}, 3, "下に降りますか？");
    const auto money = std::make_shared<Money>(std::pair{0, 0}, 120);
    const auto trap = std::make_shared<Trap>(std::pair{0, 0}, 5);
    const auto herb = food("薬草");
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Event>> cell;
        int to;
        std::string text;
    };
    const Case cases[] = {
        {"stairs ask again", {stairs}, DUNGEON_TALK, "下に降りますか？"},
        {"money is picked up", {money}, WAITING, "120片の妖片を拾った"},
        {"a trap is queued", {trap}, DUNGEON_MESSAGE, "足元には何もない"},
        {"nothing", {}, DUNGEON_MESSAGE, "足元には何もない"},
        {"an item after a trap is not offered", {trap, herb}, DUNGEON_MESSAGE, "足元には何もない"},
        {"an item", {herb, trap}, FOOT_COMMAND, "足元に薬草がある"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dungeon().events.clear();
        dungeon().trigger.clear();
        dungeon().msg_flame = 120;
        for (const auto& thing : c.cell) lay(thing);
        game->itemeffect->item = nullptr;
        game->msgwnd->hide();
        game->footcmdwnd->hide();
        player().status[MONEY] = 0;
        set_game_state(DUNGEON_COMMAND);
        game->dgncmdwnd->command = 1;
        game->dgncmdwnd->show();
        press(SDLK_SPACE);
        EXPECT_EQ(game_state, c.to);
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(dungeon().msg_flame, 0);
        EXPECT_FALSE(game->dgncmdwnd->is_visible);
        const bool trapped = !c.cell.empty() && c.cell.front() == trap;
        EXPECT_EQ(dungeon().trigger.size(), trapped ? 1U : 0U);
        EXPECT_EQ(player().status.at(MONEY), c.cell == std::vector<std::shared_ptr<Event>>{money} ? 120 : 0);
        if (c.to == FOOT_COMMAND) {
            EXPECT_EQ(game->itemeffect->item, herb);
            EXPECT_TRUE(game->footcmdwnd->is_visible);
        }
        if (c.to == DUNGEON_TALK) {
            EXPECT_EQ(game->msgwnd->next_state, DUNGEON_MOVE_SELECT);
            EXPECT_EQ(game->msgwnd->event, stairs);
        }
    }
}

TEST_F(DungeonKeys, PickingUpFillsTheBagToTenThenOffersTheExchange) {
    for (const int held : {9, 10}) {
        SCOPED_TRACE(held);
        fill_bag(held);
        dungeon().events.clear();
        dungeon().tern = 4;
        game->waiting->waitflag = false;
        const ItemPtr herb = food("薬草");
        open_underfoot(herb);
        game->itemcmdwnd->command = 3;
        hush();
        cursor_to(*game->footcmdwnd, 1);
        press(SDLK_z);
        EXPECT_EQ(dungeon().tern, 4);  // no turn passes
        EXPECT_FALSE(game->waiting->waitflag);
        EXPECT_EQ(game->itemeffect->item, herb);
        if (held == 9) {
            EXPECT_EQ(game_state, WAITING);
            ASSERT_EQ(bag().size(), 10U);
            EXPECT_EQ(bag().back(), herb);
            EXPECT_FALSE(on_floor(herb));
            EXPECT_EQ(shown(), "薬草を拾った");
            EXPECT_EQ(played("pickup"), 1);
            EXPECT_FALSE(game->footcmdwnd->is_visible);
        } else {
            EXPECT_EQ(game_state, EXCHANGE_ITEM);
            EXPECT_EQ(bag().size(), 10U);
            EXPECT_TRUE(on_floor(herb));
            EXPECT_EQ(shown(),
                      "もちものがいっぱいなので、持っている道具のどれかと交換します。交換したい道具を選んで下さい");
            EXPECT_EQ(played("pi"), 1);
            EXPECT_TRUE(game->itemcmdwnd->is_visible);
            EXPECT_EQ(game->itemcmdwnd->command, 3);  // where the bag list left it
            EXPECT_TRUE(game->footcmdwnd->is_visible);
            EXPECT_EQ(game->footcmdwnd->command, 1);
        }
    }
}

TEST_F(DungeonKeys, UsingUnderfootOrClosingTheUnderfootMenu) {
    struct Case {
        const char* what;
        int row;
        SDL_Keycode key;
        int to;
    };
    const Case cases[] = {
        {"use", 0, SDLK_SPACE, ITEM_EFFECT},
        {"close", 2, SDLK_z, DUNGEON_COMMAND},
        {"X on use", 0, SDLK_x, DUNGEON_COMMAND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_bag(3);
        dungeon().events.clear();
        dungeon().tern = 7;
        game->dgncmdwnd->command = 1;
        const ItemPtr herb = food("薬草");
        open_underfoot(herb);
        cursor_to(*game->footcmdwnd, c.row);
        press(c.key);
        EXPECT_EQ(game_state, c.to);
        EXPECT_EQ(bag().size(), 3U);  // never taken from the bag
        EXPECT_FALSE(game->footcmdwnd->is_visible);
        const bool used = c.to == ITEM_EFFECT;
        EXPECT_EQ(on_floor(herb), !used);
        EXPECT_EQ(dungeon().tern, used ? 8 : 7);
        EXPECT_EQ(game->itemeffect->item, used ? herb : nullptr);
        EXPECT_EQ(game->msgwnd->is_visible, used);  // the underfoot text stays up while it is used
        EXPECT_EQ(game->dgncmdwnd->is_visible, !used);
        if (!used) {
            EXPECT_EQ(game->dgncmdwnd->command, 1);
        }
    }
    // The menu shows itself on the first event when it is hidden.
    set_game_state(FOOT_COMMAND);
    game->itemeffect->item = food("薬草");
    game->footcmdwnd->hide();
    up(SDLK_UP);
    EXPECT_TRUE(game->footcmdwnd->is_visible);
    EXPECT_EQ(game_state, FOOT_COMMAND);
}

TEST_F(DungeonKeys, AnExchangeKeepsTenItemsWithTheTakenItemLast) {
    struct Case {
        const char* what;
        int equipped;    // bag index of the equipped item; -1 none
        int given;       // bag index of the item put down
        bool slot_kept;  // the slot still holds the equipped item afterwards
    };
    const Case cases[] = {
        {"nothing worn", -1, 4, false},
        {"the worn item put down", 2, 2, false},
        {"another of the worn item's name put down", 5, 6, false},
        {"an item of another name put down", 2, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_bag(10);
        bag()[6]->name = bag()[5]->name;  // two dolls of one name
        const std::vector<ItemPtr> before = bag();
        player().status.equipment = c.equipped >= 0 ? bag()[c.equipped] : nullptr;
        dungeon().events.clear();
        dungeon().tern = 2;
        game->waiting->waitflag = false;
        const ItemPtr herb = food("薬草");
        open_underfoot(herb);
        cursor_to(*game->footcmdwnd, 1);
        press(SDLK_z);
        ASSERT_EQ(game_state, EXCHANGE_ITEM);
        while (game->itemcmdwnd->command != c.given) press(SDLK_DOWN);
        hush();
        press(SDLK_SPACE);
        const ItemPtr given = before[c.given];
        EXPECT_EQ(game_state, WAITING);
        ASSERT_EQ(bag().size(), 10U);
        EXPECT_EQ(bag().back(), herb);
        EXPECT_EQ(std::count(bag().begin(), bag().end(), given), 0);
        EXPECT_FALSE(on_floor(herb));
        ASSERT_TRUE(on_floor(given));
        EXPECT_EQ((std::pair{given->x, given->y}), (std::pair{player().x, player().y}));
        EXPECT_EQ(given->rect.topleft(), player().rect.topleft());
        EXPECT_EQ(player().status.equipment, c.slot_kept ? before[c.equipped] : nullptr);
        EXPECT_EQ(shown(), given->name + "を置いて、薬草を拾った");
        EXPECT_EQ(dungeon().tern, 3);
        EXPECT_TRUE(game->waiting->waitflag);
        EXPECT_EQ(game->itemeffect->item, nullptr);
        EXPECT_EQ(dungeon().msg_flame, 0);
        EXPECT_FALSE(game->footcmdwnd->is_visible);
        EXPECT_FALSE(game->itemcmdwnd->is_visible);
        EXPECT_EQ(played("put"), 1);
        EXPECT_EQ(played("pickup"), 1);
    }
}

TEST_F(DungeonKeys, TheExchangeListWrapsAndGoesBackToTheUnderfootMenu) {
    fill_bag(10);
    const ItemPtr herb = food("薬草");
    open_underfoot(herb);
    cursor_to(*game->footcmdwnd, 1);
    press(SDLK_z);
    ASSERT_EQ(game_state, EXCHANGE_ITEM);
    press(SDLK_UP);
    EXPECT_EQ(game->itemcmdwnd->command, 10);  // the back row
    press(SDLK_DOWN);
    EXPECT_EQ(game->itemcmdwnd->command, 0);
    for (SDL_Keycode back : {SDLK_x, SDLK_SPACE}) {
        SCOPED_TRACE(back == SDLK_x ? "X" : "the back row");
        set_game_state(EXCHANGE_ITEM);
        game->itemcmdwnd->show();
        game->itemcmdwnd->command = back == SDLK_x ? 4 : 10;
        game->msgwnd->set("ほか");
        press(back);
        EXPECT_EQ(game_state, FOOT_COMMAND);
        EXPECT_FALSE(game->itemcmdwnd->is_visible);
        EXPECT_EQ(shown(), "足元に薬草がある");
        EXPECT_EQ(game->footcmdwnd->command, 1);
        EXPECT_EQ(bag().size(), 10U);
        EXPECT_TRUE(on_floor(herb));
        EXPECT_EQ(game->itemeffect->item, herb);
    }
}

// ---- the item actions beside the bag ----

TEST_F(DungeonKeys, ItemActionsSpendATurnAndGoByNameOrByIdentity) {
    const ItemPtr worn = doll("守り人形");
    const ItemPtr twin = doll("守り人形");
    const ItemPtr other = doll("腹もち人形");
    struct Case {
        const char* what;
        int row;
        SDL_Keycode key;
        ItemPtr equipped, chosen;
        int to;
        ItemPtr slot;      // the slot afterwards
        bool in_bag;       // the chosen item still in the bag
        std::string text;  // "": the message window untouched
        const char* sound;
    };
    const Case cases[] = {
        {"use the worn one", 0, SDLK_z, worn, worn, ITEM_EFFECT, nullptr, false, "", "pi"},
        {"use its twin", 0, SDLK_SPACE, worn, twin, ITEM_EFFECT, worn, false, "", "pi"},
        {"equip with nothing worn", 1, SDLK_z, nullptr, other, WAITING, other, true, "腹もち人形を装備した", "put"},
        {"equip the twin takes off by name", 1, SDLK_z, worn, twin, WAITING, nullptr, true, "守り人形をしまった",
         "put"},
        {"equip another", 1, SDLK_z, worn, other, WAITING, other, true, "守り人形をしまって腹もち人形を装備した",
         "put"},
        {"put down the twin", 2, SDLK_z, worn, twin, WAITING, nullptr, false, "あしもとに守り人形を置いた", "put"},
        {"put down another", 2, SDLK_z, worn, other, WAITING, worn, false, "あしもとに腹もち人形を置いた", "put"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bag() = {worn, twin, other};
        player().status.equipment = c.equipped;
        dungeon().events.clear();
        const auto trap = std::make_shared<Trap>(std::pair{0, 0}, 5);
        lay(trap);
        dungeon().tern = 5;
        dungeon().msg_flame = 90;
        game->waiting->waitflag = false;
        game->msgwnd->set("せつめい");
        game->dgncmdwnd->show();
        game->itemcmdwnd->show();
        game->itemslctwnd->show(1);
        game->itemeffect->item = c.chosen;
        set_game_state(ITEM_SELECT);
        cursor_to(*game->itemslctwnd, c.row);
        hush();
        press(c.key);
        EXPECT_EQ(game_state, c.to);
        EXPECT_EQ(player().status.equipment, c.slot);
        EXPECT_EQ(std::count(bag().begin(), bag().end(), c.chosen), c.in_bag ? 1 : 0);
        EXPECT_EQ(bag().size(), c.in_bag ? 3U : 2U);
        EXPECT_EQ(shown(), c.text.empty() ? "せつめい" : c.text);
        EXPECT_EQ(played(c.sound), 1);
        EXPECT_EQ(dungeon().tern, 6);  // exactly one turn, whatever the speed
        EXPECT_EQ(dungeon().msg_flame, 0);
        EXPECT_EQ(game->waiting->waitflag, c.to == WAITING);
        EXPECT_EQ(game->itemeffect->item, c.to == ITEM_EFFECT ? c.chosen : nullptr);
        EXPECT_FALSE(game->dgncmdwnd->is_visible);
        EXPECT_FALSE(game->itemcmdwnd->is_visible);
        EXPECT_FALSE(game->itemslctwnd->is_visible);
        if (c.row == 2) {
            // Put down on the player's cell, after what already lies there.
            ASSERT_EQ(dungeon().events.size(), 2U);
            EXPECT_EQ(dungeon().events.back(), c.chosen);
            EXPECT_EQ(dungeon().get_event(player().x, player().y), trap);
            EXPECT_EQ((std::pair{c.chosen->x, c.chosen->y}), (std::pair{player().x, player().y}));
            EXPECT_EQ(c.chosen->rect.topleft(), player().rect.topleft());
        } else {
            EXPECT_EQ(dungeon().events.size(), 1U);
        }
    }
}

TEST_F(DungeonKeys, ClosingTheItemActionsCostsNothing) {
    const ItemPtr worn = doll("守り人形");
    for (SDL_Keycode k : {SDLK_x, SDLK_SPACE}) {
        SCOPED_TRACE(k == SDLK_x ? "X" : "close");
        bag() = {worn};
        player().status.equipment = worn;
        dungeon().tern = 5;
        game->dgncmdwnd->show();
        game->itemcmdwnd->show();
        game->itemslctwnd->show(1);
        game->itemeffect->item = worn;
        set_game_state(ITEM_SELECT);
        if (k == SDLK_SPACE) press(SDLK_UP);  // up from "使う" wraps to "とじる"
        EXPECT_EQ(game->itemslctwnd->command, k == SDLK_SPACE ? 3 : 0);
        hush();
        press(k);
        EXPECT_EQ(game_state, ITEM_COMMAND);
        EXPECT_EQ(played("pi"), 1);
        EXPECT_FALSE(game->itemslctwnd->is_visible);
        EXPECT_TRUE(game->itemcmdwnd->is_visible);
        EXPECT_TRUE(game->dgncmdwnd->is_visible);
        EXPECT_EQ(bag().size(), 1U);
        EXPECT_EQ(player().status.equipment, worn);
        EXPECT_EQ(dungeon().tern, 5);
        EXPECT_EQ(game->itemeffect->item, worn);
    }
}

}  // namespace
}  // namespace osk
