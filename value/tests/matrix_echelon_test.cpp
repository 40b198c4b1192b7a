// Row echelon forms: Ref and Rref of the stated matrices, the row preparation (ordering by
// leading column and by modulus, normalization with the exact and the threshold test), the
// elimination worker and its block operations, complex storage, and the failures.
#include <gtest/gtest.h>

#include "value/matrix/mat_echelon.h"
#include "value/matrix/mat_echelon_rows.h"
#include "value/tests/matrix_test_fixture.h"
#include "value/value_tests.h"

namespace {

using valuetest::element;
using valuetest::mat;
using valuetest::same_matrix;
using valuetest::val;

// One row of the case tables below. Elements are listed row by row, and the expected matrix has
// the same dimensions as the input, because none of the tabled operations changes the shape.
struct EchelonCase {
    const char* what;
    uint16_t rows;
    uint16_t columns;
    // The count has to be rows times columns: a 2 by 3 case lists six texts, with element (1, 0)
    // as the fourth.
    std::initializer_list<const char*> input;
    std::initializer_list<const char*> expected;
};

// Element (r, c) within tolerance of re + im·i.
::testing::AssertionResult near_element(const CalcValue& m, size_t r, size_t c, double re,
                                        double im) {
    double a = 0;
    double b = 0;
    element_parts(m, r, c, a, b);
    // The real and imaginary parts are compared separately with an absolute tolerance, which suits
    // results of about magnitude 1 such as 2/3 that have no finite decimal form.
    if (std::fabs(a - re) > 1e-12 || std::fabs(b - im) > 1e-12) {
        return ::testing::AssertionFailure()
               << "(" << r << "," << c << ") is " << a << " + " << b << "i";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// For {1, 2; 2, 6} the row 2 6 moves up because 2 exceeds 1 and becomes 1 3. The other row, 1 2,
// minus this leaves 0 -1, which is scaled to 0 1. In the case of 2 and -2 the moduli tie; if the
// lower row went first, the top row would end as 1 -3/2 instead of 1 1/2.
TEST_F(MatrixTest, RefOfTheStatedMatrices) {
    const EchelonCase cases[] = {
        {"rows ordered by leading column", 2, 2, {"0", "2", "3", "6"}, {"1", "2", "0", "1"}},
        {"the larger leading modulus first", 2, 2, {"1", "2", "2", "6"}, {"1", "3", "0", "1"}},
        {"zero pivot below",
         3,
         3,
         {"1", "2", "3", "2", "4", "7", "1", "2", "4"},
         {"1", "2", "7/2", "0", "0", "1", "0", "0", "0"}},
        {"first column zero", 2, 3, {"0", "1", "2", "0", "2", "6"}, {"0", "1", "3", "0", "0", "1"}},
        {"a zero row goes last", 2, 2, {"0", "0", "1", "2"}, {"1", "2", "0", "0"}},
        {"of 2 and -2 the upper stays first", 2, 2, {"2", "1", "-2", "3"}, {"1", "1/2", "0", "1"}},
        {"one column", 3, 1, {"5", "3", "2"}, {"1", "0", "0"}},
        {"one row", 1, 3, {"2", "4", "6"}, {"1", "2", "3"}},
        {"a row cancelling to about 1E-12 becomes a zero row",
         3,
         2,
         {"1", "1", "1", "1.000000000001", "0", "1"},
         {"1", "1", "0", "1", "0", "0"}},
        {"5E-11 in a built row counts as zero",
         2,
         3,
         {"1", "1", "1", "1", "1.00000000005", "2"},
         {"1", "1", "1", "0", "0", "1"}},
        {"5E-11 leading a prepared row does not", 1, 2, {"5E-11", "1"}, {"1", "2E10"}},
    };
    // The last two cases separate the zero tests. Subtracting 1 1 1 from 1 1.00000000005 2 leaves
    // 5E-11 in a computed row, which is dropped, so the pivot moves to column 2. The same 5E-11
    // given as input is a real pivot, and 1 divided by it is 2E10.
    for (const EchelonCase& c : cases) {
        CalcValue out{};
        EXPECT_EQ(mat_ref(mat(c.rows, c.columns, c.input), out), 1) << c.what;
        EXPECT_TRUE(same_matrix(out, c.rows, c.columns, c.expected)) << c.what;
    }
    CalcValue out{};
    ASSERT_EQ(mat_ref(mat(3, 3, {"1", "2", "3", "2", "4", "7", "1", "2", "4"}), out), 1);
    // Element 2 is the 7/2 that comes from dividing the row 2 4 7 by its leading 2. This checks
    // that it is held as a fraction and not as the decimal 3.5.
    EXPECT_EQ(value_is_fraction(value_real_part(element(out, 2))), 1);
}

// Entries above the pivots are cleared too, so the last column of an equation system is its
// solution: x + y = 3 and x - y = 1 give 2 and 1. In the dependent case column 1 has no pivot, so
// its 2 in the first row stays.
TEST_F(MatrixTest, RrefOfTheStatedMatrices) {
    const EchelonCase cases[] = {
        {"[[1, 2], [2, 6]]", 2, 2, {"1", "2", "2", "6"}, {"1", "0", "0", "1"}},
        {"a system of two equations",
         2,
         3,
         {"1", "1", "3", "1", "-1", "1"},
         {"1", "0", "2", "0", "1", "1"}},
        {"three equations",
         3,
         4,
         {"2", "1", "-1", "8", "-3", "-1", "2", "-11", "-2", "1", "2", "-3"},
         {"1", "0", "0", "2", "0", "1", "0", "3", "0", "0", "1", "-1"}},
        {"a dependent row",
         3,
         3,
         {"1", "2", "3", "2", "4", "7", "1", "2", "4"},
         {"1", "2", "0", "0", "0", "1", "0", "0", "0"}},
    };
    for (const EchelonCase& c : cases) {
        CalcValue out{};
        EXPECT_EQ(mat_rref(mat(c.rows, c.columns, c.input), out), 1) << c.what;
        EXPECT_TRUE(same_matrix(out, c.rows, c.columns, c.expected)) << c.what;
    }
}

TEST_F(MatrixTest, ComplexEchelonForms) {
    CalcValue out{};
    // Row scaling leaves only real entries: the result has real storage.
    ASSERT_EQ(mat_ref(mat(2, 2, {"i", "2i", "0", "1"}), out), 1);
    // The row i 2i divided by i is 1 2, so no imaginary part survives and the storage has to fall
    // back from complex to real.
    EXPECT_EQ(out.bytes[0], 0x30);
    EXPECT_TRUE(same_matrix(out, 2, 2, {"1", "2", "0", "1"}));
    // x + iy = 1, ix + 2y = 0: x = 2/3, y = -i/3.
    ASSERT_EQ(mat_rref(mat(2, 3, {"1", "i", "1", "i", "2", "0"}), out), 1);
    // The -i/3 remains in the result, so it needs complex storage, which is marked by 0x80 added
    // to the 0x30 of a real matrix.
    EXPECT_EQ(out.bytes[0], 0xB0);
    EXPECT_TRUE(near_element(out, 0, 0, 1, 0));
    EXPECT_TRUE(near_element(out, 0, 1, 0, 0));
    EXPECT_TRUE(near_element(out, 0, 2, 2.0 / 3, 0));
    EXPECT_TRUE(near_element(out, 1, 1, 1, 0));
    EXPECT_TRUE(near_element(out, 1, 2, 0, -1.0 / 3));
}

TEST_F(MatrixTest, EchelonFormsLeaveOnlyTheirResult) {
    const CalcValue m =
        mat(3, 4, {"2", "1", "-1", "8", "-3", "-1", "2", "-11", "-2", "1", "2", "-3"});
    // Counted after the operand exists, so one block more at the end is the result alone, with all
    // work blocks released.
    const int blocks = mcs_block_count();
    CalcValue out{};
    ASSERT_EQ(mat_rref(m, out), 1);
    EXPECT_EQ(mcs_block_count(), blocks + 1);
    EXPECT_TRUE(
        same_matrix(m, 3, 4, {"2", "1", "-1", "8", "-3", "-1", "2", "-11", "-2", "1", "2", "-3"}));
}

TEST_F(MatrixTest, EchelonFailures) {
    CalcValue out{};
    CalcValue tall{};
    MatBlock b;
    // A matrix of 1000 rows can be allocated, but the echelon form refuses it with a dimension
    // error. The elements are cleared first, at 12 bytes per number.
    ASSERT_TRUE(mat_new(1000, 1, false, tall, b));
    std::memset(b.data, 0, b.count * 12);
    EXPECT_EQ(mat_ref(tall, out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_DIMENSION);

    std::vector<double> values(12 * 12);
    // The pattern yields whole numbers from 1 to 11, starting 1, 8, 4, so the matrix has no zero
    // element that could shorten the work.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>((i * 7) % 11) + 1;
    const CalcValue m = matrix_of(12, 12, values);
    const int blocks = mcs_block_count();
    // The break is pending before the call starts. The reduction has to notice it, return the
    // break error as its value and free what it took, so the block count ends where it was.
    press_break();
    EXPECT_EQ(mat_rref(m, out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_BREAK);
    EXPECT_EQ(mcs_block_count(), blocks);
}

// --- The worker and its block operations --------------------------------------------------------

TEST_F(MatrixTest, WorkerOnPreparedMatrices) {
    // The worker expects rows that are already normalized, leading with 1 or entirely zero. It
    // normalizes the rows it builds itself: 1 2 minus 1 3 leaves 0 -1, which comes out as 0 1.
    const EchelonCase cases[] = {
        {"[[1, 3], [1, 2]]", 2, 2, {"1", "3", "1", "2"}, {"1", "3", "0", "1"}},
        {"a column of ones", 3, 1, {"1", "1", "1"}, {"1", "0", "0"}},
        {"a zero column", 3, 1, {"0", "0", "0"}, {"0", "0", "0"}},
        {"column 0 zero", 2, 3, {"0", "1", "3", "0", "1", "2"}, {"0", "1", "3", "0", "0", "1"}},
        {"a zero pivot at (1, 1)",
         3,
         3,
         {"1", "2", "3", "1", "2", "4", "1", "2", "5"},
         {"1", "2", "3", "0", "0", "1", "0", "0", "0"}},
    };
    for (const EchelonCase& c : cases) {
        // Here the count is taken before the operand is made. One block more afterwards means the
        // worker took over its input, so a caller must not use or free that matrix again.
        const int blocks = mcs_block_count();
        const CalcValue out = mat_echelon(mat(c.rows, c.columns, c.input), c.rows, c.columns);
        EXPECT_TRUE(same_matrix(out, c.rows, c.columns, c.expected)) << c.what;
        EXPECT_EQ(mcs_block_count(), blocks + 1) << c.what;
    }
}

TEST_F(MatrixTest, BlockOperationsReshapeAndConsume) {
    bool error = false;
    CalcValue m = mat(2, 2, {"1", "2", "3", "4"});
    // Row numbers start at 0, so row 1 is 3 4. Extraction leaves its source intact, unlike the
    // operations that follow, and the row is a block the caller has to free.
    CalcValue row = mat_extract_row(m, 1, error);
    ASSERT_FALSE(error);
    EXPECT_TRUE(same_matrix(row, 1, 2, {"3", "4"}));
    const CalcValue widened = mat_prepend_zero_column(m, error);
    ASSERT_FALSE(error);
    EXPECT_TRUE(same_matrix(widened, 2, 3, {"0", "1", "2", "0", "3", "4"}));
    EXPECT_EQ(mcs_pointer_where(value_ref(m).handle), MCS_WHERE_ELSEWHERE);  // consumed
    const CalcValue inner = mat_drop_first_row_column(widened, error);
    ASSERT_FALSE(error);
    EXPECT_TRUE(same_matrix(inner, 1, 2, {"3", "4"}));
    // One complex operand is enough to make the stacked matrix complex; the real row 3 4 is
    // widened. Both operands are consumed.
    const CalcValue stacked = mat_stack_rows_cplx(inner, mat(1, 2, {"i", "5"}), error);
    ASSERT_FALSE(error);
    EXPECT_EQ(stacked.bytes[0], 0xB0);
    EXPECT_TRUE(same_matrix(stacked, 2, 2, {"3", "4", "i", "5"}));
    mcs_block_free(value_ref(row).handle);
    mcs_block_free(value_ref(stacked).handle);
    // Freeing just the row and the stacked matrix brings the count to zero, which proves that the
    // intermediate matrices were released by the operations that received them.
    EXPECT_EQ(mcs_block_count(), 0);

    // A break during a copy frees the input and what was taken.
    m = mat(2, 2, {"1", "2", "3", "4"});
    press_break();
    const CalcValue broken = mat_prepend_zero_column(m, error);
    EXPECT_TRUE(error);
    EXPECT_EQ(value_error_code(broken), CALC_ERR_BREAK);
    EXPECT_EQ(mcs_block_count(), 0);
}

TEST_F(MatrixTest, RowOperations) {
    CalcValue m = mat(3, 2, {"0", "1", "4", "2", "-8", "0"});
    // The arguments are row, column and the kind of test, where 0 asks for an exact zero and 1
    // applies the threshold.
    EXPECT_EQ(mat_element_is_zero(0, 0, 0, m), 1);
    EXPECT_EQ(mat_element_is_zero(1, 0, 0, m), 0);
    // Ordering by leading column moves 0 1 to the end but keeps 4 2 ahead of -8 0. The pivot sort
    // after it compares moduli, so -8 overtakes 4. Both steps return the matrix, and m has to take
    // the returned value.
    m = mat_sort_rows_by_leading(m);
    EXPECT_TRUE(same_matrix(m, 3, 2, {"4", "2", "-8", "0", "0", "1"}));
    m = mat_sort_pivot_rows(m);
    EXPECT_TRUE(same_matrix(m, 3, 2, {"-8", "0", "4", "2", "0", "1"}));
    m = mat_normalize_rows(3, 2, 0, m);
    EXPECT_TRUE(same_matrix(m, 3, 2, {"1", "0", "1", "1/2", "0", "1"}));
    // Swapping works in place on the matrix's block, so there is no value to take back.
    mat_swap_rows(m, 0, 2);
    EXPECT_TRUE(same_matrix(m, 3, 2, {"0", "1", "1", "1/2", "1", "0"}));

    CalcValue tiny = mat(1, 2, {"5E-11", "3"});
    EXPECT_EQ(mat_element_is_zero(0, 0, 1, tiny), 1);
    EXPECT_EQ(mat_element_is_zero(0, 0, 0, tiny), 0);
    // With the threshold test 5E-11 is cleared to 0 and the row is divided by the 3 behind it. The
    // exact test would have made 5E-11 the leading element.
    tiny = mat_normalize_rows(1, 2, 1, tiny);
    EXPECT_TRUE(same_matrix(tiny, 1, 2, {"0", "1"}));

    // A zero real part does not make a complex element zero: 5E-11i fails the exact test through
    // its imaginary part, and passes as zero under the threshold.
    const CalcValue c = mat(1, 2, {"0", "5E-11i"});
    EXPECT_EQ(mat_cplx_element_is_zero_exact(0, 0, c), 1);
    EXPECT_EQ(mat_cplx_element_is_zero_exact(0, 1, c), 0);
    EXPECT_EQ(mat_cplx_element_is_zero(0, 1, 1, c), 1);

    CalcValue upper = mat(2, 3, {"1", "2", "3", "0", "1", "4"});
    // The first row loses twice the second: 2 - 2·1 = 0 and 3 - 2·4 = -5. The pivot of the second
    // row must already be 1 for this to clear the entry.
    upper = mat_back_eliminate(0, upper);
    EXPECT_TRUE(same_matrix(upper, 2, 3, {"1", "0", "-5", "0", "1", "4"}));
}
