// Traps: an enemy laying one next to the player, and one springing under
// the player.
#pragma once

#include "combat/animation.hpp"
#include "combat/trans_effect.hpp"
#include "core/rect.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace osk {

class Enemy;
class Fight;
class Player;

// An enemy laying a trap: 16 frames over the enemy, then a trap put on a
// free cell next to the player and 16 more frames over that cell. Every
// sprite of a turn ends in the same frame and hands the game back to the
// enemy techniques.
class SetTrap : public Animation {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline std::vector<Surface> images;  // "magic_attack.png"

    SetTrap(Fight& fight, std::shared_ptr<Enemy> attack, std::shared_ptr<Player> receive, std::pair<int, int> offset);
    void update() override;

    // Whether a trap may go on the cell: inside the floor, on ground, with
    // no player on it and no way to another place as its first object.
    bool qualifies(int x, int y) const;

    Fight& fight;
    std::shared_ptr<Enemy> attack;    // who lays the trap
    std::shared_ptr<Player> receive;  // who it is laid for
    std::pair<int, int> offset;
    int offsetx, offsety;
    int x = -1, y = -1;  // the trap's cell, once laid

private:
    // Puts the trap on a drawn cell around the player; none when no
    // neighbour qualifies.
    void lay();
};

// A trap springing under the player: 16 frames with a flash, during which
// "z" dodges it; a dodge costs a little hunger, a hit strength and 10 hit
// points through the damage display.
class TriggerTrap {
public:
    explicit TriggerTrap(Fight& fight);
    // Nobody caught, no frame counted, no dodge pressed, as when made.
    void reset();
    void update();
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;
    // The flash's opacity for a victim with `hp` hit points.
    static double flash(double hp);

    Fight& fight;
    std::vector<Surface> images;  // "magic_receive.png"
    Surface image;
    Rectangle rect;

    std::shared_ptr<Player> receive;  // the player caught
    int flame = 0;
    bool avoid = false;                   // the dodge key was pressed
    std::shared_ptr<TransEffect> effect;  // this sequence's flash, if any
};

}  // namespace osk
