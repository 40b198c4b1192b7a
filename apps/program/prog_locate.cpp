// The Locate command (see prog_locate.h).
#include "apps/program/prog_locate.h"

#include <array>
#include <cstring>

#include "apps/program/prog_args.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_strings.h"
#include "base/calc_string.h"
#include "base/host.h"
#include "eval/eval_core.h"
#include "eval/format_number.h"
#include "eval/token_cursor.h"
#include "storage/list_items.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// Writes one item into a row of the program text screen at a given column. The column and row are
// read first, then the item is turned into display text from a list's sub-name, a string or an
// evaluated value. That text is split into two-byte cells and laid over the row's old cells, and
// the whole row is stored and redrawn. All argument errors return before the stored row is
// touched.
constexpr uint16_t TOKEN_LIST = 0x7F51;
constexpr uint16_t TOKEN_LIST1 = 0x7F6A;
constexpr uint16_t TOKEN_LIST6 = 0x7F6F;

// One screen position: a double-byte character, or a single byte followed by a blank. to_cells
// leaves the colour unset; the composing step fills it in.
struct Cell {
    uint8_t bytes[2];
    uint8_t colour;
};

// Display characters of text into cells (at most 21).
int to_cells(const uint8_t* text, Cell* out) {
    int n = 0;
    for (const uint8_t* p = text; *p != 0 && n < PROG_SCREEN_COLUMNS; ++n) {
        // A lead byte directly before the end of the text counts as a single character, otherwise
        // the step of two would jump over the terminating NUL.
        const bool wide = str_is_lead_byte(*p) != 0 && p[1] != 0;
        out[n].bytes[0] = p[0];
        out[n].bytes[1] = wide ? p[1] : ' ';
        p += wide ? 2 : 1;
    }
    return n;
}

// Steps over the token in the buffer, Locate or the previous comma, and evaluates a number of at
// least 1. The comma behind it stays in the buffer, so the cursor then stands on the next
// argument.
int argument(const uint8_t*& cursor, uint8_t* token, CalcValue& value, int32_t bound,
             int32_t& out) {
    tok_next(cursor, token);
    if (prog_eval_real_arg(out, cursor, token, value, bound) == 0) return 0;
    if (out < 1) return prog_set_error(value, CALC_ERR_DOMAIN);
    if (token[0] != TOK_COMMA) return prog_set_error(value, CALC_ERR_SYNTAX);
    return 1;
}

}  // namespace

int prog_exec_locate(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                     ProgTextScreen& screen, int colour) {
    int32_t column = 0;
    int32_t row = 0;
    if (argument(cursor, token, value, PROG_SCREEN_COLUMNS, column) == 0) return 0;
    if (argument(cursor, token, value, PROG_SCREEN_ROWS, row) == 0) return 0;
    uint8_t display[2 * PROG_SCREEN_COLUMNS + 2] = {};
    // Looks at the item's first token without moving the cursor, since each branch below starts
    // its own reading from there. The bytes 7F 51 combine to 0x7F51, the List token.
    const uint16_t next = static_cast<uint16_t>(
        str_is_lead_byte(cursor[0]) != 0 ? cursor[0] << 8 | cursor[1] : cursor[0]);
    int number = 0;
    if ((next == TOKEN_LIST || (next >= TOKEN_LIST1 && next <= TOKEN_LIST6)) &&
        prog_parse_list_target(number, cursor, token) != 0) {
        uint8_t name[ITEM_LIST_SUBNAME_BYTES + 1] = {};
        item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, number);
        if (name[0] == 0) return prog_set_error(value, CALC_ERR_NO_DATA);
        prog_text_fit_row(display, name);
    } else {
        tok_next(cursor, token);
        if (prog_is_string_token(token) != 0) {
            uint8_t text[PROG_STRING_BYTES] = {};
            if (prog_eval_string(text, cursor, token, value) == 0) return 0;
            prog_text_fit_row(display, text);
        } else {
            CalcValue v{};
            if (eval_at_cursor_opts(token, cursor, v, 0, EVAL_FLAG_SCALAR | 0x01) == 0) {
                value = v;
                return 0;
            }
            std::array<char, 128> text{};
            fmt_value_text(v, text, FMT_OPTION_PLAIN);
            fmt_trim_blanks(text.data());
            // The copy stops one byte short of the zeroed buffer, so the text always keeps its
            // terminating NUL.
            std::memcpy(display, text.data(),
                        std::min(sizeof display - 1, std::strlen(text.data())));
        }
    }
    // The old row: the first NUL and every cell after it count as blanks.
    Cell old[PROG_SCREEN_COLUMNS];
    bool ended = false;
    for (int c = 0; c < PROG_SCREEN_COLUMNS; ++c) {
        uint8_t* cell = screen.cells[row - 1] + 2 * c;
        if (cell[0] == 0 || cell[1] == 0) ended = true;
        // Written back into the screen itself, so a NUL inside the row cannot hide the item placed
        // behind it.
        if (ended) cell[0] = cell[1] = ' ';
        old[c] = {{cell[0], cell[1]}, screen.colour_b[row - 1][c]};
    }
    Cell item[PROG_SCREEN_COLUMNS];
    const int count = to_cells(display, item);
    Cell composed[PROG_SCREEN_COLUMNS];
    std::memcpy(composed, old, sizeof composed);
    // Column counts from 1 and cells from 0. With 21 columns, a five-cell item at column 20 fills
    // cells 19 and 20 and its other three cells are dropped; nothing wraps to the next row.
    for (int i = 0; i < count && column - 1 + i < PROG_SCREEN_COLUMNS; ++i) {
        composed[column - 1 + i] = item[i];
        composed[column - 1 + i].colour = static_cast<uint8_t>(colour);
    }
    for (int c = 0; c < PROG_SCREEN_COLUMNS; ++c) {
        screen.cells[row - 1][2 * c] = composed[c].bytes[0];
        screen.cells[row - 1][2 * c + 1] = composed[c].bytes[1];
        screen.colour_b[row - 1][c] = composed[c].colour;
        // Only a double-byte character passes its second byte on; the padding blank of a single
        // one is not printed.
        uint8_t ch[3] = {composed[c].bytes[0], 0, 0};
        if (str_is_lead_byte(ch[0]) != 0) ch[1] = composed[c].bytes[1];
        text_locate(c, row - 1);
        text_print_char(ch, composed[c].colour);
    }
    lcd_request_full_update();
    std::memcpy(screen.colour_a, screen.colour_b, sizeof screen.colour_a);
    return 1;
}
