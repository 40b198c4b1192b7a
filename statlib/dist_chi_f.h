// The chi-square distribution with df degrees of freedom and the F distribution with n and d
// degrees of freedom on the working twins of their records: densities (ChiPD, FPD),
// probabilities between two bounds (ChiCD, FCD) and upper-tail inverses (InvChiCD, InvFCD).
// Degrees of freedom are positive integers throughout. The chi-square and F tests call the two
// cumulative cores with records of their own. Not here: the list-data mode (dist_list_mode.h),
// to which every core hands its record when called with mode 1.
//
// All answer 0 or a CalcErrorCode; the inverse searches poll the break key (error 1).
#pragma once

#include <cstdint>

#include "value/dist/dist_records.h"

// Density at x (0 for x <= 0). x or df not finite: 62; df not a positive integer: 16 or 64; a
// density that is no non-negative number: 3.
uint16_t dist_chi_pd_core(int32_t mode, ChiDistWork& work);
// Probability between lower and upper (a negative lower bound counts from 0). Checks as
// dist_chi_check_args; upper < lower: 76; both bounds at or above 1E+16: 3.
uint16_t dist_chi_cd_core(int32_t mode, ChiDistWork& work);
// inv = x with P(X > x) = area (area 0: 9.99E+99, area 1: 0). area outside 0..1 or df <= 0: 16.
uint16_t dist_inv_chi_core(int32_t mode, ChiDistWork& work);
// Density at x (0 for x <= 0 or x >= 1E+10). n or d not positive integers: 16 or 64; n or d at
// or above 1E+10: 3.
uint16_t dist_f_pd_core(int32_t mode, FDistWork& work);
// Probability between lower and upper (a negative lower bound counts from 0). Checks as
// dist_f_check_args; upper < lower: 76.
uint16_t dist_f_cd_core(int32_t mode, FDistWork& work);
// inv = x with P(X > x) = area (area 0: 9.99E+99, area 1: 0).
uint16_t dist_inv_f_core(int32_t mode, FDistWork& work);

// df: its error code, 62 when not finite, 16 when <= 0, 64 when not an integer, 3 at or above
// 1E+16; else 0.
[[nodiscard]] uint16_t dist_chi_check_args(const BcdWorkNumber& df);
// n then d: error codes, 62; 16 or 64 when not positive integers; 3 when either is above
// 2000000; else 0.
[[nodiscard]] uint16_t dist_f_check_args(const BcdWorkNumber& n, const BcdWorkNumber& d);

// The inverses: x with P(X > x) = area, written into out. df (n, d) must be positive integers.
uint16_t dist_chi_inv_search(const BcdWorkNumber& area, const BcdWorkNumber& df,
                             BcdWorkNumber& out);
uint16_t dist_f_inv_search(const BcdWorkNumber& area, const BcdWorkNumber& n,
                           const BcdWorkNumber& d, BcdWorkNumber& out);
// The probability of the interval from x to 9.99E+99 by the cumulative core, into p.
uint16_t dist_chi_tail(const BcdWorkNumber& x, const BcdWorkNumber& df, BcdWorkNumber& p);
uint16_t dist_f_tail(const BcdWorkNumber& x, const BcdWorkNumber& n, const BcdWorkNumber& d,
                     BcdWorkNumber& p);
// The ends of an inverse: -1 with code set (dist_check_probability) when area is outside 0..1;
// 0 with out = 9.99E+99 for area 0 and out = 0 for area 1; 1 otherwise (a search is needed).
int dist_inv_area_ends(const BcdWorkNumber& area, BcdWorkNumber& out, uint16_t& code);
