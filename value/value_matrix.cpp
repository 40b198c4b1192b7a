// Matrix value operations: the element-wise workers (the shared element frames with the matrix
// family and, for the long ones, a break poll per element), the product and the power, and the
// entries of the matrix commands with their kind checks and the release of a replaced
// temporary operand.
#include "value/value_matrix.h"

#include <cstring>
#include <utility>

#include "number/number_dispatch.h"
#include "value/matrix/mat_access.h"
#include "value/matrix/mat_det_inverse.h"
#include "value/matrix/mat_echelon_rows.h"
#include "value/matrix/mat_shape.h"
#include "value/value_binary.h"
#include "value/value_element_frame.h"
#include "value/value_tests.h"

namespace {

constexpr size_t NUMBER_BYTES = sizeof(BcdNumber);
// Exclusive bound: value_mat_power accepts exponents 1 to 32766 and, apart from these, only -1.
constexpr int32_t POWER_LIMIT = 32767;
// Inclusive bound of value_identity; it fits both the int16_t conversion in number_from_int and
// the uint16_t size given to mat_new.
constexpr uint16_t IDENTITY_MAX = 999;

bool is_error(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_ERROR;
}
bool is_matrix(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_MATRIX;
}

// Only writes the error value. A temporary block that out refers to has to be released by the
// caller first, since its handle is gone from out afterwards.
CalcValue& fail(CalcValue& out, uint16_t code) {
    value_set_error(out, code);
    return out;
}

// out = result after the replaced temporary block (if any) is released.
CalcValue& settle(CalcValue& out, McsHandle replaced, const CalcValue& result) {
    // The result has to be complete when this runs, because the block released here may be the
    // operand it was computed from. Callers pass the result as a finished value, so its
    // computation ends before the release. The handle may be MCS_HANDLE_NONE when nothing is
    // replaced.
    mcs_block_free(replaced);
    out = result;
    return out;
}

// dest := a × b (dest preallocated, a.rows × b.columns, complex storage when a or b has it).
// 0, the first element error, or Break. any_complex tells whether a result element is complex.
uint16_t multiply_into(const MatBlock& a, const MatBlock& b, const MatBlock& dest,
                       uint8_t complex_mode, bool& any_complex) {
    // dest must be a different block from a and b: row i of a is read again for each column j,
    // after earlier elements of row i of dest have been written. On a return other than CALC_OK
    // dest is only partly filled, and any_complex covers just the elements finished so far.
    any_complex = false;
    for (size_t i = 0; i < a.rows; ++i) {
        for (size_t j = 0; j < b.columns; ++j) {
            CalcValue acc = mat_number_value(mat_zero_number());
            for (size_t p = 0; p < a.columns; ++p) {
                CalcValue t{};
                value_mul(mat_get_at(a, i, p), mat_get_at(b, p, j), t, complex_mode);
                // The sum is built in acc itself, from p = 0 upwards, and that order fixes the
                // rounding. Only acc is tested for an error, so this step counts on value_add_alt
                // handing on an error found in t.
                value_add_alt(acc, t, acc, complex_mode);
                if (is_error(acc)) return value_error_code(acc);
            }
            // Polled once per result element, after its whole inner sum: a 2 × 3 by 3 × 2 product
            // polls 4 times over 12 multiplications.
            if (mat_break_requested()) return CALC_ERR_BREAK;
            any_complex = any_complex || value_is_complex(acc) != 0;
            // Elements lie row by row: in a dest with 4 columns, row 1, column 2 is slot 6.
            mat_put(dest, i * dest.columns + j, acc);
        }
    }
    return CALC_OK;
}

// A complex block whose elements are all real given back as real storage; false when the
// block cannot be shrunk (it is then gone).
bool shrink_if_real(CalcValue& m, bool any_complex) {
    MatBlock b;
    // Nothing to shrink counts as success; false is kept for the failed resize, after which the
    // caller must drop m, as it still names the lost block.
    if (!mat_open(m, b) || !b.complex || any_complex) return true;
    for (size_t i = 0; i < b.count; ++i) {
        // The mark in each real part has to go as well as the imaginary part, or the element would
        // still read as complex in real storage.
        mat_real_slot(b, i)->bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    }
    // The real parts stand together at the front of the block, so cutting it to count numbers
    // drops exactly the imaginary parts. A complex 2 × 2 matrix goes from 8 numbers to 4.
    if (mcs_block_resize(b.count * NUMBER_BYTES, b.handle) == MCS_HANDLE_NONE) return false;
    // Writing the plain matrix mark removes the complex bit, so the value agrees with the shorter
    // block.
    m.bytes[0] = VALUE_MARK_MATRIX;
    return true;
}

// The product of two matrix values into a new matrix, or an error value.
CalcValue product_of(const CalcValue& left, const CalcValue& right, uint8_t complex_mode) {
    CalcValue result{};
    MatBlock a;
    MatBlock b;
    if (!mat_open(left, a) || !mat_open(right, b)) {
        mat_fail(result, CALC_ERR_MEMORY);
        return result;
    }
    // A 2 × 3 matrix times a 3 × 4 matrix passes and gives 2 × 4; the reverse order fails, since 4
    // columns do not match 2 rows.
    if (a.columns != b.rows) {
        mat_fail(result, CALC_ERR_DIMENSION);
        return result;
    }
    MatBlock d;
    // The result always gets a block of its own, so both operands stay readable to the end even
    // when the caller is about to replace one of them.
    if (!mat_new(a.rows, b.columns, a.complex || b.complex, result, d)) {
        result = CalcValue{};
        mat_fail(result, CALC_ERR_MEMORY);
        return result;
    }
    bool any_complex = false;
    const uint16_t code = multiply_into(a, b, d, complex_mode, any_complex);
    if (code != CALC_OK) {
        // The unfinished block belongs to this function and is released here; result is then
        // cleared so that the error value keeps no reference to it.
        mcs_block_free(d.handle);
        result = CalcValue{};
        mat_fail(result, code);
        return result;
    }
    if (!shrink_if_real(result, any_complex)) {
        result = CalcValue{};
        mat_fail(result, CALC_ERR_MEMORY);
    }
    return result;
}

// matrix ^ n for 1 <= n < 32767: n - 1 products, each the result so far times the matrix, so
// that every element is rounded as the same products written out one after another would round
// it. Two blocks however large n is: the result and the work block of each product.
CalcValue power_of(const CalcValue& matrix, int32_t n, uint8_t complex_mode) {
    CalcValue result{};
    MatBlock m;
    if (!mat_open(matrix, m)) {
        mat_fail(result, CALC_ERR_MEMORY);
        return result;
    }
    if (m.rows != m.columns) {
        mat_fail(result, CALC_ERR_DIMENSION);
        return result;
    }
    // result describes block r and work describes block w. The two pairs must be swapped together,
    // or the value returned would name the block that is freed after the loop.
    CalcValue work{};
    MatBlock r;
    MatBlock w;
    const bool taken = mat_new(m.rows, m.columns, m.complex, result, r);
    if (!taken || !mat_new(m.rows, m.columns, m.complex, work, w)) {
        // When the first allocation fails the second is not tried, so r is the only block that can
        // need releasing here.
        if (taken) mcs_block_free(r.handle);
        result = CalcValue{};
        mat_fail(result, CALC_ERR_MEMORY);
        return result;
    }
    // The running result starts as a copy of the matrix, which is already the answer for n = 1.
    // Complex storage holds two numbers per element, hence the factor 2.
    std::memcpy(r.data, m.data, m.count * NUMBER_BYTES * (m.complex ? 2 : 1));
    bool any_complex = false;
    uint16_t code = CALC_OK;
    for (int32_t product = 1; product < n && code == CALC_OK; ++product) {
        // For n = 3 the first pass puts m·m in w and the swap makes it r; the second puts r·m in
        // w, and after the swap r holds the cube. Both blocks keep their full storage throughout,
        // and any_complex ends up describing the last product alone, which is the one returned.
        code = multiply_into(r, m, w, complex_mode, any_complex);
        std::swap(r, w);
        std::swap(result, work);
    }
    // After the last swap w is the spare block. Following an error r is released too, so it does
    // not matter which of them holds the partial product.
    mcs_block_free(w.handle);
    if (code != CALC_OK) {
        mcs_block_free(r.handle);
        result = CalcValue{};
        mat_fail(result, code);
        return result;
    }
    // For n = 1 the matrix keeps its own kind; a product's kind comes from its elements.
    if (n > 1 && !shrink_if_real(result, any_complex)) {
        result = CalcValue{};
        mat_fail(result, CALC_ERR_MEMORY);
    }
    return result;
}

// The entry frame of the commands with one matrix operand: an error passes, anything but a
// matrix is not_matrix_code, else compute (operand, result); a temporary operand that out
// replaces is released once the result is made, on success and on failure.
template <class Compute>
CalcValue& matrix_entry(const CalcValue& v, CalcValue& out, uint16_t not_matrix_code,
                        Compute&& compute) {
    if (is_error(v)) return out = v;
    // Has to be asked before out is written: the test compares addresses and reads the handle from
    // the operand, which may be out itself.
    const McsHandle replaced = value_replaced_block(out, v, nullptr);
    if (!is_matrix(v)) {
        mcs_block_free(replaced);
        return fail(out, not_matrix_code);
    }
    const CalcValue operand = v;
    CalcValue result{};
    compute(operand, result);
    return settle(out, replaced, result);
}

// The count is narrowed to 16 bits, so n must not exceed 32767.
CalcValue number_from_int(int32_t n) {
    CalcValue v{};
    value_from_int16(static_cast<int16_t>(n), v);
    return v;
}

}  // namespace

// Tells the caller which block it must release, or may reuse, once out is overwritten. b may be
// null for operations with one operand. A block in main memory under either operand means that
// nothing is handed over, even if the other operand is temporary.
McsHandle value_replaced_block(const CalcValue& out, const CalcValue& a, const CalcValue* b) {
    const CalcValue* operands[2] = {&a, b};
    for (const CalcValue* op : operands) {
        if (op != nullptr && value_is_list_or_matrix(*op) != 0 &&
            mcs_pointer_where(value_ref(*op).handle) == MCS_WHERE_MAIN) {
            return MCS_HANDLE_NONE;
        }
    }
    for (const CalcValue* op : operands) {
        // The operand must be the very object out, not an equal copy; a temporary operand held in
        // another variable stays with its owner.
        if (op == &out && value_is_list_or_matrix(*op) != 0 &&
            mat_is_temporary(value_ref(*op).handle)) {
            return value_ref(*op).handle;
        }
    }
    return MCS_HANDLE_NONE;
}

// --- Element-wise workers ----------------------------------------------------------------------

CalcValue& value_mat_add_sub(uint8_t code, const CalcValue& left, const CalcValue& right,
                             CalcValue& out, uint8_t complex_mode) {
    // With errors on both sides the left one is returned.
    if (is_error(left)) return out = left;
    if (is_error(right)) return out = right;
    if (!is_matrix(left) || !is_matrix(right)) return fail(out, CALC_ERR_INVALID_TYPE);
    if (code != NUMOP_ADD_ALT && code != NUMOP_SUB_ALT) return fail(out, CALC_ERR_MATH);
    return value_frame::binop_elements(VALUE_MARK_MATRIX, code, left, right, out, complex_mode,
                                       false);
}

CalcValue& value_mat_scale(const CalcValue& left, const CalcValue& right, CalcValue& out,
                           uint8_t complex_mode) {
    return value_frame::binop_elements(VALUE_MARK_MATRIX, NUMOP_MUL, left, right, out, complex_mode,
                                       true);
}

CalcValue& value_mat_divide(uint8_t code, const CalcValue& matrix, const CalcValue& number,
                            CalcValue& out, uint8_t complex_mode) {
    // An error operand takes precedence over an unknown code: the call then goes on to the element
    // frame instead of failing here with CALC_ERR_MATH.
    if (code != NUMOP_DIV && code != NUMOP_FRACTION && !is_error(matrix) && !is_error(number)) {
        return fail(out, CALC_ERR_MATH);
    }
    return value_frame::binop_elements(VALUE_MARK_MATRIX, code, matrix, number, out, complex_mode,
                                       true);
}

CalcValue& value_mat_integer_part(uint8_t code, const CalcValue& matrix, CalcValue& out,
                                  uint8_t complex_mode) {
    return value_frame::integer_part_elements(VALUE_MARK_MATRIX, code, matrix, out, complex_mode);
}

CalcValue& value_mat_to_real(uint8_t code, const CalcValue& matrix, CalcValue& out,
                             int32_t angle_unit, uint8_t complex_mode) {
    return value_frame::to_real_elements(VALUE_MARK_MATRIX, code, matrix, out, angle_unit,
                                         complex_mode);
}

CalcValue& value_mat_map(uint8_t code, const CalcValue& matrix, CalcValue& out,
                         uint8_t complex_mode, uint32_t n) {
    return value_frame::map_elements(VALUE_MARK_MATRIX, code, matrix, out, complex_mode, n);
}

// --- Whole-matrix operations -------------------------------------------------------------------

CalcValue& value_mat_product(const CalcValue& left, const CalcValue& right, CalcValue& out,
                             uint8_t complex_mode) {
    if (is_error(left)) return out = left;
    if (is_error(right)) return out = right;
    // The right operand is passed too, since out may be either one, as in B := A × B.
    const McsHandle replaced = value_replaced_block(out, left, &right);
    if (!is_matrix(left) || !is_matrix(right)) {
        mcs_block_free(replaced);
        return fail(out, CALC_ERR_INVALID_TYPE);
    }
    return settle(out, replaced, product_of(left, right, complex_mode));
}

CalcValue& value_mat_power(const CalcValue& matrix, const CalcValue& exponent, CalcValue& out,
                           uint8_t complex_mode) {
    if (is_error(matrix)) return out = matrix;
    if (is_error(exponent)) return out = exponent;
    const McsHandle replaced = value_replaced_block(out, matrix, &exponent);
    const CalcValue m = matrix;
    CalcValue result{};
    // The tests run from kind to real to integer, so value_to_int32 only sees a real whole number.
    // Failures are stored in result rather than returned, so that each path reaches settle and
    // releases the replaced block.
    if (!is_matrix(m) || value_kind(exponent) != VALUE_KIND_NUMBER) {
        mat_fail(result, CALC_ERR_INVALID_TYPE);
    } else if (value_is_complex(exponent) != 0) {
        mat_fail(result, CALC_ERR_NOT_REAL_NUMBER);
    } else if (value_is_integer(value_real_part(exponent)) == 0) {
        mat_fail(result, CALC_ERR_NOT_INTEGER);
    } else {
        const int32_t n = value_to_int32(exponent);
        // -1 is the only negative exponent allowed and goes to the inverse; 0 and -2 both end in
        // CALC_ERR_DOMAIN.
        if (n == -1) {
            mat_inverse(result, m);
        } else if (n <= 0 || n >= POWER_LIMIT) {
            mat_fail(result, CALC_ERR_DOMAIN);
        } else {
            result = power_of(m, n, complex_mode);
        }
    }
    return settle(out, replaced, result);
}

// --- Value entries -----------------------------------------------------------------------------

CalcValue& value_mat_det(const CalcValue& v, CalcValue& out) {
    return matrix_entry(v, out, CALC_ERR_NOT_MATRIX,
                        [](const CalcValue& m, CalcValue& r) { mat_determinant(m, r); });
}

CalcValue& value_mat_trn(const CalcValue& v, CalcValue& out) {
    // Differs from the other entries in its error code for an operand that is not a matrix.
    return matrix_entry(v, out, CALC_ERR_NOT_MATRIX_OR_VECTOR,
                        [](const CalcValue& m, CalcValue& r) { mat_transpose(m, r); });
}

CalcValue& value_mat_ref(const CalcValue& v, CalcValue& out) {
    return matrix_entry(v, out, CALC_ERR_NOT_MATRIX,
                        [](const CalcValue& m, CalcValue& r) { mat_ref(m, r); });
}

CalcValue& value_mat_rref(const CalcValue& v, CalcValue& out) {
    return matrix_entry(v, out, CALC_ERR_NOT_MATRIX,
                        [](const CalcValue& m, CalcValue& r) { mat_rref(m, r); });
}

CalcValue& value_dim(const CalcValue& v, CalcValue& out) {
    if (is_error(v)) return out = v;
    const int kind = value_kind(v);
    if (kind == VALUE_KIND_NUMBER) return fail(out, CALC_ERR_INVALID_TYPE);
    // The dimensions are copied out before the block is touched, because the resize below may
    // overwrite the matrix they describe.
    const ValueRef ref = value_ref(v);
    const McsHandle replaced = value_replaced_block(out, v, nullptr);
    // A list gives a single number, its element count, so its temporary block is released instead
    // of reused.
    if (kind == VALUE_KIND_LIST) return settle(out, replaced, number_from_int(ref.count));
    // {rows, columns}: in the replaced matrix's own block when there is one.
    McsHandle handle = replaced == MCS_HANDLE_NONE ? mcs_block_alloc(2 * NUMBER_BYTES)
                                                   : mcs_block_resize(2 * NUMBER_BYTES, replaced);
    if (handle == MCS_HANDLE_NONE) return fail(out, CALC_ERR_MEMORY);
    const CalcValue rows = number_from_int(ref.count);
    const CalcValue columns = number_from_int(ref.columns);
    // The data address is taken only after the allocation or resize, which decides where the block
    // lies. A reused block may also have grown: a real 1 × 1 matrix held one number and now needs
    // two.
    uint8_t* data = mcs_handle_data(handle);
    std::memcpy(data, rows.bytes, NUMBER_BYTES);
    std::memcpy(data + NUMBER_BYTES, columns.bytes, NUMBER_BYTES);
    CalcValue list{};
    mat_make_list(list, false, handle, 2);
    out = list;
    return out;
}

CalcValue& value_identity(const CalcValue& n, CalcValue& out) {
    if (is_error(n)) return out = n;
    if (value_is_list_or_matrix(n) != 0) return fail(out, CALC_ERR_INVALID_TYPE);
    if (value_is_complex(n) != 0) return fail(out, CALC_ERR_NOT_REAL_NUMBER);
    const BcdNumber x = value_real_part(n);
    if (value_is_integer(x) == 0) return fail(out, CALC_ERR_NOT_INTEGER);
    const BcdNumber max = value_real_part(number_from_int(IDENTITY_MAX));
    // x is the second argument, and the relation reads from it to the first: x > 0 and x ≤ 999
    // must both hold. This has to come before the cast to uint16_t below, which would cut off
    // larger values.
    if (number_compare_op(mat_zero_number(), x, NUMOP_GT) != RELATION_TRUE ||
        number_compare_op(max, x, NUMOP_LE) != RELATION_TRUE) {
        return fail(out, CALC_ERR_DOMAIN);
    }
    const auto size = static_cast<uint16_t>(value_to_int32(n));
    CalcValue m{};
    MatBlock b;
    if (!mat_new(size, size, false, m, b)) return fail(out, CALC_ERR_MEMORY);
    // Clearing the bytes makes each element 0, so only the diagonal is left to write.
    std::memset(b.data, 0, b.count * NUMBER_BYTES);
    const BcdNumber one = mat_one_number();
    // Diagonal elements are size + 1 slots apart: 0, 4 and 8 for size 3.
    for (size_t i = 0; i < size; ++i) *mat_real_slot(b, i * size + i) = one;
    out = m;
    return out;
}
