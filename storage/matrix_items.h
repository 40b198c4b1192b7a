// Matrix and vector items (kind 6, folder main): their names, their dimensions, and a copy of
// the element data into a temporary block for the evaluator's matrix operands. Matrices and
// vectors share one layout: eight zero bytes, 16-bit rows, 16-bit columns, four zero bytes,
// then the 12-byte real parts row after row and, for a complex item (larger than
// 16 + 12 r c bytes), the imaginary parts in the same order. Not here yet: writing elements,
// creating, re-creating, row and column insertion and deletion, the answer items.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "storage/list_items.h"

constexpr size_t ITEM_MATRIX_HEADER = 16;

// Codes of the matrix names beside A to Z (1 to 26).
constexpr int ITEM_MATRIX_ANS = 0;
constexpr int ITEM_MATRIX_LETTER_X = 80;  // taken as 24, Mat X

// "MAT_ANS" (0), "MAT_" and the letter (1 to 26; 80 is X), the work matrices 30 to 37
// ("POLYCOEF", "POLYRSLT", "SIMLCOEF", "SIMLRSLT", "POLYMULT", "GRAPHTBL", "RECURTBL",
// "SIMLRBAK"), else "MAT_" and the decimal value of (code - 40) modulo 256.
void item_matrix_name(int code, char* destination);
// "VCT_ANS" (0), "VCT_" and the letter (1 to 26; 80 is X), else "VCT_" and (code - 40) mod 256.
void item_vector_name(int code, char* destination);
// item_matrix_name when matrix is 1, item_vector_name when 0.
void item_matrix_or_vector_name(int code, int matrix, char* destination);

// Rows and columns of the item; both 0 when it is absent. Answers 0, or 1 when absent.
uint8_t item_matrix_dims(int code, uint16_t& rows, uint16_t& columns, int matrix);

// The real part of element (row, column), both from 1, of the matrix (matrix 1) or vector (0)
// item into out; 0, or 1 with the error value of code 16 (outside the item) or 77 (no item)
// in out.
uint8_t item_matrix_read_element(int code, BcdNumber& out, uint32_t row, uint32_t column,
                                 int matrix);

// The element data of the item (rows × columns real parts, then as many imaginary parts when
// complex) in a new temporary block.
ItemCopyResult item_matrix_copy_to_block(int code, int matrix, uint16_t& rows, uint16_t& columns,
                                         bool& complex, McsHandle& handle);
