// Effects of the world: the full-view tints of the effect archive and the
// 16-cell animation sheets (attacks, hits, buffs and the six conditions).
//
// Tints are drawn whole over the play view with one alpha, so they are painted
// edge to edge. Each 32 by 32 cell of a sheet is keyed on its own top-left
// pixel, so every cell keeps a magenta background and its corner pixel free.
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

// Angles in these painters are in radians and y grows downward, so a growing angle turns clockwise
// on screen and -PI / 2 points straight up.
constexpr double PI = 3.14159265358979323846;
constexpr RGBA KEY(255, 0, 255);
constexpr RGBA INK(28, 22, 34);
// Zero alpha marks a pixel as empty. Cells and layers start out with this, and painting it back in
// erases what was there.
constexpr RGBA NONE(0, 0, 0, 0);

RGBA alpha(RGBA c, double a) {
    c.a = uint8_t(std::clamp(a, 0.0, 1.0) * 255.0 + 0.5);
    return c;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smooth(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------------------
// Small drawing helpers for the cells.

// A ring (or an arc of it, angles in radians, clockwise from +x on screen).
void ring(Canvas& c, double cx, double cy, double r, double w, RGBA col, double a0 = 0, double a1 = 2 * PI) {
    // The box reaches r + w although the band ends at r + w / 2, so rounding cannot cut off its
    // outer pixels.
    int x0 = int(std::floor(cx - r - w)), x1 = int(std::ceil(cx + r + w));
    int y0 = int(std::floor(cy - r - w)), y1 = int(std::ceil(cy + r + w));
    // The small tolerance lets a span computed as 2 * PI still count as a closed ring, which then
    // skips the angle test altogether.
    bool full = a1 - a0 >= 2 * PI - 1e-9;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distances are taken from the pixel's centre, hence the half. A ring centred on 16
            // therefore comes out symmetric in a 32 pixel cell.
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double d = std::sqrt(dx * dx + dy * dy);
            if (std::fabs(d - r) > w / 2) continue;
            if (!full) {
                // atan2 gives -PI..PI, while callers pass arcs starting below or running beyond
                // that range. The angle is first moved into the one turn that starts at a0, so a
                // single test against a1 is enough. At frame 0 of the miss swish a0 is about -4.64
                // and a1 is -PI: a pixel at 3.0 becomes -3.28 and is drawn. An a1 below a0 draws
                // nothing.
                double a = std::atan2(dy, dx);
                while (a < a0) a += 2 * PI;
                while (a >= a0 + 2 * PI) a -= 2 * PI;
                if (a > a1) continue;
            }
            c.blend(x, y, col);
        }
}

// A pointed star with n points.
void star(Canvas& c, double cx, double cy, double ro, double ri, int n, double rot, RGBA col) {
    std::vector<std::pair<double, double>> p;
    // Even corners lie on the outer radius and odd ones on the inner, PI / n apart, so n points
    // need 2 * n corners. The first tip points along rot.
    for (int i = 0; i < 2 * n; ++i) {
        double a = rot + PI * i / n;
        double r = (i % 2) ? ri : ro;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    c.polygon(p, col);
}

// A four-armed twinkle: a bright core and arms of length `len`.
void twinkle(Canvas& c, int x, int y, int len, RGBA arm, RGBA core) {
    for (int i = 1; i <= len; ++i) {
        RGBA a = i == len ? mix(arm, INK, 0.0) : arm;
        c.set(x + i, y, a);
        c.set(x - i, y, a);
        c.set(x, y + i, a);
        c.set(x, y - i, a);
    }
    c.set(x, y, core);
}

// A ball lit from the top left: dark rim, body, highlight.
void ball(Canvas& c, double cx, double cy, double r, RGBA dark, RGBA body, RGBA light) {
    // The discs shrink and shift towards the top left, which leaves a dark crescent at the lower
    // right. The body's shift of 0.15 r on both axes is about 0.21 r diagonally; with its radius
    // of 0.78 r it reaches 0.99 r and so stays within the rim. Tiny balls drop the highlight first
    // and then the body, down to a plain dark disc.
    c.circle(cx, cy, r, dark);
    if (r > 1.2) c.circle(cx - r * 0.15, cy - r * 0.15, r * 0.78, body);
    if (r > 2.0) c.circle(cx - r * 0.38, cy - r * 0.38, std::max(0.8, r * 0.28), light);
}

// A sheet of 16 cells of 32 by 32; `cell` paints frame f onto a clear canvas,
// `outlined` puts the dark figure outline round what it painted.
void sheet16(const std::string& path, const std::function<void(Canvas&, int)>& cell, bool outlined,
             RGBA outline_col = INK) {
    // Lays the frames out row by row, four to a row, and writes one file. The order inside the
    // loop matters: paint, outline, free the corner, then copy.
    Canvas sheet(128, 128, NONE);
    for (int f = 0; f < 16; ++f) {
        // A new canvas per frame keeps one frame's paint out of the next and lets the outline see
        // a single figure.
        Canvas c(32, 32, NONE);
        cell(c, f);
        if (outlined) c.outline(outline_col);
        // Done after the outline, which could otherwise run into the corner that the cell is keyed
        // on. The two neighbours are cleared along with it.
        c.set(0, 0, NONE);
        c.set(1, 0, NONE);
        c.set(0, 1, NONE);
        // Frame 6, for instance, goes to column 2 and row 1, at pixel (64, 32).
        sheet.paste(c, (f % 4) * 32, (f / 4) * 32);
    }
    // Left until all cells are in place, because the outline and the layered pastes work on clear
    // pixels, not on magenta ones.
    sheet.flatten(KEY);
    sheet.save_png(path);
}

// ---------------------------------------------------------------------------
// Palette of the effects.
const RGBA WHITE(255, 255, 246);
// The hues below come in graded tones so that shapes can be shaded in steps; ball, for example,
// takes a dark, a middle and a light one of the same hue.
const RGBA GOLD_L(255, 240, 150), GOLD(250, 200, 70), GOLD_D(200, 120, 40);
const RGBA ORANGE(245, 130, 40), RED(215, 50, 45), RED_D(130, 25, 40);
const RGBA CYAN_L(200, 250, 255), CYAN(90, 210, 240), BLUE(60, 120, 220), BLUE_D(40, 60, 140);
const RGBA VIO_L(220, 170, 255), VIO(160, 90, 230), VIO_D(90, 45, 150), VIO_DD(55, 28, 90);
const RGBA GREEN_L(200, 250, 140), GREEN(120, 200, 60), GREEN_D(55, 120, 45);
const RGBA POIS_L(225, 170, 240), POIS(150, 80, 180), POIS_D(90, 40, 120);
const RGBA STEEL_L(235, 240, 250), STEEL(165, 172, 190), STEEL_D(95, 100, 125);
const RGBA ICE_L(240, 252, 255), ICE(170, 220, 250), ICE_D(90, 150, 215);
const RGBA BONE_L(255, 250, 235), BONE(232, 222, 196), BONE_D(175, 160, 135);
const RGBA SKIN_L(255, 222, 190), SKIN(238, 180, 140), SKIN_D(185, 120, 95);
const RGBA GHOST_L(245, 245, 255), GHOST(195, 190, 240), GHOST_D(130, 120, 195);

// ---------------------------------------------------------------------------
// magic_attack: motes spiral in, a rune circle flares, then bursts apart.
void cell_magic_attack(Canvas& c, int f) {
    const double cx = 16, cy = 16;
    if (f <= 5) {
        // The motes close in from radius 14 at frame 0 to 5.5 at frame 5, while the angle below
        // advances 0.45 radians a frame. Together that makes the spiral.
        double R = 14 - f * 1.7;
        for (int i = 0; i < 6; ++i) {
            double a = i * PI / 3 + f * 0.45;
            int x = int(std::lround(cx + std::cos(a) * R)), y = int(std::lround(cy + std::sin(a) * R));
            // a short trail behind each mote
            double ta = a - 0.35;
            // The trail pixel sits 0.35 radians behind the mote and 1.5 pixels further out,
            // roughly where a mote spiralling inward has just been.
            int tx = int(std::lround(cx + std::cos(ta) * (R + 1.5))),
                ty = int(std::lround(cy + std::sin(ta) * (R + 1.5)));
            c.set(tx, ty, VIO);
            c.rect(x, y, 2, 2, CYAN);
            c.set(x, y, CYAN_L);
        }
        // The core swells from 1.0 to 3.75 as the motes arrive. Its bright centre waits for frame
        // 2, when the radius has reached 2.1.
        double r = 1.0 + f * 0.55;
        c.circle(cx, cy, r + 1, VIO_D);
        c.circle(cx, cy, r, VIO);
        if (f >= 2) c.circle(cx - 0.5, cy - 0.5, r * 0.5, CYAN_L);
    } else if (f <= 10) {
        // The core beats once, with frame 8 as the peak: its radius is 4.25 at frame 6, 5 at frame
        // 7, 6 at frame 8, and then falls back the same way.
        double pulse = (f == 8) ? 1.0 : (f == 7 || f == 9) ? 0.6 : 0.3;
        double rot = f * 0.5;
        ring(c, cx, cy, 12.5, 1.6, VIO_D);
        ring(c, cx, cy, 12.5, 0.9, VIO);
        ring(c, cx, cy, 9, 0.9, alpha(CYAN, 0.9));
        // Two triangles of radius 9, turned 60 degrees against one another, touch the inner ring
        // with their six tips.
        for (int k = 0; k < 2; ++k) {  // a hexagram inside the circle
            std::vector<std::pair<double, double>> tri;
            for (int i = 0; i < 3; ++i) {
                double a = rot + k * PI / 3 + i * 2 * PI / 3;
                tri.push_back({cx + std::cos(a) * 9, cy + std::sin(a) * 9});
            }
            for (int i = 0; i < 3; ++i)
                c.line(tri[i].first, tri[i].second, tri[(i + 1) % 3].first, tri[(i + 1) % 3].second, VIO_L, 0.8);
        }
        for (int i = 0; i < 8; ++i) {  // rune dots on the circle
            // The minus sign turns the dots against the hexagram, at 0.7 of its speed.
            double a = -rot * 0.7 + i * PI / 4;
            c.set(int(cx + std::cos(a) * 12.5), int(cy + std::sin(a) * 12.5), i % 2 ? CYAN_L : WHITE);
        }
        double r = 3.5 + pulse * 2.5;
        c.circle(cx, cy, r + 1, VIO);
        c.circle(cx, cy, r, CYAN);
        c.circle(cx - 0.5, cy - 0.5, r * 0.6, CYAN_L);
        c.circle(cx - 0.5, cy - 0.5, r * 0.3, WHITE);
        if (f == 8) twinkle(c, 16, 16, 7, CYAN_L, WHITE);
    } else {
        double t = (f - 10) / 5.0;  // 0.2 .. 1
        // Starts from the 12.5 of the unbroken circle, so the burst continues it without a jump:
        // 13.1 at frame 11 and 15.5 at frame 15.
        double R = 12.5 + t * 3.0;
        RGBA rc = mix(VIO, VIO_DD, t);
        for (int i = 0; i < 8; ++i) {  // the circle breaks into arcs
            double a0 = i * PI / 4 + t;
            // Eight arcs start an eighth of a turn apart, but their length falls from 86 to 30
            // percent of that eighth, which opens the gaps between them.
            ring(c, cx, cy, R, 1.2, rc, a0, a0 + PI / 4 * (1 - t * 0.7));
        }
        double r = 4.5 * (1 - t) + 0.5;
        // The core shrinks from 4.1 at frame 11 to 1.4 at frame 14. At frame 15 it would be 0.5
        // and is left out.
        if (r > 0.9) {
            c.circle(cx, cy, r, mix(CYAN, VIO, t));
            c.circle(cx, cy, r * 0.5, CYAN_L);
        }
        for (int i = 0; i < 8; ++i) {  // sparks fly out
            double a = i * PI / 4 + PI / 8;
            double d = 5 + t * 10;
            int x = int(std::lround(cx + std::cos(a) * d)), y = int(std::lround(cy + std::sin(a) * d));
            // The last frame keeps every second spark, so the effect thins out before it ends. The
            // extra pixel on the side of the centre is a short tail for frames 11 and 12.
            if (f < 15 || i % 2 == 0) c.set(x, y, mix(CYAN_L, VIO, t));
            if (f < 13) c.set(x + (std::cos(a) > 0 ? -1 : 1), y, mix(CYAN, VIO_D, t));
        }
    }
}

// magic_receive: a ring of light at the feet, a pillar and sparkles rising.
void cell_magic_receive(Canvas& c, int f) {
    const double cx = 16;
    // grow is complete at frame 4 and fade begins to fall after frame 11. Their product k is 0 at
    // frame 0 and about 0.03 at frame 15, so neither frame has a pillar.
    double grow = smooth(0, 4, f), fade = 1 - smooth(11, 15.5, f);
    double k = grow * fade;
    // ground ring
    if (f <= 13) {
        double rx = 4 + grow * 8, ry = 1.5 + grow * 2.5;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Scaling both axes by their radii turns the ellipse into a unit circle, so one
                // distance decides: the band from 0.62 to 1 is painted and the middle stays open.
                // The far half, above y = 26, takes the deeper gold and the near half the lighter
                // one, which makes the ring lie flat.
                double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - 26) / ry;
                double d = std::sqrt(dx * dx + dy * dy);
                if (d <= 1.0 && d > 0.62) c.set(x, y, f > 10 ? GOLD_D : (y < 26 ? GOLD : GOLD_L));
            }
    }
    // pillar of light: vertical rays whose height follows the swell
    if (k > 0.05) {
        double top = 26 - 24 * k;
        for (int i = -2; i <= 2; ++i) {
            double x = cx + i * 3.2;
            // h is the y of the ray's tip, so a larger value means a shorter ray. Outer rays are 3
            // pixels lower per step from the middle, and the remainder makes the tips flicker over
            // three frames.
            double h = top + std::abs(i) * 3 + ((f + i) % 3);
            RGBA col = (i == 0) ? GOLD_L : (std::abs(i) == 1 ? GOLD : GOLD_D);
            // The rays stand on y = 25, so a tip at or below that would turn the ray upside down.
            // At frame 1 top is about 22.3 and the leftmost tip would be at 27.3, so that ray is
            // still missing.
            if (h < 25) c.line(x, 25, x, h, alpha(col, 0.55 + 0.45 * k), 1.0);
        }
    }
    // sparkles rising, each on its own phase
    for (int i = 0; i < 7; ++i) {
        // A sparkle climbs for 12 frames and starts again at the bottom. The offset of 2.3 frames
        // per sparkle keeps them from rising in a row.
        double ph = std::fmod(f * 1.0 + i * 2.3, 12.0) / 12.0;
        if (f + 2 < i) continue;              // they start one after another
        if (f >= 13 && i % 2 == 1) continue;  // thinning at the end
        double x = cx + std::sin(i * 2.1) * 9;
        // From frame 12 on an extra lift is added, 1.5 pixels a frame, so the sparkles hurry off
        // at the end.
        double y = 26 - ph * 24 - (f >= 12 ? (f - 11) * 1.5 : 0);
        // Arms are at most 2 pixels long, so stopping at y = 2 keeps the topmost one inside the
        // cell.
        if (y < 2) continue;
        int len = (i % 3 == 0) ? 2 : 1;
        twinkle(c, int(x), int(y), len, i % 2 ? GOLD : GREEN_L, WHITE);
    }
}

// damage: a burst that swells to its peak (frame 6) and then scatters.
void cell_damage(Canvas& c, int f) {
    const double cx = 16, cy = 16;
    // Outer radius by frame: quick growth to 15 at frame 6, slower decay, and 0 from frame 12,
    // where the ring and sparks have taken over.
    static const double ro[16] = {3, 6, 9, 11, 13, 14, 15, 14, 12, 10, 8, 6, 0, 0, 0, 0};
    if (ro[f] > 0) {
        double rot = f * 0.12;
        double r = ro[f];
        RGBA outer = f <= 8 ? RED : RED_D;
        RGBA midc = f <= 8 ? ORANGE : RED;
        RGBA inner = f <= 9 ? GOLD_L : ORANGE;
        // The stars are painted from large to small, since each covers the middle of the one
        // before. The four-pointed one is turned by PI / 8, so its tips point into notches of the
        // eight-pointed ones.
        star(c, cx, cy, r, r * 0.45, 8, rot, outer);
        star(c, cx, cy, r * 0.78, r * 0.38, 8, rot, midc);
        star(c, cx, cy, r * 0.55, r * 0.28, 4, rot + PI / 8, inner);
        if (f >= 2 && f <= 8) c.circle(cx, cy, r * 0.22 + 0.6, WHITE);
    }
    if (f >= 5 && f <= 11) {  // the shock ring
        double t = (f - 5) / 6.0;
        // The ring runs outward from radius 9 to 15 while its width goes from 2.0 to 0.6, so it
        // appears to spend itself.
        ring(c, cx, cy, 9 + t * 6, 1.4 * (1 - t) + 0.6, mix(GOLD_L, ORANGE, t));
    }
    if (f >= 9) {  // scattered sparks
        double t = (f - 9) / 6.0;
        for (int i = 0; i < 10; ++i) {
            double a = i * 2 * PI / 10 + 0.3;
            // The remainder spreads the sparks over three distances so they do not form a clean
            // circle. The t * t term in y lets them sag by up to 3 pixels, as if falling.
            double d = 8 + t * 7 + (i % 3);
            int x = int(std::lround(cx + std::cos(a) * d)), y = int(std::lround(cy + std::sin(a) * d + t * t * 3));
            if (f == 15 && i % 2) continue;
            RGBA col = mix(GOLD_L, RED_D, t);
            c.set(x, y, col);
            if (f < 13) c.set(x, y + 1, mix(ORANGE, RED_D, t));
        }
    }
}

// miss: a swish of air sweeps past, leaving small puffs that drift away.
void cell_miss(Canvas& c, int f) {
    if (f <= 7) {
        double t = f / 7.0;
        // The head sweeps from the left over the top and on to 0.7 PI at the lower left. The tail
        // trails 1.5 radians behind at both ends of the move and 2.3 at the middle, so the swish
        // stretches where it is fastest to the eye.
        double a1 = -PI * 1.0 + t * PI * 1.7;  // head of the swish
        double a0 = a1 - 1.5 - 0.8 * std::sin(t * PI);
        // Broad and dark first, then narrower and lighter on top. The layers share the head a1 but
        // start at different angles, which thins the tail.
        ring(c, 16, 17, 12, 5.0, ICE_D, a0 + 0.3, a1);
        ring(c, 16, 17, 12.4, 3.0, ICE, a0, a1);
        ring(c, 16, 17, 13, 1.2, WHITE, a0 + 0.5, a1);
        ring(c, 16, 17, 7.5, 1.0, ICE, a0 + 0.7, a1 - 0.2);
    }
    if (f >= 5) {
        double t = (f - 5) / 10.0;
        for (int i = 0; i < 2; ++i) {
            // The puffs part: the left one drifts from x = 10 to 6, the right one from 22 to 26,
            // both rising 8 pixels.
            double x = 10 + i * 12 + t * (i ? 4 : -4);
            double y = 22 - t * 8 - i * 3;
            double r = (2.5 + t * 2.5) * (1 - smooth(0.6, 1.0, t) * 0.75);
            if (r < 0.8) continue;
            ball(c, x, y, r, STEEL, STEEL_L, WHITE);
            if (r > 2) ball(c, x + r * 0.9, y + r * 0.3, r * 0.65, STEEL, STEEL_L, WHITE);
        }
    }
    if (f >= 7 && f <= 12) {  // small streaks where the blow passed
        // The streaks shorten by a pixel a frame, from 6 at frame 7 to 1 at frame 12. The
        // remainder staggers their pixels over two rows.
        int n = 13 - f;
        for (int i = 0; i < n; ++i) c.set(22 + i, 8 + (i % 2), WHITE);
        for (int i = 0; i < n; ++i) c.set(3 + i, 12 + (i % 2), ICE);
    }
}

// punch: a fist seen head-on drives in and lands with a starburst.
void fist(Canvas& c, double cx, double cy, double s) {
    // the back of four fingers as rounded bumps, the thumb across below
    double w = 14 * s, h = 12 * s;
    // All measures scale with s, so one drawing serves the whole approach. The lighter ellipse is
    // smaller and moved up and left, leaving the darker one as shadow at the lower right.
    c.ellipse(cx, cy, w / 2, h / 2, SKIN_D);
    c.ellipse(cx - 0.6 * s, cy - 0.6 * s, w / 2 - 0.8 * s, h / 2 - 0.9 * s, SKIN);
    for (int i = 0; i < 4; ++i) {
        // Knuckles sit in the middle of four equal parts of the width. At s = 1 and cx = 16 they
        // are at 10.75, 14.25, 17.75 and 21.25, and the crease w / 8 to the left falls halfway
        // between two of them.
        double kx = cx - w / 2 + w * (i + 0.5) / 4;
        c.circle(kx - 0.5 * s, cy - h * 0.22, 1.6 * s, SKIN_L);
        // The floor of 0.8 keeps the crease visible on small fists: at s = 0.45 the scaled width
        // would be about 0.3.
        if (i > 0) c.line(kx - w / 8, cy - h * 0.35, kx - w / 8, cy + h * 0.05, SKIN_D, std::max(0.8, 0.7 * s));
    }
    c.line(cx - w * 0.38, cy + h * 0.22, cx + w * 0.1, cy + h * 0.22, SKIN_D, std::max(0.8, s));
    c.ellipse(cx - w * 0.1, cy + h * 0.28, w * 0.28, h * 0.14, SKIN);
}

void cell_punch(Canvas& c, int f) {
    if (f == 0) return;  // shown during the lunge: nothing yet
    const double cx = 16, cy = 16;
    if (f >= 4 && f <= 11) {
        double t = (f - 4) / 7.0;
        // The burst opens fast and closes slowly: 9, 12 and 15 for frames 4 to 6, then 2.2 less a
        // frame down to 4 at frame 11. It is painted before the fist, which therefore stands in
        // front.
        double r = f <= 6 ? 9 + (f - 4) * 3 : 15 - (f - 6) * 2.2;
        star(c, cx, cy, r, r * 0.5, 7, 0.2 + f * 0.05, mix(GOLD, ORANGE, t));
        star(c, cx, cy, r * 0.7, r * 0.4, 7, 0.2 + f * 0.05, mix(WHITE, GOLD_L, t));
    }
    if (f >= 1 && f <= 7) {
        // Size of the fist by frame. It overshoots to 1.05 at frame 4, where the burst starts, and
        // then settles back; entry 0 is not used because frame 0 has returned already.
        static const double s[8] = {0, 0.45, 0.65, 0.9, 1.05, 1.0, 0.95, 0.9};
        // The fist gets a layer of its own so the outline follows the fist alone and not the burst
        // already on the cell. The sheet is written without a general outline for that reason.
        Canvas layer(32, 32, NONE);
        fist(layer, cx, cy, s[f]);
        layer.outline(INK);
        c.paste(layer, 0, 0);
    }
    if (f <= 3) {  // speed lines rushing in
        for (int i = 0; i < 8; ++i) {
            double a = i * PI / 4 + PI / 8;
            double d0 = 15 - f * 1.5, d1 = d0 - 4;
            c.line(cx + std::cos(a) * d0, cy + std::sin(a) * d0, cx + std::cos(a) * d1, cy + std::sin(a) * d1, WHITE,
                   0.8);
        }
    }
    if (f >= 8) {  // impact lines and sparks fading
        double t = (f - 8) / 7.0;
        for (int i = 0; i < 8; ++i) {
            double a = i * PI / 4;
            // The lines move outward while their length shrinks from 5 pixels to 1. Every second
            // one is dropped for the last two frames.
            double d0 = 9 + t * 6, d1 = d0 + 4 * (1 - t) + 1;
            if (f >= 14 && i % 2) continue;
            c.line(cx + std::cos(a) * d0, cy + std::sin(a) * d0, cx + std::cos(a) * d1, cy + std::sin(a) * d1,
                   mix(GOLD_L, ORANGE, t), 1.0);
        }
    }
}

// bite: jaws lined with fangs approach, snap shut, and leave their marks.
void jaw(Canvas& c, double cy, bool upper, double open) {
    // gum band
    double dir = upper ? 1 : -1;
    // The gums arch more the wider the mouth is open: 3 pixels when shut, 6.2 at the widest gap of
    // 16.
    double bend = 3.0 + open * 0.2;
    for (int x = 3; x <= 28; ++x) {
        // u runs from -1 to 1 across the jaw, so the parabola below is 0 at the corners and full
        // in the middle. dir mirrors it: the upper jaw arches up, the lower one down.
        double u = (x - 15.5) / 12.5;
        double y = cy - dir * bend * (1 - u * u);
        c.line(x, y - dir * 1.0, x, y - dir * 3.2, RED_D, 1.0);
        c.set(x, int(std::lround(y - dir * 3.2)), RED);
    }
    // fangs, the two outer ones longest
    for (int i = 0; i < 6; ++i) {
        double x = 5.5 + i * 4.2;
        // Repeats the curve of the gum band so the fangs are rooted in it. The two must be changed
        // together.
        double u = (x - 15.5) / 12.5;
        double y = cy - dir * bend * (1 - u * u);
        double len = (i == 0 || i == 5) ? 6.5 : (i == 1 || i == 4 ? 4.5 : 3.5);
        std::vector<std::pair<double, double>> tri = {
            {x - 1.8, y - dir * 0.5}, {x + 1.8, y - dir * 0.5}, {x + 0.2, y + dir * len}};
        c.polygon(tri, BONE);
        c.line(x - 1.0, y, x - 0.2, y + dir * (len - 1.5), BONE_L, 0.8);
        c.set(int(x + 1), int(y + dir * 1.0), BONE_D);
    }
}

void cell_bite(Canvas& c, int f) {
    // Distance between the jaws by frame: a slight wind-up to 16, the snap to 0 at frame 7, and a
    // small rebound at frame 9. The jaws are drawn up to frame 10, so the later entries have no
    // effect.
    static const double gap[16] = {15, 15.5, 16, 15, 12, 8, 3, 0, 0, 0.5, 0, 0, 0, 0, 0, 0};
    if (f <= 10) {
        Canvas layer(32, 32, NONE);
        double g = gap[f];
        double shake = (f == 7) ? 1 : (f == 8 ? -1 : 0);
        // The 3 pixels keep the gums apart even when the gap is 0. The fangs then pass one
        // another: the outer upper tip reaches y = 18.4 and the lower one 13.6. Both jaws share
        // the shake, so the closed mouth jolts as one.
        jaw(layer, 16 - g / 2 - 3 + shake, true, g);
        jaw(layer, 16 + g / 2 + 3 + shake, false, g);
        layer.outline(INK);
        // Runs after the outline so that the outline thins as well. Clearing the diagonals where
        // the sum divides by 3, then by 2, removes a third of the pixels at frame 9 and half at
        // frame 10.
        if (f >= 9) {  // the jaws fade by thinning out
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    if ((x + y + f) % (f == 9 ? 3 : 2) == 0) layer.set(x, y, NONE);
        }
        c.paste(layer, 0, 0);
    }
    if (f >= 7) {  // the snap: a flash, then puncture marks
        double t = (f - 7) / 8.0;
        if (f <= 9) {
            // The flash collapses from radius 8 to 6 to 4 over frames 7 to 9, in front of the
            // closed jaws.
            star(c, 16, 16, 8 - (f - 7) * 2, 2.5, 4, PI / 4, alpha(WHITE, 0.95));
        }
        if (f >= 9) {
            for (int i = 0; i < 4; ++i) {
                double x = 8 + i * 5.3;
                double y = 15 + (i % 2 ? 2 : 0);
                if (f >= 14 && i % 2) continue;
                c.circle(x, y, 1.3, RED);
                c.set(int(x), int(y) - 1, mix(RED, WHITE, 0.4));
            }
            for (int i = 0; i < 5; ++i) {  // drops of blood flying off
                // The drops fan out within 1 radian of straight up; t * t * 10 then bends their
                // paths down.
                double a = -PI / 2 + (i - 2) * 0.5;
                double d = 6 + t * 10;
                int x = int(std::lround(16 + std::cos(a) * d)),
                    y = int(std::lround(16 + std::sin(a) * d * 0.8 + t * t * 10));
                if (f < 15) c.set(x, y, RED);
            }
        }
    }
}

// poison (loops): bubbles rise from a bubbling puddle and pop.
void cell_poison(Canvas& c, int f) {
    // puddle
    double rip = std::sin(f * PI / 8) * 0.8;
    // The ripple is a sine with a period of 16 frames, so the puddle has the same width again when
    // the loop restarts.
    c.ellipse(16, 27, 12 + rip, 3.6, GREEN_D);
    c.ellipse(15.5, 26.6, 10 + rip, 2.5, GREEN);
    c.ellipse(13, 26, 4, 1, GREEN_L);
    c.set(20, 27, POIS);
    c.set(9, 28, POIS);
    for (int i = 0; i < 5; ++i) {
        // Each bubble's phase also repeats after 16 frames, and five offsets of 3.2 spread them
        // evenly over that time. Changing the frame count, the bubble count or the offset has to
        // keep this or the loop will jump.
        double ph = std::fmod(f + i * 3.2, 16.0) / 16.0;
        static const double bx[5] = {12, 20, 8, 16, 24};
        double x = bx[i] + std::sin(ph * 7 + i) * 1.5;
        double y = 25 - ph * 21;
        double r = 1.0 + ph * 2.4;
        bool purple = i % 2 == 1;
        // The final stretch of the climb shows a burst ring instead of a ball, which also covers
        // the jump back down to the puddle. The first bubble pops at frames 14 and 15.
        if (ph > 0.86) {  // pop
            ring(c, x, y, r + 0.5, 0.9, purple ? POIS_L : GREEN_L);
            c.set(int(x) - 2, int(y) - 2, purple ? POIS_L : GREEN_L);
            c.set(int(x) + 2, int(y) - 2, purple ? POIS_L : GREEN_L);
        } else {
            ball(c, x, y, r, purple ? POIS_D : GREEN_D, purple ? POIS : GREEN, purple ? POIS_L : GREEN_L);
        }
    }
}

// poisoned: a venom drop falls, splashes, and a sickly haze rises off.
void cell_poisoned(Canvas& c, int f) {
    if (f <= 3) {
        double y = 3 + f * 3.5;
        Canvas d(32, 32, NONE);
        // A disc with a triangle on top makes the teardrop; a smaller pair in the lighter tone
        // goes inside it.
        d.circle(16, y + 3, 4.5, POIS_D);
        d.polygon({{12, y + 2.5}, {20, y + 2.5}, {16, y - 4.5}}, POIS_D);
        d.circle(15.5, y + 2.5, 3.5, POIS);
        d.polygon({{13.5, y + 1.5}, {17.5, y + 1.5}, {16, y - 3}}, POIS);
        d.rect(14, int(y) + 1, 1, 3, POIS_L);
        d.set(15, int(y), POIS_L);
        d.outline(INK);
        c.paste(d, 0, 0);
    }
    if (f >= 4 && f <= 9) {
        double t = (f - 4) / 5.0;
        c.ellipse(16, 20, 5 + t * 7, 2 + t, f <= 6 ? POIS : POIS_D);
        c.ellipse(15, 19.6, 3 + t * 5, 1 + t * 0.6, f <= 6 ? POIS_L : POIS);
        for (int i = 0; i < 6; ++i) {
            // The angles cover the upper half turn from left to right, so droplets leap up and
            // sideways, and t * t * 8 brings them down again.
            double a = -PI + i * PI / 5;
            double d = 4 + t * 10;
            double x = 16 + std::cos(a) * d, y = 19 + std::sin(a) * d * 0.9 + t * t * 8;
            c.circle(x, y, 1.4 * (1 - t) + 0.6, i % 2 ? GREEN : POIS);
        }
    }
    if (f >= 6) {  // green haze puffs and small bubbles
        double t = (f - 6) / 9.0;
        for (int i = 0; i < 4; ++i) {
            double x = 8 + i * 5.5 + std::sin(i * 2.0 + t * 3) * 1.5;
            double y = 19 - t * 12 - (i % 2) * 3;
            // The puffs grow until t = 0.6 and then shrink to nothing. At frame 14 the radius is
            // about 0.79, just under the limit below, so frames 14 and 15 stay empty.
            double r = (1.5 + t * 3) * (1 - smooth(0.6, 1.0, t));
            if (r < 0.8) continue;
            ball(c, x, y, r, GREEN_D, GREEN, GREEN_L);
        }
        if (f < 14) {
            c.set(12, int(22 - t * 16), POIS_L);
            c.set(21, int(24 - t * 18), POIS_L);
        }
    }
}

// An eye of magic; lid = 0 open, 1 shut.
void eye(Canvas& c, double lid) {
    const double cx = 16, cy = 16;
    // Tells whether a point lies between two parabolas that meet at the corners, 11 pixels either
    // side of the centre. The upper one rises 6.5 * open and the lower one falls 0.8 of that, so
    // open scales the height and leaves the width alone.
    auto inside = [&](double x, double y, double open) {
        double u = (x - cx) / 11.0;
        if (std::fabs(u) >= 1) return false;
        double h = 6.5 * (1 - u * u) * open;
        return y >= cy - h && y <= cy + h * 0.8;
    };
    double open = 1 - lid;
    // the lid shape, drawn first so the eye sits in it
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double px = x + 0.5, py = y + 0.5;
            // Uses a fixed opening of 1.25, not the current one, so the lid keeps its size while
            // the eye closes within it.
            if (inside(px, py, 1.0 + 0.25)) c.set(x, y, VIO_D);
        }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double px = x + 0.5, py = y + 0.5;
            if (open > 0.05 && inside(px, py, open)) {
                double dx = px - cx, dy = py - cy;
                double d = std::sqrt(dx * dx + dy * dy);
                // Later tests override earlier ones: white of the eye, its shaded part, iris, iris
                // shadow, then pupil. Their order must stay from large to small.
                RGBA col = BONE_L;
                if (py > cy + 1) col = BONE;
                if (d < 4.6) col = BLUE;
                if (d < 4.6 && dy > 1.5) col = BLUE_D;
                if (d < 2.2) col = INK;
                c.set(x, y, col);
            }
        }
    // The glint reaches 1.5 pixels above the centre. At an opening of 0.3 the eye is 1.95 high
    // there, so the glint does not spill onto the lid.
    if (open > 0.3) {
        c.set(14, 14, WHITE);
        c.set(15, 14, WHITE);
        c.set(14, 15, WHITE);
    }
    // the upper lid edge with lashes
    for (int x = 6; x <= 26; ++x) {
        double u = (x + 0.5 - cx) / 11.0;
        // Follows the same upper curve as inside, so the bright edge rides down with the lid and
        // ends as a flat line when the eye is shut. The lashes, at every fourth column, lean away
        // from the middle.
        double y = cy - 6.5 * (1 - u * u) * open;
        c.set(x, int(std::floor(y)), VIO_L);
        if (x % 4 == 1) c.set(x + (x < 16 ? -1 : 1), int(std::floor(y)) - 1, VIO_L);
    }
}

// blind (loops): a floating eye blinks slowly shut under a dark mist.
void cell_blind(Canvas& c, int f) {
    // How far the lid is shut, by frame. It ends at 0.1 and restarts at 0, so the blink joins up.
    static const double lid[16] = {0, 0, 0, 0.2, 0.45, 0.7, 0.9, 1, 1, 1, 1, 1, 0.8, 0.55, 0.3, 0.1};
    eye(c, lid[f]);
    // True for frames 5 to 12. The motes turn 0.6 radians a frame, which does not close in 16
    // frames, but they are hidden when the loop restarts.
    if (lid[f] >= 0.7) {  // dark motes drift round the shut eye
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * PI / 5 + f * 0.6;
            double x = 16 + std::cos(a) * 12, y = 16 + std::sin(a) * 7;
            c.circle(x, y, 1.6, VIO_DD);
            c.set(int(x), int(y) - 1, VIO_D);
        }
    }
}

// blinded: ink-dark smoke swallows the eye and it closes.
void cell_blinded(Canvas& c, int f) {
    static const double lid[16] = {0, 0, 0.1, 0.25, 0.45, 0.65, 0.85, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    if (f <= 12) eye(c, lid[f]);
    double grow = smooth(1, 8, f), fade = 1 - smooth(10, 15.5, f);
    for (int i = 0; i < 9; ++i) {
        double a = i * 2 * PI / 9 + f * 0.25;
        // The smoke closes in from radius 15 to 6 as grow rises, and spreads out again by up to 60
        // percent as fade falls.
        double d = (15 - grow * 9) * (1 + fade * 0 + (1 - fade) * 0.6);
        double x = 16 + std::cos(a) * d, y = 16 + std::sin(a) * d * 0.7;
        // The clouds swell from 1.5 to 5 while closing in, then shrink towards 35 percent of that
        // as they disperse.
        double r = (1.5 + grow * 3.5) * (0.35 + 0.65 * fade);
        if (r < 0.8) continue;
        c.circle(x, y, r, i % 2 ? RGBA(50, 40, 80) : RGBA(70, 55, 105));
        if (r > 2) c.circle(x - r * 0.3, y - r * 0.3, r * 0.45, RGBA(95, 80, 135));
    }
}

// bind (loops): a chain winds round and round, a padlock hangs in front.
void chain_link(Canvas& c, double x, double y, double ang, bool face, RGBA body, RGBA dark, RGBA light) {
    double ca = std::cos(ang), sa = std::sin(ang);
    // Half length and half width of the oval. A link seen on edge is flattened to 0.8, and
    // neighbours alternate between the two views as in a real chain.
    double L = 2.6, W = face ? 1.7 : 0.8;
    // Takes a point along and across the link to the canvas by turning it through ang and moving
    // it to (x, y).
    auto at = [&](double u, double v) { return std::pair<double, double>{x + u * ca - v * sa, y + u * sa + v * ca}; };
    for (int k = 0; k < 24; ++k) {
        double t = k * 2 * PI / 24;
        auto p = at(std::cos(t) * L, std::sin(t) * W);
        RGBA col = (std::sin(t) < 0) ? light : body;
        // Comes after the light and body choice so the end of the link is dark all round, which
        // separates it from its neighbour.
        if (std::cos(t) > 0.6) col = dark;
        c.set(int(std::floor(p.first)), int(std::floor(p.second)), col);
    }
}

void cell_bind(Canvas& c, int f) {
    const int N = 10;
    // Places a link on an ellipse of 13 by 6. The angle is that of the ellipse's tangent, from the
    // derivatives of x and y, so links lie along the chain.
    auto pos = [&](double s, double& x, double& y, double& ang) {
        x = 16 + std::cos(s) * 13;
        y = 14 + std::sin(s) * 6;
        ang = std::atan2(std::cos(s) * 6, -std::sin(s) * 13);
    };
    // Over 16 frames the chain moves on by 4 links. An even number is needed, as is an even N,
    // because links alternate between face and edge; an odd shift would swap them when the loop
    // restarts.
    double shift = f * (2 * PI / N) / 4.0;  // one link every 4 frames: loops in 16
    Canvas back(32, 32, NONE), front(32, 32, NONE);
    for (int i = 0; i < N; ++i) {
        double s = i * 2 * PI / N + shift;
        double x, y, ang;
        pos(s, x, y, ang);
        // The lower half of the ellipse counts as near. It goes to a layer of its own in brighter
        // steel, so the padlock can be pasted between far and near links.
        bool isfront = std::sin(s) > 0;
        Canvas& tgt = isfront ? front : back;
        if (isfront) chain_link(tgt, x, y, ang, i % 2 == 0, STEEL, STEEL_D, STEEL_L);
        else chain_link(tgt, x, y, ang, i % 2 == 0, STEEL_D, RGBA(70, 72, 95), STEEL);
    }
    back.outline(INK);
    c.paste(back, 0, 0);
    // padlock, swinging a little
    double sw = std::sin(f * PI / 8) * 1.2;
    Canvas lock(32, 32, NONE);
    // From PI to 2 * PI is the upper half of the circle on screen, the bow of the lock; the two
    // lines extend it down into the body.
    ring(lock, 16 + sw * 0.5, 22, 2.6, 1.3, STEEL_L, PI, 2 * PI);
    lock.line(13.4 + sw * 0.5, 22, 13.4 + sw * 0.5, 23.5, STEEL, 1.2);
    lock.line(18.6 + sw * 0.5, 22, 18.6 + sw * 0.5, 23.5, STEEL, 1.2);
    // The swing is cut to whole pixels, and the body, highlight and keyhole all shift by the same
    // sw, so they stay together.
    lock.rect(int(12 + sw), 23, 8, 6, GOLD_D);
    lock.rect(int(12 + sw), 23, 7, 5, GOLD);
    lock.rect(int(12 + sw), 23, 3, 1, GOLD_L);
    lock.set(int(15 + sw), 25, INK);
    lock.set(int(15 + sw), 26, INK);
    lock.outline(INK);
    c.paste(lock, 0, 0);
    front.outline(INK);
    c.paste(front, 0, 0);
}

// A small ghost, facing right when `right`.
void ghost(Canvas& c, double x, double y, double s, bool right, int f) {
    Canvas g(32, 32, NONE);
    g.ellipse(x, y, 4.5 * s, 4.2 * s, GHOST);
    // The tail's tip hangs 8 * s down and lies behind the direction of travel, to the left when
    // facing right. The sine makes it flutter.
    std::vector<std::pair<double, double>> tail = {{x - 4.5 * s, y},
                                                   {x + 4.5 * s, y},
                                                   {x + 3.8 * s, y + 4 * s},
                                                   {x + (right ? -3 : 3) * s + std::sin(f * 0.8) * s, y + 8 * s},
                                                   {x - 3.6 * s, y + 4 * s}};
    g.polygon(tail, GHOST);
    g.ellipse(x - 1.2 * s, y - 1.5 * s, 2.4 * s, 2.2 * s, GHOST_L);
    // Shades the right side of the lower body by recolouring pixels that are already painted. This
    // has to come before the outline, or the outline would be recoloured too.
    for (int yy = int(y + 2 * s); yy < int(y + 8 * s); ++yy)
        for (int xx = int(x - 5 * s); xx < int(x + 5 * s); ++xx)
            if (g.get(xx, yy).a && xx > x + 1.5 * s) g.set(xx, yy, GHOST_D);
    double ex = x + (right ? 1.2 : -1.2) * s;
    g.rect(int(ex - 2 * s), int(y - 0.5), 1, 2, VIO_DD);
    g.rect(int(ex + 1.4 * s), int(y - 0.5), 1, 2, VIO_DD);
    g.outline(INK);
    c.paste(g, 0, 0);
}

// host (loops): a wandering spirit circles, trailing will-o'-wisps.
void cell_host(Canvas& c, int f) {
    double a = f * 2 * PI / 16;
    // The wisps lag the ghost by 0.5, 1.0 and 1.5 radians and shrink from 1.7 to 0.7. They are
    // painted first, so the ghost covers them where they meet.
    for (int i = 1; i <= 3; ++i) {  // wisps along its path
        double b = a - i * 0.5;
        double x = 16 + std::cos(b) * 8, y = 15 + std::sin(b) * 4;
        RGBA col = i == 1 ? VIO_L : (i == 2 ? VIO : VIO_D);
        c.circle(x, y, 2.2 - i * 0.5, col);
    }
    double x = 16 + std::cos(a) * 8, y = 13 + std::sin(a) * 4 + std::sin(f * PI / 4) * 1.0;
    // x follows cos(a), so it grows while sin(a) is negative. On the upper, far half of the circle
    // the ghost thus moves and looks right.
    bool right = std::sin(a) > 0 ? false : true;  // moving direction on screen
    // The size swings between 1.1 on the far side and 1.4 on the near side to suggest depth.
    ghost(c, x, y - 3, 1.25 + 0.15 * std::sin(a), right, f);
}

// hosted: the spirit dives into the one it possesses, a violet shudder follows.
void cell_hosted(Canvas& c, int f) {
    if (f <= 7) {
        double t = f / 7.0;
        double s = 1.1 - t * 0.6;
        // The ghost weaves once to each side while sinking from y = 4 to 18 and shrinking from 1.1
        // to 0.5. It ends at (16, 18), the centre of the ring that follows, and changes its facing
        // every two frames.
        ghost(c, 16 + std::sin(t * PI * 2) * 5, 4 + t * 14, s, f % 4 < 2, f);
    }
    if (f >= 7 && f <= 12) {
        double t = (f - 7) / 5.0;
        ring(c, 16, 18, 3 + t * 10, 1.6 * (1 - t) + 0.7, mix(VIO_L, VIO_D, t));
        if (f <= 9) c.circle(16, 18, 3 - t * 4, WHITE);
    }
    if (f >= 8) {  // wisps rise off
        double t = (f - 8) / 7.0;
        for (int i = 0; i < 4; ++i) {
            double x = 9 + i * 5 + std::sin(t * 4 + i) * 1.5;
            double y = 22 - t * 16 - (i % 2) * 2;
            double r = 1.8 * (1 - t) + 0.4;
            // The wisps shrink to 0.4 at frame 15, under the limit, so the last frame is empty.
            if (r < 0.6 || (f >= 14 && i % 2)) continue;
            c.circle(x, y, r, i % 2 ? VIO : GHOST);
        }
    }
}

// A six-armed snowflake: arms every 60 degrees, from radius 3 on with a
// pair of twigs near the tips; radius 1 is a small bright cross.
void flake(Canvas& c, int x, int y, int r, RGBA arm, RGBA core) {
    if (r <= 1) {
        c.set(x, y - 1, arm);
        c.set(x, y + 1, arm);
        c.set(x - 1, y, arm);
        c.set(x + 1, y, arm);
        c.set(x, y, core);
        return;
    }
    for (int k = 0; k < 6; ++k) {
        const double a = PI / 2 + k * PI / 3;
        const auto at = [&](double t, double ang) {
            c.set(x + int(std::lround(std::cos(ang) * t)), y + int(std::lround(std::sin(ang) * t)), arm);
        };
        for (int t = 1; t <= r; ++t) at(t, a);
        if (r >= 3) {  // the twigs, one pixel off the arm's outer half
            // The twigs start one pixel short of the tip and branch off 60 degrees to either side,
            // parallel to the neighbouring arms.
            const double mx = std::cos(a) * (r - 1.0), my = std::sin(a) * (r - 1.0);
            for (double side : {-1.0, 1.0}) {
                const double b = a + side * PI / 3;
                c.set(x + int(std::lround(mx + std::cos(b) * 1.2)), y + int(std::lround(my + std::sin(b) * 1.2)), arm);
            }
        }
    }
    c.set(x, y, core);
}

// cold (loops): a chill gust swirls flakes and frost round.
void cell_cold(Canvas& c, int f) {
    for (int k = 0; k < 2; ++k) {  // gusts
        // One full turn in 16 frames closes the loop. The second gust runs opposite the first on a
        // ring 3 pixels smaller, and the brighter stroke covers the leading 0.7 radians of both.
        double a0 = f * 2 * PI / 16 + k * PI;
        ring(c, 16, 16, 11 - k * 3, 1.2, alpha(ICE, 0.85), a0, a0 + 1.6);
        ring(c, 16, 16, 11 - k * 3, 0.7, ICE_L, a0 + 0.9, a0 + 1.6);
    }
    for (int i = 0; i < 6; ++i) {  // drifting flakes
        // Six flakes are spread evenly over the 16 frames, each falling once per loop. The fmod in
        // x wraps the sideways drift so it stays between 4 and 28.
        double ph = std::fmod(f + i * 16.0 / 6, 16.0) / 16.0;
        double x = 4 + std::fmod(i * 7.3 + ph * 10, 24);
        double y = 3 + ph * 26;
        int r = (i % 3 == 0) ? 4 : (i % 3 == 1 ? 2 : 1);
        Canvas fl(32, 32, NONE);
        flake(fl, int(x), int(y), r, r > 1 ? ICE_L : ICE, RGBA(255, 255, 255));
        // The smallest flakes get an outline to be seen at all. A layer per flake keeps that
        // outline off the gusts and the other flakes.
        if (r == 1) fl.outline(ICE_D);
        c.paste(fl, 0, 0);
    }
}

// colded: frost shards grow up into a crystal cluster, glint, and shatter.
void shard(Canvas& c, double bx, double by, double h, double w, double lean) {
    std::vector<std::pair<double, double>> p = {{bx - w, by},
                                                {bx + w, by},
                                                {bx + w * 0.6 + lean, by - h * 0.75},
                                                {bx + lean, by - h},
                                                {bx - w * 0.7 + lean, by - h * 0.7}};
    c.polygon(p, ICE);
    // Covers the left part of the shard up to the tip in the lighter tone, leaving the right part
    // as the shaded face.
    std::vector<std::pair<double, double>> lit = {
        {bx - w, by}, {bx, by}, {bx + lean, by - h}, {bx - w * 0.7 + lean, by - h * 0.7}};
    c.polygon(lit, ICE_L);
    c.line(bx + w * 0.5, by, bx + w * 0.45 + lean, by - h * 0.72, ICE_D, 0.8);
}

void cell_colded(Canvas& c, int f) {
    struct S {
        double x, h, w, lean;
    };
    // Ordered from the tall middle shard outward, since the index also sets how late a shard
    // starts to grow.
    static const S sh[5] = {
        {16, 20, 3.2, 0}, {10, 13, 2.6, -2.5}, {22, 14, 2.6, 2.5}, {6, 8, 2, -2.5}, {26, 9, 2, 2.5}};
    if (f <= 11) {
        double g = smooth(0, 7, f);
        Canvas l(32, 32, NONE);
        // Runs backwards so the middle shard is painted last and stands in front.
        for (int i = 4; i >= 0; --i) {
            // Later shards lag by 0.1 each. The factor 1.4 makes up for it: at g = 1 the last one
            // gets 1.4 - 0.4 = 1, so all of them reach full height.
            double gi = clamp01(g * 1.4 - i * 0.1);
            if (gi < 0.1) continue;
            shard(l, sh[i].x, 28, sh[i].h * gi, sh[i].w, sh[i].lean * gi);
        }
        // The second outline goes round the first, giving an icy rim inside a dark one.
        l.outline(ICE_D);
        l.outline(INK);
        c.paste(l, 0, 0);
        if (f == 8 || f == 9) twinkle(c, f == 8 ? 14 : 19, f == 8 ? 11 : 16, 3, ICE_L, WHITE);
        if (f == 10) twinkle(c, 10, 19, 2, ICE_L, WHITE);
    } else {
        double t = (f - 11) / 4.0;
        for (int i = 0; i < 9; ++i) {  // shards fly and fall
            // Nine shards fan out to about 1.5 radians either side of straight up, and t * t * 12
            // pulls them down. The last frame keeps every second one.
            double a = -PI / 2 + (i - 4) * 0.38;
            double d = 4 + t * 11;
            double x = 16 + std::cos(a) * d, y = 18 + std::sin(a) * d + t * t * 12;
            if (f == 15 && i % 2) continue;
            c.polygon({{x - 1.5, y}, {x, y - 2.5}, {x + 1.5, y}, {x, y + 1}}, i % 2 ? ICE : ICE_L);
        }
    }
}

// A rune glyph of three or four strokes, centred on (x, y).
void rune(Canvas& c, int kind, double x, double y, RGBA col) {
    // The remainder lets callers pass any non-negative number; the cursed sigil's 4 comes round to
    // the diamond again.
    switch (kind % 4) {
        case 0:  // a diamond with an eye of a dot
            c.line(x, y - 3, x + 3, y, col, 1);
            c.line(x + 3, y, x, y + 3, col, 1);
            c.line(x, y + 3, x - 3, y, col, 1);
            c.line(x - 3, y, x, y - 3, col, 1);
            c.set(int(x), int(y), col);
            break;
        case 1:  // a falling triangle crossed by a bar
            c.line(x - 3, y - 2, x + 3, y - 2, col, 1);
            c.line(x - 3, y - 2, x, y + 3, col, 1);
            c.line(x + 3, y - 2, x, y + 3, col, 1);
            c.line(x, y - 4, x, y - 2, col, 1);
            break;
        case 2:  // a horned circle
            ring(c, x, y + 1, 2.2, 1.0, col);
            c.line(x - 2, y - 1, x - 3, y - 4, col, 1);
            c.line(x + 2, y - 1, x + 3, y - 4, col, 1);
            break;
        default:  // a hooked spiral
            // Three quarters of a circle, from the top clockwise to the left, where the straight
            // stroke takes over and runs down.
            ring(c, x, y, 2.5, 1.0, col, -PI / 2, PI);
            c.line(x - 2.5, y, x - 2.5, y + 3, col, 1);
            c.set(int(x), int(y), col);
            break;
    }
}

// curse (loops): dark runes wheel round a smouldering violet core.
void cell_curse(Canvas& c, int f) {
    double a = f * 2 * PI / 16;
    // The core beats twice in the 16 frames and the runes turn once, so both are back at their
    // start when the loop repeats.
    double pulse = 0.5 + 0.5 * std::cos(f * PI / 4);
    c.circle(16, 16, 4 + pulse, VIO_DD);
    c.circle(15.5, 15.5, 2.5 + pulse * 0.8, RGBA(120, 40, 150));
    c.circle(15, 15, 1.2, RGBA(210, 90, 200));
    for (int i = 0; i < 4; ++i) {
        double b = a + i * PI / 2;
        double x = 16 + std::cos(b) * 11, y = 16 + std::sin(b) * 8;
        Canvas r(32, 32, NONE);
        // Runes on the lower half of their path are brighter, as if nearer to the viewer.
        bool near = std::sin(b) > 0;
        rune(r, i, x, y, near ? RGBA(225, 90, 215) : RGBA(150, 60, 170));
        r.outline(RGBA(60, 20, 70));
        c.paste(r, 0, 0);
    }
    for (int i = 0; i < 3; ++i) {  // smoke threads rising from the core
        double ph = std::fmod(f + i * 5.33, 16.0) / 16.0;
        int x = int(14 + i * 2 + std::sin(ph * 6 + i) * 1.5), y = int(12 - ph * 10);
        c.set(x, y, VIO_D);
        c.set(x, y - 1, VIO_DD);
    }
}

// cursed: a sigil closes in on its victim and dark flames lick up.
void flame_tongue(Canvas& c, double x, double base, double h, double w, RGBA dark, RGBA mid, RGBA light) {
    c.polygon(
        {{x - w, base}, {x + w, base}, {x + w * 0.3, base - h * 0.6}, {x, base - h}, {x - w * 0.5, base - h * 0.5}},
        dark);
    c.polygon({{x - w * 0.6, base}, {x + w * 0.5, base}, {x + w * 0.1, base - h * 0.6}, {x - w * 0.2, base - h * 0.75}},
              mid);
    c.polygon({{x - w * 0.25, base}, {x + w * 0.25, base}, {x, base - h * 0.4}}, light);
}

void cell_cursed(Canvas& c, int f) {
    if (f <= 8) {
        // The sigil tightens from radius 14 to 5 with its runes riding on it. Their path is
        // flattened by 0.8 in height, while the ring stays round.
        double R = 14 - smooth(0, 8, f) * 9;
        double rot = f * 0.4;
        ring(c, 16, 18, R, 1.1, RGBA(150, 60, 170));
        for (int i = 0; i < 4; ++i) {
            double b = rot + i * PI / 2;
            Canvas r(32, 32, NONE);
            rune(r, i + 1, 16 + std::cos(b) * R, 18 + std::sin(b) * R * 0.8, RGBA(225, 90, 215));
            r.outline(RGBA(60, 20, 70));
            c.paste(r, 0, 0);
        }
    }
    if (f >= 6) {
        double t = (f - 6) / 9.0;
        // The flames rise from frame 6 to a full 14 at frame 10 and sink after frame 11. The limit
        // of 1.5 leaves out frame 6 and frame 15, where they would be mere specks.
        double h = (f <= 10 ? smooth(6, 10, f) : 1 - smooth(11, 15.5, f)) * 14;
        if (h > 1.5) {
            Canvas l(32, 32, NONE);
            for (int i = 0; i < 3; ++i) {
                double x = 10 + i * 6;
                // The side flames are 0.7 as tall as the middle one. The sine flickers the height
                // between 70 and 100 percent, out of step from flame to flame.
                double hh = h * (i == 1 ? 1.0 : 0.7) * (0.85 + 0.15 * std::sin(f * 1.7 + i * 2));
                flame_tongue(l, x + std::sin(f + i) * 0.8, 27, hh, 3, VIO_DD, RGBA(120, 40, 150), RGBA(220, 100, 210));
            }
            l.outline(INK);
            c.paste(l, 0, 0);
        }
        if (f >= 12) {
            for (int i = 0; i < 3; ++i) c.set(11 + i * 5, int(16 - t * 10 - i % 2), RGBA(150, 60, 170));
        }
    }
}

// ---------------------------------------------------------------------------
// Full-view tints, 480 by 480, opaque edge to edge.

void overlay(const std::string& out, const std::string& name, const std::function<RGBA(double x, double y)>& f) {
    // Calls f for the centre of each pixel and stores the result as an opaque picture named after
    // the tint.
    Canvas c(480, 480, RGBA(0, 0, 0));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x) {
            RGBA p = f(x + 0.5, y + 0.5);
            // Forced here so that no colour function can leave a see-through pixel; the whole
            // picture is faded by a single alpha later.
            p.a = 255;
            c.set(x, y, p);
        }
    c.save_png(art::out_path(out, "effect", name + ".png"));
}

double radial(double x, double y) {  // 0 at the centre, 1 at the middle of an edge
    // Corners come out at about 1.41, which is why several tints let their blend run to 1.3 or
    // more.
    double dx = (x - 240) / 240, dy = (y - 240) / 240;
    return std::sqrt(dx * dx + dy * dy);
}

void paint_overlays(const std::string& out) {
    // 0: a white flash, warm at the heart.
    overlay(out, "flash", [](double x, double y) {
        double r = radial(x, y);
        double ang = std::atan2(y - 240, x - 240);
        // A whole number of rays makes the cosine meet itself where atan2 jumps from PI to -PI, so
        // no seam shows at the left.
        double rays = 0.5 + 0.5 * std::cos(ang * 12);
        RGBA c = mix(RGBA(255, 255, 248), RGBA(232, 238, 255), smooth(0.1, 1.3, r));
        return mix(c, RGBA(255, 255, 255), rays * 0.4 * (1 - clamp01(r)));
    });
    // 1 to 6: the danger tint, a red vignette closing in as enemies draw near.
    for (int k = 1; k <= 6; ++k) {
        double s = (k - 1) / 5.0;
        overlay(out, "danger" + std::to_string(k), [s](double x, double y) {
            double r = radial(x, y);
            double n = art::value_noise(0xD4E6 + 7, x, y, 38) * 0.6 + art::value_noise(0xD4E6, x, y, 13) * 0.4;
            // The red begins at 1.1 for the first step and at 0.4 for the last. The blend then
            // runs from 0.95 to 1.65 at step 1, touching little but the rim and corners, and from
            // 0.25 to 0.95 at step 6.
            double inner = 1.1 - s * 0.7;  // where the red begins
            // The noise moves the border in and out to make it ragged, more so at higher steps.
            double e = smooth(inner - 0.15, inner + 0.55, r + (n - 0.5) * (0.15 + s * 0.2));
            RGBA centre = mix(RGBA(72, 52, 56), RGBA(96, 30, 34), s * 0.8);
            RGBA edge = mix(RGBA(150, 38, 40), RGBA(185, 10, 20), s);
            RGBA c = mix(centre, edge, e);
            // dark veins at the rim for the strongest steps
            double vein = std::fabs(art::value_noise(0xBEEF, x, y, 24) - 0.5);
            // Where the noise passes close to its middle value it traces thin lines. Their
            // strength is scaled by s, so step 1 has none.
            if (vein < 0.04 && e > 0.5) c = mix(c, RGBA(70, 8, 16), (0.04 - vein) / 0.04 * s);
            return c;
        });
    }
    // 7: the darkness of magic, deep violet with faint swirls and motes.
    overlay(out, "magic_dark", [](double x, double y) {
        double dx = x - 240, dy = y - 240;
        double r = std::sqrt(dx * dx + dy * dy);
        double a = std::atan2(dy, dx);
        // Three arms that wind as r grows, made uneven by the noise. The whole multiple of a
        // avoids a seam at the left, and the cosine in the next line serves the same end.
        double sw = std::sin(a * 3 + r * 0.035 + art::value_noise(0x7777, x, y, 60) * 3);
        double sw2 = art::value_noise(0x7171, std::cos(a * 2 + r * 0.02) * 200, r, 40);
        RGBA c = mix(RGBA(34, 16, 56), RGBA(12, 6, 22), smooth(0.2, 1.3, r / 240));
        // The sixth power keeps just the crests of the wave, which turns broad bands into thin
        // wisps.
        c = mix(c, RGBA(70, 36, 110), std::pow(clamp01(sw * 0.5 + 0.5), 6) * 0.55 + sw2 * 0.15);
        // The motes are picked by a hash of the pixel's position, so the same pixels light up on
        // every run.
        uint64_t h = uint64_t(int(x)) * 73856093u ^ uint64_t(int(y)) * 19349663u;
        if ((art::Noise(h).next() % 900) == 0) c = RGBA(150, 110, 210);
        return c;
    });
    // 8 and on: tints for story scenes.
    overlay(out, "sunset", [](double x, double y) {
        RGBA top(96, 62, 140), mid(236, 110, 92), low(255, 178, 80);
        double t = y / 480;
        // Two blends that meet in the middle colour at half height, so there is no step between
        // them.
        RGBA c = t < 0.5 ? mix(top, mid, t / 0.5) : mix(mid, low, (t - 0.5) / 0.5);
        double dx = (x - 330) / 480, dy = (y - 400) / 480;
        // The sun's glow reaches 0.35 * 480 = 168 pixels from (330, 400) and is 0.56 strong at its
        // centre.
        return mix(c, RGBA(255, 230, 150), clamp01(0.35 - std::sqrt(dx * dx + dy * dy)) * 1.6);
    });
    overlay(out, "night", [](double x, double y) {
        double dx = (x - 90) / 480, dy = (y - 70) / 480;
        double moon = clamp01(1 - std::sqrt(dx * dx + dy * dy) * 1.4);
        // Squaring gathers the light near the moon at (90, 70); it ends about 343 pixels away.
        RGBA c = mix(RGBA(10, 16, 52), RGBA(58, 80, 150), moon * moon);
        return mix(c, RGBA(4, 6, 24), smooth(0.7, 1.4, radial(x, y)));
    });
    overlay(out, "memory", [](double x, double y) {
        double n = art::value_noise(0x5E41, x, y, 3) * 0.5 + art::value_noise(0x5E42, x, y, 40) * 0.5;
        RGBA c = mix(RGBA(196, 160, 108), RGBA(222, 196, 150), n);
        return mix(c, RGBA(92, 62, 36), smooth(0.55, 1.35, radial(x, y)));
    });
    overlay(out, "fog", [](double x, double y) {
        // Three noise scales are added with falling weight. The slanted coordinates of the
        // coarsest one stretch its banks so they do not look like even blots.
        double n = art::value_noise(0xF06, x + y * 0.5, y * 0.7, 150) * 0.5 + art::value_noise(0xF07, x, y, 70) * 0.3 +
                   art::value_noise(0xF08, x, y, 23) * 0.2;
        return mix(RGBA(176, 182, 198), RGBA(234, 238, 244), smooth(0.2, 0.85, n));
    });
    overlay(out, "dawn", [](double x, double y) {
        double dx = x / 480, dy = y / 480;
        double d = std::sqrt(dx * dx + dy * dy);
        return mix(RGBA(255, 236, 196), RGBA(226, 150, 170), smooth(0.1, 1.3, d));
    });
    overlay(out, "blackout", [](double, double) { return RGBA(0, 0, 0); });
    overlay(out, "holy", [](double x, double y) {
        // The rays start 120 pixels above the picture, so they come in from beyond the top edge
        // and the angle never reaches the jump of atan2.
        double ang = std::atan2(y + 120, x - 240);
        // The third power narrows the rays and widens the gaps between them.
        double rays = std::pow(0.5 + 0.5 * std::cos(ang * 26), 3);
        double t = clamp01(y / 480);
        RGBA c = mix(RGBA(255, 252, 226), RGBA(246, 216, 140), t);
        return mix(c, RGBA(255, 255, 255), rays * (1 - t) * 0.6);
    });
}

// ---------------------------------------------------------------------------

void paint_effects(const std::string& out) {
    paint_overlays(out);
    auto a = [&](const char* name) { return art::out_path(out, "animation", std::string(name) + ".png"); };
    // The flag asks for one outline round the whole figure. It is off for glows, which would look
    // hard with a rim, and for cells that outline their own layers.
    sheet16(a("magic_attack"), cell_magic_attack, false);
    sheet16(a("magic_receive"), cell_magic_receive, false);
    sheet16(a("damage"), cell_damage, true, RGBA(90, 20, 30));
    sheet16(a("miss"), cell_miss, false);
    sheet16(a("punch"), cell_punch, false);
    sheet16(a("bite"), cell_bite, false);
    sheet16(a("poison"), cell_poison, true);
    sheet16(a("poisoned"), cell_poisoned, true);
    sheet16(a("blind"), cell_blind, true);
    sheet16(a("blinded"), cell_blinded, true);
    sheet16(a("bind"), cell_bind, false);
    sheet16(a("host"), cell_host, false);
    sheet16(a("hosted"), cell_hosted, false);
    sheet16(a("cold"), cell_cold, false);
    sheet16(a("colded"), cell_colded, false);
    sheet16(a("curse"), cell_curse, false);
    sheet16(a("cursed"), cell_cursed, false);
}

// The initialiser is what matters here: it hands the painter over while the program starts.
// Standing last, it runs after the palette above has been set up, since such objects in one source
// are initialised in order.
const int registered = art::register_painter("effects", paint_effects);

}  // namespace
