// The data logger's input popups driven by keys: the integer popups, the picture number, the
// list pickers, the number of samples and the sampling interval by mode, the threshold and the
// distance (a refused number stays on the line for editing), and the alpha-variable store.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "apps/datalogger/screens/dlog_inputs.h"
#include "apps/datalogger/screens/dlog_store_lists.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "base/busy.h"
#include "base/key_queue.h"
#include "base/timers.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "sysui/busy_indicator.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "testsupport/memory_fill.h"
#include "value/value.h"

namespace {

class DlogInputPopups : public DlogTest {
  protected:
    // Whether a text was drawn, whole or on one text line character by character.
    static bool shown(const char* text) {
        for (int16_t y = 0; y < 8 * 24; y += 24) {
            if (row_drawn(y).find(text) != std::string::npos) return true;
        }
        return drawn(text);
    }
};

constexpr int32_t EXE = KEY_CTRL_EXE;
constexpr int32_t EXIT = KEY_CTRL_EXIT;  // also closes an error box
constexpr int32_t QUIT = KEY_CTRL_QUIT;

TEST_F(DlogInputPopups, IntegerPopupsAndThePictureNumber) {
    struct Case {
        int kind;
        std::vector<int32_t> keys;
        int answer;
        int32_t value;  // written on acceptance
        const char* shown;
        bool refused;  // " Out of Domain" was shown
    };
    const std::vector<Case> cases = {
        {4, {EXE, '0', EXE}, DLOG_ACCEPTED, 0, "Warm-up Time", false},  // EXE waits for a digit
        {4, {'9', '9', '9', EXE}, DLOG_ACCEPTED, 999, "Warm-up Time", false},
        {5, {'0', EXE, EXIT, '3', EXE}, DLOG_ACCEPTED, 3, "Countdown", true},
        {1, {'9', '9', EXE}, DLOG_ACCEPTED, 99, "Memory Number", false},
        {3, {'2', '7', EXE, EXIT, '2', '6', EXE}, DLOG_ACCEPTED, 26, "List 1~26 :", true},
        {6, {'1', '1', EXE, EXIT, EXIT}, DLOG_EXIT, -9, "Fourier Series", true},
        {7, {QUIT}, DLOG_QUIT, -9, "FFT Start Freq", false},
        {8, {'9', '9', EXE}, DLOG_ACCEPTED, 99, "Start Degree of", false},
        {2, {EXIT}, DLOG_QUIT, -9, "Memory ERROR", false},
        {9, {EXIT}, DLOG_QUIT, -9, "Memory ERROR", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.keys.size() << " keys");
        keys(c.keys);
        forget();
        int32_t value = -9;
        EXPECT_EQ(dlog_number_popup(c.kind, value), c.answer);
        EXPECT_EQ(value, c.value);
        EXPECT_TRUE(shown(c.shown));
        EXPECT_EQ(drawn("Out of Domain"), c.refused);
    }
    struct Picture {
        std::vector<int32_t> keys;
        int answer;
        bool refused;
    };
    const std::vector<Picture> pictures = {
        {{'2', '1', EXE, EXIT, '2', '0', EXE}, 20, true},
        {{'0', EXE, EXIT, '1', EXE}, 1, true},
        {{EXIT}, 0, false},
        {{'5', QUIT}, 0, false},
    };
    for (const Picture& p : pictures) {
        keys(p.keys);
        forget();
        EXPECT_EQ(dlog_ask_picture_number(), p.answer);
        EXPECT_TRUE(shown("Pict[1~20]"));
        EXPECT_EQ(drawn("Out of Domain"), p.refused) << p.answer;
    }
}

TEST_F(DlogInputPopups, ListPickers) {
    struct Case {
        int kind;
        std::vector<int32_t> keys;
        int answer;
        int32_t first;
        int32_t second;
        const char* title;
    };
    const std::vector<Case> cases = {
        {5, {EXE}, DLOG_ACCEPTED, 3, 4, " Vel  :List "},
        {1, {EXE}, DLOG_ACCEPTED, 1, 2, " Time :List "},
        // A digit opens the input with itself; RIGHT opens it empty; DOWN and UP wrap.
        {1,
         {'7', EXE, KEY_CTRL_DOWN, KEY_CTRL_RIGHT, '1', '2', EXE, EXE},
         DLOG_ACCEPTED,
         7,
         12,
         " Data :List "},
        {2, {KEY_CTRL_UP, '9', EXE, EXE}, DLOG_ACCEPTED, 1, 9, " Freq :List "},
        // 27 is refused and the row keeps its number; EXIT inside the input keeps it too.
        {3, {'2', '7', EXE, EXIT, '5', EXIT, EXE}, DLOG_ACCEPTED, 1, 2, " Dist :List "},
        {4, {EXIT}, DLOG_EXIT, -9, -9, " Count:List "},
        {4, {'3', QUIT}, DLOG_QUIT, -9, -9, "Store Sample Data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.keys.size() << " keys");
        keys(c.keys);
        forget();
        int32_t first = -9;
        int32_t second = -9;
        EXPECT_EQ(dlog_store_list_picker(first, second, c.kind), c.answer);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_TRUE(shown(c.title));
    }
    // The channel rows name the channels that hold a probe, in order.
    DlogSetupRecord s = dlog_setup_default(1);
    s.sensor[DLOG_POS_CH1] = 0;
    s.sensor[DLOG_POS_CH2] = 2;
    s.sensor[DLOG_POS_CH3] = 7;
    keys({KEY_CTRL_UP, '8', EXE, EXE});
    forget();
    int32_t lists[4] = {};
    EXPECT_EQ(dlog_store_channel_lists(lists[0], lists[1], lists[2], lists[3], 3, s, 0),
              DLOG_ACCEPTED);
    EXPECT_EQ(lists[0], 1);
    EXPECT_EQ(lists[1], 2);
    EXPECT_EQ(lists[2], 8);  // UP from the Input row wraps to the last row
    EXPECT_TRUE(shown(" CH2  :List 2"));
    EXPECT_TRUE(shown(" CH3  :List 8"));
    EXPECT_FALSE(shown(" CH1"));
}

TEST_F(DlogInputPopups, SampleCountsByMode) {
    struct Case {
        int32_t mode;
        int32_t fft_off;
        std::vector<int32_t> keys;
        int32_t count;
        int32_t fft_after;
        const char* prompt;
        bool refused;
    };
    const std::vector<Case> cases = {
        {DLOG_MODE_SHORT,
         0,
         {'9', '0', '0', '0', EXE, EXIT, '8', '1', '9', '2', EXE},
         8192,
         0,
         "10-8192:",
         true},
        {DLOG_MODE_SHORT, 1, {'9', '0', '0', '0', EXE}, 9000, 1, "10-10001:", false},
        {DLOG_MODE_FAST, 1, {'1', '0', '0', '0', '1', EXE}, 10001, 1, "10-10001:", false},
        {DLOG_MODE_FAST, 0, {'9', EXE, EXIT, '1', '0', EXE}, 10, 0, "10-8192:", true},
        {DLOG_MODE_PERIOD,
         0,
         {'2', '5', '6', EXE, EXIT, '2', '5', '5', EXE},
         255,
         0,
         " 1-255 :",
         true},
        {DLOG_MODE_CLOCK, 0, {'1', EXE}, 1, 0, " 1-255 :", false},
        // Sound mode's counts lie above 8192 and so turn the FFT off.
        {DLOG_MODE_SOUND, 0, {'4', '0', '0', '0', '0', EXE}, 40000, 1, "30000-120000:", false},
        {DLOG_MODE_SOUND,
         0,
         {'2', '9', '9', '9', '9', EXE, EXIT, '1', '2', '0', '0', '0', '0', EXE},
         120000,
         1,
         "30000-120000:",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " count " << c.count);
        DlogSetupRecord s = dlog_setup_default(1);
        s.sample_mode = c.mode;
        s.fft_off = c.fft_off;
        keys(c.keys);
        forget();
        int32_t count = 0;
        EXPECT_EQ(dlog_sample_count_input(s, count), DLOG_ACCEPTED);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(s.fft_off, c.fft_after);
        EXPECT_TRUE(shown(c.prompt));
        EXPECT_EQ(drawn("Out of Domain"), c.refused);
    }
    DlogSetupRecord s = dlog_setup_default(1);
    int32_t count = -9;
    keys({EXIT});
    EXPECT_EQ(dlog_sample_count_input(s, count), DLOG_EXIT);
    keys({QUIT});
    EXPECT_EQ(dlog_sample_count_input(s, count), DLOG_QUIT);
    EXPECT_EQ(count, -9);
}

TEST_F(DlogInputPopups, IntervalsByModeKeepARefusedNumberForEditing) {
    struct Case {
        int32_t mode;
        int32_t unit;
        int32_t sonic;  // the SONIC sensor
        int32_t ch3;    // the CH3 sensor
        const char* hint;
        std::vector<int32_t> keys;
        const char* seconds;
        bool refused;
    };
    const std::vector<Case> cases = {
        {DLOG_MODE_NORMAL, DLOG_UNIT_SEC, 0, 0, "0.2-299 sec", {'2', '9', '9', EXE}, "299", false},
        {DLOG_MODE_SHORT,
         DLOG_UNIT_SEC,
         0,
         0,
         "0.0005-299 sec",
         {'0', '.', '0', '0', '0', '5', EXE},
         "0.0005",
         false},
        // The axes do not change the lower bound; a probe on SONIC or the QENT motion does.
        {DLOG_MODE_SHORT,
         DLOG_UNIT_SEC,
         0,
         371,
         "0.0005-299 sec",
         {'0', '.', '0', '0', '1', EXE},
         "0.001",
         false},
        {DLOG_MODE_SHORT,
         DLOG_UNIT_SEC,
         102,
         0,
         " 0.02-299 sec",
         {'0', '.', '0', '2', EXE},
         "0.02",
         false},
        {DLOG_MODE_SHORT,
         DLOG_UNIT_MSEC,
         0,
         307,
         " 0.02-299 sec",
         {'1', '9', EXE, EXIT, '9', EXE},
         "0.199",
         true},  // 19 ms refused, then 199 ms
        {DLOG_MODE_EXTENDED, DLOG_UNIT_MIN, 0, 0, "5-240 min", {'5', EXE}, "300", false},
        // 1 minute is refused; the 1 stays on the line and a 0 makes it 10 minutes.
        {DLOG_MODE_EXTENDED,
         DLOG_UNIT_MIN,
         0,
         0,
         "5-240 min",
         {'1', EXE, EXIT, '0', EXE},
         "600",
         true},
        {DLOG_MODE_FAST,
         DLOG_UNIT_USEC,
         0,
         0,
         "20-500 \xE6\x4Bsec",
         {'2', '0', EXE},
         "0.00002",
         false},
        {DLOG_MODE_SOUND,
         DLOG_UNIT_USEC,
         0,
         0,
         "20-27 \xE6\x4Bsec",
         {'2', '8', EXE, EXIT, KEY_CTRL_DEL, '7', EXE},
         "0.000027",
         true},
        // Modes without bounds take any number.
        {DLOG_MODE_MANUAL, DLOG_UNIT_SEC, 0, 0, "", {'1', '2', '3', '4', EXE}, "1234", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " -> " << c.seconds);
        DlogSetupRecord s = dlog_setup_default(1);
        s.sample_mode = c.mode;
        s.interval_unit = c.unit;
        s.sensor[DLOG_POS_SONIC] = c.sonic;
        s.sensor[DLOG_POS_CH3] = c.ch3;
        keys(c.keys);
        forget();
        BcdNumber interval{};
        EXPECT_EQ(dlog_interval_input_fast(s, interval), DLOG_ACCEPTED);
        EXPECT_TRUE(gnum_eq(interval, gnum_text(c.seconds)));
        EXPECT_TRUE(drawn("Sampling Interval"));
        if (c.hint[0] != 0) {
            EXPECT_TRUE(shown(c.hint));
        }
        EXPECT_EQ(drawn("Out of Domain"), c.refused);
    }
}

TEST_F(DlogInputPopups, ThresholdAndDistance) {
    // The prompt of code 2 fits on the input line with its range and unit.
    char prompt[40] = {};
    char range_line[40] = {};
    int lines = 0;
    dlog_threshold_prompt(2, gnum_int(-10), gnum_int(10), prompt, range_line, lines);
    EXPECT_STREQ(prompt, "  -10~10V:");
    EXPECT_STREQ(range_line, "");
    EXPECT_EQ(lines, 3);
    dlog_threshold_prompt(31, gnum_int(0), gnum_int(14), prompt, range_line, lines);
    EXPECT_STREQ(prompt, "   pH 0~14:");
    EXPECT_EQ(lines, 3);

    struct Case {
        int32_t code;
        std::vector<int32_t> keys;
        int answer;
        const char* value;
        bool refused;
    };
    const std::vector<Case> cases = {
        {2, {'2', '.', '5', EXE}, DLOG_ACCEPTED, "2.5", false},
        // 11 V is refused; DEL takes its last digit off and 10 V is taken.
        {2, {'1', '1', EXE, EXIT, KEY_CTRL_DEL, '0', EXE}, DLOG_ACCEPTED, "10", true},
        {7, {'1', '3', '1', EXE, EXIT, EXIT}, DLOG_EXIT, nullptr, true},
        {7, {QUIT}, DLOG_QUIT, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ", " << c.keys.size() << " keys");
        keys(c.keys);
        forget();
        BcdNumber value = gnum_int(-99);
        EXPECT_EQ(dlog_threshold_input(c.code, value), c.answer);
        EXPECT_TRUE(gnum_eq(value, c.value != nullptr ? gnum_text(c.value) : gnum_int(-99)));
        EXPECT_TRUE(drawn("Trigger Threshold"));
        EXPECT_EQ(drawn("Out of Domain"), c.refused);
    }

    // Distance: 5 m is refused and stays on the line; DEL and 3 give 3 m.
    DlogSetupRecord s = dlog_setup_default(1);
    keys({'5', EXE, EXIT, KEY_CTRL_DEL, '3', EXE});
    forget();
    int32_t count = 0;
    BcdNumber distance{};
    ASSERT_EQ(dlog_distance_input(count, distance, s), DLOG_ACCEPTED);
    EXPECT_TRUE(gnum_eq(distance, gnum_int(3)));
    EXPECT_EQ(count, dlog_pulley_count(gnum_int(3), s));
    EXPECT_TRUE(drawn("Out of Domain"));
    EXPECT_TRUE(drawn(" 0.1m-4m :"));
}

TEST_F(DlogInputPopups, AlphaMemoryStoresThePeriodAndTheFrequency) {
    const BcdNumber values[2] = {gnum_text("0.25"), gnum_int(4)};
    // B on the frequency row, then EXE: the period goes to S, the frequency to B.
    keys({KEY_CTRL_DOWN, 'B', EXE});
    forget();
    EXPECT_EQ(dlog_store_alpha_mem(values), 1);
    EXPECT_TRUE(shown("Store Alpha-MEM"));
    const std::pair<uint8_t, BcdNumber> stored[] = {{'S', values[0]}, {'B', values[1]}};
    for (const auto& [letter, number] : stored) {
        CalcValue v{};
        ASSERT_EQ(mcs_alpha_fetch(v, letter), 0) << letter;
        EXPECT_TRUE(gnum_eq(value_real_part(v), number)) << letter;
    }
    CalcValue h{};
    (void)mcs_alpha_fetch(h, 'H');
    EXPECT_FALSE(gnum_eq(value_real_part(h), values[1]));
    // EXIT stores nothing; DOWN and UP come back to the period row.
    const BcdNumber others[2] = {gnum_int(9), gnum_int(8)};
    keys({KEY_CTRL_DOWN, KEY_CTRL_UP, 'C', EXIT});
    EXPECT_EQ(dlog_store_alpha_mem(others), 0);
    CalcValue c{};
    (void)mcs_alpha_fetch(c, 'C');
    EXPECT_FALSE(gnum_eq(value_real_part(c), others[0]));
}

}  // namespace

namespace {

// The words the SHIFT menus were built with since the log was cleared.
std::vector<int32_t> shift_words() {
    std::vector<int32_t> words;
    for (const FkeyFamilyBuild& b : fkey_family_builds()) {
        if (b.family == FKEY_FAMILY_SHIFT) words.push_back(b.word);
    }
    return words;
}

// The name input sets the SHIFT menus of a text input while it runs and gives the caller's
// back on every way out.
TEST_F(DlogInputPopups, NameInputSetsItsShiftMenusAndGivesTheCallersBack) {
    for (const int32_t leave : {EXE, EXIT, QUIT}) {
        SCOPED_TRACE(leave);
        fkey_set_family_word(FKEY_FAMILY_SHIFT, 6);
        fkey_family_builds_clear();
        char text[16] = {};
        keys({'A', leave});
        (void)dlog_name_input(0, 0, text, 8, 3, 4, 0);
        EXPECT_EQ(shift_words(), (std::vector<int32_t>{2, 6}));
        EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 6);
    }
}

TEST_F(DlogInputPopups, NameInputTakesItsCharactersUpToTheLength) {
    char text[16] = {};
    keys({'A', 'b', '1', '[', 0x89, '.', '"', ' ', 'I', EXE});
    EXPECT_EQ(dlog_name_input(0, 0, text, 8, 3, 4, 0), DLOG_ACCEPTED);
    EXPECT_STREQ(text, "Ab1[\x89.\" ");  // the ninth character is not inserted
    // Characters outside the set are ignored; EXIT and QUIT leave the text as it was.
    keys({KEY_CTRL_AC, '#', 'x', EXIT});
    EXPECT_EQ(dlog_name_input(0, 0, text, 8, 3, 4, 0), DLOG_EXIT);
    EXPECT_STREQ(text, "Ab1[\x89.\" ");
    char fresh[16] = {};
    keys({'#', '+', 'Z', EXE});
    EXPECT_EQ(dlog_name_input(1, 'Q', fresh, 8, 3, 4, 0), DLOG_ACCEPTED);
    EXPECT_STREQ(fresh, "QZ");  // the first key is typed first
    keys({'W', KEY_CTRL_LEFT, KEY_CTRL_DEL, 'V', KEY_CTRL_F3, QUIT});
    EXPECT_EQ(dlog_name_input(0, 0, fresh, 8, 3, 4, 0), DLOG_QUIT);
    EXPECT_STREQ(fresh, "QZ");
    keys({KEY_CTRL_AC, 'N', EXE});
    EXPECT_EQ(dlog_name_input(0, 0, fresh, 8, 3, 4, 0), DLOG_ACCEPTED);
    EXPECT_STREQ(fresh, "N");  // AC cleared the line
}

}  // namespace

namespace {

TEST_F(DlogInputPopups, OutputSpeedFrom12To800Percent) {
    struct Case {
        std::vector<int32_t> keys;
        int answer;
        int32_t step;
        const char* interval;
        bool refused;
    };
    const std::vector<Case> cases = {
        {{'8', '0', '1', EXE, EXIT, '8', '0', '0', EXE}, DLOG_ACCEPTED, 8, "0.00002", true},
        {{'1', '1', EXE, EXIT, '1', '2', EXE}, DLOG_ACCEPTED, 1, "0.0001667", true},
        {{'5', '0', EXE}, DLOG_ACCEPTED, 1, "0.00004", false},
        {{EXIT}, DLOG_EXIT, 1, "0.00002", false},  // nothing changes
        {{QUIT}, DLOG_QUIT, 1, "0.00002", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, " << c.interval);
        keys(c.keys);
        forget();
        int32_t step = 1;
        BcdNumber interval = gnum_text("0.00002");
        EXPECT_EQ(dlog_output_interval(step, interval), c.answer);
        EXPECT_EQ(step, c.step);
        EXPECT_TRUE(gnum_eq(interval, gnum_text(c.interval)));
        EXPECT_TRUE(shown("Output Frequency"));
        EXPECT_EQ(drawn("Out of Domain"), c.refused);
    }
}

std::atomic<uint32_t> fake_ms{0};

uint32_t second_per_poll() {
    return fake_ms.fetch_add(1000) + 1000;
}

int press_ac_on_a_frame(int /*frame*/) {
    if (break_check_enabled.load() != 0) (void)key_queue_host_put(1, 1, 0);  // AC/ON
    return 0;
}

// Three manual samples of CH1 (100, 200, 300) with the entered values 1, 2, 3, and the setup
// whose first graph shows them.
void manual_samples(DlogSetupRecord& setup) {
    dlog_put_samples(3901, {100, 200, 300});
    for (int n = 1; n <= 3; ++n) ASSERT_EQ(dlog_sample_append_number(3901, gnum_int(n)), 0);
    setup = dlog_setup_default(1);
    setup.graph_source[0] = 3901;
}

// A store of manual samples fills the Input list and the channel's list; the same store broken
// by AC removes both (made by the first store), shows the Break box and leaves the other lists
// as they were.
TEST_F(DlogInputPopups, AListStoreBrokenByAcRemovesItsLists) {
    DlogSetupRecord setup{};
    ASSERT_NO_FATAL_FAILURE(manual_samples(setup));
    const DlogAnalysisState view{};
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 5, 2), MCS_OK);  // not chosen
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken" : "whole");
        keys({EXE, EXIT});  // the lists as offered (Input List 1, CH1 List 2); EXIT a box
        forget();
        if (broken) {
            // A second of the clock at each poll: the indicator's first new frame while the
            // lists are written presses AC/ON.
            busy_set_draw_hook(press_ac_on_a_frame);
            host_.use(second_per_poll);
        }
        const int answer = dlog_store_lists(view.last_live_graph + 2, 0, setup, view, 3, 0);
        busy_state_reset();
        host_.use(nullptr);
        key_queue_reset();         // the AC/ON the break left
        busy_indicator_install();  // the indicator's own hook back
        EXPECT_EQ(answer, broken ? DLOG_STORE_BREAK : 0);
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), broken ? 0 : 3);
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), broken ? 0 : 3);
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 5), 2);
        EXPECT_EQ(shown("Complete!"), !broken);
    }
}

// A store whose lists do not fit in main memory, not even in the place of the old lists they
// replace: Memory ERROR, and the old lists stay as they were (they used to be removed).
TEST_F(DlogInputPopups, AListStoreWithoutRoomKeepsTheOldLists) {
    DlogSetupRecord setup{};
    ASSERT_NO_FATAL_FAILURE(manual_samples(setup));
    const DlogAnalysisState view{};
    const CalcValue seven = number_value_of(gnum_int(7));
    for (const int n : {1, 2}) {
        ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, n, 1), MCS_OK);
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, n, 1, seven), MCS_OK);
    }
    // The two new lists take 2 x 72 bytes; the old ones give back 2 x 48.
    leave_main_memory_free(40);
    keys({EXE, EXIT});  // the lists as offered (Input List 1, CH1 List 2); EXIT the box
    forget();
    EXPECT_EQ(dlog_store_lists(view.last_live_graph + 2, 0, setup, view, 3, 0), DLOG_STORE_WRITE);
    EXPECT_TRUE(shown("Memory ERROR"));
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, n), 1);
        CalcValue kept{};
        ASSERT_EQ(item_list_read_pair(kept, ITEM_LIST_CODE_CURRENT_FILE, n, 1), MCS_OK);
        EXPECT_EQ(std::memcmp(kept.bytes, seven.bytes, sizeof kept.bytes), 0);
    }
}

}  // namespace
