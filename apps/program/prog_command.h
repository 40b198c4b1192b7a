// Running one command line of token text: what other parts of the system evaluate when the user
// types a line (the one-line editor's EXE, the calculation screen, the editors of other
// applications, all through the evaluator's command runner installed at start-up). Not here:
// programs (prog_run.h). Calculator thread only.
//
// Contract (stable; the evaluator's EvalCommandRunner, eval/eval_hooks.h):
//   int prog_run_command(CalcValue& out, const uint8_t** text, int mode)
// evaluates the whole token text at *text as one expression, optionally followed by '->' and a
// target (modes 3, 4 and 5). It answers 1 with the value in out when the whole text was used; 0
// with an error value in out (first byte 0xF0, the CalcErrorCode in the second) and *text left
// where evaluation stopped. AC/ON pressed during the evaluation is error 1 (Break); a value that
// is error 18 (No Solution) is a failure too. Text left over after the expression is error 2.
// The text belongs to the caller and is never written.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// Modes (the command types):
//  2: a number or a complex number; a list or matrix is error 62.
//  3: a real number; complex is error 67, a list or matrix 62; an optional store; a line
//     without a store makes its value the answer (Ans).
//  4: any value, with an optional store (the calculation screen's math history).
//  5: as 2, with an optional store; the value is made decimal.
//  any other mode: no checks.
constexpr int PROG_RUN_NUMBER = 2;
constexpr int PROG_RUN_REAL = 3;
constexpr int PROG_RUN_STORE = 4;
constexpr int PROG_RUN_DECIMAL = 5;

int prog_run_command(CalcValue& out, const uint8_t** text, int mode);
