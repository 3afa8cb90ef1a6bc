/*
 * Places, moves and resizes rectangles in whole pixels.
 */
#include "core/rect.hpp"

#include <SDL.h>

namespace osk {

Rectangle Rectangle::of(const SDL_Surface* s, std::pair<int, int> topleft) {
    return Rectangle(topleft.first, topleft.second, s ? s->w : 0, s ? s->h : 0);
}

void Rectangle::move_by(double dx, double dy) {
    left += static_cast<int>(dx);
    top += static_cast<int>(dy);
}

Rectangle Rectangle::inflated(int dx, int dy) const {
    // Rounding down settles odd amounts: with dx = -3, left 0 and width 10 become 2 and 7.
    return Rectangle(left - floor_div(dx, 2), top - floor_div(dy, 2), width + dx, height + dy);
}

}  // namespace osk
