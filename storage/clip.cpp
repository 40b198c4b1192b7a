// The clipboard item and its readers (see clip.h).
#include "storage/clip.h"

#include <cstring>

#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/base/calc_string.h"

namespace {

constexpr char CLIP_NAME[] = "CLIP";

ClipConverters g_converters = {};
uint8_t g_buffer[CLIP_BUFFER_BYTES];

// The item's form byte, its text (behind the form byte) and the text's length (the item ends
// with a 0 after it); null when there is no clipboard.
const uint8_t* clip_data(uint8_t* form, uint32_t* length) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_REV2, CLIP_NAME, size, data) != MCS_OK || size < 2) {
        return nullptr;
    }
    const uint8_t* item = mcs_at(data);
    *form = item[0];
    // The text ends at the first 0 that begins a token: a lead byte takes the byte after it,
    // 0 included (0x7F00 is a token). The item may be longer by its padding.
    const uint32_t room = size - 1;
    uint32_t n = 0;
    while (n < room && item[1 + n] != 0) n += str_is_lead_byte(item[1 + n]) != 0 ? 2 : 1;
    *length = n < room ? n : room;
    return item + 1;
}

// The text copied into the shared buffer, at most 255 bytes and terminated. Copied by length:
// a token text may hold the byte 0 inside a token (0x7F00).
uint8_t* to_buffer(const uint8_t* text, uint32_t length) {
    std::memset(g_buffer, 0, sizeof g_buffer);
    std::memcpy(g_buffer, text, length < CLIP_BUFFER_BYTES - 1 ? length : CLIP_BUFFER_BYTES - 1);
    return g_buffer;
}

// The linear clipboard text and its length.
const uint8_t* clip_linear(uint32_t* length) {
    uint8_t form = 0;
    const uint8_t* text = clip_data(&form, length);
    if (text == nullptr) return nullptr;
    if ((form & CLIP_FORM_NATURAL) == 0 || g_converters.to_linear == nullptr) return text;
    uint8_t natural[CLIP_BUFFER_BYTES];
    std::memcpy(natural, to_buffer(text, *length), sizeof natural);
    std::memset(g_buffer, 0, sizeof g_buffer);
    g_converters.to_linear(g_buffer, natural);
    // The converter writes whole tokens: a lead byte always takes the byte after it.
    uint32_t n = 0;
    while (n < CLIP_BUFFER_BYTES - 1 && g_buffer[n] != 0)
        n += str_is_lead_byte(g_buffer[n]) ? 2 : 1;
    *length = n < CLIP_BUFFER_BYTES - 1 ? n : CLIP_BUFFER_BYTES - 1;
    return g_buffer;
}

}  // namespace

void item_clip_set_converters(const ClipConverters* converters) {
    g_converters = converters != nullptr ? *converters : ClipConverters{};
}

uint8_t item_clip_store(const uint8_t* text, uint32_t length, uint8_t form) {
    mcs_delete_by_kind(MCS_KIND_REV2, CLIP_NAME);
    uint8_t item[CLIP_BUFFER_BYTES + 2] = {};
    if (length > CLIP_BUFFER_BYTES) length = CLIP_BUFFER_BYTES;
    item[0] = form;
    if (text != nullptr) std::memcpy(item + 1, text, length);
    return mcs_create_by_kind(MCS_KIND_REV2, CLIP_NAME, length + 2, item);
}

const uint8_t* item_clip_text() {
    uint32_t length = 0;
    return clip_linear(&length);
}

uint32_t item_clip_text_length() {
    uint32_t length = 0;
    return clip_linear(&length) != nullptr ? length : 0;
}

const uint8_t* item_clip_text_checked() {
    uint8_t form = 0;
    uint32_t length = 0;
    const uint8_t* text = clip_data(&form, &length);
    if (text == nullptr) return nullptr;
    if ((form & CLIP_FORM_LINEAR) == 0 || g_converters.to_natural == nullptr) return text;
    to_buffer(text, length);
    return g_converters.to_natural(g_buffer, 1, 0) != 0 ? g_buffer : text;
}
