// The wrap rule of plain text lines: rows of 21 character cells, broken after the last break
// character of a row (' ', ')', ',', '-', '/', ':', '>', ']', '}' and the extended closing
// bracket 0xE6A2), a space at a row end swallowed. Every question about a text line's rows
// (its height, the cursor's row and column, the offset at a row and column) walks the text
// with this one rule. Not here: drawing the rows. Calculator thread only.
#pragma once

#include <cstdint>

constexpr int32_t LINEDOC_TEXT_COLUMNS = 21;

// 1 for a break character code (one byte, or lead << 8 | trail), 0 otherwise.
int linedoc_text_is_break_char(uint16_t code);
// Rows of the text: 0 for a null text, 1 for the empty text; a last row of exactly 21
// characters adds an empty row.
int32_t linedoc_text_row_count(const uint8_t* text);
// 1 when the byte at offset is a space swallowed at a row end.
int linedoc_text_is_wrap_space(const uint8_t* text, int32_t offset);
// Row and column of the cursor at the byte offset; answers the row count.
int32_t linedoc_text_cursor_row(const uint8_t* text, int32_t offset, int32_t* column, int32_t* row);
// The byte offset shown at the row and column (the end of the text when the row is shorter).
int32_t linedoc_text_offset_at(const uint8_t* text, int32_t* offset, int32_t column, int32_t row);
// Start offset of each row into starts (at most max entries); answers the row count.
int32_t linedoc_text_row_starts(const uint8_t* text, int32_t* starts, int32_t max);

// Byte offset of the character with that index (the end when the text is shorter), and the
// character index of a byte offset; a two-byte character counts once.
int32_t linedoc_text_char_offset(const uint8_t* text, int32_t index);
int32_t linedoc_text_char_index(const uint8_t* text, int32_t offset);

// One row of a text line as the wrap rule lays it out.
struct LinedocTextRow {
    int32_t start;      // offset of the row's first character
    int32_t end;        // offset after its last character
    int32_t chars;      // characters in the row
    int32_t swallowed;  // offset of a space swallowed after the row, -1 none
};
// The rows of the text into rows (at most max entries); answers the row count.
int32_t linedoc_text_rows(const uint8_t* text, LinedocTextRow* rows, int32_t max);
