// The key log (see key_log.h).
#include "devtools/keylog/key_log.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "base/host.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "devtools/keylog/user_paths.h"
#include "platform/file_write.h"
#include "storage/storage_hooks.h"

namespace {

constexpr int kLineMax = 63;  // characters of a key-name line
constexpr int kCheckpointKinds = 3;
const char* const kCheckpointFormats[kCheckpointKinds] = {"[Cap.Ans.%04d]", "[Cap.Other.%04d]",
                                                          "[Cap.Screen.%04d]"};

// The last key logged and whether its line is still owed.
struct KeyLogPendingKey {
    int32_t column;
    int32_t row;
    bool held;
};

struct KeyLogState {
    std::string log_path;
    // The log being written: a copy beside its name (the checked opener's), put in place when
    // the log is closed.
    WriteFile log_file;
    std::string names_path;
    KeyNameEntry names[KEYLOG_NAME_TABLE_SIZE] = {{-1, -1, {}}};
    KeyLogPendingKey pending{-1, -1, false};
    int32_t counters[kCheckpointKinds] = {1, 1, 1};
};

std::recursive_mutex state_mutex;
KeyLogState state;  // guarded by state_mutex

using Lock = std::lock_guard<std::recursive_mutex>;

void reset_counters() {
    for (int32_t& c : state.counters) c = 1;
}

// Puts the open log in place: false when it could not be written whole (a write failed, or
// flushing or renaming it did); a log that was never opened is no failure.
bool close_log() {
    if (!state.log_file.is_open()) return true;
    return platform_write_commit(&state.log_file) == FileWrite::OK;
}

bool writing() {
    return !state.log_path.empty() && state.log_file.is_open();
}

// One whole line and its end, written at once (no buffer: what was taken is in the copy). A
// failure is kept by the copy and answered when the log is closed.
void write_line(const std::string& text) {
    if (!writing()) return;
    const std::string line = text + "\r\n";
    (void)platform_write_bytes(&state.log_file, line.data(), line.size());
}

bool in_main_menu() {
    const KeyWaitHooks& hooks = key_queue_hooks();
    return hooks.in_main_menu != nullptr && hooks.in_main_menu() != 0;
}

void write_application_line() {
    char folder[RUNNING_APP_FOLDER_BYTES] = {};
    std::memcpy(folder, running_app_folder, sizeof folder);
    folder[8] = 0;
    if (folder[0] != 0) write_line(std::string("[") + folder + "]");
}

// The path of a control text, or none when it is refused.
bool accepted_path(const char* text, std::string* path) {
    if (text == nullptr) return false;
    const size_t length = strnlen(text, KEYLOG_PATH_MAX + 1);
    if (length == 0 || length > static_cast<size_t>(KEYLOG_PATH_MAX)) return false;
    *path = std::string(text, length);
    return devtools_path_inside(*path, host_user_folder());
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The entry of one key-name line (without its line end); false when it breaks the layout.
bool parse_name_line(const std::string& line, KeyNameEntry* entry) {
    if (line.size() < 4 || line.size() > static_cast<size_t>(kLineMax) || line[2] != '\t') {
        return false;
    }
    const int column = hex_digit(line[0]);
    const int row = hex_digit(line[1]);
    if (column < 0 || row < 0) return false;
    size_t end = 3;
    while (end < line.size() && std::isspace(static_cast<unsigned char>(line[end])) == 0) ++end;
    const size_t length = end - 3;
    if (length == 0 || length >= sizeof entry->name) return false;
    entry->column = column;
    entry->row = row;
    std::memset(entry->name, 0, sizeof entry->name);
    std::memcpy(entry->name, line.data() + 3, length);
    return true;
}

// Reads one line without its end (LF, CR LF or CR LF at the end of the file); false at the end.
bool read_line(std::FILE* file, std::string* line) {
    line->clear();
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line->push_back(static_cast<char>(c));
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return any;
}

}  // namespace

int keylog_read_key_names(const char* path) {
    Lock lock(state_mutex);
    reset_counters();
    if (path == nullptr) return 0;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    KeyNameEntry names[KEYLOG_NAME_TABLE_SIZE] = {};
    int count = 0;
    std::string line;
    while (count < KEYLOG_NAME_TABLE_SIZE - 1 && read_line(file, &line)) {
        if (parse_name_line(line, &names[count])) ++count;
    }
    std::fclose(file);
    names[count] = KeyNameEntry{-1, -1, {}};
    std::memcpy(state.names, names, sizeof names);
    return 1;
}

int keylog_control(char* text, int mode) {
    Lock lock(state_mutex);
    switch (mode) {
        case KEYLOG_GET_PATH:
            if (text != nullptr) {
                std::memset(text, 0, KEYLOG_CONTROL_BUFFER);
                std::memcpy(text, state.log_path.data(), state.log_path.size());
            }
            return 0;
        case KEYLOG_OPEN: {
            (void)close_log();
            state.log_path.clear();
            std::string path;
            if (!accepted_path(text, &path)) return -1;
            state.log_path = path;
            // A link at the name or on the way below the user folder is refused: no log then.
            (void)platform_write_open(host_user_folder(), path, &state.log_file);
            reset_counters();
            state.pending = KeyLogPendingKey{-1, -1, false};
            return 0;
        }
        case KEYLOG_IS_WRITING:
            return writing() ? 1 : 0;
        case KEYLOG_CLOSE: {
            const bool written = close_log();
            state.log_path.clear();
            return written ? 0 : -1;
        }
        case KEYLOG_READ_NAMES: {
            std::string path;
            if (!accepted_path(text, &path)) {
                reset_counters();
                return 0;
            }
            state.names_path = path;
            return keylog_read_key_names(path.c_str());
        }
        default:
            return 0;
    }
}

int keylog_key_name_entry(int32_t column, int32_t row, char* name) {
    Lock lock(state_mutex);
    for (const KeyNameEntry& e : state.names) {
        if (e.column == -1 && e.row == -1) break;
        if (e.column == column && e.row == row) {
            std::memcpy(name, e.name, sizeof e.name);
            return 1;
        }
    }
    name[0] = 0;
    return 0;
}

int keylog_write_key(int32_t column, int32_t row) {
    if (row == -1 || column == -2 || row == -2) return 0;
    Lock lock(state_mutex);
    char name[32];
    if (keylog_key_name_entry(column, row, name) != 0) write_line(name);
    return 1;
}

void keylog_write_checkpoint(int kind) {
    Lock lock(state_mutex);
    if (kind == 0) {
        reset_counters();
        return;
    }
    if (kind < 1 || kind > kCheckpointKinds) return;
    char line[32];
    std::snprintf(line, sizeof line, kCheckpointFormats[kind - 1], state.counters[kind - 1]);
    ++state.counters[kind - 1];
    KeyLogPendingKey& p = state.pending;
    if (p.held) {
        if (in_main_menu()) {
            if (p.column != -1 && keylog_write_key(p.column, p.row) == 1) {
                p = KeyLogPendingKey{-1, -1, false};
            }
        } else {
            write_application_line();
            p = KeyLogPendingKey{-1, -1, false};
        }
    }
    write_line(line);
}

int keylog_log_key(int32_t column, int32_t row) {
    Lock lock(state_mutex);
    KeyLogPendingKey& p = state.pending;
    const bool menu = in_main_menu();
    if (p.held) {
        if (menu) {
            if (p.column != -1) (void)keylog_write_key(p.column, p.row);
        } else {
            // An application has started since the held key was taken: its line stands for
            // the key that started it.
            write_application_line();
            if (column != -1) (void)keylog_write_key(column, row);
            p = KeyLogPendingKey{-1, -1, false};
            return 0;
        }
    }
    p.column = column;
    p.row = row;
    if (menu) {
        p.held = true;
        return 0;
    }
    p.held = false;
    if (column != -1) (void)keylog_write_key(column, row);
    return 0;
}

void keylog_taken_key(int32_t column, int32_t row) {
    Lock lock(state_mutex);
    if (writing()) (void)keylog_log_key(column, row);
}

void keylog_reset() {
    Lock lock(state_mutex);
    platform_write_discard(&state.log_file);
    state.log_path.clear();
    state.names_path.clear();
    state.names[0] = KeyNameEntry{-1, -1, {}};
    state.pending = KeyLogPendingKey{-1, -1, false};
    reset_counters();
}
