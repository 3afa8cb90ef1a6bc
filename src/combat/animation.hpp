// The 16-frame one-shot animations played over a character.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/sprite.hpp"

namespace osk {

class Damage;
class Enemy;
class MessageWindow;
class Player;
class ReceiveAvoid;

// The common part of every animation. Each kind supplies its own frames and
// its own group.
class Animation : public Sprite {
public:
    static inline SpriteGroup* containers = nullptr;

    // The frame counter every animation starts from.
    int flame = 0;
};

// The magic wind-up over an enemy, or over the player when an equipped item
// blocks a condition.
class AttackAnimation : public Animation {
public:
    AttackAnimation(std::shared_ptr<Enemy> attack, std::pair<int, int> offset);
    void update() override;

    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;

    std::shared_ptr<Enemy> attack;
};

// The miss over an enemy that dodged.
class EnemyAvoid : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;
};

// The wind-up of an enemy's magic attack. The wind-up length and the alpha
// step are one pair of values for all sprites of a turn: the dispatcher sets
// them on the class, and no sprite writes them.
class AttackMotion : public Animation {
public:
    // Rolls the attacker's damage into the window's pending damage.
    AttackMotion(std::shared_ptr<Enemy> attack, std::shared_ptr<Player> receive, std::pair<int, int> offset,
                 Damage& damage, MessageWindow& msgwnd, ReceiveAvoid& rcvavoid);
    void update() override;

    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;
    static inline int max_flame = 50;   // frames of the wind-up
    static inline double trans = 0;     // per-frame rise of the overlay's alpha

    bool dmgflag = false;   // a guard key was held in time
    std::shared_ptr<Enemy> attack;
    std::pair<int, int> offset;
    std::shared_ptr<Player> receive;
    Damage* damage = nullptr;
    MessageWindow* msgwnd = nullptr;
    ReceiveAvoid* rcvavoid = nullptr;
};

// The counter-damage flash over an enemy.
class Counter : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;
};

// An enemy laying a trap.
class SetTrap : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;
};

// An enemy casting a buff.
class AddBuff : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;
};

}  // namespace osk
