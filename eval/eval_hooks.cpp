// The evaluator's hook tables, and the formatting and evaluation hooks it installs in the value
// layer.
#include "eval/eval_hooks.h"

#include "eval/eval_core.h"
#include "eval/format_number.h"
#include "eval/number_writers.h"
#include "value/value_hooks.h"

namespace {

EvalGraphHooks graph_hooks{};

// The plain text of a value with linear exponents, as value_to_text asks for it.
void format_value(const CalcValue& value, std::span<char, VALUE_TEXT_SIZE> out) {
    fmt_exp_style_override = FMT_EXP_LINEAR;
    uint8_t form_class = 0;
    fmt_value_text_mode(form_class, out, value, FMT_OPTION_PLAIN);
    fmt_exp_style_override = FMT_EXP_OVERRIDE_NONE;
}

}  // namespace

void eval_set_graph_hooks(const EvalGraphHooks* hooks) {
    graph_hooks = hooks != nullptr ? *hooks : EvalGraphHooks{};
}

const EvalGraphHooks& eval_graph_hooks() {
    return graph_hooks;
}

void eval_install_hooks() {
    static const ValueEvalHooks hooks = {format_value, eval_core};
    value_set_eval_hooks(&hooks);
}
