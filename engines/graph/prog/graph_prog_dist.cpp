// The distribution graphs of programs: DrawDistNorm, DrawDistT, DrawDistChi and DrawDistF draw
// the density of their distribution with the area between two bounds shaded, compute the
// cumulative probability through the statistics library and leave it, with the bounds, in the
// statistics result variables and in "COMOBCD" (see graph_prog_internal.h).
#include "base/system_state.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "eval/stat_dist_stores.h"
#include "eval/token_cursor.h"
#include "statlib/dist_entries.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/stat_results.h"
#include "storage/stat_temps.h"
#include "value/value.h"

namespace {

enum DistKind : int { DIST_NORMAL = 0, DIST_T = 1, DIST_CHI = 2, DIST_F = 3 };

constexpr uint32_t FLAGS_DIST = 4452;
constexpr int PRESET_FIRST = 372;
// Slots of NormCD(, tCD(, ChiCD( and FCD( in the distribution entries (dist_entries.h).
constexpr int CD_SLOT[4] = {1, 4, 7, 10};
// Arguments behind the two bounds: at least, at most.
constexpr int EXTRA_MIN[4] = {0, 1, 1, 2};
constexpr int EXTRA_MAX[4] = {2, 1, 1, 2};
// DrawDistF's V-Window: Xmax grows in whole units up to this while the density is still above
// a hundredth of its peak.
constexpr int32_t F_XMAX_LIMIT = 30;
constexpr int32_t F_XMAX_PRESET = 6;

const BcdNumber& param(const GraphContext& ctx, int k) {
    return ctx.funcs->numbers[GRAPH_PROG_PARAM_SLOT + static_cast<uint32_t>(k)];
}

int density_result(uint16_t code, const BcdNumber& density, BcdNumber& y) {
    y = code != 0 ? gnum_error(code) : density;
    return code;
}

int t_density(const BcdNumber& x, const BcdNumber& df, BcdNumber& y) {
    TDistRecord r{};
    r.x = x;
    r.df = df;
    return density_result(dist_t_pd(0, r), r.density, y);
}

int chi_density(const BcdNumber& x, const BcdNumber& df, BcdNumber& y) {
    ChiDistRecord r{};
    r.x = x;
    r.df = df;
    return density_result(dist_chi_pd(0, r), r.density, y);
}

int f_density(const BcdNumber& x, const BcdNumber& n, const BcdNumber& d, BcdNumber& y) {
    FDistRecord r{};
    r.x = x;
    r.ndf = n;
    r.ddf = d;
    return density_result(dist_f_pd(0, r), r.density, y);
}

// The native curves: the degrees of freedom are the entry's parameters.
int t_curve(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int /*n*/) {
    return t_density(x, param(ctx, 0), y);
}
int chi_curve(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int /*n*/) {
    return chi_density(x, param(ctx, 0), y);
}
int f_curve(const BcdNumber& x, BcdNumber& y, GraphContext& ctx, int /*n*/) {
    return f_density(x, param(ctx, 0), param(ctx, 1), y);
}

// The bounds and the further arguments, comma-separated, then the statement end.
int read_args(int kind, const uint8_t*& cursor, uint8_t* token, BcdNumber bounds[2],
              BcdNumber extra[2], int& extras) {
    tok_next(cursor, token);
    int code = graph_eval_xy_args(cursor, token, bounds);
    if (code != 0) return code;
    extras = 0;
    while (token[0] == TOK_COMMA && extras < EXTRA_MAX[kind]) {
        tok_next(cursor, token);
        code = graph_prog_real_arg(cursor, token, extra[extras]);
        if (code != 0) return code;
        ++extras;
    }
    if (extras < EXTRA_MIN[kind] || tok_is_statement_end(token) == 0) return CALC_ERR_SYNTAX;
    return 0;
}

// The cumulative probability of the kind with its records: the probability and the bounds in
// the distribution's own variable (z and t for the normal and Student-t, else the bounds).
struct DistRecords {
    NormalDistRecord normal;
    TDistRecord t;
    ChiDistRecord chi;
    FDistRecord f;
};

void* record_of(int kind, DistRecords& r) {
    switch (kind) {
        case DIST_NORMAL:
            return &r.normal;
        case DIST_T:
            return &r.t;
        case DIST_CHI:
            return &r.chi;
        default:
            return &r.f;
    }
}

int probability(int kind, const BcdNumber bounds[2], const BcdNumber extra[2], int extras,
                DistRecords& r, BcdNumber out[3]) {
    uint16_t code = 0;
    switch (kind) {
        case DIST_NORMAL:
            r.normal.header = system_state.angle_unit;
            r.normal.lower = bounds[0];
            r.normal.upper = bounds[1];
            r.normal.sigma = extras > 0 ? extra[0] : gnum_int(1);
            r.normal.mu = extras > 1 ? extra[1] : gnum_int(0);
            code = dist_normal_cd(0, r.normal);
            out[0] = r.normal.prob;
            out[1] = r.normal.z_low;
            out[2] = r.normal.z_up;
            break;
        case DIST_T:
            r.t.header = system_state.angle_unit;
            r.t.lower = bounds[0];
            r.t.upper = bounds[1];
            r.t.df = extra[0];
            code = dist_t_cd(0, r.t);
            out[0] = r.t.prob;
            out[1] = r.t.inv1;
            out[2] = r.t.inv2;
            break;
        case DIST_CHI:
            r.chi.header = system_state.angle_unit;
            r.chi.lower = bounds[0];
            r.chi.upper = bounds[1];
            r.chi.df = extra[0];
            code = dist_chi_cd(0, r.chi);
            out[0] = r.chi.prob;
            out[1] = bounds[0];
            out[2] = bounds[1];
            break;
        default:
            r.f.header = system_state.angle_unit;
            r.f.lower = bounds[0];
            r.f.upper = bounds[1];
            r.f.ndf = extra[0];
            r.f.ddf = extra[1];
            code = dist_f_cd(0, r.f);
            out[0] = r.f.prob;
            out[1] = bounds[0];
            out[2] = bounds[1];
            break;
    }
    return code;
}

// The statistics result variables: the results of the last calculation go first, as before
// every distribution command; then the STAT application stores the record's results.
void delete_stat_results() {
    item_stat_temp_delete();
    sgraph_result_temps_delete();
}

int store_stat_results(int kind, DistRecords& r) {
    return stat_dist_store(CD_SLOT[kind], 0, record_of(kind, r), 0);
}

int set_window_value(int index, const BcdNumber& value) {
    return graph_vwin_set_value(index, "VWIN", 1, value);
}

// The chi-square window for df > 2: Xmax := 1.5·df + 8.5, Ymin := -p/2, Ymax := 1.1·p with p the
// density at its peak x = df - 2.
int adapt_chi_window(const BcdNumber& df) {
    if (!gnum_gt(df, gnum_int(2))) return 0;
    BcdNumber p{};
    int code = chi_density(gnum_sub(df, gnum_int(2)), df, p);
    if (code != 0) return code;
    const BcdNumber xmax = gnum_add(gnum_mul(gnum_text("1.5"), df), gnum_text("8.5"));
    code = set_window_value(VWIN_XMAX, xmax);
    if (code == 0) code = set_window_value(VWIN_YMIN, gnum_negate(gnum_div(p, gnum_int(2))));
    if (code == 0) code = set_window_value(VWIN_YMAX, gnum_mul(gnum_text("1.1"), p));
    return code;
}

// The F window: for n > 2 the density has its peak p at x = (n - 2)/n · d/(d + 2) and Ymax :=
// 1.1·p (for n <= 2 the peak lies at 0 and the preset's Ymax stays). Xmax := 6, or further in
// whole units up to 30 while the density there is above p/100, so that a heavy tail shows.
int adapt_f_window(const BcdNumber& n, const BcdNumber& d) {
    BcdNumber p = gnum_int(1);
    if (gnum_gt(n, gnum_int(2))) {
        const BcdNumber two = gnum_int(2);
        const BcdNumber peak =
            gnum_mul(gnum_div(gnum_sub(n, two), n), gnum_div(d, gnum_add(d, two)));
        const int code = f_density(peak, n, d, p);
        if (code != 0) return code;
        const int written = set_window_value(VWIN_YMAX, gnum_mul(gnum_text("1.1"), p));
        if (written != 0) return written;
    }
    const BcdNumber floor = gnum_div(p, gnum_int(100));
    int32_t xmax = F_XMAX_PRESET;
    for (; xmax < F_XMAX_LIMIT; ++xmax) {
        BcdNumber y{};
        if (f_density(gnum_int(xmax), n, d, y) != 0 || !gnum_gt(y, floor)) break;
    }
    return xmax == F_XMAX_PRESET ? 0 : set_window_value(VWIN_XMAX, gnum_int(xmax));
}

int dist_window(int kind, const BcdNumber extra[2]) {
    int code = graph_prog_apply_preset(PRESET_FIRST + kind);
    if (code != 0) return code;
    if (kind == DIST_CHI) code = adapt_chi_window(extra[0]);
    if (kind == DIST_F) code = adapt_f_window(extra[0], extra[1]);
    if (code != 0) return code;
    graph_work_reset();
    return 0;
}

}  // namespace

int graph_prog_dist_command(const GraphProfile& profile, int kind, const uint8_t*& cursor,
                            uint8_t* token, uint8_t style, uint8_t colour, CalcValue& result) {
    const uint8_t* text = cursor;
    BcdNumber bounds[2] = {};
    BcdNumber extra[2] = {};
    int extras = 0;
    int code = read_args(kind, cursor, token, bounds, extra, extras);
    if (code != 0) return graph_prog_fail(result, code);
    delete_stat_results();
    DistRecords records{};
    BcdNumber results[3] = {};
    code = probability(kind, bounds, extra, extras, records, results);
    if (code != 0) return graph_prog_fail(result, code);
    code = store_stat_results(kind, records);
    if (code != 0) return graph_prog_fail(result, code);
    if (system_state.keep_vwin == 0) {
        code = dist_window(kind, extra);
        if (code != 0) return graph_prog_fail(result, code);
    }

    GraphProgGraph graph{};
    graph.text = text;
    graph.type = GRAPH_PROG_DENSITY_TYPE;
    graph.flags = FLAGS_DIST;
    graph.style = style;
    graph.colour = colour;
    graph.fine = true;
    static constexpr GraphNativeCurve CURVES[4] = {{graph_normal_pdf_point, nullptr},
                                                   {t_curve, nullptr},
                                                   {chi_curve, nullptr},
                                                   {f_curve, nullptr}};
    graph.native = CURVES[kind];
    graph.params[0] = extra[0];
    graph.params[1] = extra[1];
    // The normal curve is the standard one: its bounds are the standardized ones.
    graph.bounds[0] = kind == DIST_NORMAL ? results[1] : bounds[0];
    graph.bounds[1] = kind == DIST_NORMAL ? results[2] : bounds[1];
    graph.profile = &profile;
    code = graph_prog_graph_draw(graph);
    if (code != 0) return graph_prog_fail(result, code);
    for (int k = 0; k < 3; ++k) {
        if (graph_comobcd_write(results[k], k) != 0)
            return graph_prog_fail_recorded(result, CALC_ERR_MEMORY);
    }
    if (graph_grpmode_write(static_cast<uint8_t>(GRAPH_PROG_MODE_DIST_FIRST + kind)) != 0) {
        return graph_prog_fail_recorded(result, CALC_ERR_MEMORY);
    }
    return 1;
}
