// Decimal arithmetic as the graph engine writes it: stored 12-byte numbers in, stored numbers
// out, through the number dispatchers (plain decimal unless the name ends in _b, which keeps
// exact forms), with the round-off-tail removal the engine applies after every product and sum.
// Small helpers over number/number_dispatch.h; they own nothing.
//
// The calculus workers and the statistics library call the helpers they share with these under
// names of their own (cn_*, value/calc_numbers.h, over the same code). Their sums, negation,
// relations and exponents are not these: there the evaluator's cancellation rule adds and
// subtracts (gnum_add_b and gnum_sub_b give the plain sum), negation keeps exact forms (not so
// gnum_negate), a relation is 1, 0 or -1 rather than a bool, and an exponent spans every value
// with -1000 for zero and 1000 for an error rather than the stored form's -99..99 here.
#pragma once

#include <cstdint>
#include <string_view>

#include "number/number_forms.h"

// The stored number of a decimal text ("-6.3", "1E98").
BcdNumber gnum_text(std::string_view text);
// The stored number of an integer.
BcdNumber gnum_int(int32_t n);
// The error value of a code (byte 0 0xF0, byte 1 the code).
BcdNumber gnum_error(uint16_t code);
// The code of an error value; 0 for any other number.
inline uint16_t gnum_error_code(const BcdNumber& x) {
    return number_is_error(x) ? x.bytes[1] : 0;
}

// a op b in plain decimal; errors are passed on.
BcdNumber gnum_add(const BcdNumber& a, const BcdNumber& b);
BcdNumber gnum_sub(const BcdNumber& a, const BcdNumber& b);
BcdNumber gnum_mul(const BcdNumber& a, const BcdNumber& b);
BcdNumber gnum_div(const BcdNumber& a, const BcdNumber& b);
// The round-off-tail removal.
BcdNumber gnum_clean(const BcdNumber& x);
BcdNumber gnum_abs(const BcdNumber& x);
BcdNumber gnum_negate(const BcdNumber& x);
// The natural logarithm, e^x and the square root in plain decimal; errors are passed on.
BcdNumber gnum_ln(const BcdNumber& x);
BcdNumber gnum_exp(const BcdNumber& x);
BcdNumber gnum_sqrt(const BcdNumber& x);
// Plain decimal of an exact form.
BcdNumber gnum_decimal(const BcdNumber& x);
// The same with exact forms kept.
BcdNumber gnum_add_b(const BcdNumber& a, const BcdNumber& b);
BcdNumber gnum_sub_b(const BcdNumber& a, const BcdNumber& b);
BcdNumber gnum_mul_b(const BcdNumber& a, const BcdNumber& b);
BcdNumber gnum_div_b(const BcdNumber& a, const BcdNumber& b);
BcdNumber gnum_clean_b(const BcdNumber& x);
BcdNumber gnum_abs_b(const BcdNumber& x);

// Comparisons of two numbers that are not error values or complex; false when either is.
bool gnum_lt(const BcdNumber& a, const BcdNumber& b);
bool gnum_le(const BcdNumber& a, const BcdNumber& b);
bool gnum_gt(const BcdNumber& a, const BcdNumber& b);
bool gnum_ge(const BcdNumber& a, const BcdNumber& b);
bool gnum_eq(const BcdNumber& a, const BcdNumber& b);
// 1 zero, 2 negative, 4 positive, 240 error (CmpCode of number_sign_stored).
CmpCode gnum_sign(const BcdNumber& x);
inline bool gnum_is_zero(const BcdNumber& x) {
    return gnum_sign(x) == CMP_EQUAL;
}
inline bool gnum_is_negative(const BcdNumber& x) {
    return gnum_sign(x) == CMP_LESS;
}
// The decimal exponent -99..99 (0 below -99, -100 for an error value).
int32_t gnum_exponent(const BcdNumber& x);
// True when -1E98 < x < 1E98.
bool gnum_in_range(const BcdNumber& x);
// The most negative and the largest numbers of the stored form (±9.99999999999999E+99).
BcdNumber gnum_lowest();
BcdNumber gnum_highest();
