// Details of single statements that a person meets only in their results: where a run that
// stopped leaves its cursor (the editor shows the failing token there), a While whose condition
// ends with Disps, the sub-name a quoted list name gives a list that a store makes, the limit of
// StrJoin, the colours of a list that Fill( fills, the recursion colours of SetG-Color, BG-Pict's
// arguments read before the examination mode refuses it, and the white display the text screen
// is drawn on outside the calculation screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/program/prog_command.h"
#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/graph_items.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "sysui/status_bar.h"
#include "testsupport/app_profiles.h"

namespace {

using ProgStatementDetails = ProgTest;

// The offset in the tokens of program text of the n-th byte equal to token (from 0).
uint32_t offset_of(const std::string& text, uint8_t token, int n = 0) {
    const std::string tokens = program_tokens(text);
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = tokens.find(static_cast<char>(token), i == 0 ? 0 : at + 1);
        EXPECT_NE(at, std::string::npos) << text;
    }
    return static_cast<uint32_t>(at);
}

// A statement refused after reading the token behind it puts that token back: the run stops in
// front of it, so the editor's cursor stands on the statement's last token.
TEST_F(ProgStatementDetails, RefusedStatementsStopInFrontOfTheirEnd) {
    struct Case {
        const char* program;
        uint8_t error;
        uint8_t stop_token;  // the run stops in front of the first one
        uint8_t complex_mode;
    };
    const Case cases[] = {
        {"For 1->I To 5 Step 0\n1->A\nNext", CALC_ERR_INVALID_SETTING, 0x0D, 0},
        {"(1+Imaginary)=>2->A", CALC_ERR_NOT_REAL_NUMBER, 0x13, 1},
        {"3->List 1:4->A", CALC_ERR_INVALID_TYPE, ':', 0},
    };
    for (const Case& c : cases) {
        reset_calculator_state();
        system_state.complex_mode = c.complex_mode;
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
        EXPECT_EQ(prog_last_offset(), offset_of(c.program, c.stop_token)) << c.program;
    }
}

// A command line that refuses a list puts the token after it back: the one-line editor's cursor
// then comes to stand on the list's last character.
TEST_F(ProgStatementDetails, ACommandLineRefusingAListStopsInFrontOfTheStore) {
    const std::string tokens = program_tokens("{1,2}->A");
    for (const int mode : {PROG_RUN_NUMBER, PROG_RUN_REAL, PROG_RUN_DECIMAL}) {
        const uint8_t* text = reinterpret_cast<const uint8_t*>(tokens.data());
        const uint8_t* cursor = text;
        CalcValue out{};
        EXPECT_EQ(prog_run_command(out, &cursor, mode), 0) << mode;
        EXPECT_EQ(value_error_code(out), CALC_ERR_INVALID_TYPE) << mode;
        EXPECT_EQ(cursor - text, static_cast<long>(tokens.find('\x0E'))) << mode;
    }
}

// AC on an empty input of '?' stops the run behind the target, where the input would have gone.
TEST_F(ProgStatementDetails, ACOnAnEmptyInputStopsBehindTheTarget) {
    HeadlessHost host;
    const ProgRunResult r = run_program_with_keys("?->A\n1->B", keys_named({"AC"}), host);
    EXPECT_EQ(r.error, CALC_ERR_BREAK);
    EXPECT_EQ(prog_last_offset(), offset_of("?->A\n1->B", 'A') + 1);
}

// A While whose condition ends with Disps shows what the statement before it left, once, when the
// loop starts; WhileEnd goes back to the condition without showing it again.
TEST_F(ProgStatementDetails, AWhileConditionEndedByDispsShowsOnceAtTheStart) {
    HeadlessHost host;
    const ProgRunResult r =
        run_program_with_keys("7\nWhile A<3DispsA+1->A\nWhileEnd", keys_named({"EXE"}), host);
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('A', "3"));
    EXPECT_EQ(screen_row(r.screen, 1), std::string(20, ' ') + "7");
}

// A quoted name that no list carries yet takes the first empty list, and becomes its sub-name, so
// that the same name finds the list again: a whole list, a first element and a Dim alike.
TEST_F(ProgStatementDetails, AQuotedListNameBecomesTheSubNameOfTheListMade) {
    ASSERT_EQ(run_program("{1}->List 1\n{4,5}->List \"ABC\"\n9->List \"XY\"[1]\n"
                          "List \"ABC\"[2]->A\nList \"XY\"[1]->B")
                  .ok,
              1);
    uint8_t name[9] = {};
    item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, 2);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "ABC");
    item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, 3);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "XY");
    EXPECT_TRUE(variable_is('A', "5"));
    EXPECT_TRUE(variable_is('B', "9"));
    // A list made by Dim takes the name as well.
    ASSERT_EQ(run_program("3->Dim List \"DM\"\n7->List \"DM\"[3]\nList \"DM\"[3]->C").ok, 1);
    item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, 4);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "DM");
    EXPECT_TRUE(variable_is('C', "7"));
}

// StrJoin refuses a result of 255 bytes; a join with '+' keeps up to 255.
TEST_F(ProgStatementDetails, StrJoinStopsShortOf255Bytes) {
    const std::string a(128, 'A');
    const std::string b(127, 'B');
    const std::string c(126, 'C');
    expect_errors({
        {("StrJoin(\"" + a + "\",\"" + b + "\")->Str 1").c_str(), CALC_ERR_MEMORY},
        {("StrJoin(\"" + a + "\",\"" + c + "\")->Str 1").c_str(), 0},
        {("\"" + a + "\"+\"" + b + "\"->Str 1").c_str(), 0},
    });
}

// Fill( sets the elements of a list where they stand: their colours and the sub-name stay.
TEST_F(ProgStatementDetails, FillKeepsTheColoursOfAList) {
    ASSERT_EQ(run_program("{1,2,3}->List 1\n\"N\"->List 1\nBlue List 1[2]\nFill(7,List 1)").ok, 1);
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, 1, name);
    uint8_t colour = 0xFF;
    ASSERT_EQ(item_list_attr_get(name, 2, colour), 0);
    EXPECT_EQ(colour, COLOR_BLUE);
    ASSERT_EQ(item_list_attr_get(name, 1, colour), 0);
    EXPECT_EQ(colour, 0);
    uint8_t subname[9] = {};
    item_list_subname_get(subname, ITEM_LIST_CODE_CURRENT_FILE, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(subname), "N");
    ASSERT_EQ(run_program("List 1[1]+List 1[3]->A").ok, 1);
    EXPECT_TRUE(variable_is('A', "14"));
    // A complex value makes the list complex, a real one real again; the colours stay.
    system_state.complex_mode = 1;
    ASSERT_EQ(run_program("Fill(1+Imaginary,List 1)\nImP List 1[3]->B\nFill(2,List 1)").ok, 1);
    EXPECT_TRUE(variable_is('B', "1"));
    EXPECT_EQ(item_list_is_real(ITEM_LIST_CODE_CURRENT_FILE, 1), 1);
    ASSERT_EQ(item_list_attr_get(name, 2, colour), 0);
    EXPECT_EQ(colour, COLOR_BLUE);
}

// SetG-Color on a recursion formula colours it where the recursion graphs read their colours.
TEST_F(ProgStatementDetails, SetGColourColoursTheRecursionGraphs) {
    const uint8_t text[] = {'2', 0};
    ASSERT_EQ(recur_formula_write(2, text), 0);
    ASSERT_EQ(run_program("SetG-Color Magenta ,bn ").ok, 1);
    EXPECT_EQ(graph_colour_record_read(2, MCS_KIND_GRAPH_FUNC, "GRECUR"), COLOR_MAGENTA);
    EXPECT_EQ(graph_colour_record_read(1, MCS_KIND_GRAPH_FUNC, "GRECUR"), graph_grecur_defaults[0]);
}

// BG-Pict reads its arguments before the examination mode refuses it.
TEST_F(ProgStatementDetails, BackgroundPictureArgumentsComeBeforeTheExaminationMode) {
    const ErrorCase cases[] = {
        {"BG-Pict 5,2", CALC_ERR_INVALID_TYPE},
        {"BG-Pict 5,1 2", CALC_ERR_SYNTAX},
        {"BG-Pict 5", CALC_ERR_EXAM_MODE},
    };
    for (const ErrorCase& c : cases) {
        exam_state.store(1);
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
    }
    exam_state.store(0);
}

// Outside the calculation screen the text screen is drawn on a white display, its status bar
// included, which the next key wait draws again; the calculation screen keeps its status bar.
TEST_F(ProgStatementDetails, TheTextScreenWhitensTheStatusBarOutsideTheCalculationScreen) {
    for (const char* folder : {FOLDER_PROG, FOLDER_RUNMAT}) {
        disp_vram_fill(2, 0x0000);
        status_dirty = 0;
        const std::string tokens = program_tokens("\"HI\"");
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(tokens.data());
        ProgTextScreen screen{};
        prog_textscreen_reset(screen, 0);
        screen.output_row = 1;
        CalcValue value{};
        ASSERT_EQ(prog_run(&cursor, value, PROG_RUN_TEXT, screen, test_app_profile(folder)), 1);
        const bool calculation = std::strcmp(folder, FOLDER_RUNMAT) == 0;
        int white = 0;
        for (int32_t y = 0; y < DISP_STATUS_ROWS; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                white += disp_get_pixel_screen(y, x) == 0xFFFF ? 1 : 0;
            }
        }
        EXPECT_EQ(white, calculation ? 0 : DISP_WIDTH * DISP_STATUS_ROWS) << folder;
        EXPECT_EQ(status_dirty, calculation ? 0 : 1) << folder;
        EXPECT_EQ(screen_row(screen, 1), "HI") << folder;
    }
}

}  // namespace
