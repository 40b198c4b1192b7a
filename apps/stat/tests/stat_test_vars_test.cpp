// The statistics result variables after the test statements and the confidence intervals, read
// back by name: the element orders and headers of every form, with values worked by hand or
// from Boost.Math.
#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include "apps/stat/tests/stat_vars_test_support.h"
#include "eval/stat_result_vars.h"
#include "statlib/stest_chi_f.h"
#include "statlib/stest_intervals.h"
#include "statlib/stest_tests.h"
#include "storage/matrix_items.h"

namespace {

namespace bm = boost::math;
using namespace statvars;

// The division has no guard for an empty vector, which would give 0/0 and so NaN; the callers here
// pass six values. Only the expected numbers go through this helper, so the list statistics of the
// code under test are compared with a separate computation.
double mean_of(const std::vector<double>& xs) {
    double sum = 0;
    for (double x : xs) sum += x;
    return sum / static_cast<double>(xs.size());
}

// The sample standard deviation.
double sx_of(const std::vector<double>& xs) {
    // The mean is needed before the squares can be summed, so the list is walked twice. Dividing
    // by n - 1 needs at least two values, as a single one gives 0/0. For {2, 4, 5, 4, 5, 6} the
    // mean is 26/6, the squares sum to 9.3333 and the result is √(9.3333/5) ≈ 1.3663.
    const double m = mean_of(xs);
    double sum = 0;
    for (double x : xs) sum += (x - m) * (x - m);
    return std::sqrt(sum / static_cast<double>(xs.size() - 1));
}

// The test statements keep their named results in the order the lookup reads them; the forms
// with two layouts say which in the header.
TEST_F(StatResultVars, TestStatementsKeepTheirResults) {
    const std::vector<double> list1 = {1, 2, 3, 4, 5}, list3 = {2, 4, 5, 4, 5, 6};
    // The rows below name these lists in their statement texts, so the lists must be stored before
    // the loop runs. A changed element here has to be carried into the expected values as well,
    // many of which are written out as numbers.
    put_list(1, {"1", "2", "3", "4", "5"});
    put_list(2, {"2", "4", "5", "4", "5"});
    put_list(3, {"2", "4", "5", "4", "5", "6"});
    const double m3 = mean_of(list3), s3 = sx_of(list3);
    const bm::normal n01(0, 1);
    // The variance of the difference is 1²/10 + 2²/20 = 0.3, from the σ values 1 and 2 and the
    // sizes 10 and 20. The list form on the next line keeps the same σ values but has sizes 5 and
    // 6, hence 1/5 + 4/6.
    const double z_two = -0.5 / std::sqrt(0.3);
    const double z_lists = (3 - m3) / std::sqrt(1.0 / 5 + 4.0 / 6);
    // 3 of 10 against a proportion of 0.5 differs by -0.2, and the standard error uses the
    // hypothesis, 0.5·0.5/10, not the observed 0.3.
    const double z_prop = -0.2 / std::sqrt(0.25 / 10);
    // Both samples together give (3 + 10)/(10 + 20). The two-proportion test takes its standard
    // error from this shared proportion, with 0.1 + 0.05 standing for 1/10 + 1/20.
    const double pooled = 13.0 / 30;
    const double z_prop2 = -0.2 / std::sqrt(pooled * (1 - pooled) * (0.1 + 0.05));
    // List 1 has mean 3 and variance 2.5, so against a mean of 2 the statistic is 1/√(2.5/5) = √2.
    const double t_list = std::sqrt(2.0);
    // The pooled variance weights each variance by its degrees of freedom: (9·1² + 11·2²)/20 =
    // 53/20.
    const double sp = std::sqrt(53.0 / 20);
    const double t_pooled = -0.5 / (sp * std::sqrt(0.1 + 1.0 / 12));
    // Without pooling each sample brings its own variance over n: 1/10 + 4/10 = 0.5. The degrees
    // of freedom are then 0.5²/(0.1²/9 + 0.4²/9) ≈ 13.24, which is not a whole number and must not
    // be rounded before the p-value is taken.
    const double t_welch = -1 / std::sqrt(0.5);
    const double df_welch = 0.25 / (0.01 / 9 + 0.16 / 9);
    // For List 1 against List 2 the centred sums are Sxx = 10, Syy = 6 and Sxy = 6. That gives
    // slope 0.6, intercept 4 - 0.6·3 = 2.2 and r² = 36/60 = 0.6. The residual sum is 6 - 3.6 = 2.4
    // over 3 degrees of freedom, which the row's standard error uses.
    const double r = std::sqrt(0.6);
    const double t_reg = r * std::sqrt(3 / 0.4);
    const double f_lists = 2.5 / (s3 * s3);
    const bm::fisher_f f45(4, 5);
    // The F distribution is not symmetric, so the two-sided p-value doubles whichever tail is
    // smaller. The sizes 5 and 6 give the 4 and 5 degrees of freedom.
    const double p_f = 2 * std::min(bm::cdf(f45, f_lists), bm::cdf(bm::complement(f45, f_lists)));
    // In these rows the first number after the code is 1 where a test that also takes summary
    // values reads its samples from lists; LinRegTTest keeps 0. The second is 1 for the pooled t
    // test alone. The third is the number of results: the one-sample Z test has 4 from summary
    // values and 5 from a list, since Sx joins them, and the two-sample t test has 10 pooled and 9
    // not, since Sxp drops out. A row may name fewer values than that number, as the unpooled t
    // row does.
    const std::vector<Row> rows = {
        {"OneSampleZTest 0,0,1,0.5,25",
         '5',
         0,
         0,
         4,
         {{"Statn", 25},
          {"x-bar", 0.5},
          {"z-Value", 2.5},
          {"p-Value", 2 * bm::cdf(bm::complement(n01, 2.5))}},
         "Sx"},
        {"OneSampleZTest 0,3,1,List 1",
         '5',
         1,
         0,
         5,
         {{"Statn", 5}, {"x-bar", 3}, {"Sx", std::sqrt(2.5)}, {"z-Value", 0}, {"p-Value", 1}},
         "t-Value"},
        {"TwoSampleZTest 0,1,2,1.5,10,2,20",
         '6',
         0,
         0,
         6,
         {{"n1", 10},
          {"n2", 20},
          {"x-bar1", 1.5},
          {"x-bar2", 2},
          {"z-Value", z_two},
          {"p-Value", 2 * bm::cdf(n01, z_two)}},
         "sx1"},
        {"TwoSampleZTest 0,1,2,List 1,List 3",
         '6',
         1,
         0,
         8,
         {{"n1", 5},
          {"n2", 6},
          {"x-bar1", 3},
          {"x-bar2", m3},
          {"sx1", std::sqrt(2.5)},
          {"sx2", s3},
          {"z-Value", z_lists},
          {"p-Value", 2 * bm::cdf(n01, z_lists)}},
         ""},
        {"OnePropZTest 0,0.5,3,10",
         '7',
         0,
         0,
         4,
         {{"Statn", 10},
          {"p-hat", 0.3},
          {"z-Value", z_prop},
          {"p-Value", 2 * bm::cdf(n01, z_prop)}},
         "p-hat1"},
        {"TwoPropZTest 0,3,10,10,20",
         '8',
         0,
         0,
         7,
         {{"n1", 10},
          {"n2", 20},
          {"p-Value", 2 * bm::cdf(n01, z_prop2)},
          {"z-Value", z_prop2},
          {"p-hat", pooled},
          {"p-hat1", 0.3},
          {"p-hat2", 0.5}},
         ""},
        {"OneSampleTTest 0,0,1,2,9",
         '9',
         0,
         0,
         5,
         {{"Statn", 9},
          {"x-bar", 1},
          {"Sx", 2},
          {"t-Value", 1.5},
          {"p-Value", 2 * bm::cdf(bm::complement(bm::students_t(8), 1.5))}},
         ""},
        {"OneSampleTTest 0,2,List 1",
         '9',
         1,
         0,
         5,
         {{"Statn", 5},
          {"x-bar", 3},
          {"Sx", std::sqrt(2.5)},
          {"t-Value", t_list},
          {"p-Value", 2 * bm::cdf(bm::complement(bm::students_t(4), t_list))}},
         ""},
        {"TwoSampleTTest 0,1.5,1,10,2,2,12,1",
         ':',
         0,
         1,
         10,
         {{"n1", 10},
          {"n2", 12},
          {"x-bar1", 1.5},
          {"x-bar2", 2},
          {"sx1", 1},
          {"sx2", 2},
          {"Sxp", sp},
          {"t-Value", t_pooled},
          {"df", 20},
          {"p-Value", 2 * bm::cdf(bm::students_t(20), t_pooled)}},
         ""},
        {"TwoSampleTTest 0,1,1,10,2,2,10",
         ':',
         0,
         0,
         9,
         {{"sx2", 2},
          {"t-Value", t_welch},
          {"df", df_welch},
          {"p-Value", 2 * bm::cdf(bm::students_t(df_welch), t_welch)}},
         "Sxp"},
        {"LinRegTTest 0,List 1,List 2",
         ';',
         0,
         0,
         8,
         {{"Regression_a", 2.2},
          {"Regression_b", 0.6},
          {"Regression_r", r},
          {"r^2", 0.6},
          {"df", 3},
          {"se", std::sqrt(2.4 / 3)},
          {"t-Value", t_reg},
          {"p-Value", 2 * bm::cdf(bm::complement(bm::students_t(3), t_reg))}},
         ""},
        {"TwoSampleFTest 0,2,10,1,12",
         '3',
         0,
         0,
         6,
         {{"n1", 10},
          {"n2", 12},
          {"sx1", 2},
          {"sx2", 1},
          {"F-Value", 4},
          {"p-Value", 2 * bm::cdf(bm::complement(bm::fisher_f(9, 11), 4))}},
         "x-bar1"},
        {"TwoSampleFTest 0,List 1,List 3",
         '3',
         1,
         0,
         8,
         {{"n1", 5},
          {"n2", 6},
          {"x-bar1", 3},
          {"x-bar2", m3},
          {"sx1", std::sqrt(2.5)},
          {"sx2", s3},
          {"F-Value", f_lists},
          {"p-Value", p_f}},
         ""},
    };
    // Each row is checked straight after its own statement, because the next statement replaces
    // the stored results. A statement that fails ends the whole test here, so the check never
    // reads results left by an earlier row.
    for (const Row& row : rows) {
        ASSERT_EQ(run_test(row.text), 0) << row.text;
        check(row);
    }
}

// The same stores after the computations ran on the lists themselves, as the screens run them:
// the list statistics come from the records' results.
TEST_F(StatResultVars, ListFormsOfTheComputations) {
    const std::vector<double> list3 = {2, 4, 5, 4, 5, 6};
    // List 2 is not needed here: the two-sample forms below compare List 1 with List 3, whose
    // different sizes (5 and 6) would show up a mix-up of the samples.
    put_list(1, {"1", "2", "3", "4", "5"});
    put_list(3, {"2", "4", "5", "4", "5", "6"});
    const double m3 = mean_of(list3), s3 = sx_of(list3);

    // The record carries the data between the two calls: the computation fills in the list's
    // statistics and the store then reads them, so the order matters. The 1 passed to the
    // computation and STAT_DATA_LIST passed to the store must agree on the mode. The last 0 asks
    // for no error box.
    OneSampleTTestRec t1{};
    t1.mu0 = stored("2");
    t1.list = 1;
    ASSERT_EQ(stest_one_sample_t(t1, 1), 0);
    ASSERT_EQ(stat_store_t1_results(STAT_DATA_LIST, t1, 0), 0);
    check({"",
           '9',
           1,
           0,
           5,
           {{"Statn", 5}, {"x-bar", 3}, {"Sx", std::sqrt(2.5)}, {"t-Value", std::sqrt(2.0)}},
           ""});

    // Fields that are not set stay zero, which gives the unpooled form: a layout number of 0 and 9
    // results without Sxp. The statistic is therefore checked with separate variances, 2.5/5 +
    // s3²/6.
    TwoSampleTTestRec t2{};
    t2.list1 = 1;
    t2.list2 = 3;
    ASSERT_EQ(stest_two_sample_t(t2, 1), 0);
    ASSERT_EQ(stat_store_t2_results(STAT_DATA_LIST, t2, 0), 0);
    check({"",
           ':',
           1,
           0,
           9,
           {{"n1", 5},
            {"n2", 6},
            {"x-bar1", 3},
            {"x-bar2", m3},
            {"sx1", std::sqrt(2.5)},
            {"sx2", s3},
            {"t-Value", (3 - m3) / std::sqrt(2.5 / 5 + s3 * s3 / 6)}},
           "Sxp"});

    // The statistic is the first variance over the second, 2.5/1.8667 ≈ 1.339, so swapping the two
    // lists would give the reciprocal and fail the check.
    TwoSampleFTestRec f2{};
    f2.list1 = 1;
    f2.list2 = 3;
    ASSERT_EQ(stest_two_sample_f(f2, 1), 0);
    ASSERT_EQ(stat_store_f2_results(STAT_DATA_LIST, f2, 0), 0);
    check({"",
           '3',
           1,
           0,
           8,
           {{"n1", 5},
            {"n2", 6},
            {"x-bar1", 3},
            {"x-bar2", m3},
            {"sx1", std::sqrt(2.5)},
            {"sx2", s3},
            {"F-Value", 2.5 / (s3 * s3)}},
           ""});
}

// The goodness-of-fit test and both analyses of variance, with the layout of the two-way table
// without interaction.
TEST_F(StatResultVars, ChiSquareAndAnalysisOfVarianceResults) {
    // The sum is (10-20)²/20 + 0 + (30-20)²/20 = 10. With 2 degrees of freedom the upper tail of
    // χ² is exactly e^(-x/2), hence e^-5 without a library call.
    put_list(1, {"10", "20", "30"});
    put_list(2, {"20", "20", "20"});
    ASSERT_EQ(run_test("ChiGOFTest List 1,List 2,2,List 3"), 0);
    check({"", 'R', 0, 0, 3, {{"x^2", 10}, {"df", 2}, {"p-Value", std::exp(-5.0)}}, "F-Value"});

    // Observed {{10, 20}, {30, 40}}: expected {{12, 18}, {28, 42}}, χ² = 50/63.
    ASSERT_EQ(item_matrix_recreate(1, 2, 2, ITEM_MATRIX), 0);
    const char* observed[4] = {"10", "20", "30", "40"};
    for (uint32_t k = 0; k < 4; ++k) {
        // Rows and columns count from 1 and the values run row by row: k = 2 goes to row 2, column
        // 1 and stores 30.
        ASSERT_EQ(item_matrix_write_element(1, k / 2 + 1, k % 2 + 1, valuetest::num(observed[k]),
                                            ITEM_MATRIX),
                  0);
    }
    ASSERT_EQ(run_test("ChiTest Mat A,Mat B"), 0);
    // Every cell differs from its expected value by 2, so the sum is 4/12 + 4/18 + 4/28 + 4/42 =
    // 50/63. A 2×2 table leaves (2-1)·(2-1) = 1 degree of freedom.
    const double chi2 = 50.0 / 63;
    check(
        {"",
         '2',
         0,
         0,
         3,
         {{"x^2", chi2}, {"df", 1}, {"p-Value", bm::cdf(bm::complement(bm::chi_squared(1), chi2))}},
         ""});

    // List 1 holds the group of each value in List 2, so the groups are {1, 3}, {5, 7} and {9, 11}
    // with means 2, 6 and 10 around 6. Between groups the sum is 2·(16 + 0 + 16) = 64, within them
    // 3·2 = 6, and F = (64/2)/(6/3) = 16.
    put_list(1, {"1", "1", "2", "2", "3", "3"});
    put_list(2, {"1", "3", "5", "7", "9", "11"});
    ASSERT_EQ(run_test("OneWayANOVA List 1,List 2"), 0);
    check({"",
           '4',
           1,
           0,
           8,
           {{"Adf", 2},
            {"SSa", 64},
            {"MSa", 32},
            {"Edf", 3},
            {"SSe", 6},
            {"MSe", 2},
            {"Fa", 16},
            {"pa", bm::cdf(bm::complement(bm::fisher_f(2, 3), 16))}},
           "Bdf"});

    // Each pair of levels has one value only, so nothing is left over to separate interaction from
    // error. The level means are 1.5 and 4 for the first factor and 2 and 3.5 for the second,
    // around 2.75: SSa = 6.25, SSb = 2.25, and 0.25 of the total 8.75 remains as error. The 13
    // results are five for each factor and three for the error.
    put_list(1, {"1", "1", "2", "2"});
    put_list(2, {"1", "2", "1", "2"});
    put_list(3, {"1", "2", "3", "5"});
    ASSERT_EQ(run_test("TwoWayANOVA List 1,List 2,List 3"), 0);
    const bm::fisher_f f11(1, 1);
    check({"",
           '4',
           2,
           1,
           13,
           {{"Adf", 1},
            {"SSa", 6.25},
            {"Edf", 1},
            {"SSe", 0.25},
            {"Bdf", 1},
            {"SSb", 2.25},
            {"MSb", 2.25},
            {"Fa", 25},
            {"pa", bm::cdf(bm::complement(f11, 25))},
            {"Fb", 9},
            {"pb", bm::cdf(bm::complement(f11, 9))}},
           "SSab"});
}

// The intervals keep the inputs in Variable mode and the list statistics in List mode; the
// pooled 2-sample t interval keeps sp as well.
TEST_F(StatResultVars, IntervalResults) {
    const bm::normal n01(0, 1);
    // A level of 0.95 leaves 0.025 in each tail, so the bound is the 0.975 quantile, about 1.96.
    const double z = bm::quantile(n01, 0.975);
    put_list(1, {"1", "2", "3", "4", "5"});
    put_list(2, {"2", "4", "5", "4", "5"});

    // With σ = 1 and n = 25 the standard error is 1/5, so the limits lie z/5 on either side of
    // 0.5.
    OneSampleZIntervalRec z1{};
    z1.level = stored("0.95");
    z1.sigma = stored("1");
    z1.mean = stored("0.5");
    z1.n = stored("25");
    ASSERT_EQ(stest_one_sample_z_interval(z1, 0), 0);
    ASSERT_EQ(stat_store_z1_interval(STAT_DATA_VARIABLE, z1, 0), 0);
    check({"",
           '=',
           0,
           0,
           4,
           {{"Statn", 25}, {"x-bar", 0.5}, {"Lower", 0.5 - z / 5}, {"Upper", 0.5 + z / 5}},
           "Sx"});

    // Starting from an empty record drops the earlier mean and n, so the 3 and 5 checked below can
    // only come from the list. The sample deviation is kept as a result, but the width still
    // follows the given σ of 1.
    z1 = OneSampleZIntervalRec{};
    z1.level = stored("0.95");
    z1.sigma = stored("1");
    z1.list = 1;
    ASSERT_EQ(stest_one_sample_z_interval(z1, 1), 0);
    ASSERT_EQ(stat_store_z1_interval(STAT_DATA_LIST, z1, 0), 0);
    check({"",
           '=',
           1,
           0,
           5,
           {{"Statn", 5},
            {"x-bar", 3},
            {"Sx", std::sqrt(2.5)},
            {"Lower", 3 - z / std::sqrt(5.0)},
            {"Upper", 3 + z / std::sqrt(5.0)}},
           ""});

    TwoPropZIntervalRec zp2{};
    zp2.level = stored("0.95");
    zp2.x1 = stored("3");
    zp2.n1 = stored("10");
    zp2.x2 = stored("5");
    zp2.n2 = stored("10");
    ASSERT_EQ(stest_two_prop_z_interval(zp2), 0);
    ASSERT_EQ(stat_store_zp2_interval(zp2, 0), 0);
    // The interval adds the separate variances 0.021 and 0.025, unlike the two-proportion test
    // above, which pools them. The limits are about -0.62 and 0.22.
    const double prop_se = std::sqrt(0.3 * 0.7 / 10 + 0.5 * 0.5 / 10);
    check({"",
           '@',
           0,
           0,
           6,
           {{"n2", 10},
            {"Lower", -0.2 - z * prop_se},
            {"Upper", -0.2 + z * prop_se},
            {"p-hat1", 0.3},
            {"p-hat2", 0.5}},
           "p-hat"});

    OneSampleTIntervalRec t1{};
    t1.level = stored("0.95");
    t1.mean = stored("1");
    t1.sx = stored("2");
    t1.n = stored("9");
    ASSERT_EQ(stest_one_sample_t_interval(t1, 0), 0);
    ASSERT_EQ(stat_store_t1_interval(STAT_DATA_VARIABLE, t1, 0), 0);
    // The upper 0.025 point for n - 1 = 8 degrees of freedom is about 2.306; with a standard error
    // of 2/√9 the limits are about -0.54 and 2.54.
    const double t8 = bm::quantile(bm::complement(bm::students_t(8), 0.025));
    check({"",
           'A',
           0,
           0,
           5,
           {{"Statn", 9},
            {"x-bar", 1},
            {"Sx", 2},
            {"Lower", 1 - t8 * 2 / 3},
            {"Upper", 1 + t8 * 2 / 3}},
           ""});

    TwoSampleTIntervalRec t2{};
    t2.level = stored("0.95");
    t2.mean1 = stored("1.5");
    t2.sx1 = stored("1");
    t2.n1 = stored("10");
    t2.mean2 = stored("2");
    t2.sx2 = stored("2");
    t2.n2 = stored("12");
    // This flag must be set before the computation. It selects the shared deviation with 10 + 12 -
    // 2 = 20 degrees of freedom, and it shows in the stored header as layout 1 with 10 results.
    t2.pooled = 1;
    ASSERT_EQ(stest_two_sample_t_interval(t2, 0), 0);
    ASSERT_EQ(stat_store_t2_interval(STAT_DATA_VARIABLE, t2, 0), 0);
    const double t20 = bm::quantile(bm::complement(bm::students_t(20), 0.025));
    const double sp = std::sqrt(53.0 / 20);
    const double half = t20 * sp * std::sqrt(0.1 + 1.0 / 12);
    check({"",
           'B',
           0,
           1,
           10,
           {{"n1", 10},
            {"n2", 12},
            {"x-bar1", 1.5},
            {"x-bar2", 2},
            {"sx1", 1},
            {"sx2", 2},
            {"Sxp", sp},
            {"Lower", -0.5 - half},
            {"Upper", -0.5 + half},
            {"df", 20}},
           ""});

    // The reset also clears the pooled flag, so this case covers the unpooled layout with 9
    // results as well as the list input.
    t2 = TwoSampleTIntervalRec{};
    t2.level = stored("0.95");
    t2.list1 = 1;
    t2.list2 = 2;
    ASSERT_EQ(stest_two_sample_t_interval(t2, 1), 0);
    ASSERT_EQ(stat_store_t2_interval(STAT_DATA_LIST, t2, 0), 0);
    // The variances over n are 2.5/5 = 0.5 and 1.5/5 = 0.3. Their sum 0.8 gives both the standard
    // error √0.8 and the numerator 0.8² = 0.64, so the degrees of freedom are about 7.53.
    const double df = 0.64 / ((0.25 + 0.09) / 4);
    const double t_welch = bm::quantile(bm::complement(bm::students_t(df), 0.025));
    check({"",
           'B',
           1,
           0,
           9,
           {{"n1", 5},
            {"x-bar1", 3},
            {"x-bar2", 4},
            {"sx1", std::sqrt(2.5)},
            {"sx2", std::sqrt(1.5)},
            {"Lower", -1 - t_welch * std::sqrt(0.8)},
            {"Upper", -1 + t_welch * std::sqrt(0.8)},
            {"df", df}},
           "Sxp"});
}

}  // namespace
