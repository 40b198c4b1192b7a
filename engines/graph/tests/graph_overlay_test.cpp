// The functions selected for the statistical graphs, drawn over a statistical graph screen and
// traced from it (the trace driven by keys through the headless host).
#include "engines/graph/screen/graph_overlay.h"

#include "engines/graph/tests/graph_screen_fixture.h"

namespace {

class GraphOverlay : public GraphScreen {
  protected:
    // Runs the trace of the overlay functions on a thread of its own from x.
    void start_trace(int32_t key, const char* x) {
        x_ = gnum_text(x);
        const uint64_t seen = host_.idle_count();
        done_ = false;
        screen_ = std::thread([this, key] {
            result_ = graph_temp_func_loop(key, ctx, x_);
            done_ = true;
        });
        ASSERT_TRUE(host_.wait_idle_after(seen, 30000));
    }
    BcdNumber x_{};
};

TEST_F(GraphOverlay, RedrawBaseDrawsTheStatisticalSelectionOnly) {
    store_selected(1, "x", GFUNC_TYPE_Y);  // for the graph screen, not for the statistics
    ASSERT_EQ(build(), 0);
    GraphFuncTable* const own = ctx.funcs;
    EXPECT_EQ(graph_redraw_base(ctx), GRAPH_OVERLAY_NONE_SELECTED);
    EXPECT_EQ(ctx.funcs, own);
    EXPECT_EQ(shown_pixel(row_of("1"), 222), GRAPH_TRANSPARENT);
    store_selected(2, "-x", GFUNC_TYPE_Y, GFUNC_SELECT_STAT);
    EXPECT_EQ(graph_redraw_base(ctx), 0);
    EXPECT_EQ(ctx.funcs, own);
    EXPECT_NE(shown_pixel(row_of("-1"), 222), GRAPH_TRANSPARENT);
    EXPECT_EQ(shown_pixel(row_of("1"), 222), GRAPH_TRANSPARENT);
}

TEST_F(GraphOverlay, TraceStartsAtTheCallersXAndGivesItBack) {
    system_state.derivative_display = 1;
    store_selected(1, "2x", GFUNC_TYPE_Y, GFUNC_SELECT_STAT);
    ASSERT_EQ(build(), 0);
    ASSERT_EQ(graph_redraw_base(ctx), 0);
    start_trace(0, "1");
    EXPECT_TRUE(shows_text(0, 174, "X=1"));
    EXPECT_TRUE(shows_text(192, 174, "Y=2"));
    press({KEY_CTRL_RIGHT});
    save("overlay_trace");
    press({KEY_CTRL_EXIT});
    screen_.join();
    EXPECT_EQ(result_, -21);
    EXPECT_TRUE(gnum_eq(x_, gnum_text("1.1")));
    // UP leaves with -24; nothing selected answers at once.
    start_trace(0, "1");
    press({KEY_CTRL_UP});
    screen_.join();
    EXPECT_EQ(result_, -24);
    ASSERT_EQ(gfunc_flag_set(1, 0, GFUNC_SELECT_STAT), 0);
    BcdNumber x = gnum_int(0);
    EXPECT_EQ(graph_temp_func_loop(KEY_CTRL_DOWN, ctx, x), -25);
}

// With two functions over the statistical graph DOWN walks from the first to the second at the
// same x; only past the last one does the trace leave (with -25), UP past the first with -24.
TEST_F(GraphOverlay, TraceWalksTheFunctionsAndLeavesPastTheEnds) {
    system_state.derivative_display = 1;
    store_selected(1, "2x", GFUNC_TYPE_Y, GFUNC_SELECT_STAT);
    store_selected(2, "x+2", GFUNC_TYPE_Y, GFUNC_SELECT_STAT);
    ASSERT_EQ(build(), 0);
    ASSERT_EQ(graph_redraw_base(ctx), 0);
    start_trace(0, "1");
    EXPECT_TRUE(shows_text(192, 174, "Y=2"));
    press({KEY_CTRL_DOWN});
    save("overlay_trace_second");
    EXPECT_FALSE(done_);
    EXPECT_TRUE(shows_text(192, 174, "Y=3"));
    press({KEY_CTRL_DOWN});
    screen_.join();
    EXPECT_EQ(result_, -25);
    start_trace(0, "1");
    press({KEY_CTRL_UP});
    screen_.join();
    EXPECT_EQ(result_, -24);
}

}  // namespace
