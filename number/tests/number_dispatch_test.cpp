// The number dispatchers and stored-number wrappers: which code reaches which operation, the
// operand orders, error pass-through, refused codes, and the wrappers' own rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "number/exact/exact_ops.h"
#include "number/number_dispatch.h"
#include "number/number_forms.h"
#include "testsupport/numbers.h"

namespace {

using testnum::num;

using testnum::hex;
using testnum::text;

// The plain-decimal value of a stored number (errors stay errors). Results compared by value
// hold whether an operation keeps an exact form or not.
std::string value(const BcdNumber& x) {
    // Unpacking and packing again turns an exact form into a decimal: the fraction 1/2 comes back
    // as 0.5, and its text then equals that of num("0.5"). An error survives the round trip with
    // its code, so expected errors can be compared this way too.
    BcdWorkNumber w;
    number_to_work_a(x, w);
    BcdNumber plain;
    number_from_work(w, plain);
    return text(plain);
}

// Expected results written "#.." are compared byte for byte, all others by value.
void expect_result(const BcdNumber& out, const char* expected) {
    // An expected "#.." string also pins the form: a result of 0.5 fails against HALF, although
    // the two have the same value.
    if (expected[0] == '#') {
        EXPECT_EQ(text(out), text(num(expected)));
    } else {
        // Here the form of the result is left open: 1/2 and 0.5 both match an expected "0.5". The
        // result alone is converted by value(), so the expected string has to be a plain number or
        // an error.
        EXPECT_EQ(value(out), text(num(expected)));
    }
}

// These strings serve both as operands and as expected results. As expected results their leading
// '#' makes expect_result compare bytes, so the operation has to return exactly this form.
constexpr const char* HALF = "#1A 21 A2";                          // the fraction 1/2
constexpr const char* THIRD = "#1A 21 A3";                         // 1/3
constexpr const char* QUARTER = "#1A 21 A4";                       // 1/4
constexpr const char* MINUS_3_4 = "#6A 23 A4";                     // -3/4
constexpr const char* EXACT_PI = "#1C 01";                         // 1·pi
constexpr const char* ROOT2_HALF = "#0B 10 00 00 01 00 02 01 02";  // √2/2

// Results that exact forms could change are pinned with exact results off, where root and pi
// forms are never made.
class NumberDispatch : public ::testing::Test {
  protected:
    // The whole global is copied before a field is changed. In the other order TearDown would put
    // back the test's settings, and later tests in the same process would run with them.
    void SetUp() override {
        saved_ = system_state;
        system_state.exact_results = 0;
        system_state.manual_simplify = 0;
    }
    // Restoring the complete struct also undoes what a test body changes itself, such as the
    // exact_results switch in OpIntExactStepsFollowTheExactResultsSetting.
    void TearDown() override { system_state = saved_; }

  private:
    SystemState saved_{};
};

// Used for both one-operand dispatchers. check_dispatcher reads op and expected by name, so a case
// type passed to it needs these two members; the operands matter just to the run callback.
struct UnaryCase {
    NumOp op;
    const char* x;
    const char* expected;
};

// Operands are kept in written order, so {NUMOP_SUB, "5", "2", "3"} reads 5 - 2 = 3. Each test's
// run callback maps them to the argument order of its dispatcher, and that order differs between
// number_binop and number_binop_b.
struct BinaryCase {
    NumOp op;
    const char* left;
    const char* right;
    const char* expected;
};

// Every code the dispatcher accepts must appear in the table; every other code 0..255 must
// give error 3.
template <typename Case, typename Run>
void check_dispatcher(const std::vector<Case>& cases, const std::set<int>& accepted, Run run,
                      const Case& probe) {
    // Collects the codes that have at least one row; several rows for one code count once.
    std::set<int> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE("op " + std::to_string(c.op));
        covered.insert(c.op);
        expect_result(run(c), c.expected);
    }
    // Set equality works in both directions: an accepted code without a row fails, and so does a
    // row whose code is not in the accepted list. A newly supported code therefore needs a row and
    // an entry in the list.
    EXPECT_EQ(covered, accepted);
    // The second half turns to the codes outside the accepted list and expects error 3 for each,
    // so a code that starts to be handled without being listed here is noticed.
    for (int code = 0; code < 256; ++code) {
        if (accepted.count(code) != 0) continue;
        SCOPED_TRACE("refused op " + std::to_string(code));
        // The probe supplies operands, while its op is overwritten and its expected text is never
        // read. The operands must not be errors, because an error operand is returned before the
        // code is looked at and would hide the refusal.
        Case c = probe;
        c.op = static_cast<NumOp>(code);
        EXPECT_EQ(text(run(c)), text(num("err3")));
    }
}

TEST_F(NumberDispatch, UnopEveryCode) {
    // Rows with the same code cover different paths: the square root has a normal value, a refused
    // negative operand (err17) and a fraction. Expected values carry up to 15 significant digits,
    // so a change in rounding of the last digit shows up.
    const std::vector<UnaryCase> cases = {
        {NUMOP_SQRT, "2", "1.4142135623731"},
        {NUMOP_SQRT, "-1", "err17"},
        {NUMOP_SQRT, HALF, "0.707106781186548"},  // exact operands arrive as plain decimals
        {NUMOP_EXP, "1", "2.71828182845905"},
        {NUMOP_LN, "10", "2.30258509299405"},
        {NUMOP_LN, "0", "err3"},
        {NUMOP_LOG10, "2", "0.301029995663981"},
        {NUMOP_SINH, "1", "1.1752011936438"},
        {NUMOP_COSH, "1", "1.54308063481524"},
        {NUMOP_TANH, "1", "0.761594155955765"},
        {NUMOP_ASINH, "1", "0.881373587019543"},
        {NUMOP_ACOSH, "2", "1.31695789692482"},
        {NUMOP_ATANH, "0.5", "0.549306144334055"},
        {NUMOP_ABS, "-3", "3"},
        {NUMOP_SIGNUM, "-7.5", "-1"},
        {NUMOP_INTG, "-2.3", "-3"},
        {NUMOP_INT, "-2.7", "-2"},
        {NUMOP_FRAC, "-2.5", "-0.5"},
        {NUMOP_POW10, "2", "100"},
        {NUMOP_POW10, "100", "err3"},  // 1E100 does not fit the stored form
        {NUMOP_ROUND_INT, "2.7", "3"},
        {NUMOP_FACTORIAL, "5", "120"},
        {NUMOP_NOT, "5", "0"},
        {NUMOP_CLEAN_TAIL, "0.300000000000001", "0.3"},
        {NUMOP_LN_1P, "1E-10", "9.9999999995E-11"},
        {NUMOP_LOG10_1P, "99", "2"},
        {NUMOP_NEGATE, "4", "-4"},
        {NUMOP_POW10_M1, "1E-10", "2.30258509325914E-10"},
    };
    // Codes are written as numbers, not as NUMOP names, so giving a name a code outside this list
    // makes the coverage check fail.
    const std::set<int> accepted = {11, 12, 13, 14, 21, 22, 23, 24, 25, 26, 27, 28,
                                    29, 30, 31, 33, 34, 35, 43, 44, 46, 47, 50, 64};
    check_dispatcher(
        cases, accepted,
        [](const UnaryCase& c) {
            // number_unop takes the result first, then the code, then the operand; number_unop_b
            // has operand, result, code.
            BcdNumber out{};
            number_unop(out, c.op, num(c.x));
            return out;
        },
        UnaryCase{NUMOP_ADD, "2", ""});
}

TEST_F(NumberDispatch, UnopBEveryCode) {
    // The codes for square root, absolute value, tail cleaning and negation are shared with
    // number_unop; the three conversions are refused there. The √2/2 row shows the rounding order:
    // √2 becomes 1.4142135623731, and half of that is 0.70710678118655, whereas the direct root of
    // 1/2 in the previous test is 0.707106781186548.
    const std::vector<UnaryCase> cases = {
        {NUMOP_SQRT, QUARTER, "0.5"},
        {NUMOP_SQRT, "-4", "err17"},
        {NUMOP_ABS, MINUS_3_4, "0.75"},
        {NUMOP_ABS, HALF, HALF},  // a positive exact form is left as it is
        {NUMOP_CLEAN_TAIL, "2.99999999999999", "3"},
        // Exact forms have no round-off tail, whatever their last digits look like.
        {NUMOP_CLEAN_TAIL, THIRD, THIRD},
        {NUMOP_CLEAN_TAIL, "#0B 10 00 00 01 00 02 99 97", "#0B 10 00 00 01 00 02 99 97"},
        {NUMOP_NEGATE, HALF, "-0.5"},
        {NUMOP_TO_DECIMAL, HALF, "#09 95"},
        {NUMOP_TO_DECIMAL, EXACT_PI, "#10 03 14 15 92 65 35 89 80"},
        {NUMOP_ROOT_PI_TO_DECIMAL, EXACT_PI, "#10 03 14 15 92 65 35 89 80"},
        {NUMOP_ROOT_PI_TO_DECIMAL, ROOT2_HALF, "0.70710678118655"},  // √2 rounded, then halved
        {NUMOP_ROOT_PI_TO_DECIMAL, HALF, HALF},                      // fractions are kept
        {NUMOP_TO_EXACT, "0.142857142857143", "#1A 21 A7"},          // 1/7
        {NUMOP_TO_EXACT, "0.5", HALF},
    };
    // Much shorter than the list for number_unop: a code such as 12, which that dispatcher
    // accepts, has to give error 3 here.
    const std::set<int> accepted = {11, 27, 44, 50, 51, 63, 69};
    check_dispatcher(
        cases, accepted,
        [](const UnaryCase& c) {
            BcdNumber out{};
            number_unop_b(num(c.x), out, c.op);
            return out;
        },
        UnaryCase{NUMOP_ADD, HALF, ""});
}

TEST_F(NumberDispatch, OpIntExactStepsFollowTheExactResultsSetting) {
    // One operand with two expected results, decimal for exact_results 0 and exact for 1. Where
    // both strings are equal the setting must make no difference.
    struct Case {
        NumOp op;
        int32_t unit;
        const char* x;
        const char* decimal;
        const char* exact;
    };
    // The unit numbers can be read off the results: the arcsine of 0.5 is 30 in unit 0 (degrees)
    // and 0.5236 in unit 1 (radians). A multiple of pi can therefore appear in the radian rows,
    // while the same arcsine in degrees is the plain number 30.
    const Case cases[] = {
        {NUMOP_TAN, 0, "15", "0.267949192431123", "#1B 60 01 02 01 00 03 01 01"},  // 2-√3
        {NUMOP_ASIN, 1, "0.5", "0.523598775598299", "#1C 21 A6"},                  // π/6
        {NUMOP_ACOS, 1, "0", "1.5707963267949", "#1C 21 A2"},                      // π/2
        {NUMOP_ASIN, 0, "0.5", "30", "30"},  // degrees stay plain
    };
    for (const Case& c : cases) {
        for (const uint8_t exact : {0, 1}) {
            // Overrides the value set by the fixture, for this call and until the next pass;
            // TearDown restores the original.
            system_state.exact_results = exact;
            BcdNumber out{};
            number_op_int(c.unit, out, c.op, num(c.x));
            // Texts are compared directly instead of through expect_result, which would accept π/6
            // where the decimal 0.523598775598299 is expected. The form is the point of this test.
            EXPECT_EQ(text(out), text(num(exact ? c.exact : c.decimal)))
                << "op " << c.op << " of " << c.x << " exact " << int(exact);
        }
    }
}

// For the trigonometric functions the unit is that of the angle going in, for their inverses that
// of the angle coming out. For the FROM codes the operation names the source unit and this field
// the target: FROM_GRADS of 100 with unit 0 gives 90 degrees.
struct AngleCase {
    NumOp op;
    int32_t unit;
    const char* x;
    const char* expected;
};

TEST_F(NumberDispatch, OpIntEveryCode) {
    // Besides normal values the rows hold the limits: a sine operand that is too large (err16), a
    // unit number outside 0 to 2 (err8), the tangent at its pole (err3) and an arcsine operand
    // just above 1 (err17). Unit 2 divides the circle into 400, so the cosine of 200 is -1.
    const std::vector<AngleCase> cases = {
        {NUMOP_SIN, 0, "30", "0.5"},
        {NUMOP_SIN, 0, "9E9", "err16"},
        {NUMOP_SIN, 3, "1", "err8"},
        {NUMOP_COS, 0, "60", "0.5"},
        {NUMOP_COS, 2, "200", "-1"},
        {NUMOP_TAN, 0, "30", "0.577350269189626"},
        {NUMOP_TAN, 0, "90", "err3"},
        {NUMOP_ASIN, 2, "0.5", "33.3333333333333"},
        {NUMOP_ASIN, 0, "1.0000000000001", "err17"},
        {NUMOP_ACOS, 0, "0", "90"},
        {NUMOP_ATAN, 2, "1", "50"},
        {NUMOP_ATAN, 0, HALF, "26.565051177078"},  // the operand arrives as plain decimal
        {NUMOP_FROM_DEGREES, 1, "180", "3.14159265358979"},
        {NUMOP_FROM_RADIANS, 0, "1", "57.2957795130823"},
        {NUMOP_FROM_GRADS, 0, "100", "90"},
    };
    // Nine codes, again as numbers. The loops below do the same job as check_dispatcher, with the
    // unit added to the failure message.
    const std::set<int> accepted = {15, 16, 17, 18, 19, 20, 38, 39, 40};
    std::set<int> covered;
    for (const AngleCase& c : cases) {
        SCOPED_TRACE("op " + std::to_string(c.op) + " unit " + std::to_string(c.unit));
        covered.insert(c.op);
        BcdNumber out{};
        number_op_int(c.unit, out, c.op, num(c.x));
        expect_result(out, c.expected);
    }
    EXPECT_EQ(covered, accepted);
    for (int code = 0; code < 256; ++code) {
        if (accepted.count(code) != 0) continue;
        SCOPED_TRACE("refused op " + std::to_string(code));
        BcdNumber out{};
        // The operand 0.5 lies in the domain of the arcsine and arccosine and away from the poles
        // of the tangent, so error 3 can be put down to the refused code.
        number_op_int(0, out, static_cast<NumOp>(code), num("0.5"));
        EXPECT_EQ(text(out), text(num("err3")));
    }
}

// Each relation is checked on (1, 2), (2, 2) and (2, 1): the three answers tell all six apart.
void add_relation_cases(std::vector<BinaryCase>& cases) {
    // The pair order fixes the meaning of the answers column: index 0 is left smaller, 1 equal, 2
    // left larger. NUMOP_LE with {1, 1, 0} thus holds for 1 and 2 and for 2 and 2, but not for 2
    // and 1.
    const char* const pairs[3][2] = {{"1", "2"}, {"2", "2"}, {"2", "1"}};
    const struct {
        NumOp op;
        const char* answers[3];
    } relations[] = {
        {NUMOP_EQ, {"0", "1", "0"}}, {NUMOP_NE, {"1", "0", "1"}}, {NUMOP_LT, {"1", "0", "0"}},
        {NUMOP_GT, {"0", "0", "1"}}, {NUMOP_LE, {"1", "1", "0"}}, {NUMOP_GE, {"0", "1", "1"}},
    };
    for (const auto& r : relations) {
        // The first number of a pair goes in as the left operand. A dispatcher that swapped its
        // operands would answer 0 for 1 < 2 and fail, while the symmetric codes EQ and NE could
        // not reveal it.
        for (int i = 0; i < 3; ++i) cases.push_back({r.op, pairs[i][0], pairs[i][1], r.answers[i]});
    }
}

// Cases that both binary dispatchers give alike.
std::vector<BinaryCase> common_binary_cases() {
    // SUB and SUB_ALT differ when nearly equal numbers cancel: 1 - 0.9999999999999 stays 1E-13
    // with the first and becomes 0 with the second. Remainder and integer division round
    // differently: -17 / 5 = -3.4 goes down to -4, leaving -17 + 20 = 3, while -7 / 2 = -3.5 is
    // cut to -3. A remainder must not be rebuilt from the INT_DIV quotient.
    std::vector<BinaryCase> cases = {
        {NUMOP_ADD, "5", "2", "7"},
        {NUMOP_ADD, "9.99999999999999E99", "1E99", "err3"},  // beyond the stored range
        {NUMOP_SUB, "5", "2", "3"},
        {NUMOP_SUB, "1", "0.9999999999999", "1E-13"},
        {NUMOP_MUL, "5", "2", "10"},
        {NUMOP_MUL, "1E-99", "0.1", "0"},  // underflow to zero
        {NUMOP_DIV, "5", "2", "2.5"},
        {NUMOP_DIV, "1", "0", "err3"},
        {NUMOP_POW, "5", "2", "25"},
        {NUMOP_POW, "2", "10", "1024"},
        {NUMOP_POW, "-2", "3", "-8"},
        {NUMOP_POW, "2", "-1", "0.5"},
        {NUMOP_POW, "1.1", "3", "1.331"},
        {NUMOP_POW, "1.21260364364294", "3", "1.78302160924847"},  // x·x·x, rounded twice
        {NUMOP_POW, "0", "0", "err3"},
        {NUMOP_EQ, "1", "1.0000000000001", "1"},  // the relations use the cancellation rule
        {NUMOP_NPR, "10", "3", "720"},
        {NUMOP_NPR, "3", "10", "err76"},
        {NUMOP_NCR, "10", "3", "120"},
        {NUMOP_AND, "1", "1", "1"},
        {NUMOP_AND, "1", "0", "0"},
        {NUMOP_OR, "1", "0", "1"},
        {NUMOP_OR, "1", "1", "1"},
        {NUMOP_XOR, "1", "1", "0"},
        {NUMOP_XOR, "1", "0", "1"},
        {NUMOP_RMDR, "17", "5", "2"},
        {NUMOP_RMDR, "-17", "5", "3"},
        {NUMOP_ADD_ALT, "1", "-0.9999999999999", "0"},
        {NUMOP_SUB_ALT, "1", "0.9999999999999", "0"},
        {NUMOP_SUB_ALT, "5", "2", "3"},
        {NUMOP_INT_DIV, "7", "2", "3"},
        {NUMOP_INT_DIV, "-7", "2", "-3"},
        {NUMOP_INT_DIV, "7", "0", "err3"},
    };
    // Appends eighteen rows, six relations on three pairs, for both binary dispatchers. The EQ row
    // above stays separate because it tests near-equality.
    add_relation_cases(cases);
    return cases;
}

TEST_F(NumberDispatch, BinopEveryCode) {
    std::vector<BinaryCase> cases = common_binary_cases();
    // A negative base with a decimal close to 1/3 is an error for NUMOP_POW. The real cube root of
    // -8 is reached through NUMOP_POW_NEGATIVE_BASE with the fraction 1/3, in the next test.
    cases.push_back({NUMOP_POW, "-8", "0.333333333333333", "err17"});
    cases.push_back({NUMOP_ADD, HALF, THIRD, "0.833333333333333"});
    // The list for number_binop_b is this one plus 32 and 65, the codes for making a fraction and
    // for the power of a negative base. This dispatcher has to refuse both.
    const std::set<int> accepted = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                    10, 36, 37, 41, 42, 45, 48, 49, 68, 70};
    check_dispatcher(
        cases, accepted,
        [](const BinaryCase& c) {
            BcdNumber out{};
            // The right operand comes first and the left one last. Reversing them by mistake turns
            // 5 - 2 into -3 and fails the SUB row; the ADD and MUL rows would still pass.
            number_binop(num(c.right), out, c.op, num(c.left));
            return out;
        },
        BinaryCase{NUMOP_ADD, "5", "2", ""});
}

TEST_F(NumberDispatch, BinopBEveryCode) {
    std::vector<BinaryCase> cases = common_binary_cases();
    // Rows that mix exact and plain operands, or use the two codes number_binop refuses. With
    // exact results off, 2 over 4 is expected as 0.5 by value, so the rows do not depend on
    // whether a fraction is kept. A zero denominator gives err3.
    const std::vector<BinaryCase> exact_cases = {
        {NUMOP_ADD, HALF, THIRD, "0.833333333333333"},
        {NUMOP_ADD_ALT, HALF, "0.5", "1"},
        {NUMOP_MUL, HALF, "4", "2"},
        {NUMOP_DIV, "5", HALF, "10"},
        {NUMOP_FRACTION, "1", "3", "0.333333333333333"},
        {NUMOP_FRACTION, "2", "4", "0.5"},
        {NUMOP_FRACTION, HALF, "0", "err3"},
        {NUMOP_EQ, HALF, "0.5", "1"},
        {NUMOP_NCR, "4", HALF, "err64"},
        // The real odd root of a negative base, and the even root it refuses.
        {NUMOP_POW_NEGATIVE_BASE, "-8", THIRD, "-2"},
        {NUMOP_POW_NEGATIVE_BASE, "-8", "0.5", "err17"},
    };
    cases.insert(cases.end(), exact_cases.begin(), exact_cases.end());
    const std::set<int> accepted = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                    32, 36, 37, 41, 42, 45, 48, 49, 65, 68, 70};
    check_dispatcher(
        cases, accepted,
        [](const BinaryCase& c) {
            BcdNumber out{};
            // The operands are in written order here, left before right, unlike number_binop.
            number_binop_b(num(c.left), num(c.right), out, c.op);
            return out;
        },
        BinaryCase{NUMOP_ADD, "5", "2", ""});
}

// The first error operand wins, left before right, and it is copied before the code is
// looked at.
TEST_F(NumberDispatch, ErrorOperandsPassThrough) {
    using Binary = void (*)(const BcdNumber& left, const BcdNumber& right, BcdNumber& out, NumOp);
    // The lambda brings number_binop into the argument order of number_binop_b, so both run
    // through the same rows. It captures nothing, which is what lets it convert to the plain
    // function pointer.
    const struct {
        const char* name;
        Binary run;
    } binaries[] = {
        {"binop", [](const BcdNumber& l, const BcdNumber& r, BcdNumber& out,
                     NumOp op) { number_binop(r, out, op, l); }},
        {"binop_b", number_binop_b},
    };
    // Code 99 is refused by both dispatchers, so getting err17 back and not err3 proves that the
    // operands are examined before the code. In the division row err1 must win over the error that
    // the zero divisor would cause.
    const struct {
        const char* left;
        const char* right;
        NumOp op;
        const char* expected;
    } binary_cases[] = {
        {"err17", "err16", NUMOP_ADD, "err17"},
        {"1", "err16", NUMOP_ADD, "err16"},
        {"err17", "2", NUMOP_ADD, "err17"},
        {"err17", "err16", static_cast<NumOp>(99), "err17"},
        {"1", "err16", static_cast<NumOp>(99), "err16"},
        {"err1", "0", NUMOP_DIV, "err1"},
    };
    for (const auto& b : binaries) {
        for (const auto& c : binary_cases) {
            SCOPED_TRACE(std::string(b.name) + " " + c.left + " op " + std::to_string(c.op) + " " +
                         c.right);
            // The result starts as an ordinary number, so a dispatcher that returned without
            // writing it would leave 7 and fail.
            BcdNumber out = num("7");
            b.run(num(c.left), num(c.right), out, c.op);
            EXPECT_EQ(text(out), text(num(c.expected)));
        }
    }

    using Unary = void (*)(const BcdNumber& x, BcdNumber& out, NumOp);
    // Each entry pairs a dispatcher with a code it accepts. The lambdas adapt number_unop and
    // number_op_int, whose result parameter precedes the operand, to the order of number_unop_b.
    const struct {
        const char* name;
        Unary run;
        NumOp op;
    } unaries[] = {
        {"unop", [](const BcdNumber& x, BcdNumber& out, NumOp op) { number_unop(out, op, x); },
         NUMOP_SQRT},
        {"unop_b", number_unop_b, NUMOP_TO_DECIMAL},
        {"op_int",
         [](const BcdNumber& x, BcdNumber& out, NumOp op) { number_op_int(0, out, op, x); },
         NUMOP_SIN},
    };
    for (const auto& u : unaries) {
        // The accepted code and the refused 99 must both hand back the operand's error unchanged.
        for (const NumOp op : {u.op, static_cast<NumOp>(99)}) {
            SCOPED_TRACE(std::string(u.name) + " op " + std::to_string(op));
            BcdNumber out = num("7");
            u.run(num("err17"), out, op);
            EXPECT_EQ(text(out), text(num("err17")));
        }
    }
}

TEST_F(NumberDispatch, ResultMayShareStorageWithAnOperand) {
    // One variable runs through a chain in which each result is the next operand: 5, 3, 9, -7,
    // -14, 14, -14. A dispatcher that wrote to its result before it had finished reading the
    // operands would break a step, and the steps after it.
    BcdNumber x = num("5");
    const BcdNumber two = num("2");
    number_binop(two, x, NUMOP_SUB, x);  // x = x - 2
    EXPECT_EQ(text(x), text(num("3")));
    // Both operands and the result are the same object, the strictest case of sharing.
    number_binop(x, x, NUMOP_MUL, x);  // x = x × x
    EXPECT_EQ(text(x), text(num("9")));
    // Now the result shares storage with the right operand: 2 - 9 = -7. The earlier subtraction
    // shared it with the left one.
    number_binop_b(two, x, x, NUMOP_SUB);  // x = 2 - x
    EXPECT_EQ(text(x), text(num("-7")));
    number_binop_b(x, x, x, NUMOP_ADD);  // x = x + x
    EXPECT_EQ(text(x), text(num("-14")));
    number_unop(x, NUMOP_ABS, x);
    EXPECT_EQ(text(x), text(num("14")));
    number_unop_b(x, x, NUMOP_NEGATE);
    EXPECT_EQ(text(x), text(num("-14")));
    // Starts afresh with an angle whose sine is a short exact decimal, in unit 0, degrees.
    x = num("30");
    number_op_int(0, x, NUMOP_SIN, x);
    EXPECT_EQ(text(x), text(num("0.5")));
}

TEST_F(NumberDispatch, CompareOpIsExactAndNeverWrites) {
    // Three answers are possible: 1 the relation holds, 0 it does not, -1 it cannot be decided.
    // Callers have to test for -1 separately, since it counts as true in a plain condition. The
    // near-equal pair that NUMOP_EQ accepts in the dispatchers is unequal here.
    const struct {
        const char* left;
        const char* right;
        NumOp code;
        int expected;
    } cases[] = {
        {"1", "2", NUMOP_LT, 1},
        {"1", "1.0000000000001", NUMOP_EQ, 0},  // no cancellation rule here
        {"1", "1.0000000000001", NUMOP_LT, 1},
        {HALF, "0.5", NUMOP_EQ, 1},
        {"-3", "-3", NUMOP_GE, 1},
        {"err16", "1", NUMOP_EQ, -1},
        {"1", "err16", NUMOP_EQ, -1},
        {"#90 01", "1", NUMOP_LT, -1},  // complex
        {"1", "#90 01", NUMOP_LT, -1},
        {"1", "2", NUMOP_SUB, -1},         // not a relational code
        {"1", "2", NUMOP_SQRT, -1},        // nor this
        {"#1A 21 20", "2", NUMOP_LT, -1},  // a fraction without separator cannot be read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " op " + std::to_string(c.code) + " " + c.right);
        const BcdNumber left = num(c.left);
        const BcdNumber right = num(c.right);
        // As with number_binop, the right operand is passed first; the LT rows would expose a
        // swap.
        EXPECT_EQ(number_compare_op(right, left, c.code), c.expected);
        // Both operands are checked after the call, also in the rows that return -1, so an error
        // or unreadable operand must not be changed or normalised either.
        EXPECT_EQ(text(left), text(num(c.left)));
        EXPECT_EQ(text(right), text(num(c.right)));
    }
}

TEST_F(NumberDispatch, ArithmeticCallbacks) {
    using Callback = void (*)(const BcdNumber&, const BcdNumber&, BcdNumber&);
    // The callbacks take left, right, result. The subtraction that leaves 1E-13 shows that
    // number_sub_cb follows NUMOP_SUB and not NUMOP_SUB_ALT, which would give 0. Where both
    // operands are errors the left one is returned.
    const struct {
        const char* name;
        Callback cb;
        const char* a;
        const char* b;
        const char* expected;
    } cases[] = {
        {"add", number_add_cb, "5", "2", "7"},
        {"add", number_add_cb, "err16", "err17", "err16"},
        {"sub", number_sub_cb, "5", "2", "3"},
        {"sub", number_sub_cb, "1", "0.9999999999999", "1E-13"},
        {"sub", number_sub_cb, "1", "err17", "err17"},
        {"add_b", number_add_b_cb, HALF, THIRD, "0.833333333333333"},
        {"add_b", number_add_b_cb, "err16", "err17", "err16"},
        {"sub_b", number_sub_b_cb, "5", "2", "3"},
        {"sub_b", number_sub_b_cb, HALF, "err17", "err17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.a + " " + c.b);
        BcdNumber out{};
        c.cb(num(c.a), num(c.b), out);
        expect_result(out, c.expected);
    }
}

TEST_F(NumberDispatch, ComparisonCallbacks) {
    using Callback = RelationResult (*)(const BcdNumber&, const BcdNumber&);
    const struct {
        const char* name;
        Callback cb;
        // The last column has to be -1 for every callback: an error operand gives no answer, which
        // differs from 0, the relation being false.
        int answers[4];  // (1, 2), (2, 2), (2, 1), (error, 1)
    } cases[] = {
        {"lt", number_lt_cb, {1, 0, 0, -1}},
        {"gt", number_gt_cb, {0, 0, 1, -1}},
        {"le", number_le_cb, {1, 1, 0, -1}},
        {"ge", number_ge_cb, {0, 1, 1, -1}},
    };
    const char* const pairs[4][2] = {{"1", "2"}, {"2", "2"}, {"2", "1"}, {"err3", "1"}};
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::string(c.name) + " " + pairs[i][0] + " " + pairs[i][1]);
            EXPECT_EQ(c.cb(num(pairs[i][0]), num(pairs[i][1])), c.answers[i]);
        }
    }
}

TEST_F(NumberDispatch, SignAndThreeWayComparison) {
    // The sign is taken from the value, whatever the form: the fraction -3/4 is negative, and
    // 5E-99 still counts as positive although it lies close to the lower end of the stored range.
    // An error has its own answer and does not pass for zero.
    EXPECT_EQ(number_sign_stored(num("0")), CMP_EQUAL);
    EXPECT_EQ(number_sign_stored(num("-5")), CMP_LESS);
    EXPECT_EQ(number_sign_stored(num("5E-99")), CMP_GREATER);
    EXPECT_EQ(number_sign_stored(num(MINUS_3_4)), CMP_LESS);
    EXPECT_EQ(number_sign_stored(num("err3")), CMP_NOT_COMPARABLE);

    // The two functions agree on readable numbers and part on errors. number_compare_tri answers
    // -1, which cannot be told from "less", so a caller that cares has to check for errors
    // beforehand; number_sort_compare answers 1 whichever side the error is on.
    const struct {
        const char* a;
        const char* b;
        int tri;
        int sort;
    } cases[] = {
        {"3", "2", 1, 1},    {"2", "3", -1, -1},   {"2", "2", 0, 0},
        {HALF, "0.5", 0, 0}, {"err3", "1", -1, 1}, {"1", "err3", -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(number_compare_tri(num(c.a), num(c.b)), c.tri);
        EXPECT_EQ(number_sort_compare(num(c.a), num(c.b)), c.sort);
    }
}

TEST_F(NumberDispatch, IntegerFunctionWrappers) {
    // The greatest common divisor ignores signs (-12 and 18 give 6) and takes 0 with 5 as 5,
    // whereas the least common multiple refuses a negative operand with err16. A non-integer gives
    // err64.
    const struct {
        const char* name;
        const char* a;
        const char* b;
        const char* expected;
    } cases[] = {
        {"gcd", "-12", "18", "6"},      {"gcd", "0", "5", "5"},
        {"gcd", "2.5", "5", "err64"},   {"gcd", "err17", "err16", "err17"},
        {"gcd", "4", "err16", "err16"}, {"lcm", "4", "6", "12"},
        {"lcm", "-4", "6", "err16"},    {"lcm", "err17", "err16", "err17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + c.a + ", " + c.b + ")");
        BcdNumber out{};
        // The name in the row selects the function, and anything other than "gcd" runs
        // number_lcm_stored, so a misspelt name would silently test the wrong one.
        if (std::string(c.name) == "gcd") {
            number_gcd_stored(out, num(c.a), num(c.b));
        } else {
            number_lcm_stored(out, num(c.a), num(c.b));
        }
        EXPECT_EQ(text(out), text(num(c.expected)));
    }

    // a^b mod c; error operands in argument order.
    const struct {
        const char* a;
        const char* b;
        const char* c;
        const char* expected;
    } mod_exp_cases[] = {
        {"2", "10", "1000", "24"},
        {"5", "0", "1", "0"},
        {"0", "0", "7", "err16"},
        {"99999", "2", "1000000", "800001"},
        {"err17", "err16", "err8", "err17"},
        {"2", "err16", "err8", "err16"},
        {"2", "3", "err8", "err8"},
    };
    for (const auto& c : mod_exp_cases) {
        SCOPED_TRACE(std::string("mod_exp(") + c.a + ", " + c.b + ", " + c.c + ")");
        BcdNumber out{};
        number_mod_exp_stored(out, num(c.a), num(c.b), num(c.c));
        EXPECT_EQ(text(out), text(num(c.expected)));
    }
}

TEST_F(NumberDispatch, Atan2Wrapper) {
    // The signs of both coordinates decide the quadrant: y = -1 with x = -1 gives -135, although
    // their quotient is 1, the same as for 45 degrees. With both at zero there is no direction,
    // hence err3.
    const struct {
        const char* y;
        const char* x;
        int32_t unit;
        const char* expected;
    } cases[] = {
        {"0", "-1", 0, "180"},
        {"-2", "0", 0, "-90"},
        {"-1", "-1", 0, "-135"},
        {"1", "1", 1, "0.78539816339745"},
        {"1", "1", 2, "50"},
        {"0", "0", 0, "err3"},
        {"err16", "err17", 0, "err17"},  // x is checked first
        {"err16", "1", 0, "err16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("atan2 y ") + c.y + " x " + c.x);
        BcdNumber out{};
        // The argument order is y, result, x, unit, while errors are looked for in x first.
        // Exchanging the coordinates would turn the first row from 180 into -90.
        number_atan2_stored(num(c.y), out, num(c.x), c.unit);
        EXPECT_EQ(text(out), text(num(c.expected)));
    }
}

TEST_F(NumberDispatch, ExponentRoundingAndScaling) {
    // The exponent is the power of ten of the leading digit: 1234 = 1.234E3 gives 3, and the
    // fraction 1/2 = 5E-1 gives -1. Zero gives 0, the same as 1 would, so it needs its own check.
    // Errors give -100, just below the smallest exponent of a stored number, -99.
    EXPECT_EQ(number_exponent_stored(num("1.5E-99")), -99);
    EXPECT_EQ(number_exponent_stored(num("9.9E99")), 99);
    EXPECT_EQ(number_exponent_stored(num("1234")), 3);
    EXPECT_EQ(number_exponent_stored(num("0")), 0);
    EXPECT_EQ(number_exponent_stored(num(HALF)), -1);
    EXPECT_EQ(number_exponent_stored(num("err3")), -100);

    // In the first two rows the count is one more than the digits that remain: 1.23 with 2 leaves
    // 1, and 6.5 with 1 keeps no digit and leaves just the carry, 10. A count of 16 is refused
    // with err16, but an error operand takes precedence.
    const struct {
        const char* x;
        int32_t n;
        const char* expected;
    } rounding[] = {
        {"1.23", 2, "1"},
        {"6.5", 1, "10"},
        {"1.23", 16, "err16"},
        {"err17", 16, "err17"},
    };
    for (const auto& c : rounding) {
        SCOPED_TRACE(std::string("round ") + c.x + " count " + std::to_string(c.n));
        BcdNumber out{};
        number_round_digits_stored(num(c.x), c.n, out);
        EXPECT_EQ(text(out), text(num(c.expected)));
    }

    // Scaling shifts the exponent by n. Passing the upper end of the range is an error, 5E99 times
    // 10 giving err3, while falling below the lower end quietly gives 0.
    const struct {
        const char* x;
        int16_t n;
        const char* expected;
    } scaling[] = {
        {"1.5", 3, "1500"}, {"1.5", -3, "0.0015"}, {"5E99", 1, "err3"},
        {"1", -200, "0"},   {"err17", 1, "err17"},
    };
    for (const auto& c : scaling) {
        SCOPED_TRACE(std::string("scale ") + c.x + " by " + std::to_string(c.n));
        BcdNumber out{};
        number_scale10_stored(out, num(c.x), c.n);
        EXPECT_EQ(text(out), text(num(c.expected)));
    }
}

TEST_F(NumberDispatch, RoundFix) {
    // Here n counts decimal places, from 0 to 10; 11 gives err16. A half is rounded away from zero
    // on both sides, 2.345 to 2.35 and -2.345 to -2.35. Since n is unsigned, a caller's -1 arrives
    // as 0xFFFFFFFF and must be refused like other large counts.
    const struct {
        uint32_t n;
        const char* x;
        const char* expected;
    } cases[] = {
        {2, "2.345", "2.35"},
        {2, "-2.345", "-2.35"},
        {0, "0.4", "0"},
        {0, "0.6", "1"},  // no digit kept, only the carry of the rounding
        {0, "1E-5", "0"},
        {10, THIRD, "0.3333333333"},  // ten significant digits
        {3, "123456.78949", "123456.789"},
        {5, "1.23456789012345E12", "1.23456789012345E12"},  // more places than digits
        {11, "1", "err16"},
        {0xFFFFFFFF, "1", "err16"},
        {11, "err17", "err17"},
        {2, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("fix ") + std::to_string(c.n) + " of " + c.x);
        // Starting from 7 shows that the result is really written, also for zero and for errors.
        BcdNumber out = num("7");
        number_round_fix(c.n, out, num(c.x));
        EXPECT_EQ(text(out), text(num(c.expected)));
    }
    // The result may be the operand itself, as with the dispatchers.
    BcdNumber x = num("2.345");
    number_round_fix(2, x, x);
    EXPECT_EQ(text(x), text(num("2.35")));
}

// Error operands come first, the base before the exponent.
TEST_F(NumberDispatch, WrappersPassErrorOperandsFirst) {
    // The order is base, result, exponent. The last call with a readable exponent gives the same
    // -2 as NUMOP_POW_NEGATIVE_BASE does for -8 and 1/3.
    BcdNumber out{};
    number_op65_stored(num("err17"), out, num("err16"));
    EXPECT_EQ(text(out), text(num("err17")));
    number_op65_stored(num("-8"), out, num("err16"));
    EXPECT_EQ(text(out), text(num("err16")));
    number_op65_stored(num("-8"), out, num(THIRD));
    EXPECT_EQ(text(out), text(num("-2")));
    // The operand is an error, so the conversion between the two unit codes is not itself tested,
    // just that err17 comes back.
    number_unit_convert_stored(out, num("err17"), 0xB7, 0xB3);
    EXPECT_EQ(text(out), text(num("err17")));
}

// --- Steps on unpacked fractions ------------------------------------------------------------

FractionParts parts(int32_t sign, const char* integer, const char* numerator,
                    const char* denominator) {
    // The sign of the whole fraction is a field of its own, separate from the signs the three
    // parts may carry; the steps below move a minus between the two places.
    return FractionParts{sign, testnum::work(integer), testnum::work(numerator),
                         testnum::work(denominator)};
}

// Joins sign, integer, numerator and denominator into one string, so a single comparison covers
// the whole fraction and a failure prints it in full.
std::string parts_text(const FractionParts& p) {
    return std::to_string(p.sign) + " | " + testnum::text(p.integer) + " | " +
           testnum::text(p.numerator) + " | " + testnum::text(p.denominator);
}

using FractionStep = uint16_t (*)(FractionParts&);

TEST(NumberDispatchFractionSteps, ImproperMixedAndSigns) {
    // fraction_parts_normalize_signs returns nothing, so it is wrapped to fit FractionStep; the 0
    // returned here is not a result of the step.
    const auto normalize = [](FractionParts& p) -> uint16_t {
        fraction_parts_normalize_signs(p);
        return 0;
    };
    // Going improper moves the sign into the numerator: -2 1/3 becomes -(2·3 + 1) = -7 over 3,
    // with sign 1 and integer 0. Going mixed adds the whole part to an existing integer and
    // reduces the rest: 1 6/4 becomes 2 2/4 and then 2 1/2, and 4/4 becomes 1 with 0/1 left over.
    const struct {
        const char* name;
        FractionStep step;
        FractionParts in;
        FractionParts out;
        uint16_t code;
    } cases[] = {
        {"improper -2 1/3", fraction_parts_to_improper, parts(-1, "2", "1", "3"),
         parts(1, "0", "-7", "3"), 0},
        {"improper 5/4", fraction_parts_to_improper, parts(1, "0", "5", "4"),
         parts(1, "0", "5", "4"), 0},
        {"signs -1/-2", normalize, parts(1, "0", "-1", "-2"), parts(1, "0", "1", "2"), 0},
        {"signs -1/2", normalize, parts(1, "0", "-1", "2"), parts(-1, "0", "1", "2"), 0},
        {"signs 1 -1/2", normalize, parts(1, "1", "-1", "2"), parts(1, "1", "1", "2"), 0},
        {"mixed 7/3", fraction_parts_to_mixed, parts(1, "0", "7", "3"), parts(1, "2", "1", "3"), 0},
        {"mixed 1 6/4", fraction_parts_to_mixed, parts(-1, "1", "6", "4"), parts(-1, "2", "1", "2"),
         0},
        {"mixed 4/4", fraction_parts_to_mixed, parts(1, "0", "4", "4"), parts(1, "1", "0", "1"), 0},
        {"mixed 2/4", fraction_parts_to_mixed, parts(1, "0", "2", "4"), parts(1, "0", "1", "2"), 0},
        {"mixed -2/4", fraction_parts_to_mixed, parts(1, "0", "-2", "4"), parts(1, "0", "-2", "4"),
         0},  // a negative numerator is not reduced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The steps work in place, so each runs on a copy and the table keeps its input.
        FractionParts p = c.in;
        EXPECT_EQ(c.step(p), c.code);
        EXPECT_EQ(parts_text(p), parts_text(c.out));
    }
}

TEST(NumberDispatchFractionSteps, Reduce) {
    // Reducing divides by the common divisor and leaves the denominator positive: 6/-8 becomes
    // -3/4, and -4/-6 becomes 2/3. Zero is brought to 0/1, and 7/3 stays improper because no whole
    // part is split off.
    const struct {
        const char* n;
        const char* d;
        const char* n_out;
        const char* d_out;
        uint16_t code;
    } cases[] = {
        {"6", "-8", "-3", "4", 0},
        {"-4", "-6", "2", "3", 0},
        {"0", "5", "0", "1", 0},
        {"7", "3", "7", "3", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.n) + "/" + c.d);
        BcdWorkNumber n = testnum::work(c.n);
        BcdWorkNumber d = testnum::work(c.d);
        EXPECT_EQ(fraction_reduce(n, d), c.code);
        EXPECT_EQ(testnum::text(n), testnum::text(testnum::work(c.n_out)));
        EXPECT_EQ(testnum::text(d), testnum::text(testnum::work(c.d_out)));
    }
    // A non-integer part is reported twice, as the return code and as an error stored in the
    // numerator, so a caller that carries on with n still carries the error.
    BcdWorkNumber n = testnum::work("2.5");
    BcdWorkNumber d = testnum::work("5");
    EXPECT_EQ(fraction_reduce(n, d), CALC_ERR_NOT_INTEGER);
    EXPECT_EQ(bcd_error_code(n), CALC_ERR_NOT_INTEGER);
}

}  // namespace
