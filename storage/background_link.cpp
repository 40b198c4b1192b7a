// The background link item.
#include "storage/background_link.h"

#include <cstring>

#include "storage/mcs_items.h"

namespace {

constexpr const char* NAME = "BACKGROU";

uint32_t path_length(const uint16_t* path) {
    uint32_t n = 0;
    while (n < BACKGROUND_PATH_UNITS - 1 && path[n] != 0 && path[n] != 0xFFFF) ++n;
    return n;
}

}  // namespace

uint32_t item_background_read(uint16_t* out) {
    out[0] = 0;
    uint32_t size = 0;
    if (mcs_find_by_kind(MCS_KIND_TEXT, NAME, size) != MCS_OK) return 0;
    uint16_t units[BACKGROUND_PATH_UNITS] = {};
    const uint32_t bytes = size < sizeof units ? size & ~1u : sizeof units - sizeof units[0];
    if (bytes > 0 && mcs_read_current(1, bytes, units) != MCS_OK) return 0;
    const uint32_t n = path_length(units);
    std::memcpy(out, units, n * sizeof units[0]);
    out[n] = 0;
    return n;
}

int item_background_write(const uint16_t* path) {
    const uint32_t n = path_length(path);
    uint16_t units[BACKGROUND_PATH_UNITS] = {};
    std::memcpy(units, path, n * sizeof units[0]);
    uint16_t old[BACKGROUND_PATH_UNITS] = {};
    const uint32_t old_n = item_background_read(old);
    uint32_t size = 0;
    const bool had_old = mcs_find_by_kind(MCS_KIND_TEXT, NAME, size) == MCS_OK;
    mcs_delete_by_kind(MCS_KIND_TEXT, NAME);
    if (mcs_create_by_kind(MCS_KIND_TEXT, NAME, (n + 1) * sizeof units[0], units) == MCS_OK) {
        return 0;
    }
    // The old link fits into the room it has just left.
    if (had_old) {
        (void)mcs_create_by_kind(MCS_KIND_TEXT, NAME, (old_n + 1) * sizeof old[0], old);
    }
    return 4;
}
