// Files of the storage memory by handle (see fls_file.h). The handle table maps each
// descriptor this module opened to its device and, for write handles, to the pending copy that
// closing puts in place.
#include "storage/files/fls_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/file_write.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_path.h"

namespace {

constexpr char TEMP_PREFIX[] = ".qel-";
constexpr char TEMP_SUFFIX[] = ".tmp";

// The copy a write handle works on, shared by every write handle of the same file. The checked
// opener of the platform layer made it and puts it in place.
struct PendingWrite {
    std::filesystem::path final_path;
    WriteFile copy;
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

// The FlsError of an answer of the checked opener: a refused path (a link or no folder on the
// way) is no access, a full disk no space; other failures by their error number.
int32_t error_of_write(FileWrite result, int error) {
    switch (result) {
        case FileWrite::OK:
            return FLS_OK;
        case FileWrite::REFUSED:
            return FLS_ERR_ACCESS;
        case FileWrite::EXISTS:
            return FLS_ERR_EXISTS;
        case FileWrite::NO_SPACE:
            return FLS_ERR_NO_SPACE;
        case FileWrite::FAILED:
            break;
    }
    errno = error;
    return fls_error_from_errno();
}

// The folder a written file must lie in, below which the opener follows no link: the storage
// root for a file of the storage memory; for another file (the main-memory image in
// BackupUserData, a test's file) its own folder. The storage folders themselves, as the person
// keeps them, may be reached through links.
std::filesystem::path write_root(const std::filesystem::path& path) {
    const std::filesystem::path root = fls_storage_root();
    if (!root.empty() && platform_path_in(root, path)) return root;
    return path.parent_path();
}

// Registers a new descriptor on the pending copy as a write handle.
FlsHandle register_write(std::shared_ptr<PendingWrite> pending, int32_t mode) {
    const int fd = platform_write_reopen(pending->copy, mode == FLS_OPEN_WRITE);
    if (fd < 0) return fls_error_from_errno();
    ++pending->refs;
    open_files[fd] = OpenFile{FLS_DEVICE_FLASH, std::move(pending)};
    return make_handle(fd, FLS_DEVICE_FLASH);
}

// A write handle of an existing file: a new descriptor on its pending copy, or a new copy that
// starts as the file.
FlsHandle open_for_writing(const std::filesystem::path& final_path, int32_t mode) {
    if (std::shared_ptr<PendingWrite> pending = pending_of(final_path)) {
        return register_write(std::move(pending), mode);
    }
    auto pending = std::make_shared<PendingWrite>();
    pending->final_path = final_path;
    WriteOptions options;
    options.start = WriteStart::OLD_CONTENTS;
    const FileWrite opened =
        platform_write_open(write_root(final_path), final_path, &pending->copy, options);
    if (opened != FileWrite::OK) return error_of_write(opened, pending->copy.error);
    return register_write(std::move(pending), mode);
}

int32_t close_descriptor(FlsHandle handle) {
    const auto it = open_files.find(descriptor_of(handle));
    if (it == open_files.end()) return FLS_ERR_BAD_HANDLE;
    const int fd = it->first;
    std::shared_ptr<PendingWrite> pending = std::move(it->second.pending);
    open_files.erase(it);
    if (::close(fd) != 0 && pending && pending->failure == FLS_OK) {
        pending->failure = FLS_ERR_NO_SPACE;  // a delayed write failed
    }
    if (!pending) return FLS_OK;
    if (--pending->refs > 0) return FLS_OK;
    if (pending->failure != FLS_OK) {
        platform_write_discard(&pending->copy);
        return pending->failure;
    }
    const FileWrite committed = platform_write_commit(&pending->copy);
    return error_of_write(committed, pending->copy.error);
}

}  // namespace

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
    ::close(fd);
    return open_for_writing(final_path, mode);
}

FlsHandle fls_open_replace(const std::filesystem::path& host_path, FlsReplaceMode mode) {
    if (pending_of(host_path)) return FLS_ERR_ACCESS;
    auto pending = std::make_shared<PendingWrite>();
    pending->final_path = host_path;
    WriteOptions options;
    options.place = mode == FLS_REPLACE_NEW_ONLY ? WritePlace::NEW_ONLY : WritePlace::REPLACE;
    const FileWrite opened =
        platform_write_open(write_root(host_path), host_path, &pending->copy, options);
    if (opened != FileWrite::OK) {
        return opened == FileWrite::FAILED && pending->copy.error == ENOENT
                   ? FLS_ERR_BAD_PATH
                   : error_of_write(opened, pending->copy.error);
    }
    return register_write(std::move(pending), FLS_OPEN_READ_WRITE);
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
    if (!platform_write_all(descriptor_of(handle), buffer, static_cast<size_t>(count))) {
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
        if (file.pending && --file.pending->refs == 0) platform_write_discard(&file.pending->copy);
    }
    open_files.clear();
    return count;
}
