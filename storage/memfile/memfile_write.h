// The memory-file writer: items go out as an item record followed by their data in file byte
// order, converted in place by their kind and converted back at once, so that main memory is
// left as it was. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"
#include "storage/memfile/memfile_format.h"

// Writes the item record and the item's data at the handle's position. → 0, or an FlsError
// (FLS_ERR_NOT_FOUND when the item's bytes cannot be reached, the failure of the write).
[[nodiscard]] int32_t memfile_write_item(FlsHandle handle, const MemGroupItem& item);
// Writes the group record of name with its item count. → 0 or an FlsError.
[[nodiscard]] int32_t memfile_write_group_record(FlsHandle handle, const char* name,
                                                 uint16_t count);
// Writes the sealed, inverted header of a memory file at offset 0. → 0 or an FlsError.
[[nodiscard]] int32_t memfile_write_header(FlsHandle handle, uint32_t file_size, MemfileType type,
                                           uint16_t item_count);
