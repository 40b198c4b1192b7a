// The mode of a data list and the work lists of a normal probability plot, on lists named by
// number as the statistics application keeps them (List 1..26 of the current list file, 0 the
// list "0LIST0", data lists from 100 on the temporary lists of statlib/stat_lists.h; the work
// lists of the scores are "STAT" lists by their own number). Callers: the one-variable
// calculation's mode step, and the statistical graph of type NPPlot. Calculator thread; both
// arm break checking and answer Break (1) when AC/ON is pressed.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/value.h"

// The modes of List d, each element counted as often as List f says (f = 0: once). The modes,
// ascending, become "0LIST0"; record = the highest frequency (a real number). 0, or the code:
// 77 a list missing or empty, 25 a complex list, 9 lengths that differ, 79 frequencies that sum
// to 0, 4 no memory, 1 Break, an arithmetic error's code. On every failure but a failed sum of
// two equal values' frequencies, record holds the error value of the code.
uint16_t lstat_mode(CalcValue& record, int data_list, int freq_list);

// STAT<w> = the data of List d sorted ascending, STAT<s> = the standard normal quantile of the
// plotting position (2i − 1)/(2n) of each rank. 0 or the code: 25 a list that is not real (or
// missing), 4, 1, an arithmetic error's code.
uint16_t lstat_normal_scores(int work_list, int data_list, int score_list);
// out = (2i − 1)/(2n) (exact where the division makes it so). 0, the code of an error value in
// out, or 1 when the break key was pressed.
uint16_t lstat_plot_position(BcdNumber& out, int32_t n, int32_t i);
// z with Φ(z) = p for 0 <= p <= 1 (3 outside, the error value in out). 0 or the code.
uint16_t lstat_normal_quantile(BcdNumber& out, const BcdNumber& p);
// The polynomial approximation in y = −ln(4pq) for q = 1 − p; 1 when the break key was pressed
// before it started, else 0 (an arithmetic failure leaves its error value in out).
int lstat_normal_quantile_series(const BcdNumber& q, const BcdNumber& p, BcdNumber& out);
