// The linear solver on both roads (closed-form inverses to order 3, Crout's factors from order
// 4): random well-conditioned systems against a long-double Gaussian elimination, exact
// fractions kept, and the two kinds of singular system.
#include "value/equa_linear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "testsupport/calc_state.h"
#include "testsupport/values.h"

namespace {

// Solves a x = b by elimination with partial pivoting and then back substitution, as a reference
// independent of the calculator's arithmetic. Both arguments are copies, so the elimination can
// overwrite them. Pivots are not tested for zero, so the system must be nonsingular.
std::vector<long double> gauss(std::vector<std::vector<long double>> a,
                               std::vector<long double> b) {
    const size_t n = b.size();
    for (size_t k = 0; k < n; ++k) {
        size_t p = k;
        for (size_t i = k + 1; i < n; ++i) {
            if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
        }
        std::swap(a[k], a[p]);
        std::swap(b[k], b[p]);
        for (size_t i = k + 1; i < n; ++i) {
            // The factor is taken before the inner loop, whose first step (j = k) overwrites
            // a[i][k] with its eliminated value.
            const long double f = a[i][k] / a[k][k];
            for (size_t j = k; j < n; ++j) a[i][j] -= f * a[k][j];
            b[i] -= f * b[k];
        }
    }
    std::vector<long double> x(n);
    // Unknowns are found from the last to the first, since each needs those to its right. Testing
    // before the decrement ends the unsigned loop after k = 0 without wrapping.
    for (size_t k = n; k-- > 0;) {
        long double s = b[k];
        for (size_t j = k + 1; j < n; ++j) s -= a[k][j] * x[j];
        x[k] = s / a[k][k];
    }
    return x;
}

// The text of a double with 15 significant digits (what the calculator stores of it), and the
// stored values as long doubles for the oracle.
std::string text15(double x) {
    char buf[40];
    // One digit before the point and 14 after it give the 15 significant digits; 1/3 becomes
    // 3.33333333333333e-01.
    std::snprintf(buf, sizeof buf, "%.14e", x);
    return buf;
}

std::vector<long double> held(const std::vector<double>& xs) {
    std::vector<long double> out;
    // Reading back the same text that the calculator's numbers are made from gives the oracle the
    // rounded system, so the rounding of the inputs does not count as a solver error.
    for (double x : xs) out.push_back(std::strtold(text15(x).c_str(), nullptr));
    return out;
}

// Agreement to 12 significant digits (an absolute floor of 1E-12 near zero).
::testing::AssertionResult near12(const BcdNumber& actual, long double expected) {
    // An error value is reported by its code first, because it has no numeric value to compare.
    if (number_is_error(actual))
        return ::testing::AssertionFailure() << "error " << int(actual.bytes[1]);
    const long double a = static_cast<long double>(valuetest::to_double(actual));
    // The absolute floor governs whenever the expected magnitude is below 1: for 0.01 the
    // tolerance stays 1e-12, not 1e-14. For 5 it is 5e-12.
    if (std::fabs(a - expected) <= std::max(std::fabs(expected) * 1e-12L, 1e-12L)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << static_cast<double>(a) << " expected " << static_cast<double>(expected);
}

// The calculator state is global and a test here changes it, so it is reset before each test and
// again afterwards to keep settings from reaching other tests.
class EquaLinear : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

TEST_F(EquaLinear, RandomSystemsOfEveryOrderAgreeWithGauss) {
    // The fixed seed repeats the same sequence of systems on each run, so a failure can be
    // reproduced.
    std::mt19937_64 rng(150);
    std::uniform_real_distribution<double> entry(-9.0, 9.0);
    // Orders 1 to 3 and 4 to 6 put three sizes on each of the two roads, with four random systems
    // per size.
    for (int n = 1; n <= 6; ++n) {
        for (int trial = 0; trial < 4; ++trial) {
            std::vector<std::vector<double>> a(n, std::vector<double>(n));
            std::vector<double> b(n);
            std::vector<CalcValue> elements;
            std::vector<CalcValue> rhs;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    // Adding 20 puts diagonal entries between 11 and 29 while the others stay
                    // within 9 of zero, which steers the systems away from singular ones.
                    a[i][j] = entry(rng) + (i == j ? 20.0 : 0.0);  // diagonally dominant
                    elements.push_back(valuetest::num(text15(a[i][j])));
                }
                b[i] = entry(rng);
                rhs.push_back(valuetest::num(text15(b[i])));
            }
            std::vector<std::vector<long double>> al(n);
            for (int i = 0; i < n; ++i) al[i] = held(a[i]);
            const auto x = gauss(al, held(b));
            const CalcValue am = valuetest::make_block(VALUE_MARK_MATRIX, n, n, elements);
            const CalcValue bm = valuetest::make_block(VALUE_MARK_MATRIX, n, 1, rhs);
            CalcValue result{};
            // A failed solve has to end the test here, because the loop below reads the elements
            // of the result.
            ASSERT_EQ(equa_solve_linear_checked(result, n, am, bm), 1) << "order " << n;
            ASSERT_EQ(value_kind(result), VALUE_KIND_MATRIX);
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(near12(value_elements(result)[i], x[i]))
                    << "order " << n << " unknown " << i;
            }
        }
    }
}

TEST_F(EquaLinear, ExactFractionsAndSingularSystems) {
    // With exact results on, x + y = 1 and x - y = 0 must give the fraction 1/2 for both unknowns,
    // not just a decimal close to it.
    system_state.exact_results = 1;
    CalcValue result{};
    ASSERT_EQ(equa_solve_linear_checked(result, 2, valuetest::mat(2, 2, {"1", "1", "1", "-1"}),
                                        valuetest::mat(2, 1, {"1", "0"})),
              1);
    EXPECT_TRUE(valuetest::same_matrix(result, 2, 1, {"1/2", "1/2"}));

    // One order from each road, so both have to tell the two kinds of singular system apart.
    for (int n : {2, 4}) {
        std::vector<CalcValue> same_rows;
        std::vector<CalcValue> consistent;
        std::vector<CalcValue> clash;
        for (int i = 0; i < n; ++i) {
            // Rows 0 and 1 are all ones and later rows come from the identity. Order 4 gives 1111,
            // 1111, 0010, 0001, so the repeated row is the only cause of singularity.
            for (int j = 0; j < n; ++j)
                same_rows.push_back(valuetest::num(i < 2 ? "1" : (i == j ? "1" : "0")));
            consistent.push_back(valuetest::num("1"));
            // The second equation gets 2 where the first has 1 for the same left side, a
            // contradiction. The all-ones right side above makes the two equations identical
            // instead, leaving one unknown free.
            clash.push_back(valuetest::num(i == 1 ? "2" : "1"));
        }
        const CalcValue a = valuetest::make_block(VALUE_MARK_MATRIX, n, n, same_rows);
        EXPECT_EQ(equa_solve_linear_checked(
                      result, n, a, valuetest::make_block(VALUE_MARK_MATRIX, n, 1, consistent)),
                  0);
        EXPECT_EQ(value_error_code(result), CALC_ERR_INFINITE_SOLUTIONS) << n;
        EXPECT_EQ(equa_solve_linear_checked(result, n, a,
                                            valuetest::make_block(VALUE_MARK_MATRIX, n, 1, clash)),
                  0);
        EXPECT_EQ(value_error_code(result), CALC_ERR_NO_SOLUTION) << n;
    }
}

}  // namespace
