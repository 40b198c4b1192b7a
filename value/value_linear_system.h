// Two services of the simultaneous-equation solver (and of the statistics regressions) for a
// system A·x = b of order n: turning complex constants real, and telling a singular system
// without solution from one with infinitely many. Neither chooses pivots or tests a threshold
// of its own: the row reduction is mat_rref's, and the zero tests here compare moduli with
// exactly 0.
//
// A is an n × n matrix value and b an n × 1 matrix value, real or complex storage, both in
// temporary blocks that the caller owns (item data in main memory cannot be changed here).
#pragma once

#include <cstdint>

#include "value/value.h"

// Every equation whose constant b(i) is complex is multiplied by conj(b(i)) ÷ |b(i)|, so that
// its constant becomes the real |b(i)|; the solution is unchanged. A keeps complex storage only
// while an element is complex; b becomes a real n × 1 matrix. Nothing happens (1) when b has
// real storage. 1 on success; 0 when a block cannot be resized: A and b then hold Memory ERROR.
int mat_rotate_complex_constants(int n, CalcValue& a, CalcValue& b);

// The fallback after the direct solve ended in Math ERROR: [A | b] reduced to its reduced row
// echelon form (left in result, a new temporary matrix the caller owns) and read from the
// bottom row up. Answers 18 No Solution, 70 Infinitely Many Solutions, 3 when the matrix is not
// singular after all (the Math ERROR stands), 4 when the augmented matrix cannot be made, or
// the row reduction's error code.
uint16_t mat_classify_singular_system(int n, const CalcValue& a, const CalcValue& b,
                                      CalcValue& result);
