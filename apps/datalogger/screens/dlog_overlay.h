// The graph analysis and the calculator's own graph functions and lists: a Y=f(x) function drawn
// over the sampled data (the Y= list of the statistical graphs, drawn by the graph engine), the
// V-Window derived from the current graph so that functions and regression curves line up with
// the samples, and the sub-names of the two lists sample data are stored into.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/screens/dlog_plot.h"
#include "engines/flist/graph_profile.h"
#include "engines/graph/engine/graph_context.h"

// The data logger's profile for the graph engines.
inline constexpr GraphProfile kDlogGraphProfile{
    .select_bit = GFUNC_SELECT_STAT,
    .list_title = GraphListTitle::Statistics,
    .reference_menu = GraphReferenceMenu::Y,
    .stored_select_bits = GFUNC_SELECT_STAT,
    .stores_as_y = true,
    .data_logger = true,
    .own_screen = true,
};

// 0 when the functions were drawn into layer; -1, -2 or -11 (run again) when the editor was
// left otherwise; -1 also when the V-Window cannot be derived. The angle unit is radians while
// the functions are drawn and is put back on every way out.
int dlog_function_overlay(DlogAnalysisState& state, const DlogSetupRecord& setup,
                          const DlogHeaders& headers, DlogLayer& layer);
// Draws the selected functions (select bit of the statistical graphs) into layer over the
// current V-Window: 0, or the engine's error code.
int dlog_draw_functions(DlogLayer& layer);
// The context of the logger's statistical graphs over graph plane 1, every byte of which is
// fill first (0xFF an empty layer, 0x77 white): the profile, the graph settings, the view of
// "VWIN" set up and the graph kind bits cleared. false after the view's error box.
bool dlog_stat_graph_context(GraphContext& ctx, uint8_t fill);
// 1 when VWIN was written from the current graph's scales; otherwise the error has been shown.
int dlog_vwin_from_graph(const DlogSetupRecord& setup, const DlogHeaders& headers,
                         DlogAnalysisState& state, int shift);
void dlog_list_subnames(const DlogHeaders& headers, int graph, int x_list, int y_list);
