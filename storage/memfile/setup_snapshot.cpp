// Settings snapshots: the row table, the conversions of its rows, and the packed forms of the
// alpha variables and the setup bytes.
#include "storage/memfile/setup_snapshot.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/mcs_items.h"
#include "storage/memfile/item_byte_order.h"
#include "storage/storage_hooks.h"

namespace {

// Conversions of a row between the state (host order) and the snapshot (big-endian).
enum Conversion : uint8_t {
    // The numbers sit in the low byte of a row word, below the part bits, and are compared as
    // whole values, not as flags.
    CONV_COPY = 1,
    CONV_WORDS16 = 2,
    CONV_WORDS32 = 4,
    // Treated by convert_row just like CONV_WORDS32.
    CONV_WORDS32_B = 5,
    // This kind and CONV_SETUP have packed forms of varying length, so their rows give size 0 and
    // go through functions of their own instead of convert_row.
    CONV_ALPHA = 8,
    CONV_SETUP = 9,
};

// Every part but the user interface's.
constexpr uint16_t PARTS_STATE = 0xDF00;
constexpr uint16_t PARTS_UI = SNAPSHOT_USER_INTERFACE;

constexpr uint32_t VALUE_BYTES = 24;
constexpr uint32_t ALPHA_MASK_BYTES = 4;
constexpr int SETUP_WORDS_ALL = 7;  // 224 bits for the 200 bytes
// 128 bits for the 100 bytes of the older form.
constexpr int SETUP_WORDS_OLDER = 4;
constexpr int SETUP_BYTES_OLDER = 100;
constexpr size_t PLUS_TEXT_LIMIT = 256;

// A row: its size and row word; the block of a user-interface row is bound by its owner.
struct Row {
    uint32_t size;
    // The high byte holds the parts the row belongs to, the low byte its conversion.
    uint16_t word;
    int ui;  // the user-interface row, -1 for the others
};

constexpr uint16_t ui_row(uint8_t conversion) {
    return static_cast<uint16_t>(PARTS_UI | conversion);
}
// Such a row belongs to several parts at once, and one of them in the mask is enough to include
// it.
constexpr uint16_t state_row(uint8_t conversion) {
    return static_cast<uint16_t>(PARTS_STATE | conversion);
}

// The 56 rows in table order.
constexpr std::array<Row, 56> kRows = {{
    {9, ui_row(CONV_COPY), SNAPSHOT_UI_FOLDER_NAME},
    {80, ui_row(CONV_WORDS32), SNAPSHOT_UI_POPUP_RECTS},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_POPUP_LEVEL},
    {1, ui_row(CONV_COPY), SNAPSHOT_UI_FULL_COLOUR},
    {0, state_row(CONV_ALPHA), -1},
    {0, state_row(CONV_SETUP), -1},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_LINEDOC_WORD0},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_LINEDOC_WORD0 + 1},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_LINEDOC_WORD0 + 2},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_LINEDOC_WORD0 + 3},
    {4, ui_row(CONV_WORDS32_B), SNAPSHOT_UI_LINEDOC_WORD0 + 4},
    {4, ui_row(CONV_WORDS32_B), SNAPSHOT_UI_LINEDOC_WORD5},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_TEXT_COLUMN},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_TEXT_ROW},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_TEXT_SHAPE},
    {1, ui_row(CONV_COPY), SNAPSHOT_UI_TEXT_VISIBLE},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_PIXEL_CURSOR_FLAG},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_DISPLAY_WORD0},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_DISPLAY_WORD1},
    {1, ui_row(CONV_COPY), SNAPSHOT_UI_DISPLAY_BYTE},
    {1, ui_row(CONV_COPY), SNAPSHOT_UI_EDITOR_MODE0},
    {1, ui_row(CONV_COPY), SNAPSHOT_UI_EDITOR_MODE1},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_CATALOG_POSITION},
    {136, ui_row(CONV_WORDS32), SNAPSHOT_UI_FKEY_STACK},
    {84, ui_row(CONV_WORDS32), SNAPSHOT_UI_FKEY_BASE},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_FKEY_BASE_COUNT},
    {516, ui_row(CONV_WORDS32_B), SNAPSHOT_UI_FKEY_APP_MENUS},
    {4608, ui_row(CONV_COPY), SNAPSHOT_UI_FKEY_USER_LABELS},
    {1, ui_row(CONV_COPY), SNAPSHOT_UI_FKEY_BAR_FLAG},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_MASK_WORD0},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_MASK_WORD0 + 1},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_MASK_WORD0 + 2},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_MASK_WORD0 + 3},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_MASK_WORD0 + 4},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_MASK_WORD0 + 5},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_MASK_WORD0 + 6},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_MASK_WORD7},
    {1, ui_row(CONV_COPY), SNAPSHOT_UI_MATHED_FIELD0},
    {4, ui_row(CONV_WORDS32_B), SNAPSHOT_UI_MATHED_FIELD0 + 1},
    {2, ui_row(CONV_WORDS16), SNAPSHOT_UI_MATHED_FIELD0 + 2},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_MATHED_FIELD0 + 3},
    {4, ui_row(CONV_WORDS32_B), SNAPSHOT_UI_MATHED_FIELD0 + 4},
    {4, ui_row(CONV_COPY), SNAPSHOT_UI_MATHED_FIELD5},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_PIXEL_X},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_PIXEL_Y},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_APP_BLOCK0},
    {1, ui_row(CONV_COPY), SNAPSHOT_UI_APP_BLOCK0 + 1},
    {1, ui_row(CONV_COPY), SNAPSHOT_UI_APP_BLOCK0 + 2},
    {85, ui_row(CONV_COPY), SNAPSHOT_UI_APP_BLOCK0 + 3},
    {12, ui_row(CONV_COPY), SNAPSHOT_UI_APP_BLOCK0 + 4},
    {60, ui_row(CONV_COPY), SNAPSHOT_UI_APP_BLOCK0 + 5},
    {4, ui_row(CONV_WORDS32), SNAPSHOT_UI_APP_BLOCK6},
    // Reserved: all four written from and read into one word that nothing else uses.
    {4, state_row(CONV_WORDS32), -1},
    {4, state_row(CONV_WORDS32), -1},
    {4, state_row(CONV_WORDS32), -1},
    {4, state_row(CONV_WORDS32), -1},
}};

// An entry is null until memfile_snapshot_bind sets it. An unbound row still takes its place in
// the snapshot: it is saved as zeros and passed over on restore, so the offsets of later rows do
// not depend on what is bound.
std::array<void*, SNAPSHOT_UI_ROWS> ui_blocks{};
uint32_t reserved_word = 0;

// Setup byte n of the settings block.
uint8_t& setup_byte(int n) {
    // A reference, so that setup_restore can assign through it.
    return system_state_byte(n);
}

// 9 gives 12, 85 gives 88, and a multiple of 4 stays as it is.
uint32_t round4(uint32_t n) {
    return (n + 3u) & ~3u;
}

bool takes_part(const Row& row, SnapshotPartMask mask) {
    // The low byte is masked off, or conversion bits could match stray low bits of the mask.
    return (row.word & mask & 0xFF00) != 0;
}

// Serves only rows that go through convert_row. The alpha and setup rows also have ui -1, but
// memfile_snapshot handles them before it comes here.
uint8_t* block_of(const Row& row) {
    if (row.ui >= 0) return static_cast<uint8_t*>(ui_blocks[static_cast<size_t>(row.ui)]);
    return reinterpret_cast<uint8_t*>(&reserved_word);
}

// Copies a row between its block and the snapshot; the words of its conversion reversed.
void convert_row(const Row& row, uint8_t* block, uint8_t* data, int direction) {
    const uint32_t padded = round4(row.size);
    if (direction == SNAPSHOT_SAVE) {
        // Clears the padding as well as the row: the 9-byte row gets three zero bytes behind it.
        // It also gives an unbound row defined contents.
        std::memset(data, 0, padded);
        if (block != nullptr) std::memcpy(data, block, row.size);
    }
    uint8_t* bytes = direction == SNAPSHOT_SAVE ? data : nullptr;
    // Must grow with the table: a row above 4608 bytes would overrun it on restore.
    uint8_t copy[4608];  // the largest row
    if (direction == SNAPSHOT_RESTORE) {
        // Words are reversed in the copy, so the snapshot itself stays unchanged and can be
        // restored again.
        std::memcpy(copy, data, row.size);
        bytes = copy;
    }
    const uint8_t conversion = row.word & 0xFF;
    if (conversion == CONV_WORDS16) memfile_swap16_array(bytes, row.size / 2);
    if (conversion == CONV_WORDS32 || conversion == CONV_WORDS32_B) {
        memfile_swap32_array(bytes, row.size / 4);
    }
    // Only the row's own bytes go back; the padding is not copied, as the bound block need not
    // have room for it.
    if (direction == SNAPSHOT_RESTORE && block != nullptr) std::memcpy(block, copy, row.size);
}

// Looks at the first two bytes only. A value with both zero counts as empty, is left out of the
// snapshot and comes back as all zeros.
bool alpha_in_use(const CalcValue& v) {
    return v.bytes[0] != 0 || v.bytes[1] != 0;
}

// Uses the same test as alpha_save, so that memfile_snapshot_size agrees with what is written.
uint32_t alpha_slots_in_use() {
    uint32_t used = 0;
    for (int slot = 0; slot < MCS_ALPHA_SLOTS; ++slot) {
        if (alpha_in_use(mcs_alpha_slot_value(slot))) ++used;
    }
    return used;
}

void put_be32(uint8_t* p, uint32_t v) {
    // Fills from the last byte upwards, which gives the same bytes on a host of either byte order.
    for (int i = 3; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

uint32_t get_be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The alpha part: a big-endian mask in which bit 29 - s marks slot s in use, then the slots in
// use, each converted as a complex value.
uint32_t alpha_save(uint8_t* data) {
    uint32_t mask = 0;
    uint32_t at = ALPHA_MASK_BYTES;
    for (int slot = 0; slot < MCS_ALPHA_SLOTS; ++slot) {
        CalcValue v = mcs_alpha_slot_value(slot);
        const bool used = alpha_in_use(v);
        // The shift follows the marking, so the last slot ends at bit 1 and bit 0 stays clear.
        // With only slots 0 and 2 in use the mask is 0x28000000, and the part takes 4 + 2 * 24 =
        // 52 bytes.
        mask = (mask | (used ? 1u : 0u)) << 1;
        if (!used) continue;
        // Works on the local copy; the variable itself keeps its memory order.
        memfile_complex_swap(v);
        std::memcpy(data + at, v.bytes, VALUE_BYTES);
        at += VALUE_BYTES;
    }
    // The mask is complete only after the last slot, so its four bytes were left free at the
    // start.
    put_be32(data, mask);
    return at;
}

uint32_t alpha_restore(const uint8_t* data) {
    const uint32_t mask = get_be32(data);
    uint32_t at = ALPHA_MASK_BYTES;
    for (int slot = 0; slot < MCS_ALPHA_SLOTS; ++slot) {
        CalcValue v{};
        // The bit alpha_save gave the slot: slot 0 is at bit 29, slot 28 at bit 1.
        if ((mask >> (MCS_ALPHA_SLOTS - slot)) & 1u) {
            std::memcpy(v.bytes, data + at, VALUE_BYTES);
            memfile_complex_swap(v);
            at += VALUE_BYTES;
        }
        // Runs for unmarked slots too, with a zero value, so variables set since the snapshot are
        // cleared.
        mcs_alpha_slot_set(slot, v);
    }
    return at;
}

// Must be given the same all_setup as setup_words, and a restore the same one as its save: the
// form is not recorded in the data.
int setup_count(int all_setup) {
    return all_setup != 0 ? SETUP_BYTE_COUNT : SETUP_BYTES_OLDER;
}

int setup_words(int all_setup) {
    return all_setup != 0 ? SETUP_WORDS_ALL : SETUP_WORDS_OLDER;
}

// The setup part: a bitmap of big-endian words, the most significant bit first, set for each
// non-zero byte; then those bytes; padded to a multiple of 4.
uint32_t setup_save(uint8_t* data, int all_setup) {
    const int words = setup_words(all_setup);
    const uint32_t bitmap = 4u * static_cast<uint32_t>(words);
    std::memset(data, 0, bitmap);
    uint32_t at = bitmap;
    for (int n = 0; n < setup_count(all_setup); ++n) {
        const uint8_t b = setup_byte(n);
        if (b == 0) continue;
        // Byte 10 sets 0x20 in the bitmap's second byte. Marking byte by byte from the top bit
        // gives the big-endian words directly, without a swap.
        data[n / 8] |= static_cast<uint8_t>(0x80 >> (n % 8));
        data[at++] = b;
    }
    // With all 200 bytes covered and 5 of them non-zero, the data ends at 28 + 5 = 33 and the part
    // at 36.
    const uint32_t end = round4(at);
    std::fill(data + at, data + end, 0);
    return end;
}

uint32_t setup_restore(const uint8_t* data, int all_setup) {
    // The older form covers bytes 0 to 99 only; the reset gives the others their defaults. It must
    // come first, or it would wipe out the bytes restored below.
    if (all_setup == 0) memfile_setup_defaults();
    uint32_t at = 4u * static_cast<uint32_t>(setup_words(all_setup));
    for (int n = 0; n < setup_count(all_setup); ++n) {
        const bool set = (data[n / 8] & (0x80 >> (n % 8))) != 0;
        // An unmarked byte is set to 0 and takes nothing from the data, so each marked one is read
        // from the place setup_save gave it.
        setup_byte(n) = set ? data[at++] : 0;
    }
    return round4(at);
}

uint32_t setup_nonzero() {
    uint32_t count = 0;
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) count += setup_byte(n) != 0 ? 1 : 0;
    return count;
}

}  // namespace

// Keeps only the pointer: the block must stay in place as long as snapshots are made and hold at
// least the row's size. A row number out of range is ignored.
void memfile_snapshot_bind(int row, void* state) {
    if (row >= 0 && row < SNAPSHOT_UI_ROWS) ui_blocks[static_cast<size_t>(row)] = state;
}

uint32_t memfile_snapshot_row_size(int ui_row_number) {
    for (const Row& row : kRows) {
        // The second test keeps a request for -1 from matching the state rows. The size is given
        // without padding.
        if (row.ui == ui_row_number && row.ui >= 0) return row.size;
    }
    return 0;
}

// Besides the setup bytes this deletes a stored text item, so restoring the older setup form,
// which calls it, does the same.
void memfile_setup_defaults() {
    system_state_reset();
    (void)mcs_delete_by_kind(MCS_KIND_TEXT, "BACKGROU");
}

// The size for the state as it is now: it grows when another variable or setup byte becomes
// non-zero, so it holds only for a save made before such a change. Three variables in use count 4
// + 3 * 24 = 76 bytes.
uint32_t memfile_snapshot_size(SnapshotPartMask mask) {
    uint32_t total = 0;
    for (const Row& row : kRows) {
        if (!takes_part(row, mask)) continue;
        switch (row.word & 0xFF) {
            case CONV_ALPHA:
                total += ALPHA_MASK_BYTES + VALUE_BYTES * alpha_slots_in_use();
                break;
            case CONV_SETUP:
                // Measured for the form with all 200 bytes; the older form has a shorter bitmap
                // and fewer bytes, so it fits as well.
                total += round4(4u * SETUP_WORDS_ALL + setup_nonzero());
                break;
            default:
                total += round4(row.size);
                break;
        }
    }
    return total;
}

// The upper bound for a mask, whatever the state holds. The state rows alone need 700 for the
// variables, 228 for the setup and 16 for the reserved words, 944 bytes together.
uint32_t memfile_snapshot_reserve(SnapshotPartMask mask) {
    uint32_t total = 0;
    for (const Row& row : kRows) {
        if (!takes_part(row, mask)) continue;
        switch (row.word & 0xFF) {
            // The mask and the bitmap come on top of the 696 alpha and 200 setup bytes they
            // cover: a snapshot with every variable in use must fit what is reserved.
            case CONV_ALPHA:
                total += ALPHA_MASK_BYTES + VALUE_BYTES * MCS_ALPHA_SLOTS;
                break;
            case CONV_SETUP:
                total += 4u * SETUP_WORDS_ALL + SETUP_BYTE_COUNT;
                break;
            default:
                total += round4(row.size);
                break;
        }
    }
    return total;
}

// Rows follow each other in table order without any marks between them, so a restore finds its
// data only with the mask and all_setup of the save. The buffer's size is not checked; the caller
// takes it from memfile_snapshot_size or memfile_snapshot_reserve. The answer is the number of
// bytes written or read.
uint32_t memfile_snapshot(SnapshotPartMask mask, uint8_t* buffer, int direction, int all_setup,
                          void (*keep_screen)()) {
    uint32_t at = 0;
    for (const Row& row : kRows) {
        if (!takes_part(row, mask)) continue;
        switch (row.word & 0xFF) {
            case CONV_ALPHA:
                at += direction == SNAPSHOT_SAVE ? alpha_save(buffer + at)
                                                 : alpha_restore(buffer + at);
                break;
            case CONV_SETUP:
                at += direction == SNAPSHOT_SAVE ? setup_save(buffer + at, all_setup)
                                                 : setup_restore(buffer + at, all_setup);
                break;
            default:
                convert_row(row, block_of(row), buffer + at, direction);
                at += round4(row.size);
                break;
        }
    }
    // Comes after the last row and only for a save that includes the user interface; a restore
    // does not call it.
    if (direction == SNAPSHOT_SAVE && (mask & SNAPSHOT_USER_INTERFACE) != 0 &&
        keep_screen != nullptr) {
        keep_screen();
    }
    return at;
}

void memfile_plus_to_calc(uint8_t* text) {
    for (size_t i = 0; i < PLUS_TEXT_LIMIT && text[i] != 0; ++i) {
        // A lead byte and the byte after it are one character, so the second is skipped: a '+'
        // value there is not a plus sign.
        if (str_is_lead_byte(text[i]) != 0) {
            ++i;
            // The text or the limit ends in the middle of a pair; stopping here keeps the loop
            // from stepping over the end byte.
            if (i >= PLUS_TEXT_LIMIT || text[i] == 0) return;
            continue;
        }
        if (text[i] == '+') text[i] = CALC_PLUS;
    }
}
