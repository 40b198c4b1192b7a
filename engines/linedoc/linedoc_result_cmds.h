// Commands that act on one line of a line document: re-displaying a result in another form
// (F<>D, SHIFT F<>D, the DMS and exponent-step commands), showing a list or matrix result in
// the answer viewers, copying a line's text to the clipboard and the reset of the input state.
// (The menus that follow the line type are the notebook's, notebook/notebook_editor.h.)
// Calculator thread only.
#pragma once

#include "base/key_codes.h"

#include <cstdint>

// Re-displays the result under the cursor (or the one above an empty calculation line) by the
// code; 1 when the caller should redraw, 0 when nothing changed.
int linedoc_result_convert(int32_t code);
// EXE on a result line: a list or matrix result becomes the answer and is shown in its viewer.
// Answers the key that left the viewer, 0 for EXIT or a scalar; errors are shown as boxes.
int32_t linedoc_result_view();
// CLIP copy on a calculation or text line: its text goes to the clipboard. 1 done, 0 otherwise.
int linedoc_line_copy_clip();
// SHIFT/ALPHA state off, insert mode, cursor shape refreshed, text cursor hidden.
void linedoc_input_reset();
