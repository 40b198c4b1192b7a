// Programs that draw, run from the Program application through the headless calculator: the
// graph screen they leave shows at their end and at Disps, with the drawing at its places on the
// display, and the key that leaves it decides how the program goes on. PNGs go to the build
// folder for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/program/tests/program_a_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "sysui/fkey_menu.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

// One unit a pixel: x is display column x + 192, y display row 120 - y.
constexpr const char* UNIT_WINDOW = "ViewWindow -189,189,1,-93,93,1\n";

class ProgGraphScreen : public ProgramAFixture {
  protected:
    ProgGraphScreen() : ProgramAFixture("qel_prog_graph_") {}
    void run(const std::string& body) {
        system_state.sketch_colour = COLOR_BLACK;
        system_state.sketch_line = 0;
        ASSERT_TRUE(store_program("A", std::string(UNIT_WINDOW) + body));
        ASSERT_TRUE(calc->type("F1"));
    }
    void shot(const std::string& name) {
        calc->save_png(test_output_path("prog_graph_" + name + ".png"));
    }
    int count(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code) const {
        return headless_count(*calc, x1, y1, x2, y2, disp_palette_color(code));
    }
};

TEST_F(ProgGraphScreen, TheDrawingShowsAtTheEndOfTheProgram) {
    run("Graph Y=X\nRed F-Line -100,50,-20,50\nPlot 60,-40\nPxlOn 10,10\nVertical 150\n"
        "Text 150,10,\"Y=X\"\nGreen Circle 100,50,30");
    shot("end");
    // Y=X in blue through (-50,-50) and (50,50); the red segment along y = 50 from x = -100 to
    // -20; the plotted point as a black 3 x 3 dot at (60,-40); the pixel at program row 10,
    // column 10 (display 12, 36); the vertical line at x = 150.
    EXPECT_EQ(count(142, 170, 142, 170, COLOR_BLUE), 1);
    EXPECT_EQ(count(242, 70, 242, 70, COLOR_BLUE), 1);
    EXPECT_EQ(count(100, 70, 160, 70, COLOR_RED), 61);
    EXPECT_EQ(count(12, 36, 12, 36, COLOR_BLACK), 1);
    EXPECT_GE(count(342, 30, 342, 210, COLOR_BLACK), 150);
    EXPECT_GT(count(12, 176, 50, 193, COLOR_BLACK), 20);  // the text at program row 150
    EXPECT_GT(count(321, 69, 323, 71, COLOR_GREEN), 0);   // the circle's right end (130, 50)
    // EXIT leaves the graph for the program's text screen.
    ASSERT_TRUE(calc->type("EXIT"));
    shot("after_exit");
    EXPECT_EQ(count(142, 170, 142, 170, COLOR_BLUE), 0);
}

TEST_F(ProgGraphScreen, DisplayStopShowsTheGraphAndWaits) {
    run("0->A\nGraph Y=X/2Disps1->A");
    shot("disps");
    EXPECT_EQ(count(92, 170, 92, 170, COLOR_BLUE), 1);  // y = -50 at x = -100
    ASSERT_TRUE(calc->type("EXE"));                     // the program goes on
    EXPECT_EQ(variable('A'), 1);

    ASSERT_TRUE(calc->type("EXIT"));  // the program's text screen, then the list
    run("0->A\nGraph Y=X/2Disps1->A");
    ASSERT_TRUE(calc->type("AC"));  // Break: the rest is not run
    shot("disps_ac");
    EXPECT_EQ(variable('A'), 0);
}

// After the run, SHIFT F6 (G<>T) shows the graph again; at "- Disp -" it shows the graph and EXE
// there goes on with the program.
TEST_F(ProgGraphScreen, GraphTextSwitchShowsTheDrawingAgain) {
    run("Graph Y=X");
    ASSERT_TRUE(calc->type("EXIT"));  // the text screen with "Done"
    EXPECT_EQ(count(142, 170, 142, 170, COLOR_BLUE), 0);
    ASSERT_TRUE(calc->type("SHIFT F6"));
    shot("switch_after_run");
    EXPECT_EQ(count(142, 170, 142, 170, COLOR_BLUE), 1);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(count(142, 170, 142, 170, COLOR_BLUE), 0);
    ASSERT_TRUE(calc->type("EXIT"));  // back to the list

    run("0->A\nGraph Y=X:1Disps2->A");
    shot("disp_mark");
    EXPECT_EQ(variable('A'), 0);
    // The text screen covers the whole graph, the rows of the function-key bar too.
    EXPECT_EQ(count(0, 150, 383, 215, COLOR_BLUE), 0);
    ASSERT_TRUE(calc->type("SHIFT F6"));  // at "- Disp -"
    shot("switch_at_disp");
    EXPECT_EQ(count(142, 170, 142, 170, COLOR_BLUE), 1);
    ASSERT_TRUE(calc->type("EXE"));  // the program goes on
    EXPECT_EQ(variable('A'), 2);
}

// Once the program has drawn graphs its SHIFT menus offer TRACE and ZOOM: at "- Disp -" SHIFT F1
// traces the graph (the readout shows), and EXE there goes on with the program.
TEST_F(ProgGraphScreen, TraceFromTheShiftMenuAtADisplayWait) {
    run("0->A\nGraph Y=X:1Disps2->A");
    EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 8);
    ASSERT_TRUE(calc->type("SHIFT F1"));
    shot("trace_at_disp");
    EXPECT_GT(count(0, 198, 150, 213, COLOR_BLACK), 20);  // "X=" and the value
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 2);
}

// A program that ends on Plot leaves the point pending: the graph screen shows, AC leaves it and
// the point becomes a plain graph.
TEST_F(ProgGraphScreen, PendingPlotAtTheEnd) {
    run("Plot 60,-40");
    shot("pending_plot");
    ASSERT_TRUE(calc->type("AC"));
    shot("pending_plot_ac");
    EXPECT_EQ(count(252, 160, 252, 160, COLOR_BLACK), 0);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
}

// DispF-Tbl computes the table of the functions selected for it; the program's end shows it
// with its keys, and EXIT goes back to the text screen.
TEST_F(ProgGraphScreen, FunctionTableShowsAtTheEnd) {
    const std::string square = program_tokens("X^2");
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(square.c_str()), 1), 0);
    ASSERT_EQ(gfunc_type_write(1, 264), 0);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_TABLE), 0);
    run("DispF-Tbl");
    shot("function_table");
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    EXPECT_LT(headless_count(*calc, 0, 40, 383, 150, white), 383 * 111);  // the table's cells
    ASSERT_TRUE(calc->type("EXIT"));
    shot("function_table_exit");
}

// AC on the table a program shows goes back to the program, as EXIT does; the table beside
// no graph has no other use for it.
TEST_F(ProgGraphScreen, AcLeavesTheFunctionTableOfAProgram) {
    const std::string square = program_tokens("X^2");
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(square.c_str()), 1), 0);
    ASSERT_EQ(gfunc_type_write(1, 264), 0);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_TABLE), 0);
    run("DispF-Tbl");
    // The table's cells below the program's "Done" line; all white once the table is left.
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    constexpr int kBand = 384 * 91;  // display rows 60..150
    ASSERT_LT(headless_count(*calc, 0, 60, 383, 150, white), kBand);
    ASSERT_TRUE(calc->type("AC"));
    shot("function_table_ac");
    EXPECT_EQ(headless_count(*calc, 0, 60, 383, 150, white), kBand);
}

// Y1 = X², selected for the table and for the graph.
void store_squares() {
    const std::string square = program_tokens("X^2");
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(square.c_str()), 1), 0);
    ASSERT_EQ(gfunc_type_write(1, 264), 0);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_TABLE | GFUNC_SELECT_GRAPH), 0);
}

// The table of X² over 0..3 drawn from the table and shown at Disps: with 0.05 a column and 0.1
// a row from (-1, -3), the points (1, 1), (2, 4), (3, 9) are the display pixels (43, 173),
// (63, 143), (83, 93); the middle of (1, 1)-(2, 4) is (53, 158). EXE goes on with the program.
TEST_F(ProgGraphScreen, TableGraphsShowAtADisplayWait) {
    struct Case {
        const char* command;
        bool joined;
    };
    for (const Case& c : {Case{"DrawFTG-Con", true}, Case{"DrawFTG-Plt", false}}) {
        store_squares();
        run(std::string("0->A\nViewWindow -1,17.9,1,-3,15.6,1\n0->F Start:3->F End:1->F pitch\n") +
            c.command + "Disps1->A");
        shot(std::string("table_graph_") + (c.joined ? "con" : "plt"));
        for (const auto& [x, y] : {std::pair{43, 173}, std::pair{63, 143}, std::pair{83, 93}}) {
            EXPECT_EQ(count(x, y, x, y, COLOR_BLUE), 1) << c.command << " " << x;
        }
        EXPECT_EQ(count(53, 158, 53, 158, COLOR_BLUE), c.joined ? 1 : 0) << c.command;
        EXPECT_EQ(variable('A'), 0);
        ASSERT_TRUE(calc->type("EXE"));
        EXPECT_EQ(variable('A'), 1) << c.command;
        ASSERT_TRUE(calc->type("EXIT"));  // the program's text screen, then the list
    }
}

// ZoomAuto after DrawGraph: y = x² over -2..2 fills the height 0..4, so the point (1, 1) is
// drawn at display (286, 166) (one x unit is 94.5 columns, one y unit 46.5 rows); in the window
// the program set it lay on the top edge.
TEST_F(ProgGraphScreen, ZoomAutoShowsTheFittedGraphAtADisplayWait) {
    store_squares();
    run("0->A\nViewWindow -2,2,1,-1,1,1\nDrawGraph\nZoomAutoDisps1->A");
    shot("zoom_auto");
    EXPECT_GT(count(284, 164, 288, 168, COLOR_BLUE), 0);
    EXPECT_GT(count(378, 27, 381, 30, COLOR_BLUE), 0);  // (2, 4) at the top right corner
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

// The calculation screen's G<>T with nothing drawn: the graph screen of the current V-Window
// with its axes; EXIT goes back to the lines.
// At a display wait "+" and "-" zoom by the factors (2 and 2) about the middle of the graph
// area, and the ZOOM menu (SHIFT F2, its second page by F6) goes back with PREVIOUS; each new
// window draws the graph again. Y = X/2 + 20 crosses the middle column 192 at row 120 - 20 in
// the unit window, at 120 - 40 zoomed in and at 120 - 10 zoomed out. IN needs a cursor point and
// changes nothing.
TEST_F(ProgGraphScreen, ZoomKeysAndPreviousAtADisplayWait) {
    run("0->A\nGraph Y=X/2+20Disps1->A");
    const auto crossing = [this](int row) { return count(192, row - 1, 192, row + 1, COLOR_BLUE); };
    EXPECT_GT(crossing(100), 0);
    const struct {
        const char* keys;
        int row;      // where the graph crosses the middle column
        int old_row;  // where it crossed before, now empty
        const char* png;
    } steps[] = {{"+", 80, 100, "zoom_in"},
                 {"SHIFT F2 F6 F5", 100, 80, "zoom_previous"},
                 {"-", 110, 100, "zoom_out"},
                 {"SHIFT F2 F3", 110, 100, "zoom_in_needs_cursor"},
                 {"SHIFT F2 F6 F5", 100, 110, "zoom_previous_again"}};
    for (const auto& s : steps) {
        ASSERT_TRUE(calc->type(s.keys));
        shot(s.png);
        EXPECT_GT(crossing(s.row), 0) << s.keys;
        EXPECT_EQ(crossing(s.old_row), 0) << s.keys;
    }
    EXPECT_EQ(variable('A'), 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

TEST(CalcScreenGraph, GraphTextSwitchShowsTheGraphScreen) {
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc.start());
    system_state.linear_input = 1;
    ASSERT_TRUE(calc.type("EXE"));  // the calculation screen
    ASSERT_TRUE(calc.type("SHIFT F6"));
    calc.save_png(test_output_path("prog_graph_calc_screen.png"));
    // The initial window puts the y-axis in the middle column: black from top to bottom.
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    EXPECT_GE(headless_count(calc, 192, 40, 192, 200, black), 150);
    ASSERT_TRUE(calc.type("EXIT"));
    EXPECT_LT(headless_count(calc, 192, 40, 192, 200, black), 20);
}

// A line of the calculation screen that draws: the graph screen shows at its end, EXIT goes back
// to the lines.
TEST(CalcScreenGraph, ALineThatDrawsShowsTheGraph) {
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc.start());
    system_state.linear_input = 1;
    ASSERT_TRUE(calc.type("EXE"));                 // the calculation screen
    ASSERT_TRUE(calc.type("SHIFT F4 F5 F1 XTT"));  // Graph Y=X from the sketch menu
    calc.save_png(test_output_path("prog_graph_calc_line.png"));
    ASSERT_TRUE(calc.type("EXE"));
    calc.save_png(test_output_path("prog_graph_calc_line_graph.png"));
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    EXPECT_GT(headless_count(calc, 0, 30, 383, 210, blue), 100);
    ASSERT_TRUE(calc.type("EXIT"));
    EXPECT_LT(headless_count(calc, 0, 30, 383, 190, blue), 100);
}

}  // namespace
