// The result of Graph ∫, Graph Y=P(, DrawDistNorm, Tangent and Normal on the graph screen of a
// program, through the headless calculator: at a display wait the values show over the graph
// until a key ends them (the arrow keys do not over a distribution graph); at the program's end
// only the graph shows. PNGs go to the build folder for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/program/tests/program_a_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

// Display rectangles of the readouts: the lower line (the value) and the upper line (the
// bounds) at the left, the upper line at the right.
struct Area {
    int32_t x1, y1, x2, y2;
};
constexpr Area LOWER_LEFT = {0, 198, 150, 213};
constexpr Area UPPER_LEFT = {0, 174, 150, 189};
constexpr Area UPPER_RIGHT = {200, 174, 342, 189};  // right of the y axis labels

class ProgGraphResult : public ProgramAFixture {
  protected:
    ProgGraphResult() : ProgramAFixture("qel_prog_result_") {}
    void run(const std::string& body) {
        ASSERT_TRUE(store_program("A", body));
        ASSERT_TRUE(calc->type("F1"));
    }
    void shot(const std::string& name) {
        calc->save_png(test_output_path("prog_result_" + name + ".png"));
    }
    // Black text pixels in the area.
    int ink(const Area& a) const {
        return headless_count(*calc, a.x1, a.y1, a.x2, a.y2, disp_palette_color(COLOR_BLACK));
    }
};

// ∫ from -30 to 60 of X²/100 (bounds given the other way round): the value and the bounds show
// at the wait; an arrow key ends the display and scrolls the graph; EXE goes on.
TEST_F(ProgGraphResult, IntegralAtADisplayWait) {
    run("ViewWindow -100,100,10,-10,40,10\n0->A\nGraph Integral X^2/100,60,-30Disps1->A");
    shot("integral");
    EXPECT_GT(ink(LOWER_LEFT), 30);   // "∫dx=630"
    EXPECT_GT(ink(UPPER_LEFT), 30);   // "LOWER=-30"
    EXPECT_GT(ink(UPPER_RIGHT), 30);  // "UPPER=60"
    ASSERT_TRUE(calc->type("RIGHT"));
    shot("integral_right");
    EXPECT_LT(ink(LOWER_LEFT), 10);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

// With the function labels on, the result display shows the label of the graph it belongs to at
// the top of the graph area, in the graph's colour.
TEST_F(ProgGraphResult, ResultDisplayShowsTheLabelOfItsGraph) {
    system_state.func_label = 0;
    run("ViewWindow -100,100,10,-10,40,10\n0->A\nGraph Integral X^2/100,60,-30Disps1->A");
    shot("integral_label");
    EXPECT_GT(headless_count(*calc, 0, 27, 120, 41, disp_palette_color(COLOR_BLUE)), 20);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

TEST_F(ProgGraphResult, ProbabilityAtADisplayWait) {
    run("0->A\nGraph Y=ProbP(1)Disps1->A");
    shot("probability");
    EXPECT_GT(ink(LOWER_LEFT), 30);  // "P(t)=0.8413447461"
    ASSERT_TRUE(calc->type("EXE"));  // ends the display, then the graph goes on
    EXPECT_EQ(variable('A'), 1);
}

// DrawDistNorm: "P=", "z:Low=" and "z:Up=" at the wait, kept through the arrow keys; at the
// program's end the graph alone.
TEST_F(ProgGraphResult, DistributionAtAWaitAndAtTheEnd) {
    run("0->A\nDrawDistNorm -1,1Disps1->A");
    shot("dist_norm_wait");
    const int lower = ink(LOWER_LEFT);
    EXPECT_GT(lower, 30);
    EXPECT_GT(ink(UPPER_LEFT), 30);
    EXPECT_GT(ink(UPPER_RIGHT), 20);
    ASSERT_TRUE(calc->type("LEFT DOWN"));
    EXPECT_EQ(ink(LOWER_LEFT), lower);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
    EXPECT_EQ(graph_comgraph_count(), 0);  // leaving the distribution graph drops its command
    ASSERT_TRUE(calc->type("EXIT EXIT"));  // the text screen, then the list

    run("DrawDistNorm -1,1");
    shot("dist_norm_end");
    EXPECT_LT(ink(LOWER_LEFT), 10);
    EXPECT_LT(ink(UPPER_RIGHT), 10);
}

// Graph function 1 := the expression (readable program text) of the type; a parametric one is
// given as its two parts.
void store_function(uint16_t type, const char* expression, const char* second = nullptr) {
    std::string text = program_tokens(expression).c_str();
    if (second != nullptr) {
        text += static_cast<char>(GFUNC_PARAM_SEPARATOR) + program_tokens(second);
    }
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(text.c_str()), 1), 0);
    ASSERT_EQ(gfunc_type_write(1, type), 0);
}

// The pixels of a display rectangle, row by row.
std::vector<uint16_t> pixels(const HeadlessCalculator& calc, const Area& a) {
    std::vector<uint16_t> out;
    for (int32_t y = a.y1; y <= a.y2; ++y) {
        for (int32_t x = a.x1; x <= a.x2; ++x) out.push_back(calc.pixel(x, y));
    }
    return out;
}

// The rightmost column with black ink in the area, -1 for none.
int32_t last_ink_column(const HeadlessCalculator& calc, const Area& a) {
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    for (int32_t x = a.x2; x >= a.x1; --x) {
        for (int32_t y = a.y1; y <= a.y2; ++y) {
            if (calc.pixel(x, y) == black) return x;
        }
    }
    return -1;
}

// The point and the equation of the line at a display wait. With Y1 = X² at x = 1 the point is
// (1, 1); the tangent reads "Y=2X-1", the normal the longer "Y=-0.5X+1.5" over the same point.
// The parametric twin X = T, Y = T² at T = 1 has the same point and the same tangent, so its
// readouts are the same pixels. EXE ends the display and the graph, and the program goes on.
TEST_F(ProgGraphResult, TangentAndNormalAtADisplayWait) {
    constexpr Area LOWER_BAND = {0, 192, 383, 215};
    constexpr Area EQUATION = {0, 174, 120, 189};
    store_function(GFUNC_TYPE_Y, "X^2");
    run("Cls\n0->A\nTangent GraphY 1,1Disps1->A");
    shot("tangent");
    EXPECT_GT(ink(LOWER_LEFT), 10);            // "X=1"
    EXPECT_GT(ink({192, 198, 300, 213}), 10);  // "Y=1"
    EXPECT_GT(ink(EQUATION), 30);              // "Y=2X-1"
    EXPECT_EQ(ink({200, 174, 383, 189}), 0);   // no slope readout at the right
    const std::vector<uint16_t> tangent_band = pixels(*calc, LOWER_BAND);
    const std::vector<uint16_t> tangent_equation = pixels(*calc, EQUATION);
    const int32_t tangent_end = last_ink_column(*calc, EQUATION);
    ASSERT_TRUE(calc->type("EXE"));  // ends the display, then the graph goes on
    EXPECT_EQ(variable('A'), 1);
    ASSERT_TRUE(calc->type("EXIT EXIT"));

    run("Cls\n0->A\nNormal GraphY 1,1Disps1->A");
    shot("normal");
    EXPECT_EQ(pixels(*calc, LOWER_BAND), tangent_band);  // the same point
    EXPECT_GT(last_ink_column(*calc, EQUATION), tangent_end + 20);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
    ASSERT_TRUE(calc->type("EXIT EXIT"));

    store_function(GFUNC_TYPE_PARAM, "T", "T^2");
    run("Cls\n0->A\nTangent GraphXt 1,1Disps1->A");
    shot("tangent_parametric");
    EXPECT_EQ(pixels(*calc, LOWER_BAND), tangent_band);
    EXPECT_EQ(pixels(*calc, EQUATION), tangent_equation);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
}

// An arrow key ends the line's readout and acts on the graph; at the program's end the graph
// shows without the readout.
TEST_F(ProgGraphResult, TangentReadoutLeftByAnArrowAndNotShownAtTheEnd) {
    store_function(GFUNC_TYPE_Y, "X^2");
    run("Cls\n0->A\nTangent GraphY 1,1Disps1->A");
    ASSERT_GT(ink(LOWER_LEFT), 10);
    ASSERT_TRUE(calc->type("RIGHT"));
    shot("tangent_right");
    EXPECT_LT(ink(LOWER_LEFT), 10);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('A'), 1);
    ASSERT_TRUE(calc->type("EXIT EXIT"));

    run("Tangent GraphY 1,1");
    shot("tangent_end");
    EXPECT_LT(ink(LOWER_LEFT), 10);
    EXPECT_LT(ink({0, 174, 120, 189}), 10);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
}

}  // namespace
