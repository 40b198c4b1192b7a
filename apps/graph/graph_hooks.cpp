// The graph engine's hooks in the evaluator, the popups and main memory's typed items.
#include "apps/graph/graph_hooks.h"

#include "apps/graph/graph_cursor.h"
#include "apps/graph/graph_funcs.h"
#include "apps/graph/graph_vwin.h"
#include "eval/eval_hooks.h"
#include "storage/storage_hooks.h"
#include "sysui/popup.h"

namespace {

int vwin_read(VWindow& out) {
    return graph_vwin_read_record("VWIN", out);
}

// The initial window with the T/θ defaults of the angle unit, stored as "VWIN".
int vwin_store_initial() {
    VWindow record{};
    graph_vwin_preset(record, GRAPH_VWIN_PRESET_INITIAL);
    return graph_vwin_store_t_default(record, 1);
}

}  // namespace

void graph_install_hooks() {
    static const EvalGraphHooks eval_hooks = {gfunc_item_size, gfunc_type_read, gfunc_expr_copy,
                                              graph_named_vwin_read, graph_factor_read};
    eval_set_graph_hooks(&eval_hooks);
    static const PopupGraphCursorHooks cursor_hooks = {graph_cursor_state_get,
                                                       graph_cursor_state_set};
    popup_set_graph_cursor_hooks(&cursor_hooks);
    // The table range's writer comes with the Table application.
    static const StorageGraphHooks storage_hooks = {vwin_read, vwin_store_initial, nullptr};
    storage_set_graph_hooks(&storage_hooks);
}
