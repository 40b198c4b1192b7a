// Root-form arithmetic: sums, differences, products, quotients, integer powers and square roots
// of numbers c1·√r1/d1 + c2·√r2/d2 (root forms, fractions and integers), kept exact while the
// result has at most two terms that fit the encoding (coefficient and denominator of 2 digits,
// radicand of 3), else computed in plain decimal from the input operands. Here: the term
// algebra (square-factor extraction, like terms, products, rationalising a divisor, denesting
// a square root), the operations built on it, and the parts of a root form over one common
// denominator for the number formatter.
// Not here: the encoding (number_root_parts, number_root_build in exact_forms.h) and the
// choice between root, pi, fraction and plain arithmetic (exact_ops.h), which calls these
// operations while exact results are on.
//
// Numbers are working numbers in form B, changed in place; a 16-bit result is 0 or a
// CalcErrorCode, and on a code the number named as the result holds that error value. Terms
// hold plain decimal integers. The operand may be the same object as the accumulator. The
// manual-simplification setting (SystemState byte 96) is read, never changed.
#pragma once

#include <cstdint>
#include <span>

#include "number/exact/exact_forms.h"
#include "number/number_forms.h"

// --- Operations -------------------------------------------------------------------------------

// 11 when root arithmetic applies to the pair: x a root form and y a root form, a fraction or
// an integer, or x a fraction or an integer and y a root form. 4 otherwise and for an error
// operand.
int32_t number_root_eligible(const BcdWorkNumber& x, const BcdWorkNumber& y);

// x = x + y, x - y, x × y, x ÷ y exactly (√2 + √8 = 3√2, 1/(1 + √2) = -1 + √2); a plain
// decimal operand that op 63 turns into a short fraction counts as that fraction. A result of
// three irrational terms, or one that does not fit, is the plain decimal x op y (sum and
// difference with the cancellation rule); division by zero gives error 3 there.
uint16_t number_root_add(BcdWorkNumber& x, const BcdWorkNumber& y);
uint16_t number_root_sub(BcdWorkNumber& x, const BcdWorkNumber& y);
uint16_t number_root_mul(BcdWorkNumber& x, const BcdWorkNumber& y);
uint16_t number_root_div(BcdWorkNumber& x, const BcdWorkNumber& y);

// x = x ^ n for a root-form x and a non-zero integer n with |n| < 32767, by repeated exact
// products ((1 + √2)^2 = 3 + 2√2; a negative n rationalises 1/x first). When a product fails,
// or n is 0, too large or no integer, the power is taken in plain decimal (a fraction x with
// fraction power rules). The break key is polled once per product: error 1.
uint16_t number_root_pow(const BcdWorkNumber& n, BcdWorkNumber& x);

// Square root with root forms: an integer or a fraction n/d (n < 10^7, d < 10^4) becomes
// √(n·d)/d in normal form (√8 = 2√2, √(1/2) = √2/2, √(9/4) = 3/2; with manual simplification
// a fraction of two perfect squares keeps its unreduced shape); a root form goes to
// number_root_sqrt_nested. Anything else, and a result that does not fit: the plain decimal
// root (a negative fraction: error 3; any other negative x: error 17).
uint16_t number_b_sqrt_exact(BcdWorkNumber& x);
// Square root of a root form a/b + c√r/d whose first term is rational and not negative, when
// it denests into two square roots (√(2 + √3) = (√6 + √2)/2). Otherwise the plain decimal
// root.
uint16_t number_root_sqrt_nested(BcdWorkNumber& x);

// The parts of a root form, a fraction or an integer over one common denominator L, for the
// number formatter: out5 = numerator A, radicand A, numerator B, radicand B, L, where the
// rational term (radicand 1), if any, is A. A read error lands in out5[0] and is returned.
uint16_t number_root_display_parts(const BcdWorkNumber& x, std::span<BcdWorkNumber, 5> out5);

// --- Term algebra (terms hold plain decimal integers) -------------------------------------------

// Moves the square factors of r into c: (1, 72) becomes (6, 2), (1, 1000) becomes (10, 10).
// r = 0 makes c = 0; a negative r, or r not an integer: error 3 in c.
uint16_t root_extract_square(BcdWorkNumber& c, BcdWorkNumber& r);
// t = t + u for terms with equal radicands, reduced. 1 when t still fits (root_term_fits), 0
// otherwise.
int32_t root_term_add_like(RootTerm& t, const RootTerm& u);
// t = t·u with square factors extracted and reduced. 1 when t still fits, 0 otherwise.
int32_t root_term_mul(RootTerm& t, const RootTerm& u);
// 1 when coefficient, radicand and denominator are finite numbers below 10^15 in magnitude.
int32_t root_term_fits(const RootTerm& t);
// Orders the four terms by ascending radicand; equal radicands keep their order.
void root_terms_sort(std::span<RootTerm, 4> terms);
// Sorts the four terms and merges like terms; 1 when at most two remain (in the first two
// places, a lone term second with the zero term first), 0 when three radicands remain or a
// merged term does not fit.
int32_t root_terms_combine(std::span<RootTerm, 4> terms);
// Each term square-free and reduced (an error lands in the first coefficient and is
// returned); the smaller radicand first.
uint16_t root_parts_normalize(RootParts& parts);
// parts = 1 / parts, rationalised ((a - b)/(a² - b²) for two terms); 3 when parts is zero or
// the rationalised denominator vanishes, parts then unchanged.
uint16_t root_parts_reciprocal(RootParts& parts);
