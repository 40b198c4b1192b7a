// Conversions between the stored 12-byte number and the working form, with the stored range
// rules (overflow is error 3, underflow is an unsigned zero), and the two comparisons of
// stored numbers that other subsystems call directly. The constants table is in
// number_constants.cpp; arithmetic on working numbers is in number_checked.cpp.
#include "number/number_forms.h"

#include <cstring>

#include "number/exact/exact_forms.h"
#include "number/number_checked.h"
#include "number/number_dispatch.h"

namespace {

void set_stored_error(BcdNumber& dst, uint8_t code) {
    dst = number_stored_error(code);
}

}  // namespace

using number_forms_detail::store_number;
using number_forms_detail::unpack_number;
using number_forms_detail::write_work;

void number_to_work_b(const BcdNumber& src, BcdWorkNumber& dst) {
    if (number_is_error(src)) {
        write_work(WORK_ERROR, src.bytes[1], dst);
        return;
    }
    unpack_number(src, dst);
}

// Exact forms, errors and numbers outside the stored range: converted to plain decimal, then
// through the stored form.
void number_forms_detail::to_work_a_general(const BcdNumber& src, BcdWorkNumber& dst) {
    BcdWorkNumber w;
    number_to_work_b(src, w);
    if ((w.mant[0] & 0xF0) == WORK_ERROR) {
        dst = w;
        return;
    }
    // Through the stored form again so that the range rules apply to the plain value, and a
    // conversion that failed (a malformed exact form, a lead nibble that is no number) ends as
    // an error value rather than as a number.
    number_to_decimal_form(w);
    BcdNumber plain;
    number_from_work(w, plain);
    number_to_work_b(plain, dst);
}

// Storing with every rule: errors, other kinds, zero, the range tests and the exact forms.
void number_forms_detail::from_work_general(const BcdWorkNumber& src, BcdNumber& dst) {
    const uint8_t kind = src.mant[0] & 0xF0;
    if (kind == WORK_ERROR) {
        // An error code whose low byte is 0 would read back as the number zero.
        const auto code = static_cast<uint8_t>(src.exp & 0xFF);
        set_stored_error(dst, code != 0 ? code : static_cast<uint8_t>(CALC_ERR_MATH));
        return;
    }
    if (kind != WORK_FINITE) {
        set_stored_error(dst, CALC_ERR_MATH);
        return;
    }
    const unsigned low = src.exp & 0xFF;
    if (low == 0 && src.mant[0] == 0) {
        dst = BcdNumber{};  // zero
        return;
    }
    const unsigned thousands = src.exp >> 12;
    const unsigned hundreds = (src.exp >> 8) & 0xF;
    const unsigned tens = (src.exp >> 4) & 0xF;
    const bool root_or_pi = tens == 0xB || tens == 0xC;
    switch (thousands) {
        case 1:
        case 6:  // M 1000..1999: only 1000..1099 fit
            if (hundreds != 0) {
                set_stored_error(dst, CALC_ERR_MATH);
                return;
            }
            break;
        case 0:
        case 5:  // M below 1000: below 901 is an underflow to zero, without its sign
            if (!root_or_pi && (hundreds != 9 || low == 0)) {
                dst = BcdNumber{};
                return;
            }
            break;
        default:
            // No sign nibble; stored as it stands, an exact form would carry a list mark.
            set_stored_error(dst, CALC_ERR_MATH);
            return;
    }
    store_number(src, dst);
}

CmpCode number_compare_stored(const BcdNumber& a, const BcdNumber& b) {
    if (number_is_error(a) || number_is_error(b)) return CMP_NOT_COMPARABLE;
    BcdWorkNumber wa;
    BcdWorkNumber wb;
    number_to_work_a(a, wa);
    number_to_work_a(b, wb);
    // The code of b against a is 2 when b < a: "a is the greater".
    return number_cmp_finite(wa, wb);
}

OrderResult number_sort_compare(const BcdNumber& a, const BcdNumber& b) {
    if (number_compare_op(b, a, NUMOP_EQ) == RELATION_TRUE) return ORDER_EQUAL;
    if (number_compare_op(b, a, NUMOP_LT) == RELATION_TRUE) return ORDER_LESS;
    return ORDER_GREATER;
}
