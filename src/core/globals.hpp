// The process-wide state every part of the game reads; the game state
// changes through one door.
#pragma once

#include "core/defs.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace osk {

class Sound;

namespace detail {
inline int game_state_now = TITLE;
}  // namespace detail

// What the game is doing now: one of the GAME_STATE_COUNT game states. Read
// it anywhere; change it only with `set_game_state`.
inline const int& game_state = detail::game_state_now;
// The one door into a state: every change of the game state goes through
// here, so that whoever watches the game (a fight's trace, the soak) sees
// every change in one place. A number that is no state is refused with a
// RangeError, and the state and the watcher are left as they were.
void set_game_state(int state);
// Told of every change, after it, with the state left and the state entered;
// none by default. Setting another replaces it.
using StateWatch = std::function<void(int from, int to)>;
void watch_game_state(StateWatch watch);
// How far the story has advanced.
inline int game_story = 0;
// The state the pause returns to.
inline int before_state = 0;

// Sound effects by name, filled once at start-up.
using SoundTable = std::map<std::string, std::shared_ptr<Sound>>;
SoundTable& sounds();
// The sound of that name; a name the table lacks is an error.
Sound& sound(const std::string& name);

}  // namespace osk
