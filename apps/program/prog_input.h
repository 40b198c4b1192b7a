// The input command '?': the run stops, the prompt (a string before '?', or nothing) is printed
// with "?" on the program text screen, the user types a line under it and EXE stores it into the
// target after '->': evaluated and stored for a value target, stored as typed for a target that
// takes text (Str n, fn, the graph formulas). An evaluation or store error shows its error box and
// asks again with the typed line; AC on an empty line stops the run with Break, AC after typing
// clears the screen and asks again. Not here: the calculation screen's own line editor; the line
// is edited with the one-line editor of the system interface. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

// The buffer holds '?' (the prompt, up to 255 bytes of tokens, may be empty). index receives
// the list number or letter stored. 1 stored, 0 with the error (Break included) in value.
int prog_exec_input(const uint8_t* prompt, int& index, const uint8_t*& cursor, uint8_t* token,
                    CalcValue& value, ProgTextScreen& screen);
