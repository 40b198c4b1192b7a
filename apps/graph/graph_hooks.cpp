// The graph engine's hooks in the evaluator, the popups and main memory's typed items.
#include "apps/graph/graph_hooks.h"

#include "apps/graph/graph_cursor.h"
#include "apps/graph/graph_funcs.h"
#include "apps/graph/graph_vwin.h"
#include "eval/eval_hooks.h"
#include "storage/storage_hooks.h"
#include "sysui/popup.h"
#include "sysui/vwin_screen.h"

namespace {

const char* vwin_name(int which) {
    return which != 0 ? "VWIN" : "VWINR";
}

// The record, created first from the initial preset when it is missing.
int vwin_read(int which, VWindow& out) {
    BcdNumber unused{};
    const int r = graph_named_vwin_read(vwin_name(which), unused, 0, which);
    return r != 0 ? r : graph_vwin_read_record(vwin_name(which), out);
}

int vwin_preset(int which, int id) {
    VWindow record{};
    if (vwin_read(which, record) != 0) return 4;
    graph_vwin_preset(record, id == GRAPH_VWIN_PRESET_INITIAL ? id : GRAPH_VWIN_PRESET_STANDARD);
    return graph_vwin_store_t_default(record, which);
}

int vwin_write(int which, const VWindow& record) {
    return graph_vwin_write(vwin_name(which), record);
}

// X,θ,T of graph function n: T for a parametric function, θ for a polar one, else X.
int vwin_xthetat(int n) {
    const uint16_t type = gfunc_type_read(n);
    if (type == GFUNC_TYPE_PARAM) return 'T';
    if (type == GFUNC_TYPE_R) return 0xCE;
    return 0x90;
}


// The main window's record as it stands, for storage.
int vwin_read_main(VWindow& out) {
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
    static const StorageGraphHooks storage_hooks = {vwin_read_main, vwin_store_initial, nullptr};
    storage_set_graph_hooks(&storage_hooks);
    static const VwinGraphHooks vwin_hooks = {
        vwin_read,       vwin_preset, graph_vwin_set_value, graph_vmem_write,
        graph_vmem_read, vwin_write,  vwin_xthetat,         nullptr};
    vwin_set_graph_hooks(&vwin_hooks);
}
