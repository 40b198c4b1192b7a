// The calculation application's math face end to end through the headless calculator: the
// history line document "RUN2D1" after key scripts, results in natural display, errors, and the
// history limit. Every screen is saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_item.h"
#include "eval/clip_text.h"
#include "eval/eval_core.h"
#include "eval/eval_hooks.h"
#include "eval/mathed_text.h"
#include "storage/clip.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/program_strings.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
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
            if (key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, c) != 1) return false;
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

// The ×10 key: the input line holds the exponent token, the result is 2 × 10 to the 20th in
// natural display (the pictures of its signs are checked against the arrow heads they once
// showed as in sysui's glyph tests). Both screens are saved for review.
// A unit category of the OPTN menu reaches the line as a virtual key: its pad opens over the
// history and the unit picked with a digit goes into the line as if typed.
TEST_F(MathFace, UnitPadPutsTheChosenUnitIntoTheLine) {
    constexpr int16_t kFirstUnitCategory = 31070;
    ASSERT_TRUE(calc->type("2"));
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, kFirstUnitCategory), 1);
    ASSERT_TRUE(calc->wait_idle());
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_unit_pad.png")));
    ASSERT_TRUE(calc->type("1"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_unit_typed.png")));
    const std::string line = text(0);
    ASSERT_GE(line.size(), 3u) << "2 and a unit token";
    EXPECT_EQ(line[0], '2');
    EXPECT_EQ(static_cast<uint8_t>(line[1]), 0xE7) << "a unit token follows the 2";
}

// A matrix template chosen on an earlier calculation line that is not being edited is typed
// like a key: it takes the line's place, as a character would.
TEST_F(MathFace, MatrixTemplateOnAChosenLineReplacesIt) {
    ASSERT_TRUE(calc->type("1 + 2 EXE UP UP"));
    ASSERT_EQ(linedoc_state.current_line, 0);
    ASSERT_TRUE(calc->type("F4 F1 F1"));  // MATH, MAT/VCT, 2x2
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_matrix_on_old_line.png")));
    EXPECT_EQ(linedoc_state.current_line, 0);
    EXPECT_NE(text(0),
              "1\x89"
              "2");
    EXPECT_EQ(linedoc_has_template(linedoc_line_text(0)) != 0 ||
                  text(0).find("\x7F\x5D") != std::string::npos,
              true);
}

// CLIP on an earlier calculation line that is not edited selects it whole: COPY takes its text.
// A selection arrow sideways then starts its edit with the cursor at the line's end, and further
// arrows mark tokens for COPY.
TEST_F(MathFace, ClipOnAChosenLineSelectsAndCopies) {
    ASSERT_TRUE(calc->type("1 + 2 EXE UP UP"));
    ASSERT_EQ(linedoc_state.current_line, 0);
    ASSERT_TRUE(calc->type("SHIFT 8"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_clip_on_old_line_whole.png")));
    ASSERT_TRUE(calc->type("F1"));  // COPY
    const uint8_t* whole = item_clip_text();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole)),
              "1\x89"
              "2");
    ASSERT_TRUE(calc->type("SHIFT 8 LEFT LEFT LEFT"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_clip_on_old_line.png")));
    ASSERT_TRUE(calc->type("F1"));  // COPY
    const uint8_t* clip = item_clip_text();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(clip)),
              "\x89"
              "2");
    EXPECT_EQ(text(0),
              "1\x89"
              "2");
}

// CATALOG follows the line under the cursor as in the notebook: off on a result line, on again
// on a calculation line; CLIP stays on for both.
TEST_F(MathFace, CatalogIsOffOnAResultLine) {
    ASSERT_TRUE(calc->type("1 + 2 EXE UP"));
    ASSERT_EQ(linedoc_state.current_line, 1);
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    EXPECT_NE(key_mask & KEY_MASK_CATALOG, 0);
    EXPECT_EQ(key_mask & KEY_MASK_CLIP, 0);
    ASSERT_TRUE(calc->type("UP"));
    ASSERT_EQ(linedoc_state.current_line, 0);
    EXPECT_EQ(key_mask & KEY_MASK_CATALOG, 0);
    EXPECT_EQ(key_mask & KEY_MASK_CLIP, 0);
}

TEST_F(MathFace, ExponentKeyShowsTimesTen) {
    ASSERT_TRUE(calc->type("2 EXP 2 0"));
    EXPECT_EQ(text(0),
              "2\x0F"
              "20");
    EXPECT_TRUE(calc->save_png(test_output_path("runmat_math_exponent_input.png")));
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    const CalcValue expected = valuetest::num("200000000000000000000");
    const CalcValue* result = linedoc_result_value(1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::memcmp(result, &expected, sizeof expected), 0);
}

// PxlTest( opens its own bracket like every function with arguments: the bracket behind its name
// grows with a fraction inside it, as the closing one does.
TEST_F(MathFace, PxlTestsBracketGrowsWithItsContents) {
    // The drawn pixels of the opening bracket's cell (behind the seven cells of "PxlTest").
    auto bracket_cell = [this] {
        return 18 * 168 - headless_count(*calc, 126, 24, 143, 191, RGB565_WHITE);
    };
    ASSERT_TRUE(chars({0xF7AF}));
    ASSERT_TRUE(calc->type("1 , 3 )"));
    const int flat = bracket_cell();
    ASSERT_TRUE(calc->type("AC"));
    ASSERT_TRUE(chars({0xF7AF}));
    ASSERT_TRUE(calc->type("1 FRAC 2 RIGHT , 3 )"));
    EXPECT_EQ(text(0),
              "\xF7\xAF\xBB\x1D\x1A"
              "1\x1B\x1A"
              "2\x1B\x1E,3)");
    EXPECT_TRUE(calc->save_png(test_output_path("runmat_math_pxltest_fraction.png")));
    EXPECT_GT(bracket_cell(), flat + 10) << "the opening bracket spans the fraction";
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
    const uint8_t format = system_state.display_format;
    system_state.display_format = 0x20;  // Fix 0
    ASSERT_TRUE(calc->type("2 . 6 EXE"));
    ASSERT_TRUE(chars({0xD3}));  // Rnd
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(linedoc_line_type(3), line_type_word(LINE_RESULT)) << text(2);
    EXPECT_EQ(value_to_int32(*linedoc_result_value(3)), 3) << "2.6 rounded to Fix 0";
    system_state.display_format = format;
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

// A stand-in solver: the string evaluator behind StrLen( raises the warning that more solutions
// may exist, then reads its argument as the program's own does.
int string_raising_the_warning(uint8_t* out, const uint8_t*& cursor, uint8_t* token,
                               CalcValue& value) {
    eval_warning_raise(CALC_WARN_MORE_SOLUTIONS);
    return program_eval_string(out, cursor, token, value);
}

TEST_F(MathFace, AWarningRaisedByTheEvaluationShowsBeforeTheResult) {
    ASSERT_TRUE(calc->type("2 EXE"));
    eval_set_string_hook(string_raising_the_warning);
    ASSERT_TRUE(chars({0xF931, '"', 'A', 'B', '"', ')'}));  // StrLen("AB")
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_warning47.png")));
    EXPECT_GT(headless_count(*calc, 40, 40, 340, 100, disp_palette_color(COLOR_RED)), 50)
        << "the WARNING title";
    EXPECT_EQ(linedoc_state.line_count, 3) << "the result waits for the box";
    ASSERT_TRUE(calc->type("EXIT"));
    eval_set_string_hook(program_eval_string);
    ASSERT_EQ(linedoc_state.line_count, 5);
    EXPECT_EQ(value_to_int32(*linedoc_result_value(3)), 2);
}

TEST_F(MathFace, LongHistoryPagesAndKeepsTheCurrentLineSeen) {
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(calc->type("1 EXE"));
    ASSERT_EQ(linedoc_state.line_count, 17);
    auto seen = [] {
        const int32_t y = linedoc_state.current_y;
        return y >= 0 && y + linedoc_line_height(linedoc_state.current_line) <= 168;
    };
    // The scroll bar (x 378-383, screen rows 24-191): the middle of its thumb, the darkest
    // part, moves with the view.
    const uint16_t thumb_colour = calc->pixel(381, 190);
    ASSERT_NE(thumb_colour, 0xFFFF) << "a scroll bar is drawn";
    auto thumb_middle = [&] {
        int32_t sum = 0;
        int32_t count = 0;
        for (int32_t y = 24; y < 192; ++y) {
            if (calc->pixel(381, y) == thumb_colour) {
                sum += y;
                ++count;
            }
        }
        return count > 0 ? sum / count : -1;
    };
    EXPECT_TRUE(seen());
    const int32_t thumb_at_end = thumb_middle();
    EXPECT_GT(thumb_at_end, 24 + 84) << "in the lower half";
    ASSERT_TRUE(calc->type("UP UP UP"));
    EXPECT_EQ(linedoc_state.current_line, 13);
    EXPECT_TRUE(seen());
    const int32_t before_page = linedoc_state.current_line;
    ASSERT_TRUE(calc->type("SHIFT UP"));
    EXPECT_LT(linedoc_state.current_line, before_page - 1) << "a page is more than a line";
    EXPECT_TRUE(seen());
    ASSERT_TRUE(calc->type("SHIFT UP SHIFT UP SHIFT UP SHIFT UP"));
    EXPECT_EQ(linedoc_state.current_line, 0);
    EXPECT_EQ(linedoc_state.current_y, 0);
    EXPECT_LT(thumb_middle(), 24 + 84) << "the thumb went up with the view";
    ASSERT_TRUE(calc->type("SHIFT DOWN SHIFT DOWN SHIFT DOWN SHIFT DOWN SHIFT DOWN"));
    EXPECT_EQ(linedoc_state.current_line, 16);
    EXPECT_TRUE(seen());
}

// The screens and menus the calculation screen opens come back to it as it was.
TEST_F(MathFace, SettingsMenusAndCatalogueOpenAndGiveTheScreenBack) {
    ASSERT_TRUE(calc->type("1 FRAC 3 EXE"));
    const std::vector<uint16_t> calculation = headless_snapshot(*calc);
    // F3: the matrix editor, whose background picture is in full colour; the catalogue after
    // it has to ask the document for its redraw.
    for (const char* keys : {"SHIFT MENU", "F3", "OPTN", "VARS", "SHIFT 4"}) {
        ASSERT_TRUE(calc->type(keys));
        EXPECT_NE(headless_snapshot(*calc), calculation) << keys << " opened nothing";
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(headless_snapshot(*calc), calculation) << keys;
    }
}

// Results of the number engine in natural display, as the settings ask: the form class the
// formatter chose for each result line (0 integer, 1 decimal, 2 fraction or pi, 4 root), kept
// with the line, and the complex form. PNGs of each screen for review.
TEST_F(MathFace, ResultsShowInTheirFormsByTheSettings) {
    struct Case {
        const char* keys;
        uint8_t complex_mode;
        uint8_t display_format;
        uint8_t form;
    };
    const uint8_t norm = system_state.display_format;
    const Case cases[] = {
        {"SHIFT SQUARE 2 EXE", 0, norm, 4},      // root form
        {"SHIFT EXP * 2 EXE", 0, norm, 2},       // multiple of pi
        {"1 FRAC 3 RIGHT + 1 EXE", 0, norm, 2},  // fraction
        {"2 / 3 EXE", 0, 0x22, 1},               // Fix 2: a decimal
        {"1 + SHIFT 0 EXE", 1, norm, 1},         // a+bi
    };
    int k = 0;
    for (const Case& c : cases) {
        system_state.complex_mode = c.complex_mode;
        system_state.display_format = c.display_format;
        ASSERT_TRUE(calc->type(c.keys)) << c.keys;
        ASSERT_TRUE(calc->save_png(
            test_output_path("runmat_math_result_form_" + std::to_string(++k) + ".png")));
        const int32_t n = linedoc_state.line_count - 2;
        ASSERT_EQ(linedoc_line_type(n), line_type_word(LINE_RESULT)) << c.keys;
        const ResultDisplayState& d = *linedoc_result_display(n);
        EXPECT_EQ(d.form, c.form) << c.keys;
        EXPECT_EQ(d.display_format, c.display_format) << c.keys;
        EXPECT_EQ((d.flags & RESULT_FLAG_COMPLEX) >> 3, c.complex_mode) << c.keys;
    }
    EXPECT_NE(value_is_complex(*linedoc_result_value(linedoc_state.line_count - 2)), 0);
    system_state.complex_mode = 0;
    system_state.display_format = norm;
    // The examination mode that forbids exact forms: the root is a decimal.
    exam_variant.store(2);
    exam_state.store(1);
    ASSERT_TRUE(calc->type("SHIFT SQUARE 2 EXE"));
    exam_state.store(0);
    exam_variant.store(0);
    EXPECT_EQ(linedoc_result_display(linedoc_state.line_count - 2)->form, 1);
    EXPECT_EQ(value_exact_form_info(*linedoc_result_value(linedoc_state.line_count - 2)), 0);
}

TEST_F(MathFace, AnInverseDistributionWithASecondResultShowsItsWarning) {
    // InvBinomialCD(0.2,3,0.5): the area 0.2 gives 1, the area lowered by one unit gives 0.
    ASSERT_TRUE(chars({0xF98E, '0', '.', '2', ',', '3', ',', '0', '.', '5', ')'}));
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_invdist_warning.png")));
    EXPECT_GT(headless_count(*calc, 0, 24, 383, 60, disp_palette_color(COLOR_RED)), 50);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    EXPECT_EQ(value_to_int32(*linedoc_result_value(1)), 1);
    // The next line clears what the last one left: no box.
    ASSERT_TRUE(calc->type("2 EXE"));
    EXPECT_EQ(linedoc_state.line_count, 5);
}

TEST_F(MathFace, LeavingTheApplicationEndsManualSimplification) {
    system_state.simplify_setting = 1;  // manual: each line evaluates with it in force
    ASSERT_TRUE(calc->type("1 FRAC 2 EXE"));
    ASSERT_EQ(system_state.manual_simplify, 1);
    ASSERT_TRUE(calc->type("MENU RIGHT EXE"));  // another application
    EXPECT_EQ(system_state.manual_simplify, 0);
    system_state.simplify_setting = 0;
}

// The integrand's functions are checked where the integrand is written in a line; a template's
// slots are read whole. RndFix( in a fraction template integrates, where the same call written
// linearly is a Syntax ERROR (operand_edges_screen_test).
TEST_F(MathFace, IntegrandTemplateMayHoldAnyFunction) {
    ASSERT_TRUE(chars({0x8D}));  // the integral template
    ASSERT_TRUE(calc->type("FRAC"));
    ASSERT_TRUE(chars({0x7F86, 0x90, ',', '5', ')'}));  // RndFix(X,5)
    ASSERT_TRUE(calc->type("DOWN 1 RIGHT RIGHT 0 RIGHT 1"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_integral_template_typed.png")));
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_TRUE(calc->save_png(test_output_path("runmat_math_integral_template.png")));
    ASSERT_EQ(linedoc_line_type(1), line_type_word(LINE_RESULT));
    EXPECT_NEAR(valuetest::to_double(value_real_part(*linedoc_result_value(1))), 0.5, 1e-9);
}

// An earlier calculation line that is not edited is entered at the column the line moves
// brought, its start: DEL there deletes nothing.
TEST_F(MathFace, AnEarlierLineIsEnteredAtItsStart) {
    ASSERT_TRUE(calc->type("1 + 2 EXE UP UP"));
    ASSERT_EQ(linedoc_state.current_line, 0);
    ASSERT_TRUE(calc->type("DEL"));
    EXPECT_EQ(text(0),
              "1\x89"
              "2");
    ASSERT_TRUE(calc->type("9"));
    EXPECT_EQ(text(0),
              "91\x89"
              "2")
        << "the edit began at the start";
}

// A result shown in another form from the empty line below it keeps the fresh line: an operator
// typed first goes on from that answer.
TEST_F(MathFace, AnOperatorAfterAResultFormKeyGoesOnFromTheAnswer) {
    ASSERT_TRUE(calc->type("1 FRAC 2 EXE"));
    ASSERT_TRUE(calc->type("FD"));  // the result in decimal
    ASSERT_TRUE(calc->type("+ 1 EXE"));
    ASSERT_EQ(linedoc_line_type(3), line_type_word(LINE_RESULT));
    EXPECT_EQ(text(2).substr(0, 2), "\xC0\x89") << "Ans went in front of the plus";
}

// A calculation line wider than the screen, left in its middle, keeps where it was scrolled to:
// drawn while not edited it shows the part around the cursor, with the mark that more lies to
// the left.
TEST_F(MathFace, AWideLineKeepsWhereItWasScrolledTo) {
    ASSERT_TRUE(calc->type("5 EXE"));
    std::string keys;
    for (int i = 0; i < 30; ++i) keys += "1 ";
    ASSERT_TRUE(calc->type(keys));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(calc->type("LEFT"));
    ASSERT_EQ(linedoc_state.current_line, 2);
    ASSERT_TRUE(calc->type("UP"));
    calc->save_png(test_output_path("math_line_keys_wide_line_left.png"));
    ASSERT_EQ(linedoc_state.current_line, 1);
    const uint8_t* record = linedoc_line_record(2);
    ASSERT_NE(record, nullptr);
    uint16_t scroll = 0;
    std::memcpy(&scroll, record + 4, 2);
    EXPECT_EQ(scroll, 1 + 25) << "1 + the cursor's place";
    // The line's first row (content rows 48..71): the left scroll mark in magenta.
    EXPECT_GT(headless_count(*calc, 0, 72, 20, 95, disp_palette_color(COLOR_MAGENTA)), 3);
}

// The m x n command's dialog: a digit starts the entry of the selected size, EXE takes it and
// goes on to n; a size outside 1 to 6 shows Out of Domain and the entry goes on; EXE in the
// dialog types the template of that size.
TEST_F(MathFace, TheMatrixSizeDialogTakesEnteredSizes) {
    ASSERT_TRUE(calc->type("F4 F1 F3"));  // MATH, MAT/VCT, m x n
    ASSERT_TRUE(calc->type("7 EXE"));
    calc->save_png(test_output_path("math_line_keys_matrix_size_refused.png"));
    ASSERT_TRUE(calc->type("EXIT AC 2 EXE 3"));
    calc->save_png(test_output_path("math_line_keys_matrix_size_entry.png"));
    ASSERT_TRUE(calc->type("EXE EXE"));
    EXPECT_EQ(mathed_state.matrix_dims, 2 | 3 << 8);
    EXPECT_NE(text(0).find("\x7F\x5D"), std::string::npos) << "the template was typed";
}

// A result wider than the screen is scrolled by RIGHT and LEFT on its line: the shown part moves
// by a step and the line keeps its scroll state.
TEST_F(MathFace, AWideResultScrollsSideways) {
    ASSERT_EQ(item_list_create_filled(valuetest::num("1000"), ITEM_LIST_CODE_CURRENT_FILE, 1, 14),
              0);
    for (const uint16_t c : {uint16_t{0x7F51}, uint16_t{'1'}}) {  // List 1
        ASSERT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, c), 1);
        ASSERT_TRUE(calc->wait_idle());
    }
    ASSERT_TRUE(calc->type("EXE UP"));
    ASSERT_EQ(linedoc_line_type(linedoc_state.current_line), line_type_word(LINE_RESULT));
    const ResultDisplayState* d = linedoc_result_display(linedoc_state.current_line);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->scroll, 1) << "wider than the line, shown from its start";
    const std::vector<uint16_t> start = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("RIGHT"));
    calc->save_png(test_output_path("math_line_keys_wide_result_right.png"));
    d = linedoc_result_display(linedoc_state.current_line);
    EXPECT_EQ(d->scroll, 2);
    EXPECT_NE(headless_snapshot(*calc), start);
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(linedoc_result_display(linedoc_state.current_line)->scroll, 1);
    EXPECT_EQ(headless_snapshot(*calc), start);
}

}  // namespace
