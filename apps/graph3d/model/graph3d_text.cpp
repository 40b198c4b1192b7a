// Separators and parts of the 3D graph's expression texts.
#include "apps/graph3d/model/graph3d_text.h"

#include "base/calc_string.h"

namespace {

// The next separator from p (a one-byte character 0xF6), or null at the end of the text.
const uint8_t* next_separator(const uint8_t* p) {
    while (p != nullptr && *p != 0) {
        if (*p == G3D_SEPARATOR) return p;
        // Steps over a whole character; a step of one byte could land on a trail byte.
        p = str_next_char(p);
    }
    return nullptr;
}

}  // namespace

int graph3d_text_count_separators(const uint8_t* text) {
    int n = 0;
    // The search resumes one byte past the hit, or it would find the same separator again; two
    // adjacent separators count as 2.
    for (const uint8_t* p = next_separator(text); p != nullptr; p = next_separator(p + 1)) ++n;
    return n;
}

uint8_t* graph3d_text_cut_at_separator(uint8_t* text) {
    const uint8_t* p = next_separator(text);
    // The offset gives a writable pointer without casting const away.
    if (p != nullptr) text[p - text] = 0;
    return text;
}

bool graph3d_text_split3(uint8_t* text, uint8_t** parts, bool cut) {
    const uint8_t* first = next_separator(text);
    const uint8_t* second = first != nullptr ? next_separator(first + 1) : nullptr;
    // Decided before anything is written, so a failure leaves the text uncut as well.
    if (second == nullptr) return false;
    uint8_t* a = text + (first - text);
    uint8_t* b = text + (second - text);
    parts[0] = text;
    parts[1] = a + 1;
    parts[2] = b + 1;
    if (cut) {
        *a = 0;
        *b = 0;
    }
    return true;
}

bool graph3d_text_split4(const uint8_t* text, const uint8_t** parts) {
    const uint8_t* p = text;
    parts[0] = text;
    for (int i = 1; i < 4; ++i) {
        p = next_separator(p);
        // Parts found so far stay set on failure: with one separator, parts[0] and parts[1] are
        // already filled.
        if (p == nullptr) return false;
        parts[i] = ++p;
    }
    return true;
}

void graph3d_text_x_to_s(uint8_t* text) {
    for (uint8_t* p = text; p != nullptr && *p != 0; p = str_next_char(p)) {
        // Both letters take one byte, so the text keeps its length.
        if (*p == G3D_CHAR_X) *p = G3D_CHAR_S;
    }
}

void graph3d_text_copy_part(const uint8_t* part, uint8_t* out, int32_t room) {
    int32_t n = 0;
    for (const uint8_t* p = part; p != nullptr && *p != 0 && *p != G3D_SEPARATOR;) {
        const uint8_t* next = str_next_char(p);
        const int32_t width = static_cast<int32_t>(next - p);
        // Keeps a byte for the terminator: with room 4 and n at 2, a two-byte character is
        // dropped.
        if (n + width >= room) break;
        for (int32_t i = 0; i < width; ++i) out[n++] = p[i];
        p = next;
    }
    out[n] = 0;
}
