// The graph analysis' geometry, drawing, readouts and processing against the values the layouts
// give: fits and zoom, layer bounds and the derivative forms, the prompts and the time texts,
// the V-Window of a graph, the thinning, the lists, the spectrum of a known sine, the CSV
// export in the three formats, and the calibration arithmetic of custom probes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_csv.h"
#include "apps/datalogger/screens/dlog_overlay.h"
#include "apps/datalogger/screens/dlog_plot.h"
#include "apps/datalogger/screens/dlog_readouts.h"
#include "apps/datalogger/screens/dlog_regression.h"
#include "apps/datalogger/screens/setup/dlog_probe_editor.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/stat_calc.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "storage/stat_conditions.h"
#include "sysui/filesel/mated_csv.h"

namespace {

// Fixture for the whole suite. GoogleTest builds a new object for each test, so setup and state
// start afresh each time. Tests that fit, zoom or draw call dlog_graph_area_set first, because it
// fills the area bounds in state from the setup.
class DlogAnalysis : public DlogTest {
  protected:
    DlogSetupRecord setup = dlog_setup_default(1);
    // Zeroed, so first_graph, last_graph and the cursor are 0 until a test sets them. An autoscale
    // without further preparation covers graph 0 alone.
    DlogAnalysisState state{};
    // Builds a header in memory only; no samples are stored for it. That is enough for the
    // routines that work from the count, the raw range and the interval. Slope 1 and intercept 0
    // make a converted value equal to its raw value, and the interval of 0.01 gives the times
    // expected further down.
    DlogSampleHeader header(uint32_t count, uint16_t lo = 0, uint16_t hi = 4095) {
        DlogSampleHeader h{};
        h.count = count;
        h.raw_min = lo;
        h.raw_max = hi;
        h.interval = gnum_text("0.01");
        h.slope = gnum_int(1);
        h.intercept = gnum_int(0);
        h.first_index = -1;
        h.slot = 1;
        h.interval_unit = 3;
        return h;
    }
};

// The scales are integers in 1/10000 pixel: per sample for x, per raw unit for y. The expected
// numbers follow from the area bounds checked first, so a change of the layout changes the scales
// below as well.
TEST_F(DlogAnalysis, FitsAndAreas) {
    dlog_graph_area_set(state, setup);
    EXPECT_EQ(state.area_left, 79);
    EXPECT_EQ(state.area_right, 383);
    EXPECT_EQ(state.area_top, 18);
    EXPECT_EQ(state.area_bottom, 143);
    ASSERT_TRUE(dlog_fit_x(header(5), 0, 79, setup, 383));
    // Five samples are not stretched over the whole width. (383 - 79 - 1) x 10000 / 4 would be
    // 757500, while 336666 is 303 x 10000 / 9, the scale of ten samples.
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_XSCALE], 336666);
    DlogSampleHeader h = header(100, 0, 4095);
    // The header's maximum is 4095 but the fit works with 4105, so 10 raw units of room are added
    // at the top while the low end stays at 0. The scale is 124 x 10000 / 4105 = 302.
    dlog_fit_y(h, 18, 0, 143, setup);
    // lo 0, hi 4105: span 4105.
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_YSCALE], (143 - 18 - 1) * 10000 / 4105);
    DlogHeaders headers{};
    // 301 samples lie just past the limit. Fitting them would give 303 x 10000 / 300 = 10100, but
    // the scale is held at 10000 and the graph starts in the area's left column. 300 samples are
    // still fitted, at 3030000 / 299 = 10133.
    headers.graph[0] = header(301);
    setup.graph_hidden[0] = 0;
    state.last_graph = 0;
    EXPECT_EQ(dlog_autoscale(setup, headers, DLOG_AUTO, state), 0);
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_XSCALE], 10000) << "more than 300 samples: one pixel a sample";
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_XOFFSET], 79);
    headers.graph[0] = header(300);
    EXPECT_EQ(dlog_autoscale(setup, headers, DLOG_AUTO, state), 0);
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_XSCALE], (383 - 79 - 1) * 10000 / 299);
    // Comparing splits the screen. The upper area shrinks to end at row 89, row 90 lies between
    // the two, and the lower area runs from 91 to 167, further down than the undivided area's 143.
    // The area has to be set again after the flag changes.
    setup.compare_flag = 1;
    dlog_graph_area_set(state, setup);
    EXPECT_EQ(state.area_bottom, 89);
    EXPECT_EQ(state.lower_top, 91);
    EXPECT_EQ(state.lower_bottom, 167);
}

// A graph without samples cannot be fitted: the fit leaves the scale and answers so, and the
// autoscale counts each such graph for the screen's memory error box.
TEST_F(DlogAnalysis, FitsOfEmptyGraphsAreAnswered) {
    dlog_graph_area_set(state, setup);
    // A scale that no fit here would produce, so an unchanged value shows that the refused fits
    // wrote nothing.
    setup.zoom[DLOG_ZOOM_XSCALE] = 1234;
    EXPECT_FALSE(dlog_fit_x(header(0), 0, 79, setup, 383));
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_XSCALE], 1234);
    setup.sample_count = 0;
    // The live fit takes its count from setup.sample_count instead of a header, and its arguments
    // run the other way: the right column comes first and the left column last.
    EXPECT_FALSE(dlog_fit_x_live(383, 0, setup, 79));
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_XSCALE], 1234);
    DlogHeaders headers{};
    headers.graph[0] = header(0);
    headers.graph[1] = header(5);
    headers.graph[2] = header(0);
    // All graphs are shown, yet only those from first_graph to last_graph count. Graph 3 is empty
    // too but lies past last_graph, so the answer is 2 (graphs 0 and 2) and not 3.
    for (int g = 0; g < DLOG_GRAPHS; ++g) setup.graph_hidden[g] = 0;
    state.first_graph = 0;
    state.last_graph = 2;
    EXPECT_EQ(dlog_autoscale(setup, headers, DLOG_AUTO_FULL, state), 2);
    // The zoom array keeps the values of one kind side by side, one per graph, so the graph number
    // is added to the code. Graph 1 is fitted although graph 0 before it failed: an empty graph
    // does not end the autoscale.
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_XSCALE + 1], 336666) << "the graph with samples is fitted";
}

// Checks that zooming keeps the point under the cursor in place. Scales and positions are integers
// and each division truncates, so the expected values depend on the order of multiplying and
// dividing.
TEST_F(DlogAnalysis, ZoomStepsAndTheCursorIndex) {
    dlog_graph_area_set(state, setup);
    DlogHeaders headers{};
    headers.graph[0] = header(1000);
    setup.zoom[DLOG_ZOOM_YSCALE] = 300;
    setup.zoom[DLOG_ZOOM_YOFFSET] = -20;
    // A vertical zoom with the cursor on row 95 keeps the raw value of row 95 there.
    state.cursor_y = 95;
    // The value on row 95 is read before the zoom and again after it, through the same conversion,
    // so the comparison does not depend on how rows map to values.
    BcdNumber before{};
    (void)dlog_row_value(setup, 0, before, 95, headers.graph[0]);
    int32_t depth = 0;
    // One step up takes the scale from 300 to 330, a tenth more. The call also moves depth from 0
    // to the depth for a single graph.
    dlog_zoom_step(depth, 0, KEY_CTRL_UP, headers, setup, state);
    EXPECT_EQ(depth, DLOG_DEPTH_ONE_GRAPH);
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_YSCALE], 330);
    BcdNumber after{};
    (void)dlog_row_value(setup, 0, after, 95, headers.graph[0]);
    // r = 117 x 10000 / 300 = 3900; yoffset = 97 - 3900 x 330 / 10000 = -31: within one row.
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_YOFFSET], -31);
    // At scale 330 one row spans 10000 / 330, about 30 raw units, so rounding the offset to a
    // whole row can move the value by that much. The header's slope of 1 lets raw units be
    // compared with values directly.
    EXPECT_TRUE(gnum_lt(gnum_abs(gnum_sub(after, before)), gnum_int(10000 / 330 + 1)));
    // A horizontal zoom keeps the sample under column 191 there.
    setup.zoom[DLOG_ZOOM_XSCALE] = 10000;
    // With scale 10000 a sample takes one column, so column 191 shows sample 191 - 79 = 112. At
    // scale 11000 that sample lies 112 x 11000 / 10000 = 123 columns from the start, which makes
    // the new offset 191 - 123 = 68.
    setup.zoom[DLOG_ZOOM_XOFFSET] = 79;
    state.cursor_x = 191;
    dlog_zoom_step(depth, 0, KEY_CTRL_RIGHT, headers, setup, state);
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_XSCALE], 11000);
    // Sample 112 was under column 191; with the new scale it lands there again.
    EXPECT_EQ(setup.zoom[DLOG_ZOOM_XOFFSET], 68);
    EXPECT_EQ(112 * setup.zoom[DLOG_ZOOM_XSCALE] / 10000 + setup.zoom[DLOG_ZOOM_XOFFSET], 191);
    int32_t n = 0;
    // The way back from column to sample truncates again: (191 - 68) x 10000 / 11000 = 111.8 gives
    // 111. Going from a sample to its column and back can therefore end one sample lower.
    dlog_column_index(191, setup, 0, n);
    EXPECT_EQ(n, 111) << "truncated back to the sample at or before the column";
    // The first sample right of column 191: index 0, inside only when it is in the area.
    setup.zoom[DLOG_ZOOM_XOFFSET] = 250;
    EXPECT_EQ(dlog_cursor_to_index(setup, state, headers.graph[0]), 1);
    EXPECT_EQ(state.trace_index, 0);
    // Sample 0 now starts at column 400, past the area's right edge at 383. No sample is right of
    // the cursor and still inside the area, so the answer is 0.
    setup.zoom[DLOG_ZOOM_XOFFSET] = 400;
    EXPECT_EQ(dlog_cursor_to_index(setup, state, headers.graph[0]), 0);
}

TEST_F(DlogAnalysis, LayerBoundsMarksAndDerivatives) {
    // Static, so the pixels outlive a call. The layer has to be cleared before each use, or old
    // pixels would be counted as new ones.
    static DlogLayer layer;
    dlog_layer_clear(layer);
    // The clip reaches down to 300, past the layer's last row 191. It therefore does not protect
    // the layer, and the drawing routines have to drop such rows themselves.
    const DlogClip whole{0, 383, 0, 300};
    dlog_mark_block(10, 191, layer, whole, 0, 1);
    EXPECT_EQ(dlog_layer_pixel(layer, 10, 191), 0);
    // The row comes first here, then the column, while dlog_layer_pixel takes the column first.
    // Mixing the two up would address column 192 of row 0, which exists.
    dlog_layer_set_pixel(192, 0, &layer, 0);
    for (uint8_t b : layer.bytes) (void)b;
    // Row 192 lies past the layer: the write is dropped, not wrapped into row 0.
    EXPECT_EQ(dlog_layer_pixel(layer, 0, 0), DLOG_TRANSPARENT);
    // The derivative form of Gph1: nothing below 6 samples, one point with 6.
    dlog_graph_area_set(state, setup);
    setup.graph_source[0] = 3901;
    setup.graph_source[1] = DLOG_ID_DERIVATIVE;
    // Both graphs, the source and its derivative, start in the area's left column, so the single
    // derivative point of six samples falls inside the area and is not clipped away.
    setup.zoom[DLOG_ZOOM_XOFFSET] = 79;
    setup.zoom[DLOG_ZOOM_XOFFSET + 1] = 79;
    // With this mark a lone point comes out as one pixel, so the pixel count below equals the
    // number of points.
    setup.mark_kind[1] = 2;
    for (uint32_t n : {5u, 6u}) {
        dlog_put_samples(3901, std::vector<uint16_t>(n, 100));
        DlogSampleHeader h{};
        ASSERT_EQ(dlog_sample_header_read(h, 3901), 1);
        dlog_layer_clear(layer);
        dlog_plot_derivative(h, state, layer, 1, setup);
        int drawn = 0;
        for (int32_t y = 0; y < 192; ++y) {
            for (int32_t x = 0; x < 384; ++x)
                drawn += dlog_layer_pixel(layer, x, y) != DLOG_TRANSPARENT;
        }
        EXPECT_EQ(drawn, n == 5 ? 0 : 1) << n;
    }
}

// A prompt depends on the command and, for the CSV selection, on the submode. The trailing blanks
// are part of the texts and are compared too.
TEST_F(DlogAnalysis, PromptsAndTimeTexts) {
    struct Case {
        uint8_t command, submode;
        const char* text;
    };
    const Case cases[] = {
        {DLOG_CMD_CSV_SELECT, 2, "Select start point, Press [EXE].     "},
        {DLOG_CMD_CSV_SELECT, 3, "Select end point, Press [EXE].       "},
        {DLOG_CMD_CSV_SELECT, 1, "Select graph, Press [EXE].      "},
        {DLOG_CMD_ZOOM, 0, "Zoom in/out: Press cursor key  "},
        {DLOG_CMD_EDIT_ZOOM_CENTRE, 0, "Select zoom center, Press [EXE]      "},
        {DLOG_CMD_MOVE, 0, "Move graph: Press cursor key   "},
    };
    for (const Case& c : cases) {
        state.command = c.command;
        state.submode = c.submode;
        ASSERT_NE(dlog_prompt_text(state), nullptr);
        EXPECT_STREQ(dlog_prompt_text(state), c.text);
    }
    state.command = DLOG_CMD_TRACE;
    state.submode = 2;
    EXPECT_EQ(dlog_prompt_text(state), nullptr) << "trace shows no start prompt";
    char out[DLOG_NUMBER_ROOM] = {};
    dlog_format_dhms(gnum_int(86400), out);
    EXPECT_STREQ(out, "1d0h00m00s");
    // The buffer is emptied before it is used again, so the expected text is that of this call
    // alone. A span under one day has no day part; with a day part the hours stay unpadded, as in
    // 1d0h, while minutes and seconds have two digits.
    out[0] = 0;
    dlog_format_dhms(gnum_int(43200), out);
    EXPECT_STREQ(out, "12h00m00s");
    out[0] = 0;
    dlog_format_dhms(gnum_text("151200"), out);
    EXPECT_STREQ(out, "1d18h00m00s") << "1.75 days";
}

// With offset 0 and one sample per column, column 383 stands for 383 x 0.01 = 3.83. The dot width
// is that span over 382, about 0.010026, so it is not exactly one sample interval.
TEST_F(DlogAnalysis, VWindowOfAGraph) {
    dlog_graph_area_set(state, setup);
    DlogHeaders headers{};
    headers.graph[0] = header(500);
    setup.zoom[DLOG_ZOOM_XOFFSET] = 0;
    // The success codes differ: this routine answers 1, while graph_vwin_read answers 0.
    ASSERT_EQ(dlog_vwin_from_graph(setup, headers, state, 0), 1);
    VWindow v{};
    ASSERT_EQ(graph_vwin_read(v), 0);
    EXPECT_TRUE(gnum_eq(v.value[VWIN_XMIN], gnum_int(0)));
    EXPECT_TRUE(gnum_eq(v.value[VWIN_XMAX], gnum_text("3.83")));
    EXPECT_TRUE(gnum_eq(v.value[VWIN_XDOT], gnum_div(gnum_text("3.83"), gnum_int(382))));
}

TEST_F(DlogAnalysis, ThinningAndLists) {
    // Columns are the range's length, the step and the count kept. The cases agree with step =
    // length / 1000 + 1, which keeps the count under 1000: 2500 gives step 3 and 2500 / 3 = 833
    // values, while 1000 already needs step 2.
    const int32_t cases[][3] = {{2500, 3, 833}, {999, 1, 999}, {1000, 2, 500}};
    for (const auto& c : cases) {
        state.start_index = 0;
        state.trace_index = c[0];
        const DlogThin t = dlog_range_thin(state);
        EXPECT_EQ(t.step, c[1]) << c[0];
        EXPECT_EQ(t.count, c[2]) << c[0];
    }
    // The trace may stand left of the start point. The range is then put in order, starting at 10
    // with 50 - 10 = 40 samples, instead of giving a negative count.
    state.start_index = 50;
    state.trace_index = 10;
    const DlogThin swapped = dlog_range_thin(state);
    EXPECT_EQ(swapped.start, 10);
    EXPECT_EQ(swapped.count, 40);
    // A range of a graph into two lists; the FFT channel's times start one step on.
    dlog_put_samples(3901, {100, 200, 300, 400}, "0.5", "1");
    // Takes three samples from index 1 on, that is 200, 300 and 400. Samples count from 0 but list
    // elements from 1, so element 1 is sample 1 at 0.01, and element 3 of the value list is 400 x
    // 0.5 + 1 = 201.
    ASSERT_TRUE(dlog_store_source_lists(3901, 1, 2, 1, 3, 1).done);
    CalcValue v{};
    ASSERT_EQ(item_list_read_pair(v, 0, 1, 1), 0);
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, 12);
    EXPECT_TRUE(gnum_eq(n, gnum_text("0.01")));
    ASSERT_EQ(item_list_read_pair(v, 0, 2, 3), 0);
    std::memcpy(n.bytes, v.bytes, 12);
    EXPECT_TRUE(gnum_eq(n, gnum_int(201)));
    BcdNumber step{};
    // The transform length is the largest power of two within the count: 1000 samples give 512.
    // The step is 1 / (0.0002 x 512) = 9.765625, rounded to four digits as 9.766; using all 1000
    // samples would give 5.
    dlog_fft_frequency_step(step, gnum_text("0.0002"), 1000);
    EXPECT_TRUE(gnum_eq(step, gnum_text("9.766")));
    EXPECT_EQ(dlog_log2_floor(1000), 9);
    EXPECT_EQ(dlog_log2_floor(1), 0);
}

// The regression of a range runs on the statistical-graph engine with the range as StatGraph 2
// (lists 27 and 28): its result page's DRAW has the engine draw the curve into the statistics
// layer, which is laid over the picture; the engine's regression graph (StatGraph 1) and the
// calculation's type stay stored, and StatGraph 2 gets its own lists back.
TEST_F(DlogAnalysis, RegressionRunsOnTheStatisticalGraphEngine) {
    dlog_graph_area_set(state, setup);
    DlogHeaders headers{};
    headers.graph[0] = header(500);
    setup.zoom[DLOG_ZOOM_XOFFSET] = 0;
    StatGraphListRecord graphs[5] = {};
    ASSERT_EQ(item_statgraph_cond_read(reinterpret_cast<uint8_t*>(graphs)), 0);
    // Array index 1 is StatGraph 2, whose lists the regression borrows. Lists 5 and 6 are set so
    // that the check afterwards can tell the restored record from the borrowed one.
    graphs[1].x_list = 5;
    graphs[1].y_list = 6;
    graphs[3].draw = 1;
    ASSERT_EQ(item_statgraph_cond_write(reinterpret_cast<const uint8_t*>(graphs), nullptr), 0);
    // y = 2t + 1 over t = 0, 0.25, ... 2.25.
    ASSERT_EQ(item_list_ensure(10, 0, DLOG_LIST_TIMES), 0);
    ASSERT_EQ(item_list_ensure(10, 0, DLOG_LIST_VALUES), 0);
    // List elements count from 1, so k - 1 gives the first time 0. The points lie exactly on a
    // line, which leaves the linear regression no residual.
    for (uint32_t k = 1; k <= 10; ++k) {
        const BcdNumber t = gnum_div(gnum_int(static_cast<int32_t>(k) - 1), gnum_int(4));
        CalcValue v{};
        std::memcpy(v.bytes, t.bytes, 12);
        ASSERT_EQ(item_list_write_element(0, DLOG_LIST_TIMES, k, v), 0);
        const BcdNumber y = gnum_add(gnum_mul(gnum_int(2), t), gnum_int(1));
        std::memcpy(v.bytes, y.bytes, 12);
        ASSERT_EQ(item_list_write_element(0, DLOG_LIST_VALUES, k, v), 0);
    }
    constexpr int kLinear = 9;
    static DlogLayer picture;
    dlog_layer_clear(picture);
    // The key is queued before the call, because the result page is shown and left inside
    // dlog_regression.
    keys({KEY_CTRL_F6});  // DRAW on the result page
    int32_t result = 0;
    // There are two answers: the return value 1, and through result the code -28 after DRAW.
    ASSERT_EQ(dlog_regression(state, setup, kLinear, picture, headers, 0, result), 1);
    EXPECT_EQ(result, -28);
    int inked = 0;
    for (int32_t y = 0; y < DLOG_LAYER_HEIGHT; ++y) {
        for (int32_t x = 0; x < DLOG_LAYER_WIDTH; ++x) {
            inked += dlog_layer_pixel(picture, x, y) != DLOG_TRANSPARENT ? 1 : 0;
        }
    }
    // The picture was cleared before the call, so these pixels come from the statistics layer laid
    // over it. Half the width is a loose bound that does not depend on the exact slope on the
    // screen.
    EXPECT_GT(inked, DLOG_LAYER_WIDTH / 2) << "the curve across the picture";
    StatGraphListRecord after[5] = {};
    ASSERT_EQ(item_statgraph_cond_read(reinterpret_cast<uint8_t*>(after)), 0);
    EXPECT_EQ(after[0].draw, 1);
    EXPECT_EQ(after[0].type, kLinear);
    EXPECT_EQ(after[0].x_list, DLOG_LIST_TIMES);
    EXPECT_EQ(after[0].y_list, DLOG_LIST_VALUES);
    EXPECT_EQ(after[1].draw, 1);
    EXPECT_EQ(after[1].x_list, 5);
    EXPECT_EQ(after[1].y_list, 6);
    // Only the lists of StatGraph 2 are put back, not every draw flag: StatGraph 4 was switched on
    // before the call and is off afterwards.
    EXPECT_EQ(after[3].draw, 0);
    StatCalcRecord calc{};
    ASSERT_EQ(item_calc_cond_read(reinterpret_cast<uint8_t*>(&calc)), 0);
    EXPECT_EQ(calc.type, kLinear);
}

TEST_F(DlogAnalysis, VelocityOfTwoGateIntervals) {
    ASSERT_EQ(item_list_ensure(2, 0, 0), 0);
    CalcValue v{};
    std::memcpy(v.bytes, gnum_text("0.5").bytes, 12);
    ASSERT_EQ(item_list_write_element(0, 0, 1, v), 0);
    std::memcpy(v.bytes, gnum_text("0.25").bytes, 12);
    ASSERT_EQ(item_list_write_element(0, 0, 2, v), 0);
    const DlogSetupRecord s = dlog_setup_default(3);
    ASSERT_TRUE(dlog_velocity_list(s, 3, 2).done);
    // Both elements use the second interval: 0.01570796327 / 0.25 = 0.0628. Dividing by the first
    // interval, 0.5, would give half of that, so element 1 is not computed from its own interval.
    const BcdNumber expected = gnum_div(gnum_text("0.01570796327"), gnum_text("0.25"));
    for (uint32_t i : {1u, 2u}) {
        BcdNumber n{};
        ASSERT_TRUE(dlog_list_element(3, i, n));
        EXPECT_TRUE(gnum_eq(n, expected)) << i;
    }
}

// Fewer than two gate intervals leave no second interval: Memory ERROR, no list.
TEST_F(DlogAnalysis, VelocityAndAccelerationOfFewerThanTwoIntervals) {
    const DlogSetupRecord s = dlog_setup_default(3);
    for (int32_t count : {0, 1}) {
        SCOPED_TRACE(count);
        // Drops what was drawn so far, so the message found below belongs to the call that follows
        // and not to the previous round.
        forget();
        // The EXIT key has to wait in the queue, because dlog_done shows the error box for the
        // failed answer and the key closes it. It then returns 0.
        keys({KEY_CTRL_EXIT});
        EXPECT_EQ(dlog_done(dlog_velocity_list(s, 3, count)), 0);
        EXPECT_TRUE(drawn("Memory ERROR"));
        forget();
        keys({KEY_CTRL_EXIT});
        EXPECT_EQ(dlog_done(dlog_acceleration_list(s, 3, 4, count)), 0);
        EXPECT_TRUE(drawn("Memory ERROR"));
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 4), 0);
    }
}

// The processing routines show no box: each answers the error that its screen shows, and none
// for a failure that needs none.
TEST_F(DlogAnalysis, ProcessingAnswersTheErrorForItsScreen) {
    dlog_put_samples(3901, {100, 200, 300, 400}, "0.5", "1");
    const DlogSetupRecord s = dlog_setup_default(3);
    struct Case {
        const char* what;
        DlogDone answer;
        int32_t error;
    };
    // The four calls run while this array is filled, before the loop. No key is queued for them,
    // which fits routines that open no box. The first asks for three samples from index 2 of only
    // four, so the range would end at 5.
    const Case cases[] = {
        {"a range past the samples", dlog_store_source_lists(3901, 1, 2, 2, 3, 1), CALC_ERR_MEMORY},
        {"an item that is not there", dlog_store_source_lists(3902, 1, 2, 0, 1, 1),
         CALC_ERR_MEMORY},
        {"one gate interval", dlog_velocity_list(s, 3, 1), CALC_ERR_MEMORY},
        {"the samples of an item that is not there", dlog_sample_bytes(3902, nullptr), CALC_OK},
    };
    for (const Case& c : cases) {
        // The last case fails with CALC_OK as its error, so a caller has to test done; error alone
        // does not tell success from failure.
        EXPECT_FALSE(c.answer.done) << c.what;
        EXPECT_EQ(c.answer.error, c.error) << c.what;
    }
}

TEST_F(DlogAnalysis, SpectrumOfAKnownSine) {
    // 1024 samples of a sine of 8 periods on the microphone: the peak is in bin 9 (frequency
    // 8 steps), element 1 of the magnitudes is 0 and the frequencies step by the FFT step.
    std::vector<uint16_t> raw(1024);
    // The sine swings 1000 around 2000, so the raw values stay between 1000 and 3000 and never
    // turn negative in the unsigned type. Eight whole periods fit the 1024 samples, which puts the
    // energy into one bin.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] =
            static_cast<uint16_t>(2000 + std::lround(1000 * std::sin(2 * M_PI * 8 * i / 1024.0)));
    dlog_put_samples(3910, raw, "0.001", "0", "0.0001", DLOG_CHANNEL_MIC);
    DlogSetupRecord s = dlog_setup_default(7);
    s.sensor[DLOG_POS_MIC] = 121;
    dlog_graph_area_set(state, s);
    BcdNumber step{};
    dlog_fft_frequency_step(step, gnum_text("0.0001"), 1024);
    ASSERT_TRUE(dlog_fft(s, step, state).done);
    BcdNumber first{};
    ASSERT_TRUE(dlog_list_element(DLOG_LIST_VALUES, 1, first));
    EXPECT_TRUE(gnum_is_zero(first));
    int peak = 0;
    // Starts below any magnitude, so the first element compared is taken even if it is 0.
    BcdNumber best = gnum_int(-1);
    // Element 1 belongs to frequency 0 and was checked above, so the search starts at 2. Element j
    // has frequency (j - 1) x step, which puts 8 periods at element 9. The search ends at 500, the
    // count the spectrum's header gives.
    for (uint32_t j = 2; j <= 500; ++j) {
        BcdNumber m{};
        ASSERT_TRUE(dlog_list_element(DLOG_LIST_VALUES, j, m));
        if (gnum_gt(m, best)) {
            best = m;
            peak = static_cast<int>(j);
        }
    }
    EXPECT_EQ(peak, 9);
    BcdNumber f{};
    ASSERT_TRUE(dlog_list_element(DLOG_LIST_TIMES, 9, f));
    EXPECT_TRUE(gnum_eq(f, gnum_mul(gnum_int(8), step)));
    DlogSampleHeader h{};
    ASSERT_EQ(dlog_sample_header_read(h, DLOG_ID_FFT), 1);
    EXPECT_EQ(h.channel, DLOG_CHANNEL_FFT);
    EXPECT_STREQ(h.title, "FFT Spectrum");
    EXPECT_STREQ(h.unit, "Volume");
    EXPECT_EQ(h.count, 500u);
}

TEST_F(DlogAnalysis, CsvExportInTheThreeFormats) {
    DlogHeaders headers{};
    dlog_put_samples(3001, {2, 3, 5, 7, 11, 13, 17, 19, 23, 29}, "0.5", "0.5");
    ASSERT_EQ(dlog_sample_header_read(headers.graph[0], 3001), 1);
    setup.graph_source[0] = 3001;
    setup.graph_hidden[0] = 0;
    state.current_graph = 0;
    char text[2048];
    // The format is a setting that stays until it is changed. The side-by-side export below still
    // runs with semicolons, set further down, and the negative number needs the switch back to
    // commas.
    mated_csv_apply_setting(MATED_CSV_COMMA_POINT);
    ASSERT_EQ(dlog_csv_text(text, sizeof text, setup, headers, state, 0, 10), 0);
    const std::string plain(text);
    // Each value is followed by the separator, the last one of a line included, hence the comma
    // before the line end. The first raw value 2 becomes 2 x 0.5 + 0.5 = 1.5.
    EXPECT_EQ(plain.substr(0, 7), "Gph1,\r\n");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 11) << "the header and 10 values";
    EXPECT_NE(plain.find("1.5,\r\n"), std::string::npos);
    mated_csv_apply_setting(MATED_CSV_SEMICOLON_COMMA);
    ASSERT_EQ(dlog_csv_text(text, sizeof text, setup, headers, state, 0, 10), 0);
    EXPECT_NE(std::string(text).find("1,5;\r\n"), std::string::npos);
    EXPECT_EQ(std::string(text).substr(0, 7), "Gph1;\r\n");
    // Manual-sampling data: all shown graphs side by side.
    for (int g = 0; g < 3; ++g) {
        const DlogItemId id = 3001 + g;
        dlog_put_samples(id, {1, 2, 3}, "0.5", "0");
        std::vector<uint8_t> b = dlog_item(("SD00" + std::to_string(1 + g)).c_str());
        b[118] = 8;  // slot 8: the three raw values, then their x values as stored numbers
        // Cuts the item to its 136 header bytes and three raw values of two bytes, 142 in all, so
        // that the x values appended next follow the raw values directly.
        b.resize(136 + 6);
        for (int k = 1; k <= 3; ++k) {
            const BcdNumber x = gnum_int(k);
            b.insert(b.end(), x.bytes, x.bytes + sizeof x.bytes);
        }
        dlog_put_item(("SD00" + std::to_string(1 + g)).c_str(), b);
        // Read again only after the changed item is stored; a header read earlier would not yet
        // carry slot 8, and the export would not take the side-by-side form.
        ASSERT_EQ(dlog_sample_header_read(headers.graph[g], id), 1);
        setup.graph_source[g] = static_cast<uint16_t>(id);
        setup.graph_hidden[g] = 0;
    }
    ASSERT_EQ(dlog_csv_text(text, sizeof text, setup, headers, state, 0, 3), 0);
    EXPECT_EQ(std::string(text).substr(0, 17), "Gph1;Gph2;Gph3;\r\n");
    // A negative number in exponent form: ASCII minus and "e".
    mated_csv_apply_setting(MATED_CSV_COMMA_POINT);
    dlog_put_samples(3004, {2}, "-1.5E-12", "0");
    DlogHeaders one{};
    ASSERT_EQ(dlog_sample_header_read(one.graph[0], 3004), 1);
    // A fresh setup, because the one above now shows three graphs. Here only graph 0 is shown,
    // with the single value 2 x -1.5E-12 = -3E-12.
    DlogSetupRecord s1 = dlog_setup_default(1);
    s1.graph_source[0] = 3004;
    s1.graph_hidden[0] = 0;
    ASSERT_EQ(dlog_csv_text(text, sizeof text, s1, one, state, 0, 1), 0);
    EXPECT_NE(std::string(text).find("-3e-12"), std::string::npos) << text;
    // All four hidden flags clear: Too Many Channels.
    s1.graph_hidden[3] = 0;
    s1.graph_hidden[1] = s1.graph_hidden[2] = 0;
    EXPECT_EQ(dlog_csv_text(text, sizeof text, s1, one, state, 0, 1), 9);
}

// Values are checked on entry and the calibration line is computed from two points. The checks
// answer 0 or an error code and give the result through the last argument.
TEST_F(DlogAnalysis, ProbeValuesAndCalibration) {
    BcdNumber out{};
    EXPECT_EQ(dlog_probe_check_value(gnum_text("1E30"), 0, out), 0);
    // The upper limit is inclusive: 1E30 passes and 2E30 does not. Values too close to zero, such
    // as 1E-31, are a domain error, while an exact 0 as a slope has its own answer, Invalid
    // Setting.
    for (const char* refused : {"2E30", "1E31", "1E-31"})
        EXPECT_EQ(dlog_probe_check_value(gnum_text(refused), 0, out), CALC_ERR_DOMAIN) << refused;
    EXPECT_EQ(dlog_probe_check_value(gnum_int(0), 0, out), CALC_ERR_INVALID_SETTING);
    EXPECT_EQ(dlog_probe_check_value(gnum_int(0), 1, out), 0) << "an intercept of 0 is fine";
    int32_t seconds = 0;
    EXPECT_EQ(dlog_probe_check_warm_up(gnum_text("999.5"), seconds), 0);
    // The fraction is cut, not rounded: 999.5 becomes 999. Rounding would give 1000, which is
    // refused.
    EXPECT_EQ(seconds, 999);
    EXPECT_EQ(dlog_probe_check_warm_up(gnum_int(1000), seconds), CALC_ERR_DOMAIN);
    DlogProbeRecord p{};
    p.slope = gnum_int(1);
    p.intercept = gnum_int(0);
    const BcdNumber measured[2] = {gnum_int(1), gnum_int(3)};
    const BcdNumber known[2] = {gnum_int(10), gnum_int(30)};
    // The line runs through the points (1, 10) and (3, 30): slope (30 - 10) / (3 - 1) = 10,
    // intercept 10 - 10 x 1 = 0.
    ASSERT_EQ(dlog_calibration_line(p, measured, known), 0);
    EXPECT_TRUE(gnum_eq(p.slope, gnum_int(10)));
    EXPECT_TRUE(gnum_eq(p.intercept, gnum_int(0)));
    // The same known value twice: Invalid Setting, and the probe keeps its whole line.
    p.slope = gnum_int(2);
    p.intercept = gnum_int(5);
    const BcdNumber same[2] = {gnum_int(7), gnum_int(7)};
    EXPECT_EQ(dlog_calibration_line(p, measured, same), CALC_ERR_INVALID_SETTING);
    EXPECT_TRUE(gnum_eq(p.slope, gnum_int(2)));
    EXPECT_TRUE(gnum_eq(p.intercept, gnum_int(5)));
    // Equal readings would make the divisor 3 - 3 = 0, so they are refused before a slope is
    // formed.
    const BcdNumber equal_readings[2] = {gnum_int(3), gnum_int(3)};
    EXPECT_EQ(dlog_calibration_line(p, equal_readings, known), CALC_ERR_INVALID_SETTING);
}

TEST_F(DlogAnalysis, FourierSeriesInRadiansWhateverTheAngleUnit) {
    // 100 samples of 3 sin(2 pi t) over one second: degree 1 has amplitude 3 and omega 2 pi.
    ASSERT_EQ(item_list_ensure(100, 0, DLOG_LIST_VALUES), 0);
    for (int k = 1; k <= 100; ++k) {
        CalcValue v{};
        char text[32];
        // The sine goes through a text with twelve decimals, because gnum_text builds the decimal
        // number from text. The small error this leaves disappears in the rounded results compared
        // below.
        std::snprintf(text, sizeof text, "%.12f", 3 * std::sin(2 * M_PI * (k - 1) / 100.0));
        std::memcpy(v.bytes, gnum_text(text).bytes, 12);
        ASSERT_EQ(item_list_write_element(0, DLOG_LIST_VALUES, static_cast<uint32_t>(k), v), 0);
    }
    DlogFourierTerm radians[1]{};
    DlogFourierTerm degrees[1]{};
    // The same terms are computed under both angle units and must agree. A routine that used the
    // current unit for its sines would give another amplitude in the second run.
    system_state.angle_unit = 1;
    ASSERT_EQ(dlog_fourier_terms(radians, 1, 1, 100, 1, gnum_text("0.01")), 0);
    system_state.angle_unit = 0;
    ASSERT_EQ(dlog_fourier_terms(degrees, 1, 1, 100, 1, gnum_text("0.01")), 0);
    EXPECT_TRUE(gnum_eq(radians[0].amplitude, degrees[0].amplitude));
    EXPECT_TRUE(gnum_eq(radians[0].amplitude, gnum_int(3)));
    // The range lasts 100 x 0.01 = 1 second, so omega is 2 pi / 1 = 6.28318..., which the routine
    // gives rounded to 6.2832. That rounding is why an exact comparison works here and for the
    // amplitude 3.
    EXPECT_TRUE(gnum_eq(radians[0].omega, gnum_text("6.2832")));
}

TEST_F(DlogAnalysis, FourierWritesTheTermsAndTheirSum) {
    ASSERT_EQ(item_list_ensure(20, 0, DLOG_LIST_VALUES), 0);
    for (int k = 1; k <= 20; ++k) {
        CalcValue v{};
        std::memcpy(v.bytes, gnum_int(k % 5).bytes, 12);
        ASSERT_EQ(item_list_write_element(0, DLOG_LIST_VALUES, static_cast<uint32_t>(k), v), 0);
    }
    state.start_index = 0;
    state.trace_index = 20;
    DlogSampleHeader h = header(20);
    // The two entries are the first and the last degree, 1 and 3. They give three terms, which go
    // into functions 2 to 4, and their sum goes into function 1. The keys have to be queued before
    // the call, which reads them.
    keys({'1', KEY_CTRL_EXE, '3', KEY_CTRL_EXE});
    ASSERT_EQ(dlog_fourier_series(state, h), 1);
    for (int n = 2; n <= 4; ++n) {
        EXPECT_GT(gfunc_expr_length(n), 0u) << n;
        EXPECT_EQ(gfunc_type_read(n), 264) << n;
    }
    uint8_t sum[64] = {};
    ASSERT_EQ(gfunc_expr_copy(1, sum), 0);
    const uint8_t expected[] = {0x7F, 0xF0, '2', 0x89, 0x7F, 0xF0, '3', 0x89, 0x7F, 0xF0, '4', 0};
    // The closing zero is compared too, so an expression that went on after the third term would
    // not match.
    EXPECT_EQ(std::memcmp(sum, expected, sizeof expected), 0);
}

TEST_F(DlogAnalysis, DrawingFunctionsPutsTheAngleUnitBack) {
    // The angle unit is shared by the whole system. If drawing left its own unit behind, later
    // calculations would silently use it.
    system_state.angle_unit = 0;
    static DlogLayer layer;
    dlog_layer_clear(layer);
    (void)dlog_draw_functions(layer);
    EXPECT_EQ(system_state.angle_unit, 0);
}

}  // namespace
