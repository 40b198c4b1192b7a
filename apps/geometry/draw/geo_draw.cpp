/*
 * Draws lines, circles, filled areas, point marks and labels of a geometry plane into video
 * memory. Straight shapes take one path: clip to the plane's window in world coordinates, convert
 * to pixels, then step in integers in geo_draw_line. Ink and fills end in put, which clips to the
 * plane and adds the status rows. Marks and frames go through invert instead, so repeating one at
 * the same place takes it away again. Labels are measured and placed as rectangles first, then
 * handed to the text drawing. The blending setting outlasts a call, so it must be set before the
 * fills it is meant for.
 */
#include "apps/geometry/draw/geo_draw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_lines.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/token_text.h"
#include "number/number_utils.h"
#include "sysui/glyphs.h"
#include "sysui/text.h"

using namespace geo_ops;

namespace {

// From this pixel radius on, a circle is drawn as chords instead of being stepped pixel by pixel.
constexpr int32_t kPixelCircleLimit = 384;
constexpr int kLargeCircleChords = 36;
constexpr int32_t kFarPixel = 1 << 20;  // pixel lines beyond this are cut before stepping

// Light fills over a full-colour background picture are blended instead of combined.
bool blend_light_fills = false;

// The mean of two RGB565 colours, channel by channel (the shared bits, and half of the others).
uint16_t blended(uint16_t a, uint16_t b) {
    // With the lowest bits cleared, the shift in the next line cannot push a bit of one channel
    // into its neighbour.
    constexpr uint16_t kHighBits = 0xF7DE;  // each channel without its lowest bit
    // Works because a + b equals twice the shared bits plus the differing ones. White 0xFFFF over
    // black 0 gives 0xF7DE >> 1 = 0x7BEF. An odd difference rounds down.
    return static_cast<uint16_t>((a & b) + (((a ^ b) & kHighBits) >> 1));
}

// Rows count from the top of the content area, not of the display. Both the plane's rectangle and
// the physical area are tested, so a plane reaching beyond the screen cannot write outside it. All
// edges are inclusive.
bool inside(const GeoPlane& plane, int32_t x, int32_t y) {
    return x >= plane.pixels.left && x <= plane.pixels.right && y >= plane.pixels.top &&
           y <= plane.pixels.bottom && x >= 0 && x < DISP_WIDTH && y >= 0 &&
           y < DISP_CONTENT_HEIGHT;
}

void put(const GeoPlane& plane, int32_t x, int32_t y, uint16_t rgb, int mode) {
    if (!inside(plane, x, y)) return;
    const int32_t row = y + DISP_STATUS_ROWS;
    // Combining with AND leaves the colour unchanged over white and keeps dark ink visible beneath
    // the fill. Repeating it on a pixel changes nothing, but repeating a blend moves the pixel
    // closer to rgb, so blended fills must visit each pixel once.
    if (mode == GEO_FILL_LIGHT) {
        rgb = blend_light_fills ? blended(rgb, disp_vram_get(x, row))
                                : static_cast<uint16_t>(rgb & disp_vram_get(x, row));
    }
    disp_vram_put(x, row, rgb);
}

// Inverts a content pixel (the marks are drawn within the content area).
void invert(int32_t x, int32_t y) {
    // Only the content area limits this, not plane.pixels. Inverting a pixel twice restores it, so
    // a shape that visits a pixel twice leaves a hole there.
    if (x < 0 || x >= DISP_WIDTH || y < 0 || y >= DISP_CONTENT_HEIGHT) return;
    const int32_t row = y + DISP_STATUS_ROWS;
    disp_vram_put(x, row, static_cast<uint16_t>(~disp_vram_get(x, row)));
}

uint16_t rgb_of(int colour) {
    // Only the low four bits select the palette entry: 17 gives the same colour as 1.
    return disp_palette_color(colour & 15);
}

void span(const GeoPlane& plane, int32_t x1, int32_t x2, int32_t y, uint16_t rgb, int mode) {
    // Limiting the ends before the loop keeps a very long run down to at most one screen width of
    // steps. Both ends are inclusive, and a run wholly outside leaves from > to and draws nothing.
    const int32_t from = std::max({x1, plane.pixels.left, int32_t{0}});
    const int32_t to = std::min({x2, plane.pixels.right, DISP_WIDTH - 1});
    for (int32_t x = from; x <= to; ++x) put(plane, x, y, rgb, mode);
}

// Cuts a far pixel line to a square that holds the plane with room for the width (64-bit
// intersections), so that no loop steps over millions of pixels. False when nothing is left.
bool cut_far_line(GeoPixelLine& l) {
    auto far = [](int32_t v) { return v > kFarPixel || v < -kFarPixel; };
    if (!far(l.x1) && !far(l.y1) && !far(l.x2) && !far(l.y2)) return true;
    const int64_t lo = -1024;
    const int64_t hi = DISP_WIDTH + 1024;
    int64_t x1 = l.x1, y1 = l.y1, x2 = l.x2, y2 = l.y2;
    auto code = [&](int64_t x, int64_t y) {
        // One bit for each side of the square that the point lies beyond; 0 means it is inside.
        // The same limits serve both axes.
        return (x < lo ? 1 : 0) | (x > hi ? 2 : 0) | (y < lo ? 4 : 0) | (y > hi ? 8 : 0);
    };
    int c1 = code(x1, y1);
    int c2 = code(x2, y2);
    // Each pass moves one outside end onto an edge of the square. With a width of 384, a line from
    // (0, 0) to (2000000, 1000000) has its far end cut at x = 1408, y = 704 in one pass. The pass
    // limit guarantees an end, whatever the rounding does.
    for (int pass = 0; pass < 8 && (c1 | c2) != 0; ++pass) {
        // A shared bit means that both ends lie beyond the same side, so the line cannot cross the
        // square.
        if ((c1 & c2) != 0) return false;
        const int c = c1 != 0 ? c1 : c2;
        int64_t x = 0;
        int64_t y = 0;
        // Doubles here only choose the cut; the pixels are stepped in integers afterwards.
        const double dx = static_cast<double>(x2 - x1);
        const double dy = static_cast<double>(y2 - y1);
        // The divisor cannot be zero: the other end does not share the chosen bit, or the test
        // above would have returned, so the two ends differ in this coordinate.
        if ((c & 1) != 0 || (c & 2) != 0) {
            x = (c & 1) != 0 ? lo : hi;
            y = y1 + static_cast<int64_t>(dy * static_cast<double>(x - x1) / dx);
        } else {
            y = (c & 4) != 0 ? lo : hi;
            x = x1 + static_cast<int64_t>(dx * static_cast<double>(y - y1) / dy);
        }
        // The codes cannot be equal here, since equal non-zero codes share a bit and have already
        // returned. The comparison therefore names exactly the end that was cut.
        if (c == c1) {
            x1 = x;
            y1 = y;
            c1 = code(x1, y1);
        } else {
            x2 = x;
            y2 = y;
            c2 = code(x2, y2);
        }
    }
    if ((c1 | c2) != 0) return false;
    l = GeoPixelLine{static_cast<int32_t>(x1), static_cast<int32_t>(y1), static_cast<int32_t>(x2),
                     static_cast<int32_t>(y2)};
    return true;
}

GeoPoint turned(const GeoPoint& p, const GeoTransform& t) {
    return geo_xform_apply_point(p, t);
}

bool finite_point(const GeoPoint& p) {
    return geo_num_is_finite(p.x) && geo_num_is_finite(p.y);
}

}  // namespace

// Horizontal and vertical lines wider than one pixel are built from exactly w rows or columns;
// everything else is stepped along its longer axis. A width of zero or less in the plane counts as
// 1.
void geo_draw_line(const GeoPixelLine& line, GeoPlane& plane, int colour) {
    GeoPixelLine l = line;
    if (!cut_far_line(l)) return;
    const uint16_t rgb = rgb_of(colour);
    const int w = plane.line_width > 0 ? plane.line_width : 1;
    if (w > 1 && l.y1 == l.y2) {
        // Centres the rows on the line: width 3 covers y - 1 to y + 1. An even width puts the
        // extra row below, so width 2 covers y and y + 1.
        const int32_t first = l.y1 - (w - 1) / 2;
        for (int k = 0; k < w; ++k)
            span(plane, std::min(l.x1, l.x2), std::max(l.x1, l.x2), first + k, rgb, 0);
        return;
    }
    if (w > 1 && l.x1 == l.x2) {
        const int32_t first = l.x1 - (w - 1) / 2;
        for (int32_t y = std::min(l.y1, l.y2); y <= std::max(l.y1, l.y2); ++y) {
            for (int k = 0; k < w; ++k) put(plane, first + k, y, rgb, 0);
        }
        return;
    }
    const int32_t dx = std::abs(l.x2 - l.x1);
    const int32_t dy = std::abs(l.y2 - l.y1);
    const int32_t sx = l.x1 < l.x2 ? 1 : -1;
    const int32_t sy = l.y1 < l.y2 ? 1 : -1;
    const bool x_major = dx >= dy;
    // Offsets of the run drawn across the line at each step, both inclusive. For w > 1 the run has
    // w + 1 pixels, measured along the shorter axis: width 2 gives -1 to 1 and width 3 gives -1 to
    // 2.
    const int32_t low = w > 1 ? -(w / 2) : 0;
    const int32_t high = w > 1 ? w / 2 + (w % 2) : 0;
    int32_t x = l.x1;
    int32_t y = l.y1;
    // Starting at half the longer distance spreads the side steps evenly. For dx = 4 and dy = 2
    // the error starts at 2 and the rows drawn are 0, 0, 1, 1, 2. The loop runs to steps
    // inclusive, so both ends are drawn and a line of no length still gives one pixel.
    int32_t error = (x_major ? dx : dy) / 2;
    const int32_t steps = x_major ? dx : dy;
    for (int32_t i = 0; i <= steps; ++i) {
        for (int32_t k = low; k <= high; ++k) {
            if (x_major) {
                put(plane, x, y + k, rgb, 0);
            } else {
                put(plane, x + k, y, rgb, 0);
            }
        }
        if (x_major) {
            x += sx;
            error -= dy;
            if (error < 0) {
                y += sy;
                error += dx;
            }
        } else {
            y += sy;
            error -= dx;
            if (error < 0) {
                x += sx;
                error += dy;
            }
        }
    }
}

// Clipping happens in world coordinates, before the conversion, so the pixel ends come from points
// the window has already limited.
void geo_draw_segment(int colour, const GeoSegment& segment, GeoPlane& plane) {
    int visible = 0;
    const GeoSegment clipped = geo_clip_segment(visible, segment, plane.window);
    if (visible == 0) return;
    geo_draw_line(GeoGraph::segment_to_screen(plane, clipped), plane, colour);
}

void geo_draw_world_line(const GeoPoint& a, GeoPlane& plane, const GeoPoint& b, int colour) {
    geo_draw_segment(colour, GeoSegment{a, b}, plane);
}

// The infinite line a, b, c is first reduced to its two crossings with the window; a result of 0
// means it misses the window and nothing is drawn.
void geo_draw_line_through(const GeoLine& line, GeoPlane& plane, int colour) {
    GeoPoint p1;
    GeoPoint p2;
    if (geo_clip_line(plane.window, line.a, line.b, line.c, 0, p1, p2) == 0) return;
    geo_draw_segment(colour, GeoSegment{p1, p2}, plane);
}

// The ray becomes a segment from its start to the exit point that geo_ray_exit finds, or nothing
// if it finds none.
void geo_draw_ray(GeoPlane& plane, const GeoPoint& start, const GeoPoint& direction, int colour) {
    GeoPoint end;
    if (!geo_ray_exit(plane.window, start, direction, end)) return;
    geo_draw_segment(colour, GeoSegment{start, end}, plane);
}

namespace {

void eight(const GeoPlane& plane, int32_t cx, int32_t cy, int32_t x, int32_t y, uint16_t rgb,
           int w) {
    // A run of w pixels from the outline towards the centre at each of the eight points.
    for (int k = 0; k < w; ++k) {
        const int32_t yy = y - k;
        // The run stops at the diagonal, where the mirrored octant takes over. On small circles
        // with wide lines this also keeps it from passing the centre.
        if (yy < x) break;
        put(plane, cx + x, cy + yy, rgb, 0);
        put(plane, cx - x, cy + yy, rgb, 0);
        put(plane, cx + x, cy - yy, rgb, 0);
        put(plane, cx - x, cy - yy, rgb, 0);
        put(plane, cx + yy, cy + x, rgb, 0);
        put(plane, cx - yy, cy + x, rgb, 0);
        put(plane, cx + yy, cy - x, rgb, 0);
        put(plane, cx - yy, cy - x, rgb, 0);
    }
}

}  // namespace

// The radius is scaled by x_scale alone, so the outline is round in pixels whatever the vertical
// scale is. A negative pixel radius draws nothing.
void geo_draw_circle_outline(GeoPlane& plane, const GeoPoint& centre, const GeoNum& radius,
                             int colour) {
    const GeoPixel c = GeoGraph::world_to_screen(plane, centre);
    GeoNum pixel_radius = radius * plane.x_scale;
    if (geo_num_is_finite(pixel_radius)) {
        GeoNum cleaned = pixel_radius;
        (void)number_clean_tail(cleaned);
        pixel_radius = cleaned;
    }
    const int32_t r = geo_num_to_int_clamped(pixel_radius);
    if (r < 0) return;
    // The sums are taken in 64 bits because a clamped radius added to the centre may exceed 32
    // bits. They bound the circle, and one whose box misses the plane is left out.
    const int64_t l = int64_t{c.x} - r;
    const int64_t rr = int64_t{c.x} + r;
    const int64_t t = int64_t{c.y} - r;
    const int64_t b = int64_t{c.y} + r;
    if (rr < plane.pixels.left || l > plane.pixels.right || b < plane.pixels.top ||
        t > plane.pixels.bottom) {
        return;
    }
    if (r < kPixelCircleLimit) {
        const int w = plane.line_width > 0 ? plane.line_width : 1;
        // The outer radius, from which eight draws w pixels inwards. Radius 10 with width 3 starts
        // at 11 and covers 11, 10 and 9, centred on the true radius.
        const int32_t big = r + (w - 1) / 2;
        const uint16_t rgb = rgb_of(colour);
        int32_t x = 0;
        int32_t y = big;
        // The sign of d decides whether y steps inwards as x advances. An outer radius of 3 visits
        // (0, 3), (1, 3) and (2, 2), and the eight reflections complete the circle.
        int32_t d = 1 - big;
        while (x <= y) {
            eight(plane, c.x, c.y, x, y, rgb, w);
            if (d < 0) {
                d += 2 * x + 3;
            } else {
                d += 2 * (x - y) + 5;
                --y;
            }
            ++x;
        }
        return;
    }
    // Each chord spans 10 degrees and is clipped on its own, so a huge circle costs 36 segments.
    // At radius 384 a chord strays about 1.5 pixels from the true arc, and this grows with the
    // radius. Every end is turned from the previous one, so rounding adds up around the circle.
    const GeoTransform step =
        geo_xform_rotation(GEO_TWO_PI / geo_num_from_int(kLargeCircleChords), centre);
    GeoPoint from{centre.x + radius, centre.y};
    for (int i = 0; i < kLargeCircleChords; ++i) {
        const GeoPoint to = turned(from, step);
        geo_draw_world_line(from, plane, to, colour);
        from = to;
    }
}

// The arc always has six chords, whatever its size. The caller must pass a start point that
// matches start_angle, because the point is not worked out here; the angles only give the sweep.
void geo_draw_arc_chords(const GeoPoint& centre, const GeoPoint& start, GeoPlane& plane,
                         const GeoNum& start_angle, const GeoNum& end_angle, int colour) {
    GeoNum sweep = end_angle - start_angle;
    // Makes the arc run in the direction of growing angle across the zero direction: from 5 to 1
    // the sweep is -4, which becomes about 2.28. One turn is added at most, so the angles must lie
    // less than a full turn apart.
    if (is_negative(sweep)) sweep = sweep + GEO_TWO_PI;
    const GeoTransform step = geo_xform_rotation(sweep / geo_num_from_int(6), centre);
    GeoPoint from = start;
    for (int i = 0; i < 6; ++i) {
        const GeoPoint to = turned(from, step);
        geo_draw_world_line(from, plane, to, colour);
        from = to;
    }
}

void geo_fill_polygon_pixels(GeoPlane& plane, const GeoPixel* points, int count, int colour,
                             int mode) {
    // The outline must be closed, its last point repeating the first, so a triangle already needs
    // four entries.
    if (count < 4) return;
    int32_t top = points[0].y;
    int32_t bottom = points[0].y;
    int32_t left = points[0].x;
    int32_t right = points[0].x;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
    }
    const int32_t clip_top = std::max(top, plane.pixels.top);
    const int32_t clip_bottom = std::min(bottom, plane.pixels.bottom);
    const int32_t clip_left = std::max(left, plane.pixels.left);
    const int32_t clip_right = std::min(right, plane.pixels.right);
    if (clip_top > clip_bottom || clip_left > clip_right) return;
    const uint16_t rgb = rgb_of(colour);
    int32_t xs[64];
    for (int32_t y = clip_top; y <= clip_bottom; ++y) {
        int n = 0;
        // A row holds at most 64 crossings; once they are found, the remaining edges are not
        // examined for that row.
        for (int i = 0; i + 1 < count && n < 64; ++i) {
            GeoPixel a = points[i];
            GeoPixel b = points[i + 1];
            // A horizontal edge has no single crossing and would divide by zero below. Its
            // neighbours already mark the rows. Counting each edge without its lower end lets a
            // corner between two descending edges count once, which keeps the crossings paired.
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            // Each edge covers the rows from its upper end to the row before its lower end.
            if (y < a.y || y >= b.y) continue;
            // The product is formed in 64 bits and the division drops the fraction towards zero:
            // from (10, 0) to (0, 4), row 1 gives 10 - 2 = 8.
            const int64_t x = int64_t{a.x} + (int64_t{b.x} - a.x) * (y - a.y) / (b.y - a.y);
            xs[n++] = static_cast<int32_t>(std::clamp<int64_t>(x, -kFarPixel, kFarPixel));
        }
        // Crossings arrive in the order of the edges. Sorted, they pair up as entry and exit, so
        // areas enclosed twice by the outline stay unfilled.
        std::sort(xs, xs + n);
        for (int i = 0; i + 1 < n; i += 2) {
            const int32_t from = std::max(xs[i], clip_left);
            // The exit pixel is left out: crossings 10 and 14 fill columns 10 to 13. A run that
            // comes down to a single pixel is not drawn.
            const int32_t to = std::min(xs[i + 1] - 1, clip_right);
            if (from < to) span(plane, from, to, y, rgb, mode);
        }
    }
}

void geo_fill_area(GeoPlane& plane, const GeoPoint* points, int count, int colour, int mode) {
    constexpr int kMaxPoints = 512;
    if (count <= 0) return;
    // The extra element is for the closing point. Beyond 512 points the rest are ignored and the
    // outline closes from the last one taken.
    GeoPixel pixels[kMaxPoints + 1];
    const int n = std::min(count, kMaxPoints);
    for (int i = 0; i < n; ++i) pixels[i] = GeoGraph::world_to_screen(plane, points[i]);
    int total = n;
    // Compared in pixels, so ends that differ in the world but share a pixel count as closed.
    // Three separate corners become the four entries the polygon fill requires.
    if (pixels[n - 1].x != pixels[0].x || pixels[n - 1].y != pixels[0].y)
        pixels[total++] = pixels[0];
    geo_fill_polygon_pixels(plane, pixels, total, colour, mode);
}

// Applies to every later light fill, on any plane, until it is called again.
void geo_draw_set_blending(bool on) {
    blend_light_fills = on;
}

// Fills whole rows, each exactly once, which a blended fill depends on. Radius 2 gives five rows:
// the middle three are 5 pixels wide, the outer two 3 wide.
void geo_fill_disc(GeoPlane& plane, int32_t cx, int32_t cy, int32_t r, int colour, int mode,
                   int allow_blending) {
    if (r < 0) return;
    // The caller decides whether a disc may blend; the setting is put back on every path.
    const bool blending = blend_light_fills;
    blend_light_fills = blending && allow_blending != 0;
    struct Restore {
        bool value;
        ~Restore() { blend_light_fills = value; }
    } restore{blending};
    const uint16_t rgb = rgb_of(colour);
    int32_t x = 0;
    int32_t y = r;
    int32_t d = 1 - r;
    while (x <= y) {
        span(plane, cx - y, cx + y, cy + x, rgb, mode);
        // Row 0 is its own mirror image and must not be drawn twice.
        if (x != 0) span(plane, cx - y, cx + y, cy - x, rgb, mode);
        // The rows at distance y are drawn only when y is about to shrink, since x has then
        // reached its widest for them. When x equals y, the spans above have already covered these
        // rows.
        if (d >= 0 && x != y) {
            span(plane, cx - x, cx + x, cy + y, rgb, mode);
            span(plane, cx - x, cx + x, cy - y, rgb, mode);
        }
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

// A size of 0 or less gives one pixel, 1 a 3 by 3 square, and larger sizes a disc of that radius.
// The centre decides visibility: a point outside the window is not drawn even if its dot would
// reach in.
void geo_draw_point_dot(int size, GeoPlane& plane, const GeoPoint& p, int colour) {
    if (!finite_point(p) || geo_box_contains_point(plane.window, p) == 0) return;
    const GeoPixel c = GeoGraph::world_to_screen(plane, p);
    const uint16_t rgb = rgb_of(colour);
    if (size <= 0) {
        put(plane, c.x, c.y, rgb, 0);
        return;
    }
    if (size == 1) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) put(plane, c.x + dx, c.y + dy, rgb, 0);
        }
        return;
    }
    geo_fill_disc(plane, c.x, c.y, size, colour, 0, 0);
}

// Covers 19 by 19 pixels about c. Filled inverts every other pixel like a chessboard; otherwise a
// frame four pixels thick is inverted and the 11 by 11 middle stays as it was.
void geo_draw_point_mark(const GeoPlane&, GeoPixel c, bool filled) {
    if (filled) {
        for (int dy = -9; dy <= 9; ++dy) {
            for (int dx = -9; dx <= 9; ++dx) {
                if (((dx + dy) & 1) == 0) invert(c.x + dx, c.y + dy);
            }
        }
        return;
    }
    for (int k = 9; k >= 6; --k) {
        // Top and bottom rows whole, the sides between them: no corner is inverted twice.
        for (int dx = -k; dx <= k; ++dx) {
            invert(c.x + dx, c.y - k);
            invert(c.x + dx, c.y + k);
        }
        for (int dy = -k + 1; dy <= k - 1; ++dy) {
            invert(c.x - k, c.y + dy);
            invert(c.x + k, c.y + dy);
        }
    }
}

void geo_draw_point_small(const GeoPlane&, GeoPixel c) {
    for (int dy = -6; dy <= 6; ++dy) {
        for (int dx = -6; dx <= 6; ++dx) invert(c.x + dx, c.y + dy);
    }
}

void geo_draw_point_if_visible(const GeoPoint& p, const GeoPlane& plane, bool filled) {
    if (!finite_point(p) || geo_box_contains_point(plane.window, p) == 0) return;
    geo_draw_point_mark(plane, GeoGraph::world_to_screen(plane, p), filled);
}

void geo_draw_point_small_if_visible(const GeoPoint& p, const GeoPlane& plane) {
    if (!finite_point(p) || geo_box_contains_point(plane.window, p) == 0) return;
    geo_draw_point_small(plane, GeoGraph::world_to_screen(plane, p));
}

// A non-zero mode gives the solid 13 by 13 square and ignores selected. Mode 0 gives the large
// mark, chequered when selected and a hollow frame when not.
void geo_draw_handle(const GeoPoint& p, const GeoPlane& plane, int mode, bool selected) {
    if (mode != 0) {
        geo_draw_point_small_if_visible(p, plane);
    } else {
        geo_draw_point_if_visible(p, plane, selected);
    }
}

namespace {

constexpr size_t kDisplayText = 200;
constexpr uint32_t kMiniFont = 0x200;

void display_text(const char* text, uint8_t out[kDisplayText]) {
    // Ending the buffer first makes a null text an empty string, so the callers can measure and
    // draw it without a test of their own.
    out[0] = 0;
    if (text == nullptr) return;
    const auto* tokens = reinterpret_cast<const uint8_t*>(text);
    // Leaves room for two bytes per character and the closing zero: (200 - 1) / 2 = 99 characters.
    // Longer texts are cut there.
    const int32_t n = std::min<int32_t>(str_char_count(tokens), (kDisplayText - 1) / 2);
    tok_string_to_text(out, tokens, n);
}

// Tells which bytes begin a two-byte character, so that a text is never cut in the middle of one.
bool lead_byte(uint8_t b) {
    return b == 0x7F || b == 0xE5 || b == 0xE6 || b == 0xE7 || b == 0xF7 || b == 0xF9;
}

}  // namespace

int32_t geo_label_width(const char* text) {
    uint8_t shown[kDisplayText];
    display_text(text, shown);
    return text_width(shown, kMiniFont);
}

// Keeps coordinates small enough that adding label widths and gaps to them cannot overflow.
bool geo_pixel_in_reach(const GeoPixel& p) {
    return p.x >= -kFarPixel && p.x <= kFarPixel && p.y >= -kFarPixel && p.y <= kFarPixel;
}

// Edges are inclusive, so rectangles that share just one row or column meet. The empty rectangle
// 0, 0, -1, -1 meets nothing that starts at column 0 or later.
bool geo_rects_meet(const ZRRect& a, const ZRRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int geo_label_placement_for_angle(const GeoNum& angle) {
    // Placement codes for steps of 45 degrees, anticlockwise from the right: a quarter turn is
    // entry 2, code 0, which puts the label above the point.
    static constexpr int kCodes[8] = {1, 5, 0, 4, 3, 6, 2, 7};
    const int32_t k = geo_num_to_int_clamped(angle / (GEO_PI * geo_num_from_text("0.25")));
    // The remainder of a negative number is negative in C++, hence the second one: k = -1 gives 7,
    // below right.
    return kCodes[((k % 8) + 8) % 8];
}

// Points the label towards the middle of the window. In a window from -10 to 10 the outer quarters
// end at -5 and 5, so a point at (-6, -3) gets code 5, above and to its right.
int geo_label_placement_auto(const GeoPoint& p, const GeoPlane& plane) {
    const GeoBox& w = plane.window;
    const GeoNum width = w.right - w.left;
    const GeoNum first = w.left + width * geo_num_from_text("0.25");
    const GeoNum third = w.left + width * geo_num_from_text("0.75");
    const GeoNum middle = (w.top + w.bottom) * GEO_HALF;
    const bool below = p.y < middle;
    if (p.x < first) return below ? 5 : 7;
    if (p.x > third) return below ? 4 : 6;
    return below ? 0 : 2;
}

// Works out the label's rectangle and draws nothing. Placement 8 is replaced by the automatic
// choice first. The box is 14 rows high: a width of 12 and a gap of 1 at pixel (100, 50) with
// placement 7 give 102, 52 to 114, 65. An unknown placement or a point out of reach returns an
// empty rectangle.
ZRRect geo_draw_name_label(const GeoPoint& p, const char* text, GeoPlane& plane, int placement,
                           int gap) {
    if (placement == 8) placement = geo_label_placement_auto(p, plane);
    const int32_t c = geo_label_width(text);
    const GeoPixel at = GeoGraph::world_to_screen(plane, p);
    if (!geo_pixel_in_reach(at)) return ZRRect{0, 0, -1, -1};
    const int32_t x = at.x;
    const int32_t y = at.y;
    const int32_t g = gap;
    const int32_t e = g + 1;
    switch (placement) {
        case 0:
            return ZRRect{x - c / 2, y - g - 14, x + c - c / 2, y - g - 1};
        case 1:
            return ZRRect{x + e, y - 6, x + e + c, y + 7};
        case 2:
            return ZRRect{x - c / 2, y + e, x + c - c / 2, y + e + 13};
        case 3:
            return ZRRect{x - c, y - 6, x, y + 7};
        case 4:
            return ZRRect{x - c, y - g - 13, x, y - g};
        case 5:
            return ZRRect{x + e, y - g - 13, x + e + c, y - g};
        case 6:
            return ZRRect{x - c, y + e, x, y + e + 13};
        case 7:
            return ZRRect{x + e, y + e, x + e + c, y + e + 13};
        default:
            return ZRRect{0, 0, -1, -1};
    }
}

void geo_draw_label_text(const ZRRect& rect, const char* text, int style, int colour) {
    // The cast turns a slightly negative top into a large number (-1 becomes 65535), so one test
    // rejects labels starting above the area as well as those from row 188 down.
    if (static_cast<uint16_t>(rect.top) >= 188) return;
    uint8_t shown[kDisplayText];
    display_text(text, shown);
    const uint8_t* from = shown;
    int32_t left = rect.left;
    // Drops whole characters until the text starts on the screen: from -10 with characters 6 wide,
    // two are dropped and drawing starts at 2.
    while (left < 0 && *from != 0) {
        // Checking the next byte keeps a lead byte at the very end from carrying the pointer past
        // the closing zero.
        const int bytes = lead_byte(*from) && from[1] != 0 ? 2 : 1;
        left += text_char_width(from, kMiniFont);
        from += bytes;
    }
    if (*from == 0) return;
    (void)text_draw_font(0, left, rect.top, from, colour & 15, COLOR_WHITE, 0, 0,
                         static_cast<uint32_t>(style), nullptr);
}

void geo_draw_point_label(GeoPlane& plane, const GeoPoint& p, const char* text, int colour) {
    const ZRRect rect = geo_draw_name_label(p, text, plane, GeoGraph::label_quadrant(plane, p), 1);
    // Skips labels wholly outside the plane. One that overlaps its edge is drawn without being cut
    // to the plane here.
    if (geo_rects_meet(rect, plane.pixels)) {
        geo_draw_label_text(rect, text, GEO_LABEL_STYLE_OBJECT, colour);
    }
}

// Inverts three rings just outside the rectangle and leaves its inside alone: 10 to 20 is framed
// out to 7 and 23. The sides start one row in, so no corner is inverted twice.
void geo_draw_text_frame(const ZRRect& rect, bool) {
    for (int ring = 1; ring <= 3; ++ring) {
        const int32_t l = rect.left - ring;
        const int32_t r = rect.right + ring;
        const int32_t t = rect.top - ring;
        const int32_t b = rect.bottom + ring;
        for (int32_t x = l; x <= r; ++x) {
            invert(x, t);
            invert(x, b);
        }
        for (int32_t y = t + 1; y <= b - 1; ++y) {
            invert(l, y);
            invert(r, y);
        }
    }
}
