// A trap springing under the player.
#pragma once

#include <memory>

#include "combat/trans_effect.hpp"

namespace osk {

class Player;

class TriggerTrap {
public:
    std::shared_ptr<Player> receive;       // the player caught
    int flame = 0;
    bool avoid = false;                    // the dodge key was pressed
    std::shared_ptr<TransEffect> effect;   // the trap's overlay
};

}  // namespace osk
