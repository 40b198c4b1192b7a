// Digit-field primitives shared by the core routines: the 24 nibbles of the extended form held
// as one 96-bit packed-BCD integer (nibble 0 in bits 92-95), and four-digit BCD exponent words.
// Internal to number/core.
#pragma once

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

inline BcdDigits bcd_digits_shr(BcdDigits v, int n) {
    return n >= BCD_NIBBLES ? 0 : v >> (4 * n);
}

inline BcdDigits bcd_digits_shl(BcdDigits v, int n) {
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

// --- Four-digit BCD exponent words ---------------------------------------------------------

inline int bcd_word_to_int(uint16_t w) {
    return ((w >> 12) & 0xF) * 1000 + ((w >> 8) & 0xF) * 100 + ((w >> 4) & 0xF) * 10 + (w & 0xF);
}

// v in 0..9999.
inline uint16_t bcd_word_from_int(int v) {
    return static_cast<uint16_t>(((v / 1000) << 12) | ((v / 100 % 10) << 8) | ((v / 10 % 10) << 4) |
                                 (v % 10));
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
