// Packing into main memory itself: the state of the open strip, kept inside the document
// "FOLV1" behind the strip's data word, and the state parked in "EDIT_PAC" while the notebook
// application edits (see nbpack.h). The block is collected before the carried folders are
// cleared and is checked whole before anything is unpacked.
#include <cstring>
#include <vector>

#include "storage/app_folders.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/memfile/setup_snapshot.h"
#include "storage/notebook/nbpack.h"
#include "storage/notebook/nbpack_document.h"
#include "storage/notebook/nbpack_folders.h"
#include "storage/notebook/nbpack_modes.h"

namespace {

constexpr const char* EDIT_ITEM = "EDIT_PAC";
constexpr const char* DUMMY_ITEM = "PACKDUMY";
constexpr uint8_t PACK_TYPE = 0xCE;
constexpr uint32_t DUMMY_BASE = 1712;
constexpr uint32_t STRIP_MARGIN = 256;
constexpr uint32_t EDIT_MARGIN = 1988;

// The open strip of the strip-mode call that runs (nbpack_store_strip, nbpack_restore_strip);
// null outside one.
const NbpackStrip* strip_of_call = nullptr;

// The data word's offset of the open strip; -1 without a record or a strip.
int32_t strip_data() {
    if (strip_of_call == nullptr || strip_of_call->strip_data_offset == nullptr) return -1;
    return strip_of_call->strip_data_offset();
}

void shift_lines(int32_t delta) {
    if (strip_of_call != nullptr && strip_of_call->offsets_shift != nullptr) {
        strip_of_call->offsets_shift(delta);
    }
}

bool document_exists() {
    return mcs_item_find(FOLDER_FOLV, NBPACK_DOCUMENT_ITEM, nullptr, nullptr, nullptr, nullptr) ==
           0;
}

// Reads n bytes of an item of "@FOLV" at offset into out.
bool read_folv(const char* item, uint32_t offset, uint32_t n, std::vector<uint8_t>& out) {
    if (n > MCS_AREA_SIZE) return false;
    out.assign(n, 0);
    return n == 0 || mcs_notebook_read_bytes(item, offset, n, out.data()) == 0;
}

// Puts the packed block in its place once the carried folders are cleared. → 0, or
// NBPACK_FAILED.
int place_block(NbpackMode mode, int32_t data, const std::vector<uint8_t>& block) {
    const auto size = static_cast<uint32_t>(block.size());
    if (mode == NBPACK_MODE_STRIP) {
        const auto at = static_cast<uint32_t>(data) + 4;
        if (mcs_item_insert_bytes(FOLDER_FOLV, NBPACK_DOCUMENT_ITEM, at, size, block.data()) != 0) {
            return NBPACK_FAILED;
        }
        shift_lines(static_cast<int32_t>(size));
        return NBPACK_OK;
    }
    if (mcs_item_write(FOLDER_FOLV, EDIT_ITEM, PACK_TYPE, size, block.data()) != 0) {
        return NBPACK_FAILED;
    }
    return nbpack_reserve_dummy() == 0 ? NBPACK_OK : NBPACK_FAILED;
}

// The room check before packing: free room must exceed the estimate less the bytes the cleared
// folders give back, plus the mode's margin.
int room_check(NbpackMode mode, uint32_t estimate) {
    const uint64_t present = nbpack_list_bytes(mode);
    const uint64_t free_room = mcs_free_room();
    if (mode == NBPACK_MODE_STRIP) {
        return free_room + present > uint64_t{estimate} + STRIP_MARGIN ? NBPACK_OK : NBPACK_FAILED;
    }
    const uint64_t need =
        uint64_t{memfile_snapshot_reserve(SNAPSHOT_STRIP)} + estimate + EDIT_MARGIN;
    return free_room + present > need ? NBPACK_OK : NBPACK_NO_ROOM;
}

// A strip never packed before: default settings, alpha variables cleared, the word marked.
int first_unpacking(int32_t data) {
    memfile_setup_defaults();
    nbpack_clear_alpha();
    const uint32_t mark = NBPACK_STRIP_UNPACKED;
    const int written = mcs_item_overwrite_bytes(FOLDER_FOLV, NBPACK_DOCUMENT_ITEM,
                                                 static_cast<uint32_t>(data), sizeof mark, &mark);
    return written == 0 ? NBPACK_OK : NBPACK_FAILED;
}

}  // namespace

int nbpack_store_strip(const NbpackStrip& strip) {
    strip_of_call = &strip;
    const int result = nbpack_store(nullptr, NBPACK_MODE_STRIP, nullptr, 0);
    strip_of_call = nullptr;
    return result;
}

int nbpack_restore_strip(const NbpackStrip& strip) {
    strip_of_call = &strip;
    const int result = nbpack_restore(nullptr, NBPACK_MODE_STRIP, 0);
    strip_of_call = nullptr;
    return result;
}

int nbpack_reserve_dummy() {
    const uint32_t size = DUMMY_BASE + memfile_snapshot_reserve(SNAPSHOT_STRIP);
    const std::vector<uint8_t> zeros(size, 0);
    const int written = mcs_item_write(FOLDER_FOLV, DUMMY_ITEM, PACK_TYPE, size, zeros.data());
    return written == 0 ? 0 : NBPACK_NO_ROOM;
}

int32_t nbpack_item_save(NbpackMode mode, int size_only) {
    const bool moved = item_simul_result_backup(1) == 0;
    const uint32_t estimate = nbpack_estimate(mode);
    int32_t result = NBPACK_OK;
    int32_t data = -1;
    if (size_only != 0) {
        result = static_cast<int32_t>(estimate);
    } else if (estimate + STRIP_MARGIN > NBPACK_PAGE_LIMIT) {
        // The folders are collected in the strip host's work page: a state larger than the page
        // is refused before anything changes.
        result = NBPACK_NO_ROOM;
    } else if (mode == NBPACK_MODE_STRIP) {
        (void)mcs_item_delete(FOLDER_FOLV, DUMMY_ITEM);
        data = strip_data();
        if (!document_exists() || data < 0) result = NBPACK_FAILED;
    } else {
        (void)mcs_item_delete(FOLDER_FOLV, EDIT_ITEM);
    }
    if (size_only == 0 && result == NBPACK_OK) result = room_check(mode, estimate);
    std::vector<uint8_t> block;
    NbpackFolderName list[NBPACK_MAX_FOLDERS];
    const int count = nbpack_folder_list(mode, list);
    if (size_only == 0 && result == NBPACK_OK) {
        nbpack_block_begin(mode, NBPACK_VERSION, block);
        result = nbpack_collect(list, count, block);
        nbpack_block_seal(block, static_cast<uint16_t>(count), 0);
    }
    if (size_only == 0 && result == NBPACK_OK) {
        result = nbpack_clear_app_folders(mode);
        if (result == NBPACK_OK) result = place_block(mode, data, block);
        if (result != NBPACK_OK) {
            // The folders were collected whole: put them back rather than lose them.
            NbpackRecord record{};
            std::memcpy(&record, block.data(), sizeof record);
            (void)nbpack_block_unpack(block.data(), record, static_cast<uint32_t>(block.size()));
        }
    }
    if (moved && (size_only != 0 || result != NBPACK_OK)) (void)item_simul_result_backup(0);
    return result;
}

int nbpack_item_load(NbpackMode mode, bool clear_first) {
    std::vector<uint8_t> block;
    int32_t data = -1;
    uint32_t at = 0;
    const char* item = EDIT_ITEM;
    if (mode == NBPACK_MODE_STRIP) {
        data = strip_data();
        std::vector<uint8_t> word;
        if (data < 0 || !read_folv(NBPACK_DOCUMENT_ITEM, static_cast<uint32_t>(data), 4, word)) {
            return NBPACK_FAILED;
        }
        if (word == std::vector<uint8_t>(4, 0)) {
            if (clear_first && nbpack_clear_app_folders(mode) != 0) return NBPACK_FAILED;
            const int marked = first_unpacking(data);
            (void)item_simul_result_backup(0);
            return marked;
        }
        item = NBPACK_DOCUMENT_ITEM;
        at = static_cast<uint32_t>(data) + 4;
    }
    std::vector<uint8_t> head;
    if (!read_folv(item, at, NBPACK_RECORD_SIZE, head)) return NBPACK_FAILED;
    NbpackRecord record{};
    std::memcpy(&record, head.data(), sizeof record);
    NbpackRecord checked{};
    if (!read_folv(item, at, record.total, block) ||
        !nbpack_block_check(block.data(), record.total, 0, checked)) {
        return NBPACK_FAILED;
    }
    if (clear_first && nbpack_clear_app_folders(mode) != 0) return NBPACK_FAILED;
    if (mode == NBPACK_MODE_STRIP) {
        if (mcs_item_cut_bytes(FOLDER_FOLV, item, at, record.total) != 0) {
            return NBPACK_FAILED;
        }
        shift_lines(-static_cast<int32_t>(record.total));
    } else {
        (void)mcs_item_delete(FOLDER_FOLV, EDIT_ITEM);
    }
    nbpack_block_apply_snapshot(mode, block.data(), checked, 1);
    const int unpacked = nbpack_block_unpack(block.data(), checked, record.total);
    if (mode == NBPACK_MODE_STRIP && unpacked == NBPACK_OK) nbpack_older_strip_convert(data);
    (void)item_simul_result_backup(0);
    return unpacked;
}
