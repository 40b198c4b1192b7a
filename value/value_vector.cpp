// Vector operations over matrix values: the common checks, the element loops with their break
// polls, and the release of a temporary operand that the result replaces.
#include "value/value_vector.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "number/number_dispatch.h"
#include "value/matrix/mat_access.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"
#include "value/value_matrix.h"

namespace {

// Handed to each arithmetic call below that takes a result mode, so an element with an imaginary
// part goes through the same calls as a real one.
constexpr uint8_t COMPLEX_RESULTS = 1;

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}

CalcValue error_value(uint16_t code) {
    CalcValue e{};
    value_set_error(e, code);
    return e;
}

// For a 1×3 or a 3×1 matrix this is 3, the element count. For a 2×3 matrix it is also 3 but the
// block holds six elements, so the value means something only after is_vector has passed.
size_t vector_length(const MatBlock& m) {
    return std::max<size_t>(m.rows, m.columns);
}

// A 1×1 matrix passes too, as a vector of length 1.
bool is_vector(const MatBlock& m) {
    return m.rows == 1 || m.columns == 1;
}

// The common checks of the two-vector operations; 0 with both opened, else the error code
// (an error operand's own code for an error operand).
uint16_t check_pair(const CalcValue& a, const CalcValue& b, MatBlock& va, MatBlock& vb) {
    // Errors are tested before kinds, A before B, because settle looks at the operands in the same
    // order when it picks the error to pass on.
    if (is_error(a)) return value_error_code(a);
    if (is_error(b)) return value_error_code(b);
    if (value_kind(a) != VALUE_KIND_MATRIX || value_kind(b) != VALUE_KIND_MATRIX) {
        return CALC_ERR_NOT_MATRIX_OR_VECTOR;
    }
    if (!mat_open(a, va) || !mat_open(b, vb)) return CALC_ERR_MEMORY;
    // Only the lengths are compared, not the directions: a 1×3 row and a 3×1 column are a valid
    // pair.
    if (!is_vector(va) || !is_vector(vb) || vector_length(va) != vector_length(vb)) {
        return CALC_ERR_DIMENSION;
    }
    return CALC_OK;
}

// The checks of a single matrix operand: 0 with it opened, 93 for no matrix, 4 for data in no
// known place, and (when a vector is needed) 9 for a matrix that is not one.
uint16_t check_single(const CalcValue& v, bool vector_needed, MatBlock& m) {
    // An error value would be reported here as not a matrix, so callers return error operands
    // themselves before calling this.
    if (value_kind(v) != VALUE_KIND_MATRIX) return CALC_ERR_NOT_MATRIX_OR_VECTOR;
    if (!mat_open(v, m)) return CALC_ERR_MEMORY;
    if (vector_needed && !is_vector(m)) return CALC_ERR_DIMENSION;
    return CALC_OK;
}

// Error operands pass through whole (24 bytes); other errors are made here.
CalcValue& settle(CalcValue& out, McsHandle replaced, const CalcValue& a, const CalcValue& b,
                  uint16_t code, const CalcValue& result) {
    // A failure found while computing arrives with CALC_OK and the error value in result, and is
    // stored like any other result. The operand tests therefore apply only to codes from the
    // checks.
    if (code != CALC_OK && is_error(a)) {
        const CalcValue e = a;
        mcs_block_free(replaced);
        return out = e;
    }
    if (code != CALC_OK && is_error(b)) {
        const CalcValue e = b;
        mcs_block_free(replaced);
        return out = e;
    }
    // The operand's block goes away here, so result must be finished and must no longer need that
    // block.
    mcs_block_free(replaced);
    out = code != CALC_OK ? error_value(code) : result;
    return out;
}

// Elements are paired by linear index, so the caller must have checked that the lengths agree. (1,
// 2, 3) with (4, 5, 6) gives 4 + 10 + 18 = 32.
CalcValue dot(const MatBlock& va, const MatBlock& vb) {
    CalcValue acc = mat_number_value(mat_zero_number());
    for (size_t i = 0; i < vector_length(va); ++i) {
        const CalcValue x = mat_get(va, i);
        const CalcValue y = mat_get(vb, i);
        if (mat_break_requested()) return error_value(CALC_ERR_BREAK);
        // Conjugating the second factor makes a vector's product with itself real: for the single
        // element i, i × (−i) = 1.
        CalcValue conj{};
        value_conjugate(y, conj);
        CalcValue t{};
        value_mul(x, conj, t, COMPLEX_RESULTS);
        value_add_alt(acc, t, acc, COMPLEX_RESULTS);
        if (is_error(acc)) return acc;
    }
    return acc;
}

// Works in two passes: find the largest part, then sum the squares of the parts divided by it and
// multiply the root back. For (3, 4) the scale is 4, the sum 9/16 + 1 = 25/16, the root 5/4, and
// 5/4 × 4 = 5.
CalcValue norm(const MatBlock& m) {
    // The largest magnitude among all real and imaginary parts.
    BcdNumber largest = mat_zero_number();
    for (size_t i = 0; i < m.count; ++i) {
        CplxPair parts;
        value_split_complex(mat_get(m, i), parts);
        for (const BcdNumber& part : {parts.re, parts.im}) {
            BcdNumber magnitude;
            number_unop_b(part, magnitude, NUMOP_ABS);
            // An error magnitude ends the search before it can take part in a comparison.
            if (number_is_error(magnitude)) return mat_number_value(magnitude);
            // number_compare_stored answers CMP_LESS when its first operand is the greater.
            if (number_compare_stored(magnitude, largest) == CMP_LESS) largest = magnitude;
        }
    }
    const CalcValue scale = mat_number_value(largest);
    // Leaves before the second pass, which would otherwise divide zero by zero.
    if (number_compare_stored(largest, mat_zero_number()) == CMP_EQUAL) return scale;
    BcdNumber acc = mat_zero_number();
    for (size_t i = 0; i < m.count; ++i) {
        if (mat_break_requested()) return error_value(CALC_ERR_BREAK);
        CalcValue scaled{};
        // After this division no part is larger than 1 in magnitude, so each element adds at most
        // about 2 to the sum.
        value_fraction(mat_get(m, i), scale, scaled, COMPLEX_RESULTS);
        CplxPair parts;
        value_split_complex(scaled, parts);
        for (const BcdNumber& part : {parts.re, parts.im}) {
            BcdNumber square;
            number_binop_b(part, part, square, NUMOP_MUL);
            number_binop_b(acc, square, acc, NUMOP_ADD_ALT);
        }
        if (number_is_error(acc)) return mat_number_value(acc);
    }
    CalcValue root{};
    value_sqrt(mat_number_value(acc), root, COMPLEX_RESULTS);
    CalcValue result{};
    value_mul(root, scale, result, COMPLEX_RESULTS);
    return result;
}

}  // namespace

CalcValue& value_dot_product(const CalcValue& a, const CalcValue& b, CalcValue& out) {
    MatBlock va;
    MatBlock vb;
    const uint16_t code = check_pair(a, b, va, vb);
    // Asked before out is written, while out can still be compared with the operands.
    const McsHandle replaced = value_replaced_block(out, a, &b);
    // The sum is complete before settle runs, since va and vb read from blocks that settle may
    // release.
    const CalcValue result = code == CALC_OK ? dot(va, vb) : CalcValue{};
    return settle(out, replaced, a, b, code, result);
}

CalcValue& value_cross_product(const CalcValue& a, const CalcValue& b, CalcValue& out) {
    MatBlock va;
    MatBlock vb;
    uint16_t code = check_pair(a, b, va, vb);
    // The length is looked at only after check_pair succeeded; otherwise va may never have been
    // opened.
    if (code == CALC_OK && vector_length(va) != 2 && vector_length(va) != 3) {
        code = CALC_ERR_DIMENSION;
    }
    const McsHandle replaced = value_replaced_block(out, a, &b);
    if (code != CALC_OK) return settle(out, replaced, a, b, code, CalcValue{});
    std::array<CalcValue, 3> x{};
    std::array<CalcValue, 3> y{};
    // Zeros stand in for a missing third component. (1, 2) × (3, 4) then gives (0, 0, 1×4 − 2×3) =
    // (0, 0, −2).
    x.fill(mat_number_value(mat_zero_number()));
    y.fill(mat_number_value(mat_zero_number()));
    // All elements are copied out first because the block they come from may be resized for the
    // result further down.
    for (size_t i = 0; i < vector_length(va); ++i) {
        x[i] = mat_get(va, i);
        y[i] = mat_get(vb, i);
    }
    // Computes p×q − r×s, without the conjugate that dot applies.
    auto term = [](const CalcValue& p, const CalcValue& q, const CalcValue& r, const CalcValue& s) {
        CalcValue left{};
        CalcValue right{};
        value_mul(p, q, left, COMPLEX_RESULTS);
        value_mul(r, s, right, COMPLEX_RESULTS);
        CalcValue d{};
        value_sub_alt(left, right, d, COMPLEX_RESULTS);
        return d;
    };
    // (1, 2, 3) × (4, 5, 6) gives (12 − 15, 12 − 6, 5 − 8) = (−3, 6, −3).
    const std::array<CalcValue, 3> c = {term(x[1], y[2], x[2], y[1]), term(x[2], y[0], x[0], y[2]),
                                        term(x[0], y[1], x[1], y[0])};
    bool complex = false;
    // Runs before any block is touched: an error can still go through settle, and one complex
    // component decides the element size for the whole block.
    for (const CalcValue& e : c) {
        if (is_error(e)) return settle(out, replaced, a, b, CALC_OK, e);
        complex = complex || value_is_complex(e) != 0;
    }
    // The replaced operand's own block takes the result when it can.
    McsHandle handle = MCS_HANDLE_NONE;
    size_t bytes = 0;
    // Three elements always fit.
    [[maybe_unused]] const bool fits = mat_bytes(3, complex, bytes);
    assert(fits);
    if (replaced != MCS_HANDLE_NONE) {
        handle = mcs_block_resize(bytes, replaced);
    } else {
        handle = mcs_block_alloc(bytes);
    }
    if (handle == MCS_HANDLE_NONE) return settle(out, MCS_HANDLE_NONE, a, b, CALC_ERR_MEMORY, {});
    CalcValue result{};
    // The direction follows A alone, so a row A with a column B gives a row.
    if (va.rows == 1) {
        mat_make_value(result, complex, handle, 1, 3);
    } else {
        mat_make_value(result, complex, handle, 3, 1);
    }
    MatBlock r;
    // The result was just made on a block of its own size.
    [[maybe_unused]] const bool opened = mat_open(result, r);
    assert(opened);
    for (size_t i = 0; i < c.size(); ++i) mat_put(r, i, c[i]);
    // Stored directly rather than through settle, which would release the replaced block that now
    // holds the result.
    out = result;
    return out;
}

CalcValue& value_vector_angle(const CalcValue& a, const CalcValue& b, CalcValue& out,
                              int32_t angle_unit) {
    MatBlock va;
    MatBlock vb;
    const uint16_t code = check_pair(a, b, va, vb);
    const McsHandle replaced = value_replaced_block(out, a, &b);
    if (code != CALC_OK) return settle(out, replaced, a, b, code, CalcValue{});
    const CalcValue d = dot(va, vb);
    // q carries either the first error or the value so far; the product's error comes before those
    // of the norms.
    CalcValue q = is_error(d) ? d : norm(va);
    if (!is_error(q)) {
        const CalcValue norm_b = norm(vb);
        if (is_error(norm_b)) {
            q = norm_b;
        } else {
            const CalcValue norm_a = q;
            // Dividing by one norm after the other avoids forming their product, which could
            // overflow for long vectors. For (1, 0) and (1, 1) the quotient is 1 ÷ 1 ÷ √2, an
            // angle of 45 degrees.
            value_fraction(d, norm_a, q, COMPLEX_RESULTS);
            value_fraction(q, norm_b, q, COMPLEX_RESULTS);
            // For parallel vectors, round-off could leave the quotient just above 1, outside the
            // real domain of the inverse cosine.
            value_clean_tail(q, q);
            value_acos(q, q, angle_unit, COMPLEX_RESULTS);
        }
    }
    return settle(out, replaced, a, b, CALC_OK, q);
}

CalcValue& value_norm(const CalcValue& matrix, CalcValue& out) {
    if (is_error(matrix)) return out = matrix;
    const McsHandle replaced = value_replaced_block(out, matrix, nullptr);
    MatBlock m;
    // No vector is required, so a matrix of any shape is accepted.
    const uint16_t code = check_single(matrix, false, m);
    const CalcValue result = code == CALC_OK ? norm(m) : CalcValue{};
    // The single operand fills both operand places of settle.
    return settle(out, replaced, matrix, matrix, code, result);
}

CalcValue& value_unit_vector(const CalcValue& vector, CalcValue& out) {
    if (is_error(vector)) return out = vector;
    const McsHandle replaced = value_replaced_block(out, vector, nullptr);
    MatBlock m;
    const uint16_t code = check_single(vector, true, m);
    if (code != CALC_OK) return settle(out, replaced, vector, vector, code, CalcValue{});
    const CalcValue n = norm(m);
    if (is_error(n)) return settle(out, replaced, vector, vector, CALC_OK, n);
    const CalcValue v = vector;
    CalcValue result{};
    // (3, 4) has norm 5 and becomes (3/5, 4/5). A zero vector gets this far, since its norm is a
    // plain 0 and not an error.
    value_fraction(v, n, result, COMPLEX_RESULTS);
    return settle(out, replaced, vector, vector, CALC_OK, result);
}
