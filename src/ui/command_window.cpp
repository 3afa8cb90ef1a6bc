/*
 * Draws menus and item lists as evenly spaced text rows, with a cursor picture beside row
 * `command`. Constructors finish through `reset`, so a new window and a reset one start alike.
 * Between draws the key handlers change `command`, and `show` corrects a cursor left on the
 * closing row. The item list also keeps `max_command` in step with its stock, because that number
 * is the row of the closing entry.
 */
#include "ui/command_window.hpp"

#include "actors/player.hpp"
#include "assets/image.hpp"
#include "field/event.hpp"
#include "ui/message_engine.hpp"

#include <algorithm>

namespace osk {

namespace {

// Text and cursor in both classes use this one pitch, which keeps the cursor level with its row.
constexpr int kPitch = MessageEngine::FONT_HEIGHT + CommandWindow::LINE_HEIGHT;

Surface load_cursor() { return load_image("data", "cursor2.png", ColorKey::top_left()); }

}  // namespace

// `engine` is kept as a plain pointer, so it must outlive the window.
CommandWindow::CommandWindow(const Rectangle& r, std::vector<std::string> cmd_list, const MessageEngine* engine)
    : Window(r),
      text_rect(inner_rect.inflated(-32, -32)),
      COMMAND(std::move(cmd_list)),
      msg_engine(engine),
      cursor(load_cursor()) {
    reset();
}

void CommandWindow::reset() {
    hide();
    command = 0;
}

void CommandWindow::draw(SDL_Surface* screen, const Player& player) {
    Window::draw(screen, player);
    if (!is_visible) return;
    for (std::size_t i = 0; i < COMMAND.size(); ++i)
        msg_engine->draw_string(
            screen, {text_rect.left + MessageEngine::FONT_WIDTH, text_rect.top + kPitch * static_cast<int>(i)},
            COMMAND[i]);
    blit(screen, cursor.get(), text_rect.left, text_rect.top + kPitch * command);
}

void CommandWindow::show(int ini) {
    if (ini == 1) command = 0;
    // With four entries, a cursor on row 3 returns to 0, while one on row 2 stays.
    if (command == static_cast<int>(COMMAND.size()) - 1) command = 0;
    Window::show();
}

ItemCommandWindow::ItemCommandWindow(const Rectangle& r, const MessageEngine* engine, bool is_mine)
    : Window(r), text_rect(inner_rect.inflated(-32, -32)), mine(is_mine), msg_engine(engine), cursor(load_cursor()) {
    reset();
}

void ItemCommandWindow::reset() {
    hide();
    item_stock = {};
    command = 0;
    max_command = 0;
}

void ItemCommandWindow::draw(SDL_Surface* screen, const Player& player) {
    Window::draw(screen, player);
    if (!is_visible) return;
    const auto& equipped = player.status.equipment;
    const int x = text_rect.left + MessageEngine::FONT_WIDTH;
    for (std::size_t i = 0; i < item_stock.size(); ++i) {
        // Matched by name, so entries sharing the equipped item's name are all coloured.
        const bool marked = mine && equipped && item_stock[i] && item_stock[i]->name == equipped->name;
        msg_engine->draw_string(screen, {x, text_rect.top + kPitch * static_cast<int>(i)}, item_stock[i]->name,
                                marked ? EQUIPPED : Color{255, 255, 255});
    }
    // Three items fill rows 0 to 2 and put the closing entry on row 3.
    max_command = static_cast<int>(item_stock.size());
    msg_engine->draw_string(screen, {x, text_rect.top + kPitch * max_command}, BACK);
    blit(screen, cursor.get(), text_rect.left, text_rect.top + kPitch * command);
}

void ItemCommandWindow::show() {
    // Counted here too, since `draw` skips its count while the window is hidden.
    max_command = static_cast<int>(item_stock.size());
    if (command >= max_command) command = 0;
    Window::show();
}

void take_out(std::vector<std::shared_ptr<Item>>& list, const std::shared_ptr<Item>& item) {
    // Pointers are compared, so another item of the same name stays; later entries move up one
    // row.
    if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
}

}  // namespace osk
