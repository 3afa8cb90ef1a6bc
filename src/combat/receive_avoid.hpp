// The window after an enemy attack in which the player can avoid, guard or
// counter it.
#pragma once

#include "combat/trans_effect.hpp"
#include "core/rect.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace osk {

class Dungeon;
class Enemy;
class Fight;
class Player;

// The bounds of a reaction window's length on `map` for `player`: the
// floor's, narrowed by a cold or a curse, both raised by `rise`; the lower
// is held at the upper should it pass it, so the range is never empty.
std::pair<int, int> reaction_bounds(const Dungeon& map, const Player& player, int rise = 0);

class ReceiveAvoid {
public:
    explicit ReceiveAvoid(Fight& fight);
    // The one window goes with its game, and so does the player it names.
    ~ReceiveAvoid();
    ReceiveAvoid(const ReceiveAvoid&) = delete;
    ReceiveAvoid& operator=(const ReceiveAvoid&) = delete;
    // One frame in AVOID: the open window reads "z" and "x"; the frame after
    // a key or after the last open frame decides, and the counters play it out.
    void update(std::pair<int, int> offset);
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;
    // The bounds of the window's length on the fight's floor for the player:
    // the floor's, narrowed by a cold or a curse, widened by a defence doll.
    std::pair<int, int> bounds() const;
    // Back at rest, as when made: no window open, no damage pending, no
    // outcome, nobody to counter.
    void reset();

    Fight& fight;
    std::vector<Surface> images;  // "magic_receive.png"
    Surface image;
    Rectangle rect;

    // The player under attack, named on the class whenever an attack starts.
    static inline std::shared_ptr<Player> receive;

    int flame = 0;
    int max_flame = 20;                                 // length of the window, in frames
    int avoid = 0;                                      // 0 no key, 1 in time, 2 late
    int counter = 0;                                    // 0 no key, 1 in time, 2 late
    double alldmg = 0;                                  // damage summed over the attacks under way
    std::shared_ptr<TransEffect> effect;                // the window's overlay
    std::vector<std::shared_ptr<Enemy>> attack_charas;  // whom the window answers

private:
    // The frame that decides: a counter over each attacker, or the state
    // they would have set when there is none.
    void close(std::pair<int, int> offset);
    // The damage display takes the hit on the player.
    void hit_player(double dmg) const;
};

}  // namespace osk
