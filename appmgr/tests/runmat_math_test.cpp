// The calculation application's math face end to end through the headless calculator: the
// history line document "RUN2D1" after key scripts, results in natural display, errors, and the
// history limit. Every screen is saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appmgr/headless_calc.h"
#include "appmgr/tests/headless_pixels.h"
#include "apps/runmat/linedoc/linedoc_calc.h"
#include "apps/runmat/linedoc/linedoc_item.h"
#include "eval/eval_core.h"
#include "eval/eval_hooks.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "sysui/base/display.h"
#include "sysui/base/key_queue.h"
#include "sysui/base/system_state.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

class MathFace : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_EQ(system_state.linear_input, 0) << "math input is the default";
        ASSERT_TRUE(calc->type("EXE"));
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("runmat_math_") + info->name() + ".png"));
        calc.reset();
    }
    static std::string text(int32_t n) {
        const uint8_t* t = linedoc_line_text(n);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string("<none>");
    }
    // Characters typed as the menus give them (tokens that have no key of their own).
    bool chars(std::initializer_list<uint16_t> codes) {
        for (const uint16_t c : codes) {
            key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, c);
            if (!calc->wait_idle()) return false;
        }
        return true;
    }
    static int32_t list_element(int number, uint32_t n) {
        CalcValue v{};
        if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, number, n) != 0) return -1;
        return value_to_int32(v);
    }
    static int32_t matrix_element(uint32_t row, uint32_t column) {
        CalcValue v{};
        if (item_matrix_read_element(1, v, row, column, 1) != 0) return -1;  // Mat A
        return value_to_int32(v);
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(MathFace, SumGivesCalculationResultAndANewLine) {
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    ASSERT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(linedoc_line_type(0), line_type_word(LINE_CALC));
    EXPECT_EQ(text(0),
              "1\x89"
              "2");
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    EXPECT_EQ(value_to_int32(*linedoc_result_value(1)), 3);
    EXPECT_EQ(linedoc_line_type(2), line_type_word(LINE_CALC));
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(linedoc_state.current_line, 2);
    // The 3 is drawn right-aligned on the second line (content rows 24..47).
    EXPECT_GT(headless_count(*calc, 355, 48, 377, 71, RGB565_BLACK), 10);
    // EXE on the empty last line repeats the calculation.
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(linedoc_state.line_count, 5);
    EXPECT_EQ(text(2),
              "1\x89"
              "2");
}

TEST_F(MathFace, FractionResultIsStackedAndAnsFollowsTheDocument) {
    ASSERT_TRUE(calc->type("1 FRAC 3 EXE"));
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    EXPECT_GT(linedoc_line_height(1), 24) << "a stacked fraction is taller than a text row";
    // An operator first on the fresh line takes Ans in front of it.
    ASSERT_TRUE(calc->type("* 3 EXE"));
    EXPECT_EQ(text(2)[0], '\xC0');
    EXPECT_EQ(value_to_int32(*linedoc_result_value(3)), 1);
}

TEST_F(MathFace, SyntaxErrorLeavesTheLineForCorrection) {
    ASSERT_TRUE(calc->type("1 + EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_syntax_error.png")));
    EXPECT_GT(headless_count(*calc, 60, 80, 320, 160, RGB565_BLACK), 100) << "the error box";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(linedoc_state.line_count, 1) << "no result line is written";
    EXPECT_EQ(text(0), "1\x89");
    // The cursor stands before the token where reading stopped.
    ASSERT_TRUE(calc->type("RIGHT 4 EXE"));
    EXPECT_EQ(text(0),
              "1\x89"
              "4");
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT)) << text(0);
    EXPECT_EQ(value_to_int32(*linedoc_result_value(1)), 5);
}

TEST_F(MathFace, HistoryKeepsSixtyOneLines) {
    for (int i = 1; i <= 31; ++i) ASSERT_TRUE(calc->type(std::to_string(i % 10) + " EXE"));
    EXPECT_EQ(linedoc_state.line_count, 61);
    EXPECT_EQ(text(0), "2") << "the oldest pair went";
    EXPECT_EQ(linedoc_state.current_line, 60);
}

TEST_F(MathFace, UpMovesToEarlierLinesAndExeRecalculates) {
    ASSERT_TRUE(calc->type("2 EXE 3 EXE"));
    ASSERT_EQ(linedoc_state.line_count, 5);
    ASSERT_TRUE(calc->type("UP UP"));
    EXPECT_EQ(linedoc_state.current_line, 2);
    ASSERT_TRUE(calc->type("RIGHT 4 EXE"));
    EXPECT_EQ(text(2), "43");
    ASSERT_EQ(linedoc_line_type(3), line_type_word(LINE_RESULT));
    EXPECT_EQ(value_to_int32(*linedoc_result_value(3)), 43);
}

TEST_F(MathFace, SetupToLinearSwitchesTheFace) {
    ASSERT_TRUE(calc->type("1 EXE"));
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("SHIFT MENU EXIT"));
    ASSERT_TRUE(calc->type("5 + 5 EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_to_linear.png")));
    EXPECT_GT(headless_count(*calc, 340, 48, 377, 71, RGB565_BLACK), 10) << "10 on row 2";
}

// Lines the evaluator alone cannot run go to the program interpreter, as on the linear face;
// a list or matrix changed by them shows in the document as it now is.
TEST_F(MathFace, ListAndMatrixStoresAndCommandsShowTheChangedItem) {
    ASSERT_TRUE(calc->type("SHIFT * 1 , 2 , 3 SHIFT / -> SHIFT 1 1 EXE"));  // {1,2,3}->List 1
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT)) << "no error 62 any more";
    EXPECT_EQ(value_kind(*linedoc_result_value(1)), VALUE_KIND_LIST);
    EXPECT_EQ(value_ref(*linedoc_result_value(1)).count, 3u);
    EXPECT_EQ(list_element(1, 3), 3);
    ASSERT_TRUE(chars({0x7F47, '5', ',', 0x7F51, '1', ')'}));  // Fill(5,List 1)
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(linedoc_line_type(3), line_type_word(LINE_RESULT)) << text(2);
    EXPECT_EQ(value_kind(*linedoc_result_value(3)), VALUE_KIND_LIST);
    EXPECT_EQ(value_ref(*linedoc_result_value(3)).count, 3u);
    for (uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(list_element(1, n), 5) << n;
    // [[1,2][3,4]]->Mat A, then Swap A,1,2 (the bare letter names the matrix).
    ASSERT_TRUE(
        chars({'[', '[', '1', ',', '2', ']', '[', '3', ',', '4', ']', ']', 0x0E, 0x7F40, 'A'}));
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(linedoc_line_type(5), line_type_word(LINE_RESULT)) << text(4);
    EXPECT_EQ(value_kind(*linedoc_result_value(5)), VALUE_KIND_MATRIX);
    ASSERT_TRUE(chars({0x7F45, 'A', ',', '1', ',', '2'}));
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(linedoc_line_type(7), line_type_word(LINE_RESULT)) << text(6);
    EXPECT_EQ(value_kind(*linedoc_result_value(7)), VALUE_KIND_MATRIX);
    EXPECT_EQ(matrix_element(1, 1), 3);
    EXPECT_EQ(matrix_element(2, 2), 2);
    // *Row 10,Mat A,2 scales the second row.
    ASSERT_TRUE(chars({0x7F42, '1', '0', ',', 0x7F40, 'A', ',', '2'}));
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(linedoc_line_type(9), line_type_word(LINE_RESULT)) << text(8);
    EXPECT_EQ(matrix_element(2, 1), 10);
    EXPECT_EQ(matrix_element(2, 2), 20);
}

TEST_F(MathFace, SortAndSecondStatementsAreSyntaxErrors) {
    ASSERT_TRUE(calc->type("SHIFT * 2 , 1 SHIFT / -> SHIFT 1 1 EXE"));
    const int32_t lines = linedoc_state.line_count;
    for (const std::initializer_list<uint16_t> line :
         {std::initializer_list<uint16_t>{0xF7B0, 0x7F51, '1', ')'},  // SortA(List 1)
          std::initializer_list<uint16_t>{0x7F47, '0', ',', 0x7F51, '1', ')', ':', '1'}}) {
        ASSERT_TRUE(chars(line));
        ASSERT_TRUE(calc->type("EXE"));
        EXPECT_GT(headless_count(*calc, 60, 80, 320, 160, RGB565_BLACK), 100) << "the error box";
        ASSERT_TRUE(calc->type("EXIT AC"));
        EXPECT_EQ(linedoc_state.line_count, lines) << "no result line";
    }
    EXPECT_EQ(list_element(1, 1), 2) << "neither line ran";
}

TEST_F(MathFace, RndRoundsTheDocumentsAnswer) {
    system_state.display_format = 0x20;  // Fix 0
    ASSERT_TRUE(calc->type("2 . 6 EXE"));
    ASSERT_TRUE(chars({0xD3}));  // Rnd
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(linedoc_line_type(3), line_type_word(LINE_RESULT)) << text(2);
    EXPECT_EQ(value_to_int32(*linedoc_result_value(3)), 3) << "2.6 rounded to Fix 0";
    system_state.display_format = 0;
}

TEST_F(MathFace, SimpKeepsItsFactorWithTheResult) {
    system_state.simplify_setting = 1;  // manual
    // 4/8 >Simp 2: 2/4, shown with the factor line "F=2".
    ASSERT_TRUE(calc->type("4 FRAC 8 RIGHT"));
    ASSERT_TRUE(chars({0x7F9C, '2'}));
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT)) << text(0);
    const ResultDisplayState* d = linedoc_result_display(1);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->flags & RESULT_FLAG_SIMPLIFIED, 0);
    EXPECT_EQ(d->simp_factor, 2);
    // Laid out again later, with manual simplification no longer in force, the factor comes back
    // from the line.
    system_state.manual_simplify = 0;
    ResultDisplayState again = *d;
    uint8_t laid[1025] = {};
    (void)linedoc_draw_math_line(laid, &again, *linedoc_result_value(1));
    EXPECT_NE(std::string(reinterpret_cast<const char*>(laid)).find("F=2"), std::string::npos)
        << laid;
    EXPECT_EQ(system_state.manual_simplify, 0) << "the layout puts the setting back";
}

// A stand-in solver: the document's Ans hook raises the warning that more solutions may exist.
int ans_raising_the_warning(CalcValue& out) {
    eval_warning_raise(CALC_WARN_MORE_SOLUTIONS);
    return linedoc_answer_lookup(out);
}

TEST_F(MathFace, AWarningRaisedByTheEvaluationShowsBeforeTheResult) {
    static const EvalLinedocAnswerHooks raising{ans_raising_the_warning, nullptr, nullptr};
    ASSERT_TRUE(calc->type("2 EXE"));
    eval_set_linedoc_answer_hooks(&raising);
    ASSERT_TRUE(chars({0xC0}));  // Ans
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_warning47.png")));
    EXPECT_GT(headless_count(*calc, 40, 40, 340, 100, disp_palette_color(COLOR_RED)), 50)
        << "the WARNING title";
    EXPECT_EQ(linedoc_state.line_count, 3) << "the result waits for the box";
    ASSERT_TRUE(calc->type("EXIT"));
    linedoc_install_hooks();
    ASSERT_EQ(linedoc_state.line_count, 5);
    EXPECT_EQ(value_to_int32(*linedoc_result_value(3)), 2);
}

}  // namespace
