// The sorted-position statistics of a real list: Q1, Med and Q3, each with or without a
// frequency list, and the frequency checks they share with the median-median regression.
// Callers: the STAT one-variable calculation and five-number summary (the quartiles and
// medians), the evaluator's Median( (the two medians), the median-median line (the frequency
// check). Every routine works on copies in temporary blocks, freed on every exit; the
// arguments are only read. Calculator thread.
//
// The quartile rule is the Q1Q3 type of the settings, read at each call: "Std" takes the
// medians of the lower and upper halves (the middle element left out for an odd count),
// "OnData" the data values at the sorted positions ⌈N/4⌉ and ⌈3N/4⌉. Frequencies that are all
// whole numbers 0..65535 count positions (the integer path); any other frequency makes every
// frequency a real weight (the weighted path).
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "value/value.h"

// Each answers 1 when out holds the statistic and 0 when it holds an error value: 9 more than
// 999 elements (or none), lengths that differ, or a weighted walk that found no position; 25 a
// complex list; 16 a negative frequency; 79 every frequency zero; 3 a weight of 10^10 or more
// or below 10^-9; 4 no work block; 1 Break; an error element's own code.
int lstat_list_q1(const CalcValue& data, CalcValue& out);
int lstat_list_q3(const CalcValue& data, CalcValue& out);
int lstat_list_q1_freq(const CalcValue& freq, const CalcValue& data, CalcValue& out);
int lstat_list_q3_freq(const CalcValue& freq, const CalcValue& data, CalcValue& out);
// Med: the middle element of the sorted list, or the mean of the two middle ones; the count's
// errors first (an error value passed on, 25 complex, 9 empty).
int lstat_list_median(const CalcValue& data, CalcValue& out);
// Med with frequencies: pairs whose frequency is exactly 0 are left out; none left is 79.
int lstat_list_median_freq(const CalcValue& data, CalcValue& out, const CalcValue& freq);

// Both lists real (else 25), equal non-zero counts (else 9), no frequency below zero (else 16):
// 1 with the sum of the frequencies in total, else 0 with the error value there.
int lstat_freq_sum_check(const CalcValue& data, BcdNumber& total, const CalcValue& freq);

// The class of a frequency check: LSTAT_FREQ_WEIGHTED, or the whole total N >= 0.
constexpr int32_t LSTAT_FREQ_WEIGHTED = -1;
// Checks count frequencies and copies them into copies (the two may be the same array). When
// every one is 0 or a whole number 1..65535, cls = their total N, and each copy carries its
// whole number, read back with lstat_freq_recorded. Otherwise cls = LSTAT_FREQ_WEIGHTED, the
// copies are the frequencies as they are and total their sum. 0, or the code that refuses
// them: 79 count 0, 1 Break, 16 a negative one, 3 an exponent outside -9..9, an error
// element's own code.
[[nodiscard]] uint16_t lstat_freq_check(int32_t& cls, size_t count, const BcdNumber* freqs,
                                        BcdNumber* copies, BcdNumber& total);
// The whole number recorded in a copy by lstat_freq_check (bytes 7 and 8, high byte first,
// digits that a whole number of at most five digits leaves zero).
int32_t lstat_freq_recorded(const BcdNumber& copy);
