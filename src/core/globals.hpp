// The process-wide state every part of the game reads; the game state
// changes through one door.
#pragma once

#include "core/defs.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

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

// Every sound the game's own code plays, and what it plays it for. The
// loader of sound.dat refuses a table that lacks one (stories may name
// more), and the code names its sounds only from here (`SoundName`).
struct GameSound {
    const char* name;
    const char* use;
};
inline constexpr GameSound GAME_SOUNDS[] = {
    {"pi", "the beep of the menus, the messages and the title"},
    {"step", "a move to another map and the form change"},
    {"pickup", "picking up and buying"},
    {"put", "putting down, selling and equipping"},
    {"hunger", "an empty stomach"},
    {"damage", "a blow an enemy takes"},
    {"damage1", "a light blow the player takes, and poison"},
    {"damage2", "a blow the player takes"},
    {"damage3", "a heavy blow the player takes"},
    {"miss", "a blow that misses"},
    {"attack", "the player's blow and an enemy's"},
    {"special_attack", "the player's special attack"},
    {"bite", "the dragon's bite"},
    {"receive", "a blow that lands in the avoid window, and a status attack"},
    {"defense", "a guarded blow"},
    {"quick_attack", "an enemy's quick attack"},
    {"linear_attack", "an enemy's shot"},
    {"set_trap", "an enemy laying a trap, and possession"},
    {"trigger", "a trap that springs"},
    {"add_buff", "an enemy's buff"},
    {"add_abnormal", "an enemy's status attack"},
    {"poison", "a poisoning attack"},
    {"blind", "a blinding attack, and blindness"},
    {"bind", "a binding attack"},
    {"cold", "a chilling attack"},
    {"curse", "a cursing attack"},
    {"blinded", "being blinded or possessed, and the form change"},
    {"binded", "being bound"},
    {"colded", "catching a cold"},
    {"cursed", "being cursed"},
    {"powerup", "a buff taking hold"},
    {"powerdown", "a buff wearing off"},
    {"eating", "eating"},
    {"using", "using an item"},
};

constexpr bool is_game_sound(std::string_view name) {
    for (const GameSound& s : GAME_SOUNDS)
        if (name == s.name) return true;
    return false;
}

// The name of a sound of GAME_SOUNDS, checked when the game is compiled: a
// name not listed there does not compile.
class SoundName {
public:
    consteval SoundName(const char* name) : name_(name) {
        if (!is_game_sound(name)) throw "a sound the game plays is missing from GAME_SOUNDS";
    }
    const char* c_str() const { return name_; }

private:
    const char* name_;
};

// The game's sound of that name.
Sound& sound(SoundName name);
// The sound a story names, or the one the table holds under a name read at
// run time; a name the table lacks is an error.
Sound& sound_named(const std::string& name);

}  // namespace osk
