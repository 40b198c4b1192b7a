// The matrix and vector editor end to end through the headless calculator, opened from the
// calculation application's math face (F3 MAT/VCT): the list, the dimension dialog, the element
// editor with its cursor, input and row and column commands, the row-operation dialog, the
// deletions and the CSV format screen. The items in main memory are the oracle; every screen
// ends as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include <filesystem>

#include "appmgr/startup.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/linedoc/tests/mated_test_items.h"
#include "storage/files/csv_field.h"
#include "storage/matrix_items.h"
#include "sysui/filesel/mated_csv.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

constexpr int kA = 1;
constexpr int kB = 2;

class MatrixEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE F3"));  // the calculation application, then MAT/VCT
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("mated_") + info->name() + ".png"));
        calc.reset();
    }
    void shot(const std::string& name) {
        ASSERT_TRUE(calc->save_png(test_output_path("mated_" + name + ".png")));
    }
    static std::string dims(int code, int matrix = ITEM_MATRIX) {
        return mated_test_dims(code, matrix);
    }
    static int32_t element(int code, uint32_t row, uint32_t column, int matrix = ITEM_MATRIX) {
        return mated_test_element(code, row, column, matrix);
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(MatrixEditor, DigitOnTheListOpensTheDimensionDialogAndCreatesZeros) {
    shot("list");
    EXPECT_GT(headless_count(*calc, 0, 48, 383, 71, RGB565_BLACK), 500) << "Mat A reversed";
    ASSERT_TRUE(calc->type("5"));
    shot("dimension_dialog");
    ASSERT_TRUE(calc->type("EXE EXE"));  // m = 5, then n stays 1
    EXPECT_EQ(dims(kA), "5x1");
    shot("element_editor_5x1");
    ASSERT_TRUE(calc->type("EXIT"));
    // Giving an existing matrix its dimensions again keeps its contents; new ones give zeros.
    ASSERT_TRUE(calc->type("EXE 7 EXE EXIT"));
    EXPECT_EQ(element(kA, 1, 1), 7);
    ASSERT_TRUE(calc->type("F3 EXE EXIT"));
    EXPECT_EQ(element(kA, 1, 1), 7) << "5 x 1 again changes nothing";
    ASSERT_TRUE(calc->type("F3 1 EXE 2 EXE EXE EXIT"));
    EXPECT_EQ(dims(kA), "1x2");
    EXPECT_EQ(element(kA, 1, 1), 0);
}

// The editor runs in insert mode whatever mode the document was in, and the document counts as
// changed afterwards.
TEST_F(MatrixEditor, RunsInInsertModeAndMarksTheDocumentChanged) {
    ASSERT_TRUE(calc->type("EXIT"));
    system_state.insert_mode = 1;
    linedoc_state.modified = 0;
    ASSERT_TRUE(calc->type("F3"));
    EXPECT_EQ(system_state.insert_mode, 2) << "inside the editor";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(linedoc_state.modified, 1);
}

TEST_F(MatrixEditor, UpFromMatAWrapsToAnsAndExeOnNoneAsksForDimensions) {
    ASSERT_TRUE(calc->type("UP"));
    shot("ans_selected");
    // Mat Ans has no item: EXE opens the dimension dialog, not the editor.
    ASSERT_TRUE(calc->type("EXE 2 EXE 2 EXE EXE"));
    EXPECT_EQ(dims(ITEM_MATRIX_ANS), "2x2");
    ASSERT_TRUE(calc->type("EXIT DOWN EXE EXE EXE"));
    EXPECT_EQ(dims(kA), "1x1") << "DOWN from Ans is Mat A again";
}

TEST_F(MatrixEditor, VectorModeKeepsOneDimensionAtOne) {
    ASSERT_TRUE(calc->type("F6"));  // M<>V
    EXPECT_EQ(mated_mode, MATED_MODE_VECTOR);
    shot("vector_list");
    ASSERT_TRUE(calc->type("F3 3 EXE"));
    shot("vector_dimension_m3");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(dims(kA, ITEM_VECTOR), "3x1") << "m = 3 forces n = 1";
    EXPECT_EQ(dims(kA), "none") << "Mat A is another item";
    ASSERT_TRUE(calc->type("EXIT F3 DOWN 4 EXE EXE"));
    EXPECT_EQ(dims(kA, ITEM_VECTOR), "1x4") << "n = 4 afterwards forces m = 1";
    // On a 1 x 4 vector a row cannot be inserted; a column can.
    ASSERT_TRUE(calc->type("F2 F2"));
    EXPECT_EQ(dims(kA, ITEM_VECTOR), "1x4");
    ASSERT_TRUE(calc->type("EXIT F3 F2"));  // EXIT closes the ROW menu first
    EXPECT_EQ(dims(kA, ITEM_VECTOR), "1x5");
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    EXPECT_EQ(mated_mode, MATED_MODE_VECTOR) << "the mode outlives the editor";
}

TEST_F(MatrixEditor, CursorWalksRowByRowAndInputMovesOn) {
    ASSERT_TRUE(calc->type("2 EXE 3 EXE EXE"));
    ASSERT_EQ(dims(kA), "2x3");
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    EXPECT_EQ(element(kA, 1, 1), 3);
    // The cursor went on to (1, 2); four RIGHTs reach (2, 3), the fifth wraps to (1, 1).
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT 9 EXE"));
    EXPECT_EQ(element(kA, 2, 3), 9);
    ASSERT_TRUE(calc->type("RIGHT 8 EXE"));
    EXPECT_EQ(element(kA, 1, 1), 8) << "RIGHT from (2, 3) goes to (1, 1)";
    // (1, 2) now; LEFT twice: (1, 1), then back to (2, 3). EXE on the last cell stays there.
    ASSERT_TRUE(calc->type("LEFT LEFT 4 EXE 5 EXE"));
    EXPECT_EQ(element(kA, 2, 3), 5);
    shot("grid_2x3");
    // EXE on an empty line stores nothing; a syntax error keeps the text.
    ASSERT_TRUE(calc->type("UP 1 + EXE"));
    shot("syntax_error");
    // The cursor stands one character before where reading stopped: RIGHT reaches the end.
    ASSERT_TRUE(calc->type("EXIT RIGHT 1 EXE"));
    EXPECT_EQ(element(kA, 1, 3), 2) << "1 + then 1: the typed text was kept and corrected";
}

TEST_F(MatrixEditor, RowsAndColumnsAreDeletedInsertedAndAdded) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE EXE"));
    ASSERT_TRUE(calc->type("F2 F1"));
    EXPECT_EQ(dims(kA), "1x2") << "the only row is not deleted";
    ASSERT_TRUE(calc->type("EXIT F2 F3"));
    EXPECT_EQ(dims(kA), "2x2");
    ASSERT_TRUE(calc->type("EXIT 6 EXE"));
    EXPECT_EQ(element(kA, 2, 1), 6) << "ADD moved the cursor onto the new row";
    ASSERT_TRUE(calc->type("7 EXE F3 F2"));  // 7 into (2, 2), the last cell: the cursor stays
    EXPECT_EQ(dims(kA), "2x3");
    EXPECT_EQ(element(kA, 2, 3), 7) << "a zero column was inserted before the cursor's";
    EXPECT_EQ(element(kA, 2, 2), 0);
    ASSERT_TRUE(calc->type("EXIT F2 F1"));
    EXPECT_EQ(dims(kA), "1x3");
}

TEST_F(MatrixEditor, RowOperationDialog) {
    ASSERT_TRUE(calc->type("2 EXE 2 EXE EXE 1 EXE 2 EXE 3 EXE 4 EXE"));
    // *Row: k = 2, m = 1.
    ASSERT_TRUE(calc->type("F1 F2"));
    shot("rowop_dialog");
    ASSERT_TRUE(calc->type("2 EXE EXE"));
    shot("rowop_invalid_setting");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(element(kA, 1, 1), 1) << "EXE before m was entered does nothing";
    ASSERT_TRUE(calc->type("DOWN 2 . 5 EXE"));
    shot("rowop_not_integer");
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    EXPECT_EQ(element(kA, 1, 1), 1);
    ASSERT_TRUE(calc->type("F1 F2 2 EXE 1 EXE F6"));
    EXPECT_EQ(element(kA, 1, 1), 2);
    EXPECT_EQ(element(kA, 1, 2), 4);
    // Swap rows 1 and 2, then Row+ row 1 into row 2.
    ASSERT_TRUE(calc->type("F1 F1 1 EXE 2 EXE EXE"));
    EXPECT_EQ(element(kA, 1, 1), 3);
    EXPECT_EQ(element(kA, 2, 2), 4);
    ASSERT_TRUE(calc->type("F1 F4 1 EXE 2 EXE EXE"));
    EXPECT_EQ(element(kA, 2, 1), 5);
    EXPECT_EQ(element(kA, 2, 2), 8);
    // A row outside the matrix is refused at input.
    ASSERT_TRUE(calc->type("F1 F4 3 EXE"));
    shot("rowop_out_of_domain");
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    EXPECT_EQ(element(kA, 2, 1), 5);
}

TEST_F(MatrixEditor, ListsShowTheirBackgroundsBehindTheRows) {
    // RGB565 channels scaled to 0..31.
    const auto channels = [this](int32_t x, int32_t y) {
        const uint16_t v = calc->pixel(x, y);
        return std::array<int, 3>{v >> 11, (v >> 5 & 63) / 2, v & 31};
    };
    // Beside the title and behind the second row, which is not selected.
    for (const auto& [x, y] : {std::pair{200, 30}, std::pair{330, 80}}) {
        const auto [r, g, b] = channels(x, y);
        EXPECT_NE(calc->pixel(x, y), RGB565_WHITE) << x << "," << y;
        EXPECT_GT(b, r) << "the matrix list is tinted blue";
    }
    EXPECT_GT(headless_count(*calc, 0, 48, 383, 71, RGB565_BLACK), 500) << "Mat A reversed";
    ASSERT_TRUE(calc->type("F6"));  // the vector list
    shot("vector_list");
    for (const auto& [x, y] : {std::pair{200, 30}, std::pair{330, 80}}) {
        const auto [r, g, b] = channels(x, y);
        EXPECT_GT(g, r) << "the vector list is tinted green";
        EXPECT_GT(g, b);
    }
}

// The list shows its picture on the full-colour display; every screen opened from it (the
// element editor, SETUP, the CSV format screen) and the caller's screen after it are back on the
// normal display.
TEST_F(MatrixEditor, ScreensOpenedFromTheListUseTheNormalDisplay) {
    EXPECT_EQ(status_full_colour_mode, 1) << "the list's picture";
    ASSERT_TRUE(calc->type("5 EXE EXE"));
    shot("element_editor_display");
    EXPECT_EQ(status_full_colour_mode, 0) << "the element editor";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(status_full_colour_mode, 1) << "the list again";
    ASSERT_TRUE(calc->type("SHIFT MENU"));
    shot("setup_from_list");
    EXPECT_EQ(status_full_colour_mode, 0) << "SETUP";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(status_full_colour_mode, 1);
    ASSERT_TRUE(calc->type("F4 F3"));
    EXPECT_EQ(status_full_colour_mode, 0) << "the CSV format screen";
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    EXPECT_EQ(status_full_colour_mode, 0) << "the caller's screen";
}

// The bar over the list shows the settings' indicators (leading and SHIFT/ALPHA icons, Frac
// Result, angle, complex mode, display) and no text, whatever the caller showed.
TEST_F(MatrixEditor, TheListAsksForTheSettingsIndicators) {
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2) & 0x0FFFu, 0x07Bu);
}

TEST_F(MatrixEditor, DeleteOneAndAll) {
    ASSERT_TRUE(calc->type("1 EXE EXE EXIT DOWN 1 EXE EXE EXIT"));
    ASSERT_EQ(dims(kA), "1x1");
    ASSERT_EQ(dims(kB), "1x1");
    ASSERT_TRUE(calc->type("F1"));
    shot("delete_confirm");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(dims(kB), "1x1") << "No keeps it";
    ASSERT_TRUE(calc->type("F1 F1"));
    EXPECT_EQ(dims(kB), "none");
    EXPECT_EQ(dims(kA), "1x1");
    ASSERT_TRUE(calc->type("F2 F1"));
    EXPECT_EQ(dims(kA), "none");
    shot("all_deleted");
}

TEST_F(MatrixEditor, CsvFormatScreen) {
    ASSERT_EQ(mated_csv_setting_code(), MATED_CSV_COMMA_POINT);
    ASSERT_TRUE(calc->type("F4 F3"));
    shot("csv_format");
    ASSERT_TRUE(calc->type("DOWN F2"));  // a decimal comma beside the comma separator: refused
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(mated_csv_setting_code(), MATED_CSV_COMMA_POINT);
    ASSERT_TRUE(calc->type("UP F2 DOWN F2"));  // the semicolon, then the decimal comma
    EXPECT_EQ(mated_csv_setting_code(), MATED_CSV_SEMICOLON_COMMA);
    ASSERT_TRUE(calc->type("UP F1"));  // a comma separator with a decimal comma: refused
    shot("csv_condition_error");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(mated_csv_setting_code(), MATED_CSV_SEMICOLON_COMMA);
    ASSERT_TRUE(calc->type("DOWN F1 UP F1 EXIT"));
    EXPECT_EQ(mated_csv_setting_code(), MATED_CSV_COMMA_POINT);
}

}  // namespace

namespace {

// What the settings file hands back at the next start (the shell's restore step).
int32_t stored_csv_setting = 0;
void restore_csv_setting() {
    app_settings.csv = stored_csv_setting;
}

// The CSV format chosen on the CSV screen holds for the run; every start begins with the first
// format (comma and decimal point) again, whatever the settings file kept.
TEST(MatrixEditorCsvSetting, IsTheFirstFormatAfterEveryStart) {
    const std::filesystem::path user = test_output_path("mated_restart_user");
    std::filesystem::remove_all(user);
    HeadlessCalculator calc(user);
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc.start());
    ASSERT_TRUE(calc.type("EXE F3 F4 F3 F2 DOWN F2 EXIT EXIT"));  // semicolon, decimal comma
    ASSERT_EQ(mated_csv_setting_code(), MATED_CSV_SEMICOLON_COMMA);
    ASSERT_EQ(csv_settings.decimal_char, ',');
    const int32_t chosen = app_csv_setting();
    calc.stop();
    calc.host().set_restore_hook(restore_csv_setting);
    for (const int32_t stored : {chosen, int32_t{0}, int32_t{2}, int32_t{3}}) {
        SCOPED_TRACE(stored);
        stored_csv_setting = stored;
        ASSERT_TRUE(calc.start());
        EXPECT_EQ(mated_csv_setting_code(), MATED_CSV_COMMA_POINT);
        EXPECT_EQ(app_settings.csv, MATED_CSV_COMMA_POINT);
        EXPECT_EQ(csv_settings.decimal_char, '.');
        calc.stop();
    }
}

}  // namespace
