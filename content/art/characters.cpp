// The people and creatures of the world, and the portraits of those who speak:
//   charachip/human.png, dragon.png  the hero in both forms: 8 rows (down, down-left,
//                                    left, up-left, up, up-right, right, down-right)
//                                    of 4 walking frames
//   charachip/<townsperson>.png      4 rows (down, down-left, left, up-left) of 4 frames
//   charachip/<enemy>.png            16 frames of one idle loop, read in order
//   charaimage/<name>.png            a bust portrait for the message window
//
// Every figure is built from a handful of rounded solids (ellipsoids, tapered
// capsules, rounded boxes, rings) posed in a small 3D space whose unit is one
// sprite pixel, and ray-marched through an orthographic camera looking down at the
// usual three-quarter angle. The lighting is posterised into four shades per
// material, lit from the top-left, and ringed with a dark ink line, so that a
// figure turned to any of the eight facings stays the same figure. Eyes and other
// tiny features are stamped as pixels at their projected points so they never
// flicker between frames. Each 32 by 32 cell and each portrait sits on magenta,
// which the game keys out through the top-left pixel.
#include "paint.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using art::Canvas;
using art::mix;
using art::RGBA;
using art::shade;

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2 * PI;
// check_cells and portrait compare the corner pixel with this exact value, so a background in any
// other magenta would be rejected. Material colours that come close to it are moved away by safe.
const RGBA KEY(255, 0, 255);
const RGBA INK(28, 22, 34);
// Zero alpha means that no ray hit the figure at this pixel. portrait_mark relies on it: it paints
// only where alpha is above 0, so that eyes and brows cannot spill past the edge of the face.
const RGBA NONE(0, 0, 0, 0);

// ---------------------------------------------------------------------------
// Vectors and rotations.

struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
V3 mul(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
V3 dvd(V3 a, V3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(V3 a) { return std::sqrt(dot(a, a)); }
V3 norm(V3 a) {
    // A vector too short to have a direction becomes (0, 0, 1), so callers always get a unit
    // vector and never divide by zero.
    double l = len(a);
    return l > 1e-12 ? a * (1 / l) : V3{0, 0, 1};
}
V3 lerp(V3 a, V3 b, double t) { return a + (b - a) * t; }

// Turns about the vertical axis: forward (+z) goes to (sin a, 0, cos a).
V3 yaw(V3 p, double a) {
    // Turning by -a undoes a turn by a, which Scene::model and Scene::world rely on. With a =
    // -PI/2 the forward vector (0, 0, 1) becomes (-1, 0, 0), a figure looking to the left of the
    // picture.
    double c = std::cos(a), s = std::sin(a);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}
V3 pitch(V3 p, double a) {  // about the x axis: +z tips toward -y for a > 0
    // With a = PI/2 the vector (0, 0, 1) becomes (0, 1, 0), so a ring pitched by a small positive
    // angle has its front edge raised and its back edge lowered.
    double c = std::cos(a), s = std::sin(a);
    return {p.x, p.y * c + p.z * s, -p.y * s + p.z * c};
}
V3 roll(V3 p, double a) {  // about the z axis
    double c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// Local frame of a solid: three rotations applied to the offset from its centre.
struct Rot {
    // The order is y, x, z, not x, y, z, and it matters for the brace initialisers used below: {0,
    // 0.35, 0} is a pitch about the x axis, and {0, 0, 0.5} is a roll.
    double y = 0, x = 0, z = 0;
    bool any() const { return y != 0 || x != 0 || z != 0; }
    // Undoes the pose from the outside in: yaw first, then pitch, then roll, each with its sign
    // flipped. Seen the other way round, a solid is rolled first, then pitched, then yawed about
    // its own point a. Changing the order here would change the pose of any solid that uses more
    // than one angle.
    V3 to_local(V3 p) const { return roll(pitch(yaw(p, -y), -x), -z); }
};

// ---------------------------------------------------------------------------
// Materials: four shades from shadow to highlight, shifted toward violet in the
// shadows and toward warm light in the highlights.

struct Mat {
    RGBA c[4];
    // Selects which of the two shading rules in render picks the index into c. The four entries
    // run from dark to light under both rules.
    bool glow = false;  // shaded by facing the viewer, not by the light
};

// Each material colour passes through here, so that no shade can be mistaken for the background.
// For example (255, 10, 250) becomes (255, 40, 250). Alpha is forced to 255 because later steps
// read alpha above 0 as part of the figure.
RGBA safe(RGBA c) {
    if (c.r > 240 && c.g < 20 && c.b > 240) c.g = 40;  // magenta is the key
    c.a = 255;
    return c;
}

// The base colour itself is kept as shade 1, and the other three are derived from it. The contrast
// scales the darkening and lightening but not the violet and warm tints: at 1.25 the shadow amount
// is -0.425 instead of -0.34, while its violet share stays at 0.22.
Mat mat(RGBA base, double contrast = 1.0) {
    Mat m;
    m.c[0] = safe(mix(shade(base, -0.34 * contrast), RGBA(48, 32, 86), 0.22));
    m.c[1] = safe(base);
    m.c[2] = safe(mix(shade(base, 0.17 * contrast), RGBA(255, 244, 210), 0.10));
    m.c[3] = safe(mix(shade(base, 0.36 * contrast), RGBA(255, 250, 226), 0.22));
    return m;
}
// Nothing is derived here: the caller gives the four colours, ordered from the rim that turns away
// from the viewer to the core that faces the viewer.
Mat glow(RGBA edge, RGBA mid, RGBA light, RGBA core) {
    Mat m;
    m.c[0] = safe(edge);
    m.c[1] = safe(mid);
    m.c[2] = safe(light);
    m.c[3] = safe(core);
    m.glow = true;
    return m;
}

// ---------------------------------------------------------------------------
// Solids.

enum Kind { ELL, CAP, BOX, TOR };

// One primitive in model space, before the turn and shift of its Scene. The meaning of a, b, r, ra
// and rb depends on kind, and sd is the place that interprets them. Solids are normally made by
// the Scene builders, and rot, the clip fields and k are then set on the returned reference.
struct Solid {
    Kind kind = ELL;
    V3 a, b;                // centre (ELL, BOX, TOR) or the two ends (CAP)
    V3 r;                   // radii (ELL), half extents (BOX)
    double ra = 1, rb = 1;  // end radii (CAP); ring radius and thickness (TOR)
    double round = 0;       // rounding of a box
    Rot rot;
    // The cutting plane belongs to model space and is measured from a. It does not turn with rot,
    // so a tilted solid is still cut along the direction cn names.
    bool clip = false;
    V3 cn;
    double coff = 0;  // keeps the part where dot(p - a, cn) <= coff
    int mat = 0;
    // Apart from suppressing ink lines the number has no effect: solids of one group are not
    // blended unless k is set, and solids of different groups still blend if it is.
    int grp = 0;   // solids of one group blend without an ink line between them
    // The blend is with everything added earlier, whatever its group, so the order of the builder
    // calls shapes the figure. Zero gives a plain union with a sharp crease.
    double k = 0;  // smooth union with what comes before it
};

// Signed distance from p to one solid: negative inside, zero on the surface, positive outside. The
// value is exact for a sphere but only an estimate for a stretched ellipsoid or a clipped solid,
// which is why render does not advance by the full distance.
double sd(const Solid& s, V3 p) {
    double d = 1e9;
    V3 q = p - s.a;
    if (s.rot.any()) q = s.rot.to_local(q);
    switch (s.kind) {
        case ELL: {
            // k0 is 1 on the surface, and dividing by k1 turns that scaled measure back into
            // units. For a ball of radius 2 and a point 4 from its centre, k0 is 2 and k1 is 1,
            // giving 2 * (2 - 1) / 1 = 2. At the centre k1 is 0, so minus the smallest radius is
            // returned instead. Each radius must be above zero.
            double k0 = len(dvd(q, s.r));
            double k1 = len(dvd(q, mul(s.r, s.r)));
            d = k1 > 1e-9 ? k0 * (k0 - 1) / k1 : -std::min({s.r.x, s.r.y, s.r.z});
            break;
        }
        case CAP: {
            // Since q and ba are turned alike, rot leaves the distance unchanged: a capsule is
            // aimed by its two ends. The radius runs linearly from ra to rb along it. With radii 2
            // and 1, a point 4 units off the middle has h = 0.5, a radius of 1.5 and a distance of
            // 2.5. If both ends coincide, h is 0 and the result is a ball of radius ra.
            V3 ba = s.b - s.a;
            if (s.rot.any()) ba = s.rot.to_local(ba);
            double h = std::clamp(dot(q, ba) / std::max(1e-9, dot(ba, ba)), 0.0, 1.0);
            d = len(q - ba * h) - (s.ra + (s.rb - s.ra) * h);
            break;
        }
        case BOX: {
            // The half extents already include the rounding, so a larger round softens the corners
            // without growing the box. With a half extent of 3.4 and a rounding of 1.2, a point at
            // x = 5.4 on the axis gives w.x = 3.2 and a distance of 3.2 - 1.2 = 2.0. It should not
            // exceed the smallest half extent.
            V3 e = s.r;
            V3 w{std::fabs(q.x) - e.x + s.round, std::fabs(q.y) - e.y + s.round, std::fabs(q.z) - e.z + s.round};
            V3 m{std::max(w.x, 0.0), std::max(w.y, 0.0), std::max(w.z, 0.0)};
            d = len(m) + std::min(std::max({w.x, w.y, w.z}), 0.0) - s.round;
            break;
        }
        case TOR: {
            // The ring lies flat, circling the vertical axis: first the distance from the circle
            // of radius ra is found in the ground plane, then the tube of radius rb is taken off.
            // A ring that has to stand upright needs a pitch of PI/2.
            double qx = std::sqrt(q.x * q.x + q.z * q.z) - s.ra;
            d = std::sqrt(qx * qx + q.y * q.y) - s.rb;
            break;
        }
    }
    // Taking the larger distance keeps the overlap of the solid and the half space. The original p
    // is used instead of the rotated q, so the cut stays fixed in model space.
    if (s.clip) d = std::max(d, dot(p - s.a, s.cn) - s.coff);
    return d;
}

// A small feature stamped at its projected point when it faces the viewer.
struct Mark {
    // The point is where the feature is stamped, and n tells which way it looks, so that render
    // can drop it when it turns away. Both are in model space and turn with the figure.
    V3 p, n;
    int kind;
    RGBA c;
    // Its meaning depends on the kind: for PEYE how far the eye is open, for BROW a signed slant,
    // for GLOWEYE a second pixel when above 1. EYE, DOT and MOUTH ignore it.
    double size = 1;
};
// EYE, DOT and GLOWEYE are stamped as single pixels by render itself. The others fall through to
// portrait_mark, which draws shapes sized by the view scale.
enum MarkKind { EYE, DOT, GLOWEYE, PEYE, MOUTH, BROW };

// A figure as three lists: materials, solids that refer to them by index, and marks. The builders
// return a reference into the solids vector, and the next builder call may reallocate it. Set k,
// rot or the clip fields straight away and do not use the reference after adding another solid.
struct Scene {
    std::vector<Mat> mats;
    std::vector<Solid> solids;
    std::vector<Mark> marks;
    double turn = 0;  // facing of the whole figure
    V3 shift;         // placement of the whole figure

    // Indices are handed out in order of adding and stay valid, since nothing is removed. goblin
    // depends on this order: it assumes that person adds the skin first.
    int add_mat(const Mat& m) {
        mats.push_back(m);
        return int(mats.size()) - 1;
    }
    Solid& ell(V3 c, V3 r, int m, int g = -1) {
        Solid s;
        s.kind = ELL;
        s.a = c;
        s.r = r;
        s.mat = m;
        // Without a group the solid gets one of its own, counted from 1000 so that it cannot
        // collide with the small numbers picked by hand. The first solid of a scene would get
        // 1000, the next 1001.
        s.grp = g < 0 ? int(solids.size()) + 1000 : g;
        solids.push_back(s);
        return solids.back();
    }
    Solid& ball(V3 c, double r, int m, int g = -1) { return ell(c, {r, r, r}, m, g); }
    Solid& cap(V3 a, V3 b, double ra, double rb, int m, int g = -1) {
        Solid s;
        s.kind = CAP;
        s.a = a;
        s.b = b;
        s.ra = ra;
        s.rb = rb;
        s.mat = m;
        s.grp = g < 0 ? int(solids.size()) + 1000 : g;
        solids.push_back(s);
        return solids.back();
    }
    Solid& box(V3 c, V3 e, double round, int m, int g = -1) {
        Solid s;
        s.kind = BOX;
        s.a = c;
        s.r = e;
        s.round = round;
        s.mat = m;
        s.grp = g < 0 ? int(solids.size()) + 1000 : g;
        solids.push_back(s);
        return solids.back();
    }
    Solid& tor(V3 c, double R, double r, int m, int g = -1) {
        Solid s;
        s.kind = TOR;
        s.a = c;
        s.ra = R;
        s.rb = r;
        s.mat = m;
        s.grp = g < 0 ? int(solids.size()) + 1000 : g;
        solids.push_back(s);
        return solids.back();
    }
    void mark(V3 p, V3 n, int kind, RGBA c, double size = 1) { marks.push_back({p, n, kind, c, size}); }

    // Model space of a world point.
    V3 model(V3 w) const { return yaw(w - shift, -turn); }
    // The inverse of model: it turns first and then shifts, where model takes off the shift and
    // then turns back. render uses it to place marks, while the solids are reached by bringing the
    // ray point into model space.
    V3 world(V3 m) const { return yaw(m, turn) + shift; }

    // Folds the solids in list order into one distance. When asked, it also reports the solid
    // whose own surface is nearest, ignoring the blend, and that solid supplies the colour and
    // group of the pixel. On a tie the earlier solid wins. An empty scene gives 1e9 and an index
    // of -1.
    double dist(V3 w, int* which = nullptr) const {
        V3 p = model(w);
        double d = 1e9;
        int best = -1;
        double bestd = 1e9;
        for (size_t i = 0; i < solids.size(); ++i) {
            const Solid& s = solids[i];
            double di = sd(s, p);
            if (di < bestd) {
                bestd = di;
                best = int(i);
            }
            // The first solid has nothing to blend with, so its k has no effect. Otherwise this is
            // a smooth minimum. If both distances are 1 and k is 1, then h is 0.5 and the result
            // is 1 - 0.25 = 0.75, so the surface swells by a quarter of k at the seam. Where the
            // distances differ by k or more, it equals the plain minimum.
            if (s.k > 0 && d < 1e8) {
                double h = std::clamp(0.5 + 0.5 * (di - d) / s.k, 0.0, 1.0);
                d = di + (d - di) * h - s.k * h * (1 - h);
            } else {
                d = std::min(d, di);
            }
        }
        if (which) *which = best;
        return d;
    }
};

// ---------------------------------------------------------------------------
// The camera and the renderer.

struct View {
    // The defaults suit one 32 by 32 cell at one pixel per unit. Rows count downward, so a point
    // 10 units above the origin lands at row 27.5 - 10 * cos(0.5), about 18.7.
    int w = 32, h = 32;
    double scale = 1;    // pixels per unit
    double cx = 16;      // column of the model origin
    double base = 27.5;  // row of the model origin
    double tilt = 0.5;   // camera looks down by this angle
    double lines = 1.6;  // depth step that draws an inner ink line
    V3 right() const { return {1, 0, 0}; }
    // Because of the tilt, points nearer the viewer (+z) land lower in the picture. That is why a
    // foot set forward also appears further down the cell. The right, up and fwd vectors are of
    // unit length and at right angles, so dot products with them give picture coordinates and
    // depth directly.
    V3 up() const { return {0, std::cos(tilt), -std::sin(tilt)}; }
    V3 fwd() const { return {0, -std::sin(tilt), -std::cos(tilt)}; }  // into the picture
};

// Points toward the light: left, up and toward the viewer. It is compared with normals in world
// space, so the bright side stays at the top left while the figure turns beneath it.
const V3 LIGHT = norm(V3{-0.55, 0.7, 0.55});

struct Render {
    Canvas pic;
    // Distance along the ray for each pixel, row by row. 1e9 stands for no hit, and the tests
    // against 1e8 for marks depend on that large value. The group array uses -1 in the same way.
    std::vector<double> depth;
    std::vector<int> grp;
    explicit Render(int w, int h) : pic(w, h, NONE), depth(size_t(w * h), 1e9), grp(size_t(w * h), -1) {}
};

// Face features of a portrait, drawn at their projected point: `facing` is how
// squarely the feature faces the viewer and `side` its sideways lean.
void portrait_mark(Canvas& pic, const Mark& mk, double fx, double fy, double facing, double side, double s) {
    // Fills an ellipse, testing pixel centres, but only where the figure already has colour. Both
    // radii must be above zero, as they are used as divisors.
    auto solid = [&](double cx, double cy, double rx, double ry, RGBA c) {
        for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
            for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
                double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1 && pic.get(x, y).a > 0) pic.set(x, y, c);
            }
    };
    // The line is drawn on an empty canvas first and then copied as a mask: pixels with at least
    // half alpha get the full colour, the rest are left alone. This keeps edges hard and clips the
    // stroke to the figure.
    auto stroke = [&](double x0, double y0, double x1, double y1, double w, RGBA c) {
        Canvas tmp(pic.width(), pic.height(), NONE);
        tmp.line(x0, y0, x1, y1, c, w);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (tmp.get(x, y).a >= 128 && pic.get(x, y).a > 0) pic.set(x, y, c);
    };
    // Narrows a feature as it turns aside, but never below 0.55 of its width, so that it stays
    // readable. A facing of 0.8 gives 0.88, and from about 0.91 on the full width is used.
    double fore = std::clamp(facing * 1.1, 0.55, 1.0);
    if (mk.kind == PEYE) {
        // The layers are painted from back to front and later ones cover earlier ones: the white,
        // a dark iris, two lighter patches low in it, the pupil and last the small highlight. At a
        // scale of 5, a fully open eye facing the viewer has radii of 3.7 and 5 pixels.
        double open = mk.size;
        double rx = 0.74 * s * fore, ry = 1.0 * s * open;
        // Shifts the iris toward the side the eye leans to, so that both eyes seem to look where
        // the head is turned.
        double ix = fx + side * rx * 0.25;
        solid(fx, fy, rx, ry * 0.95, RGBA(250, 248, 240));
        if (open > 0.6) {
            solid(ix, fy + ry * 0.08, rx * 0.74, ry * 0.86, safe(shade(mk.c, -0.3)));
            solid(ix, fy + ry * 0.32, rx * 0.56, ry * 0.5, mk.c);
            solid(ix, fy + ry * 0.46, rx * 0.36, ry * 0.26, safe(shade(mk.c, 0.35)));
            solid(ix, fy + ry * 0.05, rx * 0.3, ry * 0.42, INK);
            solid(ix - rx * 0.3, fy - ry * 0.3, 0.22 * s, 0.28 * s, RGBA(255, 255, 255));
        } else {
            // An eye open by 0.6 or less has no room for an iris. The elder, at 0.5, therefore
            // gets a plain dark pupil.
            solid(ix, fy + ry * 0.2, rx * 0.6, ry * 0.75, INK);
        }
        double lw = 0.42 * s;
        stroke(fx - rx * 1.18, fy - ry * 0.55, fx, fy - ry * 1.05, lw, INK);
        stroke(fx, fy - ry * 1.05, fx + rx * 1.18, fy - ry * 0.62, lw, INK);
        stroke(fx + side * rx * 1.1, fy - ry * 0.6, fx + side * rx * 1.35, fy - ry * 0.3, lw * 0.8, INK);
    } else if (mk.kind == BROW) {
        double rx = 0.8 * s * fore;
        // The size is the side of the face, -1 or +1, and slants the two brows in mirror image. At
        // a scale of 5, each end moves 0.6 pixels, and on both sides the inner end is the lower
        // one.
        stroke(fx - rx, fy + mk.size * 0.12 * s, fx + rx, fy - mk.size * 0.12 * s, 0.36 * s, mk.c);
    } else if (mk.kind == MOUTH) {
        double rx = 0.45 * s * fore;
        stroke(fx - rx, fy, fx + rx, fy + 0.05 * s, 0.28 * s, mk.c);
    }
}

// Works in three passes over the same buffers. The first marches a ray through each pixel and
// records colour, depth, material and group. The second draws inner ink lines from those records.
// The third stamps the marks, so that no ink line can cover an eye. Pixels without a hit stay
// transparent, and the outer outline is left to the caller.
Render render(const Scene& sc, const View& v) {
    Render out(v.w, v.h);
    V3 R = v.right(), U = v.up(), F = v.fwd();
    std::vector<int> shadeidx(size_t(v.w * v.h), 0);
    std::vector<int> matidx(size_t(v.w * v.h), -1);
    for (int j = 0; j < v.h; ++j)
        for (int i = 0; i < v.w; ++i) {
            // Turns the pixel centre into model units, with sy growing upward. The ray starts 60
            // units in front of the origin's plane and runs parallel to the others, so a figure
            // must lie within that distance. With the default view, pixel (16, 27) gives sx = 0.5
            // and sy = 0.
            double sx = (i + 0.5 - v.cx) / v.scale, sy = (v.base - (j + 0.5)) / v.scale;
            V3 o = R * sx + U * sy - F * 60.0;
            double t = 0;
            bool hit = false;
            for (int n = 0; n < 160 && t < 130; ++n) {
                double d = sc.dist(o + F * t);
                if (d < 0.01) {
                    hit = true;
                    break;
                }
                // Only nine tenths of the distance is taken, since blends, clips and stretched
                // ellipsoids return estimates and a full step could jump through a thin part. The
                // floor of 0.01 keeps a ray that grazes a surface from stalling, and the loop
                // limits end rays that miss.
                t += std::max(d * 0.9, 0.01);
            }
            if (!hit) continue;
            V3 p = o + F * t;
            int which = -1;
            sc.dist(p, &which);
            // The surface normal comes from the slope of the distance field, measured by a small
            // step either way along each axis. Dividing by twice the step is not needed because
            // norm rescales the result.
            const double e = 0.05;
            V3 n = norm(V3{sc.dist(p + V3{e, 0, 0}) - sc.dist(p - V3{e, 0, 0}),
                           sc.dist(p + V3{0, e, 0}) - sc.dist(p - V3{0, e, 0}),
                           sc.dist(p + V3{0, 0, e}) - sc.dist(p - V3{0, 0, e})});
            const Solid& s = sc.solids[size_t(which)];
            const Mat& m = sc.mats[size_t(s.mat)];
            int k;
            if (m.glow) {
                // A glowing material is brightest where its surface faces the viewer and darkens
                // toward the rim, wherever the light is.
                double f = -dot(n, F);
                k = f > 0.86 ? 3 : f > 0.62 ? 2 : f > 0.3 ? 1 : 0;
            } else {
                // The cut-offs turn a smooth light value into four flat bands. A surface facing
                // straight up has a value of about 0.67 and gets shade 2. Shade 0 is left for
                // surfaces turned clearly away from the light.
                double l = dot(n, LIGHT);
                k = l > 0.80 ? 3 : l > 0.36 ? 2 : l > -0.12 ? 1 : 0;
            }
            size_t at = size_t(j * v.w + i);
            shadeidx[at] = k;
            matidx[at] = s.mat;
            out.depth[at] = t;
            out.grp[at] = s.grp;
            out.pic.set(i, j, m.c[k]);
        }
    // Ink lines inside the figure, on the far side of a step in depth.
    Canvas lined = out.pic;
    for (int j = 0; j < v.h; ++j)
        for (int i = 0; i < v.w; ++i) {
            size_t at = size_t(j * v.w + i);
            if (matidx[at] < 0) continue;
            // Each covered pixel is compared with its four neighbours. It is inked when one of
            // another group is nearer by more than v.lines. At the default of 1.6, a body pixel at
            // depth 62 beside an arm pixel at depth 60 is darkened, while the arm keeps its
            // colour. A neighbour without a hit is skipped, because the outline covers that edge.
            static const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
            for (int q = 0; q < 4; ++q) {
                int x = i + dx[q], y = j + dy[q];
                if (x < 0 || y < 0 || x >= v.w || y >= v.h) continue;
                size_t b = size_t(y * v.w + x);
                if (matidx[b] < 0 || out.grp[b] == out.grp[at]) continue;
                if (out.depth[b] < out.depth[at] - v.lines) {
                    const Mat& m = sc.mats[size_t(matidx[at])];
                    // The line is mixed from the shadow shade of the pixel's own material, so
                    // inner lines are softer than the outer ring and keep a hint of the local
                    // colour.
                    lined.set(i, j, safe(mix(m.c[0], INK, 0.45)));
                    break;
                }
            }
        }
    out.pic = lined;
    // Marks.
    for (const Mark& mk : sc.marks) {
        V3 w = sc.world(mk.p);
        V3 nw = yaw(mk.n, sc.turn);
        // 1 means that the feature looks straight at the camera. Below 0.28, about 74 degrees off,
        // it is dropped, which hides the far eye on turned figures and the whole face from behind.
        double facing = -dot(nw, F);
        if (facing < 0.28) continue;
        // The exact reverse of the pixel-to-ray step in the first pass. If one changes, the other
        // must follow, or marks will drift away from the surfaces they belong to.
        double fx = v.cx + dot(w, R) * v.scale, fy = v.base - dot(w, U) * v.scale;
        int x = int(std::floor(fx)), y = int(std::floor(fy));
        // Equals dot(w, F) + 60, the ray length at which the mark itself would be met. It must use
        // the same starting distance of 60 as the rays, since it is compared with their depths.
        double md = dot(w - (R * 0 - F * 60.0), F);  // depth of the mark along the rays
        // A mark is hidden when a surface lies in front of it by more than a tolerance, or when
        // its pixel is empty. The slack is needed because marks are placed by formula and may sit
        // slightly below the surface. It is 1.2 units at a scale of 1 and 2.4 at a scale of 5.
        auto visible = [&](int px, int py) {
            if (px < 0 || py < 0 || px >= v.w || py >= v.h) return false;
            return out.depth[size_t(py * v.w + px)] > md - 1.2 - 0.3 * (v.scale - 1) &&
                   out.depth[size_t(py * v.w + px)] < 1e8;
        };
        if (!visible(x, y)) continue;
        switch (mk.kind) {
            // An eye is two pixels tall. The lower one is tested separately, so it is left out if
            // something covers it or if it would fall off the figure.
            case EYE:
                out.pic.set(x, y, mk.c);
                if (visible(x, y + 1)) out.pic.set(x, y + 1, mk.c);
                break;
            case DOT: out.pic.set(x, y, mk.c); break;
            case GLOWEYE:
                out.pic.set(x, y, mk.c);
                // The second pixel to the right is added only for a size above 1 and a feature
                // turned well toward the viewer, so that a wide eye does not hang over the edge of
                // a turned head.
                if (facing > 0.6 && visible(x + 1, y) && mk.size > 1) out.pic.set(x + 1, y, mk.c);
                break;
            default: portrait_mark(out.pic, mk, fx, fy, facing, dot(nw, R), v.scale); break;
        }
    }
    return out;
}

// A figure ringed with ink on magenta, ready for a cell of a keyed sheet.
Canvas finish(Render r) {
    // The ring has to come first, while transparent pixels still show where the figure ends.
    // Flattening then fills that surround with the key colour. The Render is taken by value, so
    // the caller's picture is not altered.
    r.pic.outline(INK);
    r.pic.flatten(KEY);
    return r.pic;
}

void put_cell(Canvas& sheet, const Canvas& cell, int col, int row) {
    // Each pixel is copied, background included, so whatever the sheet held in that cell is
    // replaced. The cell must be at least 32 by 32.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) sheet.set(col * 32 + x, row * 32 + y, cell.get(x, y));
}

// Every keyed cell must keep its top-left pixel, and the frame around it, free.
void check_cells(const Canvas& sheet, const std::string& name) {
    // Tests one pixel per cell, the top-left one, and stops at the first cell that fails. The
    // number in the message assumes four columns: row 2, column 1 is reported as cell 9. The sheet
    // writers call this before saving, so a failing sheet is not written.
    for (int r = 0; r < sheet.height() / 32; ++r)
        for (int c = 0; c < sheet.width() / 32; ++c)
            if (!(sheet.get(c * 32, r * 32) == KEY))
                throw std::runtime_error(name + ": cell " + std::to_string(r * 4 + c) +
                                         " has no key colour at its corner");
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// People.

enum Hair { SPIKY, LONG, ELDER, BOB, NOHAIR };
// Chosen independently of the hair style. Hair is still built under a hat, so a look that should
// show none has to ask for NOHAIR as well, as the merchant and the guard do.
enum Hat { NOHAT, HELMET, TURBAN, CIRCLET, HOOD };
// The object goes in the hand on the +x side. Any value but NOTHING also holds that arm still, in
// front of the body.
enum Held { NOTHING, STAFF, SPEAR, RINGSTAFF, CLUB };

// The defaults describe a complete person, and each character overrides only what differs. Some
// colours serve several parts: extra colours the scarf, turban, hood, helmet crest and the roll on
// the pack, and bottom becomes the skirt when an apron is worn.
struct Look {
    RGBA skin{246, 204, 164}, hair{120, 74, 44}, eyes{40, 30, 52};
    RGBA top{58, 108, 196}, trim{236, 226, 196}, bottom{122, 86, 58}, shoes{96, 58, 40};
    RGBA belt{92, 58, 40}, extra{206, 52, 52}, metal{176, 184, 198};
    Hair hair_style = SPIKY;
    Hat hat = NOHAT;
    Held held = NOTHING;
    bool dress = false, beard = false, mustache = false, scarf = false, sword = false;
    bool apron = false, pack = false, armour = false, sleeves_long = true;
    // Lengths in units. Leg, torso and head stack up: the defaults put the hip at 7, the chest at
    // 14.6 and the head centre at 14.6 + 6 * 0.82 = 19.52. Girth widens the trunk and the spacing
    // of the limbs but not the head. Stoop moves the head forward and a little down.
    double leg = 7.0, torso = 7.6, head = 6.0, girth = 1.0, stoop = 0, eye_open = 1.0;
};

struct Pose {
    // Left here means the -x side, which is on the left of the picture when the figure faces the
    // viewer.
    double swing = 0;  // +1: left foot ahead, -1: right foot ahead
    double lift_l = 0, lift_r = 0, bob = 0;
};

Pose walk_pose(int f) {
    // Frames 0 and 2 are the two strides. In frames 1 and 3 the feet pass each other, so one is
    // lifted by 1.3 and the body rides 0.8 higher. The lifts compare f itself, so pass 0 to 3.
    Pose p;
    static const double sw[4] = {1, 0, -1, 0};
    p.swing = sw[f & 3];
    if (f == 1) p.lift_r = 1.3;
    if (f == 3) p.lift_l = 1.3;
    p.bob = (f & 1) ? 0.8 : 0;
    return p;
}

// Builds a person standing on y = 0 and facing +z.
Scene person(const Look& L, const Pose& P, bool portrait = false) {
    Scene sc;
    // Skin has to stay the first material, because goblin reuses it as index 0 for the ears and
    // nose. New materials belong further down.
    int skin = sc.add_mat(mat(L.skin, 0.8));
    int hair = sc.add_mat(mat(L.hair));
    int top = sc.add_mat(mat(L.top));
    int trim = sc.add_mat(mat(L.trim));
    int bottom = sc.add_mat(mat(L.bottom));
    int shoes = sc.add_mat(mat(L.shoes));
    int belt = sc.add_mat(mat(L.belt));
    int extra = sc.add_mat(mat(L.extra));
    int metal = sc.add_mat(mat(L.metal, 1.25));
    int wood = sc.add_mat(mat(RGBA(150, 100, 58)));
    int gold = sc.add_mat(mat(RGBA(232, 184, 64), 1.2));

    const double g = L.girth, s = P.swing, bob = P.bob;
    // The bob is added at the hip, and the chest and head are measured from there, so the upper
    // body rises as one while the feet keep their own height.
    const double hip = L.leg + bob;
    const double chest = hip + L.torso;
    const double hr = L.head;
    V3 hc{0, chest + hr * 0.82 - L.stoop * 0.6, L.stoop};
    // Parts that share one of these numbers have no ink line between them, so the torso and skirt
    // read as one garment and the head and jaw as one face. Other parts use numbers of their own
    // so that they are outlined where they overlap.
    int body_g = 1, head_g = 2, hair_g = 3;

    // Legs and shoes (under a dress only the shoes peek out).
    for (int side = -1; side <= 1; side += 2) {
        // The two feet move by equal and opposite amounts: with a swing of 1 the left foot goes to
        // z = 3 and the right one to z = -3.
        double fwd = 3.0 * s * (side < 0 ? 1 : -1);
        double lift = side < 0 ? P.lift_l : P.lift_r;
        V3 h{side * 1.9 * g, hip, 0}, f{side * 2.0 * g, 1.3 + lift, fwd};
        // The foot was already placed with the longer stride, so its z must be set again after the
        // stride is cut. Under a dress it shrinks from 3 to 1.8, which keeps the shoes near the
        // hem.
        if (L.dress) fwd *= 0.6, f.z = fwd;
        if (!L.dress) sc.cap(h, f, 1.65 * std::sqrt(g), 1.45, bottom, 10 + side);
        sc.ell({f.x, 0.9 + lift, f.z + 0.7}, {1.7, 1.15, 2.3}, shoes, 20 + side);
    }
    // Torso, belt, skirt.
    sc.ell({0, hip + L.torso * 0.5, 0}, {4.1 * g, L.torso * 0.58, 3.1 * g}, top, body_g);
    if (L.armour) {
        // The plates are slightly larger ellipsoids laid over the torso and shoulders. Having
        // their own groups, they get ink lines against the cloth and each other.
        sc.ell({0, hip + L.torso * 0.62, 0.3}, {4.5 * g, L.torso * 0.42, 3.4 * g}, metal, 4);
        sc.ell({-4.3, chest - 1.0, 0}, {2.2, 1.6, 2.2}, metal, 5);
        sc.ell({4.3, chest - 1.0, 0}, {2.2, 1.6, 2.2}, metal, 6);
    }
    if (L.dress) {
        // The skirt is a capsule that widens downward and leans with the step. Its lower end would
        // be round, so it is cut flat: a lies at hip + 2.6 and the plane at hip + 1.7 below that,
        // which leaves what is above y = 0.9 for any leg length.
        Solid& sk = sc.cap({0, hip + 2.6, 0}, {0, 1.0, 0.5 * s}, 3.5 * g, 5.0 * g, L.apron ? bottom : top, body_g);
        sk.k = 1.2;
        sk.clip = true;
        sk.cn = {0, -1, 0};
        sk.coff = hip + 2.6 - 0.9;
        if (L.apron) {
            Solid& ap = sc.cap({0, hip + 2.4, 1.0}, {0, 1.6, 1.8 + 0.5 * s}, 3.0, 4.4, trim, 7);
            // The normal points backward, so only the part in front of z = 1.2 remains (1.0 for
            // the centre plus 0.2). The apron thus covers the front of the skirt and not the back.
            ap.clip = true;
            ap.cn = {0, 0, -1};
            ap.coff = -0.2;
            sc.ell({0, hip + 3.6, 1.2}, {2.6, 2.4, 2.0}, trim, 7);
        } else {
            Solid& hem = sc.tor({0, 1.6, 0.4 * s}, 4.9 * g, 0.7, trim, body_g);
            (void)hem;
        }
    } else {
        sc.ell({0, hip + 0.6, 0}, {4.0 * g, 2.0, 3.0 * g}, bottom, body_g).k = 0.8;
    }
    sc.tor({0, hip + 1.4, 0}, 3.8 * g, 0.75, belt, 8);
    sc.ball({0, hip + 1.4, 3.1 * g + 0.5}, 0.8, gold, 8);

    // Arms.
    for (int side = -1; side <= 1; side += 2) {
        // The sign is the opposite of the leg on the same side, so each arm swings back as its leg
        // goes forward.
        double fwd = -2.6 * s * (side < 0 ? 1 : -1);
        V3 sh{side * (3.7 * g + 0.5), chest - 1.4, 0};
        V3 hand{side * (4.4 * g + 0.7), hip + 1.6, fwd};
        bool holds = side > 0 && L.held != NOTHING;
        // Replaces the swinging hand with a fixed one, higher and in front, so that a staff or
        // spear does not sway with the steps.
        if (holds) hand = {side * (4.4 * g + 1.0), hip + 3.0, 2.2};
        // The two parts of the arm overlap between 0.5 and 0.55 of its length, so no gap opens at
        // the elbow. They share a group, and the lower one takes the skin colour when the sleeves
        // are short.
        sc.cap(sh, lerp(sh, hand, 0.55), 1.45, 1.35, top, 30 + side);
        sc.cap(lerp(sh, hand, 0.5), hand, 1.35, 1.2, L.sleeves_long ? top : skin, 30 + side);
        sc.ball(hand, 1.45, skin, 40 + side);
        if (holds) {
            if (L.held == CLUB) {
                sc.cap(hand + V3{0, -0.8, -0.4}, hand + V3{0.6, 5.5, 2.2}, 0.7, 1.7, wood, 50);
                // A club is a single solid, so the shaft and tip below are skipped.
                continue;
            }
            // The shaft stands just above the ground while its top is measured from the hip, so
            // the top moves with the bob. A spear shaft is 1.1 shorter to leave room for its
            // blade.
            V3 lo{hand.x, 0.6, hand.z + 0.6}, hi{hand.x, hip + 15.5, hand.z - 0.3};
            if (L.held == SPEAR) hi.y = hip + 14.4;
            sc.cap(lo, hi, 0.65, 0.65, wood, 50);
            if (L.held == STAFF) sc.ball(hi + V3{0, 0.6, 0}, 1.4, wood, 50);
            if (L.held == SPEAR) sc.ell(hi + V3{0, 1.8, 0}, {1.0, 2.4, 0.6}, metal, 51);
            if (L.held == RINGSTAFF) {
                // A ring lies flat by default. The quarter turn about the x axis stands it up, so
                // that the glowing ball in its middle can be seen through it from the front.
                sc.tor(hi + V3{0, 2.0, 0}, 1.9, 0.5, gold, 51).rot = {0, PI / 2, 0};
                sc.ball(
                    hi + V3{0, 2.0, 0}, 0.9,
                    sc.add_mat(glow(RGBA(70, 130, 200), RGBA(110, 190, 240), RGBA(180, 230, 255), RGBA(240, 252, 255))),
                    52);
            }
        }
    }
    if (L.sword) {
        sc.cap({-4.6 * g, hip + 1.2, -1.0}, {-4.2 * g, hip - 5.0, -4.6}, 0.75, 0.6, belt, 55);
        sc.cap({-4.7 * g, hip + 1.4, -0.6}, {-4.9 * g, hip + 3.6, 0.9}, 0.55, 0.55, metal, 56);
        sc.cap({-5.8 * g, hip + 1.9, -0.5}, {-3.6 * g, hip + 1.9, -0.5}, 0.5, 0.5, gold, 56);
    }
    if (L.pack) {
        sc.box({0, hip + L.torso * 0.6, -3.0 * g - 2.2}, {3.4, 3.6, 2.0}, 1.2, wood, 57);
        sc.ell({0, hip + L.torso * 0.6 + 3.8, -3.0 * g - 2.2}, {3.2, 1.4, 1.8}, extra, 57);
    }

    // Head, face.
    sc.ell(hc, {hr, hr * 0.93, hr * 0.9}, skin, head_g);
    // At portrait size a single ball is too plain for a head, so a jaw, a nose, ears and a neck
    // are blended into it. They all use the skin group, so no ink lines cut across the face.
    if (portrait) {
        sc.ell(hc + V3{0, -hr * 0.38, hr * 0.25}, {hr * 0.68, hr * 0.6, hr * 0.62}, skin, head_g).k = 1.6;
        sc.ell(hc + V3{0, -hr * 0.05, hr * 0.88}, {0.55, 0.8, 0.6}, skin, head_g).k = 0.5;
        for (int side = -1; side <= 1; side += 2)
            sc.ell(hc + V3{side * hr * 0.95, -0.4, -0.3}, {0.8, 1.5, 1.1}, skin, head_g).k = 0.4;
        sc.cap({0, chest - 1, 0}, {0, hc.y - hr * 0.4, hc.z * 0.5}, 1.9 * g, 1.8, skin, head_g);
    }
    double ey = hc.y - hr * 0.12, ez = hc.z + hr * 0.83;
    for (int side = -1; side <= 1; side += 2) {
        V3 e{side * hr * 0.36, ey, ez};
        // The sideways lean of each normal decides when an eye disappears. Facing down-left on a
        // walking sheet, the eye on the -x side has a facing of 0.20 and is dropped, while the
        // other has 0.85 and stays. Straight ahead both have about 0.75.
        sc.mark(e, norm(V3{side * 0.62, 0.0, 1}), portrait ? PEYE : EYE, L.eyes, L.eye_open);
    }
    if (portrait) sc.mark({0, hc.y - hr * 0.52, hc.z + hr * 0.8}, {0, -0.2, 1}, MOUTH, shade(L.skin, -0.45));
    if (portrait) {
        for (int side = -1; side <= 1; side += 2)
            sc.mark({side * hr * 0.37, ey + hr * 0.36, ez - 0.3}, norm(V3{side * 0.38, 0.2, 1}), BROW,
                    shade(L.hair, -0.35), side);
    }

    // Hair.
    auto cap_hair = [&](double coff, double back) {
        // A shell a little larger than the head, with its lower front cut away along a slanted
        // plane to leave the face free. A smaller coff moves the plane up and back: the elder's
        // -1.6 gives a high forehead, and the bob's 0.8 brings the hair further down. The back
        // value moves the shell rearward and lengthens it.
        Solid& h = sc.ell(hc + V3{0, 0.6, -0.5 - back}, {hr * 1.07, hr * 1.02, hr * 1.02 + back}, hair, hair_g);
        h.clip = true;
        h.cn = norm(V3{0, -0.72, 1});
        h.coff = coff;
    };
    switch (L.hair_style) {
        case SPIKY:
            cap_hair(-0.5, 0);
            // Three tufts hang forward over the brow and four more stand up from the crown. Each
            // starts thick inside the shell and tapers, and the small k melts its root into the
            // hair.
            for (double bx : {-0.55, 0.0, 0.55}) {
                V3 root = hc + V3{bx * hr, hr * 0.72, hr * 0.5};
                sc.cap(root, root + V3{bx * 1.6 + 0.6, -hr * 0.42, hr * 0.32}, 1.5, 0.45, hair, hair_g).k = 0.4;
            }
            for (double a : {-0.9, -0.3, 0.3, 0.9}) {
                V3 root = hc + V3{std::sin(a) * hr * 0.6, hr * 0.62, std::cos(a) * hr * 0.2 + 0.5};
                V3 tip = root + V3{std::sin(a) * 2.6, 2.4 - std::fabs(a) * 0.9, 1.2};
                sc.cap(root, tip, 1.5, 0.35, hair, hair_g).k = 0.5;
            }
            sc.cap(hc + V3{0, 0.5, -hr * 0.8}, hc + V3{0, -1.8, -hr * 1.2}, 2.4, 0.8, hair, hair_g).k = 0.6;
            break;
        case LONG:
            cap_hair(0.6, 0);
            sc.ell(hc + V3{0, hr * 0.5, hr * 0.62}, {hr * 0.9, hr * 0.34, hr * 0.34}, hair, hair_g).k = 0.5;
            sc.ell(hc + V3{0, -hr * 0.75, -hr * 0.45}, {hr * 0.98, hr * 1.1, hr * 0.6}, hair, hair_g).k = 1.0;
            for (int side = -1; side <= 1; side += 2)
                sc.cap(hc + V3{side * hr * 0.86, 0, hr * 0.2}, hc + V3{side * hr * 0.86, -hr * 1.25, hr * 0.05}, 1.3,
                       1.0, hair, hair_g)
                    .k = 0.6;
            break;
        case ELDER:
            cap_hair(-1.6, 0.2);
            sc.ell(hc + V3{0, -hr * 0.55, hr * 0.55}, {hr * 0.62, hr * 0.72, hr * 0.45}, hair, hair_g).k = 0.8;
            sc.cap(hc + V3{0, -hr * 0.9, hr * 0.75}, hc + V3{0, -hr * 1.55, hr * 0.8}, 2.2, 0.6, hair, hair_g).k = 0.8;
            for (int side = -1; side <= 1; side += 2)
                sc.ell(hc + V3{side * hr * 0.38, ey + hr * 0.28 - hc.y, hr * 0.85}, {1.2, 0.55, 0.5}, hair, hair_g);
            break;
        case BOB:
            cap_hair(0.8, 0);
            sc.ell(hc + V3{0, hr * 0.48, hr * 0.64}, {hr * 0.94, hr * 0.32, hr * 0.3}, hair, hair_g).k = 0.5;
            sc.cap(hc + V3{0, hr * 0.9, -hr * 0.1}, hc + V3{0.8, hr * 1.35, 0.6}, 1.0, 0.4, hair, hair_g).k = 0.4;
            break;
        case NOHAIR: break;
    }
    if (L.mustache)
        for (int side = -1; side <= 1; side += 2)
            sc.cap(hc + V3{0, -hr * 0.42, hr * 0.9}, hc + V3{side * hr * 0.5, -hr * 0.55, hr * 0.72}, 0.8, 0.45, hair,
                   hair_g);

    // Headgear.
    switch (L.hat) {
        case HELMET: {
            Solid& h = sc.ell(hc + V3{0, 0.9, -0.2}, {hr * 1.1, hr * 0.98, hr * 1.1}, metal, 60);
            h.clip = true;
            h.cn = norm(V3{0, -0.9, 1});
            h.coff = 0.3;
            // The positive pitch raises the front of the brim: at the default head size the ring
            // radius is 6.3, so the front rises by about 2.2 units and clears the eyes.
            sc.tor(hc + V3{0, 0.2, 0}, hr * 1.05, 0.55, gold, 60).rot = {0, 0.35, 0};
            sc.cap(hc + V3{0, hr * 0.85, 0.2}, hc + V3{0, hr * 0.9, -hr * 0.95}, 1.3, 0.8, extra, 61);
            sc.cap(hc + V3{0, 0.6, hr * 1.02}, hc + V3{0, -1.6, hr * 1.0}, 0.5, 0.4, metal, 60);
            break;
        }
        case TURBAN: {
            sc.ell(hc + V3{0, hr * 0.55, -0.2}, {hr * 1.12, hr * 0.7, hr * 1.1}, extra, 62);
            sc.tor(hc + V3{0, hr * 0.2, 0}, hr * 0.98, 1.0, extra, 62).rot = {0, 0.1, 0};
            sc.ball(hc + V3{0, hr * 0.4, hr * 1.05}, 1.0, gold, 63);
            break;
        }
        case CIRCLET: {
            sc.tor(hc + V3{0, hr * 0.42, 0}, hr * 1.0, 0.45, gold, 64).rot = {0, 0.22, 0};
            sc.ball(hc + V3{0, hr * 0.42, hr * 1.04}, 0.75, sc.add_mat(mat(RGBA(70, 150, 230), 1.3)), 65);
            break;
        }
        case HOOD: {
            Solid& h = sc.ell(hc + V3{0, 0.5, -0.6}, {hr * 1.16, hr * 1.1, hr * 1.12}, extra, 66);
            h.clip = true;
            h.cn = norm(V3{0, -0.45, 1});
            h.coff = 0.9;
            Solid& cl =
                sc.cap({0, chest - 0.5, -1.0}, {0, 2.2, -2.6 - 0.4 * std::fabs(s)}, 4.4 * g, 5.6 * g, extra, 67);
            // Keeps what lies behind z = -0.4 (the centre at -1.0 plus 0.6), so the cloak hangs
            // down the back and the tunic stays visible from the front. Its hem trails further
            // back in the two stride frames.
            cl.clip = true;
            cl.cn = {0, 0, 1};
            cl.coff = 0.6;
            sc.tor({0, chest - 0.2, 0.2}, 3.2 * g, 1.1, extra, 67);
            break;
        }
        case NOHAT: break;
    }
    if (L.scarf) {
        sc.tor({0, chest - 0.2, 0.3}, 2.9 * g, 1.15, extra, 70);
        // The absolute value lifts the tail of the scarf equally on both strides and lets it drop
        // in the passing frames, so it flaps twice per walking cycle.
        double flap = 0.6 * std::fabs(s);
        sc.cap({1.0, chest - 0.4, -2.8}, {1.8, chest - 4.0 + flap, -4.6 - flap}, 1.1, 0.8, extra, 71);
    }
    if (L.beard) {
        sc.ell(hc + V3{0, -hr * 0.7, hr * 0.6}, {hr * 0.7, hr * 0.7, hr * 0.42}, hair, hair_g).k = 0.8;
    }
    return sc;
}

// Writes a walking sheet: `rows` facings of four frames.
void person_sheet(const std::string& path, const Look& L, int rows) {
    Canvas sheet(128, 32 * rows, KEY);
    View v;
    for (int d = 0; d < rows; ++d)
        for (int f = 0; f < 4; ++f) {
            // The scene is built again for each cell, and only its turn depends on the row. Row 2,
            // for instance, turns by -PI/2 and looks left. As the pose does not depend on the
            // facing, a column shows the same step in each row.
            Scene sc = person(L, walk_pose(f));
            sc.turn = -PI / 4 * d;
            put_cell(sheet, finish(render(sc, v)), f, d);
        }
    check_cells(sheet, path);
    sheet.save_png(path);
}

// Used for both the walking sheet and the portrait, so a change here keeps the two in step.
Look hero_look() {
    Look L;
    L.hair = RGBA(168, 82, 40);
    L.top = RGBA(60, 112, 200);
    L.trim = RGBA(236, 222, 184);
    L.bottom = RGBA(178, 150, 108);
    L.shoes = RGBA(104, 64, 42);
    L.extra = RGBA(214, 56, 50);
    L.scarf = true;
    L.sword = true;
    L.hair_style = SPIKY;
    return L;
}

}  // namespace

namespace {

// The townsfolk.
struct Townsperson {
    // Also the file name, without extension, of both the walking sheet and the portrait.
    std::string name;
    Look look;
};

std::vector<Townsperson> townsfolk() {
    std::vector<Townsperson> v;
    {  // the village elder: white hair and beard, a long plum robe, a staff
        Look L;
        L.skin = RGBA(236, 190, 150);
        L.hair = RGBA(226, 226, 232);
        L.top = RGBA(120, 70, 130);
        L.trim = RGBA(232, 196, 92);
        L.shoes = RGBA(90, 60, 44);
        L.belt = RGBA(214, 170, 70);
        L.hair_style = ELDER;
        L.beard = true;
        L.mustache = true;
        L.dress = true;
        L.held = STAFF;
        L.stoop = 1.2;
        // Below the 0.6 that portrait_mark needs for a full iris, so the portrait shows narrowed
        // eyes. The small sprite ignores this value.
        L.eye_open = 0.5;
        L.leg = 6.6;
        v.push_back({"elder", L});
    }
    {  // a village woman: long auburn hair, green dress, white apron
        Look L;
        L.hair = RGBA(176, 70, 44);
        L.top = RGBA(70, 150, 92);
        L.bottom = RGBA(60, 128, 80);
        L.trim = RGBA(246, 242, 230);
        L.shoes = RGBA(120, 70, 50);
        L.belt = RGBA(240, 236, 220);
        L.hair_style = LONG;
        L.dress = true;
        L.apron = true;
        L.eyes = RGBA(60, 110, 70);
        v.push_back({"woman", L});
    }
    {  // a child: small, blond bob, yellow shirt, short blue trousers
        Look L;
        L.hair = RGBA(240, 200, 90);
        L.top = RGBA(244, 196, 64);
        L.bottom = RGBA(66, 104, 178);
        L.shoes = RGBA(170, 60, 50);
        L.belt = RGBA(66, 104, 178);
        L.hair_style = BOB;
        // Legs and torso shrink far more than the head: the head centre drops from 19.52 to about
        // 15.1, while the head radius goes only from 6.0 to 5.7. That proportion is what makes the
        // figure read as a child.
        L.leg = 4.6;
        L.torso = 5.8;
        L.head = 5.7;
        L.girth = 0.85;
        L.sleeves_long = false;
        v.push_back({"child", L});
    }
    {  // the merchant: round, orange vest, turban, moustache and a pack
        Look L;
        L.skin = RGBA(226, 176, 128);
        L.hair = RGBA(70, 46, 36);
        L.top = RGBA(226, 124, 44);
        L.bottom = RGBA(110, 72, 120);
        L.shoes = RGBA(80, 50, 40);
        L.belt = RGBA(120, 40, 50);
        L.extra = RGBA(150, 60, 160);
        L.hair_style = NOHAIR;
        L.hat = TURBAN;
        L.mustache = true;
        L.pack = true;
        L.girth = 1.28;
        v.push_back({"merchant", L});
    }
    {  // the town guard: helmet with a red crest, steel plates, a spear
        Look L;
        L.hair = RGBA(90, 60, 40);
        L.top = RGBA(176, 46, 52);
        L.bottom = RGBA(70, 70, 96);
        L.shoes = RGBA(70, 52, 46);
        L.belt = RGBA(90, 60, 40);
        L.extra = RGBA(214, 40, 48);
        L.metal = RGBA(168, 178, 196);
        // No hair is built under the helmet, but the hair colour still matters, since the brows of
        // the portrait are derived from it.
        L.hair_style = NOHAIR;
        L.hat = HELMET;
        L.armour = true;
        L.held = SPEAR;
        v.push_back({"guard", L});
    }
    {  // the priestess: silver-blue hair, white robe with blue trim, circlet, ring staff
        Look L;
        L.skin = RGBA(250, 214, 184);
        L.hair = RGBA(170, 186, 226);
        L.top = RGBA(238, 238, 246);
        L.trim = RGBA(70, 110, 200);
        L.shoes = RGBA(200, 200, 220);
        L.belt = RGBA(70, 110, 200);
        L.eyes = RGBA(50, 80, 160);
        L.hair_style = LONG;
        L.hat = CIRCLET;
        L.dress = true;
        L.held = RINGSTAFF;
        v.push_back({"priestess", L});
    }
    {  // a traveller: green hooded cloak, brown tunic
        Look L;
        L.hair = RGBA(60, 50, 46);
        L.top = RGBA(140, 96, 60);
        L.bottom = RGBA(96, 84, 70);
        L.shoes = RGBA(80, 56, 40);
        L.extra = RGBA(70, 120, 80);
        L.hair_style = SPIKY;
        L.hat = HOOD;
        L.held = STAFF;
        v.push_back({"traveller", L});
    }
    return v;
}

}  // namespace
namespace {

// ---------------------------------------------------------------------------
// Dragons.

struct DragonLook {
    RGBA scale{58, 132, 214}, belly{244, 222, 160}, horn{236, 196, 86}, wing{44, 96, 172};
    RGBA membrane{120, 180, 236}, eye{30, 24, 40}, scarf{214, 56, 50};
    bool scarf_on = true, glow_eyes = false;
    // Scales the whole dragon about the origin on the ground, so the feet stay near y = 0 at any
    // size.
    double size = 1.0;
};

// A dragon on four legs facing +z; `walk` is the gait phase (0..1), `flap` the wing
// beat (0..1), `breath` a swell of the chest (0..1).
Scene dragon(const DragonLook& D, double walk, double flap, double breath, double tail_sway) {
    Scene sc;
    int sca = sc.add_mat(mat(D.scale));
    int bel = sc.add_mat(mat(D.belly, 0.8));
    int horn = sc.add_mat(mat(D.horn, 1.2));
    int wing = sc.add_mat(mat(D.wing));
    int mem = sc.add_mat(mat(D.membrane));
    int scarf = sc.add_mat(mat(D.scarf));
    int claw = sc.add_mat(mat(RGBA(240, 236, 220)));
    const double k = D.size;
    // Scales positions only. Radii have to be multiplied by k where they are written, so a new
    // solid without that factor would keep its size when the dragon grows. The blend widths set
    // through .k are not scaled.
    auto P = [&](double x, double y, double z) { return V3{x * k, y * k, z * k}; };
    // A negative gait phase asks for a standing dragon: the feet stay planted and the step bob is
    // left out, so that only the breath moves the body.
    bool stand = walk < 0;
    if (stand) walk = 0;
    double bob = (stand ? 0 : 0.5 * std::sin(walk * TAU * 2)) + 0.4 * breath;
    // Body and belly.
    sc.ell(P(0, 8.6 + bob, -0.5), {4.6 * k, (4.4 + 0.2 * breath) * k, 5.8 * k}, sca, 1);
    sc.ell(P(0, 7.6 + bob, 1.8), {3.4 * k, 3.4 * k, 3.8 * k}, bel, 2).k = 0.5;
    // Neck and head.
    V3 neck0 = P(0, 11 + bob, 3.0), hc = P(0, 16.2 + bob, 5.0);
    sc.cap(neck0, hc - P(0, 1.5, 0.8), 2.8 * k, 2.4 * k, sca, 1).k = 1.0;
    sc.ell(hc, {4.0 * k, 3.7 * k, 3.9 * k}, sca, 3);
    sc.ell(hc + P(0, -1.2, 3.6), {2.6 * k, 2.1 * k, 2.8 * k}, sca, 3).k = 1.0;
    sc.ell(hc + P(0, -2.2, 3.4), {2.0 * k, 0.9 * k, 2.4 * k}, bel, 3).k = 0.3;
    for (int side = -1; side <= 1; side += 2) {
        sc.cap(hc + P(side * 2.2, 2.4, -1.2), hc + P(side * 3.4, 5.0, -3.8), 1.0 * k, 0.3 * k, horn, 4);
        sc.mark(hc + P(side * 1.9, 0.5, 3.05), norm(V3{side * 0.75, 0.15, 1}), D.glow_eyes ? GLOWEYE : EYE, D.eye, 2);
        sc.mark(hc + P(side * 1.0, -0.6, 6.0), norm(V3{side * 0.3, 0.3, 1}), DOT, mix(D.scale, INK, 0.6));
    }
    // Crest spikes down the back.
    for (int i = 0; i < 3; ++i)
        sc.cap(P(0, 12.8 + bob - i * 0.9, 0.6 - i * 2.6), P(0, 14.6 + bob - i * 1.0, -0.6 - i * 2.6), 0.9 * k, 0.2 * k,
               horn, 5);
    // Wings.
    double beat = std::sin(flap * TAU);
    for (int side = -1; side <= 1; side += 2) {
        V3 root = P(side * 3.2, 11.6 + bob, -1.0);
        // Keeps the lift between 0.1 and 1.0. At the top of the beat the tip is 6.6 units above
        // the root and 3.2 out to the side. At the bottom it is about 3.4 above and 5.2 out,
        // before scaling. The membrane is rolled by the same value so that it follows the bone.
        double up = 0.55 + 0.45 * beat;
        V3 tip = root + P(side * 5.2 * std::cos(up * 0.9), 3.0 + 3.6 * up, -2.4);
        sc.cap(root, tip, 0.8 * k, 0.45 * k, wing, 6);
        Solid& m = sc.ell(lerp(root, tip, 0.5) + P(0, -1.6, -0.3), {3.2 * k, 2.6 * k, 0.5 * k}, mem, 7);
        m.rot = {side * 0.5, 0.1, side * (0.25 + 0.55 * up)};
    }
    // Tail: a chain of tapering segments swaying from side to side.
    V3 prev = P(0, 7.8 + bob, -5.2);
    double r = 2.4;
    // Each segment starts where the last one ended and with the same radius, so the chain has no
    // steps: 2.4, 1.9, 1.4, 0.9, ending at 0.4. The sway grows with i, which bends the tail more
    // toward its tip.
    for (int i = 1; i <= 4; ++i) {
        double sway = tail_sway * i * 0.6;
        V3 next = P(sway, 7.4 - i * 1.25 + bob * 0.5, -5.2 - i * 2.0);
        sc.cap(prev, next, r * k, (r - 0.5) * k, sca, 1).k = 0.6;
        prev = next;
        r -= 0.5;
    }
    sc.ell(prev + P(0, 0.4, -0.6), {0.5 * k, 1.4 * k, 1.2 * k}, horn, 5);
    // Legs in a diagonal gait.
    for (int side = -1; side <= 1; side += 2)
        for (int front = 0; front <= 1; ++front) {
            // Adding half a cycle for the right side and another half for the hind legs puts the
            // left front and right hind leg in the same phase, and the other pair opposite. The
            // lift follows the cosine, so a foot is off the ground exactly while it moves forward.
            double ph = walk * TAU + (side < 0 ? 0 : PI) + (front ? 0 : PI);
            double fwd = 2.0 * std::sin(ph), lift = std::max(0.0, std::cos(ph)) * 1.2;
            if (stand) fwd = lift = 0;
            V3 hip = P(side * 3.1, 7.0 + bob, front ? 2.6 : -3.4);
            V3 foot = P(side * 3.3, 1.1 + lift, (front ? 3.0 : -3.0) + fwd);
            // The expression gives 8, 9, 12 and 13, one group for each leg, so legs that cross are
            // separated by ink. The paw shares its leg's number.
            sc.cap(hip, foot, 1.9 * k, 1.4 * k, sca, 10 + side * 2 + front);
            sc.ell(foot + P(0, -0.3, 0.8), {1.6 * k, 1.0 * k, 1.8 * k}, sca, 10 + side * 2 + front);
            sc.ball(foot + P(0, -0.5, 2.3), 0.55 * k, claw, 20);
        }
    if (D.scarf_on) {
        sc.tor(P(0, 12.4 + bob, 3.2), 2.8 * k, 1.1 * k, scarf, 30).rot = {0, -0.5, 0};
        sc.cap(P(1.2, 13.0 + bob, 1.2), P(2.6, 10.4 + bob, -1.8 - std::fabs(std::sin(walk * TAU))), 1.0 * k, 0.7 * k,
               scarf, 31);
    }
    return sc;
}

void dragon_sheet(const std::string& path) {
    Canvas sheet(128, 256, KEY);
    View v;
    v.base = 27.0;
    DragonLook D;
    D.size = 0.9;
    for (int d = 0; d < 8; ++d)
        for (int f = 0; f < 4; ++f) {
            // The wing phase runs a quarter cycle ahead, so the first frame shows the wings at
            // their highest and the third at their lowest.
            Scene sc = dragon(D, f / 4.0, 0.25 + f / 4.0, 0, 0.5 * std::sin(f / 4.0 * TAU));
            sc.turn = -PI / 4 * d;
            put_cell(sheet, finish(render(sc, v)), f, d);
        }
    check_cells(sheet, path);
    sheet.save_png(path);
}

}  // namespace
namespace {

// ---------------------------------------------------------------------------
// Enemies: each is a function of the loop phase t in [0, 1).

Scene slime(double t) {
    Scene sc;
    int jel = sc.add_mat(mat(RGBA(64, 150, 236)));
    int shine = sc.add_mat(mat(RGBA(200, 236, 255), 0.5));
    double q = std::sin(t * TAU);
    // The body widens as it flattens: at q = 1 the radii are 8.1, 4.6 and 7.3, at q = -1 they are
    // 6.3, 6.6 and 5.9. The centre sits at height ry, so the underside stays on the ground. The
    // face is placed from the same values and moves with the surface.
    double rx = 7.2 + 0.9 * q, ry = 5.6 - 1.0 * q, rz = 6.6 + 0.7 * q;
    sc.ell({0, ry, 0}, {rx, ry, rz}, jel, 1);
    V3 top{0.4 * std::sin(t * TAU + 1.0), ry * 2 - 0.6, -0.6};
    sc.cap({0, ry * 1.4, 0}, top + V3{0, 2.2, 0}, 3.0, 0.4, jel, 1).k = 1.6;
    sc.ell({-3.0, ry * 1.45, 3.2}, {1.6, 1.0, 0.8}, shine, 2).rot = {0, 0, 0.5};
    for (int side = -1; side <= 1; side += 2)
        sc.mark({side * 2.2, ry * 1.05, rz * 0.93}, norm(V3{side * 0.3, 0.1, 1}), EYE, RGBA(26, 30, 64));
    sc.mark({0, ry * 0.72, rz * 0.97}, {0, 0, 1}, DOT, RGBA(30, 60, 130));
    return sc;
}

Scene bat(double t) {
    Scene sc;
    int fur = sc.add_mat(mat(RGBA(110, 70, 140)));
    int wing = sc.add_mat(mat(RGBA(76, 46, 104)));
    int mem = sc.add_mat(mat(RGBA(150, 90, 170)));
    // The wings beat twice per loop, and the body bobs at the same rate but slightly out of step
    // with them.
    double beat = std::sin(t * TAU * 2), bob = 1.2 * std::sin(t * TAU * 2 + 1.2);
    V3 c{0, 15 + bob, 0};
    sc.ell(c, {3.6, 3.4, 3.2}, fur, 1);
    sc.ell(c + V3{0, -3.0, -0.2}, {2.2, 2.2, 2.0}, fur, 1).k = 1.0;
    for (int side = -1; side <= 1; side += 2) {
        sc.cap(c + V3{side * 1.6, 2.4, 0.4}, c + V3{side * 2.6, 5.2, 0}, 1.1, 0.2, fur, 2);
        double a = 0.75 * beat;
        V3 sh = c + V3{side * 2.6, 0.8, -0.6};
        V3 el = sh + V3{side * 4.8 * std::cos(a), 4.8 * std::sin(a), -0.6};
        // The outer half of the wing turns 1.4 times as far as the inner half, which folds the
        // wing at the joint. At full beat the angles are 0.75 and 1.05.
        V3 tip = el + V3{side * 4.2 * std::cos(a * 1.4), 4.2 * std::sin(a * 1.4) - 1.5, -0.4};
        sc.cap(sh, el, 0.7, 0.5, wing, 3);
        sc.cap(el, tip, 0.5, 0.2, wing, 3);
        Solid& m = sc.ell(lerp(sh, tip, 0.5) + V3{0, -1.8, -0.5}, {5.8, 2.8, 0.45}, mem, 4);
        m.rot = {0, 0, side * a * 1.1};
        sc.mark(c + V3{side * 1.3, 0.4, 2.9}, norm(V3{side * 0.4, 0, 1}), GLOWEYE, RGBA(255, 70, 60));
        sc.mark(c + V3{side * 0.7, -1.6, 2.8}, {0, -0.2, 1}, DOT, RGBA(250, 250, 240));
    }
    return sc;
}

Scene mushroom(double t) {
    Scene sc;
    int stem = sc.add_mat(mat(RGBA(240, 226, 196)));
    int cap = sc.add_mat(mat(RGBA(214, 58, 60)));
    int spot = sc.add_mat(mat(RGBA(252, 248, 236), 0.5));
    // The absolute value gives two hops per loop. The body is squashed to 0.88 of its height on
    // the ground and reaches full height at the top of the hop.
    double hop = std::fabs(std::sin(t * TAU)), sq = 1 - 0.12 * (1 - hop);
    double y0 = 2.2 * hop;
    sc.cap({0, y0 + 1.5, 0}, {0, y0 + 8 * sq, 0}, 4.2, 3.6, stem, 1);
    for (int side = -1; side <= 1; side += 2) sc.ell({side * 2.4, y0 + 0.8, 1.0}, {1.6, 1.0, 2.0}, stem, 2);
    double tilt = 0.12 * std::sin(t * TAU * 2);
    V3 cc{0, y0 + 9.2 * sq, 0};
    Solid& c = sc.ell(cc, {8.2, 5.6 * sq, 8.0}, cap, 3);
    // The tilt turns the cap, but the cut below it stays level, leaving what is above 0.8 under
    // the cap's centre.
    c.rot = {0, 0, tilt};
    c.clip = true;
    c.cn = {0, -1, 0};
    c.coff = 0.8;
    // The spots are separate balls, so their offsets must be rolled by the same tilt as the cap,
    // or they would slide over its surface as it rocks.
    for (auto d : {V3{-4.2, 3.2, 3.8}, V3{2.2, 4.6, 3.2}, V3{4.6, 2.4, 4.4}, V3{-1.0, 5.0, -1.0}, V3{-5.6, 2.0, -3},
                   V3{0.2, 2.6, 6.4}})
        sc.ball(cc + roll(d, tilt), 1.5, spot, 4);
    for (int side = -1; side <= 1; side += 2)
        sc.mark({side * 1.6, y0 + 5.8 * sq, 3.9}, norm(V3{side * 0.35, 0, 1}), EYE, RGBA(40, 28, 30));
    sc.mark({0, y0 + 4.2 * sq, 4.1}, {0, 0, 1}, DOT, RGBA(150, 80, 70));
    return sc;
}

Scene goblin(double t) {
    Look L;
    L.skin = RGBA(120, 176, 74);
    L.top = RGBA(140, 100, 62);
    L.bottom = RGBA(110, 80, 56);
    L.shoes = RGBA(90, 70, 50);
    L.belt = RGBA(80, 56, 40);
    L.eyes = RGBA(220, 40, 30);
    L.hair_style = NOHAIR;
    L.held = CLUB;
    L.sleeves_long = false;
    L.leg = 5.2;
    L.torso = 6.6;
    L.head = 5.8;
    Pose P;
    P.bob = 0.6 * std::sin(t * TAU);
    // Builds on the townsperson and then adds to the returned scene. The head height is worked out
    // again below with the same sum that person uses, so a change to how person places the head
    // must be repeated here. The ears and nose would otherwise come loose.
    Scene sc = person(L, P);
    int skin = 0;  // the first material is the skin
    double hy = L.leg + P.bob + L.torso + L.head * 0.82;
    for (int side = -1; side <= 1; side += 2)
        sc.cap({side * 5.0, hy + 0.6, -0.5}, {side * 8.6, hy + 2.4 + 0.5 * std::sin(t * TAU * 2), -1.6}, 1.5, 0.3, skin,
               90);
    sc.ell({0, hy - 0.8, L.head * 0.95}, {1.1, 1.3, 1.2}, skin, 2);
    return sc;
}

Scene skeleton(double t) {
    Scene sc;
    int bone = sc.add_mat(mat(RGBA(234, 228, 206)));
    int dark = sc.add_mat(mat(RGBA(70, 60, 70)));
    int steel = sc.add_mat(mat(RGBA(170, 180, 196), 1.3));
    int shield = sc.add_mat(mat(RGBA(130, 60, 50)));
    double b = 0.5 * std::sin(t * TAU), jaw = 0.5 + 0.5 * std::sin(t * TAU * 2);
    // The hips move at half the strength of the bob while knees and feet are fixed, so the legs
    // flex a little instead of sliding.
    double hip = 8 + b * 0.5;
    for (int side = -1; side <= 1; side += 2) {
        sc.cap({side * 1.8, hip, 0}, {side * 2.0, 4.2, 0.4}, 0.9, 0.8, bone, 10 + side);
        sc.cap({side * 2.0, 4.2, 0.4}, {side * 2.1, 1.0, 0.2}, 0.8, 0.8, bone, 10 + side);
        sc.ell({side * 2.1, 0.8, 1.0}, {1.2, 0.8, 1.8}, bone, 12 + side);
    }
    sc.ell({0, hip + 0.4, 0}, {3.0, 1.3, 2.0}, bone, 1);
    sc.cap({0, hip, -0.6}, {0, hip + 8, -0.6}, 0.8, 0.8, bone, 1);
    for (int i = 0; i < 3; ++i) sc.tor({0, hip + 3.6 + i * 1.6, 0}, 3.0 - 0.2 * std::fabs(i - 1.5), 0.55, bone, 2);
    double chest = hip + 8;
    V3 hc{0.3 * b, chest + 4.4 + 0.3 * b, 0.4};
    sc.ell(hc, {4.6, 4.3, 4.4}, bone, 3);
    sc.ell(hc + V3{0, -3.6 - 0.8 * jaw, 1.2}, {3.0, 1.4, 2.6}, bone, 4);
    for (int side = -1; side <= 1; side += 2) {
        sc.mark(hc + V3{side * 1.7, -0.4, 4.0}, norm(V3{side * 0.4, 0, 1}), EYE, RGBA(40, 30, 40));
        // Marks are stamped in list order, so the red point has to follow the dark socket to be
        // seen on it.
        sc.mark(hc + V3{side * 1.7, -0.2, 4.0}, norm(V3{side * 0.4, 0, 1}), DOT, RGBA(255, 90, 70));
        V3 sh{side * 3.8, chest - 0.4, 0};
        V3 el = sh + V3{side * 0.8, -3.4, 1.4 + (side > 0 ? 0.8 * b : 0)};
        V3 hand = el + V3{side * 0.2, -2.6, 1.6};
        sc.ball(sh, 1.2, bone, 20 + side);
        sc.cap(sh, el, 0.7, 0.7, bone, 20 + side);
        sc.cap(el, hand, 0.7, 0.7, bone, 20 + side);
        // The +x hand carries the sword and the other the shield. Only the sword arm gets the
        // extra forward motion at the elbow, which its hand and blade inherit.
        if (side > 0) {
            V3 tip = hand + V3{0.8, 9.0, 2.6 + b};
            sc.cap(hand, tip, 0.7, 0.4, steel, 30);
            sc.cap(hand + V3{-1.5, 0.8, 0}, hand + V3{1.5, 0.8, 0}, 0.5, 0.5, dark, 31);
        } else {
            Solid& s = sc.ell(hand + V3{-0.8, 1.6, 1.4}, {1.0, 4.0, 3.6}, shield, 32);
            s.rot = {0.5, 0, 0};
            sc.ball(hand + V3{-1.8, 1.6, 1.4}, 1.0, steel, 33);
        }
    }
    sc.mark(hc + V3{0, -1.8, 4.3}, {0, 0, 1}, DOT, RGBA(60, 50, 56));
    return sc;
}

Scene wolf(double t) {
    Scene sc;
    int fur = sc.add_mat(mat(RGBA(124, 134, 160)));
    int light = sc.add_mat(mat(RGBA(214, 216, 226), 0.7));
    int nose = sc.add_mat(mat(RGBA(40, 34, 44)));
    // The breath runs once per loop and the tail wags twice, so the two movements do not look
    // locked together.
    double br = 0.35 * std::sin(t * TAU), wag = std::sin(t * TAU * 2);
    sc.ell({0, 9 + br * 0.5, -1}, {4.0, 4.0 + br * 0.4, 7.0}, fur, 1);
    sc.ell({0, 9.4 + br, 3.6}, {3.6, 4.2, 3.4}, light, 1).k = 0.8;
    V3 hc{0.4 * std::sin(t * TAU), 14.2 + br, 5.2};
    sc.cap({0, 11, 3}, hc, 3.0, 2.8, fur, 1).k = 0.8;
    sc.ell(hc, {3.6, 3.2, 3.4}, fur, 2);
    sc.ell(hc + V3{0, -1.2, 3.6}, {1.8, 1.5, 2.6}, light, 2).k = 0.8;
    sc.ball(hc + V3{0, -0.6, 6.0}, 0.9, nose, 3);
    for (int side = -1; side <= 1; side += 2) {
        sc.cap(hc + V3{side * 1.8, 2.0, -0.8}, hc + V3{side * 2.6, 5.6, -1.4}, 1.5, 0.3, fur, 4);
        sc.mark(hc + V3{side * 1.6, 0.6, 2.95}, norm(V3{side * 0.55, 0.2, 1}), GLOWEYE, RGBA(250, 210, 60));
        for (int front = 0; front <= 1; ++front) {
            V3 hip{side * 2.6, 7.6, front ? 3.2 : -5.0};
            V3 foot{side * 2.7, 1.0, front ? 3.6 : -5.0};
            sc.cap(hip, foot, 1.6, 1.1, fur, 10 + side * 2 + front);
            sc.ell(foot + V3{0, -0.2, 0.7}, {1.3, 0.8, 1.6}, light, 10 + side * 2 + front);
        }
    }
    V3 tb{0, 10, -7.4};
    V3 tt{2.6 * wag, 13.4, -11.0};
    sc.cap(tb, tt, 1.6, 2.0, fur, 20);
    sc.ball(tt + V3{0.6 * wag, 0.8, -0.8}, 1.4, light, 20);
    return sc;
}

Scene ghost(double t) {
    Scene sc;
    int body = sc.add_mat(mat(RGBA(212, 224, 246), 0.9));
    double f = 1.2 * std::sin(t * TAU);
    V3 c{0, 15 + f, 0};
    sc.ell(c, {5.6, 5.8, 5.2}, body, 1);
    V3 prev = c + V3{0, -2, -0.4};
    double r = 4.8;
    // The sideways offset uses a phase that shifts by 1.1 per segment, so a wave travels along the
    // trail. Radii shrink from 4.8 to 0.8, each segment taking up where the previous one ended.
    for (int i = 1; i <= 4; ++i) {
        V3 next = c + V3{1.6 * std::sin(t * TAU + i * 1.1), -2 - i * 2.3, -0.4 - i * 0.9};
        sc.cap(prev, next, r, r - 1.0, body, 1).k = 0.8;
        prev = next;
        r -= 1.0;
    }
    for (int side = -1; side <= 1; side += 2) {
        double w = 0.8 * std::sin(t * TAU + side);
        sc.cap(c + V3{side * 4.6, -1.4, 0.6}, c + V3{side * 7.4, -2.8 + w, 2.2}, 1.6, 0.8, body, 2);
        // Two eye marks, one above the other, overlap into an eye about three pixels tall, higher
        // than the usual two.
        sc.mark(c + V3{side * 1.9, 0.4, 4.9}, norm(V3{side * 0.4, 0, 1}), EYE, RGBA(40, 40, 80));
        sc.mark(c + V3{side * 1.9, 1.4, 4.7}, norm(V3{side * 0.4, 0, 1}), EYE, RGBA(40, 40, 80));
    }
    sc.mark(c + V3{0, -2.1, 4.9}, {0, 0, 1}, EYE, RGBA(70, 60, 110));
    return sc;
}

Scene snake(double t) {
    Scene sc;
    int sk = sc.add_mat(mat(RGBA(96, 168, 70)));
    int bel = sc.add_mat(mat(RGBA(226, 214, 120)));
    int tongue = sc.add_mat(mat(RGBA(220, 50, 60)));
    sc.tor({0, 2.2, 0}, 5.2, 2.3, sk, 1);
    sc.tor({0.4, 5.6, 0.3}, 3.6, 2.1, sk, 1).k = 0.6;
    double sway = std::sin(t * TAU), rise = 0.6 * std::sin(t * TAU * 2);
    V3 a{1.2, 7.2, 1.6}, b{1.6 * sway, 11.5 + rise * 0.5, 2.6}, hc{2.4 * sway, 15.2 + rise, 4.6};
    sc.cap(a, b, 2.2, 1.9, sk, 1).k = 0.6;
    sc.cap(b, hc, 1.9, 1.8, sk, 1).k = 0.5;
    sc.cap(a + V3{0, 0.4, 1.4}, b + V3{0, 0.3, 1.2}, 1.2, 1.1, bel, 2);
    sc.ell(hc + V3{0, 0.2, 0.8}, {3.6, 2.4, 3.9}, sk, 3);
    for (int side = -1; side <= 1; side += 2)
        sc.mark(hc + V3{side * 2.0, 1.2, 2.6}, norm(V3{side * 0.8, 0.4, 1}), GLOWEYE, RGBA(250, 220, 40), 2);
    double flick = std::sin(t * TAU * 4);
    // The tongue is added only while the sine is above 0.2. With 16 frames that is true in frames
    // 1, 5, 9 and 13, so it flickers out four times per loop for one frame each.
    if (flick > 0.2) sc.cap(hc + V3{0, -0.4, 3.8}, hc + V3{0, -1.0, 6.0}, 0.45, 0.3, tongue, 4);
    return sc;
}

Scene golem(double t) {
    Scene sc;
    int rock = sc.add_mat(mat(RGBA(150, 140, 124)));
    int moss = sc.add_mat(mat(RGBA(100, 150, 80)));
    double br = 0.5 * std::sin(t * TAU);
    sc.box({0, 12 + br * 0.4, 0}, {6.2, 5.4 + br * 0.3, 4.2}, 2.4, rock, 1);
    sc.ell({-2.6, 17.4 + br * 0.4, -0.6}, {3.2, 1.2, 2.6}, moss, 2);
    V3 hc{0, 19.6 + br * 0.6, 0.6};
    sc.box(hc, {3.0, 2.6, 2.8}, 1.2, rock, 3);
    for (int side = -1; side <= 1; side += 2) {
        double sw = 0.6 * std::sin(t * TAU + side);
        sc.box({side * 8.6, 10.2 + br * 0.3, 0.6 + sw}, {2.4, 5.4, 2.6}, 1.2, rock, 10 + side).rot = {
            0, 0.12 * side * sw, 0};
        sc.box({side * 3.0, 3.4, 0}, {2.4, 3.4, 2.6}, 1.0, rock, 20 + side);
        sc.ball({side * 9.2, 15.6 + br * 0.3, 0.2}, 2.6, rock, 10 + side);
        // The glow is animated through the colour of the mark, since marks carry their own colour
        // and need no material. The chest light uses the same pulse shifted by 1 radian, so it
        // brightens at a different moment.
        double pulse = 0.5 + 0.5 * std::sin(t * TAU);
        sc.mark(hc + V3{side * 1.3, 0.2, 2.8}, {0, 0, 1}, GLOWEYE, mix(RGBA(60, 170, 220), RGBA(200, 250, 255), pulse),
                2);
    }
    double pulse = 0.5 + 0.5 * std::sin(t * TAU + 1);
    sc.mark({0, 12.4, 4.3}, {0, 0, 1}, GLOWEYE, mix(RGBA(60, 170, 220), RGBA(200, 250, 255), pulse), 2);
    sc.mark({0, 11.4, 4.3}, {0, 0, 1}, DOT, mix(RGBA(40, 120, 190), RGBA(150, 230, 255), pulse));
    return sc;
}

Scene firespirit(double t) {
    Scene sc;
    int fire = sc.add_mat(glow(RGBA(196, 44, 30), RGBA(240, 110, 30), RGBA(252, 186, 60), RGBA(255, 244, 170)));
    int ember = sc.add_mat(glow(RGBA(220, 80, 30), RGBA(250, 150, 40), RGBA(255, 210, 90), RGBA(255, 250, 200)));
    double f = 1.0 * std::sin(t * TAU);
    V3 c{0, 10 + f, 0};
    sc.ball(c, 5.4 + 0.3 * std::sin(t * TAU * 2), fire, 1);
    for (int i = 0; i < 5; ++i) {
        // Odd flames flicker twice per loop and even ones once. Both are whole numbers of cycles,
        // so the loop still closes. The middle flame is the tallest, and each step outward takes
        // 1.6 off its height.
        double ph = t * TAU * (i % 2 ? 2 : 1) + i * 1.3;
        double x = (i - 2) * 2.0;
        V3 root = c + V3{x, 2.0, 0.4 * (i % 2)};
        V3 tip = root + V3{x * 0.3 + 1.2 * std::sin(ph), 6.4 - std::fabs(i - 2) * 1.6 + 1.2 * std::sin(ph + 1), -0.6};
        sc.cap(root, tip, 3.0 - std::fabs(i - 2) * 0.5, 0.3, fire, 1).k = 1.4;
    }
    for (int i = 0; i < 3; ++i) {
        // Three embers spaced a third of a turn apart circle the body on an oval path. Those
        // passing behind are hidden by the fire through the ordinary depth of the rays.
        double a = t * TAU + i * TAU / 3;
        sc.ball(c + V3{7.6 * std::cos(a), -3.0 + 1.4 * std::sin(a * 2), 5.0 * std::sin(a)}, 1.1, ember, 5 + i);
    }
    for (int side = -1; side <= 1; side += 2)
        sc.mark(c + V3{side * 1.8, 0.4, 5.1}, norm(V3{side * 0.3, 0, 1}), EYE, RGBA(120, 24, 20));
    sc.mark(c + V3{0, -1.6, 5.2}, {0, 0, 1}, DOT, RGBA(150, 30, 24));
    return sc;
}

Scene darkdragon(double t) {
    DragonLook D;
    // Soot-black and ember-red, so that it stands out on the hall's lilac
    // stone as well as on the cave's earth.
    D.scale = RGBA(52, 40, 44);
    D.belly = RGBA(188, 142, 92);
    D.horn = RGBA(240, 222, 170);
    D.wing = RGBA(38, 28, 34);
    D.membrane = RGBA(200, 52, 40);
    D.eye = RGBA(255, 190, 50);
    D.scarf_on = false;
    D.glow_eyes = true;
    D.size = 1.12;
    // The walk of -1 selects the standing pose, and doubling t gives two wing beats per loop.
    return dragon(D, -1, t * 2, 0.5 + 0.5 * std::sin(t * TAU), 0.6 * std::sin(t * TAU));
}

struct EnemyKind {
    std::string name;
    // Called with the loop phase. Motion in t should complete whole cycles between 0 and 1, or the
    // step from frame 15 back to frame 0 will jump.
    std::function<Scene(double)> build;
    // The fixed facing in radians. Negative values turn the creature toward the left of the
    // picture. The wolf and the dark dragon are turned furthest, which shows the length of their
    // bodies.
    double turn;
};

std::vector<EnemyKind> enemies() {
    return {{"slime", slime, -0.35},         {"bat", bat, -0.3},
            {"mushroom", mushroom, -0.35},   {"goblin", goblin, -0.4},
            {"skeleton", skeleton, -0.4},    {"wolf", wolf, -0.9},
            {"ghost", ghost, -0.3},          {"snake", snake, -0.4},
            {"golem", golem, -0.3},          {"firespirit", firespirit, -0.3},
            {"darkdragon", darkdragon, -0.8}};
}

void enemy_sheet(const std::string& path, const EnemyKind& e) {
    Canvas sheet(128, 128, KEY);
    View v;
    v.base = 28.5;
    // Phase 1 is not drawn because it equals phase 0. Frame 5 has t = 0.3125 and goes to column 1
    // of row 1.
    for (int i = 0; i < 16; ++i) {
        Scene sc = e.build(i / 16.0);
        sc.turn = e.turn;
        put_cell(sheet, finish(render(sc, v)), i % 4, i / 4);
    }
    check_cells(sheet, path);
    sheet.save_png(path);
}

}  // namespace
namespace {

// ---------------------------------------------------------------------------
// Portraits: the same figures close up, head and shoulders, turned a little.

void portrait(const std::string& path, Look L) {
    const int N = 96;
    View v;
    v.w = v.h = N;
    v.scale = 5.0;
    v.tilt = 0.16;
    v.cx = N / 2.0 + 2;
    v.lines = 1.0;
    // Repeats the head height that person computes for an upright pose, then adds the head radius
    // and room for hair, with more for tall headgear.
    double hy = L.leg + L.torso + L.head * 0.82;
    double top = hy + L.head + 2.2;
    if (L.hat == TURBAN || L.hat == HELMET) top += 1.2;
    // Puts that top at row 5. For the hero the sum is 27.72, so the base is 5 + 27.72 * cos(0.16)
    // * 5, about 141.8. That lies far below the 96 rows of the picture, which is what crops the
    // figure to head and shoulders.
    v.base = 5 + top * std::cos(v.tilt) * v.scale;
    // L is a copy, so this does not disarm the caller's character.
    L.held = NOTHING;  // keep the hands out of the frame
    Scene sc = person(L, Pose{}, true);
    sc.turn = -0.32;
    Render r = render(sc, v);
    // A second ink ring reads better at this size.
    r.pic.outline(INK);
    r.pic.flatten(KEY);
    r.pic.set(0, 0, KEY);
    if (!(r.pic.get(0, 0) == KEY)) throw std::runtime_error(path + ": no key colour at the corner");
    r.pic.save_png(path);
}

// Heroes and townsfolk get a sheet and a portrait from the same Look, while the dragon form and
// the enemies get only a sheet. An exception from any of these calls ends the run, and pictures
// later in the order are not written.
void paint_characters(const std::string& out) {
    person_sheet(art::out_path(out, "charachip", "human.png"), hero_look(), 8);
    dragon_sheet(art::out_path(out, "charachip", "dragon.png"));
    for (const auto& t : townsfolk()) {
        person_sheet(art::out_path(out, "charachip", t.name + ".png"), t.look, 4);
    }
    for (const auto& e : enemies()) enemy_sheet(art::out_path(out, "charachip", e.name + ".png"), e);
    portrait(art::out_path(out, "charaimage", "player1.png"), hero_look());
    for (const auto& t : townsfolk()) portrait(art::out_path(out, "charaimage", t.name + ".png"), t.look);
}

// Initialising this constant is what makes the registration call. The value is not otherwise
// needed here, but removing the line would leave paint_characters without a caller in this file.
const int registered = art::register_painter("characters", paint_characters);

}  // namespace
