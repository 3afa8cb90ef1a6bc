// An animated figure that stands on a cell and slides to the next one.
#pragma once

#include "core/defs.hpp"
#include "core/media.hpp"
#include "core/rect.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace osk {

class Character;
class Event;
class Map;

// What stands on a cell: a character, a map object, or nothing.
using Occupant = std::variant<std::monostate, std::shared_ptr<Character>, std::shared_ptr<Event>>;

class Character : public std::enable_shared_from_this<Character> {
public:
    // Sheet name -> its cells: 16 for a table sheet, 32 for "human" and "dragon".
    static inline std::map<std::string, std::vector<Surface>> images;

    Character(const std::string& name, std::pair<int, int> pos, int dir, int movetype,
              std::optional<std::string> message);
    virtual ~Character() = default;

    // One frame of a townsperson: slide, wander now and then, animate.
    virtual void update(Map& map);
    virtual void draw(SDL_Surface* screen, std::pair<int, int> offset) const;
    void set_pos(int x, int y, int dir);
    // Faces another figure (any with cells x and y).
    void turn_direction(const Character& receive);
    // Starts a slide along the facing (sign 0) or against it.
    void attack_action(int sign);
    // Shows the first frame of the current facing (standing still).
    void show_standing() { image = frame_image(direction, 0); }

    // Per-object defaults.
    int speed = 4;       // pixels per frame of a step
    int animcycle = 24;  // frames per walk image
    int frame = 0;       // animation counter (kept modulo 96)
    int stopflame = 0;   // frames stood still

    std::string name;
    Surface image;
    int x = 0, y = 0;
    Rectangle rect;
    int vx = 0, vy = 0;
    bool moving = false;
    int direction = DOWN;
    int movetype = STOP;
    std::optional<std::string> message;

protected:
    // For kinds of figure that animate at another pace from the start.
    explicit Character(int start_animcycle) : animcycle(start_animcycle) {}
    // Sets the members a constructor sets, in its order.
    void init(const std::string& name, std::pair<int, int> pos, int dir, int movetype,
              std::optional<std::string> message);
    // The frames of `name`; a name the sheets lack is an error.
    const std::vector<Surface>& frames() const;
    // The picture for a facing and animation step. A 32-cell sheet has a row
    // for each of the eight facings. A 16-cell sheet has rows for the facings
    // 0 to 3 only: up shows the up-left row, and the right-hand facings show
    // the mirrored row of their left-hand twins (up-right of up-left, right
    // of left, down-right of down-left).
    Surface frame_image(int dir, int step) const;
    // frame += 1 and the image of the current facing and counter.
    void animate();
};

}  // namespace osk
