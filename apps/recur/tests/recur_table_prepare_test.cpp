// recur_table_prepare on a failure: the error box waits for the user, then no table is left.
// The box runs on a calculator thread of its own with the headless host as the window; the
// screens are written for review.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/table/recur_table.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/recur_values.h"
#include "storage/matrix_items.h"
#include "sysui/key_names.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/lcd_png.h"
#include "testsupport/numbers.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"

namespace {

void save_png(const HeadlessHost& host, const std::string& name) {
    EXPECT_TRUE(lcd_buffer_save_png(host.display(), test_output_path(name)));
}

class RecurTablePrepare : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

TEST_F(RecurTablePrepare, FailureShowsTheErrorAndLeavesNoTable) {
    const struct {
        const char* picture;
        const char* end;
        bool selected;
        int code;
    } cases[] = {
        {"recur_table_no_item_selected.png", "5", false, CALC_ERR_NO_ITEM_SELECTED},
        {"recur_table_invalid_setting.png", "1000", true, CALC_ERR_INVALID_SETTING},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        msg_select_language(MSG_LANG_ENGLISH);
        system_state.recursion_type = 1;
        ASSERT_EQ(recur_values_write(RECUR_VALUE_R_END, testnum::num(c.end)), 0);
        const std::string text = program_tokens("an +1");
        ASSERT_EQ(recur_formula_write(1, reinterpret_cast<const uint8_t*>(text.c_str())), 0);
        if (!c.selected) {
            ASSERT_EQ(recur_formula_flag_set(1, 0), 0);
        }
        // A fresh host for each case, so that its display and idle count start anew, not the screen
        // tests' fixture's one host for the whole test.
        HeadlessHost host;
        host.set_key_sink(key_queue_host_put);
        host.attach();
        const uint64_t idle = host.idle_count();
        auto run = std::async(std::launch::async, [] { return recur_table_prepare(); });
        // The box waits for a key: the calculator goes idle before prepare returns.
        ASSERT_TRUE(host.wait_idle_after(idle, 10000)) << c.picture;
        EXPECT_EQ(run.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        save_png(host, c.picture);
        const auto exit = key_position_by_name("EXIT");
        EXPECT_EQ(key_queue_host_put(exit->column, exit->row, 0), 1);
        ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.picture;
        EXPECT_EQ(run.get(), c.code) << c.picture;
        host.detach();
        EXPECT_EQ(recur_table_exists(), 0) << c.picture;
        uint16_t rows = 0, columns = 0;
        EXPECT_NE(item_matrix_dims(ITEM_MATRIX_RECURTBL, rows, columns, ITEM_MATRIX), 0);
    }
}

}  // namespace
