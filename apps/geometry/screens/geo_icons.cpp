/*
 * Paints small line pictures from code on first request and keeps them in static memory, so a
 * later request for the same picture returns the same pointer without drawing again. Canvas
 * supplies the strokes, which end in put, where pixels outside the picture are dropped. An icon
 * request looks its key up in slots, clears a free slot to white and lets draw_icon paint it; the
 * cursor and Select Figure pictures have buffers and flags of their own. No lock guards this
 * shared state, so the callers have to stay on one thread.
 */
#include "apps/geometry/screens/geo_icons.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/display.h"
#include "sysui/busy_indicator.h"

namespace {

// Two pixels share a byte, so a row of 48 pixels takes 24 bytes and an icon 24 x 42 = 1008. The
// width has to stay even, because the division drops an odd last pixel.
constexpr int32_t kRowBytes = GEO_ICON_WIDTH / 2;
constexpr int32_t kIconBytes = kRowBytes * GEO_ICON_HEIGHT;
constexpr int32_t kCursorRowBytes = GEO_CURSOR_SIZE / 2;
constexpr int32_t kCursorBytes = kCursorRowBytes * GEO_CURSOR_SIZE;

// A picture being drawn: a 4-bit canvas of width x height.
struct Canvas {
    // The canvas borrows this buffer and does not free it. It needs width / 2 * height bytes and
    // an even width.
    uint8_t* data;
    int32_t width;
    int32_t height;

    // Positions off the picture are dropped here, so the strokes need no clipping of their own.
    // The code has to fit in four bits: for an odd x a larger one would spill into the pixel to
    // its left.
    void put(int32_t x, int32_t y, uint8_t code) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        // An even x is the high half of its byte and an odd x the low half. At width 48 the pixel
        // (5, 2) is in byte 2 * 24 + 2 = 50, low half.
        uint8_t& byte = data[y * (width / 2) + x / 2];
        byte = (x % 2 == 0) ? static_cast<uint8_t>((byte & 0x0F) | code << 4)
                            : static_cast<uint8_t>((byte & 0xF0) | code);
    }
    // Sets both halves of each byte to the code, so white (7) is written as 0x77.
    void fill(uint8_t code) const {
        std::memset(data, code << 4 | code, static_cast<size_t>(width / 2 * height));
    }
    // Bresenham's line in integers, for any direction, with both end points drawn. Equal end
    // points give one pixel. dy is kept negative so that one error term serves both axes.
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t code) const {
        const int32_t dx = std::abs(x2 - x1);
        const int32_t dy = -std::abs(y2 - y1);
        const int32_t sx = x1 < x2 ? 1 : -1;
        const int32_t sy = y1 < y2 ? 1 : -1;
        int32_t error = dx + dy;
        for (;;) {
            put(x1, y1, code);
            if (x1 == x2 && y1 == y2) return;
            // Both tests use the error from before this step, so x and y can both move for a
            // diagonal step. From (0, 0) to (4, 2) the pixels are (0, 0), (1, 1), (2, 1), (3, 2)
            // and (4, 2).
            const int32_t e2 = 2 * error;
            if (e2 >= dy) {
                error += dy;
                x1 += sx;
            }
            if (e2 <= dx) {
                error += dx;
                y1 += sy;
            }
        }
    }
    // The arc of the circle from angle a0 to a1 (degrees, counter-clockwise, y up).
    void arc(int32_t cx, int32_t cy, int32_t r, int32_t a0, int32_t a1, uint8_t code) const {
        int32_t px = 0;
        int32_t py = 0;
        // The arc is a chain of chords six degrees apart. It ends at the last step that does not
        // pass a1: from 20 to 160 that is 158, so choose a span divisible by 6 when the end point
        // matters.
        for (int32_t a = a0; a <= a1; a += 6) {
            const double t = a * 3.14159265358979 / 180.0;
            const auto x = static_cast<int32_t>(std::lround(cx + r * std::cos(t)));
            // The sine is subtracted because y grows downwards on the canvas, while the angles
            // count with y up.
            const auto y = static_cast<int32_t>(std::lround(cy - r * std::sin(t)));
            // The first point has no predecessor, so it is only remembered as the start of the
            // first chord.
            if (a != a0) line(px, py, x, y, code);
            px = x;
            py = y;
        }
    }
    void circle(int32_t cx, int32_t cy, int32_t r, uint8_t code) const {
        // 360 is a multiple of the step of 6, so the last chord ends on the starting point and the
        // ring is closed.
        arc(cx, cy, r, 0, 360, code);
    }
    // A 3 x 3 block centred on the point; near an edge put cuts it off.
    void dot(int32_t x, int32_t y, uint8_t code) const {
        for (int32_t j = -1; j <= 1; ++j) {
            for (int32_t i = -1; i <= 1; ++i) put(x + i, y + j, code);
        }
    }
    void box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t code) const {
        line(x1, y1, x2, y1, code);
        line(x2, y1, x2, y2, code);
        line(x2, y2, x1, y2, code);
        line(x1, y2, x1, y1, code);
    }
    void polygon(const int32_t* xy, int32_t n, uint8_t code) const {
        for (int32_t i = 0; i < n; ++i) {
            // The remainder leads from the last corner back to the first, which closes the figure:
            // with n = 5, corner 4 is joined to corner 0.
            const int32_t j = (i + 1) % n;
            line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], code);
        }
    }
    void arrow_head(int32_t x, int32_t y, int32_t fx, int32_t fy, uint8_t code) const {
        // A head at (x, y) pointing away from (fx, fy).
        const double a = std::atan2(static_cast<double>(y - fy), static_cast<double>(x - fx));
        // Each barb is 6 pixels long and turned 2.6 radians (about 149 degrees) from the direction
        // of travel, so it points backwards. For a tip at (24, 4) coming from (24, 21) the barbs
        // end at (27, 9) and (21, 9).
        for (const double side : {2.6, -2.6}) {
            const auto hx = static_cast<int32_t>(std::lround(x + 6 * std::cos(a + side)));
            const auto hy = static_cast<int32_t>(std::lround(y + 6 * std::sin(a + side)));
            line(x, y, hx, hy, code);
        }
    }
};

// In most figures ink is the given part and the accent the part the tool adds or measures. The
// image colour marks the result of a transform, and the touching point in key 9.
constexpr uint8_t kInk = COLOR_BLACK;
constexpr uint8_t kAccent = COLOR_BLUE;
constexpr uint8_t kImage = COLOR_RED;
constexpr uint8_t kPaper = COLOR_WHITE;

// A positive sign adds the upright stroke that turns the minus in the lens into a plus. The handle
// is two lines one pixel apart, to look thicker.
void magnifier(const Canvas& c, int sign) {
    c.circle(20, 18, 10, kInk);
    c.line(27, 25, 38, 36, kInk);
    c.line(28, 25, 39, 36, kInk);
    c.line(15, 18, 25, 18, kAccent);
    if (sign > 0) c.line(20, 13, 20, 23, kAccent);
}

// The box of the triangle has its top left corner at (x, y) and side s. The apex is a third of the
// way along, so the figure is lopsided: x = 8, y = 6, s = 30 puts it at (18, 6) over a base from
// (8, 36) to (38, 36).
void triangle(const Canvas& c, int32_t x, int32_t y, int32_t s, uint8_t code) {
    const int32_t xy[6] = {x, y + s, x + s, y + s, x + s / 3, y};
    c.polygon(xy, 3, code);
}

// The drawing of each key; false for a key without a picture.
bool draw_icon(int32_t key, const Canvas& c) {
    // The named keys are tried first; a key not found there goes on to the second switch with the
    // plain numbers. The canvas has to be cleared beforehand, since the cases draw strokes and no
    // background.
    switch (key) {
        // Drawing tools.
        case GEO_ICON_POINT:
            c.dot(24, 21, kInk);
            c.line(28, 14, 34, 14, kAccent);
            return true;
        case GEO_ICON_LINE:
            c.line(2, 34, 45, 8, kInk);
            c.dot(14, 27, kAccent);
            c.dot(33, 15, kAccent);
            return true;
        case GEO_ICON_SEGMENT:
            c.line(8, 32, 40, 10, kInk);
            c.dot(8, 32, kAccent);
            c.dot(40, 10, kAccent);
            return true;
        case GEO_ICON_VECTOR:
            c.line(8, 32, 40, 10, kInk);
            c.arrow_head(40, 10, 8, 32, kInk);
            return true;
        case GEO_ICON_CIRCLE:
            c.circle(24, 21, 14, kInk);
            c.dot(24, 21, kAccent);
            return true;
        case GEO_ICON_ARC:
            c.arc(24, 24, 15, 20, 160, kInk);
            c.dot(24, 24, kAccent);
            return true;
        case GEO_ICON_POLYGON: {
            const int32_t xy[10] = {24, 5, 41, 17, 35, 37, 13, 37, 7, 17};
            c.polygon(xy, 5, kInk);
            return true;
        }
        case GEO_ICON_FUNCTION:
            for (int32_t x = 4; x < 44; ++x) {
                // A parabola joined column by column. Its top is y = 6 at x = 24, and x = 4 gives
                // 6 + 400 * 30 / 400 = 36, so both ends stay within the 42 rows.
                const int32_t y = 6 + (x - 24) * (x - 24) * 30 / 400;
                const int32_t nx = x + 1;
                c.line(x, y, nx, 6 + (nx - 24) * (nx - 24) * 30 / 400, kInk);
            }
            return true;
        case GEO_ICON_RAY:
            c.dot(8, 32, kAccent);
            c.line(8, 32, 46, 6, kInk);
            return true;
        case GEO_ICON_SEMICIRCLE:
            c.arc(24, 28, 16, 0, 180, kInk);
            c.line(8, 28, 40, 28, kInk);
            return true;
        // Shapes.
        case GEO_ICON_TRIANGLE:
            triangle(c, 8, 6, 30, kInk);
            return true;
        case GEO_ICON_ISOSCELES: {
            const int32_t xy[6] = {8, 36, 40, 36, 24, 6};
            c.polygon(xy, 3, kInk);
            return true;
        }
        case GEO_ICON_RECTANGLE:
            c.box(6, 10, 42, 32, kInk);
            return true;
        case GEO_ICON_SQUARE:
            c.box(11, 5, 37, 36, kInk);
            return true;
        case GEO_ICON_REGULAR_NGON: {
            const int32_t xy[12] = {16, 6, 32, 6, 40, 21, 32, 36, 16, 36, 8, 21};
            c.polygon(xy, 6, kInk);
            return true;
        }
        // View tools.
        case GEO_ICON_PAN:
        // Both keys share the cross of four arrows, whose heads point away from the centre (24,
        // 21). Scroll adds a box to tell them apart.
        case GEO_ICON_SCROLL:
            c.line(24, 4, 24, 38, kInk);
            c.line(6, 21, 42, 21, kInk);
            c.arrow_head(24, 4, 24, 21, kInk);
            c.arrow_head(24, 38, 24, 21, kInk);
            c.arrow_head(6, 21, 24, 21, kInk);
            c.arrow_head(42, 21, 24, 21, kInk);
            if (key == GEO_ICON_SCROLL) c.box(16, 13, 32, 29, kAccent);
            return true;
        case GEO_ICON_GRASP:
            c.box(10, 10, 30, 28, kAccent);
            c.line(20, 19, 40, 36, kInk);
            c.arrow_head(40, 36, 20, 19, kInk);
            return true;
        case GEO_ICON_ZOOM_BOX:
            // Two pixels drawn out of every four make the dashed frame.
            for (int32_t x = 6; x < 42; x += 4) {
                c.line(x, 8, x + 1, 8, kInk);
                c.line(x, 34, x + 1, 34, kInk);
            }
            for (int32_t y = 8; y < 34; y += 4) {
                c.line(6, y, 6, y + 1, kInk);
                c.line(42, y, 42, y + 1, kInk);
            }
            c.circle(24, 21, 6, kAccent);
            return true;
        case GEO_ICON_ZOOM_IN:
            magnifier(c, 1);
            return true;
        case GEO_ICON_ZOOM_OUT:
            magnifier(c, -1);
            return true;
        case GEO_ICON_ZOOM_FIT:
            c.box(8, 8, 40, 34, kInk);
            c.line(14, 14, 20, 18, kAccent);
            c.line(34, 28, 28, 24, kAccent);
            c.arrow_head(14, 14, 20, 18, kAccent);
            c.arrow_head(34, 28, 28, 24, kAccent);
            return true;
        // Constructions.
        case GEO_ICON_PERP_BISECTOR:
            c.line(6, 30, 42, 30, kInk);
            c.dot(6, 30, kInk);
            c.dot(42, 30, kInk);
            c.line(24, 4, 24, 40, kAccent);
            return true;
        case GEO_ICON_PERPENDICULAR:
            c.line(4, 32, 44, 32, kInk);
            c.line(24, 4, 24, 32, kAccent);
            c.box(24, 26, 30, 32, kAccent);
            return true;
        case GEO_ICON_MIDPOINT:
            c.line(6, 30, 42, 12, kInk);
            c.dot(6, 30, kInk);
            c.dot(42, 12, kInk);
            c.dot(24, 21, kAccent);
            return true;
        case GEO_ICON_INTERSECTION:
            c.line(4, 34, 44, 8, kInk);
            c.line(4, 8, 44, 34, kInk);
            c.dot(24, 21, kAccent);
            return true;
        case GEO_ICON_ANGLE_BISECTOR:
            c.line(6, 36, 44, 36, kInk);
            c.line(6, 36, 38, 6, kInk);
            c.line(6, 36, 44, 20, kAccent);
            return true;
        case GEO_ICON_PARALLEL:
            c.line(4, 30, 44, 14, kInk);
            c.line(4, 38, 44, 22, kAccent);
            return true;
        case GEO_ICON_TANGENT:
            c.circle(20, 24, 12, kInk);
            // The circle's centre is at y = 24 and its radius is 12, so the line at y = 12 just
            // touches its top. Move them together.
            c.line(4, 12, 44, 12, kAccent);
            return true;
        case GEO_ICON_ATTACHED_ANGLE:
            c.line(6, 36, 44, 36, kInk);
            c.line(6, 36, 36, 8, kInk);
            // The slanted side rises 28 over 30, about 43 degrees, so an arc up to 42 ends close
            // to it.
            c.arc(6, 36, 16, 0, 42, kAccent);
            return true;
        // Transforms.
        case GEO_ICON_REFLECTION:
            c.line(24, 2, 24, 40, kAccent);
            triangle(c, 4, 12, 16, kInk);
            triangle(c, 28, 12, 16, kImage);
            return true;
        case GEO_ICON_TRANSLATION:
        case GEO_ICON_TRANSLATE_VECTOR:
            triangle(c, 4, 20, 14, kInk);
            triangle(c, 28, 4, 14, kImage);
            c.line(12, 30, 32, 14, kAccent);
            c.arrow_head(32, 14, 12, 30, kAccent);
            return true;
        case GEO_ICON_ROTATION:
            c.arc(24, 30, 16, 10, 120, kAccent);
            c.dot(24, 30, kInk);
            triangle(c, 30, 14, 12, kImage);
            return true;
        case GEO_ICON_DILATION:
            triangle(c, 6, 26, 10, kInk);
            triangle(c, 18, 6, 24, kImage);
            c.dot(6, 36, kAccent);
            return true;
        case GEO_ICON_SYMMETRY:
            c.dot(24, 21, kAccent);
            triangle(c, 4, 4, 14, kInk);
            triangle(c, 30, 24, 14, kImage);
            return true;
        default:
            break;
    }
    // The measurement and mode keys: a figure and the measured part in the accent colour.
    switch (key) {
        case 1:
            c.dot(24, 21, kInk);
            c.line(24, 21, 24, 38, kAccent);
            c.line(24, 21, 6, 21, kAccent);
            return true;
        case 2:
            c.line(6, 30, 42, 30, kInk);
            c.line(6, 24, 6, 36, kAccent);
            c.line(42, 24, 42, 36, kAccent);
            c.line(6, 20, 42, 20, kAccent);
            return true;
        case 3:
            c.line(6, 34, 42, 10, kInk);
            c.line(6, 34, 42, 34, kInk);
            c.arc(6, 34, 14, 0, 33, kAccent);
            return true;
        case 4:
            c.line(6, 36, 42, 6, kInk);
            c.line(8, 8, 18, 8, kAccent);
            c.line(8, 12, 18, 12, kAccent);
            return true;
        case 5:
            c.line(6, 36, 42, 8, kInk);
            c.line(14, 30, 34, 30, kAccent);
            c.line(34, 30, 34, 14, kAccent);
            return true;
        case 6:
            c.circle(24, 21, 15, kInk);
            c.line(24, 21, 39, 21, kAccent);
            return true;
        case 7:
            // Every second row is coloured to shade the area. The outline comes last so that it
            // covers the ends of the rows and the top and bottom ones.
            for (int32_t y = 10; y <= 32; y += 2) c.line(8, y, 40, y, kAccent);
            c.box(8, 10, 40, 32, kInk);
            return true;
        case 8:
            c.circle(24, 21, 15, kAccent);
            c.dot(24, 21, kInk);
            return true;
        case 9:
            c.circle(20, 24, 12, kInk);
            c.line(4, 12, 44, 12, kAccent);
            c.dot(20, 12, kImage);
            return true;
        case 10:
            c.line(4, 30, 44, 14, kInk);
            c.dot(24, 22, kAccent);
            return true;
        case 12:
        case 22:
            c.line(6, 36, 44, 36, kInk);
            c.line(6, 36, 36, 8, kInk);
            c.arc(6, 36, 16, 0, 42, kAccent);
            // Key 22 is the angle picture of key 12 with a second, wider arc.
            if (key == 22) c.arc(6, 36, 20, 0, 42, kAccent);
            return true;
        case 13:
            c.line(6, 14, 42, 14, kInk);
            c.line(6, 30, 42, 30, kInk);
            c.line(22, 10, 22, 18, kAccent);
            c.line(22, 26, 22, 34, kAccent);
            return true;
        case 15:
            c.arc(24, 30, 16, 10, 120, kAccent);
            c.dot(24, 30, kInk);
            return true;
        case 16:
            c.line(6, 36, 42, 6, kAccent);
            c.dot(6, 36, kInk);
            // The three points lie on the line, which falls 10 pixels for every 12 across: y = 36,
            // 26 and 16 at x = 6, 18 and 30.
            c.dot(18, 26, kInk);
            c.dot(30, 16, kInk);
            return true;
        case 17:
            for (int32_t x = 4; x < 44; ++x) {
                c.line(x, 30 - (x - 4) * (x - 4) / 70, x + 1, 30 - (x - 3) * (x - 3) / 70, kInk);
            }
            c.line(4, 36, 44, 36, kAccent);
            return true;
        case 23:
            c.line(8, 10, 40, 10, kInk);
            c.line(24, 10, 24, 34, kInk);
            c.line(8, 36, 40, 36, kAccent);
            return true;
        case 24:
            c.line(8, 16, 20, 16, kInk);
            c.line(14, 10, 14, 22, kInk);
            c.line(26, 16, 40, 16, kInk);
            c.line(8, 30, 40, 30, kAccent);
            c.line(8, 34, 40, 34, kAccent);
            return true;
        case 25:
            c.box(8, 10, 40, 32, kInk);
            c.line(14, 21, 34, 21, kAccent);
            return true;
        case 27: {
            const int32_t xy[10] = {24, 5, 41, 17, 35, 37, 13, 37, 7, 17};
            c.polygon(xy, 5, kAccent);
        }
            return true;
        default:
            return false;
    }
}

// One remembered answer of draw_icon. made tells a used slot from a free one; exists is false for
// a key found to have no picture, so that the failed lookup is not repeated either.
struct IconSlot {
    int32_t key;
    bool made;
    bool exists;
    uint8_t data[kIconBytes];
};

// draw_icon knows 56 keys, which leaves eight slots for keys without a picture. Slots are not
// given back, so raise this number when adding icons.
constexpr int32_t kSlotCount = 64;
IconSlot slots[kSlotCount];

}  // namespace

// Null is the answer for zero, a negative key, a key without a picture, and a new key once the
// slots are used up. Other pointers stay valid, because a filled slot is not reused.
const uint8_t* geo_icon_picture(int32_t key) {
    if (key <= 0) return nullptr;
    IconSlot* free_slot = nullptr;
    for (IconSlot& slot : slots) {
        if (slot.made && slot.key == key) return slot.exists ? slot.data : nullptr;
        // The first free slot is noted during the search, but the search goes on, so a key already
        // made is not drawn twice.
        if (!slot.made && free_slot == nullptr) free_slot = &slot;
    }
    if (free_slot == nullptr) return nullptr;
    const Canvas canvas{free_slot->data, GEO_ICON_WIDTH, GEO_ICON_HEIGHT};
    canvas.fill(kPaper);
    free_slot->key = key;
    free_slot->made = true;
    // The result is kept even when it is false; the slot then holds plain white, and its data is
    // not handed out.
    free_slot->exists = draw_icon(key, canvas);
    return free_slot->exists ? free_slot->data : nullptr;
}

const uint8_t* geo_cursor_picture(int kind) {
    static uint8_t pictures[3][kCursorBytes];
    static bool made = false;
    // The first call draws the three pictures together, whichever kind was asked for.
    if (!made) {
        made = true;
        for (int k = 0; k < 3; ++k) {
            const Canvas c{pictures[k], GEO_CURSOR_SIZE, GEO_CURSOR_SIZE};
            c.fill(kPaper);
            switch (k) {
                case GEO_CURSOR_DEFAULT:
                    // An arrow whose tip is the cursor's point.
                    c.line(0, 0, 0, 14, kInk);
                    c.line(0, 0, 10, 10, kInk);
                    c.line(0, 14, 4, 10, kInk);
                    c.line(4, 10, 10, 10, kInk);
                    c.line(3, 10, 7, 18, kInk);
                    c.line(5, 10, 9, 17, kInk);
                    break;
                case GEO_CURSOR_PAN_HELD:
                    c.box(0, 0, 12, 12, kInk);
                    c.line(0, 0, 12, 12, kAccent);
                    c.line(12, 0, 0, 12, kAccent);
                    break;
                // Reached for k = 2, GEO_CURSOR_GRASP: a corner mark at the cursor's point with a
                // box beside it.
                default:
                    c.line(0, 0, 0, 10, kInk);
                    c.line(0, 0, 10, 0, kInk);
                    c.box(4, 4, 16, 16, kAccent);
                    break;
            }
        }
    }
    // An unknown kind gets the default arrow, so the result is never null.
    if (kind < 0 || kind > 2) kind = 0;
    return pictures[kind];
}

const uint8_t* geo_select_figure_picture() {
    static uint8_t picture[BUSY_ICON_SIZE * BUSY_ICON_ROW_BYTES];
    static bool made = false;
    if (!made) {
        made = true;
        const Canvas c{picture, BUSY_ICON_SIZE, BUSY_ICON_SIZE};
        // Yellow is the transparent colour of the status bar's icon place, so the background is
        // filled with it instead of white. The canvas steps BUSY_ICON_SIZE / 2 bytes a row, which
        // BUSY_ICON_ROW_BYTES has to match.
        c.fill(COLOR_YELLOW);
        const int32_t corners[6] = {3, 18, 18, 18, 7, 3};
        c.polygon(corners, 3, kInk);
        for (int32_t i = 0; i < 3; ++i) c.dot(corners[2 * i], corners[2 * i + 1], kAccent);
    }
    return picture;
}
