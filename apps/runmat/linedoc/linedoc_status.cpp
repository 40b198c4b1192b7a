// The Base-N status icon of the calculation screens (see linedoc_status.h).
#include "apps/runmat/linedoc/linedoc_status.h"

#include <cstring>

#include "sysui/base/display.h"
#include "sysui/base/system_state.h"
#include "sysui/glyphs.h"
#include "sysui/status_bar.h"

namespace {

constexpr int32_t kRowBytes = LINEDOC_STATUS_ICON_WIDTH / 2;
constexpr int32_t kPictureBytes = kRowBytes * LINEDOC_STATUS_ICON_HEIGHT;
constexpr uint8_t kTransparent = 15;

struct BaseIcon {
    uint8_t mode;  // SystemState base_n_mode: the base minus one
    const char* name;
    uint8_t ink;  // ColorCode of the frame and the name
};
constexpr BaseIcon kIcons[4] = {{1, "Bin", COLOR_BLUE},
                                {7, "Oct", COLOR_BLUE},
                                {9, "Dec", COLOR_BLUE},
                                {15, "Hex", COLOR_BLUE}};

uint8_t pictures[4][kPictureBytes];
bool drawn = false;

void put(uint8_t* picture, int32_t x, int32_t y, uint8_t code) {
    if (x < 0 || y < 0 || x >= LINEDOC_STATUS_ICON_WIDTH || y >= LINEDOC_STATUS_ICON_HEIGHT) return;
    uint8_t& byte = picture[y * kRowBytes + x / 2];
    byte = x % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | code << 4)
                      : static_cast<uint8_t>((byte & 0xF0) | code);
}

// A white label with a frame of rounded corners and the name in the mini font, centred.
void draw(uint8_t* picture, const BaseIcon& icon) {
    std::memset(picture, kTransparent << 4 | kTransparent, kPictureBytes);
    const int32_t right = LINEDOC_STATUS_ICON_WIDTH - 1;
    const int32_t bottom = LINEDOC_STATUS_ICON_HEIGHT - 1;
    for (int32_t y = 0; y <= bottom; ++y) {
        for (int32_t x = 0; x <= right; ++x) {
            const bool corner = (x == 0 || x == right) && (y == 0 || y == bottom);
            if (corner) continue;
            const bool edge = x == 0 || x == right || y == 0 || y == bottom;
            put(picture, x, y, edge ? icon.ink : static_cast<uint8_t>(COLOR_WHITE));
        }
    }
    int32_t width = 0;
    for (const char* c = icon.name; *c != 0; ++c) {
        int32_t w = 0;
        if (font_glyph_mini(static_cast<uint8_t>(*c), &w) != nullptr) width += w;
    }
    int32_t x = (LINEDOC_STATUS_ICON_WIDTH - width) / 2;
    const int32_t top = (LINEDOC_STATUS_ICON_HEIGHT - GLYPH_MINI_ROWS) / 2;
    for (const char* c = icon.name; *c != 0; ++c) {
        int32_t w = 0;
        const uint8_t* glyph = font_glyph_mini(static_cast<uint8_t>(*c), &w);
        if (glyph == nullptr) continue;
        const int32_t row_bytes = glyph_row_bytes(w);
        for (int32_t gy = 0; gy < GLYPH_MINI_ROWS; ++gy) {
            for (int32_t gx = 0; gx < w; ++gx) {
                if ((glyph[gy * row_bytes + gx / 8] & (0x80 >> (gx % 8))) != 0) {
                    put(picture, x + gx, top + gy, icon.ink);
                }
            }
        }
        x += w;
    }
}

}  // namespace

const uint8_t* linedoc_status_base_picture(uint8_t mode) {
    if (!drawn) {
        for (int i = 0; i < 4; ++i) draw(pictures[i], kIcons[i]);
        drawn = true;
    }
    for (int i = 0; i < 4; ++i) {
        if (kIcons[i].mode == mode) return pictures[i];
    }
    return nullptr;
}

int linedoc_status_base_icon() {
    const uint8_t* picture = linedoc_status_base_picture(system_state.base_n_mode);
    const StatusUserIcon icon =
        picture == nullptr
            ? StatusUserIcon{}
            : StatusUserIcon{LINEDOC_STATUS_ICON_WIDTH, LINEDOC_STATUS_ICON_HEIGHT, picture, 1, 0};
    StatusUserIcon& shown = status_user_icons[0];
    if (shown.picture != icon.picture || shown.width != icon.width || shown.mode != icon.mode) {
        shown = icon;
        status_dirty = 1;
    }
    return picture != nullptr ? 1 : 0;
}

void linedoc_status_update() {
    const uint32_t word =
        linedoc_status_base_icon() != 0 ? LINEDOC_STATUS_WORD_ICON : LINEDOC_STATUS_WORD_SETTINGS;
    if (status_flags_op(0, nullptr, nullptr, 2) != word) {
        (void)status_flags_op(word, nullptr, nullptr, 3);
        status_dirty = 1;
    }
}
