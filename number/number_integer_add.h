// Addition and subtraction of small whole numbers in their stored form, on their packed decimal
// digits without the working form: the common case of program counters and running sums. Owns
// no state.
#pragma once

#include "number/number_forms.h"

// out = left + right (left - right when subtract) when both are plain stored whole numbers
// (number_is_plain_canonical, no fraction digits) of at most 13 digits and the result is one
// too and not zero: the same bytes as every adding and subtracting dispatcher gives (form A or
// B, the plain or the alternative code, exact results on or off). Such a sum is exact, the
// round-off tail rule leaves it alone, and the cancellation rule of the alternative codes (a
// result below the 13th digit of the larger operand is 0) can only touch a result of 0. False
// otherwise (zero, errors, exact forms, fractions, larger numbers), out untouched: the caller
// takes the general path.
[[nodiscard]] bool number_add_small_integers(const BcdNumber& left, const BcdNumber& right,
                                             bool subtract, BcdNumber& out);
