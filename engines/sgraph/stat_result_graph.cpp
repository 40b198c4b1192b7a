// The result graphs: the set-ups, the view window, the drawing and the run loop (see
// stat_result_graph.h).
#include "engines/sgraph/stat_result_graph.h"

#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/sgraph/stat_ap.h"
#include "engines/sgraph/stat_result_curves.h"
#include "engines/sgraph/stat_result_graph_internal.h"
#include "number/number_dispatch.h"
#include "statlib/stat_lists.h"
#include "statlib/stest_anova.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"

namespace {

// Draws the picture behind a statistical result, a shaded density curve or the cell means of
// ANOVA, and runs its screen. The entry for a test or distribution packs its record into a
// StatResultGraph: curve, parameters, shading, bounds and readout. run then fits and stores the
// view window for a fresh drawing, prepares a context on the shared result_table, draws, and stays
// with the screen until it asks for no further pass. The parameters, with their normalising
// constant, must be complete before run, because both the window and the drawing use them.
constexpr uint32_t kCurveFlags = GRAPH_F_NATIVE | GRAPH_F_OF_X | GRAPH_F_INTEGRAL;
constexpr uint32_t kBetweenLine = GRAPH_F_OR_EQUAL;  // equal bounds shade a line
constexpr int kStatWindManual = 1;
// A Grid setting that draws no grid (the setup's 0 are dots, 3 lines).
constexpr uint8_t kNoGrid = 1;

// One table serves all result graphs. context_ready clears it, so preparing a second context here
// also empties the table of the first.
GraphFuncTable result_table;

BcdNumber n(const char* text) {
    return gnum_text(text);
}

BcdNumber rounded(const BcdNumber& x) {
    return gnum_clean(x);
}

BcdNumber decimal(const BcdNumber& x) {
    BcdNumber out{};
    number_unop_b(x, out, NUMOP_TO_DECIMAL);
    return out;
}

// The shading of an alternative: TAILS, LEFT, RIGHT; the graph stays empty for another code.
void shade_by_condition(StatResultGraph& g, int32_t condition) {
    switch (condition) {
        case 0:
            g.shade = SHADE_TAILS;
            break;
        case 1:
            g.shade = SHADE_LEFT;
            break;
        case -1:
            g.shade = SHADE_RIGHT;
            break;
        default:
            // The shade set here is not used for drawing: empty keeps stat_result_graph_draw from
            // making any curve entry, and the axes stay alone.
            g.shade = SHADE_LEFT;
            g.empty = true;
            break;
    }
}

// Both bounds the statistic; (-|v|, |v|) for the two-tailed alternative.
void test_bounds(StatResultGraph& g, const BcdNumber& v) {
    g.bounds[0] = v;
    g.bounds[1] = v;
    // Reads shade, so the alternative must be set before this call. For two tails both 2 and -2
    // give the pair (-2, 2); 0 stays (0, 0), where the two tails meet in the middle.
    if (g.shade != SHADE_TAILS || gnum_is_zero(v)) return;
    if (gnum_gt(v, gnum_int(0))) {
        g.bounds[0] = gnum_negate(v);
    } else {
        g.bounds[1] = gnum_negate(v);
    }
}

// The window in mode 34: VWIN read (made from the initial preset when missing), rewritten for
// the graph and written back. 0 or STAT_GRAPH_FAILED after the error box.
int prepare_window(const StatResultGraph& g, int mode) {
    // Only a fresh drawing fits the window. A redraw shows the existing planes, so the stored
    // window has to stay as it was.
    if (mode != STAT_GRAPH_DRAW) return 0;
    VWindow window{};
    if (graph_vwin_read(window) != 0) {
        graph_vwin_preset(window, GRAPH_VWIN_PRESET_INITIAL);
        // The preset is stored and read back, so both paths go on with a window that came from
        // storage.
        if (graph_vwin_store_t_default(window, 1) != 0 || graph_vwin_read(window) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return STAT_GRAPH_FAILED;
        }
    }
    // When the setting keeps the user's window this call leaves it unchanged, and the write below
    // stores the same values back.
    if (const int code = stat_result_graph_vwin(window, g.id, g.params)) {
        (void)err_raise(code);
        return STAT_GRAPH_FAILED;
    }
    if (graph_vwin_write(window) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return STAT_GRAPH_FAILED;
    }
    return 0;
}

// The context with the display settings the result graphs take, on the graph planes.
int context_ready(GraphContext& ctx, const GraphProfile& profile) {
    ctx = GraphContext{};
    // Only stat_result_graph_draw fills the table again, so a pass that merely redraws enters the
    // screen with an empty one.
    graph_func_table_clear(result_table);
    ctx.plane = graph_planes;
    ctx.funcs = &result_table;
    ctx.profile = &profile;
    graph_settings_load(ctx);
    // These two clears have to follow graph_settings_load, or the loaded settings would undo them.
    ctx.settings &= static_cast<uint8_t>(~GRAPH_SET_DERIVATIVE);
    ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
    if (const int code = graph_view_setup(ctx, 1)) {
        (void)err_raise(code);
        return STAT_GRAPH_FAILED;
    }
    return 0;
}

// Draws (mode 34) or redraws (35) and runs the screen until it ends.
int run(const GraphProfile& profile, StatResultGraph& g, int mode) {
    // The window is prepared before the context because graph_view_setup comes with the context
    // and the window must be in storage by then.
    if (const int r = prepare_window(g, mode)) return r;
    GraphContext ctx{};
    if (const int r = context_ready(ctx, profile)) return r;
    int code = mode;
    for (;;) {
        // Drawn afresh in mode 34; mode 35 shows the planes as the last drawing left them.
        if (code == STAT_GRAPH_DRAW) {
            if (const int r = stat_result_graph_draw(ctx, g)) return r;
        } else if (code == STAT_GRAPH_AGAIN) {
            graph_redraw(ctx);
        }
        const int outcome = stat_result_graph_screen(ctx, g);
        // The status bar takes its colours again after a graph drawn afresh.
        if (code == STAT_GRAPH_DRAW) status_display_mode = STATUS_DISPLAY_MODE_PENDING;
        // The screen asks for another pass by returning one of the two mode codes; any other
        // outcome goes to the caller. The context is rebuilt for the pass, but prepare_window is
        // not repeated, so the stored window is not fitted to the curve a second time.
        if (outcome == STAT_GRAPH_DRAW || outcome == STAT_GRAPH_AGAIN) {
            code = outcome;
            if (const int r = context_ready(ctx, profile)) return r;
            continue;
        }
        return outcome;
    }
}

StatResultGraph normal_test(int32_t id, int32_t condition, const BcdNumber& z, const BcdNumber& p) {
    StatResultGraph g{};
    g.id = id;
    g.curve = stat_curve_std_normal;
    shade_by_condition(g, condition);
    test_bounds(g, z);
    g.readout = p;
    return g;
}

StatResultGraph t_test(int32_t id, int32_t condition, const BcdNumber& df, const BcdNumber& t,
                       const BcdNumber& p) {
    StatResultGraph g{};
    g.id = id;
    g.curve = stat_curve_t;
    g.params[0] = df;
    // Reads df from params[0] and writes the constant to params[1], so the line above must come
    // first.
    stat_curve_t_norm(g.params);
    shade_by_condition(g, condition);
    test_bounds(g, t);
    g.readout = p;
    return g;
}

StatResultGraph chi_test(int32_t id, const BcdNumber& df, const BcdNumber& chi2,
                         const BcdNumber& p) {
    StatResultGraph g{};
    g.id = id;
    g.curve = stat_curve_chi;
    g.params[0] = df;
    stat_curve_chi_norm(g.params);
    // The χ² graphs always shade the upper tail, which starts at bounds[1]; there is no
    // alternative to look at.
    g.shade = SHADE_RIGHT;
    g.bounds[0] = chi2;
    g.bounds[1] = chi2;
    g.readout = p;
    return g;
}

StatResultGraph dist_graph(int32_t id,
                           int (*curve)(const BcdNumber&, BcdNumber&, GraphContext&, int),
                           const BcdNumber& lower, const BcdNumber& upper,
                           const BcdNumber& readout) {
    StatResultGraph g{};
    g.id = id;
    g.curve = curve;
    // A density graph passes the same x as both bounds. The span then has no width, and the
    // or-equal flag in the entry turns it into a line at x. The caller still has to fill params.
    g.shade = SHADE_BETWEEN;
    g.bounds[0] = lower;
    g.bounds[1] = upper;
    g.readout = readout;
    return g;
}

// The least and greatest cell mean of the answer matrix (b rows, a columns).
bool means_range(int32_t b, int32_t a, BcdNumber& low, BcdNumber& high) {
    bool first = true;
    for (int32_t i = 1; i <= b; ++i) {
        for (int32_t j = 1; j <= a; ++j) {
            BcdNumber m{};
            // i is the row and j the column, the same layout that anova_means_plot reads.
            if (stat_matrix_element_read(static_cast<uint32_t>(i), m, 0,
                                         static_cast<uint32_t>(j)) != 0) {
                return false;
            }
            // first must stay true through both tests, so that the first mean becomes the least
            // and the greatest at once.
            if (first || gnum_lt(m, low)) low = m;
            if (first || gnum_gt(m, high)) high = m;
            first = false;
        }
    }
    // Still true when b or a is below 1 and the loops never ran; low and high are then unset and
    // the answer is false.
    return !first;
}

}  // namespace

// Fits the window on a copy: it starts from the preset of the graph kind, replaces edges and
// scales where the parameters call for it, derives the dot sizes and checks the result. The
// caller's window is written only at the very end, so an error leaves it untouched. For χ² and F,
// params must already hold the normalising constant, because the height comes from the density at
// its peak.
int stat_result_graph_vwin(VWindow& window, int32_t id, const BcdNumber* params) {
    if (id < RGRAPH_Z1 || id > RGRAPH_CHI_GOF) return 0;
    // The manual setting counts only for ids from RGRAPH_ANOVA to RGRAPH_F_CD; the other graphs
    // are fitted regardless. This is a range test, so the position of a new id decides which rule
    // it gets.
    if (id >= RGRAPH_ANOVA && id <= RGRAPH_F_CD && system_state.keep_vwin == kStatWindManual) {
        return 0;
    }
    struct Preset {
        const char* v[7];
    };
    static constexpr Preset kNormal = {
        {"-3.2", "3.2", "1", "0.0507936507936507", "-0.12", "0.45", "0.1"}};
    static constexpr Preset kChi = {
        {"-1", "11.5", "2", "0.0912698412698412", "-0.15", "0.5", "0.1"}};
    static constexpr Preset kF = {{"-0.5", "5.8", "1", "0.05", "-0.3", "1.1", "0.2"}};
    static constexpr Preset kAnova = {{"-6.3", "6.3", "1", "0.1", "-3.1", "3.1", "1"}};
    static constexpr Preset kNormalCd = {{"-4.4", "4.4", "1", "0.0698412698412698",
                                          "-0.199471140200717", "0.438836508441576", "0.1"}};
    static constexpr Preset kTCd = {
        {"-3.2", "3.2", "1", "0.0507936507936507", "-0.2", "0.45", "0.1"}};
    static constexpr Preset kChiCd = {
        {"-1.5", "11.5", "2", "0.0912698412698412", "-0.25", "0.5", "0.1"}};
    static constexpr Preset kFCd = {{"-0.5", "6", "1", "0.05", "-0.5", "1.1", "0.2"}};
    // Graph kinds not named in the switch keep the normal preset, among them the t density.
    const Preset* preset = &kNormal;
    switch (id) {
        case RGRAPH_CHI_TWOWAY:
        case RGRAPH_CHI_PD:
        case RGRAPH_CHI_GOF:
            preset = &kChi;
            break;
        case RGRAPH_F2:
        case RGRAPH_F_PD:
            preset = &kF;
            break;
        case RGRAPH_ANOVA:
            preset = &kAnova;
            break;
        case RGRAPH_NORMAL_CD:
            preset = &kNormalCd;
            break;
        case RGRAPH_T_CD:
            preset = &kTCd;
            break;
        case RGRAPH_CHI_CD:
            preset = &kChiCd;
            break;
        case RGRAPH_F_CD:
            preset = &kFCd;
            break;
        default:
            break;
    }
    VWindow w = window;
    // Preset and window share one index order. The dot width among these values does not last, as
    // it is worked out again from the final edges below.
    for (int k = 0; k < 7; ++k) w.value[k] = gnum_text(preset->v[k]);
    BcdNumber& xmin = w.value[VWIN_XMIN];
    BcdNumber& xmax = w.value[VWIN_XMAX];
    BcdNumber& ymin = w.value[VWIN_YMIN];
    BcdNumber& ymax = w.value[VWIN_YMAX];
    const bool chi = id == RGRAPH_CHI_TWOWAY || id == RGRAPH_CHI_PD || id == RGRAPH_CHI_CD ||
                     id == RGRAPH_CHI_GOF;
    const bool f = id == RGRAPH_F2 || id == RGRAPH_F_PD || id == RGRAPH_F_CD;
    // The χ² density has its peak at df - 2 only when df is above 2; otherwise the preset stays.
    // With df = 10, xmax is 1.5·10 + 8.5 = 23.5, xmin is -23.5/8 = -2.9375 and the peak is taken
    // at x = 8.
    if (chi && gnum_gt(params[0], gnum_int(2))) {
        const BcdNumber& df = params[0];
        xmax = gnum_add(gnum_mul(n("1.5"), df), n("8.5"));
        xmin = gnum_negate(gnum_div(xmax, gnum_int(8)));
        const BcdNumber peak = stat_curve_chi_value(gnum_sub(df, gnum_int(2)), params);
        // The strip below the axis is half the peak for the CD graph and a third of it for the
        // others.
        const BcdNumber k = gnum_int(id == RGRAPH_CHI_CD ? 2 : 3);
        ymin = gnum_negate(gnum_div(peak, k));
        ymax = gnum_mul(n("1.1"), peak);
        BcdNumber xscl = gnum_int(2);
        // Later tests override earlier ones, so the limits must rise: 23.5 ends with a scale of 5,
        // and 80 passes 20, 30 and 70 and ends with 20.
        if (gnum_gt(xmax, gnum_int(20))) xscl = gnum_int(5);
        if (gnum_gt(xmax, gnum_int(30))) xscl = gnum_int(10);
        if (gnum_gt(xmax, gnum_int(70))) xscl = gnum_int(20);
        if (gnum_gt(xmax, gnum_int(100))) xscl = gnum_int(50);
        if (gnum_gt(xmax, gnum_int(300))) xscl = gnum_int(100);
        w.value[VWIN_XSCL] = xscl;
        BcdNumber yscl = n("0.1");
        // Here the limits must fall for the same reason: a ymax of 0.08 gets 0.05 first and then
        // 0.01.
        if (gnum_lt(ymax, n("0.2"))) yscl = n("0.05");
        if (gnum_lt(ymax, n("0.1"))) yscl = n("0.01");
        if (gnum_lt(ymax, n("0.02"))) yscl = n("0.005");
        w.value[VWIN_YSCL] = yscl;
    } else if (f && gnum_gt(params[0], gnum_int(2))) {
        const BcdNumber& nn = params[0];
        const BcdNumber& d = params[1];
        const BcdNumber nd = gnum_mul(nn, d);
        // The peak of the F density lies at (nd - 2d)/(nd + 2n), which is above 0 only for n over
        // 2. For n = 4 and d = 10 that is 20/48, about 0.417.
        const BcdNumber mode = gnum_div(gnum_sub(nd, gnum_mul(gnum_int(2), d)),
                                        gnum_add(nd, gnum_mul(gnum_int(2), nn)));
        const BcdNumber peak = number_is_error(mode) ? mode : stat_curve_f_value(mode, params);
        // Without a usable peak the y range of the preset stays; the x range is the preset's in
        // either case.
        if (!number_is_error(peak) && !gnum_is_zero(peak)) {
            const BcdNumber k = gnum_int(id == RGRAPH_F_CD ? 2 : 3);
            ymin = rounded(gnum_negate(gnum_div(peak, k)));
            ymax = rounded(gnum_add(peak, gnum_div(peak, gnum_int(10))));
        }
    } else if (id == RGRAPH_NORMAL_PD) {
        const BcdNumber& sigma = params[0];
        const BcdNumber& mu = params[1];
        // The window covers μ ± 4σ and a twentieth of that width on both sides: σ = 1 and μ = 0
        // give -4 to 4, then -4.4 to 4.4.
        BcdNumber t = gnum_mul(gnum_int(4), sigma);
        // From this ratio on the 4σ span is tiny beside μ; it is set to 0, which makes both x
        // edges equal to μ.
        if (gnum_ge(gnum_abs(gnum_div(mu, t)), n("1E12"))) t = gnum_int(0);
        xmin = gnum_sub(mu, t);
        xmax = gnum_add(mu, t);
        const BcdNumber margin = gnum_div(gnum_sub(xmax, xmin), gnum_int(20));
        xmin = rounded(gnum_sub(xmin, margin));
        xmax = rounded(gnum_add(xmax, margin));
        const BcdNumber top = stat_curve_normal_value(mu, params);
        ymin = rounded(gnum_negate(gnum_div(top, gnum_int(3))));
        ymax = rounded(gnum_mul(n("1.1"), top));
    } else if (id == RGRAPH_ANOVA) {
        const int32_t a = stat_list_size(STEST_LIST_LEVELS_B);
        const int32_t b = stat_list_size(STEST_LIST_LEVELS_A);
        // A single level on the x axis would put both edges at 1 and leave no width, so it is
        // refused like an empty list.
        if (a <= 0 || b <= 0 || b == 1) return CALC_ERR_RANGE;
        xmin = gnum_int(1);
        xmax = gnum_int(b);
        // With 3 levels the edges 1 and 3 get a margin of 0.1 and become 0.9 and 3.1.
        const BcdNumber margin = gnum_div(gnum_sub(xmax, xmin), gnum_int(20));
        xmin = rounded(gnum_sub(xmin, margin));
        xmax = rounded(gnum_add(xmax, margin));
        BcdNumber low{};
        BcdNumber high{};
        // Equal means leave no height to scale. Otherwise a third of the spread is added above and
        // below: means from 10 to 16 give 8 to 18.
        if (!means_range(b, a, low, high) || gnum_eq(low, high)) return CALC_ERR_RANGE;
        const BcdNumber third = gnum_div(gnum_sub(high, low), gnum_int(3));
        ymin = rounded(gnum_sub(low, third));
        ymax = rounded(gnum_add(high, third));
    }
    xmin = decimal(xmin);
    xmax = decimal(xmax);
    ymin = decimal(ymin);
    ymax = decimal(ymax);
    // Worked out last, because the dot sizes depend on the final edges: -3.2 to 3.2 gives 6.4/378,
    // about 0.0169. The second quotient is taken from the y range, whatever the name of its slot.
    w.value[VWIN_XDOT] = rounded(gnum_div(rounded(gnum_sub(xmax, xmin)), gnum_int(378)));
    w.value[VWIN_XDOT_HALF] = rounded(gnum_div(gnum_sub(ymax, ymin), gnum_int(186)));
    // One scan over the finished window catches an error value from any step above, so the steps
    // need no tests of their own.
    for (const BcdNumber& v : w.value) {
        if (number_is_error(v)) return CALC_ERR_RANGE;
    }
    if (gnum_is_zero(w.value[VWIN_XDOT_HALF]) || graph_vwin_check(w) != 0) return CALC_ERR_RANGE;
    window = w;
    return 0;
}

// Chooses the value form by comparing the callback pointer, so a density can be had from g alone,
// without a context or a filled table. A new callback needs a line here too, or it answers with
// the MATH error value.
BcdNumber stat_result_graph_curve_value(const StatResultGraph& g, const BcdNumber& x) {
    if (g.curve == stat_curve_std_normal) return stat_curve_std_normal_value(x);
    if (g.curve == stat_curve_normal) return stat_curve_normal_value(x, g.params);
    if (g.curve == stat_curve_t) return stat_curve_t_value(x, g.params);
    if (g.curve == stat_curve_chi) return stat_curve_chi_value(x, g.params);
    if (g.curve == stat_curve_f) return stat_curve_f_value(x, g.params);
    return gnum_error(CALC_ERR_MATH);
}

namespace {

// One entry of the table: the curve shaded between numbers[2k] and numbers[2k + 1].
void entry_set(GraphFuncTable& table, int k, const StatResultGraph& g, const BcdNumber& lower,
               const BcdNumber& upper, uint8_t colour) {
    GraphFuncEntry& e = table.entries[k];
    // Every entry shades the span between its two numbers; the tails are spans reaching past
    // the window.
    e.flags = kCurveFlags | kBetweenLine;
    e.style = GRAPH_STYLE_NORMAL;
    e.colour = colour;
    e.form = GRAPH_FORM_COMMAND;
    e.number = k + 1;
    e.var_kind = GRAPH_VAR_XY;
    // expr names the native callback and aux the first of the two bounds: entry 1 uses numbers 2
    // and 3. Two entries reach slot 3 at most, clear of the parameter block that starts at slot 8.
    e.expr = static_cast<uint32_t>(k);
    e.aux = static_cast<uint32_t>(2 * k);
    // Only the integral flag goes; the bounds are stored all the same.
    if (g.unshaded) e.flags &= ~static_cast<uint32_t>(GRAPH_F_INTEGRAL);
    table.native[k] = {g.curve, nullptr};
    table.numbers[2 * k] = lower;
    table.numbers[2 * k + 1] = upper;
}

// The polyline of each factor-B level through the cell means, each mean marked with a square.
int anova_means_plot(GraphContext& ctx, uint8_t colour);

}  // namespace

// Sets up the screen with its axes, chooses the colour, fills the function table from g and lets
// the graph engine draw it, or plots the ANOVA means directly. The context must come fresh from
// context_ready. Failures have had their error box when STAT_GRAPH_FAILED comes back.
int stat_result_graph_draw(GraphContext& ctx, const StatResultGraph& g) {
    // Every result graph but the means plot of ANOVA is a distribution: no name on its y axis.
    ctx.dist_graph = g.id != RGRAPH_ANOVA ? 1 : 0;
    int setup = 0;
    {
        // The override lasts for this block only, so hiding the grid reaches the set-up and the
        // user's setting returns afterwards.
        const SetupOverride no_grid(&SystemState::grid);
        if (!g.grid) system_state.grid = kNoGrid;
        setup = graph_screen_setup(ctx);
    }
    // Cleared before the error test, so no path leaves the flag set in the context.
    ctx.dist_graph = 0;
    if (setup != 0) {
        (void)err_raise(setup);
        return STAT_GRAPH_FAILED;
    }
    graph_redraw(ctx);
    // The colour is the GphColor of the STAT settings; without them nothing is plotted.
    bool plot = true;
    uint8_t colour = COLOR_BLUE;
    // A colour of 0 or more comes from the caller and skips the STAT settings altogether.
    if (g.colour >= 0) {
        colour = static_cast<uint8_t>(g.colour);
    } else {
        StatApRecord ap{};
        StatApXRecord apx{};
        // A failed read reports the error but does not end the drawing: plot turns false, the
        // colour goes unused and the function still answers 0 with the bare axes.
        plot = stat_ap_read(ap, apx) == 0;
        if (!plot) (void)err_box(CALC_ERR_MEMORY, 1);
        colour = apx.graph_color & 7;
    }
    busy_draw_first_frame();
    (void)busy_arm_break();
    GraphFuncTable& table = *ctx.funcs;
    // Clearing wipes the numbers as well as the entries, so it has to precede the copying of the
    // parameters.
    graph_func_table_clear(table);
    int code = 0;
    if (!plot) {
        // Only the axes stay.
    } else if (g.id == RGRAPH_ANOVA) {
        code = anova_means_plot(ctx, colour);
    } else if (!g.empty) {
        // The curve callbacks receive only the context, so the parameters must lie in these slots
        // before the engine evaluates a point.
        for (int k = 0; k < STAT_CURVE_PARAMS; ++k) {
            table.numbers[STAT_CURVE_PARAM_SLOT + static_cast<uint32_t>(k)] = g.params[k];
        }
        // The least and greatest numbers serve as the open ends of the tails, so the shading runs
        // to the window's edge whatever the window is.
        const BcdNumber low = gnum_lowest();
        const BcdNumber high = gnum_highest();
        int count = 1;
        switch (g.shade) {
            case SHADE_LEFT:
                entry_set(table, 0, g, low, g.bounds[0], colour);
                break;
            case SHADE_RIGHT:
                entry_set(table, 0, g, g.bounds[1], high, colour);
                break;
            // Two separate spans need two entries with a pair of bounds apiece; the other shadings
            // manage with one.
            case SHADE_TAILS:
                entry_set(table, 0, g, low, g.bounds[0], colour);
                entry_set(table, 1, g, g.bounds[1], high, colour);
                count = 2;
                break;
            default:
                entry_set(table, 0, g, g.bounds[0], g.bounds[1], colour);
                break;
        }
        // count is the index just after the last entry in use, where the engine expects the end
        // mark.
        table.entries[count].style = GRAPH_STYLE_END;
        ctx.screen_flags |= GRAPH_SCREEN_FINE;
        int prepared = 0;
        code = graph_func_table_prepare(ctx, prepared);
        if (code == 0) code = graph_draw_all_funcs(ctx);
        // Taken back before the error test, so a drawing that failed or was broken off does not
        // leave the fine mode on.
        ctx.screen_flags &= ~GRAPH_SCREEN_FINE;
    }
    // Done even after an error, so whatever was plotted up to then appears before the error box.
    graph_redraw(ctx);
    if (code != 0) {
        (void)err_raise(code);
        return STAT_GRAPH_FAILED;
    }
    return 0;
}

namespace {

// Reads the matrix of means that stest_anova_cell_means left, so that call must have succeeded
// before. Level i of the first factor is plotted at x = i, and every j gives a line of its own.
int anova_means_plot(GraphContext& ctx, uint8_t colour) {
    const int32_t a = stat_list_size(STEST_LIST_LEVELS_B);
    const int32_t b = stat_list_size(STEST_LIST_LEVELS_A);
    for (int32_t j = 1; j <= a; ++j) {
        // Starts anew for each line, so its first point is not joined to the last point of the
        // line before.
        bool have_previous = false;
        int32_t previous_column = 0;
        int32_t previous_row = 0;
        for (int32_t i = 1; i <= b; ++i) {
            if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
            BcdNumber mean{};
            if (const uint16_t code = stat_matrix_element_read(static_cast<uint32_t>(i), mean, 0,
                                                               static_cast<uint32_t>(j))) {
                return code;
            }
            int32_t column = 0;
            int32_t row = 0;
            const uint16_t fx = graph_x_to_column(gnum_int(i), ctx.view, column, ctx.screen_flags);
            const uint16_t fy = graph_y_to_row(ctx.view, row, mean);
            // A mean outside the window gets no mark, but its position is still kept and passed to
            // the line drawing, so the segments towards it are not dropped.
            const bool inside = fx == GRAPH_RANGE_IN && fy == GRAPH_RANGE_IN;
            if (inside) {
                graph_plot_mark(GRAPH_MARK_HOLLOW, ctx.plane, column, row, GRAPH_STYLE_NORMAL,
                                ctx.screen_flags, colour);
                (void)graph_plane_set_pixel(row, column, ctx.plane, GRAPH_PIXEL_FIRST,
                                            ctx.screen_flags, colour);
            }
            if (have_previous) {
                graph_line_styled(ctx.plane, ctx.screen_flags, previous_column, previous_row,
                                  column, row, GRAPH_STYLE_NORMAL, colour);
            }
            previous_column = column;
            previous_row = row;
            have_previous = true;
        }
    }
    return 0;
}

}  // namespace

// Gives other drawing code the same prepared context, which includes emptying the shared table.
int stat_result_graph_context(GraphContext& ctx, const GraphProfile& profile) {
    return context_ready(ctx, profile);
}

// Draws one density into a context the caller has prepared, with no window fitting and no screen
// loop. An id without a case of its own is drawn as a normal curve.
int stat_result_graph_density_draw(GraphContext& ctx, int32_t id, const BcdNumber* params,
                                   const BcdNumber& lower, const BcdNumber& upper, bool shade,
                                   uint8_t colour) {
    StatResultGraph g = dist_graph(id, stat_curve_normal, lower, upper, gnum_int(0));
    // Two values are always read from params. The t and χ² normalisers then overwrite the second
    // with their constant, while F keeps both and puts its constant in the third.
    g.params[0] = params[0];
    g.params[1] = params[1];
    switch (id) {
        case RGRAPH_T_CD:
            g.curve = stat_curve_t;
            stat_curve_t_norm(g.params);
            break;
        case RGRAPH_CHI_CD:
            g.curve = stat_curve_chi;
            stat_curve_chi_norm(g.params);
            break;
        case RGRAPH_F_CD:
            g.curve = stat_curve_f;
            stat_curve_f_norm(g.params);
            break;
        default:
            break;
    }
    g.colour = colour;
    g.unshaded = !shade;
    g.grid = true;
    return stat_result_graph_draw(ctx, g);
}

// The four z tests share this shape: the bounds are the z statistic on the standard normal curve,
// and the p-value is the readout.
int stat_result_graph_z1(const GraphProfile& profile, OneSampleZTestRec& r, int mode) {
    StatResultGraph g = normal_test(RGRAPH_Z1, r.alternative, r.z, r.p);
    return run(profile, g, mode);
}

int stat_result_graph_z2(const GraphProfile& profile, TwoSampleZTestRec& r, int mode) {
    StatResultGraph g = normal_test(RGRAPH_Z2, r.alternative, r.z, r.p);
    return run(profile, g, mode);
}

int stat_result_graph_zp1(const GraphProfile& profile, OnePropZTestRec& r, int mode) {
    StatResultGraph g = normal_test(RGRAPH_ZP1, r.alternative, r.z, r.p);
    return run(profile, g, mode);
}

int stat_result_graph_zp2(const GraphProfile& profile, TwoPropZTestRec& r, int mode) {
    StatResultGraph g = normal_test(RGRAPH_ZP2, r.alternative, r.z, r.p);
    return run(profile, g, mode);
}

int stat_result_graph_t1(const GraphProfile& profile, OneSampleTTestRec& r, int list_flag,
                         int mode) {
    // For list data the sample size is the one in n_out, otherwise the one entered. A size of 10
    // gives 9 degrees of freedom.
    const BcdNumber& count = list_flag != 0 ? r.n_out : r.n;
    StatResultGraph g = t_test(RGRAPH_T1, r.alternative, gnum_sub(count, gnum_int(1)), r.t, r.p);
    return run(profile, g, mode);
}

int stat_result_graph_t2(const GraphProfile& profile, TwoSampleTTestRec& r, int mode) {
    // The degrees of freedom are taken from the record as they are, not derived from the sample
    // sizes here.
    StatResultGraph g = t_test(RGRAPH_T2, r.alternative, r.df, r.t, r.p);
    return run(profile, g, mode);
}

int stat_result_graph_chi_twoway(const GraphProfile& profile, ChiTwoWayRec& r, int mode) {
    StatResultGraph g = chi_test(RGRAPH_CHI_TWOWAY, r.df, r.chi2, r.p);
    return run(profile, g, mode);
}

int stat_result_graph_chi_gof(const GraphProfile& profile, ChiGofRec& r, int mode) {
    // The degrees of freedom are those in df_out, which the test must have filled before the graph
    // is called.
    StatResultGraph g = chi_test(RGRAPH_CHI_GOF, r.df_out, r.chi2, r.p);
    return run(profile, g, mode);
}

int stat_result_graph_f2(const GraphProfile& profile, TwoSampleFTestRec& r, int list_flag, int mode,
                         BcdNumber bounds[2]) {
    const BcdNumber n1 = list_flag != 0 ? r.n1_out : r.n1;
    const BcdNumber n2 = list_flag != 0 ? r.n2_out : r.n2;
    const BcdNumber limit = gnum_text("1E13");
    // Sizes this large end with STAT_GRAPH_LEFT before any curve is set up, and bounds is left
    // alone.
    if (gnum_ge(n1, limit) || gnum_ge(n2, limit)) {
        (void)err_raise(CALC_ERR_DOMAIN);
        return STAT_GRAPH_LEFT;
    }
    StatResultGraph g{};
    g.id = RGRAPH_F2;
    g.curve = stat_curve_f;
    g.params[0] = gnum_sub(n1, gnum_int(1));
    g.params[1] = gnum_sub(n2, gnum_int(1));
    stat_curve_f_norm(g.params);
    shade_by_condition(g, r.alternative);
    g.bounds[0] = r.f;
    g.bounds[1] = r.f;
    g.readout = r.p;
    // The F curve is not symmetric, so the opposite bound cannot be had by changing a sign as for
    // z and t; it has to be solved from the p-value.
    if (g.shade == SHADE_TAILS) {
        // The redraw takes the pair of the first drawing and saves the search, so the caller has
        // to keep bounds between the two calls.
        if (mode == STAT_GRAPH_AGAIN) {
            g.bounds[0] = bounds[0];
            g.bounds[1] = bounds[1];
        } else if (!(gnum_eq(r.f, gnum_int(1)) && gnum_eq(n1, n2))) {
            BcdNumber pair[2] = {};
            if (const int code = stat_f_critical_pair(n1, n2, r.p, pair)) {
                (void)err_raise(code);
                return STAT_GRAPH_LEFT;
            }
            const BcdNumber one = gnum_int(1);
            const BcdNumber f = rounded(r.f);
            // The solved pair is only approximate, so the statistic itself replaces the bound on
            // its own side of 1: a pair of 0.4 and 2.5 with F = 2.6 becomes 0.4 and 2.6. The
            // second comparison keeps the pair ascending.
            if (gnum_lt(f, one) && gnum_lt(f, pair[1])) {
                pair[0] = r.f;
            } else if (gnum_gt(f, one) && gnum_gt(f, pair[0])) {
                pair[1] = r.f;
            } else if (gnum_eq(f, one)) {
                // At F = 1 the side is chosen by the larger sample: n2 above n1 makes the
                // statistic the upper bound, n2 below n1 the lower.
                if (gnum_gt(n2, n1)) pair[1] = r.f;
                if (gnum_lt(n2, n1)) pair[0] = r.f;
            }
            g.bounds[0] = pair[0];
            g.bounds[1] = pair[1];
        }
        bounds[0] = g.bounds[0];
        bounds[1] = g.bounds[1];
    }
    return run(profile, g, mode);
}

int stat_result_graph_anova(const GraphProfile& profile, TwoWayAnovaRec& r, int mode) {
    // The cell means are worked out for a fresh drawing only, and before run, since the window
    // takes its y range from them.
    if (mode == STAT_GRAPH_DRAW) {
        uint16_t code = 0;
        {
            // Exact results are off just while the means are computed; the setting returns when
            // the block ends.
            const SetupOverride exact_off(&SystemState::exact_results, 0);
            busy_draw_first_frame();
            (void)busy_arm_break();
            code = stest_anova_cell_means(r);
        }
        if (code != 0) {
            (void)err_raise(code);
            return STAT_GRAPH_FAILED;
        }
    }
    StatResultGraph g{};
    g.id = RGRAPH_ANOVA;
    g.shade = SHADE_NONE;
    g.readout = gnum_int(0);
    return run(profile, g, mode);
}

int stat_result_graph_normal_pd(const GraphProfile& profile, NormalDistRecord& r, int mode) {
    // The readout is the density, and x as both bounds marks a single line on the curve.
    StatResultGraph g = dist_graph(RGRAPH_NORMAL_PD, stat_curve_normal, r.x, r.x, r.density);
    g.params[0] = r.sigma;
    g.params[1] = r.mu;
    return run(profile, g, mode);
}

int stat_result_graph_normal_cd(const GraphProfile& profile, NormalDistRecord& r, int mode) {
    // Drawn on the standard scale with the bounds z_low and z_up. σ and μ go along in params, but
    // neither this curve nor its fixed window preset depends on them.
    StatResultGraph g =
        dist_graph(RGRAPH_NORMAL_CD, stat_curve_std_normal, r.z_low, r.z_up, r.prob);
    g.params[0] = r.sigma;
    g.params[1] = r.mu;
    return run(profile, g, mode);
}

int stat_result_graph_t_pd(const GraphProfile& profile, TDistRecord& r, int mode) {
    StatResultGraph g = dist_graph(RGRAPH_T_PD, stat_curve_t, r.x, r.x, r.density);
    g.params[0] = r.df;
    stat_curve_t_norm(g.params);
    return run(profile, g, mode);
}

int stat_result_graph_t_cd(const GraphProfile& profile, TDistRecord& r, int mode) {
    // The bounds are plain t values, since the curve is drawn on the scale of x itself.
    StatResultGraph g = dist_graph(RGRAPH_T_CD, stat_curve_t, r.lower, r.upper, r.prob);
    g.params[0] = r.df;
    stat_curve_t_norm(g.params);
    return run(profile, g, mode);
}

int stat_result_graph_chi_pd(const GraphProfile& profile, ChiDistRecord& r, int mode) {
    StatResultGraph g = dist_graph(RGRAPH_CHI_PD, stat_curve_chi, r.x, r.x, r.density);
    g.params[0] = r.df;
    stat_curve_chi_norm(g.params);
    return run(profile, g, mode);
}

int stat_result_graph_chi_cd(const GraphProfile& profile, ChiDistRecord& r, int mode) {
    StatResultGraph g = dist_graph(RGRAPH_CHI_CD, stat_curve_chi, r.lower, r.upper, r.prob);
    g.params[0] = r.df;
    // Has to precede run: for df above 2 the window's height comes from a density that already
    // includes this constant.
    stat_curve_chi_norm(g.params);
    return run(profile, g, mode);
}

int stat_result_graph_f_pd(const GraphProfile& profile, FDistRecord& r, int mode) {
    StatResultGraph g = dist_graph(RGRAPH_F_PD, stat_curve_f, r.x, r.x, r.density);
    // Numerator first, then denominator: the normaliser, the density and the peak formula of the
    // window all rely on this order. The constant takes the third and last slot.
    g.params[0] = r.ndf;
    g.params[1] = r.ddf;
    stat_curve_f_norm(g.params);
    return run(profile, g, mode);
}

int stat_result_graph_f_cd(const GraphProfile& profile, FDistRecord& r, int mode) {
    StatResultGraph g = dist_graph(RGRAPH_F_CD, stat_curve_f, r.lower, r.upper, r.prob);
    // Same order as in the density graph; only the shaded span and the readout, here the
    // probability, differ, along with the window chosen by the id.
    g.params[0] = r.ndf;
    g.params[1] = r.ddf;
    stat_curve_f_norm(g.params);
    return run(profile, g, mode);
}
