// The damage display.
#pragma once

#include <memory>

#include "actors/character.hpp"

namespace osk {

class Damage {
public:
    std::shared_ptr<Character> receive;   // the victim
    double dmg = 0;                       // damage still to subtract
    int flame = 0;
};

}  // namespace osk
