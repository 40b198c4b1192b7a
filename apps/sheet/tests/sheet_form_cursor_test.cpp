// The Spreadsheet's forms through the headless calculator: while a line of the Fill, Sequence
// and store form is typed, the text cursor shows in the line's next free cell (as in the cell
// editor), and it goes away with the form. Each screen, the cursor painted, is saved as a PNG.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/system_state.h"
#include "storage/app_folders.h"
#include "sysui/text.h"
#include "testsupport/app_open.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"

namespace {

// The forms' values start at column 11 (0-based), after the label and its ":".
constexpr int32_t kValueColumn = 11;
constexpr uint16_t kWhite = 0xFFFF;

struct FormCase {
    const char* name;
    const char* open;   // from the sheet: the form, its line chosen
    const char* typed;  // the characters typed into the line
    int32_t row;        // the line's text row (0-based, the title in row 0)
    int32_t length;     // the characters the line then holds
};

constexpr FormCase kCases[] = {
    // EDIT F2, next page F6, FILL F1: the cell line chosen; DOWN goes to the formula line.
    {"fill_range", "F2 F6 F1", "ALPHA XTT 2", 2, 2},
    {"fill_formula", "F2 F6 F1 DOWN", "7 + 1", 1, 3},
    // EDIT F2, SEQ F5: Expr on the first line.
    {"sequence_expr", "F2 F5", "XTT ^ 2", 1, 3},
    // STORE F6 F3, LIST F2: the cell line above the list number.
    {"store_list", "F6 F3 F2 DOWN", "3", 2, 1},
};

class SheetFormCursor : public ::testing::TestWithParam<FormCase> {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(app_open(*calc, FOLDER_SSHEET));
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_P(SheetFormCursor, TheCursorShowsAfterTheTypedText) {
    const FormCase& c = GetParam();
    ASSERT_TRUE(calc->type(c.open));
    ASSERT_TRUE(calc->type(c.typed));
    EXPECT_NE(text_cursor_kind(), -1) << "the cursor is hidden";
    EXPECT_EQ(text_cursor_column(), kValueColumn + c.length);
    EXPECT_EQ(text_cursor_row(), c.row);
    // Painted as the window's blink paints it, the cursor darkens its cell, which is white
    // while nothing follows the typed text.
    const int32_t x = TEXT_CELL_WIDTH * (kValueColumn + c.length);
    const int32_t y = TEXT_CELL_HEIGHT * (c.row + 1);
    EXPECT_EQ(
        headless_count(*calc, x, y, x + TEXT_CELL_WIDTH - 1, y + TEXT_CELL_HEIGHT - 1, kWhite),
        TEXT_CELL_WIDTH * TEXT_CELL_HEIGHT);
    calc->host().blink_cursor(1);
    EXPECT_LT(
        headless_count(*calc, x, y, x + TEXT_CELL_WIDTH - 1, y + TEXT_CELL_HEIGHT - 1, kWhite),
        TEXT_CELL_WIDTH * TEXT_CELL_HEIGHT)
        << "the painted cursor leaves its cell white";
    calc->save_png(test_output_path(std::string("sheet_form_cursor_") + c.name + ".png"));
    // EXIT leaves the line and then the form: no cursor over the sheet.
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_EQ(text_cursor_kind(), -1);
}

INSTANTIATE_TEST_SUITE_P(Forms, SheetFormCursor, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
