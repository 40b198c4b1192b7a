// The list editor's cell input through the headless calculator: a character typed on a cell
// opens the edit line; EXIT closes it again, leaving the cell as it was and no cursor behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/host.h"
#include "base/system_state.h"
#include "storage/list_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/value.h"

namespace {

constexpr int32_t kMsgStat = 1671;
constexpr int kSetupSubName = 81;

std::vector<uint16_t> content_pixels(const HeadlessCalculator& calc) {
    std::vector<uint16_t> pixels;
    for (int y = 24; y < 216; ++y) {
        for (int x = 0; x < 384; ++x) pixels.push_back(calc.pixel(x, y));
    }
    return pixels;
}

// List 1 has the elements 1 and 2; each case puts the cursor on a cell, types a digit and
// EXIT: the list, the screen and the cursor are as before the digit.
TEST(StatCellEdit, ExitClosesTheEditLineAndKeepsTheCell) {
    struct Case {
        const char* move;
        const char* name;
    };
    const Case cases[] = {
        {"UP", "filled_cell"},  // row 2, holding 2
        {"", "append_row"},     // row 3, after the last element
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state_byte(kSetupSubName) = 1;  // the sub-name row hidden
        ASSERT_TRUE(calc->type("RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgStat);
        ASSERT_TRUE(calc->type("1 EXE 2 EXE"));
        if (c.move[0] != 0) {
            ASSERT_TRUE(calc->type(c.move));
        }
        const std::vector<uint16_t> before = content_pixels(*calc);
        ASSERT_EQ(lcd_cursor.visible.load(), 0);
        ASSERT_TRUE(calc->type("7"));
        calc->save_png(test_output_path(std::string("stat_cell_edit_open_") + c.name + ".png"));
        ASSERT_TRUE(calc->type("EXIT"));
        calc->save_png(test_output_path(std::string("stat_cell_edit_exit_") + c.name + ".png"));
        EXPECT_EQ(lcd_cursor.visible.load(), 0);
        calc->host().blink_cursor(1);  // a cursor left behind would be painted now
        EXPECT_TRUE(content_pixels(*calc) == before) << "the screen differs from before the digit";
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 2);
        for (uint32_t row = 1; row <= 2; ++row) {
            CalcValue v{};
            ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 1, row), 0);
            EXPECT_EQ(valuetest::to_double(value_real_part(v)), static_cast<double>(row));
        }
    }
}

}  // namespace
