// Multiplication and division on the extended form. Both are digit-serial over the 24
// nibbles against a table of multiples of one operand, truncate after 23 digits and end with
// normalisation; neither rounds.
#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace {

// multiples[k] = k * v for k = 0..9; v below 10 in units of nibble 1, so 9v fits with the
// head nibble as tens digit.
void make_multiples(BcdDigits v, BcdDigits multiples[10]) {
    multiples[0] = 0;
    for (int k = 1; k < 10; ++k) multiples[k] = bcd_digits_add(multiples[k - 1], v);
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

    BcdDigits multiples[10];
    make_multiples(bcd_ext_digits(dst), multiples);
    const BcdDigits m = bcd_ext_digits(multiplier);
    // Multiplier digits from nibble 23 up to nibble 1; the accumulator is shifted right
    // before each digit, dropping what falls off the end (truncation). Trailing zero digits
    // only shift an empty accumulator and are skipped.
    int k = BCD_NIBBLES - 1;
    while (k >= 1 && bcd_digits_nibble(m, k) == 0) --k;
    BcdDigits acc = 0;
    for (; k >= 1; --k) {
        acc = bcd_digits_add(acc >> 4, multiples[bcd_digits_nibble(m, k)]);
    }
    bcd_ext_set_digits(dst, acc);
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

    BcdDigits multiples[10];
    make_multiples(v, multiples);
    if (smaller) rem = bcd_digits_shl(rem, 1);
    // Restoring long division: 23 quotient digits into nibbles 1..23.
    BcdDigits quotient = 0;
    for (int k = 1; k < BCD_NIBBLES && rem != 0; ++k) {
        unsigned q = 0;
        while (q < 9 && rem >= multiples[q + 1]) ++q;
        rem = bcd_digits_sub(rem, multiples[q]);
        quotient |= bcd_digits_at(q, k);
        rem = bcd_digits_shl(rem, 1);
    }
    bcd_ext_set_digits(dst, quotient);
    dst.exp = word;
    bcd_normalize(dst);
}
