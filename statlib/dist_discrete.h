// The binomial, Poisson and geometric distributions on the working twins of their records
// (the geometric family uses the Poisson layout with p in the mean field): point probabilities
// (BinomialPD, PoissonPD, GeoPD), probabilities of a range of counts (BinomialCD, PoissonCD,
// GeoCD) and the argument checks that the Distribution application also calls. The inverse
// searches (dist_discrete_inv.h) call the cumulative cores many times. Not here: the list-data
// mode (dist_list_mode.h), to which every core hands its record when called with mode 1.
//
// In a record x is the point of a point probability and the upper bound of a range. All answer
// 0 or a CalcErrorCode.
#pragma once

#include <cstdint>

#include "value/dist/dist_records.h"

// Bit of SystemState byte 74 (the evaluation-context byte): while it is set, the Poisson and
// geometric routines accept a non-integer point or upper bound and evaluate their formulas
// there.
constexpr uint8_t DIST_CONTEXT_NON_INTEGER = 0x80;

// Summation widths: a two-sided range that has lost its digits in the difference of two
// cumulative values is summed point by point when it is narrower than these.
constexpr int32_t DIST_BINOMIAL_SUM_WIDTH = 4000;
constexpr int32_t DIST_POISSON_SUM_WIDTH = 15000;
constexpr int32_t DIST_GEO_SUM_WIDTH = 50000;

// P(X = x). n, x or p not finite: 62; p outside 0..1: 16; 0 < p < 1E-15: 3; x not an integer:
// 64; n not a positive integer: 16 or 64; n above 1E+97: 3.
uint16_t dist_binomial_pd_core(int32_t mode, BinomialDistWork& work);
// P(lower <= X <= x). Checks as dist_binomial_check_args, then x < lower: 76.
uint16_t dist_binomial_cd_core(int32_t mode, BinomialDistWork& work);
// P(X = x) with λ in mean. λ <= 0: 16; x not an integer: 64 (unless the context bit is set).
uint16_t dist_poisson_pd_core(int32_t mode, PoissonDistWork& work);
uint16_t dist_poisson_cd_core(int32_t mode, PoissonDistWork& work);
// P(X = x) with p in mean, X counting the trials up to the first success (x >= 1).
uint16_t dist_geo_pd_core(int32_t mode, PoissonDistWork& work);
uint16_t dist_geo_cd_core(int32_t mode, PoissonDistWork& work);

// n, upper, p, lower classified (error code, 62); p outside 0..1: 16; 0 < p < 1E-15: 3; upper
// not an integer: 64; n not a positive integer: 16 or 64; lower not an integer: 64.
[[nodiscard]] uint16_t dist_binomial_check_args(const BcdWorkNumber& p, const BcdWorkNumber& upper,
                                                const BcdWorkNumber& n, const BcdWorkNumber& lower);
// λ, upper, lower classified; λ <= 0: 16; upper not an integer: 64 (unless the context bit is
// set); lower not an integer: 64.
uint16_t dist_poisson_check_args(const BcdWorkNumber& upper, const BcdWorkNumber& lower,
                                 const BcdWorkNumber& mean);
// p, upper, lower classified; p outside 0..1: 16; the two integer tests as the Poisson check.
uint16_t dist_geo_check_args(const BcdWorkNumber& upper, const BcdWorkNumber& lower,
                             const BcdWorkNumber& p);
// 1 when the difference d of two cumulative values has lost its digits against c (its decimal
// exponent at least 12 below c's, or d = 0 with c != 0), else 0.
int dist_cd_negligible(const BcdWorkNumber& d, const BcdWorkNumber& c);
// 1 when c = 1 and d = 0 exactly, else 0.
int dist_cd_both_one(const BcdWorkNumber& d, const BcdWorkNumber& c);
