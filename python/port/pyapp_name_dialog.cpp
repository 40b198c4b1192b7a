// The name screen of a new script in examination mode.
#include <string>

#include "number/number_forms.h"
#include "python/port/pyapp_app.h"
#include "python/port/pyport_storage.h"
#include "sysui/base/display.h"
#include "sysui/base/system_state.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t MSG_FILE_NAME = 3137;
// Item names keep within 8 characters with ".py".
constexpr size_t kNameChars = 5;

void draw(const std::string& typed) {
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg_font(MSG_FILE_NAME, 0, 0, COLOR_BLUE);
    std::string field = "[" + typed;
    field.resize(kNameChars + 1, ' ');
    field += "]";
    (void)text_locate(0, 1);
    text_print_black(reinterpret_cast<const uint8_t*>(field.c_str()));
    fkey_draw_bar();
    text_cursor_goto(static_cast<int32_t>(typed.size()) + 2, 2);
    key_set_cursor_for_state();
}

}  // namespace

int32_t pyapp_new_name_dialog(std::string* name) {
    const FkeyMenu* saved[1] = {};
    fkey_save_app_menus(0, 0, saved);
    static constexpr FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    std::string typed;
    int32_t answer = 0;
    while (answer == 0) {
        // Names are typed in lower case.
        const uint8_t state = system_state.shift_state;
        if (state == KEY_STATE_ALPHA) (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER);
        if (state != KEY_STATE_SHIFT && state != KEY_STATE_ALPHA &&
            state != KEY_STATE_ALPHA_LOWER && state != KEY_STATE_ALPHA_LOWER_LOCK) {
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER_LOCK);
        }
        draw(typed);
        KeyCode key = 0;
        if (key_wait(&key) == 1) {
            const bool allowed = (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z');
            if (allowed && typed.size() < kNameChars) typed += static_cast<char>(key);
            continue;
        }
        if (key == KEY_CTRL_AC) typed.clear();
        if (key == KEY_CTRL_DEL && !typed.empty()) typed.pop_back();
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) answer = key;
        if (key == KEY_CTRL_EXE && !typed.empty()) {
            const std::string file = typed + ".py";
            if (!pyport_script_exists(file) &&
                pyport_script_write(file, std::string()) != PYPORT_STORAGE_OK) {
                (void)err_raise(CALC_ERR_MEMORY);
                continue;
            }
            *name = file;
            answer = KEY_CTRL_EXE;
        }
    }
    text_cursor_hide();
    fkey_restore_app_menus(0, 0, saved);
    return answer;
}
