// What putting a sensor on a channel does to the rest of the setup, as a table of setups before
// and after; the refusals answer with a popup that a scripted key closes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/datalogger/model/dlog_device.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_speaker.h"
#include "apps/datalogger/screens/run/dlog_photogate.h"
#include "apps/datalogger/screens/run/dlog_realtime.h"
#include "apps/datalogger/screens/run/dlog_sampling.h"
#include "apps/datalogger/screens/run/dlog_sound.h"
#include "apps/datalogger/screens/setup/dlog_app.h"
#include "apps/datalogger/screens/setup/dlog_assign.h"
#include "apps/datalogger/screens/setup/dlog_trigger.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "base/heap.h"
#include "base/key_codes.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "sysui/fkey_menu.h"
#include "testsupport/memory_fill.h"

namespace {

class DlogSetupRules : public DlogTest {};

TEST_F(DlogSetupRules, SensorOnAChannelFitsTheSetupToIt) {
    struct Case {
        const char* what;
        int32_t mode;
        const char* interval;
        int32_t source;
        int32_t ch1, sonic, mic;  // sensors before
        int32_t code;
        int position;
        // after
        int32_t stored;  // the channel's sensor
        int32_t mode_after;
        const char* interval_after;
        int32_t source_after;
        int32_t ch1_after;
        int32_t hold_after;
        bool refused;  // a popup was shown
    };
    const Case cases[] = {
        {"motion sensor on SONIC of a gate run: the gate goes, the run is real time",
         DLOG_MODE_PERIOD, "1", DLOG_TRIGGER_CH1, 30, 0, 0, 102, DLOG_POS_SONIC, 102,
         DLOG_MODE_NORMAL, "1", DLOG_TRIGGER_EXE, 0, 10, false},
        {"motion sensor on SONIC with a CH2 trigger is refused", DLOG_MODE_SHORT, "1",
         DLOG_TRIGGER_CH2, 2, 5, 0, 102, DLOG_POS_SONIC, 5, DLOG_MODE_SHORT, "1", DLOG_TRIGGER_CH2,
         2, 0, true},
        {"motion sensor on CH1 below 0.02 s", DLOG_MODE_SHORT, "0.01", DLOG_TRIGGER_EXE, 0, 0, 0,
         307, DLOG_POS_CH1, 307, DLOG_MODE_NORMAL, "0.02", DLOG_TRIGGER_EXE, 307, 0, false},
        {"thermometer on CH1 of a Period run is refused", DLOG_MODE_PERIOD, "1", DLOG_TRIGGER_CH1,
         30, 0, 0, 7, DLOG_POS_CH1, 30, DLOG_MODE_PERIOD, "1", DLOG_TRIGGER_CH1, 30, 0, true},
        {"manual mode stores as it stands", DLOG_MODE_MANUAL, "0.01", DLOG_TRIGGER_CH1, 0, 30, 0,
         307, DLOG_POS_CH1, 307, DLOG_MODE_MANUAL, "0.01", DLOG_TRIGGER_CH1, 307, 0, false},
        {"a sensor on CH1 of a Period run drops the gate on SONIC", DLOG_MODE_PERIOD, "1",
         DLOG_TRIGGER_SONIC2, 0, 30, 0, 2, DLOG_POS_CH1, 2, DLOG_MODE_PERIOD, "1", DLOG_TRIGGER_CH1,
         2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlogSetupRecord s = dlog_setup_default(1);
        s.sample_mode = c.mode;
        s.interval = gnum_text(c.interval);
        s.interval_unit = DLOG_UNIT_SEC;
        s.trigger_source = c.source;
        s.sensor[DLOG_POS_CH1] = c.ch1;
        s.sensor[DLOG_POS_SONIC] = c.sonic;
        s.sensor[DLOG_POS_MIC] = c.mic;
        s.sonic_option = 0;
        forget();
        keys({KEY_CTRL_EXIT});
        EXPECT_EQ(dlog_channel_sensor_assign(s, c.code, c.position), -20);
        EXPECT_EQ(s.sensor[c.position], c.stored);
        EXPECT_EQ(s.sample_mode, c.mode_after);
        EXPECT_TRUE(gnum_eq(s.interval, gnum_text(c.interval_after)));
        EXPECT_EQ(s.trigger_source, c.source_after);
        EXPECT_EQ(s.sensor[DLOG_POS_CH1], c.ch1_after);
        EXPECT_EQ(s.sonic_option, c.hold_after);
        EXPECT_EQ(rows_drawn().find("Trax Setup ERROR") != std::string::npos, c.refused);
    }
}

// The microphone's settings: 121 while Fast mode holds 111 takes the FFT settings; 111 after
// 121 keeps them.
TEST_F(DlogSetupRules, MicrophoneChangesTheFastSettingsOnlyTowardTheSpectrum) {
    DlogSetupRecord s = dlog_setup_default(2);
    s.sample_mode = DLOG_MODE_FAST;
    s.sensor[DLOG_POS_MIC] = 111;
    s.interval = gnum_text("2E-5");
    s.sample_count = 5001;
    s.fft_off = 1;
    EXPECT_EQ(dlog_channel_sensor_assign(s, 121, DLOG_POS_MIC), -20);
    EXPECT_EQ(s.fft_off, 0);
    EXPECT_EQ(s.sample_count, 8192);
    EXPECT_TRUE(gnum_eq(s.interval, gnum_text("61E-6")));
    EXPECT_TRUE(gnum_eq(s.fft_range, gnum_int(2)));
    EXPECT_TRUE(gnum_eq(s.fft_max_frequency, gnum_int(1000)));
    EXPECT_EQ(s.trigger_source, DLOG_TRIGGER_EXE);
    EXPECT_EQ(dlog_channel_sensor_assign(s, 111, DLOG_POS_MIC), -20);
    EXPECT_EQ(s.sensor[DLOG_POS_MIC], 111);
    EXPECT_EQ(s.fft_off, 0);
    EXPECT_EQ(s.sample_count, 8192);
}

// A watched channel whose sensor has lost its name (a custom probe deleted since) sends the
// trigger back to the [EXE] key; the screen leaves the menu level of the screen below it open.
TEST_F(DlogSetupRules, TriggerOnANamelessSensorFallsBackToTheExeKey) {
    DlogSetupRecord s = dlog_setup_default(1);
    s.sample_mode = DLOG_MODE_SHORT;
    s.sensor[DLOG_POS_CH1] = 2050;  // no such custom probe
    s.trigger_source = DLOG_TRIGGER_CH1;
    fkey_open_level(0);  // the setup menu's level, above the main screen's
    fkey_open_level(0);
    const int32_t depth = fkey_menu_stack_depth();
    const int32_t bases = fkey_menu_stack.base_count;
    int sub = 0;
    int line = DLOG_TRIGGER_LINE_THRESHOLD;
    EXPECT_EQ(dlog_trigger_setup(sub, s, line), -20);
    EXPECT_EQ(s.trigger_source, DLOG_TRIGGER_EXE);
    EXPECT_EQ(s.sensor[DLOG_POS_CH1], 0);
    DlogSetupRecord stored{};
    ASSERT_TRUE(dlog_setup_read_quiet(stored));
    EXPECT_EQ(stored.trigger_source, DLOG_TRIGGER_EXE);
    EXPECT_EQ(fkey_menu_stack_depth(), depth);
    EXPECT_EQ(fkey_menu_stack.base_count, bases);
    fkey_close_level();
    fkey_close_level();
}

// UP and DOWN walk the lines a screen has, wrapping between the Source line and the last.
TEST_F(DlogSetupRules, TriggerLinesWrapBetweenSourceAndTheLast) {
    struct Case {
        const char* what;
        int32_t mode, source, ch1;
        int from;
        int32_t key;
        int to;
    };
    const Case cases[] = {
        {"UP on Source to End Edge", DLOG_MODE_PERIOD, DLOG_TRIGGER_CH1, 2,
         DLOG_TRIGGER_LINE_SOURCE, KEY_CTRL_UP, DLOG_TRIGGER_LINE_END_EDGE},
        {"DOWN on Source to Threshold", DLOG_MODE_SHORT, DLOG_TRIGGER_CH1, 2,
         DLOG_TRIGGER_LINE_SOURCE, KEY_CTRL_DOWN, DLOG_TRIGGER_LINE_THRESHOLD},
        {"DOWN on Edge back to Source", DLOG_MODE_SHORT, DLOG_TRIGGER_CH1, 2,
         DLOG_TRIGGER_LINE_EDGE, KEY_CTRL_DOWN, DLOG_TRIGGER_LINE_SOURCE},
        {"DOWN on Source to the gate", DLOG_MODE_PERIOD, DLOG_TRIGGER_CH1, 30,
         DLOG_TRIGGER_LINE_SOURCE, KEY_CTRL_DOWN, DLOG_TRIGGER_LINE_GATE},
        {"UP on the gate to Source", DLOG_MODE_PERIOD, DLOG_TRIGGER_CH1, 30, DLOG_TRIGGER_LINE_GATE,
         KEY_CTRL_UP, DLOG_TRIGGER_LINE_SOURCE},
        {"UP on the timer to Source", DLOG_MODE_SHORT, DLOG_TRIGGER_COUNTDOWN, 0,
         DLOG_TRIGGER_LINE_TIMER, KEY_CTRL_UP, DLOG_TRIGGER_LINE_SOURCE},
        {"DOWN on Source to the timer", DLOG_MODE_SHORT, DLOG_TRIGGER_COUNTDOWN, 0,
         DLOG_TRIGGER_LINE_SOURCE, KEY_CTRL_DOWN, DLOG_TRIGGER_LINE_TIMER},
        {"a pulley has the Source line only", DLOG_MODE_CLOCK, DLOG_TRIGGER_CH1, 89,
         DLOG_TRIGGER_LINE_SOURCE, KEY_CTRL_DOWN, DLOG_TRIGGER_LINE_SOURCE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlogSetupRecord s = dlog_setup_default(1);
        s.sample_mode = c.mode;
        s.trigger_source = c.source;
        s.sensor[DLOG_POS_CH1] = c.ch1;
        int sub = 0;
        int line = c.from;
        keys({c.key});
        EXPECT_EQ(dlog_trigger_setup(sub, s, line), -20);
        EXPECT_EQ(line, c.to);
    }
}

// The stretch between the two trace positions played from graph analysis: beyond 999 samples
// it is thinned by the smallest repeat factor that fits, the speaker is told that factor and
// the stretch ends on the last sample the thinning keeps.
// 100 % plays at the recorded speed times the factor; Try Again, then No, goes back.
TEST_F(DlogSetupRules, StretchPlaybackTellsTheSpeakerItsRepeatFactor) {
    dlog_set_current_slot(7);
    ASSERT_EQ(dlog_setup_save(dlog_setup_default(7)), 1);
    struct Case {
        int32_t start, trace;
        const char* setup_command;
        const char* output_command;
        int32_t end;  // the second trace position afterwards: the last sample played
    };
    const Case cases[] = {
        {0, 500, "1,12,65535,10,1", "3,0.0001,500,0,-1", 500},
        {100, 2600, "1,12,65535,10,3", "3,0.0003,2499,0,-1", 2599},
        // the positions are ordered
        {2600, 100, "1,12,65535,10,3", "3,0.0003,2499,0,-1", 2599},
    };
    DlogAnalysisWork* work = dlog_live_work_new();
    ASSERT_NE(work, nullptr);
    work->headers.graph[0].interval = gnum_text("0.0001");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output_command);
        DlogAnalysisState view{};
        view.current_graph = 0;
        view.start_index = c.start;
        view.trace_index = c.trace;
        dlog_device_sent_clear();
        keys({'1', '0', '0', KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_F6});
        EXPECT_EQ(dlog_speaker_output_range(view, *work), -2);
        EXPECT_EQ(view.trace_index, c.end);
        EXPECT_LE(view.start_index, view.trace_index);
        ASSERT_EQ(dlog_device_sent_count(), 2);
        EXPECT_STREQ(dlog_device_sent(1), c.setup_command);
        EXPECT_STREQ(dlog_device_sent(0), c.output_command);
    }
    heap_free(work);
}

// The output wave of a sound played at another speed: its X scale is the sampled wave's over
// recorded / output x repeat, and, for a stretch, its X offset puts the sample at the stretch's
// first column p on that same column (the figures worked by hand from the two graphs' column
// formula: column = sample x scale / 10000 + offset + common shift, divisions towards zero).
TEST_F(DlogSetupRules, OutputGraphScaleAndAlignment) {
    struct Case {
        const char* what;
        const char* output;
        int32_t repeat, xscale0, xoffset0, shift, p;
        int32_t xscale1, xoffset1;
    };
    const Case cases[] = {
        {"half speed", "0.0002", 1, 10000, 0, 0, 100, 20000, -100},
        {"double speed", "0.00005", 1, 10000, 0, 0, 100, 5000, 50},
        {"thinned by 3", "0.0003", 3, 10000, 0, 0, 120, 10000, 0},
        {"offset and common shift", "0.0002", 1, 20000, 10, -30, 100, 40000, -110},
        {"a sample cut towards zero", "0.0001", 2, 30000, 0, 0, 50, 15000, 26},
        {"left of the graph's start, cut towards zero", "0.0002", 1, 30000, 40, 0, 15, 60000, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DlogSetupRecord s = dlog_setup_default(7);
        s.zoom[DLOG_ZOOM_XSCALE] = c.xscale0;
        s.zoom[DLOG_ZOOM_XOFFSET] = c.xoffset0;
        s.zoom[DLOG_ZOOM_XSHIFT] = c.shift;
        dlog_output_graph_xscale(gnum_text("0.0001"), gnum_text(c.output), c.repeat, s);
        EXPECT_EQ(s.zoom[DLOG_ZOOM_XSCALE + 1], c.xscale1);
        dlog_output_graph_align(c.p, s);
        EXPECT_EQ(s.zoom[DLOG_ZOOM_XOFFSET + 1], c.xoffset1);
    }
}

// A stretch played from the two graphs of Sound mode redraws them (the output wave at the
// output scale) before the speaker starts; a single graph is played as it stands.
TEST_F(DlogSetupRules, StretchPlaybackRedrawsTheTwoGraphsOnly) {
    dlog_set_current_slot(7);
    DlogAnalysisWork* work = dlog_live_work_new();
    ASSERT_NE(work, nullptr);
    work->headers.graph[0].interval = gnum_text("0.0001");
    work->headers.graph[0].interval_unit = 1;  // microseconds, as Sound mode keeps its samples
    for (const uint8_t kind : {uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        DlogSetupRecord s = dlog_setup_default(7);
        s.analysis_mode = kind;
        ASSERT_EQ(dlog_setup_save(s), 1);
        DlogAnalysisState view{};
        view.last_graph = 1;
        view.start_index = 0;
        view.trace_index = 500;
        dlog_layer_clear(work->layers[1]);
        dlog_layer_line_full(work->layers[1], 10, 50, 20, 50, 1);
        keys({'1', '0', '0', KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_F6});
        EXPECT_EQ(dlog_speaker_output_range(view, *work), -2);
        const bool redrawn = dlog_layer_pixel(work->layers[1], 15, 50) != 1;
        EXPECT_EQ(redrawn, kind == 2);
        EXPECT_EQ(view.command == DLOG_CMD_DRAW_ONLY2, kind == 2);
    }
    heap_free(work);
}

// Y1 played from graph analysis over the V-Window's X range between the two cursors: the
// speaker's set-up is skipped, the output command carries the device interval and the number
// of points; too few points end the playback with the error shown.
TEST_F(DlogSetupRules, FunctionPlaybackSendsTheWaveOfTheWindow) {
    dlog_set_current_slot(7);
    ASSERT_EQ(dlog_setup_save(dlog_setup_default(7)), 1);
    struct Case {
        std::vector<int32_t> percent;
        int16_t right;
        int result;
        const char* output_command;  // nullptr: nothing is sent
    };
    const Case cases[] = {
        {{'1', '0', '0'}, 383, -2, "3,0.00002,250,0,-1"},
        {{'2', '5'}, 383, -2, "3,0.00008,250,0,-1"},  // a slower device interval
        {{'1', '0', '0'}, 1, 0, nullptr},             // under 10 points
    };
    DlogAnalysisWork* work = dlog_live_work_new();
    ASSERT_NE(work, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        DlogAnalysisState view{};
        view.view.value[VWIN_XMIN] = gnum_int(0);
        view.view.value[VWIN_XMAX] = gnum_text("0.005");
        view.start_x = 0;
        view.cursor_x = c.right;
        dlog_device_sent_clear();
        std::vector<int32_t> script = c.percent;
        script.push_back(KEY_CTRL_EXE);
        if (c.output_command != nullptr) {
            for (int32_t k : {KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_F6}) script.push_back(k);
        } else {
            script.push_back(KEY_CTRL_EXIT);  // the error box
        }
        keys(script);
        EXPECT_EQ(dlog_speaker_output_function(view, *work), c.result);
        if (c.output_command == nullptr) {
            EXPECT_EQ(dlog_device_sent_count(), 0);
            continue;
        }
        ASSERT_EQ(dlog_device_sent_count(), 1);
        EXPECT_STREQ(dlog_device_sent(0), c.output_command);
    }
    heap_free(work);
}

// A run whose setup cannot be stored at its end (the item gone and main memory full) says
// " Memory ERROR " once: the store has said it already.
TEST_F(DlogSetupRules, RunThatCannotStoreItsSetupSaysSoOnce) {
    DlogSetupRecord s = dlog_setup_default(1);
    s.sample_mode = DLOG_MODE_NORMAL;
    s.sensor[DLOG_POS_CH1] = 2;
    s.interval = gnum_text("0.2");
    s.trigger_source = DLOG_TRIGGER_EXE;
    s.sample_count = 11;
    s.warm_up = -1;
    ASSERT_EQ(dlog_setup_save(s), 1);
    char name[DLOG_NAME_BUFFER] = {};
    std::snprintf(name, sizeof name, "%s%d", DLOG_CURRENT_SETUP_PREFIX, 1);
    ASSERT_FALSE(dlog_item(name).empty()) << name;
    char samples[DLOG_NAME_BUFFER] = {};
    dlog_item_stored_name(3901, samples);  // CH1's samples: made when the run begins
    const std::string kept = name;
    const std::string taken = samples;
    // The observer may be copied between calls: its state lives outside it.
    auto seen = std::make_shared<uint64_t>(0);
    host_.set_sleep_observer([kept, taken, seen](uint64_t clock) {
        if (*seen == UINT64_MAX || dlog_item(taken.c_str()).empty()) return;
        if (*seen == 0) *seen = clock;
        if (clock >= *seen + 1000) {
            *seen = UINT64_MAX;
            (void)mcs_delete_in_folder(FOLDER_TRAX4, kept.c_str());
            fill_main_memory();
        }
    });
    forget();
    keys({KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT});
    EXPECT_EQ(dlog_sampling(), 0);
    host_.set_sleep_observer(nullptr);
    int boxes = 0;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const char* t = reinterpret_cast<const char*>(text_audit_note(i)->text);
        if (std::strstr(t, "Memory ERROR") != nullptr) ++boxes;
    }
    EXPECT_EQ(boxes, 1) << rows_drawn();
}

// A gate timed once shows its time in a popup, followed by "sec", and no graph.
TEST_F(DlogSetupRules, OneGateTimeIsShownWithoutAGraph) {
    DlogSetupRecord s = photogate_setup(DLOG_MODE_PERIOD, 30, 1);
    forget();
    // The start, the end of sampling, the list picker, the popup; F1 would be left over.
    keys({KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE});
    EXPECT_EQ(dlog_sample_photogate(s), 1);
    // The first gate time of the simulated device, at column 6 of line 4, then "sec".
    char want[DLOG_NUMBER_ROOM] = {};
    dlog_number_cell6(want, dlog_gate_interval(1));
    // Line 4 as drawn from its last text at column 6 on (a line is drawn a character at a time).
    std::string line;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        if (note->y != 24 * 3) continue;
        if (note->x == 18 * 5) line.clear();
        if (note->x >= 18 * 5) line += reinterpret_cast<const char*>(note->text);
    }
    EXPECT_EQ(line.rfind(want, 0), 0u) << line;
    EXPECT_NE(line.find("sec", std::strlen(want)), std::string::npos) << line;
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 1);
}

}  // namespace
