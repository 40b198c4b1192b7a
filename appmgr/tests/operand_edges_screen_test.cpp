// The list, matrix, calculus, numeric and string operands at the edges of their arguments, end to
// end on the linear calculation screen: a line typed as the menus give its tokens, EXE, and the
// answer (Ans, List Ans) or the error box the screen opens. The expected results are the
// operands' own stated examples (and, for numbers, what a pocket calculation gives), not values
// this code computed. Every screen is saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "apps/runmat/tests/runmat_linear_fixture.h"
#include "base/calc_string.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/tests/token_builder.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "sysui/evaltool_notes.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/value.h"

namespace {

using valuetest::same_number;
using valuetest::val;

class OperandEdges : public LinearFixture {
  protected:
    OperandEdges() : LinearFixture("operand_edges_") {}
    void SetUp() override {
        LinearFixture::SetUp();
        system_state.angle_unit = 1;  // radians
        system_state.complex_mode = 0;
    }

    // Stores List 1 = {10,20,30} and 5 in X through the screen itself.
    void store_inputs() {
        enter("{10,20,30}->List 1", "stored_list");
        done();
        enter("5->X", "stored_x");
        done();
    }
};

struct ErrorCase {
    const char* picture;
    const char* line;
    uint16_t error;
};

// Lines whose box names the error the operand gives for arguments out of its range.
TEST_F(OperandEdges, RefusedArgumentsOpenTheirErrorBox) {
    store_inputs();
    const ErrorCase cases[] = {
        // Lists and matrices.
        {"matrix_rows_differ", "[[1,2][3]]", CALC_ERR_BAD_LIST_MATRIX},
        // (List 1[0] on this screen is the list's name, which the program interpreter reads.)
        {"list_index_1000", "List 1[1000]", CALC_ERR_DOMAIN},
        {"list_index_fraction", "List 1[2.5]", CALC_ERR_NOT_INTEGER},
        {"dlist_of_one", "\\x7F\\x52{5}", CALC_ERR_DIMENSION},
        {"mat_to_list_column_3", "\\x7F\\x4B[[1,2][3,4]],3)", CALC_ERR_DOMAIN},
        // Calculus.
        {"integral_tolerance_0", "∫(X,0,1,0)", CALC_ERR_DOMAIN},
        {"sigma_backwards", "Σ(X,X,5,1)", CALC_ERR_WRONG_ARGUMENT_SIZE},
        {"sigma_step_0", "Σ(X,X,1,5,0)", CALC_ERR_DOMAIN},
        {"sigma_start_fraction", "Σ(X,X,1.5,5)", CALC_ERR_NOT_INTEGER},
        {"fmin_empty_range", "FMin(X^2,1,1)", CALC_ERR_WRONG_ARGUMENT_SIZE},
        {"fmin_precision_10", "FMin(X^2,(-)1,1,10)", CALC_ERR_DOMAIN},
        {"integrand_calls_rndfix", "∫(RndFix(X,5),0,1)", CALC_ERR_SYNTAX},
        // Numeric functions.
        {"rndfix_10_places", "RndFix(X,10)", CALC_ERR_DOMAIN},
        {"rndfix_fraction_places", "RndFix(X,2.5)", CALC_ERR_NOT_INTEGER},
        {"pxltest_row_0", "PxlTest(0,1)", CALC_ERR_DOMAIN},
        {"pxltest_row_188", "PxlTest(188,1)", CALC_ERR_DOMAIN},
        {"gcd_of_one_number", "GCD(4)", CALC_ERR_SYNTAX},
        {"gcd_of_six", "GCD(1,2,3,4,5,6)", CALC_ERR_SYNTAX},
        {"gcd_nested_after_list", "GCD({4,6},GCD(2,4))", CALC_ERR_INVALID_TYPE},
        {"gcd_two_nested_in_one", "GCD(GCD(2,4)+GCD(6,8),3)", CALC_ERR_INVALID_TYPE},
        {"gcd_inside_lcm", "LCM(GCD(2,4),3)", CALC_ERR_SYNTAX},
        {"stddev_scalar_frequency", "StdDev({1,2,3},2)", CALC_ERR_INVALID_TYPE},
        // Strings and cells.
        {"cellsum_outside_sheet", "CellSum(A1:B2)", CALC_ERR_SYNTAX},
        {"cellif_outside_sheet", "CellIf(0,1/0,2)", CALC_ERR_SYNTAX},
        {"exp_of_unfinished_sum", "Exp(\"1+\")", CALC_ERR_SYNTAX},
        {"strlen_of_missing_str", "StrLen(Str 9)", CALC_ERR_NO_DATA},
        {"strcmp_with_a_number", "StrCmp(\"A\",5)", CALC_ERR_SYNTAX},
        {"strsrc_of_a_number", "StrSrc(5,\"A\")", CALC_ERR_SYNTAX},
        {"strsrc_start_negative", "StrSrc(\"ABC\",\"B\",(-)1)", CALC_ERR_DOMAIN},
        {"strsrc_start_10000", "StrSrc(\"ABC\",\"B\",10000)", CALC_ERR_DOMAIN},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.line);
        enter(c.line, c.picture);
        EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(c.error));
        done();
    }
}

struct NumberCase {
    const char* picture;
    const char* line;
    const char* want;  // for val()
};

TEST_F(OperandEdges, NumberResultsBecomeAns) {
    store_inputs();
    const NumberCase cases[] = {
        {"max_of_list", "Max({3,9,2})", "9"},
        {"median_with_frequencies", "Median({1,2,3},{2,0,2})", "2"},
        {"list_element", "List 1[2]", "20"},
        {"integral_unclosed", "∫(X,0,1", "0.5"},
        {"derivative_at_x", "d/dx(X^2)", "10"},  // at X = 5
        {"sigma_to_five", "Σ(X,X,1,5)", "15"},
        {"rndfix_ten_places", "RndFix(1.23456)", "1.23456"},
        {"gcd_of_three", "GCD(12,18,30)", "6"},
        {"gcd_of_a_list", "GCD({4,6})", "2"},
        {"gcd_of_nested", "GCD(GCD(4,6),9)", "1"},
        {"lcm_of_five", "LCM(2,3,4,5,6)", "60"},
        {"strlen_of_empty", "StrLen(\"\")", "0"},
        {"strsrc_from_4", "StrSrc(\"ABCABC\",\"C\",4)", "6"},
        {"strsrc_start_past_end", "StrSrc(\"AB\",\"B\",5)", "0"},
        {"strsrc_from_0", "StrSrc(\"ABC\",\"B\",0)", "2"},
        {"exp_of_a_sum", "Exp(\"1+2\")", "3"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.line);
        enter(c.line, c.picture);
        EXPECT_EQ(runmat_screen_state().result_shown, 1);
        EXPECT_TRUE(same_number(ans(), val(c.want)));
        done();
    }
}

struct ListCase {
    const char* picture;
    const char* line;
    std::vector<const char*> want;  // for val()
};

TEST_F(OperandEdges, ListResultsBecomeListAns) {
    store_inputs();
    const ListCase cases[] = {
        {"list_unclosed", "{1,2,3", {"1", "2", "3"}},
        {"dlist_of_squares", "\\x7F\\x52{1,4,9}", {"3", "5"}},
        {"max_of_two_lists", "Max({1,5},{4,2})", {"4", "5"}},
        {"min_of_two_lists", "Min({1,5},{4,2})", {"1", "2"}},
        {"mat_to_list_column_2", "\\x7F\\x4B[[1,2][3,4]],2)", {"2", "4"}},
        {"augment_lists", "Augment({1,2},{3})", {"1", "2", "3"}},
        {"solven_equation", "SolveN(X^2=4)", {"-2", "2"}},
        {"fmin_of_square", "FMin(X^2,(-)1,2)", {"0", "0"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.line);
        enter(c.line, c.picture);
        expect_list_ans(c.want);
        done();
    }
}

// X keeps its value through ∫(, d/dx( and FMin(, also after an error; Σ( leaves in it the last
// value it gave.
TEST_F(OperandEdges, CalculusGivesXBackButSigmaLeavesItsLast) {
    store_inputs();
    struct Case {
        const char* picture;
        const char* line;
        const char* x_after;
    };
    const Case cases[] = {
        {"x_after_integral", "∫(X^2,0,3)", "5"},    {"x_after_failed_integral", "∫(X,0,1,0)", "5"},
        {"x_after_derivative", "d/dx(X^3,2)", "5"}, {"x_after_fmin", "FMin(X^2,(-)1,2)", "5"},
        {"x_after_sigma", "Σ(X,X,1,4)", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        enter(c.line, c.picture);
        CalcValue x{};
        ASSERT_EQ(mcs_alpha_fetch(x, 'X'), MCS_OK);
        EXPECT_TRUE(same_number(x, val(c.x_after)));
        done();
    }
}

// Exp( of a literal that cannot be evaluated leaves the line's cursor inside the literal, where
// the evaluation stopped: on the '+' that has nothing behind it.
TEST_F(OperandEdges, ExpErrorPutsTheCursorInsideTheLiteral) {
    enter("Exp(\"1+\")", "exp_error_box");
    EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(CALC_ERR_SYNTAX));
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->save_png(test_output_path("operand_edges_exp_error_cursor.png")));
    const std::vector<uint8_t> bytes = tokens("Exp(\"1");  // what lies before the '+'
    EXPECT_EQ(runmat_screen_state().tok_cursor, static_cast<int32_t>(bytes.size() - 2) + 1);
}

}  // namespace
