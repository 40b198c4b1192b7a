// Recalculation of the current sheet: the full pass (every formula cell, column by column and
// row by row, each once, referenced formulas first through the cell values of sheet_eval.h;
// then every conditional format; then the condition store and the attribute array written back
// into the sheet item) and the conditional-format pass alone. Both poll AC/ON once before every
// cell and advance the busy indicator once a second. A reference chain deeper than the stack is
// evaluated from its far end, a stack's worth at a time.
//
// Callers set sheet_calc_error to 0 first (sheet_eval_reset) and, for the full pass, clear the
// evaluation marks; a non-zero result goes to the sheet's backup recovery and the error box.
// Not here: when to recalculate (the editor's commands decide). Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/sheet/sheet_refs.h"
#include "number/number_forms.h"

// Full recalculation: 0, or the first error code (1 Break, 4 Memory, or a cell's code).
int32_t sheet_recalc();
// Conditional formats only: 0 or an error code (on Break the condition store is reloaded).
int32_t sheet_recalc_condfmt();
// Evaluates one formula cell under the stack guard into value (flag 0 the main phase, 1 a
// deferred cell): when too little stack is left the cell gets the Memory error value, is marked
// done and becomes the pending deferred cell.
void sheet_cell_eval_guarded(BcdNumber& value, SheetCell cell, int flag);
// Evaluates the cell's formula (behind its "=") into value and stores the result.
void sheet_cell_formula_run(BcdNumber& value, SheetCell cell, int flag);
// The recalculation after a bulk edit of the cells: the full pass with Auto Calc on; with Auto
// Calc off the conditional formats and the attributes only. 0 or the first error code.
int32_t sheet_recalc_after_edit();
// The full pass with Auto Calc forced on for its duration (the explicit calculate command and
// the fill): every mark cleared first. 0 or the first error code.
int32_t sheet_recalc_forced();
