// The statistical graphs of programs (see sgraph_screen.h).
#include "engines/sgraph/sgraph_screen.h"

#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_zoom.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_pie_trace.h"
#include "engines/sgraph/sgraph_prepare.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/sgraph_trace.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/status_bar.h"

namespace {

constexpr uint8_t ERROR_MARK = 0xF0;
constexpr int REGRESSION_SLOT = 0;
constexpr int FUNCTIONS_SLOT = 4;
constexpr KeyMask SCREEN_KEY_MASK = 0xC6;
// Keys that the screen acts on beside the named control codes, and the pseudo-keys a caller
// may hand in as the first key.
constexpr int32_t PSEUDO_KEY_EXE = -12;
constexpr int32_t PSEUDO_KEY_GRAPH_TEXT = -23;
// The results of the key loop.
constexpr int32_t RESULT_QUIT = -1;
constexpr int32_t RESULT_EXIT = -2;
constexpr int32_t RESULT_GRAPH_TEXT = -11;
constexpr int32_t RESULT_EXE = -12;
constexpr int32_t RESULT_AC = -13;
constexpr int32_t RESULT_WINDOW_CHANGED = -14;
// The commands of the ZOOM menu (AUTO, KEY_CMD_ZOOM_BOX + 4, has nothing to fit here).
// The menu families of the screen: the SHIFT menus (trace, zoom, V-Window, G<->T) and the OPTN
// menus (the picture memory), each with a variant for the Pie chart.
constexpr int32_t SHIFT_FAMILY = 8;
constexpr int32_t SHIFT_FAMILY_PIE = 9;
constexpr int32_t OPTN_FAMILY = 23;
constexpr int32_t OPTN_FAMILY_BACKGROUND = 29;
constexpr int32_t OPTN_FAMILY_PIE = 33;
constexpr int32_t OPTN_FAMILY_PIE_BACKGROUND = 34;  // a background shown in the eight colours

uint8_t* graph_bytes(StatGraphSet& set) {
    return reinterpret_cast<uint8_t*>(set.graph);
}
uint8_t* ext_bytes(StatGraphSet& set) {
    return reinterpret_cast<uint8_t*>(set.ext);
}

int read_conditions(StatGraphSet& set) {
    if (item_statgraph_condex_read(graph_bytes(set), ext_bytes(set)) == ITEM_STAT_COND_OK) return 0;
    if (item_statgraph_cond_default() == ITEM_STAT_COND_OK &&
        item_statgraph_condex_read(graph_bytes(set), ext_bytes(set)) == ITEM_STAT_COND_OK) {
        return 0;
    }
    return CALC_ERR_MEMORY;
}

// ask: the "Histogram Setting" popup may be shown (errors of the preparation are then shown by
// it and come back as SHOWN_ERROR); result takes the popup's -2 or -1 when it was left.
constexpr int SHOWN_ERROR = -1000;

int draw(const GraphProfile& profile, StatGraphSet& set, bool ask, int32_t& result) {
    VWindow vwin{};
    if (graph_vwin_read(vwin) != 0) {
        if (graph_vwin_reset(1) != 0 || graph_vwin_read(vwin) != 0) return CALC_ERR_MEMORY;
    }
    // Graphs that cannot share a screen are refused before anything is computed.
    int graph_class = 0;
    if (const int code = sgraph_graph_class_check(set.graph, graph_class)) return code;
    if (const int code = sgraph_pie_store_check(set.ext, set.graph)) return code;
    int32_t outcome = 0;
    if (const int code =
            sgraph_prepare_graphs(profile, vwin, set.ext, ask ? 0 : 1, set.graph, outcome, 0)) {
        return ask ? SHOWN_ERROR : code;
    }
    result = outcome;
    if (outcome != 0) return 0;
    GraphContext ctx{};
    ctx.profile = &profile;
    if (const int code = sgraph_context_ready(set.graph, ctx, graph_grpmode_read() == 0))
        return code;
    graph_redraw(ctx);
    if (const int code = graph_origvwin_store()) return code;
    return sgraph_draw_graphs(ctx, set.graph, set.ext);
}

// The arrow keys move the view by 36 dots.
constexpr int32_t SCROLL_DOTS = 36;

// The screen's keys over the drawn graphs until one of them ends it: result as in
// sgraph_screen. 0 or the error of a redraw.
int key_loop(const GraphProfile& profile, StatGraphSet& set, int32_t& result) {
    GraphContext ctx{};
    ctx.profile = &profile;
    if (const int code = sgraph_context_ready(set.graph, ctx, false)) return code;
    const KeyMask saved_mask = key_mask;
    key_mask = SCREEN_KEY_MASK;
    struct MaskBack {
        KeyMask saved;
        ~MaskBack() { key_mask = saved; }
    } back{saved_mask};
    const int32_t entry_key = result;
    int32_t key = result;
    for (;;) {
        graph_redraw(ctx);
        // The bar only while a sub-menu (SHIFT, OPTN) is open.
        if (fkey_current_menu() != FKEY_STACK_END && fkey_current_menu() != 0) fkey_draw_bar();
        graph_display_flush();
        if (key == 0) {
            KeyCode code = 0;
            if (key_wait_ex(&code, 0, nullptr, 0, 0) == 1) continue;  // characters do nothing
            key = static_cast<int32_t>(code);
        }
        const int32_t k = key;
        key = 0;
        switch (k) {
            case KEY_CTRL_EXIT:
                result = RESULT_EXIT;
                return 0;
            case KEY_CTRL_EXE:
            case PSEUDO_KEY_EXE:
                result = RESULT_EXE;
                return 0;
            case KEY_CTRL_AC:
            case KEY_CMD_AC_PATH:
                result = RESULT_AC;
                return 0;
            case KEY_CTRL_QUIT:
                result = RESULT_QUIT;
                return 0;
            case KEY_CTRL_GRAPH_TABLE:
            case PSEUDO_KEY_GRAPH_TEXT:
                result = RESULT_GRAPH_TEXT;
                return 0;
            case KEY_CTRL_VWINDOW:
                if (graph_vwindow_screen(ctx) != 0) {
                    result = RESULT_WINDOW_CHANGED;
                    return 0;
                }
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT: {
                if (sgraph_slot_any_pie(set.graph)) break;
                const int32_t columns = k == KEY_CTRL_RIGHT  ? SCROLL_DOTS
                                        : k == KEY_CTRL_LEFT ? -SCROLL_DOTS
                                                             : 0;
                const int32_t rows = k == KEY_CTRL_UP     ? SCROLL_DOTS
                                     : k == KEY_CTRL_DOWN ? -SCROLL_DOTS
                                                          : 0;
                if (graph_vwin_move(columns, rows) != 0) break;  // the view stays
                if (const int code = sgraph_redraw_graphs(ctx, set.graph, set.ext)) return code;
                break;
            }
            case KEY_CMD_CLS:
            case KEY_CMD_PLOT:
            case KEY_CMD_PLOT + 1:
            case KEY_CMD_PLOT + 2:
            case KEY_CMD_PLOT + 3:
            case KEY_CMD_PLOT + 4:
            case KEY_CMD_PLOT + 5:
            case KEY_CMD_PLOT + 6:
            case KEY_CMD_PLOT + 7:
            case KEY_CMD_PLOT + 8:
            case KEY_CMD_PLOT + 9:
            case KEY_CMD_PLOT + 10:
            case KEY_CMD_TRACE:
            case KEY_CMD_ZOOM_BOX:
            case KEY_CMD_ZOOM_BOX + 1:
            case KEY_CMD_ZOOM_BOX + 2:
            case KEY_CMD_ZOOM_BOX + 3:
            case KEY_CMD_ZOOM_BOX + 5:
            case KEY_CMD_ZOOM_BOX + 6:
            case KEY_CMD_ZOOM_BOX + 7:
            case KEY_CMD_ZOOM_BOX + 8:
            case KEY_CMD_ZOOM_BOX + 9: {
                const bool zoom = k >= KEY_CMD_ZOOM_BOX && k < KEY_CMD_TRACE;
                if (zoom && sgraph_slot_any_pie(set.graph)) break;
                const int32_t r = k == KEY_CMD_TRACE ? sgraph_trace_run(set.ext, set.graph, ctx)
                                  : zoom ? sgraph_zoom_command(ctx, k, set.graph, set.ext)
                                         : sgraph_sketch_command(ctx, k, set.ext, set.graph);
                if (r == SGRAPH_TRACE_CHANGED || r == SGRAPH_TRACE_QUIT || r == SGRAPH_TRACE_EXIT) {
                    result = entry_key;
                    return 0;
                }
                if (r == SGRAPH_TRACE_GRAPH_TEXT) {
                    key = PSEUDO_KEY_GRAPH_TEXT;
                } else if (r != 0 && (r < KEY_CTRL_FIRST || r >= KEY_CMD_FIRST)) {
                    key = r;  // acted on as the next key
                }
                break;
            }
            case KEY_CMD_PICTURE_STORE:
            case KEY_CMD_PICTURE_RECALL:
            case KEY_CMD_PICTURE_STORE_MEMORY:
                (void)graph_picture_memory_popup(k, ctx);
                break;
            case KEY_CMD_PICTURE_OPEN:
            case KEY_CMD_PICTURE_OPEN_FOLDER:
            case KEY_CMD_PICTURE_SAVE_AS:
                (void)graph_picture_file_command(ctx, k);
                break;
            case KEY_CMD_BACKGROUND_FADE:
                (void)graph_background_fade_adjust(ctx);
                break;
            case KEY_CMD_BACKGROUND_VWIN_STORE:
            case KEY_CMD_BACKGROUND_VWIN_LOAD: {
                const int code = graph_background_command(k);
                if (code > 0) err_raise(code);
                break;
            }
            case KEY_CMD_PIE_DISPLAY: {
                // The Pie legend between percentages and data: stored, the chart drawn again.
                if (!sgraph_slot_any_pie(set.graph)) break;
                if (const int code = sgraph_pie_display_toggle(set.graph, set.ext)) {
                    err_raise(code);
                    break;
                }
                if (const int code = sgraph_redraw_graphs(ctx, set.graph, set.ext)) return code;
                break;
            }
            case KEY_CMD_EXAM_REFUSED:
                err_raise(CALC_ERR_EXAM_MODE);
                break;
            default:
                break;
        }
    }
}

// The key loop inside the screen's own menus: an empty base menu, the SHIFT and OPTN families of
// the graphs on screen; the caller's menus and families are put back after it.
int with_menus(const GraphProfile& profile, StatGraphSet& set, int32_t& result) {
    const FkeyMenusKept menus_kept(0, 25);
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    const bool pie = sgraph_slot_any_pie(set.graph);
    // With a background picture the OPTN menus offer its commands too.
    const bool background = system_state.background_picture != 0;
    const bool full = status_full_colour_mode != 0;
    (void)fkey_set_optn_menus(
        pie ? (background && !full ? OPTN_FAMILY_PIE_BACKGROUND : OPTN_FAMILY_PIE)
            : (background ? OPTN_FAMILY_BACKGROUND : OPTN_FAMILY));
    fkey_set_shift_menus(pie ? SHIFT_FAMILY_PIE : SHIFT_FAMILY);
    fkey_open_level(0);
    const int code = key_loop(profile, set, result);
    fkey_close_level();
    return code;
}

}  // namespace

int sgraph_screen(const GraphProfile& profile, int mode, uint8_t* error, int32_t& result) {
    error[0] = 0;
    error[1] = 0;
    StatGraphSet set{};
    int code = read_conditions(set);
    if (code == 0) {
        set.graph[REGRESSION_SLOT].draw = 0;
        set.graph[FUNCTIONS_SLOT].draw = 0;
        if (item_statgraph_cond_write_both(graph_bytes(set), ext_bytes(set)) != ITEM_STAT_COND_OK)
            code = CALC_ERR_MEMORY;
    }
    if (code != 0) {
        sgraph_temp_clear_all();
        error[0] = ERROR_MARK;
        error[1] = static_cast<uint8_t>(code);
        return 0;
    }
    return sgraph_screen_records(profile, mode, set, error, result);
}

int sgraph_prog_draw_command(const GraphProfile& profile, int32_t& key, int wait) {
    return graph_prog_draw_command(profile, key, wait, sgraph_screen);
}

int sgraph_screen_records(const GraphProfile& profile, int mode, StatGraphSet& set, uint8_t* error,
                          int32_t& result) {
    error[0] = 0;
    error[1] = 0;
    int code = 0;
    if (mode == SGRAPH_SCREEN_DRAW || mode == SGRAPH_SCREEN_DRAW_ASK) {
        result = SGRAPH_SCREEN_DRAWN;
        code = draw(profile, set, mode == SGRAPH_SCREEN_DRAW_ASK, result);
    } else {
        code = with_menus(profile, set, result);
    }
    if (code == 0 && result == RESULT_WINDOW_CHANGED) {
        // The graphs no longer fit what their lists were made for.
        sgraph_temp_clear_all();
        graph_work_reset();
    }
    if (code == 0) return 1;
    sgraph_temp_clear_all();
    if (code == CALC_ERR_BREAK) graph_work_reset();
    error[0] = ERROR_MARK;
    error[1] = code == SHOWN_ERROR ? 0 : static_cast<uint8_t>(code);
    return 0;
}
