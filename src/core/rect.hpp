// Integer rectangles in pixels, the unit of every sprite, window and view.
#pragma once

#include <utility>

struct SDL_Surface;

namespace osk {

struct Rectangle {
    int left = 0, top = 0, width = 0, height = 0;

    constexpr Rectangle() = default;
    constexpr Rectangle(int l, int t, int w, int h) : left(l), top(t), width(w), height(h) {}
    // A surface's own rectangle, optionally placed by its top-left corner.
    static Rectangle of(const SDL_Surface* s, std::pair<int, int> topleft = {0, 0});

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    constexpr std::pair<int, int> topleft() const { return {left, top}; }
    constexpr void set_topleft(std::pair<int, int> p) {
        left = p.first;
        top = p.second;
    }
    constexpr void move_by(int dx, int dy) {
        left += dx;
        top += dy;
    }
    // Real amounts (a projectile's velocity) are truncated toward zero per move.
    void move_by(double dx, double dy);
    // A new rectangle dx wider and dy taller around the same centre
    // (negative amounts shrink it).
    Rectangle inflated(int dx, int dy) const;
    bool operator==(const Rectangle&) const = default;
};

// Division rounding toward minus infinity, for positions that can be negative.
constexpr int floor_div(int a, int b) {
    int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace osk
