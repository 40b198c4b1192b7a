// The recursion formulas AN, BN, CN (index 1..3) as the table computation uses them: which
// sequences each formula needs evaluated alongside it, and the value of a formula at the
// running terms of RECRW. The items themselves (reading, writing, selecting) belong to the graph
// engine (storage/graph/graph_funcs.h). Calculator thread only.
#pragma once

#include "number/number_forms.h"

// Bits of the need mask: the sequences evaluated at every step, and those that are selected
// and get columns in the table.
constexpr int RECUR_NEED_A = 0x01;
constexpr int RECUR_NEED_B = 0x02;
constexpr int RECUR_NEED_C = 0x04;
constexpr int RECUR_SELECTED_A = 0x10;
constexpr int RECUR_SELECTED_B = 0x20;
constexpr int RECUR_SELECTED_C = 0x40;

// The sequences (RECUR_NEED_* bits) whose running terms an, an+1, bn, bn+1, cn, cn+1 the token
// text uses; text ends at its 0x00.
int recur_text_refs(const uint8_t* text);
// The need mask of the selected formulas: for each selected formula its own bit, its selection
// bit and the sequences it needs (those it uses, and what those use in turn as far as a formula
// of the same step must be known). 0 when none is selected.
int recur_table_need_mask();

// Evaluates formula index (1..3) at the running terms into out: 0 with a number, or with an
// error value that only marks an undefined term (division by zero, a complex result as error
// 67, ...). Otherwise the code that ends the table: 77 the item is missing, 2 a list result or
// text left behind the expression, or the evaluation's own code (1 Break, 2 Syntax, 4 Memory,
// ...).
[[nodiscard]] int recur_formula_eval(int index, BcdNumber& out);
