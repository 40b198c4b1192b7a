// The value layer's hooks across the layers. Upward: the service of the evaluator that value
// operations need (number formatting); the evaluator installs it at start-up. The normal
// distribution behind P(, Q(, R( is the value layer's own (value/dist/dist_normal_direct.h), the
// kept statistics results main memory's (storage/stat_results.h). The application manager calls
// every installer (appmgr/layer_hooks.h), the tests' main does the same. Downward:
// value_install_hooks gives main memory the value operation it applies when a list or matrix
// element is read; an alpha variable is read by the value layer itself (value/alpha_read.h).
//
// A value operation whose hook is missing answers System ERROR. Calculator thread only.
#pragma once

#include <cstdint>
#include <span>

#include "number/number_forms.h"
#include "value/value.h"
#include "value/value_convert.h"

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

// Installs the read adjustment of list and matrix elements (item_set_element_read_adjust). The
// alpha variables' reader is the value layer's own (item_alpha_get, value/alpha_read.h).
void value_install_hooks();
