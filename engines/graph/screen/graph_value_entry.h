// The value entry of the cursor loops: a typed character opens a popup that asks for the value of
// the graph's variable ("   X:" for Y= graphs, "   Y:" for X= graphs, "   T:" for parametric and
// the θ prompt for polar ones; the integral bounds and X-CAL have their own lines), checks it
// against the graph's range and answers it. A value that fails a check shows its error box and
// is asked for again; an invalid value is never answered.
//
// Not here: moving the cursor to the value (the loops). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/screen/graph_select.h"
#include "number/number_forms.h"

// Whether a key starts a value entry: the digits, the letters, the code 0x7F50 and the
// calculator codes 15, 40, 41, 46, 129-131, 133-135, 137, 139, 145-147, 149, 150, 153, 155, 165,
// 168, 169, 181, 184, 185, 205, 206 and 208.
bool sgraph_is_input_char(int32_t character);

// Entry `index` of the context's table, the first key (0: none, the line starts empty; a
// character when first_is_char), the command it serves. 0 with the value in out; -2 cancelled
// (EXIT, QUIT, AC on an empty line, or a first key the line refuses); -6 when the entry does not
// apply: purpose 369, a graph kind without a value entry, a first key that is no character
// sgraph_is_input_char accepts, or in Conics the curves numbered 5, 6, 7 and 23.
// The recursion table's graph (type 2308) takes an n ("   n:"): out is the row of the table
// matrix whose first column holds it (a negative n or one not in the table: error 16; not an
// integer: 64; the entry is read again).
// The integral bounds (purposes 380 lower, 381 upper) must also leave the graph defined, with a
// y that is a number.
int gsolve_value_entry(GraphContext& ctx, int index, KeyCode first_key, int first_is_char,
                       int32_t purpose, BcdNumber& out);
// The same for the two graphs of a selection (an integral between two graphs): the value must
// pass the checks of both; the prompt follows the first.
int gsolve_value_entry_pair(GraphContext& ctx, const GraphSelection& sel, KeyCode first_key,
                            int first_is_char, int32_t purpose, BcdNumber& out);

// 0 when the value lies inside the entry's domain part (Y= and X= graphs) and the range of its
// variable (the view's x range for Y= graphs, its y range for X= graphs, the T/θ range, narrowed
// by a domain, for parametric and polar ones), else 0x3000.
uint16_t graph_func_domain_test(const BcdNumber& value, GraphContext& ctx, int index);
// The range of a parametric or polar entry's variable: its domain part when both bounds are
// written, else the view's T/θ range; value, when not null, is clamped into it (the range may run
// either way). 1 when the domain part gave the range, else 0.
int graph_func_domain_range(const GraphContext& ctx, BcdNumber* value, BcdNumber& start,
                            BcdNumber& end, int index);
// A Y= entry's x kept inside its domain part (written from its low end; an omitted bound does
// not limit), its column recomputed; at the left or right edge column an x beyond the view keeps
// to the view: Xmin (Xmax with a reversed x axis) on one side, the edge column's x on the other.
// 0; -1 for an entry without a domain part or with one wholly outside the view (x and column
// unchanged).
int graph_func_clamp_to_domain(BcdNumber& x, int32_t& column, GraphContext& ctx, int index);
// The same for an X= entry and rows: y kept inside the domain part, its row recomputed; at the
// top row 3 or the bottom row 189 a y below the view's lower y bound becomes that bound and a y
// above the upper bound becomes the y of the edge row. 0; -1 for an entry that is no X= graph
// or has no domain part, or one wholly outside the view (y and row unchanged).
int graph_func_clamp_to_domain_x(BcdNumber& y, int32_t& row, GraphContext& ctx, int index);
