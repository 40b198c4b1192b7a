// The error function, its complement and its inverse on working numbers: the normal
// distribution computes its probabilities through them, the Student-t tail falls back on erfc
// for very large degrees of freedom, and the t quantile starts from the normal one. Both run a
// fixed amount of work (no loop depends on the argument), so they never poll the break key.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// out = erf(x) (complement 0) or erfc(x) (complement 1) for a finite x, by rational
// approximations on three ranges of |x| (below 0.5, below 4, below 16); erfc is exactly 0 from
// |x| = 16 on, so erfc(-16) is exactly 2. Returns the error code held in out (an error x is
// copied).
uint16_t dist_erf(const BcdWorkNumber& x, int32_t complement, BcdWorkNumber& out);

// out = w with erf(w) = y, for -1 < y < 1. area is the probability the caller formed y from:
// one_sided nonzero means y = 2·area - 1 (a one-sided tail), 0 means y = area (a central
// interval). area is read only when |y| >= 0.7, to get 1 - |y| without cancellation; when that
// is 0 the result is ±9.99E+99 (negative when area < 0.5). A starting approximation is refined
// by two Newton steps on erf (|y| < 0.7) or erfc (beyond). Returns the error code held in out.
uint16_t dist_erfinv(BcdWorkNumber& out, const BcdWorkNumber& y, const BcdWorkNumber& area,
                     int32_t one_sided);
