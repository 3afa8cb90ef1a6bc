// An animated figure that steps from cell to cell.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/media.hpp"

namespace osk {

class Character;
class Event;

// What stands on a cell: a character, a map object, or nothing.
using Occupant = std::variant<std::monostate, std::shared_ptr<Character>, std::shared_ptr<Event>>;

class Character {
public:
    Character() = default;
    virtual ~Character() = default;

    // Sheet name -> its cells: 16 for a table sheet, 32 for "human" and "dragon".
    static inline std::map<std::string, std::vector<Surface>> images;

    // Per-object defaults, kept across the return to the title.
    int speed = 4;        // pixels per frame of a step
    int animcycle = 24;   // frames per walk image
    int frame = 0;        // animation counter
    int stopflame = 0;    // frames stood still

protected:
    // For kinds of figure that animate at another pace from the start.
    explicit Character(int start_animcycle) : animcycle(start_animcycle) {}
};

}  // namespace osk
