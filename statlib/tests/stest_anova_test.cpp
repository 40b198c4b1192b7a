// The analyses of variance and their least-squares kernel: the stated cases, the error codes,
// the work items left behind, and balanced random layouts against the textbook sums of squares
// in long double with Boost.Math's F tail.
#include <gtest/gtest.h>

#include <boost/math/distributions/fisher_f.hpp>
#include <cmath>
#include <random>

#include "statlib/stat_lists.h"
#include "statlib/stest_anova.h"
#include "statlib/stest_lsq.h"
#include "statlib/tests/statlib_test_support.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"

namespace {

namespace bm = boost::math;
using stattest::is_error;
using stattest::near10;
using stattest::near12;
using stattest::put;
using stattest::same;

// The doubles reach the calculator through their 15-digit texts, so expected sums must be formed
// from stattest::held of the same data and not from xs itself. The ASSERT leaves only this helper,
// so a calling test runs on after a failed store.
void put_values(int n, const std::vector<double>& xs) {
    ASSERT_EQ(item_list_from_block(stattest::list_of(xs), ITEM_LIST_CODE_CURRENT_FILE, n), 0);
}

// No temporary list 101..108 and no design matrix are left.
::testing::AssertionResult no_work_items() {
    // STAT item k is list number 100 + k, and an absent list has length 0, so one length check
    // covers both a missing and an empty list.
    for (int k = 1; k <= 8; ++k) {
        if (item_list_length(ITEM_LIST_CODE_STAT, k) != 0) {
            return ::testing::AssertionFailure() << "list 10" << k << " left";
        }
    }
    // item_matrix_dims returns 0 when the matrix is there, so here success of the call is the
    // failure of the check.
    uint16_t rows = 0, columns = 0;
    if (item_matrix_dims(STEST_DESIGN_MATRIX, rows, columns, ITEM_MATRIX) == 0) {
        return ::testing::AssertionFailure() << "design matrix left";
    }
    return ::testing::AssertionSuccess();
}

// The complement gives the upper tail directly; 1 - cdf would lose its digits when the tail is
// small. The arguments are narrowed to double, which is why p-values are compared with near10 and
// not near12.
long double f_tail(long double f, long double d1, long double d2) {
    return bm::cdf(bm::complement(bm::fisher_f(static_cast<double>(d1), static_cast<double>(d2)),
                                  static_cast<double>(f)));
}

class StestAnova : public stattest::StatTest {};
class StestKernel : public stattest::StatTest {};

// The zeroed record names List 1 for the levels and List 2 for the observations, the order in
// which the tests store them.
OneWayAnovaRec one_way() {
    OneWayAnovaRec r{};
    r.a_list = 1;
    r.y_list = 2;
    return r;
}

TEST_F(StestAnova, OneWayStatedCasesAndFailures) {
    put(1, {"1", "1", "2", "2"});
    put(2, {"1", "3", "5", "7"});
    OneWayAnovaRec r = one_way();
    // Level 1 holds 1 and 3 (mean 2), level 2 holds 5 and 7 (mean 6), and the grand mean is 4. So
    // ss_a = 2·4 + 2·4 = 16, ss_err = 4·1 = 4, df are 1 and 4 - 2 = 2, and F = 16 / 2 = 8.
    ASSERT_EQ(stest_one_way_anova(r, 0), 0);
    EXPECT_TRUE(same(r.ss_a, "16") && same(r.ss_err, "4") && same(r.df_a, "1"));
    EXPECT_TRUE(same(r.df_err, "2") && same(r.ms_a, "16") && same(r.ms_err, "2"));
    EXPECT_TRUE(same(r.f, "8"));
    EXPECT_TRUE(near10(r.p, f_tail(8, 1, 2)));
    EXPECT_TRUE(no_work_items());

    put(2, {"1", "1", "3", "3"});
    put(1, {"1", "2", "1", "2"});  // equal level means: F 0, p 1
    ASSERT_EQ(stest_one_way_anova(r, 0), 0);
    EXPECT_TRUE(same(r.f, "0") && same(r.p, "1"));

    struct Failure {
        std::vector<std::string> a, y;
        uint16_t code;
    };
    // Each row isolates one cause. In the third row three levels use up three observations, so 3 -
    // 3 = 0 degrees of freedom remain for the error; the fourth has lists of different lengths.
    const Failure failures[] = {
        {{"3", "3", "3"}, {"1", "2", "4"}, 79},  // one level
        {{"1", "2", "1"}, {"5", "5", "5"}, 79},  // no variation at all
        {{"1", "2", "3"}, {"5", "6", "7"}, 3},   // no error degrees of freedom
        {{"1", "2", "3"}, {"5", "6"}, 9},       {{"1"}, {"5"}, 79},
    };
    for (const Failure& f : failures) {
        put(1, f.a);
        put(2, f.y);
        EXPECT_EQ(stest_one_way_anova(r, 0), f.code);
        // Every failing path has to remove its temporary lists and design matrix too, so the check
        // is repeated after each code.
        EXPECT_TRUE(no_work_items());
    }
}

TEST_F(StestAnova, OneWayRandomLayoutsInBothModes) {
    std::mt19937 rng(9037);
    for (int round = 0; round < 4; ++round) {
        const int k = 2 + round;
        std::vector<double> a, y;
        std::vector<std::vector<long double>> groups(k);
        for (int g = 0; g < k; ++g) {
            std::normal_distribution<double> d(g * 0.7, 1 + 0.2 * g);
            // Group sizes run from 3 to 5 and differ between groups: in round 1 they are 4, 5 and
            // 3. The between-groups sum must therefore weight each mean by its own size.
            for (int i = 0; i < 3 + (g + round) % 3; ++i) {
                a.push_back(10 - 3 * g);  // levels in any order
                y.push_back(d(rng));
            }
        }
        const auto held = stattest::held(y);
        long double grand = 0;
        for (size_t i = 0; i < y.size(); ++i) {
            // This inverts the level formula 10 - 3·g: level 4 gives (10 - 4) / 3 = 2. The
            // differences are exact multiples of 3, so the cast drops nothing.
            const int g = static_cast<int>((10 - a[i]) / 3);
            groups[g].push_back(held[i]);
            grand += held[i];
        }
        const long double n = y.size();
        grand /= n;
        long double ss_a = 0, ss_err = 0;
        for (const auto& g : groups) {
            long double m = 0;
            for (long double v : g) m += v;
            m /= g.size();
            // Each group's squared distance from the grand mean counts once for each of its
            // observations, while the next line adds the spread around the group's own mean.
            ss_a += g.size() * (m - grand) * (m - grand);
            for (long double v : g) ss_err += (v - m) * (v - m);
        }
        const long double f = (ss_a / (k - 1)) / (ss_err / (n - k));
        // Mode 0 reads the lists by number. Mode 1 takes the level list in the f slot and the
        // observations in the p slot; the same fields receive the results, so the record is built
        // anew for each mode.
        for (int mode : {0, 1}) {
            OneWayAnovaRec r = one_way();
            CalcValue av = stattest::list_of(a), yv = stattest::list_of(y);
            if (mode == 0) {
                ASSERT_EQ(item_list_from_block(av, ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
                ASSERT_EQ(item_list_from_block(yv, ITEM_LIST_CODE_CURRENT_FILE, 2), 0);
            } else {
                r.f = value_real_part(av);
                r.p = value_real_part(yv);
            }
            ASSERT_EQ(stest_one_way_anova(r, mode), 0);
            EXPECT_TRUE(near12(r.ss_a, ss_a) && near12(r.ss_err, ss_err) && near12(r.f, f));
            EXPECT_TRUE(near10(r.p, f_tail(f, k - 1, n - k)));
            EXPECT_TRUE(no_work_items());
        }
    }
}

// A balanced layout of ka × kb cells with reps observations each, in shuffled order.
struct Layout {
    // a, b and y run in parallel, one entry for each observation. cell_mean is indexed by the
    // generated i and j, not by the sorted order of the level values.
    std::vector<double> a, b, y;
    long double ss_a = 0, ss_b = 0, ss_ab = 0, ss_err = 0;
    std::vector<std::vector<long double>> cell_mean;
};

// Returns the data together with the sums of squares the analysis must reproduce. The textbook
// formulas equal the differences between fitted models only because each cell has the same number
// of observations, so an unbalanced layout cannot be checked this way.
Layout balanced(std::mt19937& rng, int ka, int kb, int reps) {
    Layout l;
    std::normal_distribution<double> noise(0, 1);
    struct Obs {
        int i, j;
        double y;
    };
    std::vector<Obs> obs;
    for (int i = 0; i < ka; ++i) {
        for (int j = 0; j < kb; ++j) {
            // The cell centre is 0.5·i - 0.3·i·j, for example 1 - 0.6 = 0.4 at i = 2, j = 1. The
            // product term puts a real interaction into the data, so ss_ab is more than noise.
            for (int r = 0; r < reps; ++r)
                obs.push_back({i, j, 0.5 * i - 0.3 * j * i + noise(rng)});
        }
    }
    // Shuffling separates observations of one cell, so the analysis has to find cells by their
    // level values. The order of obs is final from here on: the loops below pair obs[k] with
    // held[k].
    std::shuffle(obs.begin(), obs.end(), rng);
    std::vector<std::vector<long double>> sum(ka, std::vector<long double>(kb, 0));
    std::vector<long double> row(ka, 0), col(kb, 0);
    long double grand = 0;
    std::vector<double> ys;
    for (const Obs& o : obs) {
        l.a.push_back(5 * o.i + 1);  // level values other than their indexes
        // A's levels are 1, 6, 11 and B's are 0, -2, -4, so B's values descend while j ascends.
        // The cell-mean check has to turn the columns round for this reason.
        l.b.push_back(-2 * o.j);
        ys.push_back(o.y);
    }
    l.y = ys;
    const auto held = stattest::held(ys);
    for (size_t k = 0; k < obs.size(); ++k) {
        sum[obs[k].i][obs[k].j] += held[k];
        row[obs[k].i] += held[k];
        col[obs[k].j] += held[k];
        grand += held[k];
    }
    const long double n = obs.size();
    grand /= n;
    l.cell_mean.assign(ka, std::vector<long double>(kb));
    for (int i = 0; i < ka; ++i) {
        // A row total covers kb·reps observations, and the same count weights its squared
        // deviation. The columns below use ka·reps likewise.
        const long double m = row[i] / (kb * reps);
        l.ss_a += kb * reps * (m - grand) * (m - grand);
    }
    for (int j = 0; j < kb; ++j) {
        const long double m = col[j] / (ka * reps);
        l.ss_b += ka * reps * (m - grand) * (m - grand);
    }
    for (int i = 0; i < ka; ++i) {
        for (int j = 0; j < kb; ++j) {
            l.cell_mean[i][j] = sum[i][j] / reps;
            // What remains of a cell mean after the row and column effects are taken out is the
            // interaction: cell - row mean - column mean + grand mean.
            const long double e =
                l.cell_mean[i][j] - row[i] / (kb * reps) - col[j] / (ka * reps) + grand;
            l.ss_ab += reps * e * e;
        }
    }
    for (size_t k = 0; k < obs.size(); ++k) {
        // With reps = 1 each observation is its own cell mean, so ss_err comes out as 0 and the
        // interaction sum takes the part of the error.
        const long double d = held[k] - l.cell_mean[obs[k].i][obs[k].j];
        l.ss_err += d * d;
    }
    return l;
}

TwoWayAnovaRec two_way() {
    TwoWayAnovaRec r{};
    r.a_list = 1;
    r.b_list = 2;
    r.y_list = 3;
    return r;
}

// The list numbers must agree with those set in two_way().
void put_layout(const Layout& l) {
    put_values(1, l.a);
    put_values(2, l.b);
    put_values(3, l.y);
}

TEST_F(StestAnova, TwoWayReplicatedAgainstTheTextbookSums) {
    std::mt19937 rng(2037);
    const int shapes[][3] = {{2, 2, 2}, {2, 3, 3}, {3, 2, 2}};
    for (const auto& shape : shapes) {
        const int ka = shape[0], kb = shape[1], reps = shape[2];
        const Layout l = balanced(rng, ka, kb, reps);
        put_layout(l);
        TwoWayAnovaRec r = two_way();
        ASSERT_EQ(stest_two_way_anova(r, 0), 0);
        EXPECT_EQ(r.one_per_cell, 0);
        // Each cell gives up one degree of freedom for its mean: a 2 × 3 layout with 3 repeats has
        // 6·2 = 12 left for the error.
        const long double df_err = ka * kb * (reps - 1);
        const long double ms_err = l.ss_err / df_err;
        EXPECT_TRUE(near12(r.ss_err, l.ss_err, 1e-10L) && near12(r.df_err, df_err));
        const struct {
            // A reference into r, so the checks below read the record that the analysis has
            // already filled in.
            const AnovaEffect& e;
            long double ss, df;
        } effects[] = {{r.a, l.ss_a, ka - 1.0L},
                       {r.b, l.ss_b, kb - 1.0L},
                       {r.ab, l.ss_ab, (ka - 1.0L) * (kb - 1)}};
        for (const auto& e : effects) {
            // Differences of residual sums: the absolute floor follows their size.
            EXPECT_TRUE(near12(e.e.ss, e.ss, 1e-10L));
            EXPECT_TRUE(near12(e.e.df, e.df));
            const long double f = e.ss / e.df / ms_err;
            // F and p carry the rounding of the effect sum and of the error mean square together,
            // so their absolute floor is wider than the one for the sums.
            EXPECT_TRUE(near12(e.e.f, f, 1e-9L));
            EXPECT_TRUE(near12(e.e.p, f_tail(f, e.df, df_err), 1e-9L));
        }
        EXPECT_TRUE(no_work_items());

        // The cell means of the full model are the cell averages; B's levels ascend as j falls.
        ASSERT_EQ(stest_anova_cell_means(r), 0);
        for (int i = 0; i < ka; ++i) {
            for (int j = 0; j < kb; ++j) {
                CalcValue v{};
                ASSERT_EQ(item_matrix_read_element(ITEM_MATRIX_ANS, v, i + 1u, j + 1u, ITEM_MATRIX),
                          0);
                // Result columns follow B's ascending values. With kb = 3, column 1 belongs to the
                // value -4, which was generated as j = 2, hence kb - 1 - j.
                EXPECT_TRUE(near12(value_real_part(v), l.cell_mean[i][kb - 1 - j], 1e-11L));
            }
        }
        // The level values stay for the graph: A ascending, B ascending.
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 1), ka);
        // These two lists outlive the call on purpose, unlike the work items of the analysis. In
        // the next round no_work_items() passes only if the new analysis has removed them.
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 2), kb);
        BcdNumber first{};
        ASSERT_EQ(stat_list_element_read(1, first, STEST_LIST_LEVELS_B), 0);
        EXPECT_TRUE(near12(first, -2.0L * (kb - 1)));
    }
}

TEST_F(StestAnova, TwoWayOneObservationPerCellAndFailures) {
    std::mt19937 rng(5037);
    const Layout l = balanced(rng, 3, 2, 1);
    put_layout(l);
    TwoWayAnovaRec r = two_way();
    // The interaction results are not written.
    r.ab.ss = cn_from_int(77);
    ASSERT_EQ(stest_two_way_anova(r, 0), 0);
    EXPECT_EQ(r.one_per_cell, 1);
    // With a single observation per cell no spread within cells exists, so the interaction sum
    // serves as the error, with (3 - 1)·(2 - 1) = 2 degrees of freedom.
    EXPECT_TRUE(near12(r.ss_err, l.ss_ab, 1e-10L) && same(r.df_err, "2"));
    EXPECT_TRUE(near12(r.a.ss, l.ss_a, 1e-10L) && near12(r.b.ss, l.ss_b, 1e-10L));
    EXPECT_TRUE(same(r.ab.ss, "77"));
    // Cell means need the replicated model; for a one-per-cell record the call returns 3 and
    // leaves nothing behind.
    EXPECT_EQ(stest_anova_cell_means(r), 3);
    EXPECT_TRUE(no_work_items());

    struct Failure {
        std::vector<std::string> a, b, y;
        uint16_t code;
    };
    // The second row has only one level of A, and the third has a B list longer than the other
    // two. In the first, cell (2,2) has no observation.
    const Failure failures[] = {
        {{"1", "1", "2"}, {"1", "2", "1"}, {"3", "4", "5"}, 9},  // empty cell
        {{"1", "1", "1", "1"}, {"1", "2", "1", "2"}, {"1", "2", "3", "4"}, 79},
        {{"1", "2"}, {"1", "2", "3"}, {"1", "2"}, 9},
    };
    for (const Failure& f : failures) {
        put(1, f.a);
        put(2, f.b);
        put(3, f.y);
        EXPECT_EQ(stest_two_way_anova(r, 0), f.code);
        EXPECT_TRUE(no_work_items());
    }
    // With all three lists gone the analysis reports 77, the code for a list that is absent.
    EXPECT_EQ(item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, 1), 0);
    EXPECT_EQ(item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, 2), 0);
    EXPECT_EQ(item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, 3), 0);
    EXPECT_EQ(stest_two_way_anova(r, 0), 77);
}

// Unequal cell counts: the full model's residual is still the spread within the cells.
TEST_F(StestAnova, TwoWayUnbalancedErrorIsWithinCells) {
    put(1, {"1", "1", "1", "2", "2", "2", "2", "1", "2"});
    put(2, {"1", "2", "2", "1", "1", "2", "1", "1", "2"});
    put(3, {"3", "5", "8", "4", "6", "9", "2", "7", "1"});
    // Cells (1,1): 3, 7; (1,2): 5, 8; (2,1): 4, 6, 2; (2,2): 9, 1.
    const long double within = 8 + 4.5L + 8 + 32;
    // The four spreads add up to 52.5, and 9 observations less 4 cell means leave 5 degrees of
    // freedom.
    TwoWayAnovaRec r = two_way();
    ASSERT_EQ(stest_two_way_anova(r, 0), 0);
    EXPECT_EQ(r.one_per_cell, 0);
    EXPECT_TRUE(near12(r.ss_err, within) && same(r.df_err, "5"));
    EXPECT_TRUE(no_work_items());
}

TEST_F(StestAnova, TwoWayInValueMode) {
    std::mt19937 rng(6037);
    const Layout l = balanced(rng, 2, 3, 2);
    TwoWayAnovaRec r{};
    // In value mode the observations go into a.df, factor A into a.f and factor B into a.p. The
    // results are written over these slots, so the inputs cannot be read back from the record.
    r.a.df = value_real_part(stattest::list_of(l.y));
    r.a.f = value_real_part(stattest::list_of(l.a));
    r.a.p = value_real_part(stattest::list_of(l.b));
    ASSERT_EQ(stest_two_way_anova(r, 1), 0);
    EXPECT_TRUE(near12(r.ss_err, l.ss_err, 1e-10L) && near12(r.ab.ss, l.ss_ab, 1e-10L));
}

TEST_F(StestKernel, NormSortAndFullRank) {
    // Squaring 3E60 gives 9E120 and squaring 3E-60 gives 9E-120. The expected 5E60 and 5E-60 hold
    // only if such three-digit exponents do not spoil the sum, and the zero column must give 0
    // without a failed division.
    const struct {
        std::vector<const char*> column;
        const char* norm;
    } norms[] = {{{"0", "0", "0"}, "0"},
                 {{"3E60", "4E60"}, "5E60"},
                 {{"3E-60", "4E-60"}, "5E-60"},
                 {{"-7"}, "7"},
                 {{"3", "4"}, "5"}};
    for (const auto& c : norms) {
        const uint16_t rows = static_cast<uint16_t>(c.column.size());
        // The matrix is recreated for each column because the row counts differ.
        ASSERT_EQ(item_matrix_recreate(STEST_DESIGN_MATRIX, rows, 1, ITEM_MATRIX), 0);
        for (uint16_t i = 0; i < rows; ++i) {
            ASSERT_EQ(item_matrix_write_element(STEST_DESIGN_MATRIX, i + 1u, 1,
                                                valuetest::num(c.column[i]), ITEM_MATRIX),
                      0);
        }
        BcdNumber norm{};
        ASSERT_EQ(stest_column_norm(1, 1, rows, norm), 0);
        EXPECT_TRUE(same(norm, c.norm));
    }
    BcdNumber norm{};
    // A negative row count is reported twice: as the return value and as an error number in the
    // result.
    EXPECT_EQ(stest_column_norm(1, 1, -1, norm), 77);
    EXPECT_TRUE(is_error(norm, 77));

    put(1, {"2", "1", "2", "1"});
    // The indexes count from 0 and are reordered by the list's values. Equal values keep their
    // order: the ones at 1 and 3 come first, then the twos at 0 and 2.
    uint16_t index[4] = {0, 1, 2, 3};
    ASSERT_EQ(stest_index_sort_list(1, index), 0);
    EXPECT_EQ(std::vector<uint16_t>(index, index + 4), (std::vector<uint16_t>{1, 3, 0, 2}));

    // A square full-rank design fits exactly: RSS 0, and the coefficients solve it.
    ASSERT_EQ(item_matrix_recreate(STEST_DESIGN_MATRIX, 2, 2, ITEM_MATRIX), 0);
    const char* x[2][2] = {{"1", "1"}, {"1", "-1"}};
    for (uint32_t i = 1; i <= 2; ++i) {
        for (uint32_t j = 1; j <= 2; ++j) {
            ASSERT_EQ(item_matrix_write_element(STEST_DESIGN_MATRIX, i, j,
                                                valuetest::num(x[i - 1][j - 1]), ITEM_MATRIX),
                      0);
        }
    }
    // The design and this response state c1 + c2 = 5 and c1 - c2 = 1, so the coefficients must be
    // 3 and 2.
    ASSERT_EQ(stat_list_create(STEST_LIST_RESPONSE, 2), 0);
    ASSERT_EQ(stat_list_element_write(STEST_LIST_RESPONSE, 1, cn_from_int(5)), 0);
    ASSERT_EQ(stat_list_element_write(STEST_LIST_RESPONSE, 2, cn_from_int(1)), 0);
    // The kernel works on lists that its caller has made beforehand, here with one element for
    // each of the two columns.
    ASSERT_EQ(stat_list_create(STEST_LIST_R_DIAGONAL, 2), 0);
    ASSERT_EQ(stat_list_create(STEST_LIST_COEFFICIENTS, 2), 0);
    // The factorization has to come first, since the reflection step below works from what it
    // leaves in the design matrix and the diagonal list.
    ASSERT_EQ(stest_householder(1, 2), 0);
    // The start value 9 is different from the expected 0, so the check shows that the call really
    // stores a result.
    BcdNumber rss = cn_from_int(9);
    ASSERT_EQ(stest_reflect_rss(1, 2, rss, 1, 0, 1), 0);
    EXPECT_TRUE(same(rss, "0"));
    BcdNumber c1{}, c2{};
    ASSERT_EQ(stat_list_element_read(1, c1, STEST_LIST_COEFFICIENTS), 0);
    ASSERT_EQ(stat_list_element_read(2, c2, STEST_LIST_COEFFICIENTS), 0);
    EXPECT_TRUE(near12(c1, 3) && near12(c2, 2));
    // Three columns exceed the two rows of this design, and the factorization refuses them with
    // 79.
    EXPECT_EQ(stest_householder(1, 3), 79);
}

}  // namespace
