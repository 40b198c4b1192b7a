// The curve drawers of the conic forms and the graph screen that runs them.
#include "apps/conics/conics_graph.h"

#include <cstring>

#include "apps/conics/conics_app.h"
#include "apps/conics/conics_forms.h"
#include "apps/conics/conics_numbers.h"
#include "apps/conics/conics_profile.h"
#include "apps/conics/conics_solve.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_modify.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_texts.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/graph_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/status_bar.h"
#include "value/calc_numbers.h"
#include "value/value.h"

namespace {
// Set when a form centred T on 0, so that leaving Conics puts the angle unit's range back.
bool t_range_changed = false;
}  // namespace

void conics_app_exit() {
    if (!t_range_changed) return;
    // Cleared before the refresh, so a second exit without a new 33 or 34 graph leaves the window
    // alone.
    t_range_changed = false;
    graph_vwin_refresh_cb();
}

namespace {

using namespace conics_num;

// The drawer's answer: always 0. A point the curve does not have (1 ÷ 0 where a polar
// parabola runs off to infinity) is left as the error value and the curve has a gap there.
int done(const N& /*out*/) {
    return 0;
}

// add_entry stores the form code in the entry's number, which is how a drawer shared by several
// forms learns which one it is drawing.
int code_of(const GraphContext& ctx, int n) {
    return ctx.funcs->entries[n].number;
}

}  // namespace

// For form 1 the running value t is Y and the result X; for form 3 it is the reverse, so H and K
// change places. Form 3 with A = 2, H = 1, K = 3 at t = 4 gives 2·3² + 3 = 21.
int conics_draw_parabola_vertex(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n) {
    const bool x_of_y = code_of(ctx, n) == 1;
    const N d = sub(t, coef(x_of_y ? 'K' : 'H'));
    out = add(mul(coef('A'), mul(d, d)), coef(x_of_y ? 'H' : 'K'));
    return done(out);
}

// Forms 2 and 4 share the same polynomial, and only the table flags say whether t is Y or X, so
// the form code is not needed here.
int conics_draw_parabola_general(const BcdNumber& t, BcdNumber& out, GraphContext&, int) {
    out = add(add(mul(mul(t, t), coef('A')), mul(t, coef('B'))), coef('C'));
    return done(out);
}

// Solves the hyperbola for the distance from its centre line: A·√((t − offset)²/B² + 1). The
// radicand is at least 1, so both branches exist at every t, and the distance is smallest, A, at
// the centre. With A = 3, B = 4 and t 3 away from the offset it is 3·1.25 = 3.75. B must not be 0,
// which conics_check_params demands.
BcdNumber conics_hyperbola_half_width(const BcdNumber& t, char offset_letter) {
    const N d = sub(t, coef(offset_letter));
    const N b = coef('B');
    return mul(coef('A'), root(add(div(mul(d, d), mul(b, b)), cn_from_int(1))));
}

// Form 8 runs along Y, so the offset is K and the distance is added to H; the left branch is its
// mirror image. Each branch is a curve of its own because one t has two X values.
int conics_draw_hyperbola_x_right(const BcdNumber& t, BcdNumber& out, GraphContext&, int) {
    out = add(coef('H'), conics_hyperbola_half_width(t, 'K'));
    return done(out);
}
int conics_draw_hyperbola_x_left(const BcdNumber& t, BcdNumber& out, GraphContext&, int) {
    out = sub(coef('H'), conics_hyperbola_half_width(t, 'K'));
    return done(out);
}
// Form 9 swaps the axes: t is X, measured from H, and the distance is added to or taken from K.
int conics_draw_hyperbola_y_upper(const BcdNumber& t, BcdNumber& out, GraphContext&, int) {
    out = add(coef('K'), conics_hyperbola_half_width(t, 'H'));
    return done(out);
}
int conics_draw_hyperbola_y_lower(const BcdNumber& t, BcdNumber& out, GraphContext&, int) {
    out = sub(coef('K'), conics_hyperbola_half_width(t, 'H'));
    return done(out);
}

int conics_draw_polar_ep(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n) {
    const int code = code_of(ctx, n);
    // The same shift and bit tests as in conics_form_text, so the curve agrees with the equation
    // shown. For code 17, v is 16 and r = EP/(1 − E·cosθ); with E = 1, P = 2 and cosθ = 0.5 that
    // gives r = 4.
    const int v = code <= 20 ? code - 1 : code;
    const N e = coef('E');
    const N et = mul(e, trig((v & 2) != 0 ? NUMOP_SIN : NUMOP_COS, t));
    const N one = cn_from_int(1);
    out = div(mul(e, coef('P')), (v & 1) != 0 ? add(one, et) : sub(one, et));
    return done(out);
}

// r = 2A·cosθ or 2A·sinθ is a circle of radius A through the origin.
int conics_draw_polar_2a(const BcdNumber& t, BcdNumber& out, GraphContext& ctx, int n) {
    const int code = code_of(ctx, n);
    out = mul(cn_from_int(2), mul(coef('A'), trig(code == 21 ? NUMOP_COS : NUMOP_SIN, t)));
    return done(out);
}

// The minus signs make T = 0 start at the leftmost point (H − R, K). The parametric circle 35 uses
// plus signs, as its equation does, and starts on the right.
int conics_draw_circle(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext&, int) {
    x = sub(coef('H'), mul(coef('R'), trig(NUMOP_COS, t)));
    y = sub(coef('K'), mul(coef('R'), trig(NUMOP_SIN, t)));
    return done(x);
}

int conics_draw_circle_general(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext&, int) {
    const N a = coef('A');
    const N b = coef('B');
    const N c = coef('C');
    const N two_a = mul(cn_from_int(2), a);
    // Radius from the completed square: √((B² + C²)/4A² − D/A). With A = 1, B = C = 2 and D = 1 it
    // is √(2 − 1) = 1 around the centre (−1, −1). The test for form 6 in conics_check_params keeps
    // the radicand above 0 and A away from 0.
    const N rho = root(
        sub(div(add(mul(b, b), mul(c, c)), mul(cn_from_int(4), mul(a, a))), div(coef('D'), a)));
    x = sub(mul(rho, trig(NUMOP_COS, t)), div(b, two_a));
    y = sub(mul(rho, trig(NUMOP_SIN, t)), div(c, two_a));
    return done(x);
}

// Starts at (H − A, K) when T = 0, like the circle of form 5, but with separate half axes A and B.
int conics_draw_ellipse(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext&, int) {
    x = sub(coef('H'), mul(coef('A'), trig(NUMOP_COS, t)));
    y = sub(coef('K'), mul(coef('B'), trig(NUMOP_SIN, t)));
    return done(x);
}

// The equation can give two values of r for one θ, so the circle is drawn with a parameter
// instead: the centre lies at distance B in direction C from the origin, and A is the radius.
int conics_draw_polar_circle(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext&, int) {
    const N angle = coef('C');
    x = add(mul(coef('B'), trig(NUMOP_COS, angle)), mul(coef('A'), trig(NUMOP_COS, t)));
    y = add(mul(coef('B'), trig(NUMOP_SIN, angle)), mul(coef('A'), trig(NUMOP_SIN, t)));
    return done(x);
}

int conics_draw_parametric(const BcdNumber& t, BcdNumber& x, BcdNumber& y, GraphContext& ctx,
                           int n) {
    const N a = coef('A');
    N dx{};
    N dy{};
    // The cases yield only the offset from (H, K), which is added once below the switch.
    switch (code_of(ctx, n)) {
        case 33:
            dx = mul(a, mul(t, t));
            dy = t;
            break;
        case 34:
            dx = t;
            dy = mul(a, mul(t, t));
            break;
        case 35:
            dx = mul(coef('R'), trig(NUMOP_COS, t));
            dy = mul(coef('R'), trig(NUMOP_SIN, t));
            break;
        case 36:
            dx = mul(a, trig(NUMOP_COS, t));
            dy = mul(coef('B'), trig(NUMOP_SIN, t));
            break;
        case 37:
            dx = div(a, trig(NUMOP_COS, t));
            dy = mul(coef('B'), trig(NUMOP_TAN, t));
            break;
        // Form 38 is form 37 with the axes swapped: the tangent moves to X and A/cosT to Y.
        default:
            dx = mul(coef('B'), trig(NUMOP_TAN, t));
            dy = div(a, trig(NUMOP_COS, t));
            break;
    }
    x = add(coef('H'), dx);
    y = add(coef('K'), dy);
    return done(x);
}

namespace {

// The entry and its curve function share one index and must stay in step. The curve holds two
// pointers of which one is set: the first for curves giving one value, the second for those giving
// an X and Y pair.
void add_entry(GraphFuncTable& table, int index, int code, uint32_t flags, GraphNativeCurve curve) {
    GraphFuncEntry& e = table.entries[index];
    e.flags = flags;
    e.expr = static_cast<uint32_t>(index);
    e.number = code;
    e.style = GRAPH_STYLE_NORMAL;
    e.colour = static_cast<uint8_t>(conics_form_colour(code));
    e.form = GRAPH_FORM_CONIC;
    // The readout: X and Y, r and θ of the polar forms and of the shifted circle 23, X and Y
    // with T of the other parametric forms.
    e.var_kind = code == 23                       ? GRAPH_VAR_CONIC_AS_POLAR
                 : (flags & GRAPH_F_POLAR) != 0   ? GRAPH_VAR_CONIC_POLAR
                 : (flags & GRAPH_F_PARAM_T) != 0 ? GRAPH_VAR_CONIC_PARAM
                                                  : GRAPH_VAR_CONIC_XY;
    table.native[index] = curve;
}

// The family of the graph screen's menus: 7 circle, 11 parabola, 12 ellipse, 13 hyperbola.
int32_t menu_family(int code) {
    // Forms 21..23 count as circles although written in polar form, because their curves are
    // circles.
    if (code == 5 || code == 6 || (code >= 21 && code <= 23) || code == 35) return 7;
    // The E and P forms are split by eccentricity: 24..27 with E below 1 are ellipses here, 28..31
    // with E above 1 are hyperbolas on the next line.
    if (code == 7 || (code >= 24 && code <= 27) || code == 36) return 12;
    if (code == 8 || code == 9 || (code >= 28 && code <= 31) || code >= 37) return 13;
    // Left over are the parabolas 1..4, 17..20, 33 and 34.
    return 11;
}

// The OPTN family of the graph screen: 22 without a background picture; with one, 28 when its
// file cannot be read or holds a 4-bit picture, else 18.
int32_t optn_family() {
    if (system_state.background_picture == 0) return 22;
    int32_t kind = 0;
    // A failed load decides the answer before kind is looked at, so kind counts only after a good
    // load.
    if (graph_background_file_load(&kind) != 0 || kind == 1) return 28;
    return 18;
}

constexpr int kStartModify = 30;
constexpr int kStartDraw = 34;
constexpr int kStartResume = 35;

// The letters MODIFY offers for the form, in their order (the polar parabolas only P: their E
// stays 1); null for a form without.
const char* modify_letters(int code) {
    if (code >= 17 && code <= 20) return "P";
    if (code == 9) return "ABKH";
    const char* letters = conics_form_letters(code);
    // Turns the empty string of a free code into null, the answer conics_form_prepare tests for.
    return letters[0] != 0 ? letters : nullptr;
}

}  // namespace

// Rebuilds the table from nothing for one form and returns the number of curves: 2 for the
// hyperbolas 8 and 9, 1 for the other used codes, 0 for a free one. Flags and drawer type must fit
// each other: param entries take the pair function, the rest the single-value function.
int conics_func_table_fill(int code, GraphFuncTable& table) {
    graph_func_table_clear(table);
    constexpr uint32_t x_of_y = GRAPH_F_NATIVE | GRAPH_F_OF_Y;
    constexpr uint32_t y_of_x = GRAPH_F_NATIVE | GRAPH_F_OF_X;
    constexpr uint32_t param = GRAPH_F_NATIVE | GRAPH_F_OF_T | GRAPH_F_PARAM_T;
    constexpr uint32_t pol = GRAPH_F_NATIVE | GRAPH_F_OF_T | GRAPH_F_POLAR;
    int count = 0;
    // The empty branch keeps free codes away from the open tests below, such as "code >= 33" and
    // the last else, which is thus left with 17..20 and 24..31.
    if (!conics_form_used(code)) {
    } else if (code == 1 || code == 3) {
        add_entry(table, count++, code, code == 1 ? x_of_y : y_of_x,
                  {conics_draw_parabola_vertex, nullptr});
    } else if (code == 2 || code == 4) {
        add_entry(table, count++, code, code == 2 ? x_of_y : y_of_x,
                  {conics_draw_parabola_general, nullptr});
    } else if (code == 8) {
        add_entry(table, count++, code, x_of_y, {conics_draw_hyperbola_x_right, nullptr});
        add_entry(table, count++, code, x_of_y, {conics_draw_hyperbola_x_left, nullptr});
    } else if (code == 9) {
        add_entry(table, count++, code, y_of_x, {conics_draw_hyperbola_y_upper, nullptr});
        add_entry(table, count++, code, y_of_x, {conics_draw_hyperbola_y_lower, nullptr});
    } else if (code == 5) {
        add_entry(table, count++, code, param, {nullptr, conics_draw_circle});
    } else if (code == 6) {
        add_entry(table, count++, code, param, {nullptr, conics_draw_circle_general});
    } else if (code == 7) {
        add_entry(table, count++, code, param, {nullptr, conics_draw_ellipse});
    } else if (code == 23) {
        add_entry(table, count++, code, param, {nullptr, conics_draw_polar_circle});
    } else if (code >= 33) {
        add_entry(table, count++, code, param, {nullptr, conics_draw_parametric});
    } else if (code == 21 || code == 22) {
        add_entry(table, count++, code, pol, {conics_draw_polar_2a, nullptr});
    } else {
        add_entry(table, count++, code, pol, {conics_draw_polar_ep, nullptr});
    }
    // The end mark goes right after the last curve, so the table needs one entry more than the
    // curves; a free code leaves it in entry 0.
    table.entries[count].style = GRAPH_STYLE_END;
    return count;
}

int conics_graph_menus_loop(GraphContext& ctx, int code, int first_key) {
    // The same menus as the screen's own from id 0: the bar shows TRACE .. G<->T, and its items
    // open the zoom, sketch and analysis menus of the SHIFT family.
    static FkeyMenu menus[FKEY_SHIFT_MENU_COUNT] = {};
    const int32_t count = fkey_build_shift_menus(menu_family(code), menus);
    return graph_run_with_menus(ctx, first_key, optn_family(), menu_family(code), menus, count);
}

// Draws only when the stored graph mode is not already this form. Otherwise it answers
// kStartResume, and the loop in conics_app_body turns to conics_graph_redraw_form on its next
// round.
int conics_graph_draw_form(int code, GraphContext& ctx, int first_key) {
    if (graph_grpmode_read() == code) return kStartResume;
    (void)conics_func_table_fill(code, *ctx.funcs);
    const int error = graph_draw_start(ctx, 0);
    if (error != 0) return error;
    // The form is recorded only after the drawing has started without error, so a failed start is
    // not taken later for a finished graph of this form.
    if (graph_grpmode_write(static_cast<uint8_t>(code)) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return GRAPH_ERROR_SHOWN;
    }
    return conics_graph_menus_loop(ctx, code, first_key);
}

int conics_graph_redraw_form(int code, GraphContext& ctx, int first_key) {
    // The opposite test to conics_graph_draw_form: without a graph of this form there is nothing
    // to show again, and GRAPH_NOTHING ends the caller's loop.
    if (graph_grpmode_read() != code) return GRAPH_NOTHING;
    (void)conics_func_table_fill(code, *ctx.funcs);
    // Needs the table filled just above, since it works on the same entries that graph_redraw then
    // uses.
    graph_grppnt_load(*ctx.funcs);
    graph_redraw(ctx);
    return conics_graph_menus_loop(ctx, code, first_key);
}

// Runs the coefficient editing for MODIFY on a graph already set up, taking the form from entry 0
// of the table. Quit, AC and changed are handed back without drawing; any other answer starts a
// new drawing, whose result is returned.
int conics_form_prepare(GraphContext& ctx) {
    const int code = ctx.funcs->entries[0].number;
    const char* letters = modify_letters(code);
    if (letters == nullptr) return GRAPH_QUIT;
    const int r = graph_modify_loop(static_cast<int>(std::strlen(letters)), ctx, 0,
                                    reinterpret_cast<const uint8_t*>(letters));
    // Done whatever the editing answered, and before a new drawing starts, so that no work of the
    // old curve is carried over.
    graph_work_reset();
    if (r == GRAPH_QUIT || r == GRAPH_AC || r == GRAPH_CHANGED) {
        ctx.screen_state[5] = 0;
        return r;
    }
    const int drawn = graph_draw_start(ctx, 0);
    // Cleared only after graph_draw_start, so the MODIFY flag is still set while the drawing
    // starts.
    ctx.screen_state[5] = 0;
    return drawn;
}

int conics_app_body(int code, int start_command) {
    if (system_state.graph_dual_screen == 2) {
        graph_status_app_text(kConicsAppProfile);
        status_redraw();
    }
    static GraphFuncTable table{};
    GraphContext ctx{};
    // The table is static and still holds the curves of the last visit, so it is emptied on each
    // entry.
    graph_func_table_clear(table);
    int command = start_command;
    if (command == kStartModify) {
        // MODIFY draws the graph anew, joined.
        ctx.screen_state[5] = 1;
        graph_work_reset();
        graph_coordval_delete();
        system_state.draw_type = 0;
        // From here MODIFY is handled as a fresh draw; screen_state[5] alone remembers the request
        // and later supplies the first key.
        command = kStartDraw;
    }
    ctx.plane = graph_planes;
    ctx.funcs = &table;
    ctx.profile = &kConicsAppProfile;
    graph_settings_load(ctx);
    ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
    // The derivative readout follows the setup item Slope here.
    if (system_state.slope_display == 0) {
        ctx.mode |= GRAPH_MODE_DERIV_COLS;
    } else {
        ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_DERIV_COLS);
    }
    int error = graph_grpmode_ensure();
    // Skipped on resume, so returning to an existing graph does not store the window anew. The
    // same rule holds for the second call, after the T range has moved.
    if (error == 0 && command != kStartResume) error = graph_origvwin_store();
    if (error != 0) {
        (void)err_raise(error);
        return GRAPH_ERROR_SHOWN;
    }
    // Leaves before the view and window are touched when the graph to resume belongs to another
    // form.
    if (command == kStartResume && graph_grpmode_read() != code) return GRAPH_NOTHING;
    error = graph_view_setup(ctx, 1);
    VWindow window{};
    if (error == 0 && graph_vwin_read(window) == 0) error = graph_vwin_store_t_default(window, 1);
    if (error == 0 && (code == 33 || code == 34)) {
        // T runs along the parabola's axis: the range is centred on 0.
        if (graph_vwin_read(window) == 0) {
            // Both ends move down by half of Tmax, which must be worked out before Tmax changes. A
            // range of 0..360 becomes −180..180. Applied to −180..180 it would give −270..90, so
            // the step relies on a range that starts at 0.
            const N half = div(window.value[VWIN_TMAX], cn_from_int(2));
            window.value[VWIN_TMIN] = sub(window.value[VWIN_TMIN], half);
            window.value[VWIN_TMAX] = sub(window.value[VWIN_TMAX], half);
            if (system_state.angle_unit != 1) {
                // Angle unit 1 keeps its pitch; otherwise T advances in steps ten times finer, for
                // example 3.6 becomes 0.36.
                window.value[VWIN_TPITCH] = div(window.value[VWIN_TPITCH], cn_from_int(10));
            }
            error = graph_vwin_write(window);
        }
        // The T range goes back to the angle unit's defaults when Conics is left.
        t_range_changed = true;
        if (error == 0 && command != kStartResume) error = graph_origvwin_store();
    }
    // Repeated because the window may have been rewritten since the first call, and the context
    // has to match it before drawing.
    if (error == 0) error = graph_view_setup(ctx, 1);
    if (error != 0) {
        (void)err_raise(error);
        return GRAPH_ERROR_SHOWN;
    }
    // The graph screen reaches Conics through this table. The functions are matched by position,
    // so their order must follow the fields of GraphConicHandlers.
    static const GraphConicHandlers handlers = {conics_trace_solve_loop, conics_form_text,
                                                conics_form_prepare, conics_check_params};
    ctx.conic = &handlers;
    // MODIFY runs as the first key of the freshly drawn graph's key loop.
    int first_key = ctx.screen_state[5] == 1 ? KEY_CMD_MODIFY : 0;
    int r = 0;
    // Each round draws or redraws the form and runs its menus until an answer ends the visit. A
    // draw that finds its graph already present answers 35, which makes the next round a redraw.
    for (;;) {
        r = command == kStartResume ? conics_graph_redraw_form(code, ctx, first_key)
                                    : conics_graph_draw_form(code, ctx, first_key);
        if (r == 0 || r == GRAPH_QUIT || r == GRAPH_EXIT || r == GRAPH_NOTHING ||
            r == GRAPH_ERROR_SHOWN || r == GRAPH_AC || r == GRAPH_CHANGED) {
            break;
        }
        // Draw and resume are commands rather than keys, so the next round starts with no key
        // pending.
        if (r == kStartDraw || r == kStartResume) {
            command = r;
            first_key = 0;
            continue;
        }
        // Any other answer is treated as a key: the graph is shown again and the key is handed in
        // as the first one of the new menu loop.
        command = kStartResume;
        first_key = r;
    }
    return r;
}
