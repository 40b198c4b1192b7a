// The screens of the System, Memory Manager and Link applications that only the developers'
// message viewer draws: each puts its lines where they belong and nothing elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "appmgr/sysapps/link/link_app.h"
#include "appmgr/sysapps/memmgr/memmgr_app.h"
#include "base/display.h"
#include "testsupport/headless_calc.h"
#include "testsupport/screen.h"

namespace {

// Pixels other than white in content rows y..y + 23 (text lines are 24 rows).
int dark_in_line(const Screen& s, int32_t y) {
    int count = 0;
    for (int32_t row = y; row < y + 24 && row < 192; ++row) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) count += screen_px(s, x, row) != RGB565_WHITE;
    }
    return count;
}

// The calculator waits at its main menu (its messages loaded) while the screens are drawn.
class DeveloperScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override { calc.reset(); }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(DeveloperScreens, EachScreenDrawsItsLinesOnly) {
    struct Case {
        const char* name;
        void (*draw)();
        std::initializer_list<int32_t> text_rows;
        std::initializer_list<int32_t> blank_rows;
    };
    const Case cases[] = {
        {"tips", link_tips_draw, {0, 25, 49, 73, 97, 121, 145}, {}},
        {"caution", link_caution_draw, {0, 25, 49, 73, 97}, {121, 145}},
        {"device", memmgr_device_draw, {0, 72}, {24, 48, 96, 120, 144}},
        {"backup", memmgr_backup_draw, {96, 120, 144}, {24, 48, 72}},
    };
    for (const Case& c : cases) {
        paint_background();
        c.draw();
        const Screen s = snapshot();
        for (int32_t y : c.text_rows) EXPECT_GT(dark_in_line(s, y), 20) << c.name << " y " << y;
        for (int32_t y : c.blank_rows) EXPECT_EQ(dark_in_line(s, y), 0) << c.name << " y " << y;
    }
}

}  // namespace
