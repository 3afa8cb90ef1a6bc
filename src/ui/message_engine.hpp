// The text engine: the game's font and the drawing of strings.
#pragma once

namespace osk {

class MessageEngine {
public:
    static constexpr int FONT_WIDTH = 16;    // point size, and the width of a text column
    static constexpr int FONT_HEIGHT = 22;   // height of a text row
};

}  // namespace osk
