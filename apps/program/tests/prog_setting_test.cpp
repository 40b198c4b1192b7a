// Setting commands, Rnd and the communication commands in programs.
#include "apps/program/prog_setting.h"

#include <gtest/gtest.h>

#include <string>

#include "apps/graph/store/graph_funcs.h"
#include "apps/program/tests/prog_test_support.h"
#include "storage/list_items.h"
#include "sysui/base/system_state.h"

namespace {

using ProgSettings = ProgTest;
using ProgCommunication = ProgTest;

TEST_F(ProgSettings, DisplayFormat) {
    const struct {
        uint8_t before;
        const char* program;
        uint8_t after;
        uint8_t error;
    } cases[] = {
        {0x23, "Norm ", 0x00, 0},
        {0x00, "Norm ", 0x10, 0},
        {0x80, "Norm ", 0x90, 0},
        {0x10, "Norm 1", 0x00, 0},
        {0x00, "Norm 3", 0x00, CALC_ERR_INVALID_TYPE},
        {0x80, "Fix 5", 0xA5, 0},
        {0x00, "Sci 2", 0x32, 0},
        {0x00, "Fix A", 0x00, CALC_ERR_INVALID_TYPE},
        {0x25, "Eng", 0xA5, 0},
        {0xA5, "EngOff", 0x25, 0},
        {0x25, "EngOn", 0xA5, 0},
    };
    for (const auto& c : cases) {
        system_state.display_format = c.before;
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
        EXPECT_EQ(system_state.display_format, c.after) << c.program;
    }
}

TEST_F(ProgSettings, SetupBytesAndTheirRefusals) {
    const struct {
        const char* program;
        uint8_t SystemState::*field;
        uint8_t value;
    } cases[] = {
        {"Rad", &SystemState::angle_unit, 1},
        {"Gra", &SystemState::angle_unit, 2},
        {"GridLine", &SystemState::grid, 3},
        {"AxesScale", &SystemState::axes, 3},
        {"a+bi", &SystemState::complex_mode, 1},
        {"re^Theta", &SystemState::complex_mode, 2},
        {"G-Plot", &SystemState::draw_type, 1},
        {"X<=Type", &SystemState::func_type, 11},
        {"File4", &SystemState::list_file, 4},
        {"SimplifyMan", &SystemState::simplify_setting, 1},
        {"PeriodsSemi", &SystemState::periods, 1},
        {"DateMode360", &SystemState::date_mode, 1},
        {"PmtEnd", &SystemState::payment_timing, 1},
        {"SigmadispOff", &SystemState::sigma_display, 1},
        {"S-L-Thin", &SystemState::sketch_line, 4},
        {"Plot/Line-Color Red ", &SystemState::sketch_colour, 4},
    };
    for (const auto& c : cases) {
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, 0) << c.program;
        EXPECT_EQ(system_state.*c.field, c.value) << c.program;
    }
    // A setting command takes nothing after it; the base commands only in a Base-N program.
    EXPECT_EQ(run_program("Rad 1").error, CALC_ERR_SYNTAX);
    EXPECT_EQ(run_program("&H").error, CALC_ERR_SYNTAX);
    EXPECT_EQ(run_program("Scatter").error, CALC_ERR_SYNTAX);
    EXPECT_EQ(run_program("ThickG ").error, CALC_ERR_SYNTAX);
    EXPECT_EQ(run_program("ThickG Subscriptn").error, CALC_ERR_INVALID_TYPE);
    ASSERT_TRUE(store_program("MAIN", "&H", true));
    system_state.base_n_mode = 9;
    EXPECT_EQ(run_program_stored().error, 0);
    EXPECT_EQ(system_state.base_n_mode, 15);
    system_state.base_n_mode = 0;
}

TEST_F(ProgSettings, RecursionTypes) {
    system_state.recursion_type = 0;
    EXPECT_EQ(run_program("an+1Type\nSel a1\nan+2Type").error, 0);
    EXPECT_EQ(system_state.recursion_type, 4);
    EXPECT_EQ(run_program("Sel a0").error, 0);
    EXPECT_EQ(system_state.recursion_type, 3);
}

TEST_F(ProgSettings, SelectionsOfGraphFunctions) {
    const uint8_t y_text[] = {'X', 0};
    ASSERT_EQ(gfunc_expr_write(y_text, 1), 0);
    ASSERT_EQ(gfunc_type_write(1, GFUNC_TYPE_Y), 0);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_GRAPH), 0);
    ASSERT_EQ(gfunc_expr_write(y_text, 3), 0);
    ASSERT_EQ(gfunc_type_write(3, 3 * 256 + 2), 0);  // an X= function
    EXPECT_EQ(run_program("G SelOff ").error, 0);
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_GRAPH), 0);
    EXPECT_EQ(run_program("D SelOn 3").error, 0);
    EXPECT_EQ(gfunc_flag_test(3, GFUNC_SELECT_DYNA), 0);
    EXPECT_EQ(run_program("D SelOn 1").error, 0);
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_DYNA), 1);
    EXPECT_EQ(run_program("ThickG 1").error, 0);
    EXPECT_EQ(gfunc_style_read(1), 3);
    EXPECT_EQ(run_program("T SelOn 21").error, CALC_ERR_DOMAIN);
}

TEST_F(ProgSettings, RndRoundsTheAnswerByTheFormat) {
    system_state.display_format = 0x22;  // Fix 2
    const ProgRunResult r = run_program("2/3\nRnd");
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(variable_is(0xC0, "0.67"));
    system_state.display_format = 0x00;
}

TEST_F(ProgCommunication, NoPartnerAnswers) {
    const struct {
        const char* program;
        uint8_t error;
    } cases[] = {
        {"Send(A)", CALC_ERR_COM},
        {"Send(A", CALC_ERR_COM},
        {"Send(A) 1", CALC_ERR_SYNTAX},
        {"Send(List 0)", CALC_ERR_INVALID_TYPE},
        {"Receive(Mat B)", CALC_ERR_COM},
        {"OpenComport38k", 0},
        {"CloseComport38k", 0},
        {"OpenComport38k 1", CALC_ERR_SYNTAX},
        {"Send38k [[1]]", CALC_ERR_SYNTAX},
        {"Receive38k A", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run_program(c.program).error, c.error) << c.program;
    EXPECT_EQ(run_program("Send38k 5:Ans+1->B").error, 0);
    EXPECT_TRUE(variable_is('B', "6"));
}

TEST_F(ProgCommunication, ExamModeRefusesEveryCommand) {
    exam_state.store(1);
    for (const char* program : {"Send(A)", "Receive(A)", "Send38k 5", "Receive38k A",
                                "OpenComport38k", "CloseComport38k"}) {
        EXPECT_EQ(run_program(program).error, CALC_ERR_EXAM_MODE) << program;
    }
    exam_state.store(0);
}

}  // namespace
