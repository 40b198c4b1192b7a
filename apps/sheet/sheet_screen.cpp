// The sheet screen (see sheet_screen.h).
#include "apps/sheet/sheet_screen.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/format_cells.h"
#include "eval/format_number.h"
#include "eval/sheet/sheet_condfmt.h"
#include "eval/sheet/sheet_refs.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/cell_value_line.h"
#include "sysui/evaltool_notes.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr int32_t kStatus = DISP_STATUS_ROWS;  // screen row of content row 0
constexpr int32_t kLastX = DISP_WIDTH - 1;
// This is the y of the lowest horizontal grid line, 46 + 24 * 5, so the vertical lines and the row
// header strip end exactly on it.
constexpr int32_t kGridBottom = 166;
constexpr int32_t kCellTextWidth = 6;
constexpr uint8_t kErrorText[] = "ERROR";
// The leading blank brings the text to six characters, the full width of a cell text.
constexpr uint8_t kCellErrorText[] = " ERROR";

// Screen-coordinate fill of a rectangle (corners included).
void fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t rgb, uint8_t mode = FILL_COLOR) {
    FillRect r{x1, y1, x2, y2, mode, {}};
    disp_area_fill(&r, rgb);
}

void hline(int32_t x1, int32_t x2, int32_t y, uint16_t rgb) {
    fill(x1, y, x2, y, rgb);
}
void vline(int32_t x, int32_t y1, int32_t y2, uint16_t rgb) {
    fill(x, y1, x, y2, rgb);
}

// The window cells as (visible column, visible row) ranges.
struct WindowPart {
    int c0, r0, c1, r1;  // 1-based window coordinates, empty when c0 > c1 or r0 > r1
};

// Selection kinds by where the cursor is.
enum SelectionKind { SEL_NONE, SEL_CELLS, SEL_ROWS, SEL_COLUMNS, SEL_SHEET };

// A cursor coordinate of 0 means the cursor sits on a header, and both at 0 mean the corner box,
// which wins whatever view.selected says. With the cursor at column 0, row 3 the result is
// SEL_ROWS with or without a selection; view.selected matters only on the grid, where it separates
// SEL_CELLS from SEL_NONE.
SelectionKind selection_kind(const SheetView& view) {
    if (view.cursor_column == 0 && view.cursor_row == 0) return SEL_SHEET;
    if (view.selected == 0) {
        if (view.cursor_column == 0) return SEL_ROWS;
        if (view.cursor_row == 0) return SEL_COLUMNS;
        return SEL_NONE;
    }
    if (view.cursor_column == 0) return SEL_ROWS;
    if (view.cursor_row == 0) return SEL_COLUMNS;
    return SEL_CELLS;
}

// The selected rows and columns as sheet ranges (whole rows or columns span the sheet).
void selection_bounds(const SheetView& view, SelectionKind kind, int& c0, int& r0, int& c1,
                      int& r1) {
    // Without an extended selection both corners collapse to the cursor, so a single header row or
    // column goes through the same code as a dragged range.
    const int ar = view.selected != 0 ? view.anchor_row : view.cursor_row;
    const int er = view.selected != 0 ? view.end_row : view.cursor_row;
    const int ac = view.selected != 0 ? view.anchor_column : view.cursor_column;
    const int ec = view.selected != 0 ? view.end_column : view.cursor_column;
    // The anchor may lie below or to the right of the end: anchor row 5 with end row 2 gives r0 =
    // 2 and r1 = 5. clip and marked_headers rely on this order.
    c0 = std::min(ac, ec);
    c1 = std::max(ac, ec);
    r0 = std::min(ar, er);
    r1 = std::max(ar, er);
    // With the cursor on a row header its column is 0, which is no sheet column, so the column
    // bounds are replaced by the full width. Columns get the same treatment for their rows below.
    if (kind == SEL_ROWS || kind == SEL_SHEET) {
        c0 = 1;
        c1 = SHEET_COLUMNS;
    }
    if (kind == SEL_COLUMNS || kind == SEL_SHEET) {
        r0 = 1;
        r1 = SHEET_ROWS;
    }
}

WindowPart clip(const SheetView& view, int c0, int r0, int c1, int r1) {
    const int rows = std::max<int>(view.rows_shown, 1);
    WindowPart p{};
    p.c0 = std::max(c0, static_cast<int>(view.first_column)) - view.first_column + 1;
    p.c1 = std::min(c1, view.first_column + SHEET_VIEW_COLUMNS - 1) - view.first_column + 1;
    p.r0 = std::max(r0, static_cast<int>(view.first_row)) - view.first_row + 1;
    p.r1 = std::min(r1, view.first_row + rows - 1) - view.first_row + 1;
    return p;
}

bool part_empty(const WindowPart& p) {
    return p.c0 > p.c1 || p.r0 > p.r1;
}

// Which window columns and rows have black headers.
void marked_headers(const SheetView& view, bool columns[5], bool rows[6]) {
    // Both arrays are indexed by window position from 1 and leave element 0 unused, so rows_shown
    // may go up to 5 here.
    const SelectionKind kind = selection_kind(view);
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (kind == SEL_NONE) {
        // A plain cursor marks the headers of its own column and row.
        c0 = c1 = view.cursor_column;
        r0 = r1 = view.cursor_row;
    } else {
        selection_bounds(view, kind, c0, r0, c1, r1);
    }
    // A row selection spans all columns, so without this test every column header would turn black
    // along with the selected rows. The same holds for a column selection and the row headers; the
    // whole sheet marks both.
    const bool mark_columns = kind != SEL_ROWS;
    const bool mark_rows = kind != SEL_COLUMNS;
    const int rows_shown = std::max<int>(view.rows_shown, 1);
    for (int c = 1; c <= SHEET_VIEW_COLUMNS; ++c) {
        const int sc = view.first_column + c - 1;
        columns[c] = mark_columns && sc >= c0 && sc <= c1;
    }
    for (int r = 1; r <= rows_shown; ++r) {
        const int sr = view.first_row + r - 1;
        rows[r] = mark_rows && sr >= r0 && sr <= r1;
    }
}

uint8_t cell_attr(int column, int row) {
    return sheet_cell_colour(column, row);
}

uint16_t text_rgb(uint8_t attr) {
    return disp_palette_color(attr & SHEET_ATTR_TEXT_MASK);
}
// The background colour sits above the text colour in the attribute byte and is shifted down four
// bits to become a palette index.
uint16_t back_rgb(uint8_t attr) {
    return disp_palette_color((attr & SHEET_ATTR_BACK_MASK) >> 4);
}

// Fills the 83 by 23 pixels between the grid lines and leaves the lines themselves alone, so
// backgrounds can be painted after the grid.
void cell_background(int c, int r, uint8_t attr) {
    const int32_t x = sheet_cell_x(c);
    const int32_t y = sheet_cell_y(r);
    if ((attr & SHEET_ATTR_CHECKER) != 0) {
        // White goes down first as the base under the checker pattern, so nothing drawn earlier in
        // the cell remains beneath it.
        fill(x, y, x + 82, y + 22, RGB565_WHITE);
        fill(x, y, x + 82, y + 22, back_rgb(attr), FILL_CHECKER);
    } else {
        fill(x, y, x + 82, y + 22, back_rgb(attr));
    }
}

// The grid lines around window cell (c, r).
void cell_lines(int c, int r) {
    // Neighbouring cells share these lines. They are redrawn after a background repaint because
    // string text running over from a cell further left may have covered them.
    const int32_t x = sheet_cell_x(c);
    const int32_t y = sheet_cell_y(r);
    hline(x - 1, x + 83, y - 1, RGB565_BLACK);
    hline(x - 1, x + 83, y + 23, RGB565_BLACK);
    vline(x - 1, y - 1, y + 23, RGB565_BLACK);
    vline(x + 83, y - 1, y + 23, RGB565_BLACK);
}

// Draws at a content row, 24 less than the screen row that fill takes. The position is copied to
// locals because text_draw_mini takes it by pointer, and the end position is dropped; the string
// drawing in sheet_screen_draw needs that position and therefore calls text_draw_mini itself.
void mini(int32_t x, int32_t y, const uint8_t* text, uint16_t fg, uint16_t bg, uint32_t flags,
          int32_t limit = -1) {
    int32_t xx = x;
    int32_t yy = y;
    (void)text_draw_mini(&xx, &yy, text, flags, limit, fg, bg, 1, nullptr);
}

// Right-aligned mini text ending at x (content row y).
void mini_right(int32_t x_end, int32_t y, const uint8_t* text, uint16_t fg, uint16_t bg,
                uint32_t flags) {
    mini(x_end - text_width_mini(text), y, text, fg, bg, flags);
}

// A stored value's 6-character cell text.
void value_cell_text(const uint8_t* value12, uint8_t* out) {
    CalcValue v{};
    std::memcpy(v.bytes, value12, 12);
    // The flag bit is cleared in the local copy, so the stored cell keeps it.
    v.bytes[0] &= 0x7F;  // only the real part is shown
    char text[FMT_CELL_SIZE] = {};
    const std::span<char> span(text, sizeof text);
    if (system_state.complex_mode == 2) {
        fmt_value_cell6_polar(v, span);
    } else {
        fmt_value_cell6(v, span);
    }
    // The formatter's error text is swapped for the six-character form, copied with its
    // terminator; out must hold at least seven bytes.
    if (std::strcmp(text, reinterpret_cast<const char*>(kErrorText)) == 0) {
        std::memcpy(out, kCellErrorText, sizeof kCellErrorText);
        return;
    }
    // Cut at six bytes.
    std::memcpy(out, text, kCellTextWidth);
    // text starts zero-filled, so a four-character result brings two zero bytes along and ends
    // early, while one of six or more characters is ended here.
    out[kCellTextWidth] = 0;
}

// The full display text of a stored value by the command that led to the redraw.
void value_full_text(const uint8_t* value12, int32_t command, uint8_t* out, size_t size) {
    CalcValue v{};
    std::memcpy(v.bytes, value12, 12);
    v.bytes[0] &= 0x7F;
    char text[256] = {};
    // Other commands, including 0 for none, fall through to the default format.
    const bool convert = command == KEY_CTRL_SHIFT_FD || command == KEY_CTRL_FD ||
                         (command >= KEY_CMD_DMS && command <= KEY_CMD_EXP_STEP_UP);
    if (convert) {
        // The conversion of the key, always one step from the value's own form: the toggle
        // stays set over several redraws, and each shows the same text.
        uint8_t conversion = 0;
        equa_value_text(v, 0, conversion, std::span<char>(text, sizeof text));
        equa_value_text(v, command, conversion, std::span<char>(text, sizeof text));
    } else {
        fmt_value_text_default(v, std::span<char>(text, sizeof text));
    }
    fmt_trim_blanks(text);
    size_t j = 0;
    // Bytes of 0x0D are dropped so the text stays on one line. The test j + 1 < size keeps one
    // byte free for the terminator: with size 128 at most 127 bytes are copied.
    for (size_t i = 0; text[i] != 0 && j + 1 < size; ++i) {
        if (text[i] != 0x0D) out[j++] = static_cast<uint8_t>(text[i]);
    }
    out[j] = 0;
}

void clear_text_line(int32_t line) {
    const int32_t y = TEXT_CELL_HEIGHT * line;
    disp_fill_content_clipped(0, y, kLastX, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
}

// Prints the cursor cell on the contents line, taking the first that applies: the formula when
// sheet_show_cell is 0, the value, the string, the formula, or blanks. text_out and value_out are
// written only in the value case, so a caller sees them unchanged for the others.
void contents_line(const SheetView& view, const SheetWindow& window, int index,
                   CalcValue* value_out, int32_t command, int keep_value, uint8_t* text_out) {
    text_locate(0, SHEET_CONTENTS_LINE);
    const uint8_t* value = window.values[index];
    const uint8_t* formula = window.formulas[index];
    const uint8_t* string = window.strings[index];
    uint8_t line[2 * TEXT_COLUMNS + 2] = {};
    if (system_state.sheet_show_cell == 0 && formula != nullptr) {
        tok_string_to_text_fit(line, formula, TEXT_COLUMNS);
        sheet_print_right(line);
        return;
    }
    if (value != nullptr) {
        uint8_t full[128] = {};
        value_full_text(value, command, full, sizeof full);
        // full may hold up to 127 characters, but text_out has 64 bytes, so the text is cut and
        // ended at byte 63.
        if (text_out != nullptr) std::memcpy(text_out, full, 64), text_out[63] = 0;
        if (keep_value == 0 && value_out != nullptr) {
            *value_out = CalcValue{};
            // The caller gets the twelve stored bytes as they are, including the flag bit that
            // value_full_text clears in its own copy; the rest of the CalcValue stays zero.
            std::memcpy(value_out->bytes, value, 12);
        }
        sheet_print_right(full);
        return;
    }
    if (string != nullptr) {
        // The text of a string cell starts after its first byte, here and in sheet_screen_draw.
        tok_string_to_text_fit(line, string + 1, TEXT_COLUMNS);
        sheet_print_right(line);
        return;
    }
    // Reached when sheet_show_cell asks for the value but the cell has neither value nor string;
    // the formula is shown instead.
    if (formula != nullptr) {
        tok_string_to_text_fit(line, formula, TEXT_COLUMNS);
        sheet_print_right(line);
        return;
    }
    clear_text_line(SHEET_CONTENTS_LINE);
    // With four rows shown, the text line above covers the area of the fifth grid row, so it is
    // blanked too.
    if (view.rows_shown == 4) clear_text_line(SHEET_CONTENTS_LINE - 1);
}

// Draws one-pixel rings from the given corners inwards, so the corners are the outermost pixels
// and thickness never enlarges the rectangle.
void outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t thickness, uint16_t rgb) {
    for (int32_t t = 0; t < thickness; ++t) {
        hline(x1 + t, x2 - t, y1 + t, rgb);
        hline(x1 + t, x2 - t, y2 - t, rgb);
        vline(x1 + t, y1 + t, y2 - t, rgb);
        vline(x2 - t, y1 + t, y2 - t, rgb);
    }
}

}  // namespace

void sheet_range_name(int first_column, int first_row, int last_column, int last_row,
                      uint8_t* out) {
    char a[8] = {};
    char b[8] = {};
    // sheet_cell_name takes the row before the column, the reverse of this function's own
    // parameter order.
    sheet_cell_name(first_row, a, first_column);
    sheet_cell_name(last_row, b, last_column);
    const size_t n = std::strlen(a);
    // For A1 and B3, n is 2: the colon goes to index 2 and "B3" with its terminator to index 3,
    // six bytes in all. The corners are not sorted, so a range dragged upwards is named from its
    // anchor.
    std::memcpy(out, a, n);
    out[n] = ':';
    std::memcpy(out + n + 1, b, std::strlen(b) + 1);
}

void sheet_print_right(const uint8_t* text) {
    int32_t count = 0;
    for (const uint8_t* p = text; *p != 0; ++p) {
        // A lead byte and the byte after it form one character and take one column, so the pair is
        // counted once. The test of p[1] keeps a lead byte at the very end from carrying the loop
        // past the terminator.
        const bool lead =
            *p == 0x7F || *p == 0xE5 || *p == 0xE6 || *p == 0xE7 || *p == 0xF7 || *p == 0xF9;
        if (lead && p[1] != 0) ++p;
        ++count;
    }
    static constexpr uint8_t kBlank[] = " ";
    // The caller must have set the line with text_locate. Five characters in 21 columns get 16
    // blanks first, which also overwrite what stood there before; a text that fills the line gets
    // none.
    for (int32_t i = count; i < TEXT_COLUMNS; ++i) text_print_black(kBlank);
    text_print_padded(text, TEXT_COLUMNS, COLOR_BLACK);
}

void sheet_headers_text_draw(const SheetView& view) {
    bool columns[5] = {};
    bool rows[6] = {};
    // The text colours come from the same marks that sheet_grid_frame_draw uses for its black
    // header fills, so white text always meets a black strip.
    marked_headers(view, columns, rows);
    const int rows_shown = std::max<int>(view.rows_shown, 1);
    for (int r = 1; r <= rows_shown; ++r) {
        const int row = view.first_row + r - 1;
        // Near the end of the sheet the window can reach past the last row; those headers stay
        // without a number. The column loop does the same.
        if (row > SHEET_ROWS) break;
        char digits[4] = {};
        sheet_row_text(row, digits);
        const auto* text = reinterpret_cast<const uint8_t*>(digits);
        // Right-aligned against the strip's edge, clear of the grid line at x 46.
        const int32_t x = 46 - text_width_mini(text);
        const int32_t y = 27 + 24 * (r - 1);
        if (rows[r]) {
            mini(x, y, text, RGB565_WHITE, RGB565_BLACK, SMALL_TRANSPARENT);
        } else {
            // A white halo keeps the digits readable on the header colour.
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if (dx != 0 || dy != 0) {
                        mini(x + dx, y + dy, text, RGB565_WHITE, RGB565_WHITE, SMALL_TRANSPARENT);
                    }
                }
            }
            mini(x, y, text, RGB565_BLACK, RGB565_WHITE, SMALL_TRANSPARENT);
        }
    }
    for (int c = 1; c <= SHEET_VIEW_COLUMNS; ++c) {
        const int column = view.first_column + c - 1;
        if (column > SHEET_COLUMNS) break;
        const uint8_t letter[2] = {static_cast<uint8_t>('A' + column - 1), 0};
        // Centres the letter in the 83-pixel cell width: a letter 9 pixels wide starts (83 - 9) /
        // 2 = 37 pixels into the cell.
        const int32_t x = sheet_cell_x(c) + (83 - text_width_mini(letter)) / 2;
        mini(x, 5, letter, columns[c] ? RGB565_WHITE : RGB565_BLACK, RGB565_WHITE,
             SMALL_TRANSPARENT);
    }
}

void sheet_grid_frame_draw(const SheetView& view) {
    // Corner box with the sheet name.
    // The name is cut at x 45 pixel by pixel, not character by character: whatever runs past the
    // box is painted over by the column header strip and the grid line at x 46 below.
    fill(0, kStatus, 46, kStatus + 21, RGB565_WHITE);
    mini(3, 5, reinterpret_cast<const uint8_t*>(sheet_current.name), RGB565_BLACK, RGB565_WHITE,
         SMALL_TRANSPARENT, kLastX);
    if (view.cursor_column == 0 && view.cursor_row == 0) {
        // This rectangle is in content rows: 0..21 here is the same box as kStatus to kStatus + 21
        // in the fill above. The inversion follows the name so that box and text turn together.
        DispArea corner{0, 0, 46, 21};
        disp_invert_rect(&corner);
    }
    // Header strips.
    fill(47, kStatus, 381, kStatus + 21, RGB565_WHITE);
    fill(47, kStatus, 381, kStatus + 21, SHEET_HEADER_RGB);
    fill(1, 47, 45, kGridBottom, SHEET_HEADER_RGB);
    bool columns[5] = {};
    bool rows[6] = {};
    marked_headers(view, columns, rows);
    const int rows_shown = std::max<int>(view.rows_shown, 1);
    // The black header fills must precede the header texts, which are drawn transparently on top
    // of them.
    for (int c = 1; c <= SHEET_VIEW_COLUMNS; ++c) {
        if (columns[c]) fill(sheet_cell_x(c), kStatus, sheet_cell_x(c) + 82, kStatus + 21, 0);
    }
    for (int r = 1; r <= rows_shown; ++r) {
        if (rows[r]) fill(1, sheet_cell_y(r), 45, sheet_cell_y(r) + 22, 0);
    }
    // Grid lines.
    for (int k = 0; k <= SHEET_VIEW_COLUMNS; ++k) vline(46 + 84 * k, kStatus, kGridBottom, 0);
    for (int k = 0; k <= SHEET_VIEW_ROWS; ++k) hline(1, 382, 46 + 24 * k, 0);
    // Cell backgrounds.
    for (int c = 1; c <= SHEET_VIEW_COLUMNS; ++c) {
        // All five rows are painted even when fewer are shown. Positions past the sheet's end get
        // the default attribute, because they have no cell to ask for one.
        for (int r = 1; r <= SHEET_VIEW_ROWS; ++r) {
            const int column = view.first_column + c - 1;
            const int row = view.first_row + r - 1;
            cell_background(
                c, r, sheet_position_ok(column, row) ? cell_attr(column, row) : SHEET_ATTR_DEFAULT);
        }
    }
    // The header texts come last because the strip fills above would cover them.
    sheet_headers_text_draw(view);
}

void sheet_cell_frame_draw(int c, int r) {
    // The three-pixel black frame is centred on the grid lines, reaching one pixel outside them
    // and one into the cell. For cell (1, 1) it runs from 45 to 131 in x and 45 to 71 in y, and
    // the white line just inside it from 48 to 128 and 48 to 68. For column 4 the right edge is x
    // 383, the last pixel of the display.
    const int32_t x0 = 84 * c - 39;
    const int32_t x1 = 84 * c + 47;
    const int32_t y0 = 24 * r + 21;
    const int32_t y1 = 24 * r + 47;
    outline(x0, y0, std::min(x1, kLastX), y1, 3, RGB565_BLACK);
    outline(84 * c - 36, 24 * r + 24, 84 * c + 44, 24 * r + 44, 1, RGB565_WHITE);
}

void sheet_selection_draw(int flag, const SheetView& view, int paste_style) {
    const SelectionKind kind = selection_kind(view);
    // A plain cursor has no selection to name or frame, but a pending paste block is still drawn
    // further down.
    if (kind != SEL_NONE) {
        int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        selection_bounds(view, kind, c0, r0, c1, r1);
        uint8_t name[16] = {};
        bool write = true;
        if (kind == SEL_CELLS) {
            // Cell ranges use the corners as given rather than the sorted bounds, and their name
            // is written whatever flag says.
            sheet_range_name(view.anchor_column, view.anchor_row, view.end_column, view.end_row,
                             name);
        } else if (kind == SEL_SHEET) {
            std::memcpy(name, sheet_current.name, sizeof sheet_current.name);
            write = flag == 0;
        } else {
            sheet_range_name(c0, r0, c1, r1, name);
            write = flag == 0;
        }
        if (write) {
            text_locate(0, SHEET_CONTENTS_LINE);
            sheet_print_right(name);
        }
        // The name covers the whole selection, while the frames are limited to the part in the
        // window; a selection scrolled out of view keeps its name and gets no frame.
        const WindowPart p = clip(view, c0, r0, c1, r1);
        if (!part_empty(p)) {
            for (int c = p.c0; c <= p.c1; ++c) {
                for (int r = p.r0; r <= p.r1; ++r) sheet_cell_frame_draw(c, r);
            }
            // Whole columns and rows take their header cells into the outline.
            if (kind == SEL_COLUMNS || kind == SEL_SHEET) {
                // The top edge moves up to the header strip, y 24, instead of the first row's
                // frame. For rows, the outline below starts at x 0 for the same reason; the whole
                // sheet gets both.
                outline(84 * p.c0 - 39, kStatus, std::min(84 * p.c1 + 47, kLastX), 24 * p.r1 + 47,
                        3, RGB565_BLACK);
            }
            if (kind == SEL_ROWS || kind == SEL_SHEET) {
                outline(0, 24 * p.r0 + 21, std::min(84 * p.c1 + 47, kLastX), 24 * p.r1 + 47, 3,
                        RGB565_BLACK);
            }
        }
    }
    if (view.block_shown != 0) {
        // The block's corners may be stored in any order, and clip needs the smaller one first.
        const WindowPart p = clip(view, std::min(view.block_first_column, view.block_last_column),
                                  std::min(view.block_first_row, view.block_last_row),
                                  std::max(view.block_first_column, view.block_last_column),
                                  std::max(view.block_first_row, view.block_last_row));
        if (!part_empty(p)) {
            // The block's outline starts on the grid lines themselves, one pixel inside the
            // selection frame, for instance x 46 for column 1.
            const int32_t x0 = 84 * p.c0 - 38;
            const int32_t x1 = std::min(84 * p.c1 + 46, kLastX);
            const int32_t y0 = 24 * p.r0 + 22;
            const int32_t y1 = 24 * p.r1 + 46;
            // Style 0 is a solid two-pixel black line; the other style keeps the black line on the
            // grid and makes the inner pixel white, so the two can be told apart.
            if (paste_style == 0) {
                outline(x0, y0, x1, y1, 2, RGB565_BLACK);
            } else {
                outline(x0, y0, x1, y1, 1, RGB565_BLACK);
                outline(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1, RGB565_WHITE);
            }
        }
    }
}

// Redraws everything from back to front: grid and backgrounds, cell contents, contents line,
// cursor frame, then selection and paste block. The order matters, since each step paints over the
// one before, and the frames would be lost under cell backgrounds if they came earlier.
void sheet_screen_draw(const SheetView& view, CalcValue* value_out, int32_t command, int keep_value,
                       uint8_t* text_out) {
    sheet_grid_frame_draw(view);
    clear_text_line(SHEET_CONTENTS_LINE);
    SheetWindow window{};
    sheet_window_read(window, sheet_current.name, view.first_column, view.first_row);
    const int rows_shown = std::clamp<int>(view.rows_shown, 1, SHEET_VIEW_ROWS);
    // Cells go left to right within a row because a string may run over the cells to its right; a
    // later cell with contents then reclaims its space.
    for (int r = 1; r <= rows_shown; ++r) {
        for (int c = 1; c <= SHEET_VIEW_COLUMNS; ++c) {
            const int column = view.first_column + c - 1;
            const int row = view.first_row + r - 1;
            if (!sheet_position_ok(column, row)) continue;
            // The window arrays are stored column by column, so one column to the right is
            // SHEET_WINDOW_ROWS entries further. Cell (2, 3) is at SHEET_WINDOW_ROWS + 2.
            const int index = (c - 1) * SHEET_WINDOW_ROWS + (r - 1);
            const uint8_t* value = window.values[index];
            const uint8_t* formula = window.formulas[index];
            const uint8_t* string = window.strings[index];
            const uint8_t attr = cell_attr(column, row);
            const int32_t y = 24 * r + 4;
            if (value != nullptr || string != nullptr) {
                // A long string of an earlier cell stops where this cell has contents.
                for (int k = c; k <= SHEET_VIEW_COLUMNS; ++k) {
                    const int kc = view.first_column + k - 1;
                    cell_background(k, r, kc == column ? attr : cell_attr(kc, row));
                    cell_lines(k, r);
                }
            }
            if (value != nullptr) {
                uint8_t text[FMT_CELL_SIZE] = {};
                value_cell_text(value, text);
                // The text ends five pixels before the cell's right edge at 84 * c + 45.
                mini_right(84 * c + 40, y, text, text_rgb(attr), back_rgb(attr), SMALL_TRANSPARENT);
                // The cursor cell's value is the result the sheet shows last.
                if (column == view.cursor_column && row == view.cursor_row) {
                    evaltool_note_done_text(text);
                }
            } else if (string != nullptr) {
                // Sized for 255 characters of two bytes each and the terminator.
                uint8_t text[2 * 256 + 2] = {};
                tok_string_to_text_fit(text, string + 1, 255);
                const int32_t x = 84 * c - 28;
                fill(84 * c - 36, sheet_cell_y(r), 84 * c - 31, sheet_cell_y(r) + 22,
                     back_rgb(attr));
                int32_t xx = x;
                int32_t yy = y;
                // The limit is the display edge, not the cell's, which lets a long string continue
                // over empty cells to its right.
                const int fits = text_draw_mini(&xx, &yy, text, 0, kLastX, text_rgb(attr),
                                                RGB565_WHITE, 1, nullptr);
                if (fits == 0 || xx > kLastX) {
                    // A string that reaches the edge may have drawn into the last pixel column,
                    // right of the final grid line, so that column is made white again for this
                    // row.
                    vline(kLastX, sheet_cell_y(r), sheet_cell_y(r) + 22, RGB565_WHITE);
                }
            } else if (formula != nullptr) {
                mini_right(84 * c + 40, y, kErrorText, text_rgb(attr), back_rgb(attr),
                           SMALL_TRANSPARENT);
            }
        }
    }
    // The cursor cell: contents line and frame.
    const int cc = view.cursor_column - view.first_column + 1;
    const int cr = view.cursor_row - view.first_row + 1;
    const bool on_grid = view.cursor_column >= 1 && view.cursor_row >= 1;
    // While a range or header is selected the contents line is left to sheet_selection_draw, which
    // prints the selection's name there.
    if (on_grid && view.selected == 0 && cc >= 1 && cc <= SHEET_VIEW_COLUMNS && cr >= 1 &&
        cr <= rows_shown) {
        contents_line(view, window, (cc - 1) * SHEET_WINDOW_ROWS + (cr - 1), value_out, command,
                      keep_value, text_out);
    } else if (on_grid && view.selected == 0) {
        // The cursor cell lies outside the window (a pick in another part of the sheet).
        SheetWindow one{};
        // This second window starts at the cursor cell, which puts that cell at index 0.
        sheet_window_read(one, sheet_current.name, view.cursor_column, view.cursor_row);
        contents_line(view, one, 0, value_out, command, keep_value, text_out);
    }
    if (on_grid && cc >= 1 && cc <= SHEET_VIEW_COLUMNS && cr >= 1 && cr <= rows_shown) {
        sheet_cell_frame_draw(cc, cr);
    }
    // Flag 0 lets the names of whole rows, columns and the sheet be written as well.
    sheet_selection_draw(0, view, 0);
}
