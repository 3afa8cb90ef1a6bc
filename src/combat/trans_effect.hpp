// A full-view translucent overlay over the play view, and the overlays of
// effect.dat that the game's own code draws.
#pragma once

#include "core/sprite.hpp"

#include <vector>

namespace osk {

// Every overlay of effect.dat the game's own code draws, by its number (its
// line in the table, from 0), and what it draws it for. The loader of
// effect.dat refuses a table that lacks one (stories may name more), and the
// code names its overlays only from here (`OverlayName`).
struct GameOverlay {
    int first, last;  // the numbers, first to last
    const char* use;
};
inline constexpr GameOverlay GAME_OVERLAYS[] = {
    {0, 0, "the flash of the avoid window, of a status attack's dodge window and of a sprung trap"},
    {1, 6, "the danger tint while enemies chase the hero, from 1 (the nearest) to 6 (the farthest)"},
    {7, 7, "the darkening of an enemy's magic wind-up and of the form change"},
};

constexpr bool is_game_overlay(int number) {
    for (const GameOverlay& o : GAME_OVERLAYS)
        if (number >= o.first && number <= o.last) return true;
    return false;
}

// The number of an overlay of GAME_OVERLAYS, checked when the game is
// compiled: a number not listed there does not compile.
class OverlayName {
public:
    consteval OverlayName(int number) : number_(number) {
        if (!is_game_overlay(number)) throw "an overlay the game draws is missing from GAME_OVERLAYS";
    }
    int number() const { return number_; }

private:
    int number_;
};

// An overlay a story names by its number, held to effect.dat as the story
// is read.
struct StoryOverlay {
    int number;
};

class TransEffect : public Sprite {
public:
    // The overlay `id` of the list, at the opacity `trans` (0 clear to 255
    // opaque).
    TransEffect(OverlayName id, double trans);
    TransEffect(StoryOverlay id, double trans);
    // Gone while a floor is built; otherwise its opacity is applied again.
    void update() override;

    double trans = 0;

    static inline SpriteGroup* containers = nullptr;
    // Overlay pictures; an overlay's id is its line in "effect.dat".
    static inline std::vector<Surface> images;

private:
    TransEffect(int id, double trans);
};

}  // namespace osk
