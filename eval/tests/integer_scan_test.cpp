// The blocked integer scan of Solve( and SolveN(: which integers it tries, in which order, with
// model equations whose tried sequence is worked out by hand from the scan's rules (a first block
// of 64 tried in order then its end, blocks of 32 whose end is tried first, skipped when both
// ends failed or lie on the same side, halved when they lie on opposite sides). Then the scan end
// to end through Solve( and SolveN( with a discrete distribution, checked against exact binomial
// probabilities; SolveN('s sharing of its ten places between the two directions; and the debug
// trace of SolveN( through the headless host. Also SolveN('s roots at the edge of the region where
// the expression is defined, and close roots kept apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/headless_host.h"
#include "eval/calculus/integer_scan.h"
#include "eval/calculus/solve_n.h"
#include "eval/tests/expression_fixture.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "value/calc_numbers.h"

namespace {

// A model equation over the integers: f(n) is the difference; the evaluation fails where the
// predicate says so. Results follow the scan's contract: 0 exactly a root, |f| < 1E-9 a
// candidate, else far.
struct ModelTrier : CalcIntegerTrier {
    std::function<double(int)> f;
    std::function<bool(int)> fails = [](int) { return false; };
    std::vector<int> tried;
    int linear_runs = 0;
    int scans = 0;

    int try_integer(int n, BcdNumber& d) override {
        tried.push_back(n);
        if (fails(n)) return CALC_INT_FAILED;
        const double v = f(n);
        char text[32];
        if (std::fabs(v) >= 1e-6) {
            std::snprintf(text, sizeof text, "%.6f", std::fabs(v));
        } else {
            std::snprintf(text, sizeof text, "1E-12");
        }
        d = v < 0 ? cn_negate(cn_from_text(text)) : cn_from_text(text);
        if (v == 0) return CALC_INT_ROOT;
        return std::fabs(v) < 1e-9 ? CALC_INT_CANDIDATE : CALC_INT_FAR;
    }
    void linear_run() override { ++linear_runs; }
    void scan_begins() override { ++scans; }
};

std::vector<int> range(int a, int b) {
    std::vector<int> v;
    for (int n = a; n <= b; ++n) v.push_back(n);
    return v;
}

std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(IntegerScan, SkipsBlocksOnOneSideAndHalvesTheSignChange) {
    ModelTrier t;
    t.f = [](int n) { return n - 200.0; };
    EXPECT_EQ(calc_solve_integer_scan(t, 0, 300), CALC_INT_ROOT);
    // 0..63 and 64; ends 96, 128, 160, 192 on the negative side; 224 positive: halve (192, 224).
    EXPECT_EQ(t.tried, concat(range(0, 64), {96, 128, 160, 192, 224, 208, 200}));
    EXPECT_EQ(t.scans, 1);
}

TEST(IntegerScan, TriesABlocksEndBeforeItsInside) {
    ModelTrier t;
    t.f = [](int n) { return (n - 70.0) * (n - 96.0); };
    EXPECT_EQ(calc_solve_integer_scan(t, 0, 300), CALC_INT_ROOT);
    // The end 96 of the second block is a root and is met before 70 inside it.
    EXPECT_EQ(t.tried.back(), 96);
    EXPECT_EQ(t.tried, concat(range(0, 64), {96}));
}

TEST(IntegerScan, TheLastBlockEndsAtTheUpperLimit) {
    ModelTrier t;
    t.f = [](int n) { return n - 99.0; };
    EXPECT_EQ(calc_solve_integer_scan(t, 0, 100), CALC_INT_ROOT);
    EXPECT_EQ(t.tried, concat(range(0, 64), {96, 100, 98, 99}));
}

TEST(IntegerScan, BlocksWithFailedEndsAreSkippedAndMixedEndsScanned) {
    ModelTrier t;
    t.f = [](int n) { return n - 150.0; };
    // Undefined from 65 to 128: the block (64, 96] has a failed end beside a far one and is
    // scanned; (96, 128] has two failed ends and is skipped; (128, 160] is scanned again.
    t.fails = [](int n) { return n >= 65 && n <= 128; };
    EXPECT_EQ(calc_solve_integer_scan(t, 0, 300), CALC_INT_ROOT);
    EXPECT_EQ(t.tried, concat(concat(range(0, 64), {96}),
                              concat(concat(range(65, 95), {128, 160}), range(129, 150))));
}

TEST(IntegerScan, NoRootScansEveryBlockOnceAndEmptyRangesTryNothing) {
    ModelTrier t;
    t.f = [](int n) { return n + 1.0; };
    EXPECT_EQ(calc_solve_integer_scan(t, 0, 300), CALC_INT_FAILED);
    EXPECT_EQ(t.tried, concat(range(0, 64), {96, 128, 160, 192, 224, 256, 288, 300}));
    ModelTrier empty;
    empty.f = [](int) { return 1.0; };
    EXPECT_EQ(calc_solve_integer_scan(empty, 5, 4), CALC_INT_FAILED);
    EXPECT_TRUE(empty.tried.empty());
    EXPECT_EQ(calc_solve_scan_integers(empty, 5, 4), CALC_INT_FAILED);
}

TEST(IntegerScan, ACandidateFreezesTheLimitsOfTheFinalRun) {
    ModelTrier t;
    // A sign change between 100 and 101 without an integer root; 104 is a candidate.
    t.f = [](int n) { return n == 104 ? 1e-12 : n - 100.5; };
    EXPECT_EQ(calc_solve_bisect_integers(t, 96, 128, cn_negate(cn_from_text("4.5"))), CALC_INT_FAR);
    // Halving: 112 (+, upper limit 112), 104 (a candidate: the limits stay 96..112), 100 (-),
    // 102 (+), 101 (+); then the run strictly inside the frozen limits.
    EXPECT_EQ(t.tried, concat({112, 104, 100, 102, 101}, range(97, 111)));
}

class IntegerScanEndToEnd : public ExpressionTest {};

// P(3 successes of n at p = 1/2) = C(n, 3) / 2^n is 10/32 = 20/64 = 0.3125 for n = 5 and 6 only.
// The range: 0 to 300, clipped by each bound that truncates to a 16-bit integer (towards
// zero), the bottom only by a bound that is not negative.
TEST(IntegerScan, TheRangeIsClippedByTheBoundsTruncatedToSixteenBits) {
    struct Case {
        const char* upper;  // null: not given
        const char* lower;
        int lo, hi;
    };
    const Case cases[] = {
        {nullptr, nullptr, 0, 300},   {"250.7", "5.9", 5, 250},     {"-20000", "-30000", 0, -20000},
        {"1E5", "12345", 12345, 300}, {"299", "-3", 0, 299},        {"32767", "-32768", 0, 300},
        {"-32769", "32768", 0, 300},  {"-9.99E99", "9E99", 0, 300},
    };
    for (const Case& c : cases) {
        const BcdNumber upper = c.upper != nullptr ? cn_from_text(c.upper) : BcdNumber{};
        const BcdNumber lower = c.lower != nullptr ? cn_from_text(c.lower) : BcdNumber{};
        int lo = -1, hi = -1;
        calc_solve_scan_range(c.upper != nullptr ? &upper : nullptr,
                              c.lower != nullptr ? &lower : nullptr, lo, hi);
        EXPECT_EQ(lo, c.lo) << (c.lower != nullptr ? c.lower : "none");
        EXPECT_EQ(hi, c.hi) << (c.upper != nullptr ? c.upper : "none");
    }
}

TEST_F(IntegerScanEndToEnd, SolveFindsTheIntegerParameterOfABinomialProbability) {
    EXPECT_EQ(real("Solve(BinomialPD(3,X,0.5)=0.3125,1)"), 5);
    EXPECT_EQ(list("SolveN(BinomialPD(3,X,0.5)=0.3125,X,0,300)"), (std::vector<double>{5}));
}

TEST_F(IntegerScanEndToEnd, SolveNTracesItsRootsAndItsCounts) {
    // A host for this test alone, not the screen tests' fixture (testsupport/screen_fixture.h),
    // whose messages and key waits lie above eval's layer.
    HeadlessHost host;
    host.attach();
    EXPECT_EQ(list("SolveN(X^2=4)"), (std::vector<double>{-2, 2}));
    const std::vector<std::string> lines = host.debug_lines();
    std::vector<std::string> roots;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == "\nroot:") roots.push_back(lines[i + 1]);
    }
    EXPECT_EQ(roots.size(), 2u);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "\n" + std::string(55, '=') + "\n");
    // The three counts: scan, Newton finder and their sum.
    int scan = -1, finder = -1, total = -1;
    ASSERT_EQ(std::sscanf(lines[lines.size() - 2].c_str(),
                          "\nExpression substitute %d times.\n\nExpression substitute num solve "
                          "%d times.\n\nExpression substitute total %d times.\n",
                          &scan, &finder, &total),
              3);
    EXPECT_GT(scan, 0);
    EXPECT_GE(finder, 0);
    EXPECT_EQ(total, scan + finder);
}

// Eleven roots, eight of them above the start 0: the forward pass gives way to the reverse pass
// at its fifth root, the reverse pass takes the three negative roots, and the search goes on
// forward from the fifth root until the list holds ten.
TEST_F(IntegerScanEndToEnd, SolveNSharesTheTenPlacesBetweenBothDirections) {
    EXPECT_EQ(list("SolveN((X+3)(X+2)(X+1)(X-1)(X-2)(X-3)(X-4)(X-5)(X-6)(X-7)(X-8))"),
              (std::vector<double>{-3, -2, -1, 1, 2, 3, 4, 5, 6, 7}));
    // With fewer roots every one of them is listed, in order.
    EXPECT_EQ(list("SolveN((X+2)(X+1)(X-1)(X-2)(X-3)(X-4)(X-5)(X-6))"),
              (std::vector<double>{-2, -1, 1, 2, 3, 4, 5, 6}));
}

// Roots on the edge of the region where the expression is defined, or between that edge and
// the samples the scan took: the edge is searched back from the first undefined sample, and
// forward into the region from an undefined start. Expected roots: the closed forms.
TEST_F(IntegerScanEndToEnd, SolveNFindsRootsAtTheEdgeOfTheDefinedRegion) {
    struct Case {
        const char* text;
        std::vector<double> roots;
    };
    const Case cases[] = {
        {"SolveN(√(1-X))", {1}},
        {"SolveN(√(2-X))", {2}},
        {"SolveN(√(100-X)-2)", {96}},
        {"SolveN(√(4-X^2))", {-2, 2}},
        {"SolveN(√(X+7))", {-7}},
        {"SolveN(ln X+5)", {std::exp(-5.0)}},
        {"SolveN(√(X^2-4)-1)", {-std::sqrt(5.0), std::sqrt(5.0)}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = list(c.text);
        ASSERT_EQ(got.size(), c.roots.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.roots[i], 1e-12 * std::max(1.0, std::fabs(c.roots[i]))) << c.text;
        }
    }
    EXPECT_EQ(error("SolveN(1/X)"), CALC_ERR_NO_SOLUTION);
}

// Close roots whose three-digit rounding is the other root, where the expression is 0 too: the
// snap to simple values must not make the second root a copy of the first and lose it.
TEST_F(IntegerScanEndToEnd, SolveNKeepsARootThatASnapWouldMakeACopy) {
    EXPECT_EQ(list("SolveN((X-1000)(X-1001))"), (std::vector<double>{1000, 1001}));
    EXPECT_EQ(list("SolveN((X-100)(X-100.05))"), (std::vector<double>{100, 100.05}));
    EXPECT_EQ(list("SolveN((X-0.5)(X-0.5004))"), (std::vector<double>{0.5, 0.5004}));
}

TEST(DebugNumberText, WritesPlainDecimals) {
    std::array<char, VALUE_TEXT_SIZE> text{};
    calc_debug_number_text(text, cn_from_int(2));
    EXPECT_STREQ(text.data(), "2");
    calc_debug_number_text(text, cn_div(cn_from_int(1), cn_from_int(3)));
    EXPECT_EQ(std::string(text.data()).substr(0, 6), "0.3333");
}

}  // namespace
