// The result graphs of the tests and the continuous distributions: the density curve of the test
// statistic or of the distribution in a view window chosen for it, with the tail, tails or span
// that the result stands for shaded, or the cell means of a two-way analysis of variance; then
// the graph screen with its readouts (stat_result_graph_screen.h). The STAT screens and the
// Distribution application call the same set-ups, one per graph, with the record of their last
// computation and a drawing mode: STAT_GRAPH_DRAW draws afresh (and rewrites VWIN), STAT_GRAPH
// _AGAIN shows the graph of the unchanged record again. Each set-up answers an outcome.
// The curves and the F critical values are stat_result_curves.h. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"
#include "statlib/stest_records.h"
#include "storage/graph/graph_vwin.h"
#include "value/dist/dist_records.h"

constexpr int STAT_GRAPH_DRAW = 34;
constexpr int STAT_GRAPH_AGAIN = 35;

// Outcomes of a result graph.
constexpr int STAT_GRAPH_WINDOW_CHANGED = -14;  // View Window or SETUP changed on the graph
constexpr int STAT_GRAPH_AC = -13;
constexpr int STAT_GRAPH_LEFT = -11;  // EXIT or G<->T on the graph: G<->T may show it again
constexpr int STAT_GRAPH_REFUSED = -6;
constexpr int STAT_GRAPH_FAILED = -2;  // EXIT inside a readout, or an error already shown
constexpr int STAT_GRAPH_QUIT = -1;

// Graph ids.
enum ResultGraphId : int32_t {
    RGRAPH_Z1 = 1,
    RGRAPH_Z2,
    RGRAPH_ZP1,
    RGRAPH_ZP2,
    RGRAPH_T1,
    RGRAPH_T2,
    RGRAPH_CHI_TWOWAY,
    RGRAPH_F2,
    RGRAPH_ANOVA,
    RGRAPH_NORMAL_PD,
    RGRAPH_T_PD,
    RGRAPH_CHI_PD,
    RGRAPH_F_PD,
    RGRAPH_NORMAL_CD,
    RGRAPH_T_CD,
    RGRAPH_CHI_CD,
    RGRAPH_F_CD,
    RGRAPH_CHI_GOF,
};

// What is shaded under the curve.
enum ShadeKind : uint32_t {
    SHADE_LEFT = 0x1140,     // left of the lower bound (alternative <)
    SHADE_RIGHT = 0x1150,    // right of the bound (alternative >, the chi-square tests)
    SHADE_BETWEEN = 0x1160,  // between the bounds, a line when they are equal
    SHADE_TAILS = 0x1170,    // left of the lower and right of the upper bound (alternative ≠)
    SHADE_NONE = 0x1100,     // no curve (the ANOVA means)
};

// Tests. The t and F set-ups take the List flag: the sample sizes counted from the lists, else
// the entered ones.
int stat_result_graph_z1(const GraphProfile& profile, OneSampleZTestRec& record, int mode);
int stat_result_graph_z2(const GraphProfile& profile, TwoSampleZTestRec& record, int mode);
int stat_result_graph_zp1(const GraphProfile& profile, OnePropZTestRec& record, int mode);
int stat_result_graph_zp2(const GraphProfile& profile, TwoPropZTestRec& record, int mode);
int stat_result_graph_t1(const GraphProfile& profile, OneSampleTTestRec& record, int list_flag,
                         int mode);
int stat_result_graph_t2(const GraphProfile& profile, TwoSampleTTestRec& record, int mode);
int stat_result_graph_chi_twoway(const GraphProfile& profile, ChiTwoWayRec& record, int mode);
int stat_result_graph_chi_gof(const GraphProfile& profile, ChiGofRec& record, int mode);
// bounds: the two shaded bounds of a two-tailed test, computed in STAT_GRAPH_DRAW and read back
// in STAT_GRAPH_AGAIN.
int stat_result_graph_f2(const GraphProfile& profile, TwoSampleFTestRec& record, int list_flag,
                         int mode, BcdNumber bounds[2]);
int stat_result_graph_anova(const GraphProfile& profile, TwoWayAnovaRec& record, int mode);
// Distributions.
int stat_result_graph_normal_pd(const GraphProfile& profile, NormalDistRecord& record, int mode);
int stat_result_graph_normal_cd(const GraphProfile& profile, NormalDistRecord& record, int mode);
int stat_result_graph_t_pd(const GraphProfile& profile, TDistRecord& record, int mode);
int stat_result_graph_t_cd(const GraphProfile& profile, TDistRecord& record, int mode);
int stat_result_graph_chi_pd(const GraphProfile& profile, ChiDistRecord& record, int mode);
int stat_result_graph_chi_cd(const GraphProfile& profile, ChiDistRecord& record, int mode);
int stat_result_graph_f_pd(const GraphProfile& profile, FDistRecord& record, int mode);
int stat_result_graph_f_cd(const GraphProfile& profile, FDistRecord& record, int mode);

// The Distribution application's graphs, drawn on a context of its own: the context made ready
// for the result graphs from VWIN for the profile's application (0, or STAT_GRAPH_FAILED after the
// error box); the density of
// RGRAPH_NORMAL_CD .. RGRAPH_F_CD (params: σ and μ, or the degrees of freedom; the normalising
// constant is added here) drawn afresh in colour, shaded from lower to upper when shade is set
// (a line when they are equal): 0, or STAT_GRAPH_FAILED after the error box.
int stat_result_graph_context(GraphContext& ctx, const GraphProfile& profile);
int stat_result_graph_density_draw(GraphContext& ctx, int32_t id, const BcdNumber* params,
                                   const BcdNumber& lower, const BcdNumber& upper, bool shade,
                                   uint8_t colour);

// The window of a graph id with its curve parameters (params[0] σ, df or n; params[1] μ or d)
// written into window when every check passes: 0, or 28 (window untouched). Ids 9..17 leave
// the window alone while Stat Wind is Manual; ids outside 1..18 too.
int stat_result_graph_vwin(VWindow& window, int32_t id, const BcdNumber* params);
