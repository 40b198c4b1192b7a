// icongen: draws the pictures of the main menu with our own code and writes them as a C++
// source file: two 92 x 64 icons per application (normal and selected), the header, the scroll
// indicators and the 35 position badges in two looks; or, with --state-icons, the three
// SHIFT/ALPHA state icons that the status bar draws too (a file of sysui).
// Every picture is RGB565, high byte first, rows of exactly its width.
//
// Shapes are rasterised on a 4 x 4 supersampled grid and averaged, so edges come out smooth.
// Letters use a 5 x 7 pixel font of our own (font5x7.h). Nothing here is read from any file.
//
// Usage: icongen <output.cpp> | icongen --state-icons <output.cpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "font5x7.h"

namespace {

constexpr int kSuper = 4;
constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r, g, b;
};

Rgb hex(uint32_t v) {
    return {(v >> 16 & 0xFF) / 255.0, (v >> 8 & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t) {  // t = share of b
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
const Rgb kWhite = {1, 1, 1};
const Rgb kBlack = {0, 0, 0};

// ---- Canvas -------------------------------------------------------------------------------------

class Canvas {
  public:
    Canvas(int width, int height, Rgb background)
        : width_(width),
          height_(height),
          px_(static_cast<size_t>(width * height * kSuper * kSuper), background) {}

    int width() const { return width_; }
    int height() const { return height_; }

    // Paints every sample (in picture coordinates, sample centres) for which inside() holds.
    void fill(double x0, double y0, double x1, double y1,
              const std::function<bool(double, double)>& inside, Rgb colour) {
        const int sx0 = std::max(0, static_cast<int>(std::floor(x0 * kSuper)));
        const int sy0 = std::max(0, static_cast<int>(std::floor(y0 * kSuper)));
        const int sx1 = std::min(width_ * kSuper - 1, static_cast<int>(std::ceil(x1 * kSuper)));
        const int sy1 = std::min(height_ * kSuper - 1, static_cast<int>(std::ceil(y1 * kSuper)));
        for (int sy = sy0; sy <= sy1; ++sy) {
            for (int sx = sx0; sx <= sx1; ++sx) {
                const double x = (sx + 0.5) / kSuper;
                const double y = (sy + 0.5) / kSuper;
                if (inside(x, y)) px_[static_cast<size_t>(sy * width_ * kSuper + sx)] = colour;
            }
        }
    }

    // Averaged down to picture pixels, as RGB565.
    std::vector<uint16_t> rgb565() const {
        std::vector<uint16_t> out;
        out.reserve(static_cast<size_t>(width_ * height_));
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                Rgb sum{0, 0, 0};
                for (int j = 0; j < kSuper; ++j) {
                    for (int i = 0; i < kSuper; ++i) {
                        const Rgb& p = px_[static_cast<size_t>((y * kSuper + j) * width_ * kSuper +
                                                               x * kSuper + i)];
                        sum.r += p.r;
                        sum.g += p.g;
                        sum.b += p.b;
                    }
                }
                const double n = kSuper * kSuper;
                out.push_back(to565({sum.r / n, sum.g / n, sum.b / n}));
            }
        }
        return out;
    }

    static uint16_t to565(Rgb c) {
        auto q = [](double v, int max) {
            return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * max));
        };
        return static_cast<uint16_t>(q(c.r, 31) << 11 | q(c.g, 63) << 5 | q(c.b, 31));
    }

  private:
    int width_;
    int height_;
    std::vector<Rgb> px_;
};

// ---- Shapes -----------------------------------------------------------------------------------

void rect(Canvas& c, double x0, double y0, double x1, double y1, Rgb colour) {
    c.fill(
        x0, y0, x1, y1, [&](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; },
        colour);
}

void round_rect(Canvas& c, double x0, double y0, double x1, double y1, double r, Rgb colour) {
    c.fill(
        x0, y0, x1, y1,
        [&](double x, double y) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
            const double cx = std::clamp(x, x0 + r, x1 - r);
            const double cy = std::clamp(y, y0 + r, y1 - r);
            return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        },
        colour);
}

void disc(Canvas& c, double cx, double cy, double r, Rgb colour) {
    c.fill(
        cx - r, cy - r, cx + r, cy + r,
        [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
        colour);
}

void ring(Canvas& c, double cx, double cy, double r, double w, Rgb colour) {
    c.fill(
        cx - r - w, cy - r - w, cx + r + w, cy + r + w,
        [&](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            return std::fabs(d - r) <= w / 2;
        },
        colour);
}

void ellipse_ring(Canvas& c, double cx, double cy, double rx, double ry, double w, Rgb colour) {
    c.fill(
        cx - rx - w, cy - ry - w, cx + rx + w, cy + ry + w,
        [&](double x, double y) {
            const double outer =
                std::pow((x - cx) / (rx + w / 2), 2) + std::pow((y - cy) / (ry + w / 2), 2);
            const double inner =
                std::pow((x - cx) / (rx - w / 2), 2) + std::pow((y - cy) / (ry - w / 2), 2);
            return outer <= 1 && inner >= 1;
        },
        colour);
}

double segment_distance(double x, double y, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

void line(Canvas& c, double x0, double y0, double x1, double y1, double w, Rgb colour) {
    c.fill(
        std::min(x0, x1) - w, std::min(y0, y1) - w, std::max(x0, x1) + w, std::max(y0, y1) + w,
        [&](double x, double y) { return segment_distance(x, y, x0, y0, x1, y1) <= w / 2; },
        colour);
}

using Points = std::vector<std::array<double, 2>>;

void polyline(Canvas& c, const Points& p, double w, Rgb colour) {
    for (size_t i = 1; i < p.size(); ++i)
        line(c, p[i - 1][0], p[i - 1][1], p[i][0], p[i][1], w, colour);
}

void polygon(Canvas& c, const Points& p, Rgb colour) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& q : p) {
        x0 = std::min(x0, q[0]);
        y0 = std::min(y0, q[1]);
        x1 = std::max(x1, q[0]);
        y1 = std::max(y1, q[1]);
    }
    c.fill(
        x0, y0, x1, y1,
        [&](double x, double y) {
            bool in = false;
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                if ((p[i][1] > y) != (p[j][1] > y) &&
                    x < (p[j][0] - p[i][0]) * (y - p[i][1]) / (p[j][1] - p[i][1]) + p[i][0]) {
                    in = !in;
                }
            }
            return in;
        },
        colour);
}

// Samples of y = f(x) for x in [x0, x1].
Points curve(double x0, double x1, const std::function<double(double)>& f, int steps = 40) {
    Points p;
    for (int i = 0; i <= steps; ++i) {
        const double x = x0 + (x1 - x0) * i / steps;
        p.push_back({x, f(x)});
    }
    return p;
}

// ---- Font (5 x 7, our own: font5x7.h) ---------------------------------------------------------

// Width of a text at the scale (one blank column between letters).
double text_width(const std::string& s, double scale) {
    return s.empty() ? 0 : (6.0 * static_cast<double>(s.size()) - 1) * scale;
}

void text(Canvas& c, double x, double y, const std::string& s, double scale, Rgb colour) {
    for (char ch : s) {
        const Font5x7Glyph* g = font5x7_glyph(ch);
        if (g != nullptr) {
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if ((g->rows[row] >> (4 - col) & 1) == 0) continue;
                    rect(c, x + col * scale, y + row * scale, x + (col + 1) * scale,
                         y + (row + 1) * scale, colour);
                }
            }
        }
        x += 6 * scale;
    }
}

void text_centred(Canvas& c, double cx, double y, const std::string& s, double scale, Rgb colour) {
    text(c, std::round(cx - text_width(s, scale) / 2), y, s, scale, colour);
}

// ---- Application icons --------------------------------------------------------------------------
//
// The symbol of each application lies in the area x 8..66, y 5..41: the badge sits at
// (71..84, 7..20) and the menu writes the name from row 45.

constexpr double kSymX = 37;  // centre of the symbol area
constexpr double kSymY = 23;

struct Style {
    Rgb ink;    // strokes of the symbol
    Rgb fill;   // fills of the symbol
    Rgb tile;   // tile colour
    Rgb paper;  // light parts inside the symbol
};

using Drawer = void (*)(Canvas&, const Style&);

void axes(Canvas& c, const Style& s) {
    line(c, 12, 38, 62, 38, 1.2, mix(s.ink, kWhite, 0.35));
    line(c, 16, 6, 16, 40, 1.2, mix(s.ink, kWhite, 0.35));
}

void draw_run(Canvas& c, const Style& s) {
    round_rect(c, 12, 5, 62, 41, 5, s.paper);
    const double w = 2.6;
    line(c, 20, 14, 30, 14, w, s.ink);  // +
    line(c, 25, 9, 25, 19, w, s.ink);
    line(c, 44, 14, 54, 14, w, s.ink);          // -
    line(c, 20.5, 27.5, 29.5, 36.5, w, s.ink);  // x
    line(c, 29.5, 27.5, 20.5, 36.5, w, s.ink);
    line(c, 44, 32, 54, 32, w, s.ink);  // /
    disc(c, 49, 27.5, 1.7, s.ink);
    disc(c, 49, 36.5, 1.7, s.ink);
}

void draw_calcul(Canvas& c, const Style& s) {
    round_rect(c, 20, 4, 54, 42, 5, s.fill);
    round_rect(c, 24, 8, 50, 17, 2, s.paper);
    text(c, 36, 9.5, "12", 1, s.ink);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            round_rect(c, 25 + col * 8.5, 21 + row * 6.8, 31 + col * 8.5, 26 + row * 6.8, 1.2,
                       s.paper);
        }
    }
}

void draw_stat(Canvas& c, const Style& s) {
    axes(c, s);
    const double heights[] = {14, 24, 30, 19, 9};
    for (int i = 0; i < 5; ++i) {
        rect(c, 20 + i * 8.5, 38 - heights[i], 26.5 + i * 8.5, 38, i % 2 ? s.fill : s.ink);
    }
}

void draw_folv(Canvas& c, const Style& s) {
    polygon(c, {{22, 4}, {45, 4}, {53, 12}, {53, 42}, {22, 42}}, s.paper);
    polyline(c, {{22, 4}, {45, 4}, {53, 12}, {53, 42}, {22, 42}, {22, 4}}, 1.4, s.ink);
    polygon(c, {{45, 4}, {45, 12}, {53, 12}}, s.fill);
    for (int i = 0; i < 4; ++i) line(c, 27, 18 + i * 6, i == 3 ? 40 : 48, 18 + i * 6, 1.6, s.fill);
}

void draw_ssheet(Canvas& c, const Style& s) {
    rect(c, 12, 6, 62, 40, s.paper);
    rect(c, 12, 6, 62, 13, s.fill);
    rect(c, 12, 6, 20, 40, s.fill);
    for (int i = 0; i <= 4; ++i) line(c, 12, 6 + i * 8.5, 62, 6 + i * 8.5, 1, s.ink);
    for (double x : {12.0, 20.0, 34.0, 48.0, 62.0}) line(c, x, 6, x, 40, 1, s.ink);
    rect(c, 34.5, 22, 47.5, 30, mix(s.tile, s.ink, 0.5));
}

void draw_graph(Canvas& c, const Style& s) {
    axes(c, s);
    polyline(c, curve(16, 62, [](double x) { return 24 - 12 * std::sin((x - 16) / 46 * 2 * kPi); }),
             2.4, s.ink);
}

void draw_dyna(Canvas& c, const Style& s) {
    axes(c, s);
    const Rgb shades[] = {mix(s.ink, kWhite, 0.55), mix(s.ink, kWhite, 0.3), s.ink};
    for (int i = 0; i < 3; ++i) {
        const double k = 0.0075 + 0.004 * i;
        polyline(c, curve(18, 62, [k](double x) { return 38 - k * (x - 18) * (x - 18); }), 2.0,
                 shades[i]);
    }
}

void draw_table(Canvas& c, const Style& s) {
    rect(c, 16, 6, 58, 40, s.paper);
    rect(c, 16, 6, 58, 13, s.fill);
    text(c, 22, 6.5, "X", 0.9, s.paper);
    text(c, 43, 6.5, "Y", 0.9, s.paper);
    line(c, 37, 6, 37, 40, 1.2, s.ink);
    for (int i = 0; i < 4; ++i) {
        const double y = 17 + i * 6.3;
        line(c, 21, y, 31, y, 1.6, mix(s.ink, kWhite, 0.3));
        line(c, 42, y, 42 + 4 + i * 3, y, 1.6, mix(s.ink, kWhite, 0.3));
    }
    polyline(c, {{16, 6}, {58, 6}, {58, 40}, {16, 40}, {16, 6}}, 1.2, s.ink);
}

void draw_recur(Canvas& c, const Style& s) {
    axes(c, s);
    double v = 34;
    Points stairs;
    for (int i = 0; i < 6; ++i) {
        const double x = 21 + i * 7.5;
        disc(c, x, v, 2.6, i % 2 ? s.fill : s.ink);
        stairs.push_back({x, v});
        v -= 5 - i * 0.2;
    }
    polyline(c, stairs, 1, mix(s.ink, kWhite, 0.5));
}

void draw_conics(Canvas& c, const Style& s) {
    axes(c, s);
    ellipse_ring(c, 36, 22, 18, 10, 2.2, s.ink);
    polyline(c, curve(40, 62, [](double x) { return 22 - std::sqrt(std::max(0.0, (x - 40) * 7)); }),
             2, s.fill);
    polyline(c, curve(40, 62, [](double x) { return 22 + std::sqrt(std::max(0.0, (x - 40) * 7)); }),
             2, s.fill);
}

void draw_equa(Canvas& c, const Style& s) {
    round_rect(c, 11, 8, 63, 38, 5, s.paper);
    text_centred(c, kSymX, 13, "X=?", 2, s.ink);
}

void draw_prog(Canvas& c, const Style& s) {
    round_rect(c, 10, 5, 64, 41, 4, mix(s.ink, kBlack, 0.35));
    text(c, 14, 10, ">", 1.4, s.paper);
    line(c, 24, 12.5, 46, 12.5, 2, s.fill);
    line(c, 24, 20, 56, 20, 2, mix(s.paper, s.fill, 0.5));
    line(c, 30, 27.5, 50, 27.5, 2, mix(s.paper, s.fill, 0.5));
    rect(c, 24, 33, 30, 36, s.paper);
}

void draw_finance(Canvas& c, const Style& s) {
    for (int i = 0; i < 3; ++i) {
        const double y = 37 - i * 5;
        c.fill(
            12, y - 5, 40, y + 5,
            [y](double x, double yy) {
                return std::pow((x - 26) / 13, 2) + std::pow((yy - y) / 4, 2) <= 1;
            },
            i == 2 ? s.fill : mix(s.fill, s.ink, 0.4));
        ellipse_ring(c, 26, y, 13, 4, 1, s.ink);
    }
    polyline(c, {{36, 34}, {44, 24}, {50, 28}, {60, 12}}, 2.4, s.ink);
    polygon(c, {{61.5, 8}, {63, 17}, {55, 13}}, s.ink);
}

void draw_trax(Canvas& c, const Style& s) {
    round_rect(c, 10, 6, 64, 40, 4, mix(s.ink, kBlack, 0.3));
    for (int i = 1; i < 4; ++i)
        line(c, 10, 6 + i * 8.5, 64, 6 + i * 8.5, 0.6, mix(s.ink, kWhite, 0.2));
    polyline(c,
             curve(13, 61,
                   [](double x) {
                       return 23 -
                              10 * std::sin((x - 13) / 48 * 3 * kPi) * std::exp(-(x - 13) / 60);
                   }),
             2, s.paper);
}

void draw_link(Canvas& c, const Style& s) {
    round_rect(c, 9, 12, 27, 34, 3, s.fill);
    round_rect(c, 47, 12, 65, 34, 3, s.fill);
    round_rect(c, 12, 15, 24, 24, 1.5, s.paper);
    round_rect(c, 50, 15, 62, 24, 1.5, s.paper);
    line(c, 30, 19, 44, 19, 2, s.ink);
    polygon(c, {{46, 19}, {40, 15}, {40, 23}}, s.ink);
    line(c, 30, 28, 44, 28, 2, s.ink);
    polygon(c, {{28, 28}, {34, 24}, {34, 32}}, s.ink);
}

void draw_memory(Canvas& c, const Style& s) {
    for (int i = 0; i < 5; ++i) {
        line(c, 16, 12 + i * 5.5, 58, 12 + i * 5.5, 2, mix(s.ink, kWhite, 0.2));
    }
    round_rect(c, 22, 7, 52, 39, 3, mix(s.ink, kBlack, 0.2));
    disc(c, 27, 12, 1.6, s.paper);
    text_centred(c, 37, 20, "MB", 1, s.paper);
}

void draw_system(Canvas& c, const Style& s) {
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        line(c, kSymX + 10 * std::cos(a), kSymY + 10 * std::sin(a), kSymX + 16 * std::cos(a),
             kSymY + 16 * std::sin(a), 5.2, s.ink);
    }
    disc(c, kSymX, kSymY, 12.5, s.ink);
    disc(c, kSymX, kSymY, 5, s.tile);
}

void draw_python(Canvas& c, const Style& s) {
    round_rect(c, 14, 6, 60, 40, 8, s.fill);
    text_centred(c, kSymX, 11, "Py", 2.4, s.paper);
}

void draw_dist(Canvas& c, const Style& s) {
    axes(c, s);
    auto bell = [](double x) { return 37 - 28 * std::exp(-std::pow((x - 38) / 9.5, 2)); };
    Points area = curve(17, 61, bell, 60);
    area.push_back({61, 38});
    area.push_back({17, 38});
    polygon(c, area, mix(s.fill, kWhite, 0.45));
    polyline(c, curve(17, 61, bell, 60), 2.2, s.ink);
    line(c, 38, 9, 38, 38, 1, mix(s.ink, kWhite, 0.4));
}

void draw_geom(Canvas& c, const Style& s) {
    const Points tri = {{18, 37}, {56, 37}, {30, 9}};
    polygon(c, tri, mix(s.fill, kWhite, 0.5));
    polyline(c, {{18, 37}, {56, 37}, {30, 9}, {18, 37}}, 2, s.ink);
    ring(c, 37, 24.5, 19.5, 1.2, s.fill);
    for (const auto& p : tri) disc(c, p[0], p[1], 2.6, s.ink);
}

void draw_pictplt(Canvas& c, const Style& s) {
    rect(c, 11, 6, 63, 40, s.ink);
    rect(c, 14, 9, 60, 37, mix(s.paper, s.fill, 0.25));
    disc(c, 49, 16, 4, hex(0xF2B630));
    polygon(c, {{14, 37}, {28, 19}, {38, 30}, {44, 24}, {60, 37}}, s.fill);
    for (int i = 0; i < 4; ++i) disc(c, 20 + i * 9, 33 - i * 1.5, 1.3, s.ink);
}

void draw_conv(Canvas& c, const Style& s) {
    line(c, 14, 16, 54, 16, 2.6, s.ink);
    polygon(c, {{61, 16}, {52, 10}, {52, 22}}, s.ink);
    line(c, 20, 31, 60, 31, 2.6, s.fill);
    polygon(c, {{13, 31}, {22, 25}, {22, 37}}, s.fill);
}

void draw_3dgraph(Canvas& c, const Style& s) {
    const Rgb axis = mix(s.ink, kWhite, 0.35);
    line(c, 30, 30, 30, 5, 1.2, axis);
    line(c, 30, 30, 62, 36, 1.2, axis);
    line(c, 30, 30, 12, 41, 1.2, axis);
    // A saddle seen from above the corner, as a wire mesh.
    auto at = [](double u, double v) -> std::array<double, 2> {
        const double h = 7 * (u * u - v * v);
        return {30 + 16 * u - 9 * v, 22 + 3 * u + 5.5 * v - h};
    };
    for (int i = -2; i <= 2; ++i) {
        Points a, b;
        for (int j = -10; j <= 10; ++j) {
            a.push_back(at(i / 2.0, j / 10.0));
            b.push_back(at(j / 10.0, i / 2.0));
        }
        polyline(c, a, 1.3, s.ink);
        polyline(c, b, 1.3, s.fill);
    }
}

void draw_elemora(Canvas& c, const Style& s) {
    // The outline of the periodic table: tall end columns, a lower middle block.
    const double w = 4.6, h = 4.6, x0 = 9, y0 = 6, gap = 0.8;
    auto cell = [&](int col, int row, Rgb colour) {
        const double x = x0 + col * (w + gap);
        const double y = y0 + row * (h + gap);
        round_rect(c, x, y, x + w, y + h, 0.8, colour);
    };
    for (int row = 0; row < 6; ++row) {
        cell(0, row, s.ink);
        cell(10, row, mix(s.ink, kWhite, 0.3));
        if (row == 0) continue;
        cell(1, row, s.ink);
        for (int col = 7; col < 10; ++col) cell(col, row, s.fill);
        if (row < 3) continue;
        for (int col = 2; col < 7; ++col) cell(col, row, mix(s.fill, kWhite, 0.35));
    }
}

void draw_probsim(Canvas& c, const Style& s) {
    auto die = [&](double x, double y, double size, int pips, Rgb body) {
        round_rect(c, x, y, x + size, y + size, 4, body);
        const double q = size / 4;
        const std::array<std::array<double, 2>, 6> spots = {
            {{1, 1}, {3, 3}, {3, 1}, {1, 3}, {1, 2}, {3, 2}}};
        if (pips % 2 == 1) disc(c, x + 2 * q, y + 2 * q, size / 11, s.paper);
        for (int i = 0; i < (pips / 2) * 2; ++i) {
            disc(c, x + spots[static_cast<size_t>(i)][0] * q,
                 y + spots[static_cast<size_t>(i)][1] * q, size / 11, s.paper);
        }
    };
    die(12, 14, 26, 5, s.ink);
    die(38, 6, 22, 3, s.fill);
}

struct AppIcon {
    const char* folder_name;
    uint32_t colour;
    Drawer draw;
};

// One distinct colour per application.
constexpr AppIcon kApps[] = {
    {"@RUNMAT", 0x2F6FD0, draw_run},      {"@SIMCALC", 0x3A55C8, draw_calcul},
    {"@STAT", 0xD0542F, draw_stat},       {"@FOLV", 0x7A52C7, draw_folv},
    {"@SSHEET", 0x2E9E5B, draw_ssheet},   {"@GRAPH", 0xC73A6B, draw_graph},
    {"@DYNA", 0xE07B1F, draw_dyna},       {"@TABLE", 0x1F8F9E, draw_table},
    {"@RECUR", 0x8D6E2A, draw_recur},     {"@CONICS", 0xB0449E, draw_conics},
    {"@EQUA", 0x3E7F2E, draw_equa},       {"@PROG", 0x4B5563, draw_prog},
    {"@FINANCE", 0xC9971A, draw_finance}, {"@T-RAX4", 0x1C7C7C, draw_trax},
    {"@LINK", 0x5B6FD8, draw_link},       {"@MEMORY", 0x6A4E9C, draw_memory},
    {"@SYSTEM", 0x56606E, draw_system},   {"@PYTHON", 0x2D6A9F, draw_python},
    {"@DIST", 0xA8432E, draw_dist},       {"@GEOM", 0x2F8F7A, draw_geom},
    {"@PICTPLT", 0x3D8BC4, draw_pictplt}, {"@CONV", 0x9C5A1E, draw_conv},
    {"@3DGRAPH", 0x8A3FC0, draw_3dgraph}, {"@ELEMORA", 0x1F9D86, draw_elemora},
    {"@PROBSIM", 0xC23B3B, draw_probsim},
};

const Rgb kSelectFrame = hex(0x1E5FD0);

std::vector<uint16_t> app_icon(const AppIcon& app, bool selected) {
    const Rgb colour = hex(app.colour);
    Canvas c(92, 64, kWhite);
    const Style style{mix(colour, kBlack, 0.15), colour,
                      mix(colour, kWhite, selected ? 0.72 : 0.86), mix(colour, kWhite, 0.93)};
    if (selected) {
        round_rect(c, 1, 1, 91, 63, 9, kSelectFrame);
        round_rect(c, 3.5, 3.5, 88.5, 60.5, 6.5, style.tile);
    } else {
        round_rect(c, 2, 2, 90, 62, 8, mix(colour, kWhite, 0.55));
        round_rect(c, 3, 3, 89, 61, 7, style.tile);
    }
    app.draw(c, style);
    return c.rgb565();
}

// ---- Menu pictures ------------------------------------------------------------------------------

const Rgb kHeaderTop = hex(0xFFFFFF);
const Rgb kHeaderBottom = hex(0xE6ECF4);
constexpr uint16_t kKeyCode = 0xFFDF;  // palette code 15, the transparent key of the drawer

void header_background(Canvas& c) {
    for (int y = 0; y < c.height(); ++y) {
        const double t = y < 22 ? y / 21.0 : 1;
        rect(c, 0, y, c.width(), y + 1, mix(kHeaderTop, kHeaderBottom, t));
    }
    rect(c, 0, 22, c.width(), 23, hex(0xB4BECC));
    rect(c, 0, 23, c.width(), 24, hex(0xFFFFFF));
}

std::vector<uint16_t> header_picture() {
    Canvas c(384, 24, kWhite);
    header_background(c);
    return c.rgb565();
}

std::vector<uint16_t> corner_picture() {
    Canvas c(16, 22, kWhite);
    header_background(c);
    const Rgb colours[] = {hex(0x2F6FD0), hex(0xD0542F), hex(0x2E9E5B), hex(0xE07B1F)};
    for (int i = 0; i < 4; ++i) {
        const double x = 3 + (i % 2) * 5.5;
        const double y = 6 + (i / 2) * 5.5;
        round_rect(c, x, y, x + 4.5, y + 4.5, 1, colours[i]);
    }
    return c.rgb565();
}

std::vector<uint16_t> state_picture(int kind) {
    Canvas c(22, 22, kWhite);
    header_background(c);
    if (kind == 1) {
        round_rect(c, 2, 2, 20, 20, 3, hex(0xE3A21A));
        text_centred(c, 11, 4, "S", 2, kWhite);
    } else if (kind == 2) {
        round_rect(c, 2, 2, 20, 20, 3, hex(0xD33C3C));
        text_centred(c, 11, 4, "A", 2, kWhite);
    }
    return c.rgb565();
}

std::vector<uint16_t> scroll_picture(bool up, bool down) {
    Canvas c(16, 192, kWhite);
    const Rgb ink = hex(0x4A6A96);
    const Rgb track = hex(0xD5DCE6);
    line(c, 8, 20, 8, 172, 2, track);
    if (up) polygon(c, {{8, 4}, {14, 14}, {2, 14}}, ink);
    if (down) polygon(c, {{8, 188}, {14, 178}, {2, 178}}, ink);
    return c.rgb565();
}

std::vector<uint16_t> badge_picture(int i, bool selected) {
    Canvas c(14, 14, kWhite);
    round_rect(c, 0, 0, 14, 14, 3.5, selected ? kSelectFrame : hex(0x5E6878));
    const std::string label(1, i < 9 ? static_cast<char>('1' + i) : static_cast<char>('A' + i - 9));
    text(c, 4.5, 3.5, label, 1, kWhite);
    std::vector<uint16_t> px = c.rgb565();
    // Corners outside the rounded square take the transparent key; nothing else may equal it.
    Canvas mask(14, 14, kBlack);
    round_rect(mask, 0, 0, 14, 14, 3.5, kWhite);
    const std::vector<uint16_t> m = mask.rgb565();
    for (size_t k = 0; k < px.size(); ++k) {
        if (m[k] == 0) {
            px[k] = kKeyCode;
        } else if (px[k] == kKeyCode) {
            px[k] = 0xFFFF;
        }
    }
    return px;
}

// ---- Output -------------------------------------------------------------------------------------

void write_bytes(std::FILE* f, const std::vector<uint16_t>& px) {
    for (size_t i = 0; i < px.size(); ++i) {
        std::fprintf(f, "%u,%u,", px[i] >> 8, px[i] & 0xFF);
        if (i % 16 == 15) std::fputc('\n', f);
    }
}

void write_array(std::FILE* f, const char* declaration, const std::vector<uint16_t>& px) {
    std::fprintf(f, "%s = {\n", declaration);
    write_bytes(f, px);
    std::fprintf(f, "};\n");
}

// The state icons' file.
void write_state_icons(std::FILE* f) {
    std::fprintf(
        f, "// Generated by tools/icongen; do not edit.\n#include \"sysui/menu_state_icon.h\"\n\n");
    std::fprintf(f, "const uint8_t menu_state_pictures[3][MENU_STATE_PICTURE_BYTES] = {\n");
    for (int k = 0; k < 3; ++k) {
        std::fprintf(f, "{\n");
        write_bytes(f, state_picture(k));
        std::fprintf(f, "},\n");
    }
    std::fprintf(f, "};\n");
}

// The main menu's file.
void write_menu_pictures(std::FILE* f) {
    std::fprintf(
        f, "// Generated by tools/icongen; do not edit.\n#include \"appmgr/app_icons.h\"\n\n");
    std::fprintf(f, "namespace {\n");
    const int count = static_cast<int>(sizeof(kApps) / sizeof(kApps[0]));
    for (int i = 0; i < count; ++i) {
        for (int sel = 0; sel < 2; ++sel) {
            const std::string decl =
                "const uint8_t icon_" + std::to_string(i) + "_" + std::to_string(sel) + "[11776]";
            write_array(f, decl.c_str(), app_icon(kApps[i], sel == 1));
        }
    }
    std::fprintf(f, "}  // namespace\n\nconst AppIconPair app_icon_pairs[] = {\n");
    for (int i = 0; i < count; ++i) {
        std::fprintf(f, "    {\"%s\", icon_%d_0, icon_%d_1},\n", kApps[i].folder_name, i, i);
    }
    std::fprintf(f, "};\nconst int app_icon_pair_count = %d;\n\n", count);

    write_array(f, "const uint8_t menu_header_picture[MENU_PICTURE_BYTES(384, 24)]",
                header_picture());
    write_array(f, "const uint8_t menu_corner_picture[MENU_PICTURE_BYTES(16, 22)]",
                corner_picture());
    std::fprintf(f, "const uint8_t menu_scroll_pictures[3][MENU_PICTURE_BYTES(16, 192)] = {\n");
    const bool arrows[3][2] = {{true, false}, {true, true}, {false, true}};
    for (const auto& a : arrows) {
        std::fprintf(f, "{\n");
        write_bytes(f, scroll_picture(a[0], a[1]));
        std::fprintf(f, "},\n");
    }
    std::fprintf(f,
                 "};\nconst uint8_t menu_badge_pictures[2][35][MENU_PICTURE_BYTES(14, 14)] = {\n");
    for (int sel = 0; sel < 2; ++sel) {
        std::fprintf(f, "{\n");
        for (int i = 0; i < 35; ++i) {
            std::fprintf(f, "{\n");
            write_bytes(f, badge_picture(i, sel == 1));
            std::fprintf(f, "},\n");
        }
        std::fprintf(f, "},\n");
    }
    std::fprintf(f, "};\n");
}

}  // namespace

int main(int argc, char** argv) {
    const bool state_icons = argc == 3 && std::string(argv[1]) == "--state-icons";
    if (argc != 2 && !state_icons) {
        std::fprintf(stderr, "usage: icongen <output.cpp> | icongen --state-icons <output.cpp>\n");
        return 2;
    }
    const std::string out_path = argv[argc - 1];
    const std::string tmp_path = out_path + ".tmp";
    std::FILE* f = std::fopen(tmp_path.c_str(), "w");
    if (f == nullptr) {
        std::perror(tmp_path.c_str());
        return 1;
    }
    if (state_icons) {
        write_state_icons(f);
    } else {
        write_menu_pictures(f);
    }
    if (std::fclose(f) != 0 || std::rename(tmp_path.c_str(), out_path.c_str()) != 0) {
        std::perror(out_path.c_str());
        return 1;
    }
    return 0;
}
