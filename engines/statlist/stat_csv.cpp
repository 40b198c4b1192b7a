// The CSV commands of the list editor (see stat_csv.h).
#include "engines/statlist/stat_csv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/system_state.h"
#include "engines/statlist/stat_list_ops.h"
#include "eval/number_writers.h"
#include "storage/files/csv_transfer.h"
#include "storage/files/fls_types.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/mated_csv_files.h"
#include "sysui/key_wait.h"

namespace {

constexpr char kFolderMain[] = "main";
constexpr uint32_t kEntryBytes = 20;   // a directory entry beside each item
constexpr uint32_t kColumnBytes = 36;  // a new list's header and entry
constexpr uint32_t kElementBytes = 12;
// Bytes an item of folder main takes with its directory entry; 0 when absent.
uint32_t item_bytes(const char* name) {
    uint32_t size = 0;
    return mcs_find_in_folder(kFolderMain, name, size) == MCS_OK ? size + kEntryBytes : 0;
}

struct Names {
    char list[ITEM_NAME_ROOM];
    char companion[ITEM_NAME_ROOM];
};

Names names_of(int code, int number) {
    Names n{};
    item_list_name(code, number, n.list);
    if (item_attr_name(n.companion, n.list) != 0) n.companion[0] = 0;
    return n;
}

bool copy_item(const char* from, const char* to) {
    return mcs_item_copy(kFolderMain, from, kFolderMain, to) == 0;
}

// The lists of the file that hold data, as a bit per list number.
uint32_t lists_with_data(int code) {
    uint32_t set = 0;
    for (int n = 1; n <= ITEM_LIST_FILE_LISTS; ++n) {
        if (item_list_length(code, n) > 0) set |= 1u << n;
    }
    return set;
}

// Copies each list of the set and its companion under the backup code: false (with the
// Memory ERROR box) when a copy fails.
bool backup_lists(int code, uint32_t set) {
    for (int n = 1; n <= ITEM_LIST_FILE_LISTS; ++n) {
        if ((set & (1u << n)) == 0) continue;
        const Names from = names_of(code, n);
        const Names to = names_of(STAT_CSV_BACKUP_CODE, n);
        (void)item_list_delete(STAT_CSV_BACKUP_CODE, n);
        bool ok = copy_item(from.list, to.list);
        if (ok && from.companion[0] != 0 && item_bytes(from.companion) != 0) {
            ok = to.companion[0] != 0 && copy_item(from.companion, to.companion);
        }
        if (!ok) {
            (void)err_raise(CALC_ERR_MEMORY);
            return false;
        }
    }
    return true;
}

// After a failure: the lists as they were (every list of the file deleted, the copies put
// back); after success the copies go.
void finish(int code, uint32_t set, bool failed) {
    for (int n = 1; n <= ITEM_LIST_FILE_LISTS; ++n) {
        const bool kept = (set & (1u << n)) != 0;
        if (failed) {
            (void)item_list_delete(code, n);
            if (kept) {
                const Names from = names_of(STAT_CSV_BACKUP_CODE, n);
                const Names to = names_of(code, n);
                bool ok = copy_item(from.list, to.list);
                if (ok && from.companion[0] != 0 && item_bytes(from.companion) != 0) {
                    ok = copy_item(from.companion, to.companion);
                }
                if (!ok) (void)err_raise(CALC_ERR_MEMORY);
            }
        }
        if (kept) (void)item_list_delete(STAT_CSV_BACKUP_CODE, n);
    }
}

}  // namespace

int stat_csv_load(int32_t cursor_list, int32_t code, int32_t command) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int answer = filesel_browse_plain(path, FILE_TYPE_CSV);
    if (answer == KEY_CTRL_EXIT || answer == KEY_CTRL_QUIT) return answer;
    if (answer != KEY_CTRL_EXE && answer != FILESEL_CMD_OPEN) return KEY_CTRL_EXIT;
    return stat_csv_load_file(path, cursor_list, code, command);
}

int stat_csv_load_file(const FlsChar* path, int32_t cursor_list, int32_t code, int32_t command) {
    static CsvMeasure measure;  // 12 KB: kept off the calculator stack
    measure = CsvMeasure{};
    const int32_t measured = csv_measure(path, &measure);
    if (measured == CSV_NOT_NUMBERS) {
        mated_csv_error_popup(&measure);
        return CALC_ERR_INVALID_TYPE;
    }
    if (measured != CSV_DONE) {
        mated_csv_error_box(measured);
        return measured;
    }
    if (measure.lines > CSV_MAX_CELLS || measure.max_fields > CSV_LIST_COLUMNS) {
        (void)err_raise(CALC_ERR_DATA_SIZE);
        return CALC_ERR_DATA_SIZE;
    }
    // Room for a copy of every list that holds data, and for the new lists.
    const uint32_t kept = lists_with_data(code);
    uint64_t need = 0;
    for (int n = 1; n <= ITEM_LIST_FILE_LISTS; ++n) {
        if ((kept & (1u << n)) == 0) continue;
        const Names names = names_of(code, n);
        need += item_bytes(names.list);
        if (names.companion[0] != 0) need += item_bytes(names.companion);
    }
    for (int32_t c = 0; c < measure.max_fields; ++c) {
        need += kElementBytes * static_cast<uint32_t>(measure.last_line[c]) + kColumnBytes;
    }
    if (need > mcs_free_room()) {
        (void)err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    if (!backup_lists(code, kept)) {
        finish(code, kept, true);
        return CALC_ERR_MEMORY;
    }
    mated_csv_progress_name_set(path);
    // The target lists, made with the rows their columns hold.
    const bool from_cursor = command == STAT_CMD_CSV_LOAD_LIST;
    const int first = from_cursor ? std::clamp<int32_t>(cursor_list, 1, 26) : 1;
    if (!from_cursor) {
        for (int n = 1; n <= ITEM_LIST_FILE_LISTS; ++n) (void)item_list_delete(code, n);
    }
    int result = 0;
    for (int32_t c = 0; c < measure.max_fields && first + c <= ITEM_LIST_FILE_LISTS; ++c) {
        const int n = first + c;
        if (from_cursor) (void)item_list_delete(code, n);
        const int32_t rows = measure.last_line[c];
        if (rows > 0 && item_list_create(code, n, static_cast<uint16_t>(rows)) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            result = CALC_ERR_MEMORY;
            break;
        }
    }
    if (result == 0) {
        static CsvTarget target;  // 4 KB of column lengths
        target = CsvTarget{};
        target.kind = CSV_TARGET_LISTS;
        target.code = static_cast<uint8_t>(code);
        target.first_column = static_cast<uint8_t>(first);
        result = csv_import(path, target, popup_progress_storage);
        mated_csv_error_box(result);
    }
    finish(code, kept, result != 0);
    return result;
}

void stat_csv_save_as(int32_t code) {
    bool data = false;
    for (int n = 1; n <= ITEM_LIST_FILE_LISTS && !data; ++n) {
        StatListDesc list{};
        data = stat_item_find(list, code, n) == 1 && list.count > 0;
    }
    if (!data) return;
    // The proposed name and the export name the list file by its number.
    const int32_t file = code == ITEM_LIST_CODE_CURRENT_FILE ? system_state.list_file : code;
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (mated_csv_transfer(file, nullptr, path, MATED_CSV_LISTS) != 0) return;
    const int32_t result = csv_export_lists(static_cast<uint8_t>(file), path, fmt_csv_number_text,
                                            popup_progress_storage);
    if (result != CSV_DONE) {
        mated_csv_error_box(result);
    } else {
        mated_complete_popup();
    }
}
