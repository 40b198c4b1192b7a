// The 32-byte container header at the start of every file the calculator stores in its own
// binary formats (memory files, notebook documents, picture files): the magic "XFERBLOK", one
// type byte, the size of the whole file and four check bytes, stored with every bit inverted.
// Here: building, sealing, checking, reading and writing it. The builders of each format fill
// their own type byte; the memory-file reader adds its own checks.
//
// Layout before inversion (multi-byte values big-endian):
//   0  "XFERBLOK"          8  type byte        9  0x00       10  0x10     11  0x00
//   12 0x10               13  0x00            14  check A    15  0x01
//   16 size of the whole file, this header included (32 bits)
//   20 check B            21  0xFF (0xFE in memory files "b" and "u")   22..27 0xFF
//   28 check C            29  check D         30  item count of memory files, else 0xFFFF
// Check bytes A, B and D follow from the lowest byte of the size, C from the two lowest bytes
// and the type byte; every builder and reader here computes them the same way.
//
// Calculator thread only (the file operations); the header functions are pure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/files/fls_types.h"

constexpr size_t CONTAINER_HEADER_SIZE = 32;

struct ContainerHeader {
    uint8_t bytes[CONTAINER_HEADER_SIZE];
};
static_assert(sizeof(ContainerHeader) == CONTAINER_HEADER_SIZE);

// Offsets of the fields.
constexpr size_t CONTAINER_TYPE = 8;
constexpr size_t CONTAINER_FIXED_12 = 12;  // 0x10; the memory-file and picture readers test it
constexpr size_t CONTAINER_CHECK_A = 14;
constexpr size_t CONTAINER_SIZE = 16;
constexpr size_t CONTAINER_CHECK_B = 20;
constexpr size_t CONTAINER_KIND_MARK = 21;
constexpr size_t CONTAINER_CHECK_C = 28;
constexpr size_t CONTAINER_CHECK_D = 29;
constexpr size_t CONTAINER_ITEM_COUNT = 30;

// Type bytes.
constexpr uint8_t CONTAINER_TYPE_MEMORY_1 = 0x31;  // '1'
constexpr uint8_t CONTAINER_TYPE_MEMORY_B = 0x62;  // 'b'
constexpr uint8_t CONTAINER_TYPE_MEMORY_U = 0x75;  // 'u'
constexpr uint8_t CONTAINER_TYPE_NOTEBOOK = 0x49;  // 'I'
constexpr uint8_t CONTAINER_TYPE_PICTURE = 0x7D;

// The bits of fls_header_verify's answer: the check bytes that differ.
constexpr int CONTAINER_BAD_A = 1;
constexpr int CONTAINER_BAD_B = 2;
constexpr int CONTAINER_BAD_C = 4;

// ---- Building (plain form, as programs work with it) ------------------------------------

// 0xFF everywhere, then the magic, type byte 0x00, byte 9 0x00, bytes 12..15 0x10 0x00 0x00
// 0x01 and byte 20 0x00.
void fls_header_template(ContainerHeader& header);
// Writes the magic, the size at 16..19, bytes 10 and 11 (0x10, 0x00), 0xFF into 21..27, 0x00
// into 28 and 29 and 0xFF into 30 and 31.
void fls_header_set_size(uint32_t size, ContainerHeader& header);
// Computes the check bytes A, B, C and D in place.
void fls_header_seal(ContainerHeader& header);
// The header of a picture file of size bytes: the template with type byte 0x7D and the size
// written as fls_header_set_size does; sealed and inverted only when it is written.
void memfile_pict_container_header(uint32_t size, ContainerHeader& header);
// Complements every byte (the stored form and back).
void fls_header_invert(ContainerHeader& header);

// ---- Checking (plain form) ------------------------------------------------------------------

// 1 when the header starts with the magic.
int fls_header_has_magic(const ContainerHeader& header);
// The size field.
uint32_t fls_header_size(const ContainerHeader& header);
// Recomputes the check bytes A, B and C and answers the CONTAINER_BAD_* bits of those that
// differ (0 when all agree); the header is left as it is.
int fls_header_verify(const ContainerHeader& header);
// Non-zero when the header carries the magic and check byte A is wrong; 0 otherwise (also
// without the magic).
int fls_header_check_byte(const ContainerHeader& header);
// 1 when the header carries the magic and states exactly size; else 0.
int fls_header_size_ok(const ContainerHeader& header, uint32_t size);

// ---- Files ------------------------------------------------------------------------------------

// Checks the header of an open file before it is copied: 0 for a good header and for a file
// without the magic (no container), FLS_ERR_HEADER_SIZE when the size field is not size or the
// file holds the magic but is shorter than a header,
// FLS_ERR_HEADER_CHECK when check byte A is wrong; FLS_ERR_BAD_HANDLE for a negative handle,
// FLS_ERR_BAD_DEVICE for a handle of no device, or the failure of reading. Leaves the file
// positioned at 0.
[[nodiscard]] int32_t fls_header_check(FlsHandle handle, int32_t size);
// Reads the header at offset 0 into header (plain form): 0; 1 when fewer than 32 bytes can be
// read; -2 without the magic or, with picture set, when the type byte is not 0x7D or byte 12
// is not 0x10; -1 without a buffer. Wrong check bytes do not make it refuse the file.
[[nodiscard]] int32_t memfile_container_header_read(FlsHandle handle, ContainerHeader* header,
                                                    int picture);
// Writes a sealed and inverted copy of the plain header at the file's current position (the
// caller positions it at 0): 0, -4 when not all 32 bytes were written or the handle has no
// storage device, -1 without a header.
[[nodiscard]] int32_t memfile_container_header_write(FlsHandle handle,
                                                     const ContainerHeader* header);
