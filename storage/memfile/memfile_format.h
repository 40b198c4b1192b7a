// The memory-file format: a container header followed by groups, each a 20-byte group record
// followed by its items, each a 24-byte item record followed by the item's data in file byte
// order. Records and data follow each other without gaps. Here are the records, the header of a
// memory file, the generation of a file name and the description of one item that the memory
// groups hand to the writer (MemGroupItem). The writer and the reader are in memfile_write.h
// and memfile_read.h; which items make a group is memfile_groups.h.
//
// Multi-byte numbers of the records are big-endian whatever the host's order. Pure functions,
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/files/container_header.h"
#include "storage/files/fls_types.h"
#include "storage/memfile/item_conv_kind.h"

// The generation of a memory file: 1 (".jm1", type byte '1'), 2 (".jm2", 'b'), 3 (".jm3",
// 'u', this model's own).
using MemfileType = uint8_t;
constexpr MemfileType MEMFILE_GEN1 = 1;
constexpr MemfileType MEMFILE_GEN2 = 2;
constexpr MemfileType MEMFILE_GEN3 = 3;

constexpr size_t MEMFILE_GROUP_RECORD_SIZE = 20;
constexpr size_t MEMFILE_GROUP_NAME_SIZE = 18;
constexpr size_t MEMFILE_ITEM_RECORD_SIZE = 24;
constexpr size_t MEMFILE_NAME_SIZE = 8;  // folder and item names in an item record

// The kind code of an item record for a type byte of no kind.
constexpr uint8_t MEMFILE_KIND_NONE = 0x80;

// Name of a group (18 bytes, zero-filled; no end mark when 18 long) and its item count.
struct MemfileGroupRecord {
    uint8_t name[MEMFILE_GROUP_NAME_SIZE];
    uint8_t count_be[2];
};
static_assert(sizeof(MemfileGroupRecord) == MEMFILE_GROUP_RECORD_SIZE);

// Folder and item name (8 bytes each, zero-filled), the kind code, the data size and 3 zeros.
struct MemfileItemRecord {
    uint8_t folder[MEMFILE_NAME_SIZE];
    uint8_t item[MEMFILE_NAME_SIZE];
    uint8_t kind;
    uint8_t size_be[4];
    uint8_t zero21[3];
};
static_assert(sizeof(MemfileItemRecord) == MEMFILE_ITEM_RECORD_SIZE);

// One item as a memory group gives it (44 bytes). The data lies in main memory at data_pos,
// except for the two items of folder "$GLOBAL" ("ALPHAMEM" and "SETUP"), which are the alpha
// slots and the setup bytes outside main memory (memfile_item_bytes reaches all of them).
struct MemGroupItem {
    char file_name[13];  // the group's own file name with the generation-1 extension
    char folder[9];
    char item[9];
    uint8_t kind;  // McsKind of the type byte; MEMFILE_KIND_NONE when it has no kind
    uint32_t data_pos;
    uint32_t size;
    ItemConvKind conv;
    uint8_t pad42[2];
};
static_assert(sizeof(MemGroupItem) == 44);

// The folder of the items kept outside main memory, and their names and sizes.
constexpr char MEMFILE_GLOBAL_FOLDER[] = "$GLOBAL";
constexpr char MEMFILE_ALPHAMEM[] = "ALPHAMEM";
constexpr char MEMFILE_SETUP[] = "SETUP";
constexpr uint32_t MEMFILE_ALPHAMEM_SIZE = 696;  // 29 alpha slots of 24 bytes
constexpr uint32_t MEMFILE_SETUP_SIZE = 200;

// The container header of a memory file (plain form, not yet inverted): the template with the
// size, the type byte of the generation, byte 21 0xFE unless generation 1, the check bytes and
// the item count in bytes 30-31.
void memfile_header_build(uint32_t file_size, ContainerHeader& header, MemfileType type,
                          uint16_t item_count);
// The generation of a path: the first '.' followed by 'j'/'J', any letter and '1' or '2' gives
// generation 1 or 2; anything else 3. At most 266 characters are looked at.
MemfileType memfile_type_from_name(const FlsChar* path);
// The item record of an item: names cut at 8 bytes, kind code, size big-endian.
void memfile_item_record(MemfileItemRecord& record, const MemGroupItem& item);
// A group record: the name cut at 18 bytes without splitting a two-byte character.
void memfile_group_record(MemfileGroupRecord& record, const char* name, uint16_t count);
// Byte-wise comparison over the longer text's length: -1, 0 or 1.
int memfile_name_compare(const char* a, const char* b);
// Copies at most n bytes of a name field (zero-filled, no end mark when full) into a text of
// n + 1 bytes, never splitting a two-byte character of the calculator's character set.
void memfile_name_from_field(const uint8_t* field, size_t n, char* text);

// The item's bytes: the alpha slots and the setup bytes as the person set them
// (system_state_lasting_bytes) are copied into scratch (MEMFILE_ALPHAMEM_SIZE bytes), the
// main-memory items are pointed at. Null when the item cannot be reached.
uint8_t* memfile_item_bytes(const MemGroupItem& item, uint8_t* scratch);
