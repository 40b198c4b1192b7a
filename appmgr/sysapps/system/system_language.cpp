// The Language screen: the message-language list and the menu-language list, the match of the
// menu language after a message language is chosen, and the result popup.
#include <cstring>

#include "appmgr/builtin_pictures.h"
#include "appmgr/startup.h"
#include "appmgr/sysapps/system/system_app.h"
#include "base/display.h"
#include "sysui/capture.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/language_choice.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Runs one loop that redraws the screen, waits for a key and either moves a cursor, makes a choice
// or switches between two lists, told apart by a kind of 0 (message languages) or 1 (menu label
// sets). Names are kept in one cache shared by both lists, and two flags passed by pointer say
// when it is stale: reload for the rows, name_flag for the current language. The drawing code
// clears each flag once it has acted on it, so whoever changes the window, the list or the choice
// must raise the right flag before the next redraw.
constexpr KeyMask SCREEN_MASK = 0xE7;
constexpr int WINDOW_ROWS = 5;
constexpr int32_t PREVIEW_X = 230, PREVIEW_Y = 48;
constexpr int32_t MSG_HELLO = 1610;
constexpr int32_t TITLE_MESSAGES = 353, TITLE_MENUS = 642;
constexpr int32_t POPUP_NAME_Y = 48;

// Function-key codes start at 1 because 0 fills the slots that carry no command.
enum : int32_t { CODE_SELECT = 1, CODE_MENU_LIST = 2, CODE_MESSAGE_LIST = 3 };

using Window = LanguageWindow;

// Display position p of the menu list shows label set p with 1 and 2 exchanged.
int32_t set_of_position(int32_t p) {
    // The exchange is its own inverse, so the same function also turns a set into its position:
    // set 2 gives position 1, and position 1 gives set 2.
    return p == 1 ? 2 : p == 2 ? 1 : p;
}

struct Name {
    uint8_t text[MSG_TEXT_SIZE];
    uint16_t code_page;
};

// For kind 1 the index is a display position, not a set number. The placeholders are six bytes
// with their terminator, so the text of a returned name is never empty.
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
    return text_draw_msg_record_ex(-1, TEXT_TRANSPARENT, COLOR_BLACK, x, y, &record);
}

// The fields are offset, then row. Position 3 gives offset 0 and row 3, while position 7 gives
// offset 7 and row 0, which puts the entry at the top of the window.
Window window_at(int32_t position) {
    return position < WINDOW_ROWS ? Window{0, position} : Window{position, 0};
}

// The names of the shown entries and of the list's current language, refreshed when the
// window moves or a list is opened (reload) and after a choice (name).
struct EntryCache {
    Name shown[WINDOW_ROWS];
    Name current;
};
// This holds the names of whichever list was drawn last, so a switch of list has to raise both
// flags or the other list's names would stay on screen.
EntryCache cache;

void draw_rows(int kind, const Window& w, int32_t count) {
    (void)text_draw_at(0, reinterpret_cast<const uint8_t*>("["), COLOR_BLACK, 24, TEXT_TRANSPARENT);
    // The value returned by the draw is the x where the name ended, which places the closing
    // bracket right after it.
    const int32_t end = draw_name(cache.current, TEXT_CELL_WIDTH, 24);
    (void)text_draw_at(end, reinterpret_cast<const uint8_t*>("]"), COLOR_BLACK, 24,
                       TEXT_TRANSPARENT);
    const uint8_t mark[] = {0xE6, 0x9B, 0};
    for (int row = 0; row < WINDOW_ROWS; ++row) {
        const int32_t index = w.offset + row;
        // A window near the end of the list can reach past it; those rows stay blank.
        if (index >= count) break;
        const int32_t y = (2 + row) * TEXT_CELL_HEIGHT;
        if (row == w.row) text_draw_at_colors(0, COLOR_MAGENTA, COLOR_WHITE, mark, y, 0);
        (void)draw_name(cache.shown[row], TEXT_CELL_WIDTH, y);
    }
    if (count > WINDOW_ROWS) {
        const uint8_t up[] = {0xE6, 0x92, 0};
        const uint8_t down[] = {0xE6, 0x93, 0};
        if (w.offset > 0)
            (void)text_draw_at(20 * TEXT_CELL_WIDTH, up, COLOR_BLACK, 48, TEXT_TRANSPARENT);
        // With 7 entries, offset 1 still leaves one below (1 + 5 < 7), while offset 2 does not.
        if (w.offset + WINDOW_ROWS < count)
            (void)text_draw_at(20 * TEXT_CELL_WIDTH, down, COLOR_BLACK, 144, TEXT_TRANSPARENT);
    }
    (void)kind;
}

// The preview: "Hello" in the language under the cursor; for a language file of the menu list,
// its language name as read from the file ("?????" when it cannot be read).
void draw_preview(int kind, const Window& w) {
    const int32_t chosen = w.offset + w.row;
    if (kind == 1 && set_of_position(chosen) >= MSG_LABEL_SET_COUNT) {
        const Name file = entry_name(1, chosen);
        MessageText record{};
        record.code_page = file.code_page;
        std::memcpy(record.text, file.text, sizeof record.text);
        (void)text_draw_msg_record_mini(&record, PREVIEW_X, PREVIEW_Y, COLOR_BLACK);
        return;
    }
    // The text is fetched from the selected language, so the preview selects another one for a
    // moment and must put this one back before it returns.
    const int32_t current_language = msg_current_language();
    int32_t preview = current_language;
    if (kind == 0) {
        preview = chosen;
    } else {
        // A label set has no direct link to a message language, so the two are paired by equal
        // name and code page. If none matches, the preview stays in the current language.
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
        // Centres the name in 306 pixels, snapped down to 18-pixel columns. A width of 100 gives
        // (103 + 18) / 18 = 6, so x is 36 + 5 * 18 = 126.
        const int32_t column = ((306 - width) / 2 + 18) / 18;
        x = 36 + (column - 1) * 18;
    } else {
        x = 36 + 5 * 24;
    }
    (void)draw_name(name, x, POPUP_NAME_Y);
    (void)popup_print_msg(2, SIZE, 1, 4);
    (void)system_app_wait_key();
    (void)popup_close();
    // The drawing in the popup changes the text state, so the state saved at opening is put back
    // after the close.
    text_state_restore(&state);
}

}  // namespace

bool system_language_name(int32_t index, uint8_t* out, uint16_t* code_page) {
    const uint8_t* name = app_language_name(index, 0, code_page);
    // The whole buffer is copied even when the answer is false, so out must hold MSG_TEXT_SIZE
    // bytes.
    std::memcpy(out, name, MSG_TEXT_SIZE);
    return name[0] != 0;
}

bool system_label_set_name(int32_t index, uint8_t* out, uint16_t* code_page) {
    const uint8_t* name = app_language_name(index, 1, code_page);
    std::memcpy(out, name, MSG_TEXT_SIZE);
    return name[0] != 0;
}

int32_t system_label_set_count() {
    // The count depends on the language files listed at the time of the call, so callers take it
    // afresh rather than keep it.
    return MSG_LABEL_SET_COUNT + msg_list_language_files(0, 0, nullptr) + 1;
}

void system_language_choose(int32_t index) {
    // A language that cannot be selected is not stored either, so the stored index keeps its
    // earlier value.
    if (msg_select_language(index) == 0) return;
    app_language_index_store(index);
}

void system_match_menu_language(int32_t language) {
    const Name own = entry_name(0, language);
    const int32_t sets = system_label_set_count();
    // This walks set numbers, not display positions, so it asks for the names directly instead of
    // through entry_name. The first match wins, and set 0 is the fallback.
    for (int32_t set = 0; set < sets; ++set) {
        Name name{};
        if (!system_label_set_name(set, name.text, &name.code_page)) continue;
        // Equal bytes can stand for different characters in two code pages, so the text alone does
        // not decide.
        if (name.code_page == own.code_page &&
            std::strcmp(reinterpret_cast<const char*>(name.text),
                        reinterpret_cast<const char*>(own.text)) == 0) {
            (void)msg_select_label_set(set);
            return;
        }
    }
    (void)msg_select_label_set(0);
}

void system_app_language_list(LanguageWindow* window, int kind, int32_t count, int* reload,
                              int* name_flag) {
    // Kept before the flag is cleared, because the name step below needs to know whether the list
    // was just opened. Opening raises both flags and must not change the menu language; a choice
    // raises the name flag alone.
    const bool reloading = *reload != 0;
    if (reloading) {
        for (int row = 0; row < WINDOW_ROWS; ++row) {
            const int32_t index = window->offset + row;
            cache.shown[row] = index < count ? entry_name(kind, index) : Name{};
        }
        *reload = 0;
    }
    if (*name_flag != 0) {
        // After a choice on the message list the menu language follows it.
        if (!reloading && kind == 0) system_match_menu_language(msg_current_language());
        int32_t index = 0;
        app_language_current(&index, cache.current.text, &cache.current.code_page, kind);
        if (cache.current.text[0] == 0) std::memcpy(cache.current.text, "?????", 6);
        *name_flag = 0;
    }
    // The rows go over what lies beneath them: the background picture the redraw laid down.
    draw_rows(kind, *window, count);
    draw_preview(kind, *window);
}

void system_app_language_redraw(LanguageWindow* window, int kind, int32_t count, int* reload,
                                int* name_flag) {
    // The screen stands on its picture (a globe on the right); the title and the list go over
    // it. A picture that does not decode leaves the area white.
    (void)capture_draw_picture_by_index(BUILTIN_PICTURE_LANGUAGE, 1);
    // The title and rows are drawn over the picture, so the picture has to come first.
    system_draw_line(kind == 0 ? TITLE_MESSAGES : TITLE_MENUS, 0, COLOR_BLUE, false);
    system_app_language_list(window, kind, count, reload, name_flag);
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
    // The language screen keeps the full-colour mode of the menu beneath.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    int kind = 0;
    // The message list opens with its cursor on the current language. The menu window is only a
    // placeholder until that list is opened, which sets it from the current label set.
    Window windows[2] = {window_at(msg_current_language()), {0, 0}};
    int reload = 1;
    int name_flag = 1;
    for (;;) {
        const int32_t count = kind == 0 ? MSG_LANGUAGE_COUNT : system_label_set_count();
        Window& w = windows[kind];
        system_app_language_redraw(&w, kind, count, &reload, &name_flag);
        fkey_draw_bar();
        KeyCode code = 0;
        // A wait that ends without a key goes round again, and the redraw then reuses the cached
        // names because both flags are down.
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
        switch (code) {
            case CODE_SELECT:
            case KEY_CTRL_EXE: {
                const int32_t chosen = w.offset + w.row;
                if (kind == 0) {
                    system_language_choose(chosen);
                } else {
                    (void)msg_select_label_set(set_of_position(chosen));
                }
                // The redraw with the name flag matches the menu language to a new message
                // language.
                name_flag = 1;
                // Drawn before the popup opens, so the screen beneath it already shows the new
                // current name.
                system_app_language_redraw(&w, kind, count, &reload, &name_flag);
                fkey_draw_bar();
                result_popup(entry_name(kind, chosen));
                break;
            }
            case CODE_MENU_LIST: {
                kind = 1;
                const int32_t set = msg_current_label_set();
                // A negative set number is treated as set 0. Set 2 becomes position 1, so the
                // cursor lands on row 1.
                windows[1] = window_at(set_of_position(set < 0 ? 0 : set));
                reload = name_flag = 1;
                system_screen_switch(1);
                break;
            }
            case CODE_MESSAGE_LIST:
                // The message list's window is left as it was, so its cursor returns to the same
                // place.
                kind = 0;
                reload = name_flag = 1;
                system_screen_switch(0);
                break;
            case KEY_CTRL_UP:
                reload = 1;
                // A list that fits does not scroll; the row wraps, so from row 0 of 3 entries it
                // goes to row 2.
                if (count <= WINDOW_ROWS) {
                    w.row = w.row == 0 ? count - 1 : w.row - 1;
                } else if (w.row > 0) {
                    --w.row;
                } else if (--w.offset < 0) {
                    // Going up from the first of 7 entries makes the offset -1 + 7 = 6, which
                    // shows the last entry on the top row with blank rows below.
                    w.offset += count;
                }
                break;
            case KEY_CTRL_DOWN:
                reload = 1;
                if (count <= WINDOW_ROWS) {
                    w.row = w.row + 1 >= count ? 0 : w.row + 1;
                } else {
                    if (w.row < WINDOW_ROWS - 1) {
                        ++w.row;
                    } else {
                        ++w.offset;
                    }
                    // One test covers both ways past the end, a lower row or a larger offset. With
                    // 7 entries, offset 2 and row 4 step to offset 3, and 3 + 4 = 7 returns to the
                    // first entry.
                    if (w.offset + w.row >= count) w = Window{0, 0};
                }
                break;
            default:
                break;
        }
    }
    system_screen_leave(&screen);
}
