// Singular linear systems and complex constants, and properties of the matrix algorithms on
// random matrices checked against a double-precision reference computed here: A·A⁻¹ = I,
// det(AB) = det A · det B, and Rref of a consistent system gives its solution.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "value/matrix/mat_det_inverse.h"
#include "value/matrix/mat_echelon_rows.h"
#include "value/tests/matrix_test_fixture.h"
#include "value/value_binary.h"
#include "value/value_linear_system.h"
#include "value/value_matrix.h"

namespace {

using valuetest::element;
using valuetest::mat;
using valuetest::same_matrix;

using Dense = std::vector<double>;

// The determinant by Gaussian elimination with partial pivoting, in double precision.
double reference_det(Dense a, size_t n) {
    // The elimination overwrites a, which is the caller's matrix by value. det collects the pivots
    // and changes sign with each row swap: for {0, 1, 1, 0} the swap makes it -1, both pivots are
    // 1, and the result is -1.
    double det = 1;
    for (size_t k = 0; k < n; ++k) {
        // The pivot is the entry of largest size in column k from row k down, which keeps the
        // factors f at 1 or less in size and the rounding small.
        size_t p = k;
        for (size_t i = k + 1; i < n; ++i) {
            if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;
        }
        // If even the largest candidate is 0, the rest of the column is 0 and so is the
        // determinant. Returning here also keeps the division by the pivot below from dividing by
        // zero.
        if (a[p * n + k] == 0) return 0;
        if (p != k) {
            for (size_t j = 0; j < n; ++j) std::swap(a[k * n + j], a[p * n + j]);
            det = -det;
        }
        det *= a[k * n + k];
        for (size_t i = k + 1; i < n; ++i) {
            // f has to be taken before the inner loop, because that loop starts at column k and
            // overwrites the entry f is computed from.
            const double f = a[i * n + k] / a[k * n + k];
            for (size_t j = k; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
        }
    }
    return det;
}

// Both factors are n × n, row by row. For the integers from -9 to 9 it is used with, and n up to
// 10, a sum is at most 810 in size, so the product is exact in double precision.
Dense reference_product(const Dense& a, const Dense& b, size_t n) {
    Dense c(n * n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            for (size_t k = 0; k < n; ++k) c[i * n + j] += a[i * n + k] * b[k * n + j];
        }
    }
    return c;
}

// Integers from -9 to 9, with the diagonal raised so that the matrix is well conditioned.
Dense random_matrix(std::mt19937& rng, size_t n, double diagonal) {
    // The engine comes by reference, so a second call continues the sequence and gives a different
    // matrix. The seeds are fixed, but the mapping of uniform_int_distribution is left to the
    // standard library and the matrices may differ between libraries.
    std::uniform_int_distribution<int> digit(-9, 9);
    Dense a(n * n);
    for (double& x : a) x = digit(rng);
    // With a diagonal of 10n an entry here is at least 10n - 9, while the others of its row add up
    // to at most 9n - 9, so the matrix cannot be singular. With 0 the digits stay as drawn.
    for (size_t i = 0; i < n; ++i) a[i * n + i] += diagonal;
    return a;
}

// Keeps the real part and drops the imaginary one, which is enough for the determinants of real
// matrices.
double number_of(const CalcValue& v) {
    CplxPair p;
    value_split_complex(v, p);
    return valuetest::to_double(p.re);
}

}  // namespace

// --- Singular systems and complex constants ---------------------------------------------------

TEST_F(MatrixTest, SingularSystemsAreClassified) {
    struct Case {
        const char* what;
        int n;
        std::initializer_list<const char*> a;
        std::initializer_list<const char*> b;
        uint16_t answer;
    };
    // A reduced row of zeros with a constant other than 0 means no solution; without such a row, a
    // missing pivot means infinitely many. The parallel lines leave 0 0 | 1. In the complex case
    // the second row is i times the first: i·(i, 1 | i) = (-1, i | -1). The unit matrix has a
    // pivot in each column, so neither answer fits and Math ERROR remains.
    const Case cases[] = {
        {"parallel lines", 2, {"1", "1", "1", "1"}, {"1", "2"}, CALC_ERR_NO_SOLUTION},
        {"the same line", 2, {"1", "1", "1", "1"}, {"1", "1"}, CALC_ERR_INFINITE_SOLUTIONS},
        {"through the origin", 2, {"1", "2", "2", "4"}, {"0", "0"}, CALC_ERR_INFINITE_SOLUTIONS},
        {"0 x = 5", 1, {"0"}, {"5"}, CALC_ERR_NO_SOLUTION},
        {"0 x = 0", 1, {"0"}, {"0"}, CALC_ERR_INFINITE_SOLUTIONS},
        {"not singular after all", 2, {"1", "0", "0", "1"}, {"1", "2"}, CALC_ERR_MATH},
        {"a contradiction above a zero row",
         3,
         {"1", "1", "1", "1", "1", "1", "2", "2", "2"},
         {"1", "2", "2"},
         CALC_ERR_NO_SOLUTION},
        {"complex and dependent",
         2,
         {"i", "1", "-1", "i"},
         {"i", "-1"},
         CALC_ERR_INFINITE_SOLUTIONS},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<uint16_t>(c.n);
        const CalcValue a = mat(n, n, c.a);
        const CalcValue b = mat(n, 1, c.b);
        // Counted after a and b are made, so that the difference is what the call itself leaves
        // behind, whichever answer it gives.
        const int blocks = mcs_block_count();
        CalcValue reduced{};
        EXPECT_EQ(mat_classify_singular_system(c.n, a, b, reduced), c.answer) << c.what;
        EXPECT_EQ(mcs_block_count(), blocks + 1) << c.what << ": the reduced matrix only";
    }
    CalcValue reduced{};
    ASSERT_EQ(mat_classify_singular_system(2, mat(2, 2, {"1", "2", "2", "4"}),
                                           mat(2, 1, {"0", "0"}), reduced),
              CALC_ERR_INFINITE_SOLUTIONS);
    // The reduced matrix has the constants as a third column. Twice the first row taken from the
    // second leaves zeros.
    EXPECT_TRUE(same_matrix(reduced, 2, 3, {"1", "2", "0", "0", "0", "0"}));
}

TEST_F(MatrixTest, ComplexConstantsAreTurnedReal) {
    CalcValue a = mat(2, 2, {"1", "2", "3", "4"});
    CalcValue b = mat(2, 1, {"2i", "3"});
    // The row with 2i is multiplied by -i, the conjugate of 2i divided by its size: 2i becomes 2,
    // and 1, 2 become -i, -2i. The second row has a real constant and keeps its values, though A
    // as a whole is now stored as complex.
    ASSERT_EQ(mat_rotate_complex_constants(2, a, b), 1);
    EXPECT_EQ(a.bytes[0], 0xB0);
    EXPECT_TRUE(same_matrix(a, 2, 2, {"-i", "-2i", "3", "4"}));
    EXPECT_EQ(b.bytes[0], 0x30);
    EXPECT_TRUE(same_matrix(b, 2, 1, {"2", "3"}));
    // A row of zeros stays real, and A with it.
    a = mat(2, 2, {"0", "0", "3", "4"});
    b = mat(2, 1, {"2i", "3"});
    ASSERT_EQ(mat_rotate_complex_constants(2, a, b), 1);
    EXPECT_EQ(a.bytes[0], 0x30);
    EXPECT_TRUE(same_matrix(a, 2, 2, {"0", "0", "3", "4"}));
    // 3 + 4i becomes 5: the row is multiplied by (3 - 4i) / 5.
    a = mat(1, 1, {"1"});
    b = mat(1, 1, {"3+4i"});
    ASSERT_EQ(mat_rotate_complex_constants(1, a, b), 1);
    EXPECT_TRUE(same_matrix(a, 1, 1, {"0.6-0.8i"}));
    EXPECT_TRUE(same_matrix(b, 1, 1, {"5"}));
    // Real constants: nothing changes.
    a = mat(1, 1, {"1"});
    b = mat(1, 1, {"7"});
    const CalcValue a_before = a;
    ASSERT_EQ(mat_rotate_complex_constants(1, a, b), 1);
    // Compares the bytes of the value itself, not just its elements, so a change of its mark would
    // show too.
    EXPECT_EQ(std::memcmp(a.bytes, a_before.bytes, 24), 0);
    // Data that cannot be resized (main memory) is Memory ERROR in both.
    a = valuetest::main_copy(mat(1, 1, {"1"}), 5000);
    // The constant i needs the factor -i, which makes A complex, and its block would have to grow
    // to hold an imaginary part.
    b = mat(1, 1, {"i"});
    EXPECT_EQ(mat_rotate_complex_constants(1, a, b), 0);
    EXPECT_EQ(value_error_code(a), CALC_ERR_MEMORY);
    EXPECT_EQ(value_error_code(b), CALC_ERR_MEMORY);
}

// --- Properties against the double-precision reference ---------------------------------------

TEST_F(MatrixTest, InverseTimesMatrixIsTheIdentity) {
    std::mt19937 rng(20);
    for (size_t n = 1; n <= 12; ++n) {
        const Dense a = random_matrix(rng, n, 10.0 * static_cast<double>(n));
        const CalcValue m = matrix_of(n, n, a);
        CalcValue inverse{};
        ASSERT_EQ(mat_inverse(inverse, m), 1) << n;
        CalcValue product{};
        value_mul(m, inverse, product, 0);
        // An error value has no elements, so the kind is settled before element_parts reads any.
        ASSERT_EQ(value_kind(product), VALUE_KIND_MATRIX) << n;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) {
                double re = 0, im = 0;
                element_parts(product, i, j, re, im);
                EXPECT_NEAR(re, i == j ? 1.0 : 0.0, 1e-12) << "n " << n << " at " << i << "," << j;
            }
        }
        // Drops the blocks of this order in one go. m, inverse and product refer to nothing usable
        // afterwards, so the reset has to come last in the round.
        mcs_block_slots_reset();
    }
}

TEST_F(MatrixTest, DeterminantOfAProductIsTheProductOfDeterminants) {
    std::mt19937 rng(21);
    for (size_t n = 2; n <= 10; ++n) {
        // No raised diagonal here: the determinants may have either sign or lie near zero.
        const Dense a = random_matrix(rng, n, 0);
        const Dense b = random_matrix(rng, n, 0);
        const CalcValue ma = matrix_of(n, n, a);
        const CalcValue mb = matrix_of(n, n, b);
        CalcValue da{}, db{}, dab{}, mab{};
        ASSERT_EQ(mat_determinant(ma, da), 1);
        ASSERT_EQ(mat_determinant(mb, db), 1);
        value_mul(ma, mb, mab, 0);
        ASSERT_EQ(mat_determinant(mab, dab), 1);
        // Against the reference, and the identity itself.
        const double ref_a = reference_det(a, n);
        // The tolerance is relative for determinants above 1 in size and absolute below that, so a
        // value near 0 does not ask for an impossible precision.
        EXPECT_NEAR(number_of(da), ref_a, 1e-9 * std::max(1.0, std::fabs(ref_a))) << n;
        const double product = number_of(da) * number_of(db);
        // Both sides come from mat_determinant, without the rounding of the double-precision
        // elimination, so this bound is tighter than the other two.
        EXPECT_NEAR(number_of(dab), product, 1e-12 * std::max(1.0, std::fabs(product))) << n;
        // The identity alone would also hold for a routine that answers 1 for each matrix; the
        // reference for the product rules that out.
        EXPECT_NEAR(number_of(dab), reference_det(reference_product(a, b, n), n),
                    1e-9 * std::max(1.0, std::fabs(product)))
            << n;
        mcs_block_slots_reset();
    }
}

TEST_F(MatrixTest, RrefSolvesConsistentSystems) {
    std::mt19937 rng(22);
    std::uniform_int_distribution<int> digit(-9, 9);
    for (size_t n = 1; n <= 8; ++n) {
        const Dense a = random_matrix(rng, n, 12.0);
        Dense x(n);
        // The solution is chosen first and the constants are computed from it, in integers small
        // enough to be exact. The system is therefore consistent and x is known.
        for (double& v : x) v = digit(rng);
        Dense augmented(n * (n + 1));
        for (size_t i = 0; i < n; ++i) {
            double b = 0;
            for (size_t j = 0; j < n; ++j) {
                // A row of the augmented matrix is n + 1 wide and a row of a is n wide, hence the
                // two different strides.
                augmented[i * (n + 1) + j] = a[i * n + j];
                b += a[i * n + j] * x[j];
            }
            augmented[i * (n + 1) + n] = b;
        }
        CalcValue reduced{};
        ASSERT_EQ(mat_rref(matrix_of(n, n + 1, augmented), reduced), 1) << n;
        for (size_t i = 0; i < n; ++i) {
            double re = 0, im = 0;
            // The unit matrix on the left shows that there is a pivot for each unknown, so the
            // last column is the one solution.
            for (size_t j = 0; j < n; ++j) {
                element_parts(reduced, i, j, re, im);
                EXPECT_NEAR(re, i == j ? 1.0 : 0.0, 1e-12) << "n " << n;
            }
            element_parts(reduced, i, n, re, im);
            EXPECT_NEAR(re, x[i], 1e-10) << "n " << n << " unknown " << i;
        }
        mcs_block_slots_reset();
    }
}

TEST_F(MatrixTest, ComplexInverseTimesMatrixIsTheIdentity) {
    // A complex matrix of order 5: the factors work on complex values throughout.
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> digit(-9, 9);
    const uint16_t n = 5;
    CalcValue m{};
    MatBlock b;
    ASSERT_TRUE(mat_new(n, n, true, m, b));
    for (size_t i = 0; i < b.count; ++i) {
        // For n = 5 the diagonal is at i = 0, 6, 12, 18 and 24. Its real parts get 40 added and
        // lie between 31 and 49.
        const bool diagonal = i % (n + 1) == 0;
        const std::string re = std::to_string(digit(rng) + (diagonal ? 40 : 0));
        const std::string im = std::to_string(digit(rng));
        // A negative imaginary part brings its own sign, so a plus is put in just for the others:
        // 31 and -4 give 31-4i, 31 and 4 give 31+4i.
        mat_put(b, i, valuetest::val((re + (im[0] == '-' ? "" : "+") + im + "i").c_str()));
    }
    CalcValue inverse{};
    ASSERT_EQ(mat_inverse(inverse, m), 1);
    CalcValue product{};
    value_mul(m, inverse, product, 1);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            double re = 0, im = 0;
            element_parts(product, i, j, re, im);
            EXPECT_NEAR(re, i == j ? 1.0 : 0.0, 1e-12);
            // The imaginary part has to vanish on the diagonal as well as off it.
            EXPECT_NEAR(im, 0.0, 1e-12);
        }
    }
}
