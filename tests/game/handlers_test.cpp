// The key handlers of the town, the menus, the messages, travel, the bag,
// the equipment question and the shop, driven through the event queue.
#include "assets/archive.hpp"
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace osk {
namespace {

using ItemPtr = std::shared_ptr<Item>;

// A fresh game for every test, standing in the field.
class Handlers : public test::GameTest {
protected:
    // The base set-up runs first and the state is set afterwards, so a test that sets no state of
    // its own starts with the town's keys in charge.
    void SetUp() override {
        GameTest::SetUp();
        set_game_state(FIELD);
    }

    // A reference to the item window's own list. Assigning, clearing or pushing through it changes
    // what the player carries directly, with no second list to keep in step.
    static std::vector<ItemPtr>& bag() { return game->itemcmdwnd->item_stock; }
    // The cell, the chip and the effect pair are fixed because the tests here look at the name,
    // the explanation and the price of such an item. The purchase test compares the other fields
    // too, and builds its products itself.
    static ItemPtr food(const std::string& name, int price = 50, const std::string& explain = "") {
        return std::make_shared<Food>(std::pair{0, 0}, 21, name, std::pair{0, 15.0}, explain, price);
    }
    // The same for a Doll. Two calls with one name give two distinct objects, which the equipment
    // and selling tests rely on to tell a match by name from a match by identity.
    static ItemPtr doll(const std::string& name, int price = 50, const std::string& explain = "") {
        return std::make_shared<Doll>(std::pair{0, 0}, 63, name, std::pair{0, 0.5}, explain, price);
    }

    // One line of the message window, without trailing blanks.
    static std::string line(int i) {
        // The text is one flat grid holding a whole character per cell, so line i starts at i *
        // MAX_CHARS_PER_LINE counted in characters, not in bytes. Lines are counted from the first
        // page, whatever page is showing.
        const auto& text = game->msgwnd->text;
        const int first = i * MessageWindow::MAX_CHARS_PER_LINE;
        // Trimming goes backwards from the line's end and stops at its first cell, so blanks
        // inside a line stay and an entirely blank line gives an empty string.
        int end = first + MessageWindow::MAX_CHARS_PER_LINE;
        while (end > first && silent(text[end - 1])) --end;
        // The cells are strings themselves, since a Japanese character takes several bytes, and
        // are joined one after the other.
        std::string s;
        for (int c = first; c < end; ++c) s += text[c];
        return s;
    }

    // The travel question of `way` asked in `question`, then answered by `k`.
    static void answer_travel(int question, const std::shared_ptr<MoveEvent>& way, SDL_Keycode k) {
        // The event goes in with the message because the answer handler takes the destination from
        // there. The state is set straight to the question, skipping the paging, and hush comes
        // last before the key so that the sounds counted afterwards belong to the answer.
        game->msgwnd->set(way->message, question, way);
        set_game_state(question);
        hush();
        press(k);
    }
    // A yes to a travel question: the state it entered, the step sound, the
    // question closed and forgotten.
    static void expect_travelled(int state) {
        // Relies on answer_travel having called hush before the key: the step is expected exactly
        // once, so an earlier sound still counted would fail it.
        EXPECT_EQ(game_state, state);
        EXPECT_EQ(played("step"), 1);
        EXPECT_EQ(game->msgwnd->event, nullptr);
        EXPECT_FALSE(game->msgwnd->is_visible);
        EXPECT_FALSE(game->slctcmdwnd->is_visible);
    }
    // A town built at once, its event file read, the player on it.
    static void enter_town(const std::string& name) {
        // After these three calls the shop window's stock has been set as well. Later tests count
        // on 12 products for "field1" and "village" and on none for "field".
        game->map->create(name);
        game->map->add_chara(game->player);
        game->map->load_event();
    }
};

// ---- the town's keys and the field menu ----

TEST_F(Handlers, TalkKeyActsOnWhatThePlayerFaces) {
    // Places the player by hand for each row and presses Z once. Talking reaches over a counter:
    // from (22, 10) facing up the next cell is (22, 9), yet the merchant who answers stands at
    // (22, 8).
    enter_town("field1");
    struct Case {
        // The state in a row is the one the message will lead to once paged. The game itself is in
        // TALK right after the key.
        const char* what;
        int x, y, dir;
        int next_state;     // -1: nothing happens
        const char* first;  // the message's first line
    };
    const Case cases[] = {
        {"shop across the counter", 23, 10, UP, SHOP_FIRST, "「オスケル商店」と書かれている"},
        {"merchant across the counter", 22, 10, UP, FIELD, "いらっしゃい！　品物のことは"},
        {"elder", 8, 9, LEFT, FIELD, "わしはこの町の長老じゃ。"},
        {"signboard", 19, 10, UP, FIELD, "オスケル商店"},
        {"move point", 44, 17, RIGHT, MOVE_SELECT, "東の森道を抜けて"},
        {"well", 17, 13, UP, -1, ""},
        {"open ground", 30, 14, LEFT, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that talks leaves the game in TALK with its message up and, for the move point,
        // its event recorded. All of that is reset so that what is checked below comes from this
        // row's own key.
        set_game_state(FIELD);
        game->msgwnd->hide();
        game->msgwnd->event = nullptr;
        hush();
        game->player->set_pos(c.x, c.y, c.dir);
        press(SDLK_z);
        // With nothing to talk to the key must be silent as well: no message, no sound and no
        // change of state.
        if (c.next_state < 0) {
            EXPECT_EQ(game_state, FIELD);
            EXPECT_FALSE(game->msgwnd->is_visible);
            EXPECT_EQ(played("pi"), 0);
            continue;
        }
        EXPECT_EQ(game_state, TALK);
        EXPECT_TRUE(game->msgwnd->is_visible);
        EXPECT_EQ(game->msgwnd->next_state, c.next_state);
        EXPECT_EQ(line(0), c.first);
        EXPECT_EQ(played("pi"), 1);
        if (c.next_state == MOVE_SELECT) {
            // The move event travels with the message, since the yes or no is answered later, in
            // another state. The other rows must leave no event behind, or a later answer could
            // act on it.
            const auto way = std::dynamic_pointer_cast<MoveEvent>(game->msgwnd->event);
            ASSERT_TRUE(way);
            EXPECT_EQ(way->dest_map, "village");
        } else {
            EXPECT_EQ(game->msgwnd->event, nullptr);
        }
    }
    // The merchant turned to face the player below.
    EXPECT_EQ(game->map->get_chara(22, 8)->direction, DOWN);
}

TEST_F(Handlers, FieldKeysWaitForAStandingPlayerAndStoriesOnOpenGroundWaitForAStep) {
    enter_town("field1");
    // The same cell and direction as the shop's row in the test above, where Z does open a
    // message. Nothing happening here therefore means the key was held back, not that there was
    // nothing to face.
    game->player->set_pos(23, 10, UP);
    game->player->z = false;
    press(SDLK_z);
    press(SDLK_SPACE);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_FALSE(game->msgwnd->is_visible);
    EXPECT_FALSE(game->cmdwnd->is_visible);
    EXPECT_EQ(played("pi"), 0);
    game->player->z = true;

    // A story event on a walkable chip, due now: talking does not start it
    // (its script is never read, which the sample world lacks).
    int open_chip = -1;
    // The chip is looked up in the game's own table, where a nonzero entry can be walked on, so
    // the test does not depend on the numbering of the chips.
    for (std::size_t i = 0; i < Map::movable_type.size() && open_chip < 0; ++i)
        if (Map::movable_type[i] != 0) open_chip = static_cast<int>(i);
    ASSERT_GE(open_chip, 0);
    // The story stands at (30, 13) and the player at (30, 14) faces up to it, so it lies directly
    // in front.
    auto story = std::make_shared<TalkEvent>(std::pair{30, 13}, open_chip, "no_such_story", -1, 0, FIELD, 0, 1);
    // Put at the head of the list, so that a search from the front meets it before the town's own
    // events.
    game->map->events.insert(game->map->events.begin(), story);
    game->player->set_pos(30, 14, UP);
    EXPECT_NO_THROW(press(SDLK_z));
    EXPECT_EQ(game_state, FIELD);
    EXPECT_EQ(played("pi"), 0);
    // On a blocking chip but not due yet: the story does not start either.
    int wall_chip = -1;
    for (std::size_t i = 0; i < Map::movable_type.size() && wall_chip < 0; ++i)
        if (Map::movable_type[i] == 0) wall_chip = static_cast<int>(i);
    ASSERT_GE(wall_chip, 0);
    // The same event is turned round on both counts: its chip now blocks, which would let talking
    // reach it, but its story number 5 lies ahead of the game's. Either condition alone must hold
    // it back.
    story->mapchip = wall_chip;
    story->story = 5;
    EXPECT_NO_THROW(press(SDLK_z));
    EXPECT_EQ(game_state, FIELD);
    EXPECT_FALSE(game->msgwnd->is_visible);
}

// Walks the two-entry field menu by keys alone, then checks what it leaves behind: closing through
// the last entry must not leave the cursor there for the next opening.
TEST_F(Handlers, FieldMenuOpensTheBagAndCloses) {
    enter_town("field1");
    press(SDLK_SPACE);
    ASSERT_EQ(game_state, COMMAND);
    EXPECT_TRUE(game->cmdwnd->is_visible);
    EXPECT_EQ(played("pi"), 1);
    // Up and Down both go to the other entry.
    press(SDLK_UP);
    // With two entries the cursor wraps at once: Up from 0 gives 1, Up from 1 gives 0, and Down
    // from 0 gives 1 again.
    EXPECT_EQ(game->cmdwnd->command, 1);
    press(SDLK_UP);
    EXPECT_EQ(game->cmdwnd->command, 0);
    press(SDLK_DOWN);
    EXPECT_EQ(game->cmdwnd->command, 1);
    // "とじる" closes, and the menu opens again on "もちもの".
    press(SDLK_z);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_FALSE(game->cmdwnd->is_visible);
    press(SDLK_SPACE);
    EXPECT_EQ(game->cmdwnd->command, 0);
    // "もちもの" opens the bag beside the menu.
    bag() = {food("姫りんご"), food("薬草")};
    // Row 5 does not exist in a bag of two. Opening the bag must put the cursor back to 0, or the
    // next key would index past the list.
    game->itemcmdwnd->command = 5;
    press(SDLK_SPACE);
    EXPECT_EQ(game_state, ITEM_STOCK);
    EXPECT_TRUE(game->itemcmdwnd->is_visible);
    EXPECT_TRUE(game->cmdwnd->is_visible);
    // max_command is the number of the back row, not the count of rows: two items take rows 0 and
    // 1, and row 2 goes back.
    EXPECT_EQ(game->itemcmdwnd->max_command, 2);
    EXPECT_EQ(game->itemcmdwnd->command, 0);
    // X closes the menu wherever the cursor is.
    set_game_state(COMMAND);
    // The cursor is put on "もちもの", so that the closing below can come from X itself and not from
    // the entry under the cursor.
    game->cmdwnd->command = 0;
    press(SDLK_x);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_FALSE(game->cmdwnd->is_visible);
}

// ---- message paging and story steps ----

TEST_F(Handlers, PagingTakesOnePressPerPageAndHidesOnlyForTheWalkingStates) {
    // The message stays up when the next state still needs its text, as a question or the shop's
    // menu does, and is hidden when the next state is walking about.
    struct Case {
        int talk_state, next_state;
        bool stays_shown;
    };
    const Case cases[] = {
        {TALK, FIELD, false},      {DUNGEON_TALK, DUNGEON_FIELD, false},      {TALK, SHOP_FIRST, true},
        {TALK, MOVE_SELECT, true}, {DUNGEON_TALK, DUNGEON_MOVE_SELECT, true}, {TALK, FIELD_EQUIP, true},
    };
    // A percent sign splits the text into pages. Page numbers start at 0, so three pages end on
    // cur_page 2.
    const struct {
        const char* text;
        int pages;
    } texts[] = {{"ひとこと", 1}, {"一枚目%二枚目%三枚目", 3}};
    const SDL_Keycode keys[] = {SDLK_z, SDLK_x, SDLK_SPACE};
    for (const Case& c : cases)
        for (const auto& t : texts) {
            SCOPED_TRACE(std::string(t.text) + " into state " + std::to_string(c.next_state));
            // The combinations run one after another on the same windows, so the state, the
            // message and both chrwnd windows are set up again each time. The two are shown first
            // so that their being hidden at the end can be seen.
            set_game_state(c.talk_state);
            game->msgwnd->set(t.text, c.next_state);
            game->chrwnd->show();
            game->chrwnd2->show();
            hush();
            // Releases and other keys do nothing.
            up(SDLK_z);
            down(SDLK_a);
            EXPECT_EQ(game->msgwnd->cur_page, 0);
            // One press fewer than there are pages keeps the talk going. The press after this loop
            // closes it.
            for (int i = 0; i < t.pages - 1; ++i) {
                down(keys[i % 3]);
                EXPECT_EQ(game_state, c.talk_state);
                EXPECT_EQ(game->msgwnd->cur_page, i + 1);
                EXPECT_TRUE(game->chrwnd->is_visible);
            }
            // The index varies the closing key with the length of the text: one page gives
            // keys[2], Space, and three pages give keys[1], X.
            down(keys[(t.pages + 1) % 3]);
            EXPECT_EQ(game_state, c.next_state);
            EXPECT_EQ(game->msgwnd->is_visible, c.stays_shown);
            EXPECT_FALSE(game->chrwnd->is_visible);
            EXPECT_FALSE(game->chrwnd2->is_visible);
            // The message's next state falls back to FIELD once it has been used, so that a later
            // message does not inherit the old one.
            EXPECT_EQ(game->msgwnd->next_state, FIELD);
            // One sound for each page turned, the closing one included. The release and the A key
            // above must not have added any.
            EXPECT_EQ(played("pi"), t.pages);
        }
}

// Runs one story from its first message to its end in both worlds. While commands are queued the
// last page starts the next one; once the queue is empty the story's own next state is entered and
// the events it has made obsolete are taken off the map.
TEST_F(Handlers, AStoryRunsItsNextCommandOnTheLastPageAndEndsWithItsEvent) {
    enter_town("field1");
    struct Case {
        int talk_state;
        int end_state;
    };
    for (const Case c : {Case{TALK, FIELD}, Case{DUNGEON_TALK, DUNGEON_FIELD}, Case{TALK, SHOP_FIRST}}) {
        SCOPED_TRACE(c.talk_state);
        // Both branches are cast to Map& because the town and the dungeon are different classes
        // and the conditional needs one common type. Without the casts it would not compile.
        Map& world = c.talk_state == TALK ? static_cast<Map&>(*game->map) : static_cast<Map&>(*game->dungeon);
        Map& other = c.talk_state == TALK ? static_cast<Map&>(*game->dungeon) : static_cast<Map&>(*game->map);
        // A copy, not a reference: it is compared at the end to show that the events of the world
        // not being played in were left alone.
        const auto other_events = other.events;
        // Builds events that differ in two things: the story number at which they are due, and
        // whether they vanish once told.
        auto talk = [](int story, int vanish) {
            return std::make_shared<TalkEvent>(std::pair{1, 1}, 0, "s", -1, story, FIELD, 0, vanish);
        };
        auto told = talk(2, 1);
        // The end state is given to the event while the message below is set to lead back to the
        // talk state. Reaching end_state therefore proves that the story's end reads the event and
        // not the message.
        told->next_state = c.end_state;
        auto passed0 = talk(0, 0), passed1 = talk(1, 0), always = talk(-1, 0), due = talk(2, 0), later = talk(3, 0);
        for (const auto& e : {passed0, always, told, passed1, due, later}) world.events.push_back(e);
        // With the game's story at 2, the events numbered 0 and 1 are past and must go. Those
        // numbered 2 and 3 stay, and so does -1, which lies below 2 but is not tied to a point in
        // the story.
        game_story = 2;
        set_game_state(c.talk_state);
        game->msgwnd->set("はじめ", c.talk_state, told);
        // The command is queued directly, so no script file is read. Its text has two pages, which
        // makes three presses in all: one to start it, one to turn the page and one to end the
        // story.
        TalkEvent::texts.push_back(TalkEvent::Command{"s.dat", 1, {"TALK", "x", "0", "つづき%おしまい"}});
        hush();
        // The next command shows its own text: the talk goes on.
        press(SDLK_z);
        EXPECT_EQ(game_state, c.talk_state);
        EXPECT_EQ(line(0), "つづき");
        EXPECT_EQ(game->msgwnd->event, told);
        // The queue is shared by the whole class. A command left in it would be run by the next
        // row's story.
        EXPECT_TRUE(TalkEvent::texts.empty());
        press(SDLK_x);
        EXPECT_EQ(game->msgwnd->cur_page, 1);
        ASSERT_EQ(game_state, c.talk_state);
        // The queue is empty on the last page: the story ends.
        game->chrwnd->show();
        press(SDLK_SPACE);
        EXPECT_EQ(game_state, c.end_state);
        EXPECT_EQ(game->msgwnd->is_visible, c.end_state == SHOP_FIRST);
        EXPECT_FALSE(game->chrwnd->is_visible);
        EXPECT_EQ(game->msgwnd->next_state, FIELD);
        EXPECT_EQ(played("pi"), 3);
        // Looks for the very same object by pointer, so another event with equal fields would not
        // count.
        auto on = [&](const std::shared_ptr<Event>& e) {
            return std::find(world.events.begin(), world.events.end(), e) != world.events.end();
        };
        EXPECT_FALSE(on(told));
        EXPECT_FALSE(on(passed0));
        EXPECT_FALSE(on(passed1));
        EXPECT_TRUE(on(always));
        EXPECT_TRUE(on(due));
        EXPECT_TRUE(on(later));
        EXPECT_EQ(other.events, other_events);  // the other world is untouched
        // The rows with TALK share one town map, so the events that survive are removed by hand.
        // Otherwise they would still be there when the next row adds its own.
        for (const auto& e : {always, due, later}) world.remove_event(e);
    }
}

// The event is marked to vanish but was never added to the map, so its removal finds nothing. The
// story must still reach the event's next state, and the list must stay as it was, item by item.
TEST_F(Handlers, AVanishingStoryNoLongerOnTheMapEndsAllTheSame) {
    enter_town("field1");
    const auto events = game->map->events;
    auto gone = std::make_shared<TalkEvent>(std::pair{1, 1}, 0, "s", -1, -1, FIELD, 0, 1);
    set_game_state(TALK);
    game->msgwnd->set("さらば", TALK, gone);
    EXPECT_NO_THROW(press(SDLK_z));
    EXPECT_EQ(game_state, FIELD);
    EXPECT_EQ(game->map->events, events);
}

// ---- travel ----

TEST_F(Handlers, TravelFromATownByTheKindOfDestination) {
    // The sign of roglike picks the kind of destination: 0 is another town, a positive number
    // means generated floors and a negative one a fixed dungeon map. The number itself counts
    // floors and matters at the stairs.
    struct Case {
        const char* what;
        int roglike;
        const char* dest;
        int dest_x, dest_y;
        int state;
    };
    const Case cases[] = {
        {"another town", 0, "village", 2, 12, FIELD_CREATE},
        {"generated floors", 3, "cave", 0, 0, DUNGEON_CREATE},
        {"fixed dungeon map", -1, "cave_altar", 7, 9, DUNGEON_CREATE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter_town("field1");
        // The music's name is set by hand so that its fate can be seen: it is kept on the way to
        // another town and dropped on the way into a dungeon.
        game->map->bgm_file.name = "town.mp3";
        // The last floor held was a large fixed map: a generated floor is still 64 by 64.
        game->dungeon->col = game->dungeon->row = 100;
        // The floor and the flag are given wrong values on purpose. Floor 4 must become 0, and
        // rogue starts as the opposite of what the destination calls for, so a handler that left
        // either alone would fail.
        game->dungeon->floor = 4;
        game->dungeon->rogue = !(c.roglike > 0);
        game->player->set_pos(44, 17, RIGHT);
        answer_travel(MOVE_SELECT,
                      std::make_shared<MoveEvent>(std::pair{45, 17}, 2, c.dest, std::pair{c.dest_x, c.dest_y},
                                                  c.roglike, "行きますか？"),
                      SDLK_z);
        expect_travelled(c.state);
        // From town to town the new map is already named and holds the player alone, placed on the
        // arrival cell and facing down. The dungeon's floor number must be untouched.
        if (c.roglike == 0) {
            EXPECT_EQ(game->map->name, c.dest);
            EXPECT_EQ(game->map->charas, std::vector<std::shared_ptr<Character>>{game->player});
            EXPECT_EQ(game->player->x, c.dest_x);
            EXPECT_EQ(game->player->y, c.dest_y);
            EXPECT_EQ(game->player->direction, DOWN);
            EXPECT_EQ(game->map->bgm_file.name, "town.mp3");
            EXPECT_EQ(game->dungeon->floor, 4);
            continue;
        }
        EXPECT_EQ(game->dungeon->name, c.dest);
        // The floor is still 0 here, since the question has only moved the game to DUNGEON_CREATE
        // and no floor has been built yet.
        EXPECT_EQ(game->dungeon->floor, 0);
        EXPECT_EQ(game->dungeon->rogue, c.roglike > 0);
        ASSERT_FALSE(game->dungeon->charas.empty());
        EXPECT_EQ(game->dungeon->charas.front(), game->player);
        EXPECT_EQ(game->map->bgm_file.name, "");
        EXPECT_EQ(game->map->bgm_file.bytes, nullptr);
        // A generated floor has no fixed arrival cell, so one is drawn between 4 and 60, that is
        // 64 - 4. Had the left-over size of 100 been used, values up to 96 could turn up.
        if (c.roglike > 0) {
            EXPECT_GE(game->dungeon->dest_x, 4);
            EXPECT_LE(game->dungeon->dest_x, 60);
            EXPECT_GE(game->dungeon->dest_y, 4);
            EXPECT_LE(game->dungeon->dest_y, 60);
        } else {
            EXPECT_EQ(game->dungeon->dest_x, c.dest_x);
            EXPECT_EQ(game->dungeon->dest_y, c.dest_y);
        }
    }
}

// Repeats the draw of the arrival cell many times, since a single one could fall inside the band
// by luck.
TEST_F(Handlers, GeneratedArrivalCellsStayFourCellsFromTheEdges) {
    game->dungeon->col = game->dungeon->row = 100;
    // Both start outside the grid on the far side, so the first draw replaces them.
    int low = 64, high = -1;
    for (int i = 0; i < 200; ++i) {
        // A new event for each round, because an answered question forgets its event.
        auto way = std::make_shared<MoveEvent>(std::pair{0, 0}, 2, "cave", std::pair{0, 0}, 3, "?");
        game->msgwnd->set("?", MOVE_SELECT, way);
        set_game_state(MOVE_SELECT);
        game->player->set_pos(1, 1, DOWN);
        hush();
        press(SDLK_z);
        ASSERT_EQ(game_state, DUNGEON_CREATE);
        low = std::min({low, game->dungeon->dest_x, game->dungeon->dest_y});
        high = std::max({high, game->dungeon->dest_x, game->dungeon->dest_y});
        // The stale size is put back after each trip, so that every draw has to ignore it and not
        // just the first.
        game->dungeon->col = game->dungeon->row = 100;
    }
    // 200 rounds give 400 coordinates over the 57 values from 4 to 60. With even draws it is next
    // to impossible that none falls below 10 or above 54, so the test needs no fixed seed.
    EXPECT_GE(low, 4);
    EXPECT_LE(high, 60);
    EXPECT_LT(low, 10);  // the whole band is used
    EXPECT_GT(high, 54);
}

TEST_F(Handlers, TheQuestionOpensOnYesAndNoStaysPut) {
    enter_town("field1");
    // One event serves all the rows: declining must not change it, and it is handed to the message
    // again before each question.
    auto way = std::make_shared<MoveEvent>(std::pair{45, 17}, 2, "village", std::pair{2, 12}, 0, "行く？");
    struct Case {
        const char* what;
        std::vector<SDL_Keycode> keys;
    };
    // The keys assume that the cursor starts on yes. If the window kept the "いいえ" left over from
    // the time before, Down or Up would move to "はい" and the player would travel.
    const Case cases[] = {
        {"down to no, then z", {SDLK_DOWN, SDLK_z}},
        {"up to no, then space", {SDLK_UP, SDLK_SPACE}},
        {"x on yes", {SDLK_x}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Left on "いいえ" the time before.
        game->slctcmdwnd->command = 1;
        game->slctcmdwnd->hide();
        game->msgwnd->set(way->message, MOVE_SELECT, way);
        set_game_state(MOVE_SELECT);
        // The release of the paging key shows the window first.
        up(SDLK_z);
        EXPECT_TRUE(game->slctcmdwnd->is_visible);
        EXPECT_EQ(game->slctcmdwnd->command, 0);
        EXPECT_EQ(game_state, MOVE_SELECT);
        hush();
        for (SDL_Keycode k : c.keys) press(k);
        EXPECT_EQ(game_state, FIELD);
        EXPECT_EQ(game->map->name, "field1");
        EXPECT_EQ(game->msgwnd->event, nullptr);
        EXPECT_FALSE(game->msgwnd->is_visible);
        EXPECT_FALSE(game->slctcmdwnd->is_visible);
        // Moving to "いいえ" is silent and the answer makes the one sound, so rows with two keys and
        // the row with one key count the same.
        EXPECT_EQ(played("pi"), 1);
        EXPECT_EQ(played("step"), 0);
    }
    // A key-down arriving while the window is hidden is handled on it at once.
    game->slctcmdwnd->command = 1;
    // The window is still hidden after the last row and its cursor is put on "いいえ". A single
    // key-down has to show the window, return the cursor to "はい" and answer it, all before any
    // release.
    game->msgwnd->set(way->message, MOVE_SELECT, way);
    set_game_state(MOVE_SELECT);
    down(SDLK_z);
    EXPECT_EQ(game_state, FIELD_CREATE);
    EXPECT_EQ(game->map->name, "village");
}

// A yes needs something to act on. With nothing recorded each handler must take it for a no,
// instead of reaching through an empty pointer or making the sound of a purchase, a sale or a
// step.
TEST_F(Handlers, EveryYesNoQuestionDeclinesAYesWithNothingInQuestion) {
    // Nothing recorded: no product, no item, no move event. The travel and
    // equipment questions show their window on any event; the shop's do not.
    struct Case {
        int state;
        int declined;  // the state a no leads to
        bool opens;
    };
    const Case cases[] = {
        {SHOP_SECOND, SHOP_PRODUCTS, false},        {SHOP_THIRD, SELL_ITEMS, false}, {MOVE_SELECT, FIELD, true},
        {DUNGEON_MOVE_SELECT, DUNGEON_FIELD, true}, {FIELD_EQUIP, ITEM_STOCK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        game->slctcmdwnd->hide();
        game->slctcmdwnd->command = 0;
        set_game_state(c.state);
        up(SDLK_z);
        EXPECT_EQ(game->slctcmdwnd->is_visible, c.opens);
        EXPECT_EQ(game_state, c.state);
        // Shown by hand for the shop's two states, which the release above did not open, so that
        // all rows answer with the window up.
        game->slctcmdwnd->show();
        hush();
        press(SDLK_z);  // on はい
        EXPECT_EQ(game_state, c.declined);
        EXPECT_FALSE(game->slctcmdwnd->is_visible);
        EXPECT_EQ(played("pi"), 1);
        // The three counts are summed because none of the sounds of a carried-out answer may be
        // heard, whichever question it was.
        EXPECT_EQ(played("step") + played("pickup") + played("put"), 0);
    }
}

// The stairs compare the floor with the size of roglike. Floor 1 of 3 or of 2 goes on inside the
// same dungeon; floor 3 of 3 is the last, and then a negative number leads to a fixed map and a
// positive one out to a town.
TEST_F(Handlers, DungeonStairsChooseTheNextFloorAFixedMapOrTheWayOut) {
    struct Case {
        const char* what;
        bool rogue;
        int size;  // the floor's grid, both ways
        int floor;
        int roglike;
        int state;
        const char* name;  // the dungeon's name afterwards
        int floor_after;
        int low, high;  // the arrival cell's range, or -1 for the stairs' own cell
    };
    // The arrival range follows from the grid: 64 gives 4 to 60 and 12 gives 4 to 8. A grid of 5
    // would give 4 to 1, which is empty, so there the whole of it, 0 to 4, is allowed.
    const Case cases[] = {
        {"next generated floor", true, 64, 1, 3, DUNGEON_CREATE, "cave", 1, 4, 60},
        {"fixed map built again", false, 12, 1, -2, DUNGEON_CREATE, "cave", 1, 4, 8},
        {"tiny fixed map built again", false, 5, 1, 2, DUNGEON_CREATE, "cave", 1, 0, 4},
        {"last floor to a fixed map", true, 64, 3, -3, DUNGEON_CREATE, "cave_altar", 0, -1, -1},
        {"last floor out to a town", true, 64, 3, 3, FIELD_CREATE, "cave", 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows change the dungeon's name, size and floor, so it is prepared afresh each time,
        // and the row's values are put in afterwards so that they are the ones the handler sees.
        game->dungeon->prepare("cave", 10, 10);
        game->dungeon->add_chara(game->player);
        game->dungeon->col = game->dungeon->row = c.size;
        game->dungeon->rogue = c.rogue;
        game->dungeon->floor = c.floor;
        // The destination is filled in even where the dungeon goes on. Its name must be ignored
        // then, which the rows that expect "cave" afterwards check.
        const char* dest = c.roglike < 0 ? "cave_altar" : "village";
        answer_travel(DUNGEON_MOVE_SELECT,
                      std::make_shared<MoveEvent>(std::pair{3, 3}, 2, dest, std::pair{6, 7}, c.roglike, "進む？"),
                      SDLK_SPACE);
        expect_travelled(c.state);
        EXPECT_EQ(game->dungeon->name, c.name);
        // Going on keeps the floor number as it was, because the next floor is not built yet.
        // Leaving for a fixed map or a town sets it to 0.
        EXPECT_EQ(game->dungeon->floor, c.floor_after);
        if (c.state == FIELD_CREATE) {
            EXPECT_EQ(game->map->name, "village");
            EXPECT_EQ(game->map->charas.front(), game->player);
            EXPECT_EQ(game->player->x, 6);
            EXPECT_EQ(game->player->y, 7);
            EXPECT_EQ(game->player->direction, DOWN);
            continue;
        }
        EXPECT_EQ(game->dungeon->charas.front(), game->player);
        // On the way to a fixed map the cell given by the stairs is used as it is, and the dungeon
        // stops being a generated one although it was set up as such.
        if (c.low < 0) {
            EXPECT_FALSE(game->dungeon->rogue);
            EXPECT_EQ(game->dungeon->dest_x, 6);
            EXPECT_EQ(game->dungeon->dest_y, 7);
        } else {
            EXPECT_EQ(game->dungeon->rogue, c.rogue);
            for (int v : {game->dungeon->dest_x, game->dungeon->dest_y}) {
                EXPECT_GE(v, c.low);
                EXPECT_LE(v, c.high);
            }
        }
    }
}

// Answers the same way out twice, no and then yes, so that the first answer can be shown to leave
// alone what the second one resets.
TEST_F(Handlers, LeavingTheDungeonRestoresThePlayerAndNoLeavesItThere) {
    auto& p = *game->player;
    game->dungeon->prepare("cave", 10, 10);
    game->dungeon->add_chara(game->player);
    game->dungeon->floor = 2;
    game->dungeon->bgm_file.name = "cave.mp3";
    const auto overlay = spawn<TransEffect>(OverlayName(0), 100.0);
    // The overlay is held here as well as by the dungeon, so that after leaving it can still be
    // asked whether it was ended and not merely let go.
    game->dungeon->effect = overlay;
    // The values are all off their usual ones. Hunger and health must come back to 100, while the
    // raised power and the money were earned and must survive the way out.
    p.status[HP] = 12;
    p.status[STOMACH] = 3;
    p.status[POWER] = 130;
    p.status[MONEY] = 777;
    p.buff[SPEED] = 2;
    p.buff[POWER] = 0.5;
    p.condition[POISON] = 1;
    p.condition[BLIND] = 4;
    p.condition[CURSE] = 1;
    const auto charm = doll("毒よけ人形");
    bag() = {charm};
    p.status.equipment = charm;
    // The floor is 2 and roglike is 2, so these stairs are on the last floor, and the positive
    // sign leads out to a town.
    auto way = std::make_shared<MoveEvent>(std::pair{3, 3}, 2, "field1", std::pair{38, 5}, 2, "外へ？");

    // "いいえ" first: nothing changes, the log frame comes back.
    game->wnd.hide();
    game->msgwnd->set(way->message, DUNGEON_MOVE_SELECT, way);
    set_game_state(DUNGEON_MOVE_SELECT);
    press(SDLK_DOWN);
    press(SDLK_z);
    EXPECT_EQ(game_state, DUNGEON_FIELD);
    EXPECT_TRUE(game->wnd.is_visible);
    EXPECT_FALSE(game->msgwnd->is_visible);
    EXPECT_FALSE(game->slctcmdwnd->is_visible);
    EXPECT_EQ(game->msgwnd->event, nullptr);
    EXPECT_EQ(p.status.at(HP), 12);
    EXPECT_EQ(game->dungeon->floor, 2);

    // The same question is put again from the start, since the no above made the message forget
    // its event.
    game->msgwnd->set(way->message, DUNGEON_MOVE_SELECT, way);
    set_game_state(DUNGEON_MOVE_SELECT);
    press(SDLK_z);
    ASSERT_EQ(game_state, FIELD_CREATE);
    EXPECT_EQ(p.status.at(HP), 100);
    EXPECT_EQ(p.status.at(STOMACH), 100);
    EXPECT_EQ(p.status.at(POWER), 130);
    EXPECT_EQ(p.status.at(MONEY), 777);
    EXPECT_EQ(p.status.equipment, charm);
    EXPECT_EQ(bag(), std::vector<ItemPtr>{charm});
    // Whole maps are compared, so the entries this test never touched, such as DEFENSE or BIND,
    // must be at rest too, and no stray key may be left over.
    EXPECT_EQ(p.buff, (std::map<int, double>{{POWER, 1}, {DEFENSE, 1}, {MAGIC, 1}, {SPEED, 1}}));
    EXPECT_EQ(p.condition, (std::map<int, int>{{POISON, 0}, {BLIND, 0}, {BIND, 0}, {HOST, 0}, {COLD, 0}, {CURSE, 0}}));
    EXPECT_EQ(game->dungeon->effect, nullptr);
    EXPECT_FALSE(overlay->alive());
    EXPECT_EQ(game->dungeon->bgm_file.name, "");
    EXPECT_EQ(game->dungeon->floor, 0);
    EXPECT_EQ(game->map->name, "field1");
    EXPECT_EQ(p.x, 38);
    EXPECT_EQ(p.y, 5);
}

// ---- the bag ----

TEST_F(Handlers, BagCursorWrapsThroughTheBackRowAndExplainsEveryRow) {
    // Three items take rows 0 to 2 and the back row is 3, so the cursor runs round four rows: Up
    // from 0 gives 3 and Down from 3 gives 0.
    bag() = {food("姫りんご", 50, "りんごの説明"), food("薬草", 50, "薬草の説明"),
             doll("腹もち人形", 50, "人形の説明")};
    set_game_state(ITEM_STOCK);
    game->itemcmdwnd->show();
    ASSERT_EQ(game->itemcmdwnd->max_command, 3);
    struct Step {
        SDL_Keycode key;
        int row;
        const char* explain;  // nullptr: the back row, the message hidden
    };
    const Step steps[] = {
        {SDLK_UP, 3, nullptr},        {SDLK_DOWN, 0, "りんごの説明"}, {SDLK_DOWN, 1, "薬草の説明"},
        {SDLK_DOWN, 2, "人形の説明"}, {SDLK_DOWN, 3, nullptr},        {SDLK_DOWN, 0, "りんごの説明"},
        {SDLK_UP, 3, nullptr},        {SDLK_UP, 2, "人形の説明"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        // Only the key-down is sent: the cursor and the explanation must both have changed
        // already, without waiting for the release.
        down(s.key);
        EXPECT_EQ(game_state, ITEM_STOCK);
        EXPECT_EQ(game->itemcmdwnd->command, s.row);
        if (s.explain) {
            EXPECT_TRUE(game->msgwnd->is_visible);
            EXPECT_EQ(shown(), s.explain);
            EXPECT_EQ(game->msgwnd->next_state, FIELD);
        } else {
            EXPECT_FALSE(game->msgwnd->is_visible);
        }
    }
    // Any event refreshes the explanation: a release, another key.
    game->msgwnd->set("他の知らせ");
    up(SDLK_z);
    EXPECT_EQ(shown(), "人形の説明");
    game->msgwnd->set("他の知らせ");
    down(SDLK_ESCAPE);
    EXPECT_EQ(shown(), "人形の説明");
    EXPECT_EQ(game_state, ITEM_STOCK);
    EXPECT_EQ(played("pi"), 0);  // cursor moves are silent
}

// The three states share one item window, so the way back has to be chosen by state: to the field
// menu, to the dungeon's menu or to the shop's.
TEST_F(Handlers, BagGoesBackToItsOpener) {
    struct Case {
        int state, back;
        bool empty;
        SDL_Keycode key;
    };
    const Case cases[] = {
        {ITEM_STOCK, COMMAND, false, SDLK_x},
        {ITEM_COMMAND, DUNGEON_COMMAND, false, SDLK_x},
        {SELL_ITEMS, SHOP_FIRST, false, SDLK_x},
        {ITEM_STOCK, COMMAND, true, SDLK_z},
        {ITEM_COMMAND, DUNGEON_COMMAND, true, SDLK_SPACE},
        {SELL_ITEMS, SHOP_FIRST, true, SDLK_x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + (c.empty ? " empty" : " on an item"));
        bag().clear();
        if (!c.empty) bag() = {food("姫りんご", 50, "説明")};
        set_game_state(c.state);
        // Hidden beforehand so that its return after selling can be seen. For the other two states
        // nothing is expected of it.
        game->shopcmdwnd->hide();
        game->itemcmdwnd->command = 0;
        game->itemcmdwnd->show();
        game->msgwnd->set("前の知らせ");
        hush();
        if (c.empty) {
            // The back row is the only row; every event hides the message.
            up(SDLK_DOWN);
            EXPECT_FALSE(game->msgwnd->is_visible);
            // With no items the back row has number 0, so Up and Down both wrap onto it and the
            // cursor cannot leave.
            down(SDLK_UP);
            down(SDLK_DOWN);
            EXPECT_EQ(game->itemcmdwnd->command, 0);
            EXPECT_EQ(game_state, c.state);
        }
        down(c.key);
        EXPECT_EQ(game_state, c.back);
        EXPECT_FALSE(game->itemcmdwnd->is_visible);
        EXPECT_EQ(played("pi"), 1);
        EXPECT_EQ(game->itemeffect->item, nullptr);
        // Going back to the shop puts up a new prompt beside its menu, whereas the two other menus
        // are shown without a message.
        if (c.state == SELL_ITEMS) {
            EXPECT_TRUE(game->shopcmdwnd->is_visible);
            EXPECT_TRUE(game->msgwnd->is_visible);
            EXPECT_EQ(shown(), "他に何をしますか？");
        } else {
            EXPECT_FALSE(game->msgwnd->is_visible);
        }
    }
}

TEST_F(Handlers, ChoosingAnItemAsksByStateAndByTheEquippedName) {
    const auto apple = food("姫りんご", 50, "りんご");
    const auto charm = doll("毒よけ人形", 400, "人形");
    // The same name as the one above, but another object at another price. The question goes by
    // the name, so it must offer to put the item away even though the one chosen is not the one
    // worn.
    const auto charm2 = doll("毒よけ人形", 50);
    const auto belly = doll("腹もち人形");
    struct Case {
        const char* what;
        int state;
        ItemPtr equipped;
        ItemPtr chosen;
        std::string question;
        int next;
    };
    const Case cases[] = {
        {"nothing equipped", ITEM_STOCK, nullptr, apple, "姫りんごを装備しますか？", FIELD_EQUIP},
        {"the equipped one", ITEM_STOCK, charm, charm, "毒よけ人形をしまいますか？", FIELD_EQUIP},
        {"another of the same name", ITEM_STOCK, charm2, charm, "毒よけ人形をしまいますか？", FIELD_EQUIP},
        {"another name equipped", ITEM_STOCK, belly, charm,
         "すでに腹もち人形を装備しています。腹もち人形をしまって毒よけ人形を装備しますか？", FIELD_EQUIP},
        {"sell", SELL_ITEMS, nullptr, charm, "400片の妖片と交換できます毒よけ人形を売りますか？", SHOP_THIRD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Choosing hides the list and may hide the menu, so the bag, the equipment, the windows
        // and both cursors are set again for each row.
        bag() = {apple, charm, charm2, belly};
        game->player->status.equipment = c.equipped;
        set_game_state(c.state);
        game->cmdwnd->show();
        game->itemcmdwnd->command = 0;
        game->itemcmdwnd->show();
        game->slctcmdwnd->command = 1;  // left on "いいえ"
        game->slctcmdwnd->hide();
        while (game->itemcmdwnd->item_stock[game->itemcmdwnd->command] != c.chosen) press(SDLK_DOWN);
        // The walk down to the chosen item lies before this line, so the one sound expected below
        // is that of the choice.
        hush();
        press(SDLK_z);
        EXPECT_EQ(game_state, TALK);
        EXPECT_EQ(shown(), c.question);
        EXPECT_EQ(game->msgwnd->next_state, c.next);
        // The chosen item is parked here until the answer. The tests of the equipment question and
        // of the shop start from this point by setting it themselves.
        EXPECT_EQ(game->itemeffect->item, c.chosen);
        EXPECT_FALSE(game->itemcmdwnd->is_visible);
        EXPECT_TRUE(game->slctcmdwnd->is_visible);
        EXPECT_EQ(game->slctcmdwnd->command, 0);
        EXPECT_EQ(game->cmdwnd->is_visible, c.state != ITEM_STOCK);
        EXPECT_EQ(game->player->status.equipment, c.equipped);  // only asked
        EXPECT_EQ(played("pi"), 1);
        if (c.state == SELL_ITEMS) {
            EXPECT_EQ(line(1), "毒よけ人形を売りますか？");
        }
    }
    // In the dungeon the item actions open beside the list, on "使う".
    bag() = {apple, charm};
    set_game_state(ITEM_COMMAND);
    game->itemcmdwnd->command = 1;
    game->itemcmdwnd->show();
    // A cursor left on another action must return to 0 on opening, as with the yes and no window.
    // Unlike the town and the shop, the dungeon asks no question first and goes straight to
    // ITEM_SELECT.
    game->itemslctwnd->command = 2;
    press(SDLK_SPACE);
    EXPECT_EQ(game_state, ITEM_SELECT);
    EXPECT_TRUE(game->itemslctwnd->is_visible);
    EXPECT_EQ(game->itemslctwnd->command, 0);
    EXPECT_TRUE(game->itemcmdwnd->is_visible);
    EXPECT_EQ(game->itemeffect->item, charm);
    EXPECT_EQ(shown(), "人形");
}

// ---- the field equipment question ----

TEST_F(Handlers, EquipmentAnswerChangesTheSlotByName) {
    // Takes up where the choice of an item ends. The names decide: a worn item of the chosen name
    // is put away, even if it is another object, and a different one is replaced in a single
    // answer.
    const auto charm = doll("毒よけ人形");
    const auto charm2 = doll("毒よけ人形");
    const auto belly = doll("腹もち人形");
    struct Case {
        const char* what;
        ItemPtr equipped;
        ItemPtr after;
        const char* first_line;
    };
    const Case cases[] = {
        {"nothing on", nullptr, charm, "毒よけ人形を装備した"},
        {"that very one on", charm, nullptr, "毒よけ人形をしまった"},
        {"another of its name on", charm2, nullptr, "毒よけ人形をしまった"},
        {"another name on", belly, charm, "腹もち人形をしまって毒よけ人形を装備した"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bag() = {belly, charm, charm2};
        game->player->status.equipment = c.equipped;
        // The question is set up by hand, as choosing the item would leave it: the item parked,
        // the cursor on its row, and the message leading to FIELD_EQUIP.
        game->itemeffect->item = charm;
        game->itemcmdwnd->command = 1;
        game->msgwnd->set("問い", FIELD_EQUIP);
        set_game_state(FIELD_EQUIP);
        hush();
        press(SDLK_z);
        EXPECT_EQ(game_state, TALK);
        EXPECT_EQ(game->player->status.equipment, c.after);
        EXPECT_EQ(line(0), c.first_line);
        EXPECT_EQ(line(1), "他に何をしますか？");
        EXPECT_EQ(game->msgwnd->next_state, ITEM_STOCK);
        // The parked item is forgotten once answered, so a later yes cannot act on it again.
        EXPECT_EQ(game->itemeffect->item, nullptr);
        EXPECT_FALSE(game->slctcmdwnd->is_visible);
        EXPECT_TRUE(game->cmdwnd->is_visible);
        EXPECT_TRUE(game->itemcmdwnd->is_visible);
        EXPECT_EQ(game->itemcmdwnd->command, 1);
        EXPECT_EQ(played("put"), 1);
        EXPECT_EQ(bag().size(), 3u);  // equipping keeps the item in the bag
    }
    // "いいえ" and X change nothing and go straight back to the bag.
    for (const std::vector<SDL_Keycode>& keys : {std::vector<SDL_Keycode>{SDLK_DOWN, SDLK_SPACE}, {SDLK_x}}) {
        game->player->status.equipment = belly;
        game->itemeffect->item = charm;
        game->slctcmdwnd->hide();
        game->cmdwnd->hide();
        game->itemcmdwnd->hide();
        game->msgwnd->set("問い", FIELD_EQUIP);
        set_game_state(FIELD_EQUIP);
        // Key-downs without releases: in ITEM_STOCK a release would bring up the explanation of
        // the current row, and the message could not be found hidden below.
        for (SDL_Keycode k : keys) down(k);
        EXPECT_EQ(game_state, ITEM_STOCK);
        EXPECT_EQ(game->player->status.equipment, belly);
        EXPECT_FALSE(game->msgwnd->is_visible);
        EXPECT_FALSE(game->slctcmdwnd->is_visible);
        EXPECT_TRUE(game->cmdwnd->is_visible);
        EXPECT_TRUE(game->itemcmdwnd->is_visible);
    }
}

TEST_F(Handlers, EquippingFromTheFieldMenuEndToEnd) {
    // Unlike the tests above, this one sets no state by hand past the start, so it also checks
    // that each handler leaves the state, the windows and the parked item as the next one needs
    // them.
    enter_town("field1");
    const auto charm = doll("毒よけ人形", 50, "毒を防ぐ");
    bag() = {food("姫りんご", 50, "りんご"), charm};
    press(SDLK_SPACE);  // the field menu
    press(SDLK_z);      // もちもの
    press(SDLK_DOWN);
    EXPECT_EQ(shown(), "毒を防ぐ");
    press(SDLK_z);  // the question
    ASSERT_EQ(game_state, TALK);
    press(SDLK_z);  // paged: the answer is asked
    ASSERT_EQ(game_state, FIELD_EQUIP);
    EXPECT_TRUE(game->msgwnd->is_visible);
    press(SDLK_z);  // はい
    EXPECT_EQ(game->player->status.equipment, charm);
    press(SDLK_z);  // the report paged away
    ASSERT_EQ(game_state, ITEM_STOCK);
    EXPECT_EQ(shown(), "毒を防ぐ");  // its release brought the explanation back
    press(SDLK_x);
    EXPECT_EQ(game_state, COMMAND);
    press(SDLK_x);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_FALSE(game->cmdwnd->is_visible);
    EXPECT_FALSE(game->itemcmdwnd->is_visible);
    EXPECT_FALSE(game->msgwnd->is_visible);
}

// ---- the shop ----

TEST_F(Handlers, ShopMenuOpensOnTheFirstEventAndRefusesAFullOrEmptyBag) {
    // Follows the shop's first menu through a refusal at each end: selling with nothing in the
    // bag, and buying with ten items in it. A refusal stays in SHOP_FIRST with the menu up and
    // only changes the message.
    enter_town("field1");
    game->player->set_pos(23, 10, UP);
    press(SDLK_z);
    ASSERT_EQ(game_state, TALK);
    EXPECT_EQ(line(0), "「オスケル商店」と書かれている");
    EXPECT_EQ(line(1), "何をしますか？");
    // Down and up are sent apart here. The key-down pages the message away and enters SHOP_FIRST;
    // the menu needs one more event, which is the release.
    down(SDLK_z);
    ASSERT_EQ(game_state, SHOP_FIRST);
    EXPECT_TRUE(game->msgwnd->is_visible);
    EXPECT_FALSE(game->shopcmdwnd->is_visible);
    up(SDLK_z);  // the release shows the menu
    EXPECT_TRUE(game->shopcmdwnd->is_visible);
    EXPECT_EQ(game->procmdwnd->item_stock.size(), 12u);

    // An empty bag: nothing to sell.
    press(SDLK_DOWN);
    press(SDLK_z);
    EXPECT_EQ(game_state, SHOP_FIRST);
    EXPECT_EQ(shown(), "何も持っていません他に何をしますか？");
    EXPECT_TRUE(game->shopcmdwnd->is_visible);
    // A full bag: nothing more to buy, but selling works.
    for (int i = 0; i < 10; ++i) bag().push_back(food("姫りんご"));
    press(SDLK_UP);
    press(SDLK_z);
    EXPECT_EQ(game_state, SHOP_FIRST);
    EXPECT_EQ(shown(), "これ以上道具を持てません他に何をしますか？");
    EXPECT_EQ(game->msgwnd->next_state, FIELD);
    press(SDLK_DOWN);
    press(SDLK_z);
    EXPECT_EQ(game_state, TALK);
    EXPECT_EQ(shown(), "何を売りますか？");
    EXPECT_EQ(game->msgwnd->next_state, SELL_ITEMS);
    EXPECT_FALSE(game->shopcmdwnd->is_visible);
    EXPECT_TRUE(game->itemcmdwnd->is_visible);

    // Leaving by X keeps the cursor; by "とじる" it comes back to "買い物".
    set_game_state(SHOP_FIRST);
    // Choosing to sell left the shop for TALK, so the state is forced back and the menu hidden. X
    // must close the shop even when it is the first event to arrive.
    game->shopcmdwnd->hide();
    press(SDLK_x);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_FALSE(game->msgwnd->is_visible);
    EXPECT_FALSE(game->shopcmdwnd->is_visible);
    set_game_state(SHOP_FIRST);
    up(SDLK_z);
    // Still on 1, the selling entry used last. Down then reaches 2, "とじる", and after closing that
    // way the cursor is back on 0.
    EXPECT_EQ(game->shopcmdwnd->command, 1);
    press(SDLK_DOWN);
    press(SDLK_z);
    EXPECT_EQ(game_state, FIELD);
    set_game_state(SHOP_FIRST);
    up(SDLK_z);
    EXPECT_EQ(game->shopcmdwnd->command, 0);
    press(SDLK_UP);
    // Three entries wrap round, so Up from 0 gives 2.
    EXPECT_EQ(game->shopcmdwnd->command, 2);
}

// The village's stall is reached the same way, across its counter from the
// road, and the merchant beside it across the counter's end.
TEST_F(Handlers, TheVillageStallOpensAcrossItsCounter) {
    enter_town("village");
    EXPECT_EQ(game->procmdwnd->item_stock.size(), 12u);
    game->player->set_pos(12, 12, UP);
    press(SDLK_z);
    ASSERT_EQ(game_state, TALK);
    EXPECT_EQ(line(0), "「ミレア雑貨店」と書かれている");
    // Only the key-down, so that the state can be checked before the release opens the menu.
    down(SDLK_z);
    EXPECT_EQ(game_state, SHOP_FIRST);
    up(SDLK_z);
    // The shop is put away by hand, because the next key must find the town's handler in charge
    // and no window left open.
    game->shopcmdwnd->hide();
    game->msgwnd->hide();
    set_game_state(FIELD);
    game->player->set_pos(11, 12, UP);
    press(SDLK_z);
    ASSERT_EQ(game_state, TALK);
    EXPECT_EQ(line(0), "いらっしゃい。森の村の店だよ。");
}

TEST_F(Handlers, ProductListShowsExplanationsAndAsksTheBuyQuestion) {
    enter_town("field1");
    auto& stock = game->procmdwnd->item_stock;
    ASSERT_EQ(stock.size(), 12u);
    // An empty bag has room, so the shop does not refuse the purchase before the list is reached.
    bag().clear();
    set_game_state(SHOP_FIRST);
    press(SDLK_z);  // 買い物
    ASSERT_EQ(game_state, TALK);
    EXPECT_EQ(shown(), "何を買いますか？");
    EXPECT_TRUE(game->procmdwnd->is_visible);
    EXPECT_FALSE(game->shopcmdwnd->is_visible);
    press(SDLK_z);
    ASSERT_EQ(game_state, SHOP_PRODUCTS);
    EXPECT_EQ(shown(), stock[0]->explain);  // the release already explains
    press(SDLK_UP);
    // Twelve products take rows 0 to 11 and row 12 goes back. It has nothing to explain, so the
    // message is hidden there.
    EXPECT_EQ(game->procmdwnd->command, 12);
    EXPECT_FALSE(game->msgwnd->is_visible);
    press(SDLK_DOWN);
    EXPECT_EQ(game->procmdwnd->command, 0);
    press(SDLK_DOWN);
    EXPECT_EQ(shown(), stock[1]->explain);
    // Left on "いいえ" beforehand, to see that the buy question opens on "はい".
    game->slctcmdwnd->command = 1;
    press(SDLK_z);
    EXPECT_EQ(game_state, TALK);
    EXPECT_EQ(game->itemeffect->item, stock[1]);
    EXPECT_EQ(line(0), "50片の妖片が必要です");
    EXPECT_EQ(line(1), "花粉荷を買いますか？");
    EXPECT_EQ(game->msgwnd->next_state, SHOP_SECOND);
    EXPECT_FALSE(game->procmdwnd->is_visible);
    EXPECT_TRUE(game->slctcmdwnd->is_visible);
    EXPECT_EQ(game->slctcmdwnd->command, 0);
    // X back to the menu at once.
    set_game_state(SHOP_PRODUCTS);
    game->procmdwnd->show();
    press(SDLK_x);
    EXPECT_EQ(game_state, SHOP_FIRST);
    EXPECT_FALSE(game->procmdwnd->is_visible);
    EXPECT_TRUE(game->shopcmdwnd->is_visible);
    EXPECT_EQ(shown(), "他に何をしますか？");
}

TEST_F(Handlers, AnEmptyStockOffersOnlyTheBackRow) {
    enter_town("field");  // the title's map sells nothing
    ASSERT_TRUE(game->procmdwnd->item_stock.empty());
    set_game_state(SHOP_PRODUCTS);
    // Row 3 does not exist in an empty stock. The first key has to bring the cursor to 0, the back
    // row, and the second must keep it there.
    game->procmdwnd->command = 3;
    game->procmdwnd->show();
    game->msgwnd->set("何を買いますか？");
    for (SDL_Keycode k : {SDLK_DOWN, SDLK_UP}) {
        press(k);
        EXPECT_EQ(game->procmdwnd->command, 0);
        EXPECT_FALSE(game->msgwnd->is_visible);
    }
    press(SDLK_z);
    EXPECT_EQ(game_state, SHOP_FIRST);
    EXPECT_TRUE(game->shopcmdwnd->is_visible);
    EXPECT_EQ(shown(), "他に何をしますか？");
    EXPECT_EQ(played("pi"), 1);
}

// Answers yes with the price, the money and the room in the bag varied. A purchase hands over a
// new item made after the product, and the message leads back to the list, or to the menu once the
// bag is full.
TEST_F(Handlers, BuyingByMoneyAndRoomInTheBag) {
    const auto apple = std::make_shared<Food>(std::pair{0, 0}, 21, "姫りんご", std::pair{0, 15.0}, "りんご", 30);
    const auto charm = std::make_shared<Doll>(std::pair{0, 0}, 65, "毒よけ人形", std::pair{9, 1.0}, "毒", 400);
    struct Case {
        const char* what;
        ItemPtr product;
        double money;
        int in_bag;
        bool bought;
        int next;
        const char* second_page;
    };
    // The edges are the point: 30 for a price of 30 is enough and leaves 0, while 29 is not. Nine
    // items in the bag make room for a tenth, after which buying on is no longer offered.
    const Case cases[] = {
        {"money exactly the price", apple, 30, 0, true, SHOP_PRODUCTS, "他に何を買いますか？"},
        {"one short", apple, 29, 0, false, SHOP_PRODUCTS, "他に何を買いますか？"},
        {"a doll", charm, 1000, 3, true, SHOP_PRODUCTS, "他に何を買いますか？"},
        {"the tenth item", apple, 100, 9, true, SHOP_FIRST, "他に何をしますか？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->procmdwnd->item_stock = {apple, charm};
        game->procmdwnd->command = c.product == apple ? 0 : 1;
        game->procmdwnd->hide();
        bag().clear();
        for (int i = 0; i < c.in_bag; ++i) bag().push_back(food("薬草"));
        game->player->status[MONEY] = c.money;
        game->itemeffect->item = c.product;
        game->slctcmdwnd->show();
        game->msgwnd->set("問い", SHOP_SECOND);
        set_game_state(SHOP_SECOND);
        hush();
        press(SDLK_z);
        EXPECT_EQ(game_state, TALK);
        EXPECT_EQ(game->msgwnd->next_state, c.next);
        // The number of the last page counted from 0, so the report has two pages: what happened,
        // and what to do next.
        EXPECT_EQ(game->msgwnd->max_page, 1);
        EXPECT_EQ(game->itemeffect->item, nullptr);
        EXPECT_FALSE(game->slctcmdwnd->is_visible);
        EXPECT_EQ(game->procmdwnd->is_visible, c.next == SHOP_PRODUCTS);
        EXPECT_EQ(game->procmdwnd->item_stock.size(), 2u);  // the stock is never used up
        if (c.bought) {
            EXPECT_EQ(played("pickup"), 1);
            EXPECT_EQ(game->player->status.at(MONEY), c.money - c.product->price);
            ASSERT_EQ(bag().size(), static_cast<std::size_t>(c.in_bag + 1));
            const ItemPtr copy = bag().back();
            // The bag must not share the object with the stock. Selling takes off the worn item by
            // identity, so two purchases of one product have to be two items.
            EXPECT_NE(copy, c.product);
            EXPECT_EQ(copy->name, c.product->name);
            EXPECT_EQ(copy->explain, c.product->explain);
            EXPECT_EQ(copy->status, c.product->status);
            EXPECT_EQ(copy->mapchip, c.product->mapchip);
            // The copy is worth 50 whatever was paid: the apple bought at 30 and the doll bought
            // at 400 both sell for 50.
            EXPECT_EQ(copy->price, 50);
            // The copy must keep its kind as well as its fields, so it is checked to be a Food or
            // a Doll just as the product was.
            EXPECT_EQ(dynamic_cast<Food*>(copy.get()) != nullptr, c.product == apple);
            EXPECT_EQ(dynamic_cast<Doll*>(copy.get()) != nullptr, c.product == charm);
            EXPECT_EQ(line(0), c.product->name + "を手に入れた");
        } else {
            EXPECT_EQ(played("pi"), 1);
            EXPECT_EQ(game->player->status.at(MONEY), c.money);
            EXPECT_EQ(bag().size(), static_cast<std::size_t>(c.in_bag));
            EXPECT_EQ(line(0), "妖片が足りません");
        }
        // The second page.
        EXPECT_EQ(game->msgwnd->text[MessageWindow::MAX_CHARS_PER_PAGE], "他");
        EXPECT_EQ(shown().substr(shown().size() - std::string(c.second_page).size()), c.second_page);
    }
    // Declining, by "いいえ" or X: back to the list at once, nothing spent.
    for (const std::vector<SDL_Keycode>& keys : {std::vector<SDL_Keycode>{SDLK_UP, SDLK_z}, {SDLK_x}}) {
        bag().clear();
        game->player->status[MONEY] = 500;
        game->itemeffect->item = apple;
        game->procmdwnd->hide();
        // The cursor starts on "はい", so the single Up of the first key list wraps to "いいえ". X
        // declines without moving it.
        game->slctcmdwnd->command = 0;
        game->slctcmdwnd->show();
        set_game_state(SHOP_SECOND);
        for (SDL_Keycode k : keys) down(k);
        EXPECT_EQ(game_state, SHOP_PRODUCTS);
        EXPECT_EQ(game->player->status.at(MONEY), 500);
        EXPECT_TRUE(bag().empty());
        EXPECT_EQ(game->itemeffect->item, nullptr);
        EXPECT_TRUE(game->procmdwnd->is_visible);
        EXPECT_FALSE(game->slctcmdwnd->is_visible);
    }
}

// Selling compares objects where equipping compares names. With two dolls of one name in the bag,
// selling the twin must leave the worn one on.
TEST_F(Handlers, SellingUnequipsOnlyThatVeryItem) {
    const auto bought = doll("毒よけ人形");  // sold back at 50
    const auto twin = doll("毒よけ人形", 400);
    const auto other = food("姫りんご", 10);
    struct Case {
        const char* what;
        std::vector<ItemPtr> in_bag;
        ItemPtr equipped, sold, equipped_after;
        int row_before, row_after;
        int next;
    };
    // The cursor stays where it is while an item is still there: row 1 sold out of three leaves
    // row 1 filled. Row 2 sold out of three would land on the back row, so it returns to 0. An
    // empty bag ends the selling.
    const Case cases[] = {
        {"the equipped item", {other, bought, twin}, bought, bought, nullptr, 1, 1, SELL_ITEMS},
        {"its twin, not equipped", {other, bought, twin}, bought, twin, bought, 2, 0, SELL_ITEMS},
        {"the only item", {bought}, bought, bought, nullptr, 0, 0, SHOP_FIRST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bag() = c.in_bag;
        game->player->status.equipment = c.equipped;
        game->player->status[MONEY] = 100;
        game->itemcmdwnd->command = c.row_before;
        game->itemcmdwnd->hide();
        game->itemeffect->item = c.sold;
        game->slctcmdwnd->show();
        set_game_state(SHOP_THIRD);
        hush();
        press(SDLK_SPACE);
        EXPECT_EQ(game_state, TALK);
        EXPECT_EQ(played("pickup"), 1);
        EXPECT_EQ(game->player->status.equipment, c.equipped_after);
        // From 100 this gives 150 for the item priced 50 and 500 for its twin priced 400.
        EXPECT_EQ(game->player->status.at(MONEY), 100 + c.sold->price);
        EXPECT_EQ(std::count(bag().begin(), bag().end(), c.sold), 0);
        EXPECT_EQ(bag().size(), c.in_bag.size() - 1);
        EXPECT_EQ(game->itemeffect->item, nullptr);
        EXPECT_FALSE(game->slctcmdwnd->is_visible);
        EXPECT_EQ(game->msgwnd->next_state, c.next);
        EXPECT_EQ(line(0), std::to_string(c.sold->price) + "片の妖片を手に入れた");
        EXPECT_EQ(game->msgwnd->max_page, 1);
        if (c.next == SELL_ITEMS) {
            EXPECT_EQ(shown(), line(0) + "他に何を売りますか？");
            EXPECT_TRUE(game->itemcmdwnd->is_visible);
            EXPECT_EQ(game->itemcmdwnd->command, c.row_after);
        } else {
            EXPECT_EQ(shown(), line(0) + "他に何をしますか？");
            EXPECT_FALSE(game->itemcmdwnd->is_visible);
        }
    }
    // Declining keeps everything and goes back to the list with its prompt.
    bag() = {other, bought};
    game->player->status[MONEY] = 100;
    game->itemeffect->item = other;
    game->itemcmdwnd->hide();
    set_game_state(SHOP_THIRD);
    // Only the key-down, since a release in SELL_ITEMS would replace the prompt checked below with
    // the explanation of the current row.
    down(SDLK_x);
    EXPECT_EQ(game_state, SELL_ITEMS);
    EXPECT_EQ(bag().size(), 2u);
    EXPECT_EQ(game->player->status.at(MONEY), 100);
    EXPECT_EQ(game->itemeffect->item, nullptr);
    EXPECT_TRUE(game->itemcmdwnd->is_visible);
    EXPECT_EQ(shown(), "何を売りますか？");
    EXPECT_EQ(game->msgwnd->next_state, FIELD);
}

// Buys one apple and sells it again with keys alone after the start, so the states, cursors and
// messages have to fit together from one handler to the next.
TEST_F(Handlers, AWholeShoppingTripThroughTheQueue) {
    enter_town("field1");
    game->player->set_pos(23, 10, UP);
    // The sum can be followed through the test: 100 less the price of 30 gives 70, and selling the
    // copy at 50 gives 120.
    game->player->status[MONEY] = 100;
    press(SDLK_z);  // the shop's sign
    press(SDLK_z);  // SHOP_FIRST, the release shows the menu
    press(SDLK_z);  // 買い物
    press(SDLK_z);  // the prompt paged away
    ASSERT_EQ(game_state, SHOP_PRODUCTS);
    press(SDLK_z);  // 姫りんご, 30
    press(SDLK_z);  // the question paged away
    ASSERT_EQ(game_state, SHOP_SECOND);
    press(SDLK_z);  // はい
    ASSERT_EQ(game_state, TALK);
    // Two presses, because the report of the purchase has two pages.
    press(SDLK_z);
    press(SDLK_z);
    ASSERT_EQ(game_state, SHOP_PRODUCTS);
    EXPECT_EQ(game->procmdwnd->command, 0);  // still on the product bought
    EXPECT_EQ(game->player->status.at(MONEY), 70);
    press(SDLK_x);
    ASSERT_EQ(game_state, SHOP_FIRST);
    press(SDLK_DOWN);
    press(SDLK_z);  // 売却
    press(SDLK_z);  // the prompt paged away
    ASSERT_EQ(game_state, SELL_ITEMS);
    press(SDLK_z);  // the apple
    ASSERT_EQ(game_state, TALK);
    EXPECT_EQ(line(0), "50片の妖片と交換できます");
    // The question fits on one page, so one press leads to the answer.
    press(SDLK_z);
    ASSERT_EQ(game_state, SHOP_THIRD);
    press(SDLK_z);  // はい
    // The report of the sale has two pages again, and since the bag is now empty they lead to the
    // menu and not back to the list of items.
    press(SDLK_z);
    press(SDLK_z);
    EXPECT_EQ(game_state, SHOP_FIRST);
    EXPECT_TRUE(bag().empty());
    EXPECT_EQ(game->player->status.at(MONEY), 120);
    EXPECT_TRUE(game->shopcmdwnd->is_visible);
    // The menu's cursor stayed on the selling entry during the whole sale.
    EXPECT_EQ(game->shopcmdwnd->command, 1);
    press(SDLK_x);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_FALSE(game->msgwnd->is_visible);
}

}  // namespace
}  // namespace osk
