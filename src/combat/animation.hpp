// The 16-frame one-shot animations played over a character.
#pragma once

#include "core/sprite.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace osk {

class Character;
class Enemy;
class Fight;
class Player;

// The common part of every animation: placed once over a character's cell on
// the screen, it plays its kind's 16 frames and leaves. Each kind supplies its
// own frames and its own group.
class Animation : public Sprite {
public:
    static inline SpriteGroup* containers = nullptr;

    // Plays frames 0 to 15, then hands the game back to the enemy techniques.
    void update() override;

    // The frame counter every animation starts from.
    int flame = 0;

protected:
    // Over `chara`'s cell, in screen pixels by the camera `offset`; the
    // position is not followed afterwards. Shows frame 0 of `sheet`.
    Animation(const std::shared_ptr<Character>& chara, std::pair<int, int> offset, const std::vector<Surface>& sheet);
    // Frame i of the kind's sheet.
    void show(int i);
    // Shows the next of the 16 frames; on the call after the last, back on
    // frame 0 with the count at 0, answers true.
    bool played();

private:
    const std::vector<Surface>* sheet_;
};

// The magic wind-up over an enemy, or over the player when an equipped item
// blocks a condition.
class AttackAnimation : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;

    AttackAnimation(const std::shared_ptr<Character>& attack, std::pair<int, int> offset);

    std::shared_ptr<Character> attack;  // the figure the wind-up plays over
};

// The miss over an enemy that dodged.
class EnemyAvoid : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;

    EnemyAvoid(Fight& fight, const std::shared_ptr<Enemy>& receive, std::pair<int, int> offset);
    // The sound and the line on the first frame; the last of the group to end
    // passes the player's turn (unless told not to) and starts the wait.
    void update() override;

    // Whether the miss passes the player's turn: a special attack that also
    // struck someone has taken its turn already.
    bool passes_turn = true;
    Fight& fight;
};

// The wind-up of an enemy's magic attack. The wind-up length and the alpha
// step are one pair of values for all sprites of a turn: the dispatcher sets
// them on the class, and no sprite writes them.
class AttackMotion : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;
    static inline int max_flame = 50;  // frames of the wind-up
    static inline double trans = 0;    // per-frame rise of the overlay's alpha

    // Adds the caster's roll to the window's pending damage.
    AttackMotion(Fight& fight, const std::shared_ptr<Enemy>& attack, const std::shared_ptr<Player>& receive,
                 std::pair<int, int> offset);
    // The wind-up, then a direct hit for a key seen during it, or the window.
    void update() override;

    Fight& fight;
    std::shared_ptr<Enemy> attack;
    std::pair<int, int> offset;
    std::shared_ptr<Player> receive;
    bool dmgflag = false;  // a key was held before the wind-up ended
};

// The counter-damage flash over an enemy: it plays out the window's outcome
// for that enemy.
class Counter : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;

    Counter(Fight& fight, const std::shared_ptr<Player>& attack, const std::shared_ptr<Enemy>& receive,
            std::pair<int, int> offset);
    void update() override;

    Fight& fight;
    std::shared_ptr<Player> attack;  // who counters
    std::shared_ptr<Enemy> receive;  // the enemy countered
};

}  // namespace osk
