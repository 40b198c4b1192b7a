// The value operations end to end on the linear calculation screen: a line typed as the menus
// give its tokens, EXE, and what the screen makes of it: the answer (Ans, List Ans or Mat Ans),
// or the error box it opens. The expected results are the operations' own worked examples
// (element-wise lists, matrices, vectors, the normal probabilities, the relations, the
// functions and the derivatives), not values this code computed. Every screen is saved as a PNG
// in the build folder for review.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/runmat/tests/runmat_linear_fixture.h"
#include "base/calc_string.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/tests/token_builder.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "sysui/evaltool_notes.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/value.h"

namespace {

using valuetest::num;
using valuetest::same_number;
using valuetest::val;

class ValueOpsScreen : public LinearFixture {
  protected:
    ValueOpsScreen() : LinearFixture("value_ops_") {}
    void SetUp() override {
        LinearFixture::SetUp();
        system_state.angle_unit = 0;  // degrees
        system_state.complex_mode = 0;
    }

    // Mat Ans by rows, with its shape.
    static std::vector<CalcValue> mat_ans(uint16_t& rows, uint16_t& columns) {
        std::vector<CalcValue> out;
        rows = columns = 0;
        EXPECT_EQ(item_matrix_dims(ITEM_MATRIX_ANS, rows, columns, 1), 0);
        for (uint32_t r = 1; r <= rows; ++r) {
            for (uint32_t c = 1; c <= columns; ++c) {
                CalcValue v{};
                EXPECT_EQ(item_matrix_read_element(ITEM_MATRIX_ANS, v, r, c, 1), 0);
                out.push_back(v);
            }
        }
        return out;
    }
    static std::string error_text(uint16_t code) { return evaltool_error_text_of(code); }

    // Base-N modes (BitMode below): each chosen by its SETUP keys, then its lines entered; a
    // want of "!75" is the box of error 75, any other the decimal of Ans.
    template <typename Mode, size_t N>
    void run_base_n(const Mode (&modes)[N]) {
        for (const Mode& m : modes) {
            ASSERT_TRUE(calc->type(m.setup));
            ASSERT_EQ(system_state.base_n_mode, m.mode_byte);
            for (const auto& c : m.cases) {
                SCOPED_TRACE(c.line);
                enter(c.line, c.picture);
                if (c.want[0] == '!') {
                    EXPECT_EQ(evaltool_last_result(),
                              error_text(static_cast<uint16_t>(std::stoi(c.want + 1))));
                } else {
                    EXPECT_TRUE(same_number(ans(), val(c.want)));
                }
                done();
            }
        }
    }
};

struct ErrorCase {
    const char* picture;
    const char* line;
    uint16_t error;
    uint8_t complex_mode;
};

// Lines whose box names the error the operation gives: kinds and shapes that do not fit, real
// domains in real mode, and the argument checks of the commands.
TEST_F(ValueOpsScreen, RefusedOperandsOpenTheirErrorBox) {
    const ErrorCase cases[] = {
        // Element-wise lists.
        {"list_lengths_differ", "{1,2,3}+{10,20}", CALC_ERR_DIMENSION, 0},
        {"list_root_real_mode", "√{4,(-)1}", CALC_ERR_NON_REAL, 0},
        {"gcd_of_one_element", "GCD({5})", CALC_ERR_NOT_ENOUGH_ELEMENTS, 0},
        {"sum_of_a_number", "Sum 5", CALC_ERR_NOT_LIST, 0},
        // Matrices.
        {"product_shapes", "[[1,2]]×[[3,4]]", CALC_ERR_DIMENSION, 0},
        {"matrix_plus_number", "[[1,2][3,4]]+3", CALC_ERR_INVALID_TYPE, 0},
        {"matrix_power_zero", "[[1,2][3,4]]^0", CALC_ERR_DOMAIN, 0},
        {"matrix_power_fraction", "[[1,2][3,4]]^2.5", CALC_ERR_NOT_INTEGER, 0},
        {"dim_of_a_number", "Dim 5", CALC_ERR_INVALID_TYPE, 0},
        {"identity_too_large", "Identity 1000", CALC_ERR_DOMAIN, 0},
        {"identity_not_integer", "Identity 2.5", CALC_ERR_NOT_INTEGER, 0},
        {"det_of_a_list", "Det {1,2}", CALC_ERR_NOT_MATRIX, 0},
        {"trn_of_a_list", "Trn {1,2}", CALC_ERR_NOT_MATRIX_OR_VECTOR, 0},
        {"augment_rows_differ", "Augment([[1,2]],[[1][2]])", CALC_ERR_DIMENSION, 0},
        {"det_not_square", "Det [[1,2,3][4,5,6]]", CALC_ERR_DIMENSION, 0},
        {"inverse_not_square", "[[1,2,3][4,5,6]]⁻¹", CALC_ERR_DIMENSION, 0},
        {"inverse_singular_three", "[[1,2,3][4,5,6][7,8,9]]⁻¹", CALC_ERR_MATH, 0},
        {"inverse_singular_four", "[[1,2,3,4][0,1,2,3][1,3,5,7][2,1,0,6]]⁻¹", CALC_ERR_MATH, 0},
        // Vectors.
        {"crossp_of_four", "CrossP([[1,2,3,4]],[[1,2,3,4]])", CALC_ERR_DIMENSION, 0},
        {"unitv_of_a_square", "UnitV([[1,2][3,4]])", CALC_ERR_DIMENSION, 0},
        // The normal probabilities.
        {"q_of_negative", "Q((-)1)", CALC_ERR_DOMAIN, 0},
        // Relations and powers.
        {"complex_less_than", "(1+i)<2", CALC_ERR_NOT_REAL_NUMBER, 1},
        {"complex_list_less_than", "{1,i}<2", CALC_ERR_COMPLEX_IN_LIST, 1},
        {"negative_base_half", "((-)8)^0.5", CALC_ERR_NON_REAL, 0},
        // Functions.
        {"root_of_negative", "√((-)4)", CALC_ERR_NON_REAL, 0},
        {"rmdr_of_complex", "5 Rmdr (2+i)", CALC_ERR_NOT_REAL_NUMBER, 1},
        {"rmdr_of_complex_list", "5 Rmdr {1,2+i}", CALC_ERR_COMPLEX_IN_LIST, 1},
        {"pol_of_a_list", "Pol({1},1)", CALC_ERR_INVALID_TYPE, 0},
        {"polar_negative_modulus", "(-)2 Angle 30", CALC_ERR_INVALID_POLAR, 1},
        // The derivative of √X at 0 cannot be formed.
        {"derivative_of_root_at_zero", "d/dx(√X,0)", CALC_ERR_MATH, 0},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.line);
        system_state.complex_mode = c.complex_mode;
        enter(c.line, c.picture);
        EXPECT_EQ(evaltool_last_result(), error_text(c.error));
        done();
    }
}

struct NumberCase {
    const char* picture;
    const char* line;
    const char* want;  // for val(): "4", "-2", "2i", ...
    double tolerance;  // 0: equal as stored numbers
    uint8_t complex_mode;
};

TEST_F(ValueOpsScreen, NumberResultsBecomeAns) {
    const NumberCase cases[] = {
        // Complex results whose imaginary part cancels are real numbers.
        {"complex_sum_cancels", "(1+2i)+(3-2i)", "4", 0, 1},
        {"complex_root", "√((-)4)", "2i", 0, 1},
        {"abs_of_complex", "Abs (3+4i)", "5", 0, 0},
        // The real odd root of a negative base through the exact exponent 1⌟3.
        {"cube_root_negative", "((-)8)^(1⌟3)", "-2", 0, 0},
        {"square_negative", "((-)8)^2", "64", 0, 0},
        {"gcd_reduction", "GCD({12,18,8})", "2", 0, 0},
        {"dim_of_a_list", "Dim {5,6,7}", "3", 0, 0},
        // Vectors: a row and a column of equal length, and the conjugated second operand.
        {"dotp_row_column", "DotP([[1,2,3]],[[4][5][6]])", "32", 0, 0},
        {"dotp_conjugates", "DotP([[i]],[[i]])", "1", 0, 1},
        {"angle_degrees", "Angle([[1,0]],[[0,1]])", "90", 0, 0},
        {"norm_three_four", "Norm([[3,4]])", "5", 0, 0},
        // P(0) = R(0) = 1/2, Q(0) = 0.
        {"p_of_zero", "P(0)", "0.5", 0, 0},
        {"r_of_zero", "R(0)", "0.5", 0, 0},
        {"q_of_zero", "Q(0)", "0", 0, 0},
        // Derivatives formed, not approximated: (X^3)' = 3X^2 = 12 and (X^3)'' = 6X = 12 at 2.
        {"derivative_cube", "d/dx(X^3,2)", "12", 0, 0},
        {"second_derivative_cube", "d2/dx2(X^3,2)", "12", 0, 0},
        {"derivative_of_constant_root", "d/dx(√4,0)", "0", 0, 0},
        {"derivative_without_x", "d/dx(7,3)", "0", 0, 0},
        // Determinants; those of order four checked by the permutation expansion in Python's
        // fractions module.
        {"det_two", "Det [[1,2][3,4]]", "-2", 0, 0},
        {"det_three", "Det [[2,0,1][1,3,2][1,1,4]]", "18", 0, 0},
        // One row exchange: the sign of the permutation.
        {"det_exchanged_identity", "Det [[0,1,0,0][1,0,0,0][0,0,1,0][0,0,0,1]]", "-1", 0, 0},
        {"det_four_halves", "Det [[0,3,1,2][1,0,2,1][2,1,0,1][1,1,1,1]]", "-2", 0, 0},
        // Singular matrices of order four have the determinant 0, not an error.
        {"det_equal_columns", "Det [[1,1,2,3][2,2,5,1][3,3,1,4][4,4,2,2]]", "0", 0, 0},
        {"det_dependent_rows", "Det [[1,2,3,4][0,1,2,3][1,3,5,7][2,1,0,6]]", "0", 0, 0},
        // i · i is the real number -1.
        {"det_complex_diagonal", "Det [[i,0][0,i]]", "-1", 0, 1},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.line);
        system_state.complex_mode = c.complex_mode;
        enter(c.line, c.picture);
        EXPECT_EQ(runmat_screen_state().result_shown, 1);
        const CalcValue a = ans();
        if (c.tolerance == 0) {
            EXPECT_TRUE(same_number(a, val(c.want)));
        } else {
            EXPECT_NEAR(valuetest::to_double(value_real_part(a)), std::stod(c.want), c.tolerance);
        }
        done();
    }
}

// The derivative evaluates its expression with the point stored in X; X is given back after.
TEST_F(ValueOpsScreen, DerivativeGivesXBack) {
    enter("5->X", "x_stored");
    done();
    const std::pair<const char*, const char*> lines[] = {
        {"d/dx(X^3,2)", "x_after_derivative"},
        {"d2/dx2(X^3,2)", "x_after_second_derivative"},
        {"d/dx(√X,0)", "x_after_failed_derivative"},
    };
    for (const auto& [line, picture] : lines) {
        SCOPED_TRACE(line);
        enter(line, picture);
        CalcValue x{};
        ASSERT_EQ(mcs_alpha_fetch(x, 'X'), MCS_OK);
        EXPECT_TRUE(same_number(x, num("5")));
        done();
    }
}

struct ListCase {
    const char* picture;
    const char* line;
    std::vector<const char*> want;  // for val()
    uint8_t complex_mode;
};

TEST_F(ValueOpsScreen, ListResultsBecomeListAns) {
    const ListCase cases[] = {
        {"list_plus_number", "{1,2,3}+10", {"11", "12", "13"}, 0},
        {"number_minus_list", "10-{1,2}", {"9", "8"}, 0},
        // With complex results allowed the root of -1 is i; the real parts stay real.
        {"list_root_complex_mode", "√{4,(-)1}", {"2", "i"}, 1},
        {"list_root_real", "√{4,9}", {"2", "3"}, 0},
        // The complex storage is given up when every product is real.
        {"complex_lists_product", "{i,2}×{i,1}", {"-1", "2"}, 1},
        {"list_less_than", "{1,2}<2", {"1", "0"}, 0},
        {"dim_of_a_matrix", "Dim [[1,2,3][4,5,6]]", {"2", "3"}, 0},
        {"rec_of_zero_angle", "Rec(2,0)", {"2", "0"}, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.line);
        system_state.complex_mode = c.complex_mode;
        enter(c.line, c.picture);
        expect_list_ans(c.want);
        done();
    }
}

// Operations on a stored list read its elements in place and put their results in List Ans:
// the stored list itself never changes.
TEST_F(ValueOpsScreen, StoredListsAreOnlyRead) {
    enter("{0,5}->List 1", "stored_list");
    done();
    const ListCase cases[] = {
        {"stored_list_root", "√List 1", {"0", "2.2360679774998"}, 0},
        {"stored_list_times", "List 1×2", {"0", "10"}, 0},
        {"stored_list_negated", "(-)List 1", {"0", "-5"}, 0},
        {"stored_list_conjugate", "Conjg List 1", {"0", "5"}, 0},
        {"stored_list_probability", "P(List 1)", {"0.5", "0.99999971334843"}, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.line);
        enter(c.line, c.picture);
        const std::vector<CalcValue> got = list_ans();
        ASSERT_EQ(got.size(), c.want.size());
        // √5 and P(5) = (1 + erf(5/√2)) / 2 to 14 digits (Python: math.sqrt(5),
        // 0.5 * (1 + math.erf(5 / math.sqrt(2)))).
        for (size_t k = 0; k < got.size(); ++k) {
            const double want = std::stod(c.want[k]);
            EXPECT_NEAR(valuetest::to_double(value_real_part(got[k])), want, 1e-13)
                << "element " << k + 1;
        }
        for (uint16_t k = 1; k <= 2; ++k) {
            CalcValue v{};
            ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 1, k), 0);
            EXPECT_TRUE(same_number(v, num(k == 1 ? "0" : "5"))) << "List 1 element " << k;
        }
        done();
    }
}

// Pol(3, 4) in degrees: r = 5 and θ = atan2(4, 3) (Python: math.degrees(math.atan2(4, 3))).
// P( of a list: P(1) = (1 + erf(1/√2)) / 2 (Python: 0.5 * (1 + math.erf(1 / math.sqrt(2)))).
TEST_F(ValueOpsScreen, ListResultsOfPolarCoordinatesAndProbabilities) {
    enter("Pol(3,4)", "pol_three_four");
    std::vector<CalcValue> got = list_ans();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(same_number(got[0], num("5")));
    EXPECT_NEAR(valuetest::to_double(value_real_part(got[1])), 53.13010235415598, 1e-12);
    done();
    enter("P({0,1})", "p_of_a_list");
    got = list_ans();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(same_number(got[0], num("0.5")));
    EXPECT_NEAR(valuetest::to_double(value_real_part(got[1])), 0.8413447460685429, 1e-12);
    done();
    // 2∠{30, 60} with complex results allowed: 2 cos θ + 2i sin θ for each angle.
    system_state.complex_mode = 1;
    enter("2 Angle {30,60}", "polar_of_a_list");
    got = list_ans();
    ASSERT_EQ(got.size(), 2u);
    const double angles[] = {30, 60};
    for (size_t k = 0; k < 2; ++k) {
        CplxPair parts;
        value_split_complex(got[k], parts);
        EXPECT_NEAR(valuetest::to_double(parts.re), 2 * std::cos(angles[k] * M_PI / 180), 1e-13);
        EXPECT_NEAR(valuetest::to_double(parts.im), 2 * std::sin(angles[k] * M_PI / 180), 1e-13);
    }
    done();
}

struct MatrixCase {
    const char* picture;
    const char* line;
    uint16_t rows;
    uint16_t columns;
    std::vector<const char*> want;  // by rows, for val()
    uint8_t complex_mode = 0;
};

TEST_F(ValueOpsScreen, MatrixResultsBecomeMatAns) {
    const MatrixCase cases[] = {
        {"row_times_column", "[[1,2]]×[[3][4]]", 1, 1, {"11"}},
        {"matrix_times_number", "[[1,2][3,4]]×3", 2, 2, {"3", "6", "9", "12"}},
        {"number_times_matrix", "3×[[1,2][3,4]]", 2, 2, {"3", "6", "9", "12"}},
        {"matrix_by_number", "[[3,6][9,12]]÷3", 2, 2, {"1", "2", "3", "4"}},
        {"matrix_power_one", "[[1,2][3,4]]^1", 2, 2, {"1", "2", "3", "4"}},
        // The inverse: 1/(1·4 − 2·3) · [[4, −2], [−3, 1]].
        {"matrix_power_minus_one", "[[1,2][3,4]]^(-)1", 2, 2, {"-2", "1", "1.5", "-0.5"}},
        {"matrix_square", "[[1,2][3,4]]^2", 2, 2, {"7", "10", "15", "22"}},
        {"identity_three", "Identity 3", 3, 3, {"1", "0", "0", "0", "1", "0", "0", "0", "1"}},
        {"crossp_of_two", "CrossP([[1,0]],[[0,1]])", 1, 3, {"0", "0", "1"}},
        {"unitv_column", "UnitV([[3][4]])", 2, 1, {"0.6", "0.8"}},
        // Transpose, join, inverses and echelon forms. The larger inverses are exact rational
        // arithmetic done outside this code (Python's fractions module: Gauss-Jordan
        // elimination on [A | I]).
        {"trn_two_by_three", "Trn [[1,2,3][4,5,6]]", 3, 2, {"1", "4", "2", "5", "3", "6"}},
        {"trn_of_a_row", "Trn [[1,2,3,4,5]]", 5, 1, {"1", "2", "3", "4", "5"}},
        {"augment_column", "Augment([[1,2][3,4]],[[5][6]])", 2, 3, {"1", "2", "5", "3", "4", "6"}},
        // The rows are exchanged by their leading columns.
        {"ref_exchanges_rows", "Ref [[0,2][3,6]]", 2, 2, {"1", "2", "0", "1"}},
        // [2, 6] has the larger leading entry and becomes the pivot row [1, 3].
        {"ref_largest_leading_first", "Ref [[1,2][2,6]]", 2, 2, {"1", "3", "0", "1"}},
        {"rref_identity", "Rref [[1,2][2,6]]", 2, 2, {"1", "0", "0", "1"}},
        // A row that cancels becomes a zero row at the bottom.
        {"ref_zero_row_last",
         "Ref [[1,2,3][2,4,7][1,2,4]]",
         3,
         3,
         {"1", "2", "7/2", "0", "0", "1", "0", "0", "0"}},
        {"ref_zero_first_column", "Ref [[0,1,2][0,3,4]]", 2, 3, {"0", "1", "4/3", "0", "0", "1"}},
        // 2x + y = 5, x + 3y = 10 has the solution x = 1, y = 3.
        {"rref_solves_a_system", "Rref [[2,1,5][1,3,10]]", 2, 3, {"1", "0", "1", "0", "1", "3"}},
        {"inverse_three",
         "[[2,1,1][1,3,2][1,0,0]]⁻¹",
         3,
         3,
         {"0", "0", "1", "-2", "1", "3", "3", "-1", "-5"}},
        // Order four by the factors; column 0 needs a row exchange first.
        {"inverse_four_exchanged",
         "[[0,1,0,0][1,2,0,0][0,0,1,1][0,0,1,2]]⁻¹",
         4,
         4,
         {"-2", "1", "0", "0", "1", "0", "0", "0", "0", "0", "2", "-1", "0", "0", "-1", "1"}},
        {"inverse_four_halves",
         "[[0,3,1,2][1,0,2,1][2,1,0,1][1,1,1,1]]⁻¹",
         4,
         4,
         {"-1/2", "-1/2", "0", "3/2", "-1/2", "-3/2", "-1", "7/2", "-1/2", "-1/2", "-1", "5/2",
          "3/2", "5/2", "2", "-13/2"}},
        // With complex results allowed: a complex matrix whose rows scale to real entries comes
        // back real, and one that keeps a complex entry stays complex.
        {"ref_complex_becomes_real", "Ref [[i,2i][1,3]]", 2, 2, {"1", "2", "0", "1"}, 1},
        {"ref_complex_stays_complex", "Ref [[1,i][i,0]]", 2, 2, {"1", "i", "0", "1"}, 1},
        {"rref_complex", "Rref [[1,i][i,0]]", 2, 2, {"1", "0", "0", "1"}, 1},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.line);
        system_state.complex_mode = c.complex_mode;
        enter(c.line, c.picture);
        uint16_t rows = 0;
        uint16_t columns = 0;
        const std::vector<CalcValue> got = mat_ans(rows, columns);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(columns, c.columns);
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_TRUE(same_number(got[k], val(c.want[k]))) << "element " << k + 1;
        }
        done();
    }
}

// The rules of differentiation on the screen, with the worked results of the rules: the
// square and reciprocal shortcuts, the general power, 2^X through its logarithm, sin X in
// degrees (π/180), the failed slot of a constant becoming 0, the jumps of Abs, Int and Intg,
// relations, and the domains of √ and cosh⁻¹.
TEST_F(ValueOpsScreen, DerivativeRulesGiveTheirWorkedResults) {
    struct Case {
        const char* picture;
        const char* line;
        const char* want;  // null: the error below
        double tolerance;
        uint16_t error;
        uint8_t complex_mode;
        uint8_t angle_unit;
    };
    const Case cases[] = {
        {"d_square", "d/dx(X^2,3)", "6", 0, 0, 0, 0},
        {"d2_square", "d2/dx2(X^2,3)", "2", 0, 0, 0, 0},
        {"d_reciprocal", "d/dx(X^((-)1),2)", "-0.25", 0, 0, 0, 0},
        {"d_two_to_x", "d/dx(2^X,0)", "0.693147180559945", 1e-14, 0, 0, 0},
        {"d_sin_degrees", "d/dx(sin X,0)", "0.0174532925199433", 1e-16, 0, 0, 0},
        {"d_sin_radians", "d/dx(sin X,0)", "1", 0, 0, 0, 1},
        {"d_constant_root_plus_x", "d/dx(√0+X,1)", "1", 0, 0, 0, 0},
        {"d_abs_negative", "d/dx(Abs X,(-)2)", "-1", 0, 0, 0, 0},
        {"d_int_zero", "d/dx(Int X,0)", "0", 0, 0, 0, 0},
        {"d_int_between", "d/dx(Int X,2.5)", "0", 0, 0, 0, 0},
        {"d_relation_constant", "d/dx((2>1)+X,1)", "1", 0, 0, 0, 0},
        {"d_atan_huge", "d/dx(\\x93X,1ᴇ30)", "1E-60", 0, 0, 0, 1},
        {"d_abs_zero", "d/dx(Abs X,0)", nullptr, 0, CALC_ERR_MATH, 0, 0},
        {"d_int_jump", "d/dx(Int X,2)", nullptr, 0, CALC_ERR_MATH, 0, 0},
        {"d_intg_zero", "d/dx(Intg X,0)", nullptr, 0, CALC_ERR_MATH, 0, 0},
        {"d_relation", "d/dx(X>1,2)", nullptr, 0, CALC_ERR_SYNTAX, 0, 0},
        {"d_root_negative_real", "d/dx(√X,(-)1)", nullptr, 0, CALC_ERR_NON_REAL, 0, 0},
        {"d_root_negative_complex", "d/dx(√X,(-)1)", nullptr, 0, CALC_ERR_MATH, 1, 0},
        {"d_acosh_one", "d/dx(\\xB2X,1)", nullptr, 0, CALC_ERR_MATH, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        system_state.complex_mode = c.complex_mode;
        system_state.angle_unit = c.angle_unit;
        enter(c.line, c.picture);
        if (c.want == nullptr) {
            EXPECT_EQ(evaltool_last_result(), error_text(c.error));
        } else if (c.tolerance == 0) {
            EXPECT_TRUE(same_number(ans(), val(c.want)));
        } else {
            EXPECT_NEAR(valuetest::to_double(value_real_part(ans())), std::stod(c.want),
                        c.tolerance);
        }
        done();
    }
}

struct BitCase {
    const char* picture;
    const char* line;
    const char* want;  // decimal, for val()
};

struct BitMode {
    const char* setup;  // the SETUP keys that choose the mode
    uint8_t mode_byte;
    std::vector<BitCase> cases;
};

// The bitwise operators in Base-N mode: 32-bit words in Dec mode, 16-bit words in Bin mode,
// both two's complement (the results a machine integer of that width gives). The negative sign
// is refused on a Base-N line, so -1 is written 0-1.
TEST_F(ValueOpsScreen, BaseNBitOperationsInBothWordSizes) {
    const BitMode modes[] = {
        {"SHIFT MENU DOWN F2 EXIT",  // Dec
         9,
         {
             {"dec_not_five", "Not 5", "-6"},
             {"dec_not_zero", "Not 0", "-1"},
             {"dec_minus_one_and", "(0-1) and 255", "255"},
             {"dec_xnor_equal", "1234 xnor 1234", "-1"},
             {"dec_xor_largest", "2147483647 xor (0-1)", "-2147483648"},
             {"dec_or", "12 or 3", "15"},
         }},
        {"SHIFT MENU DOWN F4 EXIT",  // Bin; 16 ones is -1
         1,
         {
             {"bin_xor_largest", "1111111111111111 xor 111111111111111", "-32768"},
             {"bin_or_largest", "111111111111111 or 1", "32767"},
             {"bin_not_zero", "Not 0", "-1"},
         }},
    };
    run_base_n(modes);
}

// Base-N arithmetic keeps each result in the radix's integer range: division truncates toward
// zero, a result past the range is Out of Range, nPr and Int÷ (no Base-N meaning) are Argument
// ERROR, and Neg is checked like a result (16-bit words in Bin mode).
TEST_F(ValueOpsScreen, BaseNArithmeticStaysInTheRadixRange) {
    const BitMode modes[] = {
        {"SHIFT MENU DOWN F2 EXIT",  // Dec
         9,
         {
             {"dec_seven_halves", "7/2", "3"},
             {"dec_minus_seven_halves", "(0-7)/2", "-3"},
             {"dec_less", "3<5", "1"},
             {"dec_neg", "Neg 5", "-5"},
             {"dec_largest_plus_one", "2147483647+1", "!75"},
             {"dec_npr", "5 nPr 2", "!8"},
             {"dec_int_div", "3\\x7F\\xBC2", "!8"},
         }},
        {"SHIFT MENU DOWN F4 EXIT",  // Bin
         1,
         {
             {"bin_largest_plus_one", "111111111111111+1", "!75"},
             {"bin_smallest_minus_zero", "1000000000000000-0", "-32768"},
             {"bin_neg_smallest", "Neg 1000000000000000", "!75"},
         }},
    };
    run_base_n(modes);
}

}  // namespace
