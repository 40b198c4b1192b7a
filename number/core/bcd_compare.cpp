// Routines that look at a number without computing with it: classification, error codes,
// comparisons and sign tests, and the conversions between numbers and binary integers.
#include <cstring>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace {

int classify(uint8_t head, uint16_t word) {
    if (head >= 0xF0) return BCD_CLASS_ERROR;
    const uint8_t kind = head & 0xF0;
    if (kind == 0) return BCD_CLASS_FINITE;
    if (kind & 0x40) return word >= BCD_EXP_NEGATIVE ? BCD_CLASS_MINUS_INF : BCD_CLASS_PLUS_INF;
    if (kind == WORK_FALSE) return BCD_CLASS_FALSE;
    if (kind == WORK_TRUE) return BCD_CLASS_TRUE;
    return BCD_CLASS_OTHER;
}

// Compares two finite numbers given as exponent words and digit fields (the digits compare
// as unsigned integers because packed BCD is ordered like its value).
template <typename Digits>
int compare(uint16_t first_word, Digits first, uint16_t second_word, Digits second) {
    const bool first_negative = bcd_word_is_negative(first_word);
    const bool second_negative = bcd_word_is_negative(second_word);
    if (first_negative != second_negative) return first_negative ? CMP_LESS : CMP_GREATER;
    int order = 0;
    if (first_word != second_word) {
        order = first_word < second_word ? -1 : 1;
    } else if (first != second) {
        order = first < second ? -1 : 1;
    }
    if (order == 0) return CMP_EQUAL;
    if (first_negative) order = -order;
    return order < 0 ? CMP_LESS : CMP_GREATER;
}

// The eight mantissa bytes read as one big-endian integer.
uint64_t work_digits(const BcdWorkNumber& x) {
    uint64_t v;
    std::memcpy(&v, x.mant, 8);
    return __builtin_bswap64(v);
}

// Accumulates the integer digits d0..dE of a working number (at most max_digits of them).
int64_t integer_value(const BcdWorkNumber& x, int max_digits) {
    if (x.mant[0] == 0 && x.mant[1] == 0 && x.mant[2] == 0 && x.mant[3] == 0) return 0;
    const int e = bcd_exponent_to_int(x.exp);
    if (e < 0) return 0;
    const int count = e + 1 < max_digits ? e + 1 : max_digits;
    int64_t v = 0;
    for (int k = 0; k < count; ++k) {
        // Working nibble k + 1 holds dk (nibble 0 is the kind).
        const int nib = k + 1;
        const unsigned d = nib % 2 ? x.mant[nib / 2] & 0xF : x.mant[nib / 2] >> 4;
        v = v * 10 + d;
    }
    return bcd_word_is_negative(x.exp) ? -v : v;
}

// Writes a non-zero magnitude as a normalised working number, keeping bytes 8-9.
void from_magnitude(uint32_t magnitude, bool negative, BcdWorkNumber& dst) {
    BcdExtNumber e{};
    if (magnitude != 0) {
        // Ten digits with the 10^9 digit in nibble 1 under the exponent of 10^9.
        BcdDigits v = 0;
        uint32_t rest = magnitude;
        uint32_t power = 1000000000;
        for (int nib = 1; nib <= 10; ++nib) {
            v |= bcd_digits_at(rest / power, nib);
            rest %= power;
            power /= 10;
        }
        bcd_ext_set_digits(e, v);
        e.exp = negative ? 0x6009 : 0x1009;
        bcd_normalize(e);
    }
    std::memcpy(dst.mant, e.digits, 8);
    dst.exp = e.exp;
}

}  // namespace

int bcd_classify(const BcdWorkNumber& x) {
    return classify(x.mant[0], x.exp);
}

int bcd_classify_ext(const BcdExtNumber& x) {
    return classify(x.digits[0], x.exp);
}

uint16_t bcd_error_code(const BcdWorkNumber& x) {
    return x.mant[0] >= 0xF0 ? x.exp : 0;
}

uint16_t bcd_error_code_ext(const BcdExtNumber& x) {
    return x.digits[0] >= 0xF0 ? x.exp : 0;
}

int bcd_compare(const BcdWorkNumber& first, const BcdWorkNumber& second) {
    return compare(first.exp, work_digits(first), second.exp, work_digits(second));
}

int bcd_compare_ext(const BcdExtNumber& first, const BcdExtNumber& second) {
    return compare(first.exp, bcd_ext_digits(first), second.exp, bcd_ext_digits(second));
}

int bcd_sign_test(const BcdWorkNumber& x) {
    return bcd_compare(x, BcdWorkNumber{});
}

int bcd_sign_test_ext(const BcdExtNumber& x) {
    return bcd_compare_ext(x, BcdExtNumber{});
}

int bcd_equal(const BcdWorkNumber& first, const BcdWorkNumber& second) {
    return first.exp == second.exp && std::memcmp(first.mant, second.mant, 8) == 0 ? CMP_EQUAL
                                                                                   : CMP_NOT_EQUAL;
}

int bcd_is_zero(const BcdWorkNumber& x) {
    return x.exp == 0 ? CMP_EQUAL : CMP_NOT_EQUAL;
}

void bcd_copy(const BcdWorkNumber& src, BcdWorkNumber& dst) {
    dst = src;
}

void bcd_from_int16(int16_t v, BcdWorkNumber& dst) {
    const int32_t wide = v;
    from_magnitude(static_cast<uint32_t>(wide < 0 ? -wide : wide), wide < 0, dst);
}

void bcd_from_int32(int32_t v, BcdWorkNumber& dst) {
    const uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    from_magnitude(magnitude, v < 0, dst);
}

void bcd_to_int16(const BcdWorkNumber& x, int16_t& out) {
    out = static_cast<int16_t>(integer_value(x, 5));
}

void bcd_to_int32(const BcdWorkNumber& x, int32_t& out) {
    out = static_cast<int32_t>(integer_value(x, 10));
}
