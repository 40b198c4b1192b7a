// The linear calculation screen: display characters of the input line, its layout onto the
// rows, drawing, and the token edits and cursor moves on it.
#include "engines/linedoc/runmat_screen.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/mathed_text.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kDisps = 0x0C;
constexpr uint8_t kColon = ':';
// What X,theta,T types: the variable of the function type, or the digit A in Base-N mode.
constexpr uint8_t kTokenX = 0x90;
constexpr uint8_t kTokenTheta = 0xCE;
constexpr uint8_t kTokenT = 'T';
constexpr uint8_t kTokenDigitA = 0x1A;
constexpr int32_t kMsgNoSolution = 2163;
constexpr uint8_t kBracketColours[5] = {COLOR_BLUE, COLOR_RED, COLOR_GREEN, COLOR_MAGENTA,
                                        COLOR_BLACK};

bool is_lead(uint8_t c) {
    return c == 0x7F || c == 0xE5 || c == 0xE6 || c == 0xE7 || c == 0xF7 || c == 0xF9;
}

int32_t token_length(const uint8_t* tokens) {
    return mathed_text_length(tokens);
}

uint16_t token_code(const uint8_t* p) {
    return is_lead(p[0]) ? static_cast<uint16_t>(p[0] << 8 | p[1]) : p[0];
}

bool ends_row(const RunMatChar& c) {
    return c.width == 1 && (c.bytes[0] == kCr || c.bytes[0] == kDisps);
}

// Row (0-based visual line) and column (0-based) of every character, and of the end.
struct Place {
    int32_t line;
    int32_t column;
};

int32_t place_chars(const RunMatChar* chars, int32_t n, Place* places) {
    int32_t line = 0;
    int32_t column = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (column == RUNMAT_COLUMNS) {
            ++line;
            column = 0;
        }
        places[i] = Place{line, column};
        ++column;
        if (ends_row(chars[i])) {
            ++line;
            column = 0;
        }
    }
    if (column == RUNMAT_COLUMNS) {
        ++line;
        column = 0;
    }
    places[n] = Place{line, column};
    return line + 1;
}

RunMatChar g_chars[RUNMAT_DISP_MAX + 1];
Place g_places[RUNMAT_DISP_MAX + 2];

void blank_row(RunMatScreen* s, int32_t r) {
    for (int32_t c = 0; c < RUNMAT_COLUMNS; ++c) {
        s->rows[r][2 * c] = ' ';
        s->rows[r][2 * c + 1] = 0;
        s->colours[r][c] = COLOR_BLACK;
        s->marked[r][c] = 0;
    }
}

void draw_row(const RunMatScreen* s, int32_t r) {
    if (s->rows[r][0] == RUNMAT_ROW_NO_SOLUTION) {
        const int32_t y = r * TEXT_CELL_HEIGHT;
        disp_fill_content_clipped(0, y, DISP_WIDTH - 1, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
        const int32_t width = text_msg_width(kMsgNoSolution, FONT_NORMAL);
        text_draw_msg(-1, kMsgNoSolution, 378 - width, y, 0, COLOR_BLACK);
        return;
    }
    for (int32_t c = 0; c < RUNMAT_COLUMNS; ++c) {
        uint8_t ch[3] = {s->rows[r][2 * c], s->rows[r][2 * c + 1], 0};
        if (!is_lead(ch[0])) ch[1] = 0;
        (void)text_locate(c, r);
        if (s->marked[r][c] != 0) {
            text_print_char_colors(ch, COLOR_WHITE - (s->colours[r][c] & 7), COLOR_BLACK);
        } else {
            text_print_char_colors(ch, s->colours[r][c], COLOR_WHITE);
        }
    }
}

// Cursor byte offset (0-based) → index of its first display character.
int32_t char_index_of(const RunMatChar* chars, int32_t n, int32_t offset) {
    for (int32_t i = 0; i < n; ++i) {
        if (chars[i].token >= offset) return i;
    }
    return n;
}

// Token starts of the line in order; answers their count.
int32_t token_starts(const uint8_t* tokens, int32_t* starts) {
    int32_t n = 0;
    for (int32_t p = 0; tokens[p] != 0; p += is_lead(tokens[p]) ? 2 : 1) starts[n++] = p;
    return n;
}

int32_t prev_token(const uint8_t* tokens, int32_t offset) {
    int32_t starts[RUNMAT_LINE_MAX + 1];
    const int32_t n = token_starts(tokens, starts);
    int32_t best = 0;
    for (int32_t i = 0; i < n && starts[i] < offset; ++i) best = starts[i];
    return best;
}

int32_t next_token(const uint8_t* tokens, int32_t offset) {
    if (tokens[offset] == 0) return offset;
    return offset + (is_lead(tokens[offset]) ? 2 : 1);
}

}  // namespace

int32_t runmat_display_chars(const uint8_t* tokens, RunMatChar* out, int32_t max) {
    int32_t n = 0;
    int32_t depth = 0;
    for (int32_t p = 0; tokens[p] != 0 && n < max;) {
        const int32_t bytes = is_lead(tokens[p]) ? 2 : 1;
        uint8_t text[TOKEN_TEXT_BUFFER] = {};
        tok_text(text, token_code(tokens + p));
        if (text[0] == 0) text[0] = ' ';
        for (int32_t q = 0; text[q] != 0 && n < max;) {
            RunMatChar c{};
            c.width = is_lead(text[q]) && text[q + 1] != 0 ? 2 : 1;
            c.bytes[0] = text[q];
            c.bytes[1] = c.width == 2 ? text[q + 1] : 0;
            c.token = p;
            // A line end shows as its own character and ends the row: only one character.
            if (tokens[p] == kCr || tokens[p] == kDisps) c.bytes[0] = tokens[p], c.width = 1;
            c.colour = COLOR_BLACK;
            if (c.width == 1 && c.bytes[0] == '(') {
                c.colour = kBracketColours[depth % 5];
                ++depth;
            } else if (c.width == 1 && c.bytes[0] == ')') {
                if (depth > 0) {
                    --depth;
                    c.colour = kBracketColours[depth % 5];
                } else {
                    c.colour = COLOR_BLUE;
                }
            } else if (c.width == 1 &&
                       (c.bytes[0] == kCr || c.bytes[0] == kDisps || c.bytes[0] == kColon)) {
                depth = 0;
            }
            out[n++] = c;
            if (tokens[p] == kCr || tokens[p] == kDisps) break;
            q += c.width;
        }
        p += bytes;
    }
    return n;
}

int32_t runmat_line_rows(const uint8_t* tokens) {
    const int32_t n = runmat_display_chars(tokens, g_chars, RUNMAT_DISP_MAX);
    // The characters only: a full last row needs no row for the cursor behind it.
    int32_t rows = 1;
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (ends_row(g_chars[i])) {
            ++rows;
            sum = 0;
            continue;
        }
        if (++sum > RUNMAT_COLUMNS) {
            ++rows;
            sum -= RUNMAT_COLUMNS;
        }
    }
    return rows;
}

int runmat_screen_init(RunMatScreen* screen) {
    *screen = RunMatScreen{};
    disp_fill_content(COLOR_WHITE);
    for (int32_t r = 0; r < RUNMAT_ROWS; ++r) blank_row(screen, r);
    screen->row = 1;
    screen->result_rows = 1;
    screen->basen = system_state.base_n_mode != 0 ? 1 : 0;
    runmat_line_reset(screen);
    return 0;
}

void runmat_line_reset(RunMatScreen* screen) {
    screen->start_row = screen->row;
    screen->line_bottom = screen->row - 1;
    screen->col = 1;
    screen->tok_cursor = 1;
    screen->tok_end = 1;
    screen->disp_cursor = 1;
    screen->disp_end = 1;
    screen->result_kind = 0;
    screen->result_at_bottom = 0;
    screen->line_fresh = 1;
    std::memset(screen->tokens, 0, sizeof screen->tokens);
    // Without a result to keep, the rows start over (the display keeps what it shows).
    if (screen->result_shown == 0) {
        for (int32_t r = 0; r < RUNMAT_ROWS; ++r) blank_row(screen, r);
    }
}

void runmat_screen_reset(RunMatScreen* screen) {
    disp_fill_content(COLOR_WHITE);
    screen->row = 1;
    screen->result_rows = 1;
    screen->result_shown = 0;
    screen->error_edit = 0;
    screen->history_index = 0;
    screen->history_browse = 0;
    screen->result_at_bottom = 0;
    screen->select_active = 0;
    for (int32_t r = 0; r < RUNMAT_ROWS; ++r) blank_row(screen, r);
    std::memset(screen->result_text, 0, sizeof screen->result_text);
    runmat_line_reset(screen);
    runmat_screen_redraw(screen);
}

void runmat_cursor_place(const RunMatScreen* screen) {
    if (screen->result_shown != 0 || screen->history_browse != 0 || screen->row < 1 ||
        screen->row > RUNMAT_ROWS) {
        text_cursor_hide();
        return;
    }
    (void)text_locate(screen->col - 1, screen->row - 1);
    key_set_cursor_for_state();
}

void runmat_screen_redraw(const RunMatScreen* screen) {
    disp_fill_content_clipped(378, 0, DISP_WIDTH - 1, RUNMAT_ROWS * TEXT_CELL_HEIGHT - 1,
                              COLOR_WHITE);
    for (int32_t r = 0; r < RUNMAT_ROWS; ++r) draw_row(screen, r);
    runmat_cursor_place(screen);
}

void runmat_scroll_up(RunMatScreen* screen) {
    for (int32_t r = 0; r + 1 < RUNMAT_ROWS; ++r) {
        std::memcpy(screen->rows[r], screen->rows[r + 1], sizeof screen->rows[r]);
        std::memcpy(screen->colours[r], screen->colours[r + 1], sizeof screen->colours[r]);
        std::memcpy(screen->marked[r], screen->marked[r + 1], sizeof screen->marked[r]);
    }
    blank_row(screen, RUNMAT_ROWS - 1);
    --screen->start_row;
    --screen->line_bottom;
}

namespace {

void scroll_down(RunMatScreen* screen) {
    for (int32_t r = RUNMAT_ROWS - 1; r > 0; --r) {
        std::memcpy(screen->rows[r], screen->rows[r - 1], sizeof screen->rows[r]);
        std::memcpy(screen->colours[r], screen->colours[r - 1], sizeof screen->colours[r]);
        std::memcpy(screen->marked[r], screen->marked[r - 1], sizeof screen->marked[r]);
    }
    blank_row(screen, 0);
    ++screen->start_row;
    ++screen->line_bottom;
}

}  // namespace

void runmat_copy_colours(ProgTextScreen* text, RunMatScreen* screen, int direction) {
    static_assert(sizeof screen->colours == sizeof text->colour_a);
    if (direction == 0) {
        std::memcpy(text->colour_a, screen->colours, sizeof text->colour_a);
        std::memcpy(text->colour_b, screen->colours, sizeof text->colour_b);
    } else {
        std::memcpy(screen->colours, text->colour_a, sizeof screen->colours);
    }
}

int runmat_bottom_row_used(const RunMatScreen* screen) {
    for (int32_t c = 0; c < RUNMAT_COLUMNS; ++c) {
        if (screen->rows[RUNMAT_ROWS - 1][2 * c] != ' ') return 1;
    }
    return 0;
}

void runmat_line_layout(RunMatScreen* screen) {
    const int32_t n = runmat_display_chars(screen->tokens, g_chars, RUNMAT_DISP_MAX);
    const int32_t lines = place_chars(g_chars, n, g_places);
    const int32_t cursor_char = char_index_of(g_chars, n, screen->tok_cursor - 1);
    const Place cursor = g_places[cursor_char];
    while (screen->start_row + cursor.line > RUNMAT_ROWS) runmat_scroll_up(screen);
    while (screen->start_row + cursor.line < 1) scroll_down(screen);
    // Blank what the line covered before, then write its rows.
    const int32_t first = std::max<int32_t>(1, screen->start_row);
    const int32_t last = std::min<int32_t>(
        RUNMAT_ROWS, std::max(screen->line_bottom, screen->start_row + lines - 1));
    for (int32_t r = first; r <= last; ++r) blank_row(screen, r - 1);
    // The selection covers whole tokens from the smaller to the larger end.
    const int32_t sel_from = std::min(screen->sel_anchor_tok, screen->tok_cursor - 1);
    const int32_t sel_to = std::max(screen->sel_anchor_tok, screen->tok_cursor - 1);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = screen->start_row + g_places[i].line;
        if (r < 1 || r > RUNMAT_ROWS) continue;
        const int32_t c = g_places[i].column;
        screen->rows[r - 1][2 * c] = g_chars[i].bytes[0];
        screen->rows[r - 1][2 * c + 1] = g_chars[i].bytes[1];
        screen->colours[r - 1][c] = g_chars[i].colour;
        screen->marked[r - 1][c] =
            screen->select_active != 0 && g_chars[i].token >= sel_from && g_chars[i].token < sel_to
                ? 1
                : 0;
    }
    screen->line_bottom = std::min<int32_t>(RUNMAT_ROWS, screen->start_row + lines - 1);
    screen->row = screen->start_row + cursor.line;
    screen->col = cursor.column + 1;
    screen->disp_cursor = cursor_char + 1;
    screen->disp_end = n + 1;
    screen->tok_end = token_length(screen->tokens) + 1;
    if (screen->quiet == 0) runmat_screen_redraw(screen);
}

namespace {

// Tokens refused on a Base-N screen, and the keys that give the hexadecimal digits B to F there
// (A comes from the X,theta,T key).
constexpr uint16_t kBaseNRefused[] = {0x0F, 0x2E, 0x5B,   0x5D,   0x7B,   0x7D,   0x86,  0x87, 0x8B,
                                      0x91, 0x92, 0x93,   0x96,   0x9B,   0xA5,   0xA8,  0xB5, 0xB8,
                                      0xBB, 0xD0, 0x7F40, 0x7F50, 0x7F51, 0x7F54, 0x7F84};
constexpr struct {
    uint16_t key;
    uint16_t digit;
} kBaseNDigits[] = {{0x95, 0x1B}, {0x85, 0x1C}, {0x81, 0x1D}, {0x82, 0x1E}, {0x83, 0x1F}};

// The code a Base-N screen takes for the key, 0 for a refused one.
uint16_t basen_code(uint16_t code) {
    for (const uint16_t refused : kBaseNRefused) {
        if (code == refused) return 0;
    }
    for (const auto& d : kBaseNDigits) {
        if (code == d.key) return d.digit;
    }
    return code;
}

bool is_row_end_token(uint8_t t) {
    return t == kCr || t == kDisps;
}

// The cell index of the cursor before token offset: 21 cells a row from the line's first row, a
// CR or Disps filling the rest of its row.
int32_t cell_of(const uint8_t* tokens, int32_t offset) {
    const int32_t n = runmat_display_chars(tokens, g_chars, RUNMAT_DISP_MAX);
    place_chars(g_chars, n, g_places);
    const Place p = g_places[char_index_of(g_chars, n, offset)];
    return p.line * RUNMAT_COLUMNS + p.column;
}

// Tokens before the byte offset.
int32_t tokens_before(const uint8_t* tokens, int32_t offset) {
    int32_t n = 0;
    for (int32_t p = 0; p < offset && tokens[p] != 0; p = next_token(tokens, p)) ++n;
    return n;
}

}  // namespace

int runmat_line_input(RunMatScreen* screen, uint16_t code) {
    if (screen->select_active != 0) {
        screen->select_active = 0;
        runmat_line_layout(screen);
        return 0;
    }
    if (screen->history_browse != 0) {
        if (code == 0xBB) return 0;
        for (int32_t r = 0; r < RUNMAT_ROWS; ++r) blank_row(screen, r);
        disp_fill_content(COLOR_WHITE);
        screen->row = 1;
        runmat_line_reset(screen);
        screen->result_rows = 1;
        screen->history_index = 0;
        screen->line_fresh = 0;
        screen->history_browse = 0;
        screen->result_shown = 0;
    }
    const bool two = code > 0xFF;
    const int32_t length = token_length(screen->tokens);
    int32_t at = screen->tok_cursor - 1;
    bool at_end = screen->tokens[at] == 0;
    const bool overwrite = system_state.insert_mode == 1;
    // The length limit: a token that would make the line longer than 255 bytes is refused, so is
    // CR on a full line.
    const int32_t replaced_here = overwrite && !at_end ? (is_lead(screen->tokens[at]) ? 2 : 1) : 0;
    if (length - replaced_here + (two ? 2 : 1) > RUNMAT_LINE_MAX) return 0;
    if (code == kCr && length >= RUNMAT_LINE_MAX) return 0;
    if (screen->basen != 0) {
        code = basen_code(code);
        if (code == 0) return 0;
    }
    if (code == kCr && overwrite && screen->quiet == 0) {
        // A new line typed over the text ends the row where the cursor stands: the cursor goes on
        // to the row's CR or Disps (a Disps stays a Disps) or to the end of the text.
        while (screen->tokens[at] != 0 && !is_row_end_token(screen->tokens[at])) {
            at = next_token(screen->tokens, at);
        }
        at_end = screen->tokens[at] == 0;
        if (screen->tokens[at] == kDisps) code = kDisps;
    }
    const int32_t replaced = overwrite && !at_end ? (is_lead(screen->tokens[at]) ? 2 : 1) : 0;
    const int32_t count = two ? 2 : 1;
    if (length - replaced + count > RUNMAT_LINE_MAX) return 0;
    if (screen->row >= RUNMAT_ROWS && screen->result_shown != 0 &&
        runmat_bottom_row_used(screen) != 0) {
        // Typing after a result that leaves the bottom row taken: the new line starts on a blank
        // bottom row.
        runmat_scroll_up(screen);
        screen->row = screen->start_row = RUNMAT_ROWS;
        screen->line_bottom = RUNMAT_ROWS - 1;
        screen->col = 1;
    }
    uint8_t bytes[2] = {static_cast<uint8_t>(two ? code >> 8 : code), static_cast<uint8_t>(code)};
    std::memmove(screen->tokens + at + count, screen->tokens + at + replaced,
                 static_cast<size_t>(length - at - replaced + 1));
    std::memcpy(screen->tokens + at, bytes, static_cast<size_t>(count));
    screen->tok_cursor = at + count + 1;
    screen->result_shown = 0;
    screen->error_edit = 0;
    if (screen->history_index == 0) screen->line_fresh = 0;
    runmat_line_layout(screen);
    return 0;
}

int runmat_ctx_delete(RunMatScreen* screen) {
    if (screen->history_browse != 0 || screen->result_shown != 0) return 0;
    int32_t at = screen->tok_cursor - 1;
    if (screen->tokens[at] == 0 || system_state.insert_mode != 1) {
        if (screen->tokens[0] == 0) screen->line_fresh = 1;
        // Past the first token the token before the cursor goes; at the start of the line the
        // one under the cursor.
        if (at > 0) at = prev_token(screen->tokens, at);
        if (screen->tokens[at] == 0) return 0;
    }
    const int32_t bytes = is_lead(screen->tokens[at]) ? 2 : 1;
    const int32_t length = token_length(screen->tokens);
    std::memmove(screen->tokens + at, screen->tokens + at + bytes,
                 static_cast<size_t>(length - at - bytes + 1));
    screen->tok_cursor = at + 1;
    if (screen->tokens[0] == 0) screen->line_fresh = 1;
    runmat_line_layout(screen);
    return bytes;
}

void runmat_xtheta_key(RunMatScreen* screen) {
    if (screen->basen != 0) {
        (void)runmat_line_input(screen, kTokenDigitA);
        return;
    }
    const uint8_t type = system_state.func_type;
    (void)runmat_line_input(screen, type == 1 ? kTokenTheta : type == 2 ? kTokenT : kTokenX);
}

void runmat_cursor_to(RunMatScreen* screen, int32_t offset) {
    screen->tok_cursor = offset + 1;
    runmat_line_layout(screen);
}

int32_t runmat_token_width(int32_t pos, const RunMatScreen* screen, int32_t key, int chars) {
    int32_t at = pos - 1;
    if (key == KEY_CTRL_LEFT || key == KEY_CTRL_CLIP_LEFT) {
        if (at <= 0) return 0;
        at = prev_token(screen->tokens, at);
    }
    if (screen->tokens[at] == 0) return 0;
    if (chars == 0) return is_lead(screen->tokens[at]) ? 2 : 1;
    const uint8_t one[3] = {screen->tokens[at],
                            is_lead(screen->tokens[at]) ? screen->tokens[at + 1] : uint8_t{0}, 0};
    return runmat_display_chars(one, g_chars, RUNMAT_DISP_MAX);
}

int32_t runmat_ctx_cursor_forward(RunMatScreen* screen, int32_t key, int quiet) {
    const int32_t at = screen->tok_cursor - 1;
    if (screen->tokens[at] == 0) return 0;
    const int32_t next = next_token(screen->tokens, at);
    const int32_t cells = cell_of(screen->tokens, next) - cell_of(screen->tokens, at);
    if ((key == KEY_CTRL_DOWN || key == KEY_CTRL_CLIP_DOWN) &&
        screen->down_sum + cells > RUNMAT_COLUMNS) {
        return 0;  // past the row below: the move is undone
    }
    screen->tok_cursor = next + 1;
    const int32_t saved_quiet = screen->quiet;
    if (quiet != 0) screen->quiet = 1;
    runmat_line_layout(screen);
    screen->quiet = saved_quiet;
    return cells;
}

int32_t runmat_ctx_cursor_back(RunMatScreen* screen, int32_t key, int32_t line_start) {
    (void)key;
    const int32_t at = screen->tok_cursor - 1;
    if (at <= line_start) return 0;
    const int32_t prev = prev_token(screen->tokens, at);
    const int32_t cells = cell_of(screen->tokens, at) - cell_of(screen->tokens, prev);
    runmat_cursor_to(screen, prev);
    return cells;
}

int32_t runmat_col_to_line_end(int32_t row, RunMatScreen* screen) {
    const int32_t n = runmat_display_chars(screen->tokens, g_chars, RUNMAT_DISP_MAX);
    place_chars(g_chars, n, g_places);
    const int32_t line = row - screen->start_row;
    int32_t column = 1;
    for (int32_t i = 0; i < n; ++i) {
        if (g_places[i].line != line) continue;
        // On the row's CR or Disps, else behind its last character (at most column 21).
        column = ends_row(g_chars[i]) ? g_places[i].column + 1
                                      : std::min(g_places[i].column + 2, RUNMAT_COLUMNS);
    }
    screen->col = column;
    return column;
}

void runmat_ctx_edit(RunMatScreen* screen, int32_t key, int in_input) {
    (void)in_input;  // the caller sends a fresh line's keys to the history recall instead
    const uint8_t* tokens = screen->tokens;
    if (key == KEY_CTRL_LEFT) {
        (void)runmat_ctx_cursor_back(screen, key, 0);
        return;
    }
    if (key == KEY_CTRL_RIGHT) {
        (void)runmat_ctx_cursor_forward(screen, key, 0);
        return;
    }
    const int32_t at = screen->tok_cursor - 1;
    if (key == KEY_CTRL_UP) {
        // Nothing before the second token. Otherwise back token by token until a whole row of
        // cells has been passed: the same column of the row above, or the token boundary before
        // it; on a shorter row above, its CR; on the first row, the start of the line.
        if (tokens_before(tokens, at) < 2) return;
        screen->quiet = 1;
        int32_t sum = 0;
        while (screen->tok_cursor > 1 && sum < RUNMAT_COLUMNS) {
            sum += runmat_ctx_cursor_back(screen, key, 0);
        }
        screen->quiet = 0;
        runmat_line_layout(screen);
        return;
    }
    if (key == KEY_CTRL_DOWN) {
        // Nothing while a result is shown or at the end. Otherwise forward token by token while
        // the running sum of cells stays within a row: the same column of the row below, or the
        // token boundary before it; on a shorter row below, its CR or the end of the text.
        if (screen->result_shown != 0 || tokens[at] == 0) return;
        screen->down_sum = 0;
        for (;;) {
            const int32_t cells = runmat_ctx_cursor_forward(screen, key, 1);
            if (cells == 0) break;
            screen->down_sum += cells;
        }
        screen->down_sum = 0;
        runmat_line_layout(screen);
    }
}

void runmat_ctx_move(RunMatScreen* screen, int32_t key) {
    runmat_ctx_edit(screen, key, 0);
}

void runmat_line_show_from_top(RunMatScreen* screen, const uint8_t* tokens, int32_t offset) {
    for (int32_t r = 0; r < RUNMAT_ROWS; ++r) blank_row(screen, r);
    disp_fill_content(COLOR_WHITE);
    std::memset(screen->tokens, 0, sizeof screen->tokens);
    std::memcpy(screen->tokens, tokens,
                static_cast<size_t>(std::min<int32_t>(token_length(tokens), RUNMAT_LINE_MAX)));
    screen->row = 1;
    screen->start_row = 1;
    screen->line_bottom = 0;
    screen->tok_cursor = std::min<int32_t>(offset, token_length(screen->tokens)) + 1;
    screen->result_shown = 0;
    screen->result_at_bottom = 0;
    screen->history_browse = 0;
    screen->line_fresh = 0;
    runmat_line_layout(screen);
}
