// The result screens of the Simultaneous and Polynomial modes: the solution or root grid with
// its value line and multiplicity marks, the "No Solution" screen, and the general solution of
// a system with infinitely many solutions, one selectable line per unknown.
#include <array>
#include <cstdio>
#include <cstring>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "number/number_dispatch.h"
#include "storage/clip.h"
#include "storage/matrix_items.h"
#include "sysui/base/display.h"
#include "sysui/base/key_queue.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/equa_linear.h"
#include "value/equa_poly.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

namespace {

constexpr int16_t kLabelRepeat = 697;
constexpr int32_t kCodeRepeat = 1;
constexpr KeyMask kResultMask = 0xE7;
enum : int32_t {
    MSG_NO_SOLUTION_FIRST = 1721,    // 1721..1723: blank, " No Solution", blank
    MSG_GENERAL_HEADER_LAST = 1720,  // 1720, 1719, 1718 drawn upward above the lines
};
constexpr int kMaxUnknowns = 6;
constexpr const char kLetters[] = "XYZTUV";
constexpr uint8_t kPlus = 0x89;
constexpr uint8_t kMinus = 0x99;
constexpr uint8_t kNegative = 0x87;
constexpr uint8_t kTimes = 0xA9;

uint16_t rgb(int code) {
    return disp_palette_color(code);
}

// The REPEAT menu for the length of a result screen; the key mask and menus come back after.
class ResultMenu {
  public:
    ResultMenu() : mask_(key_mask) {
        key_mask = kResultMask;
        fkey_save_app_menus(0, 0, saved_);
        menu_.items[0] = {kLabelRepeat, FKEY_KIND_CONTROL, kCodeRepeat};
        for (int i = 1; i < FKEY_SLOTS; ++i) {
            menu_.items[i] = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
        }
        fkey_register_menu(0, &menu_);
        fkey_open_level(0);
    }
    ~ResultMenu() {
        fkey_close_level();
        fkey_restore_app_menus(0, 0, saved_);
        key_mask = mask_;
    }
    ResultMenu(const ResultMenu&) = delete;
    ResultMenu& operator=(const ResultMenu&) = delete;

  private:
    KeyMask mask_;
    const FkeyMenu* saved_[1] = {};
    FkeyMenu menu_{};
};

// ---- The root or solution grid -------------------------------------------------------------

struct Grid {
    int code;  // ITEM_MATRIX_SIMLRSLT or ITEM_MATRIX_POLYRSLT
    int rows = 0;
    int complex = 0;
    int row = 0;        // cursor row
    int first_row = 0;  // first visible row
    int visible = 0;
    uint8_t conversion = 0;  // the value line's form class between F⇔D presses
};

void multiplicity_marks(const Grid& g) {
    for (int i = 0; i < g.visible; ++i) {
        CalcValue m{};
        if (item_matrix_read_element(ITEM_MATRIX_POLYMULT, m,
                                     static_cast<uint32_t>(g.first_row + i + 1), 1,
                                     ITEM_MATRIX) != 0) {
            return;
        }
        std::array<char, 32> text{};
        fmt_value_cell6(m, text);
        fmt_trim_blanks(text.data());
        const int count = std::atoi(text.data());
        if (count < 2) continue;
        char mark[16] = {};
        std::snprintf(mark, sizeof mark, "%c%d", static_cast<char>(kTimes), count);
        int32_t x = g.complex != 0 ? 240 : 144;
        int32_t y = 30 + 24 * i;
        text_draw_mini(&x, &y, reinterpret_cast<const uint8_t*>(mark), 0, -1, rgb(COLOR_MAGENTA),
                       rgb(COLOR_WHITE), 1, nullptr);
    }
}

void grid_labels(const Grid& g) {
    for (int i = 0; i < g.visible; ++i) {
        const int r = g.first_row + i;
        char label[16] = {};
        if (g.code == ITEM_MATRIX_POLYRSLT) {
            std::snprintf(label, sizeof label, "X%d", r + 1);
        } else {
            label[0] = kLetters[r % kMaxUnknowns];
        }
        const auto* t = reinterpret_cast<const uint8_t*>(label);
        int32_t x = 36 - text_width_mini(t);
        int32_t y = 30 + 24 * i;
        text_draw_mini(&x, &y, t, 0, -1, rgb(COLOR_BLACK), rgb(COLOR_WHITE), 1, nullptr);
    }
}

// One step: the value line of the cursor row, the window fitted around it, the cells.
void grid_step(Grid& g, int32_t key) {
    disp_fill_content_clipped(0, 24, 383, 168, COLOR_WHITE);
    CalcValue cursor{};
    (void)item_matrix_read_element(g.code, cursor, static_cast<uint32_t>(g.row + 1), 1,
                                   ITEM_MATRIX);
    if (key != FMT_KEY_FRACTION_DECIMAL && key != FMT_KEY_MIXED_IMPROPER) g.conversion = 0;
    const int extra = equa_value_line_show(cursor, key, g.conversion);
    int visible = g.rows < 5 ? g.rows : 5;
    if (!(g.rows == 4 && extra == 0) && g.rows > 3) visible = std::max(3, 5 - extra - 1);
    if (g.rows <= 3) visible = g.rows;
    g.visible = visible;
    if (g.row < g.first_row) g.first_row = g.row;
    if (g.row >= g.first_row + visible) g.first_row = g.row - visible + 1;
    if (g.first_row + visible > g.rows) g.first_row = g.rows - visible;
    for (int i = 0; i < visible; ++i) {
        CalcValue v{};
        if (item_matrix_read_element(g.code, v, static_cast<uint32_t>(g.first_row + i + 1), 1,
                                     ITEM_MATRIX) != 0) {
            return;
        }
        equa_result_cell_draw(v, g.first_row + i == g.row ? 1 : 0, g.complex, i);
    }
    grid_labels(g);
    equa_result_brackets(g.complex, g.rows, visible - 1, g.first_row);
    if (g.code == ITEM_MATRIX_POLYRSLT) multiplicity_marks(g);
}

// The key loop of a grid: REPEAT, EXIT, AC and QUIT end it; EXE wrapping to the top gives EXIT.
int32_t grid_loop(Grid& g) {
    int columns = 0;
    g.complex = equa_matrix_has_complex(g.code, g.rows, columns);
    if (g.complex == 255 || g.rows == 0) return EQUA_NO_RESULT;
    int32_t key = 0;
    for (;;) {
        grid_step(g, key);
        key = 0;
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == FMT_KEY_FRACTION_DECIMAL || k == FMT_KEY_MIXED_IMPROPER) {
            key = k;
            continue;
        }
        if (k == kCodeRepeat || k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) {
            return k;
        }
        if (k == KEY_CTRL_DOWN || k == KEY_CTRL_RIGHT || k == KEY_CTRL_EXE) {
            if (++g.row >= g.rows) {
                g.row = 0;
                g.first_row = 0;
                if (k == KEY_CTRL_EXE) return KEY_CTRL_EXIT;
            }
        } else if (k == KEY_CTRL_UP || k == KEY_CTRL_LEFT) {
            g.row = g.row == 0 ? g.rows - 1 : g.row - 1;
        }
    }
}

// ---- The general solution -------------------------------------------------------------------

struct GeneralLine {
    std::array<uint8_t, 260> text;
};

bool is_zero_value(const CalcValue& v) {
    CplxPair p{};
    value_split_complex(v, p);  // without the complex mark of the real part
    return number_sign_stored(p.re) == CMP_EQUAL && number_sign_stored(p.im) == CMP_EQUAL;
}

bool is_one_value(const CalcValue& v) {
    CalcValue one{};
    value_from_text("1", one);
    return value_is_complex(v) == 0 &&
           number_compare_stored(value_real_part(v), value_real_part(one)) == CMP_EQUAL;
}

using Reduced = std::array<std::array<CalcValue, kMaxUnknowns + 1>, kMaxUnknowns>;

// Each row whose first nonzero element is 1 moves to that element's column; the other
// positions become rows of zeros.
void rref_rows_arrange(int n, Reduced& m) {
    Reduced out{};
    for (auto& row : out) {
        for (CalcValue& v : row) value_from_text("0", v);
    }
    for (int i = 0; i < n; ++i) {
        const auto& row = m[static_cast<size_t>(i)];
        for (int k = 0; k < n; ++k) {
            if (is_zero_value(row[static_cast<size_t>(k)])) continue;
            if (is_one_value(row[static_cast<size_t>(k)])) out[static_cast<size_t>(k)] = row;
            break;
        }
    }
    m = out;
}

void append(uint8_t* text, size_t& at, const char* s) {
    while (*s != 0 && at < 258) text[at++] = static_cast<uint8_t>(*s++);
    text[at] = 0;
}

// "X=" and the expression of unknown i from the arranged reduced matrix: the constant, then
// each other unknown with its coefficient moved to the right-hand side.
void general_expr(int n, int i, const std::array<CalcValue, kMaxUnknowns + 1>& row,
                  GeneralLine& line) {
    uint8_t* t = line.text.data();
    size_t at = 0;
    const char label[3] = {kLetters[i], '=', 0};
    append(t, at, label);
    bool free_unknown = true;
    for (int j = 0; j < n; ++j)
        free_unknown = free_unknown && is_zero_value(row[static_cast<size_t>(j)]);
    if (free_unknown) {
        const char letter[2] = {kLetters[i], 0};
        append(t, at, letter);
        return;
    }
    const size_t start = at;
    std::array<char, VALUE_TEXT_SIZE> text{};
    if (!is_zero_value(row[static_cast<size_t>(n)])) {
        value_to_text(row[static_cast<size_t>(n)], text);
        append(t, at, text.data());
    }
    for (int j = 0; j < n; ++j) {
        if (j == i || is_zero_value(row[static_cast<size_t>(j)])) continue;
        CalcValue c = row[static_cast<size_t>(j)];
        const bool complex = value_is_complex(c) != 0;
        bool minus = false;
        if (!complex) {
            // The term moves to the right-hand side: its sign changes.
            CalcValue negated{};
            value_negate(c, negated, 0);
            if (number_sign_stored(value_real_part(negated)) == CMP_LESS) {
                minus = true;
                value_negate(negated, c, 0);
            } else {
                c = negated;
            }
        } else {
            minus = true;
        }
        if (minus) {
            const char sign[2] = {static_cast<char>(kMinus), 0};
            append(t, at, sign);
        } else if (at > start) {
            append(t, at, "+");
        }
        if (!is_one_value(c)) {
            value_to_text(c, text);
            if (complex) append(t, at, "(");
            append(t, at, text.data());
            if (complex) append(t, at, ")");
        }
        const char letter[2] = {kLetters[j], 0};
        append(t, at, letter);
    }
    if (at == start) append(t, at, "0");
    equa_replace_char(t, '+', kPlus);
    equa_replace_char(t, '-', kMinus);
    equa_replace_char(t, kNegative, kMinus);
    equa_replace_char(t, 0xE64F, 0xD0);
    equa_replace_char(t, 0x0D, 0x20);
}

int general_lines_build(int n, std::array<GeneralLine, kMaxUnknowns>& lines) {
    Reduced m{};
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j <= n; ++j) {
            if (item_matrix_read_element(
                    ITEM_MATRIX_SIMLRSLT, m[static_cast<size_t>(i)][static_cast<size_t>(j)],
                    static_cast<uint32_t>(i + 1), static_cast<uint32_t>(j + 1), ITEM_MATRIX) != 0) {
                return 0;
            }
        }
    }
    rref_rows_arrange(n, m);
    for (int i = 0; i < n; ++i) {
        lines[static_cast<size_t>(i)].text.fill(0);
        general_expr(n, i, m[static_cast<size_t>(i)], lines[static_cast<size_t>(i)]);
    }
    return n;
}

void general_draw(const std::array<GeneralLine, kMaxUnknowns>& lines, int n, int selected,
                  int offset) {
    disp_fill_content(COLOR_WHITE);
    int32_t y = 24;
    for (int32_t m = 1718; m <= MSG_GENERAL_HEADER_LAST; ++m) {
        MessageText text{};
        msg_get_text(m, &text);
        if (text.text[0] == 0) continue;
        text_draw(0, y, text.text, 0, -1, rgb(COLOR_BLACK), rgb(COLOR_WHITE), 1);
        y += 24;
    }
    // Lines from the header down; the selected one is kept in view.
    const int room = (168 - y) / 24;
    const int first = selected >= room ? selected - room + 1 : 0;
    for (int i = first; i < n && y < 168; ++i, y += 24) {
        const uint8_t* t = lines[static_cast<size_t>(i)].text.data();
        const int shift = i == selected ? offset : 0;
        const size_t length = std::strlen(reinterpret_cast<const char*>(t));
        const size_t skip =
            static_cast<size_t>(shift) < length ? static_cast<size_t>(shift) : length;
        const bool on = i == selected;
        disp_fill_content_clipped(0, y, 378, y + 22, on ? COLOR_BLACK : COLOR_WHITE);
        text_draw(18, y, t + skip, 0, 378, rgb(on ? COLOR_WHITE : COLOR_BLACK),
                  rgb(on ? COLOR_BLACK : COLOR_WHITE), 1);
    }
    equa_form_title(n, ITEM_MATRIX_SIMLCOEF);
}

int32_t general_loop(int n) {
    std::array<GeneralLine, kMaxUnknowns> lines{};
    if (general_lines_build(n, lines) == 0) return EQUA_NO_RESULT;
    int selected = 0;
    int offset = 0;
    for (;;) {
        general_draw(lines, n, selected, offset);
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == kCodeRepeat || k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) {
            return k;
        }
        if (k == KEY_CTRL_EXE) return KEY_CTRL_EXE;
        if (k == KEY_CTRL_DOWN) {
            selected = (selected + 1) % n;
            offset = 0;
        } else if (k == KEY_CTRL_UP) {
            selected = (selected + n - 1) % n;
            offset = 0;
        } else if (k == KEY_CTRL_RIGHT) {
            ++offset;
        } else if (k == KEY_CTRL_LEFT) {
            offset = offset > 0 ? offset - 1 : 0;
        } else if (k == KEY_CTRL_CLIP) {
            // The CLIP menu offers COPY of the selected line.
            status_set_shift_state(KEY_STATE_CLIP);
            fkey_push_menu(FKEY_CLIP_FIRST);
        } else if (k == KEY_CTRL_COPY) {
            if (fkey_current_menu() == FKEY_CLIP_FIRST) (void)fkey_pop_menu();
            const uint8_t* t = lines[static_cast<size_t>(selected)].text.data();
            // The line is linear text, so it is stored in the linear form.
            if (item_clip_store(
                    t, static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(t))),
                    CLIP_FORM_LINEAR) != 0) {
                err_raise(CALC_ERR_MEMORY);
            }
        }
    }
}

int32_t no_solution_loop() {
    disp_fill_content_clipped(0, 24, 383, 168, COLOR_WHITE);
    for (int i = 0; i < 3; ++i)
        text_draw_msg(-1, MSG_NO_SOLUTION_FIRST + i, 0, 24 + 24 * i, 0, COLOR_BLACK);
    for (;;) {
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == kCodeRepeat || k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_QUIT ||
            k == KEY_CTRL_EXE) {
            return k;
        }
    }
}

}  // namespace

int32_t equa_simul_result_screen(int n) {
    const ResultMenu menu;
    int columns = 0;
    const uint16_t code = equa_simul_solve(n, columns);
    if (code == CALC_ERR_NO_SOLUTION) return no_solution_loop();
    if (code == CALC_ERR_INFINITE_SOLUTIONS) return general_loop(n);
    if (code != 0) {
        err_raise(code);
        return EQUA_NO_RESULT;
    }
    Grid g{ITEM_MATRIX_SIMLRSLT};
    return grid_loop(g);
}

int32_t equa_poly_result_screen(int degree) {
    const ResultMenu menu;
    const uint16_t code = equa_poly_solve(degree);
    if (code != 0) {
        err_raise(code);
        return EQUA_NO_RESULT;
    }
    Grid g{ITEM_MATRIX_POLYRSLT};
    return grid_loop(g);
}
