// A tiny software canvas for painting the world's pictures. Everything drawn
// here is deterministic: the same program writes the same bytes every time.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr RGBA() = default;
    constexpr RGBA(int r_, int g_, int b_, int a_ = 255)
        : r(uint8_t(r_)), g(uint8_t(g_)), b(uint8_t(b_)), a(uint8_t(a_)) {}
    bool operator==(const RGBA&) const = default;
};

// Mixes two colours: t = 0 gives a, t = 1 gives b.
RGBA mix(RGBA a, RGBA b, double t);
// Lighter (amount > 0) or darker (amount < 0) by a fraction of full range.
RGBA shade(RGBA c, double amount);

// Deterministic random numbers (splitmix64), seeded per picture.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double real();              // [0, 1)
    int range(int lo, int hi);  // closed range
private:
    uint64_t state_;
};

// Smooth value noise over the plane, in [0, 1); `cell` is the feature size in pixels.
double value_noise(uint64_t seed, double x, double y, double cell);

class Canvas {
public:
    Canvas(int w, int h, RGBA fill = RGBA(0, 0, 0, 0));
    int width() const { return w_; }
    int height() const { return h_; }

    RGBA get(int x, int y) const;      // outside: transparent
    void set(int x, int y, RGBA c);    // outside: ignored
    void blend(int x, int y, RGBA c);  // alpha-over
    void fill(RGBA c);
    void rect(int x, int y, int w, int h, RGBA c);                     // filled, blended
    void frame(int x, int y, int w, int h, RGBA c);                    // 1-pixel outline
    void ellipse(double cx, double cy, double rx, double ry, RGBA c);  // filled
    void circle(double cx, double cy, double r, RGBA c) { ellipse(cx, cy, r, r, c); }
    void line(double x0, double y0, double x1, double y1, RGBA c, double width = 1.0);
    void polygon(const std::vector<std::pair<double, double>>& pts, RGBA c);  // filled
    // Vertical gradient over a rectangle.
    void vgradient(int x, int y, int w, int h, RGBA top, RGBA bottom);
    // Paints every pixel for which `f` returns a colour with alpha > 0.
    void each(const std::function<RGBA(int x, int y, RGBA old)>& f);
    // Draws a 1-pixel outline of colour c around every opaque pixel (alpha >= 128)
    // onto neighbouring transparent pixels.
    void outline(RGBA c);
    // Copies another canvas onto this one at (x, y), alpha-over; `flip` mirrors it.
    void paste(const Canvas& src, int x, int y, bool flip = false);
    // Replaces all pixels with alpha < 128 by `key` (opaque), and makes the rest
    // opaque: the form a picture keyed on its top-left pixel needs.
    void flatten(RGBA key);

    // Writes the canvas as a PNG file (creating folders as needed).
    void save_png(const std::string& path) const;

private:
    int w_, h_;
    std::vector<RGBA> px_;
};

// The pictures of one area of the world. Each source file of this folder
// registers its painters; the program runs them all into one output folder,
// writing <out>/<archive>/<file>.png.
struct Painter {
    std::string name;
    std::function<void(const std::string& out_dir)> paint;
};
int register_painter(std::string name, std::function<void(const std::string&)> paint);
const std::vector<Painter>& painters();

// Joins the output folder, an archive key and a file name.
std::string out_path(const std::string& out_dir, const std::string& archive, const std::string& file);

}  // namespace art
