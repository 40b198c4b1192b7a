// The linear calculation screen under test: a headless calculator started on the general
// model with linear input, the calculation application entered, and its screen saved as a PNG
// named after the test when the test ends. Shared by the tests of the linear screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/runmat/calcscreen/runmat_app.h"
#include "base/calc_string.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/tests/token_builder.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "sysui/evaltool_notes.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/value.h"

class LinearFixture : public ::testing::Test {
  protected:
    // prefix: the start of the PNG names of the test file.
    explicit LinearFixture(std::string prefix) : png_prefix(std::move(prefix)) {}
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state.linear_input = 1;
        ASSERT_TRUE(calc->type("EXE"));  // the first application of the menu
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(png_prefix + info->name() + ".png"));
        calc.reset();
    }
    // The input line's tokens as bytes.
    static std::string line() {
        return std::string(reinterpret_cast<const char*>(runmat_screen_state().tokens));
    }
    // The text of row r (1..7) of the screen's cells, one-byte characters only.
    static std::string row(int r) {
        const RunMatScreen& s = runmat_screen_state();
        std::string out;
        for (int c = 0; c < RUNMAT_COLUMNS; ++c) out += static_cast<char>(s.rows[r - 1][2 * c]);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }
    // Types the tokens of readable text (the names of eval/tests/token_builder.h) one
    // character at a time, as a menu or a key gives it, then EXE. The screen after EXE is
    // saved as <png prefix><picture>.png.
    void enter(std::string_view readable, const std::string& picture) {
        const std::vector<uint8_t> bytes = tokens(readable);
        for (size_t i = 0; i + 1 < bytes.size() && bytes[i] != 0; ++i) {
            uint16_t code = bytes[i];
            if (str_is_lead_byte(bytes[i]) != 0)
                code = static_cast<uint16_t>(code << 8 | bytes[++i]);
            ASSERT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, code), 1) << readable;
            ASSERT_TRUE(calc->wait_idle()) << readable;
        }
        (void)evaltool_last_result_take();
        ASSERT_TRUE(calc->type("EXE")) << readable;
        ASSERT_TRUE(calc->save_png(test_output_path(png_prefix + picture + ".png")));
    }
    // Closes what EXE left open (an error box or a viewer) and clears the screen for the next
    // line.
    void done() { ASSERT_TRUE(calc->type("EXIT AC")); }
    static CalcValue ans() {
        CalcValue v{};
        EXPECT_EQ(mcs_alpha_fetch(v, ALPHA_CODE_ANS), MCS_OK);
        return v;
    }
    static std::vector<CalcValue> list_ans() {
        std::vector<CalcValue> out;
        const uint16_t n = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0);
        for (uint16_t k = 1; k <= n; ++k) {
            CalcValue v{};
            EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 0, k), 0);
            out.push_back(v);
        }
        return out;
    }
    // List Ans holds the numbers written in want (valuetest::val texts), in order.
    static void expect_list_ans(const std::vector<const char*>& want) {
        const std::vector<CalcValue> got = list_ans();
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_TRUE(valuetest::same_number(got[k], valuetest::val(want[k])))
                << "element " << k + 1;
        }
    }
    std::string png_prefix;
    std::unique_ptr<HeadlessCalculator> calc;
};
