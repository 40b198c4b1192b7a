// The Y=f(x) overlay, the V-Window of a graph and the list sub-names.
#include "apps/datalogger/screens/dlog_overlay.h"

#include <cstring>

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_readouts.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/sgraph/gfunc_stat_overlay.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"

namespace {

constexpr uint8_t kRadians = 1;
constexpr int32_t kLastColumn = 383;
constexpr int32_t kSlot8Right = 383;

GraphFuncTable function_table;

int shown(const DlogSetupRecord& setup, const DlogAnalysisState& state) {
    (void)setup;
    // An index outside 0..DLOG_GRAPHS - 1 is answered with graph 0, so the caller can index
    // headers.graph and setup.graph_source without a test of its own.
    return state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS ? state.current_graph : 0;
}

}  // namespace

// The engine draws into the shared graph plane, not into layer; the plane is then read as a layer
// and merged, so that samples already in layer survive wherever no function passes.
int dlog_draw_functions(DlogLayer& layer) {
    const SetupOverride radians(&SystemState::angle_unit, kRadians);
    GraphContext ctx{};
    ctx.plane = graph_planes;
    ctx.funcs = &function_table;
    ctx.profile = &kDlogGraphProfile;
    graph_settings_load(ctx);
    const int view = graph_view_setup(ctx, 1);
    if (view != 0) return view;
    (void)graph_func_table_load(ctx, GFUNC_SELECT_STAT);
    const int screen = graph_screen_setup(ctx);
    if (screen != 0) return screen;
    // 0xFF makes each pixel transparent, so that only what the engine draws next reaches the layer
    // in the merge below.
    std::memset(graph_planes, 0xFF, GRAPH_PLANE_BYTES);
    const int drawn = graph_draw_all_funcs(ctx);
    // The merge comes before the result is looked at: whatever was drawn up to an error still goes
    // into layer.
    dlog_layer_overlay(layer, *reinterpret_cast<const DlogLayer*>(graph_planes));
    return drawn;
}

// The context points at the shared graph_planes, so a later call here or of dlog_draw_functions
// overwrites its picture. No function table is attached.
bool dlog_stat_graph_context(GraphContext& ctx, uint8_t fill) {
    std::memset(graph_planes, fill, GRAPH_PLANE_BYTES);
    ctx.plane = graph_planes;
    ctx.profile = &kDlogGraphProfile;
    graph_settings_load(ctx);
    if (const int code = graph_view_setup(ctx, 1)) {
        (void)err_raise(code);
        return false;
    }
    ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
    return true;
}

// Runs in three stages that must keep their order: VWIN is written from the graph, the function
// list runs, then the chosen functions are drawn over the stored window.
int dlog_function_overlay(DlogAnalysisState& state, const DlogSetupRecord& setup,
                          const DlogHeaders& headers, DlogLayer& layer) {
    // With DLOG_ENTRY_FUNCTION_ONLY no graph sets the scales, and VWIN is used as it stands.
    // Otherwise a failed derivation ends here without a further message, as it has shown its own.
    if (state.entry != DLOG_ENTRY_FUNCTION_ONLY &&
        dlog_vwin_from_graph(setup, headers, state, 0) != 1)
        return -1;
    const SetupOverride radians(&SystemState::angle_unit, kRadians);
    VWindow v{};
    // The window is read back and checked before the list opens, because in the function-only
    // entry nothing here has written it.
    if (graph_vwin_read(v) != 0 || graph_vwin_check(v) != 0) {
        (void)err_raise(CALC_ERR_INVALID_SETTING);
        return -2;
    }
    dlog_status_bar_setup(0, 0, 1);
    fkey_set_bar_hidden(0);
    int changed = 0;
    const int32_t r = gfunc_stat_overlay_list(kDlogGraphProfile, changed);
    int result = -1;
    // Only 0 from the list leads to drawing. The codes -11, -2 and -1 go to the caller unchanged,
    // and a code not named here becomes -1, as does a drawing error.
    if (r == 0) {
        const int code = dlog_draw_functions(layer);
        result = code == 0 ? 0 : -1;
        if (code != 0) (void)err_raise(code);
    } else if (r == -11 || r == -2 || r == -1) {
        result = r;
    }
    dlog_status_bar_setup(0, 0, 1);
    return result;
}

int dlog_vwin_from_graph(const DlogSetupRecord& setup, const DlogHeaders& headers,
                         DlogAnalysisState& state, int shift) {
    const int g = shown(setup, state);
    const DlogSampleHeader& h = headers.graph[g];
    // The fields not set further down keep what VWIN held, or the preset's values when it could
    // not be read.
    if (graph_vwin_read(state.view) != 0) graph_vwin_preset(state.view, 304);
    BcdNumber xmin{};
    BcdNumber xmax{};
    BcdNumber xdot{};
    if (dlog_is_slot8(h)) {
        BcdNumber lo{};
        BcdNumber hi{};
        int equal = 0;
        if (dlog_range_read(equal, lo, setup.graph_source[g], hi) == 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return 0;
        }
        if (dlog_pixel_time(xdot, h, setup.graph_source[g], DLOG_SCALE_LEFT, kSlot8Right) != 0) {
            (void)err_box(CALC_ERR_MEMORY, 1);
            return 0;
        }
        // The lowest x value belongs to column DLOG_SCALE_LEFT, so column 0 lies that many pixel
        // steps below it.
        xmin = gnum_sub(lo, gnum_mul(gnum_int(DLOG_SCALE_LEFT), xdot));
        xmax = hi;
    } else {
        int code = dlog_column_time(setup, g, 0, xmin, h, 0);
        if (code == 0) code = dlog_column_time(setup, g, kLastColumn, xmax, h, 0);
        if (code != 0) {
            (void)err_raise(code);
            return 0;
        }
        xdot = gnum_div(gnum_sub(xmax, xmin), gnum_int(382));
    }
    // A shift moves both ends by three dots and keeps the width: with xdot 0.5 the window moves up
    // by 1.5.
    if (shift != 0) {
        const BcdNumber d = gnum_mul(gnum_int(3), xdot);
        xmin = gnum_add(xmin, d);
        xmax = gnum_add(xmax, d);
    }
    // The inverse of the row formula used for plotting, for the bottom row 191, where 192 - 191 =
    // 1. With offset -99, shift 0 and a scale of twice DLOG_SCALE_UNIT the raw value is 100 / 2 =
    // 50. The product is taken in 64 bits, and the scale must not be 0.
    const int32_t raw =
        static_cast<int32_t>(int64_t{1 - dlog_yoffset(setup, g) - dlog_yshift(setup)} *
                             DLOG_SCALE_UNIT / dlog_yscale(setup, g));
    BcdNumber ymin{};
    dlog_raw_to_value(raw, h, ymin);
    BcdNumber ymax{};
    const int code = dlog_row_value(setup, g, ymax, 0, h);
    // ymin reports its failure inside the number itself, ymax through code; code goes first when
    // both failed.
    if (code != 0 || number_is_error(ymin)) {
        (void)err_raise(code != 0 ? code : gnum_error_code(ymin));
        return 0;
    }
    state.view.value[VWIN_XMIN] = xmin;
    state.view.value[VWIN_XMAX] = xmax;
    state.view.value[VWIN_XSCL] = gnum_int(1);
    state.view.value[VWIN_XDOT] = xdot;
    state.view.value[VWIN_YMIN] = ymin;
    state.view.value[VWIN_YMAX] = ymax;
    state.view.value[VWIN_YSCL] = gnum_int(1);
    // state.view already holds the new window at this point, also when the write fails and 0 is
    // returned.
    if (graph_vwin_write(state.view) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return 0;
    }
    return 1;
}

void dlog_list_subnames(const DlogHeaders& headers, int graph, int x_list, int y_list) {
    const DlogSampleHeader& h = headers.graph[graph >= 0 && graph < DLOG_GRAPHS ? graph : 0];
    constexpr int kFile = ITEM_LIST_CODE_CURRENT_FILE;
    if (h.channel == DLOG_CHANNEL_FFT) {
        (void)item_list_subname_set(kFile, x_list, reinterpret_cast<const uint8_t*>("HZ"));
        (void)item_list_subname_set(kFile, y_list, reinterpret_cast<const uint8_t*>("FFT"));
        return;
    }
    (void)item_list_subname_set(kFile, x_list, reinterpret_cast<const uint8_t*>("TIME"));
    // Up to eight bytes of the sensor's name, a two-byte character only when it fits whole.
    uint8_t name[9] = {};
    // n counts bytes, not characters. The array has nine bytes and at most eight are filled, so
    // the closing zero is always there.
    int n = 0;
    for (const char* p = h.sensor_name; *p != 0 && n < 8;) {
        const auto c = static_cast<uint8_t>(*p);
        // These byte values open a two-byte character. One that stands last in the name is taken
        // as a single byte, so that p does not step over the closing zero.
        const bool two = c == 0x7F || (c >= 0xE5 && c <= 0xE7) || c == 0xF7 || c == 0xF9;
        const int width = two && p[1] != 0 ? 2 : 1;
        // After seven single bytes a two-byte character would make nine, so the copy stops at
        // seven instead of splitting it.
        if (n + width > 8) break;
        for (int i = 0; i < width; ++i) name[n++] = static_cast<uint8_t>(p[i]);
        p += width;
    }
    (void)item_list_subname_set(kFile, y_list, name);
}
