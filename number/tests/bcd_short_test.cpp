// The one-pass add, subtract, multiply and divide on short operands against the general road
// (the digit-serial core routines with one rounding): random pairs that reach every branch,
// and the cases at the edges of the short routines' domain.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "number/core/bcd_core.h"
#include "number/number_checked.h"
#include "number/tests/equivalence_support.h"
#include "testsupport/numbers.h"

namespace {

using equivalence::Op;

std::string describe(Op op, const BcdWorkNumber& s, const BcdWorkNumber& acc,
                     const equivalence::CheckedOutcome& o) {
    return std::string(equivalence::op_name(op)) + " acc " + testnum::hex(&acc, 12) + " s " +
           testnum::hex(&s, 12) + ": checked " + testnum::hex(&o.got, 12) + " short " +
           testnum::hex(&o.direct, 12) + " general " + testnum::hex(&o.want, 12);
}

TEST(ShortOps, RandomPairsMatchTheGeneralRoad) {
    constexpr long kPairs = 4000;
    equivalence::PairSource source(0x5EED0038);
    for (Op op : equivalence::kAllOps) {
        const long taken =
            equivalence::run_checked(op, source, kPairs,
                                     [op](const BcdWorkNumber& s, const BcdWorkNumber& acc,
                                          const equivalence::CheckedOutcome& o) {
                                         ADD_FAILURE() << describe(op, s, acc, o);
                                     });
        // Most pairs must take the short road, or the comparison proves little.
        EXPECT_GT(taken, kPairs * 3 / 4) << equivalence::op_name(op);
    }
}

// The one-pass square root against the general road; the table holds roots whose 16th digit
// is near 5, exact roots and both exponent parities.
TEST(ShortOps, SquareRootsMatchTheGeneralRoad) {
    constexpr long kNumbers = 8000;
    equivalence::PairSource source(0x50A7);
    const long taken = equivalence::run_short_sqrt(
        source, kNumbers,
        [](const BcdWorkNumber& x, const BcdWorkNumber& got, const BcdWorkNumber& want) {
            ADD_FAILURE() << "sqrt " << testnum::hex(&x, 12) << ": short " << testnum::hex(&got, 12)
                          << " general " << testnum::hex(&want, 12);
        });
    EXPECT_GT(taken, kNumbers / 3);
    const struct {
        const char* x;
        const char* root;
    } cases[] = {
        {"2", "1.4142135623731"},
        {"20", "4.47213595499958"},
        {"9.99999999999999", "3.16227766016838"},
        {"99.9999999999999", "9.99999999999999"},
        {"4", "2"},
        {"1E-99", "3.16227766016838E-50"},
        {"1E99", "3.16227766016838E49"},
        {"1.00000000000001", "1"},
        {"1.00000000000002", "1.00000000000001"},
        {"6.25", "2.5"},
    };
    for (const auto& c : cases) {
        BcdWorkNumber x = testnum::work(c.x);
        const equivalence::RootOutcome o = equivalence::compare_short_sqrt(x);
        EXPECT_TRUE(o.took) << c.x;
        EXPECT_EQ(testnum::hex(&o.got, 12), testnum::hex(&o.want, 12)) << c.x;
        BcdWorkNumber expected = testnum::work(c.root);
        EXPECT_EQ(testnum::hex(&o.got, 12), testnum::hex(&expected, 12)) << c.x;
    }
    // Zero, negative numbers and other kinds are left to the general road.
    for (const char* x : {"0", "-4"}) {
        BcdWorkNumber w = testnum::work(x);
        EXPECT_FALSE(bcd_short_sqrt(w)) << x;
    }
}

struct EdgeCase {
    Op op;
    const char* acc;
    const char* s;
    const char* want;  // the rounded result, or "error" for error 3
};

TEST(ShortOps, EdgesOfTheDomainMatchTheGeneralRoad) {
    const EdgeCase cases[] = {
        // Carries: into the head nibble, and by the rounding up to the next power of ten.
        {Op::Add, "9.99999999999999", "9.9999999999999", "19.9999999999999"},
        {Op::Add, "9.99999999999999", "9.99999999999999", "20"},
        {Op::Add, "9.99999999999999", "5E-15", "10"},
        {Op::Add, "9.99999999999999", "4.9E-15", "9.99999999999999"},
        {Op::Add, "1", "1E-22", "1"},
        {Op::Add, "1", "5E-15", "1.00000000000001"},
        // Smaller operand shifted past the guard digits, or exactly onto the last one.
        {Op::Add, "1", "9.99999999999999E-23", "1"},
        {Op::Sub, "1", "9.99999999999999E-23", "1"},
        // Cancellation: the plain difference, and the alternative form's zero.
        {Op::Sub, "1", "1.0000000000001", "-1E-13"},
        {Op::SubAlt, "1", "1.0000000000001", "0"},
        {Op::SubAlt, "1", "0.999999999999", "1E-12"},
        {Op::SubAlt, "1", "0.9999999999999", "0"},
        {Op::Sub, "1", "0.999999999999999", "1E-15"},
        {Op::Add, "-5", "5", "0"},
        {Op::Sub, "1E-984", "9.99999999999999E-985", "1E-999"},
        {Op::Sub, "1E-985", "9.99999999999999E-986", "0"},
        // Differences that borrow from the guard digits before rounding.
        {Op::Sub, "1", "5E-16", "1"},
        {Op::Sub, "1", "5.1E-16", "0.999999999999999"},
        {Op::Sub, "1", "1.5E-15", "0.999999999999999"},
        // Products: ties at the 16th digit, products of ten and more, the rounding carry.
        {Op::Mul, "1.23456789012345", "0.5", "0.617283945061725"},
        {Op::Mul, "1.23456789012345", "5", "6.17283945061725"},
        {Op::Mul, "1.23456789012345", "9.87654321098765", "12.1932631137021"},
        {Op::Mul, "9.99999999999999", "9.99999999999999", "99.9999999999998"},
        {Op::Mul, "3.16227766016838", "3.16227766016838", "10"},
        {Op::Mul, "-2", "3", "-6"},
        {Op::Mul, "-2", "-3", "6"},
        // Exponents at the ends of the working range: the general road decides.
        {Op::Mul, "1E500", "1E499", "1E999"},
        {Op::Mul, "1E500", "1E500", "error"},
        {Op::Mul, "5E-500", "2E-500", "1E-999"},
        {Op::Mul, "2E-500", "2E-500", "0"},
        {Op::Mul, "9.99999999999999E998", "2", "2E999"},
        {Op::Mul, "9.99999999999999E999", "2", "error"},
        // Quotients: one more digit for a smaller dividend, ties, the rounding carry.
        {Op::Div, "1", "3", "0.333333333333333"},
        {Op::Div, "2", "3", "0.666666666666667"},
        {Op::Div, "1", "-3", "-0.333333333333333"},
        {Op::Div, "-1", "-3", "0.333333333333333"},
        {Op::Div, "1", "9.99999999999999", "0.1"},
        {Op::Div, "9.99999999999999", "9.99999999999998", "1"},
        {Op::Div, "1.23456789012345", "2", "0.617283945061725"},
        {Op::Div, "1.23456789012345", "0.2", "6.17283945061725"},
        {Op::Div, "1E-500", "1E500", "0"},
        {Op::Div, "1E500", "1E-500", "error"},
        {Op::Div, "1", "0", "error"},
        {Op::Div, "0", "3", "0"},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(std::string(equivalence::op_name(c.op)) + " " + c.acc + " " + c.s);
        const BcdWorkNumber s = testnum::work(c.s);
        BcdWorkNumber acc = testnum::work(c.acc);
        const equivalence::CheckedOutcome o = equivalence::compare_checked(c.op, s, acc);
        EXPECT_TRUE(o.same) << describe(c.op, s, acc, o);
        const uint16_t code = equivalence::checked(c.op, s, acc);
        if (std::string(c.want) == "error") {
            EXPECT_EQ(code, CALC_ERR_MATH);
        } else {
            EXPECT_EQ(code, CALC_OK);
            EXPECT_EQ(testnum::hex(&acc, 12), testnum::hex(testnum::work(c.want).mant, 12));
        }
    }
}

}  // namespace
