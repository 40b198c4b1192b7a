// The evaluator's hook tables.
#include "eval/eval_hooks.h"

#include <climits>
#include <cstring>
#include <span>

#include "eval/eval_core.h"
#include "eval/eval_literals.h"
#include "eval/eval_prepared.h"
#include "eval/eval_syntax.h"
#include "eval/eval_variables.h"
#include "eval/format_number.h"
#include "eval/natural_convert.h"
#include "eval/number_writers.h"
#include "eval/token_cursor.h"
#include "value/value.h"

namespace {

// Plain pointers without a lock, as only the calculator thread uses them; a later install replaces
// the earlier one.
EvalStringHook string_hook = nullptr;
EvalCommandRunner command_runner = nullptr;

}  // namespace

void eval_set_command_runner(EvalCommandRunner runner) {
    command_runner = runner;
}

int eval_run_command(CalcValue& out, const uint8_t** text, int mode) {
    if (command_runner == nullptr) {
        // The whole value is overwritten and no block it refers to is freed, so out must not hold
        // the last handle to one. *text does not move on this path.
        out = CalcValue{};
        value_set_error(out, CALC_ERR_SYSTEM);
        return 0;
    }
    return command_runner(out, text, mode);
}

void eval_set_string_hook(EvalStringHook hook) {
    string_hook = hook;
}

int eval_string_expression(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    if (string_hook == nullptr) {
        // The buffer out, cursor and token stay untouched here, so test the answer before reading
        // the string.
        value = CalcValue{};
        value_set_error(value, CALC_ERR_SYSTEM);
        return 0;
    }
    return string_hook(out, cursor, token, value);
}
