// The large view over seven groups by six periods and the series zoom of the 15 lanthanoids or
// actinoids, both opened with LARGE from the table screen.
#include <cstdio>

#include "apps/periodic/model/elem_cursor.h"
#include "apps/periodic/model/elem_data.h"
#include "apps/periodic/screens/elem_menu.h"
#include "apps/periodic/screens/elem_pictures.h"
#include "apps/periodic/screens/elem_screens.h"
#include "apps/periodic/screens/elem_text_draw.h"
#include "base/display.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs two zoomed views of the periodic table, each a loop that redraws everything, waits for a
// key and acts on it. The cursor and window position live in the caller's variables, so they
// survive leaving a view. The large view opens either a detail page or, on a marker cell, the
// series zoom, which opens detail pages of its own. Results travel upwards: QUIT ends the whole
// chain, while EXIT from an inner screen returns to the one beneath it.
constexpr int16_t kLabelNormal = 1116;
constexpr int16_t kLabelDetail = 1170;
constexpr FkeyMenuItem kEmpty = ELEM_EMPTY_KEY;

// The large view: F4 NORMAL gives 1, F6 DETAIL 2; the series zoom the other way round.
constexpr int32_t kLargeNormal = 1;
constexpr int32_t kLargeDetail = 2;
constexpr int32_t kZoomDetail = 1;
constexpr int32_t kZoomNormal = 2;
// The third value of an item is the code the key loop compares with, so the same key answers 1
// here and 2 in the zoom menu. A loop must test the constants that belong to its own menu.
constexpr FkeyMenu kLargeMenu = {{kEmpty,
                                  kEmpty,
                                  kEmpty,
                                  {kLabelNormal, FKEY_KIND_CONTROL, kLargeNormal},
                                  kEmpty,
                                  {kLabelDetail, FKEY_KIND_CONTROL, kLargeDetail}}};
constexpr FkeyMenu kZoomMenu = {{kEmpty,
                                 kEmpty,
                                 kEmpty,
                                 {kLabelNormal, FKEY_KIND_CONTROL, kZoomNormal},
                                 kEmpty,
                                 {kLabelDetail, FKEY_KIND_CONTROL, kZoomDetail}}};

constexpr int32_t kCellWidth = ELEM_LARGE_CELL_WIDTH;
constexpr int32_t kCellHeight = ELEM_LARGE_CELL_HEIGHT;
constexpr int kSeriesColumns = 5;
constexpr int kSeriesRows = 3;

void header_text(int32_t x, int32_t y, const char* text) {
    (void)text_draw_mini(&x, &y, reinterpret_cast<const uint8_t*>(text), SMALL_TRANSPARENT, -1,
                         RGB565_WHITE, RGB565_BLACK, 1, nullptr);
}

// The large cell picture of a cell's content (an element or a marker); null for an empty cell.
const ElemPicture* large_cell(int content) {
    // Element numbers start at 1 and the pictures at 0, so oxygen, 8, uses index 7. The two
    // markers are negative contents and have pictures after the 118 elements.
    if (content > 0) return &elem_picture_large_cells[content - 1];
    if (content == ELEM_LANTHANOID_MARKER)
        return &elem_picture_large_cells[ELEM_LARGE_LANTHANOID_MARKER];
    if (content == ELEM_ACTINOID_MARKER)
        return &elem_picture_large_cells[ELEM_LARGE_ACTINOID_MARKER];
    return nullptr;
}

void draw_large(int column_origin, int row_origin, int column, int row) {
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    (void)elem_picture_draw(elem_picture_large, 0, 0);
    char number[12];
    for (int k = 1; k <= ELEM_LARGE_COLUMNS; ++k) {
        std::snprintf(number, sizeof number, "%d", column_origin + k - 1);
        // Column 0 of the picture is left to the row numbers, so table cells start at k = 1: the
        // first heading is at x = 48 + 12 = 60.
        header_text(kCellWidth * k + 12, 4, number);
    }
    for (int j = 1; j <= ELEM_LARGE_ROWS; ++j) {
        // The width of 2 puts a space before a one-digit period, so the numbers line up on the
        // right.
        std::snprintf(number, sizeof number, "%2d", row_origin + j - 1);
        header_text(18, kCellHeight * j + 4, number);
    }
    for (int j = 1; j <= ELEM_LARGE_ROWS; ++j) {
        for (int k = 1; k <= ELEM_LARGE_COLUMNS; ++k) {
            const ElemPicture* cell =
                large_cell(elem_cell_element(row_origin + j - 1, column_origin + k - 1, ELEM_GRID));
            // Empty cells draw nothing and show the background picture, which has just been
            // repainted over the previous window position.
            if (cell != nullptr) (void)elem_picture_draw(*cell, kCellWidth * k, kCellHeight * j);
        }
    }
    // Converts table coordinates to window coordinates: with column_origin 3, column 5 is the
    // third visible cell, so x = 48 * 3 = 144 and the frame ends at 191. The cursor has to lie
    // inside the window for this to land on a cell.
    const int32_t x = kCellWidth * (column - column_origin + 1);
    const int32_t y = kCellHeight * (row - row_origin + 1);
    // The frame comes after the cells, which would otherwise paint over it.
    elem_cursor_frame(x, y, x + kCellWidth - 1, y + kCellHeight - 1);
    fkey_draw_bar();
}

}  // namespace

int elem_detail_open(int row, int column, int kind) {
    const int n = elem_cell_element(row, column, kind);
    // Markers are negative and empty cells 0, so neither reaches the record lookup, and the caller
    // can tell this answer from EXIT and QUIT.
    if (n <= 0) return ELEM_NOT_OPENED;
    ElementRecord record{};
    if (elem_record_get(record, n, 1) == 0) return ELEM_NOT_OPENED;
    return elem_detail_screen(record, n);
}

int elem_large_view(int& column_origin, int& row_origin, int& column, int& row) {
    // The menu lasts as long as this object, so each return below also brings back the caller's
    // menu and level.
    const ElemOwnMenu menu(&kLargeMenu);
    text_cursor_hide();
    for (;;) {
        draw_large(column_origin, row_origin, column, row);
        KeyCode code = 0;
        // An answer other than 0 carries no control code to act on; the loop just redraws and
        // waits again.
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_UP || code == KEY_CTRL_DOWN || code == KEY_CTRL_LEFT ||
            code == KEY_CTRL_RIGHT) {
            (void)elem_cursor_move(column, code, column_origin, row_origin, row, 1);
        } else if (code == KEY_CTRL_EXE || code == kLargeDetail) {
            const int content = elem_cell_element(row, column, ELEM_GRID);
            if (content > 0) {
                // Any result but QUIT, including a page that did not open, falls through to a
                // redraw of this view.
                if (elem_detail_open(row, column, ELEM_GRID) == ELEM_QUIT) return ELEM_QUIT;
            } else if (content < 0) {
                // The zoom gets a fresh cursor on its first cell each time it is opened from here.
                int n = 1;
                int m = 1;
                const int answer = elem_series_zoom(n, m, content);
                if (answer == ELEM_QUIT) return ELEM_QUIT;
                // EXIT in the zoom comes back to this view, whereas NORMAL closes both at once,
                // which is why the zoom answers 0 for it instead of ELEM_EXIT.
                if (answer == 0) return ELEM_EXIT;  // NORMAL: back to the table
            }
        } else if (code == KEY_CTRL_EXIT || code == kLargeNormal) {
            return ELEM_EXIT;
        } else if (code == KEY_CTRL_QUIT) {
            return ELEM_QUIT;
        }
    }
}

int elem_series_zoom(int& column, int& row, int series) {
    const ElemOwnMenu menu(&kZoomMenu);
    text_cursor_hide();
    // Any value other than the actinoid marker shows the lanthanoids. The flag selects the picture
    // and the kind together, so the page opened matches the cell on screen.
    const bool actinoids = series == ELEM_ACTINOID_MARKER;
    const int kind = actinoids ? ELEM_ACTINOIDS : ELEM_LANTHANOIDS;
    for (;;) {
        status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
        (void)elem_picture_draw(elem_picture_series[actinoids ? 1 : 0], 0, 0);
        // The offsets place the 1-based grid inside the series picture: column 1, row 1 gives x =
        // 72, y = 61, and row 3 gives y = 109.
        const int32_t x = kCellWidth * column + 24;
        const int32_t y = kCellHeight * row + 37;
        elem_cursor_frame(x, y, x + kCellWidth - 1, y + kCellHeight - 1);
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_LEFT) {
            // Left and right run through the series in order, from the start of a row to the end
            // of the one above and back. They stop at the first and last cell, while up and down
            // keep the column.
            if (column > 1) {
                --column;
            } else if (row > 1) {
                --row;
                column = kSeriesColumns;
            }
        } else if (code == KEY_CTRL_RIGHT) {
            if (column < kSeriesColumns) {
                ++column;
            } else if (row < kSeriesRows) {
                ++row;
                column = 1;
            }
        } else if (code == KEY_CTRL_UP) {
            if (row > 1) --row;
        } else if (code == KEY_CTRL_DOWN) {
            if (row < kSeriesRows) ++row;
        } else if (code == KEY_CTRL_EXE || code == kZoomDetail) {
            // The series is one row of 15 cells to elem_detail_open, so the grid position is
            // flattened: row 2, column 3 becomes 5 * 1 + 3 = 8.
            if (elem_detail_open(1, kSeriesColumns * (row - 1) + column, kind) == ELEM_QUIT)
                return ELEM_QUIT;
        } else if (code == kZoomNormal) {
            return 0;
        } else if (code == KEY_CTRL_EXIT) {
            return ELEM_EXIT;
        } else if (code == KEY_CTRL_QUIT) {
            return ELEM_QUIT;
        }
    }
}
