/*
 * Lays a message out on a fixed grid of cells and paints one page of it. set and add_message both
 * go through layout, which writes from charas onwards and works out the last page; add_message
 * then lets update scroll the log. layout writes by index, so text must hold CELLS entries before
 * it runs. draw composes the page anew only when it differs from the one painted last.
 */
#include "ui/message_window.hpp"

#include "core/error.hpp"
#include "ui/message_engine.hpp"

#include <algorithm>
#include <string>

namespace osk {

std::vector<std::string> characters_of(const std::string& text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xE3 >> 4 is 0xE, so three bytes are taken. A stray
        // continuation byte counts as one, so the loop moves on through malformed text.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        len = std::min(len, text.size() - i);
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

MessageWindow::MessageWindow(const Rectangle& r, const MessageEngine* engine)
    : Window(r), text_rect(inner_rect.inflated(-32, -32)), msg_engine(engine) {
    reset();
}

void MessageWindow::reset() {
    hide();
    text.clear();
    charas = cur_page = max_page = 0;
    next_state = FIELD;
    event = nullptr;
    max_flame = 0;
}

void MessageWindow::layout(const std::string& message) {
    int p = charas;
    for (const std::string& ch : characters_of(message)) {
        if (p >= CELLS) break;  // past the buffer: the rest is dropped
        text[static_cast<std::size_t>(p)] = ch;
        // The mark keeps its own cell, and writing goes on at the start of the next line or page:
        // a "/" in cell 30 leads to (30 + 27) / 27 * 27 = 54, a "%" there to 81.
        if (ch == "/") p = (p + MAX_CHARS_PER_LINE) / MAX_CHARS_PER_LINE * MAX_CHARS_PER_LINE;
        else if (ch == "%") p = (p + MAX_CHARS_PER_PAGE) / MAX_CHARS_PER_PAGE * MAX_CHARS_PER_PAGE;
        else ++p;
    }
    charas = std::min(p, CELLS);
    // A text that fills the buffer to its end stays on the buffer's last page.
    max_page = std::min(charas / MAX_CHARS_PER_PAGE, LAST_PAGE);
}

void MessageWindow::set(const std::string& message, int state, std::shared_ptr<Event> ev) {
    cur_page = 0;
    text.assign(static_cast<std::size_t>(CELLS), BLANK);
    charas = 0;
    layout(message);
    next_state = state;
    event = std::move(ev);
    show();
}

void MessageWindow::add_message(const std::string& message) {
    // After reset the buffer is empty, so the first append has to make the cells that layout
    // indexes.
    if (text.size() != static_cast<std::size_t>(CELLS)) text.assign(static_cast<std::size_t>(CELLS), BLANK);
    layout(message);
    update();
    show();
}

void MessageWindow::update() {
    if (charas <= MAX_CHARS_PER_PAGE) return;
    // Drop whole lines from the top until the write position stands on the
    // first page's third line. For a log under two pages long this is one
    // line more than the lines on its last page; longer logs lose as many
    // lines as keep their newest text on the first page.
    const int quo = (charas / MAX_CHARS_PER_LINE - (MAX_LINES_PER_PAGE - 1)) * MAX_CHARS_PER_LINE;
    // With charas 100, quo is (3 - 2) * 27 = 27 and writing goes on at 73, in the same column as
    // before.
    charas -= quo;
    max_page = 0;
    // The dropped lines are blanked first and then rotated to the end, so the buffer keeps its
    // size and its tail holds no old text.
    std::fill(text.begin(), text.begin() + quo, BLANK);
    std::rotate(text.begin(), text.begin() + quo, text.end());
    cur_page = std::min(cur_page, max_page);
}

void MessageWindow::draw(SDL_Surface* screen, const Player& player) {
    if (!is_visible) return;
    View view{danger(player), rect, text_rect, {}};
    if (!text.empty()) {
        const auto first = text.begin() + std::clamp(cur_page, 0, LAST_PAGE) * MAX_CHARS_PER_PAGE;
        view.cells.assign(first, first + MAX_CHARS_PER_PAGE);
    }
    const bool fits =
        drawn_ && drawn_->w == screen->w && drawn_->h == screen->h && drawn_->format->format == screen->format->format;
    // A new surface has to be composed even when the view equals shown_, since it holds no picture
    // yet.
    if (!fits || !(view == shown_)) {
        if (!fits) {
            drawn_ = own(SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, screen->format->BitsPerPixel,
                                                        screen->format->format));
            if (!drawn_) throw MediaError(std::string("message_window.cpp, MessageWindow::draw: ") + SDL_GetError());
        }
        compose(drawn_.get(), view, player);
        shown_ = std::move(view);
    }
    blit(screen, drawn_.get(), rect.left, rect.top, rect);
}

void MessageWindow::compose(SDL_Surface* onto, const View& view, const Player& player) {
    Window::draw(onto, player);
    const int pitch = MessageEngine::FONT_HEIGHT + LINE_HEIGHT;
    for (int i = 0; i < static_cast<int>(view.cells.size()); ++i) {
        const std::string& ch = view.cells[static_cast<std::size_t>(i)];
        if (ch == "/" || ch == "%") continue;
        // Cell 30 is column 3 of the second line: 3 * 16 = 48 pixels right and 22 + 8 = 30 down.
        msg_engine->draw_string(onto,
                                {text_rect.left + MessageEngine::FONT_WIDTH * (i % MAX_CHARS_PER_LINE),
                                 text_rect.top + pitch * (i / MAX_CHARS_PER_LINE)},
                                ch);
    }
}

void MessageWindow::next() {
    if (cur_page < max_page) ++cur_page;
}

void dungeon_message(MessageWindow& msgwnd, const std::string& message) {
    if (msgwnd.is_visible) msgwnd.add_message("/" + message);
    else msgwnd.set(message);
}

}  // namespace osk
