// What the text items of folder main share (kind 4: function memories, strings): a token text
// ended by a zero byte, read in place with its length bounded by the item, and replaced whole
// (mcs_replace_by_kind: the old text stays when the new one does not fit). A lead byte always takes
// the byte after it, so a token whose second byte is 0 (0x7F00) does not end the text. Used by
// fmem.cpp, strings.cpp and clip.cpp; not a service of its own for the layers above. Calculator
// thread only.
#pragma once

#include <cstdint>

// Bytes of a token text before its terminating 0, at most room: a lead byte takes the byte after
// it, 0 included.
uint32_t item_token_text_length(const uint8_t* text, uint32_t room);
// The text of the item inside main memory, valid until the next change of main memory, with
// its length (never past the item's end); null when the item is absent. An empty text is a
// text: its zero byte with length 0.
const uint8_t* item_text_in_place(const char* name, uint32_t& length);
// The item anew with the zero-terminated text and its zero byte, in place of the item of that
// exact name. → the replace's interface code: without room MCS_ERR_NO_ROOM_CREATE, the old
// item kept.
uint8_t item_text_replace(const char* name, const uint8_t* text);
