// The Graph commands of programs that draw one expression with a result: Graph ∫, Graph Y=P(,
// Q(, R( and the DrawDist commands. What they leave in the planes, in "COMOBCD", in the graph
// mode and in the V-Window, their errors, and the probabilities checked against known values.
// Their result display is tested through the headless calculator
// (apps/program/tests/prog_graph_result_screen_test.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/prog/graph_prog.h"
#include "eval/stat_result_vars.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/list_items.h"
#include "storage/stat_results.h"
#include "testsupport/values.h"

namespace {

using valuetest::to_double;

class ProgDrawResult : public ProgTest {
  protected:
    void SetUp() override {
        ProgTest::SetUp();
        fresh();
    }
    static void fresh() {
        reset_calculator_state();
        graph_planes_reset();
    }
};

constexpr const char* WINDOW = "ViewWindow -10,10,1,-5,5,1\n";

// The colour code of a pixel of plane 0 (the graphs) or 1 (the shading).
uint8_t plane_colour(int plane, int32_t column, int32_t row) {
    const uint8_t byte =
        graph_planes[static_cast<size_t>(plane) * GRAPH_PLANE_BYTES +
                     static_cast<size_t>(row * GRAPH_PLANE_ROW_BYTES + column / 2)];
    return (column & 1) == 0 ? byte >> 4 : byte & 0x0F;
}

// The shading pixels (and the curve's pixels inside the shaded span) in the column of the area.
int shaded_in_column(int32_t column) {
    int n = 0;
    for (int32_t r = GRAPH_FIRST_ROW; r <= GRAPH_LAST_ROW; ++r) {
        n += plane_colour(1, column, r) != GRAPH_TRANSPARENT ? 1 : 0;
    }
    return n;
}

double comobcd(int slot) {
    BcdNumber n{};
    EXPECT_EQ(graph_comobcd_read(slot, n), 0) << slot;
    return to_double(n);
}

double window(int field) {
    VWindow w{};
    EXPECT_EQ(graph_vwin_read(w), 0);
    return to_double(w.value[field]);
}

// Plane column of x in the current V-Window.
int32_t column_of(double x) {
    return 3 + static_cast<int32_t>((x - window(VWIN_XMIN)) / window(VWIN_XDOT) + 0.5);
}
int shaded_at(double x) {
    return shaded_in_column(column_of(x));
}

TEST_F(ProgDrawResult, ArgumentErrors) {
    expect_errors({
        {"Graph Integral {1,2}X,0,1", CALC_ERR_INVALID_GRAPH_TYPE},
        {"Graph Integral X,0", CALC_ERR_SYNTAX},
        {"Graph Integral X", CALC_ERR_SYNTAX},
        {"Graph Integral X,0,1,0", CALC_ERR_DOMAIN},
        {"Graph Integral X,0,1,0.001,2", CALC_ERR_SYNTAX},
        {"Graph Integral X,0,1/0", CALC_ERR_MATH},
        {"Graph Y=ProbQ((-)1)", CALC_ERR_DOMAIN},  // Q( takes no negative number
        {"DrawDistNorm 1", CALC_ERR_SYNTAX},
        {"DrawDistNorm -1,1,1,0,5", CALC_ERR_SYNTAX},
        {"DrawDistNorm -1,1,0", CALC_ERR_DOMAIN},
        {"DrawDistNorm 1,-1", CALC_ERR_WRONG_ARGUMENT_SIZE},
        {"DrawDistT -1,1", CALC_ERR_SYNTAX},
        {"DrawDistChi 0,1,1.5", CALC_ERR_NOT_INTEGER},
        {"DrawDistF 0,1,2", CALC_ERR_SYNTAX},
    });
}

// ∫ from -1 to 2 of X²/10 is 0.3; with the bounds given the other way round the same area is
// shaded and the smaller bound is stored first. The integration leaves X as the drawing did (at
// Xmax), not at a bound.
TEST_F(ProgDrawResult, GraphIntegralShadesBetweenItsBounds) {
    ProgRunResult r =
        run_program((std::string(WINDOW) + "7->X\nGraph Integral X^2/10,-1,2").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(graph_grpmode_read(), 15);
    EXPECT_NEAR(comobcd(0), 0.3, 1e-12);
    EXPECT_EQ(comobcd(1), -1);
    EXPECT_EQ(comobcd(2), 2);
    EXPECT_TRUE(variable_is('X', "10"));
    EXPECT_EQ(graph_comgraph_count(), 1);
    EXPECT_EQ(graph_comgraph_type(1), 269);
    // Shaded between x = -1 and x = 2 (y = 0.4 at x = 2 is 7 rows), nothing beside the bounds.
    EXPECT_GE(shaded_at(1.9), 3);
    EXPECT_GE(shaded_at(-0.9), 1);
    EXPECT_EQ(shaded_at(2.2), 0);
    EXPECT_EQ(shaded_at(-1.2), 0);
    std::vector<uint8_t> forward(graph_planes, graph_planes + 2 * GRAPH_PLANE_BYTES);

    fresh();
    r = run_program((std::string(WINDOW) + "Graph Integral X^2/10,2,-1").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(comobcd(1), -1);
    EXPECT_EQ(comobcd(2), 2);
    EXPECT_NEAR(comobcd(0), 0.3, 1e-12);
    EXPECT_EQ(std::memcmp(forward.data(), graph_planes, forward.size()), 0);
}

// P(t) shades left of t, R(t) right of it, Q(t) between 0 and t (a missing bracket is closed); the
// probability goes to COMOBCD 0 and the window is preset 371 (Xmin -3.2).
TEST_F(ProgDrawResult, ProbabilityGraphsShadeTheirSide) {
    struct Case {
        const char* program;
        uint8_t mode;
        double p;
        double shaded;    // an x inside the area
        double unshaded;  // an x outside it
    };
    const Case cases[] = {
        {"Graph Y=ProbP(1)", 16, 0.841344746068543, -0.5, 1.5},
        {"Graph Y=ProbQ(1.5", 17, 0.433192798731142, 1.2, -0.5},
        {"Graph Y=ProbR(1)", 18, 0.158655253931457, 1.5, 0.5},
    };

    for (const Case& c : cases) {
        fresh();
        const ProgRunResult r = run_program((std::string(WINDOW) + c.program).c_str());
        ASSERT_EQ(r.ok, 1) << c.program << " " << static_cast<int>(r.error);
        EXPECT_EQ(graph_grpmode_read(), c.mode) << c.program;
        EXPECT_NEAR(comobcd(0), c.p, 1e-10) << c.program;
        EXPECT_EQ(window(VWIN_XMIN), -3.2) << c.program;
        EXPECT_EQ(graph_comgraph_type(1), 4356) << c.program;
        EXPECT_GT(shaded_at(c.shaded), 10) << c.program;
        EXPECT_EQ(shaded_at(c.unshaded), 0) << c.program;
    }
    // Any other expression is a plain graph of X.
    fresh();
    const ProgRunResult r = run_program((std::string(WINDOW) + "Graph Y=ProbP(1)+X").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PROGRAM);
    EXPECT_EQ(graph_comgraph_type(1), 268);
}

// The kind of the results kept in the result variables (STATV0's header) and its first element,
// the probability.
int32_t kept_kind() {
    int32_t kind = 0;
    uint8_t first = 0, second = 0;
    (void)item_stat_results_kind(kind, first, second);
    return kind;
}
double kept_probability() {
    CalcValue v{};
    if (item_list_read_pair(v, ITEM_LIST_CODE_STATV, 0, 1) != 0) return -1;
    return to_double(value_real_part(v));
}

// The probabilities against their closed forms and tables; the results stored in the statistics
// result variables (through the STAT store) and COMOBCD, the bounds in z or t.
TEST_F(ProgDrawResult, DistributionGraphsComputeTheirProbability) {
    struct Case {
        const char* program;
        uint8_t mode;
        int32_t kind;  // of the kept results
        double p, low, up;
        double xmin;  // the preset's Xmin
    };
    const Case cases[] = {
        {"DrawDistNorm -1,1", 19, STAT_SCREEN_NORMAL_CD, 0.6826894921, -1, 1, -4.4},
        {"DrawDistNorm -1,3,2,1", 19, STAT_SCREEN_NORMAL_CD, 0.6826894921, -1, 1, -4.4},
        {"DrawDistT -2,2,5", 20, STAT_SCREEN_T_CD, 0.8980605212, -2, 2, -3.2},
        {"DrawDistChi 0,3,2", 21, STAT_SCREEN_CHI_CD, 0.7768698399, 0, 3, -1.5},  // 1 - e^-1.5
        {"DrawDistF 0,2,2,2", 22, STAT_SCREEN_F_CD, 0.6666666667, 0, 2, -0.5},    // x / (1 + x)
    };
    for (const Case& c : cases) {
        fresh();
        const ProgRunResult r = run_program((std::string(WINDOW) + c.program).c_str());
        ASSERT_EQ(r.ok, 1) << c.program << " " << static_cast<int>(r.error);
        EXPECT_EQ(graph_grpmode_read(), c.mode) << c.program;
        EXPECT_NEAR(comobcd(0), c.p, 1e-10) << c.program;
        EXPECT_NEAR(comobcd(1), c.low, 1e-12) << c.program;
        EXPECT_NEAR(comobcd(2), c.up, 1e-12) << c.program;
        EXPECT_EQ(window(VWIN_XMIN), c.xmin) << c.program;
        EXPECT_EQ(kept_kind(), c.kind) << c.program;
        EXPECT_NEAR(kept_probability(), c.p, 1e-10) << c.program;
    }

    // The standard normal curve with -1..1 shaded.
    fresh();
    ProgRunResult r = run_program("DrawDistNorm -1,1");
    ASSERT_EQ(r.ok, 1);
    EXPECT_GT(shaded_at(0), 50);
    EXPECT_GT(shaded_at(-0.9), 30);
    EXPECT_EQ(shaded_at(1.5), 0);
    EXPECT_EQ(shaded_at(-1.2), 0);
}

TEST_F(ProgDrawResult, DistributionWindows) {
    // With SystemState byte 32 set the program's V-Window stays.
    system_state.keep_vwin = 1;
    ProgRunResult r = run_program((std::string(WINDOW) + "DrawDistNorm -1,1").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(window(VWIN_XMIN), -10);
    EXPECT_EQ(window(VWIN_YMAX), 5);

    // Chi-square with 4 degrees of freedom: Xmax 1.5·4 + 8.5, the peak p = ChiPD(2,4) = e^-1/2
    // gives Ymin -p/2 and Ymax 1.1·p.
    fresh();
    r = run_program("DrawDistChi 1,3,4");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    const double p = std::exp(-1.0) / 2;
    EXPECT_NEAR(window(VWIN_XMAX), 14.5, 1e-12);
    EXPECT_NEAR(window(VWIN_YMIN), -p / 2, 1e-12);
    EXPECT_NEAR(window(VWIN_YMAX), 1.1 * p, 1e-12);
    EXPECT_NEAR(window(VWIN_XDOT), (14.5 + 1.5) / 378, 1e-12);
    // Two degrees of freedom keep the preset.
    fresh();
    r = run_program("DrawDistChi 1,3,2");
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(window(VWIN_XMAX), 11.5);

    // F(2,2) has the density 1/(1+x)², which falls to a hundredth of its peak at x = 9: Xmax 9.
    // F(10,20) peaks at 0.8·20/22 and is gone long before x = 6.
    fresh();
    r = run_program("DrawDistF 0,2,2,2");
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(window(VWIN_XMAX), 9);
    EXPECT_EQ(window(VWIN_YMAX), 1.1);
    fresh();
    r = run_program("DrawDistF 0,2,10,20");
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(window(VWIN_XMAX), 6);
    EXPECT_GT(window(VWIN_YMAX), 0.8);
    EXPECT_LT(window(VWIN_YMAX), 1.0);
}

// Graph commands after a result keep the recorded commands; the replayed density commands draw
// the normal density through its native routine.
TEST_F(ProgDrawResult, ReplayedDensityUsesTheNativeCurve) {
    const ProgRunResult r =
        run_program((std::string(WINDOW) + "Graph Y=ProbP(1)\nGraph Y=X").c_str());
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PROGRAM);
    GraphFuncTable table{};
    ASSERT_EQ(graph_comgraph_entries_build(table), 2);
    EXPECT_EQ(table.entries[1].flags, 4356u);
    EXPECT_EQ(table.native[table.entries[1].expr].of_x, graph_normal_pdf_point);
    GraphContext ctx{};
    BcdNumber y{};
    ASSERT_EQ(graph_normal_pdf_point(BcdNumber{}, y, ctx, 0), 0);
    EXPECT_NEAR(to_double(y), 0.398942280401432, 1e-15);
}

}  // namespace
