// Traps: the laying animation of an enemy and the trap springing under the
// player.
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "assets/image.hpp"
#include "combat/damage.hpp"
#include "combat/fight.hpp"
#include "combat/trigger_trap.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/message_window.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace osk {

namespace {

constexpr int TRAP_CHIP = 5;
constexpr int TRAP_DAMAGE = 10;
constexpr int FRAMES = 16;        // frames of a sheet
constexpr OverlayName FLASH = 0;  // the overlay of a sprung trap
constexpr double FLASH_MOST = 240;
constexpr double POWER_FLOOR = 120;

}  // namespace

SetTrap::SetTrap(Fight& f, std::shared_ptr<Enemy> attack, std::shared_ptr<Player> receive, std::pair<int, int> offset)
    : Animation(attack, offset, images),
      fight(f),
      attack(std::move(attack)),
      receive(std::move(receive)),
      offset(offset),
      offsetx(offset.first),
      offsety(offset.second) {}

void SetTrap::update() {
    if (flame < FRAMES) {
        show(flame);
        flame += 1;
        return;
    }
    if (flame < 2 * FRAMES) {
        if (flame == FRAMES) lay();
        show(flame % FRAMES);
        flame += 1;
        return;
    }
    // Every laying sprite of the turn ends in this frame.
    set_game_state(ENEMY_TECHNIQUE);
    kill();
}

bool SetTrap::qualifies(int cx, int cy) const {
    Dungeon& map = fight.dungeon;
    if (cx < 0 || cx > map.col - 1 || cy < 0 || cy > map.row - 1) return false;
    if (!map.walkable_chip(cx, cy)) return false;
    if (dynamic_cast<Player*>(map.get_chara(cx, cy).get())) return false;
    return !dynamic_cast<MoveEvent*>(map.get_event(cx, cy).get());
}

// A player standing inside rock (a blind one may walk into it) can have no
// free neighbour: then no trap is laid and no cell is drawn. Otherwise the
// cell is drawn around the player, x then y, until one qualifies; past the
// map's bound on draws the first free neighbour row by row is taken.
void SetTrap::lay() {
    const std::pair xs{receive->x - 1, receive->x + 1}, ys{receive->y - 1, receive->y + 1};
    const auto ok = [this](int cx, int cy) { return qualifies(cx, cy); };
    if (!Map::first_cell(xs, ys, ok)) return;
    const auto cell = Map::random_cell(xs, ys, ok);
    std::tie(x, y) = *cell;
    rect.set_topleft({x * GS - offsetx, y * GS - offsety});
    fight.dungeon.events.push_back(std::make_shared<Trap>(*cell, TRAP_CHIP, TRAP_DAMAGE));
}

TriggerTrap::TriggerTrap(Fight& f)
    : fight(f), images(load_split_image("animation", "magic_receive.png", ColorKey::none(), 128, 128, GS)) {
    reset();
}

void TriggerTrap::reset() {
    image = lookup_index(images, 0, "trap frame");
    rect = Rectangle::of(image.get());
    receive = nullptr;
    flame = 0;
    avoid = false;
    effect = nullptr;
}

double TriggerTrap::flash(double hp) { return std::min(FLASH_MOST, FLASH_MOST * std::tanh((10 / hp) * 2)); }

void TriggerTrap::update() {
    Damage& damage = fight.damage;
    MessageWindow& msgwnd = fight.msgwnd;
    if (!receive) {  // nobody caught: nothing springs
        set_game_state(ENEMY_TECHNIQUE);
        return;
    }
    if (flame < FRAMES) {
        if (flame == 0) {
            rect.set_topleft(receive->rect.topleft());
            // A player with no hit points left gets no flash.
            const double hp = receive->status.at(HP);
            effect = hp != 0 ? spawn<TransEffect>(FLASH, flash(hp)) : nullptr;
            sound("trigger").play();
        }
        image = lookup_index(images, flame, "trap frame");
        flame += 1;
        return;
    }
    flame = 0;
    if (effect) effect->kill();
    effect = nullptr;
    if (avoid) {
        avoid = false;
        dungeon_message(msgwnd, "罠を外した！");
        receive->setstmch(msgwnd, 0.2, 0.1);
        set_game_state(WAITING);
        return;
    }
    double& power = receive->status[POWER];
    power = std::max(POWER_FLOOR, power - 2);
    damage.dmg += TRAP_DAMAGE;
    damage.receive = receive;
    damage.rect.set_topleft(receive->rect.topleft());
    set_game_state(DUNGEON_DAMAGE);
}

void TriggerTrap::draw(SDL_Surface* screen, std::pair<int, int> offset) const { draw_at(screen, image, rect, offset); }

}  // namespace osk
