// Multiplication and division on the extended form. Both truncate after 23 digits and end with
// normalisation; neither rounds. The digits are worked out on binary integers when every
// nibble is a decimal digit (the three 8-digit words of each operand as limbs of base 10^8),
// else digit by digit against a table of multiples of one operand; both give the same floor
// of the exact product or quotient.
#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace {

constexpr uint64_t TEN_6 = 1000000ULL;
constexpr uint64_t TEN_8 = 100000000ULL;

// One entry for each value a nibble can hold: a damaged number's digit nibble may be above 9,
// and indexing by it must stay inside the table.
constexpr int NIBBLE_VALUES = 16;

// multiples[k] = k * v for k = 0..15; v below 10 in units of nibble 1, so 9v fits with the
// head nibble as tens digit. Entries 10..15 serve only digits that no decimal number has.
void make_multiples(BcdDigits v, BcdDigits multiples[NIBBLE_VALUES]) {
    multiples[0] = 0;
    for (int k = 1; k < NIBBLE_VALUES; ++k) multiples[k] = bcd_digits_add(multiples[k - 1], v);
}

using Limbs = BcdLimbs;

// Two operands' limbs with three conversions of two words each.
void to_limbs(BcdDigits x, BcdDigits y, Limbs& a, Limbs& b) {
    const uint64_t xa = bcd_word_pair_to_binary(static_cast<uint64_t>(x >> 32));
    const uint64_t ya = bcd_word_pair_to_binary(static_cast<uint64_t>(y >> 32));
    const uint64_t lows =
        bcd_word_pair_to_binary(static_cast<uint64_t>(x) << 32 | static_cast<uint32_t>(y));
    a = Limbs{xa >> 32, xa & 0xFFFFFFFFULL, lows >> 32};
    b = Limbs{ya >> 32, ya & 0xFFFFFFFFULL, lows & 0xFFFFFFFFULL};
}

// The nearest double of a value below 2^127 whose top 63 bits are kept: plenty for a quotient
// estimate that is corrected afterwards.
double approximate(unsigned __int128 x, int drop) {
    return static_cast<double>(static_cast<int64_t>(x >> drop)) *
           static_cast<double>(uint64_t{1} << drop);
}

// q = floor(n / v) < 10^12 with n - q v left in rest, for n below 2^121: estimated in double
// precision (off by at most one), then corrected with the exact remainder.
uint64_t divide_limb(unsigned __int128 n, unsigned __int128 v, double v_inverse,
                     unsigned __int128& rest) {
    uint64_t q = static_cast<uint64_t>(approximate(n, 58) * v_inverse);
    __int128 r = static_cast<__int128>(n) - static_cast<__int128>(v * q);
    while (r < 0) {
        --q;
        r += static_cast<__int128>(v);
    }
    while (r >= static_cast<__int128>(v)) {
        ++q;
        r -= static_cast<__int128>(v);
    }
    rest = static_cast<unsigned __int128>(r);
    return q;
}

// Judges the product's exponent word; returns false when the result is already settled
// (zero or an infinity written into x).
bool settle_product_word(uint16_t r, BcdExtNumber& x) {
    if (r < 0x2000) return true;
    if (r <= 0x4000) {
        bcd_ext_set_infinity(x, false);
    } else if (r < 0x5000) {
        bcd_ext_set_zero(x);
    } else if (r < 0x7000) {
        return true;
    } else {
        bcd_ext_set_infinity(x, true);
    }
    return false;
}

}  // namespace

BcdDigits bcd_digits_mul_serial(BcdDigits m, BcdDigits b) {
    BcdDigits multiples[NIBBLE_VALUES];
    make_multiples(m, multiples);
    // Multiplier digits from nibble 23 up to nibble 1; the accumulator is shifted right
    // before each digit, dropping what falls off the end (truncation). Trailing zero digits
    // only shift an empty accumulator and are skipped.
    int k = BCD_NIBBLES - 1;
    while (k >= 1 && bcd_digits_nibble(b, k) == 0) --k;
    BcdDigits acc = 0;
    for (; k >= 1; --k) acc = bcd_digits_add(acc >> 4, multiples[bcd_digits_nibble(b, k)]);
    return acc;
}

bool bcd_digits_mul_binary(BcdDigits m, BcdDigits b, BcdDigits& product) {
    b &= BCD_DIGITS_MASK >> 4;  // the multiplier's head nibble is not used
    if (bcd_digits_nibble(m, 0) != 0 || !bcd_digits_all_decimal(m) || !bcd_digits_all_decimal(b)) {
        return false;
    }
    Limbs x;
    Limbs y;
    to_limbs(m, b, x, y);
    const Limbs p = bcd_limbs_mul(x, y);
    product = bcd_digits_from_limbs(p.high, p.middle, p.low);
    return true;
}

BcdDigits bcd_digits_div_serial(BcdDigits r, BcdDigits v) {
    BcdDigits multiples[NIBBLE_VALUES];
    make_multiples(v, multiples);
    // Restoring long division: 23 quotient digits into nibbles 1..23.
    BcdDigits quotient = 0;
    for (int k = 1; k < BCD_NIBBLES && r != 0; ++k) {
        unsigned q = 0;
        while (q < 9 && r >= multiples[q + 1]) ++q;
        r = bcd_digits_sub(r, multiples[q]);
        quotient |= bcd_digits_at(q, k);
        r = bcd_digits_shl(r, 1);
    }
    return quotient;
}

bool bcd_digits_div_binary(BcdDigits r, BcdDigits v, BcdDigits& quotient) {
    // v normalised with r below 10 v (packed digits compare like their values): every
    // quotient digit is then below 10, as the restoring division requires.
    if (bcd_digits_nibble(v, 0) != 0 || bcd_digits_nibble(v, 1) == 0 || r >= (v << 4) ||
        !bcd_digits_all_decimal(r) || !bcd_digits_all_decimal(v)) {
        return false;
    }
    Limbs x;
    Limbs y;
    to_limbs(r, v, x, y);
    const Limbs q = bcd_limbs_div(bcd_limbs_value(x), bcd_limbs_value(y));
    quotient = bcd_digits_from_limbs(q.high, q.middle, q.low);
    return true;
}

BcdLimbs bcd_limbs_div(unsigned __int128 r, unsigned __int128 divisor) {
    return bcd_limbs_div_by(r, divisor, 1.0 / approximate(divisor, 14));
}

BcdLimbs bcd_limbs_div_by(unsigned __int128 r, unsigned __int128 divisor, double inverse) {
    constexpr uint64_t TEN_4 = 10000ULL;
    constexpr uint64_t TEN_10 = 10000000000ULL;
    constexpr uint64_t TEN_12 = 1000000000000ULL;
    // Long division in two steps, 11 digits (nibbles 1-11) and then 12: each quotient stays below
    // 10^12, where the double estimate is still off by at most one, and each dividend below
    // 2^121 (r below 10 divisors, the divisor and each remainder below 10^24).
    unsigned __int128 rest;
    const uint64_t q_first = divide_limb(r * TEN_10, divisor, inverse, rest);
    const uint64_t q_second = divide_limb(rest * TEN_12, divisor, inverse, rest);
    const uint64_t split = q_second / TEN_8;
    return {q_first / TEN_4, q_first % TEN_4 * TEN_4 + split, q_second - split * TEN_8};
}

void bcd_mul(BcdExtNumber& dst, BcdExtNumber& multiplier) {
    const bool dst_zero = bcd_zero_test_ext(dst);
    const bool mul_zero = bcd_zero_test_ext(multiplier);
    if (dst_zero || mul_zero) {
        bcd_ext_set_zero(dst);
        return;
    }
    // Exponent and sign together: the two 0x5000 offsets of negative operands add to 10^4
    // and vanish modulo 10^4.
    const uint16_t sum = bcd_word_add(dst.exp, multiplier.exp);
    if (sum < 0x1000) {
        bcd_ext_set_zero(dst);
        return;
    }
    const uint16_t word = bcd_word_sub(sum, 0x1000);
    if (!settle_product_word(word, dst)) return;

    const BcdDigits m = bcd_ext_digits(dst);
    const BcdDigits b = bcd_ext_digits(multiplier);
    BcdDigits product;
    if (!bcd_digits_mul_binary(m, b, product)) product = bcd_digits_mul_serial(m, b);
    bcd_ext_set_digits(dst, product);
    dst.exp = word;
    bcd_normalize(dst);
}

void bcd_div(BcdExtNumber& dst, BcdExtNumber& divisor) {
    if (bcd_zero_test_ext(divisor)) {
        dst.digits[0] = WORK_UNDEF;
        return;
    }
    if (bcd_zero_test_ext(dst)) return;

    const BcdDigits v = bcd_ext_digits(divisor);
    BcdDigits rem = bcd_ext_digits(dst);
    const bool smaller = rem < v;

    uint16_t sum = bcd_word_add(dst.exp, 0x1000);
    uint16_t divisor_word = divisor.exp;
    if (sum <= 0x5000 && divisor_word > 0x5000) {
        sum = static_cast<uint16_t>(sum + 0x5000);
        divisor_word = static_cast<uint16_t>(divisor_word - 0x5000);
    }
    bool borrow = false;
    uint16_t word = bcd_word_sub(sum, divisor_word, &borrow);
    if (!borrow && smaller) word = bcd_word_sub(word, 1, &borrow);
    if (borrow || word == 0 || (word > 0x3500 && word <= 0x5000)) {
        bcd_ext_set_zero(dst);
        return;
    }
    if (word >= 0x2000 && word <= 0x3500) {
        bcd_ext_set_infinity(dst, false);
        return;
    }
    if (word >= 0x7000) {
        bcd_ext_set_infinity(dst, true);
        return;
    }

    // The remainder starts one place left when the dividend's digits are the smaller, so that
    // the first quotient digit is not 0.
    if (smaller) rem = bcd_digits_shl(rem, 1);
    BcdDigits quotient;
    if (!bcd_digits_div_binary(rem, v, quotient)) quotient = bcd_digits_div_serial(rem, v);
    bcd_ext_set_digits(dst, quotient);
    dst.exp = word;
    bcd_normalize(dst);
}
