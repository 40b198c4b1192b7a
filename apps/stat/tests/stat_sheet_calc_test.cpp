// The calculations on the Spreadsheet's cell ranges: the settings' ranges copied into the lists
// the calculations read (List 27 .. 31 of the current file), the one-variable, two-variable and
// regression results in STATV0, the frequency range left out of SinReg, and an empty cell
// refused with nothing kept. Values are hand-worked sums and the least-squares line of the
// four points that the list editor's tests use. Also: the Y= switch of slot 4 in the
// Spreadsheet's own records.
#include <gtest/gtest.h>

#include <cstring>

#include "base/running_app.h"
#include "engines/sgraph/sgraph_hist_pair.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/sgraph_settings.h"
#include "engines/sgraph/stat_calc.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_stat_items.h"
#include "storage/sheet/sheet_store.h"
#include "storage/stat_conditions.h"
#include "testsupport/app_profiles.h"
#include "testsupport/calc_state.h"

namespace {

CellRange column(int c, int first, int last) {
    return CellRange{static_cast<uint16_t>(c), static_cast<uint16_t>(first),
                     static_cast<uint16_t>(c), static_cast<uint16_t>(last)};
}

BcdNumber result(uint32_t k) {
    CalcValue v{};
    EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_STATV, 0, k), 0) << "STATV0 element " << k;
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return n;
}

::testing::AssertionResult near(const BcdNumber& a, const char* expected) {
    const BcdNumber b = gnum_text(expected);
    const BcdNumber t = gnum_text("1E-12");
    const BcdNumber bound = gnum_is_zero(b) ? t : gnum_mul(gnum_abs(b), t);
    if (!number_is_error(a) && gnum_le(gnum_abs(gnum_sub(a, b)), bound)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "value differs from " << expected;
}

class SheetCalc : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        std::strcpy(running_app_folder, FOLDER_SSHEET);
        char name[9] = "SHEET";
        ASSERT_EQ(sheet_item_create(name), 1);
        ASSERT_EQ(sheet_current_name_set(name), 1);
        sheet_current_select(name);
    }
    void TearDown() override { reset_calculator_state(); }
    // Column c from row 1 down.
    void cells(int c, std::initializer_list<const char*> values) {
        int row = 1;
        for (const char* v : values) {
            ASSERT_EQ(sheet_cell_store_value(row++, "", c, number_stored_from_text(v)), 0);
        }
    }
    void settings(int16_t type, CellRange x1, CellRange f1, CellRange x2, CellRange y2,
                  CellRange f2) {
        ASSERT_EQ(sheet_sc_cnd_write(StatCalcCond{type, x1, f1, x2, y2, f2}), 0);
    }
};

TEST_F(SheetCalc, OneVariableWithAndWithoutFrequencies) {
    cells(1, {"2", "4", "4", "5"});
    cells(2, {"1", "1", "1", "3"});
    const CellRange none{};
    settings(STAT_CALC_ONE_VARIABLE, column(1, 1, 4), none, column(1, 1, 4), column(2, 1, 4), none);
    ASSERT_EQ(sgraph_onevar_run_sheet(), 0);
    EXPECT_TRUE(near(result(1), "4"));     // n
    EXPECT_TRUE(near(result(2), "3.75"));  // x̄
    EXPECT_TRUE(near(result(4), "61"));    // Σx²
    // B1:B4 as frequencies, typed bottom-up: 2 + 4 + 4 + 3·5 = 25 over 6.
    settings(STAT_CALC_ONE_VARIABLE, column(1, 1, 4), column(2, 4, 1), column(1, 1, 4),
             column(2, 1, 4), none);
    ASSERT_EQ(sgraph_onevar_run_sheet(), 0);
    EXPECT_TRUE(near(result(1), "6"));
    EXPECT_TRUE(near(result(3), "25"));
    EXPECT_TRUE(near(result(2), "4.1666666666666667"));
}

TEST_F(SheetCalc, LinearRegressionAndTwoVariable) {
    cells(1, {"1", "2", "3", "4"});
    cells(2, {"2", "4", "5", "8"});
    const CellRange none{};
    settings(9, column(1, 1, 4), none, column(1, 1, 4), column(2, 1, 4), none);
    ASSERT_EQ(sgraph_regression_run_sheet(), 0);
    EXPECT_TRUE(near(result(1), "1.9"));
    EXPECT_TRUE(near(result(2), "0"));
    EXPECT_TRUE(near(result(3), "0.9811557810392123"));
    settings(STAT_CALC_TWO_VARIABLE, column(1, 1, 4), none, column(1, 1, 4), column(2, 1, 4), none);
    ASSERT_EQ(sgraph_twovar_run_sheet(), 0);
    EXPECT_TRUE(near(result(1), "4"));   // n
    EXPECT_TRUE(near(result(9), "57"));  // Σxy = 2 + 8 + 15 + 32
}

TEST_F(SheetCalc, ListsNamedByTheSettings) {
    cells(1, {"1", "2", "3"});
    cells(2, {"1", "2", "3"});
    cells(3, {"1", "1", "1"});
    struct Case {
        int16_t type;
        int one_variable;
        bool frequency_set;
        uint16_t f1;
        uint16_t f2;
    } cases[] = {
        {STAT_CALC_ONE_VARIABLE, 1, false, 0, 0},
        {STAT_CALC_ONE_VARIABLE, 1, true, STAT_SHEET_ONE_FREQ, 0},
        {9, 0, true, 0, STAT_SHEET_TWO_FREQ},
        {9, 0, false, 0, 0},
        {17, 0, true, 0, 0},  // SinReg takes no frequencies
        {18, 0, true, 0, 0},  // nor LogisticReg
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const CellRange f = c.frequency_set ? column(3, 1, 3) : CellRange{};
        const StatCalcCond cond{c.type, column(1, 1, 3), f, column(1, 1, 3), column(2, 1, 3), f};
        StatCalcRecord record{};
        ASSERT_EQ(sgraph_sheet_calc_lists(cond, record, c.one_variable), 0);
        EXPECT_EQ(record.type, c.type);
        EXPECT_EQ(record.f1, c.f1);
        EXPECT_EQ(record.f2, c.f2);
        if (c.one_variable != 0) {
            EXPECT_EQ(record.x1, STAT_SHEET_ONE_X);
            EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, STAT_SHEET_ONE_X), 3);
        } else {
            EXPECT_EQ(record.x2, STAT_SHEET_TWO_X);
            EXPECT_EQ(record.y2, STAT_SHEET_TWO_Y);
            EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, STAT_SHEET_TWO_Y), 3);
        }
    }
}

TEST_F(SheetCalc, AnEmptyCellIsNoDataAndKeepsNoResults) {
    cells(1, {"1", "2", "3"});
    const CellRange none{};
    settings(STAT_CALC_ONE_VARIABLE, column(1, 1, 3), none, column(1, 1, 3), column(1, 1, 3), none);
    ASSERT_EQ(sgraph_onevar_run_sheet(), 0);
    ASSERT_GT(item_list_length(ITEM_LIST_CODE_STATV, 0), 0);
    settings(STAT_CALC_ONE_VARIABLE, column(1, 1, 5), none, column(1, 1, 3), column(1, 1, 3), none);
    EXPECT_EQ(sgraph_onevar_run_sheet(), CALC_ERR_NO_DATA);  // A4 is empty
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 0), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, 1), 0);
    // Settings that cannot be read: Memory ERROR.
    reset_calculator_state();
    EXPECT_EQ(sgraph_twovar_run_sheet(), CALC_ERR_MEMORY);
}

}  // namespace

namespace {

// For the Spreadsheet, the Y= functions over its graphs are switched on in its own item.
TEST_F(SheetCalc, SlotFourEnableWritesTheSheetsRecords) {
    ASSERT_EQ(sheet_sg_cnd_default(), 0);
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    EXPECT_EQ(sgraph_slot4_enable(test_app_profile(FOLDER_SSHEET), graph), 0);
    StatGraphRecord cells[SHEET_STAT_GRAPHS] = {};
    ASSERT_EQ(sheet_sg_cnd_read(nullptr, cells), 0);
    EXPECT_EQ(cells[4].draw, 1);
    EXPECT_EQ(cells[1].draw, 1) << "the others as they were";
    EXPECT_EQ(cells[2].draw, 0);
    StatGraphListRecord stat[SGRAPH_SLOTS] = {};
    if (item_statgraph_cond_read(reinterpret_cast<uint8_t*>(stat)) == 0) {
        EXPECT_EQ(stat[4].draw, 0) << "the STAT records stay as they were";
    }
}

// The histogram interval is kept where the profile's application keeps its statistical graphs:
// the Spreadsheet's in its own item alone, every other's in "G_CND" (which passes it on to the
// Spreadsheet's item, so that the classes agree across the applications).
TEST_F(SheetCalc, HistogramIntervalGoesWhereTheProfileKeepsItsGraphs) {
    const struct {
        const char* app;
        bool in_sheet;
    } cases[] = {{FOLDER_SSHEET, true}, {FOLDER_STAT, false}, {FOLDER_PICTPLT, false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        BcdNumber start{};
        BcdNumber width{};
        // Both places start from another interval.
        ASSERT_EQ(sheet_sg_cnd_fix_limits(gnum_text("1"), gnum_text("1"), 1, 0), 0);
        ASSERT_EQ(item_statgraph_cond_repair(gnum_text("1"), gnum_text("1"), 0), 0);
        ASSERT_EQ(sheet_sg_cnd_pair_read(start, width), 0);
        ASSERT_TRUE(gnum_eq(start, gnum_text("1")));
        const GraphProfile& profile = test_app_profile(c.app);
        ASSERT_EQ(sgraph_hist_pair_store(profile, gnum_text("3"), gnum_text("0.5")), 0);
        ASSERT_EQ(sgraph_hist_pair_read(profile, start, width), 0);
        EXPECT_TRUE(gnum_eq(start, gnum_text("3")));
        EXPECT_TRUE(gnum_eq(width, gnum_text("0.5")));
        BcdNumber sheet_start{};
        BcdNumber sheet_width{};
        ASSERT_EQ(sheet_sg_cnd_pair_read(sheet_start, sheet_width), 0);
        BcdNumber stat_start{};
        BcdNumber stat_width{};
        ASSERT_EQ(item_statgraph_cond_head_read(stat_start, stat_width), 0);
        EXPECT_TRUE(gnum_eq(sheet_start, gnum_text("3")));
        EXPECT_EQ(gnum_eq(stat_start, gnum_text("3")), !c.in_sheet);
    }
}

}  // namespace
