// The main menu's SHIFT/ALPHA state icon.
#include "sysui/menu_state_icon.h"

#include "base/display.h"
#include "base/system_state.h"
#include "sysui/key_wait.h"

void menu_state_icon_draw() {
    const uint8_t state = system_state.shift_state;
    // The picture for no state is drawn like the others rather than skipped, so that it replaces a
    // SHIFT or ALPHA picture left in Vram. States not tested below, such as lower-case ALPHA, keep
    // this value.
    int picture = MENU_STATE_NONE;
    if (state == KEY_STATE_SHIFT) picture = MENU_STATE_SHIFT;
    if (state == KEY_STATE_ALPHA || state == KEY_STATE_ALPHA_LOCK) picture = MENU_STATE_ALPHA;
    BitmapRecord record{};
    record.x = MENU_STATE_ICON_X;
    record.y = 0;
    record.width = MENU_STATE_ICON_SIZE;
    record.height = MENU_STATE_ICON_SIZE;
    record.pixel_type = BITMAP_RGB565;
    record.data = menu_state_pictures[picture];
    record.transparent = COLOR_NONE;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}
