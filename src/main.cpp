// Oskelvane: the program's entry. Everything the game shows or plays comes
// from "source.zip" in the working folder.
#include "game/main.hpp"

#include "assets/archive.hpp"
#include "core/error.hpp"

#include <csignal>
#include <cstdio>
#include <exception>

int main() {
    // A reader of standard output or error that has gone (a pipe into a
    // program that ended) never ends the game: the write fails, unheeded.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        osk::open_all_sources("source.zip");
        osk::Main game;
        game.mainloop();
    } catch (const osk::ImageDecodeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const osk::GameError& e) {
        std::fprintf(stderr, "%s: %s\n", e.kind().c_str(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
    }
    return 1;
}
