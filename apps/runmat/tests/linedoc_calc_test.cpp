// Evaluating lines of a line document: the answers come from the document itself.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/runmat/linedoc/linedoc_calc.h"
#include "apps/runmat/linedoc/linedoc_item.h"
#include "number/number_forms.h"
#include "testsupport/calc_state.h"
#include "value/value.h"

namespace {

class LineDocAnswers : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        linedoc_install_hooks();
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

}  // namespace
