// The Table screen: the table matrix shown four rows at a time with the X column and up to three
// function columns, a cell cursor, the cursor cell's value in full, editing the x values,
// deleting, inserting and adding rows, deleting the whole table, storing a column in a list,
// and the hand-over to the graph of the table's points; and the popups it shares with other
// screens. The graph screen opens it beside or instead of the graph, programs and Vave Durar
// show it; the Table application's own screens are not here.
//
// Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"
#include "sysui/fkey_menu.h"

// Results of the key loop beside the key codes it hands back.
constexpr int GTABLE_EXIT = -2;
constexpr int GTABLE_QUIT = -1;
constexpr int GTABLE_DELETED = 0;
constexpr int GTABLE_PLOT = 32;     // draw the table's points as plots
constexpr int GTABLE_CONNECT = 33;  // draw them connected
constexpr int GTABLE_TO_GRAPH = 35;
constexpr int GTABLE_ERROR_SHOWN = -11;
constexpr int GTABLE_REBUILD = -14;

// The Table screen on a context whose function table the caller prepared (selected functions
// loaded); first_key 0 waits for a key. A table with rows is shown as it is in graph kinds 0 and
// 3; otherwise it is computed first. Answers a result above or an unhandled key.
int gtable_screen(GraphContext& ctx, KeyCode first_key);
// Loads into ctx the functions selected for the table (bit 0x20) that have the default type's
// kind (Y=, r= or parametric). Answers how many.
int gtable_functions_load(GraphContext& ctx);
// The form the graph screen calls for its table modes (31, 36): loads the functions selected
// for the table into ctx and runs gtable_screen.
int gtable_screen_entry(GraphContext& ctx, int mode);

// The Table screen's key loop under the caller's menus 0..3 (menu 0 opened first), with the
// OPTN and SHIFT family words and the key mask given; all put back afterwards. The recursion
// table's screen: its commands 358..368 answer the graphs 44, 47, 51, 48, 45, 56, 60, 57, 41,
// 40 and 38; EXE is ignored on a table with sum columns. Answers as gtable_screen.
int gtable_key_loop_with_menus(GraphContext& ctx, KeyCode first_key,
                               const FkeyMenu* const (&menus)[4], int32_t optn, int32_t shift,
                               KeyMask mask);

// The table that trace fills beside the graph (graph kind 2) with only R-DEL and DEL-ALL:
// 35 at once when the table is empty; DEL-ALL leaves it empty with its columns, discards the
// points stored with its rows and answers 35 (R-DEL keeps the last row); otherwise as
// gtable_screen.
int gtable_menu_loop(GraphContext& ctx, KeyCode first_key);
// The cell cursor walked on the graph drawn from the table (31064): the point of the cursor's
// function at the cursor's row under the graph cursor, with its coordinates; UP and DOWN move
// the row, LEFT and RIGHT the function column (wrapping into the row before or after). -6 for
// an empty table; -2 EXIT; -11 AC or G<->T; -1 QUIT; -14 the V-Window or SETUP changed; another
// key outside the control codes is returned.
int gtable_graph_loop(GraphContext& ctx);
// A row for x added at the end of the table beside the graph (graph kind 2), computed for the
// context's functions and brought into sight. 0 (also after the Memory ERROR box of a table that
// cannot grow, or at 999 rows); -11 after the box of an evaluation error.
int graph_trace_table_append(GraphContext& ctx, const BcdNumber& x);
// The three lines of a range screen on text rows 3..5 (selected: 1..3, highlighted).
void graph_range_draw_lines(int selected, const BcdNumber values[3]);

// Draws the table: mode 0 with the cursor cell and the value line, 1 the cursor cell only,
// 2 neither.
void gtable_draw(GraphContext& ctx, int mode);
// One column's header (matrix column: 1 the X column; screen column: 0 the X column, 1..3 the
// function columns) centred over it in its function's colour, with the rule under it.
void gtable_headers_draw(GraphContext& ctx, int column, int screen_column);
// The title line for matrix column: a derivative column's title ("dY/dX" ...), a function
// column's label and formula, nothing (the line cleared) for the X column. Beside a graph the
// graph's top stays.
void gtable_deriv_titles_draw(GraphContext& ctx, int column);
// The square brackets round lines data lines of the table with function_columns function
// columns (beside: the table on the right half of the screen): each bracket's top ends in a
// corner when the first row is shown and open when rows are hidden above; likewise its bottom
// for the last row.
void graph_table_frame_draw(int lines, int function_columns, int first_row_shown,
                            int last_row_shown, int beside);
// The key loop of the Table screen under the menus its caller set up; first_key 0 waits for a
// key. Answers as gtable_screen.
int gtable_key_loop(GraphContext& ctx, KeyCode first_key);
// Moves the cell cursor by an arrow key over a matrix of rows x columns.
void gtable_cursor_move(GraphContext& ctx, KeyCode key, int rows, int columns);
// The x that centres a mini-font text between left and right; -1 for an empty text.
int32_t graph_text_center_x(int32_t left, int32_t right, const uint8_t* text);
// "Delete Table?": 0 after F1, -2 otherwise.
int gtable_delete_confirm();
// "Store In / List Memory": a list number 1..26, or 0 after EXIT or QUIT.
int graph_list_memory_popup();
