// Matrix value operations: the matrix counterparts of the list workers (element by element),
// the whole-matrix product and power, and the value entries of the matrix commands Det, Trn,
// Ref, Rref, Dim and Identity. The generic operations (value_binary.h) send matrix sums,
// differences, products, scalings, divisions by a number and powers here; the value functions
// and conversions send the element-wise functions; the evaluator's prefix commands come in
// through the entries, which check the operand's kind and hand the work to the matrix
// algorithms (value/matrix/).
//
// Every operation writes its result into out and returns out; out may be the same value as an
// operand. Ownership as value.h states it: data of a stored item is never written or freed;
// a temporary operand's block is reused in place by the element-wise workers, and freed once
// the result is made by the operations whose result takes a new block (product, power and the
// entries), unless an operand's data lies in main memory. An error operand passes through.
//
// Long operations (the product, the scaling, the division and the power) advance the busy
// indicator and poll the break key after every element; AC/ON gives Break and leaves no block.
#pragma once

#include <cstdint>

#include "value/value.h"

// --- Element-wise workers (the element operation codes of value_list.h) ----------------------

// 48 + or 49 − of two matrices of the same shape (else 9). Complex storage when an operand has
// it, shrunk to real when no result is complex.
CalcValue& value_mat_add_sub(uint8_t code, const CalcValue& left, const CalcValue& right,
                             CalcValue& out, uint8_t complex_mode);
// A matrix and a number, either side: every element times the number (left × right).
CalcValue& value_mat_scale(const CalcValue& left, const CalcValue& right, CalcValue& out,
                           uint8_t complex_mode);
// Every element divided by the number: 3 ÷ or 32 ⌟ (element ⌟ number).
CalcValue& value_mat_divide(uint8_t code, const CalcValue& matrix, const CalcValue& number,
                            CalcValue& out, uint8_t complex_mode);
// 29 Intg, 30 Int, 31 Frac.
CalcValue& value_mat_integer_part(uint8_t code, const CalcValue& matrix, CalcValue& out,
                                  uint8_t complex_mode);
// 27 Abs, 52 Arg, 53 ReP, 54 ImP: a real matrix.
CalcValue& value_mat_to_real(uint8_t code, const CalcValue& matrix, CalcValue& out,
                             int32_t angle_unit, uint8_t complex_mode);
// 44, 50, 51, 55, 62 (with n), 63, 69, 71 as value_list_map; the storage kind is kept.
CalcValue& value_mat_map(uint8_t code, const CalcValue& matrix, CalcValue& out,
                         uint8_t complex_mode, uint32_t n);

// --- Whole-matrix operations -------------------------------------------------------------------

// left (r × k) × right (k × c), element (i, j) accumulated over p = 1..k in order. 9 when the
// columns of left are not the rows of right.
CalcValue& value_mat_product(const CalcValue& left, const CalcValue& right, CalcValue& out,
                             uint8_t complex_mode);
// matrix ^ n for an integer n: -1 the inverse; 1 to 32766 as n - 1 products, each the result so
// far times the matrix (two blocks however large n is; the break key is polled after every
// element). A complex exponent 67, a non-integer 64, any other n 16, a matrix that is not square
// 9.
CalcValue& value_mat_power(const CalcValue& matrix, const CalcValue& exponent, CalcValue& out,
                           uint8_t complex_mode);

// --- Value entries of the matrix commands ------------------------------------------------------

// Det: 65 for anything but a matrix.
CalcValue& value_mat_det(const CalcValue& v, CalcValue& out);
// Trn: 93 for anything but a matrix.
CalcValue& value_mat_trn(const CalcValue& v, CalcValue& out);
// Ref, Rref: 65 for anything but a matrix.
CalcValue& value_mat_ref(const CalcValue& v, CalcValue& out);
CalcValue& value_mat_rref(const CalcValue& v, CalcValue& out);
// Dim: a list's count as a number, a matrix's {rows, columns} as a real list; 62 for a number.
CalcValue& value_dim(const CalcValue& v, CalcValue& out);
// Identity n: the n × n identity for a real integer n of 1 to 999; a list or matrix 62, a
// complex number 67, not an integer 64, out of range 16, no block 4.
CalcValue& value_identity(const CalcValue& n, CalcValue& out);

// --- Services of the matrix and vector operations ----------------------------------------------

// The temporary block that out replaces among the operands (a second operand may be null),
// to be freed once the result is made: none when out is no operand, the operand holds no
// temporary block, or an operand's data lies in main memory.
McsHandle value_replaced_block(const CalcValue& out, const CalcValue& a, const CalcValue* b);
