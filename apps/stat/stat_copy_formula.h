// COPY of the LinearReg tTest result screen: the regression line b·X + a stored into a graph
// function the user picks from the graph-function list. The list belongs to the Graph
// application, which the STAT application cannot call; the application manager installs the
// picker at start-up. Calculator thread only.
#pragma once

#include "number/number_forms.h"

// The picker: -1 after QUIT, -2 otherwise (stored, or left with EXIT).
using StatCopyFormula = int (*)(const BcdNumber& a, const BcdNumber& b);

void stat_set_copy_formula(StatCopyFormula pick);
// Runs the installed picker; -2 when none is installed.
int stat_copy_formula_pick(const BcdNumber& a, const BcdNumber& b);
