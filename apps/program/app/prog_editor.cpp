// The program editor's text, layout and changes (see prog_editor.h). Not here: the key loop
// and the menus (prog_editor_keys.cpp).
#include "apps/program/app/prog_editor.h"

#include <cstring>

#include "apps/program/app/prog_app.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "number/number_forms.h"
#include "storage/clip.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"

namespace {

constexpr uint8_t TOKEN_NEWLINE = 0x0D;
constexpr uint8_t TOKEN_DISPS = 0x0C;
constexpr uint32_t ITEM_HEAD = sizeof(ProgramItemHeader);
constexpr uint32_t ITEM_SIZE_LIMIT = 65508;
constexpr uint8_t INSERT_MODE_OVERWRITE = 1;
constexpr int32_t SCROLL_VIEW = 168;  // the content area's height
constexpr int16_t SCROLL_X = 378;
constexpr int16_t SCROLL_WIDTH = 6;
constexpr uint8_t BRACKET_COLOURS[5] = {COLOR_BLUE, COLOR_RED, COLOR_GREEN, COLOR_MAGENTA,
                                        COLOR_BLACK};

bool is_lead(uint8_t byte) {
    return str_is_lead_byte(byte) != 0;
}

uint8_t byte_at(const uint8_t* text, int32_t index) {
    return text[index - 1];
}

int token_length(const uint8_t* text, int32_t index) {
    return is_lead(byte_at(text, index)) ? 2 : 1;
}

uint32_t token_code(const uint8_t* text, int32_t index) {
    const uint8_t first = byte_at(text, index);
    return is_lead(first) ? static_cast<uint32_t>(first << 8 | byte_at(text, index + 1)) : first;
}

bool ends_line(const uint8_t* text, int32_t index) {
    const uint8_t b = byte_at(text, index);
    return b == TOKEN_NEWLINE || b == TOKEN_DISPS;
}

// The index of the token before index: two bytes back when the byte two places before is a lead
// byte and the byte just before is not.
int32_t previous_token(const uint8_t* text, int32_t index) {
    if (index <= 1) return 1;
    if (index >= 3 && is_lead(byte_at(text, index - 2)) && !is_lead(byte_at(text, index - 1))) {
        return index - 2;
    }
    return index - 1;
}

// The first token of the logical line that holds index.
int32_t line_start(const uint8_t* text, int32_t index) {
    while (index > 1) {
        const int32_t before = previous_token(text, index);
        if (ends_line(text, before)) return index;
        index = before;
    }
    return 1;
}

// The display text of the token at index, and its width in cells.
int token_text(const uint8_t* text, int32_t index, uint8_t* out) {
    tok_text(out, token_code(text, index));
    int width = 0;
    for (const uint8_t* p = out; *p != 0; p += is_lead(*p) ? 2 : 1) ++width;
    return width;
}

// Walks the layout of one logical line from its start. For each token, visit(index, row, column
// of its first character, display text, width) may stop the walk by answering false. Answers the
// place behind the last token walked (the end of the line: the row after a new-line token).
template <typename Visit>
ProgEditPlace walk_line(const uint8_t* text, int32_t end, int32_t line, Visit visit) {
    ProgEditPlace place{line, 0, 1};
    uint8_t display[TOKEN_TEXT_BUFFER + 2];
    for (int32_t index = line; index < end;) {
        const int width = token_text(text, index, display);
        if (place.column > PROG_EDIT_COLUMNS) {
            ++place.row;
            place.column = 1;
        }
        if (!visit(index, place.row, place.column, display, width)) return place;
        place.column += width;
        while (place.column > PROG_EDIT_COLUMNS + 1) {
            place.column -= PROG_EDIT_COLUMNS;
            ++place.row;
        }
        const bool last = ends_line(text, index);
        index += token_length(text, index);
        if (last) {
            place.row += 1;
            place.column = 1;
            return place;
        }
    }
    return place;
}

// The place of the token at index (its first character; after a wrap).
ProgEditPlace place_of(const uint8_t* text, int32_t end, int32_t index) {
    const int32_t line = line_start(text, index);
    ProgEditPlace found{line, 0, 1};
    bool seen = false;
    const ProgEditPlace after = walk_line(
        text, end, line, [&](int32_t i, int32_t row, int32_t column, const uint8_t*, int) {
            if (i != index) return true;
            found = {line, row, column};
            seen = true;
            return false;
        });
    if (!seen) {  // the end of the text
        found = after;
        if (found.column > PROG_EDIT_COLUMNS) {
            ++found.row;
            found.column = 1;
        }
    }
    return found;
}

// The first token of the next logical line; end + 1 when there is none.
int32_t next_line(const uint8_t* text, int32_t end, int32_t line) {
    int32_t i = line;
    while (i < end && !ends_line(text, i)) i += token_length(text, i);
    return i < end ? i + token_length(text, i) : end + 1;
}

// The display rows of the logical line at line (the last line counts the cursor's row at the
// end of the text).
int32_t line_rows(const uint8_t* text, int32_t end, int32_t line) {
    const ProgEditPlace after = walk_line(
        text, end, line, [](int32_t, int32_t, int32_t, const uint8_t*, int) { return true; });
    if (next_line(text, end, line) <= end) return after.row;  // ended by its new-line token
    return after.row + 1 + (after.column > PROG_EDIT_COLUMNS ? 1 : 0);
}

// The display rows of the lines that start in [from, to).
int32_t region_rows(const uint8_t* text, int32_t end, int32_t from, int32_t to) {
    int32_t rows = 0;
    for (int32_t line = from; line < to && line <= end; line = next_line(text, end, line)) {
        rows += line_rows(text, end, line);
    }
    return rows;
}

int32_t compare(const ProgEditPlace& a, const ProgEditPlace& b) {
    if (a.line != b.line) return a.line < b.line ? -1 : 1;
    if (a.row != b.row) return a.row < b.row ? -1 : 1;
    return 0;
}

// One display row further down or up from place (false at either end of the text).
bool row_down(const uint8_t* text, int32_t end, ProgEditPlace& place) {
    if (place.row + 1 < line_rows(text, end, place.line)) {
        ++place.row;
        return true;
    }
    const int32_t next = next_line(text, end, place.line);
    if (next > end) return false;
    place = {next, 0, 1};
    return true;
}

bool row_up(const uint8_t* text, int32_t end, ProgEditPlace& place) {
    if (place.row > 0) {
        --place.row;
        return true;
    }
    if (place.line <= 1) return false;
    const int32_t line = line_start(text, previous_token(text, place.line));
    place = {line, line_rows(text, end, line) - 1, 1};
    return true;
}

// The text length of the item now (from its size and end byte).
bool fetch(const char* name, const uint8_t*& text, uint32_t& length) {
    text = prog_item_text(name, length);
    return text != nullptr;
}

void update_node(ProgramListWindow* window, const ProgEditRecord* record) {
    if (window == nullptr || window->current == nullptr) return;
    window->current->size = (static_cast<uint32_t>(record->end - 1) + 14) & ~3u;
}

// Runs a change of the text at the cursor, keeping the count of display rows: only the
// cursor's line and the one after it (which a removed new-line token joins to it) are laid out.
// change answers false on failure and sets the length change.
template <typename Change>
bool change_text(ProgEditRecord* record, Change change) {
    const uint8_t* text = prog_editor_text(record);
    if (text == nullptr) return false;
    const int32_t old_end = record->end;
    const int32_t line = line_start(text, std::min(record->cursor, old_end));
    const int32_t region_end = next_line(text, old_end, next_line(text, old_end, line));
    const int32_t before = region_rows(text, old_end, line, region_end);
    int32_t delta = 0;
    if (!change(delta)) return false;
    text = prog_editor_text(record);
    if (text == nullptr) return false;
    record->end += delta;
    const int32_t new_region_end = region_end > old_end ? record->end + 1 : region_end + delta;
    record->total_rows += region_rows(text, record->end, line, new_region_end) - before;
    return true;
}

void memory_error(ProgEditRecord* record) {
    record->memory_error = 1;
    (void)err_raise(CALC_ERR_MEMORY);
}

// Removes length bytes at the cursor from the item; the item keeps at most 3 bytes of slack.
bool remove_bytes(ProgEditRecord* record, int32_t length) {
    const uint32_t offset = static_cast<uint32_t>(record->cursor) - 1 + ITEM_HEAD;
    return mcs_cut_by_kind(MCS_KIND_PROGRAM, record->name, static_cast<uint32_t>(length), offset) ==
           MCS_OK;
}

bool insert_bytes(ProgEditRecord* record, const uint8_t* bytes, int32_t length) {
    const uint32_t offset = static_cast<uint32_t>(record->cursor) - 1 + ITEM_HEAD;
    return mcs_insert_system(offset, record->name, static_cast<uint32_t>(length), bytes) <= 2;
}

// The codes a Base-N program refuses, and the keys that give its hexadecimal digits.
constexpr uint32_t BASEN_REFUSED[] = {0x0F, 0x2E, 0x5B,   0x5D,   0x7B,   0x7D,   0x86,  0x87, 0x8B,
                                      0x91, 0x92, 0x93,   0x96,   0x9B,   0xA5,   0xA8,  0xB5, 0xB8,
                                      0xBB, 0xD0, 0x7F40, 0x7F50, 0x7F51, 0x7F54, 0x7F84};

int32_t basen_code(int32_t code) {
    for (const uint32_t refused : BASEN_REFUSED) {
        if (static_cast<uint32_t>(code) == refused) return -1;
    }
    switch (code) {
        case 0x95:
            return 0x1B;
        case 0x85:
            return 0x1C;
        case 0x81:
            return 0x1D;
        case 0x82:
            return 0x1E;
        case 0x83:
            return 0x1F;
        default:
            return code;
    }
}

void fill_rows(ProgEditRecord* record, const uint8_t* text, bool cells);

void step_right(ProgEditRecord* record) {
    const uint8_t* text = prog_editor_text(record);
    if (text == nullptr || record->cursor >= record->end) return;
    record->cursor += token_length(text, record->cursor);
}

void step_left(ProgEditRecord* record) {
    const uint8_t* text = prog_editor_text(record);
    if (text == nullptr || record->cursor <= 1) return;
    record->cursor = previous_token(text, record->cursor);
}

}  // namespace

const uint8_t* prog_editor_text(const ProgEditRecord* record) {
    const uint8_t* text = nullptr;
    uint32_t length = 0;
    return fetch(record->name, text, length) ? text : nullptr;
}

int prog_editor_open(ProgEditRecord* record, const char* name, int32_t start) {
    std::memset(record, 0, sizeof *record);
    std::strncpy(record->name, name, 8);
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_PROGRAM, name, size, data) != MCS_OK || size < 12) return 1;
    record->basen = mcs_at(data)[8] != 0 ? 1 : 0;
    const uint8_t* text = nullptr;
    uint32_t length = 0;
    if (!fetch(name, text, length)) return 1;
    record->end = static_cast<int32_t>(length) + 1;
    record->cursor = 1;
    record->top = {1, 0, 1};
    record->top_row = 1;
    // The display rows of the whole text, counted once.
    record->total_rows = 0;
    for (int32_t line = 1; line <= record->end; line = next_line(text, record->end, line)) {
        record->total_rows += line_rows(text, record->end, line);
        if (line == record->end) break;
    }
    prog_editor_goto(record, start);
    return 0;
}

int prog_editor_init(ProgEditRecord* record, int32_t start, ProgramListWindow* window) {
    if (window == nullptr || window->current == nullptr) return 1;
    return prog_editor_open(record, window->current->name, start);
}

const uint8_t* prog_editor_item_text(const char* name, uint32_t* size) {
    uint32_t length = 0;
    const uint8_t* text = prog_item_text(name, length);
    if (text == nullptr) {
        (void)err_raise(CALC_ERR_MEMORY);
        return nullptr;
    }
    if (size != nullptr) *size = length + 11;
    return text;
}

namespace {

// The cursor's display row counted from the start of the text, and its column, as one number
// of cells: what a single step passes.
int32_t cell_position(const ProgEditRecord* record) {
    return (record->top_row + record->row - 2) * PROG_EDIT_COLUMNS + record->column;
}

}  // namespace

int32_t prog_editor_right(ProgEditRecord* record) {
    if (record->cursor >= record->end) return 0;
    const int32_t before = cell_position(record);
    step_right(record);
    prog_editor_layout(record);
    return cell_position(record) - before;
}

int32_t prog_editor_left(ProgEditRecord* record) {
    if (record->cursor <= 1) return 0;
    const int32_t before = cell_position(record);
    step_left(record);
    prog_editor_layout(record);
    return before - cell_position(record);
}

void prog_editor_goto(ProgEditRecord* record, int32_t index) {
    const uint8_t* text = prog_editor_text(record);
    if (text == nullptr) return;
    if (index < 1) index = 1;
    // Walk to the token that holds index, so the cursor never stands inside a token.
    int32_t at = 1;
    while (at < record->end && at + token_length(text, at) <= index) at += token_length(text, at);
    record->cursor = index >= record->end ? record->end : at;
    prog_editor_layout(record);
}

void prog_editor_layout(ProgEditRecord* record) {
    const uint8_t* text = prog_editor_text(record);
    if (text == nullptr) return;
    const int32_t end = record->end;
    // Keep the top on a row that exists, then bring the cursor's row onto the screen.
    if (record->top.line > end) record->top = {1, 0, 1};
    record->top.line = line_start(text, std::min(record->top.line, end));
    const int32_t rows = line_rows(text, end, record->top.line);
    if (record->top.row >= rows) record->top.row = rows - 1;
    ProgEditPlace cursor = place_of(text, end, record->cursor);
    while (compare(cursor, record->top) < 0 && row_up(text, end, record->top)) --record->top_row;
    for (;;) {
        ProgEditPlace probe = record->top;
        int32_t distance = 0;
        while (compare(probe, cursor) < 0 && row_down(text, end, probe)) ++distance;
        if (distance < PROG_EDIT_ROWS) {
            record->row = distance + 1;
            break;
        }
        if (!row_down(text, end, record->top)) break;
        ++record->top_row;
    }
    record->column = cursor.column;
    fill_rows(record, text, true);
}

void prog_editor_bracket_colours(ProgEditRecord* record) {
    const uint8_t* text = prog_editor_text(record);
    if (text != nullptr) fill_rows(record, text, false);
}

namespace {

// The six rows from the top place: with cells, their display text and the token of each cell;
// always the bracket colours. The bracket depth starts at 0 at each logical line's start (a
// new-line or Disps token resets it), so walking from the top line's start gives the colours
// that a walk from the start of the text would.
void fill_rows(ProgEditRecord* record, const uint8_t* text, bool cells) {
    const int32_t end = record->end;
    if (cells) {
        std::memset(record->cells, ' ', sizeof record->cells);
        std::memset(record->cell_index, 0, sizeof record->cell_index);
    }
    std::memset(record->colours, 0, sizeof record->colours);
    int32_t screen_row = 0;
    ProgEditPlace line = {record->top.line, 0, 1};
    int32_t skip = record->top.row;
    while (screen_row < PROG_EDIT_ROWS && line.line <= end) {
        int depth = 0;
        int32_t last_row = 0;
        walk_line(text, end, line.line,
                  [&](int32_t index, int32_t row, int32_t column, const uint8_t* display, int) {
                      int32_t r = row;
                      int32_t c = column;
                      for (const uint8_t* p = display; *p != 0;) {
                          if (c > PROG_EDIT_COLUMNS) {
                              ++r;
                              c = 1;
                          }
                          const int n = is_lead(*p) ? 2 : 1;
                          uint8_t colour = 0;
                          if (*p == '(') {
                              colour = BRACKET_COLOURS[depth % 5];
                              ++depth;
                          } else if (*p == ')') {
                              if (depth > 0) --depth;
                              colour = BRACKET_COLOURS[depth % 5];
                          } else if (*p == ':') {
                              depth = 0;
                          }
                          const int32_t on_screen = screen_row + r - skip;
                          if (r >= skip && on_screen < PROG_EDIT_ROWS) {
                              if (cells) {
                                  std::memcpy(&record->cells[on_screen][2 * (c - 1)], p, size_t(n));
                                  if (n == 1) record->cells[on_screen][2 * (c - 1) + 1] = ' ';
                                  record->cell_index[on_screen][c - 1] = index;
                              }
                              record->colours[on_screen][c - 1] = colour;
                          }
                          p += n;
                          ++c;
                      }
                      last_row = r;
                      return screen_row + r - skip < PROG_EDIT_ROWS;
                  });
        (void)last_row;
        screen_row += line_rows(text, end, line.line) - skip;
        skip = 0;
        const int32_t next = next_line(text, end, line.line);
        if (next > end) break;
        line = {next, 0, 1};
    }
}

}  // namespace

void prog_editor_draw(ProgEditRecord* record) {
    // Title: the program name in blue on white between the stripes.
    uint8_t title[2 * 8 + 1] = {};
    prog_name_to_display(record->name, title);
    const DispArea band{0, 0, 383, 23};
    (void)text_draw_title_banner(&band, 0, title);
    prog_editor_draw_rows(record);
    // The scroll bar over the whole content area, counted in pixel rows: the six text rows and
    // the title row, plus a text row for each display row beyond the six.
    ScrollBarRecord bar{};
    bar.first = 0;
    bar.last = SCROLL_VIEW + TEXT_CELL_HEIGHT * prog_editor_extra_rows(record);
    bar.visible = SCROLL_VIEW;
    bar.position = TEXT_CELL_HEIGHT * (record->top_row - 1);
    bar.x = SCROLL_X;
    bar.y = 0;
    bar.height = SCROLL_VIEW;
    bar.width = SCROLL_WIDTH;
    (void)disp_scrollbar_draw(&bar);
    (void)text_locate(record->column - 1, record->row);
}

void prog_editor_draw_rows(const ProgEditRecord* record) {
    for (int r = 0; r < PROG_EDIT_ROWS; ++r) {
        for (int c = 0; c < PROG_EDIT_COLUMNS; ++c) {
            uint8_t character[3] = {record->cells[r][2 * c], record->cells[r][2 * c + 1], 0};
            if (!is_lead(character[0])) character[1] = 0;
            (void)text_locate(c, r + 1);
            const int colour =
                record->colours[r][c] != 0 ? int(record->colours[r][c]) : int(COLOR_BLACK);
            const int32_t index = record->cell_index[r][c];
            const int32_t low = std::min(record->anchor, record->cursor);
            const int32_t high = std::max(record->anchor, record->cursor);
            if (record->selecting != 0 && index >= low && index < high && index != 0) {
                text_print_char_colors(character, COLOR_WHITE, colour);
            } else {
                text_print_char_colors(character, colour, COLOR_WHITE);
            }
        }
    }
}

void prog_editor_select_draw(const ProgEditRecord* record) {
    prog_editor_draw_rows(record);
    (void)text_locate(record->column - 1, record->row);
}

void prog_editor_restore_screen(ProgEditRecord* record) {
    prog_editor_layout(record);
    prog_editor_draw_rows(record);
    (void)text_locate(record->column - 1, record->row);
}

int32_t prog_editor_extra_rows(const ProgEditRecord* record) {
    return std::max(record->total_rows - PROG_EDIT_ROWS, 0);
}

int prog_editor_insert(int32_t code, ProgEditRecord* record, ProgramListWindow* window) {
    if (record->selecting != 0) {
        record->selecting = 0;
        return 0;
    }
    if (record->basen != 0) {
        code = basen_code(code);
        if (code < 0) return 0;
    }
    const uint8_t* text = prog_editor_text(record);
    if (text == nullptr) return -1;
    const bool overwrite = system_state.insert_mode == INSERT_MODE_OVERWRITE;
    if (code == TOKEN_NEWLINE && overwrite && record->paste == 0) {
        // EXE in overwrite mode goes to the end of the line first.
        while (record->cursor < record->end && !ends_line(text, record->cursor)) {
            record->cursor += token_length(text, record->cursor);
        }
        if (record->cursor < record->end && byte_at(text, record->cursor) == TOKEN_DISPS) {
            code = TOKEN_DISPS;
        }
    }
    uint8_t bytes[2];
    int32_t length = 1;
    if (code > 0xFF) {
        bytes[0] = static_cast<uint8_t>(code >> 8);
        bytes[1] = static_cast<uint8_t>(code);
        length = 2;
    } else {
        bytes[0] = static_cast<uint8_t>(code);
    }
    const bool done = change_text(record, [&](int32_t& delta) {
        if (record->cursor >= record->end || !overwrite) {
            delta = length;
            return insert_bytes(record, bytes, length);
        }
        const int32_t old_length = token_length(text, record->cursor);
        if (old_length == length) {
            const uint32_t offset = static_cast<uint32_t>(record->cursor) - 1 + ITEM_HEAD;
            return mcs_write_ok(
                mcs_write_by_kind(uint32_t(length), MCS_KIND_PROGRAM, record->name, bytes, offset));
        }
        if (old_length < length) {
            // A one-byte token gives way to a two-byte one only with room for the byte.
            uint32_t size = 0;
            if (mcs_free_room() == 0 ||
                (mcs_find_by_kind(MCS_KIND_PROGRAM, record->name, size) == MCS_OK &&
                 size >= ITEM_SIZE_LIMIT)) {
                return false;
            }
        }
        if (!remove_bytes(record, old_length)) return false;
        delta = length - old_length;
        if (insert_bytes(record, bytes, length)) return true;
        delta = -old_length;  // the old token is gone; the count follows the text
        return true;
    });
    if (!done) {
        memory_error(record);
        prog_editor_layout(record);
        return -1;
    }
    record->memory_error = 0;
    step_right(record);
    update_node(window, record);
    prog_editor_layout(record);
    return 0;
}

int prog_editor_delete(ProgEditRecord* record, ProgramListWindow* window) {
    if (record->selecting != 0) {
        record->selecting = 0;
        return 0;
    }
    if (record->end <= 1) return 0;
    if (record->cursor >= record->end || system_state.insert_mode != INSERT_MODE_OVERWRITE) {
        if (record->cursor <= 1) return 0;
        step_left(record);
    }
    const uint8_t* text = prog_editor_text(record);
    if (text == nullptr) return 0;
    const int32_t length = token_length(text, record->cursor);
    const bool done = change_text(record, [&](int32_t& delta) {
        delta = -length;
        return remove_bytes(record, length);
    });
    if (!done) {
        memory_error(record);
        return 0;
    }
    record->memory_error = 0;
    update_node(window, record);
    prog_editor_layout(record);
    return length;
}

void prog_editor_move(int32_t key, ProgEditRecord* record) {
    const uint8_t* text = prog_editor_text(record);
    if (text == nullptr) return;
    switch (key) {
        case KEY_CTRL_LEFT:
            step_left(record);
            break;
        case KEY_CTRL_RIGHT:
            step_right(record);
            break;
        case KEY_CTRL_UP:
        case KEY_CTRL_DOWN: {
            const ProgEditPlace here = place_of(text, record->end, record->cursor);
            ProgEditPlace target = here;
            const bool moved = key == KEY_CTRL_UP ? row_up(text, record->end, target)
                                                  : row_down(text, record->end, target);
            if (!moved) {
                record->cursor = key == KEY_CTRL_UP ? 1 : record->end;
                break;
            }
            // The last token that starts on the target row at or before the cursor's column;
            // behind the last token of the text when the row ends before that column.
            int32_t best = -1;
            int32_t first_on_row = -1;
            const ProgEditPlace after =
                walk_line(text, record->end, target.line,
                          [&](int32_t index, int32_t row, int32_t column, const uint8_t*, int) {
                              if (row > target.row) return false;
                              if (row == target.row) {
                                  if (first_on_row < 0) first_on_row = index;
                                  if (column <= here.column) best = index;
                              }
                              return true;
                          });
            const bool text_ends_on_row =
                next_line(text, record->end, target.line) > record->end && after.row == target.row;
            if (text_ends_on_row && after.column <= here.column) {
                best = record->end;
            } else if (best < 0) {
                best = first_on_row >= 0 ? first_on_row : record->end;
            }
            record->cursor = best;
            break;
        }
        default:
            return;
    }
    prog_editor_layout(record);
}

int32_t prog_editor_find(const ProgEditRecord* record, const uint8_t* search, int32_t length,
                         int32_t from) {
    const uint8_t* text = prog_editor_text(record);
    if (text == nullptr || length <= 0) return 0;
    const int32_t text_length = record->end - 1;
    for (int32_t p = from; p + length <= text_length; ++p) {
        if (std::memcmp(text + p, search, size_t(length)) != 0) continue;
        // Not inside a two-byte token: walk from the line start to be sure.
        int32_t i = line_start(text, p + 1);
        while (i < p + 1) i += token_length(text, i);
        if (i == p + 1) return p + 1;
    }
    return 0;
}

void prog_editor_select_start(ProgEditRecord* record) {
    if (record->selecting != 0) return;
    record->selecting = 1;
    record->anchor = record->cursor;
}

void prog_editor_end_selection(ProgEditRecord* record) {
    record->selecting = 0;
    record->anchor = 0;
}

int prog_editor_copy_selection(ProgEditRecord* record) {
    const uint8_t* text = prog_editor_text(record);
    const int32_t low = std::min(record->anchor, record->cursor);
    const int32_t high = std::max(record->anchor, record->cursor);
    int result = 0;
    if (text != nullptr && high > low &&
        item_clip_store(text + low - 1, static_cast<uint32_t>(high - low), 1) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        result = -1;
    }
    prog_editor_end_selection(record);
    return result;
}

void prog_editor_cut_selection(ProgEditRecord* record, ProgramListWindow* window) {
    const int32_t low = std::min(record->anchor, record->cursor);
    int32_t remaining = std::max(record->anchor, record->cursor) - low;
    prog_editor_end_selection(record);
    // Token by token under the cursor, whatever the insert mode.
    SetupOverride overwrite(&SystemState::insert_mode, INSERT_MODE_OVERWRITE);
    record->cursor = low;
    while (remaining > 0 && record->cursor < record->end) {
        const int removed = prog_editor_delete(record, window);
        if (removed <= 0) break;
        remaining -= removed;
    }
    prog_editor_layout(record);
}
