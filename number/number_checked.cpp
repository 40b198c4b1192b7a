// Checked working-form arithmetic: kind tests, one core routine, one rounding, and the
// non-finite results turned into error 3. The comparisons with all kinds, the tolerant
// comparisons and the power live beside these once they are needed.
#include "number/number_checked.h"

#include "number/core/bcd_core.h"

namespace {

// Core routine with the accumulator's extended copy first.
using CoreBinary = void (*)(BcdExtNumber& acc, BcdExtNumber& s);

void core_add(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_add(s, acc);
}
void core_add_alt(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_add_alt(s, acc);
}
void core_sub(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_sub(acc, s);
}
void core_sub_alt(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_sub_alt(acc, s);
}
void core_mul(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_mul(acc, s);
}
void core_div(BcdExtNumber& acc, BcdExtNumber& s) {
    bcd_div(acc, s);
}

uint16_t set_error(BcdWorkNumber& x, uint16_t code) {
    x = BcdWorkNumber{};
    x.mant[0] = WORK_ERROR;
    x.exp = code;
    return code;
}

uint16_t checked_binary(const BcdWorkNumber& s, BcdWorkNumber& acc, CoreBinary op) {
    const int acc_class = bcd_classify(acc);
    if (acc_class == BCD_CLASS_ERROR) return bcd_error_code(acc);
    const int s_class = bcd_classify(s);
    if (s_class == BCD_CLASS_ERROR) {
        acc = s;
        return bcd_error_code(acc);
    }
    // The core reads an infinity's or a truth value's kind nibble as a digit and could return
    // a finite-looking number, so such operands never reach it.
    if (acc_class != BCD_CLASS_FINITE || s_class != BCD_CLASS_FINITE) {
        return set_error(acc, CALC_ERR_MATH);
    }
    BcdExtNumber a;
    BcdExtNumber b;
    bcd_unpack(acc, a);
    bcd_unpack(s, b);
    op(a, b);
    bcd_round(a);
    bcd_pack(a, acc);
    // Overflow leaves an infinity, a zero divisor the UNDEF kind.
    if (bcd_classify(acc) != BCD_CLASS_FINITE) return set_error(acc, CALC_ERR_MATH);
    return CALC_OK;
}

}  // namespace

CmpCode number_cmp_finite(const BcdWorkNumber& a, BcdWorkNumber& b) {
    if (bcd_classify(b) == BCD_CLASS_ERROR) return CMP_NOT_COMPARABLE;
    if (bcd_classify(a) == BCD_CLASS_ERROR) {
        b = a;
        return CMP_NOT_COMPARABLE;
    }
    return static_cast<CmpCode>(bcd_compare(b, a));
}

uint16_t number_add(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, core_add);
}

uint16_t number_add_alt(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, core_add_alt);
}

uint16_t number_sub(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, core_sub);
}

uint16_t number_sub_alt(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, core_sub_alt);
}

uint16_t number_mul(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, core_mul);
}

uint16_t number_div(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    return checked_binary(s, acc, core_div);
}
