// A fresh game for every test: the sample world that the build packs, opened
// and loaded, and a new controller built on it, with everything else of the
// process as a new process has it (no pending event, no key held, nothing
// playing, no sound counted, no story command queued). The game is dropped
// after the test, and with it the registries its start-up filled.
#pragma once

#include "core/clock.hpp"
#include "core/media.hpp"
#include "core/rect.hpp"
#include "game/main.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace osk::test {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Drops every pending event.
    static void drain();
    // A key pressed and released, queued but not yet handled.
    static void key(SDL_Keycode k);
    // A key pressed and released, handled in one batch.
    static void press(SDL_Keycode k);
    // Only a key-down, or only a key-up, handled.
    static void down(SDL_Keycode k);
    static void up(SDL_Keycode k);
    // Whether any pixel of the area on the screen is exactly this colour.
    static bool shows(const Rectangle& area, Color c);
    static bool all_black(const Rectangle& area);
    // A cave floor laid by hand: `size` by `size` open cells, the player
    // alone on it at `cell` facing up, the turn counter at 0.
    static void lay_floor(int size = 20, std::pair<int, int> cell = {10, 10});
    // The game's dungeon and player.
    static Dungeon& dungeon() { return *game->dungeon; }
    static Player& player() { return *game->player; }
    // How many times the game played the sound of that name since the game
    // was built or the last `hush`, read from the sound's own count.
    static int played(const char* name);
    // Stops every sound still playing and starts the counts of `played`
    // afresh.
    static void hush();
    // A cell of the message window that shows nothing: a blank, or a line
    // or page mark.
    static bool silent(const std::string& cell);
    // The message window's text without its silent cells: the message less
    // its "/" and "%" marks.
    static std::string shown();

    // What a new process starts with and a controller does not set itself.
    static void settle_the_process();

    static inline std::unique_ptr<Main> game;
    // Each sound's count at the last `hush`, with the sound it was read from:
    // a sound loaded since then (a game built again) counts from 0.
    struct Mark {
        std::weak_ptr<Sound> sound;
        long long plays = 0;
    };
    static inline std::map<std::string, Mark> hushed;
    FrameClock clock;
};

}  // namespace osk::test
