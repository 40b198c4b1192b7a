// Pixel conversions of the graph area.
#include "engines/graph/engine/graph_coords.h"

#include <array>
#include <cstring>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/graph/graph_numbers.h"

namespace {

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

const BcdNumber& x_dot(const GraphView& view, uint32_t flags) {
    return (flags & GRAPH_SCREEN_SPLIT) != 0 ? view.xdot_half : view.xdot;
}

// Where a quotient (value - low) / dot of a conversion lies: its nearest integer in n with 0, or
// the flag of a quotient that is not a number (nan) or is too large (before, beyond).
uint16_t quotient_to_int(const BcdNumber& q, int32_t& n, uint16_t nan, uint16_t low_side,
                         uint16_t high_side) {
    if (number_is_error(q)) return nan;
    const int whole = graph_number_to_int(q, n);
    if (whole < 0) return low_side;
    if (whole > 0) return high_side;
    return GRAPH_RANGE_IN;
}

// The narrow and the wide flag of a column of an x, from one division.
struct ColumnFlags {
    uint16_t narrow;
    uint16_t wide;
};

ColumnFlags x_to_columns(const BcdNumber& x, const GraphView& view, int32_t& out, uint32_t flags) {
    const BcdNumber q = gnum_clean(gnum_div(gnum_sub(x, view.xmin), x_dot(view, flags)));
    int32_t n = 0;
    const uint16_t flag =
        quotient_to_int(q, n, GRAPH_RANGE_X_NAN, GRAPH_RANGE_LEFT, GRAPH_RANGE_RIGHT);
    if (flag != GRAPH_RANGE_IN) return {flag, flag};
    out = n + GRAPH_FIRST_COLUMN;
    auto within = [&](bool wide) {
        const Limits limits = column_limits(flags, wide);
        if (out > limits.high) return GRAPH_RANGE_RIGHT;
        if (out < limits.low) return GRAPH_RANGE_LEFT;
        return GRAPH_RANGE_IN;
    };
    return {within(false), within(true)};
}

ColumnFlags y_to_rows(const GraphView& view, int32_t& out, const BcdNumber& y) {
    const BcdNumber q = gnum_clean(gnum_div(gnum_sub(y, view.ymin), view.ydot));
    int32_t n = 0;
    const uint16_t flag =
        quotient_to_int(q, n, GRAPH_RANGE_Y_NAN, GRAPH_RANGE_BELOW, GRAPH_RANGE_ABOVE);
    if (flag != GRAPH_RANGE_IN) return {flag, flag};
    out = GRAPH_LAST_ROW - n;
    auto within = [&](bool wide) {
        const Limits limits = row_limits(wide);
        if (out < limits.low) return GRAPH_RANGE_ABOVE;
        if (out > limits.high) return GRAPH_RANGE_BELOW;
        return GRAPH_RANGE_IN;
    };
    return {within(false), within(true)};
}

// The x of the columns worked out for the view with this Xmin and dot (the last column, Xmax,
// is not kept: it is read from the view).
struct ColumnXs {
    BcdNumber xmin;
    BcdNumber dot;
    std::array<uint8_t, GRAPH_PLANE_WIDTH> known;
    std::array<BcdNumber, GRAPH_PLANE_WIDTH> x;
};
ColumnXs column_xs{};

bool same_bytes(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Digit k (0..14) of a working number's mantissa.
int digit(const BcdWorkNumber& w, int k) {
    const int nibble = k + 1;
    const uint8_t byte = w.mant[nibble / 2];
    return nibble % 2 != 0 ? byte & 0x0F : byte >> 4;
}

}  // namespace

void graph_column_to_x(BcdNumber& out, int32_t pixel, const GraphView& view, uint32_t flags) {
    const int32_t n = pixel - GRAPH_FIRST_COLUMN;
    const bool split = (flags & GRAPH_SCREEN_SPLIT) != 0;
    const int32_t last = split ? GRAPH_X_STEPS_SPLIT : GRAPH_X_STEPS;
    if (n == last) {
        out = view.xmax;
        return;
    }
    // Every graph of a drawing asks for the same columns: the x of each is kept while the view's
    // Xmin and dot stay as they were.
    const bool kept_column = pixel >= 0 && pixel < GRAPH_PLANE_WIDTH;
    if (kept_column) {
        if (!same_bytes(column_xs.xmin, view.xmin) ||
            !same_bytes(column_xs.dot, x_dot(view, flags))) {
            column_xs.xmin = view.xmin;
            column_xs.dot = x_dot(view, flags);
            column_xs.known.fill(0);
        }
        if (column_xs.known[static_cast<size_t>(pixel)] != 0) {
            out = column_xs.x[static_cast<size_t>(pixel)];
            return;
        }
    }
    const BcdNumber offset = gnum_clean(gnum_mul(gnum_int(n), x_dot(view, flags)));
    out = gnum_clean(gnum_add(view.xmin, offset));
    if (kept_column) {
        column_xs.x[static_cast<size_t>(pixel)] = out;
        column_xs.known[static_cast<size_t>(pixel)] = 1;
    }
}

void graph_row_to_y(BcdNumber& out, int32_t row, const GraphView& view) {
    const BcdNumber offset = gnum_clean(gnum_mul(gnum_int(GRAPH_LAST_ROW - row), view.ydot));
    out = gnum_clean(gnum_add(view.ymin, offset));
}

uint16_t graph_x_to_column(const BcdNumber& x, const GraphView& view, int32_t& out_column,
                           uint32_t flags) {
    return x_to_columns(x, view, out_column, flags).narrow;
}

uint16_t graph_x_to_column_wide(const BcdNumber& x, const GraphView& view, int32_t& out_column,
                                uint32_t flags) {
    return x_to_columns(x, view, out_column, flags).wide;
}

uint16_t graph_y_to_row(const GraphView& view, int32_t& out_row, const BcdNumber& y) {
    return y_to_rows(view, out_row, y).narrow;
}

uint16_t graph_y_to_row_wide(const GraphView& view, int32_t& out_row, const BcdNumber& y) {
    return y_to_rows(view, out_row, y).wide;
}

uint16_t graph_x_to_column_both(const BcdNumber& x, const GraphView& view, int32_t& out_column,
                                uint32_t flags, uint16_t& out_narrow) {
    const ColumnFlags f = x_to_columns(x, view, out_column, flags);
    out_narrow = f.narrow;
    return f.wide;
}

uint16_t graph_y_to_row_both(const GraphView& view, int32_t& out_row, const BcdNumber& y,
                             uint16_t& out_narrow) {
    const ColumnFlags f = y_to_rows(view, out_row, y);
    out_narrow = f.narrow;
    return f.wide;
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
    const bool negative = w.exp >= BCD_EXP_NEGATIVE;
    const int16_t e = number_exponent10(w);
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
    for (int k = 0; k <= e; ++k) whole = whole * 10 + digit(w, k);
    const int rounding = digit(w, e + 1);
    if (!negative) {
        out_int = rounding >= 5 ? whole + 1 : whole;
        return 0;
    }
    bool more = rounding > 5;
    if (rounding == 5) {
        for (int k = e + 2; k < 15 && !more; ++k) more = digit(w, k) != 0;
    }
    out_int = -whole - (more ? 1 : 0);
    return 0;
}

int graph_number_to_int_wide(const BcdNumber& number, int32_t& out_int) {
    const int small = graph_number_to_int(number, out_int);
    if (small == 0 || number_is_error(number) || (number.bytes[0] & 0x80) != 0) return small;
    // floor(v + 0.5) of a number of 1000 or more: its digits hold no fraction beyond the 15th.
    BcdNumber rounded{};
    number_unop(rounded, NUMOP_INTG, gnum_add(number, gnum_text("0.5")));
    BcdWorkNumber w{};
    number_to_work_a(rounded, w);
    int32_t n = 0;
    if (number_is_error(rounded) || number_to_int32(w, n) != 0) return small;
    out_int = n;
    return 0;
}
