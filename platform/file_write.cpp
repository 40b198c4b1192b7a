// The checked opener of every file the program writes (see file_write.h). Folders are walked
// with openat and O_NOFOLLOW from a descriptor of the root, so no link after the root is ever
// followed, and the copy is renamed inside the folder descriptor it was made in.
#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <vector>

namespace {

// Lets a caller fill a private copy of a file and then swap it in. platform_write_open checks the
// path, walks to the folder and leaves both descriptors and both names in a WriteFile; bytes then
// go to the copy's descriptor or to a stream over it. A failed platform_write_bytes is kept in the
// record, so platform_write_commit, which must come last, will not put a damaged copy in place. A
// record that is not committed is discarded by its destructor. The fixed shape of the copy names
// lets a later sweep find leftovers.
constexpr std::string_view COPY_PREFIX = ".qel-";
constexpr std::string_view COPY_SUFFIX = ".tmp";
constexpr size_t COPY_RANDOM = 6;
constexpr int COPY_TRIES = 100;
constexpr size_t COPY_PIECE = 8192;

// Every other error number becomes FAILED, so a caller that means REFUSED or EXISTS must choose it
// before coming here.
FileWrite failure_of(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? FileWrite::NO_SPACE
                                                                : FileWrite::FAILED;
}

// The -1 left behind makes a second call harmless. The result of close is dropped and errno may
// change, so callers save errno first, and the commit closes the copy itself to see a late write
// error.
void close_quietly(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Inode numbers repeat from one file system to another, so the device has to match too.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The components of path after root, when a prefix of path is the root folder itself (the
// shortest such prefix): empty components and "." left out. REFUSED when no prefix is the root,
// when ".." follows it, or when the path is the root itself; FAILED (with *error) when the root
// is no folder there is.
FileWrite components_after_root(const std::filesystem::path& root,
                                const std::filesystem::path& path,
                                std::filesystem::path* root_prefix, std::vector<std::string>* rest,
                                int* error) {
    *error = EACCES;
    struct stat root_status {};
    if (root.empty()) return FileWrite::REFUSED;
    if (::stat(root.c_str(), &root_status) != 0) {
        *error = errno;
        return FileWrite::FAILED;
    }
    if (!S_ISDIR(root_status.st_mode)) {
        *error = ENOTDIR;
        return FileWrite::FAILED;
    }
    std::error_code failed;
    // This puts the current folder before a relative path but keeps any "..", which the loop below
    // still has to see.
    const std::filesystem::path whole = std::filesystem::absolute(path, failed);
    if (failed) return FileWrite::REFUSED;
    std::filesystem::path prefix;
    auto it = whole.begin();
    bool found = false;
    // Each longer prefix is compared by identity, not by spelling. With the root /home/u/data and
    // /link leading to /home/u, the path /link/data/a/b.txt matches at /link/data and leaves a and
    // b.txt.
    for (; it != whole.end(); ++it) {
        prefix /= *it;
        struct stat status {};
        if (::stat(prefix.c_str(), &status) == 0 && same_file(status, root_status)) {
            found = true;
            // The break skips the loop's own step; without this one the root's last component
            // would be taken as the first one after it.
            ++it;
            break;
        }
    }
    if (!found) return FileWrite::REFUSED;
    rest->clear();
    for (; it != whole.end(); ++it) {
        const std::string part = it->string();
        // A trailing slash gives an empty last component, so "./a/" after the root leaves just a.
        if (part.empty() || part == ".") continue;
        if (part == "..") return FileWrite::REFUSED;
        rest->push_back(part);
    }
    *root_prefix = prefix;
    // OK therefore promises at least one component, which platform_write_open relies on when it
    // takes rest.back() as the file's name.
    return rest->empty() ? FileWrite::REFUSED : FileWrite::OK;
}

// The folder of the file, opened from the root without following a link; -1 with *result set.
int open_folder(const std::filesystem::path& root_prefix, const std::vector<std::string>& rest,
                bool make_folders, FileWrite* result, int* error) {
    // There is no O_NOFOLLOW here, unlike in the opens below, because the root itself may be
    // reached through links.
    int folder = ::open(root_prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        *error = errno;
        *result = FileWrite::REFUSED;
        return -1;
    }
    // The last component is the file's name and is left out: for a, b, f.txt the loop opens a,
    // then b inside a. With a single component the root's own descriptor is returned.
    for (size_t i = 0; i + 1 < rest.size(); ++i) {
        const char* name = rest[i].c_str();
        int next = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && make_folders) {
            // EEXIST means that someone else made the name in between. That is no failure, since
            // the open that follows still refuses it if it is a link or no folder.
            if (::mkdirat(folder, name, 0755) != 0 && errno != EEXIST) {
                *error = errno;
                *result = failure_of(errno);
                close_quietly(folder);
                return -1;
            }
            next = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            // ELOOP or ENOTDIR: a link or a file stands where a folder should.
            *error = errno;
            *result = errno == ELOOP || errno == ENOTDIR ? FileWrite::REFUSED : FileWrite::FAILED;
            close_quietly(folder);
            return -1;
        }
        ::close(folder);
        // The parent is closed once its child is open, so one descriptor is held between steps,
        // and the last one passes to the caller.
        folder = next;
    }
    return folder;
}

char random_character() {
    static constexpr char kCharacters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator for each thread needs no lock. The process number goes into the upper 32 bits
    // of the seed, so that two processes drawing the same random value still start differently.
    thread_local std::mt19937_64 numbers{std::random_device{}() ^
                                         (static_cast<uint64_t>(::getpid()) << 32)};
    // The array counts its closing zero, so 63 - 1 = 62 characters can be drawn.
    return kCharacters[numbers() % (sizeof kCharacters - 1)];
}

// A new copy in folder: its descriptor and name, or -1 with errno set.
int make_copy(int folder, std::string* name) {
    for (int attempt = 0; attempt < COPY_TRIES; ++attempt) {
        std::string candidate(COPY_PREFIX);
        for (size_t i = 0; i < COPY_RANDOM; ++i) candidate += random_character();
        candidate += COPY_SUFFIX;
        // O_EXCL makes the test for a free name and the creation one step, so an existing file is
        // never opened as a copy. Mode 0600 keeps other users out until platform_write_open sets
        // the final mode.
        const int fd = ::openat(folder, candidate.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            *name = std::move(candidate);
            return fd;
        }
        // Only a taken name is worth another draw; an error such as a full disk would come back
        // with each name.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Copies the old file into the copy; true also when there is no old file.
bool copy_old_contents(int folder, const std::string& name, int copy) {
    const int old = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // A missing file counts as an empty one. Any other failure, such as a link at the name, fails
    // the whole open.
    if (old < 0) return errno == ENOENT;
    uint8_t piece[COPY_PIECE];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(old, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (!platform_write_all(copy, piece, static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    // close may overwrite errno, which platform_write_open reads after a false answer.
    const int error = errno;
    ::close(old);
    errno = error;
    return ok;
}

// The kind of the first failure stays while the number follows the latest: ENOSPC and then EIO
// leave NO_SPACE with EIO in error.
void note_failure(WriteFile* file, int error) {
    if (file->failure == FileWrite::OK) file->failure = failure_of(error);
    file->error = error;
}

// The record closed: copy and folder descriptors gone, nothing removed.
void close_record(WriteFile* file) {
    if (file->stream != nullptr) {
        // fclose closes the descriptor under the stream as well. fd must then be -1, or
        // close_quietly would close a number that may already belong to another file.
        std::fclose(file->stream);
        file->stream = nullptr;
        file->fd = -1;
    }
    close_quietly(file->fd);
    close_quietly(file->folder);
}

}  // namespace

WriteFile::~WriteFile() {
    platform_write_discard(this);
}

// The member defaults are set before the body runs, so the discard inside the assignment meets a
// closed record.
WriteFile::WriteFile(WriteFile&& other) noexcept {
    *this = std::move(other);
}

WriteFile& WriteFile::operator=(WriteFile&& other) noexcept {
    if (this == &other) return *this;
    // The target may hold a copy of its own; taking over without this would leak its descriptors
    // and leave its file in the folder.
    platform_write_discard(this);
    fd = other.fd;
    folder = other.folder;
    name = std::move(other.name);
    copy_name = std::move(other.copy_name);
    place = other.place;
    stream = other.stream;
    failure = other.failure;
    error = other.error;
    // With fd at -1 the source counts as closed, so its destructor does not remove the copy that
    // now belongs to this record.
    other.fd = -1;
    other.folder = -1;
    other.stream = nullptr;
    other.failure = FileWrite::OK;
    other.error = 0;
    return *this;
}

FileWrite platform_write_open(const std::filesystem::path& root, const std::filesystem::path& file,
                              WriteFile* out, const WriteOptions& options) {
    platform_write_discard(out);
    out->failure = FileWrite::OK;
    out->error = 0;
    std::filesystem::path root_prefix;
    std::vector<std::string> rest;
    // System calls stop at the first zero byte, so a name with one inside would be checked as a
    // whole but opened as its shorter beginning.
    if (file.native().find('\0') != std::string::npos) {
        out->error = EACCES;
        return FileWrite::REFUSED;
    }
    int error = 0;
    FileWrite result = components_after_root(root, file, &root_prefix, &rest, &error);
    if (result != FileWrite::OK) {
        out->error = error;
        return result;
    }
    int folder = open_folder(root_prefix, rest, options.make_folders, &result, &error);
    if (folder < 0) {
        out->error = error;
        return result;
    }
    const std::string& name = rest.back();
    struct stat status {};
    const bool exists = ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        ::close(folder);
        // EISDIR stands here for everything that is neither a link nor a regular file, a pipe or a
        // device included.
        out->error = S_ISLNK(status.st_mode) ? ELOOP : EISDIR;
        return FileWrite::REFUSED;
    }
    // This early answer saves the writing; the commit tests again, because the name can be taken
    // in the meantime.
    if (exists && options.place == WritePlace::NEW_ONLY) {
        ::close(folder);
        out->error = EEXIST;
        return FileWrite::EXISTS;
    }
    std::string copy_name;
    const int fd = make_copy(folder, &copy_name);
    if (fd < 0) {
        out->error = errno;
        ::close(folder);
        return failure_of(out->error);
    }
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644. fchmod is
    // not subject to the umask, so the mode is set exactly as given.
    const uint32_t mode = exists ? (status.st_mode & 07777) : options.mode;
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    if (ok && options.start == WriteStart::OLD_CONTENTS) ok = copy_old_contents(folder, name, fd);
    if (!ok) {
        // errno is taken before the cleanup can change it, and the folder is closed last because
        // unlinkat still needs it.
        out->error = errno;
        ::close(fd);
        ::unlinkat(folder, copy_name.c_str(), 0);
        ::close(folder);
        return failure_of(out->error);
    }
    // The record receives the descriptors only now, so every earlier return leaves it closed.
    out->fd = fd;
    out->folder = folder;
    out->name = name;
    out->copy_name = std::move(copy_name);
    out->place = options.place;
    return FileWrite::OK;
}

std::FILE* platform_write_stream(WriteFile* file) {
    if (!file->is_open()) return nullptr;
    // With fdopen "w+b" does not truncate, so old contents already copied stay. If it fails, the
    // descriptor remains open and the record can still be written without a stream.
    if (file->stream == nullptr) file->stream = ::fdopen(file->fd, "w+b");
    // Later calls get the same stream and move it to the end again, wherever the caller had left
    // it.
    if (file->stream != nullptr) {
        // fdopen keeps the descriptor's position; a stream starts at the end of what is there.
        (void)std::fseek(file->stream, 0, SEEK_END);
    }
    return file->stream;
}

bool platform_write_all(int fd, const void* buffer, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        // A short write only moves the window: if 5000 of 8192 bytes were taken, the next round
        // offers the remaining 3192.
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return true;
}

bool platform_write_bytes(WriteFile* file, const void* bytes, size_t count) {
    if (!file->is_open()) return false;
    if (count == 0) return true;
    // Once a stream exists it must take all the bytes, as a direct write would overtake those
    // still in its buffer. Success here may mean only buffered; the commit's flush shows the rest.
    if (file->stream != nullptr) {
        if (std::fwrite(bytes, 1, count, file->stream) == count) return true;
        note_failure(file, errno != 0 ? errno : ENOSPC);
        return false;
    }
    if (platform_write_all(file->fd, bytes, count)) return true;
    note_failure(file, errno);
    return false;
}

int platform_write_reopen(const WriteFile& file, bool write_only) {
    if (!file.is_open()) {
        errno = EBADF;
        return -1;
    }
    // Opening by name gives the new descriptor a position of its own, starting at 0, where dup
    // would share the record's.
    return ::openat(file.folder, file.copy_name.c_str(),
                    (write_only ? O_WRONLY : O_RDWR) | O_NOFOLLOW | O_CLOEXEC);
}

FileWrite platform_write_commit(WriteFile* file) {
    if (!file->is_open()) return FileWrite::FAILED;
    // The stream's buffer has to reach the system before fsync, which knows nothing of bytes still
    // held by stdio.
    if (file->stream != nullptr && std::fflush(file->stream) != 0) note_failure(file, errno);
    // A write through the stream that failed and left nothing to flush.
    if (file->stream != nullptr && std::ferror(file->stream) != 0) note_failure(file, EIO);
    // The data goes to the disk before the rename, so that a crash cannot leave the file's name on
    // contents that were never stored.
    if (file->failure == FileWrite::OK && ::fsync(file->fd) != 0) note_failure(file, errno);
    if (file->stream != nullptr) {
        if (std::fclose(file->stream) != 0 && file->failure == FileWrite::OK) {
            note_failure(file, errno);
        }
        file->stream = nullptr;
        file->fd = -1;
    } else if (::close(file->fd) != 0 && file->failure == FileWrite::OK) {
        note_failure(file, errno);  // a delayed write failed
    }
    file->fd = -1;
    FileWrite result = file->failure;
    if (result == FileWrite::OK) {
        struct stat status {};
        if (::fstatat(file->folder, file->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(status.st_mode)) {
            // Something else took the name while the copy was written.
            file->error = S_ISLNK(status.st_mode) ? ELOOP : EISDIR;
            result = FileWrite::REFUSED;
        }
    }
    if (result == FileWrite::OK) {
        int renamed = 0;
        if (file->place == WritePlace::NEW_ONLY) {
            // The test for a free name and the rename are one step here; a separate look
            // beforehand would leave a gap for another writer.
            renamed = ::renameat2(file->folder, file->copy_name.c_str(), file->folder,
                                  file->name.c_str(), RENAME_NOREPLACE);
            if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
                // A file system without the exclusive rename: a hard link fails on a taken name.
                renamed = ::linkat(file->folder, file->copy_name.c_str(), file->folder,
                                   file->name.c_str(), 0);
                // After the link the file has two names, and the copy's is dropped.
                if (renamed == 0) ::unlinkat(file->folder, file->copy_name.c_str(), 0);
            }
        } else {
            renamed =
                ::renameat(file->folder, file->copy_name.c_str(), file->folder, file->name.c_str());
        }
        if (renamed != 0) {
            file->error = errno;
            result = errno == EEXIST ? FileWrite::EXISTS : failure_of(errno);
        }
    }
    // A failed commit removes the copy. After a good one the folder is synced so that the new name
    // itself lasts; that result is not used, as the file is already in place.
    if (result != FileWrite::OK) {
        ::unlinkat(file->folder, file->copy_name.c_str(), 0);
    } else {
        ::fsync(file->folder);
    }
    close_record(file);
    // The record can be used again from here; error is left for the caller to read.
    file->failure = FileWrite::OK;
    return result;
}

void platform_write_discard(WriteFile* file) {
    if (!file->is_open()) {
        close_record(file);
        return;
    }
    // The folder descriptor is taken out of the record first, because close_record would close it
    // and the copy could then no longer be removed by name.
    const int folder = file->folder;
    file->folder = -1;
    close_record(file);
    ::unlinkat(folder, file->copy_name.c_str(), 0);
    ::close(folder);
    file->failure = FileWrite::OK;
}

FileWrite platform_write_whole(const std::filesystem::path& root, const std::filesystem::path& file,
                               std::string_view bytes, const WriteOptions& options) {
    // The result of the write needs no check of its own, since a failure stays in the record and
    // comes back from the commit. Empty bytes make an empty file.
    WriteFile out;
    const FileWrite opened = platform_write_open(root, file, &out, options);
    if (opened != FileWrite::OK) return opened;
    (void)platform_write_bytes(&out, bytes.data(), bytes.size());
    return platform_write_commit(&out);
}

// The root itself does not count as inside, and a root that cannot be examined gives false too.
bool platform_path_in(const std::filesystem::path& root, const std::filesystem::path& path) {
    std::filesystem::path prefix;
    std::vector<std::string> rest;
    int error = 0;
    return components_after_root(root, path, &prefix, &rest, &error) == FileWrite::OK;
}

int platform_temporary_in(const std::filesystem::path& folder, std::filesystem::path* made) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    std::string name;
    const int fd = make_copy(dir, &name);
    // Kept across the close so that a failed make_copy still explains itself to the caller.
    const int error = errno;
    ::close(dir);
    if (fd >= 0) *made = folder / name;
    errno = error;
    return fd;
}

bool platform_is_temporary_name(std::string_view name) {
    // The length is 5 + 6 + 4 = 15, as in ".qel-aB3x9Z.tmp". Checking it first keeps prefix and
    // suffix from overlapping and makes the indexes below valid.
    if (name.size() != COPY_PREFIX.size() + COPY_RANDOM + COPY_SUFFIX.size()) return false;
    if (!name.starts_with(COPY_PREFIX) || !name.ends_with(COPY_SUFFIX)) return false;
    for (size_t i = COPY_PREFIX.size(); i < COPY_PREFIX.size() + COPY_RANDOM; ++i) {
        if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) return false;
    }
    return true;
}

int platform_remove_stale_temporaries(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code error;
    // Links are neither followed nor removed: only files this program made in the tree.
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    // A failure to open the folder or to step on ends the walk, and the count reached so far is
    // returned.
    for (const std::filesystem::recursive_directory_iterator end; !error && it != end;
         it.increment(error)) {
        // The link test comes first because is_regular_file follows links and would accept one
        // that leads to a file.
        if (it->is_symlink(error) || !it->is_regular_file(error)) continue;
        if (!platform_is_temporary_name(it->path().filename().string())) continue;
        // A file that cannot be removed is passed over and not counted.
        std::error_code ignored;
        if (std::filesystem::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}
