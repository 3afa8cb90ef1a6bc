// What the fuzzers share: the sample world of the build, opened once per
// process, and the one rule every input is held to: a reader may refuse its
// bytes only with the game's own errors. Any other exception escapes the
// fuzzer's entry and ends the run as a finding, like a crash or a sanitizer
// report.
#pragma once

#include "core/error.hpp"
#include "core/media.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace osk {
class Main;
}

namespace osk::fuzz {

// Headless drivers, the game's window and the build's source.zip as the
// outer archive: what the loaders of tables need.
void open_world();
// A game on the sample world, built on the first call (the world opened
// first); the fuzzers put its objects back in place themselves.
Main& game();

// The input less its first `skip` bytes.
Bytes bytes(const uint8_t* data, std::size_t size, std::size_t skip = 0);

// Runs `read`; the game's own errors are the reader's refusal of the input.
template <class F>
int refused_or_read(F&& read) {
    try {
        read();
    } catch (const GameError&) {
    }
    return 0;
}

}  // namespace osk::fuzz
