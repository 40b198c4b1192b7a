// The one opener of every file the program writes on the PC: the calculator's storage files and
// main-memory image, the settings files, pictures, the key logs and their companions, the
// evaluation tool's files, work files and dumps all go through it.
//
// A writer names the folder the file belongs to (its root: the user folder, or a storage folder
// inside it) and the file's path. The root may itself be reached through links, as the person
// keeps it; below it nothing is followed:
//   - the path must lie in the root, whichever way it reaches it (through a link, "/./" or the
//     root's own spelling), and no component after the root may be "..";
//   - every folder after the root is opened without following a link: a link, or anything but
//     a folder, at any component refuses the path; so does a link, or anything but a regular
//     file, at the file's name;
//   - the bytes go into a new copy beside the file (".qel-XXXXXX.tmp", the six X letters or
//     digits), which the commit flushes to the disk and renames over the file: the file
//     changes all at once or not at all, and a failed write, flush or rename removes the copy
//     and leaves the old file as it was.
// The folders are held open from the first check to the rename, so a link put in place meanwhile
// is not followed either.
//
// Any thread; one record is used by one thread at a time. The module keeps no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

enum class FileWrite {
    OK,
    REFUSED,   // outside the root, "..", a link or no folder on the way, a link or no file at the
               // name
    EXISTS,    // WritePlace::NEW_ONLY, and a file has the name
    NO_SPACE,  // the disk or the quota is full, or the file may grow no further
    FAILED,    // any other failure of the system (WriteFile::error holds its error number)
};

// What the copy holds at the start.
enum class WriteStart {
    EMPTY,         // nothing: the file is written anew
    OLD_CONTENTS,  // the file's bytes (none when it is missing), positioned at their end
};

// How the commit puts the copy in place.
enum class WritePlace {
    REPLACE,   // over the file, or as a new file
    NEW_ONLY,  // only when no file has the name then (else FileWrite::EXISTS)
};

struct WriteOptions {
    WriteStart start = WriteStart::EMPTY;
    WritePlace place = WritePlace::REPLACE;
    bool make_folders = false;  // folders missing after the root are made (never through a link)
    uint32_t mode = 0644;       // of a new file; a replaced file keeps its own
};

// One file being written: its folder, its name and the copy. A record still open when it goes
// away is discarded. Movable, not copyable.
struct WriteFile {
    WriteFile() = default;
    ~WriteFile();
    WriteFile(WriteFile&& other) noexcept;
    WriteFile& operator=(WriteFile&& other) noexcept;
    WriteFile(const WriteFile&) = delete;
    WriteFile& operator=(const WriteFile&) = delete;

    bool is_open() const { return fd >= 0; }

    int fd = -1;            // the copy, open for reading and writing
    int folder = -1;        // the file's folder
    std::string name;       // the file's name in its folder
    std::string copy_name;  // the copy's name in the same folder
    WritePlace place = WritePlace::REPLACE;
    std::FILE* stream = nullptr;        // over fd, once platform_write_stream made it
    FileWrite failure = FileWrite::OK;  // the first failure of a write through the record
    int error = 0;                      // the error number of the last failure
};

// Checks the path as the top of this file says and makes the copy. OK with *out open; any other
// answer leaves *out closed (an open record given is discarded first).
[[nodiscard]] FileWrite platform_write_open(const std::filesystem::path& root,
                                            const std::filesystem::path& file, WriteFile* out,
                                            const WriteOptions& options = {});
// A stdio stream over the copy (read and write, at the copy's position), made on the first
// call; the record closes it. Null for a closed record or when none can be made.
std::FILE* platform_write_stream(WriteFile* file);
// Writes count bytes at the copy's position (through the stream once there is one). false on a
// failure, which the record keeps and the commit answers.
bool platform_write_bytes(WriteFile* file, const void* bytes, size_t count);
// A further descriptor on the copy (for a writer that hands out several handles on one file):
// read and write, or write only. -1 with errno set on failure; the caller closes it.
int platform_write_reopen(const WriteFile& file, bool write_only);
// Flushes the copy to the disk, closes it and puts it in place as the record's place says. OK,
// or the first failure met (the copy removed, the file as it was). The record is closed
// afterwards either way.
FileWrite platform_write_commit(WriteFile* file);
// Removes the copy; the file stays as it was. Nothing happens for a closed record.
void platform_write_discard(WriteFile* file);

// The whole file at once: open, write, commit.
FileWrite platform_write_whole(const std::filesystem::path& root, const std::filesystem::path& file,
                               std::string_view bytes, const WriteOptions& options = {});

// Whether path lies in root as the opener sees it (root reached any way, no ".." after it);
// links after the root are not looked at here.
bool platform_path_in(const std::filesystem::path& root, const std::filesystem::path& path);

// Writes all count bytes to the descriptor, again after an interrupted or short write: false
// with errno set on failure (ENOSPC for a write that took nothing).
bool platform_write_all(int fd, const void* bytes, size_t count);

// A new empty temporary file named as the opener names its copies, in the PC folder (opened
// as it is): its descriptor (read and write), or -1 with errno set. For probes of whether a
// folder can be written; the caller removes it.
int platform_temporary_in(const std::filesystem::path& folder, std::filesystem::path* made);
// Whether a file name is one of the opener's copies (".qel-XXXXXX.tmp").
bool platform_is_temporary_name(std::string_view name);
// Removes, from the PC folder and every folder below it, the opener's copies: what a run killed
// while it wrote left behind. Links are neither followed nor removed. Call it only while no
// other copy of the program uses the folder (the shell does it at start, holding the
// single-instance lock). Answers the number of files removed.
int platform_remove_stale_temporaries(const std::filesystem::path& folder);
