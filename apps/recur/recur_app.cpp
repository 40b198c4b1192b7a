// The Recursion application's entry, its formula lists in both input modes and the editing of a
// formula on its row.
#include "apps/recur/recur_app.h"

#include <algorithm>
#include <cstring>

#include "apps/graph/screen/graph_screen.h"
#include "apps/graph/table/recur_graph.h"
#include "apps/recur/recur_settings.h"
#include "apps/recur/recur_table.h"
#include "eval/mathed_insert.h"
#include "eval/mathed_text.h"
#include "eval/natural_convert.h"
#include "eval/paren_complete.h"
#include "storage/app_folders.h"
#include "storage/clip.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/base/display.h"
#include "sysui/base/system_state.h"
#include "sysui/base/token_text.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/mathedit/mathed_keys.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int kFormulas = 3;
constexpr int32_t kListTop = 24;
constexpr int32_t kListBottom = 168;
constexpr int32_t kRowHeight = 24;
constexpr int32_t kTextLimit = 255;
constexpr int32_t kStyleX = 16 * TEXT_CELL_WIDTH;

enum : int32_t { MSG_RECURSION = 305, MSG_ROW_LABEL = 3424 };

// Control codes of the list's menus.
enum : int32_t {
    CMD_SELECT = 1,
    CMD_DELETE = 2,
    CMD_TYPE = 3,
    CMD_TERMS = 4,  // the n.an item of the linear list: the term menu of the form
    CMD_SET = 5,
    CMD_TABLE = 6,
    CMD_STYLE_NORMAL = 7,
    CMD_STYLE_THICK = 8,
    CMD_STYLE_BROKEN = 9,
    CMD_STYLE_DOT = 10,
    CMD_STYLE_MENU = 11,  // SEL+S of the linear list
    CMD_STYLE_THIN = 12,
};
// The key with which the list moves on to the next formula after a stored EXE.
constexpr KeyCode kNextFormula = 12297;
constexpr KeyCode kKeyVwin = 30030;
constexpr KeyCode kKeyCopy = 30035;
constexpr KeyCode kKeySetup = 30037;
constexpr KeyCode kKeyGraphTable = 30039;
constexpr KeyCode kKeyCut = 30051;
constexpr KeyCode kKeyPageUp = 30052;
constexpr KeyCode kKeyPageDown = 30053;
constexpr KeyCode kKeyMixedFraction = 30054;
constexpr KeyCode kKeyFormat = 30101;
constexpr uint16_t kTokenMixedFraction = 0x7F5F;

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
constexpr KeyMask kNaturalEditMask = 96;
constexpr int32_t kOptnFamilyList = 16;
constexpr int32_t kVarsFamilyList = 2;
constexpr int32_t kClipFamilyList = 2;
constexpr int32_t kClipFamilyEdit = 1;
constexpr int32_t kShiftFamilyPlain = 2;
constexpr int32_t kShiftFamilyGraphDrawn = 6;

// The menus of the lists, registered as application menus 0..7 while a list runs.
enum : int32_t {
    MENU_MAIN = 0,
    MENU_TERMS_N1 = 1,    // n, an, bn, cn
    MENU_TERMS_N2 = 2,    // n, an, an+1, bn, bn+1, more
    MENU_TERMS_N2_C = 3,  // cn, cn+1, back
    MENU_STYLES = 4,      // SELECT and the line styles
    MENU_TERMS_N0 = 5,    // n
    MENU_EDIT = 6,        // the term menu of the form while a line is edited
};
FkeyMenu g_menus[7];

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
    g_menus[MENU_EDIT] = g_menus[terms_menu(form)];
    for (int32_t id = 0; id < 7; ++id) fkey_register_menu(id, &g_menus[id]);
}

// The menus, families and key mask of the screen before, put back on every path.
class SavedMenus {
  public:
    SavedMenus() : mask_(key_mask) {
        fkey_save_family_state(&family_);
        fkey_save_app_menus(0, 6, saved_);
    }
    ~SavedMenus() {
        fkey_restore_family_state(&family_);
        fkey_restore_app_menus(0, 6, saved_);
        key_mask = mask_;
    }
    SavedMenus(const SavedMenus&) = delete;
    SavedMenus& operator=(const SavedMenus&) = delete;

  private:
    KeyMask mask_;
    FkeyFamilyState family_{};
    const FkeyMenu* saved_[7] = {};
};

uint8_t formula_colour(int n) {
    return graph_colour_record_read(n, MCS_KIND_GRAPH_FUNC, "GRECUR");
}

bool has_text(int n) {
    const uint8_t* text = recur_formula_ptr(n);
    return text != nullptr && text[0] != 0;
}

// The SHIFT family of the list: G<->T is offered once a recursion graph was drawn.
void shift_family_for_list() {
    const bool graph = system_state.table_dual_screen == 0 && graph_grpmode_read() != 0;
    fkey_build_family(FKEY_FAMILY_SHIFT, graph ? kShiftFamilyGraphDrawn : kShiftFamilyPlain);
}

// The row label ("an+1" by formula and form) and its mark at (x, y): ":" for an empty formula,
// "=" for one with text, the "=" in white on a box of the formula's colour when it is selected.
// editing always shows "=". Answers the x behind the mark.
int32_t label_draw(int n, int32_t y, int colour, bool editing) {
    int32_t x =
        text_draw_msg(-1, MSG_ROW_LABEL + 3 * (n - 1) + recur_current_form(), 0, y, 0, colour);
    x = std::max<int32_t>(x, 0);
    const bool text = has_text(n);
    const bool selected = text && !editing && recur_formula_selected(n) != 0;
    const uint8_t mark[2] = {static_cast<uint8_t>(text || editing ? '=' : ':'), 0};
    if (selected) {
        text_draw_at_colors(x, COLOR_WHITE, colour, mark, y, 0);
    } else {
        text_draw_at_colors(x, colour, COLOR_WHITE, mark, y, 0);
    }
    return x + TEXT_CELL_WIDTH;
}

// The width of a row's label with its mark.
int32_t label_width(int n) {
    MessageText label{};
    msg_get_text(MSG_ROW_LABEL + 3 * (n - 1) + recur_current_form(), &label);
    return text_width_normal(label.text) + TEXT_CELL_WIDTH;
}

void title_draw() {
    disp_fill_content_clipped(0, 0, 383, kListTop - 1, COLOR_WHITE);
    text_draw_msg(-1, MSG_RECURSION, 0, 0, 0, COLOR_BLACK);
}

void style_glyph_draw(int n, int32_t y) {
    if (!has_text(n)) return;
    uint8_t style = recur_formula_style_read(n);
    if (style == 0) style = 2;
    popup_line_style_sample_draw(kStyleX + 18, y + 3, style);
}

// ---- Natural display ---------------------------------------------------------------------------

// Lays a formula's text out at (x, top); draws it when draw is 1. Answers its box (an empty row is
// kRowHeight high).
LayoutBox layout_formula(int n, const MathEditRecord* editing, int32_t x, int32_t top, int draw) {
    MathEditRecord record{};
    LayoutBox box{18, kRowHeight, 0};
    if (editing != nullptr) {
        record = *editing;
    } else if (!has_text(n) || recur_formula_copy(n, record.text) != 0) {
        return box;
    }
    const int colour = formula_colour(n);
    const int length = mathed_text_length(record.text);
    if (editing == nullptr) {
        for (int i = 0; i < length; ++i) record.colour[i] = static_cast<uint8_t>(0x70 | colour);
        record.colour_on = 1;
    }
    uint16_t cursor = 0;
    uint8_t* const saved_undo = mathed_state.undo_text;
    mathed_state.undo_text = nullptr;
    mathed_draw_buffer(record, 1, x, &cursor, top, 0, draw, 0, &box);
    mathed_state.undo_text = saved_undo;
    box.height = std::max<uint16_t>(box.height, kRowHeight);
    return box;
}

int32_t row_height(int n) {
    return layout_formula(n, nullptr, label_width(n), 0, 0).height;
}

// One row of the natural list with its top at y; highlight: the row's white turned into its
// colour. Answers its height.
int32_t row_draw_math(int n, int32_t y, bool highlight) {
    const int colour = formula_colour(n);
    const int32_t x = label_width(n);
    const LayoutBox box = layout_formula(n, nullptr, x, y, 1);
    const bool empty = !has_text(n);
    const int32_t label_y = empty ? y : std::max<int32_t>(0, box.height + y - box.depth - 15);
    (void)label_draw(n, label_y, colour, false);
    style_glyph_draw(n, label_y);
    if (highlight) {
        const uint8_t from[2] = {COLOR_WHITE, static_cast<uint8_t>(colour)};
        const uint8_t to[2] = {static_cast<uint8_t>(colour), COLOR_WHITE};
        disp_recolor_area(std::min<int32_t>(y + box.height - 1, kListBottom - 1),
                          std::max<int32_t>(y, 0), 0, 383, from, to, 2);
    }
    return box.height;
}

// The whole natural list around the cursor row (highlighted unless it is being edited).
void list_draw_math(const RecurListState& s, bool highlight) {
    disp_fill_content_clipped(0, 0, 383, kListBottom - 1, COLOR_WHITE);
    int32_t y = s.top;
    for (int n = s.formula; n <= kFormulas && y < kListBottom; ++n) {
        const int32_t h = row_draw_math(n, y, highlight && n == s.formula);
        y += h;
    }
    y = s.top;
    for (int n = s.formula - 1; n >= 1 && y > kListTop; --n) {
        y -= row_height(n);
        (void)row_draw_math(n, y, false);
    }
    disp_fill_content_clipped(0, kListBottom, 383, kListBottom, COLOR_WHITE);
    title_draw();
}

// Moves the natural list's cursor by a key.
void cursor_move_math(RecurListState& s, KeyCode key) {
    const int32_t height = row_height(s.formula);
    if (key == KEY_CTRL_UP) {
        if (s.top < kListTop) {
            s.top = std::min(s.top + kRowHeight, kListTop);
        } else if (s.formula > 1) {
            --s.formula;
            const int32_t h = row_height(s.formula);
            s.top = h > kListBottom - kListTop ? kListBottom - h : s.top - h;
            s.top = std::max(s.top, kListTop - std::max<int32_t>(h - (kListBottom - kListTop), 0));
            if (s.top < kListTop && h <= kListBottom - kListTop) s.top = kListTop;
        }
    } else if (key == KEY_CTRL_DOWN || key == kNextFormula) {
        if (s.top + height > kListBottom) {
            const int32_t hidden = s.top + height - kListBottom;
            s.top -= std::min(hidden, kRowHeight);
        } else if (s.formula < kFormulas) {
            s.top += height;
            ++s.formula;
            const int32_t h = row_height(s.formula);
            if (s.top + h > kListBottom)
                s.top = std::max(kListBottom - h, kListTop - h + kRowHeight);
            if (h <= kListBottom - kListTop && s.top + h > kListBottom) s.top = kListBottom - h;
        }
    } else if (key == kKeyPageUp) {
        // As many formulas up as fit on the page; the new cursor row's bottom at the list end.
        int32_t room = kListBottom - kListTop;
        while (s.formula > 1 && row_height(s.formula - 1) <= room) {
            room -= row_height(s.formula - 1);
            --s.formula;
        }
        s.top = std::max<int32_t>(kListBottom - row_height(s.formula), kListTop);
    } else if (key == kKeyPageDown) {
        int32_t room = kListBottom - kListTop - height;
        while (s.formula < kFormulas && row_height(s.formula + 1) <= room) {
            room -= row_height(s.formula + 1);
            ++s.formula;
        }
        s.top = kListTop;
    }
}

// ---- Editing ---------------------------------------------------------------------------------

// The state of a formula before an edit, put back by EXIT and QUIT.
struct Remembered {
    uint8_t text[256];
    bool had_text;
    bool selected;
    uint8_t style;
};

Remembered remember(int n) {
    Remembered r{};
    r.had_text = has_text(n) && recur_formula_copy(n, r.text) == 0;
    r.selected = recur_formula_selected(n) != 0;
    r.style = recur_formula_style_read(n);
    return r;
}

void put_back(int n, const Remembered& r) {
    if (!r.had_text) {
        (void)recur_formula_delete(n);
        recur_table_delete();
        return;
    }
    (void)recur_formula_write(n, r.text);
    (void)recur_formula_flag_set(n, r.selected ? 1 : 0);
    if (r.style != 0) (void)recur_formula_style_write(n, r.style, 1);
    recur_table_delete();
}

// The text as the item keeps it: deleted when empty, else written. 0, or 4 without room.
int store_typed(int n, const uint8_t* text) {
    if (text[0] == 0) {
        if (has_text(n)) (void)recur_formula_delete(n);
        return 0;
    }
    return recur_formula_write(n, text) != 0 ? CALC_ERR_MEMORY : 0;
}

// The text (a 256-byte buffer) with its open brackets closed; a text without room for them stays
// as it is.
void close_brackets(uint8_t* text) {
    uint8_t completed[MATHED_TEXT_BYTES] = {};
    std::memcpy(completed, text, MATHED_TEXT_BYTES);
    uint16_t error = 0;
    int position = 0;
    if (eval_paren_complete(&error, kTextLimit, completed, &position) == 1 && error == 0) {
        std::memcpy(text, completed, MATHED_TEXT_BYTES);
    }
}

// EXE in natural display: the text in natural form with its brackets closed; the longer text is
// taken only when main memory has room for the growth.
void finish_natural_text(MathEditRecord& record) {
    uint8_t converted[MATHED_TEXT_BYTES] = {};
    std::memcpy(converted, record.text, MATHED_TEXT_BYTES);
    (void)eval_expr_to_natural(converted, 0, 0);
    close_brackets(converted);
    const size_t before = std::strlen(reinterpret_cast<const char*>(record.text));
    const size_t after = std::strlen(reinterpret_cast<const char*>(converted));
    if (after > before && mcs_free_room() < ((after - before + 3) & ~size_t{3})) return;
    std::memcpy(record.text, converted, MATHED_TEXT_BYTES);
    std::memset(record.colour, MATHED_ATTR_DEFAULT, MATHED_TEXT_BYTES);
}

void draw_edit_row(int n, MathEditRecord& record, uint16_t* pos, RecurListState& s) {
    const int colour = formula_colour(n);
    const int32_t x = label_width(n);
    LayoutBox box{};
    // The list around the edited row, the row itself drawn by the editor.
    list_draw_math(s, false);
    const LayoutBox measured = layout_formula(n, &record, x, s.top, 0);
    disp_fill_content_clipped(0, std::max<int32_t>(s.top, 0), 383,
                              std::min<int32_t>(s.top + measured.height - 1, kListBottom - 1),
                              COLOR_WHITE);
    mathed_draw_buffer(record, 1, x, pos, s.top, 1, 1, 1, &box);
    const int32_t y =
        record.text[0] == 0 ? s.top : std::max<int32_t>(0, box.height + s.top - box.depth - 15);
    (void)label_draw(n, y, colour, true);
    title_draw();
    fkey_draw_bar();
}

// Keeps the edited row inside the list area.
void fit_edit_row(int n, const MathEditRecord& record, RecurListState& s) {
    const int32_t h = layout_formula(n, &record, label_width(n), 0, 0).height;
    if (s.top + h > kListBottom)
        s.top = std::max<int32_t>(kListBottom - h, kListTop - h + kRowHeight);
    if (s.top < kListTop && h <= kListBottom - kListTop) s.top = kListTop;
}

bool selecting_key(KeyCode key) {
    return key == KEY_CTRL_CLIP || (key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN) ||
           key == KEY_CTRL_COPY || key == KEY_CTRL_CUT || key == KEY_CTRL_DEL;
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
    uint8_t colour = formula_colour(n);
    (void)popup_choose_color(0, &colour, COLOR_LIST_8, kNoWhite, 1);
    if (colour == COLOR_CHOICE_NONE) return;
    if (graph_colour_record_write(GRAPH_GRECUR_SIZE, n, MCS_KIND_GRAPH_FUNC, "GRECUR",
                                  graph_grecur_defaults, colour) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return;
    }
    graph_work_reset();
}

void deselect_all() {
    for (int n = 1; n <= kFormulas; ++n) (void)recur_formula_flag_set(n, 0);
    recur_table_delete();
}

void copy_formula(int n, bool cut) {
    uint8_t text[256] = {};
    if (!has_text(n) || recur_formula_copy(n, text) != 0) return;
    const auto length = static_cast<uint32_t>(std::strlen(reinterpret_cast<char*>(text)));
    if (item_clip_store(text, length, 2) != 0) {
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
    if (!has_text(n)) {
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
            if (has_text(n)) {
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
    if (key == kKeyVwin) {
        (void)vwin_screen(0);
        return true;
    }
    if (key == kKeySetup) {
        const uint8_t mode = system_state.linear_input;
        int changed = 0;
        (void)setup_app_screen(FOLDER_RECUR, &changed);
        if (changed != 0) recur_table_delete();
        leave = system_state.linear_input != mode;
        return true;
    }
    if (key == kKeyFormat) {
        if (has_text(n)) choose_colour(n);
        return true;
    }
    if (key == kKeyCopy || key == kKeyCut) {
        copy_formula(n, key == kKeyCut);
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
        deselect_all();
    }
    return system_state.linear_input != mode;
}

}  // namespace

void recur_formulas_convert(int natural) {
    for (int n = 1; n <= kFormulas; ++n) {
        uint8_t text[MATHED_TEXT_BYTES] = {};
        if (!has_text(n) || recur_formula_copy(n, text) != 0) continue;
        if (natural != 0) {
            (void)eval_expr_to_natural(text, 0, 0);
        } else {
            uint8_t out[MATHED_TEXT_BYTES] = {};
            mathed_to_linear_text(out, text);
            std::memcpy(text, out, sizeof text);
        }
        close_brackets(text);
        const bool selected = recur_formula_selected(n) != 0;
        if (recur_formula_write(n, text) == 0) (void)recur_formula_flag_set(n, selected ? 1 : 0);
    }
}

int recur_formula_edit(KeyCode first_key, int is_char, RecurListState& s) {
    if (is_char != 0 && (first_key == 0x0D || first_key == 0x0E)) return 0;
    const int n = s.formula;
    const KeyMask saved_mask = key_mask;
    key_mask = kNaturalEditMask;
    FkeyFamilyState families{};
    fkey_save_family_state(&families);
    fkey_build_family(FKEY_FAMILY_CLIP, kClipFamilyEdit);
    fkey_open_level(MENU_EDIT);

    const Remembered before = remember(n);
    MathEditRecord record{};
    uint8_t undo_text[MATHED_TEXT_BYTES] = {};
    uint8_t undo_colours[MATHED_TEXT_BYTES] = {};
    uint16_t pos = 0;
    if (is_char == 0 && first_key != KEY_CTRL_PASTE) {
        if (has_text(n)) (void)recur_formula_copy(n, record.text);
        if (first_key == KEY_CTRL_LEFT)
            pos = static_cast<uint16_t>(mathed_text_length(record.text));
    }
    system_state.insert_mode = 2;
    std::memcpy(undo_text, record.text, MATHED_TEXT_BYTES);
    KeyCode key = first_key;
    int kind = is_char != 0 ? 1 : 0;
    uint16_t anchor = MATHED_ANCHOR_INACTIVE;
    // PASTE and CLIP act on the line at once; LEFT and RIGHT only place the cursor.
    bool have_key = is_char != 0 || first_key == KEY_CTRL_PASTE || first_key == KEY_CTRL_CLIP;
    int result = 0;
    for (;;) {
        if (!have_key) {
            fit_edit_row(n, record, s);
            mathed_state.undo_text = undo_text;
            mathed_state.undo_colours = undo_colours;
            draw_edit_row(n, record, &pos, s);
            kind = key_wait(&key);
        }
        have_key = false;
        mathed_state_use(record);
        mathed_state.undo_text = undo_text;
        mathed_state.undo_colours = undo_colours;
        mathed_state.cursor = pos;
        if (kind == 0 && key == KEY_CTRL_XTT) {
            key = static_cast<KeyCode>(key_xthetat_char());
            kind = 1;
        }
        if (kind == 0 && key == kKeyMixedFraction) {
            key = static_cast<KeyCode>(kTokenMixedFraction);
            kind = 1;
        }
        if (kind == 1) {
            if (key == 0x0D || key == 0x0E) continue;
            uint8_t work[MATHED_TEXT_BYTES];
            uint8_t work_colours[MATHED_TEXT_BYTES];
            mathed_insert_token({static_cast<int>(key), 1, work, work_colours});
            pos = mathed_state.cursor;
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            if (system_state.insert_mode == 1) {
                system_state.insert_mode = 2;
                continue;
            }
            put_back(n, before);
            result = static_cast<int>(key);
            break;
        } else if (key == KEY_CTRL_EXE) {
            if (record.text[0] == 0) continue;
            MathEditRecord typed = record;
            finish_natural_text(record);
            if (recur_formula_write(n, record.text) == 0 && recur_formula_flag_set(n, 1) == 0) {
                recur_table_delete();
                result = static_cast<int>(kNextFormula);
                break;
            }
            record = typed;
            (void)err_box(CALC_ERR_MEMORY, 1);
            continue;
        } else if (key == KEY_CTRL_SHIFT || key == KEY_CTRL_ALPHA || key == KEY_CTRL_UP ||
                   key == KEY_CTRL_DOWN) {
            // The state keys and the vertical moves change no text.
            int k = static_cast<int>(key);
            uint8_t chosen = 255;
            int colour_mode = 0;
            (void)mathed_edit_key({&record, &pos, &k, &chosen, &colour_mode});
            continue;
        } else {
            int k = static_cast<int>(key);
            uint8_t chosen = 255;
            int colour_mode = 0;
            mathed_state.anchor = selecting_key(key) ? anchor : MATHED_ANCHOR_INACTIVE;
            (void)mathed_edit_key({&record, &pos, &k, &chosen, &colour_mode});
            anchor = mathed_state.anchor;
        }
        if (store_typed(n, record.text) != 0) {
            // No room: the last change is undone and the error shown.
            mathed_undo_swap();
            pos = mathed_state.cursor;
            (void)err_box(CALC_ERR_MEMORY, 1);
        }
        recur_table_delete();
    }
    fkey_close_level();
    fkey_restore_family_state(&families);
    key_mask = saved_mask;
    return result;
}

int recur_list_screen_math() {
    SavedMenus saved;
    key_mask = kNaturalListMask;
    (void)fkey_set_optn_menus(kOptnFamilyList);
    fkey_build_family(FKEY_FAMILY_VARS, kVarsFamilyList);
    fkey_build_family(FKEY_FAMILY_CLIP, kClipFamilyList);
    register_menus();
    fkey_clear_base_stack();
    fkey_clear_menu_stack();
    fkey_push_base_menu(MENU_MAIN);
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
            list_draw_math(s, true);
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
            case kKeyPageUp:
            case kKeyPageDown:
            case kNextFormula:
                cursor_move_math(s, key);
                break;
            case KEY_CTRL_XTT:
                pending = edit(static_cast<KeyCode>(key_xthetat_char()), 1);
                break;
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_PASTE:
                pending = edit(key, 0);
                break;
            case kKeyMixedFraction:
                pending = edit(kTokenMixedFraction, 1);
                break;
            case KEY_CTRL_CLIP:
                // The selection is made in the editor, on the formula's text.
                if (has_text(n)) pending = edit(key, 0);
                break;
            case KEY_CTRL_QUIT:
                s = RecurListState{};
                if (system_state.linear_input == 1) return 1;
                break;
            case kKeyGraphTable:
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
    key_mask = kNaturalListMask;
    (void)fkey_set_optn_menus(kOptnFamilyList);
    fkey_build_family(FKEY_FAMILY_VARS, kVarsFamilyList);
    fkey_build_family(FKEY_FAMILY_CLIP, kClipFamilyList);
    register_menus();
    fkey_clear_base_stack();
    fkey_clear_menu_stack();
    fkey_push_base_menu(MENU_MAIN);
    recur_table_delete();
    int cursor = 1;
    bool editing = false;
    uint8_t buffer[256] = {};
    int32_t pos = 0;
    int32_t scroll = 0;
    for (;;) {
        register_menus();
        shift_family_for_list();
        // The list: formula k on text row k.
        disp_fill_content_clipped(0, 0, 383, kListBottom - 1, COLOR_WHITE);
        title_draw();
        int32_t edit_column = 0;
        for (int n = 1; n <= kFormulas; ++n) {
            const int colour = formula_colour(n);
            const int32_t y = TEXT_CELL_HEIGHT * n;
            const int32_t x = label_draw(n, y, colour, editing && n == cursor);
            const int32_t column = x / TEXT_CELL_WIDTH;
            if (editing && n == cursor) {
                edit_column = column + 1;  // the line editor counts columns from 1
                continue;
            }
            uint8_t tokens[256] = {};
            if (has_text(n)) (void)recur_formula_copy(n, tokens);
            uint8_t shown[2 * 21 + 2] = {};
            const int32_t width = 16 - column;
            tok_string_to_text(shown, tokens, std::max<int32_t>(width, 0));
            text_locate(column, n);
            if (n == cursor) {
                text_print_padded_reverse(shown, width, colour);
            } else {
                text_print_padded(shown, width, colour);
            }
            style_glyph_draw(n, y);
        }
        if (editing) {
            scroll = input_line_draw(0, buffer, scroll, pos, 0, edit_column,
                                     TEXT_CELL_HEIGHT * cursor, 21, 0, 2, 1);
        }
        fkey_draw_bar();
        KeyCode key = 0;
        int kind = key_wait(&key);
        const int n = cursor;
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
            fkey_push_base_menu(MENU_EDIT);
            if (key == KEY_CTRL_RIGHT) {
                if (has_text(n)) (void)recur_formula_copy(n, buffer);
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
                key_mask = kNaturalListMask;
                (void)fkey_set_optn_menus(kOptnFamilyList);
                fkey_build_family(FKEY_FAMILY_VARS, kVarsFamilyList);
                fkey_clear_base_stack();
                fkey_clear_menu_stack();
                fkey_push_base_menu(MENU_MAIN);
            };
            if (kind == 0 && key == KEY_CTRL_XTT) {
                key = static_cast<KeyCode>(key_xthetat_char());
                kind = 1;
            }
            if (kind == 1) {
                pos = input_insert_char(pos, buffer, kTextLimit, key);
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
                close_brackets(buffer);
                if (recur_formula_write(n, buffer) != 0 || recur_formula_flag_set(n, 1) != 0 ||
                    recur_formula_style_write(n, 2, 1) != 0) {
                    (void)err_box(CALC_ERR_MEMORY, 1);
                    continue;
                }
                end_edit();
                recur_table_delete();
                if (cursor < kFormulas) ++cursor;
                continue;
            }
            if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
                key == KEY_CTRL_DEL || key == KEY_CTRL_PASTE || key == KEY_CTRL_CLIP_LEFT ||
                key == KEY_CTRL_CLIP_RIGHT) {
                KeyCode next = key;
                const int r = input_edit_key(buffer, &next, &pos, &scroll, kTextLimit, edit_column,
                                             TEXT_CELL_HEIGHT * cursor, 0, 21, 2, 1);
                if (r == INPUT_CHAR_KEY) pos = input_insert_char(pos, buffer, kTextLimit, next);
                continue;
            }
            if (key == FMEM_CMD_LIST || key == FMEM_CMD_STORE || key == FMEM_CMD_RECALL) {
                // The function memories on the line.
                const int type = key == FMEM_CMD_STORE    ? FMEM_STORE
                                 : key == FMEM_CMD_RECALL ? FMEM_RECALL
                                                          : FMEM_LIST;
                (void)popup_fmem_guarded(type, buffer, &pos, kTextLimit);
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
            case CMD_STYLE_MENU:
                fkey_push_menu(MENU_STYLES);
                break;
            case CMD_TERMS:
                fkey_push_menu(terms_menu(recur_current_form()));
                break;
            case CMD_TABLE:
            case KEY_CTRL_EXE:
                if (open_table(RECUR_CMD_TABLE) == -1) cursor = 1;  // QUIT there
                if (system_state.linear_input == 0) return 1;
                break;
            case KEY_CTRL_UP:
                if (cursor > 1) --cursor;
                break;
            case KEY_CTRL_DOWN:
                if (cursor < kFormulas) ++cursor;
                break;
            case KEY_CTRL_QUIT:
                cursor = 1;
                break;
            case kKeyGraphTable:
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
