// Evaluating lines of a line document: the answers come from the document itself.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_result_cmds.h"
#include "eval/format_math.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/number_writers.h"
#include "number/number_forms.h"
#include "testsupport/calc_state.h"
#include "value/value.h"
#include "value/value_tests.h"

namespace {

class LineDocAnswers : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        ASSERT_EQ(linedoc_open("RUN2D1"), LINEDOC_OPEN_CREATED);
    }
    // Evaluates the text on the current line of the document.
    static int eval(const std::vector<uint8_t>& tokens, CalcValue& out) {
        std::vector<uint8_t> text = tokens;
        text.push_back(0);
        uint8_t conversion = 0;
        int32_t stop = 0;
        return linedoc_eval_line(text.data(), out, &conversion, &stop);
    }
    // Puts a result line holding value above the current (last) line.
    static void result_above(const CalcValue& value) {
        ResultRecord r{};
        r.value = value;
        r.display.width = 18;
        r.display.height = 24;
        LineHeader h{line_type_word(LINE_RESULT), 18, 24};
        ASSERT_EQ(linedoc_line_insert(&h, nullptr, nullptr, &r, linedoc_state.current_line, 1), 1);
        ++linedoc_state.current_line;
    }
};

TEST_F(LineDocAnswers, WithoutAResultAboveAnsIsZeroAndListAnsHasNoData) {
    CalcValue v{};
    ASSERT_EQ(eval({0xC0, 0x89, '1'}, v), 1);  // Ans+1
    EXPECT_EQ(value_to_int32(v), 1);
    EXPECT_EQ(eval({0x7F, 0x51, 0xC0}, v), 0);  // List Ans
    EXPECT_EQ(v.bytes[1], CALC_ERR_NO_DATA);
    EXPECT_EQ(eval({0x7F, 0x40, 0xC0}, v), 0);  // Mat Ans
    EXPECT_EQ(v.bytes[1], CALC_ERR_NO_DATA);
}

TEST_F(LineDocAnswers, AnsIsTheNearestNumberAboveTheCurrentLine) {
    CalcValue seven{};
    value_from_int16(7, seven);
    result_above(seven);
    CalcValue v{};
    ASSERT_EQ(eval({0xC0, 0xA9, '2'}, v), 1);  // Ans×2
    EXPECT_EQ(value_to_int32(v), 14);
    // A list result above: List Ans reads it, element access too.
    const BcdNumber* none = nullptr;
    CalcValue list{};
    ASSERT_EQ(value_new_list(none, 3, list), 0);
    BcdNumber* e = value_elements(list);
    for (int i = 0; i < 3; ++i) {
        CalcValue n{};
        value_from_int16(static_cast<int16_t>(10 * (i + 1)), n);
        std::memcpy(e[i].bytes, n.bytes, 12);
    }
    result_above(list);
    ASSERT_EQ(eval({0x7F, 0x51, 0xC0, '[', '2', ']'}, v), 1);  // List Ans[2]
    EXPECT_EQ(value_to_int32(v), 20);
    ASSERT_EQ(eval({0xC0, 0x89, '1'}, v), 1) << "Ans skips the list for the number above it";
    EXPECT_EQ(value_to_int32(v), 8);
}

TEST_F(LineDocAnswers, ConversionCommandsMarkTheResultsDisplay) {
    struct Case {
        std::vector<uint8_t> tokens;
        uint8_t complex_mode;
        int ok;
        uint8_t conversion;  // when ok
        uint8_t error;       // when not
    };
    const Case cases[] = {
        {{'1', '.', '5', 0xF9, 0x05}, 0, 1, FMT_CONVERSION_DMS, 0},  // 1.5>DMS
        {{'2', 0xF9, 0x06}, 0, 1, LINEDOC_CONVERSION_RECT, 0},       // 2>a+bi
        {{'2', 0xF9, 0x07}, 0, 1, LINEDOC_CONVERSION_POLAR, 0},      // 2>r angle
        {{0x87, '1', 0xF9, 0x05}, 2, 0, 0, CALC_ERR_INVALID_TYPE},   // -1>DMS, polar
        {{'1', 0xF9, 0x05, 0x89, '1'}, 0, 0, 0, CALC_ERR_SYNTAX},    // 1>DMS+1
        {{'1', 0x89, '1'}, 0, 1, 0, 0},                              // 1+1
    };
    for (const Case& c : cases) {
        system_state.complex_mode = c.complex_mode;
        std::vector<uint8_t> text = c.tokens;
        text.push_back(0);
        CalcValue v{};
        uint8_t conversion = 0xFF;
        int32_t stop = 0;
        const int ok = linedoc_eval_line(text.data(), v, &conversion, &stop);
        EXPECT_EQ(ok, c.ok) << int(c.tokens[0]) << " " << int(c.tokens.back());
        if (c.ok != 0) {
            EXPECT_EQ(conversion, c.conversion) << int(c.tokens.back());
        } else {
            EXPECT_EQ(value_error_code(v), c.error) << int(c.tokens.back());
        }
    }
    system_state.complex_mode = 0;
}

TEST_F(LineDocAnswers, ResultTextFollowsTheDisplayConversion) {
    CalcValue v{};
    value_from_int16(3, v);
    ResultDisplayState d{};
    d.display_format = system_state.display_format;
    char text[FMT_TEXT_SIZE] = {};
    linedoc_result_text(v, d, text);
    EXPECT_STREQ(text, "3");
    // 1.5 in degrees, minutes and seconds: 1 degree 30 minutes.
    std::vector<uint8_t> line = {'1', '.', '5', 0};
    uint8_t conversion = 0;
    int32_t stop = 0;
    ASSERT_EQ(linedoc_eval_line(line.data(), v, &conversion, &stop), 1);
    d.conversion = FMT_CONVERSION_DMS;
    linedoc_result_text(v, d, text);
    const std::string dms(text);
    EXPECT_EQ(dms.substr(0, 1), "1");
    EXPECT_NE(dms.find("30"), std::string::npos) << dms;
    EXPECT_NE(dms, "1.5");
}

// F<>D on a result of two forms lets the formatter choose its form anew; that is no first
// layout, so the factor a later line was simplified with is not taken over.
TEST_F(LineDocAnswers, ChoosingTheFormAnewKeepsNoStrangeFactor) {
    system_state.complex_mode = 1;
    // 1/2 + 0.5i: a fraction and a decimal part.
    std::vector<uint8_t> line = {'1', 0xBB, '2', 0x89, '0', '.', '5', 0x7F, 0x50, 0};
    CalcValue v{};
    uint8_t conversion = 0;
    int32_t stop = 0;
    ASSERT_EQ(linedoc_eval_line(line.data(), v, &conversion, &stop), 1);
    const uint8_t form = fmt_value_form_class(v);
    ASSERT_TRUE(form == 3 || form == 5) << int(form);
    ResultRecord r{};
    r.value = v;
    r.display.form = form;
    r.display.display_format = system_state.display_format;
    r.display.flags = 1 << 3;  // a+bi
    LineHeader h{line_type_word(LINE_RESULT), 18, 24};
    ASSERT_EQ(linedoc_line_insert(&h, nullptr, nullptr, &r, linedoc_state.current_line, 1), 1);
    // What a later line simplified by 2 under manual simplification left behind.
    system_state.manual_simplify = 1;
    CalcValue two{};
    value_from_int16(2, two);
    simp_factor = value_real_part(two);
    ASSERT_EQ(linedoc_result_convert(KEY_CTRL_FD), 1);
    EXPECT_EQ(linedoc_result_display(linedoc_state.current_line)->flags & RESULT_FLAG_SIMPLIFIED,
              0);
    EXPECT_EQ(std::memcmp(simp_factor.bytes, value_real_part(two).bytes, sizeof two.bytes / 2), 0)
        << "the global factor is put back";
    system_state.manual_simplify = 0;
    system_state.complex_mode = 0;
}

// A result shown simplified with a factor keeps it through the conversions: S<>D twice shows
// the factor line again, and the record still holds the factor and its state.
TEST_F(LineDocAnswers, ConversionsKeepTheSimplificationFactor) {
    system_state.manual_simplify = 1;
    std::vector<uint8_t> line = {'2', 0xBB, '3', 0};
    CalcValue v{};
    uint8_t conversion = 0;
    int32_t stop = 0;
    ASSERT_EQ(linedoc_eval_line(line.data(), v, &conversion, &stop), 1);
    ResultRecord r{};
    r.value = v;
    r.display.form = 1;
    r.display.display_format = system_state.display_format;
    r.display.flags = RESULT_FLAG_SIMPLIFIED;
    r.display.simp_factor = 2;
    r.display.simp_state = 1;
    LineHeader h{line_type_word(LINE_RESULT), 18, 24};
    ASSERT_EQ(linedoc_line_insert(&h, nullptr, nullptr, &r, linedoc_state.current_line, 1), 1);
    const int32_t n = linedoc_state.current_line;
    const auto shown = [n]() {
        ResultDisplayState d = *linedoc_result_display(n);
        uint8_t text[1025] = {};
        (void)linedoc_draw_math_line(text, &d, *linedoc_result_value(n));
        return std::string(reinterpret_cast<const char*>(text));
    };
    ASSERT_EQ(shown().rfind("F=2", 0), 0u) << shown();
    ASSERT_EQ(linedoc_result_convert(KEY_CTRL_FD), 1);
    EXPECT_EQ(linedoc_result_display(n)->conversion, FMT_CONVERSION_FRACTION);
    ASSERT_EQ(linedoc_result_convert(KEY_CTRL_FD), 1);
    EXPECT_EQ(linedoc_result_display(n)->conversion, FMT_CONVERSION_NONE);
    EXPECT_EQ(linedoc_result_display(n)->simp_factor, 2);
    EXPECT_EQ(linedoc_result_display(n)->simp_state, 1);
    EXPECT_EQ(shown().rfind("F=2", 0), 0u) << shown();
    system_state.manual_simplify = 0;
}

// The fraction-form flag of a converted result: SHIFT S<>D turns the result's own over, the other
// conversions take the fraction-result setting in force; under manual simplification a plain
// real result takes neither.
TEST_F(LineDocAnswers, ConversionsSetTheFractionFormFlag) {
    struct Case {
        int32_t code;
        uint8_t own;      // the result's flag before
        uint8_t setting;  // the fraction-result setting in force
        uint8_t manual;   // the simplification setting
        uint8_t flag;     // the result's flag after
    };
    const Case cases[] = {
        {KEY_CTRL_FD, 0, 1, 0, 1},       {KEY_CTRL_FD, 1, 0, 0, 0},
        {KEY_CTRL_SHIFT_FD, 0, 0, 0, 1}, {KEY_CTRL_SHIFT_FD, 1, 1, 0, 0},
        {KEY_CMD_DMS, 0, 1, 0, 1},       {KEY_CMD_EXP_STEP_DOWN, 1, 0, 0, 0},
        {KEY_CTRL_FD, 0, 1, 1, 0},       {KEY_CTRL_SHIFT_FD, 0, 0, 1, 0},
    };
    std::vector<uint8_t> line = {'3', 0xBB, '2', 0};
    CalcValue v{};
    uint8_t conversion = 0;
    int32_t stop = 0;
    ASSERT_EQ(linedoc_eval_line(line.data(), v, &conversion, &stop), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " own " << int(c.own) << " setting "
                                        << int(c.setting) << " manual " << int(c.manual));
        ResultRecord r{};
        r.value = v;
        r.display.form = 1;
        r.display.display_format = system_state.display_format;
        r.display.flags = static_cast<uint8_t>(c.own != 0 ? RESULT_FLAG_FRACTION : 0);
        LineHeader h{line_type_word(LINE_RESULT), 18, 24};
        ASSERT_EQ(linedoc_line_insert(&h, nullptr, nullptr, &r, linedoc_state.current_line, 1), 1);
        system_state.fraction_result = c.setting;
        system_state.simplify_setting = c.manual;
        ASSERT_EQ(linedoc_result_convert(c.code), 1);
        EXPECT_EQ(linedoc_line_flag_get(RESULT_FLAG_FRACTION,
                                        linedoc_result_display(linedoc_state.current_line)),
                  c.flag);
    }
    system_state.fraction_result = 0;
    system_state.simplify_setting = 0;
}

// ENG and <-ENG on a result step its exponent one step a press, each press going on from the
// step shown, either way: the line shows what the formatter shows after the same presses on the
// value itself (as the graph table's value line steps). Under Eng the first press goes two steps
// (the first would show the engineering form already shown).
TEST_F(LineDocAnswers, ExponentStepsGoOnFromTheStepShown) {
    std::vector<uint8_t> line = {'1', '2', '3', '4', '5', 0};
    CalcValue v{};
    uint8_t conversion = 0;
    int32_t stop = 0;
    ASSERT_EQ(linedoc_eval_line(line.data(), v, &conversion, &stop), 1);
    const auto blanks_out = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    // The formatter's text after the steps, from a fresh state.
    const auto stepped = [&](const std::vector<int>& steps) {
        fmt_work_reset();
        std::string last;
        for (const int direction : steps) {
            CalcValue copy = v;
            char out[FMT_TEXT_SIZE] = {};
            (void)fmt_value_convert_c(copy, std::span<char>(out, sizeof out), direction);
            last = out;
        }
        return blanks_out(last);
    };
    constexpr int D = FMT_STEP_DOWN;
    constexpr int U = FMT_STEP_UP;
    struct Case {
        std::vector<int> presses;
        bool eng;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {{D}, false, {D}},         {{D, D}, false, {D, D}}, {{D, D, U}, false, {D, D, U}},
        {{U}, false, {U}},         {{U, U}, false, {U, U}}, {{D}, true, {D, D}},
        {{D, U}, true, {D, D, U}},
    };
    const uint8_t plain_format = system_state.display_format;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.presses.size() << " presses, eng " << c.eng);
        system_state.display_format =
            static_cast<uint8_t>(c.eng ? plain_format | 0x80 : plain_format);
        ResultRecord r{};
        r.value = v;
        r.display.form = 1;
        r.display.display_format = system_state.display_format;
        LineHeader h{line_type_word(LINE_RESULT), 18, 24};
        ASSERT_EQ(linedoc_line_insert(&h, nullptr, nullptr, &r, linedoc_state.current_line, 1), 1);
        const int32_t n = linedoc_state.current_line;
        for (const int press : c.presses) {
            ASSERT_EQ(
                linedoc_result_convert(press == D ? KEY_CMD_EXP_STEP_DOWN : KEY_CMD_EXP_STEP_UP),
                1);
        }
        ResultDisplayState d = *linedoc_result_display(n);
        uint8_t text[1025] = {};
        (void)linedoc_draw_math_line(text, &d, *linedoc_result_value(n));
        const std::string expected = stepped(c.steps);
        EXPECT_EQ(blanks_out(reinterpret_cast<const char*>(text)), expected);
        if (c.presses.size() == 1 && !c.eng && c.presses[0] == D) {
            EXPECT_EQ(expected.rfind("12.345", 0), 0u) << "the first step down: 12.345E+03";
        }
    }
    system_state.display_format = plain_format;
}

}  // namespace
