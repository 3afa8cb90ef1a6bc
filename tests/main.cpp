// Tests run headless: SDL's dummy video and audio drivers, one hidden window
// of the game's size so pictures can be converted to the screen's format.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/defs.hpp"
#include "core/media.hpp"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::InitGoogleTest(&argc, argv);
    osk::media::start();
    osk::media::open_window(osk::ALLSCR_SIZE.first, osk::ALLSCR_SIZE.second, "Oskelvane");
    return RUN_ALL_TESTS();
}
