// The helpers the cursor loops share: the dotted guide lines from a point to the axes (display
// and plane), the permission tests by application, graph kind and command, the digit grid and
// the cursor step.
#include "engines/graph/screen/graph_cursor_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "base/key_queue.h"
#include "base/timers.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/screen/graph_blink.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/graph/graph_work.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"

namespace {

class GraphCursorRules : public GraphDrawTest {
  protected:
    // The application the rules are asked for: its profile in the context.
    void run_as(const char* app) {
        graph_test_app = app;
        ctx.profile = &graph_test_profile();
    }
    void SetUp() override {
        GraphDrawTest::SetUp();
        run_as("@GRAPH");
        graph_guide_switch = 1;
        set_window("-6.3", "6.3", "-3.1", "3.1");
        ASSERT_EQ(build(), 0);
    }
    void TearDown() override {
        key_queue_set_hooks(nullptr);
        graph_guide_switch = 1;
        GraphDrawTest::TearDown();
    }
    int32_t column_of(const char* x) {
        int32_t c = 0;
        EXPECT_EQ(graph_x_to_column(gnum_text(x), ctx.view, c, ctx.screen_flags), 0);
        return c;
    }
    int32_t row_of(const char* y) {
        int32_t r = 0;
        EXPECT_EQ(graph_y_to_row(ctx.view, r, gnum_text(y)), 0);
        return r;
    }
    // The black pixels of a content row (horizontal) or column over the graph area.
    static std::set<int32_t> black_along(bool horizontal, int32_t fixed) {
        std::set<int32_t> out;
        const int32_t last = horizontal ? DISP_WIDTH : DISP_CONTENT_HEIGHT;
        for (int32_t i = 0; i < last; ++i) {
            const uint16_t p = horizontal ? disp_get_pixel(fixed, i) : disp_get_pixel(i, fixed);
            if (p == RGB565_BLACK) out.insert(i);
        }
        return out;
    }
    static std::set<int32_t> every_third(int32_t first, int32_t last) {
        std::set<int32_t> out;
        for (int32_t i = first; i <= last; ++i) {
            if (i % 3 == 0) out.insert(i);
        }
        return out;
    }
};

TEST_F(GraphCursorRules, GuideLinesRunFromThePointTowardTheAxesEveryThirdPixel) {
    const int32_t axis_column = column_of("0");
    const int32_t axis_row = row_of("0");
    // (-1, 1): left of the y axis and above the x axis.
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, DISP_CONTENT_HEIGHT - 1, COLOR_WHITE);
    const int32_t c = column_of("-1");
    const int32_t r = row_of("1");
    graph_cursor_point_draw(ctx, c, r, gnum_text("-1"), gnum_text("1"), nullptr);
    EXPECT_EQ(black_along(true, r), every_third(c + 5, axis_column - 2));
    EXPECT_EQ(black_along(false, c), every_third(r + 5, axis_row - 2));

    // (2, -1): right of the axis and below it.
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, DISP_CONTENT_HEIGHT - 1, COLOR_WHITE);
    const int32_t c2 = column_of("2");
    const int32_t r2 = row_of("-1");
    graph_cursor_point_draw(ctx, c2, r2, gnum_text("2"), gnum_text("-1"), nullptr);
    EXPECT_EQ(black_along(true, r2), every_third(axis_column + 1, c2 - 5));
    EXPECT_EQ(black_along(false, c2), every_third(axis_row + 1, r2 - 5));

    // A point right of the view: only the horizontal line, from the axis to the last column.
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, DISP_CONTENT_HEIGHT - 1, COLOR_WHITE);
    graph_cursor_point_draw(ctx, GRAPH_LAST_COLUMN, r, gnum_text("9"), gnum_text("1"), nullptr);
    EXPECT_EQ(black_along(true, r), every_third(axis_column + 1, GRAPH_LAST_COLUMN - 1));
    EXPECT_TRUE(black_along(false, GRAPH_LAST_COLUMN).empty());
}

TEST_F(GraphCursorRules, GuideLinesIntoAPlaneClearTheirPixelsToColourZero) {
    std::memset(graph_planes, 0xFF, GRAPH_PLANE_BYTES);
    const int32_t c = column_of("-1");
    const int32_t r = row_of("1");
    graph_cursor_point_draw(ctx, c, r, gnum_text("-1"), gnum_text("1"), graph_planes);
    const std::set<int32_t> expected = every_third(c + 5, column_of("0") - 2);
    for (int32_t x = 0; x < GRAPH_PLANE_WIDTH; ++x) {
        const uint8_t want = expected.count(x) != 0 ? 0 : GRAPH_TRANSPARENT;
        EXPECT_EQ(graph_plane_get_pixel(r, x, graph_planes), want) << x;
    }
}

TEST_F(GraphCursorRules, PermissionsByApplicationKindAndCommand) {
    struct Case {
        const char* app;
        int kind;
        bool split;
        int32_t command;
        int store;   // graph_coord_store_allowed
        int toggle;  // graph_coord_toggle_allowed
        int mode;    // graph_command_mode_check
        int title;   // graph_command_allowed
    };
    const Case cases[] = {
        {"@GRAPH", 0, false, 30210, 1, 1, 1, 1},  {"@GRAPH", 0, true, 30210, 0, 0, 1, 1},
        {"@GRAPH", 0, false, 302, 0, 1, 1, 1},    {"@GRAPH", 2, true, 30240, 1, 0, 1, 1},
        {"@GRAPH", 1, true, 30210, 0, 0, 0, 1},   {"@GRAPH", 1, true, 30243, 1, 1, 0, 1},
        {"@GRAPH", 3, true, 30210, 0, 0, 0, 1},   {"@GRAPH", 3, true, 30221, 0, 0, 1, 0},
        {"@GRAPH", 2, true, 301, 1, 0, 1, 0},     {"@TABLE", 0, true, 30210, 0, 0, 1, 1},
        {"@TABLE", 2, true, 302, 1, 1, 1, 1},     {"@STAT", 0, false, 30210, 0, 1, 1, 1},
        {"@RECUR", 0, false, 30210, 1, 1, 0, 1},  {"@RUNMAT", 0, false, 30210, 1, 1, 0, 1},
        {"@RUNMAT", 0, false, 30202, 1, 1, 1, 1}, {"@PROG", 0, false, 357, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        run_as(c.app);
        ctx.mode = static_cast<uint8_t>((ctx.mode & ~GRAPH_MODE_KIND_MASK) |
                                        (c.kind << GRAPH_MODE_KIND_SHIFT));
        ctx.screen_flags = c.split ? GRAPH_SCREEN_SPLIT : 0;
        int out = 0;
        SCOPED_TRACE(std::string(c.app) + " " + std::to_string(c.command));
        EXPECT_EQ(graph_coord_store_allowed(c.command, ctx), c.store);
        EXPECT_EQ(graph_coord_toggle_allowed(c.command, ctx), c.toggle);
        EXPECT_EQ(graph_command_mode_check(c.command, ctx, &out, 0), c.mode);
        EXPECT_EQ(graph_command_allowed(c.command, ctx), c.title);
        EXPECT_EQ(out, c.kind == 2 && c.command >= 30240 && c.command <= 30246 ? 1 : 0);
    }
    run_as("@GRAPH");
    ctx.mode = 0;
    ctx.screen_flags = 0;
    EXPECT_EQ(graph_command_mode_check(30263, ctx, nullptr, 1), 0);  // a result stands
    EXPECT_EQ(graph_is_tangent_normal(356), 1);
    EXPECT_EQ(graph_is_tangent_normal(30223), 0);
}

TEST_F(GraphCursorRules, GuideLinesFollowTheSwitchTheApplicationAndTheGraphMode) {
    EXPECT_EQ(graph_guides_allowed(0, 0, graph_test_profile()), 1);
    EXPECT_EQ(graph_guides_allowed(0, 2, graph_test_profile()), 0);  // graph beside the table
    graph_guide_switch = 0;
    EXPECT_EQ(graph_guides_allowed(0, 0, graph_test_profile()), 0);
    EXPECT_EQ(graph_guides_allowed(1, 0, graph_test_profile()), 1);  // forced
    EXPECT_EQ(graph_solve_guides_allowed(30240, 30240, ctx, 0), 0);
    EXPECT_EQ(graph_solve_guides_allowed(30240, 30240, ctx, 1), 1);
    EXPECT_EQ(graph_solve_guides_allowed(30263, 30240, ctx, 1), 0);
    EXPECT_EQ(graph_solve_guides_allowed(30240, 30247, ctx, 1), 0);
    graph_guide_switch = 1;
    run_as("@STAT");
    EXPECT_EQ(graph_guides_allowed(0, 0, graph_test_profile()), 0);
    run_as("@PROG");
    EXPECT_EQ(graph_guides_allowed(0, 0, graph_test_profile()), 1);
    ASSERT_EQ(graph_grpmode_write(GRPMODE_WEB), 0);
    EXPECT_EQ(graph_guides_allowed(0, 0, graph_test_profile()), 0);  // over a recursion graph
    run_as("@GRAPH");
    EXPECT_EQ(graph_guides_allowed(0, 0, graph_test_profile()), 1);
    // The coordinate mark of trace: TRACE alone, full screen, coordinates on.
    ctx.settings |= GRAPH_SET_DERIVATIVE;
    EXPECT_EQ(graph_trace_coord_allowed(ctx, 30210), 1);
    EXPECT_EQ(graph_trace_coord_allowed(ctx, 30221), 0);
    ctx.screen_flags = GRAPH_SCREEN_SPLIT;
    EXPECT_EQ(graph_trace_coord_allowed(ctx, 30210), 0);
}

// SHIFT+up and SHIFT+down in a cursor loop set the guide-line switch and redraw the screen;
// beside the table (graph kind 2) nothing changes.
TEST_F(GraphCursorRules, RedrawAfterShiftUpOrDownSetsTheGuideSwitch) {
    constexpr int32_t KEY_SHIFT_UP = 30052;
    constexpr int32_t KEY_SHIFT_DOWN = 30053;
    const BcdNumber x = gnum_text("-1");
    const BcdNumber y = gnum_text("1");
    const int32_t c = column_of("-1");
    const int32_t r = row_of("1");
    const struct {
        int kind;
        uint8_t before;
        int32_t key;
        uint8_t after;
    } cases[] = {
        {GRAPH_KIND_SINGLE, 1, KEY_SHIFT_DOWN, 0},
        {GRAPH_KIND_SINGLE, 0, KEY_SHIFT_UP, 1},
        {GRAPH_KIND_SINGLE, 1, KEY_SHIFT_UP, 1},
        {GRAPH_KIND_GRAPH_TABLE, 1, KEY_SHIFT_DOWN, 1},
        {GRAPH_KIND_GRAPH_TABLE, 0, KEY_SHIFT_UP, 0},
    };
    for (const auto& k : cases) {
        ctx.mode = static_cast<uint8_t>((ctx.mode & ~GRAPH_MODE_KIND_MASK) |
                                        (k.kind << GRAPH_MODE_KIND_SHIFT));
        graph_guide_switch = k.before;
        graph_redraw_after_command(ctx, x, y, c, r, 1, k.key, 0);
        EXPECT_EQ(graph_guide_switch, k.after) << k.kind << " " << k.key;
    }
}

TEST_F(GraphCursorRules, DigitsPlaceThePointOnAThreeByThreeGrid) {
    struct Case {
        char ch;
        int32_t command;
        uint32_t flags;
        int32_t column;
        int32_t row;
    };
    const Case cases[] = {
        {'1', 0, 0, 72, 156},    {'5', 0, 0, 192, 96},      {'9', 0, 0, 312, 36},
        {'7', 30227, 0, 72, 96}, {'3', 30228, 0, 192, 156}, {'3', 0, GRAPH_SCREEN_SPLIT, 156, 156},
    };
    for (const Case& c : cases) {
        GraphPointPos pos{0, 0, 1};
        ASSERT_EQ(graph_digit_position(c.ch, c.command, pos, c.flags), 1) << c.ch;
        EXPECT_EQ(pos.column, c.column) << c.ch;
        EXPECT_EQ(pos.row, c.row) << c.ch;
        EXPECT_EQ(pos.hidden, 0);
    }
    GraphPointPos pos{1, 2, 1};
    EXPECT_EQ(graph_digit_position('0', 0, pos, 0), 0);
    EXPECT_EQ(pos.column, 1);
    EXPECT_EQ(graph_cursor_step(0, 1), 3);
    EXPECT_EQ(graph_cursor_step(1, 0), 6);
    EXPECT_EQ(graph_cursor_step(1, 1), 9);
    graph_view_centre(ctx);
    EXPECT_TRUE(gnum_eq(ctx.view.ext_xmin, gnum_text("0")));
    EXPECT_TRUE(gnum_eq(ctx.view.ext_ymin, gnum_text("0")));
}

// The value entry opens only for a first key that is a value character (the digits, the letters,
// the number signs and operators of the table); any other first key, and in Conics the curves
// numbered 5, 6, 7 and 23, give -6 at once with nothing asked.
TEST_F(GraphCursorRules, ValueEntryOpensOnlyForValueCharacters) {
    const struct {
        int32_t key;
        bool starts;
    } keys[] = {
        {'0', true},  {'9', true},  {'A', true},     {'Z', true},    {'.', true},  {'(', true},
        {0x87, true}, {0x89, true}, {0x99, true},    {0x7F50, true}, {'a', false}, {'=', false},
        {',', false}, {'"', false}, {0x7F51, false}, {0, false},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(sgraph_is_input_char(k.key), k.starts) << k.key;
    }
    store_selected(1, "x", GFUNC_TYPE_Y);
    ASSERT_EQ(build(), 0);
    BcdNumber out = gnum_int(7);
    EXPECT_EQ(gsolve_value_entry(ctx, 0, '=', 1, 30210, out), -6);
    EXPECT_EQ(gsolve_value_entry(ctx, 0, KEY_CTRL_LEFT, 0, 30210, out), -6);
    run_as("@CONICS");
    for (const int32_t number : {5, 6, 7, 23}) {
        ctx.funcs->entries[0].number = number;
        EXPECT_EQ(gsolve_value_entry(ctx, 0, '1', 1, 30210, out), -6) << number;
    }
    EXPECT_TRUE(gnum_eq(out, gnum_int(7)));
}

// The planes moved by 24 pixels: RIGHT takes the contents left, LEFT right; the uncovered
// columns are transparent.
TEST_F(GraphCursorRules, PlanesShiftByTwentyFourPixels) {
    std::memset(graph_planes, 0xFF, 2 * GRAPH_PLANE_BYTES);
    graph_plane_set_pixel(50, 100, graph_planes, GRAPH_PIXEL_FIRST, 0, COLOR_RED);
    graph_plane_set_pixel(60, 5, graph_planes, GRAPH_PIXEL_SECOND, 0, COLOR_BLUE);
    graph_planes_shift(graph_planes, 30021);
    EXPECT_EQ(graph_plane_get_pixel(50, 76, graph_planes), COLOR_RED);
    EXPECT_EQ(graph_plane_get_pixel(50, 100, graph_planes), GRAPH_TRANSPARENT);
    EXPECT_EQ(graph_plane_get_pixel(60, 5, graph_planes + GRAPH_PLANE_BYTES), GRAPH_TRANSPARENT);
    for (int32_t c = 360; c < GRAPH_PLANE_WIDTH; ++c) {
        EXPECT_EQ(graph_plane_get_pixel(50, c, graph_planes), GRAPH_TRANSPARENT);
    }
    graph_planes_shift(graph_planes, 30020);
    EXPECT_EQ(graph_plane_get_pixel(50, 100, graph_planes), COLOR_RED);
    EXPECT_EQ(graph_plane_get_pixel(50, 76, graph_planes), GRAPH_TRANSPARENT);
}

// The selection's blink timer: timer 7 at 1000 ms whose tick queues the key 1021 at (-4, -4);
// stopping removes it.
TEST(GraphBlinkTimer, TicksQueueTheBlinkKeyAndStopRemovesTheTimer) {
    reset_calculator_state();
    timers_reset();
    key_queue_reset();
    graph_blink_timer_start();
    CalcTimer timer{};
    ASSERT_TRUE(timer_find(GRAPH_BLINK_TIMER, &timer));
    EXPECT_EQ(timer.interval, 1000u);
    EXPECT_EQ(timer.handler, &graph_blink_timer_tick);
    graph_blink_timer_start();  // a second start keeps the one timer
    timer_window_callback(TIMER_WINDOW_ID_BASE + GRAPH_BLINK_TIMER);
    ASSERT_EQ(key_queue_count(), 1);
    const KeyQueue queue = key_queue_snapshot();
    EXPECT_EQ(queue.code[0], 1021);
    EXPECT_EQ(queue.column[0], -4);
    EXPECT_EQ(queue.row[0], -4);
    graph_trace_timer_stop();
    EXPECT_FALSE(timer_find(GRAPH_BLINK_TIMER, nullptr));
    graph_trace_timer_stop();  // nothing left to stop
    key_queue_reset();
    timers_reset();
}

// The sketch menu on top of the SHIFT family's menus is what the test sees: not the analysis
// menus of the same family, not an application menu, not an empty stack.
TEST(GraphMenuIdTest, SeesTheSketchMenuOnly) {
    fkey_reset_all();
    fkey_clear_menu_stack();
    EXPECT_FALSE(graph_menu_id_test());
    fkey_set_shift_menus(11);
    fkey_push_menu(246);
    EXPECT_FALSE(graph_menu_id_test());
    fkey_push_menu(248);
    EXPECT_TRUE(graph_menu_id_test());
    (void)fkey_pop_menu();
    fkey_push_menu(259);
    EXPECT_FALSE(graph_menu_id_test());
    static const FkeyMenu kApp{{{635, FKEY_KIND_CONTROL, 1}}};
    fkey_register_menu(3, &kApp);
    fkey_push_menu(3);
    EXPECT_FALSE(graph_menu_id_test());
    fkey_clear_menu_stack();
    fkey_reset_all();
}

}  // namespace
