// Text items of folder main: bounded reads in place and replacement.
#include "storage/text_items.h"

#include "base/calc_string.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

uint32_t item_token_text_length(const uint8_t* text, uint32_t room) {
    uint32_t n = 0;
    while (n < room && text[n] != 0) n += str_is_lead_byte(text[n]) != 0 ? 2 : 1;
    return n < room ? n : room;
}

const uint8_t* item_text_in_place(const char* name, uint32_t& length) {
    length = 0;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_TEXT, name, size, data) != MCS_OK || size == 0) return nullptr;
    const uint8_t* text = mcs_at(data);
    length = item_token_text_length(text, size);
    // "" stored is a text of its own (StrLen gives 0); only an absent item is missing.
    return text;
}

uint8_t item_text_replace(const char* name, const uint8_t* text) {
    const uint32_t length = item_token_text_length(text, UINT32_MAX - 1);
    return mcs_replace_by_kind(MCS_KIND_TEXT, name, length + 1, text);
}
