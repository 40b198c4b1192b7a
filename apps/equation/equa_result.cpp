// The result screens of the Simultaneous and Polynomial modes: the solution or root grid with
// its value line and multiplicity marks, the "No Solution" screen, and the general solution of
// a system with infinitely many solutions, one selectable line per unknown.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/value_text.h"
#include "storage/matrix_items.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"
#include "value/equa_linear.h"
#include "value/equa_poly.h"
#include "value/value_binary.h"

namespace {

constexpr int16_t kLabelRepeat = 697;
constexpr int32_t kCodeRepeat = 1;
constexpr KeyMask kResultMask = 0xE7;
enum : int32_t {
    MSG_NO_SOLUTION_FIRST = 1721,  // 1721..1723: blank, " No Solution", blank
};
constexpr int kMaxUnknowns = 6;
constexpr const char kLetters[] = "XYZTUV";
constexpr uint8_t kTimes = 0xA9;

uint16_t rgb(int code) {
    return disp_palette_color(code);
}

// The REPEAT menu for the length of a result screen; the key mask, menu 0 and the menu
// families come back after. The solutions' screen offers COPY alone in its CLIP menu.
class ResultMenu {
  public:
    explicit ResultMenu(bool clip_copy) {
        key_mask = kResultMask;
        if (clip_copy) fkey_build_family(FKEY_FAMILY_CLIP, kClipCopyOnly);
        menu_.items[0] = {kLabelRepeat, FKEY_KIND_CONTROL, kCodeRepeat};
        for (int i = 1; i < FKEY_SLOTS; ++i) {
            menu_.items[i] = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
        }
        fkey_register_menu(0, &menu_);
        fkey_open_level(0);
    }
    ~ResultMenu() { fkey_close_level(); }
    ResultMenu(const ResultMenu&) = delete;
    ResultMenu& operator=(const ResultMenu&) = delete;

  private:
    static constexpr int32_t kClipCopyOnly = 2;
    const FkeyScreenKeep keep_;  // the key mask
    const FkeyMenusKept menus_{0, 0};
    FkeyMenu menu_{};
};

// ---- The root or solution grid -------------------------------------------------------------

using Grid = EquaResultView;

void equa_poly_mult_marks(const Grid& g) {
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

// AC/ON during a step: 1 when it asked for a break. The indicator advances once a second.
bool broken() {
    return busy_tick_check_break() != 0;
}

}  // namespace

int equa_result_cursor(ResultDisplayState& line, EquaResultView& g, int32_t key) {
    const EquaResultView before = g;
    const auto stop = [&] {
        g = before;
        err_raise(CALC_ERR_BREAK);
        return 0;
    };
    disp_fill_content_clipped(0, 24, 383, 168, COLOR_WHITE);
    const bool form_key = key == KEY_CTRL_FD || key == KEY_CTRL_SHIFT_FD;
    if (form_key && system_state.complex_mode == 2) {
        busy_draw_first_frame();
        (void)busy_arm_break();
    }
    if (broken()) return stop();
    CalcValue cursor{};
    (void)item_matrix_read_element(g.code, cursor, static_cast<uint32_t>(g.row + 1), 1,
                                   ITEM_MATRIX);
    if (!form_key) g.conversion = 0;
    if (form_key && system_state.linear_input == 0) equa_value_form_set(line, cursor, key);
    const int extra =
        equa_value_line_show(cursor, line, key, g.conversion, g.code == ITEM_MATRIX_POLYRSLT);
    if (broken()) return stop();
    // Five rows above a one-line value; a value of more lines takes rows from the window, which
    // keeps three at least (four results fit beside a one-line value).
    int visible = g.rows;
    if (g.rows > 3 && !(g.rows == 4 && extra == 0)) visible = std::max(3, 5 - extra);
    visible = std::min(visible, g.rows);
    g.visible = visible;
    if (g.row < g.first_row) g.first_row = g.row;
    if (g.row >= g.first_row + visible) g.first_row = g.row - visible + 1;
    if (g.first_row + visible > g.rows) g.first_row = g.rows - visible;
    EquaCellCache cache{};
    if (equa_grid_read(g.code, cache, g.first_row, 0, g.rows, 1) == 0) return 1;
    for (int i = 0; i < visible; ++i) {
        equa_result_cell_draw(cache.cells[static_cast<size_t>(i)][0],
                              g.first_row + i == g.row ? 1 : 0, g.complex, i);
    }
    grid_labels(g);
    equa_result_brackets(g.complex, g.rows, visible - 1, g.first_row);
    if (g.code == ITEM_MATRIX_POLYRSLT) equa_poly_mult_marks(g);
    return 1;
}

namespace {

// The key loop of a grid: REPEAT, EXIT, AC and QUIT end it; EXE wrapping to the top gives EXIT.
int32_t grid_loop(Grid& g) {
    int columns = 0;
    g.complex = equa_matrix_has_complex(g.code, g.rows, columns);
    if (g.complex == 255 || g.rows == 0) return EQUA_NO_RESULT;
    ResultDisplayState line{};
    equa_value_line_init(line);
    // The screen's work shows the indicator and listens to AC/ON from its start.
    busy_draw_first_frame();
    (void)busy_arm_break();
    int32_t key = 0;
    for (;;) {
        if (equa_result_cursor(line, g, key) == 0) return EQUA_NO_RESULT;
        key = 0;
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_FD || k == KEY_CTRL_SHIFT_FD) {
            key = k;
            (void)busy_arm_break();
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
        } else {
            continue;
        }
        // A new value starts in its plain form.
        equa_value_line_init(line);
        (void)busy_arm_break();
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
    const ResultMenu menu(true);
    int columns = 0;
    const uint16_t code = equa_simul_solve(n, columns);
    if (code == CALC_ERR_NO_SOLUTION) return no_solution_loop();
    if (code == CALC_ERR_INFINITE_SOLUTIONS) return equa_general_screen(n);
    if (code != 0) {
        err_raise(code);
        return EQUA_NO_RESULT;
    }
    Grid g{};
    g.code = ITEM_MATRIX_SIMLRSLT;
    return grid_loop(g);
}

int32_t equa_poly_result_screen(int degree) {
    const ResultMenu menu(false);
    const uint16_t code = equa_poly_solve(degree, value_to_text_plain);
    if (code != 0) {
        err_raise(code);
        return EQUA_NO_RESULT;
    }
    Grid g{};
    g.code = ITEM_MATRIX_POLYRSLT;
    return grid_loop(g);
}
