// Sprites and sprite groups. A group owns its members; a sprite knows the
// groups it is in and leaves them all with `kill`. Sprite classes name their
// group in a class-level `containers`, and `spawn` makes a sprite and puts it
// there, as every sprite of the game is made.
#pragma once

#include "core/media.hpp"
#include "core/rect.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace osk {

class SpriteGroup;

class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
    virtual ~Sprite();

    virtual void update() {}
    // Leaves every group, also while a group is updating.
    void kill();
    bool alive() const { return !groups_.empty(); }
    const std::vector<SpriteGroup*>& groups() const { return groups_; }

    Surface image;
    Rectangle rect;

private:
    friend class SpriteGroup;
    std::vector<SpriteGroup*> groups_;
};

class SpriteGroup {
public:
    SpriteGroup() = default;
    SpriteGroup(const SpriteGroup&) = delete;
    SpriteGroup& operator=(const SpriteGroup&) = delete;
    ~SpriteGroup();

    void add(const std::shared_ptr<Sprite>& s);  // once; joining order kept
    void remove(const std::shared_ptr<Sprite>& s);
    bool has(const std::shared_ptr<Sprite>& s) const;
    // Updates the members present when the call began, in joining order.
    void update();
    // Blits each member's image at its rect's top-left, in joining order.
    void draw(SDL_Surface* screen) const;
    std::vector<std::shared_ptr<Sprite>> sprites() const { return members_; }
    std::size_t size() const { return members_.size(); }
    void empty();

private:
    friend class Sprite;
    void drop(Sprite* s);
    std::vector<std::shared_ptr<Sprite>> members_;
};

// Blits `image`, when there is one, at `rect`'s top-left less the camera
// `offset`: how an object placed in map pixels is drawn on the view.
void draw_at(SDL_Surface* screen, const Surface& image, const Rectangle& rect, std::pair<int, int> offset);

// Makes a sprite of class T and puts it into T::containers, when that is set.
template <class T, class... Args>
std::shared_ptr<T> spawn(Args&&... args) {
    auto s = std::make_shared<T>(std::forward<Args>(args)...);
    if (T::containers) T::containers->add(s);
    return s;
}

}  // namespace osk
