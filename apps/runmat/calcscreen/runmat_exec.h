// EXE on the linear calculation screen: the line's brackets completed, the line appended to the
// REPLAY history, run, and its value printed right-aligned below it (or "Done", or "No
// Solution"); after an error the line comes back for correction with the cursor on the token
// where reading stopped. Also the automatic Ans before an operator typed right after a result.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/runmat/calcscreen/runmat_screen.h"
#include "number/calc_value.h"

// Runs the line of tokens: a plain expression through the evaluator, anything with statements
// (a store, a colon) through the program interpreter's command runner. 1 with the value in out
// (stored as the answer); 0 with an error value in out and *stop the offset where reading
// stopped.
int runmat_run_line(const uint8_t* tokens, CalcValue& out, int32_t* stop);

// EXE. 0.
int runmat_exec_line(RunMatScreen* screen);
// Appends the missing closing brackets; non-zero when some were added.
int runmat_complete_brackets(RunMatScreen* screen);
// The text of a value for the screen: at most 21 display characters, or two rows split at a
// CR. An error value gives its code instead (0 for a text).
int runmat_value_text(const CalcValue& value, uint8_t* out, int32_t size);
// Prints result_text right-aligned on the rows after the line (scrolling at the bottom);
// answers the row after the result.
int32_t runmat_show_result(RunMatScreen* screen);
// Inserts Ans first when a result is shown and the code needs a left operand. The code.
uint16_t runmat_key_filter(uint16_t code, RunMatScreen* screen);
// 1 when the token needs a left operand (an Ans goes in front of it on a fresh line).
int runmat_is_operator_token(uint16_t code);
