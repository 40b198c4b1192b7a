// Reading a whole file of the desktop's file system into memory, for the readers of outside
// files on the window side (profile files, the message check's table and logs, the evaluation
// tool's captures and pictures). Only a regular file is read: a folder, a device, a pipe or a
// name holding a NUL byte (which the system would read as a shorter name) is refused before a
// byte is read, so that no reader meets a read error it did not expect. Any thread; no state.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

enum class FileRead {
    OK,
    MISSING,     // no such file
    NOT_A_FILE,  // a folder, a device, a pipe, or a name with a NUL byte
    TOO_LARGE,   // larger than the caller's limit
    FAILED,      // it could not be opened or read
};

// The bytes of file into bytes (empty unless OK), at most max_bytes of them.
FileRead platform_read_file(const std::filesystem::path& file, std::string* bytes,
                            size_t max_bytes = SIZE_MAX);
