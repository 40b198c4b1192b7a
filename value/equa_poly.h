// The polynomial root finder of the Equation application: all roots of a real polynomial of
// degree 2 to 6 (and more for the iterative search), with their multiplicities. Degrees 2 and
// 3 by closed formulas, degree 4 and more by Laguerre's method with deflation, Newton polish on
// the undeflated polynomial and a refinement that merges root clusters into multiple roots.
// Roots are sorted descending by real part, then imaginary part, and equal roots merged.
// Not here: the Polynomial screens. Calculator thread; polls the break flag (AC/ON) throughout.
//
// Root lists here are plain arrays of scalar values (real or complex numbers); multiplicities
// are counts. Both belong to the caller.
#pragma once

#include <cstdint>
#include <span>

#include "value/value.h"
#include "value/value_convert.h"

// The largest degree the arrays below are sized for.
constexpr int EQUA_POLY_MAX_DEGREE = 6;

// The Polynomial mode's solve: sets the exact-result flag from the input mode, deletes
// POLYRSLT and POLYMULT, reads the n + 1 coefficients of POLYCOEF (highest power first) and
// writes the reported roots into POLYRSLT (one a row, real roots first) and their
// multiplicities into POLYMULT. In the Real complex mode only real roots are reported.
// 0 on success; 1 Break, 3 leading coefficient 0 or a numeric failure, 4 memory, 17 a complex
// coefficient, 35 every root non-real in Real mode, 80 a coefficient vanishing below 1E-99
// after division by the leading one. After a failure both items are absent. number_text writes
// the numbers of the developer trace (the host's debug output): the caller's display text of a
// value, such as the evaluator's value_to_text_plain; null traces them as empty texts.
using EquaPolyNumberText = void (*)(const CalcValue& v, std::span<char, VALUE_TEXT_SIZE> out);
[[nodiscard]] uint16_t equa_poly_solve(int n, EquaPolyNumberText number_text);

// The roots of the monic polynomial x^n + monic[1] x^(n-1) + ... + monic[n] (monic[0] = 1,
// real values), n = 2..6, into roots and multiplicities; count gets the number of distinct
// roots. complex_mode is the setting (0 Real keeps only the real roots of degree 2 and 3; the
// caller filters the iterative ones). 0 or the error code.
[[nodiscard]] uint16_t equa_poly_roots(int n, const CalcValue* monic, uint8_t complex_mode,
                                       CalcValue* roots, int* multiplicities, int& count);

// Degree 4 and more: Laguerre root by root on the deflated polynomial, then the refinement
// and the sort and merge. monic as above (n + 1 values). 0, 1 Break or 3 no convergence.
[[nodiscard]] uint16_t equa_poly_roots_iterative(int n, int* multiplicities, const CalcValue* monic,
                                                 CalcValue* roots, int& count);

// Sorts the roots descending by real part, then imaginary part, and merges exactly equal
// roots (their multiplicities added); count is updated. 0 or 1 Break.
[[nodiscard]] uint16_t equa_poly_sort_merge(CalcValue* roots, int& count, int* multiplicities);
