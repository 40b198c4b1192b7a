// Files of the storage memory by handle (see fls_file.h). The handle table maps each
// descriptor this module opened to its device and, for write handles, to the pending copy that
// closing puts in place.
#include "storage/files/fls_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/files/fls_folder.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_path.h"

namespace {

constexpr char TEMP_PREFIX[] = ".qel-";
constexpr char TEMP_SUFFIX[] = ".tmp";
constexpr size_t COPY_PIECE = 4096;

// The copy a write handle works on, shared by every write handle of the same file.
struct PendingWrite {
    std::filesystem::path final_path;
    std::filesystem::path temp_path;
    FlsReplaceMode mode = FLS_REPLACE_ANY;
    int refs = 0;
    int32_t failure = FLS_OK;  // the first failure met through any of its handles
};

struct OpenFile {
    FlsDevice device;
    std::shared_ptr<PendingWrite> pending;  // null for a read handle
};

std::map<int, OpenFile> open_files;

int descriptor_of(FlsHandle handle) {
    return static_cast<int>(static_cast<uint32_t>(handle) & FLS_HANDLE_DESCRIPTOR_MASK);
}

FlsHandle make_handle(int fd, FlsDevice device) {
    return static_cast<FlsHandle>(static_cast<uint32_t>(fd) |
                                  (static_cast<uint32_t>(device) << FLS_HANDLE_DEVICE_SHIFT));
}

OpenFile* find_open(FlsHandle handle) {
    const auto it = open_files.find(descriptor_of(handle));
    return it == open_files.end() ? nullptr : &it->second;
}

std::shared_ptr<PendingWrite> pending_of(const std::filesystem::path& final_path) {
    for (auto& [fd, file] : open_files) {
        if (file.pending && file.pending->final_path == final_path) return file.pending;
    }
    return nullptr;
}

bool write_all(int fd, const void* buffer, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

// The six characters mkostemps puts in place of "XXXXXX".
constexpr size_t TEMP_RANDOM = 6;

bool is_temporary_name(const std::string& name) {
    const size_t prefix = sizeof TEMP_PREFIX - 1;
    const size_t suffix = sizeof TEMP_SUFFIX - 1;
    if (name.size() != prefix + TEMP_RANDOM + suffix) return false;
    if (name.compare(0, prefix, TEMP_PREFIX) != 0) return false;
    if (name.compare(prefix + TEMP_RANDOM, suffix, TEMP_SUFFIX) != 0) return false;
    for (size_t i = prefix; i < prefix + TEMP_RANDOM; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (std::isalnum(c) == 0) return false;
    }
    return true;
}

// Copies the whole of source into target; false with errno set on failure.
bool copy_contents(int source, int target) {
    uint8_t piece[COPY_PIECE];
    for (;;) {
        const ssize_t got = ::read(source, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (!write_all(target, piece, static_cast<size_t>(got))) return false;
    }
}

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Puts the pending copy in place as its mode says; FlsError on failure (the copy is removed).
int32_t commit(const PendingWrite& pending) {
    int result = 0;
    if (pending.mode == FLS_REPLACE_NEW_ONLY) {
        result = ::renameat2(AT_FDCWD, pending.temp_path.c_str(), AT_FDCWD,
                             pending.final_path.c_str(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            // A file system without the exclusive rename: a hard link fails on an existing name.
            result = ::link(pending.temp_path.c_str(), pending.final_path.c_str());
            if (result == 0) ::unlink(pending.temp_path.c_str());
        }
    } else {
        result = ::rename(pending.temp_path.c_str(), pending.final_path.c_str());
    }
    if (result != 0) {
        const int32_t error = fls_error_from_errno();
        ::unlink(pending.temp_path.c_str());
        return error;
    }
    sync_folder(pending.final_path.parent_path());
    return FLS_OK;
}

// Registers fd as a write handle on the pending copy.
FlsHandle register_write(int fd, std::shared_ptr<PendingWrite> pending) {
    ++pending->refs;
    open_files[fd] = OpenFile{FLS_DEVICE_FLASH, std::move(pending)};
    return make_handle(fd, FLS_DEVICE_FLASH);
}

int write_flags(int32_t mode) {
    return (mode == FLS_OPEN_WRITE ? O_WRONLY : O_RDWR) | O_CLOEXEC;
}

// A write handle of an existing file: a new descriptor on its pending copy, or a new copy.
FlsHandle open_for_writing(const std::filesystem::path& final_path, int original, int32_t mode) {
    if (std::shared_ptr<PendingWrite> pending = pending_of(final_path)) {
        const int fd = ::open(pending->temp_path.c_str(), write_flags(mode));
        if (fd < 0) return fls_error_from_errno();
        return register_write(fd, std::move(pending));
    }
    auto pending = std::make_shared<PendingWrite>();
    pending->final_path = final_path;
    const int fd = fls_host_temporary(final_path.parent_path(), pending->temp_path);
    if (fd < 0) return fls_error_from_errno();
    struct stat original_status {};
    if (!copy_contents(original, fd) || ::fstat(original, &original_status) != 0 ||
        ::fchmod(fd, original_status.st_mode & 07777) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        const int32_t error =
            errno == ENOSPC || errno == EDQUOT ? FLS_ERR_NO_SPACE : fls_error_from_errno();
        ::close(fd);
        ::unlink(pending->temp_path.c_str());
        return error;
    }
    if (mode == FLS_OPEN_WRITE) {
        // The copy was made read-write; a write-only handle must not read.
        const int write_only = ::open(pending->temp_path.c_str(), write_flags(mode));
        ::close(fd);
        if (write_only < 0) {
            const int32_t error = fls_error_from_errno();
            ::unlink(pending->temp_path.c_str());
            return error;
        }
        return register_write(write_only, std::move(pending));
    }
    return register_write(fd, std::move(pending));
}

int32_t close_descriptor(FlsHandle handle) {
    const auto it = open_files.find(descriptor_of(handle));
    if (it == open_files.end()) return FLS_ERR_BAD_HANDLE;
    const int fd = it->first;
    std::shared_ptr<PendingWrite> pending = std::move(it->second.pending);
    open_files.erase(it);
    int32_t result = FLS_OK;
    if (pending && pending->refs == 1 && pending->failure == FLS_OK && ::fsync(fd) != 0) {
        pending->failure = FLS_ERR_NO_SPACE;
    }
    if (::close(fd) != 0 && pending && pending->failure == FLS_OK) {
        pending->failure = FLS_ERR_NO_SPACE;  // a delayed write failed
    }
    if (!pending) return result;
    if (--pending->refs > 0) return result;
    if (pending->failure != FLS_OK) {
        ::unlink(pending->temp_path.c_str());
        return pending->failure;
    }
    return commit(*pending);
}

}  // namespace

int fls_host_temporary(const std::filesystem::path& folder, std::filesystem::path& temp_path) {
    std::string name = (folder / TEMP_PREFIX).string() + "XXXXXX" + TEMP_SUFFIX;
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkostemps(buffer.data(), static_cast<int>(sizeof TEMP_SUFFIX - 1), O_CLOEXEC);
    if (fd >= 0) temp_path = buffer.data();
    return fd;
}

int32_t fls_remove_stale_temporaries(const std::filesystem::path& folder) {
    int32_t removed = 0;
    std::error_code error;
    // Links are neither followed nor removed: only files this program made in the tree.
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (const std::filesystem::recursive_directory_iterator end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        if (!is_temporary_name(it->path().filename().string())) continue;
        std::error_code ignored;
        if (std::filesystem::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}

FlsDevice fls_handle_device(FlsHandle handle) {
    return static_cast<FlsDevice>((static_cast<uint32_t>(handle) & FLS_HANDLE_DEVICE_MASK) >>
                                  FLS_HANDLE_DEVICE_SHIFT);
}

int32_t fls_error_from_errno() {
    switch (errno) {
        case ENOENT:
            return FLS_ERR_NOT_FOUND;
        case EBADF:
            return FLS_ERR_BAD_HANDLE;
        case EACCES:
        case EPERM:
        case EROFS:
            return FLS_ERR_ACCESS;
        case EEXIST:
            return FLS_ERR_EXISTS;
        case EINVAL:
            return FLS_ERR_INVALID;
        case EMFILE:
        case ENFILE:
            return FLS_ERR_TOO_MANY_OPEN;
        case ENOSPC:
        case EDQUOT:
            return FLS_ERR_NO_SPACE;
        default:
            return FLS_ERR_OTHER;
    }
}

FlsHandle fls_open(const FlsChar* path, int32_t mode) {
    if (fls_path_too_long(path)) return FLS_ERR_BAD_PATH;
    if (fls_device_of_path(path) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    std::filesystem::path host_path;
    const int32_t mapped = fls_host_path(path, host_path);
    if (mapped != FLS_OK) return mapped;
    if ((mode & 2) != 0) fls_check_folder_keep_copy(path);
    return fls_open_raw(host_path, mode);
}

FlsHandle fls_open_raw(const std::filesystem::path& host_path, int32_t mode) {
    std::error_code error;
    // A link inside the storage memory stands for its target; the copy replaces the target.
    const std::filesystem::path final_path = std::filesystem::is_symlink(host_path, error)
                                                 ? std::filesystem::canonical(host_path, error)
                                                 : host_path;
    if (error) return FLS_ERR_NOT_FOUND;
    const int fd = ::open(final_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return fls_error_from_errno();
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return FLS_ERR_ACCESS;  // a folder or a device is no file to open
    }
    if (mode == FLS_OPEN_READ || mode == FLS_OPEN_READ_COPY) {
        open_files[fd] = OpenFile{FLS_DEVICE_FLASH, nullptr};
        return make_handle(fd, FLS_DEVICE_FLASH);
    }
    const FlsHandle handle = open_for_writing(final_path, fd, mode);
    ::close(fd);
    return handle;
}

FlsHandle fls_open_replace(const std::filesystem::path& host_path, FlsReplaceMode mode) {
    if (pending_of(host_path)) return FLS_ERR_ACCESS;
    auto pending = std::make_shared<PendingWrite>();
    pending->final_path = host_path;
    pending->mode = mode;
    const int fd = fls_host_temporary(host_path.parent_path(), pending->temp_path);
    if (fd < 0) return errno == ENOENT ? FLS_ERR_BAD_PATH : fls_error_from_errno();
    ::fchmod(fd, 0644);
    return register_write(fd, std::move(pending));
}

int32_t fls_close(FlsHandle handle) {
    const FlsDevice device = fls_handle_device(handle);
    if (device == FLS_DEVICE_FLASH || device == FLS_DEVICE_HOST) return close_descriptor(handle);
    if (device == FLS_DEVICE_CARD) close_descriptor(handle);
    return FLS_ERR_BAD_DEVICE;
}

int32_t fls_close_raw(FlsHandle handle) {
    return close_descriptor(handle);
}

int32_t fls_read(FlsHandle handle, int32_t position, void* buffer, int32_t count) {
    if (count < 0 || (buffer == nullptr && count > 0)) return FLS_ERR_INVALID;
    if (find_open(handle) == nullptr) return FLS_ERR_BAD_HANDLE;
    const int fd = descriptor_of(handle);
    const off_t moved = position < 0 ? ::lseek(fd, 0, SEEK_CUR) : ::lseek(fd, position, SEEK_SET);
    if (moved < 0) return fls_error_from_errno();
    auto* bytes = static_cast<uint8_t*>(buffer);
    int32_t total = 0;
    while (total < count) {
        const ssize_t got = ::read(fd, bytes + total, static_cast<size_t>(count - total));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fls_error_from_errno();
        if (got == 0) break;
        total += static_cast<int32_t>(got);
    }
    return total;
}

int32_t fls_read_at(FlsHandle handle, int32_t position, void* buffer, int32_t count) {
    return fls_read(handle, position, buffer, count);
}

int32_t fls_write(FlsHandle handle, const void* buffer, int32_t count) {
    const FlsDevice device = fls_handle_device(handle);
    if (device != FLS_DEVICE_FLASH && device != FLS_DEVICE_HOST) return FLS_ERR_BAD_DEVICE;
    return fls_write_raw(handle, buffer, count);
}

int32_t fls_write_raw(FlsHandle handle, const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    OpenFile* file = find_open(handle);
    if (file == nullptr) return FLS_ERR_ACCESS;  // the host's bad-descriptor answer
    if (buffer == nullptr || !file->pending) {
        if (file->pending) file->pending->failure = FLS_ERR_NO_SPACE;
        return FLS_ERR_NO_SPACE;  // no data, or a read handle
    }
    if (!write_all(descriptor_of(handle), buffer, static_cast<size_t>(count))) {
        if (file->pending->failure == FLS_OK) file->pending->failure = FLS_ERR_NO_SPACE;
        return FLS_ERR_NO_SPACE;
    }
    return count;
}

int32_t fls_seek(FlsHandle handle, int32_t position) {
    const FlsDevice device = fls_handle_device(handle);
    if (device != FLS_DEVICE_FLASH && device != FLS_DEVICE_CARD && device != FLS_DEVICE_HOST) {
        return FLS_ERR_BAD_DEVICE;
    }
    if (position < 0) return FLS_ERR_INVALID;
    if (find_open(handle) == nullptr) return FLS_ERR_BAD_HANDLE;
    const off_t moved = ::lseek(descriptor_of(handle), position, SEEK_SET);
    if (moved < 0) return fls_error_from_errno();
    return static_cast<int32_t>(moved);
}

int32_t fls_tell(FlsHandle handle) {
    if (find_open(handle) == nullptr) return FLS_ERR_BAD_HANDLE;
    const off_t position = ::lseek(descriptor_of(handle), 0, SEEK_CUR);
    if (position < 0 || position > INT32_MAX) return FLS_ERR_BAD_HANDLE;
    return static_cast<int32_t>(position);
}

int32_t fls_size(FlsHandle handle) {
    if (find_open(handle) == nullptr) return FLS_ERR_BAD_HANDLE;
    struct stat status {};
    if (::fstat(descriptor_of(handle), &status) != 0) return FLS_ERR_BAD_HANDLE;
    if (status.st_size > INT32_MAX) return FLS_ERR_OTHER;
    return static_cast<int32_t>(status.st_size);
}

void fls_discard_on_close(FlsHandle handle) {
    OpenFile* file = find_open(handle);
    if (file != nullptr && file->pending && file->pending->failure == FLS_OK) {
        file->pending->failure = FLS_ERR_NO_SPACE;
    }
}

bool fls_host_file_busy(const std::filesystem::path& host_path) {
    return pending_of(host_path) != nullptr;
}

bool fls_is_temporary_name(const std::string& name) {
    return name.starts_with(TEMP_PREFIX) && name.ends_with(TEMP_SUFFIX);
}

int fls_close_all() {
    const int count = static_cast<int>(open_files.size());
    for (auto& [fd, file] : open_files) {
        ::close(fd);
        if (file.pending && --file.pending->refs == 0) ::unlink(file.pending->temp_path.c_str());
    }
    open_files.clear();
    return count;
}
