// The COPY of the LinearReg tTest result screen (stat_copy_formula.h): the graph-function list
// of the graph engine, in the page of the input mode, from which the user picks the function
// that receives b·X + a. Calculator thread only.
#pragma once

#include "number/number_forms.h"

// The list with the cursor on function 1: UP and DOWN move, EXIT leaves (-2), QUIT answers -1,
// EXE stores the line into the function under the cursor (its error box shown on a failure)
// and answers -2.
int stat_formula_copy_run(const BcdNumber& a, const BcdNumber& b);
// The text of b, X, "+" and the text of a (in natural form while the input mode is natural)
// stored into function n: 0 or the error code.
[[nodiscard]] int stat_copy_formula_store(const BcdNumber& a, int n, const BcdNumber& b);
