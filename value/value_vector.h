// Vector operations: DotP(, CrossP(, Angle(, UnitV( and the norm of a matrix or vector. A
// vector is a matrix value with one row or one column (lists are not vectors here); its length
// is the larger of its rows and columns. All arithmetic goes through the generic value
// operations and value functions, so real and complex vectors share one path.
//
// Checks, in this order: an error in A, then in B, is the result; an operand that is not a
// matrix is 93; an operand that is not a vector, or lengths that differ, 9. The loops poll the
// break key before every element (Break, 1). A temporary operand that out replaces is released
// once the result is made, on success and on failure; other operands are left to their holder.
#pragma once

#include <cstdint>

#include "value/value.h"

// Σ A_i × conj(B_i): a number, complex when the elements make it so.
CalcValue& value_dot_product(const CalcValue& a, const CalcValue& b, CalcValue& out);
// A × B for vectors of length 2 or 3 (a missing third component is 0): a row vector of three
// elements when A has one row, else a column vector. Other lengths 9.
CalcValue& value_cross_product(const CalcValue& a, const CalcValue& b, CalcValue& out);
// The angle between A and B in the angle unit (0 degrees, 1 radians, 2 grads): cos⁻¹ of
// DotP(A, B) ÷ |A| ÷ |B| with its round-off tail removed.
CalcValue& value_vector_angle(const CalcValue& a, const CalcValue& b, CalcValue& out,
                              int32_t angle_unit);
// √(Σ |z|²) over every element of any matrix, scaled by the largest part so that no square
// overflows; 0 for a zero matrix.
CalcValue& value_norm(const CalcValue& matrix, CalcValue& out);
// The vector divided by its norm (a zero vector gives the division's error).
CalcValue& value_unit_vector(const CalcValue& vector, CalcValue& out);
