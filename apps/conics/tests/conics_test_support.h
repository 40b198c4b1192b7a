// What the Conics screen tests share: the count of a colour's pixels in a rectangle of the
// headless calculator's display, a coefficient set in its variable, and a fixture that starts the
// calculator on the general model and opens Conics (its form list), saving the screen as a PNG
// named after the test when it ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "base/display.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace conics_test {

constexpr int32_t kMsgConics = 1678;

// Pixels of a colour code in display rows y0..y1, columns x0..x1.
inline int count(HeadlessCalculator& calc, int x0, int y0, int x1, int y1, int code) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (calc.pixel(x, y) == disp_palette_color(code)) ++n;
        }
    }
    return n;
}

inline void set(char letter, const char* value) {
    ASSERT_EQ(mcs_alpha_store(valuetest::val(value), static_cast<uint8_t>(letter)), 0);
}

// Opens Conics; PNGs are named prefix + name.
class ConicsScreenTest : public ::testing::Test {
  protected:
    explicit ConicsScreenTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("DOWN DOWN EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgConics);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(prefix_ + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) { calc->save_png(test_output_path(prefix_ + name + ".png")); }
    std::unique_ptr<HeadlessCalculator> calc;

  private:
    std::string prefix_;
};

}  // namespace conics_test
