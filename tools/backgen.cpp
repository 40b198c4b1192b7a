// backgen: draws the built-in background pictures of the screens with our own code and writes
// them as a C++ source file: 384 x 168 RGB565 pictures (high byte first), each stored compressed
// with zlib, as the picture decoder of sysui/capture.h reads them.
//
// The pictures are pale so that black text stays readable over them: a soft wash that fades
// to white towards the bottom and a faint emblem on the right (brackets around a grid of dots
// for matrices, a column of arrows for vectors, a padlock for the examination menu, a camera
// for the capture-mode screen, a parabola and its roots for the Equation menu, coins and rising
// bars for the Financial menu pages, a gear wheel for
// the System application's menu, an arrow into a tray for its OS-update wait, a ruler and a
// weight on the conversion add-in's pink, which brightens to the left). Nothing here is read
// from any file.
//
// Usage: backgen <output.cpp>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 384;
constexpr int kHeight = 168;

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {  // t = share of b
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb hex(uint32_t v) {
    return {(v >> 16 & 0xFF) / 255.0, (v >> 8 & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

class Picture {
  public:
    explicit Picture(Rgb top) : px_(kWidth * kHeight) {
        // The wash: the tint at the top, white from two thirds of the height on.
        for (int y = 0; y < kHeight; ++y) {
            const double t = std::min(1.0, y / (kHeight * 0.66));
            for (int x = 0; x < kWidth; ++x) px_[y * kWidth + x] = mix(top, {1, 1, 1}, t);
        }
    }
    // Blends the colour into every pixel whose centre lies inside, by the given strength.
    template <typename Inside>
    void paint(Inside inside, Rgb colour, double strength) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Four samples a pixel for soft edges.
                int hits = 0;
                for (int s = 0; s < 4; ++s) {
                    hits += inside(x + 0.25 + 0.5 * (s & 1), y + 0.25 + 0.5 * (s >> 1)) ? 1 : 0;
                }
                if (hits == 0) continue;
                Rgb& p = px_[y * kWidth + x];
                p = mix(p, colour, strength * hits / 4.0);
            }
        }
    }
    std::vector<uint8_t> rgb565() const {
        std::vector<uint8_t> out;
        out.reserve(px_.size() * 2);
        // A 4 x 4 ordered dither hides the steps of five and six bits in the soft wash.
        static constexpr double kBayer[4][4] = {
            {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        for (size_t i = 0; i < px_.size(); ++i) {
            const Rgb& p = px_[i];
            const double d = (kBayer[(i / kWidth) % 4][i % 4] + 0.5) / 16.0 - 0.5;
            const auto level = [d](double v, int top) {
                return static_cast<uint16_t>(std::clamp(std::lround(v * top + d), 0L, long{top}));
            };
            const uint16_t r = level(p.r, 31);
            const uint16_t g = level(p.g, 63);
            const uint16_t b = level(p.b, 31);
            const uint16_t v = static_cast<uint16_t>(r << 11 | g << 5 | b);
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v));
        }
        return out;
    }

  private:
    std::vector<Rgb> px_;
};

bool in_box(double x, double y, double x0, double y0, double x1, double y1) {
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

// A square bracket opening to the right (or to the left when mirrored) with strokes w wide.
bool in_bracket(double x, double y, double left, double top, double height, double arm, double w,
                bool mirrored) {
    const double stem_x = mirrored ? left + arm - w : left;
    return in_box(x, y, stem_x, top, stem_x + w, top + height) ||
           in_box(x, y, left, top, left + arm, top + w) ||
           in_box(x, y, left, top + height - w, left + arm, top + height);
}

Picture matrix_background() {
    Picture p(hex(0xDCE8F7));
    const Rgb ink = hex(0x8FA9CF);
    constexpr double top = 34, height = 112, left = 250, right = 366;
    p.paint([&](double x, double y) { return in_bracket(x, y, left, top, height, 14, 5, false); },
            ink, 0.35);
    p.paint(
        [&](double x, double y) { return in_bracket(x, y, right - 14, top, height, 14, 5, true); },
        ink, 0.35);
    // Three rows of three dots inside the brackets.
    p.paint(
        [&](double x, double y) {
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    const double cx = left + 24 + c * 34;
                    const double cy = top + 22 + r * 34;
                    if (std::hypot(x - cx, y - cy) < 7) return true;
                }
            }
            return false;
        },
        ink, 0.3);
    return p;
}

Picture vector_background() {
    Picture p(hex(0xDDF1E1));
    const Rgb ink = hex(0x86BE94);
    constexpr double top = 34, height = 112, left = 290, arm = 14;
    p.paint([&](double x, double y) { return in_bracket(x, y, left, top, height, arm, 5, false); },
            ink, 0.35);
    p.paint(
        [&](double x, double y) { return in_bracket(x, y, left + 58, top, height, arm, 5, true); },
        ink, 0.35);
    // An arrow pointing up and to the right beside the column.
    p.paint(
        [&](double x, double y) {
            // Shaft from (196, 140) to (262, 52), four pixels wide.
            const double ax = 196, ay = 140, bx = 262, by = 52;
            const double dx = bx - ax, dy = by - ay;
            const double t =
                std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            if (std::hypot(x - (ax + t * dx), y - (ay + t * dy)) < 2.5) return true;
            // Head: a triangle at b.
            const double ux = dx / std::hypot(dx, dy), uy = dy / std::hypot(dx, dy);
            const double along = (bx - x) * ux + (by - y) * uy;
            const double across = std::fabs(-(x - bx) * uy + (y - by) * ux);
            return along >= 0 && along < 22 && across < along * 0.5;
        },
        ink, 0.35);
    // Three dots in the column.
    p.paint(
        [&](double x, double y) {
            for (int r = 0; r < 3; ++r) {
                if (std::hypot(x - (left + 29), y - (top + 22 + r * 34)) < 7) return true;
            }
            return false;
        },
        ink, 0.3);
    return p;
}

bool in_rounded_box(double x, double y, double x0, double y0, double x1, double y1, double r) {
    if (!in_box(x, y, x0, y0, x1, y1)) return false;
    const double cx = std::clamp(x, x0 + r, x1 - r);
    const double cy = std::clamp(y, y0 + r, y1 - r);
    return std::hypot(x - cx, y - cy) <= r;
}

bool in_ring(double x, double y, double cx, double cy, double inner, double outer) {
    const double d = std::hypot(x - cx, y - cy);
    return d >= inner && d < outer;
}

// The examination menu: a closed padlock, the sign of the locked state.
Picture exam_menu_background() {
    Picture p(hex(0xF6E7D6));
    const Rgb ink = hex(0xD0A27C);
    constexpr double cx = 322, body_top = 78, body_bottom = 142, half = 34;
    // The shackle: the upper half of a ring, with its legs down into the body.
    p.paint(
        [&](double x, double y) {
            if (y <= body_top - 8) return in_ring(x, y, cx, body_top - 8, 15, 23);
            return in_box(x, y, cx - 23, body_top - 8, cx - 15, body_top + 2) ||
                   in_box(x, y, cx + 15, body_top - 8, cx + 23, body_top + 2);
        },
        ink, 0.4);
    p.paint(
        [&](double x, double y) {
            return in_rounded_box(x, y, cx - half, body_top, cx + half, body_bottom, 7);
        },
        ink, 0.35);
    // The keyhole, cut back towards white.
    p.paint(
        [&](double x, double y) {
            return std::hypot(x - cx, y - 102) < 7 || in_box(x, y, cx - 3, 102, cx + 3, 124);
        },
        hex(0xFFFFFF), 0.7);
    return p;
}

// The capture-mode screen: a camera.
Picture capture_mode_background() {
    Picture p(hex(0xE7E2F5));
    const Rgb ink = hex(0xA598CE);
    constexpr double cx = 318, cy = 104;
    p.paint([&](double x, double y) { return in_rounded_box(x, y, 300, 56, 336, 70, 3); }, ink,
            0.35);
    p.paint(
        [&](double x, double y) {
            return in_rounded_box(x, y, 262, 68, 374, 140, 9) && !in_ring(x, y, cx, cy, 0, 24);
        },
        ink, 0.35);
    p.paint([&](double x, double y) { return in_ring(x, y, cx, cy, 13, 20); }, ink, 0.45);
    p.paint([&](double x, double y) { return std::hypot(x - 356, y - 80) < 4; }, ink, 0.5);
    return p;
}

// The Equation application's top menu: a parabola crossing an axis, its two roots marked, and
// an equals sign beside it.
Picture equation_menu_background() {
    Picture p(hex(0xDAEFEE));
    const Rgb ink = hex(0x7FB8B4);
    constexpr double axis_y = 118, left = 236, right = 376, r1 = 276, r2 = 348;
    // y = axis_y + k (x - r1)(x - r2): an arch between the two roots.
    constexpr double k = 0.04;
    p.paint(
        [&](double x, double y) { return in_box(x, y, left, axis_y - 1.5, right, axis_y + 1.5); },
        ink, 0.3);
    p.paint(
        [&](double x, double y) {
            if (x < left + 8 || x > right - 8) return false;
            const double curve = axis_y + k * (x - r1) * (x - r2);
            // The distance across the curve, measured along the normal.
            const double slope = k * (2 * x - r1 - r2);
            return std::fabs(y - curve) / std::sqrt(1 + slope * slope) < 2.5 && curve > 26;
        },
        ink, 0.4);
    p.paint(
        [&](double x, double y) {
            return std::hypot(x - r1, y - axis_y) < 6 || std::hypot(x - r2, y - axis_y) < 6;
        },
        ink, 0.45);
    p.paint(
        [&](double x, double y) {
            return in_box(x, y, 244, 140, 276, 145) || in_box(x, y, 244, 152, 276, 157);
        },
        ink, 0.3);
    return p;
}

// The Financial application's menu pages: a stack of coins beside bars that rise to the
// right, under a line of growth.
Picture finance_menu_background() {
    Picture p(hex(0xE6F0DA));
    const Rgb ink = hex(0x9DBA7F);
    // Four bars on a base line, each taller than the one before.
    constexpr double base = 150, bar_width = 16, gap = 8, first = 296;
    for (int i = 0; i < 4; ++i) {
        const double x0 = first + i * (bar_width + gap);
        const double top = base - 22 - 18 * i;
        p.paint([&](double x, double y) { return in_box(x, y, x0, top, x0 + bar_width, base); },
                ink, 0.3);
    }
    p.paint([&](double x, double y) { return in_box(x, y, 288, base, 384 - 4, base + 2); }, ink,
            0.4);
    // The growth line over the bars' tops.
    p.paint(
        [&](double x, double y) {
            if (x < first || x > first + 4 * (bar_width + gap) - gap) return false;
            const double line = base - 34 - (x - first) * 0.75;
            return std::fabs(y - line) < 1.6;
        },
        ink, 0.5);
    // Three coins seen edgewise, stacked at the left of the bars.
    for (int i = 0; i < 3; ++i) {
        const double cy = base - 5 - 9 * i;
        p.paint(
            [&](double x, double y) {
                const double dx = (x - 262) / 18, dy = (y - cy) / 5;
                return dx * dx + dy * dy < 1 && dx * dx + dy * dy > 0.45;
            },
            ink, 0.5);
    }
    return p;
}

// The System application's menu: a gear wheel.
Picture system_menu_background() {
    Picture p(hex(0xE2E8F2));
    const Rgb ink = hex(0x8C9CB8);
    constexpr double cx = 318, cy = 100;
    p.paint(
        [&](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            if (d < 14) return false;  // the hub's hole
            if (d < 30) return true;
            // Eight teeth, each a sector 18 degrees wide out to radius 40.
            const double a = std::atan2(y - cy, x - cx) * 180 / 3.14159265358979;
            const double within = std::fmod(a + 360 + 11.25, 45.0);
            return d < 40 && within < 22.5;
        },
        ink, 0.4);
    return p;
}

// The System application's OS-update wait: an arrow down into a tray.
Picture os_update_background() {
    Picture p(hex(0xE0EEE4));
    const Rgb ink = hex(0x86B495);
    constexpr double cx = 318;
    p.paint(
        [&](double x, double y) {
            const bool shaft = in_box(x, y, cx - 7, 46, cx + 7, 94);
            const bool head = y >= 94 && y <= 118 && std::fabs(x - cx) <= (118 - y);
            return shaft || head;
        },
        ink, 0.4);
    p.paint(
        [&](double x, double y) {
            return in_box(x, y, cx - 44, 128, cx + 44, 134) ||
                   in_box(x, y, cx - 44, 112, cx - 38, 134) ||
                   in_box(x, y, cx + 38, 112, cx + 44, 134);
        },
        ink, 0.35);
    return p;
}

// The Memory Manager's top screen: a memory chip with its pins on both long sides.
Picture memory_menu_background() {
    Picture p(hex(0xE8E4F0));
    const Rgb ink = hex(0x9A8FB8);
    constexpr double cx = 318, top = 58, bottom = 142, half = 30;
    p.paint(
        [&](double x, double y) {
            return in_rounded_box(x, y, cx - half, top, cx + half, bottom, 5) &&
                   std::hypot(x - cx, y - top) > 8;  // the notch that marks pin 1
        },
        ink, 0.4);
    p.paint(
        [&](double x, double y) {
            if (y < top + 6 || y > bottom - 6) return false;
            const bool pin_row = std::fmod(y - top - 6, 12.0) < 5;
            return pin_row && (in_box(x, y, cx - half - 12, top, cx - half, bottom) ||
                               in_box(x, y, cx + half, top, cx + half + 12, bottom));
        },
        ink, 0.45);
    return p;
}

// The Link application's Communication screen: two plugs joined by a cable, with the arrows of
// both directions above it.
Picture link_menu_background() {
    Picture p(hex(0xE4ECF4));
    const Rgb ink = hex(0x8AA2C0);
    constexpr double left = 278, right = 372, cable_y = 118;
    p.paint(
        [&](double x, double y) {
            const bool plugs =
                in_rounded_box(x, y, left - 14, cable_y - 12, left + 10, cable_y + 12, 3) ||
                in_rounded_box(x, y, right - 10, cable_y - 12, right + 14, cable_y + 12, 3);
            const bool cable = in_box(x, y, left + 10, cable_y - 3, right - 10, cable_y + 3);
            return plugs || cable;
        },
        ink, 0.4);
    p.paint(
        [&](double x, double y) {
            // To the right on y 62, to the left on y 86: shafts with triangular heads.
            const bool out_shaft = in_box(x, y, left, 59, right - 18, 65);
            const bool out_head =
                x >= right - 18 && x <= right && std::fabs(y - 62) <= (right - x) * 0.6;
            const bool in_shaft = in_box(x, y, left + 18, 83, right, 89);
            const bool in_head =
                x >= left && x <= left + 18 && std::fabs(y - 86) <= (x - left) * 0.6;
            return out_shaft || out_head || in_shaft || in_head;
        },
        ink, 0.35);
    return p;
}

// The System application's Language screen: a globe with its meridians and parallels, below
// the greeting preview on the right.
Picture language_background() {
    Picture p(hex(0xE6EEE6));
    const Rgb ink = hex(0x8CB092);
    constexpr double cx = 300, cy = 110, r = 34;
    p.paint(
        [&](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            if (d > r) return false;
            if (d > r - 4) return true;  // the rim
            const double dx = std::fabs(x - cx);
            // Meridians: the axis and two ellipses; parallels: three lines.
            const double ellipse = std::hypot((x - cx) / (r * 0.5), (y - cy) / r);
            return dx < 1.5 || std::fabs(ellipse - 1) < 0.06 || std::fabs(y - cy) < 1.5 ||
                   std::fabs(std::fabs(y - cy) - r * 0.55) < 1.5;
        },
        ink, 0.45);
    return p;
}

// The notebook documents' file list: an open book with ruled pages.
Picture notebook_files_background() {
    Picture p(hex(0xF3EBD9));
    const Rgb ink = hex(0xC4A772);
    constexpr double cx = 318, top = 60, bottom = 136;
    p.paint(
        [&](double x, double y) {
            const bool left = in_rounded_box(x, y, cx - 54, top, cx - 2, bottom, 4);
            const bool right = in_rounded_box(x, y, cx + 2, top, cx + 54, bottom, 4);
            return left || right;
        },
        ink, 0.3);
    p.paint(
        [&](double x, double y) {
            if (y < top + 14 || y > bottom - 10) return false;
            const bool ruled = std::fmod(y - top - 14, 12.0) < 2;
            return ruled && (in_box(x, y, cx - 46, top, cx - 10, bottom) ||
                             in_box(x, y, cx + 10, top, cx + 46, bottom));
        },
        ink, 0.35);
    return p;
}

// The picture files' list: a framed landscape, a hill under a sun.
Picture picture_files_background() {
    Picture p(hex(0xE6EEDA));
    const Rgb ink = hex(0x9DB47C);
    constexpr double x0 = 262, y0 = 58, x1 = 374, y1 = 140;
    p.paint(
        [&](double x, double y) {
            return in_box(x, y, x0, y0, x1, y1) && !in_box(x, y, x0 + 6, y0 + 6, x1 - 6, y1 - 6);
        },
        ink, 0.4);
    p.paint(
        [&](double x, double y) {
            return in_box(x, y, x0 + 6, y0 + 6, x1 - 6, y1 - 6) &&
                   std::hypot(x - 300, y - (y1 + 30)) < 62;
        },
        ink, 0.35);
    p.paint([&](double x, double y) { return std::hypot(x - 348, y - 80) < 9; }, ink, 0.45);
    return p;
}

// The Python scripts' list: a prompt mark between round brackets.
Picture python_files_background() {
    Picture p(hex(0xDEE6F4));
    const Rgb ink = hex(0x8AA0CB);
    constexpr double cx = 318, cy = 100;
    p.paint(
        [&](double x, double y) {
            // Round brackets: the outer thirds of two rings about the prompt.
            const bool left = x < cx - 40 && in_ring(x, y, cx + 10, cy, 54, 60);
            const bool right = x > cx + 40 && in_ring(x, y, cx - 10, cy, 54, 60);
            return left || right;
        },
        ink, 0.4);
    p.paint(
        [&](double x, double y) {
            // ">>>" : three chevrons.
            for (int i = 0; i < 3; ++i) {
                const double left = cx - 26 + i * 18;
                const double dx = x - left;
                if (dx >= 0 && dx < 12 && std::fabs(std::fabs(y - cy) - (12 - dx) * 0.8) < 2.2)
                    return true;
            }
            return false;
        },
        ink, 0.45);
    return p;
}

// The file screens' Search screen: a magnifying glass, its lens ringed, its handle down to the
// right.
Picture search_background() {
    Picture p(hex(0xE4EAF0));
    const Rgb ink = hex(0x8FA3B8);
    constexpr double cx = 306, cy = 88, r = 28;
    p.paint([&](double x, double y) { return in_ring(x, y, cx, cy, r - 7, r); }, ink, 0.45);
    p.paint(
        [&](double x, double y) {
            // The handle: a band 12 wide along the diagonal from the ring outward.
            const double u = ((x - cx) + (y - cy)) / std::sqrt(2.0);
            const double v = ((x - cx) - (y - cy)) / std::sqrt(2.0);
            return u > r && u < r + 40 && std::fabs(v) < 6;
        },
        ink, 0.5);
    return p;
}

// The file screens' File Name screen: a page with a folded corner and a pencil across it.
Picture file_name_background() {
    Picture p(hex(0xEDE8DC));
    const Rgb ink = hex(0xB3A581);
    constexpr double left = 282, top = 50, right = 346, bottom = 138, fold = 16;
    p.paint(
        [&](double x, double y) {
            const bool page = in_box(x, y, left, top, right, bottom);
            const bool cut = x > right - fold && y < top + fold && (x - (right - fold)) > (y - top);
            const bool inner = in_box(x, y, left + 4, top + 4, right - 4, bottom - 4);
            return page && !cut && !inner;
        },
        ink, 0.4);
    p.paint(
        [&](double x, double y) {
            // The pencil: a band 10 wide from the lower left to the upper right, with its tip.
            const double u = ((x - 330) - (y - 120)) / std::sqrt(2.0);
            const double v = ((x - 330) + (y - 120)) / std::sqrt(2.0);
            const bool body = u > -30 && u < 24 && std::fabs(v) < 5;
            const bool tip = u > -40 && u <= -30 && std::fabs(v) < (u + 40) * 0.5;
            return body || tip;
        },
        ink, 0.5);
    return p;
}

// The conversion add-in's notice: a pale pink that brightens to the left, with a ruler and a
// weight drawn as light outlines at the lower right.
Picture conversion_background() {
    Picture p(hex(0xFFFFFF));
    const Rgb pink = hex(0xF7C9D8);
    // Eight bands, each a little stronger to the right, so the wash brightens to the left.
    for (int band = 0; band < 8; ++band) {
        const double x0 = band * kWidth / 8.0;
        p.paint([&](double x, double) { return x >= x0; }, pink, 0.09);
    }
    const Rgb ink = hex(0xB9788F);
    // The ruler: an outlined bar with ticks along its upper edge.
    constexpr double rx0 = 226, ry0 = 148, rx1 = 304, ry1 = 165;
    p.paint(
        [&](double x, double y) {
            const bool outline = in_box(x, y, rx0, ry0, rx1, ry1) &&
                                 !in_box(x, y, rx0 + 2, ry0 + 2, rx1 - 2, ry1 - 2);
            const double along = x - rx0 - 8;
            const bool tick = along >= 0 && std::fmod(along, 11.0) < 1.6 && x < rx1 - 6 &&
                              y >= ry0 + 2 && y < ry0 + (std::fmod(along, 44.0) < 2 ? 11 : 7);
            return outline || tick;
        },
        ink, 0.5);
    // The weight: a trapezoid body under a ring handle.
    constexpr double cx = 344, top = 104, bottom = 150;
    p.paint(
        [&](double x, double y) {
            if (y < top - 10) return in_ring(x, y, cx, top - 16, 6, 9);
            if (y < top || y > bottom) return false;
            const double half = 18 + (y - top) * 0.35;
            const double inner = half - 3;
            const bool inside = std::fabs(x - cx) < half;
            const bool hollow = std::fabs(x - cx) < inner && y > top + 3 && y < bottom - 3;
            return inside && !hollow;
        },
        ink, 0.5);
    return p;
}

bool write_picture(FILE* out, const std::string& name, const Picture& picture) {
    const std::vector<uint8_t> raw = picture.rgb565();
    uLongf length = compressBound(raw.size());
    std::vector<uint8_t> packed(length);
    if (compress2(packed.data(), &length, raw.data(), raw.size(), 9) != Z_OK) return false;
    std::fprintf(out, "extern const uint8_t %s[];\nconst uint8_t %s[] = {", name.c_str(),
                 name.c_str());
    for (uLongf i = 0; i < length; ++i) {
        std::fprintf(out, "%s0x%02X,", i % 16 == 0 ? "\n    " : " ", packed[i]);
    }
    std::fprintf(out, "\n};\nextern const uint32_t %s_size;\nconst uint32_t %s_size = %lu;\n\n",
                 name.c_str(), name.c_str(), static_cast<unsigned long>(length));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: backgen <output.cpp>\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    std::fprintf(out,
                 "// Written by tools/backgen: the screens' background pictures, 384 x 168 "
                 "RGB565,\n// compressed with zlib.\n#include <cstdint>\n\n");
    const bool ok = write_picture(out, "background_matrix_list", matrix_background()) &&
                    write_picture(out, "background_vector_list", vector_background()) &&
                    write_picture(out, "background_exam_menu", exam_menu_background()) &&
                    write_picture(out, "background_capture_mode", capture_mode_background()) &&
                    write_picture(out, "background_equation_menu", equation_menu_background()) &&
                    write_picture(out, "background_system_menu", system_menu_background()) &&
                    write_picture(out, "background_os_update", os_update_background()) &&
                    write_picture(out, "background_memory_menu", memory_menu_background()) &&
                    write_picture(out, "background_link_menu", link_menu_background()) &&
                    write_picture(out, "background_language", language_background()) &&
                    write_picture(out, "background_notebook_files", notebook_files_background()) &&
                    write_picture(out, "background_picture_files", picture_files_background()) &&
                    write_picture(out, "background_python_files", python_files_background()) &&
                    write_picture(out, "background_conversion", conversion_background()) &&
                    write_picture(out, "background_finance_menu", finance_menu_background()) &&
                    write_picture(out, "background_search", search_background()) &&
                    write_picture(out, "background_file_name", file_name_background());
    return std::fclose(out) == 0 && ok ? 0 : 1;
}
