// The regression command (see pictplot_regression.h).
#include "apps/pictplot/pictplot_regression.h"

#include <cstring>

#include "apps/pictplot/pictplot_prepare.h"
#include "apps/pictplot/pictplot_profile.h"
#include "apps/pictplot/pictplot_stat.h"
#include "apps/pictplot/pictplot_state.h"
#include "engines/sgraph/sgraph_app_screen.h"
#include "engines/sgraph/sgraph_calc_graph.h"
#include "engines/sgraph/sgraph_curve.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/pictplot_items.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"

namespace {

constexpr int32_t kFirstCommand = 14;
// Commands 14..25 as statistical-graph types.
constexpr int kTypes[] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 25, 26};
constexpr int kCommandCount = sizeof kTypes / sizeof kTypes[0];
constexpr int kRegressionSlot = 0;  // the engine's slot of a computed regression

// The graph conditions, the defaults written first when missing: 0, or non-zero.
int graph_conditions(StatGraphRecord* records, PictPlotGraphExt* ext) {
    if (pictplot_sg_cnd_read(records, ext) == 0) return 0;
    (void)pictplot_sg_defaults_write();
    return pictplot_sg_cnd_read(records, ext);
}

int calc_conditions(StatCalcCond& cond) {
    if (pictplot_sc_cnd_read(cond) == 0) return 0;
    (void)pictplot_sc_cnd_default();
    return pictplot_sc_cnd_read(cond);
}

// The engine's slot table into the state's draw entries.
void keep_draw_entries(PictPlotState& state, const StatGraphListRecord* graph) {
    static_assert(sizeof state.sg_draw == SGRAPH_SLOTS * sizeof(StatGraphListRecord));
    std::memcpy(state.sg_draw, graph, sizeof state.sg_draw);
}

// The window the regression is drawn in: VWINR for the time graphs, else VWIN; reset when
// missing. False when none can be had.
bool window_ready(const PictPlotState& state) {
    const int which = state.axis_mode != PICT_AXIS_PICTURE ? 0 : 1;
    VWindow window{};
    const auto read = [&] {
        return which == 0 ? graph_vwinr_read(window) : graph_vwin_read(window);
    };
    if (read() == 0) return true;
    return graph_vwin_reset(which) == 0 && read() == 0;
}

}  // namespace

int pictplot_regression_type_of(int graph_type) {
    for (int i = 0; i < kCommandCount; ++i) {
        if (kTypes[i] == graph_type) return i;
    }
    return -1;
}

int pictplot_regression_type(int32_t command) {
    const int32_t i = command - kFirstCommand;
    return i >= 0 && i < kCommandCount ? kTypes[i] : -1;
}

int32_t pictplot_regression_command(int32_t command) {
    PictPlotState* s = pictplot_state;
    StatGraphRecord records[PICTPLOT_STAT_GRAPHS];
    PictPlotGraphExt ext[PICTPLOT_STAT_GRAPHS];
    StatCalcCond cond{};
    if (s == nullptr || graph_conditions(records, ext) != 0 || calc_conditions(cond) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return PICT_REGRESSION_NO_MEMORY;
    }
    PictPlotState& state = *s;
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    StatGraphListExt gext[SGRAPH_SLOTS] = {};
    if (command == 0) {
        if (const int code = pictplot_sg_slots_prepare(graph, gext, records, ext)) {
            (void)err_raise(code);
            return PICT_REGRESSION_ERROR_SHOWN;
        }
        keep_draw_entries(state, graph);
        return sgraph_draw_all_checked(kPictPlotAppProfile, 1, gext, graph);
    }
    records[SGRAPH_FUNCTIONS_SLOT].draw = state.yeq_drawn != 0 ? 1 : 0;
    records[0].draw = 0;
    (void)pictplot_sg_cnd_write(records, ext);
    std::memcpy(state.sg_records, records, sizeof state.sg_records);
    std::memcpy(state.sg_ext, ext, sizeof state.sg_ext);
    const int type = pictplot_regression_type(command);
    if (type < 0) return PICT_REGRESSION_ERROR_SHOWN;
    if (const int code = pictplot_sg_slots_prepare(graph, gext, records, ext)) {
        (void)err_raise(code);
        return PICT_REGRESSION_ERROR_SHOWN;
    }
    if (!window_ready(state)) {
        sgraph_temp_clear_all();
        return PICT_REGRESSION_ERROR_SHOWN;
    }
    int ran = 0;
    if (pictplot_regression_run(ran, gext, graph) != 0) return PICT_REGRESSION_ERROR_SHOWN;

    // The model over the regression graph's data, its coefficients kept for the curve.
    const StatGraphListRecord& data = graph[PICTPLOT_REGRESSION_SLOT];
    StatCalcRecord calc{};
    calc.type = static_cast<int16_t>(type);
    calc.x2 = data.x_list;
    calc.y2 = data.y_list;
    calc.f2 = data.frequency_list;
    if (const int code = sgraph_calc_run_slot0(calc)) {
        for (int k = 0; k < SGRAPH_DRAWN_SLOTS; ++k) sgraph_slot_temps_delete(k);
        sgraph_common_temps_delete();
        (void)err_raise(code);
        return PICT_REGRESSION_ERROR_SHOWN;
    }
    StatGraphListRecord& curve = graph[kRegressionSlot];
    curve = data;
    curve.draw = 1;
    curve.type = static_cast<uint16_t>(type);
    keep_draw_entries(state, graph);
    state.reg_drawn = 1;
    // On a time graph the curve belongs to the right pane beside the picture, which the graph
    // screen draws itself (pictplot_regression_curve_draw); the engine's redraw would cover the
    // whole screen.
    if (state.gctx == nullptr || state.axis_mode != PICT_AXIS_PICTURE) {
        return PICT_REGRESSION_DRAWN;
    }
    if (state.yeq_drawn == 0) {
        sgraph_setup_save_restore(graph, 0);
        (void)sgraph_view_redraw(*state.gctx);
        sgraph_setup_save_restore(graph, 1);
    }
    // The points of the data graph are plotted from copies the engine's preparation makes.
    int code = pictplot_plot_copies_prepare(graph, gext);
    if (code == 0) code = sgraph_redraw_graphs(*state.gctx, graph, gext);
    return code == 0 ? PICT_REGRESSION_DRAWN : code;
}

int pictplot_regression_curve_draw(PictPlotState& state) {
    if (state.reg_drawn == 0 || state.gctx == nullptr) return 0;
    StatGraphListRecord curve{};
    std::memcpy(&curve, state.sg_draw, sizeof curve);
    if (curve.draw != 1 || pictplot_regression_type_of(curve.type) < 0) return 0;
    // The curve in the colour the picture screen's engine drawing gives it.
    const StatGraphListExt ext{};
    return sgraph_curve_draw(*state.gctx, kRegressionSlot, curve, ext);
}
