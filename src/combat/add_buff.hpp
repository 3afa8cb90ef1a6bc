// A buff cast by an enemy: the player weakened or the caster strengthened.
#pragma once

#include "combat/animation.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace osk {

class Character;
class Enemy;
class Fight;
class MessageWindow;
class Player;

// The change is made at once, with its line and sound; the sprite then
// plays its 16 frames over the figure it changed and ends the turn.
class AddBuff : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;

    // `enemy` casts the buff of the status key `status` (POWER, DEFENSE,
    // MAGIC or SPEED); the sprite is placed by the camera `offset`.
    AddBuff(Fight& fight, std::shared_ptr<Player> player, std::shared_ptr<Enemy> enemy, std::pair<int, int> offset,
            int status);
    // Frames 0 to 15, then the wait between turns, whatever else still plays.
    void update() override;

    // Makes the change of `status`; the figure it fell on.
    static std::shared_ptr<Character> cast(const std::shared_ptr<Player>& player, const std::shared_ptr<Enemy>& enemy,
                                           int status, MessageWindow& msgwnd);
};

}  // namespace osk
