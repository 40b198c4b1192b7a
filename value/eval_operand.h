// The evaluator's operand: a value, or a value carried with its first and second derivative.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Three 12-byte slots and a tag. Tag 0: a plain value (a CalcValue in slots 0-1, or a number in
// slot 0). Tag 1 or 2: slot 0 the value, slot 1 the first derivative, slot 2 the second (tag 2
// only). Any other tag is invalid and answered with error 2 wherever it is met.
struct EvalOperand {
    BcdNumber slot[3];
    uint8_t tag;
    uint8_t reserved[3];
};
static_assert(sizeof(EvalOperand) == 40);

constexpr uint8_t EVAL_TAG_PLAIN = 0;
constexpr uint8_t EVAL_TAG_FIRST = 1;
constexpr uint8_t EVAL_TAG_SECOND = 2;
