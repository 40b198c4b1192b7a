// The analysis-of-variance table screen and its store (see stat_anova_screen.h).
#include "apps/stat/stat_anova_screen.h"

#include <cstring>
#include <span>

#include "apps/stat/stat_form.h"
#include "apps/stat/stat_result_screen.h"
#include "apps/stat/stat_save.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/number_writers.h"
#include "number/number_utils.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/stat_results.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

constexpr int kColumns = 5;
// Five columns with four in view leave two window positions: first = 1 shows df to F, first = 2
// shows SS to p.
constexpr int kVisibleColumns = 4;
// Column constants count from 1 while the cells array counts from 0, so column c is read as
// cells[r][c - 1].
constexpr int kColF = 4;  // 1-based: df, SS, MS, F, p
constexpr int kColMs = 3;
constexpr int32_t kLabelWidth = 36;
constexpr int32_t kColumnWidth = 84;
constexpr int32_t kRight = 372;
constexpr int32_t kHeaderY = 30;
constexpr int32_t kFirstRowY = 54;
constexpr int32_t kFullValueY = 6 * TEXT_CELL_HEIGHT;
constexpr KeyMask kNoOptnVarsPrgm = KEY_MASK_OPTN | KEY_MASK_VARS | KEY_MASK_PRGM;
constexpr int kAnsMatrix = 0;
// Bytes the five lists need: one factor, two without and with the interaction row.
constexpr uint32_t kListBytes[3] = {276, 336, 396};

// Only the first rows entries are filled, and the error row is the last of them. Labels point at
// string literals, so the table can be copied freely.
struct AnovaTable {
    int rows;
    const char* labels[4];
    BcdNumber cells[4][kColumns];
};

// Brings both kinds of analysis into one layout, which the screen, the store and the plain
// drawings share. Only the record that matches factors is read, so the other may be empty.
AnovaTable table_of(const TwoWayAnovaRec& two, int32_t factors, const OneWayAnovaRec& one) {
    AnovaTable t{};
    const BcdNumber zero = gnum_int(0);
    auto effect_row = [&](int r, const char* label, const AnovaEffect& e) {
        t.labels[r] = label;
        t.cells[r][0] = e.df;
        t.cells[r][1] = e.ss;
        t.cells[r][2] = e.ms;
        t.cells[r][3] = e.f;
        t.cells[r][4] = e.p;
    };
    if (factors != 2) {
        t.rows = 2;
        t.labels[0] = "A";
        t.cells[0][0] = one.df_a;
        t.cells[0][1] = one.ss_a;
        t.cells[0][2] = one.ms_a;
        t.cells[0][3] = one.f;
        t.cells[0][4] = one.p;
        t.labels[1] = "ERR";
        t.cells[1][0] = one.df_err;
        t.cells[1][1] = one.ss_err;
        t.cells[1][2] = one.ms_err;
        // The error row has no F or p. The zeros fill the rectangle for the answer matrix, while
        // the drawing leaves these cells blank and the lists omit them.
        t.cells[1][3] = zero;
        t.cells[1][4] = zero;
        return t;
    }
    t.rows = stat_anova_rows(two, factors);
    effect_row(0, "A", two.a);
    effect_row(1, "B", two.b);
    if (t.rows == 4) effect_row(2, "AB", two.ab);
    // The error row follows the effects directly: index 2 without the interaction row, 3 with it.
    const int e = t.rows - 1;
    t.labels[e] = "ERR";
    t.cells[e][0] = two.df_err;
    t.cells[e][1] = two.ss_err;
    t.cells[e][2] = two.ms_err;
    t.cells[e][3] = zero;
    t.cells[e][4] = zero;
    return t;
}

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// An error cell reads as message 1117 (" ERROR") of the current language.
void error_text(char* out, size_t size) {
    constexpr int32_t kMsgError = 1117;
    MessageText error{};
    (void)msg_get_text(kMsgError, &error);
    (void)str_copy_bounded(static_cast<int32_t>(size - 1), reinterpret_cast<uint8_t*>(out),
                           error.text);
    out[size - 1] = 0;
}

// first, col and row count from 1. The whole content area is cleared and redrawn on each call, so
// no trace of an earlier cursor or window position remains.
void table_draw(const AnovaTable& t, int first, int col, int row) {
    static constexpr const char* kHeaders[kColumns] = {"  df", "  ss", "  ms", "  F", "  P"};
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
    stat_draw_screen_title('4');
    const int32_t bottom = TEXT_CELL_HEIGHT * t.rows + 45;
    disp_line_solid(0, 48, kRight, 48, COLOR_BLACK);
    // The <= draws five lines for four columns, at x = 36, 120, 204, 288 and 372; the last one
    // meets the end of the header rule at kRight.
    for (int k = 0; k <= kVisibleColumns; ++k) {
        const int32_t x = kLabelWidth + kColumnWidth * k;
        disp_line_solid(x, TEXT_CELL_HEIGHT, x, bottom, COLOR_BLACK);
    }
    for (int k = 0; k < kVisibleColumns; ++k) {
        // The header index is first - 1 + k: with first = 2 the leftmost heading is SS and the
        // rightmost P.
        const int32_t x = kLabelWidth + kColumnWidth * k;
        (void)text_print_mini_aligned(x, kHeaderY, bytes(kHeaders[first - 1 + k]), 0, COLOR_BLACK,
                                      COLOR_WHITE, 5);
    }
    // The arrow to the hidden column.
    if (first == 1) {
        (void)text_draw(348, 24, bytes("\xe6\x91"), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    } else {
        (void)text_draw(48, 24, bytes("\xe6\x90"), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    }
    for (int r = 0; r < t.rows; ++r) {
        const int32_t y = kFirstRowY + TEXT_CELL_HEIGHT * r;
        (void)text_print_mini_aligned(0, y, bytes(t.labels[r]), 0, COLOR_BLACK, COLOR_WHITE, 3);
        for (int k = 0; k < kVisibleColumns; ++k) {
            const int c = first + k;
            // c is the 1-based column, so this picks F and p of the last row, which hold only
            // filler zeros.
            const bool blank = r == t.rows - 1 && c >= kColF;
            const int32_t x = kLabelWidth + kColumnWidth * k;
            if (!blank) {
                char text[FMT_CELL_SIZE] = {};
                fmt_value_cell6(number_value_of(t.cells[r][c - 1]), std::span<char>(text));
                // The error message replaces the text just formatted, so an error value is never
                // shown as a number in the grid.
                if (number_is_error(t.cells[r][c - 1])) error_text(text, sizeof text);
                (void)text_print_mini_aligned(x + 2, y, bytes(text), 0, COLOR_BLACK, COLOR_WHITE,
                                              6);
            }
            if (r + 1 == row && c == col) {
                // Inverting comes after the text, so the value shows in reverse. The area runs
                // from x + 1 to x + 83 and leaves the column lines at x and x + 84 untouched.
                const DispArea area{x + 1, y - 2, x + kColumnWidth - 1, y + TEXT_CELL_HEIGHT - 4};
                disp_invert_rect(&area);
            }
        }
    }
    // The cursor cell's value in full, as the display settings write it.
    char full[FMT_TEXT_SIZE] = {};
    const bool blank = row == t.rows && col >= kColF;
    if (!blank) {
        CalcValue value = number_value_of(t.cells[row - 1][col - 1]);
        fmt_value_text(value, std::span<char>(full), FMT_OPTION_PLAIN);
    }
    // The first call supplies the width w; the second uses it to end the text at x = 377 whatever
    // its length.
    const int32_t w = text_draw(0, 0, bytes(full), 0, -1, RGB565_BLACK, RGB565_WHITE, 0);
    (void)text_draw(377 - w, kFullValueY, bytes(full), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
}

// The last row with a cell in column col.
int last_row(const AnovaTable& t, int col) {
    // F and p stop one row above the error row: with four rows, column 3 ends at row 4 and column
    // 4 at row 3.
    return col >= kColF ? t.rows - 1 : t.rows;
}

void window_follow(int& first, int col) {
    // Moves the window no further than needed. From first = 1, going to column 5 gives 5 - 4 + 1 =
    // 2; going back to column 1 then sets first to 1.
    if (col < first) first = col;
    if (col > first + kVisibleColumns - 1) first = col - kVisibleColumns + 1;
}

// The lists of a store written so far deleted.
void lists_delete(int32_t first_list, int count) {
    for (int k = 0; k < count; ++k) stat_list_delete(first_list + k);
}

}  // namespace

int stat_anova_rows(const TwoWayAnovaRec& two, int32_t factors) {
    if (factors != 2) return 2;
    // One value per cell leaves no interaction row: A, B and ERR make three rows, and AB makes the
    // fourth.
    return two.one_per_cell == 1 ? 3 : 4;
}

int stat_anova_result_screen(const TwoWayAnovaRec& two, int32_t factors,
                             const OneWayAnovaRec& one) {
    const AnovaTable t = table_of(two, factors, one);
    static constexpr FkeyMenu kEmpty{};
    const FkeyScreenKeep screen_keep(0, 0);
    fkey_register_menu(0, &kEmpty);
    key_mask = static_cast<KeyMask>(key_mask | kNoOptnVarsPrgm);
    fkey_open_level(0);
    int row = 1;
    int col = 1;
    int first = 1;
    int result = 0;
    while (result == 0) {
        // The table is built once before the loop and drawn again before each wait, so a key
        // branch only has to change row, col and first.
        table_draw(t, first, col, row);
        fkey_draw_bar();
        KeyCode key = 0;
        // A wait that ends without a key leads to a redraw and another wait.
        if (key_wait(&key) != 0) continue;
        switch (key) {
            case KEY_CTRL_UP:
                // Wrapping goes through last_row, so in the F and p columns the cursor skips the
                // blank cells of the error row.
                row = row > 1 ? row - 1 : last_row(t, col);
                break;
            case KEY_CTRL_DOWN:
                row = row < last_row(t, col) ? row + 1 : 1;
                break;
            case KEY_CTRL_LEFT:
                // Left walks the cells in reverse reading order. From the first cell it goes to MS
                // of the error row, the last filled cell; from column 1 of a later row it goes to
                // p of the row above, which is never the error row.
                if (col > 1) {
                    --col;
                } else if (row == 1) {
                    row = t.rows;
                    col = kColMs;
                } else {
                    --row;
                    col = kColumns;
                }
                window_follow(first, col);
                break;
            case KEY_CTRL_RIGHT:
                // This test has to come before the plain step right, because the error row ends at
                // MS. Column 5 is therefore reached only in rows above it, and moving down a row
                // stays inside the table.
                if (row == t.rows && col == kColMs) {
                    row = 1;
                    col = 1;
                } else if (col == kColumns) {
                    ++row;
                    col = 1;
                } else {
                    ++col;
                }
                window_follow(first, col);
                break;
            case KEY_CTRL_AC:
                result = STAT_RESULT_EXIT;
                break;
            default:
                // An answer of 0 keeps the loop running; any other value closes the menu level and
                // becomes the function's result.
                result = stat_result_key(key);
                break;
        }
    }
    fkey_close_level();
    return result;
}

int stat_anova_store_table(const TwoWayAnovaRec& two, const OneWayAnovaRec& one, int32_t first_list,
                           int32_t factors) {
    const AnovaTable t = table_of(two, factors, one);
    // All cells are checked before the matrix or a list is touched, so a table with an error value
    // stores nothing and the cell's own error code is raised and returned.
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (number_is_error(t.cells[r][c])) {
                item_stat_temp_delete();
                const uint16_t code = gnum_error_code(t.cells[r][c]);
                (void)err_raise(code);
                return code;
            }
        }
    }
    // The matrix takes the full rectangle, for example 3 x 5 for two factors with one value per
    // cell, including the zeros in the error row.
    if (item_matrix_recreate(kAnsMatrix, static_cast<uint16_t>(t.rows), kColumns, 1) != 0) {
        return stat_store_error_exit(CALC_ERR_MEMORY);
    }
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (item_matrix_write_element(kAnsMatrix, static_cast<uint32_t>(r + 1),
                                          static_cast<uint32_t>(c + 1),
                                          number_value_of(t.cells[r][c]), 1) != 0) {
                (void)item_matrix_delete(kAnsMatrix);
                return stat_store_error_exit(CALC_ERR_MEMORY);
            }
        }
    }
    // Five consecutive lists are needed, so first_list + 4 must still be a user list. Any other
    // number means no lists are wanted: the matrix alone is kept and 0 returned.
    if (first_list < 1 || first_list > STAT_LIST_USER_LAST - 4) return 0;
    uint32_t room = mcs_free_room();
    // The space the target lists occupy now counts as available, since the new columns go under
    // the same list numbers.
    for (int k = 0; k < kColumns; ++k) room += item_list_memory_size(first_list + k);
    const int size = factors != 2 ? 0 : t.rows == 3 ? 1 : 2;
    // Testing the total first avoids starting on the lists when they cannot all fit; the matrix
    // just written is deleted as well.
    if (room < kListBytes[size]) {
        item_stat_temp_delete();
        (void)item_matrix_delete(kAnsMatrix);
        (void)err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    for (int c = 0; c < kColumns; ++c) {
        BcdNumber column[4] = {};
        // c counts from 0 here, hence kColF - 1. With four rows, the df, SS and MS lists get 4
        // values and the F and p lists 3, without the filler zero.
        const int n = c >= kColF - 1 ? t.rows - 1 : t.rows;
        for (int r = 0; r < n; ++r) column[r] = t.cells[r][c];
        if (const int code = stat_store_values(column, n, 0, first_list + c)) {
            // Column c failed, so only the c lists before it are removed: a failure at c = 2
            // deletes first_list and first_list + 1.
            lists_delete(first_list, c);
            return code;
        }
    }
    return 0;
}

void stat_anova_table_draw(const OneWayAnovaRec& one) {
    const TwoWayAnovaRec none{};
    // Draws once with the cursor on the first cell and reads no keys. With factors = 1, table_of
    // leaves the empty two-way record unread.
    table_draw(table_of(none, 1, one), 1, 1, 1);
}

void stat_anova2_table_draw(const TwoWayAnovaRec& two) {
    const OneWayAnovaRec none{};
    // Here factors = 2 makes table_of skip the empty one-way record, and the row count comes from
    // two.
    table_draw(table_of(two, 2, none), 1, 1, 1);
}
