// Graph solving: the command, its first search and its loop (see gsolve_run.h).
#include "engines/graph/screen/gsolve_run.h"

#include <cstring>
#include <utility>

#include "base/busy.h"
#include "base/key_codes.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/engine/graph_integral.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_value_entry.h"
#include "engines/graph/table/gtable_screen.h"
#include "storage/alpha.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

constexpr int32_t CMD_BOUND_LOWER = 302;
// The value entry of a typed bound: the lower bound's prompt, then the upper bound's.
constexpr int32_t GSOLVE_PURPOSE_LOWER = 380;
constexpr int32_t GSOLVE_PURPOSE_UPPER = 381;
constexpr int ERR_WRONG_BOUNDS = 76;
constexpr uint8_t LINE_BROKEN = 5;
constexpr uint8_t LINE_NORMAL = 2;
constexpr uint8_t LINE_COLOUR = 2;
// The examination mode refuses the command behind this code (error 95).
constexpr int ERR_EXAM_REFUSED = 95;
constexpr uint8_t CURSOR_COLOUR = 5;
constexpr uint8_t VAR_X = 'X';
constexpr uint8_t VAR_Y = 'Y';
constexpr uint8_t READOUT_XY = 1;
constexpr uint8_t READOUT_POLAR = 2;
constexpr uint8_t READOUT_PARAM = 3;

struct Solve {
    GraphContext& ctx;
    int32_t command;
    GraphSolveSel sel{};
    BcdNumber x{};       // the point's x (θ or T of the search for polar and parametric graphs)
    BcdNumber y{};       // the point's y
    BcdNumber var{};     // the search variable: x, or θ / T
    BcdNumber r{};       // r of a polar point
    BcdNumber pos{};     // where the next search starts
    BcdNumber value{};   // the entered value of X-CAL and Y-CAL
    int32_t column = 0;  // of the area (the right half adds 192 for the display)
    int32_t row = 0;
    uint16_t flags = 0;  // conversion flags of the point
    GraphReadout readout{};
    int memo = 0;  // 1 the point EXE stored shows, 2 it was taken back
    CoordValEntry kept{};
    bool integral_done = false;
    BcdNumber integral{};
    // The integral modes (∫dx with ROOT or INTSECT bounds): the menu command, the fixed lower
    // bound's column and the bounds passed since.
    int32_t menu = 0;
    bool bound_fixed = false;
    int32_t bound_column = 0;
    IntegralBoundList bounds{};
    BcdNumber area{};
    bool with_area = false;
    // The menu the command started from (its level root): the readouts lie in the band of its
    // function-key bar.
    int32_t root_menu = FKEY_STACK_END;
    // The mixed bounds of two graphs: what the current bound is (a root of the first or second
    // graph, or their intersection) and where the second graph's and the intersection's searches
    // go on (the first graph's is pos).
    int32_t kind = GSOLVE_KIND_ROOT1;
    BcdNumber pos_root2{};
    BcdNumber pos_isect{};
    // The bounds of a ∫dx result, for its recomputation after a settings screen.
    BcdNumber kept_a{};
    BcdNumber kept_b{};
};

bool integral_mode(const Solve& s) {
    return s.menu == KEY_CMD_SOLVE_INTEGRAL_ROOT || s.menu == KEY_CMD_SOLVE_INTEGRAL_INTSECT ||
           s.menu == KEY_CMD_SOLVE_INTEGRAL_MIXED;
}

// The mixed bounds over two graphs (with one graph the mode runs as ROOT).
bool mixed_pair(const Solve& s) {
    return s.command == KEY_CMD_SOLVE_INTEGRAL_MIXED;
}

// The integral of the difference of two graphs (INTSECT bounds, or mixed bounds of two).
bool two_graphs(const Solve& s) {
    return s.command == KEY_CMD_SOLVE_INTSECT || mixed_pair(s);
}

// The graph the point lies on: the second for a root of the second graph.
int point_index(const Solve& s) {
    return s.kind == GSOLVE_KIND_ROOT2 ? s.sel.index2 : s.sel.index1;
}

int point_element(const Solve& s) {
    return s.kind == GSOLVE_KIND_ROOT2 ? s.sel.element2 : s.sel.element1;
}

const GraphFuncEntry& entry(const Solve& s) {
    return s.ctx.funcs->entries[point_index(s)];
}

bool of_x(const Solve& s) {
    return (entry(s).flags & GRAPH_F_OF_X) != 0;
}

// After an error box an application that keeps its picture in the second plane draws its screen
// again.
bool redraws_after_error(const GraphContext& ctx) {
    return graph_profile(ctx).redraws_after_error;
}

// The box of an error, then the end of the command.
int error_end(const GraphContext& ctx, int code) {
    graph_cursor_hide();
    err_raise(code);
    return redraws_after_error(ctx) ? GRAPH_NOTHING : GRAPH_ERROR_SHOWN;
}

int32_t display_column(const Solve& s) {
    return (s.ctx.screen_flags & GRAPH_SCREEN_RIGHT_HALF) != 0 ? s.column + GRAPH_SPLIT_SHIFT
                                                               : s.column;
}

bool inside(const Solve& s) {
    return s.flags == 0;
}

void fill_readout(Solve& s) {
    GraphReadout& rec = s.readout;
    const GraphFuncEntry& e = entry(s);
    rec.type = static_cast<uint16_t>(e.flags & 0xFFFF);
    rec.px = &s.x;
    rec.py = &s.y;
    rec.pt = &s.var;
    rec.pr = &s.r;
    rec.command = s.command;
    rec.deriv = 0;
    if ((e.flags & GRAPH_F_OF_T) == 0) {
        rec.kind = READOUT_XY;
    } else {
        rec.kind = (e.flags & GRAPH_F_PARAM_T) != 0 ? READOUT_PARAM : READOUT_POLAR;
    }
}

// The point of the search variable: x and y (Y= graphs: y given or f(x); polar and parametric:
// from θ or T), its pixel and the readout record. 0 or a hard evaluation error.
int place(Solve& s, const BcdNumber* known_y) {
    GraphContext& ctx = s.ctx;
    int code = 0;
    if (of_x(s)) {
        s.x = s.var;
        if (known_y != nullptr) {
            s.y = *known_y;
        } else {
            code = graph_func_eval_at(s.x, s.y, ctx, point_index(s), point_element(s));
        }
    } else {
        code = graph_func_eval_t(s.var, s.y, ctx, s.x, s.r, point_index(s), point_element(s));
        if (code == 0 && known_y != nullptr && (entry(s).flags & GRAPH_F_PARAM_T) == 0) {
            s.r = *known_y;
        }
    }
    if (code != 0) return code;
    fill_readout(s);
    s.flags = graph_x_to_column(s.x, ctx.view, s.column, ctx.screen_flags) |
              graph_y_to_row(ctx.view, s.row, s.y);
    return 0;
}

// X and Y of the calculator after a result: ROOT (and a mixed bound that is a root) 0 into Y,
// X-CAL the entered value.
void store_variables(const Solve& s) {
    const bool root =
        s.command == KEY_CMD_SOLVE_ROOT || (mixed_pair(s) && s.kind != GSOLVE_KIND_ISECT);
    if (root || s.command == KEY_CMD_X_CAL) {
        if (of_x(s)) graph_var_store(VAR_X, s.x);
        graph_var_store(VAR_Y, root ? gnum_int(0) : s.value);
    }
}

// The y a result is known to have: 0 for a root, X-CAL's value; else none (y is evaluated).
const BcdNumber* known_y(const Solve& s) {
    static const BcdNumber zero = gnum_int(0);
    if (s.command == KEY_CMD_SOLVE_ROOT) return &zero;
    if (s.command == KEY_CMD_X_CAL) return &s.value;
    if (mixed_pair(s) && s.kind != GSOLVE_KIND_ISECT) return &zero;
    return nullptr;
}

// The three searches of the mixed bounds of two graphs, each from its position in direction
// dir with the current bound as the previous solution. A candidate outside the graphs' common
// domain, or where either graph is undefined, is passed over; a search that finds nothing
// leaves its candidate at the far marker. The nearest candidate becomes s.var with its kind.
// 0, GSOLVE_NOT_FOUND (all three failed; nothing changed) or an evaluation error.
int mixed_search(Solve& s, int32_t dir) {
    GraphContext& ctx = s.ctx;
    const bool rising = gnum_lt(ctx.view.xmin, ctx.view.xmax);
    const bool toward_larger = rising == (dir == KEY_CTRL_RIGHT);
    BcdNumber lo{};
    BcdNumber hi{};
    const bool ranged = rising && gsolve_common_domain(ctx, s.sel, lo, hi) != 0;
    const GsolveTarget root{KEY_CMD_SOLVE_ROOT, {}};
    const GsolveTarget isect{KEY_CMD_SOLVE_INTSECT, {}};
    BcdNumber pos[3] = {s.pos, s.pos_root2, s.pos_isect};
    BcdNumber found[3] = {};
    int found_count = 0;
    for (int i = 0; i < 3; ++i) {
        BcdNumber result = s.var;
        // Enough to pass every sample of a view; a search that never settles counts as none.
        int code = GSOLVE_NOT_FOUND;
        for (int tries = 0; tries < 64; ++tries) {
            code = i == 0   ? gsolve_scan(root, ctx, s.sel, dir, pos[i], result)
                   : i == 1 ? gsolve_root_second(root, ctx, s.sel, dir, pos[i], result)
                            : gsolve_scan(isect, ctx, s.sel, dir, pos[i], result);
            if (code != 0) break;
            BcdNumber y1{};
            BcdNumber y2{};
            code = graph_func_eval_at(result, y1, ctx, s.sel.index1, s.sel.element1);
            if (code == 0) code = graph_func_eval_at(result, y2, ctx, s.sel.index2, s.sel.element2);
            if (code != 0) break;
            const bool outside = ranged && (gnum_lt(result, lo) || gnum_gt(result, hi));
            if (!outside && !number_is_error(y1) && !number_is_error(y2)) break;
            code = GSOLVE_NOT_FOUND;
        }
        if (code != 0 && code != GSOLVE_NOT_FOUND) return code;
        if (code == 0) {
            found[i] = result;
            ++found_count;
        } else {
            found[i] = gsolve_far_marker(toward_larger);
        }
    }
    if (found_count == 0) return GSOLVE_NOT_FOUND;
    BcdNumber winner{};
    gsolve_nearest_of_three(found[1], found[2], winner, found[0], s.kind,
                            toward_larger ? GSOLVE_NEAREST_SMALLEST : GSOLVE_NEAREST_LARGEST);
    // The next searches all go on from the winner's search position.
    const BcdNumber& shared = pos[s.kind == GSOLVE_KIND_ROOT1   ? 0
                                  : s.kind == GSOLVE_KIND_ROOT2 ? 1
                                                                : 2];
    s.pos = shared;
    s.pos_root2 = shared;
    s.pos_isect = shared;
    s.var = winner;
    return 0;
}

// The slope of a root for its readout, computed once when the root is found: only for ROOT
// (not the roots that are the bounds of ∫dx with ROOT bounds), with the coordinate readout and
// the derivative setting on. 0, or the loop's result after the error box.
int root_slope(Solve& s) {
    GraphContext& ctx = s.ctx;
    const bool coordinates = (ctx.settings & GRAPH_SET_DERIVATIVE) != 0;
    const bool derivative = (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0;
    if (!coordinates || !derivative || s.command != KEY_CMD_SOLVE_ROOT ||
        s.menu == KEY_CMD_SOLVE_INTEGRAL_ROOT || !of_x(s)) {
        return 0;
    }
    s.readout.deriv = 1;
    const int code = graph_deriv_y(s.readout, ctx, s.sel.index1, s.sel.element1);
    return code != 0 ? graph_error_exit(code) : 0;
}

// The coordinate readouts of the result (when the coordinate readout is on): ROOT with the slope
// root_slope found; MAX and MIN show dY/dX=0.
void readouts(Solve& s) {
    GraphContext& ctx = s.ctx;
    if (mixed_pair(s) && s.kind == GSOLVE_KIND_ROOT2) {
        gsolve_readout_second(s.sel, s.command, s.readout, ctx);
    } else {
        const bool crossing = mixed_pair(s) && s.kind == GSOLVE_KIND_ISECT;
        gsolve_readout(s.readout, crossing ? KEY_CMD_SOLVE_INTSECT : s.command, s.sel, ctx);
    }
}

// The first search (or point) of the command. 0, or the loop's result after an error.
int first_action(Solve& s) {
    GraphContext& ctx = s.ctx;
    graph_redraw(ctx);
    s.memo = 0;
    switch (s.command) {
        case KEY_CMD_X_CAL: {
            const int r = gsolve_value_entry(ctx, s.sel.index1, 0, 0, KEY_CMD_X_CAL, s.value);
            if (r != 0) return GRAPH_EXIT;
            [[fallthrough]];
        }
        case KEY_CMD_SOLVE_ROOT:
        case KEY_CMD_SOLVE_INTSECT:
        case KEY_CMD_SOLVE_MAX:
        case KEY_CMD_SOLVE_MIN: {
            const GsolveTarget t{s.command, s.value};
            int code = gsolve_search_end(ctx, s.command, s.sel, KEY_CTRL_LEFT, s.pos);
            BcdNumber found = gnum_error(GSOLVE_NONE);
            if (code == 0) {
                code = s.command == KEY_CMD_SOLVE_MAX || s.command == KEY_CMD_SOLVE_MIN
                           ? gsolve_extremum(ctx, s.sel, s.command, KEY_CTRL_RIGHT, s.pos, found)
                           : gsolve_scan(t, ctx, s.sel, KEY_CTRL_RIGHT, s.pos, found);
            }
            if (code != 0) return error_end(s.ctx, code);
            s.var = found;
            code = place(s, known_y(s));
            if (code != 0) return error_end(s.ctx, code);
            store_variables(s);
            return root_slope(s);
        }
        case KEY_CMD_SOLVE_INTEGRAL_MIXED: {
            // From the left ends of both graphs, with no bound yet.
            int code = gsolve_search_end(ctx, KEY_CMD_SOLVE_ROOT, s.sel, KEY_CTRL_LEFT, s.pos);
            if (code == 0) code = gsolve_second_start(s.pos_root2, ctx, s.sel);
            if (code == 0) {
                code = gsolve_search_end(ctx, KEY_CMD_SOLVE_INTSECT, s.sel, KEY_CTRL_LEFT,
                                         s.pos_isect);
            }
            s.var = gnum_error(GSOLVE_NONE);
            if (code == 0) code = mixed_search(s, KEY_CTRL_RIGHT);
            if (code == 0) code = place(s, known_y(s));
            if (code != 0) return error_end(s.ctx, code);
            store_variables(s);
            return 0;
        }
        case KEY_CMD_SOLVE_Y_ICEPT:
        case KEY_CMD_Y_CAL: {
            if (s.command == KEY_CMD_Y_CAL) {
                const int r = gsolve_value_entry(ctx, s.sel.index1, 0, 0, KEY_CMD_Y_CAL, s.value);
                if (r != 0) return GRAPH_EXIT;
                s.var = s.value;
            } else {
                s.var = gnum_int(0);
            }
            const int code = place(s, nullptr);
            if (code != 0) return error_end(s.ctx, code);
            if (s.command == KEY_CMD_SOLVE_Y_ICEPT &&
                (number_is_error(s.y) || number_is_error(s.x) ||
                 graph_func_domain_test(s.x, ctx, s.sel.index1) != 0)) {
                return error_end(s.ctx, GSOLVE_NOT_FOUND);
            }
            return 0;
        }
        default:
            break;
    }
    return 0;
}

// The searches' state of an earlier moment (the rest of the runner is left as it is).
void restore_point(Solve& s, const Solve& before) {
    s.var = before.var;
    s.kind = before.kind;
    s.pos = before.pos;
    s.pos_root2 = before.pos_root2;
    s.pos_isect = before.pos_isect;
}

// LEFT or RIGHT in the mixed bounds of two graphs: the nearest root or intersection that way.
// Nothing found, or a 21st bound, keeps the point.
int next_mixed(Solve& s, int32_t key) {
    const Solve before = s;
    const int code = mixed_search(s, key);
    if (code == GSOLVE_NOT_FOUND) return 0;
    if (code != 0) return error_end(s.ctx, code);
    if (s.bound_fixed && gsolve_bound_list_update(s.var, s.bounds, s.ctx, key) != 0) {
        restore_point(s, before);
        err_raise(GSOLVE_TOO_MANY_SECTORS);
        return 0;
    }
    const int placed = place(s, known_y(s));
    if (placed != 0) return error_end(s.ctx, placed);
    store_variables(s);
    s.memo = 0;
    return 0;
}

// LEFT or RIGHT: the next solution that way; nothing found keeps the point.
int next_solution(Solve& s, int32_t key) {
    GraphContext& ctx = s.ctx;
    if (mixed_pair(s)) return next_mixed(s, key);
    BcdNumber pos = s.pos;
    BcdNumber found = s.var;
    const GsolveTarget target{s.command, s.value};
    const int code = s.command == KEY_CMD_SOLVE_MAX || s.command == KEY_CMD_SOLVE_MIN
                         ? gsolve_extremum(ctx, s.sel, s.command, key, pos, found)
                         : gsolve_scan(target, ctx, s.sel, key, pos, found);
    if (code == GSOLVE_NOT_FOUND) return 0;
    if (code != 0) return error_end(s.ctx, code);
    if (s.bound_fixed && gsolve_bound_list_update(found, s.bounds, ctx, key) != 0) {
        // A 21st bound: the point stays where it was.
        err_raise(GSOLVE_TOO_MANY_SECTORS);
        return 0;
    }
    s.pos = pos;
    s.var = found;
    const int placed = place(s, known_y(s));
    if (placed != 0) return error_end(s.ctx, placed);
    store_variables(s);
    s.memo = 0;
    return root_slope(s);
}

// EXE: the point is stored with its mark (and a row of the table beside the graph).
int store(Solve& s) {
    GraphContext& ctx = s.ctx;
    if (!graph_profile(ctx).solve_points || graph_context_kind(ctx) == GRAPH_KIND_DUAL) {
        return 0;
    }
    if (graph_coord_store_allowed(s.command, ctx) != 0 && inside(s)) {
        if (graph_coord_store_point(ctx, s.sel.index1, two_graphs(s) ? s.sel.index2 : -1, s.command,
                                    s.x, s.y, s.column, s.row, s.kept) != 0) {
            return GRAPH_EXIT;
        }
        s.memo = 1;
    }
    if (graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE) {
        const int r = graph_trace_table_append(ctx, s.x);
        if (r != 0) return r;
    }
    return 0;
}

// The undo key: the point EXE stored is taken back, or stored again.
int memo_toggle(Solve& s) {
    if (graph_coord_toggle_allowed(s.command, s.ctx) == 0) return 0;
    if (s.memo == 1) {
        graph_coordval_drop_last();
        s.memo = 2;
    } else if (s.memo == 2) {
        if (graph_coordval_append(s.kept) != 0) return GRAPH_EXIT;
        s.memo = 1;
    }
    return 0;
}

void show(Solve& s, GraphReadoutBand& band) {
    GraphContext& ctx = s.ctx;
    graph_redraw(ctx);
    if (s.integral_done) {
        graph_labels_redraw(ctx, s.sel.index1, two_graphs(s) ? s.sel.index2 : -1);
        graph_band_save(band, graph_profile(s.ctx));
        gsolve_integral_readout(s.integral, s.with_area ? &s.area : nullptr, ctx.view.ext_xmin,
                                ctx.view.ext_xmax, 0, 1);
    } else {
        graph_band_save(band, graph_profile(s.ctx));
        // The guide lines also point to a result outside the view (along the side it is in).
        if (graph_solve_guides_allowed(s.menu, s.command, ctx, 0) != 0) {
            graph_cursor_point_draw(ctx, display_column(s), s.row, s.x, s.y, nullptr);
        }
        readouts(s);
    }
    // The integral modes prompt and title as themselves: the lower bound, then the upper.
    const int32_t shown = integral_mode(s) ? s.menu : s.command;
    int alternate = 0;
    if (graph_command_mode_check(shown, ctx, &alternate, s.integral_done ? 1 : 0) != 0) {
        if (integral_mode(s)) alternate = s.bound_fixed ? 1 : 0;
        (void)graph_status_command_text(s.ctx, alternate, shown);
    } else {
        graph_status_app_text(graph_profile(s.ctx));
    }
    if (graph_command_allowed(shown, ctx) != 0) (void)graph_command_title_draw(shown);
    if (integral_mode(s) && !s.integral_done) {
        // The broken line marks the cursor while the lower bound is looked for; once it is fixed
        // its solid line stays and the cursor goes on alone.
        const uint32_t flags = ctx.screen_flags & ~GRAPH_SCREEN_RIGHT_HALF;
        if (s.bound_fixed) {
            graph_screen_line(s.bound_column, GRAPH_FIRST_ROW, s.bound_column, GRAPH_LAST_ROW,
                              LINE_NORMAL, LINE_COLOUR, flags);
        } else if (inside(s)) {
            graph_screen_line(display_column(s), GRAPH_FIRST_ROW, display_column(s), GRAPH_LAST_ROW,
                              LINE_BROKEN, LINE_COLOUR, flags);
        }
    }
    if (!s.integral_done && inside(s)) {
        graph_cursor_show(display_column(s), s.row, CURSOR_COLOUR, s.command);
    }
    // Another menu on top (a SHIFT menu) keeps its bar over the readouts on every pass.
    const int32_t menu = fkey_current_menu();
    if (menu != FKEY_STACK_END && menu != s.root_menu) fkey_draw_bar();
    graph_display_flush();
}

// The bounds chosen with the trace cursor, then the integral shaded and read out.
int integral_first(Solve& s) {
    GraphContext& ctx = s.ctx;
    const int r = graph_trace_on(ctx, CMD_BOUND_LOWER, s.sel.index1, s.sel.element1);
    if (r != 0) return r;
    const int code = gsolve_integrate_show(s.integral, ctx.view.ext_xmin, ctx.view.ext_xmax, ctx,
                                           s.sel.index1, 1, 0);
    if (code != 0) return error_end(s.ctx, code);
    s.integral_done = true;
    s.kept_a = ctx.view.ext_xmin;
    s.kept_b = ctx.view.ext_xmax;
    return 0;
}

// ∫dx after a V-Window or SETUP screen that changed nothing: the integral between the kept
// bounds shaded and read out again (the screens draw over the graph and its shading).
int integral_again(Solve& s) {
    GraphContext& ctx = s.ctx;
    ctx.view.ext_xmin = s.kept_a;
    ctx.view.ext_xmax = s.kept_b;
    const int code = gsolve_integrate_show(s.integral, s.kept_a, s.kept_b, ctx, s.sel.index1, 1, 0);
    return code != 0 ? error_end(s.ctx, code) : 0;
}

int shade(GraphContext& ctx, int index, int second, const BcdNumber& lo, const BcdNumber& hi,
          uint8_t style);

// The integral of the selection between a and b: the first graph's, less the second's with
// two. 0 or the integration's error.
int integral_between(GraphContext& ctx, const GraphSolveSel& sel, bool two, const BcdNumber& a,
                     const BcdNumber& b, BcdNumber& out) {
    int code = gsolve_integrate_show(out, a, b, ctx, sel.index1, 0, 0);
    if (code != 0 || !two) return code;
    BcdNumber second{};
    code = gsolve_integrate_show(second, a, b, ctx, sel.index2, 0, 0);
    if (code == 0) out = gnum_clean(gnum_sub(out, second));
    return code;
}

// The second EXE of the integral modes (one graph, or the difference of two): the sectors'
// areas of the list summed, the integral from the fixed bound to x shaded and computed.
int integral_sectors(GraphContext& ctx, const GraphSolveSel& sel, bool two, IntegralBoundList& list,
                     const BcdNumber& x, BcdNumber& value, BcdNumber& area) {
    if (list.count <= 1) return ERR_WRONG_BOUNDS;
    area = gnum_int(0);
    for (int32_t i = 0; i + 1 < list.count; ++i) {
        BcdNumber v{};
        const int code = integral_between(ctx, sel, two, list.bounds[i], list.bounds[i + 1], v);
        if (code != 0) return code;
        area = gnum_clean(gnum_add(area, gnum_abs(v)));
    }
    ctx.view.ext_xmax = x;
    if (gnum_eq(ctx.view.ext_xmin, x)) return ERR_WRONG_BOUNDS;
    const int shaded = two ? gsolve_shade_between(ctx, sel, GRAPH_STYLE_NOTHING)
                           : gsolve_shade_one(ctx, sel.index1, GRAPH_STYLE_NOTHING);
    if (shaded != 0) return shaded;
    return integral_between(ctx, sel, two, ctx.view.ext_xmin, ctx.view.ext_xmax, value);
}

// EXE in the integral modes: the first fixes the lower bound, the second shows the integral.
int bound_exe(Solve& s) {
    GraphContext& ctx = s.ctx;
    if (!s.bound_fixed) {
        s.bounds.bounds[0] = s.x;
        s.bounds.count = 1;
        ctx.view.ext_xmin = s.x;
        s.bound_column = display_column(s);
        s.bound_fixed = true;
        return 0;
    }
    const int code = two_graphs(s)
                         ? gsolve_integral_isect(ctx, s.sel, s.bounds, s.x, s.integral, s.area)
                         : gsolve_integral_roots(ctx, s.sel, s.bounds, s.x, s.integral, s.area);
    if (code == ERR_WRONG_BOUNDS) {
        err_raise(code);
        return 0;
    }
    if (code < 0) return code;  // the shading's box is shown
    if (code != 0) {
        // An integration that failed ends the command as any error does.
        graph_work_reset();
        return error_end(ctx, code);
    }
    s.with_area = true;
    s.integral_done = true;
    s.bounds.count = 0;
    s.bound_fixed = false;
    return 0;
}

// The next solution of the mixed bounds from the point in direction key: the three searches of
// two graphs, or the roots of one. 0 with s.var moved, GSOLVE_NOT_FOUND, or an evaluation error.
int mixed_step(Solve& s, int32_t key) {
    if (mixed_pair(s)) return mixed_search(s, key);
    BcdNumber pos = s.pos;
    BcdNumber found = s.var;
    const GsolveTarget root{KEY_CMD_SOLVE_ROOT, {}};
    const int code = gsolve_scan(root, s.ctx, s.sel, key, pos, found);
    if (code != 0) return code;
    s.pos = pos;
    s.var = found;
    return 0;
}

// A bound typed in the mixed bounds (its first character typed, or none after X,θ,T): asked for
// with the prompt of the lower or the upper bound, it becomes the point; with the lower bound
// fixed the sectors up to it are filled in. A cancelled entry, or a 21st sector, keeps the point.
int typed_bound(Solve& s, KeyCode first_key, int first_is_char) {
    GraphContext& ctx = s.ctx;
    const int32_t purpose = s.bound_fixed ? GSOLVE_PURPOSE_UPPER : GSOLVE_PURPOSE_LOWER;
    BcdNumber x{};
    const int r = mixed_pair(s)
                      ? gsolve_value_entry_pair(ctx, s.sel, first_key, first_is_char, purpose, x)
                      : gsolve_value_entry(ctx, s.sel.index1, first_key, first_is_char, purpose, x);
    if (r != 0) return 0;
    if (s.bound_fixed) {
        const int code = gsolve_bound_list_fill(s.sel, s.command, ctx, s.bounds, x);
        if (code == GSOLVE_TOO_MANY_SECTORS) {
            err_raise(code);
            return 0;
        }
        if (code != 0) return error_end(s.ctx, code);
    }
    // A typed bound stands for a point of the graph it is read on; the searches go on from it.
    if (s.kind == GSOLVE_KIND_ISECT) s.kind = GSOLVE_KIND_ROOT1;
    s.var = x;
    s.pos = x;
    s.pos_root2 = x;
    s.pos_isect = x;
    const int placed = place(s, nullptr);
    if (placed != 0) return error_end(s.ctx, placed);
    s.memo = 0;
    return 0;
}

bool draws_over_graph(int32_t key) {
    return key == KEY_CTRL_VWINDOW || key == KEY_CTRL_SETUP || key == KEY_CMD_PICTURE_OPEN ||
           key == KEY_CMD_PICTURE_OPEN_FOLDER || key == KEY_CMD_PICTURE_SAVE_AS;
}

int loop(Solve& s) {
    GraphContext& ctx = s.ctx;
    GraphReadoutBand band{};
    for (;;) {
        show(s, band);
        text_cursor_hide();
        KeyCode key = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_opt2(&key, 0, &repeat);
        graph_cursor_hide(s.command);
        graph_band_restore(band);
        // SKETCH opened over the command ends it: the screen's key loop takes the menu.
        if (graph_menu_id_test()) return GRAPH_NOTHING;
        if (kind == 1 || key == KEY_CTRL_XTT) {
            if (s.menu == KEY_CMD_SOLVE_INTEGRAL_MIXED) {
                if (s.integral_done) continue;
                const int r = kind == 1 ? typed_bound(s, key, 1) : typed_bound(s, 0, 0);
                if (r != 0) return r;
                continue;
            }
            // X,θ,T asks X-CAL or Y-CAL again; other characters are ignored.
            if (kind == 1 || (s.command != KEY_CMD_X_CAL && s.command != KEY_CMD_Y_CAL)) continue;
            const int r = first_action(s);
            if (r != 0) return r;
            continue;
        }
        int r = 0;
        switch (key) {
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                if (s.integral_done || s.command == KEY_CMD_SOLVE_Y_ICEPT ||
                    s.command == KEY_CMD_Y_CAL) {
                    break;
                }
                r = next_solution(s, key);
                break;
            case KEY_CTRL_EXE:
                if (integral_mode(s)) {
                    if (!s.integral_done) r = bound_exe(s);
                } else if (!s.integral_done) {
                    r = store(s);
                }
                break;
            case KEY_CTRL_UNDO:
                r = memo_toggle(s);
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                // A root of one graph read on the other (an intersection lies on both).
                if (mixed_pair(s) && !s.integral_done && s.kind != GSOLVE_KIND_ISECT) {
                    s.kind = s.kind == GSOLVE_KIND_ROOT1 ? GSOLVE_KIND_ROOT2 : GSOLVE_KIND_ROOT1;
                    const int code = place(s, nullptr);
                    if (code != 0) r = error_end(s.ctx, code);
                }
                break;
            case KEY_CTRL_AC:
                return GRAPH_AC;
            case KEY_CTRL_SHIFT_UP:
            case KEY_CTRL_SHIFT_DOWN:
                if (graph_solve_guides_allowed(s.menu, s.command, ctx, 1) != 0) {
                    graph_redraw_after_command(ctx, s.x, s.y, display_column(s), s.row, 0, key,
                                               s.sel.index1);
                }
                break;
            case KEY_CMD_STORE_LIST:
                break;
            case KEY_CMD_EXAM_REFUSED:
                return error_end(s.ctx, ERR_EXAM_REFUSED);
            default:
                r = graph_cursor_common_key(ctx, key);
                // The settings screens and the background's picture files draw over the graph:
                // a ∫dx result is shaded and read out again.
                if (r == 0 && draws_over_graph(key) && s.integral_done &&
                    s.command == KEY_CMD_SOLVE_INTEGRAL) {
                    r = integral_again(s);
                }
                break;
        }
        if (r != 0) return r;
    }
}

// The one-entry table the shading is drawn from.
GraphFuncTable shade_table;

// Entry n of the shading table: a copy of the context's entry `index` without a line.
int shade_entry(GraphContext& ctx, int n, int index, uint32_t added, uint8_t style) {
    const GraphFuncEntry& source = ctx.funcs->entries[index];
    GraphFuncEntry& e = shade_table.entries[n];
    e = source;
    e.flags = (source.flags & ~GRAPH_F_PLAIN) | added;
    e.style = style;
    e.form = static_cast<uint8_t>(source.form | GRAPH_FORM_TEMPORARY);
    e.aux = 0;
    e.run = GraphPointRun{};
    e.expr = static_cast<uint32_t>(n);
    if ((source.flags & GRAPH_F_NATIVE) != 0) {
        shade_table.native[n] = ctx.funcs->native[source.expr];
        return 0;
    }
    return graph_func_table_set_text(shade_table, n, graph_entry_text(ctx, index)) != 0
               ? CALC_ERR_MEMORY
               : 0;
}

// The area between entry `index` and the x axis (or the graph `second`, not -1) from lo to hi,
// shaded into the planes in the entry's colour (no line). 0 or the drawing's error.
int shade(GraphContext& ctx, int index, int second, const BcdNumber& lo, const BcdNumber& hi,
          uint8_t style) {
    graph_func_table_clear(shade_table);
    const uint32_t integral = GRAPH_F_INTEGRAL | GRAPH_F_OR_EQUAL;
    if (shade_entry(ctx, 0, index, integral | (second >= 0 ? GRAPH_F_BETWEEN : 0), style) != 0 ||
        (second >= 0 && shade_entry(ctx, 1, second, 0, style) != 0)) {
        return CALC_ERR_MEMORY;
    }
    shade_table.numbers[0] = lo;
    shade_table.numbers[1] = hi;
    shade_table.entries[second >= 0 ? 2 : 1].style = GRAPH_STYLE_END;
    GraphFuncTable* const saved = ctx.funcs;
    const uint8_t saved_mode = ctx.mode;
    ctx.funcs = &shade_table;
    ctx.mode = static_cast<uint8_t>(ctx.mode & ~GRAPH_MODE_LABEL_MASK);
    int code = 0;
    {
        const GraphVariablesKept kept{'X', 'Y'};
        code = graph_draw_all_funcs(ctx);
    }
    ctx.mode = saved_mode;
    ctx.funcs = saved;
    return code;
}

}  // namespace

int gsolve_bound_list_update(const BcdNumber& x, IntegralBoundList& list, const GraphContext& ctx,
                             int32_t key) {
    const BcdNumber a = ctx.view.ext_xmin;
    const bool reversed = (ctx.screen_flags & GRAPH_SCREEN_X_REVERSED) != 0;
    const auto left_of = [reversed](const BcdNumber& p, const BcdNumber& q) {
        return reversed ? gnum_gt(p, q) : gnum_lt(p, q);
    };
    const auto reset = [&list, &a] {
        list.bounds[0] = a;
        list.count = 1;
    };
    if (gnum_eq(x, a) || gsolve_close_rel(x, a)) {
        reset();
        return 0;
    }
    const bool x_left = left_of(x, a);
    if (key == KEY_CTRL_LEFT) {
        // Crossing the fixed bound from the right starts the list anew.
        if (x_left && list.count > 1 && left_of(a, list.bounds[1])) reset();
        if (!x_left) {
            if (list.count > 1) --list.count;
            return 0;
        }
        if (list.count >= GSOLVE_MAX_BOUNDS) return GSOLVE_TOO_MANY_SECTORS;
        for (int32_t i = list.count; i > 0; --i) list.bounds[i] = list.bounds[i - 1];
        list.bounds[0] = x;
        ++list.count;
        return 0;
    }
    if (!x_left && list.count > 1 && left_of(list.bounds[0], a)) reset();
    if (x_left) {
        if (list.count > 1) {
            for (int32_t i = 0; i + 1 < list.count; ++i) list.bounds[i] = list.bounds[i + 1];
            --list.count;
        }
        return 0;
    }
    if (list.count >= GSOLVE_MAX_BOUNDS) return GSOLVE_TOO_MANY_SECTORS;
    list.bounds[list.count++] = x;
    return 0;
}

int gsolve_bound_list_fill(const GraphSolveSel& sel, int32_t command, GraphContext& ctx,
                           IntegralBoundList& list, const BcdNumber& x) {
    const IntegralBoundList saved = list;
    const BcdNumber a = ctx.view.ext_xmin;
    list.bounds[0] = a;
    list.count = 1;
    if (gnum_eq(x, a) || gsolve_close_rel(x, a)) return 0;
    // The direction from a toward x on the screen, and whether x grows that way.
    const bool reversed = (ctx.screen_flags & GRAPH_SCREEN_X_REVERSED) != 0;
    const bool growing = gnum_gt(x, a);
    const int32_t key = growing != reversed ? KEY_CTRL_RIGHT : KEY_CTRL_LEFT;
    const auto short_of_x = [&](const BcdNumber& p) {
        return growing ? gnum_lt(p, x) : gnum_gt(p, x);
    };
    Solve s{ctx, command};
    s.sel = sel;
    s.menu = KEY_CMD_SOLVE_INTEGRAL_MIXED;
    s.var = a;
    s.pos = a;
    s.pos_root2 = a;
    s.pos_isect = a;
    for (int found = 0; found < GSOLVE_MAX_BOUNDS; ++found) {
        const int code = mixed_step(s, key);
        if (code == GSOLVE_NOT_FOUND) break;
        if (code != 0) {
            list = saved;
            return code;
        }
        if (!short_of_x(s.var) || gsolve_close_rel(s.var, x)) break;
        if (gsolve_bound_list_update(s.var, list, ctx, key) != 0) {
            list = saved;
            return GSOLVE_TOO_MANY_SECTORS;
        }
    }
    if (gsolve_bound_list_update(x, list, ctx, key) != 0) {
        list = saved;
        return GSOLVE_TOO_MANY_SECTORS;
    }
    return 0;
}

namespace {

// The integral of entry `index` from lo to hi (lo <= hi). 0 or the integration's error.
int integral_value(BcdNumber& value, const BcdNumber& lo, const BcdNumber& hi, GraphContext& ctx,
                   int index) {
    if (gnum_is_zero(gnum_clean(gnum_sub(hi, lo)))) {
        value = gnum_int(0);
        return 0;
    }
    // The integrand is the graph's expression, ended by the separator the integration expects.
    uint8_t text[GRAPH_TEXT_SLOT + 2] = {};
    const uint8_t* source = graph_entry_text(ctx, index);
    const size_t length = std::strlen(reinterpret_cast<const char*>(source));
    if (length == 0 || length + 2 > sizeof text) return CALC_ERR_SYNTAX;
    std::memcpy(text, source, length);
    text[length] = ',';
    // Long work: the busy indicator shows and AC breaks it off.
    if (busy_state.shown_frame == 0) busy_draw_first_frame();
    (void)busy_arm_break();
    return graph_integrate_expr(text, lo, hi, gnum_text("1E-10"), value);
}

}  // namespace

int gsolve_integral_with_value(GraphContext& ctx, int index, const BcdNumber& a, const BcdNumber& b,
                               const BcdNumber& y) {
    const bool ordered = gnum_le(a, b);
    BcdNumber value{};
    const int code = integral_value(value, ordered ? a : b, ordered ? b : a, ctx, index);
    if (code == CALC_ERR_BREAK) return code;
    if (code == 0) {
        gsolve_integral_readout(value, nullptr, a, b, 1, 1);
    } else {
        gsolve_integral_error_show(a, b);
    }
    char text[48] = {};
    graph_readout_value_text(y, text);
    graph_readout_text_at(GRAPH_READOUT_RIGHT_X, GRAPH_READOUT_LOWER_ROW, "Y=", text);
    return 0;
}

int gsolve_integrate_show(BcdNumber& value, const BcdNumber& a, const BcdNumber& b,
                          GraphContext& ctx, int index, int draw, int ab_labels) {
    const bool ordered = gnum_le(a, b);
    const BcdNumber lo = ordered ? a : b;
    const BcdNumber hi = ordered ? b : a;
    const int computed = integral_value(value, lo, hi, ctx, index);
    if (computed != 0) {
        graph_work_reset();
        return computed;
    }
    if (draw == 0) return 0;
    const int code = shade(ctx, index, -1, lo, hi, GRAPH_STYLE_NOTHING);
    if (code != 0) {
        graph_work_reset();
        return code;
    }
    graph_redraw(ctx);
    gsolve_integral_readout(value, nullptr, a, b, ab_labels, 1);
    graph_display_flush();
    return 0;
}

namespace {

// The shading of gsolve_shade_one and gsolve_shade_between: the context's bounds put in order,
// the screen drawn anew, the area shaded. 0, or the screen's result after the error box.
int shade_bounds(GraphContext& ctx, int index, int second, int style) {
    GraphView& v = ctx.view;
    if (gnum_gt(v.ext_xmin, v.ext_xmax)) std::swap(v.ext_xmin, v.ext_xmax);
    graph_redraw(ctx);
    if (graph_func_table_refresh(*ctx.funcs) != 0) return error_end(ctx, CALC_ERR_MEMORY);
    const int code = shade(ctx, index, second, v.ext_xmin, v.ext_xmax, static_cast<uint8_t>(style));
    if (code != 0) {
        graph_work_reset();
        err_raise(code);
        return redraws_after_error(ctx) ? GRAPH_CHANGED : GRAPH_ERROR_SHOWN;
    }
    graph_display_flush();
    return 0;
}

}  // namespace

int gsolve_shade_one(GraphContext& ctx, int index, int style) {
    return shade_bounds(ctx, index, -1, style);
}

int gsolve_shade_between(GraphContext& ctx, const GraphSolveSel& sel, int style) {
    return shade_bounds(ctx, sel.index1, sel.index2, style);
}

int gsolve_integral_roots(GraphContext& ctx, const GraphSolveSel& sel, IntegralBoundList& list,
                          const BcdNumber& x, BcdNumber& value, BcdNumber& area) {
    return integral_sectors(ctx, sel, false, list, x, value, area);
}

int gsolve_integral_isect(GraphContext& ctx, const GraphSolveSel& sel, IntegralBoundList& list,
                          const BcdNumber& x, BcdNumber& value, BcdNumber& area) {
    return integral_sectors(ctx, sel, true, list, x, value, area);
}

void gsolve_readout(const GraphReadout& readout, int32_t command, const GraphSolveSel& sel,
                    GraphContext& ctx) {
    graph_labels_redraw(ctx, sel.index1, command == KEY_CMD_SOLVE_INTSECT ? sel.index2 : -1);
    if ((ctx.settings & GRAPH_SET_DERIVATIVE) == 0 || command == KEY_CMD_SOLVE_INTEGRAL) return;
    graph_coord_readout(1, readout);
    if ((command == KEY_CMD_SOLVE_MAX || command == KEY_CMD_SOLVE_MIN) &&
        (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0) {
        graph_readout_text_at(0, GRAPH_READOUT_UPPER_ROW, "dY/dX=", "0");
    }
}

void gsolve_readout_second(const GraphSolveSel& sel, int32_t command, const GraphReadout& readout,
                           GraphContext& ctx) {
    const GraphSolveSel second{sel.index2, sel.element2, -1, 0};
    gsolve_readout(readout, command, second, ctx);
}

int graph_solve_run(GraphContext& ctx, int32_t command) {
    fkey_back_to_level_root();
    if (graph_func_table_refresh(*ctx.funcs) != 0) return GRAPH_NOTHING;
    // The integral modes search as ROOT and INTSECT.
    const int32_t search = command == KEY_CMD_SOLVE_INTEGRAL_ROOT      ? KEY_CMD_SOLVE_ROOT
                           : command == KEY_CMD_SOLVE_INTEGRAL_INTSECT ? KEY_CMD_SOLVE_INTSECT
                                                                       : command;
    Solve s{ctx, search};
    s.menu = command;
    s.root_menu = fkey_current_menu();
    // The graphs are chosen for the search; the title stays the menu command's.
    const int chosen = graph_select_loop(ctx, s.sel, search, command, 0);
    if (chosen != 0) return chosen;
    // Mixed bounds on one graph are its roots.
    if (command == KEY_CMD_SOLVE_INTEGRAL_MIXED && s.sel.index2 < 0) s.command = KEY_CMD_SOLVE_ROOT;
    int r = 0;
    if (command == KEY_CMD_SOLVE_INTEGRAL) {
        r = integral_first(s);
    } else {
        r = first_action(s);
    }
    if (r == 0) r = loop(s);
    graph_cursor_hide();
    graph_status_app_text(graph_profile(ctx));
    return r;
}
