// Positive normalised numbers held as three binary limbs, and the steps of the extended form's
// arithmetic on them that fused kernels chain without going back to packed digits: each step
// truncates exactly where its operation on the extended form does (products and quotients after
// 23 digits, the smaller addend shifted to the larger's exponent, a carry into the head nibble
// shifted out, leading zeros shifted left). Every value is positive and normalised (nibble 0
// clear, nibble 1 not) with its exponent far inside the range, so the zero, sign and range cases
// of the general operations do not arise: the callers keep the ends of the range to the
// general operations. Internal to number/core.
//
// The steps are inlined where they are used: a number of three limbs handed back through memory
// is stored a limb at a time and read back in wider pieces, which the processor cannot forward
// from the stores and has to wait for.
#pragma once

#include <cstdint>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace bcd_normal {

// A positive normalised number: value = m 10^(e - 22), 10^22 <= m < 10^23.
struct Normal {
    BcdLimbs m;
    int e;
};

constexpr uint64_t TEN_7 = 10000000ULL;
constexpr uint64_t TEN_8 = 100000000ULL;

constexpr uint64_t ten_to(int n) {
    uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// floor(m / 10^D), D from 0 to 7.
template <int D>
BcdLimbs shift_limbs(const BcdLimbs& m) {
    if constexpr (D == 0) {
        return m;
    } else {
        constexpr uint64_t P = ten_to(D);
        constexpr uint64_t UP = TEN_8 / P;
        return {m.high / P, m.high % P * UP + m.middle / P, m.middle % P * UP + m.low / P};
    }
}

// floor(m / 10^n), n from 0 to 23.
[[gnu::always_inline]] inline BcdLimbs shift_right(BcdLimbs m, int n) {
    if (n >= 16) {
        m = {0, 0, m.high};
    } else if (n >= 8) {
        m = {0, m.high, m.middle};
    }
    switch (n % 8) {
        case 1:
            return shift_limbs<1>(m);
        case 2:
            return shift_limbs<2>(m);
        case 3:
            return shift_limbs<3>(m);
        case 4:
            return shift_limbs<4>(m);
        case 5:
            return shift_limbs<5>(m);
        case 6:
            return shift_limbs<6>(m);
        case 7:
            return shift_limbs<7>(m);
        default:
            return m;
    }
}

[[gnu::always_inline]] inline bool limbs_less(const BcdLimbs& a, const BcdLimbs& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.middle != b.middle) return a.middle < b.middle;
    return a.low < b.low;
}

// A carry into the head nibble shifted out, as bcd_normalize does.
[[gnu::always_inline]] inline Normal carried(const BcdLimbs& m, int e) {
    if (m.high >= TEN_7) return {shift_limbs<1>(m), e + 1};
    return {m, e};
}

// x * c as bcd_mul forms it.
[[gnu::always_inline]] inline Normal times(const Normal& x, const Normal& c) {
    return carried(bcd_limbs_mul(x.m, c.m), x.e + c.e);
}

[[gnu::always_inline]] inline Normal square(const Normal& x) {
    return carried(bcd_limbs_mul(x.m, x.m), 2 * x.e);
}

[[gnu::always_inline]] inline Normal sum(const Normal& p, const Normal& q) {
    const bool p_larger = p.e != q.e ? p.e > q.e : limbs_less(q.m, p.m);
    const Normal& large = p_larger ? p : q;
    const Normal& small = p_larger ? q : p;
    const int gap = large.e - small.e;
    if (gap >= 23) return large;
    const BcdLimbs s = shift_right(small.m, gap);
    BcdLimbs t{large.m.high + s.high, large.m.middle + s.middle, large.m.low + s.low};
    if (t.low >= TEN_8) {
        t.low -= TEN_8;
        ++t.middle;
    }
    if (t.middle >= TEN_8) {
        t.middle -= TEN_8;
        ++t.high;
    }
    return carried(t, large.e);
}

// The root as bcd_sqrt takes it: 23 digits of the radicand's root, not normalised further.
struct Root {
    unsigned __int128 s;
    int e;
};

[[gnu::always_inline]] inline Root root(const Normal& x) {
    const int half = x.e >= 0 ? x.e / 2 : -((1 - x.e) / 2);  // floor(e / 2)
    const unsigned __int128 v = bcd_limbs_value(x.m);
    const unsigned __int128 r = x.e % 2 != 0 ? v * 10 : v - x.m.low % 10;
    return {bcd_root_scaled(r), half};
}

// n / d, the dividend moved one place left when its digits are the smaller.
[[gnu::always_inline]] inline Normal quotient(const Normal& n, unsigned __int128 d,
                                              int d_exponent) {
    unsigned __int128 r = bcd_limbs_value(n.m);
    const bool smaller = r < d;
    if (smaller) r *= 10;
    return {bcd_limbs_div(r, d), n.e - d_exponent - (smaller ? 1 : 0)};
}

// The same with an estimate of 1 / d in double precision made elsewhere.
[[gnu::always_inline]] inline Normal quotient_by(const Normal& n, unsigned __int128 d,
                                                 int d_exponent, double d_inverse) {
    unsigned __int128 r = bcd_limbs_value(n.m);
    const bool smaller = r < d;
    if (smaller) r *= 10;
    return {bcd_limbs_div_by(r, d, d_inverse), n.e - d_exponent - (smaller ? 1 : 0)};
}

// The limbs' value in double precision.
[[gnu::always_inline]] inline double limbs_double(const BcdLimbs& m) {
    return (static_cast<double>(static_cast<int64_t>(m.high)) * 1e8 +
            static_cast<double>(static_cast<int64_t>(m.middle))) *
               1e8 +
           static_cast<double>(static_cast<int64_t>(m.low));
}

// Shifting three limbs left by s digits, s from 0 to 6: 10^s, 10^(8 - s) and ceil(2^64 / 10^(8 -
// s)), whose high product with a limb below 10^8 is the limb's floor over 10^(8 - s) (the excess,
// below 2^-37, never reaches the next whole number, which lies 10^-8 or more away).
struct DigitShift {
    uint64_t up;
    uint64_t down;
    uint64_t reciprocal;
};
constexpr DigitShift make_digit_shift(int s) {
    const uint64_t down = ten_to(8 - s);
    const auto reciprocal =
        static_cast<uint64_t>(((static_cast<unsigned __int128>(1) << 64) + down - 1) / down);
    return {ten_to(s), down, reciprocal};
}
inline constexpr DigitShift DIGIT_SHIFTS[7] = {
    make_digit_shift(0), make_digit_shift(1), make_digit_shift(2), make_digit_shift(3),
    make_digit_shift(4), make_digit_shift(5), make_digit_shift(6)};

// The leading zeros of m shifted out to the left, as bcd_normalize does; m is not zero. A high
// limb of 1 or more gives the count from its digits, and the shift takes no loop.
[[gnu::always_inline]] inline Normal shifted_up(BcdLimbs m, int e) {
    if (m.high != 0) {
        const uint64_t h = m.high;
        const int digits_after_first =
            (h >= 10) + (h >= 100) + (h >= 1000) + (h >= 10000) + (h >= 100000) + (h >= 1000000);
        const int s = 6 - digits_after_first;
        const DigitShift& d = DIGIT_SHIFTS[s];
        const auto over = [&d](uint64_t limb) {
            return static_cast<uint64_t>((static_cast<unsigned __int128>(limb) * d.reciprocal) >>
                                         64);
        };
        const uint64_t middle_top = over(m.middle);
        const uint64_t low_top = over(m.low);
        return {{h * d.up + middle_top, (m.middle - middle_top * d.down) * d.up + low_top,
                 (m.low - low_top * d.down) * d.up},
                e - s};
    }
    while (m.high < TEN_7 / 10) {
        m = {m.high * 10 + m.middle / TEN_7, m.middle % TEN_7 * 10 + m.low / TEN_7,
             m.low % TEN_7 * 10};
        --e;
    }
    return {m, e};
}

// a - b for a at least b.
[[gnu::always_inline]] inline BcdLimbs limbs_minus(const BcdLimbs& a, const BcdLimbs& b) {
    BcdLimbs m{a.high - b.high, a.middle - b.middle, a.low - b.low};
    if (a.low < b.low) {
        m.low += TEN_8;
        --m.middle;
    }
    if (a.middle < b.middle + (a.low < b.low ? 1 : 0)) {
        m.middle += TEN_8;
        --m.high;
    }
    return m;
}

// The larger of two numbers less the smaller, as bcd_sub forms it; false when they cancel to
// zero. large is at least small.
[[gnu::always_inline]] inline bool difference(const Normal& large, const Normal& small,
                                              Normal& out) {
    const int gap = large.e - small.e;
    if (gap >= 23) {
        out = large;
        return true;
    }
    const BcdLimbs m = limbs_minus(large.m, shift_right(small.m, gap));
    if (m.high == 0 && m.middle == 0 && m.low == 0) return false;
    out = shifted_up(m, large.e);
    return true;
}

// Whether p is the larger (or equal).
[[gnu::always_inline]] inline bool at_least(const Normal& p, const Normal& q) {
    return p.e != q.e ? p.e > q.e : !limbs_less(p.m, q.m);
}

// The root as a normalised number: its 23 digits are already normalised.
[[gnu::always_inline]] inline Normal normal_root(const Normal& x) {
    const Root r = root(x);
    return {bcd_limbs_from_binary(r.s), r.e};
}

// n / d for a normalised divisor.
[[gnu::always_inline]] inline Normal divided(const Normal& n, const Normal& d) {
    return quotient(n, bcd_limbs_value(d.m), d.e);
}

// x / 2 as bcd_div forms it: five times the digits one place down when they are below 2, else
// half of them, truncated.
[[gnu::always_inline]] inline Normal halved(const Normal& x) {
    const BcdLimbs& m = x.m;
    if (m.high < 2 * (TEN_7 / 10)) {
        const uint64_t low = m.low * 5;
        const uint64_t middle = m.middle * 5 + low / TEN_8;
        return {{m.high * 5 + middle / TEN_8, middle % TEN_8, low % TEN_8}, x.e - 1};
    }
    const uint64_t middle = m.high % 2 * TEN_8 + m.middle;
    const uint64_t low = middle % 2 * TEN_8 + m.low;
    return {{m.high / 2, middle / 2, low / 2}, x.e};
}

// The deepest exponent either way that the fused steps take: products of two such numbers and
// their reciprocals stay far inside the range.
constexpr int EXPONENT_BOUND = 400;

// A finite extended number as a normalised one with its sign; false when it is zero, not
// normalised, has nibbles that are no digits or an exponent beyond EXPONENT_BOUND.
[[gnu::always_inline]] inline bool from_ext(const BcdExtNumber& x, Normal& out, bool& negative) {
    if (x.exp == 0 || x.exp == BCD_EXP_NEGATIVE) return false;
    const BcdDigits digits = bcd_ext_digits(x);
    if (bcd_digits_nibble(digits, 0) != 0 || bcd_digits_nibble(digits, 1) == 0 ||
        !bcd_digits_all_decimal(digits)) {
        return false;
    }
    const int e = bcd_exponent_to_int(bcd_abs_exp(x.exp));
    if (e < -EXPONENT_BOUND || e > EXPONENT_BOUND) return false;
    const uint64_t high = bcd_word_pair_to_binary(static_cast<uint64_t>(digits >> 64));
    const uint64_t rest = bcd_word_pair_to_binary(static_cast<uint64_t>(digits));
    out = {{high & 0xFFFFFFFFULL, rest >> 32, rest & 0xFFFFFFFFULL}, e};
    negative = bcd_word_is_negative(x.exp);
    return true;
}

// A fixed-point value (units in nibble 0) times 10^-shift, normalised as bcd_normalize leaves it;
// false for zero.
[[gnu::always_inline]] inline bool normal_from_fixed(BcdLimbs m, int shift, Normal& out) {
    if (m.high == 0 && m.middle == 0 && m.low == 0) return false;
    int e = -1 - shift;
    if (m.high >= TEN_7) {
        out = {shift_limbs<1>(m), e + 1};
        return true;
    }
    while (m.high < TEN_7 / 10) {
        m = {m.high * 10 + m.middle / TEN_7, m.middle % TEN_7 * 10 + m.low / TEN_7,
             m.low % TEN_7 * 10};
        --e;
    }
    out = {m, e};
    return true;
}

// The same from packed digits.
[[gnu::always_inline]] inline bool from_fixed_digits(BcdDigits v, int shift, Normal& out) {
    const uint64_t high = bcd_word_pair_to_binary(static_cast<uint64_t>(v >> 64));
    const uint64_t rest = bcd_word_pair_to_binary(static_cast<uint64_t>(v));
    return normal_from_fixed({high & 0xFFFFFFFFULL, rest >> 32, rest & 0xFFFFFFFFULL}, shift, out);
}

// A normalised number as an extended one, negative when asked.
[[gnu::always_inline]] inline BcdExtNumber to_ext(const Normal& x, bool negative) {
    BcdExtNumber out;
    bcd_ext_set_digits(out, bcd_digits_from_limbs(x.m.high, x.m.middle, x.m.low));
    out.exp = bcd_word_from_int(1000 + x.e + (negative ? 5000 : 0));
    return out;
}

// A positive constant of the source as a normalised number.
consteval Normal normal_constant(const BcdExtNumber& c) {
    uint64_t limb[3] = {0, 0, 0};
    for (int nibble = 0; nibble < 24; ++nibble) {
        const int byte = c.digits[nibble / 2];
        const int digit = nibble % 2 != 0 ? byte & 0xF : byte >> 4;
        limb[nibble / 8] = limb[nibble / 8] * 10 + static_cast<uint64_t>(digit);
    }
    const int w = c.exp;
    const int biased = (w >> 12) * 1000 + (w >> 8 & 0xF) * 100 + (w >> 4 & 0xF) * 10 + (w & 0xF);
    return {{limb[0], limb[1], limb[2]}, biased - 1000};
}

// 1 as a normalised number.
constexpr Normal UNIT = {{TEN_7 / 10, 0, 0}, 0};

// log10(e) as a normalised number.
constexpr Normal LOG10_E = normal_constant(bcd_ext_constant("43429448190325182765113", -1));

// e^|x| as bcd_exp forms it (|x| log10 e, then 10 to that power: 1 plus the digit loops' 10^f - 1
// for the fraction f, times 10 to the integer part), on binary limbs around the digit loops;
// false where the general steps take it (an overflow, an exponent far out, a field the binary
// loops decline). In bcd_powlog.cpp.
bool exp_normal(const BcdExtNumber& x, Normal& out);

}  // namespace bcd_normal
