// The export of the element table to a sheet of the spreadsheet: the name input with its
// overwrite question, and the writing of one row per element.
#include <cstring>
#include <string_view>

#include "apps/periodic/model/elem_data.h"
#include "apps/periodic/model/elem_texts.h"
#include "apps/periodic/screens/elem_screens.h"
#include "apps/periodic/screens/elem_text_draw.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// The room a sheet of the whole table takes, an old sheet of the same name counted as free.
constexpr uint32_t kRoomNeeded = 6168;
constexpr int kSheetAbsent = 1;
// The single failure code of elem_export_sheet, whichever step failed; the screen hands it to
// err_raise.
constexpr int32_t kCodeMemory = 4;
constexpr int32_t kNameLength = 8;
constexpr KeyMask kEditMask = 0xF7;
constexpr int32_t kFieldY = 24;
constexpr int32_t kFieldColumn = 2;  // 1-based: columns 2-9 inside the brackets
constexpr int kColumnNumber = 1;
constexpr int kColumnSymbol = 2;
constexpr int kColumnConfiguration = 3;
constexpr int kColumnWeight = 4;

// The size is also 0 when nothing was found, so callers must look at the code before they trust
// it.
int32_t sheet_size(const char* name, uint8_t* code) {
    uint32_t size = 0;
    *code = mcs_find_in_folder(FOLDER_SSHEET, name, size);
    return static_cast<int32_t>(size);
}

// The bytes of the sheet to be replaced count as room: 5000 free and an old sheet of 2000 give
// 7000, which is enough for 6168.
bool room_for(uint32_t size) {
    return mcs_free_room() + size >= kRoomNeeded;
}

// A text cell: a double quote, then the text.
bool write_text(const char* name, int column, int row, const char* content, size_t length) {
    // The zeroed array holds the quote, up to 38 characters and a terminator, so longer content is
    // cut instead of running over the end.
    uint8_t cell[40] = {'"'};
    std::memcpy(cell + 1, content, std::min(length, sizeof cell - 2));
    return sheet_cell_write(nullptr, name, column, row, cell, SHEET_FLAG_STRING) == 0;
}

// The atomic number is also the row, so element 26 lands in row 26. The first cell that cannot be
// written ends the row with false.
bool write_row(const char* name, int n) {
    ElementRecord r{};
    if (elem_record_get(r, n, 1) == 0) return false;
    // The row comes first here and the column after the name, whereas sheet_cell_write takes the
    // column before the row.
    if (sheet_cell_store_value(n, name, kColumnNumber, number_stored_from_int(n)) != 0)
        return false;
    if (!write_text(name, kColumnSymbol, n, r.symbol, strnlen(r.symbol, sizeof r.symbol)))
        return false;
    const size_t configuration = strnlen(r.configuration, sizeof r.configuration);
    // An element without a configuration gets no cell in this column, rather than one holding a
    // lone quote.
    if (configuration > 0 &&
        !write_text(name, kColumnConfiguration, n, r.configuration, configuration))
        return false;
    // The weight goes out as a number, not as text, and without the brackets that the detail page
    // may show around it. The length is bounded because the field may have no terminator.
    const BcdNumber weight = number_stored_from_text(
        std::string_view(r.user.weight, strnlen(r.user.weight, sizeof r.user.weight)));
    return sheet_cell_store_value(n, name, kColumnWeight, weight) == 0;
}

bool name_character(KeyCode c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '\'' || c == '{' || c == '}' ||
           c == '~';
}

const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

}  // namespace

// Checks the room first and only then replaces the sheet. Creating a sheet works on the current
// sheet name, so that name is switched for the export and put back on every way out.
int elem_export_sheet(const char* name) {
    char remembered[9] = {};
    sheet_current_name(remembered);
    char sheet[9] = {};
    // Eight characters at most go into nine zeroed bytes, so the copy is always terminated.
    std::memcpy(sheet, name, strnlen(name, kNameLength));
    uint8_t code = 0;
    const uint32_t old_size = static_cast<uint32_t>(sheet_size(sheet, &code));
    bool ok = false;
    // An existing sheet is only measured here; if the room is too small it stays as it was.
    if (code == MCS_OK) {
        ok = room_for(old_size);
    } else if (code == MCS_NOT_FOUND && sheet_current_name_set(sheet) == 1 &&
               sheet_item_create(sheet) == 1) {
        // A new name is tried out by creating the sheet: its own size then counts as room, and it
        // is deleted again when the total falls short.
        const uint32_t size = static_cast<uint32_t>(sheet_size(sheet, &code));
        ok = code == MCS_OK && room_for(size);
        if (!ok) sheet_delete(sheet);
    }
    if (!ok) {
        (void)sheet_current_name_set(remembered);
        return kCodeMemory;
    }
    // From here the old content is gone, which is why the room test comes before. Both cases start
    // over with a freshly created sheet.
    sheet_delete(sheet);
    (void)sheet_current_name_set(sheet);
    (void)sheet_item_create(sheet);
    bool written = true;
    // Stops at the first row that fails; the remembered sheet name is restored after that too.
    for (int n = 1; n <= ELEMENT_COUNT && written; ++n) written = write_row(sheet, n);
    (void)sheet_current_name_set(remembered);
    return written ? 0 : kCodeMemory;
}

// Key mask, shift state and print state are saved here and restored after the loop, so every way
// out of the loop must be a break, not a return.
int elem_export_screen() {
    TextPrintState print{};
    text_state_save_full(&print);
    const KeyMask saved_mask = key_mask;
    const uint8_t saved_state = system_state.shift_state;
    text_cursor_hide();
    key_mask = kEditMask;
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    status_dirty = 1;
    key_set_cursor_for_state();
    (void)fkey_push_level_marker();
    uint8_t name[kNameLength + 1] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    int result = ELEM_EXIT;
    for (;;) {
        // The whole content is drawn again on each pass, which also removes what the overwrite
        // question left on the screen.
        disp_fill_content(COLOR_WHITE);
        (void)elem_draw_msg(ELEM_MSG_EXPORT_TITLE, 0, 0, TEXT_TRANSPARENT, -1,
                            disp_palette_color(COLOR_BLUE), RGB565_WHITE);
        (void)text_draw(1, kFieldY, text("[        ]"), 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        // The field ends in column 2 + 8 - 1 = 9, just before the closing bracket.
        scroll = input_line_draw(0, name, scroll, cursor, 0, kFieldColumn, kFieldY,
                                 kFieldColumn + kNameLength - 1, 0, 4, 0);
        // The key wait may end the ALPHA lock with the key it reads (EXE does): the state from
        // before it is what No of the overwrite question puts back.
        const uint8_t before_key = system_state.shift_state;
        KeyCode key = 0;
        if (key_wait(&key) == 1) {
            if (name_character(key)) cursor = input_insert_char(cursor, name, kNameLength, key);
            continue;
        }
        if (key == KEY_CTRL_AC || key == KEY_CTRL_DEL || key == KEY_CTRL_LEFT ||
            key == KEY_CTRL_RIGHT) {
            input_cursor_key(key, kNameLength, name, &cursor, &scroll, 0);
            // After AC the name starts over, so the letter lock is set again for its first
            // character.
            if (key == KEY_CTRL_AC) (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
        } else if (key == KEY_CTRL_EXE && name[0] != 0) {
            const char* typed = reinterpret_cast<const char*>(name);
            // Any state other than absent leads to the question, not only that of an intact sheet.
            if (sheet_item_state(typed) != kSheetAbsent) {
                // Room for two brackets, eight characters and the terminator, 11 bytes, which is
                // exactly what the two appends can need.
                char shown[kNameLength + 3] = "[";
                std::strcat(shown, typed);
                std::strcat(shown, "]");
                // Any answer but Yes goes back to the input with the typed name and cursor kept.
                if (memmgr_overwrite_popup(text(shown), 0) != MEMMGR_YES) {
                    (void)status_set_shift_state(before_key);
                    continue;
                }
            }
            busy_show_first_frame();  // unless the indicator shows already
            const int code = elem_export_sheet(typed);
            if (code != 0) {
                (void)err_raise(code);
                result = ELEM_NOT_OPENED;
            } else {
                // Tells the caller of a finished export apart from EXIT, QUIT and a failure, which
                // answers ELEM_NOT_OPENED.
                result = -12;
            }
            break;
        } else if (key == KEY_CTRL_EXIT) {
            result = ELEM_EXIT;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            result = ELEM_QUIT;
            break;
        }
    }
    // Closes the level that the marker opened before the loop, so the two calls must stay paired.
    fkey_close_level();
    key_mask = saved_mask;
    // The ALPHA lock belongs to the name input: the table screen gets its own state back.
    (void)status_set_shift_state(saved_state);
    text_state_restore(&print);
    return result;
}
