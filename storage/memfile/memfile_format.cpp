// Records and header of memory files (see memfile_format.h).
#include "storage/memfile/memfile_format.h"

#include <algorithm>
#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/files/be_bytes.h"
#include "storage/mcs_area.h"

// Converts between the fixed-size records of memory files and the names, numbers and item
// descriptions used in memory. Name fields are zero-filled and have no end mark when full, so the
// code that fills or reads them works with a length. The header is sealed before its item count
// goes in, which leaves the count outside the seal. memfile_item_bytes supplies an item's data,
// from main memory or, for the global folder, from a copy in the caller's scratch.
void memfile_header_build(uint32_t file_size, ContainerHeader& header, MemfileType type,
                          uint16_t item_count) {
    fls_header_template(header);
    fls_header_set_size(file_size, header);
    header.bytes[CONTAINER_TYPE] = type == MEMFILE_GEN1   ? CONTAINER_TYPE_MEMORY_1
                                   : type == MEMFILE_GEN2 ? CONTAINER_TYPE_MEMORY_B
                                                          : CONTAINER_TYPE_MEMORY_U;
    if (type != MEMFILE_GEN1) header.bytes[CONTAINER_KIND_MARK] = 0xFE;
    fls_header_seal(header);
    be_put16(header.bytes + CONTAINER_ITEM_COUNT, item_count);
}

MemfileType memfile_type_from_name(const FlsChar* path) {
    constexpr int LIMIT = 266;
    for (int i = 0; i < LIMIT && path[i] != FLS_END && path[i] != 0; ++i) {
        if ((path[i] & 0xFF) != '.') continue;
        // The extension's letter j and its generation digit decide; the letter between is any.
        if (i + 3 >= LIMIT || path[i + 1] == 0 || path[i + 2] == 0) break;
        const int j = path[i + 1] & 0xFF;
        const int digit = path[i + 3] & 0xFF;
        // A later dot may still match: a.b.jm1 passes over the first one and gives generation 1.
        if (j != 'j' && j != 'J') continue;
        if (digit == '1') return MEMFILE_GEN1;
        if (digit == '2') return MEMFILE_GEN2;
    }
    return MEMFILE_GEN3;
}

namespace {

// Copies text into a zero-filled field of n bytes, cut without splitting a two-byte character.
void name_to_field(const char* text, uint8_t* field, size_t n) {
    std::memset(field, 0, n);
    if (text == nullptr) return;
    size_t i = 0;
    while (i < n && text[i] != 0) {
        const bool lead = str_is_lead_byte(static_cast<uint8_t>(text[i])) != 0;
        const size_t width = lead && text[i + 1] != 0 ? 2 : 1;
        // A two-byte character at offset 17 of an 18-byte field is left out, and the last byte
        // stays zero.
        if (i + width > n) break;
        std::memcpy(field + i, text + i, width);
        i += width;
    }
}

}  // namespace

void memfile_name_from_field(const uint8_t* field, size_t n, char* text) {
    size_t i = 0;
    while (i < n && field[i] != 0) {
        const size_t width = str_is_lead_byte(field[i]) != 0 ? 2 : 1;
        if (i + width > n) break;
        std::memcpy(text + i, field + i, width);
        i += width;
    }
    // i is at most n here, which is why text needs n + 1 bytes.
    text[i] = 0;
}

void memfile_item_record(MemfileItemRecord& record, const MemGroupItem& item) {
    // Clearing first gives the zero fill behind short names and the three zero bytes at the end.
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.folder, item.folder, strnlen(item.folder, MEMFILE_NAME_SIZE));
    std::memcpy(record.item, item.item, strnlen(item.item, MEMFILE_NAME_SIZE));
    record.kind = item.kind;
    be_put32(record.size_be, item.size);
}

void memfile_group_record(MemfileGroupRecord& record, const char* name, uint16_t count) {
    name_to_field(name, record.name, MEMFILE_GROUP_NAME_SIZE);
    be_put16(record.count_be, count);
}

int memfile_name_compare(const char* a, const char* b) {
    const size_t la = std::strlen(a);
    const size_t lb = std::strlen(b);
    // Bytes compare unsigned, and a text sorts before a longer one that begins with it: AB against
    // ABC ends with 0 against C, so -1.
    for (size_t i = 0; i < std::max(la, lb); ++i) {
        // Past its end a text reads as its end mark.
        const auto x = static_cast<uint8_t>(i < la ? a[i] : 0);
        const auto y = static_cast<uint8_t>(i < lb ? b[i] : 0);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

static_assert(MEMFILE_SETUP_SIZE == SETUP_BYTE_COUNT && MEMFILE_SETUP_SIZE <= MEMFILE_ALPHAMEM_SIZE,
              "the setup bytes are copied into the scratch of the alpha slots");

uint8_t* memfile_item_bytes(const MemGroupItem& item, uint8_t* scratch) {
    if (std::strcmp(item.folder, MEMFILE_GLOBAL_FOLDER) == 0) {
        if (std::strcmp(item.item, MEMFILE_SETUP) == 0) {
            // As the person set them: a screen's own setting of the moment is not kept.
            system_state_lasting_bytes(scratch);
            return scratch;
        }
        if (std::strcmp(item.item, MEMFILE_ALPHAMEM) == 0) {
            for (int slot = 0; slot < MCS_ALPHA_SLOTS; ++slot) {
                const CalcValue value = mcs_alpha_slot_value(slot);
                // A value takes 24 bytes, so slot 2 goes to scratch + 48.
                std::memcpy(scratch + sizeof(CalcValue) * static_cast<size_t>(slot), &value,
                            sizeof value);
            }
            return scratch;
        }
        return nullptr;
    }
    uint8_t* data = mcs_at(item.data_pos);
    // The sum is taken in 64 bits, as 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass the
    // test.
    if (data == nullptr || item.data_pos + static_cast<uint64_t>(item.size) > MCS_AREA_SIZE) {
        return nullptr;
    }
    return data;
}
