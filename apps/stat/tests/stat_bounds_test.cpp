// The STAT list editor at the edges of a list through the headless calculator: a list of 999
// elements cannot grow (the cursor stops at row 999, one DOWN there goes to the head row, INSERT
// does nothing), and what was stored stays. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/display.h"
#include "base/system_state.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace {

constexpr int kSetupSubName = 81;
constexpr uint16_t kFull = 999;

class StatBounds : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state_byte(kSetupSubName) = 1;
        ASSERT_TRUE(calc->type("RIGHT EXE"));  // STAT
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("stat_bounds_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("stat_bounds_" + name + ".png"));
    }
    bool box_shown() const {
        return headless_count(*calc, 0, 24, 383, 191, disp_palette_color(COLOR_BLUE)) > 100;
    }
    static bool element_is(uint32_t k, int value) {
        CalcValue v{};
        if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 1, k) != 0) return false;
        BcdNumber n{};
        std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
        return gnum_eq(n, gnum_int(value));
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(StatBounds, AFullListKeepsItsLengthAndItsData) {
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 1, kFull), 0);
    ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 1, 1, valuetest::num("3")), 0);
    ASSERT_TRUE(calc->type("DOWN UP"));  // the table read again
    // BOTTOM: the row after the last element would be 1000, so the cursor stands on 999.
    ASSERT_TRUE(calc->type("F6 F1 F4"));
    png("bottom");
    ASSERT_TRUE(calc->type("7 EXE"));
    EXPECT_TRUE(element_is(kFull, 7));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), kFull);
    // The cursor stayed on row 999: one DOWN goes round to the head row, where a number is
    // refused (not a list) and nothing changes.
    ASSERT_TRUE(calc->type("8 EXE"));
    EXPECT_TRUE(element_is(kFull, 8));
    ASSERT_TRUE(calc->type("DOWN 5 EXE"));
    png("head_row_refuses");
    EXPECT_TRUE(box_shown());
    // EXIT closes the box, pops the tool menu (page 2 again), then ends the input.
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), kFull);
    // INSERT on row 1 of the full list does nothing.
    ASSERT_TRUE(calc->type("DOWN F5"));
    png("insert_refused");
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), kFull);
    EXPECT_TRUE(element_is(1, 3));
    EXPECT_TRUE(element_is(kFull, 8));
}

}  // namespace
