// How a run starts, by scripted keys on the headless host's simulated clock: the countdowns and
// AC in them, the sampling screen of the long modes, the channel limit of a run, the sensor rules
// of a photogate, the trigger screen's gate states and the FFT range menu. Nothing sleeps: the
// host's clock moves as the calculator waits.
#include <gtest/gtest.h>

#include <string>

#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_status.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/run/dlog_photogate.h"
#include "apps/datalogger/screens/run/dlog_sampling.h"
#include "apps/datalogger/screens/run/dlog_sound.h"
#include "apps/datalogger/screens/run/dlog_start.h"
#include "apps/datalogger/screens/setup/dlog_app.h"
#include "apps/datalogger/screens/setup/dlog_assign.h"
#include "apps/datalogger/screens/setup/dlog_sensor_select.h"
#include "apps/datalogger/screens/setup/dlog_trigger.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/timers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

class DlogStart : public DlogTest {
  protected:
    // Every text drawn since the last forget(), in the order drawn.
    static std::string all_drawn() {
        std::string out;
        for (int32_t i = 0; i < text_audit_count(); ++i)
            out += reinterpret_cast<const char*>(text_audit_note(i)->text);
        return out;
    }
    static bool shows(const std::string& all, const std::string& text) {
        return all.find(text) != std::string::npos;
    }
    // Presses AC (with break checking armed, as a run has it) once the clock passes at_ms.
    void ac_at(uint64_t at_ms) {
        host_.set_sleep_observer([at_ms, done = false](uint64_t clock) mutable {
            if (!done && clock >= at_ms) {
                done = true;
                (void)key_queue_host_put(1, 1, 0);
            }
        });
    }
};

TEST_F(DlogStart, CountdownsStepOnTheClock) {
    struct Case {
        int status;
        int realtime;
        int32_t seconds;
        int32_t lowest_shown;
        uint32_t ms;
    };
    const Case cases[] = {
        {DLOG_STATUS_COUNTDOWN, 1, 5, 2, 4000},  // the CountDown trigger of Real-time mode
        {DLOG_STATUS_COUNTDOWN, 0, 5, 1, 5000},
        {DLOG_STATUS_WARM_UP, 0, 3, 1, 3000},
        {DLOG_STATUS_SAMPLING, 0, 2, 0, 3000},
        {DLOG_STATUS_COUNTDOWN, 0, 0, 99, 0},  // nothing to count
    };
    for (const Case& c : cases) {
        forget();
        uint32_t elapsed = 12345;
        const uint64_t before = host_.clock_ms();
        ASSERT_EQ(dlog_countdown(c.status, c.seconds, c.realtime, &elapsed), 1);
        const std::string all = all_drawn();
        for (int32_t n = c.seconds; n >= -1; --n) {
            const bool wanted = n >= c.lowest_shown;
            EXPECT_EQ(shows(all, " " + std::to_string(n) + " sec"), wanted)
                << c.status << " " << c.seconds << " " << n;
        }
        EXPECT_EQ(elapsed, c.ms) << c.status << " " << c.seconds;
        EXPECT_GE(host_.clock_ms() - before, c.ms);
        EXPECT_LT(host_.clock_ms() - before, c.ms + 1000u);
    }
}

TEST_F(DlogStart, AcBreaksACountdownWithinASecond) {
    ac_at(host_.clock_ms() + 2500);
    (void)busy_arm_break();
    keys({KEY_CTRL_EXIT});  // closes the Break box
    forget();
    uint32_t elapsed = 0;
    EXPECT_EQ(dlog_countdown(DLOG_STATUS_COUNTDOWN, 10, 0, &elapsed), 0);
    EXPECT_GE(elapsed, 2500u);
    EXPECT_LT(elapsed, 3500u);
    const std::string all = all_drawn();
    EXPECT_TRUE(shows(all, "Break")) << all;
    EXPECT_FALSE(shows(all, " 6 sec"));
}

TEST_F(DlogStart, SamplingScreenCountsTheTotalTime) {
    DlogSetupRecord s = dlog_setup_default(1);
    s.trigger_source = DLOG_TRIGGER_EXE;
    s.interval = gnum_text("0.01");
    s.sample_count = 101;
    forget();
    uint32_t elapsed = 0;
    ASSERT_EQ(dlog_sampling_screen(s, &elapsed), 1);
    std::string all = all_drawn();
    EXPECT_TRUE(shows(all, "Sampling...")) << all;
    EXPECT_TRUE(shows(all, " 1 sec")) << all;
    EXPECT_TRUE(shows(all, " 0 sec")) << all;
    EXPECT_FALSE(shows(all, " 2 sec")) << all;
    EXPECT_EQ(elapsed, 2000u);
    // Below a second: no countdown, one second of waiting.
    s.sample_count = 50;
    forget();
    const uint64_t before = host_.clock_ms();
    ASSERT_EQ(dlog_sampling_screen(s, &elapsed), 1);
    all = all_drawn();
    EXPECT_FALSE(shows(all, " sec")) << all;
    EXPECT_EQ(host_.clock_ms() - before, 1000u);
}

TEST_F(DlogStart, FourChannelsAreRefusedBeforeTheMode) {
    DlogSetupRecord s = dlog_setup_default(1);
    s.sample_mode = DLOG_MODE_SHORT;
    s.sensor[DLOG_POS_CH1] = 2;
    s.sensor[DLOG_POS_CH2] = 2;
    s.sensor[DLOG_POS_CH3] = 2;
    s.sensor[DLOG_POS_SONIC] = 102;
    ASSERT_EQ(dlog_setup_save(s), 1);
    keys({KEY_CTRL_EXE, KEY_CTRL_EXIT});  // the connection question, then the notice
    forget();
    EXPECT_EQ(dlog_sampling(), 0);
    const std::string rows = rows_drawn();
    EXPECT_NE(rows.find("Too Many"), std::string::npos) << rows;
    EXPECT_NE(rows.find("Channels!"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("Sampling"), std::string::npos) << rows;
    DlogSampleHeader h{};
    EXPECT_EQ(dlog_sample_header_read(h, 3901), 0) << "no sample item made";
}

TEST_F(DlogStart, PhotogateOnCh2TurnsTheRunIntoPeriodOrClock) {
    struct Case {
        int32_t code;
        int32_t mode;
        int32_t count;
    };
    const Case cases[] = {{30, DLOG_MODE_PERIOD, 10}, {89, DLOG_MODE_CLOCK, 63}};
    for (const Case& c : cases) {
        DlogSetupRecord s = dlog_setup_default(1);
        s.sample_mode = DLOG_MODE_NORMAL;
        s.sensor[DLOG_POS_CH1] = 2;
        s.sensor[DLOG_POS_CH3] = 7;
        keys({KEY_CTRL_EXIT, KEY_CTRL_EXIT});
        EXPECT_EQ(dlog_channel_sensor_assign(s, c.code, DLOG_POS_CH2), -20);
        EXPECT_EQ(s.sample_mode, c.mode) << c.code;
        EXPECT_EQ(s.sample_count, c.count) << c.code;
        EXPECT_EQ(s.trigger_source, DLOG_TRIGGER_SONIC2) << c.code;
        EXPECT_TRUE(gnum_eq(s.trigger_value, gnum_int(2))) << c.code;
        EXPECT_EQ(s.sensor[DLOG_POS_CH2], c.code);
        EXPECT_EQ(s.sensor[DLOG_POS_CH1], 0);
        EXPECT_EQ(s.sensor[DLOG_POS_CH3], 0);
    }
}

TEST_F(DlogStart, TriggerScreenGateStates) {
    dlog_set_current_slot(3);
    DlogSetupRecord s = dlog_setup_default(3);
    s.sample_mode = DLOG_MODE_PERIOD;
    s.sensor[DLOG_POS_CH1] = 30;
    s.trigger_edge = 2;
    ASSERT_EQ(dlog_setup_save(s), 1);
    int sub = 0;
    int line = DLOG_TRIGGER_LINE_GATE;
    keys({KEY_CTRL_F1});
    EXPECT_EQ(dlog_trigger_setup(sub, s, line), -20);
    EXPECT_EQ(s.trigger_edge, 1) << "start and end closed";
    line = DLOG_TRIGGER_LINE_END_GATE;
    keys({KEY_CTRL_F2});
    EXPECT_EQ(dlog_trigger_setup(sub, s, line), -20);
    EXPECT_EQ(s.trigger_edge, 3);
    DlogSetupRecord stored{};
    ASSERT_TRUE(dlog_setup_read_quiet(stored));
    EXPECT_EQ(stored.trigger_edge, 3) << "each key saves the setup";
    // The screen shows the states the edge word gives.
    keys({KEY_CTRL_DOWN});
    forget();
    (void)dlog_trigger_setup(sub, s, line);
    const std::string rows = rows_drawn();
    EXPECT_NE(rows.find("Closed to"), std::string::npos) << rows;
    EXPECT_NE(rows.find("Open"), std::string::npos) << rows;
    EXPECT_EQ(dlog_trigger_last_line(s), DLOG_TRIGGER_LINE_END_GATE);
    EXPECT_EQ(line, DLOG_TRIGGER_LINE_SOURCE) << "DOWN on the last line returns to Source";
    EXPECT_TRUE(lcd_buffer_save_png(host_.display(), test_output_path("dlog_trigger_gate.png")));
    // A real-time CountDown setup: the screen with its timer line.
    dlog_set_current_slot(1);
    DlogSetupRecord t = dlog_setup_default(1);
    t.sensor[DLOG_POS_CH1] = 2;
    t.trigger_source = DLOG_TRIGGER_COUNTDOWN;
    t.trigger_value = gnum_int(5);
    ASSERT_EQ(dlog_setup_save(t), 1);
    line = DLOG_TRIGGER_LINE_SOURCE;
    sub = 0;
    keys({KEY_CTRL_DOWN});
    forget();
    EXPECT_EQ(dlog_trigger_setup(sub, t, line), -20);
    EXPECT_EQ(line, DLOG_TRIGGER_LINE_TIMER);
    EXPECT_TRUE(
        lcd_buffer_save_png(host_.display(), test_output_path("dlog_trigger_countdown.png")));
}

TEST_F(DlogStart, PhotogateListsOfClockAndPulley) {
    struct Case {
        int32_t mode;
        int32_t code;
        int32_t count;
        std::vector<int32_t> keys;  // the start, the end, the list pickers, the graphs
    };
    const Case cases[] = {
        {DLOG_MODE_CLOCK, 30, 10, {KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXIT}},
        {DLOG_MODE_PERIOD,
         89,
         63,
         {KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT,
          KEY_CTRL_EXIT}},
    };
    for (const Case& c : cases) {
        DlogSetupRecord s = photogate_setup(c.mode, c.code, c.count);
        keys(c.keys);
        ASSERT_EQ(dlog_sample_photogate(s), 1) << c.code;
        ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), c.count);
        ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), c.count);
        BcdNumber sum = gnum_int(0);
        for (int32_t i = 1; i <= c.count; ++i) {
            BcdNumber time{};
            BcdNumber second{};
            ASSERT_TRUE(dlog_list_element(1, static_cast<uint32_t>(i), time));
            ASSERT_TRUE(dlog_list_element(2, static_cast<uint32_t>(i), second));
            sum = gnum_add(sum, dlog_gate_interval(i));
            // Clock: Time holds the running sums of the gate times and Count 1..10; Period:
            // each gate time, and the pulley's distance i x 0.01570796327.
            const BcdNumber want_time = c.mode == DLOG_MODE_CLOCK ? sum : dlog_gate_interval(i);
            EXPECT_TRUE(gnum_eq(time, want_time)) << c.code << " " << i;
            const BcdNumber want_second =
                c.code == 89 ? gnum_mul(gnum_int(i), gnum_text("0.01570796327")) : gnum_int(i);
            EXPECT_TRUE(gnum_eq(second, want_second)) << c.code << " " << i;
        }
    }
}

// After the statistical graph of a gate run the screen behind it asks for the colour mode the
// display had before the graph: full colour (0x8010) or not (0x8000).
TEST_F(DlogStart, PhotogateGraphGivesBackTheColourMode) {
    for (const uint8_t full : {uint8_t{1}, uint8_t{0}}) {
        DlogSetupRecord s = photogate_setup(DLOG_MODE_CLOCK, 30, 10);
        status_full_colour_mode = full;
        status_display_mode = 0;
        keys({KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXIT});
        ASSERT_EQ(dlog_sample_photogate(s), 1);
        EXPECT_EQ(status_display_mode, full != 0 ? 0x8010 : 0x8000) << int{full};
    }
    status_full_colour_mode = 0;
    status_display_mode = 0;
}

// The x of the first character where the text was printed (a character a note, in a row),
// -1 when it was not.
int printed_at(const std::string& text) {
    for (int32_t i = 0; i + static_cast<int32_t>(text.size()) <= text_audit_count(); ++i) {
        const TextAuditNote* first = text_audit_note(i);
        std::string run;
        for (int32_t k = i; k < text_audit_count() && run.size() < text.size(); ++k) {
            const TextAuditNote* note = text_audit_note(k);
            if (note->y != first->y) break;
            run += reinterpret_cast<const char*>(note->text);
        }
        if (run == text) return first->x;
    }
    return -1;
}

// A pulley run computes its velocity and acceleration lists under popups that name them, in
// the system's language; a translation too long for its column starts further left.
TEST_F(DlogStart, PulleyRunNamesItsVelocityAndAccelerationPopups) {
    struct Case {
        int language;
        const char* velocity;
        int velocity_x;
        const char* acceleration;
        int acceleration_x;
    };
    const Case cases[] = {
        {MSG_LANG_ENGLISH, "Velocity...", 90, "Acceleration...", 36},
        {MSG_LANG_GERMAN, "Geschwindigk...", 72, "Beschleunigung...", 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocity);
        (void)msg_select_language(c.language);
        DlogSetupRecord s = photogate_setup(DLOG_MODE_PERIOD, 89, 5);
        keys({KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT,
              KEY_CTRL_EXIT});
        forget();
        ASSERT_EQ(dlog_sample_photogate(s), 1);
        EXPECT_EQ(printed_at(c.velocity), c.velocity_x) << rows_drawn();
        EXPECT_EQ(printed_at(c.acceleration), c.acceleration_x);
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 3), 5);
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 4), 5);
    }
}

TEST_F(DlogStart, TriggerSourcesByMode) {
    struct Case {
        int slot;
        int32_t mode;
        int32_t key;
        int32_t source;  // after the key
        int32_t mode_after;
    };
    const Case cases[] = {
        // CountDown (F2) sets 5 seconds, except in Period, Clock and Extended mode.
        {1, DLOG_MODE_NORMAL, KEY_CTRL_F2, DLOG_TRIGGER_COUNTDOWN, DLOG_MODE_NORMAL},
        {1, DLOG_MODE_SHORT, KEY_CTRL_F2, DLOG_TRIGGER_COUNTDOWN, DLOG_MODE_SHORT},
        {1, DLOG_MODE_EXTENDED, KEY_CTRL_F2, DLOG_TRIGGER_EXE, DLOG_MODE_EXTENDED},
        {3, DLOG_MODE_PERIOD, KEY_CTRL_F2, DLOG_TRIGGER_EXE, DLOG_MODE_PERIOD},
        // [START]key (F5) in Real-time mode makes it Normal.
        {1, DLOG_MODE_NORMAL, KEY_CTRL_F5, DLOG_TRIGGER_START, DLOG_MODE_SHORT},
    };
    for (const Case& c : cases) {
        dlog_set_current_slot(c.slot);
        DlogSetupRecord s = dlog_setup_default(c.slot);
        s.sample_mode = c.mode;
        s.sensor[DLOG_POS_CH1] = 2;
        s.trigger_source = DLOG_TRIGGER_EXE;
        ASSERT_EQ(dlog_setup_save(s), 1);
        int sub = 0;
        int line = DLOG_TRIGGER_LINE_SOURCE;
        keys({c.key});
        EXPECT_EQ(dlog_trigger_setup(sub, s, line), -20) << c.mode;
        EXPECT_EQ(s.trigger_source, c.source) << c.slot << " " << c.mode << " " << c.key;
        EXPECT_EQ(s.sample_mode, c.mode_after) << c.slot << " " << c.mode << " " << c.key;
        if (c.source == DLOG_TRIGGER_COUNTDOWN) {
            EXPECT_TRUE(gnum_eq(s.trigger_value, gnum_int(5)));
        }
    }
}

TEST_F(DlogStart, TriggerScreenMarksTheSelectedLine) {
    dlog_set_current_slot(3);
    DlogSetupRecord s = dlog_setup_default(3);
    s.sample_mode = DLOG_MODE_PERIOD;
    s.sensor[DLOG_POS_CH1] = 30;
    ASSERT_EQ(dlog_setup_save(s), 1);
    // Source on text line 2, the gate's start on line 4 and its end on line 5 (line n is the
    // screen rows 24 n .. 24 n + 23, under the status bar).
    const std::pair<int, int> lines[] = {{DLOG_TRIGGER_LINE_SOURCE, 2},
                                         {DLOG_TRIGGER_LINE_GATE, 4},
                                         {DLOG_TRIGGER_LINE_END_GATE, 5}};
    for (auto [code, text_line] : lines) {
        int sub = 0;
        int line = code;
        keys({KEY_CTRL_EXIT});
        EXPECT_EQ(dlog_trigger_setup(sub, s, line), 0);
        for (int n = 2; n <= 7; ++n) {
            EXPECT_EQ(host_.pixel(2, 24 * n + 12) == 0, n == text_line) << code << " " << n;
        }
    }
}

TEST_F(DlogStart, FftRangeMenu) {
    DlogSetupRecord s = dlog_setup_default(5);
    const DlogSetupRecord before = s;
    keys({KEY_CTRL_EXIT});
    EXPECT_EQ(dlog_fft_range_menu(s), DLOG_EXIT);
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0) << "EXIT leaves the setup";
    keys({KEY_CTRL_F4});
    EXPECT_EQ(dlog_fft_range_menu(s), DLOG_ACCEPTED);
    EXPECT_EQ(s.sample_count, 4096);
    EXPECT_TRUE(gnum_eq(s.interval, gnum_text("31E-6")));
    keys({KEY_CTRL_F2});
    EXPECT_EQ(dlog_fft_range_menu(s), DLOG_ACCEPTED);
    EXPECT_EQ(s.sample_count, 8192);
    EXPECT_TRUE(gnum_eq(s.interval, gnum_text("31E-6")));
}

// The Y1 sound set-up: after its caution notice the V-Window holds the sound wave's window
// (X 0 to 0.005, Y -1.5 to 1.5, scale 1) whatever it held before, and graph analysis opens.
TEST_F(DlogStart, SoundFunctionSetUpSetsTheWindow) {
    ASSERT_EQ(dlog_setup_save(dlog_setup_default(7)), 1);
    dlog_set_current_slot(7);
    VWindow before{};
    graph_vwin_preset(before, 304);
    before.value[VWIN_XMIN] = gnum_int(-7);
    before.value[VWIN_XMAX] = gnum_int(9);
    before.value[VWIN_YMIN] = gnum_int(-20);
    before.value[VWIN_YMAX] = gnum_int(30);
    before.value[VWIN_YSCL] = gnum_int(5);
    ASSERT_EQ(graph_vwin_write(before), 0);
    forget();
    keys({KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT});  // the notice, V-Window, analysis
    (void)dlog_sound_function_setup();
    EXPECT_TRUE(drawn("Caution"));
    VWindow v{};
    ASSERT_EQ(graph_vwin_read(v), 0);
    EXPECT_TRUE(gnum_eq(v.value[VWIN_XMIN], gnum_int(0)));
    EXPECT_TRUE(gnum_eq(v.value[VWIN_XMAX], gnum_text("0.005")));
    EXPECT_TRUE(gnum_eq(v.value[VWIN_XDOT], gnum_div(gnum_text("0.005"), gnum_int(382))));
    EXPECT_TRUE(gnum_eq(v.value[VWIN_YMIN], gnum_text("-1.5")));
    EXPECT_TRUE(gnum_eq(v.value[VWIN_YMAX], gnum_text("1.5")));
    EXPECT_TRUE(gnum_eq(v.value[VWIN_YSCL], gnum_int(1)));
}

// A run viewed while it goes on opens no graph analysis itself: Extended mode hands each part it
// took, and Sound mode each block and the output wave before a play, to the screen that started
// it, which shows them and passes the analysis' answer back. The key left in the script after
// each step shows that nothing waited for a key of the analysis meanwhile.
TEST_F(DlogStart, ViewedRunsHandEachPartToTheScreenThatStartedThem) {
    struct Step {
        int answer;  // what graph analysis answered on the part before (not read by the first)
        std::vector<int32_t> keys;
        int outcome;
        int32_t shown;         // Sound mode: the part shown
        const char* interval;  // the setup's interval afterwards
    };
    struct Case {
        const char* name;
        int slot;
        void (*set)(DlogSetupRecord&);
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"extended",
         1,
         [](DlogSetupRecord& s) {
             s.sample_mode = DLOG_MODE_EXTENDED;
             s.sensor[DLOG_POS_CH1] = 2;
             s.interval = gnum_int(300);
             s.sample_count = 40;
         },
         {
             // The connection question, the trigger's EXE and View on the progress popup.
             {0, {KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_F1}, DLOG_RUN_PART, 0, "300"},
             {0, {KEY_CTRL_F1}, DLOG_RUN_PART, 0, "300"},  // the count not reached: View again
             {0, {KEY_CTRL_F6, KEY_CTRL_F1}, DLOG_RUN_ANALYSE, 0, "300"},  // Stop, Yes
         }},
        {"sound",
         7,
         [](DlogSetupRecord& s) {
             s.sample_mode = DLOG_MODE_SOUND;
             s.sensor[DLOG_POS_MIC] = 112;
             s.fft_off = 1;
             s.interval = gnum_text("0.0001");
             s.sample_count = 4001;
         },
         {
             {0, {KEY_CTRL_EXE, KEY_CTRL_EXE}, DLOG_RUN_PART, DLOG_SOUND_SHOWN_BLOCK, "0.0001"},
             // SPEAKER: the output at 50 %, its wave to be drawn before the play.
             {DLOG_ANALYSIS_SPEAKER,
              {'5', '0', KEY_CTRL_EXE},
              DLOG_RUN_PART,
              DLOG_SOUND_SHOWN_OUTPUT,
              "0.0002"},
             // The play started and stopped, then Try Again: the block with its own interval.
             {0,
              {KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_F1},
              DLOG_RUN_PART,
              DLOG_SOUND_SHOWN_BLOCK,
              "0.0001"},
             {DLOG_EXIT, {KEY_CTRL_F1}, DLOG_RUN_SHOWN, DLOG_SOUND_SHOWN_BLOCK, "0.0001"},  // sure
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlog_set_current_slot(c.slot);
        DlogSetupRecord s = dlog_setup_default(c.slot);
        c.set(s);
        s.trigger_source = DLOG_TRIGGER_EXE;
        s.warm_up = -1;
        ASSERT_EQ(dlog_setup_save(s), 1);
        DlogRun run{};
        bool first = true;
        for (const Step& step : c.steps) {
            std::vector<int32_t> script = step.keys;
            script.push_back(KEY_CTRL_EXIT);
            keys(script);
            run.answer = step.answer;
            const int outcome = first ? dlog_sampling_run(run) : dlog_sampling_go_on(run);
            first = false;
            EXPECT_EQ(outcome, step.outcome) << step.keys.size();
            EXPECT_EQ(host_.scripted_keys_left(), 1u) << step.keys.size();
            host_.clear_script();
            EXPECT_TRUE(gnum_eq(run.setup.interval, gnum_text(step.interval))) << step.interval;
            if (run.mode == DLOG_MODE_SOUND) {
                EXPECT_EQ(run.sound.shown, step.shown);
                EXPECT_EQ(run.view.command, step.shown == DLOG_SOUND_SHOWN_OUTPUT
                                                ? DLOG_CMD_DRAW_ONLY2
                                                : DLOG_CMD_NORMAL);
            } else {
                EXPECT_EQ(run.mode, DLOG_MODE_EXTENDED);
            }
            if (outcome != DLOG_RUN_PART) break;
        }
        DlogSampleHeader h{};
        EXPECT_EQ(dlog_sample_header_read(h, c.slot == 7 ? 3910 : 3901), 1);
    }
}

}  // namespace
