// The Language screen: the message-language list and the menu-language list, the match of the
// menu language after a message language is chosen, and the result popup.
#include <cstring>

#include "appmgr/startup.h"
#include "appmgr/sysapps/system/system_app.h"
#include "sysui/base/display.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/language_choice.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask SCREEN_MASK = 0xE7;
constexpr int WINDOW_ROWS = 5;
constexpr int32_t PREVIEW_X = 230, PREVIEW_Y = 48;
constexpr int32_t MSG_HELLO = 1610;
constexpr int32_t TITLE_MESSAGES = 353, TITLE_MENUS = 642;
constexpr int32_t POPUP_NAME_Y = 48;

enum : int32_t { CODE_SELECT = 1, CODE_MENU_LIST = 2, CODE_MESSAGE_LIST = 3 };

struct Window {
    int32_t offset;
    int32_t row;
};

// Display position p of the menu list shows label set p with 1 and 2 exchanged.
int32_t set_of_position(int32_t p) {
    return p == 1 ? 2 : p == 2 ? 1 : p;
}

struct Name {
    uint8_t text[MSG_TEXT_SIZE];
    uint16_t code_page;
};

Name entry_name(int kind, int32_t index) {
    Name name{};
    if (kind == 0) {
        if (!system_language_name(index, name.text, &name.code_page))
            std::memcpy(name.text, "-----", 6);
    } else {
        if (!system_label_set_name(set_of_position(index), name.text, &name.code_page))
            std::memcpy(name.text, "?????", 6);
    }
    return name;
}

// Draws a name at (x, y) in its code page.
int32_t draw_name(const Name& name, int32_t x, int32_t y) {
    MessageText record{};
    record.code_page = name.code_page;
    std::memcpy(record.text, name.text, sizeof record.text);
    return text_draw_msg_record(&record, x, y);
}

Window window_at(int32_t position) {
    return position < WINDOW_ROWS ? Window{0, position} : Window{position, 0};
}

void list_draw(int kind, const Window& w, int32_t count) {
    disp_fill_content(COLOR_WHITE);
    system_draw_line(kind == 0 ? TITLE_MESSAGES : TITLE_MENUS, 0, COLOR_BLUE, false);
    // The current language between brackets.
    const Name current = kind == 0 ? entry_name(0, msg_current_language()) : [] {
        Name n{};
        if (!system_label_set_name(msg_current_label_set(), n.text, &n.code_page))
            std::memcpy(n.text, "?????", 6);
        return n;
    }();
    (void)text_draw_at(0, reinterpret_cast<const uint8_t*>("["), COLOR_BLACK, 24, 0);
    const int32_t end = draw_name(current, TEXT_CELL_WIDTH, 24);
    (void)text_draw_at(end, reinterpret_cast<const uint8_t*>("]"), COLOR_BLACK, 24, 0);
    const uint8_t mark[] = {0xE6, 0x9B, 0};
    for (int row = 0; row < WINDOW_ROWS; ++row) {
        const int32_t index = w.offset + row;
        if (index >= count) break;
        const int32_t y = (2 + row) * TEXT_CELL_HEIGHT;
        if (row == w.row) text_draw_at_colors(0, COLOR_MAGENTA, COLOR_WHITE, mark, y, 0);
        (void)draw_name(entry_name(kind, index), TEXT_CELL_WIDTH, y);
    }
    if (count > WINDOW_ROWS) {
        const uint8_t up[] = {0xE6, 0x92, 0};
        const uint8_t down[] = {0xE6, 0x93, 0};
        if (w.offset > 0) (void)text_draw_at(20 * TEXT_CELL_WIDTH, up, COLOR_BLACK, 48, 0);
        if (w.offset + WINDOW_ROWS < count)
            (void)text_draw_at(20 * TEXT_CELL_WIDTH, down, COLOR_BLACK, 144, 0);
    }
    // The preview: "Hello" in the language under the cursor; for a language file of the menu
    // list, its language name as read from the file ("?????" when it cannot be read).
    const int32_t chosen = w.offset + w.row;
    if (kind == 1 && set_of_position(chosen) >= MSG_LABEL_SET_COUNT) {
        const Name file = entry_name(1, chosen);
        MessageText record{};
        record.code_page = file.code_page;
        std::memcpy(record.text, file.text, sizeof record.text);
        (void)text_draw_msg_record_mini(&record, PREVIEW_X, PREVIEW_Y, COLOR_BLACK);
        return;
    }
    const int32_t current_language = msg_current_language();
    int32_t preview = current_language;
    if (kind == 0) {
        preview = chosen;
    } else {
        const Name set = entry_name(1, chosen);
        for (int32_t language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
            const Name own = entry_name(0, language);
            if (own.code_page == set.code_page &&
                std::strcmp(reinterpret_cast<const char*>(own.text),
                            reinterpret_cast<const char*>(set.text)) == 0)
                preview = language;
        }
    }
    (void)msg_select_language(preview);
    MessageText hello{};
    (void)msg_get_text(MSG_HELLO, &hello);
    (void)text_draw_msg_record_mini(&hello, PREVIEW_X, PREVIEW_Y, COLOR_BLACK);
    (void)msg_select_language(current_language);
}

void result_popup(const Name& name) {
    constexpr PopupSize SIZE = 5;
    TextPrintState state{};
    (void)popup_open_saving_state(&state, SIZE, nullptr);
    int32_t x = 0;
    if (name.code_page == 0) {
        const int32_t width = text_width_normal(name.text);
        const int32_t column = ((306 - width) / 2 + 18) / 18;
        x = 36 + (column - 1) * 18;
    } else {
        x = 36 + 5 * 24;
    }
    (void)draw_name(name, x, POPUP_NAME_Y);
    (void)popup_print_msg(2, SIZE, 1, 4);
    (void)system_app_wait_key();
    (void)popup_close();
    text_state_restore(&state);
}

}  // namespace

bool system_language_name(int32_t index, uint8_t* out, uint16_t* code_page) {
    const LanguageRecord* record = msg_builtin_record(0, index);
    if (record == nullptr) return false;
    const uint8_t* text = nullptr;
    uint32_t page = 0;
    if (msg_lookup_in_record(record, 1, &page, &text) == 0 || text == nullptr ||
        (page != 0 && page != 932 && page != 936)) {
        if (msg_lookup_in_record(record, 0, &page, &text) == 0 || text == nullptr) return false;
    }
    std::strncpy(reinterpret_cast<char*>(out), reinterpret_cast<const char*>(text),
                 MSG_TEXT_SIZE - 1);
    out[MSG_TEXT_SIZE - 1] = 0;
    *code_page = static_cast<uint16_t>(page);
    return true;
}

bool system_label_set_name(int32_t index, uint8_t* out, uint16_t* code_page) {
    if (index >= 0 && index < MSG_LABEL_SET_COUNT) {
        const LanguageRecord* record = msg_builtin_record(1, index);
        const uint8_t* text = nullptr;
        uint32_t page = 0;
        if (record == nullptr || msg_lookup_in_record(record, 0, &page, &text) == 0 ||
            text == nullptr)
            return false;
        std::strncpy(reinterpret_cast<char*>(out), reinterpret_cast<const char*>(text),
                     MSG_TEXT_SIZE - 1);
        out[MSG_TEXT_SIZE - 1] = 0;
        *code_page = static_cast<uint16_t>(record->code_page);
        return true;
    }
    uint32_t page = 0;
    uint8_t name[17] = {};
    if (msg_language_file_name(&page, index, name) == 0) return false;
    std::memcpy(out, name, sizeof name);
    *code_page = static_cast<uint16_t>(page);
    return true;
}

int32_t system_label_set_count() {
    return MSG_LABEL_SET_COUNT + msg_list_language_files(0, 0, nullptr) + 1;
}

void system_language_choose(int32_t index) {
    if (msg_select_language(index) == 0) return;
    app_language_index_store(index);
}

void system_match_menu_language(int32_t language) {
    const Name own = entry_name(0, language);
    const int32_t sets = system_label_set_count();
    for (int32_t set = 0; set < sets; ++set) {
        Name name{};
        if (!system_label_set_name(set, name.text, &name.code_page)) continue;
        if (name.code_page == own.code_page &&
            std::strcmp(reinterpret_cast<const char*>(name.text),
                        reinterpret_cast<const char*>(own.text)) == 0) {
            (void)msg_select_label_set(set);
            return;
        }
    }
    (void)msg_select_label_set(0);
}

void system_app_language() {
    FkeyMenu menus[2];
    const int16_t l0[6] = {55, 0, 0, 0, 0, 396};
    const int32_t c0[6] = {CODE_SELECT, 0, 0, 0, 0, CODE_MENU_LIST};
    const int16_t l1[6] = {55, 0, 0, 0, 0, 994};
    const int32_t c1[6] = {CODE_SELECT, 0, 0, 0, 0, CODE_MESSAGE_LIST};
    menus[0] = system_menu(l0, c0);
    menus[1] = system_menu(l1, c1);
    SystemScreen screen{};
    system_screen_enter(&screen, SCREEN_MASK, menus, 0, 1);
    int kind = 0;
    Window windows[2] = {window_at(msg_current_language()), {0, 0}};
    for (;;) {
        const int32_t count = kind == 0 ? MSG_LANGUAGE_COUNT : system_label_set_count();
        Window& w = windows[kind];
        list_draw(kind, w, count);
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
        switch (code) {
            case CODE_SELECT:
            case KEY_CTRL_EXE: {
                const int32_t chosen = w.offset + w.row;
                if (kind == 0) {
                    system_language_choose(chosen);
                    system_match_menu_language(chosen);
                } else {
                    (void)msg_select_label_set(set_of_position(chosen));
                }
                list_draw(kind, w, count);
                fkey_draw_bar();
                result_popup(entry_name(kind, chosen));
                break;
            }
            case CODE_MENU_LIST: {
                kind = 1;
                const int32_t set = msg_current_label_set();
                windows[1] = window_at(set_of_position(set < 0 ? 0 : set));
                system_screen_switch(1);
                break;
            }
            case CODE_MESSAGE_LIST:
                kind = 0;
                system_screen_switch(0);
                break;
            case KEY_CTRL_UP:
                if (count <= WINDOW_ROWS) {
                    w.row = w.row == 0 ? count - 1 : w.row - 1;
                } else if (w.row > 0) {
                    --w.row;
                } else if (--w.offset < 0) {
                    w.offset += count;
                }
                break;
            case KEY_CTRL_DOWN:
                if (count <= WINDOW_ROWS) {
                    w.row = w.row + 1 >= count ? 0 : w.row + 1;
                } else {
                    if (w.row < WINDOW_ROWS - 1) {
                        ++w.row;
                    } else {
                        ++w.offset;
                    }
                    if (w.offset + w.row >= count) w = Window{0, 0};
                }
                break;
            default:
                break;
        }
    }
    system_screen_leave(&screen);
}
