// The stored-number helpers of the calculus workers and the statistics library.
#include "value/calc_numbers.h"

#include "number/number_utils.h"

// Wraps the number library's out-parameter calls as functions returning a stored number by value,
// so calls can be nested; sums and differences share one binary path.
BcdNumber cn_zero() {
    return cn_from_int(0);
}

BcdNumber cn_op(const BcdNumber& a, NumOp op, const BcdNumber& b) {
    BcdNumber out{};
    number_binop_b(a, b, out, op);
    return out;
}

BcdNumber cn_add(const BcdNumber& a, const BcdNumber& b) {
    return cn_op(a, NUMOP_ADD_ALT, b);
}
BcdNumber cn_sub(const BcdNumber& a, const BcdNumber& b) {
    return cn_op(a, NUMOP_SUB_ALT, b);
}
BcdNumber cn_negate(const BcdNumber& a) {
    BcdNumber out{};
    number_unop_b(a, out, NUMOP_NEGATE);
    return out;
}

int cn_rel(const BcdNumber& a, NumOp code, const BcdNumber& b) {
    // The operands go in swapped: b first, then a, still answers "a code b".
    return number_compare_op(b, a, code);
}

int cn_exponent(const BcdNumber& a) {
    if (number_is_error(a)) return 1000;
    // Zero has no exponent of its own; -1000 sorts it below every finite number.
    if (cn_is_zero(a)) return -1000;
    BcdWorkNumber w{};
    number_to_work_a(a, w);
    // The high nibble of the first mantissa byte holds the kind, so it is tested before the
    // exponent is read.
    if ((w.mant[0] & 0xF0) != WORK_FINITE) return 1000;
    return number_exponent10(w);
}

BcdNumber cn_round_digits(const BcdNumber& a, int n) {
    BcdNumber out{};
    // The callee's count is one higher: n = 10 passes 11.
    number_round_digits_stored(a, n + 1, out);
    return out;
}

BcdNumber cn_of(const CalcValue& v) {
    return value_real_part(v);
}

CalcValue cv_of(const BcdNumber& n) {
    return number_value_of(n);
}
