// Integer functions on working numbers that hold integers: the remainder (Rmdr, op 45), the
// integer quotient (Int÷, op 70), GCD, LCM and the modular power, the non-negative modulo that
// the exact-form code leans on, and the conversions between numbers and 16-bit, 32-bit and
// unsigned 32-bit machine integers. Not here: the truncating remainder core (number_utils.h)
// and the dispatchers that reach these functions by operation code.
//
// Every operation returns 0 or a CalcErrorCode; on a code the number named as the result holds
// that error value. An error operand is passed on: the result's own error wins, else the other
// operand's error is copied into the result. Operands are plain decimals unless the name
// carries the form-B "_b_", whose operations first turn exact forms into plain decimal.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// x = x mod |m|, in [0, |m|): -7 mod 3 = 2, 7 mod -3 = 1. m = 0: error 3; x or m not an
// integer: error 64; |x| or |m| of 1E23 or more: error 16.
uint16_t number_mod_positive(BcdWorkNumber& x, const BcdWorkNumber& m);
// The same on plain-decimal copies of exact forms; the result goes into x.
uint16_t number_b_mod_positive(const BcdWorkNumber& m, BcdWorkNumber& x);

// Op 45: x = x Rmdr m, in [0, |m|). Not integers: error 64; more than 10 digits (a decimal
// exponent of 10 or more): error 16; m = 0: error 3.
uint16_t number_rmdr(const BcdWorkNumber& m, BcdWorkNumber& x);
// Op 70: x = Int(x ÷ m), truncating towards zero. Errors 64 and 16 as number_rmdr; m = 0:
// error 3.
uint16_t number_int_div(BcdWorkNumber& x, const BcdWorkNumber& m);

// a = gcd(|a|, |b|) by Euclid's algorithm; gcd(0, 0) = 0. Not integers: error 64. With poll 1
// the break key is polled once per round and a break gives error 1.
uint16_t number_gcd_core(BcdWorkNumber& a, const BcdWorkNumber& b, int32_t poll);
// b = gcd(|b|, |a|), without polling.
uint16_t number_gcd_swap(const BcdWorkNumber& a, BcdWorkNumber& b);
// a = gcd(|a|, |b|) with break polling. More than 10 digits: error 16; then as
// number_gcd_core.
uint16_t number_gcd(BcdWorkNumber& a, const BcdWorkNumber& b);
// a = lcm(a, b). A negative operand: error 16; a zero operand gives 0; then the errors of
// number_gcd; a result of more than 10 digits: error 75.
uint16_t number_lcm(BcdWorkNumber& a, const BcdWorkNumber& b);
// x = x^n mod m by repeated multiplication, polling the break key once per round (error 1).
// Not integers: error 64. Error 16 when m <= 0, n < 0, x = n = 0, x or m has more than 10
// digits, n > 10^6, or an intermediate product has more than 10 digits.
uint16_t number_mod_exp(const BcdWorkNumber& m, BcdWorkNumber& x, const BcdWorkNumber& n);

// out = x as a 16-bit integer (the integer part, towards zero). Outside -32768..32767: 16,
// out not written. An error x returns its code.
uint16_t number_b_to_int16(int16_t& out, const BcdWorkNumber& x);
// out = x as a signed 32-bit integer; outside -2147483648..2147483647: 16, out not written.
uint16_t number_b_to_int32_signed(int32_t& out, const BcdWorkNumber& x);
// out = the 32-bit pattern of Int(x) for 0 <= x < 2^32. A negative x or x >= 2^32: 3, out not
// written. An error x returns its code.
uint16_t number_b_to_int32(const BcdWorkNumber& x, uint32_t& out);
// out = v read as an unsigned 32-bit integer (0..4294967295).
void number_from_int32(BcdWorkNumber& out, uint32_t v);

// 1 when the finite plain decimal x has a non-zero fractional part, else 0 (0 as well for
// every other kind).
int32_t number_has_fraction_digits(const BcdWorkNumber& x);
// 1 when the exponent word w is that of a negative number (0x5000 or more), else 0.
int32_t exponent_word_is_negative(uint16_t w);
