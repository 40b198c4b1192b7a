// The straight line, the polynomials and the logarithmic family: the stated fits and failures,
// and random data sets against long-double least squares (closed form for the line, normal
// equations solved by Gaussian elimination for the polynomials) to 12 significant digits.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "statlib/regression.h"
#include "statlib/tests/statlib_test_support.h"

namespace {

using stattest::list;
using stattest::near12;

// The result list as numbers (count checked), or an empty vector with the error code.
struct Fit {
    // On success it holds seven numbers. Polynomial coefficients start with the highest power and
    // unused places are 0. For the line, places 5 and 6 are the correlation and its square.
    std::vector<BcdNumber> v;
    uint16_t code = 0;
};

// Turns a worker's answer into a Fit. An answer of 1 means success and leaves code at 0; for
// anything else the code is read from out and v stays empty, so callers must check code before
// they index v.
Fit unpack(int answer, CalcValue& out, size_t count) {
    Fit f;
    if (answer != 1) {
        f.code = value_error_code(out);
        return f;
    }
    EXPECT_EQ(value_element_count(out), count);
    // Sized from the real element count and not from the expected one, so a wrong count is
    // reported above without the copy running past the vector.
    f.v.resize(value_element_count(out));
    lstat_free_work(f.v.data(), out);
    return f;
}

// Takes x before y, while the worker takes y first; the swap happens here so that the test tables
// read naturally. Without freq the worker gets a null pointer, which means an unweighted fit.
Fit poly(const std::vector<std::string>& x, const std::vector<std::string>& y, int degree,
         const std::vector<std::string>* freq = nullptr) {
    CalcValue out{};
    // Kept in a local variable because the worker receives its address, which must stay valid
    // during the call.
    const CalcValue f = freq != nullptr ? list(*freq) : CalcValue{};
    const int a = lstat_regression_poly(list(y), degree, list(x), freq ? &f : nullptr, out);
    return unpack(a, out, 7);
}

using LogWorker = int (*)(const CalcValue*, const CalcValue&, CalcValue&, const CalcValue&);

// All four logarithmic workers share one signature, so a function pointer selects the model. The
// fit is unweighted here.
Fit logfit(LogWorker w, const std::vector<std::string>& x, const std::vector<std::string>& y) {
    CalcValue out{};
    const int a = w(nullptr, list(y), out, list(x));
    return unpack(a, out, 7);
}

::testing::AssertionResult coefficients(const Fit& f, std::vector<const char*> expected) {
    if (f.code != 0) return ::testing::AssertionFailure() << "error " << f.code;
    // Only as many places as expected lists are compared, so a short list such as {"2", "3"}
    // leaves the later ones unchecked.
    for (size_t i = 0; i < expected.size(); ++i) {
        auto r = stattest::same(f.v[i], expected[i]);
        if (!r) return r << " at " << i << ": " << valuetest::to_double(f.v[i]);
    }
    return ::testing::AssertionSuccess();
}

class Regression : public stattest::StatTest {};

TEST_F(Regression, StatedFits) {
    // The line through (1, 3) and (2, 1) has slope -2 and intercept 5. It falls through both
    // points exactly, so the correlation is -1 and its square 1.
    EXPECT_TRUE(
        coefficients(poly({"1", "2"}, {"3", "1"}, 1), {"-2", "5", "0", "0", "0", "-1", "1"}));
    EXPECT_TRUE(coefficients(poly({"1", "2", "3"}, {"2", "4", "6"}, 1),
                             {"2", "0", "0", "0", "0", "1", "1"}));
    EXPECT_TRUE(coefficients(poly({"1", "2", "3"}, {"1", "4", "9"}, 2),
                             {"1", "0", "0", "0", "0", "0", "0"}));
    // Five points of x⁴ - 2x: the quartic through them (its unshifted normal equations carry
    // rounding into the last digits).
    const Fit quartic = poly({"-2", "-1", "0", "1", "3"}, {"20", "3", "0", "-1", "75"}, 4);
    ASSERT_EQ(quartic.code, 0);
    // The coefficients of x⁴, x³, x², x and 1, in the order in which the worker returns them.
    const long double through[5] = {1, 0, 0, -2, 0};
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(near12(quartic.v[k], through[k], 1e-11L)) << k;
    // The zero weight removes the point (5, 9), which is off the line. The other two, (1, 2) and
    // (3, 6), give y = 2x.
    const std::vector<std::string> weights = {"1", "0", "1"};
    EXPECT_TRUE(coefficients(poly({"1", "5", "3"}, {"2", "9", "6"}, 1, &weights), {"2", "0"}));
    // The data are 3 · 2^x, and the factor comes before the base.
    EXPECT_TRUE(coefficients(logfit(lstat_regression_exp_ab, {"0", "1", "2"}, {"3", "6", "12"}),
                             {"3", "2", "0", "0", "0", "1", "1"}));
    // 2 · x³ gives 2, 16 and 128 at these x values.
    EXPECT_TRUE(coefficients(logfit(lstat_regression_power, {"1", "2", "4"}, {"2", "16", "128"}),
                             {"2", "3"}));
    EXPECT_TRUE(
        coefficients(logfit(lstat_regression_exp, {"-1", "0", "1"}, {"0.5", "1", "2"}), {"1"}));
    // The data are 2^x, so the factor is 1 and the exponent is ln 2. That is not a short decimal,
    // hence the comparison with a tolerance.
    const Fit e = logfit(lstat_regression_exp, {"-1", "0", "1"}, {"0.5", "1", "2"});
    ASSERT_EQ(e.code, 0);
    EXPECT_TRUE(near12(e.v[1], std::log(2.0L)));
    // y grows by 2 each time x doubles, so the coefficient of ln x is 2 / ln 2, and at x = 1 only
    // the constant 1 remains. Unlike in the polynomial results, the constant comes first.
    const Fit l = logfit(lstat_regression_log, {"1", "2", "4"}, {"1", "3", "5"});
    ASSERT_EQ(l.code, 0);
    EXPECT_TRUE(stattest::same(l.v[0], "1"));
    EXPECT_TRUE(near12(l.v[1], 2 / std::log(2.0L)));
}

TEST_F(Regression, Failures) {
    // Only two of the four points keep a nonzero weight, one fewer than a quadratic needs.
    const std::vector<std::string> q_weights = {"1", "0", "0", "1"};
    const std::vector<std::string> negative = {"1", "-1", "1", "1"};
    // The weights add up to 5 but belong to a single point. The line must still be refused, so the
    // points with weight count, not the total weight.
    const std::vector<std::string> late = {"0", "0", "5"};
    // The fits run while the table is being built; the loop below only compares their codes.
    struct Case {
        Fit fit;
        uint16_t code;
    };
    // A fit of degree d needs at least d + 1 points. Equal x values leave no spread to divide by
    // and give a math error. In the logarithmic models, ln 0 is a math error, while the logarithm
    // of a negative number is a non-real result.
    const Case cases[] = {
        {poly({"1", "2"}, {"1", "2"}, 2), CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {poly({"1", "2", "3"}, {"1", "2", "3"}, 3), CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {poly({"1"}, {"1"}, 1), CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {poly({"2", "2", "2", "2", "2"}, {"1", "2", "3", "4", "5"}, 3), CALC_ERR_MATH},
        {poly({"1", "2", "3", "4"}, {"1", "2", "3", "4"}, 2, &q_weights),
         CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {poly({"1", "2", "3", "4"}, {"1", "2", "3", "4"}, 2, &negative), CALC_ERR_DOMAIN},
        {poly({"1", "2", "3"}, {"1", "2", "3"}, 1, &late), CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {poly({"1", "2", "3", "4"}, {"1", "2", "3", "4"}, 1, &negative), CALC_ERR_DOMAIN},
        {poly({"1", "1", "1"}, {"1", "2", "3"}, 1), CALC_ERR_MATH},
        {poly({"1", "2"}, {"1", "2", "3"}, 1), CALC_ERR_DIMENSION},
        {poly({"1", "2i"}, {"1", "2"}, 1), CALC_ERR_COMPLEX_IN_LIST},
        {logfit(lstat_regression_log, {"0", "1", "2"}, {"1", "2", "3"}), CALC_ERR_MATH},
        {logfit(lstat_regression_exp, {"0", "1", "2"}, {"1", "-2", "3"}), CALC_ERR_NON_REAL},
        {logfit(lstat_regression_power, {"1"}, {"1"}), CALC_ERR_NOT_ENOUGH_ELEMENTS},
    };
    // The cases have no names, so the position in the table identifies a failing one.
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.fit.code, c.code) << "case " << i;
        ++i;
    }
    // Four points with only two x values make the cubic's system singular: the solver's code.
    const Fit singular = poly({"1", "1", "2", "2"}, {"1", "2", "3", "4"}, 3);
    EXPECT_NE(singular.code, 0);
    // A zero or negative x is fine for the exponential models (x is not transformed).
    EXPECT_EQ(logfit(lstat_regression_exp, {"-3", "0", "2"}, {"1", "2", "3"}).code, 0);
}

// Long-double least squares by the normal equations with Gaussian elimination.
std::vector<long double> least_squares(const std::vector<long double>& x,
                                       const std::vector<long double>& y,
                                       const std::vector<long double>& w, int degree) {
    const int m = degree + 1;
    // One row per unknown, with the right-hand side in the extra column m.
    std::vector<std::vector<long double>> a(m, std::vector<long double>(m + 1, 0));
    for (size_t i = 0; i < x.size(); ++i) {
        std::vector<long double> p(m);
        // Highest power first, so that c[0] is the leading coefficient as in the worker's result.
        // For degree 2 the row is x², x, 1.
        for (int k = 0; k < m; ++k) p[k] = std::pow(x[i], static_cast<long double>(degree - k));
        for (int r = 0; r < m; ++r) {
            // Adds the point's share to the weighted normal equations. A point of weight 0 adds
            // nothing, just as if it were absent.
            for (int c = 0; c < m; ++c) a[r][c] += w[i] * p[r] * p[c];
            a[r][m] += w[i] * p[r] * y[i];
        }
    }
    // No rows are exchanged. The matrix is symmetric and positive definite as long as more than
    // degree distinct x values have positive weight, so the pivots stay above zero; with fewer,
    // this would divide by zero.
    for (int k = 0; k < m; ++k) {
        for (int r = k + 1; r < m; ++r) {
            const long double f = a[r][k] / a[k][k];
            for (int c = k; c <= m; ++c) a[r][c] -= f * a[k][c];
        }
    }
    std::vector<long double> c(m);
    // Back substitution has to run from the last row up, since each row needs the coefficients
    // with larger index.
    for (int k = m - 1; k >= 0; --k) {
        long double s = a[k][m];
        for (int j = k + 1; j < m; ++j) s -= a[k][j] * c[j];
        c[k] = s / a[k][k];
    }
    return c;
}

TEST_F(Regression, RandomPolynomialsAgreeWithLongDoubleLeastSquares) {
    std::mt19937_64 rng(3561);
    std::uniform_real_distribution<double> xd(-1.0, 1.0);
    std::uniform_real_distribution<double> noise(-0.3, 0.3);
    std::uniform_int_distribution<int> freq(0, 4);
    for (int degree = 1; degree <= 4; ++degree) {
        for (int trial = 0; trial < 4; ++trial) {
            // Odd trials use whole weights from 0 to 4, even ones keep the weights at 1 and pass
            // no frequency list.
            const bool weighted = trial % 2 == 1;
            const int n = 12 + static_cast<int>(rng() % 30);
            std::vector<double> xs(n), ys(n), fs(n, 1.0);
            for (int i = 0; i < n; ++i) {
                xs[i] = xd(rng);
                // A cubic with noise, so no degree fits exactly and the least-squares solution
                // itself is tested, not mere interpolation.
                ys[i] = 2 - xs[i] + 0.5 * xs[i] * xs[i] * xs[i] + noise(rng);
                if (weighted) fs[i] = freq(rng);
            }
            const auto x = stattest::held(xs);
            const auto y = stattest::held(ys);
            const auto w = stattest::held(fs);
            const auto c = least_squares(x, y, w, degree);
            CalcValue out{};
            const CalcValue fl = stattest::list_of(fs);
            ASSERT_EQ(lstat_regression_poly(stattest::list_of(ys), degree, stattest::list_of(xs),
                                            weighted ? &fl : nullptr, out),
                      1)
                << "degree " << degree << " error " << int(value_error_code(out));
            std::vector<BcdNumber> got(7);
            lstat_free_work(got.data(), out);
            // The quartic's normal equations (unshifted, Hankel moments up to x⁸) lose about
            // three digits to their conditioning; the other degrees keep twelve.
            const long double digits = degree == 4 ? 1e-9L : 1e-12L;
            for (int k = 0; k <= degree; ++k) {
                // Relative to the coefficient, with an absolute floor for those near zero. At
                // degrees 1 to 3 the floor decides whenever |c| is below 10; for the quartic, c =
                // 0.5 allows 5e-10.
                const long double tol = std::max(std::fabs(c[k]) * digits, 1e-11L);
                EXPECT_NEAR(static_cast<double>(stattest::as_ld(got[k])), static_cast<double>(c[k]),
                            static_cast<double>(tol))
                    << "degree " << degree << " k " << k;
            }
            // Places 5 and 6 are compared with the correlation only for the line.
            if (degree == 1) {
                long double sw = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
                for (int i = 0; i < n; ++i) {
                    sw += w[i];
                    sx += w[i] * x[i];
                    sy += w[i] * y[i];
                    sxx += w[i] * x[i] * x[i];
                    syy += w[i] * y[i] * y[i];
                    sxy += w[i] * x[i] * y[i];
                }
                // These are the covariance and variances multiplied by the square of the total
                // weight. The factor cancels in both ratios below, so no means are needed.
                const long double cxy = sw * sxy - sx * sy;
                const long double cxx = sw * sxx - sx * sx;
                const long double cyy = sw * syy - sy * sy;
                EXPECT_TRUE(near12(got[5], cxy / std::sqrt(cxx * cyy)));
                EXPECT_TRUE(near12(got[6], cxy * cxy / (cxx * cyy)));
            }
        }
    }
}

TEST_F(Regression, RandomLogarithmicModelsAgreeWithTheTransformedLine) {
    std::mt19937_64 rng(3563);
    // x stays positive, and the noise below is a factor near 1 instead of an added term, so y is
    // positive too and both logarithms exist.
    std::uniform_real_distribution<double> xd(0.5, 9.0);
    std::uniform_real_distribution<double> noise(0.9, 1.1);
    for (int trial = 0; trial < 8; ++trial) {
        const int n = 5 + static_cast<int>(rng() % 20);
        std::vector<double> xs(n), ys(n);
        for (int i = 0; i < n; ++i) {
            xs[i] = xd(rng);
            ys[i] = 3.0 * std::pow(xs[i], 1.5) * noise(rng);
        }
        const auto x = stattest::held(xs);
        const auto y = stattest::held(ys);
        std::vector<long double> lx(n), ly(n), one(n, 1);
        for (int i = 0; i < n; ++i) {
            lx[i] = std::log(x[i]);
            ly[i] = std::log(y[i]);
        }
        // Holds references, so the transformed vectors must outlive the table; they live in the
        // same trial's scope.
        struct Model {
            LogWorker worker;
            const std::vector<long double>& tx;
            const std::vector<long double>& ty;
        };
        // The order matters, because the loop below decides by position which parameters to
        // transform back. Each entry names the worker and the x and y in which its model is a
        // straight line.
        const Model models[] = {{lstat_regression_log, lx, y},
                                {lstat_regression_exp, x, ly},
                                {lstat_regression_power, lx, ly},
                                {lstat_regression_exp_ab, x, ly}};
        for (int m = 0; m < 4; ++m) {
            const auto line = least_squares(models[m].tx, models[m].ty, one, 1);
            // least_squares returns the slope first, while the workers return the constant or
            // factor a first, hence the swap.
            long double a = line[1], b = line[0];
            // Every model but the first fits ln y, so its intercept is ln a.
            if (m >= 1) a = std::exp(line[1]);
            // Only the last model reports a base instead of an exponent: y = a · b^x has slope ln
            // b.
            if (m == 3) b = std::exp(line[0]);
            CalcValue out{};
            ASSERT_EQ(models[m].worker(nullptr, stattest::list_of(ys), out, stattest::list_of(xs)),
                      1);
            std::vector<BcdNumber> got(7);
            lstat_free_work(got.data(), out);
            EXPECT_TRUE(near12(got[0], a, 1e-11L)) << "model " << m;
            EXPECT_TRUE(near12(got[1], b, 1e-11L)) << "model " << m;
        }
    }
}

}  // namespace
