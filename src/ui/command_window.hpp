// The fixed menus and the item lists.
#pragma once

#include <memory>
#include <vector>

#include "ui/window.hpp"

namespace osk {

class Item;

class CommandWindow : public Window {
public:
    static constexpr int LINE_HEIGHT = 8;   // added to the font's row height
};

// The bag, or a shop's goods.
class ItemCommandWindow : public Window {
public:
    static constexpr int LINE_HEIGHT = 8;

    // Each window holds its own list: the shop's goods are never in the bag.
    std::vector<std::shared_ptr<Item>> item_stock;
};

}  // namespace osk
