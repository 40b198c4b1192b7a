// The preparation of the statistical graphs (see sgraph_prepare.h).
#include "engines/sgraph/sgraph_prepare.h"

#include <utility>

#include "base/busy.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/sgraph/sgraph_bar.h"
#include "engines/sgraph/sgraph_classes.h"
#include "engines/sgraph/sgraph_curve.h"
#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_extremes.h"
#include "engines/sgraph/sgraph_hist_pair.h"
#include "engines/sgraph/sgraph_hist_popup.h"
#include "engines/sgraph/sgraph_pie.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/stat_conditions.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"

namespace {

// Turns the settings of slots 1 to 3 into temporary lists and, with an automatic window, a fitted
// view window. The first pass checks each graph that is on, computes its numbers and merges its
// extents; histograms only contribute their interval there, because their classes depend on the
// interval common to all. The plotted copies, the histogram classes and the padded window follow
// in that order. Errors travel up as codes, and only the public function shows them.
constexpr int FIRST_USER_SLOT = 1;
// "Stat Wind": 0 Auto.
constexpr uint8_t STAT_WIND_AUTO = 0;

// The extents of one graph and how they join the window.
struct Extents {
    // x0 and y0 are the low ends, x1 and y1 the high ends. They have no initial value, so they may
    // be read only when set is true, and the y pair only when x_only is false.
    BcdNumber x0, x1, y0, y1;
    bool set = false;     // the graph gave extents
    bool x_only = false;  // the box plots: no y extents
};

// A histogram interval: the first class's start and the class width.
struct Interval {
    BcdNumber start, width;
};

// The accumulated extents in the window's Xmin, Xmax, Ymin and Ymax.
struct Accumulated {
    // Y has its own flag because a box plot may come first and give only x. With a single flag the
    // next graph's y would be compared with the old window's Y instead of replacing it.
    bool taken = false;
    bool y_taken = false;
};

// The first extents replace the window's values and later ones only widen them: x from 2 to 10,
// then 0 to 5, gives 0 to 10.
void merge(const Extents& e, VWindow& w, Accumulated& a) {
    BcdNumber* v = w.value;
    if (!a.taken) {
        a.taken = true;
        v[VWIN_XMIN] = e.x0;
        v[VWIN_XMAX] = e.x1;
    } else {
        if (gnum_ge(v[VWIN_XMIN], e.x0)) v[VWIN_XMIN] = e.x0;
        if (gnum_lt(v[VWIN_XMAX], e.x1)) v[VWIN_XMAX] = e.x1;
    }
    // Box plots stop here, so Ymin and Ymax keep what the window held before.
    if (e.x_only) return;
    if (!a.y_taken) {
        a.y_taken = true;
        v[VWIN_YMIN] = e.y0;
        v[VWIN_YMAX] = e.y1;
        return;
    }
    if (gnum_ge(v[VWIN_YMIN], e.y0)) v[VWIN_YMIN] = e.y0;
    if (gnum_lt(v[VWIN_YMAX], e.y1)) v[VWIN_YMAX] = e.y1;
}

// The extremes of x and y over the points the graph shows (nonzero frequencies).
int point_extents(const StatGraphListRecord& g, Extents& e) {
    // Each helper answers the extreme of its first list, so the y extremes come from the same
    // helpers with x and y swapped. All four calls run before the codes are looked at, and the
    // first error in the order x low, x high, y low, y high is returned.
    const int32_t x = g.x_list;
    const int32_t y = g.y_list;
    const int32_t f = g.frequency_list;
    // Over the common length of x and y; with frequencies, of the three lists.
    const int codes[4] = {
        f != 0 ? sgraph_list_min_freq3(x, y, f, e.x0) : sgraph_list_min_paired(x, y, e.x0),
        f != 0 ? sgraph_list_max_freq3(x, y, f, e.x1) : sgraph_list_max_paired(x, y, e.x1),
        f != 0 ? sgraph_list_min_freq3(y, x, f, e.y0) : sgraph_list_min_paired(y, x, e.y0),
        f != 0 ? sgraph_list_max_freq3(y, x, f, e.y1) : sgraph_list_max_paired(y, x, e.y1),
    };
    for (const int code : codes) {
        if (code != 0) return code;
    }
    e.set = true;
    return 0;
}

// NPPlot: x over the sorted data, y from the smallest quantile to the largest among as many
// quantiles as there are data.
int npplot_extents(int slot, Extents& e) {
    const int32_t data = sgraph_slot_list(slot, 0);
    const int32_t quantiles = sgraph_slot_list(slot, 1);
    const int32_t n = stat_list_size(data);
    if (const int code = sgraph_slot_list_extreme(slot, e.x0, 0)) return code;
    if (const int code = sgraph_slot_list_extreme(slot, e.x1, 1)) return code;
    if (const int code = sgraph_slot_list_extreme(slot, e.y0, 10)) return code;
    (void)busy_arm_break();
    bool any = false;
    for (int32_t i = n; i >= 1; --i) {
        if (busy_poll_break() != 0) return CALC_ERR_BREAK;
        BcdNumber q{};
        if (const uint16_t code = stat_list_element_read(static_cast<uint32_t>(i), q, quantiles)) {
            return code;
        }
        // The first quantile read is taken unconditionally, since e.y1 holds no value to compare
        // with until then.
        if (!any || gnum_gt(q, e.y1)) e.y1 = q;
        any = true;
    }
    e.set = true;
    return 0;
}

// N-Dist: x over the data, y from 0 to the peak of the density at the mean.
int ndist_extents(int slot, const StatGraphListRecord& g, Extents& e) {
    // This call gives the x range and must come first: the two curve parameters are read next from
    // the slot's list 0.
    if (const int code = sgraph_ndist_params_make(g, e.x0, slot, e.x1)) return code;
    BcdNumber params[2] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        if (stat_list_element_read(i + 1, params[i], sgraph_slot_list(slot, 0)) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    e.y0 = gnum_int(0);
    // The result starts as a math error, so an evaluation that leaves no value is caught by the
    // test below.
    e.y1 = gnum_error(CALC_ERR_MATH);
    // A normal curve is highest at its mean, so one evaluation there gives the top of the y range.
    // For a standard deviation of 1 that is about 0.399.
    sgraph_model_eval(e.y1, params, SGRAPH_NDIST, params[0]);
    if (const uint16_t code = gnum_error_code(e.y1)) return code;
    e.set = true;
    return 0;
}

// The step of the graph's type; point_list is set for the graphs plotted from copies.
int prepare_one(int slot, StatGraphListRecord& g, const StatGraphListExt* ext, Extents& e,
                bool& point_list) {
    const int type = g.type;
    if (type == SGRAPH_SCATTER || type == SGRAPH_XYLINE) {
        if (const int code = sgraph_slot_regression_run(slot, g)) return code;
        // The copies themselves are made later by prepare, after all graphs have passed their
        // checks.
        point_list = true;
        return point_extents(g, e);
    }
    if (type == SGRAPH_NPPLOT) {
        // g is the caller's record, so the cleared frequency list stays cleared after the
        // preparation.
        g.frequency_list = 0;
        if (const int code = sgraph_npplot_lists_make(g, slot)) return code;
        return npplot_extents(slot, e);
    }
    if (sgraph_is_regression(type)) {
        // Cleared before the regression and the extents, so that both count each point once.
        if (type == SGRAPH_SIN || type == SGRAPH_LOGISTIC) g.frequency_list = 0;
        if (const int code = sgraph_slot_regression_run(slot, g)) return code;
        return point_extents(g, e);
    }
    if (type == SGRAPH_MEDBOX || type == SGRAPH_MODBOX) {
        const bool outliers = type == SGRAPH_MODBOX;
        const int code = outliers ? sgraph_modbox_make(g, slot) : sgraph_box_summary_make(g, slot);
        if (code != 0) return code;
        const int32_t summary = sgraph_slot_list(slot, 0);
        // Element 1 of the summary is the left end of the plot. The right end is element 5 for
        // MedBox and element 7 for ModBox.
        if (stat_list_element_read(1, e.x0, summary) != 0 ||
            stat_list_element_read(outliers ? 7 : 5, e.x1, summary) != 0) {
            return CALC_ERR_MEMORY;
        }
        e.set = true;
        e.x_only = true;
        return 0;
    }
    if (type == SGRAPH_NDIST) return ndist_extents(slot, g, e);
    if (type == SGRAPH_BAR) {
        if (ext == nullptr) return CALC_ERR_CONDITION;
        // The arguments are not in the order of the fields: x1 and y0 come before the record, x0
        // and y1 after it.
        if (const int code = sgraph_bar_chart_extents(e.x1, e.y0, *ext, e.x0, e.y1)) return code;
        e.set = true;
        return 0;
    }
    // Other types give no extents. e.set stays false and the caller leaves the window alone.
    return 0;
}

// Pads the extents by a sixth of the x range and a third of the y range and stores the window.
int auto_window(VWindow& w, const StatGraphListRecord* graph) {
    // With box plots alone, Y is still the window's earlier range. Padding it would make it grow
    // at each new preparation.
    bool pad_y = false;
    for (int s = FIRST_USER_SLOT; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (graph[s].draw == 1 && graph[s].type != SGRAPH_MEDBOX && graph[s].type != SGRAPH_MODBOX)
            pad_y = true;
    }
    BcdNumber* v = w.value;
    const BcdNumber tx = gnum_div(gnum_sub(v[VWIN_XMAX], v[VWIN_XMIN]), gnum_int(6));
    v[VWIN_XMIN] = gnum_sub(v[VWIN_XMIN], tx);
    v[VWIN_XMAX] = gnum_add(v[VWIN_XMAX], tx);
    if (pad_y) {
        const BcdNumber ty = gnum_div(gnum_sub(v[VWIN_YMAX], v[VWIN_YMIN]), gnum_int(3));
        v[VWIN_YMIN] = gnum_sub(v[VWIN_YMIN], ty);
        v[VWIN_YMAX] = gnum_add(v[VWIN_YMAX], ty);
    }
    // Relies on each maximum having the index right after its minimum.
    for (int low : {int{VWIN_XMIN}, int{VWIN_YMIN}}) {
        if (gnum_lt(v[low + 1], v[low])) std::swap(v[low], v[low + 1]);
    }
    // Data with a single x value end here: at 5 alone the range and its padding are both 0, so
    // Xmin and Xmax stay equal.
    if (gnum_eq(v[VWIN_XMAX], v[VWIN_XMIN]) || gnum_eq(v[VWIN_YMAX], v[VWIN_YMIN])) {
        return CALC_ERR_RANGE;
    }
    // The working copy starts from the stored window, so the check also sees the values that are
    // not computed here.
    VWindow work{};
    if (graph_vwin_read(work) != 0) return CALC_ERR_MEMORY;
    // Converted before the subtractions below, so the dot sizes are derived from the very numbers
    // that get stored.
    for (int i : {int{VWIN_XMIN}, int{VWIN_XMAX}, int{VWIN_YMIN}, int{VWIN_YMAX}}) {
        work.value[i] = gnum_decimal(v[i]);
    }
    const BcdNumber x_range = gnum_sub(work.value[VWIN_XMAX], work.value[VWIN_XMIN]);
    const BcdNumber ydot =
        gnum_div(gnum_sub(work.value[VWIN_YMAX], work.value[VWIN_YMIN]), gnum_int(GRAPH_Y_STEPS));
    work.value[VWIN_XDOT] = gnum_div(x_range, gnum_int(GRAPH_X_STEPS));
    if (const int code = graph_vwin_check(work)) return code;
    // The y step is not stored; it is computed only to refuse a window whose rows would have no
    // height.
    if (gnum_is_zero(ydot)) return CALC_ERR_RANGE;
    // Comes after the window checks, so a window they refuse does not reset the graph work.
    graph_work_reset();
    if (graph_vwin_set_value(VWIN_XMIN, "VWIN", 1, work.value[VWIN_XMIN]) != 0 ||
        graph_vwin_set_value(VWIN_XMAX, "VWIN", 1, work.value[VWIN_XMAX]) != 0) {
        return CALC_ERR_MEMORY;
    }
    for (int i : {int{VWIN_YMIN}, int{VWIN_YMAX}}) {
        if (graph_range_check(work.value[i]) != 0) return CALC_ERR_MEMORY;
        graph_prevwin_delete();
        if (graph_named_vwin_write("VWIN", work.value[i], i, 1) != 0) return CALC_ERR_MEMORY;
    }
    // Read back so that the caller draws with the window as stored.
    return graph_vwin_read(w) != 0 ? CALC_ERR_MEMORY : 0;
}

// Broken graphs are built from the same classes as histograms, so they share the common interval
// and both class passes.
bool is_histogram(int type) {
    return type == SGRAPH_HIST || type == SGRAPH_BROKEN;
}

// The interval of one histogram: the stored one, or when there is none (or its width is 0) the
// window's Xmin and 1 with "Stat Wind" "Manual", the one of its data with "Auto".
int histogram_interval(const GraphProfile& profile, const StatGraphListRecord& g,
                       const VWindow& read, bool automatic, Interval& out) {
    // A stored width of 0 counts as no interval, because classes of that width would not advance.
    if (sgraph_hist_pair_read(profile, out.start, out.width) == 0 && !gnum_is_zero(out.width)) {
        return 0;
    }
    if (!automatic) {
        out.start = read.value[VWIN_XMIN];
        out.width = gnum_int(1);
        return 0;
    }
    return sgraph_hist_auto_interval(out.start, out.width, g);
}

// The classes of every histogram from the common interval, and their extents.
int histogram_classes(const Interval& common, const StatGraphListExt* ext,
                      const StatGraphListRecord* graph, bool automatic, VWindow& vwin,
                      Accumulated& acc) {
    // right collects the furthest class end over all histograms. It is known only after the first
    // loop, which is why extending the classes needs a second one.
    BcdNumber right{};
    bool any = false;
    busy_show_first_frame();
    for (int s = FIRST_USER_SLOT; s < SGRAPH_DRAWN_SLOTS; ++s) {
        const StatGraphListRecord& g = graph[s];
        if (g.draw != 1 || !is_histogram(g.type)) continue;
        if (const int code =
                sgraph_histogram_classes_make(g, common.start, s, ext[s], common.width)) {
            return code;
        }
        // With a manual window no extents are needed. any then stays false, which also skips the
        // extension loop.
        if (!automatic) continue;
        const int32_t starts = sgraph_slot_list(s, 0);
        const int32_t counts = sgraph_slot_list(s, 1);
        const int32_t n = stat_list_size(starts);
        Extents e;
        BcdNumber last{};
        if (stat_list_element_read(static_cast<uint32_t>(n), last, starts) != 0) {
            return CALC_ERR_MEMORY;
        }
        e.x0 = common.start;
        // The list holds class starts, so the last class ends one width later: starts 0, 10, 20
        // with width 10 end at 30.
        e.x1 = gnum_clean(gnum_add(last, common.width));
        if (const int code = sgraph_list_max_min(e.y1, e.y0, counts)) return code;
        // The y range is made to include 0, where the bars stand: counts from 3 to 8 give 0 to 8.
        if (gnum_gt(e.y0, BcdNumber{})) e.y0 = BcdNumber{};
        if (gnum_lt(e.y1, BcdNumber{})) e.y1 = BcdNumber{};
        merge(e, vwin, acc);
        if (!any || gnum_gt(e.x1, right)) right = e.x1;
        any = true;
    }
    // Brings the histograms to the same right end. If one ends at 30 and another at 50, both are
    // extended to 50, which the merged window already covers.
    for (int s = FIRST_USER_SLOT; any && s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (graph[s].draw != 1 || !is_histogram(graph[s].type)) continue;
        if (const int code = sgraph_histogram_classes_extend(right, s, common.width)) return code;
    }
    return 0;
}

int prepare(const GraphProfile& profile, VWindow& vwin, StatGraphListExt* ext,
            StatGraphListRecord* graph, int stored, bool ask, int32_t& outcome) {
    const bool automatic = system_state.keep_vwin == STAT_WIND_AUTO;
    const VWindow read = vwin;
    Accumulated acc;
    bool point_list[SGRAPH_DRAWN_SLOTS] = {};
    bool any_interval = false;
    Interval common;
    for (int s = FIRST_USER_SLOT; s < SGRAPH_DRAWN_SLOTS; ++s) {
        StatGraphListRecord& g = graph[s];
        if (g.draw != 1) continue;
        // Missing extended records are an error only once a graph is found to be on; with all
        // graphs off the function succeeds.
        if (ext == nullptr) return CALC_ERR_CONDITION;
        if (const int code = sgraph_data_check(s, g, ext[s])) return code;
        // A Pie chart is drawn alone: the preparation ends with it.
        if (g.type == SGRAPH_PIE) return sgraph_pie_prepare(ext[s], s);
        // Only the interval is taken now. The classes must wait until all histograms have been
        // seen.
        if (is_histogram(g.type)) {
            Interval own;
            if (const int code = histogram_interval(profile, g, read, automatic, own)) return code;
            // The smallest start and the largest width of all histograms.
            if (!any_interval || gnum_ge(common.start, own.start)) common.start = own.start;
            // Intervals starting at 2 with width 5 and at 0 with width 10 combine to start 0,
            // width 10.
            if (!any_interval || gnum_ge(own.width, common.width)) common.width = own.width;
            any_interval = true;
            continue;
        }
        Extents e;
        if (const int code = prepare_one(s, g, &ext[s], e, point_list[s])) return code;
        if (automatic && e.set) merge(e, vwin, acc);
    }
    // A Pie chart in a later slot returns before this pass, so a Scatter before it gets no plotted
    // copies.
    for (int s = FIRST_USER_SLOT; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (!point_list[s]) continue;
        if (const int code = sgraph_plot_copies_make(graph[s], s, ext[s])) return code;
    }
    if (any_interval) {
        // The stored pair replaces the interval gathered from the graphs, and the popup is not
        // shown.
        if (stored != 0) {
            if (const int code = sgraph_hist_pair_read(profile, common.start, common.width))
                return code;
        } else if (const int code = sgraph_hist_pair_store(profile, common.start, common.width)) {
            return code;
        } else if (ask) {
            // The user confirms the interval; the popup stores each value it accepts.
            const int r = sgraph_histogram_setting_popup(profile, common.start, common.width);
            // Leaving the popup is reported through outcome, not as an error. vwin may already
            // hold merged extents by then, although no new window was stored, so the caller must
            // test outcome before using it.
            if (r != SGRAPH_HIST_POPUP_DRAW) {
                outcome = r;
                return 0;
            }
            if (const int again = sgraph_hist_pair_store(profile, common.start, common.width)) {
                return again;
            }
        }
        // Runs after the popup, as the classes are cut from the confirmed start and width. It must
        // also precede the window step, which needs the histograms' extents.
        if (const int code = histogram_classes(common, ext, graph, automatic, vwin, acc)) {
            return code;
        }
    }
    // When no graph gave extents there is nothing to fit, and the window stays as it was read.
    if (automatic && acc.taken) return auto_window(vwin, graph);
    return 0;
}

}  // namespace

int sgraph_prepare_graphs(const GraphProfile& profile, VWindow& vwin, StatGraphListExt* ext,
                          int silent, StatGraphListRecord* graph, int32_t& outcome,
                          int stored_interval) {
    // Cleared first, so that an error return does not leave an old popup answer in outcome.
    outcome = 0;
    busy_show_first_frame();
    const int code = prepare(profile, vwin, ext, graph, stored_interval, silent == 0, outcome);
    // The code is returned even after the error box was shown, so a caller with silent 0 need not
    // show it again. With silent 1 the temporary lists stay in place.
    if (code != 0 && silent == 0) {
        sgraph_temp_clear_all();
        err_raise(code);
    }
    return code;
}
