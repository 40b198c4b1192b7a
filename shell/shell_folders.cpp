// The user folders on the PC and the checked storage-path mapping (see shell_folders.h).
#include "shell/shell_folders.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/file_write.h"
#include "storage/files/fls_host_path.h"

// Finds the user's data folder and derives the flash and backup folders from it. shell_user_folder
// caches the result under a mutex, and subfolder asks it for the cached path, so a missing home
// comes out as an empty path all the way up. This switch selects the root that shell_storage_path
// maps calculator paths under: nonzero for flash, zero for backup.
std::atomic<int32_t> shell_storage_root_switch{1};

namespace {

// The cached user folder. Built on the calculator thread at start and read from both threads.
std::mutex cache_mutex;
std::filesystem::path cached_user_folder;
// Kept apart from the path so that an empty result counts as built too, and is not looked up again
// until mode 0 or 1.
bool cache_built = false;

std::filesystem::path absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path path(value);
    // A relative value counts as unset; otherwise the folder would depend on the current
    // directory.
    return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path build_user_folder() {
    const std::filesystem::path data = shell_data_home();
    if (data.empty()) return {};
    const std::filesystem::path folder = data / SHELL_PRODUCT_FOLDER;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::filesystem::path subfolder(std::string_view name) {
    const std::filesystem::path user = shell_user_folder(2);
    return user.empty() ? std::filesystem::path{} : user / name;
}

}  // namespace

std::filesystem::path shell_data_home() {
    std::filesystem::path data = absolute_env("XDG_DATA_HOME");
    if (!data.empty()) return data;
    const std::filesystem::path home = absolute_env("HOME");
    if (home.empty()) return {};
    return home / ".local" / "share";
}

std::filesystem::path shell_user_folder(int mode) {
    std::lock_guard<std::mutex> lock(cache_mutex);
    if (mode == 0) {
        cached_user_folder.clear();
        cache_built = false;
        return {};
    }
    if (mode == 1 || !cache_built) {
        // Runs with cache_mutex held, so build_user_folder must not call shell_user_folder or
        // subfolder: the mutex is not recursive.
        cached_user_folder = build_user_folder();
        cache_built = true;
    }
    return cached_user_folder;
}

bool shell_make_user_subfolders() {
    bool ok = true;
    for (const std::string_view name : {SHELL_FLASH_FOLDER, SHELL_BACKUP_FOLDER}) {
        const std::filesystem::path folder = subfolder(name);
        if (folder.empty()) return false;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // Asks for the outcome, because create_directories also returns false for a folder that
        // already exists.
        if (!std::filesystem::is_directory(folder, error)) ok = false;
    }
    return ok;
}

bool shell_user_folders_writable(std::filesystem::path* failed) {
    const std::filesystem::path user = shell_user_folder(2);
    // Set ahead of each test, so on failure it names the folder being tried; on success it is left
    // at the flash folder.
    if (failed != nullptr) *failed = user.empty() ? shell_data_home() : user;
    if (user.empty() || !shell_make_user_subfolders()) return false;
    for (const std::string_view name : {SHELL_BACKUP_FOLDER, SHELL_FLASH_FOLDER}) {
        const std::filesystem::path folder = user / name;
        if (failed != nullptr) *failed = folder;
        // One of the checked opener's copies, made and removed again: it takes no name of a
        // file, and follows no link.
        std::filesystem::path probe;
        const int fd = platform_temporary_in(folder, &probe);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
    }
    return true;
}

std::string shell_instance_key(const std::filesystem::path& user_folder) {
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : user_folder.string()) {
        // 64-bit FNV-1a, where wrapping is intended. The cast stops a signed char above 0x7F from
        // spreading its sign into the upper bits.
        hash ^= static_cast<uint8_t>(c);
        hash *= 0x100000001B3ULL;
    }
    // 16 hex digits and the terminating null; the zero padding makes every key 20 characters long.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("qel-") + digits;
}

std::filesystem::path shell_flash_folder() {
    return subfolder(SHELL_FLASH_FOLDER);
}

std::filesystem::path shell_backup_folder() {
    return subfolder(SHELL_BACKUP_FOLDER);
}

std::filesystem::path shell_storage_root() {
    return shell_storage_root_switch.load() != 0 ? shell_flash_folder() : shell_backup_folder();
}

std::filesystem::path shell_storage_path(std::string_view calc_path) {
    std::filesystem::path result;
    // Any refusal becomes an empty path, which callers have to test for.
    if (fls_host_path_under(shell_storage_root(), calc_path, result) != FLS_OK) return {};
    return result;
}

void shell_delete_folv_worktmp() {
    const std::filesystem::path folder = shell_flash_folder();
    // Without this return, an empty folder would leave a relative name, and the removal would act
    // in the current directory.
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(folder / SHELL_FOLV_WORK_FILE, ignored);
}
