// Pixel conversions of the graph area.
#include "apps/graph/engine/graph_coords.h"

#include "number/number_utils.h"
#include "storage/graph/graph_numbers.h"

namespace {

// Converts between graph coordinates and pixels in both directions. Towards pixels, the distance
// from the V-Window minimum is divided by the dot size, rounded by graph_number_to_int and then
// checked against narrow or wide limits. The way back multiplies the pixel offset by the same dot
// size, so both directions must agree on the split-screen flag. Nothing is stored between calls;
// the view and flags come in as arguments.
struct Limits {
    int32_t low;
    int32_t high;
};

// Narrow and wide column limits, by split screen.
Limits column_limits(uint32_t flags, bool wide) {
    const bool split = (flags & GRAPH_SCREEN_SPLIT) != 0;
    if (wide) return split ? Limits{-184, 376} : Limits{-381, 765};
    return {GRAPH_FIRST_COLUMN, split ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN};
}

Limits row_limits(bool wide) {
    return wide ? Limits{-189, 381} : Limits{GRAPH_FIRST_ROW, GRAPH_LAST_ROW};
}

// Both directions take their dot size here; a split screen has its own, so mixing the two would
// shift every column but the first.
const BcdNumber& x_dot(const GraphView& view, uint32_t flags) {
    return (flags & GRAPH_SCREEN_SPLIT) != 0 ? view.xdot_half : view.xdot;
}

// With xmin -3, a dot of 0.5 and x = 2 the quotient is 10, giving GRAPH_FIRST_COLUMN + 10.
uint16_t x_to_column(const BcdNumber& x, const GraphView& view, int32_t& out, uint32_t flags,
                     bool wide) {
    const BcdNumber q = gnum_clean(gnum_div(gnum_sub(x, view.xmin), x_dot(view, flags)));
    // Must precede the conversion, which answers 1 for an error too and would turn it into
    // GRAPH_RANGE_RIGHT.
    if (number_is_error(q)) return GRAPH_RANGE_X_NAN;
    int32_t n = 0;
    const int whole = graph_number_to_int(q, n);
    // Here out stays unwritten, whereas the limit checks below leave the computed column in it.
    if (whole < 0) return GRAPH_RANGE_LEFT;
    if (whole > 0) return GRAPH_RANGE_RIGHT;
    out = n + GRAPH_FIRST_COLUMN;
    const Limits limits = column_limits(flags, wide);
    if (out > limits.high) return GRAPH_RANGE_RIGHT;
    if (out < limits.low) return GRAPH_RANGE_LEFT;
    return GRAPH_RANGE_IN;
}

uint16_t y_to_row(const GraphView& view, int32_t& out, const BcdNumber& y, bool wide) {
    const BcdNumber q = gnum_clean(gnum_div(gnum_sub(y, view.ymin), view.ydot));
    if (number_is_error(q)) return GRAPH_RANGE_Y_NAN;
    int32_t n = 0;
    const int whole = graph_number_to_int(q, n);
    if (whole > 0) return GRAPH_RANGE_ABOVE;
    if (whole < 0) return GRAPH_RANGE_BELOW;
    // Rows grow downwards while y grows upwards, so ymin lies on GRAPH_LAST_ROW and a row under
    // the low limit means above.
    out = GRAPH_LAST_ROW - n;
    const Limits limits = row_limits(wide);
    if (out < limits.low) return GRAPH_RANGE_ABOVE;
    if (out > limits.high) return GRAPH_RANGE_BELOW;
    return GRAPH_RANGE_IN;
}

// Digit k (0..14) of a working number's mantissa.
int digit(const BcdWorkNumber& w, int k) {
    // The top nibble of byte 0 holds the number's state, so digit 0 is the low nibble of byte 0
    // and digit 1 the high nibble of byte 1.
    const int nibble = k + 1;
    const uint8_t byte = w.mant[nibble / 2];
    return nibble % 2 != 0 ? byte & 0x0F : byte >> 4;
}

}  // namespace

void graph_column_to_x(BcdNumber& out, int32_t pixel, const GraphView& view, uint32_t flags) {
    const int32_t n = pixel - GRAPH_FIRST_COLUMN;
    const int32_t last = (flags & GRAPH_SCREEN_SPLIT) != 0 ? GRAPH_X_STEPS_SPLIT : GRAPH_X_STEPS;
    // The last column gives xmax itself, free of the rounding that xmin plus n dots could bring.
    if (n == last) {
        out = view.xmax;
        return;
    }
    const BcdNumber offset = gnum_clean(gnum_mul(gnum_int(n), x_dot(view, flags)));
    out = gnum_clean(gnum_add(view.xmin, offset));
}

void graph_row_to_y(BcdNumber& out, int32_t row, const GraphView& view) {
    const BcdNumber offset = gnum_clean(gnum_mul(gnum_int(GRAPH_LAST_ROW - row), view.ydot));
    out = gnum_clean(gnum_add(view.ymin, offset));
}

uint16_t graph_x_to_column(const BcdNumber& x, const GraphView& view, int32_t& out_column,
                           uint32_t flags) {
    return x_to_column(x, view, out_column, flags, false);
}

uint16_t graph_x_to_column_wide(const BcdNumber& x, const GraphView& view, int32_t& out_column,
                                uint32_t flags) {
    return x_to_column(x, view, out_column, flags, true);
}

uint16_t graph_y_to_row(const GraphView& view, int32_t& out_row, const BcdNumber& y) {
    return y_to_row(view, out_row, y, false);
}

uint16_t graph_y_to_row_wide(const GraphView& view, int32_t& out_row, const BcdNumber& y) {
    return y_to_row(view, out_row, y, true);
}

int graph_number_to_int(const BcdNumber& number, int32_t& out_int) {
    if (number_is_error(number) || (number.bytes[0] & 0x80) != 0) return 1;
    BcdWorkNumber w{};
    number_to_work_a(number, w);
    if ((w.mant[0] >> 4) != WORK_FINITE) return 1;
    if (w.exp == 0) {
        out_int = 0;
        return 0;
    }
    // The sign is folded into the exponent field, so zero has to be sorted out before this test.
    const bool negative = w.exp >= BCD_EXP_NEGATIVE;
    const int16_t e = number_exponent10(w);
    // Tested before rounding, so 999.6 still passes and yields 1000.
    if (e >= 3) return negative ? -1 : 1;
    if (e < -1) {
        out_int = 0;
        return 0;
    }
    if (e == -1) {
        // 0.1 <= |v| < 1: the first digit decides, and an exact half rounds upward.
        const int d = digit(w, 0);
        bool above_half = d > 5;
        if (d == 5) {
            for (int k = 1; k < 15 && !above_half; ++k) above_half = digit(w, k) != 0;
        }
        out_int = negative ? (above_half ? -1 : 0) : (d >= 5 ? 1 : 0);
        return 0;
    }
    int32_t whole = 0;
    // An exponent of e means e + 1 digits before the point; the next one decides the rounding.
    for (int k = 0; k <= e; ++k) whole = whole * 10 + digit(w, k);
    const int rounding = digit(w, e + 1);
    if (!negative) {
        out_int = rounding >= 5 ? whole + 1 : whole;
        return 0;
    }
    bool more = rounding > 5;
    if (rounding == 5) {
        // A negative half moves away from zero only if some later digit is nonzero.
        for (int k = e + 2; k < 15 && !more; ++k) more = digit(w, k) != 0;
    }
    out_int = -whole - (more ? 1 : 0);
    return 0;
}
