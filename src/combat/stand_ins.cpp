// Placeholders for the enemies' attack sprites and the avoid window: they
// keep what they are given, roll the damage they are made with, and end at
// once in the state their sequence ends in.
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/animation.hpp"
#include "combat/enemy_attack.hpp"
#include "combat/receive_avoid.hpp"
#include "core/globals.hpp"

namespace osk {

namespace {

// Over the character's cell, in screen pixels.
Rectangle over(const Character& chara, std::pair<int, int> offset, const std::vector<Surface>& images) {
    Rectangle r = images.empty() ? Rectangle(0, 0, GS, GS) : Rectangle::of(images.front().get());
    r.left = chara.rect.left - offset.first;
    r.top = chara.rect.top - offset.second;
    return r;
}

// The last of a group to end hands the state on.
bool last_of(const SpriteGroup* group) { return !group || group->size() <= 1; }

}  // namespace

AttackAnimation::AttackAnimation(std::shared_ptr<Enemy> a, std::pair<int, int> offset) : attack(std::move(a)) {
    if (!images.empty()) image = images.front();
    rect = over(*attack, offset, images);
}

void AttackAnimation::update() {
    game_state = ENEMY_TECHNIQUE;
    kill();
}

AttackMotion::AttackMotion(std::shared_ptr<Enemy> a, std::shared_ptr<Player> r, std::pair<int, int> o, Damage& d,
                           MessageWindow& m, ReceiveAvoid& rv)
    : attack(std::move(a)), offset(o), receive(std::move(r)), damage(&d), msgwnd(&m), rcvavoid(&rv) {
    if (!images.empty()) image = images.front();
    rect = over(*attack, offset, images);
    rcvavoid->alldmg += attack->dmg_calculate(*receive);
}

void AttackMotion::update() {
    if (last_of(containers)) game_state = AVOID;
    kill();
}

NomalAttack::NomalAttack(Dungeon& mp, std::shared_ptr<Enemy> a, std::shared_ptr<Player> r, Damage& d,
                         MessageWindow& m, ReceiveAvoid& rv, int speed)
    : map(&mp), attack(std::move(a)), receive(std::move(r)), damage(&d), msgwnd(&m), rcvavoid(&rv) {
    rcvavoid->alldmg += attack->dmg_calculate(*receive);
    attack->speed = speed;
}

void NomalAttack::update() {
    attack->speed = 4;
    if (last_of(containers)) game_state = AVOID;
    kill();
}

LinearAttack::LinearAttack(std::shared_ptr<Enemy> a, std::shared_ptr<Player> r, std::pair<int, int> offset,
                           EnemyTechnique& e, MessageWindow& m, Damage& d, ReceiveAvoid& rv, int dir, int img,
                           double s)
    : attack(std::move(a)), receive(std::move(r)), offsetx(offset.first), offsety(offset.second), enemytcnq(&e),
      msgwnd(&m), damage(&d), rcvavoid(&rv), direction(dir), speed(s) {
    if (img >= 0 && static_cast<std::size_t>(img) < images.size()) image = images[static_cast<std::size_t>(img)];
    rect = over(*attack, offset, images);
    dmg = attack->dmg_calculate(*receive);
}

// Gone from the view at once.
void LinearAttack::update() {
    if (last_of(containers)) game_state = ENEMY_TECHNIQUE;
    kill();
}

// Closes at once with nobody avoiding and nothing countered.
void ReceiveAvoid::update(Damage&, MessageWindow&, Dungeon&, std::pair<int, int>) {
    flame = 0;
    max_flame = 20;
    alldmg = 0;
    if (effect) effect->kill();
    effect = nullptr;
    attack_charas.clear();
    game_state = WAITING;
}

}  // namespace osk
