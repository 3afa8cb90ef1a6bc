// The sprites of enemy attacks: the melee lunge and the bullet.
#pragma once

#include <vector>

#include "core/sprite.hpp"

namespace osk {

// An enemy's melee lunge: invisible, it only moves the enemy and times the guard.
class NomalAttack : public Sprite {
public:
    static inline SpriteGroup* containers = nullptr;

    bool dmgflag = false;   // a guard key was held during the lunge
};

// An enemy's projectile.
class LinearAttack : public Sprite {
public:
    static inline SpriteGroup* containers = nullptr;
    // Bullet pictures; the dispatcher always uses 0.
    static inline std::vector<Surface> images;

    bool dmgflag = false;   // "z" was held while the bullet flew
};

}  // namespace osk
