// Drawing all graphs of a context's function table onto the planes: the one call that every
// graph screen, zoom, program command and MODIFY makes. It refreshes and prepares the table,
// takes the per-graph work array from the calculator heap, applies the pass-wide style overrides
// of the fill and draw-type settings, runs one of the two dispatchers (all graphs of a kind
// together, sample by sample, with Simul Graph on; one graph after another otherwise), records
// the drawn points for trace and shows the result on the display (one transfer per frame while
// drawing and one at the end). Also the measuring pass of automatic zoom, and the function label.
//
// Results: 0, 1 (Break: AC was pressed; what was drawn stays), 2, 4 (no memory for the work
// array, or the point store is full), 7, 9, 28 (too many T/θ steps), 43, 76, or a hard evaluation
// error. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

[[nodiscard]] int graph_draw_all_funcs(GraphContext& ctx);

// The dispatchers: graph kind by graph kind, every graph of a kind sample by sample
// (simultaneous), or every graph completely in table order (sequential).
[[nodiscard]] int graph_draw_simul(GraphContext& ctx);
[[nodiscard]] int graph_draw_sequential(GraphContext& ctx);
[[nodiscard]] int graph_draw_simul_yfuncs(GraphContext& ctx);
[[nodiscard]] int graph_draw_simul_xfuncs(GraphContext& ctx);
[[nodiscard]] int graph_draw_simul_table(GraphContext& ctx);
[[nodiscard]] int graph_draw_simul_tparam(GraphContext& ctx);

// The label of entry n on text line `line` (1..8): its name, number, relation and expression,
// cut to 21 columns (32 with wide). Answers 0.
int graph_draw_labels(int n, GraphContext& ctx, int line, int wide);
// The label of a Conics curve (a native entry whose number is its form code) is the form's
// equation, which the Conics application draws through the context's conic handlers.
// Writes the point run of every recorded entry into its work record ("GRPPNT"i+1).
void graph_point_runs_save(GraphContext& ctx);
// The other way: entries 0..29, up to the last in use, take their runs from "GRPPNT"1..30
// (zeros for a missing record, and for a record that points outside the point store).
void graph_grppnt_load(GraphFuncTable& table);
// 1 when the expression is only a number (digits, the point, the exponent mark, signs, the four
// operators and the fraction mark).
int graph_expr_is_number(const uint8_t* text);
// The colour of element k (from 1) of entry n.
uint8_t graph_element_colour(const GraphFuncEntry& e, int element);
// The number of graphs entry n stands for (list elements or parameter values; 1 for a plain
// entry).
int graph_element_count(const GraphFuncEntry& e);
