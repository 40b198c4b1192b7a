// The clipboard's text in the form an editor wants: linear for the one-line editors and programs,
// natural for the math input editor. The clipboard item (storage/clip.h) keeps the text in the
// form it was copied in; these readers convert it on demand, with the conversions of
// natural_convert.h, through one 256-byte buffer that all of them share (an answer that is the
// buffer is valid until the next read). Calculator thread only.
#pragma once

#include <cstdint>

// The clipboard text in linear form (natural text converted into the shared buffer); null
// when there is no clipboard.
const uint8_t* item_clip_text();
// Length of item_clip_text's answer; 0 when there is no clipboard.
uint32_t item_clip_text_length();
// The clipboard text made ready for a natural editor: linear text (form bit 0) converted into
// the shared buffer when that succeeds, else the stored text; null when there is none.
const uint8_t* item_clip_text_checked();
