// Function memories f1 to f20: token texts kept as items "FMEM" followed by one byte holding the
// number, in folder main (kind 4). Reading, length and replacing a text. Not here: the popups
// that store and recall them, or evaluating them.
#pragma once

#include <cstdint>

constexpr int ITEM_FMEM_COUNT = 20;

// The text of function memory n (1..20) inside main memory, valid until the next change of main
// memory; null when n is out of range or the memory is absent or empty.
const uint8_t* item_fmem_text(int n);
// The text's length without its zero byte, never past the item's end; 0 when absent.
uint32_t item_fmem_length(int n);
// Replaces the text of memory n by the zero-terminated token text (an existing item is deleted
// first). The interface code of the create: MCS_OK, or a failure code (MCS_ERR_NO_ROOM_CREATE
// when main memory is full); MCS_NOT_FOUND for n out of range.
[[nodiscard]] uint8_t item_fmem_write(const uint8_t* text, int n);
