// The User Name screen: registering, changing and deleting the owner's name, organisation and
// password. The password is never shown (each typed character shows as "*"), never written to
// any output, and compared in a time that does not depend on where it differs.
#include <cstring>

#include "appmgr/sysapps/system/system_app.h"
#include "base/display.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask SCREEN_MASK = 0xF7;
// A name or organisation takes 19 characters, so that the 20 bytes of a field still hold a
// terminating zero.
constexpr int32_t NAME_WIDTH = 19;
constexpr int32_t PASSWORD_WIDTH = 8;
constexpr int32_t FIELD_BYTES = 20;

// The two password states stay last, because the key loop tests state >= PASSWORD to choose the
// function menu and the accepted characters for both.
enum EditState : int { SHOWING = 0, NAME = 1, ORGANISATION = 2, PASSWORD = 3, DELETE_PASSWORD = 4 };
enum : int32_t { CODE_EDIT = 1, CODE_DELETE = 2 };
enum : int32_t {
    MSG_USER_NAME = 2018,
    MSG_ORGANISATION = 2019,
    MSG_PASSWORD = 2020,
    MSG_MISMATCH_1 = 127,
    MSG_MISMATCH_2 = 128,
    MSG_MISMATCH_3 = 129,
};

// All that one edit carries from key to key. work is a private copy of the record and reaches
// user_name_record only after a Yes to the question, so assigning Screen{} abandons an edit.
// verify means that a registered record is being changed and its old password must be given first;
// verified means that it was given.
struct Screen {
    int state = SHOWING;
    UserNameRecord work{};
    uint8_t input[FIELD_BYTES + 1] = {};
    int32_t cursor = 0;
    bool verify = false;
    bool verified = false;
};

int32_t width_of(int state) {
    return state == PASSWORD || state == DELETE_PASSWORD ? PASSWORD_WIDTH : NAME_WIDTH;
}

// Zero-based text rows, each just below its title; row 5 must agree with the y of 120 at which
// system_app_user_name_draw puts the password brackets.
int32_t row_of(int state) {
    return state == NAME ? 1 : state == ORGANISATION ? 3 : 5;
}

// Lower-case letters are refused, as is any code not listed, and the key loop drops a refused
// character without a message. The last group is allowed in a password only.
bool accepted(KeyCode code, bool password) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return true;
    switch (code) {
        case ' ':
        case 0x89:
        case 0x99:
        case 0xA9:
        case 0xB9:
        case '{':
        case '}':
        case '[':
        case ']':
        case '"':
        case '.':
            return true;
        case '\'':
        case '~':
        case 0xCD:
        case 0xCE:
            return password;
        default:
            return false;
    }
}

void alpha_lock() {
    if (system_state.shift_state != KEY_STATE_ALPHA_LOCK)
        (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    key_set_cursor_for_state();
}

// Opens a field for editing. length is at most the field's width: 19 or 8 bytes from a stored
// field, 0 for an empty line. Clearing the whole buffer first keeps characters of the previous
// field from staying behind the new ones.
void start(Screen& s, int state, const uint8_t* text, int32_t length) {
    s.state = state;
    std::memset(s.input, 0, sizeof s.input);
    std::memcpy(s.input, text, static_cast<size_t>(length));
    // Ends the line at its width, at input[19] for a name and input[8] for a password; the strlen
    // in draw_input relies on this.
    s.input[width_of(state) < FIELD_BYTES ? width_of(state) : FIELD_BYTES] = 0;
    s.cursor = 0;
    alpha_lock();
}

void start_name(Screen& s) {
    start(s, NAME, s.work.name, NAME_WIDTH);
}
void start_organisation(Screen& s) {
    start(s, ORGANISATION, s.work.organisation, NAME_WIDTH);
}
// The password held in work is the starting text, so after a verified edit EXE alone keeps the old
// one.
void start_password(Screen& s) {
    start(s, PASSWORD, s.work.password, PASSWORD_WIDTH);
}

// Copies the full width, not just up to the terminator, after zeroing the field, so no byte past
// the width survives from an earlier value.
void store_field(uint8_t* field, const uint8_t* input, int32_t width) {
    std::memset(field, 0, FIELD_BYTES);
    std::memcpy(field, input, static_cast<size_t>(width));
    field[width < FIELD_BYTES ? width : FIELD_BYTES - 1] = 0;
}

// The bracketed value of a field: its display text in 19 columns.
void draw_value(const uint8_t* value, int32_t row) {
    const int32_t y = row * TEXT_CELL_HEIGHT;
    uint8_t text[MSG_TEXT_SIZE * 2] = {};
    (void)tok_string_to_text(text, value, NAME_WIDTH);
    (void)text_draw_at(0, reinterpret_cast<const uint8_t*>("["), COLOR_BLACK, y, 0);
    (void)text_draw_at(TEXT_CELL_WIDTH, text, COLOR_BLACK, y, 0);
    (void)text_draw_at(20 * TEXT_CELL_WIDTH, reinterpret_cast<const uint8_t*>("]"), COLOR_BLACK, y,
                       0);
}

// The line being edited; a password shows one "*" per character.
void draw_input(const Screen& s) {
    const int32_t row = row_of(s.state);
    const int32_t y = row * TEXT_CELL_HEIGHT;
    const int32_t width = width_of(s.state);
    // Clears columns 1 to width and no more, so the brackets drawn by system_app_user_name_draw
    // stay: with width 8 the closing one is in column 9.
    popup_clear_rect(TEXT_CELL_WIDTH, y, (width + 1) * TEXT_CELL_WIDTH - 1,
                     y + TEXT_CELL_HEIGHT - 1);
    uint8_t shown[FIELD_BYTES + 1] = {};
    const int32_t length =
        static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(s.input)));
    if (s.state == PASSWORD || s.state == DELETE_PASSWORD) {
        std::memset(shown, '*', static_cast<size_t>(length));
    } else {
        std::memcpy(shown, s.input, static_cast<size_t>(length));
    }
    (void)text_draw_at(TEXT_CELL_WIDTH, shown, COLOR_BLACK, y, 0);
    text_cursor_goto(2 + s.cursor, row + 1);
    key_set_cursor_for_state();
}

// The password alone marks a record as registered, which is why EXE on an empty new password is
// turned down in the key loop.
bool registered(const UserNameRecord& record) {
    return record.password[0] != 0;
}

// Size-5 question with Yes and No: true for F1.
bool ask(int32_t l1, int32_t l2, int32_t l3) {
    text_cursor_hide();
    const int32_t lines[5] = {l1, l2, l3, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    return system_question(5, lines, 5);
}

}  // namespace

// Answers 1 for a match and also when the record has no password, so a first registration passes.
// On a mismatch it shows the popup itself before answering 0, and callers need no message of their
// own.
int system_app_password_check(const UserNameRecord* record, const uint8_t* typed) {
    const size_t stored_length =
        strnlen(reinterpret_cast<const char*>(record->password), PASSWORD_WIDTH);
    if (stored_length == 0) return 1;
    const size_t typed_length = strnlen(reinterpret_cast<const char*>(typed), FIELD_BYTES);
    // Every byte of the field is compared, whatever the first difference.
    uint8_t difference = typed_length == stored_length ? 0 : 1;
    // The length test covers what this loop cannot see: stored "ABCDEFGH" and typed "ABCDEFGHI"
    // agree in all 8 bytes, but the lengths 8 and 9 have already set difference to 1. Positions
    // past the typed end count as 0, so the stored field must be zero after its last character.
    for (size_t i = 0; i < PASSWORD_WIDTH; ++i) {
        const uint8_t t = i < typed_length ? typed[i] : 0;
        difference |= static_cast<uint8_t>(t ^ record->password[i]);
    }
    if (difference == 0) return 1;
    memmgr_message_popup(MSG_MISMATCH_1, MSG_MISMATCH_2, MSG_MISMATCH_3, MEMMGR_MSG_PRESS_EXIT);
    return 0;
}

void system_app_user_name_draw(const UserNameRecord* record) {
    disp_fill_content(COLOR_WHITE);
    const int32_t titles[3] = {MSG_USER_NAME, MSG_ORGANISATION, MSG_PASSWORD};
    for (int i = 0; i < 3; ++i) {
        MessageText title{};
        (void)msg_get_text(titles[i], &title);
        (void)text_draw_msg_record_field(0, i * 48, 359, &title, 0, COLOR_BLUE, 0);
    }
    draw_value(record->name, 1);
    draw_value(record->organisation, 3);
    (void)text_draw_at(0, reinterpret_cast<const uint8_t*>("[        ]"), COLOR_BLACK, 120, 0);
}

void system_app_user_name() {
    // Menu 0 is for an unregistered record, 1 for a registered one, 2 stays empty while a name or
    // organisation is typed, and 3 serves both password states; its sixth item opens menu 4 with
    // extra characters.
    FkeyMenu menus[5] = {};
    menus[0].items[0] = FkeyMenuItem{389, FKEY_KIND_CONTROL, CODE_EDIT};
    menus[1].items[0] = FkeyMenuItem{389, FKEY_KIND_CONTROL, CODE_EDIT};
    menus[1].items[1] = FkeyMenuItem{56, FKEY_KIND_CONTROL, CODE_DELETE};
    menus[3].items[5] = FkeyMenuItem{397, FKEY_KIND_OPEN_MENU, 4};
    menus[4].items[0] = FkeyMenuItem{398, FKEY_KIND_CHAR, '\''};
    menus[4].items[1] = FkeyMenuItem{399, FKEY_KIND_CHAR, '"'};
    menus[4].items[2] = FkeyMenuItem{400, FKEY_KIND_CHAR, '~'};
    SystemScreen screen{};
    system_screen_enter(&screen, SCREEN_MASK, menus, 0, 4);
    int32_t open_menu = 0;
    Screen s{};
    for (;;) {
        int32_t menu = 2;
        if (s.state == SHOWING) {
            s.work = user_name_record;
            system_app_user_name_draw(&s.work);
            text_cursor_hide();
            menu = registered(s.work) ? 1 : 0;
        } else {
            draw_input(s);
            menu = s.state >= PASSWORD ? 3 : 2;
        }
        // Switches only when the state asks for another menu. Menu 4 is opened by its key and not
        // noted here; since menu stays 3 while a password is typed, the loop does not close it
        // between characters.
        if (menu != open_menu) {
            system_screen_switch(menu);
            open_menu = menu;
        }
        fkey_draw_bar();
        KeyCode code = 0;
        const int kind = key_wait_ex(&code, 0, nullptr, 0, 1);
        const int32_t width = width_of(s.state);
        if (kind == 1) {
            if (s.state != SHOWING && accepted(code, s.state >= PASSWORD))
                s.cursor = input_insert_char(s.cursor, s.input, width, code);
            continue;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) {
            if (s.state == SHOWING) break;
            s = Screen{};
            text_cursor_hide();
            continue;
        }
        if (s.state != SHOWING && (code == KEY_CTRL_AC || code == KEY_CTRL_LEFT ||
                                   code == KEY_CTRL_RIGHT || code == KEY_CTRL_DEL)) {
            int32_t scroll = 0;
            input_cursor_key(code, width, s.input, &s.cursor, &scroll, 0);
            if (code == KEY_CTRL_AC) alpha_lock();
            continue;
        }
        switch (code) {
            case CODE_EDIT:
                if (s.state != SHOWING) break;
                if (registered(s.work)) {
                    s.verify = true;
                    start(s, PASSWORD, reinterpret_cast<const uint8_t*>(""), 0);
                } else {
                    start_name(s);
                }
                break;
            case CODE_DELETE:
                if (s.state == SHOWING && registered(s.work))
                    start(s, DELETE_PASSWORD, reinterpret_cast<const uint8_t*>(""), 0);
                break;
            case KEY_CTRL_EXE:
            case KEY_CTRL_DOWN:
                if (s.state == NAME) {
                    store_field(s.work.name, s.input, NAME_WIDTH);
                    start_organisation(s);
                } else if (s.state == ORGANISATION) {
                    store_field(s.work.organisation, s.input, NAME_WIDTH);
                    // One of the two may stay empty, but not both; with both empty the
                    // organisation stays open.
                    if (s.work.name[0] != 0 || s.work.organisation[0] != 0) {
                        start_password(s);
                    } else {
                        alpha_lock();
                    }
                } else if (s.state == PASSWORD && code == KEY_CTRL_EXE) {
                    // In a change, the first password typed is compared with the stored record,
                    // not with work; a wrong one stays on the line for correction.
                    if (s.verify && !s.verified) {
                        if (system_app_password_check(&user_name_record, s.input) != 0) {
                            s.verified = true;
                            start_name(s);
                        } else {
                            alpha_lock();
                        }
                    } else if (s.input[0] == 0) {
                        alpha_lock();
                    } else if (ask(1974, 1975, 1976)) {
                        // At a first registration work.password is empty and the check passes,
                        // unless No or UP has put a password there earlier; then the typed one
                        // must match it. After a verified change the check is skipped, which lets
                        // a new password replace the old.
                        if (!s.verified && system_app_password_check(&s.work, s.input) == 0) {
                            start_password(s);
                            break;
                        }
                        store_field(s.work.password, s.input, PASSWORD_WIDTH);
                        user_name_record = s.work;
                        text_cursor_hide();
                        memmgr_message_popup(MEMMGR_MSG_COMPLETE_1, MEMMGR_MSG_COMPLETE_2,
                                             MEMMGR_MSG_COMPLETE_3, MEMMGR_MSG_PRESS_EXIT);
                        s = Screen{};
                        (void)status_set_shift_state(KEY_STATE_NONE);
                    } else {
                        // No keeps the typed password in work and goes round to the name again,
                        // with user_name_record untouched.
                        store_field(s.work.password, s.input, PASSWORD_WIDTH);
                        start_name(s);
                    }
                } else if (s.state == DELETE_PASSWORD && code == KEY_CTRL_EXE) {
                    text_cursor_hide();
                    if (system_app_password_check(&user_name_record, s.input) == 0) {
                        alpha_lock();
                        break;
                    }
                    // Either answer leads back to showing the record; only Yes writes the cleared
                    // copy over it.
                    if (ask(2021, 2022, 2023)) {
                        std::memset(s.work.organisation, 0, FIELD_BYTES);
                        std::memset(s.work.name, 0, FIELD_BYTES);
                        std::memset(s.work.password, 0, FIELD_BYTES);
                        user_name_record = s.work;
                    }
                    s = Screen{};
                    (void)status_set_shift_state(KEY_STATE_NONE);
                }
                break;
            case KEY_CTRL_UP:
                if (s.state == ORGANISATION) {
                    store_field(s.work.organisation, s.input, NAME_WIDTH);
                    start_name(s);
                } else if (s.state == PASSWORD && !(s.verify && !s.verified)) {
                    // Not reached while the old password is being asked: the line then holds an
                    // attempt, which must not overwrite work.password, and UP would lead past the
                    // check.
                    store_field(s.work.password, s.input, PASSWORD_WIDTH);
                    start_organisation(s);
                }
                break;
            default:
                break;
        }
    }
    text_cursor_hide();
    (void)status_set_shift_state(KEY_STATE_NONE);
    system_screen_leave(&screen);
}
