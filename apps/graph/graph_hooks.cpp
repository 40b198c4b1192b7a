// The graph engine's hooks in the evaluator, the popups, the SETUP and V-Window screens and main
// memory's typed items.
#include "apps/graph/graph_hooks.h"

#include "apps/graph/engine/graph_planes.h"
#include "apps/graph/engine/graph_points.h"
#include "apps/graph/engine/graph_utils.h"
#include "apps/graph/engine/graph_view.h"
#include "apps/graph/graph_cursor.h"
#include "apps/graph/prog/graph_prog.h"
#include "apps/graph/screen/graph_background.h"
#include "apps/graph/screen/graph_screen.h"
#include "apps/graph/store/graph_funcs.h"
#include "apps/graph/store/graph_memories.h"
#include "apps/graph/store/graph_vwin.h"
#include "apps/graph/store/graph_work.h"
#include "apps/graph/table/gtable_compute.h"
#include "apps/graph/table/gtable_screen.h"
#include "eval/eval_hooks.h"
#include "storage/storage_hooks.h"
#include "storage/table_range.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/vwin_screen.h"

namespace {

// A dual screen switched: no function stays selected for the right-hand graph. Clearing bits
// never needs room, so the writes cannot fail.
void clear_dual_flags() {
    for (int n = 1; n <= GFUNC_COUNT; ++n) (void)gfunc_flag_set_keep(n, 0, GFUNC_SELECT_RIGHT);
}

const char* vwin_name(int which) {
    return which != 0 ? "VWIN" : "VWINR";
}

// The record, created first from the initial preset when it is missing.
int vwin_read(int which, VWindow& out) {
    BcdNumber unused{};
    const int r = graph_named_vwin_read(vwin_name(which), unused, 0, which);
    return r != 0 ? r : graph_vwin_read_record(vwin_name(which), out);
}

// The preset's window with the T/θ defaults of the angle unit, stored.
int vwin_preset(int which, int id) {
    VWindow record{};
    graph_vwin_preset(record, id);
    return graph_vwin_store_t_default(record, which);
}

// The square adjustment of the V-Window screen of that type, on its own record.
int vwin_square(int type, int mode) {
    return graph_vwin_square(type, mode, 1);
}

int vwin_set_value(int field, const BcdNumber& value, int which) {
    return graph_vwin_set_value(field, vwin_name(which), which, value);
}

int vwin_write(int which, const VWindow& record) {
    return which != 0 ? graph_vwin_write(record) : graph_vwinr_write(record);
}

// The screen offers the V-Window memories 1..6.
constexpr int kVmemCount = 6;

int vmem_write(int n, const VWindow& record) {
    return n < 1 || n > kVmemCount ? 16 : graph_vmem_write(record, n);
}

int vmem_read(int n, VWindow& out) {
    return n < 1 || n > kVmemCount ? 16 : graph_vmem_read(n, out);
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
    return graph_vwin_read(out);
}

// The initial window with the T/θ defaults of the angle unit, stored as "VWIN".
int vwin_store_initial() {
    return graph_vwin_reset(1);
}

// F Start, F End and F pitch: the stored range, or the default one stored first.
int table_range_value(int index, BcdNumber& out) {
    GtableRange range{};
    if (gtable_range_read(range) != 0) {
        if (item_table_range_default() != 0 || gtable_range_read(range) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    out = index == 0 ? range.start : index == 1 ? range.end : range.step;
    return 0;
}

}  // namespace

void graph_install_hooks() {
    static const EvalGraphHooks eval_hooks = {gfunc_item_size,   gfunc_type_read,
                                              gfunc_expr_copy,   graph_named_vwin_read,
                                              graph_factor_read, table_range_value};
    eval_set_graph_hooks(&eval_hooks);
    graph_prog_install();
    static const PopupGraphCursorHooks cursor_hooks = {graph_cursor_state_get,
                                                       graph_cursor_state_set};
    popup_set_graph_cursor_hooks(&cursor_hooks);
    static const SetupGraphHooks setup_hooks = {clear_dual_flags, graph_work_reset};
    setup_set_graph_hooks(&setup_hooks);
    static const StorageGraphHooks storage_hooks = {vwin_read_main, vwin_store_initial,
                                                    gtable_range_write3};
    storage_set_graph_hooks(&storage_hooks);
    static const VwinGraphHooks vwin_hooks = {vwin_read,    vwin_preset,      vwin_set_value,
                                              vmem_write,   vmem_read,        vwin_write,
                                              vwin_xthetat, graph_work_reset, vwin_square};
    vwin_set_graph_hooks(&vwin_hooks);
    graph_table_screen_hook = gtable_screen_entry;
    graph_background_read_hook = graph_background_read;
}

void graph_state_reset() {
    graph_planes_reset();
    graph_point_store_reset();
    graph_label_highlight = 0;
}
