// The grids of the Simultaneous and Polynomial modes: titles, headers, cells, brackets, the
// value line, and the small checks and popups both editors use.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "apps/equation/equa_app.h"
#include "apps/equation/equa_screens.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/format_reformat.h"
#include "storage/matrix_items.h"
#include "sysui/cell_value_line.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

enum : int32_t {
    MSG_DELETE = 201,
    MSG_COEFFICIENTS = 202,
    MSG_BLANK = 203,
    MSG_YES = 3,
    MSG_NO = 4,
    // The first of five consecutive messages; equa_form_title adds size − 2 to it, so the order of
    // the records matters.
    MSG_SIMUL_FORM = 3409,  // 3409..3413 by unknowns 2..6
    MSG_POLY_FORM = 3414,   // 3414..3418 by degree 2..6
};
constexpr int32_t kCellX = 51;
constexpr int32_t kCellPitch = 84;
constexpr int32_t kCellWidth = 72;
constexpr int32_t kGridY = 54;
constexpr int32_t kResultY = 30;
constexpr int32_t kRowPitch = 24;

uint16_t rgb(int code) {
    return disp_palette_color(code);
}

// Mini-font text right-aligned to end at x right, on y, in the colours.
void mini_right(const char* text, int32_t right, int32_t y, int fg, int bg) {
    const auto* t = reinterpret_cast<const uint8_t*>(text);
    int32_t x = right - text_width_mini(t);
    int32_t yy = y;
    text_draw_mini(&x, &yy, t, 0, -1, rgb(fg), rgb(bg), 1, nullptr);
}

// Left-aligned on white. The drawing call takes pointers to both coordinates, so it works on the
// local copies.
void mini_at(const char* text, int32_t x, int32_t y, int fg) {
    int32_t yy = y;
    text_draw_mini(&x, &yy, reinterpret_cast<const uint8_t*>(text), 0, -1, rgb(fg),
                   rgb(COLOR_WHITE), 1, nullptr);
}

// One coefficient cell: the 6-character text right-aligned in its 72 pixels, reversed for the
// cursor cell.
void coef_cell_draw(const CalcValue& value, int32_t screen_row, int32_t screen_column,
                    bool cursor) {
    // Which text is used depends on the complex mode setting: polar form for mode 2, the ordinary
    // 6-character form otherwise.
    std::array<char, 32> text{};
    if (system_state.complex_mode == 2) {
        fmt_value_cell6_polar(value, text);
    } else {
        fmt_value_cell6(value, text);
    }
    fmt_trim_blanks(text.data());
    const int32_t x = kCellX + kCellPitch * screen_column;
    const int32_t y = kGridY + kRowPitch * screen_row;
    // Clears 18 rows of the 24-pixel pitch, which removes the old text and gives the cursor cell
    // its black ground. Screen column 3 covers x 303 to 374.
    disp_fill_content_clipped(x, y - 3, x + kCellWidth - 1, y + 14,
                              cursor ? COLOR_BLACK : COLOR_WHITE);
    mini_right(text.data(), x + kCellWidth, y, cursor ? COLOR_WHITE : COLOR_BLACK,
               cursor ? COLOR_BLACK : COLOR_WHITE);
}

// A bracket's line from top to bottom, with serifs toward x_serif at serif_top and
// serif_bottom unless that end is open.
void bracket(int32_t x_line, int32_t x_serif, int32_t top, int32_t bottom, int32_t serif_top,
             int32_t serif_bottom, bool open_top, bool open_bottom) {
    disp_line_solid(x_line, top, x_line, bottom, COLOR_BLACK);
    if (!open_top) disp_line_solid(x_line, serif_top, x_serif, serif_top, COLOR_BLACK);
    if (!open_bottom) disp_line_solid(x_line, serif_bottom, x_serif, serif_bottom, COLOR_BLACK);
}

}  // namespace

// Picks the message by size: 3 gives 3410 for a simultaneous system and 3415 for a polynomial. A
// code other than the polynomial coefficients counts as simultaneous, and a size outside 2 to 6
// leaves the title area unchanged.
void equa_form_title(int size, int code) {
    if (size < 2 || size > 6) return;
    const int32_t message =
        (code == ITEM_MATRIX_POLYCOEF ? MSG_POLY_FORM : MSG_SIMUL_FORM) + size - 2;
    MessageText text{};
    msg_get_text(message, &text);
    disp_fill_content_clipped(0, 0, 383, 23, COLOR_BLACK);
    (void)text_draw_msg_record_field(0, 0, 377, &text, 0, COLOR_BLACK, 1);
}

// At most four columns fit on the screen, so a wider matrix still gets four lines, each as wide as
// a cell.
void equa_header_underlines(int columns) {
    const int lines = columns >= 4 ? 4 : columns;
    for (int j = 0; j < lines; ++j) {
        const int32_t x = kCellX + kCellPitch * j;
        disp_line_solid(x, 42, x + 71, 42, COLOR_BLACK);
    }
}

// Labels follow the scroll position, not the screen: with first_column 2 the first visible heading
// is "c". Expects the final window in view, so it has to run after equa_grid_draw, which may
// change the rows shown.
void equa_grid_labels(int code, const EquaGridView& view) {
    disp_fill_content_clipped(48, 24, 360, 41, COLOR_WHITE);
    const int degree = view.columns - 1;
    for (int j = 0; j <= view.last_screen_column; ++j) {
        const int column = view.first_column + j;
        char text[16] = {};
        // From degree 4 on, polynomial headings are numbered "a0", "a1" and so on; below that, and
        // for simultaneous systems, they are single letters.
        if (code == ITEM_MATRIX_POLYCOEF && degree >= 4) {
            std::snprintf(text, sizeof text, "a%d", column);
        } else {
            text[0] = static_cast<char>('a' + column);
        }
        const auto* t = reinterpret_cast<const uint8_t*>(text);
        const int32_t centre = 84 + kCellPitch * j;
        mini_at(text, centre - text_width_mini(t) / 2, 26, COLOR_BLACK);
    }
    // Row numbers are drawn for the simultaneous coefficients alone. They count from 1, so
    // first_row 2 shows 3, 4 and so on.
    if (code != ITEM_MATRIX_SIMLCOEF) return;
    for (int i = 0; i <= view.last_screen_row; ++i) {
        char text[16] = {};
        std::snprintf(text, sizeof text, "%d", view.first_row + 1 + i);
        const int32_t y = kGridY + kRowPitch * i;
        disp_fill_content_clipped(0, y - 3, 38, y + 14, COLOR_WHITE);
        mini_right(text, 36, y, COLOR_BLACK, COLOR_WHITE);
    }
}

// Returns 0 when the value carries no error; otherwise raises the error and returns its code, so a
// caller can test the result as a flag.
int equa_value_error_show(const CalcValue& value) {
    const uint8_t code = value_error_code(value);
    if (code == 0) return 0;
    err_raise(code);
    return code;
}

// Results up to 2 are accepted and give 1. A higher one raises the memory error and gives 0, the
// opposite sense of equa_value_error_show.
int equa_item_result_check(uint8_t result) {
    if (result <= 2) return 1;
    err_raise(CALC_ERR_MEMORY);
    return 0;
}

int equa_delete_coef_confirm() {
    const int32_t lines[5] = {MSG_DELETE, MSG_COEFFICIENTS, MSG_BLANK, MSG_YES, MSG_NO};
    return equa_confirm_popup(lines, 5);
}

// Fills the cache with the visible window, whose top-left cell goes to cells[0][0]. Returns 0 at
// the first element that cannot be read, and the cells before it have then already been replaced.
int equa_grid_read(int code, EquaCellCache& cache, int first_row, int first_column, int rows,
                   int columns) {
    const bool results = code == ITEM_MATRIX_POLYRSLT || code == ITEM_MATRIX_SIMLRSLT;
    // Result matrices show five rows, coefficient matrices four, cut at the end of the matrix:
    // with 6 rows and first_row 3, rows 3 to 5 are read.
    const int last_row = std::min(rows, first_row + (results ? 5 : 4));
    const int last_column = std::min(columns, first_column + 4);
    for (int r = first_row; r < last_row; ++r) {
        for (int c = first_column; c < last_column; ++c) {
            CalcValue& cell = cache.cells[static_cast<size_t>(r - first_row)]
                                         [static_cast<size_t>(c - first_column)];
            if (item_matrix_read_element(code, cell, static_cast<uint32_t>(r + 1),
                                         static_cast<uint32_t>(c + 1), ITEM_MATRIX) != 0) {
                return 0;
            }
        }
    }
    return 1;
}

namespace {

// Brackets around the visible block of a coefficient grid, open toward rows and columns outside
// the window (the polynomial's left bracket never opens), and the arrows over the columns
// outside it (from 4 columns on).
void block_brackets(int rows, int columns, int first_row, int first_column, int last_screen_row,
                    bool left_opens) {
    const int last_screen_column = std::min(columns, 4) - 1;
    // One visible row puts the foot at 66, four rows at 138.
    const int32_t bottom = kRowPitch * last_screen_row + 66;
    const bool more_above = first_row > 0;
    const bool more_below = first_row + last_screen_row + 1 < rows;
    const bool more_left = first_column > 0;
    // Compares the first column beyond the window with the column count: 7 columns scrolled to 2
    // show 2 to 5, and 6 < 7 leaves the right side open.
    const bool more_right = first_column + last_screen_column + 1 < columns;
    // The right bracket hugs the last visible cell: x 291-297 for three columns, 375-381 for
    // four.
    const int32_t right_x = kCellX + kCellPitch * last_screen_column + 72 + 3;
    const int32_t top = kGridY;
    // Sideways openness is expressed by giving the serif the x of the line itself, which shrinks
    // it to nothing; rows hidden above or below drop the serif through the two flags instead.
    bracket(39, more_left && left_opens ? 39 : 45, top, bottom, top, bottom, more_above,
            more_below);
    bracket(right_x + 3, more_right ? right_x + 3 : right_x - 3, top, bottom, top, bottom,
            more_above, more_below);
    if (columns >= 4) {
        const uint8_t left_arrow[3] = {0xE6, 0x90, 0};
        const uint8_t right_arrow[3] = {0xE6, 0x91, 0};
        // A blank is drawn where there is nothing to scroll to, which overwrites an arrow from an
        // earlier draw.
        const uint8_t blank[2] = {' ', 0};
        text_draw(36, 24, more_left ? left_arrow : blank, 0, -1, rgb(COLOR_MAGENTA),
                  rgb(COLOR_WHITE), 1);
        text_draw(360, 24, more_right ? right_arrow : blank, 0, -1, rgb(COLOR_MAGENTA),
                  rgb(COLOR_WHITE), 1);
    }
}

}  // namespace

// A polynomial has a single row of coefficients, so nothing is ever hidden above or below it.
void equa_poly_brackets(int columns, int first_column) {
    block_brackets(1, columns, 0, first_column, 0, false);
}

void equa_simul_brackets(int size, int last_screen_row, int previous_row, int first_row,
                         int first_column) {
    // The screen is cleared before every redraw, so the bottom serif of a shorter window (the
    // previous row's line) is gone already.
    (void)previous_row;
    // The matrix has one column more than it has rows, for the constants.
    block_brackets(size, size + 1, first_row, first_column, last_screen_row, true);
}

// Shows the selected cell's value below the grid. A non-zero result is taken by equa_grid_draw to
// mean that the value needs two lines. conversion is passed by reference to the text builder, so
// its state stays with the caller's view.
int equa_draw_cell_value(int32_t key, const CalcValue& value, int code, int rows,
                         int last_screen_row, uint8_t& conversion) {
    std::array<char, 256> text{};
    equa_value_text(value, key, conversion, text);
    const bool free_line6 = code == ITEM_MATRIX_POLYCOEF || rows < 4 || last_screen_row == 2;
    return equa_value_text_show(text.data(), free_line6);
}

// Switches the window between four and three rows to suit the value line. first_row and screen_row
// change in opposite directions, so their sum, the cursor's matrix row, stays the same. Matrices
// with fewer than four rows never need this.
void equa_grid_fit_value_line(EquaGridView& view, bool two_lines) {
    if (view.rows < 4) return;
    if (two_lines && view.last_screen_row == 3) {
        // Line 6 goes to the value: three rows, the cursor's row kept in them.
        if (view.screen_row == 3) {
            // With first_row 1 and the cursor on screen row 3, the window moves to first_row 2 and
            // screen row 2; both mean matrix row 4.
            ++view.first_row;
            --view.screen_row;
        }
        view.last_screen_row = 2;
    } else if (!two_lines && view.last_screen_row == 2) {
        // Four rows again; a window at the end of the matrix grows upwards.
        if (view.first_row + 3 > view.rows - 1) {
            // With 6 rows and first_row 3, a fourth screen row would be matrix row 6, past the
            // last index 5, so the window starts at 2 instead.
            --view.first_row;
            ++view.screen_row;
        }
        view.last_screen_row = 3;
    }
}

// Shows the value line first and the cells afterwards, because the length of the value decides how
// many rows the window has. If the cursor's element cannot be read, nothing is drawn and view
// keeps its state.
void equa_grid_draw(EquaGridView& view, EquaCellCache& cache, int code, int size, int32_t key) {
    (void)size;
    CalcValue cell{};
    if (item_matrix_read_element(code, cell, static_cast<uint32_t>(view.row + 1),
                                 static_cast<uint32_t>(view.column + 1), ITEM_MATRIX) != 0) {
        return;
    }
    // Unless a conversion is active, the value is taken afresh from the matrix; otherwise the
    // converted one held in view stays on show.
    if (view.converted == 0) {
        view.cell = cell;
        view.conversion = 0;
    }
    const int two_lines = equa_draw_cell_value(key, view.cell, code, view.rows,
                                               view.last_screen_row, view.conversion);
    // Has to precede the reading of the cells, since it can shift first_row.
    equa_grid_fit_value_line(view, two_lines != 0);
    // Cells that cannot be read stay blank; the frame around them is drawn all the same.
    if (equa_grid_read(code, cache, view.first_row, view.first_column, view.rows, view.columns) ==
        0) {
        return;
    }
    for (int i = 0; i <= view.last_screen_row; ++i) {
        for (int j = 0; j <= view.last_screen_column; ++j) {
            coef_cell_draw(cache.cells[static_cast<size_t>(i)][static_cast<size_t>(j)], i, j,
                           i == view.screen_row && j == view.screen_column);
        }
    }
}

// Clears and redraws the whole editor screen. equa_grid_draw comes before the labels and brackets
// because it may change first_row and last_screen_row, which both depend on. The cache lives for
// this one redraw, so the cells are read from the matrix each time.
void equa_editor_redraw(EquaGridView& view, int size, int code, int32_t key) {
    disp_fill_content(COLOR_WHITE);
    equa_form_title(size, code);
    EquaCellCache cache{};
    equa_grid_draw(view, cache, code, size, key);
    equa_grid_labels(code, view);
    equa_header_underlines(view.columns);
    if (code == ITEM_MATRIX_SIMLCOEF) {
        equa_simul_brackets(size, view.last_screen_row, view.previous_row, view.first_row,
                            view.first_column);
    } else {
        equa_poly_brackets(view.columns, view.first_column);
    }
}

// Returns 1 if a complex value is found, 0 if not and 255 if the matrix cannot be read, so a plain
// non-zero test would take a failure for a complex result. rows and columns are set once the
// dimensions are known, even if reading an element fails afterwards.
int equa_matrix_has_complex(int code, int& rows, int& columns) {
    uint16_t r = 0;
    uint16_t c = 0;
    if (item_matrix_dims(code, r, c, ITEM_MATRIX) != 0) return 255;
    rows = r;
    columns = c;
    // Examines column 1 alone and stops at the first complex value.
    for (uint32_t i = 1; i <= r; ++i) {
        CalcValue v{};
        if (item_matrix_read_element(code, v, i, 1, ITEM_MATRIX) != 0) return 255;
        if (value_is_complex(v) != 0) return 1;
    }
    return 0;
}

// The complex flag, not the value itself, selects the 14-character text in 168 pixels or the
// 6-character one in 72, so passing the same flag for a whole column keeps its cells equally wide.
// row is the screen row: 0 is at y 30, 4 at y 126.
void equa_result_cell_draw(const CalcValue& value, int reversed, int complex, int row) {
    std::array<char, 40> text{};
    const bool polar = system_state.complex_mode == 2;
    if (complex != 0) {
        polar ? fmt_value_cell14_polar(value, text) : fmt_value_cell14(value, text);
    } else {
        polar ? fmt_value_cell6_polar(value, text) : fmt_value_cell6(value, text);
    }
    fmt_trim_blanks(text.data());
    const int32_t y = kResultY + kRowPitch * row;
    const int32_t width = complex != 0 ? 168 : kCellWidth;
    disp_fill_content_clipped(kCellX, y - 3, kCellX + width - 1, y + 14,
                              reversed != 0 ? COLOR_BLACK : COLOR_WHITE);
    mini_right(text.data(), kCellX + width, y, reversed != 0 ? COLOR_WHITE : COLOR_BLACK,
               reversed != 0 ? COLOR_BLACK : COLOR_WHITE);
}

void equa_result_brackets(int complex, int rows, int last_screen_row, int first_row) {
    // Six pixels beyond the cell's right edge: 51 + 168 + 6 = 225 and 51 + 72 + 6 = 129. The flag
    // has to match the one given to equa_result_cell_draw.
    const int32_t right = complex != 0 ? 225 : 129;
    const bool open_top = first_row != 0;
    const bool last_visible = first_row + last_screen_row + 1 >= rows;
    // The lines reach 3 pixels below the bottom serifs, to the foot of the last row's cell.
    const int32_t top = open_top ? 24 : kResultY;
    const int32_t bottom = kRowPitch * last_screen_row + 45;
    const int32_t serif_bottom = kRowPitch * last_screen_row + 42;
    // With rows hidden above, the lines start at 24 instead of 30 and have no upper serif; with
    // rows hidden below, the lower serif is left out. Five visible rows put the foot at 141 and
    // the lower serifs at 138.
    bracket(39, 45, top, bottom, kResultY, serif_bottom, open_top, !last_visible);
    bracket(right, right - 6, top, bottom, kResultY, serif_bottom, open_top, !last_visible);
}
