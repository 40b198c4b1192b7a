// The random module: a four-word generator kept for the whole run of the program (interpreter
// restarts do not reset it), and the module's functions seed, getrandbits, randrange, randint,
// choice, random and uniform. The module is a built-in module over a fixed table, entered into
// the interpreter's module table at every interpreter start (pyport_random_module_install).
//
// Calculator thread only.
#pragma once

#include <cstdint>

struct PyPortRandomState {
    uint32_t a;  // the last rotated sum; the seed
    uint32_t b;  // multiplier
    uint32_t c;  // xor accumulator
    uint8_t d;   // byte accumulator
};
extern PyPortRandomState pyport_random_state;

// One step of the generator.
uint32_t pyport_random_next();
// A value in 0..n - 1 (n > 0).
uint32_t pyport_random_below(uint32_t n);
// seed(n): a = n, b = 69, c = 233, d = 0.
void pyport_random_seed(uint32_t n);

// Enters the built-in module "random" into the running interpreter's module table.
void pyport_random_module_install();
