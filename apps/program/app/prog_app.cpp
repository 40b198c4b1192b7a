// The Program application's entry and its list screen (see prog_app.h).
#include "apps/program/app/prog_app.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "apps/program/app/prog_editor.h"
#include "apps/program/app/prog_textconv.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/key_codes.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/linedoc/linedoc_item.h"
#include "eval/eval_hooks.h"
#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t MSG_PROGRAM_LIST = 241;
constexpr int32_t MSG_PROGRAM_NAME = 243;
constexpr int32_t MSG_NO_PROGRAMS = 242;
constexpr int32_t MSG_PYTHON = 3136;
constexpr int32_t MSG_NO_DATA = 673;
constexpr int32_t MSG_DELETE_WORD = 3134;
constexpr int32_t MSG_PYTHON_FILE = 3135;
constexpr int32_t MSG_DELETE_PROGRAM = 249;
constexpr int32_t MSG_DELETE = 251;
constexpr int32_t MSG_ALL_PROGRAMS = 252;
constexpr int32_t MSG_YES = 3;
constexpr int32_t MSG_NO = 4;
constexpr int32_t KEY_DELETE = 56;
constexpr int LIST_ROWS = 6;
constexpr int32_t LIST_ROW_HEIGHT = 24;
// Seven rows of 24 pixels, the title row and the six list rows. It is written out as a number, so
// a change of LIST_ROWS or LIST_ROW_HEIGHT has to be carried over here by hand.
constexpr int16_t LIST_AREA_HEIGHT = 168;
constexpr uint32_t NEW_PROGRAM_ROOM = 32;
// Stack room a new program's name screen and editor need on the application's stack area.
constexpr int NEW_PROGRAM_STACK_ROOM = 100;
// The status indicators of the list: the leading icon and the SHIFT/ALPHA icon.
constexpr uint32_t LIST_STATUS_ITEMS = STATUS_LEADING_ICON | STATUS_SHIFT_ICON;
// Columns of the name screen of a protected program: the closing bracket and the BASE sign.
constexpr int NAME_SCREEN_BASE_COLUMN = 11;
constexpr KeyMask KEY_MASK_LIST = 0xF7;
// A two-byte character, put into a byte string high byte first: 0xE5, then 0xB5. 0xE5 is among the
// lead bytes that the name routines count together with the byte after it as one character.
constexpr uint16_t CHAR_BASEN_SIGN = 0xE5B5;

constexpr FkeyMenuItem command(int16_t label, int32_t code) {
    return {label, FKEY_KIND_CONTROL, code};
}
// The id is the slot number under which the target page is registered, not an index into the bar.
// The numbers used in these tables must therefore agree with register_menus.
constexpr FkeyMenuItem page(int32_t id) {
    return {6, FKEY_KIND_NEXT_PAGE, id};
}

constexpr FkeyMenu FULL_BAR = {{command(388, PROG_CMD_EXE), command(389, PROG_CMD_EDIT),
                                command(390, PROG_CMD_NEW), command(56, PROG_CMD_DELETE),
                                command(260, PROG_CMD_DELETE_ALL), page(1)}};
// The empty items hold their places, so NEW sits on F3 here just as in FULL_BAR. Page 4 is
// EMPTY_PAGE_TWO, which offers only LOAD, the one command of the second page that needs no
// selected program. Its page(0) leads back to whichever bar is in slot 0 at that moment.
constexpr FkeyMenu EMPTY_BAR = {{{}, {}, command(390, PROG_CMD_NEW), {}, {}, page(4)}};
constexpr FkeyMenu PAGE_TWO = {{command(391, PROG_CMD_SEARCH), command(392, PROG_CMD_RENAME),
                                command(946, PROG_CMD_SAVE_AS), command(951, PROG_CMD_LOAD),
                                command(1235, PROG_CMD_PASSWORD), page(0)}};
// Opens slot 5, the two-symbol menu without the double quote. SYMBOL_OPENER_THREE opens slot 3,
// which has it. The pairs cross over, so renumbering one slot means changing its opener as well.
constexpr FkeyMenu SYMBOL_OPENER = {{{}, {}, {}, {}, {}, {397, FKEY_KIND_OPEN_MENU, 5}}};
constexpr FkeyMenu SYMBOLS_THREE = {
    {{398, FKEY_KIND_CHAR, 0x27}, {399, FKEY_KIND_CHAR, 0x22}, {400, FKEY_KIND_CHAR, 0x7E}}};
constexpr FkeyMenu EMPTY_PAGE_TWO = {{{}, {}, {}, command(951, PROG_CMD_LOAD), {}, page(0)}};
constexpr FkeyMenu SYMBOLS_TWO = {{{398, FKEY_KIND_CHAR, 0x27}, {400, FKEY_KIND_CHAR, 0x7E}}};
constexpr FkeyMenu SYMBOL_OPENER_THREE = {{{}, {}, {}, {}, {}, {397, FKEY_KIND_OPEN_MENU, 3}}};

// The script list's menus (the Python application's list in examination mode).
constexpr FkeyMenu SCRIPT_BAR = {{command(404, PROG_SCRIPT_RUN), command(945, PROG_SCRIPT_OPEN),
                                  command(390, PROG_SCRIPT_NEW), command(1380, PROG_SCRIPT_SHELL),
                                  command(56, PROG_SCRIPT_DELETE),
                                  command(391, PROG_SCRIPT_SEARCH)}};
constexpr FkeyMenu SCRIPT_EMPTY_BAR = {
    {{}, {}, command(390, PROG_SCRIPT_NEW), command(1380, PROG_SCRIPT_SHELL), {}, {}}};
constexpr FkeyMenu SCRIPT_SYMBOLS = {{{398, FKEY_KIND_CHAR, 0x27}, {400, FKEY_KIND_CHAR, 0x7E}}};
// Whether the list being drawn shows scripts (their rows have a plain document icon).
bool drawing_scripts = false;

// Slot 0 depends on whether a program is selected, so this has to run again whenever the window
// may have changed between empty and filled. Otherwise the bar would go on offering commands for a
// selection that is gone, or hide them from a new one.
void register_bar(const ProgramListWindow& window) {
    fkey_register_menu(0, window.current != nullptr ? &FULL_BAR : &EMPTY_BAR);
}

void register_menus() {
    fkey_register_menu(1, &PAGE_TWO);
    fkey_register_menu(2, &SYMBOL_OPENER);
    fkey_register_menu(3, &SYMBOLS_THREE);
    fkey_register_menu(4, &EMPTY_PAGE_TWO);
    fkey_register_menu(5, &SYMBOLS_TWO);
    fkey_register_menu(6, &SYMBOL_OPENER_THREE);
}

// Fills the window from the first item onwards and selects it. For an empty store the head is
// null, so current and top become null too, and that is how the rest of the code recognises an
// empty list.
void load_first(ProgramListWindow* window, int source = PROG_SOURCE_PROGRAMS) {
    prog_list_fill(nullptr, window, 1, source);
    window->current = window->top = window->head;
    window->row = 1;
}

// Counts the nodes the window holds, which can be fewer than the items in storage; prog_item_count
// gives the stored number.
int count_nodes(const ProgramListWindow& window) {
    int n = 0;
    for (const ProgramListNode* p = window.head; p != nullptr; p = p->next) ++n;
    return n;
}

// A small document with a calculator on it: the row icon, drawn in content coordinates.
void draw_icon(int32_t y) {
    disp_fill_content_clipped(20, y + 3, 33, y + 20, COLOR_BLUE);
    disp_fill_content_clipped(22, y + 5, 31, y + 18, COLOR_WHITE);
    disp_fill_content_clipped(23, y + 6, 30, y + 9, COLOR_CYAN);
    // Nine key dots, each two pixels wide and one high: columns start at x 23, 26 and 29, rows lie
    // at y + 11, y + 13 and y + 15. All of it stays inside the 24 pixels of one list row.
    for (int32_t r = 0; r < 3; ++r) {
        for (int32_t c = 0; c < 3; ++c) {
            disp_fill_content_clipped(23 + 3 * c, y + 11 + 2 * r, 24 + 3 * c, y + 11 + 2 * r,
                                      COLOR_BLACK);
        }
    }
}

// A plain document: the row icon of a script.
void draw_document_icon(int32_t y) {
    disp_fill_content_clipped(21, y + 3, 32, y + 20, COLOR_BLUE);
    disp_fill_content_clipped(23, y + 5, 30, y + 18, COLOR_WHITE);
    for (int32_t r = 0; r < 4; ++r) {
        disp_fill_content_clipped(24, y + 7 + 3 * r, 29, y + 7 + 3 * r, COLOR_BLACK);
    }
}

// A missing next node is taken for the end of the list and wraps to the first item, so the held
// chain must reach beyond the selection unless that is the last item. prog_list_scroll is called
// after each move of the top for this. From row 6, one step down leaves the row at 6 and moves the
// top from the first node to the second.
void move_down(ProgramListWindow* window, int source = PROG_SOURCE_PROGRAMS) {
    if (window->current == nullptr) return;
    if (window->current->next == nullptr) {
        load_first(window, source);
        return;
    }
    window->current = window->current->next;
    if (++window->row > LIST_ROWS) {
        window->row = LIST_ROWS;
        window->top = window->top->next;
        prog_list_scroll(window, source);
    }
}

// The mirror of move_down, with a wrap from the first item to the last. While the selection is in
// view, current lies row - 1 nodes below top, so both must move together when the row would fall
// below 1.
void move_up(ProgramListWindow* window, int source = PROG_SOURCE_PROGRAMS) {
    if (window->current == nullptr) return;
    if (window->current->previous == nullptr) {
        // From the first program to the last.
        prog_list_fill(nullptr, window, -1, source);
        window->extend = 0;
        // The backward fill leaves the last item selected. With at most six nodes held, all fit:
        // four nodes give row 4 with the head on top. With more, the last item is placed alone on
        // the first row.
        const int held = count_nodes(*window);
        if (held <= LIST_ROWS) {
            window->row = held;
            window->top = window->head;
        } else {
            window->row = 1;
            window->top = window->current;
        }
        return;
    }
    window->current = window->current->previous;
    if (--window->row < 1) {
        window->row = 1;
        window->top = window->top->previous;
        prog_list_scroll(window, source);
        // The top has reached the start of the held chain, so the window is filled again forwards
        // from that item. Its name is copied out first because keep points into the very window
        // the fill rewrites; afterwards the selection is taken from the new top, as the old node
        // pointers no longer count.
        if (window->top->previous == nullptr) {
            const ProgramListNode* keep = window->top;
            char name[9];
            std::memcpy(name, keep->name, sizeof name);
            prog_list_fill(name, window, 1, source);
            window->current = window->top;
        }
    }
}

// Unlinks and frees the current node after its program was deleted.
void drop_current(ProgramListWindow* window) {
    ProgramListNode* node = window->current;
    ProgramListNode* previous = node->previous;
    ProgramListNode* next = node->next;
    if (previous != nullptr) previous->next = next;
    if (next != nullptr) next->previous = previous;
    if (window->head == node) window->head = next;
    ProgramListNode* chosen = next != nullptr ? next : previous;
    if (next == nullptr && previous != nullptr && window->row > 1) --window->row;
    if (window->top == node) window->top = chosen;
    window->current = chosen;
    heap_free(node);
}

// DEL-ALL: every program without a password; the protected ones stay.
void prog_delete_unprotected() {
    // Each pass deletes one program and then searches from the beginning, since a deletion removes
    // the very item the walk stands on. With A, a protected B and C, the first pass deletes A, the
    // second steps over B and deletes C, and the third finds no victim and returns.
    for (;;) {
        char victim[9] = {};
        if (mcs_find_first_by_kind(MCS_KIND_PROGRAM, nullptr, 1) != MCS_OK) return;
        do {
            char name[9] = {};
            uint32_t size = 0;
            uint32_t data = 0;
            if (mcs_current_name(name) != MCS_OK || mcs_current_data(size, data) != MCS_OK) {
                return;
            }
            bool locked = false;
            // The password occupies the first bytes of the item's data, and one byte other than
            // zero makes the program protected. The size test keeps the loop from reading password
            // bytes out of an item shorter than an empty program; such an item counts as
            // unprotected.
            for (int i = 0; i < PROG_PASSWORD_BYTES && size >= PROG_ITEM_EMPTY_SIZE; ++i) {
                locked = locked || mcs_at(data)[i] != 0;
            }
            if (!locked) {
                std::memcpy(victim, name, sizeof victim);
                break;
            }
        } while (mcs_step_current(1) == MCS_OK);
        if (victim[0] == 0) return;
        prog_item_delete(victim);
    }
}

// A protected program is run, edited or deleted only after its password: "Program Name", the
// name in brackets, then "Password?". True when it may go on; QUIT reloads the list.
bool password_granted(ProgramListWindow* window) {
    // An empty window gives false, so callers may use window->current without a test of their own
    // once this has returned true. An unprotected program passes without the screen being touched.
    const ProgramListNode* node = window->current;
    if (node == nullptr) return false;
    if (!prog_node_protected(*node)) return true;
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg_font(MSG_PROGRAM_NAME, 0, 0, COLOR_BLACK);
    // Room for eight characters of two bytes each and the terminator. On the name screen the
    // opening bracket takes column 0 and the name columns 1 to 8, which is why the closing bracket
    // can stand fixed at column 9 however short the name is.
    uint8_t shown[2 * 8 + 1] = {};
    prog_name_to_display(node->name, shown);
    uint8_t row[2 * 8 + 4] = "[";
    std::strcat(reinterpret_cast<char*>(row), reinterpret_cast<const char*>(shown));
    (void)text_locate(0, 1);
    text_print_black(row);
    (void)text_locate(9, 1);
    text_print_black(reinterpret_cast<const uint8_t*>("]"));
    if (node->mode == PROG_MODE_BASE) {
        const uint8_t sign[3] = {static_cast<uint8_t>(CHAR_BASEN_SIGN >> 8),
                                 static_cast<uint8_t>(CHAR_BASEN_SIGN & 0xFF), 0};
        (void)text_locate(NAME_SCREEN_BASE_COLUMN, 1);
        text_print_black(sign);
    }
    uint8_t password[12] = {};
    const int32_t answer = prog_password_input(password, node, 0);
    std::memset(password, 0, sizeof password);
    if (answer == KEY_CTRL_QUIT) load_first(window);
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    return answer == 0;
}

}  // namespace

// Turns a stored name into display text. One stored byte may expand to several characters, so the
// limit of eight is counted in characters and not in bytes; a two-byte character counts once. The
// buffer needs 17 bytes, and a name of eight bytes may come without a terminator.
void prog_name_to_display(const char* name, uint8_t* out) {
    out[0] = 0;
    int characters = 0;
    size_t o = 0;
    for (int i = 0; i < 8 && name[i] != 0 && characters < 8; ++i) {
        uint8_t text[TOKEN_TEXT_BUFFER] = {};
        tok_text(text, static_cast<uint8_t>(name[i]));
        for (const uint8_t* p = text; *p != 0 && characters < 8;) {
            const size_t n =
                (*p == 0xE5 || *p == 0xE6 || *p == 0xE7 || *p == 0x7F || *p == 0xF7 || *p == 0xF9)
                    ? 2
                    : 1;
            std::memcpy(out + o, p, n);
            o += n;
            p += n;
            ++characters;
        }
    }
    out[o] = 0;
}

// Builds a row of 21 fixed columns: two for the icon, nine for the name, a blank, the password
// star, the BASE sign, the colon and six for the size. Every cell without content gets a blank, so
// the colon stands in column 14 on each row.
void prog_list_row_text(const ProgramListNode* node, int line, int selected) {
    uint8_t row[49];
    size_t o = 0;
    row[o++] = ' ';
    row[o++] = ' ';
    // Nine cells of the name, each byte's display text or a blank.
    for (int i = 0; i < 9; ++i) {
        uint8_t text[TOKEN_TEXT_BUFFER] = {};
        if (i < 8 && node->name[i] != 0) tok_text(text, static_cast<uint8_t>(node->name[i]));
        if (text[0] == 0 || text[0] == ' ') {
            row[o++] = ' ';
            continue;
        }
        // Only the first character of the byte's text is taken, unlike in prog_name_to_display,
        // which takes them all. One stored byte thus fills exactly one cell and cannot push the
        // later columns to the right.
        const size_t n = (text[0] == 0xE5 || text[0] == 0xE6 || text[0] == 0xE7 ||
                          text[0] == 0x7F || text[0] == 0xF7 || text[0] == 0xF9)
                             ? 2
                             : 1;
        std::memcpy(row + o, text, n);
        o += n;
    }
    row[o++] = ' ';
    row[o++] = prog_node_protected(*node) ? '*' : ' ';
    if (node->mode == PROG_MODE_BASE) {
        row[o++] = static_cast<uint8_t>(CHAR_BASEN_SIGN >> 8);
        row[o++] = static_cast<uint8_t>(CHAR_BASEN_SIGN & 0xFF);
    } else {
        row[o++] = ' ';
    }
    row[o++] = ':';
    char size[12];
    // The size shown is the item's size plus 20, rounded up to a multiple of 4: for 10 bytes, 10 +
    // 23 = 33, and clearing the two low bits gives 32. The width of six aligns the numbers on the
    // right.
    std::snprintf(size, sizeof size, "%6u", static_cast<unsigned>((node->size + 23) & ~3u));
    std::memcpy(row + o, size, 6);
    o += 6;
    row[o] = 0;
    (void)text_locate(0, line);
    if (selected != 0) {
        text_print_reverse(row, COLOR_BLACK);
    } else {
        text_print(row, COLOR_BLACK);
    }
    // The icon goes on after the text, because the row's two leading blanks cover the same pixels;
    // on the selected row the reversed blanks would paint over it.
    if (drawing_scripts) {
        draw_document_icon(24 * line);
    } else {
        draw_icon(24 * line);
    }
}

// The scroll bar over the whole list area (the title row and six rows of 24 pixels), counted in
// pixel rows. Past six items the range gains a row while the list's end is not at the bottom,
// so the thumb reaches the track's end only with the last item in view.
static void prog_list_scrollbar_draw(const ProgramListWindow* window, int source) {
    const int32_t count = static_cast<int32_t>(prog_item_count(source));
    // The position comes from the top item's place in storage and not from its place in the
    // window, which may hold only part of the list.
    const int32_t position =
        window->top != nullptr
            ? LIST_ROW_HEIGHT * static_cast<int32_t>(prog_entry_index(source, window->top->name))
            : 0;
    int32_t range = std::max(LIST_ROW_HEIGHT * count, 1);
    // Ten items with index 4 on top: position 96, range 240, and 240 - 96 = 144 is just enough for
    // the extra row, so the range becomes 264. Then 96 + 168 = 264, and the thumb ends exactly at
    // the track's end. The extra row makes up for the title row counted in the visible height.
    if (count > LIST_ROWS && range - position >= LIST_ROWS * LIST_ROW_HEIGHT) {
        range += LIST_ROW_HEIGHT;
    }
    ScrollBarRecord bar{};
    bar.first = 0;
    bar.last = range;
    bar.visible = LIST_AREA_HEIGHT;
    bar.position = position;
    bar.x = 378;
    bar.y = 0;
    bar.height = LIST_AREA_HEIGHT;
    bar.width = 6;
    (void)disp_scrollbar_draw(&bar);
}

// Also sets drawing_scripts, from which prog_list_row_text chooses the icon. A row drawn on its
// own therefore gets the icon of the list that was drawn last.
void prog_list_draw(ProgramListWindow* window, int32_t* row, int programs) {
    drawing_scripts = programs == 0;
    const int source = drawing_scripts ? PROG_SOURCE_SCRIPTS : PROG_SOURCE_PROGRAMS;
    // Every drawing asks for the list's status colours again: a screen opened from the list (a
    // run, RENAME, SETUP) asks for the default ones before it runs.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg_font(drawing_scripts ? MSG_PYTHON : MSG_PROGRAM_LIST, 0, 0, COLOR_BLUE);
    text_cursor_hide();
    if (window->top == nullptr) {
        (void)text_draw_msg_font(drawing_scripts ? MSG_NO_DATA : MSG_NO_PROGRAMS, 0, 72,
                                 COLOR_BLACK);
    } else {
        const ProgramListNode* node = window->top;
        for (int line = 1; line <= LIST_ROWS && node != nullptr; ++line, node = node->next) {
            const bool selected = node == window->current;
            // Both loops pass the address of the window's own row, so each redraw brings it back
            // in line with top and current before the next key. That is why a search or a rename
            // may simply set the row to 1. If the selection is not among the rows drawn, the row
            // keeps its value.
            if (selected && row != nullptr) *row = line;
            prog_list_row_text(node, line, selected ? 1 : 0);
        }
    }
    prog_list_scrollbar_draw(window, source);
    fkey_draw_bar();
}

// Returns KEY_CTRL_EXE for yes and KEY_CTRL_EXIT for no. Only F1 means yes: the EXE key itself is
// ignored and the question stays. QUIT is reported as EXIT, so the caller cannot tell the two
// apart.
int32_t prog_delete_confirm(int kind) {
    const int opened = popup_open(4);
    text_cursor_hide();
    (void)popup_print_msg(kind == 1 ? MSG_DELETE_PROGRAM : MSG_DELETE, 4, 1, 1);
    if (kind != 1) (void)popup_print_msg(MSG_ALL_PROGRAMS, 4, 1, 2);
    (void)popup_print_msg(MSG_YES, 4, 1, 3);
    (void)popup_print_msg(MSG_NO, 4, 1, 4);
    int32_t answer = 0;
    while (answer == 0) {
        KeyCode key = 0;
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_F1) answer = KEY_CTRL_EXE;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_F6 || key == KEY_CTRL_QUIT)
            answer = KEY_CTRL_EXIT;
    }
    // The popup is closed only if opening it succeeded; otherwise the close would be one too many.
    if (opened != 0) (void)popup_close();
    return answer;
}

void prog_list_rename(ProgramListWindow* window) {
    if (window->current == nullptr) return;
    char name[9];
    // The name is copied because the window goes into the same call, and the input must not depend
    // on a node that may be replaced meanwhile.
    std::memcpy(name, window->current->name, sizeof name);
    char renamed[9] = {};
    (void)prog_name_input(window, nullptr, 1, 1, name, renamed);
}

namespace {

void register_script_bar(const ProgramListWindow& window) {
    fkey_register_menu(0, window.current != nullptr ? &SCRIPT_BAR : &SCRIPT_EMPTY_BAR);
}

// The Python scripts of "@PYTHON": a command ends the list and hands the window over.
int32_t script_list_loop(ProgramListWindow* result) {
    static ProgramListWindow window;
    const FkeyScreenKeep screen_keep;
    const FkeyMenusKept menus_kept(0, 2);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    fkey_register_menu(2, &SCRIPT_SYMBOLS);
    key_mask = KEY_MASK_LIST;
    if (system_state.shift_state != KEY_STATE_ALPHA_LOCK) {
        (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    }
    std::memset(&window, 0, sizeof window);
    window.row = 1;
    disp_fill_content(COLOR_WHITE);
    text_cursor_hide();
    load_first(&window, PROG_SOURCE_SCRIPTS);
    register_script_bar(window);
    fkey_open_level(0);
    int32_t ended = 0;
    while (ended == 0) {
        status_clear_text(1);
        status_set_indicators(LIST_STATUS_ITEMS);
        prog_list_draw(&window, &window.row, 0);
        // Names are typed in lower case here.
        const uint8_t state = system_state.shift_state;
        // SHIFT is left alone so that it survives the redraw. Any other state that is not a lock
        // becomes the ALPHA lock here, and the tests below read the state afresh and turn that
        // into the lower-case lock.
        if (state != KEY_STATE_SHIFT && state != KEY_STATE_ALPHA_LOCK &&
            state != KEY_STATE_ALPHA_LOWER_LOCK) {
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
        }
        if (system_state.shift_state == KEY_STATE_ALPHA) {
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER);
        } else if (system_state.shift_state == KEY_STATE_ALPHA_LOCK) {
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER_LOCK);
        }
        KeyCode key = 0;
        if (key_wait_ex(&key, 0, nullptr, 0, 0) == 1) {
            // In examination mode capital letters do not move the selection; digits and small
            // letters do in both modes.
            const bool upper = key >= 'A' && key <= 'Z' && exam_state.load() != 1;
            const bool accepted = (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || upper;
            if (accepted && window.current != nullptr) {
                const char prefix[2] = {static_cast<char>(key), 0};
                if (prog_entry_index(PROG_SOURCE_SCRIPTS, prefix) <
                    prog_item_count(PROG_SOURCE_SCRIPTS)) {
                    (void)prog_list_find(&window, prefix, PROG_SOURCE_SCRIPTS);
                    window.row = 1;
                }
            }
            continue;
        }
        switch (key) {
            case KEY_CTRL_EXE:
            case PROG_SCRIPT_RUN:
            case PROG_SCRIPT_OPEN:
                // Running and opening need a selected script, while NEW and SHELL below end the
                // list even when it is empty. EXE is returned as its own code, so the caller has
                // to treat it alongside PROG_SCRIPT_RUN.
                if (window.current != nullptr) ended = key;
                break;
            case PROG_SCRIPT_NEW:
            case PROG_SCRIPT_SHELL:
                ended = key;
                break;
            case PROG_SCRIPT_DELETE:
            case PROG_CMD_DELETE:
            case KEY_CTRL_DEL:
                // The stored script goes first, while the node still holds its name; drop_current
                // then frees the node. In the opposite order the name would be read from freed
                // memory. The bar changes only when the last script has gone.
                if (window.current == nullptr) break;
                if (memmgr_confirm_yes_no(MSG_PYTHON_FILE, MSG_DELETE_WORD) ==
                    static_cast<unsigned>(MEMMGR_YES)) {
                    (void)mcs_delete_in_folder(FOLDER_PYTHON, window.current->name);
                    drop_current(&window);
                    if (window.current == nullptr) register_script_bar(window);
                }
                break;
            case PROG_SCRIPT_SEARCH:
                if (window.current == nullptr) break;
                (void)prog_search(&window, PROG_SOURCE_SCRIPTS);
                window.row = 1;
                break;
            case KEY_CTRL_UP:
                move_up(&window, PROG_SOURCE_SCRIPTS);
                break;
            case KEY_CTRL_DOWN:
                move_down(&window, PROG_SOURCE_SCRIPTS);
                break;
            default:
                break;
        }
    }
    *result = window;
    // The nodes now belong to the caller.
    std::memset(&window, 0, sizeof window);
    // Withdraws the request for the full-colour status bar before leaving, and the level opened
    // ahead of the loop is closed to match.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    fkey_close_level();
    return ended;
}

}  // namespace

// Only the script mode returns a key and fills the result. The program list below has no return in
// its loop: it carries out every command itself and goes back to drawing, so the result is not
// written there.
int32_t prog_list_loop(int mode, ProgramListWindow* result) {
    if (mode == PROG_LIST_SCRIPTS) return script_list_loop(result);
    static ProgramListWindow window;
    fkey_reset_menus();
    register_menus();
    key_mask = KEY_MASK_LIST;
    // The list asks for the full-colour status bar in its default colours.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    std::memset(&window, 0, sizeof window);
    window.row = 1;
    load_first(&window);
    // Slot 0 must hold the bar that suits the window before it is pushed as the base menu, and the
    // window must be loaded before the bar can be chosen.
    register_bar(window);
    fkey_push_base_menu(0);
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    disp_fill_content(COLOR_WHITE);
    text_cursor_hide();
    for (;;) {
        // The list shows the battery and the SHIFT/ALPHA indicators, also after a run that
        // showed the settings.
        status_clear_text(1);
        status_set_indicators(LIST_STATUS_ITEMS);
        prog_list_draw(&window, &window.row, 1);
        const uint8_t state = system_state.shift_state;
        // SHIFT may stay for the key that follows; every other state returns to the ALPHA lock, so
        // that the letter keys go on choosing programs after a command has changed the state.
        if (state != KEY_STATE_SHIFT && state != KEY_STATE_ALPHA_LOCK) {
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
        }
        KeyCode key = 0;
        if (key_wait_ex(&key, 0, nullptr, 0, 0) == 1) {
            const bool accepted = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
                                  key == '~' || key == '\'' || key == '{' || key == '}';
            if (accepted && window.current != nullptr) {
                const char prefix[2] = {static_cast<char>(key), 0};
                // A letter no name begins with leaves the selection where it is.
                if (prog_item_index(prefix) < prog_item_count(PROG_SOURCE_PROGRAMS)) {
                    (void)prog_list_find(&window, prefix, PROG_SOURCE_PROGRAMS);
                    window.row = 1;
                }
            }
            continue;
        }
        switch (key) {
            case PROG_CMD_EXE:
            case KEY_CTRL_EXE:
                if (!password_granted(&window)) break;
                (void)status_set_shift_state(0);
                prog_run_from_list(&window);
                status_clear_text(1);
                register_bar(window);
                break;
            case PROG_CMD_EDIT: {
                if (!password_granted(&window)) break;
                prog_editor_loop(0, &window);
                register_bar(window);
                break;
            }
            case PROG_CMD_NEW: {
                // Both kinds of room are checked before anything is opened, so a shortage shows
                // the memory error and leaves the list and its selection as they were.
                if (stack_room() < NEW_PROGRAM_STACK_ROOM ||
                    linedoc_free_memory_ok(NEW_PROGRAM_ROOM) == 0) {
                    (void)err_raise(CALC_ERR_MEMORY);
                    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
                    break;
                }
                const int32_t ended = prog_new_program(&window);
                register_bar(window);
                // QUIT returns to the first program. Any other ending keeps the selection the
                // editor left and shows it on the first row.
                if (ended == KEY_CTRL_QUIT) {
                    load_first(&window);
                } else if (window.current != nullptr) {
                    window.top = window.current;
                    window.row = 1;
                }
                break;
            }
            case PROG_CMD_DELETE:
            case KEY_DELETE:
            case KEY_CTRL_DEL:
                if (!password_granted(&window)) break;
                if (prog_delete_confirm(1) == KEY_CTRL_EXE) {
                    prog_item_delete(window.current->name);
                    drop_current(&window);
                    // DEL is accepted whichever page is showing. After the last program is gone,
                    // the new bar in slot 0 is therefore not enough: the reset also leaves a
                    // second page whose commands need a program.
                    if (window.current == nullptr) {
                        register_bar(window);
                        fkey_reset_to_base();
                    }
                }
                break;
            case PROG_CMD_DELETE_ALL:
                if (window.current == nullptr) break;
                if (prog_delete_confirm(2) == KEY_CTRL_EXE) {
                    // The busy sign is shown first, since the search starts over after every
                    // deletion and can take a while with many programs.
                    busy_show_first_frame();
                    prog_delete_unprotected();
                    mcs_current_clear();
                    // Protected programs survive, so the window may well be filled again, and the
                    // bar is chosen from what was actually found.
                    load_first(&window);
                    register_bar(window);
                }
                (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
                break;
            case PROG_CMD_SEARCH:
                (void)prog_search(&window, PROG_SOURCE_PROGRAMS);
                window.row = 1;
                fkey_reset_to_base();
                break;
            case PROG_CMD_RENAME:
                status_display_mode = STATUS_DISPLAY_MODE_PENDING;
                prog_list_rename(&window);
                window.row = 1;
                fkey_reset_to_base();
                break;
            case PROG_CMD_SAVE_AS:
                // Saving to and loading from a text file are both refused in examination mode
                // before the window or a file is touched. The refusal leaves the switch early, so
                // the second page stays on the bar.
                if (exam_state.load() == 1) {
                    (void)err_raise(CALC_ERR_EXAM_MODE);
                    break;
                }
                if (window.current != nullptr) prog_export_textfile(&window);
                fkey_reset_to_base();
                break;
            case PROG_CMD_LOAD:
                if (exam_state.load() == 1) {
                    (void)err_raise(CALC_ERR_EXAM_MODE);
                    break;
                }
                // The row and the bar are renewed only when the import reports something other
                // than zero; otherwise the window stays as it was.
                if (prog_import_textfile(&window) != 0) {
                    window.row = 1;
                    register_bar(window);
                }
                fkey_reset_to_base();
                break;
            case PROG_CMD_PASSWORD:
                if (window.current != nullptr) (void)prog_password_edit(&window);
                fkey_reset_to_base();
                break;
            case KEY_CTRL_QUIT:
                fkey_reset_to_base();
                [[fallthrough]];
            // Does nothing when the list already stands at its start. That takes more than the
            // head being selected and on top: the head must also be the first program in storage,
            // since a window's chain may begin further on. With a head of index 3 the window is
            // loaded again. The null test comes first because the later ones use the head.
            case KEY_CTRL_EXIT:
                // An empty window is read again too: programs may have arrived meanwhile.
                if (window.current == nullptr ||
                    (window.current != window.head || window.top != window.head ||
                     window.head->previous != nullptr || prog_item_index(window.head->name) != 0)) {
                    load_first(&window);
                    register_bar(window);
                }
                break;
            case KEY_CTRL_UP:
                move_up(&window);
                break;
            case KEY_CTRL_DOWN:
                move_down(&window);
                break;
            case KEY_CTRL_SETUP: {
                int changed = 0;
                // The setup screen gets the default status colours; the next prog_list_draw asks
                // for the list's own again. What the screen reports in changed is not used.
                status_display_mode = STATUS_DISPLAY_MODE_PENDING;
                (void)setup_app_screen(FOLDER_PROG, &changed);
                break;
            }
            default:
                break;
        }
    }
}

// The flag lives in the shared system state, so without this it would stay set for whatever runs
// next.
void prog_exit() {
    system_state.manual_simplify = 0;
}

// Mode and sub-index are ignored, so every entry starts with the program list and its first
// program selected.
void prog_app_entry(int /*mode*/, uint16_t /*sub_index*/) {
    // Programs draw graphs, so the graph engine's work areas stay for as long as the list runs.
    graph_work_areas_take();
    // Serves only to fill the parameter, as the program list does not write to it.
    ProgramListWindow unused{};
    (void)prog_list_loop(0, &unused);
}
