// The shell's readers of outside bytes driven by one input (see shell_fuzz.h).
#include "shell/fuzz/shell_fuzz.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appmgr/fuzz/outside_fuzz.h"
#include "base/host.h"
#include "platform/file_read.h"
#include "platform/instance_lock.h"
#include "shell/command_line.h"
#include "shell/dropped_picture.h"
#include "shell/instance_guard.h"
#include "shell/keylog_files.h"
#include "shell/message_check.h"
#include "shell/py_drop_typing.h"
#include "shell/settings_bridge.h"
#include "shell/settings_files.h"
#include "shell/shell_folders.h"
#include "shell/view_commands.h"
#include "storage/fuzz/storage_fuzz.h"
#include "sysui/key_names.h"

namespace {

// Turns one fuzz input into files, arguments or environment variables, runs the shell's readers on
// them and traps when a result breaks a rule, so that libFuzzer keeps the input. Results cast to
// void are not checked; those calls are there to catch crashes. The drivers that need files share
// this one folder, which work_folder makes on first use and remove_folder deletes at exit. It
// outlives a single input, so each driver overwrites or replants what it reads.
std::filesystem::path folder;

void remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The process id in the name keeps fuzzers running side by side apart. The folder variable is
// empty just the first time, so the exit handler is registered once.
const std::filesystem::path& work_folder() {
    if (folder.empty()) {
        folder = std::filesystem::temp_directory_path() /
                 ("qel_shell_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::atexit(remove_folder);
    }
    return folder;
}

// trunc matters because the same names are written again for each input: a shorter one must not
// keep the tail of the one before.
void write_file(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

void fuzz_settings_files(const uint8_t* data, size_t size) {
    const std::filesystem::path& dir = work_folder();
    write_file(dir / SHELL_SYSRAM_FILE, data, size);
    write_file(dir / SHELL_APPDATA_FILE, data, size);
    // One record goes through both shell_sysram_settings calls and on to shell_settings_to_calc,
    // so the calculator side is driven with values that came from the input.
    SysRamSettings settings;
    (void)shell_sysram_settings(dir, 0, false, settings);
    (void)shell_sysram_settings(dir, 1, false, settings);
    (void)shell_sysram_read_lang(dir);
    for (const char* key : {"FLANG", "CaptZoom", "CaptOuter", "KELOGPOS_X", "KELOGPOS_Y"}) {
        (void)shell_appdata_int(dir, key, 0, false, 0);
    }
    (void)shell_data_version(dir, 1, false);
    (void)shell_data_version(dir, 2, false);
    (void)shell_check_data_version(dir);
    // Applied as at start, and read back as at close.
    fuzz_outside_attach();
    shell_settings_to_calc(settings);
    (void)shell_settings_from_calc();
}

void fuzz_command_line(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    // A zero byte ends an argument, so the bytes a, 0, 0, b give "a", "" and "b".
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    // Takes the last argument, which has no zero byte after it; a closing zero adds no empty one.
    // Empty input still gives one empty argument, so args is not empty here.
    if (!current.empty() || size == 0) args.push_back(current);
    CCommandLineInfoEx line;
    line.Parse(args);
    // The options are applied to the view just for a line that parsed without error and did not
    // ask for help.
    if (!line.options().error.empty() || line.options().help) return;
    shell_view_shared_words_init(!line.switches().empty());
    shell_view_exam_switch(line.switches());
    shell_view_apply_options(line.options());
    (void)shell_usage_text(args.empty() ? std::string() : args[0]);
}

void fuzz_dropped_picture(const uint8_t* data, size_t size) {
    fuzz_outside_attach();
    const std::vector<uint8_t> bytes = fuzz_picture_input(data, size);
    const std::filesystem::path file = work_folder() / "dropped.jq3";
    write_file(file, bytes.data(), bytes.size());
    (void)dropped_picture_read(file);
}

void fuzz_message_check(const uint8_t* data, size_t size) {
    const std::filesystem::path base = work_folder() / "message_check";
    const std::filesystem::path logs = base / MSGCHECK_FOLDER / MSGCHECK_MESSAGE_FOLDER;
    // The table can name a real log, a.log, or the folder sub, which exists but must not be
    // accepted as a log.
    std::filesystem::create_directories(logs / "sub");
    std::filesystem::create_directories(base / MSGCHECK_FOLDER / MSGCHECK_FUNCTION_FOLDER);
    write_file(logs / "a.log", reinterpret_cast<const uint8_t*>("a"), 1);
    write_file(logs / MSGCHECK_TABLE_FILE, data, size);
    // The function-key menus' table is the same bytes.
    std::filesystem::copy_file(
        logs / MSGCHECK_TABLE_FILE,
        base / MSGCHECK_FOLDER / MSGCHECK_FUNCTION_FOLDER / MSGCHECK_TABLE_FILE,
        std::filesystem::copy_options::overwrite_existing);
    const MessageCheckTable table(MSGCHECK_MODE_MESSAGE, base);
    // The reset number comes first and at most 15 numbers from the table follow. With two signs
    // and up to three occurrences each, one input makes no more than 96 prepare calls, however
    // long its table is.
    std::vector<int> numbers{MSGCHECK_RESET_NUMBER};
    for (const std::string& text : table.numbers) {
        if (numbers.size() < 16) numbers.push_back(shell_message_check_read_number(text));
    }
    for (const int number : numbers) {
        for (const int signed_number : {number, -number}) {
            const int count = shell_message_check_count(signed_number, base);
            if (count < 0) __builtin_trap();
            for (int occurrence = 1; occurrence <= std::min(count, 3); ++occurrence) {
                MessageCheckPlay play;
                const int prepared =
                    shell_message_check_prepare(signed_number, occurrence, base, &play);
                // A prepared run names a log inside the log folder that is a file.
                if (prepared != 0) {
                    std::string bytes;
                    if (play.work_list.empty() ||
                        platform_read_file(play.log, &bytes) != FileRead::OK) {
                        __builtin_trap();
                    }
                }
            }
        }
    }
}

void fuzz_python_drop(const uint8_t* data, size_t size) {
    const std::filesystem::path file = work_folder() / "dropped.py";
    write_file(file, data, size);
    PyDropTyping typing;
    if (!py_drop_add(&typing, file)) __builtin_trap();
    size_t bytes = 0;
    // Plays the typing loop: fetch a byte, then take keys until there are none left for it. A
    // three-byte file must give three bytes and then 0; the check against size inside the loop
    // also stops a reader that would go on for ever.
    for (;;) {
        uint8_t byte = 0;
        const int got = py_drop_next_byte(&typing, &byte);
        if (got < 0) __builtin_trap();  // the file was written just now
        if (got == 0) break;
        if (++bytes > size) __builtin_trap();
        // py_drop_next_key works from this state, so byte, position and busy are set anew for each
        // byte before its keys are drawn.
        typing.byte = byte;
        typing.position = 0;
        typing.busy = true;
        int32_t column = 0;
        int32_t row = 0;
        while (py_drop_next_key(&typing, &column, &row)) {
            if (key_name_at(column, row) == nullptr) __builtin_trap();
        }
    }
    // At the end the whole file must have been delivered, byte for byte in number, and the
    // finished file must have left the queue.
    if (bytes != size || !typing.files.empty()) __builtin_trap();
}

void fuzz_keylog_compare(const uint8_t* data, size_t size) {
    const std::filesystem::path logs = work_folder() / "keylog_compare";
    std::filesystem::create_directories(logs);
    // The first zero byte parts the played log from the recording: a, b, 0, c gives "ab" and "c".
    // Without one, the whole input is the played log and the recording is empty.
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t played_size = split != nullptr ? static_cast<size_t>(split - data) : size;
    const uint8_t* recorded = split != nullptr ? split + 1 : data + size;
    const size_t recorded_size = static_cast<size_t>(data + size - recorded);
    const std::filesystem::path played = logs / "played.txt";
    const std::filesystem::path recording = logs / "played.txtAPP";
    write_file(played, data, played_size);
    write_file(recording, recorded, recorded_size);
    const int result = shell_convert_app_name_log(recording, logs, logs);
    if (result < -1 || result > 1) __builtin_trap();
    std::string now;
    if (platform_read_file(played, &now) != FileRead::OK) __builtin_trap();
    // Any nonzero result must leave the recorded bytes in played.txt, and 0 must leave the played
    // bytes as they were.
    const std::string& expected =
        result != 0 ? std::string(reinterpret_cast<const char*>(recorded), recorded_size)
                    : std::string(reinterpret_cast<const char*>(data), played_size);
    if (now != expected) __builtin_trap();
    (void)shell_append_conversion_result(logs, logs, std::string(), false, 0);
}

namespace {

namespace fs = std::filesystem;

// The order here is the order of the input's fields: the first is HOME.
constexpr const char* kEnvNames[] = {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"};
constexpr const char* kRuntimeFallback = "qel_env_fuzz";

// The sandbox planted afresh: what a value starting with '/' names lies below it. Every link
// leads to a folder beside it or below, so that no path that stays below the sandbox by its
// letters leaves it when the links are followed.
fs::path plant_sandbox() {
    const fs::path box = work_folder() / "instance_paths";
    std::error_code ignored;
    fs::remove_all(box, ignored);
    fs::create_directories(box / "h" / "d" / "e");
    fs::create_directory_symlink("h", box / "l");
    fs::create_directory_symlink("h/d", box / "p");
    // x leads to nothing and o leads to itself, so following either fails; f below is a plain file
    // where a folder may be expected.
    fs::create_symlink("nowhere", box / "x");
    fs::create_symlink("o", box / "o");
    write_file(box / "f", reinterpret_cast<const uint8_t*>("f"), 1);
    for (const char* run : {"run", "run2"}) {
        fs::create_directories(box / run);
        fs::permissions(box / run, fs::perms::owner_all);
    }
    return box;
}

// The value of one field: empty when the variable is unset; false when the field names a path
// that leaves the sandbox by its letters.
bool env_value(const fs::path& box, const std::string& field, std::optional<std::string>* value) {
    value->reset();
    if (field.empty()) return true;
    if (field[0] != '/') {
        *value = field;
        return true;
    }
    // substr(1) drops the slash, since joining an absolute path would replace box. "/h/d" lands in
    // box/h/d, while "/../y" and "//etc" come out above or beside the sandbox and are rejected by
    // the ".." test. The value handed out is the path before normalising, so dots and doubled
    // slashes still reach the shell's code.
    const fs::path inside = (box / field.substr(1)).lexically_normal();
    const fs::path rest = inside.lexically_relative(box);
    if (rest.empty() || *rest.begin() == "..") return false;
    *value = (box / field.substr(1)).string();
    return true;
}

// Starts in another process on each user folder through each runtime folder, one after the
// other (a refused start holds nothing): true when every one was refused.
bool all_refused_elsewhere(const std::vector<fs::path>& users,
                           const std::vector<fs::path>& runtimes) {
    // The child leaves by _exit, which skips the exit handlers; remove_folder would otherwise
    // delete the work folder under the parent. Status 1 means some start was not refused.
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const fs::path& user : users) {
            for (const fs::path& runtime : runtimes) {
                if (!shell_instance_begin(user, runtime).refused) _exit(1);
            }
        }
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return true;  // nothing to learn
    // A child that crashed did not exit normally, so it counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void fuzz_instance_paths(const uint8_t* data, size_t size) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i) {
        // Zero bytes part the fields. Once there are three, further zeros are dropped and the
        // bytes after them join the third field; fields the input lacks become empty, which means
        // unset.
        if (data[i] != 0) {
            fields.back().push_back(static_cast<char>(data[i]));
        } else if (fields.size() < std::size(kEnvNames)) {
            fields.emplace_back();
        }
    }
    fields.resize(std::size(kEnvNames));
    const fs::path box = plant_sandbox();
    std::optional<std::string> values[std::size(kEnvNames)];
    for (size_t i = 0; i < std::size(kEnvNames); ++i) {
        // All three values are worked out before the environment is touched, so this early return
        // has nothing to restore.
        if (!env_value(box, fields[i], &values[i])) return;
    }
    std::optional<std::string> saved[std::size(kEnvNames)];
    for (size_t i = 0; i < std::size(kEnvNames); ++i) {
        // Copied into a string because setenv may invalidate the pointer from getenv. An empty
        // optional records that the variable was unset, which differs from set but empty.
        if (const char* old = std::getenv(kEnvNames[i])) saved[i] = old;
        if (values[i]) {
            ::setenv(kEnvNames[i], values[i]->c_str(), 1);
        } else {
            ::unsetenv(kEnvNames[i]);
        }
    }

    const fs::path data_home = shell_data_home();
    if (!data_home.empty() && !data_home.is_absolute()) __builtin_trap();
    (void)shell_user_folder(0);
    const fs::path user = shell_user_folder(1);
    if (!user.empty() && (!user.is_absolute() || user.filename() != SHELL_PRODUCT_FOLDER)) {
        __builtin_trap();
    }
    const fs::path runtime = platform_runtime_folder(kRuntimeFallback);
    if (!runtime.empty() && !runtime.is_absolute()) __builtin_trap();
    if (!user.empty() && !shell_instance_folder_identity(user).is_absolute()) __builtin_trap();

    // Nobody else holds the guard: it is never refused.
    const ShellInstance first = shell_instance_begin(user, runtime);
    if (first.refused) __builtin_trap();
    std::error_code error;
    if (first.held && fs::is_directory(user, error) && ::access(user.c_str(), W_OK) == 0) {
        // A folder that can hold a file: a second start through any other path is turned away.
        std::vector<fs::path> spellings = {user.parent_path() / "." / user.filename(),
                                           fs::path(user.string() + "/")};
        // Respells the folder through the link l, which leads to h: box/h/d/X becomes box/l/d/X. A
        // folder outside h has no such spelling.
        const fs::path below = user.lexically_relative(box / "h");
        if (!below.empty() && *below.begin() != "..") spellings.push_back(box / "l" / below);
        // The second runtime folder checks that the guard also holds against a start whose runtime
        // folder differs from this one's.
        if (!all_refused_elsewhere(spellings, {runtime, box / "run2"})) __builtin_trap();
    }

    // The guard must be let go before the next input, whose first start would otherwise meet it
    // and might be refused.
    platform_instance_release_all();
    // The runtime lock file of a runtime folder outside the sandbox goes again.
    if (!user.empty() && !runtime.empty()) {
        fs::remove(runtime / (shell_instance_key(shell_instance_folder_identity(user)) + ".lock"),
                   error);
    }
    (void)shell_user_folder(0);
    for (size_t i = 0; i < std::size(kEnvNames); ++i) {
        if (saved[i]) {
            ::setenv(kEnvNames[i], saved[i]->c_str(), 1);
        } else {
            ::unsetenv(kEnvNames[i]);
        }
    }
}
