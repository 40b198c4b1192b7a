// Test helper: a fixture that evaluates readable texts (token_builder.h) from a clean calculator
// state and reads back numbers, lists and error codes. Shared by the calculus and function
// operand tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/tests/token_builder.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"
#include "value/alpha_read.h"
#include "value/value.h"

inline CalcValue number_value(const std::string& text) {
    BcdWorkNumber w{};
    number_from_text(text, w);
    BcdNumber n{};
    number_from_work(w, n);
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, 12);
    return v;
}

inline std::string text_of(const BcdNumber& n) {
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
    BcdWorkNumber w{};
    number_to_work_a(n, w);
    number_debug_text(text, w);
    return text;
}

inline double to_double(const BcdNumber& n) {
    return std::strtod(text_of(n).c_str(), nullptr);
}

class ExpressionTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }

    // 1 with the value, or 0 with the error value; stopped_at_ is where the cursor stopped.
    int eval(const std::string& readable, CalcValue& out) {
        text_ = tokens(readable);
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        const int ok = eval_at_cursor_opts(token, cursor, out, 1, EVAL_FLAGS_ANY_RESULT);
        stopped_at_ = static_cast<size_t>(cursor - text_.data());
        return ok;
    }
    BcdNumber number(const std::string& readable) {
        CalcValue v{};
        EXPECT_EQ(eval(readable, v), 1) << readable << " error " << int(value_error_code(v));
        return value_real_part(v);
    }
    double real(const std::string& readable) { return to_double(number(readable)); }
    uint8_t error(const std::string& readable) {
        CalcValue v{};
        EXPECT_EQ(eval(readable, v), 0) << readable;
        return value_error_code(v);
    }
    // The elements of a list result; the temporary blocks are freed afterwards.
    std::vector<double> list(const std::string& readable) {
        CalcValue v{};
        EXPECT_EQ(eval(readable, v), 1) << readable << " error " << int(value_error_code(v));
        std::vector<double> out;
        const BcdNumber* e = value_elements(v);
        for (size_t i = 0; e != nullptr && i < value_element_count(v); ++i) {
            out.push_back(to_double(e[i]));
        }
        mcs_block_free_all();
        return out;
    }
    double x_now() {
        CalcValue x{};
        EXPECT_EQ(item_alpha_get('X', x), MCS_OK);
        return to_double(value_real_part(x));
    }

    std::vector<uint8_t> text_;
    size_t stopped_at_ = 0;
};
