// LU factorization with partial pivoting, in place on a square work matrix (a private copy
// that the caller owns): L on and below the diagonal, the unit upper factor U strictly above it
// (its ones not stored), for the row order that the exchanges reached. Used by the determinant
// and the inverse from order 4 (mat_det_inverse.h) and by the simultaneous-equation solver,
// all with the same calling order:
//
//     swaps = 0;
//     if (mat_find_pivot(companion, swaps, work, 0) == 1) mat_row_reduce(work, companion, swaps);
//
// The companion list (n elements) has each row exchange applied to it too, so a list that
// starts as 0, 1, ..., n-1 ends as the row permutation; the swap count's parity is the sign of
// the permutation. Neither routine allocates or frees anything; on a result other than 1 only
// the work matrix's header (its error value) means something.
#pragma once

#include <cstdint>

#include "value/value.h"

// Answers of mat_find_pivot and mat_row_reduce.
enum MatLuResult : int {
    MAT_LU_ERROR = 0,     // the work matrix's header holds the error
    MAT_LU_DONE = 1,      // pivoted / factored
    MAT_LU_SINGULAR = 2,  // the header holds Math ERROR
};

// Chooses the pivot of column k (0 <= k < n): the row from k down whose element in column k has
// the largest modulus, the topmost of equal ones; a largest modulus below 1E-99 is singular.
// Exchanges that row with row k (all columns, both parts) and the two companion elements, and
// counts the exchange. A work matrix that is already an error answers MAT_LU_ERROR unchanged;
// an error companion list is copied into the work header first. A failed comparison is Math
// ERROR with MAT_LU_ERROR.
[[nodiscard]] int mat_find_pivot(CalcValue& companion, int32_t& swaps, CalcValue& work, int k);

// Crout's factorization column by column after the caller pivoted column 0: each column of L,
// the pivot search of that column (its result other than MAT_LU_DONE is returned at once), a
// break poll (AC/ON: Break in the header, MAT_LU_ERROR), then the row of U. The last pivot is
// singular only when its modulus is exactly 0.
[[nodiscard]] int mat_row_reduce(CalcValue& work, CalcValue& companion, int32_t& swaps);
