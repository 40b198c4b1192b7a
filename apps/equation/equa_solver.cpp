// The Solver mode's screens: the list of the equation, its variables and the two bounds, the
// editing of each row, the recall of a graph function as the equation, and the solve with its
// result display (the unknown, Lft and Rgt). With the Input/Output setting Math the equation is
// kept, drawn and edited in natural display; with Linear it is a one-line text. Switching the
// setting in SETUP converts the stored equation and opens the other variant.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "apps/equation/equa_solver.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/flist/gfunc_edit.h"
#include "eval/calculus/solve.h"
#include "eval/mathed_text.h"
#include "eval/natural_convert.h"
#include "eval/paren_complete.h"
#include "eval/value_text.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/clip.h"
#include "storage/graph/graph_funcs.h"
#include "storage/mcs_items.h"
#include "storage/text_items.h"
#include "sysui/edit_line_cursor.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/mathedit/mathed_keys.h"
#include "sysui/message_screen.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/alpha_read.h"
#include "value/value_convert.h"

namespace {

enum : int16_t {
    LABEL_RECALL = 70,
    LABEL_DELETE = 56,
    LABEL_SOLVE = 328,
    LABEL_REPEAT = 697,
    LABEL_CONTINUE = 276,
};
enum : int32_t { CODE_RECALL = 1, CODE_DELETE = 2, CODE_SOLVE = 3 };
enum : int32_t {
    MSG_LOWER = 1280,
    MSG_UPPER = 1281,
    MSG_EQ = 1282,
    MSG_LFT = 1283,
    MSG_RGT = 1284,
    MSG_GRAPH_FUNC = 302,
};
constexpr KeyMask kListMask = 0x66;
constexpr KeyMask kResultMask = 0xE7;
constexpr uint8_t kXToken = 0x90;

uint16_t rgb(int code) {
    return disp_palette_color(code);
}

struct SolverList {
    bool natural = false;  // the natural-display variant
    std::array<uint8_t, 256> equation{};
    std::array<uint8_t, EQUA_SOLVER_LIST_SIZE> vars{};
    int count = 0;   // entries of vars, 'l' and 'u' included; 0 when the list failed
    int cursor = 0;  // 0 the equation row, then one row per entry
    int scroll = 0;  // pixels of the list above the area
};

constexpr int32_t kRowHeight = 24;
constexpr int32_t kListHeight = 168;
constexpr int32_t kEquationX = 54;  // behind "Eq:"
constexpr KeyMask kNaturalEditMask = 0x60;
constexpr int32_t kSetupSwitched = KEY_CTRL_SETUP;

// The height of the equation row: its natural layout (one text row at least), or one row.
int32_t equation_height(const SolverList& s) {
    if (!s.natural || s.equation[0] == 0) return kRowHeight;
    LayoutBox box{};
    uint16_t cursor = 0;
    (void)mathed_draw_text(&cursor, &box, s.equation.data(), kEquationX, 0, 1, 0, 0);
    return std::max<int32_t>(box.height, kRowHeight);
}

int32_t row_top(const SolverList& s, int row) {
    return row == 0 ? 0 : equation_height(s) + kRowHeight * (row - 1);
}

int32_t row_height(const SolverList& s, int row) {
    return row == 0 ? equation_height(s) : kRowHeight;
}

void load_equation(SolverList& s) {
    s.equation.fill(0);
    uint32_t length = 0;
    const uint8_t* text = item_text_in_place(EQUA_SOLVER_EQUATION, length);
    if (text == nullptr) return;
    std::memcpy(s.equation.data(), text, length < 255 ? length : 255);
}

// The variable list of the stored equation, its variables refreshed; its error code (shown by
// the caller) or 0.
uint16_t rebuild(SolverList& s) {
    s.count = 0;
    if (s.equation[0] == 0) return 0;
    int count = 0;
    const uint16_t code = equa_solver_var_list(s.vars.data(), count, s.equation.data());
    if (code == 0) {
        s.count = count;
        equa_solver_refresh_vars(s.vars.data(), count);
    }
    return code;
}

void variable_name(uint8_t v, char* out) {
    out[0] = static_cast<char>(v == kXToken ? 'X' : v);
    out[1] = 0;
}

// The text of a value for a row: at most 14 characters, else rounded to 9 digits.
void value_text(const CalcValue& v, std::array<char, VALUE_TEXT_SIZE>& out) {
    value_to_text(v, out);
    if (std::strlen(out.data()) > 14) {
        CalcValue rounded{};
        value_round_fix(v, 9, rounded);
        value_to_text(rounded, out);
    }
}

// A label message from x 0 with its top at y, in its own code page, white on black when
// selected; answers its end x.
int32_t label_draw(const MessageText& label, int32_t y, bool selected) {
    return text_draw_msg_record_ex(-1, selected ? TEXT_REVERSE : 0, COLOR_BLACK, 0, y, &label);
}

// A natural-display equation from x 54 with its top at y, "Eq:" on its baseline; with sideways,
// an equation wider than the row is drawn from that scroll step (clamped and written back).
void equation_draw(const uint8_t* text, int32_t y, const MessageText& label, uint16_t* sideways) {
    LayoutBox box{};
    uint16_t cursor = 0;
    (void)mathed_draw_text(&cursor, &box, text, kEquationX, y, 1, 0, 0);
    if (sideways != nullptr && box.width > MATHED_WINDOW_RIGHT - kEquationX) {
        // Wider than the row: drawn from its scroll step, with the scroll marks.
        (void)mathed_draw_text(sideways, &box, text, kEquationX, y, 0, 0, 1);
    } else {
        (void)mathed_draw_text(&cursor, &box, text, kEquationX, y, 1, 0, 1);
    }
    // "Eq:" on the equation's baseline, unless that lies above the area.
    int32_t label_top = text[0] == 0 ? y : y + box.height - box.depth - 15;
    if (label_top < 0 && y < 0) return;
    label_top = std::max<int32_t>(label_top, 0);
    (void)label_draw(label, label_top, false);
}

void draw_row(const SolverList& s, int row, int32_t y) {
    const bool on = row == s.cursor;
    const uint16_t fg = rgb(on ? COLOR_WHITE : COLOR_BLACK);
    const uint16_t bg = rgb(on ? COLOR_BLACK : COLOR_WHITE);
    disp_fill_content_clipped(0, y, 383, y + 23, on ? COLOR_BLACK : COLOR_WHITE);
    if (row == 0) {
        MessageText label{};
        msg_get_text(MSG_EQ, &label);
        if (!s.natural) {
            const int32_t x = label_draw(label, y, on);
            text_draw(x, y, s.equation.data(), 0, 378, fg, bg, 1);
            return;
        }
        equation_draw(s.equation.data(), y, label, nullptr);
        if (on) {
            const uint8_t from[2] = {COLOR_WHITE, COLOR_BLACK};
            const uint8_t to[2] = {COLOR_BLACK, COLOR_WHITE};
            disp_recolor_area(y + equation_height(s) - 1, y, 0, 383, from, to, 2);
        }
        return;
    }
    const uint8_t v = s.vars[static_cast<size_t>(row - 1)];
    std::array<char, VALUE_TEXT_SIZE> text{};
    int32_t x = 0;
    if (v == EQUA_SOLVER_LOWER || v == EQUA_SOLVER_UPPER) {
        BcdNumber lower{};
        BcdNumber upper{};
        (void)equa_solver_bounds_read(lower, upper);
        MessageText label{};
        msg_get_text(v == EQUA_SOLVER_LOWER ? MSG_LOWER : MSG_UPPER, &label);
        x = label_draw(label, y, on);
        CalcValue b{};
        std::memcpy(b.bytes, (v == EQUA_SOLVER_LOWER ? lower : upper).bytes, 12);
        value_text(b, text);
    } else {
        char name[2] = {};
        variable_name(v, name);
        char label[16] = {};
        std::snprintf(label, sizeof label, "     %s=", name);
        x = text_draw(0, y, reinterpret_cast<const uint8_t*>(label), 0, -1, fg, bg, 1);
        CalcValue value{};
        (void)item_alpha_get(v, value);
        value_text(value, text);
    }
    text_draw(x, y, reinterpret_cast<const uint8_t*>(text.data()), 0, 378, fg, bg, 1);
}

// The rows that lie wholly in the list area, scrolled so that the cursor row shows.
void list_draw(SolverList& s) {
    disp_fill_content(COLOR_WHITE);
    const int rows = 1 + s.count;
    const int32_t top = row_top(s, s.cursor);
    const int32_t bottom = top + row_height(s, s.cursor);
    if (top < s.scroll) s.scroll = top;
    if (bottom > s.scroll + kListHeight) s.scroll = bottom - kListHeight;
    for (int i = 0; i < rows; ++i) {
        const int32_t y = row_top(s, i) - s.scroll;
        if (y < 0 && !(i == 0 && s.natural)) continue;
        if (y >= kListHeight) break;
        if (i > 0 && y + kRowHeight > kListHeight) break;
        draw_row(s, i, y);
    }
}

// A menu of the screen in the application's menu slot 0 while the object lives; the slot's
// menu before it comes back after.
class ScreenBar {
  public:
    explicit ScreenBar(const FkeyMenu* menu) {
        fkey_register_menu(0, menu);
        fkey_open_level(0);
    }
    ~ScreenBar() { fkey_close_level(); }
    ScreenBar(const ScreenBar&) = delete;
    ScreenBar& operator=(const ScreenBar&) = delete;

  private:
    const FkeyMenusKept kept_{0, 0, FkeyKept::app_menus};
};

FkeyMenu list_menu() {
    FkeyMenu m{};
    for (auto& item : m.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    m.items[0] = {LABEL_RECALL, FKEY_KIND_CONTROL, CODE_RECALL};
    m.items[1] = {LABEL_DELETE, FKEY_KIND_CONTROL, CODE_DELETE};
    m.items[5] = {LABEL_SOLVE, FKEY_KIND_CONTROL, CODE_SOLVE};
    return m;
}

void forget_equation(SolverList& s) {
    (void)mcs_delete_by_kind(MCS_KIND_TEXT, EQUA_SOLVER_EQUATION);
    (void)mcs_delete_in_folder(EQUA_FOLDER, EQUA_SOLVER_BOUNDS);
    s = SolverList{};
}

// Edits the equation row with the one-line editor (the linear variant) from the first key; EXE
// stores it and rebuilds the list.
int32_t edit_equation_line(SolverList& s, KeyCode key, int first_is_char) {
    std::array<uint8_t, 256> buffer = s.equation;
    CalcValue unused{};
    const int32_t y = row_top(s, s.cursor) - s.scroll;
    // "Eq:" stays as the prompt, the equation scrolling in the field behind it.
    MessageText label{};
    msg_get_text(MSG_EQ, &label);
    const int result =
        input_value_line(label.text, &key, buffer.data(), first_is_char, 1, y, &unused, 255,
                         INPUT_CLASS_ANY | INPUT_NO_EVAL | INPUT_FMEM | INPUT_CLIP, nullptr, 1);
    if (result == INPUT_QUIT) return KEY_CTRL_QUIT;
    if (result != INPUT_ACCEPTED) return 0;
    if (!mcs_write_ok(item_text_replace(EQUA_SOLVER_EQUATION, buffer.data()))) {
        err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    // A new equation starts with the bounds of a fresh search.
    (void)mcs_delete_in_folder(EQUA_FOLDER, EQUA_SOLVER_BOUNDS);
    s.equation = buffer;
    if (const uint16_t code = rebuild(s); code != 0) {
        err_raise(code);
        s.cursor = 0;
    } else {
        s.cursor = 1;
    }
    return 0;
}

// Closes the brackets a natural text leaves open (256 bytes, in place); a text that cannot be
// completed stays as it is.
void complete_brackets(uint8_t* text) {
    uint16_t error = 0;
    int position = 0;
    uint8_t completed[MATHED_TEXT_BYTES] = {};
    std::memcpy(completed, text, MATHED_TEXT_BYTES);
    if (eval_paren_complete(&error, MATHED_TEXT_MAX, completed, &position) == 1 && error == 0) {
        std::memcpy(text, completed, MATHED_TEXT_BYTES);
    }
}

// The stored equation as the text of the screen; false when it cannot be written (Memory).
bool equation_store(const uint8_t* text) {
    if (text[0] == 0) {
        (void)mcs_delete_by_kind(MCS_KIND_TEXT, EQUA_SOLVER_EQUATION);
        return true;
    }
    return mcs_write_ok(item_text_replace(EQUA_SOLVER_EQUATION, text));
}

// After an edit: the variable list of the new equation, the cursor on its first variable, or
// the error box and the equation row alone.
void equation_entered(SolverList& s) {
    if (const uint16_t code = rebuild(s); code != 0) {
        err_raise(code);
        s.cursor = 0;
    } else {
        s.cursor = s.count > 0 ? 1 : 0;
    }
}

// The equation as it was before the edit in progress, kept until the edit ends by its own keys:
// leaving the edit in another way (the MENU key taking the calculator to another application, a
// restart) puts it back, through the application's exit handler or the unwinding of the edit,
// whichever comes first.
struct PendingRestore {
    bool active = false;
    std::array<uint8_t, 256> backup{};
};
PendingRestore pending_restore;

void pending_restore_run() {
    if (!pending_restore.active) return;
    pending_restore.active = false;
    equa_solver_restore_hook(pending_restore.backup.data());
}

// Keeps the backup pending while it lives; the edit's own ends dismiss it.
class RestoreOnLeave {
  public:
    explicit RestoreOnLeave(const std::array<uint8_t, 256>& backup) {
        pending_restore.backup = backup;
        pending_restore.active = true;
    }
    ~RestoreOnLeave() { pending_restore_run(); }
    void dismiss() { pending_restore.active = false; }
    RestoreOnLeave(const RestoreOnLeave&) = delete;
    RestoreOnLeave& operator=(const RestoreOnLeave&) = delete;
};

// The vertical scroll of an equation being edited (pixels of it above the list area): none while
// it fits the list; else the cursor's text row (its axis cursor_axis from the measure, the line's
// axis at 0) is kept inside the area, a row that would leave it at the bottom coming to rest in
// the last row (pixel rows 144 to 168).
int32_t equation_edit_scroll(const LayoutBox& box, int32_t cursor_axis, int32_t scroll) {
    if (box.height <= kListHeight) return 0;
    // The line's axis lies that far below its top, as the drawing places it.
    const int32_t axis = box.height - box.depth - 6;
    const int32_t row_top = axis + cursor_axis - kRowHeight / 2;
    const int32_t row_bottom = row_top + kRowHeight;
    if (row_bottom - scroll > kListHeight) scroll = row_bottom - kListHeight;
    if (row_top - scroll < 0) scroll = row_top;
    return std::clamp<int32_t>(scroll, 0, box.height - kListHeight);
}

// The natural-display edit of the equation row from its first key (a character, or LEFT,
// RIGHT or PASTE opening the stored text). The item follows every change, so the screen and
// main memory agree; EXIT and QUIT put the equation back as it was. Answers 30029 for QUIT,
// else 0.
int32_t equa_solver_edit_equation(SolverList& s, KeyCode key, int is_char) {
    if (is_char != 0 && (key == 13 || key == 14)) return 0;
    const EditLineCursor edit_cursor;
    const FkeyScreenKeep screen_keep;
    key_mask = kNaturalEditMask;
    FkeyMenu empty{};
    for (auto& item : empty.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    const ScreenBar bar(&empty);
    const std::array<uint8_t, 256> backup = s.equation;
    RestoreOnLeave restore(backup);
    MathEditRecord record{};
    uint8_t undo_text[MATHED_TEXT_BYTES] = {};
    uint8_t undo_colours[MATHED_TEXT_BYTES] = {};
    const MathedUndoBuffers undo(undo_text, undo_colours);
    uint16_t pos = 0;
    if (is_char == 0 && key != KEY_CTRL_PASTE) {
        std::memcpy(record.text, s.equation.data(), MATHED_TEXT_MAX);
        if (key == KEY_CTRL_LEFT) pos = static_cast<uint16_t>(mathed_text_length(record.text));
    }
    std::memcpy(undo_text, record.text, MATHED_TEXT_BYTES);
    system_state.insert_mode = 2;
    s.scroll = 0;
    int32_t scroll = 0;  // pixels of an equation taller than the list above the area
    int kind = is_char != 0 ? 1 : 0;
    bool have_key = is_char != 0 || key == KEY_CTRL_PASTE;
    int32_t answer = 0;
    MessageText label{};
    msg_get_text(MSG_EQ, &label);
    for (;;) {
        if (!have_key) {
            LayoutBox box{};
            undo.use();
            uint16_t measure = pos;
            (void)mathed_draw_buffer(record, 1, kEquationX, &measure, 0, 1, 0, 1, &box);
            scroll = equation_edit_scroll(box, mathed_state.cursor_y, scroll);
            disp_fill_content_clipped(
                0, 0, 383, std::clamp<int32_t>(box.height - scroll, kRowHeight, kListHeight) - 1,
                COLOR_WHITE);
            (void)mathed_draw_buffer(record, 1, kEquationX, &pos, -scroll, 1, 1, 1, &box);
            const int32_t label_top =
                record.text[0] == 0 ? 0 : box.height - box.depth - 15 - scroll;
            if (label_top >= 0) {
                (void)label_draw(label, label_top, false);
            }
            fkey_draw_bar();
            kind = key_wait(&key);
        }
        have_key = false;
        mathed_state_use(record);
        undo.use();
        mathed_state.cursor = pos;
        if (mathed_type_key(key, kind, key_xthetat_char())) {
            pos = mathed_state.cursor;
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            if (system_state.insert_mode == 1) {
                system_state.insert_mode = 2;
                continue;
            }
            // The equation as it was before the edit.
            (void)equation_store(backup.data());
            s.equation = backup;
            (void)rebuild(s);
            answer = key == KEY_CTRL_QUIT ? KEY_CTRL_QUIT : 0;
            break;
        } else if (key == KEY_CTRL_EXE) {
            complete_brackets(record.text);
            if (!equation_store(record.text)) {
                err_raise(CALC_ERR_MEMORY);
                continue;
            }
            std::memcpy(s.equation.data(), record.text, MATHED_TEXT_MAX);
            s.equation[MATHED_TEXT_MAX] = 0;
            equation_entered(s);
            break;
        } else {
            int k = key;
            uint8_t chosen = 255;
            int colour_mode = 0;
            (void)mathed_edit_key({&record, &pos, &k, &chosen, &colour_mode});
            if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) continue;
        }
        if (record.text[0] != 0 && !equation_store(record.text)) {
            // No room: the last change is taken back.
            mathed_undo_swap();
            pos = mathed_state.cursor;
            err_raise(CALC_ERR_MEMORY);
        }
    }
    restore.dismiss();
    return answer;
}

// Edits a variable or bound row; the value is stored when it is no error value.
int32_t edit_value(SolverList& s, KeyCode key, int first_is_char) {
    const uint8_t v = s.vars[static_cast<size_t>(s.cursor - 1)];
    std::array<uint8_t, 256> buffer{};
    CalcValue value{};
    if (v != EQUA_SOLVER_LOWER && v != EQUA_SOLVER_UPPER) (void)item_alpha_get(v, value);
    const int32_t y = row_top(s, s.cursor) - s.scroll;
    const int result = input_value_line(nullptr, &key, buffer.data(), first_is_char, 1, y, &value,
                                        255, INPUT_CLASS_NUMBER, nullptr, 1);
    if (result == INPUT_QUIT) return KEY_CTRL_QUIT;
    if (result != INPUT_ACCEPTED || value_error_code(value) != 0) return 0;
    if (v == EQUA_SOLVER_LOWER || v == EQUA_SOLVER_UPPER) {
        const uint16_t code =
            equa_solver_bounds_write(value_real_part(value), v == EQUA_SOLVER_LOWER ? 0 : 1);
        if (code != 0) err_raise(code);
        if (v == EQUA_SOLVER_LOWER) ++s.cursor;
        return 0;
    }
    (void)item_alpha_set(value, v == kXToken ? 'X' : v);
    if (s.cursor < s.count) ++s.cursor;
    return 0;
}

// The scroll of the result display: rows scrolled up out of view (pixels) and the sideways
// step of a wide equation (24 pixels a step, or one character of a one-line equation).
struct ResultScroll {
    int32_t up = 0;
    uint16_t sideways = 0;
};

void result_draw(const SolverList& s, uint8_t unknown, const CalcValue& lft, const CalcValue& rgt,
                 ResultScroll& scroll) {
    disp_fill_content(COLOR_WHITE);
    const uint16_t fg = rgb(COLOR_BLACK);
    const uint16_t bg = rgb(COLOR_WHITE);
    MessageText label{};
    msg_get_text(MSG_EQ, &label);
    // Four rows: the equation, the unknown, Lft and Rgt; the last one stays in view.
    const int32_t height = equation_height(s) + 3 * kRowHeight;
    scroll.up = std::clamp<int32_t>(scroll.up, 0, std::max<int32_t>(0, height - kListHeight));
    // A row of a label and a text, drawn when it lies wholly in the area.
    const auto text_row = [&](int32_t y, const MessageText& head, const uint8_t* body) {
        if (y < 0 || y + kRowHeight > kListHeight) return;
        const int32_t x = label_draw(head, y, false);
        text_draw(x, y, body, 0, 378, fg, bg, 1);
    };
    if (s.natural) {
        equation_draw(s.equation.data(), -scroll.up, label, &scroll.sideways);
    } else {
        // Sideways by whole characters.
        const uint8_t* shown = s.equation.data();
        uint16_t steps = 0;
        while (steps < scroll.sideways && *shown != 0) {
            shown += mathed_token_bytes(shown);
            ++steps;
        }
        scroll.sideways = steps;
        text_row(-scroll.up, label, shown);
    }
    // The rows below the equation, which may be higher than one text row.
    const int32_t first = equation_height(s) - scroll.up;
    std::array<char, VALUE_TEXT_SIZE> text{};
    char name[2] = {};
    variable_name(unknown, name);
    MessageText row{};  // a calculator text, code page 0
    std::snprintf(reinterpret_cast<char*>(row.text), sizeof row.text, "%s=", name);
    CalcValue value{};
    (void)item_alpha_get(unknown, value);
    value_to_text(value, text);
    text_row(first, row, reinterpret_cast<const uint8_t*>(text.data()));
    const CalcValue* sides[2] = {&lft, &rgt};
    for (int i = 0; i < 2; ++i) {
        msg_get_text(i == 0 ? MSG_LFT : MSG_RGT, &label);
        value_to_text(*sides[i], text);
        text_row(first + kRowHeight * (i + 1), label,
                 reinterpret_cast<const uint8_t*>(text.data()));
    }
    // The equation's layout leaves an edit cursor after its text; nothing is edited here.
    text_cursor_hide();
}

// Solves for the unknown at the cursor and shows the result until EXIT or REPEAT; 30029 for
// QUIT. Both variants run this one screen; the equation row follows the list's form.
int32_t equa_solver_solve_screen(SolverList& s) {
    BcdNumber lower{};
    BcdNumber upper{};
    if (equa_solver_bounds_read(lower, upper) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    if (number_compare_tri(lower, upper) >= 0) {  // also when either is no number
        err_raise(CALC_ERR_WRONG_ARGUMENT_SIZE);
        return 0;
    }
    const int variables = s.count - 2;
    uint8_t unknown = 0;
    if (variables == 1) {
        unknown = s.vars[0];
    } else if (s.cursor >= 1 && s.cursor <= variables) {
        unknown = s.vars[static_cast<size_t>(s.cursor - 1)];
    } else {
        return 0;
    }
    const FkeyScreenKeep screen_keep;
    key_mask = kResultMask;
    FkeyMenu menu{};
    for (auto& item : menu.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    menu.items[0] = {LABEL_REPEAT, FKEY_KIND_CONTROL, 1};
    const ScreenBar bar(&menu);
    int32_t answer = 0;
    for (bool again = true; again;) {
        again = false;
        CalcValue lft{};
        CalcValue rgt{};
        const uint8_t var = unknown == kXToken ? 'X' : unknown;
        const uint16_t code = calc_solver_entry(rgt, s.equation.data(), upper, lower, var, lft);
        const bool sides_valid = value_error_code(lft) == 0 && value_error_code(rgt) == 0;
        if (code != 0 && !(code == CALC_ERR_TIME_OUT && sides_valid)) {
            err_raise(code);
            break;
        }
        // After a time-out F2 goes on from the value the search stopped at.
        menu.items[1] = code == CALC_ERR_TIME_OUT
                            ? FkeyMenuItem{LABEL_CONTINUE, FKEY_KIND_CONTROL, 2}
                            : FkeyMenuItem{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
        if (code == CALC_ERR_TIME_OUT) err_raise(code);
        ResultScroll scroll;
        scroll.up = kListHeight;  // the last row in view
        for (;;) {
            result_draw(s, unknown, lft, rgt, scroll);
            fkey_draw_bar();
            KeyCode k = 0;
            if (key_wait(&k) != 0) continue;
            if (k == KEY_CTRL_UP || k == KEY_CTRL_DOWN || k == KEY_CTRL_SHIFT_UP ||
                k == KEY_CTRL_SHIFT_DOWN) {
                const int32_t step =
                    k == KEY_CTRL_UP || k == KEY_CTRL_DOWN ? kRowHeight : kListHeight;
                scroll.up += k == KEY_CTRL_DOWN || k == KEY_CTRL_SHIFT_DOWN ? step : -step;
            }
            if (k == KEY_CTRL_RIGHT) ++scroll.sideways;
            if (k == KEY_CTRL_LEFT && scroll.sideways > 0) --scroll.sideways;
            if (k == KEY_CTRL_SETUP) {
                // As on the list: a switch of the Input/Output setting ends the screens, and
                // the equation opens in the other form.
                const uint8_t linear = system_state.linear_input;
                int changed = 0;
                (void)setup_app_screen(EQUA_FOLDER, &changed);
                if (system_state.linear_input != linear) {
                    answer = kSetupSwitched;
                    break;
                }
            }
            if (k == 1 || k == KEY_CTRL_EXIT) break;
            if (k == KEY_CTRL_QUIT) {
                answer = KEY_CTRL_QUIT;
                break;
            }
            if ((k == KEY_CTRL_EXE || k == 2) && code == CALC_ERR_TIME_OUT) {
                again = true;  // from the value the search stopped at
                break;
            }
        }
    }
    return answer;
}

bool starts_no_value_input(KeyCode k) {
    // The keys of Ans, List, Mat and Vct give their tokens: a value row takes no name of a
    // stored item.
    constexpr KeyCode kAns = 0xC0, kList = 0x7F51, kMat = 0x7F40, kVct = 0x7F84;
    return k == ' ' || k == '"' || k == ',' || k == '=' || k == '[' || k == ']' || k == '{' ||
           k == '}' || k == kAns || k == kList || k == kMat || k == kVct;
}

// The text in the form of the variant, in place: natural text with its open brackets closed
// (when they can be), or one-line text.
void convert_text(std::array<uint8_t, MATHED_TEXT_BYTES>& text, bool natural) {
    if (!natural) {
        std::array<uint8_t, MATHED_TEXT_BYTES> linear{};
        mathed_to_linear_text(linear.data(), text.data());
        text = linear;
        return;
    }
    (void)eval_expr_to_natural(text.data(), 0, 0);
    complete_brackets(text.data());
}

// The stored equation converted to the form of the variant. A text that cannot be written
// keeps the stored one.
void equation_convert(bool natural) {
    uint32_t length = 0;
    const uint8_t* stored = item_text_in_place(EQUA_SOLVER_EQUATION, length);
    if (stored == nullptr) return;
    std::array<uint8_t, MATHED_TEXT_BYTES> text{};
    std::memcpy(text.data(), stored, std::min<uint32_t>(length, MATHED_TEXT_MAX));
    const std::array<uint8_t, MATHED_TEXT_BYTES> copy = text;
    convert_text(text, natural);
    if (text == copy) return;
    if (!equation_store(text.data())) (void)equation_store(copy.data());
}

// A graph function's row of the recall list: its number and the Xt or Yt part of a
// parametric one.
struct FunctionRow {
    int function;
    int part;  // 0 the whole text, 1 Xt, 2 Yt
};

// The expression of a recall row in the form of the variant.
void function_row_text(const FunctionRow& row, bool natural, uint8_t* out) {
    std::array<uint8_t, GFUNC_TEXT_MAX> text{};
    std::memset(out, 0, MATHED_TEXT_BYTES);
    if (gfunc_expr_copy(row.function, text.data()) != 0) return;
    const uint8_t* start = text.data();
    uint8_t* yt = text.data();
    while (*yt != 0 && *yt != GFUNC_PARAM_SEPARATOR) yt += mathed_token_bytes(yt);
    if (row.part == 1) *yt = 0;
    if (row.part == 2) start = *yt == 0 ? yt : yt + 1;
    std::array<uint8_t, MATHED_TEXT_BYTES> part{};
    std::memcpy(part.data(), start, std::strlen(reinterpret_cast<const char*>(start)));
    convert_text(part, natural);
    std::memcpy(out, part.data(), MATHED_TEXT_MAX);
}

// The list of the graph functions that hold a text ("Graph Func"), one row each, two for a
// parametric one. EXE makes the row's expression the equation; EXIT leaves it as it was.
// Answers 30029 for QUIT, 30037 when SETUP switched the Input/Output setting, else 0.
int32_t equa_solver_pick_function(SolverList& s) {
    // The stored functions in the current input form, as the Graph application keeps them.
    gfunc_convert_all(s.natural ? 1 : 0);
    std::array<FunctionRow, 2 * GFUNC_COUNT> rows{};
    int count = 0;
    for (int n = 1; n <= GFUNC_COUNT; ++n) {
        std::array<uint8_t, GFUNC_TEXT_MAX> text{};
        if (gfunc_expr_copy(n, text.data()) != 0 || text[0] == 0) continue;
        if (gfunc_type_read(n) == GFUNC_TYPE_PARAM) {
            rows[static_cast<size_t>(count++)] = {n, 1};
            rows[static_cast<size_t>(count++)] = {n, 2};
        } else {
            rows[static_cast<size_t>(count++)] = {n, 0};
        }
    }
    FkeyMenu empty{};
    for (auto& item : empty.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    const ScreenBar bar(&empty);
    int cursor = 0;
    int first = 0;
    constexpr int kShown = 6;
    const uint8_t linear = system_state.linear_input;
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        text_draw_msg(-1, MSG_GRAPH_FUNC, 0, 0, 0, COLOR_BLACK);
        if (cursor < first) first = cursor;
        if (cursor >= first + kShown) first = cursor - kShown + 1;
        for (int i = 0; i < kShown && first + i < count; ++i) {
            const FunctionRow& row = rows[static_cast<size_t>(first + i)];
            const int32_t y = kRowHeight * (i + 1);
            const bool on = first + i == cursor;
            const uint16_t fg = rgb(on ? COLOR_WHITE : COLOR_BLACK);
            const uint16_t bg = rgb(on ? COLOR_BLACK : COLOR_WHITE);
            disp_fill_content_clipped(0, y, 383, y + kRowHeight - 1,
                                      on ? COLOR_BLACK : COLOR_WHITE);
            const char* names[3] = {"Y", "Xt", "Yt"};
            char label[8] = {};
            std::snprintf(label, sizeof label, "%s%d:", names[row.part], row.function);
            const int32_t x =
                text_draw(0, y, reinterpret_cast<const uint8_t*>(label), 0, -1, fg, bg, 1);
            std::array<uint8_t, MATHED_TEXT_BYTES> text{};
            function_row_text(row, false, text.data());
            text_draw(x, y, text.data(), 0, 378, fg, bg, 1);
        }
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_EXIT) return 0;
        if (k == KEY_CTRL_QUIT) return KEY_CTRL_QUIT;
        if (k == KEY_CTRL_UP && count > 0) cursor = cursor == 0 ? count - 1 : cursor - 1;
        if (k == KEY_CTRL_DOWN && count > 0) cursor = cursor == count - 1 ? 0 : cursor + 1;
        if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            (void)setup_app_screen(EQUA_FOLDER, &changed);
            if (system_state.linear_input != linear) return kSetupSwitched;
        }
        if (k == KEY_CTRL_EXE && count > 0) {
            std::array<uint8_t, MATHED_TEXT_BYTES> text{};
            function_row_text(rows[static_cast<size_t>(cursor)], s.natural, text.data());
            if (!equation_store(text.data())) {
                err_raise(CALC_ERR_MEMORY);
                (void)equation_store(s.equation.data());  // the old equation back
                return 0;
            }
            std::memcpy(s.equation.data(), text.data(), MATHED_TEXT_MAX);
            s.equation[MATHED_TEXT_MAX] = 0;
            equation_entered(s);
            return 0;
        }
    }
}

// The linear variant's solve and function recall: the same screens over the one-line equation.
int32_t equa_solver_solve_screen_linear(SolverList& s) {
    return equa_solver_solve_screen(s);
}
int32_t equa_solver_pick_function_linear(SolverList& s) {
    return equa_solver_pick_function(s);
}

// COPY (cut false) or CUT of the equation row into the clipboard item; CUT then forgets the
// equation and its bounds. A clipboard that cannot be written shows the Memory box.
void equa_solver_copy_clip(SolverList& s, bool cut) {
    if (s.equation[0] == 0) return;
    const auto length =
        static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(s.equation.data())));
    const uint8_t form = s.natural ? CLIP_FORM_NATURAL : CLIP_FORM_LINEAR;
    if (item_clip_store(s.equation.data(), length, form) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return;
    }
    if (cut) {
        const bool natural = s.natural;
        forget_equation(s);
        s.natural = natural;
    }
}

// The list screen of one variant; answers the key that ended it (30002 EXIT, 30029 QUIT,
// 30037 after SETUP switched the Input/Output setting).
int32_t list_screen(bool natural) {
    equation_convert(natural);
    const FkeyMenu menu = list_menu();
    SolverList s;
    s.natural = natural;
    load_equation(s);
    const auto edit_row0 = [&](KeyCode key, int first_is_char) {
        return s.natural ? equa_solver_edit_equation(s, key, first_is_char)
                         : edit_equation_line(s, key, first_is_char);
    };
    if (rebuild(s) != 0) {
        // An equation the Solver cannot take opens for editing at once, unless a CLIP
        // selection is under way; its error shows when it is stored again.
        if (system_state.shift_state != KEY_STATE_CLIP) {
            list_draw(s);
            if (const int32_t back = edit_row0(KEY_CTRL_RIGHT, 0); back == KEY_CTRL_QUIT) {
                return back;
            }
        }
    }
    const uint8_t linear = system_state.linear_input;
    // CLIP on the equation row selects the whole equation: the CLIP menu offers COPY and CUT
    // until the next key.
    bool clip = false;
    for (;;) {
        key_mask = kListMask;
        fkey_register_menu(0, &menu);
        fkey_open_level(0);
        list_draw(s);
        if (clip) {
            (void)status_set_shift_state(KEY_STATE_CLIP);
            fkey_open_clip_menu();
        }
        fkey_draw_bar();
        KeyCode k = 0;
        const int is_char = key_wait(&k);
        if (clip && system_state.shift_state == KEY_STATE_CLIP) {
            (void)status_set_shift_state(KEY_STATE_NONE);
        }
        clip = false;
        fkey_close_level();
        int32_t back = 0;
        if (is_char != 0 || k == KEY_CTRL_XTT || k == KEY_CTRL_MIXED_FRACTION) {
            KeyCode c = k;
            if (is_char == 0) {
                c = k == KEY_CTRL_XTT ? static_cast<KeyCode>(key_xthetat_char())
                                      : static_cast<KeyCode>(MATHED_HEAD_MIXED);
            }
            if (s.cursor == 0) {
                back = edit_row0(c, 1);
            } else if (!starts_no_value_input(c)) {
                back = edit_value(s, c, 1);
            }
        } else if ((k == KEY_CTRL_CLIP_LEFT || k == KEY_CTRL_CLIP_RIGHT) && s.cursor == 0) {
            // The one-line editor opens with the selection under way.
            if (!s.natural && s.equation[0] != 0) back = edit_row0(k, 0);
        } else if (k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT || k == KEY_CTRL_PASTE) {
            if (s.cursor == 0) {
                if (s.natural || k == KEY_CTRL_PASTE) {
                    back = edit_row0(k, 0);
                } else {
                    back = edit_row0(KEY_CTRL_RIGHT, 0);
                }
            } else if (k != KEY_CTRL_PASTE) {
                back = edit_value(s, KEY_CTRL_RIGHT, 0);
            }
        } else if (k == KEY_CTRL_UP || k == KEY_CTRL_SHIFT_UP) {
            const int step = k == KEY_CTRL_UP ? 1 : 7;
            s.cursor = std::max(0, s.cursor - step);
        } else if (k == KEY_CTRL_DOWN || k == KEY_CTRL_SHIFT_DOWN) {
            const int step = k == KEY_CTRL_DOWN ? 1 : 7;
            s.cursor = std::min(s.count, s.cursor + step);
        } else if (k == CODE_SOLVE || k == KEY_CTRL_EXE) {
            if (s.count > 0) {
                back = s.natural ? equa_solver_solve_screen(s) : equa_solver_solve_screen_linear(s);
            }
        } else if (k == CODE_RECALL) {
            back = s.natural ? equa_solver_pick_function(s) : equa_solver_pick_function_linear(s);
        } else if (k == CODE_DELETE) {
            if (equa_delete_formula_confirm() == 1) forget_equation(s);
            s.natural = natural;
        } else if (k == KEY_CTRL_CLIP) {
            clip = s.cursor == 0 && s.equation[0] != 0;
        } else if (k == KEY_CTRL_COPY || k == KEY_CTRL_CUT) {
            equa_solver_copy_clip(s, k == KEY_CTRL_CUT);
        } else if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            (void)setup_app_screen(EQUA_FOLDER, &changed);
            if (system_state.linear_input != linear) return kSetupSwitched;
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            return k;
        }
        if (back == KEY_CTRL_QUIT || back == kSetupSwitched) return back;
    }
}

}  // namespace

void equa_solver_restore_hook(const uint8_t* backup) {
    (void)mcs_delete_by_kind(MCS_KIND_TEXT, EQUA_SOLVER_EQUATION);
    if (backup[0] != 0) (void)item_text_replace(EQUA_SOLVER_EQUATION, backup);
}

void equa_solver_exit() {
    pending_restore_run();
}

int32_t equa_solver_screen() {
    return list_screen(true);
}

int32_t equa_solver_screen_linear() {
    return list_screen(false);
}

void equa_solver_main() {
    const FkeyScreenKeep screen_keep(0, 1);
    // A SETUP change of the Input/Output setting ends the screen; the equation is converted to
    // the other form and the other variant opens.
    for (;;) {
        const int32_t r =
            system_state.linear_input == 0 ? equa_solver_screen() : equa_solver_screen_linear();
        if (r != kSetupSwitched) break;
    }
}
