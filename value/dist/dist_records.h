// The parameter records of the eight distribution families and their working twins: callers
// fill the inputs of a record as stored numbers, a calculation converts it into its twin
// (working numbers), the cores compute on the twin, and the twin is converted back so that the
// caller reads the results from its own record. Also the clamp that every result passes on its
// way back into a stored number. Not here: the cores and entries that compute on the records.
//
// Every record begins with 32-bit header words; the numbers follow in the order given. The first
// word, header, is copied through unchanged and read by no calculation: the commands put the
// angle unit there, the intervals and tests a marker of their own. The
// stored layouts are fixed (they were 32-bit records); the twins keep the same fields with
// every number in working form, in the order the cores use.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// A result list of the list-data mode: the file code (0 to 30 with a list number 1 to 26 names
// "<file>LIST<n>", 0 the current list file; -1 to -7 name the temporary families "STAT" ..
// "DIST") and the list number (0 names List Ans).
struct DistListName {
    int8_t file;
    uint8_t list;
};
static_assert(sizeof(DistListName) == 2);

// list1 and list2 are list numbers as statlib/stat_lists.h reads them (27 to 100: error 23).

// Tail codes of the normal inverse.
constexpr int32_t DIST_TAIL_LEFT = -1;
constexpr int32_t DIST_TAIL_CENTRAL = 0;
constexpr int32_t DIST_TAIL_RIGHT = 1;

// --- Normal ------------------------------------------------------------------------------------

struct NormalDistRecord {
    int32_t header;   // the header word, copied through unchanged
    int32_t tail;     // inverse only: DIST_TAIL_*
    int32_t list1;    // list-data mode: x, lower bounds or areas
    int32_t list2;    // list-data mode: upper bounds
    BcdNumber x;      // input of the density
    BcdNumber lower;  // inputs of the cumulative probability
    BcdNumber upper;
    BcdNumber area;   // input of the inverse
    BcdNumber sigma;  // inputs of all three
    BcdNumber mu;
    BcdNumber density;  // result of the density
    BcdNumber prob;     // result of the cumulative probability
    BcdNumber inv1;     // left: the upper bound; right: the lower bound; central: the upper bound
    BcdNumber inv2;     // central only: the lower bound
    BcdNumber z_low;    // standardized bounds, by-products of the cumulative probability
    BcdNumber z_up;
    DistListName result_lists[3];  // list-data mode of the cumulative and the inverse
    uint8_t reserved[2];
};
static_assert(sizeof(NormalDistRecord) == 168);

struct NormalDistWork {
    int32_t header;
    int32_t list1;
    int32_t list2;
    DistListName result_lists[3];
    uint8_t reserved[2];
    int32_t tail;
    BcdWorkNumber x;
    BcdWorkNumber lower;
    BcdWorkNumber upper;
    BcdWorkNumber area;
    BcdWorkNumber sigma;
    BcdWorkNumber mu;
    BcdWorkNumber density;
    BcdWorkNumber prob;
    BcdWorkNumber inv1;
    BcdWorkNumber inv2;
    BcdWorkNumber z_low;
    BcdWorkNumber z_up;
};
static_assert(sizeof(NormalDistWork) == 168);

// --- Student t ---------------------------------------------------------------------------------

struct TDistRecord {
    int32_t header;
    int32_t list1;
    int32_t list2;
    BcdNumber x;
    BcdNumber lower;
    BcdNumber upper;
    BcdNumber area;
    BcdNumber df;
    BcdNumber density;
    BcdNumber prob;
    BcdNumber inv1;  // cumulative: the lower bound; inverse: the result; quantile: -t
    BcdNumber inv2;  // cumulative: the upper bound; quantile: t
    DistListName result_lists[3];
    uint8_t reserved[2];
};
static_assert(sizeof(TDistRecord) == 128);

struct TDistWork {
    int32_t header;
    int32_t list1;
    int32_t list2;
    DistListName result_lists[3];
    uint8_t reserved[2];
    BcdWorkNumber x;
    BcdWorkNumber lower;
    BcdWorkNumber upper;
    BcdWorkNumber area;
    BcdWorkNumber df;
    BcdWorkNumber density;
    BcdWorkNumber prob;
    BcdWorkNumber inv1;
    BcdWorkNumber inv2;
};
static_assert(sizeof(TDistWork) == 128);

// --- Chi-square, F, binomial, Poisson and geometric: the twins keep the stored order ---------

template <typename Number>
struct ChiDistLayout {
    int32_t header;
    int32_t list1;
    int32_t list2;
    Number x;
    Number lower;
    Number upper;
    Number df;  // before area, unlike the Student-t record
    Number area;
    Number density;
    Number prob;
    Number inv;
};
using ChiDistRecord = ChiDistLayout<BcdNumber>;
using ChiDistWork = ChiDistLayout<BcdWorkNumber>;
static_assert(sizeof(ChiDistRecord) == 108);
static_assert(sizeof(ChiDistWork) == 108);

template <typename Number>
struct FDistLayout {
    int32_t header;
    int32_t list1;
    int32_t list2;
    Number x;
    Number lower;
    Number upper;
    Number ndf;  // n:df
    Number ddf;  // d:df
    Number area;
    Number density;
    Number prob;
    Number inv;
};
using FDistRecord = FDistLayout<BcdNumber>;
using FDistWork = FDistLayout<BcdWorkNumber>;
static_assert(sizeof(FDistRecord) == 120);
static_assert(sizeof(FDistWork) == 120);

template <typename Number>
struct BinomialDistLayout {
    int32_t header;
    int32_t list1;
    int32_t list2;
    Number numtrial;  // n
    Number p;
    Number area;
    Number x;  // the point, and the upper bound of a range
    Number lower;
    Number result;  // one result for all three calculations
};
using BinomialDistRecord = BinomialDistLayout<BcdNumber>;
using BinomialDistWork = BinomialDistLayout<BcdWorkNumber>;
static_assert(sizeof(BinomialDistRecord) == 84);
static_assert(sizeof(BinomialDistWork) == 84);

// Poisson; the geometric family uses the same layout with p in place of the mean.
template <typename Number>
struct PoissonDistLayout {
    int32_t header;
    int32_t list1;
    int32_t list2;
    Number mean;  // λ, or p
    Number x;     // the point, and the upper bound of a range
    Number lower;
    Number area;
    Number result;
};
using PoissonDistRecord = PoissonDistLayout<BcdNumber>;
using PoissonDistWork = PoissonDistLayout<BcdWorkNumber>;
static_assert(sizeof(PoissonDistRecord) == 72);
static_assert(sizeof(PoissonDistWork) == 72);

// --- Hypergeometric: stored N before M, the twin M before N ----------------------------------

struct HypergeoDistRecord {
    int32_t header;
    int32_t list1;
    int32_t list2;
    BcdNumber x;  // the point, and the upper bound of a range
    BcdNumber lower;
    BcdNumber n;  // number of trials
    BcdNumber N;  // population size
    BcdNumber M;  // number of successes
    BcdNumber area;
    BcdNumber result;
};
static_assert(sizeof(HypergeoDistRecord) == 96);

struct HypergeoDistWork {
    int32_t header;
    int32_t list1;
    int32_t list2;
    BcdWorkNumber x;
    BcdWorkNumber lower;
    BcdWorkNumber n;
    BcdWorkNumber M;
    BcdWorkNumber N;
    BcdWorkNumber area;
    BcdWorkNumber result;
};
static_assert(sizeof(HypergeoDistWork) == 96);

// --- Conversions -------------------------------------------------------------------------------

// To working form: header words and list names are copied, every number goes to working form A
// (an exact form becomes plain decimal, an error value keeps its code). Back: the same copies,
// every number (inputs and results) through dist_clamp_result.
void dist_normal_params_to_work(NormalDistWork& work, const NormalDistRecord& record);
void dist_normal_params_from_work(const NormalDistWork& work, NormalDistRecord& record);
void dist_t_params_to_work(TDistWork& work, const TDistRecord& record);
void dist_t_params_from_work(const TDistWork& work, TDistRecord& record);
void dist_chi_params_to_work(ChiDistWork& work, const ChiDistRecord& record);
void dist_chi_params_from_work(const ChiDistWork& work, ChiDistRecord& record);
void dist_f_params_to_work(FDistWork& work, const FDistRecord& record);
void dist_f_params_from_work(const FDistWork& work, FDistRecord& record);
void dist_binomial_params_to_work(BinomialDistWork& work, const BinomialDistRecord& record);
void dist_binomial_params_from_work(const BinomialDistWork& work, BinomialDistRecord& record);
// Poisson and geometric.
void dist_poisson_params_to_work(PoissonDistWork& work, const PoissonDistRecord& record);
void dist_poisson_params_from_work(const PoissonDistWork& work, PoissonDistRecord& record);
void dist_hypergeo_params_to_work(HypergeoDistWork& work, const HypergeoDistRecord& record);
void dist_hypergeo_params_from_work(const HypergeoDistWork& work, HypergeoDistRecord& record);

// One result into a stored number: an error keeps its code; a magnitude of 1E+100 or more
// becomes 9.99E+99 with the sign of v; below 1E-99 it becomes 0; a kind that is no finite
// number becomes error 3, except an infinity, which is clamped like a large number.
void dist_clamp_result(const BcdWorkNumber& v, BcdNumber& out);
