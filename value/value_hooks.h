// The value layer's hooks across the layers. Upward: the few services of the statistics
// library and the evaluator that value operations need (the normal-distribution cores behind
// P(, Q(, R(; number formatting). The kept statistics results are main memory's
// (storage/stat_results.h). Those layers install them at
// start-up; the application manager calls every installer (appmgr/layer_hooks.h), the tests' main
// does the same. Downward: value_install_hooks gives main memory the value operations it applies
// when an alpha variable or a list or matrix element is read.
//
// A value operation whose hook is missing answers System ERROR. Calculator thread only.
#pragma once

#include <cstdint>
#include <span>

#include "number/number_forms.h"
#include "value/value.h"
#include "value/value_convert.h"

// ---- From the statistics library ------------------------------------------------------------

struct ValueStatHooks {
    // The standard normal cumulative probability between lower and upper (null: the open
    // bound -9.99E+99 or 9.99E+99) into prob; 0 or a CalcErrorCode.
    uint16_t (*normal_probability)(const BcdNumber* lower, const BcdNumber* upper, BcdNumber& prob);
    // The standard normal density at x into density; 0 or a CalcErrorCode.
    uint16_t (*normal_density)(const BcdNumber& x, BcdNumber& density);
};

// Installs the statistics hooks (copied); null removes them.
void value_set_stat_hooks(const ValueStatHooks* hooks);
const ValueStatHooks& value_stat_hooks();

// ---- From the evaluator ---------------------------------------------------------------------

struct ValueEvalHooks {
    // Formats a real or complex value as display text by the current display settings, with
    // linear exponents, into out (at most 47 bytes and a zero byte).
    void (*format_value)(const CalcValue& value, std::span<char, VALUE_TEXT_SIZE> out);
};

// Installs the evaluator hooks (copied); null removes them.
void value_set_eval_hooks(const ValueEvalHooks* hooks);
const ValueEvalHooks& value_eval_hooks();

// ---- Into main memory -----------------------------------------------------------------------

// Installs the read adjustments of the alpha variables and of list and matrix elements
// (item_alpha_set_read_adjust, item_set_element_read_adjust).
void value_install_hooks();
