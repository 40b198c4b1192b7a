// The answer memories after a calculation: a number goes to Ans, a list to List Ans, a matrix
// to Mat Ans (and Vct Ans when it has one row or one column). Both faces of the calculation
// application store every result here. Calculator thread only.
#pragma once

#include "number/calc_value.h"

// Stores the value as the answer. 1 stored (an error value is not stored and gives 1); 0 when
// memory is short: the partial answer item is deleted and value becomes error 4. The value
// itself (and its block) is left to the caller.
int linedoc_store_list_value(CalcValue& value);
