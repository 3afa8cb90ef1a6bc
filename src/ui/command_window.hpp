// The fixed menus and the item lists. They draw and keep their cursor; the
// key handlers move it, read it and show and hide the windows.
#pragma once

#include "ui/window.hpp"

#include <memory>
#include <string>
#include <vector>

namespace osk {

class Item;
class MessageEngine;

class CommandWindow : public Window {
public:
    static constexpr int LINE_HEIGHT = 8;  // added to the font's row height

    CommandWindow(const Rectangle& rect, std::vector<std::string> cmd_list, const MessageEngine* msg_engine);
    // Hidden, the cursor on the first entry, as when made.
    void reset();
    void draw(SDL_Surface* screen, const Player& player) override;
    // ini 1 puts the cursor on the first entry; a cursor left on the last
    // entry (the closing one) comes back to the first.
    void show(int ini = 0);

    Rectangle text_rect;
    std::vector<std::string> COMMAND;
    int command = 0;
    const MessageEngine* msg_engine;
    Surface cursor;
};

// The bag, or a shop's goods: item names, then "もどる".
class ItemCommandWindow : public Window {
public:
    static constexpr int LINE_HEIGHT = 8;
    static constexpr Color EQUIPPED{255, 150, 100};
    static inline const std::string BACK = "もどる";
    // The bag holds at most this many items.
    static constexpr std::size_t BAG_LIMIT = 10;

    ItemCommandWindow(const Rectangle& rect, const MessageEngine* msg_engine, bool mine = true);
    // Hidden, a new empty list of its own, the cursor on the first row, as
    // when made.
    void reset();
    void draw(SDL_Surface* screen, const Player& player) override;
    // Recounts the items; a cursor on "もどる" or below comes back to the first row.
    void show();
    // Whether the bag takes one more item.
    bool has_room() const { return item_stock.size() < BAG_LIMIT; }

    // Each window holds its own list: the shop's goods are never in the bag.
    std::vector<std::shared_ptr<Item>> item_stock;
    Rectangle text_rect;
    int command = 0;
    int max_command = 0;  // the number of items: the row of "もどる"
    bool mine;
    const MessageEngine* msg_engine;
    Surface cursor;
};

// Takes the first entry that is this very object out of an item list; an
// item no longer there leaves the list as it is.
void take_out(std::vector<std::shared_ptr<Item>>& list, const std::shared_ptr<Item>& item);

}  // namespace osk
