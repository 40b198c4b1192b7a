// Reading an alpha variable as a value: the slot of main memory (storage/alpha.h) adjusted to
// the fraction settings of the moment, as every reader of A to Z, θ, r and Ans takes it.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// The variable's value (0x90 reads X): simplified while simplification is automatic, then made
// an improper fraction when improper fractions are chosen in Real mode, else mixed. A plain real
// number comes through unchanged. MCS_NOT_FOUND for a code without a slot, out unchanged.
[[nodiscard]] uint8_t item_alpha_get(uint8_t code, CalcValue& out);
