// The player: the one figure the keys steer, on the town maps and in the dungeon.
#pragma once

#include "actors/character.hpp"
#include "actors/status.hpp"

namespace osk {

// Shares the figures' sheet registry and starts from the figures' defaults.
class Player : public Character {
public:
    // Stomach, hit points, power, ... and the equipped item.
    Status status;
};

}  // namespace osk
