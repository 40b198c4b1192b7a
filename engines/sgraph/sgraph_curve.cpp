// The curves of the statistical graphs (see sgraph_curve.h).
#include "engines/sgraph/sgraph_curve.h"

#include "base/busy.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/sgraph/sgraph_data.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"

namespace {

// Samples a statistical model once per pixel column and joins neighbouring columns into a curve.
// sgraph_curve_draw reads the coefficients from the slot's list, so the slot must be prepared
// before it runs. For each column sgraph_model_row_at_column finds x, has sgraph_model_eval
// compute y and turns that into a pixel row. state_of then sorts the result into inside,
// undefined, above or below, and the change of state from the column before decides what is drawn.
constexpr int MAX_COEFFICIENTS = 5;
constexpr int32_t LAST_CURVE_COLUMN = 384;
// Rows that stand for the curve beyond the area: above (or undefined) and below.
constexpr int32_t ROW_ABOVE = -1;
constexpr int32_t ROW_BELOW = 191;
// Where a segment that leaves or enters the area is aimed, so that it keeps a steep slope.
constexpr int32_t ROW_FAR_ABOVE_OUT = -189;
constexpr int32_t ROW_FAR_ABOVE_IN = -190;
// A segment is aimed past the edge instead of ending on it: leaving downwards from row 150 it runs
// from (p, 150) to (p + 1, 381).
constexpr int32_t ROW_FAR_BELOW_OUT = 381;
constexpr int32_t ROW_FAR_BELOW_IN = 392;
// Compared with >=, so row 189 still counts as INSIDE and row 190 already as BELOW.
constexpr int32_t LOWEST_INSIDE_ROW = 190;

enum CurveState : int { INSIDE = 0, UNDEFINED = 1, ABOVE = 2, BELOW = 3 };

BcdNumber mul(const BcdNumber& a, const BcdNumber& b) {
    return gnum_clean(gnum_mul(a, b));
}
BcdNumber add(const BcdNumber& a, const BcdNumber& b) {
    return gnum_clean(gnum_add(a, b));
}
BcdNumber divide(const BcdNumber& a, const BcdNumber& b) {
    return gnum_clean(gnum_div(a, b));
}
// number_binop takes the exponent first and the base last; swapping them would turn x^2 into 2^x.
BcdNumber power(const BcdNumber& base, const BcdNumber& exponent) {
    BcdNumber out{};
    number_binop(exponent, out, NUMOP_POW, base);
    return gnum_clean(out);
}

// The error test must come first: an undefined y arrives with ROW_ABOVE, the same row as a defined
// value above the area, and would otherwise be joined by a steep line.
CurveState state_of(const BcdNumber& y, int32_t row) {
    if (number_is_error(y)) return UNDEFINED;
    if (row < GRAPH_FIRST_ROW) return ABOVE;
    if (row >= LOWEST_INSIDE_ROW) return BELOW;
    return INSIDE;
}

}  // namespace

int sgraph_model_coefficient_count(int type) {
    return sgraph_model_shape(type).coefficients;
}

void sgraph_model_eval(BcdNumber& y, const BcdNumber* k, int type, const BcdNumber& x) {
    switch (type) {
        // k[0] is the mean and k[1] the deviation: with 0 and 1 at x = 0, z is 0, the exponential
        // is 1 and y is about 0.3989.
        case SGRAPH_NDIST: {
            const BcdNumber z = divide(gnum_sub(x, k[0]), k[1]);
            const BcdNumber e = gnum_exp(gnum_negate(divide(mul(z, z), gnum_int(2))));
            const BcdNumber root = gnum_sqrt(gnum_text("6.2831853071796"));
            y = divide(e, mul(k[1], root));
            return;
        }
        case SGRAPH_LINEAR:
        case SGRAPH_MEDMED:
            y = add(mul(k[0], x), k[1]);
            return;
        case SGRAPH_LINEAR_A_BX:
            y = add(k[0], mul(k[1], x));
            return;
        case SGRAPH_QUAD:
        case SGRAPH_CUBIC:
        case SGRAPH_QUART: {
            // a·x^d + b·x^(d-1) + ... term by term, in this order.
            const int degree = type - SGRAPH_LINEAR;
            // The degree is the type's distance from SGRAPH_LINEAR, so the type numbers must stay
            // in step. For degree 2 with coefficients 1, 2, 3 at x = 2 the sum runs 4, 8, 11.
            BcdNumber sum = mul(k[0], power(x, gnum_int(degree)));
            for (int i = 1; i < degree; ++i) {
                sum = add(sum, mul(k[i], power(x, gnum_int(degree - i))));
            }
            // The constant term is added outside the loop, which avoids computing x^0 and so 0^0
            // at x = 0.
            y = add(sum, k[degree]);
            return;
        }
        case SGRAPH_LOG:
            y = add(k[0], mul(k[1], gnum_ln(x)));
            return;
        case SGRAPH_EXP:
            y = mul(k[0], gnum_exp(mul(k[1], x)));
            return;
        case SGRAPH_POWER:
            y = mul(k[0], power(x, k[1]));
            return;
        case SGRAPH_EXP_AB:
            y = mul(k[0], power(k[1], x));
            return;
        case SGRAPH_SIN: {
            BcdNumber s{};
            number_op_int(system_state.angle_unit, s, NUMOP_SIN, add(mul(k[1], x), k[2]));
            y = add(mul(k[0], s), k[3]);
            return;
        }
        case SGRAPH_LOGISTIC: {
            const BcdNumber e = gnum_exp(gnum_negate(mul(k[1], x)));
            // With a = 3 and c = 8 at x = 0 the exponential is 1, so y is 8 ÷ (1 + 3) = 2.
            y = divide(k[2], add(gnum_int(1), mul(k[0], e)));
            return;
        }
        default:
            return;
    }
}

int32_t sgraph_model_row_at_column(const GraphContext& ctx, BcdNumber& y, int32_t column, int type,
                                   const BcdNumber* coefficients) {
    BcdNumber x{};
    graph_column_to_x(x, column, ctx.view, ctx.screen_flags);
    // Preset because the model leaves y alone for a type without a curve; such a type then reads
    // as undefined.
    y = gnum_error(CALC_ERR_MATH);
    sgraph_model_eval(y, coefficients, type, x);
    if (number_is_error(y)) return ROW_ABOVE;
    int32_t row = 0;
    const uint16_t range = graph_y_to_row(ctx.view, row, y);
    if (range == GRAPH_RANGE_BELOW) return ROW_BELOW;
    if (range != GRAPH_RANGE_IN) return ROW_ABOVE;
    return row;
}

int sgraph_curve_draw(GraphContext& ctx, int slot, const StatGraphListRecord& graph,
                      const StatGraphListExt& ext) {
    const int type = graph.type;
    const int count = sgraph_model_coefficient_count(type);
    if (count == 0) return 0;
    BcdNumber k[MAX_COEFFICIENTS] = {};
    for (int i = 0; i < count; ++i) {
        // List elements count from 1, so k[0] comes from element 1.
        if (const uint16_t code = stat_list_element_read(static_cast<uint32_t>(i + 1), k[i],
                                                         sgraph_slot_list(slot, 0))) {
            return code;
        }
    }
    if (type != SGRAPH_NDIST) {
        if (const int code = sgraph_regression_data_check(graph.y_list, type, graph.x_list,
                                                          graph.frequency_list)) {
            return code;
        }
    }
    const uint8_t colour = ext.style[SGRAPH_STYLE_COLOUR] & 0x0F;
    const uint32_t area = ctx.screen_flags & 0xFF;
    BcdNumber y{};
    // Column 0 has no left neighbour, so it only supplies the starting state for the loop.
    int32_t previous_row = sgraph_model_row_at_column(ctx, y, 0, type, k);
    CurveState previous = state_of(y, previous_row);
    busy_show_first_frame();
    (void)busy_arm_break();
    for (int32_t c = 1; c <= LAST_CURVE_COLUMN; ++c) {
        if (busy_tick_check_break() != 0) {
            graph_display_flush();
            return CALC_ERR_BREAK;
        }
        const int32_t row = sgraph_model_row_at_column(ctx, y, c, type, k);
        const CurveState state = state_of(y, row);
        const int32_t p = c - 1;
        auto line = [&](int32_t from_row, int32_t to_row) {
            graph_line_styled(ctx.plane, area, p, from_row, c, to_row, GRAPH_STYLE_THIN, colour);
        };
        if (state == INSIDE) {
            if (previous == INSIDE) line(previous_row, row);
            // After an undefined column there is no row to start a line from, so the point alone
            // is plotted.
            if (previous == UNDEFINED) {
                graph_plot_point_styled(c, row, GRAPH_STYLE_THIN, area, colour, ctx.plane);
            }
            if (previous == ABOVE) line(ROW_FAR_ABOVE_IN, row);
            if (previous == BELOW) line(ROW_FAR_BELOW_IN, row);
        } else if (state == ABOVE && previous == INSIDE) {
            // Only a move between INSIDE and a side draws a line; a jump from ABOVE to BELOW draws
            // none, which keeps a pole from becoming a vertical stroke.
            line(previous_row, ROW_FAR_ABOVE_OUT);
        } else if (state == BELOW && previous == INSIDE) {
            line(previous_row, ROW_FAR_BELOW_OUT);
        }
        previous = state;
        previous_row = row;
        graph_display_frame();
    }
    graph_display_flush();
    return 0;
}
