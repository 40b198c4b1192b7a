// Graph solving (G-SOLVE): one solving command on the drawn graphs (ROOT, MAX, MIN, Y-ICEPT,
// INTSECT, Y-CAL, X-CAL and ∫dx), then a small loop of its own in which LEFT and RIGHT step to the
// next solution, X,θ,T asks X-CAL or Y-CAL again, and EXE stores the point.
// ∫dx lets the trace cursor choose the two bounds, then shows the integral with its area shaded.
//
// Not here: the searches (gsolve_search.h), the choice of the graph (graph_select.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/screen/gsolve_search.h"

// The bounds of the sectors of an integral with ROOT or INTSECT bounds: from the fixed lower bound
// to the current point, every solution passed, in increasing x (decreasing on a reversed axis).
constexpr int GSOLVE_MAX_BOUNDS = 20;
struct IntegralBoundList {
    BcdNumber bounds[GSOLVE_MAX_BOUNDS];
    int32_t count;
};
// The error of a 21st bound ("Too Many Sectors").
constexpr int GSOLVE_TOO_MANY_SECTORS = 86;

// The list after the cursor moved (key LEFT or RIGHT) to x, the fixed bound being ext_xmin of
// the view: x at the fixed bound leaves it alone; crossing it starts anew from it; moving away
// adds x at that end, moving back removes the last bound at that end. 0, or
// GSOLVE_TOO_MANY_SECTORS (the list unchanged).
int gsolve_bound_list_update(const BcdNumber& x, IntegralBoundList& list, const GraphContext& ctx,
                             int32_t key);

// The list for a bound typed at x in the mixed bounds (command KEY_CMD_SOLVE_ROOT for the roots of
// one graph, KEY_CMD_SOLVE_INTEGRAL_MIXED for the roots and intersections of two): the fixed bound,
// every solution the searches find between it and x, and x. 0; GSOLVE_TOO_MANY_SECTORS or a
// search's evaluation error with the list as it was.
int gsolve_bound_list_fill(const GraphSolveSel& sel, int32_t command, GraphContext& ctx,
                           IntegralBoundList& list, const BcdNumber& x);

// The area between entry `index` and the x axis (or between the selection's two graphs) from the
// context's lower to its upper integral bound (put in increasing order first), shaded in the
// graph's colour; the shaded entry is drawn in line style `style` (GRAPH_STYLE_NOTHING: no
// line). 0, or after the error box -11 (-14 in Zurevoz Azod).
int gsolve_shade_one(GraphContext& ctx, int index, int style);
int gsolve_shade_between(GraphContext& ctx, const GraphSolveSel& sel, int style);
// The second EXE of ∫dx with ROOT bounds (one graph) or INTSECT bounds (two graphs: the first
// less the second): the areas of the sectors of the list summed into area, the context's upper
// bound := x, the area from the lower bound shaded and its integral computed into value. 0;
// 76 with one bound only or equal bounds; an integration's error code (no box shown yet); or the
// screen's result of a failed shading (its box shown).
int gsolve_integral_roots(GraphContext& ctx, const GraphSolveSel& sel, IntegralBoundList& list,
                          const BcdNumber& x, BcdNumber& value, BcdNumber& area);
int gsolve_integral_isect(GraphContext& ctx, const GraphSolveSel& sel, IntegralBoundList& list,
                          const BcdNumber& x, BcdNumber& value, BcdNumber& area);

// The readouts of a result: with the label band on, the label of the first graph (for INTSECT of
// both, one line each); with the coordinate readout on, the point's coordinates (none for ∫dx),
// and for MAX and MIN with the derivative setting also "dY/dX=0".
void gsolve_readout(const GraphReadout& readout, int32_t command, const GraphSolveSel& sel,
                    GraphContext& ctx);
// The same for a point on the selection's second graph (a root of it in the mixed bounds).
void gsolve_readout_second(const GraphSolveSel& sel, int32_t command, const GraphReadout& readout,
                           GraphContext& ctx);

// Runs a solving command (30240..30247, 30262 and 30263) on the graph screen. Answers for the
// screen's key loop: -1 QUIT, -2 EXIT (also a cancelled value entry, or an evaluation error of the
// selection), -6 go on (nothing qualifies; in Zurevoz Azod also after an error),
// -11 after an error box (" Not Found" when the first search finds nothing), -13 AC, -14 the
// V-Window or SETUP changed, 377 PASTE, or a command key for the loop to run.
int graph_solve_run(GraphContext& ctx, int32_t command);

// The integral of entry `index` between a and b (either order): 0 for equal bounds, else the
// numeric integration of its expression in X. With draw, the area between the graph and the x
// axis is shaded in the entry's colour and the integral read out with the bounds (labels "a="
// and "b=" with ab_labels, else "LOWER=" and "UPPER="). 0 with the value, or the error code
// (the drawing's error, or the integration's; a failed integration resets the graph's work
// records, its stored points and recorded commands).
int gsolve_integrate_show(BcdNumber& value, const BcdNumber& a, const BcdNumber& b,
                          GraphContext& ctx, int index, int draw, int ab_labels);
// The running readout while the upper bound of ∫dx is chosen: the bounds as "a=" and "b=", the
// integral of entry `index` from a to b ("ERROR" when it cannot be computed) and "Y=" y at the
// right. 0, or 1 after a Break.
int gsolve_integral_with_value(GraphContext& ctx, int index, const BcdNumber& a, const BcdNumber& b,
                               const BcdNumber& y);
