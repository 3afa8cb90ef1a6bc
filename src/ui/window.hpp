// The framed window family: message, command, item and portrait windows.
#pragma once

#include <map>
#include <string>

#include "core/media.hpp"

namespace osk {

class Window {
public:
    virtual ~Window() = default;

    static constexpr int EDGE_WIDTH = 4;   // border of the frame, in pixels
};

// A portrait shown beside story talk.
class CharacterWindow : public Window {
public:
    // Portrait name -> picture keyed on its top-left pixel.
    static inline std::map<std::string, Surface> images;
};

}  // namespace osk
