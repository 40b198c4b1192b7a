// Files of the storage memory by handle: opening, reading, writing, positioning, sizing and
// closing, and the translation of host failures into FlsError codes.
//
// Writing never changes a file in place. A handle opened for writing works on a temporary copy
// in the same folder; fls_close flushes it and renames it over the file, so the file changes
// all at once or not at all: when a write through the handle failed, or flushing or renaming
// fails, the file keeps its old contents and fls_close answers the failure. Several write
// handles on one file share its copy; the last close puts it in place. While a file has write
// handles open, deleting or renaming it answers FLS_ERR_ACCESS (as a host that locks open
// files would). The copies are made and put in place by the platform layer's checked opener
// (platform/file_write.h), named ".qel-XXXXXX.tmp" and never listed; a link that leads out of
// the storage root, or any link on the way to a file written, is refused there.
//
// Only handles this module opened are served: any other value answers FLS_ERR_BAD_HANDLE (or,
// for a write, FLS_ERR_ACCESS as the host's bad-descriptor answer), so a stray number never
// reaches another descriptor of the process. Calculator thread only.
#pragma once

#include <cstdint>
#include <filesystem>

#include "storage/files/fls_types.h"

// The device in bits 24 to 27 of a handle.
FlsDevice fls_handle_device(FlsHandle handle);

// The FlsError of the host's current error number: ENOENT not found, EBADF bad handle,
// EACCES/EPERM/EROFS access denied, EEXIST exists, EINVAL invalid, EMFILE/ENFILE too many open,
// ENOSPC/EDQUOT no space, anything else FLS_ERR_OTHER.
int32_t fls_error_from_errno();

// Opens an existing file (never creates one). Mode 1 or 128 reads, 2 writes, any other reads
// and writes. A path that is no storage-memory path, a folder, or one a write handle cannot be
// prepared for answers its FlsError. The first write opening of a file under
// "\\fls0\_chkFdr" keeps a copy of it under "\\fls0\_tmpFdr" first (see fls_folder.h).
[[nodiscard]] FlsHandle fls_open(const FlsChar* path, int32_t mode);
// Closes the handle. For a write handle (the last one of its file) the copy is put in place:
// FLS_ERR_NO_SPACE when a write through it failed or the disk is full when it is flushed,
// FLS_ERR_ACCESS when a link took the file's name meanwhile, another FlsError when flushing or
// renaming fails otherwise; the file then keeps its old contents. FLS_ERR_BAD_HANDLE for an unknown
// handle, FLS_ERR_BAD_DEVICE for a card handle or one of no device.
int32_t fls_close(FlsHandle handle);
// Reads count bytes at position (a negative position reads at the current one); answers the
// bytes read, fewer at the end of the file. A negative count answers FLS_ERR_INVALID.
[[nodiscard]] int32_t fls_read(FlsHandle handle, int32_t position, void* buffer, int32_t count);
// The same operation under the name the readers of stored files use.
[[nodiscard]] int32_t fls_read_at(FlsHandle handle, int32_t position, void* buffer, int32_t count);
// Writes count bytes at the current position; 0 for a count of 0 or less. FLS_ERR_ACCESS for a
// handle the host does not know, FLS_ERR_NO_SPACE for any other failure (and the handle's file
// will not be replaced), FLS_ERR_BAD_DEVICE for a card handle or one of no device.
[[nodiscard]] int32_t fls_write(FlsHandle handle, const void* buffer, int32_t count);
// Positions the file at position from its start and answers it; FLS_ERR_INVALID for a
// negative position, FLS_ERR_BAD_DEVICE for a handle of no device.
int32_t fls_seek(FlsHandle handle, int32_t position);
// The current position of the open file; FLS_ERR_BAD_HANDLE when the host cannot report it.
[[nodiscard]] int32_t fls_tell(FlsHandle handle);
// The size of the open file; FLS_ERR_BAD_HANDLE when the host refuses.
[[nodiscard]] int32_t fls_size(FlsHandle handle);

// ---- Inner operations of the storage-file modules ----------------------------------------

// Opens a mapped host file as fls_open does for the storage memory (no check-folder copy).
[[nodiscard]] FlsHandle fls_open_raw(const std::filesystem::path& host_path, int32_t mode);
// Closes and writes a handle without looking at its device bits; answers as fls_close and
// fls_write do for the storage memory.
int32_t fls_close_raw(FlsHandle handle);
[[nodiscard]] int32_t fls_write_raw(FlsHandle handle, const void* buffer, int32_t count);

// How a replacing write handle puts its copy in place.
enum FlsReplaceMode : int {
    FLS_REPLACE_ANY = 0,       // over the file, or as a new file
    FLS_REPLACE_NEW_ONLY = 1,  // only when no file of that name exists then (else FLS_ERR_EXISTS)
};
// A write handle on a host file whose copy starts empty: closing it puts the written bytes in
// place of the file (made when missing) as stated by mode.
[[nodiscard]] FlsHandle fls_open_replace(const std::filesystem::path& host_path,
                                         FlsReplaceMode mode);
// Makes closing the write handle discard its copy (the file keeps its old contents and the close
// answers FLS_ERR_NO_SPACE): for a writer that gives up half-way.
void fls_discard_on_close(FlsHandle handle);
// true while write handles of this host file are open.
bool fls_host_file_busy(const std::filesystem::path& host_path);
// true for the names of the temporary copies, which listings and deletions of host files skip.
bool fls_is_temporary_name(const std::string& name);

// Tests: closes every handle this module holds (pending copies are discarded) and answers how
// many there were.
int fls_close_all();
