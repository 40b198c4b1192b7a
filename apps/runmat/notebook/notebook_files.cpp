// SAVE, SAVE-AS, the name screen, the storage warning and the size popups of notebooks.
#include "apps/runmat/notebook/notebook_files.h"

#include <cstring>

#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/notebook_prompts.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/mcs_area.h"
#include "storage/notebook/nbpack.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/popup_state.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// The longest name the name screen accepts. It sizes both the name buffer and the bracketed field,
// and it is the limit given to the input-line calls, so all of them change with it.
constexpr int32_t kNameChars = 8;
constexpr KeyMask kNameMask = 0xF7;
constexpr int32_t kMsgPress = 2;
constexpr int32_t kMsgFolviaName = 544;
constexpr int32_t kMsgInvalidName = 675;
constexpr int32_t kMsgNearlyFull[4] = {465, 466, 467, 468};
constexpr int32_t kMsgOpenAnyway[7] = {537, 538, 539, 540, 541, 542, 543};
constexpr int32_t kMsgTotalSize = 694;
constexpr int32_t kMsgFreeBytes = 695;
constexpr int32_t kMsgBytes = 696;
constexpr int32_t kMsgStripSize = 697;
constexpr int32_t kMsgComplete = 372;
constexpr int32_t kMsgSave = 691;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr int32_t kMsgLabelYes = 1;
constexpr int32_t kMsgLabelNo = 1;
// The one fls_optimize result that notebook_optimize reports as a break; other failures become the
// memory error.
constexpr int32_t kOptimizeBreak = -46;

// F1 and F2 type the two name characters that have no key, each labelled with its character.
const FkeyMenu kNameMenu = {
    {{FKEY_LABEL_TOKEN, FKEY_KIND_CHAR, '\''}, {FKEY_LABEL_TOKEN, FKEY_KIND_CHAR, '~'}}};

// Counts units up to a 0 or 0xFFFF, or to LINEDOC_PATH_UNITS when neither is found, so a
// completely filled path is never read past its end.
int32_t path_length(const uint16_t* path) {
    int32_t n = 0;
    while (n < LINEDOC_PATH_UNITS && path[n] != 0 && path[n] != 0xFFFF) ++n;
    return n;
}

// The position of the extension's dot after the last '\', or -1.
int32_t extension_at(const uint16_t* path) {
    const int32_t n = path_length(path);
    // Searching backwards and stopping at the last backslash keeps a dot in a folder name from
    // counting: "\A.B\C" gives -1, "\A.B\C.jn3" gives 6.
    for (int32_t i = n - 1; i >= 0 && path[i] != '\\'; --i) {
        if (path[i] == '.') return i;
    }
    return -1;
}

// Lower-case letters, the dot and the backslash are refused, so a typed name can add neither a
// folder nor a second extension.
bool name_char_allowed(KeyCode code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || code == '\'' ||
           code == '{' || code == '}' || code == '~';
}

// A popup of message lines (0 blank) closed by EXIT, AC, LEFT, RIGHT or QUIT.
void message_popup(int32_t size, const int32_t* lines) {
    // The entry keeps the print position and cursor from before the popup;
    // restore_print_and_cursor puts them back after closing.
    PopupEntry entry{};
    const int opened = popup_open_saving_state(&entry.print, size, &entry.cursor);
    text_cursor_hide();
    for (int32_t i = 0; i < size; ++i) {
        if (lines[i] != 0) (void)popup_print_msg(lines[i], size, 1, i + 1);
    }
    for (;;) {
        KeyCode code = 0;
        // A nonzero answer of key_wait means a character key, which does not close the popup.
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_AC || code == KEY_CTRL_LEFT ||
            code == KEY_CTRL_RIGHT || code == KEY_CTRL_QUIT)
            break;
    }
    if (opened != 0) (void)popup_close();
    restore_print_and_cursor(&entry);
}

// A number right-aligned in 10 columns from column 1, " Bytes" at column 11.
void print_bytes(int32_t size, int32_t line, uint32_t value) {
    char digits[16] = {};
    int32_t at = 0;
    // Digits come out lowest first; the do-while still yields one digit for 0. Ten places hold the
    // largest 32-bit value, 4294967295.
    do {
        digits[at++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && at < 10);
    uint8_t text[12] = {};
    for (int32_t i = 0; i < 10; ++i) text[i] = ' ';
    // Writes the digits backwards from column 9: 1234 is collected as 4, 3, 2, 1 and fills text[9]
    // down to text[6]. The two bytes after the ten columns stay 0 and end the text.
    for (int32_t i = 0; i < at; ++i) text[9 - i] = static_cast<uint8_t>(digits[i]);
    (void)popup_print_text(size, text, 1, line, 0, COLOR_BLACK, COLOR_WHITE);
    (void)popup_print_msg(kMsgBytes, size, 11, line);
}

// Stores the document under the path now in force; previous is the path it came from.
int store(const uint16_t* previous) {
    // The entry mark is set only while the document is packed and is cleared before the error box
    // opens, so both outcomes leave it cleared.
    linedoc_entry_set();
    const int code =
        nbpack_store(linedoc_state.path, NBPACK_MODE_FILE, previous, 0, popup_progress_storage);
    linedoc_entry_clear();
    if (code != NBPACK_OK) {
        (void)err_raise(code);
        // The error has already been shown here, so callers only undo their own changes and must
        // not raise it again.
        return 0;
    }
    return 1;
}

}  // namespace

// True for a three-character extension that begins with j or J and ends in 1 or 2; the middle
// character is not compared. For "\A.jn2" the dot is at 2 and the length is 6, which is 2 + 4.
bool notebook_older_generation(const uint16_t* path) {
    const int32_t dot = extension_at(path);
    if (dot < 0 || path_length(path) != dot + 4) return false;
    const uint16_t last = path[dot + 3];
    return (path[dot + 1] == 'j' || path[dot + 1] == 'J') && (last == '1' || last == '2');
}

// The threshold itself counts as too little; there must be at least one byte more.
int notebook_storage_enough(uint32_t free_bytes) {
    return free_bytes > NOTEBOOK_STORAGE_THRESHOLD ? 1 : 0;
}

// Answers EXE to go on and EXIT to stop. Form 0 asks on the full screen, and the notebook
// application gives up the opening on EXIT. Any other form only shows a notice after a save; it
// answers EXIT too, but the save functions ignore that, as the file is already stored.
int32_t notebook_storage_check(int popup_form) {
    const FlsDevice device = fls_device_of_path(linedoc_state.path);
    // Host paths skip the free-space test altogether.
    if (device == FLS_DEVICE_HOST) return KEY_CTRL_EXE;
    uint32_t free_bytes = 0;
    // The free space is asked for only on the flash device; another device or a failed query ends
    // in the memory error and EXIT.
    if (device != FLS_DEVICE_FLASH || fls_free_space(linedoc_state.path, &free_bytes) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return KEY_CTRL_EXIT;
    }
    if (notebook_storage_enough(free_bytes) != 0) return KEY_CTRL_EXE;
    if (popup_form != 0) {
        const int32_t lines[6] = {
            kMsgNearlyFull[0], kMsgNearlyFull[1], kMsgNearlyFull[2], kMsgNearlyFull[3], 0,
            kMsgPress};
        message_popup(6, lines);
        return KEY_CTRL_EXIT;
    }
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 191, COLOR_WHITE);
    for (int32_t row = 0; row < 7; ++row) {
        (void)text_print_msg(row + 1, COLOR_BLACK, 1, kMsgOpenAnyway[row]);
    }
    const uint8_t yes[] = "YES";
    const uint8_t no[] = "NO";
    (void)text_draw_at(10, yes, COLOR_BLACK, 168, 0);
    (void)text_draw_at(5 * 64 + 14, no, COLOR_BLACK, 168, 0);
    (void)kMsgLabelYes;
    (void)kMsgLabelNo;
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_F1) return KEY_CTRL_EXE;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_F6 || code == KEY_CTRL_QUIT) {
            return KEY_CTRL_EXIT;
        }
    }
}

// Answers 1 when the document is stored or had no changes, 0 when the user backed out or the store
// failed. SAVE-AS ignores the modified flag, since an unchanged document may still be wanted under
// a new name.
int notebook_save(int32_t code) {
    if (code == NOTEBOOK_CMD_SAVE_AS) {
        uint16_t previous[LINEDOC_PATH_UNITS];
        // Must be taken before the name screen, which overwrites the document's path on EXE. It
        // serves to undo the change and tells nbpack_store where the document came from.
        std::memcpy(previous, linedoc_state.path, sizeof previous);
        if (notebook_name_entry() != KEY_CTRL_EXE) return 0;
        FlsFileInfo info{};
        // A successful fls_info means the chosen name already exists, so replacing it needs a
        // confirmation.
        if (fls_info(linedoc_state.path, &info) == 0 &&
            linedoc_confirm_popup(NOTEBOOK_CMD_SAVE_AS) != KEY_CTRL_EXE) {
            std::memcpy(linedoc_state.path, previous, sizeof previous);
            return 0;
        }
        // The title line follows the new name; it goes back when the store fails.
        MathEditRecord old_title{};
        LineHeader header{};
        linedoc_load_line(0, &old_title, &header, nullptr, LINEDOC_LOAD_TEXT);
        LineHeader title{line_type_word(LINE_TITLE), 384, LINEDOC_ROW_HEIGHT};
        MathEditRecord record{};
        notebook_title_from_path(record.text);
        (void)linedoc_line_replace(nullptr, 0, &title, &record);
        if (notebook_older_generation(linedoc_state.path)) {
            linedoc_state.path[extension_at(linedoc_state.path) + 3] = '3';
            system_state.linear_input = 0;
        }
        // The title is replaced before this call because it is part of the document being stored;
        // on failure title and path both go back.
        if (store(previous) == 0) {
            (void)linedoc_line_replace(nullptr, 0, &title, &old_title);
            std::memcpy(linedoc_state.path, previous, sizeof previous);
            return 0;
        }
        linedoc_state.modified = 0;
        (void)notebook_storage_check(1);
        return 1;
    }
    // Nothing to store counts as success, so leaving an unchanged document is not held up.
    if (linedoc_state.modified == 0) return 1;
    uint16_t previous[LINEDOC_PATH_UNITS];
    std::memcpy(previous, linedoc_state.path, sizeof previous);
    // A document of the earlier generation is stored under the new extension: with the dot at 5,
    // unit 8 changes from 1 or 2 to 3. The copy in previous keeps the old name. A path without an
    // extension is refused.
    if (notebook_older_generation(linedoc_state.path)) {
        linedoc_state.path[extension_at(linedoc_state.path) + 3] = '3';
        system_state.linear_input = 0;
    } else if (extension_at(linedoc_state.path) < 0) {
        return 0;
    }
    if (store(previous) == 0) return 0;
    // Only the SAVE command clears the modified flag; after other codes, such as those on leaving,
    // it stays set.
    if (code == NOTEBOOK_CMD_SAVE) linedoc_state.modified = 0;
    (void)notebook_storage_check(1);
    return 1;
}

// Saves like the plain branch of notebook_save, but opens no error box and no storage notice; the
// caller gets the code of nbpack_store, or NBPACK_FAILED for a path without an extension.
int notebook_store_quietly() {
    if (linedoc_state.modified == 0) return 0;
    uint16_t previous[LINEDOC_PATH_UNITS];
    std::memcpy(previous, linedoc_state.path, sizeof previous);
    if (notebook_older_generation(linedoc_state.path)) {
        linedoc_state.path[extension_at(linedoc_state.path) + 3] = '3';
        system_state.linear_input = 0;
    } else if (extension_at(linedoc_state.path) < 0) {
        return NBPACK_FAILED;
    }
    linedoc_entry_set();
    const int code =
        nbpack_store(linedoc_state.path, NBPACK_MODE_FILE, previous, 0, popup_progress_storage);
    linedoc_entry_clear();
    if (code == NBPACK_OK) linedoc_state.modified = 0;
    return code;
}

// Answers EXE with the new path in linedoc_state.path, or EXIT or QUIT with that path untouched.
// The loop redraws the field after each key, and there is one way out, so the menus, mask and
// shift state are put back in every case.
int32_t notebook_name_entry() {
    uint16_t saved_path[LINEDOC_PATH_UNITS];
    std::memcpy(saved_path, linedoc_state.path, sizeof saved_path);
    // Made before the key mask changes and given back last, after the menus.
    FkeyScreenKeep screen_keep;
    key_mask = kNameMask;
    FkeyMenusKept menus_kept(0, 0);
    fkey_register_menu(0, &kNameMenu);
    fkey_open_level(0);
    status_clear_text(1);
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 167, COLOR_WHITE);
    (void)text_draw_msg(-1, kMsgFolviaName, 0, 0, 0, COLOR_BLACK);
    const DispArea band{0, 0, 377, 23};
    disp_invert_rect(&band);
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    uint8_t name[kNameChars + 2] = {};
    int32_t cursor = 0;
    int32_t result = 0;
    for (;;) {
        // An opening bracket, eight places padded with blanks, a closing bracket and the ending 0.
        // The padding wipes characters that were deleted since the last pass.
        uint8_t field[kNameChars + 3] = {'['};
        for (int32_t i = 0; i < kNameChars; ++i) field[1 + i] = name[i] != 0 ? name[i] : ' ';
        field[kNameChars + 1] = ']';
        (void)text_draw_at(0, field, COLOR_BLACK, 24, 0);
        // Columns are 18 pixels wide and the first holds the bracket: cursor 0 stands at x 18,
        // cursor 8 at x 162 on the closing bracket.
        lcd_set_cursor(18 * (1 + cursor), 24, 24, 22);
        fkey_draw_bar();
        KeyCode code = 0;
        const int is_char = key_wait(&code);
        // This key arrives as a control code, not as a character, so it is turned into X and the
        // next test accepts X by its code as well.
        if (code == KEY_CTRL_XTT) code = 'X';
        if (is_char != 0 || code == 'X') {
            const int32_t length = mathed_text_length(name);
            if (name_char_allowed(code) && length < kNameChars) {
                cursor = input_insert_char(cursor, name, kNameChars, code);
            }
            continue;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) {
            result = code;
            break;
        }
        if (code == KEY_CTRL_AC || code == KEY_CTRL_LEFT || code == KEY_CTRL_RIGHT ||
            code == KEY_CTRL_DEL) {
            // Alpha lock is switched on again so that letters can be typed at once after AC.
            if (code == KEY_CTRL_AC) (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
            int32_t scroll = 0;
            input_cursor_key(code, kNameChars, name, &cursor, &scroll, 0);
            continue;
        }
        if (code != KEY_CTRL_EXE) continue;
        if (name[0] == 0) {
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
            continue;
        }
        // The folder of the current path, the name and ".jn3".
        uint16_t path[LINEDOC_PATH_UNITS + 16] = {};
        int32_t folder_end = 0;
        // Leaves folder_end just behind the last backslash, or 0 without one. From "\AB\OLD.jn2"
        // it is 4, so the name NEW gives "\AB\NEW.jn3".
        for (int32_t i = 0; i < path_length(saved_path); ++i) {
            if (saved_path[i] == '\\') folder_end = i + 1;
        }
        int32_t at = 0;
        for (; at < folder_end; ++at) path[at] = saved_path[at];
        for (const uint8_t* p = name; *p != 0; ++p) path[at++] = *p;
        for (const char* e = ".jn3"; *e != 0; ++e) path[at++] = static_cast<uint16_t>(*e);
        // At least one unit must remain for the ending 0 once the path is copied into the document
        // state. A path that is too long keeps the screen open with the typed name.
        if (at >= LINEDOC_PATH_UNITS) {
            const int32_t lines[4] = {0, kMsgInvalidName, 0, kMsgPress};
            message_popup(4, lines);
            continue;
        }
        if (fls_path_is_valid(path) == 0) {
            (void)err_raise(CALC_ERR_BAD_NAME);
            continue;
        }
        std::memcpy(linedoc_state.path, path, sizeof linedoc_state.path);
        result = KEY_CTRL_EXE;
        break;
    }
    text_cursor_hide();
    fkey_close_level();
    menus_kept.give_back();  // the caller's menus and mask before the shift state is cleared
    screen_keep.give_back();
    (void)status_set_shift_state(KEY_STATE_NONE);
    return result;
}

// NOTEBOOK_CMD_SIZE shows the size of the current line; any other command shows the packed size of
// the whole document and the free memory, which takes one popup line more.
void notebook_size_popup(int32_t command) {
    PopupEntry entry{};
    const int32_t size = command == NOTEBOOK_CMD_SIZE ? 4 : 5;
    const int opened = popup_open_saving_state(&entry.print, size, &entry.cursor);
    text_cursor_hide();
    if (command == NOTEBOOK_CMD_SIZE) {
        (void)popup_print_msg(kMsgStripSize, size, 1, 1);
        print_bytes(size, 2, linedoc_record_size(linedoc_state.current_line) + 4);
        (void)popup_print_msg(kMsgPress, size, 1, 4);
    } else {
        linedoc_entry_set();
        const int32_t total =
            nbpack_save(linedoc_state.path, NBPACK_MODE_FILE, linedoc_state.path, 1, 0);
        linedoc_entry_clear();
        (void)popup_print_msg(kMsgTotalSize, size, 1, 1);
        // A negative answer of nbpack_save is shown as 0 instead of turning into a huge unsigned
        // number.
        print_bytes(size, 2, total > 0 ? static_cast<uint32_t>(total) : 0);
        (void)popup_print_msg(kMsgFreeBytes, size, 1, 3);
        print_bytes(size, 4, mcs_free_room());
        (void)popup_print_msg(kMsgPress, size, 1, 5);
    }
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) break;
    }
    if (opened != 0) (void)popup_close();
    restore_print_and_cursor(&entry);
}

// Result 0 shows the completion popup, and result 1 ends without any message.
void notebook_optimize() {
    const int32_t result = fls_optimize(linedoc_state.path, popup_progress_storage);
    if (result == 0) {
        const int32_t lines[4] = {0, kMsgComplete, 0, kMsgPress};
        message_popup(4, lines);
    } else if (result == kOptimizeBreak) {
        (void)err_raise(CALC_ERR_BREAK);
    } else if (result != 1) {
        (void)err_raise(CALC_ERR_MEMORY);
    }
}

// Answers 1 only for F1. An unchanged document gives 0 without a popup, the same answer as F6, so
// 0 does not tell the caller whether changes exist.
int notebook_save_prompt() {
    if (linedoc_state.modified == 0) return 0;
    PopupEntry entry{};
    const int opened = popup_open_saving_state(&entry.print, 4, &entry.cursor);
    text_cursor_hide();
    (void)popup_print_msg(kMsgSave, 4, 1, 1);
    (void)popup_print_msg(kMsgYes, 4, 1, 3);
    (void)popup_print_msg(kMsgNo, 4, 1, 4);
    static constexpr KeyCode kAnswers[] = {KEY_CTRL_F1, KEY_CTRL_F6};
    const int result = key_wait_one_of(kAnswers) == KEY_CTRL_F1 ? 1 : 0;
    if (opened != 0) (void)popup_close();
    restore_print_and_cursor(&entry);
    return result;
}
