// The element grid of the matrix editor and the matrix view (see mated_grid.h).
#include "engines/linedoc/mated/mated_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "eval/number_writers.h"
#include "storage/matrix_items.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Draws a window of a matrix or vector with its numbers, cells and brackets, and the selected
// element in full below. MatEditState links the calls: mated_edit_state_init fills it from the
// item's dimensions, mated_cursor_move changes cursor and window together, and mated_grid_draw
// shows the result. Elements are read from the item services at each drawing and never kept here,
// so a stored value appears with the next one. The bottom text is made separately in the caller's
// buffer, and its form class lets one reformat key build on the last.
constexpr int32_t kMsgAns = 3394;
constexpr int32_t kCellX = 48;
// The distance from one column to the next: the first three start at x 48, 132 and 216.
constexpr int32_t kCellWidth = 84;
constexpr int32_t kRowNumberRight = 36;
constexpr int32_t kHeaderY = 3;
constexpr uint32_t kStyleCursor = 18;
constexpr uint32_t kStyleFirstRow = 16;
constexpr uint32_t kStyleRow = 32;
constexpr uint8_t kArrowLeft[] = {0xE6, 0x90, 0};
constexpr uint8_t kArrowRight[] = {0xE6, 0x91, 0};
constexpr char kMemError[] = "Mem ERROR";

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// A break in the bottom text means two lines, and the upper one takes the place of the last grid
// row.
int32_t shown_rows(const char* bottom) {
    return std::strchr(bottom, MATED_TEXT_BREAK) != nullptr ? MATED_GRID_ROWS - 1 : MATED_GRID_ROWS;
}

void small_text(int32_t x, int32_t y, const char* text, uint32_t style) {
    (void)text_draw_font(0, x, y, bytes(text), COLOR_BLACK, COLOR_WHITE, 0, 0, style, nullptr);
}

int32_t small_width(const char* text) {
    return text_width_mini(bytes(text));
}

// Set against the right edge; a text wider than the screen starts at x 0 instead of a negative
// place.
void bottom_line(const char* text, int32_t line) {
    const int32_t width = text_width_normal(bytes(text));
    (void)text_draw_at(std::max(0, DISP_WIDTH - width), bytes(text), COLOR_BLACK,
                       TEXT_CELL_HEIGHT * line, 0);
}

void draw_bottom(const char* text) {
    const char* cut = std::strchr(text, MATED_TEXT_BREAK);
    if (cut == nullptr) {
        bottom_line(text, 6);
        return;
    }
    char first[MATED_BOTTOM_TEXT];
    // Leaves one byte for the zero written below, as memcpy adds none. A longer first part is cut.
    const size_t n = std::min(static_cast<size_t>(cut - text), sizeof first - 1);
    std::memcpy(first, text, n);
    first[n] = 0;
    bottom_line(first, 5);
    bottom_line(cut + 1, 6);
}

// A failed read becomes the cell's text, so the rest of the grid is still drawn.
void cell_text(const MatEditState* s, int32_t row, int32_t column, char* out) {
    CalcValue v{};
    if (item_matrix_read_element(s->code, v, static_cast<uint32_t>(row),
                                 static_cast<uint32_t>(column), s->matrix) != 0) {
        std::strcpy(out, " ERROR");
        return;
    }
    mated_cell6_text(v, out);
}

}  // namespace

void mated_cell6_text(const CalcValue& value, char* out) {
    // The complex-mode setting that shows complex values by modulus and angle.
    constexpr uint8_t kComplexModeAngle = 2;
    char cell[FMT_CELL_SIZE];
    if (system_state.complex_mode == kComplexModeAngle) {
        (void)fmt_value_cell6_polar(value, cell);
    } else {
        (void)fmt_value_cell6(value, cell);
    }
    // The leading space makes the error text six characters long, the same as the text for an
    // element that can't be read.
    std::strcpy(out, std::strcmp(cell, "ERROR") == 0 ? " ERROR" : cell);
}

bool mated_edit_state_init(MatEditState* s, int32_t code, int32_t mode) {
    *s = MatEditState{};
    s->code = code;
    s->matrix = mode == 2 ? ITEM_VECTOR : ITEM_MATRIX;
    uint16_t rows = 0;
    uint16_t columns = 0;
    // On failure the dimensions and the cursor have not been filled in, so the state must not be
    // drawn or moved in.
    if (item_matrix_dims(code, rows, columns, s->matrix) != 0) return false;
    s->rows = rows;
    s->columns = columns;
    // Rows and columns count from 1, here and in the item services.
    s->top = s->left = s->row = s->column = 1;
    return true;
}

// Relies on the command codes from KEY_CMD_DMS to KEY_CMD_EXP_STEP_UP lying in one range. A code
// in it that mated_value_reformat does not know is refused there.
bool mated_is_reformat_key(int32_t key) {
    return key == KEY_CTRL_SHIFT_FD || key == KEY_CTRL_FD ||
           (key >= KEY_CMD_DMS && key <= KEY_CMD_EXP_STEP_UP);
}

// Moves by one cell with wrapping at all four edges, and shifts the window only as far as needed
// to keep the cursor in it. LEFT and RIGHT call this again for the row change: in a 3 x 4 matrix
// LEFT from (1,1) gives (3,4). The row cases never call back, so it goes one level deep.
void mated_cursor_move(MatEditState* s, int32_t key) {
    switch (key) {
        case KEY_CTRL_UP:
            if (s->row == 1) {
                s->row = s->rows;
                // For n rows and a window of w the top becomes n - w + 1, which puts the last row
                // on the window's last line. A matrix that fits starts at 1.
                s->top = s->rows <= MATED_GRID_ROWS ? 1 : s->rows - (MATED_GRID_ROWS - 1);
            } else {
                --s->row;
                if (s->row < s->top) s->top = s->row;
            }
            break;
        case KEY_CTRL_DOWN:
            if (s->row >= s->rows) {
                s->row = 1;
                s->top = 1;
            } else {
                ++s->row;
                if (s->row > s->top + MATED_GRID_ROWS - 1) ++s->top;
            }
            break;
        case KEY_CTRL_LEFT:
            if (s->column == 1) {
                s->column = s->columns;
                s->left = std::max(1, s->columns - (MATED_GRID_COLUMNS - 1));
                mated_cursor_move(s, KEY_CTRL_UP);
            } else {
                --s->column;
                if (s->column < s->left) s->left = s->column;
            }
            break;
        case KEY_CTRL_RIGHT:
            if (s->column >= s->columns) {
                s->column = 1;
                s->left = 1;
                mated_cursor_move(s, KEY_CTRL_DOWN);
            } else {
                ++s->column;
                if (s->column > s->left + MATED_GRID_COLUMNS - 1) ++s->left;
            }
            break;
        default:
            break;
    }
}

// A null value stands for an element that could not be read. It gives the error text and leaves
// form_class as it was. text must hold MATED_BOTTOM_TEXT bytes, as longer forms are cut to that
// size.
void mated_value_text(const CalcValue* value, char* text, uint8_t* form_class) {
    if (value == nullptr) {
        std::strcpy(text, kMemError);
        return;
    }
    char out[FMT_TEXT_SIZE];
    uint8_t cls = 0;
    (void)fmt_value_text_mode(cls, out, *value, FMT_OPTION_PLAIN);
    if (form_class != nullptr) *form_class = cls;
    std::snprintf(text, MATED_BOTTOM_TEXT, "%s", out);
}

bool mated_value_reformat(const CalcValue& v, int32_t key, char* text, uint8_t* form_class) {
    char out[FMT_TEXT_SIZE];
    // The conversion starts from the form now shown and works on a copy. The caller's text and
    // class are written only at the end, so a refused key leaves both unchanged.
    uint8_t cls = *form_class;
    switch (key) {
        case KEY_CTRL_SHIFT_FD:
            (void)fmt_value_cell_convert_a(cls, out, v, 0);
            break;
        case KEY_CTRL_FD:
            (void)fmt_value_cell_convert_b(cls, out, v, 0);
            break;
        case KEY_CMD_DMS:
        case KEY_CMD_EXP_STEP_DOWN:
        case KEY_CMD_EXP_STEP_UP: {
            // Only plain real numbers take these forms.
            const bool plain = value_is_complex(v) == 0 && value_kind(v) == VALUE_KIND_NUMBER;
            if (!plain) return false;
            if (key == KEY_CMD_DMS) {
                (void)fmt_value_text_mode(cls, out, v, FMT_OPTION_DMS);
            } else {
                (void)fmt_value_cell_convert_c(
                    cls, out, v, key == KEY_CMD_EXP_STEP_UP ? FMT_STEP_UP : FMT_STEP_DOWN);
            }
            break;
        }
        default:
            return false;
    }
    *form_class = cls;
    std::snprintf(text, MATED_BOTTOM_TEXT, "%s", out);
    return true;
}

void mated_bottom_text(const MatEditState* s, char* text, uint8_t* form_class) {
    CalcValue v{};
    const bool read = item_matrix_read_element(s->code, v, static_cast<uint32_t>(s->row),
                                               static_cast<uint32_t>(s->column), s->matrix) == 0;
    mated_value_text(read ? &v : nullptr, text, form_class);
}

// Unlike mated_bottom_text, a failed read writes no error text here: the caller keeps the line it
// already shows.
bool mated_bottom_reformat(const MatEditState* s, int32_t key, char* text, uint8_t* form_class) {
    CalcValue v{};
    if (item_matrix_read_element(s->code, v, static_cast<uint32_t>(s->row),
                                 static_cast<uint32_t>(s->column), s->matrix) != 0) {
        return false;
    }
    return mated_value_reformat(v, key, text, form_class);
}

void mated_bottom_draw(const char* text) {
    draw_bottom(text);
}

int32_t mated_grid_draw(int32_t mode, const char* bottom, MatEditState* s, int input_row) {
    (void)mode;
    const int32_t visible = shown_rows(bottom);
    // With a two-line bottom text the last grid row is covered. If the cursor is on it, the window
    // moves down by one, so this drawing can change the state it is given.
    if (visible < MATED_GRID_ROWS && s->row == s->top + MATED_GRID_ROWS - 1) ++s->top;
    disp_fill_content(COLOR_WHITE);
    // The entry's name.
    char name[MSG_TEXT_SIZE];
    if (s->code == 0) {
        (void)msg_copy_text(reinterpret_cast<uint8_t*>(name), kMsgAns);
    } else {
        // Code 1 gives A and 26 gives Z; code 0 was taken by the branch above.
        std::snprintf(name, sizeof name, "%c ", 'A' + s->code - 1);
    }
    (void)text_draw_at(0, bytes(name), COLOR_BLACK, 0, 0);
    // Column numbers.
    const int32_t last_column = std::min(s->columns, s->left + MATED_GRID_COLUMNS - 1);
    for (int32_t c = s->left; c <= last_column; ++c) {
        char number[8];
        std::snprintf(number, sizeof number, "%d", c);
        const int32_t x = kCellX + kCellWidth * (c - s->left);
        // Centres the number in the 72 pixels left of the column gap. In the first column a number
        // 12 pixels wide starts at 48 + 30 = 78, just above the short line from 78 to 90.
        small_text(x + (kCellWidth - 12 - small_width(number)) / 2, kHeaderY, number, 0);
        disp_line_solid(x + 30, 20, x + 42, 20, COLOR_BLACK);
    }
    if (s->left > 1) small_text(36, kHeaderY, reinterpret_cast<const char*>(kArrowLeft), 0);
    if (last_column < s->columns) {
        // The strip is cleared before the arrow for further columns is drawn, with its right end
        // at x 372.
        disp_fill_content_clipped(360, 0, 383, 22, COLOR_WHITE);
        small_text(372 - small_width(reinterpret_cast<const char*>(kArrowRight)), kHeaderY,
                   reinterpret_cast<const char*>(kArrowRight), 0);
    }
    // Rows: numbers, cells.
    const int32_t rows_drawn = input_row != 0 ? MATED_GRID_ROWS - 1 : visible;
    const int32_t last_row = std::min(s->rows, s->top + rows_drawn - 1);
    for (int32_t r = s->top; r <= last_row; ++r) {
        // The extra text row leaves room for the column numbers above the first shown row.
        const int32_t y = TEXT_CELL_HEIGHT * (r - s->top + 1) + 6;
        char number[12];
        std::snprintf(number, sizeof number, "%d", r);
        small_text(kRowNumberRight - small_width(number), y, number, 0);
        for (int32_t c = s->left; c <= last_column; ++c) {
            char text[FMT_CELL_SIZE];
            cell_text(s, r, c, text);
            const bool cursor = r == s->row && c == s->column;
            // The cursor is tested first, so its style also wins on the top row.
            const uint32_t style = cursor ? kStyleCursor : r == s->top ? kStyleFirstRow : kStyleRow;
            char padded[FMT_CELL_SIZE];
            (void)fmt_pad_left(text, 6, padded);
            small_text(kCellX + kCellWidth * (c - s->left), y, padded, style);
        }
    }
    // Brackets along the shown rows.
    const int32_t y1 = TEXT_CELL_HEIGHT + 3;
    // For k shown rows the bracket runs from one text row plus 3 to k + 1 text rows plus 2,
    // exactly k text rows high.
    const int32_t y2 = TEXT_CELL_HEIGHT * (last_row - s->top + 2) + 2;
    disp_line_solid(43, y1, 43, y2, COLOR_BLACK);
    // The short end strokes are drawn only at a real edge of the matrix; an open end shows that
    // rows continue beyond the window.
    if (s->top == 1) disp_line_solid(43, y1, 46, y1, COLOR_BLACK);
    if (last_row == s->rows) disp_line_solid(43, y2, 46, y2, COLOR_BLACK);
    if (last_column == s->columns) {
        // Eight pixels before the next column would start: with three columns shown, 48 + 252 - 8
        // = 292.
        const int32_t x = kCellX + kCellWidth * (last_column - s->left + 1) - 8;
        disp_line_solid(x, y1, x, y2, COLOR_BLACK);
        if (s->top == 1) disp_line_solid(x - 3, y1, x, y1, COLOR_BLACK);
        if (last_row == s->rows) disp_line_solid(x - 3, y2, x, y2, COLOR_BLACK);
    }
    // With input_row set, the caller draws its input line there instead.
    if (input_row == 0) draw_bottom(bottom);
    return visible;
}
