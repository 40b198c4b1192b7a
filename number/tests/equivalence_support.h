// Test support for the fast roads of the core and the roads they must match digit for digit:
// the one-pass add, subtract, multiply and divide on short operands (core/bcd_short.cpp)
// against the general road (unpack, the digit-serial core routine, bcd_round, pack), and the
// 24-digit multiplication, division (core/bcd_muldiv.cpp), square root (core/bcd_sqrt.cpp) and
// rotation of the sine, cosine and tangent (core/bcd_rotate.cpp) on binary integers against
// the digit-serial ones, and the pseudo-division and pseudo-multiplication of the logarithms and
// powers (core/bcd_powlog.cpp) on binary integers against the digit-serial ones. Random operands
// reach every branch of the fast roads and of the fall-back to the slow ones. Used by the
// randomized equivalence tests and by the long run under bench/.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/number_checked.h"
#include "number/number_forms.h"

namespace equivalence {

// The 24 nibbles of a digit field as hex bytes, for the reports of differences.
inline std::string digits_hex(BcdDigits v) {
    uint8_t bytes[12];
    bcd_digits_store(v, bytes);
    std::string out;
    char byte_text[4];
    for (int i = 0; i < 12; ++i) {
        std::snprintf(byte_text, sizeof byte_text, i != 0 ? " %02X" : "%02X", bytes[i]);
        out += byte_text;
    }
    return out;
}

enum class Op { Add, AddAlt, Sub, SubAlt, Mul, Div };
constexpr Op kAllOps[] = {Op::Add, Op::AddAlt, Op::Sub, Op::SubAlt, Op::Mul, Op::Div};

inline const char* op_name(Op op) {
    switch (op) {
        case Op::Add:
            return "add";
        case Op::AddAlt:
            return "add_alt";
        case Op::Sub:
            return "sub";
        case Op::SubAlt:
            return "sub_alt";
        case Op::Mul:
            return "mul";
        case Op::Div:
            return "div";
    }
    return "?";
}

// The checked operation as the calculator calls it: acc = acc op s.
inline uint16_t checked(Op op, const BcdWorkNumber& s, BcdWorkNumber& acc) {
    switch (op) {
        case Op::Add:
            return number_add(s, acc);
        case Op::AddAlt:
            return number_add_alt(s, acc);
        case Op::Sub:
            return number_sub(s, acc);
        case Op::SubAlt:
            return number_sub_alt(s, acc);
        case Op::Mul:
            return number_mul(s, acc);
        case Op::Div:
            return number_div(s, acc);
    }
    return CALC_ERR_MATH;
}

// The short routine alone; false when it hands the pair to the general road.
inline bool short_road(Op op, const BcdWorkNumber& s, BcdWorkNumber& acc) {
    switch (op) {
        case Op::Add:
            return bcd_short_add(s, acc, false, false);
        case Op::AddAlt:
            return bcd_short_add(s, acc, false, true);
        case Op::Sub:
            return bcd_short_add(s, acc, true, false);
        case Op::SubAlt:
            return bcd_short_add(s, acc, true, true);
        case Op::Mul:
            return bcd_short_mul(s, acc);
        case Op::Div:
            return bcd_short_div(s, acc);
    }
    return false;
}

// The general road for two finite operands: the digit-serial core routine on the extended
// form, one rounding, and a result that is not finite (an infinity, the UNDEF of a zero
// divisor) turned into error 3.
inline uint16_t general(Op op, const BcdWorkNumber& s, BcdWorkNumber& acc) {
    BcdExtNumber a;
    BcdExtNumber b;
    bcd_unpack(acc, a);
    bcd_unpack(s, b);
    switch (op) {
        case Op::Add:
            bcd_add(b, a);
            break;
        case Op::AddAlt:
            bcd_add_alt(b, a);
            break;
        case Op::Sub:
            bcd_sub(a, b);
            break;
        case Op::SubAlt:
            bcd_sub_alt(a, b);
            break;
        case Op::Mul:
            bcd_mul(a, b);
            break;
        case Op::Div:
            bcd_div(a, b);
            break;
    }
    bcd_round(a);
    bcd_pack(a, acc);
    if (bcd_classify(acc) != BCD_CLASS_FINITE) {
        acc = BcdWorkNumber{};
        acc.mant[0] = WORK_ERROR;
        acc.exp = CALC_ERR_MATH;
        return CALC_ERR_MATH;
    }
    return CALC_OK;
}

// A working number from its 15 digits (mant below 10^15; fewer digits leave d0 = 0, an
// unnormalised number) and its exponent word's magnitude m (exponent + 1000).
inline BcdWorkNumber work_number(bool negative, uint64_t mant, int m) {
    BcdWorkNumber x{};
    for (int nibble = 15; nibble >= 1; --nibble) {
        const auto d = static_cast<uint8_t>(mant % 10);
        mant /= 10;
        x.mant[nibble / 2] |= static_cast<uint8_t>(nibble % 2 ? d : d << 4);
    }
    const int w = m + (negative ? 5000 : 0);
    x.exp = static_cast<uint16_t>(((w / 1000) << 12) | ((w / 100 % 10) << 8) |
                                  ((w / 10 % 10) << 4) | (w % 10));
    return x;
}

constexpr uint64_t kTen14 = 100000000000000ULL;
constexpr uint64_t kTen15 = 1000000000000000ULL;

// Random operand pairs. Mantissas come uniform, from the digits 0, 4, 5 and 9 (carries,
// borrows and halves), with one to three significant digits (exact products and quotients
// whose 16th digit is a 5 followed by zeros), or as a neighbour of the other operand
// (cancellation). Exponents mostly stay near each other and inside the stored range; some
// run to the ends of the working range, and a few operands are zero, unnormalised or carry a
// digit that is not decimal, all of which go the general road.
class PairSource {
  public:
    explicit PairSource(uint64_t seed) : rng_(seed) {}

    // Fills s and acc for op.
    void next(Op op, BcdWorkNumber& s, BcdWorkNumber& acc) {
        const bool additive = op != Op::Mul && op != Op::Div;
        const uint64_t ma = mantissa();
        const uint64_t mb = below(4) == 0 ? neighbour(ma) : mantissa();
        const int m_acc = exponent();
        int m_s;
        if (additive && below(4) != 0) {
            m_s = m_acc + static_cast<int>(below(51)) - 25;  // gaps up to 25 either way
        } else {
            m_s = exponent();
        }
        m_s = m_s < 1 ? 1 : m_s > 1999 ? 1999 : m_s;
        acc = work_number(below(2) == 0, ma, m_acc);
        s = work_number(below(2) == 0, mb, m_s);
        switch (below(64)) {
            case 0:
                s = BcdWorkNumber{};
                break;
            case 1:
                acc = BcdWorkNumber{};
                break;
            case 2:
                s = work_number(below(2) == 0, ma % kTen14, m_s);
                break;  // d0 = 0
            case 3:
                acc.mant[1 + below(7)] |= 0xA0;
                break;  // not decimal
            default:
                break;
        }
    }

  private:
    uint64_t below(uint64_t n) { return rng_() % n; }

    uint64_t mantissa() {
        switch (below(4)) {
            case 0: {
                uint64_t v = 0;
                constexpr uint64_t kDigits[] = {0, 4, 5, 9};
                for (int i = 0; i < 15; ++i) v = v * 10 + kDigits[below(4)];
                return v < kTen14 ? v + 9 * kTen14 : v;
            }
            case 1: {
                uint64_t v = 1 + below(999);
                while (v < kTen14) v *= 10;
                return v;
            }
            default:
                return kTen14 + below(kTen15 - kTen14);
        }
    }

    // Equal, or off by a little in the last digits, or all nines against a power of ten.
    uint64_t neighbour(uint64_t v) {
        switch (below(4)) {
            case 0:
                return v;
            case 1:
                return kTen15 - 1;
            case 2:
                return kTen14;
            default: {
                const uint64_t step = 1 + below(1000);
                const uint64_t w = below(2) == 0 ? v + step : v - step;
                return w >= kTen15 || w < kTen14 ? v : w;
            }
        }
    }

    int exponent() {
        // Where the short routines hand over to the general road, and just inside.
        constexpr int kEdges[] = {1,    2,    22,   23,   24,   499,  500, 501,
                                  1497, 1498, 1499, 1996, 1997, 1998, 1999};
        switch (below(32)) {
            case 0:
                return kEdges[below(std::size(kEdges))];
            case 1:
                return 1 + static_cast<int>(below(1999));  // anywhere
            default:
                return 901 + static_cast<int>(below(199));  // the stored range
        }
    }

    std::mt19937_64 rng_;
};

// Random digit fields of the extended form for the 24-digit multiplication and division:
// 23 significant digits (uniform, from 0, 4, 5 and 9, a few leading digits then zeros, all
// nines, a power of ten), and now and then a head nibble, a leading zero or a nibble that is
// no digit, which send the pair to the digit-serial road.
class DigitSource {
  public:
    explicit DigitSource(uint64_t seed) : rng_(seed) {}

    // A normalised field: head nibble 0, nibble 1 from 1 to 9.
    BcdDigits normalised() {
        BcdDigits v = 0;
        const unsigned pattern = below(6);
        const int length = 1 + static_cast<int>(below(23));
        for (int k = 1; k < BCD_NIBBLES; ++k) {
            unsigned d;
            switch (pattern) {
                case 0: {
                    constexpr unsigned kDigits[] = {0, 4, 5, 9};
                    d = kDigits[below(4)];
                    break;
                }
                case 1:
                    d = k <= length ? static_cast<unsigned>(below(10)) : 0;
                    break;
                case 2:
                    d = 9;
                    break;
                case 3:
                    d = k == 1 ? 1 : 0;
                    break;
                default:
                    d = static_cast<unsigned>(below(10));
                    break;
            }
            if (k == 1 && d == 0) d = 1 + static_cast<unsigned>(below(9));
            v |= bcd_digits_at(d, k);
        }
        return v;
    }

    // A multiplicand and a multiplier as bcd_mul hands them on.
    void product_pair(BcdDigits& m, BcdDigits& b) {
        m = normalised();
        b = normalised();
        unusual(m, b);
    }

    // A remainder and a divisor as bcd_div hands them on: the dividend's digits one place
    // left when they are the smaller.
    void quotient_pair(BcdDigits& r, BcdDigits& v) {
        r = normalised();
        v = below(8) == 0 ? r : normalised();
        if (below(8) == 0) v = bcd_digits_add(r, 1);  // just above the dividend
        unusual(r, v);
        if (r < v) r = bcd_digits_shl(r, 1);
    }

    // A field for the square root and the parity of its exponent: mostly normalised fields,
    // a fifth of them perfect squares written from nibble 1 (an exact root for one parity),
    // a few with a head nibble or a nibble that is no digit.
    void radicand(BcdDigits& digits, bool& odd_exponent) {
        odd_exponent = below(2) == 0;
        if (below(5) == 0) {
            const uint64_t root = 1 + below(3000000000ULL);
            digits = left_aligned(static_cast<unsigned __int128>(root) * root);
        } else {
            digits = normalised();
        }
        switch (below(64)) {
            case 0:
                digits |= bcd_digits_at(1 + static_cast<unsigned>(below(9)), 0);
                break;
            case 1:
                digits |= bcd_digits_at(0xA + static_cast<unsigned>(below(6)),
                                        1 + static_cast<int>(below(23)));
                break;
            default:
                break;
        }
    }

    // An angle for the rotation: digits with the units in nibble 0 and the scale k0. Mostly a
    // normalised field (below 0.5 for k0 = 0, as the sine hands it on), at any scale up to
    // beyond the last table entry, now and then a short one, one above 0.5 or one with a nibble
    // that is no digit.
    void angle(BcdDigits& theta, int& k0) {
        k0 = below(4) == 0 ? static_cast<int>(below(30)) : static_cast<int>(below(13));
        theta = normalised();
        if (k0 == 0 && below(16) != 0) {
            // 0.1 <= theta <= 0.5: the first digit from 1 to 4, or exactly 0.5.
            theta = (theta & ~(BcdDigits(0xFF) << 88)) |
                    bcd_digits_at(1 + static_cast<unsigned>(below(4)), 1);
            if (below(32) == 0) theta = bcd_digits_at(5, 1);
        }
        switch (below(64)) {
            case 0:
                theta = bcd_digits_at(1 + static_cast<unsigned>(below(9)),
                                      1 + static_cast<int>(below(23)));
                break;
            case 1:
                theta |= bcd_digits_at(0xA + static_cast<unsigned>(below(6)),
                                       1 + static_cast<int>(below(23)));
                break;
            default:
                break;
        }
    }

  private:
    uint64_t below(uint64_t n) { return rng_() % n; }

    // The decimal digits of v (below 10^23) from nibble 1 on.
    static BcdDigits left_aligned(unsigned __int128 v) {
        BcdDigits digits = 0;
        int count = 0;
        for (unsigned __int128 w = v; w != 0; w /= 10) ++count;
        for (int k = count; k >= 1; --k, v /= 10) {
            digits |= bcd_digits_at(static_cast<unsigned>(v % 10), k);
        }
        return digits;
    }

    void unusual(BcdDigits& x, BcdDigits& y) {
        switch (below(32)) {
            case 0:
                x |= bcd_digits_at(1 + static_cast<unsigned>(below(9)), 0);
                break;  // head
            case 1:
                y = bcd_digits_shr(y, 1 + static_cast<int>(below(3)));
                break;  // leading 0
            case 2:
                x |= bcd_digits_at(0xA + static_cast<unsigned>(below(6)),
                                   1 + static_cast<int>(below(23)));
                break;
            case 3:
                y |= bcd_digits_at(0xA + static_cast<unsigned>(below(6)),
                                   1 + static_cast<int>(below(23)));
                break;
            default:
                break;
        }
    }

    std::mt19937_64 rng_;
};

// --- Comparison runs ------------------------------------------------------------------------

// One pair on every road of a checked operation.
struct CheckedOutcome {
    BcdWorkNumber got;     // the checked operation
    BcdWorkNumber direct;  // the short routine alone (acc unchanged when it declines)
    BcdWorkNumber want;    // the general road
    uint16_t got_code;
    uint16_t want_code;
    bool took;  // the short routine took the pair
    bool same;  // all roads agree
};

inline CheckedOutcome compare_checked(Op op, const BcdWorkNumber& s, const BcdWorkNumber& acc) {
    CheckedOutcome o{acc, acc, acc, 0, 0, false, false};
    o.want_code = general(op, s, o.want);
    o.got_code = checked(op, s, o.got);
    o.took = short_road(op, s, o.direct);
    o.same = o.got_code == o.want_code && std::memcmp(&o.got, &o.want, 12) == 0 &&
             std::memcmp(&o.direct, o.took ? &o.want : &acc, 12) == 0;
    return o;
}

// Draws pairs for op and compares their roads; on_difference(s, acc, outcome) for each pair
// whose roads differ. Answers how many pairs took the short road.
template <typename OnDifference>
long run_checked(Op op, PairSource& source, long pairs, OnDifference on_difference) {
    long taken = 0;
    for (long i = 0; i < pairs; ++i) {
        BcdWorkNumber s;
        BcdWorkNumber acc;
        source.next(op, s, acc);
        const CheckedOutcome o = compare_checked(op, s, acc);
        if (o.took) ++taken;
        if (!o.same) on_difference(s, acc, o);
    }
    return taken;
}

enum class DigitOp { Mul, Div };

// Draws digit fields for the 24-digit product or quotient and compares the binary road with
// the digit-serial one; on_difference(x, y, got, want) for each pair that differs. Answers how
// many pairs took the binary road.
template <typename OnDifference>
long run_digits(DigitOp op, DigitSource& source, long pairs, OnDifference on_difference) {
    long taken = 0;
    for (long i = 0; i < pairs; ++i) {
        BcdDigits x;
        BcdDigits y;
        BcdDigits got = 0;
        BcdDigits want;
        if (op == DigitOp::Mul) {
            source.product_pair(x, y);
            if (!bcd_digits_mul_binary(x, y, got)) continue;
            want = bcd_digits_mul_serial(x, y & (BCD_DIGITS_MASK >> 4));
        } else {
            source.quotient_pair(x, y);
            if (!bcd_digits_div_binary(x, y, got)) continue;
            want = bcd_digits_div_serial(x, y);
        }
        ++taken;
        if (got != want) on_difference(x, y, got, want);
    }
    return taken;
}

// Draws radicand fields and compares the binary square root with the digit-serial one;
// on_difference(digits, odd_exponent, got, want) for each that differs. Answers how many took
// the binary road.
template <typename OnDifference>
long run_sqrt(DigitSource& source, long count, OnDifference on_difference) {
    long taken = 0;
    for (long i = 0; i < count; ++i) {
        BcdDigits digits;
        bool odd = false;
        source.radicand(digits, odd);
        BcdDigits got = 0;
        if (!bcd_digits_sqrt_binary(digits, odd, got)) continue;
        ++taken;
        const BcdDigits want = bcd_digits_sqrt_serial(digits, odd);
        if (got != want) on_difference(digits, odd, got, want);
    }
    return taken;
}

// Draws angles and compares the binary rotation with the digit-serial one; on_difference(theta,
// k0, got, want) for each that differs in either coordinate. Answers how many took the binary
// road.
template <typename OnDifference>
long run_rotate(DigitSource& source, long count, OnDifference on_difference) {
    long taken = 0;
    for (long i = 0; i < count; ++i) {
        BcdDigits theta;
        int k0 = 0;
        source.angle(theta, k0);
        BcdRotation got{};
        if (!bcd_rotate_binary(theta, k0, got)) continue;
        ++taken;
        const BcdRotation want = bcd_rotate_serial(theta, k0);
        if (got.x != want.x || got.y != want.y) on_difference(theta, k0, got, want);
    }
    return taken;
}

// The checked square root's roads for one working number: the one-pass short root and the
// general road (unpack, bcd_sqrt, bcd_round, pack).
struct RootOutcome {
    BcdWorkNumber got;   // the short root (x unchanged when it declines)
    BcdWorkNumber want;  // the general road
    bool took;
};

inline RootOutcome compare_short_sqrt(const BcdWorkNumber& x) {
    RootOutcome o{x, x, false};
    o.took = bcd_short_sqrt(o.got);
    BcdExtNumber e;
    bcd_unpack(x, e);
    bcd_sqrt(e);
    bcd_round(e);
    bcd_pack(e, o.want);
    return o;
}

// Draws working numbers (both operands of random pairs, made positive half the time) and
// compares the short root with the general road; on_difference(x, got, want) for each number
// the short root took and got wrong. Answers how many it took.
template <typename OnDifference>
long run_short_sqrt(PairSource& source, long count, OnDifference on_difference) {
    long taken = 0;
    for (long i = 0; i < count; i += 2) {
        BcdWorkNumber pair[2];
        source.next(Op::Mul, pair[0], pair[1]);
        for (BcdWorkNumber& x : pair) {
            if (i % 4 == 0 && x.exp >= BCD_EXP_NEGATIVE) x.exp -= BCD_EXP_NEGATIVE;
            const RootOutcome o = compare_short_sqrt(x);
            if (!o.took) continue;
            ++taken;
            if (std::memcmp(&o.got, &o.want, 12) != 0) on_difference(x, o.got, o.want);
        }
    }
    return taken;
}

// Random fields for the two digit loops of the logarithms and powers, shaped the way the kernels
// hand them on. For the logarithm: the start Y and the remainder r = t - Y scaled by 10^k0, from
// log10 of a mantissa m (Y = 1 and t = m, or Y = m and t = 10) and from log10(1 + x) for small x
// of either sign (Y = 1 - |x| puts a count of 10 or 11 at the first position). For the power of
// ten: a fraction 0.1 <= f < 1 at a scale k0. Significands of 15 or 23 digits shaped like the
// digit source's fields; scales mostly small, some past the last table entry; now and then a
// nibble that is no digit, which the binary roads decline.
class LogPowSource {
  public:
    explicit LogPowSource(uint64_t seed) : fields_(seed + 1), rng_(seed) {}

    void log_field(BcdDigits& y, BcdDigits& r, int& k0) {
        constexpr BcdDigits ONE = BcdDigits(1) << 88;  // units in nibble 1
        constexpr BcdDigits TEN = BcdDigits(1) << 92;
        r = 0;
        do {
            BcdDigits rest = 0;
            const BcdDigits m = significand();
            switch (below(4)) {
                case 0:  // log10 m, m >= 1: Y = 1, t = m
                    y = ONE;
                    rest = bcd_digits_sub(m, ONE);
                    break;
                case 1:  // log10 of m 10^E, E < 0: Y = m, t = 10
                    y = m;
                    rest = bcd_digits_sub(TEN, m);
                    break;
                case 2:  // log10(1 + x), 0 < x < 10: Y = 1, r = x
                    y = ONE;
                    k0 = scale();
                    r = m;
                    break;
                default: {  // log10(1 + x), -0.1 < x < 0: t = 1 from Y = 1 - |x|
                    k0 = 2 + scale();
                    y = bcd_digits_sub(ONE, bcd_digits_shr(m, k0));
                    r = m;
                    break;
                }
            }
            if (rest != 0) {
                k0 = bcd_digits_leading_zeros(rest) - 1;
                r = bcd_digits_shl(rest, k0);
            }
        } while (r == 0);
        if (below(64) == 0)
            y |= bcd_digits_at(0xA + static_cast<unsigned>(below(6)),
                               2 + static_cast<int>(below(22)));
        if (below(64) == 0)
            r |= bcd_digits_at(0xA + static_cast<unsigned>(below(6)),
                               2 + static_cast<int>(below(22)));
    }

    void power_field(BcdDigits& f, int& k0) {
        // The fraction's first digit in nibble 1 (units in nibble 0).
        f = significand();
        k0 = scale();
        if (below(64) == 0)
            f |= bcd_digits_at(0xA + static_cast<unsigned>(below(6)),
                               2 + static_cast<int>(below(22)));
    }

    // A significand with its first digit (1 to 9) in nibble 1: a normalised field of the digit
    // source, cut to 15 digits half the time, and now and then moved by a few units in one place
    // (beside a power of ten, or beside its neighbour).
    BcdDigits significand() {
        BcdDigits v = fields_.normalised();
        if (below(2) == 0) v &= ~BcdDigits{0xFFFFFFFF};  // nibbles 16-23
        if (below(8) == 0) {
            const BcdDigits unit =
                bcd_digits_at(1 + static_cast<unsigned>(below(9)), 1 + static_cast<int>(below(23)));
            const BcdDigits moved =
                below(2) == 0 ? bcd_digits_add(v, unit) : bcd_digits_sub(v, unit);
            if (bcd_digits_nibble(moved, 0) == 0 && bcd_digits_nibble(moved, 1) != 0) v = moved;
        }
        return v;
    }

    uint64_t below(uint64_t n) { return rng_() % n; }

  private:
    // Mostly 0 to 12, some to 30, a few far beyond the last table entry.
    int scale() {
        switch (below(8)) {
            case 0:
                return static_cast<int>(below(31));
            case 1:
                return static_cast<int>(below(1000));
            default:
                return static_cast<int>(below(13));
        }
    }

    DigitSource fields_;
    std::mt19937_64 rng_;
};

// Draws logarithm fields and compares the binary road with the digit-serial one;
// on_difference(y, r, k0, got, want) for each that differs. Answers how many took the binary road.
template <typename OnDifference>
long run_log_ratio(LogPowSource& source, long count, OnDifference on_difference) {
    long taken = 0;
    for (long i = 0; i < count; ++i) {
        BcdDigits y;
        BcdDigits r;
        int k0 = 0;
        source.log_field(y, r, k0);
        BcdDigits got = 0;
        if (!bcd_log10_ratio_binary(y, r, k0, got)) continue;
        ++taken;
        const BcdDigits want = bcd_log10_ratio_serial(y, r, k0);
        if (got != want) on_difference(y, r, k0, got, want);
    }
    return taken;
}

// Draws power fields and compares the binary road with the digit-serial one; on_difference(f,
// k0, got, want) for each that differs. Answers how many took the binary road.
template <typename OnDifference>
long run_pow10_minus_one(LogPowSource& source, long count, OnDifference on_difference) {
    long taken = 0;
    for (long i = 0; i < count; ++i) {
        BcdDigits f;
        int k0 = 0;
        source.power_field(f, k0);
        BcdDigits got = 0;
        if (!bcd_pow10_minus_one_binary(f, k0, got)) continue;
        ++taken;
        const BcdDigits want = bcd_pow10_minus_one_serial(f, k0);
        if (got != want) on_difference(f, k0, got, want);
    }
    return taken;
}

// Random arguments of the sine, cosine and tangent kernels in an angle unit: extended numbers
// with 15 digits (what the checked functions unpack) or 23, mostly below 10^4 in magnitude,
// some tiny, some up to 10^9 (the checked functions refuse larger ones), and many at or beside
// a multiple of a right angle, where the reduced angle cancels to zero or to few digits.
class TrigSource {
  public:
    explicit TrigSource(uint64_t seed) : rng_(seed) {}

    void next(int& unit, BcdExtNumber& x) {
        unit = static_cast<int>(below(3));
        x = BcdExtNumber{};
        BcdDigits digits = 0;
        const int significant = below(2) == 0 ? 15 : 23;
        for (int k = 2; k <= significant; ++k) {
            digits |= bcd_digits_at(static_cast<unsigned>(below(10)), k);
        }
        digits |= bcd_digits_at(1 + static_cast<unsigned>(below(9)), 1);
        int e;
        switch (below(8)) {
            case 0:
                e = -1 - static_cast<int>(below(998));  // tiny, down to the range's end
                break;
            case 1:
                e = static_cast<int>(below(9));  // large, up to the checked limits' scale
                break;
            case 2:
            case 3:
                right_angle_multiple(unit, digits, e);
                break;
            default:
                e = static_cast<int>(below(8)) - 3;
                break;
        }
        bcd_ext_set_digits(x, digits);
        const int m = e + 1000 + (below(2) == 0 ? 5000 : 0);
        x.exp = static_cast<uint16_t>(((m / 1000) << 12) | ((m / 100 % 10) << 8) |
                                      ((m / 10 % 10) << 4) | (m % 10));
    }

  private:
    uint64_t below(uint64_t n) { return rng_() % n; }

    // n right angles (n up to 10^4) in the unit, rounded to 15 digits as a stored number
    // holds them, then left alone or moved by a few units in the last digits.
    void right_angle_multiple(int unit, BcdDigits& digits, int& e) {
        const uint64_t n = 1 + below(below(2) == 0 ? 8 : 10000);
        BcdExtNumber v{};
        BcdWorkNumber w{};
        bcd_from_int32(static_cast<int32_t>(n), w);
        bcd_unpack(w, v);
        static constexpr BcdExtNumber kRightAngle[3] = {
            bcd_ext_constant("9", 1), bcd_ext_constant("15707963267948966192313", 0),
            bcd_ext_constant("1", 2)};
        BcdExtNumber factor = kRightAngle[unit];
        bcd_mul(v, factor);
        bcd_round(v);
        digits = bcd_ext_digits(v);
        e = bcd_exponent_to_int(v.exp);
        if (below(2) == 0) {
            const auto step = static_cast<unsigned>(below(10));
            const int place = 13 + static_cast<int>(below(11));
            const BcdDigits moved = below(2) == 0
                                        ? bcd_digits_add(digits, bcd_digits_at(step, place))
                                        : bcd_digits_sub(digits, bcd_digits_at(step, place));
            if (bcd_digits_nibble(moved, 0) == 0 && bcd_digits_nibble(moved, 1) != 0)
                digits = moved;
        }
    }

    std::mt19937_64 rng_;
};

enum class TrigFn { Sin, Cos, Tan };
constexpr TrigFn kAllTrigFns[] = {TrigFn::Sin, TrigFn::Cos, TrigFn::Tan};

inline const char* trig_name(TrigFn fn) {
    return fn == TrigFn::Sin ? "sin" : fn == TrigFn::Cos ? "cos" : "tan";
}

// Draws arguments and compares the kernel with the stepwise one it must match; on_difference(
// unit, x, got, want) for each argument where the 14 bytes differ. Answers the count compared.
template <typename OnDifference>
long run_trig(TrigFn fn, TrigSource& source, long count, OnDifference on_difference) {
    for (long i = 0; i < count; ++i) {
        int unit;
        BcdExtNumber x;
        source.next(unit, x);
        BcdExtNumber got = x;
        BcdExtNumber want = x;
        switch (fn) {
            case TrigFn::Sin:
                bcd_sin(unit, got);
                bcd_sin_stepwise(unit, want);
                break;
            case TrigFn::Cos:
                bcd_cos(unit, got);
                bcd_cos_stepwise(unit, want);
                break;
            case TrigFn::Tan:
                bcd_tan(unit, got);
                bcd_tan_stepwise(unit, want);
                break;
        }
        if (std::memcmp(&got, &want, sizeof got) != 0) on_difference(unit, x, got, want);
    }
    return count;
}

}  // namespace equivalence
