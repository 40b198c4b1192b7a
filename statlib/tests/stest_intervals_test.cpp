// The argument checks, the list reduction, the confidence intervals and the Z and t tests: the
// stated cases, the error codes, and random samples against Boost.Math (critical values and
// tail probabilities) with the statistics formed in long double.
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <random>

#include "base/system_state.h"
#include "statlib/stest_checks.h"
#include "statlib/stest_intervals.h"
#include "statlib/stest_tests.h"
#include "statlib/tests/statlib_test_support.h"
#include "storage/list_items.h"

namespace {

namespace bm = boost::math;
using stattest::as_ld;
using stattest::is_error;
using stattest::near10;
using stattest::near12;
using stattest::put;
using stattest::S;
using stattest::same;

// Agreement to 10 significant digits: what the distribution values behind critical values and
// p-values reach against the oracle.

struct Sample {
    // The draws as generated, in the form put_sample stores them.
    std::vector<double> xs;
    // The reference mean and sample standard deviation in long double, which the expected
    // intervals and statistics are built from.
    long double mean = 0, sx = 0;
};

// Draws n values and works out their reference statistics. n must be at least 2, because the
// variance divides by n - 1.
Sample random_sample(std::mt19937& rng, int n, double centre, double spread) {
    std::normal_distribution<double> d(centre, spread);
    Sample s;
    for (int i = 0; i < n; ++i) s.xs.push_back(d(rng));
    // Both sums run over what held() returns for the draws rather than over the raw doubles, so
    // the same converted values feed the mean and the deviations.
    const std::vector<long double> held = stattest::held(s.xs);
    for (long double x : held) s.mean += x;
    s.mean /= n;
    long double ss = 0;
    // This needs a second pass, since the deviations are taken from the finished mean.
    for (long double x : held) ss += (x - s.mean) * (x - s.mean);
    s.sx = std::sqrt(ss / (n - 1));
    return s;
}

// Stores the sample as list n, the number that the records later name in their list fields. A
// failed ASSERT here leaves only this helper: the calling test is marked as failed but runs on.
void put_sample(int n, const Sample& s) {
    ASSERT_EQ(item_list_from_block(stattest::list_of(s.xs), ITEM_LIST_CODE_CURRENT_FILE, n), 0);
}

// The three fixtures add nothing of their own. Separate suite names let StatedCases and
// RandomSamplesAgainstTheOracle each exist once for the intervals and once for the tests.
class StestChecks : public stattest::StatTest {};
class StestIntervals : public stattest::StatTest {};
class StestTests : public stattest::StatTest {};

TEST_F(StestChecks, RangeBeforeIntegerAndErrorsFirst) {
    using Check = uint16_t (*)(const BcdNumber&);
    struct Case {
        Check check;
        const char* v;
        uint16_t expected;
    };
    // The pairs sit on the edges of each range: 1 is refused as a level but accepted as a
    // probability, and 0 passes the nonneg checks but not the positive ones. -2.5 breaks both the
    // range and the integer rule and must give 16, not 64, which pins the order of the two checks.
    const Case cases[] = {
        {stest_check_level, "0", 0},           {stest_check_level, "1", 16},
        {stest_check_level, "0.95", 0},        {stest_check_level, "-0.01", 16},
        {stest_check_probability, "1", 0},     {stest_check_probability, "1.0000001", 16},
        {stest_check_positive_int, "2.5", 64}, {stest_check_positive_int, "-2.5", 16},
        {stest_check_positive_int, "0", 16},   {stest_check_positive_int, "3", 0},
        {stest_check_nonneg_int, "0", 0},      {stest_check_nonneg_int, "-1", 16},
        {stest_check_nonneg_int, "0.5", 64},   {stest_check_nonneg, "0", 0},
        {stest_check_nonneg, "-1E-99", 16},    {stest_check_positive, "0", 16},
        {stest_check_positive, "1E-99", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.check(S(c.v)), c.expected) << c.v;
    for (Check check : {stest_check_level, stest_check_probability, stest_check_positive_int,
                        stest_check_nonneg_int, stest_check_nonneg, stest_check_positive}) {
        // An error operand must come back as its own code. 16 alone could not be told from a range
        // failure, so the code 3 is what shows that the error is passed through.
        EXPECT_EQ(check(cn_error(16)), 16);
        EXPECT_EQ(check(cn_error(3)), 3);
    }
}

TEST_F(StestChecks, ListStatsByNumber) {
    BcdNumber mean{}, sx{}, n{};
    put(1, {"1", "2", "3", "4"});
    // A frequency list number of 0 means that each element counts once.
    ASSERT_EQ(stest_list_stats(mean, sx, n, 1, 0), 0);
    EXPECT_TRUE(same(mean, "2.5") && same(n, "4"));
    // The squared deviations from 2.5 are 2.25, 0.25, 0.25 and 2.25; they sum to 5, divided by n -
    // 1 = 3.
    EXPECT_TRUE(near12(sx, std::sqrt(5.0L / 3)));

    put(2, {"1", "0", "2", "1"});
    ASSERT_EQ(stest_list_stats(mean, sx, n, 1, 2), 0);
    EXPECT_TRUE(same(mean, "2.75") && same(n, "4"));  // {1, 3, 3, 4}
    // The deviations from 2.75 give 3.0625 + 0.0625 + 0.0625 + 1.5625 = 4.75, again over 3. n is
    // the sum of the frequencies, 4, and not the number of elements with a nonzero frequency.
    EXPECT_TRUE(near12(sx, std::sqrt(4.75L / 3)));

    put(3, {"7"});
    // Clears the earlier results, so the values checked below must come from this call. One
    // element gives no deviation and hence 79, yet the mean and n are still delivered.
    mean = n = cn_zero();
    EXPECT_EQ(stest_list_stats(mean, sx, n, 3, 0), 79);
    EXPECT_TRUE(same(mean, "7") && same(n, "1"));

    struct Failure {
        std::vector<std::string> freq;
        uint16_t code;
    };
    // List 1 still holds four elements. Three frequencies are a length mismatch (9), a fractional
    // one gives 64 and a negative one 16.
    for (const Failure& f : {Failure{{"1", "1", "1"}, 9}, Failure{{"1", "0.5", "1", "1"}, 64},
                             Failure{{"1", "-1", "1", "1"}, 16}}) {
        put(2, f.freq);
        EXPECT_EQ(stest_list_stats(mean, sx, n, 1, 2), f.code);
    }
    // List number 30 is refused outright, while list 9, which this test never fills, is reported
    // as having no data.
    EXPECT_EQ(stest_list_stats(mean, sx, n, 30, 0), CALC_ERR_SYSTEM);
    EXPECT_EQ(stest_list_stats(mean, sx, n, 9, 0), CALC_ERR_NO_DATA);
    put(4, {"1", "2+3i"});
    EXPECT_EQ(stest_list_stats(mean, sx, n, 4, 0), CALC_ERR_COMPLEX_IN_LIST);
}

TEST_F(StestChecks, OperandStats) {
    BcdNumber mean{}, sx{}, n{}, status{};
    // A plain number 1 in the frequency place stands for no frequency list: the three elements
    // below give n = 3.
    const CalcValue none = valuetest::num("1");
    // Here the return value is a success flag, 1 for done and 0 for failed, the opposite sense of
    // the error codes returned by stest_list_stats.
    ASSERT_EQ(stest_operand_stats(sx, n, status, stattest::list({"1", "2", "3"}), none, mean), 1);
    EXPECT_TRUE(same(mean, "2") && same(sx, "1") && same(n, "3"));
    // Frequencies 3 and 1 expand the data to {1, 1, 1, 2}: mean 5/4, n = 4.
    ASSERT_EQ(stest_operand_stats(sx, n, status, stattest::list({"1", "2"}),
                                  stattest::list({"3", "1"}), mean),
              1);
    EXPECT_TRUE(same(mean, "1.25") && same(n, "4"));
    EXPECT_EQ(stest_operand_stats(sx, n, status, stattest::list({"1", "2"}),
                                  stattest::list({"0.5", "1"}), mean),
              0);
    // On failure the reason arrives as an error value in status.
    EXPECT_TRUE(is_error(status, 64));
    ASSERT_EQ(stest_operand_stats(sx, n, status, stattest::list({"5"}), none, mean), 1);
    // Unlike stest_list_stats, a single element counts as success here; the 79 is carried in sx
    // itself.
    EXPECT_TRUE(is_error(sx, 79));
}

TEST_F(StestIntervals, StatedCases) {
    OneSampleZIntervalRec z{};
    z.level = S("0.95");
    z.sigma = S("2");
    z.mean = S("10");
    z.n = S("4");
    // The second argument 0 takes the mean and n from the record; 1 reads them from the lists it
    // names.
    ASSERT_EQ(stest_one_sample_z_interval(z, 0), 0);
    // The standard error is 2 / sqrt(4) = 1, so the margin is the critical value itself: 10 -
    // 1.95996398454005.
    EXPECT_TRUE(same(z.left, "8.04003601545995"));
    // 11.95996398454005 held in 15 digits.
    EXPECT_TRUE(same(z.right, "11.9599639845401"));
    // With no data list there is no sample deviation, and -1 marks that.
    EXPECT_TRUE(same(z.sx_out, "-1"));

    // The limits: σ too large for the bound, and a centre at the limit (the side decides).
    z.sigma = S("9E99");
    z.n = S("1");
    // The critical value is about 2.576, so the margin of roughly 2.3E100 passes 9.99E99 on both
    // sides.
    z.level = S("0.99");
    ASSERT_EQ(stest_one_sample_z_interval(z, 0), 0);
    EXPECT_TRUE(same(z.left, "-9.99E99") && same(z.right, "9.99E99"));
    z.sigma = S("1");
    // The margin is now only about 1.96, far below the 15 digits held at this size, yet the left
    // bound is still expected at the negative limit.
    z.mean = S("9.99E99");
    z.level = S("0.95");
    ASSERT_EQ(stest_one_sample_z_interval(z, 0), 0);
    EXPECT_TRUE(same(z.left, "-9.99E99") && same(z.right, "9.99E99"));

    // Level 0: both bounds are the centre; level 1 is refused.
    z.mean = S("3");
    // The quantile is taken at (1 + 0) / 2 = 0.5, where it is 0, so the margin vanishes. At level
    // 1 it would be taken at 1, where it is infinite.
    z.level = S("0");
    ASSERT_EQ(stest_one_sample_z_interval(z, 0), 0);
    EXPECT_TRUE(same(z.left, "3") && same(z.right, "3"));
    z.level = S("1");
    EXPECT_EQ(stest_one_sample_z_interval(z, 0), 16);

    OnePropZIntervalRec p{};
    p.level = S("0.9");
    // With no successes p_hat(1 - p_hat) is 0, so the interval has no width.
    p.x = S("0");
    p.n = S("10");
    ASSERT_EQ(stest_one_prop_z_interval(p), 0);
    EXPECT_TRUE(same(p.left, "0") && same(p.right, "0") && same(p.p_hat, "0"));
    // More successes than trials is a range error; the two-proportion form below applies the same
    // rule.
    p.x = S("11");
    EXPECT_EQ(stest_one_prop_z_interval(p), 16);

    TwoPropZIntervalRec p2{};
    p2.level = S("0.9");
    p2.x1 = S("6");
    p2.n1 = S("5");
    p2.x2 = S("1");
    p2.n2 = S("5");
    EXPECT_EQ(stest_two_prop_z_interval(p2), 16);

    TwoSampleTIntervalRec t2{};
    t2.level = S("0.9");
    t2.sx1 = t2.sx2 = S("1");
    // A sample of one leaves n1 - 1 = 0 degrees of freedom, reported as 79 rather than as a range
    // error.
    t2.n1 = S("1");
    t2.n2 = S("5");
    EXPECT_EQ(stest_two_sample_t_interval(t2, 0), 79);

    TwoSampleZIntervalRec z2{};
    z2.level = S("0.9");
    z2.sigma1 = z2.sigma2 = S("1");
    z2.n1 = z2.n2 = S("4");
    ASSERT_EQ(stest_two_sample_z_interval(z2, 0), 0);
    EXPECT_TRUE(same(z2.sx1_out, "-1") && same(z2.sx2_out, "-1"));
    // A known sigma of 0 is refused, whereas the t interval below accepts an sx of 0.
    z2.sigma2 = S("0");
    EXPECT_EQ(stest_two_sample_z_interval(z2, 0), 16);

    OneSampleTIntervalRec t1{};
    t1.level = S("0.9");
    t1.mean = S("5");
    t1.sx = S("0");  // accepted: the interval shrinks to its centre
    t1.n = S("4");
    ASSERT_EQ(stest_one_sample_t_interval(t1, 0), 0);
    EXPECT_TRUE(same(t1.left, "5") && same(t1.right, "5"));
    put(1, {"4"});
    // In list mode the single stored element decides, although the record still holds n = 4.
    t1.list = 1;
    EXPECT_EQ(stest_one_sample_t_interval(t1, 1), 79);
}

TEST_F(StestIntervals, RandomSamplesAgainstTheOracle) {
    // The fixed seed makes the draws repeatable with a given standard library.
    std::mt19937 rng(37);
    const bm::normal standard;
    for (int round = 0; round < 6; ++round) {
        // The levels run from 0.80 to 0.95, and the sample sizes from 5 and 4 up to 20 and 14.
        const long double level = 0.8L + 0.03L * round;
        const int n1 = 5 + 3 * round, n2 = 4 + 2 * round;
        const Sample a = random_sample(rng, n1, 10 * round, 1 + round);
        const Sample b = random_sample(rng, n2, -3 * round, 0.5 + 2 * round);
        put_sample(1, a);
        put_sample(2, b);
        // The two-sided critical value leaves half of 1 - level in each tail: level 0.8 uses the
        // 0.9 quantile. Boost computes it in double here, and the bounds built on it are compared
        // with near10, while plain statistics use near12.
        const long double z = bm::quantile(standard, (1 + static_cast<double>(level)) / 2);

        OneSampleZIntervalRec z1{};
        z1.level = S(level);
        z1.sigma = S("2.5");
        z1.list = 1;
        ASSERT_EQ(stest_one_sample_z_interval(z1, 1), 0);
        const long double e1 = z * 2.5L / std::sqrt(static_cast<long double>(n1));
        EXPECT_TRUE(near10(z1.left, a.mean - e1));
        EXPECT_TRUE(near10(z1.right, a.mean + e1));
        EXPECT_TRUE(near12(z1.mean_out, a.mean) && near12(z1.sx_out, a.sx));
        // In list mode the sample size is written back to the record's own n.
        EXPECT_TRUE(same(z1.n, std::to_string(n1).c_str()));

        TwoSampleZIntervalRec z2{};
        z2.level = S(level);
        z2.sigma1 = S("1.5");
        z2.sigma2 = S("3");
        z2.list1 = 1;
        z2.list2 = 2;
        ASSERT_EQ(stest_two_sample_z_interval(z2, 1), 0);
        // The variances are 1.5² = 2.25 and 3² = 9, each divided by its own sample size.
        const long double e2 = z * std::sqrt(2.25L / n1 + 9.0L / n2);
        EXPECT_TRUE(near10(z2.left, a.mean - b.mean - e2));
        EXPECT_TRUE(near10(z2.right, a.mean - b.mean + e2));

        OneSampleTIntervalRec t1{};
        t1.level = S(level);
        t1.list = 1;
        ASSERT_EQ(stest_one_sample_t_interval(t1, 1), 0);
        const bm::students_t t_n1(n1 - 1);
        const long double et =
            bm::quantile(t_n1, (1 + static_cast<double>(level)) / 2) * a.sx / std::sqrt(1.0L * n1);
        EXPECT_TRUE(near10(t1.left, a.mean - et));
        EXPECT_TRUE(near10(t1.right, a.mean + et));

        // Runs both variance models on the same lists, as they differ in the degrees of freedom
        // and in the standard error.
        for (int pooled : {0, 1}) {
            TwoSampleTIntervalRec t2{};
            t2.level = S(level);
            t2.list1 = 1;
            t2.list2 = 2;
            t2.pooled = pooled;
            ASSERT_EQ(stest_two_sample_t_interval(t2, 1), 0);
            const long double v1 = a.sx * a.sx / n1, v2 = b.sx * b.sx / n2;
            long double df = 0, se = 0;
            if (pooled != 0) {
                df = n1 + n2 - 2;
                // The pooled deviation weights each variance by its degrees of freedom. It is
                // checked only in this branch.
                const long double sp =
                    std::sqrt(((n1 - 1) * a.sx * a.sx + (n2 - 1) * b.sx * b.sx) / df);
                EXPECT_TRUE(near12(t2.sp, sp));
                se = sp * std::sqrt(1.0L / n1 + 1.0L / n2);
            } else {
                // The Welch formula usually gives a fractional df, which students_t accepts.
                df = (v1 + v2) * (v1 + v2) / (v1 * v1 / (n1 - 1) + v2 * v2 / (n2 - 1));
                se = std::sqrt(v1 + v2);
            }
            EXPECT_TRUE(near12(t2.df, df));
            const bm::students_t td(static_cast<double>(df));
            const long double e = bm::quantile(td, (1 + static_cast<double>(level)) / 2) * se;
            EXPECT_TRUE(near10(t2.left, a.mean - b.mean - e));
            EXPECT_TRUE(near10(t2.right, a.mean - b.mean + e));
        }

        // The counts keep both proportions strictly between 0 and 1 in each round, from 3/20 and
        // 9/30 to 8/45 and 19/35, so no margin collapses to 0.
        const int x1 = 3 + round, m1 = 20 + 5 * round, x2 = 9 + 2 * round, m2 = 30 + round;
        OnePropZIntervalRec p1{};
        p1.level = S(level);
        p1.x = S(static_cast<long double>(x1));
        p1.n = S(static_cast<long double>(m1));
        ASSERT_EQ(stest_one_prop_z_interval(p1), 0);
        const long double ph = 1.0L * x1 / m1;
        const long double ep = z * std::sqrt(ph * (1 - ph) / m1);
        EXPECT_TRUE(near10(p1.left, ph - ep) && near10(p1.right, ph + ep));

        TwoPropZIntervalRec p2{};
        p2.level = S(level);
        p2.x1 = S(static_cast<long double>(x1));
        p2.n1 = S(static_cast<long double>(m1));
        p2.x2 = S(static_cast<long double>(x2));
        p2.n2 = S(static_cast<long double>(m2));
        ASSERT_EQ(stest_two_prop_z_interval(p2), 0);
        const long double q = 1.0L * x2 / m2;
        // The interval adds the two separate variances; the two-proportion test further down uses
        // a pooled proportion instead.
        const long double eq = z * std::sqrt(ph * (1 - ph) / m1 + q * (1 - q) / m2);
        EXPECT_TRUE(near10(p2.left, ph - q - eq) && near10(p2.right, ph - q + eq));
    }
}

TEST_F(StestTests, StatedCases) {
    // The alternative stays 0 from the value initialisation, which gives the two-sided p-value:
    // about 0.0124, twice the upper tail of 0.0062.
    OneSampleZTestRec z{};
    z.mu0 = S("0");
    z.sigma = S("1");
    z.mean = S("0.5");
    z.n = S("25");
    ASSERT_EQ(stest_one_sample_z(z, 0), 0);
    // z = (0.5 - 0) / (1 / sqrt(25)) = 2.5.
    EXPECT_TRUE(same(z.z, "2.5"));
    // The normal tail behind it agrees with 0.0124193306515523 to 13 digits.
    EXPECT_TRUE(near12(z.p, 0.0124193306515523L));
    EXPECT_TRUE(same(z.mean_out, "0.5"));
    z.mean = S("0");
    ASSERT_EQ(stest_one_sample_z(z, 0), 0);
    // At z = 0 each tail is 0.5, and doubling gives exactly 1.
    EXPECT_TRUE(same(z.p, "1"));

    // z = 10: the outer form keeps the tiny tail, the inner form of the 2-sample test gives 0.
    z.mean = S("2");
    ASSERT_EQ(stest_one_sample_z(z, 0), 0);
    EXPECT_TRUE(near10(z.p, 2 * 7.61985302416052606e-24L));
    TwoSampleZTestRec z2{};
    z2.sigma1 = z2.sigma2 = S("1");
    z2.n1 = z2.n2 = S("2");
    z2.mean1 = S("10");
    z2.mean2 = S("0");
    ASSERT_EQ(stest_two_sample_z(z2, 0), 0);
    // The standard error is sqrt(1/2 + 1/2) = 1, so z is 10 here as well.
    EXPECT_TRUE(same(z2.z, "10") && same(z2.p, "0"));

    // An alternative of 2 is the right tail.
    z.mean = S("0.5");
    z.alternative = 2;
    ASSERT_EQ(stest_one_sample_z(z, 0), 0);
    EXPECT_TRUE(near10(z.p, 0.00620966532577613L));

    OneSampleTTestRec t{};
    t.mu0 = S("0");
    t.mean = S("1");
    // The t test divides by sx / sqrt(n), so the zero that the t interval accepts is refused here.
    t.sx = S("0");
    t.n = S("5");
    EXPECT_EQ(stest_one_sample_t(t, 0), 16);

    OnePropZTestRec p{};
    // p0 = 1 would make the standard error sqrt(p0(1 - p0) / n) zero.
    p.p0 = S("1");
    p.x = S("0");
    p.n = S("10");
    EXPECT_EQ(stest_one_prop_z(p), 16);
    p.p0 = S("0.5");
    ASSERT_EQ(stest_one_prop_z(p), 0);
    EXPECT_TRUE(same(p.p_hat, "0"));
    // z = (0 - 0.5) / sqrt(0.25 / 10), which is -sqrt(10).
    EXPECT_TRUE(near12(p.z, -std::sqrt(10.0L)));

    TwoPropZTestRec p2{};
    // No successes in either sample make the pooled proportion 0 and the standard error with it,
    // so there is no z. The call must fail, whatever the code, but still leave the three
    // proportions in the record.
    p2.x1 = p2.x2 = S("0");
    p2.n1 = S("4");
    p2.n2 = S("6");
    const uint16_t code = stest_two_prop_z(p2);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(same(p2.p_hat, "0") && same(p2.p_hat1, "0") && same(p2.p_hat2, "0"));

    TwoSampleTTestRec t2{};
    t2.sx1 = t2.sx2 = S("1");
    t2.n1 = t2.n2 = S("10");
    t2.mean1 = S("1");
    ASSERT_EQ(stest_two_sample_t(t2, 0), 0);
    // pooled is 0, so this is the Welch df; equal deviations and sizes bring it to 0.2² / (2 ·
    // 0.1² / 9) = 18, the same as n1 + n2 - 2.
    EXPECT_TRUE(same(t2.df, "18"));
    t2.n1 = S("1");
    EXPECT_EQ(stest_two_sample_t(t2, 0), 79);
    put(1, {"2"});
    put(2, {"1", "2", "3"});
    t2.list1 = 1;
    t2.list2 = 2;
    EXPECT_EQ(stest_two_sample_t(t2, 1), 79);
}

TEST_F(StestTests, PlainWrappersRestoreTheExactFlag) {
    // The flag starts as nonzero, so a wrapper that cleared it and did not put it back would be
    // caught below.
    system_state.exact_results = 1;
    OnePropZTestRec p{};
    p.p0 = S("0.5");
    p.x = S("1");
    p.n = S("3");
    ASSERT_EQ(stest_one_prop_z_plain(p), 0);
    EXPECT_EQ(system_state.exact_results, 1);
    EXPECT_TRUE(near12(p.p_hat, 1.0L / 3));
}

TEST_F(StestTests, RandomSamplesAgainstTheOracle) {
    std::mt19937 rng(1037);
    const bm::normal standard;
    for (int round = 0; round < 6; ++round) {
        const int n1 = 6 + 2 * round, n2 = 5 + 3 * round;
        const Sample a = random_sample(rng, n1, 1 + 0.3 * round, 1 + round);
        const Sample b = random_sample(rng, n2, 0.5, 2);
        put_sample(1, a);
        put_sample(2, b);
        // The three alternatives share the round's two lists, so only the choice of tail changes
        // between them.
        for (TestAlternative alt : {TEST_TWO_SIDED, TEST_LEFT_TAIL, TEST_RIGHT_TAIL}) {
            // Turns the two tail areas into the p-value for the current alternative. The callers
            // take the upper tail from bm::complement rather than as 1 - cdf, which would lose
            // digits when that tail is small.
            auto tail_p = [alt](double lower_tail, double upper_tail) -> long double {
                if (alt == TEST_TWO_SIDED) return 2 * std::min(lower_tail, upper_tail);
                return alt == TEST_LEFT_TAIL ? lower_tail : upper_tail;
            };
            OneSampleZTestRec z{};
            z.alternative = alt;
            z.mu0 = S("1");
            z.sigma = S("1.7");
            z.list = 1;
            ASSERT_EQ(stest_one_sample_z(z, 1), 0);
            const long double zv = (a.mean - 1) / (1.7L / std::sqrt(1.0L * n1));
            EXPECT_TRUE(near12(z.z, zv));
            const double zd = static_cast<double>(zv);
            EXPECT_TRUE(
                near10(z.p, tail_p(bm::cdf(standard, zd), bm::cdf(bm::complement(standard, zd)))));

            OneSampleTTestRec t{};
            t.alternative = alt;
            t.mu0 = S("1");
            t.list = 1;
            ASSERT_EQ(stest_one_sample_t(t, 1), 0);
            const long double tv = (a.mean - 1) / (a.sx / std::sqrt(1.0L * n1));
            EXPECT_TRUE(near12(t.t, tv));
            const bm::students_t td(n1 - 1);
            const double tdv = static_cast<double>(tv);
            EXPECT_TRUE(near10(t.p, tail_p(bm::cdf(td, tdv), bm::cdf(bm::complement(td, tdv)))));

            for (int pooled : {0, 1}) {
                TwoSampleTTestRec t2{};
                t2.alternative = alt;
                t2.list1 = 1;
                t2.list2 = 2;
                t2.pooled = pooled;
                ASSERT_EQ(stest_two_sample_t(t2, 1), 0);
                const long double v1 = a.sx * a.sx / n1, v2 = b.sx * b.sx / n2;
                long double df = 0, se = 0;
                if (pooled != 0) {
                    df = n1 + n2 - 2;
                    se = std::sqrt(((n1 - 1) * a.sx * a.sx + (n2 - 1) * b.sx * b.sx) / df *
                                   (1.0L / n1 + 1.0L / n2));
                } else {
                    df = (v1 + v2) * (v1 + v2) / (v1 * v1 / (n1 - 1) + v2 * v2 / (n2 - 1));
                    se = std::sqrt(v1 + v2);
                }
                // The difference is first minus second, so the left tail stands for a smaller
                // first mean.
                const long double t2v = (a.mean - b.mean) / se;
                EXPECT_TRUE(near12(t2.t, t2v));
                EXPECT_TRUE(near12(t2.df, df));
                const bm::students_t t2d(static_cast<double>(df));
                const double x = static_cast<double>(t2v);
                EXPECT_TRUE(near10(t2.p, tail_p(bm::cdf(t2d, x), bm::cdf(bm::complement(t2d, x)))));
            }

            TwoPropZTestRec p2{};
            p2.alternative = alt;
            const int x1 = 4 + round, m1 = 20, x2 = 9, m2 = 25 + round;
            p2.x1 = S(static_cast<long double>(x1));
            p2.n1 = S(static_cast<long double>(m1));
            p2.x2 = S(static_cast<long double>(x2));
            p2.n2 = S(static_cast<long double>(m2));
            ASSERT_EQ(stest_two_prop_z(p2), 0);
            // Under the hypothesis of equal proportions both samples share one estimate: in round
            // 0, (4 + 9) / (20 + 25) = 13/45.
            const long double pp = 1.0L * (x1 + x2) / (m1 + m2);
            const long double zp = (1.0L * x1 / m1 - 1.0L * x2 / m2) /
                                   std::sqrt(pp * (1 - pp) * (1.0L / m1 + 1.0L / m2));
            EXPECT_TRUE(near12(p2.z, zp));
            const double zpd = static_cast<double>(zp);
            EXPECT_TRUE(near10(
                p2.p, tail_p(bm::cdf(standard, zpd), bm::cdf(bm::complement(standard, zpd)))));
        }
    }
}

}  // namespace
