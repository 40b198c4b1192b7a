// The conversion add-in's notice (see conv_app.h).
#include "apps/conversion/conv_app.h"

#include "base/display.h"
#include "base/key_queue.h"
#include "sysui/capture.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// OPTN, VARS, PRGM, the SHIFT and ALPHA menus and CATALOG are off; CLIP stays.
constexpr KeyMask kNoticeMask = KEY_MASK_OPTN | KEY_MASK_VARS | KEY_MASK_PRGM |
                                KEY_MASK_SHIFT_MENU | KEY_MASK_ALPHA_MENU | KEY_MASK_CATALOG;
static_assert(kNoticeMask == 0xE7);

// The status bar's two standard indicators.
constexpr uint32_t kIndicators = 3;

struct NoticeLine {
    int32_t message;
    int32_t y;
    int colour;
};
// "Conversion" in blue, then the five lines of the notice; the last one carries a line break of
// its own, so its second half lands on the next text line.
constexpr NoticeLine kLines[] = {
    {907, 0, COLOR_BLUE},   {908, 24, COLOR_BLACK}, {909, 48, COLOR_BLACK},
    {910, 72, COLOR_BLACK}, {911, 96, COLOR_BLACK}, {912, 120, COLOR_BLACK},
};

}  // namespace

void conv_app_entry() {
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    key_mask = kNoticeMask;
    // The picture covers rows 24-191; the rows below it keep what they show.
    (void)capture_draw_picture_by_index(CONV_BACKGROUND_PICTURE, 0);
    for (const NoticeLine& line : kLines) {
        (void)text_draw_msg(-1, line.message, 0, line.y, TEXT_TRANSPARENT, line.colour);
    }
    for (;;) {
        status_set_indicators(kIndicators);
        status_dirty = 1;
        KeyCode code = 0;
        (void)key_wait_ex(&code, 0, nullptr, 0, 0);
    }
}
