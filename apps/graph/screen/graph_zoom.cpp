// Zoom AUTO, the zoom commands without a cursor and the storing of a zoomed window (see
// graph_zoom.h).
#include "apps/graph/screen/graph_zoom.h"

#include "apps/graph/engine/graph_draw.h"
#include "apps/graph/graph_numbers.h"
#include "apps/graph/store/graph_vwin.h"
#include "apps/graph/store/graph_work.h"
#include "apps/graph/store/zoom_factor_popup.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"

namespace {

// Refits the V-Window and stores the result. AUTO runs the function drawing once in measuring mode
// and turns the extents left in the context's view into bounds; ORIGINAL and PREVIOUS start from a
// stored window. Both ways end in graph_zoom_store. AUTO returns its errors to the caller, while
// the menu commands show a failed store in an error box and answer -6.
constexpr int ZOOM_NOTHING = -6;

// One axis fitted to the extent [low, high]: no value keeps it, one value centres the old width
// on it.
void fit_axis(BcdNumber& min, BcdNumber& max, const BcdNumber& low, const BcdNumber& high) {
    if (number_is_error(low)) return;
    if (!gnum_eq(low, high)) {
        min = low;
        max = high;
        return;
    }
    // Half the old width is taken before min and max are overwritten: with bounds -6 to 6 and the
    // single value 2, half is 6 and the axis becomes -4 to 8.
    const BcdNumber half = gnum_clean(gnum_div(gnum_clean(gnum_sub(max, min)), gnum_int(2)));
    min = gnum_clean(gnum_sub(low, half));
    max = gnum_clean(gnum_add(low, half));
}

}  // namespace

int graph_zoom_store(const GraphContext& ctx, VWindow& w) {
    const BcdNumber width = gnum_clean(gnum_sub(w.value[VWIN_XMAX], w.value[VWIN_XMIN]));
    w.value[VWIN_XDOT] = gnum_clean(gnum_div(width, gnum_int(GRAPH_X_STEPS)));
    w.value[VWIN_XDOT_HALF] = gnum_clean(gnum_div(width, gnum_int(GRAPH_X_STEPS_SPLIT)));
    const BcdNumber height = gnum_clean(gnum_sub(w.value[VWIN_YMAX], w.value[VWIN_YMIN]));
    // A flat window, such as Y from 3 to 3, gives a zero dot height and is refused before anything
    // is stored.
    if (gnum_is_zero(gnum_clean(gnum_div(height, gnum_int(GRAPH_Y_STEPS))))) {
        return CALC_ERR_RANGE;
    }
    if (graph_vwin_check(w) != 0) return CALC_ERR_RANGE;
    const bool dual = graph_context_kind(ctx) == GRAPH_KIND_DUAL;
    // Comes after the checks, so a refused window leaves PREVWIN alone, and before the write that
    // replaces the window being kept.
    if (graph_prevwin_store(dual ? 1 : 0) != 0) return CALC_ERR_MEMORY;
    return dual ? graph_vwinr_write(w) : graph_vwin_write(w);
}

int graph_zoom_auto(GraphContext& ctx) {
    const bool dual = graph_context_kind(ctx) == GRAPH_KIND_DUAL;
    VWindow w{};
    if ((dual ? graph_vwinr_read(w) : graph_vwin_read(w)) != 0) return CALC_ERR_MEMORY;
    ctx.screen_flags |= GRAPH_SCREEN_MEASURING;
    const int code = graph_draw_all_funcs(ctx);
    // Cleared before the code is tested, so a failed pass does not leave later drawing in
    // measuring mode.
    ctx.screen_flags &= ~GRAPH_SCREEN_MEASURING;
    if (code != 0) return code;
    const GraphView& v = ctx.view;
    fit_axis(w.value[VWIN_XMIN], w.value[VWIN_XMAX], v.ext_xmin, v.ext_xmax);
    fit_axis(w.value[VWIN_YMIN], w.value[VWIN_YMAX], v.ext_ymin, v.ext_ymax);
    return graph_zoom_store(ctx, w);
}

int graph_zoom_command(GraphContext& ctx, int32_t command) {
    fkey_back_to_level_root();
    if (command == GRAPH_ZOOM_FACTOR) {
        (void)popup_zoom_factor();
        return ZOOM_NOTHING;
    }
    graph_boxzoom_delete();
    VWindow w{};
    switch (command) {
        case GRAPH_ZOOM_ORIGINAL:
            if (graph_origvwin_read(w) != 0) return ZOOM_NOTHING;
            break;
        case GRAPH_ZOOM_PREVIOUS:
            // Read before graph_zoom_store puts the current window in PREVWIN, so repeating
            // PREVIOUS switches between two windows.
            if (graph_prevwin_read(w) != 0) return ZOOM_NOTHING;  // no zoom before
            break;
        default:
            return ZOOM_NOTHING;
    }
    const int code = graph_zoom_store(ctx, w);
    if (code == 0) return 0;
    graph_boxzoom_delete();
    err_raise(code);
    return ZOOM_NOTHING;
}
