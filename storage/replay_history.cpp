// The input history: read whole into a 256-byte buffer, walked line by line, and written back
// whole through the main-memory core when a line is added.
#include "storage/replay_history.h"

#include <cstring>

#include "base/calc_string.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/storage_hooks.h"

namespace {

const char ITEM_NAME[] = "REPLAY";
// The Base-N byte of the settings, and the flag byte set from it when a history is made.

struct History {
    char folder[9] = {};
    uint8_t bytes[ITEM_REPLAY_BYTES] = {};
    uint32_t used = 0;  // without the trailing padding
    bool exists = false;
};

// Reads the history; false when there is no folder.
bool read_history(History& h) {
    item_replay_folder(h.folder);
    if (h.folder[0] == 0) return false;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(h.folder, ITEM_NAME, &size, nullptr, nullptr, &data) != 0) return true;
    h.exists = true;
    h.used = size < ITEM_REPLAY_BYTES ? size : ITEM_REPLAY_BYTES;
    std::memcpy(h.bytes, mcs_at(data), h.used);
    while (h.used > 0 && h.bytes[h.used - 1] == 0) --h.used;
    // The last line's end byte is part of it.
    if (h.used < ITEM_REPLAY_BYTES && h.used > 0) ++h.used;
    return true;
}

// Walks the non-empty lines; calls visit(begin, length) for each. → the number of lines.
template <class Visit>
int32_t walk_lines(const History& h, Visit visit) {
    int32_t lines = 0;
    uint32_t begin = 0;
    uint32_t i = 0;
    while (i < h.used) {
        if (h.bytes[i] == 0) {
            if (i > begin) {
                ++lines;
                visit(begin, i - begin);
            }
            begin = ++i;
            continue;
        }
        i += str_is_lead_byte(h.bytes[i]) != 0 ? 2 : 1;
    }
    return lines;
}

// Begin and length of line n (1 the oldest, 0 the last); false when there is none.
bool find_line(const History& h, int32_t line, uint32_t& begin, uint32_t& length) {
    const int32_t count = walk_lines(h, [](uint32_t, uint32_t) {});
    const int32_t target = line == 0 ? count : line;
    if (target < 1 || target > count) return false;
    int32_t n = 0;
    walk_lines(h, [&](uint32_t b, uint32_t l) {
        if (++n == target) {
            begin = b;
            length = l;
        }
    });
    return true;
}

}  // namespace

void item_replay_folder(char* destination) {
    std::memcpy(destination, running_app_folder, RUNNING_APP_FOLDER_BYTES);
    destination[8] = 0;
    if (std::strcmp(destination, FOLDER_SIMCALC) == 0) std::strcpy(destination, FOLDER_RUNMAT);
}

int32_t item_replay_count() {
    History h;
    if (!read_history(h)) return 0;
    return walk_lines(h, [](uint32_t, uint32_t) {});
}

int32_t item_replay_line_length(int32_t line) {
    History h;
    uint32_t begin = 0;
    uint32_t length = 0;
    if (!read_history(h) || !find_line(h, line, begin, length)) return -1;
    return static_cast<int32_t>(length);
}

bool item_replay_line_get(int32_t line, uint8_t* destination) {
    History h;
    uint32_t begin = 0;
    uint32_t length = 0;
    if (!read_history(h) || !find_line(h, line, begin, length)) return false;
    std::memcpy(destination, h.bytes + begin, length);
    destination[length] = 0;
    return true;
}

uint8_t item_replay_add(const uint8_t* text) {
    History h;
    const auto length = static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text)));
    if (!read_history(h) || length + 1 > ITEM_REPLAY_BYTES) return ITEM_REPLAY_NO_ROOM;
    if (!h.exists) {
        const uint32_t size = (length + 1 + 3) & ~3u;
        uint8_t item[ITEM_REPLAY_BYTES] = {};
        std::memcpy(item, text, length);
        if (mcs_create_in_folder(h.folder, ITEM_NAME, size, item) != MCS_OK) {
            return ITEM_REPLAY_NO_ROOM;
        }
        system_state.history_base_n = system_state.base_n_mode;
        return 0;
    }
    // The oldest lines go while the whole would pass 256 bytes.
    uint32_t start = 0;
    const auto kept_from = [&h](uint32_t at) { return h.used > at ? h.used - at : 0u; };
    while (kept_from(start) + length + 1 > ITEM_REPLAY_BYTES) {
        while (start < h.used && h.bytes[start] != 0) {
            start += str_is_lead_byte(h.bytes[start]) != 0 ? 2 : 1;
        }
        ++start;
    }
    const uint32_t kept = kept_from(start);
    const uint32_t total = kept + length + 1;
    const uint32_t size = (total + 3) & ~3u;
    uint32_t old_size = 0;
    (void)mcs_item_find(h.folder, ITEM_NAME, &old_size, nullptr, nullptr, nullptr);
    if (mcs_free_room() + uint64_t{old_size} < size) return ITEM_REPLAY_NO_ROOM;
    uint8_t item[ITEM_REPLAY_BYTES] = {};
    std::memcpy(item, h.bytes + start, kept);
    std::memcpy(item + kept, text, length);
    // The item keeps its place: it is cut or grown to the new size and written over (its type
    // byte refuses a rewrite as a whole).
    if (size < old_size && mcs_item_cut_bytes(h.folder, ITEM_NAME, size, old_size - size) != 0) {
        return ITEM_REPLAY_NO_ROOM;
    }
    const uint8_t rc = mcs_write_in_folder(size, h.folder, ITEM_NAME, item, 0);
    return rc == MCS_OK || rc == MCS_WRITE_AT_END || rc == MCS_WRITE_GREW ? 0 : ITEM_REPLAY_NO_ROOM;
}
