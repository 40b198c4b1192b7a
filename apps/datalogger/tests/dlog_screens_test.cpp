// The setup screens driven by scripted keys: the interval popup and its mode rule, the
// time-based screen's derived values, the device switch of the settings list, and the setup
// memory's limit of 99 items.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/datalogger/model/dlog_rules.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/setup/dlog_advanced.h"
#include "apps/datalogger/screens/setup/dlog_app.h"
#include "apps/datalogger/screens/setup/dlog_config.h"
#include "apps/datalogger/screens/setup/dlog_memory.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "sysui/key_wait.h"

namespace {

using DlogScreens = DlogTest;

TEST_F(DlogScreens, IntervalPopupSetsTheMode) {
    struct Case {
        int32_t unit;
        int32_t sonic;  // the CH1 sensor
        std::vector<int32_t> typed;
        const char* interval;
        int32_t mode;
        bool refused_first;
    };
    const Case cases[] = {
        {DLOG_UNIT_SEC, 0, {'0', '.', '1', KEY_CTRL_EXE}, "0.1", DLOG_MODE_SHORT, false},
        {DLOG_UNIT_SEC, 0, {'2', KEY_CTRL_EXE}, "2", DLOG_MODE_NORMAL, false},
        {DLOG_UNIT_MIN, 0, {'5', KEY_CTRL_EXE}, "300", DLOG_MODE_EXTENDED, false},
        // A motion sensor refuses 0.01 s ("Out of Domain", closed by EXIT) and takes 0.02 s.
        {DLOG_UNIT_SEC,
         102,
         {'0', '.', '0', '1', KEY_CTRL_EXE, KEY_CTRL_EXIT, '0', '.', '0', '2', KEY_CTRL_EXE},
         "0.02",
         DLOG_MODE_SHORT,
         true},
    };
    for (const Case& c : cases) {
        DlogSetupRecord setup = dlog_setup_default(1);
        setup.interval_unit = c.unit;
        setup.sensor[DLOG_POS_CH1] = c.sonic;
        setup.trigger_source = 0;
        keys(c.typed);
        forget();
        BcdNumber interval{};
        ASSERT_EQ(dlog_interval_input(setup, interval), DLOG_ACCEPTED) << c.interval;
        EXPECT_TRUE(gnum_eq(interval, gnum_text(c.interval))) << c.interval;
        EXPECT_EQ(setup.sample_mode, c.mode) << c.interval;
        EXPECT_EQ(drawn("Out of Domain"), c.refused_first) << c.interval;
        if (c.mode == DLOG_MODE_EXTENDED) {
            EXPECT_EQ(setup.trigger_source, DLOG_TRIGGER_EXE);
        }
    }
}

TEST_F(DlogScreens, TimeBasedScreenDerivesRateAndTotal) {
    DlogSetupRecord setup = dlog_setup_default(1);
    setup.config_method = 2;
    setup.interval = gnum_text("0.5");
    setup.sample_count = 11;
    setup.rate_per_second = 1;
    setup.total_in_seconds = 1;
    forget();
    dlog_config_time_draw(setup);
    EXPECT_TRUE(gnum_eq(setup.sample_rate, gnum_int(2)));
    EXPECT_TRUE(gnum_eq(setup.total_time, gnum_int(5)));
    EXPECT_NE(row_drawn(96).find(":5sec"), std::string::npos) << row_drawn(96);
    setup.rate_per_second = 0;
    forget();
    dlog_config_time_draw(setup);
    EXPECT_NE(row_drawn(72).find(":120"), std::string::npos) << "per minute: " << row_drawn(72);
    // Too few samples: the screen shows and keeps 10.
    setup.config_method = 1;
    setup.sample_count = 5;
    forget();
    dlog_config_time_draw(setup);
    EXPECT_EQ(setup.sample_count, 10);
    EXPECT_NE(row_drawn(48).find(":10"), std::string::npos) << row_drawn(48);
}

TEST_F(DlogScreens, DeviceSwitchMovesTheSlot) {
    ASSERT_EQ(dlog_setup_create(0, 1), 0);
    struct Case {
        int from;
        int32_t key;
        int to;
    };
    // F1 picks the first device, F2 the second; slots 7 and 8 have no twin of their own.
    for (const Case c :
         {Case{7, KEY_CTRL_F1, 1}, Case{8, KEY_CTRL_F1 + 1, 4}, Case{5, KEY_CTRL_F1, 2},
          Case{3, KEY_CTRL_F1 + 1, 6}, Case{1, KEY_CTRL_F1, 1}}) {
        DlogSetupRecord setups[DLOG_SLOTS];
        for (int s = 0; s < DLOG_SLOTS; ++s) setups[s] = dlog_setup_default(s + 1);
        int first = 1;
        int item = 1;
        int slot = c.from;
        dlog_set_current_slot(slot);
        keys({c.key});
        (void)dlog_advanced_list(first, item, slot, setups);
        EXPECT_EQ(slot, c.to) << c.from;
        EXPECT_EQ(dlog_current_slot(), c.to) << c.from;
    }
}

TEST_F(DlogScreens, NinetyNinthSetupSavedHundredthRefused) {
    ASSERT_EQ(dlog_setup_create(0, 1), 0);
    DlogSetupRecord setup = dlog_setup_default(1);
    for (int n = 1; n <= 98; ++n) ASSERT_EQ(dlog_setup_memory_write(1000 + n, setup), 0) << n;
    EXPECT_EQ(dlog_memory_count(1), 98);
    keys({'A', KEY_CTRL_EXE, '9', '9', KEY_CTRL_EXE});
    EXPECT_EQ(dlog_setup_memory_store(nullptr, 2, 1), 0);
    DlogSetupRecord saved{};
    ASSERT_EQ(dlog_setup_memory_read(1099, saved), 1);
    EXPECT_STREQ(saved.title, "A");
    EXPECT_EQ(dlog_memory_count(1), 99);
    keys({KEY_CTRL_EXIT});
    forget();
    EXPECT_EQ(dlog_setup_memory_store(nullptr, 2, 1), DLOG_EXIT);
    EXPECT_TRUE(drawn("Memory Full"));
    EXPECT_EQ(dlog_memory_count(1), 99);
}

}  // namespace

namespace {

// The resumed analysis: a current setup that cannot be loaded shows Memory ERROR once and the
// device choice follows (a single EXIT is scripted: a second box would wait for ever).
TEST_F(DlogScreens, ResumeGoesToTheDeviceChoiceOnceTheSetupFails) {
    ASSERT_EQ(dlog_setup_create(0, 1), 0);
    DlogSetupRecord setup{};
    ASSERT_TRUE(dlog_setup_read_quiet(setup));
    EXPECT_FALSE(dlog_resume_setup(setup)) << "no graph source yet";
    setup.graph_source[0] = 3901;
    setup.graph_hidden[0] = 0;
    ASSERT_EQ(dlog_setup_save(setup), 1);
    DlogSetupRecord resumed{};
    EXPECT_TRUE(dlog_resume_setup(resumed));
    EXPECT_EQ(resumed.graph_source[0], 3901);
    setup.graph_hidden[0] = setup.graph_hidden[1] = setup.graph_hidden[2] = 1;
    ASSERT_EQ(dlog_setup_save(setup), 1);
    EXPECT_FALSE(dlog_resume_setup(resumed)) << "every graph hidden";

    std::vector<uint8_t> bytes = dlog_item("Trax4C1");
    ASSERT_EQ(bytes.size(), size_t{DLOG_SETUP_SIZE});
    bytes.resize(100);
    dlog_put_item("Trax4C1", bytes);
    keys({KEY_CTRL_EXIT});
    forget();
    EXPECT_FALSE(dlog_resume_setup(resumed));
    EXPECT_TRUE(drawn("Memory ERROR"));
    dlog_set_current_slot(0);
    EXPECT_FALSE(dlog_resume_setup(resumed)) << "no device chosen: no box";
}

}  // namespace

namespace {

// The help of the custom probe memory is on F6 and names the keys as the menu has them.
TEST_F(DlogScreens, ProbeMemoryHelpNamesTheKeysOfItsMenu) {
    ASSERT_EQ(dlog_setup_create(0, 1), 0);
    // The key lines are on the help's second page: DOWN scrolls a line at a time.
    std::vector<int32_t> script{KEY_CTRL_F6};
    for (int i = 0; i < 12; ++i) script.push_back(KEY_CTRL_DOWN);
    script.insert(script.end(), {KEY_CTRL_EXIT, KEY_CTRL_EXIT, KEY_CTRL_EXIT});
    keys(script);
    forget();
    (void)dlog_memory_screen(2, 0);
    const std::string help = rows_drawn();
    EXPECT_NE(help.find("[F4]:CMA"), std::string::npos) << help;
    EXPECT_NE(help.find("[F5]:VERNIER"), std::string::npos);
}

}  // namespace
