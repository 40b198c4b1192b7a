// One command line evaluated into one value (see prog_command.h).
#include "apps/program/prog_command.h"

#include "apps/program/prog_run.h"
#include "apps/program/prog_store.h"
#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "sysui/text.h"
#include "value/value.h"
#include "value/value_convert.h"

// Evaluates one expression, then lets mode decide which value types pass, whether '->' is
// followed, and whether the value becomes Ans or decimal. The token that ended the expression
// links the steps: TOK_ASSIGN leads to the store, and only TOK_END at the last test gives success.
// The local cursor is copied back to *text after the evaluation and after a store, before their
// results are tested, so a failing line also reports where it stopped.
int prog_run_command(CalcValue& out, const uint8_t** text, int mode) {
    // The math history keeps the simplification it evaluates with.
    if (mode != PROG_RUN_STORE) system_state.manual_simplify = 0;
    text_cursor_hide();
    busy_arm_break();
    busy_show_first_frame();  // the indicator of the evaluation, unless one shows already
    system_state.expression_flags &= static_cast<uint8_t>(~SETUP_RELATIONS_END_EXPR);
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    const uint8_t* cursor = *text;
    out = CalcValue{};
    const int evaluated = eval_at_cursor(token, out, cursor, 1);
    const int broken = busy_tick_check_break();
    *text = cursor;
    // Tested before evaluated, so a break replaces whatever value or error the evaluation left in
    // out.
    if (broken != 0) return prog_set_error(out, CALC_ERR_BREAK);
    if (evaluated == 0) return 0;
    if (value_error_code(out) == CALC_ERR_NO_SOLUTION) return 0;
    if (mode == PROG_RUN_NUMBER || mode == PROG_RUN_REAL || mode == PROG_RUN_DECIMAL) {
        if (mode == PROG_RUN_REAL && value_is_complex(out) != 0) {
            return prog_set_error(out, CALC_ERR_NOT_REAL_NUMBER);
        }
        if (value_is_list_or_matrix(out) != 0) {
            // The token after the list goes back: the editor's cursor comes to stand on the
            // list's last character.
            tok_back(cursor, token);
            *text = cursor;
            return prog_set_error(out, CALC_ERR_INVALID_TYPE);
        }
        bool stored = false;
        // Mode 2 does not enter here: its '->' stays in token and ends as the syntax error below.
        if (mode != PROG_RUN_NUMBER && token[0] == TOK_ASSIGN) {
            ProgTextScreen screen{};
            int index = 0;
            const int result = prog_store_to_target(index, cursor, token, out, screen);
            *text = cursor;
            if (result != 1) return 0;
            stored = true;
        }
        if (mode == PROG_RUN_REAL && !stored && prog_store_ans(out) == 0) return 0;
        // Comes after the store, so the target is handed the value as evaluated and only out is
        // replaced by the decimal form.
        if (mode == PROG_RUN_DECIMAL) {
            CalcValue decimal{};
            value_to_decimal(out, decimal);
            out = decimal;
            if (value_error_code(out) != 0) return 0;
        }
    }
    // No type check precedes this store, so a list or matrix reaches it too.
    if (mode == PROG_RUN_STORE && token[0] == TOK_ASSIGN) {
        ProgTextScreen screen{};
        int index = 0;
        const int result = prog_store_to_target(index, cursor, token, out, screen);
        *text = cursor;
        if (result != 1) return 0;
    }
    if (token[0] != TOK_END) return prog_set_error(out, CALC_ERR_SYNTAX);
    return 1;
}
