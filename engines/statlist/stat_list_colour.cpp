// Colours of list elements (see stat_list_colour.h).
#include "engines/statlist/stat_list_colour.h"

#include "number/number_forms.h"
#include "storage/item_elements.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "sysui/color_popup.h"

namespace {

// Answered when the colour companion fails for a reason other than lack of room.
constexpr int kFailed = 22;
constexpr uint8_t kNoRoom = ITEM_LIST_NO_ROOM_REMAKE;
// The statistics lists' colours never include White (the colour popup's mask bit of White).
constexpr uint32_t kNoWhite = 0x80;

// The companion of the named list covering count elements, made when missing. 0, 4 or 22.
int companion_make(const char* name, uint32_t count, bool& made) {
    // Tells the caller whether this call created the companion; one that already exists is left
    // untouched.
    made = false;
    int found = 0;
    if (item_list_attr_find(found, name) != 0) return kFailed;
    if (found != 0) return 0;
    const uint8_t r = item_list_attr_create(name, count);
    // Lack of room keeps its own code, so that the caller can report a memory error.
    if (r == kNoRoom) return CALC_ERR_MEMORY;
    if (r != 0) return kFailed;
    made = true;
    return 0;
}

}  // namespace

int stat_list_colour_set(int32_t list, int32_t row) {
    const int32_t length = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, list);
    // Leaves quietly on the sub-name row (-1) and on the append row, which is length + 1.
    if (row < 0 || length == 0 || row > length) return 0;
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, list, name);
    int found = 0;
    if (item_list_attr_find(found, name) != 0) return kFailed;
    uint8_t colour = 0;
    if (found != 0 && row > 0) {
        (void)item_list_attr_get(name, static_cast<uint32_t>(row), colour);
    }
    (void)popup_choose_color(0, &colour, COLOR_LIST_8, kNoWhite, 1);
    if (colour == COLOR_CHOICE_NONE) return 0;
    if (found == 0 && colour == 0) return 0;
    bool made = false;
    // The companion is made after the choice, so a cancelled popup does not leave one behind.
    if (const int code = companion_make(name, static_cast<uint32_t>(length), made)) return code;
    // Row 0, the head row, stands for the whole list.
    const uint8_t r = row > 0 ? item_list_attr_set(name, static_cast<uint32_t>(row), colour)
                              : item_list_attr_fill(list, colour);
    return r == 0 ? 0 : kFailed;
}

int stat_list_colour_ensure(int32_t list) {
    const int32_t length = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, list);
    if (length == 0) return 0;
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, list, name);
    bool made = false;
    if (const int code = companion_make(name, static_cast<uint32_t>(length), made)) return code;
    // Only a companion made just now is filled with 0; filling an existing one would wipe the
    // colours already chosen.
    if (made && item_list_attr_fill(list, 0) != 0) return kFailed;
    return 0;
}
