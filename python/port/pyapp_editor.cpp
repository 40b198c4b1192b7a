// The editor screen's drawing, menus and keys.
#include "python/port/pyapp_editor.h"

#include <algorithm>
#include <cstdio>

#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/clip_text.h"
#include "number/number_forms.h"
#include "python/port/pyapp_app.h"
#include "python/port/pyapp_catalog.h"
#include "python/port/pyapp_dialogs.h"
#include "python/port/pyport_files.h"
#include "python/port/pyport_items.h"
#include "python/port/pyport_shell.h"
#include "python/port/pyport_storage.h"
#include "storage/clip.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs the key loop over one open script. Each pass draws the view and the menu bar, waits for a
// key and offers it to the selection, then to the repeated search, then to typing or the command
// switch. Edits go through the pyedit functions on one text object. A save turns that text into
// bytes, checks the room, writes, and answers with a key code that decides whether the loop stays.
// The text, open_text and open_name live outside the loop, so the pending and close functions can
// still reach a changed script when the loop never returned.
enum : int32_t {
    CMD_RUN = 1,
    CMD_CHAR = 2,
    CMD_CASE = 3,
    CMD_SEARCH = 4,
    CMD_TOP = 5,
    CMD_BOTTOM = 6,
    CMD_LINE = 7,
    CMD_SEARCH_AGAIN = 8,
    CMD_NOT_EQUAL = 16,
    CMD_PARENTHESES = 17,
    CMD_BRACKETS = 18,
    CMD_SAVE = 20,
    CMD_SAVE_AS = 21,
};

// The menu that holds "search again" while a found word is set.
constexpr int32_t kSearchMenu = 6;

// The command comes back from key_wait with kind 0, so it lands in the same switch as the KEY_CTRL
// codes.
constexpr FkeyMenuItem control(int16_t label, int32_t command) {
    return FkeyMenuItem{label, FKEY_KIND_CONTROL, command};
}
constexpr FkeyMenuItem open(int16_t label, int32_t menu) {
    return FkeyMenuItem{label, FKEY_KIND_OPEN_MENU, menu};
}
constexpr FkeyMenuItem page(int32_t menu) {
    return FkeyMenuItem{6, FKEY_KIND_NEXT_PAGE, menu};
}
// The character comes back with kind 1 and is typed through pyapp_key_to_text, so such an item
// needs no case in the loop's switch.
constexpr FkeyMenuItem character(int16_t label, int32_t c) {
    return FkeyMenuItem{label, FKEY_KIND_CHAR, c};
}
constexpr FkeyMenuItem kNone{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};

// Application menus 0 to 9: the first page, the second page, jumps, symbols (two pages),
// templates, search again, file, relations (two pages).
constexpr FkeyMenu kMenus[10] = {
    {{open(947, 7), control(404, CMD_RUN), open(397, 3), control(673, CMD_CHAR),
      control(775, CMD_CASE), page(1)}},
    {{open(506, 5), open(1381, 8), open(508, 2), control(391, 4), kNone, page(0)}},
    {{control(393, 5), control(394, 6), control(1395, 7), kNone, kNone, kNone}},
    {{character(1396, ','), control(1397, CMD_PARENTHESES), control(1398, CMD_BRACKETS),
      character(515, ':'), character(1386, ';'), page(4)}},
    {{character(403, '#'), character(398, '\''), character(399, '"'), character(1387, '\\'),
      character(1388, '_'), page(3)}},
    {{control(1389, 10), control(1390, 11), control(1391, 12), control(1392, 13), control(1393, 14),
      control(1394, 15)}},
    {{control(165, 8), kNone, kNone, kNone, kNone, kNone}},
    {{control(1168, CMD_SAVE), control(946, 21), kNone, kNone, kNone, kNone}},
    {{character(548, '='), control(1399, CMD_NOT_EQUAL), character(550, '>'), character(551, '<'),
      character(176, '%'), page(9)}},
    {{character(1383, '|'), character(1384, '^'), character(1385, '&'), character(400, '~'), kNone,
      page(8)}},
};

// A selection of the CLIP mode: from the anchor to the cursor.
struct Selection {
    // While on is set, line and column hold the fixed end, counted from 1 like the cursor. The
    // moving end is not stored, since it is the cursor of the text itself.
    bool on;
    int32_t line;
    int32_t column;
};

bool selected(const Selection& sel, const PyEditText& text, int32_t line, int32_t column) {
    if (!sel.on) return false;
    auto before = [](int32_t la, int32_t ca, int32_t lb, int32_t cb) {
        return la < lb || (la == lb && ca < cb);
    };
    const bool anchor_first = before(sel.line, sel.column, text.line, text.column);
    const int32_t la = anchor_first ? sel.line : text.line;
    const int32_t ca = anchor_first ? sel.column : text.column;
    const int32_t lb = anchor_first ? text.line : sel.line;
    const int32_t cb = anchor_first ? text.column : sel.column;
    return !before(line, column, la, ca) && before(line, column, lb, cb);
}

void draw(const std::string& name, const PyEditText& text, const Selection& sel) {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, TEXT_CELL_HEIGHT * PYEDIT_VIEW_ROWS - 1,
                              COLOR_WHITE);
    // The whole text is coloured, not just the visible rows, because a triple-quoted string that
    // starts above the view changes the colours inside it.
    const std::vector<std::vector<uint8_t>> colours = pyedit_colours(text);
    for (int32_t row = 0; row < PYEDIT_VIEW_ROWS; ++row) {
        const int32_t line = text.first_line + row;
        // Lines count from 1, so the last valid line equals the size; a short script leaves the
        // rows below it white.
        if (line > static_cast<int32_t>(text.lines.size())) break;
        const std::string& s = text.lines[static_cast<size_t>(line - 1)];
        for (int32_t col = 0; col < PYEDIT_VIEW_COLUMNS; ++col) {
            const auto at = static_cast<size_t>(text.first_column - 1 + col);
            if (at >= s.size()) break;
            const uint8_t ch[2] = {static_cast<uint8_t>(s[at]), 0};
            text_locate(col, row);
            const uint16_t rgb = pyedit_colour_rgb(colours[static_cast<size_t>(line - 1)][at]);
            if (selected(sel, text, line, static_cast<int32_t>(at) + 1)) {
                // A selected character swaps its two colours: white on the colour of its class.
                // Spaces after a keyword carry the keyword's colour, so they show up in a
                // selection as well.
                text_print_char_rgb(0xFFFF, ch, rgb, 0);
            } else {
                text_print_char_rgb(rgb, ch, 0xFFFF, 0);
            }
        }
    }
    // The scroll bar: 7 rows visible of the line count.
    ScrollBarRecord bar{};
    bar.first = 0;
    // A script shorter than the view counts as seven lines, so the last index is never less than 6
    // and the visible part never exceeds the whole range.
    bar.last = std::max(static_cast<int32_t>(text.lines.size()), PYEDIT_VIEW_ROWS) - 1;
    bar.visible = PYEDIT_VIEW_ROWS;
    bar.position = text.first_line - 1;
    bar.x = 378;
    bar.y = 0;
    bar.height = TEXT_CELL_HEIGHT * PYEDIT_VIEW_ROWS;
    bar.width = 6;
    (void)disp_scrollbar_draw(&bar);
    const std::string status = pyapp_editor_status(name, text);
    (void)status_show_text_coloured(reinterpret_cast<const uint8_t*>(status.c_str()), COLOR_WHITE);
    status_dirty = 1;
    // The cursor is placed in view cells counted from 1: with first_column 6, text column 25 lands
    // in cell 20. This relies on pyedit_follow having kept the cursor inside the view.
    text_cursor_goto(text.column - text.first_column + 1, text.line - text.first_line + 1);
    key_set_cursor_for_state();
}

// The script of the running editor (none while the editor is closed).
// The script of the editor: kept here rather than in the loop's frame, so that it stays valid
// when MENU leaves the application without returning through the loop (a changed script is then
// still saved as examination mode begins).
PyEditText editor_text{};
// Set while a script is being edited, and null again once the loop has passed its leave label. The
// pending functions and pyapp_editor_close take null to mean there is nothing to save.
PyEditText* open_text = nullptr;
// Must follow every change of the session's name, because the pending save and the save at closing
// write to this name.
std::string open_name;

// Shows an error box just for a script that does not fit; another read failure returns false
// without a message. When pyedit_load refuses the bytes, the text is left as an empty script, so a
// caller must not go on editing after false.
bool load(const std::string& name, PyEditText* text) {
    busy_show_first_frame();
    std::string bytes;
    const int32_t read = pyport_script_read(name, &bytes);
    // A script larger than the text a buffer of 300 lines can hold does not fit either.
    if (read != PYPORT_STORAGE_OK && read != PYPORT_STORAGE_TOO_BIG) return false;
    if (read == PYPORT_STORAGE_TOO_BIG || !pyedit_load(bytes, text)) {
        (void)err_raise(CALC_ERR_DATA_SIZE);
        return false;
    }
    return true;
}

enum : int32_t {
    MSG_YES_F1 = 3,
    MSG_NO_F6 = 4,
    MSG_SAVE_FILE = 691,
    MSG_BLANK_LINE = 692,
    MSG_CANCEL_AC = 693,
};

// Saves when the user says so; false when the editor is to stay.
bool ask_and_save(const std::string& name, PyEditText* text) {
    // An unchanged text goes through without a question. Answering no also returns true, but
    // leaves the modified mark set and the storage as it was.
    if (!text->modified) return true;
    const int32_t answer = pyapp_save_question(true);
    if (answer == KEY_CTRL_AC) return false;
    if (answer == KEY_CTRL_EXE) {
        // The save is asked to report a cancel, so a failed write keeps the user in the editor
        // with the changes intact.
        if (pyapp_save_script(name, *text, true, false) != KEY_CTRL_EXE) return false;
        text->modified = false;
    }
    return true;
}

}  // namespace

// Also called outside the loop, by pyapp_editor_close. Dropping the cancel line makes the frame 24
// pixels shorter, 129 instead of 153 for its lower edge, which matches four lines instead of five.
int32_t pyapp_save_question(bool with_cancel) {
    text_cursor_hide();
    // If the popup cannot be opened the answer is KEY_CTRL_AC even without cancel. ask_and_save
    // then stays in the editor, while pyapp_editor_close, which saves on KEY_CTRL_EXE alone, goes
    // on without saving.
    if (popup_push(27, 9, 357, with_cancel ? 153 : 129) == 0) return KEY_CTRL_AC;
    popup_frame_draw(27, 9, 357, with_cancel ? 153 : 129);
    const int32_t lines[] = {MSG_SAVE_FILE, MSG_BLANK_LINE, MSG_YES_F1, MSG_NO_F6, MSG_CANCEL_AC};
    for (int32_t i = 0; i < (with_cancel ? 5 : 4); ++i) {
        // Inside the frame: 8 pixels below its top, one text row per line.
        (void)text_draw_msg(-1, lines[i], 36, 17 + TEXT_CELL_HEIGHT * i, 0, COLOR_BLACK);
    }
    // Without cancel both flags are false, so EXIT, QUIT and AC are waited past and the user has
    // to choose F1 or F6.
    const int32_t answer = pyapp_yes_no_keys(with_cancel, with_cancel);
    (void)popup_close();
    return answer;
}

std::string pyapp_editor_status(const std::string& name, const PyEditText& text) {
    // A name without a dot yields the whole name as stem and an empty rest, since find then
    // answers npos and substr stops at the end.
    std::string stem = name.substr(0, name.find('.'));
    const std::string rest = name.substr(stem.size());
    // Keeps the extension visible for long names: "longscript.py" becomes "longscr~.py". With its
    // leading space that is 12 characters, padded to 14 below so that the line numbers keep their
    // place.
    if (stem.size() > 8) stem = stem.substr(0, 7) + "~";
    char numbers[16];
    std::snprintf(numbers, sizeof numbers, "%03d/%03d", text.line,
                  static_cast<int>(text.lines.size()));
    std::string label = " " + stem + rest;
    if (label.size() < 14) label.resize(14, ' ');
    // The marks of horizontal scrolling: text to the left of the view, text beyond its right.
    size_t widest = 0;
    // Measures all the lines, not just those in view, so the right-hand mark can appear while the
    // visible lines are short.
    for (const std::string& l : text.lines) widest = std::max(widest, l.size());
    std::string marks;
    if (text.first_column != 1) marks += "\xE6\x9A";
    // With first_column 1 the mark appears once the longest line has 21 characters, that is, when
    // something lies beyond the twentieth column of the view.
    if (widest > static_cast<size_t>(text.first_column + 19)) marks += "\xE6\x9B";
    return label + "  " + numbers + (marks.empty() ? "" : " " + marks);
}

namespace {

// The bytes of the script as it stands now (0 when there is none).
uint32_t existing_size(const std::string& name) {
    // A script that cannot be opened counts as 0 bytes, which suits a new name: nothing is given
    // back when it is written.
    const int32_t handle = pyport_file_open(PYPORT_OPEN_READ, name.c_str());
    if (handle < 0) return 0;
    const int32_t size = pyport_file_size(handle);
    (void)pyport_file_close(handle);
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

}  // namespace

// Leaves the modified mark alone and takes the text as const, so the caller decides what a
// successful write means for its own state.
int32_t pyapp_save_text(const std::string& name, const PyEditText& text) {
    const std::string bytes = pyedit_bytes(text);
    const bool items = pyport_items_in_use();
    const CalcErrorCode full = items ? CALC_ERR_MEMORY : CALC_ERR_STORAGE_FULL;
    // The room: the free room and what the old script gives back (an item takes its name's
    // entry and a word boundary more).
    uint64_t needed = bytes.size();
    // Adds 24 bytes and rounds up to a multiple of 4: a text of 10 bytes gives 37, masked to 36,
    // which is 12 + 24.
    if (items) needed = (needed + 27) & ~uint64_t{3};
    // Added in 64 bits so that free space plus the old size cannot wrap round. The old script
    // counts as room because the new one replaces it.
    const uint64_t available = uint64_t{pyport_file_free_space()} + existing_size(name);
    // Refusing before the write starts leaves the stored script untouched, and the busy sign does
    // not appear for a save that cannot succeed.
    if (available < needed) return full;
    busy_show_first_frame();
    const int32_t written = pyport_script_write(name, bytes);
    if (written == PYPORT_STORAGE_OK) return 0;
    // Any failure other than protection is reported as lack of room, with the code that fits the
    // kind of storage in use.
    return written == PYPORT_STORAGE_PROTECTED ? CALC_ERR_PROTECTED : full;
}

int32_t pyapp_save_script(const std::string& name, const PyEditText& text, bool may_cancel,
                          bool silent) {
    const int32_t error = pyapp_save_text(name, text);
    // The caller clears the modified mark after this answer; nothing is cleared here, so a caller
    // that forgets would ask about saving again.
    if (error == 0) return KEY_CTRL_EXE;
    if (silent) {
        // Nothing shown: the caller tells the user what follows.
    } else if (error == CALC_ERR_PROTECTED) {
        // The error-code table has no lines for this code: its box is the file screens' popup
        // of the same four lines ("Data is protected", "Press:[EXIT]").
        memmgr_message_popup(MEMMGR_MSG_PROTECTED_1, MEMMGR_MSG_PROTECTED_2, MEMMGR_MSG_PROTECTED_3,
                             MEMMGR_MSG_PRESS_EXIT);
    } else {
        (void)err_raise(error);
    }
    return may_cancel ? KEY_CTRL_AC : KEY_CTRL_EXIT;
}

int pyapp_pending_script() {
    return open_text != nullptr && open_text->modified ? 1 : 0;
}

int32_t pyapp_pending_save() {
    // With no script open there is nothing to lose, so this counts as a successful save. An open
    // script is written whether or not it is marked as changed; pyapp_pending_script is the test
    // for that.
    if (open_text == nullptr) return KEY_CTRL_EXE;
    return pyapp_save_script(open_name, *open_text, false, true);
}

void pyapp_pending_clear() {
    if (open_text != nullptr) open_text->modified = false;
}

void pyapp_editor_close() {
    // Covers the case where the application was left without the loop reaching its end, so
    // open_text is still set. The save has to come before the pointer and name are dropped, and a
    // failed save does not stop the closing.
    if (open_text != nullptr && !open_name.empty() && open_text->modified &&
        pyapp_save_question(false) == KEY_CTRL_EXE) {
        (void)pyapp_save_script(open_name, *open_text, false, false);
    }
    open_text = nullptr;
    open_name.clear();
}

namespace {

// The editor's state between keys.
struct EditorSession {
    // A copy that Save As replaces, together with open_name.
    std::string name;
    PyEditText* text;
    std::string search;  // the word found last; empty while none is set
    Selection sel;
};

// Clears the word and takes its menu away together, so that the "search again" key does not
// outlive the word it needs.
void clear_search(EditorSession* e) {
    if (e->search.empty()) return;
    e->search.clear();
    // Pops just when the search menu is the current one; otherwise some other menu would be closed
    // by mistake.
    if (fkey_current_menu() == kSearchMenu) (void)fkey_pop_menu();
}

// The value 1 means overwrite here, although the field is called insert_mode.
bool overwriting() {
    return system_state.insert_mode == 1;
}

// Typed text by the insert mode.
void type_text(PyEditText* text, const std::string& before, const std::string& after) {
    // The results are dropped on purpose of simplicity for the caller: insertion into a full line
    // changes nothing, while overwriting cuts the typed text to what fits.
    if (overwriting()) {
        (void)pyedit_overwrite(text, before, after);
    } else {
        (void)pyedit_insert(text, before, after);
    }
}

// Search: the dialog until the word is found from the start, or the dialog is left.
void search(EditorSession* e) {
    std::string word = e->search;
    e->search.clear();
    for (;;) {
        if (pyapp_search_dialog(&word) != KEY_CTRL_EXE) break;
        if (pyedit_find(e->text, word, 1, 0)) {
            e->search = word;
            fkey_push_menu(kSearchMenu);
            break;
        }
        (void)err_raise(CALC_ERR_NOT_FOUND);
    }
    // Needed on both ways out, since the dialog has used the screen and draw() repaints just the
    // text rows.
    disp_fill_content(COLOR_WHITE);
}

// The next match behind the cursor; none clears the word.
void search_again(EditorSession* e) {
    PyEditText* t = e->text;
    // The column minus 1 is the index right behind the last match, so matches do not overlap.
    // There is no wrap to the top: without a further match the word and its menu go, and no error
    // is shown.
    if (!pyedit_find(t, e->search, t->line, t->column - 1)) clear_search(e);
}

// The keys of the CLIP mode: arrows move the selection's end, COPY and CUT store it, DEL
// deletes it. Answers true when the key was one of them.
bool clip_key(EditorSession* e, KeyCode k) {
    PyEditText* t = e->text;
    const bool arrow = k == KEY_CTRL_CLIP_UP || k == KEY_CTRL_CLIP_DOWN ||
                       k == KEY_CTRL_CLIP_LEFT || k == KEY_CTRL_CLIP_RIGHT;
    if (arrow) {
        // The anchor is taken before the move, so the character stepped over first belongs to the
        // selection.
        if (!e->sel.on) e->sel = Selection{true, t->line, t->column};
        pyedit_move(t,
                    k == KEY_CTRL_CLIP_UP     ? -1
                    : k == KEY_CTRL_CLIP_DOWN ? 1
                                              : 0,
                    k == KEY_CTRL_CLIP_LEFT    ? -1
                    : k == KEY_CTRL_CLIP_RIGHT ? 1
                                               : 0);
        return true;
    }
    if (!e->sel.on) return false;
    // These two codes accompany selecting and are swallowed, so that they do not end the selection
    // below.
    if (k == KEY_CTRL_SELECTING || k == KEY_CTRL_STATE_CHANGE) return true;
    // Copied first because the selection is switched off before the key is judged; whatever key
    // arrives, the CLIP mode ends here.
    const Selection sel = e->sel;
    e->sel.on = false;
    if (k == KEY_CTRL_COPY || k == KEY_CTRL_CUT) {
        const std::string copied = pyedit_range_text(*t, sel.line, sel.column, t->line, t->column);
        // Cutting deletes the text only after the clipboard has accepted it. If storing fails, the
        // error box is raised and the script stays unchanged.
        if (item_clip_store(reinterpret_cast<const uint8_t*>(copied.c_str()),
                            static_cast<uint32_t>(copied.size()), CLIP_FORM_LINEAR) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
        } else if (k == KEY_CTRL_CUT) {
            pyedit_delete_range(t, sel.line, sel.column, t->line, t->column);
        }
    } else if (k == KEY_CTRL_DEL) {
        pyedit_delete_range(t, sel.line, sel.column, t->line, t->column);
    } else {
        return false;  // the key leaves the CLIP mode and acts as usual
    }
    // Typing goes on in lower case, as on entry.
    const uint8_t state = system_state.shift_state;
    if (state == KEY_STATE_CLIP || state == KEY_STATE_NONE) {
        (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER_LOCK);
    }
    fkey_back_to_level_root();
    return true;
}

}  // namespace

int32_t pyapp_editor_loop(const std::string& name) {
    // Cleared before loading, because load() fills the shared editor_text. Otherwise a pending
    // save could pair the old name with the new script's text.
    open_text = nullptr;
    PyEditText& text = editor_text;
    if (!load(name, &text)) return KEY_CTRL_EXIT;
    EditorSession e{name, &text, std::string(), Selection{}};
    open_name = name;
    open_text = &text;
    // Set up before menus 0 to 9 are registered, and given back at the end, so the caller finds
    // its own menus again.
    FkeyScreenKeep screen_keep(0, 9);
    for (int32_t id = 0; id < 10; ++id) fkey_register_menu(id, &kMenus[id]);
    fkey_open_level(0);
    // Has to be read before the lower-case lock is set a few lines below; it is put back after the
    // loop.
    const uint8_t saved_state = system_state.shift_state;
    key_mask = static_cast<KeyMask>(key_mask | KEY_MASK_CATALOG | KEY_MASK_OPTN | KEY_MASK_VARS |
                                    KEY_MASK_PRGM);
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER_LOCK);
    disp_fill_content(COLOR_WHITE);
    int32_t result = KEY_CTRL_EXIT;
    for (;;) {
        draw(e.name, text, e.sel);
        fkey_draw_bar();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        // The selection gets control keys first. A true answer skips the rest of the pass, and the
        // next pass redraws the selection.
        if (kind == 0 && clip_key(&e, k)) continue;
        // Character keys never reach clip_key, so a selection still on is dropped here; typing
        // does not replace the selected text.
        e.sel.on = false;
        if (kind == 0 && k == KEY_CTRL_SELECTING) continue;
        // Has to be tested before clear_search, which would empty the word this key needs. The
        // keys that get past this point end the search.
        if (kind == 0 && k == CMD_SEARCH_AGAIN && !e.search.empty()) {
            search_again(&e);
            continue;
        }
        clear_search(&e);
        std::string before;
        std::string after;
        if (kind == 1) {
            // This return as a character breaks the line without indentation, whereas the EXE key
            // below indents.
            if (k == 13) {
                (void)pyedit_new_line(&text, false);
            } else if (pyapp_key_to_text(k, &before, &after)) {
                type_text(&text, before, after);
            }
            continue;
        }
        // Key codes and menu commands share this switch, so a new command must differ from the
        // KEY_CTRL values and from 10 to 15, which the default case takes as templates.
        switch (k) {
            case KEY_CTRL_EXE:
                (void)pyedit_new_line(&text, true);
                break;
            case KEY_CTRL_UP:
                pyedit_move(&text, -1, 0);
                break;
            case KEY_CTRL_DOWN:
                pyedit_move(&text, 1, 0);
                break;
            case KEY_CTRL_LEFT:
                pyedit_move(&text, 0, -1);
                break;
            case KEY_CTRL_RIGHT:
                pyedit_move(&text, 0, 1);
                break;
            case KEY_CTRL_DEL:
                // Overwrite mode deletes the character under the cursor.
                if (overwriting()) {
                    const int32_t line = text.line;
                    const int32_t column = text.column;
                    pyedit_move(&text, 0, 1);
                    // Stepping right and then deleting backwards removes the character under the
                    // cursor: in "abc" at column 2 the cursor goes to 3, "b" is erased and the
                    // cursor is back at 2. If the step did not move, this is the end of the text
                    // and there is nothing to delete.
                    if (text.line == line && text.column == column) break;
                }
                pyedit_delete(&text);
                break;
            case KEY_CTRL_PASTE: {
                const uint8_t* clip = item_clip_text();
                if (clip != nullptr) {
                    (void)pyedit_paste(&text, std::string(reinterpret_cast<const char*>(clip),
                                                          item_clip_text_length()));
                }
                break;
            }
            case KEY_CTRL_CATALOG: {
                if (pyapp_catalog(&before, &after, true) == 1) {
                    // A carriage return or backspace in the entry marks it as a template to be
                    // typed step by step. Plain entries are inserted, even in overwrite mode.
                    if (after.find_first_of("\r\b") == std::string::npos) {
                        (void)pyedit_insert(&text, before, after);
                    } else {
                        // A template: typed as the block templates are.
                        (void)pyedit_insert_template(&text, before, after,
                                                     pyapp_catalog_lines(after));
                    }
                }
                disp_fill_content(COLOR_WHITE);
                break;
            }
            case CMD_CHAR: {
                const uint16_t c = catalog_char_select(CATALOG_CHAR_PYTHON);
                if (pyapp_key_to_text(c, &before, &after)) type_text(&text, before, after);
                disp_fill_content(COLOR_WHITE);
                break;
            }
            case CMD_CASE:
                pyapp_toggle_case();
                break;
            case CMD_SEARCH:
                search(&e);
                break;
            case CMD_TOP:
            case CMD_BOTTOM:
            case CMD_LINE: {
                const int32_t n = k == CMD_TOP      ? 1
                                  : k == CMD_BOTTOM ? static_cast<int32_t>(text.lines.size())
                                                    : pyapp_jump_to_line();
                // The popup answers -1 when it is left, and the cursor then stays. A typed 0 or a
                // number past the end is brought into range by pyedit_go_to_line.
                if (n >= 0) pyedit_go_to_line(&text, n);
                // The jump menu closes, as the file menu does after a save.
                fkey_reset_level_to_base();
                break;
            }
            case KEY_CTRL_XTT:
                type_text(&text, "x", "");
                break;
            case CMD_NOT_EQUAL:
                type_text(&text, "!=", "");
                break;
            case CMD_PARENTHESES:
                type_text(&text, "(", ")");
                break;
            case CMD_BRACKETS:
                type_text(&text, "[", "]");
                break;
            case CMD_SAVE:
                // An unchanged script is not written again, but the check for free space below
                // runs either way.
                if (text.modified && pyapp_save_script(e.name, text, true, false) == KEY_CTRL_EXE) {
                    text.modified = false;
                }
                (void)pyapp_space_check(PYAPP_SPACE_AFTER_SAVE);
                fkey_reset_level_to_base();
                break;
            case CMD_SAVE_AS: {
                std::string other;
                if (pyapp_save_as_dialog(&other) == KEY_CTRL_EXE &&
                    pyapp_save_script(other, text, true, false) == KEY_CTRL_EXE) {
                    // The editor goes on with the new name from here, and both copies change
                    // together. If the dialog or the write fails, the old name and the modified
                    // mark remain.
                    e.name = other;
                    open_name = other;
                    text.modified = false;
                    (void)pyapp_space_check(PYAPP_SPACE_AFTER_SAVE);
                }
                fkey_reset_level_to_base();
                (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER_LOCK);
                disp_fill_content(COLOR_WHITE);
                break;
            }
            case CMD_RUN: {
                // The shell is given the name and not the text, so changes have to be in storage
                // before it starts.
                if (!ask_and_save(e.name, &text)) break;
                text_cursor_hide();
                const int shell = pyport_run_shell(e.name.c_str());
                if (shell == -1) {
                    result = KEY_CTRL_QUIT;
                    goto leave;
                }
                if (!load(e.name, &text)) goto leave;
                (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER_LOCK);
                disp_fill_content(COLOR_WHITE);
                break;
            }
            case KEY_CTRL_EXIT:
            case KEY_CTRL_QUIT:
                if (!ask_and_save(e.name, &text)) break;
                result = k == KEY_CTRL_QUIT ? KEY_CTRL_QUIT : KEY_CTRL_EXIT;
                goto leave;
            default:
                // These are the codes of the block templates in menu 5; other unknown keys do
                // nothing.
                if (k >= 10 && k <= 15) (void)pyedit_template(&text, k);
                break;
        }
    }
leave:
    // From here on the pending functions see no open script, so nothing is offered for saving a
    // second time.
    open_text = nullptr;
    text_cursor_hide();
    fkey_close_level();
    screen_keep.give_back();  // before the caller's shift state and status text
    (void)status_set_shift_state(saved_state);
    status_clear_text(1);
    disp_fill_content(COLOR_WHITE);
    return result;
}
