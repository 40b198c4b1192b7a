// The small checks every distribution core uses on working numbers: the domain checks of the
// arguments, the check of a result before it is stored, the flush of tiny results, and the two
// limits ±9.99E+99 that stand for an infinite bound. Also the probability check of the tests on
// a stored number and the integer test of a value. Not here: the cores themselves.
//
// Every check answers 0 or a CalcErrorCode; an argument that is already an error value answers
// its own code first. The checks never change their arguments unless stated.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/value.h"

// The argument classification of the cores: an error value answers its code, any other kind
// that is no finite number (infinity, UNDEF, TRUE, FALSE) 62.
uint16_t dist_check_finite(const BcdWorkNumber& v);
// 16 when v <= 0.
uint16_t dist_check_positive(const BcdWorkNumber& v);
// 16 when v < 0.
uint16_t dist_check_nonneg(const BcdWorkNumber& v);
// 16 when v < 0 or v > 1.
uint16_t dist_check_probability(const BcdWorkNumber& v);
// 64 when |v| is not an integer (a negative integer passes).
uint16_t dist_check_integer(const BcdWorkNumber& v);
// 16 when v < 0, else 64 when v is not an integer.
uint16_t dist_check_nonneg_integer(const BcdWorkNumber& v);
// 16 when v <= 0, else 64 when v is not an integer.
uint16_t dist_check_pos_integer(const BcdWorkNumber& v);
// The code of lower, else of upper; 76 when upper < lower.
uint16_t dist_check_bounds_order(const BcdWorkNumber& lower, const BcdWorkNumber& upper);
// A finite r passes; an infinity becomes error 15, TRUE, FALSE and UNDEF error 3 (the code is
// returned); an error value returns its code and stays.
uint16_t dist_result_check(BcdWorkNumber& r);
// The code of v, else 0; 0 <= v < 1E-99 becomes 0 (a negative v is left alone).
uint16_t dist_flush_tiny(BcdWorkNumber& v);
// v = +9.99E+99 and v = -9.99E+99.
void dist_set_plus_limit(BcdWorkNumber& v);
void dist_set_minus_limit(BcdWorkNumber& v);

// 0 when 0 <= v <= 1, 16 otherwise (also when the comparison fails), v's own code for an error.
uint16_t stest_check_probability(const BcdNumber& v);
// 1 when the value is a real number whose fractional part is 0; 0 for anything else (error
// values, complex numbers, lists and matrices).
int calc_check_integer(const CalcValue& v);
