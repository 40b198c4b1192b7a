// The entry functions of the distribution calculations: one per family and calculation, each
// converting the caller's stored record into its working twin, running the family's core and
// converting the twin back (whatever the core answered, so results written before a failure
// stay in the record). dist_entry_table holds the 24 entries in the order of the distribution
// command tokens; the evaluator's commands, the STAT screens, the Distribution application and
// the tests and intervals call them.
//
// mode 0 computes from the numbers of the record; mode 1 is the list-data mode (the core hands
// the twin to its list handler, dist_list_mode.h). Every entry answers 0 or a CalcErrorCode.
#pragma once

#include <cstdint>

#include "value/dist/dist_records.h"

uint16_t dist_normal_pd(int32_t mode, NormalDistRecord& record);
uint16_t dist_normal_cd(int32_t mode, NormalDistRecord& record);
uint16_t dist_inv_normal(int32_t mode, NormalDistRecord& record);
// x with P(X < x) = p for the deviation sigma and mean mu, through the normal entry with the
// left tail (RanNorm#(): 0 or a CalcErrorCode.
uint16_t inverse_normal_left(const BcdNumber& p, const BcdNumber& sigma, const BcdNumber& mu,
                             BcdNumber& x);
uint16_t dist_t_pd(int32_t mode, TDistRecord& record);
uint16_t dist_t_cd(int32_t mode, TDistRecord& record);
uint16_t dist_inv_t(int32_t mode, TDistRecord& record);
uint16_t dist_chi_pd(int32_t mode, ChiDistRecord& record);
uint16_t dist_chi_cd(int32_t mode, ChiDistRecord& record);
uint16_t dist_inv_chi(int32_t mode, ChiDistRecord& record);
uint16_t dist_f_pd(int32_t mode, FDistRecord& record);
uint16_t dist_f_cd(int32_t mode, FDistRecord& record);
uint16_t dist_inv_f(int32_t mode, FDistRecord& record);
uint16_t dist_binomial_pd(int32_t mode, BinomialDistRecord& record);
uint16_t dist_binomial_cd(int32_t mode, BinomialDistRecord& record);
// The three discrete inverses of the table run the lower-tail search (flag 0).
uint16_t dist_inv_binomial(int32_t mode, BinomialDistRecord& record);
uint16_t dist_poisson_pd(int32_t mode, PoissonDistRecord& record);
uint16_t dist_poisson_cd(int32_t mode, PoissonDistRecord& record);
uint16_t dist_inv_poisson(int32_t mode, PoissonDistRecord& record);
uint16_t dist_geo_pd(int32_t mode, PoissonDistRecord& record);
uint16_t dist_geo_cd(int32_t mode, PoissonDistRecord& record);
uint16_t dist_inv_geo(int32_t mode, PoissonDistRecord& record);
uint16_t dist_hypergeo_pd(int32_t mode, HypergeoDistRecord& record);
uint16_t dist_hypergeo_cd(int32_t mode, HypergeoDistRecord& record);
uint16_t dist_inv_hypergeo(int32_t mode, HypergeoDistRecord& record);

// The Distribution application's inverses: mode 0 with the upper-tail search (flag 1).
uint16_t dist_inv_binomial_app(BinomialDistRecord& record);
uint16_t dist_inv_poisson_app(PoissonDistRecord& record);
uint16_t dist_inv_geo_app(PoissonDistRecord& record);
uint16_t dist_inv_hypergeo_app(HypergeoDistRecord& record);

// The Z intervals: the inverse normal in its direct mode with the erf target given; the target
// is written back through dist_clamp_result.
uint16_t dist_inv_normal_direct(BcdNumber& target, NormalDistRecord& record);
// The 2-sample t interval: inv1 = -t and inv2 = t with P(-t < T < t) = area for df.
uint16_t dist_t_quantile(TDistRecord& record);
// The hypergeometric screen's input check: the number's error code, 64 when it is not an
// integer, else 0.
[[nodiscard]] uint16_t dist_hypergeo_check_args(const BcdNumber& value);

// One table entry: (mode, record of the family the slot names).
using DistEntry = uint16_t (*)(int32_t mode, void* record);

// The first trail byte of the distribution command tokens 0xF980..0xF997; slot = byte - this.
constexpr uint8_t DIST_TOKEN_FIRST = 0x80;
constexpr int DIST_ENTRY_COUNT = 24;

// The 24 entries in token order: slot 0 NormPD( .. slot 23 InvHypergeoCD(.
extern const DistEntry dist_entry_table[DIST_ENTRY_COUNT];
