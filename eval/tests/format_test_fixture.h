// The fixture of the formatter tests: every test starts and ends from the default settings with
// a clear formatter state.
#pragma once

#include <gtest/gtest.h>

#include "eval/tests/format_test_support.h"

namespace fmt_test {

// Every test starts and ends with the default settings, exact results on, automatic
// simplification, no blocks and a clear formatter state.
class FormatTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        system_state_reset();
        system_state.exact_results = 1;
        system_state.manual_simplify = 0;
        exam_state_reset();
        mcs_block_slots_reset();
        fmt_exp_style_reset();
        fmt_work_reset();
        simp_factor = BcdNumber{};
        simp_factor_used = 0;
    }
};

}  // namespace fmt_test
