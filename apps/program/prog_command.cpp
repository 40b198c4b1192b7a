// One command line evaluated into one value.
#include "apps/program/prog_command.h"

#include "eval/eval_core.h"
#include "number/number_forms.h"
#include "value/value.h"

int prog_run_command(CalcValue& out, const uint8_t** text, int mode) {
    uint8_t token[3] = {};
    const uint8_t* cursor = *text;
    const int ok = eval_at_cursor(token, out, cursor, 1);
    *text = cursor;
    if (ok == 0) return 0;
    if (token[0] != 0) {
        value_set_error(out, CALC_ERR_SYNTAX);
        return 0;
    }
    if (value_is_list_or_matrix(out) != 0) {
        value_set_error(out, CALC_ERR_INVALID_TYPE);
        return 0;
    }
    if (mode == PROG_RUN_REAL && value_is_complex(out) != 0) {
        value_set_error(out, CALC_ERR_NOT_REAL_NUMBER);
        return 0;
    }
    return 1;
}
