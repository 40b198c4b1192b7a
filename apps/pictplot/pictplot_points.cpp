// Markers of the plotted points and the views of the time graphs (see pictplot_points.h).
#include "apps/pictplot/pictplot_points.h"

#include <cstdlib>
#include <cstring>

#include "engines/graph/engine/graph_coords.h"
#include "storage/graph/graph_numbers.h"

namespace {

constexpr int kViewEntries = 18;
constexpr int kRows = PICT_SCREEN_H;
// Columns 191 to 193 lie between the panes, so clipping to these two limits keeps the markers of
// both panes out of them.
constexpr int32_t kRightPaneFirst = 194;
constexpr int32_t kLeftPaneLast = 190;
constexpr uint8_t kBlack = 0;

bool inside(int r, int c, int from, int to) {
    return r >= from && r <= to && c >= from && c <= to;
}

// The plus of the cell: a vertical and a horizontal bar seven pixels wide.
bool in_plus(int r, int c) {
    // Places beyond the cell count as outside, so the outline test may ask for row -1 or column
    // 19, and the ends of the bars are closed.
    if (r < 0 || c < 0 || r >= PICT_MARKER_SIZE || c >= PICT_MARKER_SIZE) return false;
    return std::abs(r - PICT_MARKER_CENTRE) <= 3 || std::abs(c - PICT_MARKER_CENTRE) <= 3;
}

// The layer the drawing goes to.
uint8_t* layer(PictPlotState& state) {
    if (state.plane_copy == nullptr) return nullptr;
    // A non-zero blink_drawing selects the second layer, which starts directly after the first
    // one's 0x9000 bytes: 192 rows of 384 pixels at half a byte each.
    return state.plane_copy + (state.blink_drawing != 0 ? PICT_LAYER_BYTES : 0);
}

// Two pixels share a byte, the even column in the high half, and the neighbour's half must be
// kept: column 5 changes the low half of byte 2 of its row. Nothing is checked here, so the caller
// clips column and row first.
void put(uint8_t* plane, int32_t column, int32_t row, uint8_t code) {
    uint8_t& b = plane[row * GRAPH_PLANE_ROW_BYTES + column / 2];
    b = (column & 1) == 0 ? static_cast<uint8_t>((b & 0x0F) | code << 4)
                          : static_cast<uint8_t>((b & 0xF0) | (code & 0x0F));
}

void set_pane(GraphContext& ctx, uint32_t pane) {
    ctx.screen_flags = (ctx.screen_flags & ~(PICT_PANE | PICT_PANE_RIGHT)) | pane;
    ctx.mode = static_cast<uint8_t>((ctx.mode & ~GRAPH_MODE_KIND_MASK) |
                                    GRAPH_KIND_DUAL << GRAPH_MODE_KIND_SHIFT);
}

}  // namespace

// Indexing from xmin relies on the view being an unbroken run of numbers, which the size assertion
// guards; i is not checked and must be 0 to 17.
BcdNumber& pictplot_view_entry(GraphView& view, int i) {
    static_assert(sizeof(GraphView) == kViewEntries * sizeof(BcdNumber));
    return (&view.xmin)[i];
}

const BcdNumber& pictplot_view_entry(const GraphView& view, int i) {
    return (&view.xmin)[i];
}

int pictplot_marker_pixel(int type, int r, int c) {
    constexpr int m = PICT_MARKER_CENTRE;
    switch (type) {
        case PICT_MARKER_SQUARE:
            return inside(r, c, m - 4, m + 4) && !inside(r, c, m - 3, m + 3);
        case PICT_MARKER_CROSS:
            return inside(r, c, m - 3, m + 3) && (r == c || r + c == 2 * m);
        case PICT_MARKER_FILLED:
            return inside(r, c, m - 3, m + 3);
        // On row 0 the vertical bar covers columns 6 to 12 and all seven are drawn, since row -1
        // is outside; on row 3 only columns 6 and 12 have a neighbour outside.
        case PICT_MARKER_PLUS:
            // The outline of the plus: a pixel of it with a neighbour outside it or the cell.
            return in_plus(r, c) && (!in_plus(r - 1, c) || !in_plus(r + 1, c) ||
                                     !in_plus(r, c - 1) || !in_plus(r, c + 1));
        case PICT_MARKER_DOUBLE_CROSS:
            return inside(r, c, 0, PICT_MARKER_SIZE - 1) &&
                   (std::abs(r - c) <= 1 || std::abs(r + c - 2 * m) <= 1);
        default:
            return 0;
    }
}

void pictplot_marker_draw(PictPlotState& state, int32_t column, int32_t row, int colour) {
    uint8_t* plane = layer(state);
    if (plane == nullptr) return;
    const uint32_t pane = state.gctx != nullptr ? state.gctx->screen_flags : 0;
    int32_t first = 0;
    int32_t last = PICT_SCREEN_W - 1;
    // The right pane is known by its flag but the left one by the axis mode, so on a time graph
    // the limit of 190 holds whenever the right bit is clear.
    if ((pane & PICT_PANE_RIGHT) != 0) {
        first = kRightPaneFirst;
    } else if (state.axis_mode != PICT_AXIS_PICTURE) {
        last = kLeftPaneLast;
    }
    const uint8_t code =
        colour >= 0 && colour < PICT_MARKER_COLOURS ? static_cast<uint8_t>(colour) : kBlack;
    for (int r = 0; r < PICT_MARKER_SIZE; ++r) {
        // Clipping works pixel by pixel: a centre on row 4 puts the top of the cell at -5, so its
        // first five rows are skipped and the rest is still drawn.
        const int32_t y = row - PICT_MARKER_CENTRE + r;
        if (y < 0 || y >= kRows) continue;
        for (int c = 0; c < PICT_MARKER_SIZE; ++c) {
            const int32_t x = column - PICT_MARKER_CENTRE + c;
            if (x < first || x > last) continue;
            if (pictplot_marker_pixel(state.set_plot_type, r, c) != 0) put(plane, x, y, code);
        }
    }
}

// Each list entry becomes a screen position through the context's current view, so the view and
// the pane bits must be set before the call. With no points it returns before the clearing, and
// the layer stays as it was.
void pictplot_draw_background(PictPlotState& state) {
    if (state.point_count == 0 || state.gctx == nullptr) return;
    GraphContext& ctx = *state.gctx;
    const uint32_t pane = ctx.screen_flags & (PICT_PANE | PICT_PANE_RIGHT);
    PictList across = PICT_LIST_X;
    PictList up = PICT_LIST_Y;
    const bool right = pane == (PICT_PANE | PICT_PANE_RIGHT);
    if (right) {
        across = PICT_LIST_T;
        up = state.axis_mode == PICT_AXIS_TX ? PICT_LIST_X : PICT_LIST_Y;
    }
    const GraphView saved = ctx.view;
    // Both panes share one layer: clearing it for the right pane would wipe the markers of the
    // left, so the left pane has to be drawn first.
    if ((pane & PICT_PANE_RIGHT) == 0) {
        if (uint8_t* plane = layer(state)) std::memset(plane, 0xFF, PICT_LAYER_BYTES);
    }
    const int n = state.point_count < state.len_t ? state.point_count : state.len_t;
    for (int i = 1; i <= n; ++i) {
        // The moved point is left out of the second layer only and stays in the first, so the two
        // layers differ at that marker.
        if (state.moving != 0 && i == state.cur_point && state.blink_drawing != 0) continue;
        BcdNumber h{};
        BcdNumber v{};
        BcdNumber colour{};
        if (pictplot_list_get(across, static_cast<uint32_t>(i), h) != 0 ||
            pictplot_list_get(up, static_cast<uint32_t>(i), v) != 0) {
            continue;
        }
        int32_t code = kBlack;
        // A missing or unreadable colour costs the point only its colour, while a missing
        // coordinate above drops the point.
        if (pictplot_list_get(PICT_LIST_COLOUR, static_cast<uint32_t>(i), colour) != 0 ||
            graph_number_to_int(colour, code) != 0) {
            code = kBlack;
        }
        int32_t column = 0;
        int32_t row = 0;
        if (graph_x_to_column(h, ctx.view, column, ctx.screen_flags) != GRAPH_RANGE_IN ||
            graph_y_to_row(ctx.view, row, v) != GRAPH_RANGE_IN) {
            continue;
        }
        if (right) column += GRAPH_SPLIT_SHIFT;
        pictplot_marker_draw(state, column, row, code);
    }
    if ((pane & PICT_PANE) != 0) ctx.view = saved;
}

// On a time graph two passes fill the same layer. The left pane uses pane_view with moving off, so
// the current point is not skipped there; the right pane uses the time view with moving as asked,
// so it can be. The context is left with the right pane's bits and view. The picture screen needs
// one pass in the view already set.
void pictplot_redraw(int blink, int point) {
    PictPlotState* s = pictplot_state;
    if (s == nullptr || s->gctx == nullptr) return;
    PictPlotState& state = *s;
    const uint32_t on = blink != 0 ? 1 : 0;
    state.blink_drawing = on;
    if (state.axis_mode != PICT_AXIS_PICTURE) {
        GraphContext& ctx = *state.gctx;
        state.moving = 0;
        state.blink_on = 0;
        ctx.view = state.pane_view;
        set_pane(ctx, PICT_PANE);
        pictplot_draw_background(state);
        state.moving = on;
        state.blink_on = on;
        state.blink_drawing = on;
        state.cur_point = static_cast<uint16_t>(point);
        pictplot_graph_view_set(state);
        set_pane(ctx, PICT_PANE | PICT_PANE_RIGHT);
        pictplot_draw_background(state);
        return;
    }
    state.cur_point = static_cast<uint16_t>(point);
    state.moving = on;
    state.blink_on = on;
    pictplot_draw_background(state);
}

void pictplot_view_defaults(PictPlotState& state) {
    state.t_axis.tmin = gnum_text("-6.3");
    state.t_axis.tmax = gnum_text("6.3");
    state.t_axis.tscale = gnum_text("1");
    // A T-X graph keeps its vertical range in the X entries; pictplot_graph_view_set moves it to
    // the Y entries of the context's view.
    const int first = state.axis_mode == PICT_AXIS_TX ? 0 : 5;
    pictplot_view_entry(state.range_view, first) = gnum_text("-3.1");
    pictplot_view_entry(state.range_view, first + 1) = gnum_text("3.1");
    pictplot_view_entry(state.range_view, first + 2) = gnum_text("1");
    pictplot_time_axis_update(state);
}

void pictplot_time_axis_update(PictPlotState& state) {
    PictTimeAxis& t = state.t_axis;
    const BcdNumber span = gnum_clean(gnum_sub(t.tmax, t.tmin));
    t.tdot = gnum_clean(gnum_div(span, gnum_int(GRAPH_X_STEPS)));
    t.tvdot = gnum_clean(gnum_div(span, gnum_int(GRAPH_Y_STEPS)));
}

void pictplot_graph_view_set(PictPlotState& state) {
    if (state.gctx == nullptr || state.axis_mode == PICT_AXIS_PICTURE) return;
    GraphView& v = state.gctx->view;
    const GraphView& r = state.range_view;
    pictplot_view_entry(v, 0) = state.t_axis.tmin;
    pictplot_view_entry(v, 1) = state.t_axis.tmax;
    pictplot_view_entry(v, 3) = state.t_axis.tdot;
    pictplot_view_entry(v, 4) = state.t_axis.tvdot;
    // T-Y copies the Y range with its stored scale and dot. T-X has to work out the dot, because
    // its X limits become the vertical ones: -3.1 to 3.1 gives 6.2 / 186, about 0.0333.
    if (state.axis_mode == PICT_AXIS_TY) {
        for (int i = 5; i <= 8; ++i) pictplot_view_entry(v, i) = pictplot_view_entry(r, i);
        return;
    }
    pictplot_view_entry(v, 5) = pictplot_view_entry(r, 0);
    pictplot_view_entry(v, 6) = pictplot_view_entry(r, 1);
    const BcdNumber span =
        gnum_clean(gnum_sub(pictplot_view_entry(r, 1), pictplot_view_entry(r, 0)));
    pictplot_view_entry(v, 8) = gnum_clean(gnum_div(span, gnum_int(GRAPH_Y_STEPS)));
}

void pictplot_view_restore(PictPlotState& state) {
    if (state.gctx == nullptr) return;
    GraphView& v = state.gctx->view;
    const GraphView& r = state.range_view;
    if (state.axis_mode == PICT_AXIS_PICTURE) {
        v = state.pict_view;
        return;
    }
    // Both time graphs put time into entries 0, 1 and 3, so these are put back in either case. T-X
    // also put X limits into the Y entries, which are therefore added; T-Y had filled them from
    // range_view, the same source as here. Places holding -1 are skipped.
    int entries[6] = {0, 1, 3, -1, -1, -1};
    if (state.axis_mode == PICT_AXIS_TX || state.split_mode == 2) {
        entries[3] = 5;
        entries[4] = 6;
        entries[5] = 8;
    }
    for (int i : entries) {
        if (i >= 0) pictplot_view_entry(v, i) = pictplot_view_entry(r, i);
    }
}
