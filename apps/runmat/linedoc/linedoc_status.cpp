// The Base-N status icon of the calculation screens (see linedoc_status.h).
#include "apps/runmat/linedoc/linedoc_status.h"

#include <cstring>

#include "sysui/base/display.h"
#include "sysui/base/system_state.h"
#include "sysui/status_bar.h"

namespace {

// Two pixels share a byte, so a row takes half the width in bytes.
constexpr int32_t kPictureBytes = LINEDOC_STATUS_ICON_WIDTH / 2 * LINEDOC_STATUS_ICON_HEIGHT;

struct BaseIcon {
    uint8_t mode;  // SystemState base_n_mode: the base minus one
    const char* name;
    uint8_t ink;  // ColorCode of the frame and the name
};
constexpr BaseIcon kIcons[4] = {{1, "Bin", COLOR_BLUE},
                                {7, "Oct", COLOR_BLUE},
                                {9, "Dec", COLOR_BLUE},
                                {15, "Hex", COLOR_BLUE}};

// The status bar's icon record keeps a pointer into this array, so the pictures need static
// storage; they are drawn once, on the first request.
uint8_t pictures[4][kPictureBytes];
bool drawn = false;

}  // namespace

// A mode outside the table, such as 0, gets null.
const uint8_t* linedoc_status_base_picture(uint8_t mode) {
    if (!drawn) {
        for (int i = 0; i < 4; ++i) {
            status_label_icon_draw(pictures[i], LINEDOC_STATUS_ICON_WIDTH,
                                   LINEDOC_STATUS_ICON_HEIGHT, kIcons[i].name, kIcons[i].ink);
        }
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
    // Each base has its own picture address, so a change from Bin to Hex shows up in the pointer
    // although width and mode stay equal. An unchanged icon does not mark the bar dirty.
    if (shown.picture != icon.picture || shown.width != icon.width || shown.mode != icon.mode) {
        shown = icon;
        status_dirty = 1;
    }
    return picture != nullptr ? 1 : 0;
}

// The icon is settled first because its answer picks the word. Operation 2 reads the word in force
// and 3 writes it, only when the two differ.
void linedoc_status_update() {
    const uint32_t word =
        linedoc_status_base_icon() != 0 ? LINEDOC_STATUS_WORD_ICON : LINEDOC_STATUS_WORD_SETTINGS;
    if (status_flags_op(0, nullptr, nullptr, 2) != word) {
        (void)status_flags_op(word, nullptr, nullptr, 3);
        status_dirty = 1;
    }
}
