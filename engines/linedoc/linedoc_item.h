// The line document in main memory: one item holding a table of line entries and the line
// records behind it (calculation lines, their results, text lines, separators, strips, pictures,
// the notebook title), the working records through which lines travel, the one global record of
// the open document, and the accessors that read, insert, delete and rewrite lines.
//
// Stored layout of LineDocItem (host byte order, as main memory holds it):
//   0        signed 32-bit line count n
//   4        n entry words: type byte in bits 24-31 (bit 30 the memo flag), record offset from
//            the item start in bits 0-23
//   4 + 4n   end word, 0 (the notebook packer borrows it for the item size)
//   8 + 4n   the records in line order, each a multiple of 4 bytes, without gaps
//
// Every accessor works on the document named by linedoc_state and finds the item anew on each
// call (items move when others change); none shows a message except linedoc_open. Not here:
// drawing (linedoc_view.h), executing calculation lines (linedoc_calc.h), the editor loop.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "eval/mathed_text.h"
#include "number/calc_value.h"

struct LinedocHost;
struct NbpackStrip;

// Line types: the type byte of an entry word.
enum LineType : uint8_t {
    LINE_NONE = 0x00,
    LINE_CALC = 0x03,
    LINE_RESULT = 0x04,
    LINE_SEPARATOR = 0x05,
    LINE_STRIP = 0x06,
    LINE_TITLE = 0x07,
    LINE_PICTURE = 0x08,
    LINE_TEXT = 0x81,
    LINE_TEXT_MATH = 0x82,
};
// Bit 30 of an entry word and of a header's type word: the line carries a memo.
constexpr uint32_t LINE_MEMO_FLAG = 0x40000000u;
constexpr uint32_t LINE_OFFSET_MASK = 0x00FFFFFFu;
constexpr uint32_t line_type_word(LineType type) {
    return static_cast<uint32_t>(type) << 24;
}
constexpr uint8_t line_type_byte(uint32_t word) {
    return static_cast<uint8_t>((word >> 24) & ~0x40u);
}

// Results of linedoc_open.
constexpr int LINEDOC_OPEN_CREATED = KEY_CTRL_EDIT_LINE;  // made anew: editing starts at once
constexpr int LINEDOC_OPEN_NOTEBOOK = 23;                 // an existing notebook or Notes document
constexpr int LINEDOC_OPEN_HISTORY = 8;                   // the existing history: go to its bottom
constexpr int LINEDOC_OPEN_NO_MEMORY = KEY_CTRL_EXIT;

// The default colour attribute of a text byte: black text, no marker.
constexpr uint8_t LINEDOC_DEFAULT_ATTR = 'p';
// A memo colour meaning "no memo".
constexpr uint8_t LINEDOC_NO_MEMO = 255;
// Size of an empty input line.
constexpr int16_t LINEDOC_EMPTY_WIDTH = 18;
constexpr int16_t LINEDOC_ROW_HEIGHT = 24;

// The working record of a line's kind and size.
struct LineHeader {
    uint32_t type;  // type byte << 24, memo flag in bit 30
    int16_t width;
    int16_t height;
};
static_assert(sizeof(LineHeader) == 8);

struct LineMemo {
    uint8_t text[256];
    uint8_t colour;  // 2, 3, 5 or 6 pick the memo icon; LINEDOC_NO_MEMO none
    uint8_t pad[3];
    int32_t changed;
};
static_assert(sizeof(LineMemo) == 264);

// The display state of a result line, record bytes 24-43.
struct ResultDisplayState {
    uint16_t width;
    uint16_t height;
    uint16_t scroll;     // 0 fits, else 1 + first shown position
    uint8_t conversion;  // 0 none, 5 DMS, 8-11 display conversions
    uint8_t form;        // form chosen by the formatter; at least 1 once laid out
    uint16_t zero;
    int16_t simp_factor;  // valid with flag bit 2
    uint16_t fmt_exp_real;
    int16_t simp_state;
    uint8_t zero2;
    uint8_t fmt_work;
    uint8_t display_format;
    uint8_t flags;
};
static_assert(sizeof(ResultDisplayState) == 20);

// Fields of the result flag byte (masks for linedoc_line_flag_get/set).
constexpr uint8_t RESULT_FLAG_ANGLE = 0x03;
constexpr uint8_t RESULT_FLAG_SIMPLIFIED = 0x04;
constexpr uint8_t RESULT_FLAG_COMPLEX = 0x18;
constexpr uint8_t RESULT_FLAG_ANGLE_CHAR = 0x20;
constexpr uint8_t RESULT_FLAG_FRACTION = 0x40;
constexpr uint8_t RESULT_FLAG_FORCED = 0x80;

// The fixed part of a result record: the value and its display state.
struct ResultRecord {
    CalcValue value;
    ResultDisplayState display;
};
static_assert(sizeof(ResultRecord) == 44);

// Units of a notebook file's storage path, its terminator included.
constexpr int32_t LINEDOC_PATH_UNITS = 266;

// The whole record of a LINE_PICTURE line.
struct LinePictureRecord {
    uint16_t path[LINEDOC_PATH_UNITS];  // storage path of the picture file
    uint32_t data_offset;  // of pixels kept with a notebook file (0: read from the picture file)
    uint32_t zero536;
    int32_t data_size;     // data size of the picture read from its file
    uint16_t carried;      // non-zero: the pixels are kept with the notebook file
    uint16_t width;        // 384
    uint16_t height;       // 216 or 192
    uint8_t frame_style;   // 0 none, 2 three pixels, 3 five, 18 one
    uint8_t frame_colour;  // ColorCode, 254 none
    uint8_t depth16;       // 1 a 16-bit picture, 0 a 3-bit one
    uint8_t one;           // 1
    uint8_t zero554[2];
};
static_assert(sizeof(LinePictureRecord) == 556);

// The one record of the open document.
struct LineDocState {
    char folder[9];
    char item[9];
    int32_t line_count;
    int32_t current_line;
    int32_t current_y;  // top of the current line within the 168-pixel content area
    int32_t strip_line;
    int32_t modified;
    int32_t ans_prefix;  // EXE left the cursor on a fresh calculation line
    int32_t anchor_line;
    int32_t anchor_offset;
    uint8_t key_state_copy;
    ResultDisplayState display_copy;
    // Notebook only: storage path of the open notebook file (UTF-16, 0-ended), the source of
    // the title line.
    uint16_t path[LINEDOC_PATH_UNITS];
    // The services of the application whose editor loop runs on the document (linedoc_host.h);
    // null outside a loop.
    const LinedocHost* host;
};
extern LineDocState linedoc_state;

// ---- Opening ------------------------------------------------------------------------------

// Makes the named document current: "FOLV1" (any case) lives in "@FOLV", every other name in
// "@RUNMAT". A missing or empty item is created with its first lines (an empty LINE_CALC for
// "RUN2D1", an empty LINE_TEXT otherwise, the title first for "FOLV1"); so is a damaged one (not
// laid out as above: its line count, entry table or a record), after which the Data ERROR box
// shows. → LINEDOC_OPEN_*; on LINEDOC_OPEN_NO_MEMORY the Memory ERROR box was shown.
int linedoc_open(const char* item_name);
// 1 when the current document is the notebook's "FOLV1" (any case), else 0.
int linedoc_is_notebook();

// ---- Reading ------------------------------------------------------------------------------

// Type word (with the memo flag) and size of line n; text lines are re-typed by their text when
// reclassify is set. 1, or 0 when the item is missing or n is past the end.
int linedoc_line_read(int reclassify, LineHeader* header, int32_t n);
// Type byte << 24 without the memo flag, text lines corrected by their text; 0 past the end.
uint32_t linedoc_line_type(int32_t n);
// Height in pixels of line n; 0 past the end.
int16_t linedoc_line_height(int32_t n);
// Bytes of line n's record; 0 past the end.
uint32_t linedoc_record_size(int32_t n);
// The record of line n, valid until main memory changes; null past the end.
uint8_t* linedoc_line_record(int32_t n);
// The text of line n (calculation, strip title, title, text lines); null for other types.
const uint8_t* linedoc_line_text(int32_t n);
// The value of result line n, its element reference pointed at the record's element data; null
// for other lines. Valid until main memory changes.
CalcValue* linedoc_result_value(int32_t n);
// The value of the result record at record (in main memory), its element reference pointed at
// the record's element data as linedoc_result_value does; value receives a copy.
void linedoc_result_value_at(const uint8_t* record, CalcValue* value);
// The display state of result line n; null for other lines.
ResultDisplayState* linedoc_result_display(int32_t n);
// Text and colours of line n into record. 1; 0 when the line has no colour part (then the
// colours are 'p' and the colour flag 0, and the text is not copied).
int linedoc_load_text_colour(MathEditRecord* record, int32_t n);
// The memo of line n when it has one (changed = 0); otherwise memo is left as it is.
void linedoc_load_memo(int32_t n, LineMemo* memo);
// Flags of linedoc_load_line.
constexpr int LINEDOC_LOAD_HEADER = 1;
constexpr int LINEDOC_LOAD_TEXT = 2;
constexpr int LINEDOC_LOAD_MEMO = 4;
void linedoc_load_line(int32_t n, MathEditRecord* record, LineHeader* header, LineMemo* memo,
                       int flags);
// 1 when line n's record carries a colour part; padded receives the padded text length.
int linedoc_has_colour(int32_t n, uint32_t* padded);

// ---- Changing -----------------------------------------------------------------------------

// Inserts a line before line n (n = line count appends). For LINE_RESULT value is the result
// record (value and display state; the value's heap block, if any, is copied and released);
// for other types record holds the text. adjust: keep the current line and y following (the new
// line becomes current). 1, or 0 when the item is missing or memory is short (nothing changed).
int linedoc_line_insert(LineHeader* header, const LineMemo* memo, const MathEditRecord* record,
                        const ResultRecord* result, int32_t n, int adjust);
// Removes line n; only the cached count is kept in step.
void linedoc_line_delete(int32_t n);
// Deletes line n as the user's line deletion does: a calculation line takes its result with it
// and the other way round, the last line is replaced by an empty input line, an emptied
// document is made anew.
void linedoc_line_remove(int32_t n);
// Rewrites line n when its text, colours or memo changed. 1 (also when nothing changed), 0 past
// the end or when memory is short.
int linedoc_line_replace(LineMemo* memo, int32_t n, LineHeader* header,
                         const MathEditRecord* record);
// Rewrites result line n with a new result record (value and display state). 1, or 0 when
// memory is short.
int linedoc_result_replace(int32_t n, const ResultRecord* result);
// Stores a new size, or rewrites the line with the header's new type. 1, or 0 when memory is
// short.
int linedoc_line_set_header(int32_t n, const LineHeader* header);
// When the header has the memo flag: clears it, empties the memo (colour none, changed 1),
// marks the document modified and rewrites line n with record's text.
void linedoc_memo_remove(LineMemo* memo, LineHeader* header, int32_t n,
                         const MathEditRecord* record);

// Stores or updates a picture line (is_new: inserted at n and made current; else line n is
// brought up to date, keeping its path and frame). 0 done or unchanged, 43 unsupported size
// (width 384, height 216 or 192), 4 memory short (the line stays as it was).
int linedoc_picture_store(int32_t width, LinePictureRecord* record, int32_t n, LineHeader* header,
                          const uint16_t* path, int32_t height, int32_t data_size, int depth,
                          int is_new);
// Inserts a picture line with that record before line n. 1, or 0 when memory is short.
int linedoc_picture_insert_line(int32_t n, const LinePictureRecord* record, int adjust);

// ---- Notebook helpers (they look at "FOLV1" in "@FOLV" whatever document is open) ----------

// The notebook title from the document path into out (49 bytes): the characters after the last
// '\\', less the 4-character extension, at most 8 kept.
void notebook_title_from_path(uint8_t* out);
// Offset from the item start of the data-size word of the strip line linedoc_state.strip_line;
// -1 when that line is no strip, past the end, or the item is missing.
int32_t notebook_strip_data_offset();
// Adds delta to every entry after the strip line (the records behind it moved by delta bytes).
void notebook_offsets_shift(int32_t delta);
// The two above as the record notebook packing's strip mode takes with each call
// (storage/notebook/nbpack.h).
const NbpackStrip& notebook_nbpack_strip();
// 1 when a line of "FOLV1" carries a memo, else 0 (also without the item).
int notebook_any_memo();

// ---- Text questions -----------------------------------------------------------------------

// Width and height of the text laid out by the header's type (text lines re-typed).
void linedoc_measure_line(const uint8_t* text, LineHeader* header);
// 1 when the text needs no natural display (LINE_TEXT), 0 when it does (LINE_TEXT_MATH).
int linedoc_is_plain_text(const uint8_t* text);
// 1 when the text holds a natural-display structure code.
int linedoc_has_template(const uint8_t* text);
// Text length padded to a multiple of 4 with room for the terminator.
uint32_t linedoc_padded_length(const uint8_t* text);
// 1 when at least n bytes of main memory are free.
int linedoc_free_memory_ok(uint32_t n);

// ---- Result flags and the end word --------------------------------------------------------

// The field of the flag byte under mask, shifted down (masks 3, 4, 0x18, 0x20, 0x40, 0x80);
// another mask is used unshifted.
uint8_t linedoc_line_flag_get(uint8_t mask, const ResultDisplayState* display);
void linedoc_line_flag_set(uint8_t mask, ResultDisplayState* display, uint8_t value);
// End word := the item size, or 0 (the notebook packer's bracket).
void linedoc_entry_set();
void linedoc_entry_clear();

// The item's data in main memory (null when missing) and its size.
uint8_t* linedoc_item_data(uint32_t* size);
