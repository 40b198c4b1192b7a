// The Graph and Table entry and the function-list screen's key loop.
#include "apps/graph/graph_table_entry.h"

#include "apps/graph/graph_app_profiles.h"
#include "apps/graph/table_app.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/flist/gfunc_edit.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"
#include "engines/graph/screen/dyna_builtin.h"
#include "engines/graph/screen/graph_colour_edit.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/table/gtable_screen.h"
#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/clip.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_memories.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

// Runs the function list of the Graph and Table applications, from the application entry to each
// key pressed on the list. The entry converts the stored functions to the form of the current
// input mode and opens the list; when that mode changes, the list ends and the entry converts and
// opens it again. Typed characters and a few cursor keys go to the row editor, while other keys
// and menu commands go to one dispatcher. A shared flag records whether the last drawn graph may
// be shown again, and edits that outdate the drawing clear it. Built-in texts are stored by writes
// that stop at the first failure.
int gfunc_builtin_store(const uint8_t* text, int n) {
    int code = gfunc_expr_write(text, n);
    if (code == 0) code = gfunc_type_write(n, GFUNC_TYPE_Y);
    if (code == 0) code = gfunc_flag_set(n, 1, GFUNC_SELECT_GRAPH);
    if (code == 0) return 0;
    err_raise(CALC_ERR_MEMORY);
    return CALC_ERR_MEMORY;
}

namespace {

// Commands of the list's menus.
enum ListCommand : int32_t {
    // These numbers share the KeyCode space with real keys, and command() compares one value
    // against both. Typed characters cannot be mistaken for them, because list_screen() sends kind
    // 1 input to edit(): a character with code 5 never acts as CMD_DRAW.
    CMD_SELECT = 1,
    CMD_DRAW = 5,
    CMD_DELETE = 7,
    CMD_BUILT_IN = 9,
    CMD_MODIFY = 10,
    CMD_STORE = 23,
    CMD_RECALL = 24,
    CMD_SET = 40,
    CMD_TABLE = 41,
    CMD_TYPE_FIRST = 100,  // 100..111: default types 0..11
    CMD_TYPE_LAST = 111,
    CMD_CONVERT_FIRST = 114,  // 114..123
    CMD_CONVERT_LAST = 123,
    CMD_STYLE_FIRST = 124,  // 124..128
    CMD_STYLE_LAST = 128,
};

constexpr KeyCode kTokenFraction = 0x7F5F;
constexpr KeyCode kTokenFmem = 0xF91B;  // "fn"

// Menu families of the list.
constexpr int32_t kOptnNatural = 16;
constexpr int32_t kOptnLinear = 2;
constexpr int32_t kVarsList = 2;
constexpr int32_t kClipNatural = 2;
constexpr int32_t kShiftList = 2;
constexpr int32_t kShiftResumable = 6;  // G<->T offered: a drawn graph may be shown again

// Indexed by command minus CMD_CONVERT_FIRST, so the order must match menus 6 and 7 and the index
// tests in command(): 0 and 5 are the equations, and 1, 2, 6 and 7 the strict inequalities.
// Command 121 gives index 7, GFUNC_TYPE_X_LT.
constexpr uint16_t kConvertTypes[10] = {
    GFUNC_TYPE_Y, GFUNC_TYPE_Y_GT, GFUNC_TYPE_Y_LT, GFUNC_TYPE_Y_GE, GFUNC_TYPE_Y_LE,
    GFUNC_TYPE_X, GFUNC_TYPE_X_GT, GFUNC_TYPE_X_LT, GFUNC_TYPE_X_GE, GFUNC_TYPE_X_LE};
constexpr uint8_t kStyles[5] = {2, 3, 5, 8, 18};

FkeyMenu g_menus[9];
FkeyMenu g_table_menus[2];

void register_menus(bool table) {
    using I = FkeyMenuItem;
    constexpr int16_t C = FKEY_KIND_CONTROL, O = FKEY_KIND_OPEN_MENU, P = FKEY_KIND_NEXT_PAGE;
    // The third value of an open-menu or next-page item is a menu id, which is also the index in
    // this array. Pages form rings: 1 leads to 2, 2 to 3 and 3 back to 1, while 6 and 7 lead to
    // each other. Moving a menu means changing the items that point to it.
    g_menus[0] = {{I{55, C, CMD_SELECT}, I{56, C, CMD_DELETE}, I{1285, O, 1}, I{1286, O, 8},
                   I{1117, C, CMD_MODIFY}, I{19, C, CMD_DRAW}}};
    g_menus[1] = {
        {I{61, C, 100}, I{62, C, 101}, I{63, C, 102}, I{468, C, 103}, I{106, O, 6}, I{6, P, 2}}};
    g_menus[2] = {
        {I{65, C, 104}, I{66, C, 105}, I{67, C, 106}, I{68, C, 107}, I{0, C, 0}, I{6, P, 3}}};
    g_menus[3] = {{I{1299, C, 108}, I{1300, C, 109}, I{1301, C, 110}, I{1302, C, 111}, I{0, C, 0},
                   I{6, P, 1}}};
    g_menus[4] = {{I{69, C, CMD_STORE}, I{70, C, CMD_RECALL}, I{FKEY_LABEL_END, C, 0}}};
    g_menus[5] = {{I{1303, C, 124}, I{1304, C, 125}, I{1305, C, 126}, I{1306, C, 127},
                   I{1307, C, 128}, I{FKEY_LABEL_END, C, 0}}};
    g_menus[6] = {{I{1289, C, 114}, I{1290, C, 115}, I{1291, C, 116}, I{1292, C, 117},
                   I{1293, C, 118}, I{6, P, 7}}};
    g_menus[7] = {{I{1294, C, 119}, I{1295, C, 120}, I{1296, C, 121}, I{1297, C, 122},
                   I{1298, C, 123}, I{6, P, 6}}};
    g_menus[8] = {{I{305, O, 5}, I{1288, O, 4}, I{1287, C, CMD_BUILT_IN}, I{FKEY_LABEL_END, C, 0}}};
    g_table_menus[0] = {{I{55, C, CMD_SELECT}, I{56, C, CMD_DELETE}, I{1285, O, 1}, I{305, O, 5},
                         I{16, C, CMD_SET}, I{416, C, CMD_TABLE}}};
    g_table_menus[1] = {
        {I{61, C, 100}, I{62, C, 101}, I{63, C, 102}, I{106, O, 6}, I{FKEY_LABEL_END, C, 0}}};
    for (int id = 0; id < 9; ++id) fkey_register_menu(id, &g_menus[id]);
    // Must follow the loop, which has just registered the Graph menus under the same ids 0 and 1.
    // The other ids stay shared: the Table menus still open 5 for the styles and 6 for the
    // conversions.
    if (table) {
        fkey_register_menu(0, &g_table_menus[0]);
        fkey_register_menu(1, &g_table_menus[1]);
    }
}

// Only the value 1 counts as linear; any other setting is natural display. The result is 0 or 1 so
// that it can be compared with a screen's own linear flag to detect a change of mode.
int input_mode_linear() {
    return system_state.linear_input == 1 ? 1 : 0;
}

}  // namespace

int graph_memory_popup(int store) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, 4, nullptr);
    static const uint8_t kStoreIn[] = "Store In";
    static const uint8_t kRecallFrom[] = "Recall From";
    static const uint8_t kGraphMemory[] = "     Graph Memory";
    static const uint8_t kPrompt[] = " G-Mem[1~20]:";
    // The lines inside the popup's frame.
    (void)popup_print_text(4, store != 0 ? kStoreIn : kRecallFrom, 1, 1, 0, COLOR_BLACK,
                           COLOR_WHITE);
    (void)popup_print_text(4, kGraphMemory, 1, 2, 0, COLOR_BLACK, COLOR_WHITE);
    (void)popup_print_text(4, kPrompt, 1, 4, 0, COLOR_BLACK, COLOR_WHITE);
    int32_t value = 0;
    // value is used only after INPUT_ACCEPTED. The popup is closed and the text state restored on
    // both paths before anything is stored or recalled, so a memory error box opens over the list
    // and not over the popup.
    const int r = input_integer_range(5, 16, 1, &value, 20);
    if (opened != 0) popup_close();
    text_state_restore(&print);
    if (r != INPUT_ACCEPTED) return -1;
    const int status = store != 0 ? graph_gmem_store(value) : graph_gmem_recall(value);
    if (status != 0) {
        err_raise(CALC_ERR_MEMORY);
        return -1;
    }
    return 0;
}

namespace {

// The state of one run of the list screen. list_screen() builds a new one each time, so after a
// change of input mode the cursor is set up again and resume starts as false.
struct ListScreen {
    GfuncListCursor cursor{};
    GfuncLinearPage page{1, 1};
    bool linear = false;
    bool table = false;  // the Table application's list
    // True while the drawn graph may be shown again. Only run_graph() sets it, from the stored
    // graph mode; commands that change what a graph would show clear it.
    bool resume = false;

    const GraphProfile& profile() const { return table ? kTableAppProfile : kGraphAppProfile; }

    void draw() { gfunc_list_show(profile(), cursor, page, linear); }

    void move(KeyCode key) { gfunc_list_cursor_key(cursor, page, static_cast<int>(key), linear); }

    // Puts the cursor on a row that fits the current type. Linear input also needs its page
    // rebuilt: it restarts at the cursor's function, and the move by 0 lets the list engine adjust
    // cursor and page without a step.
    void relayout() {
        gfunc_cursor_from_type(cursor);
        if (linear) {
            page = {cursor.function, 1};
            gfunc_list_move_cursor(cursor, page, 0, 1);
        }
    }

    // Edits the cursor's row; true when the text was stored (the cursor then moves down).
    bool edit(KeyCode key, int is_char) {
        // The linear editor is given the page as well as the cursor, and 0 is its stored result.
        // The natural editor is given only the cursor, so the step to the next row is made here,
        // after GFUNC_EDIT_STORED_DOWN.
        if (linear) {
            return gfunc_edit_linear_next(profile(), key, is_char, page, cursor) == 0;
        }
        const int r = gfunc_edit_math(profile(), key, is_char, cursor);
        if (r == GFUNC_EDIT_STORED_DOWN) {
            gfunc_list_scroll_key(cursor, GFUNC_EDIT_STORED_DOWN, 1);
            return true;
        }
        return false;
    }

    // Runs the graph screen; answers 1 when the input mode changed meanwhile.
    int run_graph(int mode) {
        int error = 0;
        int r = 0;
        // A mode 31..36 answered by the screen is the next mode to run it in.
        for (int rounds = 0; rounds < 8; ++rounds) {
            // Cleared on each round, so only an error of the last screen run is reported. For
            // example, mode 34 may answer 35; the screen then runs again in mode 35, and an answer
            // outside 31..36 ends the loop. After eight rounds control returns to the list in any
            // case.
            error = 0;
            r = graph_app_main(profile(), mode, &error);
            if (r < 31 || r > 36) break;
            mode = r;
        }
        if (r == -1) {
            gfunc_cursor_init(cursor);
            relayout();
        }
        resume = graph_grpmode_read() != 0;
        // The list is drawn before the error is raised, so the box appears over the list and not
        // over what the graph screen left.
        draw();
        if (error != 0) err_raise(error);
        return input_mode_linear() != (linear ? 1 : 0) ? 1 : 0;
    }

    // The table of the Table application; its graph commands go on to the graph screen.
    int run_table() {
        const int r = gtable_app_run();
        // These three answers are handed on unchanged as the mode of the graph screen, so their
        // values must stay valid modes for graph_app_main().
        if (r == GTABLE_PLOT || r == GTABLE_CONNECT || r == GTABLE_TO_GRAPH) return run_graph(r);
        if (r == GTABLE_QUIT) {
            gfunc_cursor_init(cursor);
            relayout();
        }
        return input_mode_linear() != (linear ? 1 : 0) ? 1 : 0;
    }

    // After an edit: the row may now show another type.
    void relayout_keep() {
        const int param = gfunc_effective_type(cursor.function) == GFUNC_TYPE_PARAM ? 1 : 0;
        // The cursor is placed anew only when its row changed between parametric and other types.
        // Otherwise it stays where the edit left it, unlike in relayout(), which always derives it
        // from the type.
        if (param != cursor.parametric) gfunc_cursor_from_type(cursor);
        if (linear) gfunc_list_move_cursor(cursor, page, 0, 1);
    }

    // The function-memory list of linear input: its third key starts an edit with "fn".
    void fmem_list() {
        disp_fill_content_clipped(378, 24, 383, 191, COLOR_WHITE);
        if (popup_fmem_list_choose() != FMEM_LIST_INSERT) return;
        if (edit(kTokenFmem, 1)) resume = false;
        relayout_keep();
    }

    // The SHIFT family: G<->T once a drawn graph may be shown again (in the Table application
    // only while the graph mode is kept and the table is not shown alone).
    void shift_family() const {
        bool resumable = resume;
        if (table) {
            // Works on a local copy: a table shown alone hides the G<->T entry for this pass
            // without losing resume, so the entry can return when the setting changes.
            // list_screen() calls this before each draw to keep the menu in step.
            resumable =
                resumable && graph_grpmode_read() != 0 && system_state.table_dual_screen != 1;
        }
        fkey_build_family(FKEY_FAMILY_SHIFT, resumable ? kShiftResumable : kShiftList);
    }

    void select() {
        const int n = cursor.function;
        if (gfunc_has_text(n) == 0) return;
        // The Table application toggles only its own selection and returns before resume is
        // cleared, since the selection for drawing is untouched.
        if (table) {
            (void)gfunc_flag_set(n, gfunc_flag_test(n, GFUNC_SELECT_TABLE) == 0 ? 1 : 0,
                                 GFUNC_SELECT_TABLE);
            return;
        }
        // A function selected for either side counts as selected, and one press clears both flags.
        // One marked only with GFUNC_SELECT_RIGHT is therefore deselected by the first press and
        // selected with GFUNC_SELECT_GRAPH by the second.
        if (gfunc_flag_test(n, GFUNC_SELECT_GRAPH | GFUNC_SELECT_RIGHT) != 0) {
            (void)gfunc_flag_set(n, 0, GFUNC_SELECT_GRAPH | GFUNC_SELECT_RIGHT);
        } else {
            (void)gfunc_flag_set(n, gfunc_flag_test(n, GFUNC_SELECT_GRAPH) == 0 ? 1 : 0,
                                 GFUNC_SELECT_GRAPH);
        }
        resume = false;
    }

    void remove() {
        const int n = cursor.function;
        // Read before the deletion, because the effective type of the row can differ once its
        // function is gone; the list is laid out again only in that case. A nonzero answer from
        // the confirmation leaves everything as it was, including resume.
        const uint16_t before = gfunc_effective_type(n);
        if (gfunc_delete_confirm(n) != 0) return;
        if (gfunc_effective_type(n) != before) {
            gfunc_list_relayout_function(cursor, page, n, linear ? 1 : 0);
        }
        // Functions count from 1 and the colour table from 0, hence n - 1. The colour is written
        // only when it differs from the default, and the graph work is reset only after that write
        // succeeds.
        if (graph_func_colour(n) != graph_gcolor_defaults[n - 1]) {
            if (graph_func_colour_write(n, graph_gcolor_defaults[n - 1]) != 0) {
                err_raise(CALC_ERR_MEMORY);
            } else {
                graph_work_reset();
            }
        }
        resume = false;
    }

    // One command or key; answers 1 when the screen must end (the input mode changed).
    int command(KeyCode k) {
        if (k == CMD_SELECT) {
            select();
        } else if (k == CMD_DELETE || k == KEY_CTRL_DEL) {
            remove();
        } else if (k >= CMD_TYPE_FIRST && k <= CMD_TYPE_LAST) {
            // Default types 0 to 3, commands 100 to 103, stay available in exam mode. From command
            // 104 on, the type is refused when inequalities are barred, and the default type is
            // left unchanged.
            if (k >= CMD_TYPE_FIRST + 4 && gfunc_exam_refuses_inequalities() != 0) {
                (void)err_raise(CALC_ERR_EXAM_MODE);
                return 0;
            }
            gfunc_set_default_type(k - CMD_TYPE_FIRST);
            relayout();
        } else if (k >= CMD_CONVERT_FIRST && k <= CMD_CONVERT_LAST) {
            const int index = k - CMD_CONVERT_FIRST;
            if (index != 0 && index != 5 && gfunc_exam_refuses_inequalities() != 0) {
                (void)err_raise(CALC_ERR_EXAM_MODE);
                return 0;
            }
            if (gfunc_change_type(profile(), cursor.function, kConvertTypes[index]) != 0) {
                resume = false;
                fkey_back_to_level_root();
                // A conversion also sets a matching line style: 5 for the strict inequalities, 2
                // for equations and for those that include equality. Command 116 gives index 2,
                // GFUNC_TYPE_Y_LT, and so style 5. This replaces the style the function had.
                const bool strict = index == 1 || index == 2 || index == 6 || index == 7;
                (void)gfunc_style_write(cursor.function, strict ? 5 : 2, 1);
            }
        } else if (k >= CMD_STYLE_FIRST && k <= CMD_STYLE_LAST) {
            if (gfunc_has_text(cursor.function) != 0) {
                (void)gfunc_style_write(cursor.function, kStyles[k - CMD_STYLE_FIRST], 1);
                resume = false;
            }
        } else if (k == CMD_BUILT_IN) {
            uint8_t text[GFUNC_TEXT_MAX] = {};
            // One byte less than the buffer is offered, so the zero-filled array keeps a
            // terminating zero even after the longest text.
            if (dyna_builtin_pick(text, static_cast<int>(sizeof text) - 1) == 1) {
                resume = false;
                (void)gfunc_builtin_store(text, cursor.function);
                relayout();
            }
        } else if (k == KEY_CTRL_FORMAT) {
            if (gfunc_has_text(cursor.function) != 0 &&
                graph_item_colour_edit(profile(), cursor.function) == 0) {
                resume = false;
            }
        } else if (k == CMD_STORE || k == CMD_RECALL) {
            // The popup runs for both commands, but only a successful recall goes on: the recalled
            // functions may be in the other input form, so they are converted to this screen's
            // form before the list is laid out. A store changes nothing on the list, so resume is
            // kept.
            if (graph_memory_popup(k == CMD_STORE ? 1 : 0) == 0 && k == CMD_RECALL) {
                resume = false;
                gfunc_convert_all(linear ? 0 : 1);
                relayout();
            }
        } else if (k == CMD_MODIFY) {
            // Modify is refused for the dual-screen settings 0 and 1. Otherwise the graph work is
            // reset first, so mode 30 starts from fresh work data.
            if (system_state.graph_dual_screen == 0 || system_state.graph_dual_screen == 1) {
                err_raise(CALC_ERR_INVALID_SETTING);
            } else {
                graph_work_reset();
                return run_graph(30);
            }
        } else if (k == CMD_DRAW || k == KEY_CTRL_EXE || k == CMD_TABLE) {
            if (table) return run_table();
            return run_graph(34);
        } else if (k == KEY_CTRL_GRAPH_TABLE) {
            return run_graph(35);
        } else if (k == CMD_SET) {
            gtable_range_screen();
        } else if (k == KEY_CTRL_VWINDOW) {
            int type = VWIN_SCREEN_NORMAL;
            if (table) {
                // The two settings are read differently. In Table, 0 asks for the split window and
                // any other value for the normal one. In Graph, 0 asks for the left window, 1 and
                // 2 for the split one, and higher values for the normal one.
                type = system_state.table_dual_screen != 0 ? VWIN_SCREEN_NORMAL : VWIN_SCREEN_SPLIT;
            } else if (system_state.graph_dual_screen == 0) {
                type = VWIN_SCREEN_LEFT;
            } else if (system_state.graph_dual_screen <= 2) {
                type = VWIN_SCREEN_SPLIT;
            }
            if (vwin_screen(type) == 0) resume = false;
        } else if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            setup_app_screen(table ? FOLDER_TABLE : FOLDER_GRAPH, &changed);
            if (changed != 0) {
                resume = false;
                graph_table_delete();
                graph_coordval_clear();
                // Checked only after the old table and coordinates are dropped. Answering 1 ends
                // this list, and run_application() then converts the functions and opens the list
                // of the other input form.
                if (input_mode_linear() != (linear ? 1 : 0)) return 1;
            }
        } else if (k == KEY_CTRL_UP || k == KEY_CTRL_DOWN ||
                   (!linear && (k == KEY_CTRL_SHIFT_UP || k == KEY_CTRL_SHIFT_DOWN))) {
            move(k);
        } else if (!linear && k == KEY_CTRL_CLIP) {
            gfunc_cursor_edit_layout(cursor);
            (void)status_set_shift_state(KEY_STATE_CLIP);
            fkey_open_clip_menu();
        } else if (!linear && k == KEY_CTRL_COPY) {
            (void)gfunc_cursor_copy(cursor);
            (void)status_set_shift_state(KEY_STATE_NONE);
            fkey_back_to_level_root();
        } else if (linear && k == KEY_CMD_FMEM_LIST) {
            fmem_list();
        } else if (k == KEY_CTRL_QUIT) {
            gfunc_cursor_init(cursor);
            relayout();
        }
        return 0;
    }
};

int list_screen(int mode, bool linear, bool table) {
    ListScreen s;
    s.linear = linear;
    s.table = table;
    const FkeyScreenKeep screen_keep;
    key_mask = 68;
    // The Table type menu offers only types 0 to 2, so a default type above 2, left by the Graph
    // list, falls back to 0 before the cursor is placed by type.
    if (s.table && system_state.func_type > 2) system_state.func_type = 0;
    register_menus(s.table);
    fkey_clear_menu_stack();
    fkey_push_base_menu(0);
    const FkeyMenusKept families_kept(FkeyKept::families);
    fkey_build_family(FKEY_FAMILY_OPTN, linear ? kOptnLinear : kOptnNatural);
    fkey_build_family(FKEY_FAMILY_VARS, kVarsList);
    if (!linear) fkey_build_family(FKEY_FAMILY_CLIP, kClipNatural);
    graph_table_delete();
    graph_coordval_clear();
    gfunc_cursor_init(s.cursor);
    s.relayout();
    // The list shows the indicators of its application, as its graph screen does.
    graph_status_app_text(s.profile());
    bool first = true;
    int result = 0;
    for (;;) {
        // Runs the graph screen before the list is first drawn. Clearing first makes this happen
        // once; the next pass falls through to the list. If the input mode changed on the graph
        // screen, the list ends without being shown.
        if (first && mode == 1 && !s.table) {
            first = false;
            if (s.run_graph(34) != 0) {
                result = 1;
                break;
            }
            continue;
        }
        first = false;
        s.shift_family();
        s.draw();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        // Keys that start an edit of the cursor's row. Left, paste and mixed fraction do so only
        // in natural display; in linear input they go on to command().
        if (kind == 1 || k == KEY_CTRL_XTT || k == KEY_CTRL_RIGHT ||
            (!linear &&
             (k == KEY_CTRL_LEFT || k == KEY_CTRL_PASTE || k == KEY_CTRL_MIXED_FRACTION))) {
            int is_char = kind;
            // These two keys stand for text, so they are turned into a character code and flagged
            // as characters. The variable depends on the type of the cursor's function. The
            // remaining keys reach the editor as keys, with is_char 0.
            if (kind == 0 && k == KEY_CTRL_MIXED_FRACTION) {
                k = kTokenFraction;
                is_char = 1;
            } else if (kind == 0 && k == KEY_CTRL_XTT) {
                k = static_cast<KeyCode>(gfunc_variable_char(s.cursor.function));
                is_char = 1;
            }
            if (s.edit(k, is_char)) s.resume = false;
            s.relayout_keep();
            continue;
        }
        if (s.command(k) != 0) {
            result = 1;
            break;
        }
    }
    // Undoes the push of base menu 0 while the two keepers still exist. They are destroyed at the
    // return in reverse order, the menu families first and the screen state last.
    fkey_pop_base_menu();
    return result;
}

}  // namespace

namespace {

// The entry of both applications: table for the Table application.
[[noreturn]] void run_application(bool table, int mode, uint16_t sub_index) {
    graph_work_areas_take();
    disp_fill_content(COLOR_WHITE);
    // 1 draws the selected graphs at once (the Graph strip); the list of the Table Editor strip
    // (2) and every other start shows the list.
    int list_mode = 1;
    if (mode != 0 || sub_index == 1) list_mode = 0;
    // Overrides the line above for Table and for sub-index 2. In Graph, mode 0 gives 1 for
    // sub-index 0, 0 for 1 and 2 for 2; any other mode gives 0. Table gets 2 for mode 0, whatever
    // the sub-index.
    if (sub_index == 2 || table) list_mode = mode != 0 ? 0 : 2;
    for (;;) {
        if (system_state.linear_input == 1) {
            gfunc_convert_all(0);
            gfunc_list_screen_linear(list_mode, table);
        } else {
            gfunc_convert_all(1);
            gfunc_list_screen_math(list_mode, table);
        }
        // A list opened again after a change of input mode must not start the graph screen by
        // itself, so the start mode applies to the first pass only.
        list_mode = 0;
    }
}

}  // namespace

int gfunc_list_screen_math(int mode, bool table) {
    return list_screen(mode, false, table);
}

int gfunc_list_screen_linear(int mode, bool table) {
    return list_screen(mode, true, table);
}

void graph_app_entry(int mode, uint16_t sub_index) {
    run_application(false, mode, sub_index);
}

void table_app_entry(int mode, uint16_t sub_index) {
    run_application(true, mode, sub_index);
}
