// The extended form: unpacking and packing, the zero test, normalisation, and the four
// addition routines. None of them rounds; callers round once with bcd_round.
#include <cstring>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

void bcd_unpack(const BcdWorkNumber& src, BcdExtNumber& dst) {
    std::memcpy(dst.digits, src.mant, 8);
    std::memset(dst.digits + 8, 0, 4);
    dst.exp = src.exp;
}

void bcd_pack(const BcdExtNumber& src, BcdWorkNumber& dst) {
    std::memcpy(dst.mant, src.digits, 8);
    dst.zero[0] = 0;
    dst.zero[1] = 0;
    dst.exp = src.exp;
}

void bcd_negate_exp(uint16_t& word) {
    if (word == 0) return;
    word = word < BCD_EXP_NEGATIVE ? word + BCD_EXP_NEGATIVE : word - BCD_EXP_NEGATIVE;
}

bool bcd_zero_test_ext(BcdExtNumber& x) {
    if (x.exp == 0 || x.exp == BCD_EXP_NEGATIVE || bcd_ext_digits(x) == 0) {
        bcd_ext_set_zero(x);
        return true;
    }
    return false;
}

void bcd_normalize(BcdExtNumber& x) {
    BcdDigits v = bcd_ext_digits(x);
    if (bcd_digits_nibble(v, 0) != 0) {
        // Carry out of the leading digit.
        const uint16_t word = bcd_word_add(x.exp, 1);
        if (word >= 0x2000 && word <= 0x5000) {
            bcd_ext_set_infinity(x, false);
        } else if (word >= 0x7000) {
            bcd_ext_set_infinity(x, true);
        } else {
            bcd_ext_set_digits(x, bcd_digits_shr(v, 1));
            x.exp = word;
        }
        return;
    }
    if (x.exp == 0 || x.exp == BCD_EXP_NEGATIVE || v == 0) {  // the zero test
        bcd_ext_set_zero(x);
        return;
    }
    const int count = bcd_digits_leading_zeros(v) - 1;
    if (count == 0) return;
    // The word less count, as bcd_word_sub gives it: a borrow, the zero word or one from 0x2000
    // to 0x5000 means the number fell below 10^-999.
    const int value = bcd_word_to_int(x.exp) - count;
    const uint16_t word = value < 0 ? 0 : bcd_word_from_int(value);
    if (word == 0 || (word >= 0x2000 && word <= 0x5000)) {
        bcd_ext_set_zero(x);
        return;
    }
    bcd_ext_set_digits(x, bcd_digits_shl(v, count));
    x.exp = word;
}

namespace {

// Adds two finite non-zero numbers into dst. With cancel set, a result whose nibbles 0-13
// are all zero (the first thirteen digit positions of the larger operand cancelled) is 0.
void add_nonzero(const BcdExtNumber& src, BcdExtNumber& dst, bool cancel) {
    const bool same_sign = bcd_word_is_negative(src.exp) == bcd_word_is_negative(dst.exp);
    const uint16_t src_mag = bcd_abs_exp(src.exp);
    const uint16_t dst_mag = bcd_abs_exp(dst.exp);
    const BcdDigits src_digits = bcd_ext_digits(src);
    const BcdDigits dst_digits = bcd_ext_digits(dst);

    bool src_larger;
    if (src_mag != dst_mag) {
        src_larger = src_mag > dst_mag;
    } else {
        src_larger = src_digits > dst_digits;
    }
    const BcdExtNumber& larger = src_larger ? src : dst;
    const BcdDigits large_digits = src_larger ? src_digits : dst_digits;
    BcdDigits small_digits = src_larger ? dst_digits : src_digits;
    const int gap = bcd_word_to_int(src_larger ? src_mag : dst_mag) -
                    bcd_word_to_int(src_larger ? dst_mag : src_mag);
    if (gap >= 23) {
        dst = larger;
        return;
    }
    small_digits = bcd_digits_shr(small_digits, gap);
    const BcdDigits sum = same_sign ? bcd_digits_add(large_digits, small_digits)
                                    : bcd_digits_sub(large_digits, small_digits);
    const uint16_t word = larger.exp;
    if (cancel && bcd_digits_shr(sum, BCD_NIBBLES - 14) == 0) {
        bcd_ext_set_zero(dst);
        return;
    }
    bcd_ext_set_digits(dst, sum);
    dst.exp = word;
    bcd_normalize(dst);
}

void add_routine(BcdExtNumber& src, BcdExtNumber& dst, bool cancel) {
    const bool src_zero = bcd_zero_test_ext(src);
    if (bcd_zero_test_ext(dst)) {
        dst = src;
        return;
    }
    if (src_zero) return;
    add_nonzero(src, dst, cancel);
}

}  // namespace

void bcd_add(BcdExtNumber& src, BcdExtNumber& dst) {
    add_routine(src, dst, false);
}

void bcd_add_alt(BcdExtNumber& src, BcdExtNumber& dst) {
    add_routine(src, dst, true);
}

void bcd_sub(BcdExtNumber& first, BcdExtNumber& second) {
    bcd_negate_exp(second.exp);
    add_routine(second, first, false);
}

void bcd_sub_alt(BcdExtNumber& first, BcdExtNumber& second) {
    bcd_negate_exp(second.exp);
    add_routine(second, first, true);
}
