// Status attacks and the conditions they inflict.
#pragma once

#include "core/rect.hpp"

#include <utility>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "combat/trans_effect.hpp"
#include "core/defs.hpp"
#include "core/sprite.hpp"

namespace osk {

class Character;
class MessageWindow;
class Player;

// Condition key -> 16 frames; an empty list until the sheets are loaded.
using ConditionSheets = std::map<int, std::vector<Surface>>;

inline ConditionSheets empty_condition_sheets() {
    return {{POISON, {}}, {BLIND, {}}, {BIND, {}}, {HOST, {}}, {COLD, {}}, {CURSE, {}}};
}

// An enemy's status attack, with the player's timed dodge.
class MakeAbnormal {
public:
    explicit MakeAbnormal(MessageWindow& msgwnd);
    void update(std::pair<int, int> offset);
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;

    MessageWindow* msgwnd = nullptr;
    Surface image;
    Rectangle rect;

    // The animation shown on the player while the attack comes.
    static inline ConditionSheets images = empty_condition_sheets();

    std::vector<Surface> one_images;       // frames of the condition under way
    std::optional<int> condition;          // the condition key under way
    std::shared_ptr<Player> receive;       // the player attacked
    bool avoid = false;
    bool hit = false;
    int flame = 0;
    int avdflame = 16;     // length of the dodge window, in frames
    int max_flame = 20;    // length of the whole attack, in frames
    std::shared_ptr<TransEffect> effect;   // overlay of the dodge window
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
    AddAbnormal(const std::shared_ptr<Character>& receive, int condition, std::pair<int, int> offset,
                MessageWindow& msgwnd);
    void update() override;
    // Sets the condition on a figure that does not have it yet, with its line
    // and sound; one already there stays as it is.
    static void add_abnormal(Character& receive, int condition, MessageWindow& msgwnd);

    std::shared_ptr<Character> receive;
    int condition;
    MessageWindow* msgwnd;
    const std::vector<Surface>* one_images;
    int flame = 0;
};

}  // namespace osk
