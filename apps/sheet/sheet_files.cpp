// The sheets of "@SSHEET" (see sheet_files.h).
#include "apps/sheet/sheet_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/display.h"
#include "eval/number_writers.h"
#include "storage/files/csv_transfer.h"
#include "storage/files/fls_types.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_attrs.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/mated_csv_files.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Results of sheet_item_state as this file reads them: 0 is a sheet that can be opened, 1 means no
// item of that name, and 2 is an item that is there but is answered with the version error.
constexpr int kStateMissing = 1;
constexpr int kStateForeign = 2;
constexpr int kCodeVersion = 36;

}  // namespace

// Tries the remembered name first and falls back to "SHEET". The return value only tells whether
// the name item could be read, so a caller must look at *code as well: 0 with a nonzero *code
// means that no sheet is current.
int sheet_start_select(int* code) {
    *code = 0;
    SheetNameItem item{};
    if (sheet_name_item_read(item) != 0) {
        *code = SHEET_ERR_MEMORY;
        sheet_current_select(nullptr);
        return 1;
    }
    char name[9] = {};
    std::memcpy(name, item.name, sizeof item.name);
    // An empty remembered name is not looked up and goes straight to the fallback, just like the
    // name of a sheet that has since been deleted.
    if (name[0] != 0 && sheet_item_state(name) != kStateMissing) {
        sheet_current_select(name);
        return 0;
    }
    char fallback[9] = "SHEET";
    // This test comes before the create call, so an item called "SHEET" with the foreign state is
    // left untouched and reported with code 36.
    if (sheet_item_state(fallback) == kStateForeign) {
        sheet_current_select(nullptr);
        *code = kCodeVersion;
        return 0;
    }
    // The name is recorded only once the create call has succeeded, so a failed creation does not
    // change the remembered name. Either failure leaves no sheet current and gives the memory
    // code.
    if (sheet_item_create(fallback) == 0 || sheet_current_name_set(fallback) != 1) {
        sheet_current_select(nullptr);
        *code = SHEET_ERR_MEMORY;
        return 0;
    }
    sheet_current_select(fallback);
    return 0;
}

namespace {

constexpr int32_t kMsgNameTitle = 625;
constexpr int32_t kMsgListTitle = 626;
constexpr int32_t kMsgDeleteSheet = 627;
constexpr int32_t kMsgNoSheets = 629;
constexpr int32_t kMsgExists = 514;
constexpr int32_t kMsgOverwrite = 515;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;
constexpr int32_t kQuestionPopup = 4;
constexpr int kListRows = 6;
constexpr int kMaxSheets = 256;
constexpr int kNameLength = 8;
constexpr int32_t kCmdDelete = 1;
constexpr int16_t kLabelDelete = 56;
constexpr FkeyMenu kListMenu = {{{kLabelDelete, FKEY_KIND_CONTROL, kCmdDelete}}};

void print_message(int32_t message, int32_t column, int32_t row) {
    (void)text_print_msg(row + 1, COLOR_BLACK, column + 1, message);
}

// Every sheet name in directory order; the count.
int all_names(char (*names)[9], int max) {
    int n = 0;
    if (mcs_find_first_in_folder(FOLDER_SSHEET, nullptr, 1) != MCS_OK) return 0;
    do {
        char item[16] = {};
        if (mcs_current_name(item) != MCS_OK) break;
        if (item[0] != '@' && n < max) {
            std::memset(names[n], 0, 9);
            // At most 8 bytes are copied into a cleared 9-byte slot, so the ninth byte stays zero
            // and ends even a full-length name.
            std::memcpy(names[n], item, strnlen(item, kNameLength));
            ++n;
        }
    } while (mcs_step_current(1) == MCS_OK);
    return n;
}

// A Yes/No question with the lines given, each in its own code page (null entries empty): 0 Yes,
// -2 No or EXIT, -1 QUIT.
int question(const MessageText* const* lines, int count) {
    // Up to four lines use popup size 4; the five lines of the overwrite question need size 5.
    const int32_t size = count <= 4 ? kQuestionPopup : kQuestionPopup + 1;
    const int opened = popup_open(size);
    text_cursor_hide();
    for (int i = 0; i < count; ++i) {
        if (lines[i] != nullptr) (void)popup_print_msg_record(lines[i], size, 1, i + 1);
    }
    // The mask is built from the popup level after popup_open: level 0 gives 1 << 1 = 2. The value
    // returned must go back to fkey_resume below, which is why the loop ends with break and not
    // with return.
    const uint16_t suspended = fkey_suspend(static_cast<uint16_t>(1u << (popup_stack.level + 1)));
    int result = -2;
    for (;;) {
        KeyCode key = 0;
        // A result of 1 is a typed character, which is no answer here. EXE is not accepted either;
        // the question stays until F1, F6, EXIT or QUIT.
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_F1) {
            result = 0;
            break;
        }
        if (key == KEY_CTRL_F6 || key == KEY_CTRL_EXIT) break;
        if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
    }
    fkey_resume(suspended);
    // Closed only if it was opened, so that a failed open does not take another popup off the
    // stack.
    if (opened != 0) (void)popup_close();
    return result;
}

// The characters a sheet name may hold: digits, capital letters, the apostrophe, braces and the
// tilde. Other characters are dropped without a message, so '@' cannot be typed and a name made
// here is never hidden by all_names.
bool name_char(KeyCode key) {
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == '\'' || key == '{' ||
           key == '}' || key == '~';
}

// Repaints the whole screen: the title on row 0 and up to six names on rows 1 to 6, beginning with
// index first. The caller must keep selected between first and first + 5, or no row is shown in
// reverse.
void draw_list(char (*names)[9], int count, int first, int selected) {
    disp_fill_content(COLOR_WHITE);
    text_cursor_hide();
    print_message(kMsgListTitle, 0, 0);
    if (count == 0) {
        print_message(kMsgNoSheets, 0, 3);
    }
    for (int i = 0; i < kListRows && first + i < count; ++i) {
        const auto* text = reinterpret_cast<const uint8_t*>(names[first + i]);
        text_locate(1, i + 1);
        if (first + i == selected) {
            text_print_padded_reverse(text, TEXT_COLUMNS, COLOR_BLACK);
        } else {
            text_print_padded(text, TEXT_COLUMNS, COLOR_BLACK);
        }
    }
    fkey_draw_bar();
}

}  // namespace

int sheet_count() {
    // The buffer of 256 * 9 = 2304 bytes is static and so takes no stack. The count therefore
    // stops at 256.
    static char names[kMaxSheets][9];
    return all_names(names, kMaxSheets);
}

int sheet_list_page(char (*destination)[9], int n) {
    static char names[kMaxSheets][9];
    const int count = all_names(names, kMaxSheets);
    int copied = 0;
    // n counts from 1, and values below 1 are taken as 1. With n = 9 and 12 sheets, indexes 8 to
    // 11 are copied and the answer is 4.
    for (int i = std::max(n, 1) - 1; i < count && copied < 8; ++i, ++copied) {
        std::memcpy(destination[copied], names[i], 9);
    }
    return copied;
}

int sheet_delete_confirm(const char* name) {
    MessageText line1{};
    MessageText yes{};
    MessageText no{};
    (void)msg_get_text(kMsgDeleteSheet, &line1);
    (void)msg_get_text(kMsgYes, &yes);
    (void)msg_get_text(kMsgNo, &no);
    // The null entry keeps row 2 blank between the question and the Yes and No lines.
    const MessageText* lines[4] = {&line1, nullptr, &yes, &no};
    const int answer = question(lines, 4);
    if (answer == 0) sheet_delete(name);
    return answer;
}

int sheet_name_box(const char* name) {
    MessageText bracketed{};  // a calculator text, code page 0
    // The name is shown in brackets, as in "[SHEET]". It is not a numbered message, so its record
    // is filled by hand, and the zeroed record gives it code page 0.
    std::snprintf(reinterpret_cast<char*>(bracketed.text), sizeof bracketed.text, "[%s]", name);
    MessageText exists{};
    MessageText overwrite{};
    MessageText yes{};
    MessageText no{};
    (void)msg_get_text(kMsgExists, &exists);
    (void)msg_get_text(kMsgOverwrite, &overwrite);
    (void)msg_get_text(kMsgYes, &yes);
    (void)msg_get_text(kMsgNo, &no);
    const MessageText* lines[5] = {&bracketed, &exists, &overwrite, &yes, &no};
    return question(lines, 5);
}

// Keeps three values in step: count, the selected index and first, the index on the top row. The
// names are read again after each deletion, since the old indexes no longer fit the directory.
// Every way out of the loop passes the check for a deleted current sheet and closes the menu
// level.
int sheet_list_screen(const char* current) {
    static char names[kMaxSheets][9];
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    fkey_register_menu(0, &kListMenu);
    fkey_open_level(0);
    char current_name[9] = {};
    std::strncpy(current_name, current != nullptr ? current : "", kNameLength);
    int count = all_names(names, kMaxSheets);
    int selected = 0;
    int first = 0;
    int result = -2;
    bool changed = false;
    for (;;) {
        // Scrolls just far enough to show the selection. With first 0 and selected 6, first
        // becomes 1 and rows 1 to 6 show indexes 1 to 6.
        if (selected < first) first = selected;
        if (selected >= first + kListRows) first = selected - kListRows + 1;
        draw_list(names, count, first, selected);
        KeyCode key = 0;
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_UP && count > 0) {
            selected = selected == 0 ? count - 1 : selected - 1;
            // Moving up from the top wraps to the end and shows the last full page: with 10
            // sheets, selected becomes 9 and first 4. With fewer than six sheets, max keeps first
            // at 0.
            if (selected == count - 1) first = std::max(0, count - kListRows);
        } else if (key == KEY_CTRL_DOWN && count > 0) {
            selected = selected == count - 1 ? 0 : selected + 1;
            if (selected == 0) first = 0;
        } else if (key == KEY_CTRL_EXE && count > 0) {
            const int state = sheet_item_state(names[selected]);
            if (state == 0) {
                (void)sheet_current_name_set(names[selected]);
                sheet_current_select(names[selected]);
            } else if (state == kStateForeign) {
                (void)err_raise(kCodeVersion);
            }
            result = 0;
            break;
        } else if ((key == kCmdDelete || key == KEY_CTRL_DEL) && count > 0) {
            const int answer = sheet_delete_confirm(names[selected]);
            if (answer == -1) {
                result = -1;
                break;
            }
            if (answer == 0) {
                changed = true;
                // After a deletion the selection returns to the top; the old index could lie
                // behind the shorter list.
                count = all_names(names, kMaxSheets);
                selected = 0;
                first = 0;
            }
        } else if (key == KEY_CTRL_EXIT) {
            // EXIT after a deletion answers 0, so the caller learns that the folder changed even
            // though no sheet was opened.
            result = changed ? 0 : -2;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
    }
    // A deleted current sheet: the selected one takes its place, or a new "SHEET".
    if (sheet_item_state(current_name) != 0 && sheet_item_state(sheet_current.name) != 0) {
        count = all_names(names, kMaxSheets);
        char fallback[9] = "SHEET";
        // The index is limited to count - 1 because the list may have become shorter. With no
        // names left, next is "SHEET", which the following test creates first.
        const char* next = count > 0 ? names[std::min(selected, count - 1)] : fallback;
        if (count == 0 && sheet_item_create(fallback) == 0) {
            sheet_current_select(nullptr);
        } else {
            (void)sheet_current_name_set(next);
            sheet_current_select(next);
        }
    }
    fkey_close_level();
    return result;
}

// Each pass redraws the line and handles one key; the typed text is kept between passes, so a
// refused name can be corrected. The name argument is written only on success. The alpha lock set
// here is taken off behind the loop, so every way out must be a break.
int sheet_name_input(char* name, int mode) {
    char typed[kNameLength + 1] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    fkey_register_menu(0, nullptr);
    fkey_open_level(0);
    (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
    int result = -2;
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        print_message(kMsgNameTitle, 0, 0);
        // The name's eight places are grid columns 1..8 (input_line_draw counts from 1), the
        // cursor after a full name on the closing bracket's column.
        scroll = input_line_draw(0, reinterpret_cast<uint8_t*>(typed), scroll, cursor, 0, 2,
                                 TEXT_CELL_HEIGHT, 2 + kNameLength, 0, 4, 0);
        // The frame "[        ]" around the name's eight places.
        text_locate(0, 1);
        text_print_black(reinterpret_cast<const uint8_t*>("["));
        text_locate(1 + kNameLength, 1);
        text_print_black(reinterpret_cast<const uint8_t*>("]"));
        fkey_draw_bar();
        KeyCode key = 0;
        // A result of 1 is a character to insert, within eight bytes; other results are control
        // keys and are handled below.
        if (key_wait_ex(&key, 0, nullptr, 0, 1) == 1) {
            if (name_char(key)) {
                cursor =
                    input_insert_char(cursor, reinterpret_cast<uint8_t*>(typed), kNameLength, key);
            }
            continue;
        }
        if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
            key == KEY_CTRL_DEL) {
            input_cursor_key(key, kNameLength, reinterpret_cast<uint8_t*>(typed), &cursor, &scroll,
                             0);
        } else if (key == KEY_CTRL_EXIT) {
            result = -2;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        } else if (key == KEY_CTRL_EXE && typed[0] != 0) {
            char old[9] = {};
            // A copy is needed because the current name may change below, while the old one is
            // still wanted for undoing mode 0 and as the source of Save As.
            std::memcpy(old, sheet_current.name, sizeof old);
            if (mode == 0) {
                // The name is recorded before the item is created. If either step fails, the old
                // name is recorded again below and the input goes on.
                if (sheet_current_name_set(typed) == 1 && sheet_item_create(typed) == 1) {
                    sheet_current_select(typed);
                    std::memcpy(name, typed, sizeof typed);
                    result = 0;
                    break;
                }
                (void)sheet_current_name_set(old);
                (void)err_raise(CALC_ERR_MEMORY);
                continue;
            }
            if (sheet_item_state(typed) != kStateMissing) {
                const int answer = sheet_name_box(typed);
                if (answer == -1) {
                    result = -1;
                    break;
                }
                // No or EXIT in the overwrite question returns to the input with the typed name
                // still there; only QUIT leaves the form.
                if (answer != 0) continue;
            }
            // The destination comes first and the source second. The new name is recorded only
            // after the copy has succeeded.
            if (sheet_item_copy_over(FOLDER_SSHEET, typed, FOLDER_SSHEET, old) != 0 ||
                sheet_current_name_set(typed) != 1) {
                (void)err_raise(CALC_ERR_MEMORY);
                result = -2;
                break;
            }
            sheet_current_select(typed);
            std::memcpy(name, typed, sizeof typed);
            result = 0;
            break;
        }
    }
    text_cursor_hide();
    (void)status_set_shift_state(KEY_STATE_NONE);
    fkey_close_level();
    return result;
}

namespace {

constexpr int32_t kCsvGrowth = 20;
constexpr uint32_t kColumnRecord = 132;
constexpr uint8_t kPlaceholder0 = 0x10;
constexpr uint8_t kPlaceholder1 = 0xFF;

// Whether the sheet holds values, texts, conditions or formats.
bool sheet_holds_anything() {
    for (int c = 1; c <= SHEET_COLUMNS; ++c) {
        uint32_t count = 0;
        if (sheet_column_cell_count(c, sheet_current.name) > 0 ||
            sheet_column_last_entry(nullptr, c, sheet_current.name, 0, &count) > 0) {
            return true;
        }
    }
    if (sheet_cond_store().used > SHEET_HEAD_SIZE) return true;
    for (uint32_t i = 0; i < SHEET_ATTR_COUNT; ++i) {
        if (sheet_attr_array[i] != SHEET_ATTR_DEFAULT) return true;
    }
    return false;
}

void remove_placeholders(const CsvMeasure& m) {
    for (int c = 1; c <= SHEET_COLUMNS && c <= m.max_fields; ++c) {
        for (int r = 1; r <= m.last_line[c - 1]; ++r) {
            BcdNumber n{};
            if (sheet_cell_value_get(sheet_current.name, r, n, c) != 0 &&
                n.bytes[0] == kPlaceholder0 && n.bytes[1] == kPlaceholder1) {
                sheet_cell_values_delete(sheet_current.name, 1, c, r);
            }
        }
    }
}

}  // namespace

int sheet_csv_import() {
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int answer = filesel_browse_plain(path, FILE_TYPE_CSV);
    // The browser's leaving keys are passed on unchanged so that the caller can tell EXIT from
    // QUIT; other keys that do not open a file give 1.
    if (answer == KEY_CTRL_EXIT || answer == KEY_CTRL_QUIT) return answer;
    if (answer != KEY_CTRL_EXE && answer != FILESEL_CMD_OPEN) return 1;
    return sheet_csv_import_file(path);
}

// Measures the file, checks limits and room, makes a backup if needed, reserves the cells and only
// then reads the values. Up to the clearing of the columns, each return leaves the sheet
// unchanged; from there on, failures must run through the code at the end.
int sheet_csv_import_file(const FlsChar* path) {
    static CsvMeasure measure;
    static CsvTarget target;
    // The record is static and would otherwise still hold the last import's figures.
    measure = CsvMeasure{};
    const int32_t measured = csv_measure(path, &measure);
    if (measured == CSV_NOT_NUMBERS) {
        mated_csv_error_popup(&measure);
        return measured;
    }
    if (measured != CSV_DONE) {
        mated_csv_error_box(measured);
        return measured;
    }
    // At most 999 lines are accepted, and no more fields than the sheet has columns.
    if (measure.lines >= 1000 || measure.max_fields > SHEET_COLUMNS) {
        (void)err_raise(CALC_ERR_DATA_SIZE);
        return CALC_ERR_DATA_SIZE;
    }
    uint32_t needed = SHEET_HEAD_SIZE;
    for (int c = 0; c < measure.max_fields; ++c) {
        if (measure.last_line[c] > 0) {
            needed += kColumnRecord + 4 * static_cast<uint32_t>(measure.last_line[c]);
        }
    }
    // Rounds up to a multiple of 4: 297 would become 300.
    needed = (needed + 3) & ~3u;
    const char* name = sheet_current.name;
    bool backup = false;
    if (sheet_holds_anything()) {
        uint32_t size = 0;
        if (mcs_find_in_folder(FOLDER_SSHEET, name, size) != MCS_OK ||
            uint64_t{mcs_free_room()} < uint64_t{size} + needed ||
            sheet_item_copy_over(FOLDER_APLWORK, name, FOLDER_SSHEET, name) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return CALC_ERR_MEMORY;
        }
        // Set only after the copy exists; the end of the function relies on it to choose between
        // putting the copy back and merely removing markers.
        backup = true;
        sheet_columns_clear(name, SHEET_COLUMNS, 1);
        sheet_cond_store_clear(sheet_cond_store());
    } else if (uint64_t{mcs_free_room()} < uint64_t{needed} + kCsvGrowth) {
        (void)err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    // Done with or without a backup, and then saved, so that the stored sheet starts with empty
    // conditions and default attributes.
    sheet_attrs_reset();
    int code = sheet_cond_save();
    if (code == 0) code = sheet_attr_save();
    // Room for every cell the file fills is taken before reading.
    BcdNumber placeholder{};
    placeholder.bytes[0] = kPlaceholder0;
    placeholder.bytes[1] = kPlaceholder1;
    for (int c = 1; c <= measure.max_fields && code == 0; ++c) {
        for (int r = 1; r <= measure.last_line[c - 1] && code == 0; ++r) {
            // The first store that fails ends both loops through code, and nothing is read from
            // the file.
            if (sheet_cell_store_value(r, name, c, placeholder) != 0) code = CALC_ERR_MEMORY;
        }
    }
    if (code != 0) {
        (void)err_raise(code);
    } else {
        mated_csv_progress_name_set(path);
        target = CsvTarget{};
        target.kind = CSV_TARGET_SHEET;
        target.first_column = 1;
        code = csv_import(path, target, popup_progress_storage);
        if (code == CSV_DONE) {
            remove_placeholders(measure);
            if (backup) (void)mcs_delete_in_folder(FOLDER_APLWORK, name);
            return 0;
        }
        // Codes of the CSV reader have their own box; errors before reading were already shown by
        // err_raise.
        mated_csv_error_box(code);
    }
    if (!backup) {
        remove_placeholders(measure);
        return code;
    }
    // The sheet as it was: the copy back in its place, its parts unpacked again.
    (void)mcs_delete_in_folder(FOLDER_SSHEET, name);
    if (sheet_item_copy_over(FOLDER_SSHEET, name, FOLDER_APLWORK, name) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
    }
    (void)mcs_delete_in_folder(FOLDER_APLWORK, name);
    (void)sheet_parts_load();
    return code;
}

int sheet_csv_export() {
    bool data = false;
    for (int c = 1; c <= SHEET_COLUMNS && !data; ++c) {
        // The loop ends at the first column holding a stored value, so an empty sheet is refused
        // before the file dialog opens.
        data = sheet_column_last_value_row(c, sheet_current.name) != 0;
    }
    if (!data) return 1;
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int32_t chosen = mated_csv_transfer(0, sheet_current.name, path, MATED_CSV_SHEET, 0);
    // A nonzero answer means that no file was chosen for writing, and it is handed to the caller
    // as it is.
    if (chosen != 0) return chosen;
    const int32_t result = csv_export_sheet(path, fmt_csv_number_text, popup_progress_storage);
    if (result != CSV_DONE) {
        mated_csv_error_box(result);
        return result;
    }
    mated_complete_popup();
    return 0;
}
