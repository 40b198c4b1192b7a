// The evaluator as a test's command runner.
#include "testsupport/command_runner.h"

#include "eval/eval_core.h"
#include "number/number_forms.h"
#include "value/value.h"

// Evaluates through a local cursor and writes it back to *text even on failure; a nonzero token
// after a success counts as leftover text.
int test_run_expression(CalcValue& out, const uint8_t** text, int) {
    uint8_t token[3] = {};
    const uint8_t* cursor = *text;
    const int ok = eval_at_cursor(token, out, cursor, 1);
    *text = cursor;
    if (ok != 0 && token[0] != 0) {
        value_set_error(out, CALC_ERR_SYNTAX);
        return 0;
    }
    return ok;
}
