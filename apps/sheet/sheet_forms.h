// The small forms of the sheet editor's range commands: the Sequence form, and the store,
// recall and fill form (a cell line and a target line). Each form edits its lines with the
// one-line editor and runs its command on EXE or F1; errors show their box and keep the form.
// The commands that change cells leave the sheet's backup in place for the editor, which runs
// the recalculation and drops it. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/sheet/sheet_range.h"
#include "apps/sheet/sheet_view.h"
#include "base/display.h"
#include "sysui/key_wait.h"

// The Sequence form for the first cell: 0 done, -2 EXIT, -1 QUIT.
int sheet_sequence_form(SheetCell first);
// The store (mode 1) or recall form (any other mode; kind SHEET_TARGET_FILL is the fill) over
// the range or from its first corner; formula: the fill's starting text (may be null). 0 done,
// -2 EXIT, -1 QUIT.
int sheet_store_recall_form(CellRange& range, int kind, int mode, const uint8_t* formula);
// Reads "A1" or "A1:B3" (a single cell gives equal corners): true with the range.
bool sheet_range_text_parse(const uint8_t* text, CellRange& range);

// The forms' one-line editor of a text of room bytes (at most 263) at a text row, from the
// column (0-based, as text_locate counts) to the line's end: first (a character, or 0) is typed
// first, else the text is edited as it stands; at most limit bytes are typed. On EXE check(buffer,
// context) answers 0 to store the buffer (which it may rewrite) and end, or the code of the box to
// show while the editor stays. Answers the ending key: EXE, EXIT or QUIT (the text unchanged for
// the last two). pick (may be null) gives the editor a cell-picking key: its command picks a cell
// or range on the sheet from the view (sheet_ref_pick) and inserts its name at the cursor, after
// which redraw(redraw_context) puts the caller's screen back; QUIT inside the pick ends the editor
// with QUIT.
constexpr uint32_t SHEET_LINE_EDIT_ROOM = 263;
using SheetLineCheck = int (*)(uint8_t* buffer, const void* context);
struct SheetLinePick {
    int32_t command;
    const SheetView* view;
    void (*redraw)(const void* redraw_context);
    const void* redraw_context;
};
KeyCode sheet_line_edit(uint8_t* text, uint32_t room, int32_t limit, int32_t column, int32_t row,
                        KeyCode first, SheetLineCheck check, const void* context,
                        const SheetLinePick* pick = nullptr);
// A numbered message at a text position (0-based column and row) in its own code page, in the
// colour (a ColorCode), in reverse video (white on the colour) when asked.
void sheet_print_message(int32_t message, int32_t column, int32_t row, bool reverse,
                         int code = COLOR_BLACK);
