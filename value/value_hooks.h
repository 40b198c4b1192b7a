// The value layer's hooks across the layers. Upward: the few services of the statistics
// library and the evaluator that value operations need (the normal-distribution cores and list
// folds behind P(, Q(, R( and the list functions; number formatting; re-evaluating an
// expression for the derivative). Those layers install them at start-up; the application
// manager calls every installer (appmgr/layer_hooks.h), the tests' main does the same.
// Downward: value_install_hooks gives main memory the value operations it applies when an alpha
// variable is read.
//
// A value operation whose hook is missing answers System ERROR. Calculator thread only.
#pragma once

#include <cstdint>
#include <span>

#include "number/number_forms.h"
#include "value/eval_operand.h"
#include "value/value.h"
#include "value/value_convert.h"

// The evaluator's work record, passed through the derivative untouched.
struct EvalContext;

// ---- From the statistics library ------------------------------------------------------------

struct ValueStatHooks {
    // The standard normal cumulative probability between lower and upper (null: the open
    // bound -9.99E+99 or 9.99E+99) into prob; 0 or a CalcErrorCode.
    uint16_t (*normal_probability)(const BcdNumber* lower, const BcdNumber* upper, BcdNumber& prob);
    // The standard normal density at x into density; 0 or a CalcErrorCode.
    uint16_t (*normal_density)(const BcdNumber& x, BcdNumber& density);
    // The list folds, with the statistics library's own argument orders (statlib/list_stats.h).
    int (*list_sum)(const CalcValue& list, CalcValue& out);
    int (*list_prod)(CalcValue& out, const CalcValue& list);
    int (*list_cuml)(CalcValue& out, const CalcValue& list);
    int (*list_percent)(const CalcValue& list, CalcValue& sum, CalcValue& out);
};

// Installs the statistics hooks (copied); null removes them.
void value_set_stat_hooks(const ValueStatHooks* hooks);
const ValueStatHooks& value_stat_hooks();

// ---- From the evaluator ---------------------------------------------------------------------

struct ValueEvalHooks {
    // Formats a real or complex value as display text by the current display settings, with
    // linear exponents, into out (at most 47 bytes and a zero byte).
    void (*format_value)(const CalcValue& value, std::span<char, VALUE_TEXT_SIZE> out);
    // eval_core: evaluates the expression at the cursor into operand (eval/eval_core.h).
    int (*evaluate)(const uint8_t*& cursor, uint8_t* token, EvalOperand& operand,
                    EvalContext& context, uint32_t flags);
};

// Installs the evaluator hooks (copied); null removes them.
void value_set_eval_hooks(const ValueEvalHooks* hooks);
const ValueEvalHooks& value_eval_hooks();

// ---- Into main memory -----------------------------------------------------------------------

// Installs the alpha variables' read adjustment (item_alpha_set_read_adjust).
void value_install_hooks();
