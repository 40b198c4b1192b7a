// The statistics setting commands of programs: S-Gph1..3 with their lists, marks, colour links
// and colours, D Var, and the statistics calculations with their results and their result
// page.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "apps/program/prog_stat.h"
#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "eval/token_cursor.h"
#include "eval/value_text.h"
#include "storage/graph/dyna_cond.h"
#include "storage/list_items.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "testsupport/app_profiles.h"
#include "testsupport/lcd_png.h"
#include "testsupport/test_output.h"
#include "value/alpha_read.h"

namespace {

using ProgStat = ProgTest;

struct Conditions {
    uint8_t graph[STATGRAPH_BYTES] = {};
    uint8_t extended[STATGRAPH_EXT_BYTES] = {};
    uint16_t field(int slot, int f) const {
        uint16_t v = 0;
        std::memcpy(&v, graph + STATGRAPH_RECORD_BYTES * slot + 2 * f, sizeof v);
        return v;
    }
    uint8_t ext(int slot, int byte) const {
        return extended[STATGRAPH_EXT_RECORD_BYTES * slot + byte];
    }
};

Conditions conditions() {
    Conditions c;
    EXPECT_EQ(item_statgraph_condex_read(c.graph, c.extended), ITEM_STAT_COND_OK);
    return c;
}

::testing::AssertionResult result_is(uint16_t code, const char* expected) {
    CalcValue v{};
    if (item_stat_result_get(code, v) < 0) {
        return ::testing::AssertionFailure() << "no result " << code;
    }
    CalcValue e{};
    value_from_text(expected, e);
    BcdNumber diff{};
    number_binop(value_real_part(e), diff, NUMOP_SUB, value_real_part(v));
    CalcValue t{};
    value_from_text("1E-9", t);
    BcdNumber magnitude{};
    number_unop(magnitude, NUMOP_ABS, diff);
    if (value_error_code(v) == 0 &&
        number_compare_tri(magnitude, value_real_part(t)) != ORDER_GREATER) {
        return ::testing::AssertionSuccess();
    }
    char text[VALUE_TEXT_SIZE] = {};
    value_to_text(v, text);
    return ::testing::AssertionFailure()
           << "result " << code << " is " << text << ", not " << expected;
}

uint16_t result_error(uint16_t code) {
    CalcValue v{};
    if (item_stat_result_get(code, v) < 0) return 0xFFFF;
    return value_error_code(v);
}

constexpr const char* LISTS = "{1,2,3,4,5}->List 1\n{3,5,7,9,11}->List 2\n{1,2,3,4,5,6}->List 3\n";

TEST_F(ProgStat, GraphSettingsAndTheirArguments) {
    ASSERT_EQ(run_program("S-Gph1 DrawOn").ok, 1);
    Conditions c = conditions();
    EXPECT_EQ(c.field(1, 0), 1);  // drawn
    EXPECT_EQ(c.field(1, 1), 1);  // the default type and lists stay
    EXPECT_EQ(c.field(1, 2), 1);
    EXPECT_EQ(c.field(1, 3), 2);

    ASSERT_EQ(run_program("S-Gph2 DrawOff,Scatter,List1,List2,1,Cross").ok, 1);
    c = conditions();
    EXPECT_EQ(c.field(2, 0), 0);
    EXPECT_EQ(c.field(2, 1), 1);
    EXPECT_EQ(c.field(2, 2), 1);
    EXPECT_EQ(c.field(2, 3), 2);
    EXPECT_EQ(c.field(2, 4), 0);
    EXPECT_EQ(c.field(2, 5), 1);

    ASSERT_EQ(run_program("S-Gph3 DrawOn,Scatter,List4,List5,List 6,Dot").ok, 1);
    ASSERT_EQ(run_program("S-Gph3 DrawOn,MedBox,List3,,1").ok, 1);
    c = conditions();
    EXPECT_EQ(c.field(3, 1), 6);  // with outliers
    EXPECT_EQ(c.field(3, 2), 3);
    EXPECT_EQ(c.field(3, 4), 6);  // the empty frequency keeps List 6

    ASSERT_EQ(run_program("S-Gph1 DrawOn,Pie,List2,DisplayData,List 4").ok, 1);
    ASSERT_EQ(run_program("S-Gph2 DrawOn,Bar,List1,None,List3,StickHoriz").ok, 1);
    c = conditions();
    EXPECT_EQ(c.field(1, 1), 30);
    EXPECT_EQ(c.ext(1, 8), 2);
    EXPECT_EQ(c.ext(1, 10), 1);
    EXPECT_EQ(c.ext(1, 12), 4);
    EXPECT_EQ(c.field(2, 1), 31);
    EXPECT_EQ(c.ext(2, 1), 1);
    EXPECT_EQ(c.ext(2, 2), 1);
    EXPECT_EQ(c.ext(2, 4), 0);
    EXPECT_EQ(c.ext(2, 6), 3);
}

TEST_F(ProgStat, GraphSettingErrorsStoreNothing) {
    expect_errors({
        {"S-Gph1 DrawOn,,Scatter", CALC_ERR_SYNTAX},
        {"S-Gph1 Scatter", CALC_ERR_SYNTAX},
        {"S-Gph1 DrawOn,Scatter,List1,List2,2", CALC_ERR_INVALID_TYPE},
        {"S-Gph1 DrawOn,Scatter,List1,List2,1,Cross,", CALC_ERR_SYNTAX},
        {"S-Gph1 DrawOn,Scatter,List1,List2,1,Cross,ColorLinkOn", CALC_ERR_SYNTAX},
        {"S-Gph1 DrawOn,Hist,List1,1,ColorLinkX&Freq,Red ", CALC_ERR_SYNTAX},
        {"S-Gph1 DrawOn,Linear,List1,List2,1,ColorAuto ", CALC_ERR_SYNTAX},
        {"S-Gph1 DrawOn,Scatter,List1,None", CALC_ERR_SYNTAX},
    });
    reset_calculator_state();
    ASSERT_EQ(run_program("S-Gph1 DrawOff").ok, 1);
    EXPECT_NE(run_program("S-Gph1 DrawOn,Scatter,List 9,List2,1,Cross,ColorLinkOn").ok, 1);
    EXPECT_EQ(conditions().field(1, 0), 0);  // the failed statement stored nothing
}

TEST_F(ProgStat, ColourArguments) {
    const std::string hist = "S-Gph1 DrawOn,Hist,List1,1,ColorLinkOff,";
    const std::string pie = "S-Gph1 DrawOn,Pie,List1,Display%,None,";
    const std::string bar = "S-Gph1 DrawOn,Bar,List1,None,None,StickLength,ColorLinkOff,";
    const std::string medbox = "S-Gph1 DrawOn,MedBox,List1,1,";
    struct Byte {
        int at;
        uint8_t mask;
        uint8_t value;
    };
    const struct {
        std::string program;
        uint8_t error;
        std::vector<Byte> bytes;  // of the extended record of slot 1
    } cases[] = {
        {hist + "Blue ColorLighter ,ColorClr ",
         0,
         {{28, 0xF0, 0x10}, {29, 0x03, 0x01}, {30, 0x0F, 1}}},
        {hist + "Red Blue ", 0, {{28, 0xF0, 0x40}, {29, 0xF0, 0x10}, {30, 0x0F, 0}}},
        {hist + "Red ColorLighter Blue ", CALC_ERR_SYNTAX, {}},
        {hist + "Red ,,Blue ", 0, {{28, 0xF0, 0x40}, {29, 0xF0, 0x10}}},
        {hist + "ColorAuto ", 0, {{28, 0xF0, 0xD0}, {29, 0x02, 0x02}}},
        {pie + "ColorLinkOff,Red ,,Blue ", CALC_ERR_SYNTAX, {}},
        {pie + "ColorLinkOff,Red ,Blue ", 0, {{20, 0xF0, 0x40}, {21, 0xF0, 0x10}}},
        {pie + "ColorLinkOn,Red ", CALC_ERR_SYNTAX, {}},
        {pie + "ColorLinkOn,,Blue ", 0, {{16, 0xFF, 0x11}, {21, 0xF0, 0x10}}},
        {bar + "Red ColorLighter Blue ", 0, {{22, 0xF0, 0x40}, {23, 0xF1, 0x11}}},
        {bar + "Red Blue ", CALC_ERR_SYNTAX, {}},
        {bar + "Black Red ", 0, {{22, 0xF0, 0x00}, {23, 0xF0, 0x40}}},
        {bar + "Red ,Blue ,Green ,Cyan ,Yellow ,ColorClr ",
         0,
         {{22, 0xF0, 0x40},
          {23, 0xF0, 0x10},
          {24, 0xF0, 0x20},
          {25, 0xF0, 0x30},
          {26, 0xF0, 0x60},
          {28, 0x0F, 0x01}}},
        {bar + "Red ,Blue ,Green ,Cyan ,Yellow ,ColorClr ,", CALC_ERR_SYNTAX, {}},
        {medbox + "Red ,,Blue ,ColorAuto ColorLighter ",
         0,
         {{18, 0x0F, 0x04}, {19, 0x0F, 0x01}, {20, 0x03, 0x03}}},
        {medbox + "Red ,,Blue ,ColorAuto ColorLighter ,", CALC_ERR_SYNTAX, {}},
        {medbox + "Red Blue ", CALC_ERR_SYNTAX, {}},
        {"S-Gph1 DrawOn,Scatter,List1,List2,1,Dot,ColorLinkOff,ColorAuto ", 0, {{17, 0x2F, 0x2D}}},
        {"S-Gph1 DrawOn,Scatter,List1,List2,1,Dot,ColorLinkOnlyX", 0, {{16, 0xFF, 0x21}}},
        {"S-Gph1 DrawOn,Linear,List1,List2,1,Magenta ", 0, {{17, 0x0F, 0x05}}},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
        if (c.error != 0) continue;
        const Conditions got = conditions();
        for (const Byte& b : c.bytes) {
            EXPECT_EQ(got.ext(1, b.at) & b.mask, b.value) << c.program << " byte " << b.at;
        }
    }
    // The sixth byte of the Bar case above is the cleared flag of the third data set.
}

// Where a syntax error in the colour arguments is reported: behind the cursor the run stops at.
// The types with one colour or ColorAuto report it at the colour itself, the others at the
// token that does not belong.
TEST_F(ProgStat, ColourSyntaxErrorPosition) {
    const struct {
        std::string line;
        std::string up_to_error;  // the text up to and with the token the error is reported at
    } cases[] = {
        {"S-Gph1 DrawOn,Scatter,List1,List2,1,Dot,ColorLinkOff,Red Blue ",
         "S-Gph1 DrawOn,Scatter,List1,List2,1,Dot,ColorLinkOff,Red "},
        {"S-Gph1 DrawOn,xyLine,List1,List2,1,Dot,ColorLinkOff,ColorAuto ,",
         "S-Gph1 DrawOn,xyLine,List1,List2,1,Dot,ColorLinkOff,ColorAuto "},
        {"S-Gph1 DrawOn,Linear,List1,List2,1,Magenta Blue ",
         "S-Gph1 DrawOn,Linear,List1,List2,1,Magenta Blue "},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        ASSERT_EQ(run_program(LISTS).ok, 1);
        const std::string tokens = program_tokens(c.line);
        const uint8_t* start = reinterpret_cast<const uint8_t*>(tokens.data());
        const uint8_t* cursor = start;
        CalcValue value{};
        ProgTextScreen screen{};
        prog_textscreen_reset(screen, 0);
        EXPECT_EQ(prog_run(&cursor, value, PROG_RUN_TEXT, screen, test_running_app_profile()), 0)
            << c.line;
        EXPECT_EQ(value_error_code(value), CALC_ERR_SYNTAX) << c.line;
        // The token text ends with two zero bytes.
        const std::string up_to = program_tokens(c.up_to_error);
        EXPECT_EQ(cursor - start, static_cast<ptrdiff_t>(up_to.size()) - 2) << c.line;
    }
}

TEST_F(ProgStat, ModGivesTheModesOfTheLastOneVariableCalculation) {
    // The list a program reads through Mod, as integers.
    const auto list2 = [] {
        std::vector<int32_t> out;
        const uint16_t n = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2);
        for (uint32_t i = 1; i <= n; ++i) {
            CalcValue v{};
            EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 2, i), 0);
            out.push_back(value_to_int32(v));
        }
        return out;
    };
    const struct {
        const char* program;
        std::vector<int32_t> modes;
    } cases[] = {
        {"{1,2,2,3,3,4}->List 1\n1-Variable List1\nMod->List 2", {2, 3}},
        {"{4,2,2,3,3,1}->List 1\n{1,1,1,3,1,1}->List 3\n1-Variable List1,List3\nMod->List 2", {3}},
        {"{5,1,3}->List 1\n1-Variable List1\nMod->List 2", {1, 3, 5}},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        const ProgRunResult r = run_program(c.program);
        ASSERT_EQ(r.ok, 1) << c.program << " error " << static_cast<int>(r.error);
        EXPECT_EQ(list2(), c.modes) << c.program;
    }
    expect_errors({{"Mod->List 2", CALC_ERR_NO_DATA}});
}

TEST_F(ProgStat, DynaVariable) {
    ASSERT_EQ(run_program("D Var B").ok, 1);
    DynaCond cond{};
    ASSERT_EQ(dyna_cond_read(cond), 0);
    EXPECT_EQ(cond.letter, 2);
    EXPECT_TRUE(number_is_error(cond.start) == false);
    expect_errors({{"D Var T", CALC_ERR_SYNTAX},
                   {"D Var X", CALC_ERR_SYNTAX},
                   {"D Var Y", CALC_ERR_SYNTAX},
                   {"D Var 1", CALC_ERR_SYNTAX}});
}

TEST_F(ProgStat, OneAndTwoVariableResults) {
    ASSERT_EQ(run_program(std::string(LISTS) + "1-Variable List1").ok, 1);
    EXPECT_TRUE(result_is(1, "5"));            // n
    EXPECT_TRUE(result_is(2, "3"));            // mean
    EXPECT_TRUE(result_is(3, "15"));           // Σx
    EXPECT_TRUE(result_is(4, "55"));           // Σx²
    EXPECT_TRUE(result_is(5, "1.414213562"));  // σx = √2
    EXPECT_TRUE(result_is(6, "1.58113883"));   // sx = √2.5
    EXPECT_TRUE(result_is(7, "1"));
    EXPECT_TRUE(result_is(8, "5"));
    EXPECT_TRUE(result_is(25, "3"));  // Med
    EXPECT_TRUE(result_is(27, "1"));  // frequency of the modes

    ASSERT_EQ(run_program(std::string(LISTS) + "{1,1,2,1,0}->List 4\n1-Variable List1,List4").ok,
              1);
    EXPECT_TRUE(result_is(1, "5"));   // Σf
    EXPECT_TRUE(result_is(3, "13"));  // 1 + 2 + 6 + 4 + 0
    EXPECT_TRUE(result_is(8, "4"));   // 5 has frequency 0

    ASSERT_EQ(run_program(std::string(LISTS) + "2-Variable List1,List2").ok, 1);
    EXPECT_TRUE(result_is(1, "5"));
    EXPECT_TRUE(result_is(9, "7"));     // mean of y
    EXPECT_TRUE(result_is(10, "35"));   // Σy
    EXPECT_TRUE(result_is(16, "125"));  // Σxy
    EXPECT_TRUE(result_is(14, "3"));    // minY
    EXPECT_TRUE(result_is(15, "11"));   // maxY
}

TEST_F(ProgStat, Regressions) {
    ASSERT_EQ(run_program(std::string(LISTS) + "LinearReg(ax+b) List1,List2").ok, 1);
    EXPECT_TRUE(result_is(17, "2"));
    EXPECT_TRUE(result_is(18, "1"));
    EXPECT_TRUE(result_is(22, "1"));
    EXPECT_TRUE(result_is(23, "1"));
    EXPECT_TRUE(result_is(36, "0"));  // MSe of an exact line

    ASSERT_EQ(run_program(std::string(LISTS) + "LinearReg(a+bx) List1,List2").ok, 1);
    EXPECT_TRUE(result_is(17, "1"));  // a and b swapped
    EXPECT_TRUE(result_is(18, "2"));

    // y = x² + 1 through three points: the fit is exact and MSe is not defined (W - 3 = 0).
    ASSERT_EQ(run_program("{1,2,3}->List 1\n{2,5,10}->List 2\nQuadReg List1,List2").ok, 1);
    EXPECT_TRUE(result_is(17, "1"));
    EXPECT_TRUE(result_is(18, "0"));
    EXPECT_TRUE(result_is(19, "1"));
    EXPECT_EQ(result_error(36), CALC_ERR_DOMAIN);

    // Four points on y = x² + 1: an exact fit, r² 1 and MSe 0.
    ASSERT_EQ(run_program("{1,2,3,4}->List 1\n{2,5,10,17}->List 2\nQuadReg List1,List2").ok, 1);
    EXPECT_TRUE(result_is(23, "1"));
    EXPECT_TRUE(result_is(36, "0"));
    // A cubic through the points of a line: c 2, d 1, MSe 0.
    ASSERT_EQ(run_program(std::string(LISTS) + "CubicReg List1,List2").ok, 1);
    EXPECT_TRUE(result_is(19, "2"));
    EXPECT_TRUE(result_is(20, "1"));
    EXPECT_TRUE(result_is(36, "0"));

    // The residuals go into the residual list.
    system_state.resid_list = 5;
    ASSERT_EQ(run_program("{1,2,3,4}->List 1\n{1,3,2,4}->List 2\nLinearReg(ax+b) List1,List2").ok,
              1);
    EXPECT_TRUE(result_is(17, "0.8"));
    EXPECT_TRUE(result_is(18, "0.5"));
    const ProgRunResult r = run_program("List 5[1]->A\nList 5[2]->B");
    ASSERT_EQ(r.ok, 1);
    EXPECT_TRUE(variable_is('A', "-0.3"));  // 1 - 1.3
    EXPECT_TRUE(variable_is('B', "0.9"));   // 3 - 2.1
}

TEST_F(ProgStat, CalculationErrors) {
    const std::string lists = LISTS;
    expect_errors({
        {(lists + "LinearReg(ax+b) List1,List3").c_str(), CALC_ERR_DIMENSION},
        {(lists + "1-Variable List 9").c_str(), CALC_ERR_NO_DATA},
        {(lists + "LinearReg(ax+b) List1").c_str(), CALC_ERR_SYNTAX},
        {(lists + "LinearReg(ax+b) List1,List2,2").c_str(), CALC_ERR_INVALID_TYPE},
        {(lists + "LinearReg(ax+b) List1,List2,1+1").c_str(), CALC_ERR_INVALID_TYPE},
        {(lists + "LinearReg(ax+b) List1,List2 3").c_str(), CALC_ERR_SYNTAX},
        {(lists + "{1,2}->List 4\nCubicReg List4,List4").c_str(), CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {(lists + "{0,0,0,0,0}->List 4\n1-Variable List1,List4").c_str(),
         CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {(lists + "{0,0,0,0,0}->List 4\n2-Variable List1,List2,List4").c_str(), CALC_ERR_DOMAIN},
    });
    reset_calculator_state();
    system_state.resid_list = 2;
    EXPECT_EQ(run_program(std::string(LISTS) + "LinearReg(ax+b) List1,List2").error, 87);
    EXPECT_EQ(run_program(std::string(LISTS) + "2-Variable List1,List2").error, 0);
}

// A distribution command, a test statement and a distribution graph in a program: the program
// reads their results by name, and each calculation replaces the variables of the one before.
TEST_F(ProgStat, DistributionAndTestResultsReadByName) {
    ASSERT_EQ(run_program("NormCD((-)1,1)->E\np-Value->A\nzUp->B\n"
                          "OnePropZTest 0,0.5,3,10\np-hat->C\nStatn->D")
                  .ok,
              1);
    CalcValue p{}, command{};
    ASSERT_EQ(item_alpha_get('A', p), MCS_OK);
    ASSERT_EQ(item_alpha_get('E', command), MCS_OK);
    EXPECT_EQ(number_compare_tri(value_real_part(p), value_real_part(command)), ORDER_EQUAL);
    EXPECT_TRUE(variable_is('B', "1"));
    EXPECT_TRUE(variable_is('C', "0.3"));
    EXPECT_TRUE(variable_is('D', "10"));
    // The distribution graphs keep their results too: Student-t with the bounds as tLow and tUp.
    ASSERT_EQ(run_program("DrawDistT -2,3,5\ntLow->F\ntUp->G").ok, 1);
    EXPECT_TRUE(variable_is('F', "-2"));
    EXPECT_TRUE(variable_is('G', "3"));
    expect_errors({{"NormCD((-)1,1)\nOnePropZTest 0,0.5,3,10\nzUp", CALC_ERR_NO_DATA},
                   {"OnePropZTest 0,0.5,3,10\nNormPD(0)\np-hat", CALC_ERR_NO_DATA}});
}

// A calculation clears the graphs' result lists APST0..APST4 first (not the others).
TEST_F(ProgStat, CalculationDeletesTheGraphResultLists) {
    for (int number : {0, 4, 5}) {
        ASSERT_EQ(item_list_ensure(3, ITEM_LIST_CODE_APST, number), ITEM_LIST_OK);
    }
    ASSERT_EQ(run_program(std::string(LISTS) + "1-Variable List1").error, 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_APST, 0), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_APST, 4), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_APST, 5), 3);
}

void save_png(const HeadlessHost& host, const char* name) {
    EXPECT_TRUE(lcd_buffer_save_png(host.display(), test_output_path(name)));
}

// Dark pixels of text row row (0..7) of the host's display.
int row_ink(const HeadlessHost& host, int row) {
    int dark = 0;
    for (int y = 24 * row; y < 24 * row + 24; ++y) {
        for (int x = 0; x < DISP_WIDTH; ++x) {
            if (host.pixel(x, y + DISP_STATUS_ROWS) == 0) ++dark;
        }
    }
    return dark;
}

TEST_F(ProgStat, ResultPageAtTheEndAndAtDisps) {
    const struct {
        const char* program;
        const char* png;
        std::vector<const char*> keys;  // after the page is shown
        uint8_t error;
    } cases[] = {
        {"1-Variable List1", "program_stat_onevar.png", {"DOWN", "EXIT"}, 0},
        {"LinearReg(ax+b) List1,List2", "program_stat_linreg.png", {"EXIT"}, 0},
        {"CubicReg List1,List2Disps3->A", "program_stat_cubic.png", {"DOWN", "EXE"}, 0},
        {"2-Variable List1,List2Disps3->A", nullptr, {"AC"}, CALC_ERR_BREAK},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        msg_init_default_language();
        ASSERT_EQ(run_program(LISTS).ok, 1);
        ASSERT_TRUE(store_program("MAIN", c.program));
        // A fresh host for each case, so that its display and idle count start anew, not the screen
        // tests' fixture's one host for the whole test.
        HeadlessHost host;
        host.set_key_sink(key_queue_host_put);
        host.attach();
        uint64_t idle = host.idle_count();
        auto run = std::async(std::launch::async, [] { return run_program_stored(true); });
        for (size_t i = 0; i < c.keys.size(); ++i) {
            ASSERT_TRUE(host.wait_idle_after(idle, 10000)) << c.program;
            if (i == 0) {
                EXPECT_GT(row_ink(host, 1), 50) << c.program;  // the title
                EXPECT_GT(row_ink(host, 2), 50) << c.program;  // a value line
            }
            if (i + 1 == c.keys.size() && c.png != nullptr) save_png(host, c.png);
            const auto position = key_position_by_name(c.keys[i]);
            idle = host.idle_count();
            EXPECT_EQ(key_queue_host_put(position->column, position->row, 0), 1);
        }
        ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.program;
        const ProgRunResult r = run.get();
        host.detach();
        EXPECT_EQ(r.error, c.error) << c.program;
        // The page used the kept results up.
        int32_t kind = 0;
        uint8_t first = 0;
        uint8_t second = 0;
        (void)item_stat_results_kind(kind, first, second);
        EXPECT_LT(kind, 0) << c.program;
    }
}

// The graph/text switch on the page: in programs and the calculation screen it shows the graph
// screen and comes back to the page (or, when the graph screen fails, shows the error and ends
// the page as EXIT); elsewhere it ends the page. The switch comes from the SHIFT menus, so the
// script injects its code.
constexpr int16_t KEY_GRAPH_TEXT = 30039;  // the graph/text switch
const char* running_app = "@PROG";

int running_is(const char* name) {
    return std::strcmp(name, running_app) == 0 ? 1 : 0;
}

TEST_F(ProgStat, GraphTextSwitchOnTheResultPage) {
    const struct {
        const char* app;
        const char* program;
        const char* png;                // the screen after the switch
        std::vector<const char*> keys;  // after the switch
    } cases[] = {
        {"@PROG", "1-Variable List1", "program_stat_graph_switch.png", {"EXIT", "EXIT"}},
        {"@RUNMAT", "3->Ymin:3->Ymax:1-Variable List1", "program_stat_graph_error.png", {"EXIT"}},
        {"@STAT", "1-Variable List1", nullptr, {}},
    };
    const KeyWaitHooks saved = key_queue_hooks();
    for (const auto& c : cases) {
        reset_calculator_state();
        msg_init_default_language();
        KeyWaitHooks hooks = saved;
        hooks.current_is = running_is;
        key_queue_set_hooks(&hooks);
        running_app = c.app;
        ASSERT_EQ(run_program(LISTS).ok, 1);
        ASSERT_TRUE(store_program("MAIN", c.program));
        HeadlessHost host;
        host.set_key_sink(key_queue_host_put);
        host.attach();
        uint64_t idle = host.idle_count();
        auto run = std::async(std::launch::async, [] { return run_program_stored(true); });
        ASSERT_TRUE(host.wait_idle_after(idle, 10000)) << c.app;
        const int title = row_ink(host, 1);
        EXPECT_GT(title, 50) << c.app;
        idle = host.idle_count();
        EXPECT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_GRAPH_TEXT), 1);
        for (size_t i = 0; i < c.keys.size(); ++i) {
            ASSERT_TRUE(host.wait_idle_after(idle, 10000)) << c.app << " key " << i;
            if (i == 0) {
                EXPECT_NE(row_ink(host, 1), title) << c.app;  // the page is gone
                save_png(host, c.png);
            } else {
                EXPECT_EQ(row_ink(host, 1), title) << c.app;  // the page again
            }
            const auto position = key_position_by_name(c.keys[i]);
            idle = host.idle_count();
            EXPECT_EQ(key_queue_host_put(position->column, position->row, 0), 1);
        }
        ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.app;
        const ProgRunResult r = run.get();
        host.detach();
        key_queue_set_hooks(&saved);
        EXPECT_EQ(r.error, 0) << c.app;
        EXPECT_EQ(r.ok, 1) << c.app;
    }
}

}  // namespace

namespace {

// The colour arguments alone, on records of our own: the graph type comes from the slot record,
// the colours land in the extended record, and anything after them but the statement end is
// refused.
TEST(ProgStatColours, ColourArgumentsIntoTheRecords) {
    struct Byte {
        int at;
        uint8_t mask;
        uint8_t value;
    };
    const struct {
        uint16_t type;
        uint8_t link;  // byte 16 of the extended record
        const char* colours;
        int answer;
        std::vector<Byte> bytes;
    } cases[] = {
        {4,
         0,
         "Blue ColorLighter ,ColorClr ",
         0,
         {{28, 0xF0, 0x10}, {29, 0x03, 0x01}, {30, 0x0F, 1}}},
        {4, 0, "Red ColorLighter Blue ", PROG_SGPH_SYNTAX, {}},
        {31, 0, "Red ColorLighter Blue ", 0, {{22, 0xF0, 0x40}, {23, 0xF1, 0x11}}},
        {5,
         0,
         "Red ,,Blue ,ColorAuto ColorLighter ",
         0,
         {{18, 0x0F, 0x04}, {19, 0x0F, 0x01}, {20, 0x03, 0x03}}},
        {30, 0x11, "Red ", PROG_SGPH_SYNTAX, {}},
        {30, 0x11, ",Blue ", 0, {{21, 0xF0, 0x10}}},
        {1, 0, "ColorAuto ", 0, {{17, 0x2F, 0x2D}}},
        {1, 0, "Red 3", PROG_SGPH_SYNTAX, {}},  // the statement must end after the colour
        {9, 0, "Magenta ", 0, {{17, 0x0F, 0x05}}},
        {9, 0, "ColorAuto ", PROG_SGPH_SYNTAX, {}},
    };
    for (const auto& c : cases) {
        uint8_t slot[STATGRAPH_RECORD_BYTES] = {};
        std::memcpy(slot + 2, &c.type, sizeof c.type);
        uint8_t extended[STATGRAPH_EXT_RECORD_BYTES] = {};
        extended[16] = c.link;
        const std::string text = program_tokens(c.colours);
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
        uint8_t token[8] = {};
        tok_first(cursor, token);
        EXPECT_EQ(prog_sgph_colours(cursor, token, slot, extended), c.answer) << c.colours;
        for (const Byte& b : c.bytes) {
            EXPECT_EQ(extended[b.at] & b.mask, b.value) << c.colours << " byte " << b.at;
        }
    }
}

TEST(ProgStatColours, OptionalListArgument) {
    const struct {
        const char* argument;
        int answer;
        uint16_t field;  // 77: left as it was
        uint8_t error;
    } cases[] = {
        {"List 3", 0, 3, 0},
        {"None", 0, 0, 0},
        {",", 0, 77, 0},
        {"\n", 0, 77, 0},
        {"Red ", PROG_SGPH_SYNTAX, 77, 0},
        {"List 27", 1, 77, CALC_ERR_DOMAIN},
    };
    for (const auto& c : cases) {
        const std::string text = program_tokens(c.argument);
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
        uint8_t token[8] = {};
        tok_first(cursor, token);
        uint16_t field = 77;
        CalcValue value{};
        EXPECT_EQ(prog_sgph_list_or_none(cursor, token, field, value), c.answer) << c.argument;
        EXPECT_EQ(field, c.field) << c.argument;
        EXPECT_EQ(value_error_code(value), c.error) << c.argument;
    }
}

}  // namespace
