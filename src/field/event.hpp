// The map objects: things lying on one cell of a town map or a dungeon floor.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "combat/trans_effect.hpp"

namespace osk {

class Event {
public:
    virtual ~Event() = default;
};

// A transfer spot leading to another map, a dungeon or a floor.
class MoveEvent : public Event {};

// A story event that runs a story script.
class TalkEvent : public Event {
public:
    // One command: the comma-separated fields of a script line, the keyword first.
    using Command = std::vector<std::string>;

    // The one queue of script commands that every story event reads and feeds.
    static inline std::deque<Command> texts;

    // The overlay this event's script started; none until it starts one.
    std::shared_ptr<TransEffect> effect;
};

// A sign that shows a message.
class Signboard : public Event {};

// A shop counter.
class Shop : public Event {};

// A trap laid by an enemy.
class Trap : public Event {};

// A plain object: position and chip only.
class Object : public Event {};

// An item, lying on a cell or carried.
class Item : public Event {
public:
    std::string name;  // as the game shows it
};

// An edible item.
class Food : public Item {};

// An equippable item.
class Doll : public Item {};

// Shards lying on a cell.
class Money : public Event {};

}  // namespace osk
