// The program editor's key loop, its menus and commands: TOP, BOTTOM, SEARCH, A<->a, CHAR, the
// SYMBOL and Base-N menus, the SETUP menus, X,theta,T, EXE, DEL, the cursor keys, PASTE, the
// function memories, the colour key, OPEN of a picture name, EXIT and QUIT.
#include <array>
#include <cstring>
#include <vector>

#include "apps/program/app/prog_app.h"
#include "apps/program/app/prog_editor.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/clip_text.h"
#include "number/number_forms.h"
#include "storage/clip.h"
#include "storage/fmem.h"
#include "storage/mcs_items.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/pick_pad.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Menu commands of the editor's function keys.
enum EditorCommand : int32_t {
    EDIT_CMD_SEARCH = PROG_EDIT_CMD_SEARCH,
    EDIT_CMD_TOP = PROG_EDIT_CMD_TOP,
    EDIT_CMD_BOTTOM = PROG_EDIT_CMD_BOTTOM,
    EDIT_CMD_SEARCH_NEXT = PROG_EDIT_CMD_SEARCH_NEXT,
    EDIT_CMD_CASE = PROG_EDIT_CMD_CASE,
    EDIT_CMD_CHAR = PROG_EDIT_CMD_CHAR,
};

// Menu ids of the editor.
constexpr int32_t MENU_RUN_BASE = PROG_MENU_RUN_BASE;
constexpr int32_t MENU_BASEN_BASE = PROG_MENU_BASEN_BASE;
constexpr int32_t MENU_SEARCH_RUN = PROG_MENU_SEARCH_RUN;
constexpr int32_t MENU_SEARCH_NEXT = PROG_MENU_SEARCH_NEXT;
constexpr int32_t MENU_SEARCH_BASEN = PROG_MENU_SEARCH_BASEN;
constexpr int32_t MENU_SETUP_BASEN = PROG_MENU_SETUP_BASEN;
constexpr int32_t MENU_SETUP_RUN = PROG_MENU_SETUP_RUN;

// The status indicators of the editor: the leading and SHIFT/ALPHA icons; a Base-N program
// also shows the status text and the application icons.
constexpr uint32_t STATUS_ITEMS_RUN = STATUS_LEADING_ICON | STATUS_SHIFT_ICON;
constexpr uint32_t STATUS_ITEMS_BASEN = STATUS_ITEMS_RUN | STATUS_TEXT | STATUS_USER_ICONS;
// A Base-N program's status icon: a white box 36 x 22 ending one pixel left of the bar's right
// edge (4-bit codes, two pixels a byte; code 7 is white).
constexpr int16_t BASEN_BLANK_WIDTH = 36;
constexpr int16_t BASEN_BLANK_HEIGHT = 22;
constexpr uint8_t WHITE_PIXEL_PAIR = 0x77;
const std::array<uint8_t, BASEN_BLANK_WIDTH / 2 * BASEN_BLANK_HEIGHT> basen_blank_picture = [] {
    std::array<uint8_t, BASEN_BLANK_WIDTH / 2 * BASEN_BLANK_HEIGHT> picture{};
    picture.fill(WHITE_PIXEL_PAIR);
    return picture;
}();
const StatusUserIcon BASEN_STATUS_BLANK{BASEN_BLANK_WIDTH, BASEN_BLANK_HEIGHT,
                                        basen_blank_picture.data(), 2, 1};

// The text cursor during a selection, and after the selecting key of the CLIP state.
constexpr int32_t CURSOR_KIND_SELECTION = 5;
constexpr int32_t CURSOR_KIND_SELECTING = 11;

constexpr KeyMask KEY_MASK_RUN = 0x40;    // the ALPHA menu off
constexpr KeyMask KEY_MASK_BASEN = 0xF3;  // OPTN, VARS, CLIP, SHIFT menu, ALPHA menu, catalogue off

constexpr int32_t PICTURE_NAME_BUFFER = 268;
constexpr int32_t MSG_SEARCH_FOR_TEXT = 247;
constexpr uint8_t TOKEN_NEWLINE = 0x0D;
constexpr uint8_t TOKEN_X = 0x90;
constexpr uint8_t TOKEN_THETA = 0xCE;
constexpr uint8_t TOKEN_T = 'T';
constexpr uint8_t TOKEN_DIGIT_A = 0x1A;

void redraw(ProgEditRecord* record) {
    prog_editor_draw(record);
    fkey_draw_bar();
}

// A<->a: ALPHA and lower-case ALPHA, with and without the lock, swap.
void toggle_case(uint8_t state) {
    uint8_t next = state;
    switch (state) {
        case KEY_STATE_ALPHA:
            next = KEY_STATE_ALPHA_LOWER;
            break;
        case KEY_STATE_ALPHA_LOWER:
            next = KEY_STATE_ALPHA;
            break;
        case KEY_STATE_ALPHA_LOCK:
            next = KEY_STATE_ALPHA_LOWER_LOCK;
            break;
        case KEY_STATE_ALPHA_LOWER_LOCK:
            next = KEY_STATE_ALPHA_LOCK;
            break;
        default:
            break;
    }
    if (next != state) (void)status_set_shift_state(next);
    key_set_cursor_for_state();
}

const uint8_t* clip_text(int32_t) {
    return item_clip_text();
}
const uint8_t* fmem_text(int32_t n) {
    return item_fmem_text(n);
}
uint8_t picture_name[PICTURE_NAME_BUFFER];
const uint8_t* picture_name_text(int32_t) {
    return picture_name;
}

// The function memory the list opens on next (the one last stored, else the first).
int32_t fmem_first = 1;

// Stores a token text (copied first: writing the memory moves main memory) as function memory
// n; false after the Memory ERROR box.
bool fmem_store(const uint8_t* text, int32_t length, uint8_t n) {
    std::vector<uint8_t> copy(text, text + length);
    copy.push_back(0);
    if (!mcs_write_ok(item_fmem_write(copy.data(), n))) {
        (void)err_raise(CALC_ERR_MEMORY);
        return false;
    }
    fmem_first = n;
    return true;
}

// The function-memory list: F1 gives the store command, F2 the recall command (as the next key),
// F3 the function-memory token; 0 for nothing.
struct FmemChoice {
    int32_t command;
    int32_t token;
};
FmemChoice fmem_list() {
    disp_fill_content_clipped(378, 0, 383, 167, COLOR_WHITE);  // the scroll bar
    text_cursor_hide();
    const int r = popup_fmem_list(fmem_first < 15 ? fmem_first : 15);
    fmem_first = 1;
    if (r == FMEM_LIST_STORE) return {KEY_CMD_FMEM_STORE, 0};
    if (r == FMEM_LIST_RECALL) return {KEY_CMD_FMEM_RECALL, 0};
    if (r == FMEM_LIST_INSERT) return {0, FMEM_TOKEN};
    return {0, 0};
}

// The memory number of the "Store In" or "Recall From" popup; 0 when cancelled.
uint8_t fmem_number(int32_t command) {
    text_cursor_hide();
    uint8_t n = 0;
    const int r =
        command == KEY_CMD_FMEM_STORE ? popup_fmem_store_in(&n) : popup_fmem_recall_from(&n);
    return r == 0 && n >= 1 && n <= ITEM_FMEM_COUNT ? n : 0;
}

// SETUP: the setting commands' menus from the root of the editor's level.
void open_setup_menus(const ProgEditRecord* record) {
    fkey_back_to_level_root();
    fkey_push_menu(record->basen != 0 ? MENU_SETUP_BASEN : MENU_SETUP_RUN);
}

// The key that ended the search, with its kind (1: a character code).
struct SearchEnd {
    int32_t key;
    int kind;
};

// The search input's function-memory commands: the list (whose F3 types the function-memory
// token and whose F1 stores) and the store of the search text.
void search_fmem(int32_t command, uint8_t* input, int32_t* cursor) {
    while (command != 0) {
        if (command == KEY_CMD_FMEM_LIST) {
            const FmemChoice choice = fmem_list();
            if (choice.token != 0) *cursor = input_insert_char(*cursor, input, 255, choice.token);
            // A recall has nothing to go into here.
            command = choice.command == KEY_CMD_FMEM_STORE ? KEY_CMD_FMEM_STORE : 0;
        } else {
            const uint8_t n = fmem_number(KEY_CMD_FMEM_STORE);
            const int32_t length =
                static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(input)));
            command = n != 0 && fmem_store(input, length, n) ? KEY_CMD_FMEM_LIST : 0;
        }
    }
}

// SEARCH: the text typed on the search screen, found from the cursor onwards; F1 (or EXE) then
// finds the next place. Answers the key that ended it (QUIT ends the editor).
SearchEnd search(ProgEditRecord* record, ProgramListWindow* window) {
    SearchEnd result{0, 0};
    result.key = prog_editor_search(window, record, 0, &result.kind);
    return result;
}

// The plain cursor key of a CLIP cursor key.
int32_t clip_base_key(int32_t key) {
    switch (key) {
        case KEY_CTRL_CLIP_UP:
            return KEY_CTRL_UP;
        case KEY_CTRL_CLIP_LEFT:
            return KEY_CTRL_LEFT;
        case KEY_CTRL_CLIP_RIGHT:
            return KEY_CTRL_RIGHT;
        default:
            return KEY_CTRL_DOWN;
    }
}

void insert_code(int32_t code, ProgEditRecord* record, ProgramListWindow* window) {
    (void)prog_editor_insert(code, record, window);
}

}  // namespace

void prog_editor_loop(int32_t start, ProgramListWindow* window) {
    if (window == nullptr || window->current == nullptr) return;
    prog_editor_register_menus();
    static ProgEditRecord record;
    if (prog_editor_open(&record, window->current->name, start) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return;
    }
    const FkeyScreenKeep screen_keep;
    const FkeyMenusKept families_kept(FkeyKept::families);
    // The status bar: the default display mode, no text and no icons; a Base-N program blanks
    // the bar's right end and shows its text and icons too.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    status_clear_text(1);
    system_state.base_n_mode = record.basen != 0 ? 9 : 0;
    if (record.basen != 0) {
        status_clear_text(1);
        status_user_icons[0] = BASEN_STATUS_BLANK;
        status_set_indicators(STATUS_ITEMS_BASEN);
    } else {
        status_set_indicators(STATUS_ITEMS_RUN);
    }
    disp_fill_content(COLOR_WHITE);
    text_cursor_hide();
    if (record.basen != 0) {
        fkey_build_family(FKEY_FAMILY_PRGM, 3);
        fkey_open_level(MENU_BASEN_BASE);
        key_mask = KEY_MASK_BASEN;
    } else {
        fkey_build_family(FKEY_FAMILY_OPTN, 4);
        fkey_build_family(FKEY_FAMILY_SHIFT, 10);
        fkey_build_family(FKEY_FAMILY_VARS, 1);
        fkey_build_family(FKEY_FAMILY_PRGM, 1);
        fkey_open_level(MENU_RUN_BASE);
        key_mask = KEY_MASK_RUN;
    }
    (void)status_set_shift_state(0);
    key_set_cursor_for_state();
    bool leave = false;
    int32_t pending = 0;
    int pending_kind = 0;
    int32_t saved_anchor = 0;
    while (!leave) {
        redraw(&record);
        KeyCode key = 0;
        const uint8_t state_before = system_state.shift_state;
        int kind = 0;
        if (pending != 0) {
            key = pending;
            kind = pending_kind;
            pending = 0;
            pending_kind = 0;
        } else {
            kind = key_wait_ex(&key, 0, nullptr, 0, 0);
        }
        if (kind == 1) {
            if (key != 0) insert_code(key, &record, window);
            continue;
        }
        if (key_inject_virtual(key) != 0) continue;
        if (record.selecting != 0) {
            // During a selection only DEL, COPY, CUT and the CLIP cursor keys act.
            const bool clip_move = key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN;
            if (key == KEY_CTRL_DEL) {
                prog_editor_cut_selection(&record, window);
            } else if (key == KEY_CTRL_COPY) {
                (void)prog_editor_copy_selection(&record);
            } else if (key == KEY_CTRL_CUT) {
                if (prog_editor_copy_selection(&record) == 0) {
                    record.selecting = 1;  // the copy ended it; the same range goes
                    record.anchor = saved_anchor;
                    prog_editor_cut_selection(&record, window);
                }
            } else if (clip_move) {
                prog_editor_select_move(&record, key);
            } else if (key == KEY_CTRL_SELECTING) {
                (void)text_cursor_set_kind(CURSOR_KIND_SELECTING);
                continue;
            } else {
                prog_editor_end_selection(&record);
            }
            if (record.selecting != 0) (void)text_cursor_set_kind(CURSOR_KIND_SELECTION);
            saved_anchor = record.anchor;
            continue;
        }
        switch (key) {
            case KEY_CTRL_CLIP_UP:
            case KEY_CTRL_CLIP_LEFT:
            case KEY_CTRL_CLIP_RIGHT:
            case KEY_CTRL_CLIP_DOWN:
                prog_editor_select_move(&record, key);
                saved_anchor = record.anchor;
                if (record.selecting != 0) (void)text_cursor_set_kind(CURSOR_KIND_SELECTION);
                break;
            case KEY_CTRL_XTT:
                prog_editor_xthetat(&record, window);
                break;
            case KEY_CTRL_EXIT:
                window->top = window->current;
                leave = true;
                break;
            case KEY_CTRL_QUIT:
                prog_list_fill(nullptr, window, 1, PROG_SOURCE_PROGRAMS);
                leave = true;
                break;
            case KEY_CTRL_EXE:
                if (state_before == KEY_STATE_ALPHA_LOCK ||
                    state_before == KEY_STATE_ALPHA_LOWER_LOCK) {
                    (void)status_set_shift_state(state_before);
                    key_set_cursor_for_state();
                }
                insert_code(TOKEN_NEWLINE, &record, window);
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                prog_editor_move(key, &record);
                break;
            case KEY_CTRL_DEL:
                (void)prog_editor_delete(&record, window);
                break;
            case KEY_CTRL_PASTE:
                prog_editor_paste(&record, window, 1);
                break;
            case EDIT_CMD_TOP:
                prog_editor_goto(&record, 1);
                (void)status_set_shift_state(0);
                break;
            case EDIT_CMD_BOTTOM:
                prog_editor_goto(&record, record.end);
                break;
            case EDIT_CMD_CASE:
                toggle_case(state_before);
                break;
            case EDIT_CMD_SEARCH: {
                const SearchEnd ended = search(&record, window);
                if (ended.key == KEY_CTRL_QUIT) {
                    leave = true;
                } else if (ended.kind == 1 || (ended.key != KEY_CTRL_EXIT && ended.key != 0 &&
                                               ended.key != KEY_CTRL_AC)) {
                    pending = ended.key;
                    pending_kind = ended.kind;
                }
                disp_fill_content(COLOR_WHITE);
                break;
            }
            case EDIT_CMD_CHAR: {
                const uint16_t chosen = catalog_char_select(1);
                if (chosen != 0) insert_code(chosen, &record, window);
                disp_fill_content(COLOR_WHITE);
                break;
            }
            case KEY_CTRL_SETUP:
                open_setup_menus(&record);
                break;
            case KEY_CTRL_FORMAT: {
                const int32_t token = prog_editor_colour_token(record.basen);
                if (token != 0) insert_code(token, &record, window);
                break;
            }
            case KEY_CMD_FMEM_LIST: {
                const FmemChoice choice = fmem_list();
                pending = choice.command;
                if (choice.token != 0) insert_code(choice.token, &record, window);
                disp_fill_content(COLOR_WHITE);
                break;
            }
            case KEY_CMD_FMEM_STORE: {
                // The whole program text, whatever the cursor or a selection covers.
                const uint8_t n = fmem_number(KEY_CMD_FMEM_STORE);
                const uint8_t* text = prog_editor_text(&record);
                if (n != 0 && text != nullptr && fmem_store(text, record.end - 1, n)) {
                    pending = KEY_CMD_FMEM_LIST;
                }
                disp_fill_content(COLOR_WHITE);
                break;
            }
            case KEY_CMD_FMEM_RECALL: {
                const uint8_t n = fmem_number(KEY_CMD_FMEM_RECALL);
                if (n != 0 && item_fmem_text(n) != nullptr) {
                    prog_editor_insert_text(&record, window, fmem_text, n,
                                            static_cast<int32_t>(item_fmem_length(n)));
                }
                disp_fill_content(COLOR_WHITE);
                break;
            }
            case KEY_CMD_PICTURE_OPEN:
                (void)prog_editor_open_picture(window, &record, 1);
                disp_fill_content(COLOR_WHITE);
                break;
            case KEY_CMD_EXAM_REFUSED:
                (void)err_raise(CALC_ERR_EXAM_MODE);
                break;
            case KEY_CTRL_CLIP:
                // CLIP that ended search-next: the selection starts from the editor.
                if (record.basen == 0) fkey_open_clip_menu();
                break;
            default:
                break;
        }
    }
    disp_fill_content(COLOR_WHITE);
    text_cursor_hide();
    fkey_close_level();
}

int32_t prog_editor_search(ProgramListWindow* window, ProgEditRecord* record, int32_t title,
                           int* kind) {
    *kind = 0;
    if (system_state.shift_state != 0) (void)status_set_shift_state(0);
    fkey_open_level(record->basen != 0 ? MENU_SEARCH_BASEN : MENU_SEARCH_RUN);
    uint8_t input[257] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    int32_t result = 0;
    auto insert = [&](int32_t code) { cursor = input_insert_char(cursor, input, 255, code); };
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        (void)text_draw_msg_font(title != 0 ? title : MSG_SEARCH_FOR_TEXT, 0, 0, COLOR_BLACK);
        static const uint8_t dashes[] = "---------------------";
        (void)text_locate(0, 2);
        text_print_black(dashes);
        (void)text_locate(0, 4);
        text_print_black(dashes);
        scroll = input_line_draw(0, input, scroll, cursor, 0, 1, 72, 21, 0, 4, 0);
        fkey_draw_bar();
        KeyCode key = 0;
        if (key_wait_ex(&key, 0, nullptr, 0, 0) == 1) {
            if (key != TOKEN_NEWLINE && key != 0x0C) insert(key);
            continue;
        }
        if (key == EDIT_CMD_CASE) {
            toggle_case(system_state.shift_state);
            continue;
        }
        if (key == EDIT_CMD_CHAR) {
            const uint16_t chosen = catalog_char_select(1);
            if (chosen != 0) insert(chosen);
            continue;
        }
        if (key == KEY_CTRL_XTT) {
            insert(record->basen != 0 ? TOKEN_DIGIT_A : key_xthetat_char());
            continue;
        }
        if (key == KEY_CTRL_SETUP) {
            open_setup_menus(record);
            continue;
        }
        if (key == KEY_CTRL_FORMAT) {
            const int32_t token = prog_editor_colour_token(record->basen);
            if (token != 0) insert(token);
            continue;
        }
        if (key == KEY_CMD_FMEM_LIST || key == KEY_CMD_FMEM_STORE) {
            search_fmem(key, input, &cursor);
            continue;
        }
        if (key == KEY_CMD_PICTURE_OPEN || key == KEY_CMD_EXAM_REFUSED) {
            if (key == KEY_CMD_EXAM_REFUSED || exam_state.load() == 1) {
                (void)err_raise(CALC_ERR_EXAM_MODE);
                continue;
            }
            const int32_t n = prog_editor_picture_name(picture_name, PICTURE_NAME_BUFFER);
            for (int32_t i = 0; i < n; ++i) insert(picture_name[i]);
            continue;
        }
        if (key == KEY_CTRL_EXIT) {
            result = KEY_CTRL_EXIT;
            break;
        }
        if (key == KEY_CTRL_QUIT) {
            prog_list_fill(nullptr, window, 1, PROG_SOURCE_PROGRAMS);
            result = KEY_CTRL_QUIT;
            break;
        }
        if (key == KEY_CTRL_EXE) {
            const int32_t length =
                static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(input)));
            if (length == 0) continue;
            const int32_t found = prog_editor_find(record, input, length, record->cursor - 1);
            if (found == 0) {
                (void)err_raise(CALC_ERR_NOT_FOUND);
                continue;
            }
            prog_editor_goto(record, found);
            result = prog_editor_search_next(record, input, length, window, kind);
            break;
        }
        (void)input_edit_key(input, &key, &cursor, &scroll, 255, 1, 72, 0, 21, 4, 0);
    }
    fkey_close_level();
    disp_fill_content(COLOR_WHITE);
    return result;
}

int32_t prog_editor_search_next(ProgEditRecord* record, const uint8_t* text, int32_t length,
                                ProgramListWindow* window, int* kind) {
    *kind = 0;
    int32_t result = 0;
    // F1 or EXE find the next place; the colour key and SETUP put their commands into the
    // program; any other key goes back to the editor.
    fkey_open_level(MENU_SEARCH_NEXT);
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        redraw(record);
        KeyCode next = 0;
        const int key_kind = key_wait_ex(&next, 0, nullptr, 0, 0);
        if (key_kind == 0 && (next == EDIT_CMD_SEARCH_NEXT || next == KEY_CTRL_EXE)) {
            const int32_t again = prog_editor_find(record, text, length, record->cursor);
            if (again == 0) break;
            prog_editor_goto(record, again);
            continue;
        }
        if (key_kind == 0 && next == EDIT_CMD_CASE) {
            toggle_case(system_state.shift_state);
            continue;
        }
        if (key_kind == 0 && next == KEY_CTRL_FORMAT) {
            const int32_t token = prog_editor_colour_token(record->basen);
            if (token != 0) (void)prog_editor_insert(token, record, window);
            continue;
        }
        if (key_kind == 0 && next == KEY_CTRL_SETUP) {
            open_setup_menus(record);
            continue;
        }
        result = next;
        *kind = key_kind;
        break;
    }
    fkey_close_level();
    return result;
}

void prog_editor_xthetat(ProgEditRecord* record, ProgramListWindow* window) {
    const uint8_t type = system_state.func_type;
    const int32_t code = record->basen != 0 ? TOKEN_DIGIT_A
                         : type == 1        ? TOKEN_THETA
                         : type == 2        ? TOKEN_T
                                            : TOKEN_X;
    insert_code(code, record, window);
}

void prog_editor_select_move(ProgEditRecord* record, int32_t key) {
    if (record->basen != 0) return;
    const int32_t plain =
        key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN ? clip_base_key(key) : key;
    prog_editor_select_start(record);
    prog_editor_move(plain, record);
}

void prog_editor_paste(ProgEditRecord* record, ProgramListWindow* window, int from_clipboard) {
    if (record->basen != 0 || from_clipboard == 0) return;
    const int32_t length = static_cast<int32_t>(item_clip_text_length());
    if (item_clip_text() == nullptr || length <= 0) return;
    prog_editor_insert_text(record, window, clip_text, 0, length);
}

int prog_editor_open_picture(ProgramListWindow* window, ProgEditRecord* record, int paste) {
    if (exam_state.load() == 1) {
        (void)err_raise(CALC_ERR_EXAM_MODE);
        return 0;
    }
    if (prog_editor_picture_name(picture_name, PICTURE_NAME_BUFFER) <= 0) return 0;
    if (paste != 0) {
        prog_editor_insert_text(
            record, window, picture_name_text, 0,
            static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(picture_name))));
    }
    return 1;
}
