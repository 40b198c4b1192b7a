// The clipboard: the item "CLIP" of folder @REV2 (kind 10), holding a form byte and a text. The
// form byte is 1 for linear text (one-line editors, programs) and 2 for natural text (the math
// input editor). Here the item is stored and read as it stands; the readers that hand the text
// out in the form an editor wants convert it with the expression layer's conversions, so they
// are that layer's (eval/clip_text.h). Not here: the editors' copy, cut and paste keys.
// Calculator thread only.
#pragma once

#include <cstdint>

constexpr uint8_t CLIP_FORM_LINEAR = 1;
constexpr uint8_t CLIP_FORM_NATURAL = 2;
constexpr int CLIP_BUFFER_BYTES = 256;

// Stores length bytes of text behind the form byte as the clipboard (an item of length + 2
// bytes), replacing the old one. A null text leaves the text bytes zero, for a caller that
// fills them afterwards with item_clip_replace and item_clip_append. MCS_OK, or the item
// interface's code of the failed replace (MCS_ERR_NO_ROOM_CREATE, 0x30, when main memory has no
// room; the old clipboard then stays as it was). While an application is hosted in a notebook strip
// (storage/strip_room.h), a clipboard that would make @REV2 reach the room recorded when
// the hosting began answers MCS_ERR_NO_ROOM_CREATE and changes nothing.
uint8_t item_clip_store(const uint8_t* text, uint32_t length, uint8_t form);
// Writes a carriage return (0x0D), the text and its 0 behind the present clipboard text, inside
// the item: the caller has stored the clipboard large enough first. MCS_OK; MCS_NOT_FOUND
// without a clipboard; MCS_ERR_WRITE_RANGE, with nothing written, when it would not fit.
uint8_t item_clip_append(const uint8_t* text);
// Writes the text and its 0 over the clipboard text from the item's byte 1; the form byte
// stays. The same answers as item_clip_append.
uint8_t item_clip_replace(const uint8_t* text);
// The stored text (behind the form byte, up to its terminating 0) with its form byte into *form
// and its length into *length; null when there is no clipboard. The text stays in main memory:
// valid until the next change of main memory.
const uint8_t* item_clip_data(uint8_t* form, uint32_t* length);
