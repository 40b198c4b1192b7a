// The mode and the normal probability scores on lists in main memory: the stated cases, the
// failures, and the scores against Boost.Math's normal quantile.
#include "statlib/list_mode.h"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>

#include "statlib/tests/statlib_test_support.h"
#include "storage/list_items.h"

namespace {

using stattest::list;
using stattest::put;

// Items are numbered from 1, and only the real part of each is kept. An empty list gives an empty
// vector.
std::vector<double> read(int code, int n) {
    std::vector<double> out;
    const uint16_t count = item_list_length(code, n);
    for (uint32_t i = 1; i <= count; ++i) {
        CalcValue v{};
        EXPECT_EQ(item_list_read_pair(v, code, n, i), 0);
        out.push_back(valuetest::to_double(value_real_part(v)));
    }
    return out;
}

class ListMode : public stattest::StatTest {};

// The returned record carries the highest frequency as its real part, and the modes go in
// ascending order to list 0 of the current file. The elements 0.5 and 1/2 count as one value, and
// a negative frequency is accepted in the last case.
TEST_F(ListMode, ModesAndTheirFrequency) {
    struct Case {
        std::vector<std::string> data, freq;
        double top;
        std::vector<double> modes;
    };
    const Case cases[] = {
        {{"1", "2", "2", "3", "3"}, {}, 2, {2, 3}},
        {{"5", "7", "9"}, {"2", "1", "2"}, 2, {5, 9}},
        {{"4"}, {}, 1, {4}},
        {{"3", "0.5", "1/2"}, {}, 2, {0.5}},
        {{"1", "2", "3"}, {"0.5", "-1", "1.5"}, 1.5, {3}},
    };
    for (const Case& c : cases) {
        put(1, c.data);
        if (!c.freq.empty()) put(2, c.freq);
        CalcValue record{};
        // A frequency list number of 0 means that each element counts once, so the contents left
        // in list 2 by an earlier case play no part.
        ASSERT_EQ(lstat_mode(record, 1, c.freq.empty() ? 0 : 2), 0);
        EXPECT_DOUBLE_EQ(valuetest::to_double(value_real_part(record)), c.top);
        // The whole list is compared, so modes left over from the previous case would fail the
        // test.
        EXPECT_EQ(read(ITEM_LIST_CODE_CURRENT_FILE, 0), c.modes);
    }
}

TEST_F(ListMode, ModeFailures) {
    CalcValue record{};
    // List 5 has not been filled. The code is returned and also stored in the record as an error
    // value.
    EXPECT_EQ(lstat_mode(record, 5, 0), CALC_ERR_NO_DATA);
    EXPECT_EQ(value_error_code(record), CALC_ERR_NO_DATA);
    put(1, {"1", "2"});
    // These frequencies sum to 0, while 0.5, -1 and 1.5 in the test above sum to 1 and are
    // accepted.
    put(2, {"1", "-1"});
    EXPECT_EQ(lstat_mode(record, 1, 2), CALC_ERR_NOT_ENOUGH_ELEMENTS);
    put(3, {"1"});
    EXPECT_EQ(lstat_mode(record, 1, 3), CALC_ERR_DIMENSION);
    put(4, {"1", "2i"});
    EXPECT_EQ(lstat_mode(record, 4, 0), CALC_ERR_COMPLEX_IN_LIST);
}

TEST_F(ListMode, NormalScoresAgreeWithTheNormalQuantile) {
    put(1, {"7"});
    // List 1 is the source, 10 receives the sorted data and 11 the scores. A single element has p
    // = (2 × 1 - 1) / 2 = 0.5, whose quantile is exactly 0.
    ASSERT_EQ(lstat_normal_scores(10, 1, 11), 0);
    EXPECT_EQ(read(ITEM_LIST_CODE_STAT, 11), (std::vector<double>{0}));
    put(1, {"9", "4"});
    ASSERT_EQ(lstat_normal_scores(10, 1, 11), 0);
    EXPECT_EQ(read(ITEM_LIST_CODE_STAT, 10), (std::vector<double>{4, 9}));
    // Two elements have p = 0.25 and 0.75, so the scores must be mirror images with the negative
    // one first.
    const auto two = read(ITEM_LIST_CODE_STAT, 11);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_LT(two[0], 0);
    EXPECT_DOUBLE_EQ(two[0], -two[1]);
    const boost::math::normal standard;
    for (int n : {5, 40}) {
        std::vector<std::string> data;
        // Since 7 has no common factor with 5 or 40, this yields each number from 0 to n - 1 once,
        // out of order and without ties.
        for (int i = 0; i < n; ++i) data.push_back(std::to_string((i * 7) % n));
        put(1, data);
        ASSERT_EQ(lstat_normal_scores(20, 1, 21), 0);
        const auto scores = read(ITEM_LIST_CODE_STAT, 21);
        ASSERT_EQ(scores.size(), static_cast<size_t>(n));
        for (int i = 1; i <= n; ++i) {
            // For n = 5 the first score belongs to p = 1/10, a quantile of about -1.2816.
            const double p = (2.0 * i - 1) / (2.0 * n);
            // The eleven-term approximation is good to about eight digits.
            EXPECT_NEAR(scores[i - 1], boost::math::quantile(standard, p), 1e-7) << n << " " << i;
        }
    }
    put(4, {"1", "2i"});
    EXPECT_EQ(lstat_normal_scores(10, 4, 11), CALC_ERR_COMPLEX_IN_LIST);
    BcdNumber z{};
    EXPECT_EQ(lstat_normal_quantile(z, cn_from_text("1.5")), CALC_ERR_MATH);
}

}  // namespace
