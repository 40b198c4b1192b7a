// Stores, strings, and the list and matrix commands of programs: tables of programs with the
// items, variables or error codes they leave.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/program/prog_args.h"
#include "apps/program/prog_command.h"
#include "apps/program/prog_listmat.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_strings.h"
#include "apps/program/tests/prog_test_support.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/eval_hooks.h"
#include "eval/eval_lists.h"
#include "eval/linedoc_answers.h"
#include "eval/token_cursor.h"
#include "eval/value_text.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/strings.h"

namespace {

using ProgStore = ProgTest;

// Reads one element of a stored matrix as display text, so that a test can compare it with a
// literal. Rows and columns count from 1, and matrix 1 is Mat A. A failed read gives "absent" and
// not an empty string, so a mismatch shows at once that the matrix or element was not there.
std::string element(int matrix, int row, int column) {
    CalcValue v{};
    if (item_matrix_read_element(matrix, v, row, column, ITEM_MATRIX) != 0) return "absent";
    char text[VALUE_TEXT_SIZE] = {};
    value_to_text(v, text);
    return text;
}

// The list counterpart of element(): n counts from 1 in a list of the current file, and a failed
// read gives "absent".
std::string list_element(int list, int n) {
    CalcValue v{};
    if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, list, n) != 0) return "absent";
    char text[VALUE_TEXT_SIZE] = {};
    value_to_text(v, text);
    return text;
}

// Builds the string from the stored length and not from a terminator. A missing item and an empty
// one both come back as "", so a test that has to tell them apart must look at the run's result as
// well.
std::string str_item(int n) {
    uint32_t length = 0;
    const uint8_t* text = item_str_text(n, length);
    // An empty string is no item.
    return text == nullptr ? "" : std::string(reinterpret_cast<const char*>(text), length);
}

// Each row runs a program and names the error it must stop with; 0 means that the store is
// accepted. The index rows show the two ways an element store fails: with three elements in List
// 1, index 4 would append but 5 is a Dimension error, while List 9 does not exist and so index 2
// is refused with the element count error.
TEST_F(ProgStore, StoreTargetErrors) {
    expect_errors({
        {"5->A~C", 0},
        {"5->C~A", CALC_ERR_SYNTAX},
        {"5-><r>~A", CALC_ERR_INVALID_TYPE},
        {"{1,2}->A", CALC_ERR_INVALID_TYPE},
        {"{2,3}->Dim Mat A", 0},
        {"{2}->Dim Mat A", CALC_ERR_ELEMENT_COUNT},
        {"{2,3}->Dim Vct A", CALC_ERR_INVALID_TYPE},
        {"5->Dim Mat A", CALC_ERR_NOT_LIST},
        {"[[1,2]]->Dim Mat A", CALC_ERR_SYNTAX},
        {"{1,2,3}->List 1\n5->List 1[5]", CALC_ERR_DIMENSION},
        {"7->List 9[2]", CALC_ERR_ELEMENT_COUNT},
        {"{1}->List 1[1]", CALC_ERR_INVALID_TYPE},
        {"5->List 1", CALC_ERR_INVALID_TYPE},
        {"5->Mat A", CALC_ERR_SYNTAX},
        {"5->Str 1", CALC_ERR_SYNTAX},
        {"5->3", CALC_ERR_SYNTAX},
    });
}

// Runs the accepted store forms in one program, so later statements work on items that earlier
// ones made: the store to List 1[4] extends the three elements just stored, and F reads back the 9
// written into Mat E.
TEST_F(ProgStore, StoresReachTheirItems) {
    ProgRunResult r = run_program(
        "5->A~C\n{2,3}->Dim Mat D\n3->Dim List 4\n"
        "{1,2,3}->List 1\n4->List 1[4]\n7->List 9[1]\n"
        "[[1,2][3,4]]->Mat E\n9->Mat E[2,1]\nMat E[2,1]->F\n"
        "3+4\nAns->G\n{5,6}\nList Ans[2]->H");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    for (const char c : {'A', 'B', 'C'}) EXPECT_TRUE(variable_is(c, "5"));
    uint16_t rows = 0;
    uint16_t columns = 0;
    // Matrix 4 is Mat D, made by the dimension store {2,3}, hence two rows and three columns.
    EXPECT_EQ(item_matrix_dims(4, rows, columns, ITEM_MATRIX), 0);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 4), 3);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 4);
    EXPECT_EQ(list_element(1, 4), "4");
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 9), 1);
    EXPECT_TRUE(variable_is('F', "9"));
    // G received Ans straight after 3+4, and H below took the second element of the list answer
    // {5,6}.
    EXPECT_TRUE(variable_is('G', "7"));
    EXPECT_TRUE(variable_is('H', "6"));
}

TEST_F(ProgStore, RowOperations) {
    // Worked by hand: *Row 2 turns row 1 into {2,4}, and the swap gives {3,4} over {2,4}. *Row+
    // 3,2,1 then adds three times row 2 to row 1: 3+6=9 and 4+12=16. Swapping row 2 with itself
    // changes nothing. The matrix may be written as A or as Mat A.
    ProgRunResult r = run_program(
        "[[1,2][3,4]]->Mat A\n*Row 2,A,1\nSwap A,1,2\n"
        "*Row+ 3,Mat A,2,1\nSwap Mat A,2,2");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(element(1, 1, 1), "9");
    EXPECT_EQ(element(1, 1, 2), "16");
    EXPECT_EQ(element(1, 2, 1), "2");
    EXPECT_EQ(element(1, 2, 2), "4");
    // Adds row 1 to row 2 of the matrix left by the first run: 2+9=11 and 4+16=20.
    r = run_program("Row+ A,1,2");
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(element(1, 2, 1), "11");
    EXPECT_EQ(element(1, 2, 2), "20");
    // Every new element is computed before the row is written: an overflow in the first
    // column leaves the second untouched.
    r = run_program(
        "[[1"
        "Exp"
        "99,1][1,1]]->Mat B\n*Row+ 10,B,1,2");
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.error, 0);
    // The first column needs 10 times 1E99 plus 1, which overflows. The second would have come to
    // 10*1+1=11, so finding 1 there proves that the row was not partly written.
    EXPECT_EQ(element(2, 2, 1), "1");
    EXPECT_EQ(element(2, 2, 2), "1");
    // On a matrix of two rows, row 3 and row 1000 give the same Domain error. A plain number in
    // the matrix position is refused as not a matrix, and a list is refused as the factor.
    expect_errors({
        {"[[1,2][3,4]]->Mat A\n*Row 2,Mat A,1000", CALC_ERR_DOMAIN},
        {"[[1,2][3,4]]->Mat A\n*Row 2,Mat A,3", CALC_ERR_DOMAIN},
        {"Swap 1,1,2", CALC_ERR_NOT_MATRIX},
        {"*Row {1},A,1", CALC_ERR_INVALID_TYPE},
    });
}

// The answer matrix of the open line document stands in for Mat Ans: here the document's
// answer is matrix B.
TEST_F(ProgStore, RowOperationOnTheDocumentsAnswerMatrix) {
    // The stored Mat Ans is the single element 9 while B is 2 by 2, so the checks at the end can
    // tell which of the two the swap worked on.
    ASSERT_EQ(run_program("[[1,2][3,4]]->Mat B\n[[9]]->Mat Ans").ok, 1);
    EvalLinedocAnswers from_b{};
    // Fetches Mat B, matrix 2, into the answers structure. has_matrix must be set as well, for the
    // structure without it stands for a document that holds no matrix.
    ASSERT_EQ(eval_fetch_matrix(2, 1, from_b.matrix), 1);
    from_b.has_matrix = 1;
    eval_linedoc_answers_set(from_b);
    // This flag makes the evaluator take Mat Ans from the document's answers. It lives in the
    // shared system state, so it has to be cleared again once both runs are over.
    system_state.expression_flags |= EVAL_STATE_LINEDOC_ANS;
    const ProgRunResult r = run_program("Swap Mat Ans,1,2");
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
    eval_linedoc_answers_set(EvalLinedocAnswers{});  // the document holds no matrix
    // With the flag still set and no document matrix, the swap fails with No Data although a
    // stored Mat Ans exists: there is no fallback to the stored item.
    const ProgRunResult missing = run_program("Swap Ans,1,2");
    system_state.expression_flags &= static_cast<uint8_t>(~EVAL_STATE_LINEDOC_ANS);
    eval_linedoc_answers_clear();  // the run freed the copy of B with its other blocks
    EXPECT_EQ(missing.error, CALC_ERR_NO_DATA);
    // The swapped rows of B, {3,4} over {1,2}, have replaced the 9 in the stored Mat Ans, and the
    // failed second run did not disturb them.
    EXPECT_EQ(element(ITEM_MATRIX_ANS, 1, 1), "3");
    EXPECT_EQ(element(ITEM_MATRIX_ANS, 1, 2), "4");
    EXPECT_EQ(element(ITEM_MATRIX_ANS, 2, 1), "1");
    EXPECT_EQ(element(2, 1, 1), "1");  // the document's own matrix is untouched
}

// A vector takes a matrix of one row or one column only.
TEST_F(ProgStore, VectorStoreTakesOneRowOrOneColumn) {
    // The 2 by 2 matrix is refused, while one row of three and one column of two are both
    // accepted.
    expect_errors({
        {"[[1,2][3,4]]->Vct A", CALC_ERR_INVALID_TYPE},
        {"[[1,2,3]]->Vct A", 0},
        {"[[1][2]]->Vct B", 0},
    });
}

// The list numbers of the commands that take List1..List6, List and a reference, or a bare
// reference.
TEST_F(ProgStore, ListNumbersInTheirForms) {
    // The cases below rely on A being 5: both "A" and "List A" must give list number 5.
    ASSERT_EQ(run_program("{1}->List 7\n5->A").ok, 1);
    const struct {
        const char* text;
        int ok;
        int number;
        uint8_t error;
    } cases[] = {
        {"List1", 1, 1, 0},
        {"List6", 1, 6, 0},
        {"List 12", 1, 12, 0},
        {"12", 1, 12, 0},
        {"A", 1, 5, 0},
        {"List A", 1, 5, 0},
        {"Ans", 1, 0, 0},
        {"27", 0, 0, CALC_ERR_DOMAIN},
        {"\"NONE\"", 0, 0, CALC_ERR_NO_DATA},
    };
    // Parsing a number does not require the list to exist: 12 is accepted though no List 12 was
    // stored, and 27 fails for its range alone. A quoted name does have to belong to a list, so
    // "NONE" gives No Data.
    for (const auto& c : cases) {
        const std::string text = program_tokens(c.text);
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
        uint8_t token[8] = {};
        // The parser expects its first token already read, with the cursor going on from there, as
        // a command handler would call it.
        tok_first(cursor, token);
        // Starts at a value that no case expects, so a success that forgets to set the number is
        // caught. After a failure the number is not looked at.
        int number = -1;
        CalcValue value{};
        EXPECT_EQ(prog_parse_list_number(number, token, cursor, value), c.ok) << c.text;
        if (c.ok != 0) {
            EXPECT_EQ(number, c.number) << c.text;
        }
        EXPECT_EQ(value_error_code(value), c.error) << c.text;
    }
    // ClrList takes the same forms.
    ASSERT_EQ(run_program("{1}->List 5\nClrList A").ok, 1);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 5), 0);
}

// The program's lookups of lists, matrices and vectors by number, index and letter token.
TEST_F(ProgStore, ListMatrixAndVectorLookups) {
    ASSERT_EQ(run_program("{4,5}->List 3\n[[1,2][3,4]]->Mat C\n[[7,8]]->Vct X").ok, 1);
    // The lambdas capture nothing and so convert to plain function pointers, which lets one table
    // hold lookups with different parameters.
    const struct {
        const char* what;
        int (*find)(CalcValue&);
        uint8_t error;  // 0: found
        size_t elements;
    } cases[] = {
        {"List 3", [](CalcValue& v) { return prog_find_list_or_ans(3, v); }, 0, 2},
        {"List 4", [](CalcValue& v) { return prog_find_list_or_ans(4, v); }, CALC_ERR_NO_DATA, 0},
        {"Mat C", [](CalcValue& v) { return prog_find_mat_vct_item(1, 3, v); }, 0, 4},
        {"Mat index -1", [](CalcValue& v) { return prog_find_mat_vct_item(1, -1, v); },
         CALC_ERR_DOMAIN, 0},
        {"Mat index 100", [](CalcValue& v) { return prog_find_mat_vct_item(1, 100, v); },
         CALC_ERR_DOMAIN, 0},
        {"Mat D", [](CalcValue& v) { return prog_find_mat_vct_item(1, 4, v); }, CALC_ERR_NO_DATA,
         0},
        {"letter C",
         [](CalcValue& v) {
             return prog_find_mat_for_letter(reinterpret_cast<const uint8_t*>("C"), v);
         },
         0, 4},
        {"letter +",
         [](CalcValue& v) {
             // A token that is not a letter gives a Domain error, the same as a matrix index out
             // of range, and not No Data.
             return prog_find_mat_for_letter(reinterpret_cast<const uint8_t*>("\x89"), v);
         },
         CALC_ERR_DOMAIN, 0},
        {"Vct X letter",
         [](CalcValue& v) {
             return prog_find_vct_for_letter(reinterpret_cast<const uint8_t*>("X"), v);
         },
         0, 2},
        {"Vct X variable",
         [](CalcValue& v) {
             return prog_find_mat_vct_for_letter(reinterpret_cast<const uint8_t*>("\x90"), v, 0);
         },
         0, 2},
    };
    for (const auto& c : cases) {
        CalcValue v{};
        // A lookup returns 1 with the item in v, or 0 with the error code in v. The failing cases
        // leave the loop body early, so only values that were found are released at its end.
        const int found = c.find(v);
        EXPECT_EQ(found, c.error == 0 ? 1 : 0) << c.what;
        if (found == 0) {
            EXPECT_EQ(value_error_code(v), c.error) << c.what;
            continue;
        }
        EXPECT_EQ(value_element_count(v), c.elements) << c.what;
        eval_value_release(v);
    }
    // The colour companion of a list is made once and covers the list.
    uint32_t size = 0;
    // List 3 has two elements, so the companion takes item_attr_bytes(2). The second call must
    // report the same size, since it finds the companion that the first one made.
    EXPECT_EQ(prog_list_colour_item_ensure(3, size), 0);
    EXPECT_EQ(size, item_attr_bytes(2));
    EXPECT_EQ(item_list_attr_size(3), item_attr_bytes(2));
    EXPECT_EQ(prog_list_colour_item_ensure(3, size), 0);
    EXPECT_EQ(size, item_attr_bytes(2));
}

// SortA orders List 2 and carries List 3 along: {3,1,2} becomes {1,2,3} by taking positions 2, 3
// and 1, which turns {1,2,3} in List 3 into {2,3,1}. The sort runs before the matrix is filled,
// and the later runs go on from the items left here.
TEST_F(ProgStore, FillSortAndClear) {
    ProgRunResult r = run_program(
        "{1,2}->List 1\nFill(5,List 1)\n{3,1,2}->List 2\n"
        "{1,2,3}->List 3\nSortA(List 2,List 3)\n"
        "[[1,2][3,4]]->Mat A\nFill(7,Mat A)");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(list_element(1, 1), "5");
    EXPECT_EQ(list_element(1, 2), "5");
    EXPECT_EQ(list_element(2, 1), "1");
    EXPECT_EQ(list_element(3, 1), "2");
    EXPECT_EQ(list_element(3, 3), "1");
    EXPECT_EQ(element(1, 2, 2), "7");
    r = run_program("SortD(List 2)\nClrMat");
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(list_element(2, 1), "3");
    uint16_t rows = 0;
    uint16_t columns = 0;
    // item_matrix_dims returns 1 when there is no such matrix. ClrMat without a name has to leave
    // neither Mat A nor Mat Ans.
    EXPECT_EQ(item_matrix_dims(1, rows, columns, ITEM_MATRIX), 1);  // gone
    EXPECT_EQ(item_matrix_dims(ITEM_MATRIX_ANS, rows, columns, ITEM_MATRIX), 1);
    r = run_program("ClrList 2");
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 2), 0);
    // ClrList with a number clears that list alone; the bare ClrList below clears List 3 too.
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 3), 3);
    r = run_program("ClrList");
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 3), 0);
    // A sort refuses the same list named twice and lists of unequal length, both with a Dimension
    // error. Seven lists are too many for one sort and give a Syntax error.
    expect_errors({
        {"Fill(3,List 9)", CALC_ERR_ELEMENT_COUNT},
        {"{1,2}->List 1\nSortA(List 1,List 1)", CALC_ERR_DIMENSION},
        {"{1,2}->List 1\n{1}->List 2\nSortD(List 1,List 2)", CALC_ERR_DIMENSION},
        {"{1}->List 1:{1}->List 2:{1}->List 3:{1}->List 4:{1}->List 5:{1}->List 6:"
         "{1}->List 7\nSortA(List 1,List 2,List 3,List 4,List 5,List 6,List 7)",
         CALC_ERR_SYNTAX},
    });
}

// The join helpers of the string evaluator: a join that would reach 256 bytes leaves both
// strings as they were.
TEST_F(ProgStore, StringJoinHelpers) {
    const struct {
        size_t left;
        size_t right;
        int joined;
    } cases[] = {{0, 0, 1}, {3, 4, 1}, {127, 128, 1}, {128, 128, 0}, {255, 0, 1}, {0, 255, 1}};
    // 127+128 makes 255 bytes and is joined, 128+128 makes 256 and is refused. A side that is
    // empty does not change the limit: 255+0 and 0+255 both pass.
    for (const auto& c : cases) {
        // The buffers start as zeros, so the bytes set by memset are followed by a terminator.
        uint8_t end[PROG_STRING_BYTES] = {};
        uint8_t buffer[PROG_STRING_BYTES] = {};
        std::memset(end, 'L', c.left);
        std::memset(buffer, 'R', c.right);
        EXPECT_EQ(prog_str_append(end, buffer), c.joined) << c.left << "+" << c.right;
        const std::string expected =
            std::string(c.left, 'L') + (c.joined != 0 ? std::string(c.right, 'R') : "");
        EXPECT_EQ(reinterpret_cast<char*>(end), expected);

        // The second helper works the other way round: it takes the top string off the stack and
        // puts it in front of what the buffer holds. The buffer is filled afresh, so nothing from
        // the append can show here.
        StringStack stack{};
        std::memset(stack.slots[0], 'L', c.left);
        stack.count = 1;
        std::memset(buffer, 0, sizeof buffer);
        std::memset(buffer, 'R', c.right);
        EXPECT_EQ(prog_strstack_pop_join(stack, buffer), c.joined);
        // The string leaves the stack even when the join is refused; only the buffer keeps its old
        // content.
        EXPECT_EQ(stack.count, 0);
        EXPECT_EQ(reinterpret_cast<char*>(buffer),
                  c.joined != 0 ? std::string(c.left, 'L') + std::string(c.right, 'R')
                                : std::string(c.right, 'R'));
    }
    StringStack empty{};
    uint8_t buffer[PROG_STRING_BYTES] = {'R'};
    // An empty stack is reported as a failed join and the buffer is not touched.
    EXPECT_EQ(prog_strstack_pop_join(empty, buffer), 0);
    EXPECT_EQ(buffer[0], 'R');
}

// Rotation moves characters round the end, to the left for positive counts and by 1 if no count is
// given: "ABC" becomes "BCA", and with -1 "CAB". Shifting fills with blanks and keeps the length,
// even for a count beyond it. A start just behind the last character, as in StrMid("AB",3), gives
// an empty string and no error.
TEST_F(ProgStore, StringFunctions) {
    const struct {
        const char* expression;
        const char* result;
    } cases[] = {
        {"StrRotate(\"ABC\",-1)", "CAB"},
        {"StrRotate(\"ABC\")", "BCA"},
        {"StrShift(\"ABC\",1)", "BC "},
        {"StrShift(\"ABC\",-1)", " AB"},
        {"StrShift(\"ABC\",5)", "   "},
        {"StrLeft(\"ABCD\",2)", "AB"},
        {"StrLeft(\"\xE6\x41\xE6\x42"
         "C\",1)",
         "\xE6\x41"},  // two-byte characters count once
        {"StrRight(\"ABCD\",9)", "ABCD"},
        {"StrMid(\"ABCD\",2,2)", "BC"},
        {"StrMid(\"ABCD\",2)", "BCD"},
        {"StrMid(\"AB\",3)", ""},
        {"StrUpr(\"aBc1\")", "ABC1"},
        {"StrLwr(\"aBc1\")", "abc1"},
        {"StrInv(\"ABC\")", "CBA"},
        {"StrJoin(\"AB\",\"CD\")", "ABCD"},
        {"\"AB\"+\"CD\"+\"E\"", "ABCDE"},
        {"\"A\\\"B\"", "A\"B"},
        {"StrLeft(StrJoin(\"AB\",\"CD\")+\"E\",3)", "ABC"},
        // Joins inside a function's arguments stay there, inside an enclosing join.
        {"\"A\"+StrLeft(\"BC\"+\"D\",3)+\"E\"", "ABCDE"},
        {"\"A\"+StrJoin(\"B\"+\"C\",\"D\"+\"E\")+\"F\"", "ABCDEF"},
    };
    for (const auto& c : cases) {
        // Without the reset, a result left in Str 1 by the case before could pass for this one.
        reset_calculator_state();
        const ProgRunResult r = run_program(std::string(c.expression) + "->Str 1");
        // This check has to come first: str_item gives "" for a missing string too, so the case
        // with an empty result rests on the run having succeeded.
        ASSERT_EQ(r.ok, 1) << c.expression << " error " << static_cast<int>(r.error);
        EXPECT_EQ(str_item(1), c.result) << c.expression;
    }
    // These strings are kept in named variables because the table below holds only pointers into
    // them.
    const std::string max_literal = "\"" + std::string(255, 'A') + "\"->Str 2";
    const std::string long_literal = "\"" + std::string(256, 'A') + "\"->Str 2";
    const std::string half = std::string(128, 'A');
    const std::string join = "\"" + half + "\"+\"" + half + "\"->Str 2";
    // The length limit has two errors: a literal of 256 characters is Out of Range, while two
    // valid halves of 128 fail as Memory when joined. Three nested StrInv( calls fit and a fourth
    // overflows the stack. String numbers run from 1 to 20; 0 and 21 are Domain errors, but the
    // three digits of 123 are refused as an invalid type.
    expect_errors({
        {max_literal.c_str(), 0},
        {long_literal.c_str(), CALC_ERR_OUT_OF_RANGE},
        {join.c_str(), CALC_ERR_MEMORY},
        {"StrMid(\"AB\",0)->Str 1", CALC_ERR_DOMAIN},
        {"StrLeft(\"AB\",-1)->Str 1", CALC_ERR_DOMAIN},
        {"StrInv(StrInv(StrInv(StrInv(\"A\"))))->Str 1", CALC_ERR_STACK},
        {"StrInv(StrInv(StrInv(\"A\")))->Str 1", 0},
        {"Str 5->Str 1", CALC_ERR_NO_DATA},
        {"\"A\"->Str 20", 0},
        {"\"A\"->Str 21", CALC_ERR_DOMAIN},
        {"\"A\"->Str 0", CALC_ERR_DOMAIN},
        {"\"A\"->Str 123", CALC_ERR_INVALID_TYPE},
        {"\"A\"->A", CALC_ERR_SYNTAX},
        {"StrJoin(\"A\" \"B\")->Str 1", CALC_ERR_SYNTAX},
    });
}

TEST_F(ProgStore, ListElementStoreLeavesTheOutputAndAFullListIsAMemoryError) {
    // A store into a variable or a list element shows the value; a whole list shows "Done".
    const struct {
        const char* store;
        int32_t kind;
    } cases[] = {
        {"5->A", OUTPUT_VALUE},
        {"5->List 1[3]", OUTPUT_VALUE},
        {"5->List 1[4]", OUTPUT_VALUE},
        {"{5}->List 1", OUTPUT_TEXT},
    };
    // Index 4 is one past the end of the three elements, so that store appends, yet it still shows
    // the value as a store inside the list does.
    for (const auto& c : cases) {
        reset_calculator_state();
        const ProgRunResult r = run_program(std::string("{1,2,3}->List 1\n") + c.store);
        ASSERT_EQ(r.ok, 1) << c.store << " error " << static_cast<int>(r.error);
        EXPECT_EQ(r.screen.output_kind, c.kind) << c.store;
    }
    reset_calculator_state();
    ASSERT_EQ(run_program("{1,2,3}->List 1\n5->List 1[4]").ok, 1);
    EXPECT_EQ(list_element(1, 4), "5");
    // A list of 999 elements cannot take one more (element 0 appends): Memory ERROR.
    expect_errors({
        {"999->Dim List 1\n0->A\n5->List 1[A]", CALC_ERR_MEMORY},
        {"{1,2,3}->List 1\n5->List 1[5]", CALC_ERR_DIMENSION},
    });
}

// The element stores of a loop find their list once while nothing moves in main memory; a store
// after the list was cleared, re-made, resized or made complex reaches the list as it is then.
TEST_F(ProgStore, ElementStoresAfterTheListWentOrChanged) {
    // Most cases store an element first, so that a remembered place would exist, and then change
    // the list before storing again. In the loop each pass writes I+10 into a new last element and
    // the dimension store then sets the list back to zeros, so after three passes it is {0,0,0}
    // and no 11, 12 or 13 remains.
    const struct {
        const char* program;
        uint8_t error;
        std::vector<std::string> list1;  // empty: List 1 absent
    } cases[] = {
        {"{1,2,3}->List 1\n{4,5}->List 2\n5->List 1[2]\nClrList 1\n6->List 1[2]",
         CALC_ERR_ELEMENT_COUNT,
         {}},
        {"{1,2,3}->List 1\n5->List 1[2]\nClrList 1\n{4}->List 1\n6->List 1[2]", 0, {"4", "6"}},
        {"{1,2,3}->List 1\n5->List 1[2]\n2->Dim List 1\n6->List 1[2]", 0, {"0", "6"}},
        {"{1,2,3}->List 1\n5->List 1[2]\n{9,9,9,9,9,9}->List 1\n6->List 1[5]",
         0,
         {"9", "9", "9", "9", "6", "9"}},
        // A complex element makes the list complex: it grows.
        {"{1,2,3}->List 1\n5->List 1[2]\n2+3Imaginary->List 1[1]\n6->List 1[3]", 0, {"", "5", "6"}},
        {"{1,2,3}->List 1\nFor 1->I To 3\nI+10->List 1[I]\nI->Dim List 1\nNext",
         0,
         {"0", "0", "0"}},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        system_state.complex_mode = 1;
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
        // An absent list has length 0, which matches the empty vector. The assertion also keeps
        // the loop below from reading past the expected elements.
        ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), c.list1.size()) << c.program;
        for (size_t i = 0; i < c.list1.size(); ++i) {
            if (c.list1[i].empty()) continue;  // a complex element, its text aside
            EXPECT_EQ(list_element(1, static_cast<int>(i + 1)), c.list1[i])
                << c.program << " " << i;
        }
        // Only the case with the cleared list ends in an error. List 2 is checked there to show
        // that the refused store did not write into another list's elements.
        if (c.error != 0) {
            EXPECT_EQ(list_element(2, 1), "4") << c.program;
            EXPECT_EQ(list_element(2, 2), "5") << c.program;
        }
    }
}

// One past the end and index 0 both append: with twelve elements, 13 and 2A with A equal to 0
// reach element 13. From 14 to 999 the index is a Dimension error, and at 1000 it becomes a Domain
// error. An index worked out by an expression follows the same rules as one written in digits.
TEST_F(ProgStore, ListElementIndicesWrittenAsNumbersAndAsExpressions) {
    // Twelve elements 0, then one store; the element it reached (0: none) and the value there,
    // or the error it stopped with.
    const struct {
        const char* store;
        int element;
        const char* value;
        uint8_t error;
    } cases[] = {
        {"7->List 1[1]", 1, "7", 0},
        {"7->List 1[12]", 12, "7", 0},
        {"7->List 1[13]", 13, "7", 0},  // one past the end appends
        {"7->List 1[14]", 0, "", CALC_ERR_DIMENSION},
        {"7->List 1[20]", 0, "", CALC_ERR_DIMENSION},
        {"7->List 1[999]", 0, "", CALC_ERR_DIMENSION},
        {"7->List 1[1000]", 0, "", CALC_ERR_DOMAIN},
        {"7->List 1[1+1]", 2, "7", 0},
        {"7->List 1[12-1]", 11, "7", 0},
        {"7->List 1[2.5]", 0, "", CALC_ERR_NOT_INTEGER},
        {"7->List 1[2A]", 13, "7", 0},  // A is 0: index 0 appends
        {"7->List 1[05]", 5, "7", 0},
        {"7->List 1[3", 3, "7", 0},  // the end of the program closes the index
        {"7->List 1[3]:8->A", 3, "7", 0},
        {"7->List 1[3]A", 0, "", CALC_ERR_SYNTAX},
        {"7->List 9[1]", 0, "", 0},  // a new list, checked below
        {"7->List 9[2]", 0, "", CALC_ERR_ELEMENT_COUNT},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        const ProgRunResult r = run_program(std::string("Seq(0,X,1,12,1)->List 1\n") + c.store);
        EXPECT_EQ(r.error, c.error) << c.store;
        if (c.element != 0) {
            EXPECT_EQ(list_element(1, c.element), c.value) << c.store;
        }
        if (c.error == 0) {
            // Only a store that reached element 13 made the list longer. The store to List 9 must
            // leave List 1 at twelve.
            EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), c.element == 13 ? 13 : 12)
                << c.store;
        }
    }
    reset_calculator_state();
    // Index 1 of an absent list creates the list with that one element.
    ASSERT_EQ(run_program("7->List 9[1]").ok, 1);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 9), 1);
    EXPECT_EQ(list_element(9, 1), "7");
}

TEST_F(ProgStore, ListElementIndexOfABaseNProgramIsInItsBase) {
    reset_calculator_state();
    // Twenty elements are made beforehand so that both 10 and 16 are inside the list and neither
    // store has to append.
    ASSERT_EQ(item_list_ensure(20, ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
    // The same digits are used twice: the first 10 is read as ten, and after &H the second is
    // sixteen, so the 9 must arrive at element 16.
    ASSERT_TRUE(store_program("MAIN", "7->List 1[10]\n&H\n9->List 1[10]", true));
    system_state.base_n_mode = 9;
    const ProgRunResult r = run_program_stored();
    // The mode is shared state, so it is put back before the elements are turned into text.
    system_state.base_n_mode = 0;
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(list_element(1, 10), "7");
    EXPECT_EQ(list_element(1, 16), "9");
}

// By hand: "HELP" has 4 characters and "2X+1" has 4, L is the third character of "HELP", and "AB"
// joined to it makes 6. Exp( evaluates "3X" with X equal to 3, giving 9. "HELO" sorts before
// "HELP", so that comparison gives -1, and equal strings give 0.
TEST_F(ProgStore, StringFunctionsThatGiveNumbersTakeEveryStringExpression) {
    // StrLen(, StrCmp(, StrSrc( and Exp( read their first argument as any string expression: a
    // string variable, a string function, a join.
    const ProgRunResult r = run_program(
        "\"HELP\"->Str 1\n\"2X+1\"->GraphY1\n\"3X\"->Str 2\n3->X\n"
        "StrLen(Str 1)->A\nStrCmp(Str 1,\"HELP\")->B\nStrLen(Exp>Str(GraphY1))->C\n"
        "StrSrc(Str 1,\"L\")->D\nStrLen(\"AB\"+Str 1)->E\nExp(Str 2)->F\n"
        "StrCmp(\"HELO\",Str 1)->G\nStrLen(StrLeft(Str 1,2))->H");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    const struct {
        uint8_t variable;
        const char* value;
    } expected[] = {{'A', "4"}, {'B', "0"}, {'C', "4"},  {'D', "3"},
                    {'E', "6"}, {'F', "9"}, {'G', "-1"}, {'H', "2"}};
    for (const auto& e : expected) EXPECT_TRUE(variable_is(e.variable, e.value));
    expect_errors({
        {"StrLen(Str 9)->A", CALC_ERR_NO_DATA},
        {"StrLen(3)->A", CALC_ERR_SYNTAX},
        {"StrCmp(\"A\",3)->A", CALC_ERR_SYNTAX},
    });
}

TEST_F(ProgStore, StringsIntoListSubNames) {
    // Two ways to name a list: storing a string in the list itself, or in its element 0. List 1
    // gets its sub-name here without any elements having been stored in it by this program.
    ProgRunResult r = run_program("{1,2}->List 5\n\"X\"->List 5\n\"ABC\"->List 1[0]");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    uint8_t name[9] = {};
    item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "ABC");
    // The name X still belongs to List 5 from the run before, so List 2 cannot take it. Giving
    // List 5 its own name once more is no conflict.
    r = run_program("\"X\"->List 2");
    EXPECT_EQ(r.error, CALC_ERR_ALREADY_EXISTS);
    r = run_program("\"X\"->List 5");  // its own sub-name again
    EXPECT_EQ(r.ok, 1);
}

// A command line must be used up by one statement: the 2 after "1)" and the 1 after "4->B" are
// Syntax errors. The return value tells success, and the error code travels in out.
TEST_F(ProgStore, CommandLines) {
    const struct {
        const char* line;
        int mode;
        int ok;
        uint8_t error;
    } cases[] = {
        {"3->A", PROG_RUN_REAL, 1, 0},
        {"{1,2}", PROG_RUN_REAL, 0, CALC_ERR_INVALID_TYPE},
        {"1+", PROG_RUN_REAL, 0, CALC_ERR_SYNTAX},
        {"1)2", PROG_RUN_REAL, 0, CALC_ERR_SYNTAX},
        {"4->B 1", PROG_RUN_REAL, 0, CALC_ERR_SYNTAX},
        {"1/4", PROG_RUN_DECIMAL, 1, 0},
        {"5->C", PROG_RUN_NUMBER, 0, CALC_ERR_SYNTAX},  // mode 2 stores nothing
    };
    for (const auto& c : cases) {
        const std::string tokens = program_tokens(c.line);
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(tokens.data());
        CalcValue out{};
        EXPECT_EQ(prog_run_command(out, &cursor, c.mode), c.ok) << c.line;
        EXPECT_EQ(value_error_code(out), c.error) << c.line;
    }
    // There is no reset between the lines, so the 3 stored by the first one is still in A after
    // the failures that follow.
    EXPECT_TRUE(variable_is('A', "3"));
    EXPECT_TRUE(variable_is(ALPHA_CODE_ANS, "0"));  // a store does not make the answer
}

}  // namespace
