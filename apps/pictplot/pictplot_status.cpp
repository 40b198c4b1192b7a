// The mode icons and the information popup. See pictplot_status.h.
#include "apps/pictplot/pictplot_status.h"

#include <array>
#include <cstring>

#include "base/display.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Draws three small 4-bit icons in memory, hands the one for the current mode to the status bar,
// and runs a modal message popup. The icons are built together on the first request and kept for
// the rest of the program, so the pointers given out stay valid. The popup is separate: it holds
// the caller in a key loop until EXIT or QUIT and then undoes its own set-up.
constexpr int kRowBytes = PICT_ICON_WIDTH / 2;
// 18 bytes a row times 22 rows is 396 bytes.
constexpr int kIconBytes = kRowBytes * PICT_ICON_HEIGHT;
// Both halves of a byte set to this code make 0xFF, which is why the icons start from a fill with
// 0xFF.
constexpr uint8_t kClear = 15;
constexpr int kIconCount = 3;

enum : int32_t {
    MSG_PRESS_EXIT = 2,
    MSG_FULL_1 = 1617,
    MSG_FULL_2 = 1618,  // "Finish plotting  "
    MSG_FULL_3 = 1619,
    MSG_MANY_1 = 1742,
    MSG_MANY_2 = 1743,  // " Too many plots"
    MSG_MANY_3 = 1744,
};
constexpr PopupSize kInfoPopup = 4;

using Icon = std::array<uint8_t, kIconBytes>;

void put(Icon& icon, int x, int y, uint8_t code) {
    // Points outside the icon are dropped, so the drawing helpers need no clipping of their own.
    if (x < 0 || y < 0 || x >= PICT_ICON_WIDTH || y >= PICT_ICON_HEIGHT) return;
    // Two pixels share a byte, the even column in the high half. Pixel (5, 2) lies in byte 2 * 18
    // + 2 = 38, low half, and its neighbour in the high half is kept.
    uint8_t& byte = icon[static_cast<size_t>(y * kRowBytes + x / 2)];
    byte = (x % 2 == 0) ? static_cast<uint8_t>((byte & 0x0F) | (code << 4))
                        : static_cast<uint8_t>((byte & 0xF0) | code);
}

uint8_t get(const Icon& icon, int x, int y) {
    // Unlike put, this has no range check, so x and y must lie inside the icon.
    const uint8_t byte = icon[static_cast<size_t>(y * kRowBytes + x / 2)];
    return (x % 2 == 0) ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
}

// A black badge with rounded corners and the word in white: the bar's label icon (a white box
// framed in black with a black word) with black and white exchanged.
void badge(Icon& icon, const char* word) {
    icon.fill(0xFF);
    status_label_icon_draw(icon.data(), PICT_ICON_WIDTH, PICT_ICON_HEIGHT, word, COLOR_BLACK);
    for (int y = 0; y < PICT_ICON_HEIGHT; ++y) {
        for (int x = 0; x < PICT_ICON_WIDTH; ++x) {
            const uint8_t c = get(icon, x, y);
            // Clear pixels are skipped so that the rounded corners stay transparent.
            if (c == kClear) continue;
            put(icon, x, y, c == COLOR_BLACK ? COLOR_WHITE : COLOR_BLACK);
        }
    }
    // The frame stays black all round.
    for (int x = 2; x < PICT_ICON_WIDTH - 2; ++x) {
        // The exchange has just turned the black frame white, so the top and bottom rows are
        // painted again. Columns 2 to 33 leave the corners alone.
        put(icon, x, 0, COLOR_BLACK);
        put(icon, x, PICT_ICON_HEIGHT - 1, COLOR_BLACK);
    }
}

void fill(Icon& icon, int x1, int y1, int x2, int y2, uint8_t code) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) put(icon, x, y, code);
    }
}

// Four coloured bars beside a pie of four quarters.
void analysis(Icon& icon) {
    icon.fill(0xFF);
    const uint8_t bars[4] = {COLOR_BLUE, COLOR_GREEN, COLOR_RED, COLOR_YELLOW};
    const int heights[4] = {8, 14, 11, 17};
    for (int i = 0; i < 4; ++i) {
        // Each bar is 3 pixels wide with a gap of 1. The first covers columns 1 to 3 and rows 12
        // to 20, just above the base line in row 21.
        fill(icon, 1 + 4 * i, 20 - heights[i], 3 + 4 * i, 20, bars[i]);
    }
    fill(icon, 0, 21, 17, 21, COLOR_BLACK);
    const int cx = 27, cy = 11, r = 8;
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            const int dx = x - cx, dy = y - cy;
            // Compares squares to avoid a root: offset (8, 0) gives 64 and is drawn, (6, 6) gives
            // 72 and is not.
            if (dx * dx + dy * dy > r * r) continue;
            // The centre row counts as lower and the centre column as right, so no pixel of the
            // disc is left without a quarter.
            const uint8_t quarter =
                dy < 0 ? (dx < 0 ? bars[0] : bars[1]) : (dx < 0 ? bars[3] : bars[2]);
            put(icon, x, y, quarter);
        }
    }
}

const std::array<Icon, kIconCount>& icons() {
    static const std::array<Icon, kIconCount> made = [] {
        std::array<Icon, kIconCount> out{};
        badge(out[PICT_ICON_PLOT], "Plot");
        badge(out[PICT_ICON_EDIT], "Edit");
        analysis(out[PICT_ICON_LIST]);
        return out;
    }();
    return made;
}

}  // namespace

const uint8_t* pictplot_status_icon_picture(int mode) {
    // Any unknown mode falls back to the list icon, which also keeps the array index in range.
    const int which = (mode == PICT_ICON_PLOT || mode == PICT_ICON_EDIT) ? mode : PICT_ICON_LIST;
    return icons()[static_cast<size_t>(which)].data();
}

void pictplot_status_icon(int mode) {
    status_user_icons[0] =
        StatusUserIcon{PICT_ICON_WIDTH, PICT_ICON_HEIGHT, pictplot_status_icon_picture(mode),
                       STATUS_ALIGN_RIGHT, 1};
    // Without this mark the bar would not know that its icon slot has changed.
    status_dirty = 1;
}

int pictplot_info_popup(int kind) {
    const bool many = kind == PICT_INFO_TOO_MANY;
    const int opened = popup_open(kInfoPopup);
    text_cursor_hide();
    (void)popup_print_msg(many ? MSG_MANY_1 : MSG_FULL_1, kInfoPopup, 1, 1);
    (void)popup_print_msg(many ? MSG_MANY_2 : MSG_FULL_2, kInfoPopup, 1, 2);
    (void)popup_print_msg(many ? MSG_MANY_3 : MSG_FULL_3, kInfoPopup, 1, 3);
    (void)popup_print_msg(MSG_PRESS_EXIT, kInfoPopup, 1, 4);
    // The mask is built after popup_open, from the level the stack then has: level 0 gives bit 1,
    // the value 2.
    const uint16_t suspended = fkey_suspend(static_cast<uint16_t>(1u << (popup_stack.level + 1)));
    for (;;) {
        KeyCode key = 0;
        // An answer of 1 is passed over without looking at the key.
        if (key_wait(&key) == 1) continue;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
    }
    fkey_resume(suspended);
    // The popup is closed only if it was opened, and after the function keys are back, in reverse
    // order of the set-up. Otherwise the answer is 0.
    return opened != 0 ? popup_close() : 0;
}
