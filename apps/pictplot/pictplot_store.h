// STORE and RECALL of the List screen: the X, Y or T column of the points copied into one of
// List 1..26 of the current list file, or the X or Y column filled from such a list.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_list.h"
#include "apps/pictplot/pictplot_state.h"

// Runs the screen for command (10027 stores, anything else recalls) starting on the column
// axis (0 X, 1 Y, 2 T). The List screen's cursor follows a recalled column. 0 when done (also
// after an error box that ends the action), -2 for EXIT, -1 for QUIT.
int pictplot_list_store_recall(PictPlotState& state, int axis, int32_t command,
                               PictListCursor& cursor);
// The list number on text line `line`: first_key a digit to start with (another character ends
// at once with -2) or RIGHT (the current number as text). 0 with a number 1..26 in value; a
// number outside shows "Out of Domain" and the entry goes on. -2 EXIT, -1 QUIT.
int pictplot_list_number_input(int32_t first_key, int32_t line, int32_t& value);
// The store and the recall themselves, without the screen: 0, or the error code shown. A recall
// that cannot finish leaves the four point lists and their counts as they were.
int pictplot_list_store(PictPlotState& state, int axis, int list);
int pictplot_list_recall(PictPlotState& state, int axis, int list, PictListCursor& cursor);
