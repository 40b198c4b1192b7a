// Message popups of the CSV screens and the matrix editor (see mated_popup.h).
#include "sysui/filesel/mated_popup.h"

#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Only keys in the chosen set end the wait. In the yes/no set every key but F1 counts as no; for
// the closing kinds the key itself is dropped and the answer is 0.
int wait_answer(int wait) {
    static constexpr KeyCode kYesNo[] = {KEY_CTRL_F1, KEY_CTRL_EXIT, KEY_CTRL_F6, KEY_CTRL_QUIT};
    static constexpr KeyCode kClose[] = {KEY_CTRL_EXIT, KEY_CTRL_F1, KEY_CTRL_F6, KEY_CTRL_AC,
                                         KEY_CTRL_QUIT};
    static constexpr KeyCode kPress[] = {KEY_CTRL_EXIT, KEY_CTRL_F1,   KEY_CTRL_F6,   KEY_CTRL_AC,
                                         KEY_CTRL_QUIT, KEY_CTRL_LEFT, KEY_CTRL_RIGHT};
    if (wait == MATED_POPUP_YES_NO) return key_wait_one_of(kYesNo) == KEY_CTRL_F1 ? 1 : 0;
    (void)key_wait_one_of(wait == MATED_POPUP_PRESS ? std::span<const KeyCode>(kPress)
                                                    : std::span<const KeyCode>(kClose));
    return 0;
}

}  // namespace

// The popup must still be open on entry, and print must hold the state saved when it was opened.
// The popup stays on screen until the key arrives, and the caller must not close it again.
int mated_wait_yes_no(const TextPrintState* print) {
    const int answer = wait_answer(MATED_POPUP_YES_NO);
    (void)popup_close();
    text_state_restore(print);
    return answer;
}

int mated_text_popup(const uint8_t* const* lines, int32_t count, int wait) {
    TextPrintState print{};
    // A popup that does not open gives 0, the same as "no", so a question that could not be shown
    // never counts as consent. There is then nothing to close or restore.
    if (popup_open_saving_state(&print, count, nullptr) == 0) return 0;
    for (int32_t line = 0; line < count; ++line) {
        // A null line still takes up its row: lines[2] prints on row 3 whether or not lines[1] is
        // null.
        if (lines[line] != nullptr) {
            (void)popup_print_text(count, lines[line], 1, line + 1, 0, COLOR_BLACK, COLOR_WHITE);
        }
    }
    // The key wait leaves the function keys to a popup's caller only while they are suspended.
    if (wait == MATED_POPUP_YES_NO) return mated_wait_yes_no(&print);
    const int answer = wait_answer(wait);
    (void)popup_close();
    text_state_restore(&print);
    return answer;
}

int mated_message_popup(const int32_t* messages, int32_t count, int wait) {
    // The line pointers refer to these local buffers, which is sound because mated_text_popup
    // returns only after the popup is done with.
    uint8_t texts[6][MSG_TEXT_SIZE] = {};
    const uint8_t* lines[6] = {};
    for (int32_t i = 0; i < count && i < 6; ++i) {
        if (messages[i] == 0) continue;
        (void)msg_copy_text(texts[i], messages[i]);
        lines[i] = texts[i];
    }
    return mated_text_popup(lines, count, wait);
}
