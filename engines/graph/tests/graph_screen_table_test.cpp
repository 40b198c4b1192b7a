// The graph screen driven by keys through the headless host (the fixture in
// graph_screen_fixture.h): the table beside the graph on a split screen, the dual
// screen, and the full-screen table with its frames and titles.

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
#include "storage/graph/graph_funcs.h"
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

// The column of an x on the left half of a split screen.
int32_t split_column_of(const char* x) {
    GraphContext c{};
    graph_settings_load(c);
    c.screen_flags = GRAPH_SCREEN_SPLIT;
    EXPECT_EQ(graph_view_setup(c, 1), 0);
    int32_t column = 0;
    EXPECT_EQ(graph_x_to_column(gnum_text(x), c.view, column, GRAPH_SCREEN_SPLIT), 0);
    return column;
}

// Black ink of the table on the right half, rows of the four data lines.
int table_ink() {
    int n = 0;
    for (int32_t r = 54; r < 144; ++r) {
        for (int32_t c = 200; c < 384; ++c) n += disp_get_pixel(r, c) == RGB565_BLACK ? 1 : 0;
    }
    return n;
}

// Table+Graph in the Graph application: DRAW shows the Table-selected function's graph on the
// left half and its table on the right; trace walks the half; AC opens the table with its
// cursor, AC there goes back to the graph.
TEST_F(GraphScreen, TableBesideTheGraphInTheGraphApplication) {
    system_state.graph_dual_screen = 2;  // Table+Graph
    system_state.derivative_display = 1;
    store_selected(1, "x^2", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_DRAW);
    save("table_beside_graph");
    EXPECT_EQ(disp_get_pixel(row_of("0"), split_column_of("0")), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(disp_get_pixel(row_of("1"), split_column_of("1")), disp_palette_color(COLOR_BLUE));
    EXPECT_GT(colour_pixels(COLOR_BLUE, 3, 189), 100);
    EXPECT_GT(table_ink(), 50);  // the x values -2 .. 1 in black
    int rows = 0;
    int columns = 0;
    GraphContext c{};
    c.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    gtable_size(c, rows, columns);
    EXPECT_EQ(rows, 5);
    press({30210});
    save("table_beside_graph_trace");
    EXPECT_TRUE(shows_text(0, 174, "X=0"));
    EXPECT_GT(table_ink(), 50);  // the table stays beside the traced graph
    press({30210});
    // AC: the table with its cursor (and the value line); AC again: the graph.
    press({KEY_CTRL_AC});
    save("table_beside_graph_table");
    EXPECT_FALSE(done_);
    EXPECT_GT(colour_pixels(COLOR_BLUE, 3, 189), 100);
    press({KEY_CTRL_AC});
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// Graph to Table: the graph on the left, trace adds the cursor's x as a row of the table on the
// right; AC shows the table under the graph, DEL-ALL empties it (its columns kept, the points
// stored with its rows gone) and goes back to the graph, where trace fills it again.
TEST_F(GraphScreen, GraphBesideTheTableTraceAddsRows) {
    system_state.graph_dual_screen = 1;  // Graph to Table
    system_state.derivative_display = 1;
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    save("graph_beside_table");
    EXPECT_GT(colour_pixels(COLOR_BLUE, 3, 189), 100);
    press({30210});
    uint32_t style[3] = {};
    uint8_t status[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(status, style);
    EXPECT_EQ(style[1], 2145u);  // "[EXE]:Add Table"
    press({KEY_CTRL_EXE});       // x = 0
    press({'2', KEY_CTRL_EXE});  // the cursor to x = 2
    press({KEY_CTRL_EXE});
    save("graph_beside_table_rows");
    GraphContext c{};
    c.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    int rows = 0;
    int columns = 0;
    gtable_size(c, rows, columns);
    ASSERT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
    EXPECT_TRUE(gnum_eq(gtable_cell(c, 2, 1), gnum_text("2")));
    EXPECT_TRUE(gnum_eq(gtable_cell(c, 2, 2), gnum_text("4")));
    EXPECT_GT(table_ink(), 20);
    press({30210});  // trace ends
    press({KEY_CTRL_AC});
    save("graph_beside_table_menu");
    EXPECT_FALSE(done_);
    ASSERT_EQ(graph_coordval_count(), 1);  // (2, 4) lies above the view
    press_code(349);                       // DEL-ALL
    press({KEY_CTRL_F1});
    save("graph_beside_table_deleted");
    gtable_size(c, rows, columns);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(graph_coordval_count(), 0);
    EXPECT_FALSE(done_);  // back on the graph
    EXPECT_GT(colour_pixels(COLOR_BLUE, 3, 189), 100);
    EXPECT_EQ(table_ink(), 0);  // the headers over no rows
    press({30210, '1', KEY_CTRL_EXE, KEY_CTRL_EXE});
    gtable_size(c, rows, columns);
    ASSERT_EQ(rows, 1);
    EXPECT_EQ(columns, 2);
    EXPECT_TRUE(gnum_eq(gtable_cell(c, 1, 2), gnum_text("1")));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// R-DEL on the table under the graph removes the cursor's row and only the point stored with it;
// the other rows keep their marked points. The last row stays.
TEST_F(GraphScreen, DeletingATableRowDropsOnlyItsStoredPoint) {
    system_state.graph_dual_screen = 1;  // Graph to Table
    store_selected(1, "x^2", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({30210});
    press({KEY_CTRL_EXE});       // x = 0
    press({'1', KEY_CTRL_EXE});  // the cursor to x = 1, a point inside the view
    press({KEY_CTRL_EXE});
    press({30210});  // trace ends
    ASSERT_EQ(graph_coordval_count(), 2);
    press({KEY_CTRL_AC});
    const int row = gtable_cursor.first_row + gtable_cursor.cursor_row - 1;
    ASSERT_TRUE(row == 1 || row == 2);
    press_code(352);  // R-DEL
    save("graph_beside_table_row_deleted");
    GraphContext c{};
    c.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    int rows = 0;
    int columns = 0;
    gtable_size(c, rows, columns);
    ASSERT_EQ(rows, 1);
    const char* kept = row == 1 ? "1" : "0";
    EXPECT_TRUE(gnum_eq(gtable_cell(c, 1, 1), gnum_text(kept)));
    ASSERT_EQ(graph_coordval_count(), 1);
    CoordValEntry e{};
    ASSERT_TRUE(graph_coordval_get(1, e));
    EXPECT_TRUE(gnum_eq(e.x, gnum_text(kept)));
    press_code(352);
    gtable_size(c, rows, columns);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(graph_coordval_count(), 1);
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
}

// The table screen opened in the dual screen computes the table anew, whatever it held, and
// turns the screen into the table beside a graph; the table beside a graph shows a kept table.
TEST_F(GraphScreen, TableScreenComputesTheTableAnewOutOfTheDualScreen) {
    system_state.derivative_display = 1;
    store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("1"), gnum_text("5"), gnum_text("1")}), 0);
    GraphContext c{};
    c.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    const struct {
        uint8_t dual;       // the setup's dual screen
        const char* shown;  // Y1 of the first row when the table is shown
    } cases[] = {{0, "1"}, {2, "99"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dual);
        graph_table_delete();
        system_state.graph_dual_screen = k.dual;
        open(GRAPH_APP_TABLE);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GTABLE_QUIT);
        int rows = 0;
        int columns = 0;
        gtable_size(c, rows, columns);
        ASSERT_EQ(rows, 5);
        // A table that no longer matches its function.
        ASSERT_EQ(graph_matrix_element_write(gnum_int(99), GRAPH_TABLE_MATRIX_CODE, 1, 2), 0);
        system_state.graph_dual_screen = k.dual;
        open(GRAPH_APP_TABLE);
        save("table_screen_dual_" + std::to_string(k.dual));
        EXPECT_TRUE(gnum_eq(gtable_cell(c, 1, 2), gnum_text(k.shown)));
        EXPECT_EQ(system_state.graph_dual_screen, 2);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GTABLE_QUIT);
    }
}

// The Table application with its dual screen on: the table beside an empty graph area, EXE draws
// the table's points on the left.
TEST_F(GraphScreen, TableBesideTheGraphInTheTableApplication) {
    graph_test_app = "@TABLE";
    system_state.table_dual_screen = 0;
    store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_TABLE);
    save("table_app_beside");
    EXPECT_GT(table_ink(), 50);
    EXPECT_EQ(colour_pixels(COLOR_BLUE, 3, 189), 0);
    press({KEY_CTRL_EXE});
    save("table_app_plot");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_PLOT);
    EXPECT_EQ(disp_get_pixel(row_of("1"), split_column_of("1")), disp_palette_color(COLOR_BLUE));
    EXPECT_GT(table_ink(), 50);
    // The table's cursor on the graph: the first row's point, DOWN the next one.
    press({31064});
    save("table_app_cursor");
    EXPECT_TRUE(shows_text(0, 174,
                           "X=\x87"
                           "2"));
    press({KEY_CTRL_DOWN});
    EXPECT_TRUE(shows_text(192, 174,
                           "Y=\x87"
                           "1"));
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    graph_test_app = "";
}

TEST_F(GraphScreen, DualScreenDrawsEachHalfWithItsOwnGraphsAndSwapsThem) {
    system_state.graph_dual_screen = 0;  // Graph+Graph
    store_selected(1, "x", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y, GFUNC_SELECT_RIGHT);
    const int left_colour = graph_func_colour(1);
    const int right_colour = graph_func_colour(2);
    ASSERT_NE(left_colour, right_colour);
    open(GRAPH_APP_DRAW);
    save("dual");
    constexpr int32_t SPLIT = GRAPH_SPLIT_SHIFT;
    EXPECT_GT(colour_pixels(left_colour, 3, SPLIT - 3), 50);
    EXPECT_EQ(colour_pixels(left_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 0);
    EXPECT_GT(colour_pixels(right_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 50);
    EXPECT_EQ(colour_pixels(right_colour, 3, SPLIT - 3), 0);
    // The left graphs copied to the right: Y1 on both sides.
    press({31060});
    save("dual_copied");
    EXPECT_NE(gfunc_flag_test(1, GFUNC_SELECT_RIGHT), 0);
    EXPECT_GT(colour_pixels(left_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 50);
    // Swapped: Y2 (right only) becomes a left graph, Y1 stays on both.
    press({31061});
    save("dual_swapped");
    EXPECT_NE(gfunc_flag_test(2, GFUNC_SELECT_GRAPH), 0);
    EXPECT_EQ(gfunc_flag_test(2, GFUNC_SELECT_RIGHT), 0);
    EXPECT_GT(colour_pixels(right_colour, 3, SPLIT - 3), 50);
    EXPECT_EQ(colour_pixels(right_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 0);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// The full-screen Table screen: the headers over their rules, the brackets closed at the top
// with row 1 shown and open at the bottom while rows are hidden, the title line naming the
// cursor's column: nothing in the X column, the formula in a function column, "dY/dX" over the
// derivative column.
TEST_F(GraphScreen, FullScreenTableHeadersFramesAndTitles) {
    graph_test_app = "@TABLE";
    system_state.table_dual_screen = 1;   // the table alone
    system_state.derivative_display = 0;  // derivative columns on
    store_selected(1, "x^2", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-3"), gnum_text("3"), gnum_text("1")}), 0);
    open(GRAPH_APP_TABLE);
    save("table_full_screen");
    EXPECT_TRUE(
        shows_text(graph_text_center_x(48, 117, reinterpret_cast<const uint8_t*>("X")), 24, "X"));
    // The left bracket from y 54 to 24 x 4 + 42: its corner at the top (row 1 shown), none at
    // the bottom (7 rows), and clear of the value line from y 144.
    EXPECT_EQ(disp_get_pixel(54, 36), RGB565_BLACK);
    EXPECT_EQ(disp_get_pixel(54, 39), RGB565_BLACK);
    const int32_t bottom = 24 * 4 + 42;
    EXPECT_EQ(disp_get_pixel(bottom, 36), RGB565_BLACK);
    EXPECT_NE(disp_get_pixel(bottom, 39), RGB565_BLACK);
    const auto title_ink = [] {
        int ink = 0;
        for (int32_t y = 0; y < 24; ++y) {
            for (int32_t x = 0; x < 384; ++x) ink += disp_get_pixel(y, x) != RGB565_WHITE ? 1 : 0;
        }
        return ink;
    };
    EXPECT_EQ(title_ink(), 0) << "no title over the X column";
    press({KEY_CTRL_RIGHT});
    save("table_full_screen_function");
    const int formula = title_ink();
    EXPECT_GT(formula, 0) << "Y1= and its formula";
    press({KEY_CTRL_RIGHT});
    save("table_full_screen_derivative");
    const int derivative = title_ink();
    EXPECT_GT(derivative, 0) << "dY/dX";
    EXPECT_NE(derivative, formula);
    for (int i = 0; i < 6; ++i) press({KEY_CTRL_DOWN});
    save("table_full_screen_last_rows");
    // The last row shown: the bottom corner closes, the top one opens.
    EXPECT_EQ(disp_get_pixel(bottom, 39), disp_get_pixel(bottom, 36));
    EXPECT_NE(disp_get_pixel(54, 39), RGB565_BLACK);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GTABLE_QUIT);
}

// The AC path of the graph screens (31062) on the full-screen table: ignored while no graph is
// recorded, and back to the kept graph once one was drawn.
TEST_F(GraphScreen, AcPathOnTheFullScreenTableGoesBackToTheRecordedGraph) {
    graph_test_app = "@TABLE";
    system_state.table_dual_screen = 1;  // the table alone
    store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    const int32_t header_x = graph_text_center_x(48, 117, reinterpret_cast<const uint8_t*>("X"));
    open(GRAPH_APP_TABLE);
    EXPECT_EQ(graph_grpmode_read(), 0);
    press_code(31062);
    save("table_ac_path_no_graph");
    EXPECT_FALSE(done_);
    EXPECT_TRUE(shows_text(header_x, 24, "X"));
    // EXE plots the points; EXIT comes back to the table, where 31062 shows the plot again.
    press({KEY_CTRL_EXE});
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_PLOT);
    press({KEY_CTRL_EXIT});
    EXPECT_FALSE(done_);
    EXPECT_TRUE(shows_text(header_x, 24, "X"));
    press_code(31062);
    save("table_ac_path_back_to_graph");
    EXPECT_FALSE(done_);
    EXPECT_FALSE(shows_text(header_x, 24, "X"));
    EXPECT_EQ(disp_get_pixel(row_of("1"), 222), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_PLOT);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    graph_test_app = "";
}

// The sketch menu opened while the table's cursor walks the plotted points ends that cursor;
// the graph screen goes on with the menu.
TEST_F(GraphScreen, SketchMenuEndsTheTableCursorOnTheGraph) {
    graph_test_app = "@TABLE";
    system_state.table_dual_screen = 1;  // the table alone
    store_selected(1, "x", GFUNC_TYPE_Y, GFUNC_SELECT_TABLE);
    ASSERT_EQ(gtable_range_write({gnum_text("-2"), gnum_text("2"), gnum_text("1")}), 0);
    open(GRAPH_APP_TABLE);
    press({KEY_CTRL_EXE});
    press({31064});
    ASSERT_EQ(graph_cursor_shown, 1);
    press({KEY_CTRL_SHIFT, KEY_CTRL_F1 + 3});
    save("table_cursor_sketch_menu");
    EXPECT_TRUE(graph_menu_id_test());
    EXPECT_EQ(graph_cursor_shown, 0);
    press({KEY_CTRL_F1});  // Cls, served by the graph screen
    EXPECT_FALSE(graph_menu_id_test());
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
    graph_test_app = "";
}

// The brackets alone, by the rows they enclose: closed ends where the first or last row shows.
TEST_F(GraphScreen, TableFramesCloseWhereTheTableEnds) {
    const struct {
        int first_shown;
        int last_shown;
    } cases[] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (const auto& c : cases) {
        disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE);
        graph_table_frame_draw(3, 2, c.first_shown, c.last_shown, 0);
        const int32_t top = 54;
        const int32_t bottom = 24 * 3 + 42;
        // Left bracket at x 36, opening to the right; right bracket behind column 2 (x 292).
        EXPECT_EQ(disp_get_pixel(top, 36), RGB565_BLACK);
        EXPECT_EQ(disp_get_pixel(bottom, 36), RGB565_BLACK);
        EXPECT_EQ(disp_get_pixel(top, 39) == RGB565_BLACK, c.first_shown != 0);
        EXPECT_EQ(disp_get_pixel(bottom, 39) == RGB565_BLACK, c.last_shown != 0);
        EXPECT_EQ(disp_get_pixel(top, 292), RGB565_BLACK);
        EXPECT_EQ(disp_get_pixel(top, 289) == RGB565_BLACK, c.first_shown != 0);
    }
}

}  // namespace
