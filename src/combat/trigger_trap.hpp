// A trap springing under the player.
#pragma once

#include "core/rect.hpp"

#include <vector>

#include <utility>

#include <memory>

#include "combat/trans_effect.hpp"

namespace osk {

class Damage;
class MessageWindow;

class Player;

class TriggerTrap {
public:
    TriggerTrap();
    void update(Damage& damage, MessageWindow& msgwnd);
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;

    std::vector<Surface> images;   // "magic_receive.png"
    Surface image;
    Rectangle rect;

    std::shared_ptr<Player> receive;       // the player caught
    int flame = 0;
    bool avoid = false;                    // the dodge key was pressed
    std::shared_ptr<TransEffect> effect;   // the trap's overlay
};

}  // namespace osk
