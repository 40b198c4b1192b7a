// The shell screen: history drawing, the edit line, the key loop and input().
#include "python/port/pyport_shell.h"

#include <algorithm>
#include <cstring>

#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/port/pyapp_app.h"
#include "python/port/pyapp_catalog.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_exec.h"
#include "python/port/pyport_files.h"
#include "python/port/pyport_kavroplot.h"
#include "sysui/catalog.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Rows and columns are counted from 1 throughout this screen; print_at and scroll_mark turn them
// into the 0-based positions that text_locate is given.
constexpr int32_t kRows = 7;
constexpr int32_t kColumns = TEXT_COLUMNS;
constexpr int32_t kPromptColumns = 3;

enum : int16_t { LABEL_RUN = 404, LABEL_CASE = 775, LABEL_CHAR = 673 };
// key_wait hands these back in place of a key code, and the key loops compare them with k. They
// lie below 32 and are not in kKeyTexts, so pyapp_key_to_text never takes one for text.
enum : int32_t { CMD_CASE = 1, CMD_CHAR = 2, CMD_RUN = 3 };

constexpr FkeyMenu kShellMenu{{{LABEL_RUN, FKEY_KIND_CONTROL, CMD_RUN},
                               {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                               {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                               {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                               {LABEL_CASE, FKEY_KIND_CONTROL, CMD_CASE},
                               {LABEL_CHAR, FKEY_KIND_CONTROL, CMD_CHAR}}};
// Registered while a line runs. CASE is the one command here because it is the only one that
// read_input_line handles.
constexpr FkeyMenu kRunningMenu{{{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                 {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                 {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                 {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                 {LABEL_CASE, FKEY_KIND_CONTROL, CMD_CASE},
                                 {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0}}};

// A key's text in two halves: before goes in left of the cursor and after right of it, so the sine
// key leaves the cursor between the parentheses.
struct KeyText {
    int32_t code;
    const char* before;
    const char* after;
};
constexpr KeyText kKeyTexts[] = {
    {0x0F, "e", ""},       {0x81, "sin(", ")"},  {0x82, "cos(", ")"},  {0x83, "tan(", ")"},
    {0x85, "log(", ")"},   {0x86, "sqrt(", ")"}, {0x89, "+", ""},      {0x8B, "**2", ""},
    {0x90, "x", ""},       {0x91, "asin(", ")"}, {0x92, "acos(", ")"}, {0x93, "atan(", ")"},
    {0x95, "log10(", ")"}, {0x99, "-", ""},      {0x9B, "**-1", ""},   {0xA5, "exp(", ")"},
    {0xA8, "**", ""},      {0xA9, "*", ""},      {0xB9, "/", ""},      {0xD0, "pi", ""},
    {0x7F50, "1j", ""},
};

// The line being typed and its cursor (a byte index).
struct EditLine {
    std::string text;
    size_t cursor;
    // The first byte shown. edit_draw starts from it and moves its own copy as far as needed to
    // keep the cursor in view, without storing the result.
    size_t scroll;
};

void print_at(int32_t column, int32_t row, const std::string& text, int colour, bool reverse) {
    text_locate(column - 1, row - 1);
    if (reverse) {
        text_print_reverse(reinterpret_cast<const uint8_t*>(text.c_str()), colour);
    } else {
        text_print(reinterpret_cast<const uint8_t*>(text.c_str()), colour);
    }
}

void clear_row(int32_t row) {
    disp_fill_content_clipped(0, TEXT_CELL_HEIGHT * (row - 1), DISP_WIDTH - 1,
                              TEXT_CELL_HEIGHT * row - 1, COLOR_WHITE);
}

// The rows the cursor can reach: the history lines plus the input row, at most 7. Three lines give
// 4; six or more give 7.
int32_t possible_rows() {
    const int32_t count = pyport_history.count;
    return count < kRows - 1 ? count + 1 : kRows;
}

// The view with the input row after the last line.
void place_view_at_end() {
    PyPortHistory& h = pyport_history;
    if (h.count >= kRows) {
        h.first = h.count - (kRows - 2);
        h.cursor_row = kRows;
    } else {
        h.first = 1;
        h.cursor_row = h.count + 1;
    }
}

bool cursor_on_input_row() {
    const PyPortHistory& h = pyport_history;
    // The view shows count - first + 1 lines and the input row comes right after them. With 10
    // lines and first = 5 that is row 7.
    return h.cursor_row == h.count - h.first + 2;
}

// The columns the history line on the cursor row is shifted left by (LEFT and RIGHT scroll a
// line wider than the screen).
size_t history_offset = 0;

// The text columns of a history line: 21, less the prompt's 3.
size_t history_room(const ShellHistoryLine& line) {
    return static_cast<size_t>(kColumns - (line.prompt != 0 ? kPromptColumns : 0));
}

// A scroll mark in magenta: 0xE6 0x9A (more to the left) or 0xE6 0x9B (more to the right).
void scroll_mark(int32_t column, int32_t row, uint8_t mark) {
    const uint8_t ch[3] = {0xE6, mark, 0};
    text_locate(column - 1, row - 1);
    text_print_char_rgb(0xF81F, ch, 0xFFFF, 0);
}

// Draws the history rows; answers how many were drawn.
int32_t history_draw() {
    const PyPortHistory& h = pyport_history;
    int32_t rows = possible_rows();
    // possible_rows counts the input row too, so the number is cut to the lines that remain from
    // first on: with 10 lines and first = 5 it drops from 7 to 6.
    if (h.count - h.first + 1 < rows) rows = h.count - h.first + 1;
    for (int32_t i = 1; i <= kRows; ++i) clear_row(i);
    for (int32_t i = 1; i <= rows; ++i) {
        // Both first and i count from 1 while the array counts from 0, hence the 2: first = 5 and
        // row 1 give lines[4].
        const ShellHistoryLine& line = h.lines[h.first + i - 2];
        int32_t column = 1;
        if (line.prompt != 0) {
            print_at(1, i, ">>>", COLOR_BLACK, false);
            column = 1 + kPromptColumns;
        }
        const size_t room = history_room(line);
        const bool selected = i == h.cursor_row;
        // Only the line under the cursor is shifted. The limit matters because substr throws when
        // its start lies beyond the end of the text.
        const size_t offset = selected ? std::min(history_offset, line.text.size()) : 0;
        const std::string shown = line.text.substr(offset, room);
        print_at(column, i, shown, line.error != 0 ? COLOR_RED : COLOR_BLACK, selected);
        if (selected && offset > 0) scroll_mark(column, i, 0x9A);
        // The marks are printed over the outermost text columns. A prompted line of 20 characters
        // has room for 18: at offset 0 only the right mark shows, at offset 2 only the left one.
        if (selected && line.text.size() > offset + room) scroll_mark(kColumns, i, 0x9B);
    }
    return rows;
}

// Draws the part of the line around the cursor and places the text cursor there. The room is 18
// columns: a cursor at byte 20 gives scroll 20 - 18 + 1 = 3, which puts it in column 21, the last
// one.
void edit_draw(const EditLine& edit, int32_t row) {
    constexpr size_t kRoom = static_cast<size_t>(kColumns - kPromptColumns);
    clear_row(row);
    print_at(1, row, ">>>", COLOR_BLACK, false);
    size_t scroll = edit.scroll;
    if (edit.cursor < scroll) scroll = edit.cursor;
    if (edit.cursor >= scroll + kRoom) scroll = edit.cursor - kRoom + 1;
    print_at(1 + kPromptColumns, row, edit.text.substr(scroll, kRoom), COLOR_BLACK, false);
    text_cursor_goto(static_cast<int32_t>(1 + kPromptColumns + edit.cursor - scroll), row);
    key_set_cursor_for_state();
}

// The scroll bar right of the text: seven rows of the history and its input row.
void scroll_bar_draw() {
    const PyPortHistory& h = pyport_history;
    // A short history still counts as 7 rows, so the total is never less than the visible part.
    const int32_t total = h.count >= kRows - 1 ? h.count + 2 : kRows;
    ScrollBarRecord bar{};
    bar.first = 0;
    bar.last = total - 1;
    bar.visible = kRows;
    bar.position = h.first - 1;
    bar.x = TEXT_CELL_WIDTH * kColumns;
    bar.y = 0;
    bar.height = TEXT_CELL_HEIGHT * kRows;
    bar.width = DISP_WIDTH - TEXT_CELL_WIDTH * kColumns;
    (void)disp_scrollbar_draw(&bar);
}

void redraw(EditLine& edit) {
    const int32_t rows = history_draw();
    // The edit line is also drawn while the cursor is on a history line, as long as a row is free
    // below the lines. With all 7 rows taken by history there is no place for it, and the text
    // cursor is hidden.
    if (cursor_on_input_row() || rows < kRows) {
        edit_draw(edit, rows + 1);
    } else {
        text_cursor_hide();
    }
}

// The edit line in the system's line-editor buffer (255 bytes and the terminator).
struct EditBuffer {
    // Zero-filled, so the text stays terminated after the constructor copies at most 255 bytes
    // into it.
    uint8_t bytes[PYPORT_EDIT_MAX + 1] = {};
    int32_t cursor = 0;
    explicit EditBuffer(const EditLine& edit) : cursor(static_cast<int32_t>(edit.cursor)) {
        std::memcpy(bytes, edit.text.data(), std::min<size_t>(edit.text.size(), PYPORT_EDIT_MAX));
    }
    // Must be called after the line editor has worked on the buffer, or the change is lost. The
    // text is read back up to its first zero byte.
    void put_back(EditLine& edit) const {
        edit.text = reinterpret_cast<const char*>(bytes);
        edit.cursor = static_cast<size_t>(cursor);
    }
};

// The pieces of a key or an entry go in as the line editor pastes them.
void insert(EditLine& edit, const std::string& before, const std::string& after) {
    // With an empty line, "sin(" and ")" give "sin()" with the cursor at 4.
    EditBuffer b(edit);
    pyapp_insert_pieces(before, b.bytes, after, &b.cursor);
    b.put_back(edit);
}

void swap_alpha_case() {
    const uint8_t state = system_state.shift_state;
    // The tests below look at state, which does not change, so a swap made by one line is not
    // undone by the next.
    uint8_t next = state;
    if (state == KEY_STATE_ALPHA) next = KEY_STATE_ALPHA_LOWER;
    if (state == KEY_STATE_ALPHA_LOWER) next = KEY_STATE_ALPHA;
    if (state == KEY_STATE_ALPHA_LOCK) next = KEY_STATE_ALPHA_LOWER_LOCK;
    if (state == KEY_STATE_ALPHA_LOWER_LOCK) next = KEY_STATE_ALPHA_LOCK;
    if (next != state) status_set_shift_state(next);
}

// An editing key on the edit line (the line editor's AC, LEFT, RIGHT and DEL: DEL deletes the
// character under the cursor in overwrite mode); true when it was one.
bool edit_key(EditLine& edit, int32_t code) {
    // Codes other than these four are refused before the buffer is built, so the line stays
    // untouched and the caller can tell that the key was not used.
    if (code != KEY_CTRL_LEFT && code != KEY_CTRL_RIGHT && code != KEY_CTRL_DEL &&
        code != KEY_CTRL_AC) {
        return false;
    }
    EditBuffer b(edit);
    int32_t scroll = 0;  // the shell scrolls the line itself
    input_cursor_key(static_cast<KeyCode>(code), PYPORT_EDIT_MAX, b.bytes, &b.cursor, &scroll, 0);
    b.put_back(edit);
    if (code == KEY_CTRL_AC) edit.scroll = 0;
    return true;
}

// The drawing area's picture between lines (384 x 192 RGB565, white at the shell's start).
uint8_t screen_copy[DISP_CONTENT_HEIGHT * VRAM_ROW_BYTES];

void screen_copy_save() {
    // Text and drawings share the same video memory, so the picture is kept here while the history
    // is on the screen. The status rows are skipped in both directions.
    std::memcpy(screen_copy, Vram + DISP_STATUS_ROWS * VRAM_ROW_BYTES, sizeof screen_copy);
}

void screen_copy_restore() {
    std::memcpy(Vram + DISP_STATUS_ROWS * VRAM_ROW_BYTES, screen_copy, sizeof screen_copy);
    // The copy writes straight into video memory, so the changed area has to be reported
    // separately.
    disp_dirty_add(0, DISP_STATUS_ROWS, DISP_WIDTH, DISP_CONTENT_HEIGHT);
}

// A script that showed a drawing keeps it until EXIT, AC or QUIT.
void wait_after_drawing() {
    // Keys pressed during the wait may change the shift state; the one from before is set again at
    // the end.
    const uint8_t state = system_state.shift_state;
    for (;;) {
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) break;
    }
    (void)status_set_shift_state(state);
}

// Runs the edit line and leaves the shell ready for the next one: the line goes into the history,
// the picture comes back, the interpreter runs, the picture is saved, and the screen returns to
// text with an empty edit line.
void run_edit_line(EditLine& edit) {
    text_cursor_hide();
    fkey_register_menu(0, &kRunningMenu);
    fkey_draw_bar();
    // Appended before the run, so that the line stands above its own output.
    pyport_history_append(edit.text, 1, 0);
    break_check_enabled.store(1);
    // A break requested before this point does not stop the new line.
    break_requested.store(0);
    // The indicator shows from the start of the run; the interpreter's polls turn it.
    busy_show_first_frame();
    busy_phase = 0;
    status_dirty = 1;
    // The picture of earlier lines comes back while the line runs.
    screen_copy_restore();
    // Cleared just before the run, so the test after it sees only what this line drew.
    pyport_drawn_by_script = false;
    std::memset(pyport_dirty_rows, 0, sizeof pyport_dirty_rows);
    const int result = pyport_exec_line(edit.text);
    // After a run that did not end with PYPORT_RUN_OK there is no wait, and the history shows at
    // once.
    if (result == PYPORT_RUN_OK && pyport_drawn_by_script) wait_after_drawing();
    // The picture must be saved before the screen is filled with white, or the next line could not
    // continue the drawing.
    screen_copy_save();
    disp_fill_content(COLOR_WHITE);
    // Flushed before place_view_at_end, which works from the number of history lines.
    pyport_output_flush();
    edit = EditLine{};
    fkey_register_menu(0, &kShellMenu);
    status_dirty = 1;
    place_view_at_end();
}

// input(): the prompt (already printed) becomes a history line and the answer is typed after it.
void read_input_line(std::string* typed) {
    PyPortHistory& h = pyport_history;
    pyport_stdout_write(PYPORT_OUT_NORMAL, "", 1);
    if (h.count >= kRows) {
        h.first = h.count - (kRows - 1);
        h.cursor_row = kRows;
    } else {
        h.first = 1;
        h.cursor_row = h.count;
    }
    // input() can come in the middle of a drawing: the picture is put aside here and restored once
    // the answer is complete.
    screen_copy_save();
    // What was drawn before this input() no longer makes the shell wait at the end of the run;
    // only later drawing does.
    pyport_drawn_by_script = false;
    disp_fill_content(COLOR_WHITE);
    (void)history_draw();
    const std::string prompt = h.count > 0 ? h.lines[h.count - 1].text : std::string();
    const int32_t row = h.cursor_row;
    int32_t start = static_cast<int32_t>(prompt.size()) + 1;
    clear_row(row);
    // A prompt takes at most 16 columns. One of 16 characters is shown whole; a longer one is cut
    // to 15 and a "~". In both cases typing starts in column 17, which leaves 21 - 17 + 1 = 5
    // columns for the answer.
    if (prompt.size() <= 16) {
        print_at(1, row, prompt, COLOR_BLACK, false);
    } else {
        print_at(1, row, prompt.substr(0, 15) + "~", COLOR_BLACK, false);
        start = 17;
    }
    EditLine edit{};
    const auto room = static_cast<size_t>(kColumns - start + 1);
    for (;;) {
        // Clears from the start column only, so the prompt stays on the row.
        disp_fill_content_clipped(TEXT_CELL_WIDTH * (start - 1), TEXT_CELL_HEIGHT * (row - 1),
                                  DISP_WIDTH - 1, TEXT_CELL_HEIGHT * row - 1, COLOR_WHITE);
        // Keeps the cursor inside the room: with 5 columns, a cursor at byte 7 gives scroll 3 and
        // lands in column 21.
        size_t scroll = edit.cursor >= room ? edit.cursor - room + 1 : 0;
        print_at(start, row, edit.text.substr(scroll, room), COLOR_BLACK, false);
        text_cursor_goto(static_cast<int32_t>(start + edit.cursor - scroll), row);
        key_set_cursor_for_state();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        std::string before;
        std::string after;
        if (kind == 1 || pyapp_key_to_text(k, &before, &after)) {
            // When kind is 1 the condition above skips the lookup, so it is made here. A code
            // without text leaves both pieces empty and nothing is inserted.
            if (kind == 1 && before.empty()) (void)pyapp_key_to_text(k, &before, &after);
            insert(edit, before, after);
        } else if (k == CMD_CASE) {
            pyapp_toggle_case();
        } else if (k == KEY_CTRL_XTT) {
            insert(edit, "x", "");
        } else if (k == KEY_CTRL_AC && edit.text.empty()) {
            text_cursor_hide();
            screen_copy_restore();
            pyvm_raise_keyboard_interrupt();
        } else if (k == KEY_CTRL_EXE) {
            break;
        } else {
            (void)edit_key(edit, k);
        }
    }
    // The answer is joined to the prompt's own history line, so both read as one line afterwards.
    pyport_history_extend(edit.text, h.count - 1);
    *typed = edit.text;
    text_cursor_hide();
    break_check_enabled.store(1);
    // A break request that came up while the answer was typed is dropped, so it does not stop the
    // script now.
    break_requested.store(0);
    status_dirty = 1;
    screen_copy_restore();
}

// The key loop of the shell. Each pass draws the bars, waits for one key, acts on it and redraws;
// it ends only with EXIT or QUIT. Typing works on the input row alone, while on a history row the
// arrow keys move or shift the view and EXE fetches the line.
int shell_loop(const char* script) {
    EditLine edit{};
    PyPortHistory& h = pyport_history;
    if (h.count == 0) {
        pyport_history_append("Python v1.0", 0, 0);
        pyport_history_append("|Type lines at >>>", 0, 0);
    } else {
        pyport_history_append("* SHELL Initialized *", 0, 0);
    }
    // Bytes of 0xFF make white pixels in RGB565, so the first line starts from an empty picture.
    std::memset(screen_copy, 0xFF, sizeof screen_copy);
    history_offset = 0;
    place_view_at_end();
    redraw(edit);
    if (script != nullptr && script[0] != 0) {
        // A script takes the same path as a typed line, so its import line also appears in the
        // history.
        edit.text = pyport_script_line(script);
        edit.cursor = edit.text.size();
        run_edit_line(edit);
        redraw(edit);
    }
    for (;;) {
        scroll_bar_draw();
        fkey_draw_bar();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        // Taken before the key is handled, since the branches below may move the view.
        const bool on_input = cursor_on_input_row();
        std::string before;
        std::string after;
        // A code below 0x80 counts as text only when key_wait answers 1. This keeps the menu
        // commands and other low codes for the branches below.
        if (kind == 1 || (k >= 0x80 && pyapp_key_to_text(k, &before, &after))) {
            if (!on_input) continue;
            // With kind 1 the lookup above was skipped and before is still empty, so it is made
            // here; a code without text is ignored.
            if (before.empty() && !pyapp_key_to_text(k, &before, &after)) continue;
            insert(edit, before, after);
        } else if (k == CMD_CASE) {
            pyapp_toggle_case();
            continue;
        } else if (k == KEY_CTRL_XTT) {
            if (on_input) insert(edit, "x", "");
        } else if (k == CMD_CHAR) {
            if (!on_input) continue;
            const uint16_t c = catalog_char_select(CATALOG_CHAR_PYTHON);
            if (pyapp_key_to_text(c, &before, &after)) insert(edit, before, after);
            place_view_at_end();
            // The selection screen has drawn over the content area, so it is cleared before the
            // redraw.
            disp_fill_content(COLOR_WHITE);
        } else if (k == KEY_CTRL_CATALOG) {
            if (on_input && pyapp_catalog(&before, &after, false) == 1) insert(edit, before, after);
            place_view_at_end();
            disp_fill_content(COLOR_WHITE);
        } else if (k == CMD_RUN || (k == KEY_CTRL_EXE && on_input)) {
            run_edit_line(edit);
        } else if (k == KEY_CTRL_EXE) {
            // The cursor is not on the input row here, so the index is at most count - 1. The
            // copied line replaces whatever was being typed and is not run yet.
            const ShellHistoryLine& line = h.lines[h.first + h.cursor_row - 2];
            edit.text = line.text.substr(0, PYPORT_EDIT_MAX);
            edit.cursor = edit.text.size();
            place_view_at_end();
        } else if (k == KEY_CTRL_UP) {
            // On the top row the view moves up by one line; on any other row only the cursor
            // moves.
            if (h.cursor_row == 1 && h.first > 1) {
                --h.first;
            } else if (h.cursor_row > 1) {
                --h.cursor_row;
            }
        } else if (k == KEY_CTRL_DOWN) {
            if (h.cursor_row == possible_rows()) {
                // The view stops once the input row has reached row 7. With 10 lines, first = 4
                // still moves on (11 >= 11) but first = 5 does not (11 >= 12).
                if (h.count + 1 >= h.first + kRows) ++h.first;
            } else {
                ++h.cursor_row;
            }
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            // Files a script left open are closed before the shell ends.
            pyport_file_close_all();
            text_cursor_hide();
            return k == KEY_CTRL_EXIT ? PYPORT_SHELL_EXIT : PYPORT_SHELL_QUIT;
        } else if (on_input) {
            (void)edit_key(edit, k);
        } else if (k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT) {
            const ShellHistoryLine& line = h.lines[h.first + h.cursor_row - 2];
            const size_t room = history_room(line);
            // The largest shift brings the end of the line to the last column: 20 characters in a
            // room of 18 allow 2 steps, and a line that fits allows none.
            const size_t most = line.text.size() > room ? line.text.size() - room : 0;
            if (k == KEY_CTRL_RIGHT && history_offset < most) ++history_offset;
            if (k == KEY_CTRL_LEFT && history_offset > 0) --history_offset;
        }
        // Any other key puts a scrolled history line back.
        if (k != KEY_CTRL_LEFT && k != KEY_CTRL_RIGHT) history_offset = 0;
        redraw(edit);
    }
}

}  // namespace

std::string pyport_script_line(const std::string& script) {
    // The last three characters are dropped without a check that they are ".py": "a.py" gives
    // "from a import *".
    std::string module = script.size() >= 3 ? script.substr(0, script.size() - 3) : script;
    const size_t fixed = std::strlen("from ") + std::strlen(" import *");
    // The fixed words take 5 + 9 = 14 bytes, so a name cut to 241 fills the edit line's 255
    // exactly.
    if (module.size() + fixed > static_cast<size_t>(PYPORT_EDIT_MAX)) module.resize(241);
    return "from " + module + " import *";
}

void pyapp_insert_pieces(const std::string& before, uint8_t* line, const std::string& after,
                         int32_t* cursor) {
    (void)input_paste(line, cursor, PYPORT_EDIT_MAX,
                      reinterpret_cast<const uint8_t*>(before.data()),
                      static_cast<int32_t>(before.size()), 0);
    // The second piece is pasted through a copy of the position, so the caller's cursor stays
    // between the two pieces.
    int32_t end = *cursor;
    (void)input_paste(line, &end, PYPORT_EDIT_MAX, reinterpret_cast<const uint8_t*>(after.data()),
                      static_cast<int32_t>(after.size()), 0);
}

void pyapp_toggle_case() {
    swap_alpha_case();
}

bool pyapp_key_to_text(int32_t code, std::string* before, std::string* after) {
    // Cleared first, so both are empty when the answer is false; the key loops test for an empty
    // before.
    before->clear();
    after->clear();
    if (code >= 32 && code <= 126) {
        *before = std::string(1, static_cast<char>(code));
        return true;
    }
    for (const KeyText& t : kKeyTexts) {
        if (t.code == code) {
            *before = t.before;
            *after = t.after;
            return true;
        }
    }
    return false;
}

// Sets up the menus, key mask, display mode and interpreter, runs the key loop, then stops the
// interpreter and gives the caller's screen state back.
int pyport_run_shell(const char* script) {
    disp_fill_content(COLOR_WHITE);
    FkeyScreenKeep screen_keep(0, 1);
    fkey_register_menu(0, &kShellMenu);
    fkey_register_menu(1, &kRunningMenu);
    fkey_open_level(0);
    // The system's catalogue and the calculation menus give no Python text: the shell takes
    // CATALOG itself.
    key_mask = static_cast<KeyMask>(key_mask | KEY_MASK_CATALOG | KEY_MASK_OPTN | KEY_MASK_VARS |
                                    KEY_MASK_PRGM);
    // The shell starts without SHIFT or ALPHA, in the full-colour screen style of the drawings;
    // the caller gets its state and style back.
    const uint8_t saved_state = system_state.shift_state;
    (void)status_set_shift_state(KEY_STATE_NONE);
    // Read before the display mode is changed below, because the end of the function chooses the
    // mode to return to from it.
    const bool full_colour_before = status_full_colour_mode != 0;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    status_dirty = 1;
    int result = PYPORT_SHELL_EXIT;
    // Only the address matters here: it lies in this function's frame, which lasts until after the
    // interpreter has stopped.
    int top = 0;
    // No room for the interpreter's heap ends the application.
    if (!pyport_interp_init(&top, read_input_line)) pyapp_fatal_error();
    result = shell_loop(script);
    pyport_interp_stop();
    fkey_close_level();
    screen_keep.give_back();
    status_display_mode = full_colour_before
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
    (void)status_set_shift_state(saved_state);
    disp_fill_content(COLOR_WHITE);
    return result;
}
