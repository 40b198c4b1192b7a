// The number dispatchers: stored operands to working form, one operation, result back to the
// stored form. So far only the exact relational comparison is here.
#include "number/number_dispatch.h"

#include "number/number_checked.h"

namespace {

constexpr uint8_t STORED_COMPLEX_MARK = 0x80;

}  // namespace

int number_compare_op(const BcdNumber& right, BcdNumber& left, NumOp code) {
    if (number_is_error(left) || number_is_error(right)) return -1;
    if ((left.bytes[0] & STORED_COMPLEX_MARK) != 0 || (right.bytes[0] & STORED_COMPLEX_MARK) != 0) {
        return -1;
    }
    BcdWorkNumber r;
    BcdWorkNumber l;
    number_to_work_a(right, r);
    number_to_work_a(left, l);
    // The code of left against right: 2 left < right, 4 left > right.
    const CmpCode cmp = number_cmp_finite(r, l);
    if (cmp == CMP_NOT_COMPARABLE || code < NUMOP_EQ || code > NUMOP_GE) {
        left.bytes[0] = 0xF0;
        left.bytes[1] = CALC_ERR_MATH;
        return -1;
    }
    switch (code) {
        case NUMOP_EQ:
            return cmp == CMP_EQUAL;
        case NUMOP_NE:
            return cmp != CMP_EQUAL;
        case NUMOP_LT:
            return cmp == CMP_LESS;
        case NUMOP_GT:
            return cmp == CMP_GREATER;
        case NUMOP_LE:
            return cmp != CMP_GREATER;
        default:  // NUMOP_GE
            return cmp != CMP_LESS;
    }
}
