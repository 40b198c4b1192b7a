/*
 * Draws a placeholder screen titled with the launcher's current application, then loops on key
 * waits until EXIT ends the entry.
 */
#include "testsupport/stand_in_app.h"

#include <cstring>

#include "appmgr/app_table.h"
#include "appmgr/launcher.h"
#include "base/display.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Content row of the title banner and of the line below it.
constexpr int32_t kTitleY = 0;
constexpr int32_t kLineY = 84;

}  // namespace

void stand_in_app_draw(int32_t name_message) {
    disp_fill_content(COLOR_WHITE);
    MessageText name{};
    msg_get_text(name_message, &name);
    // The name is drawn under its own code page; page 0 is selected again before the English line.
    msg_select_codepage(name.code_page);
    const DispArea banner{0, kTitleY, DISP_WIDTH - 1, kTitleY + TEXT_CELL_HEIGHT - 1};
    text_draw_title_banner(&banner, kTitleY, name.text);
    msg_select_codepage(0);
    MessageText line{};
    // sizeof counts the closing zero, so the copied text is terminated.
    std::memcpy(line.text, STAND_IN_NOT_AVAILABLE, sizeof STAND_IN_NOT_AVAILABLE);
    const int32_t width = text_width_normal(line.text);
    (void)text_draw_msg_record(&line, (DISP_WIDTH - width) / 2, kLineY);
}

void stand_in_app_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    const uint16_t index = launcher_state.current.index;
    // An index beyond the table takes message 0 instead of reading past its end.
    stand_in_app_draw(index < APP_TABLE_CAPACITY ? app_table_message[index] : 0);
    for (;;) {
        KeyCode code = 0;
        // Other keys and nonzero results just wait again.
        if (key_wait(&code) == 0 && code == KEY_CTRL_EXIT) return;
    }
}
