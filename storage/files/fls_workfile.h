// The notebook work file "\\fls0\FOLVWORK.tmp" of the storage memory: whether it exists, its
// reset to zero bytes, and reads and writes at an offset. Its contents belong to notebook
// packing. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

// The storage path of the work file.
extern const FlsChar FLS_WORKFILE_PATH[];

// 1 when the work file opens for reading, else 0.
int fls_workfile_exists();
// Makes the work file present and filled with zero bytes: an existing file has its attributes
// reset (FLS_ERR_TOO_MANY_OPEN when the host refuses) and is overwritten by fls_workfile_zero;
// a missing one is created empty and the handle value of its first write opening answered.
int32_t fls_workfile_reset();
// Overwrites the file with zero bytes in steps of 32 from offset 0 while the offset is below
// its length, so it ends a multiple of 32 bytes long. A write failure is the answer.
int32_t fls_workfile_zero();
// Reads count bytes at offset (negative: where the last operation left it, which is 0 after
// opening) into buffer; the bytes read or a FlsError.
[[nodiscard]] int32_t fls_workfile_read(int32_t offset, void* buffer, int32_t count);
// Writes count bytes at offset; a negative offset writes nothing and answers 0. The bytes
// written or a FlsError.
int32_t fls_workfile_write(const void* buffer, int32_t count, int32_t offset);
