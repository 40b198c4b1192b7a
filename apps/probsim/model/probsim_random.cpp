// The simulation's generator (see probsim_random.h).
#include "apps/probsim/model/probsim_random.h"

#include "apps/probsim/model/probsim_state.h"
#include "number/exact/exact_integer.h"
#include "number/number_dispatch.h"
#include "value/calc_numbers.h"
#include "value/dist/dist_checks.h"

// Draws repeatable pseudo-random fractions, and whole numbers in a range, from one shared
// generator state. Each step scales the last fraction to a 32-bit word, mixes it by xorshift and
// scales it back. The state and its seed live in this global, so a draw by one caller moves the
// sequence for the others. While the seed is 0, draws give 0 or the range's lower end.
ProbGeneratorState probsim_generator{};

namespace {

constexpr int16_t HANDED_DECIMALS = 10;

// 2^32 - 1: the word range the state number is scaled by.
BcdNumber word_scale() {
    return probsim_u32_to_number(0xFFFFFFFFu);
}

uint32_t xorshift(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

BcdNumber unop(NumOp op, const BcdNumber& x) {
    BcdNumber out{};
    number_unop(out, op, x);
    return out;
}

// The sequence restarted from seed: G(G(seed × 10^-5)). Fails only on a damaged constant.
bool restart(uint32_t seed, BcdNumber& out) {
    BcdNumber u{};
    number_scale10_stored(u, probsim_u32_to_number(seed), -5);
    return probsim_rand_step(u, u) && probsim_rand_step(u, out);
}

}  // namespace

BcdNumber probsim_u32_to_number(uint32_t x) {
    BcdWorkNumber w{};
    number_from_int32(w, x);
    BcdNumber n{};
    number_from_work(w, n);
    return n;
}

uint16_t probsim_number_to_u32(const BcdNumber& v, uint32_t& out) {
    if (number_is_error(v)) return CALC_ERR_MATH;
    BcdWorkNumber w{};
    number_to_work_a(unop(NUMOP_INT, v), w);
    return number_b_to_int32(w, out) == 0 ? 0 : CALC_ERR_MATH;
}

// out may be the same object as u, as in restart, because u is last read before out is written.
bool probsim_rand_step(const BcdNumber& u, BcdNumber& out) {
    if (stest_check_probability(u) != 0) {
        out = cn_error(CALC_ERR_MATH);
        return false;
    }
    uint32_t x = 0;
    if (probsim_number_to_u32(cn_mul(u, word_scale()), x) != 0) {
        out = cn_error(CALC_ERR_MATH);
        return false;
    }
    // A word of 2^32 - 1 divides to 1, which FRAC turns into 0.
    out = unop(NUMOP_FRAC, cn_div(probsim_u32_to_number(xorshift(x)), word_scale()));
    return true;
}

// Repeating the last seed continues the sequence; another seed restarts it. A state of 0 restarts
// too, since xorshift maps 0 to 0 and would stay there.
int probsim_random(uint32_t seed, BcdNumber& out) {
    ProbGeneratorState& g = probsim_generator;
    if (seed > PROB_SEED_LIMIT) {
        out = cn_error(CALC_ERR_DOMAIN);
        return 0;
    }
    if (seed == 0) {
        g.last_seed = 0;
        out = cn_zero();
    } else if (seed != g.last_seed || number_is_error(g.state) ||
               cn_rel(g.state, NUMOP_GT, cn_zero()) != 1 || !probsim_rand_step(g.state, out)) {
        // A state outside [0, 1] (a damaged saved state) restarts the sequence too.
        g.last_seed = seed;
        if (!restart(seed, out)) out = cn_zero();
    }
    // Stored before the cut to 10 decimals, so the next step starts from all digits.
    g.state = out;
    BcdNumber scaled{};
    number_scale10_stored(scaled, out, HANDED_DECIMALS);
    number_scale10_stored(out, unop(NUMOP_INT, scaled), -HANDED_DECIMALS);
    return 1;
}

uint32_t probsim_rand_int(uint32_t a, uint32_t b) {
    const uint32_t lo = a < b ? a : b;
    const uint32_t hi = a < b ? b : a;
    BcdNumber r{};
    probsim_random(probsim_generator.last_seed, r);
    // hi + 1 - lo in decimal: 2^32 for the full word range stays exact.
    const BcdNumber width =
        cn_sub(cn_add(probsim_u32_to_number(hi), cn_from_int(1)), probsim_u32_to_number(lo));
    // For 1 to 6 and r = 0.5: width 6, 1 + INTG(3) = 4.
    const BcdNumber drawn = cn_add(probsim_u32_to_number(lo), unop(NUMOP_INTG, cn_mul(width, r)));
    uint32_t out = lo;
    if (probsim_number_to_u32(drawn, out) != 0 || out > hi) out = hi;
    return out;
}

void probsim_reseed(uint32_t seed) {
    BcdNumber discarded{};
    // Seed 0 clears last_seed; otherwise reseeding with the current seed would continue the
    // sequence.
    probsim_random(0, discarded);
    probsim_random(seed, discarded);
}
