// Space and rights on the storage memory (see fls_space.h).
#include "storage/files/fls_space.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_write.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_wpath.h"
#include "storage/files/progress_popup.h"

namespace {

// Folders nest at most this deep in a usage count; the host path limit keeps real trees far
// shallower.
constexpr int MAX_USAGE_DEPTH = 128;

// Rounds up to a multiple of FLS_CLUSTER: 0 stays 0, 1 byte becomes one whole cluster, and an
// exact multiple is unchanged.
uint64_t whole_clusters(uint64_t bytes) {
    return (bytes + FLS_CLUSTER - 1) / FLS_CLUSTER * FLS_CLUSTER;
}

// The usage of the entries of a host folder that match the pattern; links are not followed.
uint64_t usage_of(const std::filesystem::path& folder, const FlsWidePath& pattern, int depth) {
    // The first folder has depth 0. A folder past the limit adds nothing for its contents, but its
    // parent still counts the one cluster of the folder itself.
    if (depth > MAX_USAGE_DEPTH) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    // The names are gathered and the directory closed before any recursion, so a deep tree never
    // holds more than one directory open.
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        if (fls_wildcard_match_type(pattern.c_str(), FlsWidePath(name).c_str()) != 0) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    // The caller's pattern selects entries of the first folder only; below a matching folder every
    // entry counts, since "*.*" matches any non-empty name.
    static const FlsWidePath everything("*.*");
    uint64_t total = 0;
    for (const std::string& name : names) {
        const std::filesystem::path path = folder / name;
        struct stat status {};
        // An entry that vanished since the listing is skipped. Because lstat describes a link
        // itself, a link is neither a folder nor a regular file below and adds nothing.
        if (::lstat(path.c_str(), &status) != 0) continue;
        if (S_ISDIR(status.st_mode)) {
            // A folder costs one cluster besides its contents: a folder holding a single 1-byte
            // file adds two clusters.
            total += usage_of(path, everything, depth + 1) + FLS_CLUSTER;
        } else if (S_ISREG(status.st_mode)) {
            total += whole_clusters(static_cast<uint64_t>(status.st_size));
        }
    }
    return total;
}

void show_full_progress(ProgressCallback popup) {
    storage_progress_show(popup, 0, 1);
    storage_progress_show(popup, 1, 1);
    storage_progress_show(popup, 1, 0);
}

// The device of the first six characters of a path.
FlsDevice device_of_head(const FlsChar* path) {
    // Six characters are enough for "\\fls0", and the seventh element stays 0, so the copy always
    // has an end mark.
    FlsChar head[7] = {};
    const int32_t length = std::min(fls_wstrlen_bounded(path, FLS_PATH_BUFFER), int32_t{6});
    std::copy(path, path + length, head);
    return fls_device_of_path(head);
}

}  // namespace

// Adds to *total instead of setting it, so the caller must initialise it; when the search folder
// cannot be resolved, *total keeps its value.
void fls_folder_usage(const FlsChar* pattern, uint32_t* total) {
    if (pattern == nullptr || total == nullptr) return;
    std::filesystem::path folder;
    FlsWidePath name_pattern;
    if (fls_search_folder(pattern, folder, name_pattern) != FLS_OK) return;
    // Summed in 64 bits and then capped at UINT32_MAX, so a very large folder cannot wrap round to
    // a small figure.
    const uint64_t sum = *total + usage_of(folder, name_pattern, 0);
    *total = static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
}

// Free space is FLS_CAPACITY less the counted usage, not the room on the PC drive. Each call walks
// the whole storage tree.
uint32_t fls_fls0_free() {
    uint32_t used = 0;
    const FlsWidePath everything("\\\\fls0\\*.*");
    fls_folder_usage(everything.c_str(), &used);
    // The PC folder can hold more than FLS_CAPACITY; without this test the unsigned subtraction
    // would wrap to a huge free size.
    return used > FLS_CAPACITY ? 0 : FLS_CAPACITY - used;
}

int32_t fls_free_space(const FlsChar* path, uint32_t* free_bytes) {
    if (path == nullptr || free_bytes == nullptr) return FLS_ERR_INVALID;
    switch (fls_device_of_path(path)) {
        case FLS_DEVICE_FLASH:
            *free_bytes = fls_fls0_free();
            return FLS_OK;
        case FLS_DEVICE_HOST:
            *free_bytes = FLS_HOST_FREE;
            return FLS_OK;
        default:
            return FLS_ERR_BAD_DEVICE;
    }
}

int fls_free_space_ok(const FlsChar* path, int32_t size) {
    if (path == nullptr) return 0;
    uint64_t free_bytes = 0;
    switch (device_of_head(path)) {
        case FLS_DEVICE_FLASH:
            free_bytes = fls_fls0_free();
            break;
        case FLS_DEVICE_HOST:
            free_bytes = FLS_HOST_FREE;
            break;
        default:
            break;  // the card and no device have no room
    }
    // Rounding the sum up gives back the whole cluster the old file occupies: with 0 bytes free
    // and an existing 1-byte file, 0 + 1 rounds to one cluster, so a replacement of up to
    // FLS_CLUSTER bytes fits.
    FlsFileInfo info{};
    if (fls_info(path, &info) == FLS_OK) free_bytes += info.size;  // it would be replaced
    const uint64_t wanted = size > 0 ? static_cast<uint64_t>(size) : 0;
    return whole_clusters(free_bytes) >= whole_clusters(wanted) ? 1 : 0;
}

// Asks about the real PC drive under the storage root, where fls_free_space reports the room
// within FLS_CAPACITY.
int32_t fls_host_room(const FlsChar* path, int32_t count) {
    if (fls_path_too_long(path)) return FLS_ERR_BAD_PATH;
    if (fls_device_of_path(path) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    const std::filesystem::path root = fls_storage_root();
    struct statvfs drive {};
    if (root.empty() || ::statvfs(root.c_str(), &drive) != 0) return FLS_ERR_OTHER;
    const uint64_t available = static_cast<uint64_t>(drive.f_bavail) * drive.f_frsize;
    // A negative count is taken as 0; cast directly to unsigned it would become enormous and
    // always answer FLS_ERR_NO_SPACE.
    return available < static_cast<uint64_t>(std::max(count, int32_t{0})) ? FLS_ERR_NO_SPACE
                                                                          : FLS_OK;
}

int32_t fls_access_rights(const FlsChar* path) {
    if (fls_path_too_long(path)) return 0;
    if (fls_device_of_path(path) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    std::filesystem::path host_path;
    if (fls_host_path(path, host_path) != FLS_OK) return 0;
    int32_t result = FLS_ACCESS_CHECKED;
    struct stat status {};
    if (::stat(host_path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        const int reader = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (reader >= 0) {
            ::close(reader);
            // Rights are found by really opening the file; without O_CREAT or O_TRUNC its contents
            // stay untouched.
            const int writer = ::open(host_path.c_str(), O_WRONLY | O_CLOEXEC);
            if (writer >= 0) {
                ::close(writer);
                result |= FLS_ACCESS_READ;
            } else {
                result |= FLS_ACCESS_READ | FLS_ACCESS_NO_WRITE;
            }
        }
    }
    // For the root itself the probe goes into the root, as its parent lies outside the storage
    // memory.
    const std::filesystem::path folder =
        host_path == fls_storage_root() ? host_path : host_path.parent_path();
    std::filesystem::path probe_path;
    // Whether a new file can be made is tested by creating a temporary one, which is closed and
    // removed at once.
    const int probe = platform_temporary_in(folder, &probe_path);
    if (probe < 0) {
        result |= FLS_ACCESS_NO_WRITE;
    } else {
        ::close(probe);
        ::unlink(probe_path.c_str());
        // A read-only file has already set FLS_ACCESS_NO_WRITE, so FLS_ACCESS_NEW_FILE is withheld
        // even when its folder is writable.
        if ((result & FLS_ACCESS_NO_WRITE) == 0) result |= FLS_ACCESS_NEW_FILE;
    }
    return result;
}

int32_t fls_optimize(const FlsChar* path, ProgressCallback popup) {
    if (path == nullptr) return FLS_ERR_BAD_DEVICE;
    const FlsDevice device = fls_device_of_path(path);
    if (device == FLS_DEVICE_CARD) return fls_optimize_device(path, popup);
    if (device != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    show_full_progress(popup);
    return FLS_OK;
}

// Nothing is reorganised on the storage memory; the progress display simply runs through and the
// answer is FLS_OK.
int32_t fls_optimize_device(const FlsChar* path, ProgressCallback popup) {
    if (path == nullptr || fls_device_of_path(path) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    show_full_progress(popup);
    return FLS_OK;
}

int32_t fls_delete_host_files() {
    const std::filesystem::path root = fls_storage_root();
    DIR* dir = root.empty() ? nullptr : ::opendir(root.c_str());
    if (dir == nullptr) return FLS_ERR_NONE_FOUND;
    // The listing is complete before the first unlink, so removals cannot disturb readdir.
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(dir)) names.emplace_back(item->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::filesystem::path path = root / name;
        struct stat status {};
        // Folders stay with all their contents, and this test also drops "." and "..". A link
        // counts as a file here, and unlink removes the link, not its target.
        if (::lstat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) continue;
        if (fls_host_file_busy(path)) continue;
        ::unlink(path.c_str());  // a file that cannot go stays, without a report
    }
    return FLS_OK;
}
