// The graph screen driven by keys through the headless host (the fixture in
// graph_screen_fixture.h): the format of a graph, the view moved by keys and by
// dragging, PASTE of the clipboard as a graph, and trace steps over graphs and list elements.

#include "base/key_codes.h"
#include "engines/graph/screen/graph_screen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/headless_host.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/screen/graph_blink.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "engines/graph/screen/gsolve_search.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/gtable_screen.h"
#include "engines/graph/tests/graph_screen_fixture.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/clip.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/key_script.h"

namespace {

TEST_F(GraphScreen, FormatChangesTheColourOfTheGraphAndRedraws) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    const uint8_t before = graph_func_colour(1);
    open(GRAPH_APP_DRAW);
    press({30101});
    save("format_popup");
    press({'2'});  // the colour item
    save("format_colours");
    press({KEY_CTRL_DOWN, KEY_CTRL_EXE});  // the next colour
    press({KEY_CTRL_EXIT});                // the settings popup ends, keeping the choice
    save("format_done");
    const uint8_t after = graph_func_colour(1);
    EXPECT_NE(after, before);
    EXPECT_GT(colour_pixels(after, 3, GRAPH_LAST_COLUMN), 100);
    EXPECT_EQ(colour_pixels(before, 3, GRAPH_LAST_COLUMN), 0);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_GRAPH_APP);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// A colour alone is repainted from the recorded points: the function is not evaluated again (its
// text changed behind the screen's back still shows the old curve). A new style draws anew.
TEST_F(GraphScreen, FormatOfTheColourAloneRepaintsWithoutEvaluating) {
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    store_selected(2, "-1", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    // Y1 becomes X through the writer that keeps the graph mode.
    const std::vector<uint8_t> line = tokens("x");
    ASSERT_EQ(gfunc_expr_write_keep(line.data(), 1), 0);
    // Y1 is offered first: EXE takes it; the colour item, the next colour.
    press({30101, KEY_CTRL_EXE, '2', KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_EXIT});
    save("format_colour_only");
    const uint8_t colour = graph_func_colour(1);
    EXPECT_NE(colour, COLOR_BLUE);
    // (1, 1) of X^2 in the new colour; (2, 2) of X nowhere; Y2 kept its colour.
    EXPECT_EQ(disp_get_pixel(row_of("1"), 222), disp_palette_color(colour));
    EXPECT_EQ(disp_get_pixel(row_of("2"), 252), RGB565_WHITE);
    EXPECT_EQ(disp_get_pixel(row_of("-1"), 100), disp_palette_color(graph_func_colour(2)));
    // Now the style (Thick): the graphs are drawn again, Y1 as X.
    press({30101, KEY_CTRL_EXE, '1', KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_EXIT});
    save("format_style");
    EXPECT_EQ(disp_get_pixel(row_of("2"), 252), disp_palette_color(colour));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, TracePastTheRightEdgeScrollsTheWindow) {
    system_state.derivative_display = 1;
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210, '6', KEY_CTRL_EXE});  // column 372
    press({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(0, 174, "X=6.3"));  // at the edge
    press({KEY_CTRL_RIGHT});  // past it: the window moves 24 dots right, the cursor 21 back
    save("trace_scrolled");
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-5.5")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("7.1")));
    EXPECT_TRUE(shows_text(0, 174, "X=6.4"));
    EXPECT_TRUE(shows_text(192, 174, "Y=6.4"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, TraceStopsAtTheEdgeWhenAnXEqualsGraphIsDrawn) {
    system_state.derivative_display = 1;
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "Y", GFUNC_TYPE_X);
    open(GRAPH_APP_DRAW);
    press({30210, '6', KEY_CTRL_EXE});  // Y1, column 372
    press({KEY_CTRL_RIGHT, KEY_CTRL_RIGHT, KEY_CTRL_RIGHT});
    EXPECT_TRUE(shows_text(0, 174, "X=6.3"));  // at the edge
    press({KEY_CTRL_RIGHT});  // the X= graph holds the view: the cursor stays at the edge
    save("trace_edge_with_x_graph");
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-6.3")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("6.3")));
    EXPECT_TRUE(shows_text(0, 174, "X=6.3"));
    EXPECT_TRUE(shows_text(192, 174, "Y=6.3"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

TEST_F(GraphScreen, PanDragsTheGraphAndMovesTheWindowByTheDraggedPixels) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30265});
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 1959u);  // "Select grab location"
    // The arrow hangs from the middle of the screen.
    EXPECT_EQ(disp_get_pixel(96, 192), disp_palette_color(COLOR_MAGENTA));
    press({KEY_CTRL_EXE});
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 1960u);  // "Use cursor keys to drag"
    for (int i = 0; i < 10; ++i) press({KEY_CTRL_RIGHT});
    save("pan_dragging");
    // The preview: the line Y = X moved thirty columns right with the arrow.
    EXPECT_EQ(disp_get_pixel(66, 252), disp_palette_color(COLOR_BLUE));
    EXPECT_NE(disp_get_pixel(66, 222), disp_palette_color(COLOR_BLUE));
    press({KEY_CTRL_EXE});  // dropped: 30 dots of 1/30
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-7.3")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("5.3")));
    // Moving without a grab moves the arrow only; dragging down moves the window up.
    press({KEY_CTRL_UP, KEY_CTRL_EXE, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_EXE});
    save("pan_dropped");
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMIN], gnum_text("-2.8")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMAX], gnum_text("3.4")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-7.3")));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, ArrowKeysMoveTheViewBy36Dots) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CTRL_RIGHT, KEY_CTRL_UP});
    save("arrow_scroll");
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_text("-5.1")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_text("7.5")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMIN], gnum_text("-1.9")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMAX], gnum_text("4.3")));
    // The origin now lies 36 columns left of and 36 rows below the middle.
    EXPECT_EQ(disp_get_pixel(96 + 36, 192 - 36), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, ShiftArrowsMoveTheViewByOneDotOnlyWithTheHiddenName) {
    set_window("-18.9", "18.9", "-9.3", "9.3");  // one dot is 0.1 both ways
    store_selected(1, "x", GFUNC_TYPE_Y);
    const auto xmin_ymin = [] {
        VWindow w{};
        EXPECT_EQ(graph_vwin_read(w), 0);
        return std::pair{w.value[VWIN_XMIN], w.value[VWIN_YMIN]};
    };
    open(GRAPH_APP_DRAW);
    press({30063, 30052});
    EXPECT_TRUE(gnum_eq(xmin_ymin().first, gnum_text("-18.9")));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
    // Function 13 holding a near name does not open them either.
    for (const char* name : {"VEVEZEV", "VEVEZEVUX", "VEVEZEVU"}) {
        std::vector<uint8_t> text(name, name + std::strlen(name) + 1);
        ASSERT_EQ(store_graph_function(text.data(), GFUNC_TYPE_Y, GRAPH_HIDDEN_NAME_FUNC), 0);
        EXPECT_EQ(graph_hidden_name_test(), std::strcmp(name, "VEVEZEVU") == 0) << name;
    }
    graph_planes_reserved();
    open(GRAPH_APP_DRAW);
    press({30063, 30063, 30052, 30062, 30053, 30053});
    save("shift_arrow_scroll");
    const auto [xmin, ymin] = xmin_ymin();
    EXPECT_TRUE(gnum_eq(xmin, gnum_text("-18.8")));
    EXPECT_TRUE(gnum_eq(ymin, gnum_text("-9.4")));
    // The line Y = X now passes one column left of and one row below the middle.
    EXPECT_EQ(disp_get_pixel(96 + 1, 192 - 1), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphScreen, PasteDrawsTheClipboardExpressionAsAnExtraGraph) {
    run_in_graph();
    system_state.derivative_display = 1;
    store_selected(1, "x", GFUNC_TYPE_Y);
    // " Y=X^2" and a carriage return, as a copied line may hold them.
    std::vector<uint8_t> clip = {' ', 'Y', '='};
    const std::vector<uint8_t> expr = tokens("x^2");
    clip.insert(clip.end(), expr.begin(), expr.end() - 1);
    clip.push_back(0x0D);
    clip.push_back(0);
    ASSERT_EQ(item_clip_store(clip.data(), static_cast<uint32_t>(clip.size()), CLIP_FORM_LINEAR),
              MCS_OK);
    open(GRAPH_APP_DRAW);
    const int32_t row = row_of("2.25");
    EXPECT_EQ(disp_get_pixel(row, 237), RGB565_WHITE);
    press({KEY_CTRL_PASTE});
    save("pasted");
    EXPECT_EQ(graph_comgraph_count(), 1);
    EXPECT_NE(disp_get_pixel(row, 237), RGB565_WHITE);  // (1.5, 2.25) of X^2
    // Inside trace PASTE goes the same way; the second copy is recorded too.
    press({30210, KEY_CTRL_PASTE});
    EXPECT_EQ(graph_comgraph_count(), 2);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// The band under the readouts is kept in eight colours, or exactly while a background picture is

// PASTE refuses what it cannot draw: no clipboard, a text that leaves nothing to draw, or one
// of 256 bytes or more; nothing is recorded then.
TEST_F(GraphScreen, PasteRefusesEmptyAndOversizedClipboards) {
    GraphContext ctx{};
    graph_settings_load(ctx);
    const std::string long_text(256, 'X');
    const struct {
        const char* what;
        std::string clip;  // empty: no clipboard
    } cases[] = {
        {"none", ""},  // first: the test starts without a clipboard
        {"blanks", "   "},
        {"Y= alone", "Y="},
        {"a carriage return", "\x0D"},
        {"256 bytes", long_text},
    };
    for (const auto& c : cases) {
        if (!c.clip.empty()) {
            ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>(c.clip.data()),
                                      static_cast<uint32_t>(c.clip.size()), CLIP_FORM_LINEAR),
                      MCS_OK);
        }
        EXPECT_EQ(graph_paste_function(ctx), -6) << c.what;
    }
}

// One step of trace to the next or previous graph, element by element in a list graph (here
// the second entry stands for a graph of three list elements), with the wraps answered.
TEST_F(GraphScreen, TraceStepsOverGraphsAndListElements) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "2x", GFUNC_TYPE_Y);
    store_selected(3, "3x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    ASSERT_EQ(graph_func_table_count(*ctx.funcs), 3);
    ctx.funcs->entries[1].flags |= GRAPH_F_LIST;
    ctx.funcs->entries[1].element_count = 3;
    struct Step {
        int32_t key;
        int index;
        int element;
        int answer;
    };
    const Step steps[] = {
        {KEY_CTRL_DOWN, 1, 1, 0}, {KEY_CTRL_DOWN, 1, 2, 0}, {KEY_CTRL_DOWN, 1, 3, 0},
        {KEY_CTRL_DOWN, 2, 1, 0}, {KEY_CTRL_DOWN, 0, 1, 1}, {KEY_CTRL_UP, 2, 1, -1},
        {KEY_CTRL_UP, 1, 3, 0},   {KEY_CTRL_UP, 1, 2, 0},   {KEY_CTRL_UP, 1, 1, 0},
        {KEY_CTRL_UP, 0, 1, 0},
    };
    int index = 0;
    int element = 1;
    for (const Step& s : steps) {
        EXPECT_EQ(graph_trace_next_func(ctx, element, index, s.key), s.answer);
        EXPECT_EQ(index, s.index);
        EXPECT_EQ(element, s.element);
    }
}

// Whether trace may move the view under the cursor: only on a full screen, for a command that
// may leave the view, and while every graph drawn is a plain Y= graph.
TEST_F(GraphScreen, TraceMayScrollOnlyOverPlainYGraphsOnAFullScreen) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "2x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(graph_trace_may_scroll(30210, ctx), 1);
    EXPECT_EQ(graph_trace_may_scroll(30221, ctx), 1);
    EXPECT_EQ(graph_trace_may_scroll(346, ctx), 0);
    EXPECT_EQ(graph_trace_may_scroll(369, ctx), 0);
    ctx.screen_flags |= GRAPH_SCREEN_SPLIT;
    EXPECT_EQ(graph_trace_may_scroll(30210, ctx), 0);
    ctx.screen_flags &= ~GRAPH_SCREEN_SPLIT;
    ctx.funcs->entries[1].flags |= GRAPH_F_TABLE;
    EXPECT_EQ(graph_trace_may_scroll(30210, ctx), 0);
}

}  // namespace
