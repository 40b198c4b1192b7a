// Transpose and join: element bytes copied as they stand (marks and exact forms included) into
// a new block; the operands are only read.
#include "value/matrix/mat_shape.h"

#include <cstring>

#include "value/matrix/mat_access.h"

namespace {

// Elements move as whole BcdNumber values of this many bytes, with no arithmetic and no rounding
// on the way.
constexpr size_t NUMBER_BYTES = sizeof(BcdNumber);

// Copies element from of the source (both parts with complex storage; zero imaginary bytes
// when the source is real) to element to of the destination.
void copy_element(const MatBlock& from_block, size_t from, const MatBlock& to_block, size_t to) {
    std::memcpy(mat_real_slot(to_block, to), mat_real_slot(from_block, from), NUMBER_BYTES);
    // A real destination has no imaginary part to fill. The three callers make the destination
    // complex whenever a source is, so this return drops no imaginary part.
    if (!to_block.complex) return;
    if (from_block.complex) {
        std::memcpy(mat_imag_slot(to_block, to), mat_imag_slot(from_block, from), NUMBER_BYTES);
    } else {
        std::memset(mat_imag_slot(to_block, to), 0, NUMBER_BYTES);
    }
}

}  // namespace

int mat_transpose(const CalcValue& src, CalcValue& out) {
    MatBlock s;
    const bool opened = mat_open(src, s);
    // The size is tested before the outcome of opening, so the dimension error takes precedence
    // over the memory error.
    if (s.rows > MAT_DIMENSION_MAX || s.columns > MAT_DIMENSION_MAX) {
        return mat_fail(out, CALC_ERR_DIMENSION);
    }
    CalcValue result{};
    MatBlock d;
    // The row and column counts change places here. A failed open short-circuits the test, so no
    // block is requested in that case.
    if (!opened || !mat_new(s.columns, s.rows, s.complex, result, d)) {
        return mat_fail(out, CALC_ERR_MEMORY);
    }
    for (size_t c = 0; c < s.columns; ++c) {
        for (size_t r = 0; r < s.rows; ++r) {
            // Both blocks are stored row by row. With a 2 by 3 source, entry (0, 2) at index 2
            // goes to 2 * 2 + 0 = 4, which is entry (2, 0) of the result.
            copy_element(s, r * s.columns + c, d, c * s.rows + r);
        }
    }
    out = result;
    return 1;
}

int mat_augment(CalcValue& out, const CalcValue& left, const CalcValue& right) {
    MatBlock l;
    MatBlock r;
    const bool left_open = mat_open(left, l);
    // The right operand is opened even when the left one failed, because the row comparison below
    // reads both shapes.
    const bool opened = mat_open(right, r) && left_open;
    if (l.rows != r.rows) return mat_fail(out, CALC_ERR_DIMENSION);
    // The sum is checked at full width before it is narrowed to 16 bits for mat_new; 600 + 400 =
    // 1000 is refused, 999 passes.
    const size_t columns = static_cast<size_t>(l.columns) + r.columns;
    if (columns > MAT_DIMENSION_MAX) return mat_fail(out, CALC_ERR_ELEMENT_COUNT);
    CalcValue result{};
    MatBlock d;
    if (!opened ||
        !mat_new(l.rows, static_cast<uint16_t>(columns), l.complex || r.complex, result, d)) {
        return mat_fail(out, CALC_ERR_MEMORY);
    }
    for (size_t row = 0; row < l.rows; ++row) {
        for (size_t c = 0; c < l.columns; ++c) {
            copy_element(l, row * l.columns + c, d, row * columns + c);
        }
        for (size_t c = 0; c < r.columns; ++c) {
            // The right operand's entries start after the left's in each joined row. Joining 2 by
            // 2 with 2 by 1 gives width 3, so right entry (1, 0) lands at 1 * 3 + 2 + 0 = 5.
            copy_element(r, row * r.columns + c, d, row * columns + l.columns + c);
        }
    }
    out = result;
    return 1;
}

namespace {

bool row_has_error(const MatBlock& block, size_t row) {
    for (size_t c = 0; c < block.columns; ++c) {
        const size_t i = row * block.columns + c;
        if (number_is_error(*mat_real_slot(block, i))) return true;
        if (block.complex && number_is_error(*mat_imag_slot(block, i))) return true;
    }
    return false;
}

}  // namespace

int mat_rows_without_errors(const CalcValue& src, CalcValue& out) {
    MatBlock s;
    if (!mat_open(src, s)) return mat_fail(out, CALC_ERR_MEMORY);
    // Rows are counted first because the block needs its final size when it is made. The copy
    // below uses the same test, so it fills exactly this many rows.
    uint16_t kept = 0;
    for (size_t r = 0; r < s.rows; ++r) {
        if (!row_has_error(s, r)) ++kept;
    }
    if (kept == 0) return mat_fail(out, CALC_ERR_ELEMENT_COUNT);
    CalcValue result{};
    MatBlock d;
    if (!mat_new(kept, s.columns, s.complex, result, d)) return mat_fail(out, CALC_ERR_MEMORY);
    size_t to = 0;
    for (size_t r = 0; r < s.rows; ++r) {
        if (row_has_error(s, r)) continue;
        for (size_t c = 0; c < s.columns; ++c) {
            copy_element(s, r * s.columns + c, d, to * s.columns + c);
        }
        // The target row advances for kept rows only: if row 1 of three is dropped, source rows 0
        // and 2 become rows 0 and 1.
        ++to;
    }
    out = result;
    return 1;
}
