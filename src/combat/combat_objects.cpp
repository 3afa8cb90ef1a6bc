// The long-lived combat and effect objects: what they load when they are
// made. Their frame-by-frame sequences belong to the dungeon's fights.
#include "actors/player.hpp"
#include "assets/image.hpp"
#include "combat/add_buff.hpp"
#include "combat/animation.hpp"
#include "combat/enemy_attack.hpp"
#include "combat/fight.hpp"
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "field/story_waiting.hpp"

namespace osk {

namespace {

std::vector<Surface> sheet(const char* file, ColorKey key = ColorKey::none()) {
    return load_split_image("animation", file, key, 128, 128, GS);
}

// The 480 is also the edge of the view that bullets are checked against, and
// PlayerSpecialAttack::draw puts such a frame at 0, 0 with no camera offset.
std::vector<Surface> full_view_sheet(const char* file, ColorKey key = ColorKey::none()) {
    return load_split_image("animation", file, key, 1920, 1920, 480);
}

}  // namespace

// The dungeon, player, window and groups are held by reference and must outlive the fight. Each
// sequence object is handed the fight itself while it is still being built, so its constructor may
// keep the reference but must not use members that are not yet made.
Fight::Fight(Dungeon& d, Player& p, MessageWindow& w, SpriteGroup& a, SpriteGroup& b, SpriteGroup& e)
    : dungeon(d),
      player(p),
      msgwnd(w),
      all(a),
      bullets(b),
      effects(e),
      damage(*this),
      rcvavoid(*this),
      trgrtrp(*this),
      mkabnml(*this),
      enemytcnq(*this),
      waiting(*this),
      pna(*this),
      psa(*this),
      itemeffect(*this),
      transform(*this) {
    // Each kind has its own static group pointer that hides the one of Animation, so every kind is
    // set separately. Bullets get a group of their own: the attack code counts it to tell whether
    // any are still flying.
    AttackMotion::containers = &all;
    EnemyAvoid::containers = &all;
    Counter::containers = &all;
    SetTrap::containers = &all;
    NomalAttack::containers = &all;
    Animation::containers = &all;
    AttackAnimation::containers = &all;
    AddBuff::containers = &all;
    AddAbnormal::containers = &all;
    LinearAttack::containers = &bullets;
    TransEffect::containers = &effects;
    ReceiveAvoid::receive = shared_player();  // the one the window protects, until an attack names it again
}

// Puts every sequence back to its idle state. The sprite groups are not emptied here, and the
// protected player is named again separately because ReceiveAvoid::reset leaves that static
// pointer alone.
void Fight::reset() {
    damage.reset();
    rcvavoid.reset();
    ReceiveAvoid::receive = shared_player();
    trgrtrp.reset();
    mkabnml.reset();
    enemytcnq.reset();
    waiting.reset();
    pna.reset();
    psa.reset();
    itemeffect.reset();
    transform.reset();
}

// Shares ownership with the pointer that already holds the player, so the player must be owned by
// a shared_ptr before a Fight is made: the constructor calls this.
std::shared_ptr<Player> Fight::shared_player() const {
    return std::static_pointer_cast<Player>(player.shared_from_this());
}

TransEffect::TransEffect(OverlayName id, double t) : TransEffect(id.number(), t) {}
TransEffect::TransEffect(StoryOverlay id, double t) : TransEffect(id.number, t) {}
TransEffect::TransEffect(int id, double t) : trans(t) {
    image = lookup_index(images, id, "overlay");
    rect = Rectangle::of(image.get());
    set_alpha(image.get(), trans);
}

// The alpha is written again on each frame because others change trans while the overlay is up, as
// AttackMotion does during a wind-up. Making a new floor removes the overlay.
void TransEffect::update() {
    if (game_state == DUNGEON_CREATE) kill();
    else set_alpha(image.get(), trans);
}

// The frames are loaded once, here; reset() only picks from them, so it has to run after the load,
// and at(0) throws if the sheet came out empty.
Damage::Damage(Fight& f) : fight(f), images(sheet("damage.png")) { reset(); }
void Damage::reset() {
    image = images.at(0);
    rect = Rectangle::of(image.get());
    receive = nullptr;
    dmg = 0;
    flame = 0;
}
void Damage::draw(SDL_Surface* screen, std::pair<int, int> offset) const { draw_at(screen, image, rect, offset); }

ReceiveAvoid::ReceiveAvoid(Fight& f) : fight(f), images(sheet("magic_receive.png")) { reset(); }
// Drops the pending damage and the list of attackers along with the counters. Clearing effect only
// lets go of the overlay and does not remove it from its group; remove_overlay does that.
void ReceiveAvoid::reset() {
    image = images.at(0);
    rect = Rectangle::of(image.get());
    flame = 0;
    max_flame = 20;
    avoid = 0;
    counter = 0;
    alldmg = 0;
    effect = nullptr;
    attack_charas.clear();
}
void ReceiveAvoid::draw(SDL_Surface* screen, std::pair<int, int> offset) const { draw_at(screen, image, rect, offset); }

EnemyTechnique::EnemyTechnique(Fight& f) : fight(f) { reset(); }

// The quick and linear flags are stages, not switches: 0 is idle, 1 asks for the warning, 2 for
// the attack itself. The buff and condition flags use the same steps for each key. The queues of
// enemies belong to the dungeon and are not touched here.
void EnemyTechnique::reset() {
    attack_flag = nmlatck_flag = false;
    qickatck_flag = lnr_flag = 0;
    told.clear();
    bllt_flag = etrap_flag = trgr_flag = false;
    adbf_flag = {{POWER, 0}, {DEFENSE, 0}, {MAGIC, 0}, {SPEED, 0}};
    adabnml_flag = {{POISON, 0}, {BLIND, 0}, {BIND, 0}, {HOST, 0}, {COLD, 0}, {CURSE, 0}};
    ctn_flag = false;
    pause_flag = false;
}

StoryWaiting::StoryWaiting(Player& p, MessageWindow& m) : player(&p), msgwnd(&m) { reset(); }
void StoryWaiting::reset() { flame = 0; }

PlayerNomalAttack::PlayerNomalAttack(Fight& f) : fight(f) {
    images[HUMAN] = sheet("punch.png");
    images[RYU] = sheet("bite.png");
    reset();
}
// Starts on the human picture whatever form the player has; monostate stands for no target.
void PlayerNomalAttack::reset() {
    image = images[HUMAN].at(0);
    rect = Rectangle::of(image.get());
    flame = 0;
    chara = std::monostate{};
    iswall = false;
}
void PlayerNomalAttack::draw(SDL_Surface* screen, std::pair<int, int> offset) const {
    draw_at(screen, image, rect, offset);
}

PlayerSpecialAttack::PlayerSpecialAttack(Fight& f) : fight(f) {
    images[HUMAN] = full_view_sheet("special_attack.png");
    images[RYU] = full_view_sheet("special_attack2.png", ColorKey::top_left());
    images[EQUIPMENT] = full_view_sheet("item_attack.png");
    reset();
}
// With no pattern chosen, draw() takes the fixed alpha of 150.
void PlayerSpecialAttack::reset() {
    image = images[HUMAN].at(0);
    flame = 0;
    receive = false;
    struck = false;
    misses.clear();
    atcptn.reset();
}
// Half seen for every pattern but the dragon's, whose picture pulses in
// with the frames.
void PlayerSpecialAttack::draw(SDL_Surface* screen) const {
    if (!image) return;
    // The dragon's alpha climbs by 5 a frame and wraps: 50 at flame 10, 245 at flame 49, then 0
    // again at flame 50.
    set_alpha(image.get(), atcptn == RYU ? (flame * 5) % 250 : 150);
    blit(screen, image.get(), 0, 0);
}

ItemEffect::ItemEffect(Fight& f) : fight(f) {
    images[USING] = sheet("magic_attack.png");
    images[EATING] = sheet("magic_attack.png");
    images[ACTING] = sheet("magic_receive.png");
    reset();
}
// Needs a sheet of at least seven frames, since at(6) throws on a shorter one.
void ItemEffect::reset() {
    image = images[USING].at(6);  // between uses: a frame never shown
    rect = Rectangle::of(image.get());
    item = nullptr;
    flame = 0;
}
void ItemEffect::draw(SDL_Surface* screen, std::pair<int, int> offset) const { draw_at(screen, image, rect, offset); }

Transform::Transform(Fight& f) : fight(f), images(sheet("magic_attack.png")) { reset(); }
// As with the avoid window, the overlay is let go of here, not killed.
void Transform::reset() {
    image = images.at(0);
    rect = Rectangle::of(image.get());
    flame = 0;
    effect = nullptr;
}
void Transform::draw(SDL_Surface* screen, std::pair<int, int> offset) const { draw_at(screen, image, rect, offset); }

}  // namespace osk
