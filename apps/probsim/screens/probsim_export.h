// The export of the probability simulation's result table to the calculator's lists (key 17 on
// an experiment screen): one list per column, each column assigned to a list number 1..26 of the
// current list file, the list's sub-name set to the column's short name. Writes through the list
// item services of storage/list_items.h. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/probsim/model/probsim_state.h"

// The columns of the open experiment: the trial number first, then the row words.
int probsim_export_columns(const ProbSimState& s);
// The list sub-name of column i (at most 8 characters) into name (9 bytes).
void probsim_export_subname(const ProbSimState& s, int i, char* name);
// The main memory an export needs: columns x (rows + 3) x 12 bytes, rows = min(trials, 999).
uint32_t probsim_export_size(const ProbSimState& s);

// Writes every column into its list: 0, or the first failed write's answer (the lists written so
// far stay).
int probsim_export_write(ProbSimState& s);

// PROB_ANSWER_EXIT when left with EXIT or refused, PROB_ANSWER_CONFIRMED after a successful
// export, PROB_ANSWER_QUIT after QUIT confirmed.
int probsim_export_screen(ProbSimState& s);

// The "Select List No." popup: PROB_ANSWER_CONFIRMED with a number 1..26 in *number.
int probsim_ask_list_number(int32_t* number);
