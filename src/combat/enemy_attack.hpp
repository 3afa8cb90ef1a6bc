// The sprites of enemy attacks: the melee lunge and the bullet.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/sprite.hpp"

namespace osk {

class Damage;
class Dungeon;
class Enemy;
class EnemyTechnique;
class MessageWindow;
class Player;
class ReceiveAvoid;

// An enemy's melee lunge: invisible, it only moves the enemy and times the guard.
class NomalAttack : public Sprite {
public:
    // Rolls the attacker's damage into the window's pending damage; `speed`
    // is the lunge's pixels per frame.
    NomalAttack(Dungeon& map, std::shared_ptr<Enemy> attack, std::shared_ptr<Player> receive, Damage& damage,
                MessageWindow& msgwnd, ReceiveAvoid& rcvavoid, int speed);
    void update() override;

    static inline SpriteGroup* containers = nullptr;

    bool dmgflag = false;   // a guard key was held during the lunge
    Dungeon* map = nullptr;
    std::shared_ptr<Enemy> attack;
    std::shared_ptr<Player> receive;
    Damage* damage = nullptr;
    MessageWindow* msgwnd = nullptr;
    ReceiveAvoid* rcvavoid = nullptr;
    int flame = 0;
};

// An enemy's projectile.
class LinearAttack : public Sprite {
public:
    // Starts over the shooter, flying along `dir` at `speed` pixels a frame
    // with the shooter's damage roll; `image` indexes `images`.
    LinearAttack(std::shared_ptr<Enemy> attack, std::shared_ptr<Player> receive, std::pair<int, int> offset,
                 EnemyTechnique& enemytcnq, MessageWindow& msgwnd, Damage& damage, ReceiveAvoid& rcvavoid, int dir,
                 int image, double speed);
    void update() override;

    static inline SpriteGroup* containers = nullptr;
    // Bullet pictures; the dispatcher always uses 0.
    static inline std::vector<Surface> images;

    bool dmgflag = false;   // "z" was held while the bullet flew
    std::shared_ptr<Enemy> attack;
    std::shared_ptr<Player> receive;
    int offsetx = 0, offsety = 0;
    EnemyTechnique* enemytcnq = nullptr;
    MessageWindow* msgwnd = nullptr;
    Damage* damage = nullptr;
    ReceiveAvoid* rcvavoid = nullptr;
    int direction = 0;
    double speed = 0;
    bool guard = false;
    double dmg = 0;
    int flame = 0;
};

}  // namespace osk
