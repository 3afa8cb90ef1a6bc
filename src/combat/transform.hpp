// The change between the human and the dragon form, and the revival.
#pragma once

#include <memory>

#include "combat/trans_effect.hpp"

namespace osk {

class Transform {
public:
    // The overlay started on the sequence's first frame; none until then.
    std::shared_ptr<TransEffect> effect;
};

}  // namespace osk
