// The damage display.
#pragma once

#include "actors/character.hpp"
#include "core/globals.hpp"
#include "core/rect.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk {

class Fight;

class Damage {
public:
    explicit Damage(Fight& fight);
    // One frame of the display in DUNGEON_DAMAGE; its image at its rectangle.
    void update();
    // The hit sound: by the share of the player's hit points a hit on the
    // player takes, the same for any hit on an enemy.
    SoundName set_sound_effect() const;
    // Whether the victim is the player.
    bool on_player() const;
    // Nothing shown, nothing pending and no frame counted, as when made.
    void reset();
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;

    Fight& fight;                 // its player counts the turn of a hit on an enemy
    std::vector<Surface> images;  // "damage.png"
    Surface image;
    Rectangle rect;

    std::shared_ptr<Character> receive;  // the victim
    double dmg = 0;                      // damage still to subtract
    int flame = 0;
};

}  // namespace osk
