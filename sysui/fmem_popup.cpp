// The function-memory popups and the list screen.
#include "sysui/fmem_popup.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/token_text.h"
#include "number/number_forms.h"
#include "storage/fmem.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kMsgStoreIn = 5, kMsgRecallFrom = 6;
constexpr int32_t kMsgFunctionMemory = 21, kMsgBlank = 22, kMsgNumberPrompt = 3349;
constexpr int32_t kMsgListTitle = 436;
constexpr int32_t kListLines = 6;
// From 15 the list shows memories 15 to 20; one step further, the sixth row would ask for memory
// 21.
constexpr int32_t kLastFirstLine = ITEM_FMEM_COUNT - kListLines + 1;  // 15
constexpr int32_t kNumberColumn = 17;
constexpr int32_t kTextColumns = 17;
constexpr uint16_t kBarStoreMask = 0x1000;
constexpr uint16_t kBarListMask = 0x2000;
constexpr PopupSize kNumberPopup = 4;

// The status flag word while a dialog is up, and its saved value.
struct StatusWord {
    uint32_t word;
    uint8_t first, second;
};

// The old word has to be read before it is overwritten. Each call needs a matching
// status_word_leave, or the dialog's word stays in force.
StatusWord status_word_enter() {
    StatusWord saved{};
    saved.word = status_flags_op(0, &saved.first, &saved.second, 2);
    status_flags_op(3, nullptr, nullptr, 3);
    status_dirty = 1;
    return saved;
}

void status_word_leave(StatusWord saved) {
    status_flags_op(saved.word, &saved.first, &saved.second, 3);
    status_dirty = 1;
}

// The prompt runs even when the popup did not open; only the closing depends on opened. The
// caller's number changes on acceptance alone, because popup_fmem_number_input writes it only
// then.
int number_popup(int32_t title, uint8_t* number) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kNumberPopup, nullptr);
    popup_print_msg(title, kNumberPopup, 1, 1);
    const int r = popup_fmem_number_input(number);
    if (opened != 0) popup_close();
    text_state_restore(&print);
    return r;
}

// Store: the line replaces memory n, then the list opens on it. false after a failed write.
bool store_line(const uint8_t* buffer, int32_t n, int32_t* first) {
    // n must be 1..20. Storing into 18 gives first = 15, so the list shows 15 to 20 with 18 on its
    // fourth row; storing into 4 puts 4 on the top row. After a failed write *first keeps its
    // value.
    if (item_fmem_write(buffer, n) != MCS_OK) {
        err_box(CALC_ERR_MEMORY, 1);
        return false;
    }
    *first = std::min(n, kLastFirstLine);
    return true;
}

}  // namespace

int popup_fmem_number_input(uint8_t* number) {
    popup_print_msg(kMsgFunctionMemory, kNumberPopup, 1, 2);
    popup_print_msg(kMsgBlank, kNumberPopup, 1, 3);
    popup_print_msg(kMsgNumberPrompt, kNumberPopup, 1, 4);
    int32_t value = 0;
    const int r = input_integer_range_b(1, &value, ITEM_FMEM_COUNT, kNumberColumn);
    // The upper limit of 20 makes the narrowing cast lossless.
    if (r == INPUT_ACCEPTED) *number = static_cast<uint8_t>(value);
    return r;
}

int popup_fmem_store_in(uint8_t* number) {
    return number_popup(kMsgStoreIn, number);
}

int popup_fmem_recall_from(uint8_t* number) {
    return number_popup(kMsgRecallFrom, number);
}

// first is used as it comes, so it must be 1..15 for all six rows to name existing memories;
// popup_fmem_list clamps it beforehand.
void popup_fmem_list_draw(int32_t first) {
    for (int32_t k = 0; k < kListLines; ++k) {
        const int32_t m = first + k;
        // " f1:" or "f12:" with subscript digits, then the memory's display text.
        uint8_t line[2 * TEXT_COLUMNS + 8 + TOKEN_TEXT_BUFFER] = {};
        int32_t at = 0;
        // The space stands in for the missing tens digit, so the colon falls in the same column on
        // every row.
        if (m < 10) line[at++] = ' ';
        line[at++] = 'f';
        if (m >= 10) {
            // Each digit is a two-byte character: memory 12 becomes f, E5 D1, E5 D2 and a colon.
            line[at++] = 0xE5;
            line[at++] = static_cast<uint8_t>(0xD0 + m / 10);
        }
        line[at++] = 0xE5;
        line[at++] = static_cast<uint8_t>(0xD0 + m % 10);
        line[at++] = ':';
        line[at] = 0;
        const uint8_t* text = item_fmem_text(m);
        // The label takes 4 columns and leaves 17 of the line's 21 for the text. A null text
        // leaves the label alone on its row.
        if (text != nullptr) tok_string_to_text_fit(line, text, kTextColumns);
        text_locate(0, k + 1);
        // Padding to the full width wipes what a longer text left on this row before scrolling.
        text_print_padded(line, TEXT_COLUMNS, COLOR_BLACK);
    }
}

// The screen only reports a choice; popup_fmem does the storing, recalling and inserting. Every
// way out of the loop is a break, so the print state, function keys and status word are put back
// each time.
int popup_fmem_list(int32_t first) {
    TextPrintState print{};
    text_state_save_full(&print);
    const StatusWord saved = status_word_enter();
    fkey_suspend(kBarListMask);
    text_cursor_hide();
    MessageText title{};
    msg_get_text(kMsgListTitle, &title);
    text_draw_msg_record_field(0, 0, 377, &title, 0, COLOR_BLUE, 0);
    first = std::clamp(first, 1, kLastFirstLine);
    int result = INPUT_EXIT;
    for (;;) {
        popup_fmem_list_draw(first);
        KeyCode k = 0;
        // A return of 1 brings no key to handle, so the list is drawn again and the wait starts
        // over. A key that no branch knows has the same effect.
        if (key_wait(&k) == 1) continue;
        if (k == KEY_CTRL_UP) {
            first = first == 1 ? kLastFirstLine : first - 1;
        } else if (k == KEY_CTRL_DOWN) {
            first = first == kLastFirstLine ? 1 : first + 1;
        } else if (k == KEY_CTRL_F1 || k == KEY_CMD_FMEM_STORE) {
            result = FMEM_LIST_STORE;
            break;
        } else if (k == KEY_CTRL_F1 + 1 || k == KEY_CMD_FMEM_RECALL) {
            // These tests rely on F1, F2 and F3 having consecutive key codes.
            result = FMEM_LIST_RECALL;
            break;
        } else if (k == KEY_CTRL_F1 + 2) {
            result = FMEM_LIST_INSERT;
            break;
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            result = k == KEY_CTRL_EXIT ? INPUT_EXIT : INPUT_QUIT;
            break;
        }
    }
    text_state_restore(&print);
    fkey_resume(kBarListMask);
    status_word_leave(saved);
    return result;
}

int popup_fmem_list_choose() {
    TextPrintState print{};
    text_state_save_full(&print);
    const int r = popup_fmem_list(1);
    text_state_restore(&print);
    return r;
}

// type doubles as the state of the loop: a store moves on to the list, the list can lead to either
// prompt, and a recall ends the dialog. Pressing F1 in the list and storing into 7 thus comes back
// to the list, now starting at 7.
int popup_fmem(int type, uint8_t* buffer, int32_t* cursor, int32_t limit) {
    if (type == KEY_CMD_FMEM_STORE) type = FMEM_STORE;
    if (type == KEY_CMD_FMEM_RECALL) type = FMEM_RECALL;
    if (type == KEY_CMD_FMEM_LIST) type = FMEM_LIST;
    // Leaves before the status word and function keys are touched, so nothing has to be undone.
    if (type != FMEM_STORE && type != FMEM_RECALL && type != FMEM_LIST) return INPUT_EXIT;
    const StatusWord saved = status_word_enter();
    fkey_suspend(kBarStoreMask);
    int result = INPUT_EXIT;
    int32_t first = 1;
    for (;;) {
        if (type == FMEM_STORE) {
            uint8_t n = 0;
            result = popup_fmem_store_in(&n);
            // Cancelling ends the whole dialog, even when the prompt was reached from the list.
            if (result != INPUT_ACCEPTED) break;
            // result is still INPUT_ACCEPTED here, so that is the answer after a failed write too.
            if (!store_line(buffer, n, &first)) break;
            type = FMEM_LIST;
        } else if (type == FMEM_RECALL) {
            uint8_t n = 0;
            result = popup_fmem_recall_from(&n);
            if (result == INPUT_ACCEPTED) {
                input_paste(buffer, cursor, limit, item_fmem_text(n),
                            static_cast<int32_t>(item_fmem_length(n)), 1);
            }
            break;
        } else {
            result = popup_fmem_list(first);
            if (result == FMEM_LIST_STORE) {
                type = FMEM_STORE;
            } else if (result == FMEM_LIST_RECALL) {
                type = FMEM_RECALL;
            } else {
                // Exit and quit leave the line and cursor alone; an insertion moves the cursor to
                // the position input_insert_char answers.
                if (result == FMEM_LIST_INSERT) {
                    *cursor = input_insert_char(*cursor, buffer, limit, FMEM_TOKEN);
                }
                break;
            }
        }
    }
    status_word_leave(saved);
    fkey_resume(kBarStoreMask);
    return result;
}

int popup_fmem_guarded(int type, uint8_t* buffer, int32_t* cursor, int32_t limit) {
    TextPrintState print{};
    text_state_save_full(&print);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    const int r = popup_fmem(type, buffer, cursor, limit);
    text_state_restore(&print);
    // The mode is worked out afresh from status_full_colour_mode, not put back from a saved value.
    status_display_mode = status_full_colour_mode != 0
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
    return r;
}

int popup_fmem_cell_key(KeyCode key, uint8_t* buffer, int32_t* cursor, int32_t* scroll,
                        int32_t limit, int32_t y) {
    switch (key) {
        case KEY_CTRL_AC:
        case KEY_CTRL_LEFT:
        case KEY_CTRL_RIGHT:
        case KEY_CTRL_DEL:
        case KEY_CTRL_PASTE:
        case KEY_CTRL_CLIP_LEFT:
        case KEY_CTRL_CLIP_RIGHT: {
            KeyCode k = key;
            (void)input_edit_key(buffer, &k, cursor, scroll, limit, 1, y, 0, TEXT_COLUMNS, 3, 1);
            return 1;
        }
        case KEY_CMD_FMEM_LIST:
        case KEY_CMD_FMEM_STORE:
        case KEY_CMD_FMEM_RECALL: {
            // The numbers are the values of FMEM_LIST, FMEM_STORE and FMEM_RECALL. The key counts
            // as handled even when the user backs out of the dialog.
            const int type = key == KEY_CMD_FMEM_LIST ? 3 : key == KEY_CMD_FMEM_STORE ? 1 : 2;
            (void)popup_fmem_guarded(type, buffer, cursor, limit);
            return 1;
        }
        default:
            return 0;
    }
}
