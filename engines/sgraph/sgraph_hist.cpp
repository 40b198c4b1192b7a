// The histogram graphs (see sgraph_hist.h).
#include "engines/sgraph/sgraph_hist.h"

#include <algorithm>

#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/sgraph/sgraph_dclist.h"
#include "engines/sgraph/sgraph_hist_pair.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_points.h"
#include "storage/graph/graph_numbers.h"
#include "storage/stat_conditions.h"

namespace {

// Turns the classes held in a slot's two lists, the class starts and the frequencies, into bars or
// into joined squares on the graph plane. Both draw functions check the class count, read the
// stored start and width, prepare the per-class colour lists when Color Link is off, and then walk
// the classes with a Break check for each. Coordinates pass through the clamped conversions, and
// their range flags travel with them so that the painting code can leave out sides, points or
// whole bars. Once Break is armed, the draw functions leave through stopped(), which flushes the
// display.
constexpr int32_t FAR_LEFT = -381;
constexpr int32_t FAR_RIGHT = 765;
constexpr int32_t FAR_ABOVE = -189;
constexpr int32_t FAR_BELOW = 381;
constexpr uint8_t AXES_OFF = 1;
// Style bytes of the histogram: area colour (high nibble of 12), paint flags (13: bit 0 Lighter,
// bit 1 Auto), border colour (high nibble of 13), border Clear (bit 0 of 14).
constexpr int STYLE_HIST_AREA = 12;
constexpr int STYLE_HIST_FLAGS = 13;
constexpr int STYLE_HIST_CLEAR = 14;
constexpr uint8_t HIST_LIGHTER = 0x01;
constexpr uint8_t HIST_AUTO = 0x02;
// Broken: a point is 4 × 4 filled 7 × 7 squares, a 10 × 10 square.
constexpr int32_t SQUARE_FROM = -2;
// Both ends are included: the offsets -2, -1, 0 and 1 spread a 7-pixel square by three more
// pixels, hence 10.
constexpr int32_t SQUARE_TO = 1;

// Tests a mask, so several flags may be OR-ed together first. A coordinate that is merely off an
// edge passes, because its far position can still be used for drawing.
constexpr bool failed_conversion(uint16_t clip) {
    return (clip & (GRAPH_RANGE_X_NAN | GRAPH_RANGE_Y_NAN)) != 0;
}

// The classes of the slot: 0 with their number (0 when the two lists differ), or 77.
int class_count(int slot, int32_t& n) {
    // Lists of 5 and 4 elements give n = 0 with the result 0: the draw loops then run over no
    // class and report no error. The caller must therefore look at n as well as at the result.
    n = stat_list_size(sgraph_slot_list(slot, 0));
    const int32_t m = stat_list_size(sgraph_slot_list(slot, 1));
    if (m <= 0 || n <= 0) return CALC_ERR_NO_DATA;
    if (n != m) n = 0;
    return 0;
}

// Elements count from 1. The start is read first, so it may already be written when the frequency
// fails; use neither value unless the result is 0.
uint16_t class_values(int slot, int32_t k, BcdNumber& start, BcdNumber& frequency) {
    if (stat_list_element_read(static_cast<uint32_t>(k), start, sgraph_slot_list(slot, 0)) != 0 ||
        stat_list_element_read(static_cast<uint32_t>(k), frequency, sgraph_slot_list(slot, 1)) !=
            0) {
        return CALC_ERR_NO_DATA;
    }
    return 0;
}

// The paint styles of a bar: solid, Lighter (the pixels whose column and row have the same
// parity), and mixed (2 × 2 squares of the colour and white).
constexpr int PAINT_LIGHTER = 1;
constexpr int PAINT_MIXED = 2;

// Mixed at column 4, row 2 gives 2 + 1 = 3, odd, so white; at column 4, row 0 it gives 2, so the
// colour. Lighter needs no case here because the fill loops skip its gaps before asking, which
// leaves those pixels untouched instead of white.
uint8_t paint_colour(int paint_style, int32_t column, int32_t row, uint8_t colour) {
    if (paint_style == PAINT_MIXED && ((column / 2 + row / 2) & 1) != 0) return COLOR_WHITE;
    return colour;
}

// The bar of a linked class: its data's colour, Lighter; mixed colours in black and white.
void linked_bar(int shared, uint8_t& area, int& paint, uint8_t& border, bool& clear) {
    // With no linked data the caller's values stay, so the bar keeps the graph's own look,
    // including its Clear setting.
    if (shared == SGRAPH_CLASS_EMPTY) return;
    // A linked bar is outlined even when the graph's border is set to Clear.
    clear = false;
    if (shared == SGRAPH_CLASS_MIXED) {
        area = COLOR_BLACK;
        paint = PAINT_MIXED;
        border = COLOR_BLACK;
        return;
    }
    area = static_cast<uint8_t>(shared);
    paint = PAINT_LIGHTER;
    border = area;
}

// Passes the code through unchanged, so that the finished graph, an error and a Break all end with
// the same flush.
int stopped(int code) {
    graph_display_flush();
    return code;
}

}  // namespace

// The far columns lie well beyond both edges, so a bar that starts off the area still covers every
// column up to its other side. Results other than exactly left or right keep the column the wide
// conversion gave.
uint16_t sgraph_x_to_column_clamped(const GraphContext& ctx, int32_t& column, const BcdNumber& x) {
    const uint16_t clip = graph_x_to_column_wide(x, ctx.view, column, ctx.screen_flags);
    if (clip == GRAPH_RANGE_LEFT) column = FAR_LEFT;
    if (clip == GRAPH_RANGE_RIGHT) column = FAR_RIGHT;
    return clip;
}

// Rows grow downwards, which is why the far row above is the negative one.
uint16_t sgraph_y_to_row_clamped(const BcdNumber& y, int32_t& row, const GraphContext& ctx) {
    const uint16_t clip = graph_y_to_row_wide(ctx.view, row, y);
    if (clip == GRAPH_RANGE_ABOVE) row = FAR_ABOVE;
    if (clip == GRAPH_RANGE_BELOW) row = FAR_BELOW;
    return clip;
}

void sgraph_hist_bar_paint(GraphContext& ctx, int32_t left, uint16_t left_clip, int32_t top,
                           uint16_t top_clip, int32_t right, uint16_t right_clip, int32_t baseline,
                           uint16_t baseline_clip, int paint_style, uint8_t area_colour,
                           uint8_t border_colour, bool border_clear) {
    if (failed_conversion(left_clip | right_clip | top_clip | baseline_clip)) return;
    // The edges may arrive in either order; the fill loop below needs the smaller column first.
    if (right < left) std::swap(left, right);
    const uint32_t area = ctx.screen_flags & 0xFF;
    // The fill walks from the top towards the baseline, whichever side it is on. Top 50 and
    // baseline 100 fill rows 50 to 99; top 120 and baseline 100 fill rows 120 down to 101. The
    // baseline row itself is never filled.
    const int32_t step = top < baseline ? 1 : -1;
    if (top != baseline) {
        // Far columns are cut to the plane for the fill only; left and right keep their values for
        // the outline.
        const int32_t from = std::max(left, GRAPH_FIRST_COLUMN);
        const int32_t to = std::min(right, GRAPH_LAST_COLUMN);
        for (int32_t c = from; c <= to; ++c) {
            for (int32_t r = top; r != baseline; r += step) {
                // Column 10 keeps row 8 and skips row 7. Parity is taken from the screen position,
                // not from the bar's corner, so the checker runs on evenly across neighbouring
                // bars.
                if (paint_style == PAINT_LIGHTER && (c & 1) != (r & 1)) continue;
                graph_plane_set_pixel(r, c, ctx.plane, GRAPH_PIXEL_SECOND, area,
                                      paint_colour(paint_style, c, r, area_colour));
            }
        }
    }
    if (border_clear) return;
    const auto line = [&](int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
        graph_line_styled(ctx.plane, area, c1, r1, c2, r2, GRAPH_STYLE_THIN, border_colour);
    };
    line(left, top, right, top);
    if (system_state.axes == AXES_OFF) line(left, baseline, right, baseline);
    // The sides stop where the fill stops: with the top at 50 and the baseline at 100 they end at
    // row 99, leaving row 100 to the axis or to the baseline edge above.
    const int32_t last_side_row = baseline - step;
    // A side whose column was clipped is left out, since the bar really goes on beyond the area
    // there.
    if (left_clip == GRAPH_RANGE_IN) line(left, top, left, last_side_row);
    if (right_clip == GRAPH_RANGE_IN) line(right, top, right, last_side_row);
}

int sgraph_fill_bar_columns(GraphContext& ctx, int32_t left, uint16_t left_clip, int32_t row_a,
                            uint16_t a_clip, int32_t right, uint16_t right_clip, int32_t row_b,
                            uint16_t b_clip, int paint_style, uint8_t area_colour,
                            uint8_t border_colour, bool border_clear) {
    const uint16_t clips = static_cast<uint16_t>(left_clip | right_clip | a_clip | b_clip);
    if (failed_conversion(clips)) return clips;
    // 16 and 17: solid and Lighter into the first plane, with no outline.
    const bool first_plane =
        paint_style == SGRAPH_PAINT_FIRST_PLANE || paint_style == SGRAPH_PAINT_FIRST_PLANE_LIGHTER;
    // 16 becomes 0 (solid) and 17 becomes 1 (Lighter), so one fill loop serves both planes.
    const int style = first_plane ? paint_style - SGRAPH_PAINT_FIRST_PLANE : paint_style;
    const uint8_t plane = first_plane ? GRAPH_PIXEL_FIRST : GRAPH_PIXEL_SECOND;
    if (right < left) std::swap(left, right);
    if (row_b < row_a) std::swap(row_a, row_b);
    const uint32_t area = ctx.screen_flags & 0xFF;
    const int32_t from = std::max(left, GRAPH_FIRST_COLUMN);
    const int32_t to = std::min(right, GRAPH_LAST_COLUMN);
    // Only the fill uses the cut rows. The horizontal edges below are drawn at row_a and row_b
    // themselves, so a row off the area does not produce a false edge at the border.
    const int32_t top = std::max(row_a, GRAPH_FIRST_ROW);
    const int32_t bottom = std::min(row_b, GRAPH_LAST_ROW);
    for (int32_t c = from; c <= to; ++c) {
        for (int32_t r = top; r <= bottom; ++r) {
            if (style == PAINT_LIGHTER && (c & 1) != (r & 1)) continue;
            graph_plane_set_pixel(r, c, ctx.plane, plane, area,
                                  paint_colour(style, c, r, area_colour));
        }
    }
    // The range flags are dropped for these two styles, so a caller learns nothing about clipping
    // from this result.
    if (first_plane) return paint_style;
    if (border_clear) return clips;
    const auto line = [&](int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
        graph_line_styled(ctx.plane, area, c1, r1, c2, r2, GRAPH_STYLE_THIN, border_colour);
    };
    line(left, row_a, right, row_a);
    line(left, row_b, right, row_b);
    if (left_clip == GRAPH_RANGE_IN) line(left, row_a, left, row_b);
    if (right_clip == GRAPH_RANGE_IN) line(right, row_a, right, row_b);
    return clips;
}

// The colour is fixed before index moves. Frequencies 3, 0, 5 with index starting at 0 give
// entries 1, 2, 2 and leave index at 2. Call it once per class in rising order with the same
// index; a class that cannot be read does not advance it.
uint8_t sgraph_hist_auto_colour(int slot, int32_t k, int& index) {
    const uint8_t colour = sgraph_six_colour(index + 1);
    BcdNumber start{};
    BcdNumber frequency{};
    if (class_values(slot, k, start, frequency) == 0 && !gnum_is_zero(frequency)) ++index;
    return colour;
}

int sgraph_hist_colour_lists_ready(int slot, const StatGraphListExt& ext, int32_t n) {
    // A flags byte of 0x13 means border colour 1 with Lighter and Auto both on.
    const uint8_t flags = ext.style[STYLE_HIST_FLAGS];
    const uint8_t area = ext.style[STYLE_HIST_AREA] >> 4;
    // Auto: the cycle advances past the classes that hold data, so an empty class takes the
    // colour of the next one that does.
    int auto_index = 0;
    // In Auto each call may change auto_index, so the colours come out right only when classes are
    // asked for one by one from 1 upwards.
    const auto area_of = [&](int32_t k) {
        return (flags & HIST_AUTO) == 0 ? area : sgraph_hist_auto_colour(slot, k, auto_index);
    };
    const uint8_t paint = flags & HIST_LIGHTER;
    const uint8_t border = flags >> 4;
    const uint8_t clear = ext.style[STYLE_HIST_CLEAR] & 0x01;
    int code = sgraph_dclist_ready(slot + SGRAPH_DCLIST_HIST_AREA, n, area_of);
    // The first failing list ends the chain and its code is returned; lists handled before it are
    // not undone.
    if (code == 0) {
        code =
            sgraph_dclist_ready(slot + SGRAPH_DCLIST_HIST_PAINT, n, [&](int32_t) { return paint; });
    }
    if (code == 0) {
        code = sgraph_dclist_ready(slot + SGRAPH_DCLIST_HIST_BORDER, n,
                                   [&](int32_t) { return border; });
    }
    if (code == 0) {
        code =
            sgraph_dclist_ready(slot + SGRAPH_DCLIST_HIST_CLEAR, n, [&](int32_t) { return clear; });
    }
    return code;
}

int sgraph_hist_draw(GraphContext& ctx, const StatGraphListExt& ext, int slot,
                     const StatGraphListRecord& graph) {
    BcdNumber start{};
    BcdNumber width{};
    // Only the width is used here, for the right edge of the last class; the other edges come from
    // the slot's list.
    if (sgraph_hist_pair_read(graph_profile(ctx), start, width) != 0) return CALC_ERR_MEMORY;
    int32_t n = 0;
    if (const int code = class_count(slot, n)) return code;
    const uint8_t flags = ext.style[STYLE_HIST_FLAGS];
    const uint8_t area_colour = ext.style[STYLE_HIST_AREA] >> 4;
    const uint8_t border = flags >> 4;
    const bool clear = (ext.style[STYLE_HIST_CLEAR] & 0x01) != 0;
    const int paint = (flags & HIST_LIGHTER) != 0 ? 1 : 0;
    int32_t baseline = 0;
    // y = 0 is the same for all bars, so it is converted once before the loop.
    const uint16_t baseline_clip = sgraph_y_to_row_clamped(BcdNumber{}, baseline, ctx);
    int auto_index = 0;  // advances past the classes that hold data
    // Without Color Link each class keeps its own colours in the slot's colour lists.
    const bool own = !sgraph_link_on(ext);
    if (own && n > 0) {
        if (const int code = sgraph_hist_colour_lists_ready(slot, ext, n)) return code;
    }
    (void)busy_arm_break();
    for (int32_t k = 1; k <= n; ++k) {
        if (busy_tick_check_break() != 0) return stopped(CALC_ERR_BREAK);
        BcdNumber low{};
        BcdNumber frequency{};
        if (const uint16_t code = class_values(slot, k, low, frequency)) return stopped(code);
        BcdNumber high{};
        // A class ends where the next one starts, so neighbouring bars share an edge column. The
        // last has no successor: starts 0, 5, 10 with width 5 make it run from 10 to 15.
        if (k < n) {
            BcdNumber unused{};
            if (const uint16_t code = class_values(slot, k + 1, high, unused)) return stopped(code);
        } else {
            high = gnum_clean(gnum_add(low, width));
        }
        uint8_t colour =
            (flags & HIST_AUTO) != 0 ? sgraph_hist_auto_colour(slot, k, auto_index) : area_colour;
        // With the axes off an empty class still reaches the painter, because its outline supplies
        // that stretch of the baseline.
        if (gnum_is_zero(frequency) && system_state.axes != AXES_OFF) continue;
        uint8_t bar_border = border;
        bool bar_clear = clear;
        int bar_paint = paint;
        if (!own) {
            linked_bar(sgraph_class_colour(graph, ext, low, high), colour, bar_paint, bar_border,
                       bar_clear);
        } else {
            // An element that cannot be read keeps the graph's own setting.
            uint8_t value = 0;
            (void)sgraph_dclist_get(slot + SGRAPH_DCLIST_HIST_AREA, k, colour);
            if (sgraph_dclist_get(slot + SGRAPH_DCLIST_HIST_PAINT, k, value)) bar_paint = value & 1;
            (void)sgraph_dclist_get(slot + SGRAPH_DCLIST_HIST_BORDER, k, bar_border);
            // Only the exact value 1 means Clear, while the paint element above is judged by its
            // lowest bit.
            if (sgraph_dclist_get(slot + SGRAPH_DCLIST_HIST_CLEAR, k, value))
                bar_clear = value == 1;
        }
        int32_t left = 0;
        int32_t right = 0;
        int32_t top = 0;
        const uint16_t left_clip = sgraph_x_to_column_clamped(ctx, left, low);
        const uint16_t right_clip = sgraph_x_to_column_clamped(ctx, right, high);
        const uint16_t top_clip = sgraph_y_to_row_clamped(frequency, top, ctx);
        sgraph_hist_bar_paint(ctx, left, left_clip, top, top_clip, right, right_clip, baseline,
                              baseline_clip, bar_paint, colour, bar_border, bar_clear);
        graph_display_frame();
    }
    return stopped(0);
}

int sgraph_broken_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                       const StatGraphListExt& ext) {
    int32_t n = 0;
    if (const int code = class_count(slot, n)) return code;
    BcdNumber start{};
    BcdNumber width{};
    if (sgraph_hist_pair_read(graph_profile(ctx), start, width) != 0) return CALC_ERR_MEMORY;
    // Points sit at start plus half the width: a class from 10 with width 4 is plotted at x = 12.
    // Unlike the bars, the next class's start plays no part.
    const BcdNumber half = gnum_div(width, gnum_int(2));
    const uint32_t area = ctx.screen_flags & 0xFF;
    // True while the previous class was plotted, so that its position can be joined to the next.
    bool held = false;
    int32_t held_column = 0;
    int32_t held_row = 0;
    // Without Color Link each class point keeps its own colour in the slot's colour list.
    const bool own = !sgraph_link_on(ext);
    const int own_list = slot + SGRAPH_DCLIST_BROKEN;
    if (own && n > 0) {
        // Auto: the colours advance over the classes that hold data.
        const bool automatic = (ext.style[SGRAPH_STYLE_COLOUR] & SGRAPH_COLOUR_AUTO) != 0;
        // An existing list is never recoloured by the Auto cycle, which keeps colours already set
        // for single points.
        const int code = automatic && !sgraph_dclist_exists(own_list)
                             ? sgraph_broken_auto_colours(graph_profile(ctx), graph, slot)
                             : sgraph_point_list_ready(own_list, ext, n);
        if (code != 0) return code;
    }
    (void)busy_arm_break();
    for (int32_t k = 1; k <= n; ++k) {
        if (busy_tick_check_break() != 0) return stopped(CALC_ERR_BREAK);
        BcdNumber low{};
        BcdNumber frequency{};
        if (const uint16_t code = class_values(slot, k, low, frequency)) return stopped(code);
        int32_t column = 0;
        int32_t row = 0;
        // Any range flag drops the point. If class 3 of 5 is off the area, lines join 1 to 2 and 4
        // to 5 only.
        if (sgraph_x_to_column_clamped(ctx, column, gnum_clean(gnum_add(low, half))) != 0 ||
            sgraph_y_to_row_clamped(frequency, row, ctx) != 0) {
            held = false;
            continue;
        }
        uint8_t colour = sgraph_point_colour(ext, k);
        bool mixed = false;
        if (own) (void)sgraph_dclist_get(own_list, k, colour);
        if (!own) {
            // An empty class takes the colour of the next class that has data.
            int shared = SGRAPH_CLASS_EMPTY;
            // Looks ahead without moving k. If no later class has data, or one cannot be read, the
            // value stays empty.
            for (int32_t j = k; j <= n && shared == SGRAPH_CLASS_EMPTY; ++j) {
                BcdNumber from{};
                BcdNumber unused{};
                if (class_values(slot, j, from, unused) != 0) break;
                const BcdNumber to = gnum_clean(gnum_add(from, width));
                shared = sgraph_class_colour(graph, ext, from, to);
            }
            mixed = shared == SGRAPH_CLASS_MIXED;
            // A negative result stands for no single colour and falls back to black.
            colour = shared >= 0 ? static_cast<uint8_t>(shared) : uint8_t{COLOR_BLACK};
        }
        if (mixed) {
            graph_plot_mark(GRAPH_MARK_RING, ctx.plane, column, row, GRAPH_PIXEL_FIRST, area,
                            COLOR_BLACK);
        } else {
            for (int32_t i = SQUARE_FROM; i <= SQUARE_TO; ++i) {
                for (int32_t j = SQUARE_FROM; j <= SQUARE_TO; ++j) {
                    graph_plot_mark(GRAPH_MARK_SQUARE, ctx.plane, column + i, row + j,
                                    GRAPH_PIXEL_FIRST, area, colour);
                }
            }
        }
        // The joining line takes the colour of its later point.
        if (held) {
            graph_line_styled(ctx.plane, area, held_column, held_row, column, row, GRAPH_STYLE_THIN,
                              colour);
        }
        held = true;
        held_column = column;
        held_row = row;
        graph_display_frame();
    }
    return stopped(0);
}

int sgraph_broken_auto_colours(const GraphProfile& profile, const StatGraphListRecord& graph,
                               int slot) {
    int32_t n = 0;
    if (class_count(slot, n) != 0 || n <= 0) return CALC_ERR_NO_DATA;
    // The X data are needed as well as the frequencies, to tell whether a class of frequency zero
    // really holds no datum.
    const int32_t data = stat_list_size(graph.x_list);
    if (data <= 0) return CALC_ERR_NO_DATA;
    BcdNumber start{};
    BcdNumber width{};
    if (sgraph_hist_pair_read(profile, start, width) != 0) return CALC_ERR_MEMORY;
    const int number = slot + SGRAPH_DCLIST_BROKEN;
    if (!sgraph_dclist_exists(number)) {
        if (const int code = sgraph_dclist_make(number, n)) return code;
    }
    (void)busy_arm_break();
    int index = 0;
    // Black remains only when the sole class has frequency zero.
    uint8_t previous = COLOR_BLACK;
    for (int32_t k = 1; k <= n; ++k) {
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
        // Taken before index moves, so the class that advances the cycle still gets the current
        // entry.
        uint8_t colour = sgraph_five_colour(index + 1);
        BcdNumber frequency{};
        if (stat_list_element_read(static_cast<uint32_t>(k), frequency,
                                   sgraph_slot_list(slot, 1)) != 0) {
            return CALC_ERR_MEMORY;
        }
        if (!gnum_is_zero(frequency)) {
            ++index;
        } else if (k < n) {
            // A class of frequency zero: the cycle goes on only when a datum lies inside it.
            const BcdNumber low_end = gnum_clean(gnum_add(start, gnum_mul(gnum_int(k - 1), width)));
            const BcdNumber high_end = gnum_clean(gnum_add(start, gnum_mul(gnum_int(k), width)));
            for (int32_t i = 1; i <= data; ++i) {
                BcdNumber x{};
                if (stat_list_element_read(static_cast<uint32_t>(i), x, graph.x_list) != 0) {
                    return CALC_ERR_NO_DATA;
                }
                // The lower bound belongs to the class and the upper does not, so a datum on a
                // boundary counts once. One hit is enough, hence the break.
                if (!gnum_lt(x, low_end) && gnum_lt(x, high_end)) {
                    ++index;
                    break;
                }
            }
        } else {
            colour = previous;
        }
        if (const int code = sgraph_dclist_set(number, k, colour)) return code;
        previous = colour;
    }
    return 0;
}
