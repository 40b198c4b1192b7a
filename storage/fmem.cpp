// Function memory items: their names, and the text reads and replacement of text_items.h.
#include "storage/fmem.h"

#include <cstring>

#include "storage/mcs_items.h"
#include "storage/text_items.h"

namespace {

struct FmemName {
    char text[6] = {};  // "FMEM" and the number as one byte, terminated
};

FmemName fmem_name(int n) {
    FmemName name;
    std::memcpy(name.text, "FMEM", 4);
    name.text[4] = static_cast<char>(n);
    return name;
}

bool fmem_valid(int n) {
    return n >= 1 && n <= ITEM_FMEM_COUNT;
}

}  // namespace

const uint8_t* item_fmem_text(int n) {
    uint32_t length = 0;
    const uint8_t* text = fmem_valid(n) ? item_text_in_place(fmem_name(n).text, length) : nullptr;
    // An empty memory has nothing to recall or run.
    return length == 0 ? nullptr : text;
}

uint32_t item_fmem_length(int n) {
    uint32_t length = 0;
    if (fmem_valid(n)) (void)item_text_in_place(fmem_name(n).text, length);
    return length;
}

uint8_t item_fmem_write(const uint8_t* text, int n) {
    if (!fmem_valid(n) || text == nullptr) return MCS_NOT_FOUND;
    return item_text_replace(fmem_name(n).text, text);
}
