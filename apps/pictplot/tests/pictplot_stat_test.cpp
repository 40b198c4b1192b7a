// Statistics on the plotted points: ranges of the point lists copied into the temporary lists
// (short lists, error values at the end and in the middle, the 999 limit), the calculation
// setup and its frequency rule, a regression over the points checked against the exact line,
// the graph slots prepared from the default records, the colour bytes of the extensions, and
// the temporary lists gone after the clean-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "apps/pictplot/pictplot_stat.h"
#include "number/calc_value.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "testsupport/calc_state.h"

namespace {

bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

CalcValue value(const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    return v;
}

// Point list `list` (PGRAPH0..3) holding the numbers.
void point_list(int list, std::initializer_list<const char*> numbers) {
    (void)item_list_delete(ITEM_LIST_CODE_PGRAPH, list);
    for (const char* n : numbers) {
        const CalcValue v = value(std::string(n) == "err" ? gnum_error(16) : gnum_text(n));
        ASSERT_EQ(item_list_write_value(&v, ITEM_LIST_CODE_PGRAPH, list, 0), 0);
    }
}

// Element i of the engine's list number (a temporary list) as a number.
BcdNumber temp_element(int32_t engine_number, uint32_t i) {
    CalcValue v{};
    EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_STAT, engine_number - STAT_LIST_TEMP_BASE, i),
              0);
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

uint16_t temp_length(int n) {
    return item_list_length(ITEM_LIST_CODE_STAT, pictplot_temp_list(n) - STAT_LIST_TEMP_BASE);
}

class PictPlotStatTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
};

TEST_F(PictPlotStatTest, RangesCopiedOrRefusedWhole) {
    point_list(0, {"1", "2", "3"});
    point_list(1, {"4", "err", "6", "err"});
    struct Case {
        CellRange range;
        int result;
        uint16_t length;    // of the temporary list afterwards
        const char* marks;  // of elements 1..4
    } cases[] = {
        {{0, 1, 0, 5}, 4, 0, "1110"},   // elements 4 and 5 do not exist
        {{0, 2, 0, 3}, 0, 2, "0110"},   // elements 2..3
        {{1, 1, 0, 3}, 0, 3, "1010"},   // an error value in the middle is copied
        {{1, 1, 0, 4}, 16, 0, "1010"},  // one at the end is the result
        {{1, 2, 0, 2}, 16, 0, "0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictplot_list_to_temp(c.range, PICTPLOT_TEMP_CALC_X, 0), c.result)
            << c.range.first_column << " " << c.range.first_row << ".." << c.range.last_row;
        EXPECT_EQ(temp_length(PICTPLOT_TEMP_CALC_X), c.length);
        std::string marks;
        for (int i = 0; i < 4; ++i) marks += static_cast<char>('0' + pictplot_range_marks[i]);
        EXPECT_EQ(marks, c.marks);
    }
    // With attributes the copy gets its companion; without none.
    ASSERT_EQ(pictplot_list_to_temp({0, 1, 0, 3}, PICTPLOT_TEMP_CALC_Y, 1), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 147), 3);
    char name[16] = {};
    item_list_name(ITEM_LIST_CODE_STAT, 147, name);
    EXPECT_STREQ(name, "STAT147");
}

TEST_F(PictPlotStatTest, RangeStopsAtElement999) {
    const CalcValue one = value(gnum_int(1));
    ASSERT_EQ(item_list_create_filled(one, ITEM_LIST_CODE_PGRAPH, 2, 999), 0);
    const CalcValue last = value(gnum_int(42));
    ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_PGRAPH, 2, 999, last), 0);
    ASSERT_EQ(pictplot_list_to_temp({2, 990, 0, 1005}, PICTPLOT_TEMP_CALC_X, 0), 0);
    EXPECT_EQ(temp_length(PICTPLOT_TEMP_CALC_X), 10);
    EXPECT_TRUE(same(temp_element(pictplot_temp_list(PICTPLOT_TEMP_CALC_X), 10), gnum_int(42)));
    EXPECT_EQ(pictplot_range_marks[998], 1);
    EXPECT_EQ(pictplot_range_marks[988], 0);
}

TEST_F(PictPlotStatTest, CalculationSetupAndFrequencyRule) {
    point_list(0, {"1", "2", "3"});
    point_list(2, {"5", "7", "9"});
    point_list(3, {"1", "1", "2"});
    struct Case {
        int16_t type;
        CellRange freq;
        bool frequency_named;
    } cases[] = {
        {9, {3, 1, 0, 3}, true},  {17, {3, 1, 0, 3}, false}, {18, {3, 1, 0, 3}, false},
        {9, {0, 0, 0, 0}, false}, {21, {3, 1, 0, 3}, true},
    };
    for (const Case& c : cases) {
        StatCalcCond cond = pictplot_sc_cnd_defaults();
        cond.calc_type = c.type;
        cond.var2_x = {0, 1, 0, 3};
        cond.var2_y = {2, 1, 2, 3};
        cond.var2_freq = c.freq;
        StatCalcRecord setup{};
        ASSERT_EQ(pictplot_cond_lists_load(cond, setup), 0) << c.type;
        EXPECT_EQ(setup.type, c.type);
        EXPECT_EQ(setup.x2, pictplot_temp_list(46));
        EXPECT_EQ(setup.y2, pictplot_temp_list(47));
        EXPECT_EQ(setup.f2, c.frequency_named ? pictplot_temp_list(48) : 0) << c.type;
        EXPECT_TRUE(same(temp_element(setup.y2, 3), gnum_int(9)));
    }
    // A frequency range that cannot be copied counts only when it is used.
    StatCalcCond cond = pictplot_sc_cnd_defaults();
    cond.var2_x = {0, 1, 0, 3};
    cond.var2_y = {2, 1, 2, 3};
    cond.var2_freq = {3, 1, 0, 9};
    StatCalcRecord setup{};
    EXPECT_EQ(pictplot_cond_lists_load(cond, setup), 4);
    cond.calc_type = 17;
    EXPECT_EQ(pictplot_cond_lists_load(cond, setup), 0);
}

TEST_F(PictPlotStatTest, LinearRegressionOverThePoints) {
    // T = 3X - 1 exactly: a = 3, b = -1, r = 1.
    point_list(0, {"1", "2", "3", "4", "5"});
    point_list(2, {"2", "5", "8", "11", "14"});
    EXPECT_EQ(pictplot_stat_calc(), 4) << "no conditions stored yet";
    ASSERT_EQ(pictplot_sc_cnd_default(), 0);  // type 9 over X 1..5 and T 1..5
    ASSERT_EQ(pictplot_stat_calc(), 0);
    const char* expected[] = {"3", "-1", "1", "1"};
    for (uint32_t i = 1; i <= 4; ++i) {
        CalcValue v{};
        ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_STATV, 0, i), 0);
        BcdNumber n{};
        std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
        EXPECT_TRUE(same(gnum_clean(n), gnum_text(expected[i - 1]))) << i;
    }
}

TEST_F(PictPlotStatTest, SlotsFromTheDefaultRecords) {
    point_list(0, {"1", "2", "3", "4", "5"});
    point_list(1, {"10", "20", "30", "40", "50"});
    StatGraphRecord records[PICTPLOT_STAT_GRAPHS];
    for (int k = 0; k < PICTPLOT_STAT_GRAPHS; ++k) records[k] = pictplot_sg_record_default(k);
    records[4].draw = 1;  // graph functions on
    PictPlotGraphExt extensions[PICTPLOT_STAT_GRAPHS];
    pictplot_sg_ext_defaults(extensions);
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    StatGraphListExt ext[SGRAPH_SLOTS] = {};
    ASSERT_EQ(pictplot_sg_slots_prepare(graph, ext, records, extensions), 0);
    for (int k = 0; k < SGRAPH_DRAWN_SLOTS; ++k) {
        EXPECT_EQ(graph[k].draw, k == 1 ? 1 : 0) << k;
        EXPECT_EQ(graph[k].type, 1);
        EXPECT_EQ(graph[k].mark, 2);
        EXPECT_EQ(graph[k].x_list, pictplot_temp_list(49 + 3 * k));
        EXPECT_EQ(graph[k].y_list, pictplot_temp_list(50 + 3 * k));
        EXPECT_EQ(graph[k].frequency_list, 0);
    }
    EXPECT_EQ(graph[4].draw, 1);
    EXPECT_EQ(temp_length(52), 5);
    EXPECT_EQ(temp_length(53), 5);
    EXPECT_EQ(temp_length(49), 0) << "slots that are off copy nothing";
    EXPECT_TRUE(same(temp_element(graph[1].y_list, 5), gnum_int(50)));

    int ran = 0;
    graph[1].type = SGRAPH_LINEAR;
    ASSERT_EQ(pictplot_regression_run(ran, ext, graph), 0);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(pictplot_regression_run(ran, nullptr, graph), 30);

    pictplot_temp_lists_delete();
    for (int n = PICTPLOT_TEMP_FIRST; n <= PICTPLOT_TEMP_LAST; ++n) EXPECT_EQ(temp_length(n), 0);
}

TEST_F(PictPlotStatTest, ExtensionColoursAsTheEngineKeepsThem) {
    PictPlotGraphExt extensions[PICTPLOT_STAT_GRAPHS];
    pictplot_sg_ext_defaults(extensions);
    StatGraphListExt ext{};
    pictplot_ext_colours_to_style(extensions[0], ext);
    std::string s;
    char buf[4];
    for (int i = 0; i < 14; ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", ext.style[i]);
        s += buf;
    }
    // The second half is the engine's own default colour bytes for these graphs.
    EXPECT_EQ(s, "00 01 00 74 41 03 10 01 40 01 20 01 10 01 ");
}

}  // namespace
