// ViewWindow, Factor and the window and graph memories in programs (see prog_graph_window.h).
#include "apps/program/prog_graph_window.h"

#include "apps/program/prog_args.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_setting.h"
#include "apps/program/prog_stat.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_memories.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "value/value.h"

namespace {

// Window commands work on a local copy of the V-Window: they load it, replace or compute values,
// derive the dot values again and check the result. Only then is the copy written and the drawn
// graphs invalidated, so a bad argument leaves the stored ranges alone. Recalling a window memory
// ends in the same write, while graph memories go straight to the storage calls. A command that is
// none of these is passed on to the statistics settings.
enum : uint16_t {
    TOKEN_FACTOR = 0xEA,
    TOKEN_VIEW_WINDOW = 0xEB,
    TOKEN_STO_GMEM = 0xF795,
    TOKEN_RCL_GMEM = 0xF796,
    TOKEN_STO_VWIN = 0xF797,
    TOKEN_RCL_VWIN = 0xF798,
};
constexpr int VMEM_LAST = 6;
constexpr int GMEM_LAST = 20;

// The V-Window slots a ViewWindow statement fills, in argument order.
constexpr int VIEW_WINDOW_SLOTS[] = {VWIN_XMIN, VWIN_XMAX, VWIN_XSCL, VWIN_YMIN,  VWIN_YMAX,
                                     VWIN_YSCL, VWIN_TMIN, VWIN_TMAX, VWIN_TPITCH};

// One argument: a real number, exact forms made decimal. 1, or 0 with the error in value.
int real_argument(const uint8_t*& cursor, uint8_t* token, CalcValue& value, BcdNumber& out) {
    // The argument is evaluated into a local, so value is touched only by an error and out only by
    // success. view_window depends on this when it passes a window slot directly as out.
    CalcValue argument{};
    if (prog_eval_arg_value(token, cursor, argument) == 0 ||
        prog_arg_real_check(argument, 0) == 0) {
        value = argument;
        return 0;
    }
    out = value_real_part(argument);
    return 1;
}

// The two dot values follow the X range.
void set_dots(VWindow& w) {
    // Both values derive from the same width, so this must run after each change of Xmin or Xmax.
    // A range from 0 to 11.718 gives 11.718 / 378 = 0.031 and 11.718 / 186 = 0.063.
    const BcdNumber width = gnum_clean(gnum_sub(w.value[VWIN_XMAX], w.value[VWIN_XMIN]));
    w.value[VWIN_XDOT] = gnum_clean(gnum_div(width, gnum_int(378)));
    w.value[VWIN_XDOT_HALF] = gnum_clean(gnum_div(width, gnum_int(186)));
}

int store_window(const VWindow& w, CalcValue& value) {
    const int written = graph_vwin_write(w);
    if (written != 0) return prog_set_error(value, static_cast<uint16_t>(written));
    // Reached only after a successful write: if the write fails, the old window still stands and
    // so do the graphs drawn with it.
    prog_graph_invalidate(0);
    return 1;
}

int view_window(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    VWindow w{};
    // The stored window comes first because skipped arguments keep its values.
    if (prog_vwin_load(w, value) == 0) return 0;
    tok_next(cursor, token);
    if (tok_is_statement_end(token) != 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    constexpr int count = sizeof VIEW_WINDOW_SLOTS / sizeof VIEW_WINDOW_SLOTS[0];
    for (int i = 0;; ++i) {
        // Reached when the ninth argument is empty and yet followed by a comma.
        if (i == count) return prog_set_error(value, CALC_ERR_SYNTAX);
        // For "0,,1" the first pass reads Xmin and steps over its comma, the second finds a comma
        // and leaves Xmax alone, and the third stores 1 as Xscl.
        if (token[0] == TOK_COMMA) {  // an empty argument keeps the value
            tok_next(cursor, token);
            continue;
        }
        if (real_argument(cursor, token, value, w.value[VIEW_WINDOW_SLOTS[i]]) == 0) return 0;
        // After the ninth value the loop ends whatever follows, and that token stays in the buffer
        // for the caller.
        if (token[0] != TOK_COMMA || i == count - 1) break;
        tok_next(cursor, token);
    }
    // The sign of a scale is dropped, so -2 is stored as 2.
    for (int slot : {VWIN_XSCL, VWIN_YSCL}) w.value[slot] = gnum_abs(w.value[slot]);
    set_dots(w);
    if (graph_vwin_check(w) != 0) return prog_set_error(value, CALC_ERR_RANGE);
    return store_window(w, value);
}

// A zoom factor: inside the number range and not 0.
int factor_argument(const uint8_t*& cursor, uint8_t* token, CalcValue& value, BcdNumber& out) {
    if (real_argument(cursor, token, value, out) == 0) return 0;
    // Zero has to be refused here, since zoom_range divides by the factor.
    if (graph_range_check(out) != 0 || gnum_is_zero(out)) {
        return prog_set_error(value, CALC_ERR_DOMAIN);
    }
    return 1;
}

// Narrows (or widens) [low, high] about its centre by the factor.
void zoom_range(BcdNumber& low, BcdNumber& high, const BcdNumber& factor) {
    // Centre and half width are both computed before low is overwritten. For 0 to 10, factor 2
    // gives 5 and 2.5, so 2.5 to 7.5; factor 0.5 gives a half width of 10, so -5 to 15.
    const BcdNumber centre = gnum_clean(gnum_div(gnum_add(low, high), gnum_int(2)));
    const BcdNumber half = gnum_clean(gnum_div(gnum_div(gnum_sub(high, low), gnum_int(2)), factor));
    low = gnum_clean(gnum_sub(centre, half));
    high = gnum_clean(gnum_add(centre, half));
}

// A memory number 1..last after the command.
int memory_number(const uint8_t*& cursor, uint8_t* token, CalcValue& value, int last, int& n) {
    tok_next(cursor, token);
    int32_t number = 0;
    if (prog_eval_real_arg(number, cursor, token, value, last) == 0) return 0;
    // The upper limit is handed to the evaluation as last; zero and negative numbers are refused
    // here.
    if (number < 1) return prog_set_error(value, CALC_ERR_DOMAIN);
    n = number;
    return 1;
}

}  // namespace

int prog_vwin_load(VWindow& out, CalcValue& value) {
    if (graph_vwin_read(out) == 0) return 1;
    VWindow initial{};
    graph_vwin_preset(initial, GRAPH_VWIN_PRESET_INITIAL);
    // The new window is stored and then read back, so out holds what storage now has. Any failed
    // read leads here, and a second failure is reported as a memory error.
    if (graph_vwin_store_t_default(initial, 1) != 0 || graph_vwin_read(out) != 0) {
        return prog_set_error(value, CALC_ERR_MEMORY);
    }
    return 1;
}

int prog_exec_factor(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    BcdNumber x{};
    if (factor_argument(cursor, token, value, x) == 0) return 0;
    // A single factor serves both axes.
    BcdNumber y = x;
    if (token[0] == TOK_COMMA) {
        tok_next(cursor, token);
        if (factor_argument(cursor, token, value, y) == 0) return 0;
    }
    VWindow w{};
    // Unlike ViewWindow, this makes no initial window: a failed read is an error.
    if (graph_vwin_read(w) != 0) return prog_set_error(value, CALC_ERR_MEMORY);
    zoom_range(w.value[VWIN_XMIN], w.value[VWIN_XMAX], x);
    zoom_range(w.value[VWIN_YMIN], w.value[VWIN_YMAX], y);
    set_dots(w);
    // This value is not stored. It just detects a Y range so narrow that its dot height comes out
    // as zero.
    const BcdNumber y_dot =
        gnum_clean(gnum_div(gnum_sub(w.value[VWIN_YMAX], w.value[VWIN_YMIN]), gnum_int(186)));
    if (gnum_is_zero(y_dot) || graph_vwin_check(w) != 0) {
        return prog_set_error(value, CALC_ERR_RANGE);
    }
    return store_window(w, value);
}

int prog_exec_graph_setting(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                            ProgTextScreen& screen) {
    const uint16_t code = tok_code(token);
    int n = 0;
    switch (code) {
        case TOKEN_VIEW_WINDOW:
            return view_window(cursor, token, value);
        case TOKEN_FACTOR:
            tok_next(cursor, token);
            return prog_exec_factor(cursor, token, value);
        case TOKEN_STO_VWIN:
        case TOKEN_RCL_VWIN: {
            VWindow w{};
            // A recall overwrites this copy with the memory's window, but the load still makes
            // sure that a current window exists.
            if (prog_vwin_load(w, value) == 0) return 0;
            if (memory_number(cursor, token, value, VMEM_LAST, n) == 0) return 0;
            const int result =
                code == TOKEN_STO_VWIN ? graph_vmem_write(w, n) : graph_vmem_read(n, w);
            if (result != 0) return prog_set_error(value, static_cast<uint16_t>(result));
            // Storing to a memory leaves the current window alone, so the drawn graphs stay valid;
            // a recall replaces it and invalidates them.
            return code == TOKEN_STO_VWIN ? 1 : store_window(w, value);
        }
        case TOKEN_STO_GMEM:
        case TOKEN_RCL_GMEM: {
            if (memory_number(cursor, token, value, GMEM_LAST, n) == 0) return 0;
            const int result = code == TOKEN_STO_GMEM ? graph_gmem_store(n) : graph_gmem_recall(n);
            if (result != 0) return prog_set_error(value, static_cast<uint16_t>(result));
            prog_sync_cursor(cursor);
            return 1;
        }
        default:
            return prog_exec_stat_setting(cursor, token, value, screen);
    }
}
