// The strip host's screen store (see strip_screen_store.h).
#include "appmgr/strip_screen_store.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/mcs_area.h"
#include "sysui/popup.h"

namespace {

// Keeps one spare copy of the display memory and of each popup save area. The first data word of
// the current strip picks the direction: 0 copies the live bytes in, any other value swaps live
// and stored. A second swap undoes the first. The getters hand out pointers into the store, so a
// later keep changes what they show.
struct ScreenStore {
    uint8_t screen[VRAM_BYTES];
    uint8_t full[POPUP_SAVE_FULL_BYTES];
    uint8_t packed[POPUP_LEVELS - 1][POPUP_SAVE_PACKED_BYTES];
};

ScreenStore store;

uint8_t* stored_area(int level) {
    return level == 0 ? store.full : store.packed[level - 1];
}

size_t area_size(int level) {
    return static_cast<size_t>(level == 0 ? POPUP_SAVE_FULL_BYTES : POPUP_SAVE_PACKED_BYTES);
}

// Copies the live bytes into the store, or exchanges the two.
void keep(uint8_t* live, uint8_t* stored, size_t size, bool copy) {
    if (copy) {
        std::memcpy(stored, live, size);
    } else {
        std::swap_ranges(live, live + size, stored);
    }
}

}  // namespace

void app_strip_screen_keep() {
    uint32_t word = 1;
    const int32_t offset = notebook_strip_data_offset();
    // A failed read also counts as 1, whatever it left in the word.
    if (offset < 0 ||
        mcs_notebook_read_bytes("FOLV1", static_cast<uint32_t>(offset), 4, &word) != 0) {
        word = 1;
    }
    const bool copy = word == 0;
    keep(Vram, store.screen, VRAM_BYTES, copy);
    for (int level = 0; level < POPUP_LEVELS; ++level) {
        keep(popup_save_buffers[level], stored_area(level), area_size(level), copy);
    }
    // Only a swap alters the display memory, so only then is a redraw due.
    if (!copy) disp_dirty_all();
}

const uint8_t* app_strip_kept_screen() {
    return store.screen;
}

const uint8_t* app_strip_kept_popup_area(int level) {
    return level >= 0 && level < POPUP_LEVELS ? stored_area(level) : nullptr;
}
