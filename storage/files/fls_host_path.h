// The one mapping of a storage path onto the PC, and the checks that keep it inside the folder
// that stands for the storage memory. Every operation of the storage-file interface, the
// desktop shell and the language-file reader reach PC files of the storage memory through it;
// nothing else turns calculator paths into PC paths.
//
// A storage path "\\fls0\a\b" becomes <root>/a/b, where <root> is the host's storage root
// (host_storage_root(): the flash folder, or "BackupUserData" while the main-memory image is
// loaded or saved). The path is refused when it could reach outside <root>:
//   - it is not a path of the storage memory (another device, a PC drive or network path, a
//     relative or absolute PC path): FLS_ERR_BAD_DEVICE, or FLS_ERR_BAD_PATH for a "fls0"
//     path without its leading "\\";
//   - a component is empty (other than a final backslash), "." or "..", holds a control
//     character, '/' or ':', or the root and the rest of the path together exceed
//     FLS_HOST_PATH_MAX bytes: FLS_ERR_BAD_PATH;
//   - a symbolic link on the way, or the final one, leads outside <root>: FLS_ERR_ACCESS.
// DOS device names are refused where files and folders are made or renamed
// (fls_path_is_valid, fls_path.h), not here, so that existing files can still be read.
//
// Any thread: the mapping keeps no state. Characters are reduced to their low byte (no code
// page conversion), as on the device.
#pragma once

#include <filesystem>
#include <string_view>

#include "storage/files/fls_types.h"

// The device of a path: after an optional leading "\\", "fls0" is the storage memory and
// "crd0" the card (compared case-sensitively); a drive path ("X:\") or another "\\" path is a
// host path; anything else, and a path of fewer than three characters, is no device.
FlsDevice fls_device_of_path(const FlsChar* path);

// The PC path of a storage path given as 8-bit text, under root. Answers FLS_OK with out set, or
// a FlsError as listed at the top of this file (out is then empty). An empty root answers
// FLS_ERR_BAD_DEVICE.
int32_t fls_host_path_under(const std::filesystem::path& root, std::string_view text,
                            std::filesystem::path& out);

// The PC path of a 16-bit storage path under the attached host's storage root. Paths of
// FLS_PATH_BUFFER or more characters answer FLS_ERR_BAD_PATH before anything else.
int32_t fls_host_path(const FlsChar* path, std::filesystem::path& out);

// The storage root of the attached host, or an empty path when there is none.
std::filesystem::path fls_storage_root();

// FLS_OK when the PC path, which lies lexically under root, also lies under it once every
// symbolic link on the way is followed; FLS_ERR_ACCESS when a link leads outside or cannot be
// followed. The directory walks use it for the entries they meet.
int32_t fls_host_path_contained(const std::filesystem::path& root,
                                const std::filesystem::path& path);
