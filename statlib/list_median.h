// The median of a real list, plain or with a frequency list (the evaluator's Median( and the
// statistics calculations). Both work on copies of the elements in temporary blocks that they
// free on every exit; the arguments are only read. Each answers 1 with the median in out, 0 with
// an error value there.
#pragma once

#include "value/value.h"

// Med: the middle element of the sorted list, or the mean of the two middle ones. The count's
// errors (an error value passed on, 25 complex, 9 empty), 4 without a work block, 1 Break.
int lstat_list_median(const CalcValue& data, CalcValue& out);
// Med with frequencies: pairs whose frequency is exactly 0 are left out. Whole frequencies of 1
// to 65535 count their elements; any other frequency makes every frequency a weight. Errors:
// 9 lengths that differ, 25 a complex list, 79 no frequency above 0, 16 a negative frequency,
// 3 a weight of 10^10 or more or below 10^-9, an error element's own code, 4, 1.
int lstat_list_median_freq(const CalcValue& data, CalcValue& out, const CalcValue& freq);
