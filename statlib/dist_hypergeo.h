// The hypergeometric distribution: N items of which M are successes, n drawn without
// replacement, P(X = x) = C(M, x)·C(N - M, n - x)/C(N, n). HypergeoPD, HypergeoCD (the plain sum
// of point probabilities), the two searches of InvHypergeoCD (running sums until they reach
// the area), and the combinatorial routines beneath. The Distribution application checks its
// inputs with dist_hypergeo_cd_args. Not here: the list-data mode (dist_list_mode.h).
//
// Counts pass through 32-bit integers. The probability routines answer 0 or a CalcErrorCode
// and write their result through the last argument; the combinatorial routines return their
// value and report a code through code. The long loops poll the break key (error 1).
#pragma once

#include <cstdint>

#include "value/dist/dist_records.h"

// N below this uses the exact factorial formula, from it on the logarithmic one.
constexpr int32_t DIST_HYPERGEO_EXACT_BELOW = 20;

uint16_t dist_hypergeo_pd_core(int32_t mode, HypergeoDistWork& work);
uint16_t dist_hypergeo_cd_core(int32_t mode, HypergeoDistWork& work);

// P(X = x) with the checks: x not an integer: 64; n, M, N negative: 16, not integers: 64; n > N
// or M > N: 76. A point outside the support has probability 0.
uint16_t dist_hypergeo_prob(const BcdWorkNumber& x, const BcdWorkNumber& n, const BcdWorkNumber& m,
                            const BcdWorkNumber& total, BcdWorkNumber& result);
// P(X = x) without the checks: 0 outside the support; only arithmetic errors are reported.
uint16_t dist_hypergeo_prob_raw(const BcdWorkNumber& x, const BcdWorkNumber& n,
                                const BcdWorkNumber& m, const BcdWorkNumber& total,
                                BcdWorkNumber& result);
// The factorial formula (N below 20).
uint16_t dist_hypergeo_prob_exact(const BcdWorkNumber& x, const BcdWorkNumber& n,
                                  const BcdWorkNumber& m, const BcdWorkNumber& total,
                                  BcdWorkNumber& result);
// ln C(a, b) as a sum of min(b, a - b) logarithm differences; C(a, b) = a!/((a - b)!·b!); a!.
// Arguments outside the 32-bit range: code 16.
BcdWorkNumber dist_log_choose(const BcdWorkNumber& a, const BcdWorkNumber& b, uint16_t& code);
BcdWorkNumber dist_choose(const BcdWorkNumber& a, const BcdWorkNumber& b, uint16_t& code);
BcdWorkNumber dist_factorial(const BcdWorkNumber& a, uint16_t& code);

// The checks of a range and its integer bounds: lower (null: none, lo = 0) and upper must be
// integers (64) inside the 32-bit range (16); n, M, N non-negative integers (16, 64); n > N or
// M > N: 76.
uint16_t dist_hypergeo_cd_args(const BcdWorkNumber& m, const BcdWorkNumber& total,
                               const BcdWorkNumber& n, const BcdWorkNumber& upper,
                               const BcdWorkNumber* lower, int32_t& lo, int32_t& hi);
// P(lower <= X <= upper): upper below lower: 76; a negative lower bound counts from 0.
uint16_t dist_hypergeo_range_sum(const BcdWorkNumber* lower, const BcdWorkNumber& upper,
                                 const BcdWorkNumber& n, const BcdWorkNumber& m,
                                 const BcdWorkNumber& total, BcdWorkNumber& result);
// The smallest x with P(X <= x) >= area (area 1: n), and the largest x with P(X >= x) >= area
// (area 1: 0). Each stops at the end of the support when rounding leaves the running sum just
// below the area. area outside 0..1: 16; the count checks as dist_hypergeo_prob.
uint16_t dist_hypergeo_inv_lower(const BcdWorkNumber& area, const BcdWorkNumber& n,
                                 const BcdWorkNumber& m, const BcdWorkNumber& total,
                                 BcdWorkNumber& result);
uint16_t dist_hypergeo_inv_upper(const BcdWorkNumber& area, const BcdWorkNumber& n,
                                 const BcdWorkNumber& m, const BcdWorkNumber& total,
                                 BcdWorkNumber& result);
