// The evaluator standing in for the program interpreter's command runner (sysui/input_line.h)
// until the interpreter installs its own: one expression, the whole text. Tests of screens with
// value input lines install it in their set-up and remove it when they end.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// 1 with the value in out when the whole text evaluated; 0 with the error value (Syntax ERROR
// for text left over) and *text where evaluation stopped.
int test_run_expression(CalcValue& out, const uint8_t** text, int mode);
