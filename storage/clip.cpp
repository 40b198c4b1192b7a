// The clipboard item and its readers (see clip.h).
#include "storage/clip.h"

#include <cstring>
#include <vector>

#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/strip_room.h"
#include "storage/text_items.h"

namespace {

constexpr char CLIP_NAME[] = "CLIP";

// Every item of a folder takes a directory entry of this many bytes besides its data.
constexpr uint32_t DIRECTORY_ENTRY_BYTES = 20;

uint32_t rounded_to_4(uint32_t bytes) {
    return (bytes + 3u) & ~3u;
}

// While an application is hosted in a notebook strip, @REV2 must stay below the room recorded
// when the hosting began, so that main memory can be given back when the strip ends: true when
// an item of new_size bytes in place of the present clipboard would reach it.
bool clip_exceeds_hosting_room(uint32_t new_size) {
    uint32_t room = 0;
    if (!strip_room_in_force(room)) return false;
    uint32_t extent = mcs_folder_extent(mcs_kind_folder(MCS_KIND_REV2));
    uint32_t old_size = 0;
    if (mcs_find_by_kind(MCS_KIND_REV2, CLIP_NAME, old_size) == MCS_OK) {
        const uint32_t old_bytes = rounded_to_4(old_size) + DIRECTORY_ENTRY_BYTES;
        extent = extent > old_bytes ? extent - old_bytes : 0;
    }
    return extent + rounded_to_4(new_size) + DIRECTORY_ENTRY_BYTES >= room;
}

// Writes text and its 0 into the clipboard item from the 0-based offset, after a lead byte
// when lead is not 0. MCS_NOT_FOUND without a clipboard; MCS_ERR_WRITE_RANGE, with nothing
// written, when the bytes would pass the item's end (the caller sizes the item first).
uint8_t clip_write_at(uint32_t offset, uint8_t lead, const uint8_t* text) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_REV2, CLIP_NAME, size, data) != MCS_OK) return MCS_NOT_FOUND;
    const uint32_t length = text != nullptr ? item_token_text_length(text, UINT32_MAX - 2) : 0;
    const uint32_t lead_bytes = lead != 0 ? 1 : 0;
    if (offset > size || size - offset < lead_bytes + length + 1) return MCS_ERR_WRITE_RANGE;
    uint8_t* at = mcs_at(data) + offset;
    if (lead != 0) *at++ = lead;
    if (length > 0) std::memcpy(at, text, length);
    at[length] = 0;
    return MCS_OK;
}

}  // namespace

uint8_t item_clip_store(const uint8_t* text, uint32_t length, uint8_t form) {
    // Larger than main memory: refused before the size could wrap around.
    if (length >= MCS_AREA_SIZE || clip_exceeds_hosting_room(length + 2))
        return MCS_ERR_NO_ROOM_CREATE;
    // The whole item first, from a text that may lie in main memory itself; the old clip stays
    // when the new one does not fit.
    std::vector<uint8_t> item(length + 2, 0);
    item[0] = form;
    if (text != nullptr) std::memcpy(item.data() + 1, text, length);
    return mcs_replace_by_kind(MCS_KIND_REV2, CLIP_NAME, length + 2, item.data());
}

uint8_t item_clip_append(const uint8_t* text) {
    uint8_t form = 0;
    uint32_t length = 0;
    if (item_clip_data(&form, &length) == nullptr) return MCS_NOT_FOUND;
    return clip_write_at(1 + length, '\r', text);
}

uint8_t item_clip_replace(const uint8_t* text) {
    return clip_write_at(1, 0, text);
}

const uint8_t* item_clip_data(uint8_t* form, uint32_t* length) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_REV2, CLIP_NAME, size, data) != MCS_OK || size < 2) {
        return nullptr;
    }
    const uint8_t* item = mcs_at(data);
    *form = item[0];
    // The text ends at the first 0 that begins a token; the item may be longer by its padding.
    *length = item_token_text_length(item + 1, size - 1);
    return item + 1;
}
