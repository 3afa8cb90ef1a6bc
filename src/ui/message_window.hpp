// The paged message window.
#pragma once

#include "ui/window.hpp"

namespace osk {

class MessageWindow : public Window {
public:
    static constexpr int MAX_CHARS_PER_LINE = 27;
    static constexpr int MAX_CHARS_PER_PAGE = 81;   // three lines
    static constexpr int MAX_LINES = 30;            // lines of the text buffer
    static constexpr int LINE_HEIGHT = 8;           // added to the font's row height
};

}  // namespace osk
