/*
 * Draws on a grid of straight (not premultiplied) RGBA pixels held row by row, and turns the
 * result into PNG files. The filled shapes, lines, gradients and pastes reach the pixels through
 * blend, which drops coordinates outside the grid, so a shape may hang over an edge. The random
 * and noise functions depend only on their seeds and arguments. Painters enter a shared list
 * through register_painter, and painters() hands that list to the program, which calls each wanted
 * one with the output folder. A painter then builds its canvases, makes a path with out_path and
 * finishes with save_png.
 */
#include "paint.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace art {

RGBA mix(RGBA a, RGBA b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return RGBA(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a));
}

// The target white or black carries c's own alpha, so shading changes the colour and leaves the
// transparency alone. A channel of 100 becomes 131 at 0.2 (100 + 155 * 0.2) and 80 at -0.2.
RGBA shade(RGBA c, double amount) {
    return amount >= 0 ? mix(c, RGBA(255, 255, 255, c.a), amount) : mix(c, RGBA(0, 0, 0, c.a), -amount);
}

uint64_t Noise::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Noise::real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

// hi must not be below lo: with hi = lo - 1 the divisor would be zero.
int Noise::range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

static double lattice(uint64_t seed, int64_t x, int64_t y) {
    Noise n(seed ^ (uint64_t(x) * 0x9E3779B1ull) ^ (uint64_t(y) * 0x85EBCA77C2B2AE63ull));
    n.next();
    return n.real();
}

double value_noise(uint64_t seed, double x, double y, double cell) {
    double fx = x / cell, fy = y / cell;
    // floor, not truncation, keeps the field continuous left of zero: x = -1 with cell 16 lies in
    // cell -1 at 0.9375 of its width.
    int64_t ix = int64_t(std::floor(fx)), iy = int64_t(std::floor(fy));
    double tx = fx - double(ix), ty = fy - double(iy);
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    double a = lattice(seed, ix, iy), b = lattice(seed, ix + 1, iy);
    double c = lattice(seed, ix, iy + 1), d = lattice(seed, ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

Canvas::Canvas(int w, int h, RGBA fill) : w_(w), h_(h), px_(size_t(w) * size_t(h), fill) {}

RGBA Canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return RGBA(0, 0, 0, 0);
    return px_[size_t(y) * size_t(w_) + size_t(x)];
}

void Canvas::set(int x, int y, RGBA c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[size_t(y) * size_t(w_) + size_t(x)] = c;
}

void Canvas::blend(int x, int y, RGBA c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || c.a == 0) return;
    RGBA& d = px_[size_t(y) * size_t(w_) + size_t(x)];
    // An opaque colour, or one landing on an empty pixel, is stored as it is. The rest needs the
    // weighted mix, where oa is above zero because c.a is.
    if (c.a == 255 || d.a == 0) {
        d = c;
        return;
    }
    double sa = c.a / 255.0, da = d.a / 255.0;
    double oa = sa + da * (1 - sa);
    // Stored channels are not multiplied by alpha, so the weighted sum is divided by the resulting
    // alpha to get the plain colour back.
    auto ch = [&](int s, int dd) { return int(std::lround((s * sa + dd * da * (1 - sa)) / oa)); };
    d = RGBA(ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), int(std::lround(oa * 255)));
}

void Canvas::fill(RGBA c) { std::fill(px_.begin(), px_.end(), c); }

void Canvas::rect(int x, int y, int w, int h, RGBA c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) blend(i, j, c);
}

void Canvas::frame(int x, int y, int w, int h, RGBA c) {
    for (int i = x; i < x + w; ++i) {
        blend(i, y, c);
        blend(i, y + h - 1, c);
    }
    for (int j = y + 1; j < y + h - 1; ++j) {
        blend(x, j, c);
        blend(x + w - 1, j, c);
    }
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, RGBA c) {
    if (rx <= 0 || ry <= 0) return;
    int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) blend(x, y, c);
        }
}

void Canvas::line(double x0, double y0, double x1, double y1, RGBA c, double width) {
    double r = width / 2.0;
    int bx0 = int(std::floor(std::min(x0, x1) - r)), bx1 = int(std::ceil(std::max(x0, x1) + r));
    int by0 = int(std::floor(std::min(y0, y1) - r)), by1 = int(std::ceil(std::max(y0, y1) + r));
    double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    for (int y = by0; y <= by1; ++y)
        for (int x = bx0; x <= bx1; ++x) {
            double px = x + 0.5 - x0, py = y + 0.5 - y0;
            double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
            double dx = px - t * vx, dy = py - t * vy;
            // The extra 0.25 keeps thin slanted lines unbroken. With width 1 the reach is about
            // 0.71 pixel, so a level line at y = 18 colours both row 17 and row 18, whose centres
            // are 0.5 away.
            if (dx * dx + dy * dy <= r * r + 0.25) blend(x, y, c);
        }
}

void Canvas::polygon(const std::vector<std::pair<double, double>>& pts, RGBA c) {
    if (pts.size() < 3) return;
    double miny = pts[0].second, maxy = pts[0].second;
    for (auto& p : pts) {
        miny = std::min(miny, p.second);
        maxy = std::max(maxy, p.second);
    }
    for (int y = int(std::floor(miny)); y <= int(std::ceil(maxy)); ++y) {
        double sy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            auto a = pts[i], b = pts[(i + 1) % pts.size()];
            // The half-open test counts a corner shared by two edges once, and skips level edges,
            // which would divide by zero. The sorted crossings then come in pairs that bound the
            // inside.
            if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
                xs.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5)); x + 0.5 <= xs[i + 1]; ++x) blend(x, y, c);
    }
}

void Canvas::vgradient(int x, int y, int w, int h, RGBA top, RGBA bottom) {
    for (int j = 0; j < h; ++j) {
        RGBA c = mix(top, bottom, h > 1 ? double(j) / (h - 1) : 0.0);
        for (int i = 0; i < w; ++i) blend(x + i, y + j, c);
    }
}

void Canvas::each(const std::function<RGBA(int, int, RGBA)>& f) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            RGBA c = f(x, y, get(x, y));
            if (c.a) blend(x, y, c);
        }
}

void Canvas::outline(RGBA c) {
    std::vector<bool> solid(px_.size());
    // The mask is taken before anything is drawn; testing live pixels would let fresh outline
    // pixels count as solid and spread.
    for (size_t i = 0; i < px_.size(); ++i) solid[i] = px_[i].a >= 128;
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w_ && y < h_ && solid[size_t(y) * size_t(w_) + size_t(x)];
    };
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (!at(x, y) && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))) set(x, y, c);
}

void Canvas::paste(const Canvas& src, int x, int y, bool flip) {
    for (int j = 0; j < src.h_; ++j)
        for (int i = 0; i < src.w_; ++i) blend(x + i, y + j, src.get(flip ? src.w_ - 1 - i : i, j));
}

void Canvas::flatten(RGBA key) {
    key.a = 255;
    for (auto& p : px_) {
        if (p.a < 128) p = key;
        else p.a = 255;
    }
}

void Canvas::save_png(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error(std::string("cannot make surface: ") + SDL_GetError());
    for (int y = 0; y < h_; ++y) {
        // A surface row may be longer than 4 * w_ bytes, so rows are found through the pitch.
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < w_; ++x) {
            RGBA c = get(x, y);
            row[4 * x] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // The surface is released before the result is checked, so the throw below does not leak it.
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

static std::vector<Painter>& registry() {
    // Built on first use, because painters register from static initialisers in other source
    // files, whose order relative to this one is not fixed.
    static std::vector<Painter> r;
    return r;
}

int register_painter(std::string name, std::function<void(const std::string&)> paint) {
    registry().push_back({std::move(name), std::move(paint)});
    return int(registry().size());
}

const std::vector<Painter>& painters() { return registry(); }

std::string out_path(const std::string& out_dir, const std::string& archive, const std::string& file) {
    return (std::filesystem::path(out_dir) / archive / file).string();
}

}  // namespace art
