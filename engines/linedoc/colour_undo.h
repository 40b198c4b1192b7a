// The colour undo buffers of text lines: the colours of the last coloured stretch (from the
// selection anchor to the cursor, possibly over several lines) as they were before the colouring
// ("COL_BUF1", what the next UNDO puts back) and after it ("COL_BUF2"), kept as items of type
// 0xD3 in "@APLWORK"; "COL_TEMP" exists only while the two are exchanged.
//
// A colour string holds one colour byte per text byte of the stretch, byte 13 between lines,
// then 0xFF and 0. Not here: when colours are captured and applied (the text-line commands of
// linedoc_textkeys.h) and the colouring itself. Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/mathed_text.h"

// Buffer selectors.
constexpr int COLOUR_UNDO_BUF2 = 0;
constexpr int COLOUR_UNDO_BUF1 = 1;
constexpr int COLOUR_UNDO_TEMP = 2;
constexpr uint8_t COLOUR_UNDO_LINE_BREAK = 13;
constexpr uint8_t COLOUR_UNDO_END = 0xFF;

// Captures the colours of the stretch between the anchor and the cursor of the current line
// (whose working record is `work`) into the buffer. 0, or -2 after the Memory ERROR box.
int colour_undo_capture(int32_t cursor, int buffer, const MathEditRecord* work);
// Creates (or re-creates) the buffer with room for length bytes and a 0, filled from source
// (zeros without one). 0, 48 when a hosted strip's room would be passed, 36 when the name stays
// taken, or the item service's code.
int colour_undo_prepare(const uint8_t* source, uint32_t length, int buffer);
// Copies the string and its end byte into the buffer; 0, or the item error when it is missing
// or too small.
[[nodiscard]] int colour_undo_store(const uint8_t* string, int buffer);
// Appends byte 13 and the string; nothing when the buffer is missing or too small.
void colour_undo_append(const uint8_t* string, int buffer);
// Lays the colours of "COL_BUF1" over the stretch starting at the selection's first end. 1
// nothing to apply, 2 after the Memory ERROR box, 0 done (work holds the current line anew).
int colour_undo_apply(MathEditRecord* work, int32_t cursor, int32_t limit);
// Exchanges the strings of "COL_BUF1" and "COL_BUF2". 1 done (also when "COL_BUF2" is missing:
// then "COL_BUF1" is dropped and nothing is left to redo), 0 after the Memory ERROR box.
int colour_undo_swap();
// Deletes "COL_BUF1" and "COL_BUF2".
void colour_undo_delete_buffers();
// The string of a buffer (null when missing) and the item's size.
const uint8_t* colour_undo_buffer(int buffer, uint32_t* size);
