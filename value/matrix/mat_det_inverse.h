// Determinant and inverse of a square matrix value, real or complex storage: closed formulas
// for orders 1 to 3, from order 4 on a private copy factored by mat_row_reduce (mat_lu.h).
// Callers: the Det entry (value_matrix.h), the reciprocal of a matrix and the matrix power -1;
// the simultaneous-equation solver calls the closed-form inverses of orders 1 to 3 directly.
//
// Every work block taken here is freed before return; an inverse lives in a new temporary
// block that the result owns. No operand is changed or freed: a caller whose result replaces a
// temporary operand frees that operand's block itself.
#pragma once

#include "value/value.h"

// out = det m (a number, complex when the arithmetic makes it so), with its round-off tail
// removed. 1, or 0 with an error in out: 9 not square, 4 no work block, 1 Break, 3 when the
// sign cannot be decided, or an element operation's error. A matrix of order 4 or more whose
// factorization finds it singular has the determinant 0 (no error). Callers check the kind.
int mat_determinant(const CalcValue& m, CalcValue& out);

// out = m⁻¹. 1, or 0 with an error in out: an error m is copied whole; 9 not square; 4 no
// block; 3 a singular matrix of order 3 or more; for orders 1 and 2 a zero element or
// determinant gives the division's error; 1 Break during the factorization.
int mat_inverse(CalcValue& out, const CalcValue& m);

// The closed forms, for a matrix of that order; complex tells its storage. Results as
// mat_inverse. mat_inverse_3x3 sets manual simplification off while it forms the first two
// cofactors, and puts the setting back before it returns.
int mat_inverse_1x1(CalcValue& out, const CalcValue& m, bool complex);
int mat_inverse_2x2(CalcValue& out, const CalcValue& m, bool complex);
int mat_inverse_3x3(const CalcValue& m, CalcValue& out, bool complex);

// The LU inverse of order n >= 4 into result (whose block and header the caller prepared),
// with the caller's work blocks: the companion list (room for n elements), y and x (n elements
// each, of the operand's storage) and the work matrix (n × n). 1, or 0 with the error in the
// result's header.
int mat_inverse_lu_real(CalcValue& companion, CalcValue& y, const CalcValue& m, CalcValue& result,
                        CalcValue& work, CalcValue& x);
int mat_inverse_lu_complex(CalcValue& companion, CalcValue& y, const CalcValue& m,
                           CalcValue& result, CalcValue& work, CalcValue& x);
