// Text items of folder main: bounded reads in place and replacement.
#include "storage/text_items.h"

#include <cstring>

#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

const uint8_t* item_text_in_place(const char* name, uint32_t& length) {
    length = 0;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_TEXT, name, size, data) != MCS_OK || size == 0) return nullptr;
    const uint8_t* text = mcs_at(data);
    const void* end = std::memchr(text, 0, size);
    length = end == nullptr ? size : static_cast<uint32_t>(static_cast<const uint8_t*>(end) - text);
    return length == 0 ? nullptr : text;
}

uint8_t item_text_replace(const char* name, const uint8_t* text) {
    (void)mcs_delete_by_kind(MCS_KIND_TEXT, name);
    const auto length = static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text)));
    return mcs_create_by_kind(MCS_KIND_TEXT, name, length + 1, text);
}
