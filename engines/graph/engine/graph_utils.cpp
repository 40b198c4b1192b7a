// Plane and screen utilities of the graph screens.
#include "engines/graph/engine/graph_utils.h"

#include <cstring>
#include <utility>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_curves.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_points.h"
#include "storage/graph/graph_work.h"
#include "sysui/text.h"

// Draws the graph screens' pixels, lines, frames and labels, either straight to the display or
// into a plane that packs two pixels in a byte. Screen lines pass each pixel with a running index
// to graph_screen_plot_styled, which picks a block size and dash pattern and leaves the clipping
// to screen_pixel. graph_func_replay redraws one recorded run of points into the context's plane,
// borrowing the context's state and putting it back. graph_compose_rows then merges the front
// plane, the background picture and the second plane into Vram. Display rows lie DISP_STATUS_ROWS
// below plane rows.
uint8_t graph_label_highlight = 0;

namespace {

// graph_list_colour_start returns indexes into this order (blue 0, red 1, green 2, magenta 3,
// black 4), so the two must change together.
constexpr uint8_t LIST_COLOURS[5] = {COLOR_BLUE, COLOR_RED, COLOR_GREEN, COLOR_MAGENTA,
                                     COLOR_BLACK};
constexpr uint32_t LABEL_STYLE = TEXT_STYLE_SHADOW | 0x11;
constexpr int32_t LABEL_ROW = 2;
constexpr int32_t LABEL_LINE_SPACING = 18;
constexpr int32_t FONT_MINIMINI = 0x300;

// Tests plane coordinates. A split plane uses the left-hand columns whichever half it is shown in,
// so the right-half flag plays no part here, unlike in screen_pixel. Both band edges belong to the
// band.
bool in_area(int32_t column, int32_t row, uint32_t flags) {
    const int32_t right =
        (flags & GRAPH_SCREEN_SPLIT) != 0 ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
    if (row < GRAPH_FIRST_ROW || row > GRAPH_LAST_ROW || column < GRAPH_FIRST_COLUMN ||
        column > right) {
        return false;
    }
    if ((flags & GRAPH_SCREEN_BAND) != 0) {
        if ((flags & GRAPH_SCREEN_BAND_RIGHT) != 0) return column >= GRAPH_BAND_RIGHT_START;
        return column <= GRAPH_BAND_LEFT_END;
    }
    return true;
}

// A pixel of the display inside the graph area: columns 3..381, or the half of a split screen
// (3..189 on the left, 195..381 on the right).
void screen_pixel(int32_t column, int32_t row, uint32_t flags, uint8_t colour) {
    const bool split = (flags & GRAPH_SCREEN_SPLIT) != 0;
    // The right-half flag counts only together with the split flag; without a split the whole
    // width is used.
    const bool right = split && (flags & GRAPH_SCREEN_RIGHT_HALF) != 0;
    const int32_t area_left = right ? GRAPH_FIRST_COLUMN + GRAPH_SPLIT_SHIFT : GRAPH_FIRST_COLUMN;
    const int32_t area_right = split && !right ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
    if (row < GRAPH_FIRST_ROW || row > GRAPH_LAST_ROW || column < area_left ||
        column > area_right) {
        return;
    }
    disp_vram_put(column, row + DISP_STATUS_ROWS, disp_palette_color(colour));
}

// A half of 1 gives a 3 by 3 block and 2 gives 5 by 5. Each pixel is clipped on its own, so a
// block at the edge is cut rather than dropped.
void screen_block(int32_t column, int32_t row, int32_t half, uint32_t flags, uint8_t colour) {
    for (int32_t r = row - half; r <= row + half; ++r) {
        for (int32_t c = column - half; c <= column + half; ++c) screen_pixel(c, r, flags, colour);
    }
}

// One character (one or two bytes) as its own text.
const uint8_t* next_char(const uint8_t* p, uint8_t out[3]) {
    // A lead byte directly before the terminating zero is taken as a single byte, so the walk
    // cannot step over the end of the text.
    const bool two = str_is_lead_byte(p[0]) != 0 && p[1] != 0;
    out[0] = p[0];
    out[1] = two ? p[1] : 0;
    out[2] = 0;
    return p + (two ? 2 : 1);
}

// Only one-byte characters qualify: the second byte must be 0, so a two-byte character starting
// with one of these values is not mistaken for a relation sign.
bool is_relation(const uint8_t* c) {
    return c[1] == 0 && (c[0] == '=' || c[0] == '<' || c[0] == '>' || c[0] == 0x10 || c[0] == 0x12);
}

// Draws one character at x; false when it would reach column 384.
bool label_char(int32_t& x, int32_t y, const uint8_t* c, uint8_t colour) {
    const int32_t width = text_width(c, FONT_MINIMINI);
    // A character with no reported width is assumed to need 8 columns. At x 378 a width of 5 ends
    // at 383 and fits; at 380 it would reach 385 and is refused.
    if (x + (width > 0 ? width : 8) >= GRAPH_PLANE_WIDTH) return false;
    const int32_t end = text_draw_font(0, x, y, c, colour, COLOR_WHITE, 0, 0, LABEL_STYLE, nullptr);
    // A draw that does not move to the right counts as a failure and leaves x alone, so the caller
    // stops instead of drawing over the same spot.
    if (end <= x) return false;
    x = end;
    return true;
}

}  // namespace

void graph_plane_plot_dot3(int32_t column, int32_t row, uint8_t* plane, uint32_t flags,
                           uint8_t colour) {
    for (int32_t r = row - 1; r <= row + 1; ++r) {
        for (int32_t c = column - 1; c <= column + 1; ++c) {
            if (in_area(c, r, flags)) {
                // graph_plane_set_pixel takes the row before the column, the reverse of this
                // function's own order.
                graph_plane_set_pixel(r, c, plane, GRAPH_PIXEL_FIRST, flags, colour);
            }
        }
    }
}

void graph_screen_plot_styled(uint8_t style, uint8_t colour, uint32_t index, int32_t column,
                              int32_t row, uint32_t flags) {
    // Columns of the left half are moved to the right one, so 10 becomes 202. A column at or
    // beyond the shift is taken as already being a screen column and is not moved twice.
    if ((flags & GRAPH_SCREEN_SPLIT) != 0 && (flags & GRAPH_SCREEN_RIGHT_HALF) != 0 &&
        column < GRAPH_SPLIT_SHIFT) {
        column += GRAPH_SPLIT_SHIFT;
    }
    switch (style) {
        case GRAPH_STYLE_NORMAL:
            screen_block(column, row, 1, flags, colour);
            break;
        case GRAPH_STYLE_THICK:
            screen_block(column, row, 2, flags, colour);
            break;
        case GRAPH_STYLE_BROKEN:
            // Four indexes of every nine are drawn, 0 to 3. On a horizontal line their blocks
            // cover -1 to 4 and the next dash begins at 8, which leaves a gap of three pixels.
            if (index % 9 <= 3) screen_block(column, row, 1, flags, colour);
            break;
        case GRAPH_STYLE_DOT:
            // One 3 by 3 block every six pixels: blocks around 0 and 6 cover -1 to 1 and 5 to 7,
            // with three blank pixels between them.
            if (index % 6 == 0) screen_block(column, row, 1, flags, colour);
            break;
        // The thin style and any value not listed above draw a single pixel.
        default:
            screen_pixel(column, row, flags, colour);
            break;
    }
}

void graph_screen_line(int32_t column1, int32_t row1, int32_t column2, int32_t row2, uint8_t style,
                       uint8_t colour, uint32_t flags) {
    // Needed because graph_screen_plot_styled has no case for this style and would draw it as a
    // thin line.
    if (style == GRAPH_STYLE_NONE) return;
    uint32_t index = 0;
    // The start pixel takes index 0 and the stepped pixels carry on from 1, so the dash pattern
    // runs unbroken along the line and starts afresh with each call.
    graph_screen_plot_styled(style, colour, index++, column1, row1, flags);
    graph_bresenham(column1, row1, column2, row2, [&](int32_t c, int32_t r) {
        graph_screen_plot_styled(style, colour, index++, c, r, flags);
    });
}

void graph_screen_hline(uint32_t flags, int32_t row, uint8_t style, uint8_t colour) {
    int32_t first = GRAPH_FIRST_COLUMN;
    int32_t last = GRAPH_LAST_COLUMN;
    if ((flags & GRAPH_SCREEN_SPLIT) != 0) {
        if ((flags & GRAPH_SCREEN_RIGHT_HALF) != 0) {
            first = GRAPH_FIRST_COLUMN + GRAPH_SPLIT_SHIFT;
        } else {
            last = GRAPH_LAST_COLUMN_SPLIT;
        }
    }
    graph_screen_line(first, row, last, row, style, colour, flags & ~GRAPH_SCREEN_RIGHT_HALF);
}

void graph_screen_frame_box(int32_t x1, int32_t x2, int32_t y1, int32_t y2, uint8_t colour) {
    // The corners are put in order first, because the loop below relies on x1 and y1 being the
    // smaller ones to grow the box outwards.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // Three nested outlines make a border three pixels thick, centred on the given edges: a left
    // edge at 10 is drawn at 11, 10 and 9. The rows go to the display as given, without the status
    // rows being added.
    for (int32_t d = -1; d <= 1; ++d) {
        ShapeRecord box{};
        box.x1 = x1 - d;
        box.y1 = y1 - d;
        box.x2 = x2 + d;
        box.y2 = y2 + d;
        box.reserved = 2;
        box.kind = SHAPE_BOX;
        box.style = STYLE_PLAIN;
        box.combine = COMBINE_SET;
        PlotCursor cursor{};
        cursor.target = PLOT_TO_VRAM;
        disp_box_outline(&cursor, &box, disp_palette_color(colour), 1, 0, 0);
    }
}

// Fills everything outside the graph area with the code 15 and leaves the area itself untouched.
void graph_plane_mark_border(uint8_t* plane) {
    for (int32_t row = 0; row < GRAPH_PLANE_HEIGHT; ++row) {
        uint8_t* line = plane + row * GRAPH_PLANE_ROW_BYTES;
        if (row < GRAPH_FIRST_ROW || row > GRAPH_LAST_ROW) {
            std::memset(line, 0xFF, GRAPH_PLANE_ROW_BYTES);
            continue;
        }
        line[0] = 0xFF;                          // columns 0, 1
        // Column 2 is the high half of this byte. The low half is column 3, the first of the graph
        // area, so it must be kept; hence |= and not a plain store.
        line[1] |= 0xF0;                         // column 2
        line[GRAPH_PLANE_ROW_BYTES - 1] = 0xFF;  // columns 382, 383
    }
}

// Paints on the display the same border that graph_plane_mark_border fills in a plane; pixels
// inside the graph area are not written.
void graph_screen_frame_pattern() {
    const uint16_t colour = disp_palette_color(GRAPH_TRANSPARENT);
    for (int32_t row = 0; row < GRAPH_PLANE_HEIGHT; ++row) {
        for (int32_t column = 0; column < GRAPH_PLANE_WIDTH; ++column) {
            const bool border = row < GRAPH_FIRST_ROW || row > GRAPH_LAST_ROW ||
                                column < GRAPH_FIRST_COLUMN || column > GRAPH_LAST_COLUMN;
            if (border) {
                disp_vram_put(column, row + DISP_STATUS_ROWS, colour);
            }
        }
    }
}

void graph_picture_blit(const uint8_t* plane) {
    BitmapRecord record{};
    record.x = 0;
    // Puts plane row 0 just below the status rows, matching the offset the pixel functions add.
    record.y = DISP_STATUS_ROWS;
    record.width = GRAPH_PLANE_WIDTH;
    record.height = GRAPH_PLANE_HEIGHT;
    record.pixel_type = BITMAP_CODES4;
    record.data = plane;
    record.transparent = COLOR_NONE;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}

// Draws the name up to and including its first relation sign, then the expression straight after
// it. The label stays on one line: the first character that does not fit ends the drawing, and the
// rest is left out.
void graph_draw_func_name_text(const uint8_t* name, const uint8_t* expression, uint8_t colour_a,
                               uint8_t colour_b, int line) {
    int32_t x = 0;
    const int32_t y = LABEL_ROW + (line == 2 ? LABEL_LINE_SPACING : 0);
    uint8_t c[3];
    const uint8_t* p = name;
    while (*p != 0) {
        p = next_char(p, c);
        if (!label_char(x, y, c, colour_a)) return;
        if (is_relation(c)) break;
    }
    for (p = expression; *p != 0;) {
        p = next_char(p, c);
        // A highlight of 0 switches this off. Only one-byte characters can match, so the second
        // byte of a longer character is never compared.
        const bool highlighted =
            graph_label_highlight != 0 && c[1] == 0 && c[0] == graph_label_highlight;
        if (!label_char(x, y, c, highlighted ? colour_b : colour_a)) return;
    }
}

int graph_list_colour_start(uint8_t colour, int number) {
    switch (colour) {
        case COLOR_BLACK:
            return 4;
        case COLOR_BLUE:
            return 0;
        case COLOR_GREEN:
            return 2;
        case COLOR_RED:
            return 1;
        case COLOR_MAGENTA:
            return 3;
        case COLOR_CYAN:
        case COLOR_YELLOW: {
            static constexpr int by_place[5] = {4, 0, 1, 2, 3};
            // Cyan and yellow take their start from the list's number: 1 starts at blue, 2 at red
            // and 5 at black. Adding 5 after the first remainder keeps a negative number in range,
            // so -1 becomes 4.
            return by_place[((number % 5) + 5) % 5];
        }
        default:
            return 0;
    }
}

uint8_t graph_list_colour(int start, int element) {
    // Elements count from 1, and the colours wrap round: with start 4, element 1 is black and
    // element 2 blue. start + element must be at least 1, or the index turns negative.
    return LIST_COLOURS[(start + element - 1) % 5];
}

// True only when both values are equal and are 0 or one single flag of those listed. Equal
// combinations such as 256 + 512 give false.
bool graph_range_flags_same(uint16_t a, uint16_t b) {
    if (a != b) return false;
    switch (a) {
        case 0:
        case 256:
        case 512:
        case 1024:
        case 2048:
        case 4096:
        case 8192:
            return true;
        default:
            return false;
    }
}

// False only when the two points lie on opposite sides, 256 against 512 or 1024 against 2048.
// Equal flags, a zero or any mixture give true.
bool graph_clip_flags_crossing(uint16_t a, uint16_t b) {
    return !((a == 256 && b == 512) || (a == 512 && b == 256) || (a == 2048 && b == 1024) ||
             (a == 1024 && b == 2048));
}

// Redraws run `element` of entry n, counting from 1, from its stored points. An entry without
// points returns an error before anything is changed; a run number beyond the last draws nothing
// and returns 0.
int graph_func_replay(GraphContext& ctx, int n, int element, uint8_t colour) {
    GraphFuncEntry& e = ctx.funcs->entries[n];
    if (e.run.count == 0) return CALC_ERR_DATA;
    GraphSample local[2] = {};
    GraphSample* saved_work = ctx.work;
    const uint32_t saved_flags = ctx.screen_flags;
    const uint32_t saved_type = e.flags;
    // ctx.work points at a local array from here on, so it has to be restored before any return,
    // or the context would keep a pointer into a dead stack frame.
    ctx.work = local;
    ctx.screen_flags |= GRAPH_SCREEN_NO_DISPLAY;
    // Cleared before graph_ineq_count runs, so that the entry is treated as a plain curve from
    // here until its flags are put back.
    e.flags &= ~(GRAPH_F_INTEGRAL | GRAPH_F_INEQUALITY);
    graph_ineq_count(n, ctx);

    const uint32_t area = ctx.screen_flags;
    const bool plot = (ctx.mode & GRAPH_MODE_PLOT) != 0;
    const bool table = (e.flags & GRAPH_F_TABLE) != 0;
    const bool of_t = (e.flags & GRAPH_F_OF_T) != 0;
    const GraphPointRecord* records = graph_point_store + e.run.first;
    const uint32_t count = e.run.count;
    // The first record of run `element`: an unmarked record after a marked one (or the first).
    uint32_t at = 0;
    int run = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Several marked records in a row start no extra run, since only an unmarked record can
        // begin one.
        const bool starts =
            !graph_point_is_break(records[i]) && (i == 0 || graph_point_is_break(records[i - 1]));
        if (starts && ++run == element) {
            at = i;
            break;
        }
    }
    if (run == element) {
        auto unpack = [&](const GraphPointRecord& r) {
            return GraphSample{static_cast<int16_t>(graph_point_column(r)),
                               static_cast<int16_t>(graph_point_row(r)), graph_point_wide(r), 0,
                               graph_point_narrow(r)};
        };
        GraphSample previous = unpack(records[at]);
        // Restarted so that the dash pattern of a replayed run does not depend on what was drawn
        // before it.
        graph_style_counter = 0;
        // The first point has no predecessor to be joined to, so it is drawn by itself, and only
        // when its narrow clip flags are clear.
        if (previous.narrow == 0) {
            if (table) {
                if (e.plot_only != 0 || e.style != GRAPH_STYLE_THIN) {
                    graph_plot_mark(e.mark, ctx.plane, previous.column, previous.row, e.style, area,
                                    colour);
                } else {
                    graph_plane_set_pixel(previous.row, previous.column, ctx.plane, 0, area,
                                          colour);
                }
                if (e.plot_only == 0) {
                    graph_plot_point_styled(previous.column, previous.row, e.style, area, colour,
                                            ctx.plane);
                }
            } else if (plot) {
                graph_plane_plot_dot3(previous.column, previous.row, ctx.plane, area, colour);
            } else {
                graph_plot_point_styled(previous.column, previous.row, e.style, area, colour,
                                        ctx.plane);
            }
        }
        // The next marked record ends the run, so points of different elements are never joined.
        for (uint32_t i = at + 1; i < count && !graph_point_is_break(records[i]); ++i) {
            const GraphSample current = unpack(records[i]);
            const bool inside_wide = current.wide == 0;
            if (plot) {
                if (inside_wide) {
                    graph_plane_plot_dot3(current.column, current.row, ctx.plane, area, colour);
                }
            } else if (!table && !of_t) {
                // Points outside the area still go to the join, since the segment may cross the
                // area. Only pairs on opposite sides, such as 256 then 512, are left unjoined.
                if (graph_clip_flags_crossing(current.narrow, previous.narrow)) {
                    if ((e.flags & GRAPH_F_OF_Y) != 0) {
                        graph_join_x_samples(ctx, n, current, previous, 1, colour);
                    } else {
                        graph_join_y_samples(ctx, n, current, previous, 1, colour);
                    }
                }
            } else if (inside_wide) {
                if (table && (e.style == GRAPH_STYLE_NORMAL || e.plot_only != 0)) {
                    graph_plot_mark(e.mark, ctx.plane, current.column, current.row, e.style, area,
                                    colour);
                }
                if (!table || e.plot_only == 0) {
                    // For tables and graphs of T a line needs both ends free of wide clip flags.
                    // When the curve comes back into the area, the pattern restarts and the point
                    // is drawn alone.
                    if (previous.wide == 0) {
                        graph_line_pixels(previous.column, previous.row, current.column,
                                          current.row, ctx.plane, e.style, area, colour);
                    } else {
                        graph_style_counter = 0;
                        graph_plot_point_styled(current.column, current.row, e.style, area, colour,
                                                ctx.plane);
                    }
                }
            }
            // Updated for skipped points as well, so each test compares true neighbours of the
            // run.
            previous = current;
        }
    }
    e.flags = saved_type;
    ctx.screen_flags = saved_flags;
    ctx.work = saved_work;
    return 0;
}

// Rebuilds display rows first to last, both included. The second plane must follow the first
// directly in memory, because it is found by adding GRAPH_PLANE_BYTES to the pointer.
void graph_compose_rows(const uint8_t* plane, int32_t first, int32_t last) {
    const uint8_t* second = plane + GRAPH_PLANE_BYTES;
    const bool background = (graph_background.flags & GRAPH_BG_PRESENT) != 0;
    constexpr int32_t PLANE_ROWS = static_cast<int32_t>(GRAPH_PLANE_BYTES / GRAPH_PLANE_ROW_BYTES);
    for (int32_t row = first; row <= last; ++row) {
        if (row < 0 || row >= PLANE_ROWS) {
            // Outside the planes every layer reads 0xFF, which shows palette entry 15.
            for (int32_t column = 0; column < GRAPH_PLANE_WIDTH; ++column) {
                disp_vram_put(column, row + DISP_STATUS_ROWS, disp_palette_color(0xFF));
            }
            continue;
        }
        // A row of the planes at a time, two pixels a byte, straight into Vram: this runs for
        // the label band before every graph's label, thousands of pixels a graph.
        const int32_t base = row * GRAPH_PLANE_ROW_BYTES;
        uint8_t* out = Vram + static_cast<size_t>(row + DISP_STATUS_ROWS) * VRAM_ROW_BYTES;
        for (int32_t i = 0; i < GRAPH_PLANE_ROW_BYTES; ++i) {
            const int32_t offset = base + i;
            const uint8_t front = plane[offset];
            // Without a picture the layer reads as two transparent pixels, so the same two tests
            // below fall through to the second plane.
            const uint8_t picture = background ? graph_background_plane[offset] : 0xFF;
            const uint8_t back = second[offset];
            // The high half of a byte is the left pixel, so it goes first: 0x3F shows code 3 and
            // then 15.
            for (const int shift : {4, 0}) {
                uint8_t code = (front >> shift) & 0x0F;
                // The first layer with a visible code wins, in the order front plane, picture,
                // second plane. Where all three are transparent the pixel is white.
                if (code == GRAPH_TRANSPARENT) code = (picture >> shift) & 0x0F;
                if (code == GRAPH_TRANSPARENT) code = (back >> shift) & 0x0F;
                const uint16_t colour =
                    code == GRAPH_TRANSPARENT ? RGB565_WHITE : disp_palette[code];
                // Vram takes the high byte of a colour first, so 0xF800 is stored as F8, 00.
                out[0] = static_cast<uint8_t>(colour >> 8);
                out[1] = static_cast<uint8_t>(colour);
                out += 2;
            }
        }
        // The writes above go round disp_vram_put, so the row has to be reported as changed here.
        disp_dirty_add(0, row + DISP_STATUS_ROWS, GRAPH_PLANE_WIDTH, 1);
    }
}
