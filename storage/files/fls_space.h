// Space and rights on the storage memory: its usage counted in 4,096-byte clusters against the
// fixed capacity, the free bytes a file may take, the room of the PC drive behind it, the access
// rights of a path, storage optimisation and the removal of every plain file in its root.
//
// Only the storage memory is served; the card and PC paths answer FLS_ERR_BAD_DEVICE, except
// that the free space of a PC path is reported as FLS_HOST_FREE. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"
#include "storage/files/progress_popup.h"

// The free bytes of the path's device into free_bytes: the capacity less the usage of the whole
// storage memory (0 when the usage exceeds it); FLS_HOST_FREE for a PC path.
[[nodiscard]] int32_t fls_free_space(const FlsChar* path, uint32_t* free_bytes);
// 1 when a file of size bytes can be stored under path (an existing file of that path counts as
// free, since it would be replaced), comparing whole clusters; else 0.
[[nodiscard]] int fls_free_space_ok(const FlsChar* path, int32_t size);
// 0 when the PC drive behind the storage memory has at least count free bytes,
// FLS_ERR_NO_SPACE when not, FLS_ERR_OTHER when the drive cannot be asked.
[[nodiscard]] int32_t fls_host_room(const FlsChar* path, int32_t count);
// The FlsAccess word of a path: FLS_ACCESS_CHECKED, plus READ when the file opens for reading,
// NO_WRITE when it cannot be opened for writing or its folder takes no new file, NEW_FILE when
// the folder takes a new file (and NO_WRITE is not set). 0 for a path that is too long.
[[nodiscard]] int32_t fls_access_rights(const FlsChar* path);
// Storage optimisation: the host keeps the files, so it only shows a full progress bar in popup
// (null: none) and answers 0 for the storage memory; FLS_ERR_BAD_DEVICE for any other device.
int32_t fls_optimize(const FlsChar* path, ProgressCallback popup);
int32_t fls_optimize_device(const FlsChar* path, ProgressCallback popup);
// Deletes every plain file directly inside the root of the storage memory (folders and files
// that cannot be deleted stay). 0, or FLS_ERR_NONE_FOUND when the root cannot be listed.
int32_t fls_delete_host_files();

// The bytes used below a storage path pattern ("\\fls0\*.*" for everything), each file rounded
// up to whole clusters and each folder one cluster more; added to total.
void fls_folder_usage(const FlsChar* pattern, uint32_t* total);
// The free bytes of the storage memory.
uint32_t fls_fls0_free();
