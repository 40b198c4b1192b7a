// The sorted insert and the extremes over a graph slot's temporary lists, as tables of cases:
// the outlier lists of a box plot grow ascending without repeats, and the extremes of STAT(10s)
// and STAT(10s+1) are taken over as many elements as STAT(10s) has.
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>

#include <initializer_list>
#include <vector>

#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/number_forms.h"
#include "statlib/list_mode.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/calc_state.h"
#include "testsupport/values.h"

namespace {

class SlotLists : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

std::vector<int> elements(int32_t list) {
    std::vector<int> out;
    for (int32_t i = 1; i <= stat_list_size(list); ++i) {
        BcdNumber v{};
        if (stat_list_element_read(static_cast<uint32_t>(i), v, list) != 0) return {-999};
        int k = -100;
        while (k <= 100 && !gnum_eq(v, gnum_int(k))) ++k;
        out.push_back(k);
    }
    return out;
}

void fill(int32_t list, std::initializer_list<int> values) {
    ASSERT_EQ(stat_list_create(list, static_cast<uint16_t>(values.size())), 0);
    uint32_t i = 1;
    for (const int v : values) ASSERT_EQ(stat_list_element_write(list, i++, gnum_int(v)), 0);
}

TEST_F(SlotLists, SortedInsertKeepsTheListAscendingWithoutRepeats) {
    const struct {
        std::vector<int> inserted;
        std::vector<int> expected;
    } cases[] = {
        {{5}, {5}},
        {{5, 3, 9, 7}, {3, 5, 7, 9}},
        {{4, 4, 2, 4, 2}, {2, 4}},
        {{-1, -7, 0}, {-7, -1, 0}},
    };
    const int32_t list = sgraph_slot_list(2, 1);
    for (const auto& c : cases) {
        stat_list_delete(list);
        for (const int v : c.inserted) ASSERT_EQ(sgraph_sorted_insert(gnum_int(v), list), 0);
        EXPECT_EQ(elements(list), c.expected) << c.inserted.size();
    }
}

TEST_F(SlotLists, ExtremesOfTheSlotLists) {
    fill(sgraph_slot_list(1, 0), {4, -2, 9});
    // STAT(11) is longer: its fourth element lies beyond the count of STAT(10).
    fill(sgraph_slot_list(1, 1), {7, 3, 5, -50});
    const struct {
        int selector;
        int code;
        int value;
    } cases[] = {{0, 0, -2},
                 {1, 0, 9},
                 {10, 0, 3},
                 {11, 0, 7},
                 {2, CALC_ERR_CONDITION, 0},
                 {20, CALC_ERR_CONDITION, 0}};
    for (const auto& c : cases) {
        BcdNumber out{};
        EXPECT_EQ(sgraph_slot_list_extreme(1, out, c.selector), c.code) << c.selector;
        if (c.code == 0) {
            EXPECT_TRUE(gnum_eq(out, gnum_int(c.value))) << c.selector;
        }
    }
}

// c between a and b, both ends included, whichever of them is the larger.
TEST_F(SlotLists, ValueBetweenEitherOrder) {
    const struct {
        int a, b, c, expected;
    } cases[] = {{1, 5, 3, 1}, {5, 1, 3, 1}, {1, 5, 1, 1}, {1, 5, 5, 1}, {5, 1, 5, 1},
                 {1, 5, 0, 0}, {5, 1, 6, 0}, {2, 2, 2, 1}, {2, 2, 3, 0}, {-3, -7, -5, 1}};
    for (const auto& k : cases) {
        EXPECT_EQ(sgraph_value_between(gnum_int(k.a), gnum_int(k.b), gnum_int(k.c)), k.expected)
            << k.a << " " << k.b << " " << k.c;
    }
}

// The normal probability plot's lists: the data sorted, and for rank i of n the statistics
// library's normal score of (2i - 1)/(2n), digit for digit (4 data: the quantiles of 0.125,
// 0.375, 0.625 and 0.875); an empty data list leaves the slot empty with 77.
TEST_F(SlotLists, NormalPlotScoresAreTheLibrarysScores) {
    fill(1, {9, 2, 7, 4});
    StatGraphListRecord g{1, SGRAPH_NPPLOT, 1, 0, 0, 0, 0};
    ASSERT_EQ(sgraph_npplot_lists_make(g, 2), 0);
    EXPECT_EQ(elements(sgraph_slot_list(2, 0)), (std::vector<int>{2, 4, 7, 9}));
    ASSERT_EQ(stat_list_size(sgraph_slot_list(2, 1)), 4);
    const boost::math::normal standard;
    for (int i = 1; i <= 4; ++i) {
        BcdNumber score{};
        ASSERT_EQ(stat_list_element_read(static_cast<uint32_t>(i), score, sgraph_slot_list(2, 1)),
                  0);
        BcdNumber p{};
        ASSERT_EQ(lstat_plot_position(p, 4, i), 0);
        BcdNumber expected{};
        ASSERT_EQ(lstat_normal_quantile(expected, p), 0);
        EXPECT_TRUE(gnum_eq(score, expected)) << i;
        EXPECT_NEAR(to_double(score), boost::math::quantile(standard, (2.0 * i - 1) / 8), 1e-7)
            << i;
    }
    ASSERT_EQ(stat_list_create(3, 0), 0);
    g.x_list = 3;
    EXPECT_EQ(sgraph_npplot_lists_make(g, 2), CALC_ERR_NO_DATA);
    EXPECT_EQ(stat_list_size(sgraph_slot_list(2, 0)), 0);
}

}  // namespace
