// "MEMO DETAIL": the full-screen editor of one line memo. The memo is wrapped into rows of at
// most 377 pixels in the mini font (after a blank that reaches the edge, else after the row's
// last break character, else before the character that does not fit), eight rows are shown with
// a scroll bar, and the memo is stored back into its line when the editor is left.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/runmat/linedoc/linedoc_item.h"

// Edits the memo of line n and stores it (memo flag kept, colour kept); header receives the
// line's header. Answers 0.
int32_t memo_detail_edit(LineHeader* header, LineMemo* memo, int32_t n);
// Start offsets of the memo's rows into starts (at most max); answers the row count. A last row
// with 6 pixels or less left adds an empty row.
int32_t memo_wrap_rows(const uint8_t* text, int32_t* starts, int32_t max);
