// The program text screen (see prog_screen.h).
#include "apps/program/prog_screen.h"

#include <cstring>
#include <vector>

#include "apps/program/prog_run.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/host.h"
#include "base/token_text.h"
#include "sysui/evaltool_notes.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t MSG_DONE = 1289;
constexpr int32_t MSG_DISP = 1290;
constexpr int32_t MSG_NO_SOLUTION = 2163;
constexpr int MAX_COLUMNS = PROG_SCREEN_ROWS * PROG_SCREEN_COLUMNS;

// Rows are counted from 1, as in output_row, so row must lie in 1..7 and row 1 is index 0 of the
// arrays. Plane B is left alone; a caller that scrolls it clears its bottom row itself.
void blank_row(ProgTextScreen& screen, int row) {
    std::memset(screen.cells[row - 1], ' ', PROG_ROW_BYTES);
    std::memset(screen.colour_a[row - 1], 0, PROG_SCREEN_COLUMNS);
}

// Works one row at a time, so rows = 3 brings old row 4 to the top and leaves rows 5 to 7 blank.
// The source and target ranges overlap, which is why memmove is needed. A count of zero or less
// changes nothing.
void scroll_up(ProgTextScreen& screen, int rows, bool plane_b) {
    for (int n = 0; n < rows; ++n) {
        std::memmove(screen.cells[0], screen.cells[1], sizeof screen.cells - PROG_ROW_BYTES);
        std::memmove(screen.colour_a[0], screen.colour_a[1],
                     sizeof screen.colour_a - PROG_SCREEN_COLUMNS);
        // blank_row clears plane A but not plane B, so the bottom row of plane B has to be zeroed
        // here. Otherwise the last row's colours would stay doubled.
        if (plane_b) {
            std::memmove(screen.colour_b[0], screen.colour_b[1],
                         sizeof screen.colour_b - PROG_SCREEN_COLUMNS);
            std::memset(screen.colour_b[PROG_SCREEN_ROWS - 1], 0, PROG_SCREEN_COLUMNS);
        }
        blank_row(screen, PROG_SCREEN_ROWS);
    }
}

// The text of message n in the current language, English when no language is chosen yet.
void message_text(int32_t n, uint8_t* out) {
    MessageText m{};
    const uint8_t* text = msg_get_text(n, &m);
    // A null answer means there is no text in the chosen language. If the English lookup also
    // fails, the caller gets an empty string, because out is cut to length zero before the copy.
    if (text == nullptr) text = msg_english_text(n);
    out[0] = 0;
    if (text != nullptr) {
        std::strncpy(reinterpret_cast<char*>(out), reinterpret_cast<const char*>(text),
                     MSG_TEXT_SIZE - 1);
        // strncpy writes no NUL when the source fills the whole count, so the last byte is set by
        // hand.
        out[MSG_TEXT_SIZE - 1] = 0;
    }
}

// Row-ending tokens of one byte: 0x0D is the new-line and 0x0C the Disps token. Callers test this
// only for tokens of width 1, so the low byte of a two-byte token cannot be taken for a row end.
bool ends_row(uint8_t token) {
    return token == 0x0D || token == 0x0C;
}

// One cell's character (a pair of bytes, or one byte and a blank).
int cell_char(const uint8_t* cell, uint8_t* out) {
    // The answer is the number of character bytes without the NUL, so out needs room for three
    // bytes. The padding blank of a one-byte cell is dropped.
    if (str_is_lead_byte(cell[0]) != 0) {
        out[0] = cell[0];
        out[1] = cell[1];
        out[2] = 0;
        return 2;
    }
    out[0] = cell[0];
    out[1] = 0;
    return 1;
}

// Paints one record row (1..7) onto the display from its cells and plane A. It changes nothing in
// the record, so a row can be drawn again at will.
void draw_row(const ProgTextScreen& screen, int row) {
    const uint8_t* cells = screen.cells[row - 1];
    // A message row holds a marker in its first byte instead of text. The wording is looked up at
    // each draw, so it follows the current language. The row is blanked first, then the message is
    // placed by its pixel width to end 6 pixels from the right edge; row 3 is drawn at y = 48.
    if (cells[0] == PROG_MESSAGE_ROW) {
        uint8_t blanks[PROG_SCREEN_COLUMNS + 1];
        std::memset(blanks, ' ', PROG_SCREEN_COLUMNS);
        blanks[PROG_SCREEN_COLUMNS] = 0;
        text_locate(0, row - 1);
        text_print(blanks, 0);
        uint8_t text[MSG_TEXT_SIZE] = {};
        message_text(MSG_NO_SOLUTION, text);
        const int32_t width = text_width_normal(text);
        text_draw_at(DISP_WIDTH - 6 - width, text, 0, 24 * (row - 1), 0);
        return;
    }
    for (int c = 0; c < PROG_SCREEN_COLUMNS; ++c) {
        uint8_t ch[3];
        cell_char(cells + 2 * c, ch);
        // A zero byte in a cell would print as an empty string and leave the old character
        // standing on the display, so it is drawn as a blank.
        if (ch[0] == 0) {
            ch[0] = ' ';
            ch[1] = 0;
        }
        text_locate(c, row - 1);
        text_print_char(ch, screen.colour_a[row - 1][c]);
    }
}

// Display text of the tokens as rows of 21 cells: rows out, count of rows answered. A new-line
// or Disps token ends its row.
struct Layout {
    // One row more than the screen has. The spare eighth row lets a new row begin before it is
    // known whether the oldest must go.
    uint8_t cells[PROG_SCREEN_ROWS + 1][PROG_ROW_BYTES];
    // The print routine uses this count to keep the colours under the characters and clear those
    // to their right.
    int used[PROG_SCREEN_ROWS + 1];  // columns holding characters
    int rows;
};

// Turns tokens into rows in one pass: each token is expanded to its display text, and that text is
// filled into cells, breaking at 21 columns even in the middle of a token. An empty text still
// gives one blank row. On return rows is between 1 and 7.
void layout_text(const uint8_t* text, const uint8_t* end, Layout& layout) {
    // Only the last 7 rows are kept: the layout shifts up when an eighth row begins.
    std::memset(layout.cells, ' ', sizeof layout.cells);
    std::memset(layout.used, 0, sizeof layout.used);
    layout.rows = 1;
    int column = 0;
    const uint8_t* p = text;
    // Opens a row. With all eight rows in use the oldest is dropped and the last one is blanked
    // for reuse, so rows stays at 8 and a text of any length fits.
    auto next_row = [&]() {
        if (layout.rows == PROG_SCREEN_ROWS + 1) {
            std::memmove(layout.cells[0], layout.cells[1], PROG_SCREEN_ROWS * PROG_ROW_BYTES);
            std::memmove(layout.used, layout.used + 1, PROG_SCREEN_ROWS * sizeof(int));
            std::memset(layout.cells[PROG_SCREEN_ROWS], ' ', PROG_ROW_BYTES);
            layout.used[PROG_SCREEN_ROWS] = 0;
        } else {
            ++layout.rows;
        }
        column = 0;
    };
    // Delaying the break keeps a full row from producing an empty one. With 21 characters and then
    // a new-line token, the next text starts on row 2; breaking at once would put it on row 3. A
    // text of exactly 21 characters stays one row.
    bool pending_row = false;  // a full row waits for the next character
    while (*p != 0 && (end == nullptr || p < end)) {
        uint32_t token = *p;
        int width = 1;
        if (str_is_lead_byte(*p) != 0) {
            token = static_cast<uint32_t>(p[0]) << 8 | p[1];
            // A lead byte right before the NUL counts as one byte, so the scan cannot step over
            // the terminator.
            width = p[1] == 0 ? 1 : 2;
        }
        p += width;
        if (width == 1 && ends_row(static_cast<uint8_t>(token))) {
            if (pending_row) pending_row = false;
            next_row();
            continue;
        }
        uint8_t display[TOKEN_TEXT_BUFFER] = {};
        tok_text(display, token);
        for (const uint8_t* d = display; *d != 0;) {
            if (pending_row) {
                pending_row = false;
                next_row();
            }
            const int n = str_is_lead_byte(*d) != 0 && d[1] != 0 ? 2 : 1;
            uint8_t* cell = layout.cells[layout.rows - 1] + 2 * column;
            cell[0] = d[0];
            cell[1] = n == 2 ? d[1] : ' ';
            d += n;
            layout.used[layout.rows - 1] = ++column;
            if (column == PROG_SCREEN_COLUMNS) pending_row = true;
        }
    }
    // The spare row may still be in use at the end. Dropping the oldest leaves 7: of nine rows,
    // the loop keeps 2 to 9 and this step leaves 3 to 9.
    if (layout.rows == PROG_SCREEN_ROWS + 1) {
        std::memmove(layout.cells[0], layout.cells[1], PROG_SCREEN_ROWS * PROG_ROW_BYTES);
        std::memmove(layout.used, layout.used + 1, PROG_SCREEN_ROWS * sizeof(int));
        layout.rows = PROG_SCREEN_ROWS;
    }
}

}  // namespace

// Blanking the cells also removes any message-row marker, as that marker lives in a cell. Plane B
// keeps its contents.
void prog_textscreen_clear(ProgTextScreen& screen) {
    disp_vram_fill(2, 0xFFFF);
    std::memset(screen.cells, ' ', sizeof screen.cells);
    std::memset(screen.colour_a, 0, sizeof screen.colour_a);
    screen.output_row = 1;
    screen.overdraw = 0;
    lcd_request_full_update();
}

void prog_textscreen_newline(ProgTextScreen& screen, int redraw) {
    // On this path only the record changes: the blanked row is not drawn, whatever redraw says.
    // Any output row outside 1..7 takes the scrolling path below.
    if (screen.output_row >= 1 && screen.output_row <= PROG_SCREEN_ROWS) {
        blank_row(screen, screen.output_row);
        return;
    }
    scroll_up(screen, 1, false);
    if (redraw != 0) prog_textscreen_draw(screen);
    screen.output_row = PROG_SCREEN_ROWS;
}

void prog_textscreen_draw(ProgTextScreen& screen) {
    // With word0 set, plane B is made a copy of the colours about to be shown.
    if (screen.word0 != 0) std::memcpy(screen.colour_b, screen.colour_a, sizeof screen.colour_b);
    for (int row = 1; row <= PROG_SCREEN_ROWS; ++row) draw_row(screen, row);
}

void prog_textscreen_redraw(ProgTextScreen& screen) {
    if (prog_graph_profile().calculation_lines) {
        // The calculation screen keeps its status bar and its function-key bar.
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 24 * PROG_SCREEN_ROWS - 1, COLOR_WHITE);
    } else {
        // The whole display, status bar included (a graph drawn by the program may cover the
        // bar's rows too); the next key wait draws the status bar again.
        disp_vram_fill(2, 0xFFFF);
        status_dirty = 1;
    }
    prog_textscreen_draw(screen);
    // The flag works once. It blanks the bottom row on the display but not in the cells, so the
    // next redraw shows that row's text again.
    if (screen.overdraw != 0) {
        uint8_t blanks[PROG_SCREEN_COLUMNS + 1];
        std::memset(blanks, ' ', PROG_SCREEN_COLUMNS);
        blanks[PROG_SCREEN_COLUMNS] = 0;
        text_locate(0, PROG_SCREEN_ROWS - 1);
        text_print(blanks, 0);
        screen.overdraw = 0;
    }
}

// The output row is not moved here; the caller does that. Example: output row 6 and 4 rows give
// past = 6 + 4 - 1 - 7 = 2, so the screen scrolls by 2 and the text goes to rows 4 to 7. When it
// scrolls, the answer is 8 - rows, so rows must not exceed 7; layout_text keeps to that.
int prog_textscreen_make_room(ProgTextScreen& screen, int rows, int mode) {
    const int row = screen.output_row < 1 ? 1 : screen.output_row;
    const int past = row + rows - 1 - PROG_SCREEN_ROWS;
    if (past <= 0) return row;
    scroll_up(screen, past, mode == -1 || (screen.word0 != 0 && screen.word1 != 0));
    return row - past;
}

// The text is noted, laid out, given room, copied into the record, and then the whole screen is
// redrawn. Mode 0 writes from row 1 and leaves the output row where it was. Otherwise the output
// row may end at 8, which the next newline or make_room call answers by scrolling.
int32_t prog_textscreen_print(const uint8_t* text, const uint8_t* end, ProgTextScreen& screen,
                              int mode, int refresh) {
    if (end == nullptr) {
        evaltool_note_done_text(text);
    } else {
        // A text cut at end: noted up to there.
        std::vector<uint8_t> part(text, end > text ? end : text);
        part.push_back(0);
        evaltool_note_done_text(part.data());
    }
    Layout layout;
    layout_text(text, end, layout);
    const int first = mode != 0 ? prog_textscreen_make_room(screen, layout.rows, mode) : 1;
    for (int r = 0; r < layout.rows; ++r) {
        // The characters keep the colours marked for them; the rest of the row is plain.
        std::memcpy(screen.cells[first - 1 + r], layout.cells[r], PROG_ROW_BYTES);
        std::memset(screen.colour_a[first - 1 + r] + layout.used[r], 0,
                    PROG_SCREEN_COLUMNS - layout.used[r]);
    }
    prog_textscreen_redraw(screen);
    if (mode != 0) screen.output_row = first + layout.rows;
    if (refresh != 0) lcd_request_full_update();
    return screen.output_row;
}

// Columns and bytes are counted apart, since a character takes one or two bytes: 21 two-byte
// characters and the NUL need the full 43 bytes. A token whose display text passes column 21 is
// cut there, between characters.
int prog_text_fit_row(uint8_t* out, const uint8_t* tokens) {
    int columns = 0;
    size_t used = 0;
    out[0] = 0;
    for (const uint8_t* p = tokens; *p != 0 && columns < PROG_SCREEN_COLUMNS;) {
        uint32_t token = *p;
        int width = 1;
        if (str_is_lead_byte(*p) != 0) {
            token = static_cast<uint32_t>(p[0]) << 8 | p[1];
            width = p[1] == 0 ? 1 : 2;
        }
        if (width == 1 && ends_row(static_cast<uint8_t>(token))) break;
        p += width;
        uint8_t display[TOKEN_TEXT_BUFFER] = {};
        tok_text(display, token);
        for (const uint8_t* d = display; *d != 0 && columns < PROG_SCREEN_COLUMNS;) {
            const int n = str_is_lead_byte(*d) != 0 && d[1] != 0 ? 2 : 1;
            std::memcpy(out + used, d, n);
            used += n;
            d += n;
            ++columns;
        }
    }
    out[used] = 0;
    return columns;
}

// One-byte characters give one byte and two-byte characters two, so the string length varies; a
// blank row gives 21 spaces.
void prog_textscreen_row_text(const ProgTextScreen& screen, int row, char* out) {
    size_t used = 0;
    const uint8_t* cells = screen.cells[row - 1];
    for (int c = 0; c < PROG_SCREEN_COLUMNS; ++c) {
        uint8_t ch[3];
        const int n = cell_char(cells + 2 * c, ch);
        std::memcpy(out + used, ch, n);
        used += n;
    }
    out[used] = 0;
}

// Values are stored in the cells and drawn row by row. After each line a new row is opened, so the
// output row ends just behind the value even when the screen has scrolled; that is what lets a
// re-print find its rows by subtracting printed_rows.
void prog_print_value_right(const char* text, ProgTextScreen& screen, int& printed_rows) {
    const char* lines[2] = {text, nullptr};
    size_t lengths[2] = {std::strlen(text), 0};
    if (const char* cr = std::strchr(text, '\r'); cr != nullptr) {
        lengths[0] = static_cast<size_t>(cr - text);
        lines[1] = cr + 1;
        lengths[1] = std::strlen(lines[1]);
    }
    const int count = lines[1] != nullptr ? 2 : 1;
    // Example: a one-line value written on row 7 scrolls to row 6 and leaves output row 7, so a
    // re-print starts at 7 - 1 = 6, on the same value.
    if (printed_rows != 0) screen.output_row -= printed_rows;
    if (screen.output_row < 1) screen.output_row = 1;
    for (int n = 0; n < count; ++n) {
        // Right-aligned in 21 characters; a two-byte character stays whole.
        const auto* line = reinterpret_cast<const uint8_t*>(lines[n]);
        int chars = 0;
        for (size_t i = 0; i < lengths[n];) {
            i += str_is_lead_byte(line[i]) != 0 && i + 1 < lengths[n] ? 2 : 1;
            ++chars;
        }
        size_t start = 0;
        while (chars > PROG_SCREEN_COLUMNS) {  // too long: its first characters go
            start += str_is_lead_byte(line[start]) != 0 ? 2 : 1;
            --chars;
        }
        // The row is chosen before the newline call, which scrolls and sets the output row to 7 as
        // well, so both agree.
        const int row = screen.output_row < PROG_OUTPUT_BELOW ? screen.output_row : 7;
        if (screen.output_row >= PROG_OUTPUT_BELOW) prog_textscreen_newline(screen, 0);
        uint8_t* cells = screen.cells[row - 1];
        std::memset(cells, ' ', PROG_ROW_BYTES);
        std::memset(screen.colour_a[row - 1], 0, PROG_SCREEN_COLUMNS);
        // Five characters start at column 16 and fill columns 16 to 20. The count is of
        // characters, not bytes, or two-byte characters would shift the line left.
        int column = PROG_SCREEN_COLUMNS - chars;
        for (size_t i = start; i < lengths[n]; ++column) {
            const int width = str_is_lead_byte(line[i]) != 0 && i + 1 < lengths[n] ? 2 : 1;
            cells[2 * column] = line[i];
            cells[2 * column + 1] = width == 2 ? line[i + 1] : ' ';
            i += width;
        }
        draw_row(screen, row);
        screen.output_row = row + 1;
        prog_textscreen_newline(screen, 1);
    }
    if (printed_rows != 0) {
        prog_show_disp_mark(screen);
        // Going from two lines to one moves the mark up a row and leaves the old mark below it.
        // Example: lines on rows 5 and 6 with the mark on row 7 become a line on row 5 with the
        // mark on row 6, so row 7 is blanked. With the output row at 7 there is no row below to
        // clean.
        if (printed_rows == 2 && count == 1 && screen.output_row < PROG_SCREEN_ROWS) {
            blank_row(screen, screen.output_row + 1);
            draw_row(screen, screen.output_row + 1);
        }
    }
    printed_rows = count;
    lcd_request_full_update();
}

// The mark goes onto the display and not into the cells, so a later draw of the rows replaces it.
// An output row of 8 is shown on row 7.
void prog_show_disp_mark(const ProgTextScreen& screen) {
    const int row = screen.output_row > PROG_SCREEN_ROWS ? PROG_SCREEN_ROWS : screen.output_row;
    uint8_t text[MSG_TEXT_SIZE] = {};
    message_text(MSG_DISP, text);
    text_locate(0, row - 1);
    text_print(text, 0);
    lcd_request_full_update();
}

void prog_textscreen_no_solution(ProgTextScreen& screen) {
    const int row = screen.output_row > PROG_SCREEN_ROWS ? PROG_SCREEN_ROWS : screen.output_row;
    // Only the marker is stored; draw_row recognises it and supplies the text.
    screen.cells[row - 1][0] = PROG_MESSAGE_ROW;
    draw_row(screen, row);
    screen.output_row = row + 1;
}

void prog_textscreen_done(ProgTextScreen& screen) {
    prog_textscreen_newline(screen, 1);
    uint8_t text[MSG_TEXT_SIZE] = {};
    message_text(MSG_DONE, text);
    // The message takes the ordinary token path, so it is noted like any printed text. Refresh 0
    // leaves the update of the host's display to the caller.
    prog_textscreen_print(text, nullptr, screen, 1, 0);
}
