// The title screen: a valley town waking at dawn under the great mountain, a
// far tower on its crag, and the game's name as a gilded logo.
//
// The picture fills the whole 750 by 600 window. The logo is laid at
// (120, 50) and the two menu lines at (260, 240) and (260, 280) in white, so
// the mountain's darker shoulder sits behind the menu. The logo is keyed on
// its top-left pixel and its letters are built from strokes, not a font.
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
using art::shade;

constexpr double PI = 3.14159265358979323846;
constexpr RGBA KEY(255, 0, 255);
constexpr RGBA INK(28, 22, 34);
constexpr RGBA NONE(0, 0, 0, 0);

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Eases from 0 at e0 to 1 at e1 with flat ends, and stays at 0 or 1 outside that span. e0 and e1
// must differ because their difference is the divisor. For example, smooth(300, 400, 325) has t =
// 0.25 and gives about 0.16.
double smooth(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
double fbm(uint64_t seed, double x, double y, double cell) {
    return art::value_noise(seed, x, y, cell) * 0.55 + art::value_noise(seed + 1, x, y, cell / 2) * 0.3 +
           art::value_noise(seed + 2, x, y, cell / 4) * 0.15;
}

// ---------------------------------------------------------------------------
// The scene.

RGBA sky_at(double x, double y) {
    struct Stop {
        double y;
        RGBA c;
    };
    static const Stop st[] = {{0, RGBA(30, 30, 84)},      {130, RGBA(70, 58, 130)},   {230, RGBA(150, 90, 150)},
                              {310, RGBA(236, 136, 128)}, {370, RGBA(255, 198, 140)}, {420, RGBA(255, 226, 170)}};
    RGBA c = st[0].c;
    // There is no early exit: each stop already passed overwrites c, and the last one wins, so the
    // stops must stay in ascending y. At y = 180 the second stop wins and the mix is (180 - 130) /
    // 100 = 0.5.
    for (int i = 0; i + 1 < 6; ++i)
        if (y >= st[i].y) c = mix(st[i].c, st[i + 1].c, (y - st[i].y) / (st[i + 1].y - st[i].y));
    // the sun about to rise behind the left hills
    double d = std::hypot((x - 150) / 1.6, y - 390);
    // Dividing x by 1.6 makes the glow an ellipse, reaching 368 pixels sideways but 230 up and
    // down. It is strongest at (150, 390), where it covers 75 percent of the sky colour.
    c = mix(c, RGBA(255, 240, 200), clamp01(1 - d / 230) * 0.75);
    return c;
}

// Height of the main mountain's outline at column x (smaller is higher).
double mountain_top(double x) {
    const double px = 470, py = 118;
    // The slopes differ: the left one falls 190 rows over 470 columns, the right one 175 rows over
    // 280. Before the ripples are added, the outline meets the window's sides at y = 308 and y =
    // 293.
    double base = x < px ? py + (px - x) / 470 * 190 : py + (x - px) / 280 * 175;
    // shoulders and a notch to break the slope
    base += std::sin(x * 0.031) * 9 + std::sin(x * 0.083 + 1) * 4;
    // Since y grows downwards, subtracting raises a shoulder of up to 16 rows around x = 300, and
    // the addition below cuts a 6-row notch around x = 560.
    base -= 16 * std::exp(-std::pow((x - 300) / 40, 2));
    base += 6 * std::exp(-std::pow((x - 560) / 20, 2));
    // The noise is sampled at a fixed y of 0, so a column has one height however many of its
    // pixels ask for it. The same holds for the outlines below.
    return base + (fbm(0x3011, x, 0, 24) - 0.5) * 14;
}

// These three outlines sit near y = 300, 392 and 428. Their layers are filled from the outline
// down to the bottom of the window and painted in that order, so each nearer one hides the foot of
// the one behind.
double far_range(double x) { return 300 + std::sin(x * 0.014 + 2) * 22 + (fbm(0x3021, x, 0, 40) - 0.5) * 40; }
double hills(double x) { return 392 + std::sin(x * 0.012) * 14 + (fbm(0x3031, x, 0, 60) - 0.5) * 26; }
double near_hills(double x) { return 428 + std::sin(x * 0.02 + 1.5) * 10 + (fbm(0x3041, x, 0, 40) - 0.5) * 16; }

// base is the row just under the wall, and the roof rises roof_h above the wall height h. Shapes
// go from large ink ones to smaller fills, leaving a thin outline showing. The same window_seed
// gives the same chimney and windows.
void house(Canvas& c, int x, int base, int w, int h, RGBA roof, int window_seed) {
    RGBA wall(236, 220, 188), wall_d(178, 150, 132), wall_l(252, 240, 214);
    int roof_h = std::max(4, w / 2);
    // The ink sticks out one pixel left, right and above but stops level with the wall's foot, so
    // no line separates the house from the ground.
    c.rect(x - 1, base - h - 1, w + 2, h + 1, INK);
    c.rect(x, base - h, w, h, wall);
    c.rect(x + w - std::max(2, w / 4), base - h, std::max(2, w / 4), h, wall_d);
    c.rect(x, base - h, 1, h, wall_l);
    // roof, lit on its left slope
    std::vector<std::pair<double, double>> r = {
        {x - 3.0, base - h + 1.0}, {x + w / 2.0, base - h - roof_h - 1.0}, {x + w + 3.0, base - h + 1.0}};
    c.polygon(r, INK);
    std::vector<std::pair<double, double>> rl = {
        {x - 1.5, base - h + 0.0}, {x + w / 2.0, base - h - roof_h + 0.5}, {x + w / 2.0, base - h + 0.0}};
    std::vector<std::pair<double, double>> rr = {
        {x + w / 2.0, base - h - roof_h + 0.5}, {x + w + 1.5, base - h + 0.0}, {x + w / 2.0, base - h + 0.0}};
    c.polygon(rl, shade(roof, 0.18));
    c.polygon(rr, shade(roof, -0.22));
    // a chimney and lit windows
    art::Noise n(uint64_t(window_seed) * 2654435761u + 17);
    // The width test comes first, so a house narrower than 10 draws no number here and its first
    // window takes the generator's first value.
    if (w >= 10 && n.real() < 0.6) {
        int cxp = x + w * 3 / 4 - 1;
        c.rect(cxp - 1, base - h - roof_h + 1, 4, roof_h / 2 + 2, INK);
        c.rect(cxp, base - h - roof_h + 2, 2, roof_h / 2 + 1, RGBA(150, 96, 80));
    }
    int wins = std::max(1, w / 7);
    for (int i = 0; i < wins; ++i) {
        // Splits the wall, less 2 pixels at each side, into equal slots and centres a 2-pixel
        // window in each. With w = 20 there are two slots of 8, so the windows start at x + 5 and
        // x + 13.
        int wx = x + 2 + i * (w - 4) / wins + ((w - 4) / wins - 2) / 2;
        bool lit = n.real() < 0.7;
        c.rect(wx, base - h + h / 3, 2, std::max(2, h / 3), lit ? RGBA(255, 214, 110) : RGBA(90, 80, 110));
    }
    // The door comes after the windows because it can overlap one: at w = 12 both start at x + 5.
    if (w >= 12) c.rect(x + w / 2 - 1, base - 4, 3, 4, RGBA(110, 70, 60));
}

// Four discs painted over each other: ink one pixel larger than the crown, then shadow, base
// colour and highlight. The last two shrink and shift up and left, matching the light on the
// houses.
void tree(Canvas& c, double x, double y, double r, RGBA base) {
    c.circle(x, y, r + 1, INK);
    c.circle(x, y, r, shade(base, -0.25));
    c.circle(x - r * 0.2, y - r * 0.2, r * 0.75, base);
    c.circle(x - r * 0.4, y - r * 0.4, r * 0.35, shade(base, 0.25));
}

// Works from back to front, with later layers painting over earlier ones, so moving a block
// changes what hides what. Layers return zero alpha for pixels they leave alone. The generators
// have fixed seeds, so the same picture comes out on each run.
void paint_title(const std::string& out) {
    const int W = 750, H = 600;
    Canvas c(W, H, RGBA(0, 0, 0));
    // sky with the last stars
    c.each([](int x, int y, RGBA) { return sky_at(x, y); });
    art::Noise sn(0x51A2);
    for (int i = 0; i < 140; ++i) {
        // The power crowds the stars towards the top: a draw of 0.5 gives 0.33 * 210, or row 69.
        // The fade below then dims them to nothing at row 210, where dawn takes over.
        int x = sn.range(0, W - 1), y = int(std::pow(sn.real(), 1.6) * 210);
        double fade = 1 - y / 210.0;
        RGBA s = mix(sky_at(x, y), RGBA(255, 250, 230), fade * (0.5 + sn.real() * 0.5));
        c.set(x, y, s);
        // The random draw stands before the fade test so that it is used up for every star.
        // Swapping the two would shift the sequence and move the stars that follow.
        if (sn.real() < 0.12 && fade > 0.5) {
            c.set(x + 1, y, mix(sky_at(x, y), s, 0.5));
            c.set(x - 1, y, mix(sky_at(x, y), s, 0.5));
            c.set(x, y + 1, mix(sky_at(x, y), s, 0.5));
            c.set(x, y - 1, mix(sky_at(x, y), s, 0.5));
        }
    }
    // bands of cloud, lit underneath by the coming sun
    c.each([](int x, int y, RGBA old) {
        double band = std::exp(-std::pow((y - 95) / 22.0, 2)) * 0.9 + std::exp(-std::pow((y - 250) / 16.0, 2)) * 0.8;
        // Halving x and stretching y makes the noise patches wider than they are tall, about 140
        // by 44 pixels at the largest scale.
        double n = fbm(0xC10D, x * 0.5, y * 1.6, 70);
        double k = n * band;
        // The band strength caps k, so clouds form only near the two centres. With noise of at
        // most 1, the upper band reaches about 19 rows either side of y = 95 and the lower about
        // 13 rows either side of y = 250.
        if (k < 0.42) return RGBA(0, 0, 0, 0);
        double lit = smooth(0.42, 0.62, k);
        RGBA dark = mix(old, RGBA(96, 70, 128), 0.75);
        RGBA lite = y > 180 ? RGBA(255, 190, 160) : RGBA(230, 150, 170);
        double under = clamp01((fbm(0xC10D, x * 0.5, (y + 6) * 1.6, 70) * band - k) * 6 + 0.5);
        RGBA col = mix(dark, lite, lit * 0.5 + under * 0.5);
        return col;
    });
    // the far range, hazy
    c.each([](int x, int y, RGBA old) {
        double t = far_range(x);
        if (y < t) return RGBA(0, 0, 0, 0);
        // Keeps 25 to 35 percent of what is already on the canvas, so the sky shows through and
        // the range looks distant. This needs the sky and clouds to be painted first.
        return mix(RGBA(170, 120, 160), old, 0.25 + 0.1 * smooth(t, t + 80, y));
    });
    // the great mountain: a warm lit face on the left, cold shadow on the right
    c.each([](int x, int y, RGBA) {
        double t = mountain_top(x);
        if (y < t) return RGBA(0, 0, 0, 0);
        double depth = y - t;
        const double px = 470;
        // ribs running down the fall line, broken up by noise
        double side = x < px ? 1.0 : -1.0;
        double n = fbm(0x3061, x, y, 22);
        // side flips the lean at the peak, so the ribs spread outwards on both flanks, moving
        // about two pixels sideways for three rows down. The noise term bends them.
        double ridge = std::sin((x - px) * 0.075 + side * depth * 0.05 + n * 5);
        // The border between light and shadow starts under the peak and drifts left by 0.15 pixels
        // a row, with up to 20 pixels of noise either way. At y = 318 it lies around x = 440.
        bool lit = x < px - (y - 118) * 0.15 + (fbm(0x3071, x, y, 26) - 0.5) * 40;
        RGBA face = lit ? RGBA(98, 78, 134) : RGBA(60, 54, 102);
        // From here later tests override earlier ones: patches, ribs, snow, then the two-row rim.
        // The haze must stay last so that it softens whichever colour won.
        if (n < 0.38) face = shade(face, -0.12);
        if (lit && ridge > 0.7) face = RGBA(124, 94, 148);
        if (lit && ridge < -0.85) face = RGBA(80, 64, 118);
        if (!lit && ridge > 0.8) face = RGBA(74, 66, 118);
        // snow on the upper slopes, with a rose light on the lit side
        double snowline = 196 + (fbm(0x3081, x, y, 18) - 0.5) * 60 - std::fabs(x - px) * 0.05;
        if (y < snowline && depth > 0) {
            face = lit ? RGBA(250, 222, 226) : RGBA(168, 164, 208);
            if (ridge > 0.6) face = lit ? RGBA(255, 240, 236) : RGBA(190, 186, 224);
        }
        if (depth < 2) face = lit ? RGBA(255, 236, 220) : RGBA(130, 120, 170);
        // haze at the foot
        face = mix(face, RGBA(180, 130, 160), smooth(300, 400, y) * 0.45);
        return face;
    });
    // the far crag with its tower, left
    {
        auto crag = [](double x) {
            // The 1.5 power makes the sides steepen away from x = 96: 30 columns out the edge is
            // 40 rows lower, 60 columns out about 113.
            return 246 + std::pow(std::fabs(x - 96) / 30, 1.5) * 40 + (fbm(0x3051, x, 0, 7) - 0.5) * 26;
        };
        c.each([&](int x, int y, RGBA) {
            // The cut at x = 230 leaves no visible edge, because the slope there is already near y
            // = 623, below the window's last row even after the noise.
            if (x > 230 || y < crag(x)) return RGBA(0, 0, 0, 0);
            double n = fbm(0x3055, x, y, 9);
            bool left = x < 96 - (y - 246) * 0.25 + (n - 0.5) * 24;
            RGBA rock = mix(RGBA(118, 88, 136), RGBA(140, 104, 150), n);
            rock = shade(rock, left ? 0.1 : -0.12);
            // Rock layers repeat every 13 rows, and the noise, which depends on x alone, shifts
            // them up or down by column so that they waver.
            double strata = std::fmod(y + fbm(0x3056, x, 0, 12) * 10, 13.0);
            if (strata < 1.2) rock = shade(rock, -0.16);
            else if (strata < 2.2 && left) rock = shade(rock, 0.12);
            if (y - crag(x) < 1.5) rock = left ? RGBA(236, 196, 200) : RGBA(100, 74, 120);
            return rock;
        });
        RGBA tw(128, 92, 136), tw_l(172, 128, 164), tw_d(104, 74, 120);
        // The dark rectangle covers the full width and the next two paint over its left 14 pixels,
        // leaving 6 dark ones as the shaded side. It follows the crag so that the tower's foot
        // covers the rock.
        c.rect(86, 176, 20, 78, tw_d);
        c.rect(86, 176, 8, 78, tw_l);
        c.rect(94, 176, 6, 78, tw);
        c.rect(82, 170, 28, 8, tw_d);
        c.rect(82, 170, 12, 8, tw_l);
        for (int i = 0; i < 4; ++i) c.rect(82 + i * 7, 166, 4, 4, tw_d);
        c.polygon({{84, 166}, {96, 128}, {108, 166}}, tw_d);
        c.polygon({{84, 166}, {96, 128}, {96, 166}}, tw_l);
        c.line(96, 128, 96, 118, tw_d, 1.5);
        c.rect(94, 196, 3, 6, RGBA(255, 226, 140));
        c.rect(94, 226, 3, 5, RGBA(255, 226, 140));
    }
    // rolling hills, then wooded ones
    c.each([](int x, int y, RGBA) {
        double t = hills(x);
        if (y < t) return RGBA(0, 0, 0, 0);
        double n = fbm(0x3091, x, y, 16);
        RGBA g = mix(RGBA(96, 110, 120), RGBA(120, 128, 130), n);
        if (y - t < 2) g = RGBA(190, 170, 150);
        return g;
    });
    c.each([](int x, int y, RGBA) {
        double t = near_hills(x);
        if (y < t) return RGBA(0, 0, 0, 0);
        double n = fbm(0x30A1, x, y, 8);
        RGBA g = mix(RGBA(52, 86, 72), RGBA(72, 112, 80), n);
        if (y - t < 2) g = RGBA(120, 150, 96);
        return g;
    });
    // the valley floor, sloping fields
    c.each([](int x, int y, RGBA) {
        double t = 452 + std::sin(x * 0.01) * 6;
        if (y < t) return RGBA(0, 0, 0, 0);
        double n = fbm(0x30B1, x, y * 2, 30);
        RGBA g = mix(RGBA(86, 128, 72), RGBA(120, 156, 84), n);
        double stripes = std::sin(x * 0.05 + y * 0.2);
        if (stripes > 0.85 && y < 520) g = shade(g, 0.08);
        return g;
    });
    // the river, catching the sky
    c.each([](int x, int y, RGBA) {
        if (y < 458) return RGBA(0, 0, 0, 0);
        // The centre moves left 0.9 pixels a row with a swing of 26. The town code repeats this
        // formula to keep houses off the water, so the two must change together.
        double cxr = 560 - (y - 458) * 0.9 + std::sin(y * 0.05) * 26;
        // This is half the river's width, growing from 7 at the far end to about 38 at the bottom
        // row.
        double w = 7 + (y - 458) * 0.22;
        if (std::fabs(x - cxr) > w) return RGBA(0, 0, 0, 0);
        RGBA water = mix(RGBA(250, 214, 190), RGBA(110, 150, 210), (y - 458) / 120.0);
        if (std::fabs(x - cxr) > w - 1.5) return RGBA(70, 90, 80);
        if (int(y + x * 0.3) % 7 == 0) water = shade(water, 0.25);
        return water;
    });
    // the town: rows of houses from the back to the front
    {
        art::Noise n(0x70A7);
        const RGBA roofs[] = {RGBA(196, 78, 62), RGBA(170, 60, 58), RGBA(80, 100, 160), RGBA(204, 120, 60),
                              RGBA(120, 80, 120)};
        // One planned house; roof is an index into roofs, so it must stay between 0 and 4.
        struct H {
            int x, base, w, h, roof;
        };
        std::vector<H> hs;
        for (int row = 0; row < 5; ++row) {
            // Rows step 22 pixels down the picture, and widths and heights grow with the row
            // number, so nearer houses look larger.
            int base = 470 + row * 22;
            int x = 150 + row * 10 + n.range(0, 20);
            while (x < 520 - row * 30) {
                int w = 12 + row * 2 + n.range(0, 8);
                int h = 9 + row * 2 + n.range(0, 5);
                double rx = 560 - (base - 458) * 0.9 + std::sin(base * 0.05) * 26;
                // Drops a house whose middle is too near the river, with a margin growing from 12
                // to 20 by row. x moves on either way, so a gap stays where the river passes.
                if (std::fabs(x + w / 2 - rx) > w / 2 + 12 + row * 2)
                    hs.push_back({x, base + n.range(-3, 3), w, h, n.range(0, 4)});
                x += w + 6 + n.range(0, 10);
            }
        }
        // the town hall with its clock tower
        for (auto& h : hs) house(c, h.x, h.base, h.w, h.h, roofs[h.roof], h.x * 31 + h.base);
        int tx = 330, tb = 486;
        house(c, tx - 16, tb, 34, 18, RGBA(80, 100, 160), 5);
        // The tower ends at tb - 18, the top of the hall's wall, and is drawn after the hall so
        // that it stands in front of the roof.
        c.rect(tx - 1, tb - 52, 12, 34, INK);
        c.rect(tx, tb - 51, 10, 33, RGBA(236, 220, 188));
        c.rect(tx + 7, tb - 51, 3, 33, RGBA(178, 150, 132));
        c.circle(tx + 5, tb - 42, 3, RGBA(255, 236, 160));
        c.polygon({{tx - 3.0, tb - 51.0}, {tx + 5.0, tb - 72.0}, {tx + 13.0, tb - 51.0}}, INK);
        c.polygon({{tx - 1.0, tb - 52.0}, {tx + 5.0, tb - 69.0}, {tx + 5.0, tb - 52.0}}, RGBA(110, 130, 190));
        c.polygon({{tx + 5.0, tb - 69.0}, {tx + 11.0, tb - 52.0}, {tx + 5.0, tb - 52.0}}, RGBA(60, 74, 130));
        // smoke rising from a few chimneys, drifting right
        for (int i = 0; i < 5; ++i) {
            // The modulo keeps the index in range but needs hs not to be empty. The first house of
            // the back row ensures that, as it starts by x = 170, far left of the river.
            const H& h = hs[size_t(i * 7 + 3) % hs.size()];
            double sx = h.x + h.w * 0.75, sy = h.base - h.h - h.w / 2.0;
            // Nine puffs per plume, each 3.2 pixels further right and 5 higher. The radius grows
            // from 2 to 6 while alpha falls from 110 to 30, so the smoke spreads and thins.
            for (int k = 0; k < 9; ++k)
                c.circle(sx + k * 3.2 + std::sin(k * 0.9) * 2, sy - k * 5, 2 + k * 0.5,
                         RGBA(230, 214, 220, 110 - k * 10));
        }
        // trees between the houses and along the river
        art::Noise tn(0x7EE5);
        for (int i = 0; i < 46; ++i) {
            double x = 120 + tn.real() * 560, y = 462 + tn.real() * 110;
            // Trees lower in the picture are larger: about 4 to 6 in radius at the back and 10 to
            // 12 at the front.
            double r = 4 + (y - 460) / 110 * 6 + tn.real() * 2;
            tree(c, x, y, r, tn.real() < 0.5 ? RGBA(64, 120, 70) : RGBA(80, 136, 64));
        }
    }
    // the foreground rise, with flowers, and a road down into town
    c.each([](int x, int y, RGBA) {
        // The rise slopes down to the right: its edge is at 508 on the left border, 548 at x = 300
        // and 608, below the window, at x = 750. The flower loop repeats this formula, so keep
        // both the same.
        double t = 548 + std::pow(std::max(0.0, (x - 300) / 450.0), 2) * 60 - std::max(0.0, (300 - x) / 300.0) * 40;
        if (y < t) return RGBA(0, 0, 0, 0);
        double n = fbm(0x30C1, x, y, 10);
        RGBA g = mix(RGBA(40, 72, 50), RGBA(58, 96, 58), n);
        if (y - t < 2) g = RGBA(110, 150, 86);
        return g;
    });
    {
        art::Noise fn(0xF10E);
        for (int i = 0; i < 90; ++i) {
            int x = fn.range(0, 420), y = fn.range(520, 598);
            double t = 548 + std::pow(std::max(0.0, (x - 300) / 450.0), 2) * 60 - std::max(0.0, (300 - x) / 300.0) * 40;
            // Rejects flowers that would float above the rise or sit on its light edge. At x = 300
            // a flower needs y of at least 552.
            if (y < t + 4) continue;
            RGBA col =
                fn.real() < 0.5 ? RGBA(250, 230, 120) : (fn.real() < 0.5 ? RGBA(240, 150, 170) : RGBA(240, 240, 250));
            c.set(x, y, col);
            c.set(x + 1, y, shade(col, -0.2));
            c.set(x, y + 1, RGBA(34, 60, 40));
        }
    }
    c.save_png(art::out_path(out, "data", "title.png"));
}

// ---------------------------------------------------------------------------
// The logo.

using Pts = std::vector<std::pair<double, double>>;

// A smooth curve through points (Catmull-Rom), as a list of samples.
Pts spline(const Pts& p, int steps = 12) {
    Pts out;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        // The first and last points stand in for their missing neighbours, so the curve still
        // reaches both ends.
        auto p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(p.size() - 1, i + 2)];
        for (int s = 0; s < steps; ++s) {
            double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
            auto f = [&](double a, double b, double cc, double d) {
                return 0.5 *
                       (2 * b + (-a + cc) * t + (2 * a - 5 * b + 4 * cc - d) * t2 + (-a + 3 * b - 3 * cc + d) * t3);
            };
            out.push_back({f(p0.first, p1.first, p2.first, p3.first), f(p0.second, p1.second, p2.second, p3.second)});
        }
    }
    out.push_back(p.back());
    return out;
}

// Turns letter units into mask pixels; s scales stroke widths as well as positions. It holds a
// reference, so the canvas must outlive it.
struct Pen {
    Canvas& m;
    double ox, oy, s;  // letter origin and scale
    void stroke(double x0, double y0, double x1, double y1, double w) {
        m.line(ox + x0 * s, oy + y0 * s, ox + x1 * s, oy + y1 * s, RGBA(255, 255, 255), w * s);
    }
    // Stamps discs along the spline, w0 wide at the ends and w1 in the middle. Nothing joins the
    // discs, so samples must lie closer than the stroke width. p needs two points or more, since
    // one would make the divisor zero.
    void curve(const Pts& p, double w0, double w1) {
        Pts q = spline(p);
        for (size_t i = 0; i < q.size(); ++i) {
            double t = double(i) / double(q.size() - 1);
            double w = w0 + (w1 - w0) * std::sin(t * PI);
            m.circle(ox + q[i].first * s, oy + q[i].second * s, w * s / 2, RGBA(255, 255, 255));
        }
    }
    // a wedge serif: a short bar that tapers into the stem
    void serif(double x, double y, double half, bool top) {
        double d = top ? 1 : -1;
        m.polygon({{ox + (x - half) * s, oy + y * s},
                   {ox + (x + half) * s, oy + y * s},
                   {ox + (x + 3) * s, oy + (y + d * 6) * s},
                   {ox + (x - 3) * s, oy + (y + d * 6) * s}},
                  RGBA(255, 255, 255));
        m.rect(int(ox + (x - half) * s), int(oy + (top ? y : y - 3) * s), int(2 * half * s), int(3 * s) + 1,
               RGBA(255, 255, 255));
    }
};

// Letters stand between 0 and 84 in pen units; stems run from 4 to 80 and the serifs fill the
// rest. An unlisted character draws nothing, though paint_logo still moves on by its width.
void letter(Pen& p, char ch) {
    const double T = 11;  // stroke weight of stems
    switch (ch) {
        case 'O': {
            // a ring with heavier sides
            for (int i = 0; i < 360; ++i) {
                double a = i * PI / 180;
                // The stroke swells from 8 to 17. The 0.35 radian offset tilts the heavy parts off
                // the horizontal, as a slanted pen would.
                double w = 8 + 9 * std::pow(std::fabs(std::cos(a - 0.35)), 1.5);
                p.m.circle(p.ox + (45 + std::cos(a) * 37) * p.s, p.oy + (52 + std::sin(a) * 45) * p.s, w * p.s / 2,
                           RGBA(255, 255, 255));
            }
            break;
        }
        case 'S':
            p.curve({{40, 14},
                     {33, 5},
                     {20, 3},
                     {8, 10},
                     {7, 24},
                     {20, 37},
                     {34, 47},
                     {40, 62},
                     {33, 78},
                     {18, 81},
                     {5, 72}},
                    7, 14);
            p.serif(40, 6, 3, true);
            p.stroke(40, 5, 40, 16, 5);
            p.stroke(5, 70, 5, 81, 5);
            break;
        case 'K':
            p.stroke(9, 4, 9, 80, T);
            p.stroke(40, 4, 12, 48, 7);
            p.stroke(20, 36, 42, 80, 9);
            p.serif(9, 0, 8, true);
            p.serif(9, 84, 8, false);
            p.serif(40, 0, 6, true);
            p.serif(42, 84, 6, false);
            break;
        case 'E':
            p.stroke(9, 4, 9, 80, T);
            p.stroke(9, 4, 40, 4, 7);
            p.stroke(9, 42, 32, 42, 6);
            p.stroke(9, 80, 42, 80, 7);
            p.stroke(40, 2, 41, 12, 5);
            p.stroke(42, 72, 43, 82, 5);
            p.serif(9, 0, 8, true);
            p.serif(9, 84, 8, false);
            break;
        case 'L':
            p.stroke(9, 4, 9, 80, T);
            p.stroke(9, 80, 42, 80, 7);
            p.stroke(42, 70, 43, 82, 5);
            p.serif(9, 0, 8, true);
            p.serif(9, 84, 8, false);
            break;
        case 'V':
            p.stroke(5, 4, 23, 80, T);
            p.stroke(42, 4, 24, 80, 6);
            p.serif(5, 0, 7, true);
            p.serif(42, 0, 6, true);
            break;
        case 'A':
            p.stroke(4, 80, 23, 4, 6);
            p.stroke(23, 4, 42, 80, T);
            p.stroke(12, 54, 34, 54, 5);
            p.serif(4, 84, 6, false);
            p.serif(42, 84, 7, false);
            break;
        case 'N':
            p.stroke(7, 4, 7, 80, 6);
            p.stroke(7, 4, 39, 80, T);
            p.stroke(39, 4, 39, 80, 6);
            p.serif(7, 84, 7, false);
            p.serif(39, 0, 7, true);
            p.serif(5, 0, 5, true);
            break;
        default: break;
    }
}

// Pixels within radius r of the mask.
Canvas grow(const Canvas& m, int r) {
    Canvas g(m.width(), m.height(), NONE);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            if (m.get(x, y).a < 128) continue;
            bool edge = false;
            for (int k = 0; k < 4 && !edge; ++k) {
                static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                edge = m.get(x + dx[k], y + dy[k]).a < 128;
            }
            if (!edge) {
                g.set(x, y, RGBA(255, 255, 255));
                continue;
            }
            // Testing against r * r + r gives a rounder disc than r * r. With r = 3 the limit is
            // 12, so the offset (3, 1) is in and (3, 2) is out.
            for (int j = -r; j <= r; ++j)
                for (int i = -r; i <= r; ++i)
                    if (i * i + j * j <= r * r + r) g.set(x + i, y + j, RGBA(255, 255, 255));
        }
    return g;
}

// Draws the whole shape as a mask first, then takes outlines and gold from it. Strokes must be
// finished before grow is called, because the outlines are separate canvases that would miss later
// additions.
void paint_logo(const std::string& out) {
    const int W = 510, H = 150;
    Canvas mask(W, H, NONE);
    // lay out the letters: a tall first O, then the rest on one baseline
    const std::string rest = "SKELVANE";
    const double s = 1.0, base_top = 24;
    double x = 14;
    {
        Pen p{mask, x, base_top - 10, 1.0};
        letter(p, 'O');
        // The wide O takes 96 pixels, so S starts at 110 and the last E at 452, which leaves room
        // for the outlines inside the 510-pixel canvas.
        x += 96;
    }
    for (char ch : rest) {
        Pen p{mask, x, base_top, s};
        letter(p, ch);
        x += (ch == 'S' ? 48 : 49) * s;
    }
    // the flourish underneath: a long blade from the O to the end
    mask.polygon({{100, 124}, {300, 119}, {494, 124}, {300, 129}}, RGBA(255, 255, 255));
    mask.polygon({{286, 124}, {300, 112}, {314, 124}, {300, 136}}, RGBA(255, 255, 255));

    // The radii leave a 3-pixel dark line next to the gold, then 2 pixels of cream and 2 of ink.
    Canvas inner = grow(mask, 3), rim = grow(mask, 5), outer = grow(mask, 7);
    Canvas logo(W, H, NONE);
    // drop shadow, dark rim, cream rim, dark line, then the gold
    for (int y = 0; y < H; ++y)
        for (int x2 = 0; x2 < W; ++x2) {
            // Reading 5 left and 6 up throws the shadow right and down. The tests run from the
            // widest shape to the narrowest, so the last match sets the colour. Near the borders
            // the reads fall outside the canvas, which get has to accept.
            if (outer.get(x2 - 5, y - 6).a) logo.set(x2, y, RGBA(58, 34, 74));
            if (outer.get(x2, y).a) logo.set(x2, y, INK);
            if (rim.get(x2, y).a) logo.set(x2, y, RGBA(246, 226, 176));
            if (inner.get(x2, y).a) logo.set(x2, y, RGBA(70, 30, 36));
        }
    for (int y = 0; y < H; ++y)
        for (int x2 = 0; x2 < W; ++x2) {
            if (!mask.get(x2, y).a) continue;
            double t = (y - 14) / 110.0;
            RGBA g;
            // The gold runs over rows 14 to 124: it deepens until row 60, brightens until row 69,
            // then drops abruptly to orange. That jump imitates a horizon reflected in polished
            // metal.
            if (t < 0.42) g = mix(RGBA(255, 248, 196), RGBA(252, 206, 88), t / 0.42);
            else if (t < 0.5) g = mix(RGBA(252, 206, 88), RGBA(255, 240, 170), (t - 0.42) / 0.08);
            else g = mix(RGBA(238, 170, 56), RGBA(176, 86, 34), (t - 0.5) / 0.5);
            // An empty pixel two up and left marks a lit edge, and one two down and right a dark
            // edge. Where a stroke is thin enough to be both, lit wins.
            bool lit = !mask.get(x2 - 2, y - 2).a, dark = !mask.get(x2 + 2, y + 2).a;
            if (lit) g = shade(g, 0.45);
            else if (dark) g = shade(g, -0.3);
            logo.set(x2, y, g);
        }
    // the gem at the heart of the blade and a glint on the O
    logo.polygon({{292, 124}, {300, 116}, {308, 124}, {300, 132}}, RGBA(120, 20, 40));
    logo.polygon({{294, 124}, {300, 118}, {306, 124}, {300, 130}}, RGBA(214, 40, 60));
    logo.polygon({{295, 123}, {300, 119}, {300, 124}}, RGBA(255, 150, 160));
    // An eight-cornered star whose waist stays 1.5 pixels from the centre whatever r is, so larger
    // glints get longer, sharper points.
    auto glint = [&](double gx, double gy, double r) {
        logo.polygon({{gx - r, gy},
                      {gx - 1.5, gy - 1.5},
                      {gx, gy - r},
                      {gx + 1.5, gy - 1.5},
                      {gx + r, gy},
                      {gx + 1.5, gy + 1.5},
                      {gx, gy + r},
                      {gx - 1.5, gy + 1.5}},
                     RGBA(255, 255, 240));
    };
    glint(34, 30, 12);
    glint(470, 34, 7);
    // Keeps the corner empty so that flattening puts KEY in the top-left pixel, which the keying
    // reads. It must come after the drawing and before flatten.
    for (int y = 0; y < 3; ++y)
        for (int x2 = 0; x2 < 3; ++x2) logo.set(x2, y, NONE);
    logo.flatten(KEY);
    logo.save_png(art::out_path(out, "data", "oskelvane.png"));
}

void paint_title_area(const std::string& out) {
    paint_title(out);
    paint_logo(out);
}

// The initialiser registers the painter during static initialisation, before main; the variable
// exists only to make that call.
const int registered = art::register_painter("effects", paint_title_area);

}  // namespace
