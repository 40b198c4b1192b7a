// Python scripts in the storage memory: .py files in its current folder read whole (behind a
// byte-order mark) and written whole (a new text goes to a copy that takes the script's place
// only when it was written completely), and the file access behind import. Names are 8-bit
// texts such as "a.py". In examination mode the scripts are main-memory items instead
// (pyport_items.h). Both are built on the numbered file calls of pyport_files.h.
//
// Calculator thread only. Does not own the script list screen or the editor.
#pragma once

#include <cstdint>
#include <string>

#include "python/core/front/pyvm_lexer.h"

// Largest script text read or written (the editor's 300 lines of 512 characters).
constexpr uint32_t PYPORT_SCRIPT_MAX = 300u * 514u;

enum PyPortStorageResult : int32_t {
    PYPORT_STORAGE_OK = 0,
    PYPORT_STORAGE_BAD_NAME = -1,   // empty, too long, or a path the storage memory refuses
    PYPORT_STORAGE_NOT_FOUND = -2,  // no such file
    PYPORT_STORAGE_TOO_BIG = -3,    // larger than PYPORT_SCRIPT_MAX
    PYPORT_STORAGE_FAILED = -4,     // the storage memory could not read or write it
    PYPORT_STORAGE_PROTECTED = -5,  // the script may not be replaced (a folder of its name, a
                                    // read-only or open file), or no new one could be made
};

// The current folder below the storage root in which script names are taken: set from a
// folder path ("\\fls0\\sub", "sub\\", "" for the root; a path that climbs with ".." gives the
// root). Import finds modules there too.
void pyport_folder_set(const std::string& path);
std::string pyport_folder();

// The whole text of the script.
[[nodiscard]] int32_t pyport_script_read(const std::string& name, std::string* text);
// Writes the whole text; on any failure the old script stays as it was: PROTECTED when the
// script could not be replaced or made, FAILED when its new text could not be written.
[[nodiscard]] int32_t pyport_script_write(const std::string& name, const std::string& text);
bool pyport_script_exists(const std::string& name);
// True when the name is an existing folder of the storage memory (never in examination mode).
bool pyport_file_is_folder(const std::string& name);
// The free bytes scripts may take: the storage memory's, in examination mode main memory's.
uint32_t pyport_file_free_space();

// The import hooks of the interpreter core: stat answers 0 nothing, 1 folder, 2 file; open
// gives a reader that streams the file through an open handle (no size limit), or serves a
// module built into the program from memory; false when the file cannot be opened.
uint32_t pyport_import_stat(const char* path);
bool pyport_import_open(const char* path, PyVmReader* reader);
