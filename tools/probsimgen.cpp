// probsimgen: draws the pictures of the probability simulation with our own code and writes them
// as a C++ source file: the background of its experiment menu (384 x 168 RGB565, one zlib
// stream) and the pictures of its table and animations (a 4-byte header, the big-endian word
// kind << 12 | width and the big-endian height, then RGB565 pixels high byte first, 0xFFDF
// transparent), in the order of ProbPictureId (apps/probsim/screens/probsim_pictures.h). Nothing
// here is read from any file.
//
// Usage: probsimgen <output.cpp>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "font5x7.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kClear = 0xFFDF;  // the transparent key
constexpr int kKindRgb565 = 2;

constexpr uint16_t rgb(int r, int g, int b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

constexpr uint16_t kBlack = rgb(0, 0, 0);
constexpr uint16_t kWhite = rgb(255, 255, 255);
constexpr uint16_t kGold = rgb(230, 180, 40);
constexpr uint16_t kGoldDark = rgb(160, 110, 10);
constexpr uint16_t kGoldLight = rgb(250, 220, 120);
constexpr uint16_t kSilver = rgb(190, 190, 200);
constexpr uint16_t kSilverDark = rgb(110, 110, 125);
constexpr uint16_t kRed = rgb(210, 20, 30);
constexpr uint16_t kBlue = rgb(30, 60, 200);
constexpr uint16_t kGreen = rgb(20, 150, 50);
constexpr uint16_t kYellow = rgb(240, 210, 20);
constexpr uint16_t kMagenta = rgb(190, 40, 180);
constexpr uint16_t kBrown = rgb(150, 90, 40);
constexpr uint16_t kBrownDark = rgb(90, 50, 20);
constexpr uint16_t kStageFill = rgb(236, 244, 252);
constexpr uint16_t kStageEdge = rgb(70, 100, 170);
constexpr uint16_t kCardBack = rgb(40, 70, 170);

struct Point {
    double x;
    double y;
};

struct Canvas {
    int width;
    int height;
    std::vector<uint16_t> pixels;

    Canvas(int w, int h, uint16_t fill = kClear) : width(w), height(h), pixels(w * h, fill) {}

    void set(int x, int y, uint16_t c) {
        if (x >= 0 && x < width && y >= 0 && y < height) pixels[y * width + x] = c;
    }
    void fill_rect(int x1, int y1, int x2, int y2, uint16_t c) {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) set(x, y, c);
        }
    }
    void line(double x1, double y1, double x2, double y2, uint16_t c) {
        const int steps =
            static_cast<int>(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)) * 2) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            set(static_cast<int>(std::lround(x1 + (x2 - x1) * t)),
                static_cast<int>(std::lround(y1 + (y2 - y1) * t)), c);
        }
    }
    // An ellipse filled with fill and outlined in edge (either may be kClear for none).
    void ellipse(double cx, double cy, double rx, double ry, uint16_t fill, uint16_t edge) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double dx = (x + 0.5 - cx) / rx;
                const double dy = (y + 0.5 - cy) / ry;
                const double d = dx * dx + dy * dy;
                if (d > 1.0) continue;
                const double inner_x = (x + 0.5 - cx) / std::max(rx - 1.3, 0.5);
                const double inner_y = (y + 0.5 - cy) / std::max(ry - 1.3, 0.5);
                const bool rim = inner_x * inner_x + inner_y * inner_y > 1.0;
                if (rim && edge != kClear) {
                    set(x, y, edge);
                } else if (fill != kClear) {
                    set(x, y, fill);
                }
            }
        }
    }
    // A convex or simple polygon filled (even-odd rule on pixel centres), then outlined.
    void polygon(const std::vector<Point>& p, uint16_t fill, uint16_t edge) {
        if (fill != kClear) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const double px = x + 0.5, py = y + 0.5;
                    bool inside = false;
                    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                        if ((p[i].y > py) != (p[j].y > py) &&
                            px < (p[j].x - p[i].x) * (py - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
                            inside = !inside;
                        }
                    }
                    if (inside) set(x, y, fill);
                }
            }
        }
        if (edge != kClear) {
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                line(p[j].x, p[j].y, p[i].x, p[i].y, edge);
            }
        }
    }
    // Text in the 5 x 7 font at the scale; answers the width drawn.
    int text(int x, int y, const std::string& s, int scale, uint16_t c) {
        int at = x;
        for (char ch : s) {
            const Font5x7Glyph* g = font5x7_glyph(ch);
            if (g == nullptr) continue;
            for (int r = 0; r < 7; ++r) {
                for (int b = 0; b < 5; ++b) {
                    if ((g->rows[r] & (0x10 >> b)) == 0) continue;
                    fill_rect(at + b * scale, y + r * scale, at + b * scale + scale - 1,
                              y + r * scale + scale - 1, c);
                }
            }
            at += 6 * scale;
        }
        return at - x - scale;
    }
};

int text_width(const std::string& s, int scale) {
    return static_cast<int>(s.size()) * 6 * scale - scale;
}

// A regular polygon of n corners around (cx, cy), the first corner at angle (degrees, 0 up).
std::vector<Point> regular(int n, double cx, double cy, double r, double angle) {
    std::vector<Point> p;
    for (int i = 0; i < n; ++i) {
        const double a = (angle + 360.0 * i / n) * kPi / 180.0;
        p.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return p;
}

// ---- The pictures

Canvas stage() {
    Canvas c(156, 166, kStageFill);
    for (int x = 0; x < c.width; ++x) {
        c.set(x, 0, kStageEdge);
        c.set(x, c.height - 1, kStageEdge);
    }
    for (int y = 0; y < c.height; ++y) {
        c.set(0, y, kStageEdge);
        c.set(c.width - 1, y, kStageEdge);
    }
    return c;
}

// Frame f of a tumbling coin: its width shrinks to the edge and back.
Canvas coin_spin(int f) {
    static constexpr double kHalfWidth[4] = {19, 13, 6, 2};
    Canvas c(40, 40);
    c.ellipse(20, 20, kHalfWidth[f], 19, f % 2 == 0 ? kGold : kGoldLight, kGoldDark);
    return c;
}

// Heads: a gold coin with a ring; tails: a silver coin with a square.
Canvas coin_face(bool heads) {
    Canvas c(40, 40);
    if (heads) {
        c.ellipse(20, 20, 19, 19, kGold, kGoldDark);
        c.ellipse(20, 20, 10, 10, kClear, kGoldDark);
    } else {
        c.ellipse(20, 20, 19, 19, kSilver, kSilverDark);
        c.polygon({{12, 12}, {28, 12}, {28, 28}, {12, 28}}, kClear, kSilverDark);
    }
    return c;
}

int corners_of(int kind) {
    switch (kind) {
        case 0:
            return 3;  // four sides: a triangle
        case 1:
            return 4;
        case 2:
            return 4;  // eight sides: a diamond
        case 3:
            return 5;
        default:
            return 6;  // twenty sides: a hexagon outline with its inner triangle
    }
}

// A die of the kind turned by angle; the rolling frames show the twenty-sided die's inner
// triangle, its face leaves room for the number.
Canvas die_shape(int kind, double angle, bool rolling) {
    Canvas c(40, 40);
    const double base = kind == 2 ? 0 : (kind == 1 ? 45 : 0);
    const std::vector<Point> outline = regular(corners_of(kind), 20, 21, 18, base + angle);
    c.polygon(outline, kWhite, kBlack);
    if (kind == 2) c.line(outline[1].x, outline[1].y, outline[3].x, outline[3].y, kBlack);
    if (kind == 4 && rolling) c.polygon(regular(3, 20, 21, 11, angle + 180), kClear, kBlack);
    return c;
}

Canvas pips(int n) {
    Canvas c(40, 40);
    c.polygon({{3, 3}, {37, 3}, {37, 37}, {3, 37}}, kWhite, kBlack);
    static constexpr int kAt[3] = {11, 20, 29};
    auto pip = [&](int col, int row) {
        c.ellipse(kAt[col] + 0.5, kAt[row] + 0.5, 3.2, 3.2, kBlack, kBlack);
    };
    if (n % 2 == 1) pip(1, 1);
    if (n >= 2) {
        pip(0, 0);
        pip(2, 2);
    }
    if (n >= 4) {
        pip(2, 0);
        pip(0, 2);
    }
    if (n == 6) {
        pip(0, 1);
        pip(2, 1);
    }
    return c;
}

Canvas number(int n, uint16_t colour) {
    const std::string s = std::to_string(n);
    Canvas c(text_width(s, 2), 14);
    c.text(0, 0, s, 2, colour);
    return c;
}

Canvas spin_disc() {
    Canvas c(101, 101);
    c.ellipse(50.5, 50.5, 50, 50, kWhite, kBlack);
    c.ellipse(50.5, 50.5, 3, 3, kBlack, kBlack);
    return c;
}

Canvas bag() {
    Canvas c(72, 44);
    c.polygon({{14, 6}, {58, 6}, {70, 30}, {62, 43}, {10, 43}, {2, 30}}, kBrown, kBrownDark);
    c.ellipse(36, 7, 22, 5, kBrownDark, kBrownDark);
    return c;
}

Canvas marble(int type) {
    static constexpr uint16_t kColours[5] = {kRed, kBlue, kGreen, kYellow, kMagenta};
    Canvas c(16, 16);
    c.ellipse(8, 8, 7.8, 7.8, kColours[type], kBlack);
    c.text(6, 4, std::string(1, static_cast<char>('A' + type)), 1, type == 3 ? kBlack : kWhite);
    return c;
}

Canvas card_back() {
    Canvas c(40, 56, kCardBack);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if ((x + y) % 6 == 0 || (x - y + 60) % 6 == 0) c.set(x, y, kWhite);
        }
    }
    c.polygon({{0, 0}, {39, 0}, {39, 55}, {0, 55}}, kClear, kBlack);
    c.set(0, 0, kClear);
    c.set(39, 0, kClear);
    c.set(0, 55, kClear);
    c.set(39, 55, kClear);
    return c;
}

Canvas card_face() {
    Canvas c(72, 82, kWhite);
    c.polygon({{0, 0}, {71, 0}, {71, 81}, {0, 81}}, kClear, kBlack);
    c.set(0, 0, kClear);
    c.set(71, 0, kClear);
    c.set(0, 81, kClear);
    c.set(71, 81, kClear);
    return c;
}

// Suits 1..4: hearts, clubs, spades, diamonds.
Canvas suit(int s) {
    Canvas c(16, 16);
    switch (s) {
        case 1:
            c.ellipse(4.5, 5.5, 4, 4, kRed, kRed);
            c.ellipse(11.5, 5.5, 4, 4, kRed, kRed);
            c.polygon({{0.6, 6.5}, {15.4, 6.5}, {8, 15}}, kRed, kRed);
            break;
        case 2:
            c.ellipse(8, 4.5, 3.6, 3.6, kBlack, kBlack);
            c.ellipse(4, 9, 3.6, 3.6, kBlack, kBlack);
            c.ellipse(12, 9, 3.6, 3.6, kBlack, kBlack);
            c.polygon({{7, 8}, {9, 8}, {10, 15}, {6, 15}}, kBlack, kBlack);
            break;
        case 3:
            c.polygon({{8, 0.5}, {15.4, 8}, {0.6, 8}}, kBlack, kBlack);
            c.ellipse(4.5, 9, 4, 3.5, kBlack, kBlack);
            c.ellipse(11.5, 9, 4, 3.5, kBlack, kBlack);
            c.polygon({{7, 9}, {9, 9}, {10, 15}, {6, 15}}, kBlack, kBlack);
            break;
        default:
            c.polygon({{8, 0.5}, {14, 8}, {8, 15.5}, {2, 8}}, kRed, kRed);
            break;
    }
    return c;
}

Canvas value(int v) {
    static const char* const kNames[13] = {"A", "2", "3",  "4", "5", "6", "7",
                                           "8", "9", "10", "J", "Q", "K"};
    const std::string s = kNames[v - 1];
    Canvas c(text_width(s, 2), 14);
    c.text(0, 0, s, 2, kBlack);
    return c;
}

// Two arrows round a circle: the Replacement-On mark.
Canvas replace_mark() {
    Canvas c(12, 12);
    for (int a = 20; a < 340; a += 4) {
        const double r = a * kPi / 180.0;
        c.set(static_cast<int>(std::lround(6 + 4.5 * std::sin(r))),
              static_cast<int>(std::lround(6 - 4.5 * std::cos(r))), kBlue);
    }
    c.polygon({{6, 0}, {10, 2}, {6, 4}}, kBlue, kBlue);
    return c;
}

// The experiment menu's background: a light field with the six experiments sketched on the
// right, each where no menu line reaches in any language (the longest lines, of the marble
// grab, the card draw and the random numbers, run almost to the right edge).
Canvas background() {
    Canvas c(384, 168);
    for (int y = 0; y < c.height; ++y) {
        const int shade = 255 - y * 40 / c.height;
        for (int x = 0; x < c.width; ++x) c.set(x, y, rgb(shade - 10, shade, 255));
    }
    for (int x = 0; x < c.width; ++x) c.set(x, 23, kStageEdge);
    Canvas coin = coin_face(true);
    Canvas die = pips(5);
    Canvas card = card_back();
    Canvas disc(44, 44);
    disc.ellipse(22, 22, 21, 21, kWhite, kBlack);
    for (int k = 0; k < 4; ++k) {
        const double a = (45 + 90.0 * k) * kPi / 180.0;
        disc.line(22, 22, 22 + 20 * std::sin(a), 22 - 20 * std::cos(a), kBlack);
    }
    disc.line(22, 22, 22 + 16 * std::sin(0.6), 22 - 16 * std::cos(0.6), kRed);
    auto paste = [&](const Canvas& p, int x0, int y0) {
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const uint16_t v = p.pixels[y * p.width + x];
                if (v != kClear) c.set(x0 + x, y0 + y, v);
            }
        }
    };
    paste(coin, 312, 2);
    paste(die, 296, 46);
    paste(disc, 338, 40);
    paste(card, 343, 88);
    for (int t = 0; t < 3; ++t) paste(marble(t), 232 + 18 * t, 76);
    return c;
}

// ---- Output

void put_word(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

std::vector<uint8_t> picture_bytes(const Canvas& c) {
    std::vector<uint8_t> out;
    put_word(out, static_cast<uint16_t>(kKindRgb565 << 12 | c.width));
    put_word(out, static_cast<uint16_t>(c.height));
    for (uint16_t p : c.pixels) put_word(out, p);
    return out;
}

void write_array(FILE* f, const char* name, const std::vector<uint8_t>& bytes, bool external) {
    if (external) {
        std::fprintf(f, "extern const uint8_t %s[];\nconst uint8_t %s[] = {", name, name);
    } else {
        std::fprintf(f, "const uint8_t %s[] = {", name);
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::fprintf(f, "%s0x%02X,", i % 16 == 0 ? "\n    " : " ", bytes[i]);
    }
    std::fprintf(f, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: probsimgen <output.cpp>\n");
        return 2;
    }
    std::vector<Canvas> pictures;
    pictures.push_back(stage());
    for (int f = 0; f < 4; ++f) pictures.push_back(coin_spin(f));
    pictures.push_back(coin_face(true));
    pictures.push_back(coin_face(false));
    for (int kind = 0; kind < 5; ++kind) {
        for (int f = 0; f < 4; ++f) pictures.push_back(die_shape(kind, 22.5 * f, true));
    }
    for (int kind = 0; kind < 5; ++kind) pictures.push_back(die_shape(kind, 0, false));
    for (int n = 1; n <= 6; ++n) pictures.push_back(pips(n));
    for (int n = 1; n <= 20; ++n) pictures.push_back(number(n, kBlack));
    pictures.push_back(spin_disc());
    pictures.push_back(bag());
    for (int t = 0; t < 5; ++t) pictures.push_back(marble(t));
    pictures.push_back(card_back());
    pictures.push_back(card_face());
    for (int s = 1; s <= 4; ++s) pictures.push_back(suit(s));
    for (int v = 1; v <= 13; ++v) pictures.push_back(value(v));
    pictures.push_back(replace_mark());

    FILE* f = std::fopen(argv[1], "w");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(f,
                 "// Generated by tools/probsimgen: the probability simulation's pictures, drawn "
                 "by our own code. Do not edit.\n#include <cstdint>\n\n#include "
                 "\"apps/probsim/screens/probsim_pictures.h\"\n\nnamespace {\n");
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string name = "picture_" + std::to_string(i);
        write_array(f, name.c_str(), picture_bytes(pictures[i]), false);
    }
    std::fprintf(f, "const uint8_t* const kPictures[] = {");
    for (size_t i = 0; i < pictures.size(); ++i)
        std::fprintf(f, "%spicture_%zu,", i % 8 == 0 ? "\n    " : " ", i);
    std::fprintf(f,
                 "\n};\n}  // namespace\n\nstatic_assert(sizeof kPictures / sizeof kPictures[0] == "
                 "PIC_COUNT);\n\n");
    std::fprintf(f,
                 "const uint8_t* probsim_picture_data(int id) {\n    return id >= 0 && id < "
                 "PIC_COUNT ? kPictures[id] : nullptr;\n}\n\n");

    const Canvas back = background();
    std::vector<uint8_t> raw;
    for (uint16_t p : back.pixels) put_word(raw, p);
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        std::fprintf(stderr, "probsimgen: the background does not compress\n");
        return 1;
    }
    packed.resize(size);
    write_array(f, "probsim_background_data", packed, true);
    std::fprintf(f,
                 "extern const uint32_t probsim_background_size;\nconst uint32_t "
                 "probsim_background_size = %zu;\n",
                 packed.size());
    std::fclose(f);
    return 0;
}
