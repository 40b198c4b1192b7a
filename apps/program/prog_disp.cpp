// Display-and-wait output (see prog_disp.h).
#include "apps/program/prog_disp.h"

#include <array>

#include "apps/program/prog_capture.h"
#include "apps/program/prog_result_screens.h"
#include "apps/program/prog_run.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/sgraph/sgraph_screen.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/number_writers.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"
#include "value/value.h"

namespace {

// The system keys shut while the wait runs: VARS, PRGM, the ALPHA menu and the catalogue for a
// value (OPTN stays, with its format menus); OPTN too for other results; the SHIFT menu too in
// base-n mode.
constexpr KeyMask DISP_KEY_MASK_VALUE =
    KEY_MASK_VARS | KEY_MASK_PRGM | KEY_MASK_ALPHA_MENU | KEY_MASK_CATALOG;
constexpr KeyMask DISP_KEY_MASK_OTHER = DISP_KEY_MASK_VALUE | KEY_MASK_OPTN;
constexpr KeyMask DISP_KEY_MASK_BASEN = DISP_KEY_MASK_OTHER | KEY_MASK_SHIFT_MENU;
constexpr int32_t OPTN_FAMILY_PROGRAM_RUN = 6;
// The scroll strip right of the text rows.
constexpr int32_t SCROLL_STRIP_LEFT = 378;
constexpr int32_t SCROLL_STRIP_TOP = 24;
constexpr int32_t SCROLL_STRIP_RIGHT = 383;
constexpr int32_t SCROLL_STRIP_BOTTOM = 191;

// The capture RclCapt named, shown full-screen; the content area is blank afterwards.
int show_capture(const ProgTextScreen& screen) {
    if (exam_state.load() == 1) return -CALC_ERR_EXAM_MODE;
    int32_t key = KEY_CTRL_EXIT;
    const int32_t error = prog_recall_capture_screen(screen.capture, &key);
    disp_fill_content(COLOR_WHITE);
    return error != 0 ? -error : key;
}

int option_for(int32_t conversion) {
    switch (conversion) {
        case CONVERT_DEC:
        case CONVERT_HEX:
        case CONVERT_BIN:
        case CONVERT_OCT:
            return system_state.base_n_mode != 0 ? conversion : FMT_OPTION_PLAIN;
        case CONVERT_DMS:
            return FMT_OPTION_DMS;
        case CONVERT_RECT:
            return FMT_OPTION_RECT;
        case CONVERT_POLAR:
            return FMT_OPTION_POLAR;
        default:
            return FMT_OPTION_PLAIN;
    }
}

// The keys of the wait: the key mask, the OPTN family and an empty function-key bar, all put back
// when the wait ends.
class DispKeys {
  public:
    DispKeys(bool basen, bool shows_value) : saved_mask_(key_mask) {
        if (basen) {
            key_mask = DISP_KEY_MASK_BASEN;
        } else if (shows_value) {
            key_mask = DISP_KEY_MASK_VALUE;
            fkey_build_family(FKEY_FAMILY_OPTN, OPTN_FAMILY_PROGRAM_RUN);
        } else {
            key_mask = DISP_KEY_MASK_OTHER;
        }
        static const FkeyMenu EMPTY{};
        fkey_register_menu(0, &EMPTY);
        fkey_open_level(0);
    }
    ~DispKeys() {
        fkey_close_level();
        key_mask = saved_mask_;
    }
    DispKeys(const DispKeys&) = delete;
    DispKeys& operator=(const DispKeys&) = delete;

  private:
    KeyMask saved_mask_;
    const FkeyMenusKept kept_{0, 0};
};

// Blanks the row that shows "- Disp -".
void clear_mark(ProgTextScreen& screen) {
    if (screen.overdraw != 0 || screen.output_row > PROG_SCREEN_ROWS) return;
    prog_textscreen_newline(screen, 0);  // blanks the output row
    prog_textscreen_draw(screen);
}

}  // namespace

void prog_print_value_converted(const CalcValue& value, ProgTextScreen& screen, int& printed_rows) {
    std::array<char, 128> text{};
    CalcValue copy = value;
    fmt_value_text(copy, text, option_for(screen.conversion));
    prog_print_value_right(text.data(), screen, printed_rows);
}

namespace {

// G<>T, the graph commands of the SHIFT menus and the graph screen's own control codes (below
// 30000) at "- Disp -": the graph screen of what the program drew, with the code as its first
// key. 1 when it was left with EXE (the program goes on), 0 with the error or Break in
// value, 2 to wait again.
int disp_graph_key(KeyCode command, ProgTextScreen& screen, CalcValue& value) {
    screen.overdraw = 1;
    int32_t key = command == KEY_CTRL_GRAPH_TABLE ? 0 : command;
    const int code = sgraph_prog_draw_command(prog_graph_profile(), key, 1);
    if (code != 0) return prog_set_error(value, static_cast<uint16_t>(code));
    if (key == KEY_CTRL_EXE) return 1;
    if (key == KEY_CTRL_AC) return prog_set_error(value, CALC_ERR_BREAK);
    prog_textscreen_redraw(screen);
    prog_show_disp_mark(screen);
    return 2;
}

}  // namespace

int prog_value_reformat(int32_t key, const CalcValue& value, int32_t conversion, bool basen,
                        uint8_t& form_class, std::span<char> out) {
    const int option = option_for(conversion);
    if (key == KEY_CTRL_SHIFT_FD || key == KEY_CTRL_FD) {
        if (basen) return 0;
        if (key == KEY_CTRL_SHIFT_FD) {
            fmt_value_cell_convert_a(form_class, out, value, option);
        } else {
            fmt_value_cell_convert_b(form_class, out, value, option);
        }
        return 1;
    }
    if (key < KEY_CMD_DMS || key > KEY_CMD_EXP_STEP_UP) return 0;
    const bool plain = value_is_nonnegative_real(value) != 0;
    if (!plain && (conversion == CONVERT_POLAR || system_state.complex_mode >= 2)) return 0;
    if (key == KEY_CMD_DMS) {
        fmt_value_text_mode(form_class, out, value, FMT_OPTION_DMS);
    } else {
        fmt_value_cell_convert_c(form_class, out, value,
                                 key == KEY_CMD_EXP_STEP_UP ? FMT_STEP_UP : FMT_STEP_DOWN);
    }
    return 1;
}

int prog_display_wait(ProgTextScreen& screen, CalcValue& value, int& printed_rows) {
    const bool basen = system_state.base_n_mode != 0;
    const bool shows_value = screen.output_kind == OUTPUT_VALUE;
    const DispKeys keys(basen, shows_value);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;  // the bar in its default colours
    prog_show_disp_mark(screen);
    uint8_t form_class = fmt_value_form_class(value);
    for (;;) {
        text_cursor_hide();
        fkey_draw_bar();
        KeyCode key = 0;
        if (key_wait(&key) == 1) continue;  // characters do nothing
        if (key == KEY_CTRL_EXE) {
            clear_mark(screen);
            return 1;
        }
        if (key == KEY_CTRL_AC) {
            clear_mark(screen);
            return prog_set_error(value, CALC_ERR_BREAK);
        }
        if (key == KEY_CTRL_VWINDOW) {
            if (!basen) {
                disp_fill_content_clipped(SCROLL_STRIP_LEFT, SCROLL_STRIP_TOP, SCROLL_STRIP_RIGHT,
                                          SCROLL_STRIP_BOTTOM, COLOR_WHITE);
                (void)vwin_screen(VWIN_SCREEN_NORMAL);
                disp_fill_content(COLOR_WHITE);
                prog_textscreen_draw(screen);
            }
            prog_show_disp_mark(screen);
            continue;
        }
        const bool format_command = key >= KEY_CMD_DMS && key <= KEY_CMD_EXP_STEP_UP;
        const bool graph_command = key == KEY_CTRL_GRAPH_TABLE ||
                                   (key != 0 && key < KEY_CTRL_FIRST) ||
                                   (key >= KEY_CMD_FIRST && !format_command);
        if (graph_command) {
            if (basen) continue;
            const int r = disp_graph_key(key, screen, value);
            if (r != 2) return r;
            continue;
        }
        if (!shows_value || printed_rows == 0) continue;
        // The format keys show the value again in another form.
        std::array<char, FMT_TEXT_SIZE> text{};
        if (prog_value_reformat(key, value, screen.conversion, basen, form_class, text) == 0) {
            continue;  // characters, EXIT, QUIT and the other keys change nothing
        }
        prog_print_value_right(text.data(), screen, printed_rows);
    }
}

int prog_display_wait_command(CalcValue& value, ProgTextScreen& screen, uint8_t* token) {
    // A screen that waits: the evaluation tool's note of the last result or error goes.
    evaltool_note_error_text(0);
    screen.overdraw = 1;
    int key = KEY_CTRL_EXIT;
    const int32_t kind = screen.output_kind;
    const bool goes_on = token[0] != 0;
    if (kind == OUTPUT_CAPTURE || prog_result_screen_on(kind)) {
        key = kind == OUTPUT_CAPTURE ? show_capture(screen)
                                     : prog_result_screen_show(kind, value, goes_on ? 1 : 0);
        busy_arm_break();
        if (key < 0) return prog_set_error(value, static_cast<uint16_t>(-key));
    }
    if (key == KEY_CTRL_EXE && goes_on) {
        token[0] = 0x0D;
        screen.output_kind = OUTPUT_TEXT;
        return 1;
    }
    if (key == KEY_CTRL_AC) {
        prog_textscreen_redraw(screen);
        if (goes_on) return prog_set_error(value, CALC_ERR_BREAK);
        screen.output_kind = OUTPUT_TEXT;
        return 1;
    }
    if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT || key == KEY_CTRL_GRAPH_TABLE ||
        key == KEY_CTRL_EXE) {
        prog_textscreen_redraw(screen);
        screen.output_kind = OUTPUT_TEXT;
    }
    return 1;
}
