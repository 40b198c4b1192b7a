// The block statements step by step: the checks each of them makes on its condition, its values
// and its partner tokens, the scans that leave loops and find labels, and the skip of the next
// statement. Each case is a program, the error it stops with and the variables it leaves; the
// results are worked out by hand from what the statements do.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/program/prog_run.h"
#include "apps/program/tests/prog_test_support.h"
#include "storage/mcs_items.h"

namespace {

using ProgBlockSteps = ProgTest;

// Conditions: lists and matrices are refused everywhere, complex values by While and the jump
// code.
TEST_F(ProgBlockSteps, ConditionsRefuseWhatIsNotANumber) {
    run_prog_cases({
        {"If {1}\nThen 1->A\nIfEnd", CALC_ERR_INVALID_TYPE, {}},
        {"While {1}\nWhileEnd", CALC_ERR_INVALID_TYPE, {}},
        {"Do\nA+1->A\nLpWhile {1}", CALC_ERR_INVALID_TYPE, {{'A', "1"}}},
        {"While Imaginary\nWhileEnd", CALC_ERR_NOT_REAL_NUMBER, {}},
        {"Imaginary=>5->A", CALC_ERR_NOT_REAL_NUMBER, {{'A', "0"}}},
        {"1/2=>5->A", 0, {{'A', "5"}}},
    });
}

// If, Else and IfEnd: the partner checks and the scans over nested blocks.
TEST_F(ProgBlockSteps, IfElseAndTheirPartners) {
    run_prog_cases({
        {"If 1:Then", CALC_ERR_SYNTAX, {}},   // nothing after Then
        {"If 0:Then 1->A", 0, {{'A', "0"}}},  // the text ends while skipping: the run ends
        {"While A<1\nA+1->A\nElse\nWhileEnd", CALC_ERR_SYNTAX, {{'A', "1"}}},
        {"Do\nIfEnd\nLpWhile 0", CALC_ERR_SYNTAX, {}},
        {"If 0\nThen If 1\nThen 1->A\nElse 2->A\nIfEnd\nElse 3->A\nIfEnd\n4->B",
         0,
         {{'A', "3"}, {'B', "4"}}},
        {"If 1\nThen If 0\nThen 1->A\nIfEnd\n2->B\nElse 3->C\nIfEnd\n4->D",
         0,
         {{'A', "0"}, {'B', "2"}, {'C', "0"}, {'D', "4"}}},
        {"If 0\nThen 1->A\nElse If 0\nThen 2->A\nElse 3->A\nIfEnd\nIfEnd", 0, {{'A', "3"}}},
    });
}

// For: the checks on its three values, its tokens and its variable, and the read-back at Next.
TEST_F(ProgBlockSteps, ForChecksItsValuesAndTokens) {
    run_prog_cases({
        {"For Imaginary->I To 3\nNext", CALC_ERR_NOT_REAL_NUMBER, {}},
        {"For 1->I To Imaginary\nNext", CALC_ERR_NOT_REAL_NUMBER, {}},
        {"For 1->I To 3 Step Imaginary\nNext", CALC_ERR_NOT_REAL_NUMBER, {}},
        {"For 1->I To {3}\nNext", CALC_ERR_INVALID_TYPE, {}},
        {"For 1->I To 3 Step {1}\nNext", CALC_ERR_INVALID_TYPE, {}},
        {"For 1->I 3\nNext", CALC_ERR_SYNTAX, {}},
        {"For 1->3 To 3\nNext", CALC_ERR_SYNTAX, {}},
        {"For 1->I To 3,1\nNext", CALC_ERR_SYNTAX, {}},
        {"For 1->I To 3 Step 1,2\nNext", CALC_ERR_SYNTAX, {}},
        {"For 1->I To 3\nImaginary->I\nNext", CALC_ERR_SYNTAX, {}},
        // A fraction start counts as its decimal value.
        {"For 1/2->I To 2\nA+1->A\nNext", 0, {{'A', "2"}, {'I', "1.5"}}},
        // A step too small to change the start is refused like a zero step.
        {"For 1->I To 2 Step 1Exp-20\nNext", CALC_ERR_INVALID_SETTING, {}},
        {"For 1Exp20->I To 2Exp20 Step 1\nNext", CALC_ERR_INVALID_SETTING, {}},
        // r and Theta are loop variables too.
        {"For 1-><r> To 3\nA+<r>->A\nNext", 0, {{'A', "6"}}},
        // The skipped body ends at its own Next; a second Next has no loop left.
        {"For 3->I To 1\nNext\nNext", CALC_ERR_SYNTAX, {}},
        {"For 3->I To 1\nFor 1->J To 2\nNext\nA+1->A\nNext\n5->B", 0, {{'A', "0"}, {'B', "5"}}},
    });
}

// Break: the family table of the innermost loop and the nesting it counts.
TEST_F(ProgBlockSteps, BreakCountsTheLoopsItPasses) {
    run_prog_cases({
        {"For 1->I To 3\nBreak\nWhile 0\nWhileEnd\nNext\n5->A", 0, {{'A', "5"}, {'I', "1"}}},
        {"While 1\nBreak\nWhile 0\nWhileEnd\nWhileEnd\n5->A", 0, {{'A', "5"}}},
        {"Do\nBreak\nFor 1->I To 2\nNext\nLpWhile 1\n5->A", 0, {{'A', "5"}, {'I', "0"}}},
        {"While 1\nBreak\nNext\nWhileEnd", CALC_ERR_SYNTAX, {}},
        {"For 1->I To 3\nBreak\nLpWhile 0\nNext", CALC_ERR_SYNTAX, {}},
        {"For 1->I To 3\nBreak", CALC_ERR_SYNTAX, {}},
        {"For 1->I To 3\nBreak\n\"Next\"\n'Next\nNext\n5->A", 0, {{'A', "5"}}},
        {"If 1\nThen Break\nIfEnd", CALC_ERR_SYNTAX, {}},
        {"For 1->I To 3\nBreak\nNext 5->A", CALC_ERR_SYNTAX, {}},
        // A nested loop end of the same family needs its statement end too.
        {"For 1->I To 3\nBreak\nFor 1->J To 2\nNext 5\nNext\n5->A", CALC_ERR_SYNTAX, {{'A', "0"}}},
        {"While 1\nBreak\nWhile 0\nWhileEnd 5\nWhileEnd\n5->A", CALC_ERR_SYNTAX, {{'A', "0"}}},
        {"Do\nBreak\nDo\nLpWhile {1}\nLpWhile 1\n5->A", CALC_ERR_INVALID_TYPE, {{'A', "0"}}},
    });
}

// Goto and Lbl: the search rebuilds the blocks it passes and the frame keeps those around the
// label.
TEST_F(ProgBlockSteps, GotoRebuildsTheBlocksAroundItsLabel) {
    run_prog_cases({
        {"Lbl +", CALC_ERR_INVALID_TYPE, {}},
        {"Lbl A\n5->B", 0, {{'B', "5"}}},
        {"Goto 1\nWhile A<3\nLbl 1\nA+1->A\nWhileEnd", 0, {{'A', "3"}}},
        {"Goto 1\nDo\nLbl 1\nA+1->A\nLpWhile A<3", 0, {{'A', "3"}}},
        {"Goto 1\nIf 0\nThen\nLbl 1\n5->A\nIfEnd\n6->B", 0, {{'A', "5"}, {'B', "6"}}},
        {"Goto 1\nFor {1}->I To 3\nLbl 1\nNext", CALC_ERR_INVALID_TYPE, {}},
        {"Goto 1\nNext\nLbl 1", CALC_ERR_SYNTAX, {}},
        {"If 1\nThen Goto 1\nIfEnd\nLbl 1\n5->A", 0, {{'A', "5"}}},
        {"Goto 1\n\"Lbl 1\"\n'Lbl 1\nLbl 1\n5->A", 0, {{'A', "5"}}},
        {"Goto <r>\n1->A\nLbl <r>\n5->B", 0, {{'A', "0"}, {'B', "5"}}},
    });
}

// Menu's argument checks before it shows anything.
TEST_F(ProgBlockSteps, MenuChecksItsItems) {
    run_prog_cases({
        {"Menu \"T\",\"A\" 1,\"B\",2", CALC_ERR_SYNTAX, {}},
        {"Menu \"T\",\"A\",+,\"B\",2", CALC_ERR_INVALID_TYPE, {}},
        {"Menu \"T\"\"A\",1,\"B\",2", CALC_ERR_SYNTAX, {}},
    });
}

// Counters and running sums of whole numbers take a short way while they stay small (below
// 10^13): loops that cross zero, run downwards, pass that edge or mix in decimals and fractions
// end with the values of the general arithmetic (worked out by hand); the counter keeps the
// last value that ran.
TEST_F(ProgBlockSteps, WholeNumberCountersAndSumsAcrossTheirEdges) {
    run_prog_cases({
        {"For -2->I To 2\nA+I->A\nB-I->B\nNext", 0, {{'A', "0"}, {'B', "0"}, {'I', "2"}}},
        {"For 5->I To 1 Step -2\nA+I->A\nNext", 0, {{'A', "9"}, {'I', "1"}}},
        {"9999999999998->A\nFor 1->I To 3\nA+1->A\nNext", 0, {{'A', "10000000000001"}}},
        {"For 9999999999999->I To 10000000000001\nC+1->C\nNext",
         0,
         {{'C', "3"}, {'I', "10000000000001"}}},
        {"For -10000000000001->I To -9999999999999\nC-I->C\nNext",
         0,
         {{'C', "30000000000000"}, {'I', "-9999999999999"}}},
        {"For 1->I To 2 Step 0.5\nA+I->A\nNext", 0, {{'A', "4.5"}, {'I', "2"}}},
        {"1/2->A\nFor 1->I To 2\nA+I->A\nNext", 0, {{'A', "3.5"}}},
        {"9999999999999->A\nA-9999999999998->B\n1-A->C", 0, {{'B', "1"}, {'C', "-9999999999998"}}},
    });
}

// Dsz and Isz keep fractions; the skip of the next statement.
TEST_F(ProgBlockSteps, CountersAndTheSkippedStatement) {
    run_prog_cases({
        {"1/2->A\nDsz A\n5->B", 0, {{'B', "5"}}},
        {"-1/2->A\nIsz A\nA->C\n5->B", 0, {{'C', "0.5"}, {'B', "5"}}},
        {"1->A\nDsz A:5->B:6->C", 0, {{'B', "0"}, {'C', "6"}}},
        {"0=>\"A\nB\"\n5->A", 0, {{'A', "5"}}},
        {"0=>:5->A", CALC_ERR_SYNTAX, {}},
        {"1->A\nDsz A", 0, {{'A', "0"}}},
    });
}

// A skipped statement holding a string that is never closed ends at the end of its line: the
// statement after that line runs. (Written as two pieces of token text, since the readable
// program text would take everything after an open quote as characters.)
TEST_F(ProgBlockSteps, AnOpenStringInASkippedStatementEndsWithItsLine) {
    std::string text = program_tokens("0=>\"AB");
    text.resize(std::strlen(text.c_str()));
    text += program_tokens("\n5->A");
    std::string item(10, '\0');
    item.append(text.data(), text.size() - 1);  // one terminator
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_PROGRAM, "MAIN", static_cast<uint32_t>(item.size()),
                                 item.data()),
              MCS_OK);
    const ProgRunResult r = run_program_stored();
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(variable_is('A', "5"));
}

}  // namespace
