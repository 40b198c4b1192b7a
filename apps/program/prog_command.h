// Running one command line of token text: what the one-line editor's EXE evaluates (installed
// as its command runner at start-up). Not here: programs, statements with side effects beyond
// the expression, the editors themselves. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// Modes: 2 a number or a complex number, 3 a real number, 5 as 2.
constexpr int PROG_RUN_NUMBER = 2;
constexpr int PROG_RUN_REAL = 3;

// Evaluates the token text at *text as one command line. 1 with the result in out when the
// whole text evaluated; 0 with an error value in out (first byte 0xF0, the code in the second)
// and *text left where evaluation stopped: the evaluator's error, 2 (Syntax ERROR) for text
// left over after the expression, 62 (Invalid Type) for a list or matrix, and in mode 3 67 for
// a complex number.
int prog_run_command(CalcValue& out, const uint8_t** text, int mode);
