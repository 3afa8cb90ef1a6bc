// Map chips, item pictures and the small interface pictures of the world:
//   mapchip/<name>.png  one 32 by 32 picture per line of mapchip.dat
//   mapchip/money.png   the window icon
//   data/cursor2.png    the menu cursor
//   data/bullet.png     an enemy's energy ball
//
// Terrain chips are opaque and repeat seamlessly: every material is painted
// from noise and patterns that wrap around the 32-pixel cell, so grass meets
// grass and water meets water without a seam. Chips drawn over terrain
// (objects, items, money, the trap) stand on a magenta background, which the
// game keys out through the picture's top-left pixel.
#include "paint.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using art::Canvas;
using art::mix;
using art::RGBA;
using art::shade;
using Ramp = std::vector<RGBA>;  // colours from dark to light

// Figures below use literal pixel coordinates, and many patterns count on 32 being a multiple of
// 4, 8 and 16, so changing S alone would not rescale the pictures.
constexpr int S = 32;
constexpr double PI = 3.14159265358979323846;
// A keyed figure must not use exactly this colour for its own pixels, since it would vanish
// together with the background.
const RGBA KEY(255, 0, 255);
const RGBA INK(28, 22, 34);
// Empty ground for figures. Canvas::outline tells figure from background by alpha, so a figure has
// to start from a clear canvas to get its ink line.
const RGBA CLEAR(0, 0, 0, 0);

// ---------------------------------------------------------------------------
// Noise that repeats every 32 pixels.

uint64_t scramble(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double hash01(uint64_t seed, int x, int y) {
    // The two coordinates fill separate halves of the key. The casts to 32 bits stop a negative y
    // from spreading its sign bits over the half that holds x. Unlike art::Noise there is no
    // running state: the value depends only on the arguments, so two pixels of the same stone or
    // plank can ask for the same number independently.
    uint64_t k = seed * 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(x)) << 32 | uint32_t(y));
    return double(scramble(scramble(k)) >> 11) * (1.0 / 9007199254740992.0);
}

// The % operator keeps the sign of v, so p is added before the second %: wrap(-1) is (-1 + 32) %
// 32 = 31, and wrap(33) is 1. p must be positive.
int wrap(int v, int p = S) { return ((v % p) + p) % p; }

// Value noise whose lattice wraps, so the field repeats every 32 pixels;
// `cell` must divide 32.
double tnoise(uint64_t seed, double x, double y, int cell) {
    // per is the number of lattice points across the tile. With cell 16 it is 2: at x = 31 the
    // left point is number 1 and the right one is number 2, which wraps to 0, the very point the
    // next tile starts from. That is what closes the seam.
    int per = S / cell;
    double fx = x / cell, fy = y / cell;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    // Easing the fractions flattens the slope at the lattice points; plain linear blending would
    // show the grid as creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int i, int j) { return hash01(seed, wrap(i, per), wrap(j, per)); };
    double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    double top = a + (b - a) * tx, bot = c + (d - c) * tx;
    return top + (bot - top) * ty;
}

// The weights add up to 1, so the sum stays in [0, 1) like its parts. It uses the three
// consecutive seeds seed to seed + 2 for its coarse, middle and fine layers.
double fbm(uint64_t seed, double x, double y) {
    return 0.5 * tnoise(seed, x, y, 16) + 0.3 * tnoise(seed + 1, x, y, 8) + 0.2 * tnoise(seed + 2, x, y, 4);
}

double bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The thresholds run from 1/32 to 31/32 and lie evenly about 0.5, so dithering with them does
    // not shift the average brightness. The 4-pixel pattern fits the 32-pixel cell a whole number
    // of times and so keeps tiles seamless.
    return (m[wrap(y, 4)][wrap(x, 4)] + 0.5) / 16.0;
}

// Picks a colour of the ramp for a value in [0, 1], with a little ordered
// dithering between neighbouring shades.
RGBA pick(const Ramp& r, double v, int x, int y, double dither = 0.12) {
    // The offset reaches almost half of dither either way. In a ramp of four, v = 0.49 falls just
    // under the border at 0.5 and gives colour 1, but with the default dither pixels whose
    // threshold is above about 0.58 are lifted to colour 2.
    v += (bayer(x, y) - 0.5) * dither;
    // The clamp lets callers add highlights and shadows to v without keeping it in [0, 1]. The
    // ramp needs at least one colour.
    int i = std::clamp(int(std::floor(v * double(r.size()))), 0, int(r.size()) - 1);
    return r[size_t(i)];
}

// Details that stick out on one side come back in on the other, which keeps scattered tufts and
// pebbles seamless. Use it for ground details; figures use plain set, which cuts them off at the
// edge.
void setw(Canvas& c, int x, int y, RGBA col) { c.set(wrap(x), wrap(y), col); }

// Nearest and second-nearest distance to feature points laid on a wrapping
// grid of `n` by `n` cells: the base of stones and boulders.
struct Cells {
    // d2 - d1 is zero midway between two feature points and grows toward a point, so callers use
    // it as the distance from a joint or crack.
    double d1, d2;
    // The same number for each pixel of one stone, also across the tile's edge, so it can seed a
    // tone for the whole stone.
    int id;
    double fx, fy;  // offset from the nearest feature point
};

Cells cells(uint64_t seed, double x, double y, int n, double jitter = 0.8) {
    // n cells span exactly the 32 pixels: n = 4 gives cells of 8 pixels, n = 3 cells of about
    // 10.7.
    double size = double(S) / n;
    Cells out{1e9, 1e9, 0, 0, 0};
    int cx = int(std::floor(x / size)), cy = int(std::floor(y / size));
    for (int j = cy - 2; j <= cy + 2; ++j)
        for (int i = cx - 2; i <= cx + 2; ++i) {
            // Only the index used for the hash wraps, while the position keeps the unwrapped i and
            // j. A cell beyond the edge thus gets the same jitter as its twin inside but stands 32
            // pixels away, so the stones match across the seam.
            int wi = wrap(i, n), wj = wrap(j, n);
            // With jitter 0.8 a point stays between 0.1 and 0.9 of its cell, so the two cells
            // searched on either side are enough to find the nearest two points.
            double px = (i + 0.5 + (hash01(seed, wi, wj) - 0.5) * jitter) * size;
            double py = (j + 0.5 + (hash01(seed + 7, wi, wj) - 0.5) * jitter) * size;
            double d = std::hypot(x - px, y - py);
            if (d < out.d1) {
                // The former nearest point becomes the second nearest; dropping it would leave d2
                // too large and the joints misplaced.
                out.d2 = out.d1;
                out.d1 = d;
                out.id = wj * n + wi;
                out.fx = x - px;
                out.fy = y - py;
            } else if (d < out.d2) {
                out.d2 = d;
            }
        }
    return out;
}

// Fills an ellipse shaded as a dome lit from the top-left.
void dome(Canvas& c, double cx, double cy, double rx, double ry, const Ramp& r, double bias = 0, double dither = 0.15) {
    // int() cuts toward zero, so the extra pixel on both ends keeps the box wide enough, also for
    // centres left of or above the canvas as forest_wall passes them. Pixels outside the ellipse
    // are skipped one by one.
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry, d2 = dx * dx + dy * dy;
            if (d2 > 1) continue;
            // The height of a unit half-sphere over this point, used as the part of the surface
            // that faces the viewer.
            double nz = std::sqrt(1 - d2);
            // The centre gives l = 0.62 and a ramp value of about 0.79. At the lower right rim, dx
            // = 0.6 and dy = 0.8 give l = -0.78 and a value of about 0.02, the darkest colour.
            double l = -0.5 * dx - 0.6 * dy + 0.62 * nz;
            // set, not blend: a later dome covers an earlier one, so callers order their domes
            // from back to front.
            c.set(x, y, pick(r, 0.45 + 0.55 * l + bias, x, y, dither));
        }
}

// A box shaded flat: lit top rows, darker right and bottom edges.
void box(Canvas& c, int x, int y, int w, int h, const Ramp& r) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int k = 1;
            if (j == 0 || i == 0) k = 2;
            // Tested last, so the top right and bottom left corners come out dark.
            if (j == h - 1 || i == w - 1) k = 0;
            // Only the first three colours are used; a shorter ramp repeats its last one instead
            // of running past the end.
            k = std::min(k, int(r.size()) - 1);
            c.set(x + i, y + j, r[size_t(k)]);
        }
}

void darken_ellipse(Canvas& c, double cx, double cy, double rx, double ry, double amount) {
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            // It darkens what is already there, so it has to run after the ground is painted and
            // before the figure is laid on top, or the shadow would fall on the figure too.
            if (dx * dx + dy * dy <= 1) c.set(x, y, shade(c.get(x, y), -amount));
        }
}

// Draws a figure canvas with its dark outline onto another canvas.
void ink_onto(Canvas& dst, Canvas fig) {
    // The figure is taken by value, so the ink goes onto a copy. The outline has to be drawn while
    // the figure is still alone: on finished ground there are no transparent pixels left for it to
    // fill.
    fig.outline(INK);
    dst.paste(fig, 0, 0);
}

// A figure from a picture drawn with characters, one per pixel: '.' is empty,
// every other character is looked up in `pal`.
struct Key {
    char ch;
    RGBA col;
};
void bitmap(Canvas& c, int ox, int oy, const std::vector<std::string>& rows, const std::vector<Key>& pal) {
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < rows[j].size(); ++i)
            for (const auto& k : pal)
                if (k.ch == rows[j][i]) c.set(ox + int(i), oy + int(j), k.col);
}

// ---------------------------------------------------------------------------
// Palettes.

const Ramp GRASS = {{58, 112, 52}, {74, 138, 58}, {92, 160, 66}, {118, 182, 78}};
// Painters use the palettes both through pick and by fixed index, such as WOOD[3], LEAF[4] or
// BARK[2]. Shortening a ramp would break those indexes, and reversing one would swap light and
// shade.
const Ramp DIRT = {{136, 98, 62}, {160, 120, 76}, {182, 142, 94}, {204, 166, 114}};
const Ramp SAND = {{204, 176, 120}, {222, 196, 138}, {236, 214, 158}, {246, 230, 180}};
const Ramp DUNE = {{176, 128, 72}, {196, 150, 88}, {214, 170, 104}, {230, 190, 126}};
const Ramp WATER = {{38, 84, 160}, {48, 104, 184}, {62, 126, 204}, {84, 150, 220}};
const Ramp STONE = {{92, 92, 108}, {120, 120, 136}, {150, 150, 162}, {184, 184, 192}};
const Ramp LEAF = {{30, 72, 44}, {42, 98, 52}, {62, 126, 60}, {94, 156, 72}, {134, 186, 92}};
const Ramp BARK = {{74, 48, 34}, {102, 68, 44}, {130, 90, 56}};
const Ramp WOOD = {{110, 70, 40}, {140, 94, 54}, {170, 120, 70}, {196, 148, 92}};
const Ramp ROOF = {{122, 40, 40}, {162, 56, 48}, {196, 78, 58}, {224, 112, 80}};
const Ramp PLASTER = {{200, 186, 160}, {218, 206, 182}, {232, 222, 200}};
const Ramp GOLD = {{150, 100, 24}, {200, 150, 40}, {236, 196, 70}, {252, 236, 150}};

// ---------------------------------------------------------------------------
// Ground.

void grass(Canvas& c) {
    // The noise is squeezed into 0.15 to 0.75, so the ground lies mostly on the three darker
    // greens and the lightest one is left for the tips of the tufts.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) c.set(x, y, pick(GRASS, 0.15 + 0.6 * fbm(11, x, y), x, y));
    // The fixed seed makes each call paint the same grass. Trees, fences and shores call this
    // function for their ground, and so join a plain grass chip without a seam. Changing the seed
    // or the order of the draws changes them together.
    art::Noise n(12);
    for (int k = 0; k < 14; ++k) {  // tufts: a dark "v" with a light tip
        int x = n.range(0, S - 1), y = n.range(0, S - 1);
        // With x = 31 the right arm at x + 2 = 33 wraps to column 1 and continues on the
        // neighbouring tile.
        setw(c, x, y, GRASS[0]);
        setw(c, x + 2, y, GRASS[0]);
        setw(c, x + 1, y + 1, GRASS[0]);
        setw(c, x, y - 1, GRASS[3]);
        setw(c, x + 2, y - 1, GRASS[3]);
    }
}

void grass_flowers(Canvas& c) {
    grass(c);
    const RGBA petals[] = {{250, 250, 240}, {250, 220, 90}, {236, 110, 120}, {250, 250, 240}, {170, 150, 240}};
    art::Noise n(13);
    for (int k = 0; k < 7; ++k) {
        int x = n.range(0, S - 1), y = n.range(0, S - 1);
        // Seven flowers over five entries use the first two again. White stands in the list twice,
        // so three of the seven flowers are white, two are yellow, and pink and violet come once
        // each.
        RGBA p = petals[k % 5];
        setw(c, x, y - 1, p);
        setw(c, x - 1, y, p);
        setw(c, x + 1, y, p);
        // The petal below is darker and a dark blade sits beside it, which makes the head look lit
        // from above.
        setw(c, x, y + 1, shade(p, -0.25));
        setw(c, x, y, RGBA(246, 200, 60));
        setw(c, x + 1, y + 1, GRASS[0]);
    }
}

void dirt_path(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) c.set(x, y, pick(DIRT, 0.2 + 0.6 * fbm(21, x, y), x, y));
    // Each pebble is a two by two block, its light row over its dark row, so it seems to stand up
    // from the path.
    art::Noise n(22);
    for (int k = 0; k < 9; ++k) {  // pebbles
        int x = n.range(0, S - 1), y = n.range(0, S - 1);
        setw(c, x, y, DIRT[3]);
        setw(c, x + 1, y, DIRT[3]);
        setw(c, x, y + 1, DIRT[0]);
        setw(c, x + 1, y + 1, DIRT[0]);
    }
}

void sand(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // fbm supplies the soft patches and the hash a separate value for each grain, together
            // 0.125 to 0.875. The grain already breaks up the borders between shades, so the
            // dithering below is weak.
            double v = 0.25 + 0.5 * fbm(31, x, y) + (hash01(32, x, y) - 0.5) * 0.25;
            c.set(x, y, pick(SAND, v, x, y, 0.05));
        }
}

void deep_sand(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // wind ripples, lit on their upper faces
            double ph = (y + 2.5 * std::sin(2 * PI * x / S) + 1.5 * std::sin(4 * PI * x / S + 1)) / 8.0;
            // f runs from 0 to 1 over each ripple of 8 rows: 2 rows lit, 4 middling, 2 dark. Four
            // ripples fill the tile, and the sideways waves have periods of 32 and 16 pixels, so
            // both directions repeat.
            double f = ph - std::floor(ph);
            double v = f < 0.25 ? 0.85 : (f < 0.75 ? 0.5 : 0.15);
            v += (fbm(33, x, y) - 0.5) * 0.4;
            c.set(x, y, pick(DUNE, v, x, y, 0.1));
        }
}

void water(Canvas& c) {
    // Bridges and shores call this function for their water, so the fixed seeds here and below
    // keep them equal to the plain water chip.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) c.set(x, y, pick(WATER, 0.2 + 0.6 * fbm(41, x, y), x, y));
    art::Noise n(42);
    for (int k = 0; k < 6; ++k) {  // ripples
        int x = n.range(0, S - 1), y = n.range(0, S - 1), len = n.range(3, 6);
        for (int i = 0; i < len; ++i) {
            // The ends of a ripple are duller than its middle, so it fades out. The dark line sits
            // one pixel down and to the right, where the next round of the loop does not overwrite
            // it.
            setw(c, x + i, y, i == 0 || i == len - 1 ? WATER[3] : RGBA(170, 210, 240));
            setw(c, x + i + 1, y + 1, WATER[0]);
        }
    }
}

void swamp(Canvas& c) {
    // Stagnant, poisoned water: purple-brown murk with scum and bubbles.
    const Ramp mud = {{44, 36, 52}, {60, 50, 68}, {78, 70, 74}, {96, 94, 76}};
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) c.set(x, y, pick(mud, 0.15 + 0.7 * fbm(51, x, y), x, y));
    art::Noise n(52);
    for (int k = 0; k < 5; ++k) {  // bubbles of foul gas
        // r = 1 gives a plus of five pixels, r = 2 a disc of thirteen, by the test i * i + j * j
        // <= r * r.
        int x = n.range(0, S - 1), y = n.range(0, S - 1), r = n.range(1, 2);
        RGBA rim(132, 168, 70), hi(206, 232, 130);
        for (int j = -r; j <= r; ++j)
            for (int i = -r; i <= r; ++i)
                if (i * i + j * j <= r * r) setw(c, x + i, y + j, rim);
        // Both sizes put the highlight right above the centre: r = 1 gives x - 1 + 1 - 1 + 1 = x
        // and y - 1, r = 2 gives x - 2 + 1 + 1 = x and y - 2 + 1 = y - 1.
        setw(c, x - r + 1 - (r > 1 ? 0 : 1) + 1, y - r + (r > 1 ? 1 : 0), hi);
        setw(c, x, y + r + 1, mud[0]);
    }
    for (int k = 0; k < 3; ++k) {  // violet glints of poison
        int x = n.range(0, S - 1), y = n.range(0, S - 1);
        setw(c, x, y, RGBA(150, 110, 170));
        setw(c, x + 1, y, RGBA(120, 90, 140));
    }
}

void paving(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // Four cells across make stones about 8 pixels wide. Adding 0.5 samples the middle of
            // the pixel, which keeps the joints even on both sides.
            Cells k = cells(61, x + 0.5, y + 0.5, 4);
            double edge = k.d2 - k.d1;
            RGBA col;
            if (edge < 1.3) {
                col = RGBA(96, 92, 100);
            } else {
                // The stone's number picks its base tone, 0.35 to 0.65, and the offset from its
                // middle makes it slightly darker toward the lower right.
                double v = 0.35 + 0.3 * hash01(62, k.id, 0) - 0.04 * (k.fx + k.fy) / 2;
                if (edge < 2.4 && (k.fx < 0 || k.fy < 0)) v += 0.25;  // lit rim
                // Only the part that lies both right of and below the middle is shaded; the rest
                // of the rim took the light in the test above.
                if (edge < 2.4 && k.fx > 0 && k.fy > 0) v -= 0.25;
                col = pick(STONE, v + (fbm(63, x, y) - 0.5) * 0.2, x, y, 0.08);
            }
            c.set(x, y, col);
        }
}

void bridge(Canvas& c) {
    water(c);
    for (int x = 0; x < S; ++x) {
        // Eight planks of four pixels each fill the tile, so a row of bridge chips continues
        // without a cut plank.
        int plank = x / 4;
        for (int y = 4; y < 28; ++y) {
            // The hash gives each plank one tone. Stretching x by 3 makes the grain finer along
            // the bridge than across it, so it runs with the planks; 3 * 32 is still a multiple of
            // 32, so it wraps.
            double v = 0.45 + 0.25 * hash01(71, plank, 0) + (tnoise(72, x * 3, y, 8) - 0.5) * 0.3;
            RGBA col = pick(WOOD, v, x, y, 0.05);
            // The gap is set after the grain so that nothing shows through; the column after it is
            // lightened as the edge of the next plank.
            if (x % 4 == 3) col = WOOD[0];
            if (x % 4 == 0) col = shade(col, 0.08);
            c.set(x, y, col);
        }
        // The rails overwrite the ends of the planks, so they have to follow the plank loop. The
        // two shadow rows read back the water painted at the start and darken it, which keeps its
        // ripples visible.
        c.set(x, 3, INK);  // rails
        c.set(x, 4, WOOD[3]);
        c.set(x, 5, WOOD[1]);
        c.set(x, 26, WOOD[1]);
        c.set(x, 27, WOOD[0]);
        c.set(x, 28, INK);
        c.set(x, 29, shade(c.get(x, 29), -0.3));  // shadow on the water
        c.set(x, 30, shade(c.get(x, 30), -0.15));
    }
}

void bridge_v(Canvas& c) {
    // The same construction as bridge turned by a quarter, with its own seeds. Here the stretched
    // axis of the grain is y and the shadow falls on the columns to the right.
    water(c);
    for (int y = 0; y < S; ++y) {
        int plank = y / 4;
        for (int x = 4; x < 28; ++x) {
            double v = 0.45 + 0.25 * hash01(73, plank, 0) + (tnoise(74, x, y * 3, 8) - 0.5) * 0.3;
            RGBA col = pick(WOOD, v, x, y, 0.05);
            if (y % 4 == 3) col = WOOD[0];
            if (y % 4 == 0) col = shade(col, 0.08);
            c.set(x, y, col);
        }
        c.set(3, y, INK);
        c.set(4, y, WOOD[3]);
        c.set(5, y, WOOD[2]);
        c.set(26, y, WOOD[1]);
        c.set(27, y, WOOD[0]);
        c.set(28, y, INK);
        c.set(29, y, shade(c.get(29, y), -0.3));
        c.set(30, y, shade(c.get(30, y), -0.15));
    }
}

// Water with grass banks. `depth` gives, for a pixel, how far into the water
// it lies (negative on land); every shore piece is a different depth rule.
void shore(Canvas& c, double (*depth)(double x, double y)) {
    // Whole grass and water tiles are painted first and each pixel then takes its colour from one
    // of them. The land side therefore equals the plain grass chip and the deep side the plain
    // water chip.
    Canvas g(S, S), w(S, S);
    grass(g);
    water(w);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // From the land outward: 1.5 pixels of dark earth, 1 of lighter earth, 1.5 of foam, 3
            // of darkened shallows, then open water. A depth of 3.2, for example, is foam.
            double d = depth(x + 0.5, y + 0.5);
            RGBA col;
            if (d < 0) col = g.get(x, y);
            else if (d < 1.5) col = RGBA(92, 70, 50);  // wet earth of the bank
            else if (d < 2.5) col = RGBA(120, 92, 62);
            else if (d < 4.0) col = (wrap(x + y, 3) == 0) ? RGBA(200, 232, 250) : RGBA(140, 190, 230);
            else if (d < 7.0) col = shade(w.get(x, y), -0.12);
            else col = w.get(x, y);
            c.set(x, y, col);
        }
}

// The bank lies between 5.5 and 10.5 pixels from the edge. Both waves repeat within 32 pixels, so
// two equal shore pieces laid side by side meet at the same height.
double bank(double t) { return 8 + 1.6 * std::sin(2 * PI * t / S) + 0.9 * std::sin(4 * PI * t / S + 1.3); }
double corner(double dx, double dy) {
    const double R = 9;
    // Takes the depths from two banks and rounds the place where they meet. At dx = dy = 0 it
    // gives 9 - 12.7 = -3.7, so the corner itself is land. At dx = 9 and dy = 5 the arc gives 9 -
    // 4 = 5, the same as the minimum below, so the two rules join smoothly.
    if (dx < R && dy < R) return R - std::hypot(R - dx, R - dy);
    return std::min(dx, dy);
}
// The letter is the side where the land lies: here y is small at the top, so the depth is negative
// there. The shifts of 11, 5 and 17 in the other rules only move the wave along, so the four banks
// do not look alike.
double d_n(double x, double y) { return y - bank(x); }
double d_s(double x, double y) { return (S - y) - bank(x + 11); }
double d_w(double x, double y) { return x - bank(y + 5); }
double d_e(double x, double y) { return (S - x) - bank(y + 17); }
// Corners are made from the straight rules themselves. Far from one bank the other decides, so a
// corner piece ends at its open sides just where the straight piece beside it begins.
double d_nw(double x, double y) { return corner(d_w(x, y), d_n(x, y)); }
double d_ne(double x, double y) { return corner(d_e(x, y), d_n(x, y)); }
double d_sw(double x, double y) { return corner(d_w(x, y), d_s(x, y)); }
double d_se(double x, double y) { return corner(d_e(x, y), d_s(x, y)); }

// The chip table holds plain functions that take only a canvas, so each depth rule needs a small
// function of its own.
void shore_n(Canvas& c) { shore(c, d_n); }
void shore_s(Canvas& c) { shore(c, d_s); }
void shore_w(Canvas& c) { shore(c, d_w); }
void shore_e(Canvas& c) { shore(c, d_e); }
void shore_nw(Canvas& c) { shore(c, d_nw); }
void shore_ne(Canvas& c) { shore(c, d_ne); }
void shore_sw(Canvas& c) { shore(c, d_sw); }
void shore_se(Canvas& c) { shore(c, d_se); }

// ---------------------------------------------------------------------------
// Plants, rocks and fences on grass.

void canopy(Canvas& f, double cx, double cy, double r, uint64_t seed) {
    // Clumps of leaves, the lower ones in shade, the upper ones in light.
    struct Clump {
        // Offsets and radius are fractions of the crown's radius r; bias is added to the
        // brightness in dome.
        double x, y, r, bias;
    };
    // The order matters because later domes cover earlier ones: the wide dark base comes first and
    // the brightest clump at the top comes last.
    const Clump cl[] = {
        {0, 0.25, 1.0, -0.12},     {-0.55, 0.1, 0.6, -0.05}, {0.55, 0.15, 0.6, -0.1},
        {-0.3, -0.35, 0.62, 0.08}, {0.3, -0.3, 0.6, 0.02},   {0, -0.55, 0.5, 0.14},
    };
    // Clumps are drawn smaller than their nominal size and a little flat. For r = 12.5 the base
    // clump gets radii of 9.75 and 8.75.
    for (const auto& k : cl) dome(f, cx + k.x * r, cy + k.y * r, k.r * r * 0.78, k.r * r * 0.7, LEAF, k.bias);
    art::Noise n(seed);
    for (int k = 0; k < 22; ++k) {  // leaf texture
        int x = int(cx - r) + n.range(0, int(2 * r)), y = int(cy - r) + n.range(0, int(2 * r));
        RGBA p = f.get(x, y);
        // Points that miss the crown are skipped, so no loose leaves float beside it and fewer
        // than 22 spots may appear. The others are darkened, except each third one, which is
        // lightened.
        if (p.a == 0) continue;
        f.set(x, y, shade(p, k % 3 == 0 ? 0.18 : -0.2));
    }
}

void tree(Canvas& c) {
    grass(c);
    darken_ellipse(c, 17, 27, 12, 4.5, 0.3);
    Canvas f(S, S, CLEAR);
    // The trunk is drawn before the crown, whose lowest clump reaches down to about row 23 and
    // hides its upper end. Its columns go from light on the left to dark on the right in pairs.
    for (int y = 20; y < 30; ++y)
        for (int x = 13; x < 19; ++x) f.set(x, y, BARK[x < 15 ? 2 : (x < 17 ? 1 : 0)]);
    f.set(12, 29, BARK[1]);
    f.set(19, 29, BARK[0]);
    canopy(f, 16, 12, 12.5, 81);
    ink_onto(c, f);
}

void bush(Canvas& c) {
    grass(c);
    darken_ellipse(c, 17, 25, 12, 4, 0.3);
    Canvas f(S, S, CLEAR);
    // Left and right clumps lie at the back, the bright one on top follows, and the dark flat one
    // in front covers their lower parts. The berries come after the domes, which would otherwise
    // paint over them.
    dome(f, 10, 19, 7, 6, LEAF, -0.05);
    dome(f, 22, 19, 7, 6, LEAF, -0.1);
    dome(f, 16, 14, 8, 7, LEAF, 0.08);
    dome(f, 16, 21, 9, 5, LEAF, -0.15);
    const RGBA berry(214, 70, 80);
    f.set(12, 15, berry);
    f.set(20, 13, berry);
    f.set(24, 19, berry);
    f.set(15, 20, berry);
    ink_onto(c, f);
}

void rock(Canvas& c) {
    grass(c);
    darken_ellipse(c, 17, 25, 13, 5, 0.3);
    Canvas f(S, S, CLEAR);
    // The strong dithering of 0.25 mixes neighbouring greys and makes the surface look rough
    // rather than polished.
    dome(f, 16, 17, 12, 9, STONE, 0.0, 0.25);
    dome(f, 10, 20, 6, 5, STONE, -0.1, 0.25);
    for (int i = 0; i < 6; ++i) {  // a crack
        // i / 2 moves one column right for each two rows, a steep line from (18, 12) to (20, 17).
        f.set(18 + i / 2, 12 + i, STONE[0]);
    }
    f.set(11, 12, STONE[3]);
    f.set(12, 11, STONE[3]);
    f.set(13, 11, STONE[3]);
    ink_onto(c, f);
}

void fence_h(Canvas& c) {
    grass(c);
    // A faint shadow on the grass along the whole width, drawn before the fence is pasted so that
    // the fence can cover it.
    for (int x = 0; x < S; ++x) c.set(x, 24, shade(c.get(x, 24), -0.25));
    Canvas f(S, S, CLEAR);
    // The rails fill each column, including the first and last, so that fences laid in a row join
    // up.
    for (int x = 0; x < S; ++x) {
        for (int y : {12, 19}) {
            f.set(x, y, WOOD[3]);
            f.set(x, y + 1, WOOD[2]);
            f.set(x, y + 2, WOOD[1]);
        }
    }
    // The posts come after the rails and so stand in front of them. They are 16 pixels apart,
    // which keeps the spacing equal from one tile to the next.
    for (int px : {5, 21}) {
        box(f, px, 8, 5, 16, {WOOD[0], WOOD[1], WOOD[3]});
        f.set(px + 1, 8, WOOD[3]);
    }
    // outline also inks the rows above and below the rails in the edge columns, which the next
    // loop clears. For that reason the figure is pasted directly: ink_onto would draw a new
    // outline and fill the cleared pixels again.
    f.outline(INK);
    for (int y = 0; y < S; ++y) {  // rails run on into the next cell
        if (f.get(0, y) == INK) f.set(0, y, CLEAR);
        if (f.get(S - 1, y) == INK) f.set(S - 1, y, CLEAR);
    }
    c.paste(f, 0, 0);
}

void fence_v(Canvas& c) {
    grass(c);
    Canvas f(S, S, CLEAR);
    // The upright version of fence_h: the rails are one band through all 32 rows, and the ink is
    // cleared from the top and bottom rows instead of the side columns.
    for (int y = 0; y < S; ++y) {
        f.set(14, y, WOOD[3]);
        f.set(15, y, WOOD[2]);
        f.set(16, y, WOOD[2]);
        f.set(17, y, WOOD[1]);
    }
    // Posts at rows 2 and 18 keep a spacing of 16, also from the last post of one tile to the
    // first of the next.
    for (int py : {2, 18}) box(f, 12, py, 8, 9, {WOOD[0], WOOD[1], WOOD[3]});
    f.outline(INK);
    for (int x = 0; x < S; ++x) {
        if (f.get(x, 0) == INK) f.set(x, 0, CLEAR);
        if (f.get(x, S - 1) == INK) f.set(x, S - 1, CLEAR);
    }
    c.paste(f, 0, 0);
}

void stone_wall(Canvas& c) {
    // Field stones laid in rows, mortar between, moss in the cracks.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            int row = y / 8, yy = y % 8;
            // Odd rows are shifted by 6 pixels so that upright joints do not line up. Four rows
            // fill the tile, so the alternation also holds between a tile and the one below it.
            int xo = (row % 2) * 6;
            int col = wrap(x + xo) / 11;  // 32 = 11 + 11 + 10
            // In an odd row x = 28 gives wrap(34) = 2, so it belongs to stone 0 at its column 2.
            // The stone that crosses the tile's edge thus keeps one number and one tone on both
            // sides.
            int xx = wrap(x + xo) - col * 11;
            int w = col == 2 ? 10 : 11;
            RGBA p;
            // Each stone owns the mortar on its lower and right side only, so joints are one pixel
            // wide. About a quarter of the mortar pixels turn to moss.
            if (yy == 7 || xx == w - 1) {
                p = (hash01(91, x, y) < 0.25) ? RGBA(70, 110, 60) : RGBA(64, 60, 70);
            } else {
                double v = 0.4 + 0.25 * hash01(92, col, row);
                // Light falls on the upper and left edge, shade on the last row and column before
                // the mortar.
                if (yy == 0 || xx == 0) v += 0.3;
                if (yy == 6 || xx == w - 2) v -= 0.3;
                p = pick(STONE, v + (fbm(93, x, y) - 0.5) * 0.2, x, y, 0.08);
            }
            c.set(x, y, p);
        }
}

// ---------------------------------------------------------------------------
// Houses.

void roof(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // Tiles are 8 by 8 pixels and odd rows shift by half a tile, so the joint of one row
            // falls on the middle of the tile below.
            int row = y / 8, yy = y % 8;
            int xx = wrap(x + (row % 2) * 4, 8);
            // a rounded clay tile: lit on its left, shaded on its right, its
            // round lower lip throwing a shadow on the row beneath
            double v = 0.8 - 0.08 * xx - 0.04 * yy + (fbm(101, x, y) - 0.5) * 0.15;
            RGBA p = pick(ROOF, v, x, y, 0.1);
            const RGBA gap(96, 30, 34);
            // The later tests win. Row 6 narrows the lip by one pixel on each side and row 7 by
            // two, with the gap colour filling the rest, which makes the end look round.
            if (xx == 7 && yy < 6) p = ROOF[0];
            if (yy == 6) p = (xx == 0 || xx == 7) ? gap : ROOF[1];
            if (yy == 7) p = (xx >= 2 && xx <= 5) ? ROOF[0] : gap;
            c.set(x, y, p);
        }
}

void roof_side(Canvas& c, bool left) {
    roof(c);
    for (int y = 0; y < S; ++y) {
        // the barge board closing the roof at its end
        int x0 = left ? 0 : S - 4;
        // The flag swaps the order of the tones, so that the ink line lies on the outer side of
        // the board in both cases.
        c.set(x0 + 0, y, left ? INK : WOOD[1]);
        c.set(x0 + 1, y, left ? WOOD[3] : WOOD[1]);
        c.set(x0 + 2, y, left ? WOOD[2] : WOOD[0]);
        c.set(x0 + 3, y, left ? WOOD[1] : INK);
        // A darker mark at the end of each tile row. Columns 2 and 29 mirror each other, since 2 +
        // 29 = 31.
        if (y % 8 == 7) c.set(left ? 2 : S - 3, y, WOOD[0]);
    }
}
void roof_left(Canvas& c) { roof_side(c, true); }
void roof_right(Canvas& c) { roof_side(c, false); }

void roof_ridge(Canvas& c) {
    // The ridge along the top of a roof, capped with half-round tiles.
    roof(c);
    const Ramp cap = {{90, 34, 34}, {128, 50, 44}, {168, 70, 56}, {206, 104, 80}};
    for (int x = 0; x < S; ++x) {
        int xx = x % 8;
        c.set(x, 0, INK);
        for (int y = 1; y < 7; ++y) {
            // From 0.95 at the top left of a cap tile down to 0.95 - 0.7 - 0.24 = 0.01 at its
            // lower right, which runs through the whole ramp and makes the cap look round. The
            // column with xx = 7 is the joint.
            double v = 0.95 - 0.14 * (y - 1) - 0.04 * xx;
            c.set(x, y, xx == 7 ? cap[0] : pick(cap, v, x, y, 0.05));
        }
        c.set(x, 7, INK);
        // Darkens the tiles that roof has just painted, so the roof has to come first.
        c.set(x, 8, shade(c.get(x, 8), -0.35));  // the cap's shadow on the tiles
        c.set(x, 9, shade(c.get(x, 9), -0.18));
    }
}

void roof_ridge_left(Canvas& c) {
    roof_ridge(c);
    // The board is painted on a separate roof tile and only its four columns are copied, so it
    // covers the end of the ridge cap while the cap stays whole elsewhere.
    Canvas side(S, S);
    roof_side(side, true);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < 4; ++x) c.set(x, y, side.get(x, y));
    // The copied columns also replaced the ink on row 0, so the top line is drawn again to stay
    // unbroken.
    for (int x = 0; x < 4; ++x) c.set(x, 0, INK);
}
void roof_ridge_right(Canvas& c) {
    // The mirror image of roof_ridge_left, taking the last four columns and closing the top line
    // there.
    roof_ridge(c);
    Canvas side(S, S);
    roof_side(side, false);
    for (int y = 0; y < S; ++y)
        for (int x = S - 4; x < S; ++x) c.set(x, y, side.get(x, y));
    for (int x = S - 4; x < S; ++x) c.set(x, 0, INK);
}

void roof_eave(Canvas& c) {
    roof(c);
    for (int x = 0; x < S; ++x) {
        // Rows 0 to 21 keep the tiles; from here down the wooden edge replaces them.
        c.set(x, 22, INK);
        for (int y = 23; y < 28; ++y) c.set(x, y, y == 23 ? WOOD[3] : (y < 26 ? WOOD[2] : WOOD[1]));
        c.set(x, 28, WOOD[0]);
        c.set(x, 29, INK);
        // Fixed colours, not shading: the wall belongs to the chip below and is not on this
        // canvas. The last row is lighter, so the shadow fades toward that wall.
        c.set(x, 30, RGBA(70, 58, 54));  // shadow cast on the wall below
        c.set(x, 31, RGBA(110, 96, 84));
        if (x % 8 == 0) c.set(x, 26, WOOD[0]);  // rafter ends
    }
}

void house_wall(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            RGBA p = pick(PLASTER, 0.3 + 0.5 * fbm(111, x, y), x, y, 0.1);
            // The order of the tests settles the corners: the beam covers the post at the top, and
            // the footing covers both plaster and post from row 25 down. The post stands only at
            // the left, so a row of wall chips shows one post per chip.
            if (x < 3) p = WOOD[x == 0 ? 0 : (x == 1 ? 2 : 1)];  // timber post
            if (y < 3) p = WOOD[y == 0 ? 3 : (y == 1 ? 2 : 0)];  // beam
            if (y >= 25) {                                       // stone footing
                int xx = wrap(x + (y >= 28 ? 5 : 0), 10);
                // y / 28 is 0 for rows 25 to 27 and 1 for rows 28 to 31, which numbers the two
                // courses of stone. The lower course is shifted by 5 pixels, half of a 10-pixel
                // stone.
                double v = 0.5 + 0.2 * hash01(112, (x + (y >= 28 ? 5 : 0)) / 10, y / 28);
                p = pick(STONE, v, x, y, 0.1);
                if (y == 25 || y == 28) p = shade(p, 0.15);
                if (y == 27 || y == 31 || xx == 9) p = STONE[0];
            }
            c.set(x, y, p);
        }
    // The beam's shadow starts at column 3 so that the post in front of it stays evenly lit.
    for (int x = 3; x < S; ++x) c.set(x, 3, shade(c.get(x, 3), -0.2));
}

void house_window(Canvas& c) {
    house_wall(c);
    Canvas f(S, S, CLEAR);
    box(f, 8, 6, 17, 15, {WOOD[0], WOOD[1], WOOD[3]});
    for (int y = 8; y < 19; ++y)
        for (int x = 10; x < 23; ++x) {
            // Rows 8 to 18 take the mix from 0 to 1, from pale glass at the top to dark blue at
            // the bottom.
            RGBA g = mix(RGBA(120, 170, 210), RGBA(60, 96, 150), (y - 8) / 10.0);
            // Picks the pixels whose distance from the top left corner, counted along both axes,
            // is 2 or 3: a short slanted streak.
            if (x - 10 + (y - 8) < 4 && x - 10 + (y - 8) > 1) g = RGBA(210, 236, 250);  // glint
            f.set(x, y, g);
        }
    // The bars are drawn over the finished glass and divide it into four panes.
    for (int y = 8; y < 19; ++y) f.set(16, y, WOOD[1]);
    for (int x = 10; x < 23; ++x) f.set(x, 13, WOOD[1]);
    // flower box under the sill
    box(f, 7, 21, 19, 4, {WOOD[0], WOOD[1], WOOD[2]});
    const RGBA fl[] = {{236, 90, 100}, {250, 220, 90}, {236, 90, 100}, {250, 250, 240}};
    for (int i = 0; i < 4; ++i) {
        // Flowers stand four columns apart at 9, 13, 17 and 21. Each has a bright upper and a
        // plain lower pixel just above the box, with a leaf to its right.
        f.set(9 + i * 4, 20, fl[i]);
        f.set(10 + i * 4, 20, LEAF[3]);
        f.set(9 + i * 4, 19, shade(fl[i], 0.2));
    }
    ink_onto(c, f);
}

void house_door(Canvas& c) {
    house_wall(c);
    Canvas f(S, S, CLEAR);
    // arched wooden door with planks, iron bands and a ring handle
    for (int y = 6; y < S; ++y)
        for (int x = 9; x < 23; ++x) {
            double dx = x + 0.5 - 16, dy = y + 0.5 - 12;
            // Above row 12 only pixels within 7 of the point (16, 12) are kept, 49 being 7
            // squared. The door spans x = 9 to 23, so the arch meets both sides exactly.
            if (y < 12 && dx * dx + dy * dy > 49) continue;
            int plank = (x - 9) / 4;
            RGBA p =
                pick(WOOD, 0.35 + 0.2 * hash01(121, plank, 0) + (tnoise(122, x * 2, y, 8) - 0.5) * 0.3, x, y, 0.05);
            if ((x - 9) % 4 == 3) p = WOOD[0];
            // Set after the gaps between planks, so the iron bands run across them without a
            // break.
            if (y == 14 || y == 25) p = RGBA(70, 66, 74);
            f.set(x, y, p);
        }
    f.set(19, 19, GOLD[2]);
    f.set(20, 19, GOLD[1]);
    f.set(19, 20, GOLD[1]);
    f.set(20, 20, GOLD[0]);
    ink_onto(c, f);
    // Comes after ink_onto because it replaces the lowest row of the pasted door, leaving the
    // door's own edge at columns 9 and 22.
    for (int x = 10; x < 22; ++x) c.set(x, S - 1, STONE[2]);  // threshold
}

// ---------------------------------------------------------------------------
// Indoors.

void floor_wood(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            int row = y / 8, yy = y % 8;
            // The four rows are shifted by 0, 13, 26 and 7 pixels, so board ends fall at columns
            // 0, 3, 6 and 9, each repeated 16 further on, and no two rows share a joint.
            int xo = (row * 13) % 32;
            int seg = wrap(x + xo) / 16;
            // Squeezing y by 4 makes the grain change quickly across a board and slowly along it.
            // As 4 * 32 is a multiple of 32, it still wraps.
            double grain = tnoise(131, x, y * 4, 8);
            double v = 0.45 + 0.2 * hash01(132, seg, row) + (grain - 0.5) * 0.35;
            RGBA p = pick(WOOD, v, x, y, 0.06);
            if (yy == 7) p = RGBA(92, 58, 36);
            else if (yy == 0) p = shade(p, 0.1);
            // Skips the gap row, which keeps its own darker colour over the whole width.
            if (wrap(x + xo, 16) == 0 && yy != 7) p = RGBA(100, 64, 40);
            c.set(x, y, p);
        }
}

void wall_inner(Canvas& c) {
    const Ramp paper = {{176, 150, 120}, {196, 172, 140}, {212, 190, 158}};
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            RGBA p = pick(paper, 0.4 + 0.4 * fbm(141, x, y), x, y, 0.08);
            // Stripes 8 pixels apart and small marks halfway between them, both of which repeat
            // with the tile.
            if (x % 8 == 0) p = shade(p, -0.08);  // wallpaper stripes
            if (x % 8 == 4 && y % 4 == 1) p = RGBA(170, 120, 100);
            if (y >= 18) {  // wainscot
                int xx = x % 16;
                // From row 18 down the panelling replaces the paper. Panels are 16 pixels wide
                // with a light left and a dark right edge; the rails at rows 18 and 19 are tested
                // first, so they run through.
                p = WOOD[1];
                if (y == 18) p = WOOD[3];
                else if (y == 19) p = WOOD[0];
                else if (xx == 0) p = WOOD[2];
                else if (xx == 15) p = WOOD[0];
                if (y >= 29) p = (y == 29) ? WOOD[3] : WOOD[0];
            }
            c.set(x, y, p);
        }
}

void carpet(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            int dx = std::abs(wrap(x, 16) - 8), dy = std::abs(wrap(y, 16) - 8);
            // The distance from the middle of a 16-pixel square, counted along both axes, so equal
            // values form diamonds: blue below 3, gold at 3 and again at 6.
            int d = dx + dy;
            RGBA p = (hash01(151, x, y) < 0.5) ? RGBA(150, 40, 52) : RGBA(140, 36, 48);
            if (d == 6) p = RGBA(226, 180, 80);
            else if (d < 3) p = RGBA(60, 60, 130);
            else if (d == 3) p = RGBA(226, 180, 80);
            // A distance of 8 occurs only at columns and rows 0 and 16, so the dark border is one
            // pixel wide and is shared between neighbouring squares. It is set last and cuts
            // through the diamonds.
            if (dx == 8 || dy == 8) p = RGBA(110, 28, 40);
            c.set(x, y, p);
        }
}

// ---------------------------------------------------------------------------
// Dungeon floors and walls: one pair per dungeon.

void rogue_floor(Canvas& c) {
    const Ramp slab = {{74, 76, 92}, {92, 94, 110}, {108, 110, 126}, {126, 128, 142}};
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            int row = y / 16, yy = y % 16;
            // The lower row of slabs is shifted by 8, half a slab. Wrapping before the division
            // gives the slab that crosses the edge one number and so one tone.
            int xo = row * 8, xx = wrap(x + xo, 16), col = wrap(x + xo) / 16;
            double v = 0.35 + 0.3 * hash01(161, col, row) + (fbm(162, x, y) - 0.5) * 0.3;
            if (yy == 0 || xx == 0) v += 0.25;
            RGBA p = pick(slab, v, x, y, 0.1);
            if (yy == 15 || xx == 15) p = RGBA(48, 46, 60);
            c.set(x, y, p);
        }
    // Steps through (4, 6), (5, 6), (6, 7), (7, 7) and (8, 9); the added comparison makes the last
    // point drop one row further.
    for (int i = 0; i < 5; ++i) c.set(4 + i, 6 + i / 2 + (i == 4), RGBA(56, 56, 70));  // a crack
    c.set(24, 25, RGBA(56, 56, 70));
    c.set(25, 26, RGBA(56, 56, 70));
}

// Solid rock seen from above: lumps from wrapping cells, lit from the top-left.
void rock_mass(Canvas& c, uint64_t seed, int n, const Ramp& r, RGBA crack) {
    auto height = [&](double x, double y) {
        Cells k = cells(seed, x, y, n);
        // Rises from 0 at a crack to a flat top once the difference of distances reaches 6, with
        // some noise on top for unevenness. Both parts wrap, so the relief does too.
        return std::min(1.0, (k.d2 - k.d1) / 6.0) + 0.4 * fbm(seed + 3, x, y);
    };
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            double h = height(x + 0.5, y + 0.5);
            // Compares with the middle of the pixel up and to the left. A slope of 0.1 lowers the
            // value by 0.22, about one step in a ramp of five colours.
            double slope = height(x - 0.5, y - 0.5) - h;  // higher up-left: in shade
            Cells k = cells(seed, x + 0.5, y + 0.5, n);
            RGBA p = pick(r, 0.45 - slope * 2.2 + 0.25 * (h - 0.6), x, y, 0.15);
            // Set after the shading, so cracks have one flat colour. cave_wall relies on that to
            // recognise them.
            if (k.d2 - k.d1 < 1.0) p = crack;
            c.set(x, y, p);
        }
}

void rogue_wall(Canvas& c) {
    // Three cells across make lumps of about 11 pixels, coarser than the paving stones.
    rock_mass(c, 171, 3, {{40, 36, 52}, {56, 52, 70}, {74, 70, 90}, {96, 92, 112}, {122, 118, 138}}, RGBA(24, 20, 30));
}

void cave_floor(Canvas& c) {
    const Ramp earth = {{96, 70, 50}, {114, 86, 60}, {132, 100, 70}, {150, 116, 82}};
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) c.set(x, y, pick(earth, 0.2 + 0.6 * fbm(181, x, y), x, y));
    // One generator serves both loops, so changing the number of gravel stones also moves the dark
    // specks that follow.
    art::Noise n(182);
    for (int k = 0; k < 6; ++k) {  // gravel
        int x = n.range(0, S - 1), y = n.range(0, S - 1);
        setw(c, x, y, RGBA(170, 150, 120));
        setw(c, x + 1, y, RGBA(150, 130, 104));
        setw(c, x, y + 1, RGBA(70, 50, 38));
        setw(c, x + 1, y + 1, RGBA(70, 50, 38));
    }
    for (int k = 0; k < 8; ++k) {
        int x = n.range(0, S - 1), y = n.range(0, S - 1);
        setw(c, x, y, RGBA(80, 58, 42));
    }
}

void cave_wall(Canvas& c) {
    rock_mass(c, 191, 3, {{66, 40, 30}, {92, 58, 40}, {118, 78, 52}, {146, 100, 66}, {174, 126, 86}}, RGBA(36, 22, 20));
    for (int y = 0; y < S; ++y)  // reddish bands of the layered rock
        for (int x = 0; x < S; ++x) {
            // Two bands per tile, since the period is 16 rows, bent by a wave that repeats after
            // 32 columns.
            double band = std::sin(2 * PI * (y + 2.5 * std::sin(2 * PI * x / S)) / 16.0);
            RGBA p = c.get(x, y);
            // Only the crest of the wave is tinted, and by 30 percent, so the relief stays
            // visible. The crack colour is compared exactly, so it has to stay equal to the one
            // passed to rock_mass above.
            if (band > 0.75 && !(p == RGBA(36, 22, 20))) c.set(x, y, mix(p, RGBA(170, 80, 50), 0.3));
        }
}

void forest_floor(Canvas& c) {
    const Ramp moss = {{36, 54, 34}, {48, 70, 40}, {60, 86, 46}, {74, 100, 52}};
    // The noise covers 0.15 to 0.85, a wider range than on the grass, which gives the moss
    // stronger patches.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) c.set(x, y, pick(moss, 0.15 + 0.7 * fbm(201, x, y), x, y));
    art::Noise n(202);
    const RGBA leaves[] = {{150, 96, 44}, {176, 120, 52}, {120, 80, 40}};
    for (int k = 0; k < 10; ++k) {  // fallen leaves
        int x = n.range(0, S - 1), y = n.range(0, S - 1);
        RGBA l = leaves[k % 3];
        setw(c, x, y, l);
        // Light on the right pixel and dark below it give each leaf a curled look in three pixels.
        setw(c, x + 1, y, shade(l, 0.15));
        setw(c, x + 1, y + 1, shade(l, -0.25));
    }
    for (int i = 0; i < 9; ++i) {  // a root
        // Each step draws three columns and moves on by three, so the root has no gaps from column
        // 3 to 29 while its row sways around 22.
        int x = 3 + i * 3, y = 22 + int(2 * std::sin(i * 0.9));
        setw(c, x, y, RGBA(84, 60, 40));
        setw(c, x + 1, y, RGBA(84, 60, 40));
        setw(c, x + 2, y, RGBA(100, 74, 48));
        setw(c, x + 1, y + 1, RGBA(30, 40, 26));
    }
}

void forest_wall(Canvas& c) {
    // Crowns of old trees packed so tight that nothing passes.
    const Ramp dark = {{18, 40, 30}, {26, 56, 36}, {36, 76, 44}, {54, 100, 54}, {84, 130, 66}};
    // The dark ground shows wherever the crowns leave a gap, and makes the chip opaque from the
    // start.
    c.fill(RGBA(14, 28, 22));
    struct Crown {
        double x, y, r;
    };
    // Later crowns lie over earlier ones, so the order in this list decides which tree is in
    // front.
    const Crown cr[] = {{6, 6, 8}, {22, 4, 8}, {14, 16, 9}, {30, 18, 8}, {4, 26, 8}, {22, 28, 8}};
    // Each crown is painted nine times, shifted by a tile in each direction, so what is cut off at
    // one side appears at the other. The crown at (30, 18) with radius 8 also gets a copy centred
    // at x = -2, which fills columns 0 to 5. Copies of one crown come before the next crown, so
    // the overlaps agree across the seam.
    for (const auto& k : cr)
        for (int oy = -S; oy <= S; oy += S)
            for (int ox = -S; ox <= S; ox += S) {
                // A canvas of its own gives the crown a complete outline; on the shared, opaque
                // one outline would find no empty pixels.
                Canvas tmp(S, S, CLEAR);
                dome(tmp, k.x + ox, k.y + oy, k.r, k.r * 0.9, dark, 0.0, 0.25);
                dome(tmp, k.x + ox - 2, k.y + oy - 3, k.r * 0.5, k.r * 0.45, dark, 0.2, 0.25);
                tmp.outline(RGBA(10, 20, 16));
                c.paste(tmp, 0, 0);
            }
}

void shrine_floor(Canvas& c) {
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            int tx = x / 16, ty = y / 16, xx = x % 16, yy = y % 16;
            // Two by two slabs alternate, so the checkerboard continues correctly into the next
            // tile.
            bool dark = (tx + ty) % 2;
            RGBA base = dark ? RGBA(100, 90, 120) : RGBA(134, 124, 150);
            RGBA p = shade(base, (fbm(211, x, y) - 0.5) * 0.15);
            // The dark edge is tested after the light one and wins at the corners where both
            // apply; the single bright pixel just inside the light corner comes last.
            if (xx == 0 || yy == 0) p = shade(base, 0.18);
            if (xx == 15 || yy == 15) p = shade(base, -0.3);
            if (xx == 1 && yy == 1) p = shade(base, 0.25);
            c.set(x, y, p);
        }
}

void shrine_wall(Canvas& c) {
    // Courses of dressed blocks, the walls of the sealed hall seen from above.
    const Ramp blk = {{60, 52, 76}, {82, 72, 100}, {104, 94, 122}, {130, 120, 148}};
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            int row = y / 8, yy = y % 8;
            // Odd courses shift by half a block. Four courses of 8 rows fill the tile, so the
            // pattern also alternates from one tile to the one below.
            int xo = (row % 2) * 8, xx = wrap(x + xo, 16), col = wrap(x + xo) / 16;
            double v = 0.45 + 0.2 * hash01(221, col, row) + (fbm(222, x, y) - 0.5) * 0.25;
            if (yy == 0 || xx == 0) v += 0.3;
            // Row 6 and column 14 are the last ones before the joint at row 7 and column 15, so
            // each block has its shaded edge inside the joint.
            if (yy == 6 || xx == 14) v -= 0.25;
            RGBA p = pick(blk, v, x, y, 0.08);
            if (yy == 7 || xx == 15) p = RGBA(34, 28, 44);
            c.set(x, y, p);
        }
}

// ---------------------------------------------------------------------------
// Objects that stand on a cell (keyed: drawn over whatever ground lies there).

void altar_seal(Canvas& f) {
    // The sealing altar: a low round slab of pale stone cut with a ring of
    // glowing blue runes, a dragon's eye at its heart.
    const Ramp slab = {{92, 90, 104}, {120, 118, 132}, {150, 148, 160}, {184, 182, 192}};
    dome(f, 16, 17, 12.5, 10.5, slab, 0.1, 0.05);
    const RGBA glow(110, 200, 255), deep(50, 120, 210);
    // 48 steps around an ellipse with radii 8.5 and 7 lie close enough together to close the ring
    // after rounding. Each sixth one is nearly white, which gives eight bright points.
    for (int k = 0; k < 48; ++k) {
        const double a = 2 * PI * k / 48;
        const int x = int(std::lround(16 + 8.5 * std::cos(a))), y = int(std::lround(17 + 7 * std::sin(a)));
        f.set(x, y, k % 6 == 0 ? RGBA(220, 245, 255) : glow);
    }
    for (int k = 0; k < 6; ++k) {  // the runes on the ring
        // Turned by half a radian, so the first mark does not sit on the horizontal axis. Each
        // mark is a deep pixel with a glowing one above it.
        const double a = 2 * PI * k / 6 + 0.5;
        const int x = int(std::lround(16 + 5.5 * std::cos(a))), y = int(std::lround(17 + 4.5 * std::sin(a)));
        f.set(x, y, deep);
        f.set(x, y - 1, glow);
    }
    // Drawn last, over the middle of the slab, then lit with two single pixels.
    f.ellipse(16, 17, 2.6, 1.6, deep);  // the eye
    f.set(16, 17, RGBA(230, 250, 255));
    f.set(15, 17, glow);
}

void post(Canvas& f, int x, int y0, int y1) {
    // y1 is the first row not drawn: 18 and 30 fill rows 18 to 29. A post is three pixels wide,
    // light to dark from left to right.
    for (int y = y0; y < y1; ++y) {
        f.set(x, y, WOOD[2]);
        f.set(x + 1, y, WOOD[1]);
        f.set(x + 2, y, WOOD[0]);
    }
}

void shop_sign(Canvas& f) {
    // A standing board painted with a money bag: "goods sold here".
    post(f, 7, 18, 30);
    post(f, 22, 18, 30);
    // The board covers the top rows of the two posts, so they seem to stand behind it.
    box(f, 4, 5, 24, 16, {{112, 58, 36}, {150, 84, 48}, {186, 114, 64}});
    for (int x = 5; x < 27; ++x) f.set(x, 6, RGBA(206, 140, 84));
    // red and white awning strip on top
    for (int x = 3; x < 29; ++x)
        for (int y = 2; y < 6; ++y) f.set(x, y, ((x / 3) % 2) ? RGBA(226, 232, 236) : RGBA(200, 54, 60));
    // Repeats the stripe rule of the loop above, three columns to a stripe, with darker colours to
    // shade the lower edge. Both rules have to change together.
    for (int x = 3; x < 29; ++x) f.set(x, 5, ((x / 3) % 2) ? RGBA(180, 186, 196) : RGBA(150, 36, 46));
    // the bag
    dome(f, 16, 14.5, 5, 4.5, {{170, 120, 50}, {210, 160, 70}, {236, 200, 110}});
    f.set(15, 9, GOLD[1]);
    f.set(16, 9, GOLD[1]);
    f.set(17, 9, GOLD[1]);
    f.set(16, 10, GOLD[0]);
    f.set(14, 8, GOLD[2]);
    f.set(18, 8, GOLD[2]);
    // Three dark pixels make the mark on the bag, set after the dome that would cover them.
    f.set(16, 14, RGBA(120, 70, 30));
    f.set(16, 15, RGBA(120, 70, 30));
    f.set(15, 14, RGBA(120, 70, 30));
}

void trap(Canvas& f) {
    // A pressure plate of dark iron, nine spike holes, a red warning glyph.
    const Ramp iron = {{54, 52, 64}, {74, 72, 86}, {96, 94, 108}, {124, 122, 136}};
    for (int y = 6; y < 27; ++y)
        for (int x = 5; x < 27; ++x) {
            // Each term measures the distance from one corner along both axes. Below 3 it removes
            // 3 + 2 + 1 = 6 pixels per corner.
            bool cut = (x - 5) + (y - 6) < 3 || (26 - x) + (y - 6) < 3 || (x - 5) + (26 - y) < 3 ||
                       (26 - x) + (26 - y) < 3;  // clipped corners
            if (cut) continue;
            int k = 1;
            if (x == 5 || y == 6 || x == 6 || y == 7) k = 3;
            // Comes after the light test, so the dark lower and right edges win where they meet
            // the lit ones.
            if (x == 26 || y == 26) k = 0;
            // With dithering off, (k + 0.5) / 4 falls in the middle of band k, so this is exactly
            // iron[k].
            f.set(x, y, pick(iron, (k + 0.5) / 4.0, x, y, 0.0));
        }
    for (int i = 0; i < 4; ++i) {  // glyph: a ring of red marks between the holes
        f.set(15 + (i % 2), 8, RGBA(220, 60, 50));
        f.set(15 + (i % 2), 24, RGBA(220, 60, 50));
        f.set(7, 15 + (i % 2), RGBA(220, 60, 50));
        f.set(24, 15 + (i % 2), RGBA(220, 60, 50));
    }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // The holes stand at columns 10, 16 and 22 and rows 11, 16 and 21; the red marks lie
            // at the plate's edges, clear of them.
            int x = 10 + i * 6, y = 11 + j * 5;
            f.set(x, y, INK);  // the hole
            f.set(x + 1, y, INK);
            f.set(x, y + 1, INK);
            f.set(x + 1, y + 1, RGBA(40, 36, 48));
            f.set(x, y - 1, RGBA(226, 226, 236));  // a spike point glinting
            f.set(x + 1, y - 1, RGBA(170, 170, 184));
            f.set(x + 2, y + 1, iron[3]);
        }
}

void money_pile(Canvas& f) {
    // Gold coins with a few violet shards of yokai crystal among them.
    auto coin = [&](int x, int y) {
        // Each coin is a flat dome with one light and one dark pixel. The coins painted later
        // overlap the earlier ones, and the shards are painted over them.
        dome(f, x, y, 4.5, 3.2, GOLD, 0.05, 0.1);
        f.set(x - 1, y - 1, GOLD[3]);
        f.set(x, y, GOLD[0]);
    };
    coin(11, 23);
    coin(20, 24);
    coin(16, 20);
    coin(22, 19);
    coin(10, 18);
    auto shard = [&](double x, double y, double h) {
        // The whole kite first in the darker violet, then its left half in the lighter one; the
        // edge between them reads as the crystal's ridge.
        f.polygon({{x, y - h}, {x + 2.5, y}, {x, y + 2}, {x - 2.5, y}}, RGBA(120, 70, 190));
        f.polygon({{x, y - h}, {x, y + 2}, {x - 2.5, y}}, RGBA(170, 120, 240));
        f.set(int(x) - 1, int(y - h / 2), RGBA(230, 210, 255));
    };
    shard(15, 15, 8);
    shard(21, 14, 5);
}

void well(Canvas& f) {
    // Round stone well with a little roof and a bucket.
    post(f, 5, 5, 22);
    post(f, 24, 5, 22);
    for (int x = 3; x < 29; ++x) {  // roof
        for (int y = 1; y < 6; ++y) f.set(x, y, y == 1 ? ROOF[3] : (y < 4 ? ROOF[2] : ROOF[0]));
    }
    for (int x = 8; x < 24; ++x) f.set(x, 8, WOOD[1]);  // crossbar and rope
    for (int y = 9; y < 13; ++y) f.set(16, y, RGBA(200, 180, 140));
    // The stone ring painted below starts at row 14 and overwrites rows 14 and 15 of the bucket,
    // which is why the same box is drawn again after the loop.
    box(f, 14, 12, 5, 4, {WOOD[0], WOOD[1], WOOD[3]});
    // stone ring, front wall, dark water inside
    for (int y = 14; y < 31; ++y)
        for (int x = 3; x < 29; ++x) {
            // The ring is an ellipse around (16, 19), 13 wide and 5.5 high to each side. The front
            // wall hangs from its middle line, rows 19 to 28, at the full width of the ellipse.
            double dx = (x + 0.5 - 16) / 13, dy = (y + 0.5 - 19) / 5.5;
            bool top = dx * dx + dy * dy <= 1;
            bool front = std::abs(dx) <= 1 && y >= 19 && y < 29;
            if (!top && !front) continue;
            double bx = (x + 0.5 - 16) / 9.5, by = (y + 0.5 - 19) / 3.5;
            RGBA p;
            // Water is tested first, then the front wall, except where the ring still covers its
            // first two rows; what remains is the top of the rim. The upper part of the water is
            // darker, as if shaded by the far side.
            if (top && bx * bx + by * by <= 1) {
                p = (by < -0.3) ? RGBA(20, 30, 50) : RGBA(40, 70, 110);
            } else if (front && !(top && y < 21)) {
                // Courses are three rows high and shifted by half a stone, 3 of 6 pixels, from one
                // to the next.
                int row = (y - 19) / 3, xx = wrap(x + row * 3, 6);
                p = pick(STONE, 0.5 - 0.3 * std::abs(dx) + (xx == 0 ? -0.3 : 0) + ((y - 19) % 3 == 0 ? 0.2 : 0), x, y,
                         0.05);
                if ((y - 19) % 3 == 2) p = STONE[0];
            } else {
                p = pick(STONE, 0.7 - 0.3 * dx, x, y, 0.1);
            }
            f.set(x, y, p);
        }
    // water under the well's roof: the bucket hangs in front of it
    box(f, 14, 12, 5, 4, {WOOD[0], WOOD[1], WOOD[3]});
    f.set(15, 13, RGBA(120, 170, 220));
    f.set(16, 13, RGBA(120, 170, 220));
}

void signboard(Canvas& f) {
    post(f, 15, 16, 30);
    // The board is painted over the upper end of the post.
    box(f, 4, 5, 24, 13, {{112, 72, 40}, {164, 116, 66}, {200, 154, 96}});
    for (int y : {9, 12, 15})
        for (int x = 8; x < 24; ++x)
            if (!(y == 15 && x > 18) && (x + y) % 5 != 0) f.set(x, y, RGBA(80, 50, 30));
    f.set(6, 7, RGBA(90, 80, 80));  // nails
    f.set(25, 7, RGBA(90, 80, 80));
}

void stairs_down(Canvas& f) {
    // A stone-rimmed opening with steps going down into the dark.
    box(f, 3, 3, 26, 26, {{80, 80, 94}, {118, 118, 132}, {160, 160, 172}});
    for (int i = 0; i < 6; ++i) {
        int y = 6 + i * 4;
        // Runs from 0 on the first step to 1 on the last, so the steps fade from pale stone to
        // near black as they go down the picture.
        double t = i / 5.0;
        RGBA tread = mix(RGBA(150, 146, 150), RGBA(30, 26, 40), t);
        RGBA riser = mix(RGBA(96, 92, 104), RGBA(16, 14, 24), t);
        for (int x = 6; x < 26; ++x) {
            f.set(x, y, shade(tread, 0.1));
            f.set(x, y + 1, tread);
            f.set(x, y + 2, riser);
            f.set(x, y + 3, riser);
        }
    }
    for (int y = 6; y < 26; ++y) {  // side walls in shadow
        // Painted over the ends of the steps, which therefore have to come first. The right wall
        // is darker than the left.
        f.set(6, y, RGBA(40, 36, 52));
        f.set(25, y, RGBA(24, 22, 32));
    }
}

void stairs_up(Canvas& f) {
    // Stone steps climbing away from the viewer, narrowing toward the top,
    // the highest ones in the light from above.
    const Ramp step = {{84, 76, 88}, {128, 120, 126}, {176, 168, 166}, {222, 216, 206}};
    for (int i = 0; i < 5; ++i) {
        // Each step is five rows high and one pixel wider on each side than the one above: the top
        // step covers columns 9 to 22, the bottom one 5 to 26.
        int y = 4 + i * 5, inset = 4 - i;  // step 0 is the highest
        double lift = (4 - i) * 0.06;
        for (int x = 5 + inset; x < 27 - inset; ++x) {
            // Brightness falls by 0.12 per row of the tread, and the lift adds 0.24 on the top
            // step down to nothing on the lowest.
            for (int k = 0; k < 3; ++k) f.set(x, y + k, pick(step, 0.9 - 0.12 * k + lift, x, y + k, 0.1));
            f.set(x, y + 3, step[1]);
            f.set(x, y + 4, step[0]);
        }
        f.set(5 + inset, y, step[3]);
        f.set(26 - inset, y + 4, INK);
    }
    // The same columns as the top step, one row above it.
    for (int x = 9; x < 23; ++x) f.set(x, 3, RGBA(240, 236, 220));  // light from the floor above
}

void barrel(Canvas& f) {
    for (int y = 4; y < 29; ++y)
        for (int x = 7; x < 25; ++x) {
            double dx = (x + 0.5 - 16) / 9;
            // The half width as a fraction of 9 pixels: 1 at the middle row and about 0.88 near
            // the ends, which gives the sides their curve.
            double bulge = 1.0 - 0.12 * std::pow((y - 16.5) / 12.5, 2);
            if (std::abs(dx) > bulge) continue;
            // Dividing by bulge makes the shading follow the curved side. It runs from about 1 at
            // the left edge to 0.1 at the right.
            double v = 0.7 - 0.45 * (dx / bulge + 0.3);
            RGBA p = pick(WOOD, v, x, y, 0.1);
            if ((x - 7) % 4 == 0) p = shade(p, -0.15);
            // The hoops replace the wood completely, stave lines included, but keep the same light
            // from the left.
            if (y == 8 || y == 9 || y == 23 || y == 24)
                p = pick({{60, 58, 66}, {96, 94, 104}, {140, 138, 150}}, v, x, y);
            f.set(x, y, p);
        }
    dome(f, 16, 5.5, 8, 2.5, {WOOD[1], WOOD[2], WOOD[3]}, 0.1);  // lid
}

void pot(Canvas& f) {
    const Ramp clay = {{120, 64, 44}, {158, 90, 58}, {190, 120, 78}, {220, 156, 108}};
    dome(f, 16, 19, 10, 9.5, clay, 0, 0.15);
    // The neck is laid over the top of the round body, with light, middle and dark columns to
    // match its light.
    for (int y = 6; y < 12; ++y)
        for (int x = 12; x < 21; ++x) f.set(x, y, clay[x < 14 ? 3 : (x < 18 ? 2 : 1)]);
    for (int x = 10; x < 23; ++x) {
        f.set(x, 5, clay[3]);
        f.set(x, 6, clay[2]);
    }
    // Leaves the outermost pixels of the row above as clay, so the rim closes around the mouth;
    // the next line adds its far edge.
    for (int x = 11; x < 22; ++x) f.set(x, 5, RGBA(60, 30, 26));  // the dark mouth
    for (int x = 10; x < 23; x += 1) f.set(x, 4, clay[2]);
    // A decorated band across the belly in which each third pixel is light.
    for (int x = 8; x < 25; ++x) f.set(x, 19, (x % 3 == 0) ? RGBA(230, 200, 140) : clay[0]);
}

void counter(Canvas& f) {
    // Shop counter: a polished top seen from above and its panelled front;
    // it runs on into the counters beside it.
    for (int x = 0; x < S; ++x) {
        f.set(x, 6, WOOD[3]);
        for (int y = 7; y < 16; ++y) f.set(x, y, pick(WOOD, 0.6 + (tnoise(231, x, y * 4, 8) - 0.5) * 0.4, x, y, 0.05));
        f.set(x, 16, WOOD[0]);
        f.set(x, 17, INK);
        for (int y = 18; y < 30; ++y) {
            int xx = x % 16;
            RGBA p = WOOD[1];
            if (xx == 2 || y == 19) p = WOOD[0];
            if (xx == 13 || y == 27) p = WOOD[2];
            // Later tests win, so the frame covers the inner lines of the panels. The front
            // repeats after 16 columns, two panels per chip.
            if (xx < 2 || xx > 13 || y == 18 || y > 27) p = RGBA(120, 78, 46);
            f.set(x, y, p);
        }
    }
}

// Leaves the canvas clear, so save_chip turns it into background throughout and the chip shows
// nothing on the map.
void blank(Canvas&) {}

// ---------------------------------------------------------------------------
// Items: the foods and dolls of item.dat, shown where they lie.

void pollen(Canvas& f) {
    // A lump of bee pollen: a heap of tiny golden pellets.
    const Ramp pel = {{180, 110, 20}, {220, 150, 30}, {246, 190, 60}, {255, 226, 120}};
    const double p[][2] = {{11, 21}, {15, 22}, {19, 22}, {22, 20}, {13, 18}, {17, 18},
                           {21, 17}, {10, 17}, {15, 15}, {19, 14}, {16, 12}, {12, 14}};
    // Twelve small domes that overlap in the order of the list; the darker orange flecks are set
    // on top of the finished heap.
    for (const auto& q : p) dome(f, q[0], q[1], 3.2, 3.0, pel, 0, 0.1);
    f.set(13, 20, RGBA(230, 120, 40));
    f.set(18, 16, RGBA(230, 120, 40));
    f.set(20, 20, RGBA(200, 90, 30));
}

void crab_apple(Canvas& f) {
    // A small red crab apple with its stalk and a leaf.
    dome(f, 16, 19, 7, 6.5, {{130, 24, 36}, {176, 36, 44}, {214, 60, 56}, {240, 120, 100}}, 0, 0.12);
    f.set(13, 16, RGBA(255, 220, 210));
    f.set(14, 16, RGBA(250, 180, 160));
    // The two upper pixels sit one column further right, so the stalk bends.
    for (int y = 9; y < 14; ++y) f.set(16 + (y < 11 ? 1 : 0), y, BARK[1]);
    f.polygon({{18, 11}, {23, 8}, {24, 10}, {20, 12}}, LEAF[3]);
    f.set(20, 10, LEAF[4]);
}

void dango(Canvas& f) {
    // The skewer runs along x + y = 32 and the three balls have their centres on the same line, at
    // (11, 21), (16.5, 15.5) and (22, 10). They are painted after it and hide its middle.
    for (int i = 0; i < 22; ++i) f.set(6 + i, 26 - i, WOOD[2]);  // skewer
    const Ramp cols[] = {{{190, 110, 130}, {230, 150, 170}, {250, 200, 210}},
                         {{200, 196, 186}, {236, 232, 222}, {252, 252, 246}},
                         {{90, 140, 70}, {130, 180, 90}, {180, 216, 140}}};
    for (int i = 0; i < 3; ++i) dome(f, 11 + i * 5.5, 21 - i * 5.5, 4.2, 4.2, cols[i], 0, 0.1);
}

void herb(Canvas& f) {
    // A sprig of healing herb.
    for (int y = 10; y < 28; ++y) f.set(16 - (y > 22 ? 1 : 0), y, RGBA(90, 130, 60));
    // dir is -1 for a leaf to the left and 1 for one to the right. The leaf at (16, 24) with
    // length 8 to the left has its tip at (8, 23); its darker vein stops at nine tenths of that.
    auto leaf = [&](double x, double y, double dir, double len) {
        f.polygon({{x, y}, {x + dir * len * 0.5, y - 3}, {x + dir * len, y - 1}, {x + dir * len * 0.5, y + 1.5}},
                  LEAF[3]);
        f.line(x, y, x + dir * len * 0.9, y - 1, LEAF[2]);
    };
    leaf(16, 24, -1, 8);
    leaf(16, 21, 1, 8);
    leaf(16, 17, -1, 7);
    leaf(16, 14, 1, 6);
    f.polygon({{16, 6}, {18.5, 10}, {16, 13}, {13.5, 10}}, LEAF[4]);
}

void power_fruit(Canvas& f) {
    // A fiery orange fruit with a crown of leaves.
    dome(f, 16, 19, 7.5, 7, {{170, 60, 20}, {214, 96, 30}, {244, 140, 50}, {255, 200, 110}}, 0, 0.12);
    // The crown goes over the finished fruit, the darker outer leaves before the lighter middle
    // one.
    f.polygon({{12, 12}, {16, 8}, {20, 12}, {16, 14}}, LEAF[2]);
    f.polygon({{14, 12}, {16, 6}, {18, 12}}, LEAF[3]);
    f.set(13, 16, RGBA(255, 240, 200));
    f.set(19, 23, RGBA(150, 40, 16));
    f.set(17, 24, RGBA(150, 40, 16));
}

void iron_beans(Canvas& f) {
    // A pod split open on three blue-grey beans as hard as iron.
    f.polygon({{5, 22}, {16, 15}, {27, 12}, {24, 17}, {13, 24}}, RGBA(120, 150, 80));
    // Shares its upper edge with the pod and is painted over it, so it reads as the lit half of
    // the shell. The beans then cover both.
    f.polygon({{5, 22}, {16, 15}, {27, 12}, {16, 17}}, RGBA(150, 186, 100));
    const Ramp bean = {{60, 70, 96}, {96, 108, 136}, {140, 152, 180}, {200, 210, 230}};
    dome(f, 11, 20, 3.5, 3, bean);
    dome(f, 16.5, 17.5, 3.5, 3, bean);
    dome(f, 22, 15, 3.5, 3, bean);
}

void mushroom(Canvas& f) {
    // A violet-capped mushroom that glows faintly with yokai power.
    for (int y = 16; y < 27; ++y)
        for (int x = 13; x < 20; ++x)
            f.set(x, y, x < 15 ? RGBA(250, 246, 230) : (x < 18 ? RGBA(226, 218, 200) : RGBA(190, 180, 166)));
    // The cap is painted over the top of the stem; the dark line after it marks the shaded
    // underside.
    dome(f, 16, 13, 10, 6.5, {{90, 40, 120}, {126, 60, 160}, {160, 90, 200}, {200, 140, 232}}, 0, 0.12);
    for (int x = 7; x < 26; ++x) f.set(x, 16, RGBA(80, 36, 104));
    for (auto p : {std::pair{11, 11}, {17, 9}, {21, 12}, {14, 14}}) {
        f.set(p.first, p.second, RGBA(240, 230, 250));
        f.set(p.first + 1, p.second, RGBA(210, 190, 240));
    }
}

void wind_fruit(Canvas& f) {
    // A pale green seed on two wings: eaten, it puts the wind in one's feet.
    f.polygon({{15, 18}, {5, 10}, {3, 14}, {12, 20}}, RGBA(180, 230, 210));
    f.polygon({{17, 18}, {27, 10}, {29, 14}, {20, 20}}, RGBA(150, 210, 196));
    f.line(15, 18, 5, 11, RGBA(120, 180, 166));
    f.line(17, 18, 27, 11, RGBA(110, 170, 156));
    // Painted last, so the seed hides the places where the wings and their veins begin.
    dome(f, 16, 20, 4.5, 4.5, {{40, 130, 110}, {70, 170, 140}, {120, 210, 180}, {200, 246, 226}});
}

void antidote(Canvas& f) {
    // A bundle of bitter leaves tied with a red string.
    for (int i = 0; i < 3; ++i) {
        // The three leaves stand at 11, 16 and 21 and each is two pixels shorter than the one to
        // its left. The middle one has a lighter colour to set it apart from its neighbours.
        double ox = 11 + i * 5;
        f.polygon({{ox, 26}, {ox - 4, 14}, {ox, 5 + i * 2}, {ox + 4, 14}},
                  i == 1 ? RGBA(70, 150, 120) : RGBA(50, 120, 96));
        f.line(ox, 25, ox, 8 + i * 2, RGBA(30, 90, 70));
    }
    // The string crosses the finished leaves, and its loose end hangs down to the right.
    for (int x = 9; x < 24; ++x) f.set(x, 21, RGBA(210, 50, 60));
    f.set(24, 22, RGBA(210, 50, 60));
    f.set(25, 23, RGBA(210, 50, 60));
}

void eye_herb(Canvas& f) {
    // A stalk with a clear white bloom, used to wash the eyes.
    f.line(16, 28, 16, 14, RGBA(90, 130, 60), 1.4);
    f.polygon({{16, 22}, {9, 19}, {12, 23}}, LEAF[3]);
    f.polygon({{16, 25}, {23, 21}, {20, 26}}, LEAF[2]);
    for (int i = 0; i < 5; ++i) {
        // y grows downward, so -PI / 2 points straight up and the first petal stands at (16, 6.8).
        // The others follow in steps of 72 degrees, and the golden centre covers their inner ends.
        double t = -PI / 2 + i * 2 * PI / 5;
        dome(f, 16 + 4.2 * std::cos(t), 11 + 4.2 * std::sin(t), 3, 3,
             {{190, 200, 220}, {226, 232, 246}, {250, 252, 255}});
    }
    dome(f, 16, 11, 2.2, 2.2, GOLD);
}

void salt(Canvas& f) {
    // A heap of purifying salt on a folded white paper.
    f.polygon({{4, 22}, {16, 16}, {28, 22}, {16, 28}}, RGBA(236, 232, 220));
    f.polygon({{16, 28}, {28, 22}, {27, 24}, {16, 30}}, RGBA(196, 190, 176));
    for (int y = 10; y < 24; ++y)
        for (int x = 8; x < 25; ++x) {
            // The height of the heap over this column, falling evenly from 13.5 in the middle to 0
            // at 8.5 pixels to the side. At x = 15 it is about 12.7, so salt begins at row 11.
            double h = 13.5 * (1 - std::abs(x + 0.5 - 16) / 8.5);
            if (y + 0.5 < 24 - h) continue;
            double v = 0.75 - 0.05 * (x - 16) + (hash01(241, x, y) - 0.5) * 0.3;
            f.set(x, y, pick({{190, 196, 210}, {220, 226, 236}, {246, 248, 252}}, v, x, y, 0.1));
        }
}

void ginger_tea(Canvas& f) {
    // A steaming cup of ginger tea.
    for (int y = 14; y < 27; ++y)
        for (int x = 8; x < 24; ++x) {
            // Below row 22 each row loses one more pixel on both sides: row 23 spans columns 9 to
            // 22 and row 26 only 12 to 19.
            if (y > 22 && (x < 8 + (y - 22) || x > 23 - (y - 22))) continue;
            f.set(x, y, pick({{120, 130, 150}, {170, 178, 196}, {220, 226, 236}}, 0.8 - (x - 8) / 16.0, x, y, 0.1));
        }
    for (int y = 16; y < 22; ++y) {
        // The handle is two upright lines with column 25 left clear between them; the outline
        // added in save_chip fills that gap with ink.
        f.set(24, y, RGBA(170, 178, 196));
        f.set(26, y, RGBA(140, 150, 170));
    }
    f.set(25, 16, RGBA(170, 178, 196));
    f.set(25, 21, RGBA(150, 160, 180));
    dome(f, 16, 14, 8, 2.5, {{176, 120, 40}, {206, 150, 60}, {230, 184, 96}});
    for (int i = 0; i < 7; ++i) {  // steam
        // Two wisps of seven pixels rise from just above the cup. The added 2 puts the second out
        // of step with the first.
        f.set(12 + int(std::lround(1.5 * std::sin(i * 1.1))), 10 - i, RGBA(236, 240, 246));
        f.set(19 + int(std::lround(1.5 * std::sin(i * 1.1 + 2))), 11 - i, RGBA(236, 240, 246));
    }
}

// Dolls: a little wooden figure with a round head; each kind is told apart by
// its robe and what it carries.
void doll_base(Canvas& f, const Ramp& robe, RGBA hair) {
    const Ramp skin = {{210, 160, 130}, {240, 200, 170}, {252, 228, 206}};
    for (int y = 15; y < 28; ++y)
        for (int x = 10; x < 23; ++x) {
            // The half width grows from 4 at the shoulders to 7 at the hem, so the robe widens
            // downward.
            double w = 4 + (y - 15) * 0.25;
            if (std::abs(x + 0.5 - 16) > w) continue;
            // The fraction goes from 0 at the left edge of this row to 1 at its right, so the
            // light falls from 0.8 to 0.1 whatever the width.
            f.set(x, y, pick(robe, 0.8 - (x + 0.5 - 16 + w) / (2 * w) * 0.7, x, y, 0.1));
        }
    for (int x = 11; x < 22; ++x) f.set(x, 27, robe[0]);
    dome(f, 16, 10, 6, 5.5, skin, 0.05, 0.1);
    for (int y = 4; y < 9; ++y)
        for (int x = 10; x < 23; ++x) {
            double dx = (x + 0.5 - 16) / 6.2, dy = (y + 0.5 - 10) / 5.8;
            // The ellipse is slightly larger than the head so that no skin shows around the hair.
            // The fringe ends at row 7, and at row 6 over the middle of the forehead.
            if (dx * dx + dy * dy <= 1 && y < 8 - (std::abs(x + 0.5 - 16) < 2 ? 1 : 0)) f.set(x, y, hair);
        }
    // The face comes last here. The painters of the single dolls call this function first and draw
    // over it, so moving a feature also affects the ones that cover it.
    f.set(14, 11, INK);  // eyes and cheeks
    f.set(18, 11, INK);
    f.set(13, 13, RGBA(236, 140, 140));
    f.set(19, 13, RGBA(236, 140, 140));
    f.set(16, 13, RGBA(180, 80, 80));
}

void doll_fullness(Canvas& f) {
    // Round and well fed: hunger keeps away from its owner.
    doll_base(f, {{190, 100, 30}, {230, 140, 50}, {250, 190, 90}}, RGBA(50, 40, 40));
    // Painted over the front of the robe, followed by three dark pixels for the seaweed.
    dome(f, 16, 21, 3, 2.5, {{230, 220, 200}, {250, 246, 236}});  // a rice ball in its arms
    f.set(15, 22, RGBA(40, 50, 40));
    f.set(16, 22, RGBA(40, 50, 40));
    f.set(17, 22, RGBA(40, 50, 40));
}

void doll_guard(Canvas& f) {
    doll_base(f, {{40, 70, 140}, {60, 100, 180}, {110, 150, 220}}, RGBA(40, 34, 50));
    // The staff moves one column outward from row 17 on, to stay beside the widening robe.
    for (int y = 14; y < 27; ++y) f.set(21 + (y < 17 ? 0 : 1), y, RGBA(200, 200, 210));  // a staff
    f.set(21, 13, GOLD[2]);
    for (int x = 12; x < 21; ++x) f.set(x, 20, GOLD[1]);  // sash
}

void doll_poison(Canvas& f) {
    doll_base(f, {{40, 110, 70}, {60, 150, 90}, {120, 196, 130}}, RGBA(40, 34, 50));
    // The charm lies on the robe, so it has to follow doll_base; two red pixels stand for its
    // writing.
    f.polygon({{13, 19}, {16, 17}, {19, 19}, {16, 24}}, RGBA(250, 250, 240));  // a ward charm
    f.set(16, 20, RGBA(200, 40, 50));
    f.set(16, 21, RGBA(200, 40, 50));
}

void doll_blind(Canvas& f) {
    doll_base(f, {{80, 80, 96}, {116, 116, 134}, {160, 160, 180}}, RGBA(220, 220, 230));
    // Covers row 11, where doll_base put the eyes, and reaches past the head so the band stands
    // out; the two pixels to the right are the ends of its knot.
    for (int x = 10; x < 23; ++x) f.set(x, 11, INK);  // a blindfold
    for (int x = 10; x < 23; ++x) f.set(x, 10, RGBA(60, 56, 70));
    f.set(23, 12, INK);
    f.set(24, 13, INK);
}

void doll_curse(Canvas& f) {
    // A straw doll with a nail through it.
    const Ramp straw = {{150, 116, 50}, {190, 156, 72}, {226, 196, 110}};
    // Built without doll_base, because the body is a straight bundle with arms and not a robe.
    dome(f, 16, 9, 5, 5, straw, 0, 0.2);
    for (int y = 13; y < 28; ++y)
        for (int x = 12; x < 21; ++x)
            f.set(x, y, pick(straw, 0.3 + 0.5 * hash01(251, x, 0) + (y % 3 == 0 ? -0.2 : 0), x, y, 0.1));
    for (int x = 6; x < 27; ++x) {  // arms
        f.set(x, 16, straw[1]);
        f.set(x, 17, straw[0]);
    }
    for (int x = 12; x < 21; ++x) f.set(x, 14, RGBA(200, 50, 50));  // the binding cords
    for (int x = 12; x < 21; ++x) f.set(x, 23, RGBA(200, 50, 50));
    // The nail and its head lie on one slanted line, x + y = 36, from (14, 22) up to (22, 14).
    for (int i = 0; i < 7; ++i) f.set(14 + i, 22 - i, RGBA(170, 170, 184));  // the nail
    f.set(21, 15, RGBA(230, 230, 240));
    f.set(22, 14, RGBA(230, 230, 240));
    f.set(14, 9, INK);
    f.set(18, 9, INK);
}

void doll_bind(Canvas& f) {
    doll_base(f, {{130, 40, 40}, {170, 60, 56}, {210, 100, 80}}, RGBA(40, 34, 50));
    for (int i = 0; i < 3; ++i)  // wound round with rope
        for (int x = 10; x < 23; ++x) f.set(x, 17 + i * 3 + (x % 4 == 0), RGBA(226, 196, 130));
}

void candy(Canvas& f) {
    // An amber candy twisted up in a paper wrapper: sucked slowly, it eases
    // limbs that will not move.
    f.polygon({{4, 11}, {11, 15}, {11, 19}, {4, 23}, {6, 17}}, RGBA(236, 226, 236));
    f.polygon({{28, 11}, {21, 15}, {21, 19}, {28, 23}, {26, 17}}, RGBA(236, 226, 236));
    f.line(5, 13, 10, 16, RGBA(200, 180, 200));
    f.line(27, 21, 22, 18, RGBA(200, 180, 200));
    // Covers the inner ends of the two wrapper pieces, which are therefore drawn first.
    dome(f, 16, 17, 6.5, 5.5, {{170, 90, 20}, {214, 130, 30}, {240, 176, 60}, {255, 224, 150}}, 0, 0.08);
    // i % 2 switches between the upper and lower edge: (13, 14), (15, 19), (17, 14), (19, 19).
    for (int i = 0; i < 4; ++i) f.set(13 + i * 2, 14 + (i % 2) * 5, RGBA(150, 70, 14));  // the twist's stripes
    f.set(13, 15, RGBA(255, 246, 220));
    f.set(14, 15, RGBA(255, 236, 200));
}

void mochi(Canvas& f) {
    // A round white rice cake on an oak leaf, stamped with a red seal that
    // wards off curses.
    f.polygon({{4, 22}, {10, 17}, {22, 16}, {29, 20}, {24, 26}, {10, 27}}, LEAF[2]);
    f.line(6, 22, 27, 20, LEAF[0]);
    // The cake is painted over the leaf and its vein, so only the leaf's rim stays visible. The
    // slight bias keeps the cake close to white.
    dome(f, 16, 18, 8.5, 6, {{200, 196, 190}, {228, 226, 222}, {246, 246, 242}, {255, 255, 255}}, 0.05, 0.05);
    f.polygon({{14, 16}, {18, 16}, {18, 20}, {14, 20}}, RGBA(200, 40, 50));  // the seal
    f.set(15, 17, RGBA(250, 220, 220));
    f.set(16, 18, RGBA(250, 220, 220));
    f.set(17, 17, RGBA(250, 220, 220));
}

void doll_ward(Canvas& f) {
    // A shrine maiden in white and red, holding up a wand of paper streamers
    // that no spirit comes near.
    doll_base(f, {{170, 40, 44}, {206, 60, 56}, {236, 104, 90}}, RGBA(30, 26, 40));
    for (int y = 15; y < 21; ++y)
        for (int x = 13; x < 20; ++x)
            if (std::abs(x + 0.5 - 16) < 3.6 - (y - 15) * 0.2) f.set(x, y, RGBA(246, 244, 240));  // white upper robe
    f.line(22, 26, 24, 8, WOOD[2], 1.2);                                                          // the wand
    f.polygon({{24, 8}, {28, 11}, {25, 12}, {28, 15}, {24, 15}}, RGBA(250, 250, 246));
    f.set(25, 10, RGBA(200, 196, 186));
    f.set(25, 14, RGBA(200, 196, 186));
}

void doll_warm(Canvas& f) {
    // Snug in a padded jacket and a knitted scarf: no chill gets through.
    doll_base(f, {{120, 80, 40}, {160, 112, 60}, {200, 150, 90}}, RGBA(50, 40, 40));
    // Rows 16, 19, 22 and 25. The scarf painted next covers the first of them.
    for (int y = 16; y < 27; y += 3)  // the padding's quilted rows
        for (int x = 11; x < 22; ++x) f.set(x, y, RGBA(110, 72, 36));
    for (int x = 10; x < 23; ++x) {  // the scarf
        f.set(x, 15, RGBA(60, 120, 190));
        f.set(x, 16, RGBA(44, 96, 160));
    }
    // The hanging end of the scarf, striped by odd and even rows.
    for (int y = 17; y < 23; ++y) f.set(20, y, y % 2 ? RGBA(60, 120, 190) : RGBA(240, 240, 246));
}

void doll_dragon(Canvas& f) {
    // A little jade dragon coiled round a pearl; used, its speed sweeps the
    // foes aside.
    const Ramp jade = {{30, 100, 80}, {44, 140, 104}, {70, 176, 126}, {140, 216, 170}};
    for (int i = 0; i < 40; ++i) {  // the coiled body, tail to neck
        // Forty domes close together look like one body. t goes from 0 at the tail to 1 at the
        // neck, while the dome's radius grows from 1.8 to 3 and the coil tightens by 30 percent
        // sideways.
        const double t = i / 39.0;
        const double a = PI * (0.2 + 1.6 * t);
        dome(f, 16 + 8 * std::cos(a) * (1 - 0.3 * t), 19 + 6 * std::sin(a) * (1 - 0.2 * t), 3 - 1.2 * (1 - t),
             3 - 1.2 * (1 - t), jade, 0, 0.05);
    }
    dome(f, 16, 19, 3.2, 3.2, {{200, 200, 220}, {236, 236, 246}, {255, 255, 255}});  // the pearl
    dome(f, 22, 9, 4.5, 3.5, jade, 0.1, 0.05);                                       // the head
    f.line(20, 6, 17, 2, GOLD[2], 1.0);                                              // horns
    f.line(23, 6, 23, 2, GOLD[2], 1.0);
    f.set(23, 9, GOLD[3]);
    f.set(24, 9, INK);
    f.line(26, 10, 29, 8, RGBA(230, 80, 60));  // a flicker of tongue
}

void doll_ogre(Canvas& f) {
    // A red ogre with a horn and an iron club: used, its strength strikes.
    doll_base(f, {{120, 90, 40}, {170, 130, 60}, {210, 176, 90}}, RGBA(40, 30, 30));
    // Has the place and size of the head in doll_base and hides the skin, eyes and mouth painted
    // there. The hair is painted once more afterwards because this dome covers it too.
    dome(f, 16, 10, 6, 5.5, {{150, 40, 36}, {196, 60, 50}, {230, 100, 80}}, 0.05, 0.1);  // red face
    for (int y = 4; y < 8; ++y)
        for (int x = 10; x < 23; ++x) {
            double dx = (x + 0.5 - 16) / 6.2, dy = (y + 0.5 - 10) / 5.8;
            if (dx * dx + dy * dy <= 1) f.set(x, y, RGBA(40, 30, 30));
        }
    f.polygon({{15, 5}, {16, 0}, {17.5, 5}}, RGBA(240, 230, 200));  // the horn
    // Yellow eyes with the pupils one row below them, set on the new red face.
    f.set(14, 10, RGBA(250, 220, 60));
    f.set(18, 10, RGBA(250, 220, 60));
    f.set(14, 11, INK);
    f.set(18, 11, INK);
    for (int x = 14; x < 19; ++x) f.set(x, 13, RGBA(250, 250, 240));     // bared teeth
    for (int x = 11; x < 22; x += 2) f.set(x, 20, RGBA(246, 240, 200));  // tiger-skin stripes
    f.line(24, 27, 26, 12, RGBA(90, 90, 104), 2.4);                      // the club
    // Spikes on the right side of the club, three rows apart.
    for (int y = 14; y < 24; y += 3) f.set(27, y, RGBA(200, 200, 214));
}

// ---------------------------------------------------------------------------
// The chip table: chip number = position in this table = line of mapchip.dat.
// The game fixes a few numbers: 3 the shop, 5 the trap, 7 money, 20 and 21
// the foods dropped by enemies, 41 the counter one talks across.

struct Chip {
    // Becomes the file name, so two chips with the same name would write to the same picture.
    const char* name;
    // It also decides which check save_chip makes: an empty corner for keyed chips, no transparent
    // pixel for the others.
    bool keyed;  // drawn over terrain, magenta background
    void (*paint)(Canvas&);
};

// Add new chips at the end: inserting one shifts the numbers of those after it. The position does
// not affect the pictures, since save_chip uses only the name and gives each painter a fresh
// canvas.
const Chip CHIPS[] = {
    /*  0 */ {"grass", false, grass},
    /*  1 */ {"grass_flowers", false, grass_flowers},
    /*  2 */ {"path", false, dirt_path},
    /*  3 */ {"shop", true, shop_sign},
    /*  4 */ {"sand", false, sand},
    /*  5 */ {"trap", true, trap},
    /*  6 */ {"deep_sand", false, deep_sand},
    /*  7 */ {"money_pile", true, money_pile},
    /*  8 */ {"water", false, water},
    /*  9 */ {"shore_n", false, shore_n},
    /* 10 */ {"shore_s", false, shore_s},
    /* 11 */ {"shore_w", false, shore_w},
    /* 12 */ {"shore_e", false, shore_e},
    /* 13 */ {"shore_nw", false, shore_nw},
    /* 14 */ {"shore_ne", false, shore_ne},
    /* 15 */ {"shore_sw", false, shore_sw},
    /* 16 */ {"shore_se", false, shore_se},
    /* 17 */ {"bridge", false, bridge},
    /* 18 */ {"tree", false, tree},
    /* 19 */ {"bush", false, bush},
    /* 20 */ {"pollen", true, pollen},
    /* 21 */ {"crab_apple", true, crab_apple},
    /* 22 */ {"rock", false, rock},
    /* 23 */ {"fence_h", false, fence_h},
    /* 24 */ {"fence_v", false, fence_v},
    /* 25 */ {"stone_wall", false, stone_wall},
    /* 26 */ {"roof", false, roof},
    /* 27 */ {"roof_left", false, roof_left},
    /* 28 */ {"roof_right", false, roof_right},
    /* 29 */ {"roof_eave", false, roof_eave},
    /* 30 */ {"house_wall", false, house_wall},
    /* 31 */ {"house_window", false, house_window},
    /* 32 */ {"house_door", false, house_door},
    /* 33 */ {"well", true, well},
    /* 34 */ {"signboard", true, signboard},
    /* 35 */ {"floor_wood", false, floor_wood},
    /* 36 */ {"wall_inner", false, wall_inner},
    /* 37 */ {"stairs_down", true, stairs_down},
    /* 38 */ {"stairs_up", true, stairs_up},
    /* 39 */ {"barrel", true, barrel},
    /* 40 */ {"pot", true, pot},
    /* 41 */ {"counter", true, counter},
    /* 42 */ {"paving", false, paving},
    /* 43 */ {"rogue_floor", false, rogue_floor},
    /* 44 */ {"rogue_wall", false, rogue_wall},
    /* 45 */ {"cave_floor", false, cave_floor},
    /* 46 */ {"cave_wall", false, cave_wall},
    /* 47 */ {"forest_floor", false, forest_floor},
    /* 48 */ {"forest_wall", false, forest_wall},
    /* 49 */ {"shrine_floor", false, shrine_floor},
    /* 50 */ {"shrine_wall", false, shrine_wall},
    /* 51 */ {"swamp", false, swamp},
    /* 52 */ {"carpet", false, carpet},
    /* 53 */ {"dango", true, dango},
    /* 54 */ {"herb", true, herb},
    /* 55 */ {"power_fruit", true, power_fruit},
    /* 56 */ {"iron_beans", true, iron_beans},
    /* 57 */ {"mushroom", true, mushroom},
    /* 58 */ {"wind_fruit", true, wind_fruit},
    /* 59 */ {"antidote", true, antidote},
    /* 60 */ {"eye_herb", true, eye_herb},
    /* 61 */ {"salt", true, salt},
    /* 62 */ {"ginger_tea", true, ginger_tea},
    /* 63 */ {"doll_fullness", true, doll_fullness},
    /* 64 */ {"doll_guard", true, doll_guard},
    /* 65 */ {"doll_poison", true, doll_poison},
    /* 66 */ {"doll_blind", true, doll_blind},
    /* 67 */ {"doll_curse", true, doll_curse},
    /* 68 */ {"doll_bind", true, doll_bind},
    /* 69 */ {"blank", true, blank},
    /* 70 */ {"roof_ridge", false, roof_ridge},
    /* 71 */ {"bridge_v", false, bridge_v},
    /* 72 */ {"roof_ridge_left", false, roof_ridge_left},
    /* 73 */ {"roof_ridge_right", false, roof_ridge_right},
    /* 74 */ {"altar_seal", true, altar_seal},
    /* 75 */ {"candy", true, candy},
    /* 76 */ {"mochi", true, mochi},
    /* 77 */ {"doll_ward", true, doll_ward},
    /* 78 */ {"doll_warm", true, doll_warm},
    /* 79 */ {"doll_dragon", true, doll_dragon},
    /* 80 */ {"doll_ogre", true, doll_ogre},
};

void save_chip(const Chip& chip, const std::string& out) {
    // Both checks below rely on this clear start: what a painter leaves out is still transparent
    // afterwards.
    Canvas c(S, S, CLEAR);
    chip.paint(c);
    if (chip.keyed) {
        // every figure gets its dark outline; a figure reaching the cell's side
        // (the counter) stays open there and joins its neighbour
        c.outline(INK);
        // Must follow outline: flatten makes each pixel opaque, and an outline drawn after it
        // would find no empty neighbours to fill.
        c.flatten(KEY);
        // If the figure or its ink reached pixel (0, 0), the picture would be keyed on the wrong
        // colour. The exception stops the run, and main reports it with the chip's name.
        if (!(c.get(0, 0) == KEY)) throw std::runtime_error(std::string("chip not keyed at its corner: ") + chip.name);
    } else {
        for (int y = 0; y < S; ++y)
            for (int x = 0; x < S; ++x)
                if (c.get(x, y).a != 255)
                    throw std::runtime_error(std::string("terrain chip with a hole: ") + chip.name);
    }
    c.save_png(art::out_path(out, "mapchip", std::string(chip.name) + ".png"));
}

// ---------------------------------------------------------------------------
// Window icon, menu cursor and the enemies' energy ball.

void paint_icon(const std::string& out) {
    // A leather coin pouch on a plain night-blue ground.
    Canvas c(S, S, RGBA(36, 44, 78));
    // x + y runs from 0 to 62, so the mix goes from the lighter blue at the top left to the darker
    // at the lower right.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) c.set(x, y, mix(RGBA(52, 62, 104), RGBA(28, 32, 60), (x + y) / 62.0));
    // The pouch gets its own clear canvas so that it can be outlined before it is laid on the
    // opaque ground.
    Canvas f(S, S, CLEAR);
    const Ramp leather = {{96, 54, 30}, {132, 78, 42}, {168, 106, 58}, {204, 144, 88}};
    dome(f, 16, 20, 11, 9.5, leather, 0, 0.15);
    // The neck overlaps the top of the round body and the two ears spread from it; the drawstring
    // is set after them so that it crosses the neck.
    f.polygon({{11, 12}, {16, 9}, {21, 12}, {19, 14}, {13, 14}}, leather[1]);
    f.polygon({{9, 6}, {13, 9}, {16, 9}, {13, 11}}, leather[2]);
    f.polygon({{23, 6}, {19, 9}, {16, 9}, {19, 11}}, leather[1]);
    for (int x = 11; x < 22; ++x) f.set(x, 13, GOLD[2]);  // drawstring
    f.set(21, 14, GOLD[2]);
    f.set(22, 15, GOLD[1]);
    f.set(22, 16, GOLD[2]);
    dome(f, 23, 25, 4, 3, GOLD, 0.05);  // a coin spilling out
    f.set(22, 24, GOLD[3]);
    f.outline(INK);
    c.paste(f, 0, 0);
    c.save_png(art::out_path(out, "mapchip", "money.png"));
}

void paint_cursor(const std::string& out) {
    // A white gloved hand pointing right.
    Canvas c(16, 16, CLEAR);
    bitmap(c, 0, 0,
           {
               "................",
               "................",
               "................",
               "....oooo........",
               "...owwwwooooooo.",
               ".oowwwwwwwwwwwwo",
               "obowwwwwssssssso",
               "obowwwwwoooooo..",
               "obowwwwwwwso....",
               "obowwwwsooo.....",
               "obowwwwwwso.....",
               "obooswwsoo......",
               ".oo.ossso.......",
               ".....ooo........",
               "................",
               "................",
           },
           {{'o', INK}, {'w', RGBA(250, 250, 246)}, {'s', RGBA(190, 196, 214)}, {'b', RGBA(70, 110, 200)}});
    // No outline call is needed because the drawing holds its own ink pixels. The top left
    // character is '.', so the corner takes the key colour.
    c.flatten(KEY);
    c.save_png(art::out_path(out, "data", "cursor2.png"));
}

void paint_bullet(const std::string& out) {
    // A ball of violet energy; drawn without a colour key, so its glow fills
    // the picture to the corners.
    const int N = 16;
    // Starts clear, but the loop sets each pixel to an opaque colour, so neither a key nor flatten
    // is needed.
    Canvas c(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // The distance from the middle as a fraction of the 8-pixel radius. A corner pixel
            // gets about 1.33, so the glow outside the ball is mixed by about 0.78 toward its
            // darkest tone there.
            double dx = x + 0.5 - 8, dy = y + 0.5 - 8, d = std::hypot(dx, dy) / 8.0;
            // Measured from (6, 6), up and to the left of the middle. The limit of 0.22 is about
            // 1.8 pixels.
            double hl = std::hypot(dx + 2, dy + 2) / 8.0;  // hot spot toward the light
            RGBA p;
            if (d > 1.0) p = mix(RGBA(84, 30, 120), RGBA(40, 16, 70), (d - 1.0) / 0.42);
            else if (d > 0.8) p = RGBA(150, 60, 200);
            else if (d > 0.55) p = RGBA(206, 110, 240);
            else p = RGBA(246, 200, 255);
            if (hl < 0.22) p = RGBA(255, 255, 255);
            // dithered edge of the glow
            if (d > 0.75 && d < 0.85 && bayer(x, y) < 0.5) p = RGBA(206, 110, 240);
            // Each test above overrides the ones before it. Between 0.75 and 0.85 about half of
            // the pixels take the colour of the inner ring, which softens the step at 0.8.
            c.set(x, y, p);
        }
    c.save_png(art::out_path(out, "data", "bullet.png"));
}

void paint_tiles(const std::string& out) {
    // Chips are written one after another, so when one fails its check the pictures already saved
    // stay on disk and the rest, icon, cursor and bullet included, are not painted.
    for (const auto& chip : CHIPS) save_chip(chip, out);
    paint_icon(out);
    paint_cursor(out);
    paint_bullet(out);
}

// Its initialiser runs before main and puts paint_tiles on the list; the value itself is not
// needed. Painting starts only when main walks the list, by which time the palettes and the chip
// table above are ready.
const int registered = art::register_painter("tiles", paint_tiles);

}  // namespace
