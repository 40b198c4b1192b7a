// The colour undo buffers: capture, apply and exchange of colour strings.
#include "engines/linedoc/colour_undo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/busy.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_textkeys.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/strip_room.h"
#include "sysui/error_box.h"

namespace {

constexpr uint8_t kWorkType = 0xD3;
constexpr int kErrNameTaken = 36;
constexpr int kErrHostingRoom = 48;
constexpr uint32_t kDirectoryEntry = 20;

// While an application runs in a notebook strip, the buffers count against the room main
// memory had when the hosting began (with the clipboard folder, which comes back with it):
// true when a buffer of new_size bytes in place of one of old_size (0: none) would reach it.
bool exceeds_hosting_room(uint32_t new_size, uint32_t old_size) {
    uint32_t room = 0;
    if (!strip_room_in_force(room)) return false;
    const uint64_t old_bytes = old_size != 0 ? uint64_t{old_size} + kDirectoryEntry : 0;
    const uint64_t rev2 = mcs_folder_extent(mcs_kind_folder(MCS_KIND_REV2));
    return rev2 + new_size + kDirectoryEntry >= uint64_t{room} + old_bytes;
}

const char* name_of(int buffer) {
    switch (buffer) {
        case COLOUR_UNDO_BUF1:
            return "COL_BUF1";
        case COLOUR_UNDO_BUF2:
            return "COL_BUF2";
        default:
            return "COL_TEMP";
    }
}

uint32_t padded(uint32_t n) {
    return (n + 4) & ~3u;
}

// The colours of line n (the working record for the current line), 'p' when it has none.
MathEditRecord line_colours(int32_t n, const MathEditRecord* work) {
    if (n == linedoc_state.current_line && work != nullptr) {
        MathEditRecord copy = *work;
        if (copy.colour_on == 0) std::memset(copy.colour, LINEDOC_DEFAULT_ATTR, sizeof copy.colour);
        return copy;
    }
    MathEditRecord record{};
    LineHeader header{};
    linedoc_load_line(n, &record, &header, nullptr, LINEDOC_LOAD_TEXT);
    return record;
}

// Bytes of a colour string before its terminating 0 (the 0xFF end mark included).
uint32_t string_length(const std::vector<uint8_t>& bytes) {
    uint32_t n = 0;
    while (n < bytes.size() && bytes[n] != 0) ++n;
    return n;
}

int32_t text_length(const MathEditRecord& r) {
    return mathed_text_length(r.text);
}

}  // namespace

const uint8_t* colour_undo_buffer(int buffer, uint32_t* size) {
    uint32_t s = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_APLWORK, name_of(buffer), &s, nullptr, nullptr, &data) != 0)
        return nullptr;
    if (size != nullptr) *size = s;
    return mcs_at(data);
}

void colour_undo_delete_buffers() {
    (void)mcs_item_delete(FOLDER_APLWORK, name_of(COLOUR_UNDO_BUF1));
    (void)mcs_item_delete(FOLDER_APLWORK, name_of(COLOUR_UNDO_BUF2));
}

int colour_undo_prepare(const uint8_t* source, uint32_t length, int buffer) {
    const char* name = name_of(buffer);
    uint32_t old_size = 0;
    if (mcs_item_find(FOLDER_APLWORK, name, &old_size, nullptr, nullptr, nullptr) != 0)
        old_size = 0;
    if (exceeds_hosting_room(padded(length), old_size)) return kErrHostingRoom;
    (void)mcs_item_delete(FOLDER_APLWORK, name);
    if (mcs_item_find(FOLDER_APLWORK, name, nullptr, nullptr, nullptr, nullptr) == 0) {
        return kErrNameTaken;
    }
    const uint32_t size = padded(length);
    // The item is filled from the source, or with zeros: never from whatever lies elsewhere.
    std::vector<uint8_t> bytes(size, 0);
    if (source != nullptr) std::memcpy(bytes.data(), source, std::min(length, size));
    const int code = mcs_item_write(FOLDER_APLWORK, name, kWorkType, size, bytes.data());
    return code == 0 ? 0 : mcs_error_to_api(code);
}

int colour_undo_store(const uint8_t* string, int buffer) {
    uint32_t size = 0;
    if (colour_undo_buffer(buffer, &size) == nullptr) return MCS_NOT_FOUND;
    uint32_t length = 0;
    while (string[length] != 0) ++length;
    if (length + 1 > size) return MCS_ERR_WRITE_RANGE;
    return mcs_item_overwrite_bytes(FOLDER_APLWORK, name_of(buffer), 0, length + 1, string) == 0
               ? 0
               : MCS_ERR_WRITE_RANGE;
}

void colour_undo_append(const uint8_t* string, int buffer) {
    uint32_t size = 0;
    const uint8_t* data = colour_undo_buffer(buffer, &size);
    if (data == nullptr) return;
    uint32_t at = 0;
    while (at < size && data[at] != 0) ++at;
    uint32_t length = 0;
    while (string[length] != 0) ++length;
    if (at + length + 2 > size) return;
    std::vector<uint8_t> bytes(length + 2);
    bytes[0] = COLOUR_UNDO_LINE_BREAK;
    std::memcpy(bytes.data() + 1, string, length);
    bytes[length + 1] = 0;
    (void)mcs_item_overwrite_bytes(FOLDER_APLWORK, name_of(buffer), at,
                                   static_cast<uint32_t>(bytes.size()), bytes.data());
}

int colour_undo_capture(int32_t cursor, int buffer, const MathEditRecord* work) {
    LinedocSelRange range{};
    linedoc_selection_range(cursor, &range);
    // A stretch over several lines may be long work.
    if (range.first_line != range.last_line) busy_show_first_frame();
    // The colour string: the stretch's colour bytes line by line, 13 between lines, 0xFF, 0.
    std::vector<uint8_t> string;
    for (int32_t n = range.first_line; n <= range.last_line; ++n) {
        const MathEditRecord line = line_colours(n, work);
        const int32_t length = text_length(line);
        const int32_t from = n == range.first_line ? std::min(range.first_offset, length) : 0;
        const int32_t to =
            n == range.last_line ? std::clamp(range.end_offset, from, length) : length;
        if (n != range.first_line) string.push_back(COLOUR_UNDO_LINE_BREAK);
        string.insert(string.end(), line.colour + from, line.colour + to);
    }
    string.push_back(COLOUR_UNDO_END);
    const bool one_line = range.first_line == range.last_line;
    // The buffer's length: the string's bytes with the end mark, and over several lines one byte
    // more when the stretch runs to the end of its last line.
    uint32_t length = static_cast<uint32_t>(string.size());
    if (!one_line) {
        const MathEditRecord last = line_colours(range.last_line, work);
        if (range.end_offset >= text_length(last)) ++length;
    }
    string.resize(length + 1, 0);
    if (buffer == COLOUR_UNDO_BUF1) {
        // Room for the later second buffer and the coloured text as well: for one line twice the
        // stretch's colour bytes (rounded as an item is), with the line's colour part when it
        // has none yet; over several lines twice the buffer's length.
        const uint32_t stretch = length - 1;
        uint32_t need = one_line ? 2 * padded(stretch) + 40 : 2 * ((length + 3) & ~3u) + 40;
        if (one_line) {
            uint32_t unused = 0;
            if (linedoc_has_colour(range.first_line, &unused) == 0) {
                const MathEditRecord line = line_colours(range.first_line, work);
                need += (static_cast<uint32_t>(text_length(line)) + 3) & ~3u;
            }
        }
        if (linedoc_free_memory_ok(need) == 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return -2;
        }
    }
    if (colour_undo_prepare(string.data(), length, buffer) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return -2;
    }
    return 0;
}

int colour_undo_apply(MathEditRecord* work, int32_t cursor, int32_t limit) {
    uint32_t size = 0;
    const uint8_t* data = colour_undo_buffer(COLOUR_UNDO_BUF1, &size);
    if (data == nullptr || size == 0 || data[0] == COLOUR_UNDO_END) return 1;
    if (linedoc_free_memory_ok(size + 20) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 2;
    }
    busy_show_first_frame();
    // Take the string out: rewriting lines moves main memory.
    std::vector<uint8_t> string(data, data + size);
    const MathEditRecord saved = *work;
    LinedocSelRange range{};
    linedoc_selection_range(cursor, &range);
    int32_t n = range.first_line;
    int32_t column = range.first_offset;
    std::vector<uint8_t> collected;
    const auto write_line = [&]() -> bool {
        MathEditRecord record = line_colours(n, n == linedoc_state.current_line ? work : nullptr);
        LineHeader header{};
        LineMemo memo{};
        memo.colour = LINEDOC_NO_MEMO;
        linedoc_load_line(n, &record, &header, &memo, LINEDOC_LOAD_HEADER | LINEDOC_LOAD_MEMO);
        if (n == linedoc_state.current_line) {
            std::memcpy(record.text, work->text, sizeof record.text);
            std::memcpy(record.colour, work->colour, sizeof record.colour);
            if (work->colour_on == 0) {
                std::memset(record.colour, LINEDOC_DEFAULT_ATTR, sizeof record.colour);
            }
        } else {
            MathEditRecord stored{};
            LineHeader unused{};
            linedoc_load_line(n, &stored, &unused, nullptr, LINEDOC_LOAD_TEXT);
            std::memcpy(record.text, stored.text, sizeof record.text);
            std::memcpy(record.colour, stored.colour, sizeof record.colour);
        }
        const int32_t length = mathed_text_length(record.text);
        for (size_t i = 0; i < collected.size() && column + static_cast<int32_t>(i) < length; ++i) {
            record.colour[column + static_cast<int32_t>(i)] = collected[i];
        }
        record.colour_on = 1;
        memo.changed = 1;
        if (linedoc_line_replace(&memo, n, &header, &record) == 0) return false;
        collected.clear();
        column = 0;
        return true;
    };
    bool failed = false;
    for (size_t i = 0; i < string.size() && !failed; ++i) {
        const uint8_t b = string[i];
        if (b == COLOUR_UNDO_END) {
            failed = !write_line();
            break;
        }
        if (b == 0) break;
        if (b == COLOUR_UNDO_LINE_BREAK) {
            failed = !write_line();
            ++n;
            if (i + 1 < string.size() && string[i + 1] == 10) ++i;
            continue;
        }
        collected.push_back(b);
        if (column + static_cast<int32_t>(collected.size()) >= limit) {
            failed = !write_line();
            ++n;
        }
    }
    if (failed) {
        (void)err_raise(CALC_ERR_MEMORY);
        *work = saved;
        return 2;
    }
    LineHeader header{};
    linedoc_load_line(linedoc_state.current_line, work, &header, nullptr, LINEDOC_LOAD_TEXT);
    return 0;
}

int colour_undo_swap() {
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    const uint8_t* one = colour_undo_buffer(COLOUR_UNDO_BUF1, &size1);
    if (one == nullptr) return 1;
    if (colour_undo_buffer(COLOUR_UNDO_BUF2, &size2) == nullptr) {
        // The capture after the colouring failed: nothing to redo.
        (void)mcs_item_delete(FOLDER_APLWORK, name_of(COLOUR_UNDO_BUF1));
        return 1;
    }
    const std::vector<uint8_t> first(one, one + size1);
    const uint8_t* two = colour_undo_buffer(COLOUR_UNDO_BUF2, &size2);
    const std::vector<uint8_t> second(two, two + size2);
    // Work items refuse overwriting: each buffer is made anew with the other's string.
    if (colour_undo_prepare(first.data(), string_length(first), COLOUR_UNDO_TEMP) != 0 ||
        colour_undo_prepare(second.data(), string_length(second), COLOUR_UNDO_BUF1) != 0 ||
        colour_undo_prepare(first.data(), string_length(first), COLOUR_UNDO_BUF2) != 0) {
        (void)mcs_item_delete(FOLDER_APLWORK, name_of(COLOUR_UNDO_TEMP));
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    (void)mcs_item_delete(FOLDER_APLWORK, name_of(COLOUR_UNDO_TEMP));
    return 1;
}
