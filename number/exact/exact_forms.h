// Exact number forms: fractions (mark 0xA), root forms c1·√r1/d1 + c2·√r2/d2 (mark 0xB) and
// multiples of pi (mark 0xC), kept in the tens digit of a working number's exponent word by the
// form-B operations. Here: the unpacked records and the conversion to plain decimal.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// An unpacked fraction: sign·(integer + numerator/denominator). Each part is a plain working
// number; an error met while reading lands in the integer part.
struct FractionParts {
    int32_t sign;  // +1 or -1
    BcdWorkNumber integer;
    BcdWorkNumber numerator;
    BcdWorkNumber denominator;
};
static_assert(sizeof(FractionParts) == 40);

// One term coefficient·√radicand/denominator of a root form, each a plain working number;
// the term's sign is its coefficient's.
struct RootTerm {
    BcdWorkNumber coefficient;
    BcdWorkNumber radicand;
    BcdWorkNumber denominator;
};
static_assert(sizeof(RootTerm) == 36);

// A root form unpacked: the value is first + second.
struct RootParts {
    RootTerm first;
    RootTerm second;
};
static_assert(sizeof(RootParts) == 72);

// Op 51: any exact form in x becomes plain decimal (rounded to 15 digits); plain numbers,
// non-finite kinds and errors are left. Returns 0, or the error code now held in x (a malformed
// exact form gives 3).
uint16_t number_to_decimal_form(BcdWorkNumber& x);
