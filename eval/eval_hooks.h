// The evaluator's hooks across the layers. Upward: the graph engine's readers of the graph
// functions, the V-Window records and the zoom factors, which the Y=, V-Window and factor
// operands read (the graph engine installs them, graph_install_hooks). Downward:
// eval_install_hooks gives the value layer the number formatting and eval_core
// (value/value_hooks.h), and the CSV transfer of the storage layer the number text of its
// exports (storage/files/csv_field.h). The application manager calls every installer at start-up
// (appmgr/layer_hooks.h).
//
// An operand whose hook is missing answers System ERROR. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// ---- From the graph engine --------------------------------------------------------------------

struct EvalGraphHooks {
    // gfunc_item_size, gfunc_type_read and gfunc_expr_copy of graph function n
    // (apps/graph/graph_funcs.h).
    uint32_t (*function_size)(int n);
    uint16_t (*function_type)(int n);
    void (*function_text)(int n, uint8_t* out);
    // graph_named_vwin_read and graph_factor_read (apps/graph/graph_vwin.h).
    int (*vwin_read)(const char* name, BcdNumber& out, int index, int which);
    void (*factor_read)(int which, BcdNumber& out);
};

// Installs the graph hooks (copied); null removes them.
void eval_set_graph_hooks(const EvalGraphHooks* hooks);
const EvalGraphHooks& eval_graph_hooks();

// ---- Into the value layer ---------------------------------------------------------------------

// Installs the formatter and eval_core as the value layer's evaluator hooks, and the formatter's
// normal number text as the CSV export's.
void eval_install_hooks();
