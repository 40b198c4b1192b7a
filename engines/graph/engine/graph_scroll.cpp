// View scroll of the V-Window (see graph_scroll.h).
#include "engines/graph/engine/graph_scroll.h"

#include "base/key_codes.h"
#include "number/number_dispatch.h"
#include "number/number_functions.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"

namespace {

// The rounding count of number_round_digits that keeps 13 significant digits.
constexpr int32_t SNAP_COUNT = 14;

// Moves the stored V-Window by adding or subtracting one step at both bounds of an axis, which
// keeps its size. Each scroll reads the window into a local copy, changes that copy and passes it
// to the common check and write, so a refused window never replaces the stored one. The decimal
// arithmetic can leave round-off in the bounds; the general scroll removes it by snapping before
// the write, for which the integer test here decides.
bool is_integer(const BcdNumber& x) {
    if (number_is_error(x)) return false;
    BcdWorkNumber w{};
    number_to_work_a(x, w);
    if (number_frac(w) != 0) return false;
    BcdNumber f{};
    number_from_work(w, f);
    return gnum_is_zero(f);
}

void snap_one(BcdNumber& x) {
    BcdNumber rounded{};
    number_round_digits_stored(x, SNAP_COUNT, rounded);
    if (number_is_error(rounded)) return;
    if (is_integer(gnum_clean(gnum_mul(rounded, gnum_int(10))))) x = rounded;
}

// The window checked and written; the error box and 1 when it is refused.
int store(const VWindow& w) {
    if (graph_vwin_check(w) != 0) {
        err_raise(CALC_ERR_RANGE);
        return 1;
    }
    if (graph_vwin_write(w) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return 1;
    }
    // Reached only after a successful write, so a refused scroll keeps the previous window.
    graph_prevwin_delete();
    return 0;
}

}  // namespace

void graph_scroll_snap(BcdNumber& a, BcdNumber& b) {
    snap_one(a);
    snap_one(b);
}

int graph_scroll_view(int32_t dots, int32_t key) {
    VWindow w{};
    if (graph_vwin_read(w) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return 1;
    }
    // v points into w, so the changes below are what store(w) checks and writes.
    BcdNumber* v = w.value;
    const bool up = key == KEY_CTRL_UP || key == KEY_CTRL_SHIFT_UP;
    const bool down = key == KEY_CTRL_DOWN || key == KEY_CTRL_SHIFT_DOWN;
    const bool left = key == KEY_CTRL_LEFT || key == KEY_CTRL_SHIFT_LEFT;
    const bool right = key == KEY_CTRL_RIGHT || key == KEY_CTRL_SHIFT_RIGHT;
    if (up || down) {
        // The dot height comes from the old bounds, before either is moved. With y from -9.3 to
        // 9.3 it is 18.6 / 186 = 0.1, so 24 dots up give -6.9 to 11.7.
        const BcdNumber ydot =
            gnum_clean(gnum_div(gnum_clean(gnum_sub(v[VWIN_YMAX], v[VWIN_YMIN])), gnum_int(186)));
        const BcdNumber d = gnum_clean(gnum_mul(gnum_int(dots), ydot));
        v[VWIN_YMIN] = gnum_clean(up ? gnum_add(v[VWIN_YMIN], d) : gnum_sub(v[VWIN_YMIN], d));
        v[VWIN_YMAX] = gnum_clean(up ? gnum_add(v[VWIN_YMAX], d) : gnum_sub(v[VWIN_YMAX], d));
        // The division by 186 often does not come out even: from -3.1 to 3.1 a dot is 0.0333...,
        // and 30 dots add slightly less than 1. The snap brings the bounds back to -2.1 and 4.1.
        graph_scroll_snap(v[VWIN_YMIN], v[VWIN_YMAX]);
    } else if (left || right) {
        const BcdNumber d = gnum_clean(gnum_mul(gnum_int(dots), v[VWIN_XDOT]));
        v[VWIN_XMIN] = gnum_clean(right ? gnum_add(v[VWIN_XMIN], d) : gnum_sub(v[VWIN_XMIN], d));
        v[VWIN_XMAX] = gnum_clean(right ? gnum_add(v[VWIN_XMAX], d) : gnum_sub(v[VWIN_XMAX], d));
        graph_scroll_snap(v[VWIN_XMIN], v[VWIN_XMAX]);
    }
    // A key of no direction arrives here with the window unchanged; it is still checked and
    // written, and the deletions follow as for a real scroll.
    const int r = store(w);
    if (r == 0) graph_boxzoom_delete();
    return r;
}

int graph_scroll_view_24(int32_t key) {
    VWindow w{};
    if (graph_vwin_read(w) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return 1;
    }
    BcdNumber* v = w.value;
    const bool right = key == KEY_CTRL_RIGHT;
    // One step serves both bounds, so the width still matches the stored Xdot, which is not
    // recomputed.
    const BcdNumber d = gnum_clean(gnum_mul(gnum_int(24), v[VWIN_XDOT]));
    v[VWIN_XMIN] = gnum_clean(right ? gnum_add(v[VWIN_XMIN], d) : gnum_sub(v[VWIN_XMIN], d));
    v[VWIN_XMAX] = gnum_clean(right ? gnum_add(v[VWIN_XMAX], d) : gnum_sub(v[VWIN_XMAX], d));
    return store(w);
}
