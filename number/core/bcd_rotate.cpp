// The rotation behind sine, cosine and tangent: (1, 0) turned by an angle in quarter turns
// through the steps atan(10^-k) of AtanTable, with shifts and additions only; and the rotation
// turned back, (1, t) turned until its y vanishes, behind the arctangent. The reduction of the
// angle, the quadrants, the final quotients and the arctangent's scale belong to bcd_trig.cpp.
//
// Two roads give the same digits: the digit-serial one on packed nibbles, kept for fields with
// other nibbles and as the reference of the equivalence checks, and one on binary integers in
// two limbs of base 10^12, where a shift right by 2k nibbles is a division by a constant.
#include <algorithm>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace {

// Positions of the pseudo-division: one count digit per position.
constexpr int STEPS = 23;

// --- Binary integers ----------------------------------------------------------------------------
//
// The pseudo-division runs on 128-bit integers (the digits read as one integer, units of nibble
// 23). Its steps from k = 13 on are all the same, so the counts from there are the digits of one
// long division. The pseudo-multiplication runs on two limbs of base 10^12; its steps from
// k = 12 on leave x at 1 (a shift of 24 or more nibbles empties a), so they add up to the counts
// read as one number, with nothing truncated, and only the steps below 12 take turns.

using Wide = unsigned __int128;

constexpr int CONSTANT_STEP = 13;   // AtanTable[k] = 2/pi from here on
constexpr int SHIFTING_STEPS = 12;  // steps below this one move x

constexpr uint64_t LIMB = 1000000000000ULL;  // 10^12

// h 10^12 + l, both limbs below 10^12.
struct Fixed {
    uint64_t h;
    uint64_t l;
};

constexpr BcdDigits LOW_TWELVE_NIBBLES = (BcdDigits(1) << 48) - 1;

Fixed fixed_from_digits(BcdDigits v) {
    return {bcd_word16_to_binary(static_cast<uint64_t>(v >> 48)),
            bcd_word16_to_binary(static_cast<uint64_t>(v & LOW_TWELVE_NIBBLES))};
}

BcdDigits fixed_to_digits(Fixed f) {
    return BcdDigits(bcd_word15_from_binary(f.h)) << 48 | bcd_word15_from_binary(f.l);
}

// floor(a / 10^D), a shift right by D nibbles, D below 24.
template <int D>
Fixed shift_right(Fixed a) {
    if constexpr (D == 0) {
        return a;
    } else if constexpr (D <= 12) {
        // (a.h mod P) 10^12 / P, as a.h 10^12 / P - (a.h / P) 10^12 modulo 2^64: the two
        // products start together instead of the second waiting for the remainder.
        constexpr uint64_t P = bcd_power_of_ten(D);
        const uint64_t h = a.h / P;
        return {h, a.h * (LIMB / P) - h * LIMB + a.l / P};
    } else {
        return {0, a.h / bcd_power_of_ten(D - 12)};
    }
}

// floor(a / 10), a shift right by one nibble.
Fixed tenth(Fixed a) {
    return shift_right<1>(a);
}

// q turns by atan(10^-K): a += x, x -= floor(a_before / 10^2K). The carries and borrows between
// the limbs are taken without branches (they go either way at random); failed is set when a
// leaves the 24 nibbles or x would fall below 0, where the packed digits would wrap, and the
// values are then of no use. Both are checked after the last turn: while x stays positive a
// only grows, and x only falls (once below 0 its high limb keeps the sign bit, the cuts being
// far smaller than 2^63).
template <int K>
[[gnu::always_inline]] inline void turn(unsigned q, Fixed& a_ref, Fixed& x_ref, bool& failed) {
    Fixed a = a_ref;
    Fixed x = x_ref;
    for (unsigned i = 0; i < q; ++i) {
        const Fixed cut = shift_right<2 * K>(a);
        uint64_t l = a.l + x.l;
        const uint64_t carry = l >= LIMB;
        l -= LIMB & (0 - carry);
        a = {a.h + x.h + carry, l};
        const uint64_t borrow = x.l < cut.l;
        x = {x.h - cut.h - borrow, x.l + (LIMB & (0 - borrow)) - cut.l};
    }
    a_ref = a;
    x_ref = x;
    failed |= (a.h >= LIMB) | (x.h >> 63);
}

// From this step on the cuts of one position are small beside 10^2K, and its turns are taken
// at once when that gives the same values (turns_at_once).
constexpr int AT_ONCE_FROM = 7;

// q >= 1 turns by atan(10^-K), K from AT_ONCE_FROM on, without one waiting for the last:
// false, with nothing changed, when they must be taken one by one.
//
// With u_i = a_0 + i x_0, turn i cuts c_i = floor((u_i - S_i) / 10^2K), where
// T_i = c_0 + ... + c_(i-1) is what x has lost and S_i = T_0 + ... + T_(i-1) what a has
// lost beside u_i. Each candidate floor(u_i / 10^2K) is computed from u_i alone; where every
// remainder u_i mod 10^2K is at least S_i, the candidates are the cuts (by induction on i: S_i
// depends on the cuts before i only), and the turns end at x_0 - T_q and u_q - S_q. The cuts
// are below 10^10 here, so S stays below one limb; a sum that does not is handed back too. As
// a only grows while x stays positive and x only falls, the range checks of the last turn
// cover the others.
template <int K>
[[gnu::always_inline]] inline bool turns_at_once(unsigned q, Fixed& a_ref, Fixed& x_ref,
                                                 bool& failed) {
    static_assert(K >= AT_ONCE_FROM && K < SHIFTING_STEPS);
    constexpr uint64_t P = bcd_power_of_ten(2 * K - 12);  // 10^2K in units of the high limb
    const Fixed x = x_ref;
    Fixed u = a_ref;
    uint64_t lost_x = 0;  // T_i
    uint64_t lost_a = 0;  // S_i
    bool agree = true;
    for (unsigned i = 0; i < q; ++i) {
        // u_i from a_0 and x_0 directly, so that no u waits for the one before.
        const uint64_t wide_l = u.l + i * x.l;  // below 10^13
        const uint64_t carry = wide_l / LIMB;
        const uint64_t h = u.h + i * x.h + carry;
        const uint64_t l = wide_l - carry * LIMB;
        const uint64_t c = h / P;
        // The remainder is (h - c P) 10^12 + l, and S_i is below 10^12.
        agree &= h != c * P || l >= lost_a;
        lost_a += lost_x;
        lost_x += c;
    }
    {
        const uint64_t wide_l = u.l + q * x.l;
        const uint64_t carry = wide_l / LIMB;
        u = {u.h + q * x.h + carry, wide_l - carry * LIMB};
    }
    if (!agree || lost_a >= LIMB || lost_x >= LIMB) return false;
    // a = u - S and x = x_0 - T, both subtrahends below one limb.
    const uint64_t borrow_a = u.l < lost_a;
    const Fixed a{u.h - borrow_a, u.l + (LIMB & (0 - borrow_a)) - lost_a};
    const uint64_t borrow_x = x.l < lost_x;
    const uint64_t h = x.h - borrow_x;
    failed |= (a.h >= LIMB) | (h >> 63);
    a_ref = a;
    x_ref = {h, x.l + (LIMB & (0 - borrow_x)) - lost_x};
    return true;
}

// What the turns of one position move from the high limb of a into its low limb, so that the
// low limb stays positive while x's low limb falls (see loose_turns).
constexpr uint64_t LOOSE_BIAS = 100;

// A pair of limbs with its low limb below one limb again.
[[gnu::always_inline]] inline Fixed normalized(Fixed a) {
    const uint64_t carry = a.l / LIMB;
    return {a.h + carry, a.l - carry * LIMB};
}

// q turns by atan(10^-K), K from 1 to 6, on limbs left unnormalised: the carries between the
// limbs, which would chain each turn to the one before, are taken once at the end for x, and
// for a not at all (the low limb of a stays unnormalised from one of these positions to the
// next; normalized() takes it back). The cut floor(a / 10^2K) is h (10^12 / 10^2K) +
// floor(l / 10^2K) for any pair with a = h 10^12 + l and l >= 0, split into its own pair of
// limbs without a carry, and so is the digit move floor(a / 10) between the positions.
//
// Bounds: a's low limb comes in below 15.6 limbs (a tenth of 147.1 limbs and 0.9) and gains the
// bias, 100 limbs, taken from its high limb; x's low limb comes in below 3.5 limbs (see the end).
// a's low limb only gains x's, and x's only falls, by a cut's low limb, below 2.48 limbs
// (1 + 147.1 / 100). After nine turns a's low limb is still above 10 limbs and below 147.1, and
// x's low limb above -22.3 limbs: every division sees a positive low limb. Once x is below 0 it
// stays there (the cuts are not negative), so the range checks after the last turn still cover
// the others. A high limb of a below the bias takes the turns one by one.
template <int K>
[[gnu::always_inline]] inline void loose_turns(unsigned q, Fixed& a_ref, Fixed& x_ref,
                                               bool& failed) {
    static_assert(K >= 1 && K <= 6);
    constexpr uint64_t P = bcd_power_of_ten(2 * K);
    constexpr uint64_t UP = LIMB / P;
    constexpr uint64_t X_BIAS = 23;  // limbs that lift x's low limb above 0 at the end
    if (a_ref.h < LOOSE_BIAS) {
        a_ref = normalized(a_ref);
        x_ref = normalized(x_ref);
        turn<K>(q, a_ref, x_ref, failed);
        return;
    }
    uint64_t ah = a_ref.h - LOOSE_BIAS;
    uint64_t al = a_ref.l + LOOSE_BIAS * LIMB;
    uint64_t xh = x_ref.h;
    uint64_t xl = x_ref.l;  // read modulo 2^64: it falls below 0
    for (unsigned i = 0; i < q; ++i) {
        const uint64_t ch = ah / P;
        const uint64_t cl = ah * UP - ch * LIMB + al / P;
        ah += xh;
        al += xl;
        xh -= ch;
        xl -= cl;
    }
    // x's low limb lifted above 0 and brought below 3.5 limbs by a carry counted in units of 2^40
    // (a little more than a limb), which needs no division: at most 24 such units leave below
    // 2^40 + 24 (2^40 - 10^12). A high limb of x below 0 (x below 3.5 10^12, far below any x
    // these angles reach) counts as x below 0 and hands the rotation to the digit-serial road.
    const uint64_t lifted_x = xl + X_BIAS * LIMB;
    const uint64_t carry_x = lifted_x >> 40;
    const Fixed x{xh + carry_x - X_BIAS, lifted_x - carry_x * LIMB};
    failed |= (ah + al / LIMB >= LIMB) | (x.h >> 63);
    a_ref = {ah, al};
    x_ref = x;
}

template <int K>
[[gnu::always_inline]] inline void turns_of(unsigned q, Fixed& a, Fixed& x, bool& failed) {
    if constexpr (K >= AT_ONCE_FROM) {
        if (q > 1 && turns_at_once<K>(q, a, x, failed)) return;
    } else if constexpr (K >= 1) {
        loose_turns<K>(q, a, x, failed);
        return;
    }
    turn<K>(q, a, x, failed);
}

// The positions from step K down to step k0, each with its shift a constant: a moves one
// digit down, then the turns of the position's count. leading holds the counts as
// rotate_fixed reads them.
template <int K>
[[gnu::always_inline]] inline void positions_from(int k0, uint64_t leading, Fixed& a, Fixed& x,
                                                  bool& failed) {
    if constexpr (K >= 0) {
        if (K < k0) return;
        a = tenth(a);
        if constexpr (K == 0) {
            a = normalized(a);
            x = normalized(x);
        }
        const auto q = static_cast<unsigned>(leading >> (56 - 4 * (K - k0))) & 0xF;
        if (q != 0) turns_of<K>(q, a, x, failed);
        positions_from<K - 1>(k0, leading, a, x, failed);
    }
}

// --- Steps 11 down to 7 at once ------------------------------------------------------------------
//
// x starts the pseudo-multiplication at exactly 1 (10^23), and the cuts of steps 11 to 7 take
// less than 9.1 10^10 from it. With x = 10^23 - eps, a is B - delta: B, the value a would have
// with x at 10^23, is the start floored by the digit moves plus multiples of 10^23, which pass
// through the floors; delta gathers the eps of every turn and shrinks at each digit move, to
// ceil((delta - B mod 10) / 10). So each cut comes from B alone, floor(B / 10^2K) from B's high
// limb, and it is the true cut unless B's high limb is a multiple of 10^(2K - 12) and its low limb
// below delta: such a turn, and a B that reaches 10^24 (a stays below B), hand the positions back
// to be taken one by one. delta stays below 9.1 10^11, below the low limb's 10^12.

// n (n - 1) / 2 and n (n - 1) (n - 2) / 6 for the counts 0 to 15 of one position.
struct Binomials {
    uint64_t count[16];
};
constexpr Binomials binomials(int k) {
    Binomials t{};
    for (uint64_t n = 0; n < 16; ++n) {
        t.count[n] = k == 2 ? n * (n - 1) / 2 : n * (n - 1) * (n - 2) / 6;
        if (n < static_cast<uint64_t>(k)) t.count[n] = 0;
    }
    return t;
}
constexpr Binomials PAIRS = binomials(2);
constexpr Binomials TRIPLES = binomials(3);

// The position of step K, and those below it down to low: b the limbs of B, delta and eps as
// above. False where the positions must be taken one by one.
template <int K>
[[gnu::always_inline]] inline bool high_positions_from(int k0, int low, uint64_t leading, Fixed& b,
                                                       uint64_t& delta, uint64_t& eps) {
    if constexpr (K >= AT_ONCE_FROM) {
        constexpr uint64_t P = bcd_power_of_ten(2 * K - 12);  // 10^2K in units of the high limb
        constexpr uint64_t X_HIGH = LIMB / 10;                // 10^23 in units of the high limb
        static_assert(X_HIGH % P == 0);
        const auto q = static_cast<unsigned>(leading >> (56 - 4 * (K - k0))) & 0xF;
        // Turn i cuts floor((B_h + i 10^23) / 10^2K) = c + i D, with c = floor(B_h / 10^2K) and
        // D = 10^23 / 10^2K, and leaves the same remainder as B_h. So eps gains c + i D at turn
        // i and delta gains eps before it, and the sums over the turns are closed forms in the
        // binomials of q: no loop whose length goes either way at random. The turns agree when
        // that remainder is not 0 or the low limb reaches the largest delta they meet, the one
        // of the last turn (delta only grows).
        constexpr uint64_t D = X_HIGH / P;
        const uint64_t c = b.h / P;
        const bool divisible = b.h == c * P;
        const unsigned last = q - (q != 0);  // the last turn, 0 when there is none
        const uint64_t delta_last =
            delta + last * eps + c * PAIRS.count[last] + D * TRIPLES.count[last];
        const uint64_t eps_last = eps + last * c + D * PAIRS.count[last];
        const bool agree = q == 0 || !divisible || b.l >= delta_last;
        if (q != 0) {
            delta = delta_last + eps_last;
            eps = eps_last + c + last * D;
        }
        const uint64_t end = b.h + q * X_HIGH;
        if (!agree || end >= LIMB) return false;
        if (K == low) {
            b.h = end;
            return true;
        }
        // The digit move to the next position.
        delta = (delta + 9 - b.l % 10) / 10;
        b = tenth({end, b.l});
        return high_positions_from<K - 1>(k0, low, leading, b, delta, eps);
    } else {
        return true;
    }
}

// Steps 11 down to 7 (or k0 when it is above 7), from a as the pseudo-multiplication starts it
// and x at 1, as positions_from takes them; false, with nothing changed, where it must.
bool high_positions(int k0, uint64_t leading, Fixed& a, Fixed& x) {
    if (k0 >= SHIFTING_STEPS) return false;
    Fixed b = tenth(a);
    uint64_t delta = 0;
    uint64_t eps = 0;
    if (!high_positions_from<SHIFTING_STEPS - 1>(k0, std::max(k0, AT_ONCE_FROM), leading, b, delta,
                                                 eps)) {
        return false;
    }
    const uint64_t borrow = b.l < delta;
    a = {b.h - borrow, b.l + (LIMB & (0 - borrow)) - delta};
    x = eps == 0 ? Fixed{LIMB / 10, 0} : Fixed{LIMB / 10 - 1, LIMB - eps};
    return true;
}

// The steps as integers, with 2^48 / step for estimating long-division digits from the top
// bits of a value.
//
// The positions below the constant step divide the angle scaled by 10^(13 - k0) by the steps
// scaled by 10^(13 - k), which leaves the remainders where the steps times 10^(k - k0) leave
// them once multiplied by 10 at each position, without the multiplications between one count
// and the next. A scaled step is near 2^(shift + 27.5): its count comes from the remainder's
// 32 bits from the shift on and a 32-bit reciprocal.
//
// The shifts are constants, the places of the scaled steps' top 28 bits; the table checks them
// when it is made (shifts_hold), and the binary road declines every angle if one does not.
constexpr int SCALED_SHIFTS[] = {91, 88, 85, 81, 78, 75, 72, 68, 65, 62, 58, 55, 52};

struct WideSteps {
    Wide step[CONSTANT_STEP + 1];
    double inverse[CONSTANT_STEP + 1];
    Wide scaled[CONSTANT_STEP];
    uint64_t scaled_reciprocal[CONSTANT_STEP];
    uint64_t scale[CONSTANT_STEP + 1];  // 10^(13 - k0)
    // For reading the counts ahead (read_counts_ahead): 2^(56 + 64) / (scaled step >> shift - 32),
    // and 2^56 times the ratio of a scaled step to the next (the constant step, unscaled, after
    // step 12), which is below 10.
    uint64_t ahead_reciprocal[CONSTANT_STEP];
    uint64_t ahead_ratio[CONSTANT_STEP];
    bool shifts_hold;
};

const WideSteps& wide_steps() {
    static const WideSteps table = [] {
        WideSteps t{};
        for (int k = 0; k <= CONSTANT_STEP; ++k) {
            t.step[k] = bcd_digits_to_binary(bcd_atan_step(k));
            t.inverse[k] = 4503599627370496.0 / bcd_wide_to_double(t.step[k]);  // 2^52 / step
            t.scale[k] = bcd_power_of_ten(CONSTANT_STEP - k);
        }
        t.shifts_hold = true;
        for (int k = 0; k < CONSTANT_STEP; ++k) {
            t.scaled[k] = t.step[k] * bcd_power_of_ten(CONSTANT_STEP - k);
            const auto top = static_cast<uint64_t>(t.scaled[k] >> SCALED_SHIFTS[k]);
            t.shifts_hold = t.shifts_hold && top >> 27 == 1;
            // floor(2^59 / (the step's top 28 bits + 1)): below the step's true reciprocal.
            t.scaled_reciprocal[k] = (uint64_t{1} << 59) / (top + 1);
            // The scaled step is near 2^(shift + 27.5), so 2^127 over it shifted right by
            // shift - 39 is near 2^60.5.
            t.ahead_reciprocal[k] =
                static_cast<uint64_t>((Wide(1) << 127) / (t.scaled[k] >> (SCALED_SHIFTS[k] - 39)));
            // 10 step[k] / step[k + 1], the steps below 2^80.
            t.ahead_ratio[k] =
                static_cast<uint64_t>((t.step[k] * 10 << 40) / (t.step[k + 1] >> 16));
        }
        return t;
    }();
    return table;
}

// The count of the position at step K, below the constant step, from 32 bits of rest: never
// above the true count and at most one below it, then settled on the exact remainder. A count
// of 10 or more sets bad. A remainder of 0 gives counts of 0 from there on.
template <int K>
[[gnu::always_inline]] inline void count_at(const WideSteps& steps, Wide& rest, uint64_t& leading,
                                            bool& bad) {
    constexpr int SHIFT = SCALED_SHIFTS[K];
    const Wide step = steps.scaled[K];
    uint64_t top;
    if constexpr (SHIFT >= 64) {
        top = static_cast<uint64_t>(rest >> 64) >> (SHIFT - 64);
    } else {
        top = static_cast<uint64_t>(rest >> SHIFT);
    }
    uint64_t q = (top * steps.scaled_reciprocal[K]) >> 59;
    rest -= static_cast<Wide>(q) * step;
    if (rest >= step) {
        rest -= step;
        ++q;
    }
    bad |= q > 9 || rest >= step;
    leading = leading << 4 | q;
}

// The counts of positions k0 .. 12 (k0 at most 12) as count_at gives them, with the remainder
// after them; false, with nothing changed, where they must be counted one by one. The counts are
// read ahead from the ratio rho = rest / scaled step in fixed point (2^56 for 1): the count is its
// whole part, and the next ratio is its fraction times the ratio of the step to the next, one
// multiplication a position, so that no count waits for the exact remainder, which follows
// behind: every count is checked on it. rho starts from the remainder's top 64 bits; its error
// (a few units at the start and at each product) grows tenfold a position, to below 2^46 after
// 13 positions, so that a count is read wrong only where rho lies that close to a whole number.
bool read_counts_ahead(const WideSteps& steps, int k0, Wide& rest_ref, uint64_t& leading_ref) {
    const auto high_product = [](uint64_t a, uint64_t b) {
        return static_cast<uint64_t>((Wide(a) * b) >> 64);
    };
    Wide rest = rest_ref;
    // The remainder is below 10 scaled steps, below 2^(shift + 31): its top bits fit in 64.
    uint64_t rho = high_product(static_cast<uint64_t>(rest >> (SCALED_SHIFTS[k0] - 32)),
                                steps.ahead_reciprocal[k0]);
    uint64_t leading = 0;
    bool bad = false;
    for (int k = k0; k < CONSTANT_STEP; ++k) {
        const uint64_t q = rho >> 56;
        const Wide step = steps.scaled[k];
        rest -= static_cast<Wide>(q) * step;
        // A count too large leaves the remainder wrapped, far above the step.
        bad |= (q > 9) | (rest >= step);
        leading = leading << 4 | q;
        // The fraction shifted to the top of the word, so that the product's high word is rho'.
        rho = high_product(rho << 8, steps.ahead_ratio[k]);
    }
    if (bad) return false;
    rest_ref = rest;
    leading_ref = leading;
    return true;
}

// floor(v / step) for v below 2^116, with v left as the remainder: estimated from the top bits
// (off by at most one), then settled on the exact remainder.
uint64_t divide(Wide& v, Wide step, double inverse) {
    auto q = static_cast<uint64_t>(static_cast<double>(static_cast<uint64_t>(v >> 52)) * inverse);
    Wide taken = static_cast<Wide>(q) * step;
    while (taken > v) {
        --q;
        taken -= step;
    }
    v -= taken;
    while (v >= step) {
        ++q;
        v -= step;
    }
    return q;
}

// The counts of the pseudo-division as packed digits, count p in nibble p + 1: the positions
// below the constant step one by one, the others as the digits of one long division. False
// when a count reaches 10 (a packed digit could not hold it). For k0 of 0 or 1, whose counts
// from step 12 on come from the count of step 12 and one quotient, a_start is also given the
// value those counts start the rotation's a with (otherwise it is left alone).
bool pseudo_divide(Wide theta, int k0, BcdDigits& counts, Fixed& a_start) {
    const WideSteps& steps = wide_steps();
    const int constant_from = std::clamp(CONSTANT_STEP - k0, 0, STEPS);
    // theta 10^(13 - k0) stays below 10^36; at position k the remainder is below 10 scaled
    // steps (each scaled step is below 10 of the next), and at the constant step it is the
    // remainder of the long division that follows.
    if (!steps.shifts_hold) return false;
    Wide rest = constant_from > 0 ? theta * steps.scale[k0] : theta;
    // The counts of these positions gather in one word, a nibble each, the last in the lowest.
    uint64_t leading = 0;
    bool bad = false;
    // From step k0 to step 12: read ahead, or else one by one, entering the sequence at k0.
    if (k0 > 12 || !read_counts_ahead(steps, k0, rest, leading)) switch (k0) {
            case 0:
                count_at<0>(steps, rest, leading, bad);
                [[fallthrough]];
            case 1:
                count_at<1>(steps, rest, leading, bad);
                [[fallthrough]];
            case 2:
                count_at<2>(steps, rest, leading, bad);
                [[fallthrough]];
            case 3:
                count_at<3>(steps, rest, leading, bad);
                [[fallthrough]];
            case 4:
                count_at<4>(steps, rest, leading, bad);
                [[fallthrough]];
            case 5:
                count_at<5>(steps, rest, leading, bad);
                [[fallthrough]];
            case 6:
                count_at<6>(steps, rest, leading, bad);
                [[fallthrough]];
            case 7:
                count_at<7>(steps, rest, leading, bad);
                [[fallthrough]];
            case 8:
                count_at<8>(steps, rest, leading, bad);
                [[fallthrough]];
            case 9:
                count_at<9>(steps, rest, leading, bad);
                [[fallthrough]];
            case 10:
                count_at<10>(steps, rest, leading, bad);
                [[fallthrough]];
            case 11:
                count_at<11>(steps, rest, leading, bad);
                [[fallthrough]];
            case 12:
                count_at<12>(steps, rest, leading, bad);
                break;
            default:
                break;
        }
    if (bad) return false;
    const int p = constant_from;  // the positions counted
    counts = p == 0 ? 0 : BcdDigits(leading) << (4 * (BCD_NIBBLES - 1 - p));
    // Positions p .. 22 divide by one step: their counts are the digits of
    // floor(rest 10^(22 - p) / step), the first with up to ten more, then up to eight at a
    // time.
    const int extra = std::min(10, STEPS - 1 - p);  // the positions taken with the first
    const Wide step = steps.step[CONSTANT_STEP];
    const double inverse = steps.inverse[CONSTANT_STEP];
    uint64_t lead = 0;
    if (rest != 0) {
        rest *= BCD_POWERS_OF_TEN[extra];  // below 10 steps times 10^10: below 2^116
        lead = divide(rest, step, inverse);
        const uint64_t first = lead / BCD_POWERS_OF_TEN[extra];
        if (first > 9) return false;
        counts |= bcd_digits_at(static_cast<unsigned>(first), p + 1);
        if (extra > 0) {
            // The last eight of them in one word, the two before them (where there are ten)
            // as one byte.
            const uint64_t more = lead - first * BCD_POWERS_OF_TEN[extra];
            const int last = p + 1 + extra;  // the nibble of the lowest
            counts |= BcdDigits(bcd_word8_from_binary(static_cast<uint32_t>(more % 100000000)))
                      << (4 * (BCD_NIBBLES - 1 - last));
            if (extra > 8) {
                counts |= BcdDigits(BCD_BYTES.digits[more / 100000000])
                          << (4 * (BCD_NIBBLES - 1 - (last - 8)));
            }
        }
    }
    if (k0 <= 1) {
        // The counts from step 12 on, read as one number, times 10^(13 - k0): the count of step
        // 12 (the last of leading) and the quotient's digits, all inside the high limb.
        const uint64_t from_step_12 = (leading & 0xF) * BCD_POWERS_OF_TEN[extra + 1] + lead;
        a_start = {k0 == 0 ? from_step_12 * 10 : from_step_12, 0};
    }
    if (rest == 0) return true;
    for (int next = p + 1 + extra; next < STEPS && rest != 0;) {
        const int digits = std::min(8, STEPS - next);
        rest *= BCD_POWERS_OF_TEN[digits];
        const uint64_t group = divide(rest, step, inverse);  // below 10^digits
        const int last = next + digits;                      // its nibble
        counts |= BcdDigits(bcd_word8_from_binary(static_cast<uint32_t>(group)))
                  << (4 * (BCD_NIBBLES - 1 - last));
        next += digits;
    }
    return true;
}

}  // namespace

BcdRotation bcd_rotate_serial(BcdDigits theta, int k0) {
    // An angle of plain digits within its bounds has k0 >= 0 and counts of at most 9 (the
    // remainder stays below 10 steps). Nibbles that are no digits can break either; the scale
    // and the counts are then held to those bounds, so that the steps stay inside the table and
    // every loop ends.
    k0 = std::max(k0, 0);
    // Pseudo-division: theta as a sum of AtanTable angles. The remainder is kept scaled by
    // 10^k (shifted left a nibble per position) instead of shifting the table.
    uint8_t counts[STEPS] = {};
    BcdDigits rest = theta;
    for (int p = 0; p < STEPS && rest != 0; ++p) {
        const BcdDigits step = bcd_atan_step(k0 + p);
        uint8_t q = 0;
        while (q < 9 && rest >= step) {
            rest = bcd_digits_sub(rest, step);
            ++q;
        }
        counts[p] = q;
        rest = bcd_digits_shl(rest, 1);
    }
    // Pseudo-multiplication from the last count to the first: each count turns (x, y) by
    // atan(10^-k). a holds y * 10^k, so the turn is a += x, x -= a * 10^-2k.
    BcdDigits xs = bcd_digits_at(1, 0);
    BcdDigits a = 0;
    for (int p = STEPS - 1; p >= 0; --p) {
        const int k = k0 + p;
        a = bcd_digits_shr(a, 1);
        for (uint8_t i = 0; i < counts[p]; ++i) {
            const BcdDigits before = a;
            a = bcd_digits_add(a, xs);
            xs = bcd_digits_sub(xs, bcd_digits_shr(before, 2 * k));
        }
    }
    return {xs, a};
}

namespace {

// The rotation on the two limbs of base 10^12, for theta the integer the angle's nibbles read
// as (below 10^23: nibble 0 clear).
bool rotate_fixed(Wide theta, int k0, Fixed& x_out, Fixed& a_out) {
    if (k0 < 0) return false;  // an angle of 1 or more: no digits of the bounds
    BcdDigits counts;
    Fixed a;
    if (!pseudo_divide(theta, k0, counts, a)) return false;
    // The positions from k = 12 on, with x = 1: a = the sum of count p times 10^(23 - p + p12),
    // which is the counts from p12 on shifted left p12 + 1 nibbles.
    if (k0 > 1) {
        const int shifting_below = std::clamp(SHIFTING_STEPS - k0, 0, STEPS);
        a = fixed_from_digits(bcd_digits_shl(counts, shifting_below + 1));
    }
    Fixed x{LIMB / 10, 0};  // 1 with its units in nibble 0
    bool failed = false;
    // Nibbles 0-15 of the counts, nibble j in bits 60 - 4j: the counts below SHIFTING_STEPS.
    const auto leading = static_cast<uint64_t>(counts >> 32);
    if (high_positions(k0, leading, a, x)) {
        positions_from<AT_ONCE_FROM - 1>(k0, leading, a, x, failed);
    } else {
        positions_from<SHIFTING_STEPS - 1>(k0, leading, a, x, failed);
    }
    if (failed) return false;
    x_out = normalized(x);
    a_out = normalized(a);
    return true;
}

// Base 10^12 to base 10^8.
BcdLimbs limbs_of(Fixed f) {
    constexpr uint64_t TEN_4 = 10000;
    constexpr uint64_t TEN_8 = 100000000;
    return {f.h / TEN_4, f.h % TEN_4 * TEN_4 + f.l / TEN_8, f.l % TEN_8};
}

}  // namespace

bool bcd_rotate_binary(BcdDigits theta, int k0, BcdRotation& rotation) {
    if (!bcd_digits_all_decimal(theta) || bcd_digits_nibble(theta, 0) != 0) return false;
    Fixed x;
    Fixed a;
    if (!rotate_fixed(bcd_digits_to_binary(theta), k0, x, a)) return false;
    rotation = {fixed_to_digits(x), fixed_to_digits(a)};
    return true;
}

bool bcd_rotate_binary_limbs(unsigned __int128 theta, int k0, BcdLimbs& x, BcdLimbs& y) {
    if (theta >= Wide(LIMB / 10) * LIMB) return false;
    Fixed fx;
    Fixed fa;
    if (!rotate_fixed(theta, k0, fx, fa)) return false;
    x = limbs_of(fx);
    y = limbs_of(fa);
    return true;
}

// --- The rotation turned back: the arctangent ---------------------------------------------------
//
// The pair (1, t) is turned back by the steps until its y vanishes: at position k, while
// y 10^k >= x, y 10^k -= x and x += y 10^k / 10^2k, truncated. From k = 12 on the cut is 0 (y 10^k
// stays below 10 x, below 10^24), so x stays as it is and the counts from there are the digits of
// one long division by x. The steps taken then add up to the angle, each partial sum shifted one
// digit down before the next count is added: with every count an integer, the nested
// truncations are one truncation of the whole sum, so the constant steps from k = 13 on add up to
// the constant times the counts read as one number, and the others to one sum of multiples.

namespace {

constexpr Wide TEN_23 = Wide(LIMB / 10) * LIMB;
constexpr Fixed TEN_22 = {LIMB / 100, 0};

// The steps of the sum as integers: W_k = step k times 10^(13 - k) for k below the constant
// step, whose counts are added as one sum of multiples, and the constant step as limbs.
struct VectorSteps {
    Wide weighted[CONSTANT_STEP];
    BcdLimbs constant;
};

const VectorSteps& vector_steps() {
    static const VectorSteps table = [] {
        VectorSteps t{};
        for (int k = 0; k < CONSTANT_STEP; ++k) {
            t.weighted[k] =
                bcd_digits_to_binary(bcd_atan_step(k)) * bcd_power_of_ten(CONSTANT_STEP - k);
        }
        const BcdDigits c = bcd_atan_step(CONSTANT_STEP);
        t.constant = {bcd_word_pair_to_binary(static_cast<uint64_t>(c >> 64)) & 0xFFFFFFFFULL,
                      bcd_word_pair_to_binary(static_cast<uint64_t>(c)) >> 32,
                      bcd_word_pair_to_binary(static_cast<uint64_t>(c)) & 0xFFFFFFFFULL};
        return t;
    }();
    return table;
}

[[gnu::always_inline]] inline bool fixed_less(const Fixed& a, const Fixed& b) {
    return a.h < b.h || (a.h == b.h && a.l < b.l);
}

// The counts of position K below the shifting limit: y turned back while it reaches x.
template <int K>
[[gnu::always_inline]] inline unsigned vector_position(Fixed& y, Fixed& x) {
    unsigned q = 0;
    while (!fixed_less(y, x)) {
        const Fixed cut = shift_right<2 * K>(y);
        const uint64_t borrow = y.l < x.l;
        y = {y.h - x.h - borrow, y.l + (LIMB & (0 - borrow)) - x.l};
        uint64_t l = x.l + cut.l;
        const uint64_t carry = l >= LIMB;
        l -= LIMB & (0 - carry);
        x = {x.h + cut.h + carry, l};
        ++q;
    }
    return q;
}

// The positions from step K to the last one that moves x, from k0 on; y moves one digit up
// after each. counts[k] receives the count of step k.
template <int K>
[[gnu::always_inline]] inline void vector_positions(int k0, Fixed& y, Fixed& x,
                                                    unsigned (&counts)[CONSTANT_STEP]) {
    if constexpr (K < SHIFTING_STEPS) {
        if (K >= k0) {
            counts[K] = vector_position<K>(y, x);
            y = {y.h * 10 + y.l / (LIMB / 10), y.l % (LIMB / 10) * 10};
        }
        vector_positions<K + 1>(k0, y, x, counts);
    }
}

// v as a double, for estimates.
[[gnu::always_inline]] inline double wide_estimate(Wide v) {
    return static_cast<double>(static_cast<uint64_t>(v >> 64)) * 18446744073709551616.0 +
           static_cast<double>(static_cast<uint64_t>(v));
}

// floor(v / d) for a quotient below 2^63, v left as the remainder: estimated in double
// precision, then settled on the exact remainder.
[[gnu::always_inline]] inline uint64_t divide_exact(Wide& v, Wide d, double inverse) {
    auto q = static_cast<uint64_t>(wide_estimate(v) * inverse);
    auto rest = static_cast<__int128>(v - static_cast<Wide>(q) * d);
    while (rest < 0) {
        --q;
        rest += static_cast<__int128>(d);
    }
    while (rest >= static_cast<__int128>(d)) {
        ++q;
        rest -= static_cast<__int128>(d);
    }
    v = static_cast<Wide>(rest);
    return q;
}

}  // namespace

BcdDigits bcd_vector_binary(BcdDigits t, int k0) {
    k0 = std::max(k0, 0);
    Fixed y;
    const bool within = k0 == 0 ? t <= bcd_digits_at(1, 1) : bcd_digits_nibble(t, 0) == 0;
    if (bcd_digits_all_decimal(t) && within) {
        y = fixed_from_digits(t);
    } else {
        // Nibbles that are no digits, or t above 1: held to the bounds the counts keep for t
        // up to 1 (below 10 at each position), so that every value stays inside its integers.
        const Wide bound = k0 == 0 ? TEN_23 / 10 : TEN_23 - 1;
        const Wide theta = std::min(bcd_digits_to_binary(t), bound);
        y = {static_cast<uint64_t>(theta / LIMB), static_cast<uint64_t>(theta % LIMB)};
    }
    Fixed x = TEN_22;
    unsigned counts[CONSTANT_STEP] = {};
    vector_positions<0>(k0, y, x, counts);

    // The positions from step 12 (or k0) on: the digits of floor(y 10^(digits - 1) / x), in
    // at most two quotients (the first of 16 digits at most, where it stays below 2^63).
    const Wide divisor = Wide(x.h) * LIMB + x.l;
    const double inverse = 1.0 / wide_estimate(divisor);
    const int first_long = std::max(k0, SHIFTING_STEPS) - k0;  // its position
    const int digits = STEPS - first_long;
    constexpr int FIRST_QUOTIENT_DIGITS = 16;
    const int first_digits = std::min(digits, FIRST_QUOTIENT_DIGITS);
    Wide rest = (Wide(y.h) * LIMB + y.l) * BCD_POWERS_OF_TEN[first_digits - 1];
    Wide long_counts = divide_exact(rest, divisor, inverse);
    if (digits > first_digits) {
        const int more = digits - first_digits;
        rest *= BCD_POWERS_OF_TEN[more];
        long_counts = long_counts * BCD_POWERS_OF_TEN[more] + divide_exact(rest, divisor, inverse);
    }
    // The count of step 12 leads when it is among them; the constant steps follow.
    const int constant_digits = STEPS - (std::max(k0, CONSTANT_STEP) - k0);
    if (digits > constant_digits) {
        const Wide lead_weight = BCD_WIDE_POWERS_OF_TEN[constant_digits];
        const auto lead = static_cast<uint64_t>(long_counts / lead_weight);
        counts[SHIFTING_STEPS] = static_cast<unsigned>(lead);
        long_counts -= lead * lead_weight;
    }

    // The sum: the constant step times the counts read as one number, truncated where the
    // steps below it begin, then with their multiples added, truncated to 23 digits.
    const VectorSteps& steps = vector_steps();
    const int below_constant = STEPS - constant_digits;  // positions of steps below 13
    const BcdLimbs tail = bcd_limbs_mul(
        steps.constant, bcd_limbs_from_binary(long_counts * BCD_POWERS_OF_TEN[below_constant]));
    Wide sum = bcd_limbs_value(tail);
    if (below_constant > 0) {
        for (int k = k0; k < CONSTANT_STEP; ++k) sum += steps.weighted[k] * counts[k];
        sum /= BCD_POWERS_OF_TEN[below_constant];
    }
    return bcd_digits_from_binary(sum);
}
