/*
 * Shows the picture-memory popup, reads a number within the allowed range on its last line, then
 * closes it and hands the input routine's answer back unchanged.
 */
#include "sysui/pict_memory_popup.h"

#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kMsgPictureMemory = 19;
constexpr int32_t kMsgBlank = 20;
constexpr int32_t kMsgPrompt = 1116;
constexpr PopupSize kPopupSize = 4;
// The number follows "Pict[1~20]:" on the popup's last line.
constexpr int32_t kInputLine = 5;
constexpr int32_t kInputColumn = 17;

}  // namespace

void pict_memory_popup_print(int32_t title) {
    const int32_t lines[] = {title, kMsgPictureMemory, kMsgBlank, kMsgPrompt};
    int32_t line = 1;
    for (const int32_t message : lines) (void)popup_print_msg(message, kPopupSize, 1, line++);
}

int pict_memory_ask(int32_t title, int32_t* number) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kPopupSize, nullptr);
    pict_memory_popup_print(title);
    const int r =
        input_integer_range(kInputLine, kInputColumn, PICT_MEMORY_FIRST, number, PICT_MEMORY_LAST);
    // Popped only if this call pushed a level; otherwise a popup opened by the caller would be
    // closed in its place.
    if (opened != 0) (void)popup_close();
    text_state_restore(&print);
    return r;
}
