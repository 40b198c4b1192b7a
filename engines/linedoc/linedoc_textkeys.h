// The commands of plain text lines (LINE_TEXT): cursor moves over the wrapped rows and into the
// neighbouring text lines, row deletion, the preparation of line and strip insertion, the colour
// commands with their undo, the CLIP selection with copy, cut and delete across lines, paste
// (cut into lines of at most 255 bytes) and UNDO. The line key handling (linedoc_editor.h)
// inserts typed characters itself and hands every other key here.
// Not here: drawing (linedoc_textdraw.h), the structural operations (linedoc_lineops.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/linedoc/linedoc_item.h"

// Results of linedoc_text_key.
constexpr int LINEDOC_TEXT_TO_LOOP = -15;  // hand the key back to the editor loop
constexpr int LINEDOC_TEXT_DONE = 1;
constexpr int LINEDOC_TEXT_AT_END = 2;
constexpr int LINEDOC_TEXT_AT_START = 3;
constexpr int LINEDOC_TEXT_UP_OUT = 4;    // the cursor holds the wanted column in characters
constexpr int LINEDOC_TEXT_DOWN_OUT = 5;  // likewise
constexpr int LINEDOC_TEXT_JOIN = 26;
constexpr int LINEDOC_TEXT_SPLIT = 27;
constexpr int LINEDOC_TEXT_PICTURE = 28;

// Longest text of a line in bytes.
constexpr int32_t LINEDOC_TEXT_MAX = 255;

// Last structural action, for UNDO: a split, a join, or nothing.
constexpr int32_t LINEDOC_ACTION_SPLIT = KEY_CTRL_EXE;
constexpr int32_t LINEDOC_ACTION_JOIN = KEY_CTRL_DEL;
extern int32_t linedoc_last_action;

// The values a text-line command works on, owned by the line key handling.
struct LinedocTextEdit {
    int32_t line_y;
    uint8_t* colour;  // chosen colour, 255 none
    MathEditRecord* work;
    uint16_t* cursor;
    int32_t* key;
    int* colour_mode;  // 0 none, 1 marker, 2 character, 3 applied
    LineMemo* memo;
    LineHeader* header;
    LineMemo* memo_backup;
    int32_t* memo_undo;  // 0 nothing, 1 the backup holds a removed memo, 3 it was put back
};

// One key or command on the current LINE_TEXT; answers a result above.
int linedoc_text_key(const LinedocTextEdit& edit);
// Takes the working line and cursor as the one-level undo snapshot of text lines.
void linedoc_text_undo_take(const MathEditRecord* work, uint16_t cursor);

// The ordered ends of the CLIP selection between the anchor and the cursor on the current line:
// the selection covers the bytes from (first_line, first_offset) up to, not including,
// (last_line, end_offset); last_offset = end_offset - 1.
struct LinedocSelRange {
    int32_t first_line;
    int32_t first_offset;
    int32_t last_line;
    int32_t last_offset;
    int32_t end_offset;
};
void linedoc_selection_range(int32_t cursor, LinedocSelRange* range);
// 1 when a selection has started and is not empty.
int linedoc_selection_started(int32_t cursor);
// Copies the selection to the clipboard, lines separated by 13. 0, or -2 after the Memory
// ERROR box.
int linedoc_selection_copy(int32_t cursor, const MathEditRecord* work);
// Deletes the selection; 0 done, -1 refused (error box 59), -2 only whole lines were removed.
int linedoc_selection_delete(const LinedocTextEdit& edit, int32_t max_length);
// Pastes the clipboard text at the cursor, cutting lines longer than max_length bytes after the
// last ". " or break character. 0 (also after a memory error, reported here), -2 without a
// clipboard text.
int linedoc_text_paste(const LinedocTextEdit& edit, int32_t max_length);
// Colours the selection (marker colour with mode 1, text colour otherwise) in the document.
void linedoc_selection_colour(MathEditRecord* work, int32_t cursor, uint8_t colour, int mode);
// Colours whole characters of record from byte start while the counter (advanced per coloured
// byte from counter_start) stays below end; sets the colour flag.
void linedoc_colour_range(int32_t start, int32_t counter_start, MathEditRecord* record,
                          uint8_t colour, int32_t end, int mode);
