// The packed-BCD core: arithmetic on the 24-digit extended form and the small routines on the
// working form that every checked operation is built from. Nothing here checks kinds or
// ranges or reports errors: overflow leaves an infinity, underflow a zero, and the checked
// layer above turns those into error values. All routines work in place.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Extended form: 24 packed BCD nibbles, most significant first. Nibble 0 is the head nibble
// (carry of an addition, 4 for infinity), nibble 1 is d0, nibbles 2-15 d1..d14, nibbles 16-23
// eight guard digits. The exponent word is encoded as in the working form.
struct BcdExtNumber {
    uint8_t digits[12];
    uint16_t exp;
};
static_assert(sizeof(BcdExtNumber) == 14);

// An extended number written in the source: its significant digits and the decimal exponent
// of the first one ("15707963267948966192313", -2 is pi/200).
consteval BcdExtNumber bcd_ext_constant(const char* digits, int exponent, bool negative = false) {
    BcdExtNumber x{};
    for (int i = 0; digits[i] != '\0'; ++i) {
        const int nibble = i + 1;
        const auto d = static_cast<uint8_t>(digits[i] - '0');
        x.digits[nibble / 2] |= static_cast<uint8_t>(nibble % 2 ? d : d << 4);
    }
    const int m = exponent + 1000 + (negative ? 5000 : 0);
    x.exp = static_cast<uint16_t>(((m / 1000) << 12) | ((m / 100 % 10) << 8) |
                                  ((m / 10 % 10) << 4) | (m % 10));
    return x;
}

// --- Extended form, normalisation, addition and subtraction -------------------------------

void bcd_unpack(const BcdWorkNumber& src, BcdExtNumber& dst);
void bcd_pack(const BcdExtNumber& src, BcdWorkNumber& dst);
// Changes the sign of an exponent word; 0 stays 0.
void bcd_negate_exp(uint16_t& word);
// The zero test of the core: a number whose word is 0 or 0x5000, or whose 24 nibbles are all
// 0, is rewritten in place as the canonical zero and reported as zero.
bool bcd_zero_test_ext(BcdExtNumber& x);
// Carry into the head nibble shifts right; leading zeros shift left; out-of-range exponents
// become an infinity or zero.
void bcd_normalize(BcdExtNumber& x);
// dst = dst + src. Both operands finite; a zero operand is canonicalised in place.
void bcd_add(BcdExtNumber& src, BcdExtNumber& dst);
// As bcd_add; a result that cancels the first thirteen digit positions becomes exactly 0.
void bcd_add_alt(BcdExtNumber& src, BcdExtNumber& dst);
// first = first - second; second is left with its sign changed.
void bcd_sub(BcdExtNumber& first, BcdExtNumber& second);
void bcd_sub_alt(BcdExtNumber& first, BcdExtNumber& second);

// --- Multiplication and division (truncating, 23 digits) ----------------------------------

// dst = dst * multiplier.
void bcd_mul(BcdExtNumber& dst, BcdExtNumber& multiplier);
// dst = dst / divisor; a zero divisor leaves head byte 0x80 (UNDEF) in dst.
void bcd_div(BcdExtNumber& dst, BcdExtNumber& divisor);

// --- Checked add, multiply, divide and square root on short operands ------------------------

// acc = acc + s (s negated first with negate_s; cancel applies the cancellation rule of
// bcd_add_alt), acc = acc * s and acc = acc / s on working numbers of 15 digits, rounded and
// packed: exactly what bcd_unpack, the core routine, bcd_round and bcd_pack give, in one pass.
// They take finite, normalised, non-zero operands with decimal digits whose result stays
// inside the working range; for anything else they answer false and leave acc alone, and the
// caller runs the general routines.
[[nodiscard]] bool bcd_short_add(const BcdWorkNumber& s, BcdWorkNumber& acc, bool negate_s,
                                 bool cancel);
[[nodiscard]] bool bcd_short_mul(const BcdWorkNumber& s, BcdWorkNumber& acc);
[[nodiscard]] bool bcd_short_div(const BcdWorkNumber& s, BcdWorkNumber& acc);
// x = sqrt(x) for a finite, normalised, positive x with decimal digits: what bcd_unpack,
// bcd_sqrt, bcd_round and bcd_pack give; false (x untouched) for anything else.
[[nodiscard]] bool bcd_short_sqrt(BcdWorkNumber& x);

// --- Rounding, integer parts and scaling ---------------------------------------------------

// Round half away from zero to 15 significant digits and clear the guard digits.
void bcd_round(BcdExtNumber& x);
// Round half away from zero keeping nibbles 0..n-1 (n counts the head nibble), n in 1..15.
void bcd_round_digits(int n, BcdExtNumber& x);
// Keep nibbles 0..n-1, adding one unit in the last kept place when the first dropped is not 0.
void bcd_round_up_digits(int n, BcdExtNumber& x);
// Clears or rounds away a round-off tail in the last four mantissa digits.
void bcd_clean_tail(BcdWorkNumber& x);
void bcd_round_to_int(BcdExtNumber& x);
void bcd_int(BcdExtNumber& x);
void bcd_frac(BcdExtNumber& x);
void bcd_intg(BcdExtNumber& x);
// x * 10^a; the mantissa is not touched.
void bcd_scale10(int16_t a, BcdWorkNumber& x);
void bcd_scale10_ext(int16_t a, BcdExtNumber& x);
// The decimal exponent of a word as a signed integer (the zero word gives -1000).
int bcd_exponent_to_int(uint16_t word);
// A non-zero number becomes 1 or -1 with its sign.
void bcd_signum(BcdWorkNumber& x);
// Removes the 0x5000 sign offset from a word of 0x5000 or more.
uint16_t bcd_abs_exp(uint16_t word);

// --- Square root, powers and logarithms ----------------------------------------------------

// 24-nibble fixed-point tables, units digit in nibble 0: 10^k log10(1 + 10^-k) and
// 10^k (2/pi) atan(10^-k). LogTable has six more copies of its limit after entry 23.
extern const BcdExtNumber LogTable[30];
extern const BcdExtNumber AtanTable[24];
// log10(e) = 0.43429448190325182765113 as an extended number.
extern const BcdExtNumber bcd_log10_e;

void bcd_sqrt(BcdExtNumber& x);
void bcd_pow10(BcdExtNumber& x);
void bcd_pow10_m1(BcdExtNumber& x);
void bcd_exp(BcdExtNumber& x);
void bcd_log10(BcdExtNumber& x);
void bcd_ln(BcdExtNumber& x);
void bcd_log10_1p(BcdExtNumber& x);
void bcd_ln1p(BcdExtNumber& x);
// x = x^y; UNDEF for a negative base with a non-integer exponent.
void bcd_pow(BcdExtNumber& x, const BcdExtNumber& y);
// Replaces x by its decimal exponent as a number.
void bcd_exponent_value(BcdWorkNumber& x);

// --- Trigonometric and inverse trigonometric kernels ----------------------------------------

// Angle unit codes, as everywhere: 0 degrees, 1 radians, 2 grads.
enum AngleUnit : int {
    ANGLE_DEGREES = 0,
    ANGLE_RADIANS = 1,
    ANGLE_GRADS = 2,
};

// The argument is in the given unit; tan at an odd multiple of a right angle gives the UNDEF
// head byte.
void bcd_sin(int unit, BcdExtNumber& x);
void bcd_cos(int unit, BcdExtNumber& x);
void bcd_tan(int unit, BcdExtNumber& x);
// Results in grads; the domain is not tested.
void bcd_asin(BcdExtNumber& x);
void bcd_acos(BcdExtNumber& x);
void bcd_atan(BcdExtNumber& x);

// --- Hyperbolic, inverse hyperbolic and counting kernels -----------------------------------

void bcd_sinh(BcdExtNumber& x);
void bcd_cosh(BcdExtNumber& x);
void bcd_tanh(BcdExtNumber& x);
void bcd_asinh(BcdExtNumber& x);
void bcd_acosh(BcdExtNumber& x);
void bcd_atanh(BcdExtNumber& x);
// Three-term series for small arguments.
void bcd_sinh_series(BcdExtNumber& x);
void bcd_tanh_series(BcdExtNumber& x);
void bcd_asinh_series(BcdExtNumber& x);
void bcd_atanh_series(BcdExtNumber& x);
// n = n (n-1) ... (n-r+1); r is left as n - r + 1.
void bcd_npr(BcdExtNumber& r, BcdExtNumber& n);
// n = n! / (m! (n-m)!) for m <= n - m.
void bcd_ncr(BcdExtNumber& n, const BcdExtNumber& m);

// --- Comparison, classification and integer conversion -------------------------------------

// Classes answered by bcd_classify.
enum BcdClass : int {
    BCD_CLASS_TRUE = 0,
    BCD_CLASS_FALSE = 1,
    BCD_CLASS_PLUS_INF = 2,
    BCD_CLASS_MINUS_INF = 3,
    BCD_CLASS_FINITE = 4,
    BCD_CLASS_OTHER = 5,  // UNDEF and any other kind
    BCD_CLASS_ERROR = 240,
};

int bcd_classify(const BcdWorkNumber& x);
int bcd_classify_ext(const BcdExtNumber& x);
// The error code (the exponent word) when the head byte is 0xF0 or more, else 0.
uint16_t bcd_error_code(const BcdWorkNumber& x);
uint16_t bcd_error_code_ext(const BcdExtNumber& x);
// Finite operands: 1 equal, 2 first < second, 4 first > second.
int bcd_compare(const BcdWorkNumber& first, const BcdWorkNumber& second);
int bcd_compare_ext(const BcdExtNumber& first, const BcdExtNumber& second);
// 4 positive, 2 negative, 1 zero.
int bcd_sign_test(const BcdWorkNumber& x);
int bcd_sign_test_ext(const BcdExtNumber& x);
// 1 when the exponent words and bytes 0-7 are identical, else 6.
int bcd_equal(const BcdWorkNumber& first, const BcdWorkNumber& second);
// 1 when the exponent word is 0, else 6.
int bcd_is_zero(const BcdWorkNumber& x);
void bcd_copy(const BcdWorkNumber& src, BcdWorkNumber& dst);
void bcd_from_int16(int16_t v, BcdWorkNumber& dst);
void bcd_from_int32(int32_t v, BcdWorkNumber& dst);
void bcd_to_int16(const BcdWorkNumber& x, int16_t& out);
void bcd_to_int32(const BcdWorkNumber& x, int32_t& out);
