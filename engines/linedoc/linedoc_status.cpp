// The Base-N status icon of the calculation screens (see linedoc_status.h).
#include "engines/linedoc/linedoc_status.h"

#include <cstring>

#include "base/display.h"
#include "base/system_state.h"
#include "sysui/status_bar.h"

namespace {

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

uint8_t pictures[4][kPictureBytes];
bool drawn = false;

// The memo colours that have an icon; the icon is framed and labelled in that colour.
constexpr uint8_t kMemoColours[4] = {COLOR_GREEN, COLOR_CYAN, COLOR_MAGENTA, COLOR_YELLOW};
uint8_t memo_pictures[4][kPictureBytes];
bool memo_drawn = false;

// Puts picture (null: none) into the status bar's picture place; the bar is marked for redraw
// when it changes.
void show_picture(const uint8_t* picture) {
    const StatusUserIcon icon =
        picture == nullptr
            ? StatusUserIcon{}
            : StatusUserIcon{LINEDOC_STATUS_ICON_WIDTH, LINEDOC_STATUS_ICON_HEIGHT, picture, 1, 0};
    StatusUserIcon& shown = status_user_icons[0];
    if (shown.picture != icon.picture || shown.width != icon.width || shown.mode != icon.mode) {
        shown = icon;
        status_dirty = 1;
    }
}

}  // namespace

const uint8_t* linedoc_status_memo_picture(uint8_t colour) {
    if (!memo_drawn) {
        for (int i = 0; i < 4; ++i) {
            status_label_icon_draw(memo_pictures[i], LINEDOC_STATUS_ICON_WIDTH,
                                   LINEDOC_STATUS_ICON_HEIGHT, "Memo", kMemoColours[i]);
        }
        memo_drawn = true;
    }
    for (int i = 0; i < 4; ++i) {
        if (kMemoColours[i] == colour) return memo_pictures[i];
    }
    return nullptr;
}

int linedoc_status_memo_icon(uint8_t colour) {
    const uint8_t* picture = linedoc_status_memo_picture(colour);
    show_picture(picture);
    return picture != nullptr ? 1 : 0;
}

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
    show_picture(picture);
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
