// The graph screen's entry, its drawing for a graph kind, the redraw and the key loop.
#include "engines/graph/screen/graph_screen.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_points.h"
#include "engines/graph/engine/graph_scroll.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_table_prep.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/graph_app.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_colour_edit.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_coordval.h"
#include "engines/graph/screen/graph_modify.h"
#include "engines/graph/screen/graph_pan.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/graph/screen/graph_sketch.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/graph/screen/gsolve_run.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/gtable_screen.h"
#include "engines/graph/table/recur_graph.h"
#include "eval/clip_text.h"
#include "storage/clip.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

// The planes hold the drawing that GRPMODE names only after a drawing on them; an application
// that takes the planes anew clears this, so that a kept GRPMODE draws again.
bool planes_hold_drawing = false;

// The function table of the running screen (one screen at a time).
GraphFuncTable screen_table;

constexpr KeyMask GRAPH_KEY_MASK = 198;
constexpr int32_t OPTN_FAMILY_GRAPH = 22;
constexpr int32_t OPTN_FAMILY_GRAPH_PICTURE = 21;
constexpr int32_t OPTN_FAMILY_GRAPH_BACKGROUND = 18;
constexpr int32_t OPTN_FAMILY_GRAPH_NO_FADE = 28;
constexpr int32_t OPTN_FAMILY_DUAL = 7;
constexpr int32_t OPTN_FAMILY_GRAPH_TABLE = 10;
constexpr int32_t OPTN_FAMILY_TABLE_GRAPH = 12;
constexpr int32_t SHIFT_FAMILY_GRAPH = 4;
constexpr int32_t SHIFT_FAMILY_TABLE_GRAPH = 3;
constexpr int32_t CMD_SKETCH_REPLAY = 370;
constexpr int32_t CMD_PASTE_GRAPH = 377;
constexpr uint16_t PASTED_TYPE = 260;  // a Y= graph recorded as a drawing command
constexpr int32_t CMD_TO_CONNECT = 350;
constexpr int32_t CMD_TO_PLOT = 351;
constexpr int32_t KEY_CHAR_PLUS = 0x89;
constexpr int32_t KEY_CHAR_MINUS = 0x99;
constexpr int32_t CMD_TRACE_TABLE = 303;

bool in_table_or_recursion(const GraphContext& ctx) {
    return graph_profile(ctx).table_beside_graph;
}

bool in_program(const GraphContext& ctx) {
    return graph_profile(ctx).program_screen;
}

int fail(int code) {
    graph_cursor_hide();
    err_raise(code);
    return GRAPH_ERROR_SHOWN;
}

int ac_result(const GraphContext& ctx) {
    const int kind = graph_context_kind(ctx);
    if (kind == GRAPH_KIND_GRAPH_TABLE) return GRAPH_APP_TABLE_MENU;
    if (kind == GRAPH_KIND_TABLE_GRAPH) return GRAPH_APP_TABLE;
    return in_table_or_recursion(ctx) && kind == GRAPH_KIND_SINGLE ? GRAPH_APP_TABLE : GRAPH_AC;
}

int exit_result(const GraphContext& ctx) {
    return in_table_or_recursion(ctx) && graph_context_kind(ctx) == GRAPH_KIND_SINGLE
               ? GRAPH_APP_TABLE
               : GRAPH_EXIT;
}

}  // namespace

int graph_vwindow_screen(const GraphContext& ctx) {
    disp_fill_content(7);
    const int kind = graph_context_kind(ctx);
    const int type = kind == GRAPH_KIND_SINGLE ? VWIN_SCREEN_NORMAL
                     : kind == GRAPH_KIND_DUAL ? VWIN_SCREEN_LEFT
                                               : VWIN_SCREEN_SPLIT;
    if (vwin_screen(type) != 0) return 0;
    graph_work_reset();
    return 1;
}

int graph_setup_screen(const GraphContext& ctx) {
    const GraphProfile& profile = graph_profile(ctx);
    if (!profile.graph_screen_setup) return 0;
    int changed = 0;
    (void)setup_app_screen(profile.setup_folder, &changed);
    if (changed == 0) return 0;
    graph_work_reset();
    if (profile.setup_change_drops_table) graph_table_delete();
    return 1;
}

namespace {

int key_loop(int first_key, GraphContext& ctx);

int run_with_menus(GraphContext& ctx, int first_key, int32_t optn, int32_t shift) {
    return graph_run_with_menus(ctx, first_key, optn, shift, nullptr, 0);
}

// The menus of the screen kind: the dual screen's, the graph beside the table's, the table
// beside a graph's, the table graph's or the single graph's.
int run_screen_menus(GraphContext& ctx, int first_key) {
    switch (graph_context_kind(ctx)) {
        case GRAPH_KIND_DUAL:
            return run_with_menus(ctx, first_key, OPTN_FAMILY_DUAL, SHIFT_FAMILY_GRAPH);
        case GRAPH_KIND_GRAPH_TABLE:
            return run_with_menus(ctx, first_key, OPTN_FAMILY_GRAPH_TABLE, SHIFT_FAMILY_GRAPH);
        case GRAPH_KIND_TABLE_GRAPH:
            return run_with_menus(ctx, first_key, OPTN_FAMILY_TABLE_GRAPH,
                                  SHIFT_FAMILY_TABLE_GRAPH);
        default:
            break;
    }
    // The brightness item needs the setup's picture loaded and of the kind that fades.
    const bool fading = graph_background_fades();
    const uint8_t mode = graph_grpmode_read();
    if (mode == GRPMODE_TABLE_PLOT || mode == GRPMODE_TABLE_CONNECT) {
        return run_with_menus(ctx, first_key,
                              fading ? OPTN_FAMILY_GRAPH_PICTURE : OPTN_FAMILY_GRAPH,
                              SHIFT_FAMILY_TABLE_GRAPH);
    }
    const int32_t optn = system_state.background_picture == 0 ? OPTN_FAMILY_GRAPH
                         : fading                             ? OPTN_FAMILY_GRAPH_BACKGROUND
                                                              : OPTN_FAMILY_GRAPH_NO_FADE;
    return run_with_menus(ctx, first_key, optn, SHIFT_FAMILY_GRAPH);
}

// The table beside the graph: the graph on the left half.
bool beside_table(const GraphContext& ctx) {
    const int kind = graph_context_kind(ctx);
    return kind == GRAPH_KIND_GRAPH_TABLE || kind == GRAPH_KIND_TABLE_GRAPH;
}

// Split-screen flags of one half of the dual screen.
void use_half(GraphContext& ctx, bool right) {
    ctx.screen_flags &= ~(GRAPH_SCREEN_SPLIT | GRAPH_SCREEN_RIGHT_HALF);
    ctx.screen_flags |= GRAPH_SCREEN_SPLIT | (right ? GRAPH_SCREEN_RIGHT_HALF : 0);
}

// One half of the dual screen: its view ("VWIN" left, "VWINR" right), its cleared half of the
// planes with axes and grid, and the functions selected for it. 0 or the error.
int draw_half(GraphContext& ctx, bool right) {
    use_half(ctx, right);
    int code = graph_view_setup(ctx, right ? 0 : 1);
    if (code == 0) code = graph_screen_setup(ctx);
    if (code != 0) return code;
    (void)graph_func_table_load(ctx, right ? GFUNC_SELECT_RIGHT : GFUNC_SELECT_GRAPH);
    return graph_draw_all_funcs(ctx);
}

// Back to the left half's view and functions (what trace and the stored points use).
void left_half_again(GraphContext& ctx) {
    use_half(ctx, false);
    (void)graph_view_setup(ctx, 1);
    (void)graph_func_table_load(ctx, GFUNC_SELECT_GRAPH);
}

// Graph kind 2: the Graph-selected functions of the default type on the left half, the table
// that trace fills (TRACE, EXE adds the cursor's x) on the right. A table begun for other
// functions is dropped.
int draw_beside_table(GraphContext& ctx, int first_key) {
    ctx.screen_flags |= GRAPH_SCREEN_SPLIT;
    if (graph_func_table_load(ctx, GFUNC_SELECT_GRAPH) == 0) {
        // Selected graphs of another type than the table's cannot stand beside it.
        for (int k = 1; k <= GFUNC_COUNT; ++k) {
            const uint16_t type = gfunc_type_read(k);
            if (gfunc_flag_test(k, GFUNC_SELECT_GRAPH) != 0 &&
                (type & (GRAPH_F_OF_X | GRAPH_F_OF_Y | GRAPH_F_INEQUALITY)) != 0) {
                return fail(CALC_ERR_INVALID_GRAPH_TYPE);
            }
        }
        return fail(CALC_ERR_NO_ITEM_SELECTED);
    }
    int prepared = 0;
    const int code = graph_func_table_prepare(ctx, prepared);
    if (code != 0) return fail(code);
    const int n = graph_func_table_count(*ctx.funcs);
    for (int i = 0; i < n; ++i) {
        if ((ctx.funcs->entries[i].flags & (GRAPH_F_NATIVE | GRAPH_F_LIST | GRAPH_F_DOMAIN)) != 0) {
            return fail(CALC_ERR_INVALID_GRAPH_TYPE);
        }
    }
    int rows = 0;
    int columns = 0;
    gtable_size(ctx, rows, columns);
    if (rows > 0 && columns != 1 + n * gtable_columns_per_func(
                                           ctx.funcs->entries[0].flags,
                                           (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0 ? 1 : 0)) {
        graph_table_delete();
    }
    if (graph_grpmode_write(GRPMODE_GRAPH_APP) != 0) return fail(CALC_ERR_MEMORY);
    const int drawn = graph_draw_start(ctx, 1);
    if (drawn != 0) return drawn;
    return run_screen_menus(ctx, first_key);
}

int graph_draw_functions(GraphContext& ctx, int first_key) {
    const bool modify = ctx.screen_state[GRAPH_STATE_MODIFY] == 1;
    if (!modify && graph_grpmode_read() == GRPMODE_GRAPH_APP && planes_hold_drawing) {
        return GRAPH_APP_RESUME;
    }
    const bool dual = graph_context_kind(ctx) == GRAPH_KIND_DUAL;
    if (dual) {
        // The right-hand window must be drawable before anything is drawn.
        GraphContext right = ctx;
        const int code = graph_view_setup(right, 0);
        if (code != 0) return fail(code);
    }
    graph_plot_delete();
    ctx.screen_flags &= ~(GRAPH_SCREEN_SPLIT | GRAPH_SCREEN_RIGHT_HALF);
    if (graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE) return draw_beside_table(ctx, first_key);
    if (graph_context_kind(ctx) == GRAPH_KIND_TABLE_GRAPH) {
        // The table of the Table-selected functions on the right, their graphs on the left.
        ctx.screen_flags |= GRAPH_SCREEN_SPLIT;
        if (gtable_functions_load(ctx) == 0) return fail(CALC_ERR_NO_ITEM_SELECTED);
        const int code = gtable_compute(ctx);
        if (code != 0) return fail(code);
        if (graph_grpmode_write(GRPMODE_GRAPH_APP) != 0) return fail(CALC_ERR_MEMORY);
        const int drawn = graph_draw_start(ctx, 1);
        if (drawn != 0) return drawn;
        return run_screen_menus(ctx, first_key);
    }
    int loaded = graph_func_table_load(ctx, GFUNC_SELECT_GRAPH);
    if (dual) {
        GraphContext right = ctx;
        loaded += graph_func_table_load(right, GFUNC_SELECT_RIGHT);
        (void)graph_func_table_load(ctx, GFUNC_SELECT_GRAPH);
    }
    // A Graph strip of a notebook (sub-index 0) shows its axes before anything is selected.
    const bool empty_allowed =
        graph_profile(ctx).graph_commands && graph_app_strip_sub_index() == 0;
    if (loaded == 0 && !empty_allowed) return fail(CALC_ERR_NO_ITEM_SELECTED);
    if (graph_grpmode_write(GRPMODE_GRAPH_APP) != 0) return fail(CALC_ERR_MEMORY);
    const int drawn = graph_draw_start(ctx, 0);
    if (drawn != 0) return drawn;
    return run_screen_menus(ctx, first_key);
}

// G-PLT (32) and G-CON (33): the points of the table matrix as plots or joined, full screen.
// The table is computed first when there is none.
int graph_draw_table_plot(GraphContext& ctx, int mode, int first_key) {
    const uint8_t wanted =
        mode == GRAPH_APP_TABLE_PLOT ? GRPMODE_TABLE_PLOT : GRPMODE_TABLE_CONNECT;
    if (graph_grpmode_read() == wanted && planes_hold_drawing) return GRAPH_APP_RESUME;
    graph_coordval_delete();
    ctx.screen_flags &= ~(GRAPH_SCREEN_SPLIT | GRAPH_SCREEN_RIGHT_HALF);
    if (graph_context_kind(ctx) != GRAPH_KIND_SINGLE) ctx.screen_flags |= GRAPH_SCREEN_SPLIT;
    int rows = 0;
    int columns = 0;
    gtable_size(ctx, rows, columns);
    if (rows == 0) {
        if (gtable_functions_load(ctx) == 0) return fail(CALC_ERR_NO_ITEM_SELECTED);
        const int code = gtable_compute(ctx);
        if (code != 0) return fail(code);
    }
    const uint8_t bits =
        mode == GRAPH_APP_TABLE_PLOT ? GRAPH_LOAD_TABLE_PLOT : GRAPH_LOAD_TABLE_CONNECT;
    if (graph_func_table_load(ctx, bits) == 0) return fail(CALC_ERR_NO_ITEM_SELECTED);
    if (graph_grpmode_write(wanted) != 0) return fail(CALC_ERR_MEMORY);
    const int drawn = graph_draw_start(ctx, 0);
    if (drawn != 0) return drawn;
    return run_screen_menus(ctx, first_key);
}

int graph_resume(GraphContext& ctx, int first_key) {
    const uint8_t mode = graph_grpmode_read();
    const bool table_graph = mode == GRPMODE_TABLE_PLOT || mode == GRPMODE_TABLE_CONNECT;
    if ((mode != GRPMODE_GRAPH_APP && !table_graph) || !planes_hold_drawing) {
        return graph_context_kind(ctx) == GRAPH_KIND_TABLE_GRAPH ? GRAPH_APP_TABLE : GRAPH_NOTHING;
    }
    if (beside_table(ctx)) ctx.screen_flags |= GRAPH_SCREEN_SPLIT;
    if (table_graph) {
        (void)graph_func_table_load(
            ctx, mode == GRPMODE_TABLE_PLOT ? GRAPH_LOAD_TABLE_PLOT : GRAPH_LOAD_TABLE_CONNECT);
    } else if (graph_context_kind(ctx) == GRAPH_KIND_TABLE_GRAPH) {
        (void)gtable_functions_load(ctx);
    } else if (graph_context_kind(ctx) == GRAPH_KIND_DUAL) {
        left_half_again(ctx);
    } else {
        (void)graph_func_table_load(ctx, GFUNC_SELECT_GRAPH);
    }
    graph_grppnt_load(screen_table);
    return run_screen_menus(ctx, first_key);
}

// Entry `index` replayed from its point records in its colour, every element (run) of it: true,
// or false when it has no records.
bool recolour(GraphContext& ctx, int index) {
    const GraphFuncEntry& e = ctx.funcs->entries[index];
    if (e.run.count == 0) return false;
    const GraphPointRecord* records = graph_point_store + e.run.first;
    int runs = 0;
    for (uint32_t i = 0; i < e.run.count; ++i) {
        if (!graph_point_is_break(records[i]) && (i == 0 || graph_point_is_break(records[i - 1]))) {
            ++runs;
        }
    }
    for (int element = 1; element <= runs; ++element) {
        if (graph_func_replay(ctx, index, element, e.colour) != 0) return false;
    }
    return true;
}

// FORMAT: the user chooses a drawn graph (without asking when only one qualifies), then its
// style and colour; the screen is drawn again with them.
int format_command(GraphContext& ctx) {
    if (in_program(ctx)) return GRAPH_NOTHING;
    GraphSelection chosen{};
    const int r = graph_select_loop(ctx, chosen, KEY_CTRL_FORMAT, -1, 0);
    if (r != 0) return r;
    const GraphFuncEntry& e = ctx.funcs->entries[chosen.index1];
    // Recorded drawing commands (pasted graphs) keep their style and colour.
    const bool recorded = e.form == GRAPH_FORM_COMMAND ||
                          ((e.flags & GRAPH_F_RECORDED) != 0 && (e.flags & GRAPH_F_TABLE) == 0);
    if (recorded || e.number < 1 || e.number > GFUNC_COUNT) {
        return GRAPH_NOTHING;
    }
    const uint8_t style = e.style;
    if (graph_format_edit(chosen.index1, ctx) != 0) return GRAPH_NOTHING;
    // Only the colour of a drawn graph changed: that graph alone again from its recorded points.
    if (e.style == style && (e.flags & GRAPH_F_INEQUALITY) == 0 &&
        graph_context_kind(ctx) != GRAPH_KIND_DUAL && recolour(ctx, chosen.index1)) {
        return GRAPH_DONE;
    }
    return graph_draw_start(ctx, graph_context_kind(ctx) == GRAPH_KIND_DUAL ? 0 : 1);
}

// An arrow key on the graph screen: the view moves by 36 dots that way (1 dot for the SHIFT
// arrows) and is drawn again (the stored points go). Refused while the planes hold a graph that
// cannot be drawn again, and on a split screen.
int arrow_scroll(GraphContext& ctx, int32_t key) {
    const uint8_t mode = graph_grpmode_read();
    if (mode == GRPMODE_NONE || mode == GRPMODE_PLAIN || mode == GRPMODE_PLOT_WAITING ||
        mode == 23 || mode == 24 || graph_context_kind(ctx) != GRAPH_KIND_SINGLE) {
        return GRAPH_NOTHING;
    }
    const bool fine = key == KEY_CTRL_SHIFT_UP || key == KEY_CTRL_SHIFT_DOWN ||
                      key == KEY_CTRL_SHIFT_LEFT || key == KEY_CTRL_SHIFT_RIGHT;
    graph_coordval_delete();
    if (graph_scroll_view(fine ? 1 : 36, key) != 0) return GRAPH_NOTHING;
    return graph_draw_start(ctx, 1);
}

// Dual screen: the left graphs drawn on the right as well (every Graph-selected function gets
// the right-hand bit, every stored point is marked for both halves).
// 0, or CALC_ERR_MEMORY.
int copy_left_selection() {
    for (int k = 1; k <= GFUNC_COUNT; ++k) {
        if (gfunc_flag_test(k, GFUNC_SELECT_GRAPH) != 0 &&
            gfunc_flag_set(k, 1, GFUNC_SELECT_RIGHT) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    graph_coordval_mark_both();
    return 0;
}

int dual_copy(GraphContext& ctx) {
    if (copy_left_selection() != 0) return fail(CALC_ERR_MEMORY);
    graph_boxzoom_delete();
    return graph_draw_start(ctx, 2);
}

// A zoom key or command; after a new window the screen is drawn in it (the dual screen's right
// half showing the left graphs).
int zoom_command(GraphContext& ctx, int32_t command) {
    const int chosen = graph_zoom_command(ctx, command);
    if (chosen != 0) return chosen;
    if (graph_context_kind(ctx) == GRAPH_KIND_DUAL && graph_dual_right_takes_left() != 0) {
        return fail(CALC_ERR_MEMORY);
    }
    if (command == KEY_CMD_ZOOM_AUTO) ctx.screen_state[4] = 1;
    graph_status_app_text(graph_profile(ctx));
    graph_coordval_delete();
    const int r = graph_draw_start(ctx, 2);
    ctx.screen_state[4] = 0;
    return r;
}

// Dual screen: the halves exchanged (planes, windows, selections and stored points).
int dual_swap(GraphContext& ctx) {
    uint8_t* planes[3] = {ctx.plane, ctx.plane + GRAPH_PLANE_BYTES, graph_background_plane};
    constexpr int32_t HALF_BYTES = GRAPH_PLANE_ROW_BYTES / 2;
    for (uint8_t* plane : planes) {
        for (int32_t row = 0; row < GRAPH_PLANE_HEIGHT; ++row) {
            uint8_t* line = plane + row * GRAPH_PLANE_ROW_BYTES;
            std::swap_ranges(line, line + HALF_BYTES, line + HALF_BYTES);
        }
    }
    // The divider: column 192 in colour 5, column 0 transparent.
    for (int32_t row = GRAPH_FIRST_ROW; row <= GRAPH_LAST_ROW; ++row) {
        uint8_t* line = ctx.plane + row * GRAPH_PLANE_ROW_BYTES;
        line[GRAPH_SPLIT_SHIFT / 2] =
            static_cast<uint8_t>((line[GRAPH_SPLIT_SHIFT / 2] & 0x0F) | 0x50);
        line[0] = static_cast<uint8_t>(line[0] | 0xF0);
    }
    GraphContext probe = ctx;
    (void)graph_view_setup(probe, 0);  // builds a missing right-hand window
    VWindow left{};
    VWindow right{};
    int code = graph_vwin_read(left);
    if (code == 0) code = graph_vwinr_read(right);
    if (code == 0) code = graph_vwin_write(right);
    if (code == 0) code = graph_vwinr_write(left);
    if (code != 0) return fail(code);
    for (int k = 1; k <= GFUNC_COUNT; ++k) {
        const bool left = gfunc_flag_test(k, GFUNC_SELECT_GRAPH) != 0;
        const bool right = gfunc_flag_test(k, GFUNC_SELECT_RIGHT) != 0;
        if (left == right) continue;
        if (gfunc_flag_set(k, right ? 1 : 0, GFUNC_SELECT_GRAPH) != 0 ||
            gfunc_flag_set(k, left ? 1 : 0, GFUNC_SELECT_RIGHT) != 0) {
            return fail(CALC_ERR_MEMORY);
        }
    }
    graph_coordval_swap_sides();
    graph_boxzoom_delete();
    left_half_again(ctx);
    return 0;
}

}  // namespace

// The clipboard's expression as an extra Y= graph: recorded as a drawing command (so that
// redraws keep it) and the screen drawn again. "Y=" in front, leading blanks and a final
// carriage return are left out. -6 when it does not apply (not a single graph screen, no
// clipboard, a text of 256 bytes or more, no room for the record); -11 after an error box.
int graph_paste_function(GraphContext& ctx) {
    if (graph_context_kind(ctx) != GRAPH_KIND_SINGLE) return GRAPH_NOTHING;
    const uint8_t* clip = item_clip_text();
    if (clip == nullptr) return GRAPH_NOTHING;
    const size_t length = std::strlen(reinterpret_cast<const char*>(clip));
    if (length == 0 || length >= 256) return GRAPH_NOTHING;
    uint8_t text[256] = {};
    std::memcpy(text, clip, length);
    const uint8_t* start = text;
    while (*start == ' ') ++start;
    if ((start[0] == 'Y' || start[0] == 'y') && start[1] == '=') start += 2;
    uint8_t expr[256] = {};
    std::strcpy(reinterpret_cast<char*>(expr), reinterpret_cast<const char*>(start));
    const size_t n = std::strlen(reinterpret_cast<const char*>(expr));
    if (n > 0 && expr[n - 1] == 0x0D) expr[n - 1] = 0;
    if (expr[0] == 0) return GRAPH_NOTHING;
    if (graph_func_table_count(*ctx.funcs) >= GRAPH_COMMAND_SLOTS) return GRAPH_DONE;
    const uint8_t colour =
        ctx.sketch_colour != 0 ? ctx.sketch_colour : static_cast<uint8_t>(COLOR_BLUE);
    if (graph_comgraph_record(expr, PASTED_TYPE, GRAPH_STYLE_NORMAL, colour) != 0) {
        return GRAPH_NOTHING;
    }
    (void)graph_func_table_load(ctx, GFUNC_SELECT_GRAPH);
    return graph_draw_start(ctx, 1);
}

bool graph_hidden_name_test() {
    static uint8_t text[GFUNC_TEXT_MAX];
    if (gfunc_expr_copy(GRAPH_HIDDEN_NAME_FUNC, text) != 0) return false;
    return std::strcmp(reinterpret_cast<const char*>(text), "VEVEZEVU") == 0;
}

void graph_planes_reserved() {
    planes_hold_drawing = false;
}

void graph_work_areas_take() {
    std::memset(graph_background_plane, 0, sizeof graph_background_plane);
    graph_background.flags = 0;
    graph_planes_reserved();
}

namespace {

// Frame colours of the box of the last BOX zoom of a dual screen: over the composed screen, and
// over the screen that shares a table.
constexpr uint8_t BOXZOOM_FRAME = 5;
constexpr uint8_t BOXZOOM_FRAME_TABLE_SIDE = 4;

// The box that BOX zoom left in a dual screen ("BOXZOOM"), framed on the display.
void boxzoom_frame_draw(uint8_t colour) {
    int32_t box[4] = {};
    if (graph_boxzoom_read(box) != 0) return;
    graph_screen_frame_box(box[0], box[2], box[1], box[3], colour);
}

// The stored points over the screen: markers, then (not beside the table) labels.
void stored_points_draw(GraphContext& ctx) {
    if (graph_coordval_count() == 0) return;
    static uint8_t marks[GRAPH_PLANE_BYTES];
    std::memset(marks, 0xFF, sizeof marks);
    (void)graph_coordval_markers_draw(ctx, marks);
    graph_plane_to_display(beside_table(ctx) ? GRAPH_SCREEN_SPLIT : 0, marks);
    if (graph_context_kind(ctx) != GRAPH_KIND_GRAPH_TABLE) graph_coordval_labels_draw(ctx);
}

// The table on the right half, without its cursor.
void table_half_draw(GraphContext& ctx) {
    int rows = 0;
    int columns = 0;
    gtable_size(ctx, rows, columns);
    // An emptied table shows its headers over no rows, not the rows it held.
    if (rows > 0 || columns > 0) gtable_draw(ctx, 2);
}

}  // namespace

void graph_redraw(GraphContext& ctx) {
    if (ctx.compose != nullptr) {
        ctx.compose(ctx);
    } else if (beside_table(ctx)) {
        graph_planes_compose_split(
            (ctx.screen_flags & GRAPH_COMPOSE_RIGHT) | graph_compose_flags(ctx), ctx.plane);
    } else {
        graph_planes_compose(graph_compose_flags(ctx), ctx.plane);
        if (graph_context_kind(ctx) == GRAPH_KIND_DUAL) boxzoom_frame_draw(BOXZOOM_FRAME);
    }
    stored_points_draw(ctx);
    if (beside_table(ctx)) table_half_draw(ctx);
    graph_display_flush();
}

void graph_redraw_table_side(GraphContext& ctx) {
    if (ctx.compose != nullptr) {
        ctx.compose(ctx);
    } else if (beside_table(ctx)) {
        // The graph half stays as it is; only the table is drawn again.
        table_half_draw(ctx);
    } else {
        graph_planes_compose(graph_compose_flags(ctx), ctx.plane);
        if (graph_context_kind(ctx) == GRAPH_KIND_DUAL) {
            boxzoom_frame_draw(BOXZOOM_FRAME_TABLE_SIDE);
        }
    }
    stored_points_draw(ctx);
    graph_display_flush();
}

int graph_draw_start(GraphContext& ctx, int part) {
    int code = 0;
    if (graph_context_kind(ctx) == GRAPH_KIND_DUAL) {
        // Both halves (part 0), the left one (1) or the right one (2); part 3 draws into the
        // halves as they are set up.
        if (part == 0 || part == 1) code = draw_half(ctx, false);
        if (code == 0 && (part == 0 || part == 2)) code = draw_half(ctx, true);
        if (code == 0 && part == 3) code = graph_draw_all_funcs(ctx);
        left_half_again(ctx);
    } else {
        // A single graph, or the graph on the left half beside the table.
        if (beside_table(ctx)) {
            ctx.screen_flags = (ctx.screen_flags & ~GRAPH_SCREEN_RIGHT_HALF) | GRAPH_SCREEN_SPLIT;
        }
        code = graph_view_setup(ctx, 1);
        if (code == 0) code = graph_screen_setup(ctx);
        if (code == 0) {
            if (beside_table(ctx)) {
                graph_planes_compose_split(graph_compose_flags(ctx), ctx.plane);
            } else {
                graph_planes_compose(graph_compose_flags(ctx), ctx.plane);
            }
            code = graph_draw_all_funcs(ctx);
        }
    }
    if (code != 0) {
        graph_work_reset();
        planes_hold_drawing = false;
        graph_redraw(ctx);
        err_raise(code);
        if (graph_profile(ctx).redraws_after_error) return GRAPH_CHANGED;
        return ctx.screen_state[GRAPH_STATE_MODIFY] == 1 && code == 1 ? GRAPH_AC
                                                                      : GRAPH_ERROR_SHOWN;
    }
    planes_hold_drawing = true;
    graph_redraw(ctx);
    return 0;
}

int graph_key_loop(int first_key, GraphContext& ctx) {
    // The recursion graphs are drawn without the axis labels, also when the screen draws anew.
    if (recur_graph_mode_active(graph_profile(ctx)) != 0)
        ctx.settings &= static_cast<uint8_t>(~GRAPH_SET_LABEL);
    const bool picture = graph_picture_under_graph;
    const int r = key_loop(first_key, ctx);
    // The screen left keeps the colour mode of the graph it came with until the next key.
    status_display_mode = static_cast<uint16_t>(STATUS_DISPLAY_MODE_PENDING |
                                                (picture ? STATUS_DISPLAY_MODE_FULL_COLOUR : 0));
    if (!in_program(ctx)) graph_status_app_text(graph_profile(ctx));
    return r;
}

namespace {

int key_loop(int first_key, GraphContext& ctx) {
    int32_t key = first_key;
    for (;;) {
        if (key == 0) {
            graph_redraw(ctx);
            // A cursor left by the list or an entry line would blink over the graph.
            text_cursor_hide();
            graph_status_app_text(graph_profile(ctx));
            // The screen's bar, its base menu's labels included (no readouts cover it here, and
            // Conics keeps its root menu there).
            if (fkey_current_menu() != FKEY_STACK_END) fkey_draw_bar();
            KeyCode code = 0;
            const int kind = key_wait(&code);
            if (kind == 1) {
                // Of the characters only + and - (zoom) act on the graph screen.
                if (code != KEY_CHAR_PLUS && code != KEY_CHAR_MINUS) continue;
            }
            key = code;
        }
        const int32_t k = key;
        key = 0;
        int r = GRAPH_NOTHING;
        switch (k) {
            case KEY_CMD_TRACE:
            case CMD_TRACE_TABLE:
                r = graph_trace(ctx, graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE
                                         ? CMD_TRACE_TABLE
                                         : KEY_CMD_TRACE);
                break;
            case KEY_CTRL_VWINDOW:
                if (graph_vwindow_screen(ctx) != 0) return GRAPH_CHANGED;
                break;
            case KEY_CTRL_SETUP:
                if (graph_setup_screen(ctx) != 0) return GRAPH_CHANGED;
                break;
            case KEY_CTRL_GRAPH_TABLE:
                return in_table_or_recursion(ctx) && graph_context_kind(ctx) == GRAPH_KIND_SINGLE
                           ? GRAPH_APP_TABLE
                           : GRAPH_ERROR_SHOWN;
            case KEY_CTRL_EXIT:
                return exit_result(ctx);
            case KEY_CTRL_QUIT:
                return GRAPH_QUIT;
            case KEY_CTRL_AC:
            case KEY_CMD_AC_PATH:
                return ac_result(ctx);
            case KEY_CTRL_EXE:
                if (in_program(ctx)) return GRAPH_EXE_RETURN;
                // EXE on the web graph walks the web.
                if (graph_grpmode_read() == GRPMODE_WEB) r = KEY_CMD_WEB_TRACE;
                break;
            case KEY_CMD_WEB_TRACE:
                r = recur_web_trace(ctx);
                break;
            case KEY_CMD_PICTURE_STORE:
            case KEY_CMD_PICTURE_RECALL:
            case KEY_CMD_PICTURE_STORE_MEMORY:
                r = graph_picture_memory_popup(k, ctx);
                break;
            case KEY_CMD_EXAM_REFUSED:
                err_raise(95);
                break;
            case KEY_CMD_BACKGROUND_FADE:
                r = graph_background_fade_adjust(ctx) == GRAPH_EXIT ? GRAPH_NOTHING : GRAPH_DONE;
                break;
            case KEY_CMD_PICTURE_OPEN:
            case KEY_CMD_PICTURE_OPEN_FOLDER:
            case KEY_CMD_PICTURE_SAVE_AS:
                r = graph_picture_file_command(ctx, k);
                break;
            case KEY_CMD_BACKGROUND_VWIN_STORE:
            case KEY_CMD_BACKGROUND_VWIN_LOAD: {
                const int code = graph_background_command(k);
                if (code == GRAPH_NOTHING) break;
                // A V-Window taken from the picture draws the graphs in it (as a scroll does).
                if (code == 0 && k == KEY_CMD_BACKGROUND_VWIN_LOAD) {
                    graph_coordval_delete();
                    r = graph_draw_start(ctx, graph_context_kind(ctx) == GRAPH_KIND_DUAL ? 0 : 1);
                    break;
                }
                graph_redraw(ctx);
                if (code != 0) err_raise(code);
                break;
            }
            case KEY_CTRL_FORMAT:
                r = format_command(ctx);
                break;
            case KEY_CHAR_PLUS:
            case KEY_CHAR_MINUS:
            case KEY_CMD_ZOOM_BOX:
            case KEY_CMD_ZOOM_FACTOR:
            case KEY_CMD_ZOOM_IN:
            case KEY_CMD_ZOOM_OUT:
            case KEY_CMD_ZOOM_AUTO:
            case KEY_CMD_ZOOM_ORIGINAL:
            case KEY_CMD_ZOOM_SQUARE:
            case KEY_CMD_ZOOM_ROUND:
            case KEY_CMD_ZOOM_INTEGER:
            case KEY_CMD_ZOOM_PREVIOUS:
                r = zoom_command(ctx, k);
                break;
            case KEY_CMD_PAN:
                r = graph_pan_loop(ctx);
                break;
            case CMD_SKETCH_REPLAY:
                r = graph_command_handler(ctx, k);
                break;
            case KEY_CTRL_PASTE:
                if (graph_profile(ctx).graph_commands) r = graph_paste_function(ctx);
                break;
            case CMD_PASTE_GRAPH:
                r = graph_paste_function(ctx);
                break;
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                r = arrow_scroll(ctx, k);
                break;
            case KEY_CTRL_SHIFT_UP:
            case KEY_CTRL_SHIFT_DOWN:
            case KEY_CTRL_SHIFT_LEFT:
            case KEY_CTRL_SHIFT_RIGHT:
                if (graph_hidden_name_test()) r = arrow_scroll(ctx, k);
                break;
            case CMD_TO_CONNECT:
                return GRAPH_APP_TABLE_CON;
            case CMD_TO_PLOT:
                return GRAPH_APP_TABLE_PLOT;
            case KEY_CMD_TABLE_CURSOR:
                r = gtable_graph_loop(ctx);
                break;
            case KEY_CMD_COPY:
                if (graph_context_kind(ctx) == GRAPH_KIND_DUAL) r = dual_copy(ctx);
                break;
            case KEY_CMD_SWAP:
                if (graph_context_kind(ctx) == GRAPH_KIND_DUAL) r = dual_swap(ctx);
                break;
            case KEY_CMD_SOLVE_ROOT:
            case KEY_CMD_SOLVE_MAX:
            case KEY_CMD_SOLVE_MIN:
            case KEY_CMD_SOLVE_Y_ICEPT:
            case KEY_CMD_SOLVE_INTSECT:
            case KEY_CMD_Y_CAL:
            case KEY_CMD_X_CAL:
            case KEY_CMD_SOLVE_INTEGRAL:
            case KEY_CMD_SOLVE_INTEGRAL_ROOT:
            case KEY_CMD_SOLVE_INTEGRAL_INTSECT:
            case KEY_CMD_SOLVE_INTEGRAL_MIXED:
                r = graph_solve_run(ctx, k);
                break;
            case KEY_CMD_MODIFY:
                if (in_program(ctx)) break;
                r = ctx.conic != nullptr && ctx.conic->modify != nullptr
                        ? ctx.conic->modify(ctx)
                        : graph_modify_command(ctx);
                break;
            default:
                if (k >= KEY_CMD_CLS && k <= KEY_CMD_FLINE) r = graph_command_handler(ctx, k);
                if (k >= KEY_CMD_CONICS_SOLVE_FIRST && k <= KEY_CMD_CONICS_SOLVE_LAST &&
                    ctx.conic != nullptr && ctx.conic->solve != nullptr) {
                    r = ctx.conic->solve(ctx, k);
                }
                break;
        }
        // What the handler's answer means for the screen.
        if (r == GRAPH_NOTHING || r == GRAPH_DONE) continue;
        if (r == GRAPH_AC || r == KEY_CMD_AC_PATH) return ac_result(ctx);
        if (r == GRAPH_ERROR_SHOWN || r == GRAPH_EXIT) return exit_result(ctx);
        if (r < KEY_CTRL_FIRST) return r;
        if (r < KEY_CMD_FIRST) continue;
        key = r;
    }
}

}  // namespace

int graph_app_main(const GraphProfile& profile, int mode, int* error) {
    if (error != nullptr) *error = 0;
    GraphContext ctx{};
    graph_func_table_clear(screen_table);
    ctx.plane = graph_planes;
    ctx.funcs = &screen_table;
    ctx.profile = &profile;
    int first_key = 0;
    if (mode == GRAPH_APP_MODIFY) {
        // Drawn anew, then straight into MODIFY.
        ctx.screen_state[GRAPH_STATE_MODIFY] = 1;
        mode = GRAPH_APP_DRAW;
        first_key = KEY_CMD_MODIFY;
    }
    graph_settings_load(ctx);
    ctx.table_matrix = GRAPH_TABLE_MATRIX_CODE;
    if (mode == GRAPH_APP_RESUME) {
        const uint8_t g = graph_grpmode_read();
        if (g != GRPMODE_TABLE_PLOT && g != GRPMODE_TABLE_CONNECT && g != GRPMODE_GRAPH_APP) {
            return GRAPH_NOTHING;
        }
    } else {
        const int code = graph_origvwin_store();
        if (code != 0) return fail(code);
    }
    for (;;) {
        if (!(mode == GRAPH_APP_TABLE && graph_context_kind(ctx) == GRAPH_KIND_SINGLE)) {
            int code = graph_grpmode_ensure();
            if (code == 0) code = graph_view_setup(ctx, 1);
            if (code != 0) {
                graph_picture_under_graph = false;
                return fail(code);
            }
        }
        int r = GRAPH_NOTHING;
        switch (mode) {
            case GRAPH_APP_DRAW:
                r = graph_draw_functions(ctx, first_key);
                break;
            case GRAPH_APP_RESUME:
                r = graph_resume(ctx, first_key);
                break;
            case GRAPH_APP_TABLE:
            case GRAPH_APP_TABLE_MENU:
                r = gtable_screen_entry(ctx, mode);
                break;
            case GRAPH_APP_TABLE_PLOT:
            case GRAPH_APP_TABLE_CON: {
                const int kind = graph_context_kind(ctx);
                r = kind == GRAPH_KIND_SINGLE || kind == GRAPH_KIND_TABLE_GRAPH
                        ? graph_draw_table_plot(ctx, mode, first_key)
                        : GRAPH_NOTHING;
                break;
            }
            default:
                r = GRAPH_NOTHING;
                break;
        }
        first_key = 0;
        // Whatever the screen showed, what comes after it starts in the plain colour mode.
        status_display_mode = STATUS_DISPLAY_MODE_PENDING;
        if (r == GRAPH_DONE || r == GRAPH_QUIT || r == GRAPH_EXIT || r == GRAPH_NOTHING ||
            r == GRAPH_ERROR_SHOWN || r == GRAPH_AC || r == GRAPH_CHANGED ||
            r == GRAPH_EXE_RETURN) {
            return r;
        }
        if (r >= GRAPH_APP_TABLE && r <= GRAPH_APP_TABLE_MENU) {
            mode = r;
            continue;
        }
        first_key = r;
        mode = GRAPH_APP_RESUME;
    }
}

int graph_run_with_menus(GraphContext& ctx, int first_key, int32_t optn, int32_t shift,
                         const FkeyMenu* menus, int32_t count) {
    const FkeyMenusKept menus_kept(0, 19);
    const FkeyScreenKeep screen_keep;
    key_mask = GRAPH_KEY_MASK;
    static const FkeyMenu kEmpty{};
    if (count <= 0) fkey_register_menu(0, &kEmpty);
    for (int32_t i = 0; i < count && i < 20; ++i) fkey_register_menu(i, &menus[i]);
    (void)fkey_set_optn_menus(optn);
    fkey_set_shift_menus(shift);
    fkey_open_level(0);
    const int r = graph_key_loop(first_key, ctx);
    fkey_close_level();
    return r;
}

int graph_dual_right_takes_left() {
    for (int k = 1; k <= GFUNC_COUNT; ++k) {
        if (gfunc_flag_set(k, 0, GFUNC_SELECT_RIGHT) != 0) return CALC_ERR_MEMORY;
    }
    return copy_left_selection();
}
