// Integer functions: Rmdr, Int÷, GCD, LCM, MOD_Exp, the non-negative modulo, the machine
// integer conversions. Stated results as tables; GMP as an independent oracle on random
// operands.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "base/busy.h"
#include "number/exact/exact_integer.h"
#include "number/number_utils.h"
#include "testsupport/numbers.h"

using testnum::text;
using testnum::work;

namespace {

using testnum::work_error;

// A null value marks an expected error, and only then does matches compare error. With a value
// present the returned code must simply be 0, so num leaves error at 0.
struct Outcome {
    const char* value;
    uint16_t error;
};

constexpr Outcome num(const char* value) {
    return {value, 0};
}
constexpr Outcome err(uint16_t code) {
    return {nullptr, code};
}

::testing::AssertionResult matches(const BcdWorkNumber& x, uint16_t returned, const Outcome& o) {
    // The expected literal goes through work and text just as x does, so the comparison is between
    // two formatted numbers and does not depend on how the table spells the value.
    if (o.value != nullptr) {
        if (returned != 0) return ::testing::AssertionFailure() << "returned " << returned;
        if (text(x) != text(work(o.value))) {
            return ::testing::AssertionFailure() << text(x) << " is not " << o.value;
        }
        return ::testing::AssertionSuccess();
    }
    // A failure has to show in two places: the returned code, and x itself, which must hold the
    // WORK_ERROR marker in mant[0] and the same code in exp. A function that returned 16 but left
    // its old operand in x would fail the second check.
    if (returned != o.error) {
        return ::testing::AssertionFailure() << "returned " << returned << ", not " << o.error;
    }
    if (x.mant[0] != WORK_ERROR || x.exp != o.error) {
        return ::testing::AssertionFailure() << text(x) << " is not error " << o.error;
    }
    return ::testing::AssertionSuccess();
}

// The working number of an integer given by GMP.
BcdWorkNumber from_mpz(const mpz_class& v) {
    BcdWorkNumber x{};
    // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function returning void.
    // A failed conversion is reported, and the test goes on with whatever x holds.
    EXPECT_EQ(number_from_text(v.get_str(), x), 0);
    return x;
}

// AC/ON pressed while break checking is on, for the scope of a test; both flags off after.
struct BreakPressed {
    BreakPressed() {
        break_check_enabled = 1;
        break_requested = 1;
    }
    // Clearing the flags in the destructor covers an early exit from the test as well; a flag left
    // set would end loops in later tests with error 1.
    ~BreakPressed() {
        break_check_enabled = 0;
        break_requested = 0;
    }
};

// --- Stated results ------------------------------------------------------------------------

struct BinaryCase {
    const char* left;
    const char* right;
    Outcome result;
};

TEST(ExactIntegerRmdr, StatedResults) {
    // The remainder lies in 0..|divisor|-1 whatever the signs: -17 = -4 × 5 + 3 gives 3, and 17
    // with -5 gives 2 just as with 5.
    const BinaryCase cases[] = {
        {"17", "5", num("2")},         {"-17", "5", num("3")},        {"17", "-5", num("2")},
        {"-7", "3", num("2")},         {"-6", "3", num("0")},         {"0", "7", num("0")},
        {"9999999999", "7", num("3")}, {"5.5", "2", err(64)},         {"5", "0.5", err(64)},
        {"12345678901", "2", err(16)}, {"2", "12345678901", err(16)}, {"7", "0", err(3)},
    };
    for (const BinaryCase& c : cases) {
        BcdWorkNumber x = work(c.left);
        // The divisor is the first argument here; x enters as the dividend and leaves as the
        // result.
        const uint16_t code = number_rmdr(work(c.right), x);
        EXPECT_TRUE(matches(x, code, c.result)) << c.left << " Rmdr " << c.right;
    }
}

TEST(ExactIntegerIntDiv, StatedResults) {
    // The quotient is cut toward zero: -7 ÷ 2 = -3.5 gives -3, where rounding down would give -4.
    // For negative operands it therefore does not pair with Rmdr in the usual way: with quotient
    // -3 and the non-negative remainder 1, -3 × 2 + 1 is -5, not -7.
    const BinaryCase cases[] = {
        {"7", "2", num("3")},
        {"-7", "2", num("-3")},
        {"7", "-2", num("-3")},
        {"7", "0", err(3)},
        {"9999999999", "3", num("3333333333")},
        {"7.5", "2", err(64)},
        {"12345678901", "2", err(16)},
    };
    for (const BinaryCase& c : cases) {
        BcdWorkNumber x = work(c.left);
        const uint16_t code = number_int_div(x, work(c.right));
        EXPECT_TRUE(matches(x, code, c.result)) << c.left << " Int÷ " << c.right;
    }
}

TEST(ExactIntegerGcd, StatedResults) {
    // Signs are dropped, a zero operand yields the other one, and two zeros yield 0 rather than an
    // error. 10000000000 is the smallest integer with 11 digits, tried on each side because both
    // operands are checked.
    const BinaryCase cases[] = {
        {"0", "5", num("5")},          {"5", "0", num("5")},    {"0", "0", num("0")},
        {"-12", "18", num("6")},       {"12", "-18", num("6")}, {"10000000000", "5", err(16)},
        {"5", "10000000000", err(16)}, {"2.5", "5", err(64)},   {"5", "2.5", err(64)},
    };
    for (const BinaryCase& c : cases) {
        BcdWorkNumber a = work(c.left);
        const uint16_t code = number_gcd(a, work(c.right));
        EXPECT_TRUE(matches(a, code, c.result)) << "GCD(" << c.left << ", " << c.right << ")";
    }
}

TEST(ExactIntegerGcd, CoreSkipsDigitLimitAndSwapWritesSecond) {
    // The core has no 10-digit bound; only the remainder core's 10^23 limit applies.
    BcdWorkNumber a = work("120000000000000");
    // 120000000000000 mod 900000000000 is 300000000000, which divides 900000000000, so the loop
    // ends there. The first argument is both operand and result; matches takes it by reference and
    // so sees the value after the call.
    EXPECT_TRUE(matches(a, number_gcd_core(a, work("-900000000000"), 0), num("300000000000")));
    BcdWorkNumber b = work("-18");
    const BcdWorkNumber first = work("12");
    // The result must land in the second argument, while first keeps its 12, which the next check
    // confirms.
    EXPECT_TRUE(matches(b, number_gcd_swap(first, b), num("6")));
    EXPECT_EQ(text(first), text(work("12")));
}

TEST(ExactIntegerLcm, StatedResults) {
    // Unlike GCD, a negative operand is an error. The result is bounded to 10 digits: 99999 ×
    // 100000 = 9999900000 just fits, while the coprime pair 123457 and 1234567 gives 152415938119,
    // which has 12.
    const BinaryCase cases[] = {
        {"4", "6", num("12")},
        {"0", "5", num("0")},
        {"5", "0", num("0")},
        {"-4", "6", err(16)},
        {"4", "-6", err(16)},
        {"99999", "100000", num("9999900000")},
        {"123457", "1234567", err(CALC_ERR_OUT_OF_RANGE)},
        {"2.5", "5", err(64)},
        {"10000000000", "5", err(16)},
        // Coprime 10-digit operands: the product has 20 digits, beyond the 15 kept.
        {"9999999967", "9999999943", err(CALC_ERR_OUT_OF_RANGE)},
        // The product 9.7546105778997104100E19 would round; a ÷ gcd first stays exact.
        {"9876543210", "9876543210", num("9876543210")},
        {"9876543210", "4938271605", num("9876543210")},
    };
    for (const BinaryCase& c : cases) {
        BcdWorkNumber a = work(c.left);
        const uint16_t code = number_lcm(a, work(c.right));
        EXPECT_TRUE(matches(a, code, c.result)) << "LCM(" << c.left << ", " << c.right << ")";
    }
}

TEST(ExactIntegerModExp, StatedResults) {
    struct Case {
        const char* x;
        const char* n;
        const char* m;
        Outcome result;
    };
    // The size of the products matters as well as that of the operands: 99999² = 9999800001 has 10
    // digits and leaves 800001, but 999999² = 999998000001 has 12 and gives error 16. An exponent
    // of 0 still reduces its result, so 5^0 mod 1 is 0, and 0^0 is an error.
    const Case cases[] = {
        {"2", "10", "1000", num("24")},
        {"5", "0", "1", num("0")},
        {"5", "0", "7", num("1")},
        {"0", "0", "7", err(16)},
        {"0", "5", "7", num("0")},
        {"2", "1000001", "7", err(16)},
        {"99999", "2", "1000000", num("800001")},
        {"999999", "2", "1000000", err(16)},
        {"-2", "3", "5", num("2")},  // (-2) mod 5 = 3, 3^3 = 27, 27 mod 5 = 2
        {"2", "3", "0", err(16)},
        {"2", "3", "-5", err(16)},
        {"2", "-3", "5", err(16)},
        {"2.5", "3", "5", err(64)},
        {"2", "3.5", "5", err(64)},
        {"2", "3", "5.5", err(64)},
        {"10000000000", "3", "5", err(16)},
        {"2", "3", "10000000000", err(16)},
        // 10^6 rounds are allowed; the residue reaches 0 after the fourth round here.
        {"10", "1000000", "10000", num("0")},
    };
    for (const Case& c : cases) {
        BcdWorkNumber x = work(c.x);
        // The table is in the order x, n, m, but the call takes the modulus first, then x, which
        // also receives the result, then the exponent.
        const uint16_t code = number_mod_exp(work(c.m), x, work(c.n));
        EXPECT_TRUE(matches(x, code, c.result))
            << "MOD_Exp(" << c.x << ", " << c.n << ", " << c.m << ")";
    }
}

TEST(ExactIntegerModPositive, SignOfResultFollowsModulusMagnitude) {
    // Only the size of the modulus counts: -7 = -3 × 3 + 2 gives 2 for both 3 and -3. In the last
    // row -999999999999999 leaves -999 against 1000, which is raised by 1000 to 1.
    const BinaryCase cases[] = {
        {"-7", "3", num("2")},
        {"7", "-3", num("1")},
        {"-7", "-3", num("2")},
        {"6", "3", num("0")},
        {"-6", "3", num("0")},
        {"7", "0", err(3)},
        {"7.5", "2", err(64)},
        {"1E23", "7", err(16)},
        // No 10-digit limit here: 15-digit operands are exact.
        {"-999999999999999", "1000", num("1")},
    };
    for (const BinaryCase& c : cases) {
        BcdWorkNumber x = work(c.left);
        const uint16_t code = number_mod_positive(x, work(c.right));
        EXPECT_TRUE(matches(x, code, c.result)) << c.left << " mod " << c.right;
    }
}

TEST(ExactIntegerModPositive, FormBReadsExactForms) {
    // 6/1 is not made by the arithmetic, but it reads as a fraction of value 6.
    BcdWorkNumber six_over_one{{0x06, 0xA1}, {}, 0x10A2};
    EXPECT_TRUE(matches(six_over_one, number_b_mod_positive(work("-4"), six_over_one), num("2")));
    // What counts is whether the value is whole, not how it is stored: 1/2 gives the same error 64
    // as a decimal such as 7.5.
    BcdWorkNumber half{{0x01, 0xA2}, {}, 0x10A2};
    EXPECT_TRUE(matches(half, number_b_mod_positive(work("2"), half), err(64)));
}

// --- Errors that pass through --------------------------------------------------------------

TEST(ExactIntegerErrors, ErrorOperandsPassThroughResultFirst) {
    const BcdWorkNumber e8 = work_error(8);
    const BcdWorkNumber e9 = work_error(9);
    using Binary = uint16_t (*)(BcdWorkNumber & acc, const BcdWorkNumber& s);
    // The lambdas bring the differing argument orders to one shape, accumulator first. For
    // MOD_Exp, s serves as both modulus and exponent, so error 9 is expected whichever of the two
    // is looked at first.
    const Binary ops[] = {
        [](BcdWorkNumber& a, const BcdWorkNumber& s) { return number_rmdr(s, a); },
        [](BcdWorkNumber& a, const BcdWorkNumber& s) { return number_int_div(a, s); },
        [](BcdWorkNumber& a, const BcdWorkNumber& s) { return number_gcd(a, s); },
        [](BcdWorkNumber& a, const BcdWorkNumber& s) { return number_lcm(a, s); },
        [](BcdWorkNumber& a, const BcdWorkNumber& s) { return number_mod_positive(a, s); },
        [](BcdWorkNumber& a, const BcdWorkNumber& s) { return number_mod_exp(s, a, s); },
    };
    for (const Binary op : ops) {
        // With errors on both sides the accumulator's own 8 must win over 9. With a valid 12 in
        // the accumulator, the 9 of the other operand must replace it.
        BcdWorkNumber a = e8;
        EXPECT_TRUE(matches(a, op(a, e9), err(8)));
        a = work("12");
        EXPECT_TRUE(matches(a, op(a, e9), err(9)));
    }
}

TEST(ExactIntegerErrors, BreakEndsTheLoopsWithError1) {
    // The object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement and clear both flags before the first call.
    const BreakPressed pressed;
    BcdWorkNumber a = work("12");
    EXPECT_TRUE(matches(a, number_gcd(a, work("18")), err(1)));
    BcdWorkNumber x = work("2");
    EXPECT_TRUE(matches(x, number_mod_exp(work("7"), x, work("3")), err(1)));
    // Without polling, and where no loop round runs, the request is not looked at.
    BcdWorkNumber b = work("18");
    EXPECT_TRUE(matches(b, number_gcd_swap(work("12"), b), num("6")));
    BcdWorkNumber c = work("0");
    EXPECT_TRUE(matches(c, number_gcd(c, work("5")), num("5")));
}

// --- GMP oracle ----------------------------------------------------------------------------

// Random integers with 1 to `digits` digits and a random sign (never 0 when nonzero is set).
struct RandomIntegers {
    // The fixed seed repeats the same operands on every run with a given standard library, so a
    // failure can be reproduced. Each test builds its own generator and does not depend on which
    // tests ran before it.
    std::mt19937_64 engine{20261216};
    mpz_class next(int digits, bool allow_negative, bool nonzero) {
        for (;;) {
            // Drawing the length first makes short numbers as frequent as long ones; drawing the
            // value evenly would give almost only operands of full length. Leading zeros are
            // possible, so "007" counts as three digits but yields 7.
            const int count = std::uniform_int_distribution<int>(1, digits)(engine);
            std::string s;
            for (int i = 0; i < count; ++i) {
                s += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(engine));
            }
            // Base 10 must be given. The default base of mpz_class detects prefixes and would read
            // a string such as "012" as octal.
            mpz_class v(s, 10);
            if (allow_negative && (engine() & 1)) v = -v;
            if (!nonzero || v != 0) return v;
        }
    }
};

constexpr int ORACLE_ROUNDS = 2000;

TEST(ExactIntegerOracle, RmdrAndIntDivMatchGmp) {
    RandomIntegers r;
    for (int i = 0; i < ORACLE_ROUNDS; ++i) {
        const mpz_class x = r.next(10, true, false);
        // A zero modulus is kept out: the functions under test answer it with error 3, and GMP
        // itself cannot divide by zero.
        const mpz_class m = r.next(10, true, true);
        mpz_class rem;
        // The absolute value needs a variable of its own, since abs yields an expression object in
        // gmpxx and get_mpz_t works only on a real mpz_class.
        const mpz_class am = abs(m);
        // Two kinds of division match the two functions. Rounding down by the positive |m| gives a
        // remainder in 0..|m|-1, as Rmdr does; the quotient below is cut toward zero and uses m
        // with its sign, as Int÷ does.
        mpz_fdiv_r(rem.get_mpz_t(), x.get_mpz_t(), am.get_mpz_t());
        mpz_class quo;
        mpz_tdiv_q(quo.get_mpz_t(), x.get_mpz_t(), m.get_mpz_t());

        BcdWorkNumber a = from_mpz(x);
        ASSERT_EQ(number_rmdr(from_mpz(m), a), 0) << x << " Rmdr " << m;
        EXPECT_EQ(text(a), text(from_mpz(rem))) << x << " Rmdr " << m;
        BcdWorkNumber b = from_mpz(x);
        ASSERT_EQ(number_int_div(b, from_mpz(m)), 0) << x << " Int÷ " << m;
        EXPECT_EQ(text(b), text(from_mpz(quo))) << x << " Int÷ " << m;
    }
}

TEST(ExactIntegerOracle, ModPositiveMatchesGmpOnFifteenDigits) {
    RandomIntegers r;
    for (int i = 0; i < ORACLE_ROUNDS; ++i) {
        // Fifteen digits is as much as a working number keeps, so from_mpz loses nothing and any
        // difference comes from the modulo.
        const mpz_class x = r.next(15, true, false);
        const mpz_class m = r.next(15, true, true);
        mpz_class rem;
        const mpz_class am = abs(m);
        mpz_fdiv_r(rem.get_mpz_t(), x.get_mpz_t(), am.get_mpz_t());
        BcdWorkNumber a = from_mpz(x);
        ASSERT_EQ(number_mod_positive(a, from_mpz(m)), 0) << x << " mod " << m;
        EXPECT_EQ(text(a), text(from_mpz(rem))) << x << " mod " << m;
    }
}

TEST(ExactIntegerOracle, GcdAndLcmMatchGmp) {
    RandomIntegers r;
    const mpz_class limit("10000000000", 10);
    for (int i = 0; i < ORACLE_ROUNDS; ++i) {
        // Sharing a random factor makes large common divisors frequent.
        const mpz_class f = r.next(5, false, true);
        mpz_class a = r.next(6, true, false) * f;
        mpz_class b = r.next(6, true, false) * f;
        // The product can reach 999999 × 99999 = 99998900001, which has 11 digits and would be
        // refused with error 16. Such an operand is drawn again without the common factor.
        if (abs(a) >= limit) a = r.next(10, true, false);
        if (abs(b) >= limit) b = r.next(10, true, false);
        const mpz_class g = gcd(a, b);

        BcdWorkNumber x = from_mpz(a);
        ASSERT_EQ(number_gcd(x, from_mpz(b)), 0) << "GCD(" << a << ", " << b << ")";
        EXPECT_EQ(text(x), text(from_mpz(g))) << "GCD(" << a << ", " << b << ")";

        // Absolute values, because number_lcm refuses negative operands; the GCD check above keeps
        // the signs.
        const mpz_class l = lcm(abs(a), abs(b));
        BcdWorkNumber y = from_mpz(abs(a));
        const uint16_t code = number_lcm(y, from_mpz(abs(b)));
        // GMP has no upper bound, so its result decides which outcome to expect: from 10^10 on,
        // the range error, below it the exact value. A zero operand gives 0 and falls in the
        // second branch.
        if (l >= limit) {
            EXPECT_TRUE(matches(y, code, err(CALC_ERR_OUT_OF_RANGE))) << a << ", " << b;
        } else {
            ASSERT_EQ(code, 0) << "LCM(" << a << ", " << b << ")";
            EXPECT_EQ(text(y), text(from_mpz(l))) << "LCM(" << a << ", " << b << ")";
        }
    }
}

TEST(ExactIntegerOracle, ModExpMatchesGmpPowm) {
    RandomIntegers r;
    for (int i = 0; i < ORACLE_ROUNDS / 4; ++i) {
        // With m below 10^5 no intermediate product reaches 10 digits.
        const mpz_class x = r.next(10, true, false);
        const mpz_class m = r.next(5, false, true);
        // Exponents run from 1 to 999. Leaving out 0 avoids 0^0, which is error 16 here, since x
        // itself may be 0.
        const mpz_class n = r.next(3, false, true);
        mpz_class expected;
        mpz_powm(expected.get_mpz_t(), x.get_mpz_t(), n.get_mpz_t(), m.get_mpz_t());
        BcdWorkNumber v = from_mpz(x);
        ASSERT_EQ(number_mod_exp(from_mpz(m), v, from_mpz(n)), 0) << x << "^" << n << " mod " << m;
        EXPECT_EQ(text(v), text(from_mpz(expected))) << x << "^" << n << " mod " << m;
    }
}

TEST(ExactIntegerOracle, Unsigned32RoundTripsThroughNumbers) {
    std::mt19937 engine(7);
    for (int i = 0; i < ORACLE_ROUNDS; ++i) {
        // The first four rounds are fixed to the ends of the range and the two values on either
        // side of 2^31, which random draws would hardly ever hit.
        const uint32_t v = i < 4 ? std::array<uint32_t, 4>{0, 0x7FFFFFFF, 0x80000000,
                                                           0xFFFFFFFF}[static_cast<size_t>(i)]
                                 : static_cast<uint32_t>(engine());
        BcdWorkNumber x{};
        number_from_int32(x, v);
        EXPECT_EQ(text(x), text(from_mpz(mpz_class(static_cast<unsigned long>(v))))) << v;
        uint32_t back = 0;
        ASSERT_EQ(number_b_to_int32(x, back), 0) << v;
        EXPECT_EQ(back, v);
    }
}

// --- Machine integers and tests ------------------------------------------------------------

TEST(ExactIntegerConvert, Unsigned32StatedResults) {
    struct Case {
        const char* x;
        uint16_t code;
        uint32_t out;
    };
    // The upper bound applies to the integer part, so 4294967295.9 passes and 4294967296 does not.
    // The sign is judged on the whole value: -0.5 is an error although its integer part is 0.
    const Case cases[] = {
        {"4294967295", 0, 0xFFFFFFFF},
        {"4294967296", 3, 0},
        {"2147483648.7", 0, 0x80000000},
        {"4294967295.9", 0, 0xFFFFFFFF},
        {"-1", 3, 0},
        {"-0.5", 3, 0},
        {"0.5", 0, 0},
        // x ÷ 2^31 rounds to 2 here; the integer part is taken first, so x stays in range.
        {"4294967295.99999", 0, 0xFFFFFFFF},
        {"1E20", 3, 0},
    };
    for (const Case& c : cases) {
        uint32_t out = 0;
        EXPECT_EQ(number_b_to_int32(work(c.x), out), c.code) << c.x;
        if (c.code == 0) {
            EXPECT_EQ(out, c.out) << c.x;
        }
    }
    // The starting value 5 shows that a failed conversion leaves the output alone; the loop above
    // starts from 0 and does not check it.
    uint32_t untouched = 5;
    EXPECT_EQ(number_b_to_int32(work_error(9), untouched), 9);
    EXPECT_EQ(untouched, 5u);
}

TEST(ExactIntegerConvert, SignedConversionsReadExactForms) {
    // 2 1/3 as a mixed fraction (02 A1 A3 .. A4 10) and -3/4 (03 A4 .. A2 60).
    const BcdWorkNumber mixed{{0x02, 0xA1, 0xA3}, {}, 0x10A4};
    const BcdWorkNumber minus_three_quarters{{0x03, 0xA4}, {}, 0x60A2};
    int16_t s16 = 0;
    EXPECT_EQ(number_b_to_int16(s16, mixed), 0);
    EXPECT_EQ(s16, 2);
    EXPECT_EQ(number_b_to_int16(s16, minus_three_quarters), 0);
    EXPECT_EQ(s16, 0);
    // A value other than 0 makes it visible that the two failing calls below do not write to the
    // output.
    s16 = 7;
    EXPECT_EQ(number_b_to_int16(s16, work("32768")), 16);
    EXPECT_EQ(s16, 7);
    // The bound is tested before the integer part is taken.
    EXPECT_EQ(number_b_to_int16(s16, work("-32768.5")), 16);
    EXPECT_EQ(number_b_to_int16(s16, work("-32767.9")), 0);
    EXPECT_EQ(s16, -32767);

    int32_t s32 = 0;
    // The negative end reaches one further than the positive: -2147483648 is accepted, 2147483648
    // is error 16. An error operand comes back with its own code, 17, not as a range error.
    EXPECT_EQ(number_b_to_int32_signed(s32, work("-2147483648")), 0);
    EXPECT_EQ(s32, INT32_MIN);
    EXPECT_EQ(number_b_to_int32_signed(s32, work("2147483648")), 16);
    EXPECT_EQ(number_b_to_int32_signed(s32, work_error(17)), 17);
}

TEST(ExactIntegerTests, FractionDigitsAndNegativeWords) {
    struct Case {
        BcdWorkNumber x;
        int32_t expected;
    };
    // Integers give 0 at any size, even 1E99, and exact forms such as 1/2 and 2π give 1. An error
    // number also gives 0, so a result of 0 alone does not prove that x is a valid integer.
    const Case cases[] = {
        {work("0"), 0},
        {work("5"), 0},
        {work("-123456789012345"), 0},
        {work("1E99"), 0},
        {work("0.5"), 1},
        {work("-1E-99"), 1},
        {work("12345678901234.5"), 1},
        {work("-2.000000000001"), 1},
        {work("1.00000000000001"), 1},  // d14 alone
        {work("1234567890123.4"), 1},
        {work("12345678901234"), 0},
        {BcdWorkNumber{{0x01, 0xA2}, {}, 0x10A2}, 1},  // the fraction 1/2
        {BcdWorkNumber{{0x02}, {}, 0x10C0}, 1},        // 2π
        {work_error(3), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_has_fraction_digits(c.x), c.expected) << text(c.x);
    }
    // The sign changes between 4FFF and 5000, so both neighbours are tested; a slip between > and
    // >= would show here.
    EXPECT_EQ(exponent_word_is_negative(0x4FFF), 0);
    EXPECT_EQ(exponent_word_is_negative(0x5000), 1);
    EXPECT_EQ(exponent_word_is_negative(0x6999), 1);
    EXPECT_EQ(exponent_word_is_negative(0), 0);
}

}  // namespace
