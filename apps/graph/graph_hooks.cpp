// The graph engine's hooks in the evaluator, the popups and the SETUP screen.
#include "apps/graph/graph_hooks.h"

#include "apps/graph/engine/graph_planes.h"
#include "apps/graph/engine/graph_points.h"
#include "apps/graph/engine/graph_utils.h"
#include "apps/graph/graph_cursor.h"
#include "apps/graph/store/graph_funcs.h"
#include "apps/graph/store/graph_vwin.h"
#include "apps/graph/store/graph_work.h"
#include "eval/eval_hooks.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"

namespace {

// A dual screen switched: no function stays selected for the right-hand graph. Clearing bits
// never needs room, so the writes cannot fail.
void clear_dual_flags() {
    for (int n = 1; n <= GFUNC_COUNT; ++n) (void)gfunc_flag_set_keep(n, 0, GFUNC_SELECT_RIGHT);
}

}  // namespace

void graph_install_hooks() {
    static const EvalGraphHooks eval_hooks = {gfunc_item_size, gfunc_type_read, gfunc_expr_copy,
                                              graph_named_vwin_read, graph_factor_read};
    eval_set_graph_hooks(&eval_hooks);
    static const PopupGraphCursorHooks cursor_hooks = {graph_cursor_state_get,
                                                       graph_cursor_state_set};
    popup_set_graph_cursor_hooks(&cursor_hooks);
    static const SetupGraphHooks setup_hooks = {clear_dual_flags, graph_work_reset};
    setup_set_graph_hooks(&setup_hooks);
}

void graph_state_reset() {
    graph_planes_reset();
    graph_point_store_reset();
    graph_label_highlight = 0;
}
