// DrawDyna of programs: the Vave Durar animation of the functions selected for it, built and played
// on the graph screen with the conditions of "COND" (storage/graph/dyna_cond.h).
//
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// Scans the selected functions for the coefficient letter (D Var becomes the first letter met
// when the selected functions do not use it), makes "COND" when missing, sets the speed to
// Normal and the Dynamic Type to Stop, and plays the frames until their ten passes end. 1 when
// drawn (flag 0); 0 with the error value in result: 20 (No Variable) when the selected functions
// hold no letter, 69 (Invalid Setting) when none is selected or the range is wrong, 4, 85, 1
// (Break: AC stopped the play; the graph work records are discarded), or a drawing error.
int dyna_prog_draw(const GraphProfile& profile, int32_t& flag, CalcValue& result);

// The statement after its checks: "GRPMODE" made when missing, dyna_prog_draw into out, and
// graph mode 11 (a plain graph screen) once drawn. 1, or 0 with the error value in result.
int graph_prog_dyna_command(const GraphProfile& profile, CalcValue& result, int32_t& out);
