// The value layer's statistics hooks (the standard normal density and cumulative probability
// through the normal record and its cores) and the inverse normal through its entry.
#include "statlib/statlib_hooks.h"

#include "number/number_utils.h"
#include "statlib/dist_checks.h"
#include "statlib/dist_entries.h"
#include "statlib/dist_normal.h"
#include "value/value_hooks.h"

namespace {

BcdNumber stored_limit(bool negative) {
    BcdWorkNumber w;
    if (negative) {
        dist_set_minus_limit(w);
    } else {
        dist_set_plus_limit(w);
    }
    BcdNumber s;
    number_from_work(w, s);
    return s;
}

// σ = 1 and μ = 0, every other number 0.
NormalDistRecord standard_probability_record() {
    const BcdNumber zero = number_stored_small_int(0);
    NormalDistRecord record{};
    record.x = record.lower = record.upper = record.area = zero;
    record.density = record.prob = record.inv1 = record.inv2 = zero;
    record.z_low = record.z_up = zero;
    record.sigma = number_stored_small_int(1);
    record.mu = zero;
    return record;
}

uint16_t normal_probability(const BcdNumber* lower, const BcdNumber* upper, BcdNumber& prob) {
    NormalDistRecord record = standard_probability_record();
    record.lower = lower != nullptr ? *lower : stored_limit(true);
    record.upper = upper != nullptr ? *upper : stored_limit(false);
    NormalDistWork work;
    dist_normal_params_to_work(work, record);
    const uint16_t code = dist_normal_cd_core(0, work);
    dist_normal_params_from_work(work, record);
    prob = record.prob;
    return code;
}

uint16_t normal_density(const BcdNumber& x, BcdNumber& density) {
    NormalDistRecord record{};
    record.x = x;
    record.sigma = number_stored_small_int(1);  // μ stays the all-zero number
    NormalDistWork work{};
    dist_normal_params_to_work(work, record);
    const uint16_t code = dist_normal_pd_core(0, work);
    if (code != 0) return code;
    dist_normal_params_from_work(work, record);
    density = record.density;
    return 0;
}

}  // namespace

// x with P(X < x) = p for σ and μ, through the normal entry with the left tail (RanNorm#().
uint16_t inverse_normal_left(const BcdNumber& p, const BcdNumber& sigma, const BcdNumber& mu,
                             BcdNumber& x) {
    NormalDistRecord record = standard_probability_record();
    record.tail = DIST_TAIL_LEFT;
    record.area = p;
    record.sigma = sigma;
    record.mu = mu;
    const uint16_t code = dist_inv_normal(0, record);
    x = record.inv1;
    return code;
}

void statlib_install_hooks() {
    static const ValueStatHooks hooks = {
        normal_probability,
        normal_density,
    };
    value_set_stat_hooks(&hooks);
}
