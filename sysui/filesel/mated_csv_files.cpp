// The CSV transfer pieces that the editors share (see mated_csv_files.h).
#include <cstdio>
#include <cstring>

#include "storage/files/fls_file.h"
#include "storage/files/fls_path.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/filesel/mated_csv_files.h"
#include "sysui/filesel/mated_popup.h"
#include "sysui/filesel/prog_overwrite.h"
#include "sysui/memmgr_popups.h"
#include "sysui/messages.h"

char mated_csv_progress_name[MATED_PROGRESS_NAME] = {};

namespace {

constexpr int32_t kMsgComplete[3] = {371, 372, 373};
constexpr int32_t kMsgCsvError = 1590;
constexpr int32_t kMsgInRow = 1591;
constexpr int32_t kMsgOrColumn = 1592;
constexpr int32_t kMsgPressExit = 2;
constexpr int32_t kNameChars = 12;
constexpr int32_t kCopyMargin = 40;
// The name a checked copy is made under before it replaces its target.
constexpr char kCopyName[] = "CPY~WORK";
// A result of the CSV reader beside its named ones that also means the wrong kind of data.
constexpr int32_t kCsvWrongKind = 9;

}  // namespace

void mated_short_file_name(const FlsChar* path, char* name) {
    const int32_t length = fls_wstrlen(path);
    int32_t dot = -1;
    for (int32_t i = 0; i < length; ++i) {
        if (path[i] == '.') dot = i;
    }
    char extension[5] = {};
    if (dot >= 0) fls_wstr_to_narrow(std::min<int32_t>(4, length - dot), extension, path + dot);
    extension[4] = 0;
    name[kNameChars] = 0;
    std::strcat(name, "~");
    std::strcat(name, extension);
}

void mated_csv_error_box(int32_t code) {
    switch (code) {
        case CSV_MISSING_ARGUMENT:
        case CSV_NOT_NUMBERS:
        case kCsvWrongKind:
            (void)err_raise(CALC_ERR_INVALID_TYPE);
            break;
        case CSV_OPEN_FAILED:
        case CSV_READ_FAILED:
        case CSV_WRITE_FAILED:
            (void)err_raise(CALC_ERR_MEMORY);
            break;
        case CSV_STORE_FAILED:
        case CSV_NO_SIZE:
            (void)err_raise(CALC_ERR_INVALID_SETTING);
            break;
        case CSV_BROKEN_OFF:
            (void)err_raise(CALC_ERR_BREAK);
            break;
        case CSV_STORAGE_FULL:
            (void)err_raise(CALC_ERR_STORAGE_FULL);
            break;
        default:
            break;
    }
}

void mated_csv_error_line(int32_t message, int32_t number, uint8_t* out, size_t size) {
    uint8_t text[MSG_TEXT_SIZE];
    (void)msg_copy_text(text, message);
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    // The row's text is padded to the column's width; a text without a blank at its end still
    // keeps the number apart.
    const char* gap = length > 0 && text[length - 1] == ' ' ? "" : " ";
    std::snprintf(reinterpret_cast<char*>(out), size, "%s%s%d", reinterpret_cast<const char*>(text),
                  gap, number);
}

void mated_csv_error_popup(const CsvMeasure* m) {
    if (m->lines >= 1000 || m->max_fields >= 1000) {
        (void)err_raise(CALC_ERR_DATA_SIZE);
        return;
    }
    uint8_t title[MSG_TEXT_SIZE];
    uint8_t row[MSG_TEXT_SIZE + 16];
    uint8_t column[MSG_TEXT_SIZE + 16];
    uint8_t press[MSG_TEXT_SIZE];
    (void)msg_copy_text(title, kMsgCsvError);
    mated_csv_error_line(kMsgInRow, m->first_other_line, row, sizeof row);
    mated_csv_error_line(kMsgOrColumn, m->first_other_column, column, sizeof column);
    (void)msg_copy_text(press, kMsgPressExit);
    const uint8_t* lines[5] = {title, row, column, nullptr, press};
    (void)mated_text_popup(lines, 5, MATED_POPUP_ANSWER);
}

void mated_complete_popup() {
    // The four-line message popup of the file screens: EXIT, AC, LEFT, RIGHT or QUIT close it.
    memmgr_message_popup(kMsgComplete[0], kMsgComplete[1], kMsgComplete[2], 0);
}

int mated_csv_file_check(const FlsChar* path, const char* name) {
    const FlsHandle handle = fls_open(path, 1);
    if (handle < 0) return MATED_FILE_NEW;
    (void)fls_close(handle);
    return prog_overwrite_question(name, PROG_TEXTCONV_EXT_CSV) == 1 ? MATED_FILE_OVERWRITE
                                                                     : MATED_FILE_KEEP;
}

int mated_item_copy_checked(int mode, const char* source_folder, const char* target_folder,
                            const char* source_name, const char* target_name, uint32_t size) {
    // The target is replaced only by a copy that has been made: without room it stays.
    if (mode == 2 && uint64_t{mcs_free_room()} < uint64_t{size} + kCopyMargin) {
        (void)err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    uint32_t found = 0;
    const bool replace = mcs_find_in_folder(target_folder, target_name, found) == MCS_OK;
    const char* first = replace ? kCopyName : target_name;
    if (replace) (void)mcs_delete_in_folder(target_folder, kCopyName);
    if (mcs_item_copy(source_folder, source_name, target_folder, first) != 0) {
        if (replace) (void)mcs_delete_in_folder(target_folder, kCopyName);
        (void)err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    if (replace) {
        (void)mcs_delete_in_folder(target_folder, target_name);
        (void)mcs_item_rename(target_folder, kCopyName, target_name);
    }
    if (mode == 0) (void)mcs_delete_in_folder(source_folder, source_name);
    return 0;
}
