// The Recursion application's stored range and start values: the item "RECRG" of folder @RECUR,
// fourteen 12-byte numbers (entry n at byte 12 x (n - 1)): 1 R Start, 2 R End, 3 a0, 4 b0,
// 5 c0, 6 a1, 7 b1, 8 c1, 9 a2, 10 b2, 11 c2, 12 anStart, 13 bnStart, 14 cnStart. A missing
// item is created with its defaults (R End 5, everything else 0) before any entry is read or
// written. Not here: the recursion screens, the table and the running terms. Calculator thread
// only.
#pragma once

#include "number/number_forms.h"

constexpr int RECUR_VALUE_R_START = 1;
constexpr int RECUR_VALUE_R_END = 2;
constexpr int RECUR_VALUE_COUNT = 14;

// Entry n (1..14) into out: 0, or non-zero when RECRG cannot be created or read (or n is out of
// range).
[[nodiscard]] int recur_values_read(int n, BcdNumber& out);
// Writes entry n (1..14): 0, or non-zero when RECRG cannot be created or written.
[[nodiscard]] int recur_values_write(int n, const BcdNumber& value);
