// The sensor choice of the Period slot's SONIC line, the speaker's sample data, and the modes of
// the graph analysis driven by scripted keys: EDIT MOVE's graph choice, the Y1 graph alone, the
// trace of manually sampled data, its lists, the speaker's answers in the range run, the cursor
// keys near the edge and the readouts of the sampling screens.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_run_sound.h"
#include "apps/datalogger/screens/dlog_analysis.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_range_cmds.h"
#include "apps/datalogger/screens/dlog_readouts.h"
#include "apps/datalogger/screens/dlog_sketch.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/setup/dlog_memory.h"
#include "apps/datalogger/screens/setup/dlog_sensor_select.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "sysui/glyphs.h"

namespace {

class DlogModes : public DlogTest {
  protected:
    // A setup of slot 1 showing the given sample memories as Gph1.., the others hidden.
    static DlogSetupRecord showing(std::vector<DlogItemId> sources) {
        DlogSetupRecord s = dlog_setup_default(1);
        for (int g = 0; g < 4; ++g) {
            s.graph_source[g] = g < static_cast<int>(sources.size()) ? sources[g] : 0;
            s.graph_hidden[g] = g < static_cast<int>(sources.size()) ? 0 : 1;
        }
        s.analysis_mode = 1;
        s.pending_autoscale = 0;
        dlog_scale_reset(s);
        return s;
    }
    // Manual-sampling data: raw values with an entered x value each (x = 10 n).
    static void put_manual(DlogItemId id, const std::vector<uint16_t>& raw) {
        const auto n = static_cast<uint32_t>(raw.size());
        DlogSampleHeader h{};
        h.channel = DLOG_CHANNEL_CH1;
        std::strcpy(h.title, "MANUAL");
        h.interval = gnum_int(1);
        h.interval_unit = 3;
        h.count = n;
        h.raw_min = 0;
        h.raw_max = 4095;
        std::strcpy(h.sensor_name, "Voltage");
        std::strcpy(h.unit, "V");
        std::strcpy(h.x_unit, "cm");
        h.version = DLOG_HEADER_VERSION;
        h.direction = 1;
        h.slope = gnum_int(1);
        h.intercept = gnum_int(0);
        h.first_index = -1;
        h.kind = 3;
        h.kind2 = 1;
        h.slot = 8;
        const uint32_t numbers_at = (2 * n + 3) / 4 * 4;
        std::vector<uint8_t> bytes(numbers_at + 12 * n, 0);
        for (uint32_t i = 0; i < n; ++i) {
            bytes[2 * i] = static_cast<uint8_t>(raw[i] >> 8);
            bytes[2 * i + 1] = static_cast<uint8_t>(raw[i]);
            const BcdNumber x = gnum_int(static_cast<int32_t>(10 * i));
            std::memcpy(bytes.data() + numbers_at + 12 * i, x.bytes, 12);
        }
        char text[DLOG_NAME_BUFFER];
        dlog_item_number_text(id, text);
        ASSERT_EQ(dlog_sample_create(text, static_cast<uint32_t>(bytes.size()), h).result, 0);
        ASSERT_EQ(dlog_sample_store(bytes.data(), id, static_cast<uint16_t>(bytes.size()), 0), 1);
    }
    static std::string subname(int list) {
        uint8_t name[16] = {};
        (void)item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, list);
        return reinterpret_cast<const char*>(name);
    }
    // The analysis' working records as the screen keeps them, the headers read.
    std::unique_ptr<DlogAnalysisWork> work_for(DlogSetupRecord& setup, DlogAnalysisState& state) {
        auto work = std::make_unique<DlogAnalysisWork>();
        std::memset(work.get(), 0, sizeof(DlogAnalysisWork));
        dlog_graph_sources_check(setup, *work, state);
        dlog_graph_area_set(state, setup);
        return work;
    }
};

// In the Period slot of the KQ-300 the second channel line is SONIC: its title, and None clears
// SONIC's sensor, not CH2's.
TEST_F(DlogModes, TheSecondChannelOfThePeriodSlotIsSonic) {
    dlog_set_current_slot(6);
    DlogSetupRecord s = dlog_setup_default(6);
    s.sensor[DLOG_POS_CH2] = 2;
    s.sensor[DLOG_POS_SONIC] = 102;
    ASSERT_EQ(dlog_setup_save(s), 1);
    DlogProbeRecord description{};
    keys({KEY_CTRL_F5});
    EXPECT_EQ(dlog_sensor_select(description, DLOG_POS_CH2, s), 0);
    EXPECT_TRUE(drawn("Select Sensor:SONIC"));
    EXPECT_FALSE(drawn(":CH2"));
    EXPECT_EQ(s.sensor[DLOG_POS_SONIC], 0);
    EXPECT_EQ(s.selection_kind[DLOG_POS_SONIC], 2);
    EXPECT_EQ(s.sensor[DLOG_POS_CH2], 2);
}

// Leaving the custom probe list without a probe shows the sensor choice again, with no error.
TEST_F(DlogModes, CustomProbeListLeftWithoutAChoice) {
    DlogSetupRecord s = dlog_setup_default(1);
    ASSERT_EQ(dlog_setup_save(s), 1);
    DlogProbeRecord description{};
    keys({KEY_CTRL_F4, KEY_CTRL_EXIT, KEY_CTRL_EXIT});
    EXPECT_EQ(dlog_sensor_select(description, DLOG_POS_CH1, s), DLOG_AGAIN);
    EXPECT_FALSE(drawn("Memory ERROR"));
}

// The speaker's "Sample Data": the data chosen on the sample memory gives the interval, its unit
// and the number of samples; leaving the list keeps them.
TEST_F(DlogModes, SpeakerSampleDataTakesTheChosenDataSettings) {
    dlog_put_samples(3001, std::vector<uint16_t>(40, 100), "1", "0", "0.00004");
    struct Case {
        std::vector<int32_t> keys;
        int answer;
        bool taken;
    };
    const std::vector<Case> cases = {
        {{KEY_CTRL_EXE}, 0, true},
        {{KEY_CTRL_F1}, 0, true},  // ASSIGN
        {{KEY_CTRL_EXIT}, DLOG_EXIT, false},
        {{KEY_CTRL_QUIT}, DLOG_QUIT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys[0]);
        dlog_set_current_slot(7);
        DlogSetupRecord s = dlog_setup_default(7);
        const DlogSetupRecord before = s;
        keys(c.keys);
        EXPECT_EQ(dlog_mic_mode_apply(s, 112, 0), c.answer);
        EXPECT_EQ(s.sensor[DLOG_POS_MIC], 112);
        EXPECT_EQ(s.sample_mode, DLOG_MODE_SOUND);
        EXPECT_EQ(s.fft_off, 1);
        if (c.taken) {
            EXPECT_TRUE(gnum_eq(s.interval, gnum_text("0.00004")));
            EXPECT_EQ(s.sample_count, 40);
            EXPECT_EQ(s.interval_unit, 3);
        } else {
            EXPECT_TRUE(gnum_eq(s.interval, before.interval));
            EXPECT_EQ(s.sample_count, before.sample_count);
        }
    }
}

// EDIT MOVE with two graphs shown asks for the graph first: DOWN picks Gph2, whose x offset the
// RIGHT key then moves; Gph1 stays where it was.
TEST_F(DlogModes, EditMoveAsksForTheGraphWhenSeveralAreShown) {
    dlog_put_samples(3001, std::vector<uint16_t>(50, 1000));
    dlog_put_samples(3002, std::vector<uint16_t>(50, 2000));
    DlogSetupRecord s = showing({3001, 3002});
    DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
    // OPTN, EDIT, MOVE; the graph choice; the move; back to normal; out.
    keys({KEY_CTRL_OPTN, KEY_CTRL_F3, KEY_CTRL_F2, KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_RIGHT,
          KEY_CTRL_EXE, KEY_CTRL_EXIT});
    EXPECT_EQ(dlog_graph_analysis(s, state), 0);
    EXPECT_TRUE(drawn("Select graph, Press [EXE]."));
    EXPECT_EQ(s.zoom[DLOG_ZOOM_XOFFSET + 1], 3);
    EXPECT_EQ(s.zoom[DLOG_ZOOM_XOFFSET + 0], 0);
    EXPECT_EQ(s.zoom[DLOG_ZOOM_YOFFSET + 0], 0);
    EXPECT_EQ(s.zoom[DLOG_ZOOM_YOFFSET + 1], 0);
}

// EDIT MOVE with one graph shown moves it at once; F1 is its page key then, not EDIT's ZOOM.
TEST_F(DlogModes, EditMoveOfTheOnlyGraphTakesF1) {
    dlog_put_samples(3001, std::vector<uint16_t>(50, 1000));
    DlogSetupRecord s = showing({3001});
    DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
    keys({KEY_CTRL_OPTN, KEY_CTRL_F3, KEY_CTRL_F2, KEY_CTRL_F1, KEY_CTRL_EXE, KEY_CTRL_EXIT,
          KEY_CTRL_QUIT});
    EXPECT_EQ(dlog_graph_analysis(s, state), 0);
    EXPECT_EQ(s.zoom[DLOG_ZOOM_XOFFSET + 0], -15);
}

// The analysis of the Y1 sound begins in the Y= editor: with Y1 drawn the function graph is the
// current graph and its stretch is being chosen; leaving the editor leaves the analysis.
TEST_F(DlogModes, TheY1SoundBeginsWithTheFunctionEditor) {
    VWindow v{};
    dlog_sound_function_window(v);
    ASSERT_EQ(graph_vwin_write(v), 0);
    const uint8_t x[] = {'X', 0};
    ASSERT_EQ(gfunc_expr_write(x, 1), 0);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_STAT), 0);
    {
        DlogSetupRecord s = showing({});
        DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_FUNCTION_ONLY);
        keys({KEY_CTRL_EXE, KEY_CTRL_QUIT, KEY_CTRL_QUIT, KEY_CTRL_QUIT});  // draw Y1; then out
        EXPECT_EQ(dlog_graph_analysis(s, state), -1);
        EXPECT_EQ(state.current_graph, DLOG_FUNCTION_GRAPH);
        EXPECT_EQ(state.function_graph, 1);
    }
    {
        DlogSetupRecord s = showing({});
        DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_FUNCTION_ONLY);
        keys({KEY_CTRL_QUIT});
        EXPECT_EQ(dlog_graph_analysis(s, state), -1);
        EXPECT_EQ(state.function_graph, 0);
    }
}

// TRACE on manually sampled data steps through the entries in a loop of its own, where EXE marks
// nothing; ordinary data's trace marks its start with EXE.
TEST_F(DlogModes, TraceOfManualDataHasItsOwnLoop) {
    put_manual(3001, {100, 200, 300, 400, 500});
    dlog_put_samples(3002, std::vector<uint16_t>(300, 1000));
    struct Case {
        DlogItemId source;
        bool marked;
    };
    for (const Case& c : {Case{3001, false}, Case{3002, true}}) {
        SCOPED_TRACE(c.source);
        DlogSetupRecord s = showing({c.source});
        DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
        keys({KEY_CTRL_F1, KEY_CTRL_RIGHT, KEY_CTRL_EXE, KEY_CTRL_RIGHT, KEY_CTRL_EXIT,
              KEY_CTRL_EXIT});
        EXPECT_EQ(dlog_graph_analysis(s, state), 0);
        EXPECT_EQ(state.start_index != 0, c.marked) << state.start_index;
    }
}

// The range run's TRACE on manually sampled data runs the trace tool (which starts again from the
// first entry); on data sampled in time it only ends the trace.
TEST_F(DlogModes, RangeTraceRunsTheToolOnManualData) {
    put_manual(3001, {100, 200, 300, 400, 500});
    dlog_put_samples(3002, std::vector<uint16_t>(50, 1000));
    struct Case {
        DlogItemId source;
        int32_t trace_index;
    };
    for (const Case& c : {Case{3001, 0}, Case{3002, 4}}) {
        SCOPED_TRACE(c.source);
        DlogSetupRecord s = showing({c.source});
        DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
        auto work = work_for(s, state);
        state.command = DLOG_CMD_TRACE;
        state.submode = DLOG_SUB_END;
        state.start_index = 1;
        state.trace_index = 3;
        keys({KEY_CTRL_EXIT});
        DlogLoopRequest request;
        EXPECT_EQ(dlog_range_command_run(s, state, *work, request), DLOG_LOOP_CONTINUE);
        EXPECT_EQ(state.trace_index, c.trace_index);
        EXPECT_EQ(state.command, DLOG_CMD_NORMAL);
        EXPECT_EQ(state.bar_hidden, 1);
    }
}

// LISTMEM ALL of manually sampled data stores the entered values with the samples ("Input" and
// the channel's list), as manual sampling does.
TEST_F(DlogModes, ListsOfManualDataHoldTheEnteredValues) {
    put_manual(3001, {100, 200, 300});
    DlogSetupRecord s = showing({3001});
    DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
    auto work = work_for(s, state);
    // The lists 1 and 2, "Complete!"; QUIT only for a screen that was not to be there.
    keys({KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_QUIT, KEY_CTRL_QUIT});
    DlogLoopRequest request;
    EXPECT_EQ(dlog_range_command_start(DLOG_CMD_LIST_ALL, s, state, *work, request),
              DLOG_LOOP_BACK);
    EXPECT_EQ(subname(1), "Input");
    EXPECT_EQ(subname(2), "Voltage");
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 1, 3), 0);
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    EXPECT_TRUE(gnum_eq(n, gnum_int(20)));
}

// The speaker of the function graph in the Y1 sound: a play left with "Are you sure?" chooses the
// stretch again (the cursor mode goes on); elsewhere it goes back to normal.
TEST_F(DlogModes, SpeakerOfTheY1SoundChoosesTheStretchAgain) {
    dlog_set_current_slot(1);
    ASSERT_EQ(dlog_setup_save(dlog_setup_default(1)), 1);
    struct Case {
        uint8_t entry;
        int answer;
        uint8_t submode;
    };
    for (const Case& c : {Case{DLOG_ENTRY_FUNCTION_ONLY, DLOG_LOOP_CURSOR, DLOG_SUB_START},
                          Case{DLOG_ENTRY_MENU, DLOG_LOOP_BACK, 0}}) {
        SCOPED_TRACE(c.entry);
        DlogSetupRecord s = showing({});
        DlogAnalysisState state = dlog_analysis_state_new(c.entry);
        auto work = work_for(s, state);
        state.current_graph = DLOG_FUNCTION_GRAPH;
        state.function_graph = 1;
        state.command = DLOG_CMD_SPEAKER;
        state.submode = DLOG_SUB_END;
        state.start_x = 100;
        state.cursor_x = 150;
        keys({KEY_CTRL_EXIT, KEY_CTRL_F1});  // no frequency; "Are you sure?" Yes
        DlogLoopRequest request;
        EXPECT_EQ(dlog_range_command_run(s, state, *work, request), c.answer);
        EXPECT_EQ(state.submode, c.submode);
        if (c.answer == DLOG_LOOP_CURSOR) {
            EXPECT_EQ(state.cursor_x, DLOG_HOME_X);
            EXPECT_EQ(state.cursor_y, DLOG_HOME_Y);
        }
    }
}

// Near the edge LEFT and RIGHT scroll the view without moving the trace index; inside the area
// they move the index.
TEST_F(DlogModes, CursorKeysNearTheEdgeScrollOrMove) {
    dlog_put_samples(3001, std::vector<uint16_t>(50, 1000));
    DlogSetupRecord s = showing({3001});
    DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
    auto work = work_for(s, state);
    state.command = DLOG_CMD_TRACE;
    state.submode = DLOG_SUB_START;
    struct Case {
        int32_t key;
        int32_t cursor_x;
        int32_t shift;
        int32_t index;
    };
    const std::vector<Case> cases = {
        {KEY_CTRL_LEFT, state.area_left + 1, 30, 10},
        {KEY_CTRL_RIGHT, state.area_right - 1, -30, 10},
        {KEY_CTRL_LEFT, 191, 0, 9},
        {KEY_CTRL_RIGHT, 191, 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor_x);
        s.zoom[DLOG_ZOOM_XSHIFT] = 0;
        state.trace_index = 10;
        state.cursor_x = c.cursor_x;
        DlogLoopRequest request;
        dlog_range_keys(c.key, 0, s, state, *work, request);
        EXPECT_EQ(s.zoom[DLOG_ZOOM_XSHIFT], c.shift);
        EXPECT_EQ(state.trace_index, c.index);
    }
}

// UP and DOWN in the trace go on past a graph whose samples end left of the area.
TEST_F(DlogModes, TraceSkipsAGraphWithoutASampleInTheArea) {
    dlog_put_samples(3001, std::vector<uint16_t>(300, 1000));
    dlog_put_samples(3002, std::vector<uint16_t>(5, 2000));
    DlogSetupRecord s = showing({3001, 3002});
    DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
    auto work = work_for(s, state);
    state.command = DLOG_CMD_TRACE;
    state.submode = DLOG_SUB_START;
    state.trace_index = 100;
    DlogLoopRequest request;
    dlog_range_keys(KEY_CTRL_DOWN, 0, s, state, *work, request);
    EXPECT_EQ(state.current_graph, 0);
    EXPECT_EQ(state.trace_index, DLOG_HOME_X);
}

// Shown again after sampling (not live), sub-state 5 shows the current graph's value alone;
// sub-state 4 shows every live graph's.
TEST_F(DlogModes, SecondSamplingViewShowsTheCurrentGraphOnly) {
    dlog_put_samples(3001, std::vector<uint16_t>(10, 100), "1");
    dlog_put_samples(3002, std::vector<uint16_t>(10, 100), "2");
    dlog_put_samples(3003, std::vector<uint16_t>(10, 100), "3");
    struct Case {
        uint8_t submode;
        bool first, second, third;
    };
    for (const Case& c :
         {Case{DLOG_SUB_LIVE2, false, true, false}, Case{DLOG_SUB_LIVE, true, true, true}}) {
        SCOPED_TRACE(c.submode);
        DlogSetupRecord s = showing({3001, 3002, 3003});
        DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
        auto work = work_for(s, state);
        state.submode = c.submode;
        state.last_live_graph = 2;
        state.current_graph = 1;
        state.trace_index = 3;
        forget();
        EXPECT_EQ(dlog_cursor_draw(work->headers, s, 0, state), 0);
        const std::string rows = rows_drawn();
        EXPECT_EQ(rows.find("100V") != std::string::npos, c.first) << rows;
        EXPECT_EQ(rows.find("200V") != std::string::npos, c.second) << rows;
        EXPECT_EQ(rows.find("300V") != std::string::npos, c.third) << rows;
    }
}

// The sketch's F-Line shows its first point with the line to the cursor; TEXT clears two blank
// cells where a character goes.
TEST_F(DlogModes, SketchLineStartAndTextCells) {
    dlog_put_samples(3001, std::vector<uint16_t>(50, 1000));
    DlogSetupRecord s = showing({3001});
    DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
    auto work = work_for(s, state);
    constexpr int kRed = 4;
    system_state.sketch_colour = kRed;
    // QUIT leaves at once: the screen keeps what it showed while waiting for it.
    keys({KEY_CTRL_EXE, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_QUIT});
    EXPECT_EQ(dlog_sketch(s, work->layers, DLOG_SKETCH_FLINE, work->headers, state), -1);
    EXPECT_EQ(disp_get_pixel(DLOG_HOME_Y, DLOG_HOME_X), disp_palette_color(kRed));
    DlogLayer& sketch = work->layers[DLOG_LAYER_SKETCH];
    dlog_layer_clear(sketch);
    keys({'.', KEY_CTRL_QUIT});
    EXPECT_EQ(dlog_sketch(s, work->layers, DLOG_SKETCH_TEXT, work->headers, state), -1);
    int32_t blank = 0;
    int32_t one = 0;
    (void)font_glyph_minimini(' ', &blank);
    (void)font_glyph_minimini('.', &one);
    // The last column of the second blank cell, right of the narrow point.
    const int32_t x = DLOG_HOME_X + 3 + (blank > 0 ? blank : 4) - 1;
    ASSERT_GE(x, DLOG_HOME_X + one);
    EXPECT_EQ(dlog_layer_pixel(sketch, x, DLOG_HOME_Y + 1), 7);
}

// A sketch tool opened from the analysis draws over the graphs without the axis caption, whose
// rows its readouts use.
TEST_F(DlogModes, SketchToolsDropTheCaptionRows) {
    dlog_put_samples(3001, std::vector<uint16_t>(50, 1000));
    DlogSetupRecord s = showing({3001});
    DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
    // SKETCH, F-Line; QUIT leaves at once with the sketch's screen as it was.
    keys({KEY_CTRL_F4, KEY_CTRL_F3, KEY_CTRL_QUIT});
    EXPECT_EQ(dlog_graph_analysis(s, state), -1);
    int ink = 0;
    for (int32_t y = 174; y <= 191; ++y) {
        for (int32_t x = 340; x <= 383; ++x) ink += disp_get_pixel(y, x) != RGB565_WHITE;
    }
    EXPECT_EQ(ink, 0);
}

// A prompt in the status line keeps the device's indicators of the slot.
TEST_F(DlogModes, PromptsKeepTheDeviceIndicators) {
    for (const auto& [slot, word] : {std::pair{4, 0x0B03u}, std::pair{1, 0x0703u}}) {
        dlog_set_current_slot(slot);
        DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
        state.command = DLOG_CMD_CSV_SELECT;
        state.submode = DLOG_SUB_START;
        dlog_status_prompt(state);
        EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2) & 0xFFFF, word) << slot;
    }
}

// The preview of the setup memory stays over the list while the cursor moves, showing the setup
// under the cursor; EXE does nothing while it is shown, EXIT closes it and a second EXIT leaves.
TEST_F(DlogModes, SetupPreviewFollowsTheCursor) {
    for (int n = 1; n <= 2; ++n) {
        DlogSetupRecord s = dlog_setup_default(1);
        std::strcpy(s.title, n == 1 ? "FIRST" : "SECOND");
        ASSERT_EQ(dlog_setup_memory_write(1000 + n, s), 0);
    }
    constexpr int16_t kNameRow = 54;  // the popup's NAME line
    keys({KEY_CTRL_OPTN, KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT});
    EXPECT_EQ(dlog_memory_screen(4, 0), 0);
    EXPECT_NE(row_drawn(kNameRow).find("SECOND"), std::string::npos) << row_drawn(kNameRow);
    EXPECT_FALSE(drawn("Start this"));
}

}  // namespace
