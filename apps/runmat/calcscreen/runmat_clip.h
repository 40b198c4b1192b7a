// The function memories and the clipboard on the linear calculation screen: the list, store
// and recall commands of the function memories, the CLIP selection of whole tokens of the input
// line with copy, cut and delete, and PASTE of the clipboard text at the cursor. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "apps/runmat/linedoc/runmat_screen.h"

// Runs the function-memory command in *key (list 31000, store 31001, recall 31007). It may
// rewrite *key and set *skip_wait: 1 the loop runs the new key at once, 0 nothing to follow.
void runmat_fmem_command(int* skip_wait, int32_t* key, RunMatScreen* screen);

// The CLIP cursor keys (30041-30044), and the plain cursor keys while a selection is active:
// start the selection at the cursor and move its end.
void runmat_select_key(RunMatScreen* screen, int32_t key);
// Ends the selection and redraws the line unmarked.
void runmat_select_end(RunMatScreen* screen);
// Copies the selected tokens to the clipboard (linear form). 0, or -1 after the Memory ERROR
// box; 0 also without a selection.
int runmat_select_copy(RunMatScreen* screen);
// Deletes the selected tokens and ends the selection.
void runmat_select_delete(RunMatScreen* screen);
// Puts the clipboard text (at most 256 bytes) at the cursor token by token.
void runmat_paste(RunMatScreen* screen);
// Menu command 31083: a file chosen in the storage memory's picture browser; its path goes in
// at the cursor between two quotes. 1 when a path was put in, 0 when the browser was left.
int runmat_insert_file_path(RunMatScreen* screen);
