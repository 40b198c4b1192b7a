// The program commands on whole lists and matrices: the row operations *Row, *Row+, Row+ and
// Swap, Fill(, SortA( and SortD(, the clear commands ClrText, ClrList, ClrMat and ClrVct, and the
// colour of list elements after a colour prefix. Each handler is called with the command's
// token in the buffer and the cursor behind it, answers 1 with the statement end in the buffer
// or 0 after prog_set_error, and re-anchors the cursor after changing main memory. Not here:
// the stored items (storage/list_items.h, storage/matrix_items.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

// Statement kind 16: *Row, *Row+, Row+, Swap, Fill(, SortA(, SortD(.
int prog_exec_matrix_list_cmd(const uint8_t*& cursor, uint8_t* token, CalcValue& value);
// Statement kind 54: ClrText, ClrList, ClrMat, ClrVct.
int prog_exec_clr(ProgTextScreen& screen, const uint8_t*& cursor, uint8_t* token, CalcValue& value);
// List n or List n[i] after a colour prefix (the cursor at the List token): the colour of every
// element, or of element i. Sets the output kind to 1.
int prog_exec_list_colour(CalcValue& value, uint8_t* token, const uint8_t*& cursor,
                          ProgTextScreen& screen, int colour);
