// The enemies' attacks on the player: the magic wind-up, the melee lunge and
// the bullet, each ending in a direct hit, a guard or the avoid window.
#include "combat/enemy_attack.hpp"

#include <cmath>

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/animation.hpp"
#include "combat/damage.hpp"
#include "combat/enemy_technique.hpp"
#include "combat/receive_avoid.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/media.hpp"
#include "ui/message_window.hpp"

namespace osk {

namespace {

constexpr const char* TOO_EARLY = "避けるのが早すぎた！/まずい直撃だ！！";
constexpr const char* GUARDED = "ガード！/ダメージ軽減";

// Whether `s` is the only sprite left in `group`.
bool last_of(const SpriteGroup* group, const Sprite& s) {
    return group && group->size() == 1 && group->sprites().front().get() == &s;
}

// The power a hit costs the player, never below 120.
void lose_power(Player& player, double amount) {
    player.status[POWER] -= amount;
    if (player.status[POWER] < 120) player.status[POWER] = 120;
}

// The damage display shows a hit on the player.
void aim_damage(Damage& damage, const std::shared_ptr<Player>& player) {
    damage.receive = player;
    damage.rect.set_topleft(player->rect.topleft());
}

// The avoid window opens over the player.
void open_window(ReceiveAvoid& rcvavoid, const Player& player) {
    rcvavoid.rect.set_topleft(player.rect.topleft());
    if (!rcvavoid.images.empty()) rcvavoid.image = rcvavoid.images.front();
    game_state = AVOID;
}

void remove_overlay(ReceiveAvoid& rcvavoid) {
    if (rcvavoid.effect) rcvavoid.effect->kill();
}

}  // namespace

// ---- the magic wind-up ----

AttackMotion::AttackMotion(const std::shared_ptr<Enemy>& a, const std::shared_ptr<Player>& r,
                           std::pair<int, int> o, Damage& d, MessageWindow& w, ReceiveAvoid& rv)
    : Animation(a, o, images), attack(a), offset(o), receive(r), damage(&d), msgwnd(&w), rcvavoid(&rv) {
    rcvavoid->alldmg += attack->dmg_calculate(*receive);
}

void AttackMotion::update() {
    if (flame < max_flame && !dmgflag) {
        if (media::key_held(SDLK_z) || media::key_held(SDLK_x)) dmgflag = true;
        if (flame < 16) {
            show(flame);
            flame += 1;
            if (rcvavoid->effect) rcvavoid->effect->trans += trans;
        } else {
            flame += 1;
            show(0);
        }
        return;
    }
    if (dmgflag) {
        damage->dmg += rcvavoid->alldmg;
        rcvavoid->alldmg = 0;
        if (last_of(containers, *this)) {
            remove_overlay(*rcvavoid);
            lose_power(*receive, 1);
            aim_damage(*damage, receive);
            game_state = DUNGEON_DAMAGE;
            rcvavoid->attack_charas.clear();
        }
        dungeon_message(*msgwnd, TOO_EARLY);
        kill();
        return;
    }
    if (last_of(containers, *this)) {
        remove_overlay(*rcvavoid);
        open_window(*rcvavoid, *receive);
    }
    kill();
}

// ---- the melee lunge ----

NomalAttack::NomalAttack(Dungeon& m, const std::shared_ptr<Enemy>& a, const std::shared_ptr<Player>& r, Damage& d,
                         MessageWindow& w, ReceiveAvoid& rv, int speed)
    : map(&m), attack(a), receive(r), damage(&d), msgwnd(&w), rcvavoid(&rv) {
    rcvavoid->alldmg += attack->dmg_calculate(*receive);
    attack->speed = speed;
    flame = 0;
}

void NomalAttack::update() {
    if (media::key_held(SDLK_z) || media::key_held(SDLK_x)) dmgflag = true;
    if (attack->moving) {
        attack->rect.move_by(attack->vx, attack->vy);
        flame += 1;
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
        damage->dmg += std::floor(rcvavoid->alldmg / 3);
        rcvavoid->alldmg = 0;
        if (last_of(containers, *this)) {
            lose_power(*receive, 0.5);
            aim_damage(*damage, receive);
            game_state = DUNGEON_DAMAGE;
            rcvavoid->attack_charas.clear();
        }
        dungeon_message(*msgwnd, GUARDED);
        kill();
    } else {
        attack->speed = 4;
        if (last_of(containers, *this)) open_window(*rcvavoid, *receive);
        kill();
    }
}

// ---- the bullet ----

LinearAttack::LinearAttack(const std::shared_ptr<Enemy>& a, const std::shared_ptr<Player>& r,
                           std::pair<int, int> offset, EnemyTechnique& e, MessageWindow& w, Damage& d,
                           ReceiveAvoid& rv, int dir, int img, double s)
    : attack(a), receive(r), offsetx(offset.first), offsety(offset.second), enemytcnq(&e), msgwnd(&w), damage(&d),
      rcvavoid(&rv), direction(dir), speed(s) {
    image = lookup_index(images, img, "bullet image");
    rect = Rectangle::of(image.get(), {attack->rect.left - offsetx, attack->rect.top - offsety});
    guard = false;
    dmg = attack->dmg_calculate(*receive);
    flame = 0;
}

void LinearAttack::update() {
    if (media::key_held(SDLK_z))
        dmgflag = true;
    else if (media::key_held(SDLK_x))
        guard = true;
    moving();
    crash();
    if (!alive()) return;
    if (rect.bottom() < 0 || rect.top > 480 || rect.right() < 0 || rect.left > 480) sprite_kill();
}

void LinearAttack::moving() {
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
    const int dx = (receive->rect.left - offsetx) - rect.left;
    const int dy = (receive->rect.top - offsety) - rect.top;
    if (dx * dx + dy * dy < 85) {
        if (dmgflag || guard) {
            if (dmgflag) {
                damage->dmg += dmg;
                receive->status[POWER] -= 1;
                dungeon_message(*msgwnd, TOO_EARLY);
            } else {
                damage->dmg += std::floor(dmg / 3);
                receive->status[POWER] -= 0.5;
                dungeon_message(*msgwnd, GUARDED);
            }
            lose_power(*receive, 0);
            aim_damage(*damage, receive);
            game_state = DUNGEON_DAMAGE;
        } else {
            rcvavoid->alldmg += dmg;
            rcvavoid->attack_charas.push_back(attack);
            open_window(*rcvavoid, *receive);
        }
        kill();
        // Whether the flight goes on once the hit is shown.
        enemytcnq->bllt_flag = containers && containers->size() > 0;
    }
    guard = false;
}

void LinearAttack::sprite_kill() {
    if (last_of(containers, *this) && game_state == LINEAR_ATTACK) game_state = ENEMY_TECHNIQUE;
    kill();
    enemytcnq->bllt_flag = containers && containers->size() > 0;
}

}  // namespace osk
