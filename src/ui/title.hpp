// The title screen and its two-entry menu.
#pragma once

#include "core/media.hpp"

#include <string>

namespace osk {

class MessageEngine;

class Title {
public:
    static constexpr int START = 0;
    static constexpr int EXIT = 1;
    static inline const std::string START_TEXT = "はじめる";
    static inline const std::string EXIT_TEXT = "やめる";

    explicit Title(const MessageEngine* msg_engine);
    // The cursor on the start entry, as when made.
    void reset() { menu = START; }
    void update() {}
    void draw(SDL_Surface* screen) const;

    int menu = START;
    const MessageEngine* msg_engine;
    Surface title_img;
    Surface title_name_img;
    Surface cursor_img;
};

}  // namespace osk
