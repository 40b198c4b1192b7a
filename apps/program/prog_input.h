// The input command '?': the run stops, the prompt (a string before '?', or nothing) is printed
// with "?" on the program text screen, the user types a line under it and EXE stores it into the
// target after '->': evaluated and stored for a value target, stored as typed for a target that
// takes text (Str n, fn, the graph formulas). An evaluation or store error shows its error box and
// asks again with the typed line; AC on an empty line stops the run with Break, AC after typing
// clears the screen and asks again. The line is edited with the calculation screen's line editor
// (runmat_screen.h): it wraps over the rows below the prompt, and the cursor keys move by token
// and by row. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "engines/linedoc/runmat_screen.h"
#include "number/calc_value.h"

// The buffer holds '?' (the prompt, up to 255 bytes of tokens, may be empty). index receives
// the list number or letter stored. 1 stored, 0 with the error (Break included) in value.
int prog_exec_input(const uint8_t* prompt, int& index, const uint8_t*& cursor, uint8_t* token,
                    CalcValue& value, ProgTextScreen& screen);
// Edits the typed line (tokens, at most 255 bytes, in input) on the screen's output row, under
// the rows the text screen shows above it; again: after an error value in value the line is
// edited from row 1 instead. input_cursor: the byte offset the cursor starts at, then the end.
// 2 EXE on a non-empty line (the output row becomes the line's first row), 1 AC (the screen is
// cleared, output row 1); the line typed is in input either way.
int prog_input_edit_line(CalcValue& value, uint8_t* input, int32_t& input_cursor,
                         ProgTextScreen& screen, int again);
// Prepares the line record for an input: every flag cleared, the text copied in, Base-N from the
// setting, laid out from row with the cursor at the byte offset position (its shape by the
// SHIFT/ALPHA state when reshape is set, else hidden). The rows above row are the caller's. 0.
int prog_input_line_init(RunMatScreen* line, const uint8_t* text, int32_t row, int32_t position,
                         int reshape);
