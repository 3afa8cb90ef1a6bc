// The title screen and its two-entry menu.
#pragma once

namespace osk {

class Title {
public:
    static constexpr int START = 0;
    static constexpr int EXIT = 1;
};

}  // namespace osk
