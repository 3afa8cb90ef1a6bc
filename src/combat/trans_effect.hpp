// A full-view translucent overlay over the play view.
#pragma once

#include "core/sprite.hpp"

#include <vector>

namespace osk {

class TransEffect : public Sprite {
public:
    // Overlay `id` of the list, at the opacity `trans` (0 clear to 255 opaque).
    TransEffect(int id, double trans);
    // Gone while a floor is built; otherwise its opacity is applied again.
    void update() override;

    double trans = 0;

    static inline SpriteGroup* containers = nullptr;
    // Overlay pictures; an overlay's id is its line in "effect.dat".
    static inline std::vector<Surface> images;
};

}  // namespace osk
