// The 24 entries and the variants: convert, run the core, convert back, answer the core's code.
#include "statlib/dist_entries.h"

#include "statlib/dist_chi_f.h"
#include "statlib/dist_discrete.h"
#include "statlib/dist_discrete_inv.h"
#include "statlib/dist_hypergeo.h"
#include "statlib/dist_normal.h"
#include "statlib/dist_t.h"
#include "value/dist/dist_checks.h"

namespace {

// Record and twin of each family with their conversions.
template <typename Record>
struct Family;

// The primary template is declared without a body, so a record type with no specialization here
// fails to compile when an entry is built for it. The conversions are held as function pointers,
// which lets run_entry name them through the record type alone.
template <>
struct Family<NormalDistRecord> {
    using Work = NormalDistWork;
    static constexpr auto to_work = dist_normal_params_to_work;
    static constexpr auto from_work = dist_normal_params_from_work;
};
template <>
struct Family<TDistRecord> {
    using Work = TDistWork;
    static constexpr auto to_work = dist_t_params_to_work;
    static constexpr auto from_work = dist_t_params_from_work;
};
template <>
struct Family<ChiDistRecord> {
    using Work = ChiDistWork;
    static constexpr auto to_work = dist_chi_params_to_work;
    static constexpr auto from_work = dist_chi_params_from_work;
};
template <>
struct Family<FDistRecord> {
    using Work = FDistWork;
    static constexpr auto to_work = dist_f_params_to_work;
    static constexpr auto from_work = dist_f_params_from_work;
};
template <>
struct Family<BinomialDistRecord> {
    using Work = BinomialDistWork;
    static constexpr auto to_work = dist_binomial_params_to_work;
    static constexpr auto from_work = dist_binomial_params_from_work;
};
// The geometric entries use this record too, so a change to these conversions reaches both the
// Poisson and the geometric calculations.
template <>
struct Family<PoissonDistRecord> {
    using Work = PoissonDistWork;
    static constexpr auto to_work = dist_poisson_params_to_work;
    static constexpr auto from_work = dist_poisson_params_from_work;
};
template <>
struct Family<HypergeoDistRecord> {
    using Work = HypergeoDistWork;
    static constexpr auto to_work = dist_hypergeo_params_to_work;
    static constexpr auto from_work = dist_hypergeo_params_from_work;
};

// The steps of every entry: the twin, the core, the way back whatever the core answered.
template <typename Record, typename Core>
uint16_t run_entry(Record& record, Core core) {
    using F = Family<Record>;
    // Each call builds a new twin, so no working value carries over from one calculation to the
    // next.
    typename F::Work work{};
    F::to_work(work, record);
    // The code waits in a local because from_work must still run before the return. Leaving early
    // on a nonzero code would lose what the core had already written to the twin.
    const uint16_t code = core(work);
    F::from_work(work, record);
    return code;
}

// The core is a template argument, so a core written for another family's twin is rejected at
// compile time. The mode goes through unexamined; the core decides what it means.
template <typename Record, uint16_t (*Core)(int32_t, typename Family<Record>::Work&)>
uint16_t entry(int32_t mode, Record& record) {
    return run_entry(record, [mode](typename Family<Record>::Work& w) { return Core(mode, w); });
}

// Same path for the cores that take a third argument. The table's entries pass flag 0 and the _app
// variants pass 1 to the same core.
template <typename Record, uint16_t (*Core)(int32_t, typename Family<Record>::Work&, int32_t)>
uint16_t inverse_entry(int32_t mode, Record& record, int32_t flag) {
    return run_entry(
        record, [mode, flag](typename Family<Record>::Work& w) { return Core(mode, w, flag); });
}

// Gives functions with different record types the one signature that the table needs. The cast is
// unchecked: the pointer must be non-null and address the very record type of the slot, so slot 3,
// dist_t_pd, needs a TDistRecord.
template <typename Record, uint16_t (*Entry)(int32_t, Record&)>
uint16_t slot(int32_t mode, void* record) {
    return Entry(mode, *static_cast<Record*>(record));
}

}  // namespace

uint16_t dist_normal_pd(int32_t mode, NormalDistRecord& record) {
    return entry<NormalDistRecord, dist_normal_pd_core>(mode, record);
}
uint16_t dist_normal_cd(int32_t mode, NormalDistRecord& record) {
    return entry<NormalDistRecord, dist_normal_cd_core>(mode, record);
}
// This core takes two more arguments than entry can pass, so the lambda calls it directly. A null
// target with 0 is the ordinary inverse; dist_inv_normal_direct passes a target with 1.
uint16_t dist_inv_normal(int32_t mode, NormalDistRecord& record) {
    return run_entry(
        record, [mode](NormalDistWork& w) { return dist_inv_normal_core(mode, w, nullptr, 0); });
}
uint16_t dist_t_pd(int32_t mode, TDistRecord& record) {
    return entry<TDistRecord, dist_t_pd_core>(mode, record);
}
uint16_t dist_t_cd(int32_t mode, TDistRecord& record) {
    return entry<TDistRecord, dist_t_cd_core>(mode, record);
}
uint16_t dist_inv_t(int32_t mode, TDistRecord& record) {
    return entry<TDistRecord, dist_inv_t_core>(mode, record);
}
uint16_t dist_chi_pd(int32_t mode, ChiDistRecord& record) {
    return entry<ChiDistRecord, dist_chi_pd_core>(mode, record);
}
uint16_t dist_chi_cd(int32_t mode, ChiDistRecord& record) {
    return entry<ChiDistRecord, dist_chi_cd_core>(mode, record);
}
uint16_t dist_inv_chi(int32_t mode, ChiDistRecord& record) {
    return entry<ChiDistRecord, dist_inv_chi_core>(mode, record);
}
uint16_t dist_f_pd(int32_t mode, FDistRecord& record) {
    return entry<FDistRecord, dist_f_pd_core>(mode, record);
}
uint16_t dist_f_cd(int32_t mode, FDistRecord& record) {
    return entry<FDistRecord, dist_f_cd_core>(mode, record);
}
uint16_t dist_inv_f(int32_t mode, FDistRecord& record) {
    return entry<FDistRecord, dist_inv_f_core>(mode, record);
}
uint16_t dist_binomial_pd(int32_t mode, BinomialDistRecord& record) {
    return entry<BinomialDistRecord, dist_binomial_pd_core>(mode, record);
}
uint16_t dist_binomial_cd(int32_t mode, BinomialDistRecord& record) {
    return entry<BinomialDistRecord, dist_binomial_cd_core>(mode, record);
}
// The flag is fixed here so that the function keeps the two-argument shape that slot requires.
uint16_t dist_inv_binomial(int32_t mode, BinomialDistRecord& record) {
    return inverse_entry<BinomialDistRecord, dist_inv_binomial_core>(mode, record, 0);
}
uint16_t dist_poisson_pd(int32_t mode, PoissonDistRecord& record) {
    return entry<PoissonDistRecord, dist_poisson_pd_core>(mode, record);
}
uint16_t dist_poisson_cd(int32_t mode, PoissonDistRecord& record) {
    return entry<PoissonDistRecord, dist_poisson_cd_core>(mode, record);
}
uint16_t dist_inv_poisson(int32_t mode, PoissonDistRecord& record) {
    return inverse_entry<PoissonDistRecord, dist_inv_poisson_core>(mode, record, 0);
}
// The geometric functions take a PoissonDistRecord, so the record type does not tell the two
// families apart; the chosen function does.
uint16_t dist_geo_pd(int32_t mode, PoissonDistRecord& record) {
    return entry<PoissonDistRecord, dist_geo_pd_core>(mode, record);
}
uint16_t dist_geo_cd(int32_t mode, PoissonDistRecord& record) {
    return entry<PoissonDistRecord, dist_geo_cd_core>(mode, record);
}
uint16_t dist_inv_geo(int32_t mode, PoissonDistRecord& record) {
    return inverse_entry<PoissonDistRecord, dist_inv_geo_core>(mode, record, 0);
}
uint16_t dist_hypergeo_pd(int32_t mode, HypergeoDistRecord& record) {
    return entry<HypergeoDistRecord, dist_hypergeo_pd_core>(mode, record);
}
uint16_t dist_hypergeo_cd(int32_t mode, HypergeoDistRecord& record) {
    return entry<HypergeoDistRecord, dist_hypergeo_cd_core>(mode, record);
}
uint16_t dist_inv_hypergeo(int32_t mode, HypergeoDistRecord& record) {
    return inverse_entry<HypergeoDistRecord, dist_inv_hypergeo_core>(mode, record, 0);
}

// With no mode parameter, this and the next three functions cannot be asked for the list-data
// mode.
uint16_t dist_inv_binomial_app(BinomialDistRecord& record) {
    return inverse_entry<BinomialDistRecord, dist_inv_binomial_core>(0, record, 1);
}
uint16_t dist_inv_poisson_app(PoissonDistRecord& record) {
    return inverse_entry<PoissonDistRecord, dist_inv_poisson_core>(0, record, 1);
}
uint16_t dist_inv_geo_app(PoissonDistRecord& record) {
    return inverse_entry<PoissonDistRecord, dist_inv_geo_core>(0, record, 1);
}
uint16_t dist_inv_hypergeo_app(HypergeoDistRecord& record) {
    return inverse_entry<HypergeoDistRecord, dist_inv_hypergeo_core>(0, record, 1);
}

// The target is both input and output: it is converted to t, handed to the core by address and
// written back from t afterwards.
uint16_t dist_inv_normal_direct(BcdNumber& target, NormalDistRecord& record) {
    BcdWorkNumber t;
    number_to_work_a(target, t);
    // t is captured by reference, so whatever the core stores in it is still there once run_entry
    // returns.
    const uint16_t code =
        run_entry(record, [&t](NormalDistWork& w) { return dist_inv_normal_core(0, w, &t, 1); });
    // The write-back happens for a nonzero code as well. It also comes after run_entry has
    // converted the record back, so if target were a member of that record, the clamped value
    // would be the one that stays.
    dist_clamp_result(t, target);
    return code;
}

// dist_t_critical takes no mode, so the call goes through run_entry rather than entry. The limits
// come back in the record, not through the return value.
uint16_t dist_t_quantile(TDistRecord& record) {
    return run_entry(record, [](TDistWork& w) { return dist_t_critical(w); });
}

// Looks at one number by itself. Its sign and its relation to the other counts are left to the
// checks made when the calculation runs.
uint16_t dist_hypergeo_check_args(const BcdNumber& value) {
    BcdWorkNumber a;
    number_to_work_a(value, a);
    return dist_check_integer(a);
}

// Position is the contract: each family takes three neighbouring slots in the order density,
// cumulative, inverse. Token byte 0x8F gives 0x8F - 0x80 = 15, which is dist_poisson_pd. Moving a
// line would silently redirect a command, and a missing one would leave a null pointer at the end.
// The extern declaration in the header gives this const array external linkage.
const DistEntry dist_entry_table[DIST_ENTRY_COUNT] = {
    slot<NormalDistRecord, dist_normal_pd>,
    slot<NormalDistRecord, dist_normal_cd>,
    slot<NormalDistRecord, dist_inv_normal>,
    slot<TDistRecord, dist_t_pd>,
    slot<TDistRecord, dist_t_cd>,
    slot<TDistRecord, dist_inv_t>,
    slot<ChiDistRecord, dist_chi_pd>,
    slot<ChiDistRecord, dist_chi_cd>,
    slot<ChiDistRecord, dist_inv_chi>,
    slot<FDistRecord, dist_f_pd>,
    slot<FDistRecord, dist_f_cd>,
    slot<FDistRecord, dist_inv_f>,
    slot<BinomialDistRecord, dist_binomial_pd>,
    slot<BinomialDistRecord, dist_binomial_cd>,
    slot<BinomialDistRecord, dist_inv_binomial>,
    slot<PoissonDistRecord, dist_poisson_pd>,
    slot<PoissonDistRecord, dist_poisson_cd>,
    slot<PoissonDistRecord, dist_inv_poisson>,
    slot<PoissonDistRecord, dist_geo_pd>,
    slot<PoissonDistRecord, dist_geo_cd>,
    slot<PoissonDistRecord, dist_inv_geo>,
    slot<HypergeoDistRecord, dist_hypergeo_pd>,
    slot<HypergeoDistRecord, dist_hypergeo_cd>,
    slot<HypergeoDistRecord, dist_inv_hypergeo>,
};

// x with P(X < x) = p for σ and μ, through the normal entry with the left tail (RanNorm#().
uint16_t inverse_normal_left(const BcdNumber& p, const BcdNumber& sigma, const BcdNumber& mu,
                             BcdNumber& x) {
    // Starting from the standard record gives the fields not set below a defined value.
    NormalDistRecord record = dist_normal_standard_record();
    // The left tail makes inv1 the bound with area p below it; for p = 0.5 that is μ by symmetry.
    record.tail = DIST_TAIL_LEFT;
    record.area = p;
    record.sigma = sigma;
    record.mu = mu;
    const uint16_t code = dist_inv_normal(0, record);
    // Copied whatever the code is, since the record is converted back after a failure too. The
    // caller must test the code before using x.
    x = record.inv1;
    return code;
}
