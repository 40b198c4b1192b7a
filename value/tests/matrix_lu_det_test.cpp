// Matrix shapes (transpose, join), the LU factorization with partial pivoting, the
// determinant and the inverse: the stated cases, the storage kinds, the ownership of blocks and
// the failures (shape, memory, break).
#include <gtest/gtest.h>

#include <cstring>

#include "value/matrix/mat_det_inverse.h"
#include "value/matrix/mat_lu.h"
#include "value/matrix/mat_shape.h"
#include "value/tests/matrix_test_fixture.h"
#include "value/value_binary.h"
#include "value/value_tests.h"

namespace {

using valuetest::element;
using valuetest::err;
using valuetest::main_copy;
using valuetest::mat;
using valuetest::num;
using valuetest::same_matrix;
using valuetest::same_number;
using valuetest::val;

// A zero matrix in a new temporary block.
CalcValue zeros(uint16_t rows, uint16_t columns) {
    CalcValue m{};
    MatBlock b;
    // A failed allocation is reported with EXPECT, since the ASSERT macros return without a value
    // and cannot be used in a function that returns one.
    EXPECT_TRUE(mat_new(rows, columns, false, m, b));
    // Twelve zero bytes read back as the number zero, so clearing the block is enough to set all
    // elements.
    std::memset(b.data, 0, b.count * 12);
    return m;
}

// A companion list 0, 1, ..., n-1.
CalcValue companion(uint16_t n) {
    CalcValue l{};
    MatBlock b;
    // The list is built in steps: a real block is allocated, the list value is made around its
    // handle, and opening it gives the view through which the entries are written.
    const McsHandle h = mat_block_new(n, false);
    mat_make_list(l, false, h, n);
    EXPECT_TRUE(mat_open(l, b));
    // Entry i names the original row that now stands at position i. It therefore starts as 0, 1, 2
    // and so on, and the pivot search exchanges entries along with the rows.
    for (uint16_t i = 0; i < n; ++i) {
        CalcValue v{};
        value_from_int16(static_cast<int16_t>(i), v);
        mat_put(b, i, v);
    }
    return l;
}

int32_t list_int(const CalcValue& l, size_t i) {
    return value_to_int32(element(l, i));
}

}  // namespace

// --- Shapes --------------------------------------------------------------------------------------

TEST_F(MatrixTest, TransposeMovesEveryElementWithItsImaginaryPart) {
    CalcValue out{};
    ASSERT_EQ(mat_transpose(mat(1, 5, {"1", "2", "3", "4", "5"}), out), 1);
    EXPECT_TRUE(same_matrix(out, 5, 1, {"1", "2", "3", "4", "5"}));
    // Element (r, c) moves to (c, r): the 4 at (1, 0) of the 2 by 3 matrix becomes the second
    // element of the result.
    ASSERT_EQ(mat_transpose(mat(2, 3, {"1", "2", "3", "4", "5", "6"}), out), 1);
    EXPECT_TRUE(same_matrix(out, 3, 2, {"1", "4", "2", "5", "3", "6"}));
    ASSERT_EQ(mat_transpose(mat(2, 2, {"1+2i", "3", "4", "5-i"}), out), 1);
    EXPECT_EQ(out.bytes[0], 0xB0);
    EXPECT_TRUE(same_matrix(out, 2, 2, {"1+2i", "4", "3", "5-i"}));
    // Exact forms are copied as they stand.
    ASSERT_EQ(mat_transpose(mat(1, 2, {"1/3", "2"}), out), 1);
    // The 1/3 must still be a fraction after the move; going through a decimal would lose its
    // exact form.
    EXPECT_EQ(value_is_fraction(value_real_part(element(out, 0))), 1);
}

TEST_F(MatrixTest, JoinChecksRowsAndWidthAndMakesComplexStorage) {
    CalcValue out{};
    // The result may have at most 999 columns. 500 + 499 is accepted, while 500 + 500 gives the
    // element count error; operands with different row counts give the dimension error instead.
    ASSERT_EQ(mat_augment(out, zeros(2, 500), zeros(2, 499)), 1);
    EXPECT_EQ(value_ref(out).columns, 999);
    EXPECT_EQ(mat_augment(out, zeros(2, 500), zeros(2, 500)), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_ELEMENT_COUNT);
    EXPECT_EQ(mat_augment(out, zeros(3, 2), zeros(2, 2)), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_DIMENSION);
    ASSERT_EQ(mat_augment(out, mat(2, 1, {"1", "2"}), mat(2, 1, {"i", "3"})), 1);
    EXPECT_EQ(out.bytes[0], 0xB0);
    EXPECT_TRUE(same_matrix(out, 2, 2, {"1", "i", "2", "3"}));
    // The imaginary parts of the real operand's elements are zero bytes.
    const uint8_t* data = mcs_handle_data(value_ref(out).handle);
    const uint8_t zero[12] = {};
    EXPECT_EQ(std::memcmp(data + (4 + 0) * 12, zero, 12), 0);
    EXPECT_EQ(std::memcmp(data + (4 + 2) * 12, zero, 12), 0);
}

// Rows holding an error element, in either part of an element, are left out; the others keep
// their order and their storage kind.
TEST_F(MatrixTest, RowsWithErrorElementsAreLeftOut) {
    // Error elements are given as positions counted row by row from 0. In the 4 by 2 case
    // positions 3 and 6 lie in the second and fourth rows, one in each column, so a row is dropped
    // wherever in it the error stands.
    struct Case {
        const char* what;
        uint16_t rows;
        uint16_t columns;
        std::initializer_list<const char*> elements;
        std::initializer_list<int> error_elements;  // real parts made error values
        int imag_error_element;                     // -1: none
        uint16_t kept;
        std::initializer_list<const char*> expected;
    };
    const Case cases[] = {
        {"errors in rows 2 and 4",
         4,
         2,
         {"1", "10", "2", "20", "3", "30", "4", "40"},
         {3, 6},
         -1,
         2,
         {"1", "10", "3", "30"}},
        {"no error", 2, 2, {"1", "2", "3", "4"}, {}, -1, 2, {"1", "2", "3", "4"}},
        {"the first row only", 3, 1, {"5", "6", "7"}, {0}, -1, 2, {"6", "7"}},
        {"an imaginary part", 3, 1, {"1+i", "2+i", "3"}, {}, 0, 2, {"2+i", "3"}},
    };
    for (const Case& c : cases) {
        CalcValue m = mat(c.rows, c.columns, c.elements);
        MatBlock b;
        ASSERT_TRUE(mat_open(m, b)) << c.what;
        // The errors are written straight into the operand's block through the open view, after
        // the matrix has been built from its texts.
        for (int i : c.error_elements) *mat_real_slot(b, i) = value_real_part(err(CALC_ERR_MATH));
        if (c.imag_error_element >= 0) {
            // An imaginary part has a slot only in complex storage, so this has to hold before the
            // error is written there.
            ASSERT_TRUE(b.complex) << c.what;
            *mat_imag_slot(b, c.imag_error_element) = value_real_part(err(CALC_ERR_MATH));
        }
        CalcValue out{};
        ASSERT_EQ(mat_rows_without_errors(m, out), 1) << c.what;
        EXPECT_TRUE(same_matrix(out, c.kept, c.columns, c.expected)) << c.what;
        // The storage kind follows the source matrix, which b still describes.
        EXPECT_EQ((out.bytes[0] & VALUE_MARK_COMPLEX) != 0, b.complex) << c.what;
    }
    // With an error in both rows nothing would be left, and an empty matrix is no result. The call
    // fails with the element count error, not with either of the errors found in the elements, and
    // takes no block.
    CalcValue all = mat(2, 1, {"1", "2"});
    MatBlock b;
    ASSERT_TRUE(mat_open(all, b));
    *mat_real_slot(b, 0) = value_real_part(err(CALC_ERR_MATH));
    *mat_real_slot(b, 1) = value_real_part(err(CALC_ERR_DOMAIN));
    const int blocks = mcs_block_count();
    CalcValue out{};
    EXPECT_EQ(mat_rows_without_errors(all, out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_ELEMENT_COUNT);
    EXPECT_EQ(mcs_block_count(), blocks);
}

TEST_F(MatrixTest, ShapesLeaveTheOperandsAndMainMemoryAlone) {
    // This operand lies in main memory at offset 2000, not in a temporary block. Its six elements
    // of 12 bytes make up the 72 bytes compared at the end.
    const CalcValue stored = main_copy(mat(2, 3, {"1", "2", "3", "4", "5", "6"}), 2000);
    uint8_t before[72];
    std::memcpy(before, mcs_main_area() + 2000, sizeof before);
    CalcValue out{};
    ASSERT_EQ(mat_transpose(stored, out), 1);
    // The same matrix serves as both operands, so joining must read it twice without changing or
    // releasing it.
    ASSERT_EQ(mat_augment(out, stored, stored), 1);
    EXPECT_TRUE(
        same_matrix(out, 2, 6, {"1", "2", "3", "1", "2", "3", "4", "5", "6", "4", "5", "6"}));
    EXPECT_EQ(std::memcmp(before, mcs_main_area() + 2000, sizeof before), 0);
    EXPECT_EQ(mcs_pointer_where(value_ref(stored).handle), MCS_WHERE_MAIN);
}

TEST_F(MatrixTest, ShapeFailuresTakeNoBlock) {
    CalcValue out{};
    // 1000 rows would become 1000 columns, one more than the limit, so the shape is refused before
    // memory matters.
    EXPECT_EQ(mat_transpose(zeros(1000, 1), out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_DIMENSION);
    const CalcValue big = zeros(300, 300);  // 1,080,000 bytes
    // The operand has to exist before the heap is filled. The space left is smaller than the
    // 1,080,000 bytes its transpose needs. The join would be 600 columns wide, which is within the
    // limit, so it too fails for memory and not for its width.
    fill_heap_leaving(1000000);
    const int blocks = mcs_block_count();
    EXPECT_EQ(mat_transpose(big, out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_MEMORY);
    EXPECT_EQ(mat_augment(out, big, big), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_MEMORY);
    EXPECT_EQ(mcs_block_count(), blocks);
}

// --- LU factorization ------------------------------------------------------------------------

TEST_F(MatrixTest, PivotSearchTakesTheLargestModulusTopmostFirst) {
    // The pivot is the element of largest modulus in the column, from the diagonal down, and a tie
    // goes to the topmost row. With -7 above 7 the diagonal therefore stays and no exchange is
    // counted.
    struct Case {
        const char* what;
        uint16_t n;
        std::initializer_list<const char*> elements;
        int pivot_row;
    };
    const Case cases[] = {
        {"zero on the diagonal", 2, {"0", "2", "3", "1"}, 1},
        {"5, -5, 5 below a 2: the first 5",
         4,
         {"2", "0", "0", "0", "5", "1", "0", "0", "-5", "0", "1", "0", "5", "0", "0", "1"},
         1},
        {"3+4i (modulus 5) over 4.9", 2, {"4.9", "1", "3+4i", "1"}, 1},
        {"the diagonal already largest", 2, {"-7", "1", "7", "1"}, 0},
    };
    for (const Case& c : cases) {
        CalcValue work = mat(c.n, c.n, c.elements);
        CalcValue list = companion(c.n);
        int32_t swaps = 0;
        // The search also carries out the exchange: it swaps the matrix rows, swaps the two list
        // entries and adds one to the swap count, whose parity later gives the determinant its
        // sign.
        ASSERT_EQ(mat_find_pivot(list, swaps, work, 0), MAT_LU_DONE) << c.what;
        EXPECT_EQ(swaps, c.pivot_row == 0 ? 0 : 1) << c.what;
        EXPECT_EQ(list_int(list, 0), c.pivot_row) << c.what;
        // The exchange shows at both ends: position 0 names the pivot row, and the pivot row's old
        // position names row 0. Without an exchange both checks read the same entry.
        EXPECT_EQ(list_int(list, static_cast<size_t>(c.pivot_row)), 0) << c.what;
        // The pivot row's first element is now on the diagonal.
        EXPECT_TRUE(same_number(element(work, 0), val(*(c.elements.begin() + c.pivot_row * c.n))))
            << c.what;
    }
}

TEST_F(MatrixTest, PivotThresholdIsOneE99) {
    CalcValue list = companion(2);
    int32_t swaps = 0;
    // A column whose largest modulus is 1E-100 counts as singular although it is not zero, while
    // 1E-99 is still accepted. On the singular outcome the matrix variable itself becomes the
    // error value.
    CalcValue tiny = mat(2, 2, {"1E-100", "1", "0", "1"});
    EXPECT_EQ(mat_find_pivot(list, swaps, tiny, 0), MAT_LU_SINGULAR);
    EXPECT_EQ(value_error_code(tiny), CALC_ERR_MATH);
    CalcValue small = mat(2, 2, {"1E-99", "1", "0", "1"});
    EXPECT_EQ(mat_find_pivot(list, swaps, small, 0), MAT_LU_DONE);
}

TEST_F(MatrixTest, PivotSearchPassesErrorsOn) {
    CalcValue list = companion(2);
    int32_t swaps = 0;
    // Errors arrive as values in place of the matrix or the list. In both cases the code ends up
    // in the matrix argument, so a caller has one place to look for it.
    CalcValue failed = err(CALC_ERR_BREAK);
    EXPECT_EQ(mat_find_pivot(list, swaps, failed, 0), MAT_LU_ERROR);
    EXPECT_EQ(value_error_code(failed), CALC_ERR_BREAK);
    CalcValue work = mat(2, 2, {"1", "2", "3", "4"});
    CalcValue bad_list = err(CALC_ERR_MEMORY);
    EXPECT_EQ(mat_find_pivot(bad_list, swaps, work, 0), MAT_LU_ERROR);
    EXPECT_EQ(value_error_code(work), CALC_ERR_MEMORY);
}

TEST_F(MatrixTest, FactorsMultiplyBackToThePermutedMatrix) {
    const char* a[] = {"2",  "1", "1", "3", "4", "-6", "0", "1",
                       "-2", "7", "2", "5", "1", "1",  "8", "2"};
    CalcValue work = mat(4, 4,
                         {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
                          a[12], a[13], a[14], a[15]});
    CalcValue list = companion(4);
    int32_t swaps = 0;
    // The factorization relies on column 0 having been pivoted already, so this search must come
    // before the row reduction, which receives the same list and swap count.
    ASSERT_EQ(mat_find_pivot(list, swaps, work, 0), MAT_LU_DONE);
    ASSERT_EQ(mat_row_reduce(work, list, swaps), MAT_LU_DONE);
    for (size_t i = 0; i < 4; ++i) {
        // Row i of the product corresponds to the original row named by the list. Here 4 is the
        // largest element of column 0, so the list begins with 1 and the first product row must
        // equal 4 -6 0 1.
        const size_t source_row = static_cast<size_t>(list_int(list, i));
        for (size_t j = 0; j < 4; ++j) {
            double sum = 0;
            // Both factors share one matrix: the lower one includes the diagonal, and the upper
            // one has an implied diagonal of ones. Terms beyond the smaller of i and j are zero.
            // For (0, 1) the sum is 4·(-6/4) = -6, the original element.
            for (size_t k = 0; k <= std::min(i, j); ++k) {
                double l = 0, u = 0, im = 0;
                element_parts(work, i, k, l, im);
                if (k == j) {
                    // The upper factor's diagonal is not stored, because its place holds the pivot
                    // of the lower factor; it has to be supplied as 1.
                    u = 1;
                } else {
                    element_parts(work, k, j, u, im);
                }
                sum += l * u;
            }
            EXPECT_NEAR(sum, std::strtod(a[source_row * 4 + j], nullptr), 1e-12) << i << "," << j;
        }
    }
}

TEST_F(MatrixTest, EqualFirstColumnsAreSingularAfterColumnOne) {
    CalcValue work =
        mat(4, 4, {"1", "1", "2", "3", "2", "2", "1", "0", "3", "3", "5", "1", "4", "4", "0", "2"});
    CalcValue list = companion(4);
    int32_t swaps = 0;
    ASSERT_EQ(mat_find_pivot(list, swaps, work, 0), MAT_LU_DONE);
    // The first search succeeds with pivot 4. Eliminating column 0 then takes from column 1 its
    // exact equal, so all candidates for the second pivot are zero and the failure comes from the
    // reduction.
    EXPECT_EQ(mat_row_reduce(work, list, swaps), MAT_LU_SINGULAR);
    EXPECT_EQ(value_error_code(work), CALC_ERR_MATH);
}

TEST_F(MatrixTest, BreakDuringTheFactorizationEndsIt) {
    // The diagonal 5 outweighs its neighbours in all rows, so the matrix is not singular, and the
    // error outcome can be told apart from the singular one.
    CalcValue work = mat(5, 5, {"5", "1", "0", "0", "0", "1", "5", "1", "0", "0", "0", "1", "5",
                                "1", "0", "0", "0", "1", "5", "1", "0", "0", "0", "1", "5"});
    CalcValue list = companion(5);
    int32_t swaps = 0;
    ASSERT_EQ(mat_find_pivot(list, swaps, work, 0), MAT_LU_DONE);
    // The break is pressed after the first pivot search, so it is the reduction that has to notice
    // it.
    press_break();
    EXPECT_EQ(mat_row_reduce(work, list, swaps), MAT_LU_ERROR);
    EXPECT_EQ(value_error_code(work), CALC_ERR_BREAK);
}

// --- Determinant ---------------------------------------------------------------------------------

TEST_F(MatrixTest, DeterminantsOfEveryOrder) {
    // Exchanges decide the sign: one swapped pair of identity rows gives -1, the cyclic order of
    // three rows takes two exchanges and gives 1. The complex diagonal multiplies to i·2·(1+i) =
    // -2+2i. A singular matrix is no failure here: the call returns 1 with the value 0.
    struct Case {
        const char* what;
        uint16_t n;
        std::initializer_list<const char*> elements;
        const char* det;
    };
    const Case cases[] = {
        {"[[1, 2], [3, 4]]", 2, {"1", "2", "3", "4"}, "-2"},
        {"order 1", 1, {"7"}, "7"},
        {"Sarrus", 3, {"6", "1", "1", "4", "-2", "5", "2", "8", "7"}, "-306"},
        {"[[i, 0], [0, i]] is a real -1", 2, {"i", "0", "0", "i"}, "-1"},
        {"rows 0 and 1 of the identity exchanged",
         4,
         {"0", "1", "0", "0", "1", "0", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1"},
         "-1"},
        {"two exchanges",
         4,
         {"0", "1", "0", "0", "0", "0", "1", "0", "1", "0", "0", "0", "0", "0", "0", "1"},
         "1"},
        {"equal first columns",
         4,
         {"1", "1", "2", "3", "2", "2", "1", "0", "3", "3", "5", "1", "4", "4", "0", "2"},
         "0"},
        {"triangular 5 x 5",
         5,
         {"1", "9", "9", "9", "9", "0", "2", "9", "9", "9", "0", "0", "3",
          "9", "9", "0", "0", "0", "4", "9", "0", "0", "0", "0", "5"},
         "120"},
        {"complex 4 x 4",
         4,
         {"i", "0", "0", "0", "0", "2", "0", "0", "0", "0", "1+i", "0", "0", "0", "0", "1"},
         "-2+2i"},
    };
    for (const Case& c : cases) {
        CalcValue out{};
        const CalcValue m = mat(c.n, c.n, c.elements);
        EXPECT_EQ(mat_determinant(m, out), 1) << c.what;
        EXPECT_TRUE(same_number(out, val(c.det))) << c.what;
    }
}

TEST_F(MatrixTest, DeterminantOfAZeroMatrixTakesNoBlock) {
    const CalcValue m = zeros(4, 4);
    const CalcValue identity =
        mat(4, 4, {"1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1"});
    std::vector<McsHandle> taken;
    // Small blocks are taken until the allocator gives none, so any later request fails. Both
    // matrices have to be built before this.
    for (McsHandle h = mcs_block_alloc(4); h != MCS_HANDLE_NONE; h = mcs_block_alloc(4)) {
        taken.push_back(h);
    }
    CalcValue out{};
    // The answer for a zero matrix has to be found without allocating, or this call would end in
    // the memory error as the one for the identity does.
    EXPECT_EQ(mat_determinant(m, out), 1);
    EXPECT_TRUE(same_number(out, num("0")));
    // A matrix of order 4 that is not zero needs its work blocks.
    EXPECT_EQ(mat_determinant(identity, out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_MEMORY);
}

TEST_F(MatrixTest, DeterminantFailures) {
    CalcValue out{};
    EXPECT_EQ(mat_determinant(mat(2, 3, {"1", "2", "3", "4", "5", "6"}), out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_DIMENSION);
    const int blocks = mcs_block_count();
    press_break();
    // The matrix is not singular, so the pending break is what ends the calculation. The work
    // matrix and the list must be freed on that path.
    EXPECT_EQ(mat_determinant(mat(4, 4,
                                  {"4", "1", "0", "0", "1", "4", "1", "0", "0", "1", "4", "1", "0",
                                   "0", "1", "4"}),
                              out),
              0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_BREAK);
    EXPECT_EQ(mcs_block_count(), blocks + 1);  // only the operand
}

// --- Inverse -------------------------------------------------------------------------------------

TEST_F(MatrixTest, InversesByClosedFormsKeepExactFractions) {
    CalcValue out{};
    ASSERT_EQ(mat_inverse(out, mat(1, 1, {"3"})), 1);
    EXPECT_TRUE(same_matrix(out, 1, 1, {"1/3"}));
    EXPECT_EQ(value_is_fraction(value_real_part(element(out, 0))), 1);
    // The determinant is -2, so the inverse is the matrix 4 -2 -3 1 divided by -2. Element 2 is
    // 3/2 and must be held as a fraction.
    ASSERT_EQ(mat_inverse(out, mat(2, 2, {"1", "2", "3", "4"})), 1);
    EXPECT_TRUE(same_matrix(out, 2, 2, {"-2", "1", "3/2", "-1/2"}));
    EXPECT_EQ(value_is_fraction(value_real_part(element(out, 2))), 1);
    // This determinant is 1, so the inverse equals the matrix of cofactors, transposed, and
    // consists of whole numbers.
    ASSERT_EQ(mat_inverse(out, mat(3, 3, {"1", "2", "3", "0", "1", "4", "5", "6", "0"})), 1);
    EXPECT_TRUE(same_matrix(out, 3, 3, {"-24", "18", "5", "20", "-15", "-4", "-5", "4", "1"}));
    ASSERT_EQ(mat_inverse(out, mat(3, 3, {"2", "0", "0", "0", "4", "0", "0", "0", "8"})), 1);
    EXPECT_TRUE(same_matrix(out, 3, 3, {"1/2", "0", "0", "0", "1/4", "0", "0", "0", "1/8"}));
    ASSERT_EQ(mat_inverse(out, mat(2, 2, {"i", "0", "0", "i"})), 1);
    EXPECT_TRUE(same_matrix(out, 2, 2, {"-i", "0", "0", "-i"}));
}

TEST_F(MatrixTest, InverseByFactorsComesOutInIntegersWhereItShould) {
    // Unit upper triangular with its rows shuffled: the inverse is integral, and the pivot
    // search reorders the rows back.
    CalcValue out{};
    // Solving for the third unknown gives the first right side minus 4 times the third, hence the
    // result row 1 0 -4 0. Its columns follow the original row order, so the exchanges recorded
    // while pivoting have to be undone in the inverse.
    ASSERT_EQ(mat_inverse(out, mat(4, 4,
                                   {"0", "0", "1", "4", "1", "2", "0", "0", "0", "0", "0", "1", "0",
                                    "1", "3", "0"})),
              1);
    EXPECT_TRUE(same_matrix(
        out, 4, 4,
        {"6", "1", "-24", "-2", "-3", "0", "12", "1", "1", "0", "-4", "0", "0", "0", "1", "0"}));
    // A diagonal matrix inverts element by element: 1/i = -i and 1/(1+i) = (1-i)/2 = 0.5-0.5i.
    ASSERT_EQ(mat_inverse(out, mat(4, 4,
                                   {"i", "0", "0", "0", "0", "2", "0", "0", "0", "0", "1+i", "0",
                                    "0", "0", "0", "1"})),
              1);
    EXPECT_TRUE(same_matrix(out, 4, 4,
                            {"-i", "0", "0", "0", "0", "0.5", "0", "0", "0", "0", "0.5-0.5i", "0",
                             "0", "0", "0", "1"}));
}

TEST_F(MatrixTest, InverseFailures) {
    struct Case {
        const char* what;
        uint16_t rows;
        uint16_t columns;
        std::initializer_list<const char*> elements;
        uint16_t error;
    };
    CalcValue one_over_zero{};
    // The code expected for orders 1 and 2 is taken from an actual division of 1 by 0, because
    // there the inverse passes on the error of dividing by the determinant. The singular cases of
    // order 3 and 4 report the math error instead.
    value_fraction(num("1"), num("0"), one_over_zero, 1);
    const uint16_t division_error = value_error_code(one_over_zero);
    const Case cases[] = {
        {"[[0]]", 1, 1, {"0"}, division_error},
        {"singular 2 x 2", 2, 2, {"1", "2", "2", "4"}, division_error},
        {"singular 3 x 3", 3, 3, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, CALC_ERR_MATH},
        {"singular 4 x 4",
         4,
         4,
         {"1", "1", "2", "3", "2", "2", "1", "0", "3", "3", "5", "1", "4", "4", "0", "2"},
         CALC_ERR_MATH},
        {"not square", 2, 3, {"1", "2", "3", "4", "5", "6"}, CALC_ERR_DIMENSION},
    };
    for (const Case& c : cases) {
        const int blocks = mcs_block_count();
        const CalcValue m = mat(c.rows, c.columns, c.elements);
        CalcValue out{};
        EXPECT_EQ(mat_inverse(out, m), 0) << c.what;
        EXPECT_EQ(value_error_code(out), c.error) << c.what;
        EXPECT_EQ(mcs_block_count(), blocks + 1) << c.what << ": only the operand is left";
    }
    CalcValue out{};
    // An operand that is already an error is not treated as a matrix; its code is passed on
    // unchanged.
    EXPECT_EQ(mat_inverse(out, err(CALC_ERR_NON_REAL)), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_NON_REAL);
}

TEST_F(MatrixTest, InverseOfOrderThreeLeavesManualSimplificationAsItWas) {
    // The determinant is 48 and the first cofactor 24, so without reduction the first element
    // would stand as 24/48. The inverse has to simplify regardless of this setting and leave the
    // setting at 1 for the user.
    system_state.manual_simplify = 1;
    CalcValue out{};
    ASSERT_EQ(mat_inverse(out, mat(3, 3, {"2", "0", "0", "0", "4", "0", "0", "0", "6"})), 1);
    // The cofactors are formed with automatic simplification, so the fractions are reduced.
    EXPECT_TRUE(same_matrix(out, 3, 3, {"1/2", "0", "0", "0", "1/4", "0", "0", "0", "1/6"}));
    EXPECT_EQ(system_state.manual_simplify, 1);
}

TEST_F(MatrixTest, InverseWithTheHeapExhaustedLeavesNoBlock) {
    const CalcValue m = matrix_of(20, 20, [] {
        std::vector<double> v(400, 1.0);
        // Stepping by 21 in a 20 by 20 matrix walks the diagonal. With 30 there and nineteen ones
        // beside it the matrix is not singular, so memory is the reason for the failure.
        for (size_t i = 0; i < 20; ++i) v[i * 21] = 30;
        return v;
    }());
    // Result and work matrix hold 400·12 = 4800 bytes of elements each, so one could fit and both
    // cannot. A block taken before the failure must be given back, which the count at the end
    // verifies.
    fill_heap_leaving(7000);  // less than the result and the work matrix need
    const int blocks = mcs_block_count();
    CalcValue out{};
    EXPECT_EQ(mat_inverse(out, m), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_MEMORY);
    EXPECT_EQ(mcs_block_count(), blocks);
}
