// Running programs: the block statements, jumps, Prog/Return/Stop, the errors of the run loop,
// and a program that keeps running while the items around it move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "apps/program/prog_control.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_strings.h"
#include "apps/program/program_hooks.h"
#include "apps/program/tests/prog_test_support.h"
#include "base/busy.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "eval/eval_hooks.h"
#include "eval/token_cursor.h"
#include "eval/value_text.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/busy_indicator.h"
#include "testsupport/app_profiles.h"
#include "testsupport/clock_host.h"
#include "testsupport/numbers.h"
#include "value/alpha_read.h"

namespace {

struct Expect {
    char variable;
    const char* value;
};

struct Case {
    const char* program;
    uint8_t error;  // 0: the run ends normally
    std::vector<Expect> variables;
};

void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        reset_calculator_state();
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.ok, c.error == 0 ? 1 : 0) << c.program;
        EXPECT_EQ(r.error, c.error) << c.program;
        for (const Expect& e : c.variables) {
            EXPECT_TRUE(variable_is(static_cast<uint8_t>(e.variable), e.value)) << c.program;
        }
        EXPECT_EQ(prog_depth(), 0) << c.program;
    }
}

using ProgControl = ProgTest;

TEST_F(ProgControl, ForLoops) {
    run_cases({
        {"For 5->I To 1\n1->A\nNext", 0, {{'I', "5"}, {'A', "0"}}},
        {"For 1->I To 3\nA+I->A\nNext", 0, {{'I', "3"}, {'A', "6"}}},
        {"For 3->I To 1 Step -1\nA+1->A\nNext", 0, {{'I', "1"}, {'A', "3"}}},
        {"For 1->I To 2 Step 0.5\nA+1->A\nNext", 0, {{'I', "2"}, {'A', "3"}}},
        {"For 1->I To 3 Step 0\nNext", CALC_ERR_INVALID_SETTING, {}},
        // The body sets the variable past the end: the loop ends at that Next.
        {"For 1->I To 10\n20->I\nA+1->A\nNext", 0, {{'A', "1"}, {'I', "20"}}},
        {"For 1->I To 3:For 1->J To 2:A+1->A:Next:Next", 0, {{'A', "6"}}},
        {"For 1->I To 3\nA+1->A", CALC_ERR_SYNTAX, {}},  // the text ends inside the loop
        {"For 1 I To 3\nNext", CALC_ERR_SYNTAX, {}},
        {"For {1,2}->I To 3\nNext", CALC_ERR_INVALID_TYPE, {}},
        {"Next", CALC_ERR_SYNTAX, {}},
    });
}

// The loop test asks whether the distance left and the step point opposite ways. Steps and ends
// of either sign and far apart in size count by their signs alone: where the distance over the
// step would overflow or fall below the smallest number, a start past the end still runs no
// pass, and a start before the end runs its passes.
TEST_F(ProgControl, ForLoopTestOverStepsAndSizes) {
    run_cases({
        {"For 0.1->I To 0.35 Step 0.1\nA+1->A\nNext", 0, {{'A', "3"}, {'I', "0.3"}}},
        {"For -1->I To -2 Step -0.25\nA+1->A\nNext", 0, {{'A', "5"}, {'I', "-2"}}},
        {"For 1->I To -1\nA+1->A\nNext", 0, {{'A', "0"}, {'I', "1"}}},
        {"For -1->I To 1 Step -1\nA+1->A\nNext", 0, {{'A', "0"}, {'I', "-1"}}},
        {"For 2->I To 2 Step -3\nA+1->A\nNext", 0, {{'A', "1"}, {'I', "2"}}},
        {"For 1Exp50->I To 3Exp50 Step 1Exp50\nA+1->A\nNext", 0, {{'A', "3"}, {'I', "3E50"}}},
        {"For 1Exp-40->I To 3Exp-40 Step 1Exp-40\nA+1->A\nNext", 0, {{'A', "3"}, {'I', "3E-40"}}},
        {"For 1->I To -1Exp80 Step 1Exp-5\nA+1->A\nNext", 0, {{'A', "0"}, {'I', "1"}}},
        {"For 1Exp-80->I To 0 Step 1Exp5\nA+1->A\nNext", 0, {{'A', "0"}}},
        {"For 1->I To -1Exp95 Step 1Exp-5\nA+1->A\nNext", 0, {{'A', "0"}, {'I', "1"}}},
        {"For 1Exp-95->I To 0 Step 1Exp10\nA+1->A\nNext", 0, {{'A', "0"}, {'I', "1E-95"}}},
        {"For -1Exp-95->I To 0 Step -1Exp10\nA+1->A\nNext", 0, {{'A', "0"}, {'I', "-1E-95"}}},
        {"For -1->I To 1Exp95 Step -1Exp-5\nA+1->A\nNext", 0, {{'A', "0"}, {'I', "-1"}}},
        // Far apart in size and not past the end: the passes run as usual.
        {"For 0->I To 1Exp99 Step 5Exp98\nA+1->A\nNext", 0, {{'A', "3"}, {'I', "1E99"}}},
        {"For -1Exp-95->I To 1Exp-95 Step 1Exp-95\nA+1->A\nNext", 0, {{'A', "3"}, {'I', "1E-95"}}},
        {"For 1Exp-99->I To 2Exp-99 Step 1Exp90\nA+1->A\nNext", 0, {{'A', "1"}, {'I', "1E-99"}}},
        // The step past the last pass overflows: Math ERROR after one pass, I unchanged.
        {"For 9Exp99->I To 9.9Exp99 Step 9Exp99\nA+1->A\nNext",
         CALC_ERR_MATH,
         {{'A', "1"}, {'I', "9E99"}}},
        {"For -9Exp99->I To -9.9Exp99 Step -9Exp99\nA+1->A\nNext",
         CALC_ERR_MATH,
         {{'A', "1"}, {'I', "-9E99"}}},
    });
}

// A break is seen at the next poll however seldom the polls read the clock: the tick source,
// which only the whole polls read, asks for the break once A has reached 100 and notes A; the
// endless loop stops before it has added more than one to A. Nothing here depends on the
// machine's speed, and with statements of microseconds a stop within one statement is well
// inside the 50 ms an AC/ON may take.
uint32_t break_asked_at = 0;
bool break_asked = false;
uint32_t tick_asking_for_a_break() {
    if (!break_asked) {
        // Read as stored: the running program's current item stays as it is.
        const CalcValue a = mcs_alpha_slot_value(mcs_alpha_slot('A'));
        char text[VALUE_TEXT_SIZE] = {};
        value_to_text(a, text);
        const auto count = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
        if (count >= 100) {
            break_asked_at = count;
            break_asked = true;
            break_requested.store(1);
        }
    }
    return 0;
}

TEST_F(ProgControl, BreakStopsTheLoopAtTheNextStatement) {
    break_asked = false;
    ClockHost clock(tick_asking_for_a_break);
    clock.attach();
    const ProgRunResult r = run_program("0->A\nLbl 1\nA+1->A\nGoto 1");
    clock.detach();
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.error, CALC_ERR_BREAK);
    ASSERT_TRUE(break_asked);
    CalcValue a{};
    ASSERT_EQ(item_alpha_get('A', a), MCS_OK);
    char text[VALUE_TEXT_SIZE] = {};
    value_to_text(a, text);
    const auto stopped_at = std::strtoul(text, nullptr, 10);
    EXPECT_GE(stopped_at, break_asked_at);
    EXPECT_LE(stopped_at, break_asked_at + 1);
}

// Statements that a loop runs again and again are evaluated from the form kept from their first
// pass; every pass must still give what the text gives. The loops below leave early (Goto, Break),
// nest, fail part way, change the variables they read, count with Isz and Dsz, read lists and Ans,
// and change the angle unit and the Base-N base between passes. The results are worked out by hand.
TEST_F(ProgControl, RepeatedStatementsGiveWhatTheirTextGives) {
    run_cases({
        // Goto out of a For loop once the sum passes 20 (1, 3, 6, 10, 15, 21).
        {"0->A\nFor 1->I To 10\nA+I->A\nA>20=>Goto 1\nNext\nLbl 1\nA*2->B",
         0,
         {{'A', "21"}, {'B', "42"}, {'I', "6"}}},
        {"0->A\nFor 1->I To 10\nA+I->A\nIf A>10\nThen Break\nIfEnd\nNext\nA+100->B",
         0,
         {{'A', "15"}, {'I', "5"}, {'B', "115"}}},
        // The sum over i of i times (1 + ... + i): 1 + 6 + 18 + 40.
        {"0->A\nFor 1->I To 4\nFor 1->J To I\nA+I*J->A\nNext\nNext", 0, {{'A', "65"}}},
        // 1/(3-I) fails at the third pass, after 1/2 and 1.
        {"0->A\nFor 1->I To 5\nA+1/(3-I)->A\nNext", CALC_ERR_MATH, {{'A', "1.5"}, {'I', "3"}}},
        {"1->B\nFor 1->I To 5\nB*2->B\nB+I->C\nNext", 0, {{'B', "32"}, {'C', "37"}}},
        {"0->A\n5->N\nLbl 1\nA+N->A\nDsz N\nGoto 1\nA+1->B",
         0,
         {{'A', "15"}, {'N', "0"}, {'B', "16"}}},
        {"-3->N\n0->A\nLbl 2\nA+1->A\nIsz N\nGoto 2", 0, {{'A', "3"}, {'N', "0"}}},
        {"{1,2,3}->List 1\n0->B\nFor 1->I To 3\nB+List 1[I]->B\nList 1+I->List 2\nNext\n"
         "List 2[3]->C",
         0,
         {{'B', "6"}, {'C', "6"}}},
        {"2\nFor 1->I To 3\nAns*2\nNext\nAns->A", 0, {{'A', "16"}}},
        {"0->A\nWhile A<10\nA+3->A\nWhileEnd", 0, {{'A', "12"}}},
        {"0->A\nDo\nA+4->A\nLpWhile A<10", 0, {{'A', "12"}}},
        // Degrees in the first pass (sin 90 = 1), radians in the second: Int (10000 sin 90) is
        // 8939.
        {"Deg\n0->B\nFor 1->I To 2\nInt (10000sin 90)->A\nB+A->B\nRad\nNext",
         0,
         {{'A', "8939"}, {'B', "18939"}}},
    });
    // A pass that fails stops where the text stops: the same place as the same statement failing
    // in its first pass (the two programs differ only in the start value).
    uint32_t stopped_at[2] = {};
    const char* failing[2] = {"0->A\nFor 3->I To 5\nA+1/(3-I)->A\nNext",
                              "0->A\nFor 1->I To 5\nA+1/(3-I)->A\nNext"};
    for (int i = 0; i < 2; ++i) {
        reset_calculator_state();
        const ProgRunResult failed = run_program(failing[i]);
        EXPECT_EQ(failed.error, CALC_ERR_MATH) << failing[i];
        stopped_at[i] = prog_last_offset();
    }
    EXPECT_EQ(stopped_at[0], stopped_at[1]);
    EXPECT_GT(stopped_at[0], 0u);
    // A Base-N program reads 10 as ten, and as sixteen once &H has set the base.
    reset_calculator_state();
    ASSERT_TRUE(store_program("MAIN", "0->A\nFor 1->I To 2\nA+10->A\n&H\nNext", true));
    system_state.base_n_mode = 9;
    const ProgRunResult r = run_program_stored();
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(variable_is('A', "26"));
    system_state.base_n_mode = 0;
}

TEST_F(ProgControl, IfWhileDoAndBreak) {
    run_cases({
        {"3->A\nIf A=3\nThen 1->B\nElse 2->B\nIfEnd\n5->C", 0, {{'B', "1"}, {'C', "5"}}},
        {"4->A\nIf A=3\nThen 1->B\nElse 2->B\nIfEnd\n5->C", 0, {{'B', "2"}, {'C', "5"}}},
        {"If 0\nThen 1->B\nIfEnd\n5->C", 0, {{'B', "0"}, {'C', "5"}}},
        {"If 1:Then 7->B", 0, {{'B', "7"}}},  // no IfEnd at the end of the program
        {"If 0\nThen 1->A\nElse 2->A\nElse 3->A\nIfEnd", CALC_ERR_SYNTAX, {}},
        {"If 1\n1->A\nIfEnd", CALC_ERR_SYNTAX, {}},  // no Then
        {"IfEnd", CALC_ERR_SYNTAX, {}},
        {"If 1:Then If 0:Then 1->A:Else 2->A:IfEnd:3->B:IfEnd", 0, {{'A', "2"}, {'B', "3"}}},
        {"While A<5\nA+1->A\nWhileEnd", 0, {{'A', "5"}}},
        {"While 0\n1->A\nWhileEnd\n2->B", 0, {{'A', "0"}, {'B', "2"}}},
        {"While 1\n1->A", CALC_ERR_SYNTAX, {}},
        {"Do\nA+1->A\nLpWhile A<3", 0, {{'A', "3"}}},
        {"LpWhile 1", CALC_ERR_SYNTAX, {}},
        // Break inside an If inside a While leaves the While.
        {"While 1\nA+1->A\nIf A=4\nThen Break\nIfEnd\nWhileEnd\nA+10->A", 0, {{'A', "14"}}},
        // A complete inner Do loop after the Break: the outer Do ends at its own LpWhile.
        {"Do\nA+1->A\nIf A=2\nThen Break\nIfEnd\nDo\nLpWhile 0\nLpWhile 1\nA+100->A",
         0,
         {{'A', "102"}}},
        {"For 1->I To 9\nIf I=3\nThen Break\nIfEnd\nNext\nI->A", 0, {{'A', "3"}}},
        {"Break", CALC_ERR_SYNTAX, {}},
    });
}

TEST_F(ProgControl, LabelsJumpsAndCounters) {
    run_cases({
        {"Lbl 1\nA+1->A\nA<3=>Goto 1", 0, {{'A', "3"}}},
        // Into a For loop from outside: the search rebuilds the loop's record.
        {"Goto 1\nFor 1->I To 3\nLbl 1\nI+A->A\nNext", 0, {{'A', "6"}, {'I', "3"}}},
        // From inside a loop to before it: the loop's record is dropped.
        {"Lbl 1\nA+1->A\nFor 1->I To 3\nIf A<3\nThen Goto 1\nIfEnd\nNext",
         0,
         {{'A', "3"}, {'I', "3"}}},
        {"Goto 2\nLbl 2\n1->A\nLbl 2\n2->A", 0, {{'A', "2"}}},  // the first Lbl 2 is used
        {"Goto 9", CALC_ERR_GO, {}},
        {"Goto +", CALC_ERR_INVALID_TYPE, {}},
        {"1->A\nDsz A\n5->B\n7->C", 0, {{'A', "0"}, {'B', "0"}, {'C', "7"}}},
        {"2->A\nDsz A\n5->B\n7->C", 0, {{'A', "1"}, {'B', "5"}, {'C', "7"}}},
        {"-1->A\nIsz A\n5->B\n7->C", 0, {{'A', "0"}, {'B', "0"}, {'C', "7"}}},
        {"Isz 3", CALC_ERR_SYNTAX, {}},
        {"0=>\"HI\"\n5->A", 0, {{'A', "5"}}},
        {"0=>\"A:B\"\n5->A", 0, {{'A', "5"}}},  // the quoted ':' is part of the skipped text
        {"1=>4->A", 0, {{'A', "4"}}},
        {"1=>", CALC_ERR_SYNTAX, {}},
        {"{1}=>4->A", CALC_ERR_INVALID_TYPE, {}},
        {"'a comment 1->A\n2->B", 0, {{'A', "0"}, {'B', "2"}}},
        {"'a comment:3->A", 0, {{'A', "3"}}},  // a comment ends at its statement end
        {"Menu \"T\",\"ONE\",1", CALC_ERR_NOT_ENOUGH_ELEMENTS, {}},
        {"Menu \"T\",\"1\",1,\"2\",2,\"3\",3,\"4\",4,\"5\",5,\"6\",6,\"7\",7,\"8\",8,\"9\",9,"
         "\"10\",1",
         CALC_ERR_SYNTAX,
         {}},
    });
}

TEST_F(ProgControl, CountersRefuseComplexVariables) {
    CalcValue one{};
    value_from_small_int(1, one);
    CalcValue complex{};
    value_join_complex(value_real_part(one), value_real_part(one), complex);  // 1+i
    for (const char* program : {"Isz A", "Dsz A"}) {
        EXPECT_EQ(item_alpha_set(complex, 'A'), 0);
        const ProgRunResult r = run_program(program);
        EXPECT_EQ(r.error, CALC_ERR_NOT_REAL_NUMBER) << program;
    }
}

using ProgExecution = ProgTest;

TEST_F(ProgExecution, ProgramsCallingPrograms) {
    // N0 calls N1 ... each program one level deeper; the last one stores.
    for (int depth = 10; depth <= 11; ++depth) {
        reset_calculator_state();
        for (int n = 0; n < depth; ++n) {
            const std::string name = "N" + std::to_string(n);
            const std::string next = "Prog \"N" + std::to_string(n + 1) + "\"";
            ASSERT_TRUE(store_program(name.c_str(), next + "\nA+1->A"));
        }
        ASSERT_TRUE(store_program(("N" + std::to_string(depth)).c_str(), "100->A"));
        const ProgRunResult r = run_program("Prog \"N1\"");
        if (depth == 10) {  // MAIN and N1..N10: eleven programs, ten calls deep
            EXPECT_EQ(r.ok, 1);
            EXPECT_TRUE(variable_is('A', "109"));  // each caller adds 1 after its call returns
        } else {
            EXPECT_EQ(r.ok, 0);
            EXPECT_EQ(r.error, CALC_ERR_NESTING);
            EXPECT_STREQ(r.screen.program_name, "N10");
        }
    }
}

TEST_F(ProgExecution, StatementsAndTheirErrors) {
    run_cases({
        {"", 0, {}},
        {"1->A::2->B", CALC_ERR_SYNTAX, {}},
        {"->A", CALC_ERR_SYNTAX, {}},
        {"Then 1->A", CALC_ERR_SYNTAX, {}},
        {"Prog \"NINECHARS\"", CALC_ERR_SYNTAX, {}},
        {"Prog \"MISSING\"", CALC_ERR_GO, {}},
        {"Prog MISSING", CALC_ERR_SYNTAX, {}},
        {"Stop 1", CALC_ERR_SYNTAX, {}},
        {"1->A\nStop:2->A", 0, {{'A', "1"}}},
        {"1->A\nReturn\n2->A", 0, {{'A', "1"}}},
        {"1+", CALC_ERR_SYNTAX, {}},
        {"1>Simp 12345", CALC_ERR_INVALID_TYPE, {}},
        {"1>Simp 1.5", CALC_ERR_INVALID_TYPE, {}},
        {"{1}>Simp", CALC_ERR_INVALID_TYPE, {}},
        {"1>Simp 12\n2->A", 0, {{'A', "2"}}},
        {"5>&B\n2->A", 0, {{'A', "2"}}},
        {"1"
         "Exp"
         "9>&B",
         CALC_ERR_OUT_OF_RANGE,
         {}},
    });
    ASSERT_TRUE(store_program("BASEN", "1->A", true));
    ASSERT_TRUE(store_program("EIGHTCHR", "8->A"));
    ASSERT_TRUE(store_program("SUB", "Return\n9->B"));
    for (const auto& [text, error, variable, value] :
         std::vector<std::tuple<const char*, uint8_t, char, const char*>>{
             {"Prog \"EIGHTCHR\"", 0, 'A', "8"},
             {"Prog \"SUB\"\n3->C", 0, 'B', "0"},  // Return ignores the rest of SUB
             {"Prog \"BASEN\"", CALC_ERR_GO, 'A', "0"},
         }) {
        mcs_alpha_reset();
        const ProgRunResult r = run_program(text);
        EXPECT_EQ(r.error, error) << text;
        EXPECT_TRUE(variable_is(static_cast<uint8_t>(variable), value)) << text;
    }
}

TEST_F(ProgExecution, NoRoomToStartIsMemoryError) {
    ASSERT_TRUE(store_program("MAIN", "1->A"));
    // Fill main memory until at most 1000 bytes are free.
    for (int n = 0; mcs_free_room() > 1000; ++n) {
        const std::string name = "FILL" + std::to_string(n);
        const uint32_t size = mcs_free_room() > 4000 ? 2000 : 200;
        if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) {
            if (mcs_create_in_folder("@APLWORK", name.c_str(), 40, nullptr) != MCS_OK) break;
        }
    }
    ASSERT_LE(mcs_free_room(), 1000u);
    const std::string call = program_tokens("Prog \"MAIN\"");
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(call.data());
    ProgTextScreen screen{};
    CalcValue value{};
    EXPECT_EQ(prog_run(&cursor, value, PROG_RUN_BY_NAME, screen, test_running_app_profile()), 0);
    EXPECT_EQ(value_error_code(value), CALC_ERR_MEMORY);
    EXPECT_TRUE(variable_is('A', "0"));
}

// A statement that changes the program folder (here StrLen( whose string reader, standing in for
// one that writes, grows a program stored in front of MAIN) moves the running program; the run
// follows it through offsets while its loop grows a list.
int grow_program_in_front(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    uint8_t filler[256];
    std::memset(filler, ':', sizeof filler);  // text, so that the item really grows
    EXPECT_EQ(mcs_insert_system(PROG_ITEM_HEADER, "A", sizeof filler, filler), MCS_OK);
    prog_sync_cursor(cursor);  // what every statement that changes main memory does
    return prog_eval_string(out, cursor, token, value);
}

TEST_F(ProgExecution, ProgramItemMovesWhileItRuns) {
    eval_set_string_hook(grow_program_in_front);
    ASSERT_TRUE(store_program("A", ""));
    ASSERT_TRUE(store_program("MAIN",
                              "For 1->I To 30\nI->List 1[I]\nStrLen(\"A\")->C\nI*2->List 2[I]\n"
                              "If I=30\nThen \"END\"\nIfEnd\nNext\n"
                              "List 1[30]+List 2[30]->B"));
    uint32_t size = 0;
    uint32_t before = 0;
    ASSERT_EQ(mcs_data_in_folder("system", "MAIN", size, before), MCS_OK);
    const ProgRunResult r = run_program_stored();
    program_install_hooks();
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
    uint32_t after = 0;
    ASSERT_EQ(mcs_data_in_folder("system", "MAIN", size, after), MCS_OK);
    EXPECT_GT(after, before + 20 * 256);  // the program did move, again and again
    EXPECT_TRUE(variable_is('B', "90"));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), 30);
    EXPECT_EQ(screen_row(r.screen, 1), "END");
}

}  // namespace

namespace {

// The test commands run through the statistics library's command reader; the result list is
// list 0 of the current list file.
TEST_F(ProgTest, StatisticalTestCommandsRunThroughTheirHook) {
    program_install_hooks();
    const ProgRunResult r = run_program("OneSampleZTest 0,0,1,0.5,25\n7->A");
    ASSERT_EQ(r.ok, 1) << int(r.error);
    EXPECT_TRUE(variable_is('A', "7"));
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 4);
    CalcValue z{};
    ASSERT_EQ(item_list_read_pair(z, ITEM_LIST_CODE_CURRENT_FILE, 0, 1), 0);
    char text[VALUE_TEXT_SIZE] = {};
    value_to_text(z, text);
    EXPECT_STREQ(text, "2.5");

    // The library's argument errors stop the run with their code: 2 is no alternative.
    reset_calculator_state();
    const ProgRunResult bad = run_program("OneSampleZTest 2,0,1,0.5,25\n7->A");
    EXPECT_EQ(bad.ok, 0);
    EXPECT_EQ(bad.error, CALC_ERR_SYNTAX);
    EXPECT_FALSE(variable_is('A', "7"));
}

}  // namespace

namespace {

// Each family's handler takes only its own statements: a first token of another family is a
// syntax error, and the frame's block records stay as they were.
TEST_F(ProgControl, FamilyHandlersRefuseOtherStatements) {
    using Handler = int (*)(const uint8_t*&, uint8_t*, CalcValue&, ProgTextScreen&, ProgFrame&);
    struct Refusal {
        const char* name;
        Handler handler;
        const char* statement;  // a statement of another family
    };
    const Refusal refusals[] = {
        {"if", prog_exec_if, "Next"},         {"for", prog_exec_for, "IfEnd"},
        {"do", prog_exec_do, "WhileEnd"},     {"while", prog_exec_while, "LpWhile 1"},
        {"break", prog_exec_break, "Goto 1"}, {"goto", prog_exec_goto_lbl_menu, "Dsz A"},
        {"dsz", prog_exec_dsz_isz, "Lbl 1"},
    };
    for (const Refusal& r : refusals) {
        const std::string text = program_tokens(r.statement);
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
        uint8_t token[8] = {};
        tok_first(cursor, token);
        CalcValue value{};
        ProgTextScreen screen{};
        ProgFrame frame{};
        EXPECT_EQ(r.handler(cursor, token, value, screen, frame), 0) << r.name;
        EXPECT_EQ(value_error_code(value), CALC_ERR_SYNTAX) << r.name;
        EXPECT_EQ(frame.block_count, 0) << r.name;
    }
}

}  // namespace

namespace {

// A clock that stands still: the busy indicator draws only when asked to.
uint32_t still_clock() {
    return 5000;
}

}  // namespace

// A run starts the busy indicator unless it shows already. ClrText clears the whole screen, the
// indicator on the status bar with it; the run goes on, so the indicator starts again from its
// first picture. Other statements leave it as it is.
TEST_F(ProgExecution, ClrTextStartsTheBusyIndicatorAgain) {
    struct Case {
        const char* program;
        int32_t shown;   // the picture showing before the run, 0 none
        uint32_t draws;  // pictures drawn during the run
        int32_t last;    // the picture showing after it
    };
    const Case cases[] = {
        {"1->A", 3, 0, 3},
        {"1->A", 0, 1, 1},
        {"ClrText", 3, 1, 1},
        {"ClrText", 0, 2, 1},
        {"ClrText\nClrText:1->A", 3, 2, 1},
        {"\"X\"\nClrText", 3, 1, 1},
    };
    busy_indicator_install();
    ClockHost clock(still_clock);
    clock.attach();
    for (const Case& c : cases) {
        reset_calculator_state();
        busy_state_reset();
        busy_state.second_mark = static_cast<uint16_t>(still_clock() / 1000);
        busy_state.frame = 3;
        busy_state.shown_frame = c.shown;
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.ok, 1) << c.program;
        EXPECT_EQ(busy_state.draw_count, c.draws) << c.program << " " << c.shown;
        EXPECT_EQ(busy_state.shown_frame, c.last) << c.program << " " << c.shown;
    }
    clock.detach();
    busy_set_draw_hook(nullptr);
    busy_state_reset();
}

// A run works with plain decimal results: root forms and multiples of π are not made while it
// runs (byte 98 off), and the setting is as it was when the run ends, whatever it was.
TEST_F(ProgExecution, ExactResultsAreOffDuringARunAndBackAfterIt) {
    BcdNumber decimal;  // √2 worked out without exact results
    BcdNumber root;     // √2 kept as a root form
    {
        const SetupOverride off(&SystemState::exact_results, 0);
        number_unop_b(testnum::stored("2"), decimal, NUMOP_SQRT);
    }
    {
        const SetupOverride on(&SystemState::exact_results, 1);
        number_unop_b(testnum::stored("2"), root, NUMOP_SQRT);
    }
    ASSERT_NE(std::memcmp(decimal.bytes, root.bytes, sizeof root.bytes), 0);
    for (const uint8_t setting : {uint8_t{1}, uint8_t{0}}) {
        reset_calculator_state();
        system_state.exact_results = setting;
        const ProgRunResult r = run_program("Sqrt2->A");
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(system_state.exact_results, setting);
        const BcdNumber a = value_real_part(mcs_alpha_slot_value(mcs_alpha_slot('A')));
        EXPECT_EQ(std::memcmp(a.bytes, decimal.bytes, sizeof a.bytes), 0) << int{setting};
    }
    // A run stopped by an error puts the setting back as well.
    reset_calculator_state();
    system_state.exact_results = 1;
    EXPECT_EQ(run_program("Sqrt2->A:1/0").error, CALC_ERR_MATH);
    EXPECT_EQ(system_state.exact_results, 1);
}
