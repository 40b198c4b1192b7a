// Settings, view and screen set-up of a graph context.
#include "engines/graph/engine/graph_view.h"

#include "engines/graph/engine/graph_axes.h"

#include <cstring>

#include "base/system_state.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/screen/graph_background.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"

// The profile's default axis line names its style by number (the profile comes before the styles).
static_assert(GraphProfile{}.axis_style == GRAPH_STYLE_THIN);

namespace {

// How many leading screen-state words graph_settings_load sets to 1; it leaves the later ones as
// they were.
constexpr int SCREEN_STATE_SET = 4;
// The precision test: bounds whose difference lies beyond the twelfth digit cannot be drawn.
constexpr int32_t PRECISION_DIGITS = 12;
constexpr uint8_t PICTPLOT_DIVIDER_COLOUR = 5;

// Columns first..last of a plane made transparent.
void clear_columns(uint8_t* plane, int32_t first, int32_t last) {
    // A byte holds two pixels, so first must be even and last odd: columns 2..5 clear two bytes
    // from byte 1. An odd first would also wipe its left neighbour. 0xFF puts the transparent code
    // 15 into both halves of the byte.
    for (int32_t row = 0; row < GRAPH_PLANE_HEIGHT; ++row) {
        std::memset(plane + row * GRAPH_PLANE_ROW_BYTES + first / 2, 0xFF,
                    static_cast<size_t>((last - first + 1) / 2));
    }
}

// The even column sits in the high half of the byte, the odd one in the low half. Writing colour 5
// over 0xFF gives 0x5F at column 4 and 0xF5 at column 5. The colour must be 0..15, or at an odd
// column it would spill into the neighbour.
void set_plane_pixel(uint8_t* plane, int32_t row, int32_t column, uint8_t colour) {
    uint8_t& b = plane[row * GRAPH_PLANE_ROW_BYTES + column / 2];
    b = (column & 1) == 0 ? static_cast<uint8_t>((b & 0x0F) | colour << 4)
                          : static_cast<uint8_t>((b & 0xF0) | colour);
}

// A negative scale becomes positive in the context and, when it is in range, in the record.
int positive_scale(BcdNumber& scale, int index, int which) {
    if (!gnum_is_negative(scale)) return 0;
    scale = gnum_abs(scale);
    // The context already holds the positive scale here, so a value out of range counts as success
    // and the record keeps its old sign.
    if (!gnum_in_range(scale)) return 0;
    graph_prevwin_delete();
    return graph_named_vwin_write(which ? "VWIN" : "VWINR", scale, index, which);
}

}  // namespace

// The graph kind depends on the profile, so graph_profile(ctx) must already answer the right
// application when this runs.
void graph_settings_load(GraphContext& ctx) {
    const uint8_t unit = system_state.angle_unit;
    uint8_t mode = static_cast<uint8_t>(unit & GRAPH_MODE_ANGLE_MASK);
    // The setup bytes share no common polarity: some set their bit on 1, some on 0, and some on
    // any value but 1. Check each byte by itself before changing a test.
    if (system_state.draw_type == 1) mode |= GRAPH_MODE_PLOT;
    if (system_state.func_label != 1) mode |= 1 << GRAPH_MODE_LABEL_SHIFT;
    if (system_state.derivative_display == 0) mode |= GRAPH_MODE_DERIV_COLS;
    mode |= static_cast<uint8_t>(graph_kind_setting(graph_profile(ctx)) << GRAPH_MODE_KIND_SHIFT);
    ctx.mode = mode;

    uint8_t settings = 0;
    if (system_state.coord_display != 1) settings |= GRAPH_SET_DERIVATIVE;
    if (system_state.label == 0) settings |= GRAPH_SET_LABEL;
    if (system_state.simul_graph == 0) settings |= GRAPH_SET_SIMUL;
    if (system_state.dyna_locus == 0) settings |= GRAPH_SET_LOCUS;
    if (system_state.fast_dyna == 1) settings |= GRAPH_SET_FAST_DYNA;
    ctx.settings = settings;

    static constexpr uint8_t sketch_styles[5] = {GRAPH_STYLE_NORMAL, GRAPH_STYLE_THICK,
                                                 GRAPH_STYLE_BROKEN, GRAPH_STYLE_DOT,
                                                 GRAPH_STYLE_THIN};
    const uint8_t style = system_state.sketch_line;
    // The range test also keeps the index inside the five entries; a byte of 7 falls back to the
    // normal style.
    ctx.sketch_style = style >= 1 && style <= 4 ? sketch_styles[style] : sketch_styles[0];
    ctx.sketch_colour = static_cast<uint8_t>(graph_colour_setting());
    // graph_view_setup just adds the reversed bits and does not take them out, so they must start
    // cleared here. A caller that wants a split screen has to set its split bits after this call.
    ctx.screen_flags = 0;
    ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    for (int i = 0; i < SCREEN_STATE_SET; ++i) ctx.screen_state[i] = 1;
}

int graph_kind_setting(const GraphProfile& profile) {
    // With the table beside the graph, the graph's own dual-screen byte is not consulted.
    if (profile.table_beside_graph) {
        return system_state.table_dual_screen == 0 ? GRAPH_KIND_TABLE_GRAPH : GRAPH_KIND_SINGLE;
    }
    switch (system_state.graph_dual_screen) {
        case 0:
            return GRAPH_KIND_DUAL;
        case 1:
            return GRAPH_KIND_GRAPH_TABLE;
        case 2:
            return GRAPH_KIND_TABLE_GRAPH;
        default:
            return GRAPH_KIND_SINGLE;
    }
}

int graph_view_setup(GraphContext& ctx, int which) {
    VWindow r{};
    if ((which ? graph_vwin_read(r) : graph_vwinr_read(r)) != 0) {
        graph_vwin_preset(r, GRAPH_VWIN_PRESET_INITIAL);
        if (graph_vwin_store_t_default(r, which) != 0) return CALC_ERR_MEMORY;
        // The context is filled from the record as read back, so a preset that was stored but
        // cannot be read also ends as a memory error.
        if ((which ? graph_vwin_read(r) : graph_vwinr_read(r)) != 0) return CALC_ERR_MEMORY;
    }
    GraphView& v = ctx.view;
    v.xmin = r.value[VWIN_XMIN];
    v.xmax = r.value[VWIN_XMAX];
    v.xscl = r.value[VWIN_XSCL];
    v.xdot = r.value[VWIN_XDOT];
    v.ymin = r.value[VWIN_YMIN];
    v.ymax = r.value[VWIN_YMAX];
    v.yscl = r.value[VWIN_YSCL];
    v.xdot_half = r.value[VWIN_XDOT_HALF];
    v.tmin = v.tmin_dom = r.value[VWIN_TMIN];
    v.tmax = v.tmax_dom = r.value[VWIN_TMAX];
    v.tpitch = r.value[VWIN_TPITCH];
    // Ydot is derived here while Xdot comes from the record. It keeps the sign of the range: Ymin
    // 3 and Ymax -3 give a negative Ydot.
    v.ydot = gnum_clean(gnum_div(gnum_clean(gnum_sub(v.ymax, v.ymin)), gnum_int(GRAPH_Y_STEPS)));

    // These tests come before the sign corrections below, so a view refused here has no corrected
    // scale or pitch written to its record.
    if (gnum_is_zero(v.xdot) || gnum_is_zero(v.xdot_half) || gnum_is_zero(v.ydot) ||
        gnum_is_zero(v.tpitch) || gnum_eq(v.xmax, v.xmin) || gnum_eq(v.ymax, v.ymin)) {
        return CALC_ERR_INVALID_SETTING;
    }
    int code = positive_scale(v.xscl, VWIN_XSCL, which);
    if (code == 0) code = positive_scale(v.yscl, VWIN_YSCL, which);
    if (code != 0) return code;
    if (gnum_lt(v.xmax, v.xmin)) ctx.screen_flags |= GRAPH_SCREEN_X_REVERSED;
    if (gnum_lt(v.ymax, v.ymin)) ctx.screen_flags |= GRAPH_SCREEN_Y_REVERSED;

    // The pitch must point from Tmin to Tmax. Tmin 0, Tmax 360 and pitch -5 disagree, so the pitch
    // becomes 5; Tmin 6, Tmax 0 and pitch 1 give -1. Equal bounds count as rising.
    const bool falling = gnum_lt(v.tmax, v.tmin);
    const bool negative = gnum_is_negative(v.tpitch);
    if (falling != negative) {
        v.tpitch = gnum_negate(v.tpitch);
        if (gnum_in_range(v.tpitch) && !gnum_is_zero(v.tpitch)) {
            graph_prevwin_delete();
            code = graph_named_vwin_write(which ? "VWIN" : "VWINR", v.tpitch, VWIN_TPITCH, which);
            if (code != 0) return code;
        }
    }

    const int32_t e_ymax = gnum_exponent(v.ymax);
    const int32_t e_ymin = gnum_exponent(v.ymin);
    const int32_t e_dy = gnum_exponent(gnum_sub(v.ymax, v.ymin));
    // Both bounds must lie twelve or more powers of ten above their difference. 1.000000000001 and
    // 1 differ by 1E-12 and are refused; 1 and 0.999999999999 pass, because the smaller bound's
    // exponent is -1 and its distance is 11.
    if (e_ymax - e_dy >= PRECISION_DIGITS && e_ymin - e_dy >= PRECISION_DIGITS) {
        return CALC_ERR_INVALID_SETTING;
    }
    const int32_t e_dx = gnum_exponent(gnum_sub(v.xmax, v.xmin));
    // The same rule as for Y, written the other way round: one bound that is close enough to the
    // difference accepts the view.
    if (gnum_exponent(v.xmax) - e_dx < PRECISION_DIGITS ||
        gnum_exponent(v.xmin) - e_dx < PRECISION_DIGITS) {
        return 0;
    }
    return CALC_ERR_INVALID_SETTING;
}

// Reads the split bits from ctx.screen_flags, so they must be set before the call. The order
// inside is clear, load the background, then draw grid and axes, so that the clearing cannot erase
// them.
int graph_screen_setup(GraphContext& ctx) {
    const GraphProfile& profile = graph_profile(ctx);
    const bool logger = profile.data_logger;
    // The data logger draws no background unless the statistical graph lies over the graphs;
    // its graph conditions are not kept yet, so it never does.
    const bool skip_background = logger;
    const uint32_t flags = ctx.screen_flags;
    const bool split = (flags & GRAPH_SCREEN_SPLIT) != 0;
    const bool right = (flags & GRAPH_SCREEN_RIGHT_HALF) != 0;
    if (graph_context_kind(ctx) == GRAPH_KIND_DUAL && split && !right) graph_boxzoom_delete();

    uint8_t* first = ctx.plane;
    // The second plane follows directly on the first, so the buffer behind ctx.plane must hold at
    // least two planes.
    uint8_t* second = ctx.plane + GRAPH_PLANE_BYTES;
    // Sampled before the loader runs below, so it tells whether an earlier screen left a picture,
    // not whether this one will have one.
    const bool background = (graph_background.flags & GRAPH_BG_PRESENT) != 0;
    if (!split) {
        std::memset(first, 0xFF, GRAPH_PLANE_BYTES);
        if (!logger) std::memset(second, 0xFF, GRAPH_PLANE_BYTES);
        if (background) std::memset(graph_background_plane, 0xFF, GRAPH_PLANE_BYTES);
    } else if (right) {
        // A split screen clears just the half being set up, so the graph in the other half
        // survives and the halves can be prepared one after the other.
        clear_columns(first, GRAPH_SPLIT_SHIFT, GRAPH_PLANE_WIDTH - 1);
        clear_columns(second, GRAPH_SPLIT_SHIFT, GRAPH_PLANE_WIDTH - 1);
        if (profile.picture_in_second_plane) {
            for (int32_t row = GRAPH_FIRST_ROW; row <= GRAPH_LAST_ROW; ++row) {
                // Drawn after the clearing, which covers this same column.
                set_plane_pixel(first, row, GRAPH_SPLIT_SHIFT, PICTPLOT_DIVIDER_COLOUR);
            }
        }
    } else {
        clear_columns(first, 0, GRAPH_SPLIT_SHIFT - 1);
        clear_columns(second, 0, GRAPH_SPLIT_SHIFT - 1);
    }

    if (split) {
        // A split screen shows no background picture in either half.
        graph_background.flags &= ~GRAPH_BG_PRESENT;
    } else {
        const int code =
            graph_background_load(skip_background || profile.picture_in_second_plane ? 1 : 0);
        if (code != 0) return code;
    }
    if (logger) return 0;
    return graph_draw_axes_grid(ctx, graph_grid_setting(), graph_axes_setting(), ctx.screen_flags);
}

int graph_background_load(int skip) {
    if (skip != 0) {
        graph_background.flags &= ~GRAPH_BG_PRESENT;
        return 0;
    }
    const uint8_t number = system_state.background_picture;
    if (number == 0) {
        // Resets the whole record, number included, so that no earlier picture can match the
        // number test below.
        graph_background = GraphBackground{};
        return 0;
    }
    if (graph_background.number == number && (graph_background.flags & GRAPH_BG_OWN_VWIN) != 0) {
        return 0;
    }
    // Reading the picture file belongs to the picture module (graph_background.h).
    graph_background.flags &= ~GRAPH_BG_PRESENT;
    return graph_background_read(number);
}

int graph_axes_setting() {
    // Setup bytes other than 1 and 3 count as axes on.
    switch (system_state.axes) {
        case 1:
            return 1;
        case 3:
            return 2;
        default:
            return 0;
    }
}

int graph_grid_setting() {
    // Byte 0 means dots here, whereas in the axes setting 0 falls to the default.
    switch (system_state.grid) {
        case 0:
            return 1;
        case 3:
            return 2;
        default:
            return 0;
    }
}

int graph_colour_setting() {
    const uint8_t colour = system_state.sketch_colour;
    return colour >= 1 && colour <= 7 ? colour : 0;
}

void pictplot_setup_colour_set(int colour) {
    // The range is tested on the full int before the cast: 259 stores 0, where a cast first would
    // have stored 3.
    system_state.sketch_colour = colour >= 1 && colour <= 7 ? static_cast<uint8_t>(colour) : 0;
}
