// d/dx( and d^2/dx^2( end to end: the workers store the point into X and evaluate the
// expression once through the evaluator (eval_core) with derivative-carrying operands.
//
// Expected values that are not exact were derived symbolically by hand and evaluated with
// Python's decimal module at 40 digits, rounded to 15 significant digits and pasted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "eval/calculus/derivative.h"
#include "eval/eval_core.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "testsupport/numbers.h"
#include "value/eval_operand.h"
#include "value/value.h"

namespace {

using testnum::num;

constexpr uint8_t T_END = 0x00;
constexpr uint8_t T_X = 0x58;
constexpr uint8_t T_ADD = 0x89;
constexpr uint8_t T_MUL = 0xA9;
constexpr uint8_t T_DIV = 0xB9;
constexpr uint8_t T_POW = 0xA8;
constexpr uint8_t T_GT = 0x3E;
constexpr uint8_t T_NEG = 0x87;
constexpr uint8_t T_SQRT = 0x86;
constexpr uint8_t T_LN = 0x85;
constexpr uint8_t T_SIN = 0x81;
constexpr uint8_t T_ABS = 0x97;
constexpr uint8_t T_INT = 0xA6;
constexpr uint8_t T_INTG = 0xDE;
constexpr uint8_t T_CBRT = 0x96;
constexpr uint8_t T_SQUARE = 0x8B;
constexpr uint8_t T_OPEN = '(';
constexpr uint8_t T_CLOSE = ')';
constexpr uint8_t T_COMMA = ',';
constexpr uint8_t T_FRAC = 0xBB;

// --- Helpers ---------------------------------------------------------------------------------

std::string hex(const BcdNumber& x) {
    return testnum::hex(&x, sizeof x);
}

double to_double(const BcdNumber& x) {
    BcdWorkNumber w;
    number_to_work_a(x, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1];
    number_debug_text(text, w);
    return std::strtod(text, nullptr);
}

struct Outcome {
    int answer;
    BcdNumber out;
};

// d/dx( (order 1) or d^2/dx^2( (order 2) of the token text at x, as the operand calls it: the
// token buffer holds the first token of the expression and the cursor points behind it.
Outcome derive(int order, std::vector<uint8_t> text, const char* x, uint32_t mode = 0) {
    text.push_back(T_END);
    text.push_back(T_END);
    const uint8_t* cursor = text.data() + 1;
    uint8_t token[3] = {text[0], 0, 0};
    EvalContext context{};
    context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    Outcome o{};
    o.answer = order == 1 ? calc_cmd_derivative(num(x), cursor, context, token, mode, o.out)
                          : calc_cmd_derivative2(num(x), cursor, context, token, mode, o.out);
    return o;
}

class Derivative : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = system_state;
        system_state.exact_results = 1;
        system_state.manual_simplify = 0;
        system_state.angle_unit = 1;
        system_state.complex_mode = 0;
        system_state.graph_eval_mode = 0;
        mcs_alpha_reset();
    }
    void TearDown() override { system_state = saved_; }

  private:
    SystemState saved_{};
};

struct Case {
    const char* name;
    int order;
    std::vector<uint8_t> text;
    const char* x;
    const char* expected;  // "E<code>", "#<n>" byte for byte, or a value to 13 digits
    uint8_t angle_unit = 1;
    uint8_t complex_mode = 0;
};

TEST_F(Derivative, DerivativesOfExpressions) {
    const std::vector<Case> cases = {
        // No rounding noise: the derivative is formed, not approximated by differences.
        {"X^3 at 2", 1, {T_X, T_POW, '3', T_COMMA}, "2", "#12"},
        {"X^3 at 2, second", 2, {T_X, T_POW, '3', T_COMMA}, "2", "#12"},
        {"X squared at 3", 1, {T_X, T_SQUARE}, "3", "#6"},
        {"X squared at 3, second", 2, {T_X, T_SQUARE}, "3", "#2"},
        {"X^-1 at 2", 1, {T_X, T_POW, T_NEG, '1'}, "2", "-0.25"},
        {"1/X at 2, second", 2, {'1', T_DIV, T_X}, "2", "0.25"},
        {"2^X at 0", 1, {'2', T_POW, T_X}, "0", "0.693147180559945"},
        // An SI prefix scales the value and its derivatives alike.
        {"X kilo at 2", 1, {T_X, 0x06}, "2", "#1000"},
        {"X squared kilo at 3", 1, {T_X, T_SQUARE, 0x06}, "3", "#6000"},
        {"X squared kilo at 3, second", 2, {T_X, T_SQUARE, 0x06}, "3", "#2000"},
        {"X milli at 5", 1, {T_X, 0x05}, "5", "0.001"},
        // Constants differentiate to 0.
        {"7", 1, {'7', T_CLOSE}, "3", "0"},
        {"7, second", 2, {'7'}, "3", "0"},
        {"sqrt 4 at 0", 1, {T_SQRT, '4'}, "0", "0"},
        // The square root of X has no derivative at 0; that of the constant 0 is 0.
        {"sqrt X at 0", 1, {T_SQRT, T_X}, "0", "E3"},
        {"sqrt 0 + X", 1, {T_SQRT, '0', T_ADD, T_X}, "5", "1"},
        {"sqrt X at -1 real", 1, {T_SQRT, T_X}, "-1", "E17"},
        {"sqrt X at -1 complex", 1, {T_SQRT, T_X}, "-1", "E3", 1, 1},
        {"sin X at 0 degrees", 1, {T_SIN, T_X}, "0", "0.0174532925199433", 0},
        {"sin X at 0 radians", 1, {T_SIN, T_X}, "0", "1"},
        {"Abs X at 0", 1, {T_ABS, T_X}, "0", "E3"},
        {"Abs X at -2", 1, {T_ABS, T_X}, "-2", "-1"},
        {"Int X at 2", 1, {T_INT, T_X}, "2", "E3"},
        {"Int X at 0", 1, {T_INT, T_X}, "0", "0"},
        {"Int X at 2.5", 1, {T_INT, T_X}, "2.5", "0"},
        {"Intg X at 0", 1, {T_INTG, T_X}, "0", "E3"},
        {"(X > 1)", 1, {T_OPEN, T_X, T_GT, '1', T_CLOSE}, "2", "E2"},
        {"(2 > 1) + X", 1, {T_OPEN, '2', T_GT, '1', T_CLOSE, T_ADD, T_X}, "2", "1"},
        {"Cbrt X at 8", 1, {T_CBRT, T_X}, "8", "0.0833333333333333"},
        // Product and chain rules together: (x sin x)' = sin x + x cos x,
        // (x sin x)'' = 2 cos x - x sin x.
        {"X sin X at 1", 1, {T_X, T_MUL, T_SIN, T_X}, "1", "1.38177329067604"},
        {"X sin X at 1, second", 2, {T_X, T_MUL, T_SIN, T_X}, "1", "0.239133626928383"},
        // ln(x^2 + 1): 2x/(x^2 + 1) = 1 and (2 - 2x^2)/(x^2 + 1)^2 = 0 at 1, exactly.
        {"ln(X^2+1) at 1", 1, {T_LN, T_OPEN, T_X, T_SQUARE, T_ADD, '1', T_CLOSE}, "1", "#1"},
        {"ln(X^2+1) at 1, second", 2, {T_LN, T_OPEN, T_X, T_SQUARE, T_ADD, '1', T_CLOSE}, "1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system_state.angle_unit = c.angle_unit;
        system_state.complex_mode = c.complex_mode;
        const Outcome o = derive(c.order, c.text, c.x);
        if (c.expected[0] == 'E') {
            EXPECT_EQ(hex(o.out).substr(0, 5), hex(num(c.expected)).substr(0, 5));
            EXPECT_EQ(o.answer, 0);
            continue;
        }
        ASSERT_FALSE(number_is_error(o.out)) << hex(o.out);
        EXPECT_EQ(o.answer, 1);
        if (c.expected[0] == '#') {
            EXPECT_EQ(hex(o.out), hex(num(c.expected + 1)));
            continue;
        }
        const double want = std::strtod(c.expected, nullptr);
        if (want == 0) {
            EXPECT_EQ(number_compare_stored(o.out, BcdNumber{}), CMP_EQUAL) << hex(o.out);
        } else {
            EXPECT_LE(std::fabs(to_double(o.out) - want), 1e-13 * std::fabs(want))
                << to_double(o.out);
        }
    }
}

// A failed evaluation hands back the error of the value slot, not a derivative slot.
TEST_F(Derivative, FailedEvaluationGivesTheValueError) {
    const std::vector<uint8_t> ln_x = {T_LN, T_X};
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        Outcome o = derive(order, ln_x, "0");
        EXPECT_EQ(hex(o.out).substr(0, 5), hex(num("E3")).substr(0, 5));
        EXPECT_EQ(o.answer, 0);
        o = derive(order, {T_SQRT, T_X}, "-4");
        EXPECT_EQ(hex(o.out).substr(0, 5), hex(num("E17")).substr(0, 5));
        EXPECT_EQ(o.answer, 0);
    }
}

TEST_F(Derivative, SuccessAnswersOneAnErrorDerivativeZero) {
    EXPECT_EQ(derive(1, {T_X, T_SQUARE}, "3").answer, 1);
    EXPECT_EQ(derive(2, {T_X, T_SQUARE}, "3").answer, 1);
    // The evaluation succeeds but the derivative is an error value: 0.
    EXPECT_EQ(derive(1, {T_SQRT, T_X}, "0").answer, 0);
}

// The graph engine's evaluations (low five bits of setup byte 74) take the derivative as plain
// decimal; others keep the exact fraction.
TEST_F(Derivative, GraphEvaluationGivesPlainDecimals) {
    const std::vector<uint8_t> third_x = {T_OPEN, '1', T_FRAC, '3', T_CLOSE, T_X};
    const Outcome exact = derive(1, third_x, "2");
    ASSERT_EQ(exact.answer, 1) << hex(exact.out);
    EXPECT_EQ(number_compare_stored(exact.out, num("0.333333333333333")), CMP_EQUAL);
    EXPECT_EQ(exact.out.bytes[0] & 0x0F, 0x0A);  // the fraction mark

    system_state.graph_eval_mode = 0x01;  // X admitted
    const Outcome plain = derive(1, third_x, "2");
    ASSERT_EQ(plain.answer, 1) << hex(plain.out);
    EXPECT_NE(plain.out.bytes[0] & 0x0F, 0x0A);
    EXPECT_EQ(number_compare_stored(plain.out, num("0.333333333333333")), CMP_EQUAL);
}

// The expression is evaluated with the integral marker: a derivative inside the arguments of
// another marker-carrying function is refused.
TEST_F(Derivative, DerivativeCannotStandInsideAnotherMarkedFunction) {
    std::vector<uint8_t> text = {T_X, T_SQUARE, T_END, T_END};
    const uint8_t* cursor = text.data() + 1;
    uint8_t token[3] = {T_X, 0, 0};
    EvalContext context{};
    context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    const uint8_t integral[3] = {0x8D, 0, 0};
    ASSERT_EQ(eval_opstack_push(context.operators, integral), 1);
    BcdNumber out{};
    EXPECT_EQ(calc_cmd_derivative(num("3"), cursor, context, token, 0, out), 0);
    EXPECT_EQ(hex(out).substr(0, 5), hex(num("E2")).substr(0, 5));
}

TEST_F(Derivative, PointIsStoredIntoXUnlessItIsAnError) {
    CalcValue five{};
    const BcdNumber five_number = num("5");
    std::memcpy(five.bytes, five_number.bytes, 12);
    EXPECT_EQ(mcs_alpha_store(five, T_X), MCS_OK);

    CalcValue x;
    derive(1, {T_X, T_SQUARE}, "E16");
    EXPECT_EQ(mcs_alpha_fetch(x, T_X), MCS_OK);
    EXPECT_EQ(hex(value_real_part(x)), hex(num("5")));

    const Outcome o = derive(1, {T_X, T_SQUARE}, "2");
    EXPECT_EQ(mcs_alpha_fetch(x, T_X), MCS_OK);
    EXPECT_EQ(hex(value_real_part(x)), hex(num("2")));
    EXPECT_EQ(hex(o.out), hex(num("4")));
}

TEST_F(Derivative, RecordTagMustBeAnOrder) {
    for (uint8_t tag : {0, 3}) {
        SCOPED_TRACE(tag);
        std::vector<uint8_t> text = {T_X, T_END};
        const uint8_t* cursor = text.data() + 1;
        uint8_t token[3] = {T_X, 0, 0};
        EvalContext context{};
        EvalOperand record{};
        record.tag = tag;
        EXPECT_EQ(calc_derivative_eval(num("2"), record, cursor, token, context, 0), 0);
        EXPECT_EQ(hex(record.slot[0]).substr(0, 5), hex(num("E3")).substr(0, 5));
    }
}

}  // namespace
