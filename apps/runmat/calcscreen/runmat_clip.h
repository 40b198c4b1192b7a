// The function memories and the clipboard on the linear calculation screen: the list, store
// and recall commands of the function memories, the CLIP selection of whole tokens of the input
// line with copy, cut and delete, and PASTE of the clipboard text at the cursor. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/runmat_screen.h"

// Runs the function-memory command in *key (list 31000, store 31001, recall 31007). It may
// rewrite *key and set *skip_wait: 1 the loop runs the new key at once, 0 nothing to follow.
void runmat_fmem_command(int* skip_wait, int32_t* key, RunMatScreen* screen);

// The CLIP cursor keys (30041-30044), and the plain cursor keys while a selection is active:
// start the selection at the cursor and move its end.
void runmat_select_key(RunMatScreen* screen, int32_t key);
// Ends the selection: the line is redrawn unmarked, the cursor placed at its cell.
void runmat_ctx_save_view(RunMatScreen* screen);
// Draws the input line with the selected characters (whole tokens between the anchor and the
// cursor) inverted.
void runmat_select_draw(RunMatScreen* screen);
// Copies the selected tokens to the clipboard (linear form). 0, or -1 after the Memory ERROR
// box; 0 also without a selection.
int runmat_select_copy(RunMatScreen* screen);
// Deletes the selected tokens and ends the selection.
void runmat_select_delete(RunMatScreen* screen);
// Puts a text at the cursor token by token, at most 256 bytes of it: the clipboard's when
// from_clip is 1 (nothing on a Base-N screen or with an empty clipboard; a running selection
// is only ended), else the path text prepared by runmat_insert_file_path. AC stops it after
// the current token with the Break box.
void runmat_paste(int from_clip, RunMatScreen* screen);
// Menu command 31083: a file chosen in the storage memory's picture browser; its path goes in
// at the cursor between two quotes (through runmat_paste). 1 when a path was put in, 0 when the
// browser was left.
int runmat_insert_file_path(RunMatScreen* screen);
