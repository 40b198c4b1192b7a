// Row operations of the matrix editor (see mated_rowop.h).
#include "engines/linedoc/mated/mated_rowop.h"

#include <cstring>

#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/linedoc/mated/mated.h"
#include "eval/format_cells.h"
#include "storage/matrix_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/matrix/mat_row_ops.h"
#include "value/value.h"
#include "value/value_tests.h"

namespace {

// Runs the matrix row operations, either from a dialog or through direct calls that name the
// matrix by a letter. mated_rowop_dialog holds its values in a RowOpDialog: dialog_draw shows
// them, item_input fills them one line at a time, and EXE hands them to mat_row_operation once all
// lines are entered. The lines in use depend on the command, so values, entered marks and typed
// texts are kept by item, and items maps a line to its item.
constexpr uint8_t kTokenX = 0x90;
constexpr int32_t kMsgTitle = 164;
constexpr int32_t kMsgFormula[4] = {1136, 1137, 1138, 1139};
constexpr int32_t kMsgLabel[3] = {3397, 3398, 3399};  // k, m, n
constexpr int32_t kFirstItemRow = 3;
constexpr int32_t kInputColumn = 8;
constexpr int32_t kBufferBytes = 256;
constexpr KeyMask kDialogKeyMask = 0xE7;

enum Item : int { ITEM_K = 0, ITEM_M = 1, ITEM_N = 2 };

struct RowOpDialog {
    int32_t code;     // 11..14
    int32_t count;    // 2, or 3 for *Row+
    int items[3];     // Item of each line
    bool entered[3];  // by Item
    CalcValue k;
    int32_t m;
    int32_t n;
    uint8_t texts[3][kBufferBytes];  // typed texts by Item
};

// The default branch serves MATED_CMD_ADD, and any other code would end there too.
int op_of(int32_t code) {
    switch (code) {
        case MATED_CMD_SWAP:
            return MAT_ROW_SWAP;
        case MATED_CMD_SCALE:
            return MAT_ROW_SCALE;
        case MATED_CMD_SCALE_ADD:
            return MAT_ROW_SCALE_ADD;
        default:
            return MAT_ROW_ADD;
    }
}

// out needs room for FMT_CELL_SIZE bytes. The leading blanks of a complex k are skipped so that
// the value follows its label directly.
void item_value_text(const RowOpDialog& d, int item, char* out) {
    char cell[FMT_CELL_SIZE] = {};
    if (item == ITEM_K) {
        if (value_is_complex(d.k) != 0) {
            (void)fmt_value_cell14(d.k, cell);
            const char* p = cell;
            while (*p == ' ') ++p;
            std::strcpy(out, p);
        } else {
            (void)fmt_value_left10(d.k, cell);
            std::strcpy(out, cell);
        }
        return;
    }
    std::snprintf(out, FMT_CELL_SIZE, "%d", item == ITEM_M ? d.m : d.n);
}

void dialog_draw(const RowOpDialog& d, int32_t current) {
    disp_fill_content(COLOR_WHITE);
    uint8_t text[MSG_TEXT_SIZE];
    (void)msg_copy_text(text, kMsgTitle);
    (void)text_locate(0, 0);
    text_print_padded_reverse(text, TEXT_COLUMNS, COLOR_BLACK);
    (void)msg_copy_text(text, kMsgFormula[d.code - MATED_CMD_SWAP]);
    (void)text_draw_at(0, text, COLOR_BLACK, TEXT_CELL_HEIGHT, 0);
    for (int32_t line = 0; line < d.count; ++line) {
        const int item = d.items[line];
        char row[MSG_TEXT_SIZE + FMT_CELL_SIZE];
        (void)msg_copy_text(text, kMsgLabel[item]);
        std::snprintf(row, sizeof row, "%s", reinterpret_cast<const char*>(text));
        if (d.entered[item]) {
            char value[FMT_CELL_SIZE];
            item_value_text(d, item, value);
            // The bound is the space left in row, less one byte for the terminator that strncat
            // adds.
            std::strncat(row, value, sizeof row - std::strlen(row) - 1);
        }
        (void)text_locate(0, kFirstItemRow + line);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(row);
        if (line == current) {
            text_print_padded_reverse(bytes, TEXT_COLUMNS, COLOR_BLACK);
        } else {
            text_print_padded(bytes, TEXT_COLUMNS, COLOR_BLACK);
        }
    }
}

// Checks a row number: 0, or the error to show.
int row_value_error(const CalcValue& v, int32_t rows, int32_t* out) {
    if (value_is_complex(v) != 0) return CALC_ERR_NOT_REAL_NUMBER;
    if (value_is_integer(value_real_part(v)) == 0) return CALC_ERR_NOT_INTEGER;
    const int32_t n = value_to_int32(v);
    if (n <= 0 || n >= 1000 || n > rows) return CALC_ERR_DOMAIN;
    *out = n;
    return 0;
}

// Input of the item on line `line`; 0 taken, else the input line's answer.
int item_input(RowOpDialog& d, int32_t line, int first_is_char, KeyCode key, int32_t rows) {
    const int item = d.items[line];
    uint8_t* buffer = d.texts[item];
    // Without a first character the input continues the item's stored text. For an item not yet
    // entered, that text could only be a leftover of an abandoned input, so it is emptied.
    if (first_is_char == 0 && !d.entered[item]) buffer[0] = 0;
    // The blank menu covers the dialog's own during the input. The loop is left only by break, so
    // the close below it runs on every path.
    fkey_open_level(MATED_MENU_BLANK);
    int result = 0;
    for (;;) {
        CalcValue value{};
        KeyCode k = key;
        status_keep_flag98(1);
        result = input_value_line(nullptr, &k, buffer, first_is_char, kInputColumn,
                                  TEXT_CELL_HEIGHT * (kFirstItemRow + line), &value,
                                  kBufferBytes - 1, INPUT_CLASS_EXPR | INPUT_COMPLEX, nullptr, 1);
        status_keep_flag98(0);
        if (result != INPUT_ACCEPTED) break;
        // The factor k may be any value, complex ones included; only the row numbers are checked
        // further.
        if (item == ITEM_K) {
            d.k = value;
            d.entered[item] = true;
            break;
        }
        int32_t row = 0;
        const int error = row_value_error(value, rows, &row);
        if (error == 0) {
            (item == ITEM_M ? d.m : d.n) = row;
            d.entered[item] = true;
            break;
        }
        (void)err_raise(error);
        // After a refused row number the input reopens on the same text, as if RIGHT had been
        // pressed. The clearing above stands outside the loop and does not run again.
        first_is_char = 0;
        key = KEY_CTRL_RIGHT;  // again with the typed text
    }
    fkey_close_level();
    return result;
}

}  // namespace

// Maps 'A' to 'Z' to 1 to 26, so 'C' gives 3. The X token has a code of its own, and any other
// byte selects Ans.
int32_t mated_letter_code(uint8_t letter) {
    if (letter >= 'A' && letter <= 'Z') return letter - 'A' + 1;
    if (letter == kTokenX) return ITEM_MATRIX_LETTER_X;
    return ITEM_MATRIX_ANS;
}

int32_t mated_row_scale(const CalcValue& k, uint8_t letter, int32_t m) {
    // Scaling concerns a single row, so m fills both row arguments.
    return mat_row_operation(MAT_ROW_SCALE, k, mated_letter_code(letter), ITEM_MATRIX, m, m);
}

int32_t mated_row_scale_add(const CalcValue& k, uint8_t letter, int32_t m, int32_t n) {
    return mat_row_operation(MAT_ROW_SCALE_ADD, k, mated_letter_code(letter), ITEM_MATRIX, m, n);
}

// The row numbers arrive here as n, m but go on as m, n; in mated_row_swap they come as m, n with
// the letter last. Both pairs have the same type, so the compiler does not notice a mix-up.
int32_t mated_row_add(uint8_t letter, int32_t n, int32_t m) {
    const CalcValue one{};
    return mat_row_operation(MAT_ROW_ADD, one, mated_letter_code(letter), ITEM_MATRIX, m, n);
}

int32_t mated_row_swap(int32_t m, int32_t n, uint8_t letter) {
    const CalcValue one{};
    return mat_row_operation(MAT_ROW_SWAP, one, mated_letter_code(letter), ITEM_MATRIX, m, n);
}

// Answers 0 when the operation was carried out, with its result in result_out; on MATED_ROWOP_EXIT
// and MATED_ROWOP_QUIT result_out is left unwritten.
int mated_rowop_dialog(int32_t* result_out, int32_t code, MatEditState* state) {
    const FkeyScreenKeep screen_keep;
    key_mask = kDialogKeyMask;
    fkey_open_level(MATED_MENU_ROWOP_DIALOG);
    // The empty braces clear the entered marks, so each run of the dialog starts without values.
    RowOpDialog d{};
    d.code = code;
    if (code == MATED_CMD_SCALE) {
        d.count = 2;
        d.items[0] = ITEM_K, d.items[1] = ITEM_M;
    } else if (code == MATED_CMD_SCALE_ADD) {
        d.count = 3;
        d.items[0] = ITEM_K, d.items[1] = ITEM_M, d.items[2] = ITEM_N;
    } else {
        d.count = 2;
        d.items[0] = ITEM_M, d.items[1] = ITEM_N;
    }
    int32_t current = 0;
    int answer = MATED_ROWOP_EXIT;
    for (bool running = true; running;) {
        dialog_draw(d, current);
        fkey_draw_bar();
        KeyCode key = 0;
        const int character = key_wait(&key);
        // The preset must equal neither INPUT_ACCEPTED nor INPUT_QUIT, or plain cursor keys would
        // advance the line or close the dialog below.
        int result = 1;
        if (character != 0) {
            if (key != 0) result = item_input(d, current, 1, key, state->rows);
        } else if (key == KEY_CTRL_XTT) {
            // The key arrives as a control code, so it is turned into its character and starts the
            // input like a typed one.
            result = item_input(d, current, 1, key_xthetat_char(), state->rows);
        } else if (key == KEY_CTRL_RIGHT) {
            result = item_input(d, current, 0, KEY_CTRL_RIGHT, state->rows);
        } else if (key == KEY_CTRL_UP) {
            if (current > 0) --current;
        } else if (key == KEY_CTRL_DOWN) {
            if (current < d.count - 1) ++current;
        } else if (key == KEY_CTRL_EXE || key == MATED_CMD_ROWOP_EXE) {
            bool all = true;
            // Only the lines in use are tested: a swap has no k, and its mark stays false.
            for (int32_t line = 0; line < d.count; ++line) all = all && d.entered[d.items[line]];
            if (!all) {
                (void)err_raise(CALC_ERR_INVALID_SETTING);
                continue;
            }
            busy_show_first_frame();
            *result_out = mat_row_operation(op_of(code), d.k, state->code, state->matrix, d.m,
                                            code == MATED_CMD_SCALE ? d.m : d.n);
            busy_state_reset();
            answer = 0;
            running = false;
        } else if (key == KEY_CTRL_EXIT) {
            running = false;
        } else if (key == KEY_CTRL_QUIT) {
            answer = MATED_ROWOP_QUIT;
            running = false;
        }
        // QUIT pressed inside an item's input closes the whole dialog, while other ways of leaving
        // the input return to it.
        if (result == INPUT_QUIT) {
            answer = MATED_ROWOP_QUIT;
            running = false;
        } else if (result == INPUT_ACCEPTED && current < d.count - 1) {
            // An accepted value moves to the next line. With three lines the cursor goes 0, 1, 2
            // and then stays on 2, ready for EXE.
            ++current;
        }
    }
    fkey_close_level();
    return answer;
}
