// The recursion statements of programs: the errors of their arguments and settings, the graph
// mode they leave, and the points, phase plots and webs they draw into the planes. The tables
// the drawings read are written by the tests themselves, so the expected pixels follow from the
// written values alone; DispR-Tbl computes its table through the Recursion application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/recur_graph.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"

namespace {

// One unit a pixel: x is plane column x + 192, y plane row 96 - y.
constexpr const char* UNIT_WINDOW = "ViewWindow -189,189,1,-93,93,1\n";

uint8_t plane_colour(int32_t column, int32_t row) {
    const uint8_t byte = graph_planes[row * GRAPH_PLANE_ROW_BYTES + column / 2];
    return (column & 1) == 0 ? byte >> 4 : byte & 0x0F;
}

// Recursion formula n := the readable text, selected or not.
void store_formula(int n, const char* text, bool selected = true) {
    const std::string t = program_tokens(text);
    ASSERT_EQ(recur_formula_write(n, reinterpret_cast<const uint8_t*>(t.c_str())), 0);
    ASSERT_EQ(recur_formula_flag_set(n, selected ? 1 : 0), 0);
}

// RECURTBL with rows r = 1..5 of n = 20r, an = 10r, bn = -10r (and with the sums 30r and -30r
// after them).
void write_table(bool sums) {
    const int columns = sums ? 5 : 3;
    ASSERT_EQ(
        item_matrix_create(RECUR_TABLE_MATRIX_CODE, 5, static_cast<uint16_t>(columns), ITEM_MATRIX),
        ITEM_MATRIX_OK);
    for (int r = 1; r <= 5; ++r) {
        const int values[5] = {20 * r, 10 * r, sums ? 30 * r : -10 * r, -10 * r, -30 * r};
        for (int c = 1; c <= columns; ++c) {
            ASSERT_EQ(
                graph_matrix_element_write(gnum_int(values[c - 1]), RECUR_TABLE_MATRIX_CODE, r, c),
                0);
        }
    }
}

class ProgRecurDraw : public ProgTest {
  protected:
    void SetUp() override {
        ProgTest::SetUp();
        fresh(1, false);
    }
    // A fresh calculator with the recursion type, the sums shown or not, and an+1 = an + 1,
    // bn+1 = 2bn selected (cn not).
    static void fresh(uint8_t type, bool sums) {
        reset_calculator_state();
        graph_planes_reset();
        system_state.recursion_type = type;
        system_state.sigma_display = sums ? 0 : 1;
        store_formula(1, type == 0 ? "Subscriptn+1" : "an +1");
        store_formula(2, type == 0 ? "2Subscriptn" : "2bn ");
        store_formula(3, "cn -1", false);
    }
};

TEST_F(ProgRecurDraw, ErrorsOfArgumentsAndSettings) {
    struct Case {
        const char* program;
        bool table;
        bool sums;
        uint8_t error;
    };
    const Case cases[] = {
        {"DrawR-Con", false, false, CALC_ERR_NO_DATA},
        {"DrawR-Con 1", true, false, CALC_ERR_SYNTAX},
        {"DrawR-Plt", true, false, 0},
        {"DrawRSigma-Con", true, false, CALC_ERR_INVALID_SETTING},  // the sums are not shown
        {"DrawRSigma-Plt", true, false, CALC_ERR_INVALID_SETTING},
        {"DrawRSigma-Plt", true, true, 0},
        {"PlotPhase an+1,bn+1", true, false, 0},
        {"PlotPhase an+1,bn+1", false, false, CALC_ERR_NO_DATA},
        {"PlotPhase an ,bn+1", true, false, CALC_ERR_INVALID_SETTING},   // terms differ
        {"PlotPhase an ,bn ", true, false, CALC_ERR_INVALID_SETTING},    // not of type 1
        {"PlotPhase an+1,cn+1", true, false, CALC_ERR_INVALID_SETTING},  // cn not selected
        {"PlotPhase Sigmaan+1,bn+1", true, false, CALC_ERR_INVALID_SETTING},
        {"PlotPhase Sigmaan+1,bn+1", true, true, 0},
        {"PlotPhase an+1", true, false, CALC_ERR_SYNTAX},
        {"PlotPhase an+1,3", true, false, CALC_ERR_SYNTAX},
        {"DrawWeb an+1,256", false, false, CALC_ERR_DOMAIN},
        {"DrawWeb an+1,2.5", false, false, CALC_ERR_NOT_INTEGER},
        {"DrawWeb an+1,0", false, false, 0},
        {"DrawWeb an+1,255", false, false, 0},
        {"DrawWeb an ", false, false, CALC_ERR_SYNTAX},
        {"DrawWeb cn+1", false, false, CALC_ERR_NO_ITEM_SELECTED},  // cn not selected
    };
    for (const Case& c : cases) {
        fresh(1, c.sums);
        if (c.table) write_table(c.sums);
        const ProgRunResult r = run_program(std::string(UNIT_WINDOW) + c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
        EXPECT_EQ(r.ok, c.error == 0 ? 1 : 0) << c.program;
    }
    // A web of a formula that reads the next term of its own sequence is refused.
    fresh(1, false);
    store_formula(1, "an+1");
    EXPECT_EQ(run_program("DrawWeb an+1").error, CALC_ERR_NO_ITEM_SELECTED);
}

// The graph mode each statement leaves (a phase plot's is its code less 19).
TEST_F(ProgRecurDraw, GraphModes) {
    struct Case {
        const char* program;
        uint8_t type;
        uint8_t mode;
    };
    const Case cases[] = {
        {"DrawR-Con", 1, 14},
        {"DrawR-Plt", 1, 13},
        {"DrawRSigma-Con", 1, 9},
        {"DrawRSigma-Plt", 1, 8},
        {"PlotPhase an+1,bn+1", 1, 28},          // code 47
        {"PlotPhase bn+1,an+1", 1, 30},          // code 49
        {"PlotPhase Sigmaan ,bn ", 0, 55},       // code 46 + 1 + 27
        {"PlotPhase an ,Sigmabn ", 0, 46},       // code 46 + 1 + 18
        {"PlotPhase Sigmaan ,Sigmabn ", 0, 37},  // code 46 + 1 + 9
        {"DrawWeb an+1", 1, GRPMODE_PLAIN},
    };
    for (const Case& c : cases) {
        fresh(c.type, true);
        write_table(true);
        const ProgRunResult r = run_program(std::string(UNIT_WINDOW) + c.program);
        ASSERT_EQ(r.ok, 1) << c.program << " " << static_cast<int>(r.error);
        EXPECT_EQ(graph_grpmode_read(), c.mode) << c.program;
    }
}

// The terms as marks at (n, an) in blue and (n, bn) in red; joined, the segments between them;
// the phase plot an against bn in the colour of an; the sums at (n, Σan).
TEST_F(ProgRecurDraw, PointsOfTheTable) {
    auto at = [](int x, int y) { return plane_colour(192 + x, 96 - y); };
    write_table(false);
    ASSERT_EQ(run_program(std::string(UNIT_WINDOW) + "DrawR-Plt").ok, 1);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(at(20 * r, 10 * r), COLOR_BLUE) << r;
        EXPECT_EQ(at(20 * r, -10 * r), COLOR_RED) << r;
    }
    EXPECT_EQ(at(30, 15), GRAPH_TRANSPARENT);  // not joined

    fresh(1, false);
    write_table(false);
    ASSERT_EQ(run_program(std::string(UNIT_WINDOW) + "DrawR-Con").ok, 1);
    EXPECT_EQ(at(30, 15), COLOR_BLUE);
    EXPECT_EQ(at(70, -35), COLOR_RED);

    fresh(1, false);
    write_table(false);
    ASSERT_EQ(run_program(std::string(UNIT_WINDOW) + "PlotPhase an+1,bn+1").ok, 1);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(at(10 * r, -10 * r), COLOR_BLUE) << r;
    EXPECT_EQ(at(20, 10), GRAPH_TRANSPARENT);

    fresh(1, true);
    write_table(true);
    ASSERT_EQ(run_program(std::string(UNIT_WINDOW) + "DrawRSigma-Plt").ok, 1);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(at(20 * r, 30 * r), COLOR_BLUE) << r;
        EXPECT_EQ(at(20 * r, -30 * r), COLOR_RED) << r;
        EXPECT_EQ(at(20 * r, 10 * r), GRAPH_TRANSPARENT) << r;  // the terms are not drawn
    }
}

// ZoomAuto over the terms fits the window to the table's points: n from 20 to 100, the terms
// from -50 (b5) to 50 (a5). Without a table it stops with No Data.
TEST_F(ProgRecurDraw, ZoomAutoFitsTheTerms) {
    write_table(false);
    const ProgRunResult r = run_program(std::string(UNIT_WINDOW) + "DrawR-Plt\nZoomAuto");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMIN], gnum_int(20)));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XMAX], gnum_int(100)));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMIN], gnum_int(-50)));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YMAX], gnum_int(50)));
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_RECUR_TERMS_FIRST);

    fresh(1, false);
    write_table(false);
    ASSERT_EQ(run_program(std::string(UNIT_WINDOW) + "DrawR-Plt").ok, 1);
    char name[9];
    item_matrix_name(RECUR_TABLE_MATRIX_CODE, name);
    ASSERT_EQ(mcs_delete_by_kind(MCS_KIND_MATRIX, name), MCS_OK);
    EXPECT_EQ(run_program("ZoomAuto").error, CALC_ERR_NO_DATA);
}

// DrawWeb an+1 without a count draws 30 segments: from (0, 0) up to the curve Y = X + 1 and
// across to Y = X, so that it ends at (15, 15). Ten pixels a unit: x is plane column 3 + 10x,
// y plane row 189 - 10y.
TEST_F(ProgRecurDraw, WebOfThirtySegments) {
    auto column = [](int x) { return 3 + 10 * x; };
    auto row = [](int y) { return 189 - 10 * y; };
    const ProgRunResult r = run_program("ViewWindow 0,37.8,1,0,18.6,1\n0->anStart\nDrawWeb an+1");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    for (int k = 0; k <= 14; ++k) {
        EXPECT_EQ(plane_colour(column(k), row(k) - 5), COLOR_MAGENTA) << k;      // up
        EXPECT_EQ(plane_colour(column(k) + 5, row(k + 1)), COLOR_MAGENTA) << k;  // across
    }
    EXPECT_NE(plane_colour(column(15), row(15) - 5), COLOR_MAGENTA);  // a 31st segment
    // The curve and the line Y=X are drawn too, here at x = 12.5.
    EXPECT_EQ(plane_colour(128, 54), COLOR_BLUE);
    EXPECT_EQ(plane_colour(128, 64), COLOR_BLACK);
}

// DispR-Tbl computes the table of the selected formulas now (shown at the next display wait);
// with nothing selected it stops with error 71 and leaves no table.
TEST_F(ProgRecurDraw, DispRTblComputesTheTable) {
    ProgRunResult r = run_program("DispR-Tbl");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(recur_table_rows(), 6);  // n = 0..5
    ASSERT_EQ(recur_formula_flag_set(1, 0), 0);
    ASSERT_EQ(recur_formula_flag_set(2, 0), 0);
    r = run_program("DispR-Tbl");
    EXPECT_EQ(r.error, CALC_ERR_NO_ITEM_SELECTED);
    EXPECT_EQ(recur_table_rows(), 0);
}

}  // namespace
