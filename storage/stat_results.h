// The statistics result variables as the evaluator reads them: one value of the results that the
// last statistics calculation kept, by result number. Not here: storing results (the statistics
// calculations) and the list of modes.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// The result of that number (1..79) into out: 0, or -2 when no calculation kept it.
int item_stat_result_get(int number, BcdNumber& out);
