// Editing a row of the graph-function list in place: in natural display through the math input
// editor, in linear input through the one-line editor's buffer operations. While a natural
// edit runs, the function item always holds the text on the screen (the keep kind of writer
// after every key, so that only the stored points are discarded); EXE stores it with the full
// kind, EXIT and QUIT put the function back as it was. Also the conversion of all twenty texts
// between the two input forms.
//
// Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"

// The code with which a natural edit asks its caller to move one row down after EXE.
constexpr int GFUNC_EDIT_STORED_DOWN = 12297;

// Natural display: edits the cursor's row, starting with first_key (a character when
// is_char, else RIGHT, LEFT, PASTE or another control key that opens the existing text).
// Answers 12297 after a stored EXE, 30002 or 30029 after EXIT or QUIT, 0 when the first
// character was 13 or 14 (nothing edited).
int gfunc_edit_math(const GraphProfile& profile, KeyCode first_key, int is_char,
                    GfuncListCursor& cursor);
// Linear input: 0 after a stored EXE, -2 EXIT, -1 QUIT, -6 when the first character was 13
// or 14. RIGHT as first key opens the existing text; any other key starts an empty one.
int gfunc_edit_linear(const GraphProfile& profile, KeyCode first_key, int is_char,
                      const GfuncLinearPage& page, GfuncListCursor& cursor);
// gfunc_edit_linear, and after a stored EXE the cursor moves down one row (wrapping to the top,
// the page following), except from the last row of function 20. Answers gfunc_edit_linear's.
int gfunc_edit_linear_next(const GraphProfile& profile, KeyCode first_key, int is_char,
                           GfuncLinearPage& page, GfuncListCursor& cursor);
// Converts the texts of functions 1..20 to natural (to_natural 1) or linear form, then
// discards the stored points and the table matrix.
void gfunc_convert_all(int to_natural);
