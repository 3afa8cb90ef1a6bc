// The window after an enemy attack in which the player can avoid, guard or
// counter it.
#pragma once

#include <memory>

#include "combat/trans_effect.hpp"

namespace osk {

class Player;

class ReceiveAvoid {
public:
    // The player under attack, named on the class whenever an attack starts.
    static inline std::shared_ptr<Player> receive;

    int flame = 0;
    int max_flame = 20;    // length of the window, in frames
    int avoid = 0;         // 0 no key, 1 in time, 2 late
    int counter = 0;       // 0 no key, 1 in time, 2 late
    double alldmg = 0;     // damage summed over the attacks under way
    std::shared_ptr<TransEffect> effect;   // the window's overlay
};

}  // namespace osk
