// The evaluator's hook tables, and the formatting and evaluation hooks it installs in the value
// layer.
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
#include "statlib/statlib_hooks.h"
#include "storage/clip.h"
#include "storage/files/csv_field.h"
#include "value/value.h"
#include "value/value_hooks.h"

namespace {

EvalGraphHooks graph_hooks{};
int (*stack_room_hook)() = nullptr;
int (*statement_kind_hook)(const uint8_t*) = nullptr;
EvalStringHook string_hook = nullptr;

// The plain text of a value with linear exponents, as value_to_text asks for it.
void format_value(const CalcValue& value, std::span<char, VALUE_TEXT_SIZE> out) {
    fmt_exp_style_override = FMT_EXP_LINEAR;
    uint8_t form_class = 0;
    fmt_value_text_mode(form_class, out, value, FMT_OPTION_PLAIN);
    fmt_exp_style_override = FMT_EXP_OVERRIDE_NONE;
}

// The number text of CSV exports: the formatter's normal form with 10 digits.
void csv_number_text(const BcdNumber& number, char* out, size_t size) {
    CalcValue value{};
    std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
    fmt_value_norm(value, 2, std::span<char>(out, size));
}

// The flags of each kind of distribution-command argument: a real value made plain decimal,
// with or without lists, or any value unchecked. Each is evaluated above the marker of an
// argument list that its own "," or ")" ends (the one GCD( reads its arguments with; unlike
// the integral's marker it may nest inside any other function).
constexpr uint32_t ARGUMENT_BARRIER = EVAL_FLAG_GCD_MARK;

int evaluate_dist_argument(uint8_t* token, EvalContext& context, CalcValue& out, DistArgKind kind,
                           const uint8_t*& cursor) {
    uint32_t flags = EVAL_FLAGS_ANY_RESULT;
    if (kind == DIST_ARG_NUMBER) flags = EVAL_FLAG_SCALAR | EVAL_FLAG_TO_DECIMAL;
    if (kind == DIST_ARG_NUMBER_OR_LIST) {
        flags = EVAL_FLAG_SCALAR | EVAL_FLAG_LIST | EVAL_FLAG_TO_DECIMAL;
    }
    return eval_to_value(token, context, out, flags | ARGUMENT_BARRIER, cursor);
}

}  // namespace

void eval_set_graph_hooks(const EvalGraphHooks* hooks) {
    graph_hooks = hooks != nullptr ? *hooks : EvalGraphHooks{};
}

const EvalGraphHooks& eval_graph_hooks() {
    return graph_hooks;
}

namespace {
int (*recursion_term_hook)(int code, BcdNumber& out) = nullptr;
}  // namespace

void eval_set_recursion_term_hook(int (*term_value)(int code, BcdNumber& out)) {
    recursion_term_hook = term_value;
}

int eval_recursion_term(int code, BcdNumber& out) {
    if (recursion_term_hook == nullptr) return CALC_ERR_SYSTEM;
    return recursion_term_hook(code, out);
}

static int eval_value_hook(const uint8_t*& cursor, uint8_t* token, CalcValue& out,
                           EvalContext* context, uint32_t flags) {
    if (context != nullptr) return eval_to_value(token, *context, out, flags, cursor);
    return eval_at_cursor_opts(token, cursor, out, 0, flags);
}

namespace {
EvalLinedocAnswerHooks linedoc_answer_hooks{};
}  // namespace

void eval_set_linedoc_answer_hooks(const EvalLinedocAnswerHooks* hooks) {
    linedoc_answer_hooks = hooks != nullptr ? *hooks : EvalLinedocAnswerHooks{};
}

const EvalLinedocAnswerHooks& eval_linedoc_answer_hooks() {
    return linedoc_answer_hooks;
}

void eval_set_stack_room_hook(int (*stack_room)()) {
    stack_room_hook = stack_room;
}

int eval_stack_room() {
    return stack_room_hook != nullptr ? stack_room_hook() : INT_MAX;
}

void eval_set_statement_kind_hook(int (*statement_kind)(const uint8_t* cursor)) {
    statement_kind_hook = statement_kind;
}

int eval_statement_kind(const uint8_t* cursor) {
    return statement_kind_hook != nullptr ? statement_kind_hook(cursor) : 0;
}

int (*eval_statement_kind_hook())(const uint8_t*) {
    return statement_kind_hook;
}

void eval_set_string_hook(EvalStringHook hook) {
    string_hook = hook;
}

int eval_string_expression(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    if (string_hook == nullptr) {
        value = CalcValue{};
        value_set_error(value, CALC_ERR_SYSTEM);
        return 0;
    }
    return string_hook(out, cursor, token, value);
}

void eval_install_hooks() {
    static const ValueEvalHooks hooks = {
        format_value, eval_core,       eval_value_hook,   eval_expr_prepared,     tok_next,
        tok_first,    tok_is_expr_end, eval_check_syntax, eval_stat_result_value,
    };
    value_set_eval_hooks(&hooks);
    item_clip_set_converters(eval_clip_converters());
    csv_set_number_text(csv_number_text);
    static const StatlibEvalHooks statlib_hooks = {tok_next, tok_back, evaluate_dist_argument,
                                                   eval_arg_small_int};
    statlib_set_eval_hooks(&statlib_hooks);
}
