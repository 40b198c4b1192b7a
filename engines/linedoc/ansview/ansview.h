// The read-only answer viewers: the answer list (List Ans) as a numbered column and a matrix or
// vector as the element editor's grid, both with the selected element in full on the bottom
// line and its display forms. The calculation history opens them from a list or matrix result
// and the program interpreter's result screens may too. Nothing is changed in them; EXIT, EXE,
// QUIT and AC end a view and are handed back. Calculator thread only.
#pragma once

#include <cstdint>

// Answers of the entry routines: the view ran, or there was nothing to show (the caller raises
// "No Data").
constexpr int ANSVIEW_SHOWN = 0;
constexpr int ANSVIEW_NO_DATA = 77;

// Shows the answer list when it has elements; the key that ended the view into *key_out.
int mated_show_list_ans(int32_t* key_out);
// Shows the matrix (mode 1) or vector (mode 2) of entry code 0..26 (0 Ans) when it exists.
int mated_show_matrix(int32_t mode, int32_t code, int32_t* key_out);
// The views themselves; they answer the ending key (30002 EXIT, 30004 EXE, 30029 QUIT, 30015 AC).
int32_t mated_view_list(int32_t code, int32_t number);
int32_t mated_view_matrix(int32_t code, int32_t mode);
