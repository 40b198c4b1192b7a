/*
 * Decimal arithmetic for the geometry kernel, extended to infinities and undefined values. The
 * high half of the first mantissa byte tells the kind, and geo_num_class reads it before an
 * operation chooses its path. Finite operands are copied and handed to the number core, which
 * works in place on the copy; the other kinds are settled here by rules for signs and zeros. Core
 * status words are dropped, so a failure can reach the caller only through the returned number.
 * Ordering and sign tests look at the exact value, while the zero test has a tolerance, and a tiny
 * number can pass as both negative and zero.
 */
#include "apps/geometry/kernel/geo_num.h"

#include <cstring>

#include "eval/value_text.h"
#include "number/calc_value.h"
#include "number/core/bcd_core.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"
#include "value/value_convert.h"

namespace {

// The first byte holds one digit and the next seven hold two each, 15 significant digits with the
// decimal point after the first.
constexpr GeoNum make(uint8_t d0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5,
                      uint8_t b6, uint8_t b7, uint16_t exp) {
    return GeoNum{{d0, b1, b2, b3, b4, b5, b6, b7}, {0, 0}, exp};
}
constexpr GeoNum digit(uint8_t d, uint16_t exp) {
    return make(d, 0, 0, 0, 0, 0, 0, 0, exp);
}

// The exponent word is decimal, with 0x1000 for 10^0 and 0x0999 for 10^-1; a negative number has
// 0x5000 added. So 1 carries 0x1000 and -1 carries 0x6000. The word 0 belongs to zero.
constexpr uint16_t EXP_NEGATIVE = 0x5000;

bool negative_word(const GeoNum& x) {
    return x.exp >= EXP_NEGATIVE;
}

// The infinity of a sign.
GeoNum infinity(bool negative) {
    return negative ? GEO_MINUS_INFINITY_VALUE : GEO_INFINITY;
}

// Negative in the sense of the sign of a product: finite below zero or minus infinity.
bool sign_negative(const GeoNum& x) {
    return geo_num_is_negative(x);
}

// The number core's comparison of all kinds: 1 equal, 2 a < b, 4 a > b, 240 undecidable.
int compare(const GeoNum& a, const GeoNum& b) {
    GeoNum x = a;
    return number_compare(x, b);
}

using CoreUnary = uint16_t (*)(BcdWorkNumber&);

GeoNum unary(CoreUnary op, const GeoNum& x) {
    GeoNum r = x;
    (void)op(r);
    return r;
}

// The leading 1 selects the angle unit. Angles here are radians, as the GEO_HALF_PI answered by
// geo_num_atan for infinity requires.
GeoNum unary_radians(uint16_t (*op)(int32_t, BcdWorkNumber&), const GeoNum& x) {
    GeoNum r = x;
    (void)op(1, r);
    return r;
}

}  // namespace

// These come from constexpr calls with constant arguments, so they are ready before dynamic
// initialisers elsewhere run.
const GeoNum GEO_ZERO = digit(0, 0);
const GeoNum GEO_ONE = digit(1, 0x1000);
const GeoNum GEO_TWO = digit(2, 0x1000);
const GeoNum GEO_HALF = digit(5, 0x0999);
const GeoNum GEO_MINUS_ONE = digit(1, 0x6000);
// The word 0x0990 is ten below 0x1000, hence 1e-10; by the same count the next three are 1e-6,
// 1e-15 and 1e-20.
const GeoNum GEO_TOLERANCE = digit(1, 0x0990);
const GeoNum GEO_PARALLEL_LIMIT = digit(1, 0x0994);
const GeoNum GEO_SQRT_FLOOR = digit(1, 0x0985);
const GeoNum GEO_TINY = digit(1, 0x0980);
const GeoNum GEO_PI = make(0x03, 0x14, 0x15, 0x92, 0x65, 0x35, 0x89, 0x79, 0x1000);
const GeoNum GEO_HALF_PI = make(0x01, 0x57, 0x07, 0x96, 0x32, 0x67, 0x94, 0x90, 0x1000);
// Exactly twice the stored GEO_PI, so two half turns add up to this constant without a difference
// in the last digit.
const GeoNum GEO_TWO_PI = make(0x06, 0x28, 0x31, 0x85, 0x30, 0x71, 0x79, 0x58, 0x1000);
const GeoNum GEO_UNDEF = digit(WORK_UNDEF, 0);
const GeoNum GEO_INFINITY = digit(WORK_INFINITY, 0x1000);
const GeoNum GEO_MINUS_INFINITY_VALUE = digit(WORK_INFINITY, 0x6000);

// A kind that is neither finite nor infinite is undefined, which covers error values as well. An
// infinity keeps its sign in the exponent word, as finite numbers do.
GeoNumClass geo_num_class(const GeoNum& x) {
    const unsigned kind = x.mant[0] & 0xF0;
    if (kind == WORK_FINITE) return GEO_FINITE;
    if (kind == WORK_INFINITY)
        return x.exp <= EXP_NEGATIVE ? GEO_PLUS_INFINITY : GEO_MINUS_INFINITY;
    return GEO_UNDEFINED;
}

// No tolerance applies: -1e-12 is negative here although geo_num_is_zero accepts it. Zero and
// undefined values are not negative.
bool geo_num_is_negative(const GeoNum& x) {
    const GeoNumClass c = geo_num_class(x);
    if (c == GEO_MINUS_INFINITY) return true;
    return c == GEO_FINITE && x.exp != 0 && negative_word(x);
}

// An absolute test, strictly below 1e-10, so its meaning does not scale with the size of the
// figure. Infinite and undefined values are never zero.
bool geo_num_is_zero(const GeoNum& x) {
    if (geo_num_class(x) != GEO_FINITE) return false;
    GeoNum a = x;
    // Taking 0x5000 off leaves the magnitude: -1e-12 has the word 0x5988, which becomes 0x0988 and
    // compares below 0x0990.
    if (negative_word(a)) a.exp = static_cast<uint16_t>(a.exp - EXP_NEGATIVE);
    return bcd_compare(a, GEO_TOLERANCE) == CMP_LESS;
}

// An undecidable comparison makes this and the three tests below false, so a failed "greater" does
// not prove "less or equal".
bool geo_num_greater(const GeoNum& a, const GeoNum& b) {
    return compare(a, b) == CMP_GREATER;
}

bool geo_num_greater_equal(const GeoNum& a, const GeoNum& b) {
    const int c = compare(a, b);
    return c == CMP_GREATER || c == CMP_EQUAL;
}

bool geo_num_less(const GeoNum& a, const GeoNum& b) {
    return compare(a, b) == CMP_LESS;
}

bool geo_num_less_equal(const GeoNum& a, const GeoNum& b) {
    const int c = compare(a, b);
    return c == CMP_LESS || c == CMP_EQUAL;
}

bool geo_num_equal(const GeoNum& a, const GeoNum& b) {
    GeoNum x = a;
    return number_equal_code(x, b) == CMP_EQUAL;
}

// Exactly 1e-10 gives 0 here, while geo_num_is_zero rejects it. An undecidable comparison fails
// both tests and also gives 0.
int geo_num_sign_tol(const GeoNum& x) {
    if (geo_num_greater(x, GEO_TOLERANCE)) return 1;
    if (geo_num_less(x, geo_num_negate(GEO_TOLERANCE))) return -1;
    return 0;
}

namespace {

using CoreBinary = uint16_t (*)(const BcdWorkNumber&, BcdWorkNumber&);

// The undefined operand is returned itself when the other is finite, which preserves an error code
// for geo_num_note_error. If both are undefined, b is the one kept.
GeoNum add_with(CoreBinary op, const GeoNum& a, const GeoNum& b) {
    const GeoNumClass ca = geo_num_class(a);
    const GeoNumClass cb = geo_num_class(b);
    if (cb == GEO_UNDEFINED) return b;
    if (ca == GEO_UNDEFINED) return cb == GEO_FINITE ? a : GEO_UNDEF;
    if (ca == GEO_FINITE && cb == GEO_FINITE) {
        GeoNum r = a;
        (void)op(b, r);
        return r;
    }
    if (ca == GEO_FINITE) return b;
    if (cb == GEO_FINITE) return a;
    // Infinities of the same sign add to that infinity; opposite ones have no sum.
    return ca == cb ? a : GEO_UNDEF;
}

// The core subtracts its first argument from the second, hence op(b, r) for a - b. Here an
// undefined a takes precedence over b, the reverse of add_with.
GeoNum sub_with(CoreBinary op, const GeoNum& a, const GeoNum& b) {
    const GeoNumClass ca = geo_num_class(a);
    const GeoNumClass cb = geo_num_class(b);
    if (ca == GEO_UNDEFINED) return a;
    if (ca == GEO_FINITE) {
        if (cb == GEO_FINITE) {
            GeoNum r = a;
            (void)op(b, r);
            return r;
        }
        if (cb == GEO_UNDEFINED) return b;
        return geo_num_negate(b);
    }
    // a is an infinity.
    if (cb == GEO_FINITE) return a;
    // Infinity less an infinity of the same sign is undefined; with the opposite sign, the last
    // return keeps a.
    if (cb == GEO_UNDEFINED || cb == ca) return GEO_UNDEF;
    return a;
}

}  // namespace

GeoNum geo_num_add(const GeoNum& a, const GeoNum& b) {
    return add_with(number_add, a, b);
}

GeoNum geo_num_sub(const GeoNum& a, const GeoNum& b) {
    return sub_with(number_sub, a, b);
}

GeoNum geo_num_add_alt(const GeoNum& a, const GeoNum& b) {
    return add_with(number_add_alt, a, b);
}

GeoNum geo_num_sub_alt(const GeoNum& a, const GeoNum& b) {
    return sub_with(number_sub_alt, a, b);
}

GeoNum geo_num_mul(const GeoNum& a, const GeoNum& b) {
    const GeoNumClass ca = geo_num_class(a);
    const GeoNumClass cb = geo_num_class(b);
    if (ca == GEO_UNDEFINED) return a;
    if (ca == GEO_FINITE && cb == GEO_FINITE) {
        GeoNum r = a;
        (void)number_mul(b, r);
        return r;
    }
    if (cb == GEO_UNDEFINED) return ca == GEO_FINITE ? b : GEO_UNDEF;
    // Zero times infinity is undefined, and zero is judged with the tolerance: 1e-11 times
    // infinity is undefined too, while 1e-9 gives infinity.
    if (ca == GEO_FINITE && geo_num_is_zero(a)) return GEO_UNDEF;
    if (cb == GEO_FINITE && geo_num_is_zero(b)) return GEO_UNDEF;
    return infinity(sign_negative(a) != sign_negative(b));
}

GeoNum geo_num_div(const GeoNum& a, const GeoNum& b) {
    const GeoNumClass ca = geo_num_class(a);
    const GeoNumClass cb = geo_num_class(b);
    if (ca == GEO_UNDEFINED) return a;
    if (ca == GEO_FINITE) {
        if (cb == GEO_UNDEFINED) return b;
        if (cb != GEO_FINITE) return GEO_ZERO;
        // A divisor below 1e-10 in magnitude counts as zero, so 3 over 1e-11 is infinity and not
        // 3e11. If the numerator is that small as well, the quotient is undefined.
        if (geo_num_is_zero(b)) {
            if (geo_num_is_zero(a)) return GEO_UNDEF;
            // The infinity takes the sign of the quotient, the divisor's included: -3 over a
            // tiny negative number is a large positive number.
            return infinity(sign_negative(a) != sign_negative(b));
        }
        GeoNum r = a;
        (void)number_div(b, r);
        return r;
    }
    // a is an infinity.
    if (cb != GEO_FINITE) return GEO_UNDEF;
    if (geo_num_is_zero(b)) return GEO_UNDEF;
    return infinity(sign_negative(a) != sign_negative(b));
}

// Finite operands bypass the tolerance on the divisor: 3 over 1e-12 is 3e12 here but infinity in
// geo_num_div. Other kinds follow the rules of geo_num_div.
GeoNum geo_num_div_plain(const GeoNum& a, const GeoNum& b) {
    if (geo_num_class(a) == GEO_FINITE && geo_num_class(b) == GEO_FINITE) {
        GeoNum r = a;
        (void)number_div(b, r);
        return r;
    }
    return geo_num_div(a, b);
}

GeoNum geo_num_reciprocal(const GeoNum& x) {
    const GeoNumClass c = geo_num_class(x);
    if (c == GEO_UNDEFINED) return x;
    if (c != GEO_FINITE) return GEO_ZERO;
    // An exact zero is not negative and gives plus infinity; -1e-11 gives minus infinity.
    if (geo_num_is_zero(x)) return infinity(geo_num_is_negative(x));
    GeoNum r = GEO_ONE;
    (void)number_div(x, r);
    return r;
}

GeoNum geo_num_negate(const GeoNum& x) {
    const GeoNumClass c = geo_num_class(x);
    if (c == GEO_UNDEFINED) return x;
    if (c == GEO_PLUS_INFINITY) return GEO_MINUS_INFINITY_VALUE;
    if (c == GEO_MINUS_INFINITY) return GEO_INFINITY;
    return unary(number_negate, x);
}

GeoNum geo_num_abs(const GeoNum& x) {
    const GeoNumClass c = geo_num_class(x);
    if (c == GEO_UNDEFINED) return x;
    if (c != GEO_FINITE) return GEO_INFINITY;
    return geo_num_is_negative(x) ? geo_num_negate(x) : x;
}

GeoNum geo_num_sqrt(const GeoNum& x) {
    if (geo_num_class(x) != GEO_FINITE) return x;
    // Rounding can leave a difference that should be 0 slightly negative. Magnitudes below 1e-15
    // therefore give 0, so -1e-16 does not turn the result undefined; 1e-16 gives 0 as well.
    if (geo_num_less(geo_num_abs(x), GEO_SQRT_FLOOR)) return GEO_ZERO;
    if (geo_num_is_negative(x)) return GEO_UNDEF;
    return unary(number_sqrt, x);
}

namespace {

GeoNum trig(uint16_t (*op)(int32_t, BcdWorkNumber&), const GeoNum& x) {
    const GeoNumClass c = geo_num_class(x);
    if (c == GEO_UNDEFINED) return x;
    // Sine, cosine and tangent have no limit at infinity, so the result is undefined.
    if (c != GEO_FINITE) return GEO_UNDEF;
    return unary_radians(op, x);
}

GeoNum hyperbolic(CoreUnary op, const GeoNum& x) {
    if (geo_num_class(x) != GEO_FINITE) return x;
    return unary(op, x);
}

}  // namespace

GeoNum geo_num_sin(const GeoNum& x) {
    return trig(number_sin, x);
}

GeoNum geo_num_cos(const GeoNum& x) {
    return trig(number_cos, x);
}

GeoNum geo_num_tan(const GeoNum& x) {
    return trig(number_tan, x);
}

GeoNum geo_num_atan(const GeoNum& x) {
    const GeoNumClass c = geo_num_class(x);
    if (c == GEO_UNDEFINED) return x;
    if (c == GEO_PLUS_INFINITY) return GEO_HALF_PI;
    if (c == GEO_MINUS_INFINITY) return geo_num_sub(GEO_ZERO, GEO_HALF_PI);
    return unary_radians(number_atan, x);
}

// Only exact zeros take the shortcut below. A vector with components of 1e-12 still goes to the
// core and keeps its own angle.
GeoNum geo_num_atan2(const GeoNum& x, const GeoNum& y) {
    // The zero vector points along the x axis here rather than giving the Math error: a point
    // held on a circle that reaches the centre takes its nearest point through this angle, and
    // an undefined angle would leave it undefined for good.
    if (geo_num_class(x) == GEO_FINITE && geo_num_class(y) == GEO_FINITE && x.exp == 0 &&
        y.exp == 0) {
        return GEO_ZERO;
    }
    GeoNum r = x;
    (void)number_atan2(r, y, 1);
    return r;
}

GeoNum geo_num_sinh(const GeoNum& x) {
    return hyperbolic(number_sinh, x);
}

GeoNum geo_num_cosh(const GeoNum& x) {
    return hyperbolic(number_cosh, x);
}

GeoNum geo_num_asinh(const GeoNum& x) {
    return hyperbolic(number_asinh, x);
}

GeoNum geo_num_from_int(int32_t n) {
    GeoNum r{};
    bcd_from_int32(n, r);
    return r;
}

GeoNum geo_num_from_text(const char* text) {
    GeoNum r{};
    (void)number_from_text(text, r);
    return r;
}

double geo_num_to_double(const GeoNum& x) {
    switch (geo_num_class(x)) {
        case GEO_PLUS_INFINITY:
            return 1.0 / 0.0;
        case GEO_MINUS_INFINITY:
            return -1.0 / 0.0;
        case GEO_UNDEFINED:
            return 0.0 / 0.0;
        case GEO_FINITE:
            break;
    }
    if (x.exp == 0) return 0.0;
    // The low half of the first byte is the leading digit; the high half is the kind and must be
    // masked off.
    double mantissa = x.mant[0] & 0x0F;
    for (int i = 1; i < 8; ++i) {
        mantissa = mantissa * 100 + (x.mant[i] >> 4) * 10 + (x.mant[i] & 0x0F);
    }
    const bool negative = negative_word(x);
    const uint16_t word = negative ? static_cast<uint16_t>(x.exp - EXP_NEGATIVE) : x.exp;
    const int e = bcd_exponent_to_int(word);
    // The 15 digits form an integer below 10^15, which a double holds exactly. Fourteen divisions
    // put the point after the first digit: 250000000000000 becomes 2.5 before the exponent is
    // applied. The repeated steps can each round, so the last bits are approximate.
    double v = mantissa;
    for (int i = 0; i < 14; ++i) v /= 10;
    int k = e;
    while (k > 0) {
        v *= 10;
        --k;
    }
    while (k < 0) {
        v /= 10;
        ++k;
    }
    return negative ? -v : v;
}

// Rounds the fraction and leaves the integer part to absorb it, with n setting how many digits the
// two may share. For n = 3, 12.3456 gives m = 3 - 1 = 2, then 2 - 1 = 1 from the fraction's
// exponent; two fraction digits remain and the result is 12.35.
GeoNum geo_num_round_step(int32_t n, const GeoNum& x) {
    if (geo_num_class(x) != GEO_FINITE) return x;
    GeoNum integer = x;
    (void)number_int(integer);
    GeoNum fraction = x;
    (void)number_frac(fraction);
    const int s = bcd_sign_test(fraction);
    if (s == CMP_EQUAL) return integer;
    int m = n - (integer.exp == 0 ? 0 : number_exponent10(integer));
    if (s == CMP_LESS) fraction = geo_num_abs(fraction);
    auto combine = [&](const GeoNum& f) {
        // The fraction was made positive before rounding, so it is subtracted from a negative
        // number's integer part: -2.5 is -2 less 0.5.
        return s == CMP_LESS ? geo_num_sub(integer, f) : geo_num_add(integer, f);
    };
    if (m > 0) {
        // Zeros after the decimal point use up places too. With integer part 0 they are not
        // counted, so 0.0123456 keeps four significant digits for n = 3 and gives 0.01235.
        if (integer.exp != 0) m += number_exponent10(fraction);
        if (m > 0) {
            GeoNum f = fraction;
            // The count names one head position above the leading digit: m + 1 digits remain.
            (void)number_round_digits(m + 2, f);
            return combine(f);
        }
        // The fraction starts beyond the last place kept, as in 12.00034 for n = 3, where m ends
        // at 2 - 4 = -2.
        if (m < 0) return integer;
    }
    // Only a fraction that rounds up to a whole unit counts (one significant digit kept).
    GeoNum f = fraction;
    (void)number_round_digits(2, f);
    (void)number_int(f);
    // f is now 0 or 1: for n = 3, 1234.96 becomes 1235, while 1234.6 becomes 1234.
    return combine(f);
}

void geo_num_to_text(std::span<char, GEO_NUM_TEXT_SIZE> text, const GeoNum& x) {
    static constexpr char kInfinity[] = "\x7F\x53";
    text[0] = 0;
    switch (geo_num_class(x)) {
        case GEO_PLUS_INFINITY:
            // The size includes the terminating zero, so the copy also ends the text.
            std::memcpy(text.data(), kInfinity, sizeof kInfinity);
            return;
        case GEO_MINUS_INFINITY:
            text[0] = static_cast<char>(0x87);
            std::memcpy(text.data() + 1, kInfinity, sizeof kInfinity);
            return;
        case GEO_UNDEFINED:
            std::memcpy(text.data(), "Error", 6);
            return;
        case GEO_FINITE:
            break;
    }
    // Values within the tolerance print as 0, which keeps rounding residue such as 3e-14 out of
    // the display.
    if (geo_num_is_zero(x)) {
        text[0] = '0';
        text[1] = 0;
        return;
    }
    BcdNumber stored{};
    number_from_work(x, stored);
    CalcValue value{};
    std::memcpy(value.bytes, stored.bytes, sizeof stored.bytes);
    // The buffer is passed straight to value_to_text_plain, so the two sizes have to stay equal.
    static_assert(GEO_NUM_TEXT_SIZE == VALUE_TEXT_SIZE);
    value_to_text_plain(value, text);
}

// Rounds before splitting off the sign, so the caller can write the sign as an operator between
// terms: -2.34567 gives negative = 1 and the text 2.346.
void geo_num_to_coefficient_text(const GeoNum& x, int& negative,
                                 std::span<char, GEO_NUM_TEXT_SIZE> text) {
    GeoNum v = geo_num_round_step(3, x);
    negative = 0;
    if (geo_num_is_negative(v)) {
        negative = 1;
        v = geo_num_negate(v);
    }
    geo_num_to_text(text, v);
}

bool geo_num_in_display_range(const GeoNum& x) {
    static const GeoNum limit = geo_num_from_int(10000000);
    return geo_num_class(x) == GEO_FINITE && geo_num_less(geo_num_abs(x), limit);
}

// An error value carries its code in the exponent word; other numbers, GEO_UNDEF included, give 0.
int32_t geo_num_note_error(const GeoNum& x) {
    return (x.mant[0] & 0xF0) == WORK_ERROR ? x.exp : 0;
}

// A total that is already undefined stays as it is, because geo_num_add prefers its second operand
// then. The return value is 1 whatever the sum.
int geo_num_add_to(const GeoNum& x, GeoNum& into) {
    into = geo_num_add(x, into);
    return 1;
}

// Expects a finite number; geo_num_floor makes that check. Dropping the fraction moves towards
// zero, so a negative number with a fraction needs one more step down: -2.5 goes to -2, then -3. A
// whole -3 returns unchanged.
GeoNum geo_num_floor_value(GeoNum x) {
    GeoNum integer = x;
    (void)number_int(integer);
    if (bcd_sign_test(x) != CMP_LESS) return integer;
    GeoNum fraction = x;
    (void)number_frac(fraction);
    if (number_zero_code(fraction) == CMP_EQUAL) return integer;
    (void)number_sub(GEO_ONE, integer);
    return integer;
}

// The mirror of geo_num_floor_value: 2.1 goes to 2, then 3, while -2.1 is already right at -2. It
// also expects a finite number.
GeoNum geo_num_ceil_value(GeoNum x) {
    GeoNum integer = x;
    (void)number_int(integer);
    if (bcd_sign_test(x) != CMP_GREATER) return integer;
    GeoNum fraction = x;
    (void)number_frac(fraction);
    if (number_zero_code(fraction) == CMP_EQUAL) return integer;
    (void)number_add(GEO_ONE, integer);
    return integer;
}

GeoNum geo_num_floor(const GeoNum& x) {
    return geo_num_class(x) == GEO_FINITE ? geo_num_floor_value(x) : x;
}

GeoNum geo_num_ceil(const GeoNum& x) {
    return geo_num_class(x) == GEO_FINITE ? geo_num_ceil_value(x) : x;
}

GeoNum geo_num_pow(const GeoNum& base, const GeoNum& exponent) {
    if (geo_num_class(base) != GEO_FINITE || geo_num_class(exponent) != GEO_FINITE) return base;
    GeoNum r = base;
    (void)number_pow(exponent, r);
    return r;
}

// An infinite angle becomes undefined, not infinite. A result below 1e-10 degrees is replaced by
// exact zero, which also removes a minus sign.
GeoNum geo_num_rad_to_deg(const GeoNum& x) {
    if (geo_num_class(x) != GEO_FINITE) return GEO_UNDEF;
    static const GeoNum half_turn = geo_num_from_int(180);
    GeoNum r = x;
    (void)number_mul(half_turn, r);
    (void)number_div(GEO_PI, r);
    (void)number_clean_tail(r);
    return geo_num_is_zero(r) ? GEO_ZERO : r;
}

// Rounds to the nearest integer and saturates when the conversion fails: 1e12 gives 2147483647 and
// -1e12 gives -2147483647. Infinities saturate by sign, and an undefined value ends at
// -2147483647.
int32_t geo_num_to_int_clamped(const GeoNum& x) {
    constexpr int32_t kLargest = 2147483647;
    GeoNum r = x;
    int32_t out = 0;
    if (geo_num_class(x) == GEO_FINITE) {
        (void)number_round_int(r);
        if (number_to_int32(r, out) == 0) return out;
    }
    return geo_num_class(x) == GEO_PLUS_INFINITY ||
                   (geo_num_class(x) == GEO_FINITE && bcd_sign_test(x) == CMP_GREATER)
               ? kLargest
               : -kLargest;
}
