// The list-to-matrix builders behind List->Mat(: lists joined as the columns of a matrix. The
// evaluator calls build_a for one list, build_b for two, and build_c for each further list on
// the matrix built so far (whose block it then releases); it has checked that every list has
// the length of the first. Every result is a new temporary block; the arguments are only read.
// Each answers 1 with the matrix in out, 0 with an error value there.
#pragma once

#include "value/value.h"

// n × 1: the list's real and imaginary parts copied as they are (0xB0 for a complex list).
int lstat_list_build_a(CalcValue& out, const CalcValue& list);
// n × 2: element (k, 1) from first, (k, 2) from next; complex storage when either is complex.
// Counts that differ or lie outside 1 to 999: 9.
int lstat_list_build_b(CalcValue& out, const CalcValue& first, const CalcValue& next);
// R × (C + 1): each row of the matrix followed by the list's element. A block of 65,520 bytes or
// more is 4 (before anything else), a list of another length than R rows is 9, no block 4.
int lstat_list_build_c(const CalcValue& matrix, const CalcValue& list, CalcValue& out);
