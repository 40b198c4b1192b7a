// Small whole numbers added on their packed decimal digits (see number_integer_add.h).
#include "number/number_integer_add.h"

#include <cstring>

namespace {

// The lead nibble (exponent hundreds digit, plus 5 when negative) of a number of 1 to 10^99.
constexpr unsigned LEAD_POSITIVE = 1;
constexpr unsigned LEAD_NEGATIVE = 6;
// Digits d0..d14 of the mantissa.
constexpr int MANTISSA_DIGITS = 15;
// Whole numbers of up to this many digits are read and written here.
constexpr int MAX_DIGITS = 13;
constexpr int BITS_PER_DIGIT = 4;
// Nibble 15 of the word of bytes 1-8 holds the units digit of the exponent.
constexpr int UNITS_SHIFT = 60;

// A whole number: its magnitude as packed decimal digits, the units in the lowest nibble.
struct SmallInteger {
    uint64_t digits;
    bool negative;
};

bool read_small_integer(const BcdNumber& x, SmallInteger& out) {
    const unsigned lead = x.bytes[0] >> 4;
    const unsigned tens = x.bytes[0] & 0xF;
    const unsigned units = x.bytes[1] >> 4;
    if ((lead != LEAD_POSITIVE && lead != LEAD_NEGATIVE) || tens > 1 || units > 9) return false;
    const int exponent = static_cast<int>(tens * 10 + units);
    if (exponent >= MAX_DIGITS || (x.bytes[1] & 0xF) == 0) return false;
    if (x.bytes[9] != 0 || x.bytes[10] != 0 || x.bytes[11] != 0) return false;
    // Bytes 1-8 hold the units digit of the exponent, then d0..d14, first digit high: read as
    // one big-endian word, the units digit cleared, d14 lands in the lowest nibble.
    uint64_t word;
    std::memcpy(&word, x.bytes + 1, sizeof word);
    word = __builtin_bswap64(word) & ~(uint64_t{0xF} << UNITS_SHIFT);
    const int fraction_bits = BITS_PER_DIGIT * (MANTISSA_DIGITS - 1 - exponent);
    if ((word & ((uint64_t{1} << fraction_bits) - 1)) != 0) return false;  // not whole
    out = SmallInteger{word >> fraction_bits, lead == LEAD_NEGATIVE};
    return true;
}

// Packed decimal a + b, digit by digit with the carries of a binary add: every digit is biased
// by 6 so that a decimal carry is a binary one, and the bias is taken back where none came.
uint64_t packed_add(uint64_t a, uint64_t b) {
    const uint64_t biased = a + 0x0666666666666666ULL;
    const uint64_t sum = biased + b;
    const uint64_t no_carry = ~(sum ^ biased ^ b) & 0x1111111111111110ULL;
    return sum - ((no_carry >> 2) | (no_carry >> 3));
}

// Packed decimal a - b for a >= b: a digit that borrowed took 16 instead of 10, 6 too many.
uint64_t packed_sub(uint64_t a, uint64_t b) {
    const uint64_t difference = a - b;
    const uint64_t borrowed = (a ^ b ^ difference) & 0x1111111111111110ULL;
    return difference - ((borrowed >> 2) | (borrowed >> 3));
}

// The stored image of a non-zero whole number of at most MAX_DIGITS digits: what the
// conversion from the working form writes for it.
bool write_small_integer(const SmallInteger& n, BcdNumber& out) {
    const int count = (64 - __builtin_clzll(n.digits) + BITS_PER_DIGIT - 1) / BITS_PER_DIGIT;
    if (count > MAX_DIGITS) return false;
    const auto exponent = static_cast<unsigned>(count - 1);
    // d0 to nibble 14, beside the units digit of the exponent in nibble 15.
    const uint64_t word = n.digits << (BITS_PER_DIGIT * (MANTISSA_DIGITS - count)) |
                          uint64_t{exponent % 10} << UNITS_SHIFT;
    out = BcdNumber{};
    out.bytes[0] =
        static_cast<uint8_t>((n.negative ? LEAD_NEGATIVE : LEAD_POSITIVE) << 4 | exponent / 10);
    const uint64_t bytes = __builtin_bswap64(word);
    std::memcpy(out.bytes + 1, &bytes, sizeof bytes);
    return true;
}

}  // namespace

bool number_add_small_integers(const BcdNumber& left, const BcdNumber& right, bool subtract,
                               BcdNumber& out) {
    SmallInteger l{};
    SmallInteger r{};
    if (!read_small_integer(left, l) || !read_small_integer(right, r)) return false;
    if (subtract) r.negative = !r.negative;
    SmallInteger result{};
    if (l.negative == r.negative) {
        result = SmallInteger{packed_add(l.digits, r.digits), l.negative};
    } else if (l.digits == r.digits) {
        return false;                  // zero
    } else if (l.digits > r.digits) {  // packed digits order as the numbers do
        result = SmallInteger{packed_sub(l.digits, r.digits), l.negative};
    } else {
        result = SmallInteger{packed_sub(r.digits, l.digits), r.negative};
    }
    return write_small_integer(result, out);
}
