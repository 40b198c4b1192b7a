// The one-pass add and subtract of short operands (bcd_short_add) and the helpers the one-pass
// routines of bcd_short.cpp share, inline so that the checked add and subtract (number_checked.cpp)
// take the common case without a call. Internal to number/ (the core and its checked layer).
#pragma once

#include <cstdint>
#include <cstring>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace bcd_short {

constexpr uint64_t TEN_7 = 10000000ULL;
constexpr uint64_t TEN_14 = 100000000000000ULL;
constexpr uint64_t TEN_15 = 1000000000000000ULL;

// --- Packed digits in one machine word ------------------------------------------------------

constexpr uint64_t NIBBLE_ONES = 0x1111111111111111ULL;
constexpr uint64_t NIBBLE_SIXES = 0x6666666666666666ULL;
// The digits of 10^14 (d0 = 1) with the head nibble 0.
constexpr uint64_t DIGITS_ONE = 0x0100000000000000ULL;

// Decimal sum of two words of 15 digits below a head nibble; a carry out of d0 lands in the
// head nibble.
inline uint64_t digits_add(uint64_t a, uint64_t b) {
    const uint64_t t1 = a + (NIBBLE_SIXES >> 4);
    const uint64_t t2 = t1 + b;
    // Bits 4 .. 60: where the carry out of each digit lands; digits without one lose the 6.
    const uint64_t carries = ~(t2 ^ t1 ^ b) & (NIBBLE_ONES << 4);
    return t2 - ((carries >> 2) | (carries >> 3));
}

// --- Operands and results -------------------------------------------------------------------

// Exponent words are read through two small tables: the value of the last three digits, and
// the thousands digit of the sign nibble (0, 1, 5 or 6). Any other nibble reads as a large
// negative value, so that a word is good exactly when the sum of both is positive (0x0000 and
// 0x5000, the zero words, sum to 0).
constexpr int16_t NOT_A_WORD = -20000;

struct WordDigitsTable {
    int16_t value[4096];
};
constexpr WordDigitsTable make_word_digits_table() {
    WordDigitsTable t{};
    for (int low = 0; low < 4096; ++low) {
        const int h = low >> 8;
        const int d = (low >> 4) & 0xF;
        const int u = low & 0xF;
        t.value[low] =
            static_cast<int16_t>(h <= 9 && d <= 9 && u <= 9 ? h * 100 + d * 10 + u : NOT_A_WORD);
    }
    return t;
}
inline constexpr WordDigitsTable WORD_DIGITS = make_word_digits_table();
inline constexpr int16_t SIGN_THOUSANDS[16] = {
    0,          1000,       NOT_A_WORD, NOT_A_WORD, NOT_A_WORD, 0,          1000,       NOT_A_WORD,
    NOT_A_WORD, NOT_A_WORD, NOT_A_WORD, NOT_A_WORD, NOT_A_WORD, NOT_A_WORD, NOT_A_WORD, NOT_A_WORD};

// The exponent word's magnitude (exponent + 1000), 1..1999, or 0 and below when the word is
// zero or no exponent word.
inline int word_magnitude(uint16_t w) {
    return WORD_DIGITS.value[w & 0x0FFF] + SIGN_THOUSANDS[w >> 12];
}

// Exponent words of the magnitudes 0 to 1999, positive.
struct WordTable {
    uint16_t word[2000];
};
constexpr WordTable make_word_table() {
    WordTable t{};
    for (int m = 0; m < 2000; ++m) {
        t.word[m] = static_cast<uint16_t>((m / 1000) << 12 | (m / 100 % 10) << 8 |
                                          (m / 10 % 10) << 4 | m % 10);
    }
    return t;
}
inline constexpr WordTable WORDS = make_word_table();

struct ShortOperand {
    uint64_t digits;  // kind nibble 0, then d0 .. d14
    int m;            // the exponent word's magnitude: exponent + 1000, 1..1999
    bool negative;
};

// Reads two working numbers that the short routines can take: finite, normalised, non-zero,
// decimal digits only, exponent words of decimal digits with a sign nibble. Anything else
// (the general routines decide it) answers false.
inline bool take_operands(const BcdWorkNumber& x, const BcdWorkNumber& y, ShortOperand& a,
                          ShortOperand& b) {
    uint64_t dx;
    uint64_t dy;
    std::memcpy(&dx, x.mant, 8);
    std::memcpy(&dy, y.mant, 8);
    dx = __builtin_bswap64(dx);
    dy = __builtin_bswap64(dy);
    a = ShortOperand{dx, word_magnitude(x.exp), x.exp >= BCD_EXP_NEGATIVE};
    b = ShortOperand{dy, word_magnitude(y.exp), y.exp >= BCD_EXP_NEGATIVE};
    // First byte: kind nibble 0 and d0 from 1 to 9.
    const bool leads = ((dx >> 56) - 1 < 9) & ((dy >> 56) - 1 < 9);
    // Below the head nibble, a nibble above 9 is where adding 6 to every nibble first carries:
    // from digits alone no carry starts. A carry into nibble i flips bit 4i of the sum (6 has
    // that bit clear). The head nibble is 0 by the test above.
    const uint64_t flips = ((dx + NIBBLE_SIXES) ^ dx) | ((dy + NIBBLE_SIXES) ^ dy);
    return leads & (a.m > 0) & (b.m > 0) & ((flips & (NIBBLE_ONES << 4)) == 0);
}

// Results whose exponent stays inside the working range, with room for the carry of a sum or
// product and the carry of the rounding. The rest goes to the general routines, which make
// the infinities and zeros at the ends of the range.
constexpr int RESULT_M_MIN = 1;
constexpr int RESULT_M_MAX = 1997;

// Writes a rounded result from its packed digits (head nibble 0, d0 not 0).
inline void put_digits(uint64_t digits, int m, bool negative, BcdWorkNumber& x) {
    // One 8-byte and one 4-byte store (bytes 8-9 zero, then the word), as the conversions
    // write them, so that readers of whole words take them straight from the stores.
    digits = __builtin_bswap64(digits);
    const uint32_t tail = static_cast<uint32_t>(WORDS.word[m] + (negative ? BCD_EXP_NEGATIVE : 0))
                          << 16;
    auto* bytes = reinterpret_cast<uint8_t*>(&x);
    std::memcpy(bytes, &digits, 8);
    std::memcpy(bytes + 8, &tail, 4);
}

// Writes a rounded result from its value: 15 digits, or 10^15 after a rounding carry.
inline void put_binary(uint64_t mant, int m, bool negative, BcdWorkNumber& x) {
    if (mant == TEN_15) {
        mant = TEN_14;
        ++m;
    }
    put_digits(bcd_word15_from_binary(mant), m, negative, x);
}

// Adds 1 to the 15 digits below the head nibble when round_up is set; 9.99..9 becomes 10 with
// m raised.
inline uint64_t round_digits(uint64_t digits, bool round_up, int& m) {
    digits = digits_add(digits, round_up);
    if ((digits >> 60) != 0) {
        digits = DIGITS_ONE;
        ++m;
    }
    return digits;
}

// The general case of a difference whose first eight nibbles cancelled: the 24 nibbles are
// normalised as a whole. hi holds nibbles 0-15, guard nibbles 16-23 (not both 0).
inline uint64_t normalise_deep(uint64_t hi, uint64_t guard, int& m) {
    BcdDigits r = static_cast<BcdDigits>(hi) << 32 | guard;
    const int count = bcd_digits_leading_zeros(r) - 1;
    r <<= 4 * count;
    m -= count;
    return round_digits(static_cast<uint64_t>(r >> 32), bcd_digits_nibble(r, 16) >= 5, m);
}

// What bcd_short_add does (bcd_core.h).
inline bool short_add(const BcdWorkNumber& s, BcdWorkNumber& acc, bool negate_s, bool cancel) {
    ShortOperand a;
    ShortOperand b;
    if (!take_operands(acc, s, a, b)) return false;
    b.negative ^= negate_s;
    // The larger magnitude: the larger exponent, then the larger digits; with both equal the
    // accumulator counts as the larger.
    const bool s_larger = b.m != a.m ? b.m > a.m : b.digits > a.digits;
    const ShortOperand& large = s_larger ? b : a;
    const ShortOperand& small = s_larger ? a : b;
    // The result's exponent lies between large.m - 22 and large.m + 2.
    int m = large.m;
    if (m < RESULT_M_MIN + 22 || m > RESULT_M_MAX) return false;
    const int gap = m - small.m;
    if (gap >= 23) {
        // The smaller operand lies wholly below the last guard digit.
        put_digits(large.digits, m, large.negative, acc);
        return true;
    }
    // The core's 24 nibbles in two words: nibbles 0-15 (head and mantissa) and the eight guard
    // nibbles 16-23. The larger operand's guard digits are 0; the smaller one is shifted right
    // by the gap and truncated after the last guard digit.
    const uint64_t small_hi = gap < 16 ? small.digits >> (4 * gap) : 0;
    const uint64_t small_guard = static_cast<uint32_t>(gap <= 8 ? small.digits << (32 - 4 * gap)
                                                                : small.digits >> (4 * gap - 32));
    // The rounding's addition would wait for the sum: where the rounding lands on the last
    // digit, the sum rounded up there is formed beside it instead, one more in the addend's
    // last nibble (nothing carries into that nibble, so a 10 there is still a decimal sum),
    // and the first guard digit picks one.
    if (large.negative == small.negative) {
        const uint64_t sum = digits_add(large.digits, small_hi);
        const uint64_t sum_up = digits_add(large.digits, small_hi + 1);
        uint64_t digits;
        if ((sum >> 60) != 0) {
            // Carry into the head nibble: one place right; the last guard digit is lost and
            // the mantissa's last digit becomes the first guard digit.
            ++m;
            digits = round_digits(sum >> 4, (sum & 0xF) >= 5, m);
        } else {
            digits = (small_guard >> 28) >= 5 ? sum_up : sum;
            if ((digits >> 60) != 0) {
                // 9.99..9 rounded up to 10.
                digits = DIGITS_ONE;
                ++m;
            }
        }
        put_digits(digits, m, large.negative, acc);
        return true;
    }
    // large - small: the nines' complement of the smaller operand plus one, less the borrow of
    // a guard part that is not 0; the carry into the head nibble is dropped. The guard part is
    // the ten's complement of the smaller operand's.
    const bool borrow = small_guard != 0;
    const uint64_t complement = (0x0999999999999999ULL - small_hi) + (borrow ? 0 : 1);
    uint64_t hi = digits_add(large.digits, complement) & 0x0FFFFFFFFFFFFFFFULL;
    // Rounded up at the last digit, for a difference without leading zeros. Only a guard
    // part that is not 0 rounds up, and then the difference is at most 9.99..8.
    const uint64_t hi_up = digits_add(large.digits, complement + 1) & 0x0FFFFFFFFFFFFFFFULL;
    // Zero, or with cancel a difference that cancelled nibbles 0 to 13 (the guard part is 0
    // exactly when the smaller operand's is).
    if ((cancel ? hi >> 8 : hi | small_guard) == 0) {
        acc = BcdWorkNumber{};
        return true;
    }
    if ((hi >> 56) != 0) {
        // The guard part 10^8 - g starts with a digit of 5 or more exactly when g is at most
        // 5 10^7, and packed digits compare like their values.
        put_digits(borrow && small_guard <= 0x50000000 ? hi_up : hi, m, large.negative, acc);
        return true;
    }
    const uint64_t guard = borrow ? digits_add(0x99999999ULL - small_guard, 1) : 0;
    if ((hi >> 32) == 0) {
        // Eight or more leading zeros: the rare deep cancellation.
        const uint64_t digits = normalise_deep(hi, guard, m);
        put_digits(digits, m, large.negative, acc);
        return true;
    }
    // One to seven leading zeros: both words shift left together, then round half up at the
    // first guard digit.
    const int count = (__builtin_clzll(hi) >> 2) - 1;
    const uint64_t shifted_guard = guard << (4 * count);
    hi = (hi << (4 * count)) | (shifted_guard >> 32);
    const auto first_dropped = static_cast<unsigned>(shifted_guard >> 28) & 0xF;
    m -= count;
    const uint64_t digits = round_digits(hi, first_dropped >= 5, m);
    put_digits(digits, m, large.negative, acc);
    return true;
}

}  // namespace bcd_short
