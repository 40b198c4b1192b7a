// The statistical graphs made ready for the engine (see pictplot_prepare.h).
#include "apps/pictplot/pictplot_prepare.h"

#include <cstring>

#include "apps/pictplot/pictplot_graph.h"
#include "apps/pictplot/pictplot_profile.h"
#include "apps/pictplot/pictplot_stat.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_prepare.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/pictplot_items.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"

namespace {

// "Stat Wind" Manual: the preparation leaves "VWIN" alone.
constexpr uint8_t kStatWindManual = 1;
constexpr int kCurveSlot = 0;

static_assert(sizeof(PictPlotState::sg_draw) == SGRAPH_SLOTS * sizeof(StatGraphListRecord));

StatGraphListRecord kept_curve(const PictPlotState& state) {
    StatGraphListRecord curve{};
    std::memcpy(&curve, state.sg_draw + kCurveSlot * sizeof curve, sizeof curve);
    return curve;
}

}  // namespace

int pictplot_stat_graphs_prepare(PictPlotState& state, StatGraphSet& set) {
    set = StatGraphSet{};
    if (pictplot_stat_conditions_set(state) != 0) return PICT_PREPARE_NO_MEMORY;
    StatGraphRecord records[PICTPLOT_STAT_GRAPHS] = {};
    PictPlotGraphExt ext[PICTPLOT_STAT_GRAPHS] = {};
    // A failed first read gets one retry after the defaults are written; if that write fails the
    // retry is skipped, and both failures end in the same box.
    if (pictplot_sg_cnd_read(records, ext) != 0 &&
        (pictplot_sg_defaults_write() != 0 || pictplot_sg_cnd_read(records, ext) != 0)) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return PICT_PREPARE_NO_MEMORY;
    }
    std::memcpy(state.sg_records, records, sizeof state.sg_records);
    std::memcpy(state.sg_ext, ext, sizeof state.sg_ext);
    // Fetched before sg_draw is rewritten below, since that table is where the curve is kept and
    // the newly prepared slot 0 would replace it.
    const StatGraphListRecord curve = kept_curve(state);
    if (const int code = pictplot_sg_slots_prepare(set.graph, set.ext, records, ext)) {
        (void)err_box(code, 1);
        return PICT_PREPARE_ERROR_SHOWN;
    }
    if (state.reg_drawn != 0 && curve.draw != 0) set.graph[kCurveSlot] = curve;
    set.graph[SGRAPH_FUNCTIONS_SLOT].draw = state.yeq_drawn != 0 ? 1 : 0;
    // Stored last, so that the kept table includes the curve and the switch of the functions slot;
    // an early return leaves the previous table standing.
    std::memcpy(state.sg_draw, set.graph, sizeof state.sg_draw);
    return 0;
}

int pictplot_plot_copies_prepare(StatGraphListRecord* graph, StatGraphListExt* ext) {
    // The override has to be a named local: it then lives until the engine's preparation in the
    // return statement is done.
    const SetupOverride manual(&SystemState::keep_vwin, kStatWindManual);
    VWindow window{};
    if (graph_vwin_read(window) != 0) return CALC_ERR_MEMORY;
    int32_t outcome = 0;
    return sgraph_prepare_graphs(kPictPlotAppProfile, window, ext, 1, graph, outcome, 1);
}

// A failure of the first step is returned at once without another box. Errors of the copies and of
// the drawing share one path: the drawing is skipped when the copies failed, and the temporaries
// are deleted before the box appears.
int pictplot_stat_graphs_redraw(PictPlotState& state, GraphContext& ctx) {
    StatGraphSet set{};
    if (const int r = pictplot_stat_graphs_prepare(state, set)) return r;
    int code = pictplot_plot_copies_prepare(set.graph, set.ext);
    if (code == 0) code = sgraph_redraw_graphs(ctx, set.graph, set.ext);
    if (code != 0) {
        sgraph_temp_clear_all();
        (void)err_box(code, 1);
    }
    return code;
}
