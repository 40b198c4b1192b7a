// Running a line of the linear calculation screen and printing what it leaves.
#include "apps/runmat/calcscreen/runmat_exec.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "apps/runmat/linedoc/linedoc_answer.h"
#include "apps/runmat/linedoc/linedoc_calc.h"
#include "eval/eval_core.h"
#include "eval/format_math.h"
#include "eval/format_number.h"
#include "eval/mathed_text.h"
#include "eval/natural_convert.h"
#include "eval/token_cursor.h"
#include "storage/replay_history.h"
#include "sysui/base/token_text.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr uint8_t kTokenAns = 0xC0;
constexpr uint8_t kTokenCr = 0x0D;
constexpr int32_t kMsgListResult = 1285;
constexpr int32_t kMsgMatResult = 1286;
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

// The display characters of a linear token text into out (at most size - 1 bytes).
void tokens_to_display(const uint8_t* tokens, uint8_t* out, int32_t size) {
    int32_t n = 0;
    out[0] = 0;
    for (int32_t p = 0; tokens[p] != 0;) {
        const bool two = is_lead(tokens[p]);
        uint8_t text[TOKEN_TEXT_BUFFER] = {};
        tok_text(text, two ? static_cast<uint32_t>(tokens[p] << 8 | tokens[p + 1]) : tokens[p]);
        const int32_t length = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(text)));
        if (n + length >= size) {
            out[0] = 0;
            return;
        }
        std::memcpy(out + n, text, static_cast<size_t>(length));
        n += length;
        out[n] = 0;
        p += two ? 2 : 1;
    }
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

int runmat_run_line(const uint8_t* tokens, CalcValue& out, int32_t* stop) {
    out = CalcValue{};
    uint8_t token[3] = {};
    const uint8_t* cursor = tokens;
    int ok = eval_at_cursor(token, out, cursor, 1);
    if (ok != 0 && token[0] != 0) {
        // Statements: the program interpreter runs the whole line.
        const InputCommandRunner runner = input_command_runner();
        cursor = tokens;
        if (runner == nullptr) {
            value_set_error(out, CALC_ERR_SYSTEM);
            ok = 0;
        } else {
            ok = runner(out, &cursor, INPUT_RUN_NUMBER);
        }
    }
    if (ok == 0) {
        *stop = stop_offset(tokens, cursor);
        return 0;
    }
    if (linedoc_store_list_value(out) == 0) {
        *stop = 0;
        return 0;
    }
    return 1;
}

int runmat_value_text(const CalcValue& value, uint8_t* out, int32_t size) {
    out[0] = 0;
    const int kind = value_kind(value);
    if (kind == VALUE_KIND_LIST || kind == VALUE_KIND_MATRIX) {
        char math[FMT_MATH_TEXT_SIZE] = {};
        uint8_t form = 0;
        uint8_t linear[512] = {};
        if (fmt_value_math(value, std::span<char>(math, sizeof math), form) == FMT_MATH_WRITTEN &&
            std::strlen(math) < 256) {
            mathed_to_linear_text(linear, reinterpret_cast<const uint8_t*>(math));
            tokens_to_display(linear, out, size);
        }
        if (out[0] == 0 || display_width(out) > RUNMAT_COLUMNS) {
            (void)msg_copy_text(out, kind == VALUE_KIND_LIST ? kMsgListResult : kMsgMatResult);
        }
        return 0;
    }
    char text[128] = {};
    uint8_t form = 0;
    fmt_value_text_mode(form, std::span<char>(text, sizeof text), value, FMT_OPTION_PLAIN);
    fmt_trim_blanks(text);
    std::strncpy(reinterpret_cast<char*>(out), text, static_cast<size_t>(size - 1));
    out[size - 1] = 0;
    return 0;
}

int32_t runmat_show_result(RunMatScreen* screen) {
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
    screen->result_rows = count;
    int32_t row = screen->line_bottom + 1;
    if (screen->tokens[0] == 0) row = std::max<int32_t>(screen->start_row, 1);
    for (int32_t part = 0; part < count; ++part) {
        while (row > RUNMAT_ROWS) {
            runmat_scroll_up(screen);
            --row;
        }
        uint8_t* cells = screen->rows[row - 1];
        for (int32_t c = 0; c < RUNMAT_COLUMNS; ++c) {
            cells[2 * c] = ' ';
            cells[2 * c + 1] = 0;
            screen->colours[row - 1][c] = 0;
        }
        if (screen->result_text[0] == RUNMAT_ROW_NO_SOLUTION) {
            cells[0] = RUNMAT_ROW_NO_SOLUTION;
        } else {
            const int32_t width = std::min<int32_t>(display_width(parts[part]), RUNMAT_COLUMNS);
            int32_t c = RUNMAT_COLUMNS - width;
            for (int32_t p = 0; parts[part][p] != 0 && c < RUNMAT_COLUMNS;) {
                const bool two = is_lead(parts[part][p]) && parts[part][p + 1] != 0;
                cells[2 * c] = parts[part][p];
                cells[2 * c + 1] = two ? parts[part][p + 1] : 0;
                ++c;
                p += two ? 2 : 1;
            }
        }
        ++row;
    }
    screen->row = row - 1;
    screen->result_shown = 1;
    screen->result_at_bottom = screen->row == RUNMAT_ROWS ? 1 : 0;
    runmat_screen_redraw(screen);
    text_cursor_hide();
    return row;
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
    if (added != 0) {
        screen->tok_cursor = length + 1;
        runmat_line_layout(screen);
    }
    return added;
}

int runmat_exec_line(RunMatScreen* screen) {
    uint8_t line[RUNMAT_LINE_MAX + 1] = {};
    if (screen->tokens[0] == 0) {
        if (screen->result_shown == 0) return 0;
        // EXE on the empty line after a result runs the newest history line again.
        if (item_replay_count() == 0 || !item_replay_line_get(0, line)) return 0;
    } else {
        (void)runmat_complete_brackets(screen);
        std::memcpy(line, screen->tokens, sizeof line);
        if (item_replay_add(line) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            runmat_line_show_from_top(screen, line, mathed_text_length(line));
            screen->error_edit = 1;
            return 0;
        }
        // The line loses its bracket colours once it ran.
        for (int32_t r = std::max<int32_t>(screen->start_row, 1); r <= screen->line_bottom; ++r) {
            std::memset(screen->colours[r - 1], 0, sizeof screen->colours[r - 1]);
        }
    }
    CalcValue value{};
    int32_t stop = 0;
    if (runmat_run_line(line, value, &stop) == 0) {
        const uint8_t code = value.bytes[0] >= 0xF0 ? value.bytes[1] : 0;
        if (code != 0) {
            fkey_draw_bar();
            (void)err_raise(code);
        }
        runmat_line_show_from_top(screen, line, stop);
        screen->error_edit = 1;
        return 0;
    }
    screen->last_value = value;
    screen->error_edit = 0;
    screen->result_kind = 0;
    if (value.bytes[0] >= 0xF0 && value.bytes[1] == CALC_ERR_NO_SOLUTION) {
        screen->result_text[0] = RUNMAT_ROW_NO_SOLUTION;
        screen->result_text[1] = 0;
    } else {
        runmat_value_text(value, screen->result_text, sizeof screen->result_text);
    }
    // A list or matrix result's block is not kept: it was stored as the answer.
    if (value_kind(value) == VALUE_KIND_LIST || value_kind(value) == VALUE_KIND_MATRIX) {
        const ValueRef r = value_ref(value);
        if (mcs_pointer_where(r.handle) == 0) mcs_block_free(r.handle);
        screen->last_value = CalcValue{};
        value_set_error(screen->last_value, CALC_ERR_INVALID_TYPE);
    }
    const int32_t next = runmat_show_result(screen);
    screen->row = next;
    runmat_line_reset(screen);
    screen->history_browse = 0;
    screen->history_index = 0;
    return 0;
}
