// Running a program from the list (see prog_app.h): the program runs as the statement
// Prog "name"; its last value or "Done" stays on the text screen until a key; an error shows its
// box and opens the editor at the token where the run stopped.
#include <array>
#include <cstring>

#include "apps/program/app/prog_app.h"
#include "apps/program/app/prog_editor.h"
#include "apps/program/prog_disp.h"
#include "apps/program/prog_profile.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_screen.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/sgraph/sgraph_screen.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/number_writers.h"
#include "eval/token_cursor.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"
#include "value/value.h"

namespace {

constexpr uint8_t TOKEN_PROG = 0xED;
constexpr KeyMask KEY_MASK_RUN = 0xC6;  // VARS, PRGM, ALPHA menu and catalogue off
constexpr KeyMask KEY_MASK_BASEN = 0xE7;
constexpr KeyMask KEY_MASK_OPTN_OFF = 0x01;
// The scroll-bar strip at the right of the content area, cleared before the V-Window screen.
constexpr int32_t SCROLL_STRIP_LEFT = 378;
constexpr int32_t SCROLL_STRIP_TOP = 24;
constexpr int32_t SCROLL_STRIP_RIGHT = 383;
constexpr int32_t SCROLL_STRIP_BOTTOM = 191;
constexpr int32_t MENU_RUN = 8;
// The status indicators while a program runs and its result shows: the leading and SHIFT/ALPHA
// icons, the settings (Frac Result, angle, complex mode, display), the text and the user icons.
constexpr uint32_t RUN_STATUS_ITEMS = STATUS_LEADING_ICON | STATUS_SHIFT_ICON | STATUS_MODE87 |
                                      STATUS_ANGLE | STATUS_COMPLEX | STATUS_DISPLAY | STATUS_TEXT |
                                      STATUS_USER_ICONS;
static_assert(RUN_STATUS_ITEMS == 0x037B);
constexpr FkeyMenu EMPTY_MENU = {};

// The error code a failed run left: byte 1 of the value (or of its imaginary part).
uint16_t run_error(const CalcValue& value) {
    return value_error_code(value);
}

// The result screen after a normal end: the value right-aligned, or "Done".
void show_result(ProgTextScreen& screen, const CalcValue& value, int& rows) {
    prog_textscreen_redraw(screen);
    switch (screen.output_kind) {
        case OUTPUT_OWN_TEXT:
            key_mask |= KEY_MASK_OPTN_OFF;
            break;
        case OUTPUT_TEXT:
            key_mask |= KEY_MASK_OPTN_OFF;
            prog_textscreen_done(screen);
            prog_textscreen_redraw(screen);
            break;
        default:
            prog_textscreen_newline(screen, 1);
            if (value_error_code(value) == CALC_ERR_NO_SOLUTION) {
                prog_textscreen_no_solution(screen);
            } else {
                rows = 0;
                prog_print_value_converted(value, screen, rows);
            }
            prog_textscreen_redraw(screen);
            break;
    }
}

// The index at which the editor shows the failing token of the program stopped in.
int32_t failing_index(const char* name) {
    uint32_t length = 0;
    const uint8_t* text = prog_item_text(name, length);
    if (text == nullptr) return 0;
    uint32_t offset = prog_last_offset();
    if (offset > length + 1) return 0;
    // The cursor stands behind the failing token: one byte back for a two-byte token.
    if (offset >= 2 && str_is_lead_byte(text[offset - 2]) != 0) --offset;
    return static_cast<int32_t>(offset);
}

// G<>T and the graph commands of the SHIFT menus after a run: the graph screen of what the
// program drew, then the result screen again. False when the graph screen was left with QUIT.
bool show_graph(int32_t command, ProgTextScreen& screen) {
    int32_t key = command == KEY_CTRL_GRAPH_TABLE ? 0 : command;
    const int code = sgraph_prog_draw_command(kProgramAppProfile, key, 0);
    if (code != 0) (void)err_raise(code);
    prog_textscreen_redraw(screen);
    return key != KEY_CTRL_QUIT;
}

bool is_format_key(KeyCode key) {
    return key == KEY_CTRL_FD || key == KEY_CTRL_SHIFT_FD ||
           (key >= KEY_CMD_DMS && key <= KEY_CMD_EXP_STEP_UP);
}

// A format key on the shown value: the value again in the other form over the rows it used.
// Nothing for a Base-N run, a result that is not a value, or "No Solution".
void reformat_shown_value(KeyCode key, const CalcValue& value, ProgTextScreen& screen, bool basen,
                          uint8_t& form_class, int& rows) {
    if (basen || screen.output_kind != OUTPUT_VALUE || rows == 0 ||
        value_error_code(value) == CALC_ERR_NO_SOLUTION) {
        return;
    }
    std::array<char, FMT_TEXT_SIZE> text{};
    if (prog_value_reformat(key, value, screen.conversion, basen, form_class, text) == 0) return;
    screen.output_row -= rows;
    if (screen.output_row < 1) screen.output_row = 1;
    rows = 0;  // printed afresh, without the "- Disp -" mark of a stop
    prog_print_value_right(text.data(), screen, rows);
    prog_textscreen_redraw(screen);
}

}  // namespace

void prog_run_from_list(ProgramListWindow* window) {
    ProgramListNode* node = window->current;
    if (node == nullptr) return;
    FkeyScreenKeep screen_keep;
    FkeyMenusKept families_kept(FkeyKept::families);
    const bool basen = node->mode == PROG_MODE_BASE;
    key_mask = basen ? KEY_MASK_BASEN : KEY_MASK_RUN;
    if (!basen) fkey_build_family(FKEY_FAMILY_OPTN, 6);
    fkey_build_family(FKEY_FAMILY_SHIFT, 14);
    fkey_register_menu(MENU_RUN, &EMPTY_MENU);
    fkey_open_level(MENU_RUN);
    disp_fill_content(COLOR_WHITE);
    text_cursor_hide();
    static ProgTextScreen screen;
    prog_textscreen_reset(screen, 1);
    screen.output_row = 1;
    // Prog "name"
    uint8_t command[2 + 8 + 2] = {TOKEN_PROG, TOK_QUOTE};
    size_t length = strnlen(node->name, 8);
    std::memcpy(command + 2, node->name, length);
    command[2 + length] = TOK_QUOTE;
    command[3 + length] = 0;
    system_state.base_n_mode = basen ? 9 : 0;
    status_clear_text(1);
    uint8_t shown[17] = {};
    prog_name_to_display(node->name, shown);
    // The name in the default text style: after the indicators, on a white ground.
    (void)status_show_text_coloured(shown, COLOR_WHITE);
    status_set_indicators(RUN_STATUS_ITEMS);
    status_redraw();
    lcd_request_full_update();
    const uint8_t* cursor = command;
    CalcValue value{};
    const int ok = prog_run(&cursor, value, PROG_RUN_BY_NAME, screen, kProgramAppProfile);
    // The result screen and the editor show the status bar in its default colours.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    if (ok != 0) {
        int rows = 0;
        show_result(screen, value, rows);
        uint8_t form_class = fmt_value_form_class(value);
        for (bool stay = true; stay;) {
            fkey_draw_bar();
            KeyCode key = 0;
            if (key_wait_ex(&key, 0, nullptr, 0, 0) == 1) continue;
            switch (key) {
                case KEY_CTRL_EXIT:
                case KEY_CTRL_EXE:
                case KEY_CTRL_AC:
                    window->top = window->current;
                    window->row = 1;
                    stay = false;
                    break;
                case KEY_CTRL_QUIT:
                    prog_list_fill(nullptr, window, 1, PROG_SOURCE_PROGRAMS);
                    window->current = window->top = window->head;
                    window->row = 1;
                    stay = false;
                    break;
                case KEY_CTRL_VWINDOW:
                    if (basen) break;
                    disp_fill_content_clipped(SCROLL_STRIP_LEFT, SCROLL_STRIP_TOP,
                                              SCROLL_STRIP_RIGHT, SCROLL_STRIP_BOTTOM, COLOR_WHITE);
                    // The screen the dual-graph setting names; its graph-and-table screen (3)
                    // has the normal one.
                    (void)vwin_screen(system_state.graph_dual_screen == 3
                                          ? VWIN_SCREEN_NORMAL
                                          : system_state.graph_dual_screen);
                    disp_fill_content(COLOR_WHITE);
                    prog_textscreen_redraw(screen);
                    break;
                default:
                    if (is_format_key(key)) {
                        reformat_shown_value(key, value, screen, basen, form_class, rows);
                    } else if (!basen && (key == KEY_CTRL_GRAPH_TABLE || key >= KEY_CMD_FIRST)) {
                        if (!show_graph(key, screen)) {
                            prog_list_fill(nullptr, window, 1, PROG_SOURCE_PROGRAMS);
                            window->current = window->top = window->head;
                            window->row = 1;
                            stay = false;
                        }
                    }
                    break;
            }
        }
    } else {
        const uint16_t code = run_error(value);
        if (code != 0) (void)err_raise(code);
        char stopped[9] = {};
        std::memcpy(stopped, screen.program_name, 8);
        if (stopped[0] == 0) std::memcpy(stopped, node->name, 8);
        const int32_t start = failing_index(stopped);
        prog_list_fill(stopped, window, 1, PROG_SOURCE_PROGRAMS);
        window->current = window->top;
        window->row = 1;
        if (window->current == nullptr) {
            (void)err_raise(CALC_ERR_MEMORY);
        } else if (!prog_node_protected(*window->current)) {
            fkey_close_level();
            families_kept.give_back();  // the editor starts from the list's menus and mask
            screen_keep.give_back();
            prog_editor_loop(start, window);
            return;
        } else {
            disp_fill_content(COLOR_WHITE);
        }
    }
    fkey_close_level();
}
