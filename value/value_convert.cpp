// Conversions of whole values. A real number goes to the number layer, a complex number part by
// part, a list to the list worker, which calls back here for every element.
#include "value/value_convert.h"

#include <cstring>
#include <string_view>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "value/value_list.h"
#include "value/value_matrix.h"
#include "value/value_tests.h"

namespace {

CalcValue& make_error(CalcValue& out, uint16_t code) {
    out = CalcValue{};
    value_set_error(out, code);
    return out;
}

CalcValue& set_real(CalcValue& out, const BcdNumber& n) {
    out = CalcValue{};
    std::memcpy(out.bytes, n.bytes, sizeof n.bytes);
    return out;
}

uint8_t complex_mode() {
    return system_state.complex_mode;
}

bool is_complex_number(const CalcValue& v) {
    return value_kind(v) == VALUE_KIND_NUMBER && value_is_complex(v) != 0;
}

// The element-wise pattern: an error is copied, a list or matrix goes to its worker with the
// element code (and n), a real number to convert, a complex number to convert on each part and
// joined (so a part that becomes 0 leaves a real number).
template <typename Convert>
CalcValue& elementwise(const CalcValue& v, CalcValue& out, uint8_t code, uint32_t n,
                       Convert convert) {
    switch (value_kind(v)) {
        case VALUE_KIND_ERROR:
            out = v;
            return out;
        case VALUE_KIND_LIST:
            return value_list_map(code, v, out, complex_mode(), n);
        case VALUE_KIND_MATRIX:
            return value_mat_map(code, v, out, complex_mode(), n);
        default:
            break;
    }
    if (value_is_complex(v) == 0) {
        BcdNumber r;
        convert(value_real_part(v), r);
        return set_real(out, r);
    }
    CplxPair pair;
    value_split_complex(v, pair);
    BcdNumber re;
    BcdNumber im;
    convert(pair.re, re);
    convert(pair.im, im);
    value_join_complex(re, im, out);
    return out;
}

// Copies a plain real number into out; false for anything else. The conversions that only
// touch exact forms and fractions skip the working form for such a number.
bool copied_as_plain(const CalcValue& v, CalcValue& out) {
    if (!value_is_plain_real(v)) return false;
    out = v;
    return true;
}

// The last four mantissa digits (d11-d14, stored bytes 7 and 8) of a plain real number are a
// round-off tail that the clean-up rounds away: 0001-0009 or 9991-9999. Any other plain real
// number comes out of the clean-up byte for byte as it went in.
bool has_round_off_tail(const CalcValue& v) {
    const unsigned tail = (unsigned{v.bytes[7]} << 8) | v.bytes[8];
    return (tail >= 0x0001 && tail <= 0x0009) || (tail >= 0x9991 && tail <= 0x9999);
}

auto unop_b(NumOp op) {
    return [op](const BcdNumber& x, BcdNumber& r) { number_unop_b(x, r, op); };
}

}  // namespace

// --- Element-wise conversions
// ---------------------------------------------------------------------

CalcValue& value_clean_tail(const CalcValue& v, CalcValue& out) {
    if (value_is_plain_real(v) && !has_round_off_tail(v)) {
        out = v;
        return out;
    }
    return elementwise(v, out, NUMOP_CLEAN_TAIL, 0, unop_b(NUMOP_CLEAN_TAIL));
}

CalcValue& value_round_fix(const CalcValue& v, uint32_t n, CalcValue& out) {
    return elementwise(v, out, VALUE_OP_ROUND_FIX, n,
                       [n](const BcdNumber& x, BcdNumber& r) { number_round_fix(n, r, x); });
}

CalcValue& value_to_decimal(const CalcValue& v, CalcValue& out) {
    if (copied_as_plain(v, out)) return out;
    return elementwise(v, out, NUMOP_TO_DECIMAL, 0, unop_b(NUMOP_TO_DECIMAL));
}

CalcValue& value_root_pi_to_decimal(const CalcValue& v, CalcValue& out) {
    if (copied_as_plain(v, out)) return out;
    return elementwise(v, out, NUMOP_ROOT_PI_TO_DECIMAL, 0, unop_b(NUMOP_ROOT_PI_TO_DECIMAL));
}

CalcValue& value_to_mixed(const CalcValue& v, CalcValue& out) {
    if (copied_as_plain(v, out)) return out;
    return elementwise(v, out, VALUE_OP_TO_MIXED, 0,
                       [](const BcdNumber& x, BcdNumber& r) { value_to_mixed_stored(x, r); });
}

CalcValue& value_to_improper(const CalcValue& v, CalcValue& out) {
    if (copied_as_plain(v, out)) return out;
    out = v;
    if (value_kind(v) != VALUE_KIND_NUMBER || value_is_complex(v) != 0) return out;
    BcdNumber r;
    value_to_improper_stored(value_real_part(v), r);
    return set_real(out, r);
}

// --- MOD_Exp and unit conversion -----------------------------------------------------------------

CalcValue& value_mod_exp(const CalcValue& base, const CalcValue& exponent, const CalcValue& modulus,
                         CalcValue& out) {
    for (const CalcValue* v : {&base, &exponent, &modulus}) {
        if (value_kind(*v) == VALUE_KIND_ERROR) {
            out = *v;
            return out;
        }
    }
    const bool any_matrix = value_kind(base) == VALUE_KIND_MATRIX ||
                            value_kind(exponent) == VALUE_KIND_MATRIX ||
                            value_kind(modulus) == VALUE_KIND_MATRIX;
    if (any_matrix || value_kind(base) == VALUE_KIND_LIST ||
        value_kind(modulus) == VALUE_KIND_LIST) {
        return make_error(out, CALC_ERR_INVALID_TYPE);
    }
    // A complex base or modulus is refused before the exponent list is walked: the number
    // layer takes real numbers only, and the answer is the same with one exponent or many.
    if (is_complex_number(base) || is_complex_number(modulus)) {
        return make_error(out, CALC_ERR_NOT_REAL_NUMBER);
    }
    if (value_kind(exponent) == VALUE_KIND_LIST) {
        if (value_is_complex(exponent) != 0) return make_error(out, CALC_ERR_COMPLEX_IN_LIST);
        return value_list_mod_exp(base, exponent, modulus, out);
    }
    if (is_complex_number(exponent)) return make_error(out, CALC_ERR_NOT_REAL_NUMBER);
    BcdNumber r;
    number_mod_exp_stored(r, value_real_part(base), value_real_part(exponent),
                          value_real_part(modulus));
    return set_real(out, r);
}

CalcValue& value_convert_unit(const CalcValue& v, uint32_t source_unit, uint8_t target_unit,
                              CalcValue& out) {
    if (value_kind(v) == VALUE_KIND_ERROR) {
        out = v;
        return out;
    }
    const uint32_t variant = exam_variant.load();
    if (exam_state.load() == 1 && variant != 0 && variant != 1 && variant != 3) {
        return make_error(out, CALC_ERR_SYNTAX);
    }
    switch (value_kind(v)) {
        case VALUE_KIND_MATRIX:
            return make_error(out, CALC_ERR_INVALID_TYPE);
        case VALUE_KIND_LIST:
            if (value_is_complex(v) != 0) return make_error(out, CALC_ERR_COMPLEX_IN_LIST);
            return value_list_convert_unit(v, source_unit, target_unit, out);
        default:
            break;
    }
    if (value_is_complex(v) != 0) return make_error(out, CALC_ERR_NOT_REAL_NUMBER);
    BcdNumber r;
    number_unit_convert_stored(r, value_real_part(v), source_unit, target_unit);
    return set_real(out, r);
}

// --- Values and text
// --------------------------------------------------------------------------------

CalcValue& value_from_text(const char* text, CalcValue& out) {
    return set_real(out, number_stored_from_text(text != nullptr ? std::string_view(text)
                                                                 : std::string_view()));
}
