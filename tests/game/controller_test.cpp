#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "assets/archive.hpp"
#include "assets/image.hpp"
#include "assets/read_ahead.hpp"
#include "assets/tables.hpp"
#include "combat/animation.hpp"
#include "combat/enemy_attack.hpp"
#include "combat/receive_avoid.hpp"
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"

#include <SDL_mixer.h>
#include <array>
#include <functional>
#include <gtest/gtest.h>

namespace osk {
namespace {

// A fresh game on the title for every test.
class Controller : public test::GameTest {};

constexpr Color WHITE{255, 255, 255};

TEST_F(Controller, ConstructionLeavesTheGameOnTheTitleAndTheFirstFrameDrawsIt) {
    EXPECT_EQ(game_state, TITLE);
    EXPECT_EQ(game_story, 0);
    EXPECT_EQ(before_state, 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(media::window(), &w, &h);
    EXPECT_EQ(w, 750);
    EXPECT_EQ(h, 600);
    EXPECT_STREQ(SDL_GetWindowTitle(media::window()), "Oskelvane");
    // The first frame shows exactly the title screen, over the whole window.
    Surface title = blank_surface(750, 600);
    game->title->draw(title.get());
    fill(game->screen, Color{40, 40, 40});
    game->frame(clock);
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 750; x += 7)
            ASSERT_EQ(get_at(game->screen, x, y), get_at(title.get(), x, y)) << x << "," << y;
    EXPECT_EQ(game_state, TITLE);
}

TEST_F(Controller, ANewGameShowsThePanelFramesAndNoWindowOpen) {
    // The town's first frames: the two panel frames drawn, every menu and
    // the message window closed, the player on the start cell of "field1".
    key(SDLK_z);
    game->check_event();
    ASSERT_EQ(game_state, FIELD_CREATE);
    EXPECT_EQ(game->map->name, "field1");
    EXPECT_EQ((std::pair{game->player->x, game->player->y}), (std::pair{14, 10}));
    EXPECT_EQ(game->player->status.at(MONEY), 500);
    fill(game->screen, Color{40, 40, 40});
    game->render(clock);
    EXPECT_TRUE(shows(Rectangle(0, 480, 480, 4), Window::FRAME));    // the message panel's frame
    EXPECT_TRUE(shows(Rectangle(480, 0, 4, 600), Window::FRAME));    // the status panel's frame
    EXPECT_TRUE(all_black(Rectangle(20, 500, 440, 80)));             // no message
    EXPECT_FALSE(shows(Rectangle(16, 16, 120, 4), Window::FRAME));   // no field menu
    EXPECT_FALSE(shows(Rectangle(16, 32, 120, 4), Window::FRAME));   // no question
    EXPECT_FALSE(shows(Rectangle(140, 16, 168, 4), Window::FRAME));  // no list
}

TEST_F(Controller, EachSpriteKindJoinsTheGroupItIsDrawnWith) {
    lay_floor();
    auto foe = std::make_shared<Enemy>(
        "guard", std::pair{12, 10}, DOWN, STOP, *game->dungeon,
        Status{{STOMACH, 0}, {HP, 30}, {POWER, 10}, {DEFENSE, 5}, {MAGIC, 5}, {SPEED, 1}, {MONEY, 0}},
        std::array<int, 4>{0, 0, 0, 0});
    spawn<AttackMotion>(*game->fight, foe, game->player, std::pair{0, 0});
    spawn<LinearAttack>(*game->fight, foe, game->player, std::pair{0, 0}, DOWN, 0, 3.0);
    spawn<TransEffect>(OverlayName(0), 100.0);
    EXPECT_EQ(game->all.size(), 1u);
    EXPECT_EQ(game->bullets.size(), 1u);
    EXPECT_EQ(game->effects.size(), 1u);
}

TEST_F(Controller, EveryStateRunsAFrame) {
    for (int state = 0; state < GAME_STATE_COUNT; ++state) {
        set_game_state(state);
        EXPECT_NO_THROW(game->frame(clock)) << "state " << state;
    }
    // A frame in GAME_CLEAR returns to the title, and the same frame shows it.
    set_game_state(GAME_CLEAR);
    fill(game->screen, Color{0, 0, 0});
    game->frame(clock);
    EXPECT_EQ(game_state, TITLE);
    EXPECT_FALSE(all_black(Rectangle(0, 0, 750, 600)));
}

TEST_F(Controller, TitleMenuWrapsAndStartsANewGame) {
    key(SDLK_UP);
    game->check_event();
    EXPECT_EQ(game->title->menu, Title::EXIT);
    key(SDLK_UP);
    game->check_event();
    EXPECT_EQ(game->title->menu, Title::START);
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    game->check_event();
    EXPECT_EQ(game->title->menu, Title::START);
    // Space, then another key: the second goes to a state without a handler.
    key(SDLK_SPACE);
    key(SDLK_DOWN);
    game->check_event();
    EXPECT_EQ(game_state, FIELD_CREATE);
    EXPECT_EQ(game->title->menu, Title::START);
    EXPECT_EQ(game->map->name, "field1");
    ASSERT_FALSE(game->map->charas.empty());
    EXPECT_EQ(game->map->charas.front(), game->player);
}

TEST_F(Controller, EscapePausesOnlyAStandingPlayerAndResumes) {
    set_game_state(FIELD);
    key(SDLK_ESCAPE);
    key(SDLK_ESCAPE);
    game->check_event();
    EXPECT_EQ(game_state, FIELD);
    EXPECT_EQ(before_state, FIELD);
    EXPECT_EQ(played("pi"), 2);
    // While the player steps, Escape does nothing.
    game->player->moving = true;
    key(SDLK_ESCAPE);
    game->check_event();
    EXPECT_EQ(game_state, FIELD);
    game->player->moving = false;
    // Escape elsewhere does nothing either.
    set_game_state(SHOP_FIRST);
    key(SDLK_ESCAPE);
    game->check_event();
    EXPECT_EQ(game_state, SHOP_FIRST);
    // "x" resumes like Escape; "z" gives up through the game-clear path.
    set_game_state(DUNGEON_MESSAGE);
    key(SDLK_ESCAPE);
    game->check_event();
    EXPECT_EQ(game_state, PAUSE);
    key(SDLK_x);
    game->check_event();
    EXPECT_EQ(game_state, DUNGEON_MESSAGE);
    set_game_state(BLIND_STATE);
    key(SDLK_ESCAPE);
    key(SDLK_z);
    game->check_event();
    EXPECT_EQ(game_state, GAME_CLEAR);
    game->frame(clock);
    EXPECT_EQ(game_state, TITLE);
    EXPECT_EQ(before_state, 0);  // forgotten with the rest of the game
}

TEST_F(Controller, TrapKeyAndGameOverKey) {
    set_game_state(TRIGGER);
    game->trgrtrp->avoid = false;
    media::push_key(SDLK_x, true);
    game->check_event();
    EXPECT_FALSE(game->trgrtrp->avoid);
    key(SDLK_z);
    key(SDLK_z);
    game->check_event();
    EXPECT_TRUE(game->trgrtrp->avoid);
    game->trgrtrp->avoid = false;
    set_game_state(GAME_OVER);
    key(SDLK_x);
    media::push_key(SDLK_z, false);
    game->check_event();
    EXPECT_EQ(game_state, GAME_OVER);
    key(SDLK_z);
    game->check_event();
    EXPECT_EQ(game_state, TITLE);
}

// What no play of the sample world leaves at a return, but a world may: a
// story's commands still queued behind a map change, and the enemy-near
// overlay. Everything else a game leaves is held to a new process's game by
// the traces of ReturnToTitle.
TEST_F(Controller, TheReturnToTheTitleDropsLeftOverStoryCommandsAndTheOverlay) {
    TalkEvent::texts.push_back(TalkEvent::Command{"x.dat", 1, {"TALK", "x"}});
    spawn<TransEffect>(OverlayName(0), 100.0);
    game->dungeon->effect = std::dynamic_pointer_cast<TransEffect>(game->effects.sprites().back());
    game->game_over_handler(nullptr, true);
    EXPECT_TRUE(TalkEvent::texts.empty());
    EXPECT_EQ(game->effects.size(), 0u);
    EXPECT_EQ(game->dungeon->effect, nullptr);
    EXPECT_EQ(game_state, TITLE);
}

TEST_F(Controller, PauseScreenAndStatusPanel) {
    set_game_state(FIELD);
    game->msgwnd->set("見えないはず");
    key(SDLK_ESCAPE);
    game->check_event();
    ASSERT_EQ(game_state, PAUSE);
    game->player->status[HP] = 0.5;
    game->player->condition[BIND] = 1;
    game->player->condition[COLD] = 1;
    fill(game->screen, Color{40, 40, 40});
    game->render(clock);
    EXPECT_TRUE(shows(Rectangle(208, 229, 64, 22), WHITE));                // 一時停止
    EXPECT_TRUE(all_black(Rectangle(0, 0, 200, 220)));                     // the play view is black
    EXPECT_TRUE(shows(Rectangle(32, 512, 300, 22), WHITE));                // the second line
    EXPECT_TRUE(all_black(Rectangle(20, 560, 440, 22)));                   // no message window
    EXPECT_TRUE(shows(Rectangle(500, 130, 80, 22), Color{255, 150, 50}));  // 体力 by its colour
    EXPECT_TRUE(shows(Rectangle(524, 430, 32, 22), WHITE));                // bind "--"
    EXPECT_TRUE(shows(Rectangle(524, 460, 32, 22), WHITE));                // cold
    EXPECT_TRUE(all_black(Rectangle(524, 400, 60, 22)));                   // no poison
    EXPECT_TRUE(shows(Rectangle(680, 576, 60, 22), WHITE));                // the frame rate
    game->player->status[HP] = 100;
    game->player->condition[BIND] = 0;
    game->player->condition[COLD] = 0;
    game->msgwnd->hide();
    key(SDLK_ESCAPE);
    game->check_event();
    EXPECT_EQ(game_state, FIELD);
}

TEST_F(Controller, ANewGameReachesTheTownDrawnWithItsTune) {
    // Past the opening scene (its story step is passed, so it is not placed).
    game_story = 1;
    Mix_HaltMusic();
    key(SDLK_z);
    game->check_event();
    ASSERT_EQ(game_state, FIELD_CREATE);
    // Sixty calls only count; the 61st reads the event file; the 62nd
    // enters the field and then starts the tune.
    for (int call = 1; call <= 60; ++call) game->frame(clock);
    EXPECT_EQ(game->map->charas.size(), 1u);
    game->frame(clock);
    EXPECT_EQ(game_state, FIELD_CREATE);
    EXPECT_GT(game->map->charas.size(), 1u);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    int frames = 61;
    while (game_state == FIELD_CREATE && frames < 200) {
        game->frame(clock);
        ++frames;
    }
    EXPECT_EQ(frames, 62);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_EQ(game->map->name, "field1");
    EXPECT_EQ(game->map->bgm_file.name, "town.mp3");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_GT(game->map->charas.size(), 6u);
    EXPECT_FALSE(game->map->events.empty());
    EXPECT_FALSE(game->procmdwnd->item_stock.empty());  // the shop's goods
    EXPECT_TRUE(game->itemcmdwnd->item_stock.empty());  // not in the bag
    // The player's cell at the view's centre, tiles around it: not black.
    EXPECT_FALSE(all_black(Rectangle(0, 0, 480, 200)));
    EXPECT_FALSE(all_black(Rectangle(224, 224, 32, 32)));
    // Walk to a townsperson and talk: the elder of the town stands at (7, 9).
    auto& p = *game->player;
    p.set_pos(8, 9, LEFT);
    const auto who = std::get<std::shared_ptr<Character>>(p.talk(*game->map));
    ASSERT_TRUE(who->message.has_value());
    game->msgwnd->set(*who->message);
    EXPECT_EQ(game->msgwnd->text[0], characters_of(*who->message)[0]);
    EXPECT_EQ(who->direction, RIGHT);
}

// The panels copied from their last composition look exactly as if drawn
// afresh, through a change of each value they show.
TEST_F(Controller, PanelsFollowEveryChangeOfWhatTheyShow) {
    set_game_state(FIELD);
    Player& p = *game->player;
    const Status kept = p.status;
    auto panels = [&] {
        std::vector<Color> out;
        for (const Window* w : {&game->wnd, &game->wnd2}) {
            if (!w->is_visible) continue;
            const Rectangle& r = w->rect;
            for (int y = r.top; y < r.bottom(); ++y)
                for (int x = r.left; x < r.right(); ++x) out.push_back(get_at(game->screen, x, y));
        }
        return out;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"unchanged", [] {}},
        {"the frame rate",
         [&] {
             clock.wait_frame(1000);
             clock.wait_frame(30);
         }},
        {"the frame rate again", [&] { clock.wait_frame(200); }},
        {"money", [&] { p.status[MONEY] = 4321; }},
        {"health in danger", [&] { p.status[HP] = 20; }},
        {"health nearly gone", [&] { p.status[HP] = 0.5; }},
        {"health back", [&] { p.status[HP] = 100; }},
        {"an empty stomach", [&] { p.status[STOMACH] = 0; }},
        {"power", [&] { p.status[POWER] = 7; }},
        {"a condition", [&] { p.condition[COLD] = 1; }},
        {"no condition", [&] { p.condition[COLD] = 0; }},
        {"the message panel hidden", [&] { game->wnd.hide(); }},
        {"the message panel shown", [&] { game->wnd.show(); }},
        {"a message", [&] { game->msgwnd->set("こんにちは"); }},
        {"no message", [&] { game->msgwnd->hide(); }},
        {"the side panel hidden", [&] { game->wnd2.hide(); }},
        {"the side panel shown", [&] { game->wnd2.show(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        game->render(clock);
        const auto copied = panels();
        fill(game->screen, Color{40, 40, 40});
        game->wnd.draw(game->screen, p);
        game->wnd2.draw(game->screen, p);
        game->msgwnd->draw(game->screen, p);
        game->show_info(clock);
        EXPECT_EQ(copied, panels());  // and the next frame starts from the panels drawn afresh
    }
    p.status = kept;
}

TEST(StatusPanel, FrameRateTextAndCameraOffset) {
    struct Case {
        double rate;
        const char* text;
    };
    for (auto [rate, text] : {Case{60, "60.0"}, Case{59.5, "59.5"}, Case{59.8802, "59.88"}, Case{0, "0.0"},
                              Case{59.999, "60.0"}, Case{7.25, "7.25"}})
        EXPECT_EQ(Main::fps_text(rate), text) << rate;
}

TEST_F(Controller, CameraOffsetCentresThePlayer) {
    game->player->set_pos(7, 7, DOWN);
    EXPECT_EQ(Main::calc_offset(*game->player), (std::pair<int, int>{0, 0}));
    game->player->set_pos(0, 0, DOWN);
    EXPECT_EQ(Main::calc_offset(*game->player), (std::pair<int, int>{-224, -224}));
}

TEST_F(Controller, QuittingEndsTheProcessAtOnceWithStatusZero) {
    // The audio thread runs: each death test starts afresh instead of forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The window's close in the middle of a batch: what follows is not handled.
    EXPECT_EXIT(
        {
            set_game_state(FIELD);
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            media::push_event(quit);
            key(SDLK_ESCAPE);
            game->check_event();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // Down then space on the title with the cursor on the start: the exit entry.
    EXPECT_EXIT(
        {
            key(SDLK_DOWN);
            key(SDLK_SPACE);
            game->check_event();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // Escape on the title.
    EXPECT_EXIT(
        {
            key(SDLK_ESCAPE);
            game->check_event();
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

// A close asked for while the game starts ends it there with status 0, as
// in a frame: the whole start-up, the loaders alone, one picture alone.
TEST(StartUp, AClosePendingEndsItAtOnceWithStatusZero) {
    // The audio thread runs: each death test starts afresh instead of forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* step;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the game made", [] { Main game; }},
        {"the world loaded", [] { load_world(); }},
        {"one picture loaded", [] { load_image("data", "title.png"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EXIT(
            {
                open_all_sources(OSK_SOURCE_ZIP);
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                media::push_event(quit);
                c.run();
                std::_Exit(3);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// While the main thread waits for a picture its workers decode (the largest
// sheet), a close asked for meanwhile ends the game as promptly.
TEST(StartUp, AClosePendingWhileTheWorkersDecodeEndsItAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            open_all_sources(OSK_SOURCE_ZIP);
            ReadAhead ahead;
            ahead.plan(ReadAhead::Kind::picture, "animation", "special_attack.png");
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            media::push_event(quit);
            load_split_image("animation", "special_attack.png", ColorKey::none(), 1920, 1920, 480);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace osk
