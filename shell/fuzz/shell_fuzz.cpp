// The shell's readers of outside bytes driven by one input (see shell_fuzz.h).
#include "shell/fuzz/shell_fuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/fuzz/outside_fuzz.h"
#include "base/host.h"
#include "shell/command_line.h"
#include "shell/dropped_picture.h"
#include "shell/settings_bridge.h"
#include "shell/settings_files.h"
#include "shell/view_commands.h"
#include "storage/fuzz/storage_fuzz.h"

namespace {

std::filesystem::path folder;

void remove_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

const std::filesystem::path& work_folder() {
    if (folder.empty()) {
        folder = std::filesystem::temp_directory_path() /
                 ("qel_shell_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::atexit(remove_folder);
    }
    return folder;
}

void write_file(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

void fuzz_settings_files(const uint8_t* data, size_t size) {
    const std::filesystem::path& dir = work_folder();
    write_file(dir / SHELL_SYSRAM_FILE, data, size);
    write_file(dir / SHELL_APPDATA_FILE, data, size);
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
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty() || size == 0) args.push_back(current);
    CCommandLineInfoEx line;
    line.Parse(args);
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
