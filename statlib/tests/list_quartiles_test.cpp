// Quartiles and medians: the stated results under both quartile rules, the two frequency paths
// (whole counts equal to the expanded list; real weights), the failures, and random lists
// against a plain sorted-vector oracle.
#include "statlib/list_quartiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/system_state.h"
#include "statlib/tests/statlib_test_support.h"

namespace {

using stattest::list;

// Carries the three results of one data list so that a test can compare them together. Failures
// travel in it too, since a field may hold an error value instead of a number.
struct Quartiles {
    CalcValue q1{}, med{}, q3{};
};

// The return values are ignored on purpose: on failure the worker leaves an error value in its
// output, and the caller looks for it with has_error_code. The rule in system_state.q1q3_type must
// be set before this call.
Quartiles quartiles_of(const CalcValue& data) {
    Quartiles q;
    lstat_list_q1(data, q.q1);
    lstat_list_median(data, q.med);
    lstat_list_q3(data, q.q3);
    return q;
}

// The argument order differs between the workers: the quartiles take the frequencies first, the
// median takes the data first and the frequencies last. All are CalcValue references, so a swap of
// data and freq would still compile.
Quartiles weighted_quartiles_of(const CalcValue& data, const CalcValue& freq) {
    Quartiles q;
    lstat_list_q1_freq(freq, data, q.q1);
    lstat_list_median_freq(data, q.med, freq);
    lstat_list_q3_freq(freq, data, q.q3);
    return q;
}

::testing::AssertionResult is(const CalcValue& v, const char* text) {
    return valuetest::same_number(v, valuetest::val(text));
}

::testing::AssertionResult has_error_code(const CalcValue& v, uint16_t code) {
    if (value_error_code(v) == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "code " << int(value_error_code(v));
}

class ListQuartiles : public stattest::StatTest {};

TEST_F(ListQuartiles, StatedListsUnderBothRules) {
    // One list with the expected texts under one rule. Rule 0 takes the medians of the two halves,
    // rule 1 takes list elements at ⌈N/4⌉ and ⌈3N/4⌉.
    struct Case {
        std::vector<std::string> data;
        uint8_t rule;
        const char *q1, *med, *q3;
    };
    // For 1 to 9, rule 0 drops the middle 5 and halves 1..4 and 6..9 into 2.5 and 7.5, while rule
    // 1 takes the 3rd and 7th elements. A single element is its own quartile although its halves
    // are empty, and the unsorted lists show that order in the input does not matter.
    const Case cases[] = {
        {{"1", "2", "3", "4", "5", "6", "7", "8"}, 0, "2.5", "4.5", "6.5"},
        {{"1", "2", "3", "4", "5", "6", "7", "8"}, 1, "2", "4.5", "6"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 0, "2.5", "5", "7.5"},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 1, "3", "5", "7"},
        {{"4"}, 0, "4", "4", "4"},
        {{"4", "1"}, 1, "1", "2.5", "4"},
        {{"3", "1", "2"}, 0, "1", "2", "3"},
        {{"3", "1", "2"}, 1, "1", "2", "3"},
    };
    for (const Case& c : cases) {
        // The rule is global state, so it has to be set for each case before any quartile is
        // computed.
        system_state.q1q3_type = c.rule;
        const Quartiles q = quartiles_of(list(c.data));
        EXPECT_TRUE(is(q.q1, c.q1)) << c.data.size() << " rule " << int(c.rule);
        EXPECT_TRUE(is(q.med, c.med)) << c.data.size() << " rule " << int(c.rule);
        EXPECT_TRUE(is(q.q3, c.q3)) << c.data.size() << " rule " << int(c.rule);
    }
}

TEST_F(ListQuartiles, WholeFrequenciesCountLikeTheExpandedList) {
    std::mt19937 rng(3580);
    for (int trial = 0; trial < 40; ++trial) {
        system_state.q1q3_type = static_cast<uint8_t>(trial % 2);
        const int n = 1 + static_cast<int>(rng() % 12);
        std::vector<std::string> data, freq, expanded;
        for (int i = 0; i < n; ++i) {
            // Values below 20 in lists of up to 12 make duplicates likely, and frequencies 0 to 3
            // include elements that must vanish from the result.
            const int x = static_cast<int>(rng() % 20);
            const int f = static_cast<int>(rng() % 4);
            data.push_back(std::to_string(x));
            freq.push_back(std::to_string(f));
            for (int k = 0; k < f; ++k) expanded.push_back(std::to_string(x));
        }
        // If every frequency came out 0 there is no expanded list to compare with; that input is
        // an error case, covered in Failures.
        if (expanded.empty()) continue;
        const Quartiles w = weighted_quartiles_of(list(data), list(freq));
        const Quartiles p = quartiles_of(list(expanded));
        EXPECT_TRUE(valuetest::same_number(w.q1, p.q1)) << "trial " << trial;
        EXPECT_TRUE(valuetest::same_number(w.med, p.med)) << "trial " << trial;
        EXPECT_TRUE(valuetest::same_number(w.q3, p.q3)) << "trial " << trial;
    }
    // The stated case: 1, 2, 3 with frequencies 2, 0, 2 as 1, 1, 3, 3.
    const Quartiles q = weighted_quartiles_of(list({"1", "2", "3"}), list({"2", "0", "2"}));
    // Both rules give these quartiles for 1, 1, 3, 3, so the rule left set by the last trial does
    // not matter. The median is (1 + 3) / 2 = 2, a value whose own frequency is 0.
    EXPECT_TRUE(is(q.q1, "1"));
    EXPECT_TRUE(is(q.med, "2"));
    EXPECT_TRUE(is(q.q3, "3"));
}

TEST_F(ListQuartiles, RealWeights) {
    // The total weight is 1 and the first element ends exactly at half of it, so the median is the
    // midpoint of 1 and 2.
    const Quartiles q = weighted_quartiles_of(list({"1", "2"}), list({"0.5", "0.5"}));
    EXPECT_TRUE(is(q.q1, "1"));
    EXPECT_TRUE(is(q.med, "1.5"));
    EXPECT_TRUE(is(q.q3, "2"));
    // 100000 is no whole count but a valid weight.
    const Quartiles big = weighted_quartiles_of(list({"1", "2", "3"}), list({"100000", "1", "1"}));
    // Half of the total weight 100002 is 50001, which falls well inside the first element.
    EXPECT_TRUE(is(big.med, "1"));
}

TEST_F(ListQuartiles, Failures) {
    struct Case {
        std::vector<std::string> data, freq;
        uint16_t code;
    };
    // In order: weights that are all zero, a negative weight, a weight that is too large, a
    // complex data element, and lists of unequal length. Each must give the same code from all
    // three workers.
    const Case cases[] = {
        {{"1", "2"}, {"0", "0"}, CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {{"1", "2", "3"}, {"1", "-1", "2"}, CALC_ERR_DOMAIN},
        {{"1", "2"}, {"1", "1E10"}, CALC_ERR_MATH},
        {{"1", "2i", "3"}, {"1", "2", "3"}, CALC_ERR_COMPLEX_IN_LIST},
        {{"1", "2", "3"}, {"1", "2"}, CALC_ERR_DIMENSION},
    };
    for (const Case& c : cases) {
        const Quartiles q = weighted_quartiles_of(list(c.data), list(c.freq));
        EXPECT_TRUE(has_error_code(q.q1, c.code)) << c.code;
        EXPECT_TRUE(has_error_code(q.med, c.code)) << c.code;
        EXPECT_TRUE(has_error_code(q.q3, c.code)) << c.code;
    }
    CalcValue out{};
    EXPECT_EQ(lstat_list_median(list({}), out), 0);
    EXPECT_TRUE(has_error_code(out, CALC_ERR_DIMENSION));
    // The same out still holds the dimension error from the call above, so the different code
    // checked next proves that it was overwritten.
    EXPECT_EQ(lstat_list_q1(list({"1", "i"}), out), 0);
    EXPECT_TRUE(has_error_code(out, CALC_ERR_COMPLEX_IN_LIST));
}

// The oracle: the halves' medians ("Std") and the values at ⌈N/4⌉, ⌈3N/4⌉ ("OnData").
long double median_of(const std::vector<long double>& s, size_t a, size_t b) {
    // The range is half-open, [a, b), must be sorted and must not be empty. With a = 0 and b = 4
    // it averages s[1] and s[2].
    const size_t n = b - a;
    return n % 2 != 0 ? s[a + n / 2] : (s[a + n / 2 - 1] + s[a + n / 2]) / 2;
}

TEST_F(ListQuartiles, RandomListsAgreeWithSortedOracle) {
    std::mt19937_64 rng(3581);
    std::uniform_real_distribution<double> value(-1e3, 1e3);
    for (int trial = 0; trial < 40; ++trial) {
        const uint8_t rule = static_cast<uint8_t>(trial % 2);
        system_state.q1q3_type = rule;
        // At least four elements, so neither half is ever empty in median_of.
        const size_t n = 4 + rng() % 300;
        std::vector<double> xs(n);
        for (double& x : xs) x = value(rng);
        auto s = stattest::held(xs);
        std::sort(s.begin(), s.end());
        const long double med = median_of(s, 0, n);
        // For odd n the middle element belongs to neither half: n = 9 gives [0, 4) and [5, 9).
        long double q1 = median_of(s, 0, n / 2);
        long double q3 = median_of(s, n - n / 2, n);
        if (rule == 1) {
            // Integer form of the ceiling, less one for the zero-based index: n = 9 gives 12 / 4 -
            // 1 = 2 and 30 / 4 - 1 = 6, the 3rd and 7th values.
            q1 = s[(n + 3) / 4 - 1];
            q3 = s[(3 * n + 3) / 4 - 1];
        }
        const Quartiles q = quartiles_of(stattest::list_of(xs));
        EXPECT_TRUE(stattest::near12(cn_of(q.q1), q1, 1e-10L)) << n;
        EXPECT_TRUE(stattest::near12(cn_of(q.med), med, 1e-10L)) << n;
        EXPECT_TRUE(stattest::near12(cn_of(q.q3), q3, 1e-10L)) << n;
    }
}

}  // namespace
