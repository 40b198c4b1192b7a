// One-variable sums and moments of a data list, with or without a frequency list, and the sums
// of products of two lists: what the STAT one-variable calculation keeps (n, x̄, Σx, Σx², σx,
// sx), the evaluator's StdDev(, StdDev_σ(, Variance( and Variance_σ²( read (sx, σx, s², σ²),
// and the two-variable calculation's Σxy. Two passes: the sums, then the squared deviations
// from the mean. Every result slot is a stored number that may hold an error value. Callers
// clear the exact-result flag around lstat_mean_sd and lstat_list_variance (the call form
// lstat_list_variance_call does it itself). Calculator thread; break checking is armed here.
#pragma once

#include "number/number_forms.h"
#include "value/value.h"

// Without frequencies. A complex list writes 25, an empty list or one of more than 999 elements
// 9, a break 1, into n, mean, Σx, Σx², σx and sx and answers 0. Otherwise 1 with every result
// (σ² and s² too); a value that could not be formed holds its error: an error in Σx goes into
// mean, one in Σx² into σx, sx, σ² and s²; a single element has sx and s² error 79.
int lstat_mean_sd(BcdNumber& mean, BcdNumber& sum, BcdNumber& sx, const CalcValue& data,
                  BcdNumber& n, BcdNumber& sum_squares, BcdNumber& sigma_x, BcdNumber& pop_var,
                  BcdNumber& sample_var);

// With a frequency list of the same length: n = Σf, Σx = Σxf, Σx² = Σx²f. Complex lists 25,
// counts that differ or lie outside 1..999 9, a negative frequency 16, a break 1: into the six
// slots, answer 0. All frequencies 0: 79 in every slot, n then 0, answer 1. A total of 1 or
// less has sx and s² error 79 (answer 1).
int lstat_list_variance(const CalcValue& freq, BcdNumber& sum_squares, const CalcValue& data,
                        BcdNumber& n, BcdNumber& mean, BcdNumber& sum, BcdNumber& sigma_x,
                        BcdNumber& pop_var, BcdNumber& sx, BcdNumber& sample_var);
// lstat_list_variance with the exact-result flag cleared for its duration, σ² and s² dropped.
int lstat_list_variance_call(const CalcValue& freq, BcdNumber& sum, BcdNumber& n, BcdNumber& mean,
                             const CalcValue& data, BcdNumber& sum_squares, BcdNumber& sigma_x,
                             BcdNumber& sx);
// The error value of code in the six one-variable slots.
void lstat_results_set_error(BcdNumber& sx, BcdNumber& sigma_x, BcdNumber& sum_squares,
                             BcdNumber& sum, uint16_t code, BcdNumber& n, BcdNumber& mean);

// Σxy of two real lists of the same count (else 9). 1 with the sum, 0 with an error value (the
// arithmetic's, or 1 Break).
int lstat_sum_xy(const CalcValue& y, BcdNumber& result, const CalcValue& x);
// Σxyf with a frequency list of the same count (else 9): a zero total 79, a negative frequency
// 16.
int lstat_sum_xy_freq(const CalcValue& x, const CalcValue& y, BcdNumber& result,
                      const CalcValue& freq);
