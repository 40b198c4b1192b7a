// The normal distribution's cores on the working twin of its record: the density, the
// probability between two bounds and the inverse (a bound for a tail probability), each for a
// single calculation (mode 0, the numerics of value/dist/dist_normal_direct.h, which the value
// layer's P(, Q(, R( use too) or over lists (mode 1). The entries (dist_entries.h) call them for
// NormPD, NormCD and InvNormCD; the confidence intervals reach the inverse in its direct mode.
// Not here: the list-data mode (dist_list_mode.h), to which every core hands its record when
// called with mode 1.
//
// Every core answers 0 or a CalcErrorCode and leaves what it computed before a failure in the
// record.
#pragma once

#include <cstdint>

#include "value/dist/dist_normal_direct.h"

// The density at x for σ and μ into density. x, σ or μ not a finite number: 62 (an error value:
// its code); σ <= 0: 16; a density that is no non-negative number: 3.
uint16_t dist_normal_pd_core(int32_t mode, NormalDistWork& work);
// The probability between lower and upper for σ and μ into prob, the standardized bounds into
// z_low and z_up. Checks as dist_normal_check_args, then upper < lower: 76; a probability
// outside 0..1: 3.
uint16_t dist_normal_cd_core(int32_t mode, NormalDistWork& work);
// The bound(s) for the area and tail into inv1 (and inv2 for the central tail): left gives x
// with P(X < x) = area, right x with P(X > x) = area, central inv1 = μ + Δ and inv2 = μ - Δ
// with P(μ - Δ < X < μ + Δ) = area. Areas 0 and 1 and results beyond the number range give
// ±9.99E+99 (the central area 0 gives μ twice). area, σ or μ not finite: 62 (or the error's
// code); area outside 0..1 or σ <= 0: 16. direct is 1 only for the Z intervals, which pass their
// own erf target in target (read only then); every other caller passes 0.
uint16_t dist_inv_normal_core(int32_t mode, NormalDistWork& work, const BcdWorkNumber* target,
                              int32_t direct);
