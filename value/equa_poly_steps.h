// Small list operations of the iterative polynomial root finder (equa_poly_iter.cpp), kept
// apart so each can be checked on its own: the reversal of a coefficient list, the mean of a
// root cluster, and the comparison polynomial of a cluster with its root bound.
// Lists are plain arrays of scalar values (real or complex numbers) owned by the caller.
// Each returns 0 or the error code of the first error value met; on an error the output holds
// an error value.
#pragma once

#include <cstdint>

#include "value/value.h"

// out[k] = in[count − 1 − k] for k = 0..count − 1 (highest power first turns into ascending
// order and back). in and out may not overlap unless they are the same list.
[[nodiscard]] uint16_t equa_poly_reverse(const CalcValue* in, int count, CalcValue* out);

// The mean of list[first] .. list[first + count − 1], with the tail noise of the division
// cleaned (op 44 on both parts). count ≥ 1.
[[nodiscard]] uint16_t equa_poly_cluster_mean(const CalcValue* list, int first, int count,
                                              CalcValue& mean);

// The comparison polynomial of the Taylor coefficients c_0..c_m at a cluster of m roots:
// t^m − Σ_{i<m} (|c_i| / |c_m|) t^i, ascending into out[0..m] (out[m] = 1, out[i] ≤ 0).
[[nodiscard]] uint16_t equa_poly_cauchy_poly(const CalcValue* taylor, int m, CalcValue* out);

// Fujiwara's bound of the moduli of the roots of the polynomial q of degree m (ascending):
// 2 · max over i < m of (|q_i| / |q_m|)^(1/(m − i)), with the constant term halved first.
[[nodiscard]] uint16_t equa_poly_root_bound(const CalcValue* q, int m, CalcValue& bound);
