// The clipboard: the item "CLIP" of folder @REV2 (kind 10), holding a form byte and a text. The
// form byte is 1 for linear text (one-line editors, programs) and 2 for natural text (the math
// input editor); readers convert between the two forms on demand through one 256-byte buffer
// that all clipboard readers share (an answer that is the buffer is valid until the next read).
//
// The conversions belong to the expression layer above storage, which installs them at start-up
// (item_clip_set_converters); without them a text is handed out in the form it was stored in.
// Not here: the editors' copy, cut and paste keys. Calculator thread only.
#pragma once

#include <cstdint>

constexpr uint8_t CLIP_FORM_LINEAR = 1;
constexpr uint8_t CLIP_FORM_NATURAL = 2;
constexpr int CLIP_BUFFER_BYTES = 256;

struct ClipConverters {
    // Writes the linear text of a natural text into out (256 bytes).
    void (*to_linear)(uint8_t* out, const uint8_t* natural);
    // Converts a linear text (256-byte buffer) in place to natural text; answers the bytes
    // converted, 0 when nothing was converted (the text is then unchanged).
    int (*to_natural)(uint8_t* text, int single, uint32_t flags);
};

// Installs the converters (copied); null removes them.
void item_clip_set_converters(const ClipConverters* converters);

// Stores length bytes of text behind the form byte as the clipboard (an item of length + 2
// bytes), replacing the old one. A null text leaves the text bytes zero, for a caller that
// fills them afterwards with item_clip_replace and item_clip_append. MCS_OK, or the item
// interface's code of the failed create (MCS_ERR_NO_ROOM_CREATE, 0x30, when main memory has no
// room; the old clipboard is then gone). While an application is hosted in a notebook strip
// (StorageAppHooks::hosting_room), a clipboard that would make @REV2 reach the room recorded when
// the hosting began answers MCS_ERR_NO_ROOM_CREATE and changes nothing.
uint8_t item_clip_store(const uint8_t* text, uint32_t length, uint8_t form);
// Writes a carriage return (0x0D), the text and its 0 behind the present clipboard text, inside
// the item: the caller has stored the clipboard large enough first. MCS_OK; MCS_NOT_FOUND
// without a clipboard; MCS_ERR_WRITE_RANGE, with nothing written, when it would not fit.
uint8_t item_clip_append(const uint8_t* text);
// Writes the text and its 0 over the clipboard text from the item's byte 1; the form byte
// stays. The same answers as item_clip_append.
uint8_t item_clip_replace(const uint8_t* text);
// The clipboard text in linear form (natural text converted into the shared buffer); null
// when there is no clipboard.
const uint8_t* item_clip_text();
// Length of item_clip_text's answer; 0 when there is no clipboard.
uint32_t item_clip_text_length();
// The clipboard text made ready for a natural editor: linear text (form bit 0) converted into
// the shared buffer when that succeeds, else the stored text; null when there is none.
const uint8_t* item_clip_text_checked();
