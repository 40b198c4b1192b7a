// The evaluator's hooks across the layers. The room left on the stack area, which the math input
// editor's layout reads, is data the application manager keeps (base/stack_room.h), and the
// answers of the open line document are data the document writes (eval/linedoc_answers.h). Nothing
// goes downward: the display text of a value is the evaluator's own (eval/value_text.h), the CSV
// exports take their number text with the call (fmt_csv_number_text, eval/number_writers.h), and
// the clipboard's readers that convert are the evaluator's own (eval/clip_text.h). The application
// manager calls every installer at start-up (appmgr/layer_hooks.h).
//
// An operand whose hook is missing answers System ERROR. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "number/number_forms.h"

// ---- From the program interpreter's command runner -------------------------------------------

// prog_run_command (apps/program/prog_command.h): evaluates the token text at *text as one
// command line in the given mode; 1 with the value in out when the whole text evaluated, 0 with
// an error value in out and *text left where evaluation stopped. The spreadsheet's formulas
// and conditions run through it, from inside the evaluator's own cell operands, and so do the
// lines of the one-line editor and of the list, matrix and document editors. The program
// interpreter installs it (program_install_hooks); null removes it.
using EvalCommandRunner = int (*)(CalcValue& out, const uint8_t** text, int mode);
void eval_set_command_runner(EvalCommandRunner runner);
// The installed runner's answer; without one out holds System ERROR and the answer is 0.
int eval_run_command(CalcValue& out, const uint8_t** text, int mode);

// ---- From the program interpreter's strings --------------------------------------------------

// prog_eval_string (apps/program/prog_strings.h): the string expression (a literal, Str n, a
// string function, joined with '+') whose first token is in token, into out (256 bytes). Not 0
// on success, with the token that ended the expression in token; 0 with the error in value.
// The string functions that give numbers (StrLen( and the others) read their string arguments
// through it, so that they take what a program takes. The program interpreter installs it
// (program_install_hooks); null removes it.
using EvalStringHook = int (*)(uint8_t* out, const uint8_t*& cursor, uint8_t* token,
                               CalcValue& value);
void eval_set_string_hook(EvalStringHook hook);
// The installed hook's answer; without one the value holds System ERROR and the answer is 0.
int eval_string_expression(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value);
