// The sprites of enemy attacks: the melee lunge and the bullet.
#pragma once

#include "core/sprite.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace osk {

class Enemy;
class Fight;
class Player;

// An enemy's melee lunge: invisible, it only moves the enemy and times the guard.
class NomalAttack : public Sprite {
public:
    static inline SpriteGroup* containers = nullptr;

    // Adds the attacker's roll to the window's pending damage; the attacker
    // lunges at `speed` pixels a frame.
    NomalAttack(Fight& fight, const std::shared_ptr<Enemy>& attack, const std::shared_ptr<Player>& receive, int speed);
    // A step forward and back (two of each at speed 8), then the guard or
    // the window.
    void update() override;

    Fight& fight;
    std::shared_ptr<Enemy> attack;
    std::shared_ptr<Player> receive;
    int flame = 0;
    bool dmgflag = false;  // a guard key was held during the lunge
};

// An enemy's projectile.
class LinearAttack : public Sprite {
public:
    static inline SpriteGroup* containers = nullptr;
    // Bullet pictures; the dispatcher always uses 0.
    static inline std::vector<Surface> images;

    // From the shooter's cell on the screen towards `dir`; the roll is kept
    // for the arrival.
    LinearAttack(Fight& fight, const std::shared_ptr<Enemy>& attack, const std::shared_ptr<Player>& receive,
                 std::pair<int, int> offset, int dir, int image, double speed);
    void update() override;
    // One frame's flight: whole pixels, cut toward zero.
    void moving();
    // The arrival at the player and what the keys make of it.
    void crash();
    // Removes a bullet that left the view.
    void sprite_kill();

    Fight& fight;
    std::shared_ptr<Enemy> attack;
    std::shared_ptr<Player> receive;
    int offsetx, offsety;
    int direction;
    double speed;
    bool guard = false;  // "x" is held on this frame
    double dmg;          // dealt on arrival
    int flame = 0;
    bool dmgflag = false;  // "z" was held while the bullet flew
};

}  // namespace osk
