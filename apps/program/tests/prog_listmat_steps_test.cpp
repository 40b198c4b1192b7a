// The list and matrix commands step by step: the row operations with and without the word Mat,
// Fill( into matrices and lists, the joint sort, and the clear commands. The results are worked
// out by hand from the matrices and lists the programs build.
#include <gtest/gtest.h>

#include <vector>

#include "apps/program/prog_listmat.h"
#include "apps/program/tests/prog_test_support.h"
#include "storage/list_items.h"

namespace {

using ProgListMatSteps = ProgTest;

// Each case gives a program, the error it must end with (0 for none) and the variables to check
// afterwards. Swapping row 1 with itself leaves the matrix as it was. *Row+ 2 with rows 1,2 adds
// twice row 1 to row 2, so A[2,2] becomes 2*2+4 = 8, while plain Row+ gives A[2,1] = 1+3 = 4. In
// the case with 5->B after the bad line, B at 0 shows that the run stopped there.
TEST_F(ProgListMatSteps, RowOperations) {
    run_prog_cases({
        {"[[1,2][3,4]]->Mat A\nSwap Mat A,1,1\nMat A[1,1]->B\nMat A[2,1]->C",
         0,
         {{'B', "1"}, {'C', "3"}}},
        {"[[1,2][3,4]]->Mat A\nSwap A,1,2\nMat A[1,1]->B\nMat A[2,2]->C",
         0,
         {{'B', "3"}, {'C', "2"}}},
        {"[[1,2][3,4]]->Mat A\n*Row 2,A,1\nMat A[1,2]->B", 0, {{'B', "4"}}},
        {"[[1,2][3,4]]->Mat A\n*Row+ 2,Mat A,1,2\nMat A[2,2]->B", 0, {{'B', "8"}}},
        {"[[1,2][3,4]]->Mat A\nRow+ A,1,2\nMat A[2,1]->B", 0, {{'B', "4"}}},
        {"[[1,2][3,4]]->Mat A\n*Row 1/2,A,2\nMat A[2,2]->B", 0, {{'B', "2"}}},
        {"[[1,2][3,4]]->Mat A\n*Row 2\n5->B", CALC_ERR_SYNTAX, {{'B', "0"}}},
        {"[[1,2][3,4]]->Mat A\nSwap Mat A,1", CALC_ERR_SYNTAX, {}},
    });
}

// The closing parenthesis may be left out, but the target may not. The trailing 5->B tells the two
// apart: B is 5 when the run went on and 0 when it stopped. The fill value must be a number, so
// the list {3} is refused.
TEST_F(ProgListMatSteps, FillSetsEveryElement) {
    run_prog_cases({
        {"Fill(5,Mat A)", CALC_ERR_ELEMENT_COUNT, {}},
        {"[[1,2][3,4]]->Mat A\nFill(7,Mat A)\nMat A[2,2]->B\nMat A[1,1]->C",
         0,
         {{'B', "7"}, {'C', "7"}}},
        {"[[1,2,3]]->Vct A\nFill(6,Vct A)\nVct A[1,3]->B", 0, {{'B', "6"}}},
        {"{1,2}->List 1\nFill(3,List 1)\nList 1[1]+List 1[2]->B", 0, {{'B', "6"}}},
        {"{1,2}->List 1\nFill({3},List 1)", CALC_ERR_INVALID_TYPE, {}},
        {"{1,2}->List 1\nFill(3\n5->B", CALC_ERR_SYNTAX, {{'B', "0"}}},
        {"{1,2}->List 1\nFill(3,\n5->B", CALC_ERR_SYNTAX, {{'B', "0"}}},
        {"{1,2}->List 1\nFill(3,List 1\n5->B", 0, {{'B', "5"}}},
    });
}

// The lists move as pairs: ascending, (3,1) (1,2) (2,3) become (1,2) (2,3) (3,1), so List 2 starts
// with 2; descending, it ends with 2.
TEST_F(ProgListMatSteps, SortsTakeTheOrderOfTheFirstList) {
    run_prog_cases({
        {"{3,1,2}->List 1\n{1,2,3}->List 2\nSortA(List 1,List 2)\nList 2[1]->B\nList 1[3]->C",
         0,
         {{'B', "2"}, {'C', "3"}}},
        {"{3,1,2}->List 1\n{1,2,3}->List 2\nSortD(List 1,List 2)\nList 2[3]->B", 0, {{'B', "2"}}},
        {"{3,1,2}->List 1\nSortD(List 1)\nList 1[1]->B", 0, {{'B', "3"}}},
        {"{3,1,2}->List 1\nSortA(List 1\nList 1[1]->B", 0, {{'B', "1"}}},
        {"{3,1,2}->List 1\nSortA(List 1) 5", CALC_ERR_SYNTAX, {}},
    });
}

TEST_F(ProgListMatSteps, ClearCommandsDeleteWhatTheyName) {
    // The bare [[3]] is stored nowhere by name, so it becomes the answer matrix, looked up below
    // as number 0.
    ASSERT_EQ(run_program("[[1]]->Mat A\n[[2]]->Mat B\n[[3]]\nClrMat A").ok, 1);
    CalcValue v{};
    EXPECT_EQ(prog_find_mat_vct_item(1, 1, v), 0);
    // Read before the next lookup, which is handed the same v.
    EXPECT_EQ(value_error_code(v), CALC_ERR_NO_DATA);
    EXPECT_EQ(prog_find_mat_vct_item(1, 2, v), 1);
    EXPECT_EQ(prog_find_mat_vct_item(1, 0, v), 1);  // the answer matrix stays
    // Mat B and the answer matrix are still there from the first run, because items outlive a run.
    ASSERT_EQ(run_program("ClrMat").ok, 1);
    EXPECT_EQ(prog_find_mat_vct_item(1, 2, v), 0);
    EXPECT_EQ(prog_find_mat_vct_item(1, 0, v), 0);  // all, the answer matrix too
    EXPECT_EQ(run_program("ClrMat +").error, CALC_ERR_SYNTAX);
    EXPECT_EQ(run_program("ClrVct +").error, CALC_ERR_SYNTAX);
    ASSERT_EQ(run_program("[[1,2]]->Vct A\n[[3,4]]->Vct B\nClrVct").ok, 1);
    EXPECT_EQ(prog_find_mat_vct_item(0, 1, v), 0);
    EXPECT_EQ(prog_find_mat_vct_item(0, 2, v), 0);
    ASSERT_EQ(run_program("{1}->List 1\n{2}->List 2\nClrList List 1").ok, 1);
    // A deleted list reads as length 0.
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), 1);
    ASSERT_EQ(run_program("ClrList").ok, 1);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), 0);
}

}  // namespace
