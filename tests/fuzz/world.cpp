/*
 * Function-local statics hold the opened world and the one game, so the set-up runs on the first
 * call and later inputs reuse both.
 */
#include "fuzz/world.hpp"

#include "assets/archive.hpp"
#include "core/defs.hpp"
#include "game/main.hpp"

#include <cstdlib>
#include <memory>

namespace osk::fuzz {

void open_world() {
    static const bool opened = [] {
        // Set before media starts, since SDL reads the driver names as it initialises; the 1
        // replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        media::start();
        media::open_window(ALLSCR_SIZE.first, ALLSCR_SIZE.second, "Oskelvane");
        open_all_sources(OSK_SOURCE_ZIP);
        return true;
    }();
    (void)opened;
}

Main& game() {
    // Never destroyed: the process ends with the fuzzer.
    static Main* const the_game = [] {
        open_world();
        return new Main();
    }();
    return *the_game;
}

Bytes bytes(const uint8_t* data, std::size_t size, std::size_t skip) {
    // Testing skip first keeps data + skip from passing the end: size 1 with skip 1 gives no
    // bytes, size 3 gives the last two.
    return skip >= size ? Bytes{} : Bytes(data + skip, data + size);
}

}  // namespace osk::fuzz
