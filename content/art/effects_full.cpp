// Effects of the world: the three full-view special-attack sheets, each 1920 by
// 1920 pixels holding sixteen 480 by 480 frames, four to a row.
//
// Every frame is keyed on its own top-left pixel, so each keeps a magenta
// background. The dragon's sheet is first keyed whole on its top-left colour,
// which turns its magenta black before the frames are cut and keyed on black:
// that figure never uses pure black. Soft edges are ordered-dithered, since
// the game draws keyed pictures without per-pixel alpha.
#include "paint.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using art::Canvas;
using art::mix;
using art::RGBA;

constexpr double PI = 3.14159265358979323846;
constexpr RGBA KEY(255, 0, 255);
constexpr RGBA NONE(0, 0, 0, 0);
constexpr int FW = 480;

RGBA alpha(RGBA c, double a) {
    c.a = uint8_t(std::clamp(a, 0.0, 1.0) * 255.0 + 0.5);
    return c;
}

// Turns soft alpha into hard pixels with a 4 by 4 ordered dither.
void dither(Canvas& c) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            RGBA p = c.get(x, y);
            if (p.a == 0 || p.a == 255) continue;
            double t = (bayer[y & 3][x & 3] + 0.5) / 16.0;
            p.a = (p.a / 255.0 > t) ? 255 : 0;
            c.set(x, y, p);
        }
}

// A soft ring: full strength on radius r, fading over half-width w.
void soft_ring(Canvas& c, double cx, double cy, double r, double w, RGBA col, double strength) {
    int x0 = std::max(0, int(cx - r - w - 1)), x1 = std::min(c.width() - 1, int(cx + r + w + 1));
    int y0 = std::max(0, int(cy - r - w - 1)), y1 = std::min(c.height() - 1, int(cy + r + w + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            double k = 1 - std::fabs(d - r) / w;
            if (k <= 0) continue;
            c.blend(x, y, alpha(col, strength * std::sqrt(k)));
        }
}

void soft_disc(Canvas& c, double cx, double cy, double r, RGBA col, double strength) {
    int x0 = std::max(0, int(cx - r - 1)), x1 = std::min(c.width() - 1, int(cx + r + 1));
    int y0 = std::max(0, int(cy - r - 1)), y1 = std::min(c.height() - 1, int(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
            if (d >= 1) continue;
            c.blend(x, y, alpha(col, strength * (1 - d * d)));
        }
}

// A four-pointed glint.
void glint(Canvas& c, double x, double y, double s, RGBA arm, RGBA core) {
    c.polygon({{x - s, y},
               {x - s * 0.18, y - s * 0.18},
               {x, y - s},
               {x + s * 0.18, y - s * 0.18},
               {x + s, y},
               {x + s * 0.18, y + s * 0.18},
               {x, y + s},
               {x - s * 0.18, y + s * 0.18}},
              arm);
    c.circle(x, y, std::max(1.0, s * 0.22), core);
}

// A tapered curved stroke along a quadratic curve, layered dark to bright.
void slash(Canvas& c, double x0, double y0, double cx, double cy, double x1, double y1, double w, RGBA outer, RGBA mid,
           RGBA core) {
    const int N = 90;
    for (int pass = 0; pass < 3; ++pass) {
        RGBA col = pass == 0 ? outer : (pass == 1 ? mid : core);
        double k = pass == 0 ? 1.0 : (pass == 1 ? 0.65 : 0.3);
        for (int i = 0; i <= N; ++i) {
            double t = double(i) / N;
            double u = 1 - t;
            double x = u * u * x0 + 2 * u * t * cx + t * t * x1;
            double y = u * u * y0 + 2 * u * t * cy + t * t * y1;
            double r = w * k * std::pow(std::sin(PI * t), 0.7);
            if (r > 0.6) c.circle(x, y, r, col);
        }
    }
}

void full_sheet(const std::string& path, const std::function<void(Canvas&, int)>& frame) {
    Canvas sheet(4 * FW, 4 * FW, NONE);
    for (int f = 0; f < 16; ++f) {
        Canvas c(FW, FW, NONE);
        frame(c, f);
        dither(c);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) c.set(x, y, NONE);
        sheet.paste(c, (f % 4) * FW, (f / 4) * FW);
    }
    sheet.flatten(KEY);
    // keep pure black out of every figure (the dragon's frames are keyed on it)
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.get(x, y) == RGBA(0, 0, 0)) sheet.set(x, y, RGBA(28, 22, 34));
    sheet.save_png(path);
}

// The human form's war cry: focus lines flicker in, shock waves roll out.
void frame_shout(Canvas& c, int f) {
    const double cx = 240, cy = 240;
    art::Noise n(0x5A0u + uint64_t(f / 2) * 977u);
    // focus lines, drawn as thin wedges pointing at the centre
    for (int i = 0; i < 56; ++i) {
        double a = i * 2 * PI / 56 + (n.real() - 0.5) * 0.08;
        double rin = 150 + n.real() * 80;
        double half = 0.012 + n.real() * 0.016;
        double rout = 420;
        RGBA col = (i % 3 == 0) ? RGBA(255, 236, 160) : RGBA(255, 255, 240);
        c.polygon({{cx + std::cos(a) * rin, cy + std::sin(a) * rin},
                   {cx + std::cos(a - half) * rout, cy + std::sin(a - half) * rout},
                   {cx + std::cos(a + half) * rout, cy + std::sin(a + half) * rout}},
                  alpha(col, 0.9));
    }
    // shock waves
    for (int k = 0; k < 3; ++k) {
        double age = std::fmod(f + k * 16.0 / 3, 16.0) / 16.0;
        if (f < 4 && age > 0.3 + f * 0.2) continue;  // the first waves build up
        double r = 30 + age * 250;
        double fade = 1 - age;
        soft_ring(c, cx, cy, r, 22 * fade + 6, RGBA(250, 150, 50), 0.9 * fade + 0.1);
        soft_ring(c, cx, cy, r, 10 * fade + 3, RGBA(255, 222, 120), 0.95 * fade + 0.05);
        soft_ring(c, cx, cy, r, 4 * fade + 1.5, RGBA(255, 255, 235), fade);
    }
    // the burst at the heart
    double b = f < 6 ? 1.0 - f / 8.0 : 0.25 + 0.1 * std::sin(f * 1.3);
    soft_disc(c, cx, cy, 40 + b * 60, RGBA(255, 200, 90), 0.8 * b + 0.2);
    soft_disc(c, cx, cy, 20 + b * 35, RGBA(255, 250, 220), 0.9);
}

// The dragon form's blinding rush: claw slashes rake the view, speed streaks race.
void claw(Canvas& c, double x, double y, double ang, double len, double bendk, double w, double dim) {
    double ca = std::cos(ang), sa = std::sin(ang);
    double nx = -sa, ny = ca;
    RGBA outer = mix(RGBA(200, 36, 48), RGBA(110, 24, 40), dim);
    RGBA mid = mix(RGBA(255, 140, 56), RGBA(190, 60, 50), dim);
    RGBA core = mix(RGBA(255, 250, 222), RGBA(250, 170, 110), dim);
    for (int k = -1; k <= 1; ++k) {
        double ox = x + nx * k * w * 3.2, oy = y + ny * k * w * 3.2;
        double l = len * (k == 0 ? 1.0 : 0.85);
        double x0 = ox - ca * l / 2, y0 = oy - sa * l / 2, x1 = ox + ca * l / 2, y1 = oy + sa * l / 2;
        double mx = ox + nx * l * bendk, my = oy + ny * l * bendk;
        slash(c, x0, y0, mx, my, x1, y1, w * (k == 0 ? 1.0 : 0.8), outer, mid, core);
    }
}

void frame_rush(Canvas& c, int f) {
    // speed streaks, all one way, changing every frame
    art::Noise n(0xD2A6u + uint64_t(f) * 7919u);
    double dir = -0.35;
    for (int i = 0; i < 34; ++i) {
        double y = n.real() * 480, x = n.real() * 480;
        double len = 60 + n.real() * 160;
        double w = 1 + n.real() * 2.5;
        RGBA col = i % 4 == 0 ? RGBA(255, 210, 150) : RGBA(220, 236, 255);
        c.line(x, y, x + std::cos(dir) * len, y + std::sin(dir) * len, alpha(col, 0.85), w);
    }
    // the claws of the previous frame, dimmed, then this frame's
    for (int pass = 0; pass < 2; ++pass) {
        int g = f - 1 + pass;
        if (g < 0) continue;
        art::Noise m(0xC1A3u + uint64_t(g) * 104729u);
        int count = 2 + int(m.next() % 2);
        for (int i = 0; i < count; ++i) {
            double x = 90 + m.real() * 300, y = 90 + m.real() * 300;
            double ang = -PI / 4 + (m.real() - 0.5) * 1.6;
            double len = 220 + m.real() * 160;
            double bend = (m.real() < 0.5 ? -1 : 1) * (0.08 + m.real() * 0.08);
            double w = pass ? 9 : 6;
            claw(c, x, y, ang, len, bend, w, pass ? 0.0 : 0.7);
        }
    }
    // sparks thrown off the strikes
    for (int i = 0; i < 26; ++i) {
        double x = n.real() * 460 + 10, y = n.real() * 460 + 10;
        glint(c, x, y, 4 + n.real() * 8, RGBA(255, 190, 90), RGBA(255, 250, 230));
    }
}

// The power of an item: a magic circle spins up, glints rise, bolts crackle.
void sigil(Canvas& c, double x, double y, double s, int kind, RGBA col) {
    double w = std::max(1.5, s * 0.22);
    switch (kind % 4) {
        case 0:
            c.line(x, y - s, x + s, y, col, w);
            c.line(x + s, y, x, y + s, col, w);
            c.line(x, y + s, x - s, y, col, w);
            c.line(x - s, y, x, y - s, col, w);
            c.circle(x, y, w, col);
            break;
        case 1:
            c.line(x - s, y - s * 0.6, x + s, y - s * 0.6, col, w);
            c.line(x - s, y - s * 0.6, x, y + s, col, w);
            c.line(x + s, y - s * 0.6, x, y + s, col, w);
            break;
        case 2:
            c.line(x, y - s, x, y + s, col, w);
            c.line(x - s * 0.8, y - s * 0.3, x + s * 0.8, y - s * 0.3, col, w);
            c.line(x - s * 0.6, y + s * 0.5, x + s * 0.6, y + s * 0.5, col, w);
            break;
        default:
            c.line(x - s, y + s, x, y - s, col, w);
            c.line(x, y - s, x + s, y + s, col, w);
            c.circle(x, y + s * 0.3, w * 1.2, col);
            break;
    }
}

void frame_item(Canvas& c, int f) {
    const double cx = 240, cy = 250;
    double scale = f < 4 ? 0.35 + f * 0.22 : 1.0 + (f >= 12 ? (f - 11) * 0.08 : 0.0);
    double fade = f >= 12 ? 1 - (f - 11) / 5.0 : 1.0;
    double rot = f * PI / 24;
    RGBA cyan(110, 220, 250), cyan_l(210, 250, 255), gold(255, 214, 100), gold_l(255, 246, 190);
    RGBA deep(60, 110, 210);
    double R = 175 * scale;
    // glow under the circle
    soft_disc(c, cx, cy, R * 1.05, RGBA(120, 200, 255), 0.2 * fade);
    soft_ring(c, cx, cy, R, 12, deep, 0.9 * fade);
    soft_ring(c, cx, cy, R, 4, cyan_l, fade);
    soft_ring(c, cx, cy, R * 0.82, 3, cyan, fade);
    soft_ring(c, cx, cy, R * 0.5, 3, gold, fade);
    // sigils between the rings, turning one way, the star the other way
    for (int i = 0; i < 12; ++i) {
        double a = rot + i * 2 * PI / 12;
        double r = R * 0.91;
        sigil(c, cx + std::cos(a) * r, cy + std::sin(a) * r, 9 * scale, i, alpha(gold_l, fade));
    }
    for (int k = 0; k < 2; ++k) {
        std::vector<std::pair<double, double>> tri;
        for (int i = 0; i < 3; ++i) {
            double a = -rot * 1.5 + k * PI / 3 + i * 2 * PI / 3 - PI / 2;
            tri.push_back({cx + std::cos(a) * R * 0.8, cy + std::sin(a) * R * 0.8});
        }
        for (int i = 0; i < 3; ++i)
            c.line(tri[i].first, tri[i].second, tri[(i + 1) % 3].first, tri[(i + 1) % 3].second, alpha(deep, fade),
                   6.0 * scale);
        for (int i = 0; i < 3; ++i)
            c.line(tri[i].first, tri[i].second, tri[(i + 1) % 3].first, tri[(i + 1) % 3].second, alpha(cyan_l, fade),
                   2.5 * scale);
    }
    // the heart of the circle pulses
    double p = 0.5 + 0.5 * std::sin(f * PI / 4);
    soft_disc(c, cx, cy, R * (0.28 + 0.08 * p), gold, 0.85 * fade);
    soft_disc(c, cx, cy, R * (0.14 + 0.05 * p), gold_l, fade);
    // bolts leap from the rim to the edges on some frames
    if (f >= 4 && f % 3 == 1) {
        art::Noise n(0xB017u + uint64_t(f) * 31u);
        for (int b = 0; b < 3; ++b) {
            double a = n.real() * 2 * PI;
            double x = cx + std::cos(a) * R, y = cy + std::sin(a) * R;
            for (int s = 0; s < 8; ++s) {
                double nx = x + std::cos(a) * 28 + (n.real() - 0.5) * 40;
                double ny = y + std::sin(a) * 28 + (n.real() - 0.5) * 40;
                c.line(x, y, nx, ny, alpha(cyan, 0.9), 9);
                c.line(x, y, nx, ny, cyan_l, 3.5);
                x = nx;
                y = ny;
            }
        }
    }
    // glints rising over the whole view
    art::Noise g(0x61A7u);
    for (int i = 0; i < 30; ++i) {
        double x0 = g.real() * 480, ph = g.real();
        double s = 5 + g.real() * 9;
        double y = 480 - std::fmod(ph * 480 + f * 22.0, 480.0);
        if (f < 2 && i % 2) continue;
        glint(c, x0, y, s * fade + 2, i % 3 ? cyan_l : gold_l, RGBA(255, 255, 255));
    }
}

void paint_full(const std::string& out) {
    auto a = [&](const char* name) { return art::out_path(out, "animation", std::string(name) + ".png"); };
    full_sheet(a("special_attack"), frame_shout);
    full_sheet(a("special_attack2"), frame_rush);
    full_sheet(a("item_attack"), frame_item);
}

const int registered = art::register_painter("effects", paint_full);

}  // namespace
