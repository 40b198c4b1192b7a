// The common result store and the stores of the tests (see stat_result_vars.h).
#include "eval/stat_result_vars.h"

#include <cstring>
#include <initializer_list>

#include "eval/stest_commands.h"
#include "number/calc_value.h"
#include "storage/stat_results.h"
#include "storage/storage_hooks.h"
#include "value/calc_numbers.h"

namespace {

// One-way and two-way analyses share the kind STAT_SCREEN_ANOVA, so p1 is what tells a reader of
// the row which layout it has.
constexpr uint8_t ONE_FACTOR = 1;
constexpr uint8_t TWO_FACTORS = 2;
// The intervals of one and two samples show their errors whoever calls them.
constexpr int ALWAYS_SHOWN = 1;

// The longest row: the two-way analysis of variance with interaction.
constexpr int MAX_VALUES = 18;

// Takes the row as a braced list, so the element count always follows from the values written at
// the call. The list's array lives until the call ends, so the pointer from begin() must not be
// kept beyond it.
uint16_t store(uint8_t kind, uint8_t p1, uint8_t p2, std::initializer_list<BcdNumber> values,
               int show_error) {
    return stat_store_results(kind, p1, p2, static_cast<int>(values.size()), values.begin(),
                              show_error);
}

// Any mode other than STAT_DATA_LIST counts as Variable, here and in list_data. The two must
// agree, since p1 tells a reader which of the two rows was stored.
uint8_t mode_byte(int32_t data_mode) {
    return data_mode == STAT_DATA_LIST ? 1 : 0;
}

bool list_data(int32_t data_mode) {
    return data_mode == STAT_DATA_LIST;
}

// The trailing digits the statistics' sums leave behind, cleaned as the test commands show them.
BcdNumber clean(const BcdNumber& x) {
    // An error value bypasses the cleaning and goes on unchanged, so that the common store still
    // meets it and returns its code.
    return number_is_error(x) ? x : cn_clean(x);
}

// The cast is unchecked: the caller must pair the record with the right type, which
// stat_test_store does through its kind. The result refers to the caller's record and copies
// nothing.
template <typename Record>
const Record& as(const void* record) {
    return *static_cast<const Record*>(record);
}

// The test commands reduce list data themselves and run the computation on the statistics, so
// their records hold the list statistics where the Variable form has its inputs: the t tests x̄
// and sx, the F test sx. The records as the list form of the computation leaves them:
OneSampleTTestRec command_t1(OneSampleTTestRec r) {
    // r is a copy, so the caller's record keeps its fields. After this, stat_store_t1_results
    // stores the same numbers in either mode, because its Variable branch cleans mean and sx
    // itself; only p1 differs.
    r.mean_out = clean(r.mean);
    r.sx_out = clean(r.sx);
    return r;
}

TwoSampleTTestRec command_t2(TwoSampleTTestRec r) {
    r.mean1_out = clean(r.mean1);
    r.mean2_out = clean(r.mean2);
    r.sx1_out = clean(r.sx1);
    r.sx2_out = clean(r.sx2);
    return r;
}

TwoSampleFTestRec command_f2(TwoSampleFTestRec r) {
    // Unlike in the t tests, the means are already in the output fields and are cleaned in place;
    // only the two sx come from the inputs. In Variable mode the means are left out of the row.
    r.mean1_out = clean(r.mean1_out);
    r.mean2_out = clean(r.mean2_out);
    r.sx1_out = clean(r.sx1);
    r.sx2_out = clean(r.sx2);
    return r;
}

}  // namespace

uint16_t stat_store_results(uint8_t kind, uint8_t p1, uint8_t p2, int count,
                            const BcdNumber* values, int show_error) {
    const uint16_t code = item_stat_results_write(kind, p1, p2, count, values);
    // The box depends on show_error, but the code is returned either way, so a silent caller still
    // has to check it.
    if (code != CALC_OK && show_error != 0) storage_error_box(code);
    return code;
}

uint16_t stat_store_z1_results(int32_t data_mode, const OneSampleZTestRec& r, int show_error) {
    const uint8_t p1 = mode_byte(data_mode);
    if (list_data(data_mode)) {
        // sx comes in before p, so the positions depend on p1: p is element 4 of 5 here and
        // element 3 of 4 in the Variable row.
        return store(STAT_SCREEN_Z1, p1, 0, {r.n, r.mean_out, r.sx_out, r.p, r.z}, show_error);
    }
    return store(STAT_SCREEN_Z1, p1, 0, {r.n, r.mean_out, r.p, r.z}, show_error);
}

uint16_t stat_store_z2_results(int32_t data_mode, const TwoSampleZTestRec& r, int show_error) {
    const uint8_t p1 = mode_byte(data_mode);
    if (list_data(data_mode)) {
        // The two sx move p from element 5 of the Variable row to element 7, which is why p1 must
        // match the branch taken.
        return store(STAT_SCREEN_Z2, p1, 0,
                     {r.n1, r.n2, r.mean1_out, r.mean2_out, r.sx1_out, r.sx2_out, r.p, r.z},
                     show_error);
    }
    return store(STAT_SCREEN_Z2, p1, 0, {r.n1, r.n2, r.mean1_out, r.mean2_out, r.p, r.z},
                 show_error);
}

uint16_t stat_store_zp1_results(const OnePropZTestRec& r, int show_error) {
    return store(STAT_SCREEN_ZP1, 0, 0, {r.n, r.p, r.z, r.p_hat}, show_error);
}

uint16_t stat_store_zp2_results(const TwoPropZTestRec& r, int show_error) {
    return store(STAT_SCREEN_ZP2, 0, 0, {r.n1, r.n2, r.p, r.z, r.p_hat, r.p_hat1, r.p_hat2},
                 show_error);
}

uint16_t stat_store_t1_results(int32_t data_mode, const OneSampleTTestRec& r, int show_error) {
    const bool list = list_data(data_mode);
    // Both modes give the same five elements in the same order; the mode only chooses between the
    // computed statistics and the cleaned inputs.
    return store(STAT_SCREEN_T1, mode_byte(data_mode), 0,
                 {r.n, list ? r.mean_out : clean(r.mean), list ? r.sx_out : clean(r.sx), r.p, r.t},
                 show_error);
}

uint16_t stat_store_t2_results(int32_t data_mode, const TwoSampleTTestRec& r, int show_error) {
    const uint8_t p1 = mode_byte(data_mode);
    const bool list = list_data(data_mode);
    const BcdNumber m1 = list ? r.mean1_out : clean(r.mean1);
    const BcdNumber m2 = list ? r.mean2_out : clean(r.mean2);
    const BcdNumber s1 = list ? r.sx1_out : clean(r.sx1);
    const BcdNumber s2 = list ? r.sx2_out : clean(r.sx2);
    // sp exists only for the pooled test and sits before p: p is element 8 of 10 with p2 = 1, and
    // element 7 of 9 with p2 = 0.
    if (r.pooled != 0) {
        return store(STAT_SCREEN_T2, p1, 1, {r.n1, r.n2, m1, m2, s1, s2, r.sp, r.p, r.t, r.df},
                     show_error);
    }
    return store(STAT_SCREEN_T2, p1, 0, {r.n1, r.n2, m1, m2, s1, s2, r.p, r.t, r.df}, show_error);
}

uint16_t stat_store_treg_results(const LinRegTTestRec& r, int show_error) {
    return store(STAT_SCREEN_TREG, 0, 0, {r.a, r.b, r.p, r.t, r.df, r.s, r.r, r.r2}, show_error);
}

uint16_t stat_store_twoway_results(const ChiTwoWayRec& r, int show_error) {
    return store(STAT_SCREEN_CHI_2WAY, 0, 0, {r.p, r.chi2, r.df}, show_error);
}

uint16_t stat_store_gof_results(const ChiGofRec& r, int show_error) {
    return store(STAT_SCREEN_CHI_GOF, 0, 0, {r.p, r.chi2, r.df_out}, show_error);
}

uint16_t stat_store_f2_results(int32_t data_mode, const TwoSampleFTestRec& r, int show_error) {
    const uint8_t p1 = mode_byte(data_mode);
    if (list_data(data_mode)) {
        return store(STAT_SCREEN_F2, p1, 0,
                     {r.n1, r.n2, r.mean1_out, r.mean2_out, r.sx1_out, r.sx2_out, r.p, r.f},
                     show_error);
    }
    // The Variable form has no means to store, so the row shrinks from 8 to 6 elements. The sx are
    // inputs here and are cleaned on the way.
    return store(STAT_SCREEN_F2, p1, 0, {r.n1, r.n2, clean(r.sx1), clean(r.sx2), r.p, r.f},
                 show_error);
}

uint16_t stat_store_anova_results(const OneWayAnovaRec& r, int show_error) {
    return store(STAT_SCREEN_ANOVA, ONE_FACTOR, 0,
                 {r.df_a, r.ss_a, r.ms_a, r.df_err, r.ss_err, r.ms_err, r.f, r.p}, show_error);
}

uint16_t stat_store_anova2_results(const TwoWayAnovaRec& r, int show_error) {
    // The record's switch has the opposite sense: nonzero one_per_cell means no interaction, and
    // p2 is then stored as 1.
    const bool interaction = r.one_per_cell == 0;
    // The parts add up to 9 + 3 + 4 + 2 = 18 values with interaction, exactly MAX_VALUES, and 9 +
    // 4 = 13 without. Another value in the row needs a larger MAX_VALUES, as nothing checks n.
    BcdNumber values[MAX_VALUES];
    int n = 0;
    for (const BcdNumber& v :
         {r.a.df, r.a.ss, r.a.ms, r.df_err, r.ss_err, r.ms_err, r.b.df, r.b.ss, r.b.ms}) {
        values[n++] = v;
    }
    // The interaction's values go in at two places, its sums here and its F and p at the end, so
    // Fa is element 13 with interaction and element 10 without.
    if (interaction) {
        for (const BcdNumber& v : {r.ab.df, r.ab.ss, r.ab.ms}) values[n++] = v;
    }
    for (const BcdNumber& v : {r.a.f, r.a.p, r.b.f, r.b.p}) values[n++] = v;
    if (interaction) {
        for (const BcdNumber& v : {r.ab.f, r.ab.p}) values[n++] = v;
    }
    return stat_store_results(STAT_SCREEN_ANOVA, TWO_FACTORS, interaction ? 0 : 1, n, values,
                              show_error);
}

// The last parameter is unnamed because it has no effect: a failure is shown even if the caller
// passes 0.
uint16_t stat_store_z1_interval(int32_t data_mode, const OneSampleZIntervalRec& r, int) {
    const uint8_t p1 = mode_byte(data_mode);
    if (list_data(data_mode)) {
        return store(STAT_SCREEN_Z1_INTERVAL, p1, 0,
                     {r.n_out, r.mean_out, r.sx_out, r.left, r.right}, ALWAYS_SHOWN);
    }
    // In Variable mode n and the mean are read from the input fields, not from n_out and mean_out.
    return store(STAT_SCREEN_Z1_INTERVAL, p1, 0, {r.n, r.mean, r.left, r.right}, ALWAYS_SHOWN);
}

uint16_t stat_store_z2_interval(int32_t data_mode, const TwoSampleZIntervalRec& r, int) {
    const uint8_t p1 = mode_byte(data_mode);
    if (list_data(data_mode)) {
        return store(
            STAT_SCREEN_Z2_INTERVAL, p1, 0,
            {r.n1_out, r.n2_out, r.mean1_out, r.mean2_out, r.sx1_out, r.sx2_out, r.left, r.right},
            ALWAYS_SHOWN);
    }
    return store(STAT_SCREEN_Z2_INTERVAL, p1, 0, {r.n1, r.n2, r.mean1, r.mean2, r.left, r.right},
                 ALWAYS_SHOWN);
}

uint16_t stat_store_zp2_interval(const TwoPropZIntervalRec& r, int show_error) {
    // This interval has one data form, so both parameters are 0, and unlike the other intervals
    // here it follows show_error.
    return store(STAT_SCREEN_ZP2_INTERVAL, 0, 0, {r.n1, r.n2, r.left, r.right, r.p_hat1, r.p_hat2},
                 show_error);
}

uint16_t stat_store_t1_interval(int32_t data_mode, const OneSampleTIntervalRec& r, int) {
    const uint8_t p1 = mode_byte(data_mode);
    if (list_data(data_mode)) {
        return store(STAT_SCREEN_T1_INTERVAL, p1, 0,
                     {r.n_out, r.mean_out, r.sx_out, r.left, r.right}, ALWAYS_SHOWN);
    }
    // sx is stored in Variable mode too, unlike in the Z interval, so both rows have five elements
    // and p1 only records where they came from.
    return store(STAT_SCREEN_T1_INTERVAL, p1, 0, {r.n, r.mean, r.sx, r.left, r.right},
                 ALWAYS_SHOWN);
}

uint16_t stat_store_t2_interval(int32_t data_mode, const TwoSampleTIntervalRec& r, int) {
    const uint8_t p1 = mode_byte(data_mode);
    // Any nonzero switch becomes 1, since the value goes into the header as p2.
    const uint8_t pooled = r.pooled != 0 ? 1 : 0;
    const bool list = list_data(data_mode);
    const BcdNumber values[] = {list ? r.n1_out : r.n1,
                                list ? r.n2_out : r.n2,
                                list ? r.mean1_out : r.mean1,
                                list ? r.mean2_out : r.mean2,
                                list ? r.sx1_out : r.sx1,
                                list ? r.sx2_out : r.sx2,
                                r.sp,
                                r.left,
                                r.right,
                                r.df};
    // The counts 10 and 9 are written by hand and must match the two arrays. Lower is element 8
    // with sp and element 7 without. Leaving sp out also keeps an error value in it from failing
    // the unpooled store.
    if (pooled != 0) {
        return stat_store_results(STAT_SCREEN_T2_INTERVAL, p1, pooled, 10, values, ALWAYS_SHOWN);
    }
    // Without pooling sp is no result: Lower, Upper and df close up behind sx2.
    const BcdNumber separate[] = {values[0], values[1], values[2], values[3], values[4],
                                  values[5], r.left,    r.right,   r.df};
    return stat_store_results(STAT_SCREEN_T2_INTERVAL, p1, pooled, 9, separate, ALWAYS_SHOWN);
}

uint16_t stat_test_store(int kind, const void* record, int32_t list_input) {
    // Any nonzero list_input has to become exactly STAT_DATA_LIST, because the stores compare for
    // equality: a 2 passed through would select the Variable row.
    const int32_t mode = list_input != 0 ? STAT_DATA_LIST : STAT_DATA_VARIABLE;
    // kind alone decides which type record is read as, so a wrong pairing is not noticed. Each
    // store gets show_error 0.
    switch (kind) {
        case STEST_RESULT_Z1:
            return stat_store_z1_results(mode, as<OneSampleZTestRec>(record), 0);
        case STEST_RESULT_Z2:
            return stat_store_z2_results(mode, as<TwoSampleZTestRec>(record), 0);
        case STEST_RESULT_ZP1:
            return stat_store_zp1_results(as<OnePropZTestRec>(record), 0);
        case STEST_RESULT_ZP2:
            return stat_store_zp2_results(as<TwoPropZTestRec>(record), 0);
        case STEST_RESULT_T1:
            // The adjusted copy is a temporary that lives until the store returns. The t and F
            // tests need this step; the Z tests pass their records on as they are.
            return stat_store_t1_results(mode, command_t1(as<OneSampleTTestRec>(record)), 0);
        case STEST_RESULT_T2:
            return stat_store_t2_results(mode, command_t2(as<TwoSampleTTestRec>(record)), 0);
        case STEST_RESULT_TREG:
            return stat_store_treg_results(as<LinRegTTestRec>(record), 0);
        case STEST_RESULT_CHI_GOF:
            return stat_store_gof_results(as<ChiGofRec>(record), 0);
        case STEST_RESULT_CHI_2WAY:
            return stat_store_twoway_results(as<ChiTwoWayRec>(record), 0);
        case STEST_RESULT_F2:
            return stat_store_f2_results(mode, command_f2(as<TwoSampleFTestRec>(record)), 0);
        case STEST_RESULT_ANOVA:
            return stat_store_anova_results(as<OneWayAnovaRec>(record), 0);
        case STEST_RESULT_ANOVA2:
            return stat_store_anova2_results(as<TwoWayAnovaRec>(record), 0);
        default:
            // An unknown kind returns before any store runs, so the results of the previous
            // calculation stay in place.
            return CALC_ERR_SYSTEM;
    }
}
