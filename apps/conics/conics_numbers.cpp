// The Conics arithmetic helpers.
#include "apps/conics/conics_numbers.h"

#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/mcs_items.h"
#include "value/alpha_read.h"
#include "value/calc_numbers.h"
#include "value/value.h"

namespace conics_num {

// Any read status other than MCS_OK becomes zero, so the caller gets no sign that the read failed.
N coef(char letter) {
    CalcValue v{};
    if (item_alpha_get(static_cast<uint8_t>(letter), v) != MCS_OK) return cn_zero();
    return value_real_part(v);
}
N add(const N& a, const N& b) {
    return cn_clean(cn_add(a, b));
}
N sub(const N& a, const N& b) {
    return cn_clean(cn_sub(a, b));
}
N mul(const N& a, const N& b) {
    return cn_clean(cn_mul(a, b));
}
N div(const N& a, const N& b) {
    return cn_clean(cn_div(a, b));
}
// Squares through mul, so the product is already cleaned when a caller adds to it.
N sq(const N& a) {
    return mul(a, a);
}
N neg(const N& a) {
    return cn_clean(cn_negate(a));
}
N root(const N& x) {
    N out{};
    number_unop(out, NUMOP_SQRT, x);
    return cn_clean(out);
}
// The angle unit is read from state byte 19 on each call, so t must already be in that unit: a
// quarter turn is 90 when the byte is 0 and 100 when it is 2.
N trig(NumOp op, const N& t) {
    N out{};
    number_op_int(system_state_byte(19), out, op, t);
    return cn_clean(out);
}

}  // namespace conics_num
