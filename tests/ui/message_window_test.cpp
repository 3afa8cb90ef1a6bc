/*
 * Checks how a message is laid out into cells and pages, without drawing it. A table of cases
 * drives a new window each through set and dungeon_message, then compares the cell count, the last
 * page and chosen cells. The second test keeps one window through paging, a log line while shown
 * and another after hiding, so its steps depend on their order.
 */
#include "ui/message_window.hpp"

#include "field/event.hpp"
#include "field/map.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace osk {
namespace {

// Appends whole strings because "あ" takes several bytes, which a fill with a single char could not
// repeat.
std::string repeat(const std::string& ch, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += ch;
    return s;
}

// Layout runs without drawing: no text engine is needed.
struct Layout {
    const char* name;
    std::function<void(MessageWindow&)> act;
    // charas runs to the end of the text, skipped cells included: in "abc/def" the slash in cell 3
    // sends "d" to cell 27, so it is 30, not 7. max_page counts from 0.
    int charas, max_page;
    std::vector<std::pair<int, std::string>> cells;  // cell index -> what it holds
};

// A line is 27 cells and a page three lines, 81 cells. "/" and "%" take a cell themselves, then
// the text goes on at the next line or page.
TEST(MessageWindow, LayoutAndScroll) {
    const std::string a = "あ", x = "x";
    const std::vector<Layout> cases = {
        {"three, a slash, three",
         [&](MessageWindow& w) { w.set("abc/def"); },
         30,
         0,
         {{0, "a"}, {2, "c"}, {3, "/"}, {4, MessageWindow::BLANK}, {27, "d"}, {29, "f"}}},
        {"a full line then a slash leaves a blank line",
         [&](MessageWindow& w) { w.set(repeat(a, 27) + "/" + "b"); },
         55,
         0,
         {{26, a}, {27, "/"}, {28, MessageWindow::BLANK}, {54, "b"}}},
        {"80 characters stay on one page", [&](MessageWindow& w) { w.set(repeat(x, 80)); }, 80, 0, {{79, x}}},
        {"81 characters open an empty page",
         [&](MessageWindow& w) { w.set(repeat(x, 81)); },
         81,
         1,
         {{80, x}, {81, MessageWindow::BLANK}}},
        {"a leading % leaves page 0 blank",
         [&](MessageWindow& w) { w.set("%hi"); },
         83,
         1,
         {{0, "%"}, {1, MessageWindow::BLANK}, {81, "h"}}},
        {"wide and narrow characters take one cell each",
         [&](MessageWindow& w) { w.set("A漢1"); },
         3,
         0,
         {{0, "A"}, {1, "漢"}, {2, "1"}}},
        {"an empty message", [&](MessageWindow& w) { w.set(""); }, 0, 0, {{0, MessageWindow::BLANK}}},
        {"a message past the buffer is cut at its end",
         [&](MessageWindow& w) { w.set(repeat(x, 900)); },
         810,
         MessageWindow::LAST_PAGE,
         {{809, x}}},
        {"a log line that fits does not scroll",
         [&](MessageWindow& w) {
             w.set(repeat(x, 40));
             dungeon_message(w, repeat(a, 10));
         },
         64,
         0,
         {{39, x}, {40, "/"}, {54, a}, {63, a}}},
        {"a log line filling the page to its last cell",
         [&](MessageWindow& w) {
             w.set(repeat(x, 40));
             dungeon_message(w, repeat(a, 27));
         },
         81,
         1,
         {{40, "/"}, {54, a}, {80, a}}},
        {"ten characters logged under a third line of sixteen",
         [&](MessageWindow& w) {
             // The slash takes cell 70 and the log would fill 81 to 90, past the page. Scrolling
             // one line moves the slash to 43 and the log to 54, and leaves 91 - 27 = 64 cells.
             w.set(repeat(x, 70));
             dungeon_message(w, repeat(a, 10));
         },
         64,
         0,
         {{0, x},
          {26, x},
          {42, x},
          {43, "/"},
          {44, MessageWindow::BLANK},
          {54, a},
          {63, a},
          {64, MessageWindow::BLANK}}},
        {"thirty characters logged in the same place",
         [&](MessageWindow& w) {
             // Here the log would end at cell 110, so two lines go: 111 - 54 = 57.
             w.set(repeat(x, 70));
             dungeon_message(w, repeat(a, 30));
         },
         57,
         0,
         {{15, x}, {16, "/"}, {27, a}, {56, a}, {57, MessageWindow::BLANK}}},
        {"a log line after an exactly full third line",
         [&](MessageWindow& w) {
             w.set(repeat(x, 81));
             dungeon_message(w, repeat(a, 10));
         },
         64,
         0,
         {{26, x}, {27, "/"}, {28, MessageWindow::BLANK}, {54, a}, {63, a}}},
        {"a log line under a long text keeps the newest text on page 0",
         [&](MessageWindow& w) {
             // The slash in cell 200 sends the log to 216; six lines scroll off, leaving 221 - 162
             // = 59.
             w.set(repeat(x, 200));
             dungeon_message(w, repeat(a, 5));
         },
         59,
         0,
         {{0, x}, {37, x}, {38, "/"}, {39, MessageWindow::BLANK}, {54, a}, {58, a}, {59, MessageWindow::BLANK}}},
    };
    for (const auto& c : cases) {
        MessageWindow w(Rectangle(0, 480, 480, 120), nullptr);
        c.act(w);
        EXPECT_EQ(w.charas, c.charas) << c.name;
        EXPECT_EQ(w.max_page, c.max_page) << c.name;
        // The buffer keeps its full size through cuts and scrolls, so the unchecked index below
        // stays in range.
        EXPECT_EQ(w.text.size(), 810u) << c.name;
        for (const auto& [cell, what] : c.cells) EXPECT_EQ(w.text[cell], what) << c.name << ", cell " << cell;
        EXPECT_TRUE(w.is_visible) << c.name;
    }
}

TEST(MessageWindow, PagingAndWhatFollowsAMessage) {
    MessageWindow w(Rectangle(0, 480, 480, 120), nullptr);
    EXPECT_EQ(w.text_rect, Rectangle(20, 500, 440, 80));
    EXPECT_FALSE(w.is_visible);
    // The event is given an index into the shared picture table, so a blank picture is there while
    // it is built, then taken out to leave the table as it was.
    Map::images.push_back(blank_surface(32, 32));
    auto ev = std::make_shared<Event>(std::pair{0, 0}, static_cast<int>(Map::images.size()) - 1);
    Map::images.pop_back();
    w.set("one%two%three", DUNGEON_FIELD, ev);
    EXPECT_EQ(w.max_page, 2);
    for (int i = 0; i < 5; ++i) w.next();  // stops on the last page
    EXPECT_EQ(w.cur_page, 2);
    // Logging on a shown window keeps the page, the state and the event,
    // and a scroll never leaves the shown page beyond the last.
    dungeon_message(w, "log");
    EXPECT_EQ(w.next_state, DUNGEON_FIELD);
    EXPECT_EQ(w.event, ev);
    EXPECT_LE(w.cur_page, w.max_page);
    // On a hidden window the log starts afresh.
    w.hide();
    dungeon_message(w, "fresh");
    EXPECT_EQ(w.next_state, FIELD);
    EXPECT_EQ(w.event, nullptr);
    EXPECT_EQ(w.cur_page, 0);
    // No slash comes first, unlike a log line under existing text: "fresh" starts in cell 0 and
    // makes five cells.
    EXPECT_EQ(w.text[0], "f");
    EXPECT_EQ(w.charas, 5);
    EXPECT_TRUE(w.is_visible);
}

}  // namespace
}  // namespace osk
