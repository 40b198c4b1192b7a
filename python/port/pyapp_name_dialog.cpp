// The name screens: a new script in examination mode, and saving under another name.
#include <string>

#include "base/display.h"
#include "base/system_state.h"
#include "number/number_forms.h"
#include "python/port/pyapp_app.h"
#include "python/port/pyapp_dialogs.h"
#include "python/port/pyport_files.h"
#include "python/port/pyport_items.h"
#include "python/port/pyport_storage.h"
#include "sysui/capture.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t MSG_FILE_NAME = 3137;
// Item names keep within 8 characters with ".py"; storage-memory names take 8 before it.
constexpr size_t kNameChars = 5;
constexpr size_t kStorageNameChars = 8;
// F5 of the save-as screen: the case of the letters typed.
constexpr KeyCode CMD_NAME_CASE = 1;

void draw(int32_t picture, const std::string& typed, size_t chars, size_t cursor) {
    disp_fill_content(COLOR_WHITE);
    (void)capture_draw_picture_by_index(picture, 1);
    (void)text_draw_msg_font(MSG_FILE_NAME, 0, 0, COLOR_BLUE);
    std::string field = "[" + typed;
    field.resize(chars + 1, ' ');
    field += "]";
    (void)text_locate(0, 1);
    text_print_black(reinterpret_cast<const uint8_t*>(field.c_str()));
    fkey_draw_bar();
    text_cursor_goto(static_cast<int32_t>(cursor) + 2, 2);
    key_set_cursor_for_state();
}

// Keeps the name field's alpha state: lower case, or upper case while the case key chose it.
void keep_alpha_state(bool upper) {
    const uint8_t state = system_state.shift_state;
    const uint8_t lock = upper ? KEY_STATE_ALPHA_LOCK : KEY_STATE_ALPHA_LOWER_LOCK;
    if (!upper && state == KEY_STATE_ALPHA) (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER);
    if (upper && state == KEY_STATE_ALPHA_LOWER) (void)status_set_shift_state(KEY_STATE_ALPHA);
    const uint8_t now = system_state.shift_state;
    if (now != KEY_STATE_SHIFT && now != KEY_STATE_ALPHA && now != KEY_STATE_ALPHA_LOWER &&
        now != lock) {
        (void)status_set_shift_state(lock);
    }
}

// The name field over the background picture: answers KEY_CTRL_EXE with a non-empty name, or EXIT /
// QUIT. upper_allowed lets A to Z in and F5 switch the case. Characters go in at the cursor while
// the field has room; left and right move the cursor, DEL removes the character before it, AC
// empties the field (and goes back to lower case).
int32_t name_field(int32_t picture, std::string* typed, size_t chars, bool upper_allowed) {
    bool upper = false;
    size_t cursor = typed->size();
    for (;;) {
        keep_alpha_state(upper);
        draw(picture, *typed, chars, cursor);
        KeyCode key = 0;
        if (key_wait(&key) == 1) {
            const bool allowed = (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') ||
                                 (upper_allowed && key >= 'A' && key <= 'Z');
            if (allowed && typed->size() < chars) {
                typed->insert(cursor, 1, static_cast<char>(key));
                ++cursor;
            }
            continue;
        }
        switch (key) {
            case KEY_CTRL_AC:
                typed->clear();
                cursor = 0;
                upper = false;
                break;
            case KEY_CTRL_LEFT:
                if (cursor > 0) --cursor;
                break;
            case KEY_CTRL_RIGHT:
                if (cursor < typed->size()) ++cursor;
                break;
            case KEY_CTRL_DEL:
                if (cursor > 0) typed->erase(--cursor, 1);
                break;
            case CMD_NAME_CASE:
                if (upper_allowed) upper = !upper;
                break;
            case KEY_CTRL_EXIT:
            case KEY_CTRL_QUIT:
                return key;
            case KEY_CTRL_EXE:
                if (!typed->empty()) return KEY_CTRL_EXE;
                break;
            default:
                break;
        }
    }
}

}  // namespace

int32_t pyapp_new_name_dialog(std::string* name) {
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    static constexpr FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    std::string typed;
    int32_t answer = 0;
    while (answer == 0) {
        answer = name_field(FILESEL_PICTURE_PYTHON, &typed, kNameChars, false);
        if (answer != KEY_CTRL_EXE) break;
        const std::string file = typed + ".py";
        if (!pyport_script_exists(file) && pyport_file_create(file.c_str()) < 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            answer = 0;
            continue;
        }
        *name = file;
    }
    text_cursor_hide();
    return answer;
}

int32_t pyapp_save_as_dialog(std::string* name) {
    const bool items = pyport_items_in_use();
    FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    static constexpr FkeyMenu kCaseMenu{{{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                         {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                         {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                         {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                         {775, FKEY_KIND_CONTROL, CMD_NAME_CASE},
                                         {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0}}};
    static constexpr FkeyMenu kEmpty{};
    fkey_register_menu(0, items ? &kEmpty : &kCaseMenu);
    fkey_open_level(0);
    const uint8_t saved_state = system_state.shift_state;
    std::string typed;
    int32_t answer = KEY_CTRL_EXIT;
    for (;;) {
        if (name_field(FILESEL_PICTURE_FILE_NAME, &typed, items ? kNameChars : kStorageNameChars,
                       !items) != KEY_CTRL_EXE) {
            break;
        }
        const std::string file = typed + ".py";
        if (pyport_script_exists(file) && pyapp_overwrite_question(file) != KEY_CTRL_EXE) break;
        *name = file;
        answer = KEY_CTRL_EXE;
        break;
    }
    text_cursor_hide();
    fkey_close_level();
    menus_kept.give_back();  // before the caller's shift state
    (void)status_set_shift_state(saved_state);
    return answer;
}
