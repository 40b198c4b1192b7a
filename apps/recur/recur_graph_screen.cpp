// The Recursion application's table and graph screens: the table of the selected formulas with
// its graph menus, the terms or sums against n, the phase plots and the web, each an ordinary
// graph screen of the engine with the graph mode recorded in GRPMODE, switching between one
// another by the results of their key loops.
#include "apps/recur/recur_graph_screen.h"

#include <cstdint>

#include "apps/recur/recur_profile.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/table/gtable_screen.h"
#include "engines/graph/table/recur_graph.h"
#include "engines/graph/table/recur_table.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/menu_families.h"
#include "sysui/status_bar.h"

namespace {

// The functions of the screen in use.
GraphFuncTable g_table;

constexpr int kPhaseModeOffset = 19;
constexpr KeyMask kTableKeyMask = 0x46;
constexpr int32_t kOptnBesideGraph = 8;
constexpr int32_t kOptnTable = 11;
constexpr int32_t kShiftGraphDrawn = 6;
constexpr int32_t kShiftPlain = 2;

// The graph mode that a drawing command records.
uint8_t mode_of(int command) {
    switch (command) {
        case RECUR_CMD_TERMS_PLOT:
            return GRPMODE_TABLE_PLOT;
        case RECUR_CMD_TERMS_CONNECT:
            return GRPMODE_TABLE_CONNECT;
        case RECUR_CMD_SUMS_CONNECT:
            return GRPMODE_RECUR_SUM_LAST;
        case RECUR_CMD_SUMS_PLOT:
            return GRPMODE_RECUR_SUM_FIRST;
        case RECUR_CMD_WEB:
            return GRPMODE_WEB;
        default:
            return static_cast<uint8_t>(command - kPhaseModeOffset);
    }
}

bool is_phase(int command) {
    return command >= RECUR_CMD_PHASE_FIRST && command <= RECUR_CMD_PHASE_LAST;
}

// The results that name another screen of this family.
bool is_command(int r) {
    return r == RECUR_CMD_TABLE || r == RECUR_CMD_TERMS_PLOT || r == RECUR_CMD_TERMS_CONNECT ||
           r == RECUR_CMD_RESUME || r == RECUR_CMD_SUMS_CONNECT || r == RECUR_CMD_SUMS_PLOT ||
           r == RECUR_CMD_WEB || is_phase(r);
}

bool resumable(uint8_t mode) {
    return mode == GRPMODE_TABLE_PLOT || mode == GRPMODE_TABLE_CONNECT ||
           mode == GRPMODE_RECUR_SUM_FIRST || mode == GRPMODE_RECUR_SUM_LAST ||
           mode == GRPMODE_WEB || (mode >= GRPMODE_PHASE_FIRST && mode <= GRPMODE_PHASE_LAST);
}

int shown_error(int code) {
    err_raise(code);
    return GRAPH_ERROR_SHOWN;
}

// The graph key loop over the drawn graph with no menu of the screen before on the F-keys.
int graph_loop(GraphContext& ctx, int web, int first_key) {
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    return recur_graph_key_loop(ctx, web, first_key);
}

// ---- The table's menus ------------------------------------------------------------------------

// Items of the built-in rows: a control code, a menu to open (-1, -2, -3) or nothing (0).
enum : int16_t { OPEN_1 = -1, OPEN_2 = -2, OPEN_3 = -3 };
constexpr int16_t kRows[15][6] = {
    {348, 349, 0, 0, 350, 351},
    {348, 349, 0, 366, 350, 351},
    {348, 349, 0, 0, OPEN_1, OPEN_2},
    {348, 349, 0, 366, OPEN_1, OPEN_2},
    {350, 0, 0, 0, 0, 368},
    {351, 0, 0, 0, 0, 367},
    {348, 349, 358, 0, 350, 351},
    {348, 349, 358, 366, 350, 351},
    {348, 349, OPEN_3, 0, OPEN_1, OPEN_2},
    {348, 349, OPEN_3, 366, OPEN_1, OPEN_2},
    {348, 349, OPEN_3, 0, 350, 351},
    {348, 349, OPEN_3, 366, 350, 351},
    {358, 0, 0, 0, 0, 362},
    {359, 360, 361, 0, 0, 0},
    {359, 360, 361, 363, 364, 365},
};
// The rows whose first item reads the term form "an" rather than the command's own label.
constexpr int kRowTermsConnect = 4;
constexpr int kRowTermsPlot = 5;
constexpr int kRowPhasePair = 12;

enum : int16_t {
    LABEL_DELETE = 56,
    LABEL_TERM = 301,  // "an": the terms themselves
    LABEL_SUM = 309,   // "Σan": their sums
    LABEL_WEB = 318,
    LABEL_PHASE = 680,
    LABEL_PHASE_MENU = 682,
    LABEL_PHASE_AB = 685,  // then b·c, a·c
    LABEL_PHASE_SUMS_AB = 688,
    LABEL_PHASE_SUMS_BC = 690,
    LABEL_PHASE_SUMS_AC = 691,
    LABEL_FORMULA = 136,
    LABEL_GRAPH_CONNECT = 138,
    LABEL_GRAPH_PLOT = 139,
    // The openers of the connect and plot menus read as the commands do (their own codes
    // 72 and 73 read "X&Y" and "OnlyX" elsewhere).
    LABEL_CONNECT_MENU = 1314,
    LABEL_PLOT_MENU = 1315,
};

int16_t label_of(int16_t item, int row) {
    switch (item) {
        case OPEN_1:
            return LABEL_CONNECT_MENU;
        case OPEN_2:
            return LABEL_PLOT_MENU;
        case OPEN_3:
            return LABEL_PHASE_MENU;
        case 348:
            return LABEL_FORMULA;
        case 349:
            return LABEL_DELETE;
        case 350:
            return row == kRowTermsConnect ? LABEL_TERM : LABEL_GRAPH_CONNECT;
        case 351:
            return row == kRowTermsPlot ? LABEL_TERM : LABEL_GRAPH_PLOT;
        case 358:
            return row == kRowPhasePair ? LABEL_TERM : LABEL_PHASE;
        case 359:
        case 360:
        case 361:
            return static_cast<int16_t>(LABEL_PHASE_AB + item - 359);
        case 363:
            return LABEL_PHASE_SUMS_AB;
        case 364:
            return LABEL_PHASE_SUMS_BC;
        case 365:
            return LABEL_PHASE_SUMS_AC;
        case 366:
            return LABEL_WEB;
        case 362:
        case 367:
        case 368:
            return LABEL_SUM;
        default:
            return FKEY_LABEL_EMPTY;
    }
}

void menu_from_row(int row, FkeyMenu& menu) {
    for (int i = 0; i < FKEY_SLOTS; ++i) {
        const int16_t item = kRows[row][i];
        if (item < 0) {
            menu.items[i] = {label_of(item, row), FKEY_KIND_OPEN_MENU, -item};
        } else {
            menu.items[i] = {label_of(item, row), FKEY_KIND_CONTROL, item};
        }
    }
}

// The rows of menus 0..3 for the table of `count` formulas.
void menu_rows(int count, bool sums, int rows[4]) {
    const uint8_t type = system_state.recursion_type;
    const bool first_order = type == 1 || type == 2;
    if (count <= 1) {
        rows[0] = (first_order ? 1 : 0) + (sums ? 2 : 0);
    } else if (first_order) {
        rows[0] = sums ? 9 : count == 2 ? 7 : 11;
    } else {
        rows[0] = sums ? 8 : count == 2 ? 6 : 10;
    }
    rows[1] = kRowTermsConnect;
    rows[2] = kRowTermsPlot;
    rows[3] = count == 2 ? kRowPhasePair : sums ? 14 : 13;
}

// The recursion graph key loop's key mask and its OPTN and SHIFT menu families.
constexpr KeyMask RECUR_GRAPH_KEY_MASK = 0xC6;
constexpr int32_t OPTN_FAMILY_BESIDE_TABLE = 10;
constexpr int32_t OPTN_FAMILY_PICTURE = 21;
constexpr int32_t OPTN_FAMILY_PLAIN = 22;
constexpr int32_t SHIFT_FAMILY_WEB = 21;
constexpr int32_t SHIFT_FAMILY_TERMS = 17;

}  // namespace

int recur_table_screen(GraphContext& ctx, int first_key) {
    if (recur_table_rows() == 0) {
        busy_draw_first_frame();
        const int code = recur_table_compute();
        if (code != 0) {
            recur_table_delete();
            return shown_error(code);
        }
    }
    const int count = recur_graph_entries_build(*ctx.funcs, RECUR_CMD_TABLE);
    const bool beside = graph_context_kind(ctx) != GRAPH_KIND_SINGLE;
    const uint8_t mode = graph_grpmode_read();
    if (beside) {
        ctx.screen_flags = (ctx.screen_flags & ~GRAPH_SCREEN_RIGHT_HALF) | GRAPH_SCREEN_SPLIT;
        if (mode == 0) {
            const int code = graph_screen_setup(ctx);
            if (code != 0) return shown_error(code);
        }
        graph_planes_compose_split(0, ctx.plane);
    } else {
        disp_fill_content(COLOR_WHITE);
    }
    static FkeyMenu menus[4];
    int rows[4] = {};
    menu_rows(count, (ctx.mode & GRAPH_MODE_DERIV_COLS) != 0, rows);
    for (int i = 0; i < 4; ++i) menu_from_row(rows[i], menus[i]);
    const FkeyMenu* const list[4] = {&menus[0], &menus[1], &menus[2], &menus[3]};
    return gtable_key_loop_with_menus(ctx, static_cast<KeyCode>(first_key), list,
                                      beside && mode != 0 ? kOptnBesideGraph : kOptnTable,
                                      mode != 0 ? kShiftGraphDrawn : kShiftPlain, kTableKeyMask);
}

int recur_graph_draw_kind(int command, GraphContext& ctx, int first_key) {
    if (recur_table_rows() == 0) return GRAPH_NOTHING;
    const uint8_t mode = mode_of(command);
    if (graph_grpmode_read() == mode) return RECUR_CMD_RESUME;
    if (is_phase(command)) {
        (void)recur_phase_entry_build(command, *ctx.funcs);
    } else {
        (void)recur_graph_entries_build(*ctx.funcs, command);
    }
    const int drawn = graph_draw_start(ctx, 0);
    if (drawn != 0) return drawn;
    if (graph_grpmode_write(mode) != 0) return shown_error(CALC_ERR_MEMORY);
    return graph_loop(ctx, 0, first_key);
}

int recur_graph_resume(GraphContext& ctx, int first_key) {
    const uint8_t mode = graph_grpmode_read();
    int web = 0;
    switch (mode) {
        case GRPMODE_TABLE_PLOT:
            (void)recur_graph_entries_build(*ctx.funcs, RECUR_CMD_TERMS_PLOT);
            break;
        case GRPMODE_TABLE_CONNECT:
            (void)recur_graph_entries_build(*ctx.funcs, RECUR_CMD_TERMS_CONNECT);
            break;
        case GRPMODE_RECUR_SUM_FIRST:
            (void)recur_graph_entries_build(*ctx.funcs, RECUR_CMD_SUMS_PLOT);
            break;
        case GRPMODE_RECUR_SUM_LAST:
            (void)recur_graph_entries_build(*ctx.funcs, RECUR_CMD_SUMS_CONNECT);
            break;
        case GRPMODE_WEB:
            if (recur_web_entries_build(*ctx.funcs, 0) <= 0) return GRAPH_NOTHING;
            web = 1;
            break;
        default:
            if (mode < GRPMODE_PHASE_FIRST || mode > GRPMODE_PHASE_LAST) return GRAPH_NOTHING;
            (void)recur_phase_entry_build(mode + kPhaseModeOffset, *ctx.funcs);
            break;
    }
    if (graph_context_kind(ctx) != GRAPH_KIND_SINGLE) {
        ctx.screen_flags = (ctx.screen_flags & ~GRAPH_SCREEN_RIGHT_HALF) | GRAPH_SCREEN_SPLIT;
    }
    graph_grppnt_load(*ctx.funcs);
    graph_redraw(ctx);
    return graph_loop(ctx, web, first_key);
}

int recur_web_prepare(GraphContext& ctx, int first_key) {
    const int count = recur_web_entries_build(*ctx.funcs, 0);
    if (count == -2) {
        err_raise(CALC_ERR_INVALID_GRAPH_TYPE);
        return RECUR_CMD_TABLE;
    }
    if (count <= 0) {
        err_raise(CALC_ERR_NO_ITEM_SELECTED);
        return RECUR_CMD_TABLE;
    }
    if (graph_grpmode_read() == GRPMODE_WEB) return RECUR_CMD_RESUME;
    const int drawn = graph_draw_start(ctx, 0);
    if (drawn != 0) return drawn;
    if (graph_grpmode_write(GRPMODE_WEB) != 0) return shown_error(CALC_ERR_MEMORY);
    return graph_loop(ctx, 1, first_key);
}

int recur_graph_screen(int command) {
    GraphContext ctx{};
    graph_func_table_clear(g_table);
    ctx.plane = graph_planes;
    ctx.funcs = &g_table;
    ctx.profile = &kRecurAppProfile;
    graph_settings_load(ctx);
    // The recursion graphs are drawn without the axis labels.
    ctx.settings &= static_cast<uint8_t>(~GRAPH_SET_LABEL);
    ctx.table_matrix = RECUR_TABLE_MATRIX_CODE;
    if (system_state.sigma_display == 0) {
        ctx.mode |= GRAPH_MODE_DERIV_COLS;
    } else {
        ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_DERIV_COLS);
    }
    // The table alone (Table Setting's dual screen off), or beside the graph.
    const int kind =
        system_state.table_dual_screen == 1 ? GRAPH_KIND_SINGLE : GRAPH_KIND_TABLE_GRAPH;
    ctx.mode =
        static_cast<uint8_t>((ctx.mode & ~GRAPH_MODE_KIND_MASK) | (kind << GRAPH_MODE_KIND_SHIFT));
    ctx.screen_flags &= ~(GRAPH_SCREEN_SPLIT | GRAPH_SCREEN_RIGHT_HALF);
    if (kind != GRAPH_KIND_SINGLE) ctx.screen_flags |= GRAPH_SCREEN_SPLIT;
    if (command == RECUR_CMD_RESUME) {
        if (!resumable(graph_grpmode_read())) return GRAPH_NOTHING;
    } else {
        const int code = graph_origvwin_store();
        if (code != 0) return shown_error(code);
    }
    int first_key = 0;
    for (;;) {
        if (!(command == RECUR_CMD_TABLE && kind == GRAPH_KIND_SINGLE)) {
            int code = graph_grpmode_ensure();
            if (code == 0) code = graph_view_setup(ctx, 1);
            if (code != 0) return shown_error(code);
        }
        int r = GRAPH_NOTHING;
        if (command == RECUR_CMD_TABLE) {
            r = recur_table_screen(ctx, first_key);
        } else if (command == RECUR_CMD_RESUME) {
            r = recur_graph_resume(ctx, first_key);
        } else if (command == RECUR_CMD_WEB) {
            r = recur_web_prepare(ctx, first_key);
        } else {
            r = recur_graph_draw_kind(command, ctx, first_key);
        }
        // The standard status-bar colours again after a screen that may have shown a picture.
        status_display_mode = STATUS_DISPLAY_MODE_PENDING;
        // The web graph's "Press [EXE]" belongs to that graph alone: the engine sets it again
        // whenever it shows the web, but it follows GRPMODE, which keeps naming the web for a
        // later resume and so left the prompt over the table, the list and the settings.
        status_clear_text(1);
        status_set_indicators(static_cast<uint32_t>(kRecurAppProfile.status_indicators));
        first_key = 0;
        if (r == GRAPH_DONE || r == GRAPH_CHANGED || r == GRAPH_AC || r == GRAPH_ERROR_SHOWN ||
            r == GRAPH_NOTHING || r == GRAPH_EXIT || r == GRAPH_QUIT) {
            return r;
        }
        if (is_command(r)) {
            command = r;
            continue;
        }
        first_key = r;
        command = RECUR_CMD_RESUME;
    }
}

int recur_graph_key_loop(GraphContext& ctx, int web, int first_key) {
    const FkeyScreenKeep screen_keep;
    const FkeyMenusKept menus_kept(0, 19);
    const bool picture =
        system_state.background_picture != 0 && (graph_background.flags & GRAPH_BG_PRESENT) != 0;
    (void)fkey_set_optn_menus(graph_context_kind(ctx) != GRAPH_KIND_SINGLE
                                  ? OPTN_FAMILY_BESIDE_TABLE
                              : picture ? OPTN_FAMILY_PICTURE
                                        : OPTN_FAMILY_PLAIN);
    fkey_set_shift_menus(web != 0 ? SHIFT_FAMILY_WEB : SHIFT_FAMILY_TERMS);
    key_mask = RECUR_GRAPH_KEY_MASK;
    fkey_open_level(0);
    const int r = graph_key_loop(first_key, ctx);
    fkey_close_level();
    return r;
}
