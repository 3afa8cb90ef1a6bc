// The change between the human and the dragon form, and the revival.
#pragma once

#include "combat/trans_effect.hpp"
#include "core/rect.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace osk {

class Fight;

class Transform {
public:
    explicit Transform(Fight& fight);
    // No sequence under way and no overlay, as when made.
    void reset();
    void update();
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;
    // The start's sound and line (0), or the end's result (any other).
    void se_message(int sgn);

    Fight& fight;
    std::vector<Surface> images;  // "magic_attack.png"
    Surface image;
    Rectangle rect;
    int flame = 0;  // frame counter of the running sequence

    // The overlay started on the sequence's first frame; none until then.
    std::shared_ptr<TransEffect> effect;
};

}  // namespace osk
