// The strings Str 1 to Str 20: token texts kept as items "STR" followed by the decimal number
// without leading zeros, in folder main (kind 4). Not here: the string functions of the
// evaluator. Calculator thread only.
#pragma once

#include <cstdint>

constexpr int ITEM_STR_COUNT = 20;

// The text of string n (1..20) inside main memory, valid until the next change of main memory;
// null when n is out of range or the string is absent. length receives its length; an empty
// string (stored from "") is its zero byte with length 0.
const uint8_t* item_str_text(int n, uint32_t& length);
// Replaces string n by the zero-terminated token text (an existing string is deleted first).
// → the interface code of the create (MCS_ERR_NO_ROOM_CREATE when main memory is full);
// MCS_NOT_FOUND for n out of range.
uint8_t item_str_write(const uint8_t* text, int n);
