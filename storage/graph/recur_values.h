// The Recursion application's stored range and start values: the item "RECRG" of folder @RECUR,
// fourteen 12-byte numbers (entry n at byte 12 x (n - 1)): 1 R Start, 2 R End, 3 a0, 4 b0,
// 5 c0, 6 a1, 7 b1, 8 c1, 9 a2, 10 b2, 11 c2, 12 anStart, 13 bnStart, 14 cnStart. A missing
// item is created with its defaults (R End 5, everything else 0) before any entry is read or
// written. Also the running terms of the work item "RECRW" of @APLWORK (fourteen numbers: an,
// an+1, an+2, bn, …, cn+2, n, the three sums and the term counter, by term code 272..285), which
// only a table computation fills, and the term values the evaluator reads. Not here: the
// recursion screens and the table. Calculator thread only.
#pragma once

#include "number/number_forms.h"

constexpr int RECUR_VALUE_R_START = 1;
constexpr int RECUR_VALUE_R_END = 2;
constexpr int RECUR_VALUE_COUNT = 14;
constexpr int RECUR_TERM_FIRST = 272;  // an
constexpr int RECUR_TERM_LAST = 285;   // the term counter

// Entry n (1..14) into out: 0, or non-zero when RECRG cannot be created or read (or n is out of
// range).
[[nodiscard]] int recur_values_read(int n, BcdNumber& out);
// Writes entry n (1..14): 0, or non-zero when RECRG cannot be created or written.
[[nodiscard]] int recur_values_write(int n, const BcdNumber& value);

// The running term of code 272..285 from RECRW (created zero-filled when missing): 0, or
// non-zero when it cannot be created or read.
[[nodiscard]] int recur_work_read(BcdNumber& out, int code);
[[nodiscard]] int recur_work_write(const BcdNumber& value, int code);
// All fourteen running terms at once, entry i of code RECUR_TERM_FIRST + i (RECRW created when
// missing): 0, or non-zero when it cannot be created, read or written.
constexpr int RECUR_TERM_COUNT = RECUR_TERM_LAST - RECUR_TERM_FIRST + 1;
[[nodiscard]] int recur_work_read_all(BcdNumber (&out)[RECUR_TERM_COUNT]);
[[nodiscard]] int recur_work_write_all(const BcdNumber (&terms)[RECUR_TERM_COUNT]);
// Deletes RECRW (a table computation's last act); nothing when it is missing.
void recur_work_delete();
// The value of a term code for the evaluator: 1..14 the RECRG entries; 272..285 the running
// terms, accepted by the recursion type (SystemState byte 48): types 1 and 2 an, bn, cn and
// 281..285; types 3 and 4 all but an+2, bn+2, cn+2; type 0 only 281..285. 0 with the value, 2
// for a term the type does not accept, 4 when an item cannot be read or created.
int recur_term_value_get(int code, BcdNumber& out);

// The recursion type (SystemState byte 48) of a form: form 1 sets type 0 (an); form 2 type 1
// (an+1 from a0), or 2 when the type started at a1 (2 or 4); form 3 type 3 (an+2 from a0), or 4
// when it started at a1; so the choice between a0 and a1 survives a change of form. Then the
// recursion table and the graph work records are deleted. Answers 0. Called by the Recursion
// application's type screen and by the programs' type commands (which then clear the formulas'
// selection).
int recur_set_type(int form);
