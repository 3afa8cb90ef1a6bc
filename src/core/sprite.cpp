/*
 * Keeps the two-way link between sprites and groups: a group's shared pointers own its sprites,
 * while each sprite holds plain pointers back. add and remove change both sides; drop changes only
 * the group's list and leaves the sprite's side to its caller. Updating, drawing and emptying walk
 * a copy of the members.
 */
#include "core/sprite.hpp"

#include <algorithm>

namespace osk {

Sprite::~Sprite() = default;

void Sprite::kill() {
    // The groups own this sprite: keep it alive until it has left them all.
    auto keep = shared_from_this();
    auto groups = groups_;
    for (SpriteGroup* g : groups) g->drop(this);
    groups_.clear();
}

// A sprite held elsewhere can outlive the group, so its pointer back must go first.
SpriteGroup::~SpriteGroup() { empty(); }

void SpriteGroup::add(const std::shared_ptr<Sprite>& s) {
    if (!s || has(s)) return;
    members_.push_back(s);
    s->groups_.push_back(this);
}

void SpriteGroup::remove(const std::shared_ptr<Sprite>& s) {
    if (!s || !has(s)) return;
    auto& gs = s->groups_;
    gs.erase(std::remove(gs.begin(), gs.end(), this), gs.end());
    drop(s.get());
}

bool SpriteGroup::has(const std::shared_ptr<Sprite>& s) const {
    return std::find(members_.begin(), members_.end(), s) != members_.end();
}

void SpriteGroup::drop(Sprite* s) {
    auto it = std::find_if(members_.begin(), members_.end(), [s](const auto& m) { return m.get() == s; });
    if (it != members_.end()) members_.erase(it);
}

void SpriteGroup::update() {
    // The copy also owns the sprites: one killed by an earlier member stays valid and is still
    // updated in this pass.
    const auto snapshot = members_;
    for (const auto& s : snapshot) s->update();
}

void SpriteGroup::draw(SDL_Surface* screen) const {
    const auto snapshot = members_;
    for (const auto& s : snapshot)
        if (s->image) blit(screen, s->image.get(), s->rect.left, s->rect.top);
}

void draw_at(SDL_Surface* screen, const Surface& image, const Rectangle& rect, std::pair<int, int> offset) {
    if (image) blit(screen, image.get(), rect.left - offset.first, rect.top - offset.second);
}

void SpriteGroup::empty() {
    const auto snapshot = members_;
    for (const auto& s : snapshot) remove(s);
}

}  // namespace osk
