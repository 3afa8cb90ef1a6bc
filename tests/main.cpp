// Tests run headless: SDL's dummy video and audio drivers, one hidden window
// of the game's size so pictures can be converted to the screen's format.
#include "core/defs.hpp"
#include "core/media.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    osk::media::start_headless();
    return RUN_ALL_TESTS();
}
