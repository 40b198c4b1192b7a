// The polynomial root finder over POLYCOEF, POLYRSLT and POLYMULT: the stated cases as a
// table, and random polynomials built from known integer and Gaussian-integer roots (the
// oracle: the roots the coefficients were expanded from).
#include "value/equa_poly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "base/headless_host.h"
#include "base/system_state.h"
#include "storage/matrix_items.h"
#include "testsupport/calc_state.h"
#include "testsupport/values.h"

namespace {

struct Root {
    double re;
    double im;
    int mult;
};

void store_coefficients(const std::vector<std::string>& coefficients) {
    (void)item_matrix_delete(ITEM_MATRIX_POLYCOEF);
    ASSERT_EQ(item_matrix_create(ITEM_MATRIX_POLYCOEF, 1,
                                 static_cast<uint16_t>(coefficients.size()), ITEM_MATRIX),
              0);
    for (size_t j = 0; j < coefficients.size(); ++j) {
        ASSERT_LE(item_matrix_write_element(ITEM_MATRIX_POLYCOEF, 1, static_cast<uint32_t>(j + 1),
                                            valuetest::val(coefficients[j]), ITEM_MATRIX),
                  2);
    }
}

// The stored roots and multiplicities, as doubles.
std::vector<Root> stored_roots() {
    uint16_t rows = 0;
    uint16_t columns = 0;
    std::vector<Root> out;
    if (item_matrix_dims(ITEM_MATRIX_POLYRSLT, rows, columns, ITEM_MATRIX) != 0) return out;
    for (uint32_t i = 1; i <= rows; ++i) {
        CalcValue x{};
        CalcValue m{};
        EXPECT_EQ(item_matrix_read_element(ITEM_MATRIX_POLYRSLT, x, i, 1, ITEM_MATRIX), 0);
        EXPECT_EQ(item_matrix_read_element(ITEM_MATRIX_POLYMULT, m, i, 1, ITEM_MATRIX), 0);
        CplxPair parts{};
        value_split_complex(x, parts);  // without the complex mark of the real part
        out.push_back({valuetest::to_double(parts.re), valuetest::to_double(parts.im),
                       static_cast<int>(valuetest::to_double(value_real_part(m)))});
    }
    return out;
}

std::string describe(const std::vector<Root>& roots) {
    std::string s;
    for (const Root& r : roots) {
        s += "(" + std::to_string(r.re) + "," + std::to_string(r.im) + ")x" +
             std::to_string(r.mult) + " ";
    }
    return s;
}

bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

// The root finder's developer trace goes to the attached host, which keeps it for the tests
// (without a host it would reach the standard error stream).
// Not the screen tests' fixture (testsupport/screen_fixture.h), whose messages and key waits lie
// above value's layer: the host only keeps the trace.
class EquaPoly : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        host.attach();
    }
    void TearDown() override {
        host.detach();
        reset_calculator_state();
    }
    // The trace since the last call as one text (the host keeps each piece as a line).
    std::string trace() {
        const std::vector<std::string> lines = host.debug_lines();
        std::string all;
        for (size_t i = traced; i < lines.size(); ++i) all += lines[i];
        traced = lines.size();
        return all;
    }
    size_t traced = 0;
    HeadlessHost host;
};

TEST_F(EquaPoly, StatedCases) {
    const double h = std::sqrt(3.0) / 2;
    struct Case {
        std::vector<std::string> coefficients;
        uint8_t complex_mode;
        uint16_t code;
        std::vector<Root> roots;
    };
    const std::vector<Case> cases = {
        {{"1", "-3", "2"}, 0, 0, {{2, 0, 1}, {1, 0, 1}}},
        {{"1", "-2", "1"}, 0, 0, {{1, 0, 2}}},
        {{"1", "0", "1"}, 0, CALC_ERR_NO_REAL_ROOTS, {}},
        {{"1", "0", "1"}, 1, 0, {{0, 1, 1}, {0, -1, 1}}},
        {{"1", "0", "0", "-1"}, 0, 0, {{1, 0, 1}}},
        {{"1", "0", "0", "-1"}, 1, 0, {{1, 0, 1}, {-0.5, h, 1}, {-0.5, -h, 1}}},
        {{"1", "-6", "11", "-6"}, 0, 0, {{3, 0, 1}, {2, 0, 1}, {1, 0, 1}}},
        {{"1", "-4", "6", "-4", "1"}, 0, 0, {{1, 0, 4}}},
        {{"1", "0", "0", "0", "1"}, 0, CALC_ERR_NO_REAL_ROOTS, {}},
        // Sorted, real roots written first.
        {{"1", "0", "0", "0", "-1"}, 1, 0, {{1, 0, 1}, {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}}},
        {{"1", "0", "0", "0", "-1"}, 0, 0, {{1, 0, 1}, {-1, 0, 1}}},
        {{"0", "1", "1"}, 0, CALC_ERR_MATH, {}},
        {{"1", "2+3i", "1"}, 1, CALC_ERR_NON_REAL, {}},
        {{"1E60", "0", "1E-60"}, 1, CALC_ERR_UNDERFLOW, {}},
        {{"2", "-1", "0"}, 0, 0, {{0.5, 0, 1}, {0, 0, 1}}},
        {{"1", "-3", "3", "-1"}, 0, 0, {{1, 0, 3}}},
        {{"1", "-2", "1", "0", "0", "0", "0"}, 0, 0, {{1, 0, 2}, {0, 0, 4}}},
        // A triple root beside other roots: near it P and P' are rounding noise, which must not
        // throw the polish off (x(x − 1)²(x − 2)³, (x − 2)³(x − 3)(x − 1)(x + 2),
        // x(x − 2)³(x − 3)(x + 1)).
        {{"1", "-8", "25", "-38", "28", "-8", "0"}, 0, 0, {{2, 0, 3}, {1, 0, 2}, {0, 0, 1}}},
        {{"1", "-8", "19", "4", "-80", "112", "-48"},
         0,
         0,
         {{3, 0, 1}, {2, 0, 3}, {1, 0, 1}, {-2, 0, 1}}},
        {{"1", "-8", "21", "-14", "-20", "24", "0"},
         0,
         0,
         {{3, 0, 1}, {2, 0, 3}, {0, 0, 1}, {-1, 0, 1}}},
    };
    for (const Case& c : cases) {
        const std::string name = "degree " + std::to_string(c.coefficients.size() - 1) + " " +
                                 c.coefficients[1] + " " + c.coefficients.back();
        store_coefficients(c.coefficients);
        system_state.complex_mode = c.complex_mode;
        const int n = static_cast<int>(c.coefficients.size()) - 1;
        EXPECT_EQ(equa_poly_solve(n, valuetest::plain_text), c.code) << name;
        const std::vector<Root> got = stored_roots();
        ASSERT_EQ(got.size(), c.roots.size()) << name << ": " << describe(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(near(got[i].re, c.roots[i].re) && near(got[i].im, c.roots[i].im) &&
                        got[i].mult == c.roots[i].mult)
                << name << " root " << i << ": " << describe(got);
        }
    }
}

// Each merged root is traced as "x = " real "+" imaginary "i" and a line end.
TEST_F(EquaPoly, MergedRootsAreTraced) {
    struct Case {
        std::vector<std::string> coefficients;
        uint8_t complex_mode;
        const char* trace;
    };
    const std::vector<Case> cases = {
        {{"1", "-3", "2"}, 0, "x = 2+0i\nx = 1+0i\n"},
        {{"1", "-2", "1"}, 0, "x = 1+0i\n"},
        {{"1", "0", "1"}, 1, "x = 0+1i\nx = 0+-1i\n"},
    };
    for (const Case& c : cases) {
        (void)trace();
        store_coefficients(c.coefficients);
        system_state.complex_mode = c.complex_mode;
        ASSERT_EQ(
            equa_poly_solve(static_cast<int>(c.coefficients.size()) - 1, valuetest::plain_text), 0);
        EXPECT_EQ(trace(), c.trace) << c.coefficients[1] << " " << c.coefficients[2];
    }
}

// The iterative search traces every iteration and every root: x⁴ + 1 starts with the forced
// step (its first and second derivatives vanish at the start 0), and the trace ends with a rule.
TEST_F(EquaPoly, IterativeSearchIsTraced) {
    system_state.complex_mode = 1;
    (void)trace();
    store_coefficients({"1", "0", "0", "0", "1"});
    ASSERT_EQ(equa_poly_solve(4, valuetest::plain_text), 0);
    const std::string t = trace();
    EXPECT_EQ(t.find("*** dx = (1+abx)*exp(i*iter...) ***\n"), 0u) << t.substr(0, 200);
    EXPECT_NE(t.find("iter = 1\t"), std::string::npos);
    EXPECT_NE(t.find("\nx = "), std::string::npos);
    const std::string rule = std::string(76, '*') + "\n\n";
    ASSERT_GE(t.size(), rule.size());
    EXPECT_EQ(t.substr(t.size() - rule.size()), rule);
}

// Polynomials with irrational roots, against the roots that an independent iteration in
// double precision found for them (Durand-Kerner, run once outside these tests).
TEST_F(EquaPoly, IrrationalRootsAgreeWithAnIndependentIteration) {
    struct Case {
        std::vector<std::string> coefficients;
        std::vector<std::complex<double>> roots;  // in the stored order
    };
    const std::vector<Case> cases = {
        {{"1", "0", "-10", "0", "1"},
         {{3.146264369941972, 0},
          {0.31783724519578227, 0},
          {-0.3178372451957822, 0},
          {-3.1462643699419726, 0}}},
        {{"1", "0", "0", "0", "-1", "-1"},
         {{1.1673039782614187, 0},
          {0.18123244446987538, 1.0839541013177107},
          {0.18123244446987538, -1.0839541013177107},
          {-0.7648844336005848, 0.35247154603172626},
          {-0.7648844336005848, -0.35247154603172626}}},
        {{"1", "0", "0", "0", "0", "0", "-2"},
         {{1.122462048309373, 0},
          {-1.122462048309373, 0},
          {0.5612310241546865, 0.9720806486198328},
          {0.5612310241546865, -0.9720806486198328},
          {-0.5612310241546865, 0.9720806486198328},
          {-0.5612310241546865, -0.9720806486198328}}},
    };
    system_state.complex_mode = 1;
    for (const Case& c : cases) {
        const std::string name = "degree " + std::to_string(c.coefficients.size() - 1);
        store_coefficients(c.coefficients);
        ASSERT_EQ(
            equa_poly_solve(static_cast<int>(c.coefficients.size()) - 1, valuetest::plain_text), 0)
            << name;
        const std::vector<Root> got = stored_roots();
        ASSERT_EQ(got.size(), c.roots.size()) << name << ": " << describe(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(near(got[i].re, c.roots[i].real()) && near(got[i].im, c.roots[i].imag()) &&
                        got[i].mult == 1)
                << name << " root " << i << ": " << describe(got);
        }
    }
}

TEST_F(EquaPoly, ExactRootsOfSmallDegrees) {
    system_state.exact_results = 1;
    store_coefficients({"2", "-1", "-1"});  // roots 1 and -1/2
    ASSERT_EQ(equa_poly_solve(2, valuetest::plain_text), 0);
    CalcValue x{};
    ASSERT_EQ(item_matrix_read_element(ITEM_MATRIX_POLYRSLT, x, 2, 1, ITEM_MATRIX), 0);
    EXPECT_TRUE(valuetest::same_number(x, valuetest::val("-1/2")));
}

// Random monic polynomials of degree 4 to 6 with integer roots and Gaussian-integer pairs,
// some of them double; the roots come back exactly, sorted, with their multiplicities.
TEST_F(EquaPoly, RandomPolynomialsWithKnownRoots) {
    std::mt19937 rng(57);
    std::uniform_int_distribution<int> value(-5, 5);
    std::uniform_int_distribution<int> imag(1, 3);
    system_state.complex_mode = 1;
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 4 + trial % 3;
        std::vector<std::complex<double>> roots;
        while (static_cast<int>(roots.size()) < n) {
            const int kind = value(rng);
            if (kind > 2 && static_cast<int>(roots.size()) + 2 <= n) {
                const double re = value(rng);
                const double im = imag(rng);
                roots.push_back({re, im});
                roots.push_back({re, -im});
            } else {
                roots.push_back({static_cast<double>(value(rng)), 0.0});
            }
        }
        // Expand (x − r1)…(x − rn): integer coefficients, exact in doubles.
        std::vector<std::complex<double>> p = {1.0};
        for (const auto& r : roots) {
            std::vector<std::complex<double>> q(p.size() + 1, 0.0);
            for (size_t k = 0; k < p.size(); ++k) {
                q[k] += p[k];
                q[k + 1] -= p[k] * r;
            }
            p = q;
        }
        std::vector<std::string> texts;
        for (const auto& c : p) texts.push_back(std::to_string(std::lround(c.real())));
        // The expected distinct roots, sorted descending by real then imaginary part.
        std::vector<Root> expected;
        for (const auto& r : roots) {
            auto same = std::find_if(expected.begin(), expected.end(), [&](const Root& e) {
                return e.re == r.real() && e.im == r.imag();
            });
            if (same != expected.end()) {
                ++same->mult;
            } else {
                expected.push_back({r.real(), r.imag(), 1});
            }
        }
        std::sort(expected.begin(), expected.end(), [](const Root& a, const Root& b) {
            return a.re != b.re ? a.re > b.re : a.im > b.im;
        });
        // Real roots are written first.
        std::stable_partition(expected.begin(), expected.end(),
                              [](const Root& r) { return r.im == 0; });
        store_coefficients(texts);
        std::string name;
        for (const auto& t : texts) name += t + " ";
        name += "roots";
        for (const auto& r : roots)
            name += " " + std::to_string(r.real()) + "," + std::to_string(r.imag());
        ASSERT_EQ(equa_poly_solve(n, valuetest::plain_text), 0) << name;
        const std::vector<Root> got = stored_roots();
        ASSERT_EQ(got.size(), expected.size()) << name << ": " << describe(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(near(got[i].re, expected[i].re) && near(got[i].im, expected[i].im) &&
                        got[i].mult == expected[i].mult)
                << name << " root " << i << ": " << describe(got);
        }
    }
}

}  // namespace
namespace {

// Three real roots come from the cosines of (θ + 2πk)/3: with 2π the number core's own constant,
// an integer root of such a cubic comes out whole in both Input/Output settings
// ((x − 1)(x² + 9x + 1), (x − 1)(x² + 10x + 5), (x − 1)(x² + 10x + 3)).
TEST_F(EquaPoly, IntegerRootOfTheTrigonometricCubicIsWhole) {
    const std::vector<std::vector<std::string>> cubics = {
        {"1", "8", "-8", "-1"}, {"1", "9", "-5", "-5"}, {"1", "9", "-7", "-3"}};
    for (const uint8_t linear : {0, 1}) {
        for (const auto& cubic : cubics) {
            system_state.linear_input = linear;
            store_coefficients(cubic);
            ASSERT_EQ(equa_poly_solve(3, valuetest::plain_text), 0);
            uint16_t rows = 0;
            uint16_t columns = 0;
            ASSERT_EQ(item_matrix_dims(ITEM_MATRIX_POLYRSLT, rows, columns, ITEM_MATRIX), 0);
            ASSERT_EQ(rows, 3);
            CalcValue largest{};
            ASSERT_EQ(item_matrix_read_element(ITEM_MATRIX_POLYRSLT, largest, 1, 1, ITEM_MATRIX),
                      0);
            EXPECT_TRUE(valuetest::same_number(largest, valuetest::val("1")))
                << cubic[1] << " " << cubic[2] << " " << cubic[3] << " linear " << int{linear};
        }
    }
}

}  // namespace
