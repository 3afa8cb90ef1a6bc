// The text engine: the game's font and the drawing of strings.
#pragma once

#include "core/media.hpp"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk {

class MessageEngine {
public:
    static constexpr int FONT_WIDTH = 16;   // point size, and the width of a text column
    static constexpr int FONT_HEIGHT = 22;  // height of a text row

    // Opens "ipag.ttf" of the data archive at FONT_WIDTH.
    MessageEngine();

    // Reads the font once; the font keeps its bytes while it is open.
    static std::unique_ptr<Font> load_font(int size);

    // One line of text, antialiased, on a transparent background; "" draws nothing.
    // Each position keeps the text it last drew: drawn again in the same
    // colour, it is copied, not rasterised again. A text that comes back
    // after others (the frame rate, a number on the panel) is found among
    // the last RECENT texts drawn anywhere.
    static constexpr std::size_t RECENT = 64;
    void draw_string(SDL_Surface* screen, std::pair<int, int> pos, const std::string& str,
                     Color color = Color{255, 255, 255}) const;

    std::unique_ptr<Font> myfont;

private:
    struct Slot {
        std::string text;
        Color color;
        Surface surface;
    };
    mutable std::map<std::pair<int, int>, Slot> slots_;
    // The texts rasterised last, the newest at the back.
    mutable std::vector<Slot> recent_;
    Surface rendered(const std::string& str, Color color) const;
};

}  // namespace osk
