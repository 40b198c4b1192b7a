// TEST MODE's storage-memory file checks: one file of a chosen size, many small files, one file
// renamed many times, and the fixed scenarios of the "Optimaize Check Mode" (see testmode.h).
//
// Every file is made, opened, renamed and deleted through the storage-file interface, and only
// on the storage memory: a path the browser gives that lies elsewhere ends the check with the
// error box of code 4, so nothing these checks do reaches outside the user's storage folder.
#include <array>
#include <cstring>

#include "base/display.h"
#include "devtools/testmode/testmode.h"
#include "devtools/testmode/testmode_screen.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_types.h"
#include "storage/files/fls_workfile.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kErrorMemory = 4;
constexpr int32_t kErrorFailed = 999;
constexpr int32_t kFirstFileError = 1;
constexpr int32_t kSmallFile = 10;
constexpr int32_t kCreateFile = 1;
constexpr int32_t kReadMode = 1;
constexpr int32_t kAllFiles = 2034;
constexpr int32_t kAllButOne = 2033;
constexpr int32_t kCompleteRow = 6;
constexpr int32_t kFileTypeAll = 8;  // the browser's storage-memory files of every type
constexpr char kRoot[] = "\\\\fls0\\";

int32_t length(const FlsChar* path) {
    int32_t n = 0;
    while (n < FLS_PATH_BUFFER && path[n] != FLS_END && path[n] != FLS_END_FF) ++n;
    return n;
}

void append(FlsChar* path, const char* text) {
    int32_t at = length(path);
    for (const char* c = text; *c != 0 && at < FLS_PATH_MAX; ++c)
        path[at++] = static_cast<uint8_t>(*c);
    path[at] = FLS_END;
}

// Upper-case hexadecimal digits of n into text.
void hex_digits(uint32_t n, int digits, char* text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < digits; ++i) text[i] = kHex[(n >> (4 * (digits - 1 - i))) & 0xF];
    text[digits] = 0;
}

bool on_storage(const FlsChar* path) {
    return fls_device_of_path(path) == FLS_DEVICE_FLASH;
}

// Creates a file of size zero bytes, then opens and closes it: true when all went well.
bool make_file(const FlsChar* path, int32_t size) {
    if (!on_storage(path) || fls_create(path, &size, kCreateFile) != 0) return false;
    const FlsHandle handle = fls_open(path, kReadMode);
    if (handle < 0) return false;
    (void)fls_close(handle);
    return true;
}

bool exists(const FlsChar* path) {
    FlsFileInfo info{};
    return fls_info(path, &info) >= 0;
}

void complete() {
    tm_print_row(kCompleteRow, "Complete! Press EXIT");
    testmode_wait_exit();
}

void delete_test_file(int32_t n, bool& stopped) {
    if (stopped) return;
    FlsChar path[FLS_PATH_BUFFER] = {};
    testmode_flash_test_path(path, n);
    if (fls_delete(path) != 0) {
        (void)err_box(kErrorMemory, 1);
        stopped = true;
    }
}

// Makes test files first..last one by one; the error box of code n for a file n that cannot be
// made, and it stops.
bool make_range(int32_t first, int32_t last) {
    for (int32_t n = first; n <= last; ++n) {
        FlsChar path[FLS_PATH_BUFFER] = {};
        testmode_flash_test_path(path, n);
        if (!make_file(path, kSmallFile)) {
            (void)err_raise(n);
            return false;
        }
    }
    return true;
}

bool reset_work_file() {
    if (fls_workfile_reset() < 0) {
        (void)err_box(kErrorMemory, 1);
        return false;
    }
    return true;
}

// The scenario of a key; false for a key without one.
bool scenario(KeyCode key) {
    bool stopped = false;
    const auto make_all = [&](int32_t count) {
        busy_draw_first_frame();
        text_locate(0, kCompleteRow);
        stopped = !make_range(1, count);
    };
    switch (key) {
        case '0':
        case '1':
        case '2':
        case '3': {
            constexpr std::array<int32_t, 4> kDeleted = {1, 1011, 1012, kAllFiles};
            make_all(kAllFiles);
            delete_test_file(kDeleted[static_cast<size_t>(key - '0')], stopped);
            return true;
        }
        case '4':
        case '5':
            make_all(kAllFiles);
            for (int32_t n = key == '4' ? 1 : 2; n <= kAllFiles && !stopped; n += 2) {
                delete_test_file(n, stopped);
            }
            return true;
        case '6':
        case '7':
            make_all(kAllFiles);
            for (int32_t n = key == '6' ? 1 : 1012;
                 n <= (key == '6' ? 1011 : kAllFiles) && !stopped; ++n) {
                delete_test_file(n, stopped);
            }
            return true;
        case '8':
            if (reset_work_file()) make_all(kAllButOne);
            return true;
        case '9':
            make_all(kAllButOne);
            if (!stopped) (void)reset_work_file();
            return true;
        case 'A':
        case 'B': {
            const int32_t split = key == 'A' ? 1009 : 1012;
            make_all(split);
            if (!stopped && reset_work_file()) stopped = !make_range(split + 1, kAllButOne);
            return true;
        }
        case 'Z':
            make_all(1012);
            delete_test_file(1012, stopped);
            return true;
        case 'X': {
            FlsChar root[FLS_PATH_BUFFER] = {};
            append(root, kRoot);
            const FlsDevice device = fls_device_of_path(root);
            if (device == FLS_DEVICE_FLASH || device == FLS_DEVICE_CARD) {
                complete();
            } else {
                (void)err_box(kErrorMemory, 1);
            }
            return true;
        }
        default:
            return false;
    }
}

constexpr std::array<const char*, 7> kMakeMenu = {
    "[1] Make free file", "[2] Make some files", "", "", "", "", "[7] Next Page"};
constexpr std::array<const char*, 2> kCheckMenu = {"[1] Rename file check", "[2] Optimize Check"};

template <size_t N, typename Choose>
void run_menu(const std::array<const char*, N>& lines, Choose choose) {
    for (;;) {
        tm_clear_display();
        for (size_t i = 0; i < N; ++i) {
            text_locate(0, static_cast<int32_t>(i));
            text_print_line(tm_text(lines[i]));
        }
        KeyCode key = 0;
        const int kind = tm_key(&key);
        if (kind == 0 && tm_leaves(key, true)) return;
        if (kind == 1) choose(key);
    }
}

}  // namespace

void testmode_flash_test_path(uint16_t* out, int32_t n) {
    out[0] = FLS_END;
    append(out, kRoot);
    char digits[5] = {};
    hex_digits(static_cast<uint32_t>(n), 4, digits);
    append(out, "Z");
    append(out, digits);
    append(out, ".jn1");
}

void testmode_make_numbered_files(int32_t count) {
    busy_draw_first_frame();
    text_locate(0, kCompleteRow);
    (void)make_range(1, count);
}

void testmode_make_free_file() {
    const int32_t size = testmode_input_number("Input File Size", 7, 0);
    busy_draw_first_frame();
    if (size == 0) return;
    FlsChar path[FLS_PATH_BUFFER] = {};
    (void)filesel_browse_checked(path, kFileTypeAll);
    // The chosen file's extension becomes .TST; no path or no extension ends the check.
    int32_t dot = -1;
    for (int32_t i = 0; i < length(path); ++i) {
        if (path[i] == '.') dot = i;
    }
    if (dot < 0 || !on_storage(path)) return;
    path[dot] = FLS_END;
    append(path, ".TST");
    if (exists(path)) (void)fls_delete(path);
    if (!make_file(path, size)) {
        (void)err_box(kErrorFailed, 1);
        return;
    }
    complete();
}

void testmode_make_some_files() {
    const int32_t count = testmode_input_number("Input File Kosuu", 7, 0);
    busy_draw_first_frame();
    if (count < 1) return;
    FlsChar path[FLS_PATH_BUFFER] = {};
    // The browser of "Make free file": its Save gives a folder and a typed name (the plain
    // browser of storage-memory files chooses none).
    (void)filesel_browse(nullptr, nullptr, path, kFileTypeAll, BROWSE_SAVE_FOLDER, 0, nullptr, 0);
    // The chosen file's folder and the first character of its name; no path ends the check.
    int32_t slash = -1;
    for (int32_t i = 0; i < length(path); ++i) {
        if (path[i] == '\\') slash = i;
    }
    if (slash < 0 || path[slash + 1] == FLS_END || !on_storage(path)) return;
    const char letter[2] = {static_cast<char>(path[slash + 1] & 0x7F), 0};
    FlsChar folder[FLS_PATH_BUFFER] = {};
    std::memcpy(folder, path, sizeof(FlsChar) * static_cast<size_t>(slash + 1));
    for (int32_t i = 1; i <= count; ++i) {
        FlsChar file[FLS_PATH_BUFFER] = {};
        std::memcpy(file, folder, sizeof folder);
        char digits[5] = {};
        hex_digits(static_cast<uint32_t>(i), 4, digits);
        append(file, letter);
        append(file, digits);
        append(file, ".JN1");
        if (length(file) < FLS_PATH_BUFFER && on_storage(file) && exists(file)) {
            (void)fls_delete(file);
        }
        if (!make_file(file, kSmallFile)) {
            (void)err_raise(i == 1 ? kFirstFileError : i);
            return;
        }
    }
}

void testmode_rename_check() {
    const int32_t size = testmode_input_number("Input File Size", 7, 0);
    const int32_t times = testmode_input_number("Input Times of Rename", 7, 0);
    busy_draw_first_frame();
    const auto name_of = [](int32_t n, FlsChar* out) {
        out[0] = FLS_END;
        append(out, kRoot);
        char digits[7] = {};
        hex_digits(static_cast<uint32_t>(n), 6, digits);
        append(out, "N");
        append(out, digits);
        append(out, ".JN1");
    };
    if (size != 0 && times != 0) {
        FlsChar current[FLS_PATH_BUFFER] = {};
        name_of(1, current);
        // The file renamed holds the typed size of zero bytes.
        if (!make_file(current, size)) (void)err_box(kErrorFailed, 1);
        for (int32_t i = 2; i <= times + 1; ++i) {
            FlsChar next[FLS_PATH_BUFFER] = {};
            name_of(i, next);
            FlsHandle handle = -1;
            if (fls_rename(current, next) != 0 || (handle = fls_open(next, kReadMode)) < 0) {
                (void)err_raise(i);
                break;
            }
            (void)fls_close(handle);
            std::memcpy(current, next, sizeof next);
        }
    }
    complete();
}

void testmode_optimize_check() {
    for (;;) {
        tm_clear_display();
        tm_print_row(0, "Optimaize Check Mode");
        tm_print_row(1, "Select Check Type");
        tm_print_row(2, "[0]-[9]  [A]-[Z]");
        tm_print_row(4, "X:Flash System Check");
        KeyCode key = 0;
        const int kind = tm_key(&key);
        if (kind == 0 && tm_leaves(key, true)) return;
        if (kind == 1) (void)scenario(key_selection_letter(key));
    }
}

void testmode_file_check_menu() {
    run_menu(kCheckMenu, [](KeyCode key) {
        if (key == '1') testmode_rename_check();
        if (key == '2') testmode_optimize_check();
    });
}

void testmode_make_files_menu() {
    run_menu(kMakeMenu, [](KeyCode key) {
        if (key == '1') testmode_make_free_file();
        if (key == '2') testmode_make_some_files();
        if (key == '7') testmode_file_check_menu();
    });
}
