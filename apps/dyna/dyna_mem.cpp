// The stored animation D_MEM (see dyna_mem.h).
#include "apps/dyna/dyna_mem.h"

#include <cstring>

#include "base/system_state.h"
#include "engines/graph/screen/dyna_frames.h"
#include "number/number_forms.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/background_link.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/graph_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "value/alpha_read.h"

namespace {

constexpr const char* kItem = "D_MEM";
constexpr const char* kFramesItem = "D_MEMG";

// Offsets of the record.
constexpr uint32_t kSetupAt = 0;
constexpr uint32_t kCountAt = 14;
constexpr uint32_t kCondAt = 16;
constexpr uint32_t kAlphaAt = 60;
constexpr uint32_t kRAt = 684;
constexpr uint32_t kThetaAt = 708;
constexpr uint32_t kVwinAt = 732;
constexpr uint32_t kColoursAt = 864;
constexpr uint32_t kHeadersAt = DYNA_MEM_FIXED_BYTES;
constexpr uint32_t kHeaderBytes = 4;
constexpr uint32_t kValueBytes = 24;
constexpr uint16_t kFunctions = GFUNC_COUNT;
constexpr uint32_t kSetupBytes = 12;
// Room a new item takes beside its bytes (its directory entry).
constexpr uint32_t kNewItemRoom = 40;
// What each function needs beside its text when RECALL re-creates it.
constexpr uint32_t kRecallPerFunction = 20;
constexpr uint32_t kLinkUnits = DYNA_MEM_LINK_BYTES / 2;
constexpr uint32_t kItemAlign = 4;

// The largest record: every text 255 bytes long with its 0.
constexpr uint32_t kMaxBytes =
    DYNA_MEM_TEXTS_AT + GFUNC_COUNT * GFUNC_TEXT_MAX + DYNA_MEM_LINK_BYTES;

// The setup items kept, in the record's order.
constexpr uint8_t SystemState::*kSetup[kSetupBytes] = {
    &SystemState::dyna_type,  &SystemState::draw_type,
    &SystemState::func_label, &SystemState::background_picture,
    &SystemState::angle_unit, &SystemState::complex_mode,
    &SystemState::grid,       &SystemState::axes,
    &SystemState::label,      &SystemState::func_type,
    &SystemState::dyna_locus, &SystemState::fast_dyna,
};

// The value codes of the variables after A..Z.
constexpr uint8_t kCodeR = ALPHA_CODE_R;
constexpr uint8_t kCodeTheta = ALPHA_CODE_THETA;

uint32_t text_length(int n) {
    uint8_t text[GFUNC_TEXT_MAX + 1] = {};
    if (gfunc_expr_copy(n, text) != 0) return 0;
    return static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text)));
}

uint32_t item_size(const char* name) {
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_DYNA, name, size) == MCS_OK ? size : 0;
}

bool item_exists(const char* name) {
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_DYNA, name, size) == MCS_OK;
}

void put_value(uint8_t* record, uint32_t at, uint8_t code) {
    CalcValue v{};
    if (item_alpha_get(code, v) != MCS_OK) v = CalcValue{};
    std::memcpy(record + at, v.bytes, kValueBytes);
}

void take_value(const uint8_t* record, uint32_t at, uint8_t code) {
    CalcValue v{};
    std::memcpy(v.bytes, record + at, kValueBytes);
    BcdNumber first{};
    std::memcpy(first.bytes, v.bytes, sizeof first.bytes);
    if (number_is_error(first)) return;
    (void)item_alpha_set(v, code);
}

// Fills the record of size bytes from the state as it stands; 0, or 50 when no V-Window can
// be had.
int fill_record(uint8_t* record, uint32_t size, const DynaCond& cond) {
    for (uint32_t i = 0; i < kSetupBytes; ++i) record[kSetupAt + i] = system_state.*kSetup[i];
    std::memcpy(record + kCountAt, &kFunctions, sizeof kFunctions);
    std::memcpy(record + kCondAt, &cond, sizeof cond);
    for (int i = 0; i < DYNA_LETTERS; ++i) {
        put_value(record, kAlphaAt + kValueBytes * i, static_cast<uint8_t>('A' + i));
    }
    put_value(record, kRAt, kCodeR);
    put_value(record, kThetaAt, kCodeTheta);
    VWindow vwin{};
    if (graph_vwin_read(vwin) != 0) {
        graph_prevwin_delete();
        if (graph_vwin_reset(1) != 0 || graph_vwin_read(vwin) != 0) return DYNA_MEM_NO_ROOM;
    }
    std::memcpy(record + kVwinAt, &vwin, sizeof vwin);
    uint32_t at = DYNA_MEM_TEXTS_AT;
    for (int n = 1; n <= GFUNC_COUNT; ++n) {
        record[kColoursAt + n - 1] = graph_func_colour(n);
        (void)gfunc_header_read(n, record + kHeadersAt + kHeaderBytes * (n - 1));
        uint8_t text[GFUNC_TEXT_MAX + 1] = {};
        if (gfunc_expr_copy(n, text) != 0) text[0] = 0;
        const uint32_t length = static_cast<uint32_t>(std::strlen(reinterpret_cast<char*>(text)));
        std::memcpy(record + at, text, length + 1);
        at += length + 1;
    }
    uint16_t link[ITEM_BACKGROUND_PATH_MAX + 1] = {};
    const uint32_t units = item_background_read(link);
    if (units > 0) std::memcpy(record + size - DYNA_MEM_LINK_BYTES, link, 2 * units);
    return 0;
}

}  // namespace

uint32_t dyna_mem_size() {
    uint32_t size = DYNA_MEM_FIXED_BYTES + DYNA_MEM_LINK_BYTES;
    for (int n = 1; n <= GFUNC_COUNT; ++n) size += text_length(n) + kHeaderBytes + 1;
    return size;
}

int dyna_store(const uint8_t* store, const DynaCond& cond) {
    const uint32_t needed = dyna_mem_size();
    const uint32_t room = mcs_free_room();
    if (item_exists(kItem)) {
        if (item_size(kItem) + item_size(kFramesItem) + room < needed) return DYNA_MEM_NO_ROOM;
    } else if (room < needed + kNewItemRoom) {
        return DYNA_MEM_NO_ROOM;
    }
    // Main memory keeps items in whole words: the link goes to the end of the item as made, where
    // RECALL looks for it, with the padding between the texts and the link.
    const uint32_t size = (needed + kItemAlign - 1) / kItemAlign * kItemAlign;
    static uint8_t record[kMaxBytes + kItemAlign];
    std::memset(record, 0, sizeof record);
    // The record is made whole before the stored one goes (making it may store a V-Window).
    const int filled = fill_record(record, size, cond);
    if (filled != 0) return filled;
    if (store != nullptr) (void)mcs_delete_in_folder(FOLDER_DYNA, kFramesItem);
    (void)mcs_folder_create(FOLDER_DYNA, nullptr);
    // The old memory stays when the new one does not fit in its place.
    const uint8_t replaced = mcs_replace_in_folder(FOLDER_DYNA, kItem, size, record);
    return replaced == MCS_ERR_NO_ROOM_CREATE ? DYNA_MEM_NO_ROOM : replaced;
}

int dyna_recall(DynaCond& cond) {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_DYNA, kItem, size) != MCS_OK) return DYNA_MEM_MISSING;
    static uint8_t record[kMaxBytes + kItemAlign];
    std::memset(record, 0, sizeof record);
    // A record from outside may be of any size: only the part that can be meant is read, and
    // every offset below stays inside what was read.
    const uint32_t length = size < sizeof record ? size : static_cast<uint32_t>(sizeof record);
    if (length < DYNA_MEM_TEXTS_AT + DYNA_MEM_LINK_BYTES) return CALC_ERR_DATA;
    const uint8_t read = mcs_read_current(1, length, record);
    if (read != MCS_OK) return read;
    uint16_t count = 0;
    std::memcpy(&count, record + kCountAt, sizeof count);
    const int functions = count < kFunctions ? count : kFunctions;
    dyna_frame_store = nullptr;
    uint32_t room = mcs_free_room();
    for (int n = 1; n <= functions; ++n) {
        if (gfunc_item_ptr(n) != nullptr) room += gfunc_item_size(n) + kRecallPerFunction;
    }
    if (room < static_cast<uint32_t>(functions) * kRecallPerFunction + DYNA_MEM_LINK_BYTES)
        return DYNA_MEM_NO_ROOM;
    for (uint32_t i = 0; i < kSetupBytes; ++i) system_state.*kSetup[i] = record[kSetupAt + i];
    std::memcpy(&cond, record + kCondAt, sizeof cond);
    for (int i = 0; i < DYNA_LETTERS; ++i) {
        take_value(record, kAlphaAt + kValueBytes * i, static_cast<uint8_t>('A' + i));
    }
    take_value(record, kRAt, kCodeR);
    take_value(record, kThetaAt, kCodeTheta);
    VWindow vwin{};
    std::memcpy(&vwin, record + kVwinAt, sizeof vwin);
    if (graph_vwin_write(vwin) != 0) return CALC_ERR_MEMORY;
    for (int n = 1; n <= GFUNC_COUNT; ++n) {
        const int code = graph_func_colour_write(n, record[kColoursAt + n - 1]);
        if (code != 0) return code;
    }
    for (int n = 1; n <= GFUNC_COUNT; ++n) {
        graph_work_reset();
        graph_table_delete();
        graph_work_reset();
        gfunc_delete(n);
    }
    const uint32_t texts_end = length - DYNA_MEM_LINK_BYTES;
    uint32_t at = DYNA_MEM_TEXTS_AT;
    for (int n = 1; n <= functions && at < texts_end; ++n) {
        uint8_t text[GFUNC_TEXT_MAX + 1] = {};
        uint32_t k = 0;
        // At most 256 bytes with the 0, as a function item takes.
        while (at + k < texts_end && k < GFUNC_TEXT_MAX - 1 && record[at + k] != 0) {
            text[k] = record[at + k];
            ++k;
        }
        // A text longer than a function takes is cut; the next one starts behind this one's 0.
        uint32_t end = at + k;
        while (end < texts_end && record[end] != 0) ++end;
        at = end + 1;
        if (text[0] == 0) continue;
        const int restored =
            gfunc_item_restore(text, n, record + kHeadersAt + kHeaderBytes * (n - 1));
        if (restored != 0) return restored;
    }
    uint16_t link[kLinkUnits + 1] = {};
    std::memcpy(link, record + length - DYNA_MEM_LINK_BYTES, DYNA_MEM_LINK_BYTES);
    if (link[0] != 0) {
        uint32_t units = 0;
        while (units < kLinkUnits && link[units] != 0 && link[units] != 0xFFFF) ++units;
        link[units] = 0;
        if (units >= 1 && units < kLinkUnits) (void)item_background_write(link);
    }
    return 0;
}
