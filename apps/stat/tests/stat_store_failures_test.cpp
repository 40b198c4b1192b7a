// Failed stores of the statistics result variables: an error among the results, a full main
// memory, a result list that cannot be read; and the error box, shown when asked (always for the
// Z and t intervals).
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "apps/stat/tests/stat_vars_test_support.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "eval/stat_dist_stores.h"
#include "eval/stat_result_vars.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/lcd_png.h"
#include "testsupport/test_output.h"

namespace {

using namespace statvars;

// A failing store shows the error box of its code only when asked, except the stores of the Z and
// t intervals, which always show it; the box waits for EXIT.
TEST_F(StatResultVars, ErrorBoxOfAFailedStore) {
    msg_select_language(MSG_LANG_ENGLISH);
    const BcdNumber domain[] = {value_real_part(valuetest::err(CALC_ERR_DOMAIN))};

    // Not asked: the store returns at once and leaves the key for whoever reads next.
    int32_t column = KEY_INJECT_CODE, row = KEY_INJECT_CODE;
    ASSERT_EQ(key_queue_put(&column, &row, KEY_CTRL_EXIT, 0), 1);
    EXPECT_EQ(stat_store_results('C', 0, 0, 1, domain, 0), CALC_ERR_DOMAIN);
    EXPECT_EQ(key_queue_snapshot().count, 1);
    key_queue_clear();

    const struct {
        const char* png;
        std::function<uint16_t()> store;
        uint16_t code;
    } cases[] = {
        {"stat_store_error_box.png",
         [&domain] { return stat_store_results('C', 0, 0, 1, domain, 1); }, CALC_ERR_DOMAIN},
        {"stat_interval_error_box.png",
         [] {
             OneSampleZIntervalRec r{};
             r.left = value_real_part(valuetest::err(CALC_ERR_MATH));
             return stat_store_z1_interval(STAT_DATA_VARIABLE, r, 0);
         },
         CALC_ERR_MATH},
    };
    for (const auto& c : cases) {
        disp_fill_content(COLOR_WHITE);
        // A fresh host for each case, so that its display and idle count start anew, not the screen
        // tests' fixture's one host for the whole test.
        HeadlessHost host;
        host.set_key_sink(key_queue_host_put);
        host.attach();
        const uint64_t idle = host.idle_count();
        auto run = std::async(std::launch::async, c.store);
        ASSERT_TRUE(host.wait_idle_after(idle, 10000)) << c.png;
        int dark = 0;
        for (int32_t y = DISP_STATUS_ROWS; y < DISP_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) dark += host.pixel(x, y) == 0 ? 1 : 0;
        }
        EXPECT_TRUE(lcd_buffer_save_png(host.display(), test_output_path(c.png)));
        EXPECT_GT(dark, 500) << c.png;  // the frame and the lines of the box
        EXPECT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CTRL_EXIT), 1);
        ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.png;
        EXPECT_EQ(run.get(), c.code) << c.png;
        host.detach();
    }
}

// Failures store nothing and leave no result variables behind.
TEST_F(StatResultVars, FailuresLeaveNoResults) {
    const auto keep_old_results = [] {
        ASSERT_EQ(item_stat_result_store(STATV0, 'C', 0, 0, 1), 0);
        ASSERT_EQ(item_stat_result_store(STATV1, 19, 0, 0, 1), 0);
    };
    const auto nothing_kept = [] {
        return item_list_length(ITEM_LIST_CODE_STATV, STATV0) == 0 &&
               item_list_length(ITEM_LIST_CODE_STATV, STATV1) == 0;
    };

    // An error value among the results: the first error's code.
    keep_old_results();
    const BcdNumber values[] = {stored("1"), value_real_part(valuetest::err(CALC_ERR_DOMAIN)),
                                value_real_part(valuetest::err(CALC_ERR_MATH))};
    EXPECT_EQ(stat_store_results('D', 0, 0, 3, values, 0), CALC_ERR_DOMAIN);
    EXPECT_TRUE(nothing_kept());

    // No values: nothing happens.
    keep_old_results();
    EXPECT_EQ(stat_store_results('D', 0, 0, 0, values, 0), 0);
    EXPECT_EQ(statv0_header().bytes[0], 'C');

    // List mode: a result list that is missing (4) or ends with a complex element (25).
    NormalDistRecord cd{};
    cd.result_lists[1] = {static_cast<int8_t>(ITEM_LIST_CODE_APST), 4};
    put_list(0, {"0.5"});
    keep_old_results();
    EXPECT_EQ(stat_dist_store_table[1](1, &cd, 0), CALC_ERR_MEMORY);
    EXPECT_EQ(statv0_header().bytes[0], 'C');
    put_list(0, {"0.5", "1+2i"});
    EXPECT_EQ(stat_dist_store_table[0](1, &cd, 0), CALC_ERR_COMPLEX_IN_LIST);
    EXPECT_EQ(statv0_header().bytes[0], 'C');

    // Main memory full: Memory ERROR from the store and from the command that calls it.
    int filler = 0;
    const auto fill_main_memory = [&filler] {
        for (; mcs_free_room() > 24; ++filler) {
            const std::string name = "FILL" + std::to_string(filler);
            const uint32_t size = mcs_free_room() > 4000 ? 2000 : 4;
            if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
        }
        ASSERT_LT(mcs_free_room(), 40u);
    };
    keep_old_results();
    fill_main_memory();
    BcdNumber many[18];
    for (BcdNumber& v : many) v = stored("1");
    EXPECT_EQ(stat_store_results('4', 2, 0, 18, many, 0), CALC_ERR_MEMORY);
    EXPECT_TRUE(nothing_kept());
    fill_main_memory();
    EXPECT_EQ(value_error_code(eval("NormCD((-)1,1)")), CALC_ERR_MEMORY);
    EXPECT_TRUE(nothing_kept());
}

}  // namespace
