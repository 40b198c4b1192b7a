// The program interpreter's string expression evaluator, for tests that put a stand-in in front
// of the string hook it installs in the evaluator (eval_set_string_hook). Test-only.
#pragma once

#include <cstdint>

struct CalcValue;

// prog_eval_string (apps/program/prog_strings.h), as the program interpreter installs it.
int program_eval_string(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value);
