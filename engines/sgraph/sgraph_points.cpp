// The statistical graphs made of points (see sgraph_points.h).
#include "engines/sgraph/sgraph_points.h"

#include "base/busy.h"
#include "base/display.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_dclist.h"
#include "engines/sgraph/sgraph_link.h"
#include "storage/list_attrs.h"

namespace {

// Draws Scatter, xyLine and NPPlot graphs from lists that are already in the slot. Each drawing
// loop takes the points in list order, turns a pair of values into a column and row, picks a
// colour by the point's index and puts a mark or segment into the plane. The colour lists or
// companions are made before the loop, because the loop only reads them. xyLine runs the whole
// Scatter pass first and adds its segments over the marks. A stop inside a loop flushes the
// display, so what was drawn so far stays visible.
constexpr uint8_t MARK_OF_RECORD[] = {GRAPH_MARK_SQUARE, GRAPH_MARK_CROSS};

// The table covers only 0 and 1, so the bound is tested before indexing; 2 and anything larger
// give the hollow square.
uint8_t mark_kind(const StatGraphListRecord& graph) {
    return graph.mark < 2 ? MARK_OF_RECORD[graph.mark] : GRAPH_MARK_HOLLOW;
}

// Element i of both lists: 0, or the read error.
uint16_t read_point(int32_t xs, int32_t ys, int32_t i, BcdNumber& x, BcdNumber& y) {
    const uint32_t index = static_cast<uint32_t>(i);
    // A failed x read ends here with y untouched. Its code is narrowed to the complex-number error
    // or 4, while the code of a failed y read is passed on as it is.
    if (const uint16_t code = stat_list_element_read(index, x, xs)) {
        return code == CALC_ERR_COMPLEX_IN_LIST ? code : uint16_t{CALC_ERR_MEMORY};
    }
    return stat_list_element_read(index, y, ys);
}

// The linked colour of point i of the copies: by the link mode the x colour, the y colour, or
// the colour both share (black, and mixed set, when they differ); black when unreadable.
uint8_t linked_colour(const StatGraphListExt& ext, int32_t xs, int32_t ys, int32_t i, bool& mixed) {
    const uint32_t index = static_cast<uint32_t>(i);
    uint8_t x = COLOR_BLACK;
    uint8_t y = COLOR_BLACK;
    const bool x_read = sgraph_element_colour(xs, index, x) == 0;
    const bool y_read = sgraph_element_colour(ys, index, y) == 0;
    // In the shared mode an unreadable colour counts as a difference: x red with y blue, or with y
    // unreadable, gives black and sets mixed. The other modes leave mixed alone and nothing here
    // clears it, so the caller must start it at false.
    switch (sgraph_link_mode(ext)) {
        case SGRAPH_LINK_X:
            return x_read ? x : uint8_t{COLOR_BLACK};
        case SGRAPH_LINK_Y:
            return y_read ? y : uint8_t{COLOR_BLACK};
        default:
            if (x_read && y_read && x == y) return x;
            mixed = true;
            return COLOR_BLACK;
    }
}

// For leaving a drawing loop early: the marks already in the plane are shown before the code goes
// back to the caller.
int broken_off(int code) {
    graph_display_flush();
    return code;
}

}  // namespace

// The Auto flag wins over the stored colour. With it, point 6 gives (6 - 1) % 5 = 0, Blue again.
// The point must be at least 1, since 0 would index before the cycle's first entry.
uint8_t sgraph_point_colour(const StatGraphListExt& ext, int32_t point) {
    const uint8_t byte = ext.style[SGRAPH_STYLE_COLOUR];
    if ((byte & SGRAPH_COLOUR_AUTO) != 0) {
        return sgraph_five_colour(point);
    }
    // The mask drops the flag bits above the low nibble, leaving a plain colour number.
    return byte & 0x0F;
}

int sgraph_point_colours_ready(int slot, const StatGraphListExt& ext, int32_t n) {
    const int number = sgraph_point_colour_list(slot);
    // Slot 0 has no colour list, so nothing is made and the answer is success.
    return number < 0 ? 0 : sgraph_point_list_ready(number, ext, n);
}

int sgraph_point_list_ready(int number, const StatGraphListExt& ext, int32_t n) {
    return sgraph_dclist_ready(number, n, [&](int32_t i) { return sgraph_point_colour(ext, i); });
}

int sgraph_point_colour_list(int slot) {
    // Slots 1 to 3 give lists 0 to 2. Callers test the sign before using the number.
    return slot >= 1 ? slot - 1 : -1;
}

int sgraph_scatter_marks(int slot, const StatGraphListExt& ext, const StatGraphListRecord& graph,
                         GraphContext& ctx) {
    const int32_t xs = sgraph_slot_list(slot, 5);
    const int32_t ys = sgraph_slot_list(slot, 6);
    const int32_t n = sgraph_pair_length(xs, ys);
    // Without Color Link every point keeps its own colour in the slot's colour list; with it,
    // the points take the colours of the plotted copies' companions, made when missing. (A
    // failure is answered for the screen's one error box: 4 without room, else 22.)
    const bool own = !sgraph_link_on(ext) && sgraph_point_colour_list(slot) >= 0;
    // Slot 0 without Color Link enters neither branch and falls back on the graph's colour in the
    // loop. A failure here returns before anything is drawn.
    if (own) {
        if (const int code = sgraph_point_colours_ready(slot, ext, n)) return code;
    } else if (sgraph_link_on(ext) && n > 0) {
        // Both copies need companions even when the link mode uses one of them, because
        // linked_colour reads both before it looks at the mode.
        for (const int32_t copy : {xs, ys}) {
            if (const int code = sgraph_companion_ready(copy, static_cast<uint32_t>(n))) {
                return code;
            }
        }
    }
    const uint8_t kind = mark_kind(graph);
    (void)busy_arm_break();
    for (int32_t i = 1; i <= n; ++i) {
        if (busy_tick_check_break() != 0) return broken_off(CALC_ERR_BREAK);
        BcdNumber x{};
        BcdNumber y{};
        if (const uint16_t code = read_point(xs, ys, i, x, y)) return broken_off(code);
        int32_t column = 0;
        int32_t row = 0;
        // A point outside the view is skipped without an error. The index still advances, so
        // colours stay tied to list positions: with Auto, point 3 is Green even when point 2 is
        // out of view.
        if (graph_x_to_column(x, ctx.view, column, ctx.screen_flags) != GRAPH_RANGE_IN ||
            graph_y_to_row(ctx.view, row, y) != GRAPH_RANGE_IN) {
            continue;
        }
        // The graph's colour is the fallback. The slot's own list replaces it when its element can
        // be read, and Color Link replaces it outright.
        uint8_t colour = sgraph_point_colour(ext, i);
        uint8_t own_colour = COLOR_BLACK;
        if (own && item_dclist_attr_get(sgraph_point_colour_list(slot), static_cast<uint32_t>(i),
                                        own_colour) == 0) {
            colour = own_colour;
        }
        uint8_t point_kind = kind;
        if (sgraph_link_on(ext)) {
            bool mixed = false;
            colour = linked_colour(ext, xs, ys, i, mixed);
            // A ring instead of the graph's mark shows that the x and y colours of this point
            // disagree.
            if (mixed) point_kind = GRAPH_MARK_RING;
        }
        graph_plot_mark(point_kind, ctx.plane, column, row, GRAPH_PIXEL_FIRST,
                        ctx.screen_flags & 0xFF, colour);
        graph_display_frame();
    }
    graph_display_flush();
    return 0;
}

int sgraph_scatter_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                        const StatGraphListExt& ext) {
    // The emptiness test looks at the graph's source lists, while the marks are drawn from the
    // slot's plotted copies.
    if (sgraph_pair_length(graph.x_list, graph.y_list) == 0) return CALC_ERR_NO_DATA;
    return sgraph_scatter_marks(slot, ext, graph, ctx);
}

int sgraph_xyline_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                       const StatGraphListExt& ext) {
    const int32_t xs = sgraph_slot_list(slot, 5);
    const int32_t ys = sgraph_slot_list(slot, 6);
    const int32_t n = sgraph_pair_length(xs, ys);
    if (n == 0) return CALC_ERR_NO_DATA;
    // The marks pass stops at the first unreadable point or at Break, and then no segment is
    // drawn.
    if (const int code = sgraph_scatter_draw(ctx, slot, graph, ext)) return code;
    const uint32_t area = ctx.screen_flags & 0xFF;
    // held tells whether the previous point can start a segment. If point 3 of 4 is unusable, only
    // the segment from 1 to 2 is drawn: 3 clears held and 4 merely becomes a new start.
    bool held = false;
    int32_t held_column = 0;
    int32_t held_row = 0;
    // Without Color Link each segment keeps its own colour in the slot's colour list.
    const bool own = !sgraph_link_on(ext);
    // The segments' list number is offset from the slot, separate from the numbering used for the
    // marks.
    const int own_list = slot + SGRAPH_DCLIST_XYLINE;
    if (own) {
        if (const int code = sgraph_point_list_ready(own_list, ext, n)) return code;
    }
    (void)busy_arm_break();
    for (int32_t i = 1; i <= n; ++i) {
        if (busy_tick_check_break() != 0) return broken_off(CALC_ERR_BREAK);
        BcdNumber x{};
        BcdNumber y{};
        int32_t column = 0;
        int32_t row = 0;
        // The wide conversions accept points somewhat outside the view, so a segment can run past
        // the edge instead of ending at the last visible point.
        if (read_point(xs, ys, i, x, y) != 0 ||
            graph_x_to_column_wide(x, ctx.view, column, ctx.screen_flags) != GRAPH_RANGE_IN ||
            graph_y_to_row_wide(ctx.view, row, y) != GRAPH_RANGE_IN) {
            held = false;  // the line breaks here
            continue;
        }
        if (held) {
            bool mixed = false;
            // A segment takes the colour of its end point. The first one ends at point 2, so with
            // Auto it is Red.
            uint8_t colour = sgraph_point_colour(ext, i);
            if (own) {
                (void)sgraph_dclist_get(own_list, i, colour);
            } else {
                // Differing x and y colours simply make the segment black; mixed matters only for
                // marks.
                colour = linked_colour(ext, xs, ys, i, mixed);
            }
            graph_line_styled(ctx.plane, area, held_column, held_row, column, row, GRAPH_STYLE_THIN,
                              colour);
        }
        held = true;
        held_column = column;
        held_row = row;
        graph_display_frame();
    }
    graph_display_flush();
    return 0;
}

int sgraph_npplot_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                       const StatGraphListExt& ext) {
    const int32_t data = sgraph_slot_list(slot, 0);
    const int32_t quantiles = sgraph_slot_list(slot, 1);
    const int32_t n = stat_list_size(data);
    const int32_t m = stat_list_size(quantiles);
    // This test must come before the length comparison, so that two empty lists report no data
    // instead of success.
    if (m <= 0 || n <= 0) return CALC_ERR_NO_DATA;
    if (n != m) return 0;
    // The graph's X list carries a colour companion, whichever the link setting.
    const int32_t x_length = stat_list_size(graph.x_list);
    // An empty X list is passed over, as there are no elements to hold colours.
    if (x_length > 0) {
        if (const int code = sgraph_companion_ready(graph.x_list, static_cast<uint32_t>(x_length)))
            return code;
    }
    const uint8_t kind = mark_kind(graph);
    // Without Color Link each point keeps its own colour in the slot's colour list.
    const bool own = !sgraph_link_on(ext);
    const int own_list = slot + SGRAPH_DCLIST_NPPLOT;
    if (own) {
        if (const int code = sgraph_point_list_ready(own_list, ext, n)) return code;
    }
    (void)busy_arm_break();
    for (int32_t i = 1; i <= n; ++i) {
        if (busy_tick_check_break() != 0) return broken_off(CALC_ERR_BREAK);
        BcdNumber x{};
        BcdNumber y{};
        // Unlike a point outside the view, an unreadable one ends the graph with its error.
        if (const uint16_t code = read_point(data, quantiles, i, x, y)) return broken_off(code);
        int32_t column = 0;
        int32_t row = 0;
        if (graph_x_to_column(x, ctx.view, column, ctx.screen_flags) != GRAPH_RANGE_IN ||
            graph_y_to_row(ctx.view, row, y) != GRAPH_RANGE_IN) {
            continue;
        }
        uint8_t colour = sgraph_point_colour(ext, i);
        if (own) {
            (void)sgraph_dclist_get(own_list, i, colour);
        } else if (sgraph_element_colour(graph.x_list, static_cast<uint32_t>(i), colour) != 0) {
            colour = COLOR_BLACK;
        }
        graph_plot_mark(kind, ctx.plane, column, row, GRAPH_PIXEL_FIRST, ctx.screen_flags & 0xFF,
                        colour);
        graph_display_frame();
    }
    graph_display_flush();
    return 0;
}
