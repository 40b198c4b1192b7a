// The statistics result variables as the evaluator reads them by name after a distribution
// command or a test command: which variables each calculation keeps, under which producer
// header, with which values (from Boost.Math or worked by hand), the list-data mode of the
// distribution stores, and the failures (an error among the results, a full main memory, a
// result list that cannot be read).
#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "apps/stat/stat_dist_stores.h"
#include "apps/stat/stat_result_vars.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "statlib/dist_entries.h"
#include "statlib/stest_commands.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/stat_results.h"
#include "sysui/base/system_state.h"
#include "testsupport/calc_state.h"
#include "testsupport/program_text.h"
#include "testsupport/values.h"

namespace {

namespace bm = boost::math;

// The error code that check() expects when a variable is read by name although the current result
// does not keep it.
constexpr uint16_t NO_DATA = 77;
// The list that holds the header and the values of the latest calculation; each successful store
// replaces what the previous one left there.
constexpr int STATV0 = 0;
// A second result list. Only the failure test looks at it, because a failed store has to empty
// both.
constexpr int STATV1 = 1;

// Goes through the number's debug text and strtod, so the result is only as exact as the digits of
// that text; near() therefore compares with a tolerance and not for equality.
double to_double(const BcdNumber& n) {
    BcdWorkNumber w;
    number_to_work_a(n, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1];
    number_debug_text(text, w);
    return std::strtod(text, nullptr);
}

// Gives a number in the form the calculation records hold in fields such as sigma, numtrial and p,
// without the CalcValue around it.
BcdNumber stored(const std::string& text) {
    return value_real_part(valuetest::num(text));
}

// Evaluates a readable expression (program-text names, as a program would hold it).
CalcValue eval(const std::string& readable) {
    // The cursor points into this string, so the string has to outlive the evaluation.
    const std::string text = program_tokens(readable);
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    CalcValue out{};
    eval_at_cursor(token, out, cursor, 1);
    return out;
}

// Runs a test statement ("OnePropZTest 0,0.5,3,10"); 0 or its error code.
uint16_t run_test(const std::string& readable) {
    // The first two bytes of the token text are the command itself. They go into token and the
    // cursor starts behind them, as if the command had already been read, so the text has to begin
    // with a two-byte command.
    const std::string text = program_tokens(readable);
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data()) + 2;
    uint8_t token[TOKEN_BUFFER_SIZE] = {static_cast<uint8_t>(text[0]),
                                        static_cast<uint8_t>(text[1]), 0};
    CalcValue slot{};
    // A return of 1 means the statement ran; otherwise slot holds an error value, whose code is
    // passed on.
    if (stest_eval_command(cursor, token, slot) == 1) return 0;
    return value_error_code(slot);
}

// The value agrees with expected to 11 significant digits (an absolute 1e-12 near zero).
::testing::AssertionResult near(const CalcValue& v, double expected) {
    // Kind and error code are checked before the digits are read, so an error or a list fails here
    // and is never compared as a number.
    if (value_kind(v) != VALUE_KIND_NUMBER || value_error_code(v) != 0) {
        return ::testing::AssertionFailure() << "error " << int(value_error_code(v));
    }
    const double actual = to_double(value_real_part(v));
    // The relative and the absolute limit meet at 0.1. An expected 25 allows a difference of
    // 2.5e-10, while an expected 0, such as a zLow of 0, still allows 1e-12 where the relative
    // limit alone would allow nothing.
    const double room = std::max(1e-11 * std::fabs(expected), 1e-12);
    if (std::fabs(actual - expected) > room) {
        return ::testing::AssertionFailure() << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

// The variable read by name through the evaluator agrees with expected.
::testing::AssertionResult variable_is(const std::string& name, double expected) {
    // near() does not know which variable it was given, so the name is put in front of its message
    // here.
    const ::testing::AssertionResult r = near(eval(name), expected);
    if (r) return r;
    return ::testing::AssertionFailure() << name << ": " << r.message();
}

// STATV0's header bytes 0..3 and its element count, as main memory holds them.
struct Header {
    // In order: the producer's kind, a byte that header_is() requires to be 0, and the two layout
    // bytes p1 and p2.
    uint8_t bytes[4];
    uint16_t count;
};

Header statv0_header() {
    // The call fills a whole subname, so the buffer has the full size although only its first four
    // bytes are kept.
    uint8_t head[ITEM_LIST_SUBNAME_BYTES] = {};
    Header h{};
    h.count = item_list_subname_get(head, ITEM_LIST_CODE_STATV, STATV0);
    std::memcpy(h.bytes, head, sizeof h.bytes);
    return h;
}

::testing::AssertionResult header_is(uint8_t kind, uint8_t p1, uint8_t p2, uint16_t count) {
    // The header is read once and both the test and the message use that copy, so a failure
    // reports exactly the bytes that were compared.
    const Header h = statv0_header();
    if (h.bytes[0] == kind && h.bytes[1] == 0 && h.bytes[2] == p1 && h.bytes[3] == p2 &&
        h.count == count) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "header {" << int(h.bytes[0]) << ", " << int(h.bytes[1]) << ", " << int(h.bytes[2])
           << ", " << int(h.bytes[3]) << "} with " << h.count << " elements, not {" << int(kind)
           << ", 0, " << int(p1) << ", " << int(p2) << "} with " << count;
}

// Writes the texts as list `number` of the current file; tests refill the same number with new
// data, and number 0 is the answer list. The ASSERT only leaves this helper, so the calling test
// goes on after a failure.
void put_list(int number, const std::vector<std::string>& texts) {
    std::vector<CalcValue> values;
    for (const std::string& t : texts) values.push_back(valuetest::val(t));
    const CalcValue list =
        valuetest::make_block(VALUE_MARK_LIST, static_cast<uint16_t>(values.size()), 0, values);
    ASSERT_EQ(item_list_from_block(list, ITEM_LIST_CODE_CURRENT_FILE, number), 0);
}

// The smallest count from `first` whose cumulative probability reaches area.
double smallest_reaching(double area, int first, const std::function<double(int)>& cdf) {
    // Counts up one at a time, and a cumulative probability equal to area already ends the search.
    // For InvGeoCD(0.6,0.3) the sums from 1 are 0.3, 0.51 and 0.657, so the answer is 3. The area
    // must be one that cdf reaches, or the loop does not end.
    int k = first;
    while (cdf(k) < area) ++k;
    return k;
}

using Vars = std::vector<std::pair<std::string, double>>;

// One calculation and what it must leave in STATV0. The count is the full number of stored
// elements, while vars may name only some of them: the pooled two-sample t row expects 10 elements
// and checks seven.
struct Row {
    std::string text;  // a command or a test statement
    // kind is the producer's id; p1 and p2 tell apart layouts that share a kind and are 0 where
    // there is just one.
    uint8_t kind, p1, p2;
    uint16_t count;
    Vars vars;
    // Left empty, it skips the check for a missing variable.
    std::string absent;  // a variable the row does not keep
};

// Every test starts from a reset calculator and resets it again afterwards, so lists, kept results
// and the filler items of the full-memory test do not reach the next one.
class StatResultVars : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        // List 1, List 2 and so on, and the lists put_list() writes under the current-file code,
        // refer to this file.
        system_state.list_file = 1;
    }
    void TearDown() override { reset_calculator_state(); }

    // Call it directly after the calculation, since the next store overwrites STATV0. It uses
    // EXPECT throughout, so one run reports each wrong header, value and variable of the row.
    void check(const Row& row) {
        SCOPED_TRACE(row.text);
        EXPECT_TRUE(header_is(row.kind, row.p1, row.p2, row.count));
        for (const auto& [name, expected] : row.vars) EXPECT_TRUE(variable_is(name, expected));
        if (!row.absent.empty()) {
            EXPECT_EQ(value_error_code(eval(row.absent)), NO_DATA) << row.absent;
        }
    }
};

// Each of the 24 distribution commands keeps its results under its own screen id; the values
// read back by name are the distribution's.
TEST_F(StatResultVars, EveryDistributionCommandKeepsItsResults) {
    // Boost takes the mean first and then the deviation, the commands the other way round:
    // NormPD(0.5,2,1) has sigma 2 and mean 1. The bounds -1 and 3 of NormCD thus become zLow
    // (-1-1)/2 = -1 and zUp (3-1)/2 = 1.
    const bm::normal n12(1, 2);
    const bm::students_t t4(4), t5(5), t7(7);
    const bm::chi_squared c3(3);
    const bm::fisher_f f47(4, 7);
    const bm::binomial b(10, 0.4);
    const bm::poisson po(3);
    // The cumulative geometric probability for success 0.3, counting trials from 1. GeoCD(2,4,0.3)
    // includes its lower bound, so it is geo(4) - geo(1) = 0.7599 - 0.3 = 0.4599.
    const auto geo = [](int k) { return 1 - std::pow(0.7, k); };
    const bm::hypergeometric h(5, 3, 10);  // 5 successes, 3 drawn, 10 in all
    // For the discrete distributions both bounds count, hence the cdf one below the lower bound is
    // subtracted. InvNormCD takes its area from the left by default, from the right with a leading
    // 1, and around the mean with "C", where 0.9 leaves 0.05 on each side and gives two results.
    // The t, chi-square and F inverses take the area on the right, hence the complements.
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
        const CalcValue v = eval(row.text);
        // Stops at the first command that fails; check() would otherwise be judging results left
        // by an earlier row.
        ASSERT_EQ(value_error_code(v), 0) << row.text;
        check(row);
    }
}

// With list arguments the record holds the last element's results, and those are kept.
TEST_F(StatResultVars, AListArgumentKeepsTheLastElementsResults) {
    const bm::normal n01(0, 1);
    // The lists are taken in pairs, (-1,1) and then (0,2), with sigma 1 and mean 0 as defaults.
    // The last pair gives zLow 0, zUp 2 and a probability of cdf(2) - 0.5.
    ASSERT_EQ(value_kind(eval("NormCD({(-)1,0},{1,2})")), VALUE_KIND_LIST);
    check({"", 'D', 0, 0, 3, {{"p-Value", bm::cdf(n01, 2) - 0.5}, {"zLow", 0}, {"zUp", 2}}, ""});
}

// The test statements keep their named results in the order the lookup reads them; the forms
// with two layouts say which in the header.
TEST_F(StatResultVars, TestStatementsKeepTheirResults) {
    // For the regression these give means 3 and 4, Sxx 10, Sxy 6 and Syy 6. So b = 6/10 = 0.6, a =
    // 4 - 0.6*3 = 2.2 and r^2 = 36/60 = 0.6, with 6 - 3.6 = 2.4 left as residual sum over 3
    // degrees of freedom.
    put_list(1, {"1", "2", "3", "4", "5"});
    put_list(2, {"2", "4", "5", "4", "5"});
    const bm::normal n01(0, 1);
    // The observed 3/10 less the assumed 0.5, over the deviation the assumed proportion gives.
    const double z_prop = -0.2 / std::sqrt(0.25 / 10);
    // The variance uses the pooled proportion (3+5)/20 = 0.4, and 0.2 is 1/10 + 1/10.
    const double z_prop2 = -0.2 / std::sqrt(0.4 * 0.6 * 0.2);
    // Both deviations are 1, so the pooled deviation Sxp is 1 too and only 1/10 + 1/10 remains
    // under the root.
    const double t_pooled = -1 / std::sqrt(0.2);
    // Unpooled with deviations 1 and 2: 1/10 + 4/10 = 0.5.
    const double t_welch = -1 / std::sqrt(0.5);
    // Welch's degrees of freedom, 0.5 squared over 0.1²/9 + 0.4²/9, about 13.24; the value is not
    // rounded to a whole number before the p-value is taken.
    const double df_welch = 0.25 / (0.01 / 9 + 0.16 / 9);
    const double r = std::sqrt(0.6);
    const double t_reg = r * std::sqrt(3 / 0.4);
    // The leading 0 of each statement selects the two-sided test, so the p-values are twice one
    // tail. Two forms change the layout: a one-sample z test on a list sets p1 and adds Sx (5
    // elements, not 4), and a final 1 on the two-sample t test pools the deviations, sets p2 and
    // adds Sxp (10, not 9). The unpooled row checks that Sxp then gives no value.
    const std::vector<Row> rows = {
        {"OneSampleZTest 0,0,1,0.5,25",
         '5',
         0,
         0,
         4,
         {{"Statn", 25},
          {"x-bar", 0.5},
          {"z-Value", 2.5},
          {"p-Value", 2 * bm::cdf(bm::complement(n01, 2.5))}},
         "Sx"},
        {"OneSampleZTest 0,3,1,List 1",
         '5',
         1,
         0,
         5,
         {{"Statn", 5}, {"x-bar", 3}, {"Sx", std::sqrt(2.5)}, {"z-Value", 0}, {"p-Value", 1}},
         "t-Value"},
        {"OnePropZTest 0,0.5,3,10",
         '7',
         0,
         0,
         4,
         {{"Statn", 10},
          {"p-hat", 0.3},
          {"z-Value", z_prop},
          {"p-Value", 2 * bm::cdf(n01, z_prop)}},
         "p-hat1"},
        {"TwoPropZTest 0,3,10,5,10",
         '8',
         0,
         0,
         7,
         {{"n1", 10},
          {"n2", 10},
          {"p-Value", 2 * bm::cdf(n01, z_prop2)},
          {"z-Value", z_prop2},
          {"p-hat", 0.4},
          {"p-hat1", 0.3},
          {"p-hat2", 0.5}},
         ""},
        {"OneSampleTTest 0,0,1,2,9",
         '9',
         0,
         0,
         5,
         {{"Statn", 9},
          {"x-bar", 1},
          {"Sx", 2},
          {"t-Value", 1.5},
          {"p-Value", 2 * bm::cdf(bm::complement(bm::students_t(8), 1.5))}},
         ""},
        {"TwoSampleTTest 0,1,1,10,2,1,10,1",
         ':',
         0,
         1,
         10,
         {{"n1", 10},
          {"x-bar2", 2},
          {"sx2", 1},
          {"Sxp", 1},
          {"t-Value", t_pooled},
          {"df", 18},
          {"p-Value", 2 * bm::cdf(bm::students_t(18), t_pooled)}},
         ""},
        {"TwoSampleTTest 0,1,1,10,2,2,10",
         ':',
         0,
         0,
         9,
         {{"sx2", 2},
          {"t-Value", t_welch},
          {"df", df_welch},
          {"p-Value", 2 * bm::cdf(bm::students_t(df_welch), t_welch)}},
         "Sxp"},
        {"LinRegTTest 0,List 1,List 2",
         ';',
         0,
         0,
         8,
         {{"Regression_a", 2.2},
          {"Regression_b", 0.6},
          {"Regression_r", r},
          {"r^2", 0.6},
          {"df", 3},
          {"se", std::sqrt(2.4 / 3)},
          {"t-Value", t_reg},
          {"p-Value", 2 * bm::cdf(bm::complement(bm::students_t(3), t_reg))}},
         ""},
        {"TwoSampleFTest 0,2,10,1,10",
         '3',
         0,
         0,
         6,
         {{"n2", 10},
          {"sx1", 2},
          {"sx2", 1},
          {"F-Value", 4},
          {"p-Value", 2 * bm::cdf(bm::complement(bm::fisher_f(9, 9), 4))}},
         "x-bar1"},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(run_test(row.text), 0) << row.text;
        check(row);
    }
}

// The goodness-of-fit test and both analyses of variance, with the layout of the two-way table
// without interaction.
TEST_F(StatResultVars, ChiSquareAndAnalysisOfVarianceResults) {
    // Observed against expected counts: 100/20 + 0 + 100/20 = 10. With 2 degrees of freedom the
    // upper tail is exp(-x/2), hence exp(-5).
    put_list(1, {"10", "20", "30"});
    put_list(2, {"20", "20", "20"});
    ASSERT_EQ(run_test("ChiGOFTest List 1,List 2,2,List 3"), 0);
    check({"", 'R', 0, 0, 3, {{"x^2", 10}, {"df", 2}, {"p-Value", std::exp(-5.0)}}, "F-Value"});

    // List 1 holds the group of each value in List 2. The group means are 2, 6 and 10 around 6, so
    // SSa = 2*(16+0+16) = 64; each group adds 2 to SSe, giving 6. F is then (64/2)/(6/3) = 16.
    put_list(1, {"1", "1", "2", "2", "3", "3"});
    put_list(2, {"1", "3", "5", "7", "9", "11"});
    ASSERT_EQ(run_test("OneWayANOVA List 1,List 2"), 0);
    check({"",
           '4',
           1,
           0,
           8,
           {{"Adf", 2},
            {"SSa", 64},
            {"MSa", 32},
            {"Edf", 3},
            {"SSe", 6},
            {"MSe", 2},
            {"Fa", 16},
            {"pa", bm::cdf(bm::complement(bm::fisher_f(2, 3), 16))}},
           "Bdf"});

    // One value for each pair of factor levels, so no interaction can be separated from the error.
    // Row means 1.5 and 4 give SSa 6.25, column means 2 and 3.5 give SSb 2.25, and 0.25 of the
    // total 8.75 is left as SSe. The header marks this layout with p2 = 1, and SSab must be
    // absent.
    put_list(1, {"1", "1", "2", "2"});
    put_list(2, {"1", "2", "1", "2"});
    put_list(3, {"1", "2", "3", "5"});
    ASSERT_EQ(run_test("TwoWayANOVA List 1,List 2,List 3"), 0);
    const bm::fisher_f f11(1, 1);
    check({"",
           '4',
           2,
           1,
           13,
           {{"Adf", 1},
            {"SSa", 6.25},
            {"Edf", 1},
            {"SSe", 0.25},
            {"Bdf", 1},
            {"SSb", 2.25},
            {"MSb", 2.25},
            {"Fa", 25},
            {"pa", bm::cdf(bm::complement(f11, 25))},
            {"Fb", 9},
            {"pb", bm::cdf(bm::complement(f11, 9))}},
           "SSab"});
}

// List-data mode: each result is the last element of the list the calculation wrote, not the
// record's field.
TEST_F(StatResultVars, ListModeReadsTheLastElementOfEachResultList) {
    const bm::normal n01(0, 1);
    const int8_t apst = static_cast<int8_t>(ITEM_LIST_CODE_APST);
    put_list(1, {"-1", "0"});
    put_list(2, {"1", "2"});
    // The lower bounds come from List 1 and the upper from List 2; the mean is not set and stays 0
    // from the initialisation.
    NormalDistRecord cd{};
    cd.list1 = 1;
    cd.list2 = 2;
    cd.sigma = stored("1");
    // Entry 0 receives the probabilities, entry 1 the lower z bounds and entry 2 the upper ones.
    cd.result_lists[0] = {ITEM_LIST_CODE_CURRENT_FILE, 0};
    cd.result_lists[1] = {apst, 2};
    cd.result_lists[2] = {apst, 3};
    ASSERT_EQ(dist_normal_cd(1, cd), 0);
    // The calculation itself put 0 here. The 7 is a value no calculation on this data gives, so
    // reading zLow as 7 proves that it came from the list.
    ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_APST, 2, 2, valuetest::num("7")), 0);
    // With the fields zeroed, a store that read the record instead of the lists would show up as
    // zeros.
    cd.prob = cd.z_low = cd.z_up = BcdNumber{};
    // Table positions do not follow the kind letters: entry 1 stores 'D' and entry 2 'E', but
    // entry 12 stores 'L'. The leading 1 selects list mode.
    ASSERT_EQ(stat_dist_store_table[1](1, &cd, 0), 0);
    check({"", 'D', 0, 0, 3, {{"p-Value", bm::cdf(n01, 2) - 0.5}, {"zLow", 7}, {"zUp", 2}}, ""});

    // The central inverse: the lower bounds in the second list, the upper in the third.
    put_list(1, {"0.5", "0.9"});
    NormalDistRecord inv{};
    // The last area, 0.9, is centred, so the bounds read back are the 0.05 and 0.95 quantiles.
    inv.tail = DIST_TAIL_CENTRAL;
    inv.list1 = 1;
    inv.sigma = stored("1");
    inv.result_lists[0] = {apst, 1};
    inv.result_lists[1] = {ITEM_LIST_CODE_CURRENT_FILE, 0};
    inv.result_lists[2] = {apst, 2};
    ASSERT_EQ(dist_inv_normal(1, inv), 0);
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
    // No result list is named in this record; the probabilities go to the answer list, and the
    // last one belongs to x = 3.
    BinomialDistRecord pd{};
    pd.list1 = 1;
    pd.numtrial = stored("10");
    pd.p = stored("0.4");
    ASSERT_EQ(dist_binomial_pd(1, pd), 0);
    pd.result = BcdNumber{};
    ASSERT_EQ(stat_dist_store_table[12](1, &pd, 0), 0);
    check({"", 'L', 0, 0, 1, {{"p-Value", bm::pdf(bm::binomial(10, 0.4), 3)}}, ""});
}

// Failures store nothing and leave no result variables behind.
TEST_F(StatResultVars, FailuresLeaveNoResults) {
    // Puts a recognisable old result into both lists, so that each case can tell whether the old
    // results were removed or left alone.
    const auto keep_old_results = [] {
        ASSERT_EQ(item_stat_result_store(STATV0, 'C', 0, 0, 1), 0);
        ASSERT_EQ(item_stat_result_store(STATV1, 19, 0, 0, 1), 0);
    };
    const auto nothing_kept = [] {
        return item_list_length(ITEM_LIST_CODE_STATV, STATV0) == 0 &&
               item_list_length(ITEM_LIST_CODE_STATV, STATV1) == 0;
    };

    // An error value among the results: the first error's code.
    keep_old_results();
    // Two different errors, so the returned code shows which one wins.
    const BcdNumber values[] = {stored("1"), value_real_part(valuetest::err(CALC_ERR_DOMAIN)),
                                value_real_part(valuetest::err(CALC_ERR_MATH))};
    EXPECT_EQ(stat_store_results('D', 0, 0, 3, values, 0), CALC_ERR_DOMAIN);
    EXPECT_TRUE(nothing_kept());

    // No values: nothing happens.
    keep_old_results();
    EXPECT_EQ(stat_store_results('D', 0, 0, 0, values, 0), 0);
    // The old 'C' header is still there: a count of 0 is no failure and does not clear anything.
    EXPECT_EQ(statv0_header().bytes[0], 'C');

    // List mode: a result list that is missing (4) or ends with a complex element (25).
    NormalDistRecord cd{};
    // This list was never created, so the store of entry 1 cannot read its second result.
    cd.result_lists[1] = {static_cast<int8_t>(ITEM_LIST_CODE_APST), 4};
    put_list(0, {"0.5"});
    keep_old_results();
    EXPECT_EQ(stat_dist_store_table[1](1, &cd, 0), CALC_ERR_MEMORY);
    // A result list that cannot be read ends the store before the old results are touched, unlike
    // an error value among the results, which removes them.
    EXPECT_EQ(statv0_header().bytes[0], 'C');
    put_list(0, {"0.5", "1+2i"});
    EXPECT_EQ(stat_dist_store_table[0](1, &cd, 0), CALC_ERR_COMPLEX_IN_LIST);
    EXPECT_EQ(statv0_header().bytes[0], 'C');

    // Main memory full: Memory ERROR from the store and from the command that calls it.
    int filler = 0;
    // Fills in steps of 2000 bytes while more than 4000 are free, then in steps of 4 until at most
    // 24 remain or an item no longer fits. filler is captured by reference, so a second call goes
    // on with new names.
    const auto fill_main_memory = [&filler] {
        for (; mcs_free_room() > 24; ++filler) {
            const std::string name = "FILL" + std::to_string(filler);
            const uint32_t size = mcs_free_room() > 4000 ? 2000 : 4;
            if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
        }
        ASSERT_LT(mcs_free_room(), 40u);
    };
    keep_old_results();
    fill_main_memory();
    BcdNumber many[18];
    for (BcdNumber& v : many) v = stored("1");
    EXPECT_EQ(stat_store_results('4', 2, 0, 18, many, 0), CALC_ERR_MEMORY);
    // The old results are gone even though the new ones did not fit.
    EXPECT_TRUE(nothing_kept());
    // Removing the old results gave their room back, so memory is filled again; otherwise the
    // three results of NormCD might fit.
    fill_main_memory();
    // The failed store replaces the probability as the command's value, so the user of the
    // expression sees the memory error.
    EXPECT_EQ(value_error_code(eval("NormCD((-)1,1)")), CALC_ERR_MEMORY);
    EXPECT_TRUE(nothing_kept());
}

}  // namespace
