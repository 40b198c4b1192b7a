// The confirmation popups of line documents.
#include "engines/linedoc/notebook_prompts.h"

#include <cstring>

#include "engines/linedoc/linedoc_item.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/popup_state.h"
#include "sysui/text.h"

namespace {

// Asks the yes/no questions of line documents. The public functions choose the message lines and a
// small key mapping, and one shared routine opens the popup, prints the lines, feeds each key to
// the mapping and restores the screen state. The mapping controls the loop: 0 means the key is
// ignored, so no answer may itself be coded as 0.
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr int32_t kMsgDeleteLine = 548;
constexpr int32_t kMsgDeleteAll = 634;
constexpr int32_t kMsgSave = 691;
constexpr int32_t kMsgSaveBlank = 692;
constexpr int32_t kMsgCancel = 693;
constexpr int32_t kMsgExists = 514;
constexpr int32_t kMsgOverwrite = 515;
constexpr int32_t kMsgDeleteMemo = 1583;
constexpr int32_t kMsgDeletePicture = 1582;
constexpr uint16_t kForwardCell = 0xF9C9;

constexpr int32_t kNameLineChars = 11;

}  // namespace

// Builds the line with two counters, since a forward cell takes two bytes but counts as one
// character. The title AB gives 5 characters, then 6 blanks up to 11, then the bracket: 14 bytes
// and the terminator. A longer title is not shortened; 48 bytes would need 55 in all.
void linedoc_confirm_name_line(uint8_t* out) {
    uint8_t title[49] = {};
    notebook_title_from_path(title);
    int32_t at = 0;
    for (int i = 0; i < 2; ++i) {
        out[at++] = static_cast<uint8_t>(kForwardCell >> 8);
        out[at++] = static_cast<uint8_t>(kForwardCell & 0xFF);
    }
    out[at++] = '[';
    int32_t chars = 3;  // the two forward cells and the bracket
    for (const uint8_t* p = title; *p != 0; ++p, ++chars) out[at++] = *p;
    while (chars < kNameLineChars) out[at++] = ' ', ++chars;
    out[at++] = ']';
    out[at] = 0;
}

namespace {

// Opens a popup of size lines with the messages (0: a blank line, -1: the name line) and waits;
// answer(code) gives the result, or 0 to keep waiting.
template <typename Answer>
int32_t ask(int32_t size, const int32_t* lines, Answer&& answer) {
    // Keeps the print and cursor state from before the popup; it must live until the restore at
    // the end.
    PopupEntry entry{};
    const int opened = popup_open_saving_state(&entry.print, size, &entry.cursor);
    text_cursor_hide();
    for (int32_t line = 0; line < size; ++line) {
        if (lines[line] > 0) {
            (void)popup_print_msg(lines[line], size, 1, line + 1);
        } else if (lines[line] < 0) {
            uint8_t text[64] = {};
            linedoc_confirm_name_line(text);
            (void)popup_print_text(size, text, 1, line + 1, 0, 0, 7);
        }
    }
    int32_t result = 0;
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        result = answer(code);
        if (result != 0) break;
    }
    // The popup is closed only if it was opened, but the saved state is put back in either case.
    if (opened != 0) (void)popup_close();
    restore_print_and_cursor(&entry);
    return result;
}

}  // namespace

int32_t linedoc_confirm_popup(int32_t kind) {
    const bool leaving = kind == KEY_CTRL_EXIT || kind == KEY_CTRL_QUIT;
    if (kind == LINEDOC_CONFIRM_DELETE_LINE || kind == LINEDOC_CONFIRM_DELETE_ALL ||
        kind == LINEDOC_CONFIRM_SAVE || leaving) {
        const int32_t first = kind == LINEDOC_CONFIRM_DELETE_LINE  ? kMsgDeleteLine
                              : kind == LINEDOC_CONFIRM_DELETE_ALL ? kMsgDeleteAll
                                                                   : kMsgSave;
        const int32_t lines[5] = {first, kind == LINEDOC_CONFIRM_DELETE_ALL ? 0 : kMsgSaveBlank,
                                  kMsgYes, kMsgNo, kMsgCancel};
        // Without the Cancel line the size is 4, and the fifth entry of the array is never read.
        return ask(leaving ? 5 : 4, lines, [&](KeyCode code) -> int32_t {
            // F6 answers with the EXIT code, so for the deletions F6 and EXIT look the same to the
            // caller.
            if (code == KEY_CTRL_F1) return KEY_CTRL_EXE;
            if (code == KEY_CTRL_F6) return KEY_CTRL_EXIT;
            // Here EXIT already means "no", so the EXIT and QUIT keys are turned into the AC code
            // to keep cancelling apart from leaving without saving.
            if (leaving && (code == KEY_CTRL_AC || code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT))
                return KEY_CTRL_AC;
            // The deletions close on EXIT and QUIT as well; "Save this file?" waits for an answer.
            if (kind != LINEDOC_CONFIRM_SAVE && !leaving &&
                (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT))
                return code;
            return 0;
        });
    }
    const int32_t lines[5] = {-1, kMsgExists, kMsgOverwrite, kMsgYes, kMsgNo};
    return ask(5, lines, [](KeyCode code) -> int32_t {
        if (code == KEY_CTRL_F1) return KEY_CTRL_EXE;
        if (code == KEY_CTRL_F6) return KEY_CTRL_EXIT;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) return code;
        return 0;
    });
}

// A command other than the two tested here gets the memo question.
int linedoc_delete_confirm(int32_t command) {
    const int32_t first = command == LINEDOC_DELETE_ALL_MEMOS ? kMsgDeleteAll
                          : command == LINEDOC_DELETE_PICTURE ? kMsgDeletePicture
                                                              : kMsgDeleteMemo;
    const int32_t lines[4] = {first, 0, kMsgYes, kMsgNo};
    return ask(4, lines,
               [](KeyCode code) -> int32_t {
                   // Refusal is 2 inside the popup loop, because 0 would keep it waiting; the
                   // comparison after the call turns it into 0.
                   if (code == KEY_CTRL_F1) return 1;
                   if (code == KEY_CTRL_EXIT || code == KEY_CTRL_F6 || code == KEY_CTRL_AC ||
                       code == KEY_CTRL_QUIT)
                       return 2;
                   return 0;
               }) == 1
               ? 1
               : 0;
}
