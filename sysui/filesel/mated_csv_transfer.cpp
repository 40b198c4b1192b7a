// The CSV file dialog that the editors share (see mated_csv_files.h).
#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eval/number_writers.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/mated_csv_files.h"
#include "sysui/filesel/prog_filename.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/messages.h"

namespace {

constexpr int32_t kMsgMatPrefix = 3403;
constexpr int32_t kMsgAns = 3405;
constexpr int32_t kMsgProtected[3] = {720, 721, 722};  // "Data is protected"
constexpr int32_t kNameChars = 12;
// A typed name with every character escaped (three characters each).
constexpr int32_t kEscapedChars = 3 * kNameChars;
constexpr char kCsvExtension[] = ".csv";

// The name part of a path (after its last backslash) in 8 bits, at most n characters.
void name_of(const FlsChar* path, char* out, int32_t n) {
    const int32_t length = fls_wstrlen(path);
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (path[i] == '\\') start = i + 1;
    }
    fls_wstr_to_narrow(n, out, path + start);
    out[n] = 0;
}

void default_name(int32_t code, const char* name, int32_t kind, char* out) {
    switch (kind) {
        case MATED_CSV_LISTS:
            std::snprintf(out, 13, "FILE%d", code);
            break;
        case MATED_CSV_MATRIX: {
            uint8_t prefix[MSG_TEXT_SIZE];
            uint8_t ans[MSG_TEXT_SIZE];
            (void)msg_copy_text(prefix, kMsgMatPrefix);
            (void)msg_copy_text(ans, kMsgAns);
            if (code == MATED_CSV_INDEX_ANS) {
                std::snprintf(out, 13, "%.4s%.8s", reinterpret_cast<const char*>(prefix),
                              reinterpret_cast<const char*>(ans));
            } else {
                std::snprintf(out, 13, "%.4s%c", reinterpret_cast<const char*>(prefix),
                              'A' + code - 1);
            }
            break;
        }
        default: {
            // A device name of the PC makes no default: the File Name screen starts empty.
            char wrapped[PROG_FILENAME_MAX + 1];
            const bool reserved = name != nullptr && prog_name_aux_check(name, wrapped, 1) != 0;
            std::snprintf(out, 13, "%s", name != nullptr && !reserved ? name : "");
            break;
        }
    }
}

// Replaces the name part of path by name and ".csv".
void rebuild_path(FlsChar* path, const char* name) {
    const int32_t length = fls_wstrlen(path);
    int32_t start = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (path[i] == '\\') start = i + 1;
    }
    char full[kEscapedChars + sizeof kCsvExtension];
    std::snprintf(full, sizeof full, "%s%s", name, kCsvExtension);
    fls_narrow_to_wstr(full, path + start, FLS_PATH_BUFFER - start);
}

// The name typed in the File Name screen without an extension of ".csv", at most 12 characters.
void chosen_name(const FlsChar* path, char* out) {
    char name[FLS_PATH_BUFFER] = {};
    name_of(path, name, FLS_PATH_BUFFER - 1);
    const size_t length = std::strlen(name);
    if (length >= 4 && strcasecmp(name + length - 4, kCsvExtension) == 0) name[length - 4] = 0;
    std::snprintf(out, kNameChars + 1, "%.12s", name);
}

// The room for the text: an existing file at the path counts as free.
bool room_for(const FlsChar* path, uint32_t size) {
    if (fls_free_space_ok(path, static_cast<int32_t>(size)) != 0) return true;
    (void)err_raise(CALC_ERR_STORAGE_FULL);
    return false;
}

}  // namespace

void mated_csv_progress_name_set(const FlsChar* path) {
    char name[FLS_PATH_BUFFER] = {};
    name_of(path, name, FLS_PATH_BUFFER - 1);
    if (std::strlen(name) > MATED_SHORT_NAME) mated_short_file_name(path, name);
    std::snprintf(mated_csv_progress_name, sizeof mated_csv_progress_name, "%.17s", name);
}

int32_t mated_csv_browse_target(const char* proposal, FlsChar* path_out) {
    std::fill(path_out, path_out + FLS_PATH_BUFFER, FlsChar{0});
    char name[16] = {};
    std::snprintf(name, sizeof name, "%s", proposal != nullptr ? proposal : "");
    const int answer =
        filesel_browse(name, nullptr, path_out, FILE_TYPE_CSV, BROWSE_SAVE_FOLDER, 0, nullptr, 0);
    if (answer != FILESEL_CMD_NEW && answer != FILESEL_CMD_SAVE && answer != KEY_CTRL_EXE) {
        return answer;
    }
    return 0;
}

int32_t mated_csv_prepare_target(FlsChar* path_out, uint32_t size) {
    char chosen[kNameChars + 1] = {};
    chosen_name(path_out, chosen);
    if (chosen[0] == 0) return 1;
    // The file name by the program-name rules: a device name of the PC is written wrapped in
    // underscores, characters a file name cannot hold as escapes.
    char escaped[kEscapedChars + 1] = {};
    (void)prog_filename_escape(chosen, kNameChars, escaped);
    rebuild_path(path_out, escaped);
    const int check = mated_csv_file_check(path_out, escaped);
    if (check == MATED_FILE_KEEP) return 1;
    if (!room_for(path_out, size)) return 1;
    // The old file stays until the new text is complete: the writer puts it in place.
    if (check == MATED_FILE_OVERWRITE && fls_replace_check(path_out) == FLS_ERR_ACCESS) {
        memmgr_message_popup(kMsgProtected[0], kMsgProtected[1], kMsgProtected[2], 0);
        return 1;
    }
    // The progress popup names the file written: its first 17 characters.
    char file_name[kEscapedChars + sizeof kCsvExtension];
    std::snprintf(file_name, sizeof file_name, "%s%s", escaped, kCsvExtension);
    std::snprintf(mated_csv_progress_name, sizeof mated_csv_progress_name, "%.17s", file_name);
    return 0;
}

int32_t mated_csv_transfer(int32_t code, const char* name, FlsChar* path_out, int32_t kind,
                           int32_t matrix) {
    char proposal[16] = {};
    default_name(code, name, kind, proposal);
    const int32_t answer = mated_csv_browse_target(proposal, path_out);
    if (answer != 0) return answer;
    char chosen[kNameChars + 1] = {};
    chosen_name(path_out, chosen);
    if (chosen[0] == 0) return 1;
    uint32_t size = 0;
    int32_t result = CSV_DONE;
    if (kind == MATED_CSV_MATRIX) {
        result = csv_export_length(CSV_TARGET_MATRIX, static_cast<uint8_t>(matrix), nullptr, &size,
                                   fmt_csv_number_text);
    } else {
        result = csv_export_length(kind, static_cast<uint8_t>(code), nullptr, &size,
                                   fmt_csv_number_text);
    }
    if (result != CSV_DONE) {
        mated_csv_error_box(result);
        return result;
    }
    return mated_csv_prepare_target(path_out, size);
}
