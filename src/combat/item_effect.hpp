// Using or eating an item in the dungeon.
#pragma once

#include "core/media.hpp"
#include "core/rect.hpp"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace osk {

class Fight;
class Item;

class ItemEffect {
public:
    explicit ItemEffect(Fight& fight);
    // No item selected and no sequence under way, as when made.
    void reset();
    void update();
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;
    // One frame of an act whose animation starts when `flame` is `rela`.
    void use_act(int act, int rela = 0);
    // The message and sound of an act's first frame.
    void first_msg_se(int act) const;
    // What eating does: the stomach's refill, then the food's own effect.
    void recover_stomach() const;
    void change_status() const;

    Fight& fight;
    Surface image;
    Rectangle rect;

    // The three strips of the sequence.
    static constexpr int USING = 0;   // using an item
    static constexpr int EATING = 1;  // eating a food
    static constexpr int ACTING = 2;  // the after-glow of eating

    // Strip -> its 16 frames; one table for the class, filled when the
    // sequence object is made.
    static inline std::map<int, std::vector<Surface>> images{{USING, {}}, {EATING, {}}, {ACTING, {}}};

    // The selected item of the item, equipment, underfoot and shop menus.
    std::shared_ptr<Item> item;
    int flame = 0;  // frame counter of the running strip

private:
    // The sequence over: idle again, and the game on to `next_state`.
    void end_sequence(int next_state);
};

}  // namespace osk
