// A full-view translucent overlay over the play view.
#pragma once

#include <vector>

#include "core/sprite.hpp"

namespace osk {

class TransEffect : public Sprite {
public:
    static inline SpriteGroup* containers = nullptr;
    // Overlay pictures; an overlay's id is its line in "effect.dat".
    static inline std::vector<Surface> images;
};

}  // namespace osk
