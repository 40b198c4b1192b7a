// The sort of stored lists: the index array, the order from the statistics library, and the
// companions permuted as the lists are stored back.
#include "statlib/stored_list_sort.h"

#include <cstring>

#include "statlib/list_sort.h"
#include "storage/item_elements.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

// A value whose byte 0 is at least this is an error value, with its code in byte 1: bytes F0 19
// give error 25.
constexpr uint8_t ERROR_MARK = 0xF0;
constexpr uint8_t COMPLEX_MARK = 0x80;
constexpr uint32_t VALUE_BYTES = 24;
// The companion's covered count sits at bytes 2-3.
constexpr uint32_t COVERED_AT = 2;
// A companion shorter than this counts as covering no elements.
constexpr uint32_t ATTRS_AT = 4;

uint8_t error_code(const CalcValue& v) {
    return v.bytes[0] >= ERROR_MARK ? v.bytes[1] : 0;
}

uint16_t list_count(const CalcValue& v) {
    uint16_t count = 0;
    std::memcpy(&count, v.bytes + 2, sizeof count);
    return count;
}

McsHandle list_block(const CalcValue& v) {
    McsHandle handle = MCS_HANDLE_NONE;
    std::memcpy(&handle, v.bytes + 8, sizeof handle);
    return handle;
}

// A list reference: bits 4 to 6 of byte 0 read 2 (never an error value).
bool is_list(const CalcValue& v) {
    // The mask leaves out the complex bit, so 0x20 (real) and 0xA0 (complex) both pass.
    return (v.bytes[0] & 0x70) == 0x20 && v.bytes[0] < ERROR_MARK;
}

// Skips values that are not lists, because their bytes 8 onward hold no block handle to free.
void free_values(ItemSortList* lists, int count) {
    for (int i = 0; i < count; ++i) {
        if (is_list(lists[i].value)) mcs_block_free(list_block(lists[i].value));
    }
}

// The companion of list number, permuted by the index array, in a block of its own; none when
// the list has no companion. false when the copy cannot be had.
bool permuted_companion(int number, const uint16_t* index, uint16_t elements, McsHandle& copy) {
    copy = MCS_HANDLE_NONE;
    char list_name[ITEM_NAME_ROOM];
    char name[ITEM_NAME_ROOM];
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, number, list_name);
    // A list without a companion is no failure: the answer is true with copy still none, and the
    // caller stores the list alone.
    if (item_attr_name(name, list_name) != 0) return true;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_LIST, name, size, data) != MCS_OK) return true;
    // One block holds two images, the permuted bytes first and the untouched originals behind
    // them. Reading from the originals keeps a write to element i from destroying an attribute
    // that a later element still needs.
    copy = mcs_block_alloc(2 * size);
    if (copy == MCS_HANDLE_NONE) return false;
    uint8_t* old_bytes = mcs_handle_data(copy) + size;
    uint8_t* new_bytes = mcs_handle_data(copy);
    std::memcpy(old_bytes, mcs_at(data), size);
    // Starting from a full copy keeps the header and whatever the loop does not rewrite.
    std::memcpy(new_bytes, old_bytes, size);
    uint16_t covered = 0;
    if (size >= ATTRS_AT) std::memcpy(&covered, old_bytes + COVERED_AT, sizeof covered);
    // Lives outside the loop so that an unusable index repeats the previous attribute; before any
    // is found it is 0.
    uint8_t attribute = 0;
    for (uint32_t i = 1; i <= elements && i <= covered; ++i) {
        // With index entries 3, 1, 2 for elements 1 to 3, new element 1 takes old attribute 3,
        // element 2 takes 1 and element 3 takes 2.
        const uint16_t from = index[i];
        uint32_t position = 0;
        bool high = false;
        uint8_t found = 0;
        if (from >= 1 && from <= ITEM_LIST_MAX_ELEMENTS &&
            item_attr_locate(old_bytes, size, from, position, high, found)) {
            attribute = found;
        }
        (void)item_attr_put(new_bytes, size, attribute, i);
    }
    return true;
}

// Stores the list and puts its permuted companion back under the list's new bytes.
uint8_t store_one(ItemSortList& list, const uint16_t* index, uint16_t elements) {
    McsHandle companion = MCS_HANDLE_NONE;
    // The companion is copied before the list is stored, so the permutation reads it as it stood
    // before the store.
    if (!permuted_companion(list.number, index, elements, companion)) {
        mcs_block_free(list_block(list.value));
        return ITEM_LIST_NO_MEMORY;
    }
    uint8_t rc = item_list_from_block(list.value, ITEM_LIST_CODE_CURRENT_FILE, list.number);
    if (rc == ITEM_LIST_OK && companion != MCS_HANDLE_NONE) {
        char list_name[ITEM_NAME_ROOM];
        char name[ITEM_NAME_ROOM];
        item_list_name(ITEM_LIST_CODE_CURRENT_FILE, list.number, list_name);
        (void)item_attr_name(name, list_name);
        // The block was allocated at twice the companion's size, so half of it, from the start, is
        // the permuted image.
        const auto size = static_cast<uint32_t>(mcs_handle_size(companion) / 2);
        if (mcs_create_by_kind(MCS_KIND_LIST, name, size, mcs_handle_data(companion)) != MCS_OK) {
            rc = ITEM_LIST_NO_MEMORY;
        }
    }
    mcs_block_free(companion);
    return rc;
}

}  // namespace

uint8_t item_list_sort_prepare(const CalcValue& key, uint16_t count, McsHandle& index) {
    index = MCS_HANDLE_NONE;
    const uint8_t code = error_code(key);
    if (code != 0) return code;
    // Entries are used from 1, hence the extra one: 3 elements need 4 entries, 8 bytes.
    index = mcs_block_alloc(sizeof(uint16_t) * (size_t{count} + 1));
    // Requested while the index block is held, so both must fit together; 999 elements ask for
    // 23976 bytes. It is only a test and is released at once.
    const McsHandle probe = mcs_block_alloc(size_t{VALUE_BYTES} * count);
    const bool room = index != MCS_HANDLE_NONE && probe != MCS_HANDLE_NONE;
    mcs_block_free(probe);
    if (!room) {
        mcs_block_free(index);
        index = MCS_HANDLE_NONE;
        return ITEM_LIST_NO_MEMORY;
    }
    return ITEM_LIST_OK;
}

uint8_t item_list_sort_store(ItemSortList* lists, int count, const uint16_t* index,
                             uint16_t elements) {
    uint8_t rc = ITEM_LIST_OK;
    for (int i = 0; i < count; ++i) {
        const uint8_t stored = store_one(lists[i], index, elements);
        // The loop goes on after a failure so that the remaining lists are still stored and their
        // blocks consumed; the first error is the one answered.
        if (rc == ITEM_LIST_OK) rc = stored;
    }
    return rc;
}

uint8_t item_list_sort(ItemSortList* lists, int count, int direction) {
    if (count < 1) return ITEM_LIST_SORT_FAILED;
    CalcValue& key = lists[0].value;
    const uint16_t elements = list_count(key);
    McsHandle index = MCS_HANDLE_NONE;
    const uint8_t prepared = item_list_sort_prepare(key, elements, index);
    if (prepared != ITEM_LIST_OK) {
        free_values(lists, count);
        return prepared;
    }
    auto* order = reinterpret_cast<uint16_t*>(mcs_handle_data(index));
    const int complex = (key.bytes[0] & COMPLEX_MARK) != 0 ? 1 : 0;
    // Any direction other than descending sorts ascending.
    const auto sort =
        direction == ITEM_SORT_DESCENDING ? lstat_sort_descending : lstat_sort_ascending;
    bool sorted = is_list(key) && sort(order, elements, complex, key) == 0;
    // The sort call yields only the order; this loop moves the elements, the key's included. All
    // lists are reordered before any is stored, so a list of 4 elements beside a key of 5 fails
    // with the stored lists unchanged.
    for (int i = 0; i < count && sorted; ++i) {
        sorted = is_list(lists[i].value) && list_count(lists[i].value) == elements &&
                 lstat_sort_apply_index(lists[i].value, elements, order) == 0;
    }
    uint8_t rc = ITEM_LIST_SORT_FAILED;
    if (sorted) {
        rc = item_list_sort_store(lists, count, order, elements);
    } else {
        free_values(lists, count);
    }
    // order points into this block, so it is freed only after the store has read it.
    mcs_block_free(index);
    return rc;
}
