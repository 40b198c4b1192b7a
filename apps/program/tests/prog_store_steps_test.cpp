// The store arrow, the simplification suffix and the string statements step by step: element
// stores that create or extend, the dimension stores, the factor forms after >Simp, and the
// lengths at which literals and joins stop. Results worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/program/tests/prog_test_support.h"
#include "storage/list_items.h"

namespace {

using ProgStoreSteps = ProgTest;

TEST_F(ProgStoreSteps, ElementAndDimensionStores) {
    run_prog_cases({
        {"3->Dim List 1\nList 1[3]->A\nDim List 1->B", 0, {{'A', "0"}, {'B', "3"}}},
        {"{1,2}->Dim List 1", CALC_ERR_SYNTAX, {}},
        {"5->List 9[1]\nList 9[1]->B\nDim List 9->C", 0, {{'B', "5"}, {'C', "1"}}},
        {"{1,2}->List 1\n5->List 1[0]", CALC_ERR_INVALID_TYPE, {}},
        {"{1,2}->List 1\n5->List 1[3]\nList 1[3]->B", 0, {{'B', "5"}}},
        {"{2,3}->Dim Mat A\nMat A[2,3]->B\nDim Mat A->List 1\nList 1[2]->C",
         0,
         {{'B', "0"}, {'C', "3"}}},
        {"{1,3}->Dim Vct A\nVct A[1,3]->B", 0, {{'B', "0"}}},
        {"{2,3,1}->Dim Mat A", CALC_ERR_ELEMENT_COUNT, {}},
        {"[[1,2]]->Mat A\n5->Mat A[1,2]\nMat A[1,2]->B", 0, {{'B', "5"}}},
        {"[[1,2]]->Mat A\n{1}->Mat A[1,1]", CALC_ERR_INVALID_TYPE, {}},
        {"[[1,2]]->Mat A\n5->Mat A[2,1]", CALC_ERR_ELEMENT_COUNT, {}},
        {"5->A~C\nA+B+C->D", 0, {{'D', "15"}}},
        {"5->A~+", CALC_ERR_SYNTAX, {}},
    });
}

TEST_F(ProgStoreSteps, SimplificationFactorForms) {
    run_prog_cases({
        {"Imaginary>Simp", CALC_ERR_NOT_REAL_NUMBER, {}},
        {"1/2>Simp 0", CALC_ERR_INVALID_TYPE, {}},
        {"1/2>Simp Imaginary", CALC_ERR_NOT_REAL_NUMBER, {}},
        {"1/2>Simp +", CALC_ERR_SYNTAX, {}},
        {"1/2>Simp 9999\n2->A", 0, {{'A', "2"}}},
        {"3->B\n1/2>Simp B\n2->A", 0, {{'A', "2"}}},
        {"12345->B\n1/2>Simp B", CALC_ERR_DOMAIN, {}},
    });
}

TEST_F(ProgStoreSteps, LiteralAndJoinLengths) {
    const std::string b255(255, 'B');
    const std::string b128(128, 'B');
    run_prog_cases({
        {"\"" + b255 + "\"->Str 1\nStrLen(Str 1)->A", 0, {{'A', "255"}}},
        {"\"" + b255 + "B\"->Str 1", CALC_ERR_OUT_OF_RANGE, {}},
        {"\"" + b128 + "\"->Str 1\nStr 1+Str 1->Str 2", CALC_ERR_MEMORY, {}},
        {"\"" + b128 + "\"->Str 1\nStrJoin(Str 1,Str 1)->Str 2", CALC_ERR_MEMORY, {}},
        {"\"" + b128 + "\"->Str 1\nStrJoin(Str 1,\"" + std::string(126, 'C') +
             "\")->Str 2\nStrLen(Str 2)->A",
         0,
         {{'A', "254"}}},
        {"\"AB\\", CALC_ERR_SYNTAX, {}},
        {"\"AB\"C\"->Str 1", CALC_ERR_SYNTAX, {}},
    });
}

// "" stored in a string is an empty string, not a missing one: its length is 0 and it starts
// the usual join in a loop; only a string never stored is No Data.
TEST_F(ProgStoreSteps, AnEmptyStringIsAString) {
    run_prog_cases({
        {"\"\"->Str 1\nStrLen(Str 1)->A", 0, {{'A', "0"}}},
        {"\"AB\"->Str 1\n\"\"->Str 1\nStrLen(Str 1)->A", 0, {{'A', "0"}}},
        {"\"\"->Str 2\nFor 1->I To 3\nStrJoin(Str 2,\"A\")->Str 2\nNext\nStrLen(Str 2)->A",
         0,
         {{'A', "3"}}},
        {"\"\"->Str 2\nStr 2+\"BC\"->Str 3\nStrLen(Str 3)->A", 0, {{'A', "2"}}},
        {"StrLen(Str 5)->A", CALC_ERR_NO_DATA, {}},
    });
}

// The closing ']' of an element store may be left off at the end of the text; a colour before a
// string allows no store; a colour before a list needs the list and, with an index, the element.
TEST_F(ProgStoreSteps, OpenElementStoreAndColouredTargets) {
    run_prog_cases({
        {"{1,2}->List 1\n5->List 1[2", 0, {}},
        {"Red \"A\"->Str 1", CALC_ERR_SYNTAX, {}},
        {"StrMid(\"ABC\",1,-1)->Str 1", CALC_ERR_DOMAIN, {}},
        {"Red List 9", CALC_ERR_NO_DATA, {}},
        {"{1,2}->List 1\nRed List 1[3]", CALC_ERR_ELEMENT_COUNT, {}},
        {"{1,2}->List 1\nRed List 1\nBlue List 1[2]\n7->A", 0, {{'A', "7"}}},
    });
    reset_calculator_state();
    ASSERT_EQ(run_program("{1,2}->List 1\n5->List 1[2").ok, 1);
    ASSERT_EQ(run_program("List 1[2]->A").ok, 1);
    EXPECT_TRUE(variable_is('A', "5"));
}

// A list store, Fill( into a list and ClrList discard what the statistics graphs drew from the
// lists: the lists of each drawn slot (STAT0, STAT31) and the common one (STAT2) go.
TEST_F(ProgStoreSteps, ListStoreDiscardsTheStatisticsGraphCaches) {
    for (const char* program : {"{1,2}->List 1", "3->List 1[1]", "2->Dim List 1", "Fill(5,List 1)",
                                "ClrList List 1", "ClrList"}) {
        ASSERT_EQ(run_program("{1,2}->List 1").ok, 1);
        for (int number : {0, 2, 31}) {
            ASSERT_EQ(item_list_create(ITEM_LIST_CODE_STAT, number, 3), ITEM_LIST_OK);
            ASSERT_EQ(item_list_length(ITEM_LIST_CODE_STAT, number), 3);
        }
        ASSERT_EQ(run_program(program).ok, 1) << program;
        for (int number : {0, 2, 31}) {
            EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, number), 0) << program << number;
        }
    }
}

}  // namespace
