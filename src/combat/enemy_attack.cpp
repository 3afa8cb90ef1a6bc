// The enemies' attacks on the player: the magic wind-up, the melee lunge and
// the bullet, each ending in a direct hit, a guard or the avoid window.
#include "combat/enemy_attack.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/animation.hpp"
#include "combat/damage.hpp"
#include "combat/fight.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/media.hpp"
#include "ui/message_window.hpp"

#include <cmath>

namespace osk {

namespace {

constexpr const char* TOO_EARLY = "避けるのが早すぎた！/まずい直撃だ！！";
constexpr const char* GUARDED = "ガード！/ダメージ軽減";

// Whether `s` is the only sprite left in `group`.
bool last_of(const SpriteGroup& group, const Sprite& s) {
    // Ask this before kill(): once the sprite has left the group the answer is false, and nobody
    // would close the volley.
    return group.size() == 1 && group.sprites().front().get() == &s;
}

// The power a hit costs the player, never below 120.
void lose_power(Player& player, double amount) {
    // An amount of 0 takes nothing and only applies the floor, which is how a bullet's arrival
    // uses it.
    player.status[POWER] -= amount;
    if (player.status[POWER] < 120) player.status[POWER] = 120;
}

// The damage display shows a hit on the player.
void aim_damage(Damage& damage, const std::shared_ptr<Player>& player) {
    // Sets the victim and the place only. The amount must already be in damage.dmg, and the caller
    // switches to DUNGEON_DAMAGE.
    damage.receive = player;
    damage.rect.set_topleft(player->rect.topleft());
}

// The avoid window opens over the player.
void open_window(ReceiveAvoid& rcvavoid, const Player& player) {
    // The pending damage and the attackers stay in rcvavoid for the window to settle.
    rcvavoid.rect.set_topleft(player.rect.topleft());
    if (!rcvavoid.images.empty()) rcvavoid.image = rcvavoid.images.front();
    set_game_state(AVOID);
}

void remove_overlay(ReceiveAvoid& rcvavoid) {
    if (rcvavoid.effect) rcvavoid.effect->kill();
}

// A blow met before its window opens (a key held too early, or a guard):
// `dealt` of the window's pending damage lands now and the rest is dropped;
// the last sprite of the volley shows the damage and lowers the player's
// power by `power`.
void land_at_once(Fight& fight, const Sprite& self, const std::shared_ptr<Player>& receive, double dealt,
                  double power) {
    // The first sprite of a volley carries the whole sum, and clearing alldmg leaves nothing for
    // the others. Two guarded lunges with rolls of 30 and 12 make 42: the first adds 14, the
    // second 0. The early return below keeps the power loss to one per volley.
    fight.damage.dmg += dealt;
    fight.rcvavoid.alldmg = 0;
    if (!last_of(fight.all, self)) return;
    lose_power(*receive, power);
    aim_damage(fight.damage, receive);
    set_game_state(DUNGEON_DAMAGE);
    fight.rcvavoid.attack_charas.clear();
}

}  // namespace

// ---- the magic wind-up ----

AttackMotion::AttackMotion(Fight& f, const std::shared_ptr<Enemy>& a, const std::shared_ptr<Player>& r,
                           std::pair<int, int> o)
    : Animation(a, o, images), fight(f), attack(a), offset(o), receive(r) {
    // Each caster adds its roll when made, so the dispatcher can read the full sum after spawning
    // them and work out the darkening step from it.
    fight.rcvavoid.alldmg += attack->dmg_calculate(*receive);
}

void AttackMotion::update() {
    // A key seen on this frame still lets the frame finish; the hit lands on the next call. Since
    // max_flame is shared, casters spawned together end together.
    if (flame < max_flame && !dmgflag) {
        if (media::key_held(SDLK_z) || media::key_held(SDLK_x)) dmgflag = true;
        if (flame < 16) {
            show(flame);
            flame += 1;
            // Every caster raises the one overlay, 16 times each, which is why the step is divided
            // by 16 times their number. For a pending damage of 20 the goal is 127.5, so two
            // casters add about 3.98 each a frame.
            if (fight.rcvavoid.effect) fight.rcvavoid.effect->trans += trans;
        } else {
            flame += 1;
            show(0);
        }
        return;
    }
    if (dmgflag) {
        // Both this test and the one inside land_at_once need the sprite still in its group, so
        // kill() comes last.
        if (last_of(fight.all, *this)) remove_overlay(fight.rcvavoid);
        land_at_once(fight, *this, receive, fight.rcvavoid.alldmg, 1);
        dungeon_message(fight.msgwnd, TOO_EARLY);
        kill();
        return;
    }
    if (last_of(fight.all, *this)) {
        remove_overlay(fight.rcvavoid);
        open_window(fight.rcvavoid, *receive);
    }
    kill();
}

// ---- the melee lunge ----

NomalAttack::NomalAttack(Fight& f, const std::shared_ptr<Enemy>& a, const std::shared_ptr<Player>& r, int speed)
    : fight(f), attack(a), receive(r) {
    fight.rcvavoid.alldmg += attack->dmg_calculate(*receive);
    attack->speed = speed;
    flame = 0;
}

void NomalAttack::update() {
    if (media::key_held(SDLK_z) || media::key_held(SDLK_x)) dmgflag = true;
    // Frames spent moving count in flame too, so the length of a step decides how many fit. With
    // 8-frame steps flame reads 9 after the step forward and 18 after the one back; with 4-frame
    // steps it reads 5 and 10, then 15 and 20, giving two of each.
    if (attack->moving) {
        attack->rect.move_by(attack->vx, attack->vy);
        flame += 1;
        // A step ends when the enemy is exactly on the grid again, so the speed has to divide GS.
        if (attack->rect.left % GS == 0 && attack->rect.top % GS == 0) attack->moving = false;
    } else if (flame < 8) {
        attack->turn_direction(*receive);
        attack->attack_action(0);
        sound("defense").play();
        flame += 1;
    } else if (flame < 18) {
        attack->attack_action(1);
        flame += 1;
    } else if (dmgflag) {
        attack->speed = 4;
        // A guard lets a third through, rounded down.
        land_at_once(fight, *this, receive, std::floor(fight.rcvavoid.alldmg / 3), 0.5);
        dungeon_message(fight.msgwnd, GUARDED);
        kill();
    } else {
        attack->speed = 4;
        if (last_of(fight.all, *this)) open_window(fight.rcvavoid, *receive);
        kill();
    }
}

// ---- the bullet ----

LinearAttack::LinearAttack(Fight& f, const std::shared_ptr<Enemy>& a, const std::shared_ptr<Player>& r,
                           std::pair<int, int> offset, int dir, int img, double s)
    : fight(f), attack(a), receive(r), offsetx(offset.first), offsety(offset.second), direction(dir), speed(s) {
    image = lookup_index(images, img, "bullet image");
    rect = Rectangle::of(image.get(), {attack->rect.left - offsetx, attack->rect.top - offsety});
    guard = false;
    // The roll stays with the bullet instead of joining alldmg at once, because bullets arrive at
    // different times and some miss.
    dmg = attack->dmg_calculate(*receive);
    flame = 0;
}

void LinearAttack::update() {
    // An early "z" is remembered for the rest of the flight, while "x" counts only if held on the
    // frame of arrival, as crash() clears it each time.
    if (media::key_held(SDLK_z)) dmgflag = true;
    else if (media::key_held(SDLK_x)) guard = true;
    moving();
    crash();
    if (!alive()) return;
    if (rect.bottom() < 0 || rect.top > 480 || rect.right() < 0 || rect.left > 480) sprite_kill();
}

void LinearAttack::moving() {
    // Splits the speed over both axes. At speed 3 each share is about 2.12, which moves 2 pixels.
    const double r = speed / std::sqrt(2.0);
    switch (direction) {
        case DOWN: rect.move_by(0.0, speed); break;
        case LEFT: rect.move_by(-speed, 0.0); break;
        case RIGHT: rect.move_by(speed, 0.0); break;
        case UP: rect.move_by(0.0, -speed); break;
        case DOWNLEFT: rect.move_by(-r, r); break;
        case DOWNRIGHT: rect.move_by(r, r); break;
        case UPLEFT: rect.move_by(-r, -r); break;
        case UPRIGHT: rect.move_by(r, -r); break;
        default: break;
    }
}

void LinearAttack::crash() {
    // The player's position is turned into screen pixels, where the bullet flies. The hit radius
    // is a little over 9 pixels: offsets of 9 and 1 give 82 and hit, 9 and 2 give 85 and do not.
    const int dx = (receive->rect.left - offsetx) - rect.left;
    const int dy = (receive->rect.top - offsety) - rect.top;
    if (dx * dx + dy * dy < 85) {
        if (dmgflag || guard) {
            // An early "z" outweighs a guard, so the full roll lands even with "x" held.
            if (dmgflag) {
                fight.damage.dmg += dmg;
                receive->status[POWER] -= 1;
                dungeon_message(fight.msgwnd, TOO_EARLY);
            } else {
                fight.damage.dmg += std::floor(dmg / 3);
                receive->status[POWER] -= 0.5;
                dungeon_message(fight.msgwnd, GUARDED);
            }
            lose_power(*receive, 0);
            aim_damage(fight.damage, receive);
            set_game_state(DUNGEON_DAMAGE);
        } else {
            fight.rcvavoid.alldmg += dmg;
            fight.rcvavoid.attack_charas.push_back(attack);
            open_window(fight.rcvavoid, *receive);
        }
        // Removed before the count below, so that bllt_flag tells of the other bullets only.
        kill();
        // Whether the flight goes on once the hit is shown.
        fight.enemytcnq.bllt_flag = fight.bullets.size() > 0;
    }
    guard = false;
}

void LinearAttack::sprite_kill() {
    // The state is checked because a bullet that arrived earlier in the same frame may have opened
    // the window or the damage display, which must not be overwritten.
    if (last_of(fight.bullets, *this) && game_state == LINEAR_ATTACK) set_game_state(ENEMY_TECHNIQUE);
    kill();
    fight.enemytcnq.bllt_flag = fight.bullets.size() > 0;
}

}  // namespace osk
