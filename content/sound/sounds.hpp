// The game's sound effects, one recipe each, under the names the game plays them by.
#pragma once
#include "synth.hpp"

#include <vector>

namespace sfx {

struct Recipe {
    const char* name;   // the sound's name; its file is "<name>.wav"
    double peak_db;     // loudness of its peak, dBFS
    Samples (*make)();  // the raw sound, before finishing
};

const std::vector<Recipe>& recipes();

}  // namespace sfx
