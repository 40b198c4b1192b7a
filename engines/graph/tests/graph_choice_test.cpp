// The graph screen driven by keys through the headless host (the fixture in
// graph_screen_fixture.h): the choice of a graph for a command, the graphs each
// command may choose, and the trace that follows the choice.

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

TEST(GraphSelect, TheOfferedGraphBlinksInItsHighlightColour) {
    const struct {
        uint8_t colour;
        uint8_t highlight;
    } cases[] = {{0, 6}, {1, 6}, {4, 3}, {2, 5}, {3, 4}};
    for (const auto& c : cases) EXPECT_EQ(graph_select_highlight(c.colour), c.highlight);
}

TEST(GraphTraceMasks, CommandsChooseTheirGraphs) {
    const struct {
        int32_t command;
        uint32_t required;
        uint32_t excluded;
    } cases[] = {{30240, 0x100, 0x800},   {30245, 0x500, 0x800},  {30246, 0x500, 0x801},
                 {30223, 0x100, 0xE080},  {30263, 0x100, 0xA880}, {30259, 0x20703, 0xA880},
                 {30101, 0xFFFF, 0xA000}, {30221, 0xFFFF, 0x200}, {30210, 0xFFFF, 0}};
    for (const auto& c : cases) {
        uint32_t r = 0;
        uint32_t e = 0;
        graph_command_point_flags(c.command, r, e);
        EXPECT_EQ(r, c.required) << c.command;
        EXPECT_EQ(e, c.excluded) << c.command;
    }
}

// The graph choice run on the calculator side over the graphs drawn into the fixture's context,
// and the trace that follows it there.
class GraphChoice : public GraphScreen {
  protected:
    // The application the graphs are drawn for: its profile goes into the context draw() builds.
    static void run_in(const char* app) { graph_test_app = app; }
    void start_choice(int32_t command, int32_t title) {
        const uint64_t seen = host_.idle_count();
        done_ = false;
        chosen_ = GraphSelection{};
        screen_ = std::thread([this, command, title] {
            result_ = graph_select_loop(ctx, chosen_, command, title, 0);
            done_ = true;
        });
        ASSERT_TRUE(host_.wait_idle_after(seen, 30000));
    }
    void start_trace(int32_t command, int index, int element) {
        const uint64_t seen = host_.idle_count();
        done_ = false;
        screen_ = std::thread([this, command, index, element] {
            result_ = graph_trace_on(ctx, command, index, element);
            done_ = true;
        });
        ASSERT_TRUE(host_.wait_idle_after(seen, 30000));
    }
    void finish(int32_t key) {
        press({key});
        screen_.join();
    }
    GraphSelection chosen_{};
};

// Over the statistical graphs (STAT, the spreadsheet) the choice stores the x of column 192 as
// the context's stored x, where the trace of the functions drawn over those graphs (command 369)
// starts; elsewhere the stored x is left alone.
TEST_F(GraphChoice, OverTheStatisticalGraphsTheMiddleColumnsXIsStored) {
    system_state.derivative_display = 1;
    set_window("1", "4.78", "-5", "5");  // Xdot 0.01: column 192 is 1 + 189 x 0.01 = 2.89
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    struct Case {
        const char* app;
        const char* stored;
    };
    const Case cases[] = {{"@STAT", "2.89"}, {"@SSHEET", "2.89"}, {"@GRAPH", "2"}};
    for (const Case& c : cases) {
        run_in(c.app);
        ASSERT_EQ(draw(), 0) << c.app;
        ctx.view.ext_xmin = gnum_text("2");
        start_choice(30101, -1);  // FORMAT: two graphs, the choice asks
        EXPECT_TRUE(gnum_eq(ctx.view.ext_xmin, gnum_text(c.stored))) << c.app;
        finish(KEY_CTRL_EXE);
        EXPECT_EQ(result_, 0) << c.app;
        EXPECT_EQ(chosen_.index1, 0) << c.app;
    }
    // The reader: the functions' trace over the statistical graphs starts at the stored x.
    run_in("@STAT");
    ASSERT_EQ(draw(), 0);
    ctx.view.ext_xmin = gnum_text("2");
    start_choice(30101, -1);
    press({KEY_CTRL_DOWN});
    ASSERT_FALSE(done_);
    finish(KEY_CTRL_EXE);
    ASSERT_EQ(result_, 0);
    ASSERT_EQ(chosen_.index1, 1);
    start_trace(369, chosen_.index1, chosen_.element1);
    save("choice_stat_trace_from_stored_x");
    EXPECT_TRUE(shows_text(0, 174, "X=2.89"));
    EXPECT_TRUE(shows_text(192, 174,
                           "Y=\x87"
                           "2.89"));
    finish(KEY_CTRL_EXIT);
}

// The offered graph blinks with the command's title; beside the table (graph kinds 2 and 3) a
// blink tick leaves the title of the sketch commands off, while other titles stay.
TEST_F(GraphChoice, BlinkTicksLeaveTheSketchTitleOffBesideTheTable) {
    run_in("@GRAPH");
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    struct Case {
        int kind;
        int32_t title;
        const char* text;
        bool shown;
    };
    const Case cases[] = {
        {0, 30223, "Inverse", true}, {2, 30223, "Inverse", false}, {3, 30223, "Inverse", false},
        {2, 30240, "ROOT", true},    {3, 30240, "ROOT", true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(draw(), 0);
        ctx.mode = static_cast<uint8_t>((ctx.mode & ~GRAPH_MODE_KIND_MASK) |
                                        (c.kind << GRAPH_MODE_KIND_SHIFT));
        start_choice(30101, c.title);
        const int32_t x = 379 - text_width_mini(reinterpret_cast<const uint8_t*>(c.text));
        for (int tick = 0; tick < 2; ++tick) {
            press_code(GRAPH_BLINK_KEY);
            EXPECT_EQ(shows_text(x, 0, c.text), c.shown) << c.kind << " " << c.text << " " << tick;
        }
        if (c.kind == 2 && c.title == 30223) save("choice_tick_beside_table");
        if (c.kind == 0) save("choice_tick_title");
        finish(KEY_CTRL_EXIT);
        EXPECT_EQ(result_, GRAPH_EXIT);
    }
}

// The prompt message on the status bar.
uint32_t status_message() {
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    return style[1];
}

// INTSECT over three graphs asks for both. While "Select second graph" is shown, EXE on the graph
// already chosen first does not take it twice: the offer moves on to the next graph.
TEST_F(GraphChoice, ExeOnTheFirstGraphAgainMovesTheOfferOn) {
    run_in("@GRAPH");
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    store_selected(3, "x-1", GFUNC_TYPE_Y);
    ASSERT_EQ(draw(), 0);
    start_choice(30244, -1);
    EXPECT_EQ(status_message(), 1928u);  // "Select first graph"
    press({KEY_CTRL_EXE});               // Y1 first; the offer moves to Y2
    EXPECT_EQ(status_message(), 1929u);  // "Select second graph"
    press({KEY_CTRL_UP});                // back on Y1
    save("choice_second_on_first");
    press({KEY_CTRL_EXE});  // Y1 again: the offer moves on to Y2
    EXPECT_FALSE(done_);
    EXPECT_EQ(status_message(), 1929u);
    save("choice_second_moved_on");
    finish(KEY_CTRL_EXE);
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(chosen_.index1, 0);
    EXPECT_EQ(chosen_.index2, 1);
}

// While the choice runs, broken (5) and dotted (8) graphs are drawn solid (2); every way out puts
// the entries' own styles back.
TEST_F(GraphChoice, BrokenAndDottedGraphsAreSolidWhileTheChoiceRuns) {
    run_in("@GRAPH");
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y);
    store_selected(3, "x-1", GFUNC_TYPE_Y);
    for (const int32_t key : {KEY_CTRL_EXIT, KEY_CTRL_EXE, KEY_CTRL_QUIT}) {
        ASSERT_EQ(draw(), 0);
        ctx.funcs->entries[0].style = GRAPH_STYLE_BROKEN;
        ctx.funcs->entries[1].style = GRAPH_STYLE_DOT;
        start_choice(30101, -1);
        EXPECT_EQ(ctx.funcs->entries[0].style, GRAPH_STYLE_NORMAL) << key;
        EXPECT_EQ(ctx.funcs->entries[1].style, GRAPH_STYLE_NORMAL) << key;
        EXPECT_EQ(ctx.funcs->entries[2].style, GRAPH_STYLE_NORMAL) << key;
        if (key == KEY_CTRL_EXIT) save("choice_styles_solid");
        finish(key);
        EXPECT_EQ(ctx.funcs->entries[0].style, GRAPH_STYLE_BROKEN) << key;
        EXPECT_EQ(ctx.funcs->entries[1].style, GRAPH_STYLE_DOT) << key;
        EXPECT_EQ(ctx.funcs->entries[2].style, GRAPH_STYLE_NORMAL) << key;
    }
}

// The choice is made without asking when there is nothing to choose between: FORMAT over one
// graph, INTSECT over two; INTSECT over one graph has nothing to work on. A graph that is defined
// only outside the view counts as a graph; one defined nowhere on it does not.
TEST_F(GraphChoice, NothingToChooseBetweenIsDecidedWithoutAsking) {
    run_in("@GRAPH");
    struct Case {
        std::vector<const char*> graphs;
        int32_t command;
        int result;
        int index1;
        int index2;
    };
    const Case cases[] = {
        {{"x"}, 30101, 0, 0, -1},
        {{"x+100"}, 30101, 0, 0, -1},  // defined, all of it above the view
        {{"x", "-x"}, 30244, 0, 0, 1},
        {{"x"}, 30244, GRAPH_NOTHING, 0, -1},
        {{"√(x-100)", "x"}, 30101, 0, 1, -1},  // the first is defined nowhere on the view
    };
    for (const Case& c : cases) {
        for (int n = 1; n <= 3; ++n) (void)gfunc_flag_set(n, 0, GFUNC_SELECT_GRAPH);
        int n = 1;
        for (const char* g : c.graphs) store_selected(n++, g, GFUNC_TYPE_Y);
        ASSERT_EQ(draw(), 0) << c.graphs[0];
        const uint64_t seen = host_.idle_count();
        done_ = false;
        chosen_ = GraphSelection{};
        screen_ = std::thread([this, &c] {
            result_ = graph_select_loop(ctx, chosen_, c.command, -1, 0);
            done_ = true;
        });
        // Either the choice ends by itself or it waits for a key, which it must not.
        while (!done_ && !host_.wait_idle_after(seen, 10)) {
        }
        EXPECT_TRUE(done_) << c.graphs[0] << " " << c.command << ": the choice asked";
        if (!done_) press({KEY_CTRL_QUIT});
        screen_.join();
        EXPECT_EQ(result_, c.result) << c.graphs[0] << " " << c.command;
        if (c.result != 0) continue;
        EXPECT_EQ(chosen_.index1, c.index1) << c.graphs[0] << " " << c.command;
        EXPECT_EQ(chosen_.index2, c.index2) << c.graphs[0] << " " << c.command;
    }
}

}  // namespace
