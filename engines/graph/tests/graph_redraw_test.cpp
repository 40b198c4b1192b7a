// The redraw of the graph screen for its graph kinds: the box that BOX zoom leaves on a dual
// screen, and the redraw beside a table that leaves the graph half as it is.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_blink.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/tests/graph_screen_fixture.h"
#include "storage/graph/graph_work.h"
#include "storage/table_range.h"

namespace {

// Black ink of the table on the right half, rows of its data lines.
int table_ink() {
    int n = 0;
    for (int32_t r = 54; r < 144; ++r) {
        for (int32_t c = 200; c < 384; ++c) n += disp_get_pixel(r, c) == RGB565_BLACK ? 1 : 0;
    }
    return n;
}

// A 10 x 10 black square in the graph half; true when it is still all black.
void paint_square() {
    disp_fill_content_clipped(60, 100, 69, 109, COLOR_BLACK);
}
bool square_shown() {
    for (int32_t r = 100; r <= 109; ++r) {
        for (int32_t c = 60; c <= 69; ++c) {
            if (disp_get_pixel(r, c) != RGB565_BLACK) return false;
        }
    }
    return true;
}

// BOX zoom on the dual screen: the right half shows the box's view, the left half keeps its graph
// with the box framed in magenta; redrawn for a table the frame is red.
TEST_F(GraphScreen, DualScreenFramesTheBoxOfTheLastBoxZoom) {
    system_state.graph_dual_screen = 0;  // Graph+Graph
    store_selected(1, "x", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30200});  // BOX: the first corner, then the second
    for (int i = 0; i < 5; ++i) press({KEY_CTRL_LEFT, KEY_CTRL_UP});
    press({KEY_CTRL_EXE});
    for (int i = 0; i < 10; ++i) press({KEY_CTRL_RIGHT, KEY_CTRL_DOWN});
    press({KEY_CTRL_EXE});
    save("dual_box_frame");
    int32_t box[4] = {};  // left, top, right, bottom
    ASSERT_EQ(graph_boxzoom_read(box), 0);
    ASSERT_LT(box[0] + 4, box[2]);
    ASSERT_LT(box[1] + 4, box[3]);
    const int32_t mid_x = (box[0] + box[2]) / 2;
    const int32_t mid_y = (box[1] + box[3]) / 2;
    const uint16_t magenta = disp_palette_color(COLOR_MAGENTA);
    // The frame is three pixels wide around each edge: on it, one outside and one inside.
    for (const int32_t d : {-1, 0, 1}) {
        EXPECT_EQ(disp_get_pixel(box[1] + d, mid_x), magenta) << d;  // top
        EXPECT_EQ(disp_get_pixel(box[3] + d, mid_x), magenta) << d;  // bottom
        EXPECT_EQ(disp_get_pixel(mid_y, box[0] + d), magenta) << d;  // left
        EXPECT_EQ(disp_get_pixel(mid_y, box[2] + d), magenta) << d;  // right
    }
    EXPECT_NE(disp_get_pixel(box[1] + 3, mid_x), magenta);  // only the frame
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);

    GraphContext c{};
    GraphFuncTable t{};
    c.plane = graph_planes;
    c.funcs = &t;
    graph_settings_load(c);
    ASSERT_EQ(graph_view_setup(c, 1), 0);
    graph_redraw_table_side(c);
    EXPECT_EQ(disp_get_pixel(box[1], mid_x), disp_palette_color(COLOR_RED));
    // Without the record there is no frame.
    graph_boxzoom_delete();
    graph_redraw(c);
    EXPECT_NE(disp_get_pixel(box[1], mid_x), magenta);
    EXPECT_NE(disp_get_pixel(box[1], mid_x), disp_palette_color(COLOR_RED));
}

// Beside the table the redraw for the table draws the table again and leaves the graph half as
// it is; the full redraw composes the graph half again.
TEST_F(GraphScreen, RedrawBesideTheTableLeavesTheGraphHalf) {
    system_state.graph_dual_screen = 2;  // Table+Graph
    store_selected(1, "x^2", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_DRAW);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    ASSERT_EQ(build(GFUNC_SELECT_TABLE), 0);
    ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    ctx.screen_flags |= GRAPH_SCREEN_SPLIT;
    ASSERT_EQ(graph_context_kind(ctx), GRAPH_KIND_TABLE_GRAPH);

    paint_square();
    disp_fill_content_clipped(192, 30, 383, 167, COLOR_WHITE);
    ASSERT_EQ(table_ink(), 0);
    graph_redraw_table_side(ctx);
    save("redraw_table_side");
    EXPECT_TRUE(square_shown());
    EXPECT_GT(table_ink(), 50);

    graph_redraw(ctx);
    save("redraw_beside_table");
    EXPECT_FALSE(square_shown());
    EXPECT_GT(table_ink(), 50);
}

// Each blink tick of the graph choice shows the other of its two screens (the offered graph in
// its highlight colour, then in its own) and draws the command's title again.
TEST_F(GraphScreen, BlinkTicksSwapTheHighlightOfTheOfferedGraph) {
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "(-)x", GFUNC_TYPE_Y);
    ASSERT_EQ(graph_func_colour(1), COLOR_BLUE);
    open(GRAPH_APP_DRAW);
    press({30101});  // FORMAT: two graphs, the choice asks and offers Y1
    const auto title_ink = [] {
        int n = 0;
        for (int32_t r = 0; r < 18; ++r) {
            for (int32_t c = 250; c < 380; ++c) n += disp_get_pixel(r, c) == RGB565_BLACK ? 1 : 0;
        }
        return n;
    };
    const int highlighted = colour_pixels(COLOR_YELLOW, GRAPH_FIRST_COLUMN, GRAPH_LAST_COLUMN);
    EXPECT_GT(highlighted, 100);
    save("blink_highlighted");
    press_code(GRAPH_BLINK_KEY);
    save("blink_plain");
    EXPECT_EQ(colour_pixels(COLOR_YELLOW, GRAPH_FIRST_COLUMN, GRAPH_LAST_COLUMN), 0);
    EXPECT_GT(colour_pixels(COLOR_BLUE, GRAPH_FIRST_COLUMN, GRAPH_LAST_COLUMN), 100);
    EXPECT_GT(title_ink(), 20);  // "FORMAT SETTING"
    press_code(GRAPH_BLINK_KEY);
    EXPECT_EQ(colour_pixels(COLOR_YELLOW, GRAPH_FIRST_COLUMN, GRAPH_LAST_COLUMN), highlighted);
    EXPECT_GT(title_ink(), 20);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// Inverse of a graph of the table's points: the curve of its function with X and Y exchanged.
TEST_F(GraphScreen, InverseOfATableGraphDrawsItsFunctionExchanged) {
    system_state.sketch_colour = 4;  // red
    store_selected(1, "x^2", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_TABLE_PLOT);
    press_code(350);  // G-CON
    press({KEY_CMD_INVERSE});
    save("sketch_inverse_table");
    // (4, 2) and (4, -2) lie on X = Y^2: column 192 + 4 * 30.
    const auto red_near = [&](const char* y) {
        int red = 0;
        for (int32_t r = row_of(y) - 1; r <= row_of(y) + 1; ++r) {
            for (int32_t c = 311; c <= 313; ++c) {
                red += disp_get_pixel(r, c) == disp_palette_color(COLOR_RED) ? 1 : 0;
            }
        }
        return red;
    };
    EXPECT_GT(red_near("2"), 0);
    EXPECT_GT(red_near("-2"), 0);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

}  // namespace
