// The probability simulation's own generator, so that a seed setting reproduces a whole
// simulation: a 32-bit xorshift (13, 17, 5) whose state is held and saved as a decimal number
// in [0, 1]. Every move between that number and the 32-bit word goes through the calculator's
// decimal arithmetic, so the sequence follows its rounding.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

inline constexpr uint32_t PROB_SEED_LIMIT = 99999;

struct ProbGeneratorState {
    BcdNumber state;     // 0 while not seeded
    uint32_t last_seed;  // the seed the state was last started from; 0 after a reset
};
extern ProbGeneratorState probsim_generator;

// Exact moves between a 32-bit word and a number. The second answers 0, or 3 (Math ERROR)
// for a value outside 0 .. 2^32 - 1 or an error value.
BcdNumber probsim_u32_to_number(uint32_t x);
uint16_t probsim_number_to_u32(const BcdNumber& v, uint32_t& out);

// One step of the sequence: false with out = Math ERROR when u lies outside [0, 1].
bool probsim_rand_step(const BcdNumber& u, BcdNumber& out);

// The next number of the sequence of seed, in [0, 1) cut to 10 decimals. Seed 0 resets the
// generator and gives 0; a seed over 99999 answers 0 with Out of Domain in out.
int probsim_random(uint32_t seed, BcdNumber& out);

// An integer drawn uniformly from a..b inclusive (either order), with the last seed.
uint32_t probsim_rand_int(uint32_t a, uint32_t b);

// Restarts the sequence of seed (as a seed setting change does), throwing the drawn number
// away.
void probsim_reseed(uint32_t seed);
