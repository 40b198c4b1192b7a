// Alpha variables: the 29 fixed slots of A to Z, θ, r and Ans, kept beside main memory so that
// reading and storing them needs no directory search. Not here: reading a variable as a value
// adjusted to the fraction settings (item_alpha_get, value/alpha_read.h).
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "storage/mcs_items.h"

constexpr int MCS_ALPHA_SLOTS = 29;

// Alpha-variable codes beside 'A' to 'Z'.
constexpr uint8_t ALPHA_CODE_THETA = 0xCE;
constexpr uint8_t ALPHA_CODE_R = 0xCD;
constexpr uint8_t ALPHA_CODE_ANS = 0xC0;
// Read and stored as X by item_alpha_get and item_alpha_set.
constexpr uint8_t ALPHA_CODE_X_ALIAS = 0x90;

// Slot 0..28 of a code ('A'..'Z' 0..25, θ 26, r 27, Ans 28); -1 for any other code.
int mcs_alpha_slot(uint8_t code);

// Copies the 24 bytes of value into the code's slot, which becomes the current item;
// MCS_NOT_FOUND for any other code, with nothing stored.
[[nodiscard]] uint8_t mcs_alpha_store(const CalcValue& value, uint8_t code);
// Copies the slot's 24 bytes into out and makes the slot current; MCS_NOT_FOUND for any other
// code, out unchanged.
[[nodiscard]] uint8_t mcs_alpha_fetch(CalcValue& out, uint8_t code);

// The code of the slot a variable code names: 0x90 names X, every other code itself.
uint8_t mcs_alpha_alias(uint8_t code);
// Stores value (0x90 stores X); an error value (first byte 0xF0 or above with a non-zero
// second byte) is refused with its code and nothing is stored. MCS_NOT_FOUND for a code without
// a slot.
[[nodiscard]] uint16_t item_alpha_set(const CalcValue& value, uint8_t code);

// A to Z, θ and r become 0; Ans is kept; r becomes the current item.
void item_alpha_clear();

// The value of slot 0..28 as stored, without making it current (the settings snapshot and the
// memory groups walk the slots by index); a zero value for any other index.
CalcValue mcs_alpha_slot_value(int slot);
// Stores the value into slot 0..28 as it stands; other indexes are left alone.
void mcs_alpha_slot_set(int slot, const CalcValue& value);

// Every slot zeroed (all variables the real number 0, Ans too): tests, and the start after a
// damaged main-memory image.
void mcs_alpha_reset();
