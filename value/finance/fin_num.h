// The plain-decimal arithmetic of the financial calculations: the graph engine's stored-number
// helpers (storage/graph/graph_numbers.h) and the few operations they lack (powers, logarithms,
// the integer and fractional parts, tests). Error values pass through every operation, so a
// calculation checks its result once at the end. Stateless; calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "storage/graph/graph_numbers.h"

// a ^ b (NumOp 4).
inline BcdNumber fnum_pow(const BcdNumber& a, const BcdNumber& b) {
    BcdNumber out{};
    number_binop(b, out, NUMOP_POW, a);
    return out;
}
// op(x) in plain decimal (number_unop).
inline BcdNumber fnum_unop(NumOp op, const BcdNumber& x) {
    BcdNumber out{};
    number_unop(out, op, x);
    return out;
}
// x × 10^n.
inline BcdNumber fnum_scale(const BcdNumber& x, int16_t n) {
    BcdNumber out{};
    number_scale10_stored(out, x, n);
    return out;
}
inline BcdNumber fnum_int_part(const BcdNumber& x) {
    return fnum_unop(NUMOP_INT, x);
}
inline BcdNumber fnum_frac_part(const BcdNumber& x) {
    return fnum_unop(NUMOP_FRAC, x);
}
inline bool fnum_is_error(const BcdNumber& x) {
    return number_is_error(x);
}
// The relations of two numbers that are no error values (false otherwise).
inline bool fnum_ge(const BcdNumber& a, const BcdNumber& b) {
    return gnum_ge(a, b);
}
// "Not negative": zero or positive.
inline bool fnum_not_negative(const BcdNumber& x) {
    const CmpCode s = gnum_sign(x);
    return s == CMP_EQUAL || s == CMP_GREATER;
}
// Two values "of different signs": one negative and the other not.
inline bool fnum_signs_differ(const BcdNumber& a, const BcdNumber& b) {
    return gnum_is_negative(a) != gnum_is_negative(b);
}
// The error code of x when it is an error value, else 0.
inline uint16_t fnum_code(const BcdNumber& x) {
    return gnum_error_code(x);
}
// The integer part of x as a 32-bit integer: 0 with out, 16 outside the 32-bit range, or the
// code of an error value.
[[nodiscard]] uint16_t fnum_to_int32(const BcdNumber& x, int32_t& out);
// 1 when x is an integer (no fractional part), 0 otherwise or for an error value.
bool fnum_is_integer(const BcdNumber& x);

// The counts of the calculations (payment numbers, years, months), each answering 0 with the
// integer in out, else an error code:
// fin_check_int16: 16 when the integer part lies outside -32768..32767.
[[nodiscard]] uint16_t fin_check_int16(const BcdNumber& value, int32_t& out);
// fin_check_count (depreciation, compound interest and amortization inputs): 16 outside the
// 16-bit range, 64 with a fractional part, 16 when the integer lies outside 1..limit.
[[nodiscard]] uint16_t fin_check_count(const BcdNumber& value, int32_t limit, int32_t& out);
// fin_check_payment_number (the last payment of an amortization): fin_check_count with 9999.
[[nodiscard]] uint16_t fin_check_payment_number(const BcdNumber& value, int32_t& out);
// fin_check_count_arg (PM1 and PM2): only the range, 16 when the integer part lies outside
// 1..9999 or the 16-bit range; a fractional part is not looked at.
[[nodiscard]] uint16_t fin_check_count_arg(const BcdNumber& value, int32_t& out);
