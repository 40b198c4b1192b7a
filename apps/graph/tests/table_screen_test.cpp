// The Table application through the headless calculator: the table built from the range (row
// counts, the refused ranges, a negated step written back), its values and error cells, the
// row commands, editing an x value, copying a column into a list, and the Table Setting screen.
// Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "engines/graph/table/gtable_compute.h"
#include "eval/eval_core.h"
#include "number/number_forms.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/memory_fill.h"
#include "testsupport/test_output.h"

namespace {

BcdNumber cell(int row, int column) {
    CalcValue value{};
    if (item_matrix_read_element(ITEM_MATRIX_GRAPHTBL, value, row, column, ITEM_MATRIX) != 0)
        return gnum_error(99);
    BcdNumber out{};
    std::memcpy(out.bytes, value.bytes, sizeof out.bytes);
    return out;
}

int rows_of_table() {
    uint16_t rows = 0, columns = 0;
    if (item_matrix_dims(ITEM_MATRIX_GRAPHTBL, rows, columns, ITEM_MATRIX) != 0) return 0;
    return rows;
}

bool equals(const BcdNumber& a, int n) {
    return gnum_eq(a, gnum_int(n));
}

class TableApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("DOWN RIGHT RIGHT EXE"));  // Table
        ASSERT_EQ(launcher_app_index(), 6);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("table_") + info->name() + ".png"));
        calc.reset();
    }
    void range(const char* start, const char* end, const char* step) {
        ASSERT_EQ(gtable_range_write({gnum_text(start), gnum_text(end), gnum_text(step)}), 0);
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(TableApp, RowCountsOfTheRange) {
    ASSERT_TRUE(calc->type("XTT X2 EXE"));
    struct Case {
        const char* start;
        const char* end;
        const char* step;
        int rows;  // 0: refused with Invalid Setting
    };
    const Case cases[] = {
        {"0", "1", "0.00101", 991}, {"0", "1", "0.001", 0},  // 1001 rows
        {"1", "5", "1", 5},         {"1", "5", "-1", 5},     // the step is turned round
        {"0", "998", "1", 999},     {"0", "999", "1", 0},
        {"0", "1E99", "1", 0},  // outside -1E98..1E98
        {"3", "3", "1", 1},
    };
    for (const Case& c : cases) {
        range(c.start, c.end, c.step);
        ASSERT_TRUE(calc->type("F6"));  // TABLE
        EXPECT_EQ(rows_of_table(), c.rows) << c.start << ".." << c.end << " step " << c.step;
        ASSERT_TRUE(calc->type(c.rows == 0 ? "EXIT" : "EXIT"));
    }
    GtableRange stored{};
    ASSERT_EQ(gtable_range_read(stored), 0);
    EXPECT_TRUE(gnum_eq(stored.step, gnum_int(1)));
}

TEST_F(TableApp, ValuesErrorsAndRowCommands) {
    ASSERT_TRUE(calc->type("XTT X2 EXE 1 / XTT EXE"));  // Y1 = X², Y2 = 1/X
    range("-2", "2", "1");
    ASSERT_TRUE(calc->type("F6"));
    ASSERT_EQ(rows_of_table(), 5);
    EXPECT_TRUE(equals(cell(1, 1), -2));
    EXPECT_TRUE(equals(cell(1, 2), 4));
    EXPECT_TRUE(equals(cell(5, 2), 4));
    EXPECT_TRUE(number_is_error(cell(3, 3))) << "1/0 stays in its cell as an error value";
    EXPECT_TRUE(equals(cell(4, 3), 1));
    calc->save_png(test_output_path("table_values.png"));
    // ROW, INSERT on row 1 duplicates it; ADD on it puts another copy below.
    ASSERT_TRUE(calc->type("F3 F2"));
    EXPECT_EQ(rows_of_table(), 6);
    EXPECT_TRUE(equals(cell(1, 1), -2));
    EXPECT_TRUE(equals(cell(2, 1), -2));
    ASSERT_TRUE(calc->type("F1"));  // DELETE the row
    EXPECT_EQ(rows_of_table(), 5);
    ASSERT_TRUE(calc->type("EXIT"));
    // Typing a number on an x value replaces it and computes that row.
    ASSERT_TRUE(calc->type("DOWN 7 EXE"));
    EXPECT_TRUE(equals(cell(2, 1), 7));
    EXPECT_TRUE(equals(cell(2, 2), 49));
    EXPECT_TRUE(equals(cell(1, 2), 4)) << "other rows stay";
    // DELETE, F1: the table goes and the screen answers to the list.
    ASSERT_TRUE(calc->type("F2 F1"));
    EXPECT_EQ(rows_of_table(), 0);
}

// The value line under the table (display rows 168..191).
std::vector<uint16_t> value_line(const HeadlessCalculator& calc) {
    std::vector<uint16_t> out;
    for (int32_t y = 168; y < 192; ++y) {
        for (int32_t x = 0; x < 384; ++x) out.push_back(calc.pixel(x, y));
    }
    return out;
}

TEST_F(TableApp, FormatCommandsReformatTheValueLine) {
    ASSERT_TRUE(calc->type("XTT EXE"));  // Y1 = X
    range("12345", "12346", "1");
    ASSERT_TRUE(calc->type("F6"));
    const std::vector<uint16_t> plain = value_line(*calc);
    // OPTN: F3 steps the exponent down (12.345E3), again (12345E0): each press another text.
    ASSERT_TRUE(calc->type("OPTN F3"));
    const std::vector<uint16_t> first = value_line(*calc);
    calc->save_png(test_output_path("table_exponent_step.png"));
    ASSERT_TRUE(calc->type("F3"));
    const std::vector<uint16_t> second = value_line(*calc);
    EXPECT_NE(first, plain);
    EXPECT_NE(second, first);
    // F4 steps up from there; F2 shows degrees, minutes and seconds.
    ASSERT_TRUE(calc->type("F4"));
    EXPECT_NE(value_line(*calc), second);
    ASSERT_TRUE(calc->type("F2"));
    calc->save_png(test_output_path("table_dms.png"));
    EXPECT_NE(value_line(*calc), plain);
    // A cursor move shows the plain value of the new cell; back up, the first one again.
    ASSERT_TRUE(calc->type("DOWN UP"));
    EXPECT_EQ(value_line(*calc), plain);
    EXPECT_TRUE(equals(cell(1, 1), 12345)) << "the table keeps its values";
}

TEST_F(TableApp, ColumnToListKeepsTheValuesThatAreNotErrors) {
    ASSERT_TRUE(calc->type("1 / XTT EXE"));
    range("-2", "2", "1");
    ASSERT_TRUE(calc->type("F6 RIGHT"));
    ASSERT_EQ(gtable_column_to_list(3, 2, ITEM_MATRIX_GRAPHTBL), 0);
    EXPECT_EQ(item_list_length(0, 3), 4);
    CalcValue first{};
    ASSERT_EQ(item_list_read_pair(first, 0, 3, 1), 0);
    BcdNumber x{};
    std::memcpy(x.bytes, first.bytes, sizeof x.bytes);
    EXPECT_TRUE(gnum_eq(x, gnum_text("-0.5")));
}

// The column stored into a list that holds fewer elements, on a main memory that has no room for
// the new list even in the old one's place: 4, and the old list stays as it was.
TEST_F(TableApp, ColumnToListWithoutRoomKeepsTheOldList) {
    ASSERT_TRUE(calc->type("1 / XTT EXE"));
    range("-2", "2", "1");
    ASSERT_TRUE(calc->type("F6 RIGHT"));
    ASSERT_EQ(item_list_create(0, 3, 1), 0);
    CalcValue seven{};
    const BcdNumber n7 = gnum_int(7);
    std::memcpy(seven.bytes, n7.bytes, sizeof n7.bytes);
    ASSERT_EQ(item_list_write_element(0, 3, 1, seven), 0);
    leave_main_memory_free(8);  // the four values take 84 bytes, the old list gives back 48
    EXPECT_EQ(gtable_column_to_list(3, 2, ITEM_MATRIX_GRAPHTBL), CALC_ERR_MEMORY);
    ASSERT_EQ(item_list_length(0, 3), 1);
    CalcValue kept{};
    ASSERT_EQ(item_list_read_pair(kept, 0, 3, 1), 0);
    BcdNumber x{};
    std::memcpy(x.bytes, kept.bytes, sizeof x.bytes);
    EXPECT_TRUE(gnum_eq(x, n7));
    ASSERT_EQ(mcs_delete_in_folder("@APLWORK", "FILLER"), MCS_OK);
    ASSERT_EQ(gtable_column_to_list(3, 2, ITEM_MATRIX_GRAPHTBL), 0);
    EXPECT_EQ(item_list_length(0, 3), 4);
}

TEST_F(TableApp, ListAsTheVariable) {
    ASSERT_TRUE(calc->type("XTT X2 EXE"));
    system_state.variable_list = 2;  // List 2, missing
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(rows_of_table(), 0) << "No Data";
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(item_list_create(0, 2, 3), 0);
    for (int k = 1; k <= 3; ++k) {
        CalcValue v{};
        const BcdNumber n = gnum_int(k * 10);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        ASSERT_EQ(item_list_write_element(0, 2, k, v), 0);
    }
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(rows_of_table(), 3);
    EXPECT_TRUE(equals(cell(3, 2), 900));
    system_state.variable_list = 0;
}

TEST_F(TableApp, TableSettingScreenStoresTheRange) {
    ASSERT_TRUE(calc->type("F5"));  // SET
    ASSERT_TRUE(calc->type("0 EXE 3 EXE 0 . 5 EXE"));
    calc->save_png(test_output_path("table_setting.png"));
    // The selected line (Step, text row 5) in reverse through the line's last column.
    for (const int32_t column : {7, 14, 15, 20}) {
        EXPECT_EQ(calc->pixel(column * 18 + 9, 24 + 5 * 24 + 12), RGB565_BLACK) << column;
    }
    ASSERT_TRUE(calc->type("EXE"));
    GtableRange stored{};
    ASSERT_EQ(gtable_range_read(stored), 0);
    EXPECT_TRUE(gnum_eq(stored.start, gnum_int(0)));
    EXPECT_TRUE(gnum_eq(stored.end, gnum_int(3)));
    EXPECT_TRUE(gnum_eq(stored.step, gnum_text("0.5")));
    ASSERT_TRUE(calc->type("XTT X2 EXE F6"));
    EXPECT_EQ(rows_of_table(), 7);
}

}  // namespace

namespace {

// F Start, F End and F pitch in expressions read the stored range.
TEST_F(TableApp, RangeVariablesReadTheStoredRange) {
    range("2", "9", "0.5");
    // The expressions are evaluated on this thread: the calculator thread must not draw (the
    // busy indicator of a slow evaluation) through the same host at the same time.
    calc->stop();
    const struct {
        uint8_t code;
        int tenths;
    } cases[] = {{0x91, 20}, {0x92, 90}, {0x93, 5}};
    for (const auto& c : cases) {
        const uint8_t text[] = {0x7F, c.code, 0};
        const uint8_t* cursor = text;
        uint8_t token[4] = {};
        CalcValue out{};
        ASSERT_EQ(eval_at_cursor(token, out, cursor, 1), 1) << int(c.code);
        BcdNumber value{};
        std::memcpy(value.bytes, out.bytes, sizeof value.bytes);
        EXPECT_TRUE(gnum_eq(value, gnum_div(gnum_int(c.tenths), gnum_int(10)))) << int(c.code);
    }
}

}  // namespace
