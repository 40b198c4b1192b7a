// The calculus operands end to end: ∫(, d/dx(, Σ(, FMin(, FMax(, Solve( and SolveN( evaluated
// from token texts, their error cases, X kept as it was, the prepared forms that give exactly
// what a parse of the text gives, and a break by AC/ON through the headless host that leaves no
// block behind. Expected values come from Boost.Math (quadrature, root and minimum finders) or
// from the results the behaviour rules state.
#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/headless_host.h"
#include "base/heap.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "eval/calculus/calc_expr.h"
#include "eval/eval_core.h"
#include "eval/eval_memo.h"
#include "eval/eval_syntax.h"
#include "eval/tests/expression_fixture.h"
#include "eval/token_cursor.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/mcs_items.h"
#include "testsupport/clock_host.h"
#include "value/value.h"

namespace {

class Calculus : public ExpressionTest {
  protected:
    void SetUp() override {
        ExpressionTest::SetUp();
        EXPECT_EQ(item_alpha_set(number_value("7"), 'X'), 0);
    }
};

void expect_close(double got, double want, double relative, const std::string& what) {
    EXPECT_NEAR(got, want, relative * std::max(1.0, std::fabs(want))) << what;
}

// --- Integration ------------------------------------------------------------------------------

struct IntegralCase {
    const char* text;
    std::function<double(double)> f;
    double a, b;
};

TEST_F(Calculus, IntegralsAgreeWithAnIndependentQuadrature) {
    const IntegralCase cases[] = {
        {"∫(sin X,0,π)", [](double x) { return std::sin(x); }, 0, M_PI},
        {"∫(X^2,0,3)", [](double x) { return x * x; }, 0, 3},
        {"∫(e^X,-1,2)", [](double x) { return std::exp(x); }, -1, 2},
        {"∫(1/(1+X^2),0,10)", [](double x) { return 1 / (1 + x * x); }, 0, 10},
        {"∫(√X,0,4)", [](double x) { return std::sqrt(x); }, 0, 4},
        {"∫(Abs (X-1),0,3)", [](double x) { return std::fabs(x - 1); }, 0, 3},
        {"∫(X sin X,-2,5)", [](double x) { return x * std::sin(x); }, -2, 5},
        {"∫(ln (X+1),0,2)", [](double x) { return std::log(x + 1); }, 0, 2},
    };
    for (const IntegralCase& c : cases) {
        const double want =
            boost::math::quadrature::gauss_kronrod<double, 31>::integrate(c.f, c.a, c.b, 15, 1e-13);
        expect_close(real(c.text), want, 1e-9, c.text);
    }
}

TEST_F(Calculus, IntegralSpecialCasesAndErrors) {
    EXPECT_EQ(real("∫(ln X,0,1)"), -1);  // the closed form
    EXPECT_EQ(error("∫(ln X,(-)1,1)"), CALC_ERR_NON_REAL);
    expect_close(real("∫(ln X+0,0,1)"), -1, 1e-9, "numeric path");
    EXPECT_EQ(real("∫(X^2,2,2)"), 0);
    EXPECT_EQ(real("∫(X^2,0,3)"), 9);
    EXPECT_EQ(error("∫(1/X,(-)1,1)"), CALC_ERR_MATH);  // the first point is the centre 0
    EXPECT_EQ(error("∫(X,0,1,0)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(real("∫(X,0,1"), 0.5);  // the closing bracket may be left out
    EXPECT_EQ(real("2∫(X,0,1)+1"), 2);
    EXPECT_EQ(x_now(), 7);  // X is put back
    // Divergent at 0: the nodes beside 0 are halved down to the depth limit, where a node's
    // share still exceeds the tolerance.
    EXPECT_EQ(error("∫(1/X,0,1)"), CALC_ERR_TIME_OUT);
    EXPECT_EQ(x_now(), 7);  // also after a failure
}

// --- Derivatives, Σ( ----------------------------------------------------------------------------

TEST_F(Calculus, DerivativesAtAPointAndAtX) {
    EXPECT_EQ(real("d/dx(X^3,2)"), 12);
    EXPECT_EQ(real("d2/dx2(X^3,2)"), 12);
    EXPECT_EQ(real("d/dx(X^2)"), 14);  // at X = 7
    EXPECT_EQ(real("d/dx(5,3)"), 0);
    EXPECT_EQ(x_now(), 7);
}

TEST_F(Calculus, SigmaSumsAndChecksItsRange) {
    EXPECT_EQ(real("Σ(X,X,1,5)"), 15);
    EXPECT_EQ(x_now(), 5);  // the variable keeps the last value
    EXPECT_EQ(real("Σ(A^2,A,1,10,3)"), 1 + 16 + 49 + 100);
    EXPECT_EQ(error("Σ(X,X,5,1)"), CALC_ERR_WRONG_ARGUMENT_SIZE);
    EXPECT_EQ(error("Σ(X,X,1,5,0)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("Σ(X,X,1.5,5)"), CALC_ERR_NOT_INTEGER);
    EXPECT_EQ(error("Σ(X,2,1,5)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(list("Seq(X^2,X,1,4,1)"), (std::vector<double>{1, 4, 9, 16}));
}

TEST_F(Calculus, SigmaAndSeqStatedCases) {
    EXPECT_EQ(real("Σ(X,X,1,10)"), 55);
    EXPECT_EQ(x_now(), 10);
    EXPECT_EQ(real("Σ(X^2,X,1,3,2)"), 10);
    EXPECT_EQ(error("Σ(X,X,1,0)"), CALC_ERR_WRONG_ARGUMENT_SIZE);
    const std::vector<double> tenths = list("Seq(X,X,1,2,0.3)");
    ASSERT_EQ(tenths.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(tenths[i], 1 + 0.3 * static_cast<double>(i));
    EXPECT_EQ(list("Seq(X,X,3,3,1)"), (std::vector<double>{3}));
    EXPECT_EQ(list("Seq(X,X,5,1,(-)2)"), (std::vector<double>{5, 3, 1}));
    EXPECT_EQ(error("Seq(X,X,1,5,(-)1)"), CALC_ERR_WRONG_ARGUMENT_SIZE);
    EXPECT_EQ(error("Seq(X,X,3,3,0)"), CALC_ERR_WRONG_ARGUMENT_SIZE);
    EXPECT_EQ(error("Seq(X,X,1,1000,1)"), CALC_ERR_ELEMENT_COUNT);
    EXPECT_EQ(list("Seq(X,X,1,999,1)").size(), 999u);
}

// A step lost against the range underflows; Seq( takes only real bounds and steps.
TEST_F(Calculus, SigmaAndSeqRefuseLostStepsAndComplexArguments) {
    const struct {
        const char* text;
        uint16_t code;
    } cases[] = {
        {"Σ(X,X,0,1ᴇ20,1)", CALC_ERR_UNDERFLOW},      {"Σ(X,X,1ᴇ20,2ᴇ20,1)", CALC_ERR_UNDERFLOW},
        {"Seq(X,X,i,2,1)", CALC_ERR_NOT_REAL_NUMBER}, {"Seq(X,X,1,2i,1)", CALC_ERR_NOT_REAL_NUMBER},
        {"Seq(X,X,1,2,i)", CALC_ERR_NOT_REAL_NUMBER},
    };
    for (const auto& c : cases) EXPECT_EQ(error(c.text), c.code) << c.text;
}

// --- FMin( and FMax( ---------------------------------------------------------------------------

TEST_F(Calculus, ExtremaAgreeWithBrent) {
    EXPECT_EQ(list("FMin(X^2,(-)1,2)"), (std::vector<double>{0, 0}));
    struct Case {
        const char* text;
        std::function<double(double)> f;  // minimised
        double a, b;
        double sign;
    };
    const Case cases[] = {
        {"FMin(X^2-2X,0,3)", [](double x) { return x * x - 2 * x; }, 0, 3, 1},
        {"FMax(sin X,0,3)", [](double x) { return -std::sin(x); }, 0, 3, -1},
        {"FMin(X^3-3X,0,2,9)", [](double x) { return x * x * x - 3 * x; }, 0, 2, 1},
    };
    for (const Case& c : cases) {
        const auto [x, fx] = boost::math::tools::brent_find_minima(c.f, c.a, c.b, 50);
        const std::vector<double> got = list(c.text);
        ASSERT_EQ(got.size(), 2u) << c.text;
        expect_close(got[1], c.sign * fx, 1e-6, c.text);
        EXPECT_NEAR(got[0], x, 1e-3) << c.text;
    }
    EXPECT_EQ(x_now(), 7);
}

TEST_F(Calculus, ExtremaErrors) {
    EXPECT_EQ(error("FMin(X^2,1,1)"), CALC_ERR_WRONG_ARGUMENT_SIZE);
    EXPECT_EQ(error("FMin(X^2,(-)1,1,10)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("FMin(X^2,(-)1,1,2.5)"), CALC_ERR_NOT_INTEGER);
    // A constant: the later of equal values wins, so the last point b.
    EXPECT_EQ(list("FMin(3,0,1)"), (std::vector<double>{1, 3}));
    EXPECT_EQ(list("FMax(3,0,1,1)"), (std::vector<double>{1, 3}));
}

// The grid points are a + i·q with the plain addition: -1.0000000000001 + 100 × 0.01 is
// -1E-13, not the 0 that the evaluator's cancelling + makes of it (where 1/X fails).
TEST_F(Calculus, ExtremaGridPointsKeepTheirLastDigits) {
    EXPECT_EQ(list("FMin(1/X,(-)1.0000000000001,1)"), (std::vector<double>{-1e-13, -1e13}));
    EXPECT_EQ(list("FMax((-)1/X,(-)1.0000000000001,1)"), (std::vector<double>{-1e-13, 1e13}));
}

// --- Solve( and SolveN( -------------------------------------------------------------------------

TEST_F(Calculus, SolveFindsTheRootBrentFinds) {
    struct Case {
        const char* text;
        std::function<double(double)> f;
        double a, b;
    };
    const Case cases[] = {
        {"Solve(X^2-2,1)", [](double x) { return x * x - 2; }, 0, 2},
        {"Solve(X^3=8,1)", [](double x) { return x * x * x - 8; }, 1, 3},
        {"Solve(cos X=X,0)", [](double x) { return std::cos(x) - x; }, 0, 1},
        {"Solve(e^X=3,0)", [](double x) { return std::exp(x) - 3; }, 0, 2},
    };
    for (const Case& c : cases) {
        std::uintmax_t iterations = 200;
        const auto [lo, hi] = boost::math::tools::toms748_solve(
            c.f, c.a, c.b, boost::math::tools::eps_tolerance<double>(50), iterations);
        expect_close(real(c.text), (lo + hi) / 2, 1e-12, c.text);
    }
    EXPECT_EQ(real("Solve(X^2=4,1)"), 2);
    EXPECT_EQ(x_now(), 2);  // Solve( leaves the root in X
}

TEST_F(Calculus, SolveErrors) {
    EXPECT_EQ(error("Solve(X^2+1,0)"), CALC_ERR_CANT_SOLVE);
    EXPECT_EQ(error("Solve(X,1,5,2)"), CALC_ERR_WRONG_ARGUMENT_SIZE);
    EXPECT_EQ(error("Solve(X,1,2)"), CALC_ERR_SYNTAX);  // both bounds or none
}

// A root whose 6-digit rounding (2) is where the equation does not evaluate (0/0) stays as
// found, and the equation is evaluated there once more to finish.
TEST_F(Calculus, SolveKeepsARootWhoseRoundingDoesNotEvaluate) {
    EXPECT_EQ(real("Solve(X-2.0000004+0/(X-2),1)"), 2.0000004);
}

// Defined on [5, 20] only: every start value up to ±1E7 fails there, and 10 is the first inside.
// A chi-square function (continuous) tries 10 and -10 before the integers; only a discrete
// distribution goes from the bounds straight to the integers.
TEST_F(Calculus, SolveTriesTenBeforeTheIntegersUnlessADiscreteFunctionIsUsed) {
    expect_close(real("Solve(√((X-5)(20-X))-6.5+0ChiPD(1,1),0)"), (25 - std::sqrt(56.0)) / 2, 1e-12,
                 "with ChiPD(");
    EXPECT_EQ(error("Solve(√((X-5)(20-X))-6.5+0BinomialPD(1,1,0.5),0)"), CALC_ERR_CANT_SOLVE);
}

TEST_F(Calculus, SolveNListsAllRootsInOrder) {
    EXPECT_EQ(list("SolveN(X^2=4)"), (std::vector<double>{-2, 2}));
    EXPECT_EQ(list("SolveN((X-1)(X-2)(X+3)(X-4)(X+5))"), (std::vector<double>{-5, -3, 1, 2, 4}));
    EXPECT_EQ(list("SolveN(X^2-X-6,X,0,10)"), (std::vector<double>{3}));
    EXPECT_EQ(list("SolveN((X-1)^2)"), (std::vector<double>{1}));  // touching the axis
    const std::vector<double> roots = list("SolveN(X^3-2X-5)");
    ASSERT_EQ(roots.size(), 1u);
    std::uintmax_t iterations = 200;
    const auto [lo, hi] = boost::math::tools::toms748_solve(
        [](double x) { return x * x * x - 2 * x - 5; }, 2.0, 3.0,
        boost::math::tools::eps_tolerance<double>(50), iterations);
    expect_close(roots[0], (lo + hi) / 2, 1e-12, "cubic");
    EXPECT_EQ(x_now(), 7);
}

TEST_F(Calculus, SolveNFindsTwoRootsThatLieInsideOneStep) {
    // Both roots right of the start lie within one step of the growing scan.
    EXPECT_EQ(list("SolveN((X+1.77)(X-2.23)(X-3.19))"), (std::vector<double>{-1.77, 2.23, 3.19}));
}

// Random cubics and quartics with known roots, some of them close together: SolveN lists every
// root. The roots have two decimals, so each is an exact zero of the product.
TEST_F(Calculus, SolveNFindsEveryRootOfRandomPolynomials) {
    std::mt19937 random(20240613);
    std::uniform_int_distribution<int> hundredths(-900, 900);
    std::uniform_int_distribution<int> gap(3, 90);  // a close pair: 0.03 .. 0.9 apart
    int failures = 0;
    for (int n = 0; n < 100; ++n) {
        const int degree = n % 2 == 0 ? 3 : 4;
        const bool close_pair = n % 4 >= 2;
        std::vector<int> roots;
        while (static_cast<int>(roots.size()) < degree) {
            int r = hundredths(random);
            if (close_pair && roots.size() == 1) r = roots[0] + (r > 0 ? 1 : -1) * gap(random);
            const bool apart = std::all_of(roots.begin(), roots.end(), [r, close_pair](int q) {
                return std::abs(q - r) >= (close_pair ? 3 : 100);
            });
            if (apart && std::abs(r) <= 950) roots.push_back(r);
        }
        std::string text = "SolveN(";
        for (int r : roots) {
            char factor[32];
            std::snprintf(factor, sizeof factor, "(X%c%d.%02d)", r < 0 ? '+' : '-',
                          std::abs(r) / 100, std::abs(r) % 100);
            text += factor;
        }
        text += ")";
        std::sort(roots.begin(), roots.end());
        std::vector<double> expected;
        for (int r : roots) expected.push_back(r / 100.0);
        const std::vector<double> got = list(text);
        bool same = got.size() == expected.size();
        for (size_t i = 0; same && i < got.size(); ++i) {
            same = std::fabs(got[i] - expected[i]) < 1e-9;
        }
        if (!same) {
            ++failures;
            ADD_FAILURE() << text << " gave " << ::testing::PrintToString(got);
        }
    }
    EXPECT_EQ(failures, 0);
}

// SolveN( takes an expression text of up to 255 bytes (an equation counts as its difference
// "(left)-(right"); a longer one is Memory ERROR.
TEST_F(Calculus, SolveNTakesTextsUpTo255Bytes) {
    std::string zeros;
    for (int i = 0; i < 126; ++i) zeros += "+0";
    const std::string exact = "X-1" + zeros;  // 3 + 252 bytes
    ASSERT_EQ(tokens(exact).size(), 255u + 2u);
    EXPECT_EQ(list("SolveN(" + exact + ")"), (std::vector<double>{1}));
    EXPECT_EQ(error("SolveN(X-10" + zeros + ")"), CALC_ERR_MEMORY);
    // "(" + "X" + 248 bytes + ")-(" + "10" is 255 bytes.
    const std::string left = "X" + zeros.substr(0, 248);
    EXPECT_EQ(list("SolveN(" + left + "=10)"), (std::vector<double>{10}));
    EXPECT_EQ(error("SolveN(" + left + "=100)"), CALC_ERR_MEMORY);
}

TEST_F(Calculus, SolveNWithoutRootAnswersNoSolutionAsAValue) {
    // The operand succeeds with the value "No Solution"; the evaluator's result checks then
    // end the evaluation with it, which the calculation screen shows as the answer.
    EXPECT_EQ(error("SolveN(X^2+1)"), CALC_ERR_NO_SOLUTION);
    EXPECT_EQ(error("SolveN(X^2<4)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(error("SolveN(X,X,5,1)"), CALC_ERR_WRONG_ARGUMENT_SIZE);
}

// --- The syntax checker ----------------------------------------------------------------------

TEST_F(Calculus, SyntaxCheckerDepthAndAdmittedFunctions) {
    auto check = [&](const std::string& readable, int mode) {
        text_ = tokens(readable);
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, token);
        int depth = 0;
        return eval_check_syntax(token, cursor, mode, 1, 0, depth);
    };
    const std::string open25(25, '('), open26(26, '(');
    EXPECT_EQ(check(open25 + "X", SYNTAX_SOLVE), 0);
    EXPECT_EQ(check(open26 + "X", SYNTAX_SOLVE), CALC_ERR_STACK);
    EXPECT_EQ(check("∫(logab(2,X),0,1)", SYNTAX_SOLVE), 0);
    EXPECT_EQ(check("∫((NormPD(X)),0,1)", SYNTAX_SOLVE), 0);
    EXPECT_EQ(check("∫(NormPD(X),0,1)", SYNTAX_SOLVE), CALC_ERR_SYNTAX);
    EXPECT_EQ(check("GCD(X,2)", SYNTAX_GENERAL), CALC_ERR_SYNTAX);
    EXPECT_EQ(check("Max(X,2", SYNTAX_GENERAL), 0);  // left open at the end
}

// Templates of the math input editor are stepped over by rewriting them slot by slot: what the
// rewrite cannot read is a Syntax ERROR, the slots' contents are not held to the mode's
// functions, and the head decides: list templates are no value (62), calculus templates are
// refused outside Solve('s expression, d²/dx²( and Σ( inside it too. With stop_at_comma (the
// first argument of d/dx( and d²/dx²() a ',' beyond a call's largest argument count ends the
// call, left open, and the expression; elsewhere it is a Syntax ERROR.
TEST_F(Calculus, SyntaxCheckerTemplatesAndExtraCommas) {
    struct Case {
        const char* text;
        int mode;
        int stop_at_comma;
        int error;
        uint8_t after;  // the token the checker stops at
    };
    const Case cases[] = {
        {"⌟\\x1D\\x1A1\\x1B\\x1AX\\x1B\\x1E+1", SYNTAX_GENERAL, 1, 0, 0},  // 1/X as a fraction
        {"⌟\\x1D\\x1AGCD(4,6)\\x1B\\x1AX\\x1B\\x1E,2", SYNTAX_GENERAL, 1, 0, ','},  // slots free
        {"GCD(4,6)⌟X,2", SYNTAX_GENERAL, 1, CALC_ERR_SYNTAX, 0},  // linear: refused
        {"√\\x1D\\x1AX+1\\x1B\\x1E", SYNTAX_INTEGRAL, 0, 0, 0},
        {"X^\\x1A2\\x1B-4\\x1C3", SYNTAX_SOLVE, 0, 0, 0x1C},
        {"⌟\\x1D\\x1AX\\x1B5\\x1E", SYNTAX_GENERAL, 1, CALC_ERR_SYNTAX, 0},  // no second slot
        {"d/dx(\\x1AX^2\\x1C3\\x1B", SYNTAX_SOLVE, 0, 0, 0},
        {"d/dx(\\x1AX^2\\x1C3\\x1B", SYNTAX_GENERAL, 1, CALC_ERR_SYNTAX, 0},
        {"d2/dx2(\\x1AX^2\\x1C3\\x1B", SYNTAX_SOLVE, 0, CALC_ERR_SYNTAX, 0},
        {"Σ(\\x1AX\\x1CX\\x1C1\\x1C3\\x1B", SYNTAX_SOLVE, 0, CALC_ERR_SYNTAX, 0},
        {"\\x7F\\x5C\\x841\\x1C2\\x94", SYNTAX_SOLVE, 0, CALC_ERR_INVALID_TYPE, 0},
        // Extra commas.
        {"(X,3", SYNTAX_GENERAL, 1, 0, ','},
        {"(X,3", SYNTAX_GENERAL, 0, CALC_ERR_SYNTAX, 0},
        {"√(X+1,3", SYNTAX_GENERAL, 1, 0, ','},
        {"logab(2,X,3", SYNTAX_GENERAL, 1, 0, ','},
        {"logab(2,X,3", SYNTAX_SOLVE, 0, CALC_ERR_SYNTAX, 0},
        {"{(1,2)}", SYNTAX_GENERAL, 1, CALC_ERR_SYNTAX, 0},  // list elements keep the count
    };
    for (const Case& c : cases) {
        text_ = tokens(c.text);
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, token);
        int depth = 0;
        EXPECT_EQ(eval_check_syntax(token, cursor, c.mode, c.stop_at_comma, 0, depth), c.error)
            << c.text;
        if (c.error == 0) {
            EXPECT_EQ(token[0], c.after) << c.text;
            EXPECT_EQ(depth, 0) << c.text;  // every level given back
        }
    }
    // A function the integrand may not call in the linear form is free inside a template.
    EXPECT_EQ(error("∫(RndFix(X,5),0,1)"), CALC_ERR_SYNTAX);
    expect_close(real("∫(⌟\\x1D\\x1ARndFix(X,5)\\x1B\\x1A1\\x1B\\x1E,0,1)"), 0.5, 1e-9,
                 "integral of a fraction template");
    // Through the operands: the derivative of 1/X at 2 written as a fraction template.
    EXPECT_DOUBLE_EQ(real("d/dx(⌟\\x1D\\x1A1\\x1B\\x1AX\\x1B\\x1E,2)"), -0.25);
    // The evaluation itself still wants a bracket closed before the derivative's point.
    EXPECT_EQ(error("d/dx(√(X,4)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(error("Solve((X-2,1)"), CALC_ERR_SYNTAX);
}

// The first slot of a calculus template is checked like the linear form's first argument and
// must end with the template separator (or ','); the handlers then read the other slots.
TEST_F(Calculus, TemplateFirstSlotIsCheckedUpToItsSeparator) {
    struct Case {
        const char* slot;
        int mode;
        int error;
    };
    const Case cases[] = {
        {"X^2\\x1C3", SYNTAX_GENERAL, 0},
        {"(X+1)(X-1)\\x1C0", SYNTAX_GENERAL, 0},
        {"X^2\\x1B", SYNTAX_GENERAL, CALC_ERR_SYNTAX},
        {"X^2", SYNTAX_GENERAL, CALC_ERR_SYNTAX},
        {"NormPD(X)\\x1C0", SYNTAX_INTEGRAL, 0},
        {"NormPD(X)\\x1C0", SYNTAX_GENERAL, CALC_ERR_SYNTAX},
        {"[[X]]\\x1C0", SYNTAX_GENERAL, CALC_ERR_INVALID_TYPE},
    };
    for (const Case& c : cases) {
        text_ = tokens(c.slot);
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, token);
        EXPECT_EQ(eval_check_template_arg(cursor, token, c.mode), c.error) << c.slot;
        if (c.error == 0) {
            EXPECT_EQ(token[0], TOK_STRUCT_SEP) << c.slot;
            // The cursor stands behind the separator, the first one of the text.
            const auto separator = std::find(text_.begin(), text_.end(), TOK_STRUCT_SEP);
            EXPECT_EQ(cursor, &*separator + 1) << c.slot;
        }
    }
    // The template forms end to end: d/dx(X^2) at 3, and the integral of 2X from 0 to 1.
    EXPECT_DOUBLE_EQ(real("d/dx(\\x1AX^2\\x1C3\\x1B"), 6.0);
    expect_close(real("∫(\\x1A2X\\x1C0\\x1C1\\x1B"), 1.0, 1e-12, "template integral");
    EXPECT_EQ(error("d/dx(\\x1AX^2\\x1C3"), CALC_ERR_SYNTAX);  // no closing code
    EXPECT_DOUBLE_EQ(x_now(), 7.0);
}

// --- Prepared forms ---------------------------------------------------------------------------

// Evaluating through the prepared form gives the bytes a parse of the text gives, at every
// point, also for texts that cannot be prepared (fractions) and for failing points.
TEST_F(Calculus, PreparedFormsGiveWhatTheTextGives) {
    const char* texts[] = {"X^2+3X-1", "sin X+cos (2X)", "√(X+1)÷(X-3)", "2X⌟3+1", "-X^2",
                           "AX+Ans",   "(X+1)(X-2)^2",   "1/(X-3)",      "Abs X!"};
    const char* points[] = {"0", "1.5", "3", "-2", "4", "1E-5"};
    EXPECT_EQ(item_alpha_set(number_value("2"), 'A'), 0);
    for (const char* readable : texts) {
        const std::vector<uint8_t> text = tokens(readable);
        CalcExpr expr{};
        const uint8_t* start = text.data();
        uint8_t first[TOKEN_BUFFER_SIZE] = {};
        tok_first(start, first);
        calc_expr_begin(expr, start, first);
        for (int round = 0; round < 2; ++round) {
            for (const char* p : points) {
                const CalcValue x = number_value(p);
                CalcValue prepared{}, parsed{};
                const uint8_t* c1 = nullptr;
                uint8_t t1[TOKEN_BUFFER_SIZE] = {};
                const int ok1 = calc_expr_eval_at(expr, value_real_part(x), 'X', prepared, c1, t1,
                                                  nullptr, 0x810000);
                EXPECT_EQ(item_alpha_set(x, 'X'), 0);
                const uint8_t* c2 = text.data();
                uint8_t t2[TOKEN_BUFFER_SIZE] = {};
                const int ok2 = eval_at_cursor_opts(t2, c2, parsed, 1, 0x810000);
                EXPECT_EQ(ok1, ok2) << readable << " at " << p;
                EXPECT_EQ(std::memcmp(prepared.bytes, parsed.bytes, sizeof parsed.bytes), 0)
                    << readable << " at " << p;
                EXPECT_EQ(c1, c2) << readable;
                EXPECT_EQ(t1[0], t2[0]) << readable;
            }
        }
    }
}

// Expressions that share costly parts (sin X, X^2, √) find each other's results while they are
// replayed, and still give exactly what a parse of their texts gives: under another angle unit or
// complex mode the results kept before are not used.
TEST_F(Calculus, SharedPartsGiveWhatTheTextGivesUnderEverySetting) {
    const char* texts[] = {"sin X+X^2", "2sin X-X^2", "√(X)+cos X", "√(X)×X^2"};
    const char* points[] = {"0", "1.5", "-2", "30", "-0.25", "1E-5"};
    struct Setting {
        uint8_t angle_unit;  // 0 degrees, 1 radians, 2 grads
        uint8_t complex_mode;
    };
    const Setting settings[] = {{1, 0}, {0, 0}, {2, 0}, {1, 1}, {0, 1}};
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<CalcExpr> exprs(std::size(texts));
    for (size_t k = 0; k < std::size(texts); ++k) {
        bytes.push_back(tokens(texts[k]));
        const uint8_t* start = bytes[k].data();
        uint8_t first[TOKEN_BUFFER_SIZE] = {};
        tok_first(start, first);
        calc_expr_begin(exprs[k], start, first);
    }
    eval_memo_clear();
    // First a long run of operands that are all new (as along a parametric graph): the looks
    // become rare, and come back once they find again.
    for (int k = 0; k < 3000; ++k) {
        CalcValue v{};
        const uint8_t* c = nullptr;
        uint8_t t[TOKEN_BUFFER_SIZE] = {};
        (void)calc_expr_eval_at(exprs[0], value_real_part(number_value(std::to_string(k).c_str())),
                                'X', v, c, t, nullptr, 0x890000);
    }
    const uint32_t found_in_run = eval_memo_hits();
    for (const Setting& setting : settings) {
        system_state.angle_unit = setting.angle_unit;
        system_state.complex_mode = setting.complex_mode;
        // Point by point across the expressions, as graphs drawn together are.
        for (const char* p : points) {
            const CalcValue x = number_value(p);
            for (size_t k = 0; k < std::size(texts); ++k) {
                CalcValue prepared{}, parsed{};
                const uint8_t* c1 = nullptr;
                uint8_t t1[TOKEN_BUFFER_SIZE] = {};
                const int ok1 = calc_expr_eval_at(exprs[k], value_real_part(x), 'X', prepared, c1,
                                                  t1, nullptr, 0x890000);
                const uint8_t* c2 = bytes[k].data();
                uint8_t t2[TOKEN_BUFFER_SIZE] = {};
                const int ok2 = eval_at_cursor_opts(t2, c2, parsed, 1, 0x890000);
                const std::string where = std::string(texts[k]) + " at " + p + ", unit " +
                                          std::to_string(setting.angle_unit) + ", complex " +
                                          std::to_string(setting.complex_mode);
                EXPECT_EQ(ok1, ok2) << where;
                EXPECT_EQ(std::memcmp(prepared.bytes, parsed.bytes, sizeof parsed.bytes), 0)
                    << where;
            }
        }
    }
    EXPECT_EQ(found_in_run, 0u);
    EXPECT_GT(eval_memo_hits(), 20u);
}

// --- Break ------------------------------------------------------------------------------------

// AC/ON pressed while a long loop runs ends it with Break and leaves no block slot and no heap
// block behind. The key is pressed from inside the loop, at its third busy-indicator frame: the
// clock given to the indicator moves one second at every poll, so the moment does not depend on
// the machine's speed.
std::atomic<uint32_t> fake_ms{0};
std::atomic<int> frames_drawn{0};

uint32_t second_per_poll() {
    return fake_ms.fetch_add(1000) + 1000;
}

int press_ac_at_third_frame(int /*frame*/) {
    if (++frames_drawn == 3 && break_check_enabled.load() != 0) {
        EXPECT_EQ(key_queue_host_put(1, 1, 0), 1);  // AC/ON
    }
    return 0;
}

TEST_F(Calculus, AcOnBreaksEveryLongLoop) {
    // A host for this test alone, not the screen tests' fixture (testsupport/screen_fixture.h),
    // whose messages and key waits lie above eval's layer; its clock leaps a second at each poll.
    ClockHost host;
    host.attach();
    busy_set_draw_hook(press_ac_at_third_frame);
    const char* texts[] = {
        "Σ(X,X,1,1ᴇ9)",
        "∫(sin (1/(X+0.001)),0,100,1ᴇ-14)",
        "SolveN(∫(sin (1/(X+0.001))+A,0,100,1ᴇ-14)+A,A)",
        "Solve(∫(sin (1/(X+0.001)),0,100,1ᴇ-14)+X,1)",
    };
    for (const char* readable : texts) {
        const size_t blocks_before = heap_block_count();
        frames_drawn = 0;
        host.use(second_per_poll);
        CalcValue v{};
        const int ok = eval(readable, v);
        EXPECT_GE(frames_drawn.load(), 3) << readable;
        EXPECT_EQ(ok, 0) << readable;
        EXPECT_EQ(value_error_code(v), CALC_ERR_BREAK) << readable;
        EXPECT_EQ(mcs_block_count(), 0) << readable;
        EXPECT_EQ(heap_block_count(), blocks_before) << readable;
        busy_state_reset();
        key_queue_reset();
        host.use(nullptr);
    }
    busy_set_draw_hook(nullptr);  // the reset after the test puts the indicator's own back
    host.detach();
}

}  // namespace
