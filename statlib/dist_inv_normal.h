// The inverse of the normal cumulative distribution for the left tail: the x below which the
// probability p lies. The random commands (RanNorm#() reach it through the calculus hooks; the
// distribution commands and the Distribution application will call it with their other tails.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// x with P(X < x) = p for X normal with deviation sigma > 0 and mean mu. 0, or an error code:
// 16 for p outside (0, 1) or sigma not above 0, the operands' own codes for error values.
uint16_t dist_inv_normal(const BcdNumber& p, const BcdNumber& sigma, const BcdNumber& mu,
                         BcdNumber& x);
