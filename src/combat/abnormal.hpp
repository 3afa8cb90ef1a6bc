// Status attacks and the conditions they inflict.
#pragma once

#include "combat/trans_effect.hpp"
#include "core/defs.hpp"
#include "core/rect.hpp"
#include "core/sprite.hpp"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace osk {

class Character;
class Fight;
class MessageWindow;
class Player;

// Condition key -> 16 frames; an empty list until the sheets are loaded.
using ConditionSheets = std::map<int, std::vector<Surface>>;

inline ConditionSheets empty_condition_sheets() {
    return {{POISON, {}}, {BLIND, {}}, {BIND, {}}, {HOST, {}}, {COLD, {}}, {CURSE, {}}};
}

// An enemy's status attack, with the player's timed dodge: a wind-up in
// which a key makes it land, then a window opened by a sound and a flash in
// which "z" dodges; what lands is cancelled by an equipped item of the
// condition, or else the condition takes hold.
class MakeAbnormal {
public:
    explicit MakeAbnormal(Fight& fight);
    // No attack armed, no key seen, the lengths and the first poison frame
    // as when made.
    void reset();
    // Ready to cast `condition` on the fight's player, with the lengths of
    // the window and of the whole attack drawn for the fight's floor.
    void arm(int condition);
    // One frame in MAKE_ABMORMAL; a key seen is acted on the frame after.
    void update(std::pair<int, int> offset);
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;
    // The window opens: the condition's sound, and the flash.
    void sound_visual_effect();

    Fight& fight;
    Surface image;
    Rectangle rect;

    // The animation shown on the player while the attack comes.
    static inline ConditionSheets images = empty_condition_sheets();

    std::vector<Surface> one_images;  // frames of the condition under way
    std::optional<int> condition;     // the condition key under way
    std::shared_ptr<Player> receive;  // the player attacked
    bool avoid = false;
    bool hit = false;
    int flame = 0;
    int avdflame = 16;                    // length of the dodge window, in frames
    int max_flame = 20;                   // length of the whole attack, in frames
    std::shared_ptr<TransEffect> effect;  // overlay of the dodge window

private:
    // Back at rest after an outcome: no key, no frame counted, the first
    // poison frame at the origin.
    void rest();
    void dodge();
    void land(std::pair<int, int> offset);
    void close_window();
};

// The animation of a condition taking hold on a character: the condition is
// set on the first frame, its 16 frames play over the victim's cell, and the
// turn then goes on to the wait.
class AddAbnormal : public Sprite {
public:
    static inline SpriteGroup* containers = nullptr;
    static inline ConditionSheets images = empty_condition_sheets();

    // Over `receive`'s cell in screen pixels by the camera `offset`; nothing
    // is set until the first frame.
    AddAbnormal(Fight& fight, const std::shared_ptr<Character>& receive, int condition, std::pair<int, int> offset);
    void update() override;
    // Sets the condition on a figure that does not have it yet, with its line
    // and sound; one already there stays as it is.
    static void add_abnormal(Character& receive, int condition, MessageWindow& msgwnd);

    Fight& fight;
    std::shared_ptr<Character> receive;
    int condition;
    const std::vector<Surface>* one_images;
    int flame = 0;
};

}  // namespace osk
