// The Student-t distribution with ν degrees of freedom (ν > 0, not necessarily an integer) on
// the working twin of its record: the density (tPD), the probability between two bounds (tCD),
// the upper-tail inverse (InvTCD) and the pair of critical values ±t for a central probability
// (the t intervals). Beneath them the upper-tail probability, the log kernel of the density
// (which the STAT graphs also draw with) and two quantile solvers. Not here: the list-data mode
// (dist_list_mode.h), to which every core hands its record when called with mode 1.
//
// All answer 0 or a CalcErrorCode; the long loops poll the break key (error 1).
#pragma once

#include <cstdint>

#include "value/dist/dist_records.h"

// The density at x for ν. x or ν not finite: 62 (or the error's code); ν <= 0: 16; a density
// that is no non-negative number: 3.
uint16_t dist_t_pd_core(int32_t mode, TDistWork& work);
// The probability between lower and upper, with copies of the bounds in inv1 and inv2. Checks as
// dist_t_check_args, upper < lower: 76, ν <= 0: 16; a probability outside 0..1: 3.
uint16_t dist_t_cd_core(int32_t mode, TDistWork& work);
// inv1 = x with P(T > x) = area (area 0: 9.99E+99, area 1: -9.99E+99). area or ν not finite:
// 62; area outside 0..1 or ν <= 0: 16; a search that cannot bracket or settle: 3.
uint16_t dist_inv_t_core(int32_t mode, TDistWork& work);
// For the central probability p in area: inv2 = t and inv1 = -t with P(-t < T < t) = p. ν <= 0
// or p outside 0..1: 16.
uint16_t dist_t_critical(TDistWork& work);
// The error code of an error value, 62 for any other kind that is no finite number, else 0.
[[nodiscard]] uint16_t dist_t_check_args(const BcdWorkNumber& df);
// out = P(T > |t|): a closed form for integer ν below 500, the incomplete beta function below
// 2000000, a normal approximation beyond. Returns the error code held in out.
uint16_t dist_t_upper_tail(const BcdWorkNumber& t, const BcdWorkNumber& df, BcdWorkNumber& out);
// out = -(ν/2)·ln(1 + x²/ν) - ln √(ν + x²), the logarithm of the density without its
// normalizing beta function: density = exp(kernel - dist_log_beta_half(ν/2)).
uint16_t dist_t_log_kernel(const BcdWorkNumber& df, const BcdWorkNumber& x, BcdWorkNumber& out);
// out = t >= 0 with P(T > t) = q, for 0 <= q <= 0.5 and p = 1 - 2q: a start from the normal
// quantile (or an interpolation between the exact answers for ν = 1, 2 and ∞), then at most 13
// Newton steps. Returns the error code held in out.
uint16_t dist_t_tail_quantile(const BcdWorkNumber& df, BcdWorkNumber& out, const BcdWorkNumber& q,
                              const BcdWorkNumber& p);
// out = x > 0 with P(T > x) = target, 0 < target < 0.5, by bracketing and bisection.
uint16_t dist_t_inv_search(const BcdWorkNumber& target, const BcdWorkNumber& df,
                           BcdWorkNumber& out);
// out = x with P(T > x) = area for 0 <= area <= 1 (the ends give ±9.99E+99, 0.5 gives 0).
uint16_t dist_inv_t_upper(const BcdWorkNumber& area, const BcdWorkNumber& df, BcdWorkNumber& out);
