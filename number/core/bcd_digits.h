// Digit-field primitives shared by the core routines: the 24 nibbles of the extended form held
// as one 96-bit packed-BCD integer (nibble 0 in bits 92-95), the conversions between packed
// digits and binary integers, and four-digit BCD exponent words. Internal to number/core (and
// its tests).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "number/core/bcd_core.h"

using BcdDigits = unsigned __int128;

constexpr int BCD_NIBBLES = 24;

constexpr BcdDigits bcd_digits_repeat(unsigned nibble) {
    BcdDigits v = 0;
    for (int k = 0; k < BCD_NIBBLES; ++k) v = (v << 4) | nibble;
    return v;
}

constexpr BcdDigits BCD_DIGITS_MASK = (BcdDigits(1) << 96) - 1;
constexpr BcdDigits BCD_DIGITS_NINES = bcd_digits_repeat(9);
constexpr BcdDigits BCD_DIGITS_SIXES = bcd_digits_repeat(6);
// Bits 4, 8, ..., 96: where a carry out of each nibble lands.
constexpr BcdDigits BCD_DIGITS_CARRY_BITS = bcd_digits_repeat(1) << 4;

inline BcdDigits bcd_digits_load(const uint8_t* bytes) {
    uint64_t high;
    uint32_t low;
    std::memcpy(&high, bytes, 8);
    std::memcpy(&low, bytes + 8, 4);
    return (BcdDigits(__builtin_bswap64(high)) << 32) | __builtin_bswap32(low);
}

inline void bcd_digits_store(BcdDigits v, uint8_t* bytes) {
    const uint64_t high = __builtin_bswap64(static_cast<uint64_t>(v >> 32));
    const uint32_t low = __builtin_bswap32(static_cast<uint32_t>(v));
    std::memcpy(bytes, &high, 8);
    std::memcpy(bytes + 8, &low, 4);
}

// The value of nibble k (0 = head nibble).
inline unsigned bcd_digits_nibble(BcdDigits v, int k) {
    return static_cast<unsigned>(v >> (4 * (BCD_NIBBLES - 1 - k))) & 0xF;
}

// A digit d placed at nibble k.
inline BcdDigits bcd_digits_at(unsigned d, int k) {
    return BcdDigits(d) << (4 * (BCD_NIBBLES - 1 - k));
}

// A negative count (an exponent difference of a damaged number) leaves v as it is.
inline BcdDigits bcd_digits_shr(BcdDigits v, int n) {
    if (n <= 0) return v;
    return n >= BCD_NIBBLES ? 0 : v >> (4 * n);
}

inline BcdDigits bcd_digits_shl(BcdDigits v, int n) {
    if (n <= 0) return v & BCD_DIGITS_MASK;
    return n >= BCD_NIBBLES ? 0 : (v << (4 * n)) & BCD_DIGITS_MASK;
}

// Leading zero nibbles, counted from nibble 0 (24 for zero).
inline int bcd_digits_leading_zeros(BcdDigits v) {
    if (v == 0) return BCD_NIBBLES;
    const uint64_t hi = static_cast<uint64_t>(v >> 64);
    const int bits = hi != 0 ? __builtin_clzll(hi) : 64 + __builtin_clzll(static_cast<uint64_t>(v));
    return (bits - 32) / 4;
}

// Decimal sum of two 24-digit values; a carry out of nibble 0 appears as bit 96.
inline BcdDigits bcd_digits_add_carry(BcdDigits a, BcdDigits b) {
    const BcdDigits t1 = a + BCD_DIGITS_SIXES;
    const BcdDigits t2 = t1 + b;
    const BcdDigits carries = ~(t2 ^ t1 ^ b) & BCD_DIGITS_CARRY_BITS;
    return t2 - ((carries >> 2) | (carries >> 3));
}

// Decimal sum modulo 10^24.
inline BcdDigits bcd_digits_add(BcdDigits a, BcdDigits b) {
    return bcd_digits_add_carry(a, b) & BCD_DIGITS_MASK;
}

// Decimal difference a - b modulo 10^24 (a plus the ten's complement of b); borrow is set
// when b > a. The complement's last nibble may read 10, which the carry-save sum handles.
inline BcdDigits bcd_digits_sub(BcdDigits a, BcdDigits b, bool* borrow = nullptr) {
    const BcdDigits r = bcd_digits_add_carry(a, (BCD_DIGITS_NINES - b) + 1);
    if (borrow) *borrow = (r >> 96) == 0;
    return r & BCD_DIGITS_MASK;
}

inline BcdDigits bcd_ext_digits(const BcdExtNumber& x) {
    return bcd_digits_load(x.digits);
}
inline void bcd_ext_set_digits(BcdExtNumber& x, BcdDigits v) {
    bcd_digits_store(v, x.digits);
}

// --- Packed digits and binary integers -------------------------------------------------------

// 10^n for n up to 19 (the tables for n known only at run time), and up to 24 as 128-bit
// integers.
constexpr uint64_t bcd_power_of_ten(int n) {
    uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}
inline constexpr std::array<uint64_t, 20> BCD_POWERS_OF_TEN = [] {
    std::array<uint64_t, 20> p{};
    for (size_t i = 0; i < p.size(); ++i) p[i] = bcd_power_of_ten(static_cast<int>(i));
    return p;
}();
inline constexpr std::array<unsigned __int128, 25> BCD_WIDE_POWERS_OF_TEN = [] {
    std::array<unsigned __int128, 25> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// The nibbles of v that are 10 or more (bit 3 set together with bit 2 or bit 1), one bit each;
// 0 when every nibble is a decimal digit.
inline uint64_t bcd_non_decimal(uint64_t v) {
    return (v >> 3) & ((v >> 2) | (v >> 1)) & 0x1111111111111111ULL;
}

inline bool bcd_digits_all_decimal(BcdDigits v) {
    return (bcd_non_decimal(static_cast<uint64_t>(v >> 64)) |
            bcd_non_decimal(static_cast<uint64_t>(v))) == 0;
}

// Two words of eight packed BCD digits, in the high and the low half, to their values in the
// same halves: neighbours are paired in parallel lanes, bytes, then 16-bit lanes.
inline uint64_t bcd_word_pair_to_binary(uint64_t v) {
    v = ((v >> 4) & 0x0F0F0F0F0F0F0F0FULL) * 10 + (v & 0x0F0F0F0F0F0F0F0FULL);
    v = ((v >> 8) & 0x00FF00FF00FF00FFULL) * 100 + (v & 0x00FF00FF00FF00FFULL);
    return ((v >> 16) & 0x0000FFFF0000FFFFULL) * 10000 + (v & 0x0000FFFF0000FFFFULL);
}

// Sixteen packed BCD digits to their value.
inline uint64_t bcd_word16_to_binary(uint64_t v) {
    v = bcd_word_pair_to_binary(v);
    return (v >> 32) * 100000000ULL + (v & 0xFFFFFFFFULL);
}

// Packed BCD digits of 0 to 999.
struct BcdThreeDigits {
    uint16_t digits[1000];
};
constexpr BcdThreeDigits bcd_make_three_digits() {
    BcdThreeDigits t{};
    for (int v = 0; v < 1000; ++v) {
        t.digits[v] = static_cast<uint16_t>((v / 100) << 8 | (v / 10 % 10) << 4 | v % 10);
    }
    return t;
}
inline constexpr BcdThreeDigits BCD_THREE_DIGITS = bcd_make_three_digits();

// x < 10^8 to eight packed BCD digits: groups of two, three and three digits, each cut out by
// its own division by a constant so that none waits for another.
inline uint32_t bcd_word8_from_binary(uint32_t x) {
    const uint32_t q6 = x / 1000000;
    const uint32_t q3 = x / 1000;
    return static_cast<uint32_t>(BCD_THREE_DIGITS.digits[q6]) << 24 |
           static_cast<uint32_t>(BCD_THREE_DIGITS.digits[q3 - q6 * 1000]) << 12 |
           BCD_THREE_DIGITS.digits[x - q3 * 1000];
}

// x < 10^15 to fifteen packed BCD digits (the sixteenth, highest nibble 0), in five groups of
// three.
inline uint64_t bcd_word15_from_binary(uint64_t x) {
    const uint64_t q12 = x / 1000000000000ULL;
    const uint64_t q9 = x / 1000000000ULL;
    const uint64_t q6 = x / 1000000ULL;
    const uint64_t q3 = x / 1000ULL;
    const auto group = [](uint64_t v) { return static_cast<uint64_t>(BCD_THREE_DIGITS.digits[v]); };
    return group(q12) << 48 | group(q9 - q12 * 1000) << 36 | group(q6 - q9 * 1000) << 24 |
           group(q3 - q6 * 1000) << 12 | group(x - q3 * 1000);
}

// The 24 nibbles read as one decimal integer (below 10^24); every nibble must be a digit.
inline unsigned __int128 bcd_digits_to_binary(BcdDigits v) {
    const uint64_t high = bcd_word_pair_to_binary(static_cast<uint64_t>(v >> 64));
    const uint64_t rest = bcd_word_pair_to_binary(static_cast<uint64_t>(v));
    const uint64_t high8 = (high & 0xFFFFFFFFULL);  // nibbles 0-7: the upper half of v >> 64 is 0
    return (static_cast<unsigned __int128>(high8) * 100000000ULL + (rest >> 32)) * 100000000ULL +
           (rest & 0xFFFFFFFFULL);
}

// Three limbs of base 10^8 (each below 10^8) to the 24 nibbles: nibbles 0-7, 8-15, 16-23.
inline BcdDigits bcd_digits_from_limbs(uint64_t high, uint64_t middle, uint64_t low) {
    return static_cast<BcdDigits>(bcd_word8_from_binary(static_cast<uint32_t>(high))) << 64 |
           static_cast<BcdDigits>(bcd_word8_from_binary(static_cast<uint32_t>(middle))) << 32 |
           bcd_word8_from_binary(static_cast<uint32_t>(low));
}

// An estimate of v below 2^116 in double precision (relative error below 2^-52), without the
// library call of a full 128-bit conversion.
inline double bcd_wide_to_double(unsigned __int128 v) {
    return static_cast<double>(static_cast<uint64_t>(v >> 52)) * 4503599627370496.0 +
           static_cast<double>(static_cast<uint64_t>(v) & 0xFFFFFFFFFFFFFULL);
}

// --- Multiplication and division of the 24 nibbles -------------------------------------------

// floor(m * b / 10^22) for m with head nibble 0 and b without its head nibble (the
// multiplier's head is not used): what bcd_mul accumulates, digit by digit or at once.
BcdDigits bcd_digits_mul_serial(BcdDigits m, BcdDigits b);
// The same on binary integers; false (product untouched) when a nibble is no decimal digit or
// m's head nibble is not 0.
bool bcd_digits_mul_binary(BcdDigits m, BcdDigits b, BcdDigits& product);
// floor(r * 10^22 / v), 23 quotient digits in nibbles 1-23, for r < 10 v: what bcd_div
// computes by restoring long division, digit by digit or at once.
BcdDigits bcd_digits_div_serial(BcdDigits r, BcdDigits v);
// The same on binary integers; false (quotient untouched) when a nibble is no decimal digit,
// v is not normalised (head nibble 0, nibble 1 not 0) or r's head nibble is not 0.
bool bcd_digits_div_binary(BcdDigits r, BcdDigits v, BcdDigits& quotient);

// --- The 24 nibbles as three binary limbs ------------------------------------------------------

// A 24-nibble integer in base 10^8: high holds nibbles 0-7, middle 8-15, low 16-23.
struct BcdLimbs {
    uint64_t high;
    uint64_t middle;
    uint64_t low;
};

inline unsigned __int128 bcd_limbs_value(const BcdLimbs& l) {
    return (static_cast<unsigned __int128>(l.high) * 100000000ULL + l.middle) * 100000000ULL +
           l.low;
}

// floor(x / d) for x below 2^127 from an estimate q a few units off either way, settled on the
// exact remainder, which is left in rest: a 128-bit division kept out of the way.
inline uint64_t bcd_settled_quotient(unsigned __int128 x, uint64_t d, uint64_t q, uint64_t& rest) {
    auto r =
        static_cast<__int128>(x) - static_cast<__int128>(static_cast<unsigned __int128>(q) * d);
    while (r < 0) {
        --q;
        r += d;
    }
    while (r >= static_cast<__int128>(d)) {
        ++q;
        r -= d;
    }
    rest = static_cast<uint64_t>(r);
    return q;
}

// v below 10^24 in limbs. The cut at 10^16 is estimated in double precision and corrected on
// the exact remainder.
inline BcdLimbs bcd_limbs_from_binary(unsigned __int128 v) {
    constexpr uint64_t TEN_8 = 100000000ULL;
    constexpr uint64_t TEN_16 = TEN_8 * TEN_8;
    uint64_t low;
    const uint64_t high =
        bcd_settled_quotient(v, TEN_16, static_cast<uint64_t>(bcd_wide_to_double(v) * 1e-16), low);
    return {high, low / TEN_8, low % TEN_8};
}

// v below 10^24 to the 24 nibbles.
inline BcdDigits bcd_digits_from_binary(unsigned __int128 v) {
    const BcdLimbs l = bcd_limbs_from_binary(v);
    return bcd_digits_from_limbs(l.high, l.middle, l.low);
}

// floor(x * y / 10^22) for x and y below 10^23, as bcd_digits_mul_binary forms it. Inline, so
// that its limbs reach the caller in registers.
inline BcdLimbs bcd_limbs_mul(const BcdLimbs& x, const BcdLimbs& y) {
    constexpr uint64_t TEN_6 = 1000000ULL;
    constexpr uint64_t TEN_8 = 100000000ULL;
    // Columns of the product in base 10^8, lowest first; each below 3 * 10^16.
    const uint64_t c0 = x.low * y.low;
    const uint64_t c1 = x.low * y.middle + x.middle * y.low;
    const uint64_t c2 = x.low * y.high + x.middle * y.middle + x.high * y.low;
    const uint64_t c3 = x.middle * y.high + x.high * y.middle;
    const uint64_t c4 = x.high * y.high;
    // floor(product / 10^16) in base-10^8 limbs d2..d5: the two lowest columns only carry.
    const uint64_t t2 = c2 + (c1 + c0 / TEN_8) / TEN_8;
    const uint64_t t3 = c3 + t2 / TEN_8;
    const uint64_t t4 = c4 + t3 / TEN_8;
    const uint64_t d2 = t2 % TEN_8;
    const uint64_t d3 = t3 % TEN_8;
    const uint64_t d4 = t4 % TEN_8;
    const uint64_t d5 = t4 / TEN_8;  // below 10^6: the product is below 10^46
    // A further 10^6 down: the 24 nibbles of floor(product / 10^22).
    return {d5 * 100 + d4 / TEN_6, d4 % TEN_6 * 100 + d3 / TEN_6, d3 % TEN_6 * 100 + d2 / TEN_6};
}

// floor(r * 10^22 / v) for 10^22 <= v < 10^24 and r < 10 v, as bcd_digits_div_binary forms
// it: 23 quotient digits, the first seven in high.
BcdLimbs bcd_limbs_div(unsigned __int128 r, unsigned __int128 v);
// The same with an estimate of 1 / v in double precision made elsewhere (a relative error of a
// few units in the last place), so that the caller can form it before v is known exactly.
BcdLimbs bcd_limbs_div_by(unsigned __int128 r, unsigned __int128 v, double v_inverse);

// --- Square root and rotation of the 24 nibbles ---------------------------------------------

// The 23 digits of the square root that bcd_sqrt takes, in nibbles 1-23: floor(sqrt(r 10^22))
// for the radicand r read from the digits (all 24 nibbles as an integer, times 10 for an odd
// exponent, with the last nibble dropped for an even one). The digit-serial road subtracts odd
// numbers digit by digit; it expects head nibble 0 (a root digit of 10 or more would spill into
// its neighbour).
BcdDigits bcd_digits_sqrt_serial(BcdDigits digits, bool odd_exponent);
// The same from a binary estimate corrected on the exact remainder; false (root untouched)
// when a nibble is no decimal digit or the head nibble is not 0.
bool bcd_digits_sqrt_binary(BcdDigits digits, bool odd_exponent, BcdDigits& root);
// floor(sqrt(r 10^22)) for a radicand r below 10^25, the integer both roads find.
unsigned __int128 bcd_root_scaled(unsigned __int128 r);
// The same for a non-zero r from an estimate of sqrt(r 10^22) in double precision made elsewhere
// (a relative error of a few units in the last place), so that the caller can form it before r
// is known exactly.
unsigned __int128 bcd_root_settled(unsigned __int128 r, double estimate);

// The pair a rotation by the AtanTable steps ends with: x with its units in nibble 0, and
// y * 10^k0 likewise, y / x the tangent of the angle.
struct BcdRotation {
    BcdDigits x;
    BcdDigits y;
};

// The rotation step of position k: AtanTable[k] (the last entry from 23 on), 24 nibbles with the
// units digit in nibble 0.
inline BcdDigits bcd_atan_step(int k) {
    return bcd_ext_digits(AtanTable[k < 23 ? k : 23]);
}

// Rotates (1, 0) by theta * 10^-k0 quarter turns, theta the digits of the angle with the units
// in nibble 0 (0 <= angle <= 0.5, k0 >= 0): a pseudo-division of the angle into AtanTable steps,
// then a pseudo-multiplication from the last step to the first, every shift truncating. The
// digit-serial road works on the packed nibbles.
BcdRotation bcd_rotate_serial(BcdDigits theta, int k0);
// The same on binary integers (two limbs of base 10^12), with the same truncations; false
// (rotation untouched) when a nibble of theta is no decimal digit or a value would leave the 24
// nibbles, where the packed digits wrap and the binary integers would not.
bool bcd_rotate_binary(BcdDigits theta, int k0, BcdRotation& rotation);
// The same pair as binary limbs, for callers that go on with binary integers, from theta as
// the integer the angle's 24 nibbles read as (below 10^23, as nibble 0 is clear).
bool bcd_rotate_binary_limbs(unsigned __int128 theta, int k0, BcdLimbs& x, BcdLimbs& y);

// The arctangent of t 10^-k0 in quarter turns, scaled by 10^k0 with its units in nibble 0, for
// t the digits of a number from 0 to 1 with its units in nibble 1 and k0 >= 0: the
// pseudo-division of (1, t) by the AtanTable steps until y vanishes, then the
// pseudo-multiplication adding up the steps taken, every shift truncating, on binary integers.
// A negative k0 counts as 0; nibbles that are no digits, or t above 1, are held to the largest
// value the bounds allow, so that every value stays inside its integers.
BcdDigits bcd_vector_binary(BcdDigits t, int k0);

// The sine, cosine and tangent kernels as they were first built, every step a full operation
// on the extended form: the reference the fused kernels are checked against.
void bcd_sin_stepwise(int unit, BcdExtNumber& x);
void bcd_cos_stepwise(int unit, BcdExtNumber& x);
void bcd_tan_stepwise(int unit, BcdExtNumber& x);

// --- Pseudo-division and pseudo-multiplication of the logarithms and powers ----------------

// log10 P scaled by 10^k0 (units in nibble 0) for t = Y P, from the start Y and the remainder
// r = t - Y given as r 10^k0, both with their units in nibble 1: the counts of the pseudo-division
// into factors (1 + 10^-k), k from k0, and the sum of their LogTable entries. The digit-serial
// road steps every count on the packed digits.
BcdDigits bcd_log10_ratio_serial(BcdDigits y, BcdDigits r, int k0);
// The same on binary integers; false (sum untouched) when a nibble is no decimal digit, k0 is
// negative or the packed digits would wrap (Y reaching 10^24) or take more than 11 counts at
// a position, which plain digits within their bounds never do.
bool bcd_log10_ratio_binary(BcdDigits y, BcdDigits r, int k0, BcdDigits& sum);
// 10^k0 (10^f - 1), units in nibble 0, from f 10^k0 with its units in nibble 0: the counts of the
// pseudo-division of f by the LogTable entries, then the pseudo-multiplication rebuilding the
// product of the factors (1 + 10^-k) from the last count to the first.
BcdDigits bcd_pow10_minus_one_serial(BcdDigits f, int k0);
// The same on binary integers; false (result untouched) when a nibble is no decimal digit, k0
// is negative, or a value would leave the bounds of plain digits (the rebuilt product or the
// accumulator reaching 10^24, where the packed digits wrap).
bool bcd_pow10_minus_one_binary(BcdDigits f, int k0, BcdDigits& result);

// --- Four-digit BCD exponent words ---------------------------------------------------------

// Two packed digits and their value, both ways: any byte reads as ten times its high nibble
// plus its low nibble (nibbles above 9 included), and 0..99 as two packed digits.
struct BcdByteTables {
    uint8_t value[256];
    uint8_t digits[100];
};
constexpr BcdByteTables bcd_make_byte_tables() {
    BcdByteTables t{};
    for (int b = 0; b < 256; ++b) t.value[b] = static_cast<uint8_t>((b >> 4) * 10 + (b & 0xF));
    for (int v = 0; v < 100; ++v) t.digits[v] = static_cast<uint8_t>((v / 10) << 4 | v % 10);
    return t;
}
inline constexpr BcdByteTables BCD_BYTES = bcd_make_byte_tables();

// The four nibbles weighted 1000, 100, 10 and 1.
inline int bcd_word_to_int(uint16_t w) {
    return BCD_BYTES.value[w >> 8] * 100 + BCD_BYTES.value[w & 0xFF];
}

// v in 0..9999 to its four digits; any other v gives what the four nibbles weighted 1000, 100,
// 10 and 1 leave of it (callers that subtract from a word with nibbles above 9 get there).
inline uint16_t bcd_word_from_int(int v) {
    if (static_cast<unsigned>(v) > 9999) {
        return static_cast<uint16_t>(((v / 1000) << 12) | ((v / 100 % 10) << 8) |
                                     ((v / 10 % 10) << 4) | (v % 10));
    }
    const int high = v / 100;
    return static_cast<uint16_t>(BCD_BYTES.digits[high] << 8 | BCD_BYTES.digits[v - high * 100]);
}

// Decimal a + b modulo 10^4; carry is set when the sum reaches 10^4.
inline uint16_t bcd_word_add(uint16_t a, uint16_t b, bool* carry = nullptr) {
    const int s = bcd_word_to_int(a) + bcd_word_to_int(b);
    if (carry) *carry = s >= 10000;
    return bcd_word_from_int(s % 10000);
}

// Decimal a - b modulo 10^4; borrow is set when b > a.
inline uint16_t bcd_word_sub(uint16_t a, uint16_t b, bool* borrow = nullptr) {
    const int d = bcd_word_to_int(a) - bcd_word_to_int(b);
    if (borrow) *borrow = d < 0;
    return bcd_word_from_int(d < 0 ? d + 10000 : d);
}

inline bool bcd_word_is_negative(uint16_t w) {
    return w >= BCD_EXP_NEGATIVE;
}

// Canonical forms written by the core.
inline void bcd_ext_set_zero(BcdExtNumber& x) {
    x = BcdExtNumber{};
}

inline void bcd_ext_set_infinity(BcdExtNumber& x, bool negative) {
    x.digits[0] = WORK_INFINITY;
    x.exp = negative ? BCD_EXP_MINUS_ONE : BCD_EXP_ONE;
}
