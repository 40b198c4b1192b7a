// The French model's calculation application end to end through the headless calculator: the
// settings it forces and gives back, the shared history, the command catalogue behind OPTN
// (typing a command, paging, wrapping, the matrix editor entry) and the reduced menus. Screens
// are saved as PNGs in the build folder for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/runmat/frcalc/calcapp_catalog.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/mated/mated.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/popup.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/memory_fill.h"
#include "testsupport/test_output.h"

namespace {

constexpr int32_t kConversionLast = 55;  // the row of rad, the last Conversion entry

class FrenchCalc : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_FRANCE);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("calcapp_") + info->name() + ".png"));
        calc.reset();
        model_region.store(MODEL_GENERAL);
    }
    void shot(const std::string& name) {
        ASSERT_TRUE(calc->save_png(test_output_path("calcapp_" + name + ".png")));
    }
    static std::string current_text() {
        const uint8_t* t = linedoc_line_text(linedoc_state.current_line);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : "<none>";
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(FrenchCalc, ForcesNaturalInputAndGivesTheSettingsBack) {
    system_state.linear_input = 1;
    system_state.func_type = 2;
    ASSERT_TRUE(calc->type("EXE"));  // the first entry of the France model's menu
    EXPECT_EQ(system_state.linear_input, 0);
    EXPECT_EQ(system_state.func_type, 0);
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    EXPECT_EQ(linedoc_state.line_count, 3) << "the result is written into the shared history";
    shot("history");
    // The exit routine runs as the next application starts.
    ASSERT_TRUE(calc->type("MENU RIGHT EXE"));
    EXPECT_EQ(system_state.linear_input, 1);
    EXPECT_EQ(system_state.func_type, 2);
}

// The window closes while the application runs, so its exit routine does not: the settings it
// forced are still not what main memory keeps, and the next start finds the user's own.
TEST_F(FrenchCalc, ClosingInsideGivesTheSettingsBackBeforeMemoryIsWritten) {
    const std::filesystem::path user = std::filesystem::temp_directory_path() /
                                       ("qel_calcapp_close_" + std::to_string(::getpid()));
    std::filesystem::remove_all(user);
    const auto start = [&] {
        calc.reset();
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_FRANCE);
        ASSERT_TRUE(calc->start());
    };
    start();
    system_state.linear_input = 1;
    system_state.fraction_result = 1;
    system_state.func_type = 2;
    ASSERT_TRUE(calc->type("EXE 1 + 2 EXE"));
    ASSERT_EQ(system_state.fraction_result, 0);
    calc->stop();
    start();
    EXPECT_EQ(system_state.linear_input, 1);
    EXPECT_EQ(system_state.fraction_result, 1);
    EXPECT_EQ(system_state.func_type, 2);
    calc->stop();
    std::filesystem::remove_all(user);
}

TEST_F(FrenchCalc, OptnTypesTheChosenCommand) {
    ASSERT_TRUE(calc->type("EXE OPTN"));
    shot("categories");
    ASSERT_TRUE(calc->type("EXE"));
    shot("function_analysis");
    ASSERT_TRUE(calc->type("DOWN DOWN EXE"));
    EXPECT_EQ(current_text().substr(0, 1), "\x97") << "Absolute Value types Abs";
}

// Over both catalogue screens the status bar shows only its leading and SHIFT/ALPHA icons; the
// editor's indicators come back when the catalogue closes.
TEST_F(FrenchCalc, TheCatalogueShowsTheLeadingIconsOnly) {
    ASSERT_TRUE(calc->type("EXE"));
    const uint32_t editor = status_flags_op(0, nullptr, nullptr, 2);
    ASSERT_NE(editor & 0x3FF, 3u);
    ASSERT_TRUE(calc->type("OPTN"));
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2) & 0x3FF, 3u) << "categories";
    ASSERT_TRUE(calc->type("EXE"));
    shot("catalogue_status_bar");
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2) & 0x3FF, 3u) << "entries";
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2) & 0x3FF, 3u) << "categories again";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), editor);
}

TEST_F(FrenchCalc, ConversionPagesEndWithRadians) {
    ASSERT_TRUE(calc->type("EXE OPTN DOWN DOWN EXE"));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(calc->type("SHIFT DOWN"));
    shot("conversion_last_page");
    const int32_t* rows = calcapp_catalog_shown();
    ASSERT_EQ(rows[CALCAPP_CATALOG_LINES - 1], kConversionLast);
    EXPECT_EQ(calcapp_catalog_table()[kConversionLast].message, 2463u) << "\"Radians\"";
    EXPECT_EQ(calcapp_catalog_table()[kConversionLast].token, 0xAC);
    // Page up goes back by six entries.
    ASSERT_TRUE(calc->type("SHIFT UP"));
    EXPECT_EQ(calcapp_catalog_shown()[CALCAPP_CATALOG_LINES - 1], kConversionLast - 6);
    // LEFT returns to the categories, AC closes the catalogue without typing.
    ASSERT_TRUE(calc->type("LEFT AC"));
    EXPECT_EQ(current_text(), "");
}

TEST_F(FrenchCalc, CategoryCursorScrollsAndWraps) {
    ASSERT_TRUE(calc->type("EXE OPTN DOWN DOWN DOWN DOWN DOWN DOWN DOWN"));
    shot("categories_scrolled");  // "Matrix" and "Complex Number" in view, the cursor on 8
    ASSERT_TRUE(calc->type("DOWN EXE EXE"));
    EXPECT_EQ(current_text(), "\x7F\xF0") << "wrapped to Function Analysis: GraphY";
}

TEST_F(FrenchCalc, MatrixEditorEntryOpensTheListWithoutTheSwitch) {
    ASSERT_TRUE(calc->type("EXE OPTN UP UP EXE RIGHT"));  // Matrix, then Matrix Editor
    shot("matrix_editor");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(mated_mode, MATED_MODE_MATRIX) << "no M<>V key";
    ASSERT_TRUE(calc->type("2 EXE EXE"));
    uint16_t rows = 0;
    uint16_t columns = 0;
    ASSERT_EQ(item_matrix_dims(1, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(rows, 2);
    shot("matrix_element_editor");
    // No ROW-OP key under this application; the rows and columns stay.
    FkeyMenu cells{};
    ASSERT_EQ(fkey_get_menu_items(MATED_MENU_MATRIX_CELLS, &cells), 1);
    EXPECT_EQ(cells.items[0].label, 0);
    EXPECT_EQ(cells.items[1].label, 262);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_EQ(current_text(), "") << "nothing typed after the editor";
}

TEST_F(FrenchCalc, DeleteLineFromTheReducedMenu) {
    ASSERT_TRUE(calc->type("EXE 5 EXE UP UP"));
    ASSERT_EQ(linedoc_state.line_count, 3);
    ASSERT_TRUE(calc->type("F1 F1 F1"));
    EXPECT_EQ(linedoc_state.line_count, 1);
}

// EXIT on "Delete Line?" closes it without deleting, as F6 does.
TEST_F(FrenchCalc, ExitLeavesTheDeleteQuestionUnanswered) {
    ASSERT_TRUE(calc->type("EXE 5 EXE UP UP F1 F1"));
    ASSERT_GE(popup_stack.level, 0) << "the question is up";
    shot("delete_line_question");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(popup_stack.level, -1);
    EXPECT_EQ(linedoc_state.line_count, 3);
}

TEST_F(FrenchCalc, NoHistoryAndNoRoomShowsMemoryError) {
    const auto history_exists = [] {
        uint32_t size = 0;
        return mcs_item_find("@RUNMAT", "RUN2D1", &size, nullptr, nullptr, nullptr) == 0;
    };
    system_state.linear_input = 1;
    (void)mcs_delete_in_folder("@RUNMAT", "RUN2D1");
    ASSERT_FALSE(history_exists());
    fill_main_memory();
    ASSERT_TRUE(calc->type("EXE"));
    shot("no_room_for_history");
    EXPECT_GE(popup_stack.level, 0) << "the Memory ERROR box stands";
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), 0x37Bu) << "the application's indicators";
    EXPECT_FALSE(history_exists());
    // The box closes and the application ends; its settings stay forced until its exit routine
    // runs.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_LT(popup_stack.level, 0);
    EXPECT_EQ(system_state.linear_input, 0);
    EXPECT_FALSE(history_exists());
}

}  // namespace
