// CSV transfers of the matrix editor: loading a CSV file into a matrix or vector (the entry
// keeps its old contents unless the whole file was read) and saving one. The file dialog, the
// popups and the error boxes are shared with the other editors (sysui/filesel/mated_csv_files.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/linedoc/mated/mated.h"
#include "sysui/filesel/mated_csv_files.h"

// LOAD for the selected entry of the list: 0 when loaded (the caller opens the element editor),
// else a non-zero code (a leaving key or a failure, its box shown). In vector mode the vector is
// loaded; a file of more than one row and more than one column does not make a vector.
int32_t mated_csv_load(MatListState* state, int32_t mode);
// The same for a file chosen already (LOAD's work after the file browser): 0 when loaded, else
// the failure's code, its box shown.
int32_t mated_csv_load_file(MatListState* state, int32_t mode, const FlsChar* path);
// SAVE AS for the selected entry (nothing when it has no item).
void mated_csv_save_as(MatListState* state, int32_t mode);
