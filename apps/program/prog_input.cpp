// The input command '?' (see prog_input.h).
#include "apps/program/prog_input.h"

#include <cstring>

#include "apps/program/prog_run.h"
#include "apps/program/prog_store.h"
#include "apps/program/prog_strings.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "sysui/base/busy.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr int32_t INPUT_LIMIT = 255;

enum class Typed { exe, ac };

// The row the line is typed on: the output row, kept on the screen.
int input_row(const ProgTextScreen& screen) {
    return screen.output_row > PROG_SCREEN_ROWS ? PROG_SCREEN_ROWS : screen.output_row;
}

void show_prompt(const uint8_t* prompt, ProgTextScreen& screen) {
    prog_textscreen_print(prompt, nullptr, screen, 1, 1);
    prog_textscreen_newline(screen, 1);
    prog_textscreen_draw(screen);
}

// Edits the line on the output row until EXE on a non-empty line or AC.
Typed edit_line(uint8_t* buffer, int32_t& position, const ProgTextScreen& screen) {
    int32_t scroll = 0;
    const int32_t y = 24 * (input_row(screen) - 1);
    for (;;) {
        // From the row's first column (columns count from 1).
        scroll = input_line_draw21(1, 1, y, buffer, scroll, position);
        KeyCode key = 0;
        key_wait(&key);
        if (key == KEY_CTRL_EXE) {
            if (buffer[0] != 0) return Typed::exe;
        } else if (key == KEY_CTRL_AC) {
            return Typed::ac;
        } else if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT || key == KEY_CTRL_DEL) {
            input_cursor_key(key, INPUT_LIMIT, buffer, &position, &scroll, 0);
        } else if (key == KEY_CTRL_XTT) {
            position = input_insert_char(position, buffer, INPUT_LIMIT, 0x90);
        } else if (key > 0 && key < 30000) {
            position = input_insert_char(position, buffer, INPUT_LIMIT, key);
        }
    }
}

void blank_rows_below(ProgTextScreen& screen) {
    for (int r = input_row(screen) + 1; r <= PROG_SCREEN_ROWS; ++r) {
        std::memset(screen.cells[r - 1], ' ', PROG_ROW_BYTES);
        std::memset(screen.colour_a[r - 1], 0, PROG_SCREEN_COLUMNS);
    }
}

}  // namespace

int prog_exec_input(const uint8_t* prompt, int& index, const uint8_t*& cursor, uint8_t* token,
                    CalcValue& value, ProgTextScreen& screen) {
    tok_next(cursor, token);
    if (token[0] != TOK_ASSIGN || *cursor == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    const uint32_t target = prog_cursor_offset(cursor);
    uint8_t full_prompt[PROG_STRING_BYTES + 2] = {};
    std::strncpy(reinterpret_cast<char*>(full_prompt), reinterpret_cast<const char*>(prompt),
                 PROG_STRING_BYTES - 1);
    std::strcat(reinterpret_cast<char*>(full_prompt), "?");
    if (screen.output_row >= 1 && screen.output_row <= PROG_SCREEN_ROWS) {
        screen.colour_a[screen.output_row - 1][0] = 0;
    }
    show_prompt(full_prompt, screen);
    uint8_t buffer[INPUT_LIMIT + 2] = {};
    int32_t position = 0;
    for (;;) {
        const Typed typed = edit_line(buffer, position, screen);
        text_cursor_hide();
        busy_arm_break();
        if (typed == Typed::ac) {
            if (buffer[0] == 0) return prog_set_error(value, CALC_ERR_BREAK);
            prog_textscreen_clear(screen);
            show_prompt(full_prompt, screen);
            std::memset(buffer, 0, sizeof buffer);
            position = 0;
            continue;
        }
        cursor = prog_cursor_at(target);
        token[0] = TOK_ASSIGN;
        const uint8_t* peek = cursor;
        uint8_t target_token[TOKEN_BUFFER_SIZE] = {};
        tok_first(peek, target_token);
        if (prog_is_text_target(target_token) != 0) {
            blank_rows_below(screen);
            prog_textscreen_print(buffer, nullptr, screen, 1, 1);
            if (prog_store_string(screen, buffer, cursor, token, value) == 0) return 0;
            screen.output_kind = OUTPUT_TEXT;
            return 1;
        }
        CalcValue v{};
        const uint8_t* p = buffer;
        uint8_t end[TOKEN_BUFFER_SIZE] = {};
        int stored = -1;
        if (eval_at_cursor(end, v, p, 1) != 0) {
            if (end[0] != TOK_END) {
                prog_set_error(v, CALC_ERR_SYNTAX);
            } else {
                blank_rows_below(screen);
                prog_textscreen_print(buffer, nullptr, screen, 1, 1);
                stored = prog_store_to_target(index, cursor, token, v, screen);
                if (stored == 1) {
                    const bool whole = value_is_list_or_matrix(v) != 0;
                    screen.output_kind = whole ? OUTPUT_TEXT : OUTPUT_VALUE;
                    value = whole ? CalcValue{} : v;
                    return 1;
                }
                if (stored == 0) {
                    value = v;
                    return 0;
                }
            }
        }
        // The error, then the typed line again for correction.
        const uint8_t code = value_error_code(v);
        err_box(code != 0 ? code : static_cast<int32_t>(CALC_ERR_SYNTAX), 1);
        prog_textscreen_clear(screen);
        prog_textscreen_print(buffer, nullptr, screen, 1, 1);
        screen.output_row = 1;
        position = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer)));
    }
}
