// Prepared forms of the graph texts: a graph function is evaluated at hundreds of points per
// drawing, in tables, trace and graph solving, and parsing its text again at every point is most
// of that work. The evaluator's prepared forms (eval/eval_prepared.h) record the first successful
// evaluation of a text and replay it at later points with exactly the bytes a new parse gives;
// this module keeps those forms across the evaluations of the graph engine, found again by the
// text itself, so that nothing needs to tell it when a function is edited.
//
// Not here: what the engine does with the value (graph_eval.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// Evaluates the expression at cursor as eval_at_cursor_opts(token, cursor, out, 1, flags) does
// (the first token read at cursor, cursor and token left where the expression stopped), through
// the prepared form of the same text under the same evaluation state when there is one. 1 on
// success, 0 with the error value in out.
[[nodiscard]] int graph_prepared_eval(uint8_t* token, const uint8_t*& cursor, CalcValue& out,
                                      uint32_t flags);

// Tests and benchmarks: off, every evaluation parses its text (the road the prepared forms are
// checked against); on by default. The forms kept so far stay, unused while off.
void graph_prepared_set_enabled(bool on);
