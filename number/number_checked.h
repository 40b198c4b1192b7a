// Checked arithmetic and comparisons on working numbers. Every operation passes error operands
// on, runs one core routine on the extended form, rounds once to 15 digits and turns anything
// that is not a finite number into error 3. The core itself (core/) checks nothing.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Exact comparison of two finite working numbers, giving the code of b against a: 1 equal,
// 2 b < a, 4 b > a. 240 when b is an error; when a is an error it is copied into b first.
CmpCode number_cmp_finite(const BcdWorkNumber& a, BcdWorkNumber& b);

// acc = acc op s. Each returns 0, or the error code now held in acc: acc's own error is
// returned unchanged, else s's error is copied into acc; a result that is not finite
// (overflow, division by zero) and an operand that is not a finite number give error 3.
uint16_t number_add(const BcdWorkNumber& s, BcdWorkNumber& acc);
uint16_t number_sub(const BcdWorkNumber& s, BcdWorkNumber& acc);
// As number_add and number_sub, except that a result that cancels the first thirteen digit
// positions of the larger operand is exactly 0 (the evaluator's + and -).
uint16_t number_add_alt(const BcdWorkNumber& s, BcdWorkNumber& acc);
uint16_t number_sub_alt(const BcdWorkNumber& s, BcdWorkNumber& acc);
uint16_t number_mul(const BcdWorkNumber& s, BcdWorkNumber& acc);
uint16_t number_div(const BcdWorkNumber& s, BcdWorkNumber& acc);
