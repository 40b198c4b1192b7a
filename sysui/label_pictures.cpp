// The label pictures of the built-in label sets, drawn from their captions with the mini glyphs.
#include "sysui/label_pictures.h"

#include <cstring>

#include "base/calc_string.h"
#include "sysui/glyphs.h"
#include "sysui/messages.h"

// ---- Label pictures of the built-in label sets -------------------------------------------------
//
// Each picture is drawn here: a tab with rounded top corners and the caption centred in the
// mini glyphs. Code 0, the empty slot, is a blank picture, so an empty F-key clears its slot.

namespace {

// The captions of the built-in label sets: English from label_captions.cpp, the Chinese and French
// sets' own captions from their tables (messages.h), English where a set has none. Each set's
// pictures are drawn once.
constexpr int32_t kCaptionCapacity = FKEY_LABEL_CAPTION_CAPACITY;
uint8_t label_cache[MSG_LABEL_SET_COUNT][kCaptionCapacity][FKEY_LABEL_BYTES];
bool label_cached[MSG_LABEL_SET_COUNT][kCaptionCapacity];

void set_bit(uint8_t* out, int32_t x, int32_t y) {
    if (x < 0 || x >= FKEY_LABEL_WIDTH || y < 0 || y >= FKEY_LABEL_HEIGHT) return;
    out[y * 8 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

constexpr int32_t kFrameLeft = 1, kFrameRight = 62, kFrameTop = 1;
constexpr int32_t kTextTop = 4;
constexpr int32_t kRoom = kFrameRight - kFrameLeft - 1;  // columns between the sides

// The next glyph of a caption: a GB character (code page 936, bytes above 0x7E) in the 16-row
// GB set one row lower, otherwise a calculator character (one byte, or two after a lead byte)
// in the mini font. Advances *p; null glyph with width 0 at the end.
struct CaptionGlyph {
    const uint8_t* glyph;
    int32_t width;
    int32_t rows;
    int32_t top;
};
CaptionGlyph next_caption_glyph(const uint8_t*& p, uint32_t code_page) {
    CaptionGlyph g{nullptr, 0, GLYPH_MINI_ROWS, kTextTop};
    if (*p == 0) return g;
    if (code_page == 936 && p[0] > 0x7E && p[1] != 0) {
        g.glyph = font_glyph_gb16(static_cast<uint32_t>(p[0] << 8 | p[1]), &g.width);
        g.rows = GLYPH_CJK_SMALL_ROWS;
        g.top = kTextTop + 1;
        p += 2;
        return g;
    }
    uint32_t code = p[0];
    if (code_page == 0 && str_is_lead_byte(p[0]) && p[1] != 0) {
        code = static_cast<uint32_t>(p[0] << 8 | p[1]);
        ++p;
    }
    ++p;
    g.glyph = font_glyph_mini(code, &g.width);
    return g;
}

}  // namespace

int32_t fkey_label_caption_width(const char* caption, uint32_t code_page) {
    int32_t total = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(caption);
    while (p != nullptr && *p != 0) total += next_caption_glyph(p, code_page).width;
    return total;
}

int32_t fkey_label_room() {
    return kRoom;
}

void fkey_label_frame(uint8_t* out) {
    std::memset(out, 0, FKEY_LABEL_BYTES);
    // Top edge with cut corners, both sides down to the bottom row.
    for (int32_t x = kFrameLeft + 2; x <= kFrameRight - 2; ++x) set_bit(out, x, kFrameTop);
    set_bit(out, kFrameLeft + 1, kFrameTop + 1);
    set_bit(out, kFrameRight - 1, kFrameTop + 1);
    for (int32_t y = kFrameTop + 2; y < FKEY_LABEL_HEIGHT; ++y) {
        set_bit(out, kFrameLeft, y);
        set_bit(out, kFrameRight, y);
    }
}

namespace {

// A caption's pixel columns, each a mask of the label rows it inks.
struct CaptionColumns {
    static constexpr int32_t kMax = 160;
    uint32_t mask[kMax];
    int32_t count = 0;
};

// The columns of a caption in the label fonts (next_caption_glyph), or with small set in the
// mini-mini font (calculator characters only), its 10 rows in the middle of the label's text.
CaptionColumns caption_columns(const char* caption, uint32_t code_page, bool small) {
    CaptionColumns c;
    const auto* p = reinterpret_cast<const uint8_t*>(caption);
    while (*p != 0) {
        CaptionGlyph g{};
        if (small) {
            uint32_t code = p[0];
            if (str_is_lead_byte(p[0]) && p[1] != 0) {
                code = static_cast<uint32_t>(p[0]) << 8 | p[1];
                ++p;
            }
            ++p;
            g.rows = GLYPH_MINIMINI_ROWS;
            g.top = kTextTop + (GLYPH_MINI_ROWS - GLYPH_MINIMINI_ROWS) / 2;
            g.glyph = font_glyph_minimini(code, &g.width);
            if (g.glyph != nullptr && g.width <= 0) {
                g.glyph = nullptr;  // a blank of the set
                g.width = 4;
            }
        } else {
            g = next_caption_glyph(p, code_page);
        }
        const int32_t row_bytes = glyph_row_bytes(g.width);
        for (int32_t gx = 0; gx < g.width && c.count < CaptionColumns::kMax; ++gx) {
            uint32_t mask = 0;
            for (int32_t gy = 0; g.glyph != nullptr && gy < g.rows; ++gy) {
                if (g.glyph[gy * row_bytes + gx / 8] & (0x80 >> (gx % 8))) {
                    mask |= 1u << (g.top + gy);
                }
            }
            c.mask[c.count++] = mask;
        }
    }
    return c;
}

// The caption without blank columns at its ends and with each gap between letters one column
// wide: the narrowest it gets without touching a letter.
CaptionColumns tightened(const CaptionColumns& wide) {
    CaptionColumns c;
    for (int32_t i = 0; i < wide.count; ++i) {
        const bool blank = wide.mask[i] == 0;
        if (blank && (c.count == 0 || c.mask[c.count - 1] == 0)) continue;
        c.mask[c.count++] = wide.mask[i];
    }
    while (c.count > 0 && c.mask[c.count - 1] == 0) --c.count;
    return c;
}

// The caption narrowed by columns that repeat their left neighbour (the middle of a bar, the
// flat of a stroke), one at a time from the longest run of equal columns, each run keeping two,
// until it fits the room with a blank column left at each side: the letters keep their size and
// shape, only their flat parts get shorter. Answers false, c left as it was, when it cannot be
// made to fit that way.
bool condensed(CaptionColumns& c) {
    CaptionColumns n = c;
    while (n.count > kRoom - 2) {
        int32_t best = -1;
        int32_t best_length = 2;
        for (int32_t i = 0; i < n.count;) {
            int32_t j = i + 1;
            while (j < n.count && n.mask[j] == n.mask[i]) ++j;
            if (n.mask[i] != 0 && j - i > best_length) {
                best = i;
                best_length = j - i;
            }
            i = j;
        }
        if (best < 0) return false;
        std::memmove(&n.mask[best], &n.mask[best + 1],
                     sizeof n.mask[0] * static_cast<size_t>(n.count - best - 1));
        --n.count;
    }
    c = n;
    return true;
}

}  // namespace

void fkey_label_render(const char* caption, uint8_t* out, uint32_t code_page) {
    std::memset(out, 0, FKEY_LABEL_BYTES);
    if (caption == nullptr || caption[0] == '\0') return;
    fkey_label_frame(out);
    // The caption centred between the sides. One wider than the room keeps every letter whole:
    // first the gaps between letters narrow to one column, then the flat parts of its letters
    // get shorter, then the mini-mini font takes over; only a caption too wide even so loses
    // columns, dropped evenly.
    CaptionColumns c = caption_columns(caption, code_page, false);
    if (c.count > kRoom) c = tightened(c);
    if (c.count > kRoom && code_page == 0) (void)condensed(c);
    if (c.count > kRoom && code_page == 0) {
        const CaptionColumns small = tightened(caption_columns(caption, 0, true));
        if (small.count < c.count) c = small;
    }
    const int32_t total = c.count;
    const int32_t inner_left = kFrameLeft + 1;
    const int32_t shown = total < kRoom ? total : kRoom;
    const int32_t x0 = inner_left + (kRoom - shown) / 2;
    for (int32_t i = 0; i < shown; ++i) {
        const uint32_t mask = c.mask[total <= kRoom ? i : i * total / kRoom];
        for (int32_t y = 0; y < FKEY_LABEL_HEIGHT; ++y) {
            if (mask & (1u << y)) set_bit(out, x0 + i, y);
        }
    }
}

const uint8_t* fkey_label_picture(int32_t set, int32_t label) {
    const int32_t i = fkey_label_caption_index(label);
    if (i < 0 || i >= kCaptionCapacity || set < 0 || set >= MSG_LABEL_SET_COUNT) return nullptr;
    if (!label_cached[set][i]) {
        const uint8_t* own = msg_label_caption(set, label);
        if (fkey_label_shape(label, label_cache[set][i])) {
            // A picture in every language.
        } else if (own) {
            fkey_label_render(reinterpret_cast<const char*>(own), label_cache[set][i],
                              set == 1 ? 936u : 0u);
        } else {
            fkey_label_render(fkey_label_caption(label), label_cache[set][i]);
        }
        label_cached[set][i] = true;
    }
    return label_cache[set][i];
}
