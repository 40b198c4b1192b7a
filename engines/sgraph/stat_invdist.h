// The inverse-search warning of the discrete distributions: when the last inverse calculation
// found another count for the area lowered by one unit in its last digit
// (dist_inv_second_result), a WARNING box shows the area, both counts and that unit. The
// calculation screen's one-statement lines and the statistics screens show it after an
// inverse calculation. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"

// out := prefix followed by the value as a 13-character cell (fmt_real_cell13) without its
// leading blanks, padded with blanks to 13 characters; an error value gives "ERROR". out needs
// room for the prefix, 13 characters and the terminator.
void stat_value_line_text(const CalcValue& value, const char* prefix, char* out);
// Shows the four lines " Area:", " xInv:", "Area-", "*xInv:" in a WARNING box closed with
// EXIT when an inverse calculation left a second result: 1; 0 (nothing shown) otherwise.
int stat_invdist_result_print();
