// The Simultaneous mode's solve over SIMLCOEF and SIMLRSLT: the stated cases as a table, and
// random non-singular integer systems against GMP's exact rational elimination.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "storage/matrix_items.h"
#include "testsupport/calc_state.h"
#include "testsupport/values.h"
#include "value/equa_linear.h"
#include "value/value_convert.h"

namespace {

// SIMLCOEF of n rows from the texts row by row (n + 1 a row).
void store_system(int n, const std::vector<std::string>& texts) {
    (void)item_matrix_delete(ITEM_MATRIX_SIMLCOEF);
    // The ASSERT macros only leave this helper, so the calling test goes on after a failure here
    // and then fails at its own checks.
    ASSERT_EQ(item_matrix_create(ITEM_MATRIX_SIMLCOEF, static_cast<uint16_t>(n),
                                 static_cast<uint16_t>(n + 1), ITEM_MATRIX),
              0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= n; ++j) {
            // Write codes up to 2 count as success. The texts run row by row while matrix indices
            // start at 1: for n = 2, i = 1, j = 2 takes text 5, the sixth one, into row 2, column
            // 3.
            ASSERT_LE(item_matrix_write_element(
                          ITEM_MATRIX_SIMLCOEF, static_cast<uint32_t>(i + 1),
                          static_cast<uint32_t>(j + 1),
                          valuetest::val(texts[static_cast<size_t>(i * (n + 1) + j)]), ITEM_MATRIX),
                      2);
        }
    }
}

// Uses EXPECT because ASSERT needs a function that returns void; if the read fails, the caller
// gets whatever v then holds and the test is marked as failed.
CalcValue result_element(uint32_t row, uint32_t column) {
    CalcValue v{};
    EXPECT_EQ(item_matrix_read_element(ITEM_MATRIX_SIMLRSLT, v, row, column, ITEM_MATRIX), 0);
    return v;
}

class EquaSimul : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

TEST_F(EquaSimul, StatedCases) {
    struct Case {
        int n;
        std::vector<std::string> system;
        uint16_t code;
        int columns;
        std::vector<std::string> first_column;  // SIMLRSLT column 1 (val texts)
    };
    // With one solution the result is a single column of unknowns, as in x + y = 3, x − y = 1
    // giving 2 and 1. The two refused systems instead leave n + 1 columns, whose first column
    // reads 1, 0 after elimination.
    const std::vector<Case> cases = {
        {1, {"2", "1"}, 0, 1, {"1/2"}},
        {2, {"1", "1", "1", "1", "1", "2"}, CALC_ERR_NO_SOLUTION, 3, {"1", "0"}},
        {2, {"1", "1", "1", "2", "2", "2"}, CALC_ERR_INFINITE_SOLUTIONS, 3, {"1", "0"}},
        {2, {"1", "1", "3", "1", "-1", "1"}, 0, 1, {"2", "1"}},
        {3,
         {"1", "1", "1", "6", "0", "2", "5", "-4", "2", "5", "-1", "27"},
         0,
         1,
         {"5", "3", "-2"}},
        {2, {"1", "0", "i", "0", "1", "1"}, 0, 1, {"i", "1"}},
    };
    system_state.exact_results = 1;
    for (const Case& c : cases) {
        store_system(c.n, c.system);
        // Starts at −1, which no case expects, so a solve that leaves the count unset is caught.
        int columns = -1;
        EXPECT_EQ(equa_simul_solve(c.n, columns), c.code) << c.system[0] << " n " << c.n;
        EXPECT_EQ(columns, c.columns);
        uint16_t rows = 0;
        uint16_t cols = 0;
        ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_SIMLRSLT, rows, cols, ITEM_MATRIX), 0);
        EXPECT_EQ(rows, c.n);
        EXPECT_EQ(cols, c.columns);
        for (size_t i = 0; i < c.first_column.size(); ++i) {
            EXPECT_TRUE(valuetest::same_number(result_element(static_cast<uint32_t>(i + 1), 1),
                                               valuetest::val(c.first_column[i])))
                << "n " << c.n << " row " << i;
        }
    }
    // A failed solve leaves no result behind.
    store_system(2, {"1", "1", "1", "1", "1", "2"});
    int columns = 0;
    ASSERT_EQ(equa_simul_solve(2, columns), CALC_ERR_NO_SOLUTION);
    (void)item_matrix_delete(ITEM_MATRIX_SIMLCOEF);
    // The refused solve above left a three-column result. With the coefficients gone the next
    // solve must fail and also remove that older result, or a reader could take it for the answer.
    EXPECT_EQ(equa_simul_solve(2, columns), CALC_ERR_MEMORY);
    uint16_t rows = 0;
    uint16_t cols = 0;
    EXPECT_NE(item_matrix_dims(ITEM_MATRIX_SIMLRSLT, rows, cols, ITEM_MATRIX), 0);
}

// Random non-singular integer systems of every order: the solution agrees with GMP's exact
// rational elimination to 12 digits.
TEST_F(EquaSimul, RandomSystemsAgreeWithRationalElimination) {
    std::mt19937 rng(5757);
    std::uniform_int_distribution<int> entry(-9, 9);
    for (int n = 2; n <= 6; ++n) {
        for (int trial = 0; trial < 3; ++trial) {
            std::vector<std::vector<mpq_class>> m(
                static_cast<size_t>(n), std::vector<mpq_class>(static_cast<size_t>(n + 1)));
            std::vector<std::string> texts;
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j <= n; ++j) {
                    const int v = entry(rng);
                    m[static_cast<size_t>(i)][static_cast<size_t>(j)] = v;
                    texts.push_back(std::to_string(v));
                }
            }
            // Gauss-Jordan over the rationals; a singular draw is skipped.
            bool singular = false;
            // Exact rationals need no search for the largest pivot: any nonzero entry in column k
            // at or below row k will do, and if there is none the matrix is singular.
            for (int k = 0; k < n && !singular; ++k) {
                int p = k;
                while (p < n && m[static_cast<size_t>(p)][static_cast<size_t>(k)] == 0) ++p;
                if (p == n) {
                    singular = true;
                    break;
                }
                std::swap(m[static_cast<size_t>(k)], m[static_cast<size_t>(p)]);
                for (int i = 0; i < n; ++i) {
                    if (i == k) continue;
                    // The factor is taken before the row changes, since the first pass of the loop
                    // below turns m[i][k] into zero. That loop can start at j = k because the
                    // pivot row already holds zeros to the left.
                    const mpq_class f = m[static_cast<size_t>(i)][static_cast<size_t>(k)] /
                                        m[static_cast<size_t>(k)][static_cast<size_t>(k)];
                    for (int j = k; j <= n; ++j) {
                        m[static_cast<size_t>(i)][static_cast<size_t>(j)] -=
                            f * m[static_cast<size_t>(k)][static_cast<size_t>(j)];
                    }
                }
            }
            // A skipped draw is not replaced, so an order may be tested with fewer than three
            // systems.
            if (singular) continue;
            store_system(n, texts);
            int columns = 0;
            ASSERT_EQ(equa_simul_solve(n, columns), 0) << "order " << n;
            ASSERT_EQ(columns, 1);
            for (int i = 0; i < n; ++i) {
                // The elimination clears the other rows but does not scale the pivots to 1, so
                // each unknown is the right-hand side over its own diagonal entry.
                const mpq_class x = m[static_cast<size_t>(i)][static_cast<size_t>(n)] /
                                    m[static_cast<size_t>(i)][static_cast<size_t>(i)];
                const double expected = x.get_d();
                CalcValue v = result_element(static_cast<uint32_t>(i + 1), 1);
                CalcValue d{};
                value_to_decimal(v, d);
                const double got = valuetest::to_double(value_real_part(d));
                // The tolerance is relative above 1 and absolute below: an expected 250 allows
                // 2.5e-9, an expected 0 allows 1e-11.
                EXPECT_NEAR(got, expected, 1e-11 * std::max(1.0, std::fabs(expected)))
                    << "order " << n << " unknown " << i;
            }
        }
    }
}

}  // namespace
