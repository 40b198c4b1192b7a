// The graph selection: commands that work on one drawn graph (FORMAT, Inverse, the
// graph-solving commands) let the user choose it. The graphs the command may use are offered one
// at a time, the offered one blinking (once a second in a highlight colour and in its own); UP and
// DOWN offer the previous or next, EXE takes it. When only one graph qualifies it is taken
// without asking.
//
// Not here: what the command does with the graph; the blink timer itself (graph_blink.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// The chosen graphs: table index and element (from 1) of the first and of the second graph.
struct GraphSelection {
    int32_t index1;
    int32_t element1;
    int32_t index2;
    int32_t element2;
};

// Answers of the choice entered from the statistical graphs' choice: left above the first graph
// (UP) or below the last (DOWN).
constexpr int GRAPH_SELECT_LEFT_TOP = '*';
constexpr int GRAPH_SELECT_LEFT_BOTTOM = '+';

// Lets the user choose a graph for the command (its masks, graph_command_point_flags). The title
// drawn is that of title_command (negative: of command). Answers 0 with the selection filled;
// -1 QUIT; -2 EXIT or an evaluation error (its box shown); -6 nothing qualifies; -11 G<->T; -14
// the V-Window or SETUP changed; 377 PASTE (Graph, single graph); 31062 AC; or another key code
// outside 30000..30199 for the screen's key loop. start_key UP or DOWN: the choice was entered
// from the statistical graphs' choice with that key; it starts on the last (UP) or first (DOWN)
// graph, waits even for a single one, and UP on the first or DOWN on the last answers
// GRAPH_SELECT_LEFT_TOP or _BOTTOM. The entries' line styles are as before on every exit. In the
// statistics and spreadsheet screens ext_xmin of the view (the stored x, where the trace of the
// functions over the statistical graphs starts) becomes the x of column 192. The title is drawn
// whenever the offered graph blinks, except that of the sketch commands beside the table (graph
// kinds 2 and 3).
int graph_select_loop(GraphContext& ctx, GraphSelection& result, int32_t command,
                      int32_t title_command, int32_t start_key);

// What the blink of the offered graph swaps between: the screen with the graphs as drawn and the
// same with the offered graph in its highlight colour; the command whose title is drawn; the
// graphs whose labels are shown (the offered one, and the first of two once chosen, -1 none).
struct GraphBlinkState {
    GraphContext* ctx;
    bool highlighted;  // the highlighted screen is shown
    int32_t title;
    int offered;
    int first;
};
// One blink tick: shows the other of the two screens, the title of the command again (not for
// the sketch commands beside the table), the graph labels when the label band is on, and the
// function-key bar unless the menu is the base menu.
void graph_select_blink_swap(GraphBlinkState& state);

// Scans element `element` of entry `index` for a defined point: 0 when a point inside the view
// was found (its column and row given) or at least one defined point lies outside it; 1 when no
// point is defined (0 for MODIFY); -1 after an evaluation error (its box shown).
int graph_func_on_screen(int32_t& row, int32_t& column, GraphContext& ctx, int index, int element,
                         int32_t command);

// Draws all graphs of the table (graph_draw_all_funcs) with the label bits of the mode cleared
// and the pixels kept off the display (GRAPH_SCREEN_NO_DISPLAY), then puts both back: the
// graphs' point records are made anew for the view without showing anything. 0 or the drawing's
// error code (no box shown).
[[nodiscard]] int graph_redraw_funcs_plain(GraphContext& ctx);

// The highlight colour of a graph of colour c: c XOR 7, yellow (6) for black (0).
uint8_t graph_select_highlight(uint8_t colour);
