// elemgen: draws the periodic table's pictures with our own code and writes them as a C++
// source (the records of apps/periodic/screens/elem_pictures.h). Text in the pictures is rendered
// by FreeType from Debian's DejaVu fonts; the Chinese names the GB font lacks come from Unifont,
// those Unifont lacks too are put together from the metal radical of another character and the
// sound part beside it. Element symbols and families come from the add-in's own table
// (apps/periodic/model/elem_table.inc). Nothing here is read from any picture file.
//
// What stands where a photograph would be: each element's detail picture is a card in the colour
// of its kind (metal or non-metal) with its symbol in large letters and a drawn emblem of its
// state or use: a gas flask, a liquid drop, a crystal for non-metal solids, an ingot for metals,
// the radiation sign for radioactive elements, and a few of their own (stars for hydrogen, a
// balloon for helium, a lattice tower for iron, a bar for gold).
//
// Usage: elemgen <DejaVu font folder> <Unifont folder> <output.cpp>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "apps/periodic/model/elem_builtin.h"
#include "tools/canvas.h"

namespace {

// The noreturn mark lets a function such as group_colour end in a call to fail without returning a
// value. The exit status is 1, so a build step that runs the tool can stop on it.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "elemgen: %s\n", message.c_str());
    std::exit(1);
}

}  // namespace

// This wrapper stands outside the unnamed namespace and so has external linkage, which gives code
// in other source files the same message and exit; fail itself is local to this source.
void tool_fail(const std::string& message) {
    fail(message);
}

namespace {

// ---- The add-in's element table ----------------------------------------------------------------

constexpr ElemBuiltinSource kElements[118] = {
#include "apps/periodic/model/elem_table.inc"
};

// These are single bits of group_flags, so an element can carry several at once: cell_colour tests
// kMetal while table_picture tests the bit of the highlighted group in the same byte.
constexpr uint8_t kMetal = 0x01;
constexpr uint8_t kTransition = 0x02;
constexpr uint8_t kHalogen = 0x04;
constexpr uint8_t kAlkali = 0x10;
constexpr uint8_t kAlkalineEarth = 0x20;
constexpr uint8_t kNobleGas = 0x40;
constexpr uint8_t kRareEarth = 0x80;

// Takes an atomic number from 1 to 118 and does not check it. The series markers are negative and
// an empty grid cell is 0, so callers must test n > 0 before they come here.
const ElemBuiltinSource& element(int n) {
    return kElements[n - 1];
}
bool is_metal(int n) {
    return (element(n).group_flags & kMetal) != 0;
}
// The state is a fixed list and is not read from the element table. Numbers found neither here nor
// in is_liquid count as solid, so 118 gets the solid lettering.
bool is_gas(int n) {
    for (int g : {1, 2, 7, 8, 9, 10, 17, 18, 36, 54, 86})
        if (g == n) return true;
    return false;
}
// Bromine and mercury. Mercury is a metal as well, which is why emblem asks about liquids before
// metals.
bool is_liquid(int n) {
    return n == 35 || n == 80;
}
// Technetium, promethium, and everything from polonium up. Radon (86) satisfies this as well as
// is_gas, so the order of the tests in emblem decides its picture.
bool is_radioactive(int n) {
    return n == 43 || n == 61 || n >= 84;
}

// ---- Colours ---------------------------------------------------------------------------------

constexpr Rgb kBackground{46, 58, 74};
constexpr Rgb kHeaderInk{200, 208, 218};
constexpr Rgb kMetalCell{138, 148, 160};
constexpr Rgb kNonMetalCell{224, 138, 60};
constexpr Rgb kMarkerCell{96, 110, 128};
constexpr Rgb kSolidInk{255, 255, 255};
constexpr Rgb kLiquidInk{159, 216, 255};
constexpr Rgb kGasInk{255, 228, 92};
constexpr Rgb kWhite{255, 255, 255};

Rgb lettering(int n) {
    return is_gas(n) ? kGasInk : is_liquid(n) ? kLiquidInk : kSolidInk;
}
Rgb cell_colour(int n) {
    return is_metal(n) ? kMetalCell : kNonMetalCell;
}

// Highlighted cells take their group's colour.
struct Group {
    // A single flag bit; group_colour compares it for equality, not as a mask.
    uint8_t bit;
    Rgb colour;
};
constexpr Group kGroups[] = {
    {kTransition, {216, 106, 168}},   {kHalogen, {76, 184, 90}},    {kAlkali, {224, 80, 74}},
    {kAlkalineEarth, {232, 178, 58}}, {kNobleGas, {142, 106, 216}}, {kRareEarth, {58, 176, 176}},
};
// Expects exactly one bit out of kGroups. Zero or a combination of bits matches no entry and ends
// the program, so fill_of calls it with a highlight only after testing that it is not 0.
Rgb group_colour(uint8_t bit) {
    for (const Group& g : kGroups)
        if (g.bit == bit) return g.colour;
    fail("no such group");
}

// ---- Drawing helpers -------------------------------------------------------------------------

// Blends the colour into every pixel whose centre region lies inside, four samples a pixel.
void paint(Canvas& c, int x0, int y0, int x1, int y1, const std::function<bool(double, double)>& in,
           Rgb colour, double strength = 1.0) {
    // The rectangle is half open and is cut to the canvas here, so shapes may reach past the edges
    // without further checks.
    for (int y = std::max(0, y0); y < std::min(c.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(c.width(), x1); ++x) {
            int hits = 0;
            // The low bit of s picks the column and the high bit the row, giving samples at 0.25
            // and 0.75 of the pixel in both directions.
            for (int s = 0; s < 4; ++s)
                hits += in(x + 0.25 + 0.5 * (s & 1), y + 0.25 + 0.5 * (s >> 1)) ? 1 : 0;
            // Coverage scales the strength and so smooths the edges: 3 hits of 4 at strength 0.6
            // blend 0.45 of the colour. Untouched pixels keep what was drawn before.
            if (hits > 0) c.blend(x, y, colour, strength * hits / 4.0);
        }
}

// Even-odd test: counts the edges crossed by a ray going right from the point, each crossing
// flipping the answer. The corners may run in either direction.
bool in_polygon(double x, double y, const std::vector<std::pair<double, double>>& p) {
    bool inside = false;
    // j trails i by one and starts at the last corner, so the closing edge is tested too and the
    // list need not repeat its first point.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // The two strict comparisons differ only when the edge crosses the height y. Horizontal
        // edges therefore drop out before the division by their height difference, and a corner
        // shared by two edges is not counted twice.
        if ((p[i].second > y) != (p[j].second > y) &&
            x < (p[j].first - p[i].first) * (y - p[i].second) / (p[j].second - p[i].second) +
                    p[i].first)
            inside = !inside;
    }
    return inside;
}

// Projects the point on the line through both ends and clamps the position t to 0..1, so beyond an
// end the distance is taken to that end. A stroke drawn by comparing this with a half width gets
// round ends.
double segment_distance(double x, double y, double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double t = std::clamp(((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

// A 3 x 5 digit font for the small cells' atomic numbers: five rows of three bits a digit.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
// x and y are the top left corner, not a baseline as in the Font calls. n must not be negative,
// because a minus sign would index outside kDigits.
void tiny_number(Canvas& c, int n, int x, int y, Rgb colour) {
    const std::string text = std::to_string(n);
    for (char d : text) {
        // The leftmost column is the highest of the three bits: 4 >> bit runs 4, 2, 1. Row 1 of
        // the digit 2 holds 1 and so lights the right column alone.
        for (int row = 0; row < 5; ++row)
            for (int bit = 0; bit < 3; ++bit)
                if (kDigits[d - '0'][row] & (4 >> bit)) c.blend(x + bit, y + row, colour, 1);
        // Three columns of digit and one of space.
        x += 4;
    }
}

// Borrowed pointers: the Font objects belong to main and must outlive every use of this struct.
struct Fonts {
    Font* sans;
    Font* bold;
    Font* mono;
};

// cx is the middle of the text, while baseline is its vertical position. Text measuring 21 and
// centred on 52 starts at 41.5, which rounds to 42.
void centred(Canvas& c, Font& f, const std::string& text, int size, double cx, int baseline,
             Rgb colour) {
    const std::u32string t = decode_utf8(text);
    f.draw(c, t, size, static_cast<int>(std::lround(cx - f.measure(t, size) / 2.0)), baseline,
           colour);
}

// ---- The table ---------------------------------------------------------------------------------

constexpr int kTableWidth = 384;
// Row 9 starts at 138 and is 15 high, so it ends at 153 and leaves one line of background below.
constexpr int kTableHeight = 154;

// Cell rectangle of the table screen: row 1..9, column 1..18.
int cell_x(int column) {
    return 20 * column + 2;
}
// Rows 8 and 9 are the two series, set 3 pixels apart from the main table: row 7 ends at 120 and
// row 8 starts at 123. A rectangle that spans both parts is therefore not a plain multiple of 15.
int cell_y(int row) {
    return row <= 7 ? 15 * row : 15 * row + 3;
}

// n is an atomic number, or a negative marker for the place where a series is taken out: -1 is
// labelled L*, other values A*. The caller picks the fill, as it depends on the highlight.
void small_cell(Canvas& c, const Fonts& f, int row, int column, int n, Rgb fill) {
    const int x = cell_x(column), y = cell_y(row);
    // Starts one pixel in from the left and top, so the background shows through as thin lines
    // between neighbouring cells.
    c.fill_rect(x + 1, y + 1, x + 20, y + 15, fill);
    if (n > 0) {
        tiny_number(c, n, x + 2, y + 2, lettering(n));
        f.bold->draw(c, decode_utf8(element(n).symbol), 8, x + 2, y + 14, lettering(n));
    } else {
        f.bold->draw(c, decode_utf8(n == -1 ? "L*" : "A*"), 8, x + 3, y + 11, kSolidInk);
    }
}

// The whole table; cells of the highlighted group (0: none) in its colour.
Canvas table_picture(const Fonts& f, uint8_t highlight) {
    Canvas c(kTableWidth, kTableHeight);
    c.fill_rect(0, 0, kTableWidth, kTableHeight, kBackground);
    for (int g = 1; g <= 18; ++g) {
        const int digits = g < 10 ? 1 : 2;
        // Each digit takes 4 pixels, so moving left by 2 a digit centres the number over its
        // column: group 12 starts at 242 + 10 - 4 = 248.
        tiny_number(c, g, cell_x(g) + 10 - 2 * digits, 5, kHeaderInk);
    }
    for (int p = 1; p <= 7; ++p) tiny_number(c, p, 9, 15 * p + 5, kHeaderInk);
    // Markers are dealt with first because they have no entry in the element table. They light up
    // with the transition metals, but keep their own colour when the rare earths are highlighted.
    auto fill_of = [&](int n) {
        if (n <= 0) return highlight == kTransition ? group_colour(kTransition) : kMarkerCell;
        if (highlight != 0 && (element(n).group_flags & highlight)) return group_colour(highlight);
        return cell_colour(n);
    };
    for (int r = 1; r <= 7; ++r)
        for (int col = 1; col <= 18; ++col) {
            // 0 stands for a place without an element and leaves the background, where the legend
            // is drawn later.
            const int n = elem_grid_cell(r, col);
            if (n != 0) small_cell(c, f, r, col, n, fill_of(n));
        }
    // Fifteen columns from 4 to 18 hold numbers 57 to 71 in row 8 and 89 to 103 in row 9: 53 + 4 =
    // 57 and 85 + 18 = 103.
    for (int col = 4; col <= 18; ++col) {
        small_cell(c, f, 8, col, 53 + col, fill_of(53 + col));
        small_cell(c, f, 9, col, 85 + col, fill_of(85 + col));
    }
    // Notes naming the series, at the lower left.
    f.sans->draw(c, decode_utf8("L* Lanthanoids"), 8, 4, cell_y(8) + 11, kHeaderInk);
    f.sans->draw(c, decode_utf8("A* Actinoids"), 8, 4, cell_y(9) + 11, kHeaderInk);
    // The legend in the empty space of periods 1-3, groups 8-12 (x 162-261, y 15-59).
    f.sans->draw(c, decode_utf8("Solid"), 8, 166, 25, kSolidInk);
    f.sans->draw(c, decode_utf8("Liquid"), 8, 196, 25, kLiquidInk);
    f.sans->draw(c, decode_utf8("Gas"), 8, 230, 25, kGasInk);
    c.fill_rect(166, 32, 178, 40, kMetalCell);
    f.sans->draw(c, decode_utf8("Metal"), 8, 182, 40, kHeaderInk);
    c.fill_rect(166, 46, 178, 54, kNonMetalCell);
    f.sans->draw(c, decode_utf8("Non-metal"), 8, 182, 54, kHeaderInk);
    return c;
}

// Row and column name the piece's top left cell, while width and height are in pixels at 20 a
// column and 15 a row. The halogen piece of 20 x 75 thus covers one column over rows 2 to 6.
// Groups with cells both in the main table and in the series rows have two pieces, which avoids
// the gap between rows 7 and 8.
struct PieceSpec {
    uint8_t group;
    int row;
    int column;
    int width;
    int height;
};
constexpr PieceSpec kPieces[8] = {
    {kTransition, 4, 3, 200, 60}, {kTransition, 8, 4, 300, 30},   {kHalogen, 2, 17, 20, 75},
    {kAlkali, 2, 1, 20, 90},      {kAlkalineEarth, 2, 2, 20, 90}, {kNobleGas, 1, 18, 20, 90},
    {kRareEarth, 4, 3, 20, 30},   {kRareEarth, 8, 4, 300, 15},
};

// ---- Large cells and pictures of 384 x 168 ------------------------------------------------------

void large_cell(Canvas& c, const Fonts& f, int x, int y, int n) {
    // x and y are the top left corner of a 48 x 24 cell. As in small_cell, n is an atomic number
    // or a negative marker, and the marker must not reach cell_colour.
    const Rgb fill = n > 0 ? cell_colour(n) : kMarkerCell;
    // The square is cleared first so that the corners outside the rounded shape show the table's
    // background, whatever the canvas held there.
    c.fill_rect(x, y, x + 48, y + 24, kBackground);
    c.round_rect(x + 1, y + 1, x + 47, y + 23, 3, mix(fill, kWhite, 0.15), fill);
    if (n > 0) {
        const Rgb ink = lettering(n);
        f.sans->draw(c, decode_utf8(std::to_string(n)), 9, x + 4, y + 11, ink);
        centred(c, *f.bold, element(n).symbol, 14, x + 31, y + 20, ink);
    } else {
        centred(c, *f.bold, n == -1 ? "L*" : "A*", 12, x + 14, y + 17, kSolidInk);
        centred(c, *f.sans, n == -1 ? "57-71" : "89-103", 8, x + 34, y + 16, kHeaderInk);
    }
}

Canvas large_background(const Fonts&) {
    Canvas c(384, 168);
    c.fill_rect(0, 0, 384, 168, kBackground);
    // The header bands of group and period numbers, a shade lighter.
    const Rgb band = mix(kBackground, kWhite, 0.12);
    // The bands are one large cell high and one large cell wide, which leaves an area of 336 x
    // 144, or 7 columns by 6 rows of cells.
    c.fill_rect(0, 0, 384, 24, band);
    c.fill_rect(0, 0, 48, 168, band);
    return c;
}

// The start menu's background: pale pastel circles joined like a molecule model over fine
// horizontal lines.
Canvas menu_background() {
    Canvas c(384, 168);
    c.fill_rect(0, 0, 384, 168, {250, 250, 252});
    for (int y = 2; y < 168; y += 4) c.fill_rect(0, y, 384, y + 1, {232, 236, 244});
    struct Atom {
        double x, y, r;
        Rgb colour;
    };
    const Atom atoms[] = {
        {40, 30, 18, {250, 200, 210}},   {96, 62, 12, {200, 226, 250}},
        {330, 40, 22, {210, 240, 210}},  {292, 118, 14, {250, 230, 190}},
        {350, 140, 12, {220, 210, 250}}, {30, 136, 16, {200, 240, 240}},
        {84, 150, 10, {250, 220, 200}},
    };
    // Pairs of indices into atoms. They form three separate molecules: 0-1, 2-3-4 and 5-6, so
    // reordering atoms means changing these too.
    const int bonds[][2] = {{0, 1}, {2, 3}, {3, 4}, {5, 6}};
    for (const auto& b : bonds) {
        const Atom &a = atoms[b[0]], &z = atoms[b[1]];
        // The distance limit is half the width, so a bond is 5 pixels thick. It runs from centre
        // to centre and relies on the circles drawn afterwards to cover its ends.
        paint(c, 0, 0, 384, 168,
              [&](double x, double y) { return segment_distance(x, y, a.x, a.y, z.x, z.y) < 2.5; },
              {214, 220, 232});
    }
    for (const Atom& a : atoms) {
        paint(
            c, 0, 0, 384, 168,
            [&](double x, double y) { return std::hypot(x - a.x, y - a.y) < a.r; }, a.colour);
        // A highlight a third of the atom's radius, shifted up and left by the same amount: the
        // atom at (40, 30) with radius 18 gets one of radius 6 at (34, 24). Strength 0.6 lets the
        // atom's colour show through.
        paint(
            c, 0, 0, 384, 168,
            [&](double x, double y) {
                return std::hypot(x - a.x + a.r / 3, y - a.y + a.r / 3) < a.r / 3;
            },
            kWhite, 0.6);
    }
    return c;
}

// The series zoom: a title band over the start menu's background and the 15 cells of the series
// in five columns and three rows (cell n, m at x 48n + 24, y 24m + 37).
Canvas series_picture(const Fonts& f, bool actinoids) {
    Canvas c = menu_background();
    c.fill_rect(0, 4, 384, 30, {66, 82, 104});
    centred(c, *f.bold, actinoids ? "Actinoids" : "Lanthanoids", 16, 192, 23, kWhite);
    // Numbers run along the rows, five to a row: the last cell, m = 3 and n = 5, is 57 + 10 + 4 =
    // 71, or 103 for the actinoids.
    const int first = actinoids ? 89 : 57;
    for (int m = 1; m <= 3; ++m)
        for (int n = 1; n <= 5; ++n)
            large_cell(c, f, 48 * n + 24, 24 * m + 37, first + 5 * (m - 1) + n - 1);
    return c;
}

// ---- Element pictures ------------------------------------------------------------------------

constexpr int kPhotoWidth = 192;
constexpr int kPhotoHeight = 96;

// Draws a hub out to 0.18 of r, a gap up to 0.28 and three blades out to r. With r = 30 the hub
// ends at 5.4 and the blades start at 8.4.
void emblem_radiation(Canvas& c, double cx, double cy, double r, Rgb ink) {
    paint(
        c, 0, 0, kPhotoWidth, kPhotoHeight,
        [&](double x, double y) {
            const double d = std::hypot(x - cx, y - cy);
            if (d < r * 0.18) return true;
            if (d < r * 0.28 || d > r) return false;
            // The turn by 90 degrees places the blades; adding 360 keeps the argument of fmod
            // positive, as its result takes the sign of its first operand. Each 120 degree sector
            // is blade for its first 60: straight left gives 180 + 90 + 360 = 630, remainder 30, a
            // blade; straight right gives 450, remainder 90, a gap.
            double a = std::atan2(y - cy, x - cx) * 180 / std::numbers::pi + 90;
            a = std::fmod(a + 360, 120.0);
            return a < 60;
        },
        ink);
}

// Elements with an emblem of their own return from the switch; the others fall to the tests by
// state and kind below. All shapes sit in the right half of the card around cx, since photo writes
// the symbol in the left half.
void emblem(Canvas& c, int n, Rgb ink) {
    const double cx = 146, cy = 50;
    auto circle = [&](double x0, double y0, double r) {
        paint(
            c, 0, 0, kPhotoWidth, kPhotoHeight,
            [=](double x, double y) { return std::hypot(x - x0, y - y0) < r; }, ink);
    };
    // w is half the stroke: the ring covers radii from r - w to r + w, so 1.6 draws a line about
    // 3.2 pixels wide. The line helper below uses w in the same way.
    auto ring = [&](double x0, double y0, double r, double w) {
        paint(
            c, 0, 0, kPhotoWidth, kPhotoHeight,
            [=](double x, double y) { return std::fabs(std::hypot(x - x0, y - y0) - r) < w; }, ink);
    };
    auto line = [&](double x1, double y1, double x2, double y2, double w) {
        paint(
            c, 0, 0, kPhotoWidth, kPhotoHeight,
            [=](double x, double y) { return segment_distance(x, y, x1, y1, x2, y2) < w; }, ink);
    };
    auto polygon = [&](std::vector<std::pair<double, double>> p) {
        paint(
            c, 0, 0, kPhotoWidth, kPhotoHeight,
            [=](double x, double y) { return in_polygon(x, y, p); }, ink);
    };
    switch (n) {
        case 1:  // stars of the universe
            // Each star is its centre x, centre y and arm length: two crossed strokes with a small
            // disc in the middle.
            for (auto s : {std::array<double, 3>{130, 24, 6},
                           {162, 40, 4},
                           {140, 62, 5},
                           {170, 72, 3},
                           {118, 50, 3}}) {
                line(s[0] - s[2], s[1], s[0] + s[2], s[1], 1.2);
                line(s[0], s[1] - s[2], s[0], s[1] + s[2], 1.2);
                circle(s[0], s[1], s[2] * 0.4);
            }
            return;
        case 2:  // a balloon on its string
            ring(cx, 38, 20, 1.6);
            line(cx, 58, cx - 4, 86, 1.0);
            return;
        case 26:  // a lattice tower
            line(cx - 22, 88, cx, 10, 1.6);
            line(cx + 22, 88, cx, 10, 1.6);
            // Each tier is 19 high and its half width shrinks by 5.5, close to the slope of the
            // legs. The first goes from y 88 with half width 22 to y 69 with 16.5, with two
            // crossing braces and a bar on top.
            for (int k = 0; k < 4; ++k) {
                const double y1 = 88 - k * 19, y2 = y1 - 19;
                const double w1 = 22 - k * 5.5, w2 = w1 - 5.5;
                line(cx - w1, y1, cx + w2, y2, 1.0);
                line(cx + w1, y1, cx - w2, y2, 1.0);
                line(cx - w2, y2, cx + w2, y2, 1.0);
            }
            return;
        case 79:  // a bar
            polygon({{cx - 34, 72}, {cx + 34, 72}, {cx + 24, 40}, {cx - 24, 40}});
            return;
        default:
            break;
    }
    // The order matters because the groups overlap. Radon is a gas but shows the radiation sign,
    // mercury is a metal but shows a drop, and uranium shows the sign rather than an ingot.
    if (is_radioactive(n)) {
        emblem_radiation(c, cx, cy, 30, ink);
    } else if (is_gas(n)) {  // a flask
        // The body's top is at 60 - 22 = 38, which is where the two lines of the neck begin.
        ring(cx, 60, 22, 1.6);
        line(cx - 7, 38, cx - 7, 16, 1.6);
        line(cx + 7, 38, cx + 7, 16, 1.6);
        line(cx - 11, 16, cx + 11, 16, 1.6);
    } else if (is_liquid(n)) {  // a drop
        // The triangle gives the point; its base at y 52 lies above the circle's centre at 58, so
        // the circle rounds off the lower part.
        polygon({{cx, 14}, {cx - 18, 52}, {cx + 18, 52}});
        circle(cx, 58, 18.5);
    } else if (is_metal(n)) {  // an ingot
        polygon({{cx - 36, 70}, {cx + 36, 70}, {cx + 26, 44}, {cx - 26, 44}});
        line(cx - 26, 44, cx - 20, 30, 1.2);
        line(cx + 26, 44, cx + 20, 30, 1.2);
        line(cx - 20, 30, cx + 20, 30, 1.2);
    } else {  // a crystal
        std::vector<std::pair<double, double>> hex;
        // Corners lie 60 degrees apart at distance 28, the first straight to the right at (174,
        // 50).
        for (int k = 0; k < 6; ++k)
            hex.push_back({cx + 28 * std::cos(k * std::numbers::pi / 3),
                           cy + 28 * std::sin(k * std::numbers::pi / 3)});
        polygon(hex);
    }
}

Canvas photo(const Fonts& f, int n) {
    Canvas c(kPhotoWidth, kPhotoHeight);
    // Gold has a base colour of its own instead of the metal grey. The card's two shades and the
    // emblem's ink are mixed from it, so they follow along.
    const Rgb base = n == 79 ? Rgb{214, 170, 52} : cell_colour(n);
    const Rgb top = mix(base, kWhite, 0.35);
    c.round_rect(0, 0, kPhotoWidth, kPhotoHeight, 10, top, mix(base, kBackground, 0.25));
    emblem(c, n, mix(kWhite, base, 0.2));
    const Rgb ink = n == 79 ? Rgb{255, 246, 200} : kWhite;
    centred(c, *f.bold, element(n).symbol, 40, 52, 62, ink);
    centred(c, *f.sans, std::to_string(n), 12, 52, 84, ink);
    return c;
}

// ---- One-bit pictures --------------------------------------------------------------------------

struct Bits {
    // Pixels are stored row by row: the pixel at x, y is ink[y * width + x], zero for blank.
    int width, height;
    std::vector<uint8_t> ink;  // one byte a pixel
    explicit Bits(int w, int h) : width(w), height(h), ink(w * h) {}
    std::vector<uint8_t> pack() const {
        // Each row is padded to whole bytes and starts on a new one: 18 pixels take 3 bytes. The
        // leftmost pixel is the highest bit, so x = 10 sets 0x20 in the row's second byte.
        const int row = (width + 7) / 8;
        std::vector<uint8_t> out(row * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (ink[y * width + x])
                    out[y * row + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        return out;
    }
};

// The ink of a canvas drawn white on black, taken where it covers half a pixel or more.
Bits threshold(const Canvas& c) {
    Bits b(c.width(), c.height());
    // Pure white on black keeps the three channels equal, so green alone tells the coverage.
    // Coloured drawing would need another measure.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) b.ink[y * c.width() + x] = c.at(x, y).g >= 128;
    return b;
}

// A Chinese name character: straight from Unifont when it has the character, else the metal
// radical (the left part of 铁) beside the sound part squeezed into the rest of the cell.
Bits cjk_name(Font& unifont, char32_t whole, char32_t sound, int size) {
    // Draws one character in a square cell with the baseline at 14/16 of its height: 14 for size
    // 16 and 21 for size 24.
    auto render = [&](char32_t ch) {
        Canvas c(size, size);
        c.fill_rect(0, 0, size, size, {0, 0, 0});
        unifont.draw(c, std::u32string(1, ch), size, 0, size * 14 / 16, kWhite);
        return threshold(c);
    };
    // A whole character takes precedence, and sound is then not looked at.
    if (whole != 0) return render(whole);
    const Bits radical = render(U'\u94C1');
    const Bits right = render(sound);
    Bits out(size, size);
    // The radical keeps the left 6/16 of the cell unscaled: 6 columns of 16, or 9 of 24.
    const int split = size * 6 / 16;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < split; ++x) out.ink[y * size + x] = radical.ink[y * size + x];
        for (int x = split; x < size; ++x) {
            // Spreads the remaining columns over the full width of the sound part by dropping some
            // of its columns. At size 16, x = 6, 7 and 8 read columns 0, 1 and 3, and x = 15 reads
            // 14, so the index stays inside the cell.
            const int from = (x - split) * size / (size - split);
            out.ink[y * size + x] = right.ink[y * size + from];
        }
    }
    return out;
}

// In each entry of the table below exactly one of whole and sound is set, which is what lets
// cjk_name choose by whole alone.
struct CjkName {
    int n;
    char32_t whole;  // the character when Unifont has it, else 0
    char32_t sound;  // the sound part beside the metal radical
};
// The output holds the pictures in this order without their numbers, so the position identifies a
// character. 115 has no entry, so the position cannot be computed as n - 104 beyond 114.
constexpr CjkName kCjkNames[14] = {
    {104, 0, U'\u5362'}, {105, 0, U'\u675C'}, {106, 0, U'\u559C'}, {107, 0, U'\u6CE2'},
    {108, 0, U'\u9ED1'}, {109, U'\u9FCF', 0}, {110, 0, U'\u8FBE'}, {111, 0, U'\u4ED1'},
    {112, U'\u9FD4', 0}, {113, U'\u9FED', 0}, {114, 0, U'\u592B'}, {116, 0, U'\u7ACB'},
    {117, U'\u9FEC', 0}, {118, U'\u9FEB', 0},
};

// Pieces of the constants' texts that the calculator's font lacks: one-bit, 24 rows, cells of
// 18 pixels. A part is normal, lowered (subscript) or raised (superscript).
enum class Pos { NORMAL, SUB, SUP };
struct Part {
    Pos pos;
    const char* text;
};
// The id fixes the width class through cells_of_id, and cells must agree with it. It also becomes
// part of the array's name in the output, so ids must be unique.
struct TextPictureSpec {
    int id;
    int cells;
    std::vector<Part> parts;
};
const std::vector<TextPictureSpec>& text_picture_specs() {
    // Built on the first call and kept, so the returned reference stays valid until the program
    // ends.
    static const std::vector<TextPictureSpec> specs = {
        {1, 1, {{Pos::NORMAL, "ℏ"}}},
        {2, 1, {{Pos::SUB, "p"}}},
        {3, 1, {{Pos::SUB, "m"}}},
        {4, 1, {{Pos::SUB, "J"}}},
        {5, 1, {{Pos::SUB, "K"}}},
        {6, 1, {{Pos::SUB, "B"}}},
        {7, 1, {{Pos::SUB, "N"}}},
        {8, 1, {{Pos::SUB, "A"}}},
        {9, 1, {{Pos::SUB, "u"}}},
        {10, 1, {{Pos::SUB, "e"}}},
        {12, 1, {{Pos::SUB, "μ"}}},
        {13, 1, {{Pos::SUB, "τ"}}},
        {15, 1, {{Pos::SUB, "P"}}},
        {16, 1, {{Pos::SUB, "∞"}}},
        {50, 2, {{Pos::NORMAL, "ℏc"}}},
        {51, 2, {{Pos::SUB, "A"}, {Pos::NORMAL, "e"}}},
        {52, 2, {{Pos::SUB, "K-90"}}},
        {53, 2, {{Pos::SUB, "J-90"}}},
        {100, 3, {{Pos::SUB, "e"}, {Pos::NORMAL, "c/2h"}}},
        {102, 3, {{Pos::NORMAL, "ℏ"}, {Pos::SUP, "3"}, {Pos::NORMAL, "c"}, {Pos::SUP, "2"}}},
        {103, 3, {{Pos::NORMAL, "l"}, {Pos::SUB, "P"}, {Pos::NORMAL, "/c"}}},
        {131, 4, {{Pos::NORMAL, "ℏ/m"}, {Pos::SUB, "P"}, {Pos::NORMAL, "c"}}},
        {150, 5, {{Pos::NORMAL, "eℏ/2m"}, {Pos::SUB, "e"}}},
        {151, 5, {{Pos::NORMAL, "eℏ/2m"}, {Pos::SUB, "p"}}},
        {200, 7, {{Pos::NORMAL, "(ℏc/G)"}, {Pos::SUP, "1/2"}}},
        {250, 8, {{Pos::NORMAL, "=(ℏG/c"}, {Pos::SUP, "3"}, {Pos::NORMAL, ")"}, {Pos::SUP, "1/2"}}},
        {251, 8, {{Pos::NORMAL, "=(ℏG/c"}, {Pos::SUP, "5"}, {Pos::NORMAL, ")"}, {Pos::SUP, "1/2"}}},
    };
    return specs;
}

// The cells an id stands for, by its width class.
int cells_of_id(int id) {
    // The ranges are consecutive, so the first limit above the id decides: 102 passes 50 and 100
    // and stops at 130, giving 3. No range stands for 6 cells.
    if (id < 50) return 1;
    if (id < 100) return 2;
    if (id < 130) return 3;
    if (id < 150) return 4;
    if (id < 200) return 5;
    if (id < 250) return 7;
    return 8;
}

Bits text_picture(const Fonts& f, const TextPictureSpec& spec) {
    // Stops the tool when an entry's id and cell count disagree, for example id 131 given with 3
    // cells instead of 4.
    if (cells_of_id(spec.id) != spec.cells) fail("text picture " + std::to_string(spec.id));
    const int width = spec.cells * 18;
    Canvas c(width, 24);
    c.fill_rect(0, 0, width, 24, {0, 0, 0});
    int x = 1;
    for (const Part& p : spec.parts) {
        const std::u32string t = decode_utf8(p.text);
        // Raised and lowered parts share the smaller size 11 and differ in baseline. Lower on the
        // canvas means a larger y, so a subscript sits at 21, below the normal 17, and a
        // superscript at 10.
        const int size = p.pos == Pos::NORMAL ? 16 : 11;
        const int baseline = p.pos == Pos::NORMAL ? 17 : p.pos == Pos::SUB ? 21 : 10;
        f.sans->draw(c, t, size, x, baseline, kWhite);
        // Parts follow one another by their measured widths, so the order in the spec is the order
        // on screen.
        x += f.sans->measure(t, size);
    }
    // x now holds the left margin plus all widths. Text too wide for its cells stops the tool here
    // rather than being written with its end cut off.
    if (x > width) fail("text picture " + std::to_string(spec.id) + " is wider than its cells");
    return threshold(c);
}

// ---- Output ----------------------------------------------------------------------------------

std::vector<uint8_t> rgb565(const Canvas& c, int x0, int y0, int w, int h) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(w) * h * 2);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const Rgb p = c.at(x, y);
            // Keeps the top 5, 6 and 5 bits of red, green and blue. kBackground (46, 58, 74)
            // becomes 5, 14 and 9, which is 0x29C9.
            const uint16_t v = static_cast<uint16_t>((p.r >> 3) << 11 | (p.g >> 2) << 5 | p.b >> 3);
            // High byte first, so the example is stored as 0x29, 0xC9 whatever the byte order of
            // the machine running the tool.
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v));
        }
    return out;
}

// Writes to a file that main opens and closes. Data arrays go out at once, while picture hands
// back the initializer that refers to its array, so that main can collect the records and print
// them later.
class Output {
  public:
    explicit Output(FILE* file) : file_(file) {}

    // The name becomes a C++ identifier in the generated source, so each call needs a different
    // one.
    void bytes(const std::string& name, const std::vector<uint8_t>& data) {
        std::fprintf(file_, "const uint8_t %s[] = {", name.c_str());
        for (size_t i = 0; i < data.size(); ++i)
            std::fprintf(file_, "%s0x%02X,", i % 16 == 0 ? "\n    " : " ", data[i]);
        std::fprintf(file_, "\n};\n");
    }
    // A full-colour picture cut from the canvas: its data array and the record's initializer.
    std::string picture(const std::string& name, const Canvas& c, int x0, int y0, int w, int h) {
        const std::vector<uint8_t> raw = rgb565(c, x0, y0, w, h);
        // compressBound gives the largest size the packed data can take. compress2 reads length as
        // the room available and overwrites it with the size used, so the buffer is cut to it
        // afterwards.
        uLongf length = compressBound(raw.size());
        std::vector<uint8_t> packed(length);
        if (compress2(packed.data(), &length, raw.data(), raw.size(), 9) != Z_OK) fail("zlib");
        packed.resize(length);
        bytes(name, packed);
        // The field order is data, packed length, width, height. The unpacked size is not stored
        // but follows as width x height x 2.
        return "{" + name + ", " + std::to_string(length) + ", " + std::to_string(w) + ", " +
               std::to_string(h) + "}";
    }
    std::string picture(const std::string& name, const Canvas& c) {
        return picture(name, c, 0, 0, c.width(), c.height());
    }
    void print(const std::string& text) { std::fputs(text.c_str(), file_); }

  private:
    FILE* file_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) fail("usage: elemgen <DejaVu font folder> <Unifont folder> <output.cpp>");
    const std::string dejavu = std::string(argv[1]) + "/";
    const std::string unifont_dir = std::string(argv[2]) + "/";
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) fail("FreeType does not start");
    {
        // The fonts live in an inner block so that they are destroyed before FT_Done_FreeType
        // closes the library they were made from.
        Font sans(library, dejavu + "DejaVuSans.ttf");
        Font bold(library, dejavu + "DejaVuSans-Bold.ttf");
        Font mono(library, dejavu + "DejaVuSansMono.ttf");
        Font unifont(library, unifont_dir + "unifont.otf");
        const Fonts fonts{&sans, &bold, &mono};
        FILE* file = std::fopen(argv[3], "w");
        if (file == nullptr) fail(std::string("cannot write ") + argv[3]);
        Output out(file);
        // Opens an unnamed namespace that stays open while the data arrays are written, until the
        // records are printed at the end.
        out.print(
            "// Written by tools/elemgen: the periodic table's pictures (apps/periodic/"
            "elem_pictures.h).\n#include \"apps/periodic/screens/elem_pictures.h\"\n\nnamespace "
            "{\n\n");
        // Collects the definitions that refer to the arrays. Each out.picture call below prints
        // its array to the file as a side effect, even though it stands inside a string
        // expression.
        std::string records;
        records +=
            "const ElemPicture elem_picture_menu = " + out.picture("kMenu", menu_background()) +
            ";\n";
        const Canvas table = table_picture(fonts, 0);
        records += "const ElemPicture elem_picture_table = " + out.picture("kTable", table) + ";\n";
        records += "const ElemPicture elem_picture_large = " +
                   out.picture("kLarge", large_background(fonts)) + ";\n";
        // The two calls may run in either order, so either array may come first in the output; the
        // records name them and follow both.
        records += "const ElemPicture elem_picture_series[2] = {" +
                   out.picture("kLanthanoids", series_picture(fonts, false)) + ", " +
                   out.picture("kActinoids", series_picture(fonts, true)) + "};\n";
        records += "const ElemPicture elem_picture_photos[118] = {\n";
        for (int n = 1; n <= 118; ++n)
            records += "    " + out.picture("kPhoto" + std::to_string(n), photo(fonts, n)) + ",\n";
        records += "};\n";
        records += "const ElemPicture elem_picture_large_cells[ELEM_LARGE_CELLS] = {\n";
        for (int n = 1; n <= 120; ++n) {
            Canvas c(48, 24);
            // Numbers 119 and 120 turn into the markers -1 and -2, so the L* and A* cells come
            // after the 118 elements.
            large_cell(c, fonts, 0, 0, n <= 118 ? n : 118 - n);
            records += "    " + out.picture("kCell" + std::to_string(n), c) + ",\n";
        }
        records += "};\n";
        records += "const ElemHighlightPiece elem_highlight_pieces[ELEM_HIGHLIGHT_PIECES] = {\n";
        for (int i = 0; i < 8; ++i) {
            const PieceSpec& p = kPieces[i];
            // Draws the whole table again with the group lit and cuts the piece out of it. The
            // piece therefore matches the plain table pixel for pixel in position and can be laid
            // over it at its row and column.
            const Canvas lit = table_picture(fonts, p.group);
            records += "    {" + std::to_string(p.group) + ", " + std::to_string(p.row) + ", " +
                       std::to_string(p.column) + ", " +
                       out.picture("kPiece" + std::to_string(i), lit, cell_x(p.column),
                                   cell_y(p.row), p.width, p.height) +
                       "},\n";
        }
        records += "};\n";
        std::vector<uint8_t> names16, names24;
        for (const CjkName& name : kCjkNames) {
            // A 16 x 16 character packs into 2 x 16 = 32 bytes and a 24 x 24 one into 3 x 24 = 72.
            // These sizes are the strides used when the joined lists are split up again below.
            const std::vector<uint8_t> a = cjk_name(unifont, name.whole, name.sound, 16).pack();
            const std::vector<uint8_t> b = cjk_name(unifont, name.whole, name.sound, 24).pack();
            names16.insert(names16.end(), a.begin(), a.end());
            names24.insert(names24.end(), b.begin(), b.end());
        }
        records += "const uint8_t elem_cjk_names16[ELEM_CJK_PICTURES][32] = {";
        // 14 is the length of kCjkNames; both loops over the characters must follow when the table
        // grows.
        for (int i = 0; i < 14; ++i) {
            records += "{";
            for (int k = 0; k < 32; ++k) records += std::to_string(names16[i * 32 + k]) + ",";
            records += "},";
        }
        records += "};\nconst uint8_t elem_cjk_names24[ELEM_CJK_PICTURES][72] = {";
        for (int i = 0; i < 14; ++i) {
            records += "{";
            for (int k = 0; k < 72; ++k) records += std::to_string(names24[i * 72 + k]) + ",";
            records += "},";
        }
        records += "};\n";
        const auto& specs = text_picture_specs();
        records += "const ElemTextPicture elem_text_pictures[] = {\n";
        for (const TextPictureSpec& spec : specs) {
            const std::string name = "kText" + std::to_string(spec.id);
            // Goes to the file while the namespace is still open, ahead of the record that names
            // it. These pictures are stored packed to bits but not compressed.
            out.bytes(name, text_picture(fonts, spec).pack());
            records += "    {" + std::to_string(spec.id) + ", " + std::to_string(spec.cells) +
                       ", " + name + "},\n";
        }
        records +=
            "};\nconst int32_t elem_text_picture_count = " + std::to_string(specs.size()) + ";\n";
        // The records must come after the arrays they refer to, and outside the unnamed namespace,
        // unlike the arrays.
        out.print("\n}  // namespace\n\n" + records);
        // Buffered output may not reach the disk until the file is closed, so a write error such
        // as a full disk can show up as late as here.
        if (std::fclose(file) != 0) fail(std::string("cannot write ") + argv[3]);
    }
    FT_Done_FreeType(library);
    return 0;
}
