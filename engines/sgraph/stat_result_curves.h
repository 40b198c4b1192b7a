// The density curves of the result graphs and the two critical values of a two-tailed 2-Sample F
// test. A curve reads its parameters from a block of consecutive numbers: the degrees of freedom
// (or σ and μ) followed by the normalising constant that the normaliser computed once per graph.
// The graph engine calls the native forms, which find the block in the function table's numbers
// from STAT_CURVE_PARAM_SLOT; the window computation and the readouts call the value forms
// directly. Calculator thread only.
#pragma once

#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"

// Index of the parameter block in GraphFuncTable::numbers (the slots before it hold the bounds
// of the table's entries).
constexpr uint32_t STAT_CURVE_PARAM_SLOT = 8;
constexpr int STAT_CURVE_PARAMS = 3;

// Student t: block {df, c = ln B(df/2, 1/2)}.
void stat_curve_t_norm(BcdNumber* block);
BcdNumber stat_curve_t_value(const BcdNumber& x, const BcdNumber* block);
// χ²: block {df, c = -(df/2)·ln 2 - ln Γ(df/2)}; 0 for x <= 0.
void stat_curve_chi_norm(BcdNumber* block);
BcdNumber stat_curve_chi_value(const BcdNumber& x, const BcdNumber* block);
// F: block {n, d, c = (n/2)·ln n + (d/2)·ln d - ln B(n/2, d/2)}; 0 for x <= 0.
void stat_curve_f_norm(BcdNumber* block);
BcdNumber stat_curve_f_value(const BcdNumber& x, const BcdNumber* block);
// Normal: block {σ, μ}, through the distribution library's density.
BcdNumber stat_curve_normal_value(const BcdNumber& x, const BcdNumber* block);
// The standard normal density.
BcdNumber stat_curve_std_normal_value(const BcdNumber& x);

// The native forms (the engine's callbacks).
int stat_curve_t(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);
int stat_curve_chi(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);
int stat_curve_f(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);
int stat_curve_normal(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);
int stat_curve_std_normal(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int n);

// The F quantile x with P(F(a, b) > x) = p: 1e99 for p = 1, 0 for p <= 1e-15; Paulson's
// approximation when a or b exceeds 30, else bisection on the incomplete beta function. 0 and x,
// or an error code (69 for a negative discriminant, 1 after AC).
[[nodiscard]] int stat_f_quantile(const BcdNumber& a, const BcdNumber& b, const BcdNumber& p,
                                  BcdNumber& x);
// The two critical values of sample sizes n1, n2 and p-value p, smaller first. 0 or the code.
[[nodiscard]] int stat_f_critical_pair(const BcdNumber& n1, const BcdNumber& n2, const BcdNumber& p,
                                       BcdNumber pair[2]);
// The normal quantile approximation z with upper tail P (69 when the series turns negative).
[[nodiscard]] int stat_normal_quantile_approx(const BcdNumber& p, BcdNumber& z);
