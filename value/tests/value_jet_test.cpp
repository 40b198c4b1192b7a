// Derivative operands: the outer jets of every function, the rules of the binary operators,
// the chain rule, the rule that turns a failed derivative of a constant into 0, and the tags.
//
// Expected values that are not exact were derived symbolically by hand (f, f', f'' of each
// function, the quotient rule, (u^v)'' = u^v·(h'' + h'^2) with h = v·ln u) and evaluated with
// Python's decimal module at 40 digits (pi, e^x, sin and cos by their series), then rounded to
// 15 significant digits and pasted. The calculator rounds every step to 15 digits, so such
// values are compared to 13 significant digits; exact ones ("=") byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/mcs_items.h"
#include "storage/stat_results.h"
#include "testsupport/numbers.h"
#include "value/eval_operand.h"
#include "value/tests/kept_stat_results.h"
#include "value/value_jet.h"
#include "value/value_prob.h"
#include "value/value_tests.h"

namespace {

using testnum::num;

EvalOperand jet(uint8_t tag, const char* v, const char* d1 = "0", const char* d2 = "0") {
    EvalOperand j{};
    j.tag = tag;
    j.slot[0] = num(v);
    j.slot[1] = num(d1);
    j.slot[2] = num(d2);
    return j;
}

// The variable of differentiation at x, as the evaluator seeds it: [x, 1, 0].
EvalOperand var(const char* x, uint8_t tag = 2) {
    return jet(tag, x, "1", "0");
}
// A constant: [c, 0, 0].
EvalOperand con(const char* c, uint8_t tag = 2) {
    return jet(tag, c, "0", "0");
}

std::string hex(const BcdNumber& x) {
    return testnum::hex(&x, sizeof x);
}

// Exact forms (fractions, roots, pi) made plain decimal.
BcdNumber plain(const BcdNumber& x) {
    BcdWorkNumber w;
    number_to_work_a(x, w);
    BcdNumber out;
    number_from_work(w, out);
    return out;
}

double to_double(const BcdNumber& x) {
    BcdWorkNumber w;
    number_to_work_a(x, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1];
    number_debug_text(text, w);
    return std::strtod(text, nullptr);
}

// "E<code>": that error value; "=<number>": the plain-decimal value byte for byte; otherwise
// the value to 13 significant digits (0 exactly).
void expect_slot(const BcdNumber& got, const char* expected, int slot) {
    SCOPED_TRACE("slot " + std::to_string(slot) + " expected " + expected);
    if (expected[0] == 'E') {
        EXPECT_EQ(hex(got).substr(0, 5), hex(num(expected)).substr(0, 5));
        return;
    }
    ASSERT_FALSE(number_is_error(got)) << hex(got);
    if (expected[0] == '=') {
        EXPECT_EQ(hex(plain(got)), hex(num(expected + 1)));
        return;
    }
    const double want = std::strtod(expected, nullptr);
    if (want == 0) {
        EXPECT_EQ(number_compare_stored(got, BcdNumber{}), CMP_EQUAL) << hex(got);
        return;
    }
    EXPECT_LE(std::fabs(to_double(got) - want), 1e-13 * std::fabs(want)) << to_double(got);
}

// Slots 0 up to the result's tag; an error in slot 0 is the whole result.
void expect_jet(const EvalOperand& got, uint8_t tag, const char* f0, const char* f1 = nullptr,
                const char* f2 = nullptr) {
    EXPECT_EQ(got.tag, tag);
    expect_slot(got.slot[0], f0, 0);
    if (f1 != nullptr) expect_slot(got.slot[1], f1, 1);
    if (f2 != nullptr) expect_slot(got.slot[2], f2, 2);
}

constexpr uint8_t DEG = 0;
constexpr uint8_t RAD = 1;
constexpr uint8_t GRA = 2;

using Unary = std::function<void(const EvalOperand&, EvalOperand&)>;
using Binary = std::function<void(const EvalOperand&, const EvalOperand&, EvalOperand&)>;

class ValueJet : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = system_state;
        system_state.exact_results = 1;
        system_state.manual_simplify = 0;
    }
    void TearDown() override { system_state = saved_; }

  private:
    SystemState saved_{};
};

struct OuterCase {
    const char* name;
    Unary fn;
    const char* x;
    const char* f0;
    const char* f1;
    const char* f2;
};

// The outer jet [f(x), f'(x), f''(x)] at the variable x.
TEST_F(ValueJet, FunctionsGiveTheirOuterJets) {
    const std::vector<OuterCase> cases = {
        {"sqrt", [](auto& x, auto& r) { value_jet_sqrt(x, r, 0); }, "2", "1.41421356237310",
         "0.353553390593274", "-0.0883883476483184"},
        {"sqrt exact", [](auto& x, auto& r) { value_jet_sqrt(x, r, 0); }, "4", "=2", "=0.25",
         "=-0.03125"},
        {"exp", value_jet_exp, "1", "2.71828182845905", "2.71828182845905", "2.71828182845905"},
        {"ln", [](auto& x, auto& r) { value_jet_ln(x, r, 0); }, "2", "0.693147180559945", "=0.5",
         "=-0.25"},
        {"log10", [](auto& x, auto& r) { value_jet_log10(x, r, 0); }, "100", "2",
         "0.00434294481903252", "-4.34294481903252E-5"},
        {"sin rad", [](auto& x, auto& r) { value_jet_sin(x, r, RAD); }, "1", "0.841470984807897",
         "0.540302305868140", "-0.841470984807897"},
        {"sin deg", [](auto& x, auto& r) { value_jet_sin(x, r, DEG); }, "30", "0.5",
         "0.0151149947019518", "-1.52308709893354E-4"},
        {"cos gra", [](auto& x, auto& r) { value_jet_cos(x, r, GRA); }, "50", "0.707106781186548",
         "-0.0111072073453959", "-1.74471604990972E-4"},
        {"tan rad", [](auto& x, auto& r) { value_jet_tan(x, r, RAD); }, "1", "1.55740772465490",
         "3.42551882081476", "10.6698589449753"},
        {"asin rad", [](auto& x, auto& r) { value_jet_asin(x, r, RAD); }, "0.5",
         "0.523598775598299", "1.15470053837925", "0.769800358919501"},
        {"acos deg", [](auto& x, auto& r) { value_jet_acos(x, r, DEG); }, "0.5", "60",
         "-66.1594674506150", "-44.1063116337434"},
        {"atan rad", [](auto& x, auto& r) { value_jet_atan(x, r, RAD); }, "2", "1.10714871779409",
         "=0.2", "=-0.16"},
        {"atan deg", [](auto& x, auto& r) { value_jet_atan(x, r, DEG); }, "2", "63.4349488229220",
         "11.4591559026165", "-9.16732472209317"},
        {"atan rad huge", [](auto& x, auto& r) { value_jet_atan(x, r, RAD); }, "1E30",
         "1.57079632679490", "=1E-60", "0"},  // -2E-90 lies below the range
        {"sinh", value_jet_sinh, "1", "1.17520119364380", "1.54308063481524", "1.17520119364380"},
        {"cosh", value_jet_cosh, "1", "1.54308063481524", "1.17520119364380", "1.54308063481524"},
        {"tanh", value_jet_tanh, "0.5", "0.462117157260010", "0.786447732965927",
         "-0.726861981383587"},
        {"asinh above 1", value_jet_asinh, "2", "1.44363547517881", "0.447213595499958",
         "-0.178885438199983"},
        {"asinh below 1", value_jet_asinh, "0.5", "0.481211825059603", "0.894427190999916",
         "-0.357770876399966"},
        {"asinh negative", value_jet_asinh, "-3", "-1.81844645923207", "0.316227766016838",
         "0.0948683298050514"},
        {"acosh", value_jet_acosh, "2", "1.31695789692482", "0.577350269189626",
         "-0.384900179459751"},
        {"atanh", value_jet_atanh, "0.5", "0.549306144334055", "1.33333333333333",
         "1.77777777777778"},
        {"abs negative", value_jet_abs, "-2", "=2", "=-1", "0"},
        {"abs positive", value_jet_abs, "3", "=3", "=1", "0"},
        {"intg", value_jet_intg, "2.5", "=2", "0", "0"},
        {"int", value_jet_int, "-2.5", "=-2", "0", "0"},
        {"frac", value_jet_frac, "2.25", "=0.25", "=1", "0"},
        {"negate", value_jet_negate, "5", "=-5", "=-1", "0"},
        {"square", value_jet_square, "3", "=9", "=6", "=2"},
        {"reciprocal", value_jet_reciprocal, "4", "=0.25", "=-0.0625", "=0.03125"},
        {"degrees in rad", [](auto& x, auto& r) { value_jet_from_degrees(x, r, RAD); }, "180",
         "3.14159265358979", "0.0174532925199433", "0"},
        {"degrees in deg", [](auto& x, auto& r) { value_jet_from_degrees(x, r, DEG); }, "7", "=7",
         "=1", "0"},
        {"radians in deg", [](auto& x, auto& r) { value_jet_from_radians(x, r, DEG); }, "1",
         "57.2957795130823", "57.2957795130823", "0"},
        {"grads in deg", [](auto& x, auto& r) { value_jet_from_grads(x, r, DEG); }, "100", "=90",
         "=0.9", "0"},
    };
    for (const OuterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EvalOperand r;
        c.fn(var(c.x), r);
        expect_jet(r, 2, c.f0, c.f1, c.f2);
    }
}

TEST_F(ValueJet, ComplexModeMakesSquareRootAndLogarithmOfNegativeError3) {
    EvalOperand r;
    value_jet_sqrt(var("-1"), r, 0);
    expect_jet(r, 2, "E17");
    value_jet_sqrt(var("-1"), r, 1);
    expect_jet(r, 2, "E3");
    value_jet_ln(var("-1"), r, 0);
    expect_jet(r, 2, "E17");
    value_jet_ln(var("-1"), r, 1);
    expect_jet(r, 2, "E3");
    value_jet_ln(var("0"), r, 0);
    expect_jet(r, 2, "E3");
}

// u = [3, 2, 5], v = [7, -1, 4]: sums, products and quotients by the rules.
TEST_F(ValueJet, ArithmeticFollowsTheRulesOfDifferentiation) {
    struct Case {
        const char* name;
        Binary fn;
        const char* f0;
        const char* f1;
        const char* f2;
    };
    const std::vector<Case> cases = {
        {"add", value_jet_add, "=10", "=1", "=9"},
        {"add_alt", value_jet_add_alt, "=10", "=1", "=9"},
        {"sub", value_jet_sub, "=-4", "=3", "=1"},
        {"sub_alt", value_jet_sub_alt, "=-4", "=3", "=1"},
        {"mul", value_jet_mul, "=21", "=11", "=43"},
        {"div", value_jet_div, "0.428571428571429", "0.346938775510204", "0.568513119533528"},
        {"fraction", value_jet_fraction, "0.428571428571429", "0.346938775510204",
         "0.568513119533528"},
        {"pow", [](auto& u, auto& v, auto& r) { value_jet_pow(u, v, r, 0); }, "=2187",
         "7803.33492468284", "53248.3836422723"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EvalOperand r;
        c.fn(jet(2, "3", "2", "5"), jet(2, "7", "-1", "4"), r);
        expect_jet(r, 2, c.f0, c.f1, c.f2);
    }
}

TEST_F(ValueJet, FractionOperatorKeepsExactQuotients) {
    EvalOperand r;
    value_jet_fraction(jet(2, "3", "2", "5"), jet(2, "7", "-1", "4"), r);
    // 3/7, 17/49 and 195/343 are fractions: their decimal values equal the quotients'.
    const BcdNumber third = num("3");
    BcdNumber seven = num("7");
    BcdNumber expected;
    number_binop_b(third, seven, expected, NUMOP_FRACTION);
    EXPECT_EQ(hex(r.slot[0]), hex(expected));
    EXPECT_EQ(value_is_fraction(r.slot[1]), 1);
    EXPECT_EQ(value_is_fraction(r.slot[2]), 1);
}

struct PowCase {
    const char* name;
    EvalOperand base;
    EvalOperand exponent;
    uint8_t complex_mode;
    const char* f0;
    const char* f1;
    const char* f2;
};

TEST_F(ValueJet, PowerRules) {
    const std::vector<PowCase> cases = {
        // Constant exponents 2 and -1 take the square and reciprocal rules.
        {"X^2 at 3", var("3"), con("2"), 0, "=9", "=6", "=2"},
        {"X^-1 at 2", var("2"), con("-1"), 0, "=0.5", "=-0.25", "=0.25"},
        // Any other constant exponent: the general rule, exact.
        {"X^3 at 2", var("2"), con("3"), 0, "=8", "=12", "=12"},
        {"X^3 at -2", var("-2"), con("3"), 0, "=-8", "=12", "=-12"},
        {"X^3 at 0", var("0"), con("3"), 0, "0", "0", "0"},
        // The logarithm term where the exponent varies.
        {"2^X at 0", con("2"), var("0"), 0, "=1", "0.693147180559945", "0.480453013918201"},
        {"X^X at 2", var("2"), var("2"), 0, "=4", "6.77258872223978", "13.4669895001524"},
        // A negative base with a fractional exponent: the complex result cannot be carried.
        {"(-8)^0.5 complex", var("-8"), con("0.5"), 1, "E3", nullptr, nullptr},
        {"(-8)^0.5 real", var("-8"), con("0.5"), 0, "E17", nullptr, nullptr},
        {"(-8)^3 complex", var("-8"), con("3"), 1, "=-512", "=192", "=-48"},
    };
    for (const PowCase& c : cases) {
        SCOPED_TRACE(c.name);
        EvalOperand r;
        value_jet_pow(c.base, c.exponent, r, c.complex_mode);
        expect_jet(r, 2, c.f0, c.f1, c.f2);
    }
}

TEST_F(ValueJet, RootsLogarithmsAndTenToThePowerCombineTheirArgument) {
    EvalOperand r;
    // 2 Xrt X at 4: sqrt.
    value_jet_xroot(con("2"), var("4"), r, 0);
    expect_jet(r, 2, "2", "0.25", "-0.03125");
    // logab(2, X) at 8.
    value_jet_logab(con("2"), var("8"), r, 0);
    expect_jet(r, 2, "3", "0.180336880111120", "-0.0225421100138901");
    // The cube root applies the chain rule itself: at [8, 2, 3] the derivatives of (g)^(1/3).
    value_jet_cbrt(jet(2, "8", "2", "3"), r, 0);
    expect_jet(r, 2, "2", "0.166666666666667", "0.222222222222222");
    value_jet_cbrt(var("8"), r, 0);
    expect_jet(r, 2, "2", "0.0833333333333333", "-0.00694444444444444");
    // 10^X at 2 differentiates with the stored ln 10 = 2.30258509299405.
    value_jet_pow10(var("2"), r);
    expect_jet(r, 2, "100", "230.258509299405", "530.189811047842");
}

TEST_F(ValueJet, ChainRuleCombinesOuterAndArgument) {
    EvalOperand r;
    value_jet_chain(jet(2, "1", "2", "3"), jet(2, "4", "5", "6"), r);
    expect_jet(r, 2, "=1", "=10", "=87");  // f'·g' = 10, f'·g'' + f''·g'^2 = 12 + 75

    // The result takes the outer tag: order 1 leaves slot 2 at 0 whatever it held.
    EvalOperand outer = jet(1, "1", "2", "3");
    value_jet_chain(outer, jet(1, "4", "5", "6"), r);
    expect_jet(r, 1, "=1", "=10", "0");

    // No failed-slot rule: an error in f' stays even for a constant argument.
    value_jet_chain(jet(2, "1", "E3", "0"), con("4"), r);
    expect_jet(r, 2, "=1", "E3", "E3");
}

struct FailedSlotCase {
    const char* name;
    Unary fn;
    EvalOperand x;
    const char* f0;
    const char* f1;
    const char* f2;
};

// A derivative that fails where the operand's derivative of that order is 0 becomes 0, unless
// the slot below it failed.
TEST_F(ValueJet, FailedDerivativesOfConstantsBecomeZero) {
    const std::vector<FailedSlotCase> cases = {
        {"sqrt const 0", [](auto& x, auto& r) { value_jet_sqrt(x, r, 0); }, con("0"), "0", "0",
         "0"},
        {"sqrt X at 0", [](auto& x, auto& r) { value_jet_sqrt(x, r, 0); }, var("0"), "0", "E3",
         "E3"},
        {"abs const 0", value_jet_abs, con("0"), "0", "0", "0"},
        {"abs X at 0", value_jet_abs, var("0"), "0", "E3", "E3"},
        {"int X at 2", value_jet_int, var("2"), "=2", "E3", "E3"},
        {"int X at 0", value_jet_int, var("0"), "0", "0", "0"},
        {"int X at 2.5", value_jet_int, var("2.5"), "=2", "0", "0"},
        {"intg X at 0", value_jet_intg, var("0"), "0", "E3", "E3"},
        {"intg const 0", value_jet_intg, con("0"), "0", "0", "0"},
        {"frac X at 3", value_jet_frac, var("3"), "0", "E3", "E3"},
        {"frac X at 0", value_jet_frac, var("0"), "0", "=1", "0"},
        {"acosh X at 1", value_jet_acosh, var("1"), "0", "E3", "E3"},
        {"not X", value_jet_not, var("0"), "=1", "E2", "E2"},
        {"not const", value_jet_not, con("0"), "=1", "0", "0"},
        {"factorial X", value_jet_factorial, var("3"), "=6", "E3", "E3"},
        {"factorial const", value_jet_factorial, con("3"), "=6", "0", "0"},
        // Only slot 2 of the operand is 0: slot 1 keeps its error, and so does slot 2 above it.
        {"abs [0,1,0] order 2", value_jet_abs, jet(2, "0", "1", "0"), "0", "E3", "E3"},
        // Slot 1 of the operand is 0 but not slot 2: slot 1 becomes 0, slot 2 keeps its error.
        {"abs [0,0,1]", value_jet_abs, jet(2, "0", "0", "1"), "0", "0", "E3"},
    };
    for (const FailedSlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        EvalOperand r;
        c.fn(c.x, r);
        expect_jet(r, 2, c.f0, c.f1, c.f2);
    }
}

TEST_F(ValueJet, RelationsAndIntegerOperatorsHaveNoDerivative) {
    struct Case {
        const char* name;
        Binary fn;
        const char* value;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"eq", value_jet_eq, "=0", "E2"},        {"ne", value_jet_ne, "=1", "E2"},
        {"lt", value_jet_lt, "=0", "E2"},        {"gt", value_jet_gt, "=1", "E2"},
        {"le", value_jet_le, "=0", "E2"},        {"ge", value_jet_ge, "=1", "E2"},
        {"and", value_jet_and, "=1", "E2"},      {"or", value_jet_or, "=1", "E2"},
        {"xor", value_jet_xor, "=0", "E2"},      {"rmdr", value_jet_rmdr, "=1", "E3"},
        {"int/", value_jet_int_div, "=2", "E3"}, {"npr", value_jet_npr, "=20", "E3"},
        {"ncr", value_jet_ncr, "=10", "E3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EvalOperand r;
        // 5 op 2 with the variable on the left: the derivative slots fail.
        c.fn(var("5"), con("2"), r);
        expect_jet(r, 2, c.value, c.code, c.code);
        // ... and with it on the right.
        c.fn(con("5"), var("2"), r);
        expect_jet(r, 2, c.value, c.code, c.code);
        // Between constants the derivatives are 0.
        c.fn(con("5"), con("2"), r);
        expect_jet(r, 2, c.value, "0", "0");
    }
}

TEST_F(ValueJet, ErrorInValueSlotIsTheWholeResult) {
    EvalOperand r;
    value_jet_mul(jet(2, "E16"), var("2"), r);
    expect_jet(r, 2, "E16");
    value_jet_add(var("2"), jet(1, "E4"), r);
    expect_jet(r, 2, "E4");
    value_jet_div(var("2"), con("0"), r);
    expect_jet(r, 2, "E3");
    value_jet_sin(jet(1, "E9"), r, RAD);
    expect_jet(r, 1, "E9");
}

TEST_F(ValueJet, TagsDecideTheSlotsAndInvalidTagsAreSyntaxErrors) {
    EvalOperand r;
    // Order 1: slot 2 is neither computed nor read.
    EvalOperand u = jet(1, "3", "2", "E3");
    value_jet_mul(u, jet(1, "7", "-1", "E3"), r);
    expect_jet(r, 1, "=21", "=11", "0");
    // The left operand's tag is the result's.
    value_jet_add(jet(1, "1", "1"), jet(2, "1", "1", "1"), r);
    EXPECT_EQ(r.tag, 1);

    for (uint8_t tag : {0, 3, 255}) {
        SCOPED_TRACE("tag " + std::to_string(tag));
        EvalOperand bad = var("2");
        bad.tag = tag;
        value_jet_mul(bad, var("2"), r);
        expect_jet(r, tag, "E2");
        value_jet_sqrt(bad, r, 0);
        expect_jet(r, tag, "E2");
        value_jet_chain(bad, var("2"), r);
        expect_jet(r, tag, "E2");
        value_jet_pow(bad, con("3"), r, 0);
        expect_jet(r, tag, "E2");
        value_jet_xroot(bad, var("2"), r, 0);
        expect_jet(r, tag, "E2");
        value_jet_logab(bad, var("2"), r, 0);
        expect_jet(r, tag, "E2");
    }
}

TEST_F(ValueJet, ResultMayBeAnOperand) {
    EvalOperand u = jet(2, "3", "2", "5");
    const EvalOperand v = jet(2, "7", "-1", "4");
    value_jet_mul(u, v, u);
    expect_jet(u, 2, "=21", "=11", "=43");

    EvalOperand x = var("4");
    value_jet_sqrt(x, x, 0);
    expect_jet(x, 2, "=2", "=0.25", "=-0.03125");

    EvalOperand g = jet(2, "4", "5", "6");
    value_jet_chain(jet(2, "1", "2", "3"), g, g);
    expect_jet(g, 2, "=1", "=10", "=87");
}

TEST_F(ValueJet, ClearDerivsWritesZeroUpToTheTag) {
    EvalOperand a = jet(1, "3", "2", "5");
    value_jet_clear_derivs(a);
    expect_jet(a, 1, "=3", "0", "=5");
    EvalOperand b = jet(2, "3", "2", "5");
    value_jet_clear_derivs(b);
    expect_jet(b, 2, "=3", "0", "0");
}

TEST_F(ValueJet, ConversionsApplyToEverySlot) {
    BcdNumber third;
    number_binop_b(num("1"), num("3"), third, NUMOP_FRACTION);
    BcdNumber seven_thirds;
    number_binop_b(num("7"), num("3"), seven_thirds, NUMOP_FRACTION);
    BcdNumber improper;
    value_to_improper_stored(seven_thirds, improper);

    EvalOperand fractions = var("0");
    fractions.slot[0] = third;
    fractions.slot[1] = improper;
    fractions.slot[2] = third;
    EvalOperand r;
    value_jet_to_decimal(fractions, r);
    expect_jet(r, 2, "0.333333333333333", "2.33333333333333", "0.333333333333333");
    EXPECT_EQ(hex(r.slot[0]), hex(num("0.333333333333333")));

    value_jet_to_mixed(fractions, r);
    EXPECT_EQ(hex(r.slot[1]), hex(seven_thirds));
    EXPECT_EQ(value_is_mixed_fraction(r.slot[1]), 1);

    value_jet_clean_tail(jet(2, "2.99999999999999", "1.00000000000001", "5"), r);
    expect_jet(r, 2, "=3", "=1", "=5");
}

TEST_F(ValueJet, UnitConversionDifferentiatesWithTheFactor) {
    struct Case {
        uint8_t from;
        uint8_t to;
        const char* x;
        const char* f0;
        const char* f1;
    };
    const std::vector<Case> cases = {
        {0x0C, 0x0E, "100", "=212", "=1.8"},           // Centigrade to Fahrenheit
        {0x0E, 0x0C, "32", "0", "0.555555555555556"},  // Fahrenheit to Centigrade
        {0x0D, 0x0F, "10", "=18", "=1.8"},             // Kelvin to Rankine
        {0x0C, 0x0D, "0", "=273.15", "=1"},            // offsets do not enter
        {0xB7, 0xB3, "1", "=2.54", "=2.54"},           // inches to centimetres
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        EvalOperand r;
        value_jet_unit_convert(var(c.x), r, c.from, c.to);
        expect_jet(r, 2, c.f0, c.f1, "0");
    }
    EvalOperand r;
    value_jet_unit_convert(var("1"), r, 0xB4, 0x12);  // metres to kilograms
    expect_jet(r, 2, "E48");
}

TEST_F(ValueJet, NormalProbabilitiesDifferentiateWithTheDensity) {
    struct Case {
        const char* name;
        Unary fn;
        const char* x;
        const char* f0;
        const char* f1;
        const char* f2;
    };
    const std::vector<Case> cases = {
        {"P at 0", value_jet_prob_p, "0", "0.5", "0.398942280401433", "0"},
        {"P at 1", value_jet_prob_p, "1", "0.841344746068543", "0.241970724519143",
         "-0.241970724519143"},
        {"Q at 1", value_jet_prob_q, "1", "0.341344746068543", "0.241970724519143",
         "-0.241970724519143"},
        {"R at 1", value_jet_prob_r, "1", "0.158655253931457", "-0.241970724519143",
         "0.241970724519143"},
        {"Q at -1", value_jet_prob_q, "-1", "E16", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EvalOperand r;
        c.fn(var(c.x), r);
        expect_jet(r, 2, c.f0, c.f1, c.f2);
    }
    // t( needs kept one-variable statistics; with them t'(x) = 1 / σx.
    EvalOperand r;
    value_jet_prob_t(var("1"), r);
    expect_jet(r, 2, "E77");
    mcs_reset();
    keptresults::keep(STAT_KIND_ONE_VARIABLE,
                      {{keptresults::MEAN_X, "10"}, {keptresults::SIGMA_X, "2"}});
    value_jet_prob_t(var("14"), r);
    expect_jet(r, 2, "2", "0.5", "0");
    item_stat_temp_delete();
}

}  // namespace
