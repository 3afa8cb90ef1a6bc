#include "field/event.hpp"

#include "assets/archive.hpp"
#include "core/defs.hpp"
#include "core/lookup.hpp"
#include "field/map.hpp"

namespace osk {

namespace {

std::string join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const auto& p : parts) {
        if (!s.empty()) s += ",";
        s += p;
    }
    return s;
}

std::string n(int v) { return std::to_string(v); }

}  // namespace

Event::Event(std::pair<int, int> pos, int chip) : x(pos.first), y(pos.second), mapchip(chip) {
    image = lookup_index(Map::images, mapchip, "map chip");
    rect = Rectangle::of(image.get(), {x * GS, y * GS});
}

void Event::draw(SDL_Surface* screen, std::pair<int, int> offset) const {
    blit(screen, image.get(), rect.left - offset.first, rect.top - offset.second);
}

std::string Event::text_form() const { return join({"EVENT", n(x), n(y), n(mapchip)}); }

MoveEvent::MoveEvent(std::pair<int, int> pos, int chip, std::string dest, std::pair<int, int> dest_pos, int kind,
                     std::string msg)
    : Event(pos, chip), dest_map(std::move(dest)), dest_x(dest_pos.first), dest_y(dest_pos.second), roglike(kind),
      message(std::move(msg)) {}

std::string MoveEvent::text_form() const {
    return join({"MOVE", n(x), n(y), n(mapchip), dest_map, n(dest_x), n(dest_y)});
}

TalkEvent::TalkEvent(std::pair<int, int> pos, int chip, std::string script, int dir, int step, int state, int c,
                     int v)
    : Event(pos, chip), name(std::move(script)), direction(dir), story(step), next_state(state), count(c), vanish(v) {}

std::string TalkEvent::text_form() const {
    return join({"TALK", n(x), n(y), name, n(direction), n(story), n(next_state)});
}


Signboard::Signboard(std::pair<int, int> pos, int chip, std::string msg) : Event(pos, chip), message(std::move(msg)) {}

std::string Signboard::text_form() const { return join({"SIGN", n(x), n(y), message}); }

Shop::Shop(std::pair<int, int> pos, const std::string& name)
    : Event(pos, CHIP), message("「" + name + "」と書かれている/何をしますか？") {}

std::string Shop::text_form() const { return join({"SIGN", n(x), n(y), message}); }

Trap::Trap(std::pair<int, int> pos, int chip, int damage) : Event(pos, chip), atcdmg(damage) {}

std::string Trap::text_form() const { return join({"TRAP", n(x), n(y), n(mapchip)}); }

Object::Object(std::pair<int, int> pos, int chip) : Event(pos, chip) {}

std::string Object::text_form() const { return join({"OBJECT", n(x), n(y), n(mapchip)}); }

Item::Item(std::pair<int, int> pos, int chip, std::string item_name, std::pair<int, double> effect,
           std::string text, int cost)
    : Event(pos, chip), name(std::move(item_name)), status(effect), explain(std::move(text)), price(cost) {}

std::string Item::text_form() const { return join({"ITEM", n(x), n(y), n(mapchip), name}); }

Food::Food(std::pair<int, int> pos, int chip, std::string item_name, std::pair<int, double> effect, std::string text,
           int cost)
    : Item(pos, chip, std::move(item_name), effect, std::move(text), cost) {}

std::string Food::text_form() const { return join({"Food", n(x), n(y), n(mapchip), name}); }

Doll::Doll(std::pair<int, int> pos, int chip, std::string item_name, std::pair<int, double> effect, std::string text,
           int cost)
    : Item(pos, chip, std::move(item_name), effect, std::move(text), cost) {}

std::string Doll::text_form() const { return join({"DOLL", n(x), n(y), n(mapchip), name}); }

Money::Money(std::pair<int, int> pos, int value) : Event(pos, CHIP), amount(value) {}

std::string Money::text_form() const { return join({"MONEY", n(x), n(y), n(mapchip), n(amount)}); }

}  // namespace osk
