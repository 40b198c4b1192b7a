// The List screen of Zurevoz Azod: the points as a table of X, Y and T with
// a cursor on the X and Y columns, where values are typed, edited and deleted, the table jumps
// to its top or bottom, a point gets another colour, and Plot mode or a time graph is chosen.
// Also the bookkeeping of the point lists the screen keeps in step. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"

// Where the cursor stands (the graph context keeps it while the screen runs).
struct PictListCursor {
    int32_t top = 1;     // first element shown
    int32_t column = 1;  // 1 X, 2 Y
    int32_t row = 1;     // 1..4 on the page
};

constexpr int PICT_LIST_ROWS = 4;

// Runs the List screen: -2 (EXIT or G<->T), -1 (QUIT), 10022 (Plot), 10035 or 10036 (a graph
// was chosen), -28 (a regression was drawn) or 0 (the lists could not be made).
int pictplot_list_screen(PictPlotState& state);
// Clears the display to white and draws the table with the cursor.
void pictplot_list_draw(PictPlotState& state, const PictListCursor& cursor);
// Moves the cursor: direction 0 up, 2 left, 3 right, 5 down (the arrow's code - 30018).
void pictplot_list_cursor_move(PictPlotState& state, PictListCursor& cursor, int direction);
// TOP (10034) or BOTTOM (10002; past_end 1: one past the last element, within capacity).
void pictplot_list_jump(PictPlotState& state, PictListCursor& cursor, int32_t command,
                        int past_end);
// A cursor beyond the end of its column goes to the row just after the last element.
void pictplot_list_cursor_clamp(PictPlotState& state, PictListCursor& cursor);
// Writes value at index of the X (1), Y (2) or T (3) list and keeps the counts, colours and
// times in step. 0, or 4 after the Memory ERROR box (the lists trimmed back).
int pictplot_list_cell_write(int column, uint32_t index, PictPlotState& state,
                             const BcdNumber& value);
// Each of the four lists created empty when missing: 0, or 4.
int pictplot_lists_ensure();
// The lists cut back to point_count elements (all cleared and made anew when it is 0).
void pictplot_lists_trim(PictPlotState& state);
// After a recall: T cut to point_count elements, the colours to the longer of X and Y.
void pictplot_lists_trim_after_recall(PictPlotState& state);
// Every T value rewritten from t_start and t_step: 0, or 4.
int pictplot_times_regenerate(PictPlotState& state);
// "Delete All?": 0 after F1 (every point cleared), -2 after F6 or EXIT, -1 after QUIT.
int pictplot_list_delete_all(PictPlotState& state);
