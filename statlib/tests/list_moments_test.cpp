// Means, deviations and variances with and without frequencies, and the sums of products: the
// stated results, the failures by slot, and random data against a long-double oracle to 12
// significant digits.
#include "statlib/list_moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "statlib/tests/statlib_test_support.h"
#include "value/list_stats.h"

namespace {

using stattest::is_error;
using stattest::list;
using stattest::near12;
using stattest::same;

// The nine results of one call are collected under names. The answer starts at -1, which is
// neither the success value 1 nor the failure value 0.
struct OneVar {
    BcdNumber n{}, mean{}, sum{}, sum_squares{}, sigma_x{}, sx{}, pop_var{}, sample_var{};
    int answer = -1;
};

OneVar one_var_of(const CalcValue& data) {
    OneVar r;
    // The result slots all have the same type, so two swapped arguments would still compile. This
    // wrapper fixes the order once for all tests.
    r.answer = lstat_mean_sd(r.mean, r.sum, r.sx, data, r.n, r.sum_squares, r.sigma_x, r.pop_var,
                             r.sample_var);
    return r;
}

OneVar weighted_one_var_of(const CalcValue& data, const CalcValue& freq) {
    OneVar r;
    // The weighted function takes its slots in another order than the plain one, with the
    // frequencies first and the data third.
    r.answer = lstat_list_variance(freq, r.sum_squares, data, r.n, r.mean, r.sum, r.sigma_x,
                                   r.pop_var, r.sx, r.sample_var);
    return r;
}

class ListMoments : public stattest::StatTest {};

// The squared deviations from the mean 5 sum to 32. Dividing by 8 gives the population variance 4
// and σ = 2; dividing by 7 gives the sample values.
TEST_F(ListMoments, StatedOneVariableResults) {
    const OneVar r = one_var_of(list({"2", "4", "4", "4", "5", "5", "7", "9"}));
    ASSERT_EQ(r.answer, 1);
    EXPECT_TRUE(same(r.n, "8"));
    EXPECT_TRUE(same(r.mean, "5"));
    EXPECT_TRUE(same(r.sum, "40"));
    EXPECT_TRUE(same(r.sum_squares, "232"));
    EXPECT_TRUE(same(r.sigma_x, "2"));
    EXPECT_TRUE(same(r.pop_var, "4"));
    EXPECT_TRUE(near12(r.sample_var, 32.0L / 7.0L));
    EXPECT_TRUE(near12(r.sx, std::sqrt(32.0L / 7.0L)));

    // One element has a spread of 0 but no sample variance, as that would divide by n - 1 = 0. The
    // call still answers 1, so a caller has to look at each slot for an error.
    const OneVar one = one_var_of(list({"3"}));
    ASSERT_EQ(one.answer, 1);
    EXPECT_TRUE(same(one.sigma_x, "0"));
    EXPECT_TRUE(is_error(one.sx, CALC_ERR_NOT_ENOUGH_ELEMENTS));
    EXPECT_TRUE(is_error(one.sample_var, CALC_ERR_NOT_ENOUGH_ELEMENTS));
}

TEST_F(ListMoments, AnOverflowingSumReachesEveryMoment) {
    // 9E99 + 9E99 leaves the number range: the mean and all four deviations carry the sum's
    // error instead of the caller's earlier slot contents.
    const OneVar r = one_var_of(list({"9E99", "9E99"}));
    EXPECT_EQ(r.answer, 1);
    ASSERT_TRUE(number_is_error(r.sum));
    // The code is read from the sum and not fixed here; the test asks only that it is not 0 and
    // that the dependent slots carry the same one.
    const uint16_t code = r.sum.bytes[1];
    EXPECT_NE(code, 0);
    for (const BcdNumber* slot : {&r.mean, &r.sigma_x, &r.sx, &r.pop_var, &r.sample_var}) {
        EXPECT_TRUE(is_error(*slot, code));
    }
    // The count does not depend on the sum and stays valid.
    EXPECT_TRUE(same(r.n, "2"));
}

TEST_F(ListMoments, FrequencyCases) {
    // The weights sum to 1, the mean is 0.5 + 0.5 + 0.75 = 1.75 and the weighted squares sum to
    // 3.75, so the variance is 3.75 - 3.0625 = 0.6875. The sample deviation fails because n - 1 is
    // 0.
    const OneVar half = weighted_one_var_of(list({"1", "2", "3"}), list({"0.5", "0.25", "0.25"}));
    ASSERT_EQ(half.answer, 1);
    EXPECT_TRUE(same(half.n, "1"));
    EXPECT_TRUE(same(half.mean, "1.75"));
    EXPECT_TRUE(near12(half.sigma_x, std::sqrt(0.6875L)));
    EXPECT_TRUE(is_error(half.sx, CALC_ERR_NOT_ENOUGH_ELEMENTS));

    // Frequencies that are all 0 are no refusal: the answer is 1 and n is a valid 0, while the
    // other eight slots hold errors.
    const OneVar zeros = weighted_one_var_of(list({"1", "2", "3"}), list({"0", "0", "0"}));
    EXPECT_EQ(zeros.answer, 1);
    EXPECT_TRUE(same(zeros.n, "0"));
    for (const BcdNumber* slot : {&zeros.mean, &zeros.sum, &zeros.sum_squares, &zeros.sigma_x,
                                  &zeros.sx, &zeros.pop_var, &zeros.sample_var}) {
        EXPECT_TRUE(is_error(*slot, CALC_ERR_NOT_ENOUGH_ELEMENTS));
    }

    // One negative frequency refuses the whole call even though the sum is positive. The answer is
    // 0, and the error is expected in n as well.
    const OneVar negative = weighted_one_var_of(list({"1", "2", "3"}), list({"1", "-1", "2"}));
    EXPECT_EQ(negative.answer, 0);
    for (const BcdNumber* slot : {&negative.n, &negative.mean, &negative.sum, &negative.sum_squares,
                                  &negative.sigma_x, &negative.sx}) {
        EXPECT_TRUE(is_error(*slot, CALC_ERR_DOMAIN));
    }
}

TEST_F(ListMoments, RefusedListsFillTheSixSlots) {
    struct Case {
        CalcValue data;
        // A null pointer selects the function without frequencies.
        const CalcValue* freq;
        uint16_t code;
    };
    // The cases keep only a pointer to this list, so it has to live as long as the table.
    const CalcValue short_freq = list({"1"});
    const Case cases[] = {
        {list({"1", "2i"}), nullptr, CALC_ERR_COMPLEX_IN_LIST},
        {list({}), nullptr, CALC_ERR_DIMENSION},
        {list({"1", "2"}), &short_freq, CALC_ERR_DIMENSION},
    };
    for (const Case& c : cases) {
        const OneVar r =
            c.freq == nullptr ? one_var_of(c.data) : weighted_one_var_of(c.data, *c.freq);
        EXPECT_EQ(r.answer, 0);
        // A refused call writes its error to these six slots; the two variances are not examined.
        for (const BcdNumber* slot : {&r.n, &r.mean, &r.sum, &r.sum_squares, &r.sigma_x, &r.sx}) {
            EXPECT_TRUE(is_error(*slot, c.code));
        }
    }
}

// The first sum is 4 + 10 + 18 = 32. With the frequencies 1, 0, 2 it becomes 4 + 0 + 36 = 40.
TEST_F(ListMoments, SumsOfProducts) {
    BcdNumber r{};
    EXPECT_EQ(lstat_sum_xy(list({"4", "5", "6"}), r, list({"1", "2", "3"})), 1);
    EXPECT_TRUE(same(r, "32"));
    EXPECT_EQ(
        lstat_sum_xy_freq(list({"1", "2", "3"}), list({"4", "5", "6"}), r, list({"1", "0", "2"})),
        1);
    EXPECT_TRUE(same(r, "40"));
    EXPECT_EQ(lstat_sum_xy(list({"4", "5"}), r, list({"1", "2", "3"})), 0);
    EXPECT_TRUE(is_error(r, CALC_ERR_DIMENSION));
    // Unlike the moments above, a frequency sum of 0 makes this function answer 0.
    EXPECT_EQ(lstat_sum_xy_freq(list({"1"}), list({"4"}), r, list({"0"})), 0);
    EXPECT_TRUE(is_error(r, CALC_ERR_NOT_ENOUGH_ELEMENTS));
    EXPECT_EQ(lstat_sum_xy_freq(list({"1", "2"}), list({"4", "3"}), r, list({"1", "-2"})), 0);
    EXPECT_TRUE(is_error(r, CALC_ERR_DOMAIN));
}

TEST_F(ListMoments, RandomDataAgreeWithLongDoubleOracle) {
    // The fixed seed makes the generator repeat its sequence on each run, so a failing trial can
    // be reproduced with the same library.
    std::mt19937_64 rng(3512);
    std::uniform_real_distribution<double> value(-500.0, 1500.0);
    std::uniform_real_distribution<double> weight(0.0, 4.0);
    for (int trial = 0; trial < 12; ++trial) {
        // The size runs from 2 to 151, so the plain trials have at least the two elements that the
        // sample variance needs.
        const int n = 2 + static_cast<int>(rng() % 150);
        std::vector<double> xs(n);
        std::vector<double> fs(n);
        for (int i = 0; i < n; ++i) {
            xs[i] = value(rng);
            // Even trials use the frequency 1 and go through the plain function; odd trials use
            // weights rounded to hundredths, from 0 to 4.
            fs[i] = trial % 2 == 0 ? 1.0 : std::round(weight(rng) * 100) / 100;
        }
        const auto x = stattest::held(xs);
        const auto f = stattest::held(fs);
        long double sf = 0, sxf = 0, sx2f = 0, sxy = 0;
        for (int i = 0; i < n; ++i) {
            sf += f[i];
            sxf += x[i] * f[i];
            sx2f += x[i] * x[i] * f[i];
            // Each element is multiplied by its successor, and the last by the first. The shifted
            // list below hands the same pairs to the tested function.
            sxy += x[i] * x[(i + 1) % n] * f[i];
        }
        const long double mean = sxf / sf;
        // A second pass sums the squared distances from the mean. Subtracting two large sums would
        // lose digits in the oracle itself.
        long double d = 0;
        for (int i = 0; i < n; ++i) d += (x[i] - mean) * (x[i] - mean) * f[i];
        const OneVar r = trial % 2 == 0
                             ? one_var_of(stattest::list_of(xs))
                             : weighted_one_var_of(stattest::list_of(xs), stattest::list_of(fs));
        ASSERT_EQ(r.answer, 1);
        EXPECT_TRUE(near12(r.n, sf));
        // The data have both signs, so terms of a sum may cancel and leave a small result with
        // fewer good digits. The sum, the mean and the sum of products therefore pass a tolerance
        // of their own.
        EXPECT_TRUE(near12(r.sum, sxf, 1e-9L));
        EXPECT_TRUE(near12(r.sum_squares, sx2f));
        EXPECT_TRUE(near12(r.mean, mean, 1e-10L));
        EXPECT_TRUE(near12(r.pop_var, d / sf));
        EXPECT_TRUE(near12(r.sample_var, d / (sf - 1)));
        EXPECT_TRUE(near12(r.sigma_x, std::sqrt(d / sf)));
        EXPECT_TRUE(near12(r.sx, std::sqrt(d / (sf - 1))));
        std::vector<double> shifted(n);
        for (int i = 0; i < n; ++i) shifted[i] = xs[(i + 1) % n];
        BcdNumber s{};
        // The function with frequencies is used in both kinds of trial, as fs is all 1 in the even
        // ones.
        ASSERT_EQ(lstat_sum_xy_freq(stattest::list_of(xs), stattest::list_of(shifted), s,
                                    stattest::list_of(fs)),
                  1);
        EXPECT_TRUE(near12(s, sxy, 1e-6L));
    }
}

TEST_F(ListMoments, PlainSumAndMean) {
    BcdNumber r{};
    EXPECT_EQ(lstat_list_sum_real(r, list({"1", "2", "3.5"})), 1);
    EXPECT_TRUE(same(r, "6.5"));
    EXPECT_EQ(lstat_list_mean_real(r, list({"1", "2", "3", "4"})), 1);
    EXPECT_TRUE(same(r, "2.5"));
    EXPECT_EQ(lstat_list_mean_real(r, list({"1", "i"})), 0);
    EXPECT_TRUE(is_error(r, CALC_ERR_COMPLEX_IN_LIST));
    // An empty list is a dimension error here, the same code the moments give for it.
    EXPECT_EQ(lstat_list_mean_real(r, list({})), 0);
    EXPECT_TRUE(is_error(r, CALC_ERR_DIMENSION));
}

}  // namespace
