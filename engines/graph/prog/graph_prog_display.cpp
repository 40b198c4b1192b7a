// The graph screen of programs and calculation lines (see graph_prog.h): the function table of
// what the statements drew, rebuilt from the graph mode, and the graph key loop with the menus
// that fit it.
#include "base/busy.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/zoom_factor_popup.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/gtable_screen.h"
#include "engines/graph/table/recur_graph.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/menu_families.h"

namespace {

constexpr KeyMask PROGRAM_GRAPH_KEY_MASK = 0xC6;
constexpr int32_t OPTN_FAMILY_PICTURE = 20;
constexpr int32_t OPTN_FAMILY_PLAIN = 23;
constexpr int32_t SHIFT_FAMILY_SKETCH = 14;
constexpr int32_t SHIFT_FAMILY_DISTRIBUTION = 2;
constexpr int32_t KEY_PLOT_REPLAY = 370;
constexpr int32_t KEY_RESULT_DISPLAY = 376;
constexpr uint32_t TYPE_BITS = 0x7FF;
constexpr KeyMask PROGRAM_TABLE_KEY_MASK = 0xD6;
constexpr int32_t OPTN_FAMILY_TABLE = 11;

// The one table of the program's graph screen.
GraphFuncTable display_table;

int32_t shift_family(uint8_t mode) {
    if (mode == 0 || mode == GRPMODE_PLAIN || mode == GRPMODE_PLOT_WAITING ||
        mode == GRAPH_PROG_MODE_TANGENT || mode == GRAPH_PROG_MODE_NORMAL) {
        return SHIFT_FAMILY_SKETCH;
    }
    if (mode >= GRAPH_PROG_MODE_DIST_FIRST && mode <= GRAPH_PROG_MODE_DIST_LAST) {
        return SHIFT_FAMILY_DISTRIBUTION;
    }
    return GRAPH_SHIFT_FAMILY_GRAPH;
}

// The caller's SHIFT family word after the graph screen, by what the planes now hold: nothing
// gives the sketch menus; a plain graph, a pending Plot, a line or a distribution result keep the
// caller's; graphs give the calculation screen and the running program their trace and zoom.
int32_t shift_family_after(const GraphProfile& profile, uint8_t mode, int32_t word) {
    if (mode == 0) return SHIFT_FAMILY_SKETCH;
    if (mode == GRPMODE_PLAIN || mode == GRPMODE_PLOT_WAITING || mode == GRAPH_PROG_MODE_TANGENT ||
        mode == GRAPH_PROG_MODE_NORMAL ||
        (mode >= GRAPH_PROG_MODE_DIST_FIRST && mode <= GRAPH_PROG_MODE_DIST_LAST)) {
        return word;
    }
    return profile.program_shift_family != 0 ? profile.program_shift_family : word;
}

}  // namespace

int graph_prog_key_loop(GraphContext& ctx, int32_t key) {
    const FkeyScreenKeep screen_keep;
    FkeyFamilyState families{};
    fkey_save_family_state(&families);
    const FkeyMenu* saved_menus[20] = {};
    fkey_save_app_menus(0, 19, saved_menus);
    // The caller's own function-key menu does not belong on the graph.
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    const bool picture =
        system_state.background_picture != 0 && (graph_background.flags & GRAPH_BG_PRESENT) != 0;
    (void)fkey_set_optn_menus(picture ? OPTN_FAMILY_PICTURE : OPTN_FAMILY_PLAIN);
    fkey_set_shift_menus(shift_family(graph_grpmode_read()));
    key_mask = PROGRAM_GRAPH_KEY_MASK;
    fkey_open_level(0);
    // The result of the last Graph command shows first; the key that ends it acts on the graph.
    const uint8_t mode = graph_grpmode_read();
    if (key == KEY_RESULT_DISPLAY && mode >= GRAPH_PROG_MODE_INTEGRAL &&
        mode <= GRAPH_PROG_MODE_NORMAL) {
        key = graph_prog_result_display(ctx);
    }
    const int r = graph_key_loop(key, ctx);
    // The program goes on after the screen: its work shows the indicator from the first frame.
    busy_show_first_frame();
    // A distribution graph is not drawn again from the recorded commands.
    const uint8_t left = graph_grpmode_read();
    if (left >= GRAPH_PROG_MODE_DIST_FIRST && left <= GRAPH_PROG_MODE_DIST_LAST) {
        graph_comgraph_clear_commands();
    }
    families.words[FKEY_FAMILY_SHIFT] = static_cast<int16_t>(
        shift_family_after(graph_profile(ctx), left, families.words[FKEY_FAMILY_SHIFT]));
    fkey_close_level();
    // By hand, not FkeyMenusKept: the SHIFT word given back is the one the graph left it at.
    fkey_restore_family_state(&families);
    fkey_restore_app_menus(0, 19, saved_menus);
    return r;
}

namespace {

bool table_matrix_has_rows(uint8_t code) {
    uint16_t rows = 0;
    uint16_t columns = 0;
    item_matrix_dims(code, rows, columns, 1);
    return rows > 0;
}

// The table of the context's matrix with the table's keys, its result turned into the key for
// the program runner. 0, or 77 when the table has no rows.
int table_display(GraphContext& ctx, int32_t& key) {
    int rows = 0;
    int columns = 0;
    gtable_size(ctx, rows, columns);
    if (rows == 0) return CALC_ERR_NO_DATA;
    const FkeyScreenKeep screen_keep;
    const FkeyMenusKept menus_kept(0, 19);
    key_mask = PROGRAM_TABLE_KEY_MASK;
    (void)fkey_set_optn_menus(OPTN_FAMILY_TABLE);
    fkey_set_shift_menus(SHIFT_FAMILY_DISTRIBUTION);
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    const int r = gtable_screen(ctx, static_cast<KeyCode>(key));
    fkey_close_level();
    switch (r) {
        case GTABLE_REBUILD:
        case GRAPH_NOTHING:
        case GTABLE_EXIT:
            key = KEY_CTRL_EXIT;
            break;
        case GRAPH_AC:
            key = KEY_CTRL_AC;
            break;
        case GTABLE_DELETED:
        case GRAPH_EXE_RETURN:
        case GTABLE_PLOT:  // EXE on the table
            key = KEY_CTRL_EXE;
            break;
        case GTABLE_ERROR_SHOWN:
            key = KEY_CTRL_GRAPH_TABLE;
            break;
        case GTABLE_QUIT:
            key = KEY_CTRL_QUIT;
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

int graph_comgraph_entries_build(GraphFuncTable& table) {
    graph_func_table_clear(table);
    const int commands = graph_comgraph_count();
    int count = 0;
    uint8_t text[GFUNC_TEXT_MAX];
    for (int k = 1; k <= commands && count < GRAPH_COMMAND_SLOTS; ++k) {
        const uint16_t type = graph_comgraph_type(k);
        if (type == 0) continue;
        GraphFuncEntry& e = table.entries[count];
        e.flags = type & TYPE_BITS;
        if ((type & (GRAPH_F_NATIVE | GRAPH_F_OF_X)) == (GRAPH_F_NATIVE | GRAPH_F_OF_X)) {
            // The density commands replay as the normal density curve.
            e.flags = type;
            e.expr = static_cast<uint32_t>(count);
            table.native[count].of_x = graph_normal_pdf_point;
        } else {
            graph_record_text_read(text, k);
            (void)graph_func_table_set_text(table, count, text);
        }
        e.style = graph_comgraph_byte(k);
        if (e.style == GRAPH_STYLE_END) e.style = GRAPH_STYLE_NORMAL;
        e.colour =
            graph_colour_record_read(graph_comgraph_ordinal(k), MCS_KIND_APPL_WORK, "GPROGCMD");
        // Commands with a graph function's type (0x08) and the native curves carry no form, so
        // no name label; the others (a pasted graph) the command form. The refresh of the table
        // knows them all by their type's recorded bit.
        e.form = (type & (GRAPH_F_PLAIN | GRAPH_F_NATIVE)) != 0 ? 0 : GRAPH_FORM_COMMAND;
        e.number = k;
        e.var_kind = (type & (GRAPH_F_OF_X | GRAPH_F_OF_Y)) != 0
                         ? GRAPH_VAR_XY
                         : static_cast<uint8_t>((type & GRAPH_F_PARAM_T) + 2);
        ++count;
    }
    table.entries[count].style = GRAPH_STYLE_END;
    return count;
}

int graph_prog_draw_command(const GraphProfile& profile, int32_t& key, int wait,
                            GraphProgStatScreenFn stat_screen) {
    if (key == KEY_CMD_ZOOM_FACTOR) {
        fkey_back_to_level_root();
        (void)popup_zoom_factor();
        return 0;
    }
    GraphContext ctx{};
    graph_prog_context(ctx, display_table, profile);
    if (graph_grpmode_ensure() != 0) return CALC_ERR_MEMORY;
    int code = graph_view_setup(ctx, 1);
    if (code != 0) return code;
    int32_t first = key;
    const uint8_t mode = graph_grpmode_read();
    switch (mode) {
        case GRPMODE_PROGRAM:
            (void)graph_comgraph_entries_build(display_table);
            break;
        case GRPMODE_DRAWGRAPH:
            (void)graph_func_table_load(ctx, GFUNC_SELECT_GRAPH);
            break;
        case GRPMODE_TABLE_PLOT:
        case GRPMODE_TABLE_CONNECT:
            if (table_matrix_has_rows(GRAPH_TABLE_MATRIX_CODE)) {
                (void)graph_func_table_load(ctx, mode == GRPMODE_TABLE_PLOT
                                                     ? GRAPH_LOAD_TABLE_PLOT
                                                     : GRAPH_LOAD_TABLE_CONNECT);
            } else {
                (void)graph_grpmode_write(GRPMODE_PLAIN);
            }
            break;
        case GRPMODE_PLAIN:
            break;
        case GRPMODE_PLOT_WAITING:
            if (first == 0) first = KEY_PLOT_REPLAY;
            break;
        case GRAPH_PROG_MODE_TANGENT:
        case GRAPH_PROG_MODE_NORMAL:
            if (wait == 0) {
                (void)graph_grpmode_write(GRPMODE_PLAIN);
            } else if (first == 0) {
                first = KEY_RESULT_DISPLAY;
            }
            break;
        default:
            if (mode >= GRAPH_PROG_MODE_INTEGRAL && mode <= GRAPH_PROG_MODE_DIST_LAST) {
                if (wait == 0) {
                    (void)graph_grpmode_write(GRPMODE_PROGRAM);
                } else if (first == 0) {
                    first = KEY_RESULT_DISPLAY;
                }
                (void)graph_comgraph_entries_build(display_table);
                break;
            }
            if (graph_prog_recur_code(mode) != 0) {
                // The recursion graphs read the recursion table; without it the planes show a
                // plain graph.
                graph_prog_recur_context(ctx);
                if (recur_table_rows() > 0) {
                    (void)graph_prog_recur_entries(ctx, graph_prog_recur_code(mode));
                } else if (graph_grpmode_write(GRPMODE_PLAIN) != 0) {
                    return CALC_ERR_MEMORY;
                }
                break;
            }
            if (mode == GRPMODE_DRAWSTAT) break;  // statistical graphs are kept as drawn
            // Nothing was drawn: an empty graph screen for the current window.
            code = graph_origvwin_store();
            if (code == 0) code = graph_screen_setup(ctx);
            if (code != 0) return code;
            if (graph_grpmode_write(GRPMODE_PLAIN) != 0) return CALC_ERR_MEMORY;
            break;
    }
    int r = 0;
    if (graph_grpmode_read() == GRPMODE_DRAWSTAT) {
        // The statistical graphs keep their own screen.
        r = graph_prog_stat_screen(profile, stat_screen, first);
    } else {
        graph_grppnt_load(display_table);
        r = graph_prog_key_loop(ctx, first);
    }
    switch (r) {
        case GRAPH_DONE:
        case GRAPH_EXE_RETURN:
            key = KEY_CTRL_EXE;
            break;
        case GRAPH_EXIT:
        case GRAPH_NOTHING:
        case GRAPH_CHANGED:
            key = KEY_CTRL_EXIT;
            break;
        case GRAPH_AC:
            key = KEY_CTRL_AC;
            if (graph_grpmode_read() == GRPMODE_PLOT_WAITING) {
                (void)graph_grpmode_write(GRPMODE_PLAIN);
            }
            break;
        case GRAPH_ERROR_SHOWN:
            key = KEY_CTRL_GRAPH_TABLE;
            break;
        case GRAPH_QUIT:
            key = KEY_CTRL_QUIT;
            break;
        default:
            break;
    }
    return 0;
}

int graph_prog_table_display(const GraphProfile& profile, int32_t& key) {
    GraphContext ctx{};
    graph_prog_context(ctx, display_table, profile);
    if (gtable_functions_load(ctx) == 0) return CALC_ERR_NO_ITEM_SELECTED;
    return table_display(ctx, key);
}

int recur_prog_table_display(const GraphProfile& profile, int32_t& key) {
    GraphContext ctx{};
    graph_prog_context(ctx, display_table, profile);
    graph_prog_recur_context(ctx);
    if (recur_graph_entries_build(display_table, RECUR_CMD_TABLE) == 0) {
        return CALC_ERR_NO_ITEM_SELECTED;
    }
    return table_display(ctx, key);
}
