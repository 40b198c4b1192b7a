// Conversions of the distribution records to and from their working twins, and the clamp of a
// result on its way back. Each family lists its numbers once (a visitor over the stored and the
// working field of the same name), and both directions walk that list.
#include "value/dist/dist_records.h"

#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/number_utils.h"
#include "value/dist/dist_checks.h"

namespace {

// Moves distribution parameters between the stored records and the working twins that the
// calculations use. A family's to_work function copies the header words and then runs its visitor
// with ToWork, and its from_work function runs the same visitor with FromWork. The visitors pass
// the record's field first and the twin's second in both directions, so the functor alone decides
// which side is written. On the way back each number passes dist_clamp_result, which holds it
// within the range of a stored number.
struct ToWork {
    void operator()(const BcdNumber& stored, BcdWorkNumber& work) const {
        number_to_work_a(stored, work);
    }
};

// Takes its arguments in the same order as ToWork but writes the first one. Swapping the
// parameters here would break the shared visitors.
struct FromWork {
    void operator()(BcdNumber& stored, const BcdWorkNumber& work) const {
        dist_clamp_result(work, stored);
    }
};

// Unlike the number visitors, this takes source and destination, so the callers swap the arguments
// to change direction.
template <typename R, typename W>
void copy_header(const R& from, W& to) {
    to.header = from.header;
    to.list1 = from.list1;
    to.list2 = from.list2;
}

// Used by the normal and Student t families alone, since the other layouts have no result_lists.
// The reserved bytes beside the lists are not copied.
template <typename R, typename W>
void copy_result_lists(const R& from, W& to) {
    for (int i = 0; i < 3; ++i) to.result_lists[i] = from.result_lists[i];
}

// R is deduced as a const type on the way in and W as one on the way back, so one template serves
// both directions. A number left out of this list would be converted in neither.
template <typename R, typename W, typename F>
void normal_numbers(R& r, W& w, F f) {
    f(r.x, w.x);
    f(r.lower, w.lower);
    f(r.upper, w.upper);
    f(r.area, w.area);
    f(r.sigma, w.sigma);
    f(r.mu, w.mu);
    f(r.density, w.density);
    f(r.prob, w.prob);
    f(r.inv1, w.inv1);
    f(r.inv2, w.inv2);
    f(r.z_low, w.z_low);
    f(r.z_up, w.z_up);
}

template <typename R, typename W, typename F>
void t_numbers(R& r, W& w, F f) {
    f(r.x, w.x);
    f(r.lower, w.lower);
    f(r.upper, w.upper);
    f(r.area, w.area);
    f(r.df, w.df);
    f(r.density, w.density);
    f(r.prob, w.prob);
    f(r.inv1, w.inv1);
    f(r.inv2, w.inv2);
}

template <typename R, typename W, typename F>
void chi_numbers(R& r, W& w, F f) {
    f(r.x, w.x);
    f(r.lower, w.lower);
    f(r.upper, w.upper);
    f(r.df, w.df);
    f(r.area, w.area);
    f(r.density, w.density);
    f(r.prob, w.prob);
    f(r.inv, w.inv);
}

template <typename R, typename W, typename F>
void f_numbers(R& r, W& w, F f) {
    f(r.x, w.x);
    f(r.lower, w.lower);
    f(r.upper, w.upper);
    f(r.ndf, w.ndf);
    f(r.ddf, w.ddf);
    f(r.area, w.area);
    f(r.density, w.density);
    f(r.prob, w.prob);
    f(r.inv, w.inv);
}

template <typename R, typename W, typename F>
void binomial_numbers(R& r, W& w, F f) {
    f(r.numtrial, w.numtrial);
    f(r.p, w.p);
    f(r.area, w.area);
    f(r.x, w.x);
    f(r.lower, w.lower);
    f(r.result, w.result);
}

template <typename R, typename W, typename F>
void poisson_numbers(R& r, W& w, F f) {
    f(r.mean, w.mean);
    f(r.x, w.x);
    f(r.lower, w.lower);
    f(r.area, w.area);
    f(r.result, w.result);
}

// Pairing by name matters here: the record stores N before M and the twin M before N, so a copy by
// position would exchange the two.
template <typename R, typename W, typename F>
void hypergeo_numbers(R& r, W& w, F f) {
    f(r.x, w.x);
    f(r.lower, w.lower);
    f(r.n, w.n);
    f(r.M, w.M);
    f(r.N, w.N);
    f(r.area, w.area);
    f(r.result, w.result);
}

}  // namespace

void dist_normal_params_to_work(NormalDistWork& work, const NormalDistRecord& record) {
    // Clears what the copies below do not set, namely the reserved bytes.
    work = NormalDistWork{};
    copy_header(record, work);
    copy_result_lists(record, work);
    // tail has its own line because no other family has this field, and it sits at a different
    // place in the two layouts.
    work.tail = record.tail;
    normal_numbers(record, work, ToWork{});
}

// The inputs are written back too, so a number that entered in exact form returns to the record as
// plain decimal.
void dist_normal_params_from_work(const NormalDistWork& work, NormalDistRecord& record) {
    copy_header(work, record);
    copy_result_lists(work, record);
    record.tail = work.tail;
    normal_numbers(record, work, FromWork{});
}

void dist_t_params_to_work(TDistWork& work, const TDistRecord& record) {
    work = TDistWork{};
    copy_header(record, work);
    copy_result_lists(record, work);
    t_numbers(record, work, ToWork{});
}

void dist_t_params_from_work(const TDistWork& work, TDistRecord& record) {
    copy_header(work, record);
    copy_result_lists(work, record);
    t_numbers(record, work, FromWork{});
}

// No reset is needed, because the header copy and the visitor together set every field of the
// layout. A new field must join one of them, or the twin would keep an old value in it.
void dist_chi_params_to_work(ChiDistWork& work, const ChiDistRecord& record) {
    copy_header(record, work);
    chi_numbers(record, work, ToWork{});
}

void dist_chi_params_from_work(const ChiDistWork& work, ChiDistRecord& record) {
    copy_header(work, record);
    chi_numbers(record, work, FromWork{});
}

void dist_f_params_to_work(FDistWork& work, const FDistRecord& record) {
    copy_header(record, work);
    f_numbers(record, work, ToWork{});
}

void dist_f_params_from_work(const FDistWork& work, FDistRecord& record) {
    copy_header(work, record);
    f_numbers(record, work, FromWork{});
}

void dist_binomial_params_to_work(BinomialDistWork& work, const BinomialDistRecord& record) {
    copy_header(record, work);
    binomial_numbers(record, work, ToWork{});
}

void dist_binomial_params_from_work(const BinomialDistWork& work, BinomialDistRecord& record) {
    copy_header(work, record);
    binomial_numbers(record, work, FromWork{});
}

// Serves the geometric family too, whose p travels in the field mean.
void dist_poisson_params_to_work(PoissonDistWork& work, const PoissonDistRecord& record) {
    copy_header(record, work);
    poisson_numbers(record, work, ToWork{});
}

void dist_poisson_params_from_work(const PoissonDistWork& work, PoissonDistRecord& record) {
    copy_header(work, record);
    poisson_numbers(record, work, FromWork{});
}

void dist_hypergeo_params_to_work(HypergeoDistWork& work, const HypergeoDistRecord& record) {
    copy_header(record, work);
    hypergeo_numbers(record, work, ToWork{});
}

void dist_hypergeo_params_from_work(const HypergeoDistWork& work, HypergeoDistRecord& record) {
    copy_header(work, record);
    hypergeo_numbers(record, work, FromWork{});
}

// Sorts out the kinds that are not finite first, because the exponent test further down needs a
// finite decimal number.
void dist_clamp_result(const BcdWorkNumber& v, BcdNumber& out) {
    BcdWorkNumber limit;
    switch (bcd_classify(v)) {
        case BCD_CLASS_ERROR:
            number_from_work(v, out);
            return;
        case BCD_CLASS_FINITE:
            break;
        case BCD_CLASS_PLUS_INF:
            dist_set_plus_limit(limit);
            number_from_work(limit, out);
            return;
        case BCD_CLASS_MINUS_INF:
            dist_set_minus_limit(limit);
            number_from_work(limit, out);
            return;
        // A class that is neither error, finite nor infinite leaves as a Math error.
        default:
            number_make_error(CALC_ERR_MATH, limit);
            number_from_work(limit, out);
            return;
    }
    // The conversion to decimal works in place and v is const, so the range test runs on a copy.
    BcdWorkNumber plain = v;
    if (number_to_decimal_form(plain) != 0) {
        number_from_work(plain, out);
        return;
    }
    // The exponent alone decides: 1E+100 has exponent 100 and is clamped, 9.99E+99 has 99 and
    // passes. A value of -2.5E+120 takes the minus limit.
    if (number_exponent10(plain) >= 100) {
        if (bcd_sign_test(plain) == CMP_LESS) {
            dist_set_minus_limit(limit);
        } else {
            dist_set_plus_limit(limit);
        }
        number_from_work(limit, out);
        return;
    }
    // Stores v itself, not the decimal copy, which served only for the range test.
    number_from_work(v, out);
}
