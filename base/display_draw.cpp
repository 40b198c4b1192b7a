// The drawing primitives over Vram: the point plotter and the shapes built on it (lines, dashes,
// boxes, circles), rectangle fills, bitmaps, inversion, read-back and recolouring. Single
// pixels, the palette, the blend and the changed area are in display.cpp.
#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/host.h"
#include "base/pixel_quads.h"

namespace {

// Takes 64-bit values so that callers can test sums that no longer fit in 32 bits. The upper
// bounds are exclusive: column 383 and content row 191 are the last ones accepted.
bool in_content(int64_t x, int64_t y) {
    return x >= 0 && x < DISP_WIDTH && y >= 0 && y < DISP_CONTENT_HEIGHT;
}

// Corners of a rectangle in ascending order, widened so that arithmetic on them cannot wrap.
struct Box {
    // Both corners belong to the rectangle, so its width is x2 - x1 + 1 and a single pixel has x1
    // == x2.
    int64_t x1;
    int64_t y1;
    int64_t x2;
    int64_t y2;
};

// Each axis is sorted on its own, so the corners (5, 2) and (1, 9) become (1, 2) and (5, 9): the
// same rectangle, described by its other diagonal.
Box ordered(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Needs a box from ordered: the low corner is tested only against 0 and the high corner only
// against the size, which proves nothing when the corners are swapped.
bool inside(const Box& box, int64_t width, int64_t height) {
    return box.x1 >= 0 && box.y1 >= 0 && box.x2 < width && box.y2 < height;
}

bool inside_content(const Box& box) {
    return inside(box, DISP_WIDTH, DISP_CONTENT_HEIGHT);
}

// Expects screen coordinates already limited to the display, since the values are narrowed to 32
// bits here. The + 1 turns inclusive corners into the width and height that disp_dirty_add takes.
void mark(const Box& screen_box) {
    disp_dirty_add(static_cast<int32_t>(screen_box.x1), static_cast<int32_t>(screen_box.y1),
                   static_cast<int32_t>(screen_box.x2 - screen_box.x1 + 1),
                   static_cast<int32_t>(screen_box.y2 - screen_box.y1 + 1));
}

// ---- Point plotter ---------------------------------------------------------------------------

// The colour of the current point: ink, or white for a gap of the dash pattern or the white
// style.
uint16_t point_colour(const PlotCursor& cursor, const ShapeRecord& shape, uint16_t ink) {
    // For the two dash kinds the pattern alone decides the colour, and the white style is not
    // looked at. The dotted style still takes effect later, in disp_plot_point.
    if (shape.kind == SHAPE_DASH_INK_FIRST || shape.kind == SHAPE_DASH_GAP_FIRST) {
        const int64_t period = int64_t{shape.dash_on} + shape.dash_off;
        // A pattern without length has no gaps.
        if (period <= 0) return ink;
        // The line drawer counts points from 1, so remainder 1 is the start of a period and
        // remainder 0 its last point. With dash_on 3 and dash_off 2, ink first gives ink at steps
        // 1 to 3 and white at 4 and 5.
        const int64_t r = cursor.step % period;
        if (shape.kind == SHAPE_DASH_INK_FIRST) {
            return r >= 1 && r <= shape.dash_on ? ink : RGB565_WHITE;
        }
        // With the same lengths 3 and 2, gap first gives white at steps 1 and 2 and ink at 3, 4
        // and 5 (remainder 0).
        return r >= 1 && r <= shape.dash_off ? RGB565_WHITE : ink;
    }
    return shape.style == STYLE_WHITE ? RGB565_WHITE : ink;
}

// Reduces both pixels to "not white" and combines those two bits. The result is the ink or white,
// so a background of another colour that survives an OR comes out in the ink, not in its own
// colour.
uint16_t combine_mono(uint16_t pixel, uint16_t background, uint16_t ink, int combine) {
    const bool a = pixel != RGB565_WHITE;
    const bool b = background != RGB565_WHITE;
    bool on = a;
    switch (combine) {
        case COMBINE_OR:
            on = a || b;
            break;
        case COMBINE_AND:
            on = a && b;
            break;
        case COMBINE_XOR:
            on = a != b;
            break;
        // COMBINE_SET and unlisted values keep the new pixel's own bit and ignore the background.
        default:
            break;
    }
    return on ? ink : RGB565_WHITE;
}

// Works on the colour bits, where white is all ones, so the outcome differs from combine_mono: OR
// over a white background stays white, while AND over white gives the new pixel.
uint16_t combine_rgb(uint16_t pixel, uint16_t background, int combine) {
    switch (combine) {
        case COMBINE_OR:
            return pixel | background;
        case COMBINE_AND:
            return pixel & background;
        case COMBINE_XOR:
            return pixel ^ background;
        default:
            return pixel;
    }
}

// Both the plotter and the line walkers go through this, so the side of the square and the
// distance between squares agree. It also keeps zero out of the divisions in disp_line_bresenham.
int32_t step_size(int32_t size) {
    return std::max(size, 1);
}

// Moves the cursor to a content point and plots there.
void plot_at(PlotCursor* cursor, const ShapeRecord* shape, int64_t x, int64_t y, uint16_t colour,
             int32_t size, int monochrome, int32_t blend) {
    // Such a point lies far outside the content area anyway. Without this test the narrowing below
    // could wrap it back onto the screen.
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return;
    cursor->x = static_cast<int32_t>(x);
    cursor->y = static_cast<int32_t>(y);
    disp_plot_point(cursor, shape, colour, size, monochrome, blend);
}

}  // namespace

// The corner decides visibility: a square whose top-left pixel is outside the content area is
// dropped whole, while one that starts inside is cut at the right and bottom edges. The background
// is read before the loop starts, because the first pixel written replaces it. For the shell
// target nothing is read and 0 takes its place.
void disp_plot_point(const PlotCursor* cursor, const ShapeRecord* shape, uint16_t colour,
                     int32_t size, int monochrome, int32_t blend) {
    const int32_t x = cursor->x;
    const int32_t y = cursor->y;
    if (!in_content(x, y)) return;
    const bool to_vram = (cursor->target & PLOT_TO_VRAM) != 0;
    const uint16_t point = point_colour(*cursor, *shape, colour);
    // One background, the pixel under the corner, serves the whole square.
    const uint16_t background = to_vram && (shape->combine != COMBINE_SET || blend > 0)
                                    ? disp_vram_get(x, y + DISP_STATUS_ROWS)
                                    : 0;
    const int32_t n = step_size(size);
    // Added in 64 bits, since x plus a very large size would overflow 32 bits before the minimum
    // could limit it.
    const int32_t right = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + n, DISP_WIDTH));
    const int32_t bottom =
        static_cast<int32_t>(std::min<int64_t>(int64_t{y} + n, DISP_CONTENT_HEIGHT));
    for (int32_t row = y; row < bottom; ++row) {
        for (int32_t col = x; col < right; ++col) {
            // The monochrome branch gets both the point colour, which may be the white of a gap,
            // and the plain ink, because it needs the ink to paint a pixel that is on only through
            // the background.
            uint16_t pixel = monochrome == 1
                                 ? combine_mono(point, background, colour, shape->combine)
                                 : combine_rgb(point, background, shape->combine);
            // The parity comes from the pixel's position and not from the step count, so
            // overlapping dotted shapes line up. It is applied after combining, so the white dots
            // win over any combine rule, and before blending, so they are blended as well.
            if (shape->style == STYLE_DOTTED && ((col + row) & 1) != 0) pixel = RGB565_WHITE;
            if (blend > 0) pixel = disp_blend_rgb565(background, pixel, blend);
            if (to_vram) {
                // disp_vram_put widens the changed area itself, so the shape drawers have nothing
                // to report afterwards.
                disp_vram_put(col, row + DISP_STATUS_ROWS, pixel);
            } else {
                lcd_put_pixel(col, row + DISP_STATUS_ROWS, pixel);
            }
        }
    }
}

// ---- Shapes --------------------------------------------------------------------------------

void disp_line_bresenham(PlotCursor* cursor, const ShapeRecord* shape, uint16_t colour,
                         int32_t size, int monochrome, int32_t blend) {
    // From here on distances are measured in steps of the square's side, and 64-bit values keep
    // the differences of two extreme coordinates from overflowing.
    const int64_t n = step_size(size);
    const int64_t x1 = shape->x1;
    const int64_t y1 = shape->y1;
    const int64_t x2 = shape->x2;
    const int64_t y2 = shape->y2;
    // Whole steps only: a length of 10 with size 3 gives 3 steps, so the last square starts at 9,
    // not at 10.
    const int64_t dx = (x2 >= x1 ? x2 - x1 : x1 - x2) / n;
    const int64_t dy = (y2 >= y1 ? y2 - y1 : y1 - y2) / n;
    const int64_t sx = x2 > x1 ? n : (x2 < x1 ? -n : 0);
    const int64_t sy = y2 > y1 ? n : (y2 < y1 ? -n : 0);
    const bool x_major = dx >= dy;
    const int64_t count = x_major ? dx : dy;
    const int64_t minor = x_major ? dy : dx;
    // The error term says when the shorter axis must move. From (0, 0) to (4, 2) with size 1,
    // count is 4, minor is 2 and e starts at 0, which plots (0, 0), (1, 1), (2, 1), (3, 2) and (4,
    // 2). On an axis-parallel line e stays negative and the other coordinate never moves.
    int64_t e = 2 * minor - count;
    int64_t x = x1;
    int64_t y = y1;
    cursor->step = 0;
    for (int64_t i = 0; i < count; ++i) {
        // Counted before plotting, so that the first point has step 1, the value point_colour
        // takes as the start of the dash pattern.
        ++cursor->step;
        plot_at(cursor, shape, x, y, colour, size, monochrome, blend);
        // As minor is at most count, one subtraction makes e negative again. A count of 0 would
        // never end here, but then the outer loop does not run at all.
        while (e >= 0) {
            if (x_major) {
                y += sy;
            } else {
                x += sx;
            }
            e -= 2 * count;
        }
        if (x_major) {
            x += sx;
        } else {
            y += sy;
        }
        e += 2 * minor;
    }
    // The end point is plotted outside the loop, so a line whose two ends coincide still gives one
    // point.
    ++cursor->step;
    plot_at(cursor, shape, x, y, colour, size, monochrome, blend);
}

void disp_box_outline(PlotCursor* cursor, const ShapeRecord* shape, uint16_t colour, int32_t size,
                      int monochrome, int32_t blend) {
    const int64_t n = step_size(size);
    // A copy is bent into the two horizontal edges, and the caller's shape stays unchanged. The
    // kind remains SHAPE_BOX, so the edges are drawn without dashes.
    ShapeRecord edge = *shape;
    edge.y2 = shape->y1;
    disp_line_bresenham(cursor, &edge, colour, size, monochrome, blend);

    const int64_t y1 = shape->y1;
    const int64_t y2 = shape->y2;
    auto side_points = [&](int64_t y) {
        plot_at(cursor, shape, shape->x1, y, colour, size, monochrome, blend);
        plot_at(cursor, shape, shape->x2, y, colour, size, monochrome, blend);
    };
    // The sides run from the first edge towards the second, whichever is higher. They start and
    // stop one step short of the edges, so the corners are not plotted a second time, which would
    // matter for XOR and blending.
    if (y2 < y1) {
        for (int64_t y = y1 - n; y >= y2 + n; y -= n) side_points(y);
    } else {
        for (int64_t y = y1 + n; y <= y2 - n; y += n) side_points(y);
    }

    // Only the rows change: x1 and x2 still hold the full width from the first edge.
    edge.y1 = shape->y2;
    edge.y2 = shape->y2;
    disp_line_bresenham(cursor, &edge, colour, size, monochrome, blend);
}

void disp_circle(PlotCursor* cursor, const ShapeRecord* shape, uint16_t colour, int32_t size,
                 int monochrome, int32_t blend) {
    const int64_t n = step_size(size);
    const int64_t cx = shape->x1;
    const int64_t cy = shape->y1;
    const int64_t r = shape->x2;
    // (u, v) is the offset from the centre and walks a quarter circle from the top, (0, r), to the
    // side, (r, 0); each offset is mirrored into four points. A negative radius skips the loop and
    // draws nothing.
    int64_t v = r;
    int64_t u = 0;
    int64_t t = 0;
    // For size 1, e equals (u + 1)² + (v - 1)² - r², the error of the next diagonal point, and t
    // equals 2u. Radius 2 starts with e = -2 and visits (0, 2), (1, 2), (2, 1) and (2, 0).
    int64_t e = 2 - 2 * r;
    while (v >= 0) {
        plot_at(cursor, shape, cx + u, cy - v, colour, size, monochrome, blend);
        plot_at(cursor, shape, cx + u, cy + v, colour, size, monochrome, blend);
        plot_at(cursor, shape, cx - u, cy + v, colour, size, monochrome, blend);
        plot_at(cursor, shape, cx - u, cy - v, colour, size, monochrome, blend);
        // A negative error means the diagonal point lies inside the circle, so a sideways step may
        // fit better; a positive one means it lies outside, so a downward step may. When neither
        // test holds, the walk goes diagonally.
        if (e < 0 && 2 * (e + v) - 1 <= 0) {
            u += n;
            t += 2 * n;
            e += t + 1;
        } else if (e > 0 && 2 * e - 2 * u - 1 > 0) {
            v -= n;
            e += 1 - 2 * v;
        } else {
            v -= n;
            u += n;
            t += 2 * n;
            e += t - 2 * v + 2;
        }
    }
}

void disp_draw_shape(uint16_t colour, int monochrome, PlotCursor* cursor, const ShapeRecord* shape,
                     int32_t size, int32_t blend) {
    switch (shape->kind) {
        case SHAPE_POINT:
            plot_at(cursor, shape, shape->x1, shape->y1, colour, size, monochrome, blend);
            break;
        case SHAPE_LINE:
        case SHAPE_DASH_INK_FIRST:
        case SHAPE_DASH_GAP_FIRST:
            disp_line_bresenham(cursor, shape, colour, size, monochrome, blend);
            break;
        case SHAPE_BOX:
            disp_box_outline(cursor, shape, colour, size, monochrome, blend);
            break;
        case SHAPE_CIRCLE:
            disp_circle(cursor, shape, colour, size, monochrome, blend);
            break;
        default:
            break;
    }
}

namespace {

// An axis-parallel line, plain or white and without blend, is a run of one colour: written
// straight into vram, the same pixels and changed area as the point plotter gives it. (The
// popups' frames are such lines; through the plotter, a call chain a pixel, they were a fifth
// of the time of a screen test in the sanitizer build.) False for any other line.
bool straight_run(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int style, uint16_t colour,
                  int32_t blend) {
    // These conditions pick exactly the lines whose pixels all get the same colour without reading
    // Vram. Dotted, blended and slanted lines depend on position or background and must go through
    // the plotter.
    if (blend != 0 || (style != STYLE_PLAIN && style != STYLE_WHITE) || (x1 != x2 && y1 != y2)) {
        return false;
    }
    const Box line = ordered(x1, y1, x2, y2);
    // Clipping happens before the pointer is formed, because the writes below have no bounds
    // check. A row from x = -10 to 400 becomes columns 0 to 383.
    const Box box = {std::max<int64_t>(line.x1, 0), std::max<int64_t>(line.y1, 0),
                     std::min<int64_t>(line.x2, DISP_WIDTH - 1),
                     std::min<int64_t>(line.y2, DISP_CONTENT_HEIGHT - 1)};
    // A line wholly outside counts as done. The plotter would drop each of its points too, only
    // more slowly.
    if (box.x1 > box.x2 || box.y1 > box.y2) return true;
    const uint16_t ink = style == STYLE_WHITE ? RGB565_WHITE : colour;
    const auto high = static_cast<uint8_t>(ink >> 8);
    const auto low = static_cast<uint8_t>(ink);
    // One of the two spans is a single pixel.
    const size_t step = box.x1 == box.x2 ? VRAM_ROW_BYTES : 2;
    // One of the two differences is 0, so the sum is the length: (10, 5) to (14, 5) gives 4 + 0 +
    // 1 = 5 pixels.
    const auto count = static_cast<size_t>(box.x2 - box.x1 + box.y2 - box.y1 + 1);
    uint8_t* p = Vram + static_cast<size_t>(box.y1 + DISP_STATUS_ROWS) * VRAM_ROW_BYTES +
                 2 * static_cast<size_t>(box.x1);
    for (size_t i = 0; i < count; ++i, p += step) {
        p[0] = high;
        p[1] = low;
    }
    // The loop wrote Vram directly, so the area has to be reported here for the display transfer
    // to copy it.
    mark({box.x1, box.y1 + DISP_STATUS_ROWS, box.x2, box.y2 + DISP_STATUS_ROWS});
    return true;
}

void line_into_vram(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int style, uint16_t colour,
                    int32_t blend) {
    // The shortcut comes first; what it refuses is drawn as a size-1 shape with combine set.
    // Changes to how the plotter colours plain or white lines have to be repeated in straight_run.
    if (straight_run(x1, y1, x2, y2, style, colour, blend)) return;
    PlotCursor cursor = {PLOT_TO_VRAM, {}, 0, 0, 0};
    const ShapeRecord shape = {x1,          y1, x2, y2, 2, SHAPE_LINE, static_cast<uint8_t>(style),
                               COMBINE_SET, 0,  0};
    disp_draw_shape(colour, 0, &cursor, &shape, 1, blend);
}

}  // namespace

void disp_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int style, int code) {
    line_into_vram(x1, y1, x2, y2, style, disp_palette_color(code), 0);
}

void disp_line_solid(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code) {
    line_into_vram(x1, y1, x2, y2, STYLE_PLAIN, disp_palette_color(code), 0);
}

void disp_line_blend(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code) {
    line_into_vram(x1, y1, x2, y2, STYLE_PLAIN, disp_palette_color(code), 50);
}

void disp_line_erase(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    line_into_vram(x1, y1, x2, y2, STYLE_WHITE, RGB565_WHITE, 0);
}

// ---- Fills ---------------------------------------------------------------------------------

namespace {

// Fills a screen rectangle already known to lie on the display, a row at a time in Vram (Vram
// holds a pixel high byte first). Plain fills build the first row and copy it to the others.
void fill_screen_box(const Box& box, int mode, uint16_t colour) {
    const auto x1 = static_cast<int32_t>(box.x1);
    const auto x2 = static_cast<int32_t>(box.x2);
    const auto y1 = static_cast<int32_t>(box.y1);
    const auto y2 = static_cast<int32_t>(box.y2);
    const size_t bytes = static_cast<size_t>(x2 - x1 + 1) * 2;
    const auto row_at = [x1](int32_t y) {
        return Vram + static_cast<size_t>(y) * VRAM_ROW_BYTES + 2 * static_cast<size_t>(x1);
    };
    // Complementing works bit by bit, so eight bytes can be handled at once whatever the machine's
    // byte order. The copies through memcpy are needed because a row may start at an address that
    // is not a multiple of 8. Five pixels, 10 bytes, take one word and two single bytes.
    if (mode == FILL_INVERT) {
        for (int32_t y = y1; y <= y2; ++y) {
            uint8_t* row = row_at(y);
            size_t i = 0;
            for (; bytes - i >= sizeof(uint64_t); i += sizeof(uint64_t)) {
                uint64_t word = 0;
                std::memcpy(&word, row + i, sizeof word);
                word = ~word;
                std::memcpy(row + i, &word, sizeof word);
            }
            for (; i < bytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        }
    } else if (mode == FILL_CHECKER) {
        const uint8_t pixel[2] = {static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)};
        for (int32_t y = y1; y <= y2; ++y) {
            // The pixels with an even x + y.
            uint8_t* row = row_at(y);
            // Starts on the first column with an even sum and skips every other pixel: with x1 = 3
            // and y = 2 the first write is at byte 2, column 4. The pixels in between keep their
            // content. The status bar's 24 rows are an even number, so the parity is the same in
            // content coordinates.
            for (size_t i = 2 * static_cast<size_t>((x1 + y) & 1); i < bytes; i += 4) {
                std::memcpy(row + i, pixel, 2);
            }
        }
    } else {
        const uint16_t fill = mode == FILL_COLOR ? colour : RGB565_WHITE;
        // For five pixels, 10 bytes, the copies below are 2, 4 and then the remaining 2 bytes. A
        // copy is never longer than what is already written, so source and destination do not
        // overlap, as memcpy requires.
        uint8_t* first = row_at(y1);
        first[0] = static_cast<uint8_t>(fill >> 8);
        first[1] = static_cast<uint8_t>(fill);
        // The pixels written so far, doubled until the row is full.
        for (size_t done = 2; done < bytes; done *= 2) {
            std::memcpy(first + done, first, std::min(done, bytes - done));
        }
        for (int32_t y = y1 + 1; y <= y2; ++y) std::memcpy(row_at(y), first, bytes);
    }
    // The whole box is reported in each mode, for the checker pattern also the pixels it left
    // alone.
    mark(box);
}

// Callers test or clip against the content area before this shift; content row 191 then lands on
// screen row 215, the last one.
Box to_screen(const Box& content) {
    return {content.x1, content.y1 + DISP_STATUS_ROWS, content.x2, content.y2 + DISP_STATUS_ROWS};
}

void fill_content_white(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const Box box = ordered(x1, y1, x2, y2);
    if (!inside_content(box)) return;
    fill_screen_box(to_screen(box), FILL_WHITE, RGB565_WHITE);
}

}  // namespace

void disp_area_fill(const FillRect* rect, uint16_t colour) {
    const Box box = ordered(rect->x1, rect->y1, rect->x2, rect->y2);
    if (!inside(box, DISP_WIDTH, DISP_HEIGHT)) return;
    fill_screen_box(box, rect->mode, colour);
}

// Corners must be given low to high. They are clipped as they stand, so a reversed pair counts as
// empty here, whereas disp_area_fill_code would sort it and fill.
void disp_fill_content_clipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code) {
    FillRect rect{std::max(x1, 0),
                  std::max(y1, 0),
                  std::min(x2, DISP_WIDTH - 1),
                  std::min(y2, DISP_CONTENT_HEIGHT - 1),
                  FILL_COLOR,
                  {}};
    if (rect.x1 > rect.x2 || rect.y1 > rect.y2) return;
    disp_area_fill_code(&rect, code);
}

void disp_area_fill_code(const FillRect* rect, int code) {
    const Box box = ordered(rect->x1, rect->y1, rect->x2, rect->y2);
    if (!inside_content(box)) return;
    fill_screen_box(to_screen(box), rect->mode, disp_palette_color(code));
}

void disp_area_clear_content(const DispArea* rect) {
    fill_content_white(rect->x1, rect->y1, rect->x2, rect->y2);
}

void disp_area_fill_x3(const DispArea* rect) {
    // Widened before multiplying, so large corners are refused by the area check instead of
    // wrapping into it. Both scaled corners are included: 1 and 2 give columns 3 to 6.
    fill_content_white(3 * int64_t{rect->x1}, 3 * int64_t{rect->y1}, 3 * int64_t{rect->x2},
                       3 * int64_t{rect->y2});
}

void disp_area_fill_3x3(const FillRect* rect) {
    const Box box = ordered(rect->x1, rect->y1, rect->x2, rect->y2);
    if (!inside_content(box)) return;
    const int mode = rect->mode;
    for (int64_t by = box.y1; by <= box.y2; by += 3) {
        for (int64_t bx = box.x1; bx <= box.x2; bx += 3) {
            // The fill modes have their own meaning here: FILL_COLOR gives black, because the
            // function takes no colour.
            uint16_t block = mode == FILL_COLOR ? RGB565_BLACK : RGB565_WHITE;
            // Read before the block is written. Blocks do not overlap, so this is still the
            // original pixel, and its complement fills all nine.
            if (mode == FILL_INVERT) {
                block = static_cast<uint16_t>(~disp_vram_get(
                    static_cast<int32_t>(bx), static_cast<int32_t>(by) + DISP_STATUS_ROWS));
            }
            // Blocks are always completed unless the content area ends: columns 0 to 3 need the
            // blocks at 0 and 3 and therefore fill columns 0 to 5.
            for (int64_t y = by; y < by + 3 && y < DISP_CONTENT_HEIGHT; ++y) {
                for (int64_t x = bx; x < bx + 3 && x < DISP_WIDTH; ++x) {
                    uint16_t pixel = block;
                    if (mode == FILL_CHECKER) {
                        pixel = ((x + y) & 1) == 0 ? RGB565_BLACK : RGB565_WHITE;
                    }
                    disp_vram_put_raw(static_cast<int32_t>(x),
                                      static_cast<int32_t>(y) + DISP_STATUS_ROWS, pixel);
                }
            }
        }
    }
    // Blocks may run up to two pixels past the corner.
    mark(to_screen({box.x1, box.y1, std::min<int64_t>(box.x2 + 2, DISP_WIDTH - 1),
                    std::min<int64_t>(box.y2 + 2, DISP_CONTENT_HEIGHT - 1)}));
}

// The rows are screen rows and span the full width. Mode 1 stops at row 190 and so leaves rows 191
// to 215 as they are.
void disp_vram_fill(int mode, uint16_t colour) {
    int32_t first = 0;
    int32_t last = DISP_HEIGHT - 1;
    if (mode == 0) {
        first = DISP_STATUS_ROWS;
    } else if (mode == 1) {
        first = DISP_STATUS_ROWS;
        last = 190;
    }
    uint8_t* const start = Vram + static_cast<size_t>(first) * VRAM_ROW_BYTES;
    const size_t bytes = static_cast<size_t>(last - first + 1) * VRAM_ROW_BYTES;
    const auto high = static_cast<uint8_t>(colour >> 8);
    const auto low = static_cast<uint8_t>(colour);
    // Colours with two equal bytes, such as black 0x0000 and white 0xFFFF, can be set bytewise;
    // others need the byte pair in high, low order.
    if (high == low) {
        std::memset(start, high, bytes);
    } else {
        for (size_t i = 0; i < bytes; i += 2) {
            start[i] = high;
            start[i + 1] = low;
        }
    }
    disp_dirty_add(0, first, DISP_WIDTH, last - first + 1);
}

void disp_fill_content(int code) {
    disp_vram_fill(0, disp_palette_color(code));
}

void disp_invert_rect(const DispArea* rect) {
    // Sorted first and clipped afterwards, so corners in any order work. Unlike the other
    // rectangle fills in content coordinates, a partly visible rectangle is still drawn. Inverting
    // the same rectangle twice restores it.
    Box box = ordered(rect->x1, rect->y1, rect->x2, rect->y2);
    box.x1 = std::max<int64_t>(box.x1, 0);
    box.y1 = std::max<int64_t>(box.y1, 0);
    box.x2 = std::min<int64_t>(box.x2, DISP_WIDTH - 1);
    box.y2 = std::min<int64_t>(box.y2, DISP_CONTENT_HEIGHT - 1);
    if (box.x1 > box.x2 || box.y1 > box.y2) return;
    fill_screen_box(to_screen(box), FILL_INVERT, 0);
}

// ---- Bitmaps -------------------------------------------------------------------------------

uint16_t disp_bitmap_pixel(int32_t stride, int type, const uint8_t* data, uint16_t colour_pair,
                           int32_t column, int32_t row) {
    // The stride must already include the padding. Then each row starts on a whole byte, and the
    // column alone gives the pixel's place within its byte. No bounds are checked here.
    const int64_t index = int64_t{row} * stride + column;
    switch (type) {
        case BITMAP_CODES4: {
            const uint8_t byte = data[index / 2];
            // The odd pixel's byte still carries its neighbour in the high nibble;
            // disp_palette_color keeps only the low four bits. The same masking selects the code
            // from colour_pair below.
            return disp_palette_color((column & 1) == 0 ? byte >> 4 : byte);
        }
        case BITMAP_RGB565:
            return static_cast<uint16_t>(data[2 * index] << 8 | data[2 * index + 1]);
        case BITMAP_MONO: {
            const uint8_t byte = data[index / 8];
            const bool set = (byte >> (7 - (column & 7)) & 1) != 0;
            // With the pair 0x0700 a set bit is code 0, black, and a clear bit code 7, white.
            return disp_palette_color(set ? colour_pair : colour_pair >> 8);
        }
        default:
            return RGB565_BLACK;
    }
}

namespace {

// The rows of a bitmap drawn into vram without a key colour, effect, combining or blend: each
// pixel as disp_bitmap_pixel gives it, written straight into the row (the pixel types' own
// loops of the general drawing below, which runs at every bar and icon drawn). False for a
// pixel type that reads as black, left to the general loop.
bool copy_plain_bitmap_rows(const BitmapRecord& r, int64_t stride, int64_t source_x,
                            int64_t source_y, int64_t right, int64_t bottom) {
    // The bounds are exclusive, and the caller has made sure that the start is on the display and
    // that at least one row and one column remain.
    const auto count = static_cast<size_t>(right - r.x);
    // The pixels looked up once (Vram holds a pixel high byte first): the 16 codes of a 4-bit
    // bitmap, or the clear and the set colour of a 1-bit one, four at a time.
    uint8_t codes[16][2];
    PixelQuads mono;
    if (r.pixel_type == BITMAP_MONO) {
        pixel_quads_make(mono, disp_palette_color(r.colour_pair >> 8),
                         disp_palette_color(r.colour_pair));
    } else {
        for (int code = 0; code < 16; ++code) {
            const uint16_t colour = disp_palette_color(code);
            codes[code][0] = static_cast<uint8_t>(colour >> 8);
            codes[code][1] = static_cast<uint8_t>(colour);
        }
    }
    for (int64_t i = r.y; i < bottom; ++i) {
        uint8_t* out =
            Vram + static_cast<size_t>(i) * VRAM_ROW_BYTES + 2 * static_cast<size_t>(r.x);
        // Rows are padded to whole bytes, so a pixel's place in its byte is that of its index.
        const auto start = static_cast<size_t>((source_y + i - r.y) * stride + source_x);
        switch (r.pixel_type) {
            case BITMAP_RGB565:
                // Bitmap and vram both hold a pixel high byte first.
                std::memcpy(out, r.data + 2 * start, 2 * count);
                break;
            case BITMAP_CODES4:
                // Even pixels in the high nibble.
                for (size_t at = start; at < start + count; ++at, out += 2) {
                    // The shift is 4 for an even index and 0 for an odd one, so even pixels come
                    // from the high nibble.
                    std::memcpy(out, codes[r.data[at / 2] >> 4 * (1 - at % 2) & 0x0F], 2);
                }
                break;
            case BITMAP_MONO: {
                // The first pixel in the high bit: single pixels up to a nibble, then a nibble
                // a store, then the pixels left.
                const size_t end = start + count;
                // With a start at pixel 5, pixels 5, 6 and 7 are copied singly, and whole nibbles
                // follow from pixel 8 on. Only at a nibble boundary can four bits be taken from
                // one byte as an index.
                size_t at = start;
                for (; at < end && at % PIXEL_QUAD != 0; ++at, out += 2) {
                    std::memcpy(out, mono.pixels[r.data[at / 8] >> (7 - at % 8) & 1], 2);
                }
                for (; end - at >= PIXEL_QUAD; at += PIXEL_QUAD, out += 2 * PIXEL_QUAD) {
                    std::memcpy(out, mono.quads[r.data[at / 8] >> (PIXEL_QUAD - at % 8) & 0x0F],
                                2 * PIXEL_QUAD);
                }
                for (; at < end; ++at, out += 2) {
                    std::memcpy(out, mono.pixels[r.data[at / 8] >> (7 - at % 8) & 1], 2);
                }
                break;
            }
            default:
                // Reached in the first row, before anything is written, so the general loop can
                // still draw the whole bitmap.
                return false;
        }
    }
    return true;
}

}  // namespace

void disp_bitmap_draw(const BitmapRecord* record, int target) {
    // Each way out of this function ends with the flush that matches this reset, the early returns
    // included. Keep that pairing when adding another exit.
    lcd_dirty_rect_reset();
    const BitmapRecord& r = *record;
    int64_t source_x = r.source_x;
    int64_t source_y = r.source_y;
    // If either source coordinate is outside the bitmap, both fall back to 0 and the picture is
    // shown from its top-left pixel.
    if (source_x < 0 || source_x >= r.width || source_y < 0 || source_y >= r.height) {
        source_x = 0;
        source_y = 0;
    }
    // A picture whose top-left corner is off the display is not drawn at all, even if other parts
    // of it would be visible. Only the right and bottom sides are clipped.
    if (r.x < 0 || r.x >= DISP_WIDTH || r.y < 0 || r.y >= DISP_HEIGHT || r.width <= 0 ||
        r.height <= 0 || r.data == nullptr) {
        lcd_flush_dirty_rect();
        return;
    }
    // Exclusive bounds: a bitmap 20 wide at x = 380 gives min(400, 384), so four columns are
    // drawn.
    const int64_t right = std::min<int64_t>(int64_t{r.x} + r.width - source_x, DISP_WIDTH);
    const int64_t bottom = std::min<int64_t>(int64_t{r.y} + r.height - source_y, DISP_HEIGHT);
    int64_t stride = r.width;
    // Rounds up to the padding of the stored rows: a width of 5 takes 6 pixels a row in a 4-bit
    // bitmap, and a width of 10 takes 16 in a 1-bit one.
    if (r.pixel_type == BITMAP_CODES4) stride = (stride + 1) & ~int64_t{1};
    if (r.pixel_type == BITMAP_MONO) stride = (stride + 7) & ~int64_t{7};
    const bool keyed = r.transparent != COLOR_NONE;
    // The key is compared as a colour and not as a code, so it works for RGB565 bitmaps too.
    // Without a key, white serves as the second colour of the checker effect.
    const uint16_t key = keyed ? disp_palette_color(r.transparent) : RGB565_WHITE;
    const bool read_background =
        target != BITMAP_TO_SHELL && (r.combine != COMBINE_SET || r.blend > 0);
    // Written as "none of the special values", because the general loop treats unlisted effects
    // and combine rules like none and set. A new effect or rule must be excluded here as well.
    const bool plain = target == BITMAP_TO_VRAM && !keyed && r.effect != BITMAP_EFFECT_INVERT &&
                       r.effect != BITMAP_EFFECT_CHECKER && r.combine != COMBINE_OR &&
                       r.combine != COMBINE_AND && r.combine != COMBINE_XOR && r.blend <= 0;
    if (plain && right > r.x && bottom > r.y &&
        copy_plain_bitmap_rows(r, stride, source_x, source_y, right, bottom)) {
        mark({r.x, r.y, right - 1, bottom - 1});
        lcd_flush_dirty_rect();
        return;
    }

    for (int32_t i = r.y; i < bottom; ++i) {
        for (int32_t j = r.x; j < right; ++j) {
            uint16_t p = disp_bitmap_pixel(static_cast<int32_t>(stride), r.pixel_type, r.data,
                                           r.colour_pair, static_cast<int32_t>(source_x + j - r.x),
                                           static_cast<int32_t>(source_y + i - r.y));
            // The key is tested on the pixel as stored, before inversion, so inverting changes
            // neither which pixels are transparent nor how they are skipped.
            if (keyed && p == key) continue;
            if (r.effect == BITMAP_EFFECT_INVERT) p = static_cast<uint16_t>(~p);
            // The checker writes the key colour over the background instead of leaving the pixel
            // out, and it still passes through combining and blending.
            if (r.effect == BITMAP_EFFECT_CHECKER && ((i + j) & 1) != 0) p = key;
            // Read for each pixel, unlike in the shape plotter, where one background serves a
            // whole square.
            const uint16_t background = read_background ? disp_vram_get(j, i) : 0;
            p = combine_rgb(p, background, r.combine);
            if (r.blend > 0) p = disp_blend_rgb565(background, p, r.blend);
            if (target == BITMAP_TO_VRAM) {
                disp_vram_put_raw(j, i, p);
            } else if (target == BITMAP_TO_SHELL) {
                lcd_put_pixel(j, i, p);
            }
        }
    }
    // Reported once for the whole rectangle, because the raw writes above do not widen the changed
    // area. Skipped transparent pixels are included.
    if (target == BITMAP_TO_VRAM && right > r.x && bottom > r.y) {
        mark({r.x, r.y, right - 1, bottom - 1});
    }
    lcd_flush_dirty_rect();
}

void disp_bitmap_draw_content(const BitmapRecord* record) {
    // The shift to screen rows is made on a copy, so the caller can use the same record again.
    BitmapRecord copy = *record;
    copy.y += DISP_STATUS_ROWS;
    disp_bitmap_draw(&copy, BITMAP_TO_VRAM);
}

void disp_bitmap_draw_simple(const uint8_t* data, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
    if (data == nullptr) return;
    // Zeroing sets the source position to (0, 0), so the bitmap is shown from its first pixel.
    BitmapRecord record = {};
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
    record.pixel_type = BITMAP_CODES4;
    record.data = data;
    record.colour_pair = 0x0700;
    record.transparent = COLOR_KEY_WHITE;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    record.blend = 0;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}

// ---- Read-back and recolouring -------------------------------------------------------------

void disp_area_read(uint8_t* buffer, const DispArea* rect) {
    const Box box = ordered(rect->x1, rect->y1, rect->x2, rect->y2);
    if (!inside_content(box)) return;
    size_t out = 0;
    for (auto y = static_cast<int32_t>(box.y1); y <= box.y2; ++y) {
        const uint8_t* row = Vram + static_cast<size_t>(y + DISP_STATUS_ROWS) * VRAM_ROW_BYTES;
        const size_t bytes = static_cast<size_t>(box.x2 - box.x1 + 1) * 2;
        // Vram already holds each pixel high byte first, so whole row pieces can be copied
        // unchanged. The buffer is packed, without gaps between rows.
        std::memcpy(buffer + out, row + 2 * box.x1, bytes);
        out += bytes;
    }
}

void disp_area_read_codes(uint8_t* buffer, const DispArea* rect) {
    const Box box = ordered(rect->x1, rect->y1, rect->x2, rect->y2);
    if (!inside_content(box)) return;
    // Counts pixels over the whole rectangle and is not reset per row. In a 3 x 3 area the second
    // row therefore begins in the low nibble of byte 1, and the nine pixels take 5 bytes.
    size_t nibble = 0;
    for (auto y = static_cast<int32_t>(box.y1); y <= box.y2; ++y) {
        for (auto x = static_cast<int32_t>(box.x1); x <= box.x2; ++x) {
            const uint8_t code = disp_pixel_code(disp_vram_get(x, y + DISP_STATUS_ROWS));
            if ((nibble & 1) == 0) {
                // Assigning the byte clears its low nibble, so the buffer needs no preparation,
                // and after an odd number of pixels the last nibble is 0.
                buffer[nibble / 2] = static_cast<uint8_t>(code << 4);
            } else {
                buffer[nibble / 2] |= code;
            }
            ++nibble;
        }
    }
}

void disp_content_to_buf4(CodeImage4* buffer) {
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        uint8_t* out = buffer->bytes + static_cast<size_t>(y) * CODE_IMAGE4_ROW_BYTES;
        // Two pixels make one byte. The display width is even, so x + 1 stays inside the row.
        for (int32_t x = 0; x < DISP_WIDTH; x += 2) {
            const uint8_t even = disp_pixel_code(disp_vram_get(x, y + DISP_STATUS_ROWS));
            const uint8_t odd = disp_pixel_code(disp_vram_get(x + 1, y + DISP_STATUS_ROWS));
            out[x / 2] = static_cast<uint8_t>(even << 4 | odd);
        }
    }
}

void disp_recolor_area(int32_t last_row, int32_t first_row, int32_t first_column,
                       int32_t last_column, const uint8_t* old_codes, const uint8_t* new_codes,
                       int count) {
    // Note the argument order: the last row comes before the first. Reversed rows or columns draw
    // nothing; ranges that reach outside the content area are clipped.
    if (last_row < first_row) return;
    const int32_t top = std::max(first_row, 0);
    const int32_t bottom = std::min(last_row, DISP_CONTENT_HEIGHT - 1);
    const int32_t left = std::max(first_column, 0);
    const int32_t right = std::min(last_column, DISP_WIDTH - 1);
    if (top > bottom || left > right || count <= 0) return;
    // What each pixel code becomes: the first pair naming it. Worked out once, and the rows
    // walked in Vram, since lists recolour their rows at every redraw.
    constexpr int kPixelCodes = 8;
    bool recoloured[kPixelCodes] = {};
    uint16_t colour_of[kPixelCodes] = {};
    for (int code = 0; code < kPixelCodes; ++code) {
        for (int j = 0; j < count; ++j) {
            // Old codes above 7 match nothing, since a pixel code has three bits. With old codes
            // 7, 7 and new codes 0, 1, code 7 becomes palette colour 0.
            if (old_codes[j] == code) {
                recoloured[code] = true;
                colour_of[code] = disp_palette_color(new_codes[j]);
                break;
            }
        }
    }
    // Starts inside out, so the first row with a change sets all four sides through the minimum
    // and maximum below.
    Box written{DISP_WIDTH, DISP_HEIGHT, -1, -1};
    for (int32_t y = top; y <= bottom; ++y) {
        const int32_t screen_y = y + DISP_STATUS_ROWS;
        uint8_t* p = Vram + static_cast<size_t>(screen_y) * VRAM_ROW_BYTES + 2 * left;
        int32_t first = -1, last = -1;  // the row's first and last pixel written
        for (int32_t x = left; x <= right; ++x, p += 2) {
            // Each pixel is read once and written at most once, so exchanging two colours in one
            // call works: what has just become black is not turned back to white.
            const uint8_t code = disp_pixel_code(static_cast<uint16_t>(p[0] << 8 | p[1]));
            if (!recoloured[code]) continue;
            p[0] = static_cast<uint8_t>(colour_of[code] >> 8);
            p[1] = static_cast<uint8_t>(colour_of[code]);
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        // Rows are visited from top to bottom, so the current row is always the lowest one written
        // so far.
        written = {std::min<int64_t>(written.x1, first), std::min<int64_t>(written.y1, screen_y),
                   std::max<int64_t>(written.x2, last), screen_y};
    }
    // If no pixel matched, x2 is still -1 and nothing is reported, which spares the display
    // transfer a needless copy.
    if (written.x2 >= 0) mark(written);
}
