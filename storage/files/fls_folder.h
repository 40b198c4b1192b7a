// Files and folders of the storage memory by path: information, creating, deleting, renaming,
// copying, directory searches, host attributes and the backup copies of the check folder.
//
// Every path goes through the one mapping of fls_host_path.h, so nothing reaches outside the
// folder that stands for the storage memory; a path of FLS_PATH_BUFFER or more characters
// answers FLS_ERR_BAD_PATH first. Only the storage memory is served: the card and PC paths
// answer FLS_ERR_BAD_DEVICE. Files are made whole: a file created with a size appears only
// once its bytes are written, and a copy replaces its target only once it is complete.
//
// Host attributes on the PC: a name beginning with a point, or one marked by fls_set_hidden
// (an extended attribute, where the file system keeps them), is hidden; a file without the
// owner's write permission is read-only. Calculator thread only.
#pragma once

#include <cstdint>
#include <filesystem>

#include "storage/files/fls_types.h"
#include "storage/files/fls_wpath.h"

// While non-zero (1 at start), deleting a file leaves its host attributes alone, so a read-only
// file is not deleted (FLS_ERR_ACCESS). Callers that must delete whatever they meet set it to 0
// around the call and restore it.
extern int32_t fls_keep_readonly;

// Information on a path of the storage memory: a folder has type word 0 and size 4096, a file
// the type of its full path and its size. fls_info also writes marker 4094 and tag 0x270000
// (through fls_stat); FLS_ERR_NOT_FOUND when nothing of that name exists.
[[nodiscard]] int32_t fls_info(const FlsChar* path, FlsFileInfo* info);
[[nodiscard]] int32_t fls_stat(const FlsChar* path, FlsFileInfo* info);

// Makes a folder (mode FLS_CREATE_FOLDER) or a file of size zero bytes (size null: 0). Neither
// may exist yet (FLS_ERR_EXISTS); a name fls_path_is_valid refuses answers FLS_ERR_BAD_PATH,
// and so does a folder whose parent is missing. When the zero bytes cannot be written the file
// is not made and FLS_ERR_NO_SPACE is answered.
[[nodiscard]] int32_t fls_create(const FlsChar* path, const int32_t* size, int32_t mode);
// Whether a new file may be written at path in place of what is there, without touching it:
// FLS_OK when nothing of that name exists or the file may be replaced; FLS_ERR_ACCESS for what
// fls_delete would not remove (a folder, a file with write handles open, a read-only file while
// fls_keep_readonly is set); FLS_ERR_BAD_PATH for a name fls_path_is_valid refuses; the
// mapping's FlsError for a path outside the storage memory.
[[nodiscard]] int32_t fls_replace_check(const FlsChar* path);
// A write handle for the file at path whose copy starts empty (fls_open_replace): closing it
// puts the written bytes in place of the file, made when missing, so an old file stays whole
// until the new one is complete and survives any failed write (fls_discard_on_close gives up).
// The refusals of fls_replace_check first; other failures as fls_open_replace. The handle
// closes with fls_close.
[[nodiscard]] FlsHandle fls_open_replacing(const FlsChar* path);
// Deletes a file, or a folder with everything in it (symbolic links inside are removed, never
// followed). A file with write handles open answers FLS_ERR_ACCESS.
int32_t fls_delete(const FlsChar* path);
// Renames a file or folder: FLS_ERR_NONE_FOUND when the source is missing, FLS_ERR_EXISTS when
// the target exists, FLS_ERR_BAD_PATH for a target name fls_path_is_valid refuses, and the
// host's failure when the move itself fails.
int32_t fls_rename(const FlsChar* old_path, const FlsChar* new_path);
// Copies a file, the files matching a pattern ("*", "?" in the last part of the source) or the
// files directly inside a folder (not its subfolders). A file is copied to the target when the
// target holds a point, into the target folder under its own name when not. A pattern or
// folder copy answers 0 when every file copied (or already existed), 1 when another failure
// occurred; a folder copy whose target folder cannot be made answers that failure. A target
// holding "*" or "?" answers FLS_ERR_BAD_PATH.
int32_t fls_copy(const FlsChar* source, const FlsChar* target);

// A directory search of a storage path whose last part may hold "*" and "?" (letters match
// without regard to case; "." and ".." are listed first, then the entries in name order). The
// search value is written even on failure; FLS_ERR_NOT_FOUND when nothing matches. Each entry
// fills name (at most FLS_PATH_BUFFER characters with the end mark, cut before its first byte
// outside 0x20..0x7E) and the type word and sizes of info. fls_find_next answers
// FLS_ERR_NO_MORE after the last entry.
using FlsSearch = int32_t;
[[nodiscard]] int32_t fls_find_first(const FlsChar* pattern, FlsSearch* search, FlsChar* name,
                                     FlsFileInfo* info);
[[nodiscard]] int32_t fls_find_next(FlsSearch search, FlsChar* name, FlsFileInfo* info);
// Ends a search; FLS_ERR_OTHER for a search value that is not open.
int32_t fls_find_close(FlsSearch search);

// ---- Inner operations
// ----------------------------------------------------------------------------

// Marks a mapped host file or folder hidden and clears its read-only attribute; FlsError on
// failure.
int32_t fls_set_hidden(const std::filesystem::path& host_path);
// Resets the host attributes of a mapped path to normal; FLS_ERR_TOO_MANY_OPEN when the host
// refuses (the answer the notebook work file expects).
int32_t fls_clear_attributes(const std::filesystem::path& host_path);
// Before the first write opening of a file under "\\fls0\_chkFdr": when its twin under
// "\\fls0\_tmpFdr" does not exist yet, makes the eight backup folders (hidden) and copies the
// file there. Failures are not reported.
void fls_check_folder_keep_copy(const FlsChar* path);
// Copies one file to target (both storage paths); an existing target is replaced only once the
// copy is complete (a folder of that name is deleted first). FlsError on failure.
int32_t fls_copy_file(const FlsChar* source, const FlsChar* target);
// The first subfolder of folder that follows previous (empty: the first) in listing order: 0
// with its name, 1 when there is none, or the listing's failure.
int32_t fls_next_subfolder(const FlsChar* folder, const FlsChar* previous, FlsChar* name);

// The host folder of a search path and the pattern of its last part; FlsError when the folder
// part is no storage-memory path or the whole would not fit a host path.
int32_t fls_search_folder(const FlsChar* pattern, std::filesystem::path& folder,
                          FlsWidePath& name_pattern);

// Tests: ends every open directory search.
void fls_find_close_all();
