// Picture files (".jq3"): a container header (type 0x7D), a 152-byte picture header, then the
// present sections in increasing order, each directly after the one before:
//   0  the picture: an image record and its image (usually 384 x 192 or 384 x 216, compressed)
//   1  a sequence of images of one size, read by a 1-based index
//   2  one more image
//   3  the V-Window: "0100", 132, the eleven numbers of the V-Window record
//   4  a V-Window in the same form
//   5, 6  no contents defined (readers skip their sizes)
//   7  a named number list   8  named number lists   9  three numbers   10  eight setting bytes
//   11 the geometry document's bytes
// Section n lies at file offset 184 plus the sizes of sections 0 to n-1 in the header's size
// table; an absent section has size 0. Multi-byte values are big-endian in the file; numbers
// go through memfile_number_swap. An image is width x height x 2 bytes (format 16, RGB565 high
// byte first), width x height / 2 (format 3, 4-bit codes) or width x height / 8 (any other
// format, 1 bit a pixel); a compressed image is a 32-bit length L and L bytes of a zlib stream.
//
// The readers position the file themselves and check every size against the file's real size
// and the buffer they fill: a record wider than the display or taller than it, or an image
// larger than the buffer, is refused as unreadable. The writers write at the file's current
// position; the module keeps the offset of the section being written. The applications decide
// which sections a file carries. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_types.h"

constexpr size_t PICTURE_HEADER_SIZE = 152;
constexpr uint32_t PICTURE_SECTIONS_START = 184;  // container header and picture header
constexpr int PICTURE_SECTION_COUNT = 32;

// The section flags of the picture header.
constexpr uint16_t PICTURE_SECTION_IMAGE = 0x0001;
constexpr uint16_t PICTURE_SECTION_LAYERS = 0x0002;
constexpr uint16_t PICTURE_SECTION_PLOT = 0x0004;
constexpr uint16_t PICTURE_SECTION_VWINDOW = 0x0008;
constexpr uint16_t PICTURE_SECTION_VWINDOW2 = 0x0010;
constexpr uint16_t PICTURE_SECTION_LIST = 0x0080;
constexpr uint16_t PICTURE_SECTION_LISTS = 0x0100;
constexpr uint16_t PICTURE_SECTION_NUMBERS3 = 0x0200;
constexpr uint16_t PICTURE_SECTION_SETTINGS = 0x0400;
constexpr uint16_t PICTURE_SECTION_DOCUMENT = 0x0800;

// Pixel formats of an image record.
constexpr uint16_t PICTURE_FORMAT_RGB565 = 16;
constexpr uint16_t PICTURE_FORMAT_CODES4 = 3;
constexpr uint16_t PICTURE_FORMAT_MONO = 1;  // any other value reads the same

// The largest image a reader takes: the whole display.
constexpr uint16_t PICTURE_MAX_WIDTH = 384;
constexpr uint16_t PICTURE_MAX_HEIGHT = 216;

// The picture header; numbers in host order in memory.
struct PictureHeader {
    char magic[2];    // "ZR"
    char version[4];  // "0100"
    char model[10];   // "Km304", zero-padded
    uint32_t total;   // 152 plus the sizes of all sections
    uint16_t zero;
    uint16_t flags;                         // bit n: section n present (n = 0 to 15)
    uint32_t sizes[PICTURE_SECTION_COUNT];  // bytes of sections 0 to 31
};
static_assert(sizeof(PictureHeader) == PICTURE_HEADER_SIZE);
static_assert(offsetof(PictureHeader, total) == 16);
static_assert(offsetof(PictureHeader, flags) == 22);
static_assert(offsetof(PictureHeader, sizes) == 24);

// The head of an image section (20 bytes).
struct PictureImageRecord {
    char version[4];     // "0100"
    uint32_t data_size;  // image bytes after the record, length words included
    uint16_t count;      // sections 1 and 2: images in the section
    uint16_t width;
    uint16_t height;
    uint16_t format;  // PICTURE_FORMAT_*
    // Byte 16: 1 when the image data are compressed; byte 17: the fade level of a background
    // picture (stored little-endian, so the level is bits 8..15).
    uint32_t compressed;
};
static_assert(sizeof(PictureImageRecord) == 20);

// Sections 3 and 4 (140 bytes).
struct PictureVWindowSection {
    char version[4];  // "0100"
    uint32_t size;    // 132
    BcdNumber numbers[11];
};
static_assert(sizeof(PictureVWindowSection) == 140);

// The head of section 7 (20 bytes); count numbers follow.
struct PictureListHead {
    char version[4];
    uint32_t size;  // bytes of the numbers
    uint16_t zero;
    char name[8];  // zero-padded
    uint16_t count;
};
static_assert(sizeof(PictureListHead) == 20);
static_assert(offsetof(PictureListHead, name) == 10);
static_assert(offsetof(PictureListHead, count) == 18);

// The head of section 8 (24 bytes); the entries follow.
struct PictureListsHead {
    char version[4];
    uint32_t size;  // bytes of all entries
    uint16_t count;
    uint16_t zero;
    uint32_t entry_sizes[3];
};
static_assert(sizeof(PictureListsHead) == 24);

// The head of an entry of section 8 (10 bytes); count numbers follow.
struct PictureEntryHead {
    char name[8];
    uint16_t count;
};
static_assert(sizeof(PictureEntryHead) == 10);

// Section 9 (44 bytes).
struct PictureNumbersSection {
    char version[4];
    uint32_t size;  // 36
    BcdNumber numbers[3];
};
static_assert(sizeof(PictureNumbersSection) == 44);

// Section 10 (16 bytes).
struct PictureSettingsSection {
    char version[4];
    uint32_t size;  // 8
    uint8_t settings[8];
};
static_assert(sizeof(PictureSettingsSection) == 16);

// The number of numbers memfile_pict_list_numbers reads at the most.
constexpr int PICTURE_LIST_NUMBERS = 2;

// ---- Layout ----------------------------------------------------------------------------------

// The bytes of an image of the record's size and format.
uint32_t memfile_pict_image_size(const PictureImageRecord& record);
// The file offset of section n.
uint64_t memfile_pict_section_offset(int n, const PictureHeader& header);

// ---- Readers ---------------------------------------------------------------------------------
// Each answers 0 on success, 1 when the section is absent (or, where stated, holds too few
// entries), -2 when the picture header cannot be read or is no "ZR" header or the section cannot
// be read whole, -1 when no buffer is given.

[[nodiscard]] int32_t memfile_pict_header_read(PictureHeader* header, FlsHandle handle);
// The image records of sections 0, 1 and 2.
[[nodiscard]] int32_t memfile_pict_image_head(FlsHandle handle, PictureImageRecord* record);
[[nodiscard]] int32_t memfile_pict_layer_head(FlsHandle handle, PictureImageRecord* record);
[[nodiscard]] int32_t memfile_pict_plot_head(FlsHandle handle, PictureImageRecord* record);
// The image of section 0 into buffer (room bytes); -3 when decompression fails.
[[nodiscard]] int32_t memfile_pict_image_data(FlsHandle handle, uint8_t* buffer, uint32_t room);
// Image index (1-based) of section 1; 1 when the section holds fewer images.
[[nodiscard]] int32_t memfile_pict_layer_data(FlsHandle handle, int32_t index, uint8_t* buffer,
                                              uint32_t room);
// The image of section 2; 1 when its count is 0.
[[nodiscard]] int32_t memfile_pict_plot_data(FlsHandle handle, uint8_t* buffer, uint32_t room);
// Sections 3 and 4.
[[nodiscard]] int32_t memfile_pict_vwin_read(FlsHandle handle, PictureVWindowSection* section);
[[nodiscard]] int32_t memfile_pict_vwin2_read(FlsHandle handle, PictureVWindowSection* section);
// Section 7: the head, and its first numbers (at most PICTURE_LIST_NUMBERS and no more than its
// count; 1 when the head or the numbers cannot be read).
[[nodiscard]] int32_t memfile_pict_list_head(PictureListHead* head, FlsHandle handle);
[[nodiscard]] int32_t memfile_pict_list_numbers(FlsHandle handle, BcdNumber* numbers);
// Entry index (1-based) of section 8, and its numbers into a buffer of room numbers (-2 when
// the entry holds more); 1 when the section has fewer entries.
[[nodiscard]] int32_t memfile_pict_entry_head(FlsHandle handle, int32_t index,
                                              PictureEntryHead* head);
[[nodiscard]] int32_t memfile_pict_entry_numbers(FlsHandle handle, int32_t index,
                                                 BcdNumber* numbers, uint32_t room);
// Sections 9 and 10 (section 10: 1 when it cannot be read whole).
[[nodiscard]] int32_t memfile_pict_section9_read(FlsHandle handle, PictureNumbersSection* section);
[[nodiscard]] int32_t memfile_pict_section10_read(PictureSettingsSection* section,
                                                  FlsHandle handle);

// ---- Writers ---------------------------------------------------------------------------------
// Each answers 0, -1 when an argument is missing, -4 when fewer bytes than asked were written
// or the handle has no storage device of its own.

// The fixed parts: "ZR", "0100", the model code and 152 (nothing present); "0100", the count
// and the format with everything else 0; "0100", 132 and zero numbers; "0100", 36 and zero
// numbers.
void memfile_pict_header_init(PictureHeader* header);
void memfile_pict_section_init(PictureImageRecord* record, uint16_t images, uint16_t format);
void memfile_pict_vwin_init(PictureVWindowSection* section);
void memfile_pict_small_init(PictureNumbersSection* section);

// The picture header (the file positioned at 32); -2 when it is no "ZR" header. Sets the write
// offset to 184.
[[nodiscard]] int32_t memfile_pict_header_write(const PictureHeader* header, FlsHandle handle);
// An image record; the write offset grows by 20.
[[nodiscard]] int32_t memfile_pict_image_head_write(const PictureImageRecord* record,
                                                    FlsHandle handle);
// The image of the record's size: written whole, or, when the record says compressed, as its
// 32-bit length and zlib stream; the record's data size becomes that length + 4 and the file
// is left behind the data. -3 when compression fails, -6 when it runs out of memory.
[[nodiscard]] int32_t memfile_pict_image_data_write(PictureImageRecord* record, FlsHandle handle,
                                                    const uint8_t* image);
[[nodiscard]] int32_t memfile_pict_vwin_write(FlsHandle handle,
                                              const PictureVWindowSection* section);
[[nodiscard]] int32_t memfile_pict_list_head_write(const PictureListHead* head, FlsHandle handle);
// head->count numbers.
[[nodiscard]] int32_t memfile_pict_list_numbers_write(FlsHandle handle, const PictureListHead* head,
                                                      const BcdNumber* numbers);
[[nodiscard]] int32_t memfile_pict_entries_head_write(const PictureListsHead* head,
                                                      FlsHandle handle);
// An entry head and its head->count numbers.
[[nodiscard]] int32_t memfile_pict_entry_write(const BcdNumber* numbers,
                                               const PictureEntryHead* head, FlsHandle handle);
[[nodiscard]] int32_t memfile_pict_section9_write(FlsHandle handle,
                                                  const PictureNumbersSection* section);
[[nodiscard]] int32_t memfile_pict_section10_write(FlsHandle handle,
                                                   const PictureSettingsSection* section);
// Completes a file written section by section: section 0's size becomes the record's data
// size + 20, the header's total 152 plus all sizes, the container header's size total + 32;
// both headers are rewritten at 0 and 32 and the data size at 188; the file is left behind
// sections 0 and 1. 0 and nothing done without a record; -1 without a header.
[[nodiscard]] int32_t memfile_pict_finish(ContainerHeader* container, PictureHeader* header,
                                          FlsHandle handle, PictureImageRecord* record);

// ---- Screen ----------------------------------------------------------------------------------

// Loads capture n onto the screen (its file from capture_file_path, storage/files/capture_path.h):
// 0, CALC_ERR_NO_FILE when its file cannot be opened, CALC_ERR_INVALID_TYPE when it is no picture
// file or its picture cannot be read.
int32_t memfile_pict_load_screen(int32_t n);
// Draws an image at the top-left corner of the display memory (4-bit codes for format 3,
// RGB565 for format 16, 1 bit a pixel for the others) and sets the display mode for its
// format. An image larger than the display is not drawn.
void memfile_pict_blit(const PictureImageRecord* record, const uint8_t* image);
