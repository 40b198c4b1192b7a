// List items: names, counts, sub-names and the copy of the element data into a block. Every
// read checks the header against the item's size before it trusts the count.
#include "storage/list_items.h"

#include <cstdio>
#include <cstring>

#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/base/system_state.h"

namespace {

constexpr size_t NUMBER_BYTES = 12;
constexpr size_t COUNT_OFFSET = 8;
constexpr size_t SUBNAME_BYTES = 8;
// SETUP byte of the current list file (1 to 6).

struct ListData {
    uint32_t data;  // position of the item's first byte in the area
    uint16_t count;
    bool complex;
};

// The list's header and kind; false when it is absent, empty or its size does not match its
// count (neither 16 + 12 n nor 16 + 24 n bytes).
bool find_list(int code, int number, ListData& list) {
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(code, number, name);
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_LIST, name, size, data) != MCS_OK || size < ITEM_LIST_HEADER) {
        return false;
    }
    uint16_t count = 0;
    std::memcpy(&count, mcs_at(data) + COUNT_OFFSET, sizeof count);
    bool complex = false;
    if (!item_elements_fit(size, ITEM_LIST_HEADER, count, complex)) return false;
    list = ListData{data, count, complex};
    return true;
}

// An item name of at most eight bytes from the formatted text (longer texts are cut).
template <class... Args>
void format_name(char* destination, const char* format, Args... args) {
    char text[32] = {};
    std::snprintf(text, sizeof text, format, args...);
    std::memcpy(destination, text, ITEM_NAME_ROOM - 1);
    destination[ITEM_NAME_ROOM - 1] = 0;
}

}  // namespace

bool item_elements_fit(uint32_t size, size_t header, size_t elements, bool& complex) {
    const size_t real_size = header + NUMBER_BYTES * elements;
    const size_t complex_size = header + 2 * NUMBER_BYTES * elements;
    complex = size == complex_size;
    return elements != 0 && (size == real_size || size == complex_size);
}

McsHandle item_elements_to_block(uint32_t data, size_t header, size_t elements, bool complex) {
    const size_t bytes = NUMBER_BYTES * elements * (complex ? 2 : 1);
    const McsHandle handle = mcs_block_alloc(bytes);
    if (handle != MCS_HANDLE_NONE)
        std::memcpy(mcs_handle_data(handle), mcs_at(data) + header, bytes);
    return handle;
}

void item_list_name(int code, int number, char* destination) {
    const int c = code & 0xFF;
    const int n = number & 0xFF;
    const char* prefix = nullptr;
    switch (c) {
        case ITEM_LIST_CODE_STAT:
            prefix = "STAT";
            break;
        case ITEM_LIST_CODE_STATV:
            prefix = "STATV";
            break;
        case ITEM_LIST_CODE_SSHEET:
            prefix = "SSHEET0";
            break;
        case ITEM_LIST_CODE_DCLIST:
            prefix = "DCLIST";
            break;
        case ITEM_LIST_CODE_APST:
            prefix = "APST";
            break;
        case ITEM_LIST_CODE_PGRAPH:
            prefix = "PGRAPH";
            break;
        case ITEM_LIST_CODE_DIST:
            prefix = "DIST";
            break;
        default:
            break;
    }
    if (prefix != nullptr) {
        format_name(destination, "%s%d", prefix, n);
        return;
    }
    int file = c;
    if (c == ITEM_LIST_CODE_CURRENT_FILE && n != 0) file = system_state.list_file;
    format_name(destination, "%dLIST%d", file, n);
}

uint16_t item_list_length(int code, int number) {
    ListData list{};
    return find_list(code, number, list) ? list.count : 0;
}

uint16_t item_list_subname_get(uint8_t* destination, int code, int number) {
    std::memset(destination, 0, SUBNAME_BYTES);
    ListData list{};
    if (!find_list(code, number, list)) return 0;
    std::memcpy(destination, mcs_at(list.data), SUBNAME_BYTES);
    return list.count;
}

ItemCopyResult item_list_copy_to_block(int code, int number, uint16_t& count, bool& complex,
                                       McsHandle& handle) {
    ListData list{};
    if (!find_list(code, number, list)) return ITEM_ABSENT;
    handle = item_elements_to_block(list.data, ITEM_LIST_HEADER, list.count, list.complex);
    if (handle == MCS_HANDLE_NONE) return ITEM_NO_BLOCK;
    count = list.count;
    complex = list.complex;
    return ITEM_COPIED;
}

uint8_t item_attr_name(char* destination, const char* list_name) {
    constexpr uint8_t NO_NAME = 18;
    constexpr uint8_t NAME_TOO_LONG = 19;
    const size_t length = list_name != nullptr ? std::strlen(list_name) : 0;
    if (length == 0) return NO_NAME;
    if (length + 1 > ITEM_NAME_ROOM - 1) return NAME_TOO_LONG;
    destination[0] = 'C';
    std::memcpy(destination + 1, list_name, length + 1);
    return 0;
}

void item_list_delete(int code, int number) {
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(code, number, name);
    mcs_delete_by_kind(MCS_KIND_LIST, name);
    char companion[ITEM_NAME_ROOM] = {};
    if (item_attr_name(companion, name) == 0) mcs_delete_by_kind(MCS_KIND_LIST, companion);
}

uint8_t item_list_from_block(McsHandle handle, uint16_t count, bool complex, int code, int number) {
    constexpr uint8_t MEMORY_ERROR = 4;
    char name[ITEM_NAME_ROOM] = {};
    item_list_name(code, number, name);
    uint8_t header[ITEM_LIST_HEADER] = {};
    ListData old{};
    if (find_list(code, number, old)) {
        const size_t new_size = NUMBER_BYTES * count * (complex ? 2 : 1);
        uint32_t old_size = 0;
        uint32_t total = 0, used = 0, free_room = 0;
        mcs_find_by_kind(MCS_KIND_LIST, name, old_size);
        mcs_usage(total, used, free_room);
        if (free_room + old_size < new_size) {
            mcs_block_free(handle);
            return MEMORY_ERROR;
        }
        std::memcpy(header, mcs_at(old.data), SUBNAME_BYTES);
    }
    item_list_delete(code, number);
    std::memcpy(header + COUNT_OFFSET, &count, sizeof count);
    if (mcs_store_block(ITEM_LIST_HEADER, MCS_KIND_LIST, name, handle, header) != MCS_OK) {
        item_list_delete(code, number);
        return MEMORY_ERROR;
    }
    return 0;
}

void item_stat_temp_delete() {
    item_list_delete(ITEM_LIST_CODE_STATV, 0);
    item_list_delete(ITEM_LIST_CODE_STATV, 1);
}
