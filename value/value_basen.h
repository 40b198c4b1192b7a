// Base-N bit operations: a stored number read as a signed two's-complement integer of 16 or 32
// bits (by the Base-N mode byte of the system state), its bits and back, and the bitwise and,
// or, xor, xnor and Not on stored numbers. The bits are computed with decimal arithmetic of the
// number layer, never with machine integers. Not here: the kind checks on values (lists,
// matrices and complex numbers are refused by the value functions before they come here).
#pragma once

#include <cstdint>
#include <span>

#include "number/number_forms.h"

// Room for the widest word; a 16-bit word uses entries 0-15. Least significant bit first, each
// entry 0 or 1.
constexpr int VALUE_BITS_MAX = 32;

// The word size of a Base-N mode byte: 16 for 1, 32 for every other value.
int value_bits_word_size(int mode);

// Fills bits from v (mode as the Base-N mode byte). A negative v takes the two's-complement
// pattern; a fractional part is dropped after that, so 5.5 reads as 5 and -5.5 as -6. Returns 1,
// or 0 when v is an error or lies outside the word's range (bits are then unspecified).
int value_bits_from_number(const BcdNumber& v, std::span<uint8_t, VALUE_BITS_MAX> bits, int mode);
// out = the bits read as a two's-complement integer of the word size.
void value_bits_to_number(std::span<const uint8_t, VALUE_BITS_MAX> bits, int mode, BcdNumber& out);

// out = a op b bit by bit, in the word size of SystemState byte 23. An error operand is the
// result (a before b); an operand outside the word's range gives error 75. out may be a or b.
void value_bitwise_and(const BcdNumber& a, const BcdNumber& b, BcdNumber& out);
void value_bitwise_or(const BcdNumber& a, const BcdNumber& b, BcdNumber& out);
void value_bitwise_xor(const BcdNumber& a, const BcdNumber& b, BcdNumber& out);
// NOT (a XOR b): equal operands give -1.
void value_bitwise_xnor(const BcdNumber& a, const BcdNumber& b, BcdNumber& out);
// Every bit inverted: Not 5 is -6.
void value_bitwise_not(const BcdNumber& a, BcdNumber& out);
