// The numbered file calls of script storage: scripts opened by handle, read, written, positioned
// and closed on either backend (storage-memory files, or in examination mode the items of the
// main-memory folder "@PYTHON"), the table of the storage-file handles opened here, the 40 slots
// of open items, created and deleted scripts, and the reset at the application's start and exit.
// The whole-text reads and writes of the editor and of import are pyport_storage.h, built on
// these calls.
//
// Handles: a storage-file handle (non-negative, device in bits 24 to 27) or an item handle, the
// slot index with bit 21 (PYPORT_ITEM_HANDLE) set. The backend is chosen on every call by the
// examination state. Failures answer the negative codes noted with each call and set errno to
// ENOENT (2), as the C library's calls would; nothing is shown here (the screens show the error
// boxes).
//
// An item holds a 4-byte big-endian text length L, the L bytes of text and zero bytes up to a
// multiple of 4; an empty script is the 4 bytes 00 00 00 00. An item of the earlier plain form
// (the text padded with zeros, pyport_items.h) is given the length word when it is opened.
// Item names are at most 8 characters and stored in lower case.
//
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

constexpr int32_t PYPORT_OPEN_READ = 1;
constexpr int32_t PYPORT_OPEN_WRITE = 2;
constexpr int32_t PYPORT_OPEN_READ_WRITE = 3;

constexpr int32_t PYPORT_ITEM_HANDLE = 0x200000;
constexpr int32_t PYPORT_ITEM_SLOTS = 40;
constexpr int32_t PYPORT_HANDLE_TABLE = 40;

// Codes of the item backend (the file backend answers the storage memory's FlsError codes).
enum PyPortFileError : int32_t {
    PYPORT_FILE_BAD = -1,        // no such item, a bad name, a bad handle, an existing folder
    PYPORT_FILE_PATH_LONG = -3,  // the path would pass 265 characters
    PYPORT_FILE_IN_USE = -8,     // an open slot holds the item (or it can be opened to write)
    PYPORT_FILE_NO_SLOT = -12,   // all 40 item slots are in use
    PYPORT_FILE_NOT_MADE = -13,  // main memory refused the new item
    PYPORT_FILE_BAD_SEEK = -19,  // a position outside the item (or negative, for files)
};

// One open item: its name in lower case (at most 12 characters used) and its position; -1 for
// a free slot.
struct ScriptItemSlot {
    char name[16];
    int32_t position;
};
static_assert(sizeof(ScriptItemSlot) == 20);

// The storage path of a script name: a leading "\\fls0\" (any case) is dropped, then the root,
// the current folder and the name are joined. 1, or 0 when the path would pass 265 characters
// or names no place inside the storage memory (".." or a control character).
[[nodiscard]] int32_t pyport_file_path(const char* name, FlsChar* out);

// Opens a script (mode PYPORT_OPEN_*): the handle, or -1 (no name, a folder, no such item), -3
// (path too long), -12 (no free item slot) or the storage memory's error. A file opened to read
// that starts with the byte-order mark EF BB BF is positioned behind it.
[[nodiscard]] int32_t pyport_file_open(int32_t mode, const char* name);
// 0, or -1 for an item handle that is not valid, or the storage memory's error.
int32_t pyport_file_close(int32_t handle);
// Closes every handle of the table and frees every item slot.
void pyport_file_close_all();
// Bytes read (0 at the end), or < 0.
[[nodiscard]] int32_t pyport_file_read(int32_t handle, void* buffer, int32_t count);
// Files: the bytes written. Items: the position after the write (the item grows as needed);
// < 0 on failure, the item then as it was.
[[nodiscard]] int32_t pyport_file_write(int32_t handle, const void* data, int32_t count);
// The position; -1 for a bad item handle, -5 for a handle of no storage device.
[[nodiscard]] int32_t pyport_file_tell(int32_t handle);
// Files: the position; items: 0. -19 for a negative position, and for an item a position past
// its text; -5 or -1 for bad handles.
int32_t pyport_file_seek(int32_t position, int32_t handle);
// The size (an item's text length); -2 when a file's length cannot be read, -1 for a bad item.
[[nodiscard]] int32_t pyport_file_size(int32_t handle);
// An empty script: 0, or -3, -13 or the storage memory's error.
[[nodiscard]] int32_t pyport_file_create(const char* name);
// Creates the script unless it can already be opened for writing (-8; that handle is closed).
[[nodiscard]] int32_t pyport_file_create_new(const char* name);
// 0, or -1 (no such item), -3, -8 (an open slot holds the item) or the storage memory's error.
[[nodiscard]] int32_t pyport_file_delete(const char* name);

// The handle table: operation 0 fills it with -1, 1 adds handle (a full table leaves it
// unregistered), 2 removes it; any other operation answers entry `handle` (-1 when free or out
// of range). 0 for the other operations.
int32_t pyport_handle_table(int32_t operation, int32_t handle);
// name in lower case (A to Z become a to z) into out (16 bytes); empty when longer than 12.
void pyport_item_name_lower(char* out, const char* name);

// The reset at the application's start and exit: every handle closed, the clipboard emptied,
// the item slots freed, the handle table emptied, the current folder cleared, and in
// examination mode the folder "@PYTHON" made (one that exists is no failure).
void pyport_storage_reset();
