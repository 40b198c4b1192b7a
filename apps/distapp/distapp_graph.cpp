// The Distribution application's result graph (see distapp_graph.h).
#include "apps/distapp/distapp_graph.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "apps/distapp/distapp_app.h"
#include "apps/distapp/distapp_calc.h"
#include "apps/distapp/distapp_form.h"
#include "apps/distapp/distapp_profile.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/sgraph/sgraph_hist.h"
#include "engines/sgraph/stat_result_curves.h"
#include "engines/sgraph/stat_result_graph.h"
#include "number/number_dispatch.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "sysui/busy_indicator.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/result_keys.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr KeyMask kScreenKeyMask = 0xC6;
constexpr int32_t kBandRows = 48;
constexpr int32_t kLine1 = 1;
constexpr int32_t kLine2 = 24;
// The mini font, transparent, over a white shadow: as the readout printer draws its labels.
constexpr uint32_t kCodePageLabelStyle = 0x8011;
constexpr int32_t kLeftColumn = 3;
constexpr int32_t kRightColumn = 381;
constexpr int32_t kSavedMenus = 20;
constexpr int kBarShaded = 0;  // solid in the distribution's colour
constexpr int kBarPlain = 1;   // the lighter paint in black

BcdNumber n(const char* text) {
    return gnum_text(text);
}

BcdNumber int_part(const BcdNumber& x) {
    BcdNumber out{};
    number_unop(out, NUMOP_INT, x);
    return out;
}

// x cut to its first significant digit (0.0372 gives 0.03).
BcdNumber first_digit(const BcdNumber& x) {
    if (gnum_is_zero(x) || number_is_error(x)) return x;
    BcdNumber scale{};
    number_unop(scale, NUMOP_POW10, gnum_int(gnum_exponent(x)));
    return gnum_clean(gnum_mul(int_part(gnum_div(x, scale)), scale));
}

bool is_continuous(int type) {
    return type >= DIST_NORMAL && type <= DIST_F;
}

// P(X = x), or the density at x; an error value on an error.
BcdNumber point(const DistAppSettings& s, int type, const BcdNumber& x) {
    BcdNumber out{};
    if (const int code = distapp_point_value(s, type, x, out)) return gnum_error(code);
    return out;
}

// The peak and the highest bar from the probabilities at a and a + 1 (the first on a tie).
void peak_of_pair(const DistAppSettings& s, int type, const BcdNumber& a, BcdNumber& peak,
                  BcdNumber& bar) {
    const BcdNumber b = gnum_add(a, gnum_int(1));
    const BcdNumber pa = point(s, type, a);
    const BcdNumber pb = point(s, type, b);
    if (!number_is_error(pb) && (number_is_error(pa) || gnum_gt(pb, pa))) {
        peak = pb;
        bar = b;
    } else {
        peak = pa;
        bar = a;
    }
}

BcdNumber scale_of_count(const BcdNumber& count) {
    return gnum_le(count, gnum_int(14)) ? gnum_int(1) : int_part(gnum_div(count, gnum_int(8)));
}

// The X range, its scale, the peak and the highest bar of each discrete type.
void distapp_window_binomial(const DistAppSettings& s, BcdNumber& xmax, BcdNumber& xscl,
                             BcdNumber& peak, BcdNumber& bar) {
    const DistAppRecord& r = s.records[DIST_BINOMIAL - 1];
    const BcdNumber& count = r.parameters[0];
    const BcdNumber& p = r.parameters[1];
    const BcdNumber one = gnum_int(1);
    xmax = count;
    xscl = scale_of_count(count);
    if (gnum_is_zero(p) || gnum_eq(p, one)) {
        peak = one;
        bar = gnum_is_zero(p) ? gnum_int(0) : count;
    } else {
        peak_of_pair(s, DIST_BINOMIAL, int_part(gnum_mul(count, p)), peak, bar);
    }
}

void distapp_window_poisson(const DistAppSettings& s, BcdNumber& xmax, BcdNumber& xscl,
                            BcdNumber& peak, BcdNumber& bar) {
    const BcdNumber& lambda = s.records[DIST_POISSON - 1].parameters[0];
    if (gnum_le(lambda, gnum_int(2))) {
        xmax = n("11.5");
        xscl = gnum_int(1);
    } else {
        xmax = gnum_add(gnum_mul(n("1.5"), lambda), n("8.5"));
        xscl = int_part(gnum_div(xmax, gnum_int(8)));
    }
    bar = int_part(lambda);
    peak = point(s, DIST_POISSON, bar);
}

void distapp_window_geo(const DistAppSettings& s, BcdNumber& xmax, BcdNumber& xscl, BcdNumber& peak,
                        BcdNumber& bar) {
    const BcdNumber& p = s.records[DIST_GEOMETRIC - 1].parameters[0];
    const BcdNumber one = gnum_int(1);
    bar = one;
    peak = p;
    if (gnum_is_zero(p)) {
        xmax = gnum_int(5);
        xscl = one;
        peak = n("0.5");
        return;
    }
    const BcdNumber q = gnum_sub(one, p);
    BcdNumber root{};
    number_unop(root, NUMOP_SQRT, gnum_div(q, gnum_mul(p, p)));
    xmax = gnum_add(gnum_add(gnum_int(5), gnum_div(gnum_mul(gnum_int(4), q), p)), root);
    const BcdNumber eighth = gnum_div(xmax, gnum_int(8));
    xscl = gnum_lt(eighth, one) ? first_digit(eighth) : int_part(eighth);
}

void distapp_window_hypergeo(const DistAppSettings& s, BcdNumber& xmax, BcdNumber& xscl,
                             BcdNumber& peak, BcdNumber& bar) {
    const DistAppRecord& r = s.records[DIST_HYPERGEOMETRIC - 1];
    const BcdNumber& count = r.parameters[0];
    xmax = count;
    xscl = scale_of_count(count);
    const BcdNumber m = int_part(gnum_div(gnum_mul(count, r.parameters[1]), r.parameters[2]));
    peak_of_pair(s, DIST_HYPERGEOMETRIC, m, peak, bar);
}

void discrete_range(int type, const DistAppSettings& s, BcdNumber& xmax, BcdNumber& xscl,
                    BcdNumber& peak, BcdNumber& bar) {
    switch (type) {
        case DIST_BINOMIAL:
            distapp_window_binomial(s, xmax, xscl, peak, bar);
            break;
        case DIST_POISSON:
            distapp_window_poisson(s, xmax, xscl, peak, bar);
            break;
        case DIST_GEOMETRIC:
            distapp_window_geo(s, xmax, xscl, peak, bar);
            break;
        default:
            distapp_window_hypergeo(s, xmax, xscl, peak, bar);
            break;
    }
}

// The normal density's window: mu +- 4 sigma widened by a twentieth, Ymax 1.1 times the peak.
void distapp_window_normal(const DistAppSettings& s, VWindow& w) {
    const DistAppRecord& r = s.records[DIST_NORMAL - 1];
    const BcdNumber& sigma = r.parameters[0];
    const BcdNumber& mu = r.parameters[1];
    const BcdNumber spread = gnum_mul(gnum_int(4), sigma);
    const BcdNumber a = gnum_sub(mu, spread);
    const BcdNumber b = gnum_add(mu, spread);
    const BcdNumber d = gnum_div(gnum_sub(b, a), gnum_int(20));
    w.value[VWIN_XMIN] = gnum_clean(gnum_sub(a, d));
    w.value[VWIN_XMAX] = gnum_clean(gnum_add(b, d));
    w.value[VWIN_XSCL] =
        gnum_ge(sigma, gnum_int(1)) ? int_part(sigma) : first_digit(gnum_clean(sigma));
    const BcdNumber peak = point(s, DIST_NORMAL, mu);
    w.value[VWIN_YMIN] = gnum_clean(gnum_negate(gnum_div(peak, gnum_int(2))));
    w.value[VWIN_YMAX] = gnum_clean(gnum_add(peak, gnum_div(peak, gnum_int(10))));
}

}  // namespace

void distapp_shade_bounds(const DistAppRecord& r, BcdNumber out[2]) {
    switch (r.tail) {
        case DIST_TAIL_POINT:
            out[0] = r.data.x;
            out[1] = r.data.x;
            break;
        case DIST_TAIL_LOWER:
            out[0] = distapp_bound_low();
            out[1] = r.data.x;
            break;
        case DIST_TAIL_BETWEEN:
            out[0] = r.data.lower;
            out[1] = r.data.upper;
            break;
        default:
            out[0] = r.data.x;
            out[1] = distapp_bound_high();
            break;
    }
}

int distapp_window_compute(int type, const DistAppSettings& s, VWindow& window,
                           BcdNumber& highest_bar) {
    if (type < DIST_NORMAL || type > DIST_HYPERGEOMETRIC) return CALC_ERR_RANGE;
    const DistAppRecord& r = s.records[type - 1];
    if (type >= DIST_STUDENT_T && type <= DIST_F) {
        const SetupOverride auto_window(&SystemState::keep_vwin, 0);
        BcdNumber block[STAT_CURVE_PARAMS] = {r.parameters[0], r.parameters[1], {}};
        if (type == DIST_STUDENT_T) stat_curve_t_norm(block);
        if (type == DIST_CHI_SQUARE) stat_curve_chi_norm(block);
        if (type == DIST_F) stat_curve_f_norm(block);
        return stat_result_graph_vwin(window, RGRAPH_NORMAL_CD + type - DIST_NORMAL, block);
    }
    VWindow w = window;
    BcdNumber& xmin = w.value[VWIN_XMIN];
    BcdNumber& xmax = w.value[VWIN_XMAX];
    BcdNumber& ymin = w.value[VWIN_YMIN];
    BcdNumber& ymax = w.value[VWIN_YMAX];
    w.value[VWIN_YSCL] = n("0.1");
    if (type == DIST_NORMAL) {
        distapp_window_normal(s, w);
    } else {
        BcdNumber top{};
        BcdNumber peak{};
        BcdNumber xscl{};
        BcdNumber bar{};
        discrete_range(type, s, top, xscl, peak, bar);
        const BcdNumber eighth = gnum_div(top, gnum_int(8));
        xmin = gnum_clean(gnum_negate(eighth));
        xmax = gnum_clean(gnum_add(top, eighth));
        ymin = gnum_clean(gnum_negate(gnum_mul(gnum_div(gnum_int(10), gnum_int(45)), peak)));
        ymax = gnum_clean(gnum_add(peak, gnum_mul(gnum_div(gnum_int(25), gnum_int(45)), peak)));
        w.value[VWIN_XSCL] = xscl;
        highest_bar = bar;
    }
    w.value[VWIN_XDOT] = gnum_clean(gnum_div(gnum_sub(xmax, xmin), gnum_int(378)));
    w.value[VWIN_XDOT_HALF] = gnum_clean(gnum_div(gnum_sub(ymax, ymin), gnum_int(186)));
    for (int k = 0; k <= VWIN_YSCL; ++k) {
        if (number_is_error(w.value[k])) return CALC_ERR_RANGE;
    }
    if (number_is_error(w.value[VWIN_XDOT_HALF]) || gnum_is_zero(w.value[VWIN_XDOT_HALF]) ||
        graph_vwin_check(w) != 0) {
        return CALC_ERR_RANGE;
    }
    window = w;
    return 0;
}

namespace {

// VWIN read (made from the initial preset when missing), the distribution's window computed
// into it and lowered so that y = 0 lies an eighth of the height above the bottom.
int distapp_window_setup(int type, const DistAppSettings& s, BcdNumber& highest_bar) {
    VWindow window{};
    if (graph_vwin_read(window) != 0) {
        graph_vwin_preset(window, GRAPH_VWIN_PRESET_INITIAL);
        if (graph_vwin_store_t_default(window, 1) != 0 || graph_vwin_read(window) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    if (const int code = distapp_window_compute(type, s, window, highest_bar)) return code;
    const BcdNumber h = gnum_sub(window.value[VWIN_YMAX], window.value[VWIN_YMIN]);
    const BcdNumber below = gnum_div(gnum_mul(h, gnum_int(24)), gnum_int(192));
    window.value[VWIN_YMIN] = gnum_negate(below);
    window.value[VWIN_YMAX] = gnum_sub(h, below);
    return graph_vwin_write(window) != 0 ? CALC_ERR_MEMORY : 0;
}

// The column of x clamped to the drawing columns: the left edge for -9.99E99 or a bound left
// of the window, the right edge likewise.
int32_t shade_column(const GraphContext& ctx, const BcdNumber& x) {
    if (distapp_bound_class(x) < 0 || gnum_lt(x, ctx.view.xmin)) return kLeftColumn;
    if (distapp_bound_class(x) > 0 || gnum_gt(x, ctx.view.xmax)) return kRightColumn;
    int32_t column = 0;
    (void)graph_x_to_column(x, ctx.view, column, ctx.screen_flags);
    return column;
}

// One bar of height y at x.
void bar_at(GraphContext& ctx, const BcdNumber& x, const BcdNumber& y, bool shaded,
            uint8_t colour) {
    int32_t column = 0;
    int32_t top = 0;
    int32_t base = 0;
    const uint16_t fx = graph_x_to_column_wide(x, ctx.view, column, ctx.screen_flags);
    const uint16_t ft = graph_y_to_row_wide(ctx.view, top, y);
    const uint16_t fb = graph_y_to_row_wide(ctx.view, base, gnum_int(0));
    if (top == base) return;  // on the axis: no bar
    const uint8_t black = COLOR_BLACK;
    sgraph_fill_bar_columns(ctx, column - 1, fx, top, ft, column + 1, fx, base, fb,
                            shaded ? kBarShaded : kBarPlain, shaded ? colour : black,
                            shaded ? colour : black, false);
}

// Where a bar of height y at x stands: its column and the row of its top.
struct BarPoint {
    int32_t column = -1;
    int32_t top = -1;
    bool operator==(const BarPoint&) const = default;
};

BarPoint bar_point(const GraphContext& ctx, const BcdNumber& x, const BcdNumber& y) {
    BarPoint p{};
    (void)graph_x_to_column(x, ctx.view, p.column, ctx.screen_flags);
    (void)graph_y_to_row_wide(ctx.view, p.top, y);
    return p;
}

// The bars of a discrete type: every integer from 0 while the window is narrow, else one
// integer per 3-pixel column.
int bars_draw(GraphContext& ctx, int type, const DistAppSettings& s, const BcdNumber& highest,
              bool shade) {
    const DistAppRecord& r = s.records[type - 1];
    const uint8_t colour = r.colour;
    BcdNumber bounds[2] = {};
    distapp_shade_bounds(r, bounds);
    const int32_t left = shade_column(ctx, bounds[0]);
    const int32_t right = shade_column(ctx, bounds[1]);
    const bool any = shade && !gnum_gt(bounds[0], bounds[1]);
    const auto draw = [&](const BcdNumber& x, const BcdNumber& y) {
        int32_t column = 0;
        (void)graph_x_to_column(x, ctx.view, column, ctx.screen_flags);
        bar_at(ctx, x, y, any && column >= left && column <= right, colour);
    };
    const bool wide =
        gnum_gt(gnum_div(gnum_sub(ctx.view.xmax, ctx.view.xmin), gnum_int(96)), gnum_int(1));
    if (!wide) {
        for (int32_t k = 0;; ++k) {
            if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
            const BcdNumber x = gnum_int(k);
            if (gnum_gt(x, ctx.view.xmax)) break;
            const BcdNumber y = point(s, type, x);
            if (!number_is_error(y)) draw(x, y);
        }
        return 0;
    }
    // A wide window: the columns are sampled in steps of 3 pixels outwards from the highest
    // bar's column, so that the highest bar itself is drawn; in each column the integers under
    // its three pixels are tried from the one nearest the highest bar until one stands elsewhere
    // than the bar drawn last.
    int32_t centre = kLeftColumn;
    (void)graph_x_to_column(highest, ctx.view, centre, ctx.screen_flags);
    centre = std::clamp(centre, kLeftColumn, kRightColumn);
    BarPoint last{};
    const auto column_bar = [&](int32_t column, int direction) -> int {
        BcdNumber from{};
        BcdNumber to{};
        graph_column_to_x(from, column, ctx.view, ctx.screen_flags);
        graph_column_to_x(to, column + 2, ctx.view, ctx.screen_flags);
        BcdNumber low = int_part(from);
        if (gnum_lt(low, from)) low = gnum_add(low, gnum_int(1));
        const BcdNumber high = int_part(to);
        BcdNumber candidates[8] = {};
        int count = 0;
        // In the highest bar's column the integers nearest it come first, on both sides.
        BcdNumber x = direction < 0 ? high : low;
        for (int step = 0; count < 8; ++step) {
            if (direction == 0) {
                const BcdNumber offset = gnum_int((step + 1) / 2);
                x = step % 2 == 0 ? gnum_add(highest, offset) : gnum_sub(highest, offset);
                if (step > 16) break;
                if (gnum_lt(x, low) || gnum_gt(x, high)) continue;
            } else if (gnum_lt(x, low) || gnum_gt(x, high)) {
                break;
            }
            candidates[count++] = x;
            if (direction != 0) x = gnum_add(x, gnum_int(direction));
        }
        for (int i = 0; i < count; ++i) {
            if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
            const BcdNumber& at = candidates[i];
            if (gnum_lt(at, gnum_int(0))) continue;
            const BcdNumber y = point(s, type, at);
            if (number_is_error(y)) continue;
            const BarPoint p = bar_point(ctx, at, y);
            if (p == last) continue;
            draw(at, y);
            last = p;
            return 0;
        }
        return 0;
    };
    for (int32_t column = centre; column >= kLeftColumn; column -= 3) {
        if (const int code = column_bar(column, column == centre ? 0 : -1)) return code;
    }
    // Rightwards from the highest bar, which was drawn first.
    last = bar_point(ctx, highest, point(s, type, highest));
    for (int32_t column = centre + 3; column <= kRightColumn; column += 3) {
        if (const int code = column_bar(column, 1)) return code;
    }
    return 0;
}

// The record's graph drawn afresh: the shading bounds and the shade bits of the entry from the
// record's tail and result, then the curve or the bars. 0, or DISTAPP_GRAPH_FAILED after the box.
int distapp_graph_draw(DistGraphRecord& record, int type, const DistAppSettings& s) {
    const DistAppRecord& r = s.records[type - 1];
    GraphContext& ctx = record.context;
    distapp_shade_bounds(r, record.bounds);
    record.entry.colour = r.colour;
    const bool shade =
        !gnum_is_zero(r.data.result) || (is_continuous(type) && r.tail == DIST_TAIL_POINT);
    record.entry.flags = shade ? record.entry.flags | DISTAPP_ENTRY_SHADE
                               : record.entry.flags & ~DISTAPP_ENTRY_SHADE;
    const bool shaded = (record.entry.flags & DISTAPP_ENTRY_SHADE) != 0;
    if (is_continuous(type)) {
        const int code =
            stat_result_graph_density_draw(ctx, RGRAPH_NORMAL_CD + type - 1, record.parameters,
                                           record.bounds[0], record.bounds[1], shaded, r.colour);
        return code != 0 ? DISTAPP_GRAPH_FAILED : 0;
    }
    if (const int code = graph_screen_setup(ctx)) {
        (void)err_raise(code);
        return DISTAPP_GRAPH_FAILED;
    }
    graph_redraw(ctx);
    busy_draw_first_frame();
    (void)busy_arm_break();
    const int code = bars_draw(ctx, type, s, record.highest_bar, shaded);
    graph_redraw(ctx);
    if (code != 0) {
        (void)err_raise(code);
        return DISTAPP_GRAPH_FAILED;
    }
    return 0;
}

// The readout slots: x (or Lower and Upper) and the probability.
int slot_count(const DistAppRecord& r) {
    return r.tail == DIST_TAIL_BETWEEN ? 3 : 2;
}

bool slot_is_probability(const DistAppRecord& r, int slot) {
    return slot == slot_count(r) - 1;
}

// Every slot but the probability of the point tail, and that of the central tail except for the
// normal distribution, takes a new value.
bool slot_editable(int type, const DistAppRecord& r, int slot) {
    if (!slot_is_probability(r, slot)) return true;
    if (r.tail == DIST_TAIL_POINT) return false;
    return r.tail != DIST_TAIL_BETWEEN || type == DIST_NORMAL;
}

const BcdNumber* slot_field(const DistAppRecord& r, int slot) {
    if (slot_is_probability(r, slot)) return &r.data.result;
    if (r.tail != DIST_TAIL_BETWEEN) return &r.data.x;
    return slot == 0 ? &r.data.lower : &r.data.upper;
}

BcdNumber* slot_field(DistAppRecord& r, int slot) {
    return const_cast<BcdNumber*>(slot_field(static_cast<const DistAppRecord&>(r), slot));
}

// The readout band: the probability of the tail with its x or bounds, then the parameters.
void readout_draw(int type, const DistAppSettings& s, int selected) {
    const DistAppRecord& r = s.records[type - 1];
    distapp_readout_clear();
    // Line 1: the texts between the slots in black on white, the selected slot reversed.
    char slots[3][48] = {};
    const int count_slots = slot_count(r);
    for (int k = 0; k < count_slots; ++k) {
        graph_readout_short_text(*slot_field(r, k), slots[k]);
    }
    static constexpr const char* kOpen[4] = {"P(X=", "P(X\x10", "P(", "P(X\x12"};
    const char* between[3] = {kOpen[r.tail & 3], ")=", ""};
    if (r.tail == DIST_TAIL_BETWEEN) {
        between[1] = "\x10X\x10";
        between[2] = ")=";
    }
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    int32_t px = 0;
    for (int k = 0; k < count_slots; ++k) {
        int32_t py = kLine1;
        (void)text_draw_mini(&px, &py, reinterpret_cast<const uint8_t*>(between[k]), 0, -1, black,
                             white, 1, nullptr);
        const bool on = k == selected;
        py = kLine1;
        (void)text_draw_mini(&px, &py, reinterpret_cast<const uint8_t*>(slots[k]), 0, -1,
                             on ? white : black, on ? black : white, 1, nullptr);
    }
    // The evaluation tool's result: the same line with the values in full.
    char note[160] = {};
    for (int k = 0; k < count_slots; ++k) {
        char full[48] = {};
        graph_readout_value_text(*slot_field(r, k), full);
        std::strncat(note, between[k], sizeof note - std::strlen(note) - 1);
        std::strncat(note, full, sizeof note - std::strlen(note) - 1);
    }
    evaltool_note_done_text(reinterpret_cast<const uint8_t*>(note));
    char a[48] = {};
    char line[160] = {};
    int rows[DISTAPP_FORM_ROWS] = {};
    const int count = distapp_form_rows(type, r.tail, rows);
    int32_t x = 0;
    int k = 0;
    for (int i = 0; i < count && k < distapp_parameter_count(type); ++i) {
        const int32_t message = distapp_row_label(rows[i]);
        if (message == 0 || rows[i] == DIST_ROW_X || rows[i] == DIST_ROW_LOWER ||
            rows[i] == DIST_ROW_UPPER) {
            continue;
        }
        MessageText text{};
        msg_get_text(message, &text);
        graph_readout_short_text(r.parameters[k++], a);
        if (text.code_page != 0) {
            // A label of a code page (the Chinese σ and μ) is drawn by the message drawer, which
            // reads its two-byte characters; the readout printer reads calculator codes.
            const int32_t end =
                text_draw_msg_record_font(kCodePageLabelStyle, kLine2, &text, x, COLOR_BLACK);
            graph_readout_text_at(end != 0 ? end : x, kLine2, "=", a);
        } else {
            // One text: the readouts cut a label at eight characters, and "Numtrial=" has nine.
            std::snprintf(line, sizeof line, "%s=%s", reinterpret_cast<const char*>(text.text), a);
            graph_readout_text_at(x, kLine2, "", line);
        }
        x += 126;  // the width of "123456 " after each of the longest labels
    }
    disp_dirty_add(0, 0, DISP_WIDTH, DISP_HEIGHT);
}

// The menus and key mask of the screen, put back on every way out.
class ScreenGuard {
  public:
    ScreenGuard() {
        key_mask = kScreenKeyMask;
        fkey_set_shift_menus(6);
        fkey_open_level(0);
    }
    ~ScreenGuard() {
        status_clear_text(1);
        fkey_close_level();
        key_mask = mask_;
    }
    ScreenGuard(const ScreenGuard&) = delete;
    ScreenGuard& operator=(const ScreenGuard&) = delete;

  private:
    KeyMask mask_ = key_mask;
    const FkeyMenusKept kept_{0, kSavedMenus - 1};
};

// The OPTN menus of the screen: the editing or viewing item, the tails and their pages.
void optn_menus(int type, const DistAppRecord& r, int selected) {
    constexpr int32_t kMsgEditView = 3324;
    constexpr int32_t kMsgView = 3325;
    const bool editable = slot_editable(type, r, selected);
    status_set_text_style(editable ? kMsgEditView : kMsgView, STATUS_ALIGN_AFTER, 15, 0);
    status_redraw();
    (void)fkey_set_optn_menus(distapp_optn_state(type, editable));
}

// A new tail: the calculation again, the old tail back on an error. True when the tail key
// asked for another tail, whether or not its calculation went through.
bool tail_change(DistGraphRecord& record, int type, DistAppSettings& s, uint8_t tail) {
    DistAppRecord& r = s.records[type - 1];
    if (r.tail == tail) return false;
    DistAppSettings copy = s;
    copy.records[type - 1].tail = tail;
    if (distapp_calc_dispatch(1, 1, 1, 0, type, copy) != 0) return true;
    s = copy;
    (void)distapp_graph_draw(record, type, s);
    return true;
}

// "Enter Value" with the first key typed (0: none): the value into the selected slot and the
// calculation again (the inverse from a probability); the settings are changed only on success.
void slot_edit(DistGraphRecord& record, int type, DistAppSettings& s, int selected, KeyCode first) {
    constexpr PopupSize kSize = 4;
    constexpr int32_t kMsgEnterValue = 901;
    DistAppSettings copy = s;
    DistAppRecord& r = copy.records[type - 1];
    BcdNumber value = *slot_field(r, selected);
    TextPrintState state{};
    if (popup_open_saving_state(&state, kSize, nullptr) == 0) return;
    (void)popup_print_msg(kMsgEnterValue, kSize, 1, 1);
    static constexpr uint8_t kNoPrompt[] = "";
    // The input line at the popup's text column (the default column, -1), inside its frame.
    InputPlace place{first != 0 ? 1 : 0, first != 0 ? first : KEY_CTRL_AC, -1,
                     popup_first_text_line[kSize] + 3};
    const int answer = input_expr_at(&place, kNoPrompt, &value);
    (void)popup_close();
    text_state_restore(&state);
    graph_redraw(record.context);
    if (answer != INPUT_ACCEPTED) return;
    const bool probability = slot_is_probability(r, selected);
    *slot_field(r, selected) = value;
    if (probability) r.data.area = value;
    if (distapp_calc_dispatch(1, 1, 1, probability ? 1 : 0, type, copy) != 0) return;
    s = copy;
    (void)distapp_graph_draw(record, type, s);
}

// The selected slot's value shown until a key is pressed.
void slot_view(GraphContext& ctx, int type, DistAppSettings& s, int selected) {
    constexpr PopupSize kSize = 2;
    DistAppRecord& r = s.records[type - 1];
    char text[48] = {};
    graph_readout_value_text(*slot_field(r, selected), text);
    TextPrintState state{};
    if (popup_open_saving_state(&state, kSize, nullptr) == 0) return;
    (void)text_locate(2, popup_first_text_line[kSize] + 1);
    text_print(reinterpret_cast<const uint8_t*>(text), 0);
    KeyCode key = 0;
    (void)key_wait_ex(&key, 0, nullptr, 0, 0);
    (void)popup_close();
    text_state_restore(&state);
    graph_redraw(ctx);
}

// The selected slot's popup: the edit popup (first character when given) for a slot that can be
// edited, else the view popup.
void distapp_readout_edit(DistGraphRecord& record, int type, DistAppSettings& s, int selected,
                          KeyCode first) {
    if (slot_editable(type, s.records[type - 1], selected)) {
        slot_edit(record, type, s, selected, first);
    } else {
        slot_view(record.context, type, s, selected);
    }
}

int distapp_graph_screen(DistGraphRecord& record, int type, DistAppSettings& s) {
    GraphContext& ctx = record.context;
    constexpr KeyCode kEditCommand = 100;
    constexpr KeyCode kFirstTail = 101;
    constexpr KeyCode kLastTail = 104;
    const ScreenGuard guard;
    int selected = 0;
    for (;;) {
        const DistAppRecord& r = s.records[type - 1];
        readout_draw(type, s, selected);
        optn_menus(type, r, selected);
        GraphReadoutBand band{};
        graph_band_save(band, graph_profile(ctx));
        KeyCode key = 0;
        const int kind = key_wait_ex(&key, 0, nullptr, 0, 0);
        graph_band_restore(band);
        if (kind != 0) {
            if (slot_editable(type, r, selected)) slot_edit(record, type, s, selected, key);
            continue;
        }
        if (key >= kFirstTail && key <= kLastTail) {
            fkey_back_to_level_root();
            if (tail_change(record, type, s, static_cast<uint8_t>(key - kFirstTail))) selected = 0;
            continue;
        }
        switch (key) {
            case kEditCommand:
                fkey_back_to_level_root();
                distapp_readout_edit(record, type, s, selected, 0);
                break;
            case KEY_CTRL_XTT:
                if (slot_editable(type, r, selected)) slot_edit(record, type, s, selected, key);
                break;
            case KEY_CTRL_LEFT:
                selected = selected > 0 ? selected - 1 : slot_count(r) - 1;
                break;
            case KEY_CTRL_RIGHT:
                selected = selected + 1 < slot_count(r) ? selected + 1 : 0;
                break;
            case KEY_CTRL_EXIT:
            case KEY_CTRL_GRAPH_TABLE:
                s.graph_shown = 1;
                status_display_mode = STATUS_DISPLAY_MODE_PENDING;
                return DISTAPP_GRAPH_LEFT;
            case KEY_CTRL_QUIT:
                return DISTAPP_GRAPH_QUIT;
            case KEY_CTRL_VWINDOW:
            case KEY_CTRL_SETUP:
                if (result_setting_key(key, FOLDER_DIST) == RESULT_KEY_CHANGED) {
                    return DISTAPP_GRAPH_WINDOW_CHANGED;
                }
                graph_redraw(ctx);
                break;
            case KEY_CTRL_FORMAT: {
                uint8_t colour = distapp_colour_get(s, type);
                (void)popup_choose_color(0, &colour, COLOR_LIST_8, 0, 1);
                if (distapp_colour_set(colour, s, type) != 0) {
                    if (distapp_graph_draw(record, type, s) != 0) return DISTAPP_GRAPH_FAILED;
                } else {
                    graph_redraw(ctx);
                }
                break;
            }
            default:
                (void)graph_picture_command_key(ctx, key);
                break;
        }
    }
}

}  // namespace

int32_t distapp_optn_state(int type, bool editable) {
    constexpr int32_t kFirstState = 36;
    int32_t k = 4;
    if (system_state.background_picture != 0) {
        const bool own_window = (graph_background.flags & GRAPH_BG_OWN_VWIN) != 0;
        k = status_full_colour_mode == 1 && own_window ? 0 : 2;
    }
    if (!editable) ++k;
    if (is_continuous(type)) k += 6;
    return kFirstState + k;
}

void distapp_work_reset(DistGraphRecord& record) {
    std::memset(&record, 0, sizeof record);
    graph_planes_clear();
    graph_union_layers_clear();
    graph_style_counter = 0;
}

void distapp_readout_clear() {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, kBandRows - 1, COLOR_WHITE);
}

int distapp_graph_run(DistGraphRecord& record, int type, DistAppSettings& s, int mode, int& top,
                      int& sel) {
    if (type < DIST_NORMAL || type > DIST_HYPERGEOMETRIC) return DISTAPP_GRAPH_FAILED;
    s.graph_shown = 0;
    const uint8_t tail_before = distapp_tail_get(s, type);
    // G↔T shows the planes of the last graph; a record without one draws.
    const bool again = mode == DISTAPP_GRAPH_AGAIN && record.context.funcs != nullptr;
    if (mode == DISTAPP_GRAPH_DRAW) {
        if (const int code = distapp_window_setup(type, s, record.highest_bar)) {
            (void)err_raise(code);
            return DISTAPP_GRAPH_FAILED;
        }
    }
    if (stat_result_graph_context(record.context, kDistAppProfile) != 0)
        return DISTAPP_GRAPH_FAILED;
    if (again) {
        graph_redraw(record.context);
    } else if (const int r = distapp_graph_draw(record, type, s)) {
        return r;
    }
    const int outcome = distapp_graph_screen(record, type, s);
    // The selection stays on its row when the tail keys added or removed a bound row.
    const uint8_t tail_after = distapp_tail_get(s, type);
    if (sel > 2 && tail_before != tail_after &&
        (tail_before == DIST_TAIL_BETWEEN || tail_after == DIST_TAIL_BETWEEN)) {
        const int step = tail_after == DIST_TAIL_BETWEEN ? 1 : -1;
        sel += step;
        top = std::max(1, top + step);
    }
    return outcome;
}

namespace {

// The launcher's part: the entry of the distribution and its parameters into the record.
int launch(int type, int32_t curve, DistFormState& form, DistAppSettings& s,
           DistGraphRecord& record, int mode) {
    const DistAppRecord& r = s.records[type - 1];
    record.entry = GraphFuncEntry{};
    record.entry.flags = DISTAPP_ENTRY_FLAGS;
    record.entry.style = GRAPH_STYLE_NORMAL;
    record.entry.colour = r.colour;
    record.curve = curve;
    for (int k = 0; k < DISTAPP_MAX_PARAMETERS; ++k) record.parameters[k] = r.parameters[k];
    distapp_shade_bounds(r, record.bounds);
    return distapp_graph_run(record, type, s, mode, form.top, form.sel);
}

}  // namespace

int distapp_graph_normal(DistFormState& form, DistAppSettings& s, DistGraphRecord& record,
                         int mode) {
    return launch(DIST_NORMAL, DISTAPP_CURVE_NORMAL, form, s, record, mode);
}
int distapp_graph_student_t(DistFormState& form, DistAppSettings& s, DistGraphRecord& record,
                            int mode) {
    return launch(DIST_STUDENT_T, DISTAPP_CURVE_STUDENT_T, form, s, record, mode);
}
int distapp_graph_chi_square(DistFormState& form, DistAppSettings& s, DistGraphRecord& record,
                             int mode) {
    return launch(DIST_CHI_SQUARE, DISTAPP_CURVE_CHI_SQUARE, form, s, record, mode);
}
int distapp_graph_f(DistFormState& form, DistAppSettings& s, DistGraphRecord& record, int mode) {
    return launch(DIST_F, DISTAPP_CURVE_F, form, s, record, mode);
}
int distapp_graph_binomial(DistFormState& form, DistAppSettings& s, DistGraphRecord& record,
                           int mode) {
    return launch(DIST_BINOMIAL, DISTAPP_CURVE_BARS, form, s, record, mode);
}
int distapp_graph_poisson(DistFormState& form, DistAppSettings& s, DistGraphRecord& record,
                          int mode) {
    return launch(DIST_POISSON, DISTAPP_CURVE_BARS, form, s, record, mode);
}
int distapp_graph_geometric(DistFormState& form, DistAppSettings& s, DistGraphRecord& record,
                            int mode) {
    return launch(DIST_GEOMETRIC, DISTAPP_CURVE_BARS, form, s, record, mode);
}
int distapp_graph_hypergeo(DistFormState& form, DistAppSettings& s, DistGraphRecord& record,
                           int mode) {
    return launch(DIST_HYPERGEOMETRIC, DISTAPP_CURVE_BARS, form, s, record, mode);
}
