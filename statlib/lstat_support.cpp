// The shared helpers of the statistics routines.
#include "statlib/lstat_support.h"

#include "base/busy.h"
#include "number/number_dispatch.h"
#include "value/equa_linear.h"
#include "value/value_linear_system.h"

namespace {

// op(x) with exact forms kept (form_b) or in plain decimal.
BcdNumber unary(const BcdNumber& x, NumOp op, bool form_b) {
    BcdNumber r;
    // The two calls take their arguments in different orders: operand, result, operation here, and
    // result, operation, operand below.
    if (form_b) {
        number_unop_b(x, r, op);
    } else {
        number_unop(r, op, x);
    }
    return r;
}

}  // namespace

BcdNumber lstat_sqrt(const BcdNumber& x) {
    return unary(x, NUMOP_SQRT, true);
}

BcdNumber lstat_to_decimal(const BcdNumber& x) {
    return unary(x, NUMOP_TO_DECIMAL, true);
}

BcdNumber lstat_to_exact(const BcdNumber& x) {
    return unary(x, NUMOP_TO_EXACT, true);
}

BcdNumber lstat_ln(const BcdNumber& x) {
    return unary(x, NUMOP_LN, false);
}

BcdNumber lstat_exp(const BcdNumber& x) {
    return unary(x, NUMOP_EXP, false);
}

bool LstatWork::take(size_t n) {
    // An earlier block is freed first, so an object can be reused. If the allocation then fails,
    // the data pointer is already null.
    release();
    // A request for no elements still gets room for one, so success means there is a block.
    handle_ = mcs_block_alloc((n == 0 ? 1 : n) * sizeof(BcdNumber));
    if (handle_ == MCS_HANDLE_NONE) return false;
    data_ = reinterpret_cast<BcdNumber*>(mcs_handle_data(handle_));
    return true;
}

// Clearing the handle makes a second call harmless.
void LstatWork::release() {
    if (handle_ != MCS_HANDLE_NONE) mcs_block_free(handle_);
    handle_ = MCS_HANDLE_NONE;
    data_ = nullptr;
}

// Ownership passes to the caller; a later release no longer frees this block.
McsHandle LstatWork::give_away() {
    const McsHandle h = handle_;
    handle_ = MCS_HANDLE_NONE;
    data_ = nullptr;
    return h;
}

// The list refers to the given block without copying it. The count is stored in 16 bits, so n must
// not exceed 65535.
CalcValue lstat_list_over(McsHandle handle, size_t n) {
    CalcValue list{};
    ValueRef ref{};
    ref.mark = VALUE_MARK_LIST;
    ref.count = static_cast<uint16_t>(n);
    ref.handle = handle;
    value_set_ref(list, ref);
    return list;
}

bool lstat_new_list(const BcdNumber* elements, size_t n, CalcValue& out) {
    return value_new_list(elements, n, out) == 0;
}

void lstat_arm_break() {
    static_cast<void>(busy_arm_break());
}

bool lstat_break() {
    return busy_tick_check_break() != 0;
}

// m holds size * size numbers and v holds size; c receives the solution when 0 is returned.
uint16_t lstat_solve_system(const BcdNumber* m, const BcdNumber* v, int size, BcdNumber* c) {
    const size_t n = static_cast<size_t>(size);
    CalcValue a{};
    CalcValue b{};
    if (value_new_list(m, n * n, a) != 0) return CALC_ERR_MEMORY;
    if (value_new_list(v, n, b) != 0) {
        // The first list already owns a block, which would be lost on this early return.
        mcs_block_free(value_ref(a).handle);
        return CALC_ERR_MEMORY;
    }
    // The new lists become matrices by rewriting their descriptors; the elements stay where they
    // are.
    const auto as_matrix = [size](CalcValue& x, uint16_t columns) {
        ValueRef ref = value_ref(x);
        ref.mark = VALUE_MARK_MATRIX;
        ref.count = static_cast<uint16_t>(size);
        ref.columns = columns;
        value_set_ref(x, ref);
    };
    as_matrix(a, static_cast<uint16_t>(size));
    as_matrix(b, 1);
    uint16_t code = 0;
    if (mat_rotate_complex_constants(size, a, b) == 0) {
        code = CALC_ERR_MEMORY;
    } else {
        CalcValue x{};
        if (equa_solve_linear_checked(x, size, a, b) == 0) {
            code = value_error_code(x);
        } else {
            const BcdNumber* s = value_elements(x);
            // If the solution's elements cannot be reached, c is filled with error numbers while
            // the return code stays 0.
            for (size_t i = 0; i < n; ++i) c[i] = s != nullptr ? s[i] : cn_error(CALC_ERR_MEMORY);
            mcs_block_free(value_ref(x).handle);
        }
    }
    // The calls above take a and b by name, so their kind is tested again and an error value is
    // not treated as owning a block.
    for (const CalcValue* x : {&a, &b}) {
        if (value_kind(*x) != VALUE_KIND_ERROR) mcs_block_free(value_ref(*x).handle);
    }
    return code;
}
