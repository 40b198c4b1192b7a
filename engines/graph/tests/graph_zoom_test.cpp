// The zoom keys and commands: the new window of each, worked out by hand from the zoom rules,
// the window kept for PREVIOUS, and the refused windows that leave "VWIN" as it was.
#include "engines/graph/screen/graph_zoom.h"
#include "base/key_codes.h"

#include "engines/graph/engine/graph_scroll.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/graph/graph_work.h"
#include "sysui/key_wait.h"

namespace {

using GraphZoom = GraphDrawTest;

struct Bounds {
    const char* xmin;
    const char* xmax;
    const char* ymin;
    const char* ymax;
};

void expect_window(const Bounds& b, const char* what) {
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text(b.xmin))) << what << " Xmin";
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text(b.xmax))) << what << " Xmax";
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMIN], gnum_text(b.ymin))) << what << " Ymin";
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMAX], gnum_text(b.ymax))) << what << " Ymax";
}

// The window of each key from the window before, the factors and the zoom points.
TEST_F(GraphZoom, NewWindowOfEachKey) {
    const struct {
        const char* what;
        int32_t key;
        Bounds before;
        const char* xfact;
        const char* yfact;
        Bounds points;  // first point (xmin, ymin), end point (xmax, ymax)
        bool split;
        int result;
        Bounds after;
    } cases[] = {
        {"+ about (1,1)",
         GRAPH_ZOOM_KEY_IN,
         {"-10", "10", "-5", "5"},
         "2",
         "4",
         {"1", "0", "1", "0"},
         false,
         0,
         {"-4", "6", "-0.25", "2.25"}},
        {"IN",
         KEY_CMD_ZOOM_IN,
         {"-10", "10", "-5", "5"},
         "5",
         "5",
         {"0", "0", "0", "0"},
         false,
         0,
         {"-2", "2", "-1", "1"}},
        {"- about (1,-1)",
         GRAPH_ZOOM_KEY_OUT,
         {"-10", "10", "-5", "5"},
         "2",
         "2",
         {"1", "0", "-1", "0"},
         false,
         0,
         {"-19", "21", "-11", "9"}},
        {"OUT",
         KEY_CMD_ZOOM_OUT,
         {"-10", "10", "-5", "5"},
         "3",
         "1",
         {"0", "0", "0", "0"},
         false,
         0,
         {"-30", "30", "-5", "5"}},
        {"OUT past the range",
         KEY_CMD_ZOOM_OUT,
         {"-1E97", "1E97", "-5", "5"},
         "100",
         "1",
         {"0", "0", "0", "0"},
         false,
         28,
         {"-1E97", "1E97", "-5", "5"}},
        {"BOX",
         KEY_CMD_ZOOM_BOX,
         {"-10", "10", "-5", "5"},
         "2",
         "2",
         {"1", "3", "-2", "4"},
         false,
         0,
         {"1", "3", "-2", "4"}},
        {"BOX of no height",
         KEY_CMD_ZOOM_BOX,
         {"-10", "10", "-5", "5"},
         "2",
         "2",
         {"1", "3", "2", "2"},
         false,
         28,
         {"-10", "10", "-5", "5"}},
        {"INTEGER",
         KEY_CMD_ZOOM_INTEGER,
         {"-10", "10", "-5", "5"},
         "2",
         "2",
         {"2.6", "0", "-1.4", "0"},
         false,
         0,
         {"-60", "66", "-32", "30"}},
        {"INTEGER split",
         KEY_CMD_ZOOM_INTEGER,
         {"-10", "10", "-5", "5"},
         "2",
         "2",
         {"2.6", "0", "-1.4", "0"},
         true,
         0,
         {"-28", "34", "-32", "30"}},
        {"ROUND",
         KEY_CMD_ZOOM_ROUND,
         {"-10", "10", "-5", "5"},
         "2",
         "2",
         {"0", "0", "0", "0"},
         false,
         0,
         {"-10", "10.034", "-5", "5.044"}},
        {"ROUND of long digits",
         KEY_CMD_ZOOM_ROUND,
         {"-1.2345678", "1", "-5", "5"},
         "2",
         "2",
         {"0", "0", "0", "0"},
         false,
         0,
         {"-1.2346", "0.9956", "-5", "5.044"}},
        {"ROUND split",
         KEY_CMD_ZOOM_ROUND,
         {"-10", "10", "-5", "5"},
         "2",
         "2",
         {"0", "0", "0", "0"},
         true,
         0,
         {"-10", "10.46", "-5", "5.044"}},
        {"SQUARE",
         KEY_CMD_ZOOM_SQUARE,
         {"-10", "10", "-6.2", "6.2"},
         "2",
         "2",
         {"0", "0", "0", "0"},
         false,
         0,
         {"-12.6", "12.6", "-6.2", "6.2"}},
    };
    for (const auto& c : cases) {
        set_window(c.before.xmin, c.before.xmax, c.before.ymin, c.before.ymax);
        ASSERT_EQ(graph_factor_write(gnum_text(c.xfact), 0), 0);
        ASSERT_EQ(graph_factor_write(gnum_text(c.yfact), 1), 0);
        graph_prevwin_delete();
        ctx = GraphContext{};
        ctx.view.ext_xmin = gnum_text(c.points.xmin);
        ctx.view.ext_xmax = gnum_text(c.points.xmax);
        ctx.view.ext_ymin = gnum_text(c.points.ymin);
        ctx.view.ext_ymax = gnum_text(c.points.ymax);
        if (c.split) ctx.screen_flags |= GRAPH_SCREEN_SPLIT;
        EXPECT_EQ(graph_zoom_apply(c.key, ctx), c.result) << c.what;
        expect_window(c.after, c.what);
        // The window replaced is kept for PREVIOUS (SQUARE stores its window first, so it keeps
        // the squared one); a refused one keeps nothing.
        VWindow previous{};
        const Bounds& kept = c.key == KEY_CMD_ZOOM_SQUARE ? c.after : c.before;
        if (c.result == 0) {
            ASSERT_EQ(graph_prevwin_read(previous), 0) << c.what;
            EXPECT_TRUE(gnum_eq(previous.value[VWIN_XMIN], gnum_text(kept.xmin))) << c.what;
            EXPECT_TRUE(gnum_eq(previous.value[VWIN_YMAX], gnum_text(kept.ymax))) << c.what;
        } else {
            EXPECT_NE(graph_prevwin_read(previous), 0) << c.what;
        }
    }
}

// INTEGER sets both scales to 10; the dots follow every new window.
TEST_F(GraphZoom, IntegerScalesAndDots) {
    set_window("-10", "10", "-5", "5");
    ctx = GraphContext{};
    ctx.view.ext_xmin = gnum_int(0);
    ctx.view.ext_ymin = gnum_int(0);
    ASSERT_EQ(graph_zoom_apply(KEY_CMD_ZOOM_INTEGER, ctx), 0);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XSCL], gnum_int(10)));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YSCL], gnum_int(10)));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XDOT], gnum_clean(gnum_div(gnum_int(1), gnum_int(3)))));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XDOT_HALF], gnum_clean(gnum_div(gnum_int(21), gnum_int(31)))));
}

// "+" through the command zooms about the centre of the graph area without asking for a point;
// PREVIOUS then goes back and forth, also after SQUARE; PREVIOUS with nothing kept is silent.
TEST_F(GraphZoom, CommandsAboutTheCentreAndBack) {
    set_window("-6", "14", "-2", "8");  // centre (4, 3)
    ASSERT_EQ(graph_factor_write(gnum_int(2), 0), 0);
    ASSERT_EQ(graph_factor_write(gnum_int(2), 1), 0);
    graph_prevwin_delete();
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(graph_zoom_command(ctx, KEY_CMD_ZOOM_PREVIOUS), -6);
    EXPECT_EQ(graph_zoom_command(ctx, GRAPH_ZOOM_KEY_IN), 0);
    expect_window({"-1", "9", "0.5", "5.5"}, "+");
    EXPECT_EQ(graph_zoom_command(ctx, KEY_CMD_ZOOM_PREVIOUS), 0);
    expect_window({"-6", "14", "-2", "8"}, "PREVIOUS");
    EXPECT_EQ(graph_zoom_command(ctx, KEY_CMD_ZOOM_PREVIOUS), 0);
    expect_window({"-1", "9", "0.5", "5.5"}, "PREVIOUS again");

    set_window("-10", "10", "-6.2", "6.2");
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(graph_zoom_command(ctx, KEY_CMD_ZOOM_SQUARE), 0);
    expect_window({"-12.6", "12.6", "-6.2", "6.2"}, "SQUARE");
    // SQUARE keeps the squared window for PREVIOUS.
    VWindow kept{};
    ASSERT_EQ(graph_prevwin_read(kept), 0);
    EXPECT_TRUE(gnum_eq(kept.value[VWIN_XMIN], gnum_text("-12.6")));
    EXPECT_EQ(graph_zoom_command(ctx, KEY_CMD_ZOOM_PREVIOUS), 0);
    expect_window({"-12.6", "12.6", "-6.2", "6.2"}, "PREVIOUS after SQUARE");
    // BOX, IN, OUT and INTEGER place their points with the free cursor: they are driven by keys
    // in graph_free_cursor_test.cpp.
}

// On the dual screen AUTO changes the left window and stores the result as the right one: a
// constant graph centres the left window's height on its value.
TEST_F(GraphZoom, AutoOnTheDualScreenFitsTheLeftWindowIntoTheRight) {
    set_window("-4", "4", "-2", "2");
    ASSERT_EQ(graph_vwin_reset(0), 0);
    ASSERT_EQ(graph_vwin_set_value(VWIN_YMIN, "VWINR", 0, gnum_text("-10")), 0);
    ASSERT_EQ(graph_vwin_set_value(VWIN_YMAX, "VWINR", 0, gnum_text("10")), 0);
    system_state.graph_dual_screen = 0;
    store_selected(1, "3", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    ASSERT_EQ(graph_context_kind(ctx), GRAPH_KIND_DUAL);
    ASSERT_EQ(graph_zoom_auto(ctx), 0);
    VWindow right{};
    ASSERT_EQ(graph_vwinr_read(right), 0);
    EXPECT_TRUE(gnum_eq(right.value[VWIN_YMIN], gnum_int(1)));
    EXPECT_TRUE(gnum_eq(right.value[VWIN_YMAX], gnum_int(5)));
    EXPECT_TRUE(gnum_eq(right.value[VWIN_XMIN], gnum_int(-4)));
    EXPECT_TRUE(gnum_eq(right.value[VWIN_XMAX], gnum_int(4)));
    expect_window({"-4", "4", "-2", "2"}, "left window");
}

// Scrolling moves the window by dots of its own (Xdot across, (Ymax - Ymin) / 186 up and down);
// a bound that is a number of one decimal but for round-off becomes that number. The window kept
// for PREVIOUS and the box of BOX zoom go with the old view.
TEST_F(GraphZoom, ScrollMovesTheWindowByDots) {
    constexpr int32_t KEY_SHIFT_DOWN = 30053;
    constexpr int32_t KEY_SHIFT_LEFT = 30062;
    const struct {
        const char* what;
        int32_t dots;
        int32_t key;
        Bounds after;
    } cases[] = {
        // 36 x 1/30 = 1.2 across, 36 x 6.2 / 186 = 1.2 up and down.
        {"right", 36, KEY_CTRL_RIGHT, {"-5.1", "7.5", "-3.1", "3.1"}},
        {"SHIFT left", 36, KEY_SHIFT_LEFT, {"-7.5", "5.1", "-3.1", "3.1"}},
        {"up", 36, KEY_CTRL_UP, {"-6.3", "6.3", "-1.9", "4.3"}},
        {"SHIFT down", 36, KEY_SHIFT_DOWN, {"-6.3", "6.3", "-4.3", "1.9"}},
        {"right by 3", 3, KEY_CTRL_RIGHT, {"-6.2", "6.4", "-3.1", "3.1"}},
    };
    const int32_t box[4] = {10, 20, 30, 40};
    for (const auto& c : cases) {
        set_window("-6.3", "6.3", "-3.1", "3.1");
        ASSERT_EQ(graph_prevwin_store(0), 0);
        ASSERT_EQ(graph_boxzoom_write(box), 0);
        EXPECT_EQ(graph_scroll_view(c.dots, c.key), 0) << c.what;
        expect_window(c.after, c.what);
        VWindow previous{};
        EXPECT_NE(graph_prevwin_read(previous), 0) << c.what;
        int32_t kept[4] = {};
        EXPECT_EQ(graph_boxzoom_read(kept), 4) << c.what;
    }

    // Trace's scroll at the edge: 24 dots across, the box of BOX zoom kept.
    set_window("-10", "8.9", "-3.1", "3.1");  // Xdot 0.05
    ASSERT_EQ(graph_prevwin_store(0), 0);
    ASSERT_EQ(graph_boxzoom_write(box), 0);
    EXPECT_EQ(graph_scroll_view_24(KEY_CTRL_RIGHT), 0);
    expect_window({"-8.8", "10.1", "-3.1", "3.1"}, "24 right");
    EXPECT_EQ(graph_scroll_view_24(KEY_CTRL_UP), 0);  // any other key: left
    expect_window({"-10", "8.9", "-3.1", "3.1"}, "24 left");
    VWindow previous{};
    EXPECT_NE(graph_prevwin_read(previous), 0);
    int32_t kept[4] = {};
    EXPECT_EQ(graph_boxzoom_read(kept), 0);
}

// Trace past an edge: the window moves 24 dots that way, the trace column comes 21 pixels back
// into the area and the context records that the view changed.
TEST_F(GraphZoom, TraceScrollMovesTheWindowAndTheColumn) {
    set_window("-10", "8.9", "-3.1", "3.1");  // Xdot 0.05
    ASSERT_EQ(build(), 0);
    int32_t column = GRAPH_LAST_COLUMN;
    EXPECT_EQ(graph_trace_scroll(ctx, column, KEY_CTRL_RIGHT), 0);
    EXPECT_EQ(column, GRAPH_LAST_COLUMN - 21);
    expect_window({"-8.8", "10.1", "-3.1", "3.1"}, "trace right");
    EXPECT_EQ(ctx.screen_state[GRAPH_STATE_VIEW_CHANGED], 1);
    ctx.screen_state[GRAPH_STATE_VIEW_CHANGED] = 0;
    column = GRAPH_FIRST_COLUMN;
    EXPECT_EQ(graph_trace_scroll(ctx, column, KEY_CTRL_LEFT), 0);
    EXPECT_EQ(column, GRAPH_FIRST_COLUMN + 21);
    expect_window({"-10", "8.9", "-3.1", "3.1"}, "trace left");
    EXPECT_EQ(ctx.screen_state[GRAPH_STATE_VIEW_CHANGED], 1);
}

TEST(GraphScrollSnap, RoundOffOfOneDecimalIsRemoved) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"7.49999999999999", "7.5"},
        {"-5.10000000000001", "-5.1"},
        {"0.0999999999999999", "0.1"},
        {"1.23456789012345", "1.23456789012345"},  // no one-decimal number nearby
        {"0.05", "0.05"},                          // two decimals stay
        {"12", "12"},
    };
    for (const auto& c : cases) {
        BcdNumber a = gnum_text(c.in);
        BcdNumber b = gnum_text(c.in);
        graph_scroll_snap(a, b);
        EXPECT_TRUE(gnum_eq(a, gnum_text(c.out))) << c.in;
        EXPECT_TRUE(gnum_eq(b, gnum_text(c.out))) << c.in;
    }
}

}  // namespace
