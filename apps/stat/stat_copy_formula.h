// COPY of the LinearReg tTest result screen: the regression line b·X + a stored into a graph
// function the user picks from the graph-function list (the graph engine's list, shown by
// stat_formula_copy_run, stat_formula_copy.h). Calculator thread only.
#pragma once

#include "number/number_forms.h"

// The picker: -1 after QUIT, -2 otherwise (stored, or left with EXIT).
int stat_copy_formula_pick(const BcdNumber& a, const BcdNumber& b);
