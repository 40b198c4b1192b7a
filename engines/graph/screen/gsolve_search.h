// The graph-solving searches: the interval of a search, the pixel-step scan that finds a sign
// change or a near touch of zero, the Newton refinement with its safeguards and snaps (an exact
// 0, a value with 7 or 12 significant digits, the nearest integer), the extremum search and the
// closeness tests that keep a search from finding the same point twice.
//
// A search runs in one direction, given by the key that started it: RIGHT (30021) toward larger
// pixel columns, LEFT (30020) toward smaller ones; on a reversed x axis (or a negative T/θ pitch)
// the numbers then decrease, and every beyond, before and end test is taken in screen direction.
// Y= graphs are searched over x, polar graphs over θ with the value r.
//
// Not here: the screen, the cursor and the readouts (gsolve_run.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/screen/graph_select.h"

// The selection record of the searches: the first and second graph (table index, element).
using GraphSolveSel = GraphSelection;

// The answer of a search that found nothing (the "Not Found" error).
constexpr int GSOLVE_NOT_FOUND = 21;
// The error code that marks "no previous solution".
constexpr uint16_t GSOLVE_NONE = 3;

// What a search looks for: f(x) = 0 (ROOT), f1(x) - f2(x) = 0 (INTSECT), f(x) - value = 0
// (X-CAL, the entered value).
struct GsolveTarget {
    int32_t command;
    BcdNumber value;
};

// The end of the search interval in direction dir for the first graph (and for INTSECT the
// nearer of the two graphs' ends): the domain bound when the graph has one (kept inside the view
// for Y= graphs), else Xmax / Xmin (Y= graphs) or T/θ max / min. 0, or an evaluation error.
int gsolve_search_end(GraphContext& ctx, int32_t cmd, const GraphSolveSel& sel, int32_t dir,
                      BcdNumber& out);
// gsolve_search_end of the selection's second graph in direction LEFT.
int gsolve_second_start(BcdNumber& out, GraphContext& ctx, const GraphSolveSel& sel);

// The scan of one search from x (read as the start; written back as the lower end of the bracket
// where the solution was found, or the end of the interval when none). result holds the previous
// solution on entry (the error value GSOLVE_NONE for none) and the new one on success. 0 found,
// GSOLVE_NOT_FOUND, or an evaluation error code.
int gsolve_scan(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                int32_t dir, BcdNumber& x, BcdNumber& result);
// gsolve_scan for ROOT on the selection's second graph.
int gsolve_root_second(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                       int32_t dir, BcdNumber& x, BcdNumber& result);
// The extremum search of MAX (30241) or MIN (30242) on a Y= graph from x, in the same manner.
// 0, GSOLVE_NOT_FOUND or an evaluation error code.
int gsolve_extremum(GraphContext& ctx, const GraphSolveSel& sel, int32_t cmd, int32_t dir,
                    BcdNumber& x, BcdNumber& result);

// The refinement of a bracket that starts at prev_x: Newton from three starting points (prev_x,
// half a step and a step ahead); the first root strictly beyond the previous solution and not
// close to it is the result. 0, GSOLVE_NOT_FOUND or an evaluation error code.
int gsolve_refine(BcdNumber& result, GraphContext& ctx, const GraphSolveSel& sel, int32_t dir,
                  const BcdNumber& prev_x, const GsolveTarget& target);
// Newton's method from x inside [lo, hi] with its safeguards (halving restarts at undefined
// points, damping when there is no progress) and snaps; x receives the root. 0,
// GSOLVE_NOT_FOUND or an evaluation error code.
int gsolve_newton(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                  const BcdNumber& lo, const BcdNumber& hi, BcdNumber& x);
// x := 0 when the target is exactly 0 there: 0; another finite value -1; an undefined point
// GSOLVE_NOT_FOUND; or an evaluation error code.
int gsolve_zero_snap(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                     BcdNumber& x);
// x rounded to 7, then to 12 significant digits, taken when the target is exactly 0 there: 0;
// -1 when neither is; GSOLVE_NOT_FOUND at an undefined point; or an evaluation error code.
int gsolve_round_snap(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                      BcdNumber& x);
// value rounded with the count of number_round_digits plus one: digits + 1 significant digits.
void gsolve_round_digits(const BcdNumber& value, BcdNumber& out, int32_t digits);
// a close to b: |a - b| (relative to |a| unless a is 0) below 1e-6; false when a or b is an
// error value.
bool gsolve_close_rel(const BcdNumber& a, const BcdNumber& b);
// The same with the tolerance 0.01, or 10^(exponent of Xdot) when Xdot <= 0.01 (rough graphs).
bool gsolve_close_dot(const BcdNumber& a, const BcdNumber& b, const GraphContext& ctx);

// The mixed integral bounds: the kinds of a bound (a root of the first graph, a root of the
// second, an intersection) and the masks of gsolve_nearest_of_three (the search runs toward
// larger x: the smallest wins; toward smaller x: the largest).
constexpr int32_t GSOLVE_KIND_ROOT1 = 1;
constexpr int32_t GSOLVE_KIND_ROOT2 = 2;
constexpr int32_t GSOLVE_KIND_ISECT = 3;
constexpr int32_t GSOLVE_NEAREST_SMALLEST = 3;
constexpr int32_t GSOLVE_NEAREST_LARGEST = 5;
// The far marker a failed candidate gets beyond the search direction, so that it never wins:
// +2147483647 toward larger x, else -2147483648.
BcdNumber gsolve_far_marker(bool toward_larger);
// The nearest of the three candidates of the mixed bounds (the second graph's root, the
// intersection, the first graph's root): with GSOLVE_NEAREST_SMALLEST the smallest wins, with
// GSOLVE_NEAREST_LARGEST the largest. Ties prefer the first graph's root over the intersection
// and the intersection over the second graph's root; all three equal is the intersection.
// out and all three candidates receive the winner, kind_out its GSOLVE_KIND_*.
void gsolve_nearest_of_three(BcdNumber& r2, BcdNumber& isect, BcdNumber& out, BcdNumber& r1,
                             int32_t& kind_out, int32_t mask);
// The x range the domain parts of the selected graphs allow (an omitted bound is the lowest or
// highest number): both with domain parts, the larger start and the smaller end; only one, its
// domain; clamped to [Xmin, Xmax]. 1 with the range; 0 with Xmin and Xmax when neither graph has
// a domain part.
int gsolve_common_domain(const GraphContext& ctx, const GraphSolveSel& sel, BcdNumber& lo_out,
                         BcdNumber& hi_out);

// The value the search looks at, at x: ROOT f(x), INTSECT f1(x) - f2(x), X-CAL f(x) - value
// (polar graphs: r at θ = x). 0 with the value (an error value at an undefined point), or a hard
// evaluation error code.
int gsolve_target_at(const GsolveTarget& target, GraphContext& ctx, const GraphSolveSel& sel,
                     const BcdNumber& x, BcdNumber& out);
