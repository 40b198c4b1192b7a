// The normal distribution's numerics on the working twin of its record: the density, the
// probability between two bounds, the inverse (a bound for a tail probability), and the check
// of σ and μ; and the standard normal density and probability on stored numbers, which P(, Q(,
// R( and their derivatives use. The statistics library's cores (statlib/dist_normal.h) run these
// for a single calculation and hand the list-data mode its own walk; the confidence intervals
// reach the inverse in its direct mode.
//
// Every function answers 0 or a CalcErrorCode and leaves what it computed before a failure in
// the record.
#pragma once

#include <cstdint>

#include "value/dist/dist_checks.h"
#include "value/dist/dist_erf.h"
#include "value/dist/dist_records.h"

// The density at x for σ and μ into density. x, σ or μ not a finite number: 62 (an error value:
// its code); σ <= 0: 16; a density that is no non-negative number: 3.
uint16_t dist_normal_pd_direct(NormalDistWork& work);
// The probability between lower and upper for σ and μ into prob, the standardized bounds into
// z_low and z_up. Checks as dist_normal_check_args, then upper < lower: 76; a probability
// outside 0..1: 3.
uint16_t dist_normal_cd_direct(NormalDistWork& work);
// The bound(s) for the area and tail into inv1 (and inv2 for the central tail): left gives x
// with P(X < x) = area, right x with P(X > x) = area, central inv1 = μ + Δ and inv2 = μ - Δ
// with P(μ - Δ < X < μ + Δ) = area. Areas 0 and 1 and results beyond the number range give
// ±9.99E+99 (the central area 0 gives μ twice). area, σ or μ not finite: 62 (or the error's
// code); area outside 0..1 or σ <= 0: 16. direct is 1 only for the Z intervals, which pass their
// own erf target in target (read only then); every other caller passes 0.
uint16_t dist_inv_normal_direct(NormalDistWork& work, const BcdWorkNumber* target, int32_t direct);
// The error code of σ, else of μ; 62 when either is not a finite number; 16 when σ <= 0.
[[nodiscard]] uint16_t dist_normal_check_args(const BcdWorkNumber& sigma, const BcdWorkNumber& mu);

// The record of the standard normal distribution: σ = 1, μ = 0 and every other number 0.
NormalDistRecord dist_normal_standard_record();
// The standard normal probability between lower and upper (null: the open bound -9.99E+99 or
// 9.99E+99) into prob: 0 or a CalcErrorCode.
uint16_t dist_std_normal_probability(const BcdNumber* lower, const BcdNumber* upper,
                                     BcdNumber& prob);
// The standard normal density at x into density: 0 or a CalcErrorCode.
uint16_t dist_std_normal_density(const BcdNumber& x, BcdNumber& density);
