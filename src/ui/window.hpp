// The framed window family: message, command, item and portrait windows.
// Windows draw in screen pixels; their frame turns red while the player is in
// danger.
#pragma once

#include "core/media.hpp"
#include "core/rect.hpp"

#include <map>
#include <string>

namespace osk {

class Player;

class Window {
public:
    static constexpr int EDGE_WIDTH = 4;  // border of the frame, in pixels
    static constexpr Color FRAME{120, 200, 150};
    static constexpr Color DANGER{255, 0, 0};

    explicit Window(const Rectangle& rect);
    virtual ~Window() = default;

    // Frame and black interior while visible; `player` decides the frame's colour.
    virtual void draw(SDL_Surface* screen, const Player& player);
    // Whether the player is in danger: low health or an empty stomach.
    static bool danger(const Player& player);
    void show() { is_visible = true; }
    void hide() { is_visible = false; }

    Rectangle rect;
    Rectangle inner_rect;
    bool is_visible = false;
};

// A portrait shown beside story talk.
class CharacterWindow : public Window {
public:
    static constexpr Color INTERIOR{180, 200, 150};
    // Portrait name -> picture keyed on its top-left pixel.
    static inline std::map<std::string, Surface> images;

    // Starts on the portrait "player1".
    explicit CharacterWindow(const Rectangle& rect);
    // Hidden, on the portrait "player1", as when made.
    void reset();
    // Its frame never turns red; the portrait is not clipped to the window.
    void draw(SDL_Surface* screen, const Player& player) override;

    Surface image;
};

}  // namespace osk
