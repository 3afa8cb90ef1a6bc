// The window after an enemy attack in which the player can avoid, guard or
// counter it.
#pragma once

#include "core/rect.hpp"

#include <vector>

#include <utility>

#include <memory>

#include "combat/trans_effect.hpp"

namespace osk {

class Damage;
class Dungeon;
class Enemy;
class MessageWindow;

class Player;

class ReceiveAvoid {
public:
    ReceiveAvoid();
    void update(Damage& damage, MessageWindow& msgwnd, Dungeon& map, std::pair<int, int> offset);
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;
    // Back at rest, as on the return to the title: no window open, no
    // damage pending, no outcome, nobody to counter.
    void reset();

    std::vector<Surface> images;   // "magic_receive.png"
    Surface image;
    Rectangle rect;

    // The player under attack, named on the class whenever an attack starts.
    static inline std::shared_ptr<Player> receive;

    int flame = 0;
    int max_flame = 20;    // length of the window, in frames
    int avoid = 0;         // 0 no key, 1 in time, 2 late
    int counter = 0;       // 0 no key, 1 in time, 2 late
    double alldmg = 0;     // damage summed over the attacks under way
    std::shared_ptr<TransEffect> effect;   // the window's overlay
    std::vector<std::shared_ptr<Enemy>> attack_charas;   // the enemies a counter strikes
};

}  // namespace osk
