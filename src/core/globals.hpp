// The process-wide state every part of the game reads and assigns directly.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/defs.hpp"

namespace osk {

class Sound;

// What the game is doing now: one of the 48 game states.
inline int game_state = TITLE;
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
