// The Solver mode's screens: the list of the equation, its variables and the two bounds, the
// editing of each row, and the solve with its result display (the unknown, Lft and Rgt).
// Both Input/Output settings use the one-line (linear) form of the equation here.
#include <array>
#include <cstdio>
#include <cstring>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "apps/equation/equa_solver.h"
#include "eval/calculus/solve.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/clip.h"
#include "storage/mcs_items.h"
#include "storage/text_items.h"
#include "sysui/base/display.h"
#include "sysui/base/key_queue.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "value/value_convert.h"

namespace {

enum : int16_t { LABEL_RECALL = 70, LABEL_DELETE = 56, LABEL_SOLVE = 328, LABEL_REPEAT = 697 };
enum : int32_t { CODE_RECALL = 1, CODE_DELETE = 2, CODE_SOLVE = 3 };
enum : int32_t {
    MSG_LOWER = 1280,
    MSG_UPPER = 1281,
    MSG_EQ = 1282,
    MSG_LFT = 1283,
    MSG_RGT = 1284,
};
constexpr KeyMask kListMask = 0x66;
constexpr KeyMask kResultMask = 0xE7;
constexpr int kVisibleRows = 7;
constexpr uint8_t kXToken = 0x90;

uint16_t rgb(int code) {
    return disp_palette_color(code);
}

struct SolverList {
    std::array<uint8_t, 256> equation{};
    std::array<uint8_t, EQUA_SOLVER_LIST_SIZE> vars{};
    int count = 0;   // entries of vars, 'l' and 'u' included; 0 when the list failed
    int cursor = 0;  // 0 the equation row, then one row per entry
    int first = 0;   // first row shown
};

void load_equation(SolverList& s) {
    s.equation.fill(0);
    uint32_t length = 0;
    const uint8_t* text = item_text_in_place(EQUA_SOLVER_EQUATION, length);
    if (text == nullptr) return;
    std::memcpy(s.equation.data(), text, length < 255 ? length : 255);
}

// The variable list of the stored equation; its error code (shown by the caller) or 0.
uint16_t rebuild(SolverList& s) {
    s.count = 0;
    if (s.equation[0] == 0) return 0;
    int count = 0;
    const uint16_t code = equa_solver_var_list(s.vars.data(), count, s.equation.data());
    if (code == 0) s.count = count;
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

void draw_row(const SolverList& s, int row, int32_t y) {
    const bool on = row == s.cursor;
    const uint16_t fg = rgb(on ? COLOR_WHITE : COLOR_BLACK);
    const uint16_t bg = rgb(on ? COLOR_BLACK : COLOR_WHITE);
    disp_fill_content_clipped(0, y, 383, y + 23, on ? COLOR_BLACK : COLOR_WHITE);
    if (row == 0) {
        MessageText label{};
        msg_get_text(MSG_EQ, &label);
        const int32_t x = text_draw(0, y, label.text, 0, -1, fg, bg, 1);
        text_draw(x, y, s.equation.data(), 0, 378, fg, bg, 1);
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
        x = text_draw(0, y, label.text, 0, -1, fg, bg, 1);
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

void list_draw(SolverList& s) {
    disp_fill_content(COLOR_WHITE);
    const int rows = 1 + s.count;
    if (s.cursor < s.first) s.first = s.cursor;
    if (s.cursor >= s.first + kVisibleRows) s.first = s.cursor - kVisibleRows + 1;
    for (int i = 0; i < kVisibleRows && s.first + i < rows; ++i) {
        draw_row(s, s.first + i, 24 * i);
    }
}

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

// Edits the equation row from the first key; EXE stores it and rebuilds the list.
int32_t edit_equation(SolverList& s, KeyCode key, int first_is_char) {
    std::array<uint8_t, 256> buffer = s.equation;
    CalcValue unused{};
    const int32_t y = 24 * (s.cursor - s.first);
    const int result = input_value_line(nullptr, &key, buffer.data(), first_is_char, 0, y, &unused,
                                        255, INPUT_CLASS_ANY | INPUT_NO_EVAL, nullptr, 1);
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

// Edits a variable or bound row; the value is stored when it is no error value.
int32_t edit_value(SolverList& s, KeyCode key, int first_is_char) {
    const uint8_t v = s.vars[static_cast<size_t>(s.cursor - 1)];
    std::array<uint8_t, 256> buffer{};
    CalcValue value{};
    if (v != EQUA_SOLVER_LOWER && v != EQUA_SOLVER_UPPER) (void)item_alpha_get(v, value);
    const int32_t y = 24 * (s.cursor - s.first);
    const int result = input_value_line(nullptr, &key, buffer.data(), first_is_char, 0, y, &value,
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

void result_draw(const SolverList& s, uint8_t unknown, const CalcValue& lft, const CalcValue& rgt) {
    disp_fill_content(COLOR_WHITE);
    const uint16_t fg = rgb(COLOR_BLACK);
    const uint16_t bg = rgb(COLOR_WHITE);
    MessageText label{};
    msg_get_text(MSG_EQ, &label);
    int32_t x = text_draw(0, 0, label.text, 0, -1, fg, bg, 1);
    text_draw(x, 0, s.equation.data(), 0, 378, fg, bg, 1);
    std::array<char, VALUE_TEXT_SIZE> text{};
    char name[2] = {};
    variable_name(unknown, name);
    char row[16] = {};
    std::snprintf(row, sizeof row, "%s=", name);
    x = text_draw(0, 24, reinterpret_cast<const uint8_t*>(row), 0, -1, fg, bg, 1);
    CalcValue value{};
    (void)item_alpha_get(unknown, value);
    value_to_text(value, text);
    text_draw(x, 24, reinterpret_cast<const uint8_t*>(text.data()), 0, 378, fg, bg, 1);
    const CalcValue* sides[2] = {&lft, &rgt};
    for (int i = 0; i < 2; ++i) {
        msg_get_text(i == 0 ? MSG_LFT : MSG_RGT, &label);
        x = text_draw(0, 48 + 24 * i, label.text, 0, -1, fg, bg, 1);
        value_to_text(*sides[i], text);
        text_draw(x, 48 + 24 * i, reinterpret_cast<const uint8_t*>(text.data()), 0, 378, fg, bg, 1);
    }
}

// Solves for the unknown at the cursor and shows the result until EXIT or REPEAT; 30029 for
// QUIT.
int32_t solve_screen(SolverList& s) {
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
    const KeyMask saved_mask = key_mask;
    key_mask = kResultMask;
    FkeyMenu menu{};
    for (auto& item : menu.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    menu.items[0] = {LABEL_REPEAT, FKEY_KIND_CONTROL, 1};
    fkey_register_menu(1, &menu);
    fkey_push_menu(1);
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
        if (code == CALC_ERR_TIME_OUT) err_raise(code);
        for (;;) {
            result_draw(s, unknown, lft, rgt);
            fkey_draw_bar();
            KeyCode k = 0;
            if (key_wait(&k) != 0) continue;
            if (k == 1 || k == KEY_CTRL_EXIT) break;
            if (k == KEY_CTRL_QUIT) {
                answer = KEY_CTRL_QUIT;
                break;
            }
            if (k == KEY_CTRL_EXE && code == CALC_ERR_TIME_OUT) {
                again = true;  // from the value the search stopped at
                break;
            }
        }
    }
    (void)fkey_pop_menu();
    key_mask = saved_mask;
    return answer;
}

bool starts_no_value_input(KeyCode k) {
    return k == ' ' || k == '"' || k == ',' || k == '=' || k == '[' || k == ']' || k == '{' ||
           k == '}';
}

}  // namespace

void equa_solver_main() {
    const KeyMask saved_mask = key_mask;
    const FkeyMenu* saved[2] = {};
    fkey_save_app_menus(0, 1, saved);
    const FkeyMenu menu = list_menu();
    SolverList s;
    load_equation(s);
    if (const uint16_t code = rebuild(s); code != 0) err_raise(code);
    for (;;) {
        key_mask = kListMask;
        fkey_register_menu(0, &menu);
        fkey_open_level(0);
        list_draw(s);
        fkey_draw_bar();
        KeyCode k = 0;
        const int is_char = key_wait(&k);
        fkey_close_level();
        int32_t back = 0;
        if (is_char != 0 || k == KEY_CTRL_XTT) {
            const KeyCode c = is_char != 0 ? k : static_cast<KeyCode>(key_xthetat_char());
            if (s.cursor == 0) {
                back = edit_equation(s, c, 1);
            } else if (!starts_no_value_input(c)) {
                back = edit_value(s, c, 1);
            }
        } else if (k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT) {
            back = s.cursor == 0 ? edit_equation(s, KEY_CTRL_RIGHT, 0)
                                 : edit_value(s, KEY_CTRL_RIGHT, 0);
        } else if (k == KEY_CTRL_UP) {
            s.cursor = s.cursor == 0 ? 0 : s.cursor - 1;
        } else if (k == KEY_CTRL_DOWN) {
            s.cursor = s.cursor < s.count ? s.cursor + 1 : s.cursor;
        } else if (k == CODE_SOLVE || k == KEY_CTRL_EXE) {
            if (s.count > 0) back = solve_screen(s);
        } else if (k == CODE_DELETE) {
            if (equa_delete_formula_confirm() == 1) forget_equation(s);
        } else if (k == KEY_CTRL_COPY || k == KEY_CTRL_CUT) {
            if (s.equation[0] != 0) {
                const uint32_t length = static_cast<uint32_t>(
                    std::strlen(reinterpret_cast<const char*>(s.equation.data())));
                if (item_clip_store(s.equation.data(), length, CLIP_FORM_LINEAR) != 0) {
                    err_raise(CALC_ERR_MEMORY);
                } else if (k == KEY_CTRL_CUT) {
                    forget_equation(s);
                }
            }
        } else if (k == EQUA_KEY_SETUP) {
            int changed = 0;
            (void)setup_app_screen(EQUA_FOLDER, &changed);
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            break;
        }
        if (back == KEY_CTRL_QUIT) break;
    }
    fkey_restore_app_menus(0, 1, saved);
    key_mask = saved_mask;
}
