// The background-picture link: bounded reads, and a write that puts the old link back when the
// new one cannot be made.
#include "storage/background_link.h"

#include <algorithm>
#include <cstring>

#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

const char ITEM_NAME[] = "BACKGROU";
constexpr uint16_t PATH_END = 0xFFFF;

// Characters up to the end (0 or 0xFFFF), at most limit.
uint32_t path_length(const uint16_t* path, uint32_t limit) {
    uint32_t n = 0;
    while (n < limit && path[n] != 0 && path[n] != PATH_END) ++n;
    return n;
}

// The buffer starts zeroed and has one spare character, so the copy needs no explicit end; length
// must not exceed 265. Two characters make an item of 6 bytes.
uint8_t create_link(const uint16_t* path, uint32_t length) {
    uint16_t item[ITEM_BACKGROUND_PATH_MAX + 1] = {};
    std::copy_n(path, length, item);
    return mcs_create_by_kind(MCS_KIND_TEXT, ITEM_NAME, 2 * length + 2, item);
}

}  // namespace

uint32_t item_background_read(uint16_t* destination) {
    // Set first, so the early return leaves an empty path.
    destination[0] = 0;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_TEXT, ITEM_NAME, size, data) != MCS_OK) return 0;
    uint16_t path[ITEM_BACKGROUND_PATH_MAX + 1] = {};
    // An odd last byte is dropped, and a 532-byte item, 266 characters, is cut to 265 to leave
    // room for the end.
    const uint32_t chars = std::min<uint32_t>(size / 2, ITEM_BACKGROUND_PATH_MAX);
    std::memcpy(path, mcs_at(data), 2 * chars);
    const uint32_t length = path_length(path, chars);
    std::copy_n(path, length, destination);
    destination[length] = 0;
    return length;
}

uint8_t item_background_write(const uint16_t* path) {
    // Counting to one past the maximum makes an overlong path show as 266, refused before the old
    // link is deleted.
    const uint32_t length = path_length(path, ITEM_BACKGROUND_PATH_MAX + 1);
    if (length > ITEM_BACKGROUND_PATH_MAX) return MCS_ERR_SIZE;
    uint16_t old[ITEM_BACKGROUND_PATH_MAX + 1] = {};
    // Copied out now, because the delete below removes the item it is read from.
    const uint32_t old_length = item_background_read(old);
    (void)mcs_delete_by_kind(MCS_KIND_TEXT, ITEM_NAME);
    const uint8_t rc = create_link(path, length);
    if (rc != MCS_OK && old_length != 0) {
        (void)mcs_delete_by_kind(MCS_KIND_TEXT, ITEM_NAME);
        (void)create_link(old, old_length);
    }
    return rc;
}
