// A graph function's text: its parts, and its conversion to linear input.
#include "eval/function_text.h"

#include <cstring>

#include "base/calc_string.h"
#include "eval/natural_convert.h"
#include "storage/graph_items.h"

// Finds where a graph function's text divides and converts the parts to linear input separately.
// The search returns a pointer into the caller's own text, so the conversion can end the first
// part there, convert each part into its own buffer and join the results before copying them back.
const uint8_t* gfunc_text_after_separator(const uint8_t* text) {
    const uint8_t* p = text;
    while (*p != 0) {
        if (*p == GFUNC_PARAM_SEPARATOR) return p + 1;
        // A lead byte directly before the terminator counts as one byte; a step of two would jump
        // over the end.
        p += str_is_lead_byte(*p) != 0 && p[1] != 0 ? 2 : 1;
    }
    return p;
}

void gfunc_convert_text_mode(uint8_t* text) {
    uint8_t out[GFUNC_TEXT_MAX] = {};
    uint8_t* yt = const_cast<uint8_t*>(gfunc_text_after_separator(text));
    const bool param = yt != text && yt[-1] == GFUNC_PARAM_SEPARATOR;
    uint8_t second[GFUNC_TEXT_MAX] = {};
    if (param) {
        std::strcpy(reinterpret_cast<char*>(second), reinterpret_cast<char*>(yt));
        yt[-1] = 0;
    }
    mathed_to_linear_text(out, text);
    if (param) {
        uint8_t out2[GFUNC_TEXT_MAX] = {};
        mathed_to_linear_text(out2, second);
        const size_t a = std::strlen(reinterpret_cast<char*>(out));
        const size_t b = std::strlen(reinterpret_cast<char*>(out2));
        // The sum is the joined length including the separator; staying below the limit leaves
        // room for the terminator copied with the second part.
        if (a + b + 1 < GFUNC_TEXT_MAX) {
            out[a] = GFUNC_PARAM_SEPARATOR;
            std::memcpy(out + a + 1, out2, b + 1);
        }
    }
    std::memcpy(text, out, GFUNC_TEXT_MAX);
}
