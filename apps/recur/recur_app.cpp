// The Recursion application's entry and its formula lists in both input modes, with the line
// editing of the linear list (the natural editor is recur_edit.cpp).
#include "apps/recur/recur_app.h"

#include <cstring>

#include "apps/recur/recur_graph_screen.h"
#include "apps/recur/recur_list_draw.h"
#include "apps/recur/recur_profile.h"
#include "apps/recur/recur_settings.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/table/recur_graph.h"
#include "engines/graph/table/recur_table.h"
#include "storage/app_folders.h"
#include "storage/clip.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "storage/mcs_items.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

// Control codes of the list's menus.
enum : int32_t {
    CMD_SELECT = 1,
    CMD_DELETE = 2,
    CMD_TYPE = 3,
    CMD_SET = 5,
    CMD_TABLE = 6,
    CMD_STYLE_NORMAL = 7,
    CMD_STYLE_THICK = 8,
    CMD_STYLE_BROKEN = 9,
    CMD_STYLE_DOT = 10,
    CMD_STYLE_THIN = 12,
};

// The term tokens the formulas use.
enum : int32_t {
    TOKEN_N = 0x7FA3,
    TOKEN_AN = 0x7FA0,
    TOKEN_AN1 = 0x7FA1,
    TOKEN_BN = 0x7FA7,
    TOKEN_BN1 = 0x7FA8,
    TOKEN_CN = 0xF912,
    TOKEN_CN1 = 0xF913,
};
enum : int16_t {
    LABEL_NEXT_PAGE = 6,
    LABEL_SET = 16,
    LABEL_SELECT = 55,
    LABEL_DELETE = 56,
    LABEL_TYPE = 57,
    LABEL_CN = 112,
    LABEL_CN1 = 113,
    LABEL_TABLE = 135,
    LABEL_SEL_S = 292,
    LABEL_N_AN = 310,
    LABEL_AN = 314,
    LABEL_AN1 = 315,
    LABEL_BN = 316,
    LABEL_BN1 = 317,
    LABEL_N = 592,
    LABEL_NORMAL = 1101,  // then thick, broken, dot, thin
};

constexpr KeyMask kNaturalListMask = 68;
constexpr KeyMask kLinearEditMask = 100;
constexpr int32_t kOptnFamilyList = 16;
constexpr int32_t kVarsFamilyList = 2;
constexpr int32_t kClipFamilyList = 2;
constexpr int32_t kShiftFamilyPlain = 2;
constexpr int32_t kShiftFamilyGraphDrawn = 6;

// The menus of the lists, registered as application menus 0..6 while a list runs (6, the term
// menu of the form while a line is edited, is RECUR_MENU_EDIT).
enum : int32_t {
    MENU_MAIN = 0,
    MENU_TERMS_N1 = 1,    // n, an, bn, cn
    MENU_TERMS_N2 = 2,    // n, an, an+1, bn, bn+1, more
    MENU_TERMS_N2_C = 3,  // cn, cn+1, back
    MENU_STYLES = 4,      // SELECT and the line styles
    MENU_TERMS_N0 = 5,    // n
};
constexpr int32_t kMenuCount = RECUR_MENU_EDIT + 1;
FkeyMenu g_menus[kMenuCount];

using I = FkeyMenuItem;
constexpr int16_t C = FKEY_KIND_CONTROL;
constexpr int16_t T = FKEY_KIND_CHAR;
// A slot drawn blank that does nothing.
constexpr FkeyMenuItem kBlank{FKEY_LABEL_EMPTY, C, 0};

// The term menu of a form as menu id.
int32_t terms_menu(int form) {
    return form == RECUR_FORM_AN    ? MENU_TERMS_N0
           : form == RECUR_FORM_AN1 ? MENU_TERMS_N1
                                    : MENU_TERMS_N2;
}

void register_menus() {
    const int form = recur_current_form();
    const FkeyMenuItem f4 = form == RECUR_FORM_AN
                                ? I{LABEL_N, T, TOKEN_N}
                                : I{LABEL_N_AN, FKEY_KIND_OPEN_MENU, terms_menu(form)};
    g_menus[MENU_MAIN] = {{I{LABEL_SEL_S, FKEY_KIND_OPEN_MENU, MENU_STYLES},
                           I{LABEL_DELETE, C, CMD_DELETE}, I{LABEL_TYPE, C, CMD_TYPE}, f4,
                           I{LABEL_SET, C, CMD_SET}, I{LABEL_TABLE, C, CMD_TABLE}}};
    g_menus[MENU_TERMS_N1] = {{I{LABEL_N, T, TOKEN_N}, I{LABEL_AN, T, TOKEN_AN},
                               I{LABEL_BN, T, TOKEN_BN}, I{LABEL_CN, T, TOKEN_CN}, kBlank, kBlank}};
    g_menus[MENU_TERMS_N2] = {{I{LABEL_N, T, TOKEN_N}, I{LABEL_AN, T, TOKEN_AN},
                               I{LABEL_AN1, T, TOKEN_AN1}, I{LABEL_BN, T, TOKEN_BN},
                               I{LABEL_BN1, T, TOKEN_BN1},
                               I{LABEL_NEXT_PAGE, FKEY_KIND_NEXT_PAGE, MENU_TERMS_N2_C}}};
    g_menus[MENU_TERMS_N2_C] = {{I{LABEL_CN, T, TOKEN_CN}, I{LABEL_CN1, T, TOKEN_CN1}, kBlank,
                                 kBlank, kBlank,
                                 I{LABEL_NEXT_PAGE, FKEY_KIND_NEXT_PAGE, MENU_TERMS_N2}}};
    g_menus[MENU_STYLES] = {
        {I{LABEL_SELECT, C, CMD_SELECT}, I{LABEL_NORMAL, C, CMD_STYLE_NORMAL},
         I{LABEL_NORMAL + 1, C, CMD_STYLE_THICK}, I{LABEL_NORMAL + 2, C, CMD_STYLE_BROKEN},
         I{LABEL_NORMAL + 3, C, CMD_STYLE_DOT}, I{LABEL_NORMAL + 4, C, CMD_STYLE_THIN}}};
    g_menus[MENU_TERMS_N0] = {{I{LABEL_N, T, TOKEN_N}, kBlank, kBlank, kBlank, kBlank, kBlank}};
    g_menus[RECUR_MENU_EDIT] = g_menus[terms_menu(form)];
    for (int32_t id = 0; id < kMenuCount; ++id) fkey_register_menu(id, &g_menus[id]);
}

// The menus, families and key mask of the screen before, put back on every path.
class SavedMenus {
  public:
    SavedMenus() : mask_(key_mask) {}
    ~SavedMenus() { key_mask = mask_; }
    SavedMenus(const SavedMenus&) = delete;
    SavedMenus& operator=(const SavedMenus&) = delete;

  private:
    KeyMask mask_;
    const FkeyMenusKept kept_{0, kMenuCount - 1};
};

// The SHIFT family of the list: G<->T is offered once a recursion graph was drawn.
void shift_family_for_list() {
    const bool graph = system_state.table_dual_screen == 0 && graph_grpmode_read() != 0;
    fkey_build_family(FKEY_FAMILY_SHIFT, graph ? kShiftFamilyGraphDrawn : kShiftFamilyPlain);
}

// ---- The list screens' shared actions -----------------------------------------------------------

void delete_formula(int n) {
    if (graph_colour_record_write(GRAPH_GRECUR_SIZE, n, MCS_KIND_GRAPH_FUNC, "GRECUR",
                                  graph_grecur_defaults, graph_grecur_defaults[n - 1]) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return;
    }
    (void)recur_formula_delete(n);
    recur_table_delete();
}

// FORMAT: the formula's colour chosen in the colour popup (white is not offered) and kept in
// its GRECUR entry; the graph is drawn again with it.
void choose_colour(int n) {
    constexpr uint32_t kNoWhite = 0x80;
    uint8_t colour = recur_formula_colour(n);
    (void)popup_choose_color(0, &colour, COLOR_LIST_8, kNoWhite, 1);
    if (colour == COLOR_CHOICE_NONE) return;
    if (graph_colour_record_write(GRAPH_GRECUR_SIZE, n, MCS_KIND_GRAPH_FUNC, "GRECUR",
                                  graph_grecur_defaults, colour) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return;
    }
    graph_work_reset();
}

// After a change of type no formula is selected; the table goes.
void recur_formulas_deselect() {
    for (int n = 1; n <= RECUR_FORMULAS; ++n) (void)recur_formula_flag_set(n, 0);
    recur_table_delete();
}

// COPY and CUT: the formula's text on the clipboard in the form of the input mode (natural 2,
// linear 1); CUT then deletes the formula without asking.
void copy_formula(int n, bool cut) {
    uint8_t text[RECUR_TEXT_LIMIT + 1] = {};
    if (!recur_formula_has_text(n) || recur_formula_copy(n, text) != 0) return;
    const auto length = static_cast<uint32_t>(std::strlen(reinterpret_cast<char*>(text)));
    const uint8_t form = system_state.linear_input != 0 ? 1 : 2;
    if (item_clip_store(text, length, form) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return;
    }
    if (cut) delete_formula(n);
}

void style_write(int n, KeyCode key, bool linear) {
    uint8_t style = 2;
    switch (key) {
        case CMD_STYLE_THICK:
            style = LINE_STYLE_THICK;
            break;
        case CMD_STYLE_BROKEN:
            style = LINE_STYLE_BROKEN;
            break;
        case CMD_STYLE_DOT:
            style = LINE_STYLE_DOT;
            break;
        case CMD_STYLE_THIN:
            style = LINE_STYLE_THIN;
            break;
        default:
            break;
    }
    if (!recur_formula_has_text(n)) {
        if (!linear) return;
        style = 2;  // the linear list gives a formula without text the normal style
    }
    if (recur_formula_style_write(n, style, 1) != 0) (void)err_box(CALC_ERR_MEMORY, 1);
}

bool is_style_code(KeyCode key) {
    return key == CMD_STYLE_NORMAL || key == CMD_STYLE_THICK || key == CMD_STYLE_BROKEN ||
           key == CMD_STYLE_DOT || key == CMD_STYLE_THIN;
}

// TYPE: the type screen; a chosen form sets the type and clears every selection. Answers true
// when the screen was left because the input mode changed.
bool type_key(bool apply);
bool settings_key(KeyCode key, int n, bool& leave);

// The keys both lists handle alike outside editing: SELECT, DELETE, TYPE, SET, the line styles,
// V-Window, SETUP, FORMAT, COPY and CUT. Answers true when the key was one of them; leave is set
// when the input mode changed, so that the list ends.
bool list_key(KeyCode key, int n, bool linear, bool& leave) {
    switch (key) {
        case CMD_SELECT:
            if (recur_formula_has_text(n)) {
                (void)recur_formula_flag_set(n, recur_formula_selected(n) != 0 ? 0 : 1);
            }
            recur_table_delete();
            return true;
        case CMD_DELETE:
        case KEY_CTRL_DEL:
            if (recur_delete_confirm() == 0) delete_formula(n);
            return true;
        case CMD_TYPE:
            leave = type_key(true);
            return true;
        case CMD_SET:
            disp_fill_content(COLOR_WHITE);
            if (recur_table_setting_screen() != 0) recur_table_delete();
            register_menus();
            return true;
        default:
            break;
    }
    if (is_style_code(key)) {
        style_write(n, key, linear);
        return true;
    }
    return settings_key(key, n, leave);
}

// TABLE: the table computed (or reused) and its screen; then the list's own state again.
// Answers the screen's result, or 1 when the table could not be computed (the error was shown).
int open_table(int command) {
    if (recur_table_prepare() != 0) return 1;
    const int r = recur_graph_screen(command);
    register_menus();
    return r;
}

// The list's settings keys shared by both lists. Answers true when the key was one of them;
// leave is set when the input mode changed.
bool settings_key(KeyCode key, int n, bool& leave) {
    if (key == KEY_CTRL_VWINDOW) {
        (void)vwin_screen(0);
        return true;
    }
    if (key == KEY_CTRL_SETUP) {
        const uint8_t mode = system_state.linear_input;
        int changed = 0;
        (void)setup_app_screen(FOLDER_RECUR, &changed);
        if (changed != 0) recur_table_delete();
        leave = system_state.linear_input != mode;
        return true;
    }
    if (key == KEY_CTRL_FORMAT) {
        if (recur_formula_has_text(n)) choose_colour(n);
        return true;
    }
    if (key == KEY_CTRL_COPY || key == KEY_CTRL_CUT) {
        copy_formula(n, key == KEY_CTRL_CUT);
        fkey_back_to_level_root();  // the CLIP menu, when it was open, goes
        return true;
    }
    return false;
}

bool type_key(bool apply) {
    disp_fill_content(COLOR_WHITE);
    const uint8_t mode = system_state.linear_input;
    int exit_flag = 0;
    int form = -1;
    recur_type_screen(exit_flag, form);
    register_menus();
    if (exit_flag == 0 && form >= 0 && apply) {
        (void)recur_set_type(form + 1);
        recur_formulas_deselect();
    }
    return system_state.linear_input != mode;
}

// The list's key mask, its OPTN and VARS menus and its main menu as the only base menu.
void list_keys_and_menu() {
    key_mask = kNaturalListMask;
    (void)fkey_set_optn_menus(kOptnFamilyList);
    fkey_build_family(FKEY_FAMILY_VARS, kVarsFamilyList);
    fkey_clear_base_stack();
    fkey_clear_menu_stack();
    fkey_push_base_menu(MENU_MAIN);
}

}  // namespace

int recur_list_screen_math() {
    SavedMenus saved;
    // The list shows the indicators of its application, as its graph and table do.
    graph_status_app_text(kRecurAppProfile);
    fkey_build_family(FKEY_FAMILY_CLIP, kClipFamilyList);
    register_menus();
    list_keys_and_menu();
    recur_table_delete();
    RecurListState s{};
    KeyCode pending = 0;
    // An edit started from a term menu leaves the list on its own menu again.
    auto edit = [&s](KeyCode first, int is_char) {
        const int r = recur_formula_edit(first, is_char, s);
        fkey_back_to_level_root();
        return static_cast<KeyCode>(r);
    };
    for (;;) {
        register_menus();
        shift_family_for_list();
        KeyCode key = pending;
        int kind = 0;
        if (pending == 0) {
            recur_list_draw_math(s, true);
            fkey_draw_bar();
            kind = key_wait(&key);
        }
        pending = 0;
        const int n = s.formula;
        bool leave = false;
        if (kind == 1) {
            if (key != 0x0D && key != 0x0E) {
                pending = edit(key, 1);
                if (pending == KEY_CTRL_EXIT || pending == KEY_CTRL_QUIT) pending = 0;
            }
            continue;
        }
        if (list_key(key, n, false, leave)) {
            if (leave) return 1;
            continue;
        }
        switch (key) {
            case CMD_TABLE:
            case KEY_CTRL_EXE: {
                const int r = open_table(RECUR_CMD_TABLE);
                if (r == -1) s = RecurListState{};
                if (system_state.linear_input == 1) return 1;
                break;
            }
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_SHIFT_UP:
            case KEY_CTRL_SHIFT_DOWN:
            case RECUR_KEY_NEXT_FORMULA:
                recur_list_cursor_move(s, key);
                break;
            case KEY_CTRL_XTT:
                pending = edit(static_cast<KeyCode>(key_xthetat_char()), 1);
                break;
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_PASTE:
                pending = edit(key, 0);
                break;
            case KEY_CTRL_MIXED_FRACTION:
                pending = edit(RECUR_TOKEN_MIXED_FRACTION, 1);
                break;
            case KEY_CTRL_CLIP:
                // The whole formula stands selected: the CLIP state and its menu, whose COPY
                // and CUT come back here as keys.
                if (recur_formula_has_text(n)) {
                    (void)status_set_shift_state(KEY_STATE_CLIP);
                    if (fkey_family_word(FKEY_FAMILY_CLIP) != 0) fkey_push_menu(FKEY_CLIP_FIRST);
                }
                break;
            case KEY_CTRL_QUIT:
                s = RecurListState{};
                if (system_state.linear_input == 1) return 1;
                break;
            case KEY_CTRL_GRAPH_TABLE:
                if (recur_table_exists() != 0) {
                    const int r = open_table(RECUR_CMD_RESUME);
                    if (r == -1) s = RecurListState{};
                }
                break;
            default:
                break;
        }
        if (pending == KEY_CTRL_EXIT || pending == KEY_CTRL_QUIT) pending = 0;
    }
}

int recur_list_screen_linear() {
    SavedMenus saved;
    // The list shows the indicators of its application, as its graph and table do.
    graph_status_app_text(kRecurAppProfile);
    fkey_build_family(FKEY_FAMILY_CLIP, kClipFamilyList);
    register_menus();
    list_keys_and_menu();
    recur_table_delete();
    int cursor = 1;
    bool editing = false;
    uint8_t buffer[RECUR_TEXT_LIMIT + 1] = {};
    int32_t pos = 0;
    int32_t scroll = 0;
    for (;;) {
        register_menus();
        shift_family_for_list();
        const int32_t edit_column = recur_list_draw_linear(cursor, editing);
        if (editing) {
            scroll = input_line_draw(0, buffer, scroll, pos, 0, edit_column,
                                     TEXT_CELL_HEIGHT * cursor, 21, 0, 2, 1);
        }
        fkey_draw_bar();
        KeyCode key = 0;
        int kind = key_wait(&key);
        const int n = cursor;
        if (!editing && kind == 0 && key == KEY_CMD_FMEM_LIST) {
            // The function-memory list; the memory's token taken from it starts a line.
            if (popup_fmem_list(1) != FMEM_LIST_INSERT) continue;
            key = FMEM_TOKEN;
            kind = 1;
        }
        if (!editing && (kind == 1 || key == KEY_CTRL_RIGHT || key == KEY_CTRL_XTT)) {
            if (kind == 1 && (key == 0x0D || key == 0x0E)) continue;
            editing = true;
            std::memset(buffer, 0, sizeof buffer);
            pos = 0;
            scroll = 0;
            key_mask = kLinearEditMask;
            fkey_build_family(FKEY_FAMILY_OPTN, 2);
            fkey_build_family(FKEY_FAMILY_VARS, 2);
            fkey_clear_base_stack();
            fkey_clear_menu_stack();
            fkey_push_base_menu(RECUR_MENU_EDIT);
            if (key == KEY_CTRL_RIGHT) {
                if (recur_formula_has_text(n)) (void)recur_formula_copy(n, buffer);
                continue;
            }
            if (key == KEY_CTRL_XTT) {
                key = static_cast<KeyCode>(key_xthetat_char());
                kind = 1;
            }
        }
        if (editing) {
            auto end_edit = [&]() {
                editing = false;
                list_keys_and_menu();
            };
            if (kind == 0 && key == KEY_CTRL_XTT) {
                key = static_cast<KeyCode>(key_xthetat_char());
                kind = 1;
            }
            if (kind == 1) {
                pos = input_insert_char(pos, buffer, RECUR_TEXT_LIMIT, key);
                continue;
            }
            if (key == KEY_CTRL_EXIT) {
                end_edit();
                continue;
            }
            if (key == KEY_CTRL_QUIT) {
                end_edit();
                cursor = 1;
                continue;
            }
            if (key == KEY_CTRL_EXE) {
                if (buffer[0] == 0) continue;
                recur_formula_close_brackets(buffer);
                if (recur_formula_write(n, buffer) != 0 || recur_formula_flag_set(n, 1) != 0 ||
                    recur_formula_style_write(n, 2, 1) != 0) {
                    (void)err_box(CALC_ERR_MEMORY, 1);
                    continue;
                }
                end_edit();
                recur_table_delete();
                if (cursor < RECUR_FORMULAS) ++cursor;
                continue;
            }
            if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
                key == KEY_CTRL_DEL || key == KEY_CTRL_PASTE || key == KEY_CTRL_CLIP_LEFT ||
                key == KEY_CTRL_CLIP_RIGHT) {
                KeyCode next = key;
                const int r = input_edit_key(buffer, &next, &pos, &scroll, RECUR_TEXT_LIMIT,
                                             edit_column, TEXT_CELL_HEIGHT * cursor, 0, 21, 2, 1);
                if (r == INPUT_CHAR_KEY)
                    pos = input_insert_char(pos, buffer, RECUR_TEXT_LIMIT, next);
                continue;
            }
            if (key == KEY_CMD_FMEM_LIST || key == KEY_CMD_FMEM_STORE ||
                key == KEY_CMD_FMEM_RECALL) {
                // The function memories on the line.
                const int type = key == KEY_CMD_FMEM_STORE    ? FMEM_STORE
                                 : key == KEY_CMD_FMEM_RECALL ? FMEM_RECALL
                                                              : FMEM_LIST;
                (void)popup_fmem_guarded(type, buffer, &pos, RECUR_TEXT_LIMIT);
                continue;
            }
            if (key == CMD_TYPE) {
                // The type screen opens, but its choice waits until no line is edited.
                if (type_key(false)) return 1;
                continue;
            }
            if (is_style_code(key)) style_write(n, key, true);
            continue;
        }
        bool leave = false;
        if (list_key(key, n, true, leave)) {
            if (leave) return 1;
            continue;
        }
        switch (key) {
            case CMD_TABLE:
            case KEY_CTRL_EXE:
                if (open_table(RECUR_CMD_TABLE) == -1) cursor = 1;  // QUIT there
                if (system_state.linear_input == 0) return 1;
                break;
            case KEY_CTRL_UP:
                if (cursor > 1) --cursor;
                break;
            case KEY_CTRL_DOWN:
                if (cursor < RECUR_FORMULAS) ++cursor;
                break;
            case KEY_CTRL_QUIT:
                cursor = 1;
                break;
            case KEY_CTRL_GRAPH_TABLE:
                if (recur_table_exists() != 0 && open_table(RECUR_CMD_RESUME) == -1) cursor = 1;
                break;
            default:
                break;
        }
    }
}

void recur_app_entry(int /*mode*/, uint16_t /*sub_index*/) {
    graph_work_areas_take();
    // The standard status-bar colours.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    for (;;) {
        fkey_reset_menus();
        if (system_state.linear_input == 1) {
            recur_formulas_convert(0);
            (void)recur_list_screen_linear();
        } else {
            recur_formulas_convert(1);
            (void)recur_list_screen_math();
        }
    }
}
