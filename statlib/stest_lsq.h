// The least-squares kernel of the two-way analysis of variance: a stable index sort of the
// observations by factor values, the overflow-safe norm of a matrix column, the Householder
// factorisation of a range of columns of the design matrix, and the application of the
// reflections to the response with its residual sum of squares and back-substituted
// coefficients. All arithmetic is on stored numbers; the design matrix is the matrix item
// STEST_DESIGN_MATRIX (n rows), read and written one element at a time; the response is the
// temporary list 105, the diagonal of R list 106, the coefficients list 107 (stat_lists.h
// numbering). Answers 0 or a CalcErrorCode; loops poll the break key (error 1). The callers
// (stest_anova.h) clean up the matrix and lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "value/value.h"

// The design matrix: matrix item "MAT_1".
constexpr int STEST_DESIGN_MATRIX = 41;
// The temporary lists of the kernel.
constexpr int32_t STEST_LIST_RESPONSE = 105;
constexpr int32_t STEST_LIST_R_DIAGONAL = 106;
constexpr int32_t STEST_LIST_COEFFICIENTS = 107;

// Sorts index[0..n-1] (0-based observation indexes, n the list's size) ascending by the values
// of the list, equal values keeping their order. 0, 1 on Break, an element read's code (9 when
// the size cannot be read).
[[nodiscard]] uint16_t stest_index_sort_list(int32_t list, uint16_t* index);
// The same by the values of a list value (n its element count).
[[nodiscard]] uint16_t stest_index_sort_value(uint16_t* index, const CalcValue& list);

// The Euclidean norm of count elements of column from first_row on, with big and small values
// scaled by 10^∓50 so that no square leaves the number range. count < 0: 77 (norm error 77).
[[nodiscard]] uint16_t stest_column_norm(uint32_t first_row, uint32_t column, int32_t count,
                                         BcdNumber& norm);
// Factorises columns first..last of the design matrix (after applying the reflections of the
// columns before first to them). 77 without the matrix, 79 for fewer rows than last.
[[nodiscard]] uint16_t stest_householder(uint32_t first, uint32_t last);
// Applies the reflections of columns first..last to the response (a work copy of list 105).
// keep: the transformed response is written back to list 105; coefficients: back substitution
// of coefficients 1..last into list 107; with_rss: rss = the sum of squares of response
// elements last + 1..n.
[[nodiscard]] uint16_t stest_reflect_rss(uint32_t first, uint32_t last, BcdNumber& rss,
                                         int coefficients, int keep, int with_rss);
