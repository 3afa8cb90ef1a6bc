#include "actors/player.hpp"
#include "assets/archive.hpp"
#include "assets/image.hpp"
#include "assets/tables.hpp"
#include "field/event.hpp"
#include "field/map.hpp"
#include "ui/command_window.hpp"
#include "ui/message_engine.hpp"
#include "ui/message_window.hpp"
#include "ui/title.hpp"
#include "ui/window.hpp"

#include <SDL_image.h>
#include <functional>
#include <gtest/gtest.h>

namespace osk {
namespace {

// Draws with the sample world's font and pictures.
class WindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        open_all_sources(OSK_SOURCE_ZIP);
        auto data = open_inner("data");
        load_charachips(*data);
        load_mapchips(*data);
        load_items(*data);
        load_charaimages(*data);
        engine = new MessageEngine();
        bag = new ItemCommandWindow(Rectangle(140, 16, 168, 370), engine);
        shop = new ItemCommandWindow(Rectangle(140, 16, 168, 450), engine, false);
        portrait = new CharacterWindow(Rectangle(10, 346, 128, 128));
        town = new Map("field", *shop);
        world_player = new Player("human", {14, 10}, DOWN, *town, *bag, *portrait, *portrait);
    }
    static void TearDownTestSuite() {
        delete world_player;
        delete town;
        delete portrait;
        delete shop;
        delete bag;
        delete engine;
        engine = nullptr;
    }
    static inline ItemCommandWindow *bag = nullptr, *shop = nullptr;
    static inline CharacterWindow* portrait = nullptr;
    static inline Map* town = nullptr;
    static inline Player* world_player = nullptr;
    void SetUp() override {
        screen = blank_surface(750, 600);
        player.status = Status{{HP, 100}, {STOMACH, 100}};
    }
    // Whether any pixel of the area has exactly this colour.
    bool shows(const Rectangle& area, Color c) const {
        for (int y = area.top; y < area.bottom(); ++y)
            for (int x = area.left; x < area.right(); ++x)
                if (get_at(screen.get(), x, y) == c) return true;
        return false;
    }
    // Whether anything but black was drawn in the area.
    bool drawn(const Rectangle& area) const {
        for (int y = area.top; y < area.bottom(); ++y)
            for (int x = area.left; x < area.right(); ++x)
                if (get_at(screen.get(), x, y) != Color{0, 0, 0}) return true;
        return false;
    }
    static inline MessageEngine* engine = nullptr;
    Surface screen;
    Player& player = *world_player;
};

constexpr Color WHITE{255, 255, 255}, BLACK{0, 0, 0};

TEST_F(WindowsTest, FrameTurnsRedWhenThePlayerIsInDanger) {
    struct Case {
        double hp, stomach;
        Color frame;
    };
    Window w(Rectangle(10, 10, 100, 50));
    EXPECT_EQ(w.inner_rect, Rectangle(14, 14, 92, 42));
    for (const auto& c : {Case{30, 1, Window::FRAME}, Case{29.5, 50, Window::DANGER}, Case{100, 0, Window::DANGER},
                          Case{100, -3, Window::DANGER}, Case{100, 0.1, Window::FRAME}}) {
        player.status[HP] = c.hp;
        player.status[STOMACH] = c.stomach;
        fill(screen.get(), Color{9, 9, 9});
        w.hide();
        w.draw(screen.get(), player);
        EXPECT_EQ(get_at(screen.get(), 10, 10), (Color{9, 9, 9})) << "hidden draws nothing";
        w.show();
        w.draw(screen.get(), player);
        EXPECT_EQ(get_at(screen.get(), 13, 59), c.frame) << c.hp << " " << c.stomach;
        EXPECT_EQ(get_at(screen.get(), 14, 14), BLACK);
        EXPECT_EQ(get_at(screen.get(), 110, 60), (Color{9, 9, 9}));  // right and bottom are one past
    }
}

TEST_F(WindowsTest, PortraitWindowKeepsItsFrameAndIsNotClipped) {
    Surface picture = blank_surface(120, 120);
    fill(picture.get(), Color{200, 10, 10});
    const Surface player1 = CharacterWindow::images["player1"];
    CharacterWindow::images["player1"] = picture;
    CharacterWindow w(Rectangle(0, 0, 100, 100));
    w.show();
    player.status[HP] = 1;
    w.draw(screen.get(), player);
    EXPECT_EQ(get_at(screen.get(), 0, 0), Window::FRAME);
    EXPECT_EQ(get_at(screen.get(), 4, 4), (Color{200, 10, 10}));
    EXPECT_EQ(get_at(screen.get(), 123, 123), (Color{200, 10, 10}));  // past the window
    CharacterWindow::images.erase("player1");
    EXPECT_THROW(CharacterWindow(Rectangle(0, 0, 10, 10)), DataError);
    CharacterWindow::images["player1"] = player1;
}

TEST_F(WindowsTest, MenuCursorRules) {
    CommandWindow menu(Rectangle(0, 0, 200, 150), {"はい", "いいえ", "やめる"}, engine);
    menu.show(1);
    EXPECT_EQ(menu.command, 0);
    menu.command = 1;
    menu.show();
    EXPECT_EQ(menu.command, 1);  // any other position stays
    menu.command = 2;
    menu.show();
    EXPECT_EQ(menu.command, 0);  // left through its last entry: back to the first
    CommandWindow single(Rectangle(0, 0, 100, 80), {"もどる"}, engine);
    single.show();
    EXPECT_EQ(single.command, 0);
    // Entries at (tx + 16, ty + 30 i) and the cursor at (tx, ty + 30 command).
    menu.command = 1;
    fill(screen.get(), Color{0, 0, 0});
    menu.is_visible = true;
    player.status[HP] = 100;
    menu.draw(screen.get(), player);
    fill_rect(screen.get(), Color{0, 0, 0}, Rectangle(0, 0, 200, 4));  // the frame is not the cursor
    EXPECT_TRUE(shows(Rectangle(36, 20, 40, 22), WHITE));
    EXPECT_TRUE(shows(Rectangle(36, 80, 60, 22), WHITE));
    EXPECT_FALSE(drawn(Rectangle(20, 20, 16, 16)));  // no cursor on row 0
    EXPECT_TRUE(drawn(Rectangle(20, 50, 16, 16)));   // the cursor on row 1
}

TEST_F(WindowsTest, ItemListsShowNamesThenBackAndMarkTheEquippedItem) {
    ItemCommandWindow bag(Rectangle(0, 0, 300, 400), engine);
    ItemCommandWindow goods(Rectangle(300, 0, 300, 400), engine, false);
    // An empty list shows only "もどる", with the cursor on it.
    bag.command = 3;
    bag.show();
    EXPECT_EQ(bag.command, 0);
    EXPECT_EQ(bag.max_command, 0);
    bag.draw(screen.get(), player);
    EXPECT_TRUE(shows(Rectangle(36, 20, 48, 22), WHITE));
    EXPECT_FALSE(shows(Rectangle(36, 50, 48, 22), WHITE));
    // Two items of the equipped item's name are both marked, in the bag only.
    auto doll = std::make_shared<Doll>(std::pair{0, 0}, 67, "わら人形", std::pair{14, 1.0});
    auto twin = std::make_shared<Doll>(std::pair{0, 0}, 67, "わら人形", std::pair{14, 1.0});
    auto apple = std::make_shared<Food>(std::pair{0, 0}, 21, "姫りんご", std::pair{0, 15.0});
    bag.item_stock = {doll, twin, apple};
    goods.item_stock = {doll, apple};
    EXPECT_EQ(bag.item_stock.size(), 3u);
    player.status.equipment = twin;
    fill(screen.get(), BLACK);
    bag.draw(screen.get(), player);
    goods.draw(screen.get(), player);  // hidden: nothing
    goods.show();
    goods.draw(screen.get(), player);
    EXPECT_EQ(bag.max_command, 3);
    EXPECT_TRUE(shows(Rectangle(36, 20, 80, 22), ItemCommandWindow::EQUIPPED));
    EXPECT_TRUE(shows(Rectangle(36, 50, 80, 22), ItemCommandWindow::EQUIPPED));
    EXPECT_FALSE(shows(Rectangle(36, 80, 80, 22), ItemCommandWindow::EQUIPPED));
    EXPECT_TRUE(shows(Rectangle(36, 110, 48, 22), WHITE));  // "もどる" below the items
    EXPECT_FALSE(shows(Rectangle(336, 20, 200, 60), ItemCommandWindow::EQUIPPED));
    // A cursor on an item stays when the list is shown again.
    bag.command = 2;
    bag.show();
    EXPECT_EQ(bag.command, 2);
    // Nothing equipped: every name white.
    player.status.equipment = nullptr;
    fill(screen.get(), BLACK);
    bag.draw(screen.get(), player);
    EXPECT_FALSE(shows(Rectangle(36, 20, 200, 100), ItemCommandWindow::EQUIPPED));
}

TEST_F(WindowsTest, MessageWindowDrawsItsPageCellByCell) {
    MessageWindow msgwnd(Rectangle(0, 480, 480, 120), engine);
    msgwnd.set("あい/う%え");
    msgwnd.draw(screen.get(), player);
    EXPECT_TRUE(shows(Rectangle(20, 500, 16, 22), WHITE));   // あ
    EXPECT_TRUE(shows(Rectangle(36, 500, 16, 22), WHITE));   // い
    EXPECT_FALSE(shows(Rectangle(52, 500, 16, 22), WHITE));  // the "/" is never drawn
    EXPECT_TRUE(shows(Rectangle(20, 530, 16, 22), WHITE));   // う on the second line
    fill(screen.get(), BLACK);
    msgwnd.next();
    msgwnd.draw(screen.get(), player);
    EXPECT_TRUE(shows(Rectangle(20, 500, 16, 22), WHITE));  // え on page 1
    EXPECT_FALSE(shows(Rectangle(20, 530, 16, 22), WHITE));
}

// A message window drawn again shows what a window drawn for the first time
// shows: its page, its text and its frame's colour follow every change.
TEST_F(WindowsTest, MessageWindowDrawnAgainFollowsItsPageTextAndFrame) {
    const Rectangle area(0, 480, 480, 120);
    MessageWindow msgwnd(area, engine);
    auto pixels = [&] {
        std::vector<Color> out;
        for (int y = area.top; y < area.bottom(); ++y)
            for (int x = area.left; x < area.right(); ++x) out.push_back(get_at(screen.get(), x, y));
        return out;
    };
    struct Case {
        const char* what;
        std::function<void(MessageWindow&)> change;
    };
    const Case cases[] = {
        {"a message", [](MessageWindow& w) { w.set("あい/う%え"); }},
        {"the same again", [](MessageWindow&) {}},
        {"the next page", [](MessageWindow& w) { w.next(); }},
        {"another message", [](MessageWindow& w) { w.set("かき"); }},
        {"a line added", [](MessageWindow& w) { w.add_message("/くけ"); }},
        {"the player in danger", [&](MessageWindow&) { player.status[HP] = 20; }},
        {"out of danger", [&](MessageWindow&) { player.status[HP] = 100; }},
    };
    std::vector<std::function<void(MessageWindow&)>> done;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(msgwnd);
        done.push_back(c.change);
        fill(screen.get(), Color{9, 9, 9});
        msgwnd.draw(screen.get(), player);
        const auto again = pixels();
        MessageWindow fresh(area, engine);
        for (const auto& step : done) step(fresh);
        fill(screen.get(), Color{9, 9, 9});
        fresh.draw(screen.get(), player);
        EXPECT_EQ(again, pixels());
    }
    EXPECT_TRUE(shows(Rectangle(20, 500, 80, 90), WHITE));
}

// A text drawn where another stood shows as if rendered afresh: the text
// engine's kept surfaces follow every change of text and colour.
TEST_F(WindowsTest, TextDrawnAgainFollowsItsTextAndColour) {
    struct Case {
        const char* text;
        Color color;
    };
    const std::pair<int, int> at{500, 130};
    const Rectangle area(500, 130, 200, 22);
    auto pixels = [&](SDL_Surface* s) {
        std::vector<Color> out;
        for (int y = area.top; y < area.bottom(); ++y)
            for (int x = area.left; x < area.right(); ++x) out.push_back(get_at(s, x, y));
        return out;
    };
    engine->draw_string(screen.get(), at, "体力:100", Color{170, 255, 220});
    for (const Case& c :
         {Case{"体力:100", Color{170, 255, 220}}, Case{"体力:29", Color{170, 255, 220}},
          Case{"体力:29", Color{255, 220, 170}}, Case{"体力:0", Color{255, 0, 0}}, Case{"体力:0", Color{255, 0, 0}},
          Case{"体力:1000", Color{255, 0, 0}}, Case{"体力:100", Color{170, 255, 220}}}) {
        SCOPED_TRACE(c.text);
        fill(screen.get(), BLACK);
        engine->draw_string(screen.get(), at, c.text, c.color);
        Surface fresh = blank_surface(750, 600);
        blit(fresh.get(), engine->myfont->render(c.text, c.color).get(), at.first, at.second);
        EXPECT_EQ(pixels(screen.get()), pixels(fresh.get()));
        EXPECT_TRUE(shows(area, c.color));
    }
    // An empty text draws nothing and leaves the next one intact.
    fill(screen.get(), BLACK);
    engine->draw_string(screen.get(), at, "");
    EXPECT_FALSE(drawn(area));
    engine->draw_string(screen.get(), at, "体力:0", Color{255, 0, 0});
    EXPECT_TRUE(shows(area, Color{255, 0, 0}));
}

TEST_F(WindowsTest, TitleScreen) {
    Title title(engine);
    EXPECT_EQ(title.menu, Title::START);
    Surface picture = load_image("data", "title.png");
    fill(screen.get(), Color{1, 2, 3});
    title.draw(screen.get());
    EXPECT_EQ(get_at(screen.get(), 5, 590), get_at(picture.get(), 5, 590));
    EXPECT_EQ(get_at(screen.get(), 700, 300), get_at(picture.get(), 700, 300));
    // The logo covers part of the picture at (120, 50); its key colour lets the picture through.
    const int lw = title.title_name_img->w, lh = title.title_name_img->h;
    EXPECT_EQ(get_at(screen.get(), 120, 50), get_at(picture.get(), 120, 50));
    int changed = 0;
    for (int y = 50; y < 50 + lh; y += 3)
        for (int x = 120; x < 120 + lw; x += 3) changed += get_at(screen.get(), x, y) != get_at(picture.get(), x, y);
    EXPECT_GT(changed, (lw / 3) * (lh / 3) / 10);
    // The entries in white and the cursor 20 pixels to the left of the chosen one.
    EXPECT_TRUE(shows(Rectangle(260, 240, 64, 22), WHITE));
    EXPECT_TRUE(shows(Rectangle(260, 280, 48, 22), WHITE));
    auto region_is_picture = [&](int x0, int y0) {
        for (int y = y0; y < y0 + 16; ++y)
            for (int x = x0; x < x0 + 16; ++x)
                if (get_at(screen.get(), x, y) != get_at(picture.get(), x, y)) return false;
        return true;
    };
    EXPECT_FALSE(region_is_picture(240, 240));
    EXPECT_TRUE(region_is_picture(240, 280));
    IMG_SavePNG(screen.get(), "title_screen.png");  // for a look by eye
    title.menu = Title::EXIT;
    title.draw(screen.get());
    EXPECT_TRUE(region_is_picture(240, 240));
    EXPECT_FALSE(region_is_picture(240, 280));
}

}  // namespace
}  // namespace osk
