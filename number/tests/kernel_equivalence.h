// Test support for the inverse trigonometric and hyperbolic kernels against their frozen form
// (number/tests/kernel_reference.h), which they must match digit for digit: random arguments
// across each kernel's range and at its ends, and random fields for the arctangent's digit
// loops. Used by the randomized equivalence test and by the long run under bench/.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/tests/kernel_reference.h"

namespace kernel_equivalence {

class ArgumentSource {
  public:
    explicit ArgumentSource(uint64_t seed) : rng_(seed) {}

    uint64_t below(uint64_t n) { return rng_() % n; }

    // A significand with its first digit (1 to 9) in nibble 1: 15 digits (what the checked
    // functions unpack) or 23; now and then all nines or a one followed by zeros with a last
    // digit, beside a power of ten.
    BcdDigits significand() {
        const int significant = below(2) == 0 ? 15 : 23;
        switch (below(16)) {
            case 0: {
                BcdDigits v = 0;
                for (int k = 1; k <= significant; ++k) v |= bcd_digits_at(9, k);
                return v;
            }
            case 1:
                return bcd_digits_at(1, 1) |
                       bcd_digits_at(static_cast<unsigned>(below(10)),
                                     2 + static_cast<int>(below(significant - 1)));
            default: {
                BcdDigits v = bcd_digits_at(1 + static_cast<unsigned>(below(9)), 1);
                for (int k = 2; k <= significant; ++k) {
                    v |= bcd_digits_at(static_cast<unsigned>(below(10)), k);
                }
                return v;
            }
        }
    }

    BcdExtNumber number(bool negative, int exponent) {
        return number_of(significand(), negative, exponent);
    }

    static BcdExtNumber number_of(BcdDigits digits, bool negative, int exponent) {
        BcdExtNumber x{};
        bcd_ext_set_digits(x, digits);
        const int m = exponent + 1000 + (negative ? 5000 : 0);
        x.exp = static_cast<uint16_t>(((m / 1000) << 12) | ((m / 100 % 10) << 8) |
                                      ((m / 10 % 10) << 4) | (m % 10));
        return x;
    }

    bool sign() { return below(2) == 0; }

    // Exponents mostly near 0, some far into either end of the range.
    int exponent(int low, int high) {
        switch (below(8)) {
            case 0:
                return low + static_cast<int>(below(static_cast<uint64_t>(high - low + 1)));
            default: {
                const int near_low = low > -6 ? low : -6;
                const int near_high = high < 3 ? high : 3;
                return near_low +
                       static_cast<int>(below(static_cast<uint64_t>(near_high - near_low + 1)));
            }
        }
    }

    // |x| at most 1: exactly 1 now and then, otherwise below it.
    BcdExtNumber unit_interval() {
        if (below(32) == 0) return number_of(bcd_digits_at(1, 1), sign(), 0);
        return number(sign(), -1 - static_cast<int>(below(8) == 0 ? below(999) : below(12)));
    }

    // The digit field of the arctangent's loops: t from 0 to 1 with its units in nibble 1 and
    // the scale k0 of its first digit; 1 itself at k0 = 0.
    void vector_field(BcdDigits& t, int& k0) {
        if (below(64) == 0) {
            t = bcd_digits_at(1, 1);
            k0 = 0;
            return;
        }
        t = significand();
        switch (below(8)) {
            case 0:
                k0 = 1 + static_cast<int>(below(40));
                break;
            case 1:
                k0 = 1 + static_cast<int>(below(999));
                break;
            default:
                k0 = 1 + static_cast<int>(below(4));
                break;
        }
    }

  private:
    std::mt19937_64 rng_;
};

enum class Kernel { Asin, Acos, Atan, Sinh, Cosh, Tanh, Asinh, Acosh, Atanh };
constexpr Kernel kAllKernels[] = {Kernel::Asin,  Kernel::Acos,  Kernel::Atan,
                                  Kernel::Sinh,  Kernel::Cosh,  Kernel::Tanh,
                                  Kernel::Asinh, Kernel::Acosh, Kernel::Atanh};

struct KernelPair {
    const char* name;
    void (*now)(BcdExtNumber&);
    void (*before)(BcdExtNumber&);
};

inline KernelPair kernel_pair(Kernel k) {
    switch (k) {
        case Kernel::Asin:
            return {"asin", bcd_asin, kernel_reference::asin};
        case Kernel::Acos:
            return {"acos", bcd_acos, kernel_reference::acos};
        case Kernel::Atan:
            return {"atan", bcd_atan, kernel_reference::atan};
        case Kernel::Sinh:
            return {"sinh", bcd_sinh, kernel_reference::sinh};
        case Kernel::Cosh:
            return {"cosh", bcd_cosh, kernel_reference::cosh};
        case Kernel::Tanh:
            return {"tanh", bcd_tanh, kernel_reference::tanh};
        case Kernel::Asinh:
            return {"asinh", bcd_asinh, kernel_reference::asinh};
        case Kernel::Acosh:
            return {"acosh", bcd_acosh, kernel_reference::acosh};
        case Kernel::Atanh:
            return {"atanh", bcd_atanh, kernel_reference::atanh};
    }
    return {"?", nullptr, nullptr};
}

// An argument in the kernel's domain as the checked functions hand it over, with its ends:
// the inverse sine, cosine and hyperbolic tangent within -1 to 1; e^|x| up to its overflow and
// beyond for sinh, cosh and tanh; the inverse hyperbolic sine and cosine across the whole
// range, where x^2 overflows and where x^2 + 1 is x^2 to every digit kept.
inline BcdExtNumber argument(Kernel k, ArgumentSource& s) {
    switch (k) {
        case Kernel::Asin:
        case Kernel::Acos:
        case Kernel::Atanh: {
            BcdExtNumber x = s.unit_interval();
            // atanh takes no 1: |x| = 1 is refused before the kernel.
            if (k == Kernel::Atanh && x.exp % 0x1000 == 0x0000) x.exp = bcd_word_sub(x.exp, 1);
            return x;
        }
        case Kernel::Atan:
            return s.number(s.sign(), s.exponent(-999, 999));
        case Kernel::Sinh:
        case Kernel::Cosh:
        case Kernel::Tanh:
            return s.number(s.sign(), s.exponent(-7, 3));
        case Kernel::Asinh:
            return s.number(s.sign(), s.exponent(-7, 998));
        case Kernel::Acosh: {
            if (s.below(16) == 0) {
                // Just above 1.
                BcdDigits v =
                    bcd_digits_at(1, 1) | bcd_digits_at(1 + static_cast<unsigned>(s.below(9)),
                                                        2 + static_cast<int>(s.below(22)));
                return ArgumentSource::number_of(v, false, 0);
            }
            return s.number(false, s.exponent(0, 998));
        }
    }
    return BcdExtNumber{};
}

// Draws arguments and compares the kernel with its frozen form; on_difference(x, got, want)
// for each argument where the 14 bytes differ. Answers the count compared.
template <typename OnDifference>
long run_kernel(Kernel k, ArgumentSource& source, long count, OnDifference on_difference) {
    const KernelPair pair = kernel_pair(k);
    for (long i = 0; i < count; ++i) {
        const BcdExtNumber x = argument(k, source);
        BcdExtNumber got = x;
        BcdExtNumber want = x;
        pair.now(got);
        pair.before(want);
        if (std::memcmp(&got, &want, sizeof got) != 0) on_difference(x, got, want);
    }
    return count;
}

// Draws fields of the arctangent's loops and compares the binary road with the digit-serial
// one; on_difference(t, k0, got, want) for each that differs. Answers the count compared.
template <typename OnDifference>
long run_vector(ArgumentSource& source, long count, OnDifference on_difference) {
    for (long i = 0; i < count; ++i) {
        BcdDigits t;
        int k0;
        source.vector_field(t, k0);
        const BcdDigits got = bcd_vector_binary(t, k0);
        const BcdDigits want = kernel_reference::vector_serial(t, k0);
        if (got != want) on_difference(t, k0, got, want);
    }
    return count;
}

}  // namespace kernel_equivalence
