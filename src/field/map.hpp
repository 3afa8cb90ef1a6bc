// A field map: a town laid out on a grid of cells, with its characters and
// map objects.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/media.hpp"

namespace osk {

// One row of the item catalogue.
struct ItemEntry {
    int mapchip = 0;                      // the picture where it lies on a map
    std::pair<int, double> status{0, 0};  // effect: status key and amount
    std::string explain;                  // shown for the item under the cursor
};

// Item kind ("FOOD" or "DOLL") -> item name -> its row.
using ItemCatalogue = std::map<std::string, std::map<std::string, ItemEntry>>;

class Map {
public:
    // Chip number -> tile picture and walk type (0 blocked, 1 ground, other: hungry ground).
    static inline std::vector<Surface> images;
    static inline std::vector<int> movable_type;
    static inline ItemCatalogue items{{"FOOD", {}}, {"DOLL", {}}};

    // Step counter while the map is being built.
    int num = 0;
};

}  // namespace osk
