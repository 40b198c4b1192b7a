// The add-in's one-line value editor (see elem_edit.h).
#include "apps/periodic/screens/elem_edit.h"

#include <algorithm>
#include <cstring>

#include "eval/eval_hooks.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr int kCursorGrid = 4;  // input_line_draw: the text-grid cursor
constexpr int32_t kLastColumn = TEXT_COLUMNS;

int32_t length_of(const uint8_t* text) {
    return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(text)));
}

}  // namespace

int elem_edit_line_run(const ElemEditLine& line, CalcValue* value) {
    const int32_t y = line.row * TEXT_CELL_HEIGHT;
    int32_t cursor = length_of(line.buffer);
    // A text longer than the field starts scrolled, as the cursor begins at its end.
    int32_t scroll = input_scroll_start(kLastColumn, line.column, line.buffer, cursor);
    key_set_cursor_for_state();
    // The drawing may move the visible part to follow the cursor, so the scroll it answers is kept
    // for the next call.
    const auto redraw = [&] {
        scroll = input_line_draw(0, line.buffer, scroll, cursor, 0, line.column, y, kLastColumn, 0,
                                 kCursorGrid, 0);
    };
    redraw();
    for (;;) {
        KeyCode key = 0;
        const int kind = key_wait(&key);
        if (kind == 1) {
            // A character that is not allowed is dropped without a message or a redraw.
            if (line.allowed(key)) {
                cursor = input_insert_char(cursor, line.buffer, line.limit, key);
                redraw();
            }
            continue;
        }
        // This character does not go through line.allowed; the xtt flag alone admits it.
        if (key == KEY_CTRL_XTT && line.xtt) {
            cursor = input_insert_char(cursor, line.buffer, line.limit, key_xthetat_char());
            redraw();
        } else if (key == KEY_CTRL_AC || key == KEY_CTRL_DEL || key == KEY_CTRL_LEFT ||
                   key == KEY_CTRL_RIGHT) {
            (void)input_edit_key(line.buffer, &key, &cursor, &scroll, line.limit, line.column, y, 0,
                                 kLastColumn, kCursorGrid, 0);
        } else if (key == KEY_CTRL_EXE) {
            if (line.buffer[0] == 0) continue;
            // The evaluation moves this pointer, not the buffer, and its distance from the start
            // is the error position.
            const uint8_t* text = line.buffer;
            CalcValue answer{};
            const int ok = eval_run_command(answer, &text, INPUT_RUN_NUMBER);
            if (ok == 0) {
                (void)err_box(value_error_code(answer), 1);
                // The clamp keeps the cursor inside the text: a stop at offset 5 in a text of 4
                // characters puts it at 4.
                cursor = std::clamp<int32_t>(static_cast<int32_t>(text - line.buffer), 0,
                                             length_of(line.buffer));
                redraw();
                continue;
            }
            // Runs only on a value that evaluated, so a check never sees an error result.
            const int32_t refused = line.check != nullptr ? line.check(answer) : 0;
            if (refused != 0) {
                (void)err_box(refused, 1);
                cursor = length_of(line.buffer);
                redraw();
                continue;
            }
            *value = answer;
            // The one exit that sets *value; EXIT and QUIT leave it alone, but the buffer keeps
            // what was typed, so callers must look at the answer before using the text.
            return 0;
        } else if (key == KEY_CTRL_EXIT) {
            return -2;
        } else if (key == KEY_CTRL_QUIT) {
            return -1;
        }
    }
}
