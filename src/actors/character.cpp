/*
 * Builds a figure from its sheet, slides it between cells and picks the picture to show. A step
 * only sets a velocity and the moving flag. Later updates shift the pixel rectangle, and the cell
 * x, y changes when the rectangle lands on the grid. Each update ends by advancing the frame
 * counter, from which the image is chosen, so facing and pace must be settled first.
 */
#include "actors/character.hpp"

#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/random.hpp"
#include "field/map.hpp"

#include <map>
#include <memory>

namespace osk {

namespace {

constexpr int kFrameModulo = 96;  // a multiple of 4 x 12 and 4 x 24

// Mirrored copies of sheet cells, made once per cell when first shown. The
// cache holds each cell by a weak reference, not by its address: a cell's
// entry cannot be taken by another cell while it is held, and the entries of
// freed cells are dropped when the next copy is made.
Surface mirrored(const Surface& cell) {
    // Ordering by owner keeps a key's place after its cell is freed, so the map stays valid with
    // expired entries in it.
    static std::map<std::weak_ptr<SDL_Surface>, Surface, std::owner_less<>> cache;
    auto it = cache.find(cell);
    if (it != cache.end()) return it->second;
    std::erase_if(cache, [](const auto& entry) { return entry.first.expired(); });
    Surface m = mirror_surface(cell.get());
    cache.emplace(cell, m);
    return m;
}

}  // namespace

Character::Character(const std::string& n, std::pair<int, int> pos, int dir, int mt, std::optional<std::string> msg) {
    init(n, pos, dir, mt, std::move(msg));
}

void Character::init(const std::string& n, std::pair<int, int> pos, int dir, int mt, std::optional<std::string> msg) {
    name = n;
    // The name must be set before this lookup, and the image before the rectangle is made from it.
    // The first picture is cell 0 whatever the facing.
    image = lookup_index(frames(), 0, "frame of \"" + name + "\"");
    x = pos.first;
    y = pos.second;
    rect = Rectangle::of(image.get(), {x * GS, y * GS});
    vx = vy = 0;
    moving = false;
    direction = dir;
    movetype = mt;
    message = std::move(msg);
}

const std::vector<Surface>& Character::frames() const { return lookup(images, name, "character sheet"); }

// Cells lie four to a row, so facing 2 at step 1 is index 9. A 16-cell sheet gives 4 rows and a
// 32-cell sheet 8.
Surface Character::frame_image(int dir, int step) const {
    const auto& list = frames();
    const int rows = static_cast<int>(list.size()) / 4;
    auto cell = [&](int row) { return lookup_index(list, row * 4 + step, "frame of \"" + name + "\""); };
    if (dir >= 0 && dir < rows) return cell(dir);
    switch (dir) {
        case UP: return cell(UPLEFT < rows ? UPLEFT : 0);
        case UPRIGHT: return UPLEFT < rows ? mirrored(cell(UPLEFT)) : cell(0);
        case RIGHT: return LEFT < rows ? mirrored(cell(LEFT)) : cell(0);
        case DOWNRIGHT: return DOWNLEFT < rows ? mirrored(cell(DOWNLEFT)) : cell(0);
        default: return image;  // no such facing: keep the picture shown
    }
}

void Character::animate() {
    frame = (frame + 1) % kFrameModulo;
    image = frame_image(direction, (frame / animcycle) % 4);
}

void Character::update(Map& map) {
    if (moving) {
        animcycle = 12;
        rect.move_by(vx, vy);
        // The slide ends only when both edges are exact multiples of GS, so a step's speed must
        // divide GS.
        if (rect.left % GS == 0 && rect.top % GS == 0) {
            moving = false;
            stopflame = 0;
            x = floor_div(rect.left, GS);
            y = floor_div(rect.top, GS);
        }
    } else if (movetype == MOVE && rng().random() < PROB_MOVE) {
        direction = rng().randint(0, 3);
        if (direction == DOWN && map.is_movable(x, y + 1, *this)) {
            vx = 0;
            vy = speed;
            moving = true;
        } else if (direction == LEFT && map.is_movable(x - 1, y, *this)) {
            vx = -speed;
            vy = 0;
            moving = true;
        }
    } else {
        stopflame += 1;
        // The first idle frame after a landing keeps the walking pace, so back-to-back steps do
        // not flicker between paces. The second sets 24.
        if (stopflame > 1) animcycle = 24;
    }
    animate();
}

void Character::draw(SDL_Surface* screen, std::pair<int, int> offset) const {
    blit(screen, image.get(), rect.left - offset.first, rect.top - offset.second);
}

void Character::set_pos(int cx, int cy, int dir) {
    x = cx;
    y = cy;
    rect = Rectangle::of(image.get(), {x * GS, y * GS});
    direction = dir;
    image = frame_image(dir, 0);
}

// Any offset on both axes counts as a diagonal: dx -1, dy 5 gives DOWNLEFT. On the same cell the
// facing stays.
void Character::turn_direction(const Character& receive) {
    const int dx = receive.x - x, dy = receive.y - y;
    if (dx < 0) direction = dy == 0 ? LEFT : dy > 0 ? DOWNLEFT : UPLEFT;
    else if (dx > 0) direction = dy == 0 ? RIGHT : dy > 0 ? DOWNRIGHT : UPRIGHT;
    else if (dy > 0) direction = DOWN;
    else if (dy < 0) direction = UP;
}

void Character::attack_action(int sign) {
    // The facing indexes the step table below, so a value outside it must stop here.
    if (!is_direction(direction)) return;
    auto [dx, dy] = DIRECTION_STEP[static_cast<std::size_t>(direction)];
    const int s = sign == 0 ? speed : -speed;
    vx = dx * s;
    vy = dy * s;
    moving = true;
}

}  // namespace osk
