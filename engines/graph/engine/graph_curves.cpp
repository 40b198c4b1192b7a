// Single-graph drawers: sampling, joins, refinement at the view's edges, shading hooks.
#include "engines/graph/engine/graph_curves.h"

#include "base/busy.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_points.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/engine/graph_utils.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "storage/graph/graph_numbers.h"

namespace {

// Integral shading runs through the same state values as a domain, under the same mask
// GRAPH_DOMAIN_STATE. Both move forward from BEFORE through INSIDE to this last value, so columns
// have to be handed over in drawing order.
constexpr uint8_t SHADE_FINISHED = GRAPH_DOMAIN_PAST;
constexpr uint8_t INEQ_FILL_INTERSECTION = 0;
// Rows 3 to 17 are the ones band_flags treats apart while the label field of the mode byte is 1.
constexpr int32_t LABEL_BAND_LAST_ROW = 17;
// Both bounds are exclusive: graph_t_range refuses a quotient equal to either, before the step
// count goes into 16 bits.
constexpr int16_t T_STEPS_LOW = -32768;
constexpr int16_t T_STEPS_HIGH = 32767;
constexpr uint8_t TOKEN_X = 0x90;

GraphFuncEntry& entry_of(GraphContext& ctx, int n) {
    return ctx.funcs->entries[n];
}

// Turns the answer of graph_clip_flags_crossing round. Where this is true for a pair of samples,
// curve_sample neither records the new one nor draws a join to it, though the new sample still
// becomes the previous one.
bool opposite(uint16_t a, uint16_t b) {
    return !graph_clip_flags_crossing(a, b);
}

int32_t last_column(uint32_t flags) {
    return (flags & GRAPH_SCREEN_SPLIT) != 0 ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
}

// Gives a pixel that a line has reached the same narrow flags that a converted y would have. The
// pixels between two samples have no sample of their own, and the shading hooks need a flag for
// them.
uint16_t row_flags(int32_t row) {
    if (row < GRAPH_FIRST_ROW) return GRAPH_RANGE_ABOVE;
    if (row > GRAPH_LAST_ROW) return GRAPH_RANGE_BELOW;
    return GRAPH_RANGE_IN;
}

uint16_t column_flags(int32_t column, uint32_t flags) {
    if (column < GRAPH_FIRST_COLUMN) return GRAPH_RANGE_LEFT;
    if (column > last_column(flags)) return GRAPH_RANGE_RIGHT;
    return GRAPH_RANGE_IN;
}

// The shading of one column (Y graphs) or one row (X graphs) at the curve's position.
void column_hooks(GraphContext& ctx, int n, int32_t column, int32_t row, uint16_t flags,
                  uint8_t colour) {
    // An entry may carry both bits. The integral's hook is then run first, and it may advance the
    // entry's shade_state, so calling this twice for a column is not free of effect.
    const uint32_t type = entry_of(ctx, n).flags;
    if ((type & GRAPH_F_INTEGRAL) != 0) graph_draw_func_span(column, ctx, n, row, flags, colour);
    if ((type & GRAPH_F_INEQUALITY) != 0) {
        graph_shade_ineq_column(n, column, ctx, row, flags, colour);
    }
}

void row_hooks(GraphContext& ctx, int n, int32_t row, int32_t column, uint16_t flags,
               uint8_t colour) {
    // Rows know the inequality alone; integral shading works by columns and has no counterpart
    // here.
    if ((entry_of(ctx, n).flags & GRAPH_F_INEQUALITY) != 0) {
        graph_shade_ineq_row(ctx, colour, row, column, flags, n);
    }
}

bool has_hooks(const GraphFuncEntry& e) {
    return (e.flags & (GRAPH_F_INTEGRAL | GRAPH_F_INEQUALITY)) != 0;
}

// The hooks of `count` columns ending at `column`, the current one first; the columns before
// it with the row and flags given for them.
void hooks_back(GraphContext& ctx, int n, int32_t column, int count, int32_t row, uint16_t flags,
                int32_t earlier_row, uint16_t earlier_flags, uint8_t colour) {
    // The test is made once here, so a plain curve does not pay for a loop of hook calls that
    // would do nothing.
    if (!has_hooks(entry_of(ctx, n))) return;
    // With column 9 and count 3 this shades 9, then 8 and 7. The shade state cannot step back
    // while going left, which is why curve_sample goes down to single columns wherever that state
    // is about to change.
    column_hooks(ctx, n, column, row, flags, colour);
    for (int k = 1; k < count; ++k) {
        column_hooks(ctx, n, column - k, earlier_row, earlier_flags, colour);
    }
}

void hooks_up(GraphContext& ctx, int n, int32_t row, int count, int32_t column, uint16_t flags,
              int32_t earlier_column, uint16_t earlier_flags, uint8_t colour) {
    if ((entry_of(ctx, n).flags & GRAPH_F_INEQUALITY) == 0) return;
    // Rows are drawn upward, so the rows passed since the last sample have larger numbers: row 100
    // with count 3 shades 100, 101 and 102.
    row_hooks(ctx, n, row, column, flags, colour);
    for (int k = 1; k < count; ++k) {
        row_hooks(ctx, n, row + k, earlier_column, earlier_flags, colour);
    }
}

// ---- Trace records ----------------------------------------------------------------------------

int append(GraphContext& ctx, int n, const GraphSample& s, GraphCurveTrack& track) {
    // A graph that trace does not follow counts as a success. Otherwise the record goes to the
    // track's own list if it has one, else to the shared point buffer under the entry's run. The
    // two calls take row, column and flags in a different order. Callers turn a nonzero answer
    // into CALC_ERR_MEMORY.
    if (!track.recorded) return 0;
    if (track.list != nullptr) {
        return graph_point_list_append(*track.list, s.row, s.column, s.narrow, s.wide);
    }
    return graph_point_buffer_push(s.narrow, s.row, s.column, entry_of(ctx, n).run, s.wide);
}

// ---- Samples ----------------------------------------------------------------------------------

// Entry n at a column: its x, y and the sample; a column outside the entry's domain is not
// evaluated. 0 or a hard error.
int sample_column(GraphContext& ctx, int n, int element, int32_t column, bool full, GraphSample& s,
                  BcdNumber& x, BcdNumber& y) {
    // The sample starts out undefined, with both flags saying that y is not a number. The return
    // for a column outside the domain relies on this, as it sets nothing more in the sample.
    s = GraphSample{static_cast<int16_t>(column), 0, GRAPH_RANGE_Y_NAN, 0, GRAPH_RANGE_Y_NAN};
    graph_column_to_x(x, column, ctx.view, ctx.screen_flags);
    const GraphFuncEntry& e = entry_of(ctx, n);
    // The domain test also advances the entry's domain_state. Columns must therefore come in
    // drawing order, and a caller that samples a stretch again has to put the old state back
    // first, as curve_sample does.
    if ((e.flags & GRAPH_F_DOMAIN) != 0 && graph_domain_clip_column(ctx, column, n) != 0) {
        // The error value keeps a skipped column out of the extents too, since graph_extent_update
        // passes over errors.
        y = gnum_error(CALC_ERR_MATH);
        return 0;
    }
    const int code = full ? graph_func_eval_at(x, y, ctx, n, element)
                          : graph_func_eval_quick(x, y, ctx, n, element);
    if (code != 0) return code;
    // Where the conversion finds no pixel, row stays 0 and only the flags tell so; test them
    // before using the row. The pixel distance from Ymin is at most 1000, so a row that is found
    // lies between -811 and 1189 and fits 16 bits.
    int32_t row = 0;
    s.wide = graph_y_to_row_both(ctx.view, row, y, s.narrow);
    s.row = static_cast<int16_t>(row);
    return 0;
}

// The mirror image of sample_column: y comes from the row and is the argument of the evaluation, x
// is its result. For that reason the undefined state is an x that is not a number, and the screen
// flags matter, because a split screen has another column width.
int sample_row(GraphContext& ctx, int n, int element, int32_t row, bool full, GraphSample& s,
               BcdNumber& x, BcdNumber& y) {
    s = GraphSample{0, static_cast<int16_t>(row), GRAPH_RANGE_X_NAN, 0, GRAPH_RANGE_X_NAN};
    graph_row_to_y(y, row, ctx.view);
    const GraphFuncEntry& e = entry_of(ctx, n);
    if ((e.flags & GRAPH_F_DOMAIN) != 0 && graph_domain_clip_row(ctx, row, n) != 0) {
        x = gnum_error(CALC_ERR_MATH);
        return 0;
    }
    // Note the swapped arguments: the evaluation takes the independent value first, which for an
    // X= graph is y.
    const int code = full ? graph_func_eval_at(y, x, ctx, n, element)
                          : graph_func_eval_quick(y, x, ctx, n, element);
    if (code != 0) return code;
    int32_t column = 0;
    s.wide = graph_x_to_column_both(x, ctx.view, column, ctx.screen_flags, s.narrow);
    s.column = static_cast<int16_t>(column);
    return 0;
}

// The first sample of a piece of a Y= or X= graph: a dot (Draw Type Plot) or a styled point.
void plot_alone(GraphContext& ctx, const GraphSample& s, uint8_t style, bool plot, uint8_t colour) {
    if (plot) {
        graph_plane_plot_dot3(s.column, s.row, ctx.plane, ctx.screen_flags, colour);
    } else {
        graph_plot_point_styled(s.column, s.row, style, ctx.screen_flags, colour, ctx.plane);
    }
}

// The drawers call this before each sample. When it answers true they return CALC_ERR_BREAK at
// once and leave ctx.work[1] as it was, so the last sample of a broken drawing is not available
// there.
bool must_stop() {
    graph_display_frame();
    return busy_tick_check_break() != 0;
}

// ---- Domain tracking --------------------------------------------------------------------------

// The pixel of a bound along the drawing direction: columns left to right, rows bottom to top
// (counted as 189 - row). `before` and `beyond` say that the bound lies before or beyond the
// area along that direction, where the conversion gives no pixel.
struct BoundPosition {
    int32_t position;
    bool before;
    bool beyond;
};

// The wide conversion is used so that a bound a little outside the area still has a usable
// position. A bound that is not a number counts as beyond: as a start it is not reached, as an end
// it is not passed.
BoundPosition column_of(const GraphContext& ctx, const BcdNumber& x) {
    int32_t column = 0;
    const uint16_t flag = graph_x_to_column_wide(x, ctx.view, column, ctx.screen_flags);
    return {column, flag == GRAPH_RANGE_LEFT,
            flag == GRAPH_RANGE_RIGHT || flag == GRAPH_RANGE_X_NAN};
}

// Turning the row round makes the position grow with the drawing direction: row 189 becomes 0 and
// row 3 becomes 186. When the bound has no pixel the position means nothing, so callers look at
// before and beyond first.
BoundPosition row_position_of(const GraphContext& ctx, const BcdNumber& y) {
    int32_t row = 0;
    const uint16_t flag = graph_y_to_row_wide(ctx.view, row, y);
    return {GRAPH_LAST_ROW - row, flag == GRAPH_RANGE_BELOW,
            flag == GRAPH_RANGE_ABOVE || flag == GRAPH_RANGE_Y_NAN};
}

// The domain state machine at a position along the drawing direction.
uint16_t domain_clip(GraphContext& ctx, int n, int32_t position, bool reversed,
                     BoundPosition (*locate)(const GraphContext&, const BcdNumber&),
                     uint16_t skip) {
    // The entry's bounds index is valid with GRAPH_F_DOMAIN alone, so callers test that bit before
    // coming here. One call makes at most one change of state.
    GraphFuncEntry& e = entry_of(ctx, n);
    // A falling domain and a reversed axis each exchange the bound that drawing meets first; when
    // both hold they cancel out. After the choice, start is the bound met first in either case.
    const bool swap = ((e.domain_state & GRAPH_DOMAIN_FALLING) != 0) != reversed;
    const BcdNumber& start = ctx.funcs->numbers[e.bounds + (swap ? 1 : 0)];
    const BcdNumber& end = ctx.funcs->numbers[e.bounds + (swap ? 0 : 1)];
    switch (e.domain_state & GRAPH_DOMAIN_STATE) {
        case GRAPH_DOMAIN_BEFORE: {
            const BoundPosition b = locate(ctx, start);
            // A start off the near side of the area is reached at the first position, one off the
            // far side is not reached at all. The start pixel itself belongs to the domain.
            const bool reached = b.before || (!b.beyond && position >= b.position);
            if (!reached) return skip;
            // A domain without an end goes to COVERS, which the default case answers with 0 from
            // then on. One with an end goes to INSIDE, and this position is not yet tested against
            // the end. With start 10, end 11 and samples at 9 and 12, the sample at 12 is let
            // through; curve_sample then sees the flags change, restores the state and samples 10,
            // 11 and 12, where 12 is refused.
            const uint8_t next = (e.domain_state & GRAPH_DOMAIN_HAS_END) != 0 ? GRAPH_DOMAIN_INSIDE
                                                                              : GRAPH_DOMAIN_COVERS;
            e.domain_state = static_cast<uint8_t>((e.domain_state & ~GRAPH_DOMAIN_STATE) | next);
            return 0;
        }
        case GRAPH_DOMAIN_INSIDE: {
            const BoundPosition b = locate(ctx, end);
            // The end pixel still belongs to the domain, hence the strict comparison. Once past,
            // the entry stays past until something else sets its state.
            const bool passed = b.before || (!b.beyond && position > b.position);
            if (!passed) return 0;
            e.domain_state =
                static_cast<uint8_t>((e.domain_state & ~GRAPH_DOMAIN_STATE) | GRAPH_DOMAIN_PAST);
            return skip;
        }
        case GRAPH_DOMAIN_PAST:
            return skip;
        default:
            return 0;
    }
}

// ---- Shading ----------------------------------------------------------------------------------

bool intersection_fill(const GraphFuncEntry& e) {
    // GRAPH_F_BRACKET_2ND is the same bit as GRAPH_F_RECORDED, so an entry that carries it is
    // filled by intersection whatever the system setting says.
    return system_state.ineq_fill == INEQ_FILL_INTERSECTION || (e.flags & GRAPH_F_BRACKET_2ND) != 0;
}

// The style of the current inequality, or 0 for the complement erase of a later one in the
// intersection mode.
uint8_t ineq_style(const GraphContext& ctx, const GraphFuncEntry& e) {
    // The counter must already include this inequality; graph_curve_start sees to that and
    // curve_sample restores it for each sample.
    const uint8_t k = ctx.ineq_count;
    if (intersection_fill(e)) return k <= 1 ? GRAPH_STYLE_CHECKER : 0;
    // Counts 1 to 4 give the styles 13 to 16. A fifth would give 17, which is
    // GRAPH_STYLE_DOT_CONSTANT, so larger counts and 0 fall back to 12.
    return k >= 1 && k <= 4 ? static_cast<uint8_t>(GRAPH_STYLE_UNION + k) : GRAPH_STYLE_UNION;
}

// In the label band the shading still goes to the planes but is kept off the display, by adding
// GRAPH_SCREEN_NO_DISPLAY for these rows. An entry whose form is 0 is shaded there as anywhere
// else.
uint32_t band_flags(const GraphContext& ctx, const GraphFuncEntry& e, int32_t row) {
    const bool label_band = ((ctx.mode & GRAPH_MODE_LABEL_MASK) >> GRAPH_MODE_LABEL_SHIFT) == 1;
    if (row <= LABEL_BAND_LAST_ROW && label_band && e.form != 0) {
        return ctx.screen_flags | GRAPH_SCREEN_NO_DISPLAY;
    }
    return ctx.screen_flags;
}

// Shades rows first..last of a column (or columns of a row) with the style.
void shade_column_range(GraphContext& ctx, const GraphFuncEntry& e, int32_t column, int32_t first,
                        int32_t last, uint8_t style, uint8_t colour) {
    // The limits also make an empty range harmless: callers pass first 0 and last -1 for nothing
    // to shade, which becomes 3 to -1 and runs no loop.
    if (first < GRAPH_FIRST_ROW) first = GRAPH_FIRST_ROW;
    if (last > GRAPH_LAST_ROW) last = GRAPH_LAST_ROW;
    for (int32_t row = first; row <= last; ++row) {
        graph_plot_point_styled(column, row, style, band_flags(ctx, e, row), colour, ctx.plane);
    }
}

void shade_row_range(GraphContext& ctx, const GraphFuncEntry& e, int32_t row, int32_t first,
                     int32_t last, uint8_t style, uint8_t colour) {
    if (first < GRAPH_FIRST_COLUMN) first = GRAPH_FIRST_COLUMN;
    const int32_t right = last_column(ctx.screen_flags);
    if (last > right) last = right;
    // All pixels of this range share one row, so the flags are worked out once, unlike in the loop
    // over rows above.
    const uint32_t flags = band_flags(ctx, e, row);
    for (int32_t column = first; column <= last; ++column) {
        graph_plot_point_styled(column, row, style, flags, colour, ctx.plane);
    }
}

}  // namespace

// ---- Joins ------------------------------------------------------------------------------------

void graph_line_hooked(int32_t column1, int32_t column2, int32_t row1, int32_t row2, uint8_t style,
                       uint32_t area_flags, uint8_t colour, GraphContext& ctx, int n) {
    if (style == GRAPH_STYLE_NONE) return;
    const GraphFuncEntry& e = entry_of(ctx, n);
    const bool of_x = (e.flags & GRAPH_F_OF_X) != 0;
    const bool of_y = (e.flags & GRAPH_F_OF_Y) != 0;
    const bool hooked = has_hooks(e);
    // The starting column or row was already shaded when the previous sample was handled. Starting
    // from it keeps it from being shaded a second time, and comparing with the last one shades
    // each later column once, at the first pixel the line has in it: a steep line from column 10
    // to 12 shades 11 and 12, however many rows it crosses.
    int32_t last_hooked = of_x ? column1 : row1;
    // Without hooks nothing is drawn between the points, so each point may leave out what the
    // one before it drew.
    bool first = true;
    int32_t previous_column = 0;
    int32_t previous_row = 0;
    graph_bresenham(column1, row1, column2, row2, [&](int32_t c, int32_t r) {
        if (hooked || first) {
            graph_plot_point_styled(c, r, style, area_flags, colour, ctx.plane);
        } else {
            graph_plot_point_step(c, r, previous_column, previous_row, style, area_flags, colour,
                                  ctx.plane);
        }
        first = false;
        previous_column = c;
        previous_row = r;
        if (!hooked) return;
        if (of_x && c != last_hooked) {
            // The flags come from the pixel itself, as the line may pass through columns that were
            // not sampled.
            column_hooks(ctx, n, c, r, row_flags(r), colour);
            last_hooked = c;
        } else if (of_y && r != last_hooked) {
            row_hooks(ctx, n, r, c, column_flags(c, ctx.screen_flags), colour);
            last_hooked = r;
        }
    });
}

namespace {

// What tells the joins of Y= graphs (edges above and below, vertical lines, hooks per column)
// and X= graphs (edges left and right, horizontal lines, hooks per row) apart.
struct RowEdges {
    // Near is the side with the smaller pixel number, here the top row 3, and far is row 189.
    // join_samples compares with these names and so needs no knowledge of the axis.
    static constexpr uint16_t near = GRAPH_RANGE_ABOVE;
    static constexpr uint16_t far = GRAPH_RANGE_BELOW;
    static int32_t edge(const GraphContext&, uint16_t flag) {
        return flag == near ? GRAPH_FIRST_ROW : GRAPH_LAST_ROW;
    }
    static int32_t across(const GraphSample& s) { return s.row; }
    // Moves a sample to an edge within its own column, so a line between the two is vertical.
    static GraphSample at(const GraphSample& s, int32_t edge) {
        GraphSample moved = s;
        moved.row = static_cast<int16_t>(edge);
        return moved;
    }
    static void hooks(GraphContext& ctx, int n, const GraphSample& s, int count, int32_t value,
                      uint16_t flags, int32_t earlier, uint16_t earlier_flags, uint8_t colour) {
        hooks_back(ctx, n, s.column, count, value, flags, earlier, earlier_flags, colour);
    }
};

struct ColumnEdges {
    static constexpr uint16_t near = GRAPH_RANGE_LEFT;
    static constexpr uint16_t far = GRAPH_RANGE_RIGHT;
    static int32_t edge(const GraphContext& ctx, uint16_t flag) {
        // The right edge depends on the split screen, 189 or 381, which is why edge takes the
        // context.
        return flag == near ? GRAPH_FIRST_COLUMN : last_column(ctx.screen_flags);
    }
    static int32_t across(const GraphSample& s) { return s.column; }
    static GraphSample at(const GraphSample& s, int32_t edge) {
        GraphSample moved = s;
        moved.column = static_cast<int16_t>(edge);
        return moved;
    }
    static void hooks(GraphContext& ctx, int n, const GraphSample& s, int count, int32_t value,
                      uint16_t flags, int32_t earlier, uint16_t earlier_flags, uint8_t colour) {
        hooks_up(ctx, n, s.row, count, value, flags, earlier, earlier_flags, colour);
    }
};

// Draws without any hooks, so join_samples has to run Edges::hooks itself after using it.
void line(GraphContext& ctx, uint8_t style, uint8_t colour, const GraphSample& from,
          const GraphSample& to) {
    graph_line_styled(ctx.plane, ctx.screen_flags, from.column, from.row, to.column, to.row, style,
                      colour);
}

// Joins two samples by their narrow flags: inside to inside a line with the shading of every
// pixel between; from or to an edge of the view a line to that edge; after an undefined sample
// the point alone. The shading of the `count` columns (rows) ending at the current sample runs
// in every case.
template <typename Edges>
void join_samples(GraphContext& ctx, int n, const GraphSample& current, const GraphSample& previous,
                  int count, uint8_t colour) {
    // The style is read from the entry for each join. Everything below is decided on the narrow
    // flags; whether the two samples may be joined at all was settled before by the caller.
    const uint8_t style = entry_of(ctx, n).style;
    const uint16_t c = current.narrow;
    const uint16_t p = previous.narrow;
    const bool p_edge = p == Edges::near || p == Edges::far;
    const bool c_edge = c == Edges::near || c == Edges::far;
    const int32_t here = Edges::across(current);
    if (c == GRAPH_RANGE_IN) {
        if (p == GRAPH_RANGE_IN) {
            graph_line_hooked(previous.column, current.column, previous.row, current.row, style,
                              ctx.screen_flags, colour, ctx, n);
        } else if (p_edge) {
            const int32_t edge = Edges::edge(ctx, p);
            // The line starts at the edge in the current sample's own column, since the row of a
            // sample outside the view may not be known. For a current sample at column 50, row 40,
            // and a previous one above the view, it runs from (50, 3) to (50, 40). Column 50 is
            // then shaded with row 40, the earlier ones as lying above.
            line(ctx, style, colour, Edges::at(current, edge), current);
            Edges::hooks(ctx, n, current, count, here, GRAPH_RANGE_IN, edge, p, colour);
        } else {
            // A piece that begins after a gap starts its line pattern anew. The hooks get a count
            // of 1 because the columns before this one had no value to shade from.
            graph_style_counter = 0;
            graph_plot_point_styled(current.column, current.row, style, ctx.screen_flags, colour,
                                    ctx.plane);
            Edges::hooks(ctx, n, current, 1, here, GRAPH_RANGE_IN, 0, 0, colour);
        }
        return;
    }
    if (p == GRAPH_RANGE_IN && c_edge) {
        // Leaving the view is drawn in the previous sample's column, from its row to the edge. All
        // count columns are then shaded as lying beyond that edge.
        const int32_t edge = Edges::edge(ctx, c);
        const int32_t before = Edges::across(previous);
        const bool reaches = c == Edges::near ? before >= edge : before <= edge;
        if (reaches) line(ctx, style, colour, previous, Edges::at(previous, edge));
        Edges::hooks(ctx, n, current, count, edge, c, edge, c, colour);
        return;
    }
    // Nothing of the curve is visible here, yet the hooks must run: y < f(x) with f above the view
    // fills the whole column. An undefined sample passes its flag on, and the hooks decide what
    // that means for their kind of shading.
    const int32_t value = c_edge ? Edges::edge(ctx, c) : here;
    Edges::hooks(ctx, n, current, count, value, c, value, c, colour);
}

}  // namespace

void graph_join_y_samples(GraphContext& ctx, int n, const GraphSample& current,
                          const GraphSample& previous, int count, uint8_t colour) {
    join_samples<RowEdges>(ctx, n, current, previous, count, colour);
}

void graph_join_x_samples(GraphContext& ctx, int n, const GraphSample& current,
                          const GraphSample& previous, int count, uint8_t colour) {
    join_samples<ColumnEdges>(ctx, n, current, previous, count, colour);
}

// Takes the pair from the work array: work[0] is the current sample, where curve_sample leaves it,
// and work[1] the previous one, where a drawer that ran to its end leaves its last sample.
void graph_draw_point_list(GraphContext& ctx, int n, int count, uint8_t colour) {
    graph_join_y_samples(ctx, n, ctx.work[0], ctx.work[1], count, colour);
}

void graph_join_x(GraphContext& ctx, int n, int count, uint8_t colour) {
    graph_join_x_samples(ctx, n, ctx.work[0], ctx.work[1], count, colour);
}

// ---- Shading ----------------------------------------------------------------------------------

void graph_draw_func_span(int32_t column, GraphContext& ctx, int n, int32_t row, uint16_t flags,
                          uint8_t colour) {
    // Shades one column between the curve and its base line, and advances shade_state on the way.
    // A finished integral costs just the test below. The e.aux index is valid for entries with
    // integral shading.
    GraphFuncEntry& e = entry_of(ctx, n);
    const uint8_t state = e.shade_state & GRAPH_DOMAIN_STATE;
    if (state == SHADE_FINISHED) return;
    // On a reversed x axis the upper bound is the one drawing meets first, so the two change
    // places.
    const bool reversed = (ctx.screen_flags & GRAPH_SCREEN_X_REVERSED) != 0;
    const BcdNumber& lower = ctx.funcs->numbers[e.aux + (reversed ? 1 : 0)];
    const BcdNumber& upper = ctx.funcs->numbers[e.aux + (reversed ? 0 : 1)];
    if (state == GRAPH_DOMAIN_BEFORE) {
        const BoundPosition start = column_of(ctx, lower);
        // The start column itself is shaded. A bound left of the wide limits counts as reached;
        // one to the right, or one that is not a number, keeps the state waiting.
        if (!start.before && (start.beyond || column < start.position)) return;
        e.shade_state =
            static_cast<uint8_t>((e.shade_state & ~GRAPH_DOMAIN_STATE) | GRAPH_DOMAIN_INSIDE);
    } else if (state == GRAPH_DOMAIN_INSIDE) {
        // Tested in later calls than the one that entered, so an integral whose bounds share a
        // column still gets it: with both at column 100, column 100 enters and is shaded, and 101
        // finishes.
        const BoundPosition end = column_of(ctx, upper);
        if (end.before || (!end.beyond && column > end.position)) {
            e.shade_state =
                static_cast<uint8_t>((e.shade_state & ~GRAPH_DOMAIN_STATE) | SHADE_FINISHED);
            return;
        }
    }
    if (flags == GRAPH_RANGE_IN) {
        graph_plane_set_pixel(row, column, ctx.plane, GRAPH_PIXEL_SECOND, ctx.screen_flags, colour);
    }
    // The mask 0x30 covers GRAPH_F_GREATER and GRAPH_F_OR_EQUAL; the test wants the second without
    // the first. Together with equal bounds it gives a solid line in place of a pattern.
    const bool line = gnum_eq(lower, upper) && (e.flags & 0x30) == 0x20;
    const uint8_t masked = graph_profile(ctx).picture_in_second_plane
                               ? GRAPH_STYLE_MASKED_CHECKER_SECOND
                               : GRAPH_STYLE_MASKED_CHECKER;
    const uint8_t style = line                             ? GRAPH_STYLE_SOLID_FIRST
                          : e.style == GRAPH_STYLE_NOTHING ? masked
                                                           : GRAPH_STYLE_CHECKER;
    BcdNumber base{};
    // Between two curves, the base is the graph in entry 1 with element 1, evaluated at this
    // column. So entry 1 has to hold the other curve for as long as this one is drawn.
    if ((e.flags & GRAPH_F_BETWEEN) != 0) {
        BcdNumber x{};
        graph_column_to_x(x, column, ctx.view, ctx.screen_flags);
        (void)graph_func_eval_quick(x, base, ctx, 1, 1);
    }
    int32_t base_row = 0;
    const uint16_t base_flags = graph_y_to_row(ctx.view, base_row, base);
    // A curve or base outside the view is cut to the edge it left by, so the span still reaches
    // that edge.
    auto edge_row = [](uint16_t f, int32_t r) {
        return f == GRAPH_RANGE_ABOVE   ? GRAPH_FIRST_ROW
               : f == GRAPH_RANGE_BELOW ? GRAPH_LAST_ROW
                                        : r;
    };
    // Whatever is left after these three cases is a value that is not a number, which gives the
    // span no end.
    if ((flags != GRAPH_RANGE_IN && flags != GRAPH_RANGE_ABOVE && flags != GRAPH_RANGE_BELOW) ||
        (base_flags != GRAPH_RANGE_IN && base_flags != GRAPH_RANGE_ABOVE &&
         base_flags != GRAPH_RANGE_BELOW)) {
        return;
    }
    // Both ends off the same side leave nothing to see. Off opposite sides, the whole column from
    // 3 to 189 is shaded.
    if (flags != GRAPH_RANGE_IN && flags == base_flags) return;
    int32_t a = edge_row(flags, row);
    int32_t b = edge_row(base_flags, base_row);
    // The curve may lie on either side of its base: rows 60 and 96 shade 60 to 96, rows 120 and 96
    // shade 96 to 120.
    if (a > b) std::swap(a, b);
    shade_column_range(ctx, e, column, a, b, style, colour);
}

void graph_shade_ineq_column(int n, int32_t column, GraphContext& ctx, int32_t row, uint16_t flags,
                             uint8_t colour) {
    if (column < GRAPH_FIRST_COLUMN || column > GRAPH_LAST_COLUMN) return;
    const GraphFuncEntry& e = entry_of(ctx, n);
    // On a reversed y axis the greater values lie lower on the screen, so the side to shade
    // changes over.
    const bool above =
        ((e.flags & GRAPH_F_GREATER) != 0) != ((ctx.screen_flags & GRAPH_SCREEN_Y_REVERSED) != 0);
    // The style counter is shared with the curve's own line. It is put back at the end so that
    // shading between two pieces of the line does not disturb the line's pattern.
    const uint32_t saved_counter = graph_style_counter;
    const uint8_t style = ineq_style(ctx, e);
    int32_t first = 0;
    int32_t last = -1;
    if (style != 0) {
        // The curve's row is part of the shaded range on either side. When the curve is off the
        // view, the column is either all inside the region or all outside; in the second case, or
        // for an undefined value, the empty range 0 to -1 stays.
        if (flags == GRAPH_RANGE_IN) {
            first = above ? GRAPH_FIRST_ROW : row;
            last = above ? row : GRAPH_LAST_ROW;
        } else if ((flags == GRAPH_RANGE_ABOVE && !above) ||
                   (flags == GRAPH_RANGE_BELOW && above)) {
            first = GRAPH_FIRST_ROW;
            last = GRAPH_LAST_ROW;
        }
        shade_column_range(ctx, e, column, first, last, style, colour);
    } else {
        // A later inequality of the intersection mode erases what lies outside its region.
        if (flags == GRAPH_RANGE_IN) {
            // The curve's own row is spared: for y > f(x) at row 80, rows 81 to 189 are erased and
            // 3 to 80 keep what the earlier inequalities left.
            first = above ? row + 1 : GRAPH_FIRST_ROW;
            last = above ? GRAPH_LAST_ROW : row - 1;
        } else if (flags == (above ? GRAPH_RANGE_BELOW : GRAPH_RANGE_ABOVE)) {
            // The whole column satisfies this inequality, so nothing is erased.
            last = -1;
        } else {
            // The column lies wholly outside the region, or the curve has no value here and no
            // point can satisfy the inequality; the intersection is then empty in this column.
            first = GRAPH_FIRST_ROW;
            last = GRAPH_LAST_ROW;
        }
        shade_column_range(ctx, e, column, first, last, GRAPH_STYLE_ERASE_BOTH, colour);
    }
    graph_style_counter = saved_counter;
}

void graph_shade_ineq_row(GraphContext& ctx, uint8_t colour, int32_t row, int32_t column,
                          uint16_t flags, int n) {
    if (row < GRAPH_FIRST_ROW || row > GRAPH_LAST_ROW) return;
    const GraphFuncEntry& e = entry_of(ctx, n);
    // Greater x lies to the right unless the x axis is reversed.
    const bool right_side =
        ((e.flags & GRAPH_F_GREATER) != 0) != ((ctx.screen_flags & GRAPH_SCREEN_X_REVERSED) != 0);
    const int32_t right = last_column(ctx.screen_flags);
    const uint32_t saved_counter = graph_style_counter;
    const uint8_t style = ineq_style(ctx, e);
    int32_t first = 0;
    int32_t last = -1;
    if (style != 0) {
        if (flags == GRAPH_RANGE_IN) {
            // As with columns, the curve's own pixel is included: x > f(y) at column 100 shades
            // from 100 to the right edge, which is 189 in split screen.
            first = right_side ? column : GRAPH_FIRST_COLUMN;
            last = right_side ? right : column;
        } else if ((flags == GRAPH_RANGE_LEFT && right_side) ||
                   (flags == GRAPH_RANGE_RIGHT && !right_side)) {
            first = GRAPH_FIRST_COLUMN;
            last = right;
        }
        shade_row_range(ctx, e, row, first, last, style, colour);
    } else {
        if (flags == GRAPH_RANGE_IN) {
            // The erase leaves the curve's pixel alone: for x > f(y) at column 100, columns 3 to
            // 99 go.
            first = right_side ? GRAPH_FIRST_COLUMN : column + 1;
            last = right_side ? column - 1 : right;
        } else if (flags == (right_side ? GRAPH_RANGE_LEFT : GRAPH_RANGE_RIGHT)) {
            last = -1;
        } else {
            first = GRAPH_FIRST_COLUMN;
            last = right;
        }
        shade_row_range(ctx, e, row, first, last, GRAPH_STYLE_ERASE_BOTH, colour);
    }
    graph_style_counter = saved_counter;
}

// Must run once per drawn curve, before its shading; graph_curve_start does so.
void graph_ineq_count(int n, GraphContext& ctx) {
    const GraphFuncEntry& e = entry_of(ctx, n);
    if ((e.flags & GRAPH_F_INEQUALITY) == 0) return;
    if (intersection_fill(e)) {
        // For an intersection it matters just whether an inequality is the first or a later one,
        // so counting ends at 2.
        if (ctx.ineq_count < 2) ++ctx.ineq_count;
    } else if (ctx.ineq_count < 255) {
        // Stops at 255, as the 8-bit counter would otherwise wrap to 0 and read as no inequality
        // in curve_sample.
        ++ctx.ineq_count;
    }
}

// ---- Domains, extents, records ----------------------------------------------------------------

uint16_t graph_domain_clip_column(GraphContext& ctx, int32_t column, int n) {
    // Answers 0 for a column to evaluate, else the flag of an undefined y. The entry's state may
    // have moved on afterwards, so this is not a plain query.
    const bool reversed = (ctx.screen_flags & GRAPH_SCREEN_X_REVERSED) != 0;
    return domain_clip(ctx, n, column, reversed, column_of, GRAPH_RANGE_Y_NAN);
}

uint16_t graph_domain_clip_row(GraphContext& ctx, int32_t row, int n) {
    const bool reversed = (ctx.screen_flags & GRAPH_SCREEN_Y_REVERSED) != 0;
    // Rows are sampled upward, so the position is counted from the bottom row to grow along the
    // way, matching row_position_of.
    return domain_clip(ctx, n, GRAPH_LAST_ROW - row, reversed, row_position_of, GRAPH_RANGE_X_NAN);
}

void graph_extent_update(const BcdNumber& x, const BcdNumber& y, uint16_t flags,
                         GraphContext& ctx) {
    GraphView& v = ctx.view;
    // An error value in an extent means that nothing has been seen yet, so the first value becomes
    // both low and high. Error values themselves are passed over and cannot spoil the extents.
    auto fold = [](const BcdNumber& value, BcdNumber& low, BcdNumber& high) {
        if (number_is_error(value)) return;
        if (number_is_error(low) || gnum_lt(value, low)) low = value;
        if (number_is_error(high) || gnum_gt(value, high)) high = value;
    };
    // The two flags let a caller leave one axis out: curve_sample measures just the dependent
    // value, since the other one merely runs over the view.
    if ((flags & GRAPH_RANGE_X_NAN) == 0) fold(x, v.ext_xmin, v.ext_xmax);
    if ((flags & GRAPH_RANGE_Y_NAN) == 0) fold(y, v.ext_ymin, v.ext_ymax);
}

int graph_trace_records(int n, const GraphContext& ctx) {
    const GraphFuncEntry& e = ctx.funcs->entries[n];
    // GRAPH_SCREEN_NO_RECORD is 0x050, the band bit and the right-half bit, so a pass over a band
    // or into the right half of a split screen leaves the point records as they are. The last test
    // needs both of its flags set.
    if ((e.form & GRAPH_FORM_TEMPORARY) != 0 || e.style == GRAPH_STYLE_DYNA ||
        (ctx.screen_flags & GRAPH_SCREEN_NO_RECORD) != 0 ||
        (e.flags & (GRAPH_F_OF_Y | GRAPH_F_POLAR)) == (GRAPH_F_OF_Y | GRAPH_F_POLAR)) {
        return 0;
    }
    const GraphProfile& profile = graph_profile(ctx);
    return profile.records_trace_points && !profile.data_logger ? 1 : 0;
}

// Matches a text of the single token 0x90 and its terminator. graph_curve_start uses this to join
// the samples of such a graph even with the draw type Plot.
bool graph_text_is_plain_x(const uint8_t* text) {
    return text[0] == TOKEN_X && text[1] == 0;
}

// ---- One graph, sample by sample --------------------------------------------------------------

int graph_curve_start(GraphContext& ctx, int n, int element, GraphCurveTrack& track) {
    // Must precede the first sample of a curve: it clears the track, decides on recording, counts
    // the inequality and prepares the point run.
    track = GraphCurveTrack{};
    track.recorded = graph_trace_records(n, ctx) != 0;
    const GraphFuncEntry& e = entry_of(ctx, n);
    track.plot =
        (ctx.mode & GRAPH_MODE_PLOT) != 0 && !graph_text_is_plain_x(graph_entry_text(ctx, n));
    graph_ineq_count(n, ctx);
    // The count is kept in the track because the context has one counter for all graphs.
    // curve_sample writes it back each time, so several curves can be advanced in turn and keep
    // their own styles.
    track.ineq_count = (e.flags & GRAPH_F_INEQUALITY) != 0 ? ctx.ineq_count : 0;
    if (!track.recorded) return 0;
    // The first element, or a plain graph, empties the entry's run. Later elements of a list add a
    // further run to the same entry, which can fail for want of memory.
    if (element <= 1) {
        entry_of(ctx, n).run = GraphPointRun{};
        return 0;
    }
    return graph_point_run_start(entry_of(ctx, n).run) != 0 ? CALC_ERR_MEMORY : 0;
}

namespace {

// What tells Y= graphs (by columns) and X= graphs (by rows) apart in the shared sample step.
struct ColumnAxis {
    // Refinement runs from position - 2 up to the position.
    static constexpr int32_t direction = 1;
    // Added to the flags in a measuring pass so that the x of the columns does not count as an
    // extent of the graph.
    static constexpr uint16_t unmeasured = GRAPH_RANGE_X_NAN;
    static int sample(GraphContext& ctx, int n, int element, int32_t at, bool full, GraphSample& s,
                      BcdNumber& x, BcdNumber& y) {
        return sample_column(ctx, n, element, at, full, s, x, y);
    }
    static void hooks(GraphContext& ctx, int n, const GraphSample& s, uint8_t colour) {
        column_hooks(ctx, n, s.column, s.row, s.narrow, colour);
    }
    static void join(GraphContext& ctx, int n, const GraphSample& current,
                     const GraphSample& previous, int count, uint8_t colour) {
        graph_join_y_samples(ctx, n, current, previous, count, colour);
    }
};

struct RowAxis {
    // Rows are sampled upward: refinement runs from position + 2 down to the position.
    static constexpr int32_t direction = -1;
    // The counterpart for X= graphs: here y merely follows the rows, and x alone is measured.
    static constexpr uint16_t unmeasured = GRAPH_RANGE_Y_NAN;
    static int sample(GraphContext& ctx, int n, int element, int32_t at, bool full, GraphSample& s,
                      BcdNumber& x, BcdNumber& y) {
        return sample_row(ctx, n, element, at, full, s, x, y);
    }
    static void hooks(GraphContext& ctx, int n, const GraphSample& s, uint8_t colour) {
        row_hooks(ctx, n, s.row, s.column, s.narrow, colour);
    }
    static void join(GraphContext& ctx, int n, const GraphSample& current,
                     const GraphSample& previous, int count, uint8_t colour) {
        graph_join_x_samples(ctx, n, current, previous, count, colour);
    }
};

// One sample of a Y= or X= graph at a column or row `step` pixels from the previous one.
template <typename Axis>
int curve_sample(GraphContext& ctx, int n, int element, int32_t at, bool first, int step,
                 GraphCurveTrack& track, uint8_t colour) {
    GraphFuncEntry& e = entry_of(ctx, n);
    ctx.ineq_count = track.ineq_count;
    const uint32_t flags = ctx.screen_flags;
    // This is a reference into the work array, so the newest full sample can be read from
    // ctx.work[0] afterwards.
    GraphSample& current = ctx.work[0];
    GraphSample& previous = track.previous;
    BcdNumber x{};
    BcdNumber y{};
    // Sampling may move the domain state on. The refinement below goes back over pixels before
    // this one and needs the state from before.
    const uint8_t domain_before = e.domain_state;
    int code = Axis::sample(ctx, n, element, at, first, current, x, y);
    if (code != 0) return code;
    // Measuring ends here: nothing is drawn or recorded, and track.previous stays untouched.
    if ((flags & GRAPH_SCREEN_MEASURING) != 0) {
        graph_extent_update(x, y, current.wide | Axis::unmeasured, ctx);
        return 0;
    }
    // There is nothing to join yet. The sample is recorded even when it is undefined or outside
    // the view, and its one column or row is shaded.
    if (first) {
        previous = current;
        if (append(ctx, n, current, track) != 0) return CALC_ERR_MEMORY;
        if (current.narrow == GRAPH_RANGE_IN) plot_alone(ctx, current, e.style, track.plot, colour);
        Axis::hooks(ctx, n, current, colour);
        return 0;
    }
    bool refine = false;
    if ((e.flags & GRAPH_F_INTEGRAL) != 0 && step != 1) {
        // Entering or leaving the integral's bounds is found to the column too.
        const uint8_t shade_before = e.shade_state;
        graph_draw_func_span(at, ctx, n, current.row, current.narrow, colour);
        if (e.shade_state != shade_before) {
            // The call above was a trial as to whether the state changes within this step. The
            // state goes back so that the refinement can find the change at single columns.
            e.shade_state = shade_before;
            refine = true;
        }
    }
    // With the draw type Plot, samples stand alone. An inequality does not take this way, because
    // its shading comes from the joins further down.
    if (track.plot && ctx.ineq_count == 0) {
        if (append(ctx, n, current, track) != 0) return CALC_ERR_MEMORY;
        if (current.narrow == GRAPH_RANGE_IN && e.style != GRAPH_STYLE_NONE) {
            graph_plane_plot_dot3(current.column, current.row, ctx.plane, flags, colour);
        }
        previous = current;
        return 0;
    }
    // With a step of 1 the change is already known to the pixel, and no refinement is needed.
    if (step != 1 && (refine || current.narrow != previous.narrow)) {
        // The curve enters or leaves the view between the samples: find the pixel.
        if ((e.flags & GRAPH_F_DOMAIN) != 0) e.domain_state = domain_before;
        // The last three pixels up to this one are sampled singly. For a step of 3 from column 6
        // to 9 they are 7, 8 and 9, which closes the gap. The domain state was put back just
        // before, so the bounds are met again pixel by pixel.
        for (int k = 2; k >= 0; --k) {
            GraphSample s{};
            code = Axis::sample(ctx, n, element, at - k * Axis::direction, false, s, x, y);
            if (code != 0) return code;
            // Here the narrow flags need testing too, since neighbouring pixels may have left the
            // view on different sides.
            if (!opposite(s.narrow, previous.narrow) && !opposite(s.wide, previous.wide)) {
                if (append(ctx, n, s, track) != 0) return CALC_ERR_MEMORY;
                Axis::join(ctx, n, s, previous, 1, colour);
            }
            // Moves on even when the join was refused, so the next pixel is compared with its
            // direct neighbour.
            previous = s;
        }
        return 0;
    }
    // Getting here means a step of 1, or equal narrow flags, so the wide ones decide.
    if (!opposite(current.wide, previous.wide)) {
        if (append(ctx, n, current, track) != 0) return CALC_ERR_MEMORY;
        // The step is passed as the count so that the shading also covers the pixels that were
        // skipped.
        Axis::join(ctx, n, current, previous, step, colour);
    }
    previous = current;
    return 0;
}

}  // namespace

int graph_curve_y_sample(GraphContext& ctx, int n, int element, int32_t column, bool first,
                         int step, GraphCurveTrack& track, uint8_t colour) {
    return curve_sample<ColumnAxis>(ctx, n, element, column, first, step, track, colour);
}

int graph_curve_x_sample(GraphContext& ctx, int n, int element, int32_t row, bool first,
                         GraphCurveTrack& track, uint8_t colour) {
    // X= graphs have one fixed row step; GRAPH_SCREEN_FINE and the Dyna step affect columns alone.
    return curve_sample<RowAxis>(ctx, n, element, row, first, GRAPH_X_ROW_STEP, track, colour);
}

int graph_curve_t_sample(GraphContext& ctx, int n, int element, const BcdNumber& t, bool first,
                         GraphCurveTrack& track, uint8_t colour) {
    const GraphFuncEntry& e = entry_of(ctx, n);
    BcdNumber x{};
    BcdNumber y{};
    BcdNumber r{};
    const int code = first ? graph_func_eval_t_first(y, r, element, t, x, ctx, n)
                           : graph_func_eval_t(t, y, ctx, x, r, n, element);
    if (code != 0) return code;
    int32_t column = 0;
    int32_t row = 0;
    // One word holds the flags of both axes, and 0 means that both conversions lie within the wide
    // limits. Points some way outside the view thus count as defined, and lines to them keep their
    // slope.
    const uint16_t flags = graph_x_to_column_wide(x, ctx.view, column, ctx.screen_flags) |
                           graph_y_to_row_wide(ctx.view, row, y);
    const GraphSample current{static_cast<int16_t>(column), static_cast<int16_t>(row), flags, 0,
                              flags};
    if ((ctx.screen_flags & GRAPH_SCREEN_MEASURING) != 0) {
        uint16_t skip = 0;
        // A value out of range is left out for its own axis; the other coordinate of the same
        // point still counts.
        if (!gnum_in_range(x)) skip |= GRAPH_RANGE_X_NAN;
        if (!gnum_in_range(y)) skip |= GRAPH_RANGE_Y_NAN;
        graph_extent_update(x, y, skip, ctx);
        return 0;
    }
    if (append(ctx, n, current, track) != 0) return CALC_ERR_MEMORY;
    if (flags == 0) {
        // After a sample outside the wide limits there is no usable end to draw from, so the curve
        // starts again with a lone point and a fresh pattern.
        if (first || track.previous.wide != 0) {
            graph_style_counter = 0;
            plot_alone(ctx, current, e.style, track.plot, colour);
        } else {
            // Defined samples are always joined, in the draw type Plot too (the applications
            // that plot by dots give the graphs the dot style for it).
            graph_line_pixels(track.previous.column, track.previous.row, column, row, ctx.plane,
                              e.style, ctx.screen_flags, colour);
        }
    }
    track.previous = current;
    return 0;
}

int graph_curve_table_point(GraphContext& ctx, int n, int index, bool first, GraphCurveTrack& track,
                            uint8_t colour) {
    const GraphFuncEntry& e = entry_of(ctx, n);
    const uint32_t area = ctx.screen_flags;
    // The mark and the join are separate matters: plot_only drops the lines, and the style decides
    // below which points of a joined graph get a mark.
    const bool joined = e.plot_only == 0;
    BcdNumber x{};
    BcdNumber y{};
    graph_table_point_read(y, n, index, x, ctx);
    int32_t column = 0;
    int32_t row = 0;
    const uint16_t flags =
        graph_x_to_column_wide(x, ctx.view, column, area) | graph_y_to_row_wide(ctx.view, row, y);
    const GraphSample current{static_cast<int16_t>(column), static_cast<int16_t>(row), flags, 0,
                              flags};
    if ((area & GRAPH_SCREEN_MEASURING) != 0) {
        // No flag is passed, so both coordinates count, apart from errors, which the extents
        // ignore by themselves.
        graph_extent_update(x, y, 0, ctx);
        return 0;
    }
    if (append(ctx, n, current, track) != 0) return CALC_ERR_MEMORY;
    if (flags == 0) {
        if (first) {
            // The first point gets its mark unless the graph is joined in the thin style, where a
            // single pixel takes its place.
            if (!joined || e.style != GRAPH_STYLE_THIN) {
                graph_plot_mark(e.mark, ctx.plane, column, row, e.style, area, colour);
            } else {
                graph_plane_set_pixel(row, column, ctx.plane, 0, area, colour);
            }
            if (joined) graph_plot_point_styled(column, row, e.style, area, colour, ctx.plane);
        } else {
            // Later points of a joined graph get a mark in the Normal style alone; unjoined ones
            // get it in every style, as they would otherwise not show.
            if (e.style == GRAPH_STYLE_NORMAL || !joined) {
                graph_plot_mark(e.mark, ctx.plane, column, row, e.style, area, colour);
            }
            if (joined && track.previous.wide == 0) {
                graph_line_pixels(track.previous.column, track.previous.row, column, row, ctx.plane,
                                  e.style, area, colour);
            } else if (joined) {
                graph_style_counter = 0;
                graph_plot_point_styled(column, row, e.style, area, colour, ctx.plane);
            }
        }
    }
    track.previous = current;
    return 0;
}

// A negative n asks for the range of the view, with no entry involved.
int graph_t_range(const GraphContext& ctx, int n, GraphTRange& out) {
    out.t0 = ctx.view.tmin;
    out.t1 = ctx.view.tmax;
    out.pitch = ctx.view.tpitch;
    if (n >= 0 && (ctx.funcs->entries[n].flags & GRAPH_F_DOMAIN) != 0) {
        const GraphFuncEntry& e = ctx.funcs->entries[n];
        out.t0 = ctx.funcs->numbers[e.bounds];
        out.t1 = ctx.funcs->numbers[e.bounds + 1];
        // The domain's bounds replace those of the view, so the sign of the view's pitch no longer
        // fits them.
        out.pitch = gnum_abs(out.pitch);
    }
    const BcdNumber q = gnum_div(gnum_sub(out.t1, out.t0), out.pitch);
    // A pitch of 0 ends here as well, through the error value of the division.
    if (number_is_error(q) || !gnum_gt(q, gnum_int(T_STEPS_LOW)) ||
        !gnum_lt(q, gnum_int(T_STEPS_HIGH))) {
        return CALC_ERR_RANGE;
    }
    BcdWorkNumber w{};
    number_to_work_a(q, w);
    int16_t steps = 0;
    if (number_to_int16(w, steps) != 0) return CALC_ERR_RANGE;
    out.steps = steps;
    return 0;
}

bool graph_t_at(const GraphTRange& range, int32_t h, BcdNumber& t) {
    // Each value is worked out from t0 and h, not from the one before, so round-off does not add
    // up over a long curve. h = 0 gives t0 itself.
    if (h <= range.steps) {
        t = h == 0 ? range.t0
                   : gnum_clean(gnum_add(range.t0, gnum_clean(gnum_mul(gnum_int(h), range.pitch))));
        return true;
    }
    // With t0 0, t1 10, pitch 3 and 3 steps, h from 0 to 3 gives 0, 3, 6 and 9, h = 4 gives the
    // end 10, and h = 5 answers false. With pitch 2 and 5 steps, h = 5 already gives 10 and h = 6
    // is refused.
    if (h > range.steps + 1) return false;
    // One more sample exactly at the end when the last multiple fell short of it.
    BcdNumber last{};
    (void)graph_t_at(range, range.steps, last);
    // The direction decides what falling short means. With equal ends neither holds, and no extra
    // sample follows.
    const bool rising = gnum_lt(range.t0, range.t1);
    const bool falling = gnum_gt(range.t0, range.t1);
    if ((rising && gnum_gt(range.t1, last)) || (falling && gnum_lt(range.t1, last))) {
        t = range.t1;
        return true;
    }
    return false;
}

// ---- Drawers ----------------------------------------------------------------------------------

void graph_y_columns(const GraphContext& ctx, const GraphFuncEntry& first_entry, int32_t& first,
                     int32_t& last, int32_t& step) {
    const uint32_t flags = ctx.screen_flags;
    first = GRAPH_FIRST_COLUMN;
    last = last_column(flags);
    if ((flags & GRAPH_SCREEN_BAND) != 0) {
        if ((flags & GRAPH_SCREEN_BAND_RIGHT) != 0) {
            first = GRAPH_BAND_RIGHT_START;
        } else {
            last = GRAPH_BAND_LEFT_END;
        }
    }
    // Three columns fit the area exactly: 378 steps make 126 samples after the first, and 186 in
    // split screen make 62. Six fits both as well, so drawing ends on the last column.
    step = 3;
    if ((flags & GRAPH_SCREEN_FINE) != 0) {
        step = 1;
    } else if (first_entry.style == GRAPH_STYLE_DYNA && (ctx.settings & GRAPH_SET_FAST_DYNA) != 0) {
        step = 6;
    }
}

int graph_draw_func_curve(GraphContext& ctx, int n, int element, uint8_t colour) {
    GraphCurveTrack track{};
    if (graph_curve_start(ctx, n, element, track) != 0) return CALC_ERR_MEMORY;
    // The counter is global, so each drawer resets it to start its line pattern at the beginning.
    graph_style_counter = 0;
    int32_t first = 0;
    int32_t last = 0;
    int32_t step = 0;
    graph_y_columns(ctx, entry_of(ctx, n), first, last, step);
    for (int32_t column = first;; column += step) {
        if (must_stop()) return CALC_ERR_BREAK;
        const int code =
            graph_curve_y_sample(ctx, n, element, column, column == first, step, track, colour);
        if (code != 0) return code;
        // Tested after the sample, so the last column is covered even where the step does not hit
        // it: the left band ends at 44, and a step of 3 samples 42 and then 45.
        if (column >= last) break;
    }
    ctx.work[1] = track.previous;
    return 0;
}

int graph_draw_func_x(GraphContext& ctx, int n, int element, uint8_t colour) {
    GraphCurveTrack track{};
    if (graph_curve_start(ctx, n, element, track) != 0) return CALC_ERR_MEMORY;
    graph_style_counter = 0;
    // Starts at the bottom row, which is also how the first sample is recognised, and goes up as
    // RowAxis expects.
    for (int32_t row = GRAPH_LAST_ROW; row >= GRAPH_FIRST_ROW; row -= GRAPH_X_ROW_STEP) {
        if (must_stop()) return CALC_ERR_BREAK;
        const int code =
            graph_curve_x_sample(ctx, n, element, row, row == GRAPH_LAST_ROW, track, colour);
        if (code != 0) return code;
    }
    ctx.work[1] = track.previous;
    return 0;
}

int graph_draw_func_t(GraphContext& ctx, int n, int element, uint8_t colour) {
    GraphTRange range{};
    // Done before graph_curve_start, so a range error leaves the point run and the inequality
    // counter unchanged.
    const int ranged = graph_t_range(ctx, n, range);
    if (ranged != 0) return ranged;
    GraphCurveTrack track{};
    if (graph_curve_start(ctx, n, element, track) != 0) return CALC_ERR_MEMORY;
    graph_style_counter = 0;
    BcdNumber t{};
    for (int32_t h = 0; graph_t_at(range, h, t); ++h) {
        if (must_stop()) return CALC_ERR_BREAK;
        const int code = graph_curve_t_sample(ctx, n, element, t, h == 0, track, colour);
        if (code != 0) return code;
    }
    ctx.work[1] = track.previous;
    return 0;
}

int graph_draw_table_graph(GraphContext& ctx, int n, int element, uint8_t colour) {
    GraphCurveTrack track{};
    if (graph_curve_start(ctx, n, element, track) != 0) return CALC_ERR_MEMORY;
    graph_style_counter = 0;
    // For table graphs aux is the number of rows, and rows count from 1. With no rows the loop
    // does nothing, but the point run has been reset and ctx.work[1] gets an empty sample.
    const uint32_t count = entry_of(ctx, n).aux;
    for (uint32_t i = 1; i <= count; ++i) {
        if (must_stop()) return CALC_ERR_BREAK;
        const int code =
            graph_curve_table_point(ctx, n, static_cast<int>(i), i == 1, track, colour);
        if (code != 0) return code;
    }
    ctx.work[1] = track.previous;
    return 0;
}
