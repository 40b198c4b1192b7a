// The graph screen of Zurevoz Azod with the graph engines' commands, through the headless
// calculator: a regression from the REG menu drawn into the right pane while the picture pane
// stays, zoom in and out on the time graph, and trace along the points and along the
// regression; and on the List screen a regression of the points, the value shown in other forms
// on its value line, and the OPTN menu of those forms. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/pictplot/pictplot_state.h"
#include "apps/pictplot/tests/pictplot_app_fixture.h"
#include "base/key_queue.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "testsupport/numbers.h"
#include "testsupport/picture_files.h"

namespace {

using namespace pictplot_test;

// a and b equal to 12 digits (the zoom rounds each half-width to 15).
bool near(const BcdNumber& a, const BcdNumber& b) {
    const BcdNumber d = gnum_sub(a, b);
    return gnum_lt(d, testnum::num("1E-12")) && gnum_gt(d, testnum::num("-1E-12"));
}

// The graph commands that no menu of the graph screen offers (G-Solve and the sketches come
// to it from the other screens' menus), put into the key queue as they are.
void inject(HeadlessCalculator& calc, int16_t command) {
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, command), 1);
    ASSERT_TRUE(calc.wait_idle());
}

// Three points on one line: digits 1, 5 and 9 put them at (66, 158), (192, 96) and (318, 34)
// with T 0, 1 and 2. The T-Y graph then has T -1/3 .. 7/3 across columns 195..381 and the
// picture's Y range -3.1 .. 3.1 down rows 3..189.
class PictPlotTimeGraph : public PictPlotApp {
  protected:
    void points_on_a_line_graph() {
        open_picture();
        ASSERT_TRUE(calc->type("OPTN F2 1 EXE 5 EXE 9 EXE EXIT"));
        ASSERT_TRUE(calc->type("OPTN F6 F1 F1"));  // AXTRNS, T-Y
        ASSERT_EQ(pictplot_state->axis_mode, PICT_AXIS_TY);
    }
    // Pixels of the colour in the box around (x, y) of the content area.
    int count(uint16_t colour, int x, int y, int half) {
        int n = 0;
        for (int r = y - half; r <= y + half; ++r) {
            for (int c = x - half; c <= x + half; ++c) n += calc->pixel(c, 24 + r) == colour;
        }
        return n;
    }
    // The left pane still shows the picture (rows keep their colours, away from the axes, the
    // marks, the caption at the top and the readouts at the bottom).
    void picture_pane_kept() {
        for (int32_t r : {40, 60, 130, 150}) {
            EXPECT_EQ(calc->pixel(8, 24 + r), test_picture_row_colour(r)) << r;
            EXPECT_EQ(calc->pixel(40, 24 + r), test_picture_row_colour(r)) << r;
        }
        EXPECT_EQ(calc->pixel(191, 24 + 100), 0xF81F) << "the divider";
    }
};

// Both time graphs: the points' Y (-2.0666.., 0, 2.0666..) and X (-4.2, 0, 4.2) lie on lines
// through T 0, 1 and 2, so at T 0.5 (column 195 + (0.5 + 1/3) x 186 / (8/3) = 253) the line
// stands at Y -1.0333 of -3.1 .. 3.1, or at X -2.1 of -6.3 .. 6.3: row 127 either way.
TEST_F(PictPlotTimeGraph, RegressionIsDrawnIntoTheRightPane) {
    struct Case {
        const char* graph;  // AXTRNS and the graph's key
        uint16_t axis_mode;
        const char* name;
    } cases[] = {{"OPTN F6 F1 F1", PICT_AXIS_TY, "graph_regression_ty"},
                 {"OPTN F6 F1 F2", PICT_AXIS_TX, "graph_regression_tx"}};
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE 5 EXE 9 EXE EXIT"));
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type(c.graph));
        const PictPlotState& s = *pictplot_state;
        ASSERT_EQ(s.axis_mode, c.axis_mode) << c.name;
        // Before the regression nothing black lies between the first two points.
        EXPECT_EQ(count(0x0000, 253, 127, 3), 0) << c.name;
        // REG, X, ax+b.
        ASSERT_TRUE(calc->type("OPTN F4 F1 F1"));
        png(c.name);
        EXPECT_EQ(s.reg_drawn, 1) << c.name;
        EXPECT_EQ(s.axis_mode, c.axis_mode) << c.name;
        EXPECT_GT(count(0x0000, 253, 127, 3), 0) << c.name << ": the line between the points";
        // The line stays inside the right pane: nothing new at the same rows of the left pane.
        EXPECT_EQ(count(0x0000, 61, 127, 3), 0) << c.name;
        picture_pane_kept();
        // Switch redraws the screen in the cutout layout, the line with it. The T-Y graph keeps
        // its vertical range there; the T-X graph's follows the cutout's X range.
        ASSERT_TRUE(calc->type("OPTN F1"));
        EXPECT_EQ(s.split_mode, 1) << c.name;
        if (c.axis_mode == PICT_AXIS_TY) {
            EXPECT_GT(count(0x0000, 253, 127, 3), 0) << c.name;
        }
        // EXIT twice: the bar hidden, then the List screen; EXIT again: the picture screen.
        ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
        ASSERT_EQ(s.axis_mode, PICT_AXIS_PICTURE) << c.name;
    }
}

TEST_F(PictPlotTimeGraph, RegressionNeedsATimeForEveryPoint) {
    points_on_a_line_graph();
    ASSERT_TRUE(calc->type("EXIT EXIT"));  // bar hidden, then on to the List screen
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(item_list_remove_element(ITEM_LIST_CODE_PGRAPH, 2, 3), 0);
    ASSERT_TRUE(calc->type("OPTN F3 EXIT"));  // the lengths read again
    // The T-Y graph with two times for three points, then REG: "Dimension ERROR" and the List
    // screen after it.
    ASSERT_TRUE(calc->type("OPTN F6 F1 F1"));
    ASSERT_EQ(pictplot_state->axis_mode, PICT_AXIS_TY);
    ASSERT_TRUE(calc->type("OPTN F4 F1 F1"));
    png("graph_regression_dimension");
    EXPECT_EQ(pictplot_state->reg_drawn, 0);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pictplot_state->mode, PICT_MODE_LIST);
}

TEST_F(PictPlotTimeGraph, ZoomChangesTheTimeAxisOnly) {
    points_on_a_line_graph();
    const PictPlotState& s = *pictplot_state;
    const BcdNumber tmin = s.t_axis.tmin;
    const BcdNumber tmax = s.t_axis.tmax;
    const BcdNumber pict_xmin = s.pict_view.xmin;
    // '+' zooms in about the pane's centre by the zoom factors (2 by default): the width halves.
    ASSERT_TRUE(calc->type("+"));
    png("graph_zoom_in");
    const BcdNumber width = gnum_sub(tmax, tmin);
    const BcdNumber zoomed = gnum_sub(s.t_axis.tmax, s.t_axis.tmin);
    EXPECT_TRUE(near(gnum_mul(zoomed, gnum_int(2)), width)) << hex(zoomed) << " " << hex(width);
    EXPECT_TRUE(same(s.pict_view.xmin, pict_xmin)) << "the picture's window stays";
    picture_pane_kept();
    // '-' gives the width back.
    ASSERT_TRUE(calc->type("-"));
    png("graph_zoom_out");
    EXPECT_TRUE(near(gnum_sub(s.t_axis.tmax, s.t_axis.tmin), width));
    picture_pane_kept();
    // ZOOM PREVIOUS (offered by the other screens' menus) goes back to the window before '-'.
    inject(*calc, 30209);
    png("graph_zoom_previous");
    EXPECT_TRUE(near(gnum_mul(gnum_sub(s.t_axis.tmax, s.t_axis.tmin), gnum_int(2)), width));
    picture_pane_kept();
    // VWIN holds the picture's range again (the picture screen's window survives the visit).
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(same(w.value[VWIN_XMIN], pict_xmin)) << hex(w.value[VWIN_XMIN]);
}

TEST_F(PictPlotTimeGraph, TraceWalksThePointsAndTheRegression) {
    points_on_a_line_graph();
    // TRACE over the points: the cursor starts on the first point, RIGHT goes to the next.
    ASSERT_TRUE(calc->type("SHIFT F1"));
    png("graph_trace_points");
    picture_pane_kept();
    ASSERT_TRUE(calc->type("RIGHT"));
    png("graph_trace_second_point");
    ASSERT_TRUE(calc->type("EXIT"));
    picture_pane_kept();
    // After a regression TRACE follows the line.
    ASSERT_TRUE(calc->type("OPTN F4 F1 F1"));
    ASSERT_EQ(pictplot_state->reg_drawn, 1);
    ASSERT_TRUE(calc->type("SHIFT F1"));
    png("graph_trace_regression");
    picture_pane_kept();
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pictplot_state->reg_drawn, 1);
    EXPECT_GT(count(0x0000, 253, 127, 3), 0);
}

TEST_F(PictPlotTimeGraph, SolveFindsTheRootOfTheRegression) {
    points_on_a_line_graph();
    // G-Solve needs a drawn regression: nothing happens before.
    inject(*calc, 30240);
    png("graph_root_without_regression");
    picture_pane_kept();
    ASSERT_TRUE(calc->type("OPTN F4 F1 F1"));
    ASSERT_EQ(pictplot_state->reg_drawn, 1);
    EXPECT_EQ(count(0x0000, 356, 8, 6), 0);
    // ROOT: the line crosses Y = 0 at T = 1, column 288 of the right pane, row 96; the title
    // "ROOT" stands at the top right of the right pane.
    inject(*calc, 30240);
    png("graph_root");
    picture_pane_kept();
    EXPECT_GT(count(0x0000, 356, 8, 6), 5) << "the title";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pictplot_state->reg_drawn, 1);
    EXPECT_GT(count(0x0000, 253, 127, 3), 0);
}

// Inverse draws the regression with T and Y exchanged in the sketch colour: Y = (T + 2.0666..)
// / 2.0666.., at T 0.5 Y 1.2419, row 3 + (3.1 - 1.2419) x 186 / 6.2 = 59 (the thick line's
// pixels reach a few rows below).
TEST_F(PictPlotTimeGraph, InverseSketchOfTheRegression) {
    points_on_a_line_graph();
    ASSERT_TRUE(calc->type("OPTN F4 F1 F1"));
    ASSERT_EQ(pictplot_state->reg_drawn, 1);
    EXPECT_EQ(count(0xFFFF, 253, 60, 3), 49) << "white before";
    inject(*calc, 30223);
    ASSERT_TRUE(calc->type("EXE"));  // the regression chosen
    png("graph_inverse");
    EXPECT_LT(count(0xFFFF, 253, 60, 3), 30) << "the inverse";
    EXPECT_GT(count(0x0000, 253, 127, 3), 0) << "the regression stays";
    picture_pane_kept();
}

// The value line (text line 7 of the content) as pixels.
std::vector<uint16_t> value_line(const HeadlessCalculator& calc) {
    std::vector<uint16_t> line;
    for (int y = 144; y < 168; ++y) {
        for (int x = 0; x < 384; ++x) line.push_back(calc.pixel(x, 24 + y));
    }
    return line;
}

TEST_F(PictPlotTimeGraph, RegressionFromTheListIsDrawnOverThePicture) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE 5 EXE 9 EXE EXIT"));
    ASSERT_TRUE(calc->type("OPTN F3"));
    ASSERT_EQ(pictplot_state->mode, PICT_MODE_LIST);
    // Page 2 of the List screen's menu: REG, X, ax+b.
    ASSERT_TRUE(calc->type("F6 F3 F1 F1"));
    png("list_regression");
    const PictPlotState& s = *pictplot_state;
    EXPECT_EQ(s.mode, PICT_MODE_PICTURE) << "back on the picture screen";
    EXPECT_EQ(s.reg_drawn, 1);
    // The line through the three points passes (129, 127) between the first two.
    EXPECT_GT(count(0x0000, 129, 127, 2), 0);
    EXPECT_NE(test_picture_row_colour(127), 0);
}

TEST_F(PictPlotTimeGraph, ListRegressionNeedsATimeForEveryPoint) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE 5 EXE EXIT"));
    ASSERT_EQ(item_list_remove_element(ITEM_LIST_CODE_PGRAPH, 2, 2), 0);
    ASSERT_TRUE(calc->type("OPTN F3"));
    ASSERT_TRUE(calc->type("F6 F3 F1 F1"));
    png("list_regression_dimension");
    EXPECT_EQ(pictplot_state->reg_drawn, 0);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pictplot_state->mode, PICT_MODE_LIST) << "the table stays after the box";
}

TEST_F(PictPlotTimeGraph, ListVWindowChangesThePicturesWindow) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE EXIT"));
    ASSERT_TRUE(calc->type("OPTN F3"));
    // V-Window: Xmin -6.3 becomes -10; the table comes back and the picture takes the window.
    inject(*calc, 30030);
    png("list_vwindow");
    ASSERT_TRUE(calc->type("NEG 1 0 EXE EXIT"));
    png("list_after_vwindow");
    const PictPlotState& s = *pictplot_state;
    EXPECT_EQ(s.mode, PICT_MODE_LIST);
    EXPECT_TRUE(same(s.pict_view.xmin, testnum::num("-10"))) << hex(s.pict_view.xmin);
    // G<->T from the List screen's SHIFT menu ends it as EXIT does.
    ASSERT_TRUE(calc->type("SHIFT F6"));
    EXPECT_EQ(pictplot_state->mode, PICT_MODE_PICTURE);
    EXPECT_TRUE(same(pictplot_state->pict_view.xmin, testnum::num("-10")));
}

TEST_F(PictPlotTimeGraph, ListShowsTheValueInOtherForms) {
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE EXIT"));
    ASSERT_TRUE(calc->type("OPTN F3"));
    // X of the point is -4.2 (digit 1 puts it at column 66).
    const std::vector<uint16_t> plain = value_line(*calc);
    png("list_value_plain");
    struct Case {
        const char* keys;
        const char* name;
    } cases[] = {
        {"FD", "list_value_fraction"},        // -21/5
        {"SHIFT FD", "list_value_improper"},  // -4 1/5 as the improper fraction
        {"OPTN F1", "list_value_dms"},        // degrees, minutes and seconds
        {"OPTN F2", "list_value_eng_down"},   // -4200E-03
        {"OPTN F3", "list_value_eng_up"},     // -0.0042E+03
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type(c.keys)) << c.keys;
        png(c.name);
        EXPECT_NE(value_line(*calc), plain) << c.keys;
        // The cell keeps its value.
        EXPECT_TRUE(same(element(0, 1), testnum::num("-4.2"))) << c.keys;
        // Another key draws the table again with the plain value.
        ASSERT_TRUE(calc->type("DOWN UP"));
        EXPECT_EQ(value_line(*calc), plain) << c.keys;
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace
