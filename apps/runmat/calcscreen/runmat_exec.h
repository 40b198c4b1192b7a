// EXE on the linear calculation screen: the line's brackets completed, the line appended to the
// REPLAY history, run, and its value printed right-aligned below it (or "Done", or "No
// Solution"); after an error the line comes back for correction with the cursor on the token
// where reading stopped. Also the automatic Ans before an operator typed right after a result.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/graph_profile.h"
#include "engines/linedoc/runmat_screen.h"
#include "number/calc_value.h"

// What a run of a line left behind.
struct RunMatRun {
    int32_t output_row;   // in: the row the output starts on (8 below the last); out: after it
    int32_t output_kind;  // 0 a value, 1 a text or Done, 2 text the run wrote itself, more: a
                          // result screen was shown
    int32_t conversion;   // display conversion asked for the value (0 none, 1-4 the bases, 5
                          // degrees-minutes-seconds, 6 a+bi, 7 polar)
    int32_t printed;      // 1 when the run changed the rows
    int32_t history;      // in: 1 for a line of the math history, whose list and matrix
                          // results are shown by the document, not by a result screen
    // in: the application the line runs in, handed on to the graph engines (the calculation
    // screen's profile; null: an application without one, kGraphProfileNone).
    const GraphProfile* profile;
};

// Runs the token line as a one-line program on the text screen. The program interpreter belongs
// to another application, so the layer above both installs the runner at start-up: the screen's
// rows and colours go to the text screen and come back with what the run wrote. Answers 1 after a
// normal end with the value (stored as the answer by the run), 0 with an error value in value and
// *cursor where the run stopped.
using RunMatLineRunner = int (*)(const uint8_t** cursor, CalcValue& value, RunMatScreen& screen,
                                 ProgTextScreen& text, RunMatRun& run);
void runmat_set_line_runner(RunMatLineRunner runner);
// Runs a line of the math history (the statements the evaluator alone cannot run: list and
// matrix commands, Rnd, stores, Simp) through the same runner, on a text screen of its own that
// is never shown and without result screens. Answers as the runner; System ERROR without one.
// The line runs as the calculation screen's.
int runmat_run_history_line(const uint8_t** cursor, CalcValue& value);
// The same for the documents of the other applications that show the calculation screen's
// documents (the French model's calculator, the notebook, the Notes strip): their lines run
// without the calculation screen's profile.
int runmat_run_document_line(const uint8_t** cursor, CalcValue& value);

// EXE: the line runs with text as its output screen (the key loop's own). 0.
int runmat_exec_line(RunMatScreen* screen, ProgTextScreen* text);
// Appends the missing closing brackets (a ':', CR or Disps ends a group); non-zero when some
// were added.
int runmat_complete_brackets(RunMatScreen* screen);
// The text of a value for the screen with the display conversion (RunMatRun::conversion): at
// most 21 display characters, or two rows split at a CR. 0.
int runmat_value_text(const CalcValue& value, int32_t conversion, uint8_t* out, int32_t size);
// Prints result_text right-aligned from row `screen->row` on (scrolling at the bottom); with
// replace, over the result shown last (its first row is result_row). Answers the row after it.
int32_t runmat_show_result(RunMatScreen* screen, int replace);
// The keys that show the last result in another form: 30026 (mixed/improper), 30046 (fraction/
// decimal), 31050 (degrees-minutes-seconds), 31051 and 31052 (exponent steps). Nothing unless a
// value is shown outside Base-N mode. 1 when the result was shown again.
int runmat_result_convert(RunMatScreen* screen, int32_t key);
// runmat_result_convert with 30026 and 30046: the value also becomes Ans in its new form.
int runmat_result_convert_a(RunMatScreen* screen);
int runmat_result_convert_b(RunMatScreen* screen);
// Prints result_text over the result shown last; the input line follows below it (moved when
// the result changed its number of rows).
void runmat_result_reshow(RunMatScreen* screen);
// Inserts Ans first when a result is shown and the code needs a left operand. The code.
uint16_t runmat_key_filter(uint16_t code, RunMatScreen* screen);
// 1 when the token needs a left operand (an Ans goes in front of it on a fresh line).
int runmat_is_operator_token(uint16_t code);
