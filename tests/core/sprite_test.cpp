/*
 * Checks how a sprite group updates, drops and draws its members, and the integer arithmetic of
 * Rectangle and floor_div. The group tests share the static Probe::containers: each points it at a
 * local group before calling spawn, so that new sprites join that group. Each sets it back to null
 * at its end, because the group dies with the test and the pointer would otherwise dangle into the
 * next one.
 */
#include "core/sprite.hpp"

#include "core/defs.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace osk {
namespace {

struct Probe : Sprite {
    static inline SpriteGroup* containers = nullptr;
    // Optional hook, handed the sprite itself so that it can kill it in the middle of a pass.
    std::function<void(Probe&)> on_update;
    int updates = 0;
    void update() override {
        // Counted before the hook runs, so an update in which the sprite kills itself still
        // counts. The test below guards against calling an empty std::function, which throws.
        ++updates;
        if (on_update) on_update(*this);
    }
};

TEST(SpriteGroup, MembersLeavingDuringUpdateNeitherSkipNorRepeat) {
    SpriteGroup group;
    Probe::containers = &group;
    // These local pointers keep killed sprites in existence, so their counts can still be read
    // after the pass.
    auto a = spawn<Probe>(), b = spawn<Probe>(), c = spawn<Probe>(), d = spawn<Probe>();
    std::vector<std::size_t> sizes_seen;
    // a kills itself, b kills c (already in this pass's list), d kills itself last.
    a->on_update = [&](Probe& p) {
        p.kill();
        // Read after the kill: four members less a gives 3. The last hook reads before its own
        // kill, when c is gone too, and gets 2.
        sizes_seen.push_back(group.size());
    };
    b->on_update = [&](Probe&) { c->kill(); };
    d->on_update = [&](Probe& p) {
        sizes_seen.push_back(group.size());
        p.kill();
    };
    group.update();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(c->updates, 1);  // present when the pass began
    EXPECT_EQ(d->updates, 1);
    EXPECT_EQ(sizes_seen, (std::vector<std::size_t>{3, 2}));  // the last finds itself alone with b
    EXPECT_EQ(group.sprites(), (std::vector<std::shared_ptr<Sprite>>{b}));
    EXPECT_FALSE(a->alive());
    Probe::containers = nullptr;
}

TEST(SpriteGroup, KillLeavesEveryGroupAndEmptyRemovesAll) {
    SpriteGroup one, two;
    Probe::containers = &one;
    auto s = spawn<Probe>();
    two.add(s);
    two.add(s);  // each member once
    EXPECT_EQ(two.size(), 1u);
    s->kill();
    EXPECT_EQ(one.size(), 0u);
    EXPECT_EQ(two.size(), 0u);
    // Probe::containers still points at the first group, so both join it and no other; emptying it
    // leaves them in no group, hence not alive.
    auto t = spawn<Probe>(), u = spawn<Probe>();
    one.empty();
    EXPECT_EQ(one.size(), 0u);
    EXPECT_FALSE(t->alive());
    EXPECT_FALSE(u->alive());
    Probe::containers = nullptr;
}

TEST(SpriteGroup, DrawBlitsInJoiningOrder) {
    SpriteGroup group;
    Probe::containers = &group;
    auto under = spawn<Probe>(), over = spawn<Probe>();
    under->image = blank_surface(4, 4);
    fill(under->image.get(), Color{200, 0, 0});
    over->image = blank_surface(2, 2);
    fill(over->image.get(), Color{0, 0, 200});
    under->rect = Rectangle(0, 0, 4, 4);
    // Covers pixels 1 and 2 each way, so (2, 2) lies under both sprites and shows the later one,
    // (0, 0) only the first, and (5, 5) neither.
    over->rect = Rectangle(1, 1, 2, 2);
    Surface screen = blank_surface(6, 6);
    group.draw(screen.get());
    EXPECT_EQ(get_at(screen.get(), 0, 0), (Color{200, 0, 0}));
    EXPECT_EQ(get_at(screen.get(), 2, 2), (Color{0, 0, 200}));
    EXPECT_EQ(get_at(screen.get(), 5, 5), (Color{0, 0, 0}));
    Probe::containers = nullptr;
}

TEST(Rectangle, EdgesInflateAndMove) {
    EXPECT_EQ(SCR_RECT.right(), 480);
    EXPECT_EQ(SCR_RECT.bottom(), 480);
    // The change in size is split between both sides: -8 moves each edge in by 4, so x goes from 0
    // to 4 and the width from 480 to 472.
    EXPECT_EQ(Rectangle(0, 480, 480, 120).inflated(-8, -8), Rectangle(4, 484, 472, 112));
    EXPECT_EQ(Rectangle(10, 10, 64, 64).inflated(-32, -32), Rectangle(26, 26, 32, 32));
    Rectangle r(5, 6, 7, 8);
    r.set_topleft({-3, 4});
    EXPECT_EQ(r, Rectangle(-3, 4, 7, 8));
    r.move_by(2.9, -1.9);  // real steps are truncated toward zero
    EXPECT_EQ(r.topleft(), (std::pair<int, int>{-1, 3}));
    struct Div {
        int a, b, q;
    };
    // The negative cases tell flooring from C++ division, which truncates: -1 / 32 would give 0
    // and -33 / 32 would give -1, where -1 and -2 are expected.
    for (auto [a, b, q] : {Div{7, 32, 0}, Div{-1, 32, -1}, Div{-32, 32, -1}, Div{-33, 32, -2}, Div{64, 32, 2}})
        EXPECT_EQ(floor_div(a, b), q) << a << "/" << b;
}

}  // namespace
}  // namespace osk
