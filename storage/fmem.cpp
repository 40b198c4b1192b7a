// Function memory items: name building, bounded reads of the text and replacement.
#include "storage/fmem.h"

#include <cstring>

#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

// "FMEM" and the number as one byte, terminated.
void fmem_name(int n, char (&name)[6]) {
    std::memcpy(name, "FMEM", 4);
    name[4] = static_cast<char>(n);
    name[5] = 0;
}

bool fmem_valid(int n) {
    return n >= 1 && n <= ITEM_FMEM_COUNT;
}

// The item's bytes and size; null when absent.
const uint8_t* fmem_data(int n, uint32_t& size) {
    if (!fmem_valid(n)) {
        return nullptr;
    }
    char name[6];
    fmem_name(n, name);
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_TEXT, name, size, data) != MCS_OK) {
        return nullptr;
    }
    return mcs_at(data);
}

}  // namespace

const uint8_t* item_fmem_text(int n) {
    uint32_t size = 0;
    const uint8_t* text = fmem_data(n, size);
    if (text == nullptr || size == 0 || text[0] == 0) {
        return nullptr;
    }
    return text;
}

uint32_t item_fmem_length(int n) {
    uint32_t size = 0;
    const uint8_t* text = fmem_data(n, size);
    if (text == nullptr) {
        return 0;
    }
    const void* end = std::memchr(text, 0, size);
    return end == nullptr ? size : static_cast<uint32_t>(static_cast<const uint8_t*>(end) - text);
}

uint8_t item_fmem_write(const uint8_t* text, int n) {
    if (!fmem_valid(n) || text == nullptr) {
        return MCS_NOT_FOUND;
    }
    char name[6];
    fmem_name(n, name);
    if (mcs_find_first_by_kind(MCS_KIND_TEXT, name, 1) == MCS_OK) {
        char found[9];
        if (mcs_current_name(found) == MCS_OK) {
            mcs_delete_by_kind(MCS_KIND_TEXT, found);
        }
    }
    const auto length = static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text)));
    return mcs_create_by_kind(MCS_KIND_TEXT, name, length + 1, text);
}
