// Running a line of the linear calculation screen and printing what it leaves.
#include "apps/runmat/calcscreen/runmat_exec.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "apps/runmat/runmat_profile.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_calc.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/mathed_text.h"
#include "eval/number_writers.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/replay_history.h"
#include "sysui/error_box.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr uint8_t kTokenAns = 0xC0;
constexpr uint8_t kTokenCr = 0x0D;
constexpr int32_t kMsgDone = 1289;

bool is_lead(uint8_t c) {
    return c == 0x7F || c == 0xE5 || c == 0xE6 || c == 0xE7 || c == 0xF7 || c == 0xF9;
}

// Offset of the token before p (the token being read when evaluation stopped).
int32_t stop_offset(const uint8_t* tokens, const uint8_t* stop) {
    int32_t end = static_cast<int32_t>(stop - tokens);
    end = std::clamp<int32_t>(end, 0, mathed_text_length(tokens));
    int32_t last = 0;
    for (int32_t p = 0; p < end && tokens[p] != 0; p += is_lead(tokens[p]) ? 2 : 1) last = p;
    return last;
}

int32_t display_width(const uint8_t* text) {
    int32_t n = 0;
    for (int32_t p = 0; text[p] != 0; p += is_lead(text[p]) && text[p + 1] != 0 ? 2 : 1) {
        if (text[p] == kTokenCr) continue;
        ++n;
    }
    return n;
}

}  // namespace

int runmat_is_operator_token(uint16_t code) {
    // The line documents' table, with the root and fraction keys beside it.
    if (code == 184 || code == 187) return 1;
    return linedoc_is_operator_token(code);
}

uint16_t runmat_key_filter(uint16_t code, RunMatScreen* screen) {
    if (screen->result_shown == 0 || runmat_is_operator_token(code) == 0) return code;
    if (screen->basen != 0 && (code == 0x8B || code == 0xB8 || code == 0x9B || code == 0xA8)) {
        return code;
    }
    (void)runmat_line_input(screen, kTokenAns);
    return code;
}

namespace {

RunMatLineRunner line_runner = nullptr;

// The formatter's option for a display conversion: the bases only in Base-N mode.
int option_for(int32_t conversion) {
    if (conversion >= 1 && conversion <= 4) {
        return system_state.base_n_mode != 0 ? conversion : FMT_OPTION_PLAIN;
    }
    if (conversion >= FMT_OPTION_DMS && conversion <= FMT_OPTION_POLAR) return conversion;
    return FMT_OPTION_PLAIN;
}

// The result text into the screen's rows: right-aligned, blanks before it, colour 0.
void write_part(RunMatScreen* screen, int32_t row, const uint8_t* part) {
    uint8_t* cells = screen->rows[row - 1];
    for (int32_t c = 0; c < RUNMAT_COLUMNS; ++c) {
        cells[2 * c] = ' ';
        cells[2 * c + 1] = 0;
        screen->colours[row - 1][c] = 0;
        screen->marked[row - 1][c] = 0;
    }
    if (part[0] == RUNMAT_ROW_NO_SOLUTION) {
        cells[0] = RUNMAT_ROW_NO_SOLUTION;
        return;
    }
    const int32_t width = std::min<int32_t>(display_width(part), RUNMAT_COLUMNS);
    int32_t c = RUNMAT_COLUMNS - width;
    for (int32_t p = 0; part[p] != 0 && c < RUNMAT_COLUMNS;) {
        const bool two = is_lead(part[p]) && part[p + 1] != 0;
        cells[2 * c] = part[p];
        cells[2 * c + 1] = two ? part[p + 1] : 0;
        ++c;
        p += two ? 2 : 1;
    }
}

}  // namespace

void runmat_set_line_runner(RunMatLineRunner runner) {
    line_runner = runner;
}

namespace {

int run_history_line(const GraphProfile* profile, const uint8_t** cursor, CalcValue& value) {
    if (line_runner == nullptr) {
        value_set_error(value, CALC_ERR_SYSTEM);
        return 0;
    }
    // What the run prints goes to blank rows nobody sees: the document shows the value.
    static RunMatScreen rows;
    std::memset(rows.rows, ' ', sizeof rows.rows);
    std::memset(rows.colours, 0, sizeof rows.colours);
    static ProgTextScreen text;
    prog_textscreen_reset(text, 0);
    RunMatRun run{};
    run.output_row = 1;
    run.history = 1;
    run.profile = profile;
    return line_runner(cursor, value, rows, text, run);
}

}  // namespace

int runmat_run_history_line(const uint8_t** cursor, CalcValue& value) {
    return run_history_line(&kRunMatAppProfile, cursor, value);
}

int runmat_run_document_line(const uint8_t** cursor, CalcValue& value) {
    return run_history_line(nullptr, cursor, value);
}

int runmat_value_text(const CalcValue& value, int32_t conversion, uint8_t* out, int32_t size) {
    out[0] = 0;
    char text[FMT_TEXT_SIZE] = {};
    uint8_t form = 0;
    fmt_value_text_mode(form, std::span<char>(text, sizeof text), value, option_for(conversion));
    fmt_trim_blanks(text);
    number_text_copy(text, std::span(reinterpret_cast<char*>(out), static_cast<size_t>(size)));
    return 0;
}

int32_t runmat_show_result(RunMatScreen* screen, int replace) {
    evaltool_note_done_text(screen->result_text);
    // The parts of the text: before and after its first CR.
    uint8_t parts[2][64] = {};
    int32_t count = 1;
    int32_t k = 0;
    for (int32_t p = 0; screen->result_text[p] != 0 && k < 63; ++p) {
        if (screen->result_text[p] == kTokenCr && count == 1) {
            count = 2;
            k = 0;
            continue;
        }
        parts[count - 1][k++] = screen->result_text[p];
    }
    if (screen->result_text[0] == RUNMAT_ROW_NO_SOLUTION) parts[0][0] = RUNMAT_ROW_NO_SOLUTION;
    int32_t row = screen->row;
    if (replace != 0) {
        // Over the result shown last: its rows blanked, the new one from its first row.
        row = screen->result_row;
        for (int32_t r = row; r < row + screen->result_rows && r <= RUNMAT_ROWS; ++r) {
            write_part(screen, r, reinterpret_cast<const uint8_t*>(""));
        }
    }
    screen->result_rows = count;
    const bool line_empty = screen->tokens[0] == 0;
    int32_t first = row;
    for (int32_t part = 0; part < count; ++part) {
        if (replace != 0) {
            while (row > RUNMAT_ROWS) {
                runmat_scroll_up(screen);
                --row;
                --first;
            }
        } else if (row >= RUNMAT_ROWS) {
            // On the bottom row a new result makes room when the result before it sits there
            // under a line, or when the row holds anything at all: an earlier "No Solution" row
            // too, which scrolls up like any other, so that the new result shows below it.
            row = RUNMAT_ROWS;
            if ((screen->result_at_bottom != 0 && !line_empty) ||
                runmat_bottom_row_used(screen) != 0) {
                runmat_scroll_up(screen);
                if (part != 0) --first;
            }
            if (part == 0) first = row;
        }
        write_part(screen, row, parts[part]);
        if (part + 1 < count && (replace != 0 || row < RUNMAT_ROWS)) ++row;
    }
    ++row;
    screen->result_row = first;
    screen->row = row - 1;
    screen->result_shown = 1;
    screen->result_at_bottom = screen->row == RUNMAT_ROWS ? 1 : 0;
    runmat_screen_redraw(screen);
    text_cursor_hide();
    return row;
}

void runmat_result_reshow(RunMatScreen* screen) {
    // The row after the result comes back where it was unless the result grew or shrank.
    const int32_t old_rows = screen->result_rows;
    const int32_t line_row = screen->start_row;
    (void)runmat_show_result(screen, 1);
    const int32_t next = screen->result_row + screen->result_rows;
    screen->row = next;
    if (screen->result_rows != old_rows || line_row != next) {
        screen->start_row = next;
        screen->line_bottom = next - 1;
    }
}

int runmat_result_convert_a(RunMatScreen* screen) {
    return runmat_result_convert(screen, KEY_CTRL_SHIFT_FD);
}

int runmat_result_convert_b(RunMatScreen* screen) {
    return runmat_result_convert(screen, KEY_CTRL_FD);
}

int runmat_result_convert(RunMatScreen* screen, int32_t key) {
    if (screen->result_shown == 0 || screen->basen != 0 || screen->result_kind != 0) return 0;
    const CalcValue& value = screen->last_value;
    if (value_error_code(value) == CALC_ERR_NO_SOLUTION || value_is_list_or_matrix(value) != 0) {
        return 0;
    }
    char text[FMT_TEXT_SIZE] = {};
    const std::span<char> out(text, sizeof text);
    const int option = option_for(screen->result_conversion);
    switch (key) {
        case KEY_CTRL_SHIFT_FD:
            fmt_value_cell_convert_a(screen->result_form, out, value, option);
            break;
        case KEY_CTRL_FD:
            fmt_value_cell_convert_b(screen->result_form, out, value, option);
            break;
        case KEY_CMD_DMS:
        case KEY_CMD_DMS + 1:
        case KEY_CMD_EXP_STEP_UP: {
            const bool plain = value_is_nonnegative_real(value) != 0;
            if (!plain &&
                (screen->result_conversion == FMT_OPTION_POLAR || system_state.complex_mode >= 2)) {
                return 0;
            }
            if (key == KEY_CMD_DMS) {
                fmt_value_text_mode(screen->result_form, out, value, FMT_OPTION_DMS);
            } else {
                fmt_value_cell_convert_c(screen->result_form, out, value,
                                         key == KEY_CMD_EXP_STEP_UP ? FMT_STEP_UP : FMT_STEP_DOWN);
            }
            break;
        }
        default:
            return 0;
    }
    fmt_trim_blanks(text);
    std::strncpy(reinterpret_cast<char*>(screen->result_text), text,
                 sizeof screen->result_text - 1);
    screen->result_text[sizeof screen->result_text - 1] = 0;
    runmat_result_reshow(screen);
    if ((key == KEY_CTRL_SHIFT_FD || key == KEY_CTRL_FD) && value_error_code(value) == 0) {
        // The value in its new form becomes the answer.
        CalcValue shown = value;
        fmt_value_pick_form(shown, screen->result_form);
        (void)mcs_alpha_store(shown, ALPHA_CODE_ANS);
    }
    return 1;
}

int runmat_complete_brackets(RunMatScreen* screen) {
    RunMatChar chars[RUNMAT_DISP_MAX];
    const int32_t n = runmat_display_chars(screen->tokens, chars, RUNMAT_DISP_MAX);
    int32_t depth = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (chars[i].width != 1) continue;
        if (chars[i].bytes[0] == '(') ++depth;
        if (chars[i].bytes[0] == ')' && depth > 0) --depth;
        if (chars[i].bytes[0] == ':' || chars[i].bytes[0] == kTokenCr ||
            chars[i].bytes[0] == 0x0C) {
            depth = 0;
        }
    }
    int32_t length = mathed_text_length(screen->tokens);
    int added = 0;
    while (depth-- > 0 && length < RUNMAT_LINE_MAX) {
        screen->tokens[length++] = ')';
        screen->tokens[length] = 0;
        added = 1;
    }
    // Only closing brackets: a divisor with an implied multiplication (1/2X) stays as typed, the
    // evaluator reading it as one operand all the same.
    if (added != 0) {
        screen->tok_cursor = length + 1;
        runmat_line_layout(screen);
    }
    return added;
}

int runmat_exec_line(RunMatScreen* screen, ProgTextScreen* text) {
    // A run starts: the evaluation tool's note of the previous result or error goes.
    evaltool_note_error_text(0);
    uint8_t line[RUNMAT_LINE_MAX + 1] = {};
    const bool empty = screen->tokens[0] == 0;
    if (empty) {
        if (screen->result_shown == 0) return 0;
        // EXE on the empty line after a result runs the newest history line again.
        if (item_replay_count() == 0 || !item_replay_line_get(0, line)) return 0;
    } else {
        (void)runmat_complete_brackets(screen);
        // The cursor goes to the end of the line, which brings the line's end onto the screen.
        runmat_cursor_to(screen, mathed_text_length(screen->tokens));
        std::memcpy(line, screen->tokens, sizeof line);
        if (item_replay_add(line) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            runmat_line_show_from_top(screen, line, mathed_text_length(line));
            screen->error_edit = 1;
            return 0;
        }
        // The line loses its bracket colours once it ran, except right below a result on the
        // bottom row when the text screen's output also stood on the bottom row.
        const bool keep = screen->result_at_bottom != 0 && text->output_row == RUNMAT_ROWS;
        for (int32_t r = std::max<int32_t>(screen->start_row, 1); !keep && r <= screen->line_bottom;
             ++r) {
            std::memset(screen->colours[r - 1], 0, sizeof screen->colours[r - 1]);
        }
    }
    runmat_screen_redraw(screen);
    text_cursor_hide();
    // Output starts on the row below the cursor at the line's end (below a blank row when the
    // line fills its last row to column 21), or on the empty line's own row.
    RunMatRun run{};
    run.profile = &kRunMatAppProfile;
    run.output_row = empty ? std::max<int32_t>(screen->start_row, 1) : screen->row + 1;
    run.output_row = std::min<int32_t>(run.output_row, RUNMAT_ROWS + 1);
    CalcValue value{};
    const uint8_t* cursor = line;
    int ok = 0;
    if (line_runner == nullptr) {
        value_set_error(value, CALC_ERR_SYSTEM);
    } else {
        ok = line_runner(&cursor, value, *screen, *text, run);
    }
    // Output that ended below the last row ended at the bottom: the text screen's output row
    // stays on row 7 for the next line.
    if (text->output_row == PROG_OUTPUT_BELOW) text->output_row = RUNMAT_ROWS;
    if (ok == 0) {
        const uint8_t code = value_error_code(value);
        if (code != 0) {
            if (run.printed == 0) fkey_draw_bar();
            (void)err_raise(code);
        }
        const uintptr_t at = reinterpret_cast<uintptr_t>(cursor);
        const uintptr_t base = reinterpret_cast<uintptr_t>(line);
        const int32_t offset =
            at >= base && at <= base + RUNMAT_LINE_MAX ? static_cast<int32_t>(at - base) : 0;
        runmat_line_show_from_top(screen, line, stop_offset(line, line + offset));
        screen->error_edit = 1;
        return 0;
    }
    screen->last_value = value;
    screen->error_edit = 0;
    screen->result_conversion = run.conversion;
    screen->result_form = fmt_value_form_class(value);
    screen->row = run.output_row;
    if (screen->row > RUNMAT_ROWS) {
        // The output ended below the last row: at the bottom.
        screen->row = RUNMAT_ROWS;
        screen->result_at_bottom = 1;
    }
    switch (run.output_kind) {
        case 0:
            if (value_error_code(value) == CALC_ERR_NO_SOLUTION) {
                screen->result_text[0] = RUNMAT_ROW_NO_SOLUTION;
                screen->result_text[1] = 0;
            } else {
                (void)runmat_value_text(value, run.conversion, screen->result_text,
                                        sizeof screen->result_text);
            }
            (void)runmat_show_result(screen, 0);
            break;
        case 1:
            (void)msg_copy_text(screen->result_text, kMsgDone);
            (void)runmat_show_result(screen, 0);
            break;
        case 2:
            // The run wrote its own text (Locate, a text display): nothing more is printed.
            screen->result_shown = 1;
            screen->result_at_bottom = screen->row == RUNMAT_ROWS ? 1 : 0;
            runmat_screen_redraw(screen);
            text_cursor_hide();
            break;
        default:
            // A result screen was shown by the run: nothing is printed, and no result is shown
            // here (a run ends with its result screens turned into kind 1).
            break;
    }
    if (run.output_kind == 0 || run.output_kind == 1) ++screen->row;
    // A new line; the bottom result stays known for the next one.
    const int32_t at_bottom = screen->result_at_bottom;
    runmat_line_reset(screen);
    screen->result_at_bottom = at_bottom;
    screen->result_kind = run.output_kind;
    screen->history_browse = 0;
    screen->history_index = 0;
    return 0;
}
