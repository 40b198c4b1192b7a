// The clipboard's text in the form an editor wants (see clip_text.h).
#include "eval/clip_text.h"

#include <cstring>

#include "base/calc_string.h"
#include "eval/natural_convert.h"
#include "storage/clip.h"

namespace {

uint8_t g_buffer[CLIP_BUFFER_BYTES];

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
    const uint8_t* text = item_clip_data(&form, length);
    if (text == nullptr) return nullptr;
    if ((form & CLIP_FORM_NATURAL) == 0) return text;
    uint8_t natural[CLIP_BUFFER_BYTES];
    std::memcpy(natural, to_buffer(text, *length), sizeof natural);
    std::memset(g_buffer, 0, sizeof g_buffer);
    mathed_to_linear_text(g_buffer, natural);
    // The converter writes whole tokens: a lead byte always takes the byte after it.
    uint32_t n = 0;
    while (n < CLIP_BUFFER_BYTES - 1 && g_buffer[n] != 0)
        n += str_is_lead_byte(g_buffer[n]) ? 2 : 1;
    *length = n < CLIP_BUFFER_BYTES - 1 ? n : CLIP_BUFFER_BYTES - 1;
    return g_buffer;
}

}  // namespace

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
    const uint8_t* text = item_clip_data(&form, &length);
    if (text == nullptr) return nullptr;
    if ((form & CLIP_FORM_LINEAR) == 0) return text;
    to_buffer(text, length);
    return eval_expr_to_natural(g_buffer, 1, 0) != 0 ? g_buffer : text;
}
