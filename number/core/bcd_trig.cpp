// The trigonometric kernels: sine, cosine and tangent of an angle in degrees, radians or grads,
// and the inverse sine, cosine and tangent, which answer in grads. Angles are reduced in grads,
// where a right angle is exactly 100, so quadrants come from decimal digits alone; the functions
// themselves come from rotations by the steps of AtanTable, with shifts and additions only.
// Range checks, the conversion of inverse results to the angle unit, the final rounding and
// packing belong to the checked operations.
#include <array>
#include <cmath>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/core/bcd_normal.h"

namespace {

using namespace bcd_normal;

// Unit conversions. The radian factors use pi to 14 digits (3.1415926535898), the value the
// stored constant pi has, so that a multiple of that pi reduces to exactly zero.
constexpr BcdExtNumber RADIANS_TO_GRADS = bcd_ext_constant("63661977236757997290160", 1);  // 200/pi
constexpr BcdExtNumber GRADS_TO_RADIANS = bcd_ext_constant("15707963267949", -2);          // pi/200
constexpr BcdExtNumber DEGREES_TO_GRADS = bcd_ext_constant("11111111111111111111111", 0);  // 10/9
constexpr BcdExtNumber GRADS_TO_DEGREES = bcd_ext_constant("9", -1);                       // 9/10
// pi/180 to 15 digits: only the sine of a tiny angle in degrees uses it.
constexpr BcdExtNumber DEGREES_TO_RADIANS = bcd_ext_constant("174532925199433", -2);
constexpr BcdExtNumber ONE = bcd_ext_constant("1", 0);
constexpr BcdExtNumber HUNDRED = bcd_ext_constant("1", 2);

// Below 10^-7 grads the sine equals the angle in radians to every digit kept.
constexpr uint16_t TINY_SINE_WORD = 0x0992;

// x = x * c; the constant is copied because bcd_mul may canonicalise its multiplier.
void mul_const(BcdExtNumber& x, BcdExtNumber c) {
    bcd_mul(x, c);
}

// Fixed-point digits (units in nibble 0) as an extended number, times 10^-shift.
BcdExtNumber from_fixed(BcdDigits v, int shift) {
    BcdExtNumber x{};
    bcd_ext_set_digits(x, v);
    x.exp = 0x0999;  // 10^-1 for nibble 1, so nibble 0 weighs 1
    bcd_normalize(x);
    bcd_scale10_ext(static_cast<int16_t>(-shift), x);
    return x;
}

// For theta in quarter turns, 0 <= theta <= 0.5, gives (x, y) with y / x = tan(theta * pi/2);
// the pair is not normalised to length 1.
void rotate(BcdExtNumber theta, BcdExtNumber& x, BcdExtNumber& y) {
    if (bcd_zero_test_ext(theta)) {
        x = ONE;
        y = BcdExtNumber{};
        return;
    }
    const int k0 = -1 - bcd_exponent_to_int(theta.exp);
    const BcdDigits digits = bcd_ext_digits(theta);
    BcdRotation r;
    if (!bcd_rotate_binary(digits, k0, r)) r = bcd_rotate_serial(digits, k0);
    x = from_fixed(r.x, 0);
    y = from_fixed(r.y, k0);
}

enum class TrigFn { Sin, Cos, Tan };

// Multiplies by the factor from the unit to grads (grads: nothing to do).
void to_grads(int unit, BcdExtNumber& x) {
    if (unit == ANGLE_DEGREES) {
        mul_const(x, DEGREES_TO_GRADS);
    } else if (unit == ANGLE_RADIANS) {
        mul_const(x, RADIANS_TO_GRADS);
    }
}

void from_grads(int unit, BcdExtNumber& x) {
    if (unit == ANGLE_DEGREES) {
        mul_const(x, GRADS_TO_DEGREES);
    } else if (unit == ANGLE_RADIANS) {
        mul_const(x, GRADS_TO_RADIANS);
    }
}

// The last two integer digits of a non-negative integer n, modulo 4.
unsigned quadrant_of(const BcdExtNumber& n) {
    if (n.exp == 0) return 0;
    const int e = bcd_exponent_to_int(n.exp);
    const BcdDigits v = bcd_ext_digits(n);
    // The units digit sits in nibble e + 1, the tens digit in nibble e.
    const unsigned units = e + 1 < BCD_NIBBLES ? bcd_digits_nibble(v, e + 1) : 0;
    const unsigned tens = e >= 1 && e < BCD_NIBBLES ? bcd_digits_nibble(v, e) : 0;
    return (tens * 10 + units) % 4;
}

// The argument reduced to a right angle: |x| = n right angles + or - phi (below when minus),
// phi in quarter turns from 0 to 0.5. The reduction on binary limbs leaves a phi that is not
// zero in limbs only (phi_limbs set), for the rotation on binary integers to take as it is.
struct Reduced {
    BcdExtNumber phi;
    unsigned quadrant;  // n modulo 4
    bool below;
    bool negative;  // x itself
    bool phi_limbs = false;
    Normal phi_normal;
};

// Reduces x for fn; false when the result is already settled in x (a zero argument, or the
// sine of a tiny one).
bool reduce(TrigFn fn, int unit, BcdExtNumber& x, Reduced& r) {
    if (bcd_zero_test_ext(x)) {
        if (fn == TrigFn::Cos) x = ONE;
        return false;
    }
    r.negative = bcd_word_is_negative(x.exp);
    BcdExtNumber angle = x;
    angle.exp = bcd_abs_exp(angle.exp);
    BcdExtNumber g = angle;
    to_grads(unit, g);

    if (fn == TrigFn::Sin && g.exp <= TINY_SINE_WORD) {
        if (unit == ANGLE_DEGREES) {
            mul_const(x, DEGREES_TO_RADIANS);
        } else if (unit != ANGLE_RADIANS) {
            mul_const(x, GRADS_TO_RADIANS);
        }
        return false;
    }

    // Nearest multiple n of a right angle, decided on 12 digits of the angle in grads.
    BcdExtNumber n = g;
    bcd_round_digits(13, n);
    bcd_scale10_ext(-2, n);
    bcd_round_to_int(n);
    r.quadrant = quadrant_of(n);

    // Reduced angle |x| - n right angles, in the unit of x. The cancelling subtraction makes it
    // exactly zero at a multiple of a right angle.
    BcdExtNumber turns = n;
    bcd_scale10_ext(2, turns);
    from_grads(unit, turns);
    bcd_round(turns);
    bcd_sub_alt(angle, turns);
    r.below = bcd_word_is_negative(angle.exp);
    angle.exp = bcd_abs_exp(angle.exp);
    to_grads(unit, angle);
    bcd_scale10_ext(-2, angle);
    r.phi = angle;
    return true;
}

// The sign of the result from the quadrant, the side of the multiple and the argument's sign.
bool result_is_negative(TrigFn fn, const Reduced& r) {
    const bool odd = (r.quadrant & 1) != 0;
    if (fn == TrigFn::Tan) return (r.below != odd) != r.negative;
    if (fn == TrigFn::Sin) {
        return (odd ? r.quadrant == 3 : r.below != (r.quadrant == 2)) != r.negative;
    }
    return odd ? r.below != (r.quadrant == 1) : r.quadrant == 2;
}

// The rotation's pair turned into the result with full operations on the extended form.
BcdExtNumber finish_stepwise(TrigFn fn, const Reduced& r) {
    BcdExtNumber cx;
    BcdExtNumber cy;
    rotate(r.phi, cx, cy);

    // With phi the reduced angle: sin|x| = +-sin phi or +-cos phi by quadrant, and so on.
    const bool odd = (r.quadrant & 1) != 0;
    BcdExtNumber result;
    if (fn == TrigFn::Tan) {
        result = odd ? cx : cy;
        BcdExtNumber divisor = odd ? cy : cx;
        bcd_div(result, divisor);
    } else {
        BcdExtNumber length = cx;
        BcdExtNumber multiplier = cx;
        bcd_mul(length, multiplier);
        BcdExtNumber y_square = cy;
        multiplier = cy;
        bcd_mul(y_square, multiplier);
        bcd_add(y_square, length);
        bcd_sqrt(length);
        // sin phi = y / length, cos phi = x / length. The length is the core's 23-digit root
        // of the truncated sum of squares (the radicand's last digit dropped for an even
        // exponent), so it comes out a unit or two low: these truncations, not the rotation,
        // set the last digits of the result (sin 30 degrees is 0.50000000000000000000003).
        const bool use_sine = (fn == TrigFn::Sin) != odd;
        result = use_sine ? cy : cx;
        bcd_div(result, length);
    }
    return result;
}

// --- The same steps on binary integers --------------------------------------------------------
//
// The pair from the rotation stays in binary limbs (bcd_normal.h) through the squares, their
// sum, the root and the quotient, each step truncating exactly where its operation on the
// extended form does; angles whose exponents could reach the range's ends take the stepwise
// road.

// Deepest scale of the reduced angle the binary steps take: the squares' exponents stay far
// inside the range.
constexpr int DEEPEST_SCALE = 400;

// The result of finish_stepwise on binary integers; false when the pair leaves the binary
// road, which finish_stepwise then takes.
bool finish_binary(TrigFn fn, const Reduced& r, BcdExtNumber& result) {
    int k0;
    unsigned __int128 theta;
    if (r.phi_limbs) {
        k0 = -1 - r.phi_normal.e;
        theta = bcd_limbs_value(r.phi_normal.m);
    } else {
        BcdExtNumber phi = r.phi;
        if (bcd_zero_test_ext(phi)) return false;
        const BcdDigits digits = bcd_ext_digits(phi);
        if (!bcd_digits_all_decimal(digits)) return false;
        k0 = -1 - bcd_exponent_to_int(phi.exp);
        theta = bcd_digits_to_binary(digits);
    }
    if (k0 < 0 || k0 > DEEPEST_SCALE) return false;
    BcdLimbs rx;
    BcdLimbs ry;
    if (!bcd_rotate_binary_limbs(theta, k0, rx, ry)) return false;
    Normal x;
    Normal y;
    if (!normal_from_fixed(rx, 0, x) || !normal_from_fixed(ry, k0, y)) return false;

    const bool odd = (r.quadrant & 1) != 0;
    Normal q;
    if (fn == TrigFn::Tan) {
        const Normal& divisor = odd ? y : x;
        q = quotient(odd ? x : y, bcd_limbs_value(divisor.m), divisor.e);
    } else {
        const bool use_sine = (fn == TrigFn::Sin) != odd;
        const Normal& n = use_sine ? y : x;
        const Normal total = sum(square(x), square(y));
        // The root's estimate and its reciprocal from x and y in double precision, formed while
        // the exact squares and their sum are: sqrt(x^2 + y^2) times 10 to the larger exponent
        // less half the sum's, which is 0 or -1.
        const int top = x.e > y.e ? x.e : y.e;
        const auto scaled = [top](const Normal& v) {
            static constexpr double DOWN[] = {1e0,  1e-1, 1e-2, 1e-3,  1e-4,  1e-5, 1e-6,
                                              1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12};
            const int below = top - v.e;  // a square 10^-26 smaller is no part of an estimate
            return below < 13 ? limbs_double(v.m) * DOWN[below] : 0.0;
        };
        const double xd = scaled(x);
        const double yd = scaled(y);
        const double unscaled = std::sqrt(xd * xd + yd * yd);
        const double inverse_unscaled = 1 / unscaled;
        const int half = total.e >= 0 ? total.e / 2 : -((1 - total.e) / 2);  // floor(e / 2)
        const int shift = top - half;
        if (shift == 0 || shift == -1) {
            const unsigned __int128 v = bcd_limbs_value(total.m);
            const unsigned __int128 r = total.e % 2 != 0 ? v * 10 : v - total.m.low % 10;
            const double estimate = shift == 0 ? unscaled : unscaled * 0.1;
            const double inverse = shift == 0 ? inverse_unscaled : inverse_unscaled * 10;
            q = quotient_by(n, bcd_root_settled(r, estimate), half, inverse);
        } else {
            const Root length = root(total);
            q = quotient(n, length.s, length.e);
        }
    }
    bcd_ext_set_digits(result, bcd_digits_from_limbs(q.m.high, q.m.middle, q.m.low));
    result.exp = bcd_word_from_int(1000 + q.e);
    return true;
}

// --- The reduction on binary integers ---------------------------------------------------------

constexpr Normal DEGREES_TO_GRADS_N = normal_constant(DEGREES_TO_GRADS);
constexpr Normal GRADS_TO_DEGREES_N = normal_constant(GRADS_TO_DEGREES);
constexpr Normal RADIANS_TO_GRADS_N = normal_constant(RADIANS_TO_GRADS);
constexpr Normal GRADS_TO_RADIANS_N = normal_constant(GRADS_TO_RADIANS);

// The factor from the unit to grads and back; false for grads, which needs none. factor is the
// first one in double precision (1 for grads).
[[gnu::always_inline]] inline bool unit_factors(int unit, Normal& to, Normal& from,
                                                double& factor) {
    if (unit == ANGLE_DEGREES) {
        to = DEGREES_TO_GRADS_N;
        from = GRADS_TO_DEGREES_N;
        factor = 10.0 / 9.0;
        return true;
    }
    if (unit == ANGLE_RADIANS) {
        to = RADIANS_TO_GRADS_N;
        from = GRADS_TO_RADIANS_N;
        factor = 200.0 / 3.14159265358979323846;
        return true;
    }
    factor = 1.0;
    return false;
}

// A positive integer below 10^11 as a normalised number.
constexpr std::array<uint64_t, 12> POWERS_OF_TEN = [] {
    std::array<uint64_t, 12> p{};
    for (int i = 0; i < 12; ++i) p[i] = ten_to(i);
    return p;
}();

[[gnu::always_inline]] inline Normal normal_from_integer(uint64_t v) {
    int digits = 1;
    for (int i = 1; i < 11; ++i) digits += v >= POWERS_OF_TEN[i] ? 1 : 0;
    const uint64_t w = v * POWERS_OF_TEN[11 - digits];  // v 10^(23 - digits) = w 10^12
    return {{w / 10000, w % 10000 * 10000, 0}, digits - 1};
}

// 10^k as 128-bit integers, k up to 33.
constexpr std::array<unsigned __int128, 34> WIDE_POWERS_OF_TEN = [] {
    std::array<unsigned __int128, 34> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// The angle of n grads (n below 10^10) in the unit whose factor
// from grads is from, rounded to 15 digits, as times(normal_from_integer(n), from) and the
// rounding of reduce_by give it: n F, F the factor's 23 digits as an integer, is exact in 128 bits,
// and the product's truncation to 23 digits, the half unit of the 15th digit added and the
// truncation to 15 digits are one floor of n F plus that half unit over a power of ten.
[[gnu::always_inline]] inline Normal rounded_turns(uint64_t n, const Normal& from) {
    int digits = 1;
    for (int i = 1; i < 11; ++i) digits += n >= POWERS_OF_TEN[i] ? 1 : 0;
    const unsigned __int128 product = static_cast<unsigned __int128>(n) * bcd_limbs_value(from.m);
    // The 23-digit product is product / 10^(digits - 1), one place further when it reaches 10^23.
    const int carry = product >= WIDE_POWERS_OF_TEN[22 + digits] ? 1 : 0;
    const int dropped = digits - 1 + carry + 8;  // to 15 digits, below 10^19
    int e = digits - 1 + from.e + carry;
    const unsigned __int128 x = product + 5 * WIDE_POWERS_OF_TEN[dropped - 1];
    static constexpr double INVERSE[19] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,
                                           1e-7,  1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13,
                                           1e-14, 1e-15, 1e-16, 1e-17, 1e-18};
    const uint64_t divisor = BCD_POWERS_OF_TEN[dropped];
    // Estimated in double precision (off by at most one), then settled on the exact remainder.
    uint64_t rest;
    uint64_t q = bcd_settled_quotient(
        x, divisor, static_cast<uint64_t>(bcd_wide_to_double(x) * INVERSE[dropped]), rest);
    // A rounding carry to 10^15 is shifted out.
    if (q >= ten_to(15)) {
        q /= 10;
        ++e;
    }
    return {{q / TEN_8, q % TEN_8, 0}, e};
}

// round(v / 10^f) for v below 10^12 and f from 1 to 12, halves rounded up, by a multiplication
// instead of a division: with 2^s <= 10^f < 2^(s + 1) and m = floor(2^(64 + s) / 10^f) + 1,
// m / 2^(64 + s) exceeds 1 / 10^f by at most 2^-(64 + s), which adds less than 10^-f to the
// quotient of a numerator below 2^63 and so moves none across an integer.
struct Reciprocal {
    uint64_t half;  // 10^f / 2
    uint64_t multiplier;
    int shift;
};

consteval std::array<Reciprocal, 13> decimal_reciprocals() {
    std::array<Reciprocal, 13> table{};
    for (int f = 1; f <= 12; ++f) {
        const uint64_t divisor = ten_to(f);
        int s = 0;
        while ((uint64_t{2} << s) <= divisor) ++s;
        const unsigned __int128 scaled = (static_cast<unsigned __int128>(1) << (64 + s)) / divisor;
        table[f] = {divisor / 2, static_cast<uint64_t>(scaled) + 1, s};
    }
    return table;
}

constexpr std::array<Reciprocal, 13> DECIMAL_RECIPROCALS = decimal_reciprocals();

[[gnu::always_inline]] inline uint64_t rounded_quotient(uint64_t v, int f) {
    const Reciprocal& r = DECIMAL_RECIPROCALS[f];
    const uint64_t n = v + r.half;
    return static_cast<uint64_t>((static_cast<unsigned __int128>(n) * r.multiplier) >> 64) >>
           r.shift;
}

// The count of right angles in g, a positive angle in grads: g rounded to 12 digits, in right
// angles, rounded to an integer. False when g has too few digits after the point for it.
[[gnu::always_inline]] inline bool right_angles(const Normal& g, uint64_t& count) {
    BcdLimbs n = g.m;
    n.middle += 500;
    n.low = 0;
    if (n.middle >= TEN_8) {
        n.middle -= TEN_8;
        ++n.high;
    }
    n.middle -= n.middle % 1000;
    const Normal rounded = carried(n, g.e);
    const int n_exponent = rounded.e - 2;
    count = 0;
    if (n_exponent >= -1) {
        // 12 digits: the value is d 10^(n_exponent - 11) with d below 10^12.
        const uint64_t d = rounded.m.high * 100000 + rounded.m.middle / 1000;
        const int fraction = 11 - n_exponent;  // digits after the point, 1 to 12
        if (fraction < 1) return false;
        count = rounded_quotient(d, fraction);
    }
    return true;
}

// The count of right_angles from the angle in double precision, before the product g is
// formed: the same count unless g / 100 lies within a few units of 10^-12 of a half.
[[gnu::always_inline]] inline uint64_t guessed_right_angles(const Normal& angle, double factor) {
    // 10^(e - 24) for e from -1 to 12: the angle's digits m times it are its right angles in
    // grads.
    static constexpr double SCALE[] = {1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19,
                                       1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12};
    if (angle.e < -1) return 0;  // below 0.1: below half a right angle in any unit
    // The three limbs scaled apart and summed, so that no product waits for another.
    const double scale = SCALE[angle.e + 1] * factor;
    const double high = static_cast<double>(static_cast<int64_t>(angle.m.high)) * (scale * 1e16);
    const double middle = static_cast<double>(static_cast<int64_t>(angle.m.middle)) * (scale * 1e8);
    const double low = static_cast<double>(static_cast<int64_t>(angle.m.low)) * scale;
    return static_cast<uint64_t>((high + middle) + (low + 0.5));
}

// The rest of reduce_binary for a count of right angles; false hands x to reduce.
bool reduce_by(uint64_t count, const Normal& angle, const Normal& g, bool convert, const Normal& to,
               const Normal& from, Reduced& r) {
    r.phi_limbs = false;
    r.quadrant = static_cast<unsigned>(count % 4);
    Normal phi = angle;
    r.below = false;
    if (count != 0) {
        if (count >= 100000000ULL) return false;
        // In the unit of x, rounded to 15 digits.
        const Normal turns =
            convert ? rounded_turns(count * 100, from) : normal_from_integer(count * 100);
        // |x| - turns, cancelling to zero when the first thirteen places go.
        const bool turns_larger =
            turns.e != angle.e ? turns.e > angle.e : limbs_less(angle.m, turns.m);
        const Normal& large = turns_larger ? turns : angle;
        const Normal& small = turns_larger ? angle : turns;
        const int gap = large.e - small.e;
        if (gap >= 23) {
            phi = large;
        } else {
            const BcdLimbs m = limbs_minus(large.m, shift_right(small.m, gap));
            // Nibbles 0-13 all zero: below 10^10.
            if (m.high == 0 && m.middle < 100) {
                r.phi = BcdExtNumber{};
                return true;
            }
            phi = shifted_up(m, large.e);
            if (phi.e < -900) return false;
        }
        r.below = turns_larger;
    }
    // Without whole right angles phi is the angle itself, whose product is g.
    if (convert) phi = count != 0 ? times(phi, to) : g;
    phi.e -= 2;
    r.phi_normal = phi;
    r.phi_limbs = true;
    return true;
}

// What reduce does, on binary limbs, for normalised arguments of plain digits with exponents
// far inside the range, whose angle in grads is not tiny; false hands x to reduce.
//
// The count of right angles is guessed from double precision so that the turns taken off the
// angle need not wait for g; the count from g settles it, and a wrong guess (which takes an
// angle within about 10^-12 of an odd multiple of half a right angle) is reduced again.
bool reduce_binary(int unit, const BcdExtNumber& x, Reduced& r) {
    if (x.exp == 0 || x.exp == BCD_EXP_NEGATIVE) return false;
    const BcdDigits digits = bcd_ext_digits(x);
    if (bcd_digits_nibble(digits, 0) != 0 || bcd_digits_nibble(digits, 1) == 0 ||
        !bcd_digits_all_decimal(digits)) {
        return false;
    }
    const int e = bcd_exponent_to_int(x.exp);
    if (e < -900 || e > 12) return false;
    const uint64_t high = bcd_word_pair_to_binary(static_cast<uint64_t>(digits >> 64));
    const uint64_t rest = bcd_word_pair_to_binary(static_cast<uint64_t>(digits));
    const Normal angle{{high & 0xFFFFFFFFULL, rest >> 32, rest & 0xFFFFFFFFULL}, e};

    Normal to;
    Normal from;
    double factor;
    const bool convert = unit_factors(unit, to, from, factor);
    const Normal g = convert ? times(angle, to) : angle;
    r.negative = bcd_word_is_negative(x.exp);
    const uint64_t guess = guessed_right_angles(angle, factor);
    bool reduced = reduce_by(guess, angle, g, convert, to, from, r);
    uint64_t count;
    // The sine of a tiny angle, and angles near it, take the stepwise road.
    if (g.e <= -8 || !right_angles(g, count)) {
        r.phi_limbs = false;
        return false;
    }
    if (count != guess) reduced = reduce_by(count, angle, g, convert, to, from, r);
    return reduced;
}

// The reduced angle in the extended form, for the steps on it.
void phi_to_extended(Reduced& r) {
    if (!r.phi_limbs) return;
    const BcdLimbs& m = r.phi_normal.m;
    bcd_ext_set_digits(r.phi, bcd_digits_from_limbs(m.high, m.middle, m.low));
    r.phi.exp = bcd_word_from_int(1000 + r.phi_normal.e);
    r.phi_limbs = false;
}

void trig(TrigFn fn, int unit, BcdExtNumber& x) {
    Reduced r;
    if (!reduce_binary(unit, x, r) && !reduce(fn, unit, x, r)) return;
    // The argument is not read again: the result goes straight into x, which spares a copy
    // whose reads would wait for the stores just made.
    if (!finish_binary(fn, r, x)) {
        phi_to_extended(r);
        x = finish_stepwise(fn, r);
    }
    if (result_is_negative(fn, r) && (x.digits[0] & 0xF0) == 0) bcd_negate_exp(x.exp);
}

void trig_stepwise(TrigFn fn, int unit, BcdExtNumber& x) {
    Reduced r;
    if (!reduce(fn, unit, x, r)) return;
    BcdExtNumber result = finish_stepwise(fn, r);
    if (result_is_negative(fn, r) && (result.digits[0] & 0xF0) == 0) bcd_negate_exp(result.exp);
    x = result;
}

// Arctangent of 0 < t <= 1 in grads: the rotation turned back (bcd_vector_binary) gives it in
// quarter turns, scaled by 10^k0.
void atan_unit(BcdExtNumber& t) {
    const int k0 = -bcd_exponent_to_int(t.exp);
    t = from_fixed(bcd_vector_binary(bcd_ext_digits(t), k0), k0 - 2);
}

// Arctangent in grads of a non-negative t: t > 1 goes through 100 - atan(1/t).
void atan_positive(BcdExtNumber& t) {
    if (bcd_zero_test_ext(t)) return;
    const bool above_one =
        t.exp > BCD_EXP_ONE || (t.exp == BCD_EXP_ONE && bcd_ext_digits(t) > bcd_ext_digits(ONE));
    if (above_one) {
        BcdExtNumber inverse = ONE;
        bcd_div(inverse, t);
        t = inverse;
    }
    // 1/t can underflow to zero for t near 10^999; its arctangent is then 0.
    if (!bcd_zero_test_ext(t)) atan_unit(t);
    if (above_one) {
        BcdExtNumber hundred = HUNDRED;
        bcd_sub(hundred, t);
        t = hundred;
    }
}

// --- The inverse sine and cosine on binary integers ------------------------------------------

constexpr Normal HUNDRED_N = normal_constant(HUNDRED);

// asin m in grads for a normalised 0 < m < 1, as bcd_asin forms it: t = m / sqrt((1 - m)(1 + m)),
// then the arctangent of t (through 100 - atan(1 / t) for t above 1), every step on binary limbs
// truncating as its operation on the extended form does, around the arctangent's digit loops;
// false where the general steps take it.
bool asin_normal(const Normal& m, Normal& out) {
    Normal below;
    if (m.e >= 0 || !difference(UNIT, m, below)) return false;
    const Normal t0 = divided(m, normal_root(times(below, sum(m, UNIT))));
    const bool above_one = t0.e > 0 || (t0.e == 0 && limbs_less(UNIT.m, t0.m));
    const Normal t = above_one ? divided(UNIT, t0) : t0;
    // atan_unit: the digits of t with its units in nibble 1, scaled by 10^k0 for k0 = -e.
    const int k0 = -t.e;
    const BcdDigits turned =
        bcd_vector_binary(bcd_digits_from_limbs(t.m.high, t.m.middle, t.m.low), k0);
    Normal a;
    if (!from_fixed_digits(turned, k0 - 2, a)) return false;
    if (above_one && !difference(HUNDRED_N, a, a)) return false;
    out = a;
    return true;
}

}  // namespace

void bcd_sin(int unit, BcdExtNumber& x) {
    trig(TrigFn::Sin, unit, x);
}

void bcd_cos(int unit, BcdExtNumber& x) {
    trig(TrigFn::Cos, unit, x);
}

void bcd_tan(int unit, BcdExtNumber& x) {
    trig(TrigFn::Tan, unit, x);
}

void bcd_sin_stepwise(int unit, BcdExtNumber& x) {
    trig_stepwise(TrigFn::Sin, unit, x);
}

void bcd_cos_stepwise(int unit, BcdExtNumber& x) {
    trig_stepwise(TrigFn::Cos, unit, x);
}

void bcd_tan_stepwise(int unit, BcdExtNumber& x) {
    trig_stepwise(TrigFn::Tan, unit, x);
}

void bcd_atan(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    x.exp = bcd_abs_exp(x.exp);
    atan_positive(x);
    if (negative) bcd_negate_exp(x.exp);
}

void bcd_asin(BcdExtNumber& x) {
    Normal m;
    Normal a;
    bool fused_negative = false;
    if (from_ext(x, m, fused_negative) && asin_normal(m, a)) {
        x = to_ext(a, fused_negative);
        return;
    }
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    BcdExtNumber magnitude = x;
    magnitude.exp = bcd_abs_exp(magnitude.exp);
    BcdExtNumber t;
    if (magnitude.exp == BCD_EXP_ONE && bcd_ext_digits(magnitude) == bcd_ext_digits(ONE)) {
        t = HUNDRED;
    } else {
        // t = |x| / sqrt((1 - |x|)(1 + |x|)), then asin x = atan t.
        BcdExtNumber below = ONE;
        BcdExtNumber subtrahend = magnitude;
        bcd_sub(below, subtrahend);
        BcdExtNumber above = ONE;
        BcdExtNumber addend = magnitude;
        bcd_add(addend, above);
        bcd_mul(below, above);
        bcd_sqrt(below);
        t = magnitude;
        bcd_div(t, below);
        atan_positive(t);
    }
    if (negative) bcd_negate_exp(t.exp);
    x = t;
}

void bcd_acos(BcdExtNumber& x) {
    // 100 - asin x: on binary limbs where asin_normal takes x.
    Normal m;
    Normal a;
    bool negative = false;
    if (from_ext(x, m, negative) && asin_normal(m, a)) {
        Normal r = a;
        if (negative) {
            r = sum(HUNDRED_N, a);
        } else if (!difference(HUNDRED_N, a, r)) {
            bcd_ext_set_zero(x);
            return;
        }
        x = to_ext(r, false);
        return;
    }
    bcd_asin(x);
    bcd_negate_exp(x.exp);
    BcdExtNumber hundred = HUNDRED;
    bcd_add(hundred, x);
}
