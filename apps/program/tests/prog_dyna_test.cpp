// DrawDyna in programs: its refusals and errors, the coefficient letter it takes, and a whole
// play under a headless host, whose simulated clock tells how many frames were shown. The screens
// it shows are tested through the headless calculator
// (apps/program/tests/prog_dyna_screen_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "storage/graph/dyna_cond.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_folders.h"

namespace {

class ProgDyna : public ProgTest {
  protected:
    void SetUp() override {
        ProgTest::SetUp();
        graph_planes_reset();
    }
};

// Graph function n := Y= the expression, selected for Vave Durar.
void store_dyna_function(int n, const char* expression) {
    const std::string text = program_tokens(expression);
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(text.c_str()), n), 0);
    ASSERT_EQ(gfunc_type_write(n, GFUNC_TYPE_Y), 0);
    ASSERT_EQ(gfunc_flag_set(n, 1, GFUNC_SELECT_DYNA), 0);
}

bool cond_exists() {
    uint32_t size = 0;
    return mcs_find_in_folder("@DYNA", "COND", size) == MCS_OK;
}

TEST_F(ProgDyna, RefusalsAndErrors) {
    struct Case {
        const char* function;  // Y1 selected for Vave Durar, or null for none
        const char* program;
        uint8_t error;
    };
    const Case cases[] = {
        {"AX+B", "Red DrawDyna", CALC_ERR_SYNTAX},
        {"AX+B", "SketchThick DrawDyna", CALC_ERR_SYNTAX},
        {"AX+B", "DrawDyna 1", CALC_ERR_SYNTAX},
        {nullptr, "DrawDyna", CALC_ERR_INVALID_SETTING},  // nothing selected
        {"X^2", "DrawDyna", CALC_ERR_NO_VARIABLE},        // no coefficient letter
        {"AX+B", "0->D pitch\nDrawDyna", CALC_ERR_INVALID_SETTING},
        {"AX+B", "-1->D pitch\nDrawDyna", CALC_ERR_INVALID_SETTING},
        {"AX+B", "0.01->D pitch\nDrawDyna", CALC_ERR_MEMORY},  // 401 frames
        {"AX+B,[B=1,2]", "DrawDyna", CALC_ERR_INVALID_GRAPH_TYPE},
    };
    for (const Case& c : cases) {
        reset_calculator_state();
        if (c.function != nullptr) store_dyna_function(1, c.function);
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.ok, 0) << c.program;
        EXPECT_EQ(r.error, c.error) << c.program;
    }
}

// D Var names a letter the selected functions do not hold: the first letter met takes its place,
// and the speed becomes Normal, before the range is looked at.
TEST_F(ProgDyna, LetterNotUsedBecomesTheFirstLetterMet) {
    store_dyna_function(1, "AX+B");
    const ProgRunResult r = run_program("D Var C\n0.01->D pitch\nDrawDyna");
    EXPECT_EQ(r.error, CALC_ERR_MEMORY);
    DynaCond cond{};
    ASSERT_EQ(dyna_cond_read(cond), 0);
    EXPECT_EQ(cond.letter, 1);  // A
    EXPECT_EQ(cond.speed, DYNA_SPEED_NORMAL);

    // A letter that is used stays.
    reset_calculator_state();
    store_dyna_function(1, "AX+B");
    (void)run_program("D Var B\n0->D pitch\nDrawDyna");
    ASSERT_EQ(dyna_cond_read(cond), 0);
    EXPECT_EQ(cond.letter, 2);
}

// Y=AX over a window of one unit a pixel (x is plane column 192 + x, y plane row 96 - y).
TEST_F(ProgDyna, PlaysTenPassesAndLeavesAPlainGraph) {
    system_state.dyna_locus = 0;
    system_state.dyna_type = 0;  // would play without end
    store_dyna_function(1, "AX");
    ASSERT_FALSE(cond_exists());
    // A host for this test alone (the program's keys go to it), on the program fixture; the screen
    // tests' fixture would attach one to every test of the suite.
    HeadlessHost host;
    status_display_mode = 0;
    const ProgRunResult r =
        run_program_with_keys("ViewWindow -189,189,1,-93,93,1\nDrawDyna", {}, host);
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    // The screen is left in its plain colour mode at the next key wait.
    EXPECT_EQ(status_display_mode, STATUS_DISPLAY_MODE_PENDING);
    // Five frames (1..5 by 1), each pass 0 1 2 3 4 4 3 2 1 0, ten passes, 500 ms after each.
    EXPECT_EQ(host.clock_ms(), 10u * 10u * 500u);
    EXPECT_EQ(system_state.dyna_type, 1);
    DynaCond cond{};
    ASSERT_EQ(dyna_cond_read(cond), 0);  // made with the defaults
    EXPECT_EQ(cond.letter, 1);
    EXPECT_EQ(cond.speed, DYNA_SPEED_NORMAL);
    EXPECT_TRUE(variable_is('A', "1"));  // the frame shown last
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
    // The first plane holds the last frame, the second the locus of all five.
    const uint8_t* second = graph_planes + GRAPH_PLANE_BYTES;
    for (int a = 1; a <= 5; ++a) {
        EXPECT_EQ(graph_plane_get_pixel(96 - 10 * a, 202, graph_planes) != GRAPH_TRANSPARENT,
                  a == 1)
            << a;
        EXPECT_NE(graph_plane_get_pixel(96 - 10 * a, 202, second), GRAPH_TRANSPARENT) << a;
    }
}

}  // namespace
