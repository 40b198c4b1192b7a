// The inverse cumulative calculations of the four discrete families (InvBinomialCD,
// InvPoissonCD, InvGeoCD, InvHypergeoCD). For a discrete distribution the inverse of an area is
// a count, found by bisection over the integers through the cumulative cores (the
// hypergeometric searches sum point probabilities instead, dist_hypergeo.h).
//
// Search flag 0 (the evaluator's commands, the STAT screens, the list-data mode): the smallest x
// with P(X <= x) >= area; then the same search for the area lowered by one unit in its last
// digit, and when that gives another x the pair is kept in dist_inv_second_result for the STAT
// result screen. Search flag 1 (the Distribution application): the largest x with
// P(X >= x) >= area; no second result.
//
// All answer 0 or a CalcErrorCode; the searches poll the break key once per pass (error 1).
#pragma once

#include <cstdint>

#include "value/dist/dist_records.h"

// The second result of the last flag-0 inverse calculation. One instance, calculator thread
// only; every flag-0 calculation overwrites it.
struct DistInvSecondResult {
    BcdNumber first;   // the inverse for the area passed in
    BcdNumber second;  // the inverse for the area lowered by dist_area_step_down
    BcdNumber area;    // the area passed in
    int32_t valid;     // 1 when second differs from first, else 0
};
static_assert(sizeof(DistInvSecondResult) == 40);

extern DistInvSecondResult dist_inv_second_result;

// valid = 0: when a math line is evaluated and when a program starts (Solve( and SolveN( save
// and restore the whole record around their repeated evaluations).
void dist_inv_second_reset();

// The inverse cores; mode 1 hands the record to the family's list-data handler (the flag is
// then not used). Parameters that are no finite numbers: 62 (or their error codes); bad
// probabilities 16; binomial 0 < p < 1E-15: 3, n not a positive integer: 16 or 64; Poisson
// 0 < area < 1E-15: 3, λ <= 0: 16; an area the search range cannot reach: 3.
uint16_t dist_inv_binomial_core(int32_t mode, BinomialDistWork& work, int32_t search_flag);
uint16_t dist_inv_poisson_core(int32_t mode, PoissonDistWork& work, int32_t search_flag);
// p in the mean field.
uint16_t dist_inv_geo_core(int32_t mode, PoissonDistWork& work, int32_t search_flag);
uint16_t dist_inv_hypergeo_core(int32_t mode, HypergeoDistWork& work, int32_t search_flag);

// Lower-tail searches: the smallest x with P(X <= x) >= area, into out.
uint16_t dist_binomial_inv_lower(const BcdWorkNumber& area, const BcdWorkNumber& n,
                                 const BcdWorkNumber& p, BcdWorkNumber& out);
uint16_t dist_poisson_inv_lower(const BcdWorkNumber& area, const BcdWorkNumber& mean,
                                BcdWorkNumber& out);
uint16_t dist_geo_inv_lower(const BcdWorkNumber& area, const BcdWorkNumber& p, BcdWorkNumber& out);
// Upper-tail searches: the largest x with P(X >= x) >= area, into out.
uint16_t dist_binomial_inv_upper(const BcdWorkNumber& area, const BcdWorkNumber& n,
                                 const BcdWorkNumber& p, BcdWorkNumber& out);
uint16_t dist_poisson_inv_upper(const BcdWorkNumber& area, const BcdWorkNumber& mean,
                                BcdWorkNumber& out);
uint16_t dist_geo_inv_upper(const BcdWorkNumber& area, const BcdWorkNumber& p, BcdWorkNumber& out);

// Lowers the area by one unit in its last nonzero digit (0.95 -> 0.94, 0.123 -> 0.122, 0.1 -> 0;
// 1 becomes 0.9) and writes that unit into step; 1. An area of 0 is left as it is (step = 0);
// 0. A pure function of the area: the STAT result screen shows the step it gives.
int dist_area_step_down(BcdWorkNumber& area, BcdWorkNumber& step);
// Writes 1E+10, the top of the Poisson and geometric search ranges, through dist_clamp_result;
// 0. The Distribution application sets the upper bound of a range with it.
int dist_store_limit_1e10(BcdNumber& out);
