// The damage display.
#pragma once

#include "core/rect.hpp"

#include <vector>

#include <utility>

#include <memory>

#include "actors/character.hpp"

namespace osk {

class Dungeon;
class MessageWindow;
class Window;

class Damage {
public:
    Damage();
    // One frame of the display in DUNGEON_DAMAGE; its image at its rectangle.
    void update(Dungeon& map, Window& wnd, MessageWindow& msgwnd);
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;

    std::vector<Surface> images;   // "damage.png"
    Surface image;
    Rectangle rect;

    std::shared_ptr<Character> receive;   // the victim
    double dmg = 0;                       // damage still to subtract
    int flame = 0;
};

}  // namespace osk
