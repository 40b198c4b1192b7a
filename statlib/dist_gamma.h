// The gamma and beta functions beneath the Student-t, chi-square, F, binomial and Poisson
// routines: ln Γ, two forms of ln B, the regularized incomplete beta function and the
// regularized incomplete gamma functions with their series and continued fraction. The STAT
// graphs also draw the chi-square, t and F curves with dist_lgamma, dist_log_beta_half and
// dist_log_beta. All work on working numbers and leave an error value in their result when a
// step fails; each returns the error code held in its (first) result, 0 for a number.
//
// The loops are bounded (500 passes of the beta fraction and of the gamma series, 100 of the
// gamma fraction); only dist_inc_beta polls the break key.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// out = ln Γ(x) by a Lanczos sum (g = 9, ten terms). x = 0 gives the division's error; a
// negative x gives error 16 (the sum is not valid there).
uint16_t dist_lgamma(const BcdWorkNumber& x, BcdWorkNumber& out);
// out = ln B(x, 1/2) = ln Γ(x) + ln √π - ln Γ(x + 1/2): -ln x for 2x <= 1E-15, an asymptotic
// series for 2x > 30, the difference of two ln Γ otherwise.
uint16_t dist_log_beta_half(const BcdWorkNumber& x, BcdWorkNumber& out);
// out = ln B(a, b); through dist_log_beta_half when either is 0.5.
uint16_t dist_log_beta(const BcdWorkNumber& a, const BcdWorkNumber& b, BcdWorkNumber& out);
// out1 = I_x(a, b), the regularized incomplete beta function, and out2 = 1 - I_x(a, b), by the
// classic continued fraction on whichever side converges. y must be 1 - x, supplied by the
// caller so that neither loses digits. a or b <= 0, x or y outside 0..1: 16; x + y off 1 by more
// than 1.5E-13, or an overflowing recurrence: 3; AC/ON: 1. The error also stands in out1.
uint16_t dist_inc_beta(const BcdWorkNumber& x, const BcdWorkNumber& y, const BcdWorkNumber& a,
                       const BcdWorkNumber& b, BcdWorkNumber& out1, BcdWorkNumber& out2);
// out = P(a, x), the regularized lower incomplete gamma function, and Q(a, x) = 1 - P(a, x):
// the series for x < a + 1, the continued fraction otherwise.
uint16_t dist_gamma_lower(const BcdWorkNumber& a, const BcdWorkNumber& x, BcdWorkNumber& out);
uint16_t dist_gamma_upper(const BcdWorkNumber& a, const BcdWorkNumber& x, BcdWorkNumber& out);
// The series Σ xⁿ/((a + 1)…(a + n)) (first term 1) and Legendre's continued fraction for the
// upper function summed as a series, beneath the two above.
uint16_t dist_gamma_series(const BcdWorkNumber& x, const BcdWorkNumber& a, BcdWorkNumber& out);
uint16_t dist_gamma_cfrac(const BcdWorkNumber& x, const BcdWorkNumber& a, BcdWorkNumber& out);
