// Drawing a plain text line row by row with its colours, selection and cursor.
#include "engines/linedoc/linedoc_textdraw.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_textwrap.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

// Paints a text line and works out which part of it is selected. linedoc_text_line_draw wraps the
// text into rows, gets the selection kind of the line and from it that of each visible row, and
// passes the row's bytes and attributes on to be expanded into display characters and painted in
// stretches. The selection runs between the anchor kept in linedoc_state and the cursor offset
// passed in, and counts while shift_state has the clip value. Its bounds are display rows and
// columns, with the end column inclusive.
constexpr int32_t kCell = 18;
constexpr int32_t kRowHeight = 24;
constexpr int32_t kCursorHeight = 22;
// Rows past this limit are neither drawn nor counted in the height that linedoc_text_line_draw
// returns.
constexpr int32_t kMaxRows = 260;
constexpr uint8_t kClipState = 2;
// The text cursor kind of the block cursor (shape 64) with its background colour.
constexpr int32_t kBlockCursorKind = 12;

// A two-byte token is joined with its first byte as the high one: 0x12 0x34 would give 0x1234.
uint16_t code_at(const uint8_t* p) {
    return mathed_token_bytes(p) == 2 ? static_cast<uint16_t>(p[0] << 8 | p[1]) : p[0];
}

// Draws the display text's characters from column first to column last (inclusive) starting at
// x; answers the x after them.
int32_t draw_columns(const uint8_t* shown, const uint8_t* attrs, int32_t first, int32_t last,
                     int32_t x, int32_t y, int selected, uint8_t colour, int style) {
    int32_t column = 0;
    int32_t at = 0;
    // Characters before first are passed over without moving x, so x must already be where the
    // previous stretch ended. An empty range draws nothing and returns x unchanged; with last at
    // -1 the loop never starts.
    while (shown[at] != 0 && column <= last) {
        const int bytes = mathed_token_bytes(shown + at);
        if (column >= first) {
            uint8_t one[3] = {shown[at], bytes == 2 ? shown[at + 1] : uint8_t{0}, 0};
            x = linedoc_text_draw_coloured(one, x, y, attrs + at, selected, colour, style);
        }
        at += bytes;
        ++column;
    }
    return x;
}

// True when the text's last characters fill their row exactly: the wrap rule then adds an empty
// row after it (the last of rows).
bool ends_full_row(const LinedocTextRow* rows, int32_t count) {
    // For example, 21 characters that fill one row give rows of 21 and 0 characters, which answers
    // true. An empty text with a single row answers false.
    return count >= 2 && rows[count - 1].chars == 0 &&
           rows[count - 2].chars == LINEDOC_TEXT_COLUMNS && rows[count - 2].swallowed < 0;
}

int32_t columns_of(const uint8_t* shown) {
    // Counts characters, not bytes, since a two-byte token takes one column.
    int32_t n = 0;
    for (const uint8_t* p = shown; *p != 0; p += mathed_token_bytes(p)) ++n;
    return n;
}

// Overwrites what an earlier, longer row left behind. With 5 characters of 18 pixels drawn, x is
// 90 and 16 blanks follow up to 378 for 21 columns.
void blanks(int32_t x, int32_t y, int32_t to_column) {
    while (x < to_column * kCell) {
        const uint8_t blank[2] = {' ', 0};
        x = text_draw(x, y, blank, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    }
}

// One row's display text by its selection kind.
void draw_shown_row(int32_t end_column, const uint8_t* shown, int32_t y, int kind,
                    int32_t start_column, int colour_mode, uint8_t colour, const uint8_t* attrs) {
    const int32_t n = columns_of(shown);
    int32_t x = 0;
    switch (kind) {
        case LINEDOC_ROW_TO_COLUMN:
            // An end_column of -1 makes this stretch empty and the next one starts at column 0, so
            // the whole row is drawn unselected.
            x = draw_columns(shown, attrs, 0, end_column, x, y, 1, colour, colour_mode);
            x = draw_columns(shown, attrs, end_column + 1, n, x, y, 0, colour, colour_mode);
            break;
        case LINEDOC_ROW_BETWEEN:
            // With start 3 and end 5, columns 0 to 2 are plain, 3 to 5 selected and the rest
            // plain. Passing n as the last column is one past the end, which does no harm because
            // drawing stops at the terminator.
            x = draw_columns(shown, attrs, 0, start_column - 1, x, y, 0, colour, colour_mode);
            x = draw_columns(shown, attrs, start_column, end_column, x, y, 1, colour, colour_mode);
            x = draw_columns(shown, attrs, end_column + 1, n, x, y, 0, colour, colour_mode);
            break;
        case LINEDOC_ROW_FROM_COLUMN:
            x = draw_columns(shown, attrs, 0, start_column - 1, x, y, 0, colour, colour_mode);
            x = draw_columns(shown, attrs, start_column, n, x, y, 1, colour, colour_mode);
            break;
        case LINEDOC_SEL_WHOLE:
            x = draw_columns(shown, attrs, 0, n, x, y, 1, colour, colour_mode);
            break;
        default:
            x = draw_columns(shown, attrs, 0, n, x, y, 0, colour, colour_mode);
            break;
    }
    blanks(x, y, LINEDOC_TEXT_COLUMNS);
    // The clamps keep the fill inside the content area when the row is partly scrolled out: a y of
    // -10 fills from 0 to 13, and a y of 150 fills from 150 to 167.
    disp_fill_content_clipped(382, std::max<int32_t>(y, 0), 383, std::min<int32_t>(y + 23, 167),
                              COLOR_WHITE);
}

// Walks the display texts of a row's characters, cut at 21 columns and at the room of the
// 49-byte display buffer; visit(byte, source offset) is called for each display byte.
template <typename Visit>
void walk_row_display(const uint8_t* row_text, Visit visit) {
    // The text and the colour buffers are both filled through this walk, which keeps their offsets
    // in step. A change to the cutting rules must stay here, or colours would shift against
    // characters.
    int32_t at = 0;
    int32_t columns = 0;
    for (int32_t q = 0; row_text[q] != 0 && columns < LINEDOC_TEXT_COLUMNS;
         q += mathed_token_bytes(row_text + q)) {
        uint8_t shown[TOKEN_TEXT_BUFFER] = {};
        linedoc_char_shown(row_text + q, shown);
        for (const uint8_t* s = shown; *s != 0 && columns < LINEDOC_TEXT_COLUMNS;) {
            const int bytes = mathed_token_bytes(s);
            // Stops before a character that would take the last byte, so a two-byte character is
            // never split and the display text keeps its terminator.
            if (at + bytes >= LINEDOC_ROW_DISPLAY_BYTES) return;
            for (int b = 0; b < bytes; ++b) visit(at++, s[b], q);
            s += bytes;
            ++columns;
        }
    }
}

}  // namespace

void linedoc_text_row_display(uint8_t* out, const uint8_t* row_text) {
    std::memset(out, 0, LINEDOC_ROW_DISPLAY_BYTES);
    walk_row_display(row_text, [out](int32_t at, uint8_t byte, int32_t) { out[at] = byte; });
}

void linedoc_text_row_colours(const uint8_t* row_text, const uint8_t* attributes, uint8_t* out) {
    std::memset(out, LINEDOC_DEFAULT_ATTR, LINEDOC_ROW_DISPLAY_BYTES);
    walk_row_display(row_text, [attributes, out](int32_t at, uint8_t, int32_t source) {
        // A character that expands to several display characters gives its own attribute byte to
        // each of them.
        out[at] = attributes != nullptr ? attributes[source] : LINEDOC_DEFAULT_ATTR;
    });
}

void linedoc_text_row_draw(int32_t end_column, const uint8_t* row_text, int32_t y, int kind,
                           int32_t start_column, int colour_mode, uint8_t colour,
                           const uint8_t* attributes) {
    uint8_t shown[LINEDOC_ROW_DISPLAY_BYTES];
    uint8_t shown_attrs[LINEDOC_ROW_DISPLAY_BYTES];
    linedoc_text_row_display(shown, row_text);
    linedoc_text_row_colours(row_text, attributes, shown_attrs);
    draw_shown_row(end_column, shown, y, kind, start_column, colour_mode, colour, shown_attrs);
}

void linedoc_char_shown(const uint8_t* p, uint8_t* out) {
    const int bytes = mathed_token_bytes(p);
    const uint16_t code = code_at(p);
    std::memset(out, 0, TOKEN_TEXT_BUFFER);
    // Printable ASCII stands for itself; other codes take their token text, and a code whose token
    // text is empty falls back to its raw bytes. Clearing the buffer first terminates the result
    // in each case.
    if (code >= 0x20 && code < 0x7F) {
        out[0] = static_cast<uint8_t>(code);
    } else if (tok_text(out, code)[0] == 0) {
        out[0] = p[0];
        if (bytes == 2) out[1] = p[1];
    }
}

void linedoc_attr_reset(MathEditRecord* record) {
    std::memset(record->colour, LINEDOC_DEFAULT_ATTR, sizeof record->colour);
    // With the flag off, linedoc_text_line_draw ignores the colour bytes and uses the default
    // attribute.
    record->colour_on = 0;
}

int32_t linedoc_text_draw_coloured(const uint8_t* text, int32_t x, int32_t y,
                                   const uint8_t* attributes, int selected, uint8_t colour,
                                   int style) {
    int32_t at = 0;
    while (text[at] != 0 && x < DISP_WIDTH && y < 192) {
        const int bytes = mathed_token_bytes(text + at);
        const uint8_t attr = attributes != nullptr ? attributes[at] : LINEDOC_DEFAULT_ATTR;
        // The low four bits are the text colour and bits 4 to 6 the marker colour behind it; the
        // top bit is ignored.
        int fg = attr & 0x0F;
        int bg = (attr >> 4) & 0x07;
        if (selected != 0) {
            // Style 1 shows selection by replacing the marker colour, 2 by replacing the text
            // colour, and 3 leaves both as they are. Other styles invert: black on white, 0 on 7,
            // becomes 7 on 0.
            switch (style) {
                case 1:
                    bg = colour;
                    break;
                case 2:
                    fg = colour;
                    break;
                case 3:
                    break;
                default:
                    fg = 7 - (fg & 7);
                    bg = 7 - (bg & 7);
                    break;
            }
        }
        const uint8_t one[3] = {text[at], bytes == 2 ? text[at + 1] : uint8_t{0}, 0};
        x = text_draw(x, y, one, 0, -1, disp_palette_color(fg), disp_palette_color(bg), 1);
        at += bytes;
    }
    return x;
}

int linedoc_text_selection_kind(LinedocSelBounds* bounds, const uint8_t* text, int32_t n,
                                int32_t cursor) {
    *bounds = LinedocSelBounds{};
    const int32_t current = linedoc_state.current_line;
    if (line_type_byte(linedoc_line_type(current)) != LINE_TEXT ||
        system_state.shift_state != kClipState || linedoc_state.anchor_offset < 0) {
        return LINEDOC_SEL_NONE;
    }
    const int32_t anchor_line = linedoc_state.anchor_line;
    const int32_t anchor = linedoc_state.anchor_offset;
    int32_t from = -1;  // selection starts at this offset of the line
    int32_t to = -1;    // and ends before this one
    int kind = LINEDOC_SEL_NONE;
    if (anchor_line == current) {
        // Inside one line the anchor may lie on either side of the cursor, so the offsets are put
        // in order; equal offsets select nothing.
        if (n != current || anchor == cursor) return LINEDOC_SEL_NONE;
        from = std::min(anchor, cursor);
        to = std::max(anchor, cursor);
        kind = LINEDOC_SEL_INSIDE;
    } else if (n == anchor_line) {
        kind = anchor_line < current ? LINEDOC_SEL_TO_END : LINEDOC_SEL_FROM_START;
        if (kind == LINEDOC_SEL_TO_END)
            from = anchor;
        else
            to = anchor;
    } else if (n == current) {
        kind = anchor_line < current ? LINEDOC_SEL_FROM_START : LINEDOC_SEL_TO_END;
        if (kind == LINEDOC_SEL_TO_END)
            from = cursor;
        else
            to = cursor;
    } else if ((n > anchor_line && n < current) || (n > current && n < anchor_line)) {
        return LINEDOC_SEL_WHOLE;
    } else {
        return LINEDOC_SEL_NONE;
    }
    if (from >= 0) {
        (void)linedoc_text_cursor_row(text, from, &bounds->start_column, &bounds->start_row);
    }
    if (to >= 0) {
        // The selection ends before the cursor cell of the offset: on its row, one column to
        // the left (-1 when that cell starts the row: nothing of the row is selected).
        (void)linedoc_text_cursor_row(text, to, &bounds->end_column, &bounds->end_row);
        --bounds->end_column;
    }
    return kind;
}

// Inside a line with start row 1 and end row 3, row 1 is selected from its start column, row 2
// wholly and row 3 up to its end column. When both ends share a row, that row is selected between
// the columns.
int linedoc_text_row_selection(int line_kind, const LinedocSelBounds* bounds, int32_t row) {
    switch (line_kind) {
        case LINEDOC_SEL_INSIDE:
            if (row == bounds->start_row) {
                return bounds->end_row > row ? LINEDOC_ROW_FROM_COLUMN : LINEDOC_ROW_BETWEEN;
            }
            if (row > bounds->start_row && row < bounds->end_row) return LINEDOC_SEL_WHOLE;
            return row == bounds->end_row ? LINEDOC_ROW_TO_COLUMN : LINEDOC_SEL_NONE;
        case LINEDOC_SEL_TO_END:
            if (row == bounds->start_row) return LINEDOC_ROW_FROM_COLUMN;
            return row > bounds->start_row ? LINEDOC_SEL_WHOLE : LINEDOC_SEL_NONE;
        case LINEDOC_SEL_FROM_START:
            if (row == bounds->end_row) return LINEDOC_ROW_TO_COLUMN;
            return row < bounds->end_row ? LINEDOC_SEL_WHOLE : LINEDOC_SEL_NONE;
        default:
            // None and whole mean the same for a row as for its line, so they pass straight
            // through.
            return line_kind;
    }
}

int32_t linedoc_text_line_draw(const MathEditRecord* record, int32_t n, int32_t y, int32_t cursor,
                               int cursor_flag, int colour_mode, uint8_t colour) {
    const uint8_t* text = record->text;
    const uint8_t* attrs = record->colour_on != 0 ? record->colour : nullptr;
    LinedocSelBounds bounds{};
    const int line_kind = linedoc_text_selection_kind(&bounds, text, n, cursor);
    LinedocTextRow rows[kMaxRows];
    const int32_t count = std::min(linedoc_text_rows(text, rows, kMaxRows), kMaxRows);
    for (int32_t r = 0; r < count; ++r) {
        const int32_t row_y = y + kRowHeight * r;
        // A row that shows even partly is drawn: at -10 its lower 14 pixels are visible, at -24
        // none are.
        if (row_y + kRowHeight <= 0 || row_y > 167) continue;
        // The row's characters and their attribute bytes, as a text of their own.
        uint8_t row_text[LINEDOC_ROW_TEXT_BYTES] = {};
        uint8_t row_attrs[LINEDOC_ROW_TEXT_BYTES];
        std::memset(row_attrs, LINEDOC_DEFAULT_ATTR, sizeof row_attrs);
        // The cut leaves the last byte of the zeroed buffer as terminator.
        const int32_t length =
            std::min<int32_t>(rows[r].end - rows[r].start, LINEDOC_ROW_TEXT_BYTES - 1);
        int32_t i = 0;
        for (; i < length && text[rows[r].start + i] != 0; ++i) {
            row_text[i] = text[rows[r].start + i];
            if (attrs != nullptr) row_attrs[i] = attrs[rows[r].start + i];
        }
        // The last row takes a blank for the cell after the last character (a selection that
        // runs on past the line's end shows it selected); a full last row has the empty row
        // below it instead, which stays empty.
        if (r == count - 1 && rows[r].chars < LINEDOC_TEXT_COLUMNS && !ends_full_row(rows, count)) {
            row_text[i] = ' ';
        }
        const int kind = linedoc_text_row_selection(line_kind, &bounds, r);
        linedoc_text_row_draw(bounds.end_column, row_text, row_y, kind, bounds.start_column,
                              colour_mode, colour, row_attrs);
    }
    if (cursor_flag != 0) {
        lcd_cursor.colour_code.store(COLOR_BLACK);
        lcd_cursor.back_colour_code.store(COLOR_WHITE);
        const int32_t length = mathed_text_length(text);
        // The block cursor needs a character under it, so at the end of the text the other branch
        // is taken.
        if (system_state.insert_mode == 1 && length > 0 && cursor < length) {
            (void)text_cursor_set_kind(kBlockCursorKind);
            const uint8_t marker = attrs != nullptr ? (attrs[cursor] >> 4) & 7 : COLOR_WHITE;
            if (marker != COLOR_WHITE) lcd_cursor.back_colour_code.store(marker);
        } else {
            if (system_state.shift_state == kClipState) {
                // Backward means the cursor lies before the anchor and so sits on the first
                // selected character, not just behind the last one.
                const bool backward = linedoc_state.anchor_line > linedoc_state.current_line ||
                                      (linedoc_state.anchor_line == linedoc_state.current_line &&
                                       cursor < linedoc_state.anchor_offset);
                // The marker colour of the character under the cursor.
                const uint8_t marker = attrs != nullptr && cursor < length
                                           ? static_cast<uint8_t>((attrs[cursor] >> 4) & 7)
                                           : uint8_t{COLOR_WHITE};
                // Under inverted selection a backward cursor takes the character's marker colour:
                // on an unmarked character the background turns black and the cursor white, which
                // keeps it visible.
                if (colour_mode == 0 && backward) {
                    lcd_cursor.colour_code.store(marker);
                } else if (colour_mode == 1 && colour != COLOR_WHITE) {
                    // The selection is painted in this colour, so a backward cursor standing on it
                    // takes the marker colour instead.
                    lcd_cursor.colour_code.store(backward ? marker : colour);
                } else if (colour_mode == 2 && colour != COLOR_WHITE) {
                    lcd_cursor.colour_code.store(colour);
                }
            }
            // Drawing changes shared state here: overwriting at the end of a text switches the
            // editor to insert mode.
            system_state.insert_mode = 2;
            key_set_cursor_for_state();
        }
        int32_t column = 0;
        int32_t row = 0;
        (void)linedoc_text_cursor_row(text, cursor, &column, &row);
        const int32_t cy = y + kRowHeight * row;
        // For y 24, row 2 and column 3 the cursor goes to x 54, y 72.
        lcd_set_cursor(kCell * column, cy, cy, kCursorHeight);
    }
    // Rows skipped as invisible count too, so the height does not depend on scrolling: three rows
    // give 72.
    return kRowHeight * count;
}
