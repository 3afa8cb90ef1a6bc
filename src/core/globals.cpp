/*
 * Keeps the sound table and the state watcher in function-local statics, built on first call, and
 * throws on an unknown state or sound name.
 */
#include "core/globals.hpp"

#include "core/error.hpp"
#include "core/media.hpp"

#include <string>

namespace osk {

namespace {

StateWatch& state_watch() {
    static StateWatch watch;
    return watch;
}

}  // namespace

void set_game_state(int state) {
    if (!is_game_state(state))
        throw RangeError("no game state " + std::to_string(state) + " (the states are 0 to " +
                         std::to_string(GAME_STATE_COUNT - 1) + "); the game stays in state " +
                         std::to_string(detail::game_state_now));
    const int from = detail::game_state_now;
    detail::game_state_now = state;
    // Runs even when both states are equal; if the watcher throws, the new state stays in force.
    if (state_watch()) state_watch()(from, state);
}

void watch_game_state(StateWatch watch) { state_watch() = std::move(watch); }

SoundTable& sounds() {
    static SoundTable table;
    return table;
}

Sound& sound(SoundName name) { return sound_named(name.c_str()); }

Sound& sound_named(const std::string& name) {
    auto it = sounds().find(name);
    // A null entry counts as missing, and `find`, unlike `operator[]`, adds no entry for an
    // unknown name.
    if (it == sounds().end() || !it->second) throw DataError("no sound named \"" + name + "\" in sound.dat");
    return *it->second;
}

}  // namespace osk
