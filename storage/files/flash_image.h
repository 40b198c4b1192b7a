// The count of used records in the storage memory's sector image, which the start-up of the
// calculator's system runs once. On the device the image is the record store on the flash
// chip; here the storage memory is a folder of PC files and no image exists, so the descriptor
// stays unset, the first read fails with FLS_ERR_OTHER and the count stays 0. The layout the
// count reads is kept so that the step is complete:
//   - 32-byte records; a 64 KiB block holds 2,047 records, then a 32-byte trailer at 0xFFE0;
//   - the first block starts at image offset 0x270000; the trailer's word at 0xFFE4 links the
//     next block, its word at 0xFFE8 a further link the block selection tries first; a link
//     0xFFFFFFFF means none; at most two blocks are followed (4,094 records);
//   - a record whose first word is 0xFFFFFFFF is free; used records come first.
// All words are big-endian. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

constexpr int32_t FLASH_IMAGE_RECORD_BYTES = 32;
constexpr int32_t FLASH_IMAGE_RECORDS_PER_BLOCK = 2047;
constexpr int32_t FLASH_IMAGE_MAX_RECORDS = 4094;
constexpr uint32_t FLASH_IMAGE_FIRST_BLOCK = 0x270000;
constexpr uint32_t FLASH_IMAGE_TRAILER = 0xFFE0;
constexpr uint32_t FLASH_IMAGE_NEXT_LINK = 0xFFE4;
constexpr uint32_t FLASH_IMAGE_FURTHER_LINK = 0xFFE8;
constexpr uint32_t FLASH_IMAGE_NO_LINK = 0xFFFFFFFF;

// Counts the records in use: 0 with the count set, or the failure of the first read that
// fails (the count then stays 0). The start-up calls it once and ignores the answer.
int32_t fls_image_count_records();
// The record count of the last count (0 when nothing was counted).
uint16_t fls_image_record_count();

// Reads the 32-byte trailer of block n (1 or 2) into the record buffer: 0, -2 for n above 2 or
// when block 2 has no link, FLS_ERR_OTHER on a failed positioning or a short read.
int32_t fls_image_block_select(int32_t n);
// Reads record n (0 to 4,094) into the record buffer: 0, -2 for a larger n or a missing link,
// FLS_ERR_NONE_FOUND when more than one link would be followed, FLS_ERR_OTHER on a failed
// positioning or a short read.
int32_t fls_image_record_read(int32_t n);
// The record buffer.
const uint8_t* fls_image_record();

// The image descriptor: unset (-1) in the system; tests hand in an open file to check the walk.
void fls_image_set_descriptor(FlsHandle handle);
