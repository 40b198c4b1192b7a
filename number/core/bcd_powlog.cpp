// Power and logarithm kernels of the BCD core: 10^x, 10^x - 1, e^x, log10, ln, their 1 + x forms,
// the general power x^y and the decimal exponent as a number. Two digit loops carry them, a
// pseudo-division and pseudo-multiplication against LogTable for the logarithms and another for
// the powers of ten, with decimal shifts and additions only; they leave about 22 correct digits,
// truncated. Rounding and domain checks belong to the checked layer. The square root is in
// bcd_sqrt.cpp, the tables in bcd_tables.cpp.
//
// Each loop has two roads that give the same digits: the digit-serial one on the packed nibbles,
// kept for fields with nibbles that are no digits and for the cases the other declines, and one
// on binary integers, where a position's counts are worked out in few steps instead of one
// packed addition per count.
#include <algorithm>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"
#include "number/core/bcd_normal.h"

namespace {

// Fixed-point constants of the digit loops.
constexpr BcdDigits ONE_UNITS_0 = BcdDigits(1) << 92;  // 1 with the units in nibble 0
constexpr BcdDigits ONE_UNITS_1 = BcdDigits(1) << 88;  // 1 with the units in nibble 1
constexpr BcdDigits TEN_UNITS_1 = ONE_UNITS_0;         // 10 with the units in nibble 1

// Both pseudo-divisions produce 23 digits, one per position k0 .. k0 + 22. Table entries from 23
// on are all the same.
constexpr int POSITIONS = 23;
constexpr int LAST_TABLE_ENTRY = 23;

constexpr BcdExtNumber ext_one(bool negative) {
    BcdExtNumber x{};
    x.digits[0] = 0x01;
    x.exp = negative ? BCD_EXP_MINUS_ONE : BCD_EXP_ONE;
    return x;
}

inline bool is_finite(const BcdExtNumber& x) {
    return (x.digits[0] & 0xF0) == 0;
}

// 0..9 times every LogTable entry, so that a position of the pseudo-multiplication costs one
// addition and a position of the pseudo-division one subtraction. The additions are exact, so
// the digits are those of adding the entry count by count.
struct LogMultiples {
    BcdDigits times[LAST_TABLE_ENTRY + 1][10];

    const BcdDigits* entry(int k) const { return times[std::min(k, LAST_TABLE_ENTRY)]; }
};

const LogMultiples& log_multiples() {
    static const LogMultiples table = [] {
        LogMultiples t{};
        for (int k = 0; k <= LAST_TABLE_ENTRY; ++k) {
            const BcdDigits entry = bcd_ext_digits(LogTable[k]);
            for (int q = 1; q < 10; ++q) t.times[k][q] = bcd_digits_add(t.times[k][q - 1], entry);
        }
        return t;
    }();
    return table;
}

// --- Binary integers -------------------------------------------------------------------------
//
// The 24 nibbles read as one integer (units of nibble 23): a shift right by n nibbles is a floor
// division by 10^n, a shift left a product. The integers stay below 10^24 where the packed
// digits would wrap; a road that would pass that bound declines.

using Wide = unsigned __int128;

constexpr uint64_t LIMB = bcd_power_of_ten(12);
constexpr Wide TEN_23 = BCD_WIDE_POWERS_OF_TEN[23];
constexpr Wide TEN_24 = BCD_WIDE_POWERS_OF_TEN[24];

// The most counts a position takes: 9, and 10 or 11 at the first position of a logarithm whose
// start Y is below 1.
constexpr unsigned MAX_COUNT = 11;

// floor(v / 10^N) for v below 2^127 and N up to 13: v / 2^N divided by 5^N (below 2^31) in
// 32-bit pieces, each a division of a 64-bit value by a constant.
template <int N>
inline Wide divide_by_power_of_ten(Wide v) {
    constexpr uint64_t F = bcd_power_of_ten(N) >> N;
    static_assert(F << N == bcd_power_of_ten(N) && F < (uint64_t{1} << 31));
    v >>= N;
    const auto high = static_cast<uint64_t>(v >> 64);
    const auto low = static_cast<uint64_t>(v);
    const uint64_t q2 = high / F;
    const uint64_t x1 = (high - q2 * F) << 32 | low >> 32;
    const uint64_t q1 = x1 / F;
    const uint64_t x0 = (x1 - q1 * F) << 32 | (low & 0xFFFFFFFFULL);
    return (Wide(q2) << 64) + (Wide(q1) << 32) + x0 / F;
}

// f.template operator()<K>() for the K from FIRST to LAST equal to k: the positions whose
// steps are constants, entered at run time.
template <int FIRST, int LAST, typename F>
[[gnu::always_inline]] inline auto at_position(int k, F&& f) {
    if constexpr (FIRST == LAST) {
        return f.template operator()<FIRST>();
    } else {
        if (k == FIRST) return f.template operator()<FIRST>();
        return at_position<FIRST + 1, LAST>(k, f);
    }
}

// LogTable as integers, with what the estimates of the counts read from it.
struct BinarySteps {
    Wide step[LAST_TABLE_ENTRY + 1];
    double inverse[LAST_TABLE_ENTRY + 1];  // 1 / step
    uint64_t ratio[LAST_TABLE_ENTRY + 1];  // 10 step[k] / step[k + 1], 2^60 for 1
    // For read_power_counts: 2^136 / step, the ratio in units of 2^-56, and step 10^(7 - i) for
    // i from 0 to 7.
    uint64_t reciprocal[LAST_TABLE_ENTRY + 1];
    uint64_t ratio_56[LAST_TABLE_ENTRY + 1];
    Wide block_step[LAST_TABLE_ENTRY + 1][8];
};

const BinarySteps& binary_steps() {
    static const BinarySteps table = [] {
        BinarySteps t{};
        for (int k = 0; k <= LAST_TABLE_ENTRY; ++k) {
            t.step[k] = bcd_digits_to_binary(bcd_ext_digits(LogTable[k]));
            t.inverse[k] = 1 / bcd_wide_to_double(t.step[k]);
        }
        for (int k = 0; k <= LAST_TABLE_ENTRY; ++k) {
            const Wide next = t.step[std::min(k + 1, LAST_TABLE_ENTRY)];
            t.ratio[k] = static_cast<uint64_t>((t.step[k] * 10 << 40) / (next >> 20));
            t.ratio_56[k] = static_cast<uint64_t>((t.step[k] * 10 << 40) / (next >> 16));
            // The steps lie between 2^74 and 2^76.
            t.reciprocal[k] = static_cast<uint64_t>((Wide(1) << 127) / (t.step[k] >> 9));
            for (int i = 0; i < 8; ++i) t.block_step[k][i] = t.step[k] * bcd_power_of_ten(7 - i);
        }
        return t;
    }();
    return table;
}

// --- The logarithm's pseudo-division on binary integers --------------------------------------
//
// Y through the positions, as its value and in the form the counts of the position step on. A
// count adds floor(Y / 10^k) to Y. While that is far above 10^k (k up to 11) the counts carry Y
// in two limbs of base 10^12 (k up to 4) or as the pair floor(Y / 10^k), Y mod 10^k (k from 5),
// with divisions by constants; from k = 12 on floor(Y / 10^k) is below 10^k and a count carries
// at most one unit into it. Moving to the next position, the pair gives up one digit:
// floor(Y / 10^(k+1)) = floor(a / 10) and Y mod 10^(k+1) = (a mod 10) 10^k + b.
struct Growth {
    Wide y;
    uint64_t h;  // Y = h 10^12 + l, for k up to 4
    uint64_t l;
    uint64_t a;  // floor(Y / 10^k), from k = 5 on
    Wide b;      // Y mod 10^k, from k = 5 on
};

// One count at k = 0: Y doubles.
[[gnu::always_inline]] inline void count_doubling(Growth& g) {
    g.y += g.y;
    const uint64_t l = g.l + g.l;
    const uint64_t carry = l >= LIMB ? 1 : 0;
    g.l = l - carry * LIMB;
    g.h += g.h + carry;
}

// One count at k from 1 to 4, on the limbs.
template <int K>
[[gnu::always_inline]] inline void count_on_limbs(Growth& g) {
    constexpr uint64_t D = bcd_power_of_ten(K);
    constexpr uint64_t UP = bcd_power_of_ten(12 - K);
    // (h mod D) 10^(12-K) as h 10^(12-K) - (h / D) 10^12 modulo 2^64: both products start at once.
    const uint64_t dh = g.h / D;
    const uint64_t dl = g.h * UP - dh * LIMB + g.l / D;
    g.y += Wide(dh) * LIMB + dl;
    const uint64_t l = g.l + dl;
    const uint64_t carry = l >= LIMB ? 1 : 0;
    g.l = l - carry * LIMB;
    g.h += dh + carry;
}

// One count at k from 5 to 11, on the pair.
template <int K>
[[gnu::always_inline]] inline void count_on_pair(Growth& g) {
    constexpr uint64_t D = bcd_power_of_ten(K);
    g.y += g.a;
    const uint64_t sum = static_cast<uint64_t>(g.b) + g.a;
    const uint64_t carry = sum / D;
    g.b = sum - carry * D;
    g.a += carry;
}

// One count at k from 12 on (d = 10^k).
[[gnu::always_inline]] inline void count_on_high(Growth& g, const Wide& d) {
    g.y += g.a;
    g.b += g.a;
    if (g.b >= d) {
        g.b -= d;
        ++g.a;
    }
}

// The counts of one position, one by one: while R >= Y, R -= Y and a count. False past
// MAX_COUNT counts, which the fields of normalised numbers never reach (an unnormalised start
// can ask for any number of them).
template <typename Count>
[[gnu::always_inline]] inline bool count_one_by_one(Wide& r_ref, Growth& g_ref, unsigned& q_out,
                                                    Count count) {
    // Locals, so that the loop keeps them in registers: a reference to a Wide may alias g.
    Wide r = r_ref;
    Growth g = g_ref;
    unsigned q = 0;
    while (r >= g.y) {
        if (q == MAX_COUNT) return false;
        r -= g.y;
        count(g);
        ++q;
    }
    r_ref = r;
    g_ref = g;
    q_out = q;
    return true;
}

// Moves the pair from k to k + 1 (d = 10^k).
inline void pair_to_next(Growth& g, const Wide& d) {
    const uint64_t next = g.a / 10;
    g.b += Wide(g.a - next * 10) * d;
    g.a = next;
}

// The pair at k (from 5 to 23) from the limbs.
inline void pair_from_limbs(Growth& g, int k) {
    if (k <= 12) {
        const uint64_t high = g.l / BCD_POWERS_OF_TEN[k];
        g.a = g.h * BCD_POWERS_OF_TEN[12 - k] + high;
        g.b = g.l - high * BCD_POWERS_OF_TEN[k];
    } else {
        const uint64_t p = BCD_POWERS_OF_TEN[k - 12];
        g.a = g.h / p;
        g.b = Wide(g.h - g.a * p) * LIMB + g.l;
    }
}

// The counts of positions k = 13 .. 23. A count adds a = floor(Y / 10^k), below 10^11, and the
// low part b = Y mod 10^k passes 10^k at most once in a position's counts: after the first
// w = ceil((10^k - b) / a) counts every count adds one more. So q counts take
// q Y + q (q - 1) / 2 a + e (e - 1) / 2 for e = max(0, q - w), and leave Y + q a + e.
//
// Y moves by less than 10^-11 from here on, so the counts of several positions are the digits
// of one quotient R 10^n / Y, up to its last digits: five at a time are taken from a double
// estimate and each is checked on the exact sums. A position where the check fails (an
// estimate on a boundary) counts one by one, and fresh digits are taken after it.
bool count_high_positions(Wide& r_ref, Growth& g_ref, int& j_ref, int& k_ref, unsigned* counts) {
    // Scalars, so that they stay in registers.
    Wide r = r_ref;
    Wide y = g_ref.y;
    Wide b = g_ref.b;
    uint64_t a = g_ref.a;
    int j = j_ref;
    int k = k_ref;
    const double inverse = 1 / bcd_wide_to_double(y);
    unsigned candidates[POSITIONS];
    int fresh_from = POSITIONS;  // candidates[] holds positions fresh_from .. fresh_from + 4
    for (; j < POSITIONS && k <= 23 && r != 0; ++j, ++k, r *= 10) {
        if (j >= fresh_from + 5 || j < fresh_from) {
            const double ratio = bcd_wide_to_double(r) * inverse;
            if (!(ratio < MAX_COUNT + 1)) return false;
            const auto lead = static_cast<uint64_t>(ratio * 1e4);  // below 1.2 10^5
            candidates[j] = static_cast<unsigned>(lead / 10000);
            for (int i = 1; i < 5 && j + i < POSITIONS; ++i) {
                candidates[j + i] = static_cast<unsigned>(lead / BCD_POWERS_OF_TEN[4 - i] % 10);
            }
            fresh_from = j;
        }
        const Wide d = BCD_WIDE_POWERS_OF_TEN[k];
        const uint64_t q = candidates[j];
        const Wide room = d - b;
        uint64_t w = MAX_COUNT + 1;
        if (room <= Wide(MAX_COUNT + 1) * a) {
            // w is 1 and the number of multiples i a, i up to 11, below the room.
            const auto below = static_cast<uint64_t>(room);
            w = 1;
            for (uint64_t i = 1; i <= MAX_COUNT; ++i) w += i * a < below ? 1 : 0;
        }
        const uint64_t extra = q > w ? q - w : 0;
        const uint64_t added = q * a + extra;  // to Y
        const Wide taken = Wide(q) * y + ((q * (q - 1) / 2) * a + extra * (extra - 1) / 2);
        if (taken > r || r - taken >= y + added) {
            Growth g{y, 0, 0, a, b};
            if (!count_one_by_one(r, g, counts[j], [&d](Growth& v) { count_on_high(v, d); })) {
                return false;
            }
            y = g.y;
            a = g.a;
            b = g.b;
            fresh_from = POSITIONS;
        } else {
            counts[j] = static_cast<unsigned>(q);
            r -= taken;
            y += added;
            b += added;
            if (q > w) {
                b -= d;
                ++a;
            }
        }
        // To the next position.
        const uint64_t next = a / 10;
        b += Wide(a - next * 10) * d;
        a = next;
    }
    r_ref = r;
    g_ref.y = y;
    g_ref.a = a;
    g_ref.b = b;
    j_ref = j;
    k_ref = k;
    return true;
}

// The sum of the logarithms of the factors, from the last position up: sum = floor(sum / 10) +
// q_j L_j at each position (L_j the table entry). The floors nest, so positions 22 .. 13 leave
// floor(X / 10^9) for X the sum of q_j L_j 10^(22 - j), and positions 12 .. 0 the same from
// there. With counts of at most 11 no sum reaches 10^24.
Wide sum_of_logarithms(const unsigned* counts, int k0) {
    const Wide* step = binary_steps().step;
    const auto term = [&](int j, int scale) {
        return Wide(counts[j] * BCD_POWERS_OF_TEN[scale]) *
               step[std::min(k0 + j, LAST_TABLE_ENTRY)];
    };
    Wide upper = 0;
    for (int j = 13; j < POSITIONS; ++j) upper += term(j, POSITIONS - 1 - j);
    Wide lower = divide_by_power_of_ten<9>(upper);
    for (int j = 0; j <= 12; ++j) lower += term(j, 13 - j);
    return divide_by_power_of_ten<13>(lower);
}

// --- The power's pseudo-division and pseudo-multiplication on binary integers ----------------

// q counts of the pseudo-multiplication at k from 5 to 11, on E = Y - 10^23 (Y = 10^23 + E with
// E below 10^(23-k) before them): floor(Y / 10^k) is 10^(23-k) + floor(E / 10^k), so a count
// adds to E the constant C = 10^(23-k) and floor(E / 10^k). Adds the q values of Y to added;
// E is left after the counts. False when E is out of its bound.
//
// From k = 9 on, floor(E / 10^k) is small beside 10^k, and while E mod 10^k does not pass 10^k
// every count adds C / 10^k more to E than the last: q counts then add q (C + f) +
// q (q - 1) / 2 C / 10^k to E for f = floor(E / 10^k), and E mod 10^k ends at g + q f +
// q (q - 1) / 2 C / 10^k for g = E mod 10^k. Where that passes 10^k the counts are stepped.
template <int K>
[[gnu::always_inline]] inline bool pow_counts_on_rest(uint64_t q, uint64_t& e_ref, Wide& added) {
    constexpr uint64_t D = bcd_power_of_ten(K);
    constexpr uint64_t C = bcd_power_of_ten(23 - K);
    const uint64_t e = e_ref;
    // Twice the bound keeps nine counts inside 64 bits.
    if (e >= 2 * C) return false;
    if constexpr (K >= 9) {
        constexpr uint64_t STEP = C / D;
        const uint64_t f = e / D;
        const uint64_t g = e - f * D;
        const uint64_t pairs = q * (q - 1) / 2;
        if (g + q * f + pairs * STEP < D) {
            const uint64_t triples = pairs * (q - 2) / 3;
            added = q * (TEN_23 + e) + Wide(pairs) * (C + f) + triples * STEP;
            e_ref = e + q * (C + f) + pairs * STEP;
            return true;
        }
    }
    Wide sum = 0;
    uint64_t v = e;
    for (uint64_t i = 0; i < q; ++i) {
        sum += v;
        v += C + v / D;
    }
    added = q * TEN_23 + sum;
    e_ref = v;
    return true;
}

// q counts at k from 1 to 4 on the limbs of Y: the sum of the q values of Y before each count.
// The low limb is left unnormalised until the last count, so that no count waits for the carry
// of the one before: floor(Y / 10^k) is h 10^(12 - k) + floor(l / 10^k) for any low limb l, split
// into its pair of limbs without a carry. A count adds below one limb and a tenth of l to l, so
// nine counts leave it below 16 limbs.
template <int K>
[[gnu::always_inline]] inline Wide pow_counts_on_limbs(uint64_t q, Growth& g_ref) {
    constexpr uint64_t D = bcd_power_of_ten(K);
    constexpr uint64_t UP = bcd_power_of_ten(12 - K);
    uint64_t h = g_ref.h;
    uint64_t l = g_ref.l;
    uint64_t sum_h = 0;
    uint64_t sum_l = 0;
    for (uint64_t i = 0; i < q; ++i) {
        sum_h += h;
        sum_l += l;
        const uint64_t dh = h / D;
        const uint64_t dl = h * UP - dh * LIMB + l / D;
        h += dh;
        l += dl;
    }
    const uint64_t carry = l / LIMB;
    g_ref.h = h + carry;
    g_ref.l = l - carry * LIMB;
    g_ref.y = Wide(g_ref.h) * LIMB + g_ref.l;
    return Wide(sum_h) * LIMB + sum_l;
}

// The counts of the power's pseudo-division, q = min(9, floor(R / L_k)) at each position with R
// moving one digit up after it, as the loop of bcd_pow10_minus_one_binary counts them; false,
// with counts untouched, where that loop must count (a count of 9 that leaves R at L_k or more,
// where the packed digits may wrap, and any count read wrong).
//
// The counts are read ahead from the ratio rho = R / L_k in fixed point (2^56 for 1): the count
// is its whole part and the next ratio its fraction times 10 L_k / L_(k+1), one multiplication a
// position. The exact remainder follows behind, and every count is checked on it. Within a block
// of eight positions the remainder is kept scaled by 10^7 and the steps by 10^(7 - i) at the
// block's position i, so that it only loses q L_k 10^(7 - i) at each: no multiplication by 10 on
// its way. rho is taken afresh from the exact remainder at each block, as its error grows tenfold
// a position.
bool read_power_counts(const BinarySteps& t, Wide r, int k0, unsigned* counts_out) {
    constexpr int BLOCK = 8;
    const auto high_product = [](uint64_t a, uint64_t b) {
        return static_cast<uint64_t>((Wide(a) * b) >> 64);
    };
    unsigned counts[POSITIONS];
    bool bad = false;
    for (int first = 0; first < POSITIONS; first += BLOCK) {
        const int last = std::min(first + BLOCK, POSITIONS);
        const int lead = std::min(k0 + first, LAST_TABLE_ENTRY);
        // r is below 10^24 < 2^80: its top 64 bits from bit 16.
        uint64_t rho = high_product(static_cast<uint64_t>(r >> 16), t.reciprocal[lead]);
        Wide scaled = r * BCD_POWERS_OF_TEN[BLOCK - 1];
        for (int j = first; j < last; ++j) {
            const int entry = std::min(k0 + j, LAST_TABLE_ENTRY);
            const uint64_t q = std::min<uint64_t>(rho >> 56, 9);
            rho = high_product(rho << 8, t.ratio_56[entry]);
            const Wide step = t.block_step[entry][j - first];
            // Taking too much wraps the remainder far above the step (q L_k is below 2^110).
            scaled -= step * q;
            bad |= scaled >= step;
            counts[j] = static_cast<unsigned>(q);
        }
        // After the block's last position the scaled remainder is R / 10 of the next one.
        r = scaled * 10;
    }
    if (bad) return false;
    std::copy(counts, counts + POSITIONS, counts_out);
    return true;
}

}  // namespace

BcdDigits bcd_log10_ratio_serial(BcdDigits y, BcdDigits r, int k0) {
    // The scaled remainder stays below 10 Y, and Y below t; t can reach 11 (log10(1 + x) for x
    // just below 10), so the remainder may pass 100: its hundreds digit is kept apart.
    unsigned r_high = 0;
    unsigned counts[POSITIONS] = {};
    for (int j = 0; j < POSITIONS; ++j) {
        const int k = k0 + j;
        unsigned q = 0;
        while (r_high != 0 || r >= y) {
            bool borrow = false;
            r = bcd_digits_sub(r, y, &borrow);
            r_high -= borrow ? 1 : 0;
            y = bcd_digits_add(y, bcd_digits_shr(y, k));  // Y (1 + 10^-k), truncated
            ++q;
        }
        counts[j] = q;
        if (r_high == 0 && r == 0) break;
        r_high = r_high * 10 + bcd_digits_nibble(r, 0);
        r = bcd_digits_shl(r, 1);
    }

    const LogMultiples& table = log_multiples();
    BcdDigits sum = 0;
    for (int j = POSITIONS - 1; j >= 0; --j) {
        sum = bcd_digits_shr(sum, 1);
        const BcdDigits* times = table.entry(k0 + j);
        // A first count of 10 or 11 occurs when Y starts below 1 (log10(1 + x) for x < 0).
        unsigned q = counts[j];
        for (; q > 9; q -= 9) sum = bcd_digits_add(sum, times[9]);
        sum = bcd_digits_add(sum, times[q]);
    }
    return sum;
}

bool bcd_log10_ratio_binary(BcdDigits y_digits, BcdDigits r_digits, int k0, BcdDigits& sum) {
    if (!bcd_digits_all_decimal(y_digits) || !bcd_digits_all_decimal(r_digits) || k0 < 0) {
        return false;
    }
    Growth g{};
    g.h = bcd_word16_to_binary(static_cast<uint64_t>(y_digits >> 48));
    g.l = bcd_word16_to_binary(static_cast<uint64_t>(y_digits) & 0xFFFFFFFFFFFFULL);
    g.y = Wide(g.h) * LIMB + g.l;
    Wide r = bcd_digits_to_binary(r_digits);
    unsigned counts[POSITIONS] = {};
    int j = 0;
    int k = k0;
    if (k == 0) {
        if (!count_one_by_one(r, g, counts[0], count_doubling)) return false;
        ++j;
        ++k;
        r *= 10;
    }
    for (; j < POSITIONS && k <= 4 && r != 0; ++j, ++k, r *= 10) {
        if (!at_position<1, 4>(
                k, [&]<int K>() { return count_one_by_one(r, g, counts[j], count_on_limbs<K>); })) {
            return false;
        }
    }
    if (j < POSITIONS && r != 0 && k <= 23) {
        if (g.h >= LIMB) return false;  // Y passed 10^24
        pair_from_limbs(g, k);
    }
    for (; j < POSITIONS && k <= 11 && r != 0; ++j, ++k, r *= 10) {
        if (!at_position<5, 11>(
                k, [&]<int K>() { return count_one_by_one(r, g, counts[j], count_on_pair<K>); })) {
            return false;
        }
        pair_to_next(g, BCD_POWERS_OF_TEN[k]);
    }
    if (j < POSITIONS && r != 0 && k == 12) {
        // A count adds up to 10^12 - 1 here, so the low part may pass 10^12 at several counts
        // of the position: they are stepped one by one.
        const Wide d = BCD_WIDE_POWERS_OF_TEN[12];
        if (g.a >= LIMB) return false;  // Y passed 10^24
        if (!count_one_by_one(r, g, counts[j], [&d](Growth& v) { count_on_high(v, d); })) {
            return false;
        }
        pair_to_next(g, d);
        ++j;
        ++k;
        r *= 10;
    }
    if (j < POSITIONS && r != 0 && k <= 23 && !count_high_positions(r, g, j, k, counts)) {
        return false;
    }
    if (j < POSITIONS && r != 0) {
        // From k = 24 on Y no longer moves: the counts are the digits of R / Y.
        const double inverse = 1 / bcd_wide_to_double(g.y);
        for (; j < POSITIONS && r != 0; ++j, r *= 10) {
            const double ratio = bcd_wide_to_double(r) * inverse;
            if (!(ratio < MAX_COUNT + 1)) return false;
            auto q = static_cast<uint64_t>(ratio);
            Wide taken = q * g.y;
            while (taken > r) {
                --q;
                taken -= g.y;
            }
            while (r - taken >= g.y) {
                ++q;
                taken += g.y;
            }
            if (q > MAX_COUNT) return false;
            counts[j] = static_cast<unsigned>(q);
            r -= taken;
        }
    }
    if (g.y >= TEN_24) return false;  // Y only grows: it never wrapped if it ends below 10^24
    sum = bcd_digits_from_binary(sum_of_logarithms(counts, k0));
    return true;
}

BcdDigits bcd_pow10_minus_one_serial(BcdDigits r, int k0) {
    const LogMultiples& table = log_multiples();
    unsigned counts[POSITIONS] = {};
    for (int j = 0; j < POSITIONS && r != 0; ++j) {
        // The remainder stays below the entry, so after the shift it holds at most 9 of the next.
        const BcdDigits* times = table.entry(k0 + j);
        unsigned q = 0;
        while (q < 9 && r >= times[q + 1]) ++q;
        counts[j] = q;
        r = bcd_digits_shl(bcd_digits_sub(r, times[q]), 1);
    }

    BcdDigits y = ONE_UNITS_0;
    BcdDigits acc = 0;
    for (int j = POSITIONS - 1; j >= 0; --j) {
        const int k = k0 + j;
        acc = bcd_digits_shr(acc, 1);
        for (unsigned q = counts[j]; q != 0; --q) {
            acc = bcd_digits_add(acc, y);
            y = bcd_digits_add(y, bcd_digits_shr(y, k));
        }
    }
    return acc;
}

namespace {

// What bcd_pow10_minus_one_binary computes, on the fraction and the result as integers (below
// 10^24 both), for callers that hold them so and would otherwise convert them to packed digits
// and back; false, with result untouched, where it answers false.
bool pow10_minus_one_wide(Wide r, int k0, Wide& result) {
    if (k0 < 0) return false;
    const BinarySteps& t = binary_steps();
    unsigned counts[POSITIONS] = {};
    // Pseudo-division of the fraction by the table: q = min(9, floor(R / L_k)). The counts are
    // read ahead from the ratio rho = R / L_k in fixed point (2^56 for 1): rho' = 10 (rho - q)
    // L_k / L_(k+1), one multiplication a position. Its error grows tenfold a position, so it is
    // taken afresh from the exact remainder every eight positions and after a miss; each count is
    // settled on the exact remainder.
    uint64_t rho = 0;
    int fresh_at = 0;
    const bool read = read_power_counts(t, r, k0, counts);
    for (int j = 0; !read && j < POSITIONS && r != 0; ++j) {
        const int entry = std::min(k0 + j, LAST_TABLE_ENTRY);
        const Wide step = t.step[entry];
        if (j == fresh_at) {
            rho = static_cast<uint64_t>(bcd_wide_to_double(r) * t.inverse[entry] * 0x1p56);
            fresh_at = j + 8;
        }
        // rho stays below 10: the count is its whole part, and what follows comes from its
        // fraction.
        unsigned q = std::min(static_cast<unsigned>(rho >> 56), 9u);
        rho = static_cast<uint64_t>((Wide(rho & ((uint64_t{1} << 56) - 1)) * t.ratio[entry]) >> 60);
        Wide taken = Wide(q) * step;
        if (taken > r || (q < 9 && r - taken >= step)) {
            while (taken > r) {
                --q;
                taken -= step;
            }
            while (q < 9 && r - taken >= step) {
                ++q;
                taken += step;
            }
            fresh_at = j + 1;
        }
        counts[j] = q;
        r -= taken;
        if (r >= TEN_23) r %= TEN_23;  // the shift drops nibble 0
        r *= 10;
    }

    // Pseudo-multiplication from the last count to the first: Y starts at 1 (10^23) and the
    // accumulator at 0; per position the accumulator moves one digit down and takes Y at each
    // count, and Y grows by floor(Y / 10^k). A position adds A_j, the sum of its Y's; the floors of
    // the digit moves nest, so positions 22 .. 11 leave floor(X / 10^11) for X the sum of
    // A_j 10^(22 - j), and positions 10 .. 0 the same from there. The accumulator passing 10^24
    // (where the packed digits would wrap) is tested at every position on the partial sums.
    Wide y = TEN_23;
    Wide upper = 0;
    Wide lower = 0;
    Growth limbs{};
    for (int j = POSITIONS - 1; j >= 0; --j) {
        const int k = k0 + j;
        const uint64_t q = counts[j];
        Wide added;
        if (k >= 24) {
            added = q * y;
        } else if (k >= 12) {
            // Y = 10^23 + E with E below 10^12 here, so every count adds 10^(23 - k).
            const uint64_t step = BCD_POWERS_OF_TEN[23 - k];
            added = q * y + (q * (q - 1) / 2) * step;
            y += q * step;
        } else if (k >= 5) {
            auto e = static_cast<uint64_t>(y - TEN_23);
            if (!at_position<5, 11>(k,
                                    [&]<int K>() { return pow_counts_on_rest<K>(q, e, added); })) {
                return false;
            }
            y = TEN_23 + e;
            if (k == 5) limbs = {y, LIMB / 10 + e / LIMB, e % LIMB, 0, 0};
        } else if (k >= 1) {
            limbs.y = y;
            added = at_position<1, 4>(k, [&]<int K>() { return pow_counts_on_limbs<K>(q, limbs); });
            y = limbs.y;
        } else {
            added = y * ((uint64_t{1} << q) - 1);
            y <<= q;
        }
        if (j >= 11) {
            upper += added * BCD_POWERS_OF_TEN[22 - j];
            if (upper >= TEN_24 * BCD_POWERS_OF_TEN[22 - j]) return false;
            if (j == 11) lower = divide_by_power_of_ten<11>(upper);
        } else {
            lower += added * BCD_POWERS_OF_TEN[11 - j];
            if (lower >= TEN_24 * BCD_POWERS_OF_TEN[11 - j]) return false;
        }
    }
    if (y >= TEN_24) return false;  // Y only grows: it never wrapped if it ends below 10^24
    result = divide_by_power_of_ten<11>(lower);
    return true;
}

}  // namespace

bool bcd_pow10_minus_one_binary(BcdDigits r_digits, int k0, BcdDigits& result) {
    if (!bcd_digits_all_decimal(r_digits)) return false;
    Wide value;
    if (!pow10_minus_one_wide(bcd_digits_to_binary(r_digits), k0, value)) return false;
    result = bcd_digits_from_binary(value);
    return true;
}

bool bcd_normal::exp_normal(const BcdExtNumber& x, Normal& out) {
    Normal a;
    bool negative = false;
    if (!from_ext(x, a, negative)) return false;
    const Normal p = times(a, LOG10_E);
    if (p.e >= 3) return false;
    const Wide v = bcd_limbs_value(p.m);
    int integer = 0;
    Wide fraction = v;
    int k0 = -1 - p.e;
    if (p.e >= 0) {
        // The integer part is the first e + 1 digits, below 1000; the fraction's first digit
        // moves to nibble 1.
        const Wide whole = BCD_WIDE_POWERS_OF_TEN[22 - p.e];
        integer = static_cast<int>(bcd_wide_to_double(v) / bcd_wide_to_double(whole));
        Wide taken = whole * static_cast<unsigned>(integer);
        while (taken > v) {
            --integer;
            taken -= whole;
        }
        while (v - taken >= whole) {
            ++integer;
            taken += whole;
        }
        fraction = (v - taken) * BCD_POWERS_OF_TEN[p.e + 1];
        if (fraction == 0) {
            out = {UNIT.m, integer};
            return true;
        }
        int zeros = 0;
        while (fraction < BCD_WIDE_POWERS_OF_TEN[22 - zeros]) ++zeros;
        k0 = zeros;
        fraction *= BCD_WIDE_POWERS_OF_TEN[zeros];
    }
    Normal rest;
    Normal e = UNIT;
    if (fraction < TEN_24) {
        // The loops take the fraction and give 10^f - 1 as integers: no packed digits between.
        // (The result is below 10^24, where its limbs are those of its digits.)
        Wide value;
        if (!pow10_minus_one_wide(fraction, k0, value)) return false;
        if (normal_from_fixed(bcd_limbs_from_binary(value), k0, rest)) e = sum(rest, UNIT);
    } else {
        BcdDigits digits;
        if (!bcd_pow10_minus_one_binary(bcd_digits_from_binary(fraction), k0, digits)) return false;
        if (from_fixed_digits(digits, k0, rest)) e = sum(rest, UNIT);
    }
    out = {e.m, e.e + integer};
    return true;
}

namespace {

// A fixed-point result scaled by 10^k0 with its units in nibble 0, as a normalised number.
BcdExtNumber scaled_result(BcdDigits digits, int k0) {
    BcdExtNumber x{};
    bcd_ext_set_digits(x, digits);
    x.exp = bcd_word_from_int(999 - k0);
    bcd_normalize(x);
    return x;
}

// log10 P for t = Y P, from Y and r = t - Y given as r * 10^k0 (1 <= r * 10^k0 < 10), both with
// the units in nibble 1. Pseudo-division finds P as a product of factors (1 + 10^-k), then the
// logarithms of the factors are summed from the last position up.
BcdExtNumber log10_ratio(BcdDigits y, BcdDigits r, int k0) {
    BcdDigits sum;
    if (!bcd_log10_ratio_binary(y, r, k0, sum)) sum = bcd_log10_ratio_serial(y, r, k0);
    return scaled_result(sum, k0);
}

// Same as log10_ratio, for r not yet scaled; r must not be 0.
BcdExtNumber log10_ratio_unscaled(BcdDigits y, BcdDigits r) {
    const int k0 = bcd_digits_leading_zeros(r) - 1;
    return log10_ratio(y, bcd_digits_shl(r, k0), k0);
}

// 10^k0 (10^f - 1), units in nibble 0, from f * 10^k0 with its units in nibble 0
// (0.1 <= f * 10^k0 < 1). Pseudo-division of f into LogTable steps, then pseudo-multiplication
// rebuilding the product of the factors (1 + 10^-k) from the last position up.
BcdDigits pow10_minus_one_scaled(BcdDigits r, int k0) {
    BcdDigits result;
    if (!bcd_pow10_minus_one_binary(r, k0, result)) result = bcd_pow10_minus_one_serial(r, k0);
    return result;
}

// The decimal exponent of a non-zero finite number, sign ignored.
inline int exponent_of(const BcdExtNumber& x) {
    return bcd_exponent_to_int(x.exp);
}

// n in 0..999 as a normalised extended number.
BcdExtNumber small_integer(int n) {
    BcdExtNumber x{};
    if (n == 0) return x;
    const BcdDigits units_in_nibble_3 = BcdDigits(bcd_word_from_int(n)) << 80;
    const int shift = bcd_digits_leading_zeros(units_in_nibble_3) - 1;
    bcd_ext_set_digits(x, bcd_digits_shl(units_in_nibble_3, shift));
    x.exp = bcd_word_from_int(1002 - shift);
    return x;
}

// Divides a logarithm to base 10 by log10(e), unless it is zero or not finite.
void log10_to_ln(BcdExtNumber& x) {
    if (!is_finite(x) || bcd_zero_test_ext(x)) return;
    BcdExtNumber divisor = bcd_log10_e;
    bcd_div(x, divisor);
}

}  // namespace

void bcd_pow10(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) {
        x = ext_one(false);
        return;
    }
    const bool negative = bcd_word_is_negative(x.exp);
    const int e = exponent_of(x);
    if (e >= 3) {
        if (negative) {
            bcd_ext_set_zero(x);
        } else {
            bcd_ext_set_infinity(x, false);
        }
        return;
    }

    // Split |x| into the integer part and the fraction f, the fraction scaled to 0.1 <= f < 1.
    const BcdDigits digits = bcd_ext_digits(x);
    int integer = 0;
    BcdDigits fraction = digits;
    int k0 = -1 - e;
    if (e >= 0) {
        integer = bcd_word_to_int(static_cast<uint16_t>(bcd_digits_shr(digits, 22 - e)));
        fraction = bcd_digits_shl(digits, e + 1) & ~(BcdDigits(0xF) << 92);
        k0 = bcd_digits_leading_zeros(fraction) - 1;
        fraction = bcd_digits_shl(fraction, k0);
    }

    BcdExtNumber result = ext_one(false);
    if (fraction != 0) {
        BcdExtNumber one = ext_one(false);
        result = scaled_result(pow10_minus_one_scaled(fraction, k0), k0);
        bcd_add(one, result);
    }
    result.exp = bcd_word_add(result.exp, bcd_word_from_int(integer));

    if (negative) {
        x = ext_one(false);
        bcd_div(x, result);
    } else {
        x = result;
    }
}

void bcd_pow10_m1(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const bool negative = bcd_word_is_negative(x.exp);
    const int e = exponent_of(x);
    if (e >= 0) {
        bcd_pow10(x);
        if (!is_finite(x)) return;
        BcdExtNumber minus_one = ext_one(true);
        bcd_add(minus_one, x);
        return;
    }

    // |x| < 1: the accumulator of the pseudo-multiplication is 10^|x| - 1 itself, so small
    // arguments keep all their digits.
    const int k0 = -1 - e;
    BcdExtNumber y = scaled_result(pow10_minus_one_scaled(bcd_ext_digits(x), k0), k0);
    if (!negative) {
        x = y;
        return;
    }
    // 10^x - 1 = -y / (1 + y) for y = 10^|x| - 1, formed as 1 / (1/y + 1).
    BcdExtNumber t = ext_one(false);
    bcd_div(t, y);
    BcdExtNumber one = ext_one(false);
    bcd_add(one, t);
    x = ext_one(false);
    bcd_div(x, t);
    bcd_negate_exp(x.exp);
}

void bcd_exp(BcdExtNumber& x) {
    // On binary limbs where they take x, with e^-|x| as 1 / e^|x| the way bcd_pow10 divides;
    // results far out in the range take the general steps, which make their zeros.
    constexpr int FUSED_EXPONENT_BOUND = 900;
    bcd_normal::Normal e;
    if (bcd_normal::exp_normal(x, e) && e.e < FUSED_EXPONENT_BOUND) {
        const bool negative = bcd_word_is_negative(x.exp);
        x = bcd_normal::to_ext(negative ? bcd_normal::divided(bcd_normal::UNIT, e) : e, false);
        return;
    }
    BcdExtNumber log10_e = bcd_log10_e;
    bcd_mul(x, log10_e);
    if (bcd_zero_test_ext(x)) {
        x = ext_one(false);
        return;
    }
    bcd_pow10(x);
}

void bcd_log10(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) {
        bcd_ext_set_infinity(x, true);
        return;
    }
    // x = m 10^E. For E >= 0, log10 x = E + log10 m; for E < 0, -((-E - 1) + log10(10 / m)), so
    // the pseudo-division always works on a ratio of at least 1.
    const int e = exponent_of(x);
    const BcdDigits m = bcd_ext_digits(x);
    BcdExtNumber l{};
    if (e >= 0) {
        const BcdDigits r = bcd_digits_sub(m, ONE_UNITS_1);
        if (r != 0) l = log10_ratio_unscaled(ONE_UNITS_1, r);
    } else {
        l = log10_ratio_unscaled(m, bcd_digits_sub(TEN_UNITS_1, m));
    }
    x = small_integer(e >= 0 ? e : -e - 1);
    bcd_add(l, x);
    if (e < 0) bcd_negate_exp(x.exp);
}

void bcd_ln(BcdExtNumber& x) {
    bcd_log10(x);
    log10_to_ln(x);
}

void bcd_log10_1p(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const uint16_t word = x.exp;
    if ((word > BCD_EXP_ONE && word < BCD_EXP_NEGATIVE) || word >= 0x5999) {
        // x >= 10 or x <= -0.1: 1 + x loses nothing that matters.
        BcdExtNumber one = ext_one(false);
        bcd_add(one, x);
        bcd_log10(x);
        return;
    }
    // |x| small enough for the pseudo-division to start from x itself (r = |x|, scaled by the
    // exponent of x), so that small arguments keep all their digits.
    const int k0 = -exponent_of(x);
    const BcdDigits digits = bcd_ext_digits(x);
    if (!bcd_word_is_negative(word)) {
        x = log10_ratio(ONE_UNITS_1, digits, k0);  // 1 + x = 1 (1 + x)
        return;
    }
    // -0.1 < x < 0: log10(1 + x) = -log10(1 / (1 + x)), target 1 from the start 1 + x. The
    // remainder is |x| itself rather than 1 - (1 + x): the start is truncated to 23 places, and
    // taking the remainder from it would keep only the digits of x above 10^-22.
    const BcdDigits start = bcd_digits_sub(ONE_UNITS_1, bcd_digits_shr(digits, k0));
    x = log10_ratio(start, digits, k0);
    bcd_negate_exp(x.exp);
}

void bcd_ln1p(BcdExtNumber& x) {
    bcd_log10_1p(x);
    log10_to_ln(x);
}

void bcd_pow(BcdExtNumber& x, const BcdExtNumber& y) {
    BcdExtNumber exponent = y;
    bool negative_result = false;
    if (bcd_word_is_negative(x.exp)) {
        // A negative base needs an integer exponent; its units digit gives the sign. Exponents
        // of 10^23 and more have no digit below the units and count as even. A zero exponent
        // is an integer too.
        if (!bcd_zero_test_ext(exponent)) {
            const int f = exponent_of(exponent);
            const BcdDigits digits = bcd_ext_digits(exponent);
            if (f < 0 || (f <= 22 && bcd_digits_shl(digits, f + 2) != 0)) {
                x.digits[0] = WORK_UNDEF;
                return;
            }
            negative_result = f <= 22 && (bcd_digits_nibble(digits, f + 1) & 1) != 0;
        }
        x.exp = bcd_abs_exp(x.exp);
    }

    bcd_log10(x);
    if (!is_finite(x)) return;  // zero base
    if (!bcd_zero_test_ext(x)) {
        bcd_mul(x, exponent);
        if (!is_finite(x)) {
            if (bcd_word_is_negative(x.exp)) bcd_ext_set_zero(x);
            return;
        }
    }
    if (bcd_zero_test_ext(x)) {
        x = ext_one(negative_result);
        return;
    }
    bcd_pow10(x);
    if (negative_result) bcd_negate_exp(x.exp);
}

void bcd_exponent_value(BcdWorkNumber& x) {
    bcd_from_int16(static_cast<int16_t>(bcd_exponent_to_int(x.exp)), x);
}
