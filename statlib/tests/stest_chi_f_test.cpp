// The linear regression t test, the chi-square tests, the 2-sample F test and the F probability
// of the analyses of variance: the stated cases, the error codes, and random data against
// Boost.Math (t, chi-square and F tails) with the statistics formed in long double.
#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <random>

#include "base/busy.h"
#include "statlib/stest_chi_f.h"
#include "statlib/stest_linreg.h"
#include "statlib/tests/statlib_test_support.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "value/value_apply_binary.h"

namespace {

namespace bm = boost::math;
using stattest::as_ld;
using stattest::is_error;
using stattest::near10;
using stattest::near12;
using stattest::put;
using stattest::S;
using stattest::same;

// The column count comes from the first row, so rows must not be empty and its rows must have
// equal lengths. Each entry passes through its 15-digit text, as list elements do.
void put_matrix(int letter, const std::vector<std::vector<long double>>& rows) {
    const uint16_t r = static_cast<uint16_t>(rows.size());
    const uint16_t c = static_cast<uint16_t>(rows[0].size());
    ASSERT_EQ(item_matrix_recreate(letter, r, c, ITEM_MATRIX), 0);
    for (uint16_t i = 0; i < r; ++i) {
        for (uint16_t j = 0; j < c; ++j) {
            const CalcValue v = valuetest::num(stattest::text15(static_cast<double>(rows[i][j])));
            ASSERT_EQ(item_matrix_write_element(letter, i + 1u, j + 1u, v, ITEM_MATRIX), 0);
        }
    }
}

// Reads one element of the answer matrix, where the two-way test leaves its expected counts.
// EXPECT is used because ASSERT cannot stand in a function that returns a value; a failed read is
// recorded and the test goes on.
BcdNumber ans_element(uint32_t i, uint32_t j) {
    CalcValue v{};
    EXPECT_EQ(item_matrix_read_element(ITEM_MATRIX_ANS, v, i, j, ITEM_MATRIX), 0);
    return value_real_part(v);
}

// List 0 is the answer list, to which the goodness-of-fit test writes each element's contribution.
BcdNumber list0_element(uint32_t i) {
    CalcValue v{};
    EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, 0, i), 0);
    return value_real_part(v);
}

// freq stays 0 from the zeroed record, which means no frequency list: each pair counts once.
LinRegTTestRec linreg(TestAlternative alternative) {
    LinRegTTestRec r{};
    r.alternative = alternative;
    r.x_list = 1;
    r.y_list = 2;
    return r;
}

class StestLinReg : public stattest::StatTest {};
class StestChi : public stattest::StatTest {};
class StestF : public stattest::StatTest {};

TEST_F(StestLinReg, PerfectFitsAndFailures) {
    put(1, {"1", "2", "3"});
    put(2, {"2", "4", "6"});
    for (TestAlternative alt : {TEST_TWO_SIDED, TEST_RIGHT_TAIL}) {
        LinRegTTestRec r = linreg(alt);
        ASSERT_EQ(stest_linreg_t(r, 0), 0);
        EXPECT_TRUE(same(r.b, "2") && same(r.a, "0") && same(r.r, "1"));
        EXPECT_TRUE(same(r.s, "0") && same(r.r2, "1") && same(r.df, "1"));
        EXPECT_TRUE(same(r.t, "9.99E99") && same(r.p, "0"));
    }
    put(2, {"6", "4", "2"});
    LinRegTTestRec left = linreg(TEST_LEFT_TAIL);
    ASSERT_EQ(stest_linreg_t(left, 0), 0);
    EXPECT_TRUE(same(left.t, "-9.99E99") && same(left.p, "0") && same(left.b, "-2"));

    LinRegTTestRec r = linreg(TEST_TWO_SIDED);
    // Two pairs leave 2 - 2 = 0 degrees of freedom, which is refused although a line fits them.
    put(1, {"1", "2"});
    put(2, {"3", "5"});
    EXPECT_EQ(stest_linreg_t(r, 0), 79);
    put(1, {"1", "2", "3", "4", "5"});
    put(2, {"1", "3", "2", "5"});
    EXPECT_EQ(stest_linreg_t(r, 0), 9);
    put(2, {"1", "3", "2", "5", "4"});
    // List 3 now supplies frequencies. Both lists are valid by themselves at this point, so the
    // codes come from the frequencies: 64 for a fractional one, 16 for a negative one.
    r.freq = 3;
    put(3, {"1", "1", "2.5", "1", "1"});
    EXPECT_EQ(stest_linreg_t(r, 0), 64);
    put(3, {"1", "1", "-1", "1", "1"});
    EXPECT_EQ(stest_linreg_t(r, 0), 16);
}

// List values (the LinRegTTest command): a y list shorter than the x list is a Dimension ERROR,
// also when it holds a single element, whose statistics leave Not Enough Elements in sy only;
// a single x element is too few pairs.
TEST_F(StestLinReg, ListValuesOfDifferentLengths) {
    struct Case {
        std::vector<double> x, y;
        uint16_t code;
    };
    const Case cases[] = {
        {{1, 2, 3}, {5}, CALC_ERR_DIMENSION},
        {{1, 2, 3}, {5, 6}, CALC_ERR_DIMENSION},
        {{1}, {5}, CALC_ERR_NOT_ENOUGH_ELEMENTS},
        {{1, 2}, {5, 6}, CALC_ERR_NOT_ENOUGH_ELEMENTS},
    };
    for (const Case& c : cases) {
        CalcValue x = stattest::list_of(c.x), y = stattest::list_of(c.y);
        LinRegTTestRec rec = linreg(TEST_TWO_SIDED);
        // Value mode takes x in the t slot, y in the p slot and the frequency in the df slot,
        // where the plain number 1 means unweighted. x and y stay with the caller, who frees them
        // after the call.
        rec.t = stest_value_slot(x);
        rec.p = stest_value_slot(y);
        rec.df = stest_value_slot(valuetest::num("1"));
        EXPECT_EQ(stest_linreg_t(rec, 1), c.code) << c.x.size() << " x, " << c.y.size() << " y";
        value_free(x);
        value_free(y);
    }
}

// A fit through fractional points on one line: the residual sum Syy - b·Sxy comes out of
// rounded deviations, and the test still gives s near 0 and the limit t.
TEST_F(StestLinReg, CollinearFractionalPoints) {
    // The points lie on y = 3.7·x + 1.3: 0.1 gives 0.37 + 1.3 = 1.67, and 1.3 gives 4.81 + 1.3 =
    // 6.11.
    put(1, {"0.1", "0.2", "0.3", "0.4", "0.7", "1.3"});
    put(2, {"1.67", "2.04", "2.41", "2.78", "3.89", "6.11"});
    for (TestAlternative alt : {TEST_TWO_SIDED, TEST_LEFT_TAIL, TEST_RIGHT_TAIL}) {
        LinRegTTestRec r = linreg(alt);
        ASSERT_EQ(stest_linreg_t(r, 0), 0);
        EXPECT_TRUE(near12(r.b, 3.7L) && near12(r.a, 1.3L));
        // The tolerance is wide because s is a square root: a rounding remainder of 1E-13 in the
        // residual sum turns into about 3E-7 under the root.
        EXPECT_TRUE(near12(r.s, 0, 1e-6L));
    }
}

// AC between the elements of the sums stops the tests with Break.
TEST_F(StestLinReg, BreakDuringTheSums) {
    put(1, {"1", "2", "3", "4"});
    put(2, {"2", "1", "4", "3"});
    BcdNumber sxy{};
    busy_arm_break();
    // The request is set after arming, and both steps are repeated before the chi-square call, so
    // each calculation meets a pending break of its own.
    break_requested = 1;
    // The last two arguments are the means of x and y; both lists average (1 + 2 + 3 + 4) / 4 =
    // 2.5.
    EXPECT_EQ(stest_list_sxy(sxy, 1, 2, 0, S("2.5"), S("2.5")), CALC_ERR_BREAK);
    put_matrix(1, {{10, 20}, {30, 40}});
    ChiTwoWayRec chi{};
    chi.observed = 1;
    busy_arm_break();
    break_requested = 1;
    EXPECT_EQ(stest_chi_two_way(chi, 0), CALC_ERR_BREAK);
    // These are globals, so both are cleared to keep the break from reaching a later calculation.
    break_requested = 0;
    break_check_enabled = 0;
}

TEST_F(StestLinReg, RandomDataAgainstTheOracle) {
    std::mt19937 rng(4037);
    std::normal_distribution<double> noise(0, 1.5);
    for (int round = 0; round < 5; ++round) {
        const int n = 5 + 4 * round;
        std::vector<double> xs, ys, fs;
        for (int i = 0; i < n; ++i) {
            xs.push_back(0.7 * i + round);
            // The true slope is -0.4·round: flat in round 0 and steeper downwards after it. The
            // noise keeps r away from ±1, so the formula for t below stays finite.
            ys.push_back(2 - 0.4 * round * xs.back() + noise(rng));
            fs.push_back(1 + (i * 7 + round) % 3);
        }
        // Odd rounds use the frequencies, which run from 1 to 3; even rounds leave them out and
        // count each pair once.
        const bool weighted = round % 2 == 1;
        long double sw = 0, sx = 0, sy = 0;
        const auto hx = stattest::held(xs), hy = stattest::held(ys);
        for (int i = 0; i < n; ++i) {
            const long double w = weighted ? fs[i] : 1;
            sw += w;
            sx += w * hx[i];
            sy += w * hy[i];
        }
        // The means have to be complete before the deviations are summed, hence the second pass.
        // All sums use the held values, so the rounding of the inputs does not appear as an error
        // of the test.
        const long double mx = sx / sw, my = sy / sw;
        long double sxx = 0, syy = 0, sxy = 0;
        for (int i = 0; i < n; ++i) {
            const long double w = weighted ? fs[i] : 1;
            sxx += w * (hx[i] - mx) * (hx[i] - mx);
            syy += w * (hy[i] - my) * (hy[i] - my);
            sxy += w * (hx[i] - mx) * (hy[i] - my);
        }
        const long double b = sxy / sxx, a = my - b * mx, r = sxy / std::sqrt(sxx * syy);
        // The number of pairs is the sum of the frequencies, not the length of the lists; the two
        // fitted coefficients take 2 from it.
        const long double df = sw - 2;
        // Syy - b·Sxy is the residual sum of squares of the fitted line, so no residual has to be
        // formed point by point.
        const long double s = std::sqrt((syy - b * sxy) / df);
        const long double t = r * std::sqrt(df) / std::sqrt(1 - r * r);
        const bm::students_t td(static_cast<double>(df));
        const double tdv = static_cast<double>(t);

        // Both modes: lists by number, and list values in the slots.
        for (int mode : {0, 1}) {
            for (TestAlternative alt : {TEST_TWO_SIDED, TEST_LEFT_TAIL, TEST_RIGHT_TAIL}) {
                LinRegTTestRec rec = linreg(alt);
                CalcValue x = stattest::list_of(xs), y = stattest::list_of(ys);
                // Without weights, value mode still needs something in the frequency slot, and the
                // number 1 serves there in place of a list.
                CalcValue f = weighted ? stattest::list_of(fs) : valuetest::num("1");
                if (mode == 0) {
                    ASSERT_EQ(item_list_from_block(x, ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
                    ASSERT_EQ(item_list_from_block(y, ITEM_LIST_CODE_CURRENT_FILE, 2), 0);
                    if (weighted) {
                        ASSERT_EQ(item_list_from_block(f, ITEM_LIST_CODE_CURRENT_FILE, 3), 0);
                    }
                    rec.freq = weighted ? 3 : 0;
                } else {
                    // The results t, p and df replace these inputs, so rec is built anew for each
                    // mode and alternative.
                    rec.t = stest_value_slot(x);
                    rec.p = stest_value_slot(y);
                    rec.df = stest_value_slot(f);
                }
                ASSERT_EQ(stest_linreg_t(rec, mode), 0);
                EXPECT_TRUE(near12(rec.b, b) && near12(rec.a, a, 1e-11L));
                EXPECT_TRUE(near12(rec.r, r) && near12(rec.r2, r * r));
                EXPECT_TRUE(near12(rec.s, s) && near12(rec.t, t) && near12(rec.df, df));
                // The two-sided value doubles the upper tail at |t|, so the sign of t matters only
                // for the one-sided alternatives.
                const long double p = alt == TEST_TWO_SIDED
                                          ? 2 * bm::cdf(bm::complement(td, std::fabs(tdv)))
                                      : alt == TEST_LEFT_TAIL ? bm::cdf(td, tdv)
                                                              : bm::cdf(bm::complement(td, tdv));
                EXPECT_TRUE(near10(rec.p, p));
                if (mode == 1) {
                    value_free(x);
                    value_free(y);
                    value_free(f);
                }
            }
        }
    }
}

TEST_F(StestChi, TwoWayStatedTableAndFailures) {
    // Row totals are 30 and 70, column totals 40 and 60, and the sum is 100, so the first expected
    // count is 30·40 / 100 = 12. Each cell is off by 2, giving 4/12 + 4/18 + 4/28 + 4/42 = 50/63.
    put_matrix(1, {{10, 20}, {30, 40}});
    ChiTwoWayRec r{};
    r.observed = 1;
    ASSERT_EQ(stest_chi_two_way(r, 0), 0);
    // 50/63; the sum of (O/√E - √E)² in 15 digits holds 13 of them.
    EXPECT_TRUE(near12(r.chi2, 50.0L / 63));
    EXPECT_TRUE(near10(r.p, bm::cdf(bm::complement(bm::chi_squared(1), 0.793650793650794))));
    EXPECT_TRUE(same(r.df, "1"));
    const char* expected[2][2] = {{"12", "18"}, {"28", "42"}};
    for (uint32_t i = 1; i <= 2; ++i) {
        for (uint32_t j = 1; j <= 2; ++j)
            EXPECT_TRUE(same(ans_element(i, j), expected[i - 1][j - 1]));
    }

    struct Failure {
        std::vector<std::vector<long double>> table;
        uint16_t code;
    };
    // A zero row or column total makes expected counts 0, which cannot be divided by: code 3. A
    // single row has (1 - 1)·(5 - 1) = 0 degrees of freedom: 79. Negative counts give 16 and
    // fractional ones 64.
    const Failure failures[] = {
        {{{0, 0}, {3, 4}}, 3},   {{{1, 2, 3, 4, 5}}, 79},  {{{0, 5}, {0, 4}}, 3},
        {{{1, -2}, {3, 4}}, 16}, {{{1, 2.5}, {3, 4}}, 64},
    };
    for (const Failure& f : failures) {
        put_matrix(2, f.table);
        r.observed = 2;
        EXPECT_EQ(stest_chi_two_way(r, 0), f.code);
    }
}

TEST_F(StestChi, TwoWayRandomTablesInValueMode) {
    std::mt19937 rng(737);
    // Counts start at 1, so no row or column total can be 0 and each table has a valid statistic.
    std::uniform_int_distribution<int> count(1, 60);
    for (int round = 0; round < 4; ++round) {
        // The shapes are 2 × 2, 3 × 3, 4 × 4 and 2 × 5, so the last one shows a mix-up of rows and
        // columns.
        const int rows = 2 + round % 3, cols = 2 + round;
        std::vector<const char*> texts;
        std::vector<std::string> keep;
        std::vector<std::vector<long double>> o(rows, std::vector<long double>(cols));
        for (auto& row : o) {
            for (auto& x : row) {
                x = count(rng);
                keep.push_back(std::to_string(static_cast<int>(x)));
            }
        }
        // The pointers are taken only after keep is complete. Growing the vector can move its
        // strings, and a pointer taken earlier could then be left dangling.
        for (const std::string& k : keep) texts.push_back(k.c_str());
        std::vector<CalcValue> values;
        for (const char* t : texts) values.push_back(valuetest::val(t));
        // The values were collected row by row, and the block is laid out in that order.
        CalcValue m = valuetest::make_block(VALUE_MARK_MATRIX, static_cast<uint16_t>(rows),
                                            static_cast<uint16_t>(cols), values);
        long double total = 0;
        std::vector<long double> rs(rows, 0), cs(cols, 0);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < cols; ++j) {
                rs[i] += o[i][j];
                cs[j] += o[i][j];
                total += o[i][j];
            }
        }
        long double chi2 = 0;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < cols; ++j) {
                const long double e = rs[i] * cs[j] / total;
                chi2 += (o[i][j] - e) * (o[i][j] - e) / e;
            }
        }
        ChiTwoWayRec r{};
        // The observed matrix goes in through the chi2 field, which holds the statistic after the
        // call.
        r.chi2 = stest_value_slot(m);
        ASSERT_EQ(stest_chi_two_way(r, 1), 0);
        EXPECT_TRUE(near12(r.chi2, chi2));
        const double df = (rows - 1) * (cols - 1);
        EXPECT_TRUE(
            near10(r.p, bm::cdf(bm::complement(bm::chi_squared(df), static_cast<double>(chi2)))));
        // The last element is checked because its place depends on both dimensions of the answer
        // matrix.
        EXPECT_TRUE(near12(ans_element(rows, cols), rs[rows - 1] * cs[cols - 1] / total));
        value_free(m);
    }
}

TEST_F(StestChi, GoodnessOfFit) {
    // Both elements are 0.5 away from 1.5, so each contributes 0.25 / 1.5 = 1/6 and the statistic
    // is 1/3.
    put(1, {"1", "2"});
    put(2, {"1.5", "1.5"});
    ChiGofRec r{};
    r.observed = 1;
    r.expected = 2;
    // Here the degrees of freedom are an input, not derived from the list length, and they come
    // back in df_out.
    r.df = S("1");
    ASSERT_EQ(stest_chi_gof(r, 0), 0);
    EXPECT_TRUE(near12(r.chi2, 1.0L / 3));
    EXPECT_TRUE(near12(list0_element(1), 1.0L / 6) && near12(list0_element(2), 1.0L / 6));
    EXPECT_TRUE(near10(r.p, bm::cdf(bm::complement(bm::chi_squared(1), 1.0 / 3))));
    EXPECT_TRUE(same(r.df_out, "1"));
    r.df = S("0");
    EXPECT_EQ(stest_chi_gof(r, 0), 16);
    r.df = S("1.5");
    EXPECT_EQ(stest_chi_gof(r, 0), 64);
    // A valid df is restored first, so that the codes below come from the lists: an expected count
    // of 0, then different lengths, then single elements.
    r.df = S("2");
    put(2, {"1.5", "0"});
    EXPECT_EQ(stest_chi_gof(r, 0), 16);
    put(2, {"1.5"});
    EXPECT_EQ(stest_chi_gof(r, 0), 9);
    put(1, {"4"});
    EXPECT_EQ(stest_chi_gof(r, 0), 79);

    // Value mode: a failure after the df check takes the contribution list away.
    CalcValue o = stattest::list({"3", "-1", "4"});
    CalcValue e = stattest::list({"2", "2", "2"});
    // Observed values go into the chi2 slot and expected ones into the p slot. df is still 2, so
    // its check passes and the failure comes from the observed -1.
    r.chi2 = stest_value_slot(o);
    r.p = stest_value_slot(e);
    EXPECT_EQ(stest_chi_gof(r, 1), 16);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 0);
    value_free(o);
    value_free(e);
}

TEST_F(StestF, AgainstTheOracleAndGuards) {
    std::mt19937 rng(3737);
    for (int round = 0; round < 6; ++round) {
        // The true variance ratio runs from (1 / 1.5)² ≈ 0.44 to (3 / 1.5)² = 4, so the rounds aim
        // at F on both sides of 1. The different means 0 and 2 must have no influence.
        std::normal_distribution<double> d1(0, 1 + 0.4 * round), d2(2, 1.5);
        std::vector<double> a, b;
        for (int i = 0; i < 6 + round; ++i) a.push_back(d1(rng));
        for (int i = 0; i < 9 - round % 3; ++i) b.push_back(d2(rng));
        ASSERT_EQ(item_list_from_block(stattest::list_of(a), ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
        ASSERT_EQ(item_list_from_block(stattest::list_of(b), ITEM_LIST_CODE_CURRENT_FILE, 2), 0);
        auto var = [](const std::vector<double>& xs) {
            const auto h = stattest::held(xs);
            long double m = 0, ss = 0;
            for (long double x : h) m += x;
            m /= h.size();
            for (long double x : h) ss += (x - m) * (x - m);
            // The sample variance divides by n - 1, matching the degrees of freedom given to the F
            // distribution below.
            return ss / (h.size() - 1);
        };
        const long double f = var(a) / var(b);
        const bm::fisher_f fd(a.size() - 1.0, b.size() - 1.0);
        const long double lower = bm::cdf(fd, static_cast<double>(f));
        const long double upper = bm::cdf(bm::complement(fd, static_cast<double>(f)));
        for (TestAlternative alt : {TEST_TWO_SIDED, TEST_LEFT_TAIL, TEST_RIGHT_TAIL}) {
            TwoSampleFTestRec r{};
            r.alternative = alt;
            r.list1 = 1;
            r.list2 = 2;
            // The modes are the other way round from the regression and chi-square tests: here 1
            // reads the lists by number, and 0 takes the deviations and sizes stored in the
            // record.
            ASSERT_EQ(stest_two_sample_f(r, 1), 0);
            EXPECT_TRUE(near12(r.f, f));
            // The two-sided value doubles the smaller tail, whichever side F falls on, and is
            // capped at 1.
            const long double p = alt == TEST_TWO_SIDED ? std::min(1.0L, 2 * std::min(lower, upper))
                                  : alt == TEST_LEFT_TAIL ? lower
                                                          : upper;
            EXPECT_TRUE(near10(r.p, p));
            // The deviation computed from the list is returned in sx1_out, apart from the input
            // field sx1.
            EXPECT_TRUE(near12(r.sx1_out, std::sqrt(var(a))));
        }
    }
    TwoSampleFTestRec r{};
    r.sx1 = S("2");
    // A zero second deviation would put 0 in the denominator of F, which gives 3.
    r.sx2 = S("0");
    r.n1 = r.n2 = S("5");
    EXPECT_EQ(stest_two_sample_f(r, 0), 3);
    // Equal deviations and equal sizes give F = 1 with 4 and 4 degrees of freedom. Each tail is
    // then 0.5, so p is exactly 1.
    r.sx2 = S("2");
    ASSERT_EQ(stest_two_sample_f(r, 0), 0);
    EXPECT_TRUE(same(r.f, "1") && same(r.p, "1"));
    // The sign has to be checked before squaring, since (-1)² would hide it.
    r.sx1 = S("-1");
    EXPECT_EQ(stest_two_sample_f(r, 0), 16);
}

TEST_F(StestF, AnovaProbability) {
    BcdNumber p{}, f = S("7");
    // With a zero error mean square there is no F: p becomes error 3 and f keeps the 7 it held
    // before the call.
    stest_anova_f_p(S("0"), S("3"), p, S("0"), S("2"), f);
    EXPECT_TRUE(is_error(p, 3) && same(f, "7"));
    stest_anova_f_p(S("2"), S("3"), p, S("0"), S("2"), f);
    EXPECT_TRUE(same(f, "0") && same(p, "1"));
    // The quotient 50 / 2 / 1E-99 = 2.5E100 exceeds the limit, so f is held at 9.99E99 and p is 0.
    stest_anova_f_p(S("1E-99"), S("3"), p, S("50"), S("2"), f);
    EXPECT_TRUE(same(f, "9.99E99") && same(p, "0"));
    // The arguments are error mean square 2 with 4 degrees of freedom, then effect sum 16 with 1:
    // F = (16 / 1) / 2 = 8, and its tail is taken with 1 and 4.
    stest_anova_f_p(S("2"), S("4"), p, S("16"), S("1"), f);
    EXPECT_TRUE(same(f, "8"));
    EXPECT_TRUE(near10(p, bm::cdf(bm::complement(bm::fisher_f(1, 4), 8.0))));
}

}  // namespace
