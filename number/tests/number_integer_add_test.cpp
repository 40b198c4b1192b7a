// Small whole numbers added in the stored form: every result must be the byte image that the
// dispatchers give for the same operands through the working form, in both forms and with
// exact results on and off, and every operand outside the small range must be refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_integer_add.h"
#include "testsupport/numbers.h"

namespace {

using testnum::hex;
using testnum::num;
using testnum::text;

// Which of the sum and the difference the shortcut took.
struct Taken {
    bool sum;
    bool difference;
};

// Compares the shortcut with the general path for one pair, for + and -.
Taken expect_same_as_dispatch(const BcdNumber& left, const BcdNumber& right) {
    Taken taken{};
    for (const bool subtract : {false, true}) {
        BcdNumber fast{};
        const bool applied = number_add_small_integers(left, right, subtract, fast);
        (subtract ? taken.difference : taken.sum) = applied;
        if (!applied) continue;
        const NumOp plain = subtract ? NUMOP_SUB : NUMOP_ADD;
        const NumOp alternative = subtract ? NUMOP_SUB_ALT : NUMOP_ADD_ALT;
        for (const uint8_t exact : {uint8_t{0}, uint8_t{1}}) {
            const SetupOverride setting(&SystemState::exact_results, exact);
            for (const NumOp op : {plain, alternative}) {
                BcdNumber a{};
                number_binop(right, a, op, left);
                BcdNumber b{};
                number_binop_b(left, right, b, op);
                EXPECT_EQ(text(fast), text(a)) << "form A, code " << op << ", exact " << +exact;
                EXPECT_EQ(text(fast), text(b)) << "form B, code " << op << ", exact " << +exact;
            }
        }
        BcdNumber cleaned{};
        number_unop(cleaned, NUMOP_CLEAN_TAIL, fast);
        EXPECT_EQ(text(cleaned), text(fast)) << "a result with a round-off tail";
    }
    return taken;
}

TEST(NumberIntegerAdd, AgreesWithTheDispatchersOrStandsAside) {
    BcdNumber half{};
    {
        const SetupOverride exact(&SystemState::exact_results, 1);
        number_binop_b(num("1"), num("2"), half, NUMOP_DIV);  // the fraction 1/2
    }
    BcdNumber root_two{};
    {
        const SetupOverride exact(&SystemState::exact_results, 1);
        number_unop_b(num("2"), root_two, NUMOP_SQRT);
    }
    struct Case {
        BcdNumber left;
        BcdNumber right;
        bool sum;  // whether the shortcut takes left + right
        bool difference;
    };
    const Case cases[] = {
        {num("1"), num("1"), true, false},  // a zero result: the general path
        {num("50005000"), num("10000"), true, true},
        {num("-7"), num("3"), true, true},
        {num("7"), num("-7"), false, true},
        {num("9999999999999"), num("1"), false, true},  // 10^13: beyond the small range
        {num("9999999999999"), num("-9999999999998"), true, false},  // the cancellation edge
        {num("-9999999999999"), num("-1"), false, true},
        {num("4999999999999"), num("4999999999999"), true, false},
        {num("10000000000000"), num("-1"), false, false},  // an operand of 10^13
        {num("1E12"), num("1E12"), true, false},
        {num("2.5"), num("1"), false, false},
        {num("1"), num("0.5"), false, false},
        {num("123456789012.5"), num("1"), false, false},
        {num("0"), num("1"), false, false},
        {num("1"), testnum::stored_error(3), false, false},
        {half, num("1"), false, false},
        {num("1"), root_two, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.left) + " and " + text(c.right));
        const Taken taken = expect_same_as_dispatch(c.left, c.right);
        EXPECT_EQ(taken.sum, c.sum);
        EXPECT_EQ(taken.difference, c.difference);
    }
}

TEST(NumberIntegerAdd, RandomWholeNumbersOfEveryLengthAgree) {
    std::mt19937_64 random(20261228);
    int applied = 0;
    constexpr int kSweepPairs = 4000;
    for (int i = 0; i < kSweepPairs; ++i) {
        int64_t operands[2] = {};
        for (int64_t& n : operands) {
            const int digits = 1 + static_cast<int>(random() % 14);  // 14 digits are refused
            int64_t limit = 1;
            for (int d = 0; d < digits; ++d) limit *= 10;
            n = static_cast<int64_t>(random() % static_cast<uint64_t>(limit));
            if (random() % 2 != 0) n = -n;
        }
        const BcdNumber left = num(std::to_string(operands[0]).c_str());
        const BcdNumber right = num(std::to_string(operands[1]).c_str());
        SCOPED_TRACE(std::to_string(operands[0]) + " and " + std::to_string(operands[1]));
        const Taken taken = expect_same_as_dispatch(left, right);
        if (taken.sum || taken.difference) ++applied;
        // The test's own reader of the exact sum and difference is a second oracle.
        for (const bool subtract : {false, true}) {
            BcdNumber fast{};
            if (!number_add_small_integers(left, right, subtract, fast)) continue;
            const int64_t exact = subtract ? operands[0] - operands[1] : operands[0] + operands[1];
            EXPECT_EQ(text(fast), text(num(std::to_string(exact).c_str())));
        }
    }
    EXPECT_GT(applied, kSweepPairs / 2);  // the sweep exercised the shortcut, not only its refusals
}

}  // namespace
