// What the text items of folder main share (kind 4: function memories, strings): a token text
// ended by a zero byte, read in place with its length bounded by the item, and replaced by
// deleting the old item and creating the new one. Used by fmem.cpp and strings.cpp; not a
// service of its own for the layers above. Calculator thread only.
#pragma once

#include <cstdint>

// The text of the item inside main memory, valid until the next change of main memory, with
// its length (never past the item's end); null when the item is absent or its text is empty.
const uint8_t* item_text_in_place(const char* name, uint32_t& length);
// Creates the item with the zero-terminated text and its zero byte, after deleting the item of
// that exact name. → the create's interface code.
uint8_t item_text_replace(const char* name, const uint8_t* text);
