// The statistics result variables after the distribution commands, read back by name: which
// variables each of the 24 calculations keeps under which producer header, with the values of
// the distributions (Boost.Math), and the list-data mode of the stores, which reads the last
// element of each result list.
#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>

#include "apps/stat/tests/stat_vars_test_support.h"
#include "eval/stat_dist_stores.h"
#include "statlib/dist_entries.h"

namespace {

namespace bm = boost::math;
using namespace statvars;

// Each of the 24 distribution commands keeps its results under its own screen id; the values
// read back by name are the distribution's.
TEST_F(StatResultVars, EveryDistributionCommandKeepsItsResults) {
    // Boost takes the mean before the deviation, the commands the deviation before the mean:
    // NormPD(0.5,2,1) is the density at 0.5 for mean 1 and deviation 2.
    const bm::normal n12(1, 2);
    const bm::students_t t4(4), t5(5), t7(7);
    const bm::chi_squared c3(3);
    const bm::fisher_f f47(4, 7);
    const bm::binomial b(10, 0.4);
    const bm::poisson po(3);
    // Cumulative geometric probability for p = 0.3, counting trials from 1. GeoCD(2,4,0.3) is
    // therefore geo(4) - geo(1) = 0.7599 - 0.3 = 0.4599.
    const auto geo = [](int k) { return 1 - std::pow(0.7, k); };
    // The commands name the number drawn before the successes, so the 3,5,10 in their texts
    // matches 5, 3, 10 here.
    const bm::hypergeometric h(5, 3, 10);  // 5 successes, 3 drawn, 10 in all
    // The number before the braces equals how many results the row lists; the closing name, where
    // there is one, is not among them. NormCD keeps standardised bounds, (-1 - 1)/2 = -1 and (3 -
    // 1)/2 = 1, while tCD keeps its bounds as given. Discrete ranges include their lower end, so
    // BinomialCD(2,5,...) subtracts the cumulative value at 1, not at 2. The inverses of t,
    // chi-square and F take the upper tail; InvNormCD takes the lower tail unless told otherwise,
    // and "C" with 0.9 leaves 0.05 on each side.
    const std::vector<Row> rows = {
        {"NormPD(0.5,2,1)", 'C', 0, 0, 1, {{"p-Value", bm::pdf(n12, 0.5)}}, "zLow"},
        {"NormCD((-)1,3,2,1)",
         'D',
         0,
         0,
         3,
         {{"p-Value", bm::cdf(n12, 3) - bm::cdf(n12, -1)}, {"zLow", -1}, {"zUp", 1}},
         "tLow"},
        {"InvNormCD(0.3,2,1)", 'E', 0, 0, 1, {{"x1InvN", bm::quantile(n12, 0.3)}}, "x2InvN"},
        {"InvNormCD(1,0.3,2,1)",
         'E',
         0,
         0,
         1,
         {{"x1InvN", bm::quantile(bm::complement(n12, 0.3))}},
         "x2InvN"},
        {"InvNormCD(\"C\",0.9,2,1)",
         'E',
         0,
         0,
         2,
         {{"x1InvN", bm::quantile(n12, 0.05)}, {"x2InvN", bm::quantile(n12, 0.95)}},
         "xInv"},
        {"tPD(0.5,4)", 'F', 0, 0, 1, {{"p-Value", bm::pdf(t4, 0.5)}}, "tLow"},
        {"tCD((-)1,2,5)",
         'G',
         0,
         0,
         3,
         {{"p-Value", bm::cdf(t5, 2) - bm::cdf(t5, -1)}, {"tLow", -1}, {"tUp", 2}},
         "zLow"},
        {"InvTCD(0.05,7)", 'Z', 0, 0, 1, {{"xInv", bm::quantile(bm::complement(t7, 0.05))}}, ""},
        {"ChiPD(2,3)", 'H', 0, 0, 1, {{"p-Value", bm::pdf(c3, 2)}}, ""},
        {"ChiCD(1,4,3)", 'I', 0, 0, 1, {{"p-Value", bm::cdf(c3, 4) - bm::cdf(c3, 1)}}, ""},
        {"InvChiCD(0.05,3)", '[', 0, 0, 1, {{"xInv", bm::quantile(bm::complement(c3, 0.05))}}, ""},
        {"FPD(1.5,4,7)", 'J', 0, 0, 1, {{"p-Value", bm::pdf(f47, 1.5)}}, ""},
        {"FCD(0.5,2,4,7)", 'K', 0, 0, 1, {{"p-Value", bm::cdf(f47, 2) - bm::cdf(f47, 0.5)}}, ""},
        {"InvFCD(0.05,4,7)",
         '\\',
         0,
         0,
         1,
         {{"xInv", bm::quantile(bm::complement(f47, 0.05))}},
         ""},
        {"BinomialPD(3,10,0.4)", 'L', 0, 0, 1, {{"p-Value", bm::pdf(b, 3)}}, "xInv"},
        {"BinomialCD(2,5,10,0.4)", 'M', 0, 0, 1, {{"p-Value", bm::cdf(b, 5) - bm::cdf(b, 1)}}, ""},
        {"InvBinomialCD(0.5,10,0.4)",
         ']',
         0,
         0,
         1,
         {{"xInv", smallest_reaching(0.5, 0, [&](int k) { return bm::cdf(b, k); })}},
         "p-Value"},
        {"PoissonPD(2,3)", 'N', 0, 0, 1, {{"p-Value", bm::pdf(po, 2)}}, ""},
        {"PoissonCD(1,4,3)", 'O', 0, 0, 1, {{"p-Value", bm::cdf(po, 4) - bm::cdf(po, 0)}}, ""},
        {"InvPoissonCD(0.5,3)",
         '^',
         0,
         0,
         1,
         {{"xInv", smallest_reaching(0.5, 0, [&](int k) { return bm::cdf(po, k); })}},
         ""},
        {"GeoPD(3,0.3)", 'P', 0, 0, 1, {{"p-Value", 0.3 * 0.7 * 0.7}}, ""},
        {"GeoCD(2,4,0.3)", 'Q', 0, 0, 1, {{"p-Value", geo(4) - geo(1)}}, ""},
        {"InvGeoCD(0.6,0.3)", '_', 0, 0, 1, {{"xInv", smallest_reaching(0.6, 1, geo)}}, ""},
        {"HypergeoPD(1,3,5,10)", '`', 0, 0, 1, {{"p-Value", bm::pdf(h, 1u)}}, ""},
        {"HypergeoCD(1,2,3,5,10)",
         'a',
         0,
         0,
         1,
         {{"p-Value", bm::cdf(h, 2u) - bm::cdf(h, 0u)}},
         ""},
        {"InvHypergeoCD(0.6,3,5,10)",
         'b',
         0,
         0,
         1,
         {{"xInv", smallest_reaching(0.6, 0, [&](int k) { return bm::cdf(h, unsigned(k)); })}},
         ""},
    };
    for (const Row& row : rows) {
        // The command has to run before its check, which reads the variables it leaves behind. An
        // error ends the whole test here, so values kept by an earlier row cannot pass for this
        // row's.
        const CalcValue v = eval(row.text);
        ASSERT_EQ(value_error_code(v), 0) << row.text;
        check(row);
    }
}

// With list arguments the record holds the last element's results, and those are kept.
TEST_F(StatResultVars, AListArgumentKeepsTheLastElementsResults) {
    // The lists pair up as (-1, 1) and (0, 2). The second pair comes last, so the probability is
    // cdf(2) - cdf(0), with 0.5 for cdf(0), and the bounds are 0 and 2.
    const bm::normal n01(0, 1);
    ASSERT_EQ(value_kind(eval("NormCD({(-)1,0},{1,2})")), VALUE_KIND_LIST);
    check({"", 'D', 0, 0, 3, {{"p-Value", bm::cdf(n01, 2) - 0.5}, {"zLow", 0}, {"zUp", 2}}, ""});
}

// List-data mode: each result is the last element of the list the calculation wrote, not the
// record's field.
TEST_F(StatResultVars, ListModeReadsTheLastElementOfEachResultList) {
    const bm::normal n01(0, 1);
    const int8_t apst = static_cast<int8_t>(ITEM_LIST_CODE_APST);
    put_list(1, {"-1", "0"});
    put_list(2, {"1", "2"});
    // The bounds come from Lists 1 and 2. The mean is not set, and the expected values use mean 0,
    // so with sigma 1 the standardised bounds equal the given ones.
    NormalDistRecord cd{};
    cd.list1 = 1;
    cd.list2 = 2;
    cd.sigma = stored("1");
    // The order of the result lists is fixed: probability, lower bound, upper bound. The store has
    // to find them through these same entries, so they must stay unchanged between the calculation
    // and the store.
    cd.result_lists[0] = {ITEM_LIST_CODE_CURRENT_FILE, 0};
    cd.result_lists[1] = {apst, 2};
    cd.result_lists[2] = {apst, 3};
    ASSERT_EQ(dist_normal_cd(1, cd), 0);
    // The calculation put 0 in this element. Replacing it with 7 after the calculation and before
    // the store proves that zLow is read from the list.
    ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_APST, 2, 2, valuetest::num("7")), 0);
    // The record's own results are cleared, so a store that took them from here would miss the
    // expected values.
    cd.prob = cd.z_low = cd.z_up = BcdNumber{};
    // The index picks the store for one command: 1 keeps its results under 'D', as NormCD does
    // above, and further down 2 goes with 'E' and 12 with 'L'.
    ASSERT_EQ(stat_dist_store_table[1](1, &cd, 0), 0);
    check({"", 'D', 0, 0, 3, {{"p-Value", bm::cdf(n01, 2) - 0.5}, {"zLow", 7}, {"zUp", 2}}, ""});

    // The central inverse: the lower bounds in the second list, the upper in the third.
    put_list(1, {"0.5", "0.9"});
    // The last area, 0.9, leaves 0.05 in each tail, hence the quantiles of 0.05 and 0.95. The
    // upper bounds go to the list that still held the 7 from the first part, so stale contents
    // would show up as a wrong x2InvN.
    NormalDistRecord inv{};
    inv.tail = DIST_TAIL_CENTRAL;
    inv.list1 = 1;
    inv.sigma = stored("1");
    inv.result_lists[0] = {apst, 1};
    inv.result_lists[1] = {ITEM_LIST_CODE_CURRENT_FILE, 0};
    inv.result_lists[2] = {apst, 2};
    ASSERT_EQ(dist_inv_normal(1, inv), 0);
    // Cleared for the same reason as before: both bounds have to come back from the lists.
    inv.inv1 = inv.inv2 = BcdNumber{};
    ASSERT_EQ(stat_dist_store_table[2](1, &inv, 0), 0);
    check({"",
           'E',
           0,
           0,
           2,
           {{"x1InvN", bm::quantile(n01, 0.05)}, {"x2InvN", bm::quantile(n01, 0.95)}},
           ""});

    // One result: List Ans.
    put_list(1, {"1", "2", "3"});
    // No result list is named in this record. The three values of List 1 give three probabilities,
    // and the last, for 3 successes in 10 trials at 0.4, is about 0.215.
    BinomialDistRecord pd{};
    pd.list1 = 1;
    pd.numtrial = stored("10");
    pd.p = stored("0.4");
    ASSERT_EQ(dist_binomial_pd(1, pd), 0);
    pd.result = BcdNumber{};
    ASSERT_EQ(stat_dist_store_table[12](1, &pd, 0), 0);
    check({"", 'L', 0, 0, 1, {{"p-Value", bm::pdf(bm::binomial(10, 0.4), 3)}}, ""});
}

}  // namespace
