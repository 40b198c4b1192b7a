// The name and password screens of the Program application: new program, rename, search,
// password input and setting or removing a password (see prog_app.h). A password field shows a
// mark for each character typed, never the characters.
#include <cstdio>
#include <cstring>

#include "apps/program/app/prog_app.h"
#include "apps/program/app/prog_editor.h"
#include "apps/program/app/prog_textconv.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/system_state.h"
#include "number/number_forms.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/filesel/prog_filename.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t MSG_PROGRAM_NAME = 243;
constexpr int32_t MSG_PASSWORD = 244;
constexpr int32_t MSG_SEARCH_PROGRAM = 245;
constexpr int32_t MSG_RENAME = 246;
constexpr int32_t MSG_SET_PASSWORD = 1906;
constexpr int32_t MSG_UNLOCK_PASSWORD = 1907;
// Counted in characters, not bytes. A character may take two bytes, so the text buffers hold 2 * 8
// + 1 = 17 bytes with the closing zero.
constexpr int NAME_LIMIT = 8;
// A script's name in the search: five characters, so that ".py" still fits eight.
constexpr int SCRIPT_NAME_LIMIT = 5;
constexpr uint16_t CHAR_BASEN_SIGN = 0xE5B5;

// Codes of the new-program screen's function keys.
constexpr int32_t NEW_CMD_RUN = 1;
constexpr int32_t NEW_CMD_BASE = 2;
constexpr int32_t NEW_CMD_PASSWORD = 3;
constexpr int32_t MENU_NEW_PROGRAM = 7;
constexpr int32_t MENU_NAME_SYMBOLS = 2;
constexpr int32_t MENU_PASSWORD_SYMBOLS = 6;

// The three control codes are not handled by field_key, which returns them through its default
// branch to the switch in prog_new_program. They must therefore stay distinct from the key codes
// handled there.
constexpr FkeyMenu NEW_PROGRAM_BAR = {{{404, FKEY_KIND_CONTROL, NEW_CMD_RUN},
                                       {405, FKEY_KIND_CONTROL, NEW_CMD_BASE},
                                       {},
                                       {},
                                       {1235, FKEY_KIND_CONTROL, NEW_CMD_PASSWORD},
                                       {397, FKEY_KIND_OPEN_MENU, 5}}};

// SCRIPT: the search among Python scripts, whose names are lower case with ".py".
enum class Field { NAME, PASSWORD, SCRIPT };

// Decides which characters a field takes. Names allow digits, capitals and four signs; passwords
// allow the same and some more. name_input also uses it to test an old name before proposing it.
bool accepted(Field field, KeyCode c) {
    if (field == Field::SCRIPT) {
        // Capitals are taken in a script search unless exam_state is 1: then 'A' is dropped while
        // 'a' still goes in.
        const bool upper = c >= 'A' && c <= 'Z' && exam_state.load() != 1;
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || upper || c == '\'' || c == '~' ||
               c == '{' || c == '}';
    }
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return true;
    if (c == '\'' || c == '{' || c == '}' || c == '~') return true;
    // The characters shared by names and passwords have been answered by now, so what follows
    // widens the password field only.
    if (field == Field::NAME) return false;
    return c == ' ' || c == '"' || c == '.' || c == '[' || c == ']' || c == 0xCD || c == 0xCE ||
           c == 0x89 || c == 0x99 || c == 0xA9 || c == 0xB9;
}

// The screens call this on entry and again after a refused input, so that typing resumes with
// letters. Only a script search gets the lower-case lock.
void alpha_lock(Field field = Field::NAME) {
    if (field != Field::SCRIPT) {
        prog_key_state_set(KEY_STATE_ALPHA_LOCK);
        return;
    }
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER_LOCK);
    key_set_cursor_for_state();
}

// "[", the field of 8 cells, "]" at text row line; a password shows '*' per character.
void draw_field(const uint8_t* text, int32_t cursor, Field field, int line) {
    // The worst case is eight two-byte characters, two brackets and the closing zero: 16 + 2 + 1 =
    // 19 bytes.
    uint8_t row[2 * NAME_LIMIT + 3] = {};
    size_t o = 0;
    row[o++] = '[';
    int cells = 0;
    // Counts cells while p moves by bytes. One two-byte and two one-byte characters use four bytes
    // but three cells, so five spaces follow and "]" keeps its column.
    for (const uint8_t* p = text; *p != 0 && cells < NAME_LIMIT; ++cells) {
        const int n = str_is_lead_byte(*p) != 0 ? 2 : 1;
        if (field == Field::PASSWORD) {
            row[o++] = '*';
        } else {
            std::memcpy(row + o, p, size_t(n));
            o += size_t(n);
        }
        p += n;
    }
    for (; cells < NAME_LIMIT; ++cells) row[o++] = ' ';
    row[o++] = ']';
    row[o] = 0;
    (void)text_locate(0, line);
    text_print_black(row);
    // The cursor is a byte offset and must be turned into a column. Counting starts at 1 because
    // "[" takes column 0; offset 3, behind a two-byte and a one-byte character, gives column 3.
    // Password marks line up as well, since each character has one mark.
    int32_t column = 1;
    for (int32_t i = 0; i < cursor; i += str_is_lead_byte(text[i]) != 0 ? 2 : 1) ++column;
    (void)text_locate(column, line);
    key_set_cursor_for_state();
}

void draw_basen_sign(int on, int line) {
    (void)text_locate(11, line);
    const uint8_t sign[3] = {static_cast<uint8_t>(CHAR_BASEN_SIGN >> 8),
                             static_cast<uint8_t>(CHAR_BASEN_SIGN & 0xFF), 0};
    const uint8_t blank[2] = {' ', 0};
    text_print_char(on != 0 ? sign : blank, COLOR_BLACK);
}

// One key of a field: characters and the editing keys are taken; any other control key is
// answered. The field holds at most eight characters (five for a script's name); a proposal in
// it gives way to the first character typed.
int32_t field_key(uint8_t* text, int32_t& cursor, Field field, int line,
                  InputProposal* proposal = nullptr) {
    const int32_t limit = field == Field::SCRIPT ? SCRIPT_NAME_LIMIT : NAME_LIMIT;
    for (;;) {
        draw_field(text, cursor, field, line);
        fkey_draw_bar();
        KeyCode key = 0;
        // A result of 1 means a character was typed. One that the field does not accept is dropped
        // without a message and the field is drawn again.
        if (key_wait_ex(&key, 0, nullptr, 0, 1) == 1) {
            if (accepted(field, key)) {
                // This must come before the insertion, because it receives both text and cursor
                // and may change them. A refused character never gets here, so it leaves the
                // proposal standing.
                if (proposal != nullptr) proposal->before_char(text, &cursor);
                cursor = input_insert_char(cursor, text, limit, key);
            }
            continue;
        }
        int32_t scroll = 0;
        switch (key) {
            case KEY_CTRL_AC:
                if (proposal != nullptr) proposal->edited();
                input_cursor_key(key, limit, text, &cursor, &scroll, 0);
                alpha_lock(field);
                continue;
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
            case KEY_CTRL_DEL:
                if (proposal != nullptr) proposal->edited();
                input_cursor_key(key, limit, text, &cursor, &scroll, 0);
                continue;
            default:
                // Text and cursor belong to the caller, so after handling the key it can call
                // again and typing goes on where it stopped.
                return key;
        }
    }
}

void clear_field(uint8_t* text, int32_t& cursor) {
    std::memset(text, 0, NAME_LIMIT * 2 + 1);
    cursor = 0;
}

void title_screen(int32_t message) {
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg_font(message, 0, 0, COLOR_BLACK);
}

// Makes the program of that name the window's current and top entry.
void select_program(ProgramListWindow* window, const char* name) {
    // Nothing is checked here: when the fill finds no entry, current can be null, which
    // open_existing tests before using it.
    prog_list_fill(name, window, 1, PROG_SOURCE_PROGRAMS);
    window->current = window->top;
    window->row = 1;
}

bool program_exists(const char* name) {
    uint32_t size = 0;
    // Any status other than MCS_OK counts as "does not exist", and prog_new_program then goes on
    // to create the item.
    return mcs_find_by_kind(MCS_KIND_PROGRAM, name, size) == MCS_OK;
}

// Opens the editor on the window's current program, asking its password first when it has one.
// Answers the key that refused it (EXIT or QUIT in the password input), else 0.
int32_t open_existing(ProgramListWindow* window, const char* name) {
    select_program(window, name);
    if (window->current == nullptr) return PROG_LEFT;
    if (prog_node_protected(*window->current)) {
        uint8_t typed[12] = {};
        const int32_t answer = prog_password_input(typed, window->current, 0);
        // Only the answer matters here, so the typed password is wiped before the editor opens.
        std::memset(typed, 0, sizeof typed);
        if (answer != 0) return answer;
    }
    prog_editor_loop(0, window);
    return 0;
}

}  // namespace

// With an entry, the input must match its stored password; without one, whatever is typed is
// accepted, even nothing. The result is 0 or the key that left the screen. out must have room for
// 12 bytes and is all zero after EXIT or QUIT.
int32_t prog_password_input(uint8_t* out, const ProgramListNode* entry, int kind) {
    const int32_t title = kind == 0   ? MSG_PASSWORD
                          : kind == 1 ? MSG_SET_PASSWORD
                                      : MSG_UNLOCK_PASSWORD;
    fkey_open_level(MENU_PASSWORD_SYMBOLS);
    uint8_t text[2 * NAME_LIMIT + 1] = {};
    int32_t cursor = 0;
    int32_t result = 0;
    alpha_lock();
    for (;;) {
        // Clears only the band from y 48 to 95, so the name that prog_password_edit has drawn
        // above stays visible.
        disp_fill_content_clipped(0, 48, 383, 95, COLOR_WHITE);
        (void)text_draw_msg_font(title, 0, 48, COLOR_BLACK);
        const int32_t key = field_key(text, cursor, Field::PASSWORD, 3);
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            std::memset(out, 0, 12);
            result = key;
            break;
        }
        if (key != KEY_CTRL_EXE) continue;
        // An empty input can never match an entry. Kind 2 reports it as a mismatch, the other
        // kinds simply wait on. With no entry it passes and leaves out all zero, which the callers
        // treat as no password.
        if (entry != nullptr && text[0] == 0) {
            if (kind == 2) (void)err_raise(CALC_ERR_MISMATCH);
            alpha_lock();
            continue;
        }
        uint8_t typed[12] = {};
        std::memcpy(typed, text, std::strlen(reinterpret_cast<char*>(text)));
        // The bytes behind the typed text are zero and take part in the comparison, so "AB" does
        // not match a stored "ABC". After a mismatch the text stays in the field and can be
        // corrected.
        if (entry != nullptr && std::memcmp(typed, entry->password, PROG_PASSWORD_BYTES) != 0) {
            std::memset(typed, 0, sizeof typed);
            (void)err_raise(CALC_ERR_MISMATCH);
            alpha_lock();
            continue;
        }
        std::memcpy(out, typed, sizeof typed);
        std::memset(typed, 0, sizeof typed);
        break;
    }
    std::memset(text, 0, sizeof text);
    fkey_close_level();
    return result;
}

int32_t prog_new_program(ProgramListWindow* window) {
    fkey_register_menu(MENU_NEW_PROGRAM, &NEW_PROGRAM_BAR);
    fkey_open_level(MENU_NEW_PROGRAM);
    uint8_t mode = PROG_MODE_RUN;
    uint8_t text[2 * NAME_LIMIT + 1] = {};
    int32_t cursor = 0;
    int32_t result = 0;
    alpha_lock();
    for (bool done = false; !done;) {
        title_screen(MSG_PROGRAM_NAME);
        // The mode itself serves as the flag, so the sign follows a change of mode at the next
        // pass; the text typed so far is kept.
        draw_basen_sign(mode, 1);
        const int32_t key = field_key(text, cursor, Field::NAME, 1);
        const char* name = reinterpret_cast<const char*>(text);
        switch (key) {
            case NEW_CMD_RUN:
                mode = PROG_MODE_RUN;
                break;
            case NEW_CMD_BASE:
                mode = PROG_MODE_BASE;
                break;
            case KEY_CTRL_EXIT:
            case KEY_CTRL_QUIT:
                result = key;
                done = true;
                break;
            case KEY_CTRL_EXE:
            case NEW_CMD_PASSWORD: {
                if (text[0] == 0) break;
                const bool with_password = key == NEW_CMD_PASSWORD;
                // A name already in use opens that program instead of creating one, and the chosen
                // mode and any password wish are ignored.
                if (program_exists(name)) {
                    const int32_t answer = open_existing(window, name);
                    result = with_password && answer != PROG_LEFT ? answer : 0;
                    done = true;
                    break;
                }
                uint8_t password[12] = {};
                if (with_password) {
                    // No entry is given, so there is nothing to compare with. EXIT or QUIT ends
                    // the screen before anything has been created.
                    const int32_t answer = prog_password_input(password, nullptr, 0);
                    if (answer != 0) {
                        result = answer;
                        done = true;
                        break;
                    }
                }
                const int failed = prog_item_create(password, name, mode, window);
                std::memset(password, 0, sizeof password);
                if (failed != 0) {
                    (void)err_raise(CALC_ERR_MEMORY);
                    result = with_password ? KEY_CTRL_QUIT : PROG_LEFT;
                    done = true;
                    break;
                }
                window->current = window->top;
                window->row = 1;
                // This path returns directly and does not reach the common close after the loop,
                // so the menu level is closed here, before the editor starts.
                fkey_close_level();
                prog_editor_loop(0, window);
                return 0;
            }
            default:
                break;
        }
    }
    fkey_close_level();
    return result;
}

namespace {

int32_t name_input(ProgramListWindow* window, FlsChar* text_file, int rename, int cancel_allowed,
                   const char* old_name, char* new_name) {
    uint8_t text[2 * NAME_LIMIT + 1] = {};
    int32_t cursor = 0;
    InputProposal proposal;
    if (rename != 0 && old_name != nullptr) {
        bool valid = true;
        // One unacceptable character is enough to drop the proposal: an old name "abc" raises the
        // error and the field starts empty.
        for (const char* p = old_name; *p != 0; ++p) {
            valid = valid && accepted(Field::NAME, static_cast<uint8_t>(*p));
        }
        if (valid) {
            std::strncpy(reinterpret_cast<char*>(text), old_name, NAME_LIMIT);
            cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(text)));
            proposal.standing = text[0] != 0;
        } else {
            (void)err_raise(CALC_ERR_BAD_NAME);
        }
    }
    alpha_lock();
    for (;;) {
        title_screen(MSG_RENAME);
        if (rename != 0 && window->current != nullptr) {
            draw_basen_sign(window->current->mode == PROG_MODE_BASE, 1);
        }
        const int32_t key = field_key(text, cursor, Field::NAME, 1, &proposal);
        const char* name = reinterpret_cast<const char*>(text);
        if (key == KEY_CTRL_EXIT) {
            if (cancel_allowed != 0) return PROG_LEFT;
            continue;
        }
        if (key == KEY_CTRL_QUIT && cancel_allowed != 0) {
            prog_list_fill(nullptr, window, 1, PROG_SOURCE_PROGRAMS);
            window->current = window->top = window->head;
            return PROG_LEFT;
        }
        // An empty name is never accepted. QUIT also ends up here when cancelling is not allowed,
        // and like EXIT it just asks again.
        if (key != KEY_CTRL_EXE || text[0] == 0) continue;
        if (text_file != nullptr) {
            // The refused file name is never taken as it is: the file always gets the new one.
            char shown[PROG_FILENAME_MAX + 1] = {};
            std::snprintf(shown, sizeof shown, "%s", old_name != nullptr ? old_name : "");
            if (prog_textfile_rename(name, text_file, shown) != 0) {
                alpha_lock();
                continue;
            }
            std::strcpy(new_name, name);
            return 0;
        }
        // An unchanged name needs no rename: the entry is only selected, and new_name is not
        // written.
        if (old_name != nullptr && std::strncmp(name, old_name, NAME_LIMIT) == 0) {
            select_program(window, name);
            return 0;
        }
        if (rename == 0) {
            // Without a rename or a text file the name is only handed back and storage is not
            // touched. new_name must not be null here, while the rename path below tolerates null.
            std::strcpy(new_name, name);
            return 0;
        }
        const int renamed = mcs_item_rename("system", old_name, name);
        if (renamed == MCS_CODE_ITEM_EXISTS) {
            (void)err_raise(CALC_ERR_ALREADY_EXISTS);
            clear_field(text, cursor);
            alpha_lock();
            continue;
        }
        if (renamed == MCS_CODE_NO_ROOM_MOVE) {
            (void)err_raise(CALC_ERR_MEMORY);
            return 0;
        }
        if (renamed != 0) continue;
        if (new_name != nullptr) std::strcpy(new_name, name);
        select_program(window, name);
        return 0;
    }
}

}  // namespace

int32_t prog_name_input(ProgramListWindow* window, FlsChar* text_file, int rename,
                        int cancel_allowed, const char* old_name, char* new_name) {
    // Over the program list the name takes the list's symbol bar, as the search does; the
    // main-memory mirror asks without a list and keeps its own bar.
    const bool own_bar = window != nullptr;
    if (own_bar) fkey_open_level(MENU_NAME_SYMBOLS);
    // name_input returns from many places, so the menu level is opened and closed around it here,
    // once for all of them.
    const int32_t result =
        name_input(window, text_file, rename, cancel_allowed, old_name, new_name);
    if (own_bar) fkey_close_level();
    return result;
}

int32_t prog_search(ProgramListWindow* window, int source) {
    fkey_open_level(MENU_NAME_SYMBOLS);
    uint8_t text[2 * NAME_LIMIT + 1] = {};
    int32_t cursor = 0;
    int32_t result = 0;
    const Field field = source == PROG_SOURCE_SCRIPTS ? Field::SCRIPT : Field::NAME;
    alpha_lock(field);
    for (;;) {
        title_screen(MSG_SEARCH_PROGRAM);
        const int32_t key = field_key(text, cursor, field, 1);
        if (key == KEY_CTRL_EXIT) break;
        if (key == KEY_CTRL_QUIT) {
            prog_list_fill(nullptr, window, 1, source);
            window->current = window->top = window->head;
            result = PROG_LEFT;
            break;
        }
        if (key != KEY_CTRL_EXE || text[0] == 0) continue;
        if (prog_list_find(window, reinterpret_cast<const char*>(text), source) != 0) continue;
        // A set jump means a match. Otherwise the list is filled again without a name and starts
        // at its head, and the search goes on with the typed text still in the field.
        if (window->jump != nullptr) break;
        (void)err_raise(CALC_ERR_NOT_FOUND);
        prog_list_fill(nullptr, window, 1, source);
        window->current = window->top = window->head;
        alpha_lock(field);
    }
    window->row = 1;
    fkey_close_level();
    return result;
}

int32_t prog_password_edit(ProgramListWindow* window) {
    ProgramListNode* node = window->current;
    if (node == nullptr) return 0;
    title_screen(MSG_PROGRAM_NAME);
    uint8_t shown[2 * NAME_LIMIT + 1] = {};
    prog_name_to_display(node->name, shown);
    draw_field(shown, 0, Field::NAME, 1);
    draw_basen_sign(node->mode == PROG_MODE_BASE, 1);
    text_cursor_hide();
    uint8_t password[12] = {};
    const bool locked = prog_node_protected(*node);
    // A protected program passes its node, so the old password must be entered first; an
    // unprotected one passes null and the input becomes the new password.
    const int32_t answer = prog_password_input(password, locked ? node : nullptr, locked ? 2 : 1);
    if (answer != 0) return answer;
    if (locked) std::memset(password, 0, sizeof password);  // the right password removes it
    // Setting an empty password changes nothing. The test must skip the locked case, whose zeroed
    // password is the very thing to be written.
    if (!locked && password[0] == 0) return 0;
    if (mcs_write_by_kind(PROG_PASSWORD_BYTES, MCS_KIND_PROGRAM, node->name, password, 0) > 2) {
        (void)err_raise(CALC_ERR_MEMORY);
    } else {
        // The list entry is updated along with storage, because prog_password_input compares
        // against the entry; a failed write leaves it as it was.
        std::memcpy(node->password, password, PROG_PASSWORD_BYTES);
    }
    std::memset(password, 0, sizeof password);
    return 0;
}

void prog_key_state_set(int state) {
    if (state != KEY_STATE_ALPHA_LOCK) return;
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    key_set_cursor_for_state();
}

int prog_wait_yes_no(int mode) {
    static constexpr KeyCode kYesNo[] = {KEY_CTRL_F1, KEY_CTRL_EXIT, KEY_CTRL_F6, KEY_CTRL_AC,
                                         KEY_CTRL_QUIT};
    static constexpr KeyCode kPress[] = {KEY_CTRL_EXIT, KEY_CTRL_AC, KEY_CTRL_LEFT, KEY_CTRL_RIGHT,
                                         KEY_CTRL_QUIT};
    // Only F1 means yes; F6 and the other listed keys all give 0. In any other mode the call just
    // waits for one of kPress, and its 0 carries no answer.
    if (mode == 1) return key_wait_one_of(kYesNo) == KEY_CTRL_F1 ? 1 : 0;
    (void)key_wait_one_of(kPress);
    return 0;
}
