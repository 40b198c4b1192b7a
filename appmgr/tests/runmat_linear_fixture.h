// The linear calculation screen under test: a headless calculator started on the general
// model with linear input, the calculation application entered, and its screen saved as a PNG
// named after the test when the test ends. Shared by the tests of the linear screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "appmgr/headless_calc.h"
#include "apps/runmat/calcscreen/runmat_app.h"
#include "sysui/base/system_state.h"
#include "testsupport/test_output.h"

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
    std::string png_prefix;
    std::unique_ptr<HeadlessCalculator> calc;
};
