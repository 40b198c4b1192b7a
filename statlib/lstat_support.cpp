// The shared helpers of the statistics routines.
#include "statlib/lstat_support.h"

#include "number/number_dispatch.h"
#include "sysui/base/busy.h"

BcdNumber lstat_sqrt(const BcdNumber& x) {
    BcdNumber r;
    number_unop_b(x, r, NUMOP_SQRT);
    return r;
}

BcdNumber lstat_to_decimal(const BcdNumber& x) {
    BcdNumber r;
    number_unop_b(x, r, NUMOP_TO_DECIMAL);
    return r;
}

BcdNumber lstat_to_exact(const BcdNumber& x) {
    BcdNumber r;
    number_unop_b(x, r, NUMOP_TO_EXACT);
    return r;
}

BcdNumber lstat_ln(const BcdNumber& x) {
    BcdNumber r;
    number_unop(r, NUMOP_LN, x);
    return r;
}

BcdNumber lstat_exp(const BcdNumber& x) {
    BcdNumber r;
    number_unop(r, NUMOP_EXP, x);
    return r;
}

bool LstatWork::take(size_t n) {
    release();
    handle_ = mcs_block_alloc((n == 0 ? 1 : n) * sizeof(BcdNumber));
    if (handle_ == MCS_HANDLE_NONE) return false;
    data_ = reinterpret_cast<BcdNumber*>(mcs_handle_data(handle_));
    return true;
}

void LstatWork::release() {
    if (handle_ != MCS_HANDLE_NONE) mcs_block_free(handle_);
    handle_ = MCS_HANDLE_NONE;
    data_ = nullptr;
}

McsHandle LstatWork::give_away() {
    const McsHandle h = handle_;
    handle_ = MCS_HANDLE_NONE;
    data_ = nullptr;
    return h;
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
