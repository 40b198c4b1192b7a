// List statistics on values: the reductions Sum and Prod, the means Mean( (plain and with
// frequencies), the running sums Cuml, the shares Percent, and the element count that Percent
// and the means check their list with. The running value of each
// reduction loses its round-off tail after every step. Each routine answers 1 when its result
// slot holds a result and 0 when it holds an error value; an argument that is itself an error
// value is copied into the result slot. List results take a new temporary block; the argument
// list is never written or freed.
#pragma once

#include "number/number_forms.h"
#include "value/value.h"

// Σx of a list (complex for a complex list); 0 for an empty list.
int lstat_list_sum(const CalcValue& list, CalcValue& out);
// Πx of a list (complex for a complex list); 1 for an empty list.
int lstat_list_prod(CalcValue& out, const CalcValue& list);
// The list of running sums, complex storage for a complex list; error 4 without a block.
int lstat_list_cuml(CalcValue& out, const CalcValue& list);
// The list of 100·x / Σx of a real list; sum receives Σx. A complex list gives 25, an empty one
// 9, a negative element 16 (each in both slots); a zero sum fails with the division's error.
int lstat_list_percent(const CalcValue& list, CalcValue& sum, CalcValue& out);
// Σx / n of a real list, its round-off tail removed; the count's errors (25, 9) first.
int lstat_list_mean(CalcValue& out, const CalcValue& list);
// Σ(x·f) / Σf of a real data list and a frequency list of the same length (else 9); a negative
// frequency 16; a zero total gives the division's error.
int lstat_list_mean_freq(const CalcValue& freq, CalcValue& out, const CalcValue& data);
// The element count of a real, non-empty list as a number; complex list 25, empty list 9.
int lstat_list_count_value(CalcValue& count, const CalcValue& list);

// Σx of a real list without tail removal (the statistics routines' plain sum): an error value
// is copied, a complex list gives 25, an empty list 0; 0 when the sum is an error value.
int lstat_list_sum_real(BcdNumber& sum, const CalcValue& list);
// The plain sum divided by the count: the checks of lstat_list_sum_real, an empty list 9.
int lstat_list_mean_real(BcdNumber& mean, const CalcValue& list);
