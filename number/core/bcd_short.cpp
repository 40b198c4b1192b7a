// The checked add, multiply, divide and square root on short operands: working numbers of 15
// digits, whose guard digits are 0. Each computes the rounded, packed result in one pass: the sum
// on packed digits in two machine words, the product and quotient on binary integers (the mantissas
// converted once to 64-bit integers and the result converted back once). The digit-serial
// routines of bcd_ext.cpp and bcd_muldiv.cpp with bcd_round stay the general path (24-digit
// operands, zero operands, exponents near the ends of the working range) and define what these
// must give.
//
// Why the product and quotient agree digit for digit: the core truncates at a fixed nibble
// (a chain of "drop the last nibble, add an integer" steps is one floor of the exact value),
// and bcd_round adds half a unit of the 15th digit to that and floors again. The two floors
// collapse into one, so the result is the exact value rounded half up at the 15th digit.
#include <cmath>
#include <cstring>

#include "number/core/bcd_short.h"

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

using namespace bcd_short;

bool bcd_short_add(const BcdWorkNumber& s, BcdWorkNumber& acc, bool negate_s, bool cancel) {
    return short_add(s, acc, negate_s, cancel);
}

bool bcd_short_mul(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    ShortOperand a;
    ShortOperand b;
    if (!take_operands(acc, s, a, b)) return false;
    int m = a.m + b.m - 1000;
    if (m < RESULT_M_MIN || m > RESULT_M_MAX) return false;
    const uint64_t x = bcd_word16_to_binary(a.digits);
    const uint64_t y = bcd_word16_to_binary(b.digits);
    // The product in pieces of 10^7 (each partial product below 2^64), gathered into
    // q * 10^14 + r: q holds the product's first 15 or 16 digits.
    const uint64_t x_hi = x / TEN_7;
    const uint64_t x_lo = x - x_hi * TEN_7;
    const uint64_t y_hi = y / TEN_7;
    const uint64_t y_lo = y - y_hi * TEN_7;
    const uint64_t mid = x_hi * y_lo + x_lo * y_hi;  // < 2 * 10^15
    const uint64_t mid_hi = mid / TEN_7;
    const uint64_t low = (mid - mid_hi * TEN_7) * TEN_7 + x_lo * y_lo;  // < 2 * 10^14
    const uint64_t low_hi = low / TEN_14;
    const uint64_t q = x_hi * y_hi + mid_hi + low_hi;
    const uint64_t r = low - low_hi * TEN_14;
    uint64_t mant;
    if (q >= TEN_15) {
        // A product of 10 or more: the core shifts it right, so the 16th digit alone decides.
        mant = (q + 5) / 10;
        ++m;
    } else {
        mant = q + (r >= TEN_14 / 2 ? 1 : 0);
    }
    put_binary(mant, m, a.negative != b.negative, acc);
    return true;
}

bool bcd_short_div(const BcdWorkNumber& s, BcdWorkNumber& acc) {
    ShortOperand a;
    ShortOperand b;
    if (!take_operands(acc, s, a, b)) return false;
    // Digits compare like their values: a smaller mantissa gives one more quotient digit.
    const bool smaller = a.digits < b.digits;
    const int m = a.m + 1000 - b.m - (smaller ? 1 : 0);
    if (m < RESULT_M_MIN || m > RESULT_M_MAX) return false;
    const uint64_t x = bcd_word16_to_binary(a.digits);
    const uint64_t y = bcd_word16_to_binary(b.digits);
    // q = floor(x * 10^(14 or 15) / y) < 10^15: estimated in double precision (off by at most
    // one), then corrected with the exact remainder.
    const auto dividend = static_cast<unsigned __int128>(x) * (smaller ? TEN_15 : TEN_14);
    const double scale = smaller ? 1e15 : 1e14;
    // (Both fit in 50 bits: the signed conversions are exact and the cheaper ones.)
    const auto estimate =
        static_cast<uint64_t>(static_cast<double>(static_cast<int64_t>(x)) /
                              static_cast<double>(static_cast<int64_t>(y)) * scale);
    uint64_t rest;
    const uint64_t q = bcd_settled_quotient(dividend, y, estimate, rest);
    put_binary(q + (2 * rest >= y ? 1 : 0), m, a.negative != b.negative, acc);
    return true;
}

bool bcd_short_sqrt(BcdWorkNumber& x) {
    uint64_t digits;
    std::memcpy(&digits, x.mant, 8);
    digits = __builtin_bswap64(digits);
    const int m = word_magnitude(x.exp);
    // Finite, normalised and positive, decimal digits only.
    if ((digits >> 56) - 1 >= 9 || m <= 0 || x.exp >= BCD_EXP_NEGATIVE ||
        bcd_non_decimal(digits) != 0) {
        return false;
    }
    const int e = m - 1000;
    const int half = e >= 0 ? e / 2 : -((1 - e) / 2);  // floor(e / 2)
    // The core's root is floor(sqrt(r 10^22)) for the radicand r of bcd_sqrt, which is the
    // mantissa's integer times 10^9 for an odd exponent and 10^8 for an even one; bcd_round then
    // adds half a unit of the 15th digit and cuts 8 digits. The two floors collapse into one:
    // the result is sqrt(n) rounded half up, n = mantissa 10^15 or 10^14 (below 10^30), that is
    // the largest j with (2j - 1)^2 <= 4n.
    const uint64_t mant = bcd_word16_to_binary(digits);
    const bool odd = e % 2 != 0;
    const unsigned __int128 four_n =
        static_cast<unsigned __int128>(mant) * (odd ? 4 * TEN_15 : 4 * TEN_14);
    // Off by at most one: the root is below 10^15, the estimate's error below 0.3.
    auto j = static_cast<uint64_t>(
        std::sqrt(static_cast<double>(static_cast<int64_t>(mant)) * (odd ? 1e15 : 1e14)) + 0.5);
    const auto square = [](uint64_t v) { return static_cast<unsigned __int128>(v) * v; };
    while (square(2 * j - 1) > four_n) --j;
    while (square(2 * j + 1) <= four_n) ++j;
    put_binary(j, 1000 + half, false, x);
    return true;
}
