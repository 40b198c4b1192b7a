// The regression workers of the statistical graphs and regression commands, by StatGraph type:
//
//   9  y = a·x + b              lstat_regression_poly, degree 1     a, b, 0, 0, 0, r, r²
//   25 y = a + b·x              the same; the caller exchanges a and b
//   10 median-median line       lstat_regression_medmed             a, b, x1, y1, x2, y2, x3, y3
//   11 y = a·x² + b·x + c       lstat_regression_poly, degree 2     a, b, c, 0, 0, 0, 0
//   12 cubic, 13 quartic        lstat_regression_poly, degree 3, 4  the coefficients, then 0s
//   14 y = a + b·ln x           lstat_regression_log                a, b, 0, 0, 0, r, r²
//   15 y = a·e^(b·x)            lstat_regression_exp                the same
//   16 y = a·x^b                lstat_regression_power              the same
//   26 y = a·b^x                lstat_regression_exp_ab             the same
//   17 y = a·sin(b·x + c) + d   lstat_regression_sin                a, b, c, d
//   18 y = c/(1 + a·e^(−b·x))   lstat_regression_logistic           a, b, c, 0, 0, 0, 0
//
// The contract all workers share. The caller (the statistics application) passes real list
// values and has already refused missing, complex and unequal lists; each worker repeats its
// own checks. A worker answers 1 with a new real list (a fresh temporary block, the caller's to
// unpack with lstat_free_work) in out, or something else with an error value in out, whose
// code the caller reports. r and r² of the straight-line models are those of the line in the
// transformed coordinates. Types 17 and 18 take no frequency list. The caller clears the
// exact-result flag around every call. Every worker arms break checking and answers Break (1)
// when AC/ON is pressed. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/value.h"

// Polynomial of degree 1..4 by least squares, weighted by freq (null: weight 1 each). Lengths
// that differ 9; n <= degree or too few positive frequencies 79; all x equal (degrees 2..4) 3;
// a negative frequency 16; a singular system the solver's code, with 70 reported as 69.
int lstat_regression_poly(const CalcValue& y, int degree, const CalcValue& x, const CalcValue* freq,
                          CalcValue& out);
// The median-median line; complex lists 25, lengths 9, fewer than 3 points (after dropping zero
// frequencies) or a group that would be empty 79, the frequency check's codes.
int lstat_regression_medmed(CalcValue& out, const CalcValue& x, const CalcValue& y,
                            const CalcValue* freq);
// The models that are straight lines after taking logarithms: a zero that is transformed 3, a
// negative one 17, a single point 79, the linear core's failures.
int lstat_regression_log(const CalcValue* freq, const CalcValue& y, CalcValue& out,
                         const CalcValue& x);
int lstat_regression_exp(const CalcValue* freq, const CalcValue& y, CalcValue& out,
                         const CalcValue& x);
int lstat_regression_power(const CalcValue* freq, const CalcValue& y, CalcValue& out,
                           const CalcValue& x);
int lstat_regression_exp_ab(const CalcValue* freq, const CalcValue& y, CalcValue& out,
                            const CalcValue& x);
// The sinusoid (angles in radians whatever the setting): fewer than 4 points or 4 distinct x
// values 79; a gradient search that stalls 3; the linear solver's failures.
int lstat_regression_sin(const CalcValue& y, const CalcValue& x, CalcValue& out);
// Steps of the sinusoid, on the n sorted x values. The spacing h = x2 − x1 when every gap
// differs from it by at most 5E-13·h (the C and S lists are then cleared), else 0; answers 1
// on Break, else 0.
int lstat_sin_spacing(const BcdNumber* x, int32_t n, BcdNumber& h, BcdNumber* c, BcdNumber* s);
// The start of the frequency search: the count of sign changes k of y − ȳ along the data
// (zero differences skipped), b0 = k·π/R and step = 0.25·π/R with R the x range. 0, or the
// code of a failure.
uint16_t lstat_sin_start(const BcdNumber* x, int32_t& crossings, const CalcValue& y_sorted,
                         BcdNumber& b0, BcdNumber& step, int32_t n);
// C_i = cos(b·x_i) and S_i = sin(b·x_i) in radians; with a spacing h other than 0 only the
// first pair directly and every next one by the rotation through b·h.
void lstat_sin_cos_lists(BcdNumber* s, const BcdNumber* x, BcdNumber* c, const BcdNumber& b,
                         const BcdNumber& h, int32_t n);
// The logistic curve: n <= 2 or fewer than 3 runs of equal x 79; no convergence, a <= 0 or an
// arithmetic failure in the fit 3.
int lstat_regression_logistic(const CalcValue& x, CalcValue& out, const CalcValue& y);

// The weighted straight line y = a·x + b, the shared core of the linear, logarithmic,
// exponential and power models: 1 with the list a, b, 0, 0, 0, r, r² in result, 0 with an error
// value there (16 a negative frequency, 79 fewer than two used points, 4, 1, the arithmetic's;
// Cxx·Cyy below zero 3). An |r| or r² above 1.0000000004 becomes error 3 in its element only.
int lstat_linreg_weighted(const CalcValue* freq, const CalcValue& y, const CalcValue& x,
                          CalcValue& result);

// The caller's unpacking step: when out holds a list, each element goes into values in order
// (a complex element as Non-Real ERROR) and the list's block is freed; an error value in out
// does nothing. values must have room for the list's count.
void lstat_free_work(BcdNumber* values, CalcValue& out);
// 1 with the largest and smallest element of a real list (one element gives it twice); 0 with
// nothing written for a complex list, with Break in both when AC/ON is pressed, with the
// offending element in both when a comparison fails.
int lstat_list_max_min(const CalcValue& list, BcdNumber& largest, BcdNumber& smallest);
// out = x^k for k = 1..8 by a fixed chain of products, answer 1; any other k copies x, answer 0.
int lstat_power_of(const BcdNumber& x, BcdNumber& out, int k);

// The medians of the median-median line over sorted values[first..end-1]: the plain one (the
// middle value, or (v_m + v_m+1)·0.5), and the weighted one, which answers 0 with the median in
// out, 4 for an empty range, 1 Break.
BcdNumber lstat_run_median(int32_t first, const BcdNumber* values, int32_t end);
uint16_t lstat_run_median_weighted(const BcdNumber* weights, BcdNumber& out,
                                   const BcdNumber* values, int32_t first, int32_t end);
// (a + b)·0.5: the median of an even number of values.
BcdNumber lstat_mean_of_pair(const BcdNumber& a, const BcdNumber& b);

// The runs of equal values around index n of sorted values, equality meaning the same sign,
// exponent and 15 digits of the plain-decimal forms (guard digits ignored). Each answers 0, 1
// on Break, or 79 (Not Enough Elements) where a run may not reach that end.
// The largest index below n whose value differs from values[n]; when there is none, -1 with
// flag 1, else 79.
[[nodiscard]] uint16_t lstat_run_start_below(int32_t& index, int32_t n, const BcdNumber* values,
                                             int32_t flag);
// The smallest index above n (of count values) whose value differs from values[n]; when there
// is none, 79 with flag 1, else count.
[[nodiscard]] uint16_t lstat_run_end_above(int32_t n, const BcdNumber* values, int32_t& index,
                                           int32_t flag, int32_t count);
// The same over entries with whole counts: the count of every equal entry passed (values[n]
// itself not included) is added to total.
[[nodiscard]] uint16_t lstat_run_start_below_counted(int32_t& index, int32_t n,
                                                     const BcdNumber* values, const int32_t* counts,
                                                     int64_t& total, int32_t flag);
[[nodiscard]] uint16_t lstat_run_end_above_counted(int32_t n, const BcdNumber* values,
                                                   const int32_t* counts, int64_t& total,
                                                   int32_t& index, int32_t flag, int32_t count);
