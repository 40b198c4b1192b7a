// Matrix and vector value operations: the generic operations and value functions on matrices,
// the product and the power, the entries of Det, Trn, Ref, Rref, Dim and Identity, the vector
// functions, the prefix and two-argument tables, and the ownership of blocks (in place,
// replaced operands, main-memory data, failures that leave nothing behind).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "value/tests/matrix_test_fixture.h"
#include "value/value_apply_binary.h"
#include "value/value_apply_function.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"
#include "value/value_matrix.h"
#include "value/value_tests.h"
#include "value/value_vector.h"

namespace {

using valuetest::element;
using valuetest::err;
using valuetest::main_copy;
using valuetest::make_block;
using valuetest::mat;
using valuetest::num;
using valuetest::same_matrix;
using valuetest::same_number;
using valuetest::val;

// Several tests pass a literal 0 or 1 for the mode; these are the same values as REAL_MODE and
// COMPLEX_MODE.
constexpr uint8_t REAL_MODE = 0;
constexpr uint8_t COMPLEX_MODE = 1;
// The angle units are told apart below by a right angle, which must come out as 90 in DEG, pi/2 in
// RAD and 100 in GRA.
constexpr int32_t DEG = 0;
constexpr int32_t RAD = 1;
constexpr int32_t GRA = 2;

// Builds a list value from texts. The block it takes is not released here, so each list a test
// makes still counts in mcs_block_count() unless an operation frees it or the slots are reset.
CalcValue list(std::initializer_list<const char*> texts) {
    std::vector<CalcValue> values;
    for (const char* t : texts) values.push_back(val(t));
    CalcValue l{};
    MatBlock b;
    // The block and the list made on it get the same flag, true, and the same element count; the
    // two must agree, or mat_put would work on a block of another layout or size.
    const McsHandle h = mat_block_new(values.size(), true);
    mat_make_list(l, true, h, static_cast<uint16_t>(values.size()));
    // A non-fatal EXPECT is needed here: the ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(mat_open(l, b));
    for (size_t i = 0; i < values.size(); ++i) mat_put(b, i, values[i]);
    value_convert_element_kind(l, 1);
    return l;
}

::testing::AssertionResult near(const CalcValue& v, double re, double im, double tolerance) {
    // An error or a matrix is turned away before the split, so a failed calculation shows its
    // error code in the test output instead of meaningless digits.
    if (value_kind(v) != VALUE_KIND_NUMBER) {
        return ::testing::AssertionFailure() << "no number: error " << int(value_error_code(v));
    }
    CplxPair p;
    value_split_complex(v, p);
    const double a = valuetest::to_double(p.re);
    const double b = valuetest::to_double(p.im);
    // The tolerance is relative for expected values above 1 in size and absolute below that. With
    // 1e-14, an expected 1.414e99 may be off by about 1.4e85, while an expected 0 may be off by
    // 1e-14 only.
    if (std::fabs(a - re) > tolerance * std::max(1.0, std::fabs(re)) ||
        std::fabs(b - im) > tolerance * std::max(1.0, std::fabs(im))) {
        return ::testing::AssertionFailure() << a << " + " << b << "i";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// --- Generic operations and value functions -----------------------------------------------------

TEST_F(MatrixTest, ArithmeticOnMatrices) {
    const CalcValue a = mat(2, 2, {"1", "2", "3", "4"});
    const CalcValue b = mat(2, 2, {"5", "6", "7", "8"});
    CalcValue out{};
    EXPECT_TRUE(same_matrix(value_add_alt(a, b, out, REAL_MODE), 2, 2, {"6", "8", "10", "12"}));
    EXPECT_TRUE(same_matrix(value_sub(a, b, out, REAL_MODE), 2, 2, {"-4", "-4", "-4", "-4"}));
    // This is the row by column product, not an element by element one: 1×5 + 2×7 = 19, 1×6 + 2×8
    // = 22, 3×5 + 4×7 = 43 and 3×6 + 4×8 = 50.
    EXPECT_TRUE(same_matrix(value_mul(a, b, out, REAL_MODE), 2, 2, {"19", "22", "43", "50"}));
    EXPECT_TRUE(same_matrix(value_mul(a, num("3"), out, REAL_MODE), 2, 2, {"3", "6", "9", "12"}));
    EXPECT_TRUE(same_matrix(value_mul(num("3"), a, out, REAL_MODE), 2, 2, {"3", "6", "9", "12"}));
    EXPECT_TRUE(
        same_matrix(value_div(a, num("4"), out, REAL_MODE), 2, 2, {"0.25", "0.5", "0.75", "1"}));
    EXPECT_TRUE(
        same_matrix(value_fraction(a, num("3"), out, REAL_MODE), 2, 2, {"1/3", "2/3", "1", "4/3"}));
    // The quotient 1/3 must stay an exact fraction. The flag is read from the element itself,
    // because the comparison above is about values and shape.
    EXPECT_EQ(value_is_fraction(value_real_part(element(out, 0))), 1);
    EXPECT_TRUE(
        same_matrix(value_mul(a, val("i"), out, COMPLEX_MODE), 2, 2, {"i", "2i", "3i", "4i"}));
    // The first byte tells the storage kind: the tests expect 0xB0 for a matrix with complex
    // elements and 0x30 for one with real elements.
    EXPECT_EQ(out.bytes[0], 0xB0);
    // (i·A) × (i·I) is real again: the complex storage is shrunk.
    const CalcValue ii = mat(2, 2, {"i", "0", "0", "i"});
    // Here out is the left operand and the result at once, so its elements must all be used before
    // they are replaced. The first entry is i×i + 2i×0 = -1.
    EXPECT_TRUE(same_matrix(value_mul(out, ii, out, COMPLEX_MODE), 2, 2, {"-1", "-2", "-3", "-4"}));
    EXPECT_EQ(out.bytes[0], 0x30);
    // A row times a column gives 1×3 + 2×4 = 11, and the result stays a 1 x 1 matrix instead of
    // turning into a number.
    EXPECT_TRUE(
        same_matrix(value_mul(mat(1, 2, {"1", "2"}), mat(2, 1, {"3", "4"}), out, 0), 1, 1, {"11"}));
}

TEST_F(MatrixTest, MatrixKindErrors) {
    const CalcValue a = mat(2, 2, {"1", "2", "3", "4"});
    CalcValue out{};
    // Both operands have the same shape, yet the product is refused: the left one has 2 columns
    // and the right one has 1 row.
    EXPECT_EQ(value_error_code(value_mul(mat(1, 2, {"1", "2"}), mat(1, 2, {"3", "4"}), out, 0)),
              CALC_ERR_DIMENSION);
    EXPECT_EQ(value_error_code(value_add(a, mat(1, 2, {"1", "2"}), out, 0)), CALC_ERR_DIMENSION);
    // A number may scale a matrix in a product or divide it, but it cannot be added to one, and a
    // matrix cannot be a divisor.
    EXPECT_EQ(value_error_code(value_add(a, num("3"), out, 0)), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(value_error_code(value_div(num("3"), a, out, 0)), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(value_error_code(value_add(list({"1", "2"}), a, out, 0)), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(value_error_code(value_eq(out, a, a)), CALC_ERR_INVALID_TYPE);
    // An operand that is already an error is passed on before the kinds are compared; otherwise
    // the result would be CALC_ERR_INVALID_TYPE and the first cause would be lost.
    EXPECT_EQ(value_error_code(value_sub(a, err(CALC_ERR_NON_REAL), out, 0)), CALC_ERR_NON_REAL);
    EXPECT_EQ(value_error_code(value_sqrt(a, out, 0)), CALC_ERR_INVALID_TYPE);
}

TEST_F(MatrixTest, ElementFunctionsOnMatrices) {
    const CalcValue c = mat(1, 3, {"3+4i", "-2", "2.5"});
    CalcValue out{};
    // The modulus of 3+4i is 5, so each result is real although the operand is complex. The
    // storage must follow the results, which the next check on the first byte shows.
    EXPECT_TRUE(same_matrix(value_abs(c, out, COMPLEX_MODE), 1, 3, {"5", "2", "2.5"}));
    EXPECT_EQ(out.bytes[0], 0x30);
    EXPECT_TRUE(same_matrix(value_int(c, out, COMPLEX_MODE), 1, 3, {"3+4i", "-2", "2"}));
    EXPECT_TRUE(same_matrix(value_negate(c, out, COMPLEX_MODE), 1, 3, {"-3-4i", "2", "-2.5"}));
    EXPECT_TRUE(same_matrix(value_conjugate(c, out), 1, 3, {"3-4i", "-2", "2.5"}));
    EXPECT_TRUE(same_matrix(value_imag_part(c, out), 1, 3, {"4", "0", "0"}));
    // The angle unit applies to each element: i lies at 90 degrees and -1 at 180.
    EXPECT_TRUE(same_matrix(value_arg(mat(1, 2, {"i", "-1"}), out, DEG, COMPLEX_MODE), 1, 2,
                            {"90", "180"}));
    EXPECT_TRUE(same_matrix(value_clean_tail(c, out), 1, 3, {"3+4i", "-2", "2.5"}));
    // Rounding to 2 places turns 1.2345 into 1.23 and leaves 2.5, which has fewer places, as it
    // is.
    EXPECT_TRUE(
        same_matrix(value_round_fix(mat(1, 2, {"1.2345", "2.5"}), 2, out), 1, 2, {"1.23", "2.5"}));
    EXPECT_TRUE(same_matrix(value_to_decimal(mat(1, 1, {"1/4"}), out), 1, 1, {"0.25"}));
    // The conversion must change the form as well as keep the value: 1/4 is no longer a fraction
    // but the decimal 0.25.
    EXPECT_EQ(value_is_fraction(value_real_part(element(out, 0))), 0);
}

TEST_F(MatrixTest, ElementWorkersReuseATemporaryOperandAndNeverWriteMainMemory) {
    CalcValue a = mat(2, 2, {"1", "2", "3", "4"});
    // The handle is noted before the call because a is overwritten by it. An equal handle
    // afterwards, with a count of 1, shows that the sum was written into the operand's own block.
    const McsHandle handle = value_ref(a).handle;
    // Both operands and the result are the same value, so each element must be read for both sides
    // before it is written: 1 + 1 = 2, up to 4 + 4 = 8.
    value_add_alt(a, a, a, REAL_MODE);
    EXPECT_EQ(value_ref(a).handle, handle);
    EXPECT_TRUE(same_matrix(a, 2, 2, {"2", "4", "6", "8"}));
    EXPECT_EQ(mcs_block_count(), 1);

    CalcValue stored = main_copy(mat(1, 2, {"1", "2"}), 3000);
    // This copies the value and not the elements, so original still refers to the data in main
    // memory. If the product wrote there in place, original would read 10 and 20 below.
    const CalcValue original = stored;
    value_mul(stored, num("10"), stored, REAL_MODE);
    EXPECT_TRUE(same_matrix(stored, 1, 2, {"10", "20"}));
    EXPECT_TRUE(same_matrix(original, 1, 2, {"1", "2"}));
}

// --- Product and power -------------------------------------------------------------------------

TEST_F(MatrixTest, ProductReleasesTheOperandItReplaces) {
    CalcValue a = mat(2, 2, {"1", "2", "3", "4"});
    const CalcValue b = mat(2, 2, {"0", "1", "1", "0"});
    // Swapping the columns of a gives 2, 1, 4, 3. Every element of a row goes into two entries of
    // the result, so the product cannot simply overwrite its operand and the old block has to be
    // freed separately.
    value_mul(a, b, a, REAL_MODE);
    EXPECT_TRUE(same_matrix(a, 2, 2, {"2", "1", "4", "3"}));
    EXPECT_EQ(mcs_block_count(), 2);  // the product and b
    // With main-memory data on either side no operand block is freed.
    CalcValue c = mat(2, 2, {"1", "0", "0", "1"});
    const CalcValue stored = main_copy(b, 4000);
    value_mul(c, stored, c, REAL_MODE);
    // The four blocks are the first product, b, the old block of c and the new product. The old
    // block of c stays although c was replaced, unlike in the first half of the test.
    EXPECT_EQ(mcs_block_count(), 4);
}

TEST_F(MatrixTest, BreakDuringAProductLeavesNoBlock) {
    const CalcValue a = mat(2, 2, {"1", "2", "3", "4"});
    CalcValue b = mat(2, 2, {"1", "2", "3", "4"});
    // One press serves the whole test: it stays pending, so the product with a number and the
    // power below also end with CALC_ERR_BREAK.
    press_break();
    value_mul(a, b, b, REAL_MODE);
    EXPECT_EQ(value_error_code(b), CALC_ERR_BREAK);
    EXPECT_EQ(mcs_block_count(), 1);  // a only: the product and the replaced b are gone
    CalcValue out{};
    EXPECT_EQ(value_error_code(value_mul(a, num("2"), out, REAL_MODE)), CALC_ERR_BREAK);
    EXPECT_EQ(value_error_code(value_pow(a, num("3"), out, REAL_MODE)), CALC_ERR_BREAK);
    EXPECT_EQ(mcs_block_count(), 1);
}

TEST_F(MatrixTest, PowersOfSquareMatrices) {
    CalcValue out{};
    // The n-th power of this matrix is 1, n, 0, 1, so a product too many or too few in a long run
    // shows directly in the upper right entry.
    const CalcValue shear = mat(2, 2, {"1", "1", "0", "1"});
    EXPECT_TRUE(
        same_matrix(value_pow(shear, num("1000"), out, REAL_MODE), 2, 2, {"1", "1000", "0", "1"}));
    EXPECT_TRUE(
        same_matrix(value_pow(mat(1, 1, {"2"}), num("10"), out, REAL_MODE), 1, 1, {"1024"}));
    EXPECT_TRUE(
        same_matrix(value_pow(shear, num("1"), out, REAL_MODE), 2, 2, {"1", "1", "0", "1"}));
    // The power 1 needs no multiplication but must still return a block of its own. With a shared
    // handle, releasing or changing the result would also hit shear.
    EXPECT_NE(value_ref(out).handle, value_ref(shear).handle);
    EXPECT_TRUE(
        same_matrix(value_pow(mat(1, 1, {"i"}), num("3"), out, COMPLEX_MODE), 1, 1, {"-i"}));
    EXPECT_TRUE(
        same_matrix(value_pow(mat(1, 1, {"i"}), num("2"), out, COMPLEX_MODE), 1, 1, {"-1"}));
    EXPECT_EQ(out.bytes[0], 0x30);
    // The power 1 keeps the matrix's own storage kind.
    value_pow(mat(1, 1, {"i"}), num("1"), out, COMPLEX_MODE);
    EXPECT_EQ(out.bytes[0], 0xB0);
    // Fibonacci: [[1, 1], [1, 0]]^30 holds F31, F30, F29.
    EXPECT_TRUE(same_matrix(value_pow(mat(2, 2, {"1", "1", "1", "0"}), num("30"), out, REAL_MODE),
                            2, 2, {"1346269", "832040", "832040", "514229"}));
    // The exponent -1 gives the inverse. The determinant is 1×4 - 2×3 = -2, and dividing 4, -2,
    // -3, 1 by it gives -2, 1, 3/2, -1/2.
    EXPECT_TRUE(same_matrix(value_pow(mat(2, 2, {"1", "2", "3", "4"}), num("-1"), out, REAL_MODE),
                            2, 2, {"-2", "1", "3/2", "-1/2"}));
}

// A power is the products written out one after another, rounded as they are: A^4 is
// ((A × A) × A) × A, whose last digits differ from those of (A × A) × (A × A). The expected
// digits are the four products worked in 15-digit decimal arithmetic rounded half up.
TEST_F(MatrixTest, PowersAreProductsOneAfterAnother) {
    // The elements have 15 digits, so every product has to be rounded and the order of the
    // multiplications shows in the last digits. Small integers would give the same result in any
    // order.
    const CalcValue a = mat(
        2, 2, {"1.23456789012345", "0.987654321098765", "0.314159265358979", "2.71828182845904"});
    CalcValue written_out{};
    // The running product is always the left factor and a the right one, which is the order the
    // power has to follow.
    value_mul(a, a, written_out, REAL_MODE);
    value_mul(written_out, a, written_out, REAL_MODE);
    value_mul(written_out, a, written_out, REAL_MODE);
    CalcValue power{};
    value_pow(a, num("4"), power, REAL_MODE);
    EXPECT_TRUE(same_matrix(
        power, 2, 2,
        {"8.21330838768581", "37.2203276559747", "11.8392746763999", "64.1279313006404"}));
    // The comparison with the products covers the first row; the digits above cover all four
    // entries.
    EXPECT_TRUE(same_number(element(power, 0), element(written_out, 0)));
    EXPECT_TRUE(same_number(element(power, 1), element(written_out, 1)));
}

TEST_F(MatrixTest, PowerFailuresReleaseTheReplacedOperand) {
    struct Case {
        const char* what;
        CalcValue exponent;
        bool square;
        uint16_t error;
    };
    // Each row breaks one rule. The powers 1 and 1000 work in the test above, as does -1, while 0,
    // 32767 and -2 are out of range. The dimension case uses the valid exponent 2, so only the
    // shape can fail.
    const Case cases[] = {
        {"0", num("0"), true, CALC_ERR_DOMAIN},
        {"32767", num("32767"), true, CALC_ERR_DOMAIN},
        {"-2", num("-2"), true, CALC_ERR_DOMAIN},
        {"2.5", num("2.5"), true, CALC_ERR_NOT_INTEGER},
        {"1+i", val("1+i"), true, CALC_ERR_NOT_REAL_NUMBER},
        {"a 2 x 3 matrix", num("2"), false, CALC_ERR_DIMENSION},
        {"a singular inverse", num("-1"), true, CALC_ERR_MATH},
    };
    for (const Case& c : cases) {
        // The square matrix is singular, since its first and third rows add up to twice the
        // second. That matters for the exponent -1 alone; the other square cases fail because of
        // their exponent.
        CalcValue m = c.square ? mat(3, 3, {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
                               : mat(2, 3, {"1", "2", "3", "4", "5", "6"});
        value_pow(m, c.exponent, m, COMPLEX_MODE);
        EXPECT_EQ(value_error_code(m), c.error) << c.what;
        // The matrix m is operand and result, and the exponents are plain numbers without blocks.
        // A count of 0 therefore means that both the replaced operand and any work block were
        // freed.
        EXPECT_EQ(mcs_block_count(), 0) << c.what;
    }
}

// --- Entries -------------------------------------------------------------------------------------

TEST_F(MatrixTest, CommandEntries) {
    CalcValue out{};
    EXPECT_TRUE(same_number(value_mat_det(mat(2, 2, {"1", "2", "3", "4"}), out), num("-2")));
    EXPECT_EQ(value_error_code(value_mat_det(list({"1"}), out)), CALC_ERR_NOT_MATRIX);
    // Trn reports a different error from Det, Ref and Rref for a wrong kind of operand, so the
    // entries cannot share one kind check with a fixed error code.
    EXPECT_EQ(value_error_code(value_mat_trn(list({"1"}), out)), CALC_ERR_NOT_MATRIX_OR_VECTOR);
    EXPECT_EQ(value_error_code(value_mat_ref(num("1"), out)), CALC_ERR_NOT_MATRIX);
    EXPECT_EQ(value_error_code(value_mat_rref(num("1"), out)), CALC_ERR_NOT_MATRIX);
    EXPECT_EQ(value_error_code(value_mat_det(err(CALC_ERR_DOMAIN), out)), CALC_ERR_DOMAIN);
    // Transposing a row only swaps the dimensions; the order of the elements stays 1, 2.
    EXPECT_TRUE(same_matrix(value_mat_trn(mat(1, 2, {"1", "2"}), out), 2, 1, {"1", "2"}));
    // Taking twice the first row from the second leaves 0, 2. Scaling that to 0, 1 and clearing
    // the 2 above it gives the identity.
    EXPECT_TRUE(same_matrix(value_mat_rref(mat(2, 2, {"1", "2", "2", "6"}), out), 2, 2,
                            {"1", "0", "0", "1"}));

    // A replaced temporary operand goes once the result is made.
    mcs_block_slots_reset();
    // The slots were just emptied, so the counts below are exact. The matrices made inside the
    // calls above would otherwise be counted too.
    CalcValue m = mat(2, 2, {"1", "2", "3", "4"});
    value_mat_det(m, m);
    // The determinant is a number and needs no block, so nothing may be left, while the transpose
    // below leaves just its own block.
    EXPECT_EQ(mcs_block_count(), 0);
    m = mat(2, 2, {"1", "2", "3", "4"});
    value_mat_trn(m, m);
    EXPECT_EQ(mcs_block_count(), 1);
    EXPECT_TRUE(same_matrix(m, 2, 2, {"1", "3", "2", "4"}));
}

TEST_F(MatrixTest, DimAndIdentity) {
    CalcValue out{};
    // A matrix gives a list of rows and columns, here 2 and 3, but a list gives its length as a
    // plain number.
    value_dim(mat(2, 3, {"1", "2", "3", "4", "5", "6"}), out);
    ASSERT_EQ(value_kind(out), VALUE_KIND_LIST);
    EXPECT_TRUE(same_number(element(out, 0), num("2")));
    EXPECT_TRUE(same_number(element(out, 1), num("3")));
    EXPECT_TRUE(same_number(value_dim(list({"5", "6", "7"}), out), num("3")));
    EXPECT_EQ(value_error_code(value_dim(num("5"), out)), CALC_ERR_INVALID_TYPE);
    // A 1 × 1 matrix replaced in place: its block grows to hold the two numbers.
    mcs_block_slots_reset();
    // The element 9 differs from both dimensions, so a result that still held old data would be
    // noticed.
    CalcValue one = mat(1, 1, {"9"});
    value_dim(one, one);
    EXPECT_TRUE(same_number(element(one, 0), num("1")));
    EXPECT_TRUE(same_number(element(one, 1), num("1")));
    EXPECT_EQ(mcs_block_count(), 1);

    EXPECT_TRUE(same_matrix(value_identity(num("3"), out), 3, 3,
                            {"1", "0", "0", "0", "1", "0", "0", "0", "1"}));
    struct Case {
        CalcValue n;
        uint16_t error;
    };
    // The size must be an integer from 1 to 999. The last case passes that check and fails later,
    // at the allocation: 999 × 999 elements of 12 bytes make the 11,976,012 bytes.
    const Case cases[] = {
        {num("1000"), CALC_ERR_DOMAIN},        {num("0"), CALC_ERR_DOMAIN},
        {num("-3"), CALC_ERR_DOMAIN},          {num("2.5"), CALC_ERR_NOT_INTEGER},
        {val("2i"), CALC_ERR_NOT_REAL_NUMBER}, {list({"2"}), CALC_ERR_INVALID_TYPE},
        {num("999"), CALC_ERR_MEMORY}};  // 11,976,012 bytes: no heap has them
    for (const Case& c : cases) {
        // The count is taken anew before each call, so blocks already in use, such as that of the
        // list operand, do not matter; only a block left behind by the failed call would change
        // it.
        const int blocks = mcs_block_count();
        EXPECT_EQ(value_error_code(value_identity(c.n, out)), c.error);
        EXPECT_EQ(mcs_block_count(), blocks);
    }
}

// --- Vectors -------------------------------------------------------------------------------------

TEST_F(MatrixTest, DotAndCrossProducts) {
    CalcValue out{};
    // A row and a column may be mixed, as only the number of elements has to agree: 1×4 + 2×5 +
    // 3×6 = 32.
    EXPECT_TRUE(same_number(
        value_dot_product(mat(1, 3, {"1", "2", "3"}), mat(3, 1, {"4", "5", "6"}), out), num("32")));
    // One factor is conjugated: i times -i is 1, whereas the plain product would give -1.
    EXPECT_TRUE(same_number(value_dot_product(mat(1, 1, {"i"}), mat(1, 1, {"i"}), out), num("1")));
    // Vectors of two elements count as having a third element 0, so the result has three: 0, 0 and
    // 1×1 - 0×0 = 1.
    EXPECT_TRUE(same_matrix(value_cross_product(mat(1, 2, {"1", "0"}), mat(1, 2, {"0", "1"}), out),
                            1, 3, {"0", "0", "1"}));
    // The result takes the shape of the first operand, here a column. Its elements are 2×6 - 3×5 =
    // -3, 3×4 - 1×6 = 6 and 1×5 - 2×4 = -3.
    EXPECT_TRUE(same_matrix(
        value_cross_product(mat(3, 1, {"1", "2", "3"}), mat(1, 3, {"4", "5", "6"}), out), 3, 1,
        {"-3", "6", "-3"}));
    EXPECT_TRUE(same_matrix(
        value_cross_product(mat(1, 3, {"i", "0", "0"}), mat(1, 3, {"0", "1", "0"}), out), 1, 3,
        {"0", "0", "i"}));
    EXPECT_EQ(out.bytes[0], 0xB0);
    struct Case {
        const char* what;
        CalcValue a;
        CalcValue b;
        uint16_t dot_error;
        uint16_t cross_error;
    };
    // A dot_error of 0 means success: the dot product takes four elements, the cross product does
    // not. In the last row the second operand is of a wrong kind as well, but the error in the
    // first one is reported.
    const Case cases[] = {
        {"4 elements", mat(1, 4, {"1", "2", "3", "4"}), mat(1, 4, {"1", "2", "3", "4"}), 0,
         CALC_ERR_DIMENSION},
        {"lengths differ", mat(1, 3, {"1", "2", "3"}), mat(1, 2, {"1", "2"}), CALC_ERR_DIMENSION,
         CALC_ERR_DIMENSION},
        {"no vector", mat(2, 2, {"1", "2", "3", "4"}), mat(2, 2, {"1", "2", "3", "4"}),
         CALC_ERR_DIMENSION, CALC_ERR_DIMENSION},
        {"a list", list({"1", "2"}), mat(1, 2, {"1", "2"}), CALC_ERR_NOT_MATRIX_OR_VECTOR,
         CALC_ERR_NOT_MATRIX_OR_VECTOR},
        {"an error first", err(CALC_ERR_MEMORY), num("1"), CALC_ERR_MEMORY, CALC_ERR_MEMORY},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_error_code(value_dot_product(c.a, c.b, out)), c.dot_error) << c.what;
        EXPECT_EQ(value_error_code(value_cross_product(c.a, c.b, out)), c.cross_error) << c.what;
    }
}

TEST_F(MatrixTest, NormAngleAndUnitVector) {
    CalcValue out{};
    EXPECT_TRUE(same_number(value_norm(mat(1, 2, {"3", "4"}), out), num("5")));
    // The squares would be 1E198 each, far larger than the result of about 1.414E99, so the norm
    // must not depend on such an intermediate sum being representable.
    EXPECT_TRUE(near(value_norm(mat(1, 2, {"1E99", "1E99"}), out), 1.414213562373095e99, 0, 1e-14));
    // A zero matrix has the norm 0 and is no error, in contrast to the unit vector of a zero
    // vector below.
    EXPECT_TRUE(same_number(value_norm(mat(2, 2, {"0", "0", "0", "0"}), out), num("0")));
    // The norm runs over all elements of a matrix, not just a vector: the root of 1 + 1 + 1 + 1 is
    // 2.
    EXPECT_TRUE(same_number(value_norm(mat(2, 2, {"1", "1", "1", "1"}), out), num("2")));
    EXPECT_TRUE(same_number(value_norm(mat(1, 1, {"3+4i"}), out), num("5")));
    const CalcValue x = mat(1, 2, {"1", "0"});
    const CalcValue y = mat(1, 2, {"0", "1"});
    EXPECT_TRUE(same_number(value_vector_angle(x, y, out, DEG), num("90")));
    EXPECT_TRUE(near(value_vector_angle(x, y, out, RAD), M_PI / 2, 0, 1e-14));
    EXPECT_TRUE(same_number(value_vector_angle(x, y, out, GRA), num("100")));
    EXPECT_TRUE(near(value_vector_angle(x, mat(1, 2, {"1", "1"}), out, DEG), 45, 0, 1e-13));
    // Each element is divided by the norm 5, and the column shape is kept.
    EXPECT_TRUE(same_matrix(value_unit_vector(mat(2, 1, {"3", "4"}), out), 2, 1, {"0.6", "0.8"}));
    EXPECT_EQ(value_error_code(value_unit_vector(mat(2, 2, {"1", "2", "3", "4"}), out)),
              CALC_ERR_DIMENSION);
    EXPECT_EQ(value_error_code(value_unit_vector(num("2"), out)), CALC_ERR_NOT_MATRIX_OR_VECTOR);
    CalcValue division{};
    // The expected error is taken from an actual 0/0 instead of a named code, so a zero vector
    // must fail exactly as that division does, both here and as an operand of the angle.
    value_fraction(num("0"), num("0"), division, 1);
    EXPECT_EQ(value_error_code(value_unit_vector(mat(1, 2, {"0", "0"}), out)),
              value_error_code(division));
    EXPECT_EQ(value_error_code(value_vector_angle(x, mat(1, 2, {"0", "0"}), out, DEG)),
              value_error_code(division));
}

TEST_F(MatrixTest, VectorOperationsReleaseOnlyTheReplacedOperand) {
    CalcValue a = mat(1, 2, {"3", "4"});
    const CalcValue b = mat(1, 2, {"1", "1"});
    value_dot_product(a, b, a);
    EXPECT_TRUE(same_number(a, num("7")));
    // The dot product 3×1 + 4×1 = 7 is a number, so the block of a is freed and only that of b is
    // left.
    EXPECT_EQ(mcs_block_count(), 1);
    CalcValue v = mat(1, 2, {"3", "4"});
    value_unit_vector(v, v);
    // The count covers b and the unit vector. It would be 3 if the replaced operand had been kept.
    EXPECT_EQ(mcs_block_count(), 2);
    press_break();
    CalcValue w = mat(1, 2, {"3", "4"});
    // The block of w makes three before this call. The break must still release it, because w is
    // replaced by the error.
    value_norm(w, w);
    EXPECT_EQ(value_error_code(w), CALC_ERR_BREAK);
    EXPECT_EQ(mcs_block_count(), 2);
}

// --- The evaluator's tables ----------------------------------------------------------------------

TEST_F(MatrixTest, PrefixAndTwoArgumentTablesReachTheMatrixCommands) {
    struct Case {
        const char* what;
        uint8_t token[2];
        CalcValue operand;
        uint16_t error;
    };
    // An error of 0 marks a call that must succeed. The results themselves are tested above; these
    // rows show that each token reaches a command that accepts the operand.
    const Case cases[] = {
        {"Det", {0x7F, 0x21}, mat(2, 2, {"1", "2", "3", "4"}), 0},
        {"Trn", {0x7F, 0x41}, mat(2, 2, {"1", "2", "3", "4"}), 0},
        {"Dim", {0x7F, 0x46}, mat(2, 2, {"1", "2", "3", "4"}), 0},
        {"Identity", {0x7F, 0x48}, num("2"), 0},
        {"Ref", {0x7F, 0x55}, mat(2, 2, {"1", "2", "3", "4"}), 0},
        {"Rref", {0x7F, 0x56}, mat(2, 2, {"1", "2", "3", "4"}), 0},
        {"Det of a number", {0x7F, 0x21}, num("2"), CALC_ERR_NOT_MATRIX},
    };
    for (const Case& c : cases) {
        EvalOperand operand{};
        // Only the 24 bytes of the value are copied into the slot. The elements stay in their
        // block, which the slot and the case then both refer to.
        std::memcpy(operand.slot, c.operand.bytes, 24);
        EvalOperand result{};
        const int ok = value_eval_prefix_fn(c.token, operand, result, DEG, REAL_MODE);
        // The return value is 1 on success and 0 on failure, and on failure the error code is also
        // left in the result.
        EXPECT_EQ(ok, c.error == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(value_error_code(value_eval_operand_value(result)), c.error) << c.what;
    }
    const uint8_t cross[] = {0xF9, 0x4A};
    const uint8_t dot[] = {0xF9, 0x4B};
    const uint8_t angle[] = {0xF9, 0x6D};
    CalcValue out{};
    const CalcValue x = mat(1, 2, {"1", "0"});
    const CalcValue y = mat(1, 2, {"0", "1"});
    EXPECT_EQ(value_eval_pol_rec(cross, x, y, out, DEG), 1);
    EXPECT_TRUE(same_matrix(out, 1, 3, {"0", "0", "1"}));
    EXPECT_EQ(value_eval_pol_rec(dot, x, y, out, DEG), 1);
    EXPECT_TRUE(same_number(out, num("0")));
    EXPECT_EQ(value_eval_pol_rec(angle, x, y, out, DEG), 1);
    EXPECT_TRUE(same_number(out, num("90")));
    // A number as first operand must give 0 and also replace the 90 left in out by the error.
    EXPECT_EQ(value_eval_pol_rec(dot, num("1"), y, out, DEG), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_NOT_MATRIX_OR_VECTOR);
}

TEST_F(MatrixTest, SquareAndReciprocalOfAMatrix) {
    const uint8_t square[] = {0x8B};
    const uint8_t reciprocal[] = {0x9B};
    CalcValue out{};
    // The square is the matrix product with itself: the upper right entry is 1×1 + 1×1 = 2, where
    // squaring each element would give 1.
    EXPECT_EQ(value_postfix_op(square, mat(2, 2, {"1", "1", "0", "1"}), out, DEG, REAL_MODE), 1);
    EXPECT_TRUE(same_matrix(out, 2, 2, {"1", "2", "0", "1"}));
    EXPECT_EQ(value_postfix_op(reciprocal, mat(2, 2, {"1", "2", "3", "4"}), out, DEG, REAL_MODE),
              1);
    EXPECT_TRUE(same_matrix(out, 2, 2, {"-2", "1", "3/2", "-1/2"}));
    CalcValue m = mat(2, 2, {"2", "0", "0", "4"});
    // The five blocks counted at the end are the operands of the two postfix calls, their two
    // results and the new block of m. The square keeps its block although out was overwritten,
    // because out was not an operand of the second call.
    value_reciprocal(m, m, REAL_MODE);
    EXPECT_TRUE(same_matrix(m, 2, 2, {"1/2", "0", "0", "1/4"}));
    // The reciprocal's own block and the square's: the replaced operand is gone.
    EXPECT_EQ(mcs_block_count(), 5);
}
