// Trace: a cursor on a drawn graph of the function table, walked along it with LEFT and RIGHT
// (3 pixels a press; Y= graphs by columns, X= graphs by rows, parametric and polar graphs by one
// T/θ pitch), moved to the next or previous graph with DOWN and UP, with the coordinates (and the
// derivatives when the setup asks) read out at the bottom of the screen, the dotted guide lines
// to the axes (SHIFT+up on, SHIFT+down off), EXE storing the point and ALPHA+DEL taking it back
// or storing it again. A typed character opens the value entry of the graph's variable.
//
// Not here: the screen's key loop that starts it (graph_screen.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "engines/graph/screen/graph_coordval.h"

// Runs trace for a command (30210 TRACE, 303 TRACE beside the table), with the OPTN menus of the
// screen kind. -6 when no graph qualifies
// or TRACE is pressed again; -1 QUIT; -2 EXIT or an evaluation error (its box shown); -11 (G<->T);
// -14 the V-Window or SETUP changed; 31062 AC; another key code outside 30000..30199 for the
// screen's key loop.
int graph_trace(GraphContext& ctx, int32_t command);
// graph_trace starting on entry `index` (element from 1; index -1: the first graph that
// qualifies). With command 302 the cursor chooses the two bounds of an integral on that graph:
// EXE (or a typed value) fixes the lower bound into ext_xmin of the view and then the upper one
// into ext_xmax, and the answer is 0; TRACE answers 30210; UP and DOWN do nothing.
int graph_trace_on(GraphContext& ctx, int32_t command, int index, int element);

// The loops of trace by graph kind, each on entry `index` (element from 1), answering as
// graph_trace: parametric and polar graphs (walked by the T/θ pitch), X= graphs (walked by rows,
// never scrolling), table points (one point of the table matrix a press). UP or DOWN onto a graph
// that another loop walks ends the loop with 0 and that graph in index and element; graph_trace
// then runs that graph's loop.
int graph_trace_polar_param(int32_t command, GraphContext& ctx, int& index, int& element);
int graph_trace_x(int32_t command, GraphContext& ctx, int& index, int& element);
int graph_trace_table_points(int32_t command, GraphContext& ctx, int& index, int& element);

// Trace past the left or right edge of the area: the V-Window moves by 24 dots (RIGHT 30021 to
// the right, any other key to the left), the column comes 21 pixels back into the area and the
// screen is drawn anew in the new window, which the view-changed flag of the context then
// records. 0 when done or when the window was refused (its box shown, nothing moved); another
// value is the failed drawing's result (-11 after its box).
int graph_trace_scroll(GraphContext& ctx, int32_t& column, int32_t key);

// 1 when trace of `command` may scroll the view under the cursor: a full screen (no split), a
// command that may leave the view (neither the upper integral bound 346 nor 369), not
// Zurevoz Azod, and every entry in use a Y= graph that is neither table points nor
// a conic; else 0.
int graph_trace_may_scroll(int32_t command, const GraphContext& ctx);

// The masks of a command: an entry qualifies when its type has a bit of `required` and none of
// `excluded`.
void graph_command_point_flags(int32_t command, uint32_t& required, uint32_t& excluded);

// The step number of a T (θ) value on parametric or polar entry index: (T - start) / pitch
// rounded to the nearest integer, start the entry's domain start or Tmin; 0 when it does not fit.
int32_t graph_trace_step_index(int index, const GraphContext& ctx, const BcdNumber& t);

// The end of a cursor loop after an evaluation error: the cursor hidden, the error's box, the
// graph work records cleared. Answers -2 (the loop's EXIT).
int graph_error_exit(int code);
// The function table made ready for a command that walks the graphs: the expression pointers
// refreshed, the table prepared, then index and element on the first entry that qualifies for
// the command (element 1 unless a list graph's). 0; 1 when none qualifies; -1 when the table
// could not be refreshed or prepared.
[[nodiscard]] int graph_trace_prepare(GraphContext& ctx, int32_t command, int& index, int& element);

// True when entry `index` is a drawn graph that the command may use (its masks above), and not a
// Y= or X= graph whose domain lies wholly outside the view.
bool graph_trace_qualifies(const GraphContext& ctx, int index, int32_t command);
// One step to the next graph (key 30023) or the previous one (30018, or any other key), element
// by element inside list element graphs (up from an entry's first element: the previous
// entry's last). Answers 0, 1 when it wrapped from the last graph to the first, -1 when it
// wrapped from the first to the last.
int graph_trace_next_func(const GraphContext& ctx, int& element, int& index, int32_t key);
// One step to the next (down) or previous graph that qualifies for the command, element by
// element inside list graphs, wrapping at the ends. False (index and element moved round) when
// none qualifies. wrapped (may be null) gets the answer of graph_trace_next_func's last step:
// 1 or -1 when that step wrapped.
[[nodiscard]] bool graph_trace_next_qualified(int32_t command, const GraphContext& ctx, int& index,
                                              int& element, bool down, int* wrapped = nullptr);
// The keys every cursor loop of the graph screen answers alike: EXIT (-2), QUIT (-1), AC
// (31062), PASTE (377 in Graph on a single graph), V-Window and SETUP (-14 when they changed
// something; the key itself in Zurevoz Azod), G<->T (-11), the picture store
// popup and the examination box; the other control codes 30000..30199 do nothing. Answers the
// loop's result: 0 the loop goes on; else the code above, or the key itself when it lies outside
// the control range (for the screen's key loop).
int graph_cursor_common_key(GraphContext& ctx, int32_t key);

// The point (x, y) of graph a (and b, for the intersection command) at the cursor (column, row)
// stored through graph_coordval_write; the stored entry read back into stored. 0, or 4 after
// the Memory ERROR box.
int graph_coord_store_point(GraphContext& ctx, int a, int b, int32_t command, const BcdNumber& x,
                            const BcdNumber& y, int32_t column, int32_t row, CoordValEntry& stored);
