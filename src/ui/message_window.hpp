// The paged message window and the dungeon log. A message is laid out on a
// grid of 27 cells by 3 lines a page; "/" starts a new line and "%" a new
// page. The buffer holds 10 pages; what lies beyond it is dropped.
#pragma once

#include "core/defs.hpp"
#include "ui/window.hpp"

#include <memory>
#include <string>
#include <vector>

namespace osk {

class Event;
class MessageEngine;

class MessageWindow : public Window {
public:
    static constexpr int MAX_CHARS_PER_LINE = 27;
    static constexpr int MAX_LINES_PER_PAGE = 3;
    static constexpr int MAX_CHARS_PER_PAGE = 81;  // three lines
    static constexpr int MAX_LINES = 30;           // lines of the text buffer
    static constexpr int LINE_HEIGHT = 8;          // added to the font's row height
    static constexpr int CELLS = MAX_LINES * MAX_CHARS_PER_LINE;
    static constexpr int LAST_PAGE = CELLS / MAX_CHARS_PER_PAGE - 1;
    static inline const std::string BLANK = "\u3000";

    MessageWindow(const Rectangle& rect, const MessageEngine* msg_engine);
    // Hidden and empty, as when made: no text, no page, no event, and the
    // next state FIELD.
    void reset();

    // Shows a message from its first page and records what follows it.
    void set(const std::string& message, int next_state = FIELD, std::shared_ptr<Event> event = nullptr);
    // Appends a message after the text held, scrolling old lines away.
    void add_message(const std::string& message);
    // The scroll: keeps the newest text on the first page.
    void update();
    void draw(SDL_Surface* screen, const Player& player) override;
    // The next page, unless the last is shown.
    void next();

    Rectangle text_rect;
    std::vector<std::string> text;  // one character a cell
    int charas = 0;                 // the next cell to write
    int cur_page = 0;
    int max_page = 0;
    int next_state = FIELD;
    std::shared_ptr<Event> event;
    int max_flame = 0;
    const MessageEngine* msg_engine;

private:
    void layout(const std::string& message);
    // The window as last drawn: its frame's colour, its place and the cells
    // of the page shown, and the drawing itself, on a surface of the
    // screen's size at the window's own place. Drawn again the same, it is
    // copied from there.
    struct View {
        bool danger = false;
        Rectangle rect, text_rect;
        std::vector<std::string> cells;
        bool operator==(const View&) const = default;
    };
    View shown_;
    Surface drawn_;
    void compose(SDL_Surface* onto, const View& view, const Player& player);
};

// One line of the dungeon log: a new line under a shown log, or a fresh log.
void dungeon_message(MessageWindow& msgwnd, const std::string& message);

// The characters (code points) of a UTF-8 text, each as its own text.
std::vector<std::string> characters_of(const std::string& text);

}  // namespace osk
