// The list steps of the iterative root finder against closed forms: a reversed list read
// back by hand, means that are known exactly, and the comparison polynomial and Fujiwara bound
// of small Taylor lists worked out with the standard library's pow.
#include "value/equa_poly_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "testsupport/calc_state.h"
#include "testsupport/values.h"

namespace {

class EquaPolySteps : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        system_state.exact_results = 0;
    }
};

std::vector<CalcValue> values(const std::vector<std::string>& texts) {
    std::vector<CalcValue> out;
    for (const std::string& t : texts) out.push_back(valuetest::val(t));
    return out;
}

double as_double(const CalcValue& v) {
    return valuetest::to_double(value_real_part(v));
}

TEST_F(EquaPolySteps, ReverseTurnsTheOrderAround) {
    struct Case {
        std::vector<std::string> in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {{"1", "-6", "11", "-6"}, {"-6", "11", "-6", "1"}},
        {{"1", "0", "2+3i", "0", "-4.5"}, {"-4.5", "0", "2+3i", "0", "1"}},
        {{"7"}, {"7"}},
    };
    for (const Case& c : cases) {
        const std::vector<CalcValue> in = values(c.in);
        std::vector<CalcValue> out(in.size());
        ASSERT_EQ(equa_poly_reverse(in.data(), static_cast<int>(in.size()), out.data()), 0);
        std::vector<CalcValue> same = in;  // reversing in place gives the same list
        ASSERT_EQ(equa_poly_reverse(same.data(), static_cast<int>(same.size()), same.data()), 0);
        for (size_t k = 0; k < in.size(); ++k) {
            EXPECT_TRUE(valuetest::same_number(out[k], valuetest::val(c.out[k]))) << k;
            EXPECT_TRUE(valuetest::same_number(same[k], valuetest::val(c.out[k]))) << k;
        }
    }
    const CalcValue bad[] = {valuetest::num("1"), valuetest::err(3)};
    CalcValue out[2]{};
    EXPECT_EQ(equa_poly_reverse(bad, 2, out), 3);
}

TEST_F(EquaPolySteps, ClusterMeanOfConsecutiveEntries) {
    struct Case {
        std::vector<std::string> list;
        int first;
        int count;
        std::string mean;
    };
    const Case cases[] = {
        // The members of a triple root 1 seen by a numeric search: the noise cancels.
        {{"5", "1.0000001", "0.99999995+0.00000008i", "0.99999995-0.00000008i", "-3"}, 1, 3, "1"},
        {{"2+3i", "4-1i", "9"}, 0, 2, "3+1i"},
        {{"0.1", "0.2", "0.3", "0.4"}, 1, 3, "0.3"},
        // Thirds divide with a tail that op 44 takes off.
        {{"1", "1", "0"}, 0, 3, "0.6666666666666667"},
    };
    for (const Case& c : cases) {
        const std::vector<CalcValue> list = values(c.list);
        CalcValue mean{};
        ASSERT_EQ(equa_poly_cluster_mean(list.data(), c.first, c.count, mean), 0) << c.mean;
        // Closed form: the plain sum over the count, compared in doubles.
        double re = 0;
        double im = 0;
        for (int k = c.first; k < c.first + c.count; ++k) {
            CplxPair parts{};
            value_split_complex(list[static_cast<size_t>(k)], parts);
            re += valuetest::to_double(parts.re);
            im += valuetest::to_double(parts.im);
        }
        CplxPair got{};
        value_split_complex(mean, got);
        EXPECT_NEAR(valuetest::to_double(got.re), re / c.count, 1e-14) << c.mean;
        EXPECT_NEAR(valuetest::to_double(got.im), im / c.count, 1e-14) << c.mean;
    }
}

TEST_F(EquaPolySteps, ComparisonPolynomialAndItsBound) {
    struct Case {
        std::vector<std::string> taylor;  // c_0 .. c_m
        std::vector<double> q;            // t^m − Σ q_i t^i, ascending, q_m = 1
    };
    const Case cases[] = {
        {{"6", "-4", "0", "2"}, {-3, -2, 0, 1}},
        {{"-1E-20", "3E-11", "-0.5"}, {-2E-20, -6E-11, 1}},
        {{"1+1i", "0", "0", "0", "-4"}, {-std::sqrt(2.0) / 4, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<CalcValue> t = values(c.taylor);
        const int m = static_cast<int>(t.size()) - 1;
        std::vector<CalcValue> q(t.size());
        ASSERT_EQ(equa_poly_cauchy_poly(t.data(), m, q.data()), 0) << c.taylor[0];
        for (size_t i = 0; i < q.size(); ++i) {
            EXPECT_NEAR(as_double(q[i]), c.q[i], 1e-13 * std::abs(c.q[i]) + 1e-300)
                << c.taylor[0] << " q" << i;
        }
        // Fujiwara: 2·max (|q_i|)^(1/(m−i)), q_0 halved.
        double bound = 0;
        for (int i = 0; i < m; ++i) {
            const double qi = std::abs(c.q[static_cast<size_t>(i)]) / (i == 0 ? 2 : 1);
            bound = std::max(bound, std::pow(qi, 1.0 / (m - i)));
        }
        bound *= 2;
        CalcValue got{};
        ASSERT_EQ(equa_poly_root_bound(q.data(), m, got), 0) << c.taylor[0];
        EXPECT_NEAR(as_double(got), bound, 1e-12 * bound) << c.taylor[0];
    }
    // The bound holds the positive root of t^3 − 2t − 3 (Cardano: about 1.8933).
    const std::vector<CalcValue> q = values({"-3", "-2", "0", "1"});
    CalcValue b{};
    ASSERT_EQ(equa_poly_root_bound(q.data(), 3, b), 0);
    const double p = -2;
    const double r = 3;
    const double s = std::sqrt(r * r / 4 + p * p * p / 27);
    const double root = std::cbrt(r / 2 + s) + std::cbrt(r / 2 - s);
    EXPECT_NEAR(root * root * root - 2 * root - 3, 0, 1e-12);
    EXPECT_GE(as_double(b), root);
    EXPECT_NEAR(as_double(b), 2 * std::sqrt(2.0), 1e-12);
}

}  // namespace
