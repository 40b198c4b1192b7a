// The statistical graphs of programs (see sgraph_screen.h).
#include "apps/stat/sgraph_screen.h"

#include "apps/graph/engine/graph_planes.h"
#include "apps/graph/engine/graph_table.h"
#include "apps/graph/engine/graph_view.h"
#include "apps/graph/screen/graph_screen.h"
#include "apps/graph/store/graph_vwin.h"
#include "apps/graph/store/graph_work.h"
#include "apps/stat/sgraph_draw.h"
#include "apps/stat/sgraph_prepare.h"
#include "apps/stat/sgraph_records.h"
#include "apps/stat/stat_temps.h"

namespace {

constexpr uint8_t ERROR_MARK = 0xF0;
constexpr int REGRESSION_SLOT = 0;
constexpr int FUNCTIONS_SLOT = 4;
constexpr int FIRST_USER_SLOT = 1;

// Kept at file level and reached through the context's pointer; draw clears it before each use, so
// nothing is carried over from an earlier drawing.
GraphFuncTable stat_table;

// The setup bytes that sgraph_setup_save_restore switches, put back on every way out.
class SetupKept {
  public:
    // Mode 0 here pairs with mode 1 in the destructor. The records are held by pointer, so they
    // must outlive this object.
    explicit SetupKept(const StatGraphListRecord* graph) : graph_(graph) {
        sgraph_setup_save_restore(graph_, 0);
    }
    ~SetupKept() { sgraph_setup_save_restore(graph_, 1); }
    // A copy would run the restoring call a second time.
    SetupKept(const SetupKept&) = delete;
    SetupKept& operator=(const SetupKept&) = delete;

  private:
    const StatGraphListRecord* graph_;
};

uint8_t* graph_bytes(StatGraphSet& set) {
    return reinterpret_cast<uint8_t*>(set.graph);
}
uint8_t* ext_bytes(StatGraphSet& set) {
    return reinterpret_cast<uint8_t*>(set.ext);
}

int read_conditions(StatGraphSet& set) {
    if (item_statgraph_condex_read(graph_bytes(set), ext_bytes(set)) == ITEM_STAT_COND_OK) return 0;
    // The defaults are written only after a failed read, and the read is then tried once more; a
    // second failure ends in the memory error.
    if (item_statgraph_cond_default() == ITEM_STAT_COND_OK &&
        item_statgraph_condex_read(graph_bytes(set), ext_bytes(set)) == ITEM_STAT_COND_OK) {
        return 0;
    }
    return CALC_ERR_MEMORY;
}

bool any_user_graph_on(const StatGraphSet& set) {
    // Slot 0 is skipped, and only a draw flag of exactly 1 counts as on.
    for (int s = FIRST_USER_SLOT; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (set.graph[s].draw == 1) return true;
    }
    return false;
}

int draw(StatGraphSet& set) {
    VWindow vwin{};
    if (graph_vwin_read(vwin) != 0) {
        // An unreadable window is reset and read again before giving up.
        if (graph_vwin_reset(1) != 0 || graph_vwin_read(vwin) != 0) return CALC_ERR_MEMORY;
    }
    // Nothing to draw is refused before anything is computed.
    if (!any_user_graph_on(set)) return CALC_ERR_NO_ITEM_SELECTED;
    int32_t outcome = 0;
    if (const int code = sgraph_prepare_graphs(vwin, set.ext, 1, set.graph, outcome, 0)) {
        return code;
    }
    GraphContext ctx{};
    graph_func_table_clear(stat_table);
    ctx.plane = graph_planes;
    ctx.funcs = &stat_table;
    {
        // Pie and Bar charts get no grid, axes or labels of the screen.
        const SetupKept kept(set.graph);
        graph_settings_load(ctx);
        // This must follow graph_settings_load, which fills the mode byte whose kind bits are
        // cleared here.
        ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
        if (const int code = graph_view_setup(ctx, 1)) return code;
        // Only a stored mode of 0 starts a fresh screen; otherwise the planes keep their drawing
        // and the new graphs go over it.
        if (graph_grpmode_read() == 0) {
            if (const int code = graph_screen_setup(ctx)) {
                graph_work_reset();
                return code;
            }
        }
    }
    graph_redraw(ctx);
    if (const int code = graph_origvwin_store()) return code;
    return sgraph_draw_graphs(ctx, set.graph, set.ext);
}

}  // namespace

int sgraph_screen(int mode, uint8_t* error, int32_t& result) {
    error[0] = 0;
    error[1] = 0;
    StatGraphSet set{};
    int code = read_conditions(set);
    if (code == 0) {
        // These two switches are written back to storage before drawing starts, so they stay off
        // even when the drawing fails later.
        set.graph[REGRESSION_SLOT].draw = 0;
        set.graph[FUNCTIONS_SLOT].draw = 0;
        if (item_statgraph_cond_write_both(graph_bytes(set), ext_bytes(set)) != ITEM_STAT_COND_OK)
            code = CALC_ERR_MEMORY;
    }
    // The mode is tested only after the conditions were stored, so an unsupported mode also leaves
    // slots 0 and 4 off. result is set on success alone.
    if (code == 0) code = mode == SGRAPH_SCREEN_DRAW ? draw(set) : int{CALC_ERR_SYSTEM};
    if (code == 0) {
        result = SGRAPH_SCREEN_DRAWN;
        return 1;
    }
    // Every failure passes here, including one while reading the conditions, and drops the
    // temporaries. The work records are reset here only after Break.
    sgraph_temp_clear_all();
    if (code == CALC_ERR_BREAK) graph_work_reset();
    error[0] = ERROR_MARK;
    error[1] = static_cast<uint8_t>(code);
    return 0;
}
