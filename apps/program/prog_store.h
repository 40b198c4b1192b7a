// The store arrow of programs and command lines: '->' after an expression writes the value into
// a variable or a range of variables, a list or one of its elements, a matrix or vector or one
// of their elements, or the dimension of a new list, matrix or vector; also how a value becomes
// the answer, and the >Simp suffix. Every store that changes main memory re-anchors the cursor
// (prog_sync_cursor) before it reads on. Not here: the V-Window, zoom-factor, function-table,
// Vave Durar, histogram and recursion values (prog_graph_targets.h); strings (prog_strings.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/prog_screen.h"
#include "number/calc_value.h"

// Stores value into the target after '->' (in the buffer). 1 when stored (the buffer then holds
// the token after the target); 0 for Memory ERROR and -1 for any other error, the error in value.
// index receives the list number or letter written (0 when none).
int prog_store_to_target(int& index, const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                         ProgTextScreen& screen);
// Makes value the answer: a list List Ans, a matrix Mat Ans, a number Ans. 1, or 0 with the
// error in value. A list or matrix block becomes the item's: value then refers to no block.
int prog_store_ans(CalcValue& value);
// Writes the matrix value into matrix (is_matrix 1) or vector (0) index (0 Ans, 1..26, 80 X),
// with the room checked before the old item goes; the value's second byte then names the item
// (for the result screen). 1, or 0 with the error in value.
int prog_store_matrix(CalcValue& value, int index, int is_matrix);
// Writes the matrix value into vector index as prog_store_matrix does; a value of more than one
// row and more than one column is error 62.
int prog_store_vector(CalcValue& value, int index);
// The >Simp suffix (in the buffer) after value.
int prog_exec_simp(const uint8_t*& cursor, uint8_t* token, CalcValue& value);
// The pending simplification factor is cleared before every statement.
void prog_clear_simp_factor();
