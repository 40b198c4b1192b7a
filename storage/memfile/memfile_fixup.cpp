// Fix-ups of items from older memory files and the regional texts (see memfile_fixup.h).
#include "storage/memfile/memfile_fixup.h"

#include <cstdio>
#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/files/be_bytes.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_older.h"

namespace {

// Brings items read from older memory files up to this model's layout, working directly on their
// bytes in main memory. The colours step changes bytes in place and leaves sizes alone, while the
// item step may also insert bytes through mcs_insert_in_folder. For a graph memory the colours
// step has to run first, because its offsets are those from before the 20-byte colour table is
// inserted. Program texts go through text_walk twice, once to check and measure and once to
// rewrite.
constexpr uint16_t OLD_FUNCTION_TYPE = 0x0209;
constexpr uint16_t NEW_FUNCTION_TYPE = 0x0208;
constexpr uint8_t DEFAULT_COLOURS[20] = {1, 4, 2, 5, 0, 1, 4, 2, 5, 0,
                                         1, 4, 2, 5, 0, 1, 4, 2, 5, 0};
constexpr uint32_t EXTENSION = 532;
constexpr uint32_t VWIN_RECORD = 132;
constexpr uint16_t TEXT_TOKEN = 0xF7A5;
constexpr uint8_t MULTIPLY = 0xA9;
constexpr uint32_t PROGRAM_HEAD = 10;

bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

bool starts(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The item's bytes and size; null when it is not there.
uint8_t* item_data(const char* folder, const char* item, uint32_t& size) {
    uint32_t data = 0;
    if (mcs_item_find(folder, item, &size, nullptr, nullptr, &data) != 0) return nullptr;
    return mcs_at(data);
}

// A word with another value stays, so a second run changes nothing.
void fix_type(uint8_t* word) {
    if (be_get16(word) == OLD_FUNCTION_TYPE) be_put16(word, NEW_FUNCTION_TYPE);
}

// The 20 type words stand 4 bytes apart. An entry is changed when both its bytes lie inside the
// item: from 284, entry 19 is at 360 and needs a size of at least 362.
void fix_entries(uint8_t* data, uint32_t size, uint32_t first) {
    for (uint32_t n = 0; n < 20; ++n) {
        if (first + 4 * n + 2 <= size) fix_type(data + first + 4 * n);
    }
}

bool inserted(const char* folder, const char* item, uint32_t offset, uint32_t length,
              const void* source) {
    return mcs_insert_in_folder(source, offset, folder, item, length) <= MCS_WRITE_GREW;
}

// Inserts the colour table at offset and the extension at the end.
bool extend(const char* folder, const char* item, uint32_t offset, uint32_t size) {
    static const uint8_t zeros[EXTENSION] = {};
    // The second offset counts the 20 bytes the first insertion has just added: an item of 400
    // bytes gets its extension at 420.
    return inserted(folder, item, offset, sizeof DEFAULT_COLOURS, DEFAULT_COLOURS) &&
           inserted(folder, item, size + sizeof DEFAULT_COLOURS, EXTENSION, zeros);
}

// ---- Text commands ----------------------------------------------------------------------------

enum TextState { ORDINARY = 1, FIRST_ARGUMENT = 2, SECOND_ARGUMENT = 3, COMMENT = 4 };

// One walk over the program's text. With rewrite set, the insertions are made as the walk goes.
// → 1 done; 0 refused (a Text command whose statement ends inside its arguments, or a failed
// insertion); room and met receive what the check needs.
int text_walk(const char* folder, const char* item, bool rewrite, uint32_t& room, bool& met) {
    room = 0;
    met = false;
    int state = ORDINARY;
    uint32_t depth = 0;
    bool line_start = true;
    uint32_t size = 0;
    for (uint32_t i = PROGRAM_HEAD;;) {
        // Looked up afresh on each turn, because an insertion changes the item's size and may move
        // its bytes.
        const uint8_t* text = item_data(folder, item, size);
        if (text == nullptr || i >= size || text[i] == 0) break;
        const uint8_t b = text[i];
        if (str_is_lead_byte(b) != 0 && i + 1 < size) {
            const auto token = static_cast<uint16_t>(b << 8 | text[i + 1]);
            // Both bytes are passed together, so a second byte equal to a comma, parenthesis or
            // statement end is not taken for one.
            i += 2;
            line_start = false;
            if (token == TEXT_TOKEN && state == ORDINARY) {
                state = FIRST_ARGUMENT;
                depth = 0;
                met = true;
                if (rewrite) {
                    if (!inserted(folder, item, i, 1, "(")) return 0;
                    // Steps over the new parenthesis, so that it is not counted in depth.
                    ++i;
                }
            }
            continue;
        }
        if (b == 0x0C || b == 0x0D || b == ':') {
            // Two commas must come before the statement ends; without them there is no place at
            // which to close an argument.
            if (state == FIRST_ARGUMENT || state == SECOND_ARGUMENT) return 0;
            state = ORDINARY;
            line_start = b == 0x0D;
            ++i;
            continue;
        }
        if (b == '\'' && line_start) state = COMMENT;
        line_start = false;
        if (state == FIRST_ARGUMENT || state == SECOND_ARGUMENT) {
            if (b == '(') ++depth;
            if (b == ')' && depth > 0) --depth;
            if (b == ',') {
                // An argument costs depth + 1 closing parentheses, the multiply sign, the 3 and
                // its own opening parenthesis, thus depth + 4. Text 1,2, has no parenthesis open,
                // needs 4 + 4 = 8 bytes and becomes Text (1)×3,(2)×3, in the rewrite.
                room += depth + 4;
                if (rewrite) {
                    uint8_t close[264];
                    const uint32_t n = depth + 1 + 2;
                    if (n > sizeof close) return 0;
                    std::memset(close, ')', depth + 1);
                    close[depth + 1] = MULTIPLY;
                    close[depth + 2] = '3';
                    if (!inserted(folder, item, i, n, close)) return 0;
                    i += n;  // now at the comma
                    if (state == FIRST_ARGUMENT) {
                        if (!inserted(folder, item, i + 1, 1, "(")) return 0;
                        // This step and the one at the end of the loop pass the comma and the new
                        // parenthesis together.
                        ++i;
                    }
                }
                // After the second comma the walk is back in ordinary text, so what follows in the
                // command is left as it is.
                state = state == FIRST_ARGUMENT ? SECOND_ARGUMENT : ORDINARY;
                depth = 0;
            }
        }
        ++i;
    }
    return state == FIRST_ARGUMENT || state == SECOND_ARGUMENT ? 0 : 1;
}

}  // namespace

int memfile_fixup_colours(uint8_t kind, const char* folder, const char* item) {
    uint32_t size = 0;
    uint8_t* data = item_data(folder, item, size);
    if (data == nullptr) return 0;
    if (kind == MCS_KIND_GRAPH_FUNC && size >= 2) {
        fix_type(data);
    } else if (kind == MCS_KIND_IN_FOLDER && is(folder, FOLDER_GRAPH) && starts(item, "GMEM")) {
        if (size >= 17) {
            // Byte 15 has to move up before its old place takes the setup default.
            data[16] = data[15];
            data[15] = system_state_setup_default(SETUP_ITEM(ineq_fill));
        }
        // Byte 3 zero means two window records, so the entries start at 20 + 2 × 132 = 284;
        // otherwise there is one and they start at 20 + 132 = 152.
        if (size >= 4) fix_entries(data, size, data[3] == 0 ? 284 : 152);
    } else if (kind == MCS_KIND_IN_FOLDER && is(folder, FOLDER_DYNA) && is(item, "D_MEM")) {
        fix_entries(data, size, 864);
    } else if (kind == MCS_KIND_LIST && is(item, "STATV0") && size >= 4) {
        be_put16(data + 2, 0);
    }
    return 1;
}

int memfile_fixup_item(const char* folder, const char* item, uint8_t kind) {
    uint32_t size = 0;
    uint8_t* data = item_data(folder, item, size);
    if (data == nullptr) return 1;
    if (kind == MCS_KIND_IN_FOLDER && is(folder, FOLDER_GRAPH) && starts(item, "GMEM")) {
        if (size < 4) return 1;
        const bool two_windows = data[3] == 0;
        const uint32_t table = two_windows ? 284 : 152;
        if (size < table) return 1;
        // The window records are recomputed before extend inserts anything, while data still
        // points at the item.
        memfile_vwin_dots(data + 20, 1);
        if (two_windows) memfile_vwin_dots(data + 152, 1);
        return extend(folder, item, table, size) ? 1 : 0;
    }
    if (kind == MCS_KIND_IN_FOLDER && is(folder, FOLDER_DYNA) && is(item, "D_MEM")) {
        if (size < 864) return 1;
        memfile_vwin_dots(data + 732, 1);
        return extend(folder, item, 864, size) ? 1 : 0;
    }
    if (kind == MCS_KIND_IN_FOLDER && is(folder, FOLDER_STAT) && is(item, "G_CNDEX")) {
        constexpr uint8_t NEWER[14] = {0x00, 0x01, 0x00, 0x14, 0x41, 0x03, 0x10,
                                       0x01, 0x40, 0x01, 0x20, 0x01, 0x10, 0x01};
        // At most five records of 84 bytes, from 24 to 444; a record that does not fit whole is
        // left alone.
        for (uint32_t base = 24; base + 84 <= size && base < 24 + 5 * 84; base += 84) {
            std::memcpy(data + base + 16, NEWER, sizeof NEWER);
            data[base + 30] &= 0xF0;
        }
        return 1;
    }
    if (kind == MCS_KIND_PROGRAM && is(folder, "system")) return memfile_fixup_tokens(folder, item);
    if (kind == MCS_KIND_LIST && is(folder, "main") &&
        (is(item, "VWIN") || is(item, "VWINR") || starts(item, "VMEM")) && size >= VWIN_RECORD) {
        memfile_vwin_dots(data, 1);
    }
    return 1;
}

int memfile_fixup_tokens(const char* folder, const char* item) {
    uint32_t room = 0;
    bool met = false;
    // The first walk writes nothing, so a missing comma or too little room is found while the
    // program is still unchanged.
    if (text_walk(folder, item, false, room, met) == 0) return 0;
    if (!met) return 1;
    if (mcs_free_room() < room) return 0;
    return text_walk(folder, item, true, room, met);
}

uint16_t memfile_region_format_word() {
    switch (model_region.load()) {
        case MODEL_NORTH_AMERICA:
            return 0x3202;
        case MODEL_FRANCE:
            return 0x2202;
        case MODEL_CHINA:
            return 0x4202;
        default:
            return 0x0202;
    }
}

const char* memfile_region_code_text() {
    static char text[5];
    memfile_hex4(memfile_region_format_word(), text);
    text[4] = 0;
    return text;
}

void memfile_hex4(uint16_t value, char* buffer) {
    constexpr char DIGITS[] = "0123456789ABCDEF";
    // The shift goes 12, 8, 4, 0, so 0x3202 gives 3, 2, 0, 2.
    for (int i = 0; i < 4; ++i) buffer[i] = DIGITS[value >> (12 - 4 * i) & 0xF];
}
