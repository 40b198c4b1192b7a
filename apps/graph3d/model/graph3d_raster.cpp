// The 3D graph's raster primitives.
#include "apps/graph3d/model/graph3d_raster.h"

#include <algorithm>
#include <cstdlib>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/heap.h"
#include "sysui/glyphs.h"

namespace {

// Draws pixels, pen marks, lines, filled polygons and glyph text straight into a frame, and sorts
// polygon records by depth. Lines share one stepping routine that hands each position to a
// blending or a pen function; fills go scan line by scan line through clipped spans. Blending
// reads the pixel already in the frame, so the order of calls and repeated hits change the
// picture, while the set functions simply overwrite. Apart from the 3 x 3 dot, which is limited by
// the frame itself, drawing is confined to the drawable area.
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kMarkColour = 0x0F00;
constexpr int32_t kTextYLimit = 185;
// Advance of a glyph that reports width 0. Drawing and measuring both use it, so their widths
// agree.
constexpr int32_t kBlankGlyphWidth = 4;
constexpr int32_t kMiniLeadRows = 3;  // background rows a mini glyph paints above itself

// Calls plot(x, y) at every step of the Bresenham line from Q to P: P included, Q left out, a
// single call when P = Q.
template <typename Plot>
void bresenham(int32_t xp, int32_t yp, int32_t xq, int32_t yq, Plot plot) {
    // Leaving out Q lets a chain of lines, each starting where the last one ended, blend every
    // joint once instead of twice.
    const int32_t dx = std::abs(xp - xq);
    const int32_t dy = std::abs(yp - yq);
    const int32_t sx = xp >= xq ? 1 : -1;
    const int32_t sy = yp >= yq ? 1 : -1;
    int32_t x = xq;
    int32_t y = yq;
    // Without this case both loops would run zero times and a single point would vanish.
    if (dx == 0 && dy == 0) {
        plot(x, y);
        return;
    }
    if (dx >= dy) {
        // Starting at dx with steps of 2 dy puts the change of row near the middle of a run. From
        // (0,0) to (4,2) the error goes 4, 0, then -4 corrected to 4, giving (1,0), (2,1), (3,1),
        // (4,2).
        int32_t error = dx;
        for (int32_t i = 0; i < dx; ++i) {
            x += sx;
            error -= 2 * dy;
            if (error < 0) {
                y += sy;
                error += 2 * dx;
            }
            plot(x, y);
        }
    } else {
        int32_t error = dy;
        for (int32_t i = 0; i < dy; ++i) {
            y += sy;
            error -= 2 * dx;
            if (error < 0) {
                x += sx;
                error += 2 * dy;
            }
            plot(x, y);
        }
    }
}

void block(int32_t x, int32_t y, int32_t from, int32_t to, uint8_t* frame, int combine,
           uint16_t colour) {
    for (int32_t dy = from; dy <= to; ++dy) {
        for (int32_t dx = from; dx <= to; ++dx)
            graph3d_pixel_set(x + dx, y + dy, frame, combine, colour);
    }
}

// The edge record of the fill (36 bytes, from the calculator heap).
struct FillEdge {
    int32_t next;  // the next edge of its list, -1 at the end
    // Column where the edge crosses the current scan line; it moves as the fill goes down.
    int32_t x;
    int32_t top;
    // Whole columns moved on each scan line, with sign; 0 when the edge is no wider than it is
    // high.
    int32_t step;
    int32_t direction;
    // Running fraction in units of 1/height; above 0 it costs one extra column in direction.
    int32_t error;
    // Added to error on each scan line; the part of the width that step does not cover.
    int32_t remainder;
    int32_t left;  // scan lines left
    int32_t height;
};
static_assert(sizeof(FillEdge) == 36);

void span(int32_t y, int32_t x1, int32_t x2, uint16_t colour, uint8_t* frame) {
    if (y < G3D_DRAW_Y_MIN || y > G3D_DRAW_Y_MAX) return;
    // Clipping before the loop keeps it short when a projected corner lies far outside the
    // picture. Both ends are painted.
    const int32_t from = std::max(x1, G3D_DRAW_X_MIN);
    const int32_t to = std::min(x2, G3D_DRAW_X_MAX);
    for (int32_t x = from; x <= to; ++x) graph3d_pixel_blend(x, y, frame, colour);
}

template <typename GlyphOf>
int32_t draw_text(const uint8_t* text, int32_t x, int32_t y, uint16_t colour, uint16_t background,
                  uint8_t* frame, int32_t rows, int32_t lead_rows, GlyphOf glyph_of) {
    if (text == nullptr || y >= kTextYLimit) return x;
    for (const uint8_t* p = text; *p != 0; p = str_next_char(p)) {
        int32_t width = 0;
        const uint8_t* glyph = glyph_of(str_get_char(p), &width);
        // A character without a glyph takes no room, and the text goes on.
        if (glyph == nullptr) continue;
        const int32_t advance = width == 0 ? kBlankGlyphWidth : width;
        // A glyph that would cross the right edge ends the text; the returned x is then where that
        // glyph would have started.
        if (x + advance - 1 > G3D_DRAW_X_MAX) break;
        const int32_t row_bytes = glyph_row_bytes(width);
        // The first pass lays a white copy one pixel right and down, the second the text itself.
        // With a background colour the second pass also repaints the unset pixels of its cell, so
        // the white copy remains only where it sticks out past that cell.
        for (int pass = 0; pass < 2; ++pass) {
            const int32_t ox = x + (pass == 0 ? 1 : 0);
            const int32_t oy = y + (pass == 0 ? 1 : 0);
            const uint16_t ink = pass == 0 ? kWhite : colour;
            if (background != G3D_TRANSPARENT) {
                for (int32_t r = -lead_rows; r < 0; ++r) {
                    for (int32_t c = 0; c < advance; ++c)
                        graph3d_pixel_set(ox + c, oy + r, frame, 0, background);
                }
            }
            for (int32_t r = 0; r < rows; ++r) {
                for (int32_t c = 0; c < advance; ++c) {
                    // Rows are packed with the leftmost pixel in the top bit: column 9 is byte 1,
                    // mask 0x40. The width test comes first because a blank glyph advances further
                    // than its stored columns.
                    const bool set =
                        c < width && (glyph[r * row_bytes + c / 8] & (0x80 >> (c % 8))) != 0;
                    if (set) {
                        graph3d_pixel_set(ox + c, oy + r, frame, 0, ink);
                    } else if (background != G3D_TRANSPARENT) {
                        graph3d_pixel_set(ox + c, oy + r, frame, 0, background);
                    }
                }
            }
        }
        x += advance;
    }
    return x;
}

}  // namespace

void graph3d_pixel_set(int32_t x, int32_t y, uint8_t* frame, int combine, uint16_t colour) {
    if (!graph3d_drawable(x, y)) return;
    if ((combine & G3D_COMBINE_SKIP) != 0) return;
    // In mark mode the given colour is ignored: the mark colour is written if the set bit is
    // present too, otherwise the pixel stays as it was.
    if ((combine & G3D_COMBINE_MARK) != 0) {
        if ((combine & G3D_COMBINE_SET) != 0) graph3d_frame_put(frame, x, y, kMarkColour);
        return;
    }
    graph3d_frame_put(frame, x, y, colour);
}

void graph3d_pixel_blend(int32_t x, int32_t y, uint8_t* frame, uint16_t colour) {
    if (!graph3d_drawable(x, y)) return;
    graph3d_frame_put(frame, x, y,
                      disp_blend_rgb565(graph3d_frame_get(frame, x, y), colour, G3D_BLEND_KEEP));
}

// Each call blends anew. Along a horizontal thick line the blocks overlap, so an inner pixel is
// blended three times.
void graph3d_block_blend(int32_t x, int32_t y, uint8_t* frame, uint16_t colour) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) graph3d_pixel_blend(x + dx, y + dy, frame, colour);
    }
}

void graph3d_plot_dot3(uint16_t colour, int32_t y, int32_t x, uint8_t* frame) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t px = x + dx;
            const int32_t py = y + dy;
            // Each coordinate inside the frame on its own, so that a dot at an edge never
            // runs over into the neighbouring row.
            if (px < 0 || px >= G3D_FRAME_WIDTH || py < 0 || py >= G3D_FRAME_HEIGHT) continue;
            graph3d_frame_put(frame, px, py, colour);
        }
    }
}

void graph3d_line_blend(int32_t xp, int32_t yp, int32_t xq, int32_t yq, uint8_t* frame,
                        uint16_t colour) {
    bresenham(xp, yp, xq, yq,
              [&](int32_t x, int32_t y) { graph3d_pixel_blend(x, y, frame, colour); });
}

// Takes both y values before both x values, unlike graph3d_line_blend.
void graph3d_line_blend_thick(int32_t yp, int32_t yq, int32_t xp, int32_t xq, uint8_t* frame,
                              uint16_t colour) {
    bresenham(xp, yp, xq, yq,
              [&](int32_t x, int32_t y) { graph3d_block_blend(x, y, frame, colour); });
}

void graph3d_pen_point(int style, int32_t counter, uint8_t* frame, uint16_t colour, int32_t x,
                       int32_t y) {
    // The switch compares the whole low byte, so combine is 0 in every case below 32. Combine bits
    // joined to such a number lead to the default instead: 0x82 draws one pixel, not the 3 x 3
    // block of style 2.
    const int combine = style & 0xE0;
    switch (style & 0xFF) {
        case 1:
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
            return;
        case 2:
            block(x, y, -1, 1, frame, combine, colour);
            return;
        case 3:
            block(x, y, -2, 2, frame, combine, colour);
            return;
        case 4:
            block(x, y, -1, 1, frame, G3D_COMBINE_SET, colour);
            return;
        case 5:
            // Drawn for counters 0 to 3 and blank for 4 to 8, then repeating.
            if (counter % 9 <= 3) block(x, y, -1, 1, frame, combine, colour);
            return;
        case 6:
            if ((counter & 1) == 0) return;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    // A ring: the block without its centre, at odd counters only.
                    if (dx != 0 || dy != 0)
                        graph3d_pixel_set(x + dx, y + dy, frame, combine, colour);
                }
            }
            return;
        case 7:
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    // Leaves the four direct neighbours of (x, y), without the centre and the
                    // corners.
                    if (((dx + 1) + (dy + 1)) % 2 == 1)
                        graph3d_pixel_set(x + dx, y + dy, frame, combine, colour);
                }
            }
            return;
        case 8:
        case 17:
            if (counter % 6 == 0) block(x, y, -1, 1, frame, combine, colour);
            return;
        case 9:
            if ((y & 1) != 0) graph3d_pixel_set(x, y, frame, G3D_COMBINE_SET, colour);
            return;
        case 10:
            if ((x & 1) != 0) graph3d_pixel_set(x, y, frame, G3D_COMBINE_SET, colour);
            return;
        case 21:
            block(x, y, 0, 1, frame, combine, colour);
            return;
        case 64:
            if (((x + y) & 1) != 0) graph3d_pixel_set(x, y, frame, G3D_COMBINE_SKIP, colour);
            return;
        default:
            graph3d_pixel_set(x, y, frame, combine, colour);
            return;
    }
}

void graph3d_line_pen(int32_t xp, int32_t yp, int32_t xq, int32_t yq, uint8_t* frame, int style,
                      uint16_t colour, int32_t counter) {
    // The counter stays the same along the whole line, so styles that depend on it show or drop
    // the line as a unit; a dash pattern needs a different counter from call to call.
    bresenham(xp, yp, xq, yq, [&](int32_t x, int32_t y) {
        graph3d_pen_point(style, counter, frame, colour, x, y);
    });
}

void graph3d_line_styled(uint16_t colour, uint8_t* frame, const int32_t* end, const int32_t* start,
                         int style) {
    graph3d_pen_point(style, 0, frame, colour, end[0], end[1]);
    graph3d_line_pen(end[0], end[1], start[0], start[1], frame, style, colour, 0);
}

int graph3d_fill_polygon(const int32_t* points, int count, uint16_t colour, uint8_t* frame) {
    if (count < 3) return 0;
    FillEdge* edges =
        static_cast<FillEdge*>(heap_alloc(static_cast<size_t>(count) * sizeof(FillEdge)));
    // Nothing has been drawn at this point; 4 tells the caller that the heap had no room.
    if (edges == nullptr) return 4;
    int n = 0;
    for (int k = 0; k < count; ++k) {
        int32_t x1 = points[2 * k], y1 = points[2 * k + 1];
        int32_t x2 = points[2 * ((k + 1) % count)], y2 = points[2 * ((k + 1) % count) + 1];
        if (y1 == y2) continue;  // horizontal edges add nothing
        // Every edge runs downwards from here on, so dy is positive and can be divided by.
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        FillEdge& e = edges[n++];
        const int32_t dx = x2 - x1;
        const int32_t dy = y2 - y1;
        e.next = -1;
        e.x = x1;
        e.top = y1;
        e.direction = dx < 0 ? -1 : 1;
        const int32_t adx = std::abs(dx);
        // For dx = 5, dy = 3 the step is 1 and the remainder 2, so the three scan lines get x
        // offsets 0, 2 and 4.
        e.step = adx > dy ? dx / dy : 0;
        e.remainder = adx > dy ? adx % dy : adx;
        // The different start makes edges to the left round the same way as edges to the right, up
        // to the next column: dx = -5, dy = 3 gives offsets 0, -1 and -3 for the exact 0, -1.67
        // and -3.33.
        e.error = e.direction < 0 ? 1 - dy : 0;
        // Covers the top scan line but not the bottom one, so where one edge ends and the next
        // begins the corner counts once.
        e.left = dy;
        e.height = dy;
    }
    // Pending edges by top y, then top x; active edges by x.
    int pending[64];
    int active[64];
    int pending_count = 0;
    int active_count = 0;
    // The bound matches the arrays; active edges come from this list, so they fit as well.
    for (int i = 0; i < n && i < 64; ++i) pending[pending_count++] = i;
    std::sort(pending, pending + pending_count, [&](int a, int b) {
        return edges[a].top != edges[b].top ? edges[a].top < edges[b].top : edges[a].x < edges[b].x;
    });
    int next_pending = 0;
    int32_t y = pending_count > 0 ? edges[pending[0]].top : 0;
    auto by_x = [&](int a, int b) { return edges[a].x < edges[b].x; };
    while (next_pending < pending_count || active_count > 0) {
        // Edges starting on this line must join before the spans are painted, or their first line
        // would be missed.
        while (next_pending < pending_count && edges[pending[next_pending]].top == y) {
            const int e = pending[next_pending++];
            int at = active_count++;
            while (at > 0 && edges[active[at - 1]].x > edges[e].x) {
                active[at] = active[at - 1];
                --at;
            }
            active[at] = e;
        }
        // The outline is closed and each edge omits its bottom line, so crossings come in pairs;
        // the inside lies between the first and second, the third and fourth, and so on.
        for (int k = 0; k + 1 < active_count; k += 2)
            span(y, edges[active[k]].x, edges[active[k + 1]].x, colour, frame);
        int kept = 0;
        for (int k = 0; k < active_count; ++k) {
            FillEdge& e = edges[active[k]];
            // Finished edges drop out here, and the rest close up in place.
            if (--e.left == 0) continue;
            e.x += e.step;
            e.error += e.remainder;
            if (e.error > 0) {
                e.x += e.direction;
                e.error -= e.height;
            }
            active[kept++] = active[k];
        }
        active_count = kept;
        // Adjacent exchanges until none is needed.
        for (bool exchanged = true; exchanged;) {
            exchanged = false;
            for (int k = 0; k + 1 < active_count; ++k) {
                if (by_x(active[k + 1], active[k])) {
                    std::swap(active[k], active[k + 1]);
                    exchanged = true;
                }
            }
        }
        ++y;
    }
    // No return lies between the allocation check and this line, so the block is released on every
    // path that got it.
    heap_free(edges);
    return 0;
}

int graph3d_fill_quad(const int32_t* points, uint16_t colour, uint8_t* frame) {
    return graph3d_fill_polygon(points, 4, colour, frame);
}

int graph3d_fill_triangle(const int32_t* points, uint16_t colour, uint8_t* frame) {
    return graph3d_fill_polygon(points, 3, colour, frame);
}

int32_t graph3d_text_mini(const uint8_t* text, int32_t x, int32_t y, uint16_t colour,
                          uint16_t background, uint8_t* frame) {
    return draw_text(text, x, y, colour, background, frame, GLYPH_MINI_ROWS, kMiniLeadRows,
                     font_glyph_mini);
}

int32_t graph3d_text_minimini(const uint8_t* text, int32_t x, int32_t y, uint16_t background,
                              uint8_t* frame) {
    return draw_text(text, x, y, kBlack, background, frame, GLYPH_MINIMINI_ROWS, 0,
                     font_glyph_minimini);
}

// Matches the x advance of the drawing functions for the same font, but knows nothing of the right
// edge, where drawing stops early. A null text has width 0.
int32_t graph3d_text_width(const uint8_t* text, int font) {
    int32_t w = 0;
    for (const uint8_t* p = text; p != nullptr && *p != 0; p = str_next_char(p)) {
        int32_t width = 0;
        const uint8_t* glyph = font == FONT_MINIMINI ? font_glyph_minimini(str_get_char(p), &width)
                                                     : font_glyph_mini(str_get_char(p), &width);
        if (glyph != nullptr) w += width == 0 ? kBlankGlyphWidth : width;
    }
    return w;
}

// The index last is included, so n records are sorted with 0 and n - 1, and an empty list with
// last = -1 returns at once. Smaller keys come first; records with equal keys may end up in either
// order.
void graph3d_depth_sort(Graph3dPolygon* list, int32_t first, int32_t last) {
    if (list == nullptr || last <= first) return;
    std::sort(list + first, list + last + 1,
              [](const Graph3dPolygon& a, const Graph3dPolygon& b) { return a.depth < b.depth; });
}
