// The Memory Manager's popups and the storage-error mapper.
#include "sysui/memmgr_popups.h"

#include <cstring>

#include "base/key_queue.h"
#include "storage/files/fls_types.h"
#include "storage/memfile/memfile_read.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Runs modal popups over the current screen: each opens with the text state saved, prints its
// lines, loops on key_wait until a key it accepts arrives, then closes the popup, restores the
// text state and returns the answer. The saved TextPrintState lives on the stack of the function
// that opened the popup, so every way out of a key loop has to reach the restore. Storage error
// codes become such a popup or an error box. The last part adapts the overwrite question and the
// progress popups to the callbacks of a MemfileUi table.
constexpr PopupSize SIZE_4 = 4;
constexpr PopupSize SIZE_5 = 5;
constexpr uint16_t OVERWRITE_SUSPEND = 0x200;
constexpr int NAME_SHOWN = 12;

// Opens a popup of the size, prints the non-zero messages on its lines.
void open_with_lines(PopupSize size, const int32_t* lines, int n, TextPrintState* state) {
    (void)popup_open_saving_state(state, size, nullptr);
    text_cursor_hide();
    // A zero entry is skipped but keeps its row: {0, a, b} prints a on row 2 and b on row 3. The
    // overwrite popup relies on this to keep row 1 free for the name.
    for (int line = 0; line < n; ++line)
        if (lines[line] != 0) (void)popup_print_msg(lines[line], size, 1, line + 1);
}

// Counterpart of open_with_lines: it needs the very state that call filled, and has to run once
// for each opening.
void close_popup(const TextPrintState* state) {
    (void)popup_close();
    text_state_restore(state);
}

// AC and the two arrows close a popup that only informs; the question popups test narrower sets of
// their own.
bool exit_key(KeyCode code) {
    return code == KEY_CTRL_EXIT || code == KEY_CTRL_AC || code == KEY_CTRL_LEFT ||
           code == KEY_CTRL_RIGHT || code == KEY_CTRL_QUIT;
}

// Control codes only, until one of the closing keys.
void wait_closing_key() {
    // The return value of key_wait is tested before the code: 0 marks a control code, and a typed
    // character is dropped whatever its code is.
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) == 0 && exit_key(code)) return;
    }
}

}  // namespace

void memmgr_message_popup(int32_t line1, int32_t line2, int32_t line3, int32_t line4) {
    const int32_t lines[] = {line1, line2, line3, line4};
    TextPrintState state{};
    open_with_lines(SIZE_4, lines, 4, &state);
    wait_closing_key();
    close_popup(&state);
}

void memmgr_exit_popup(int32_t line1, int32_t line2, int32_t line3, int32_t line4) {
    const int32_t lines[] = {line1, line2, line3, line4, MEMMGR_MSG_PRESS_EXIT};
    TextPrintState state{};
    open_with_lines(SIZE_5, lines, 5, &state);
    wait_closing_key();
    close_popup(&state);
}

// The answer is the character code itself, not 1 or 2. AC and the arrows, which close the message
// popups, are ignored here.
int memmgr_choice_popup(int32_t line1, int32_t line2, int32_t line3, int32_t line4) {
    const int32_t lines[] = {line1, line2, line3, line4};
    TextPrintState state{};
    open_with_lines(SIZE_4, lines, 4, &state);
    int result = -1;
    for (;;) {
        KeyCode code = 0;
        const int kind = key_wait(&code);
        if (kind == 1 && (code == '1' || code == '2')) {
            result = static_cast<int>(code);
            break;
        }
        if (kind == 0 && (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT)) break;
    }
    close_popup(&state);
    return result;
}

int memmgr_overwrite_popup(const uint8_t* name_text, int accept_ac) {
    // The mask is read before this popup adds its own suspension, because the way out clears the
    // whole mask and then suspends the saved one again. A caller's own suspensions therefore
    // survive the popup.
    const uint16_t previous = fkey_get_suspend_mask();
    (void)fkey_suspend(OVERWRITE_SUSPEND);
    const int32_t lines[] = {0, MEMMGR_MSG_ALREADY_EXISTS, MEMMGR_MSG_OVERWRITE_OK,
                             MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    TextPrintState state{};
    open_with_lines(SIZE_5, lines, 5, &state);
    (void)popup_print_text(SIZE_5, name_text, 1, 1, 0, COLOR_BLACK, COLOR_WHITE);
    int result = -1;
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_F1) {
            result = MEMMGR_YES;
            break;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_F6 || code == KEY_CTRL_QUIT) break;
        // Without accept_ac, AC matches no branch and the loop simply waits on, so a caller that
        // passes 0 never has to handle a third answer.
        if (code == KEY_CTRL_AC && accept_ac != 0) {
            result = KEY_CTRL_AC;
            break;
        }
    }
    close_popup(&state);
    fkey_clear_suspend_mask();
    (void)fkey_suspend(previous);
    return result;
}

// Builds the bracketed name and hands it on. A name ends at 0, at 0xFFFF or after 12 characters,
// and only the low byte of each character is kept. "AB" becomes "[", "AB", ten spaces and "]".
int memmgr_overwrite_ask(const uint16_t* name, int accept_ac) {
    // 15 bytes: the brackets at 0 and 13, the name at 1 to 12, and a zero at 14 from the
    // initialiser that ends the text.
    uint8_t text[NAME_SHOWN + 3] = {};
    text[0] = '[';
    int n = 0;
    for (; n < NAME_SHOWN && name[n] != 0 && name[n] != 0xFFFF; ++n)
        text[1 + n] = static_cast<uint8_t>(name[n]);
    // Goes on from the n where the copy stopped, so a full 12-character name gets no padding.
    for (; n < NAME_SHOWN; ++n) text[1 + n] = ' ';
    text[1 + NAME_SHOWN] = ']';
    return memmgr_overwrite_popup(text, accept_ac);
}

// Mind the parameter order: the second printed line comes first and the first printed line second.
unsigned memmgr_confirm_yes_no(int32_t line2, int32_t line1) {
    const int32_t lines[] = {line1, line2, MEMMGR_MSG_YES_F1, MEMMGR_MSG_NO_F6};
    int32_t shown[4] = {};
    int n = 0;
    // Zero lines are squeezed out here, since open_with_lines would leave their rows blank. With
    // line2 at 0, Yes moves up to row 2 and No to row 3.
    for (const int32_t line : lines)
        if (line != 0) shown[n++] = line;
    TextPrintState state{};
    open_with_lines(SIZE_4, shown, n, &state);
    unsigned result = static_cast<unsigned>(-1);
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_F1) {
            result = MEMMGR_YES;
            break;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_F6 || code == KEY_CTRL_QUIT) break;
    }
    close_popup(&state);
    return result;
}

// By the time 0 is returned the user has already been told, so a caller only has to stop. Codes
// that share a case share one message, and a code without a case gets the general card error.
int memmgr_file_error(int32_t code) {
    switch (code) {
        case FLS_OK:
            return 1;
        case -42:
            (void)err_box(MEMMGR_ERR_INVALID_CARD, 1);
            break;
        case FLS_ERR_NOT_STORED_FILE:
        case FLS_ERR_EXISTS:
        case FLS_ERR_BAD_PATH:
        case FLS_ERR_NOT_FOUND:
            memmgr_message_popup(MEMMGR_MSG_INVALID_NAME_1, MEMMGR_MSG_INVALID_NAME_2,
                                 MEMMGR_MSG_INVALID_NAME_3, MEMMGR_MSG_PRESS_EXIT);
            break;
        case -33:
        case FLS_ERR_OTHER:
        case -17:
            (void)err_box(MEMMGR_ERR_NO_CARD, 1);
            break;
        case FLS_ERR_ACCESS:
        case FLS_ERR_TOO_MANY_OPEN:
            (void)err_box(MEMMGR_ERR_PROTECTED, 1);
            break;
        default:
            (void)err_box(MEMMGR_ERR_CARD, 1);
            break;
    }
    return 0;
}

void memmgr_fkeys_install(FkeyMenu* storage, const FkeyMenu* menus, int n) {
    for (int j = 0; j < n; ++j) {
        storage[j] = menus[j];
        fkey_register_menu(j, &storage[j]);
    }
}

// The closing keys are those of memmgr_message_popup, so LEFT and RIGHT close it too.
void link_result_popup(int32_t line1, int32_t line2, int32_t line3) {
    memmgr_message_popup(line1, line2, line3, MEMMGR_MSG_PRESS_EXIT);
}

// Answers 1 or 0, unlike the Memory Manager questions with MEMMGR_YES and -1, so the result can be
// used directly as a condition. AC is ignored.
int link_transmit_confirm() {
    TextPrintState state{};
    (void)popup_open_saving_state(&state, 5, nullptr);
    const int32_t lines[4] = {MEMMGR_MSG_TRANSMIT_OK, MEMMGR_MSG_TRANSMIT_BLANK, MEMMGR_MSG_YES_F1,
                              MEMMGR_MSG_NO_F6};
    // Row i + 2 puts the four messages on rows 2 to 5 and leaves row 1 empty.
    for (int i = 0; i < 4; ++i) (void)popup_print_msg(lines[i], 5, 1, i + 2);
    int result = 0;
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_F1) {
            result = 1;
            break;
        }
        if (code == KEY_CTRL_F6 || code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
    }
    (void)popup_close();
    text_state_restore(&state);
    return result;
}

namespace {

// The lines of the mirror's boxes.
constexpr int32_t MEMFILE_MSG_MIRROR_DATA = 1763;
constexpr int32_t MEMFILE_MSG_MIRROR_CONVERSION = 1764;
constexpr int32_t MEMFILE_MSG_MIRROR_FAILED = 1765;
constexpr int32_t MEMFILE_MSG_MIRROR_UPDATING = 1846;
constexpr int32_t MEMFILE_MSG_MIRROR_MAIN_MEMORY = 2144;
constexpr int32_t MEMFILE_MSG_MIRROR_PREPARING_USB = 1868;
constexpr int32_t MEMFILE_MSG_MIRROR_PREPARING_BLANK = 1869;

int memfile_overwrite_popup(const char* name) {
    uint16_t wide[16] = {};
    // The cast to uint8_t prevents sign extension where char is signed: a byte 0xFF would
    // otherwise widen to 0xFFFF, which memmgr_overwrite_ask takes for the end of the name. At most
    // 12 of the 16 zeroed cells are filled, so the copy stays terminated.
    for (size_t i = 0; i < 12 && name[i] != 0; ++i) wide[i] = static_cast<uint8_t>(name[i]);
    const int answer = memmgr_overwrite_ask(wide, 1);
    if (answer == MEMMGR_YES) return MEMFILE_STORE;
    // Whatever is neither F1 nor AC arrives as -1 and means keep.
    return answer == KEY_CTRL_AC ? MEMFILE_STOP : MEMFILE_KEEP;
}

void memfile_progress(const FlsChar* path, int32_t total, int32_t current) {
    // A total of 0 or less is the request to close the popup, not an empty progress bar; the two
    // mirror callbacks follow the same convention.
    if (total <= 0) {
        (void)popup_close();
        return;
    }
    popup_progress_file(path, total, current);
}

// The mirror restore's progress popup: " Updating" / " Main Memory ".
void memfile_mirror_progress(int32_t total, int32_t current) {
    if (total <= 0) {
        (void)popup_close();
        return;
    }
    static const int32_t messages[3] = {MEMFILE_MSG_MIRROR_UPDATING, MEMFILE_MSG_MIRROR_MAIN_MEMORY,
                                        0};
    popup_progress(total, nullptr, 1, messages, current);
}

// The mirror save's progress popup: "Preparing USB" and a blank line.
void memfile_usb_progress(int32_t total, int32_t current) {
    if (total <= 0) {
        (void)popup_close();
        return;
    }
    static const int32_t messages[3] = {MEMFILE_MSG_MIRROR_PREPARING_USB,
                                        MEMFILE_MSG_MIRROR_PREPARING_BLANK, 0};
    popup_progress(total, nullptr, 1, messages, current);
}

// "Data conversion failed." over the screen, until EXIT.
void memfile_conversion_failed_box() {
    constexpr int32_t SIZE = 4;
    constexpr int32_t LINES[] = {MEMFILE_MSG_MIRROR_DATA, MEMFILE_MSG_MIRROR_CONVERSION,
                                 MEMFILE_MSG_MIRROR_FAILED, ERR_MSG_PRESS_EXIT};
    TextPrintState state{};
    const int opened = popup_open_saving_state(&state, SIZE, nullptr);
    for (int32_t line = 1; line <= 4; ++line) popup_print_msg(LINES[line - 1], SIZE, 1, line);
    (void)err_wait_exit_key();
    // The popup is closed only if the opening returned non-zero, while the text state is restored
    // in either case.
    if (opened != 0) (void)popup_close();
    text_state_restore(&state);
}

}  // namespace

void memfile_conversion_notice() {
    memfile_conversion_failed_box();
}

const MemfileUi& memmgr_memfile_ui() {
    // The entries are matched by position. The two mirror progress functions have the same
    // signature, so swapping them would still compile and show the wrong text.
    static const MemfileUi ui = {memfile_overwrite_popup,
                                 memfile_progress,
                                 memfile_conversion_failed_box,
                                 memfile_mirror_progress,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 memfile_usb_progress};
    return ui;
}
