// Whole-file reads (see file_read.h).
#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

// Opens the file, judges it by its open descriptor, so that the checks and the reads concern the
// same file, and then collects it block by block. result carries the verdict through both stages:
// the loop runs only while it is OK.
FileRead platform_read_file(const std::filesystem::path& file, std::string* bytes,
                            size_t max_bytes) {
    bytes->clear();
    if (file.native().find('\0') != std::string::npos) return FileRead::NOT_A_FILE;
    // Not blocking: opening a pipe for reading would otherwise wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // ENOTDIR means that a parent in the path is no folder, as in "a.txt/b".
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::MISSING : FileRead::FAILED;
    struct stat info {};
    FileRead result = FileRead::OK;
    if (::fstat(fd, &info) != 0) {
        result = FileRead::FAILED;
    } else if (!S_ISREG(info.st_mode)) {
        result = FileRead::NOT_A_FILE;
    } else if (static_cast<uintmax_t>(info.st_size) > max_bytes) {
        result = FileRead::TOO_LARGE;
    }
    char buffer[8192];
    while (result == FileRead::OK) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result = FileRead::FAILED;
        } else if (got == 0) {
            break;
        } else if (bytes->size() + static_cast<size_t>(got) > max_bytes) {
            // With max_bytes 10000, a first block of 8192 fits; 2000 more would make 10192 and are
            // not appended.
            result = FileRead::TOO_LARGE;  // the file grew while it was read
        } else {
            bytes->append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    if (result != FileRead::OK) bytes->clear();
    return result;
}
