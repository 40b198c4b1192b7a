// Operations that change the structure of the open line document at the cursor: joining a text
// line to the one above, splitting a text line, deleting the display row that holds the cursor
// and inserting an empty strip line. The editor loop and the line key handling call them; each
// tests the memory it needs first and leaves the document unchanged when it is short.
// Not here: the accessors these build on (linedoc_item.h), the strip menu that chooses a strip
// kind (notebook). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/linedoc_item.h"

// Memo sides of a join: the memo of the joined line came from the line above or the current one.
constexpr int LINEDOC_MEMO_FROM_ABOVE = 0;
constexpr int LINEDOC_MEMO_FROM_CURRENT = 2;

// A strip kind as a strip line stores it: kind index, sub-index and its application's folder.
struct LinedocStripKind {
    uint16_t index;
    uint16_t sub_index;
    char folder[9];
    int32_t name_message;
};

// Backward delete at cursor 0 of a text line: joins the line with the text line above. 0 when
// not applicable (cursor not at 0, either line not a text line); 1 handled (joined, refused with
// an error box, or silently not joined when the result would pass 255 bytes or 360 pixels).
// After a join the current line is the joined one, record holds its text and cursor the join
// point.
int linedoc_line_join(MathEditRecord* record, uint16_t* cursor, LineMemo* memo, int* memo_side);
// Splits the current text line at the cursor: the part after it becomes a new line below, which
// is then current with the cursor at 0 and record holding its text. The memo goes down with the
// text when the first part is empty or memo_side is LINEDOC_MEMO_FROM_CURRENT. 1 done, 0 after
// the Memory ERROR box (nothing changed).
int linedoc_line_split(uint16_t* cursor, MathEditRecord* record, int memo_side, int32_t key);
// Deletes display row `row` of the current LINE_TEXT; the cursor goes to the row's start. A text
// that becomes empty on a line with a memo loses the memo into memo_backup (memo_undo := 1).
void linedoc_text_row_delete(MathEditRecord* record, uint16_t* cursor, int32_t row,
                             LineHeader* header, LineMemo* memo, LineMemo* memo_backup,
                             int32_t* memo_undo);
// Inserts an empty strip line of that kind at the current line (above a result's calculation
// line); the header receives the new line's header. 1, or 0 when memory is short (the caller
// tested 28 free bytes beforehand).
int linedoc_strip_insert(LineHeader* header, const LinedocStripKind* kind);
// Asks the rows m and columns n of a matrix template (0 is taken as 1): UP and DOWN choose the
// row, a digit starts the entry of its size with that digit and RIGHT with the size it has; an
// entered 1 to 6 is taken (m, then the row of n), another number shows error 16 and the entry
// goes on. 1 with EXE (sizes set), 0 with EXIT or QUIT.
int linedoc_matrix_dim_dialog(int32_t* rows, int32_t* columns);

// The editor applications of the menus: kind LINEDOC_EDITOR_MATRIX opens the matrix and vector
// editor (in a notebook the running strip is reset first), kind LINEDOC_EDITOR_LIST the
// statistics application's list editor as a sub-screen (the status indicators kept). The
// document counts as modified; the SHIFT/ALPHA state is cleared and insert mode set while the
// editor runs, both put back afterwards. Answers 30002 (EXIT) after the matrix editor and the
// list editor's answer (-2 EXIT, -1 QUIT) after it; 0 for another kind.
constexpr int32_t LINEDOC_EDITOR_MATRIX = 17;
constexpr int32_t LINEDOC_EDITOR_LIST = 18;
int32_t linedoc_open_editor_app(int32_t kind);
