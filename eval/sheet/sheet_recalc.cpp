// Recalculation of the current sheet (see sheet_recalc.h).
#include "eval/sheet/sheet_recalc.h"

#include <cstring>

#include "base/busy.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "eval/eval_hooks.h"
#include "eval/sheet/sheet_condfmt.h"
#include "eval/sheet/sheet_eval.h"
#include "storage/sheet/sheet_cond_record.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"

namespace {

// Runs recalculation passes over the current sheet. The full pass walks the pending formulas, then
// the conditional formats, then saves both stores; the short pass starts at the conditional
// formats. Cells report trouble through shared state: sheet_eval_flags tells the loops that a cell
// was put off for lack of stack, and sheet_calc_error collects the code that both passes return.
// Both passes clear the cells' evaluation marks on the way out, whether they completed or not.
constexpr uint8_t AUTO_CALC_ON = 0;
constexpr uint8_t AUTO_CALC_OFF = 1;
// Every deferral evaluates one more cell to the end, so a chain never needs more rounds than
// the sheet has cells.
constexpr int MAX_DEFERRALS = SHEET_COLUMNS * SHEET_ROWS;

// The cell the recalculation deferred itself (SHEET_EVAL_PENDING).
SheetCell pending_cell{};

const char* name() {
    return sheet_eval_name();
}

bool break_asked() {
    return busy_tick_check_break() != 0;
}

void start_pass() {
    busy_arm_break();
    busy_show_first_frame();
    sheet_eval_flags = 0;
}

// The conditional-format phase: 0 complete, 1 Break, or a cell's code.
int condfmt_phase() {
    // Break is polled for each row up to the column's last entry, even rows without a condition,
    // so a long sparse column can still be interrupted. The first failing cell ends the phase.
    for (int column = 1; column <= SHEET_COLUMNS; ++column) {
        if (sheet_cond_column_used(column) == 0) continue;
        uint32_t n = 0;
        if (sheet_column_last_entry(&sheet_cond_store(), column, "", 0, &n) < 0) continue;
        for (int row = 1; row <= static_cast<int>(n); ++row) {
            if (break_asked()) return CALC_ERR_BREAK;
            if (sheet_cond_cell_used(column, row, "") == 0) continue;
            if (const int code = sheet_condfmt_eval_cell(column, row)) return code;
        }
    }
    return 0;
}

}  // namespace

// With no formula text, value stays as the caller left it. The text is copied to a local buffer
// before evaluation, and the evaluator gets it without its first byte: "=A1+2" goes in as "A1+2".
void sheet_cell_formula_run(BcdNumber& value, SheetCell cell, int flag) {
    uint8_t text[SHEET_TEXT_BUFFER] = {};
    const uint8_t* formula = sheet_cell_formula_fetch(cell.column, name(), cell.row);
    if (formula == nullptr) return;
    std::memcpy(text, formula, sizeof text);
    (void)sheet_cell_ref_eval(value, cell, text[0] != 0 ? text + 1 : text, flag == 0 ? 0 : 1);
}

void sheet_cell_eval_guarded(BcdNumber& value, SheetCell cell, int flag) {
    if (stack_room() < SHEET_STACK_GUARD) {
        value = sheet_error_value(CALC_ERR_MEMORY);
        // Assigned rather than or-ed in: a deferred bit already set is dropped, and only the
        // pending bit travels back up to the recalculation loop.
        sheet_eval_flags = SHEET_EVAL_PENDING;
        if (sheet_cell_store_value(cell.row, name(), cell.column, value) != 0) {
            sheet_calc_error_note(CALC_ERR_MEMORY);
        }
        // Success is reported the other way round from the store call above: here 0 is the
        // failure.
        if (sheet_cell_state_set(cell.column, name(), cell.row, SHEET_STATE_DONE) == 0) {
            sheet_calc_error_note(CALC_ERR_MEMORY);
        }
        pending_cell = cell;
        return;
    }
    sheet_eval_flags &= static_cast<uint16_t>(~SHEET_EVAL_DEFERRED);
    sheet_cell_formula_run(value, cell, flag);
    // A cell deep in the chain met the guard: it is evaluated from here (a shallow stack), then
    // this cell again; the in-progress marks of the abandoned attempt go.
    for (int round = 0; (sheet_eval_flags & SHEET_EVAL_DEFERRED) != 0 && round < MAX_DEFERRALS;
         ++round) {
        // Taken before the nested call, which may defer further cells and change the shared
        // variable.
        const SheetCell deferred = sheet_deferred_cell;
        BcdNumber ignored{};
        sheet_cell_eval_guarded(ignored, deferred, flag);
        sheet_states_clear(SHEET_STATE_DONE, name());
        sheet_eval_flags &= static_cast<uint16_t>(~SHEET_EVAL_DEFERRED);
        sheet_cell_formula_run(value, cell, flag);
    }
}

int32_t sheet_recalc() {
    start_pass();
    int column = 1;
    int row = 1;
    int resume = 0;
    const uint8_t* text = nullptr;
    bool ended = false;
    while (sheet_next_pending_formula(name(), column, row, resume, &text) != 0) {
        // Only the first search runs with resume 0; later ones carry on from the column and row
        // left by the one before.
        resume = 1;
        if (break_asked()) {
            sheet_calc_error_note(CALC_ERR_BREAK);
            ended = true;
            break;
        }
        const SheetCell cell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
        BcdNumber value{};
        sheet_cell_eval_guarded(value, cell, 0);
        if (number_is_error(value) && value.bytes[1] == CALC_ERR_BREAK) {
            ended = true;
            break;
        }
        // The guard left a Memory error value and a done mark on this cell. The mark is taken off
        // and the cell evaluated again from this shallow stack level.
        if ((sheet_eval_flags & SHEET_EVAL_PENDING) != 0) {
            const SheetCell deferred = pending_cell;
            (void)sheet_cell_state_set(deferred.column, name(), deferred.row, SHEET_STATE_NONE);
            BcdNumber ignored{};
            sheet_cell_eval_guarded(ignored, deferred, 1);
            // The guarded evaluation clears only the deferred bit on entry, so a pending bit left
            // here would make the next cell look put off too.
            sheet_eval_flags = 0;
        }
    }
    if (!ended) {
        if (const int code = condfmt_phase()) {
            sheet_calc_error_note(code);
            ended = true;
        }
    }
    if (!ended) {
        sheet_calc_error_note(sheet_cond_save());
        if (sheet_cond_store().used <= SHEET_HEAD_SIZE) sheet_current.conds_in_use = 0;
        // The attributes are saved only if no error was noted in the whole pass, while the
        // condition store above is saved even after a cell's error.
        if (sheet_calc_error == 0) sheet_calc_error_note(sheet_attr_save());
    }
    sheet_states_clear(0, name());
    return sheet_calc_error;
}

int32_t sheet_recalc_condfmt() {
    start_pass();
    const int code = condfmt_phase();
    if (code == CALC_ERR_BREAK) {
        // A Break leaves the phase half done, so the partly updated condition store is replaced.
        // Other errors keep it in memory but skip the save.
        sheet_cond_reload();
        sheet_calc_error_note(CALC_ERR_BREAK);
    } else if (code != 0) {
        sheet_calc_error_note(code);
    } else {
        // After a complete phase an older error is dropped, so the result is that of the save
        // alone.
        sheet_calc_error = 0;
        sheet_calc_error_note(sheet_cond_save());
    }
    sheet_states_clear(0, name());
    return sheet_calc_error;
}

int32_t sheet_recalc_forced() {
    sheet_eval_reset();
    sheet_states_clear(0, name());
    // Must stay a named local: the override has to last until sheet_recalc has returned.
    const SetupOverride auto_calc(&SystemState::sheet_auto_calc, AUTO_CALC_ON);
    return sheet_recalc();
}

int32_t sheet_recalc_after_edit() {
    sheet_eval_reset();
    if (system_state.sheet_auto_calc != AUTO_CALC_OFF) {
        sheet_states_clear(0, name());
        return sheet_recalc();
    }
    const int32_t code = sheet_recalc_condfmt();
    if (code != 0) return code;
    // The conditional-format pass does not write the attributes back itself, so it is done here,
    // and only after it succeeded.
    return sheet_attr_save();
}
