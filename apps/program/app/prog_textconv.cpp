// Program text files to and from the storage memory, with their dialogs (see prog_textconv.h).
#include "apps/program/app/prog_textconv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "apps/program/app/prog_app.h"
#include "apps/program/items/prog_textfile.h"
#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/files/progress_popup.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/prog_filename.h"
#include "sysui/filesel/prog_overwrite.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// The two folders of the export target, the second inside the first, so they have to be made in
// this order.
constexpr const char* MAINMEM_FOLDER = "\\\\fls0\\@MainMem";
constexpr const char* PROGRAM_FOLDER = "\\\\fls0\\@MainMem\\PROGRAM";
// Bits of the created mask that make_folder sets and prog_textconv_cleanup reads. In practice one
// of them is set at most: the outer folder's bit stands for both folders when both were new.
constexpr uint8_t CREATED_MAINMEM = 1;
constexpr uint8_t CREATED_PROGRAM = 2;
constexpr int32_t MSG_PRESS_EXIT = 2;
constexpr int32_t MSG_YES = 3;
constexpr int32_t MSG_NO = 4;
constexpr int32_t MSG_COMPLETE_ABOVE = 371;
constexpr int32_t MSG_COMPLETE = 372;
constexpr int32_t MSG_COMPLETE_BELOW = 373;
constexpr int32_t MSG_REMOVE_PASSWORD = 1904;
constexpr int32_t MSG_PROTECTION = 1905;
constexpr int32_t MSG_TRY_AGAIN = 1983;
constexpr int32_t MSG_DATA_PROTECTED = 721;
constexpr int32_t MSG_INVALID_NAME = 675;
constexpr int32_t MSG_CHANGE_FILE_NAME = 1908;
constexpr int32_t MSG_ARROW = 1910;
// The companion file another operating system may leave beside a file: "._" + its name.
constexpr const char* COMPANION_PREFIX = "._";
// Room asked for beyond an item's own size, both before the old program is backed up and before
// the new one is stored.
constexpr uint32_t BACKUP_MARGIN = 20;

// An array inside a struct, so that a converted path can be returned and assigned by value.
struct WidePath {
    FlsChar chars[FLS_PATH_BUFFER];
};

// A call such as fls_delete(wide(x).chars) works because the temporary lives until the end of the
// full expression. To keep the pointer longer, store the WidePath in a variable first.
WidePath wide(const char* text) {
    WidePath p{};
    fls_narrow_to_wstr(text, p.chars, FLS_PATH_BUFFER);
    return p;
}

// "Complete!" (with the file's place when text is given), "Remove password protection", or the
// protected-file box; the messages from the column given.
void message_dialog(const int32_t* messages, int count, const uint8_t* second_text = nullptr,
                    const uint8_t* third_text = nullptr, int32_t column = 1) {
    const int size = count + 1;
    const int opened = popup_open(size);
    text_cursor_hide();
    for (int line = 1; line <= count; ++line) {
        if (line == 2 && second_text != nullptr) {
            (void)popup_print_text(size, second_text, 1, line, 0, COLOR_BLACK, COLOR_WHITE);
        } else if (line == 3 && third_text != nullptr) {
            (void)popup_print_text(size, third_text, 1, line, 0, COLOR_BLACK, COLOR_WHITE);
        } else if (messages[line - 1] != 0) {
            (void)popup_print_msg(messages[line - 1], size, column, line);
        }
    }
    (void)popup_print_msg(MSG_PRESS_EXIT, size, 1, size);
    (void)prog_wait_yes_no(0);
    // The popup is closed only when popup_open reported success, so that open and close stay
    // paired.
    if (opened != 0) (void)popup_close();
}

// Deletes what an export created.
void prog_textconv_cleanup(uint8_t created) {
    // Only the outermost new folder is deleted: with the first bit set PROGRAM is not deleted by a
    // call of its own. A mask of 0 means both folders stood there before the export, and nothing
    // is touched.
    if ((created & CREATED_MAINMEM) != 0) {
        (void)fls_delete(wide(MAINMEM_FOLDER).chars);
    } else if ((created & CREATED_PROGRAM) != 0) {
        (void)fls_delete(wide(PROGRAM_FOLDER).chars);
    }
}

// One folder of the export target: FLS_OK when it was made or a folder stands there already,
// else the storage failure (FLS_ERR_EXISTS: something other than a folder is in the way).
int32_t make_folder(const char* folder, uint8_t bit, uint8_t& created) {
    const WidePath path = wide(folder);
    const int32_t made = fls_create(path.chars, nullptr, FLS_CREATE_FOLDER);
    if (made == FLS_OK) {
        // The inner folder is recorded only when the outer one was already there. Both missing
        // gives 1, only PROGRAM missing gives 2, both present gives 0.
        if (bit == CREATED_MAINMEM || created == 0) created |= bit;
        return FLS_OK;
    }
    if (made == FLS_ERR_EXISTS) {
        FlsFileInfo info{};
        // A type field of zero is taken as a folder. An entry of another type keeps the
        // FLS_ERR_EXISTS result, which folder_error_box turns into the "already exists" error.
        if (fls_info(path.chars, &info) == FLS_OK && (info.type_word & FLS_ATTR_TYPE_MASK) == 0) {
            return FLS_OK;
        }
    }
    return made;
}

// The storage failures that have a message of the storage memory's own (memmgr_file_error).
// Besides the named ones, the device codes of a card or a damaged file system that this storage
// layer never answers but the messages know: -17, -23, -24, -33 and -42.
constexpr int32_t STORAGE_MESSAGE_CODES[] = {FLS_ERR_NOT_FOUND,
                                             FLS_ERR_BAD_PATH,
                                             FLS_ERR_BAD_DEVICE,
                                             FLS_ERR_TOO_MANY_OPEN,
                                             FLS_ERR_ACCESS,
                                             -17,
                                             -23,
                                             -24,
                                             FLS_ERR_OTHER,
                                             -33,
                                             FLS_ERR_NOT_STORED_FILE,
                                             -42};
// A device's "no room in its table" answer, shown like a full storage memory.
constexpr int32_t FLS_ERR_TABLE_FULL = -12;

// The box for a folder that could not be made (after the cleanup).
void folder_error_box(int32_t code) {
    // Sorts the failure in four ways: name in the way, no room, a code with its own storage
    // message, and for the rest the general memory error. The no-room codes are tested before the
    // table, so they get the calculator's storage-full box.
    if (code == FLS_ERR_EXISTS) {
        (void)err_raise(CALC_ERR_ALREADY_EXISTS);
    } else if (code == FLS_ERR_NO_SPACE || code == FLS_ERR_TABLE_FULL) {
        (void)err_raise(CALC_ERR_STORAGE_FULL);
    } else if (std::find(std::begin(STORAGE_MESSAGE_CODES), std::end(STORAGE_MESSAGE_CODES),
                         code) != std::end(STORAGE_MESSAGE_CODES)) {
        (void)memmgr_file_error(code);
    } else {
        (void)err_raise(CALC_ERR_MEMORY);
    }
}

// The export target: 0 a new file, 1 an existing file the user lets overwrite, 2 stop.
int prog_textconv_target(WidePath& path, uint8_t& created, const char* file_name) {
    // Cleared first because make_folder only adds bits and decides by the value it finds here.
    created = 0;
    for (const auto& [folder, bit] :
         {std::pair{MAINMEM_FOLDER, CREATED_MAINMEM}, std::pair{PROGRAM_FOLDER, CREATED_PROGRAM}}) {
        const int32_t error = make_folder(folder, bit, created);
        if (error != FLS_OK) {
            // When the second folder fails, the first may just have been made by this loop, so it
            // is taken away before the error box shows.
            prog_textconv_cleanup(created);
            folder_error_box(error);
            return 2;
        }
    }
    char full[FLS_PATH_BUFFER];
    std::snprintf(full, sizeof full, "%s\\%s.txt", PROGRAM_FOLDER, file_name);
    path = wide(full);
    const FlsHandle handle = fls_open(path.chars, FLS_OPEN_READ);
    // A file that cannot be opened for reading counts as not there, and the export goes on without
    // asking.
    if (handle < 0) return 0;
    (void)fls_close(handle);
    // The overwrite question answers 1 for yes; other answers become 2. No cleanup is needed on
    // that way out: the file was already there, so its folders were too and created is 0.
    return prog_textconv_dialog(PROG_TEXTCONV_OVERWRITE, file_name, nullptr,
                                PROG_TEXTCONV_EXT_TXT) == 1
               ? 1
               : 2;
}

// The program name of a text file's path (the file name without its extension).
void display_name(const FlsChar* path, char* out) {
    char narrow[FLS_PATH_BUFFER] = {};
    fls_wstr_to_narrow(FLS_PATH_BUFFER, narrow, path);
    const char* slash = std::strrchr(narrow, '\\');
    const char* name = slash != nullptr ? slash + 1 : narrow;
    // Four characters are cut from the end whatever they are, so "\\AB.txt" gives "AB" and a file
    // name shorter than four gives an empty name. The result is held to 24 characters, so out
    // needs room for 25 bytes.
    size_t length = std::strlen(name);
    length = length >= 4 ? length - 4 : 0;
    if (length > 24) length = 24;
    std::memcpy(out, name, length);
    out[length] = 0;
}

// The text file to import, chosen in the storage memory's file browser; false when none was
// chosen.
bool choose_text_file(FlsChar* path) {
    // The browser answers with the key or command that ended it; these two mean a file was picked
    // and its path is in the buffer.
    const int answer = filesel_browse_plain(path, FILE_TYPE_TEXT);
    return answer == KEY_CTRL_EXE || answer == FILESEL_CMD_OPEN;
}

// "Change file name?" with the old name (cut to nine characters and '~' when longer than ten)
// and the new file name: true for F1 (EXIT, F6 and QUIT say no).
bool ask_change_file_name(const char* old_name, const char* new_file_name) {
    constexpr int SIZE = 5;
    const int opened = popup_open(SIZE);
    text_cursor_hide();
    char shown[40];
    // Eleven characters are the first length to be cut: "ABCDEFGHIJK" shows as "ABCDEFGHI~.txt",
    // while a name of ten is shown whole.
    if (std::strlen(old_name) > 10) {
        std::snprintf(shown, sizeof shown, "%.9s~.txt", old_name);
    } else {
        std::snprintf(shown, sizeof shown, "%s.txt", old_name);
    }
    (void)popup_print_msg(MSG_CHANGE_FILE_NAME, SIZE, 1, 1);
    (void)popup_print_text(SIZE, reinterpret_cast<const uint8_t*>(shown), 4, 2, 0, COLOR_BLACK,
                           COLOR_WHITE);
    (void)popup_print_msg(MSG_ARROW, SIZE, 1, 3);
    std::snprintf(shown, sizeof shown, "%s.txt?", new_file_name);
    (void)popup_print_text(SIZE, reinterpret_cast<const uint8_t*>(shown), 2, 3, 0, COLOR_BLACK,
                           COLOR_WHITE);
    (void)popup_print_msg(MSG_YES, SIZE, 1, 4);
    (void)popup_print_msg(MSG_NO, SIZE, 1, 5);
    // The answer is taken before the popup closes, since the question has to stay visible while
    // the wait runs.
    const bool yes = prog_wait_yes_no(1) == 1;
    if (opened != 0) (void)popup_close();
    return yes;
}

// Deletes the file at path when there is one: FLS_OK, or the deletion's failure.
int32_t delete_if_present(const FlsChar* path) {
    // The open serves only as a test for existence. The handle is closed again before the
    // deletion, and a missing file is a success, so the caller can go on to use the name.
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return FLS_OK;
    (void)fls_close(handle);
    return fls_delete(path);
}

// The conversion display text the progress popup shows: the file name with ".txt", 17
// characters at most.
constexpr size_t DISPLAY_TEXT_MAX = 17;
// Shared by export, import and the progress callback, which has no parameter for a file name. It
// must be set before a conversion starts, or the popup shows the name of the previous file.
char display_text[DISPLAY_TEXT_MAX + 1] = {};
// Kept between calls of prog_textconv_progress: tells it whether the popup still has to be opened
// or may be closed.
bool progress_open = false;

void set_display_text(const char* file_name) {
    const std::string text = std::string(file_name) + ".txt";
    // The cut can fall inside the extension: a name of 15 characters makes 19 with ".txt" and is
    // shown up to ".t".
    const size_t n = std::min(text.size(), DISPLAY_TEXT_MAX);
    std::memcpy(display_text, text.data(), n);
    display_text[n] = 0;
}

}  // namespace

// Returns 0 when the file was written and 1 otherwise, including when the user declines. The
// checks run from cheap to costly, and once the folders are made each failure path undoes them
// with prog_textconv_cleanup before its error box.
int prog_export_textfile(ProgramListWindow* window) {
    const ProgramListNode* node = window->current;
    if (node == nullptr) return 1;
    if (prog_node_protected(*node)) {
        (void)prog_textconv_dialog(PROG_TEXTCONV_PROTECTED, nullptr, nullptr, 0);
        return 1;
    }
    char file_name[PROG_FILENAME_MAX + 1] = {};
    (void)prog_name_to_filename(node->name, file_name);
    WidePath path{};
    uint8_t created = 0;
    const int target = prog_textconv_target(path, created, file_name);
    // The target step has already cleaned up and shown its box, or the user said no; nothing is
    // left to do here.
    if (target == 2) return 1;
    const int mode = node->mode == PROG_MODE_BASE ? PROG_TEXT_MODE_BASE : PROG_TEXT_MODE_RUN;
    uint32_t length = 0;
    const uint8_t* text = prog_item_text(node->name, length);
    if (text == nullptr) {
        prog_textconv_cleanup(created);
        (void)err_raise(CALC_ERR_MEMORY);
        return 1;
    }
    uint32_t file_length = 0;
    // A first pass without an output buffer, which only measures the text. It gives the file
    // length for the room check and finds conversion errors before a file is touched.
    int code = prog_tokens_to_text(nullptr, &file_length, text, length, mode, nullptr);
    if (code != PROG_TEXT_DONE) {
        prog_textconv_cleanup(created);
        prog_textfile_error_box(code);
        return 1;
    }
    // Room is counted in whole clusters, rounded up: a text of FLS_CLUSTER + 1 bytes needs two
    // clusters, one of exactly FLS_CLUSTER bytes needs one.
    if (fls_fls0_free() < ((file_length + FLS_CLUSTER - 1) / FLS_CLUSTER) * FLS_CLUSTER) {
        prog_textconv_cleanup(created);
        (void)err_raise(CALC_ERR_STORAGE_FULL);
        return 1;
    }
    // The old file stays until the new text is complete: the writer puts it in place.
    if (target == 1 && fls_replace_check(path.chars) == FLS_ERR_ACCESS) {
        prog_textconv_cleanup(created);
        const int32_t lines[] = {0, MSG_DATA_PROTECTED, 0};
        message_dialog(lines, 3);
        return 1;
    }
    // The text may have moved while the folders were made: it is fetched again.
    text = prog_item_text(node->name, length);
    // Set before the export because the progress callback reads it during the conversion.
    set_display_text(file_name);
    code = text != nullptr ? prog_textfile_export(text, &file_length, path.chars, length, mode,
                                                  prog_textconv_progress)
                           : PROG_TEXT_OPEN_FAILED;
    if (code != PROG_TEXT_DONE) {
        prog_textconv_cleanup(created);
        prog_textfile_error_box(code);
        return 1;
    }
    // Five bytes beyond the longest name: four for ".txt" and one for the terminator.
    char shown[PROG_FILENAME_MAX + 5];
    std::snprintf(shown, sizeof shown, "%s.txt", file_name);
    (void)prog_textconv_dialog(PROG_TEXTCONV_EXPORTED, shown, nullptr, PROG_TEXTCONV_EXT_TXT);
    return 0;
}

// Renames the text file at path to match a program name. On success, 0, both path and old_name are
// updated in place, so the caller's buffers must have room for the new values. Otherwise they stay
// as they were, and the result tells why: 1 for a refusal or an unusable path, 2 for a declined
// overwrite, or an error code.
int prog_textfile_rename(const char* new_name, FlsChar* path, char* old_name) {
    char narrow[FLS_PATH_BUFFER] = {};
    fls_wstr_to_narrow(FLS_PATH_BUFFER - 1, narrow, path);
    char* slash = std::strrchr(narrow, '\\');
    // Folder and file are split at the last backslash; a path without one cannot be renamed here.
    if (slash == nullptr) return 1;
    const std::string folder(narrow, slash + 1);
    const std::string old_file(slash + 1);
    char file_name[PROG_FILENAME_MAX + 1] = {};
    (void)prog_name_to_filename(new_name, file_name);
    const std::string new_file = std::string(file_name) + ".txt";
    // Equality is refused too, because the terminator needs the last place: the joined path may
    // have FLS_PATH_BUFFER - 1 characters at most.
    if (folder.size() + new_file.size() >= static_cast<size_t>(FLS_PATH_BUFFER)) {
        const int32_t lines[] = {0, MSG_INVALID_NAME, 0};
        message_dialog(lines, 3);
        return 1;
    }
    // This dialog answers 0 for yes, the reverse of the overwrite question below, where 1 is yes.
    if (prog_textconv_dialog(PROG_TEXTCONV_CHANGE_NAME, old_name, file_name, 0) != 0) return 1;
    const WidePath target = wide((folder + new_file).c_str());
    const FlsHandle handle = fls_open(target.chars, FLS_OPEN_READ);
    if (handle >= 0) {
        (void)fls_close(handle);
        if (prog_textconv_dialog(PROG_TEXTCONV_OVERWRITE, file_name, nullptr,
                                 PROG_TEXTCONV_EXT_TXT) != 1) {
            return 2;
        }
        // Only an access failure stops here. After another failure the rename is still tried, and
        // its result decides.
        if (fls_delete(target.chars) == FLS_ERR_ACCESS) {
            const int32_t lines[] = {0, MSG_DATA_PROTECTED, 0};
            message_dialog(lines, 3);
            return FLS_ERR_ACCESS;
        }
    }
    if (fls_rename(path, target.chars) != FLS_OK) {
        (void)err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    // Done only after the rename succeeded, so that path names a file that exists.
    fls_wstr_copy(target.chars, path);
    std::strcpy(old_name, new_name);
    // The companion file follows its file; a failure there leaves the renamed file as it is.
    const WidePath old_companion = wide((folder + COMPANION_PREFIX + old_file).c_str());
    const FlsHandle companion = fls_open(old_companion.chars, FLS_OPEN_READ);
    if (companion >= 0) {
        (void)fls_close(companion);
        const WidePath new_companion = wide((folder + COMPANION_PREFIX + new_file).c_str());
        // A companion already standing under the new name has to go first. With OLD.txt renamed to
        // NEW.txt, "._OLD.txt" becomes "._NEW.txt".
        if (delete_if_present(new_companion.chars) == FLS_OK) {
            (void)fls_rename(old_companion.chars, new_companion.chars);
        }
    }
    return 0;
}

// Returns 1 when the program was stored, 0 when the import failed or was refused, and
// PROG_IMPORT_NAME_LEFT when the user left the name input. The file is probed first, then the name
// is settled, and only then is an existing program touched.
int prog_import_textfile_path(ProgramListWindow* window, const FlsChar* chosen) {
    // A private copy, because the name input may change the path. The variable path points into
    // this copy and so follows a rename without being set again, while the caller's buffer keeps
    // its text.
    WidePath file{};
    fls_wstr_copy(chosen, file.chars);
    const FlsChar* path = file.chars;
    ProgTextProbe probe{};
    if (prog_textfile_probe(path, &probe, 1) != PROG_TEXT_DONE) {
        prog_textfile_error_box(probe.code);
        return 0;
    }
    char file_name[PROG_FILENAME_MAX + 1] = {};
    display_name(path, file_name);
    set_display_text(file_name);
    char name[PROG_FILENAME_MAX + 1] = {};
    if (prog_filename_to_name(file_name, name, 1) != 0) {
        // The user names the program and the file takes the matching name.
        char typed[9] = {};
        if (prog_name_input(window, file.chars, 0, 1, file_name, typed) != 0) {
            return PROG_IMPORT_NAME_LEFT;
        }
        std::strcpy(name, typed);
        char renamed[PROG_FILENAME_MAX + 1] = {};
        // The name is read from the path again, as the file may now be called something else; the
        // progress popup then shows the current name.
        display_name(path, renamed);
        set_display_text(renamed);
    }
    // A protected program of that name is never replaced by a text file.
    uint32_t old_size = 0;
    // Offset of the old program's data in the storage area, turned into a pointer by mcs_at.
    uint32_t old_data = 0;
    bool backup = false;
    uint8_t old_mode = PROG_MODE_RUN;
    if (mcs_data_by_kind(MCS_KIND_PROGRAM, name, old_size, old_data) == MCS_OK) {
        const uint8_t* old_item = mcs_at(old_data);
        for (int i = 0; i < PROG_PASSWORD_BYTES; ++i) {
            // One non-zero password byte is enough to make the program protected.
            if (old_item[i] != 0) {
                (void)prog_textconv_dialog(PROG_TEXTCONV_PROTECTED, nullptr, nullptr, 0);
                return 0;
            }
        }
        old_mode = old_item[8];
        // The room test comes first and short-circuits the copy. The old program is deleted only
        // after the copy in the work folder succeeded, so a failure here leaves it in place.
        if (mcs_free_room() < old_size + BACKUP_MARGIN ||
            mcs_item_copy("system", name, FOLDER_APLWORK, name) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return 0;
        }
        backup = true;
        prog_item_delete(name);
    }
    // A mode named in the text wins. A text without one takes the mode of the program it replaces,
    // or the Run mode when there was none.
    const uint8_t mode = probe.mode == PROG_TEXT_MODE_RUN    ? PROG_MODE_RUN
                         : probe.mode == PROG_TEXT_MODE_BASE ? PROG_MODE_BASE
                                                             : old_mode;
    const uint32_t count = probe.count > 0 ? probe.count : 1;
    // Zero-filled, so the password bytes stay clear and the imported program is unprotected. Of
    // the header only the mode byte is set here.
    std::vector<uint8_t> item(prog_item_size(count), 0);
    item[8] = mode;
    int imported_mode = PROG_TEXT_MODE_RUN;
    uint32_t imported = 0;
    bool done = false;
    // Measured after the old program was deleted, so the room it held counts for the new one. A
    // failure from here on must not return directly: the backup below still has to be dealt with.
    if (mcs_free_room() < item.size() + BACKUP_MARGIN) {
        (void)err_raise(CALC_ERR_MEMORY);
    } else {
        const int code = prog_textfile_import(path, &imported_mode, &imported,
                                              item.data() + sizeof(ProgramItemHeader), count,
                                              prog_textconv_progress, 1);
        if (code != PROG_TEXT_DONE) {
            prog_textfile_error_box(code);
        } else {
            item[sizeof(ProgramItemHeader) + imported] = 0;
            // The size follows the tokens really imported, not the probed count, so unused space
            // at the end of the buffer is not stored.
            const uint32_t size = prog_item_size(imported);
            if (mcs_create_by_kind(MCS_KIND_PROGRAM, name, size, item.data()) != MCS_OK) {
                (void)err_raise(CALC_ERR_MEMORY);
            } else {
                done = true;
            }
        }
    }
    if (backup) {
        // The copy goes back only when no new program was stored; after a success it would clash
        // with the new one of the same name.
        if (!done && mcs_item_copy(FOLDER_APLWORK, name, "system", name) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
        }
        (void)mcs_item_delete(FOLDER_APLWORK, name);
    }
    if (!done) return 0;
    // The list is filled again because the set of programs has changed and its old nodes no longer
    // match it.
    prog_list_fill(name, window, 1, PROG_SOURCE_PROGRAMS);
    window->current = window->top;
    window->row = 1;
    (void)prog_textconv_dialog(PROG_TEXTCONV_IMPORTED, nullptr, nullptr, 0);
    return 1;
}

int prog_import_textfile(ProgramListWindow* window) {
    for (;;) {
        FlsChar path[FLS_PATH_BUFFER] = {};
        if (!choose_text_file(path)) return 0;
        const int imported = prog_import_textfile_path(window, path);
        // Leaving the name input leads back to the file browser with an empty path; other results,
        // failures included, end the loop.
        if (imported != PROG_IMPORT_NAME_LEFT) return imported;
    }
}

// Reads a text file into a complete program item without progress display, and without storing it.
// Returns 0, 4 when the probe fails or 6 when the import fails; in both failures item is left
// empty. The name and name_ok are set before the file is read, so they hold in those cases too.
int prog_mirror_text_read(const FlsChar* path, char* name, int* name_ok,
                          std::vector<uint8_t>* item) {
    item->clear();
    char file_name[PROG_FILENAME_MAX + 1] = {};
    display_name(path, file_name);
    char decoded[PROG_FILENAME_MAX + 1] = {};
    *name_ok = prog_filename_to_name(file_name, decoded, 0) == 0 ? 1 : 0;
    // The name is cut to eight characters and terminated by hand, since strncpy adds no terminator
    // at full length; name needs nine bytes.
    std::strncpy(name, decoded, 8);
    name[8] = 0;
    ProgTextProbe probe{};
    if (prog_textfile_probe(path, &probe, 0) != PROG_TEXT_DONE) return 4;
    const uint32_t count = probe.count > 0 ? probe.count : 1;
    std::vector<uint8_t> bytes(prog_item_size(count), 0);
    // Without a stated mode the program becomes a Run program; unlike the import from the list, no
    // older program is looked up.
    bytes[8] = probe.mode == PROG_TEXT_MODE_BASE ? PROG_MODE_BASE : PROG_MODE_RUN;
    int mode = PROG_TEXT_MODE_RUN;
    uint32_t imported = 0;
    if (prog_textfile_import(path, &mode, &imported, bytes.data() + sizeof(ProgramItemHeader),
                             count, nullptr, 0) != PROG_TEXT_DONE) {
        return 6;
    }
    // Shrunk to the real token count before the terminator is written, so the item's size matches
    // its content.
    bytes.resize(prog_item_size(imported));
    bytes[sizeof(ProgramItemHeader) + imported] = 0;
    *item = std::move(bytes);
    return 0;
}

int prog_mirror_name_ask(char* name) {
    char typed[9] = {};
    if (prog_name_input(nullptr, nullptr, 0, 0, nullptr, typed) != 0) return 1;
    // Copies all nine bytes, terminator included. When the input was left, name keeps its old
    // content.
    std::memcpy(name, typed, sizeof typed);
    return 0;
}

// The meaning of the result depends on the code: the message boxes return 0, the rename question 0
// for yes and 1 for no. Codes without a case of their own, the overwrite code among them, reach
// the overwrite question, for which callers take 1 as yes.
int prog_textconv_dialog(int code, const char* text, const char* other_text, int extension_kind) {
    switch (code) {
        case PROG_TEXTCONV_IMPORTED: {
            const int32_t lines[] = {MSG_COMPLETE_ABOVE, MSG_COMPLETE, MSG_COMPLETE_BELOW};
            message_dialog(lines, 3);
            return 0;
        }
        case PROG_TEXTCONV_EXPORTED: {
            const int32_t lines[] = {MSG_COMPLETE, 0, 0, 0};
            message_dialog(lines, 4, reinterpret_cast<const uint8_t*>("@MainMem\\Program\\"),
                           reinterpret_cast<const uint8_t*>(text != nullptr ? text : ""));
            return 0;
        }
        case PROG_TEXTCONV_PROTECTED: {
            const int32_t lines[] = {MSG_REMOVE_PASSWORD, MSG_PROTECTION, MSG_TRY_AGAIN, 0};
            message_dialog(lines, 4, nullptr, nullptr, 2);
            return 0;
        }
        case PROG_TEXTCONV_CHANGE_NAME:
            return ask_change_file_name(text != nullptr ? text : "",
                                        other_text != nullptr ? other_text : "")
                       ? 0
                       : 1;
        default:
            return prog_overwrite_question(text != nullptr ? text : "", extension_kind);
    }
}

void prog_textconv_progress(uint32_t current, uint32_t total) {
    // A total of 0 is the signal to close. It may come without a popup open, as when a conversion
    // ends before its first report.
    if (total == 0) {
        if (progress_open) (void)popup_close();
        progress_open = false;
        return;
    }
    const auto* text = reinterpret_cast<const uint8_t*>(display_text);
    // The first report opens the popup at 0 and, if current is above 0, draws the progress at
    // once. The calls (0, 100), (40, 100), (0, 0) open it, move it to 40 and close it.
    if (!progress_open) {
        popup_progress(static_cast<int32_t>(total), text, 0, nullptr, 0);
        progress_open = true;
    }
    if (current > 0) {
        popup_progress(static_cast<int32_t>(total), text, 0, nullptr,
                       static_cast<int32_t>(current));
    }
}

// Points to the shared buffer, so the text changes with the next export or import; copy it to keep
// it.
const char* prog_textconv_display_text() {
    return display_text;
}
