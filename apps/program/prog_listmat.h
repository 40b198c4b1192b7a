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
// Statement kind 54: ClrText, ClrList, ClrMat, ClrVct. ClrText clears the text screen and
// starts the busy indicator again from its first picture.
int prog_exec_clr(ProgTextScreen& screen, const uint8_t*& cursor, uint8_t* token, CalcValue& value);
// List n or List n[i] after a colour prefix (the cursor at the List token): the colour of every
// element, or of element i. Sets the output kind to 1.
int prog_exec_list_colour(CalcValue& value, uint8_t* token, const uint8_t*& cursor,
                          ProgTextScreen& screen, int colour);

// ---- Lookups of lists, matrices and vectors ---------------------------------------------------
// Each answers 1 with the value in out (its elements in a new block the caller releases), or 0
// with an error value in out.

// List n (1..26) of the current list file; for 0 the answer list, taken from the open line
// document when the answers come from there.
int prog_find_list_or_ans(int number, CalcValue& out);
// The matrix (matrix 1) or vector (0) of item index (1..26 for A-Z, 80 for X, 0 for Ans): an
// index of -1 (no letter) or 100 and above is error 16, a missing item error 77.
int prog_find_mat_vct_item(int matrix, int index, CalcValue& out);
// The matrix or vector for a letter token, the X variable or Ans.
int prog_find_mat_vct_for_letter(const uint8_t* token, CalcValue& out, int matrix);
int prog_find_mat_for_letter(const uint8_t* token, CalcValue& out);
int prog_find_vct_for_letter(const uint8_t* token, CalcValue& out);
// Makes sure the colour companion of list number exists (created all zero, covering the list);
// size receives its size in bytes. Answers 0, 19 when "C" and the list's name would exceed 8
// characters, or the item layer's failure code.
uint8_t prog_list_colour_item_ensure(int number, uint32_t& size);
