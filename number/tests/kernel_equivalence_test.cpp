// The inverse trigonometric and hyperbolic kernels against their frozen form, on random
// arguments across each kernel's range (kernel_equivalence.h): the 14 bytes of every result,
// and the arctangent's digit loops on binary integers against the digit-serial ones. The long
// run of the same checks is bench/core_equivalence.
#include <gtest/gtest.h>

#include "number/tests/equivalence_support.h"
#include "number/tests/kernel_equivalence.h"

namespace {

using equivalence::digits_hex;

std::string ext_hex(const BcdExtNumber& x) {
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, " e %04X", x.exp);
    BcdDigits v = bcd_ext_digits(x);
    return digits_hex(v) + exponent;
}

TEST(BcdKernelEquivalence, KernelsMatchTheirFrozenForm) {
    constexpr long kArguments = 4000;
    kernel_equivalence::ArgumentSource source(0xA7A9);
    for (kernel_equivalence::Kernel k : kernel_equivalence::kAllKernels) {
        const char* name = kernel_equivalence::kernel_pair(k).name;
        kernel_equivalence::run_kernel(
            k, source, kArguments,
            [name](const BcdExtNumber& x, const BcdExtNumber& got, const BcdExtNumber& want) {
                ADD_FAILURE() << name << " of " << ext_hex(x) << ": " << ext_hex(got) << ", before "
                              << ext_hex(want);
            });
    }
}

TEST(BcdKernelEquivalence, ArctangentLoopsMatchTheDigitSerialOnes) {
    kernel_equivalence::ArgumentSource source(0xA7A0);
    kernel_equivalence::run_vector(
        source, 20000, [](BcdDigits t, int k0, BcdDigits got, BcdDigits want) {
            ADD_FAILURE() << digits_hex(t) << " k0 " << k0 << ": " << digits_hex(got)
                          << ", digit-serial " << digits_hex(want);
        });
}

// Fields at the edges of the binary loops: 1 itself, the largest field below it at each of the
// first scales, the scales where the last moving step and the constant step begin, and beyond
// the last table entry.
TEST(BcdKernelEquivalence, ArctangentLoopEdges) {
    const BcdDigits one = bcd_digits_at(1, 1);
    BcdDigits nines = 0;
    for (int k = 1; k < BCD_NIBBLES; ++k) nines |= bcd_digits_at(9, k);
    const BcdDigits tiny = bcd_digits_at(1, 1) | 1;
    const struct {
        BcdDigits t;
        int k0;
    } cases[] = {{one, 0},    {nines, 1},  {nines, 2},  {tiny, 1},  {nines, 11},
                 {nines, 12}, {nines, 13}, {tiny, 12},  {tiny, 13}, {nines, 22},
                 {nines, 23}, {one, 24},   {nines, 400}};
    for (const auto& c : cases) {
        EXPECT_EQ(digits_hex(bcd_vector_binary(c.t, c.k0)),
                  digits_hex(kernel_reference::vector_serial(c.t, c.k0)))
            << digits_hex(c.t) << " k0 " << c.k0;
    }
}

}  // namespace

// Arguments at the ends of the fused steps: where x - 1 or 1 - |x| cancels or keeps few digits,
// where e^-|x| or 1 falls below the last digit kept, where x^2 + 1 is x^2, where the binary
// limbs give way to the general operations (exponents past 400), and the overflow of e^|x|.
TEST(BcdKernelEquivalence, HyperbolicEdges) {
    using kernel_equivalence::ArgumentSource;
    using kernel_equivalence::Kernel;
    BcdDigits nines = 0;
    for (int k = 1; k < BCD_NIBBLES; ++k) nines |= bcd_digits_at(9, k);
    const BcdDigits one = bcd_digits_at(1, 1);
    const BcdDigits just_above_one = one | 1;
    const BcdDigits two = bcd_digits_at(2, 1);
    const struct {
        Kernel kernel;
        BcdDigits digits;
        bool negative;
        int exponent;
    } cases[] = {
        {Kernel::Cosh, one, false, -7},
        {Kernel::Sinh, nines, true, -1},
        {Kernel::Sinh, two, false, 1},
        {Kernel::Tanh, two, true, 1},
        {Kernel::Cosh, bcd_digits_at(9, 1), false, 2},
        {Kernel::Sinh, bcd_digits_at(9, 1), true, 2},
        {Kernel::Tanh, bcd_digits_at(5, 1), false, 3},
        {Kernel::Sinh, bcd_digits_at(3, 1), false, 3},
        // Either side of 26, from where tanh is 1 without its exponential, and of 25.33,
        // where e^|x| reaches 10^11 and e^-|x| falls below its last digit.
        {Kernel::Tanh, bcd_digits_at(2, 1) | bcd_digits_at(6, 2), true, 1},
        {Kernel::Tanh, bcd_digits_at(2, 1) | bcd_digits_at(5, 2) | (nines >> 8), false, 1},
        {Kernel::Sinh, bcd_digits_at(2, 1) | bcd_digits_at(5, 2) | bcd_digits_at(3, 3), false, 1},
        {Kernel::Cosh, bcd_digits_at(2, 1) | bcd_digits_at(5, 2) | bcd_digits_at(3, 3), true, 1},
        {Kernel::Sinh, bcd_digits_at(2, 1) | bcd_digits_at(5, 2) | bcd_digits_at(3, 4), true, 1},
        {Kernel::Acosh, one, false, 0},
        {Kernel::Acosh, just_above_one, false, 0},
        {Kernel::Acosh, nines, false, 24},
        {Kernel::Acosh, one, false, 25},
        {Kernel::Acosh, one, false, 401},
        {Kernel::Acosh, nines, false, 998},
        {Kernel::Asinh, nines, true, 24},
        {Kernel::Asinh, one, false, 25},
        {Kernel::Asinh, one, false, 401},
        {Kernel::Asinh, nines, true, -7},
        {Kernel::Atanh, nines, false, -1},
        {Kernel::Atanh, nines, true, -1},
        {Kernel::Atanh, one, false, -7},
        {Kernel::Atanh, one, true, -401},
    };
    for (const auto& c : cases) {
        const kernel_equivalence::KernelPair pair = kernel_equivalence::kernel_pair(c.kernel);
        const BcdExtNumber x = ArgumentSource::number_of(c.digits, c.negative, c.exponent);
        BcdExtNumber got = x;
        BcdExtNumber want = x;
        pair.now(got);
        pair.before(want);
        EXPECT_EQ(ext_hex(got), ext_hex(want)) << pair.name << " of " << ext_hex(x);
    }
}

// A damaged field (nibbles above 9, t above 1, a negative scale) is held to the bounds: the
// loops end with plain digits of about half a quarter turn at most, and the inverse tangent of a
// damaged number stays finite.
TEST(BcdKernelEquivalence, ArctangentLoopsHoldDamagedFields) {
    const BcdDigits damaged = bcd_digits_repeat(0xF) >> 4;
    const struct {
        BcdDigits t;
        int k0;
    } cases[] = {{damaged, 1}, {damaged, 0}, {damaged, -3}, {bcd_digits_at(9, 1), 0}};
    for (const auto& c : cases) {
        const BcdDigits sum = bcd_vector_binary(c.t, c.k0);
        EXPECT_TRUE(bcd_digits_all_decimal(sum)) << digits_hex(sum);
        // About half a quarter turn at most (the truncated steps may pass it in the last
        // digits), scaled by 10^k0.
        EXPECT_LT(sum, bcd_digits_at(6, c.k0 > 0 ? 0 : 1)) << digits_hex(sum);
    }
    BcdExtNumber x = kernel_equivalence::ArgumentSource::number_of(damaged, false, -1);
    bcd_atan(x);
    EXPECT_EQ(bcd_classify_ext(x), BCD_CLASS_FINITE) << ext_hex(x);
}
