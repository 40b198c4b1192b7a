// Routines that cut digits off a number: the final rounding to 15 digits, rounding to a digit
// count, the round-off tail clean-up, integer and fractional parts, and scaling by powers of
// ten, with the small sign and exponent helpers.
#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace {

bool is_finite(const BcdExtNumber& x) {
    return (x.digits[0] & 0xF0) == 0;
}

// Keeps nibbles 0..n-1 of the digits and clears the rest.
BcdDigits keep_nibbles(BcdDigits v, int n) {
    return bcd_digits_shl(bcd_digits_shr(v, BCD_NIBBLES - n), BCD_NIBBLES - n);
}

// Adds digit d at nibble n, keeps nibbles 0..n-1 and normalises.
void add_and_cut(unsigned d, int n, BcdExtNumber& x) {
    const BcdDigits v = bcd_digits_add(bcd_ext_digits(x), bcd_digits_at(d, n));
    bcd_ext_set_digits(x, keep_nibbles(v, n));
    bcd_normalize(x);
}

// The decimal exponent of a non-zero number.
int decimal_exponent(const BcdExtNumber& x) {
    return bcd_exponent_to_int(x.exp);
}

}  // namespace

void bcd_round(BcdExtNumber& x) {
    if (!is_finite(x) || x.exp == 0) return;
    const BcdDigits v = bcd_digits_add(bcd_ext_digits(x), bcd_digits_at(5, 16));
    bcd_ext_set_digits(x, v);
    // Without a carry into nibble 0, a leading digit that is not 0 and a word that is no zero word,
    // normalisation leaves the number as it is.
    if (bcd_digits_nibble(v, 0) != 0 || bcd_digits_nibble(v, 1) == 0 || x.exp == BCD_EXP_NEGATIVE) {
        bcd_normalize(x);
    }
    x.digits[8] = x.digits[9] = x.digits[10] = x.digits[11] = 0;
}

void bcd_round_digits(int n, BcdExtNumber& x) {
    if (!is_finite(x)) return;
    add_and_cut(5, n, x);
}

void bcd_round_up_digits(int n, BcdExtNumber& x) {
    if (!is_finite(x)) return;
    add_and_cut(9, n, x);
}

void bcd_clean_tail(BcdWorkNumber& x) {
    if ((x.mant[0] & 0xF0) != 0) return;
    const unsigned tail = (static_cast<unsigned>(x.mant[6]) << 8) | x.mant[7];
    if (tail <= 0x0009) {
        x.mant[6] = x.mant[7] = 0;
    } else if (tail >= 0x9991 && tail <= 0x9999) {
        x.mant[6] = x.mant[7] = 0;
        BcdExtNumber e;
        bcd_unpack(x, e);
        // d10 is nibble 11 of the extended form.
        bcd_ext_set_digits(e, bcd_digits_add(bcd_ext_digits(e), bcd_digits_at(1, 11)));
        bcd_normalize(e);
        bcd_pack(e, x);
    }
}

void bcd_round_to_int(BcdExtNumber& x) {
    BcdExtNumber half{};
    half.digits[0] = 0x05;
    half.exp = bcd_word_is_negative(x.exp) ? 0x5999 : 0x0999;
    bcd_add(half, x);
    bcd_int(x);
}

void bcd_int(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const int e = decimal_exponent(x);
    if (e < 0) {
        bcd_ext_set_zero(x);
    } else if (e <= 21) {
        bcd_ext_set_digits(x, keep_nibbles(bcd_ext_digits(x), e + 2));
        bcd_normalize(x);
    }
}

void bcd_frac(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const int e = decimal_exponent(x);
    if (e < 0) return;
    if (e > 21) {
        bcd_ext_set_zero(x);
        return;
    }
    const BcdDigits v = bcd_digits_shl(bcd_ext_digits(x), e + 1);
    bcd_ext_set_digits(x, v & (BCD_DIGITS_MASK >> 4));  // head nibble cleared
    x.exp = bcd_word_is_negative(x.exp) ? 0x5999 : 0x0999;
    bcd_normalize(x);
}

void bcd_intg(BcdExtNumber& x) {
    BcdExtNumber whole = x;
    bcd_int(whole);
    if (bcd_word_is_negative(x.exp) && bcd_ext_digits(whole) < bcd_ext_digits(x)) {
        BcdExtNumber minus_one{};
        minus_one.digits[0] = 0x01;
        minus_one.exp = BCD_EXP_MINUS_ONE;
        bcd_add(minus_one, whole);
    }
    x = whole;
}

namespace {

// Applies the scaling rules to an exponent word; returns the new word, or 0 for zero, or
// 0xFFFF / 0xFFFE for plus / minus infinity.
constexpr uint16_t SCALE_PLUS_INF = 0xFFFF;
constexpr uint16_t SCALE_MINUS_INF = 0xFFFE;

uint16_t scale_word(int16_t count, uint16_t word) {
    const int magnitude = count < 0 ? -static_cast<int>(count) : count;
    const int w = bcd_word_to_int(word);
    int result;
    if (count < 0) {
        if (magnitude >= w) return 0;
        result = w - magnitude;
    } else {
        result = w + magnitude;
    }
    if (!bcd_word_is_negative(word))
        return result < 2000 ? bcd_word_from_int(result) : SCALE_PLUS_INF;
    if (result >= 7000) return SCALE_MINUS_INF;
    return result > 5000 ? bcd_word_from_int(result) : 0;
}

}  // namespace

void bcd_scale10(int16_t a, BcdWorkNumber& x) {
    if (x.exp == 0) return;
    const uint16_t word = scale_word(a, x.exp);
    if (word == SCALE_PLUS_INF || word == SCALE_MINUS_INF) {
        x.mant[0] = WORK_INFINITY;
        x.exp = word == SCALE_PLUS_INF ? BCD_EXP_ONE : BCD_EXP_MINUS_ONE;
    } else if (word == 0) {
        for (uint8_t& b : x.mant) b = 0;
        x.exp = 0;
    } else {
        x.exp = word;
    }
}

void bcd_scale10_ext(int16_t a, BcdExtNumber& x) {
    if (x.exp == 0) return;
    const uint16_t word = scale_word(a, x.exp);
    if (word == SCALE_PLUS_INF || word == SCALE_MINUS_INF) {
        bcd_ext_set_infinity(x, word == SCALE_MINUS_INF);
    } else if (word == 0) {
        bcd_ext_set_zero(x);
    } else {
        x.exp = word;
    }
}

int bcd_exponent_to_int(uint16_t word) {
    return bcd_word_to_int(bcd_abs_exp(word)) - 1000;
}

void bcd_signum(BcdWorkNumber& x) {
    if (x.exp == 0) return;
    const bool negative = bcd_word_is_negative(x.exp);
    for (uint8_t& b : x.mant) b = 0;
    x.mant[0] = 0x01;
    x.exp = negative ? BCD_EXP_MINUS_ONE : BCD_EXP_ONE;
}

uint16_t bcd_abs_exp(uint16_t word) {
    return word >= BCD_EXP_NEGATIVE ? word - BCD_EXP_NEGATIVE : word;
}
