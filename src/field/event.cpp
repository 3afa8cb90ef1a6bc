/*
 * Builds the map objects and draws them. Each constructor passes its cell and chip to the Event
 * base, which finds the picture and places it, then stores what its own class adds. Map::images is
 * read during construction, so the chip pictures must be loaded before an object is made.
 */
#include "field/event.hpp"

#include "assets/archive.hpp"
#include "core/defs.hpp"
#include "core/lookup.hpp"
#include "field/map.hpp"

namespace osk {

Event::Event(std::pair<int, int> pos, int chip) : x(pos.first), y(pos.second), mapchip(chip) {
    image = lookup_index(Map::images, mapchip, "map chip");
    // Cell to pixels: cell (3, 2) gives left 3 * GS, top 2 * GS. Drawing uses this rectangle, not
    // x and y, so code that moves an object must update both.
    rect = Rectangle::of(image.get(), {x * GS, y * GS});
}

void Event::draw(SDL_Surface* screen, std::pair<int, int> offset) const {
    blit(screen, image.get(), rect.left - offset.first, rect.top - offset.second);
}

MoveEvent::MoveEvent(std::pair<int, int> pos, int chip, std::string dest, std::pair<int, int> dest_pos, int kind,
                     std::string msg)
    : Event(pos, chip),
      dest_map(std::move(dest)),
      dest_x(dest_pos.first),
      dest_y(dest_pos.second),
      roglike(kind),
      message(std::move(msg)) {}

// Keeps just the script's name; load_texts later puts its commands in the shared queue.
TalkEvent::TalkEvent(std::pair<int, int> pos, int chip, std::string script, int dir, int step, int state, int c, int v)
    : Event(pos, chip), name(std::move(script)), direction(dir), story(step), next_state(state), count(c), vanish(v) {}

Signboard::Signboard(std::pair<int, int> pos, int chip, std::string msg) : Event(pos, chip), message(std::move(msg)) {}

// The name is not stored separately; it survives only inside the message.
Shop::Shop(std::pair<int, int> pos, const std::string& name)
    : Event(pos, CHIP), message("「" + name + "」と書かれている/何をしますか？") {}

Trap::Trap(std::pair<int, int> pos, int chip, int damage) : Event(pos, chip), atcdmg(damage) {}

Object::Object(std::pair<int, int> pos, int chip) : Event(pos, chip) {}

Item::Item(std::pair<int, int> pos, int chip, std::string item_name, std::pair<int, double> effect, std::string text,
           int cost)
    : Event(pos, chip), name(std::move(item_name)), status(effect), explain(std::move(text)), price(cost) {}

// Adds no data to Item: only the class marks it as edible, and the default price differs.
Food::Food(std::pair<int, int> pos, int chip, std::string item_name, std::pair<int, double> effect, std::string text,
           int cost)
    : Item(pos, chip, std::move(item_name), effect, std::move(text), cost) {}

Doll::Doll(std::pair<int, int> pos, int chip, std::string item_name, std::pair<int, double> effect, std::string text,
           int cost)
    : Item(pos, chip, std::move(item_name), effect, std::move(text), cost) {}

Money::Money(std::pair<int, int> pos, int value) : Event(pos, CHIP), amount(value) {}

}  // namespace osk
